/*
 * Defines two conditions, a free stream and an adaptive mesh region, that turn editable properties
 * into the entries of a CAEBodyC. Both run the same course: the constructor sets and registers
 * defaults, on_changed adjusts the hidden fields and marks the solution obsolete, and getDCValues
 * writes the numbers out. A choice is held as its index in an enum array, and that index drives
 * the visibility, the saved file and the number sent. Angles are held in the default unit of the
 * units hub and converted when the entries are written. save and resume meet through their key
 * strings, so a key has to change in both.
 */
#include "Fem/FemFieldConditions.h"

#include "ApplicationDPImporter.h"
#include "BCEntry.h"
#include "CAEBodyC.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/FemStudy.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "UnitsHub.h"

KV_PROPERTY_SOURCE(Fem::FemFieldFreeStream, Fem::FemDC)
KV_PROPERTY_SOURCE(Fem::FemAdaptiveMeshRegion, Fem::FemDC)

namespace Fem {

using Importer = Obj::ApplicationDPImporter;

namespace {

// Converts an angle from the hub's default unit to unit 302, the one in which the region's default
// of 30.0 is given. Without a hub the number comes back unchanged, which matches inDefault: it
// then stores values in the unit they were given in.
double toDegrees(double angle) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  return hub ? hub->convertFromDefaultUnit(kvUnit::kvqAngle, angle, static_cast<kvUnit::UnitType>(302)) : angle;
}

// Returns the value in the hub's default unit for that kind and reports that unit through out.
// Without a hub the value stays as given and out receives the given unit, so number and unit agree
// in both cases; for example 101325.0 with unit 51 comes back as 101325.0 with out set to 51.
double inDefault(kvUnit::kvQuantity kind, double value, int unit, kvUnit::UnitType& out) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub) {
    out = static_cast<kvUnit::UnitType>(unit);
    return value;
  }
  out = hub->getDefaultUnitType(kind);
  return hub->convertToDefaultUnit(kind, value, static_cast<kvUnit::UnitType>(unit));
}

}  // namespace

// --- free stream --------------------------------------------------------------------------------

const char* FemFieldFreeStream::sAOA = "Angle of Attack";
const char* FemFieldFreeStream::sSideSlipAngle = "Side-Slip Angle";
const char* FemFieldFreeStream::sPres = "Pressure";
const char* FemFieldFreeStream::sTemp = "Temperature";
// The position in this array is the stored value: index 1 hides the Reynolds number, and save
// writes the index, not the text. Reordering the entries would change the meaning of files already
// written. The nullptr ends the list.
const char* FemFieldFreeStream::InitCondEnums[] = {"Reynolds", "Thermodynamics", nullptr};
// Index 0 shows the temperature field and index 1 hides it, so the order matters here as well.
const char* FemFieldFreeStream::ThermodynaStateEnums[] = {"Temperature", "Density", nullptr};

FemFieldFreeStream::FemFieldFreeStream() {
  // A property added to this class has to join this list and also the ones in on_changed, save,
  // resume and deepCopy; one with a unit belongs in onUnitsChanged too.
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&MachNumber, &AngleOfAttack, &SideSlipAngle,
                                                               &InitialCondition, &ThermodynamicsState, &Pressure,
                                                               &Temperature, &ReynoldsNumber})
    p->set_container(this);
  ScopingMethod.set_value_no_event(1);
  MachNumber.set_value_no_event(0.1);
  AngleOfAttack.set_value_no_event(0.0);
  SideSlipAngle.set_value_no_event(0.0);
  InitialCondition.set_enums(InitCondEnums);
  ThermodynamicsState.set_enums(ThermodynaStateEnums);
  // The call to inDefault runs before set_value_no_event, so the unit is already in place when the
  // number is stored.
  Pressure.set_value_no_event(inDefault(kvUnit::kvQuantity(13), 101325.0, 51, Pressure.unit));
  Temperature.set_value_no_event(inDefault(kvUnit::kvQuantity(8), 288.15, 31, Temperature.unit));
  ReynoldsNumber.set_value_no_event(1000.0);
  KV_ADD_PROPERTY(MachNumber, "Mach Number", "Definition", Obj::Prop_None, "Mach number on the field");
  KV_ADD_PROPERTY(AngleOfAttack, sAOA, "Definition", Obj::Prop_None, "Angle of attack on the field");
  KV_ADD_PROPERTY(SideSlipAngle, sSideSlipAngle, "Definition", Obj::Prop_None, "Side-Slip Angle on the field");
  KV_ADD_PROPERTY(InitialCondition, "Initial Condition", "Definition", Obj::Prop_None,
                  "Initial option for the free stream field.");
  KV_ADD_PROPERTY(ThermodynamicsState, "Thermodynamics State", "Definition", Obj::Prop_None,
                  "Thermodyna state for free stream field.");
  KV_ADD_PROPERTY(Pressure, sPres, "Definition", Obj::Prop_None, "Pressure imposed on the field");
  KV_ADD_PROPERTY(Temperature, sTemp, "Definition", Obj::Prop_None, "Temperature imposed on the field");
  KV_ADD_PROPERTY(ReynoldsNumber, "Reynolds Number", "Definition", Obj::Prop_None, "Reynolds umber on the field");
  mVersion = 1;
  // The same number is passed as BCType in getDCValues; the two have to stay equal.
  mConditionType = 206;
  updatePropertyVisibility();
  // Needs the enums set above, because it reads both choices to decide which fields to hide.
  updateFieldVisibility();
}
FemFieldFreeStream::~FemFieldFreeStream() = default;

