/*
 * Finds facets that fold back on the surface or dent it, and border facets, and deletes some of
 * these kinds. The fold checks compare unit normals across the stored neighbour indices, so those
 * must be right before a check runs. The dent and border checks use tables from points to facets
 * and points built afresh from the mesh. Each check gathers facet indices and answers true when
 * its list is empty; the two fixes run their check and hand its list to the kernel for deletion.
 */
#include "MeshEvalFolds.h"

#include <algorithm>

#include "MeshKernel.h"
#include "MeshRefTables.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

namespace {

// The normal follows the corner order, so a reversed facet gets the opposite sign. Unit length
// lets callers read the product of two normals as the cosine of their angle.
Vector3f normalOf(const MeshKernel& kernel, unsigned long index) {
  const MeshFacet& f = kernel.GetFacetArray()[index];
  const MeshPointArray& points = kernel.GetPointArray();
  const Vector3f& p0 = points[f.pointIndices[0]];
  Vector3f n = (points[f.pointIndices[1]] - p0) % (points[f.pointIndices[2]] - p0);
  n.Normalize();
  return n;
}

// No directed edge of a equals a directed edge of b: the two are oriented alike.
bool sameOrientation(const MeshFacet& a, const MeshFacet& b) {
  // Facets (0,1,2) and (1,0,3) run their common edge as 0-1 and 1-0 and pass; (0,1,2) and (0,1,3)
  // both run it as 0-1 and fail.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a.pointIndices[i] == b.pointIndices[j] && a.pointIndices[(i + 1) % 3] == b.pointIndices[(j + 1) % 3])
        return false;
  return true;
}

// Calls visit(a, b) for the neighbours of each pair of sides (0, 1), (1, 2), (2, 0) that both
// exist, in this order, until it answers false.
template <class Visit>
void forNeighbourPairs(const MeshFacet& f, Visit&& visit) {
  const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  for (const auto& pair : pairs) {
    const unsigned long a = f.neighbourIndices[pair[0]], b = f.neighbourIndices[pair[1]];
    if (a != InvalidIndex && b != InvalidIndex && !visit(a, b)) return;
  }
}

void sortUnique(std::vector<unsigned long>& list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace

bool MeshEvalFoldsOnBoundary::Evaluate() {
  indices.clear();
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i) {
    const MeshFacet& f = facets[i];
    // Two open edges leave one neighbour, so the loop below is sure to set g.
    if (f.CountOpenEdges() != 2) continue;
    unsigned long g = InvalidIndex;
    for (unsigned long n : f.neighbourIndices)
      if (n != InvalidIndex) g = n;
    // 0.5 is the cosine of 60 degrees; a fold at a right angle gives 0 and is listed.
    if (normalOf(kernel, i) * normalOf(kernel, g) <= 0.5f) indices.push_back(i);
  }
  return indices.empty();
}

bool MeshFixFoldsOnBoundary::Fixup() {
  MeshEvalFoldsOnBoundary check(kernel);
  // A single pass: facets that become border facets through this deletion are not examined again.
  if (!check.Evaluate()) kernel.DeleteFacets(check.GetIndices());
  return true;
}

bool MeshEvalFoldOversOnSurface::Evaluate() {
  indices.clear();
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i) {
    const MeshFacet& f = facets[i];
    forNeighbourPairs(f, [&](unsigned long a, unsigned long b) {
      // A neighbour running the other way has its normal flipped by corner order alone, which
      // would look like a fold in the next test.
      if (!sameOrientation(facets[a], f) || !sameOrientation(facets[b], f)) return true;
      if (normalOf(kernel, a) * normalOf(kernel, b) >= -0.5f) return true;
      indices.push_back(i);
      // Stopping at the first hit lists a facet once even if several pairs match.
      return false;
    });
  }
  return indices.empty();
}

bool MeshEvalFoldsOnSurface::Evaluate() {
  indices.clear();
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i) {
    forNeighbourPairs(facets[i], [&](unsigned long a, unsigned long b) {
      const Vector3f nf = normalOf(kernel, i), na = normalOf(kernel, a), nb = normalOf(kernel, b);
      // With na = nb = (0,0,1) and nf = (0,0,-1) the products are 1, -1 and -1, so all three are
      // listed. The -0.1 keeps out facets standing nearly upright to their neighbours.
      if (na * nb > 0.0f && nf * na < -0.1f && nf * nb < -0.1f) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(i);
      }
      return true;
    });
  }
  sortUnique(indices);
  return indices.empty();
}

bool MeshEvalDentsOnSurface::Evaluate() {
  indices.clear();
  const MeshRefPointToFacets table(kernel);
  const MeshPointArray& points = kernel.GetPointArray();
  for (unsigned long p = 0; p < points.size(); ++p) {
    const std::set<unsigned long> ring = table.NeighbourPoints({p}, 1);
    const std::set<unsigned long>& around = table[p];
    for (unsigned long q : ring) {
      for (unsigned long f : around) {
        // The line starts at q, so a facet with q as a corner would be met at q itself.
        if (kernel.GetFacetArray()[f].HasPoint(q)) continue;
        const MeshGeomFacet triangle = kernel.GetFacet(f);
        Vector3f hit;
        if (triangle.IntersectWithLine(points[q], triangle.GetNormal(), hit)) {
          // All facets around q go in at once, so another hit for the same q could add nothing new
          // and the search stops.
          const std::set<unsigned long>& facetsOfQ = table[q];
          indices.insert(indices.end(), facetsOfQ.begin(), facetsOfQ.end());
          break;
        }
      }
    }
  }
  // The same q can be reached from several points p, and facets share points, so the list holds
  // repeats until here.
  sortUnique(indices);
  return indices.empty();
}

bool MeshFixDentsOnSurface::Fixup() {
  MeshEvalDentsOnSurface check(kernel);
  if (!check.Evaluate()) kernel.DeleteFacets(check.GetIndices());
  return true;
}

bool MeshEvalBorderFacet::Evaluate() {
  const MeshRefPointToPoints pointToPoints(kernel);
  const MeshRefPointToFacets pointToFacets(kernel);
  const MeshFacetArray& all = kernel.GetFacetArray();
  for (unsigned long i = 0; i < all.size(); ++i) {
    bool border = true;
    // A closed fan has as many neighbour points as facets, say 6 and 6, while an open one has one
    // more, say 4 points for 3 facets. One corner with equal counts rules the facet out.
    for (unsigned long p : all[i].pointIndices)
      if (pointToPoints[p].size() == pointToFacets[p].size()) {
        border = false;
        break;
      }
    // The list belongs to the caller and is not cleared, so earlier entries also make the result
    // false.
    if (border) facets.push_back(i);
  }
  return facets.empty();
}

}  // namespace MeshCore
