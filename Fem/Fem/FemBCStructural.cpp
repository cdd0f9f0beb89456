/*
 * Implements structural boundary conditions: imposed displacement, fixed support, force, pressure,
 * and a nodal and a remote force that share one component class. Constructors set the defaults
 * without events, register the properties and, except for the fixed support, lay out a time table
 * with one column per component. A later edit arrives in on_changed, which may rewrite the
 * matching column, marks the condition changed and then passes the property to the base.
 * check_input goes from suppression to the component values to the base's own checks. save and
 * resume must agree on attribute names and table layout, and both leave the base part until last.
 */
#include "Fem/FemBCStructural.h"

#include "ApplicationDPImporter.h"
#include "BCEntry.h"
#include "CAEBC.h"
#include "EditorCoreData.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/FemStudy.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"
#include "KMESHConditions.h"
#include "UnitsHub.h"

// The nodal and the remote force are registered directly under FemBoundaryCondition. The
// FemBCForceVector class they share has no entry here, so it is handed the property table of the
// concrete class through declareComponents.
KV_PROPERTY_SOURCE(Fem::FemBCDisplacement, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCFixed, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCForce, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCPressure, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCNodalForce, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCRemoteForce, Fem::FemBoundaryCondition)

namespace Fem {

using Importer = Obj::ApplicationDPImporter;

namespace {

constexpr Obj::PropertyType kSymbols = Obj::PropertyType(9);  // read-only, no touch

// Empties the list without raising an event, so it can be called from a constructor without
// running on_changed. The property stays registered and is merely hidden.
void hideSymbols(Obj::PropertyVectorList& list) {
  list.set_values_no_event({});
  list.setStatus(Obj::Property::Hidden, true);
}

}  // namespace

// --- displacement ---------------------------------------------------------------------------

const char* FemBCDisplacement::sDisplacementX = "Displacement X";
const char* FemBCDisplacement::sDisplacementY = "Displacement Y";
const char* FemBCDisplacement::sDisplacementZ = "Displacement Z";
const char* FemBCDisplacement::sRotationX = "Rotation X";
const char* FemBCDisplacement::sRotationY = "Rotation Y";
const char* FemBCDisplacement::sRotationZ = "Rotation Z";

// A new condition imposes nothing: its six components are blank and Free. The table has to be laid
// out before releaseFreeColumns runs, because that call marks columns of the table just built.
FemBCDisplacement::FemBCDisplacement() {
  mVersion = 3;
  mConditionType = 2;
  struct Component {
    Obj::PropertyBCQuantity* property;
    const char* name;
    const char* description;
    int kind;
  };
  // Pairs each property with its name and quantity kind so one loop can set them up. The order
  // matches components(), but the column numbers come from components() and not from this list.
  const Component list[] = {
      {&DisplacementX, sDisplacementX, "Displacement X imposed on the selected boundaries", 269},
      {&DisplacementY, sDisplacementY, "Displacement Y imposed on the selected boundaries", 270},
      {&DisplacementZ, sDisplacementZ, "Displacement Z imposed on the selected boundaries", 271},
      {&RotationX, sRotationX, "Rotation X imposed on the selected boundaries", 913},
      {&RotationY, sRotationY, "Rotation Y imposed on the selected boundaries", 914},
      {&RotationZ, sRotationZ, "Rotation Z imposed on the selected boundaries", 915}};
  for (const Component& c : list) {
    // The value is set silently and before the container is attached, so no change notification
    // reaches a half-built condition.
    c.property->set_value_no_event(blankValue());
    c.property->set_container(this);
    propertyData.add_property(this, c.name, c.property, "Definition", Obj::Prop_None, c.description);
    c.property->kind = static_cast<kvUnit::kvQuantity>(c.kind);
    c.property->setLoadValueType_NoEvent(kvGph::Free);
  }
  KV_ADD_PROPERTY(Points, "Points", "Definition", kSymbols, "Points where symbols are drawn");
  KV_ADD_PROPERTY(Normals, "Normals", "Definition", kSymbols, "Normals where symbols are drawn");
  hideSymbols(Points);
  hideSymbols(Normals);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
  releaseFreeColumns();
}
FemBCDisplacement::~FemBCDisplacement() = default;

// Tells the table which columns are not imposed. The position in components() is the column
// number, so on a new condition, where all six are Free, columns 0 to 5 are released; if only
// Displacement Y were Constant, column 1 would be skipped.
void FemBCDisplacement::releaseFreeColumns() {
  const std::vector<Obj::PropertyBCQuantity*> list = components();
  for (int k = 0; k < static_cast<int>(list.size()); ++k)
    if (list[k]->getLoadValueType() == kvGph::Free) updateTableForPropertyChanged(false, 0.0, list[k]->get_value(), k);
}

// The release is repeated after the base's step, so that the Free columns end up released whatever
// that step did to the table.
void FemBCDisplacement::initPropertiesAfterCreation() {
  FemConditionBase::initPropertiesAfterCreation();
  releaseFreeColumns();
}

// The order is a contract: the index in this list is the table column used by on_changed and
// releaseFreeColumns. Displacement X is column 0 and Rotation Z is column 5; reordering the list
// would send edits to the wrong columns.
std::vector<Obj::PropertyBCQuantity*> FemBCDisplacement::components() {
  return {&DisplacementX, &DisplacementY, &DisplacementZ, &RotationX, &RotationY, &RotationZ};
}

// Finds the changed component by address, since its index is also its column. A property that is
// not a component matches nothing in the loop and goes straight to the base, which is told of
// component changes too.
void FemBCDisplacement::on_changed(const Obj::Property* property) {
  const std::vector<Obj::PropertyBCQuantity*> list = components();
  for (int k = 0; k < static_cast<int>(list.size()); ++k) {
    if (property != list[k]) continue;
    // The flag says whether the column is imposed. Switching a component to Free passes false, so
    // the column is released by the same call that would otherwise fill it.
    writeEditedColumn(*list[k], list[k]->getLoadValueType() != kvGph::Free, 0.0, k);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

// Suppression is tested first, so a suppressed condition returns 5 whatever its values are. The
// base check is reached when the physics is accepted and the six components are valid.
int FemBCDisplacement::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  // A negative physics is let through: -1 goes on to the value checks, while 0 or 2 is reported as
  // unsupported and 1 is accepted.
  if (physics >= 0 && physics != 1) return reportUnsupported(*this);
  const int r = checkQuantities({&DisplacementX, &DisplacementY, &DisplacementZ, &RotationX, &RotationY, &RotationZ});
  if (r != Interface::Valid) return r;
  return FemBoundaryCondition::check_input();
}

// The check is run for its effects; its return code is not passed on, and the caller receives the
// result of the plain object execute.
Obj::ProjectObjectExecReturn* FemBCDisplacement::execute() {
  check_input();
  return Obj::ProjectObject::execute();
}

// Returns six pairs of imposed flag and value, in the same order as the table columns. The flag
// comes from the load type alone, so a component that is not Free but still blank is returned as
// imposed with a blank value.
std::vector<std::pair<bool, double>> FemBCDisplacement::getBCValues() const {
  std::vector<std::pair<bool, double>> values;
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  int k = 0;
  // The casts give the braced list one element type, which the loop needs because lengths and
  // angles are different property classes. components() cannot be used instead, as it is not
  // const.
  for (const Obj::PropertyBCQuantity* q :
       {static_cast<const Obj::PropertyBCQuantity*>(&DisplacementX), static_cast<const Obj::PropertyBCQuantity*>(&DisplacementY),
        static_cast<const Obj::PropertyBCQuantity*>(&DisplacementZ), static_cast<const Obj::PropertyBCQuantity*>(&RotationX),
        static_cast<const Obj::PropertyBCQuantity*>(&RotationY), static_cast<const Obj::PropertyBCQuantity*>(&RotationZ)}) {
    double v = q->get_value();
    // The increment stands first so that it counts every component, even when the rest of the test
    // is skipped. Indices 0 to 2 are displacements and stay as they are; 3 to 5 are rotations and
    // are converted. Blank values are left alone so they can still be recognised as blank, and
    // without a hub the rotations keep the default unit.
    if (k++ >= 3 && hub && !isBlank(v))
      v = hub->convertFromDefaultUnit(kvUnit::kvqAngle, v, static_cast<kvUnit::UnitType>(301));
    values.emplace_back(q->getLoadValueType() != kvGph::Free, v);
  }
  return values;
}

// Values, load types, table and base data go under the group path returned by prepareLeafGroup,
// not under the path passed in. The inner block ends the group handle's life before the base
// writes to the same group.
void FemBCDisplacement::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCDisplacement";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::writeQuantity(*group, cls, "DisplacementX", "BCValueTypeX", DisplacementX);
    leaf::writeQuantity(*group, cls, "DisplacementY", "BCValueTypeY", DisplacementY);
    leaf::writeQuantity(*group, cls, "DisplacementZ", "BCValueTypeZ", DisplacementZ);
    leaf::writeQuantity(*group, cls, "RotationX", "RotTypeX", RotationX);
    leaf::writeQuantity(*group, cls, "RotationY", "RotTypeY", RotationY);
    leaf::writeQuantity(*group, cls, "RotationZ", "RotTypeZ", RotationZ);
    // The handle is moved away here, so this must remain the last use of the group in the block.
    saveTableData(Obj::TableTimeTwoVectorsImposedBoth, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

// Does nothing without a project or a stored group, leaving the constructor's defaults. The
// InternalChange guard lives until the function returns, so it also covers the base's resume.
void FemBCDisplacement::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeTwoVectorsImposedBoth, group);
  // Each pair of names, value and load type, must match the pair written in save. The rotations
  // use RotType names instead of BCValueType, which keeps the two X types apart in one group.
  resumeNumber(group, "DisplacementX", "BCValueTypeX", DisplacementX, Label.get_value());
  resumeNumber(group, "DisplacementY", "BCValueTypeY", DisplacementY, Label.get_value());
  resumeNumber(group, "DisplacementZ", "BCValueTypeZ", DisplacementZ, Label.get_value());
  resumeNumber(group, "RotationX", "RotTypeX", RotationX, Label.get_value());
  resumeNumber(group, "RotationY", "RotTypeY", RotationY, Label.get_value());
  resumeNumber(group, "RotationZ", "RotTypeZ", RotationZ, Label.get_value());
  FemConditionBase::resume(reader, path);
}

// Components are copied when the source is also a displacement; for another kind of object just
// the base part is taken over. Copying onto itself is a no-op.
void FemBCDisplacement::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCDisplacement*>(&other)) {
    DisplacementX = o->DisplacementX;
    DisplacementY = o->DisplacementY;
    DisplacementZ = o->DisplacementZ;
    RotationX = o->RotationX;
    RotationY = o->RotationY;
    RotationZ = o->RotationZ;
    Points = o->Points;
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

void FemBCDisplacement::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertQuantities(units, {&DisplacementX, &DisplacementY, &DisplacementZ, &RotationX, &RotationY, &RotationZ});
}

