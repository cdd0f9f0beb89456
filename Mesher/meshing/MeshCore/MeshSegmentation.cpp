/*
 * Grows connected regions of facets and lets testers decide what belongs to them. FindSegments
 * picks a start facet not yet flagged Visited, readies the tester with Initialize and has the
 * kernel walk the neighbours; MeshSurfaceVisitor turns that walk into TestFacet before a facet
 * joins and AddFacet when it does. The planar distance tester adapts as facets join, while the
 * curvature testers compare fixed records. Visited flags carry over from one tester to the next,
 * so the order of the testers matters.
 */
#include "MeshSegmentation.h"

#include <algorithm>
#include <cmath>

#include "Approximation.h"
#include "MeshAlgorithm.h"
#include "MeshKernel.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

MeshSurfaceSegment::~MeshSurfaceSegment() = default;

void MeshSurfaceSegment::Initialize(unsigned long) {}

void MeshSurfaceSegment::AddFacet(const MeshFacet&) {}

void MeshSurfaceSegment::AddSegment(const Segment& segment) {
  // A segment below the minimum is dropped, yet its facets stay flagged Visited, so testers that
  // follow in FindSegments do not start from them.
  if (segment.size() >= minFacets) segments.push_back(segment);
}

MeshSurfaceSegment::Segment MeshSurfaceSegment::FindSegment(unsigned long facet) const {
  for (const Segment& s : segments)
    if (std::find(s.begin(), s.end(), facet) != s.end()) return s;
  return {};
}

// ---------------------------------------------------------------------------------------------

namespace {

Vector3f centreOf(const MeshKernel& kernel, const MeshFacet& facet) {
  Vector3f c = kernel.GetPoint(facet.pointIndices[0]) + kernel.GetPoint(facet.pointIndices[1]) +
               kernel.GetPoint(facet.pointIndices[2]);
  c.Scale(0.33333334f, 0.33333334f, 0.33333334f);
  return c;
}

}  // namespace

MeshDistancePlanarSegment::MeshDistancePlanarSegment(const MeshKernel& k, unsigned long minFacets, float tolerance)
    : MeshDistanceSurfaceSegment(k, minFacets, tolerance), fitter(std::make_unique<PlaneFit>()) {}

MeshDistancePlanarSegment::~MeshDistancePlanarSegment() = default;

void MeshDistancePlanarSegment::Initialize(unsigned long startFacet) {
  // The fitter is reused, so the points of the previous region must go first; the three corners
  // added below let a neighbour be tested before any centre has joined.
  fitter->Clear();
  const MeshFacet& facet = kernel.GetFacetArray()[startFacet];
  const Vector3f &p0 = kernel.GetPoint(facet.pointIndices[0]), &p1 = kernel.GetPoint(facet.pointIndices[1]),
                 &p2 = kernel.GetPoint(facet.pointIndices[2]);
  basePoint = centreOf(kernel, facet);
  normal = (p1 - p0) % (p2 - p0);
  normal.Normalize();
  fitter->AddPoint(p0);
  fitter->AddPoint(p1);
  fitter->AddPoint(p2);
}

bool MeshDistancePlanarSegment::TestFacet(const MeshFacet& facet) const {
  // Fitting waits until a test needs it, and the three corners then share one fit. A const method
  // can do this because the constness covers the pointer, not the PlaneFit behind it.
  if (!fitter->Done()) fitter->Fit();
  // Both sides of the plane count alike: with a tolerance of 0.5, a corner at -0.5 passes and one
  // at -0.6 refuses the facet.
  for (unsigned long p : facet.pointIndices)
    if (tolerance < std::fabs(fitter->GetDistanceToPlane(kernel.GetPoint(p)))) return false;
  return true;
}

void MeshDistancePlanarSegment::AddFacet(const MeshFacet& facet) { fitter->AddPoint(centreOf(kernel, facet)); }

// ---------------------------------------------------------------------------------------------

// Only a value greater than its tolerance refuses: equal values and not-a-number pass.
MeshCurvaturePlanarSegment::~MeshCurvaturePlanarSegment() = default;

