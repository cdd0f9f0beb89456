/*
 * Implements four conditions that a molecular dynamics study puts on its bodies and hands to the
 * LAMMPS input: acceleration, temperature, velocity and force. An edit arrives in on_changed,
 * which makes the solution obsolete unless an internal change is under way. Before a run,
 * check_input judges the values and getDCValues fills a case record with them. Acceleration is
 * scaled from model units to those of the LAMMPS style on the way, and velocity carries its style
 * and ramp data along. Temperature and force can be stored, copied and edited, but an unsuppressed
 * one is refused for the run. Save, resume and deepCopy each handle the class's own values first
 * and then call the condition base.
 */
#include "Fem/MdBodyConditions.h"

#include <algorithm>
#include <cmath>

#include "ApplicationDPImporter.h"
#include "BCEntry.h"
#include "CAEBodyC.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/MdStudy.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "LammpsWords.h"
#include "UnitsHub.h"

KV_PROPERTY_SOURCE(Md::MdBodyAcceleration, Md::MdDC)
KV_PROPERTY_SOURCE(Md::MdBodyTemperature, Md::MdDC)
KV_PROPERTY_SOURCE(Md::MdBodyVelocity, Md::MdDC)
KV_PROPERTY_SOURCE(Md::MdForce, Md::MdDC)

