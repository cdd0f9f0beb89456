#pragma once

#include <set>
#include <vector>

#include "MeshRefTables.h"
#include "Vector3.h"

namespace MeshCore {

class MeshKernel;

/// The principal curvatures at a place of the surface and their directions. A surface that
/// bends towards its normal has positive curvature; records without a result hold the largest
/// float in both curvatures and zero directions.
struct CurvatureInfo {
  float maxCurvature = 0.0f;
  float minCurvature = 0.0f;
  Viraz::Vector3<float> maxDirection;
  Viraz::Vector3<float> minDirection;
};

/// Collects the corner points of the facets a radius search hands it into its creator's set.
class FitPointCollector : public MeshCollector {
 public:
  explicit FitPointCollector(std::set<unsigned long>& indices) : indices(indices) {}
  ~FitPointCollector() override;
  void Append(const MeshKernel& kernel, unsigned long facet) override;

 private:
  std::set<unsigned long>& indices;
};

/// The curvature at one facet from a quadratic surface fitted to the mesh points around it.
class FacetCurvature {
 public:
  FacetCurvature(const MeshKernel& kernel, const MeshRefPointToFacets& table, float radius,
                 unsigned long minPoints);
  CurvatureInfo Compute(unsigned long facet) const;

 private:
  const MeshKernel& kernel;
  const MeshRefPointToFacets& table;
  unsigned long minPoints;
  float radius;
};

/// Curvature records of a mesh, per facet of a facet list or per point.
class MeshCurvature {
 public:
  explicit MeshCurvature(const MeshKernel& kernel);
  MeshCurvature(const MeshKernel& kernel, const std::vector<unsigned long>& facets);

  /// The fewest points a fit takes (20 unless set).
  void SetMinPoints(unsigned long count) { minPoints = count; }
  unsigned long GetMinPoints() const { return minPoints; }
  /// The radius of the neighbourhood around a facet or point (0.5 unless set); it widens until
  /// the neighbourhood holds the minimum number of points (around a facet at most three times,
  /// around a point at most seven).
  void SetRadius(float r) { radius = r; }
  float GetRadius() const { return radius; }

  /// One record per facet of the list, in list order; in parallel threads when asked.
  void ComputePerFace(bool parallel);
  /// One record per point of the kernel, indexed by point index.
  void ComputePerVertex();
  const std::vector<CurvatureInfo>& GetCurvature() const { return results; }

 private:
  const MeshKernel& kernel;
  unsigned long minPoints = 20;
  float radius = 0.5f;
  std::vector<unsigned long> facets;
  std::vector<CurvatureInfo> results;
};

}  // namespace MeshCore
