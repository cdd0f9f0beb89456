#pragma once

#include <vector>

#include "BoundBox3.h"
#include "MeshFacet.h"
#include "MeshPoint.h"
#include "Vector3.h"

namespace MeshCore {

class MeshKernel;
class MeshFacetGrid;

/// Queries over one kernel: flag bits, measures, nearest points and sampling. The flag
/// operations change flag bits through the constant kernel; they are scratch space.
class MeshAlgorithm {
 public:
  using Vector3f = Viraz::Vector3<float>;

  explicit MeshAlgorithm(const MeshKernel& kernel) : kernel(kernel) {}
  ~MeshAlgorithm() = default;

  // Flags and properties.
  void SetFacetFlag(MeshFacet::TFlagType flag) const;
  void ResetFacetFlag(MeshFacet::TFlagType flag) const;
  void SetPointFlag(MeshPoint::TFlagType flag) const;
  void ResetPointFlag(MeshPoint::TFlagType flag) const;
  void SetFacetsFlag(const std::vector<unsigned long>& facets, MeshFacet::TFlagType flag) const;
  void ResetFacetsFlag(const std::vector<unsigned long>& facets, MeshFacet::TFlagType flag) const;
  void SetPointsFlag(const std::vector<unsigned long>& points, MeshPoint::TFlagType flag) const;
  void ResetPointsFlag(const std::vector<unsigned long>& points, MeshPoint::TFlagType flag) const;
  unsigned long CountFacetFlag(MeshFacet::TFlagType flag) const;
  unsigned long CountPointFlag(MeshPoint::TFlagType flag) const;
  void GetFacetsFlag(std::vector<unsigned long>& facets, MeshFacet::TFlagType flag) const;
  void GetPointsFlag(std::vector<unsigned long>& points, MeshPoint::TFlagType flag) const;
  void SetFacetsProperty(const std::vector<unsigned long>& facets, const std::vector<unsigned long>& properties) const;

  // Measures.
  float GetAverageEdgeLength() const;
  Vector3f GetGravityPoint() const;
  float Surface() const;
  float CalculateMinimumGridLength(float length, const Viraz::BoundBox3<float>& box, unsigned long maxElements) const;

  // Nearest points.
  bool NearestPointFromPoint(const Vector3f& point, unsigned long& facet, Vector3f& nearest) const;
  bool NearestPointFromPoint(const Vector3f& point, const MeshFacetGrid& grid, unsigned long& facet,
                             Vector3f& nearest) const;
  bool NearestPointFromPoint(const Vector3f& point, const MeshFacetGrid& grid, float maxDistance,
                             unsigned long& facet, Vector3f& nearest) const;
  /// When the point lies in the facet's box grown by maxDistance: its distance to the facet
  /// and whether that is below maxDistance.
  bool Distance(const Vector3f& point, unsigned long facet, float maxDistance, float& distance) const;

  // Sampling.
  void PointsFromFacetsIndices(const std::vector<unsigned long>& facets, std::vector<Vector3f>& points) const;
  void SubSampleAllPoints(std::vector<Vector3f>& points) const;
  void SubSampleByDist(float distance, std::vector<Vector3f>& points) const;
  void SubSampleByCount(unsigned long count, std::vector<Vector3f>& points) const;

 protected:
  const MeshKernel& kernel;
};

}  // namespace MeshCore
