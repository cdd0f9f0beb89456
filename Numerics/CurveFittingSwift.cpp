/*
 * Fits a shifted power law from data-driven starts. startValues sets both _param and the offset
 * floor that bounds() reports, so it must run before the bounds are read.
 */
#include "CurveFittingSwift.h"

#include "FitSupport.h"
#include "GeneralCurveFitImpl.h"
#include "HardeningStartValues.h"

namespace kvNum {

CurveFittingBase* CurveFittingSwift::Create() { return new CurveFittingSwift; }

template <typename T>
T CurveFittingSwift::model(const T* p, double x) {
  using std::pow;
  return p[0] * pow(T(x) + p[1], p[2]);
}

template <typename T>
bool CurveFittingSwift::residual(const T* p, double x, double y, T* r) {
  // The negated comparison also refuses a NaN base; a negative base has no real power for
  // fractional p[2].
  if (p[0] <= T(0) || p[2] <= T(0) || !(T(x) + p[1] > T(0))) return false;
  r[0] = T(y) - model(p, x);
  return true;
}

void CurveFittingSwift::startValues(const std::vector<double>& x, const std::vector<double>& y) {
  double K = meanAbsRatio(x, y, 1e-6), e0 = 1.001, n = 0.1;
  swiftStart(x, y, K, e0, n);
  _param = {K, e0, n};
  _offsetFloor = swiftOffsetFloor(x);
}

// The residual with plain doubles, for direct evaluation.
template bool CurveFittingSwift::residual<double>(const double*, double, double, double*);
template class GeneralCurveFit<CurveFittingSwift, 3>;

}  // namespace kvNum
