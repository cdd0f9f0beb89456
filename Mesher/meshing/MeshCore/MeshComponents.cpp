/*
 * Splits a set of facets into connected pieces by flood fill, taking the lowest unvisited facet as
 * each start. The Visited flags on the kernel's facets carry the state, so a search overwrites
 * them even though the kernel is const, and two searches on one kernel must not overlap.
 */
#include "MeshComponents.h"

#include <algorithm>
#include <numeric>

#include "MeshAlgorithm.h"
#include "MeshKernel.h"
#include "MeshVisitor.h"

namespace MeshCore {

void MeshComponents::SearchForComponents(TMode mode, const std::vector<unsigned long>& segment,
                                         std::vector<std::vector<unsigned long>>& components) const {
  if (kernel.CountFacets() == 0) return;
  // Any other value would mark nothing and find the same start forever.
  if (mode != ThroughEdges && mode != ThroughCorners) {
    components.clear();
    return;
  }
  const MeshAlgorithm algorithm(kernel);
  // Flagging everything and then clearing only the segment makes facets outside it look already
  // visited, so no piece starts there.
  algorithm.SetFacetFlag(MeshFacet::Visited);
  algorithm.ResetFacetsFlag(segment, MeshFacet::Visited);
  const MeshFacetArray& facets = kernel.GetFacetArray();
  std::vector<std::vector<unsigned long>> found;
  unsigned long start = 0;
  auto nextStart = [&](unsigned long from) {
    while (from < facets.size() && facets[from].IsFlag(MeshFacet::Visited)) ++from;
    return from;
  };
  start = nextStart(0);
  while (start < facets.size()) {
    std::vector<unsigned long> current;
    MeshTopFacetVisitor visitor(current);
    if (mode == ThroughEdges)
      kernel.VisitNeighbourFacets(visitor, start);
    else
      kernel.VisitNeighbourFacetsOverCorners(visitor, start);
    current.push_back(start);
    found.push_back(current);
    // Resumes at start itself, so the loop advances only because the walk has flagged that facet.
    start = nextStart(start);
  }
  // Stable, so pieces of equal size stay in order of start facet: sizes 2, 5, 2 become 5, then the
  // two 2s as found.
  std::stable_sort(found.begin(), found.end(), CNofFacetsCompare());
  components = found;
}

void MeshComponents::SearchForComponents(TMode mode, std::vector<std::vector<unsigned long>>& components) const {
  std::vector<unsigned long> all(kernel.CountFacets());
  std::iota(all.begin(), all.end(), 0ul);
  SearchForComponents(mode, all, components);
}

}  // namespace MeshCore
