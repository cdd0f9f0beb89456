/*
 * Holds the electromagnetic source conditions of a study: charges, cylindrical and ring-shaped
 * sources, and the current density or magnetization vectors put on bodies. A source keeps its
 * geometry and one amplitude as properties; an edit goes through on_changed, which feeds the
 * condition's table and marks the solution obsolete. Before solving, check_input refuses shapes
 * without extent, and getSourceValues or getDCValues then hands geometry and values to the solver
 * body. Saving and resuming use the same stored names in pairs, so a name changed on one side has
 * to change on the other. Changes made by the program itself run under an InternalChange guard,
 * which keeps them from counting as edits.
 */
#include "Fem/FemSources.h"

#include <cmath>
#include <cstdio>

#include "ApplicationDPImporter.h"
#include "BCEntry.h"
#include "CAEBodyC.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/FemStudy.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

// The parent named here is FemSource or FemDC: the classes in between, such as FemCylinderSource
// and FemBodyVectorCondition, get no entry of their own in this list.
KV_PROPERTY_SOURCE(Fem::FemBodyChargeDensity, Fem::FemSource)
KV_PROPERTY_SOURCE(Fem::FemBodyPointCharge, Fem::FemSource)
KV_PROPERTY_SOURCE(Fem::FemBodyCurrentPulse, Fem::FemSource)
KV_PROPERTY_SOURCE(Fem::FemBodyCylindricalMagnet, Fem::FemSource)
KV_PROPERTY_SOURCE(Fem::FemBodyPolarization, Fem::FemSource)
KV_PROPERTY_SOURCE(Fem::FemBodyCurrentRing, Fem::FemSource)
KV_PROPERTY_SOURCE(Fem::FemBodyCurrentDensity, Fem::FemDC)
KV_PROPERTY_SOURCE(Fem::FemBodyMagnetization, Fem::FemDC)

