/*
 * Keeps what the conditions share: the scoped entities, a step table with one row for time 0 and
 * one per load step, and the rules that hold both in line with the study. Edits come in through
 * on_changed or the value helpers and end in a dirty condition and an obsolete mesh or solution
 * group. Changes the program makes itself run under an InternalChange, which the marking code
 * tests through mInternalChange. When a file is opened, resume reads the selection by id, then
 * ExecuteAfterResume relinks the objects and fits the table to the study's steps.
 */
#include "FemConditionBase.h"

#include <algorithm>
#include <cstring>
#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "ExceptionHandler.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "PropertyBCQuantity.h"
#include "Project.h"
#include "kvUnitTypes.h"

KV_PROPERTY_SOURCE(Fem::FemConditionBase, Obj::ProjectObject)

namespace Fem {

// The position in this list is what save writes to the file and what getScopingMethod translates,
// so the entries may not be reordered. The nullptr ends the list.
const char* FemConditionBase::ScopingMethodEnums[] = {"Geometry Selection", "Named Selection", nullptr};

double FemConditionBase::blankValue() { return kvUnit::dInvalidValue; }
// The comparison is exact, so a marker that has been scaled or rounded no longer counts as blank.
bool FemConditionBase::isBlank(double value) { return value == kvUnit::dInvalidValue; }

FemConditionBase::FemConditionBase() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&ScopingMethod, &Geometry, &Nodes, &Points, &Normals,
                                                               &NormalDirection, &Scale})
    p->set_container(this);
  ScopingMethod.set_enums(ScopingMethodEnums);
  Geometry.setSelectionType(static_cast<Obj::SelectionTopoType>(7));
  NormalDirection.set_value_no_event(0.0, 0.0, 1.0);
  Scale.set_value_no_event(1);
  KV_ADD_PROPERTY(ScopingMethod, "Scoping Method", "Scoping", Obj::Prop_None, "Select a scoping method");
  KV_ADD_PROPERTY(Geometry, "Geometry", "Scoping", Obj::Prop_None, "Select entities for body condition");
  KV_ADD_PROPERTY(Nodes, "Nodes", "Scoping", Obj::Prop_ReadOnly, "Number of nodes from the selection");
  KV_ADD_PROPERTY(Points, "Points", "Definition", Obj::PropertyType(9), "Points for drawn symbols");
  KV_ADD_PROPERTY(Normals, "Normals", "Definition", Obj::PropertyType(9), "Normals where symbols are drawn");
  KV_ADD_PROPERTY(NormalDirection, "Normal Direction", "Definition", Obj::PropertyType(9),
                  "Normal direction pointing outside of solid");
  KV_ADD_PROPERTY(Scale, "Scale", "Definition", Obj::Prop_Hidden, "Scale used for drawing constraints");
  NormalDirection.setStatus(Obj::Property::Hidden, true);
  // The visibility of Nodes depends on mConditionType as it stands while the base is being
  // constructed; initPropertiesAfterCreation, resume and deepCopy work it out again later.
  updatePropertyVisibility();
}

FemConditionBase::~FemConditionBase() = default;

int FemConditionBase::getScopingMethod() const {
  // Translates the list position into the codes the other methods test: 0 becomes 1 (geometry
  // selection), 1 becomes 3 (named selection), and anything else becomes 0, which matches neither.
  switch (ScopingMethod.get_value()) {
    case 0: return 1;
    case 1: return 3;
    default: return 0;
  }
}

// An empty selection, or one whose objects are all missing, gives false, since nothing suppressed
// was found. One unsuppressed object is enough to end the search with false.
bool FemConditionBase::actsOnSuppressedPartsOnly() const {
  if (getScopingMethod() != 1) return false;
  bool any = false;
  for (const Obj::ProjectObject* object : Geometry.objects) {
    if (!object) continue;
    if (!object->isSuppressed()) return false;
    any = true;
  }
  return any;
}

