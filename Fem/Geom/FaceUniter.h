#pragma once

// Face refinement: the adjacent faces of a shell that lie on one plane, cylinder or B-spline
// surface become one face, and the history says which old face or edge became which new one.

#include <NCollection_IndexedDataMap.hxx>
#include <NCollection_List.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shell.hxx>
#include <map>
#include <utility>
#include <vector>

#include "FaceTypedBase.h"

namespace TopoRefinement {

using ShapePairType = std::pair<TopoDS_Shape, TopoDS_Shape>;
using ShapePairVectorType = std::vector<ShapePairType>;
using ShapeVectorType = std::vector<TopoDS_Shape>;
using FaceGroupVectorType = std::vector<FaceVectorType>;

/// Sorts the faces of a shell by surface type; only registered types are kept.
class FaceTypeSplitter {
 public:
  void addShell(const TopoDS_Shell& shellIn) { shell = shellIn; }
  void registerType(GeomAbs_SurfaceType type);
  bool hasType(GeomAbs_SurfaceType type) const;
  void split();
  /// The faces of a registered type in explorer order; an empty list for another type.
  const FaceVectorType& getTypedFaceVector(GeomAbs_SurfaceType type) const;

 private:
  std::map<GeomAbs_SurfaceType, FaceVectorType> typeMap;
  TopoDS_Shell shell;
};

/// Groups faces into connected sets (faces connected through shared edges).
class FaceAdjacencySplitter {
 public:
  explicit FaceAdjacencySplitter(const TopoDS_Shell& shell);
  /// Groups of two or more of the given faces, each in depth-first preorder from its first face.
  void split(const FaceVectorType& facesIn);
  /// Appends `face` and every unvisited input face connected to it, depth first.
  void recursiveFind(const TopoDS_Face& face, FaceVectorType& outVector);
  const FaceGroupVectorType& getGroups() const { return adjacencyArray; }

 private:
  FaceGroupVectorType adjacencyArray;
  TopTools_MapOfShape processedMap;
  TopTools_MapOfShape facesInMap;
  NCollection_IndexedDataMap<TopoDS_Shape, NCollection_List<TopoDS_Shape>, TopTools_ShapeMapHasher>
      faceToEdgeMap;
  TopTools_IndexedDataMapOfShapeListOfShape edgeToFaceMap;
};

/// Groups faces that lie on one surface of a kind (each compared with a group's first face).
class FaceEqualitySplitter {
 public:
  void split(const FaceVectorType& faces, const FaceTypedBase* object);
  const FaceGroupVectorType& getGroups() const { return equalityVector; }

 private:
  FaceGroupVectorType equalityVector;
};

/// A new shell without the given faces.
TopoDS_Shell removeFaces(const TopoDS_Shell& shell, const FaceVectorType& faces);

/// Refines one shell. Construct it on the shell, call process() once, then read the shell, the
/// modified flag and the history.
class FaceUniter {
 public:
  explicit FaceUniter(const TopoDS_Shell& shellIn);
  FaceUniter(const FaceUniter&) = delete;
  FaceUniter& operator=(const FaceUniter&) = delete;
  ~FaceUniter() = default;

  /// Merges the faces; false for a null shell or when the result cannot be sewn into one
  /// shell. OCCT failures while rebuilding faces pass to the caller.
  bool process();

  /// The refined shell (the given one when nothing was merged).
  const TopoDS_Shell& getShell() const { return workShell; }
  bool isModified() const { return modifiedSignal; }
  /// (old face or edge of the input shell, what it became), in the order they were recorded.
  const ShapePairVectorType& getModifiedShapes() const { return modifiedShapes; }
  const ShapeVectorType& getDeletedShapes() const { return deletedShapes; }

 private:
  TopoDS_Shell workShell;
  std::vector<const FaceTypedBase*> typeObjects;
  ShapePairVectorType modifiedShapes;
  ShapeVectorType deletedShapes;
  bool modifiedSignal = false;
};

}  // namespace TopoRefinement
