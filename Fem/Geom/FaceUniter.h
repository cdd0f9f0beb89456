#pragma once

#include <climits>
#include <list>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <GeomAbs_SurfaceType.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <NCollection_List.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Wire.hxx>

// Face refinement: groups of adjacent faces of one shell that lie on one plane, cylinder or
// B-spline surface become one rebuilt face each, the result is sewn back into a shell and
// edges that continue each other are fused, with a record of which old face or edge became
// which new one.

namespace TopoRefinement {

using FaceVectorType = std::vector<TopoDS_Face>;
using EdgeVectorType = std::vector<TopoDS_Edge>;

/// Hashing and equality of shapes by their underlying shape and location (orientation
/// ignored), for the standard containers.
struct ShapeHash {
  std::size_t operator()(const TopoDS_Shape& shape) const { return static_cast<std::size_t>(shape.HashCode(INT_MAX)); }
};
struct ShapeSame {
  bool operator()(const TopoDS_Shape& a, const TopoDS_Shape& b) const { return a.IsSame(b); }
};
using ShapeSet = std::unordered_set<TopoDS_Shape, ShapeHash, ShapeSame>;

/// One kind of surface that faces can be merged on.
class FaceTypedBase {
 public:
  virtual bool isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const = 0;
  virtual GeomAbs_SurfaceType get_type() const = 0;
  /// The one face that replaces the group, or a null face when it cannot be built.
  virtual TopoDS_Face buildFace(const FaceVectorType& faces) const = 0;
  /// The closed boundary loops of the faces.
  virtual void boundarySplit(const FaceVectorType& facesIn, std::vector<EdgeVectorType>& boundariesOut) const;

  static GeomAbs_SurfaceType getFaceType(const TopoDS_Face& face);

 protected:
  explicit FaceTypedBase(GeomAbs_SurfaceType type) : surfaceType(type) {}
  ~FaceTypedBase() = default;
  GeomAbs_SurfaceType surfaceType;
};

class FaceTypedPlane : public FaceTypedBase {
 public:
  FaceTypedPlane() : FaceTypedBase(GeomAbs_Plane) {}
  bool isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const override;
  GeomAbs_SurfaceType get_type() const override { return GeomAbs_Plane; }
  TopoDS_Face buildFace(const FaceVectorType& faces) const override;
};

class FaceTypedCylinder : public FaceTypedBase {
 public:
  FaceTypedCylinder() : FaceTypedBase(GeomAbs_Cylinder) {}
  bool isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const override;
  GeomAbs_SurfaceType get_type() const override { return GeomAbs_Cylinder; }
  TopoDS_Face buildFace(const FaceVectorType& faces) const override;
  void boundarySplit(const FaceVectorType& facesIn, std::vector<EdgeVectorType>& boundariesOut) const override;
};

class FaceTypedBSpline : public FaceTypedBase {
 public:
  FaceTypedBSpline() : FaceTypedBase(GeomAbs_BSplineSurface) {}
  bool isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const override;
  GeomAbs_SurfaceType get_type() const override { return GeomAbs_BSplineSurface; }
  TopoDS_Face buildFace(const FaceVectorType& faces) const override;
};

/// The process-wide face-type objects, made on first use and never freed.
FaceTypedPlane& getPlaneObject();
FaceTypedCylinder& getCylinderObject();
FaceTypedBSpline& getBSplineObject();

/// The faces of a shell by surface type, for the registered types only.
class FaceTypeSplitter {
 public:
  void addShell(const TopoDS_Shell& shellIn) { shell = shellIn; }
  void registerType(GeomAbs_SurfaceType type);
  bool hasType(GeomAbs_SurfaceType type) const;
  void split();
  /// The faces of a registered type; an empty list for any other.
  const FaceVectorType& getTypedFaceVector(GeomAbs_SurfaceType type) const;

 private:
  std::map<GeomAbs_SurfaceType, FaceVectorType> typeMap;
  TopoDS_Shell shell;
};

/// Groups of faces connected through shared edges, each in depth-first preorder.
class FaceAdjacencySplitter {
 public:
  explicit FaceAdjacencySplitter(const TopoDS_Shell& shell);
  void split(const FaceVectorType& facesIn);
  std::size_t getGroupCount() const { return adjacencyArray.size(); }
  const FaceVectorType& getGroup(std::size_t index) const { return adjacencyArray[index]; }

 private:
  void recursiveFind(const TopoDS_Face& face, FaceVectorType& outVector);

  std::vector<FaceVectorType> adjacencyArray;
  ShapeSet processedSet;
  ShapeSet facesInMap;
  NCollection_IndexedDataMap<TopoDS_Shape, NCollection_List<TopoDS_Shape>, TopTools_ShapeMapHasher> faceToEdgeMap;
  NCollection_IndexedDataMap<TopoDS_Shape, NCollection_List<TopoDS_Shape>, TopTools_ShapeMapHasher> edgeToFaceMap;
};

/// Groups of faces that lie on one surface, each compared with a group's first face.
class FaceEqualitySplitter {
 public:
  void split(const FaceVectorType& faces, FaceTypedBase* object);
  std::size_t getGroupCount() const { return equalityVector.size(); }
  const FaceVectorType& getGroup(std::size_t index) const { return equalityVector[index]; }

 private:
  std::vector<FaceVectorType> equalityVector;
};

/// Merges the faces of one shell that lie on one surface.
class FaceUniter {
 public:
  explicit FaceUniter(const TopoDS_Shell& shellIn);
  /// True on success (also when nothing could be merged); false for a null shell or a sewn
  /// result that is not one shell.
  bool process();
  const TopoDS_Shell& getShell() const { return workShell; }
  bool isModified() const { return modifiedSignal; }
  /// (old face or edge of the input, its replacement) pairs.
  const std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>>& getModified() const { return modifiedShapes; }
  const std::vector<TopoDS_Shape>& getDeleted() const { return deletedShapes; }

 private:
  TopoDS_Shell workShell;
  std::vector<FaceTypedBase*> typeObjects;
  std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>> modifiedShapes;
  std::vector<TopoDS_Shape> deletedShapes;
  bool modifiedSignal = false;
};

/// The shell without the given faces.
TopoDS_Shell removeFaces(const TopoDS_Shell& shell, const FaceVectorType& faces);

/// The wire order of rebuilt faces: the wire with the larger box comes first (the outer one).
struct WireSort {
  bool operator()(const TopoDS_Wire& wireOne, const TopoDS_Wire& wireTwo) const;
};

void getFaceEdges(const TopoDS_Face& face, EdgeVectorType& edges);
/// The edges of the faces that no two of them share (a seam inside one face cancels too).
void boundaryEdges(const FaceVectorType& faces, EdgeVectorType& edgesOut);

/// The repaired face (missing seam and orientation), or a null face when repair fails.
TopoDS_Face fixFace(const TopoDS_Face& face);
/// Whether the wire runs more than half way around the cylinder's axis.
bool wireEncirclesAxis(const TopoDS_Wire& wire, const Handle(Geom_CylindricalSurface)& cylinder);

}  // namespace TopoRefinement
