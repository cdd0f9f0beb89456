/*
 * Holds the loads that act on whole bodies and turns them into what a solver case needs. Each load
 * keeps its editable properties next to a step table: an edit by the user arrives in on_changed,
 * goes into the table and makes the solution obsolete. The case side then reads the table:
 * getDCValues fills a body record step by step, and getAmplitudes adds named curves over time.
 * check_input decides beforehand whether the load can be used. Reading a project and changing
 * units run under an InternalChange object, so that these writes are not taken for edits. save and
 * resume must agree on the attribute names.
 */
#include "Fem/FemBodyLoads.h"

#include <algorithm>
#include <cmath>

#include "ApplicationDPImporter.h"
#include "CAEBodyC.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/FemStudy.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"
#include "KMESHConditions.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

// The second argument is the class a load extends. The calls to FemDC::on_changed and
// FemDC::check_input further down rely on that parentage.
KV_PROPERTY_SOURCE(Fem::FemBodyAcceleration, Fem::FemDC)
KV_PROPERTY_SOURCE(Fem::FemBodyForce, Fem::FemDC)
KV_PROPERTY_SOURCE(Fem::FemInternalHeatGeneration, Fem::FemDC)
KV_PROPERTY_SOURCE(Fem::FemBodyVelocity, Fem::FemDC)
KV_PROPERTY_SOURCE(Fem::FemEarthGravity, Fem::FemDC)
KV_PROPERTY_SOURCE(Fem::FemRotationalVelocity, Fem::FemDC)

