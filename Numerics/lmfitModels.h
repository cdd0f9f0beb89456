#pragma once

namespace kvNum {

// Model functions of the Levenberg-Marquardt fits (p = parameter array).

/// Three-term core loss: p0·f·B² + p1·(f·B)² + p2·(f·B)^1.5.
double f_electricalsteel(double f, double B, const double* p);
/// Steinmetz law p0 · f^p1 · B^p2.
double f_powerferrite(double f, double B, const double* p);
/// The Steinmetz law in base-10 logarithms: p0 + p1·log10 f + p2·log10 B.
double f_powerferrite2(double f, double B, const double* p);

double nl4pl(double x, const double* p);
double nl5pl(double x, const double* p);
double nlmichaelismenten(double x, const double* p);
double nlexponentialbasic(double x, const double* p);
double nlexponentialhalflife(double x, const double* p);
double nlexponentialproportional(double x, const double* p);
/// The straight line p0 + p1·x (of the power law in logarithmic coordinates).
double nlpower2(double x, const double* p);
/// The straight line p0 + p1·x (of the exponential in logarithmic ordinates).
double nlexponential(double x, const double* p);
/// p0 + p1·ln x.
double nlloge(double x, const double* p);
/// Logarithm of a bell curve: p0 − (x − p1)² / (2·p2²); 0 when p2 = 0.
double nlgaussainbell(double x, const double* p);
/// Log-normal density over ln x: p2 / (√(2π)·ln p1) · exp(−(ln x − p0)² / (2·ln² p1)), p0 the
/// logarithm of the median, p1 the geometric standard deviation, p2 the area.
double nllognormal(double x, const double* p);
double nlgaussain(double x, const double* p);
double nlgaussain2(double x, const double* p);
double nlpower(double x, const double* p);
/// Parabola p0 + p1·x + p2·x².
double f1(double x, const double* p);
double f_neohookean(double x, const double* p);
/// Plane p0 + p1·x + p2·z.
double f4(double x, double z, const double* p);

/// Log-normal parameters for logNormalFUN (total, logarithm of the median, geometric standard
/// deviation); nothing in the library writes them.
extern double g_Ct;
extern double g_logDm;
extern double g_Sigma_g;

/// The log-normal density of the globals above at x, a logarithm already.
double logNormalFUN(double x);

}  // namespace kvNum