namespace Md {

using Importer = Obj::ApplicationDPImporter;

namespace {

// Excludes NaN and infinity as well as the blank marker that the constructors put into an unset
// component. Zero is a given value.
bool isGiven(double value) { return std::isfinite(value) && !Fem::FemConditionBase::isBlank(value); }

/// Rows for steps 0 and 1 with the same values, all imposed.
void addTwoRows(MdDC& condition, kvCAE::CAEBodyC* record, const std::vector<double>& values) {
  // Three imposed flags are set whatever the number of values: a temperature passes one value, a
  // force three, a velocity four or ten.
  for (unsigned step : {0u, 1u})
    record->addStep(step, new kvCAE::BCEntry(condition.getTimeByStep(step), std::vector<bool>(3, true), values,
                                             kvGph::LoadStepValueType(1)));
}

template <class... P>
bool isOneOf(const Obj::Property* property, const P*... candidates) {
  // Compares addresses, not values: a property is matched by being that very member of the object.
  return ((property == candidates) || ...);
}

}  // namespace

// Answers the number by which a model acceleration is multiplied to be in the unit of the
// project's LAMMPS style. A result of 0 stands for "no such unit", so callers test for a factor
// above 0 before using it.
double lammpsAccelerationFactor(const Obj::ProjectObject& condition) {
  const int units = projectUnits(condition);
  // Unit choice 1 hands the numbers over as entered, without asking the units hub.
  if (units == 1) return 1.0;
  const double style = kvCAE::CAEToolsMd::accelerationUnitInMetresPerSecond2(static_cast<unsigned>(units));
  // Written as a negated comparison so that a NaN is caught together with 0 and negative numbers,
  // before the division below.
  if (!(style > 0.0)) return 0.0;
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  // The size of one model unit of acceleration, taken as 1 when there is no units hub. With a
  // model unit of 0.001 and a style unit of 0.01 the factor is 0.1, so an entered 50 goes out as
  // 5.
  const double model =
      hub ? hub->convertFromDefaultUnit(kvUnit::kvqAcceleration, 1.0, static_cast<kvUnit::UnitType>(421)) : 1.0;
  return model / style;
}

// --- body acceleration -----------------------------------------------------------------------

const char* MdBodyAcceleration::sAccelerationX = "Acceleration X";
const char* MdBodyAcceleration::sAccelerationY = "Acceleration Y";
const char* MdBodyAcceleration::sAccelerationZ = "Acceleration Z";

MdBodyAcceleration::MdBodyAcceleration() {
  // Counts up through the loop, so the order of the list matters: X gets quantity 281, Y 282 and Z
  // 283.
  int kind = 281;
  for (Obj::PropertyBCQuantity* q : {&AccelerationX, &AccelerationY, &AccelerationZ}) {
    q->set_container(this);
    // Starts blank rather than 0, so that check_input can tell a component nobody entered from one
    // set to 0. No event is raised, which keeps on_changed out of the construction.
    q->set_value_no_event(blankValue());
    q->kind = static_cast<kvUnit::kvQuantity>(kind++);
  }
  mVersion = 1;
  mConditionType = 6;
  KV_ADD_PROPERTY(AccelerationX, sAccelerationX, "Definition", Obj::Prop_None,
                  "Acceleration X imposed on the selected bodies");
  KV_ADD_PROPERTY(AccelerationY, sAccelerationY, "Definition", Obj::Prop_None,
                  "Acceleration Y imposed on the selected bodies");
  KV_ADD_PROPERTY(AccelerationZ, sAccelerationZ, "Definition", Obj::Prop_None,
                  "Acceleration Z imposed on the selected bodies");
  // Needs the condition type, so it must come after the assignment above.
  Fem::FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
MdBodyAcceleration::~MdBodyAcceleration() = default;

Viraz::Vector3<double> MdBodyAcceleration::getValues() const {
  return {AccelerationX.get_value(), AccelerationY.get_value(), AccelerationZ.get_value()};
}

// Passes a user's edit of one component on to the condition's table and makes the solution
// obsolete. Other properties fall through to the base class, which is called in either case.
void MdBodyAcceleration::on_changed(const Obj::Property* property) {
  const Obj::PropertyBCQuantity* components[] = {&AccelerationX, &AccelerationY, &AccelerationZ};
  for (unsigned k = 0; k < 3; ++k) {
    if (property != components[k]) continue;
    // Values set by code, as when a file is read, must not be written back into the table.
    if (isUserEdit()) {
      // A tabular value belongs to the row of the study's current step; a value of another type
      // goes through the base together with that type.
      if (components[k]->getLoadValueType() == kvGph::Tabular) setCurrentStepValue(k, components[k]->get_value());
      else setCurrentBCValue(components[k]->getLoadValueType(), k, components[k]->get_value());
    }
    // Reading a file and converting units hold an InternalChange, so neither invalidates results
    // that still match the model.
    if (mInternalChange == 0) markSolutionObsolete();
  }
  MdDC::on_changed(property);
}

void MdBodyAcceleration::setCurrentStepValue(unsigned component, double value) {
  // The condition base writes a tabular value into the row of a FEM study's current step, which
  // left the value of an MD study's step out of the table and the input without it: the MD
  // study's current step takes it here, row 0 being the start of the run.
  const auto* study = dynamic_cast<const MdStudy*>(getParent());
  // Under a parent that is not an MD study, or without a table, the edit leaves the table alone.
  if (!study || !mTableData) return;
  const std::vector<double> ends = study->getEndTimes();
  // One row for the start and one for each end time: end times 1, 2 and 3 need four rows. A table
  // of another size is brought in line before the row is looked up.
  if (mTableData->rowCount() != static_cast<int>(ends.size()) + 1) updateTimeSteps(ends);
  const unsigned step = study->getCurrentStep();
  // Steps count from 1. With three end times, steps 1 to 3 are accepted, while 0 (the start row)
  // and 4 are not. The last test covers a table that is still too short after the update.
  if (step < 1 || step > ends.size() || static_cast<int>(step) >= mTableData->rowCount()) return;
  mTableData->setDataByRowColumn(static_cast<int>(step), mTableData->getYAxisColumn(component), value);
}

int MdBodyAcceleration::check_input() {
  if (isSuppressed()) return 5;
  const int base = MdDC::check_input();
  // The base verdict comes first; its failure is returned as it is, without a second message from
  // here.
  if (base != Interface::Valid) return base;
  // Scoping method 2 is the choice of all bodies, the same test by which the other conditions set
  // the record's allBodies flag.
  if (getScopingMethod() != 2) return refuse(*this, "can act on all bodies only: LAMMPS accelerates all atoms.");
  for (double v : {AccelerationX.get_value(), AccelerationY.get_value(), AccelerationZ.get_value()})
    if (!isGiven(v)) return refuse(*this, "needs all three acceleration components.");
  // Checked here so that the user hears of it before getDCValues has to fail on the same factor.
  if (!(lammpsAccelerationFactor(*this) > 0.0)) return refuse(*this, "has no acceleration unit in these LAMMPS units.");
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

// Lets the base class fill the record, then scales the rows in place. The properties and the table
// keep the model's units, so a later call starts again from unscaled values. A null record counts
// as success with nothing to do.
bool MdBodyAcceleration::getDCValues(kvCAE::CAEBodyC* record) {
  if (!record) return true;
  // Must run before the scaling, which works on the rows that this call creates.
  if (!MdDC::getDCValues(record)) return false;
  const double factor = lammpsAccelerationFactor(*this);
  if (!(factor > 0.0)) {
    refuse(*this, "has no acceleration unit in these LAMMPS units.");
    return false;
  }
  // Visits one record row for each table row and skips steps that have no entry. With a factor of
  // 0.1, a row of 50, 0 and 20 becomes 5, 0 and 2.
  for (unsigned step = 0; step < static_cast<unsigned>(mTableData ? mTableData->rowCount() : 0); ++step)
    if (kvCAE::BCEntry* row = record->getBCEntry(step))
      for (double& v : row->values)
        if (isGiven(v)) v *= factor;
  // Blank values were left unscaled above: multiplied, they would no longer be recognised as
  // blank.
  return true;
}

void MdBodyAcceleration::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "MdBodyAcceleration";
  const std::string own = prepare_own_group(writer, path, cls);
  {
    // The block ends the use of this group before the base class writes into the same path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Fem::leaf::writeQuantity(*group, cls, "AccelerationX", "BCValueTypeX", AccelerationX);
    Fem::leaf::writeQuantity(*group, cls, "AccelerationY", "BCValueTypeY", AccelerationY);
    Fem::leaf::writeQuantity(*group, cls, "AccelerationZ", "BCValueTypeZ", AccelerationZ);
    // Comes last in the block because it takes the group over by move; nothing may be written
    // through the handle afterwards.
    saveTableData(Obj::TableTimeXYZImposed, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void MdBodyAcceleration::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  // Without a project or a stored group the object keeps the values it was constructed with.
  if (!mProject || !group) return;
  {
    // Marks the changes below as internal, so that on_changed does not take the values read from
    // the file for edits that outdate the stored results.
    InternalChange reading(*this);
    resumeTableData(Obj::TableTimeXYZImposed, group);
    Fem::resumeNumber(group, "AccelerationX", "BCValueTypeX", AccelerationX, Label.get_value());
    Fem::resumeNumber(group, "AccelerationY", "BCValueTypeY", AccelerationY, Label.get_value());
    Fem::resumeNumber(group, "AccelerationZ", "BCValueTypeZ", AccelerationZ, Label.get_value());
  }
  FemConditionBase::resume(reader, path);
}

void MdBodyAcceleration::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const MdBodyAcceleration*>(&other)) {
    AccelerationX = o->AccelerationX;
    AccelerationY = o->AccelerationY;
    AccelerationZ = o->AccelerationZ;
  }
  // Runs for a source of another class too, in which case only what the base class copies is taken
  // over.
  FemConditionBase::deepCopy(other);
}

void MdBodyAcceleration::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  // The same acceleration is merely expressed in another unit, so the solution must not become
  // obsolete.
  InternalChange converting(*this);
  for (Obj::PropertyBCQuantity* q : {&AccelerationX, &AccelerationY, &AccelerationZ}) q->onUnitsChanged(units);
}

// --- body temperature ------------------------------------------------------------------------

MdBodyTemperature::MdBodyTemperature() {
  Tempearture.set_container(this);
  mVersion = 1;
  // The same number is passed to setCombo in getDCValues; the two have to stay equal.
  mConditionType = 403;
  Tempearture.set_value_no_event(blankValue());
  KV_ADD_PROPERTY(Tempearture, "Tempearture", "Definition", Obj::Prop_None,
                  "Tempearture imposed on the selected bodies");
}
MdBodyTemperature::~MdBodyTemperature() = default;

void MdBodyTemperature::on_changed(const Obj::Property* property) {
  if (property == &Tempearture && mInternalChange == 0) markSolutionObsolete();
  MdDC::on_changed(property);
}

// Has no valid outcome: a suppressed condition answers 5 and any other is refused, whatever its
// value. To run the study, the condition has to be suppressed or removed.
int MdBodyTemperature::check_input() {
  if (isSuppressed()) return 5;
  return refuse(*this, "cannot be written for LAMMPS: set a temperature through an ensemble or a body velocity.");
}

// Fills the record with the single temperature and still reports failure, so a caller that skipped
// check_input also learns that the condition cannot go into the input.
bool MdBodyTemperature::getDCValues(kvCAE::CAEBodyC* record) {
  if (!record) return true;
  record->allBodies = getScopingMethod() == 2;
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(403), 3);
  addTwoRows(*this, record, {Tempearture.get_value()});
  refuse(*this, "cannot be written for LAMMPS: set a temperature through an ensemble or a body velocity.");
  return false;
}

