#include "MeshBuilder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ExceptionHandler.h"
#include "MeshDefinitions.h"
#include "MeshKernel.h"
#include "ProgressPassing.h"

namespace MeshCore {

MeshBuilder::MeshBuilder(MeshKernel& k) : kernel(k), savedTolerance(MeshDefinitions::_fMinPointDistanceD1) {}

MeshBuilder::~MeshBuilder() { MeshDefinitions::_fMinPointDistanceD1 = savedTolerance; }

void MeshBuilder::SetTolerance(float tolerance) { MeshDefinitions::_fMinPointDistanceD1 = tolerance; }

void MeshBuilder::Initialize(unsigned long count, bool deletion) {
  if (deletion) {
    kernel.Clear();
    kernel.facetArray.reserve(count);
    pointRefs.reserve(static_cast<unsigned long>(static_cast<float>(count / 2) * 1.1f));
    pointCount = 0;
  } else {
    for (const MeshPoint& p : kernel.pointArray) pointRefs.push_back(pointSet.insert(p));
    pointCount = pointSet.size();
    kernel.pointArray.clear();
    const unsigned long total = kernel.facetArray.size() + count;
    kernel.facetArray.reserve(total);
    pointRefs.reserve(static_cast<unsigned long>(static_cast<float>(total / 2) * 1.1f));
  }
  exactTable.clear();
  exactKeys.clear();
  recentCorners.assign(kRecent, ExactCorner{0, 0, 0, 0});
  // About half as many points as facets in a closed surface.
  const std::size_t expected = std::min<unsigned long>(count, 1ul << 26) / 2 + 1;
  exactKeys.reserve(expected);
  exactGrow(expected);
  ticks = 0;
  progress = std::make_unique<Viraz::ProgressPassingLauncher>("Create surface mesh ...",
                                                              2 * count / kProgressStride + 1);
}

void MeshBuilder::tick() {
  if (progress && ++ticks % kProgressStride == 0) progress->next();
}

namespace {
void cornerKey(const Viraz::Vector3<float>& p, std::uint32_t* key) {
  std::memcpy(key, &p.x, 4);
  std::memcpy(key + 1, &p.y, 4);
  std::memcpy(key + 2, &p.z, 4);
}
}  // namespace

void MeshBuilder::Prefetch(const Viraz::Vector3<float>* corners) const {
  if (exactTable.empty()) return;
  const std::size_t mask = exactTable.size() - 1;
  for (int i = 0; i < 3; ++i) {
    std::uint32_t key[3];
    cornerKey(corners[i], key);
    __builtin_prefetch(&exactTable[exactHash(key) & mask]);
  }
}

void MeshBuilder::PrefetchKeys(const Viraz::Vector3<float>* corners) const {
  if (exactTable.empty()) return;
  const std::size_t mask = exactTable.size() - 1;
  for (int i = 0; i < 3; ++i) {
    std::uint32_t key[3];
    cornerKey(corners[i], key);
    const std::uint32_t slot = exactTable[exactHash(key) & mask];
    if (slot != 0 && slot <= exactKeys.size()) __builtin_prefetch(&exactKeys[slot - 1]);
  }
}

void MeshBuilder::AddFacet(Viraz::Vector3<float>* points, unsigned char flags, unsigned long property) {
  tick();
  if (((points[1] - points[0]) % (points[2] - points[0])) * points[3] < 0.0f) std::swap(points[1], points[2]);

  MeshFacet facet;
  facet.flags = flags;
  facet.property = property;
  for (int i = 0; i < 3; ++i) {
    std::uint32_t key[3];
    std::memcpy(key, &points[i].x, 4);
    std::memcpy(key + 1, &points[i].y, 4);
    std::memcpy(key + 2, &points[i].z, 4);
    const std::size_t hash = exactHash(key);
    ExactCorner* recent = recentCorners.empty() ? nullptr : &recentCorners[hash % kRecent];
    if (recent && recent->index != 0 && recent->x == key[0] && recent->y == key[1] && recent->z == key[2]) {
      facet.pointIndices[i] = recent->index - 1;
      continue;
    }
    std::uint32_t* slot = exactSlot(key, hash);
    if (slot && *slot != 0) {
      facet.pointIndices[i] = exactKeys[*slot - 1].index - 1;
    } else {
      facet.pointIndices[i] = tolerantIndex(points[i]);
      // Beyond the 32-bit range corners go the tolerant way alone.
      if (slot && facet.pointIndices[i] < 0xffffffffUL && exactKeys.size() < 0xffffffffUL) {
        exactKeys.push_back({key[0], key[1], key[2], std::uint32_t(facet.pointIndices[i] + 1)});
        *slot = std::uint32_t(exactKeys.size());
        if (exactKeys.size() * 10 > exactTable.size() * 7) exactGrow(exactKeys.size());
      }
    }
    if (recent && facet.pointIndices[i] < 0xffffffffUL)
      *recent = {key[0], key[1], key[2], std::uint32_t(facet.pointIndices[i] + 1)};
  }
  if (facet.IsDegenerated()) return;
  kernel.facetArray.push_back(facet);
}

unsigned long MeshBuilder::tolerantIndex(const Viraz::Vector3<float>& point) {
  {
    const MeshPoint corner(point);
    auto it = pointSet.lower_bound(corner);
    if (it != pointSet.end() && !(corner < *it)) return it->property;
    MeshPoint entry(point);
    entry.property = pointCount;
    auto result = pointSet.insert(it, entry);
    // The non-transitive order may place an equal point elsewhere: the corner joins it.
    if (result->property != pointCount) return result->property;
    pointRefs.emplace_back(result, true);
    return pointCount++;
  }
}

std::size_t MeshBuilder::exactHash(const std::uint32_t* key) {
  std::uint64_t h = key[0] * 0x9E3779B97F4A7C15ULL;
  h ^= (h >> 29) ^ (key[1] * 0xC2B2AE3D27D4EB4FULL);
  h ^= (h >> 31) ^ (key[2] * 0x165667B19E3779F9ULL);
  h ^= h >> 32;
  return std::size_t(h);
}

std::uint32_t* MeshBuilder::exactSlot(const std::uint32_t* key, std::size_t hash) {
  if (exactTable.empty()) return nullptr;
  const std::size_t mask = exactTable.size() - 1;
  for (std::size_t k = hash & mask;; k = (k + 1) & mask) {
    std::uint32_t& slot = exactTable[k];
    if (slot == 0) return &slot;
    const ExactCorner& c = exactKeys[slot - 1];
    if (c.x == key[0] && c.y == key[1] && c.z == key[2]) return &slot;
  }
}

void MeshBuilder::exactGrow(std::size_t keys) {
  std::size_t size = 1024;
  while (size * 7 < keys * 10) size *= 2;
  if (size <= exactTable.size()) return;
  exactTable.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t e = 0; e < exactKeys.size(); ++e) {
    const std::uint32_t key[3] = {exactKeys[e].x, exactKeys[e].y, exactKeys[e].z};
    std::size_t k = exactHash(key) & mask;
    while (exactTable[k] != 0) k = (k + 1) & mask;
    exactTable[k] = std::uint32_t(e + 1);
  }
}

