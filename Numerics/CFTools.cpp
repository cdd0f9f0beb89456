/*
 * Draws random starting parameters for curve fits, with boxes to draw them from, and computes a
 * least-squares slope. The bounds functions scale their boxes by the mean of |y/x| over the data;
 * the guess functions then draw points from such a box until the matching check accepts one or the
 * attempts run out. Parameters lie in pairs, a factor at an even index and its exponent after it.
 * The only state shared between calls is a random engine held per thread.
 */
#include "CFTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace kvNum {

const double CFTools::dSMALL = 1e-15;
const double CFTools::dTwoThree = 0.666666666666667;
const double CFTools::dOneThree = 0.333333333333333;

namespace {

// Each thread gets its own engine, seeded from the random device on first use, so draws need no
// lock.
std::mt19937_64& generator() {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

double draw() { return std::uniform_real_distribution<double>(0.0, 1.0)(generator()); }

// One random point of the box, every entry at least dSMALL in magnitude.
void drawGuess(unsigned int n, const CFTools::V& lower, const CFTools::V& upper,
               CFTools::V& guess) {
  for (unsigned int j = 0; j < n; ++j) {
    const double r = draw();
    // Blends the two bounds: with bounds -2 and 2, r = 0.25 gives -1.
    guess[j] = (1 - r) * lower[j] + r * upper[j];
    // An entry whose bounds are both 0 comes out as dSMALL, just outside its box.
    CFTools::ZERO2SMALL(guess[j], CFTools::dSMALL);
  }
}

// Mean of |y/x| over the points with x ≠ 0; false when there is none.
bool meanRatio(const CFTools::V& x, const CFTools::V& y, double& mean) {
  double sum = 0;
  std::size_t k = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] != 0) {
      sum += std::fabs(y[i] / x[i]);
      ++k;
    }
  }
  if (k == 0) return false;
  mean = sum / static_cast<double>(k);
  return true;
}

}  // namespace

// Reseeds the calling thread's engine only; repeatable guesses need the seed set on the thread
// that draws them.
void CFTools::seedRandomGenerator(std::uint64_t seed) { generator().seed(seed); }

void CFTools::ZERO2SMALL(double& value, double small) {
  // The sign survives, and zero counts as positive: with small = 1e-15, -1e-20 becomes -1e-15 and
  // 0 becomes 1e-15.
  if (small > std::fabs(value)) value = value >= 0 ? small : -small;
}

double CFTools::calculateAverageSlope(const V& x, const V& y, double xLimit) {
  if (x.size() < 2 || x.size() != y.size()) return 0.0;
  // The leading points: up to and including the first one beyond the limit, at least two.
  std::size_t m = 0;
  while (m < x.size()) {
    ++m;
    // For x = {0, 1, 2, 3} and a limit of 1.5 this stops at m = 3. The m > 1 test takes a second
    // point even when the first is already beyond the limit.
    if (x[m - 1] > xLimit && m > 1) break;
  }
  // (m·Σxy − Σx·Σy) / (m·Σx² − (Σx)²), formed over the deviations from the mean of the points
  // taken relative to the first one: the raw sums cancel to rounding for points far from x = 0
  // or all at one x that has no exact binary value, and left a slope of 0 for a line read at
  // x = 1e8 and of 16 for seven readings at x = 0.1.
  double du = 0, dv = 0;
  for (std::size_t i = 0; i < m; ++i) {
    du += x[i] - x[0];
    dv += y[i] - y[0];
  }
  du /= static_cast<double>(m);
  dv /= static_cast<double>(m);
  double suu = 0, suv = 0;
  for (std::size_t i = 0; i < m; ++i) {
    const double u = (x[i] - x[0]) - du, v = (y[i] - y[0]) - dv;
    suu += u * u;
    suv += u * v;
  }
  // All points share one x, so no slope is defined and the division would be by zero.
  if (suu == 0) return 0.0;
  return suv / suu;
}

bool CFTools::Power_CHECK(const V& x, const V& y, const V& parameters) {
  if (x.empty() || y.empty() || parameters.size() < 2) return false;
  const double yN = y.back();
  if (yN == 0) return true;
  const double model = parameters[0] * std::pow(x.back(), parameters[1]);
  // Looks at the last point only. With yN = 2, a model value up to 2002 passes.
  return !(model - yN > 1000 * yN);
}

bool CFTools::Power_GUESS1(const V& x, const V& y, unsigned int n, const V& lower, const V& upper,
                           V& guess) {
  if (n < 2 || lower.size() != n || upper.size() != n || x.empty() || y.empty()) return false;
  guess.resize(n);
  // The cap ends the search when the box holds no acceptable point; guess then keeps the last
  // rejected draw.
  for (int attempt = 0; attempt < 10000; ++attempt) {
    drawGuess(n, lower, upper, guess);
    if (Power_CHECK(x, y, guess)) return true;
  }
  return false;
}

