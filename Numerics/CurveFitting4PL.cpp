#include "CurveFitting4PL.h"

#include "CurveModels.h"
#include "FitDataChecks.h"
#include <limits>
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFitting4PL::Create() { return new CurveFitting4PL; }

template <typename T>
T CurveFitting4PL::model(const T* p, double x) {
  return curve_models::sigmoid(x, p[0], p[1], p[2], p[3], T(1));
}

template <typename T>
bool CurveFitting4PL::residual(const T* p, double x, double y, T* r) {
  if (p[2] == T(0) || p[1] > T(5) || p[1] < T(-5)) return false;
  r[0] = T(y) - model(p, x);
  return true;
}

void CurveFitting4PL::startValues(const std::vector<double>& x, const std::vector<double>& y) {
  // The Part's start: a = y at the point nearest x = 0 (the first of equal |x|).
  double smallest = std::numeric_limits<double>::max();
  double a = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::fabs(x[i]) < smallest) {
      smallest = std::fabs(x[i]);
      a = y[i];
    }
  }
  _param = {a, 1, 1, 0.001};
  // On positive x a grid over the midpoint c and the slope b, with the ends a and d linear,
  // finds the curve whatever the scale of x.
  double lo = 0, hi = 0;
  valueRange(x, lo, hi);
  if (!(lo > 0)) return;
  double bestSsr = std::numeric_limits<double>::infinity();
  for (double c : logSpaced(lo, hi, 25)) {
    for (double b : {0.5, 1.0, 2.0, 3.0, 4.5}) {
      std::vector<double> g(x.size()), h(x.size());
      for (std::size_t i = 0; i < x.size(); ++i) {
        g[i] = 1 / (1 + std::pow(x[i] / c, b));
        h[i] = 1 - g[i];
      }
      std::vector<double> coef;
      double ssr = 0;
      if (linearLeastSquares({g, h}, y, coef, ssr) && ssr < bestSsr) {
        bestSsr = ssr;
        _param = {coef[0], b, c, coef[1]};
      }
    }
  }
}

// The residual with plain doubles, for direct evaluation.
template bool CurveFitting4PL::residual<double>(const double*, double, double, double*);
template class GeneralCurveFit<CurveFitting4PL, 4>;

}  // namespace kvNum