// --- fixed support ----------------------------------------------------------------------------

FemBCFixed::FemBCFixed() {
  // There is no time table in this condition: its state is six flags, and the step records are
  // built from them on request.
  mVersion = 2;
  mConditionType = 1;
  for (Obj::PropertyVectorBool* p : {&DisplacementConstraint, &RotationConstraint}) p->set_container(this);
  // The default support holds the three translations and leaves the three rotations free.
  DisplacementConstraint.set_value_no_event(true, true, true);
  RotationConstraint.set_value_no_event(false, false, false);
  KV_ADD_PROPERTY(DisplacementConstraint, "Displacement Constraint", "Definition", Obj::Prop_None,
                  "Displacement constraints on the geometry boundary");
  KV_ADD_PROPERTY(RotationConstraint, "Rotation Constraint", "Definition", Obj::Prop_None,
                  "Rotation constraints on the geometry boundary");
  updatePropertyVisibility();
}
FemBCFixed::~FemBCFixed() = default;

// With no table column to rewrite, a change of either flag set just marks the condition as
// changed.
void FemBCFixed::on_changed(const Obj::Property* property) {
  if (property == &DisplacementConstraint || property == &RotationConstraint) markValueChanged();
  FemBoundaryCondition::on_changed(property);
}

// Unlike the displacement and the forces, the support does not test the physics here, so it is not
// turned down as unsupported before the base check.
int FemBCFixed::check_input() {
  if (isSuppressed()) return 5;
  return FemBoundaryCondition::check_input();
}

