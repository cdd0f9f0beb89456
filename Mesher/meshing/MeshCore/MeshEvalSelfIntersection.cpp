/*
 * Finds pairs of facets that cut through each other and picks the facets to delete for them. A
 * grid over the mesh limits the comparison to facets lying in a common cell, and cheap tests come
 * before the exact one. One search serves both the yes-or-no check and the collection of pairs.
 * Those pairs can then be turned into segments or handed to the fix, and they hold facet indices,
 * so they are valid only while the facets keep their numbering.
 */
#include "MeshEvalSelfIntersection.h"

#include <algorithm>

#include "MeshGrid.h"
#include "MeshKernel.h"
#include "ProgressPassing.h"

namespace MeshCore {

namespace {

// Neighbours touch at their common corners by nature, which must not count as an intersection. The
// comparison is by point index, not by position.
bool sharePoint(const MeshFacet& a, const MeshFacet& b) {
  for (unsigned long p : a.pointIndices)
    if (b.HasPoint(p)) return true;
  return false;
}

}  // namespace

// Without a list the search ends at the first hit and returns false. With a list it runs through
// all cells and returns true even when pairs were found, so only the list tells the outcome.
bool MeshEvalSelfIntersection::search(std::vector<std::pair<unsigned long, unsigned long>>* pairs) const {
  const MeshFacetGrid grid(kernel);
  const MeshFacetArray& facets = kernel.GetFacetArray();
  std::vector<Viraz::BoundBox3<float>> boxes;
  boxes.reserve(facets.size());
  // A facet can be compared many times, so its box is computed once up front.
  for (unsigned long i = 0; i < facets.size(); ++i) boxes.push_back(kernel.GetFacet(i).GetBoundBox());

  unsigned long nx, ny, nz;
  grid.GetCtGrids(nx, ny, nz);
  Viraz::ProgressPassingLauncher progress("Checking for self-intersections...", nx * ny * nz);
  MeshGridIterator it(grid);
  std::vector<unsigned long> cell;
  Viraz::Vector3<float> p1, p2;
  for (it.BeginWalk(); it.WalkValid(); it.NextCell()) {
    it.GetCellElements(cell);
    progress.next(pairs != nullptr);
    for (size_t i = 0; i < cell.size(); ++i) {
      const unsigned long a = cell[i];
      for (size_t j = i + 1; j < cell.size(); ++j) {
        const unsigned long b = cell[j];
        if (sharePoint(facets[a], facets[b]) || !boxes[a].Intersect(boxes[b])) continue;
        // Only a result of 2 counts, the case in which p1 and p2 are used as the two ends of a
        // segment.
        if (kernel.GetFacet(a).IntersectWithFacet(kernel.GetFacet(b), p1, p2) != 2) continue;
        if (!pairs) return false;
        pairs->emplace_back(a, b);
      }
    }
  }
  return true;
}

bool MeshEvalSelfIntersection::Evaluate() { return search(nullptr); }

void MeshEvalSelfIntersection::GetIntersections(std::vector<std::pair<unsigned long, unsigned long>>& pairs) const {
  search(&pairs);
}

void MeshEvalSelfIntersection::GetIntersections(
    const std::vector<std::pair<unsigned long, unsigned long>>& pairs,
    std::vector<std::pair<Viraz::Vector3<float>, Viraz::Vector3<float>>>& segments) const {
  segments.reserve(segments.size() + pairs.size());
  Viraz::Vector3<float> p1, p2;
  for (const auto& [a, b] : pairs) {
    const MeshGeomFacet fa = kernel.GetFacet(a), fb = kernel.GetFacet(b);
    // Pairs without a segment are skipped, so segments can be shorter than pairs and positions
    // need not correspond.
    if (!fa.GetBoundBox().Intersect(fb.GetBoundBox())) continue;
    if (fa.IntersectWithFacet(fb, p1, p2) == 2) segments.emplace_back(p1, p2);
  }
}

std::vector<unsigned long> MeshFixSelfIntersection::GetFacets() const {
  std::vector<unsigned long> result;
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (const auto& [a, b] : intersectingPairs) {
    const bool borderA = facets[a].HasOpenEdge(), borderB = facets[b].HasOpenEdge();
    // If only one facet is on the border, that one alone goes; if both or neither are, both go.
    if (borderA != borderB) {
      result.push_back(borderA ? a : b);
    } else {
      result.push_back(a);
      result.push_back(b);
    }
  }
  // A facet may occur in several pairs, and one pair may be listed more than once.
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

bool MeshFixSelfIntersection::Fixup() {
  kernel.DeleteFacets(GetFacets());
  return true;
}

}  // namespace MeshCore
