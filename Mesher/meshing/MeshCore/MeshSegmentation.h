#pragma once

#include <memory>
#include <vector>

#include "MeshCurvature.h"
#include "MeshFacet.h"
#include "MeshVisitor.h"
#include "Vector3.h"

namespace MeshCore {

class MeshKernel;
class PlaneFit;

/// A tester of the segmentation: decides whether a facet fits the region it is growing and
/// keeps the regions it accepts.
class MeshSurfaceSegment {
 public:
  using Segment = std::vector<unsigned long>;

  explicit MeshSurfaceSegment(unsigned long minFacets) : minFacets(minFacets) {}
  virtual ~MeshSurfaceSegment();
  virtual bool TestFacet(const MeshFacet& facet) const = 0;
  virtual const char* GetType() const = 0;
  /// A region starts at the facet.
  virtual void Initialize(unsigned long startFacet);
  /// The facet joins the region.
  virtual void AddFacet(const MeshFacet& facet);

  /// Keeps a copy of the segment when it has at least the minimum number of facets.
  void AddSegment(const Segment& segment);
  /// The first kept segment that holds the facet, or nothing.
  Segment FindSegment(unsigned long facet) const;
  const std::vector<Segment>& GetSegments() const { return segments; }

 protected:
  std::vector<Segment> segments;
  unsigned long minFacets;
};

/// A tester that measures distances on the kernel.
class MeshDistanceSurfaceSegment : public MeshSurfaceSegment {
 public:
  MeshDistanceSurfaceSegment(const MeshKernel& kernel, unsigned long minFacets, float tolerance)
      : MeshSurfaceSegment(minFacets), kernel(kernel), tolerance(tolerance) {}

 protected:
  const MeshKernel& kernel;
  float tolerance;
};

/// Accepts a facet whose corners lie within the tolerance of the plane fitted to the start
/// facet's corners and the centres of the facets accepted so far.
class MeshDistancePlanarSegment : public MeshDistanceSurfaceSegment {
 public:
  MeshDistancePlanarSegment(const MeshKernel& kernel, unsigned long minFacets, float tolerance);
  ~MeshDistancePlanarSegment() override;
  bool TestFacet(const MeshFacet& facet) const override;
  const char* GetType() const override { return "Plane"; }
  void Initialize(unsigned long startFacet) override;
  void AddFacet(const MeshFacet& facet) override;

 private:
  Viraz::Vector3<float> basePoint;
  Viraz::Vector3<float> normal;
  std::unique_ptr<PlaneFit> fitter;
};

/// A tester that judges facets by the principal curvatures at their corners (one record per
/// point of the kernel); a facet with a corner that has no record is refused.
class MeshCurvatureSurfaceSegment : public MeshSurfaceSegment {
 public:
  MeshCurvatureSurfaceSegment(const std::vector<CurvatureInfo>& info, unsigned long minFacets)
      : MeshSurfaceSegment(minFacets), info(info) {}

 protected:
  /// Every corner has a record and passes the test.
  template <class Test>
  bool allCorners(const MeshFacet& facet, Test test) const {
    for (unsigned long p : facet.pointIndices)
      if (p >= info.size() || !test(info[p])) return false;
    return true;
  }
  const std::vector<CurvatureInfo>& info;
};

/// Both curvatures within the tolerance of 0.
class MeshCurvaturePlanarSegment : public MeshCurvatureSurfaceSegment {
 public:
  MeshCurvaturePlanarSegment(const std::vector<CurvatureInfo>& info, unsigned long minFacets, float tolerance)
      : MeshCurvatureSurfaceSegment(info, minFacets), tolerance(tolerance) {}
  ~MeshCurvaturePlanarSegment() override;
  bool TestFacet(const MeshFacet& facet) const override;
  const char* GetType() const override { return "Plane"; }

 private:
  float tolerance;
};

/// The smaller curvature magnitude near 0, the larger near the cylinder's curvature.
class MeshCurvatureCylindricalSegment : public MeshCurvatureSurfaceSegment {
 public:
  MeshCurvatureCylindricalSegment(const std::vector<CurvatureInfo>& info, unsigned long minFacets,
                                  float toleranceMin, float toleranceMax, float curvature)
      : MeshCurvatureSurfaceSegment(info, minFacets),
        curvature(curvature),
        toleranceMin(toleranceMin),
        toleranceMax(toleranceMax) {}
  ~MeshCurvatureCylindricalSegment() override;
  bool TestFacet(const MeshFacet& facet) const override;
  const char* GetType() const override { return "Cylinder"; }

 private:
  float curvature;
  float toleranceMin;
  float toleranceMax;
};

/// Both curvatures of one sign, their magnitudes near the sphere's curvature.
class MeshCurvatureSphericalSegment : public MeshCurvatureSurfaceSegment {
 public:
  MeshCurvatureSphericalSegment(const std::vector<CurvatureInfo>& info, unsigned long minFacets, float tolerance,
                                float curvature)
      : MeshCurvatureSurfaceSegment(info, minFacets), curvature(curvature), tolerance(tolerance) {}
  ~MeshCurvatureSphericalSegment() override;
  bool TestFacet(const MeshFacet& facet) const override;
  const char* GetType() const override { return "Sphere"; }

 private:
  float curvature;
  float tolerance;
};

/// Both curvatures near expected values.
class MeshCurvatureFreeformSegment : public MeshCurvatureSurfaceSegment {
 public:
  MeshCurvatureFreeformSegment(const std::vector<CurvatureInfo>& info, unsigned long minFacets, float toleranceMin,
                               float toleranceMax, float expectedMin, float expectedMax)
      : MeshCurvatureSurfaceSegment(info, minFacets),
        expectedMax(expectedMax),
        expectedMin(expectedMin),
        toleranceMin(toleranceMin),
        toleranceMax(toleranceMax) {}
  ~MeshCurvatureFreeformSegment() override;
  bool TestFacet(const MeshFacet& facet) const override;
  const char* GetType() const override { return "Freeform"; }

 private:
  float expectedMax;
  float expectedMin;
  float toleranceMin;
  float toleranceMax;
};

/// Grows a region over edge neighbours that the tester accepts.
class MeshSurfaceVisitor : public MeshFacetVisitor {
 public:
  MeshSurfaceVisitor(MeshSurfaceSegment& segment, std::vector<unsigned long>& indices)
      : segment(segment), indices(indices) {}
  ~MeshSurfaceVisitor() override;
  bool AllowVisit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex, unsigned long level,
                  unsigned short side) override;
  bool Visit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex, unsigned long level) override;

 private:
  MeshSurfaceSegment& segment;
  std::vector<unsigned long>& indices;
};

/// Splits a mesh into connected regions of one surface kind, one tester after the other.
class MeshSegmentAlgorithm {
 public:
  explicit MeshSegmentAlgorithm(const MeshKernel& kernel) : kernel(kernel) {}
  /// Grows and keeps segments in every tester (which keep what they held); leaves every facet
  /// flagged Visited.
  void FindSegments(const std::vector<MeshSurfaceSegment*>& testers);

 private:
  const MeshKernel& kernel;
};

}  // namespace MeshCore
