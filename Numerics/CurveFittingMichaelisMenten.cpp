#include "CurveFittingMichaelisMenten.h"

#include "FitSupport.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingMichaelisMenten::Create() { return new CurveFittingMichaelisMenten; }

template <typename T>
T CurveFittingMichaelisMenten::model(const T* p, double x) {
  return p[0] * x / (T(x) + p[1]);
}

void CurveFittingMichaelisMenten::startValues(const std::vector<double>& x,
                                              const std::vector<double>& y) {
  // For data on x ≥ 0: the best b of a grid over the scale of x, a linear at each. Off x = 0 the
  // grid also holds b = 0, where the curve is the constant a: readings that do not change are
  // met there, where the solve would only creep towards it.
  _param = {1, 1};
  double lo = 0, hi = 0;
  valueRange(x, lo, hi);
  if (!(lo >= 0 && hi > 0)) return;
  const auto basis = [&](double b) {
    std::vector<double> g(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) g[i] = x[i] / (x[i] + b);
    return std::vector<std::vector<double>>{g};
  };
  std::vector<double> candidates = logSpaced(hi * 1e-3, hi * 1e3, 61);
  if (lo > 0) candidates.insert(candidates.begin(), 0.0);
  double b = 1;
  std::vector<double> coef;
  if (bestByGrid(candidates, basis, y, nullptr, b, coef)) _param = {coef[0], b};
}

template class GeneralCurveFit<CurveFittingMichaelisMenten, 2>;

}  // namespace kvNum
