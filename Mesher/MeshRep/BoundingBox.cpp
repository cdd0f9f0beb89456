/*
 * Box arithmetic works axis by axis on a minimum and a maximum: growing, moving, overlap tests and
 * distances to a point. The empty box has its bounds inverted, so the first point or box included
 * replaces them without a special case. The exploded view builds on these operations: it checks,
 * numbers, enlarges and sorts the caller's boxes in place, then pushes them out of the growing
 * cluster in small steps. When the steps run out, stepsToClear computes the remaining distance
 * directly.
 */
#include "BoundingBox.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ExceptionHandler.h"
#include "MeshTools.h"

namespace kvMsh {

namespace {

// The vector overloads call this before they index or pass on the data; the pointer overloads rely
// on the caller for three values.
void requireThree(const std::vector<double>& p, const char* signature) {
  if (p.size() != 3)
    throw Viraz::ExceptionHandler(std::string(signature) + ": " + std::to_string(p.size()) +
                                  " coordinates, three wanted (Mesher/MeshRep/BoundingBox)");
}

// Distance by which v lies outside [lo, hi] (0 inside).
double outside(double v, double lo, double hi) {
  if (v < lo) return lo - v;
  if (v > hi) return v - hi;
  return 0.0;
}

// The least whole number k >= 1 of steps after which `box`, moved by k * step, meets none of
// `placed` (boxes touch when they meet); 0 when the step is zero.
double stepsToClear(const BoundingBox& box, const double step[3],
                    const std::vector<BoundingBox*>& placed) {
  if (step[0] == 0.0 && step[1] == 0.0 && step[2] == 0.0) return 0.0;
  // For each placed box, the range of k over which the moved box meets it.
  std::vector<std::pair<double, double>> meets;
  for (const BoundingBox* p : placed) {
    // The range starts as the whole line and each axis narrows it, since boxes meet only where
    // they overlap on all three axes at once.
    double lo = -std::numeric_limits<double>::infinity(),
           hi = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3 && lo <= hi; ++i) {
      const double bmin = box.getMin()[i], bmax = box.getMax()[i];
      const double pmin = p->getMin()[i], pmax = p->getMax()[i];
      if (step[i] == 0.0) {
        // Without motion on this axis a gap stays for every k, so the range is made empty, which
        // also ends the loop. An overlap here sets no limit.
        if (bmin > pmax || pmin > bmax) lo = 1.0, hi = 0.0;
        continue;
      }
      // The boxes overlap on this axis while bmax + k * step >= pmin and bmin + k * step <= pmax.
      // With a box 0..1, a placed box 0..10 and step 0.5 this gives k from -2 to 20, so 21 is the
      // first whole number that clears it. A negative step reverses the two ends, hence the swap.
      double a = (pmin - bmax) / step[i], z = (pmax - bmin) / step[i];
      if (a > z) std::swap(a, z);
      lo = std::max(lo, a);
      hi = std::min(hi, z);
    }
    if (lo <= hi) meets.emplace_back(lo, hi);
  }
  double k = 1.0;
  // Leaving one range can land k in another that was already passed, so the list is scanned again
  // until a pass changes nothing. For the ranges [-2, 20] and [20.5, 30.2], k goes 1, 21, 31.
  for (bool moved = true; moved;) {
    moved = false;
    for (const auto& [lo, hi] : meets)
      if (lo <= k && k <= hi) {
        k = std::floor(hi) + 1.0;
        moved = true;
      }
  }
  return k;
}

}  // namespace

BoundingBox::BoundingBox(unsigned int id, const double* bounds) : _id(id) {
  for (int i = 0; i < 3; ++i) {
    _min[i] = bounds[2 * i];
    _max[i] = bounds[2 * i + 1];
  }
}

void BoundingBox::Reset() {
  for (int i = 0; i < 3; ++i) {
    _min[i] = std::numeric_limits<double>::max();
    // The negated maximum is needed because numeric_limits<double>::min() is the smallest positive
    // normal number, not the lowest value.
    _max[i] = -std::numeric_limits<double>::max();
  }
  _id = 0;
}

