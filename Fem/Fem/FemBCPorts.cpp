/*
 * Implements the electromagnetic ports of a study: a lumped port described by resistance,
 * inductance and capacitance, and a wave port described by mode and offset. The properties are the
 * source of the case values: getBCValues reads them directly and hands them over as constant rows.
 * The lumped port copies user edits into its step table but takes nothing back from it, whereas
 * the wave port loads its mode and offset from the table row of the current step. Saving and
 * resuming handle the leaf's own attributes first and then the shared port part.
 */
#include "Fem/FemBCPorts.h"

#include "ApplicationDPImporter.h"
#include "BCEntry.h"
#include "CAEBC.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "Fem/FemBCEmSupport.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/StoredNumbers.h"
#include "Fem/FemTableDataHelper.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"

KV_PROPERTY_SOURCE(Fem::FemBCPort, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCLumpedPort, Fem::FemBCPort)
KV_PROPERTY_SOURCE(Fem::FemBCWavePort, Fem::FemBCPort)

namespace Fem {

using Importer = Obj::ApplicationDPImporter;

// --- the port base ---------------------------------------------------------------------------

FemBCPort::FemBCPort() { mVersion = 1; }
FemBCPort::~FemBCPort() = default;

// Names FemConditionBase directly instead of the immediate base FemBoundaryCondition, so whatever
// that class's own save would add is passed over. resume below takes the same route; the two must
// change together.
void FemBCPort::save(Hdf5FileWriter& writer, const std::string& path) {
  FemConditionBase::save(writer, path);
}

// Without a project or a stored group the condition keeps its present state. Both leaves repeat
// this test before reading, because they touch their own properties before control gets here.
void FemBCPort::resume(Hdf5FileReader& reader, const std::string& path) {
  if (!mProject || !Obj::persist::groupAt(reader, path)) return;
  FemConditionBase::resume(reader, path);
}

int FemBCPort::check_input() { return emleaf::gate(*this, 0); }

Obj::ProjectObjectExecReturn* FemBCPort::execute() { return Obj::ProjectObject::execute(); }

void FemBCPort::updateCurrentStep(int step) {
  if (!mTableData || step < 0 || step >= mTableData->rowCount()) return;
  std::vector<bool> flags;
  std::vector<double> values;
  kvGph::LoadStepValueType kind;
  mTableData->getDependentDataByRow(step, flags, values, kind);
}

// --- lumped port -----------------------------------------------------------------------------

const char* FemBCLumpedPort::DirectionEnums[] = {"+X", "-X", "+Y", "-Y",   "+Z",
                                                 "-Z", "+R", "-R", nullptr};
// The position in the list is the meaning: the code tests for 0 and 1, and the same index goes
// into the case rows. Reordering the names would change what a port computes.
const char* FemBCLumpedPort::DefinedByEnums[] = {"Circuit", "Surface", nullptr};
const char* FemBCLumpedPort::sEmR = "Resistance";
const char* FemBCLumpedPort::sEmL = "Inductance";
const char* FemBCLumpedPort::sEmC = "Capacitance";
const char* FemBCLumpedPort::sEmRs = "Surface Resistance";
const char* FemBCLumpedPort::sEmLs = "Surface Inductance";
const char* FemBCLumpedPort::sEmCs = "Surface Capacitance";

// Order matters here. The choices need their names before an index is set, and the indices are set
// without an event, so the visibility is brought in line by an explicit call. The table is created
// last because its layout is chosen by mConditionType.
FemBCLumpedPort::FemBCLumpedPort() {
  mVersion = 1;
  mConditionType = 88;
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{
           &Direction, &DefinedBy, &Resistance, &Inductance, &Capacitance, &SurfaceResistance,
           &SurfaceInductance, &SurfaceCapacitance, &Excitation})
    p->set_container(this);
  Direction.set_enums(DirectionEnums);
  Direction.set_value_no_event(0L);
  DefinedBy.set_enums(DefinedByEnums);
  DefinedBy.set_value_no_event(0L);
  KV_ADD_PROPERTY(Direction, "Direction", "Definition", Obj::Prop_None,
                  "Direction imposed on the selected boundaries");
  KV_ADD_PROPERTY(DefinedBy, "Defined By", "Definition", Obj::Prop_None,
                  "Defined by circuit or surface quantity.");
  KV_ADD_PROPERTY(Resistance, sEmR, "Definition", Obj::Prop_None,
                  "Circuit resistance imposed on the selected boundaries");
  KV_ADD_PROPERTY(Inductance, sEmL, "Definition", Obj::Prop_None,
                  "Circuit inductance imposed on the selected boundaries");
  KV_ADD_PROPERTY(Capacitance, sEmC, "Definition", Obj::Prop_None,
                  "Circuit capacitance imposed on the selected boundaries");
  KV_ADD_PROPERTY(SurfaceResistance, sEmRs, "Definition", Obj::Prop_None,
                  "Surface resistance imposed on the selected boundaries");
  KV_ADD_PROPERTY(SurfaceInductance, sEmLs, "Definition", Obj::Prop_None,
                  "Surface inductance imposed on the selected boundaries");
  KV_ADD_PROPERTY(SurfaceCapacitance, sEmCs, "Definition", Obj::Prop_None,
                  "Surface capacitance imposed on the selected boundaries");
  Excitation.set_value_no_event(false);
  KV_ADD_PROPERTY(Excitation, "Excitation", "Definition", Obj::Prop_None, "Impose excitation");
  emleaf::declareSymbols(*this, propertyData);
  updateValueVisibility();
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCLumpedPort::~FemBCLumpedPort() = default;

// Shows one family of three values and hides the other. With DefinedBy at 1 the circuit values get
// Hidden = (1 != 0), true, and the surface values Hidden = (1 != 1), false. An index outside 0 and
// 1 leaves the flags as they were.
void FemBCLumpedPort::updateValueVisibility() {
  const long by = DefinedBy.get_value();
  if (by != 0 && by != 1) return;
  for (Obj::Property* p :
       std::initializer_list<Obj::Property*>{&Resistance, &Inductance, &Capacitance})
    p->setStatus(Obj::Property::Hidden, by != 0);
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{
           &SurfaceResistance, &SurfaceInductance, &SurfaceCapacitance})
    p->setStatus(Obj::Property::Hidden, by != 1);
}

