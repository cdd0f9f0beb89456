#pragma once

#include <set>
#include <vector>

#include "MeshFacet.h"
#include "MeshPoint.h"
#include "MeshRefTables.h"
#include "Vector3.h"

namespace MeshCore {

class MeshKernel;

/// The mesh points (or surface samples) within a distance of a facet's centre, found by
/// growing over the mesh connectivity from the facet outward. While a query runs it marks
/// facets and points Marked, and clears those marks before it returns.
class MeshSearchNeighbours {
 public:
  using Vector3f = Viraz::Vector3<float>;

  MeshSearchNeighbours(const MeshKernel& kernel, float sampleDistance = 1.0f);
  virtual ~MeshSearchNeighbours();
  MeshSearchNeighbours(const MeshSearchNeighbours&) = delete;
  MeshSearchNeighbours& operator=(const MeshSearchNeighbours&) = delete;

  /// Sets the sampling distance and clears the marks; samples already taken are kept.
  void Reinit(float sampleDistance);
  /// The points within the distance, widened (at most ten times in a row) until there are at
  /// least minPoints; the count measures the work done.
  unsigned long NeighboursFromFacet(unsigned long facet, float distance, unsigned long minPoints,
                                    std::vector<Vector3f>& points);
  /// The points within the distance and, ahead of what the list held, the facets with a corner
  /// within it.
  unsigned long NeighboursFacetFromFacet(unsigned long facet, float distance, std::vector<Vector3f>& points,
                                         std::vector<unsigned long>& facets);
  /// The samples of the facets wholly within the distance, then the points within it.
  unsigned long NeighboursFromSampledFacets(unsigned long facet, float distance, std::vector<Vector3f>& points);

  /// Orders points by their squared distance to a centre, the nearer first.
  struct CDistRad {
    explicit CDistRad(const Vector3f& centre) : centre(centre) {}
    bool operator()(const Vector3f& a, const Vector3f& b) const { return (a - centre).Sqr() < (b - centre).Sqr(); }
    Vector3f centre;
  };

 protected:
  void SampleAllFacets();
  bool AccumulateNeighbours(const MeshFacet& facet, unsigned long index);
  bool ExpandRadius(unsigned long minPoints);
  bool inside(unsigned long point) const { return (points[point] - centre).Sqr() < squaredRadius; }
  void start(unsigned long facet, float distance);
  void clearMarks(const std::vector<unsigned long>& facetsMarked);
  /// Marks the facet (recorded in marked) and its unmarked corners, which join the front; the
  /// corners inside the radius are reached. True when one was.
  bool markFacet(unsigned long facet, std::vector<unsigned long>& marked);
  std::vector<Vector3f> reachedPositions() const;

  const MeshKernel& kernel;
  const MeshFacetArray& facets;
  const MeshPointArray& points;
  MeshRefPointToFacets pointToFacets;
  float squaredRadius = 0.0f;
  Vector3f centre;
  std::set<unsigned long> reached;
  std::set<unsigned long> front;
  std::vector<Vector3f> samples;
  std::vector<std::vector<Vector3f>> facetSamples;
  float sampleDistance;
};

}  // namespace MeshCore