namespace Fem {

using Importer = Obj::ApplicationDPImporter;

// Reports, marks and returns the error in one go, so that a check_input can end with "return
// reportUnsupported(*this)". The condition is taken as non-const because its object state changes.
int reportUnsupported(FemConditionBase& condition) {
  Viraz::MsgConsoleSingleton::Instance().Error("\"%s\" is not supported for this analysis type.\n",
                                               condition.Label.get_value());
  condition.setObjectState(Interface::Error);
  return Interface::Error;
}

namespace {

/// The physics of the condition's FEM project; -1 outside one.
int physicsOf(const FemConditionBase& condition) {
  // A null project and a project of another type both end as -1, since dynamic_cast gives null for
  // either. Callers treat that differently: body force takes a negative result as an error, while
  // the other loads here skip their physics test and go on with the remaining checks.
  auto* fem = dynamic_cast<ProjectFem*>(condition.get_project());
  return fem ? fem->getPhysicsType() : -1;
}

// Puts a quantity into its unset state without raising a change event, as the constructors need
// while the object is still being built. A kind of 0 means "leave the kind the property type
// already has"; heat generation and angular velocity use that, the X, Y and Z components pass
// their own.
void initQuantity(Obj::PropertyBCQuantity& q, int kind) {
  q.set_value_no_event(FemConditionBase::blankValue());
  if (kind) q.kind = static_cast<kvUnit::kvQuantity>(kind);
}

}  // namespace

// --- body acceleration ----------------------------------------------------------------------

const char* FemBodyAcceleration::sAccelerationX = "Acceleration X";
const char* FemBodyAcceleration::sAccelerationY = "Acceleration Y";
const char* FemBodyAcceleration::sAccelerationZ = "Acceleration Z";

// The components start blank rather than at zero, so an acceleration nobody entered can be told
// from one entered as 0.
FemBodyAcceleration::FemBodyAcceleration() {
  // The three kinds are consecutive, so the order of the list below matters: X gets 281, Y 282 and
  // Z 283.
  int kind = 281;
  for (Obj::PropertyBCQuantity* q : {&AccelerationX, &AccelerationY, &AccelerationZ}) {
    q->set_container(this);
    initQuantity(*q, kind++);
  }
  KV_ADD_PROPERTY(AccelerationX, sAccelerationX, "Definition", Obj::Prop_None,
                  "Acceleration X imposed on the selected bodies");
  KV_ADD_PROPERTY(AccelerationY, sAccelerationY, "Definition", Obj::Prop_None,
                  "Acceleration Y imposed on the selected bodies");
  KV_ADD_PROPERTY(AccelerationZ, sAccelerationZ, "Definition", Obj::Prop_None,
                  "Acceleration Z imposed on the selected bodies");
  ScopingMethod.set_value_no_event(1);
  mVersion = 3;
  mConditionType = 6;
  updatePropertyVisibility();
  // mConditionType must be set before this call, which takes it to set up mTableData for this kind
  // of load. The same order holds in the other constructors.
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBodyAcceleration::~FemBodyAcceleration() = default;

// Returns the properties as they stand, not a row of the table. A component that was never entered
// comes back as the blank marker, so a caller has to test for it before calculating.
Viraz::Vector3<double> FemBodyAcceleration::getValues() const {
  return {AccelerationX.get_value(), AccelerationY.get_value(), AccelerationZ.get_value()};
}

// Reduces three columns to one curve, as the card has a single magnitude and direction. It returns
// true even when it adds nothing: without a table, with fewer than three value columns, or when no
// row accelerates.
bool FemBodyAcceleration::getAmplitudes(std::vector<kvMsh::KMESHBodyCondition*>& records) {
  if (!mTableData || mTableData->getNumYAxisColumns() < 3) return true;
  std::vector<double> columns[3];
  for (int k = 0; k < 3; ++k) {
    std::vector<bool> flags;
    mTableData->getValuesByColumn(mTableData->getYAxisColumn(k), flags, columns[k]);
  }
  // The shortest column sets the number of usable rows, so that at() never reads past the end of a
  // column. With an empty column n is 0, the search below does not run and no record is added.
  const std::size_t n = std::min({columns[0].size(), columns[1].size(), columns[2].size()});
  // A point left blank is no acceleration.
  auto at = [&](std::size_t row, int k) {
    // Infinite and NaN entries count as 0 too; a single one would otherwise spoil the magnitude
    // and with it every value of the curve.
    const double v = columns[k][row];
    return isBlank(v) || !std::isfinite(v) ? 0.0 : v;
  };
  // The transient card carries the magnitude and direction of the first load step with an
  // acceleration, or where none has one, of the time-0 row; the amplitude is each row's
  // acceleration along that direction over that magnitude.
  double m = 0.0, d[3] = {0.0, 0.0, 0.0};
  // The order of the search is rows 1 to n-1 and then row 0. With n = 3, j runs 1, 2, 3 and i
  // becomes 1, 2, 0. The loop ends at the first row with a positive magnitude.
  for (std::size_t j = 1; j <= n && !(m > 0.0); ++j) {
    const std::size_t i = j < n ? j : 0;
    // With the rows (0,0,0), (3,4,0) and (6,8,0), row 1 is the first to accelerate: m = 5 and d =
    // (0.6, 0.8, 0).
    m = std::hypot(at(i, 0), at(i, 1), at(i, 2));
    if (m > 0.0)
      for (int k = 0; k < 3; ++k) d[k] = at(i, k) / m;
  }
  // Besides leaving out an empty card, this keeps the division by m below from dividing by zero.
  if (!(m > 0.0)) return true;  // no row accelerates: the deck writes no card
  std::vector<double> values(n);
  // The dot product keeps a row's sign and scale relative to the chosen row. In the example with m
  // = 5, row 0 gives 0, row 1 gives (1.8 + 3.2) / 5 = 1 and row 2 gives (3.6 + 6.4) / 5 = 2; a row
  // (-3,-4,0) would give -1.
  for (std::size_t i = 0; i < n; ++i) values[i] = (at(i, 0) * d[0] + at(i, 1) * d[1] + at(i, 2) * d[2]) / m;
  std::vector<double> times = mTableData->getValuesByColumn(mTableData->getXAxisColumn());
  // Drops times that have no value, so that the time list is not longer than the value list.
  if (times.size() > n) times.resize(n);
  // The name is built from the object's id and a curve index; object 42 gives "AMP_42_0". One
  // curve serves all three directions here, so the index stays 0.
  const std::string name = "AMP_" + std::to_string(getObjectId()) + "_0";
  records.push_back(new kvMsh::KMESHBodyCondition(static_cast<int>(getObjectId()), 0, name, values, times));
  return true;
}

// The changed property is recognised by its address, and its place in the array is also its
// component index in the table. Properties that are none of the three fall through to the base
// class.
void FemBodyAcceleration::on_changed(const Obj::Property* property) {
  const Obj::PropertyBCQuantity* components[] = {&AccelerationX, &AccelerationY, &AccelerationZ};
  for (unsigned k = 0; k < 3; ++k) {
    if (property != components[k]) continue;
    // Only an edit by the user is written to the table. A value set by the program, for example
    // while a file is read, must not overwrite the step it happens to be shown for.
    if (isUserEdit()) setCurrentBCValue(components[k]->getLoadValueType(), k, components[k]->get_value());
    // This test is separate from the one for a user edit: a change made outside an internal change
    // makes the solution obsolete even where the table is not written.
    if (mInternalChange == 0) markSolutionObsolete();
  }
  FemDC::on_changed(property);
}

// The checks run from the cheapest reason to stop to the most general one, and the first that
// fails decides the result. A suppressed load returns 5 at once, so its values may be incomplete.
// The valid state is set only at the very end, after the base class has agreed.
int FemBodyAcceleration::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsOf(*this);
  // Outside an FEM project physics is -1 and the test is passed over, so the load is then judged
  // by its values alone.
  if (physics >= 0 && physics != 1) return reportUnsupported(*this);
  const Obj::PropertyBCQuantity* components[] = {&AccelerationX, &AccelerationY, &AccelerationZ};
  for (int k = 0; k < 3; ++k) {
    const int r = checkBCQuantity(components[k]->getLoadValueType(), components[k]->get_value(), k, 2);
    if (r != Interface::Valid) return r;
  }
  const int base = FemDC::check_input();
  if (base != Interface::Valid) return base;
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

// The load's own attributes go in first and the common part of the condition follows in the same
// group, named by the path that prepare_own_group returns.
void FemBodyAcceleration::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemBodyAcceleration");
  {
    // The braces limit the life of the group handle: it has to be gone before the base class
    // writes to the same path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::writeQuantity(*group, "FemBodyAcceleration", "AccelerationX", "BCValueTypeX", AccelerationX);
    leaf::writeQuantity(*group, "FemBodyAcceleration", "AccelerationY", "BCValueTypeY", AccelerationY);
    leaf::writeQuantity(*group, "FemBodyAcceleration", "AccelerationZ", "BCValueTypeZ", AccelerationZ);
    // The handle is moved away here, so this must stay the last use of group; an attribute written
    // after it would go through an emptied handle.
    saveTableData(Obj::TableTimeXYZImposed, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

// Without a project or a stored group nothing is read and the constructor's values remain. The
// table layout and the attribute names have to be the ones save uses, or old values are not found.
void FemBodyAcceleration::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  // Lasts until the end of the method and therefore covers the base class's reading as well; the
  // values set here are stored ones, not edits.
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeXYZImposed, group);
  resumeNumber(group, "AccelerationX", "BCValueTypeX", AccelerationX, Label.get_value());
  resumeNumber(group, "AccelerationY", "BCValueTypeY", AccelerationY, Label.get_value());
  resumeNumber(group, "AccelerationZ", "BCValueTypeZ", AccelerationZ, Label.get_value());
  FemConditionBase::resume(reader, path);
}

// Copying onto itself is a no-op. From an object of another class only the part common to all
// conditions is taken over.
void FemBodyAcceleration::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBodyAcceleration*>(&other)) {
    AccelerationX = o->AccelerationX;
    AccelerationY = o->AccelerationY;
    AccelerationZ = o->AccelerationZ;
  }
  FemConditionBase::deepCopy(other);
}

