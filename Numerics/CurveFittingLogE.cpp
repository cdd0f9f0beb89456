#include "CurveFittingLogE.h"

#include "FitSupport.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingLogE::Create() { return new CurveFittingLogE; }

template <typename T>
T CurveFittingLogE::model(const T* p, double x) {
  return p[0] + p[1] * std::log(x);
}

void CurveFittingLogE::startValues(const std::vector<double>& x, const std::vector<double>& y) {
  // The model is linear in a and b: the straight line through (ln x, y), which the solver then
  // only confirms.
  _param = {1, 1};
  std::vector<double> u;
  for (double v : x) u.push_back(std::log(v));
  double a = 0, b = 0;
  if (fitLine(u, y, a, b)) _param = {a, b};
}

template class GeneralCurveFit<CurveFittingLogE, 2>;

}  // namespace kvNum