void MdBodyTemperature::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "MdBodyTemperature");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // The attribute name has to match the one that resume reads, letter for letter, or stored
    // values are no longer found.
    Fem::leaf::write(*group, "MdBodyTemperature", "Tempearture", Tempearture.get_value());
  }
  FemConditionBase::save(writer, own);
}

void MdBodyTemperature::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  {
    InternalChange reading(*this);
    Fem::resumeNumber(group, "Tempearture", Tempearture, Label.get_value());
  }
  FemConditionBase::resume(reader, path);
}

void MdBodyTemperature::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const MdBodyTemperature*>(&other)) Tempearture = o->Tempearture;
  FemConditionBase::deepCopy(other);
}

// --- body velocity ---------------------------------------------------------------------------

const char* MdBodyVelocity::DefinedByEnums[] = {"Create", "Set", "Scale", "Ramp", "Zero", nullptr};
// In these lists the position of a word is its meaning: the index is what gets saved, compared in
// check_input and shifted by one for the case. Inserting or reordering words would change what
// stored projects mean. The closing null ends each list.
const char* MdBodyVelocity::LoopTypeEnums[] = {"All", "Local", "Geometry", nullptr};
const char* MdBodyVelocity::UnitsValueEnums[] = {"Box", "Lattice", nullptr};
const char* MdBodyVelocity::RampComponentEnums[] = {"Vx", "Vy", "Vz", nullptr};
const char* MdBodyVelocity::RampAxisEnums[] = {"X", "Y", "Z", nullptr};

