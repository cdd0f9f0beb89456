#include "lmfitCurveHyperelastic.h"

#include <cmath>

namespace kvNum {

CurveFitSolveState lmfitCurveHyperelastic::solveCurveHyperelastic(
    CurveFitType, const std::vector<int>&, const std::vector<double>&, const std::vector<double>&,
    std::string&, double&, std::vector<double>&) {
  return NotImplemented;
}

double lmfitCurveHyperelastic::calculateLambdaUsingNewton(double x) {
  // The positive root of λ² − xλ − 1 = 0, written without cancellation for negative x.
  const double r = std::hypot(x, 2.0);  // √(x² + 4) without overflow for large |x|
  return x >= 0 ? x / 2 + r / 2 : 1 / (r / 2 - x / 2);
}

}  // namespace kvNum