// Shifts the index by one so that 0 is left to mean no valid choice: index 0 gives 1, index 1
// gives 2, anything else gives 0. The entries written by getDCValues carry the unshifted index
// instead.
int FemFieldFreeStream::getInitCond() const {
  const long v = InitialCondition.get_value();
  return v == 0 ? 1 : v == 1 ? 2 : 0;
}
// Same shift as getInitCond: "Temperature" gives 1, "Density" gives 2, any other index 0.
int FemFieldFreeStream::getThermodynaState() const {
  const long v = ThermodynamicsState.get_value();
  return v == 0 ? 1 : v == 1 ? 2 : 0;
}

// Derives the hidden flags from the two choices, each on its own. An index outside 0 and 1 leaves
// the flags as they were. With "Thermodynamics" and "Density" chosen, for example, both the
// Reynolds number and the temperature are hidden while the pressure stays visible.
void FemFieldFreeStream::updateFieldVisibility() {
  const long init = InitialCondition.get_value();
  if (init == 0 || init == 1) ReynoldsNumber.setStatus(Obj::Property::Hidden, init == 1);
  const long state = ThermodynamicsState.get_value();
  if (state == 0 || state == 1) {
    Pressure.setStatus(Obj::Property::Hidden, false);
    Temperature.setStatus(Obj::Property::Hidden, state == 1);
  }
}

// A null body counts as success because there is nothing to fill. The parent has to be a FemStudy,
// since it supplies the number of steps; that test comes before setCombo, so a failure leaves the
// body untouched.
bool FemFieldFreeStream::getDCValues(kvCAE::CAEBodyC* body) {
  if (!body) return true;
  auto* study = dynamic_cast<FemStudy*>(getParent());
  if (!study) return false;
  const int steps = study->getNumberOfSteps();
  body->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(206), 1);
  // The position in this list is the meaning of each number, and the eight flags below match it
  // one for one. Hidden fields are sent too, so the list keeps its length whatever the choices
  // are. Without a units hub, the defaults with the first entry of both enums give 0.1, 0, 0, 0,
  // 0, 101325, 288.15, 1000.
  const std::vector<double> values = {MachNumber.get_value(),
                                      toDegrees(AngleOfAttack.get_value()),
                                      toDegrees(SideSlipAngle.get_value()),
                                      double(InitialCondition.get_value()),
                                      double(ThermodynamicsState.get_value()),
                                      Pressure.get_value(),
                                      Temperature.get_value(),
                                      ReynoldsNumber.get_value()};
  // The bound is inclusive because step 0 gets an entry as well: a study with 3 steps yields four
  // entries, 0 to 3, which differ in their time alone. The entries are handed over as raw pointers
  // and not deleted here.
  for (int i = 0; i <= steps; ++i)
    body->addStep(static_cast<unsigned>(i), new kvCAE::BCEntry(getTimeByStep(static_cast<unsigned>(i)),
                                                               std::vector<bool>(8, true), values,
                                                               kvGph::LoadStepValueType(1)));
  return true;
}

// A change of either choice first updates the hidden flags and then reloads the property view, so
// that the view shows the new flags. Outside a project the reload is skipped.
void FemFieldFreeStream::on_changed(const Obj::Property* property) {
  if (property == &InitialCondition || property == &ThermodynamicsState) {
    updateFieldVisibility();
    if (get_project()) Geom::HostServices::instance().reloadProperties(*this);
  }
  // Compares addresses, so a property inherited from the base does not mark the solution here; it
  // is left to FemDC::on_changed. A nonzero mInternalChange suppresses the mark.
  for (const Obj::Property* own : std::initializer_list<const Obj::Property*>{
           &MachNumber, &AngleOfAttack, &SideSlipAngle, &InitialCondition, &ThermodynamicsState, &Pressure,
           &Temperature, &ReynoldsNumber})
    if (own == property && mInternalChange == 0) markSolutionObsolete();
  FemDC::on_changed(property);
}

