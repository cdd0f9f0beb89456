/*
 * Implements four boundary conditions of a finite element study: a remote displacement with six
 * components and a mass, a spring, a periodic pair of selections and an acceleration. The
 * constructors declare the properties, on_changed reacts to edits, check_input records whether the
 * condition can be used, and getBCValues turns the stored values into the numbered steps of a case
 * record. Remote displacement and acceleration also keep a step table, whose columns follow the
 * order of their components. In save and resume the attribute names and table types must stay the
 * same on both sides. Both use the leaf's own group first and then call FemConditionBase for the
 * rest.
 */
#include "Fem/FemBCRemote.h"

#include "ApplicationDPImporter.h"
#include "BCEntry.h"
#include "CAEBC.h"
#include "EditorCoreData.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemStudy.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "MeshTools.h"
#include "TopologyFeature.h"
#include "UnitsHub.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

KV_PROPERTY_SOURCE(Fem::FemBCRemoteDisplacement, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCSpring, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCPeriodic, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCAcceleration, Fem::FemBoundaryCondition)

namespace Fem {

using Importer = Obj::ApplicationDPImporter;

namespace {

/// The scoping check of the boundary-condition base; Valid is recorded.
int finishCheck(FemBoundaryCondition& condition) {
  // The call is qualified on purpose: the leaf classes reach this helper from their own
  // check_input, so a virtual call would come back here without end.
  const int base = condition.FemBoundaryCondition::check_input();
  // Any other result goes back to the caller as it is, and no state is set here for it.
  if (base != Interface::Valid) return base;
  condition.setObjectState(Interface::Valid);
  return Interface::Valid;
}

constexpr Obj::PropertyType SymbolList = Obj::PropertyType(9);

/// The symbol lists of the leaf's own table: declared with its group and text, empty, hidden.
void declareSymbols(FemConditionBase& c, Obj::PropertyCoreData& data, const char* group, const char* pointsText,
                    const char* normalsText) {
  // The list holds one zero vector while it is added to the property table and is emptied right
  // after, so a new condition starts without symbols. The no-event setters keep this from counting
  // as an edit during construction.
  c.Points.set_values_no_event({Viraz::Vector3<double>(0.0, 0.0, 0.0)});
  data.add_property(&c, "Points", &c.Points, group, SymbolList, pointsText);
  c.Points.set_values_no_event({});
  c.Points.setStatus(Obj::Property::Hidden, true);
  // A null text means the condition has no normals to declare; the spring uses this and gets
  // Points alone.
  if (!normalsText) return;
  c.Normals.set_values_no_event({Viraz::Vector3<double>(0.0, 0.0, 0.0)});
  data.add_property(&c, "Normals", &c.Normals, group, SymbolList, normalsText);
  c.Normals.set_values_no_event({});
  c.Normals.setStatus(Obj::Property::Hidden, true);
}

// Gives null unless the project is a ProjectFem and the direct parent is a FemStudy, so callers
// must test the result before using it.
FemStudy* studyOf(const FemConditionBase& c) {
  return dynamic_cast<ProjectFem*>(c.get_project()) ? dynamic_cast<FemStudy*>(c.getParent()) : nullptr;
}

}  // namespace

// --- remote displacement --------------------------------------------------------------------

const char* FemBCRemoteDisplacement::sDisplacementX = "Displacement X";
const char* FemBCRemoteDisplacement::sDisplacementY = "Displacement Y";
const char* FemBCRemoteDisplacement::sDisplacementZ = "Displacement Z";
const char* FemBCRemoteDisplacement::sRotationX = "Rotation X";
const char* FemBCRemoteDisplacement::sRotationY = "Rotation Y";
const char* FemBCRemoteDisplacement::sRotationZ = "Rotation Z";
const char* FemBCRemoteDisplacement::sMass = "Mass";

// Declares the six components from one table, so that name, text and quantity kind stay together,
// then adds the mass and the symbol lists. mConditionType has to be set before the table is
// initialised at the end, because it is passed to that call.
FemBCRemoteDisplacement::FemBCRemoteDisplacement() {
  mVersion = 2;
  mConditionType = 19;
  struct Declared {
    Obj::PropertyBCQuantity* property;
    const char* name;
    const char* text;
    int kind;
  };
  // The rows are in the order of component(): X, Y, Z displacement, then X, Y, Z rotation.
  const Declared declared[] = {
      {&DisplacementX, sDisplacementX, "Displacement X imposed on the selected boundaries", 269},
      {&DisplacementY, sDisplacementY, "Displacement Y imposed on the selected boundaries", 270},
      {&DisplacementZ, sDisplacementZ, "Displacement Z imposed on the selected boundaries", 271},
      {&RotationX, sRotationX, "Rotation X imposed on the selected boundaries", 913},
      {&RotationY, sRotationY, "Rotation Y imposed on the selected boundaries", 914},
      {&RotationZ, sRotationZ, "Rotation Z imposed on the selected boundaries", 915}};
  for (const Declared& d : declared) {
    // A component starts blank and Free, which on_changed reads as not imposed. Both are set
    // without an event, since nothing has been entered yet.
    d.property->set_value_no_event(blankValue());
    d.property->set_container(this);
    KV_ADD_PROPERTY(*d.property, d.name, "Definition", Obj::Prop_None, d.text);
    d.property->kind = static_cast<kvUnit::kvQuantity>(d.kind);
    d.property->setLoadValueType_NoEvent(kvGph::Free);
  }
  // Unlike the components, the mass starts at a real zero and not at the blank marker, so a mass
  // that was never entered reaches the case as 0.
  Mass.set_value_no_event(0.0);
  Mass.set_container(this);
  KV_ADD_PROPERTY(Mass, sMass, "Definition", Obj::Prop_None, "Mass imposed on the rigid body node.");
  declareSymbols(*this, propertyData, "Definition", "Points where symbols are drawn", "Normals where symbols are drawn");
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCRemoteDisplacement::~FemBCRemoteDisplacement() = default;

// Maps a table column to its property: 0 to 2 are the displacements and 3 to 5 the rotations. An
// index outside that range, such as -1 or 6, gives null. on_changed passes the same index on as
// the column number, so reordering this list would move values to other columns.
Obj::PropertyBCQuantity* FemBCRemoteDisplacement::component(int index) {
  Obj::PropertyBCQuantity* all[] = {&DisplacementX, &DisplacementY, &DisplacementZ, &RotationX, &RotationY, &RotationZ};
  return index >= 0 && index < 6 ? all[index] : nullptr;
}

// Finds the edited property by its address. An edit of Rotation X, for example, matches k = 3 and
// is written to column 3 of the table.
void FemBCRemoteDisplacement::on_changed(const Obj::Property* property) {
  for (int k = 0; k < 6; ++k) {
    if (property != component(k)) continue;
    // A component whose load type is Free is written as not imposed; any other type counts as
    // imposed.
    writeEditedColumn(*component(k), component(k)->getLoadValueType() != kvGph::Free, 0.0, k);
    markValueChanged();
  }
  // The mass reaches the case too.
  if (property == &Mass) markValueChanged();
  // The base is told about every change, whether or not it was one of the properties above, and
  // only after the table column is up to date.
  FemBoundaryCondition::on_changed(property);
}

// The tests run from the cheapest to the most specific and the first failure decides the result:
// suppression, physics type, the six quantities, then the scoping.
int FemBCRemoteDisplacement::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  // A negative physics type is let through, so the condition is refused only when a type is known
  // and differs from 1.
  if (physics >= 0 && physics != 1) return reportUnsupported(*this);
  const int r = checkQuantities({&DisplacementX, &DisplacementY, &DisplacementZ, &RotationX, &RotationY, &RotationZ});
  if (r != Interface::Valid) return r;
  return finishCheck(*this);
}

// The result of the check is not returned; what remains of it is the object state that check_input
// records.
Obj::ProjectObjectExecReturn* FemBCRemoteDisplacement::execute() {
  check_input();
  return Obj::ProjectObject::execute();
}

// Copies the leaf's own properties when the source has the same type, and leaves the rest to the
// base. With a source of another type only the base part is copied.
void FemBCRemoteDisplacement::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCRemoteDisplacement*>(&other)) {
    DisplacementX = o->DisplacementX;
    DisplacementY = o->DisplacementY;
    DisplacementZ = o->DisplacementZ;
    RotationX = o->RotationX;
    RotationY = o->RotationY;
    RotationZ = o->RotationZ;
    Mass = o->Mass;
    Points = o->Points;
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

void FemBCRemoteDisplacement::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  // The components go through the shared conversion, and the guard declared after it covers the
  // mass alone.
  convertQuantities(units, {&DisplacementX, &DisplacementY, &DisplacementZ, &RotationX, &RotationY, &RotationZ});
  // The mass is handed to the case in the case's units: it follows the unit system as well.
  InternalChange converting(*this);
  Mass.onUnitsChanged(units);
}

