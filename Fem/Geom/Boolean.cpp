#include "Boolean.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <Message_ProgressRange.hxx>
#include <TopoDS_Iterator.hxx>
#include <memory>

#include "ApplicationDPImporter.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "Project.h"
#include "SignalException.h"

KV_PROPERTY_SOURCE_ABSTRACT(Geom::Boolean, Geom::ShapeFeature)
KV_PROPERTY_SOURCE(Geom::Diff, Geom::Boolean)
KV_PROPERTY_SOURCE(Geom::Intersec, Geom::Boolean)
KV_PROPERTY_SOURCE(Geom::Union, Geom::Boolean)
KV_PROPERTY_SOURCE(Geom::Section, Geom::Boolean)
KV_PROPERTY_SOURCE(Geom::Fragments, Geom::Boolean)

namespace Geom {

bool holdsNoShape(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return true;
  if (shape.ShapeType() != TopAbs_COMPOUND) return false;
  for (TopoDS_Iterator it(shape); it.More(); it.Next())
    if (!holdsNoShape(it.Value())) return false;
  return true;
}

Boolean::Boolean() {
  Base.set_container(this);
  KV_ADD_PROPERTY(Base, "Base", nullptr, Obj::Prop_None, nullptr);
  Tool.set_container(this);
  KV_ADD_PROPERTY(Tool, "Tool", nullptr, Obj::Prop_None, nullptr);
}

Boolean::~Boolean() = default;

const char* Boolean::get_viewfeeder_name() const { return "GeomGui::ViewFeederBoolean"; }

bool Boolean::always_run() const {
  if (!Base.get_value() || !Tool.get_value()) return false;
  if (Base.isTouched() || Tool.isTouched()) return true;
  // A move of an operand changes its placed shape but touches nothing that is recomputed: the
  // result is computed again when an operand's shape is no longer the one it came from.
  const auto* base = dynamic_cast<const ShapeFeature*>(Base.get_value());
  const auto* tool = dynamic_cast<const ShapeFeature*>(Tool.get_value());
  return (base && !base->Shape.get_value().IsEqual(mComputedBase)) ||
         (tool && !tool->Shape.get_value().IsEqual(mComputedTool));
}

Obj::ProjectObjectExecReturn* Boolean::execute() {
  Viraz::SignalException guard;
  try {
    auto* base = dynamic_cast<ShapeFeature*>(Base.get_value());
    auto* tool = dynamic_cast<ShapeFeature*>(Tool.get_value());
    if (!base || !tool)
      return new Obj::ProjectObjectExecReturn("Linked object is not a Part object");
    const TopoDS_Shape baseShape = base->Shape.get_value();
    const TopoDS_Shape toolShape = tool->Shape.get_value();
    if (baseShape.IsNull() || toolShape.IsNull()) throw Standard_Failure("null operand");
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation(makeOperation(baseShape, toolShape));
    if (!operation->IsDone() || operation->HasErrors())
      return new Obj::ProjectObjectExecReturn("Boolean operation failed");
    const TopoDS_Shape result = operation->Shape();
    // Operands that do not meet (a common part or a section of shapes apart, a cut by a tool
    // that holds the base) give an empty compound: nothing to mesh, so no result either.
    if (holdsNoShape(result)) return new Obj::ProjectObjectExecReturn("Resulting shape is null");
    Shape.set_value(result);
    mComputedBase = baseShape;
    mComputedTool = toolShape;
    return Obj::ProjectObject::StdReturn;
  } catch (...) {
    return new Obj::ProjectObjectExecReturn(
        "A fatal error occurred when running boolean operation");
  }
}

void Boolean::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, shortName());
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    const std::string prefix = std::string(shortName()) + "::";
    writeAttribute(*group, "BaseId", Base.get_value() ? Base.get_value()->getObjectId() : 0u,
                   prefix + "BaseId");
    writeAttribute(*group, "ToolId", Tool.get_value() ? Tool.get_value()->getObjectId() : 0u,
                   prefix + "ToolId");
  }
  ShapeFeature::save(writer, own);
}

void Boolean::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  mStoredBase = Obj::ApplicationDPImporter::resumeUInt(group, "BaseId");
  mStoredTool = Obj::ApplicationDPImporter::resumeUInt(group, "ToolId");
  mLinksPending = mStoredBase != 0 || mStoredTool != 0;
  ShapeFeature::resume(reader, path);
}

void Boolean::ExecuteAfterResume() {
  mLinksPending = false;
  ShapeFeature::ExecuteAfterResume();
  if (!mProject || (mStoredBase == 0 && mStoredTool == 0)) return;
  Base.set_value(mProject->get_object(mStoredBase));
  Tool.set_value(mProject->get_object(mStoredTool));
  mStoredBase = mStoredTool = 0;
  // An operand that is made from other features itself (and stored after this one) is made
  // first: its shape is not stored.
  resumeLinkedFirst(Base.get_value());
  resumeLinkedFirst(Tool.get_value());
  // The operands are all read now: the feature is computed again from them (and at the next
  // recompute when that fails, as its links stay touched).
  Obj::ProjectObjectExecReturn* result = refresh();
  if (result == Obj::ProjectObject::StdReturn) {
    Base.setStatus(Obj::Property::Touched, false);
    Tool.setStatus(Obj::Property::Touched, false);
  }
  delete result;
}

bool Boolean::keepsShapeFile() const {
  if (ShapeFeature::keepsShapeFile()) return true;
  return (!Base.get_value() || !Tool.get_value()) && (!Shape.get_value().IsNull() || holdsUnreadShapeFile());
}

BRepAlgoAPI_BooleanOperation* Diff::makeOperation(const TopoDS_Shape& base,
                                                  const TopoDS_Shape& tool) const {
  return runKeepingOperands(new BRepAlgoAPI_Cut(), base, tool);
}

BRepAlgoAPI_BooleanOperation* Intersec::makeOperation(const TopoDS_Shape& base,
                                                      const TopoDS_Shape& tool) const {
  return runKeepingOperands(new BRepAlgoAPI_Common(), base, tool);
}

BRepAlgoAPI_BooleanOperation* Union::makeOperation(const TopoDS_Shape& base,
                                                   const TopoDS_Shape& tool) const {
  return runKeepingOperands(new BRepAlgoAPI_Fuse(), base, tool);
}

BRepAlgoAPI_BooleanOperation* Section::makeOperation(const TopoDS_Shape& base,
                                                     const TopoDS_Shape& tool) const {
  return runKeepingOperands(new BRepAlgoAPI_Section(), base, tool);
}

BRepAlgoAPI_BooleanOperation* Fragments::makeOperation(const TopoDS_Shape& base,
                                                       const TopoDS_Shape& tool) const {
  return runKeepingOperands(new BRepAlgoAPI_Section(), base, tool);
}

}  // namespace Geom
