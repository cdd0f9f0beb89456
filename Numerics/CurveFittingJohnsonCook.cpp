/*
 * Fits an offset plus a power term. With the exponent fixed the curve is linear in the other two
 * parameters, so `startValues` scans exponents from 0.02 to 3 and solves for the rest.
 */
#include "CurveFittingJohnsonCook.h"

#include "FitSupport.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingJohnsonCook::Create() { return new CurveFittingJohnsonCook; }

template <typename T>
T CurveFittingJohnsonCook::model(const T* p, double x) {
  using std::pow;
  return p[0] + p[1] * pow(x, p[2]);
}

void CurveFittingJohnsonCook::startValues(const std::vector<double>& x,
                                          const std::vector<double>& y) {
  // The best exponent of a grid, with A and B by linear least squares at each.
  _param = {y[0], meanAbsRatio(x, y, 1e-6), 1.01};
  // One column per coefficient, in `coef` order: for n = 2, x = {1, 3} gives {1, 1} and {1, 9}.
  const auto basis = [&](double n) {
    std::vector<double> power(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) power[i] = std::pow(x[i], n);
    return std::vector<std::vector<double>>{std::vector<double>(x.size(), 1.0), power};
  };
  double n = 1;
  std::vector<double> coef;
  if (bestByGrid(logSpaced(0.02, 3, 60), basis, y, nullptr, n, coef))
    _param = {coef[0], coef[1], n};
}

template class GeneralCurveFit<CurveFittingJohnsonCook, 3>;

}  // namespace kvNum