void FemConditionBase::updatePropertyVisibility() {
  Geometry.setStatus(Obj::Property::Hidden, getScopingMethod() != 1);
  // Clearing bit 16 folds 27 onto 11 (27 = 16 + 11), so the node count shows for the nodal types
  // 11 and 27 and is hidden for the others; type 26, for example, gives 10.
  Nodes.setStatus(Obj::Property::Hidden, (mConditionType & ~16) != 11);
}

// Tells whether a label is the base alone or the base, one space and digits. For the base
// "BCForce", "BCForce" and "BCForce 12" match, while "BCForce12", "BCForce " and "BCForces 2" do
// not.
bool FemConditionBase::isLabelOf(const std::string& label, const std::string& base) {
  if (label.compare(0, base.size(), base) != 0) return false;
  const std::string rest = label.substr(base.size());
  return rest.empty() ||
         (rest.size() > 1 && rest[0] == ' ' && rest.find_first_not_of("0123456789", 1) == std::string::npos);
}

std::string FemConditionBase::getClassLabel(int type) {
  // The map is built on the first call and shared afterwards. A type without an entry is labelled
  // undefinedBC, so a new condition type needs its row here.
  static const std::map<int, const char*> labels = {
      {1, "BCConstraint"}, {2, "BCDisplacement"}, {3, "BCForce"}, {4, "BCPressure"}, {5, "BodyForce"},
      {6, "BodyAcceleration"}, {10, "BCPeriodic"}, {11, "BCNodalForce"}, {12, "BCMoment"}, {13, "BCVelocity"},
      {14, "BCAcceleration"}, {15, "EarthGravity"}, {16, "RotationalVelocity"}, {19, "BCRemoteDisplacement"},
      {21, "BCTemperature"}, {22, "BCHeatConvection"}, {23, "BCHeatRadiation"}, {26, "BCHeatFlux"},
      {27, "BCNodalHeatFlux"}, {28, "InternalHeatGeneration"}, {40, "BCSpring"}, {41, "BCEmGround"},
      {42, "BCVoltage"}, {43, "BCCharge"}, {44, "BCChargeDensity"}, {46, "BCCurrent"}, {47, "BCCurrentDensity"},
      {48, "BodyCurrentDensity"}, {50, "BCEmPEC"}, {51, "BCEmInsulating"}, {54, "BodyCurrentPulse"},
      {55, "BCEmAbsorbing"}, {56, "BCEmPMC"}, {61, "BCMagneticPotential"}, {62, "BCMagneticFluxDensity"},
      {65, "BodyMagnetization"}, {66, "BCSurfaceCurrent"}, {90, "BCZeroCharge"}, {92, "BCEmFloating"},
      {93, "BCEmTangentialH"}, {94, "BCEmSymmetry"}, {95, "BCEmRadiation"}, {96, "BCEmImpedance"},
      {97, "BCVoltageDrop"}, {98, "BCEmSink"}, {101, "BCAcuPressure"}, {102, "BCAcuAcceleration"},
      {103, "BCAcuRadiation"}, {104, "BCAcuImpedance"}, {105, "BCAcuAbsorption"}, {201, "BCEuler"},
      {203, "BCFarfield"}, {204, "BCInlet"}, {205, "BCOutlet"}, {206, "FieldFreeStream"},
      {301, "Adaptive Mesh Region"}};
  auto it = labels.find(type);
  return it == labels.end() ? "undefinedBC" : it->second;
}

int FemConditionBase::check_input() {
  // Entries whose part is missing (not in the file that was read) scope nothing.
  const bool scoped = std::any_of(Geometry.objects.begin(), Geometry.objects.end(),
                                  [](const Obj::ProjectObject* object) { return object != nullptr; });
  // Valid needs both the geometry method and at least one object that is present. The state is
  // stored on the condition as well as returned.
  const Interface::eKVObjectState state = getScopingMethod() == 1 && scoped ? Interface::Valid : Interface::Undefined;
  setObjectState(state);
  return state;
}

