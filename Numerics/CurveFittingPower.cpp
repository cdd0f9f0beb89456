#include "CurveFittingPower.h"

#include "FitSupport.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingPower::Create() { return new CurveFittingPower; }

template <typename T>
T CurveFittingPower::model(const T* p, double x) {
  using std::pow;
  return p[0] * pow(x, p[1]);
}

template <typename T>
bool CurveFittingPower::residual(const T* p, double x, double y, T* r) {
  using std::log;
  if (!(p[0] > T(0))) return false;
  r[0] = T(std::log(y)) - (p[1] * std::log(x) + log(p[0]));
  return true;
}

void CurveFittingPower::startValues(const std::vector<double>& x, const std::vector<double>& y) {
  // The straight line through (ln x, ln y) is the answer of the logarithmic residual.
  _param = {meanAbsRatio(x, y, 0), 1.1};
  std::vector<double> u, v;
  for (std::size_t i = 0; i < x.size(); ++i) {
    u.push_back(std::log(x[i]));
    v.push_back(std::log(y[i]));
  }
  double intercept = 0, slope = 0;
  if (fitLine(u, v, intercept, slope)) _param = {std::exp(intercept), slope};
}

// The residual with plain doubles, for direct evaluation.
template bool CurveFittingPower::residual<double>(const double*, double, double, double*);
template class GeneralCurveFit<CurveFittingPower, 2>;

}  // namespace kvNum
