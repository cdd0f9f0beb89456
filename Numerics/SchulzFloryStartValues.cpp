#include "SchulzFloryStartValues.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace kvNum {

void schulzFloryStart(const std::vector<double>& x, const std::vector<double>& y, int terms,
                      double* parameters) {
  // A term ln10·a·(M/b)²·e^(−M/b) peaks at M = 2b with the height ln10·a·4/e².
  const double peakFactor = std::numbers::ln10 * 4 * std::exp(-2.0);
  std::vector<std::size_t> order(x.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return x[i] < x[j]; });

  double top = 0;
  for (double v : y) top = std::max(top, v);
  // Local maxima of the sorted data that stand out of the noise.
  std::vector<std::pair<double, double>> peaks;  // (height, x)
  for (std::size_t k = 0; k < order.size(); ++k) {
    const double v = y[order[k]];
    const bool left = k == 0 || v > y[order[k - 1]];
    const bool right = k + 1 == order.size() || v >= y[order[k + 1]];
    if (left && right && v > 0.02 * top) peaks.emplace_back(v, x[order[k]]);
  }
  std::sort(peaks.begin(), peaks.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });

  // A term spans about a decade of M: maxima within half a decade of a taller one taken are
  // noise on its peak, not terms of their own.
  std::vector<std::pair<double, double>> start;  // (b, a)
  std::vector<double> taken;
  for (const auto& [height, xp] : peaks) {
    if (static_cast<int>(start.size()) == terms) break;
    if (std::any_of(taken.begin(), taken.end(), [&xp = xp](double t) { return std::fabs(xp - t) < 0.5; }))
      continue;
    taken.push_back(xp);
    start.emplace_back(std::pow(10.0, xp) / 2, std::min(height / peakFactor, 1.0));
  }
  if (start.empty()) {
    // No positive data: the middle of the range.
    const double xm = order.empty() ? 0 : (x[order.front()] + x[order.back()]) / 2;
    start.emplace_back(std::pow(10.0, xm) / 2, 1.0 / terms);
  }
  // Terms the peaks do not call for start a decade or more off the main one, with a twentieth
  // of its weight: small beside the data at any size.
  const auto [mainScale, mainWeight] = start.front();
  for (int j = 1; static_cast<int>(start.size()) < terms; ++j) {
    const double decades = (j + 1) / 2 * (j % 2 ? 1.0 : -1.0);
    start.emplace_back(mainScale * std::pow(10.0, decades), 0.05 * mainWeight);
  }
  std::sort(start.begin(), start.end());
  for (int k = 0; k < terms; ++k) {
    parameters[2 * k] = start[k].second;
    parameters[2 * k + 1] = start[k].first;
  }
}

}  // namespace kvNum
