/*
 * Finds edges shared by more than two facets and points where separate fans of facets meet, and
 * removes facets to resolve such spots. The edge check sorts the edge records of all facets, so
 * that those of one edge form a run whose length is the number of uses. Its results stay in
 * members that the query methods read, so Evaluate has to run first. The fixes work on groups of
 * facet indices, which must match the current numbering of the mesh.
 */
#include "MeshEvalTopology.h"

#include <algorithm>

#include "MeshEvalNeighbourhood.h"
#include "MeshKernel.h"
#include "MeshRefTables.h"
#include "ProgressPassing.h"

namespace MeshCore {

bool MeshEvalTopology::Evaluate() {
  const MeshFacetArray& facets = kernel.GetFacetArray();
  Viraz::ProgressPassingLauncher progress("Checking topology...", facets.size());
  const std::vector<Edge_Index> edges = SortedEdges(facets, 0, &progress);
  nonManifoldEdges.clear();
  nonManifoldFacetGroups.clear();
  for (size_t i = 0; i < edges.size();) {
    size_t j = i + 1;
    while (j < edges.size() && edges[j].lowPoint == edges[i].lowPoint && edges[j].highPoint == edges[i].highPoint)
      ++j;
    // If facets 1, 4 and 9 share edge (3,7), the run has length 3 and gives the pair (3,7) and the
    // group 1, 4, 9. Both lists grow together, so equal positions belong to the same edge.
    if (j - i > 2) {
      nonManifoldEdges.emplace_back(edges[i].lowPoint, edges[i].highPoint);
      std::vector<unsigned long> group;
      for (size_t k = i; k < j; ++k) group.push_back(edges[k].facet);
      nonManifoldFacetGroups.push_back(group);
    }
    i = j;
  }
  return nonManifoldEdges.empty();
}

void MeshEvalTopology::GetFacetManifolds(std::vector<unsigned long>& out) const {
  out.clear();
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long f = 0; f < facets.size(); ++f)
    for (int i = 0; i < 3; ++i) {
      const unsigned long a = facets[f].pointIndices[i], b = facets[f].pointIndices[(i + 1) % 3];
      // The key has the smaller index first, as the stored edges do; otherwise edges running
      // downwards would not be found. A facet with several such edges is added once for each.
      const std::pair<unsigned long, unsigned long> key(std::min(a, b), std::max(a, b));
      if (std::find(nonManifoldEdges.begin(), nonManifoldEdges.end(), key) != nonManifoldEdges.end())
        out.push_back(f);
    }
}

bool MeshEvalSingleFacet::Evaluate() {
  MeshEvalTopology::Evaluate();
  return nonManifoldEdges.empty();
}

bool MeshFixTopology::Fixup() {
  removedFacets.reserve(3 * facetGroups.size());
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (const std::vector<unsigned long>& group : facetGroups) {
    std::vector<unsigned long> loose;
    for (unsigned long f : group) {
      const MeshFacet& facet = facets[f];
      // Loose facets hang on by a single neighbour or are degenerate, so they are the first choice
      // for removal.
      if (facet.CountOpenEdges() == 2 || facet.IsDegenerated()) loose.push_back(f);
    }
    // A group of 3 with 1 loose facet leaves 2, an ordinary edge, so only the loose one goes. A
    // group of 4 with 1 loose leaves 3, and all 4 go.
    if (group.size() - loose.size() == 2)
      removedFacets.insert(removedFacets.end(), loose.begin(), loose.end());
    else
      removedFacets.insert(removedFacets.end(), group.begin(), group.end());
  }
  // A facet can belong to the groups of several edges.
  std::sort(removedFacets.begin(), removedFacets.end());
  removedFacets.erase(std::unique(removedFacets.begin(), removedFacets.end()), removedFacets.end());
  if (!removedFacets.empty()) {
    kernel.DeleteFacets(removedFacets);
    // Removing facets changes which ones share an edge, so the links are computed again from the
    // first facet on.
    kernel.RebuildNeighbours(0);
  }
  return true;
}

bool MeshFixSingleFacet::Fixup() {
  std::vector<unsigned long> all;
  // All lists are joined before the one deletion, so every index refers to the same numbering.
  for (const std::list<unsigned long>& list : facetLists) all.insert(all.end(), list.begin(), list.end());
  kernel.DeleteFacets(all);
  return true;
}

bool MeshEvalPointManifolds::Evaluate() {
  nonManifoldPoints.clear();
  pointFacetGroups.clear();
  const MeshRefPointToPoints pointToPoints(kernel);
  const MeshRefPointToFacets pointToFacets(kernel);
  for (unsigned long p = 0; p < kernel.CountPoints(); ++p) {
    // One fan has at most one more neighbour point than facets. Two open fans of 2 facets each
    // that meet only at p have 4 facets and 6 points, and 5 < 6 lists p.
    if (pointToFacets[p].size() + 1 < pointToPoints[p].size()) {
      nonManifoldPoints.push_back(p);
      pointFacetGroups.emplace_back(pointToFacets[p].begin(), pointToFacets[p].end());
    }
  }
  return nonManifoldPoints.empty();
}

void MeshEvalPointManifolds::GetFacetIndices(std::vector<unsigned long>& out) const {
  // Entries already in out are kept and sorted in with the new ones.
  for (const std::vector<unsigned long>& group : pointFacetGroups) out.insert(out.end(), group.begin(), group.end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace MeshCore
