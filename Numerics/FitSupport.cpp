/*
 * Supplies linear solves and starting values for curve fits. linearLeastSquares is the core: the
 * line and polynomial fits build columns for it, and the grid searches call it per trial value,
 * comparing its ssr for one and the same y. bestExponentialRate chains a grid with a
 * golden-section refinement, while sigmoidStart runs its own grid over two parameters. The solves
 * and searches report failure by returning false, and no state is kept between calls.
 */
#include "FitSupport.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace kvNum {

double largestMagnitude(const std::vector<double>& v) {
  double s = 0;
  // A NaN leaves s unchanged, because the comparison inside std::max is then false; an infinity
  // gets through and leads to the fallback of 1.
  for (double x : v) s = std::max(s, std::fabs(x));
  return std::isfinite(s) && s > 0 ? s : 1.0;
}

bool fitDataUsable(const std::vector<double>& x, const std::vector<double>& y, int parameters,
                   bool (*inDomain)(double, double)) {
  if (x.empty() || x.size() != y.size() || x.size() < static_cast<std::size_t>(parameters))
    return false;
  std::set<double> distinct;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
    if (inDomain && !inDomain(x[i], y[i])) return false;
    distinct.insert(x[i]);
  }
  // Repeated x values add no new condition on the parameters: x = {1, 1, 2} has three points but
  // only two distinct values, so it fails for three parameters.
  return distinct.size() >= static_cast<std::size_t>(parameters);
}

double meanAbsRatio(const std::vector<double>& x, const std::vector<double>& y, double threshold) {
  double sum = 0;
  int k = 0;
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    const bool take = threshold > 0 ? std::fabs(x[i]) >= threshold : x[i] != 0;
    if (take) {
      sum += std::fabs(y[i] / x[i]);
      ++k;
    }
  }
  return k > 0 ? sum / k : std::numeric_limits<double>::quiet_NaN();
}

bool linearLeastSquares(const std::vector<std::vector<double>>& columns,
                        const std::vector<double>& y, std::vector<double>& coefficients,
                        double& ssr) {
  const Eigen::Index m = static_cast<Eigen::Index>(y.size());
  const Eigen::Index n = static_cast<Eigen::Index>(columns.size());
  if (n == 0 || m < n) return false;
  Eigen::MatrixXd A(m, n);
  for (Eigen::Index j = 0; j < n; ++j) {
    if (static_cast<Eigen::Index>(columns[j].size()) != m) return false;
    for (Eigen::Index i = 0; i < m; ++i) A(i, j) = columns[j][i];
  }
  if (!A.allFinite()) return false;
  // Scale the columns so that the rank test compares like with like.
  Eigen::VectorXd scale = A.colwise().norm();
  for (Eigen::Index j = 0; j < n; ++j) {
    // Refuses an all-zero column, which would otherwise be divided by zero.
    if (!(scale[j] > 0)) return false;
    A.col(j) /= scale[j];
  }
  // And y, so that the squares of its residuals stay within the range of doubles.
  const double yScale = largestMagnitude(y);
  const Eigen::VectorXd b = Eigen::Map<const Eigen::VectorXd>(y.data(), m) / yScale;
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(A);
  qr.setThreshold(1e-12);
  if (qr.rank() < n) return false;
  const Eigen::VectorXd c = qr.solve(b);
  ssr = (A * c - b).squaredNorm();
  coefficients.resize(n);
  // Undoes both scalings: with c = 0.5, yScale = 200 and a column norm of 4, the coefficient is
  // 0.5 · 200 / 4 = 25.
  for (Eigen::Index j = 0; j < n; ++j) coefficients[j] = c[j] * yScale / scale[j];
  // y was not checked on entry; a non-finite reading shows up here, after coefficients has already
  // been overwritten.
  return std::isfinite(ssr);
}