void MeshBuilder::AddFacet(const Viraz::Vector3<float>& p0, const Viraz::Vector3<float>& p1,
                           const Viraz::Vector3<float>& p2, const Viraz::Vector3<float>& normal,
                           unsigned char flags, unsigned long property) {
  Viraz::Vector3<float> points[4] = {p0, p1, p2, normal};
  AddFacet(points, flags, property);
}

void MeshBuilder::AddFacet(const MeshGeomFacet& facet, bool takeFlag, bool takeProperty) {
  Viraz::Vector3<float> points[4] = {facet.points[0], facet.points[1], facet.points[2], facet.GetNormal()};
  AddFacet(points, takeFlag ? facet.flags : 0, takeProperty ? facet.property : 0);
}

void MeshBuilder::Finish(bool freeMemory) {
  kernel.pointArray.resize(pointRefs.size());
  for (size_t i = 0; i < pointRefs.size(); ++i) kernel.pointArray[i] = *pointRefs[i].first;
  std::vector<std::pair<PointSet::iterator, bool>>().swap(pointRefs);
  pointSet.clear();
  std::vector<std::uint32_t>().swap(exactTable);
  std::vector<ExactCorner>().swap(exactKeys);
  std::vector<ExactCorner>().swap(recentCorners);

  SetNeighbourhood();
  RemoveUnreferencedPoints();

  if (freeMemory) {
    const size_t count = kernel.facetArray.size();
    if (count + count / 20 < kernel.facetArray.capacity()) {
      try {
        MeshFacetArray exact(kernel.facetArray);
        exact.shrink_to_fit();
        kernel.facetArray.swap(exact);
      } catch (const Viraz::ExceptionMemoryIssue&) {
        // Keep the larger array and go on.
      }
    }
  }
  kernel.RecalcBoundBox();
}