// A changed value concerns the results only, so the solution group is marked here, where a changed
// scope in on_changed marks the mesh group. Without a project nothing is marked, not even the
// condition itself.
void FemConditionBase::markSolutionObsolete() {
  if (Obj::Project* project = get_project()) {
    setDirty(true);
    project->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
  }
}

void FemConditionBase::on_changed(const Obj::Property* property) {
  if (property == &ScopingMethod) {
    updatePropertyVisibility();
    updateNodesCountIfNeed();
    if (get_project()) Geom::HostServices::instance().reloadProperties(*this);
    // What the case receives (the all-bodies flag, the scoped parts) changes with it.
    if (mInternalChange == 0 && get_project()) {
      // Not reached while an InternalChange is held, as in resume, so reading the method from a
      // file does not make the mesh obsolete.
      setDirty(true);
      get_project()->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
    }
  } else if (property == &Geometry) {
    // This branch does not test mInternalChange. Code that must leave the mesh state alone sets
    // the geometry through the calls without events, as resume and ExecuteAfterResume do.
    updateNodesCountIfNeed();
    updateSymbols();
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
    }
  }
  Obj::ProjectObject::on_changed(property);
}

FemStudy* FemConditionBase::getOwnStudy() const {
  // The study the condition is filed in; one not filed yet (being made) takes the project's.
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) return nullptr;
  if (auto* study = dynamic_cast<FemStudy*>(getParent())) return study;
  return dynamic_cast<FemStudy*>(project->getStudy());
}

FemStudySettings* FemConditionBase::getStudySettings() const {
  FemStudy* study = getOwnStudy();
  return study ? study->getSettings() : nullptr;
}

double FemConditionBase::getInitialTemperatureValue() const {
  FemStudy* study = getOwnStudy();
  // Without a study the result is 0.0, which a caller cannot tell from a real initial temperature
  // of zero.
  return study ? study->getInitialTemperatureValue() : 0.0;
}

// --- life cycle ----------------------------------------------------------------------------

void FemConditionBase::ExecuteAfterCreation() {
  // Only a table of this source type whose row count does not fit the study is filled. With end
  // times 1, 2 and 3 the table needs four rows, the first being time 0.
  if (!mTableData || mTableData->getTableDataSrcType() != kvGph::TableDataSrcType(5)) return;
  FemStudySettings* settings = getStudySettings();
  if (!settings) return;
  const std::vector<double> endTimes = settings->getEndTimes();
  if (mTableData->rowCount() - 1 == static_cast<int>(endTimes.size())) return;
  std::vector<double> values;
  if (!mTableData->getValuesByRow(0, -1, values) || values.empty()) return;
  for (std::size_t i = 0; i < endTimes.size(); ++i) {
    // Cell 0 is the time; the other cells keep what was read from the time-0 row, so the steps
    // start out with that row's values.
    values[0] = endTimes[i];
    mTableData->setDataByRow(static_cast<int>(i + 1), -1, values, false);
  }
}

void FemConditionBase::initPropertiesAfterCreation() {
  Obj::Project* project = get_project();
  if (!project) return;
  // A FEM project without a study returns before the visibility update, while a project of another
  // kind skips the table and still gets the update.
  if (auto* fem = dynamic_cast<ProjectFem*>(project)) {
    auto* study = dynamic_cast<FemStudy*>(fem->getStudy());
    if (!study) return;
    if (mTableData) FemTableDataHelper::setBCTableDataByEndTimes(study->getEndTimes(), mConditionType, mTableData, 0.0);
  }
  updatePropertyVisibility();
}

void FemConditionBase::ExecuteAfterResume() {
  // The relink raises no event, so on_changed does not run and opening a file marks nothing
  // obsolete. The node count, which on_changed would otherwise refresh, is therefore updated
  // explicitly below.
  if (mProject) Geometry.relinkObjectsNoEvent(mProject);
  fitStepTableToStudy();
  updateNodesCountIfNeed();
}

