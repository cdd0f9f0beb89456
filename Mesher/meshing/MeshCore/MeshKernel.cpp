/*
 * Edits, measures and traverses a triangle mesh stored as a point array and a facet array linked
 * by index. Side i of a facet runs from corner i to corner (i + 1) % 3, and neighbourIndices[i] is
 * the facet across it, or InvalidIndex at a border. Removing an element shifts the later ones, so
 * the stored indices must follow; bulk removals mark elements invalid and leave that renumbering
 * to RemoveInvalids. Flags and properties serve as scratch space, so several edits and the
 * traversals overwrite them. The traversals share one level-by-level routine and differ in how
 * they find candidates.
 */
#include "MeshKernel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "MeshAlgorithm.h"
#include "MeshBuilder.h"
#include "MeshEvalNeighbourhood.h"
#include "MeshEvalSelfIntersection.h"
#include "MeshEvalTopology.h"
#include "MeshEvalOrientation.h"
#include "MeshIterators.h"
#include "MeshRefTables.h"
#include "MeshSmoothing.h"
#include "MeshVisitor.h"
#include "Polygon2D.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

MeshKernel::MeshKernel() : valid(true) {}

MeshKernel::MeshKernel(const MeshKernel& other)
    : pointArray(other.pointArray), facetArray(other.facetArray), boundBox(other.boundBox), valid(other.valid) {}

MeshKernel::~MeshKernel() { Clear(); }

MeshKernel& MeshKernel::operator=(const MeshKernel& other) {
  if (this == &other) return *this;
  pointArray = other.pointArray;
  facetArray = other.facetArray;
  boundBox = other.boundBox;
  valid = other.valid;
  return *this;
}

MeshKernel& MeshKernel::operator=(const std::vector<MeshGeomFacet>& triangles) {
  MeshBuilder builder(*this);
  builder.Initialize(triangles.size(), true);
  for (const MeshGeomFacet& t : triangles) builder.AddFacet(t, false, false);
  builder.Finish(false);
  return *this;
}

void MeshKernel::Swap(MeshKernel& other) {
  pointArray.swap(other.pointArray);
  facetArray.swap(other.facetArray);
  boundBox = other.boundBox;
}

void MeshKernel::Clear() {
  // Swapping with a temporary hands the storage over to be freed at once, where a plain clear
  // would normally keep the capacity.
  MeshPointArray().swap(pointArray);
  MeshFacetArray().swap(facetArray);
  boundBox.SetVoid();
}

// Copies both arrays. Without a rebuild the neighbour indices are taken as they come, so they must
// already fit the facets.
void MeshKernel::Assign(const MeshPointArray& points, const MeshFacetArray& facets, bool rebuild) {
  pointArray = points;
  facetArray = facets;
  RecalcBoundBox();
  if (rebuild) RebuildNeighbours();
}

// Takes the arrays over by swapping instead of copying; the caller's arrays are left holding what
// the kernel had before.
void MeshKernel::Adopt(MeshPointArray& points, MeshFacetArray& facets, bool rebuild) {
  pointArray.swap(points);
  facetArray.swap(facets);
  RecalcBoundBox();
  if (rebuild) RebuildNeighbours();
}

void MeshKernel::RecalcBoundBox() {
  boundBox.SetVoid();
  for (const MeshPoint& p : pointArray) boundBox.Add(p);
}

// Appends one triangle, looks up or adds its corner points, and links it to the facets it shares
// an edge with. Each call scans all existing facets, so its cost grows with the mesh; the list
// overloads suit larger additions better.
void MeshKernel::AddFacet(const MeshGeomFacet& triangle) {
  unsigned long k[3];
  for (int c = 0; c < 3; ++c) {
    boundBox.Add(triangle.points[c]);
    k[c] = pointArray.GetOrAddIndex(MeshPoint(triangle.points[c]));
  }
  const Vector3f normal = triangle.GetNormal();
  const Vector3f n = (pointArray[k[1]] - pointArray[k[0]]) % (pointArray[k[2]] - pointArray[k[0]]);
  // A negative dot product means the corners run against the triangle's own normal. Exchanging two
  // of them reverses the winding, and it has to happen before the edge search, which depends on
  // direction.
  if (n * normal < 0.0f) std::swap(k[1], k[2]);

  MeshFacet facet(k[0], k[1], k[2]);
  // The index the new facet will get once it is pushed below; the neighbours are given it in
  // advance.
  const unsigned long index = facetArray.size();
  for (unsigned long q = 0; q < facetArray.size(); ++q) {
    MeshFacet& other = facetArray[q];
    for (int e = 0; e < 3; ++e) {
      const unsigned long a = other.pointIndices[e], b = other.pointIndices[(e + 1) % 3];
      for (int j = 0; j < 3; ++j) {
        // Neighbours with matching orientation run along their common edge in opposite directions.
        // With an existing facet (4, 7, 9) and a new one (7, 4, 2), side 0 of the first goes 4 to
        // 7 and side 0 of the second 7 to 4, so each becomes the other's neighbour 0.
        if (k[j] == b && k[(j + 1) % 3] == a) {
          facet.neighbourIndices[j] = q;
          other.neighbourIndices[e] = index;
          break;
        }
      }
    }
  }
  facetArray.push_back(facet);
}