namespace Fem {

using Importer = Obj::ApplicationDPImporter;

namespace {

// The order x, y, z is the stored layout of each point and direction in the file, so it must stay
// as it is for saved projects to read back correctly.
std::vector<double> xyz(const Viraz::Vector3<double>& v) { return {v.x, v.y, v.z}; }

// A new source starts with a blank amplitude rather than zero, so "nothing entered yet" stays
// distinct from "a charge of 0". acrossUnits passes the blank through unconverted for the same
// reason.
void initAmplitude(Obj::PropertyBCQuantity& q) { q.set_value_no_event(FemConditionBase::blankValue()); }

// The unit kind is set before the numbers, so that x, y and z are stored in a property that
// already knows what it measures.
void initPosition(Obj::PropertyQuantityVector& v, double x, double y, double z) {
  v.setDefaultQuantityUnitType(kvUnit::kvQuantity(4));
  v.set_value_no_event(x, y, z);
}

// Euclidean length: (3, 4, 0) gives 5. Components so large that their squares overflow give
// infinity, which notPositive refuses just as it refuses 0.
double length(const Viraz::Vector3<double>& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

/// "the <what> is <value>: it must be greater than zero"; empty when the value is a positive number.
std::string notPositive(const char* what, double value) {
  // The finiteness test is what catches infinity, which would pass "greater than zero"; NaN fails
  // both tests. A value of 0 yields a text, 0.001 yields the empty string that callers read as "no
  // fault".
  if (std::isfinite(value) && value > 0.0) return {};
  char text[160];
  // snprintf cuts the text at the buffer's size instead of running over it, so a longer name in
  // `what` costs the end of the sentence and nothing else.
  std::snprintf(text, sizeof text, "the %s is %g: it must be greater than zero.", what, value);
  return text;
}

}  // namespace

// --- the shared source behaviour -----------------------------------------------------------

namespace {

/// `value` of the quantity `fromKind` in the unit `from` as a number of the quantity `toKind` in
/// the unit `to`. The two quantities measure the same thing (a surface charge density and a
/// polarization are both C/m²) but a unit system may give them units of different size
/// (mC/in² and C/in²): the number goes over through their SI units. A blank value, or one of a
/// quantity without units, stays as it is.
double acrossUnits(double value, kvUnit::kvQuantity fromKind, kvUnit::UnitType from, kvUnit::kvQuantity toKind,
                   kvUnit::UnitType to) {
  // Returning early when kind and unit agree keeps the number bit for bit, free of the rounding of
  // a trip through SI. The blank test must come before any conversion: scaling the blank marker
  // would turn it into an ordinary number.
  if ((fromKind == toKind && from == to) || kvUnit::isInvalidValue(value) || !std::isfinite(value)) return value;
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  // Without a hub, or for a quantity the hub has no units for, the number goes back unchanged:
  // callers get no sign that the conversion did not take place.
  kvUnit::Utilities::UnitBase* a = hub ? hub->getUnitByQuantity(fromKind) : nullptr;
  kvUnit::Utilities::UnitBase* b = hub ? hub->getUnitByQuantity(toKind) : nullptr;
  if (!a || !b || from == kvUnit::UNIT_NONE || to == kvUnit::UNIT_NONE) return value;
  kvUnit::UnitSystemsDS si;
  si.system = kvUnit::SI_UNITS;
  // Each quantity is asked for its own SI unit, since the same physical unit can have a different
  // UnitType in each. The method relies on the two SI units being equal in size.
  const kvUnit::UnitType siFrom = a->getUnitTypeBySystemType(si), siTo = b->getUnitTypeBySystemType(si);
  if (siFrom == kvUnit::UNIT_NONE || siTo == kvUnit::UNIT_NONE) return value;
  // Worked through: 1000 mC/in² becomes about 1550 C/m² in the first call, and that becomes 1
  // C/in² in the second. Passing 1000 straight across would be wrong by a factor of a thousand.
  const double converted = b->convertByUnit(a->convertByUnit(value, from, siFrom), siTo, to);
  // A conversion that overflows or lands on the blank marker is dropped in favour of the number as
  // entered.
  return std::isfinite(converted) && !kvUnit::isInvalidValue(converted) ? converted : value;
}

}  // namespace

// Translates between the amplitude's unit and that of the table's first Y column, in the direction
// given by `intoColumn`. on_changed uses it to write an entry and showStep to read one, so both
// directions must look at the same column or a value would change on its way there and back.
double FemSourceLeaf::amplitudeInColumn(double value, bool intoColumn) {
  if (!mTableData || mTableData->getNumYAxisColumns() < 1) return value;
  const int column = mTableData->getYAxisColumn(0);
  // The test has to precede the casts below: a negative index turned into unsigned would become a
  // huge column number.
  if (column < 0) return value;
  const kvUnit::kvQuantity columnKind = mTableData->getQuantityByColumn(unsigned(column));
  const kvUnit::UnitType columnUnit = mTableData->getUnitByColumn(unsigned(column));
  const Obj::PropertyBCQuantity& q = amplitude();
  // The two calls are mirror images: 1 C/in² written into a column in mC/in² becomes 1000, and
  // 1000 read from it becomes 1 again.
  return intoColumn ? acrossUnits(value, q.kind, q.unit, columnKind, columnUnit)
                    : acrossUnits(value, columnKind, columnUnit, q.kind, q.unit);
}

// Properties are recognised by address, not by name. The amplitude has its own branch because it
// also feeds the table; geometry and timing only decide whether the solution still holds.
void FemSourceLeaf::on_changed(const Obj::Property* property) {
  if (property == &amplitude()) {
    // Only the user's entries go into the table: not a unit conversion, not a step shown. The
    // table's column may hold another quantity than the amplitude, in a unit of another size.
    if (isUserEdit()) updateTableForPropertyChanged(true, 0.0, amplitudeInColumn(amplitude().get_value(), true), 0);
    // This test is separate from isUserEdit above: resuming, unit conversion and showing a step
    // all hold an InternalChange, and none of them alters the case that was solved.
    if (mInternalChange == 0) markSolutionObsolete();
  } else if (mInternalChange == 0) {
    // mCaseValues is filled by the constructors. A new property that affects the solution has to
    // be added there, or editing it would leave old results standing as current.
    for (const Obj::Property* p : mCaseValues)
      if (p == property) markSolutionObsolete();
  }
  // The base class hears of each change, whichever branch was taken above and also when the change
  // is internal.
  FemSource::on_changed(property);
}

// The checks run from cheap and general to specific, and the first one that fails decides the
// result. The Valid state is set only at the very end, once the base class has agreed as well.
int FemSourceLeaf::check_input() {
  // A suppressed source leaves before its shape is looked at, so a zero radius on it raises no
  // message, and no object state is set here.
  if (isSuppressed()) return 5;
  // The physics test applies only when the project is a ProjectFem; with any other project, or
  // none, the cast gives null and the checks go on.
  if (auto* fem = dynamic_cast<ProjectFem*>(get_project()); fem && fem->getPhysicsType() != 3)
    return reportUnsupported(*this);
  // A source of no extent (or a pulse of no width) reaches the solver as a point or a division
  // by zero: it is refused here with what is wrong.
  if (const std::string fault = shapeFault(); !fault.empty()) {
    // The fault text is a full clause of its own, so the console shows the label followed by, for
    // instance, "the pulse width is 0: it must be greater than zero."
    Viraz::MsgConsoleSingleton::Instance().Error("\"%s\": %s\n", Label.get_value(), fault.c_str());
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  // The amplitude is checked after the shape, so a source with both faults reports the shape
  // first. The code from checkBCQuantity is passed on as it is.
  const int r = checkBCQuantity(amplitude().getLoadValueType(), amplitude().get_value(), 0, 2);
  if (r != Interface::Valid) return r;
  const int base = FemSource::check_input();
  if (base != Interface::Valid) return base;
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

Obj::ProjectObjectExecReturn* FemSourceLeaf::execute() {
  // Run for its effect on the object state and the console message. The returned code is not used,
  // so a source with a fault still goes through the base class's execute.
  check_input();
  return Obj::ProjectObject::execute();
}

// Puts the table's value for one step into the amplitude so the user sees it. Data flows from
// table to property here, the reverse of on_changed.
void FemSourceLeaf::showStep(int step) {
  if (!mTableData) return;
  bool imposed = false;
  double value = 0.0;
  kvGph::LoadStepValueType kind;
  // When the row has no data the amplitude keeps what it showed before.
  if (!mTableData->getDependentDataByRow(step, imposed, value, kind)) return;
  // The guard must exist before set_value, and live until it returns: on_changed would otherwise
  // take the displayed step for a change of the case and mark the solution obsolete.
  InternalChange showing(*this);
  amplitude().set_value(amplitudeInColumn(value, false));
}

// --- sphere charge -------------------------------------------------------------------------

FemBodyChargeDensity::FemBodyChargeDensity() {
  // Each property is tied to this object before it is filled and declared, as its container is the
  // one to be told of later changes.
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&Center, &Radius, &TotalCharge}) p->set_container(this);
  initPosition(Center, 0, 0, 0);
  Radius.set_value_no_event(1.0);
  initAmplitude(TotalCharge);
  KV_ADD_PROPERTY(Center, "Center", "Definition", Obj::Prop_None, "Origin point of a spherical charge");
  KV_ADD_PROPERTY(Radius, "Radius", "Definition", Obj::Prop_None, "Radius of sphere");
  KV_ADD_PROPERTY(TotalCharge, "Total Charge", "Definition", Obj::Prop_None, "Total charge on the sphere");
  // TotalCharge is left out on purpose: on_changed handles the amplitude in its own branch, so
  // listing it here would add nothing.
  mCaseValues = {&Center, &Radius};
  mVersion = 1;
  mConditionType = 45;
  // The table is built for the condition type passed in, so mConditionType has to be set first.
  // The other constructors keep the same order.
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBodyChargeDensity::~FemBodyChargeDensity() = default;

std::string FemBodyChargeDensity::shapeFault() const {
  return notPositive("radius of the sphere", Radius.get_value());
}

// A null body counts as success with nothing to do. The centre fills the first three coordinates;
// a sphere has no second point, so the last three are zero and its size travels separately as the
// radius.
bool FemBodyChargeDensity::getSourceValues(kvCAE::CAEBodyC* body) {
  if (!body) return true;
  const Viraz::Vector3<double> c = Center.get_value();
  body->setXYZ(c.x, c.y, c.z, 0, 0, 0);
  body->setDoubleData({Radius.get_value()});
  return FemSource::getSourceValues(body);
}

// Writes into a group of its own below `path`, then lets the base class add its part to that same
// group. Attribute names here are the ones resume asks for.
void FemBodyChargeDensity::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemBodyChargeDensity");
  {
    // The inner scope ends the life of this group resource before FemConditionBase::save works on
    // the same path through the writer.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "Center", xyz(Center.get_value()),
                                        "Unable to write FemBodyChargeDensity::Origin.");
    leaf::write(*group, "FemBodyChargeDensity", "Radius", Radius.get_value());
    leaf::writeQuantity(*group, "FemBodyChargeDensity", "TotalCharge", "BCValueType", TotalCharge);
    // The group is moved away here, so anything written through `group` has to come before this
    // line.
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBodyChargeDensity::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  // Without a project or a stored group nothing is read, and the object keeps the values its
  // constructor gave it.
  if (!mProject || !group) return;
  // Held to the end of the method, so that the values read below, including those of the base
  // class, do not count as edits and do not make a stored solution obsolete.
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  resumeNumber(group, "TotalCharge", "BCValueType", TotalCharge, Label.get_value());
  resumeNumbers(group, "Center", Center, Label.get_value());
  resumeNumber(group, "Radius", Radius, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBodyChargeDensity::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // If the other object is of another type the source's own values stay as they are and only the
  // base class's part is copied.
  if (const auto* o = dynamic_cast<const FemBodyChargeDensity*>(&other)) {
    Center = o->Center;
    Radius = o->Radius;
    TotalCharge = o->TotalCharge;
  }
  FemConditionBase::deepCopy(other);
}

// The numbers change but the physical source does not, hence the guard: 1 m becoming 1000 mm must
// neither obsolete the solution nor be written to the table as an entry.
void FemBodyChargeDensity::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  Center.onUnitsChanged(units);
  Radius.onUnitsChanged(units);
  TotalCharge.onUnitsChanged(units);
}

// --- point charge --------------------------------------------------------------------------

FemBodyPointCharge::FemBodyPointCharge() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&Center, &TotalCharge}) p->set_container(this);
  initPosition(Center, 0, 0, 0);
  initAmplitude(TotalCharge);
  KV_ADD_PROPERTY(Center, "Center", "Definition", Obj::Prop_None, "Origin point of a spherical charge");
  KV_ADD_PROPERTY(TotalCharge, "Total Charge", "Definition", Obj::Prop_None, "Total charge on the sphere");
  // With no radius there is nothing to check for extent, and only the centre and the amplitude
  // make up the case.
  mCaseValues = {&Center};
  mVersion = 1;
  mConditionType = 53;
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBodyPointCharge::~FemBodyPointCharge() = default;