bool FemBCRemoteDisplacement::getBCValues(kvCAE::CAEBC* record) {
  // A table of fewer than two rows holds no step to impose: the case would get a record without
  // the condition's identity or steps, and the solve would go on without the rigid body.
  std::vector<StepRow> rows;
  if (!record || !readStepRows(rows)) return false;
  // The record is labelled with the type number set in the constructor and with six components,
  // matching the six values handed on per step. The mass travels beside the steps as the single
  // entry of doubleList, as it does not vary with the step.
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(19), 6);
  record->doubleList = {Mass.get_value()};
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<double>& values = rows[r].values;
    // Columns 3 to 5 are the rotations, converted here from the default angle unit; the
    // displacements in columns 0 to 2 are left alone. The size test keeps a short row from being
    // read past its end, and without a units hub the angles go on unchanged.
    if (hub)
      for (std::size_t k = 3; k < 6 && k < values.size(); ++k)
        values[k] = hub->convertFromDefaultUnit(kvUnit::kvqAngle, values[k], static_cast<kvUnit::UnitType>(301));
    // The row's position gives the step number, and the time comes from getTimeByStep for that
    // number. With three rows the record gets steps 0, 1 and 2.
    record->addStep(static_cast<unsigned>(r),
                    new kvCAE::BCEntry(getTimeByStep(static_cast<unsigned>(r)), rows[r].imposed, values, rows[r].kind,
                                       static_cast<kvCAE::BCSubType>(mConditionSubType)));
  }
  return true;
}