MeshKernel& MeshKernel::operator+=(const MeshGeomFacet& triangle) {
  AddFacet(triangle);
  return *this;
}

// The triangles are first built into a mesh of their own and then merged. Their points are
// appended as new ones, so the piece is not joined to existing facets even where positions
// coincide.
void MeshKernel::AddFacets(const std::vector<MeshGeomFacet>& triangles) {
  MeshKernel piece;
  piece = triangles;
  Merge(piece.pointArray, piece.facetArray);
}

MeshKernel& MeshKernel::operator+=(const std::vector<MeshGeomFacet>& triangles) {
  AddFacets(triangles);
  return *this;
}

// Adds facets whose corners index points already in the kernel, and links them to each other and
// to the existing facets. A new facet is left out if one of its edges would then belong to more
// than two facets. Returns the facet count of the whole mesh afterwards, not the number added.
unsigned long MeshKernel::AddFacets(const std::vector<MeshFacet>& facets) {
  using Key = std::pair<unsigned long, unsigned long>;
  // Orders the two points, so an edge has the same key whichever way a facet runs along it.
  auto keyOf = [](unsigned long a, unsigned long b) { return a < b ? Key(a, b) : Key(b, a); };

  // The invalid flag of the points serves for a while as a mark for "corner of a new facet". Stale
  // flags have to go first, and the marks are cleared again once the existing facets have been
  // searched.
  pointArray.ResetInvalid();
  const unsigned long first = facetArray.size();
  std::map<Key, std::vector<unsigned long>> edges;
  for (unsigned long k = 0; k < facets.size(); ++k) {
    const MeshFacet& f = facets[k];
    f.ResetInvalid();
    for (int i = 0; i < 3; ++i) {
      pointArray[f.pointIndices[i]].SetInvalid();
      // New facets are numbered from first upwards, as if all were accepted, so that one list can
      // hold existing and new facets. The final index comes from mapped below.
      edges[keyOf(f.pointIndices[i], f.pointIndices[(i + 1) % 3])].push_back(first + k);
    }
  }
  for (unsigned long f = 0; f < first; ++f) {
    const MeshFacet& facet = facetArray[f];
    bool touches = false;
    for (unsigned long p : facet.pointIndices) touches = touches || !pointArray[p].IsValid();
    // An existing facet without a marked corner cannot share an edge with a new one, which saves
    // three map lookups.
    if (!touches) continue;
    for (int i = 0; i < 3; ++i) {
      auto it = edges.find(keyOf(facet.pointIndices[i], facet.pointIndices[(i + 1) % 3]));
      if (it != edges.end()) it->second.push_back(f);
    }
  }
  pointArray.ResetInvalid();
  for (const auto& [key, list] : edges) {
    // On an overfull edge all the new facets are rejected, while the existing ones stay. With one
    // existing and two new facets on an edge, both new ones go.
    if (list.size() <= 2) continue;
    for (unsigned long n : list)
      if (n >= first) facets[n - first].SetInvalid();
  }

  std::vector<unsigned long> newIndex(facets.size(), InvalidIndex);
  facetArray.reserve(first + facets.size());
  for (unsigned long k = 0; k < facets.size(); ++k) {
    if (!facets[k].IsValid()) continue;
    newIndex[k] = facetArray.size();
    facetArray.push_back(facets[k]);
    // Reports the final index back through the caller's facet; a rejected facet keeps the property
    // it had.
    facets[k].property = newIndex[k];
  }
  // Converts a provisional number into the final index. With first = 10 and the second of three
  // new facets rejected, 10 stays 10, 11 gives InvalidIndex and 12 becomes 11.
  auto mapped = [&](unsigned long n) { return n < first ? n : newIndex[n - first]; };
  auto setNeighbour = [&](unsigned long facet, const Key& key, unsigned long value) {
    MeshFacet& f = facetArray[facet];
    for (int i = 0; i < 3; ++i)
      if (keyOf(f.pointIndices[i], f.pointIndices[(i + 1) % 3]) == key) {
        f.neighbourIndices[i] = value;
        return;
      }
  };
  for (const auto& [key, list] : edges) {
    // The lists were opened by new facets, so a single entry is a new facet with nobody across
    // that edge.
    if (list.size() == 1) {
      const unsigned long f = mapped(list[0]);
      if (f != InvalidIndex) setNeighbour(f, key, InvalidIndex);
    } else if (list.size() == 2) {
      // If one of the pair was rejected, its mapped index is InvalidIndex, and the remaining facet
      // gets an open side there.
      const unsigned long a = mapped(list[0]), b = mapped(list[1]);
      if (a != InvalidIndex) setNeighbour(a, key, b);
      if (b != InvalidIndex) setNeighbour(b, key, a);
    }
  }
  return facetArray.size();
}