// The finite test also catches NaN, which the comparison of min and max would let through. The
// empty box has finite bounds and fails on min > max.
bool BoundingBox::IsValid() const {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(_min[i]) || !std::isfinite(_max[i]) || _min[i] > _max[i]) return false;
  return true;
}

void BoundingBox::AddOffset(const double* offset) {
  for (int i = 0; i < 3; ++i) {
    _min[i] += offset[i];
    _max[i] += offset[i];
  }
}

void BoundingBox::AddOffset(const std::vector<double>& offset) {
  requireThree(offset, "void kvMsh::BoundingBox::AddOffset(const std::vector<double>&)");
  AddOffset(offset.data());
}

void BoundingBox::RemoveOffset(const double* offset) {
  for (int i = 0; i < 3; ++i) {
    _min[i] -= offset[i];
    _max[i] -= offset[i];
  }
}

// A negative margin shrinks the box; beyond half the size of an axis it leaves min above max
// there.
void BoundingBox::Inflate(double margin) {
  for (int i = 0; i < 3; ++i) {
    _min[i] -= margin;
    _max[i] += margin;
  }
}

void BoundingBox::Scale(double factor) {
  for (int i = 0; i < 3; ++i) {
    // c is the growth on each side. For 0..10 and factor 1.2 it is 10 * 0.5 * 0.2 = 1, giving
    // -1..11 about the same centre.
    const double c = (_max[i] - _min[i]) * 0.5 * (factor - 1.0);
    _min[i] -= c;
    _max[i] += c;
  }
}

void BoundingBox::IncludeCoor(const double* p) {
  // The two tests are independent so that one point can set both bounds of an empty box.
  for (int i = 0; i < 3; ++i) {
    if (p[i] > _max[i]) _max[i] = p[i];
    if (p[i] < _min[i]) _min[i] = p[i];
  }
}

void BoundingBox::IncludeFirstCoor(const std::vector<double>& p) {
  requireThree(p, "void kvMsh::BoundingBox::IncludeFirstCoor(const std::vector<double>&)");
  for (int i = 0; i < 3; ++i) _min[i] = _max[i] = p[i];
}

void BoundingBox::IncludeCoorFast(const std::vector<double>& p) {
  requireThree(p, "void kvMsh::BoundingBox::IncludeCoorFast(const std::vector<double>&)");
  for (int i = 0; i < 3; ++i) {
    // The else saves a comparison. On an empty box a point would set _max and leave _min at its
    // huge start value, so a first point must already be in.
    if (p[i] > _max[i])
      _max[i] = p[i];
    else if (p[i] < _min[i])
      _min[i] = p[i];
  }
}

void BoundingBox::IncludeCoors(std::vector<std::vector<double>>& points) {
  if (points.empty()) return;
  IncludeFirstCoor(points.front());
  for (const auto& p : points) IncludeCoorFast(p);
}

void BoundingBox::IncludeBox(const BoundingBox& other) {
  // Including an empty box changes nothing, because its bounds lose both comparisons.
  for (int i = 0; i < 3; ++i) {
    if (other._max[i] > _max[i]) _max[i] = other._max[i];
    if (other._min[i] < _min[i]) _min[i] = other._min[i];
  }
}

bool BoundingBox::Intersects(const BoundingBox& other) const {
  for (int i = 0; i < 3; ++i)
    if (_min[i] > other._max[i] || other._min[i] > _max[i]) return false;
  return true;
}

bool BoundingBox::Intersects(std::list<BoundingBox*>& boxes) const {
  for (const BoundingBox* b : boxes)
    if (Intersects(*b)) return true;
  return false;
}

bool BoundingBox::Intersects(std::vector<BoundingBox*>& boxes) const {
  for (const BoundingBox* b : boxes)
    if (Intersects(*b)) return true;
  return false;
}