void FemBCRemoteDisplacement::save(Hdf5FileWriter& writer, const std::string& path) {
  static const char* cls = "FemBCRemoteDisplacement";
  // The path returned here is the leaf's group, and it is used both for the values below and for
  // the base's part at the end.
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    // The inner block ends the life of this group handle before the base writes to the same path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // Each component is stored as a pair, the value and its load type, under two names that resume
    // reads back.
    leaf::writeQuantity(*group, cls, "DisplacementX", "DispValTypeX", DisplacementX);
    leaf::writeQuantity(*group, cls, "DisplacementY", "DispValTypeY", DisplacementY);
    leaf::writeQuantity(*group, cls, "DisplacementZ", "DispValTypeZ", DisplacementZ);
    leaf::writeQuantity(*group, cls, "RotationX", "RotValTypeX", RotationX);
    leaf::writeQuantity(*group, cls, "RotationY", "RotValTypeY", RotationY);
    leaf::writeQuantity(*group, cls, "RotationZ", "RotValTypeZ", RotationZ);
    leaf::write(*group, cls, "Mass", Mass.get_value());
    // The handle is given away here, so it must not be used afterwards; anything new to be written
    // belongs above this line.
    saveTableData(Obj::TableTimeTwoVectorsImposedBoth, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

// Without a project or a stored group nothing is read and the condition keeps its present values.
void FemBCRemoteDisplacement::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  // Marks all that follows as an internal change until the function returns, so it has to come
  // before the first value is read.
  InternalChange reading(*this);
  // The table type must be the one that save used.
  resumeTableData(Obj::TableTimeTwoVectorsImposedBoth, group);
  resumeNumber(group, "DisplacementX", "DispValTypeX", DisplacementX, Label.get_value());
  resumeNumber(group, "DisplacementY", "DispValTypeY", DisplacementY, Label.get_value());
  resumeNumber(group, "DisplacementZ", "DispValTypeZ", DisplacementZ, Label.get_value());
  resumeNumber(group, "RotationX", "RotValTypeX", RotationX, Label.get_value());
  resumeNumber(group, "RotationY", "RotValTypeY", RotationY, Label.get_value());
  resumeNumber(group, "RotationZ", "RotValTypeZ", RotationZ, Label.get_value());
  // The mass has no load type, so it is read by the overload without a second name.
  resumeNumber(group, "Mass", Mass, Label.get_value());
  FemConditionBase::resume(reader, path);
}

// --- spring -------------------------------------------------------------------------------

const char* FemBCSpring::sSpringConstant = "Spring Constant";

// Starts with a blank constant, which check_input reports as Undefined until a value is entered.
// The units are recorded at the end, so that a later change of system has a starting point.
FemBCSpring::FemBCSpring() {
  mVersion = 1;
  mConditionType = 40;
  SpringConstant.set_value_no_event(blankValue());
  SpringConstant.set_container(this);
  KV_ADD_PROPERTY(SpringConstant, sSpringConstant, "Definition", Obj::Prop_None,
                  "Spring constant imposed on the selected boundaries");
  declareSymbols(*this, propertyData, "ConstraintPressure", "Points where arrows are drawn", nullptr);
  takeCurrentUnits();
}
FemBCSpring::~FemBCSpring() = default;

// Records the force and length units in which the constant is expressed. onUnitsChanged converts
// from these, so they must be renewed whenever a constant comes in from outside. Without a hub
// they stay as they were.
void FemBCSpring::takeCurrentUnits() {
  if (kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton) {
    mForceUnit = hub->getDefaultUnitType(kvUnit::kvqForce);
    mLengthUnit = hub->getDefaultUnitType(kvUnit::kvqLength);
  }
}

void FemBCSpring::on_changed(const Obj::Property* property) {
  if (property == &SpringConstant) {
    // A constant entered is one of the system in use.
    takeCurrentUnits();
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

// Rescales the constant as force over length. If the recorded units are N and m and the new ones N
// and mm, force stays 1 and length becomes 1000, so a constant of 1000 N/m turns into 1000 * 1 /
// 1000 = 1 N/mm.
void FemBCSpring::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub) return;
  // One force unit and one length unit of the old system in the new one's.
  double force = 1.0, length = 1.0;
  // The conversions work on copies. If either fails, or the length is not positive, the function
  // leaves with the constant and its recorded units still matching each other.
  kvUnit::UnitType forceUnit = mForceUnit, lengthUnit = mLengthUnit;
  if (!hub->updateValueUnitBySystem(kvUnit::kvqForce, units, force, forceUnit) ||
      !hub->updateValueUnitBySystem(kvUnit::kvqLength, units, length, lengthUnit) || !(length > 0.0))
    return;
  const double k = SpringConstant.get_value();
  // A blank or non-finite constant is not scaled: the blank marker would no longer be recognised
  // after a multiplication. The setter raises no event, because on_changed would treat the result
  // as a newly entered value.
  if (!isBlank(k) && std::isfinite(k)) SpringConstant.set_value_no_event(k * force / length);
  // The units move on even when the constant was blank, so the next conversion starts from the
  // right system.
  mForceUnit = forceUnit;
  mLengthUnit = lengthUnit;
}

int FemBCSpring::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  if (physics >= 0 && physics != 1) return reportUnsupported(*this);
  // A constant never entered would reach the solver as the blank marker's tiny number.
  if (isBlank(SpringConstant.get_value())) {
    // This state is set here because finishCheck, which otherwise records the state, is not
    // reached.
    setObjectState(Interface::Undefined);
    return Interface::Undefined;
  }
  return finishCheck(*this);
}

