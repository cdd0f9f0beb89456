#include "HardeningStartValues.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "FitSupport.h"

namespace kvNum {

// The best offset ε0 of a grid, K and n from the straight line through the logarithms at each.
bool swiftStart(const std::vector<double>& x, const std::vector<double>& y, double& K, double& e0,
                double& n) {
  bool found = false;
  const double yScale = largestMagnitude(y);
  double bestSsr = std::numeric_limits<double>::infinity();
  for (double e : logSpaced(1e-6, 1, 61)) {
    std::vector<double> u, v;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!(x[i] + e > 0) || !(y[i] > 0)) return found;
      u.push_back(std::log(x[i] + e));
      v.push_back(std::log(y[i]));
    }
    double intercept = 0, slope = 0;
    if (!fitLine(u, v, intercept, slope) || !(slope > 0)) continue;
    const double k = std::exp(intercept);
    double ssr = 0;  // in units of the largest |y|, whose squares stay in range
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double r = (y[i] - k * std::pow(x[i] + e, slope)) / yScale;
      ssr += r * r;
    }
    if (ssr < bestSsr) {
      bestSsr = ssr;
      K = k;
      e0 = e;
      n = slope;
      found = true;
    }
  }
  return found;
}

double swiftOffsetFloor(const std::vector<double>& x) {
  double lo = 0, hi = 0;
  valueRange(x, lo, hi);
  // ε + ε0 at the smallest strain stays at least a 1e-100th of the largest strain: there the
  // derivative n·K·(ε + ε0)^(n − 1) of a law with n < 1 stays below about 1e100 times its size,
  // so that the squares the solver forms of it stay within the range of doubles, where at DBL_MIN
  // (data from ε = 0) they overflowed and the solve failed. Where that margin is below the
  // rounding of −lo, the double above −lo: x + floor > 0 still holds exactly at x = lo.
  const double margin = 1e-100 * largestMagnitude(x);
  const double floor = std::max(-lo + margin, std::nextafter(-lo, HUGE_VAL));
  return std::isfinite(floor) && std::fabs(floor) >= DBL_MIN ? floor : DBL_MIN;
}

// The best β of a grid, σ0 and Q by linear least squares (σ0 + Q − Q·e^(−β·x)) at each.
bool voceStart(const std::vector<double>& x, const std::vector<double>& y, double& s0, double& Q,
               double& beta) {
  double lo = 0, hi = 0;
  valueRange(x, lo, hi);
  const double span = std::max(hi, hi - lo);
  if (!(span > 0)) return false;
  const auto basis = [&](double b) {
    std::vector<double> e(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) e[i] = std::exp(-b * x[i]);
    return std::vector<std::vector<double>>{std::vector<double>(x.size(), 1.0), e};
  };
  const auto admissible = [](double, const std::vector<double>& c) {
    return -c[1] > 0 && c[0] + c[1] > 0;
  };
  std::vector<double> coef;
  if (!bestByGrid(logSpaced(0.01 / span, 1000 / span, 81), basis, y, admissible, beta, coef))
    return false;
  Q = -coef[1];
  s0 = coef[0] + coef[1];
  return true;
}

}  // namespace kvNum
