#pragma once

#include <vector>

#include "MeshFacet.h"
#include "MeshGeomFacet.h"
#include "Polygon2D.h"
#include "SceneViewProjection.h"
#include "Vector2D.h"
#include "Vector3.h"

namespace MeshCore {

class MeshKernel;
class MeshFacetGrid;

/// Cuts a mesh with a closed polygon drawn in a view: the surface whose projection lies inside
/// the polygon (or, in the other mode, outside it) is removed. The trimmer lists the facets
/// concerned and the triangles that replace their kept parts; the caller deletes the former
/// and adds the latter.
class MeshTrimming {
 public:
  using Vector3f = Viraz::Vector3<float>;
  /// Held as int: a number that is neither mode (which changes nothing) is still a value of the type.
  enum TMode : int { REMOVE_INSIDE = 0, REMOVE_OUTSIDE = 1 };

  MeshTrimming(MeshKernel& kernel, const Viraz::SceneViewProjection* projection, const Viraz::Polygon2D& polygon);
  ~MeshTrimming();
  MeshTrimming(const MeshTrimming&) = delete;
  MeshTrimming& operator=(const MeshTrimming&) = delete;

  /// Any other value changes nothing.
  void SetInnerOrOuter(TMode mode);
  /// Appends every facet that the polygon concerns.
  void CheckFacets(const MeshFacetGrid& grid, std::vector<unsigned long>& facets) const;
  /// Computes the replacements of the listed facets (appending to those of earlier calls) and
  /// hands all of them out: each facet's projection is split along the polygon, and the pieces
  /// on the kept side go back onto the facet. Neighbouring facets get the same points where the
  /// polygon crosses their common edge.
  void TrimFacets(const std::vector<unsigned long>& facets, std::vector<MeshGeomFacet>& newFacets);

  bool HasIntersection(const MeshGeomFacet& facet) const;
  bool PolygonContainsCompleteFacet(bool removedSide, unsigned long facet) const;
  /// The first polygon vertex that lies strictly inside the facet's projection, as a point of
  /// the facet.
  bool IsPolygonPointInFacet(unsigned long facet, Vector3f& point);
  /// The points where the polygon's edges cross the facet's edges, and the facet's edge that
  /// the polygon leaves alone (side, -1 when undecided).
  bool GetIntersectionPointsOfPolygonAndFacet(unsigned long facet, int& side, std::vector<Vector3f>& points) const;
  bool CreateFacets(unsigned long facet, int side, const std::vector<Vector3f>& points,
                    std::vector<MeshGeomFacet>& out);
  bool CreateFacets(unsigned long facet, int side, const std::vector<Vector3f>& points, Vector3f& innerPoint,
                    std::vector<MeshGeomFacet>& out);
  /// Rotates the corners and neighbours: side 1 makes entry i the old entry i + 1, side 2 the old
  /// entry i + 2.
  void AdjustFacet(MeshFacet& facet, int side);

 private:
  /// Appends the kept part of one listed facet as triangles.
  void clipFacet(unsigned long facet, std::vector<MeshGeomFacet>& out) const;
  Viraz::Vector2D project(const Vector3f& p) const;
  bool onRemovedSide(const Vector3f& p) const;
  /// The facet's triangle with its corners turned by side.
  MeshGeomFacet rotated(unsigned long facet, int side);

  MeshKernel& kernel;
  bool removeInside = true;
  std::vector<MeshGeomFacet> replacements;
  const Viraz::SceneViewProjection* projection;
  const Viraz::Polygon2D& polygon;
};

}  // namespace MeshCore