Obj::ProjectObjectExecReturn* FemBCSpring::execute() {
  check_input();
  return Obj::ProjectObject::execute();
}

// The constant is copied together with the units it is expressed in. Copying the number alone
// would make the next unit change scale it from the wrong system.
void FemBCSpring::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCSpring*>(&other)) {
    SpringConstant.set_value_no_event(o->SpringConstant.get_value());
    mForceUnit = o->mForceUnit;
    mLengthUnit = o->mLengthUnit;
    Points = o->Points;
  }
  FemConditionBase::deepCopy(other);
}

bool FemBCSpring::getBCValues(kvCAE::CAEBC* record) {
  // A null record is answered with true and nothing is written.
  if (!record) return true;
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(40), 1);
  // The constant is the stiffness of the whole selection. The decks put a spring of the value
  // handed on at every node of the condition's group, so each node takes an equal share: the
  // stiffness must not grow with the number of nodes the mesh gives the selection. The nodes are
  // counted part by part, as the solver meshes number them. Without mesh nodes no deck has a node
  // to put it on, and the constant goes on as it is.
  double k = SpringConstant.get_value();
  // The set drops a node listed twice within one part, while the same number in two parts stands
  // for two nodes and is counted twice.
  std::map<unsigned int, std::set<unsigned int>> byPart;
  getScopedNodesByPart(byPart, true);
  std::size_t count = 0;
  for (const auto& [part, nodes] : byPart) count += nodes.size();
  // With 3 nodes in one part and 2 in another, count is 5 and a constant of 1000 becomes 200 per
  // node. One node takes the full value, and zero nodes never reach the division. The property
  // itself is not altered, so repeated calls give the same share.
  if (count > 1 && !isBlank(k) && std::isfinite(k)) k /= static_cast<double>(count);
  // The spring has no table: step 0 is a fixed zero at time 0, and step 1 carries the share at the
  // time of the first step.
  record->addStep(0, new kvCAE::BCEntry(0.0, {true}, {0.0}, kvGph::ConditionStepValue));
  record->addStep(1, new kvCAE::BCEntry(getTimeByStep(1), {true}, {k}, kvGph::ConditionStepValue));
  return true;
}

