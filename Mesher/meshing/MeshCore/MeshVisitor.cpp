/*
 * Decides how far breadth-first walks over facets spread and records what they reach. The plane
 * visitor is asked through AllowVisit before a facet is entered, and its Visit then feeds the
 * accepted facet back into the fit, so the plane follows the region as it grows. The radius
 * visitor instead ends the walk by returning false from Visit.
 */
#include "MeshVisitor.h"

#include <cmath>

#include "Approximation.h"
#include "MeshKernel.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

MeshPlaneVisitor::MeshPlaneVisitor(const MeshKernel& k, unsigned long startFacet, float distance,
                                   std::vector<unsigned long>& list)
    : kernel(k), indices(list), maxDistance(distance), fitter(std::make_unique<PlaneFit>()) {
  const MeshFacet& start = kernel.GetFacetArray()[startFacet];
  for (unsigned long p : start.pointIndices) fitter->AddPoint(kernel.GetPointArray()[p]);
}

MeshPlaneVisitor::~MeshPlaneVisitor() = default;

bool MeshPlaneVisitor::AllowVisit(const MeshFacet& facet, const MeshFacet&, unsigned long, unsigned long,
                                  unsigned short) {
  // The fit is renewed only when the fitter reports none, before any distance is measured against
  // it.
  if (!fitter->Done()) fitter->Fit();
  for (unsigned long p : facet.pointIndices) {
    const float d = fitter->GetDistanceToPlane(kernel.GetPointArray()[p]);
    if (std::fabs(d) > maxDistance) return false;
  }
  return true;
}

bool MeshPlaneVisitor::Visit(const MeshFacet& facet, const MeshFacet&, unsigned long facetIndex, unsigned long) {
  indices.push_back(facetIndex);
  const MeshPointArray& points = kernel.GetPointArray();
  // Each accepted facet adds one point, its centroid, whatever its size.
  fitter->AddPoint((points[facet.pointIndices[0]] + points[facet.pointIndices[1]] + points[facet.pointIndices[2]]) *
                   0.33333334f);
  return true;
}

MeshSearchNeighbourFacetsVisitor::MeshSearchNeighbourFacetsVisitor(const MeshKernel& k, float r,
                                                                   unsigned long startFacet)
    : kernel(k), radius(r) {
  const MeshFacet& start = kernel.GetFacetArray()[startFacet];
  const MeshPointArray& points = kernel.GetPointArray();
  centre = (points[start.pointIndices[0]] + points[start.pointIndices[1]] + points[start.pointIndices[2]]) *
           0.33333334f;
}

bool MeshSearchNeighbourFacetsVisitor::Visit(const MeshFacet& facet, const MeshFacet&, unsigned long facetIndex,
                                             unsigned long facetLevel) {
  // Levels must arrive in rising order. If level 0 gave a hit, the first facet of level 1 resets
  // found and the walk goes on; if level 0 gave none, that facet ends it.
  if (facetLevel > level) {
    if (!found) return false;
    level = facetLevel;
    found = false;
  }
  for (unsigned long p : facet.pointIndices) {
    // One corner strictly inside the radius is enough, and returning at once keeps the facet from
    // being collected again for another corner.
    if ((centre - kernel.GetPointArray()[p]).Length() < radius) {
      collected.push_back(facetIndex);
      found = true;
      return true;
    }
  }
  return true;
}

bool MeshTopFacetVisitor::Visit(const MeshFacet&, const MeshFacet&, unsigned long facetIndex, unsigned long) {
  collected.push_back(facetIndex);
  return true;
}

}  // namespace MeshCore