// The numbers change but the load does not, so the conversion runs as an internal change and
// leaves the solution valid.
void FemBodyAcceleration::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  for (Obj::PropertyBCQuantity* q : {&AccelerationX, &AccelerationY, &AccelerationZ}) q->onUnitsChanged(units);
}

// --- body force ---------------------------------------------------------------------------

const char* FemBodyForce::sForceX = "Force X";
const char* FemBodyForce::sForceY = "Force Y";
const char* FemBodyForce::sForceZ = "Force Z";

FemBodyForce::FemBodyForce() {
  int kind = 287;
  // As with the acceleration, the list order fixes the kinds: X gets 287, Y 288 and Z 289.
  for (Obj::PropertyBCQuantity* q : {&ForceX, &ForceY, &ForceZ}) {
    q->set_container(this);
    initQuantity(*q, kind++);
  }
  KV_ADD_PROPERTY(ForceX, sForceX, "Definition", Obj::Prop_None, "Force X imposed on the selected boundaries");
  KV_ADD_PROPERTY(ForceY, sForceY, "Definition", Obj::Prop_None, "Force Y imposed on the selected boundaries");
  KV_ADD_PROPERTY(ForceZ, sForceZ, "Definition", Obj::Prop_None, "Force Z imposed on the selected boundaries");
  mVersion = 2;
  mConditionType = 5;
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBodyForce::~FemBodyForce() = default;

// Adds one curve per component, unlike the acceleration's single one, and in force per volume, as
// the case record does. Columns that hold no values are left out, while the index i still names
// the component, so the Z curve keeps the suffix 2 even when another is missing.
bool FemBodyForce::getAmplitudes(std::vector<kvMsh::KMESHBodyCondition*>& records) {
  if (!mTableData) return true;
  const double volume = calScopedMeshVolume();
  // Written as a negated comparison so that a NaN volume is turned away along with zero and
  // negative ones. The method still returns true, as the missing volume is not this method's error
  // to report.
  if (!(volume > 0.0)) return true;  // the case record reports it
  const std::vector<double> times = mTableData->getValuesByColumn(mTableData->getXAxisColumn());
  for (int i = 0; i < 3 && i < mTableData->getNumYAxisColumns(); ++i) {
    std::vector<bool> flags;
    std::vector<double> values;
    mTableData->getValuesByColumn(mTableData->getYAxisColumn(i), flags, values);
    // For a total force of 500 over a mesh volume of 250, the curve holds 500 / 250 = 2 at that
    // time.
    if (values.empty()) continue;
    // A point left blank is no force; divided, the unset marker would pass for one.
    for (double& v : values) v = isBlank(v) ? 0.0 : v / volume;
    const std::string name = "AMP_" + std::to_string(getObjectId()) + "_" + std::to_string(i);
    records.push_back(new kvMsh::KMESHBodyCondition(static_cast<int>(getObjectId()), i, name, values, times));
  }
  return true;
}

Viraz::Vector3<double> FemBodyForce::getValues() const {
  return {ForceX.get_value(), ForceY.get_value(), ForceZ.get_value()};
}

// Replaces unset components by 0 without an event. It is called from on_changed, where an ordinary
// set would start on_changed again for each component.
void FemBodyForce::setZeroIfBlank() {
  for (Obj::PropertyBCQuantity* q : {&ForceX, &ForceY, &ForceZ})
    if (isBlank(q->get_value())) q->set_value_no_event(0.0);
}

void FemBodyForce::on_changed(const Obj::Property* property) {
  const Obj::PropertyBCQuantity* components[] = {&ForceX, &ForceY, &ForceZ};
  for (int k = 0; k < 3; ++k) {
    if (property != components[k]) continue;
    // Only constant values are carried over to the table from here. For another value type the
    // table stays as it is, though the solution is still marked obsolete below.
    if (isUserEdit() && components[k]->getLoadValueType() == kvGph::Constant) {
      // Must come before the table update: get_value is read again in the next call, and a
      // component that was cleared then arrives as 0 instead of as the blank marker.
      setZeroIfBlank();
      updateTableForPropertyChanged(true, 0.0, components[k]->get_value(), k);
    }
    if (mInternalChange == 0) markSolutionObsolete();
  }
  FemDC::on_changed(property);
}

int FemBodyForce::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsOf(*this);
  // A body force needs its project to be judged at all, so here a missing one is an error and not
  // a reason to skip the test. The object state is left unchanged in that case.
  if (physics < 0) return Interface::Error;
  if (physics != 1 && physics != 5) return reportUnsupported(*this);
  const Obj::PropertyBCQuantity* components[] = {&ForceX, &ForceY, &ForceZ};
  for (int k = 0; k < 3; ++k) {
    const int r = checkBCQuantity(components[k]->getLoadValueType(), components[k]->get_value(), k, 2);
    if (r != Interface::Valid) return r;
  }
  const int base = FemDC::check_input();
  if (base != Interface::Valid) return base;
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

// Fills the case record with the load's identity, its scope and its steps. A null record counts as
// nothing to do and gives true; a missing table or a mesh without volume gives false.
bool FemBodyForce::getDCValues(kvCAE::CAEBodyC* body) {
  if (!body) return true;
  // Row 0 is the time-0 row, so a table with a single row has no load step to write.
  if (!mTableData || mTableData->rowCount() <= 1) return false;
  // The solvers take a body force per unit volume: spread the total over the scope's mesh.
  const double volume = calScopedMeshVolume();
  // Checked before the record is touched, so a refused load leaves body unchanged, and before the
  // volume is used as a divisor.
  if (volume <= 0.0) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: scoped volume is zero in %s (%u).\n", Label.get_value(),
                                                 getObjectId());
    return false;
  }
  // Scoping method 2 covers all bodies and needs no list. With method 1 the part ids are handed
  // over, provided the scope yields some.
  body->allBodies = getScopingMethod() == 2;
  body->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(mConditionType), 3);
  std::vector<unsigned> parts;
  if (getScopingMethod() == 1 && getScopedPartIds(parts)) body->setPartIds(parts);
  // The volume is passed along so that the rows of the total force end up per unit volume;
  // getAmplitudes divides by the same volume, which keeps record and curves consistent.
  return addTableSteps(body, volume);
}