MdBodyVelocity::MdBodyVelocity() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{
           &DefinedBy, &VelocityX, &VelocityY, &VelocityZ, &Temperature, &Incremental, &LoopType, &UnitsValue,
           &RampComponent, &RampAxis, &RampVelocityLow, &RampVelocityHigh, &RampCoordinateLow, &RampCoordinateHigh})
    p->set_container(this);
  mVersion = 1;
  mConditionType = 7;
  DefinedBy.set_enums(DefinedByEnums);
  LoopType.set_enums(LoopTypeEnums);
  UnitsValue.set_enums(UnitsValueEnums);
  // Makes "Lattice" the starting choice. It has to follow set_enums, which supplies the words that
  // the index refers to.
  UnitsValue.set_value_no_event(1);
  RampComponent.set_enums(RampComponentEnums);
  RampAxis.set_enums(RampAxisEnums);
  KV_ADD_PROPERTY(DefinedBy, "Defined By", "Definition", Obj::Prop_None, "Define the force type");
  KV_ADD_PROPERTY(VelocityX, "Velocity X", "Definition", Obj::Prop_None, "Velocity X imposed on the selected bodies");
  KV_ADD_PROPERTY(VelocityY, "Velocity Y", "Definition", Obj::Prop_None, "Velocity Y imposed on the selected bodies");
  KV_ADD_PROPERTY(VelocityZ, "Velocity Z", "Definition", Obj::Prop_None, "Velocity Z imposed on the selected bodies");
  KV_ADD_PROPERTY(Temperature, "Temperature", "Definition", Obj::Prop_None, "Temperature on the selected bodies");
  KV_ADD_PROPERTY(Incremental, "Incremental", "Definition", Obj::Prop_None,
                  "The new velocities will be added to the existing ones");
  KV_ADD_PROPERTY(LoopType, "Loop Type", "Definition", Obj::Prop_None, "Each processor loop");
  KV_ADD_PROPERTY(UnitsValue, "Units Value", "Definition", Obj::Prop_None, "Units value");
  KV_ADD_PROPERTY(RampComponent, "Ramp Component", "Definition", Obj::Prop_None,
                  "Velocity component that the ramp applies to");
  KV_ADD_PROPERTY(RampAxis, "Ramp Axis", "Definition", Obj::Prop_None, "Coordinate direction the ramp is measured along");
  KV_ADD_PROPERTY(RampVelocityLow, "Ramp Velocity Low", "Definition", Obj::Prop_None,
                  "Velocity at the lower coordinate bound");
  KV_ADD_PROPERTY(RampVelocityHigh, "Ramp Velocity High", "Definition", Obj::Prop_None,
                  "Velocity at the upper coordinate bound");
  KV_ADD_PROPERTY(RampCoordinateLow, "Ramp Coordinate Low", "Definition", Obj::Prop_None,
                  "Lower coordinate bound of the ramp");
  KV_ADD_PROPERTY(RampCoordinateHigh, "Ramp Coordinate High", "Definition", Obj::Prop_None,
                  "Upper coordinate bound of the ramp");
  // No change event has run yet, so the properties that do not belong to the initial style are
  // hidden here.
  updatePropertyVisibility();
}
MdBodyVelocity::~MdBodyVelocity() = default;