// Unlike the sphere, this passes no double data: a position is the whole geometry of a point.
bool FemBodyPointCharge::getSourceValues(kvCAE::CAEBodyC* body) {
  if (!body) return true;
  const Viraz::Vector3<double> c = Center.get_value();
  body->setXYZ(c.x, c.y, c.z, 0, 0, 0);
  return FemSource::getSourceValues(body);
}

void FemBodyPointCharge::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemBodyPointCharge");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "Center", xyz(Center.get_value()),
                                        "Unable to write FemBodyPointCharge::Origin.");
    leaf::writeQuantity(*group, "FemBodyPointCharge", "TotalCharge", "BCValueType", TotalCharge);
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

// Follows the sphere's order: guard, table, amplitude, geometry, base class. Each name must match
// the one written in save.
void FemBodyPointCharge::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  resumeNumber(group, "TotalCharge", "BCValueType", TotalCharge, Label.get_value());
  resumeNumbers(group, "Center", Center, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBodyPointCharge::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBodyPointCharge*>(&other)) {
    Center = o->Center;
    TotalCharge = o->TotalCharge;
  }
  FemConditionBase::deepCopy(other);
}

// Both properties are converted under a single guard, so the source is not seen as edited when
// only one of the two is in the new unit system.
void FemBodyPointCharge::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  Center.onUnitsChanged(units);
  TotalCharge.onUnitsChanged(units);
}