// Boxes that do not meet give an inverted result, which IsValid rejects: 0..2 and 5..6 yield min 5
// and max 2. The result has id 0.
BoundingBox BoundingBox::GetIntersection(const BoundingBox& other) const {
  BoundingBox r;
  for (int i = 0; i < 3; ++i) {
    r._min[i] = std::max(_min[i], other._min[i]);
    r._max[i] = std::min(_max[i], other._max[i]);
  }
  return r;
}

double BoundingBox::MaxOutsideAxialDistance(const double* p) const {
  double d = 0.0;
  for (int i = 0; i < 3; ++i) d = std::max(d, outside(p[i], _min[i], _max[i]));
  return d;
}

// This is the squared straight-line distance to the box. Excesses of 3, 4 and 0 give 25 here and 4
// in MaxOutsideAxialDistance.
double BoundingBox::MaxOutsideDistance2(const double* p) const {
  double d = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double o = outside(p[i], _min[i], _max[i]);
    d += o * o;
  }
  return d;
}

bool BoundingBox::IsMaxOutsideDistance2SmallerThan(const double* p, double limit) const {
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double o = outside(p[i], _min[i], _max[i]);
    // Axes without excess skip the limit test, so a point inside gives true even for a limit of 0.
    // Otherwise a sum equal to the limit gives false.
    if (o == 0.0) continue;
    sum += o * o;
    if (sum >= limit) return false;
  }
  return true;
}

std::vector<double> BoundingBox::GetCenter() const {
  return {(_min[0] + _max[0]) / 2.0, (_min[1] + _max[1]) / 2.0, (_min[2] + _max[2]) / 2.0};
}

std::vector<double> BoundingBox::GetCenter(const std::vector<BoundingBox*>& boxes) {
  if (boxes.empty()) return {0.0, 0.0, 0.0};
  // The result is the middle of the common box, not the mean of the centres: x ranges 0..2, 0..2
  // and 8..10 give 5.
  BoundingBox all;
  for (const BoundingBox* b : boxes) all.IncludeBox(*b);
  return all.GetCenter();
}

double BoundingBox::GetDiagonal() const {
  const double x = GetXSize(), y = GetYSize(), z = GetZSize();
  return std::sqrt(x * x + y * y + z * z);
}

double BoundingBox::GetVolume() const { return GetXSize() * GetYSize() * GetZSize(); }

bool BoundingBox::Is2D() const {
  const double t = 1e-6 * GetDiagonal();
  return std::fabs(_min[2]) < t && std::fabs(_max[2]) < t;
}

// Position counts as well as size, so a shifted copy is unequal. The tolerance comes from this
// box, not from the other.
bool BoundingBox::IsEqualInSize(BoundingBox other) const {
  const double t = 1e-6 * std::max({GetXSize(), GetYSize(), GetZSize()});
  for (int i = 0; i < 3; ++i)
    if (std::fabs(_min[i] - other._min[i]) > t || std::fabs(_max[i] - other._max[i]) > t)
      return false;
  return true;
}