void FemBCLumpedPort::on_changed(const Obj::Property* property) {
  // The order of this array is the order of the table's value columns: an edit of Surface
  // Inductance is found at k = 4 and goes to component 4. A new quantity must take the same
  // position here and in the table layout.
  const Obj::PropertyFloatScientific* values[] = {&Resistance,        &Inductance,
                                                  &Capacitance,       &SurfaceResistance,
                                                  &SurfaceInductance, &SurfaceCapacitance};
  // Direction and Excitation have no column in the table, yet both are part of the case row, so a
  // change of either has to mark the port as changed.
  bool reachesCase = property == &Direction || property == &Excitation;
  if (property == &DefinedBy) {
    updateValueVisibility();
    if (get_project()) Geom::HostServices::instance().reloadProperties(*this);
    reachesCase = true;
  }
  for (int k = 0; k < 6; ++k) {
    if (property != values[k]) continue;
    // The table is rewritten for user edits alone, which keeps a stored table from being
    // overwritten by changes made in code. The first row takes 0 and the later ones the new value.
    // The port is marked as changed in either case.
    if (isUserEdit()) updateTableForPropertyChanged(true, 0.0, values[k]->get_value(), k);
    reachesCase = true;
  }
  // Every one of them is a value of the port's case rows.
  if (reachesCase) markValueChanged();
  FemBCPort::on_changed(property);
}

int FemBCLumpedPort::check_input() { return FemBCPort::check_input(); }