// --- cylinders -----------------------------------------------------------------------------

FemCylinderSource::FemCylinderSource() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&Center, &Normal, &Radius, &Height})
    p->set_container(this);
  initPosition(Center, 0, 0, 0);
  // The normal gives a direction only, so it gets no unit kind, in contrast to the centre.
  Normal.set_value_no_event(0.0, 0.0, 1.0);
  Radius.set_value_no_event(1.0);
  Height.set_value_no_event(3.0);
  // This base constructor runs before the derived one, so a derived class with more case values
  // must append to the list, as FemBodyCurrentPulse does.
  mCaseValues = {&Center, &Normal, &Radius, &Height};
  mVersion = 1;
}

// Called from the derived constructors with their own property data. Called first, it places the
// cylinder's properties ahead of the amplitude and of whatever else the class declares.
void FemCylinderSource::declareCylinder(Obj::PropertyCoreData& data) {
  data.add_property(this, "Center", &Center, "Definition", Obj::Prop_None, "Origin point of the cylinder");
  data.add_property(this, "Normal", &Normal, "Definition", Obj::Prop_None, "Normals of the cylinder");
  data.add_property(this, "Radius", &Radius, "Definition", Obj::Prop_None, "Radius of cylinder");
  data.add_property(this, "Height", &Height, "Definition", Obj::Prop_None, "Height of cylinder");
}

// Turns centre, direction and height into the two end points. With the defaults, centre (0, 0, 0),
// normal (0, 0, 1) and height 3, half is (0, 0, 1.5), so the axis runs from z = -1.5 to z = 1.5.
void FemCylinderSource::getAxisPoints(Viraz::Vector3<double>& start, Viraz::Vector3<double>& end) const {
  const Viraz::Vector3<double> c = Center.get_value();
  Viraz::Vector3<double> n = Normal.get_value();
  // Only the local copy is normalized; the user's normal keeps its length. Without this a normal
  // of (0, 0, 2) would double the cylinder's height. A zero normal has no direction, which is why
  // shapeFault refuses it.
  n.Normalize();
  const Viraz::Vector3<double> half = n * (Height.get_value() * 0.5);
  start = c - half;
  end = c + half;
}

// Reports one fault at a time: each test runs only if the ones before it found nothing, so a user
// who mends the radius may next hear about the height.
std::string FemCylinderSource::shapeFault() const {
  std::string fault = notPositive("radius of the cylinder", Radius.get_value());
  if (fault.empty()) fault = notPositive("height of the cylinder", Height.get_value());
  if (fault.empty()) fault = notPositive("length of the cylinder's normal", length(Normal.get_value()));
  return fault;
}

// The solver body takes end points instead of centre and normal, so the height is contained in
// them and only the radius is passed on by the callers.
void FemCylinderSource::setCylinderPoints(kvCAE::CAEBodyC* body) const {
  Viraz::Vector3<double> a, b;
  getAxisPoints(a, b);
  body->setXYZ(a.x, a.y, a.z, b.x, b.y, b.z);
}