// Tests run from the cheapest exit on: suppressed, no FEM project, a physics type other than 1 or
// 5, then the checks of the base. The state becomes Valid only after all of them pass, and a base
// result other than Valid is returned as it is.
int FemFieldFreeStream::check_input() {
  if (isSuppressed()) return 5;
  auto* fem = dynamic_cast<ProjectFem*>(get_project());
  if (!fem) return Interface::Error;
  if (fem->getPhysicsType() != 1 && fem->getPhysicsType() != 5) return reportUnsupported(*this);
  const int base = FemDC::check_input();
  if (base != Interface::Valid) return base;
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

// Sets flags directly and does not go through on_changed, so opening a project does not make its
// solution obsolete through this call.
void FemFieldFreeStream::ExecuteAfterResume() { updateFieldVisibility(); }

// Writes the numbers as they are held, without conversion to a fixed unit. The inner block ends
// the life of the group handle before the base class writes to the same group, which is why the
// base receives own and not path.
void FemFieldFreeStream::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemFieldFreeStream");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    const char* cls = "FemFieldFreeStream";
    leaf::write(*group, cls, "MachNumber", MachNumber.get_value());
    leaf::write(*group, cls, "AOA", AngleOfAttack.get_value());
    leaf::write(*group, cls, "SideSlipAngle", SideSlipAngle.get_value());
    leaf::write(*group, cls, "InitCond", static_cast<long>(InitialCondition.get_value()));
    leaf::write(*group, cls, "ThermodynaState", static_cast<long>(ThermodynamicsState.get_value()));
    leaf::write(*group, cls, "Temperature", Temperature.get_value());
    leaf::write(*group, cls, "Pressure", Pressure.get_value());
    leaf::write(*group, cls, "ReynoldsNumber", ReynoldsNumber.get_value());
  }
  FemConditionBase::save(writer, own);
}

// Without a project or a stored group it returns early, and the constructor's defaults stay. The
// guard object lives to the end of the function and so spans the base class's reading too. The
// flags are derived last, from the choices just read.
void FemFieldFreeStream::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeNumber(group, "MachNumber", MachNumber, Label.get_value());
  resumeNumber(group, "AOA", AngleOfAttack, Label.get_value());
  resumeNumber(group, "SideSlipAngle", SideSlipAngle, Label.get_value());
  resumeChoice(group, "InitCond", InitialCondition, Label.get_value());
  resumeChoice(group, "ThermodynaState", ThermodynamicsState, Label.get_value());
  resumeNumber(group, "Temperature", Temperature, Label.get_value());
  resumeNumber(group, "Pressure", Pressure, Label.get_value());
  resumeNumber(group, "ReynoldsNumber", ReynoldsNumber, Label.get_value());
  FemConditionBase::resume(reader, path);
  updateFieldVisibility();
}

// Copying onto itself does nothing. If the other object is of a different class, the base part
// alone is copied and the eight fields here keep their values.
void FemFieldFreeStream::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemFieldFreeStream*>(&other)) {
    MachNumber = o->MachNumber;
    AngleOfAttack = o->AngleOfAttack;
    SideSlipAngle = o->SideSlipAngle;
    InitialCondition = o->InitialCondition;
    ThermodynamicsState = o->ThermodynamicsState;
    Pressure = o->Pressure;
    Temperature = o->Temperature;
    ReynoldsNumber = o->ReynoldsNumber;
    updateFieldVisibility();
  }
  FemConditionBase::deepCopy(other);
}

// The Mach and Reynolds numbers have no unit and are left out. The guard spans the whole loop,
// because a change of units alters the numbers but not the physical state and need not make the
// solution obsolete.
void FemFieldFreeStream::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  for (Obj::PropertyBCQuantity* q : std::initializer_list<Obj::PropertyBCQuantity*>{&AngleOfAttack, &SideSlipAngle,
                                                                                   &Pressure, &Temperature})
    q->onUnitsChanged(units);
}

// --- adaptive mesh region ----------------------------------------------------------------------

const char* FemAdaptiveMeshRegion::CriteriaEnums[] = {"Angle", "Thickness Error", "Both", nullptr};