void FemConditionBase::fitStepTableToStudy() {
  // A table of a damaged file, or one whose study's steps were changed without it, holds rows
  // for other steps than the study's: the case would get values for some steps only, and an
  // edit of a step without its row would be lost. The table gets the study's steps as a change
  // of the steps gives them (a new row copies the last one, surplus rows go). The leaves that
  // keep no table in the file are left alone: their values are properties. A study whose
  // settings were removed has no steps to fit to: the table stays as it was saved, as it stayed
  // in the session.
  const bool read = mTableRead;
  // The flag is used up by each call, even when the checks below leave the table alone, so one
  // reading of a table leads to one fit at most.
  mTableRead = false;
  auto* study = dynamic_cast<FemStudy*>(getParent());
  if (!read || !study || !study->getSettings() || !mTableData) return;
  // These are the types that updateTimeSteps skips too. The two lists must stay equal, or the
  // warning below could announce a fit that does not take place.
  switch (mConditionType) {
    case 1: case 41: case 50: case 56: case 201: case 206: return;
    default: break;
  }
  const std::vector<double> endTimes = study->getEndTimes();
  const int rows = mTableData->rowCount();
  // For end times 1 and 2.5 the table must have three rows with the times 0, 1 and 2.5. Times are
  // compared exactly, so the smallest difference leads to a refit; the warning is given only when
  // the number of rows is off.
  if (rows == static_cast<int>(endTimes.size()) + 1) {
    const std::vector<double> times = mTableData->getValuesByColumn(mTableData->getXAxisColumn());
    bool same = times.size() == static_cast<std::size_t>(rows) && times[0] == 0.0;
    for (std::size_t i = 0; same && i < endTimes.size(); ++i) same = times[i + 1] == endTimes[i];
    if (same) return;
  } else {
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: the step table of \"%s\" holds %d rows for the %zu load steps of its study; it is fitted to them.\n",
        Label.get_value(), rows, endTimes.size());
  }
  // Held during the fit, so that a value change it sets off counts as internal and
  // markValueChanged leaves the solution's state as it is.
  InternalChange fitting(*this);
  updateTimeSteps(endTimes);
}

void FemConditionBase::on_project_restored() { Geometry.poke(); }

void FemConditionBase::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* c = dynamic_cast<const FemConditionBase*>(&other)) {
    // The type comes before the properties because updatePropertyVisibility reads it, both in the
    // call below and when on_changed reports a new scoping method. The step table is not copied
    // here.
    mConditionType = c->mConditionType;
    mConditionSubType = c->mConditionSubType;
    ScopingMethod = c->ScopingMethod;
    Geometry = c->Geometry;
    Nodes = c->Nodes;
    Points = c->Points;
    Normals = c->Normals;
    NormalDirection = c->NormalDirection;
    Scale = c->Scale;
    updatePropertyVisibility();
  }
  Obj::ProjectObject::deepCopy(other);
}

void FemConditionBase::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = getTypeId().get_name();
  value["label"] = Label.get_value();
}

void FemConditionBase::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemConditionBase");
  {
    // The handle lives in its own block, so it is gone before the base class writes below the same
    // group.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "ScopingMethod", ScopingMethod.get_value(),
                                        "Unable to write FemConditionBase::ScopingMethod.");
    // An entry whose object is missing (its part was not in the file that was read) is left
    // out; the others are kept.
    std::vector<unsigned int> ids;
    std::vector<std::string> names;
    Geometry.get_valueIdsAndNames(ids, names);
    // Ids and names are parallel lists: name i belongs to object i. With nothing to store neither
    // attribute is written, and resume then leaves the selection as constructed.
    if (!ids.empty() && Geometry.objects.size() == Geometry.names.size()) {
      Obj::persist::writeAttributeOrThrow(*group, "GeometryObjects", ids,
                                          "Unable to write FemConditionBase::GeometryObjects.");
      Obj::persist::writeAttributeOrThrow(*group, "GeometryEntities", names,
                                          "Unable to write FemConditionBase::GeometryEntities.");
    }
  }
  Obj::ProjectObject::save(writer, own);
}

