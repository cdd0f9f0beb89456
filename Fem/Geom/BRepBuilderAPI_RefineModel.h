#pragma once

#include <BRepBuilderAPI_MakeShape.hxx>
#include <NCollection_DataMap.hxx>
#include <NCollection_List.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>

namespace TopoRefinement {
class FaceUniter;
}

namespace Geom {

/// Face refinement as a shape builder: every shell of the shape (alone, in solids or in
/// compounds) is refined by a face uniter, and Modified answers which input faces and edges
/// became which.
class BRepBuilderAPI_RefineModel : public BRepBuilderAPI_MakeShape {
 public:
  /// Refines at once; a null shape raises "Cannot remove splitter from empty shape", a shell
  /// of a solid or a lone shell that cannot be refined "Removing splitter failed".
  explicit BRepBuilderAPI_RefineModel(const TopoDS_Shape& shape);

  void Build();
  const TopTools_ListOfShape& Modified(const TopoDS_Shape& shape) override;
  Standard_Boolean IsDeleted(const TopoDS_Shape& shape) override;

  void LogModifications(const TopoRefinement::FaceUniter& uniter);

 private:
  NCollection_DataMap<TopoDS_Shape, NCollection_List<TopoDS_Shape>, TopTools_ShapeMapHasher>
      myModified;
  NCollection_List<TopoDS_Shape> myEmptyList;
  NCollection_List<TopoDS_Shape> myDeleted;
};

}  // namespace Geom