void FemBodyForce::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemBodyForce");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::writeQuantity(*group, "FemBodyForce", "ForceX", "BCValueTypeX", ForceX);
    leaf::writeQuantity(*group, "FemBodyForce", "ForceY", "BCValueTypeY", ForceY);
    leaf::writeQuantity(*group, "FemBodyForce", "ForceZ", "BCValueTypeZ", ForceZ);
    saveTableData(Obj::TableTimeXYZImposed, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

// The value type of each component is stored under its own attribute, so one component can be read
// back as free while another is constant.
void FemBodyForce::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeXYZImposed, group);
  resumeNumber(group, "ForceX", "BCValueTypeX", ForceX, Label.get_value());
  resumeNumber(group, "ForceY", "BCValueTypeY", ForceY, Label.get_value());
  resumeNumber(group, "ForceZ", "BCValueTypeZ", ForceZ, Label.get_value());
  FemConditionBase::resume(reader, path);
}

// The three assignments carry the value types and units that belong to the properties' own copy;
// the scope and the other common data are left to the base class.
void FemBodyForce::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBodyForce*>(&other)) {
    ForceX = o->ForceX;
    ForceY = o->ForceY;
    ForceZ = o->ForceZ;
  }
  FemConditionBase::deepCopy(other);
}

void FemBodyForce::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  for (Obj::PropertyBCQuantity* q : {&ForceX, &ForceY, &ForceZ}) q->onUnitsChanged(units);
}

// --- internal heat generation --------------------------------------------------------------

FemInternalHeatGeneration::FemInternalHeatGeneration() {
  HeatGeneration.set_container(this);
  // A kind of 0 keeps the quantity that the property was declared with.
  initQuantity(HeatGeneration, 0);
  KV_ADD_PROPERTY(HeatGeneration, "Heat Generation", "Definition", Obj::Prop_None,
                  "Heat flux imposed on the selected bodies");
  mVersion = 1;
  mConditionType = 28;
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemInternalHeatGeneration::~FemInternalHeatGeneration() = default;

void FemInternalHeatGeneration::on_changed(const Obj::Property* property) {
  if (property == &HeatGeneration) {
    // The value goes to the step that is current in the editor, so an edit changes that step and
    // not the whole table.
    if (isUserEdit()) setCurrentBCValue(true, HeatGeneration.get_value(), kvGph::LoadStepValueType(1));
    if (mInternalChange == 0) markSolutionObsolete();
  }
  FemDC::on_changed(property);
}

// Builds one curve from the single value column. The steps are in this order for a reason: blanks
// become 0 first, then row 0 takes over the first step's value, and only then are the values
// spread over the steps.
bool FemInternalHeatGeneration::getAmplitudes(std::vector<kvMsh::KMESHBodyCondition*>& records) {
  if (!mTableData || mTableData->getNumYAxisColumns() < 1) return true;
  std::vector<bool> flags;
  std::vector<double> values;
  mTableData->getValuesByColumn(mTableData->getYAxisColumn(0), flags, values);
  if (values.empty()) return true;
  // A point left blank is 0: the deck refuses a blank value of a step.
  for (double& v : values)
    if (isBlank(v)) v = 0.0;
  // A source acts with its value over the whole step, as the CalculiX deck applies it: the
  // time-0 row's 0, taken as the first point, would run it up from nothing over the first step.
  // A table of the user's own is held so too, as its later steps are.
  if (values.size() > 1) values[0] = values[1];
  // Each step's value holds from the step's start, as the CalculiX deck's heat-transfer steps
  // apply it.
  std::vector<double> times = mTableData->getValuesByColumn(mTableData->getXAxisColumn());
  // With the values 0, 10 and 20 at the start, the line above has made them 10, 10 and 20 by now,
  // so the first step already begins at 10.
  FemBoundaryCondition::holdEachStepsValue(values, times);
  const std::string name = "AMP_" + std::to_string(getObjectId()) + "_0";
  records.push_back(new kvMsh::KMESHBodyCondition(static_cast<int>(getObjectId()), 0, name, values, times));
  return true;
}

// The base class writes the record first and its refusal is passed on; the part ids are then added
// only for scoping method 1. The null test is needed because the base class may accept a null
// body.
bool FemInternalHeatGeneration::getDCValues(kvCAE::CAEBodyC* body) {
  if (!FemDC::getDCValues(body)) return false;
  std::vector<unsigned> parts;
  if (body && getScopingMethod() == 1 && getScopedPartIds(parts)) body->setPartIds(parts);
  return true;
}

// Shows the value of the given table row in the property. If the table has no such row, the
// property keeps what it showed before.
void FemInternalHeatGeneration::updateCurrentStep(int step) {
  if (!mTableData) return;
  bool imposed = false;
  double value = 0.0;
  kvGph::LoadStepValueType kind;
  if (!mTableData->getDependentDataByRow(step, imposed, value, kind)) return;
  // The value comes from the table: showing it must not write it back.
  InternalChange showing(*this);
  // Unlike set_value_no_event this lets the change be announced, which is why the guard above has
  // to be in place first.
  HeatGeneration.set_value(value);
}

int FemInternalHeatGeneration::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsOf(*this);
  // The physics number accepted here differs from the one for the mechanical loads, so a heat
  // source in one of their studies is reported as unsupported.
  if (physics >= 0 && physics != 2) return reportUnsupported(*this);
  const int r = checkBCQuantity(HeatGeneration.getLoadValueType(), HeatGeneration.get_value(), 0, 2);
  if (r != Interface::Valid) return r;
  const int base = FemDC::check_input();
  if (base != Interface::Valid) return base;
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

void FemInternalHeatGeneration::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemInternalHeatGeneration");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::writeQuantity(*group, "FemInternalHeatGeneration", "HeatGeneration", "BCValueType", HeatGeneration);
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemInternalHeatGeneration::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  resumeNumber(group, "HeatGeneration", "BCValueType", HeatGeneration, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemInternalHeatGeneration::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemInternalHeatGeneration*>(&other)) HeatGeneration = o->HeatGeneration;
  FemConditionBase::deepCopy(other);
}