Viraz::Vector3<double> MdBodyVelocity::getValues() const {
  return {VelocityX.get_value(), VelocityY.get_value(), VelocityZ.get_value()};
}

// Turns the list index into the case's numbering, which starts at 1: "Create" (0) gives 1 and
// "Zero" (4) gives 5. An index outside the list gives 0. The two methods below follow the same
// pattern for their shorter lists.
int MdBodyVelocity::getStyle() const {
  const long index = DefinedBy.get_value();
  return index >= 0 && index <= 4 ? static_cast<int>(index) + 1 : 0;
}
int MdBodyVelocity::getLookType() const {
  const long index = LoopType.get_value();
  return index >= 0 && index <= 2 ? static_cast<int>(index) + 1 : 0;
}
int MdBodyVelocity::getUnitsValue() const {
  const long index = UnitsValue.get_value();
  return index >= 0 && index <= 1 ? static_cast<int>(index) + 1 : 0;
}

// Hides all style-dependent properties and then shows those of the chosen style, so no state is
// left over from the style before. The incremental, loop and units choices are not touched.
void MdBodyVelocity::updatePropertyVisibility() {
  Obj::Property* ramp[] = {&RampComponent, &RampAxis, &RampVelocityLow, &RampVelocityHigh, &RampCoordinateLow,
                           &RampCoordinateHigh};
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&VelocityX, &VelocityY, &VelocityZ, &Temperature})
    p->setStatus(Obj::Property::Hidden, true);
  for (Obj::Property* p : ramp) p->setStatus(Obj::Property::Hidden, true);
  switch (DefinedBy.get_value()) {
    case 0:
    // Creating and scaling both work towards a temperature, so they share this one input.
    case 2: Temperature.setStatus(Obj::Property::Hidden, false); break;
    case 1:
      for (Obj::Property* p : std::initializer_list<Obj::Property*>{&VelocityX, &VelocityY, &VelocityZ})
        p->setStatus(Obj::Property::Hidden, false);
      break;
    case 3:
      for (Obj::Property* p : ramp) p->setStatus(Obj::Property::Hidden, false);
      break;
    // "Zero" needs no numbers, so everything stays hidden.
    default: break;
  }
}

void MdBodyVelocity::on_changed(const Obj::Property* property) {
  // Comes before the reload below, so that the property view is rebuilt with the new visibility.
  if (property == &DefinedBy) updatePropertyVisibility();
  // Plain velocity and temperature values are not in this list, as they do not call for a rebuilt
  // view. Without a project, as during construction, no reload is asked for.
  if (isOneOf(property, &DefinedBy, &UnitsValue, &RampComponent, &RampAxis, &RampVelocityLow, &RampVelocityHigh,
              &RampCoordinateLow, &RampCoordinateHigh) &&
      get_project())
    Geom::HostServices::instance().reloadProperties(*this);
  // Every value reaches the input script: the results no longer match it.
  if (isOneOf(property, &DefinedBy, &VelocityX, &VelocityY, &VelocityZ, &Temperature, &Incremental, &LoopType,
              &UnitsValue, &RampComponent, &RampAxis, &RampVelocityLow, &RampVelocityHigh, &RampCoordinateLow,
              &RampCoordinateHigh) &&
      mInternalChange == 0)
    markSolutionObsolete();
  MdDC::on_changed(property);
}

