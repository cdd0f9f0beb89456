#pragma once

#include <memory>
#include <vector>

#include "MeshFacet.h"
#include "MeshPoint.h"
#include "Vector3.h"

namespace MeshCore {

class MeshKernel;
class PlaneFit;

/// Callback of the breadth-first traversals over facets. level is the distance in steps minus
/// one (the start's direct neighbours are on level 0), side the edge of from that is crossed.
class MeshFacetVisitor {
 public:
  virtual ~MeshFacetVisitor() = default;
  /// A newly reached facet; false stops the traversal.
  virtual bool Visit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex,
                     unsigned long level) = 0;
  /// Asked before a facet is entered over an edge.
  virtual bool AllowVisit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex,
                          unsigned long level, unsigned short side) {
    (void)facet;
    (void)from;
    (void)facetIndex;
    (void)level;
    (void)side;
    return true;
  }
};

/// Callback of the breadth-first traversal over points.
class MeshPointVisitor {
 public:
  virtual ~MeshPointVisitor() = default;
  virtual bool Visit(const MeshPoint& point, const MeshPoint& from, unsigned long pointIndex,
                     unsigned long level) = 0;
};

/// Grows a region whose corners stay within maxDistance of the plane fitted to the start
/// facet's corners and the centroids of the facets accepted so far.
class MeshPlaneVisitor : public MeshFacetVisitor {
 public:
  MeshPlaneVisitor(const MeshKernel& kernel, unsigned long startFacet, float maxDistance,
                   std::vector<unsigned long>& indices);
  ~MeshPlaneVisitor() override;
  bool AllowVisit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex, unsigned long level,
                  unsigned short side) override;
  bool Visit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex, unsigned long level) override;

 private:
  const MeshKernel& kernel;
  std::vector<unsigned long>& indices;
  float maxDistance;
  std::unique_ptr<PlaneFit> fitter;
};

/// Collects, level by level, the facets with a corner closer than the radius to the start
/// facet's centroid; stops at the first facet of a level that follows a level without any.
class MeshSearchNeighbourFacetsVisitor : public MeshFacetVisitor {
 public:
  MeshSearchNeighbourFacetsVisitor(const MeshKernel& kernel, float radius, unsigned long startFacet);
  ~MeshSearchNeighbourFacetsVisitor() override = default;
  bool Visit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex, unsigned long level) override;
  const std::vector<unsigned long>& GetCollected() const { return collected; }

 private:
  const MeshKernel& kernel;
  Viraz::Vector3<float> centre;
  float radius;
  unsigned long level = 0;
  bool found = false;
  std::vector<unsigned long> collected;
};

/// Appends every reached facet to the caller's list.
class MeshTopFacetVisitor : public MeshFacetVisitor {
 public:
  explicit MeshTopFacetVisitor(std::vector<unsigned long>& collected) : collected(collected) {}
  bool Visit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex, unsigned long level) override;

 private:
  std::vector<unsigned long>& collected;
};

}  // namespace MeshCore
