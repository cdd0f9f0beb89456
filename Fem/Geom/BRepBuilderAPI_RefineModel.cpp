/*
 * Merges faces of a shape through FaceUniter, shell by shell, and records which shapes were
 * replaced or deleted. Construction does all the work: Build replaces the input in `myShape` with
 * the refined result and fills the history as each shell is processed. Modified and IsDeleted then
 * answer from that history.
 */
#include "BRepBuilderAPI_RefineModel.h"

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include "FaceUniter.h"

namespace Geom {

BRepBuilderAPI_RefineModel::BRepBuilderAPI_RefineModel(const TopoDS_Shape& shape) {
  myShape = shape;
  Build();
}

void BRepBuilderAPI_RefineModel::Build() {
  // Comes first because asking a null shape for its type below would itself raise an exception.
  if (myShape.IsNull()) throw Standard_Failure("Cannot remove splitter from empty shape");

  if (myShape.ShapeType() == TopAbs_SOLID) {
    BRepBuilderAPI_MakeSolid solid;
    for (TopExp_Explorer it(myShape, TopAbs_SHELL); it.More(); it.Next()) {
      TopoRefinement::FaceUniter uniter(TopoDS::Shell(it.Current()));
      // In a lone solid or shell a failed merge ends the whole build with an exception; inside a
      // compound the shell is kept as it was.
      if (!uniter.process()) throw Standard_Failure("Removing splitter failed");
      if (uniter.isModified()) {
        solid.Add(uniter.getShell());
        LogModifications(uniter);
      } else {
        // An untouched shell goes in as it is, so it stays the same shape and needs no history
        // entry.
        solid.Add(TopoDS::Shell(it.Current()));
      }
    }
    myShape = solid.Solid();
  } else if (myShape.ShapeType() == TopAbs_SHELL) {
    TopoRefinement::FaceUniter uniter(TopoDS::Shell(myShape));
    if (!uniter.process()) throw Standard_Failure("Removing splitter failed");
    myShape = uniter.getShell();
    LogModifications(uniter);
  } else if (myShape.ShapeType() == TopAbs_COMPOUND) {
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);

    for (TopExp_Explorer solids(myShape, TopAbs_SOLID); solids.More(); solids.Next()) {
      // One substitution table per solid: changed shells are noted in it, and Apply rebuilds the
      // solid with them. With nothing noted, Apply gives back the solid unchanged.
      opencascade::handle<BRepTools_ReShape> reshape = new BRepTools_ReShape();
      for (TopExp_Explorer shells(solids.Current(), TopAbs_SHELL); shells.More(); shells.Next()) {
        TopoRefinement::FaceUniter uniter(TopoDS::Shell(shells.Current()));
        if (uniter.process() && uniter.isModified()) {
          reshape->Replace(shells.Current(), uniter.getShell());
          LogModifications(uniter);
        }
      }
      builder.Add(compound, reshape->Apply(solids.Current(), TopAbs_SHAPE));
    }
    // The third argument skips shells inside a solid, which the loop above has already handled.
    for (TopExp_Explorer shells(myShape, TopAbs_SHELL, TopAbs_SOLID); shells.More();
         shells.Next()) {
      TopoRefinement::FaceUniter uniter(TopoDS::Shell(shells.Current()));
      if (uniter.process()) {
        builder.Add(compound, uniter.getShell());
        LogModifications(uniter);
      } else {
        // A shell that cannot be refined stays as it was rather than vanish.
        builder.Add(compound, shells.Current());
      }
    }
    // Each pass picks shapes of one kind that lie in no shape of the next higher kind. An edge of
    // a box is skipped because it lies in a wire, while a free edge is added by the third pass.
    // Nested compounds are walked through, so the result is one flat compound.
    const struct {
      TopAbs_ShapeEnum kind;
      TopAbs_ShapeEnum avoid;
    } loose[] = {{TopAbs_FACE, TopAbs_SHELL},
                 {TopAbs_WIRE, TopAbs_FACE},
                 {TopAbs_EDGE, TopAbs_WIRE},
                 {TopAbs_VERTEX, TopAbs_EDGE}};
    for (const auto& pass : loose)
      for (TopExp_Explorer it(myShape, pass.kind, pass.avoid); it.More(); it.Next())
        if (!it.Current().IsNull()) builder.Add(compound, it.Current());
    myShape = compound;
  }
  // Marks the result as available, without which Shape() raises an exception. A lone face, wire,
  // edge or vertex matches no branch and gets here unchanged.
  Done();
}

// The reference points into this object, so it must not outlive it. An empty list means that no
// replacement was recorded.
const TopTools_ListOfShape& BRepBuilderAPI_RefineModel::Modified(const TopoDS_Shape& shape) {
  const NCollection_List<TopoDS_Shape>* found = myModified.Seek(shape);
  return found != nullptr ? *found : myEmptyList;
}

Standard_Boolean BRepBuilderAPI_RefineModel::IsDeleted(const TopoDS_Shape& shape) {
  // IsSame ignores orientation, so a reversed use of a deleted face is found too.
  for (NCollection_List<TopoDS_Shape>::Iterator it(myDeleted); it.More(); it.Next())
    if (it.Value().IsSame(shape)) return Standard_True;
  return Standard_False;
}

// Each replaced shape maps to a single successor: if two faces A and B merge into U, the pairs (A,
// U) and (B, U) give two entries. A later pair for the same key overwrites the earlier one.
void BRepBuilderAPI_RefineModel::LogModifications(const TopoRefinement::FaceUniter& uniter) {
  for (const TopoRefinement::ShapePairType& pair : uniter.getModifiedShapes()) {
    NCollection_List<TopoDS_Shape> replacement;
    replacement.Append(pair.second);
    if (NCollection_List<TopoDS_Shape>* existing = myModified.ChangeSeek(pair.first))
      *existing = replacement;
    else
      myModified.Bind(pair.first, replacement);
  }
  for (const TopoDS_Shape& deleted : uniter.getDeletedShapes()) myDeleted.Append(deleted);
}

}  // namespace Geom