// Tests only the inputs of the chosen style, so a leftover value of another style does not block
// the run. The first problem found is reported and ends the check.
int MdBodyVelocity::check_input() {
  if (getScopingMethod() != 2)
    return refuse(*this, "can act on all bodies only: LAMMPS is given the velocities of all atoms.");
  // LAMMPS scales the velocities by the square root of the temperature: one below 0 makes them NaN.
  const long style = DefinedBy.get_value();
  // The condition below negates the whole test, which also refuses NaN, since NaN fails every
  // comparison. A temperature of exactly 0 passes.
  const double temperature = Temperature.get_value();
  if ((style == 0 || style == 2) && !(temperature >= 0.0 && std::isfinite(temperature)))
    return refuse(*this, "needs a \"Temperature\" of 0 or more: LAMMPS cannot give the atoms a temperature below 0.");
  // LAMMPS stops on a velocity or a ramp bound that is no finite number.
  auto finite = [](std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
  };
  if (style == 1 && !finite({VelocityX.get_value(), VelocityY.get_value(), VelocityZ.get_value()}))
    return refuse(*this, "needs finite velocities: LAMMPS reads no other number.");
  if (style == 3 && !finite({RampVelocityLow.get_value(), RampVelocityHigh.get_value(), RampCoordinateLow.get_value(),
                             RampCoordinateHigh.get_value()}))
    return refuse(*this, "needs finite ramp velocities and coordinates: LAMMPS reads no other number.");
  // LAMMPS scales the velocities the atoms have, which they have only from a velocity created,
  // set or ramped before the scaling (the input gives the velocities in object-id order): atoms
  // made at rest stop it ("Attempting to rescale a 0.0 temperature"). A 2D model's input sets no
  // z velocity, so a setting along z alone leaves its atoms at rest.
  if (style == 2) {
    const bool planar = isPlanarModel(*this);
    // Tells whether a velocity condition by itself gives the atoms motion.
    auto moves = [planar](const MdBodyVelocity& v) {
      switch (v.DefinedBy.get_value()) {
        // Creating velocities at temperature 0 leaves the atoms at rest, so it does not count.
        case 0: return v.Temperature.get_value() > 0.0;
        case 1:
          return v.VelocityX.get_value() != 0.0 || v.VelocityY.get_value() != 0.0 ||
                 (!planar && v.VelocityZ.get_value() != 0.0);
        // One ramp end other than 0 is enough: a ramp from 0 to 5 moves the atoms between its
        // bounds.
        case 3: return v.RampVelocityLow.get_value() != 0.0 || v.RampVelocityHigh.get_value() != 0.0;
        // Scaling and zeroing bring in no motion of their own, so neither can justify a later
        // scaling.
        default: return false;
      }
    };
    bool moving = false;
    // Ids stand for the order in the input. For a scaling with id 12, a creation at 300 with id 9
    // counts, while the same creation with id 15 would come too late. Suppressed conditions are
    // passed over.
    for (Obj::ProjectObject* member : studyMembers(*this))
      if (const auto* v = dynamic_cast<const MdBodyVelocity*>(member);
          v && v != this && !v->isSuppressed() && v->getObjectId() < getObjectId() && moves(*v))
        moving = true;
    if (!moving)
      return refuse(*this, "scales velocities that the atoms do not have: LAMMPS makes the atoms at rest, and "
                           "cannot scale a temperature of 0. Create, set or ramp their velocities in a body "
                           "velocity before this one.");
  }
  // LAMMPS refuses a ramp of vz in a 2D model ("Velocity ramp in z for a 2d problem"); the
  // input leaves it out.
  if (style == 3 && RampComponent.get_value() == 2 && isPlanarModel(*this))
    return refuse(*this, "ramps the velocity Vz, which a 2D model does not have: choose Vx or Vy.");
  // Reached only when no test refused, so the state set here replaces that of an earlier failed
  // check.
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

bool MdBodyVelocity::getDCValues(kvCAE::CAEBodyC* record) {
  if (!record) return true;
  record->allBodies = getScopingMethod() == 2;
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(7), 3);
  record->setVelocityStyle(static_cast<kvCAE::MDVelocityStyle>(getStyle()), Incremental.get_value(),
                           static_cast<kvCAE::MDLookType>(getLookType()),
                           static_cast<kvCAE::RegionUnitsValue>(getUnitsValue()));
  // The order is a contract with whoever reads the rows: positions 0 to 2 are the velocities and 3
  // is the temperature, present for every style.
  std::vector<double> values{VelocityX.get_value(), VelocityY.get_value(), VelocityZ.get_value(),
                             Temperature.get_value()};
  // A ramp appends six values: both velocities, both coordinates, then component and axis as
  // indices. For Vx along Y, from 0 to 5 between the coordinates 0 and 20, positions 4 to 9 hold
  // 0, 5, 0, 20, 0 and 1.
  if (DefinedBy.get_value() == 3) {
    for (double v : {RampVelocityLow.get_value(), RampVelocityHigh.get_value(), RampCoordinateLow.get_value(),
                     RampCoordinateHigh.get_value(), static_cast<double>(RampComponent.get_value()),
                     static_cast<double>(RampAxis.get_value())})
      values.push_back(v);
  }
  // Both rows carry the same values, so the velocity does not vary between steps 0 and 1.
  addTwoRows(*this, record, values);
  return true;
}