void MeshBuilder::SetNeighbourhood() {
  // The first facet that lists an edge links with every later facet on that edge, both ways.
  // The edges are grouped by their lower point (a counting sort) and, within a group, put in
  // the order of their higher point, facets and sides keeping the order in which they come:
  // the order of sorting by (low, high, facet, side), in linear time.
  MeshFacetArray& facets = kernel.facetArray;
  unsigned long points = 0;
  for (const MeshFacet& facet : facets)
    for (unsigned long p : facet.pointIndices) points = std::max(points, p + 1);
  std::vector<unsigned long> start(points + 1, 0);
  for (const MeshFacet& facet : facets)
    for (unsigned short i = 0; i < 3; ++i)
      ++start[std::min(facet.pointIndices[i], facet.pointIndices[(i + 1) % 3]) + 1];
  for (unsigned long p = 0; p < points; ++p) start[p + 1] += start[p];
  struct Edge {
    unsigned long high;
    unsigned long facetSide;  // 3 * facet + side
  };
  std::vector<Edge> edges(start[points]);
  {
    std::vector<unsigned long> fill(start.begin(), start.end() - 1);
    for (unsigned long f = 0; f < facets.size(); ++f) {
      tick();
      const MeshFacet& facet = facets[f];
      for (unsigned short i = 0; i < 3; ++i) {
        unsigned long a = facet.pointIndices[i], b = facet.pointIndices[(i + 1) % 3];
        if (a > b) std::swap(a, b);
        edges[fill[a]++] = {b, 3 * f + i};
      }
    }
  }
  for (unsigned long low = 0; low < points; ++low) {
    Edge* const first = edges.data() + start[low];
    Edge* const last = edges.data() + start[low + 1];
    // A point mostly has a few edges: insertion sort then, a stable sort for many.
    if (last - first > 32) {
      std::stable_sort(first, last, [](const Edge& x, const Edge& y) { return x.high < y.high; });
    } else {
      for (Edge* e = first + 1; e < last; ++e) {
        const Edge x = *e;
        Edge* at = e;
        for (; at > first && (at - 1)->high > x.high; --at) *at = *(at - 1);
        *at = x;
      }
    }
    for (Edge* i = first; i < last;) {
      Edge* j = i + 1;
      while (j < last && j->high == i->high) ++j;
      const unsigned long f = i->facetSide / 3;
      for (Edge* k = i + 1; k < j; ++k) {
        MeshFacet& g = facets[f];
        g.neighbourIndices[g.Side(low, i->high)] = k->facetSide / 3;
        facets[k->facetSide / 3].neighbourIndices[k->facetSide % 3] = f;
      }
      i = j;
    }
  }
}

void MeshBuilder::RemoveUnreferencedPoints() {
  kernel.pointArray.SetFlag(MeshPoint::Invalid);
  for (const MeshFacet& f : kernel.facetArray)
    for (unsigned long p : f.pointIndices) kernel.pointArray[p].ResetInvalid();
  const bool any = std::any_of(kernel.pointArray.begin(), kernel.pointArray.end(),
                               [](const MeshPoint& p) { return !p.IsValid(); });
  if (any) kernel.RemoveInvalids();
}

}  // namespace MeshCore