bool CFTools::Power_GUESS_BOUNDS(const V& x, const V& y, unsigned int n, V& lower, V& upper) {
  double mean = 0;
  if (n < 2 || x.empty() || x.size() != y.size() || !meanRatio(x, y, mean)) return false;
  lower.resize(n, 0.0);
  upper.resize(n, 0.0);
  for (unsigned int j = 0; j < n / 2; ++j) {
    lower[2 * j] = -mean;
    upper[2 * j] = mean;
    lower[2 * j + 1] = -10;
    upper[2 * j + 1] = 10;
  }
  return true;
}

bool CFTools::LAW69_CHECK(int mode, const V& parameters, int kind, int strict) {
  if (kind == 0) return false;
  const std::size_t np = parameters.size();
  if (strict > 0 && mode == 1) {
    if (np < 1 || parameters[0] <= 0) return false;
    // The sign and exponent limits on the second and third pairs apply only when all three pairs
    // are present.
    if (np >= 6) {
      if (parameters[2] <= 0 || parameters[3] <= 1.0 || parameters[4] >= 0 || parameters[5] >= -1.0)
        return false;
      if (kind != 1 && kind != 2) return true;
    }
  }
  const std::size_t pairs = np / 2;
  if (kind == 1) {
    if (pairs == 0) return false;
    double sum = 0;
    for (std::size_t j = 0; j < pairs; ++j) sum += parameters[2 * j] * parameters[2 * j + 1];
    // Judges the sum of factor times exponent, so one negative product is allowed if the others
    // outweigh it: 2·1.5 + 1·(-2) = 1 passes here but fails kind 2, which tests each pair.
    return !(sum <= 0);
  }
  if (kind == 2) {
    for (std::size_t j = 0; j < pairs; ++j)
      if (parameters[2 * j] * parameters[2 * j + 1] <= 0) return false;
    return true;
  }
  return true;
}

bool CFTools::LAW69_GUESS1(unsigned int n, const V& lower, const V& upper, V& guess) {
  if (n < 2 || lower.size() != n || upper.size() != n) return false;
  guess.resize(n);
  bool ok = false;
  for (int attempt = 0; attempt < 10000 && !ok; ++attempt) {
    drawGuess(n, lower, upper, guess);
    // Strict mode 1 with kind 1: a positive first factor and a positive sum of products, plus the
    // three-pair limits once n reaches 6.
    ok = LAW69_CHECK(1, guess, 1, 1);
  }
  return ok;
}

bool CFTools::LAW69_GUESS_BOUNDS(const V& x, const V& y, unsigned int n, V& lower, V& upper) {
  double mean = 0;
  if (n < 2 || x.empty() || x.size() != y.size() || !meanRatio(x, y, mean)) return false;
  lower.resize(n, 0.0);
  upper.resize(n, 0.0);
  lower[0] = 0;
  upper[0] = mean;
  lower[1] = 0.5;
  upper[1] = 1.5;
  if (n > 3) {
    lower[2] = 0;
    upper[2] = 0.05 * mean;
    lower[3] = 1.0;
    upper[3] = 4.1;
  }
  if (n > 5) {
    lower[4] = -0.05 * mean;
    upper[4] = 0;
    lower[5] = -4.1;
    upper[5] = -1.0;
  }
  return true;
}

bool CFTools::LAW69_GUESS_BOUNDS(const std::vector<int>& counts, const V& x, const V& y,
                                 unsigned int n, V& lower, V& upper) {
  // Cleared before any check, so both are empty whenever this overload fails.
  lower.clear();
  upper.clear();
  if (n < 2 || x.size() != y.size()) return false;
  std::vector<V> lowers, uppers;
  std::size_t start = 0;
  for (std::size_t b = 0; b < 3 && b < counts.size(); ++b) {
    if (counts[b] <= 0) continue;
    const std::size_t size = static_cast<std::size_t>(counts[b]);
    if (start + size > x.size()) break;
    const V bx(x.begin() + start, x.begin() + start + size);
    const V by(y.begin() + start, y.begin() + start + size);
    // Advances before the block is evaluated, so a block that yields no bounds still uses up its
    // points. Counts {3, 0, 2} give points 0 to 2 and 3 to 4.
    start += size;
    V lo, up;
    if (LAW69_GUESS_BOUNDS(bx, by, n, lo, up)) {
      lowers.push_back(lo);
      uppers.push_back(up);
    }
  }
  if (lowers.empty()) return false;
  // The union of the blocks' boxes: every block's bounds stay admissible.
  for (unsigned int i = 0; i < n; ++i) {
    double lo = std::numeric_limits<double>::max();
    double up = -std::numeric_limits<double>::max();
    for (std::size_t b = 0; b < lowers.size(); ++b) {
      // Blocks with means 2 and 5 give a first factor range of 0 to 5.
      lo = std::min(lo, lowers[b][i]);
      up = std::max(up, uppers[b][i]);
    }
    lower.push_back(lo);
    upper.push_back(up);
  }
  return true;
}

}  // namespace kvNum