void FemConditionBase::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  using Importer = Obj::ApplicationDPImporter;
  // A method that a damaged file stores outside the list keeps the constructed one, so that the
  // selection stored with it is read (and written again at the next save).
  resumeChoice(group, "ScopingMethod", ScopingMethod, Label.get_value());
  // The faces are read whatever the method: a condition scoped by a named selection keeps the
  // geometry selection it is saved with, as it does while the project is open, and has it again
  // once it is scoped by its geometry. (Read only with the geometry method, a save and reopen
  // lost them.)
  {
    std::vector<unsigned int> ids;
    std::vector<std::string> names;
    Importer::resumeAttribute(group, "GeometryObjects", ids);
    if (!ids.empty()) {
      Importer::resumeAttribute(group, "GeometryEntities", names);
      // Lists of different lengths cannot be paired, so the whole selection is passed over rather
      // than tying names to the wrong objects.
      if (names.size() == ids.size()) Geometry.set_values_no_event(mProject, ids, names);
    }
  }
  Obj::ProjectObject::resume(reader, path);
  // Comes after the reading because it depends on the scoping method just restored.
  updatePropertyVisibility();
}

// --- the step table ------------------------------------------------------------------------

void FemConditionBase::updateTimeSteps(const std::vector<double>& endTimes) {
  switch (mConditionType) {
    case 1: case 41: case 50: case 56: case 201: case 206: return;
    default: break;
  }
  if (!mTableData) return;
  // The study lists only the ends of its steps, so the start is put in front: end times 1 and 2.5
  // become 0, 1 and 2.5, and row n of the table belongs to step n.
  std::vector<double> times{0.0};
  times.insert(times.end(), endTimes.begin(), endTimes.end());
  mTableData->updateDataByTimes(times);
}

// The row counts from the time-0 row, so row 1 holds the end of the first step; column 0 is the
// time.
void FemConditionBase::setEndTime(int row, double time) {
  if (mTableData) mTableData->setDataByRowColumn(row, 0, time);
}

// Steps count from 1. With end times 1 and 2.5, step 2 gives 2.5, while step 0 and step 3 both
// give 0.0, as does a condition that is not filed in a study.
double FemConditionBase::getTimeByStep(unsigned step) const {
  if (step == 0 || !dynamic_cast<ProjectFem*>(get_project())) return 0.0;
  auto* study = dynamic_cast<FemStudy*>(getParent());
  if (!study) return 0.0;
  const std::vector<double> endTimes = study->getEndTimes();
  return endTimes.size() < step ? 0.0 : endTimes[step - 1];
}

// Reads the whole table or nothing: rows are gathered in a local vector and handed over only when
// each one could be read, so a false result leaves the caller with an empty list.
bool FemConditionBase::readStepRows(std::vector<StepRow>& rows, unsigned needValues) const {
  rows.clear();
  const int count = mTableData ? mTableData->rowCount() : 0;
  // A usable table has the time-0 row and at least one step.
  if (count < 2) return false;
  std::vector<StepRow> read(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    StepRow& row = read[static_cast<std::size_t>(r)];
    bool first = false;
    double value = 0.0;
    // A needValues of 0 accepts any number of values per row; otherwise a row with a different
    // number fails the whole read.
    if (!mTableData->getDependentDataByRow(r, row.imposed, row.values, row.kind) ||
        !mTableData->getDependentDataByRow(r, first, value, row.kind) ||
        (needValues && row.values.size() != needValues))
      return false;
  }
  rows = std::move(read);
  return true;
}

// Writes into the row of the study's current step alone. A condition whose parent is not a study
// has no current step, and the call does nothing.
void FemConditionBase::setCurrentBCValue(bool imposed, double value, kvGph::LoadStepValueType kind) {
  auto* study = dynamic_cast<FemStudy*>(getParent());
  if (study && mTableData) mTableData->setDependentDataByRow(study->getCurrentStep(), imposed, value, kind);
}

