#include "CurveFittingExponentialBasic.h"

#include "FitDataChecks.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

namespace {

// Rates to try for e^(−c·x) over data spanning `span`, both signs, and the abscissa each is
// centred on so that the basis stays within range.
std::vector<double> rateCandidates(double span) {
  std::vector<double> rates;
  for (double r : logSpaced(0.01 / span, 100 / span, 61)) {
    rates.push_back(r);
    rates.push_back(-r);
  }
  return rates;
}
}  // namespace

CurveFittingBase* CurveFittingExponentialBasic::Create() { return new CurveFittingExponentialBasic; }

template <typename T>
T CurveFittingExponentialBasic::model(const T* p, double x) {
  using std::exp;
  return p[0] + p[1] * exp(-p[2] * x);
}

void CurveFittingExponentialBasic::startValues(const std::vector<double>& x, const std::vector<double>& y) {
       // The best rate of a grid, with a and b by linear least squares at each.
       _param = {0, 0, 0};

  double lo = 0, hi = 0;
  valueRange(x, lo, hi);
  const auto basis = [&](double c) {
    const double x0 = c > 0 ? lo : hi;
    std::vector<double> e(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) e[i] = std::exp(-c * (x[i] - x0));
    return std::vector<std::vector<double>>{std::vector<double>(x.size(), 1.0), e};
  };
  double c = 0;
  std::vector<double> coef;
  if (hi > lo && bestByGrid(rateCandidates(hi - lo), basis, y, nullptr, c, coef)) {
    const double x0 = c > 0 ? lo : hi;
    _param = {coef[0], coef[1] * std::exp(c * x0), c};
    return;
  }
}

template class GeneralCurveFit<CurveFittingExponentialBasic, 3>;

}  // namespace kvNum