namespace {

// The units library gives heat generation no unit in some unit systems, the millimetre-tonne-
// second one among them. A value there is held without a unit and the decks read it in their
// consistent unit, mW/mm^3 (10^6 W/m^3): a change of system converts it from and into that, so
// that the value keeps its power per volume.
constexpr double wattPerCubicMetrePerMilliwattPerCubicMillimetre = 1e6;
// The intermediate unit of every conversion below. The factor above belongs to exactly this unit,
// so the two have to change together.
constexpr kvUnit::UnitType wattPerCubicMetre = kvUnit::UnitType(541);

/// The values in the heat-generation unit of `system`; false (nothing changed) where they
/// are in it already or cannot be converted.
bool heatGenerationInSystem(std::vector<double>& values, kvUnit::UnitType& unit, const kvUnit::UnitSystemsDS& system) {
  // Works in two stages, from the old unit to W/m^3 and from there to the new one, with the plain
  // factor replacing the library wherever a side has no unit. A missing units library gives false,
  // like a value that cannot be converted.
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  kvUnit::Utilities::UnitBase* unitClass = hub ? hub->getUnitByQuantity(kvUnit::kvqInternalHeatGeneration) : nullptr;
  if (!unitClass) return false;
  const kvUnit::UnitType target = unitClass->getUnitTypeBySystemType(system);
  if (target == unit) return false;
  // The work is done on a copy so that a failure halfway leaves both values and unit as they were;
  // a column converted only in part would mix two units.
  std::vector<double> converted = values;
  for (double& v : converted) {
    // Invalid markers, such as a blank entry, are kept as they are; multiplied by the factor they
    // would turn into ordinary-looking numbers.
    if (kvUnit::isInvalidValue(v)) continue;
    // A unitless 2 stands for 2 mW/mm^3 and becomes 2 * 10^6 W/m^3.
    double si = unit == kvUnit::UNIT_NONE ? v * wattPerCubicMetrePerMilliwattPerCubicMillimetre
                                          : hub->convertByUnit(kvUnit::kvqInternalHeatGeneration, v, unit, wattPerCubicMetre);
    if (kvUnit::isInvalidValue(si) || !std::isfinite(si)) return false;
    // The reverse way: 5 * 10^6 W/m^3 going to a system without a unit becomes 5.
    v = target == kvUnit::UNIT_NONE ? si / wattPerCubicMetrePerMilliwattPerCubicMillimetre
                                    : hub->convertByUnit(kvUnit::kvqInternalHeatGeneration, si, wattPerCubicMetre, target);
    if (kvUnit::isInvalidValue(v) || !std::isfinite(v)) return false;
  }
  values = converted;
  unit = target;
  return true;
}

}  // namespace

// Converts the property and the step table separately, each from its own unit, since the two need
// not be in the same one. Where the helper declines, the value is left to the ordinary conversion.
void FemInternalHeatGeneration::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  // A list of one value, so that the property can go through the same helper as a table column.
  std::vector<double> value{HeatGeneration.get_value()};
  kvUnit::UnitType unit = HeatGeneration.unit;
  if (heatGenerationInSystem(value, unit, units)) {
    // The unit is set before the value, so that whoever reacts to set_value sees the number
    // together with the unit it is in.
    HeatGeneration.unit = unit;
    HeatGeneration.set_value(value.front());
  } else {
    HeatGeneration.onUnitsChanged(units);
  }
  // The step table, which the case takes its values from, the same way; the table's own
  // conversion that follows finds it in the system's unit.
  if (!mTableData || mTableData->getNumYAxisColumns() < 1 || !mTableData->getTable()) return;
  kvGph::EditorCoreTable& table = *mTableData->getTable();
  const int column = mTableData->getYAxisColumn(0);
  std::vector<bool> valid;
  std::vector<double> values;
  // A table without the column or without readable values is left alone; the property has been
  // converted by then.
  if (column < 0 || !table.getValuesByColumn(-1, column, valid, values)) return;
  kvUnit::UnitType columnUnit = table.getUnitByColumn(unsigned(column));
  // Nothing more to do if the column is already in the target unit or a value cannot be converted;
  // values and columnUnit are then unchanged.
  if (!heatGenerationInSystem(values, columnUnit, units)) return;
  // The column's header takes the new unit first: a conversion into no unit (mW/mm^3) leaves the
  // header as it is, which then named the old unit for numbers no longer in it.
  table.setUnitByColumn(column, columnUnit);
  table.convertColumn(column, values, columnUnit, true);
}

// --- body velocity --------------------------------------------------------------------------

