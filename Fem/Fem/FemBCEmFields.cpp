/*
 * Implements four boundary conditions for electromagnetic studies, each keeping its user values in
 * properties and its rows per load step in mTableData. Edits arrive in on_changed, which marks the
 * value as changed and, for the voltage and the flux density, also writes the edited column of the
 * table. Each save and resume pair must agree on attribute names and table layout, and both leave
 * the base class's part for last. The checks go through the shared emleaf helpers. The surface
 * current builds its case rows itself, from constants instead of the table.
 */
#include "Fem/FemBCEmFields.h"

#include "ApplicationDPImporter.h"
#include "BCEntry.h"
#include "CAEBC.h"
#include "EditorCoreData.h"
#include "Fem/FemBCEmSupport.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"

KV_PROPERTY_SOURCE(Fem::FemBCVoltage, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCSurfaceCurrent, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCZeroCharge, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCMagneticFluxDensity, Fem::FemBoundaryCondition)

namespace Fem {

using Importer = Obj::ApplicationDPImporter;
using emleaf::gate;

namespace {}  // namespace

// --- voltage ---------------------------------------------------------------------------------

const char* FemBCVoltage::sVoltage = "Voltage";

// The value starts blank, not 0, so a voltage nobody entered stays distinct from a real 0. It is
// set without an event, which keeps on_changed from running on a half-built object. mConditionType
// has to be assigned before the last call, which builds the table from it.
FemBCVoltage::FemBCVoltage() {
  mVersion = 2;
  mConditionType = 42;
  Voltage.set_value_no_event(blankValue());
  Voltage.set_container(this);
  KV_ADD_PROPERTY(Voltage, sVoltage, "Definition", Obj::Prop_None,
                  "Voltage imposed on the selected boundaries");
  emleaf::declareSymbols(*this, propertyData);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCVoltage::~FemBCVoltage() = default;

// prepareLeafGroup gives the path of this leaf's own group, and the base class writes under that
// same path. The inner scope ends the life of the group handle before FemConditionBase::save is
// given the path.
void FemBCVoltage::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepareLeafGroup(writer, path, "FemBCVoltage");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::writeQuantity(*group, "FemBCVoltage", "Voltage", "BCValueType", Voltage);
    // The handle is moved away here, so every attribute of the leaf has to be written above this
    // line.
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

// Without a project or a stored group nothing is read, not even the base part, and the condition
// keeps what its constructor set.
void FemBCVoltage::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  // The guard lives to the end of the function, so the base class's resume runs under it too.
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  resumeNumber(group, "Voltage", "BCValueType", Voltage, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBCVoltage::on_changed(const Obj::Property* property) {
  if (property == &Voltage) {
    // The voltage owns column 0. A Free value is passed on as not imposed; any other load type
    // counts as imposed.
    writeEditedColumn(Voltage, Voltage.getLoadValueType() != kvGph::Free, 0.0, 0);
    markValueChanged();
  }
  // The base handler runs for every property, the leaf's own included, and it comes after the
  // table has taken the new value.
  FemBoundaryCondition::on_changed(property);
}

int FemBCVoltage::check_input() {
  // A voltage serves every physics: there is no physics test.
  if (isSuppressed()) return 5;
  // The value is judged before the scoping: any result but Valid ends the check here, and
  // finishCheck is not reached.
  const int r = checkBCQuantity(Voltage.getLoadValueType(), Voltage.get_value(), 0, 2);
  if (r != Interface::Valid) return r;
  return emleaf::finishCheck(*this);
}

// A source of another class makes the cast null: then just the base part is copied and the voltage
// stays as it was. A copy onto itself returns at once.
void FemBCVoltage::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCVoltage*>(&other)) {
    Voltage = o->Voltage;
    Points = o->Points;
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

void FemBCVoltage::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertQuantities(units, {&Voltage});
}

// Runs the check for the state it leaves on the object; its result is dropped, so a failed check
// does not change what execute returns.
Obj::ProjectObjectExecReturn* FemBCVoltage::execute() {
  check_input();
  return Obj::ProjectObject::execute();
}

void FemBCVoltage::updateCurrentStep(int step) { showStepRow(step, {&Voltage}); }

// --- zero charge -----------------------------------------------------------------------------

FemBCZeroCharge::FemBCZeroCharge() {
  mVersion = 1;
  mConditionType = 90;
  emleaf::declareSymbols(*this, propertyData);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCZeroCharge::~FemBCZeroCharge() = default;

// The table reaches the case row by row: it is stored with the condition, or a reopened
// project would hand the constructor's rows instead.
void FemBCZeroCharge::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepareLeafGroup(writer, path, "FemBCZeroCharge");
  saveTableData(Obj::TableTimeValue, Obj::persist::openGroup(writer, own));
  FemConditionBase::save(writer, own);
}

void FemBCZeroCharge::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  FemConditionBase::resume(reader, path);
}

// Analysis 0 means that any electromagnetic analysis will do. With no value to judge, gate goes
// from the physics test straight to the base check.
int FemBCZeroCharge::check_input() { return gate(*this, 0); }

void FemBCZeroCharge::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCZeroCharge*>(&other)) {
    Points = o->Points;
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemBCZeroCharge::execute() { return Obj::ProjectObject::execute(); }

// --- surface current -------------------------------------------------------------------------

const Obj::PropertyFloatScientific::Constraints FemBCSurfaceCurrent::myRanges = {
    -3.4028234663852886e38, 3.4028234663852886e38, 1.0};

FemBCSurfaceCurrent::FemBCSurfaceCurrent() {
  mVersion = 1;
  mConditionType = 66;
  // All four properties get their owner before anything else, so a later change of any of them can
  // be reported to this condition.
  for (Obj::PropertyFloatScientific* p : {&Current, &ComponentX, &ComponentY, &ComponentZ})
    p->set_container(this);
  Current.set_value_no_event(blankValue());
  KV_ADD_PROPERTY(Current, "Current", "Definition", Obj::Prop_None,
                  "Current imposed on the selected boundaries");
  // The property keeps a pointer to the one static range object, which all instances share and
  // which outlives them. Its limits are the largest finite single-precision number, about 3.4e38,
  // with either sign.
  Current.set_ranges(&myRanges);
  double x = 0.0, y = 0.0, z = 0.0;
  // A new condition gets a default direction, so the user only has to supply the current. The
  // components are then stored without events, as is the blank current.
  calculateComponents(5, 1.0, x, y, z);
  ComponentX.set_value_no_event(x);
  ComponentY.set_value_no_event(y);
  ComponentZ.set_value_no_event(z);
  KV_ADD_PROPERTY(ComponentX, "Component X", "Definition", Obj::Prop_None,
                  "Component X imposed on the boundary");
  KV_ADD_PROPERTY(ComponentY, "Component Y", "Definition", Obj::Prop_None,
                  "Component Y imposed on the boundary");
  KV_ADD_PROPERTY(ComponentZ, "Component Z", "Definition", Obj::Prop_None,
                  "Component Z imposed on the boundary");
  emleaf::declareSymbols(*this, propertyData);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCSurfaceCurrent::~FemBCSurfaceCurrent() = default;

void FemBCSurfaceCurrent::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepareLeafGroup(writer, path, "FemBCSurfaceCurrent");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // Current and direction are bare numbers without a load type beside them, because one value
    // serves all steps. This is why resume calls the form of resumeNumber that takes a single
    // attribute name.
    leaf::write(*group, "FemBCSurfaceCurrent", "Current", Current.get_value());
    leaf::write(*group, "FemBCSurfaceCurrent", "XComponent", ComponentX.get_value());
    leaf::write(*group, "FemBCSurfaceCurrent", "YComponent", ComponentY.get_value());
    leaf::write(*group, "FemBCSurfaceCurrent", "ZComponent", ComponentZ.get_value());
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCSurfaceCurrent::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  // Reading changes nothing the user did: no component is announced as an edit.
  InternalChange reading(*this);
  resumeNumber(group, "Current", Current, Label.get_value());
  resumeNumber(group, "XComponent", ComponentX, Label.get_value());
  resumeNumber(group, "YComponent", ComponentY, Label.get_value());
  resumeNumber(group, "ZComponent", ComponentZ, Label.get_value());
  resumeTableData(Obj::TableTimeValue, group);
  FemConditionBase::resume(reader, path);
}

void FemBCSurfaceCurrent::on_changed(const Obj::Property* property) {
  // The current and its direction both reach the case.
  if ((property == &Current || property == &ComponentX || property == &ComponentY ||
       property == &ComponentZ))
    markValueChanged();
  FemBoundaryCondition::on_changed(property);
}

int FemBCSurfaceCurrent::check_input() {
  // The lambda runs after the suppression and physics tests. gate goes on to the base check only
  // if it gets 3, so this relies on Interface::Valid having that value; Undefined is handed back
  // as it is.
  return gate(*this, 0, [this] {
    if (!isBlank(Current.get_value())) return static_cast<int>(Interface::Valid);
    setObjectState(Interface::Undefined);
    return static_cast<int>(Interface::Undefined);
  });
}

void FemBCSurfaceCurrent::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCSurfaceCurrent*>(&other)) {
    Current = o->Current;
    // Points the copy at the class's own limits again, whatever the assignment above did with
    // them.
    Current.set_ranges(&myRanges);
    ComponentX = o->ComponentX;
    ComponentY = o->ComponentY;
    ComponentZ = o->ComponentZ;
    Points = o->Points;
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemBCSurfaceCurrent::execute() {
  return Obj::ProjectObject::execute();
}

// A null record or a condition outside a study counts as success with nothing added. A blank
// current is refused before the first row is written, so the record never gets a partial set.
// Example: current 10 along (0, 0, 1) in a study of 2 steps gives rows 0, 1 and 2, each holding
// 10, 0, 0, 1.
bool FemBCSurfaceCurrent::getBCValues(kvCAE::CAEBC* record) {
  if (!record || !emleaf::studyOf(*this)) return true;
  if (isBlank(Current.get_value())) return emleaf::refuse(*this, "has no current");
  emleaf::constantRows(*this, record, 0, {true},
                       {Current.get_value(), ComponentX.get_value(), ComponentY.get_value(),
                        ComponentZ.get_value()});
  return true;
}

// --- magnetic flux density -------------------------------------------------------------------

const char* FemBCMagneticFluxDensity::sMagneticFluxDensityX = "Magnetic Flux Density X";
const char* FemBCMagneticFluxDensity::sMagneticFluxDensityY = "Magnetic Flux Density Y";
const char* FemBCMagneticFluxDensity::sMagneticFluxDensityZ = "Magnetic Flux Density Z";

FemBCMagneticFluxDensity::FemBCMagneticFluxDensity() {
  mVersion = 2;
  mConditionType = 62;
  // The three quantity kinds are consecutive, so the loop order matters: X gets 433, Y 434 and Z
  // 435.
  int kind = 433;
  for (Obj::PropertyBCQuantity* q :
       {&MagneticFluxDensityX, &MagneticFluxDensityY, &MagneticFluxDensityZ}) {
    q->set_container(this);
    q->set_value_no_event(blankValue());
    q->kind = static_cast<kvUnit::kvQuantity>(kind++);
  }
  KV_ADD_PROPERTY(MagneticFluxDensityX, sMagneticFluxDensityX, "Definition", Obj::Prop_None,
                  "Magnetic Flux Density X imposed on the selected boundaries");
  KV_ADD_PROPERTY(MagneticFluxDensityY, sMagneticFluxDensityY, "Definition", Obj::Prop_None,
                  "Magnetic Flux Density Y imposed on the selected boundaries");
  KV_ADD_PROPERTY(MagneticFluxDensityZ, sMagneticFluxDensityZ, "Definition", Obj::Prop_None,
                  "Magnetic Flux Density Z imposed on the selected boundaries");
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCMagneticFluxDensity::~FemBCMagneticFluxDensity() = default;

// Stores without events, so filling a component does not re-enter on_changed. With X just set to
// 0.5 and Y and Z blank, the result is (0.5, 0, 0); a component that already has a number is left
// alone.
void FemBCMagneticFluxDensity::setZeroIfBlank() {
  for (Obj::PropertyBCQuantity* q :
       {&MagneticFluxDensityX, &MagneticFluxDensityY, &MagneticFluxDensityZ})
    if (isBlank(q->get_value())) q->set_value_no_event(0.0);
}

void FemBCMagneticFluxDensity::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCMagneticFluxDensity";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::writeQuantity(*group, cls, "MagneticFluxDensityX", "BCValueTypeX", MagneticFluxDensityX);
    leaf::writeQuantity(*group, cls, "MagneticFluxDensityY", "BCValueTypeY", MagneticFluxDensityY);
    leaf::writeQuantity(*group, cls, "MagneticFluxDensityZ", "BCValueTypeZ", MagneticFluxDensityZ);
    // The layout constant must be the one resume passes, or the stored columns would be read back
    // under another meaning.
    saveTableData(Obj::TableTimeXYZImposed, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCMagneticFluxDensity::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeXYZImposed, group);
  resumeNumber(group, "MagneticFluxDensityX", "BCValueTypeX", MagneticFluxDensityX, Label.get_value());
  resumeNumber(group, "MagneticFluxDensityY", "BCValueTypeY", MagneticFluxDensityY, Label.get_value());
  resumeNumber(group, "MagneticFluxDensityZ", "BCValueTypeZ", MagneticFluxDensityZ, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBCMagneticFluxDensity::on_changed(const Obj::Property* property) {
  const Obj::PropertyBCQuantity* components[] = {&MagneticFluxDensityX, &MagneticFluxDensityY,
                                                 &MagneticFluxDensityZ};
  // The position in the array is also the table column: X is 0, Y is 1, Z is 2. Reordering the
  // array would send edits to the wrong column.
  for (int k = 0; k < 3; ++k) {
    if (property != components[k]) continue;
    // Only an edit by the user fills blanks and writes the table. Other changes still mark the
    // value as changed below.
    if (isUserEdit()) {
      setZeroIfBlank();
      writeEditedColumn(*components[k], components[k]->getLoadValueType() != kvGph::Free, 0.0, k);
    }
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

int FemBCMagneticFluxDensity::check_input() {
  // Besides the physics, this check also demands one particular analysis, through the nonzero
  // second argument. All three components are judged, then the base check follows.
  return gate(*this, 10, [this] {
    return checkQuantities({&MagneticFluxDensityX, &MagneticFluxDensityY, &MagneticFluxDensityZ});
  });
}

void FemBCMagneticFluxDensity::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCMagneticFluxDensity*>(&other)) {
    MagneticFluxDensityX = o->MagneticFluxDensityX;
    MagneticFluxDensityY = o->MagneticFluxDensityY;
    MagneticFluxDensityZ = o->MagneticFluxDensityZ;
  }
  FemConditionBase::deepCopy(other);
}

void FemBCMagneticFluxDensity::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  // Any quantity added to this class has to join this list, or its number would stay in the old
  // units.
  convertQuantities(units, {&MagneticFluxDensityX, &MagneticFluxDensityY, &MagneticFluxDensityZ});
}

Obj::ProjectObjectExecReturn* FemBCMagneticFluxDensity::execute() {
  return Obj::ProjectObject::execute();
}

}  // namespace Fem
