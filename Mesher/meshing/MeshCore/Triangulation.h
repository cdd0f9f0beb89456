#pragma once

#include <vector>

#include "Matrix4D.h"
#include "MeshFacet.h"
#include "MeshGeomFacet.h"
#include "MeshPoint.h"
#include "Vector2D.h"
#include "Vector3.h"

namespace MeshCore {

namespace Triangulation {
/// Orders plane points by x, then y, with the per-coordinate point tolerance; points within
/// the tolerance on both axes are equivalent.
struct Vertex2d_Less {
  bool operator()(const Viraz::Vector3<float>& a, const Viraz::Vector3<float>& b) const;
};
}  // namespace Triangulation

/// Turns one closed polygon in space into triangles: fits a plane through the corners,
/// triangulates the corners in the plane's frame and answers facets whose point indices refer
/// to the polygon's corners. One object serves many polygons in turn; info keeps the corner
/// count of every accepted polygon.
class AbstractPolygonTriangulator {
 public:
  using Vector3f = Viraz::Vector3<float>;

  AbstractPolygonTriangulator();
  virtual ~AbstractPolygonTriangulator();

  /// The result facets use local indices, which callers map through the polygon's indices.
  virtual bool NeedsReindexing() const { return true; }
  /// Lifts the added points onto a height function fitted to the surface points.
  virtual void PostProcessing(const std::vector<Vector3f>& surface);
  /// The triangle of the facet's corners in the point array (normal not computed).
  virtual MeshGeomFacet GetTriangle(const MeshPointArray& points, const MeshFacet& facet) const;
  /// Withdraws the last accepted polygon from info, once.
  virtual void Discard();
  virtual void Reset() {}

  /// Takes a copy of the corners; a last corner equal to the first is dropped.
  void SetPolygon(const std::vector<Vector3f>& polygon);
  std::vector<Vector3f> GetPolygon() const { return polygon; }
  /// The kernel indices of the corners, or nothing.
  void SetIndices(const std::vector<unsigned long>& list) { indices = list; }
  const std::vector<unsigned long>& GetIndices() const { return indices; }
  /// The perimeter, 0 for fewer than three corners.
  float GetLength() const;
  /// The plane-to-world transform of the corners' fit plane; throws when the fit fails.
  Viraz::Matrix4D GetTransformToFitPlane() const;
  /// The corners in the frame of their fit plane (the third coordinate is the height).
  std::vector<Vector3f> ProjectToFitPlane();
  /// The points a triangulation added, in space.
  std::vector<Vector3f> AddedPoints() const;
  /// Triangulates the polygon; false with the reason on the log channel.
  bool TriangulatePolygon();
  /// Counts the polygon as accepted without triangulating it.
  void Done();
  std::vector<unsigned long> GetInfo() const { return info; }
  const std::vector<MeshFacet>& GetFacets() const { return resultFacets; }
  const std::vector<MeshGeomFacet>& GetTriangles() const { return resultTriangles; }

 protected:
  virtual bool Triangulate() = 0;

  bool discarded = false;
  Viraz::Matrix4D transform;
  std::vector<unsigned long> indices;
  std::vector<Vector3f> polygon;
  std::vector<Vector3f> newPoints;
  std::vector<MeshGeomFacet> resultTriangles;
  std::vector<MeshFacet> resultFacets;
  std::vector<unsigned long> info;
};

/// Ear clipping in the fit plane. The facets wind the opposite way to the polygon, seen along
/// the plane's normal.
class EarClippingTriangulator : public AbstractPolygonTriangulator {
 public:
  EarClippingTriangulator();
  ~EarClippingTriangulator() override;

 protected:
  bool Triangulate() override;

 public:
  /// The ear clipper's routines on a contour of plane points (first two coordinates).
  class Triangulate {
   public:
    /// The signed area: positive for a counter-clockwise contour.
    static float Area(const std::vector<Vector3f>& contour);
    /// P lies inside the triangle ABC: each of the three edge cross products is at least the
    /// tolerance.
    static bool InsideTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Px, float Py,
                               float tolerance);
    /// The corners V[u], V[v], V[w] form an ear of the n remaining corners: convex by at least
    /// the tolerance and free of other corners.
    static bool Snip(const std::vector<Vector3f>& contour, int u, int v, int w, int n, const std::vector<int>& V,
                     float tolerance);
    /// Appends the corner index triples of the ears; invert tells whether the contour ran
    /// counter-clockwise. False when no ear is found within the tries (the triples found so far
    /// stay).
    static bool Process(const std::vector<Vector3f>& contour, std::vector<unsigned long>& result, bool& invert);
    /// The tolerance of the tests above for the contour: 1e-4 for contours of unit size or
    /// more, shrinking with the square of a smaller contour's extent.
    static float Tolerance(const std::vector<Vector3f>& contour);
  };
};

/// Ear clipping followed by flips of the inner edges towards smaller largest angles.
class QuasiDelaunayTriangulator : public EarClippingTriangulator {
 public:
  QuasiDelaunayTriangulator();
  ~QuasiDelaunayTriangulator() override;

 protected:
  bool Triangulate() override;
};

/// Always fails.
class DelaunayTriangulator : public AbstractPolygonTriangulator {
 public:
  DelaunayTriangulator();
  ~DelaunayTriangulator() override;

 protected:
  bool Triangulate() override;
};

/// Refuses polygons whose projection has coinciding corners, otherwise triangulates like the
/// quasi-Delaunay triangulator; adds no points and lifts nothing.
class FlatTriangulator : public AbstractPolygonTriangulator {
 public:
  FlatTriangulator();
  ~FlatTriangulator() override;
  void PostProcessing(const std::vector<Vector3f>& surface) override;

 protected:
  bool Triangulate() override;
};

/// The flat triangulation; the maximum area is kept for a later refinement.
class ConstraintDelaunayTriangulator : public AbstractPolygonTriangulator {
 public:
  explicit ConstraintDelaunayTriangulator(float maxArea);
  ~ConstraintDelaunayTriangulator() override;
  float GetMaxArea() const { return maxArea; }

 protected:
  bool Triangulate() override;

 private:
  float maxArea;
};

}  // namespace MeshCore
