/*
 * Implements the electromagnetic boundary conditions of a study: how each is set up, stored, read
 * back, checked, copied and turned into rows of the solver case. Conditions that differ only in
 * name, number and value are generated by macros, the others are written out, and they share the
 * helpers in emleaf. An edit reaches on_changed, which marks the value as changed and for some
 * conditions also writes a table column. The case is later filled by constantRows, by a method of
 * the condition, or by the base class. Reading back runs under an InternalChange guard, with the
 * condition's own data before that of the base class.
 */
#include "Fem/FemBCElectromagnetic.h"

#include "ApplicationDPImporter.h"
#include "BCEntry.h"
#include "CAEBC.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "Fem/FemBCEmSupport.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/FemStudy.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"

// The second name is the direct parent of the class in the property system. The first one has to
// match the class name as it is used in text elsewhere: voltageReferences, for instance, finds
// grounds by the string "Fem::FemBCEmGround", so renaming a class means changing such strings too.
KV_PROPERTY_SOURCE(Fem::FemBCEmGround, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCEmPEC, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCEmPMC, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCEmInsulating, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCEmFloating, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCEmRadiation, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCEmSink, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCEmTangentialH, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCEmVoltageDrop, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCEmImpedance, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCElectricField, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCCharge, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCChargeDensity, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCEmConductivity, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCCurrent, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCEmAbsorbing, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCCurrentDensity, Fem::FemBoundaryCondition)