// Appends the positions first, because the facets may already refer to them: with 8 points in the
// kernel, the first new position is point 8. The facets' indices count in the combined array.
unsigned long MeshKernel::AddFacets(const std::vector<MeshFacet>& facets, const std::vector<Vector3f>& positions) {
  for (const Vector3f& p : positions) boundBox.Add(p);
  pointArray.reserve(pointArray.size() + positions.size());
  for (const Vector3f& p : positions) pointArray.push_back(MeshPoint(p));
  return AddFacets(facets);
}

void MeshKernel::Merge(const MeshKernel& other) {
  // Merging a kernel into itself would append to the very arrays being read.
  if (this == &other) return;
  Merge(other.pointArray, other.facetArray);
}

// Appends the facets together with the points they use; points that no facet names are not taken
// over. The facets' indices must lie within points, since they index the use counts directly.
void MeshKernel::Merge(const MeshPointArray& points, const MeshFacetArray& facets) {
  if (points.empty() || facets.empty()) return;
  const unsigned long first = facetArray.size();
  std::vector<unsigned long> uses(points.size(), 0);
  facetArray.reserve(first + facets.size());
  for (const MeshFacet& f : facets) {
    MeshFacet copy = f;
    // The source's neighbour indices mean nothing here; the rebuild below links the piece.
    copy.neighbourIndices[0] = copy.neighbourIndices[1] = copy.neighbourIndices[2] = InvalidIndex;
    facetArray.push_back(copy);
    for (unsigned long p : f.pointIndices) ++uses[p];
  }
  unsigned long used = 0;
  for (unsigned long u : uses) used += u > 0 ? 1 : 0;
  pointArray.reserve(pointArray.size() + used);
  std::vector<unsigned long> newIndex(points.size(), InvalidIndex);
  for (unsigned long i = 0; i < points.size(); ++i) {
    if (uses[i] == 0) continue;
    // With 5 points present and source points 0 and 2 in use, these become 5 and 6, while point 1
    // keeps InvalidIndex.
    newIndex[i] = pointArray.size();
    pointArray.push_back(points[i]);
    boundBox.Add(points[i]);
  }
  for (unsigned long f = first; f < facetArray.size(); ++f)
    for (unsigned long& p : facetArray[f].pointIndices) p = newIndex[p];
  // Starting at the first appended facet leaves the links of the older facets alone.
  RebuildNeighbours(first);
}

MeshGeomFacet MeshKernel::GetFacet(unsigned long index) const { return GetFacet(facetArray[index]); }

MeshGeomFacet MeshKernel::GetFacet(const MeshFacet& f) const {
  MeshGeomFacet g(pointArray[f.pointIndices[0]], pointArray[f.pointIndices[1]], pointArray[f.pointIndices[2]]);
  g.flags = f.flags;
  g.property = f.property;
  g.CalcNormal();
  return g;
}

void MeshKernel::GetFacetPoints(unsigned long index, Vector3f& p0, Vector3f& p1, Vector3f& p2) const {
  const MeshFacet& f = facetArray[index];
  p0 = pointArray[f.pointIndices[0]];
  p1 = pointArray[f.pointIndices[1]];
  p2 = pointArray[f.pointIndices[2]];
}