// Fills the given record with one entry per time point. It returns false, with the record
// untouched, when the record is null or the parent is not a FemStudy.
bool FemBCFixed::getBCValues(kvCAE::CAEBC* record) {
  auto* study = dynamic_cast<FemStudy*>(getParent());
  if (!record || !study) return false;
  const int steps = study->getNumberOfSteps();
  const std::vector<double> endTimes = study->getEndTimes();
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(1), 3);
  // The kind of the whole selection, as every other condition's record tells it.
  if (getScopingMethod() == 1) record->entityKind = kvCAE::CAEBC::entityKindOf(Geometry.names);
  // Whether its nodes turn: the decks hold a shell's or a beam's rotations by these.
  record->onShellBody = IsOnShellBody();
  record->onBeamBody = IsOnBeamBody();
  const Obj::Vector3b& d = DisplacementConstraint.get_value();
  const Obj::Vector3b& r = RotationConstraint.get_value();
  // Three translations, then three rotations. The values repeat the flags as numbers, so the
  // default support gives the flags true, true, true, false, false, false and the values 1, 1, 1,
  // 0, 0, 0.
  const std::vector<bool> flags{d.x, d.y, d.z, r.x, r.y, r.z};
  std::vector<double> values;
  for (bool f : flags) values.push_back(f ? 1.0 : 0.0);
  // The upper bound is inclusive because entry 0 stands for the start. The break keeps the entries
  // within the known end times: 3 steps with 2 end times give entries 0, 1 and 2, and the loop
  // stops at 3.
  for (int i = 0; i <= steps; ++i) {
    if (i > static_cast<int>(endTimes.size())) break;
    record->addStep(static_cast<unsigned>(i),
                    new kvCAE::BCEntry(getTimeByStep(static_cast<unsigned>(i)), flags, values, kvGph::LoadStepValueType(1)));
  }
  return true;
}

