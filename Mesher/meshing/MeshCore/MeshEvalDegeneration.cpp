/*
 * Finds and repairs facets that are degenerated or badly shaped. The evaluations only read the
 * kernel and answer true when no facet fails their test, while the fixes edit it in place through
 * MeshTopoAlgorithm or directly on its arrays. Removing elements shifts indices, so loops compare
 * facet counts and point tables are built anew after each round of collapses.
 */
#include "MeshEvalDegeneration.h"

#include <set>
#include <utility>

#include "MeshKernel.h"
#include "MeshRefTables.h"
#include "MeshTopoAlgorithm.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

bool MeshEvalDegeneratedFacets::Evaluate() {
  for (unsigned long i = 0; i < kernel.CountFacets(); ++i)
    if (kernel.GetFacet(i).IsDegenerated()) return false;
  return true;
}

std::vector<unsigned long> MeshEvalDegeneratedFacets::GetIndices() const {
  std::vector<unsigned long> result;
  for (unsigned long i = 0; i < kernel.CountFacets(); ++i)
    if (kernel.GetFacet(i).IsDegenerated()) result.push_back(i);
  return result;
}

unsigned long MeshEvalDegeneratedFacets::CountEdgeTooSmall(float length) const {
  unsigned long count = 0;
  const MeshPointArray& points = kernel.GetPointArray();
  for (const MeshFacet& f : kernel.GetFacetArray())
    for (int i = 0; i < 3; ++i)
      if (length > (points[f.pointIndices[i]] - points[f.pointIndices[(i + 1) % 3]]).Length()) ++count;
  return count;
}

bool MeshFixDegeneratedFacets::Fixup() {
  MeshTopoAlgorithm topology(kernel);
  const unsigned long facets = kernel.CountFacets();
  unsigned long index = 0;
  while (index < kernel.CountFacets()) {
    if (kernel.GetFacet(index).IsDegenerated()) {
      const unsigned long before = kernel.CountFacets();
      topology.RemoveDegeneratedFacet(index);
      // A smaller count means another facet may now sit at this index, so it is tested again. If
      // the count is unchanged the index moves on, which keeps a facet that can't be removed from
      // stalling the loop.
      if (kernel.CountFacets() != before) continue;
    }
    ++index;
  }
  // A facet without area along an edge of two others makes that edge one of three facets,
  // which links none of them: the facets left there are linked anew once it is gone.
  if (kernel.CountFacets() < facets) kernel.RebuildNeighbours();
  return true;
}