// Sets the neighbour indices from the edges of the facets from start on. Sorting puts equal edges
// next to each other, so each run from i to j holds the facets on one edge. One facet means a
// border and two are linked to each other; for longer runs nothing is written, and those sides
// keep what they held.
void MeshKernel::RebuildNeighbours(unsigned long start) {
  const std::vector<Edge_Index> edges = SortedEdges(facetArray, start);
  for (size_t i = 0; i < edges.size();) {
    size_t j = i + 1;
    while (j < edges.size() && edges[j].lowPoint == edges[i].lowPoint && edges[j].highPoint == edges[i].highPoint)
      ++j;
    const Edge_Index& e = edges[i];
    if (j - i == 1) {
      MeshFacet& f = facetArray[e.facet];
      f.neighbourIndices[Edge_Index::SideOf(f, e.lowPoint, e.highPoint)] = InvalidIndex;
    } else if (j - i == 2) {
      const Edge_Index& e2 = edges[i + 1];
      MeshFacet& f = facetArray[e.facet];
      MeshFacet& g = facetArray[e2.facet];
      // The two facets may have the edge at different sides, so the side is looked up in each of
      // them.
      f.neighbourIndices[Edge_Index::SideOf(f, e.lowPoint, e.highPoint)] = e2.facet;
      g.neighbourIndices[Edge_Index::SideOf(g, e.lowPoint, e.highPoint)] = e.facet;
    }
    i = j;
  }
}

void MeshKernel::RebuildNeighbours() { RebuildNeighbours(0); }

// ---------------------------------------------------------------------------------------------
// Removal

void MeshKernel::ErasePoint(unsigned long point, unsigned long facet, bool onlySetInvalid) {
  if (point >= pointArray.size()) return;
  // Another facet still using the point keeps it alive; the one given as facet is disregarded
  // because it is about to go.
  for (unsigned long f = 0; f < facetArray.size(); ++f)
    if (f != facet && facetArray[f].HasPoint(point)) return;
  if (onlySetInvalid) {
    pointArray[point].SetInvalid();
    return;
  }
  pointArray.erase(pointArray.begin() + static_cast<long>(point));
  // Erasing moves the later points down by one, so the facets' point indices have to follow.
  facetArray.DecrementIndices(point);
}

// Removes one facet and those of its corners that no other facet uses. The neighbours are detached
// first, while x still names this facet. Returns false for a position past the end.
bool MeshKernel::DeleteFacet(const MeshFacetIterator& it) {
  const unsigned long x = it.Position();
  if (x >= facetArray.size()) return false;
  for (int i = 0; i < 3; ++i) {
    const unsigned long n = facetArray[x].neighbourIndices[i];
    if (n != InvalidIndex && n < facetArray.size()) facetArray[n].ReplaceNeighbour(x, InvalidIndex);
  }
  // Each point goes at most once: a degenerate facet names one point at two or three corners,
  // and once that point is erased the index still held there names the point after it (or
  // none, past the end of the array).
  bool gone[3] = {false, false, false};
  const auto eraseCorner = [&](int corner) {
    if (gone[corner]) return;
    // The index is read afresh on each call, since erasing an earlier corner may have shifted it.
    const unsigned long p = facetArray[x].pointIndices[corner];
    bool same[3];
    for (int c = 0; c < 3; ++c) same[c] = facetArray[x].pointIndices[c] == p;
    const std::size_t before = pointArray.size();
    ErasePoint(p, x);
    // ErasePoint does not report whether it erased, so the size of the array tells; the corners
    // that named the same point are then settled as well.
    if (pointArray.size() < before)
      for (int c = 0; c < 3; ++c) gone[c] = gone[c] || same[c];
  };
  const MeshFacet& f = facetArray[x];
  // Corner 1 lies between sides 0 and 1. A neighbour across either side would still use the point,
  // so the full scan in ErasePoint is spent only when both are open. It remains necessary, because
  // a facet may touch the point without sharing an edge.
  if (f.neighbourIndices[0] == InvalidIndex && f.neighbourIndices[1] == InvalidIndex) eraseCorner(1);
  if (f.neighbourIndices[1] == InvalidIndex && f.neighbourIndices[2] == InvalidIndex) eraseCorner(2);
  if (f.neighbourIndices[2] == InvalidIndex && f.neighbourIndices[0] == InvalidIndex) eraseCorner(0);
  facetArray.Erase(facetArray.begin() + static_cast<long>(x));
  return true;
}