namespace Fem {

using Importer = Obj::ApplicationDPImporter;

// --- shared by the electromagnetic leaves -----------------------------------------------------

namespace emleaf {

// Gives null both for a condition without a parent and for one whose parent is not a study, since
// dynamic_cast turns either into null. Callers therefore test the result before they use it.
FemStudy* studyOf(const FemConditionBase& condition) {
  return dynamic_cast<FemStudy*>(condition.getParent());
}

// Accepts a condition only under physics type 3 and, if analysis is not 0, only under that
// analysis type. With analysis 8, a project of physics type 3 and analysis type 10 is reported as
// unsupported; with analysis 0 the same project passes.
int gatePhysics(FemBoundaryCondition& condition, int analysis) {
  const auto* fem = dynamic_cast<const ProjectFem*>(condition.get_project());
  // The test is skipped when the project is missing or is not a ProjectFem, because the cast then
  // gives null; such a condition counts as valid here.
  if (fem && (fem->getPhysicsType() != 3 || (analysis != 0 && fem->getAnalysisType() != analysis)))
    return reportUnsupported(condition);
  return Interface::Valid;
}

// Last part of a check: the condition becomes Valid only once the base class has accepted it. If
// the base check fails, its code goes back to the caller and the object state is left as that
// check set it.
int finishCheck(FemBoundaryCondition& condition) {
  // The class name in the call switches virtual dispatch off. A plain check_input() would land in
  // the override of the concrete condition instead of the base check.
  const int base = condition.FemBoundaryCondition::check_input();
  if (base != Interface::Valid) return base;
  condition.setObjectState(Interface::Valid);
  return Interface::Valid;
}

// Writes the same flags and values for each step from first up to and including the number of
// steps. With first 0 and three steps this makes four rows, 0 to 3. Without a record or a study it
// writes nothing and gives no message, so a caller that must report this has to test for it
// beforehand.
void constantRows(const FemBoundaryCondition& condition, kvCAE::CAEBC* record, int first,
                  const std::vector<bool>& flags, const std::vector<double>& values) {
  const FemStudy* study = studyOf(condition);
  if (!record || !study) return;
  const int n = study->getNumberOfSteps();
  // The record gets its id, label and type once, before the first row is added. The last argument
  // is 1 because the callers here pass one value per row; the current density, with two values,
  // passes 2 in its own call.
  record->setCombo(condition.getObjectId(), condition.Label.get_value(),
                   static_cast<kvCAE::BCType>(condition.getConditionType()), 1);
  // The counter stays signed like n, so a negative step count ends the loop at once; it is
  // converted to unsigned only where the row number and its time are needed. Each row is a new
  // entry handed over to the record, and nothing here deletes it afterwards.
  for (int i = first; i <= n; ++i)
    record->addStep(static_cast<unsigned>(i),
                    new kvCAE::BCEntry(condition.getTimeByStep(static_cast<unsigned>(i)), flags,
                                       values, kvGph::ConditionStepValue));
}

// Called from the constructors, so that the symbol lists are registered under the same names in
// each condition that draws symbols. The table keeps the addresses of the members of this very
// object, which is why the condition is passed as a reference and not as a copy.
void declareSymbols(FemConditionBase& condition, Obj::PropertyCoreData& table) {
  table.add_property(&condition, "Points", &condition.Points, "Definition", Obj::PropertyType(9),
                     "Points where symbols are drawn");
  table.add_property(&condition, "Normals", &condition.Normals, "Definition", Obj::PropertyType(9),
                     "Normals where symbols are drawn");
  // Both lists end up empty and hidden. The setters without event are used because the condition
  // is still under construction here and should not react to a change yet.
  for (Obj::PropertyVectorList* list : {&condition.Points, &condition.Normals}) {
    list->set_values_no_event({Viraz::Vector3<double>(0.0, 0.0, 0.0)});
    list->set_values_no_event({});
    list->setStatus(Obj::Property::Hidden, true);
  }
}

// Collects the conditions a current density may link to. The two vectors run in parallel: the
// label at index i belongs to the id at index i, so both are always extended together.
void voltageReferences(const FemConditionBase& condition, std::vector<unsigned int>& ids,
                       std::vector<std::string>& labels) {
  // Cleared before the study is looked up, so a condition without a study gets two empty lists and
  // not the leftovers of an earlier call.
  ids.clear();
  labels.clear();
  const FemStudy* study = studyOf(condition);
  if (!study) return;
  // Only unsuppressed conditions are listed. Suppressing a voltage therefore takes it out of the
  // choices, and a current density linked to it no longer passes linksAreValid.
  for (Obj::ProjectObject* o : study->getUnsuppressedBCObjects()) {
    if (!o || o == &condition) continue;
    // Voltage and ground conditions are the two kinds that count as a voltage reference; all
    // others are passed over. To offer another kind, extend this test, since the choice lists and
    // the validity check both build on it.
    if (!ProjectFem::isOfClass(o, "Fem::FemBCVoltage") &&
        !ProjectFem::isOfClass(o, "Fem::FemBCEmGround"))
      continue;
    ids.push_back(o->getObjectId());
    labels.emplace_back(o->Label.get_value());
  }
}

// Prints the reason and returns false in all cases, so a caller can report and fail in a single
// return statement. The text in why finishes a sentence: "has no current" gives boundary condition
// "Coil (ID=12)" has no current.
bool refuse(const FemConditionBase& condition, const char* why) {
  Viraz::MsgConsoleSingleton::Instance().Error("Error: boundary condition \"%s (ID=%u)\" %s.\n",
                                               condition.Label.get_value(), condition.getObjectId(),
                                               why);
  return false;
}

}  // namespace emleaf

namespace {

using emleaf::gate;

/// The first value of a table row, when the row has one.
bool firstValueOfRow(kvGph::EditorCoreData* table, int row, double& value) {
  // Rows count from 0, so with three rows 0 to 2 are accepted and 3 is refused. On failure value
  // is not touched, and the caller keeps the default it put there.
  if (!table || row < 0 || row >= table->rowCount()) return false;
  std::vector<bool> flags;
  std::vector<double> values;
  kvGph::LoadStepValueType kind;
  // The flags and the kind are fetched only because the call needs somewhere to put them. A row
  // without values counts as a failure, which keeps front() from being called on an empty vector.
  if (!table->getDependentDataByRow(row, flags, values, kind) || values.empty()) return false;
  value = values.front();
  return true;
}

// Starts a quantity as blank and not as zero, so that a value nobody has entered can be told from
// an entered 0. A kind of 0 leaves the kind of the property as it is; the electric field passes
// its own numbers, the charge and the conductivity pass 0.
void initQuantity(Obj::PropertyBCQuantity& q, int kind) {
  q.set_value_no_event(FemConditionBase::blankValue());
  if (kind) q.kind = static_cast<kvUnit::kvQuantity>(kind);
}

}  // namespace

// --- markers ---------------------------------------------------------------------------------

#define KV_EM_MARKER_SOURCE(Name, Type, Analysis, ConstantRows)                           \
  Name::Name() {                                                                          \
    mVersion = 1;                                                                         \
    mConditionType = Type;                                                                \
    emleaf::declareSymbols(*this, propertyData);                                          \
    updatePropertyVisibility();                                                           \
    FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);                  \
  }                                                                                       \
  Name::~Name() = default;                                                                \
  void Name::save(Hdf5FileWriter& writer, const std::string& path) {                      \
    const std::string own = prepareLeafGroup(writer, path, #Name);                        \
    saveTableData(Obj::TableTimeValue, Obj::persist::openGroup(writer, own));             \
    FemConditionBase::save(writer, own);                                                  \
  }                                                                                       \
  void Name::resume(Hdf5FileReader& reader, const std::string& path) {                    \
    const Hdf5Group* group = Obj::persist::groupAt(reader, path);                         \
    if (!mProject || !group) return;                                                      \
    InternalChange reading(*this);                                                        \
    resumeTableData(Obj::TableTimeValue, group);                                          \
    FemConditionBase::resume(reader, path);                                               \
  }                                                                                       \
  int Name::check_input() { return gate(*this, Analysis); }                               \
  void Name::deepCopy(const Obj::ProjectObject& other) {                                  \
    if (&other == this) return;                                                           \
    if (const auto* o = dynamic_cast<const Name*>(&other)) {                              \
      Points = o->Points;                                                                 \
      Normals = o->Normals;                                                               \
    }                                                                                     \
    FemConditionBase::deepCopy(other);                                                    \
  }                                                                                       \
  Obj::ProjectObjectExecReturn* Name::execute() { return Obj::ProjectObject::execute(); } \
  bool Name::getBCValues(kvCAE::CAEBC* record) {                                          \
    if (!ConstantRows) return FemBoundaryCondition::getBCValues(record);                  \
    emleaf::constantRows(*this, record, 0, {true}, {0.0});                                \
    return true;                                                                          \
  }                                                                                       \
  bool Name::getAmplitudes(std::vector<kvMsh::KMESHBoundaryCondition*>& records) {        \
    if (!ConstantRows) return FemBoundaryCondition::getAmplitudes(records);               \
    return emleaf::studyOf(*this) != nullptr;                                             \
  }                                                                                       \
  void Name::updateCurrentStep(int step) {                                                \
    double ignored = 0.0;                                                                 \
    firstValueOfRow(mTableData, step, ignored);                                           \
  }

// The arguments are the class, its condition type, the analysis type it is limited to (0 for no
// limit) and whether it writes constant rows. The first three pass true: getBCValues writes a zero
// for step 0 and each later step, while getAmplitudes adds no record and only tells whether there
// is a study. The insulating condition passes 10 and false, so it is accepted under analysis type
// 10 alone and leaves both methods to the base class.
KV_EM_MARKER_SOURCE(FemBCEmGround, 41, 0, true)
KV_EM_MARKER_SOURCE(FemBCEmPEC, 50, 0, true)
KV_EM_MARKER_SOURCE(FemBCEmPMC, 56, 0, true)
KV_EM_MARKER_SOURCE(FemBCEmInsulating, 51, 10, false)

#undef KV_EM_MARKER_SOURCE

// --- single values ---------------------------------------------------------------------------

// The value is a plain number stored beside the table; the table of these kinds has no value
// column, so the value reaches the case as constant rows, as a ground's zero does.
#define KV_EM_SINGLE_VALUE_SOURCE(Name, Member, Static, Text, Attribute, Type)            \
  const char* Name::Static = Text;                                                        \
  Name::Name() {                                                                          \
    mConditionType = Type;                                                                \
    Member.set_value_no_event(0.0);                                                       \
    Member.set_container(this);                                                           \
    KV_ADD_PROPERTY(Member, Static, "Definition", Obj::Prop_None,                         \
                    Text " imposed on the selected boundaries");                          \
    emleaf::declareSymbols(*this, propertyData);                                          \
    updatePropertyVisibility();                                                           \
    FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);                  \
  }                                                                                       \
  Name::~Name() = default;                                                                \
  void Name::save(Hdf5FileWriter& writer, const std::string& path) {                      \
    const std::string own = prepareLeafGroup(writer, path, #Name);                        \
    {                                                                                     \
      Hdf5GroupResource group = Obj::persist::openGroup(writer, own);                     \
      leaf::write(*group, #Name, Attribute, Member.get_value());                          \
      saveTableData(Obj::TableTimeValue, std::move(group));                               \
    }                                                                                     \
    FemConditionBase::save(writer, own);                                                  \
  }                                                                                       \
  void Name::resume(Hdf5FileReader& reader, const std::string& path) {                    \
    const Hdf5Group* group = Obj::persist::groupAt(reader, path);                         \
    if (!mProject || !group) return;                                                      \
    InternalChange reading(*this);                                                        \
    resumeNumber(group, Attribute, Member, Label.get_value());                            \
    resumeTableData(Obj::TableTimeValue, group);                                          \
    FemConditionBase::resume(reader, path);                                               \
  }                                                                                       \
  void Name::on_changed(const Obj::Property* property) {                                  \
    if (property == &Member) markValueChanged();                                          \
    FemBoundaryCondition::on_changed(property);                                           \
  }                                                                                       \
  int Name::check_input() { return gate(*this, 0); }                                      \
  void Name::deepCopy(const Obj::ProjectObject& other) {                                  \
    if (&other == this) return;                                                           \
    if (const auto* o = dynamic_cast<const Name*>(&other)) {                              \
      Member = o->Member;                                                                 \
      Points = o->Points;                                                                 \
      Normals = o->Normals;                                                               \
    }                                                                                     \
    FemConditionBase::deepCopy(other);                                                    \
  }                                                                                       \
  Obj::ProjectObjectExecReturn* Name::execute() { return Obj::ProjectObject::execute(); } \
  bool Name::getBCValues(kvCAE::CAEBC* record) {                                          \
    emleaf::constantRows(*this, record, 0, {true}, {Member.get_value()});                 \
    return true;                                                                          \
  }                                                                                       \
  void Name::updateCurrentStep(int step) {                                                \
    double value = 0.0;                                                                   \
    if (!firstValueOfRow(mTableData, step, value)) return;                                \
    InternalChange showing(*this);                                                        \
    Member.set_value(value);                                                              \
  }

KV_EM_SINGLE_VALUE_SOURCE(FemBCEmFloating, Potential, sPotential, "Potential", "Potential", 92)
KV_EM_SINGLE_VALUE_SOURCE(FemBCEmRadiation, Radiation, sRadiation, "Radiation", "Radiation", 95)
KV_EM_SINGLE_VALUE_SOURCE(FemBCEmSink, Voltage, sVoltage, "Voltage", "Voltage", 98)
KV_EM_SINGLE_VALUE_SOURCE(FemBCEmTangentialH, MagneticField, sMagneticField, "Magnetic Field",
                          "MagneticField", 93)

#undef KV_EM_SINGLE_VALUE_SOURCE

const char* FemBCEmVoltageDrop::sVoltageDrop = "Voltage Drop";

// Written out and not generated like the single values above, because the drop is a quantity: it
// is stored together with its value type, follows a change of units and is limited to one analysis
// type.
FemBCEmVoltageDrop::FemBCEmVoltageDrop() {
  // Has to be set before initBCTableCoreData is called below, which gets this number to set up the
  // table. The same number later names the type of the record in the case.
  mConditionType = 97;
  // The drop starts at a real 0.0 and not as blank, so a new condition already has a usable value
  // and check_input needs no test for a missing one.
  VoltageDrop.set_value_no_event(0.0);
  VoltageDrop.set_container(this);
  KV_ADD_PROPERTY(VoltageDrop, sVoltageDrop, "Definition", Obj::Prop_None,
                  "Voltage Drop imposed on the selected boundaries");
  emleaf::declareSymbols(*this, propertyData);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCEmVoltageDrop::~FemBCEmVoltageDrop() = default;

// prepareLeafGroup returns the path of this condition's own group, and both the data written here
// and that of the base class go under it. The class name is passed as text and is part of the
// stored form, so it should not be changed on its own.
void FemBCEmVoltageDrop::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepareLeafGroup(writer, path, "FemBCEmVoltageDrop");
  {
    // The inner block limits the life of the group handle. It is moved into saveTableData and gone
    // by the closing brace, before the base class starts to write under the same path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::writeQuantity(*group, "FemBCEmVoltageDrop", "VoltageDrop", "BCValueType", VoltageDrop);
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

// Mirror of save: the attribute names and the table layout have to be the same in both methods,
// otherwise stored values are not found again.
void FemBCEmVoltageDrop::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  // Without a project or a stored group the method stops before anything is read, the base class
  // part included, and the condition keeps the values it had.
  if (!mProject || !group) return;
  // The guard lasts until the method returns, so it also covers the base class part. Values set
  // meanwhile count as internal changes and not as edits by the user.
  InternalChange reading(*this);
  resumeNumber(group, "VoltageDrop", "BCValueType", VoltageDrop, Label.get_value());
  resumeTableData(Obj::TableTimeValue, group);
  FemConditionBase::resume(reader, path);
}

// The edit is not written to the table, because getBCValues takes the drop straight from the
// property. The base class is told about each property, including this one, so its own reactions
// still run.
void FemBCEmVoltageDrop::on_changed(const Obj::Property* property) {
  if (property == &VoltageDrop) markValueChanged();
  FemBoundaryCondition::on_changed(property);
}

// Analysis type 8 is required here, while the generated single values pass 0 and accept any
// analysis type of the same physics.
int FemBCEmVoltageDrop::check_input() { return gate(*this, 8); }

// Copying from an object of another class skips the block and takes over only what the base class
// copies. Copying an object onto itself is stopped first.
void FemBCEmVoltageDrop::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCEmVoltageDrop*>(&other)) {
    VoltageDrop = o->VoltageDrop;
    Points = o->Points;
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

void FemBCEmVoltageDrop::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  // The same voltage in the new unit: the solution stays valid.
  convertQuantities(units, {&VoltageDrop});
}

Obj::ProjectObjectExecReturn* FemBCEmVoltageDrop::execute() {
  return Obj::ProjectObject::execute();
}

// Writes the current drop for step 0 and all later steps; 12.5 with two steps gives three rows of
// 12.5. The result is true even if there was no record or study to write to, as constantRows then
// simply does nothing.
bool FemBCEmVoltageDrop::getBCValues(kvCAE::CAEBC* record) {
  emleaf::constantRows(*this, record, 0, {true}, {VoltageDrop.get_value()});
  return true;
}

void FemBCEmVoltageDrop::updateCurrentStep(int step) { showStepRow(step, {&VoltageDrop}); }

// --- impedance -------------------------------------------------------------------------------

const char* FemBCEmImpedance::sEmRs = "Surface Resistance";
// These texts name the properties for the user; the stored attributes have names of their own,
// "Rs", "Ls" and "Cs", so a change here leaves saved projects readable.
const char* FemBCEmImpedance::sEmLs = "Surface Inductance";
const char* FemBCEmImpedance::sEmCs = "Surface Capacitance";

FemBCEmImpedance::FemBCEmImpedance() {
  mVersion = 1;
  mConditionType = 96;
  // The three parts are plain numbers and start at 0.0, so a new impedance is complete without any
  // input and its check has no blank value to look for.
  for (Obj::PropertyFloatScientific* p :
       {&SurfaceResistance, &SurfaceInductance, &SurfaceCapacitance}) {
    p->set_value_no_event(0.0);
    p->set_container(this);
  }
  KV_ADD_PROPERTY(SurfaceResistance, sEmRs, "Definition", Obj::Prop_None,
                  "Surface resistance imposed on the selected boundaries");
  KV_ADD_PROPERTY(SurfaceInductance, sEmLs, "Definition", Obj::Prop_None,
                  "Surface inductance imposed on the selected boundaries");
  KV_ADD_PROPERTY(SurfaceCapacitance, sEmCs, "Definition", Obj::Prop_None,
                  "Surface capacitance imposed on the selected boundaries");
  emleaf::declareSymbols(*this, propertyData);
  updatePropertyVisibility();
  // The table for this type has to offer three value columns: on_changed writes columns 0 to 2,
  // and updateCurrentStep accepts only rows of exactly three values.
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCEmImpedance::~FemBCEmImpedance() = default;

void FemBCEmImpedance::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepareLeafGroup(writer, path, "FemBCEmImpedance");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // One message serves all three attributes. A failed write throws, so the following attributes,
    // the table and the base class part are then not written.
    const char* failure = "Unable to write FemBCEmImpedance::Impedance.";
    Obj::persist::writeAttributeOrThrow(*group, "Rs", SurfaceResistance.get_value(), failure);
    Obj::persist::writeAttributeOrThrow(*group, "Ls", SurfaceInductance.get_value(), failure);
    Obj::persist::writeAttributeOrThrow(*group, "Cs", SurfaceCapacitance.get_value(), failure);
    // The layout name differs from that of the single values, since a row holds three numbers.
    // resume has to ask for the same layout.
    saveTableData(Obj::TableTimeXYZImposed, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCEmImpedance::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeNumber(group, "Rs", SurfaceResistance, Label.get_value());
  resumeNumber(group, "Ls", SurfaceInductance, Label.get_value());
  resumeNumber(group, "Cs", SurfaceCapacitance, Label.get_value());
  resumeTableData(Obj::TableTimeXYZImposed, group);
  FemConditionBase::resume(reader, path);
}

// The position in the array is also the table column: resistance 0, inductance 1, capacitance 2.
// An edit of the inductance to 0.002 therefore writes 0.002 to column 1. Changing the order here
// would need the same change in updateCurrentStep.
void FemBCEmImpedance::on_changed(const Obj::Property* property) {
  const Obj::PropertyFloatScientific* values[] = {&SurfaceResistance, &SurfaceInductance,
                                                  &SurfaceCapacitance};
  for (int k = 0; k < 3; ++k) {
    if (property != values[k]) continue;
    // Only an edit by the user goes on to the table. resume and updateCurrentStep also set these
    // properties, and without this test showing a step would write the shown values back into the
    // table. The change itself is marked in either case.
    if (isUserEdit()) updateTableForPropertyChanged(true, 0.0, values[k]->get_value(), k);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

int FemBCEmImpedance::check_input() { return gate(*this, 0); }

void FemBCEmImpedance::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCEmImpedance*>(&other)) {
    SurfaceResistance = o->SurfaceResistance;
    SurfaceInductance = o->SurfaceInductance;
    SurfaceCapacitance = o->SurfaceCapacitance;
    Points = o->Points;
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemBCEmImpedance::execute() { return Obj::ProjectObject::execute(); }

// Shows the table row of a step in the three properties. A step outside the table, or a row that
// does not hold three values, changes nothing, so the properties go on showing what they showed
// before.
void FemBCEmImpedance::updateCurrentStep(int step) {
  if (!mTableData || step < 0 || step >= mTableData->rowCount()) return;
  std::vector<bool> flags;
  std::vector<double> values;
  kvGph::LoadStepValueType kind;
  if (!mTableData->getDependentDataByRow(step, flags, values, kind) || values.size() != 3) return;
  // Placed after the row has been read and before the first set_value, because set_value leads to
  // on_changed. The guard makes isUserEdit false there, so the table is not written while it is
  // only being displayed.
  InternalChange showing(*this);
  SurfaceResistance.set_value(values[0]);
  SurfaceInductance.set_value(values[1]);
  SurfaceCapacitance.set_value(values[2]);
}

// --- electric field --------------------------------------------------------------------------

const char* FemBCElectricField::sElectricFieldX = "Electric Field X";
const char* FemBCElectricField::sElectricFieldY = "Electric Field Y";
const char* FemBCElectricField::sElectricFieldZ = "Electric Field Z";

FemBCElectricField::FemBCElectricField() {
  mVersion = 1;
  mConditionType = 49;
  // The kinds are handed out in the order of the loop: 436 to X, 437 to Y and 438 to Z. Reordering
  // the list would give a component the kind of another one.
  int kind = 436;
  for (Obj::PropertyBCQuantity* q : {&ElectricFieldX, &ElectricFieldY, &ElectricFieldZ}) {
    q->set_container(this);
    // Each component starts blank, so the check can tell which ones were filled in; a zero field
    // has to be entered as such.
    initQuantity(*q, kind++);
  }
  KV_ADD_PROPERTY(ElectricFieldX, sElectricFieldX, "Definition", Obj::Prop_None,
                  "Electric field X imposed on the selected boundaries");
  KV_ADD_PROPERTY(ElectricFieldY, sElectricFieldY, "Definition", Obj::Prop_None,
                  "Electric field Y imposed on the selected boundaries");
  KV_ADD_PROPERTY(ElectricFieldZ, sElectricFieldZ, "Definition", Obj::Prop_None,
                  "Electric field Z imposed on the selected boundaries");
  emleaf::declareSymbols(*this, propertyData);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCElectricField::~FemBCElectricField() = default;

void FemBCElectricField::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepareLeafGroup(writer, path, "FemBCElectricField");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // Each component is stored as a pair, its value and its value type, under names ending in its
    // own letter. This lets one component stay free while the others are imposed.
    leaf::writeQuantity(*group, "FemBCElectricField", "ElectricFieldX", "BCValueTypeX",
                        ElectricFieldX);
    leaf::writeQuantity(*group, "FemBCElectricField", "ElectricFieldY", "BCValueTypeY",
                        ElectricFieldY);
    leaf::writeQuantity(*group, "FemBCElectricField", "ElectricFieldZ", "BCValueTypeZ",
                        ElectricFieldZ);
    saveTableData(Obj::TableTimeXYZImposed, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCElectricField::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  // The table is read first and the three properties after it, so the stored property values are
  // the ones that stand before the base class part is read.
  resumeTableData(Obj::TableTimeXYZImposed, group);
  resumeNumber(group, "ElectricFieldX", "BCValueTypeX", ElectricFieldX, Label.get_value());
  resumeNumber(group, "ElectricFieldY", "BCValueTypeY", ElectricFieldY, Label.get_value());
  resumeNumber(group, "ElectricFieldZ", "BCValueTypeZ", ElectricFieldZ, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBCElectricField::on_changed(const Obj::Property* property) {
  const Obj::PropertyBCQuantity* components[] = {&ElectricFieldX, &ElectricFieldY, &ElectricFieldZ};
  for (int k = 0; k < 3; ++k) {
    if (property != components[k]) continue;
    // The second argument tells whether the component is imposed at all. If Y is set to Free,
    // column 1 is written with false; once Y has another value type, the same column gets true.
    // Here too k is both array position and table column.
    writeEditedColumn(*components[k], components[k]->getLoadValueType() != kvGph::Free, 0.0, k);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

// The physics test needs analysis type 8. The check of the components is passed along as a lambda,
// which may capture this because it is used only during the call.
int FemBCElectricField::check_input() {
  return gate(*this, 8, [this] {
    return checkQuantities({&ElectricFieldX, &ElectricFieldY, &ElectricFieldZ});
  });
}

void FemBCElectricField::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCElectricField*>(&other)) {
    // Values, value types and kinds travel with the property assignment, so the three components
    // need no separate treatment here.
    ElectricFieldX = o->ElectricFieldX;
    ElectricFieldY = o->ElectricFieldY;
    ElectricFieldZ = o->ElectricFieldZ;
    Points = o->Points;
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

void FemBCElectricField::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  // The project converts the table; the properties follow it without writing it again.
  convertQuantities(units, {&ElectricFieldX, &ElectricFieldY, &ElectricFieldZ});
}

Obj::ProjectObjectExecReturn* FemBCElectricField::execute() {
  return Obj::ProjectObject::execute();
}

// --- charge and charge density ---------------------------------------------------------------

// One quantity in column 0 of a one-value table: the charge and the surface charge density.
#define KV_EM_ONE_QUANTITY_SOURCE(Name, Member, Text, Attribute, Analysis, CheckFirst) \
  Name::~Name() = default;                                                             \
  void Name::save(Hdf5FileWriter& writer, const std::string& path) {                   \
    const std::string own = prepareLeafGroup(writer, path, #Name);                     \
    {                                                                                  \
      Hdf5GroupResource group = Obj::persist::openGroup(writer, own);                  \
      leaf::writeQuantity(*group, #Name, Attribute, "BCValueType", Member);            \
      saveTableData(Obj::TableTimeValue, std::move(group));                            \
    }                                                                                  \
    FemConditionBase::save(writer, own);                                               \
  }                                                                                    \
  void Name::resume(Hdf5FileReader& reader, const std::string& path) {                 \
    const Hdf5Group* group = Obj::persist::groupAt(reader, path);                      \
    if (!mProject || !group) return;                                                   \
    InternalChange reading(*this);                                                     \
    resumeTableData(Obj::TableTimeValue, group);                                       \
    resumeNumber(group, Attribute, "BCValueType", Member, Label.get_value());          \
    FemConditionBase::resume(reader, path);                                            \
  }                                                                                    \
  void Name::on_changed(const Obj::Property* property) {                               \
    if (property == &Member) {                                                         \
      writeEditedColumn(Member, Member.getLoadValueType() != kvGph::Free, 0.0, 0);     \
      markValueChanged();                                                              \
    }                                                                                  \
    FemBoundaryCondition::on_changed(property);                                        \
  }                                                                                    \
  int Name::check_input() {                                                            \
    return gate(*this, Analysis, [this] {                                              \
      return checkBCQuantity(Member.getLoadValueType(), Member.get_value(), 0, 2);     \
    });                                                                                \
  }                                                                                    \
  void Name::deepCopy(const Obj::ProjectObject& other) {                               \
    if (&other == this) return;                                                        \
    if (const auto* o = dynamic_cast<const Name*>(&other)) {                           \
      Member = o->Member;                                                              \
      Points = o->Points;                                                              \
      Normals = o->Normals;                                                            \
    }                                                                                  \
    FemConditionBase::deepCopy(other);                                                 \
  }                                                                                    \
  void Name::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {                      \
    convertQuantities(units, {&Member});                                               \
  }                                                                                    \
  Obj::ProjectObjectExecReturn* Name::execute() {                                      \
    if (CheckFirst) check_input();                                                     \
    return Obj::ProjectObject::execute();                                              \
  }                                                                                    \
  void Name::updateCurrentStep(int step) { showStepRow(step, {&Member}); }

// Only the constructor is written out by hand; storing, checking, copying and showing the charge
// come from the macro line that follows it, which handles exactly one quantity in table column 0.
FemBCCharge::FemBCCharge() {
  mVersion = 2;
  mConditionType = 43;
  Charge.set_container(this);
  // With 0 as the kind the property keeps the kind it already has; only its value is set to blank.
  initQuantity(Charge, 0);
  KV_ADD_PROPERTY(Charge, "Charge", "Definition", Obj::Prop_None,
                  "Charge imposed on the selected boundaries");
  emleaf::declareSymbols(*this, propertyData);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
// The 0 accepts any analysis type of the physics, and false means that execute does not repeat the
// check. A charge whose value type is Free is written to column 0 with its flag off. The table is
// read before the number, as for the electric field.
KV_EM_ONE_QUANTITY_SOURCE(FemBCCharge, Charge, "Charge", "Charge", 0, false)

FemBCChargeDensity::FemBCChargeDensity() {
  // Set up like the charge, but with a type of its own, so that the table and the case record tell
  // the two apart.
  mVersion = 1;
  mConditionType = 44;
  SurfaceChargeDensity.set_container(this);
  initQuantity(SurfaceChargeDensity, 0);
  KV_ADD_PROPERTY(SurfaceChargeDensity, "Surface Charge Density", "Definition", Obj::Prop_None,
                  "Surface charge density imposed on the selected boundaries");
  emleaf::declareSymbols(*this, propertyData);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
// Other than the charge, this one is limited to analysis type 8, and true makes execute run
// check_input first. The returned code is not used there; what remains is the state the check
// leaves on the object.
KV_EM_ONE_QUANTITY_SOURCE(FemBCChargeDensity, SurfaceChargeDensity, "Surface Charge Density",
                          "ChargeDensity", 8, true)

#undef KV_EM_ONE_QUANTITY_SOURCE

// --- conductivity ----------------------------------------------------------------------------

const char* FemBCEmConductivity::sEmConductivity = "Conductivity";
// Used as the label of a property that is a plain number, unlike the conductivity, which is a
// quantity with a value type.
const char* FemBCEmConductivity::sEmPermeability = "Permeability";

FemBCEmConductivity::FemBCEmConductivity() {
  mVersion = 2;
  mConditionType = 91;
  Conductivity.set_container(this);
  // The conductivity starts blank, so it has to be entered before the condition can pass its
  // check.
  initQuantity(Conductivity, 0);
  KV_ADD_PROPERTY(Conductivity, sEmConductivity, "Definition", Obj::Prop_None,
                  "Conductivity imposed on the selected boundaries");
  // The permeability starts at 1.0 and not as blank. A user who enters only the conductivity
  // therefore has a complete condition, and check_input looks at the conductivity alone.
  Permeability.set_value_no_event(1.0);
  Permeability.set_container(this);
  KV_ADD_PROPERTY(Permeability, sEmPermeability, "Definition", Obj::Prop_None,
                  "Permeability imposed on the selected boundaries");
  emleaf::declareSymbols(*this, propertyData);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCEmConductivity::~FemBCEmConductivity() = default;

void FemBCEmConductivity::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepareLeafGroup(writer, path, "FemBCEmConductivity");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // The conductivity is stored with its value type, the permeability as a bare number, and
    // resume reads them back the same way.
    leaf::writeQuantity(*group, "FemBCEmConductivity", "Conductivity", "BCValueType", Conductivity);
    leaf::write(*group, "FemBCEmConductivity", "Permeability", Permeability.get_value());
    // This layout has two values per row, the conductivity in column 0 and the permeability in
    // column 1, which are the columns on_changed writes.
    saveTableData(Obj::TableTimeXY, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCEmConductivity::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeXY, group);
  resumeNumber(group, "Conductivity", "BCValueType", Conductivity, Label.get_value());
  resumeNumber(group, "Permeability", Permeability, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBCEmConductivity::on_changed(const Obj::Property* property) {
  if (property == &Conductivity || property == &Permeability) {
    // The table follows only edits by the user, so values set by resume or by updateCurrentStep
    // are not written back to it. The mark below is set for internal changes as well.
    if (isUserEdit()) {
      if (property == &Conductivity)
        writeEditedColumn(Conductivity, Conductivity.getLoadValueType() != kvGph::Free, 0.0, 0);
      else
        updateTableForPropertyChanged(true, 0.0, Permeability.get_value(), 1);
    }
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

// Only the value type and the value of the conductivity are tested, after the physics test, which
// accepts any analysis type here.
int FemBCEmConductivity::check_input() {
  return gate(*this, 0, [this] {
    return checkBCQuantity(Conductivity.getLoadValueType(), Conductivity.get_value(), 0, 2);
  });
}

void FemBCEmConductivity::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCEmConductivity*>(&other)) {
    Conductivity = o->Conductivity;
    Permeability = o->Permeability;
    Points = o->Points;
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

// The permeability is left out because it is handled as a plain number: a change of units does not
// alter it.
void FemBCEmConductivity::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertQuantities(units, {&Conductivity});
}

Obj::ProjectObjectExecReturn* FemBCEmConductivity::execute() {
  // Run for the state it leaves on the object; the returned code is not used, and execution goes
  // on to the base class either way.
  check_input();
  return Obj::ProjectObject::execute();
}

void FemBCEmConductivity::updateCurrentStep(int step) {
  // The permeability keeps what was entered.
  showStepRow(step, {&Conductivity});
}

// --- current ---------------------------------------------------------------------------------

const Obj::PropertyFloatScientific::Constraints FemBCCurrent::myRanges = {
    -3.4028234663852886e+38, 3.4028234663852886e+38, 1.0};

FemBCCurrent::FemBCCurrent() {
  mVersion = 1;
  mConditionType = 46;
  // Blank marks a current that was never entered. Both check_input and getBCValues test for it, so
  // a 0 typed by the user is accepted while an empty field is not.
  Current.set_value_no_event(blankValue());
  Current.set_container(this);
  KV_ADD_PROPERTY(Current, "Current", "Definition", Obj::Prop_None,
                  "Current imposed on the selected boundaries");
  // The limits are passed by address and shared by all currents, which works because myRanges is
  // static. They span the whole range of a single-precision float, about plus or minus 3.4e38, so
  // they bar only values beyond it.
  Current.set_ranges(&myRanges);
  emleaf::declareSymbols(*this, propertyData);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCCurrent::~FemBCCurrent() = default;

void FemBCCurrent::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepareLeafGroup(writer, path, "FemBCCurrent");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::write(*group, "FemBCCurrent", "Current", Current.get_value());
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCCurrent::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  // The number is read before the table here, the reverse of the charge. The guard set above
  // covers both steps.
  resumeNumber(group, "Current", Current, Label.get_value());
  resumeTableData(Obj::TableTimeValue, group);
  FemConditionBase::resume(reader, path);
}

// As with the voltage drop, only the property changes: the case takes the current from it and not
// from the table.
void FemBCCurrent::on_changed(const Obj::Property* property) {
  if (property == &Current) markValueChanged();
  FemBoundaryCondition::on_changed(property);
}

// A blank current sets the state to Undefined and returns the same code, so that object and caller
// agree. The casts give the lambda the return type int, the type check_input itself returns.
int FemBCCurrent::check_input() {
  return gate(*this, 0, [this] {
    if (!isBlank(Current.get_value())) return static_cast<int>(Interface::Valid);
    setObjectState(Interface::Undefined);
    return static_cast<int>(Interface::Undefined);
  });
}

void FemBCCurrent::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCCurrent*>(&other)) {
    Current = o->Current;
    // Set again after the assignment, so the copy is certain to use the shared limits of this
    // class whatever the assignment did to the pointer.
    Current.set_ranges(&myRanges);
    Points = o->Points;
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemBCCurrent::execute() { return Obj::ProjectObject::execute(); }

// A missing record or study is tested first and counts as nothing to do, with the result true and
// no message. Only a condition that could be written is then refused for a blank current.
bool FemBCCurrent::getBCValues(kvCAE::CAEBC* record) {
  if (!record || !emleaf::studyOf(*this)) return true;
  // Without this test the blank marker would be written as if it were a real current, since
  // constantRows copies its values unchecked into each row.
  if (isBlank(Current.get_value())) return emleaf::refuse(*this, "has no current");
  emleaf::constantRows(*this, record, 0, {true}, {Current.get_value()});
  return true;
}

// --- absorbing -------------------------------------------------------------------------------

FemBCEmAbsorbing::FemBCEmAbsorbing() {
  // This condition has neither a value property nor symbol lists, so the constructor sets only the
  // version, the type and the table.
  mVersion = 1;
  mConditionType = 55;
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCEmAbsorbing::~FemBCEmAbsorbing() = default;

void FemBCEmAbsorbing::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepareLeafGroup(writer, path, "FemBCEmAbsorbing");
  // The group handle is a temporary that ends with this statement, so no inner block is needed to
  // release it before the base class writes.
  saveTableData(Obj::TableTimeValue, Obj::persist::openGroup(writer, own));
  FemConditionBase::save(writer, own);
}

void FemBCEmAbsorbing::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  FemConditionBase::resume(reader, path);
}

int FemBCEmAbsorbing::check_input() { return gate(*this, 0); }

// There is no member of its own to copy; the base class does all the work once copying onto itself
// has been ruled out.
void FemBCEmAbsorbing::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  FemConditionBase::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemBCEmAbsorbing::execute() { return Obj::ProjectObject::execute(); }

// The zero in each row carries no information of its own; what sets this condition apart in the
// record is its type, 55.
bool FemBCEmAbsorbing::getBCValues(kvCAE::CAEBC* record) {
  emleaf::constantRows(*this, record, 0, {true}, {0.0});
  return true;
}

// --- current density -------------------------------------------------------------------------

FemBCCurrentDensity::FemBCCurrentDensity() {
  mVersion = 1;
  mConditionType = 47;
  // The links hold the ids of other conditions, with 0 standing for no link. They are set without
  // event, as the object is still being built.
  for (PropertyAdvEnum3* link : {&VoltageBC1, &VoltageBC2}) {
    link->set_valueId_no_event(0);
    link->set_container(this);
  }
  KV_ADD_PROPERTY(VoltageBC1, "Voltage BC1", "Definition", Obj::Prop_None,
                  "Link to the corresponding voltage boundary condition");
  KV_ADD_PROPERTY(VoltageBC2, "Voltage BC2", "Definition", Obj::Prop_None,
                  "Link to the corresponding voltage boundary condition");
  // If the condition has no study at this point, both choice lists are simply empty.
  // ExecuteAfterResume fills them again for a condition read from a file.
  updateAvailableVoltages();
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCCurrentDensity::~FemBCCurrentDensity() = default;

void FemBCCurrentDensity::get_voltageBCs(std::vector<unsigned int>& ids,
                                         std::vector<std::string>& labels) const {
  emleaf::voltageReferences(*this, ids, labels);
}

// Both links get the same list. It is a snapshot: conditions added, removed or suppressed later
// appear only after another call.
void FemBCCurrentDensity::updateAvailableVoltages() {
  std::vector<unsigned int> ids;
  std::vector<std::string> labels;
  get_voltageBCs(ids, labels);
  VoltageBC1.set_enums(ids, labels);
  VoltageBC2.set_enums(ids, labels);
}

// Collects the allowed ids afresh instead of relying on the choice lists, so a voltage that was
// just removed or suppressed is noticed. With ids 4 and 9 available, links 4 and 9 are valid,
// while 4 with 0, or 4 with 12, is not; both links have to pass.
bool FemBCCurrentDensity::linksAreValid() const {
  std::vector<unsigned int> ids;
  std::vector<std::string> labels;
  get_voltageBCs(ids, labels);
  auto offered = [&](unsigned int id) {
    return id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  return offered(VoltageBC1.get_valueId()) && offered(VoltageBC2.get_valueId());
}

void FemBCCurrentDensity::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepareLeafGroup(writer, path, "FemBCCurrentDensity");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // Only the id of a link is stored. The label shown to the user is looked up again from the
    // linked condition, so renaming that one does not break the link.
    leaf::write(*group, "FemBCCurrentDensity", "VoltageBC1", VoltageBC1.get_valueId());
    leaf::write(*group, "FemBCCurrentDensity", "VoltageBC2", VoltageBC2.get_valueId());
  }
  FemConditionBase::save(writer, own);
}

void FemBCCurrentDensity::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  // The ids are taken over without event and without a test, because the conditions they name may
  // not have been read yet. ExecuteAfterResume looks at them once the objects are there.
  VoltageBC1.set_valueId_no_event(Importer::resumeUInt(group, "VoltageBC1"));
  VoltageBC2.set_valueId_no_event(Importer::resumeUInt(group, "VoltageBC2"));
  FemConditionBase::resume(reader, path);
}

void FemBCCurrentDensity::on_changed(const Obj::Property* property) {
  // The linked ids reach the case.
  if (property == &VoltageBC1 || property == &VoltageBC2) markValueChanged();
  FemBoundaryCondition::on_changed(property);
}

// An empty or outdated link makes the condition Undefined, and the state is set next to the
// returned code just as for a blank current.
int FemBCCurrentDensity::check_input() {
  return gate(*this, 0, [this] {
    if (linksAreValid()) return static_cast<int>(Interface::Valid);
    setObjectState(Interface::Undefined);
    return static_cast<int>(Interface::Undefined);
  });
}

// Second half of reading a link. The base class goes first, a condition outside a study stops
// there, and then the choices are rebuilt before the ids are looked at.
void FemBCCurrentDensity::ExecuteAfterResume() {
  FemConditionBase::ExecuteAfterResume();
  if (!emleaf::studyOf(*this)) return;
  updateAvailableVoltages();
  for (PropertyAdvEnum3* link : {&VoltageBC1, &VoltageBC2}) {
    // An id that names no object of the file is of a condition removed before it was saved:
    // kept, it would name the next new object, which takes the largest id read plus one.
    const unsigned int id = link->get_valueId();
    // Asks only whether some object has this id. Whether it is an unsuppressed voltage or ground
    // of the same study is left to linksAreValid, so a link to a suppressed voltage is kept and
    // works again when that voltage is switched back on.
    if (id != 0 && mProject && !mProject->get_object(id)) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: the current density \"%s\" links the object %u, which the file does not hold; the link is "
          "emptied.\n",
          Label.get_value(), id);
      link->set_valueId_no_event(0);
      continue;
    }
    // The same id is set once more because the lists of choices were replaced just above, and the
    // selection has to refer to the new ones.
    link->set_valueId_no_event(id);
  }
}

void FemBCCurrentDensity::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCCurrentDensity*>(&other)) {
    // The copy takes over the ids as they are, so it links the same voltage conditions as the
    // original and not copies of them.
    VoltageBC1 = o->VoltageBC1;
    VoltageBC2 = o->VoltageBC2;
  }
  FemConditionBase::deepCopy(other);
}

// Fills the record with references instead of amplitudes. Unlike the other conditions here it
// returns false for a missing record, and links that are not valid are reported and leave the
// record untouched.
bool FemBCCurrentDensity::getBCValues(kvCAE::CAEBC* record) {
  if (!record) return false;
  if (!linksAreValid())
    return emleaf::refuse(*this, "links no voltage or ground condition of its study");
  const std::vector<bool> flags{true, true};
  // The last argument is 2 to match the two values of each row, one for each link.
  record->setCombo(getObjectId(), Label.get_value(), static_cast<kvCAE::BCType>(mConditionType), 2);
  // Exactly two rows are written, however many steps the study has: row 0 holds zeros at time 0,
  // and row 1 holds the linked ids at the time of step 1. Links to 4 and 9 give {0, 0} and then
  // {4, 9}. The ids are converted because an entry holds doubles, which represent any 32-bit id
  // exactly.
  record->addStep(0, new kvCAE::BCEntry(0.0, flags, {0.0, 0.0}, kvGph::ConditionStepValue));
  record->addStep(
      1, new kvCAE::BCEntry(getTimeByStep(1), flags,
                            {double(VoltageBC1.get_valueId()), double(VoltageBC2.get_valueId())},
                            kvGph::ConditionStepValue));
  return true;
}

}  // namespace Fem