// Works in rounds: collect edges, collapse those that share no point, drop what became invalid,
// and repeat until a round leaves the facet count unchanged.
unsigned long MeshFixDegeneratedFacets::RemoveEdgeTooSmall(float length, float angle) {
  const unsigned long before = kernel.CountFacets();
  unsigned long count = before;
  for (;;) {
    MeshRefPointToFacets pointToFacets(kernel);
    // Flags from earlier use must go first: a stale Invalid would get an element deleted below,
    // and a stale Visited would block its point from collapsing.
    kernel.facetArray.ResetInvalid();
    kernel.pointArray.ResetInvalid();
    kernel.pointArray.ResetFlag(MeshPoint::Visited);
    // Ordered pairs in a set make an edge shared by two facets count once. Each facet offers at
    // most one edge a round, the first that passes its test.
    std::set<std::pair<unsigned long, unsigned long>> edges;
    auto ordered = [](unsigned long a, unsigned long b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
    for (const MeshFacet& f : kernel.facetArray) {
      const Vector3f& P0 = kernel.pointArray[f.pointIndices[0]];
      const Vector3f& P1 = kernel.pointArray[f.pointIndices[1]];
      const Vector3f& P2 = kernel.pointArray[f.pointIndices[2]];
      const Vector3f u = P1 - P0, v = P2 - P1, w = P2 - P0;
      const unsigned long p0 = f.pointIndices[0], p1 = f.pointIndices[1], p2 = f.pointIndices[2];
      if ((P1 - P0).Length() < length || w.get_angle(-v) < angle)
        edges.insert(ordered(p0, p1));
      else if ((P2 - P1).Length() < length || u.get_angle(-w) < angle)
        edges.insert(ordered(p1, p2));
      else if ((P0 - P2).Length() < length || v.get_angle(-u) < angle)
        edges.insert(ordered(p0, p2));
    }
    for (const auto& [a, b] : edges) {
      // A point takes part in one collapse a round, as the table still describes the mesh before
      // it. With edges (1,2) and (2,3), point 2 merges into 1 and (2,3) is passed over in this
      // round.
      if (kernel.pointArray[a].IsFlag(MeshPoint::Visited) || kernel.pointArray[b].IsFlag(MeshPoint::Visited)) continue;
      kernel.pointArray[a].SetFlag(MeshPoint::Visited);
      kernel.pointArray[b].SetFlag(MeshPoint::Visited);
      kernel.pointArray[b].SetInvalid();
      // The higher index b gives way to a, which keeps its position. A facet that had both ends
      // now names a twice and is dropped.
      for (unsigned long f : pointToFacets[b]) {
        MeshFacet& facet = kernel.facetArray[f];
        facet.Transpose(b, a);
        if (facet.IsDegenerated()) facet.SetInvalid();
      }
    }
    kernel.RemoveInvalids();
    if (kernel.CountFacets() == count) break;
    count = kernel.CountFacets();
  }
  kernel.RebuildNeighbours();
  return before - kernel.CountFacets();
}

bool MeshEvalDeformedFacets::Evaluate() {
  for (unsigned long i = 0; i < kernel.CountFacets(); ++i)
    if (kernel.GetFacet(i).IsDeformed()) return false;
  return true;
}

std::vector<unsigned long> MeshEvalDeformedFacets::GetIndices() const {
  std::vector<unsigned long> result;
  for (unsigned long i = 0; i < kernel.CountFacets(); ++i)
    if (kernel.GetFacet(i).IsDeformed()) result.push_back(i);
  return result;
}

// Tries the edge opposite an obtuse corner first, then the edges beside sharp corners, with at
// most one swap per visited facet.
bool MeshFixDeformedFacets::Fixup() {
  MeshTopoAlgorithm topology(kernel);
  // The two edges tried at each corner: at P0 edges 0 and 2, at P1 edges 1 and 0, at P2 edges
  // 2 and 1.
  const unsigned short cornerEdges[3][2] = {{0, 2}, {1, 0}, {2, 1}};
  for (unsigned long i = 0; i < kernel.CountFacets(); ++i) {
    const MeshGeomFacet triangle = kernel.GetFacet(i);
    if (triangle.IsDegenerated()) continue;
    float cosine[3];
    for (int k = 0; k < 3; ++k) {
      Vector3f a = triangle.points[(k + 1) % 3] - triangle.points[k];
      Vector3f b = triangle.points[(k + 2) % 3] - triangle.points[k];
      a.Normalize();
      b.Normalize();
      cosine[k] = a * b;
    }
    bool swapped = false;
    for (int k = 0; k < 3 && !swapped; ++k) {
      // A cosine below -0.5 is an angle above 120 degrees. Edge k runs from corner k to the next,
      // so the edge opposite corner 0 is edge 1. Only one corner can be this wide, hence the break
      // even when the swap is refused.
      if (cosine[k] >= -0.5f) continue;
      const unsigned long n = kernel.facetArray[i].neighbourIndices[(k + 1) % 3];
      if (n != InvalidIndex && topology.ShouldSwapEdge(i, n, maxAngle)) {
        topology.SwapEdge(i, n);
        swapped = true;
      }
      break;
    }
    for (int k = 0; k < 3 && !swapped; ++k) {
      // A cosine above 0.86 is an angle below about 30.7 degrees.
      if (cosine[k] <= 0.86f) continue;
      for (unsigned short edge : cornerEdges[k]) {
        // Neighbours are read from the kernel at each try, since swaps made for earlier facets may
        // have changed them.
        const unsigned long n = kernel.facetArray[i].neighbourIndices[edge];
        if (n != InvalidIndex && topology.ShouldSwapEdge(i, n, maxAngle)) {
          topology.SwapEdge(i, n);
          swapped = true;
          break;
        }
      }
    }
  }
  return true;
}

}  // namespace MeshCore