bool MeshKernel::DeleteFacet(unsigned long index) {
  if (index >= facetArray.size()) return false;
  return DeleteFacet(MeshFacetIterator(*this, index));
}

bool MeshKernel::DeletePoint(const MeshPointIterator& it) {
  const unsigned long p = it.Position();
  // A position past the end names no point: nothing is removed, and that is no success.
  if (p >= pointArray.size()) return false;
  std::vector<unsigned long> around;
  for (unsigned long f = 0; f < facetArray.size(); ++f)
    if (facetArray[f].HasPoint(p)) around.push_back(f);
  // Goes from the highest index down, so that the indices still waiting stay right. For facets 2,
  // 5 and 9, removing 2 first would move the others to 4 and 8.
  for (auto f = around.rbegin(); f != around.rend(); ++f) DeleteFacet(*f);
  return true;
}

bool MeshKernel::DeletePoint(unsigned long index) {
  if (index >= pointArray.size()) return false;
  return DeletePoint(MeshPointIterator(*this, index));
}

// Removes many facets in one pass. The point property counts the facets using each point; points
// whose count ends at zero go too, including those unused beforehand. The indices must be valid,
// and earlier values of the point property are lost.
void MeshKernel::DeleteFacets(const std::vector<unsigned long>& facets) {
  pointArray.SetProperty(0);
  for (const MeshFacet& f : facetArray)
    for (unsigned long p : f.pointIndices) ++pointArray[p].property;
  // Invalid marks left from earlier work would otherwise take their facets along in
  // RemoveInvalids.
  facetArray.ResetInvalid();
  for (unsigned long index : facets) {
    const MeshFacet& f = facetArray[index];
    // A repeated index removes the facet once and releases its corners once.
    if (!f.IsValid()) continue;
    f.SetInvalid();
    for (unsigned long p : f.pointIndices) --pointArray[p].property;
  }
  pointArray.ResetInvalid();
  for (const MeshPoint& p : pointArray)
    if (p.property == 0) p.SetInvalid();
  RemoveInvalids();
  RecalcBoundBox();
}

namespace {

// The facets a polygon in a view selects; nothing for a polygon that encloses no area.
std::vector<unsigned long> polygonFacets(const MeshKernel& kernel, const MeshFacetGrid& grid,
                                         const Viraz::SceneViewProjection* projection,
                                         const Viraz::Polygon2D& polygon, bool inner) {
  std::vector<unsigned long> selected;
  if (polygon.size() < 3) return selected;
  MeshAlgorithm(kernel).CheckFacets(grid, projection, polygon, inner, selected);
  return selected;
}

}  // namespace

void MeshKernel::CutFacets(const MeshFacetGrid& grid, const Viraz::SceneViewProjection* projection,
                           const Viraz::Polygon2D& polygon, bool inner, std::vector<unsigned long>& removed) {
  // Only the facets selected here are removed, whatever the caller's list held before.
  const std::vector<unsigned long> selected = polygonFacets(*this, grid, projection, polygon, inner);
  // The indices reported count in the mesh as it was before the removal.
  removed.insert(removed.end(), selected.begin(), selected.end());
  DeleteFacets(selected);
}

void MeshKernel::CutFacets(const MeshFacetGrid& grid, const Viraz::SceneViewProjection* projection,
                           const Viraz::Polygon2D& polygon, bool inner, std::vector<MeshGeomFacet>& removed) {
  const std::vector<unsigned long> selected = polygonFacets(*this, grid, projection, polygon, inner);
  removed.reserve(removed.size() + selected.size());
  // The geometry has to be copied out before the removal, after which these indices name other
  // facets or none.
  for (unsigned long f : selected) removed.push_back(GetFacet(f));
  DeleteFacets(selected);
}

// Removes the points, the facets using them, and the points that are left without a facet. Only
// surviving facets add to the count in property, so a neighbouring point goes as well when its
// last facet does.
void MeshKernel::DeletePoints(const std::vector<unsigned long>& points) {
  pointArray.ResetInvalid();
  for (unsigned long p : points) pointArray[p].SetInvalid();
  pointArray.SetProperty(0);
  for (const MeshFacet& f : facetArray) {
    bool usesInvalid = false;
    for (unsigned long p : f.pointIndices) usesInvalid = usesInvalid || !pointArray[p].IsValid();
    if (usesInvalid) {
      f.SetInvalid();
    } else {
      f.ResetInvalid();
      for (unsigned long p : f.pointIndices) ++pointArray[p].property;
    }
  }
  for (const MeshPoint& p : pointArray)
    if (p.property == 0) p.SetInvalid();
  RemoveInvalids();
  RecalcBoundBox();
}

