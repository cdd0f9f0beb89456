/*
 * Checks the stored neighbour indices against the edges the facets really share. Each facet gives
 * three edge records with ordered end points, and sorting brings the records of one edge together.
 * The groups are then walked and each is compared with the neighbour entries of its facets.
 * Evaluate stops at the first mismatch, while GetIndices goes through all groups and lists the
 * facets concerned. The fix leaves the work to the kernel's rebuild.
 */
#include "MeshEvalNeighbourhood.h"

#include <algorithm>

#include "MeshKernel.h"
#include "ProgressPassing.h"

namespace MeshCore {

// Side i joins corners i and (i + 1) % 3, and the edge may run either way. For corners (7,4,9) and
// edge (4,9) the second block matches and gives 1. The 0 at the end also stands for no match, so
// the edge must belong to the facet.
unsigned short Edge_Index::SideOf(const MeshFacet& f, unsigned long a, unsigned long b) {
  const unsigned long* p = f.pointIndices;
  if (p[0] == a) {
    if (p[1] == b) return 0;
    if (p[2] == b) return 2;
  }
  if (p[1] == a) {
    if (p[0] == b) return 0;
    if (p[2] == b) return 1;
  }
  if (p[2] == a) {
    if (p[0] == b) return 2;
    if (p[1] == b) return 1;
  }
  return 0;
}

std::vector<Edge_Index> SortedEdges(const MeshFacetArray& facets, unsigned long start,
                                    Viraz::ProgressPassingLauncher* progress) {
  std::vector<Edge_Index> edges;
  // Without this exit the unsigned subtraction below would wrap for a start past the end.
  if (start >= facets.size()) return edges;
  edges.reserve(3 * (facets.size() - start));
  for (unsigned long f = start; f < facets.size(); ++f) {
    for (int i = 0; i < 3; ++i) {
      const unsigned long a = facets[f].pointIndices[i], b = facets[f].pointIndices[(i + 1) % 3];
      // Facet (5,2,8) gives (2,5), (2,8) and (5,8); ordering the ends makes both facets of an edge
      // produce the same pair whatever their direction.
      edges.push_back({std::min(a, b), std::max(a, b), f});
    }
    if (progress) progress->next(false);
  }
  std::sort(edges.begin(), edges.end(), [](const Edge_Index& x, const Edge_Index& y) {
    if (x.lowPoint != y.lowPoint) return x.lowPoint < y.lowPoint;
    if (x.highPoint != y.highPoint) return x.highPoint < y.highPoint;
    return x.facet < y.facet;
  });
  return edges;
}

namespace {

// Walks the groups of equal edges; the callback gets the first record and the group size.
template <class F>
void forEachGroup(const std::vector<Edge_Index>& edges, F&& callback) {
  for (size_t i = 0; i < edges.size();) {
    size_t j = i + 1;
    // Only adjacent records are compared, so the list must be sorted by point pair.
    while (j < edges.size() && edges[j].lowPoint == edges[i].lowPoint && edges[j].highPoint == edges[i].highPoint)
      ++j;
    if (!callback(i, j - i)) return;
    i = j;
  }
}

// Whether the stored neighbours of a group of one or two records are right; failing facets
// are appended when a list is given.
bool groupAgrees(const MeshFacetArray& facets, const std::vector<Edge_Index>& edges, size_t first, size_t count,
                 std::vector<unsigned long>* failing) {
  const Edge_Index& e = edges[first];
  if (count == 1) {
    const MeshFacet& f = facets[e.facet];
    // An edge with one facet is a border, and its side must hold no neighbour.
    if (f.neighbourIndices[Edge_Index::SideOf(f, e.lowPoint, e.highPoint)] == InvalidIndex) return true;
    if (failing) failing->push_back(e.facet);
    return false;
  }
  if (count == 2) {
    const Edge_Index& e2 = edges[first + 1];
    const MeshFacet& f = facets[e.facet];
    const MeshFacet& g = facets[e2.facet];
    // Both directions must match; a link stored on one side only fails and reports both facets.
    if (f.neighbourIndices[Edge_Index::SideOf(f, e.lowPoint, e.highPoint)] == e2.facet &&
        g.neighbourIndices[Edge_Index::SideOf(g, e.lowPoint, e.highPoint)] == e.facet)
      return true;
    if (failing) {
      failing->push_back(e.facet);
      failing->push_back(e2.facet);
    }
    return false;
  }
  // With three or more facets no single neighbour is the right one, so such an edge is passed
  // here; MeshEvalTopology reports it.
  return true;
}

}  // namespace

bool MeshEvalNeighbourhood::Evaluate() {
  const MeshFacetArray& facets = kernel.GetFacetArray();
  Viraz::ProgressPassingLauncher progress("Checking indices...", facets.size());
  const std::vector<Edge_Index> edges = SortedEdges(facets, 0, &progress);
  bool ok = true;
  forEachGroup(edges, [&](size_t first, size_t count) {
    // The walk ends on the first false, so ok keeps that result; a mesh without facets leaves it
    // true.
    ok = groupAgrees(facets, edges, first, count, nullptr);
    return ok;
  });
  return ok;
}

std::vector<unsigned long> MeshEvalNeighbourhood::GetIndices() const {
  const MeshFacetArray& facets = kernel.GetFacetArray();
  Viraz::ProgressPassingLauncher progress("Checking indices...", facets.size());
  const std::vector<Edge_Index> edges = SortedEdges(facets, 0, &progress);
  std::vector<unsigned long> failing;
  forEachGroup(edges, [&](size_t first, size_t count) {
    groupAgrees(facets, edges, first, count, &failing);
    return true;
  });
  // A facet failing on several edges was added once for each.
  std::sort(failing.begin(), failing.end());
  failing.erase(std::unique(failing.begin(), failing.end()), failing.end());
  return failing;
}

bool MeshFixNeighbourhood::Fixup() {
  kernel.RebuildNeighbours(0);
  return true;
}

}  // namespace MeshCore