// The choices are copied without events, so updateValueVisibility has to be called by hand
// afterwards. If the other object is not a lumped port, the port base's part is all that is
// copied.
void FemBCLumpedPort::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCLumpedPort*>(&other)) {
    Direction.set_value_no_event(o->Direction.get_value());
    DefinedBy.set_value_no_event(o->DefinedBy.get_value());
    Resistance = o->Resistance;
    Inductance = o->Inductance;
    Capacitance = o->Capacitance;
    SurfaceResistance = o->SurfaceResistance;
    SurfaceInductance = o->SurfaceInductance;
    SurfaceCapacitance = o->SurfaceCapacitance;
    Excitation.set_value_no_event(o->Excitation.get_value());
    Points = o->Points;
    Normals = o->Normals;
    updateValueVisibility();
  }
  FemBCPort::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemBCLumpedPort::execute() {
  check_input();
  return FemBCPort::execute();
}

// Builds one row of six: definition, the three values of the chosen family, direction, excitation.
// A surface port with 50, 0 and 0 in direction +Y (index 2) and excited gives {1, 50, 0, 0, 2, 1}.
// The values of the hidden family stay in their properties and do not reach the case.
bool FemBCLumpedPort::getBCValues(kvCAE::CAEBC* record) {
  const bool circuit = DefinedBy.get_value() == 0;
  const std::vector<double> values{
      double(DefinedBy.get_value()),
      circuit ? Resistance.get_value() : SurfaceResistance.get_value(),
      circuit ? Inductance.get_value() : SurfaceInductance.get_value(),
      circuit ? Capacitance.get_value() : SurfaceCapacitance.get_value(),
      double(Direction.get_value()),
      Excitation.get_value() ? 1.0 : 0.0};
  emleaf::constantRows(*this, record, 1, std::vector<bool>(values.size(), true), values);
  return true;
}

void FemBCLumpedPort::updateCurrentStep(int) {
  // The port hands its properties for every step (the table only follows them): a step's row,
  // the zeros of time 0 among them, must not replace what the solver receives.
}

void FemBCLumpedPort::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCLumpedPort";
  // Everything that follows, the base's part included, is written under the path returned here,
  // not the one passed in.
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    // The inner block ends the use of this group before the base writes under the same path. The
    // group is moved into saveTableData, so it must not be used after that call and attributes
    // have to be written before it.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::write(*group, cls, "Direction", Direction.get_value());
    leaf::write(*group, cls, "DefinedBy", DefinedBy.get_value());
    leaf::write(*group, cls, "R", Resistance.get_value());
    leaf::write(*group, cls, "L", Inductance.get_value());
    leaf::write(*group, cls, "C", Capacitance.get_value());
    leaf::write(*group, cls, "Rs", SurfaceResistance.get_value());
    leaf::write(*group, cls, "Ls", SurfaceInductance.get_value());
    leaf::write(*group, cls, "Cs", SurfaceCapacitance.get_value());
    leaf::write(*group, cls, "Excitation", static_cast<char>(Excitation.get_value() ? 1 : 0));
    saveTableData(Obj::TableTimeTwoVectorsImposedSecond, std::move(group));
  }
  FemBCPort::save(writer, own);
}

void FemBCLumpedPort::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  // Stays in force until the function returns, so the base's resume at the end also runs as an
  // internal change and not as a user's edit.
  InternalChange reading(*this);
  resumeChoice(group, "Direction", Direction, Label.get_value());
  resumeChoice(group, "DefinedBy", DefinedBy, Label.get_value());
  resumeNumber(group, "R", Resistance, Label.get_value());
  resumeNumber(group, "L", Inductance, Label.get_value());
  resumeNumber(group, "C", Capacitance, Label.get_value());
  resumeNumber(group, "Rs", SurfaceResistance, Label.get_value());
  resumeNumber(group, "Ls", SurfaceInductance, Label.get_value());
  resumeNumber(group, "Cs", SurfaceCapacitance, Label.get_value());
  Importer::resumeAttribute(group, "Excitation", Excitation, false);
  resumeTableData(Obj::TableTimeTwoVectorsImposedSecond, group);
  // A reopened port shows the values its choice selects.
  updateValueVisibility();
  FemBCPort::resume(reader, path);
}

// --- wave port -------------------------------------------------------------------------------

const char* FemBCWavePort::sMode = "Mode";
const char* FemBCWavePort::sOffset = "Offset";

