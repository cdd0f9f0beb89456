#include "MeshEvalDuplicates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "MeshDefinitions.h"
#include "MeshKernel.h"

namespace MeshCore {

bool Vertex_Less::operator()(const MeshPoint* a, const MeshPoint* b) const {
  const float d = MeshDefinitions::_fMinPointDistanceD1;
  if (std::fabs(a->x - b->x) >= d) return a->x < b->x;
  if (std::fabs(a->y - b->y) >= d) return a->y < b->y;
  if (std::fabs(a->z - b->z) >= d) return a->z < b->z;
  return false;
}

namespace {

void sorted3(const MeshFacet& f, unsigned long out[3]) {
  out[0] = f.pointIndices[0];
  out[1] = f.pointIndices[1];
  out[2] = f.pointIndices[2];
  std::sort(out, out + 3);
}

bool equalPoints(const MeshPoint* a, const MeshPoint* b) { return !Vertex_Less()(a, b) && !Vertex_Less()(b, a); }

bool equalFacets(const MeshFacet* a, const MeshFacet* b) {
  return !MeshFacet_Less()(a, b) && !MeshFacet_Less()(b, a);
}

// A coordinate as a key of an exact order: the order of the numbers, -0 taken as 0 (adding 0
// turns it into 0: both are one place, which a mirror image puts on either side).
std::uint32_t orderKey(float v) {
  v += 0.0f;
  std::uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// A cell of the grid of twice the tolerance's width, an axis a time: the points closer than the
// tolerance to a point in an axis lie in its cell of it or in one neighbouring cell, the one on
// the side the point is nearer to. A NaN coordinate, closer than the tolerance to any (its
// difference counts as below it), has a cell of its own.
using Cell = std::array<std::uint64_t, 3>;
constexpr std::uint64_t kAnyCell = ~std::uint64_t(0);

struct CellHash {
  std::size_t operator()(const Cell& c) const {
    std::uint64_t h = c[0] * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ c[1]) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 31) ^ c[2]) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};

std::uint64_t cellBits(double c) {
  c += 0.0;
  std::uint64_t u;
  std::memcpy(&u, &c, sizeof u);
  return u;
}

// The points in an exact order, each with the point it is a copy of (itself when it is none).
struct Copies {
  std::vector<unsigned long> order;
  std::vector<unsigned long> of;  // by point index: the point it is a copy of
};

// The points that stay, by cell: each cell's positions in the order, first to last.
struct Grid {
  std::unordered_map<Cell, std::pair<unsigned long, unsigned long>, CellHash> cells;  // first, last
  std::vector<unsigned long> next;  // by position: the next in its cell, `end` after the last
  unsigned long end = 0;
  void make(unsigned long n) {
    end = n;
    next.assign(n, n);
  }
  void add(const Cell& c, unsigned long at) {
    const auto [it, fresh] = cells.try_emplace(c, at, at);
    if (fresh) return;
    next[it->second.second] = at;
    it->second.second = at;
  }
  // Takes out the first of its cell.
  void evict(const Cell& c, unsigned long at) {
    const auto it = cells.find(c);
    if (it == cells.end() || it->second.first != at) return;
    if (next[at] == end)
      cells.erase(it);
    else
      it->second.first = next[at];
  }
};

// The points in an exact order (by x, y, z, then index), each with the point it is a copy of
// (itself when it is none). Each point in that order is a copy of the first earlier point, not
// itself a copy, that it is equal to under Vertex_Less; so the points that stay are none of
// them equal to another, and every point within the tolerance of another is a copy or has one.
// Each candidate is found through the grid, not through neighbours in a sort: the tolerant order
// is no strict weak order (where coordinates lie a little more and a little less than the
// tolerance apart, p goes before q and q before r by y, r before p by x), and a sort by it
// parted copies of one place or put another point between two copies, so that they were not
// found. With `first`, the search ends at the first copy.
Copies findCopies(const MeshKernel& kernel, bool first) {
  const MeshPointArray& points = kernel.GetPointArray();
  const unsigned long n = static_cast<unsigned long>(points.size());
  Copies copies;
  copies.order.resize(n);
  copies.of.resize(n);
  struct Keyed {
    std::array<std::uint32_t, 3> key;
    unsigned long index;
    bool operator<(const Keyed& o) const { return key != o.key ? key < o.key : index < o.index; }
  };
  std::vector<Keyed> sorted(n);
  for (unsigned long i = 0; i < n; ++i) {
    const MeshPoint& p = points[i];
    sorted[i] = {{orderKey(p.x), orderKey(p.y), orderKey(p.z)}, i};
    copies.of[i] = i;
  }
  std::sort(sorted.begin(), sorted.end());
  for (unsigned long at = 0; at < n; ++at) copies.order[at] = sorted[at].index;
  // Without a width (a tolerance of 0 or less, or NaN) the grid is one cell.
  const double tolerance = MeshDefinitions::_fMinPointDistanceD1;
  const double width = 2 * tolerance;
  // A little more than the tolerance, so that a rounding takes no cell away.
  const double reach = tolerance * (1 + 1e-6);
  const bool gridded = tolerance > 0;
  auto axisCell = [&](float v) {
    if (!gridded) return std::uint64_t(0);
    if (std::isnan(v)) return kAnyCell;
    return cellBits(std::floor(double(v) / width));
  };
  auto cellOf = [&](const MeshPoint& p) { return Cell{axisCell(p.x), axisCell(p.y), axisCell(p.z)}; };
  // The points that stay, by cell. A point of a NaN coordinate is looked up in a grid that
  // leaves that axis out (mask: the axes left out), made when the first such point comes.
  std::array<Grid, 8> kept;
  std::array<bool, 8> made{};
  made[0] = true;
  kept[0].make(n);
  // The order is by x first: a point that stays lies farther than the tolerance in x from the
  // point at hand and every later one once it lies that far below the point at hand, and it is
  // taken out of the grids that tell x, which keeps them small. The grids that leave x out, for
  // the points of a NaN x (they come last, or first), keep every point.
  std::vector<unsigned long> keptInOrder;
  std::size_t live = 0;  // keptInOrder[live...] and those of a NaN x are in the grids that tell x
  bool anyAxis[3] = {false, false, false};  // a point that stays has a NaN coordinate in the axis
  auto masked = [](Cell c, unsigned mask) {
    for (unsigned a = 0; a < 3; ++a)
      if (mask & (1u << a)) c[a] = kAnyCell;
    return c;
  };
  for (unsigned long at = 0; at < n; ++at) {
    // A further copy of the place of the point before it is a copy of what that point is.
    if (at > 0 && sorted[at].key == sorted[at - 1].key) {
      copies.of[copies.order[at]] = copies.of[copies.order[at - 1]];
      if (first) break;
      continue;
    }
    const MeshPoint& p = points[copies.order[at]];
    const Cell cell = cellOf(p);
    unsigned mask = 0;
    for (unsigned a = 0; a < 3; ++a)
      if (gridded && cell[a] == kAnyCell) mask |= 1u << a;
    if (gridded && !std::isnan(p.x))
      for (; live < keptInOrder.size(); ++live) {
        const unsigned long k = keptInOrder[live];
        const MeshPoint& o = points[copies.order[k]];
        if (std::isnan(o.x)) continue;
        if (!(double(p.x) - double(o.x) > reach)) break;
        for (unsigned m = 0; m < 8; m += 2)
          if (made[m]) kept[m].evict(masked(cellOf(o), m), k);
      }
    if (!made[mask]) {
      kept[mask].make(n);
      for (std::size_t j = 0; j < keptInOrder.size(); ++j) {
        const unsigned long k = keptInOrder[j];
        const MeshPoint& o = points[copies.order[k]];
        if ((mask & 1u) || j >= live || std::isnan(o.x)) kept[mask].add(masked(cellOf(o), mask), k);
      }
      made[mask] = true;
    }
    // The cells a point equal to p may lie in, an axis a time.
    std::array<std::array<std::uint64_t, 4>, 3> around;
    std::array<unsigned, 3> count{};
    for (unsigned a = 0; a < 3; ++a) {
      auto add = [&](std::uint64_t c) {
        for (unsigned k = 0; k < count[a]; ++k)
          if (around[a][k] == c) return;
        around[a][count[a]++] = c;
      };
      add(cell[a]);
      if (!gridded || (mask & (1u << a))) continue;
      const double v = p[static_cast<unsigned short>(a)];
      add(cellBits(std::floor((v - reach) / width)));
      add(cellBits(std::floor((v + reach) / width)));
      if (anyAxis[a]) add(kAnyCell);
    }
    unsigned long best = n;  // the position of the point that p is a copy of
    const Grid& grid = kept[mask];
    for (unsigned x = 0; x < count[0]; ++x)
      for (unsigned y = 0; y < count[1]; ++y)
        for (unsigned z = 0; z < count[2]; ++z) {
          const auto it = grid.cells.find(Cell{around[0][x], around[1][y], around[2][z]});
          if (it == grid.cells.end()) continue;
          for (unsigned long k = it->second.first; k < best; k = grid.next[k])
            if (equalPoints(&points[copies.order[k]], &p)) best = k;
        }
    if (best < n) {
      copies.of[copies.order[at]] = copies.order[best];
      if (first) break;
      continue;
    }
    for (unsigned m = 0; m < 8; ++m)
      if (made[m]) kept[m].add(masked(cell, m), at);
    keptInOrder.push_back(at);
    for (unsigned a = 0; a < 3; ++a) anyAxis[a] = anyAxis[a] || (mask & (1u << a));
  }
  return copies;
}

}  // namespace

