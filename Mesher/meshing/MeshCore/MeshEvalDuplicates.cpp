#include "MeshEvalDuplicates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>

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

// The coordinates as bits, for an exact order of positions. -0 is taken as 0 (adding 0 turns
// it into 0): both are one place, which a mirror image puts on either side.
std::array<std::uint32_t, 3> bitsOf(const MeshPoint* p) {
  const float coordinates[3] = {p->x + 0.0f, p->y + 0.0f, p->z + 0.0f};
  std::array<std::uint32_t, 3> bits;
  std::memcpy(bits.data(), coordinates, sizeof coordinates);
  return bits;
}

// The points sorted by the tolerant order, the copies at one place next to each other (the one
// of lowest index first). The tolerant order is no strict weak order: where coordinates lie a
// little more and a little less than the tolerance apart, it goes round in circles (p before q
// and q before r by y, r before p by x), and a sort by it alone parted copies of one place, so
// that the repair kept them apart (one copy in a few of a thousand points within thirty
// tolerances in x). The copies are therefore put together first and sorted as one.
std::vector<const MeshPoint*> sortedPoints(const MeshKernel& kernel) {
  std::vector<const MeshPoint*> exact;
  exact.reserve(kernel.CountPoints());
  for (const MeshPoint& p : kernel.GetPointArray()) exact.push_back(&p);
  std::sort(exact.begin(), exact.end(), [](const MeshPoint* a, const MeshPoint* b) {
    const std::array<std::uint32_t, 3> x = bitsOf(a), y = bitsOf(b);
    return x != y ? x < y : a < b;
  });
  // The runs of copies, each given by its first element, in the tolerant order.
  std::vector<std::pair<size_t, size_t>> runs;
  for (size_t i = 0; i < exact.size();) {
    size_t j = i + 1;
    while (j < exact.size() && bitsOf(exact[j]) == bitsOf(exact[i])) ++j;
    runs.emplace_back(i, j);
    i = j;
  }
  std::sort(runs.begin(), runs.end(), [&](const std::pair<size_t, size_t>& a, const std::pair<size_t, size_t>& b) {
    return Vertex_Less()(exact[a.first], exact[b.first]);
  });
  std::vector<const MeshPoint*> list;
  list.reserve(exact.size());
  for (const auto& run : runs) list.insert(list.end(), exact.begin() + std::ptrdiff_t(run.first), exact.begin() + std::ptrdiff_t(run.second));
  return list;
}

}  // namespace

bool MeshFacet_Less::operator()(const MeshFacet* a, const MeshFacet* b) const {
  unsigned long x[3], y[3];
  sorted3(*a, x);
  sorted3(*b, y);
  return std::lexicographical_compare(x, x + 3, y, y + 3);
}

bool MeshEvalDuplicatePoints::Evaluate() {
  const std::vector<const MeshPoint*> list = sortedPoints(kernel);
  for (size_t i = 1; i < list.size(); ++i)
    if (equalPoints(list[i - 1], list[i])) return false;
  return true;
}

std::vector<unsigned long> MeshEvalDuplicatePoints::GetIndices() const {
  const std::vector<const MeshPoint*> list = sortedPoints(kernel);
  const MeshPoint* base = kernel.GetPointArray().data();
  std::vector<unsigned long> result;
  for (size_t i = 1; i < list.size(); ++i)
    if (equalPoints(list[i - 1], list[i])) result.push_back(static_cast<unsigned long>(list[i] - base));
  return result;
}

bool MeshFixDuplicatePoints::Fixup() {
  const std::vector<const MeshPoint*> list = sortedPoints(kernel);
  const MeshPoint* base = kernel.pointArray.data();
  std::map<unsigned long, unsigned long> representative;
  std::vector<unsigned long> removed;
  size_t i = 0;
  while (i + 1 < list.size()) {
    if (!equalPoints(list[i], list[i + 1])) {
      ++i;
      continue;
    }
    const MeshPoint* r = list[i];
    size_t j = i + 1;
    while (j < list.size() && equalPoints(r, list[j])) {
      const unsigned long d = static_cast<unsigned long>(list[j] - base);
      representative[d] = static_cast<unsigned long>(r - base);
      removed.push_back(d);
      ++j;
    }
    i = j;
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