// Compacts both arrays, dropping the elements flagged invalid and renumbering what is left. A
// valid facet must not name an invalid point, because its index would then end up on a different
// point.
void MeshKernel::RemoveInvalids() {
  std::vector<unsigned long> pointShift(pointArray.size());
  unsigned long removed = 0;
  for (unsigned long i = 0; i < pointArray.size(); ++i) {
    // Holds the number of invalid points before i. With points 1 and 3 of five invalid, the shifts
    // are 0, 0, 1, 1, 2, so point 2 becomes 1 and point 4 becomes 2.
    pointShift[i] = removed;
    if (!pointArray[i].IsValid()) ++removed;
  }
  std::vector<unsigned long> facetShift(facetArray.size());
  unsigned long removedFacets = 0;
  for (unsigned long i = 0; i < facetArray.size(); ++i) {
    facetShift[i] = removedFacets;
    if (!facetArray[i].IsValid()) ++removedFacets;
  }
  if (removed == 0 && removedFacets == 0) return;

  MeshFacetArray facets;
  facets.reserve(facetArray.size() - removedFacets);
  for (const MeshFacet& f : facetArray) {
    if (!f.IsValid()) continue;
    MeshFacet copy = f;
    for (unsigned long& p : copy.pointIndices)
      if (p < pointShift.size()) p -= pointShift[p];
    for (unsigned long& n : copy.neighbourIndices) {
      if (n == InvalidIndex) continue;
      // A link to a facet that is going away becomes a border. The test needs the old array with
      // its old numbering, which is why the new arrays are swapped in only at the end.
      if (n >= facetArray.size() || !facetArray[n].IsValid())
        n = InvalidIndex;
      else
        n -= facetShift[n];
    }
    facets.push_back(copy);
  }
  MeshPointArray points;
  points.reserve(pointArray.size() - removed);
  for (const MeshPoint& p : pointArray)
    if (p.IsValid()) points.push_back(p);
  pointArray.swap(points);
  facetArray.swap(facets);
}

// ---------------------------------------------------------------------------------------------
// Measures, checks and transformation

// The areas of the facets are summed in double: in single precision each of the many small
// terms of a fine mesh loses its last digits against the growing sum (a sphere of two million
// facets came out a third of a percent small).
float MeshKernel::GetSurface() const {
  double area = 0.0;
  for (const MeshFacet& f : facetArray) {
    const Vector3f& p0 = pointArray[f.pointIndices[0]];
    // The cross product of two sides is as long as twice the area of the triangle.
    area += 0.5f * ((pointArray[f.pointIndices[1]] - p0) % (pointArray[f.pointIndices[2]] - p0)).Length();
  }
  return static_cast<float>(area);
}

// Sums the listed facets; one listed twice counts twice.
float MeshKernel::GetSurface(const std::vector<unsigned long>& facets) const {
  double area = 0.0;
  for (unsigned long index : facets) {
    const MeshFacet& f = facetArray[index];
    const Vector3f& p0 = pointArray[f.pointIndices[0]];
    area += 0.5f * ((pointArray[f.pointIndices[1]] - p0) % (pointArray[f.pointIndices[2]] - p0)).Length();
  }
  return static_cast<float>(area);
}

float MeshKernel::GetVolume() const {
  // A surface with open edges encloses no definite volume, so the answer is zero.
  if (HasOpenEdges() || pointArray.empty()) return 0.0f;
  // The determinants are summed in double about the first point: a closed surface encloses the
  // same volume about any point, and about the origin the terms of a mesh far from it are so
  // much larger than the volume that a single-precision sum keeps none of its digits.
  const Vector3f& o = pointArray.front();
  double sum = 0.0;
  for (const MeshFacet& f : facetArray) {
    double p[3][3];
    for (int i = 0; i < 3; ++i) {
      const Vector3f& q = pointArray[f.pointIndices[i]];
      p[i][0] = static_cast<double>(q.x) - o.x;
      p[i][1] = static_cast<double>(q.y) - o.y;
      p[i][2] = static_cast<double>(q.z) - o.z;
    }
    const double(&a)[3] = p[0], (&b)[3] = p[1], (&c)[3] = p[2];
    // The determinant of a, b and c, which is six times the signed volume of the tetrahedron they
    // form with o. For corners at unit distance along the three axes from o it is 1, giving a
    // volume of 1/6.
    sum += -c[0] * b[1] * a[2] + b[0] * c[1] * a[2] + c[0] * a[1] * b[2] - a[0] * c[1] * b[2] - b[0] * a[1] * c[2] +
           a[0] * b[1] * c[2];
  }
  // The sign depends on whether the facets face outwards or inwards; the absolute value makes both
  // give the same volume.
  return static_cast<float>(std::fabs(sum) / 6.0);
}