FemBodyVelocity::FemBodyVelocity() {
  VelocityVector.set_container(this);
  // The vector starts as three imposed zeros, not as blanks like the acceleration and the force: a
  // new velocity load holds its bodies at zero until it is edited.
  std::vector<Obj::PropertyInputBC::Component> imposedZero(3, {true, 0.0});
  VelocityVector.setBCValues_NoEvent(imposedZero);
  VelocityVector.setDefaultQuantityUnitType(static_cast<kvUnit::kvQuantity>(137));
  KV_ADD_PROPERTY(VelocityVector, "Velocity Vector", "Definition", Obj::Prop_None,
                  "Force vector imposed on the selected bodies");
  mVersion = 2;
  mConditionType = 7;
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBodyVelocity::~FemBodyVelocity() = default;

void FemBodyVelocity::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemBodyVelocity");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // Values and imposed flags are saved as two parallel lists; entry k of both belongs to
    // component k, and resume needs the pair to rebuild the vector.
    std::vector<char> states;
    std::vector<double> values;
    VelocityVector.getBCStateValues(states, values);
    leaf::write(*group, "FemBodyVelocity", "VelocityValues", values);
    leaf::write(*group, "FemBodyVelocity", "VelocityImposed", states);
  }
  FemConditionBase::save(writer, own);
}

void FemBodyVelocity::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeComponents(group, "VelocityValues", "VelocityImposed", VelocityVector, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBodyVelocity::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // The vector is the condition's value: a copy without it would be a velocity of zero.
  if (const auto* o = dynamic_cast<const FemBodyVelocity*>(&other)) VelocityVector = o->VelocityVector;
  FemConditionBase::deepCopy(other);
}

// The vector is saved without its unit and read back in the session's: it goes over to each new
// unit system, as the quantities do.
void FemBodyVelocity::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  VelocityVector.onUnitsChanged(units);
  FemDC::onUnitsChanged(units);
}

// --- earth gravity -------------------------------------------------------------------------

const char* FemEarthGravity::sComponentX = "Component X";
const char* FemEarthGravity::sComponentY = "Component Y";
const char* FemEarthGravity::sComponentZ = "Component Z";
// The position in this list is the number that is stored, checked against 0 to 5 and passed to
// calculateComponents: 0 is +X and 5 is -Z. Reordering the entries would turn the gravity of saved
// projects. The null pointer ends the list, as set_enums receives no length.
const char* FemEarthGravity::DirectionEnums[] = {"+X Direction", "-X Direction", "+Y Direction", "-Y Direction",
                                                 "+Z Direction", "-Z Direction", nullptr};

// The strength of gravity in the session's acceleration unit. It is worked out anew on each call,
// so it follows a change of the unit system; without a units library the plain 9.807 is returned.
double FemEarthGravity::gravity() {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  return hub ? hub->convertToDefaultUnit(kvUnit::kvqAcceleration, 9.807, static_cast<kvUnit::UnitType>(421)) : 9.807;
}

FemEarthGravity::FemEarthGravity() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&ComponentX, &ComponentY, &ComponentZ, &Direction})
    p->set_container(this);
  ScopingMethod.set_value_no_event(1);
  mConditionType = 15;
  mVersion = 3;
  KV_ADD_PROPERTY(ComponentX, sComponentX, "Definition", Obj::Prop_ReadOnly, "Component X imposed on all bodies");
  KV_ADD_PROPERTY(ComponentY, sComponentY, "Definition", Obj::Prop_ReadOnly, "Component Y imposed on all bodies");
  KV_ADD_PROPERTY(ComponentZ, sComponentZ, "Definition", Obj::Prop_ReadOnly, "Component Z imposed on all bodies");
  Direction.set_enums(DirectionEnums);
  // Index 5 is "-Z Direction"; the components below are calculated with the same 5, and the two
  // have to stay in step.
  Direction.set_value_no_event(5);
  KV_ADD_PROPERTY(Direction, "Direction", "Definition", Obj::Prop_None, "Select a gravity direction");
  // The components are read-only for the user and depend only on the direction and gravity(), so
  // they are filled here and a new load is usable without any edit.
  double x, y, z;
  calculateComponents(5, gravity(), x, y, z);
  ComponentX.set_value_no_event(x);
  ComponentY.set_value_no_event(y);
  ComponentZ.set_value_no_event(z);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemEarthGravity::~FemEarthGravity() = default;

// Derives the components from the direction and writes them to the property and to the table
// column of the same index. on_changed and resume both use it, so the two can't drift apart.
void FemEarthGravity::updateComponents() {
  double c[3];
  calculateComponents(static_cast<int>(Direction.get_value()), gravity(), c[0], c[1], c[2]);
  ComponentX.set_value_no_event(c[0]);
  ComponentY.set_value_no_event(c[1]);
  ComponentZ.set_value_no_event(c[2]);
  // The component is passed for both values, where the body force passes 0.0 for the first one.
  for (int k = 0; k < 3; ++k) updateTableForPropertyChanged(true, c[k], c[k], k);
}

void FemEarthGravity::on_changed(const Obj::Property* property) {
  if (property == &Direction) {
    // The components are renewed before the base class hears of the change, so that it finds them
    // matching the new direction.
    updateComponents();
    markSolutionObsolete();
  }
  FemDC::on_changed(property);
}

// Fills the table of a new load with constant gravity. Without an FEM project and a study nothing
// is done, not even the base class's part, because the steps come from the study.
void FemEarthGravity::initPropertiesAfterCreation() {
  auto* fem = dynamic_cast<ProjectFem*>(get_project());
  auto* study = fem ? dynamic_cast<FemStudy*>(fem->getStudy()) : nullptr;
  if (!study) return;
  FemConditionBase::initPropertiesAfterCreation();
  // Has to come before rowCount is read: it fits the table to the study's end times, and the
  // columns below are filled with exactly that many rows. Row 0 is included, so gravity acts from
  // time 0 on.
  updateTimeSteps(study->getEndTimes());
  if (!mTableData) return;
  const int rows = mTableData->rowCount();
  const double c[3] = {ComponentX.get_value(), ComponentY.get_value(), ComponentZ.get_value()};
  for (int k = 0; k < 3; ++k)
    setBCValuesByColumn(mTableData->getYAxisColumn(k), std::vector<bool>(rows, true), std::vector<double>(rows, c[k]));
}

