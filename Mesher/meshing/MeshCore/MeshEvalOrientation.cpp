/*
 * Tests whether neighbouring facets are oriented alike and works out which to reverse. GetIndices
 * walks each connected piece from a start facet, with a collector splitting the reached facets by
 * orientation, then trims the list with further walks until no false positive is found or no
 * progress is made. State passes between these steps through the Visited and Temporary flags on
 * the facets, so the order of resetting and setting them matters. A separate check looks for
 * border edges.
 */
#include "MeshEvalOrientation.h"

#include <algorithm>

#include "MeshAlgorithm.h"
#include "MeshKernel.h"
#include "MeshTopoAlgorithm.h"

namespace MeshCore {

bool MeshOrientationVisitor::Visit(const MeshFacet& facet, const MeshFacet& from, unsigned long, unsigned long) {
  // True from HasSameOrientation counts as a clash throughout this code, and false as agreement.
  if (from.HasSameOrientation(facet)) {
    nonUniform = true;
    return false;
  }
  return true;
}

bool MeshOrientationCollector::Visit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex,
                                     unsigned long) {
  const bool clash = from.HasSameOrientation(facet);
  const bool fromReversed = from.IsFlag(MeshFacet::Temporary);
  // Reversal is relative to the start facet: a clash with an unmarked facet or agreement with a
  // marked one means reversed. A clash with a marked facet cancels out and lands in the
  // complement.
  if (clash != fromReversed) {
    // The mark must be set during the walk, because facets reached from this one read it as
    // fromReversed.
    facet.SetFlag(MeshFacet::Temporary);
    indices.push_back(facetIndex);
  } else {
    complement.push_back(facetIndex);
  }
  return true;
}

bool MeshSameOrientationCollector::Visit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex,
                                         unsigned long) {
  if (!from.HasSameOrientation(facet)) indices.push_back(facetIndex);
  return true;
}

bool MeshEvalOrientation::Evaluate() {
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (const MeshFacet& f : facets)
    for (unsigned short i = 0; i < 3; ++i) {
      const unsigned long g = f.neighbourIndices[i];
      if (g == InvalidIndex) continue;
      if (f.HasSameOrientationAtCorner(facets[g], i)) return false;
    }
  return true;
}

unsigned long MeshEvalOrientation::HasFalsePositives(const std::vector<unsigned long>& indices) const {
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long f : indices) {
    const MeshFacet& facet = facets[f];
    for (unsigned long g : facet.neighbourIndices) {
      // Only the boundary between a marked facet and an unmarked neighbour is of interest;
      // agreement across it means one of them is on the wrong side.
      if (g == InvalidIndex || !facet.IsFlag(MeshFacet::Temporary) || facets[g].IsFlag(MeshFacet::Temporary))
        continue;
      if (!facet.HasSameOrientation(facets[g])) return g;
    }
  }
  return InvalidIndex;
}

std::vector<unsigned long> MeshEvalOrientation::GetIndices() const {
  const MeshFacetArray& facets = kernel.GetFacetArray();
  std::vector<unsigned long> result;
  if (facets.empty()) return result;
  MeshAlgorithm algorithm(kernel);
  // Both flags must start clear: the loop below takes Visited facets as done, and the collector
  // reads Temporary.
  algorithm.ResetFacetFlag(MeshFacet::Visited);
  algorithm.ResetFacetFlag(MeshFacet::Temporary);

  std::vector<unsigned long> complement;
  MeshOrientationCollector collector(result, complement);
  unsigned long start = 0;
  for (;;) {
    // The start facet is the reference for its piece, so it is entered in the complement by hand.
    complement.assign(1, start);
    const size_t mark = result.size();
    const unsigned long reached = kernel.VisitNeighbourFacets(collector, start);
    // With reached = 9 the threshold is 4: a complement of 3 replaces what this piece added after
    // mark, one of 4 leaves it. Entries of earlier pieces stay untouched.
    const unsigned long threshold = static_cast<unsigned long>(static_cast<float>(reached + 1) * 0.4f);
    if (complement.size() < threshold) {
      result.erase(result.begin() + static_cast<long>(mark), result.end());
      result.insert(result.end(), complement.begin(), complement.end());
    }
    while (start < facets.size() && facets[start].IsFlag(MeshFacet::Visited)) ++start;
    if (start >= facets.size()) break;
  }

  // The swap above may have exchanged the lists, so the marks are set anew to match result.
  algorithm.ResetFacetFlag(MeshFacet::Temporary);
  algorithm.SetFacetsFlag(result, MeshFacet::Temporary);
  unsigned long falsePositive = HasFalsePositives(result);
  while (falsePositive != InvalidIndex) {
    // Only listed facets become open to a new walk, which keeps it from spreading over the rest of
    // the mesh.
    algorithm.ResetFacetsFlag(result, MeshFacet::Visited);
    std::vector<unsigned long> same;
    MeshSameOrientationCollector sameCollector(same);
    kernel.VisitNeighbourFacets(sameCollector, falsePositive);
    // std::set_difference needs both ranges sorted.
    std::sort(result.begin(), result.end());
    std::sort(same.begin(), same.end());
    std::vector<unsigned long> remaining;
    std::set_difference(result.begin(), result.end(), same.begin(), same.end(), std::back_inserter(remaining));
    result.swap(remaining);
    algorithm.ResetFacetFlag(MeshFacet::Temporary);
    algorithm.SetFacetsFlag(result, MeshFacet::Temporary);
    const unsigned long next = HasFalsePositives(result);
    // Getting the same facet again means the last round did not help, and going on would loop
    // forever.
    if (next == falsePositive || next == InvalidIndex) break;
    falsePositive = next;
  }
  return result;
}

bool MeshFixOrientation::Fixup() {
  MeshTopoAlgorithm topology(kernel);
  topology.HarmonizeNormals();
  // The answer comes from a fresh check, since some surfaces, such as a Möbius strip, cannot be
  // oriented at all.
  return MeshEvalOrientation(kernel).Evaluate();
}

bool MeshEvalSolid::Evaluate() {
  std::vector<MeshGeomEdge> edges;
  kernel.GetEdges(edges);
  for (const MeshGeomEdge& e : edges)
    if (e.border) return false;
  return true;
}

}  // namespace MeshCore