unsigned long MeshKernel::CountEdges() const {
  if (facetArray.empty()) return 0;
  unsigned long open = 0, shared = 0;
  for (const MeshFacet& f : facetArray)
    for (unsigned long n : f.neighbourIndices) (n == InvalidIndex ? open : shared)++;
  // An inner edge is met from both its facets, a border edge from one. Two triangles sharing an
  // edge give 4 open and 2 shared sides, so 5 edges. The result relies on up-to-date neighbour
  // indices.
  return open + shared / 2;
}

void MeshKernel::GetEdges(std::vector<MeshGeomEdge>& edges) const {
  std::map<std::pair<unsigned long, unsigned long>, unsigned long> first;
  for (const MeshFacet& f : facetArray)
    for (int i = 0; i < 3; ++i) {
      const unsigned long a = f.pointIndices[i], b = f.pointIndices[(i + 1) % 3];
      // The ordered pair makes both directions one key, and emplace ignores an edge already
      // present, so each edge is listed once.
      first.emplace(std::make_pair(std::min(a, b), std::max(a, b)), f.neighbourIndices[i]);
    }
  edges.reserve(edges.size() + first.size());
  for (const auto& [key, neighbour] : first) {
    MeshGeomEdge edge;
    edge.points[0] = pointArray[key.first];
    edge.points[1] = pointArray[key.second];
    edge.border = neighbour == InvalidIndex;
    edges.push_back(edge);
  }
}

std::vector<Vector3f> MeshKernel::CalcVertexNormals() const {
  std::vector<Vector3f> normals(pointArray.size());
  for (const MeshFacet& f : facetArray) {
    const Vector3f& p0 = pointArray[f.pointIndices[0]];
    // Left unnormalised on purpose of weighting: its length is twice the facet's area, so larger
    // facets pull the sum harder. The resulting normals are not of unit length.
    const Vector3f n = (pointArray[f.pointIndices[1]] - p0) % (pointArray[f.pointIndices[2]] - p0);
    for (unsigned long p : f.pointIndices) normals[p] += n;
  }
  return normals;
}

// The evaluation answers true for a mesh without the defect, hence the negation here and in the
// next two checks.
bool MeshKernel::HasOpenEdges() const { return !MeshEvalSolid(*this).Evaluate(); }

bool MeshKernel::HasNonManifolds() const { return !MeshEvalTopology(*this).Evaluate(); }

bool MeshKernel::HasSelfIntersections() const { return !MeshEvalSelfIntersection(*this).Evaluate(); }

std::vector<unsigned long> MeshKernel::HasFacets(const MeshPointIterator& point) const {
  std::vector<unsigned long> result;
  const unsigned long p = point.Position();
  for (unsigned long f = 0; f < facetArray.size(); ++f)
    if (facetArray[f].HasPoint(p)) result.push_back(f);
  return result;
}

