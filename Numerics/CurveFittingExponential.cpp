/*
 * Evaluates the exponential and derives its start values, which the general fit then refines.
 */
#include "CurveFittingExponential.h"

#include "FitSupport.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingExponential::Create() { return new CurveFittingExponential; }

template <typename T>
T CurveFittingExponential::model(const T* p, double x) {
  using std::exp;
  return p[0] * exp(p[1] * x);
}

void CurveFittingExponential::startValues(const std::vector<double>& x,
                                          const std::vector<double>& y) {
  // A straight line through the logarithms when the data keep one sign; else from zero.
  _param = {0, 0};
  // Reads y[0], so y must not be empty. A first value of zero fails the test below and keeps the
  // zero start.
  const double sign = y[0] > 0 ? 1 : -1;
  std::vector<double> logs;
  for (double v : y) {
    if (!(v * sign > 0)) return;
    logs.push_back(std::log(v * sign));
  }
  double intercept = 0, slope = 0;
  // The line gives ln|a| and b; the sign restores a negative a.
  if (fitLine(x, logs, intercept, slope)) _param = {sign * std::exp(intercept), slope};
}

template class GeneralCurveFit<CurveFittingExponential, 2>;

}  // namespace kvNum
