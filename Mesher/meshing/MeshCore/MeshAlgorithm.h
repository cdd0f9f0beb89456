#pragma once

#include <list>
#include <set>
#include <utility>
#include <vector>

#include "BoundBox3.h"
#include "MeshFacet.h"
#include "MeshPoint.h"
#include "Vector3.h"

namespace Viraz {
class SceneViewProjection;
class Polygon2D;
}  // namespace Viraz

namespace MeshCore {

class MeshKernel;
class MeshFacetGrid;
class MeshRefPointToFacets;
class AbstractPolygonTriangulator;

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

  // Ray picking and visibility. The searches over all facets or a list report the nearest hit
  // of the line on either side of the start; the grid walks report the nearest hit ahead of it.
  bool NearestFacetOnRay(const Vector3f& start, const Vector3f& direction, Vector3f& hit,
                         unsigned long& facet) const;
  bool NearestFacetOnRay(const Vector3f& start, const Vector3f& direction, const std::vector<unsigned long>& facets,
                         Vector3f& hit, unsigned long& facet) const;
  bool RayNearestField(const Vector3f& start, const Vector3f& direction, const std::vector<unsigned long>& facets,
                       Vector3f& hit, unsigned long& facet, float maxAngle) const;
  bool NearestFacetOnRay(const Vector3f& start, const Vector3f& direction, const MeshFacetGrid& grid, Vector3f& hit,
                         unsigned long& facet) const;
  bool NearestFacetOnRay(const Vector3f& start, const Vector3f& direction, float maxDistance,
                         const MeshFacetGrid& grid, Vector3f& hit, unsigned long& facet) const;
  bool IsVertexVisible(const Vector3f& vertex, const Vector3f& view, const MeshFacetGrid& grid) const;
  bool FirstFacetToVertex(const Vector3f& point, float tolerance, const MeshFacetGrid& grid,
                          unsigned long& facet) const;

  // Borders and boundary loops. Outputs are appended to.
  using PointChain = std::vector<unsigned long>;
  using Polyline = std::vector<Vector3f>;
  using Segment = std::pair<Vector3f, Vector3f>;
  void GetMeshBorder(unsigned long facet, std::list<unsigned long>& border) const;
  void GetMeshBorders(std::list<PointChain>& borders) const;
  void GetMeshBorders(std::list<Polyline>& borders) const;
  /// Marks the facets Visited.
  void GetFacetBorders(const std::vector<unsigned long>& facets, std::list<PointChain>& borders,
                       bool ignoreOrientation = false) const;
  void GetFacetBorders(const std::vector<unsigned long>& facets, std::list<Polyline>& borders) const;
  void SplitBoundaryLoops(const PointChain& boundary, std::list<PointChain>& loops);
  /// Splits in place every loop through a point where more than two border edges meet.
  void SplitBoundaryLoops(std::list<PointChain>& loops);
  unsigned long CountBorderEdges() const;
  /// Marks the facets Temporary.
  void GetBorderPoints(const std::vector<unsigned long>& facets, std::set<unsigned long>& points) const;
  void CheckBorderFacets(const std::vector<unsigned long>& facets, std::vector<unsigned long>& border,
                         unsigned short count) const;
  void CutBorderFacets(std::vector<unsigned long>& facets, unsigned short count) const;
  bool ConnectLines(std::list<Segment>& segments, std::list<Polyline>& polylines, float minDistance) const;
  bool ConnectPolygons(std::list<Polyline>& polylines, std::list<Segment>& segments) const;

  // Facet selection by a polygon in a view, a plane, a polyline or a closed tool mesh.
  void CheckFacets(const Viraz::SceneViewProjection* projection, const Viraz::Polygon2D& polygon, bool inner,
                   std::vector<unsigned long>& facets) const;
  void CheckFacets(const MeshFacetGrid& grid, const Viraz::SceneViewProjection* projection,
                   const Viraz::Polygon2D& polygon, bool inner, std::vector<unsigned long>& facets) const;
  void GetFacetsFromPlane(const MeshFacetGrid& grid, const Vector3f& normal, float d, const Vector3f& p1,
                          const Vector3f& p2, std::vector<unsigned long>& facets) const;
  bool CutWithPlane(const Vector3f& base, const Vector3f& normal, const MeshFacetGrid& grid,
                    std::list<Polyline>& polylines, float minDistance, bool connectPolygons = false) const;
  void SearchFacetsFromPolyline(const std::vector<Vector3f>& polyline, float radius, const MeshFacetGrid& grid,
                                std::vector<unsigned long>& facets) const;
  void GetFacetsFromToolMesh(const MeshKernel& tool, const Vector3f& direction,
                             std::vector<unsigned long>& facets) const;
  void GetFacetsFromToolMesh(const MeshKernel& tool, const Vector3f& direction, const MeshFacetGrid& grid,
                             std::vector<unsigned long>& facets) const;
  /// The box against this mesh, taken as closed: 1 inside, 0 cut by the surface, -1 outside.
  int Surround(const Viraz::BoundBox3<float>& box, const Vector3f& direction);
  /// Whether the point lies inside this closed mesh (or on it), by the parity of the surface
  /// crossings of a ray from it; a ray through an edge or a corner is cast again elsewhere.
  bool IsInsideByParity(const Vector3f& point, const Vector3f& direction) const;

  // Hole filling: the patch that closes the boundary, in local numbering (see the source).
  bool FillupHole(const std::vector<unsigned long>& boundary, AbstractPolygonTriangulator& triangulator,
                  MeshFacetArray& newFacets, MeshPointArray& newPoints, int level,
                  const MeshRefPointToFacets* pointToFacets = nullptr) const;

 protected:
  const MeshKernel& kernel;
};

}  // namespace MeshCore
