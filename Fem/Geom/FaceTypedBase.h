#pragma once

// Face kinds of the face uniter: how two faces of one surface type are compared, how the
// boundary loops of a group of faces are found and how the group is rebuilt as one face.

#include <GeomAbs_SurfaceType.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <vector>

namespace TopoRefinement {

using FaceVectorType = std::vector<TopoDS_Face>;
using EdgeVectorType = std::vector<TopoDS_Edge>;
/// Closed chains of edges, each edge's last vertex the next one's first.
using LoopVectorType = std::vector<EdgeVectorType>;

/// One kind of surface the uniter handles. The three kinds are process-wide objects
/// (getPlaneObject and its siblings); they hold no state besides their type.
class FaceTypedBase {
 public:
  FaceTypedBase(const FaceTypedBase&) = delete;
  FaceTypedBase& operator=(const FaceTypedBase&) = delete;

  /// Whether the two faces lie on one surface of this kind.
  virtual bool isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const = 0;
  virtual GeomAbs_SurfaceType get_type() const = 0;
  /// One face replacing the group (adjacent faces on one surface); null when it cannot be
  /// built.
  virtual TopoDS_Face buildFace(const FaceVectorType& faces) const = 0;
  /// The closed boundary loops of the group; open chains are dropped.
  virtual void boundarySplit(const FaceVectorType& faces, LoopVectorType& loops) const;

  /// The surface type of the face's surface (its own bounds); a face without surface raises
  /// Standard_NullObject.
  static GeomAbs_SurfaceType getFaceType(const TopoDS_Face& face);

 protected:
  explicit FaceTypedBase(GeomAbs_SurfaceType type) : surfaceType(type) {}
  ~FaceTypedBase() = default;

  GeomAbs_SurfaceType surfaceType;
};

class FaceTypedPlane : public FaceTypedBase {
 public:
  bool isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const override;
  GeomAbs_SurfaceType get_type() const override;
  TopoDS_Face buildFace(const FaceVectorType& faces) const override;

 private:
  FaceTypedPlane();
  friend FaceTypedPlane& getPlaneObject();
};

class FaceTypedCylinder : public FaceTypedBase {
 public:
  bool isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const override;
  GeomAbs_SurfaceType get_type() const override;
  TopoDS_Face buildFace(const FaceVectorType& faces) const override;
  /// As the base, but each loop starts from the last edge left, and an edge the same as the
  /// one just appended is passed over.
  void boundarySplit(const FaceVectorType& faces, LoopVectorType& loops) const override;

 private:
  FaceTypedCylinder();
  friend FaceTypedCylinder& getCylinderObject();
};

class FaceTypedBSpline : public FaceTypedBase {
 public:
  /// Same flags, degrees, poles (1e-7), weights (1e-7) and knots (exact). Failures inside the
  /// comparison go to the console and count as not equal.
  bool isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const override;
  GeomAbs_SurfaceType get_type() const override;
  TopoDS_Face buildFace(const FaceVectorType& faces) const override;

 private:
  FaceTypedBSpline();
  friend FaceTypedBSpline& getBSplineObject();
};

/// The process-wide face kinds, made on first use and never freed.
FaceTypedPlane& getPlaneObject();
FaceTypedCylinder& getCylinderObject();
FaceTypedBSpline& getBSplineObject();

/// Orders wires by the square extent of their bounding boxes, largest first.
struct WireSort {
  bool operator()(const TopoDS_Wire& wireOne, const TopoDS_Wire& wireTwo) const;
};

/// Appends the edges of the face in explorer order.
void getFaceEdges(const TopoDS_Face& face, EdgeVectorType& edges);
/// Appends the edges that bound the set of faces: an edge met an even number of times (shared
/// by two faces, a seam inside one face) cancels out. Kept in the order of their last
/// appearance.
void boundaryEdges(const FaceVectorType& faces, EdgeVectorType& edgesOut);
/// The face repaired (missing seam, orientation), or a null face when the repair fails.
TopoDS_Face fixFace(const TopoDS_Face& face);
/// Whether the wire runs more than half way around the cylinder's axis.
bool wireEncirclesAxis(const TopoDS_Wire& wire,
                       const opencascade::handle<Geom_CylindricalSurface>& cylinder);

}  // namespace TopoRefinement