void FemBCSpring::save(Hdf5FileWriter& writer, const std::string& path) {
  static const char* cls = "FemBCSpring";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // The leaf writes the number without its units, which is why resume records the units afresh.
    leaf::write(*group, cls, "SpringConstant", SpringConstant.get_value());
  }
  FemConditionBase::save(writer, own);
}

void FemBCSpring::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeNumber(group, "SpringConstant", SpringConstant, Label.get_value());
  // Comes after the constant is read, so that the number just loaded is taken as one of the system
  // now in use.
  takeCurrentUnits();
  FemConditionBase::resume(reader, path);
}

// --- periodic -------------------------------------------------------------------------------

const char* FemBCPeriodic::sMasterGeometry = "Master Geometry";
const char* FemBCPeriodic::sTargetGeometry = "Target Geometry";

// Both selections get the same container and selection type before they are added to the property
// table.
FemBCPeriodic::FemBCPeriodic() {
  mVersion = 1;
  mConditionType = 10;
  for (Obj::PropertySelection* s : {&MasterGeometry, &TargetGeometry}) {
    s->set_container(this);
    s->setSelectionType(static_cast<Obj::SelectionTopoType>(7));
  }
  KV_ADD_PROPERTY(MasterGeometry, sMasterGeometry, "Definition", Obj::Prop_None, "Select entities for master geometry");
  KV_ADD_PROPERTY(TargetGeometry, sTargetGeometry, "Definition", Obj::Prop_None, "Select entities for target geometry");
  declareSymbols(*this, propertyData, "Definition", "Points where symbols are drawn", "Normals where symbols are drawn");
}
FemBCPeriodic::~FemBCPeriodic() = default;

void FemBCPeriodic::on_changed(const Obj::Property* property) {
  // Both selections decide where the mesh must match: they make the mesh and the solution
  // obsolete, as the scoping does.
  if ((property == &MasterGeometry || property == &TargetGeometry) && mInternalChange == 0) {
    // Changes made under an internal guard, or before the condition belongs to a project, do not
    // touch the mesh state.
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
    }
  }
  FemBoundaryCondition::on_changed(property);
}

// Needs at least one existing object on both sides. An empty selection counts as missing, and so
// does one that holds nothing but null entries: a master of {null, part} with a target of {null}
// is Undefined. The scoping check of the base is not asked here, as the two selections define the
// condition.
int FemBCPeriodic::check_input() {
  if (isSuppressed()) return 5;
  // Entries whose part is missing (not in the file that was read) hold nothing to tie.
  const auto holds = [](const Obj::PropertySelection& side) {
    return std::any_of(side.objects.begin(), side.objects.end(),
                       [](const Obj::ProjectObject* object) { return object != nullptr; });
  };
  const bool complete = holds(MasterGeometry) && holds(TargetGeometry);
  const Interface::eKVObjectState state = complete ? Interface::Valid : Interface::Undefined;
  setObjectState(state);
  return state;
}

// The selections are linked to the project's objects after the base has done its own part. No
// event is raised, so opening a project does not by itself mark the mesh obsolete through
// on_changed.
void FemBCPeriodic::ExecuteAfterResume() {
  FemConditionBase::ExecuteAfterResume();
  if (!mProject) return;
  MasterGeometry.relinkObjectsNoEvent(mProject);
  TargetGeometry.relinkObjectsNoEvent(mProject);
}