bool polynomialLeastSquares(const std::vector<double>& x, const std::vector<double>& y, int degree,
                            double* coefficients) {
  double lo = 0, hi = 0;
  valueRange(x, lo, hi);
  // The negated test also catches empty x, for which valueRange leaves lo = +∞ and hi = −∞.
  if (degree < 0 || !(hi > lo) || x.size() != y.size()) return false;
  // For x from 10 to 30, mid is 20 and half is 10, so 10 maps to −1 and 30 to 1.
  const double mid = (lo + hi) / 2, half = (hi - lo) / 2;
  std::vector<std::vector<double>> columns(degree + 1, std::vector<double>(x.size(), 1.0));
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = (x[i] - mid) / half;
    for (int k = 1; k <= degree; ++k) columns[k][i] = columns[k - 1][i] * t;
  }
  std::vector<double> d;
  double ssr = 0;
  if (!linearLeastSquares(columns, y, d, ssr)) return false;
  // Σ d_k·((x − mid)/half)^k = Σ_j c_j·x^j with c_j = Σ_{k≥j} d_k·C(k, j)·(−mid)^(k−j) / half^k.
  std::vector<double> c(degree + 1, 0.0);
  for (int k = 0; k <= degree; ++k) {
    double binomial = 1;  // C(k, j), from j = k down
    for (int j = k; j >= 0; --j) {
      c[j] += d[k] * binomial * std::pow(-mid, k - j) / std::pow(half, k);
      // Steps from C(k, j) to C(k, j − 1) without factorials: for k = 3 the values run 1, 3, 3, 1.
      binomial = binomial * j / (k - j + 1);
    }
  }
  // Expanding in powers of mid and half can overflow, so the result is checked before the copy and
  // the caller's array stays untouched on failure.
  for (double v : c)
    if (!std::isfinite(v)) return false;
  std::copy(c.begin(), c.end(), coefficients);
  return true;
}

bool fitLine(const std::vector<double>& u, const std::vector<double>& v, double& intercept,
             double& slope) {
  std::vector<double> coefficients;
  double ssr = 0;
  // When all u are equal, the second column is a multiple of the first and the rank test refuses
  // the line.
  if (!linearLeastSquares({std::vector<double>(u.size(), 1.0), u}, v, coefficients, ssr))
    return false;
  intercept = coefficients[0];
  slope = coefficients[1];
  return true;
}

bool bestByGrid(const std::vector<double>& candidates,
                const std::function<std::vector<std::vector<double>>(double)>& basis,
                const std::vector<double>& y,
                const std::function<bool(double, const std::vector<double>&)>& accept, double& best,
                std::vector<double>& coefficients) {
  double bestSsr = std::numeric_limits<double>::infinity();
  bool found = false;
  for (double c : candidates) {
    std::vector<double> coef;
    double ssr = 0;
    if (!linearLeastSquares(basis(c), y, coef, ssr)) continue;
    if (accept && !accept(c, coef)) continue;
    // The strict comparison keeps the earliest of equally good candidates; best and coefficients
    // are written only here, so they survive a search that finds nothing.
    if (ssr < bestSsr) {
      bestSsr = ssr;
      best = c;
      coefficients = coef;
      found = true;
    }
  }
  return found;
}

std::vector<double> logSpaced(double lo, double hi, int n) {
  std::vector<double> v;
  const double a = std::log(lo), b = std::log(hi);
  // A single value gives lo and avoids 0/0; otherwise lo = 1, hi = 100, n = 3 gives 1, 10, 100.
  for (int i = 0; i < n; ++i) v.push_back(std::exp(n > 1 ? a + (b - a) * i / (n - 1) : a));
  return v;
}

