/*
 * Fits a bell curve with three parameters: height, centre and width. `startValues` reads all three
 * off the data and leaves them in `_param` as the starting point, and `model` evaluates the curve
 * for a given parameter set.
 */
#include "CurveFittingGaussianBell.h"

#include <algorithm>
#include <cmath>

#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingGaussianBell::Create() { return new CurveFittingGaussianBell; }

template <typename T>
T CurveFittingGaussianBell::model(const T* p, double x) {
  using std::exp;
  const T u = (T(x) - p[1]) / p[2];
  return p[0] * exp(T(-0.5) * u * u);
}

void CurveFittingGaussianBell::startValues(const std::vector<double>& x,
                                           const std::vector<double>& y) {
  // The peak gives a and b, the width at half the peak gives c.
  std::vector<std::size_t> order(x.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return x[i] < x[j]; });
  std::size_t peak = 0;
  // Comparing magnitudes lets a downward bell, with negative a, find its peak too.
  for (std::size_t i = 1; i < order.size(); ++i)
    if (std::fabs(y[order[i]]) > std::fabs(y[order[peak]])) peak = i;
  const double a = y[order[peak]], b = x[order[peak]];
  // Where the curve falls to half the peak on either side, interpolated linearly.
  auto halfWidth = [&](int step) {
    for (long i = static_cast<long>(peak);
         i + step >= 0 && i + step < static_cast<long>(order.size()); i += step) {
      // Dividing by the signed peak makes both bell directions fall from 1: a = -4 and y = -1 give
      // 0.25.
      const double y0 = y[order[i]] / a, y1 = y[order[i + step]] / a;
      if (y1 <= 0.5) {
        const double x0 = x[order[i]], x1 = x[order[i + step]];
        // With x0 = 1, x1 = 2, y0 = 0.8 and y1 = 0.4, xh is 1.75.
        const double xh = y0 == y1 ? x1 : x0 + (x1 - x0) * (y0 - 0.5) / (y0 - y1);
        return std::fabs(xh - b);
      }
    }
    return -1.0;
  };
  const double left = halfWidth(-1), right = halfWidth(1);
  double half = left > 0 && right > 0 ? (left + right) / 2 : std::max(left, right);
  if (!(half > 0)) half = (x[order.back()] - x[order.front()]) / 2;
  // Solving exp(-h² / (2c²)) = 1/2 gives c = h / √(2 ln 2).
  _param = {a, b, half / std::sqrt(2 * std::log(2.0))};
}

template class GeneralCurveFit<CurveFittingGaussianBell, 3>;

}  // namespace kvNum
