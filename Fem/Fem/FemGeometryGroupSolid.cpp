// Solid parts made from shell and compound parts of a geometry group.

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepLib.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <ShapeUpgrade_ShellSewing.hxx>
#include <algorithm>

#include "Console.h"
#include "ExceptionHandler.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemPart.h"
#include "Geom/FaceUniter.h"
#include "Geom/ShapeFeature.h"
#include "Project.h"

namespace Fem {

namespace {

/// The solid of a closed shell, oriented outward; a null shape (with a message) when the shell
/// is open or the solid is not valid.
TopoDS_Shape solidOfShell(const TopoDS_Shape& shape, const char* label) {
  TopTools_IndexedMapOfShape faces;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) faces.Add(it.Current());
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  for (int i = 1; i <= faces.Extent(); ++i) builder.Add(shell, faces(i));
  TopoDS_Shape work = shell;
  if (!BRepCheck_Analyzer(work, true).IsValid()) {
    ShapeUpgrade_ShellSewing sewing;
    work = sewing.ApplySewing(work, 0.0);
  }
  if (work.IsNull()) throw Standard_Failure("Shape is null");
  if (work.ShapeType() != TopAbs_SHELL) throw Standard_Failure("Shape is not a shell");
  BRepBuilderAPI_MakeSolid maker;
  bool any = false;
  for (TopExp_Explorer it(work, TopAbs_SHELL); it.More(); it.Next()) {
    const TopoDS_Shell& piece = TopoDS::Shell(it.Current());
    // An open shell bounds no volume: orienting it would still answer success.
    if (!BRep_Tool::IsClosed(piece)) {
      Viraz::MsgConsoleSingleton::Instance().Message(
          "%s is not made a solid: its shell is not closed.\n", label);
      return TopoDS_Shape();
    }
    maker.Add(piece);
    any = true;
  }
  if (!any) throw Standard_Failure("-=*Error: No shells or compsolids found in shape");
  TopoDS_Solid solid = maker.Solid();
  if (!BRepLib::OrientClosedSolid(solid) || !BRepCheck_Analyzer(solid, true).IsValid()) {
    Viraz::MsgConsoleSingleton::Instance().Message("%s is not made a solid: the shell does not bound a valid solid.\n",
                                                   label);
    return TopoDS_Shape();
  }
  return solid;
}

/// The compound's pieces with the faces of its solids and shells merged where they share a
/// surface; a shell that cannot be refined is kept unrefined.
TopoDS_Shape refinedCompound(const TopoDS_Shape& shape) {
  BRep_Builder builder;
  TopoDS_Compound result;
  builder.MakeCompound(result);
  for (TopExp_Explorer solids(shape, TopAbs_SOLID); solids.More(); solids.Next()) {
    Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
    for (TopExp_Explorer shells(solids.Current(), TopAbs_SHELL); shells.More(); shells.Next()) {
      TopoRefinement::FaceUniter uniter(TopoDS::Shell(shells.Current()));
      if (uniter.process() && uniter.isModified()) reshape->Replace(shells.Current(), uniter.getShell());
    }
    builder.Add(result, reshape->Apply(solids.Current()));
  }
  for (TopExp_Explorer shells(shape, TopAbs_SHELL, TopAbs_SOLID); shells.More(); shells.Next()) {
    // A shell whose faces cannot be merged into one shell stays as it is rather than vanish.
    TopoRefinement::FaceUniter uniter(TopoDS::Shell(shells.Current()));
    builder.Add(result, uniter.process() ? uniter.getShell() : TopoDS::Shell(shells.Current()));
  }
  const std::pair<TopAbs_ShapeEnum, TopAbs_ShapeEnum> loose[] = {
      {TopAbs_FACE, TopAbs_SHELL}, {TopAbs_WIRE, TopAbs_FACE}, {TopAbs_EDGE, TopAbs_WIRE}, {TopAbs_VERTEX, TopAbs_EDGE}};
  for (const auto& [kind, container] : loose) {
    for (TopExp_Explorer it(shape, kind, container); it.More(); it.Next())
      if (!it.Current().IsNull()) builder.Add(result, it.Current());
  }
  return result;
}

}  // namespace

void FemGeometryGroup::GenerateSolidShape(Geom::ShapeFeature* feature) {
  const auto& members = Member.get_values();
  if (!feature || !mProject || std::find(members.begin(), members.end(), feature) == members.end()) return;
  const TopoDS_Shape shape = feature->Shape.get_value();
  if (shape.IsNull()) return;
  const char* label = feature->Label.get_value();
  TopoDS_Shape made;
  try {
    switch (shape.ShapeType()) {
      case TopAbs_SOLID:
        Viraz::MsgConsoleSingleton::Instance().Message("%s is a solid shape, no operation applied.\n", label);
        return;
      case TopAbs_SHELL:
        made = solidOfShell(shape, label);
        if (made.IsNull()) return;
        break;
      case TopAbs_COMPOUND:
      case TopAbs_COMPSOLID:
        made = refinedCompound(shape);
        break;
      default:
        Viraz::MsgConsoleSingleton::Instance().Message("%s is ignored because it is neither a shell nor a compound.\n",
                                                       label);
        return;
    }
  } catch (const Standard_Failure& failure) {
    throw Viraz::ExceptionHandler(failure.GetMessageString());
  }
  const std::string name = std::string(label) + "_solid";
  auto* part = dynamic_cast<FemPart*>(mProject->add_object("Fem::FemPart", name.c_str()));
  if (!part) return;
  part->Source.set_value_no_event("BREP");
  part->Shape.set_value(made);
  part->Label.set_value(name.c_str());
  addObject(part);
  Obj::ProjectObjectExecReturn* failure = part->refresh();
  if (failure != Obj::ProjectObject::StdReturn) delete failure;
}

}  // namespace Fem