void FemBCPeriodic::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCPeriodic*>(&other)) {
    Points = o->Points;
    Normals = o->Normals;
    MasterGeometry = o->MasterGeometry;
    TargetGeometry = o->TargetGeometry;
  }
  FemConditionBase::deepCopy(other);
}

bool FemBCPeriodic::getBCValues(kvCAE::CAEBC* record) {
  FemStudy* study = studyOf(*this);
  // Without a record, or outside a study, there is nothing to write and the answer is still true.
  if (!record || !study) return true;
  const int steps = study->getNumberOfSteps();
  const std::size_t endTimes = study->getEndTimes().size();
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(10), 3);
  // Runs from step 0 to the smaller of the number of steps and the number of end times. With 3
  // steps but 2 end times, the record gets steps 0, 1 and 2. Each one carries six imposed zeros,
  // so the steps differ only in their time.
  for (int i = 0; i <= steps && static_cast<std::size_t>(i) <= endTimes; ++i)
    record->addStep(static_cast<unsigned>(i),
                    new kvCAE::BCEntry(getTimeByStep(static_cast<unsigned>(i)), std::vector<bool>(6, true),
                                       std::vector<double>(6, 0.0), kvGph::ConditionStepValue));
  return true;
}

void FemBCPeriodic::save(Hdf5FileWriter& writer, const std::string& path) {
  static const char* cls = "FemBCPeriodic";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // The table ties each selection to its two attribute names; resume holds the same table and
    // both must be changed together.
    const struct {
      const Obj::PropertySelection& selection;
      const char* objects;
      const char* entities;
    } pairs[] = {{MasterGeometry, "MasterObjects", "MasterEntities"},
                 {TargetGeometry, "TargetObjects", "TargetEntities"}};
    for (const auto& p : pairs) {
      // Entries whose object is missing are left out; the others are kept.
      std::vector<unsigned int> ids;
      std::vector<std::string> names;
      p.selection.get_valueIdsAndNames(ids, names);
      // Ids and names belong together by position, so a selection whose two lists differ in length
      // is not written, nor is one without any remaining id.
      if (ids.empty() || p.selection.objects.size() != p.selection.names.size()) continue;
      leaf::write(*group, cls, p.objects, ids);
      leaf::write(*group, cls, p.entities, names);
    }
  }
  FemConditionBase::save(writer, own);
}

void FemBCPeriodic::resume(Hdf5FileReader& reader, const std::string& path) {
  // The group must exist and the project must be set, since the stored ids are resolved through
  // the project further down.
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  const struct {
    Obj::PropertySelection& selection;
    const char* objects;
    const char* entities;
  } pairs[] = {{MasterGeometry, "MasterObjects", "MasterEntities"},
               {TargetGeometry, "TargetObjects", "TargetEntities"}};
  for (const auto& p : pairs) {
    std::vector<unsigned int> ids;
    std::vector<std::string> names;
    Importer::resumeAttribute(group, p.objects, ids);
    // No ids means that save skipped this side; its selection stays as it is and the other side is
    // still read.
    if (ids.empty()) continue;
    Importer::resumeAttribute(group, p.entities, names);
    // Set without an event, so reading the file is not taken for a new choice of geometry.
    p.selection.set_values_no_event(mProject, ids, names);
  }
  FemConditionBase::resume(reader, path);
}

// --- acceleration -------------------------------------------------------------------------

const char* FemBCAcceleration::sAccelerationX = "Acceleration X";
const char* FemBCAcceleration::sAccelerationY = "Acceleration Y";
const char* FemBCAcceleration::sAccelerationZ = "Acceleration Z";

