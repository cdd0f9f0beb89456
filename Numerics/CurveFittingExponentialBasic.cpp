#include "CurveFittingExponentialBasic.h"

#include "FitSupport.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingExponentialBasic::Create() {
  return new CurveFittingExponentialBasic;
}

template <typename T>
T CurveFittingExponentialBasic::model(const T* p, double x) {
  using std::exp;
  return p[0] + p[1] * exp(-p[2] * x);
}

void CurveFittingExponentialBasic::startValues(const std::vector<double>& x,
                                               const std::vector<double>& y) {
  // The best rate of a grid, with a and b by linear least squares at each.
  _param = {0, 0, 0};
  double c = 0, x0 = 0, c0 = 0, c1 = 0;
  if (bestExponentialRate(x, y, c, x0, c0, c1)) _param = {c0, c1 * std::exp(c * x0), c};
}

template class GeneralCurveFit<CurveFittingExponentialBasic, 3>;

}  // namespace kvNum