bool MeshCurvaturePlanarSegment::TestFacet(const MeshFacet& facet) const {
  return allCorners(facet, [this](const CurvatureInfo& c) {
    return !(std::fabs(c.minCurvature) > tolerance) && !(std::fabs(c.maxCurvature) > tolerance);
  });
}

MeshCurvatureCylindricalSegment::~MeshCurvatureCylindricalSegment() = default;

bool MeshCurvatureCylindricalSegment::TestFacet(const MeshFacet& facet) const {
  return allCorners(facet, [this](const CurvatureInfo& c) {
    const float a = std::fabs(c.maxCurvature), b = std::fabs(c.minCurvature);
    // The flat direction may be recorded as either curvature, so the two are sorted by magnitude:
    // (0, 0.5) and (-0.5, 0) both give small 0 and large 0.5.
    const float small = std::min(a, b), large = std::max(a, b);
    return !(small > toleranceMin) && !(std::fabs(large - curvature) > toleranceMax);
  });
}

MeshCurvatureSphericalSegment::~MeshCurvatureSphericalSegment() = default;

bool MeshCurvatureSphericalSegment::TestFacet(const MeshFacet& facet) const {
  return allCorners(facet, [this](const CurvatureInfo& c) {
    // Opposite signs mean a saddle, which the magnitudes alone would let through: for a curvature
    // of 0.5, the pair (-0.5, 0.5) is refused here, while (-0.5, -0.5) passes.
    if (c.minCurvature * c.maxCurvature < 0.0f) return false;
    return !(std::fabs(std::fabs(c.minCurvature) - curvature) > tolerance) &&
           !(std::fabs(std::fabs(c.maxCurvature) - curvature) > tolerance);
  });
}

MeshCurvatureFreeformSegment::~MeshCurvatureFreeformSegment() = default;

bool MeshCurvatureFreeformSegment::TestFacet(const MeshFacet& facet) const {
  return allCorners(facet, [this](const CurvatureInfo& c) {
    return !(std::fabs(c.minCurvature - expectedMin) > toleranceMin) &&
           !(std::fabs(c.maxCurvature - expectedMax) > toleranceMax);
  });
}

// ---------------------------------------------------------------------------------------------

MeshSurfaceVisitor::~MeshSurfaceVisitor() = default;

bool MeshSurfaceVisitor::AllowVisit(const MeshFacet& facet, const MeshFacet&, unsigned long, unsigned long,
                                    unsigned short) {
  return segment.TestFacet(facet);
}

bool MeshSurfaceVisitor::Visit(const MeshFacet& facet, const MeshFacet&, unsigned long facetIndex, unsigned long) {
  indices.push_back(facetIndex);
  segment.AddFacet(facet);
  return true;
}

// ---------------------------------------------------------------------------------------------

void MeshSegmentAlgorithm::FindSegments(const std::vector<MeshSurfaceSegment*>& testers) {
  const MeshAlgorithm algorithm(kernel);
  algorithm.ResetFacetFlag(MeshFacet::Visited);
  const MeshFacetArray& facets = kernel.GetFacetArray();
  std::vector<unsigned long> singles;
  auto nextStart = [&](unsigned long from) {
    while (from < facets.size() && facets[from].IsFlag(MeshFacet::Visited)) ++from;
    return from;
  };
  for (MeshSurfaceSegment* tester : testers) {
    // Facets that stayed alone under the previous tester become available again; those of larger
    // regions remain taken.
    algorithm.ResetFacetsFlag(singles, MeshFacet::Visited);
    singles.clear();
    for (unsigned long start = nextStart(0); start < facets.size(); start = nextStart(start + 1)) {
      std::vector<unsigned long> region{start};
      tester->Initialize(start);
      MeshSurfaceVisitor visitor(*tester, region);
      kernel.VisitNeighbourFacets(visitor, start);
      // No neighbour was accepted. Such a facet is not offered to AddSegment, even when the
      // minimum is 1.
      if (region.size() == 1)
        singles.push_back(start);
      else
        tester->AddSegment(region);
    }
  }
}

}  // namespace MeshCore