// Adds one zero-valued amplitude record for each held translation; the rotation flags are not
// consulted. It still returns true when no translation is held and nothing was added.
bool FemBCFixed::getAmplitudes(std::vector<kvMsh::KMESHBoundaryCondition*>& records) {
  auto* study = dynamic_cast<FemStudy*>(getParent());
  if (!study) return false;
  std::vector<double> times{0.0};
  const std::vector<double> endTimes = study->getEndTimes();
  times.insert(times.end(), endTimes.begin(), endTimes.end());
  // Sized after the end times have been added, so that values and times have equal length: 2 end
  // times make 3 points, including the leading 0.0.
  const std::vector<double> values(times.size(), 0.0);
  const Obj::Vector3b& d = DisplacementConstraint.get_value();
  const bool fixed[] = {d.x, d.y, d.z};
  for (int i = 0; i < 3; ++i) {
    if (!fixed[i]) continue;
    // The name is unique per object and direction. Object 12 held in X and Z yields AMP_12_0 and
    // AMP_12_2; the gap is deliberate numbering by axis, not by record count.
    const std::string name = "AMP_" + std::to_string(getObjectId()) + "_" + std::to_string(i);
    // The records are allocated here and handed over through the caller's list; this method does
    // not delete them.
    records.push_back(new kvMsh::KMESHBoundaryCondition(static_cast<int>(getObjectId()), i, name, values, times));
  }
  return true;
}

void FemBCFixed::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCFixed";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // The stored names FixedImp and FixedRot differ from the property names. resume looks for the
    // same two, so changing one side alone would lose the flags of saved projects.
    Obj::persist::writeAttributeOrThrow(*group, "FixedImp", DisplacementConstraint.getStdVector(),
                                        "Unable to write FemBCFixed::DisplacementConstraint.");
    Obj::persist::writeAttributeOrThrow(*group, "FixedRot", RotationConstraint.getStdVector(),
                                        "Unable to write FemBCFixed::RotationConstraint.");
  }
  FemConditionBase::save(writer, own);
}

void FemBCFixed::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  Importer::resumeAttribute(group, "FixedImp", DisplacementConstraint, false);
  Importer::resumeAttribute(group, "FixedRot", RotationConstraint, false);
  FemConditionBase::resume(reader, path);
}