void MdBodyVelocity::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "MdBodyVelocity";
  const std::string own = prepare_own_group(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // Choices are stored as list indices, not as words, and resume looks each one up under the
    // same short attribute name used here.
    Fem::leaf::write(*group, cls, "DefinedBy", static_cast<long>(DefinedBy.get_value()));
    Fem::leaf::write(*group, cls, "VelX", VelocityX.get_value());
    Fem::leaf::write(*group, cls, "VelY", VelocityY.get_value());
    Fem::leaf::write(*group, cls, "VelZ", VelocityZ.get_value());
    Fem::leaf::write(*group, cls, "Temperature", Temperature.get_value());
    // Stored as a one-byte 0 or 1.
    Fem::leaf::write(*group, cls, "Incremental", static_cast<char>(Incremental.get_value() ? 1 : 0));
    Fem::leaf::write(*group, cls, "LoopType", static_cast<long>(LoopType.get_value()));
    Fem::leaf::write(*group, cls, "UnitsValue", static_cast<long>(UnitsValue.get_value()));
    Fem::leaf::write(*group, cls, "RampComponent", static_cast<long>(RampComponent.get_value()));
    Fem::leaf::write(*group, cls, "RampAxis", static_cast<long>(RampAxis.get_value()));
    Fem::leaf::write(*group, cls, "RampVlow", RampVelocityLow.get_value());
    Fem::leaf::write(*group, cls, "RampVhigh", RampVelocityHigh.get_value());
    Fem::leaf::write(*group, cls, "RampClow", RampCoordinateLow.get_value());
    Fem::leaf::write(*group, cls, "RampChigh", RampCoordinateHigh.get_value());
  }
  FemConditionBase::save(writer, own);
}

void MdBodyVelocity::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  {
    // Covers all the reads below, so loading a project does not mark its solution obsolete.
    InternalChange reading(*this);
    Fem::resumeChoice(group, "DefinedBy", DefinedBy, Label.get_value());
    Fem::resumeNumber(group, "VelX", VelocityX, Label.get_value());
    Fem::resumeNumber(group, "VelY", VelocityY, Label.get_value());
    Fem::resumeNumber(group, "VelZ", VelocityZ, Label.get_value());
    Fem::resumeNumber(group, "Temperature", Temperature, Label.get_value());
    Importer::resumeAttribute(group, "Incremental", Incremental, false);
    Fem::resumeChoice(group, "LoopType", LoopType, Label.get_value());
    Fem::resumeChoice(group, "UnitsValue", UnitsValue, Label.get_value());
    Fem::resumeChoice(group, "RampComponent", RampComponent, Label.get_value());
    Fem::resumeChoice(group, "RampAxis", RampAxis, Label.get_value());
    Fem::resumeNumber(group, "RampVlow", RampVelocityLow, Label.get_value());
    Fem::resumeNumber(group, "RampVhigh", RampVelocityHigh, Label.get_value());
    Fem::resumeNumber(group, "RampClow", RampCoordinateLow, Label.get_value());
    Fem::resumeNumber(group, "RampChigh", RampCoordinateHigh, Label.get_value());
  }
  FemConditionBase::resume(reader, path);
  // Repeated once all values are in, so that the visible properties fit the style that was read.
  updatePropertyVisibility();
}

