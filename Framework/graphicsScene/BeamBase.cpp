#include "BeamBase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kvNum {

BeamBase::~BeamBase() = default;

double BeamBase::calculateArea(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateIxx(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateIyy(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateSxx(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateSyy(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateXc(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateYc(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateJ(const std::vector<double>&) { return 0.0; }

double BeamBase::withinRoundBarOfSameArea(double j, double area) {
  const double roundBar = area * area / (2.0 * pi);
  return j > roundBar ? roundBar : j;
}

namespace {

using Wall = BeamBase::Wall;
constexpr int maxWalls = 3;
constexpr int maxPieces = 2 * maxWalls * maxWalls * 2;

// Solid a x c rectangle, both ends free: a·b³·(1/3 − 0.21·(b/a)·(1 − b⁴/(12·a⁴))), b the
// shorter side.
double solidRectangle(double a, double c) {
  const double lng = std::max(a, c), sht = std::min(a, c);
  if (!(sht > 0.0)) return 0.0;
  const double r = sht / lng;
  return lng * sht * sht * sht * (1.0 / 3.0 - 0.21 * r * (1.0 - r * r * r * r / 12.0));
}

// A wall of length a (along which it runs) and thickness c with f free ends (0 to 2, a
// fraction where a neighbour holds an end in part). Never below the free rectangle.
double wallOf(double a, double c, double f) {
  const double free = solidRectangle(a, c), thin = a * c * c * c / 3.0;
  if (c > a) return std::max(free, thin - f / 2.0 * (thin - free));
  if (f <= 0.0) return thin;
  const double l = 2.0 * a / f, r = c / l;
  return std::max(free, thin - 0.105 * f * c * c * c * c * (1.0 - r * r * r * r / 12.0));
}

// One piece's share, running along y (vertical) or along x: its wall term with the ends that
// neighbours hold, and the junction gains there.
double pieceShare(const std::array<Wall, maxPieces>& pieces, int count, int i, bool vertical, double eps) {
  const Wall& p = pieces[static_cast<std::size_t>(i)];
  const double w = p.x1 - p.x0, t = p.y1 - p.y0;
  const double a = vertical ? t : w, c = vertical ? w : t;
  double freeEnds = 2.0, gain = 0.0;
  for (int j = 0; j < count; ++j) {
    if (j == i) continue;
    const Wall& q = pieces[static_cast<std::size_t>(j)];
    // Along the run: the end faces at y0 and y1 (vertical) or x0 and x1; across: the face's span.
    const double e0 = vertical ? p.y0 : p.x0, e1 = vertical ? p.y1 : p.x1;
    const double q0 = vertical ? q.y0 : q.x0, q1 = vertical ? q.y1 : q.x1;
    const double s0 = vertical ? p.x0 : p.y0, s1 = vertical ? p.x1 : p.y1;
    const double r0 = vertical ? q.x0 : q.y0, r1 = vertical ? q.x1 : q.y1;
    const bool touches = std::fabs(q0 - e1) <= eps || std::fabs(q1 - e0) <= eps;
    const bool covers = r0 <= s0 + eps && r1 >= s1 - eps;
    if (!touches || !covers) continue;
    const bool flushLow = std::fabs(r0 - s0) <= eps, flushHigh = std::fabs(r1 - s1) <= eps;
    if (flushLow && flushHigh) continue;  // the same wall going on: a strip of its own
    const double cq = q1 - q0, span = r1 - r0;
    const double hold = c <= cq ? 1.0 : std::max(0.0, 2.0 - c / cq);
    freeEnds -= hold;
    const double ratio = std::min(c, cq) / std::max(c, cq);
    const bool corner = flushLow || flushHigh;
    double alpha, d;
    if (corner) {
      alpha = 0.07 * ratio;
      d = std::min({2.0 * (c + cq - std::sqrt(2.0 * c * cq)), 2.0 * std::min(c, cq), span});
    } else {
      alpha = 0.15 * ratio;
      d = std::min({(cq * cq + c * c / 4.0) / cq, 2.0 * cq, 2.0 * c, span});
    }
    // A neighbour that hardly reaches past the piece, or a piece shorter than it is thick,
    // leaves less of the junction's gain.
    const double overhang = corner ? span - c : (span - c) / 2.0;
    gain += hold * alpha * d * d * d * d * std::min(1.0, a / c) * std::min(1.0, 2.0 * overhang / cq);
  }
  return wallOf(a, c, freeEnds) + gain;
}

// A handful of values in order.
template <typename T>
void insertionSort(T* v, int n) {
  for (int i = 1; i < n; ++i)
    for (int k = i; k > 0 && v[k] < v[k - 1]; --k) std::swap(v[k], v[k - 1]);
}

// The walls cut into strips across x (each strip's covered runs along y merged), or, with
// transposed, across y.
int strips(const Wall* walls, int count, bool transposed, std::array<Wall, maxPieces>& out) {
  auto lo = [&](const Wall& w) { return transposed ? w.y0 : w.x0; };
  auto hi = [&](const Wall& w) { return transposed ? w.y1 : w.x1; };
  auto lo2 = [&](const Wall& w) { return transposed ? w.x0 : w.y0; };
  auto hi2 = [&](const Wall& w) { return transposed ? w.x1 : w.y1; };
  std::array<double, 2 * maxWalls> cuts{};
  int nc = 0;
  for (int k = 0; k < count; ++k) {
    cuts[static_cast<std::size_t>(nc++)] = lo(walls[k]);
    cuts[static_cast<std::size_t>(nc++)] = hi(walls[k]);
  }
  insertionSort(cuts.data(), nc);
  nc = static_cast<int>(std::unique(cuts.begin(), cuts.begin() + nc) - cuts.begin());
  int n = 0;
  for (int s = 0; s + 1 < nc; ++s) {
    const double a = cuts[static_cast<std::size_t>(s)], b = cuts[static_cast<std::size_t>(s) + 1], mid = (a + b) / 2.0;
    std::array<std::pair<double, double>, maxWalls> runs{};
    int nr = 0;
    for (int k = 0; k < count; ++k)
      if (lo(walls[k]) < mid && mid < hi(walls[k])) runs[static_cast<std::size_t>(nr++)] = {lo2(walls[k]), hi2(walls[k])};
    insertionSort(runs.data(), nr);
    for (int k = 0; k < nr;) {
      double r0 = runs[static_cast<std::size_t>(k)].first, r1 = runs[static_cast<std::size_t>(k)].second;
      for (++k; k < nr && runs[static_cast<std::size_t>(k)].first <= r1; ++k)
        r1 = std::max(r1, runs[static_cast<std::size_t>(k)].second);
      out[static_cast<std::size_t>(n++)] = transposed ? Wall{r0, a, r1, b} : Wall{a, r0, b, r1};
    }
  }
  return n;
}

}  // namespace

double BeamBase::torsionOfWalls(const Wall* walls, int count) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (count < 1 || count > maxWalls) return nan;
  double extent = 0.0;
  for (int k = 0; k < count; ++k) {
    const Wall& w = walls[k];
    if (!(w.x1 > w.x0) || !(w.y1 > w.y0)) return nan;
    extent = std::max({extent, std::fabs(w.x0), std::fabs(w.x1), std::fabs(w.y0), std::fabs(w.y1)});
  }
  if (!std::isfinite(extent)) return nan;
  const double eps = 1e-12 * extent;
  double best = 0.0;
  for (const bool transposed : {false, true}) {
    std::array<Wall, maxPieces> pieces{};
    const int n = strips(walls, count, transposed, pieces);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
      sum += std::max(pieceShare(pieces, n, i, true, eps), pieceShare(pieces, n, i, false, eps));
    best = std::max(best, sum);
  }
  return best;
}

double BeamBase::solidRectangleTorsion(double a, double c) { return solidRectangle(a, c); }

double BeamBase::thinWallSumWithinEstimate(double j, double estimate) {
  if (std::isnan(estimate)) return j;
  return std::clamp(j, 0.93 * estimate, 1.05 * estimate);
}

bool BeamBase::calculateAll(const std::vector<double>& dims, std::vector<double>& out) {
  const double area = calculateArea(dims);
  const double ixx = calculateIxx(dims);
  const double iyy = calculateIyy(dims);
  const double xc = calculateXc(dims);
  const double yc = calculateYc(dims);
  const double sxx = calculateSxx(dims);
  const double syy = calculateSyy(dims);
  const double j = calculateJ(dims);
  out.assign({area, ixx, iyy, xc, yc, sxx, syy, j});
  return true;
}

}  // namespace kvNum