bool MeshFacet_Less::operator()(const MeshFacet* a, const MeshFacet* b) const {
  unsigned long x[3], y[3];
  sorted3(*a, x);
  sorted3(*b, y);
  return std::lexicographical_compare(x, x + 3, y, y + 3);
}

bool MeshEvalDuplicatePoints::Evaluate() {
  const Copies copies = findCopies(kernel, true);
  for (unsigned long i = 0; i < copies.of.size(); ++i)
    if (copies.of[i] != i) return false;
  return true;
}

std::vector<unsigned long> MeshEvalDuplicatePoints::GetIndices() const {
  const Copies copies = findCopies(kernel, false);
  std::vector<unsigned long> result;
  for (unsigned long i : copies.order)
    if (copies.of[i] != i) result.push_back(i);
  return result;
}

bool MeshFixDuplicatePoints::Fixup() {
  const Copies copies = findCopies(kernel, false);
  std::map<unsigned long, unsigned long> representative;
  std::vector<unsigned long> removed;
  for (unsigned long i : copies.order)
    if (copies.of[i] != i) {
      representative[i] = copies.of[i];
      removed.push_back(i);
    }
  for (MeshFacet& f : kernel.facetArray)
    for (unsigned long& p : f.pointIndices) {
      auto it = representative.find(p);
      if (it != representative.end()) p = it->second;
    }
  kernel.DeletePoints(removed);
  kernel.RebuildNeighbours();
  return true;
}