void FemConditionBase::setCurrentBCValue(kvGph::LoadValueType valueKind, unsigned component, double value) {
  if (!mTableData) return;
  const int column = mTableData->getYAxisColumn(component);
  if (valueKind == kvGph::Constant) {
    const int rows = mTableData->rowCount();
    if (rows <= 0) return;
    // A constant fills the column for all steps but starts from zero at time 0: the value 5 in a
    // table of four rows gives 0, 5, 5, 5.
    std::vector<double> values(rows, value);
    values[0] = 0.0;
    mTableData->setDataByColumn(-1, column, std::vector<bool>(rows, true), values, true);
  } else if (valueKind == kvGph::Tabular) {
    // A tabular value belongs to one step, so only the current step's cell changes and the rest of
    // the column is kept.
    if (auto* study = dynamic_cast<FemStudy*>(getParent()))
      mTableData->setDataByRowColumn(study->getCurrentStep(), column, value);
  }
}

void FemConditionBase::setBCValuesByColumn(int column, const std::vector<bool>& imposed,
                                           const std::vector<double>& values) {
  if (mTableData) mTableData->setDataByColumn(-1, column, imposed, values, true);
}

void FemConditionBase::updateTableForPropertyChanged(bool imposed, double firstValue, double value, int component) {
  if (!updateTableOnChange() || component < 0 || !mTableData) return;
  const int rows = mTableData->rowCount();
  if (rows <= 0) return;
  // An imposed component takes firstValue at time 0 and the value from the first step on: 20 and
  // 80 over three rows give 20, 80, 80. For one that is not imposed, all rows get the value and a
  // false flag, and firstValue is ignored.
  std::vector<double> values(rows, value);
  if (imposed) values[0] = firstValue;
  mTableData->setDataByColumn(-1, mTableData->getYAxisColumn(component), std::vector<bool>(rows, imposed), values,
                              true);
}

bool FemConditionBase::tabularColumnComplete(int component) const {
  if (!mTableData || component < 0 || mTableData->rowCount() <= 0) return false;
  const int rows = mTableData->rowCount();
  // A column or a step whose value was never entered: the component has no value there. The
  // other components may be Free and leave their cells blank.
  for (const int column : {mTableData->getXAxisColumn(), mTableData->getYAxisColumn(static_cast<unsigned>(component))}) {
    // The time column is checked along with the component's own, because a value without its time
    // is of no use either. A missing column or a short read counts as incomplete.
    std::vector<bool> flags;
    std::vector<double> values;
    if (column < 0 || !mTableData->getValuesByColumn(column, flags, values) ||
        static_cast<int>(values.size()) != rows)
      return false;
    for (double v : values)
      if (isBlank(v)) return false;
  }
  return true;
}

// Only a failure touches the object state; a Valid result leaves it alone, so the caller can go on
// with its other checks. A value kind that is neither constant nor tabular has nothing to check
// and passes.
int FemConditionBase::checkBCQuantity(kvGph::LoadValueType valueKind, double value, int component,
                                      unsigned checkKind) {
  if (valueKind == kvGph::Constant) {
    if (!isBlank(value)) return Interface::Valid;
  } else if (valueKind == kvGph::Tabular) {
    // Kind 2 looks at this component's column alone, so blanks in another component do no harm.
    // The other kinds leave the verdict to the table as a whole, where zero means failure.
    if (checkKind == 2 ? tabularColumnComplete(component)
                       : mTableData && mTableData->checkInputs(checkKind) != 0)
      return Interface::Valid;
  } else {
    return Interface::Valid;
  }
  setObjectState(Interface::Undefined);
  return Interface::Undefined;
}