void valueRange(const std::vector<double>& v, double& lo, double& hi) {
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  for (double x : v) {
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
}

namespace {

// The smallest value of f between a and b by golden sections, or `best` where none is smaller.
double goldenSectionMinimum(const std::function<double(double)>& f, double a, double b,
                            double best) {
  double bestValue = f(best);
  // Every evaluation passes through here, so best can only move to a smaller value even if f has
  // several minima in the interval.
  const auto at = [&](double t) {
    const double v = f(t);
    if (v < bestValue) {
      bestValue = v;
      best = t;
    }
    return v;
  };
  // g ≈ 0.618 satisfies g² = 1 − g, so after each cut one inner point already sits where the next
  // step needs it and only one new evaluation is made.
  const double g = (std::sqrt(5.0) - 1) / 2;
  double u = b - g * (b - a), v = a + g * (b - a);
  double fu = at(u), fv = at(v);
  // The absolute values matter for negative rates, where the caller's a lies above b; the point
  // formulas work in either direction.
  for (int i = 0; i < 100 && std::fabs(b - a) > 1e-14 * std::fabs(best); ++i) {
    if (fu < fv) {
      b = v;
      v = u;
      fv = fu;
      u = b - g * (b - a);
      fu = at(u);
    } else {
      a = u;
      u = v;
      fu = fv;
      v = a + g * (b - a);
      fv = at(v);
    }
  }
  return best;
}

}  // namespace

bool bestExponentialRate(const std::vector<double>& x, const std::vector<double>& y, double& rate,
                         double& x0, double& c0, double& c1) {
  double lo = 0, hi = 0;
  valueRange(x, lo, hi);
  if (!(hi > lo)) return false;
  std::vector<double> rates;
  // For a span of 10 the magnitudes run from 0.001 to 10, each tried with both signs.
  for (double r : logSpaced(0.01 / (hi - lo), 100 / (hi - lo), 61)) {
    rates.push_back(r);
    rates.push_back(-r);
  }
  // A decaying basis starts at the lowest x, a growing one at the highest: it stays in range.
  const auto basis = [&](double r) {
    const double start = r > 0 ? lo : hi;
    std::vector<double> e(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) e[i] = std::exp(-r * (x[i] - start));
    return std::vector<std::vector<double>>{std::vector<double>(x.size(), 1.0), e};
  };
  std::vector<double> coef;
  if (!bestByGrid(rates, basis, y, nullptr, rate, coef)) return false;
  // Then the rate of the least squares itself, between the grid's neighbours of the best one: a
  // model that does not hold the linear coefficients as they are (the proportional-rate law, on
  // data far from x = 0) cannot leave the grid's rate on its own.
  const auto ssrAt = [&](double r) {
    std::vector<double> c;
    double ssr = 0;
    // A rate whose columns cannot be solved counts as infinitely bad, which steers the search away
    // from it.
    return linearLeastSquares(basis(r), y, c, ssr) ? ssr : HUGE_VAL;
  };
  // Tied to the grid above: 61 rates over a factor of 1e4 make 60 steps of about 1.166 each, so
  // changing the grid means changing this ratio.
  const double neighbour = std::pow(1e4, 1.0 / 60);  // ratio of neighbouring grid rates
  rate = goldenSectionMinimum(ssrAt, rate / neighbour, rate * neighbour, rate);
  double ssr = 0;
  // coef still belongs to the grid's rate, so it is solved again for the refined one; x0 below
  // must follow the same sign rule as the basis.
  linearLeastSquares(basis(rate), y, coef, ssr);
  x0 = rate > 0 ? lo : hi;
  c0 = coef[0];
  c1 = coef[1];
  return true;
}

double valueNearestZero(const std::vector<double>& x, const std::vector<double>& y) {
  double smallest = std::numeric_limits<double>::max();
  double value = 0;
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    if (std::fabs(x[i]) < smallest) {
      smallest = std::fabs(x[i]);
      value = y[i];
    }
  }
  return value;
}

bool sigmoidStart(const std::vector<double>& x, const std::vector<double>& y, double& a, double& b,
                  double& c, double& d) {
  double lo = 0, hi = 0;
  valueRange(x, lo, hi);
  if (!(lo >= 0)) return false;
  // A dose of 0 (the control) sits on the curve's end; the midpoints span the positive doses.
  lo = hi;
  for (double v : x)
    if (v > 0) lo = std::min(lo, v);
  // Reached with lo = hi when no dose is positive, which covers all-zero doses and, through hi =
  // −∞, empty x.
  if (!(lo > 0)) return false;
  double bestSsr = std::numeric_limits<double>::infinity();
  for (double mid : logSpaced(lo, hi, 25)) {
    for (double slope : {0.5, 1.0, 2.0, 3.0, 4.5}) {
      std::vector<double> g(x.size()), h(x.size());
      for (std::size_t i = 0; i < x.size(); ++i) {
        // With g and h = 1 − g the model becomes a·g + d·h, linear in both ends. A dose of 0 gives
        // g = 1, pure a, and a dose at mid gives g = 0.5.
        g[i] = 1 / (1 + std::pow(x[i] / mid, slope));
        h[i] = 1 - g[i];
      }
      std::vector<double> coef;
      double ssr = 0;
      // If all doses are equal, g and h are proportional, every solve fails, and the outputs keep
      // their values.
      if (linearLeastSquares({g, h}, y, coef, ssr) && ssr < bestSsr) {
        bestSsr = ssr;
        a = coef[0];
        b = slope;
        c = mid;
        d = coef[1];
      }
    }
  }
  return bestSsr < std::numeric_limits<double>::infinity();
}

}  // namespace kvNum