// Stores the values as the user entered them, not the derived end points, so an unnormalized
// normal survives a save and resume. `cls` is the name of the concrete class.
void FemCylinderSource::writeCylinder(hid_t group, const char* cls) const {
  leaf::write(group, cls, "Center", xyz(Center.get_value()));
  leaf::write(group, cls, "Normal", xyz(Normal.get_value()));
  leaf::write(group, cls, "Radius", Radius.get_value());
  leaf::write(group, cls, "Height", Height.get_value());
}

// The counterpart of writeCylinder, with the same four names. It sets up no guard itself: the
// calling resume must already hold its InternalChange.
void FemCylinderSource::readCylinder(const Hdf5Group* group) {
  resumeNumbers(group, "Center", Center, Label.get_value());
  resumeNumbers(group, "Normal", Normal, Label.get_value());
  resumeNumber(group, "Radius", Radius, Label.get_value());
  resumeNumber(group, "Height", Height, Label.get_value());
}

// Copies the shared geometry only. The amplitude and other values of the concrete class are the
// business of the calling deepCopy.
void FemCylinderSource::copyCylinder(const FemCylinderSource& other) {
  Center = other.Center;
  Normal = other.Normal;
  Radius = other.Radius;
  Height = other.Height;
}

// Normal is skipped because only its direction counts. The derived amplitude is reached through
// amplitude(), so the cylindrical classes here need no override; the pulse times need none either,
// being nanoseconds throughout.
void FemCylinderSource::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  Center.onUnitsChanged(units);
  Radius.onUnitsChanged(units);
  Height.onUnitsChanged(units);
  amplitude().onUnitsChanged(units);
}

FemBodyCurrentPulse::FemBodyCurrentPulse() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&Amplitude, &PulseCenter, &PulseWidth})
    p->set_container(this);
  initAmplitude(Amplitude);
  // By default the pulse is centred at 0.5 ns and is 1 ns wide.
  PulseCenter.set_value_no_event(0.5);
  PulseWidth.set_value_no_event(1.0);
  declareCylinder(propertyData);
  KV_ADD_PROPERTY(Amplitude, "Amplitude", "Definition", Obj::Prop_None, "The amplitude of the current pulse");
  KV_ADD_PROPERTY(PulseCenter, "Pulse Center", "Definition", Obj::Prop_None,
                  "center time of the electromagnetic wave pulses in nanosecond");
  KV_ADD_PROPERTY(PulseWidth, "Pulse Width", "Definition", Obj::Prop_None,
                  "width time of the electromagnetic wave pulses in nanosecond");
  // The pulse times are nanoseconds in every unit system.
  PulseCenter.unit = static_cast<kvUnit::UnitType>(251);
  PulseWidth.unit = static_cast<kvUnit::UnitType>(251);
  // Appended, not assigned: an assignment would drop the four cylinder values put in by the base
  // constructor, and moving the cylinder would no longer make the solution obsolete.
  mCaseValues.push_back(&PulseCenter);
  mCaseValues.push_back(&PulseWidth);
  mConditionType = 54;
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBodyCurrentPulse::~FemBodyCurrentPulse() = default;

// Adds the width to the cylinder's checks, which come first. The pulse centre is a point in time
// and is not tested here, so zero or a negative time passes.
std::string FemBodyCurrentPulse::shapeFault() const {
  const std::string fault = FemCylinderSource::shapeFault();
  return fault.empty() ? notPositive("pulse width", PulseWidth.get_value()) : fault;
}

bool FemBodyCurrentPulse::getSourceValues(kvCAE::CAEBodyC* body) {
  if (!body) return true;
  setCylinderPoints(body);
  // The list is positional: radius, then centre time, then width. The reader of the body's data
  // can tell them apart only by this order.
  body->setDoubleData({Radius.get_value(), PulseCenter.get_value(), PulseWidth.get_value()});
  return FemSource::getSourceValues(body);
}

void FemBodyCurrentPulse::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemBodyCurrentPulse");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // The cylinder's attributes go into the same group as the pulse's own, so their names must
    // stay distinct: "Center" is the position and "PulseCenter" the time.
    writeCylinder(*group, "FemBodyCurrentPulse");
    leaf::writeQuantity(*group, "FemBodyCurrentPulse", "Amplitude", "BCValueType", Amplitude);
    leaf::write(*group, "FemBodyCurrentPulse", "PulseCenter", PulseCenter.get_value());
    leaf::write(*group, "FemBodyCurrentPulse", "PulseWidth", PulseWidth.get_value());
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBodyCurrentPulse::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  resumeNumber(group, "Amplitude", "BCValueType", Amplitude, Label.get_value());
  // Reads the shared geometry while `reading` is still in force, so the cylinder's values are
  // covered by the same guard as the pulse's.
  readCylinder(group);
  resumeNumber(group, "PulseCenter", PulseCenter, Label.get_value());
  resumeNumber(group, "PulseWidth", PulseWidth, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBodyCurrentPulse::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBodyCurrentPulse*>(&other)) {
    // Geometry comes through the shared helper, so a property added to FemCylinderSource has to be
    // added to copyCylinder too, or copies would lose it.
    copyCylinder(*o);
    Amplitude = o->Amplitude;
    PulseCenter = o->PulseCenter;
    PulseWidth = o->PulseWidth;
  }
  FemConditionBase::deepCopy(other);
}

