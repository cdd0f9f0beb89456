#pragma once

#include <string>
#include <vector>

#include "CurveFitDefinition.h"

namespace kvNum {

/// The data of a core-loss run: per point a (frequency), b (flux density) and c (the measured
/// value), and the model m(a, b, p) whose residual c − m is minimised.
struct lmfitCoreLossData {
  const double* a;
  const double* b;
  const double* c;
  double (*model)(double a, double b, const double* p);
};

/// Residual callbacks over an lmfitCoreLossData (one routine under three names); nothing is
/// computed for m_dat ≤ 0.
void evaluate_electricalsteel(const double* par, int m_dat, const void* data, double* fvec,
                              int* userbreak);
void evaluate_powerferrite(const double* par, int m_dat, const void* data, double* fvec,
                           int* userbreak);
void evaluate_powerferrite2(const double* par, int m_dat, const void* data, double* fvec,
                            int* userbreak);

/// Core-loss laws of magnetic materials fitted by Levenberg-Marquardt. Each answers
/// LmOutcomeBase + outcome, or InvalidInput (outputs untouched) when the three vectors differ in
/// length, hold a value that is not finite or give fewer points than the law's three parameters.
class lmfitCurveCoreLoss {
 public:
  lmfitCurveCoreLoss() = default;
  ~lmfitCurveCoreLoss() = default;

  /// p0·f·B² + p1·(f·B)² + p2·(f·B)^1.5; `parameters` becomes (p0, p1, p2).
  static CurveFitSolveState solveCurveElectricalSteel(const std::vector<double>& frequency,
                                                      const std::vector<double>& fluxDensity,
                                                      const std::vector<double>& loss,
                                                      std::string& report, double& norm,
                                                      std::vector<double>& parameters);
  /// Cm·f^x·B^y; `parameters` becomes (Cm, x, y). Starts from the logarithmic fit when every
  /// value is positive.
  static CurveFitSolveState solveCurvePowerFerrite(const std::vector<double>& frequency,
                                                   const std::vector<double>& fluxDensity,
                                                   const std::vector<double>& loss,
                                                   std::string& report, double& norm,
                                                   std::vector<double>& parameters);
  /// The Steinmetz law fitted in base-10 logarithms over the points with positive frequency,
  /// flux density and loss (the unset value skipped); `parameters` becomes (10^p0, p1, p2).
  static CurveFitSolveState solveCurvePowerFerrite2(const std::vector<double>& frequency,
                                                    const std::vector<double>& fluxDensity,
                                                    const std::vector<double>& loss,
                                                    std::string& report, double& norm,
                                                    std::vector<double>& parameters);
};

}  // namespace kvNum
