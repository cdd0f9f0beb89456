#pragma once

#include <iosfwd>
#include <vector>

#include "BoundBox3.h"
#include "Matrix4D.h"
#include "MeshFacet.h"
#include "MeshGeomEdge.h"
#include "MeshGeomFacet.h"
#include "MeshPoint.h"

namespace Viraz {
class Polygon2D;
class SceneViewProjection;
}  // namespace Viraz

namespace MeshCore {

class MeshFacetGrid;
class MeshFacetIterator;
class MeshPointIterator;
class MeshFacetVisitor;
class MeshPointVisitor;

/// A triangle surface mesh: shared points, facets that name their corners and their edge
/// neighbours by index, and a bounding box of the points.
class MeshKernel {
 public:
  MeshKernel();
  MeshKernel(const MeshKernel& other);
  ~MeshKernel();

  MeshKernel& operator=(const MeshKernel& other);
  /// Replaces the content by the triangles, built with coincident corners merged.
  MeshKernel& operator=(const std::vector<MeshGeomFacet>& triangles);
  /// Exchanges the arrays; this kernel takes a copy of the other's box, the other keeps its own.
  void Swap(MeshKernel& other);
  /// Empties both arrays, releasing their storage, and empties the box.
  void Clear();
  void Assign(const MeshPointArray& points, const MeshFacetArray& facets, bool rebuildNeighbours = true);
  /// Exchanges the arrays with the caller's, who then hold the former content.
  void Adopt(MeshPointArray& points, MeshFacetArray& facets, bool rebuildNeighbours = true);
  void RecalcBoundBox();

  // Growing.
  void AddFacet(const MeshGeomFacet& triangle);
  MeshKernel& operator+=(const MeshGeomFacet& triangle);
  void AddFacets(const std::vector<MeshGeomFacet>& triangles);
  MeshKernel& operator+=(const std::vector<MeshGeomFacet>& triangles);
  /// Adds index facets over the existing points, dropping those that would give an edge of
  /// more than two facets (they get the Invalid flag; the kept ones get their new index as
  /// property). Returns the facet count afterwards.
  unsigned long AddFacets(const std::vector<MeshFacet>& facets);
  unsigned long AddFacets(const std::vector<MeshFacet>& facets, const std::vector<Viraz::Vector3<float>>& positions);
  void Merge(const MeshKernel& other);
  /// Appends the facets and the points they use as a separate piece.
  void Merge(const MeshPointArray& points, const MeshFacetArray& facets);

  // Read access.
  unsigned long CountPoints() const { return pointArray.size(); }
  unsigned long CountFacets() const { return facetArray.size(); }
  const MeshPointArray& GetPointArray() const { return pointArray; }
  const MeshFacetArray& GetFacetArray() const { return facetArray; }
  const Viraz::BoundBox3<float>& GetBoundBox() const { return boundBox; }
  bool IsValid() const { return valid; }
  const MeshPoint& GetPoint(unsigned long index) const { return pointArray[index]; }
  /// Replaces a point (flags and property included); the box is not updated.
  void SetPoint(unsigned long index, const MeshPoint& point) { pointArray[index] = point; }
  /// Moves a point by the vector; the box is not updated.
  void MovePoint(unsigned long index, const Viraz::Vector3<float>& shift) { pointArray[index] += shift; }
  /// Widens the box to take the position, for a point set or moved beyond it.
  void WidenBoundBox(const Viraz::Vector3<float>& position) { boundBox.Add(position); }
  /// The facet as a geometric triangle with its normal computed.
  MeshGeomFacet GetFacet(unsigned long index) const;
  MeshGeomFacet GetFacet(const MeshFacet& facet) const;
  /// The corner positions of a facet.
  void GetFacetPoints(unsigned long index, Viraz::Vector3<float>& p0, Viraz::Vector3<float>& p1,
                      Viraz::Vector3<float>& p2) const;

  // Neighbours.
  /// Recomputes the neighbour entries of the facets from start on, among those facets only.
  void RebuildNeighbours(unsigned long start);
  void RebuildNeighbours();

  // Removal.
  void ErasePoint(unsigned long point, unsigned long facet, bool onlySetInvalid = false);
  bool DeleteFacet(const MeshFacetIterator& it);
  bool DeleteFacet(unsigned long index);
  bool DeletePoint(const MeshPointIterator& it);
  bool DeletePoint(unsigned long index);
  /// Removes the listed facets (repeats count once) and every point no remaining facet uses.
  void DeleteFacets(const std::vector<unsigned long>& facets);
  /// Removes the listed points, every facet that uses one and every point left unused.
  void DeletePoints(const std::vector<unsigned long>& points);
  /// Compacts the arrays by dropping every record flagged Invalid; the box is kept.
  void RemoveInvalids();
  /// Removes the facets whose projection lies inside (or, with inner false, outside) the
  /// polygon, appending their indices to removed; a polygon of fewer than three vertices
  /// selects nothing.
  void CutFacets(const MeshFacetGrid& grid, const Viraz::SceneViewProjection* projection,
                 const Viraz::Polygon2D& polygon, bool inner, std::vector<unsigned long>& removed);
  /// The same, appending a geometric copy of each removed facet.
  void CutFacets(const MeshFacetGrid& grid, const Viraz::SceneViewProjection* projection,
                 const Viraz::Polygon2D& polygon, bool inner, std::vector<MeshGeomFacet>& removed);

  // Measures and checks.
  float GetSurface() const;
  float GetSurface(const std::vector<unsigned long>& facets) const;
  float GetVolume() const;
  unsigned long CountEdges() const;
  void GetEdges(std::vector<MeshGeomEdge>& edges) const;
  std::vector<Viraz::Vector3<float>> CalcVertexNormals() const;
  bool HasOpenEdges() const;
  bool HasNonManifolds() const;
  bool HasSelfIntersections() const;
  std::vector<unsigned long> HasFacets(const MeshPointIterator& point) const;
  std::vector<unsigned long> GetFacetPoints(const std::vector<unsigned long>& facets) const;
  std::vector<MeshFacet> GetFacets(const std::vector<unsigned long>& facets) const;
  void Transform(const Viraz::Matrix4D& matrix);
  MeshKernel& operator*=(const Viraz::Matrix4D& matrix);
  /// Laplace smoothing with the smoother's own step factor; border points stay. The distance
  /// is accepted and not used; a negative count smooths nothing.
  void Smooth(int iterations, float distance);

  // Binary stream.
  void Write(std::ostream& out) const;
  void Read(std::istream& in);

  // Traversal.
  unsigned long VisitNeighbourFacets(MeshFacetVisitor& visitor, unsigned long start) const;
  unsigned long VisitNeighbourFacetsOverCorners(MeshFacetVisitor& visitor, unsigned long start) const;
  unsigned long VisitNeighbourPoints(MeshPointVisitor& visitor, unsigned long start) const;
  MeshFacetIterator FacetIterator() const;
  MeshPointIterator PointIterator() const;

 private:
  MeshPointArray pointArray;
  MeshFacetArray facetArray;
  Viraz::BoundBox3<float> boundBox;
  bool valid;

  // Classes that edit the arrays in place and keep the kernel's invariants themselves.
  friend class MeshBuilder;
  friend class MeshTopoAlgorithm;
  friend class MeshFixDuplicatePoints;
  friend class MeshFixCorruptedFacets;
  friend class MeshFixDegeneratedFacets;
  friend class MeshFixDeformedFacets;
  friend class MeshFixRangeFacet;
  friend class MeshFixRangePoint;
  friend class MeshFixNaNPoints;
};

}  // namespace MeshCore