FemBodyCylindricalMagnet::FemBodyCylindricalMagnet() {
  Magnitude.set_container(this);
  initAmplitude(Magnitude);
  declareCylinder(propertyData);
  KV_ADD_PROPERTY(Magnitude, "Magnitude", "Definition", Obj::Prop_None, "The magnitude of the polarization cylinder");
  // Set in the derived constructor because the base does not know the kind; it must be in place
  // before the table is built on the next line.
  mConditionType = 69;
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBodyCylindricalMagnet::~FemBodyCylindricalMagnet() = default;

bool FemBodyCylindricalMagnet::getSourceValues(kvCAE::CAEBodyC* body) {
  if (!body) return true;
  setCylinderPoints(body);
  body->setDoubleData({Radius.get_value()});
  return FemSource::getSourceValues(body);
}

void FemBodyCylindricalMagnet::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemBodyCylindricalMagnet");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    writeCylinder(*group, "FemBodyCylindricalMagnet");
    // The stored name differs from the member's name, Magnitude. resume looks for
    // "PolarizationMagnitude", so renaming it would keep existing projects from finding their
    // value.
    leaf::writeQuantity(*group, "FemBodyCylindricalMagnet", "PolarizationMagnitude", "BCValueType", Magnitude);
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBodyCylindricalMagnet::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  resumeNumber(group, "PolarizationMagnitude", "BCValueType", Magnitude, Label.get_value());
  readCylinder(group);
  FemConditionBase::resume(reader, path);
}

void FemBodyCylindricalMagnet::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBodyCylindricalMagnet*>(&other)) {
    copyCylinder(*o);
    Magnitude = o->Magnitude;
  }
  FemConditionBase::deepCopy(other);
}

// Same properties and geometry as FemBodyCylindricalMagnet; the condition type, and the group name
// used in save, are what tell the two apart.
FemBodyPolarization::FemBodyPolarization() {
  Magnitude.set_container(this);
  initAmplitude(Magnitude);
  declareCylinder(propertyData);
  KV_ADD_PROPERTY(Magnitude, "Magnitude", "Definition", Obj::Prop_None, "The magnitude of the polarization cylinder");
  mConditionType = 52;
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBodyPolarization::~FemBodyPolarization() = default;

bool FemBodyPolarization::getSourceValues(kvCAE::CAEBodyC* body) {
  if (!body) return true;
  setCylinderPoints(body);
  // The height is not passed here because the distance between the two end points already holds
  // it.
  body->setDoubleData({Radius.get_value()});
  return FemSource::getSourceValues(body);
}

void FemBodyPolarization::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemBodyPolarization");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    writeCylinder(*group, "FemBodyPolarization");
    leaf::writeQuantity(*group, "FemBodyPolarization", "PolarizationMagnitude", "BCValueType", Magnitude);
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBodyPolarization::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  // Uses the same stored name as the cylindrical magnet, so the class's group name, not the
  // attribute, shows which kind was saved.
  resumeNumber(group, "PolarizationMagnitude", "BCValueType", Magnitude, Label.get_value());
  readCylinder(group);
  FemConditionBase::resume(reader, path);
}

void FemBodyPolarization::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBodyPolarization*>(&other)) {
    copyCylinder(*o);
    Magnitude = o->Magnitude;
  }
  FemConditionBase::deepCopy(other);
}

// --- current ring --------------------------------------------------------------------------

