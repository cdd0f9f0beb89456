/*
 * Evaluates the model curves at one point for a given parameter array. The solver may try
 * parameters at which a formula divides by zero, so several functions return 0 there to keep the
 * residual finite; lmmin ends a run whose starting residuals are not finite. In the models of
 * logarithmic fits, p[0] is the logarithm of the coefficient, and the fitting routine converts it
 * back.
 */
#include "lmfitModels.h"

#include <cmath>

#include "CurveModels.h"

namespace kvNum {

double g_Ct = 0.0;
double g_logDm = 0.0;
double g_Sigma_g = 0.0;

double f_electricalsteel(double f, double B, const double* p) {
  const double fB = f * B;
  return p[0] * fB * B + p[1] * fB * fB + p[2] * std::pow(fB, 1.5);
}

double f_powerferrite(double f, double B, const double* p) {
  return p[0] * std::pow(f, p[1]) * std::pow(B, p[2]);
}

double f_powerferrite2(double f, double B, const double* p) {
  return p[0] + p[1] * std::log10(f) + p[2] * std::log10(B);
}

double nl4pl(double x, const double* p) {
  if (p[2] == 0) return 0;
  // At x = p[2] the power is 1, so the value lies halfway between p[0] and p[3].
  return (p[0] - p[3]) / (std::pow(x / p[2], p[1]) + 1) + p[3];
}

double nl5pl(double x, const double* p) {
  if (p[2] == 0) return 0;
  // With p[4] = 1 this equals nl4pl.
  return (p[0] - p[3]) / std::pow(std::pow(x / p[2], p[1]) + 1, p[4]) + p[3];
}

double nlmichaelismenten(double x, const double* p) {
  if (p[1] == -x) return 0;
  return p[0] * x / (p[1] + x);
}

double nlexponentialbasic(double x, const double* p) { return p[0] + p[1] * std::exp(-p[2] * x); }

double nlexponentialhalflife(double x, const double* p) {
  if (p[2] == 0) return 0;
  // Each increase of x by p[2] halves the distance from p[0].
  return p[1] / std::pow(2.0, x / p[2]) + p[0];
}

double nlexponentialproportional(double x, const double* p) {
  if (p[2] == 0) return 0;
  return p[0] - (p[1] / p[2]) * (1 - std::exp(-p[2] * x));
}

double nlpower2(double x, const double* p) { return p[0] + p[1] * x; }

double nlexponential(double x, const double* p) { return p[0] + p[1] * x; }

double nlloge(double x, const double* p) { return p[0] + p[1] * std::log(x); }

double nlgaussainbell(double x, const double* p) {
  if (p[2] == 0) return 0;
  return p[0] - (x - p[1]) * (x - p[1]) / (2 * p[2] * p[2]);
}

double nllognormal(double x, const double* p) {
  // The exponential lets the solver move p[0] freely without the median turning negative.
  return curve_models::logNormal(x, std::exp(p[0]), p[1], p[2]);
}

double nlgaussain(double x, const double* p) {
  if (p[0] <= 0) return 0;
  return 0.39894228 / p[0] * std::exp(-(x - p[1]) * (x - p[1]) / (2 * p[0] * p[0]));
}

// Logarithm of nlgaussain for p[0] > 0. Here p[0] is the width and p[1] the centre, whereas
// nlgaussainbell has its width in p[2].
double nlgaussain2(double x, const double* p) {
  if (p[0] <= 0) return 0;
  return -0.9189385332 - std::log(p[0]) - (x - p[1]) * (x - p[1]) / (2 * p[0] * p[0]);
}

double nlpower(double x, const double* p) { return p[0] * std::pow(x, p[1]); }

double f1(double x, const double* p) { return p[0] + p[1] * x + p[2] * x * x; }

double f_neohookean(double x, const double* p) { return f1(x, p); }

double f4(double x, double z, const double* p) { return p[0] + p[1] * x + p[2] * z; }

double logNormalFUN(double x) {
  // curve_models::logNormal takes the abscissa and the median themselves, so both logarithms are
  // undone first.
  return curve_models::logNormal(std::exp(x), std::exp(g_logDm), g_Sigma_g, g_Ct);
}

}  // namespace kvNum