void MdBodyVelocity::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const MdBodyVelocity*>(&other)) {
    DefinedBy = o->DefinedBy;
    VelocityX = o->VelocityX;
    VelocityY = o->VelocityY;
    VelocityZ = o->VelocityZ;
    Temperature = o->Temperature;
    Incremental = o->Incremental;
    LoopType = o->LoopType;
    UnitsValue = o->UnitsValue;
    RampComponent = o->RampComponent;
    RampAxis = o->RampAxis;
    RampVelocityLow = o->RampVelocityLow;
    RampVelocityHigh = o->RampVelocityHigh;
    RampCoordinateLow = o->RampCoordinateLow;
    RampCoordinateHigh = o->RampCoordinateHigh;
  }
  FemConditionBase::deepCopy(other);
  // The copied style may differ from the one this object had, so the visible set is worked out
  // again.
  updatePropertyVisibility();
}

// --- body force ----------------------------------------------------------------------------

MdForce::MdForce() {
  for (Obj::PropertyFloatScientific* p : {&VelocityX, &VelocityY, &VelocityZ}) {
    p->set_container(this);
    // Blank until entered, without raising an event from the constructor.
    p->set_value_no_event(blankValue());
  }
  mVersion = 1;
  // Matches the kind given to setCombo in getDCValues.
  mConditionType = 5;
  KV_ADD_PROPERTY(VelocityX, "Velocity X", "Definition", Obj::Prop_None, "Velocity X imposed on the selected bodies");
  KV_ADD_PROPERTY(VelocityY, "Velocity Y", "Definition", Obj::Prop_None, "Velocity Y imposed on the selected bodies");
  KV_ADD_PROPERTY(VelocityZ, "Velocity Z", "Definition", Obj::Prop_None, "Velocity Z imposed on the selected bodies");
}
MdForce::~MdForce() = default;

Viraz::Vector3<double> MdForce::getValues() const {
  return {VelocityX.get_value(), VelocityY.get_value(), VelocityZ.get_value()};
}

void MdForce::on_changed(const Obj::Property* property) {
  if (isOneOf(property, &VelocityX, &VelocityY, &VelocityZ) && mInternalChange == 0) markSolutionObsolete();
  MdDC::on_changed(property);
}

// Like the body temperature, passes only by being suppressed; no choice of values makes this
// condition acceptable.
int MdForce::check_input() {
  if (isSuppressed()) return 5;
  return refuse(*this, "cannot be written for LAMMPS: a force on bodies has no command here.");
}

// Writes the three components into both rows of the record and then answers false, so the case is
// not taken as complete with a force that the input cannot express.
bool MdForce::getDCValues(kvCAE::CAEBodyC* record) {
  if (!record) return true;
  record->allBodies = getScopingMethod() == 2;
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(5), 3);
  addTwoRows(*this, record, {VelocityX.get_value(), VelocityY.get_value(), VelocityZ.get_value()});
  refuse(*this, "cannot be written for LAMMPS: a force on bodies has no command here.");
  return false;
}

void MdForce::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "MdForce";
  const std::string own = prepare_own_group(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // These short names are what resume asks for. The body velocity uses the same ones, but each
    // object writes into a group of its own.
    Fem::leaf::write(*group, cls, "VelX", VelocityX.get_value());
    Fem::leaf::write(*group, cls, "VelY", VelocityY.get_value());
    Fem::leaf::write(*group, cls, "VelZ", VelocityZ.get_value());
  }
  FemConditionBase::save(writer, own);
}

void MdForce::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  {
    // As in the other conditions, keeps the values being read from counting as edits.
    InternalChange reading(*this);
    Fem::resumeNumber(group, "VelX", VelocityX, Label.get_value());
    Fem::resumeNumber(group, "VelY", VelocityY, Label.get_value());
    Fem::resumeNumber(group, "VelZ", VelocityZ, Label.get_value());
  }
  FemConditionBase::resume(reader, path);
}

void MdForce::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const MdForce*>(&other)) {
    VelocityX = o->VelocityX;
    VelocityY = o->VelocityY;
    VelocityZ = o->VelocityZ;
  }
  FemConditionBase::deepCopy(other);
}

}  // namespace Md