int FemEarthGravity::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsOf(*this);
  if (physics >= 0 && physics != 1) return reportUnsupported(*this);
  // A direction outside the list (from a damaged or newer file) gives no gravity at all.
  const long direction = Direction.get_value();
  if (direction < 0 || direction > 5) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "\"%s\": the gravity direction %ld is none of the six axis directions.\n", Label.get_value(), direction);
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  const int base = FemDC::check_input();
  if (base != Interface::Valid) return base;
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

// Gravity does not vary, so its curve is 1.0 at each time of the table; for the times 0, 1 and 2
// it is 1, 1, 1. Without a table the record is still added, with empty lists.
bool FemEarthGravity::getAmplitudes(std::vector<kvMsh::KMESHBodyCondition*>& records) {
  const std::vector<double> times = mTableData ? mTableData->getValuesByColumn(mTableData->getXAxisColumn())
                                               : std::vector<double>();
  const std::string name = "AMP_" + std::to_string(getObjectId()) + "_0";
  records.push_back(new kvMsh::KMESHBodyCondition(static_cast<int>(getObjectId()), 0, name,
                                                  std::vector<double>(times.size(), 1.0), times));
  return true;
}

// The three components are written next to the direction, but resume reads only the direction and
// calculates them from it.
void FemEarthGravity::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemEarthGravity");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::write(*group, "FemEarthGravity", "XComponent", ComponentX.get_value());
    leaf::write(*group, "FemEarthGravity", "YComponent", ComponentY.get_value());
    leaf::write(*group, "FemEarthGravity", "ZComponent", ComponentZ.get_value());
    leaf::write(*group, "FemEarthGravity", "Direction", static_cast<long>(Direction.get_value()));
    saveTableData(Obj::TableTimeXYZImposed, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemEarthGravity::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeXYZImposed, group);
  // The components follow the stored direction in the current unit system, without the
  // change path: opening a project changes nothing.
  Importer::resumeAttribute(group, "Direction", Direction, false);
  // Needs the direction read just before. It also rewrites the table columns read above, so these
  // end up in the current unit system as well.
  updateComponents();
  FemConditionBase::resume(reader, path);
}

void FemEarthGravity::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemEarthGravity*>(&other)) {
    ComponentX = o->ComponentX;
    ComponentY = o->ComponentY;
    ComponentZ = o->ComponentZ;
    Direction = o->Direction;
  }
  FemConditionBase::deepCopy(other);
}

// The components are converted and not recalculated, so the direction plays no part here and the
// table is not written.
void FemEarthGravity::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  for (Obj::PropertyQuantity* q : {&ComponentX, &ComponentY, &ComponentZ}) q->onUnitsChanged(units);
}

// --- rotational velocity ----------------------------------------------------------------------

FemRotationalVelocity::FemRotationalVelocity() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&AngularVelocity, &RotatingOrigin, &RotatingAxis})
    p->set_container(this);
  initQuantity(AngularVelocity, 0);
  // The default axis is the Z direction through the origin. An axis of zeros would be refused by
  // check_input, so a new load has a usable one from the start.
  RotatingOrigin.set_value_no_event(0.0, 0.0, 0.0);
  RotatingAxis.set_value_no_event(0.0, 0.0, 1.0);
  KV_ADD_PROPERTY(AngularVelocity, "Angular Velocity", "Definition", Obj::Prop_None, "Angular velocity on the body");
  KV_ADD_PROPERTY(RotatingOrigin, "Rotating Origin", "Definition", Obj::Prop_None,
                  "Origin position of the rotational axis.");
  KV_ADD_PROPERTY(RotatingAxis, "Rotating Axis", "Definition", Obj::Prop_None,
                  "Vector in the rotational axis direction.");
  mVersion = 2;
  mConditionType = 16;
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemRotationalVelocity::~FemRotationalVelocity() = default;

// Writes each table row as seven numbers: the speed, the three origin coordinates and the three
// axis components. Origin and axis come from the properties and are the same in every row; only
// the speed varies.
bool FemRotationalVelocity::getDCValues(kvCAE::CAEBodyC* body) {
  if (!body) return true;
  if (!mTableData || mTableData->rowCount() <= 1) return false;
  body->allBodies = getScopingMethod() == 2;
  // The 7 is the number of values per step and has to match the flags and the value list passed to
  // BCEntry below.
  body->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(16), 7);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const Viraz::Vector3<double> o = RotatingOrigin.get_value(), a = RotatingAxis.get_value();
  for (int i = 0; i < mTableData->rowCount(); ++i) {
    bool imposed = false;
    double value = 0.0;
    kvGph::LoadStepValueType kind;
    if (!mTableData->getDependentDataByRow(i, imposed, value, kind)) {
      // Left out, the row would leave a gap in the steps, and the decks, which run through the
      // steps by their count, would drop the last one.
      Viraz::MsgConsoleSingleton::Instance().Error("Error: \"%s\": row %d of the step table holds no speed.\n",
                                                   Label.get_value(), i);
      // Earlier rows have been added by now, so false also tells the caller that body holds an
      // incomplete set of steps.
      return false;
    }
    // The table keeps the speed in the session's unit and the record takes rad/s. Without a units
    // library the number is passed on unchanged.
    const double omega =
        hub ? hub->convertFromDefaultUnit(kvUnit::kvqAngularVelocity, value, static_cast<kvUnit::UnitType>(441)) : value;
    body->addStep(static_cast<unsigned>(i),
                  new kvCAE::BCEntry(getTimeByStep(static_cast<unsigned>(i)), std::vector<bool>(7, true),
                                     {omega, o.x, o.y, o.z, a.x, a.y, a.z}, kind));
  }
  return true;
}