FemBCAcceleration::FemBCAcceleration() {
  mVersion = 3;
  mConditionType = 14;
  // The counter is raised once per component in the second loop below, which gives X 281, Y 282
  // and Z 283. The order of that list therefore matters.
  int kind = 281;
  for (Obj::PropertyBCQuantity* q : {&AccelerationX, &AccelerationY, &AccelerationZ}) {
    // The components start blank, which setZeroIfBlank can later replace by zero.
    q->set_value_no_event(blankValue());
    q->set_container(this);
  }
  KV_ADD_PROPERTY(AccelerationX, sAccelerationX, "Definition", Obj::Prop_None,
                  "Acceleration X imposed on the selected boundaries");
  KV_ADD_PROPERTY(AccelerationY, sAccelerationY, "Definition", Obj::Prop_None,
                  "Acceleration Y imposed on the selected boundaries");
  KV_ADD_PROPERTY(AccelerationZ, sAccelerationZ, "Definition", Obj::Prop_None,
                  "Acceleration Z imposed on the selected boundaries");
  for (Obj::PropertyBCQuantity* q : {&AccelerationX, &AccelerationY, &AccelerationZ})
    q->kind = static_cast<kvUnit::kvQuantity>(kind++);
  declareSymbols(*this, propertyData, "Definition", "Points where symbols are drawn", "Normals where symbols are drawn");
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCAcceleration::~FemBCAcceleration() = default;

// Returns the stored numbers as they are; a component that was never entered comes back as the
// blank marker, unless setZeroIfBlank has run before.
Viraz::Vector3<double> FemBCAcceleration::getValues() const {
  return {AccelerationX.get_value(), AccelerationY.get_value(), AccelerationZ.get_value()};
}

// Fills only the blank components and leaves entered values alone. With X blank and Y at 9.8, X
// becomes 0 and Y is kept. No event is raised, so on_changed does not write these zeros to the
// table.
void FemBCAcceleration::setZeroIfBlank() {
  for (Obj::PropertyBCQuantity* q : {&AccelerationX, &AccelerationY, &AccelerationZ})
    if (isBlank(q->get_value())) q->set_value_no_event(0.0);
}

void FemBCAcceleration::on_changed(const Obj::Property* property) {
  const Obj::PropertyBCQuantity* components[] = {&AccelerationX, &AccelerationY, &AccelerationZ};
  for (int k = 0; k < 3; ++k) {
    if (property != components[k]) continue;
    // The position in the list is also the table column: X is 0, Y is 1 and Z is 2. A component
    // that is Free is written as not imposed.
    writeEditedColumn(*components[k], components[k]->getLoadValueType() != kvGph::Free, 0.0, k);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

// Has no test of the physics type, unlike the remote displacement and the spring; the quantities
// are checked first and the scoping last.
int FemBCAcceleration::check_input() {
  if (isSuppressed()) return 5;
  const int r = checkQuantities({&AccelerationX, &AccelerationY, &AccelerationZ});
  if (r != Interface::Valid) return r;
  return finishCheck(*this);
}

Obj::ProjectObjectExecReturn* FemBCAcceleration::execute() {
  check_input();
  return Obj::ProjectObject::execute();
}

// Works as for the remote displacement: the components and symbol lists need a source of the same
// type, while the base part is copied in any case.
void FemBCAcceleration::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCAcceleration*>(&other)) {
    AccelerationX = o->AccelerationX;
    AccelerationY = o->AccelerationY;
    AccelerationZ = o->AccelerationZ;
    Points = o->Points;
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

void FemBCAcceleration::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertQuantities(units, {&AccelerationX, &AccelerationY, &AccelerationZ});
}

void FemBCAcceleration::save(Hdf5FileWriter& writer, const std::string& path) {
  static const char* cls = "FemBCAcceleration";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::writeQuantity(*group, cls, "AccelerationX", "BCValueTypeX", AccelerationX);
    leaf::writeQuantity(*group, cls, "AccelerationY", "BCValueTypeY", AccelerationY);
    leaf::writeQuantity(*group, cls, "AccelerationZ", "BCValueTypeZ", AccelerationZ);
    // The table is written last because the group handle is given up with it; the base then opens
    // the path anew.
    saveTableData(Obj::TableTimeXYZImposed, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCAcceleration::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  // The guard must be in place before the table and the components are restored, and it stays
  // until the base has finished reading.
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeXYZImposed, group);
  resumeNumber(group, "AccelerationX", "BCValueTypeX", AccelerationX, Label.get_value());
  resumeNumber(group, "AccelerationY", "BCValueTypeY", AccelerationY, Label.get_value());
  resumeNumber(group, "AccelerationZ", "BCValueTypeZ", AccelerationZ, Label.get_value());
  FemConditionBase::resume(reader, path);
}

}  // namespace Fem
