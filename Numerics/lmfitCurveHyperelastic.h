#pragma once

#include <string>
#include <vector>

#include "CurveFitDefinition.h"

namespace kvNum {

/// The lmfit entry of the hyperelastic fits. No hyperelastic law is fitted this way.
class lmfitCurveHyperelastic {
 public:
  lmfitCurveHyperelastic() = default;
  ~lmfitCurveHyperelastic() = default;

  /// Fits nothing and writes no output; answers NotImplemented.
  static CurveFitSolveState solveCurveHyperelastic(CurveFitType type,
                                                   const std::vector<int>& counts,
                                                   const std::vector<double>& x,
                                                   const std::vector<double>& y,
                                                   std::string& report, double& goodness,
                                                   std::vector<double>& parameters);

  /// The stretch λ > 0 with λ − 1/λ = x: (x + √(x² + 4)) / 2.
  static double calculateLambdaUsingNewton(double x);
};

}  // namespace kvNum