// Only the speed becomes a curve, in the same unit as in getDCValues, so that both ways of writing
// the load describe the same rotation.
bool FemRotationalVelocity::getAmplitudes(std::vector<kvMsh::KMESHBodyCondition*>& records) {
  if (!mTableData || mTableData->getNumYAxisColumns() < 1) return true;
  std::vector<bool> flags;
  std::vector<double> values;
  mTableData->getValuesByColumn(mTableData->getYAxisColumn(0), flags, values);
  if (values.empty()) return true;
  // The transient card gives 1.0 times the amplitude: it carries the angular velocity in rad/s,
  // as the case rows do; a point left blank is 0.
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  // Blanks are replaced before the conversion; converted, the marker might no longer be
  // recognised.
  for (double& v : values)
    v = isBlank(v) ? 0.0
                   : hub ? hub->convertFromDefaultUnit(kvUnit::kvqAngularVelocity, v, static_cast<kvUnit::UnitType>(441))
                         : v;
  const std::vector<double> times = mTableData->getValuesByColumn(mTableData->getXAxisColumn());
  const std::string name = "AMP_" + std::to_string(getObjectId()) + "_0";
  records.push_back(new kvMsh::KMESHBodyCondition(static_cast<int>(getObjectId()), 0, name, values, times));
  return true;
}

// Shows the speed of the given row. The value is set without an event, so no guard is needed to
// keep it from being written back to the table.
void FemRotationalVelocity::updateCurrentStep(int step) {
  if (!mTableData) return;
  std::vector<bool> imposed;
  std::vector<double> values;
  kvGph::LoadStepValueType kind;
  if (mTableData->getDependentDataByRow(step, imposed, values, kind) && !values.empty())
    AngularVelocity.set_value_no_event(values.front());
}

void FemRotationalVelocity::on_changed(const Obj::Property* property) {
  // Only the speed has a table column. A value of type Free is entered as not imposed, any other
  // type as imposed.
  if (property == &AngularVelocity && isUserEdit()) {
    const bool free = AngularVelocity.getLoadValueType() == kvGph::Free;
    updateTableForPropertyChanged(!free, 0.0, AngularVelocity.get_value(), 0);
  }
  // Origin and axis are not in the table, yet they are part of each case row, so a change to them
  // makes the solution obsolete too.
  if ((property == &AngularVelocity || property == &RotatingOrigin || property == &RotatingAxis) &&
      mInternalChange == 0)
    markSolutionObsolete();
  FemDC::on_changed(property);
}

int FemRotationalVelocity::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsOf(*this);
  if (physics >= 0 && physics != 1) return reportUnsupported(*this);
  // A zero axis has no direction: the solvers would divide by its length, taken here without
  // squaring the components, whose squares leave the doubles near 1e-162 and 1e154.
  const Viraz::Vector3<double> axis = RotatingAxis.get_value();
  // An axis of (1e-200, 0, 0) keeps its length of 1e-200 and is accepted, whereas its square would
  // have become 0.
  const double length = std::hypot(axis.x, axis.y, axis.z);
  // An infinite or NaN component makes the length non-finite and is refused here together with the
  // zero axis. The axis need not have length 1.
  if (!std::isfinite(length) || length == 0.0) {
    Viraz::MsgConsoleSingleton::Instance().Error("\"%s\": the rotating axis (%g, %g, %g) has no direction.\n",
                                                 Label.get_value(), axis.x, axis.y, axis.z);
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  const int r = checkBCQuantity(AngularVelocity.getLoadValueType(), AngularVelocity.get_value(), 0, 2);
  if (r != Interface::Valid) return r;
  const int base = FemDC::check_input();
  if (base != Interface::Valid) return base;
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

void FemRotationalVelocity::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemRotationalVelocity");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::writeQuantity(*group, "FemRotationalVelocity", "AngularVelocity", "BCValueType1", AngularVelocity);
    // Origin and axis are stored as lists of three in the order x, y, z, without a value type, as
    // they are not step values.
    const Viraz::Vector3<double> o = RotatingOrigin.get_value(), a = RotatingAxis.get_value();
    leaf::write(*group, "FemRotationalVelocity", "RotatingOrigin", std::vector<double>{o.x, o.y, o.z});
    leaf::write(*group, "FemRotationalVelocity", "RotatingAxis", std::vector<double>{a.x, a.y, a.z});
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemRotationalVelocity::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  resumeNumber(group, "AngularVelocity", "BCValueType1", AngularVelocity, Label.get_value());
  // Read separately from the speed, each with its own name, and still under the guard, so that
  // opening a project does not make its solution obsolete.
  resumeNumbers(group, "RotatingOrigin", RotatingOrigin, Label.get_value());
  resumeNumbers(group, "RotatingAxis", RotatingAxis, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemRotationalVelocity::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemRotationalVelocity*>(&other)) {
    AngularVelocity = o->AngularVelocity;
    RotatingOrigin = o->RotatingOrigin;
    RotatingAxis = o->RotatingAxis;
  }
  FemConditionBase::deepCopy(other);
}

// The origin is a position and changes with the length unit. The axis is left out: it gives only a
// direction, which no unit affects.
void FemRotationalVelocity::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  AngularVelocity.onUnitsChanged(units);
  RotatingOrigin.onUnitsChanged(units);
}

}  // namespace Fem