// Sorting brings equal indices together for unique to drop, so each corner point appears once, in
// ascending order.
std::vector<unsigned long> MeshKernel::GetFacetPoints(const std::vector<unsigned long>& facets) const {
  std::vector<unsigned long> points;
  points.reserve(3 * facets.size());
  for (unsigned long f : facets)
    for (unsigned long p : facetArray[f].pointIndices) points.push_back(p);
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

std::vector<MeshFacet> MeshKernel::GetFacets(const std::vector<unsigned long>& facets) const {
  std::vector<MeshFacet> result;
  result.reserve(facets.size());
  for (unsigned long f : facets) result.push_back(facetArray[f]);
  return result;
}

void MeshKernel::Transform(const Viraz::Matrix4D& matrix) {
  // The box is rebuilt from the moved points; under a rotation, moving the old box would generally
  // give one that is too large.
  boundBox.SetVoid();
  for (MeshPoint& p : pointArray) {
    const Vector3f moved = TransformPoint(matrix, p);
    p.Set(moved.x, moved.y, moved.z);
    boundBox.Add(p);
  }
}

MeshKernel& MeshKernel::operator*=(const Viraz::Matrix4D& matrix) {
  Transform(matrix);
  return *this;
}

void MeshKernel::Smooth(int iterations, float) {
  // Besides saving work, this keeps a negative count from turning into a huge one in the cast to
  // unsigned.
  if (iterations <= 0) return;
  LaplaceSmoothing(*this).Smooth(static_cast<unsigned int>(iterations));
}

// ---------------------------------------------------------------------------------------------
// Traversal

namespace {

// Spreads level by level from the start element, which is marked but not visited. For each
// element of a level, candidates(element, level, offer) offers the elements it reaches;
// offer() counts, marks, queues and visits an unmarked one and answers false when the visitor
// stops the traversal. Returns the number of elements reached.
template <class Array, class Visitor, class Candidates>
unsigned long spread(const Array& array, Visitor& visitor, unsigned long start, Candidates&& candidates) {
  // The marks are not cleared here, neither before nor after. Elements that already carry Visited
  // are passed over, so a caller wanting a full traversal has to reset the flags first. The start
  // must be a valid index.
  std::vector<unsigned long> current{start}, next;
  array[start].SetFlag(MeshFlagBits::Visited);
  unsigned long level = 0, count = 0;
  bool stopped = false;
  while (!current.empty() && !stopped) {
    for (unsigned long e : current) {
      candidates(e, level, [&](unsigned long n) {
        const auto& candidate = array[n];
        if (candidate.IsFlag(MeshFlagBits::Visited)) return true;
        ++count;
        next.push_back(n);
        candidate.SetFlag(MeshFlagBits::Visited);
        // The level passed on is that of the element it was reached from, so direct neighbours of
        // the start are visited with level 0. An element whose visit stops the traversal has
        // already been counted.
        stopped = !visitor.Visit(candidate, array[e], n, level);
        return !stopped;
      });
      if (stopped) break;
    }
    current.swap(next);
    next.clear();
    ++level;
  }
  return count;
}

}  // namespace

// Spreads across shared sides, guided by the neighbour indices and by the visitor's AllowVisit.
unsigned long MeshKernel::VisitNeighbourFacets(MeshFacetVisitor& visitor, unsigned long start) const {
  return spread(facetArray, visitor, start, [&](unsigned long f, unsigned long level, auto&& offer) {
    const MeshFacet& facet = facetArray[f];
    for (unsigned short i = 0; i < 3; ++i) {
      const unsigned long n = facet.neighbourIndices[i];
      // The admission test comes before the mark test, so it is asked about reached facets too.
      if (n >= facetArray.size() || !visitor.AllowVisit(facetArray[n], facet, n, level, i)) continue;
      if (!offer(n)) return;
    }
  });
}

// Spreads to facets sharing at least one point, so it also crosses where facets touch at a corner
// only. The table lists the current facet among those at its own points; being marked, it is
// passed over. AllowVisit is not consulted.
unsigned long MeshKernel::VisitNeighbourFacetsOverCorners(MeshFacetVisitor& visitor, unsigned long start) const {
  const MeshRefPointToFacets table(*this);
  return spread(facetArray, visitor, start, [&](unsigned long f, unsigned long, auto&& offer) {
    for (unsigned long p : facetArray[f].pointIndices)
      for (unsigned long n : table[p])
        if (!offer(n)) return;
  });
}

// Spreads from point to point through a table of neighbouring points, built anew for each call.
unsigned long MeshKernel::VisitNeighbourPoints(MeshPointVisitor& visitor, unsigned long start) const {
  const MeshRefPointToPoints table(*this);
  return spread(pointArray, visitor, start, [&](unsigned long p, unsigned long, auto&& offer) {
    for (unsigned long n : table[p])
      if (!offer(n)) return;
  });
}

// The iterator starts at index 0 and keeps a pointer to this kernel, so the kernel must outlive
// it.
MeshFacetIterator MeshKernel::FacetIterator() const { return MeshFacetIterator(*this); }

MeshPointIterator MeshKernel::PointIterator() const { return MeshPointIterator(*this); }

}  // namespace MeshCore