void FemBCFixed::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCFixed*>(&other)) {
    DisplacementConstraint = o->DisplacementConstraint;
    RotationConstraint = o->RotationConstraint;
  }
  FemConditionBase::deepCopy(other);
}

// --- force ----------------------------------------------------------------------------------

const char* FemBCForce::sForceX = "Force X";
const char* FemBCForce::sForceY = "Force Y";
const char* FemBCForce::sForceZ = "Force Z";

// The components start at 0.0, not blank as in the displacement, the pressure and the nodal and
// remote forces.
FemBCForce::FemBCForce() {
  mVersion = 2;
  mConditionType = 3;
  int kind = 287;
  for (Obj::PropertyBCQuantity* q : {&ForceX, &ForceY, &ForceZ}) {
    q->set_value_no_event(0.0);
    q->set_container(this);
  }
  KV_ADD_PROPERTY(ForceX, sForceX, "Definition", Obj::Prop_None, "Force X imposed on the selected boundaries");
  KV_ADD_PROPERTY(ForceY, sForceY, "Definition", Obj::Prop_None, "Force Y imposed on the selected boundaries");
  KV_ADD_PROPERTY(ForceZ, sForceZ, "Definition", Obj::Prop_None, "Force Z imposed on the selected boundaries");
  // The counter runs on from 287, so X, Y and Z get 287, 288 and 289, the same kinds that
  // declareComponents assigns.
  for (Obj::PropertyBCQuantity* q : {&ForceX, &ForceY, &ForceZ}) q->kind = static_cast<kvUnit::kvQuantity>(kind++);
  KV_ADD_PROPERTY(Points, "Points", "ConstraintForce", kSymbols, "Points where arrows are drawn");
  hideSymbols(Points);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCForce::~FemBCForce() = default;

Viraz::Vector3<double> FemBCForce::getValues() const {
  return {ForceX.get_value(), ForceY.get_value(), ForceZ.get_value()};
}

// Writes without an event, so calling it from on_changed does not start another round of
// notifications.
void FemBCForce::setZeroIfBlank() {
  for (Obj::PropertyBCQuantity* q : {&ForceX, &ForceY, &ForceZ})
    if (isBlank(q->get_value())) q->set_value_no_event(0.0);
}

void FemBCForce::on_changed(const Obj::Property* property) {
  const Obj::PropertyBCQuantity* list[] = {&ForceX, &ForceY, &ForceZ};
  for (int k = 0; k < 3; ++k) {
    if (property != list[k]) continue;
    // The column is rewritten just for a user's edit of a Constant component. Other changes, such
    // as a switch to another load type, leave the column as it is but still mark the condition
    // changed.
    if (isUserEdit() && list[k]->getLoadValueType() == kvGph::Constant) {
      // Must come before the column is written: if the user clears Force X, the blank turns into 0
      // first and the column receives 0.
      setZeroIfBlank();
      writeEditedColumn(*list[k], true, 0.0, k);
    }
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

int FemBCForce::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  if (physics >= 0 && physics != 1) return reportUnsupported(*this);
  const int r = checkQuantities({&ForceX, &ForceY, &ForceZ});
  if (r != Interface::Valid) return r;
  return FemBoundaryCondition::check_input();
}

void FemBCForce::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCForce";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::writeQuantity(*group, cls, "ForceX", "BCValueTypeX", ForceX);
    leaf::writeQuantity(*group, cls, "ForceY", "BCValueTypeY", ForceY);
    leaf::writeQuantity(*group, cls, "ForceZ", "BCValueTypeZ", ForceZ);
    saveTableData(Obj::TableTimeXYZImposed, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCForce::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeXYZImposed, group);
  resumeNumber(group, "ForceX", "BCValueTypeX", ForceX, Label.get_value());
  resumeNumber(group, "ForceY", "BCValueTypeY", ForceY, Label.get_value());
  resumeNumber(group, "ForceZ", "BCValueTypeZ", ForceZ, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBCForce::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCForce*>(&other)) {
    ForceX = o->ForceX;
    ForceY = o->ForceY;
    ForceZ = o->ForceZ;
    Points = o->Points;
  }
  FemConditionBase::deepCopy(other);
}

void FemBCForce::onUnitsChanged(const kvUnit::UnitSystemsDS& units) { convertQuantities(units, {&ForceX, &ForceY, &ForceZ}); }

// --- pressure ---------------------------------------------------------------------------------

const char* FemBCPressure::sNormalPressure = "Normal Pressure";

FemBCPressure::FemBCPressure() {
  mVersion = 1;
  mConditionType = 4;
  NormalPressure.set_value_no_event(blankValue());
  NormalPressure.set_container(this);
  KV_ADD_PROPERTY(NormalPressure, sNormalPressure, "Definition", Obj::Prop_None,
                  "Normal pressure imposed on the selected boundaries");
  Points.set_values_no_event({Viraz::Vector3<double>(0.0, 0.0, 0.0)});
  KV_ADD_PROPERTY(Points, "Points", "ConstraintPressure", kSymbols, "Points where arrows are drawn");
  hideSymbols(Points);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCPressure::~FemBCPressure() = default;

void FemBCPressure::on_changed(const Obj::Property* property) {
  if (property == &NormalPressure) {
    // The pressure has a single column, number 0, and it is passed as imposed without looking at
    // the load type.
    writeEditedColumn(NormalPressure, true, 0.0, 0);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

int FemBCPressure::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  if (physics >= 0 && physics != 1) return reportUnsupported(*this);
  const int r = checkQuantities({&NormalPressure});
  if (r != Interface::Valid) return r;
  return FemBoundaryCondition::check_input();
}

Obj::ProjectObjectExecReturn* FemBCPressure::execute() {
  check_input();
  return Obj::ProjectObject::execute();
}

void FemBCPressure::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCPressure";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // With one component there is no axis suffix: the load type is stored as plain BCValueType,
    // and resume reads it under that name.
    leaf::writeQuantity(*group, cls, "NormalPressure", "BCValueType", NormalPressure);
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCPressure::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  resumeNumber(group, "NormalPressure", "BCValueType", NormalPressure, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBCPressure::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCPressure*>(&other)) {
    NormalPressure = o->NormalPressure;
    Points = o->Points;
  }
  FemConditionBase::deepCopy(other);
}

void FemBCPressure::onUnitsChanged(const kvUnit::UnitSystemsDS& units) { convertQuantities(units, {&NormalPressure}); }

// --- nodal and remote force ---------------------------------------------------------------------

const char* FemBCForceVector::sForceX = "Force X";
const char* FemBCForceVector::sForceY = "Force Y";
const char* FemBCForceVector::sForceZ = "Force Z";

// Sets just the values and the containers. The properties are not registered yet; the constructor
// of the concrete class does that afterwards through declareComponents.
FemBCForceVector::FemBCForceVector() {
  for (Obj::PropertyBCQuantity* q : {&ForceX, &ForceY, &ForceZ}) {
    q->set_value_no_event(blankValue());
    q->set_container(this);
  }
}
FemBCForceVector::~FemBCForceVector() = default;

// Registers the shared components in the caller's property table. A concrete class must call it in
// its constructor, as the nodal and the remote force do before updating visibility; otherwise the
// forces would have no names, quantity kinds or place in the table.
void FemBCForceVector::declareComponents(Obj::PropertyCoreData& table) {
  table.add_property(this, sForceX, &ForceX, "Definition", Obj::Prop_None, "Force X imposed on the selected boundaries");
  ForceX.kind = static_cast<kvUnit::kvQuantity>(287);
  table.add_property(this, sForceY, &ForceY, "Definition", Obj::Prop_None, "Force Y imposed on the selected boundaries");
  ForceY.kind = static_cast<kvUnit::kvQuantity>(288);
  table.add_property(this, sForceZ, &ForceZ, "Definition", Obj::Prop_None, "Force Z imposed on the selected boundaries");
  ForceZ.kind = static_cast<kvUnit::kvQuantity>(289);
  table.add_property(this, "Points", &Points, "ConstraintForce", kSymbols, "Points where arrows are drawn");
  hideSymbols(Points);
}

Viraz::Vector3<double> FemBCForceVector::getValues() const {
  return {ForceX.get_value(), ForceY.get_value(), ForceZ.get_value()};
}

void FemBCForceVector::setZeroIfBlank() {
  for (Obj::PropertyBCQuantity* q : {&ForceX, &ForceY, &ForceZ})
    if (isBlank(q->get_value())) q->set_value_no_event(0.0);
}

void FemBCForceVector::on_changed(const Obj::Property* property) {
  const Obj::PropertyBCQuantity* list[] = {&ForceX, &ForceY, &ForceZ};
  for (int k = 0; k < 3; ++k) {
    if (property != list[k]) continue;
    // Blanks become 0 on a user's edit alone, and before the column is written. A change made by
    // the program keeps its blanks, so an unset component remains recognisable.
    if (isUserEdit()) setZeroIfBlank();
    // In contrast to FemBCForce, the column is written for edits by user or program and for every
    // load type; a Free component passes false and so releases its column.
    writeEditedColumn(*list[k], list[k]->getLoadValueType() != kvGph::Free, 0.0, k);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

int FemBCForceVector::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  if (physics >= 0 && physics != 1) return reportUnsupported(*this);
  const int r = checkQuantities({&ForceX, &ForceY, &ForceZ});
  if (r != Interface::Valid) return r;
  return FemBoundaryCondition::check_input();
}

// The attribute names and the table layout are those of FemBCForce, so a change to the stored form
// has to be made in both resume methods as well.
void FemBCForceVector::save(Hdf5FileWriter& writer, const std::string& path) {
  // Both force leaves name their failures alike.
  const char* cls = "FemBCForce";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::writeQuantity(*group, cls, "ForceX", "BCValueTypeX", ForceX);
    leaf::writeQuantity(*group, cls, "ForceY", "BCValueTypeY", ForceY);
    leaf::writeQuantity(*group, cls, "ForceZ", "BCValueTypeZ", ForceZ);
    saveTableData(Obj::TableTimeXYZImposed, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCForceVector::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeXYZImposed, group);
  resumeNumber(group, "ForceX", "BCValueTypeX", ForceX, Label.get_value());
  resumeNumber(group, "ForceY", "BCValueTypeY", ForceY, Label.get_value());
  resumeNumber(group, "ForceZ", "BCValueTypeZ", ForceZ, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBCForceVector::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // The cast is to the shared class, so a nodal force can take its components from a remote force
  // and the other way round.
  if (const auto* o = dynamic_cast<const FemBCForceVector*>(&other)) {
    ForceX = o->ForceX;
    ForceY = o->ForceY;
    ForceZ = o->ForceZ;
    Points = o->Points;
  }
  FemConditionBase::deepCopy(other);
}

void FemBCForceVector::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertQuantities(units, {&ForceX, &ForceY, &ForceZ});
}

// By the time this body runs, the shared constructor has already made the components blank. Here
// the condition type also selects the table layout, which is not so for the remote force.
FemBCNodalForce::FemBCNodalForce() {
  mVersion = 3;
  mConditionType = 11;
  declareComponents(propertyData);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCNodalForce::~FemBCNodalForce() = default;

namespace {
/// The remote force's table has the force columns of the nodal force: the layout of kind 11.
constexpr int kForceColumns = 11;
}  // namespace

FemBCRemoteForce::FemBCRemoteForce() {
  mVersion = 1;
  mConditionType = 20;
  declareComponents(propertyData);
  updatePropertyVisibility();
  // The condition type 20 is not used for the table. This call and the one in
  // initPropertiesAfterCreation must name the same layout, or the rows filled later would not fit
  // the columns made here.
  FemTableDataHelper::initBCTableCoreData(kForceColumns, mTableData);
}
FemBCRemoteForce::~FemBCRemoteForce() = default;

// Lays the table over the study's end times with 0.0 as the starting value, and does not call the
// base version. Without a project, or with a ProjectFem that has no study, it returns early; a
// project of another type skips the table and just updates the visibility.
void FemBCRemoteForce::initPropertiesAfterCreation() {
  auto* fem = dynamic_cast<ProjectFem*>(get_project());
  if (!get_project()) return;
  if (fem) {
    auto* study = dynamic_cast<FemStudy*>(fem->getStudy());
    if (!study) return;
    FemTableDataHelper::setBCTableDataByEndTimes(study->getEndTimes(), kForceColumns, mTableData, 0.0);
  }
  updatePropertyVisibility();
}

}  // namespace Fem
