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
  const double r = std::sqrt(x * x + 4);
  return x >= 0 ? (x + r) / 2 : 2 / (r - x);
}

}  // namespace kvNum
