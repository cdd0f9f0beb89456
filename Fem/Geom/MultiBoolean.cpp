/*
 * Builds boolean features of several operands once, from a list of objects, and then keeps them as
 * they are. Each operation enters through operate, which gathers the shape features, runs a
 * callback on their shapes and stores result and operands only after the callback has returned.
 * Difference, intersection and section share fold as that callback's source and work pairwise;
 * union and fragments hand all shapes to one Open CASCADE builder. Storing makes this feature the
 * operands' parent, which revertBoolean turns back to the geometry group in a FEM project.
 */
#include "MultiBoolean.h"

#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <Message_ProgressRange.hxx>
#include <TopTools_ListOfShape.hxx>
#include <functional>
#include <memory>

#include "Boolean.h"
#include "Console.h"
#include "Hdf5FileWriter.h"
#include "HostServices.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE_ABSTRACT(Geom::MultiBoolean, Geom::ShapeFeature)
KV_PROPERTY_SOURCE(Geom::MultiDiff, Geom::MultiBoolean)
KV_PROPERTY_SOURCE(Geom::MultiIntersec, Geom::MultiBoolean)
KV_PROPERTY_SOURCE(Geom::MultiSection, Geom::MultiBoolean)
KV_PROPERTY_SOURCE(Geom::MultiUnion, Geom::MultiBoolean)
KV_PROPERTY_SOURCE(Geom::MultiFragments, Geom::MultiBoolean)