FemAdaptiveMeshRegion::FemAdaptiveMeshRegion() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&Criterion, &Angle, &Thickness}) p->set_container(this);
  Criterion.set_enums(CriteriaEnums);
  kvUnit::UnitType unit;
  Angle.set_value_no_event(inDefault(kvUnit::kvqAngle, 30.0, 302, unit));
  Thickness.set_value_no_event(0.1);
  KV_ADD_PROPERTY(Criterion, "Criterion", "Definition", Obj::Prop_None, "Adaptive mesh criterion");
  KV_ADD_PROPERTY(Angle, "Angle", "Definition", Obj::Prop_None, "Angle criterion for mesh refinement");
  KV_ADD_PROPERTY(Thickness, "Thickness", "Definition", Obj::Prop_None, "Thickness error criterion for mesh refinement");
  mVersion = 1;
  mConditionType = 301;
  updateCriterionVisibility();
}
FemAdaptiveMeshRegion::~FemAdaptiveMeshRegion() = default;

// Turns index 0, 1 or 2 into 1, 2 or 3 and anything else into 0, so "Both" gives 3.
int FemAdaptiveMeshRegion::getCriterionType() const {
  const long v = Criterion.get_value();
  return v >= 0 && v <= 2 ? static_cast<int>(v) + 1 : 0;
}

// Hides the field that the criterion does not use: "Angle" (0) hides the thickness, "Thickness
// Error" (1) hides the angle, "Both" (2) shows the two. An index out of range changes nothing.
void FemAdaptiveMeshRegion::updateCriterionVisibility() {
  const long v = Criterion.get_value();
  if (v < 0 || v > 2) return;
  Angle.setStatus(Obj::Property::Hidden, v == 1);
  Thickness.setStatus(Obj::Property::Hidden, v == 0);
}

// The combo is created before the part ids are asked for, so a false result can leave a combo
// without parts or step in the body. A null body again counts as success.
bool FemAdaptiveMeshRegion::getDCValues(kvCAE::CAEBodyC* body) {
  if (!body) return true;
  body->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(301), 1);
  std::vector<unsigned> ids;
  if (!getScopedPartIds(ids)) return false;
  body->setPartIds(ids);
  // Unlike the free stream, the region has one entry at step 1 and time 1.0, whatever the number
  // of steps. It carries the raw index, not getCriterionType: "Both" with 30 degrees and 0.1 is
  // sent as 2, 30, 0.1.
  body->addStep(1, new kvCAE::BCEntry(1.0, std::vector<bool>(3, true),
                                      {double(Criterion.get_value()), toDegrees(Angle.get_value()), Thickness.get_value()},
                                      kvGph::LoadStepValueType(1)));
  return true;
}

void FemAdaptiveMeshRegion::on_changed(const Obj::Property* property) {
  if (property == &Criterion) {
    updateCriterionVisibility();
    if (get_project()) Geom::HostServices::instance().reloadProperties(*this);
  }
  // The angle and the thickness reach the case as the criterion does.
  if ((property == &Criterion || property == &Angle || property == &Thickness) && mInternalChange == 0)
    markSolutionObsolete();
  FemDC::on_changed(property);
}

// Valid is set here once the base agrees; any other result is passed on without touching the
// state.
int FemAdaptiveMeshRegion::check_input() {
  if (isSuppressed()) return 5;
  const int base = FemDC::check_input();
  if (base == Interface::Valid) setObjectState(Interface::Valid);
  return base;
}

void FemAdaptiveMeshRegion::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemAdaptiveMeshRegion");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::write(*group, "FemAdaptiveMeshRegion", "Criterion", static_cast<long>(Criterion.get_value()));
    leaf::write(*group, "FemAdaptiveMeshRegion", "Angle", Angle.get_value());
    leaf::write(*group, "FemAdaptiveMeshRegion", "Thickness", Thickness.get_value());
  }
  FemConditionBase::save(writer, own);
}

// The visibility needs the criterion alone, so it can be updated before the base class reads its
// part.
void FemAdaptiveMeshRegion::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeChoice(group, "Criterion", Criterion, Label.get_value());
  resumeNumber(group, "Angle", Angle, Label.get_value());
  resumeNumber(group, "Thickness", Thickness, Label.get_value());
  updateCriterionVisibility();
  FemConditionBase::resume(reader, path);
}

// The flags are derived again after the copy, since they depend on the criterion that was just
// taken over.
void FemAdaptiveMeshRegion::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemAdaptiveMeshRegion*>(&other)) {
    Criterion = o->Criterion;
    Angle = o->Angle;
    Thickness = o->Thickness;
    updateCriterionVisibility();
  }
  FemConditionBase::deepCopy(other);
}

void FemAdaptiveMeshRegion::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InternalChange converting(*this);
  Angle.onUnitsChanged(units);
  Thickness.onUnitsChanged(units);
}

}  // namespace Fem