void FemConditionBase::calculateComponents(int direction, double value, double& x, double& y, double& z) {
  // Directions come in pairs, positive before negative, for x, y and z: direction 3 with value 10
  // gives (0, -10, 0). Clearing all three first means an unknown direction yields a zero vector
  // and no stale component survives.
  x = y = z = 0.0;
  switch (direction) {
    case 0: x = value; break;
    case 1: x = -value; break;
    case 2: y = value; break;
    case 3: y = -value; break;
    case 4: z = value; break;
    case 5: z = -value; break;
    default: break;
  }
}

// --- what the leaves with quantities share ---------------------------------------------------

bool FemConditionBase::writeEditedColumn(const Obj::PropertyBCQuantity& quantity, bool imposed, double firstValue,
                                         int component) {
  // A tabular quantity keeps its values per step, and spreading the edited number over the column
  // would overwrite them. True means the edit was passed on; updateTableForPropertyChanged may
  // still decline it, for example for an empty table.
  if (!isUserEdit() || quantity.getLoadValueType() == kvGph::Tabular) return false;
  updateTableForPropertyChanged(imposed, firstValue, quantity.get_value(), component);
  return true;
}

void FemConditionBase::markValueChanged() {
  // Values set under an InternalChange, as in convertQuantities and showStepRow, are not edits, so
  // existing results stay current.
  if (mInternalChange == 0) markSolutionObsolete();
}

void FemConditionBase::convertQuantities(const kvUnit::UnitSystemsDS& units,
                                         std::initializer_list<Obj::PropertyBCQuantity*> quantities) {
  // A change of units alters the numbers but not the load, so the solution must not become
  // obsolete through it.
  InternalChange converting(*this);
  for (Obj::PropertyBCQuantity* q : quantities) q->onUnitsChanged(units);
}

bool FemConditionBase::showStepRow(int step, std::initializer_list<Obj::PropertyBCQuantity*> quantities) {
  if (!mTableData) return false;
  std::vector<bool> imposed;
  std::vector<double> values;
  kvGph::LoadStepValueType kind;
  // The row may hold more values than there are quantities, and the surplus is ignored. With
  // fewer, nothing is set, so the quantities never show a mixture of two steps.
  if (!mTableData->getDependentDataByRow(step, imposed, values, kind) || values.size() < quantities.size())
    return false;
  // Moving to another step only changes what is displayed; without this guard, markValueChanged
  // would take the new values for edits.
  InternalChange showing(*this);
  std::size_t k = 0;
  // Values are handed out by position, so the quantities must be listed in the order of the
  // table's value columns.
  for (Obj::PropertyBCQuantity* q : quantities) q->set_value(values[k++]);
  return true;
}

int FemConditionBase::checkQuantities(std::initializer_list<const Obj::PropertyBCQuantity*> quantities,
                                      int firstComponent) {
  // Components are numbered on from firstComponent in list order: three quantities starting at 3
  // are checked against columns 3, 4 and 5. The first failure ends the loop, with the state
  // already set by checkBCQuantity.
  int k = firstComponent;
  for (const Obj::PropertyBCQuantity* q : quantities) {
    const int r = checkBCQuantity(q->getLoadValueType(), q->get_value(), k++, 2);
    if (r != Interface::Valid) return r;
  }
  return Interface::Valid;
}

int FemConditionBase::physicsType() const {
  auto* fem = dynamic_cast<ProjectFem*>(get_project());
  // The -1 stands for a condition outside a FEM project, so callers must handle it apart from the
  // real physics types.
  return fem ? fem->getPhysicsType() : -1;
}

std::string FemConditionBase::prepareLeafGroup(Hdf5FileWriter& writer, const std::string& path,
                                               const char* className) const {
  try {
    // A failure reaches the caller as a std::string naming the leaf class, not as the
    // ExceptionHandler thrown below, so a handler for the latter alone does not catch it.
    return prepare_own_group(writer, path, className);
  } catch (const Viraz::ExceptionHandler&) {
    throw std::string("Unable to write ") + className + "::ClassType.";
  }
}

}  // namespace Fem
