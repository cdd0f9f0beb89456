/*
 * Evaluates the curve and finds its start by fitting the equivalent offset exponential, then
 * converting those coefficients back to a, b and c.
 */
#include "CurveFittingExponentialProportionalRate.h"

#include "FitSupport.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingExponentialProportionalRate::Create() {
  return new CurveFittingExponentialProportionalRate;
}

template <typename T>
T CurveFittingExponentialProportionalRate::model(const T* p, double x) {
  using std::exp;
  return p[0] - (p[1] / p[2]) * (T(1) - exp(-p[2] * x));
}

void CurveFittingExponentialProportionalRate::startValues(const std::vector<double>& x,
                                                          const std::vector<double>& y) {
  // y = (a − b/c) + (b/c)·e^(−c·x): the best rate of a grid, the two coefficients linear.
  _param = {1, 1, 1};
  double c = 0, x0 = 0, c0 = 0, c1 = 0;
  if (!bestExponentialRate(x, y, c, x0, c0, c1)) return;
  // The amplitude c1 belongs to x = x0; this factor moves it to x = 0.
  const double ratio = c1 * std::exp(c * x0);  // b/c
  // For c0 = 2, ratio = 3 and c = 0.5 this gives a = 5 and b = 1.5.
  _param = {c0 + ratio, ratio * c, c};
}

template class GeneralCurveFit<CurveFittingExponentialProportionalRate, 3>;

}  // namespace kvNum