FemBCWavePort::FemBCWavePort() {
  mVersion = 1;
  mConditionType = 89;
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&Mode, &Offset, &Excitation})
    p->set_container(this);
  // Starts at 1, the lowest mode that check_input accepts, so a new port passes the mode test
  // without an edit.
  Mode.set_value_no_event(1L);
  Offset.set_value_no_event(0.0);
  Excitation.set_value_no_event(false);
  KV_ADD_PROPERTY(Mode, sMode, "Definition", Obj::Prop_None, "Mode indicator");
  KV_ADD_PROPERTY(Offset, sOffset, "Definition", Obj::Prop_None, "Offset wave");
  emleaf::declareSymbols(*this, propertyData);
  KV_ADD_PROPERTY(Excitation, "Excitation", "Definition", Obj::Prop_None, "Impose excitation");
  updatePropertyVisibility();
}
FemBCWavePort::~FemBCWavePort() = default;

// Unlike the lumped port, an edit here is not copied into a table; it marks the port as changed,
// and getBCValues later picks up the new value from the property.
void FemBCWavePort::on_changed(const Obj::Property* property) {
  if (property == &Mode || property == &Offset || property == &Excitation) markValueChanged();
  FemBCPort::on_changed(property);
}

// Hands the gate a test of its own for the mode. Mode 1 passes; mode 0 logs the message with the
// port's label, puts the object in the Error state and returns Error.
int FemBCWavePort::check_input() {
  return emleaf::gate(*this, 0, [this] {
    // The solver counts the modes of a port from 1: a mode below names none.
    if (Mode.get_value() >= 1) return static_cast<int>(Interface::Valid);
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: the wave port \"%s\" names the mode %ld; the modes of a port are counted from 1.\n",
        Label.get_value(), Mode.get_value());
    setObjectState(Interface::Error);
    return static_cast<int>(Interface::Error);
  });
}

void FemBCWavePort::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCWavePort*>(&other)) {
    Mode.set_value_no_event(o->Mode.get_value());
    Offset = o->Offset;
    Excitation.set_value_no_event(o->Excitation.get_value());
    Points = o->Points;
    Normals = o->Normals;
  }
  FemBCPort::deepCopy(other);
}

// The check runs for the state it records and the message it logs; its return value does not hold
// back the base's execution.
Obj::ProjectObjectExecReturn* FemBCWavePort::execute() {
  check_input();
  return FemBCPort::execute();
}

// One row of mode, offset and excitation, all imposed: mode 2 with offset 0.5 and excitation on
// gives {2, 0.5, 1}.
bool FemBCWavePort::getBCValues(kvCAE::CAEBC* record) {
  emleaf::constantRows(
      *this, record, 0, {true, true, true},
      {double(Mode.get_value()), Offset.get_value(), Excitation.get_value() ? 1.0 : 0.0});
  return true;
}

// Loads the properties from the row of the given step, so the case values then follow that row. A
// row {2, 0.5} sets mode 2 and offset 0.5. A step outside the table, an unreadable row or one
// without exactly two values changes nothing.
void FemBCWavePort::updateCurrentStep(int step) {
  if (!mTableData || step < 0 || step >= mTableData->rowCount()) return;
  std::vector<bool> flags;
  std::vector<double> values;
  kvGph::LoadStepValueType kind;
  if (!mTableData->getDependentDataByRow(step, flags, values, kind) || values.size() != 2) return;
  InternalChange showing(*this);
  // The table holds doubles, and the cast drops any fraction: 2.7 becomes mode 2.
  Mode.set_value(static_cast<long>(values[0]));
  Offset.set_value(values[1]);
}

void FemBCWavePort::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCWavePort";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::write(*group, cls, "Mode", Mode.get_value());
    leaf::write(*group, cls, "Offset", Offset.get_value());
    leaf::write(*group, cls, "Excitation", static_cast<char>(Excitation.get_value() ? 1 : 0));
  }
  FemBCPort::save(writer, own);
}

void FemBCWavePort::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  Importer::resumeAttribute(group, "Mode", Mode, false);
  resumeNumber(group, "Offset", Offset, Label.get_value());
  Importer::resumeAttribute(group, "Excitation", Excitation, false);
  FemBCPort::resume(reader, path);
}

}  // namespace Fem