namespace Geom {

namespace {

// Travels through fold as a plain int, because the header does not know this enumeration.
enum FoldKind { FoldCut, FoldCommon, FoldSection };

}  // namespace

MultiBoolean::MultiBoolean() = default;
MultiBoolean::~MultiBoolean() = default;

const char* MultiBoolean::get_viewfeeder_name() const { return "GeomGui::ViewFeederMultiBoolean"; }

// The concrete classes below override this with false, so a touched operand list does not make
// them run.
bool MultiBoolean::always_run() const { return Member.isTouched(); }

// Succeeds without touching "Shape": the result comes from the operation methods alone, and a
// recompute must not disturb it.
Obj::ProjectObjectExecReturn* MultiBoolean::execute() { return Obj::ProjectObject::StdReturn; }

// Objects that are no shape features and suppressed operands are passed over. With one valid and
// one suppressed operand the state is Valid; with both suppressed nothing was examined and it is
// Undefined.
int MultiBoolean::check_input() {
  int examined = 0;
  bool valid = true;
  for (Obj::ProjectObject* member : Member.get_values()) {
    auto* operand = dynamic_cast<ShapeFeature*>(member);
    if (!operand || operand->isSuppressed()) continue;
    ++examined;
    // The loop goes on after an invalid operand, so that the check of each remaining one still
    // runs; a nested boolean stores its own state that way.
    if (operand->check_input() != Interface::Valid) valid = false;
  }
  const Interface::eKVObjectState state =
      examined > 0 && valid ? Interface::Valid : Interface::Undefined;
  setObjectState(state);
  return state;
}

// Hides the inherited properties listed here on a feature that belongs to a project; their values
// stay as they are.
void MultiBoolean::ExecuteAfterCreation() {
  if (!mProject) return;
  for (Obj::Property* property : std::initializer_list<Obj::Property*>{
           &Shape, &PseudoShape, &StructureType, &Material, &CrossSection, &Thickness,
           &IntegrationPoints, &ReferenceVector, &RigidBody, &CreateParticles, &ParticlesBy,
           &LatticeStyle, &LatticeScale, &UnitsValue, &Keyword, &SimulationBox, &Mass})
    property->setStatus(Obj::Property::Hidden, true);
}

// Passes the call on to the operands, nested booleans included, and skips null entries.
void MultiBoolean::ExecuteAfterResume() {
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->ExecuteAfterResume();
}

// Undoes the parent change of setResult and lists the operands in the group again. "Member" and
// "Shape" of this feature stay filled. Outside a FEM project, or without a group that has a
// "Member" list, nothing happens.
void MultiBoolean::revertBoolean() {
  if (!mProject || mProject->getDocTag() != kvCAE::DOC_FEM) return;
  Obj::ProjectObject* group = HostServices::instance().geometryGroup(*mProject);
  if (!group) return;
  auto* members = dynamic_cast<Obj::PropertyCoupleArray*>(group->get_property_by_name("Member"));
  if (!members) return;
  for (Obj::ProjectObject* operand : Member.get_values()) {
    if (!operand) continue;
    operand->setParent(group);
    members->add_value(operand);
  }
}

// Appends to both lists in step, so shapes[i] belongs to members[i]. Null objects fail the cast
// and drop out like other non-shapes, while a feature with a null shape stays in and counts
// towards the minimum in operate.
void MultiBoolean::collectOperands(const std::vector<Obj::ProjectObject*>& objects,
                                   std::vector<TopoDS_Shape>& shapes,
                                   std::vector<Obj::ProjectObject*>& members) {
  for (Obj::ProjectObject* object : objects) {
    auto* feature = dynamic_cast<ShapeFeature*>(object);
    if (!feature) continue;
    shapes.push_back(feature->Shape.get_value());
    members.push_back(object);
  }
}

void MultiBoolean::setResult(const TopoDS_Shape& shape,
                             const std::vector<Obj::ProjectObject*>& members) {
  Shape.set_value(shape);
  Member.set_values(members);
  // The operands now hang below this feature instead of their former parent.
  for (Obj::ProjectObject* member : members) member->setParent(this);
}

void MultiBoolean::reportFailure(const Standard_Failure& failure) {
  // The message can be null, which must not reach the %s format.
  const char* text = failure.GetMessageString();
  Viraz::MsgConsoleSingleton::Instance().Error("Error: OpenCASCADE exception %s.\n",
                                               text ? text : "");
}

bool MultiBoolean::operate(const std::vector<Obj::ProjectObject*>& objects, std::size_t minimum,
                           const std::function<TopoDS_Shape(const std::vector<TopoDS_Shape>&)>& make) {
  std::vector<TopoDS_Shape> shapes;
  std::vector<Obj::ProjectObject*> members;
  collectOperands(objects, shapes, members);
  // The count is taken after filtering: three objects with only one shape feature among them are
  // too few for a minimum of 2. The empty test covers a minimum of 0.
  if (shapes.empty() || shapes.size() < minimum) return false;
  try {
    // The callback finishes before setResult starts, so an exception from it leaves "Shape",
    // "Member" and the operands' parents untouched.
    setResult(make(shapes), members);
    return true;
  } catch (const Standard_Failure& failure) {
    reportFailure(failure);
    return false;
  }
}

// Carries a running result through the operands from left to right: for A, B and C the difference
// is (A - B) - C. The order therefore matters for a cut. A single operand comes back as it is,
// without any operation.
bool MultiBoolean::fold(const std::vector<Obj::ProjectObject*>& objects, int kind,
                        const char* failedText, const char* invalidText) {
  return operate(objects, 1, [&](const std::vector<TopoDS_Shape>& shapes) {
    TopoDS_Shape running;
    for (const TopoDS_Shape& operand : shapes) {
      // Until a non-null shape turns up there is nothing to operate on, so that shape becomes the
      // start value.
      if (running.IsNull()) {
        running = operand;
        continue;
      }
      BRepAlgoAPI_BooleanOperation* made = nullptr;
      if (kind == FoldCut)
        made = new BRepAlgoAPI_Cut();
      else if (kind == FoldCommon)
        made = new BRepAlgoAPI_Common();
      else
        made = new BRepAlgoAPI_Section();
      // The pointer frees the operation at the end of each round, also when the next line throws;
      // the shape taken from it shares its geometry by handle and outlives it.
      std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation(runKeepingOperands(made, running, operand));
      if (!operation->IsDone() || operation->HasErrors()) throw Viraz::ExceptionHandler(failedText);
      running = operation->Shape();
    }
    // Tested once after the last step, so it also covers a lone operand or operands that were all
    // null.
    if (holdsNoShape(running)) throw Viraz::ExceptionHandler(invalidText);
    return running;
  });
}

// The own group has to exist first, since both the "Scale" attribute and the inherited attributes
// go into the path it returns. The inner block ends the group resource before ShapeFeature::save
// writes to the same group.
void MultiBoolean::saveAs(Hdf5FileWriter& writer, const std::string& path, const char* className,
                          bool scale) {
  const std::string own = prepare_own_group(writer, path, className);
  if (scale) {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    writeAttribute(*group, "Scale", 1.0, std::string(className) + "::Scale");
  }
  ShapeFeature::save(writer, own);
}

// --- the leaves --------------------------------------------------------------------------------

#define KV_MULTI_LEAF_COMMON(Name, Label, Feeder, Scale)                                  \
  Name::Name() {                                                                          \
    mVersion = 1;                                                                         \
    Source.set_value_no_event(Label);                                                     \
  }                                                                                       \
  const char* Name::get_viewfeeder_name() const { return Feeder; }                        \
  bool Name::always_run() const { return false; }                                         \
  Obj::ProjectObjectExecReturn* Name::execute() { return Obj::ProjectObject::StdReturn; } \
  void Name::save(Hdf5FileWriter& writer, const std::string& path) {                      \
    saveAs(writer, path, #Name, Scale);                                                   \
  }

// The first argument also becomes the stored class name, without its namespace, such as
// "MultiDiff". The last one decides whether "Scale" is written: true for the three pairwise
// operations, false for union and fragments. The label is set without raising a change event.
KV_MULTI_LEAF_COMMON(MultiDiff, "BooleanDifference", "GeomGui::ViewFeederMultiDiff", true)
KV_MULTI_LEAF_COMMON(MultiIntersec, "BooleanIntersec", "GeomGui::ViewFeederMultiIntersec", true)
KV_MULTI_LEAF_COMMON(MultiSection, "BooleanSection", "GeomGui::ViewFeederMultiSection", true)
KV_MULTI_LEAF_COMMON(MultiUnion, "BooleanUnion", "GeomGui::ViewFeederMultiUnion", false)
KV_MULTI_LEAF_COMMON(MultiFragments, "BooleanFragments", "GeomGui::ViewFeederMultiFragments", false)

#undef KV_MULTI_LEAF_COMMON

bool MultiDiff::multiDiff(const std::vector<Obj::ProjectObject*>& objects) {
  return fold(objects, FoldCut, "Difference operation failed!", "Invalid difference shape!");
}

bool MultiIntersec::multiCommon(const std::vector<Obj::ProjectObject*>& objects) {
  return fold(objects, FoldCommon, "Intersection operation failed!", "Invalid intersected shape!");
}

bool MultiSection::multiSection(const std::vector<Obj::ProjectObject*>& objects) {
  // A section yields edges and vertices, so from the third operand on it is these curves, no
  // longer the first solid, that are intersected.
  return fold(objects, FoldSection, "Intersection operation failed!", "Invalid intersected shape!");
}

// Needs two shape features at least. For A, B and C the argument is A and the tools are B and C,
// all fused in one build rather than step by step.
bool MultiUnion::multiUnion(const std::vector<Obj::ProjectObject*>& objects, double tolerance) {
  return operate(objects, 2, [tolerance](const std::vector<TopoDS_Shape>& shapes) {
    TopTools_ListOfShape arguments, tools;
    arguments.Append(shapes.front());
    for (std::size_t i = 1; i < shapes.size(); ++i) tools.Append(shapes[i]);
    BRepAlgoAPI_Fuse fuse;
    fuse.SetArguments(arguments);
    fuse.SetTools(tools);
    // The fuzzy value closes gaps by widening the tolerances of what is fused: in the result,
    // not in the operands' own shapes.
    fuse.SetNonDestructive(Standard_True);
    // Zero or a negative tolerance leaves Open CASCADE's default in force.
    if (tolerance > 0) fuse.SetFuzzyValue(tolerance);
    fuse.Build(Message_ProgressRange());
    if (!fuse.IsDone() || fuse.HasErrors() || fuse.Shape().IsNull())
      throw Viraz::ExceptionHandler("MultiUnion failed");
    return fuse.Shape();
  });
}

// All shapes are arguments of equal rank here; there are no tools, so no operand is favoured.
bool MultiFragments::multiFragments(const std::vector<Obj::ProjectObject*>& objects) {
  return operate(objects, 1, [](const std::vector<TopoDS_Shape>& shapes) {
    TopTools_ListOfShape arguments;
    for (const TopoDS_Shape& shape : shapes) arguments.Append(shape);
    BRepAlgoAPI_BuilderAlgo builder;
    builder.SetArguments(arguments);
    // Keeps the builder from altering the operands' own shapes, which stay in use as members.
    builder.SetNonDestructive(Standard_True);
    builder.Build(Message_ProgressRange());
    if (!builder.IsDone() || builder.HasErrors())
      throw Viraz::ExceptionHandler("Boolean fragments operation failed!");
    // Must follow the error test and precede Shape(), which then returns the simplified result.
    // The two flags unify edges and faces; 1e-12 is the angular tolerance in radians, so only
    // practically exact alignment is merged.
    builder.SimplifyResult(Standard_True, Standard_True, 1e-12);
    if (builder.Shape().IsNull()) throw Viraz::ExceptionHandler("Invalid fragment shape!");
    return builder.Shape();
  });
}

}  // namespace Geom