std::vector<std::vector<double>> BoundingBox::GetExplodedBBOffsets(
    int mode, double factor, std::vector<BoundingBox*>& boxes,
    const std::vector<BoundingBox*>& fixedBoxes) {
  const char* signature =
      "std::vector<std::vector<double>> kvMsh::BoundingBox::GetExplodedBBOffsets(int, double, "
      "std::vector<BoundingBox*>&, const std::vector<BoundingBox*>&)";
  // Both lists are checked before the first box is changed, so a refusal leaves the caller's boxes
  // as they were.
  for (const std::vector<BoundingBox*>* list :
       {static_cast<const std::vector<BoundingBox*>*>(&boxes), &fixedBoxes})
    for (const BoundingBox* b : *list)
      if (!b || !b->IsValid())
        throw Viraz::ExceptionHandler(std::string(signature) +
                                      ": an empty or missing box (Mesher/MeshRep/BoundingBox)");
  std::vector<std::vector<double>> result(boxes.size());
  if (boxes.empty()) return result;

  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // The id records the position before the sort, so that offsets can be returned in the caller's
    // order. Earlier ids are overwritten, and the enlargement leaves a gap between the boxes at
    // their real size.
    boxes[i]->setId(static_cast<unsigned int>(i));
    boxes[i]->Scale(1.2);
  }
  // Rounding turns volumes that differ by round-off into ties, and the stable sort keeps ties in
  // input order.
  std::stable_sort(boxes.begin(), boxes.end(), [](const BoundingBox* a, const BoundingBox* b) {
    return MeshTools::RoundToSignificantDigits(a->GetVolume(), 6) <
           MeshTools::RoundToSignificantDigits(b->GetVolume(), 6);
  });

  // Modes 1 to 3 keep x, y or z; 4 keeps x and y, 5 x and z, 6 y and z. Other values leave the
  // direction free.
  auto restrict = [mode](double d[3]) {
    const bool keep[7][3] = {{true, true, true},   {true, false, false}, {false, true, false},
                             {false, false, true}, {true, true, false},  {true, false, true},
                             {false, true, true}};
    const bool* k = keep[(mode >= 1 && mode <= 6) ? mode : 0];
    for (int i = 0; i < 3; ++i)
      if (!k[i]) d[i] = 0.0;
  };

  std::vector<BoundingBox*> placed;
  BoundingBox cluster;
  std::size_t start = 0;
  if (!fixedBoxes.empty()) {
    for (BoundingBox* f : fixedBoxes) {
      placed.push_back(f);
      cluster.IncludeBox(*f);
    }
  } else {
    // With nothing fixed, the smallest box is the anchor and stays where it is.
    placed.push_back(boxes[0]);
    cluster = *boxes[0];
    result[boxes[0]->getId()] = {0.0, 0.0, 0.0};
    start = 1;
  }

  for (std::size_t k = start; k < boxes.size(); ++k) {
    BoundingBox* b = boxes[k];
    const std::vector<double> c0 = cluster.GetCenter(), c1 = b->GetCenter();
    double d[3] = {c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]};
    restrict(d);
    const double D = cluster.GetDiagonal();
    // Centres that coincide along the permitted axes give no direction, so the diagonal of those
    // axes is taken; mode 4 gives (1, 1, 0).
    if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) < 1e-6 * D) {
      d[0] = d[1] = d[2] = 1.0;
      restrict(d);
    }
    MeshTools::norme(d);
    const double step[3] = {d[0] * 0.01 * D, d[1] * 0.01 * D, d[2] * 0.01 * D};
    double total[3] = {0.0, 0.0, 0.0};
    int n = 0;
    // The test is against the placed boxes, not their common box, so a box may settle in a gap of
    // the cluster. With d of unit length, the 10000 steps cover 100 cluster diagonals.
    for (; n < 10000 && b->Intersects(placed); ++n) {
      b->AddOffset(step);
      for (int i = 0; i < 3; ++i) total[i] += step[i];
    }
    // A box far larger than the cluster is still inside it after these steps: the whole
    // number of further steps that clears it is found at once.
    if (n == 10000 && b->Intersects(placed)) {
      const double more = stepsToClear(*b, step, placed);
      const double move[3] = {more * step[0], more * step[1], more * step[2]};
      b->AddOffset(move);
      for (int i = 0; i < 3; ++i) total[i] += move[i];
      for (int extra = 0; extra < 2 && more > 0.0 && b->Intersects(placed); ++extra) {
        b->AddOffset(step);  // rounding left it touching
        for (int i = 0; i < 3; ++i) total[i] += step[i];
      }
    }
    placed.push_back(b);
    cluster.IncludeBox(*b);
    // The factor scales only the returned offset; the box itself stays at its full displacement,
    // and later boxes are placed against that position.
    result[b->getId()] = {total[0] * factor, total[1] * factor, total[2] * factor};
  }
  return result;
}

}  // namespace kvMsh