bool MeshEvalDuplicateFacets::Evaluate() {
  std::set<const MeshFacet*, MeshFacet_Less> seen;
  for (const MeshFacet& f : kernel.GetFacetArray())
    if (!seen.insert(&f).second) return false;
  return true;
}

std::vector<unsigned long> MeshEvalDuplicateFacets::GetIndices() const {
  std::vector<const MeshFacet*> list;
  list.reserve(kernel.CountFacets());
  for (const MeshFacet& f : kernel.GetFacetArray()) list.push_back(&f);
  std::sort(list.begin(), list.end(), MeshFacet_Less());
  const MeshFacet* base = kernel.GetFacetArray().data();
  std::vector<unsigned long> result;
  for (size_t i = 1; i < list.size(); ++i)
    if (equalFacets(list[i - 1], list[i])) result.push_back(static_cast<unsigned long>(list[i] - base));
  return result;
}

bool MeshFixDuplicateFacets::Fixup() {
  std::set<const MeshFacet*, MeshFacet_Less> seen;
  std::vector<unsigned long> removed;
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i)
    if (!seen.insert(&facets[i]).second) removed.push_back(i);
  seen.clear();
  kernel.DeleteFacets(removed);
  kernel.RebuildNeighbours();
  return true;
}

bool MeshEvalInternalFacets::Evaluate() {
  indices.clear();
  std::set<const MeshFacet*, MeshFacet_Less> seen;
  const MeshFacetArray& facets = kernel.GetFacetArray();
  const MeshFacet* base = facets.data();
  for (unsigned long i = 0; i < facets.size(); ++i) {
    auto result = seen.insert(&facets[i]);
    if (!result.second) {
      indices.push_back(static_cast<unsigned long>(*result.first - base));
      indices.push_back(i);
    }
  }
  return indices.empty();
}

}  // namespace MeshCore