FemBodyCurrentRing::FemBodyCurrentRing() {
  for (Obj::Property* p :
       std::initializer_list<Obj::Property*>{&StartAxis, &EndAxis, &InnerRadius, &OuterRadius, &TotalCurrent})
    p->set_container(this);
  // The ring is given by the two end points of its axis, not by centre, normal and height, so its
  // length follows from them: 1 with these defaults.
  initPosition(StartAxis, 0, 0, 0);
  initPosition(EndAxis, 0, 0, 1);
  InnerRadius.set_value_no_event(1.0);
  OuterRadius.set_value_no_event(3.0);
  initAmplitude(TotalCurrent);
  KV_ADD_PROPERTY(StartAxis, "Start Axis", "Definition", Obj::Prop_None, "Origin point of the cylinder");
  KV_ADD_PROPERTY(EndAxis, "End Axis", "Definition", Obj::Prop_None, "Origin point of the cylinder");
  KV_ADD_PROPERTY(InnerRadius, "Inner Radius", "Definition", Obj::Prop_None, "Innter radius of cylinder");
  KV_ADD_PROPERTY(OuterRadius, "Outer Radius", "Definition", Obj::Prop_None, "Outer radius of cylinder");
  KV_ADD_PROPERTY(TotalCurrent, "Total Current", "Definition", Obj::Prop_None, "The total current of the ring");
  // Both ends of the axis are listed, since moving either one changes the ring's position,
  // direction or length.
  mCaseValues = {&StartAxis, &EndAxis, &InnerRadius, &OuterRadius};
  mVersion = 1;
  mConditionType = 68;
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBodyCurrentRing::~FemBodyCurrentRing() = default;

std::string FemBodyCurrentRing::shapeFault() const {
  // The axis is tested through the distance between its ends: two equal points give 0 and are
  // refused, wherever they lie.
  std::string fault = notPositive("length of the ring's axis", length(EndAxis.get_value() - StartAxis.get_value()));
  if (!fault.empty()) return fault;
  const double inner = InnerRadius.get_value(), outer = OuterRadius.get_value();
  // An inner radius of 0 is allowed and gives a full cylinder. Radii of 1 and 3 pass, 3 and 3 do
  // not, and neither do 0 and 0, because the outer one must be strictly greater.
  if (!std::isfinite(inner) || inner < 0.0 || !std::isfinite(outer) || !(outer > inner)) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "the ring's radii are %g (inner) and %g (outer): the inner one must not be negative and the outer "
                  "one must be greater.", inner, outer);
    fault = text;
  }
  return fault;
}

bool FemBodyCurrentRing::getSourceValues(kvCAE::CAEBodyC* body) {
  if (!body) return true;
  const Viraz::Vector3<double> a = StartAxis.get_value(), b = EndAxis.get_value();
  // The axis points are passed on directly, with no step like getAxisPoints, since the user
  // entered the ends themselves.
  body->setXYZ(a.x, a.y, a.z, b.x, b.y, b.z);
  // Inner before outer: the position in the list is all that distinguishes the two radii.
  body->setDoubleData({InnerRadius.get_value(), OuterRadius.get_value()});
  return FemSource::getSourceValues(body);
}

void FemBodyCurrentRing::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemBodyCurrentRing");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    const char* cls = "FemBodyCurrentRing";
    leaf::write(*group, cls, "StartAxis", xyz(StartAxis.get_value()));
    leaf::write(*group, cls, "EndAxis", xyz(EndAxis.get_value()));
    leaf::write(*group, cls, "InnerRadius", InnerRadius.get_value());
    leaf::write(*group, cls, "OuterRadius", OuterRadius.get_value());
    leaf::writeQuantity(*group, cls, "TotalCurrent", "BCValueType", TotalCurrent);
    // Comes last in the scope because it takes over the group.
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBodyCurrentRing::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  // Covers the five values and the table alike; without it each value read would look like a
  // change to the case.
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  resumeNumber(group, "TotalCurrent", "BCValueType", TotalCurrent, Label.get_value());
  resumeNumbers(group, "StartAxis", StartAxis, Label.get_value());
  resumeNumbers(group, "EndAxis", EndAxis, Label.get_value());
  resumeNumber(group, "InnerRadius", InnerRadius, Label.get_value());
  resumeNumber(group, "OuterRadius", OuterRadius, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBodyCurrentRing::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBodyCurrentRing*>(&other)) {
    StartAxis = o->StartAxis;
    EndAxis = o->EndAxis;
    InnerRadius = o->InnerRadius;
    OuterRadius = o->OuterRadius;
    TotalCurrent = o->TotalCurrent;
  }
  FemConditionBase::deepCopy(other);
}

// All five properties carry units here, the axis ends included, so leaving one out would mix two
// unit systems in one ring.
void FemBodyCurrentRing::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  StartAxis.onUnitsChanged(units);
  EndAxis.onUnitsChanged(units);
  InnerRadius.onUnitsChanged(units);
  OuterRadius.onUnitsChanged(units);
  TotalCurrent.onUnitsChanged(units);
}

// --- body current density and magnetization ---------------------------------------------

void FemBodyVectorCondition::on_changed(const Obj::Property* property) {
  // There is no table entry to update as there is for the sources: a change of the vector only
  // makes the solution obsolete, and only when it is not an internal change.
  if (property == &Vector && mInternalChange == 0) markSolutionObsolete();
  FemDC::on_changed(property);
}

// The vector is saved without its unit and read back in the session's: it goes over to each new
// unit system, as the quantities do.
void FemBodyVectorCondition::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  Vector.onUnitsChanged(units);
  FemDC::onUnitsChanged(units);
}

