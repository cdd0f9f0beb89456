#include "CurveFittingExponentialHalfLife.h"

#include <numbers>

#include "FitSupport.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingExponentialHalfLife::Create() {
  return new CurveFittingExponentialHalfLife;
}

template <typename T>
T CurveFittingExponentialHalfLife::model(const T* p, double x) {
  using std::pow;
  return p[0] + p[1] / pow(2.0, x / p[2]);
}

void CurveFittingExponentialHalfLife::startValues(const std::vector<double>& x,
                                                  const std::vector<double>& y) {
  // 2^(−x/c) is e^(−r·x) with r = ln 2 / c: the best rate of a grid, a and b linear.
  _param = {0, 1, 1};
  double r = 0, x0 = 0, c0 = 0, c1 = 0;
  if (bestExponentialRate(x, y, r, x0, c0, c1))
    _param = {c0, c1 * std::exp(r * x0), std::numbers::ln2 / r};
}

template class GeneralCurveFit<CurveFittingExponentialHalfLife, 3>;

}  // namespace kvNum