// Follows FemSourceLeaf::check_input without the shape and amplitude tests: the condition acts on
// selected bodies and has no geometry of its own that could lack extent.
int FemBodyVectorCondition::check_input() {
  if (isSuppressed()) return 5;
  if (auto* fem = dynamic_cast<ProjectFem*>(get_project()); fem && fem->getPhysicsType() != 3)
    return reportUnsupported(*this);
  const int base = FemDC::check_input();
  if (base != Interface::Valid) return base;
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

void FemBodyVectorCondition::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // The cast is to the shared base, so it matches a current density as well as a magnetization.
  if (const auto* o = dynamic_cast<const FemBodyVectorCondition*>(&other)) Vector = o->Vector;
  FemConditionBase::deepCopy(other);
}

// Builds the solver's rows from one constant vector. Null body counts as done, while a missing
// study, a study without steps or a vector without three components gives false.
bool FemBodyVectorCondition::getDCValues(kvCAE::CAEBodyC* body) {
  if (!body) return true;
  // The table of these kinds holds no values: the rows follow the study's steps.
  auto* study = dynamic_cast<FemStudy*>(getParent());
  // A condition that does not sit directly under a FemStudy gets 0 steps and is turned away by the
  // next line.
  const int steps = study ? study->getNumberOfSteps() : 0;
  if (steps < 1) return false;
  // Two scoping methods are treated specially: 2 sets the flag for all bodies, 1 passes the ids of
  // the selected parts if getScopedPartIds can supply them.
  body->allBodies = getScopingMethod() == 2;
  body->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(mConditionType), 3);
  std::vector<unsigned> parts;
  if (getScopingMethod() == 1 && getScopedPartIds(parts)) body->setPartIds(parts);
  std::vector<bool> flags;
  std::vector<double> values;
  // The two lists run in parallel: flags[i] says whether component i is imposed and values[i]
  // gives its number, so both must grow together.
  for (const auto& [imposed, value] : Vector.getBCValues()) {
    flags.push_back(imposed);
    values.push_back(value);
  }
  if (values.size() != 3) return false;
  // The upper bound is included, so a study of 3 steps gets 4 entries, 0 to 3. They differ only in
  // their time; flags and values are the same in each. The entries are created with new and handed
  // to the body, and this method does not delete them.
  for (int i = 0; i <= steps; ++i)
    body->addStep(static_cast<unsigned>(i), new kvCAE::BCEntry(getTimeByStep(static_cast<unsigned>(i)), flags, values,
                                                               kvGph::LoadStepValueType(1)));
  return true;
}

// Does the saving for both vector kinds; `cls` names the group, and so keeps a current density
// apart from a magnetization in the file.
void FemBodyVectorCondition::saveVector(Hdf5FileWriter& writer, const std::string& path, const char* cls) {
  const std::string own = prepare_own_group(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    std::vector<char> states;
    std::vector<double> values;
    // Values and imposed states are fetched in one call and stored under two names, so that a
    // component left free stays distinct from one imposed as 0.
    Vector.getBCStateValues(states, values);
    leaf::write(*group, cls, "VectorValues", values);
    leaf::write(*group, cls, "VectorImposed", states);
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBodyVectorCondition::resumeVector(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  // Reads the two attributes as a pair, since a number without its imposed state would not say
  // whether it applies.
  resumeComponents(group, "VectorValues", "VectorImposed", Vector, Label.get_value());
  FemConditionBase::resume(reader, path);
}

FemBodyCurrentDensity::FemBodyCurrentDensity() {
  Vector.set_container(this);
  // The three components start as imposed with the value 0, not blank like a source's amplitude,
  // so a new condition already has the three values getDCValues asks for.
  std::vector<Obj::PropertyInputBC::Component> zero(3, {true, 0.0});
  Vector.setBCValues_NoEvent(zero);
  // A current density is a current per area: the units of kind 35 (A/m^2, mA/mm^2), not those
  // of kind 131, a current per volume.
  Vector.setDefaultQuantityUnitType(kvUnit::kvqSurfaceCurrentDensity);
  KV_ADD_PROPERTY(Vector, "Current Density Vector", "Definition", Obj::Prop_None,
                  "Body current density vector imposed on the selected bodies");
  mConditionType = 48;
  // Built after mConditionType is set, as in the sources, although the values handed to the solver
  // come from Vector and not from this table.
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBodyCurrentDensity::~FemBodyCurrentDensity() = default;

FemBodyMagnetization::FemBodyMagnetization() {
  Vector.set_container(this);
  std::vector<Obj::PropertyInputBC::Component> zero(3, {true, 0.0});
  // Set without an event, since the object is still under construction and nothing has been
  // edited.
  Vector.setBCValues_NoEvent(zero);
  // A magnetization is a magnetic moment per volume, a current per length: the units of kind 73
  // (A/m), which the magnetization result shows too, not the T m of a vector potential.
  Vector.setDefaultQuantityUnitType(kvUnit::kvqMagneticField);
  KV_ADD_PROPERTY(Vector, "Magnetization Vector", "Definition", Obj::Prop_None,
                  "Body magnetization vector imposed on the selected bodies");
  mConditionType = 65;
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBodyMagnetization::~FemBodyMagnetization() = default;

}  // namespace Fem
