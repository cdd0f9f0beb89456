/*
 * Implements seven thermal boundary conditions that share one pattern: a property holds the value
 * being edited, and a table holds a value per time step. Constructors set the condition type,
 * register the properties and then build the table for that type. An edit reaches on_changed,
 * which writes the new number into the table column where there is one, marks the condition
 * changed and passes the event to the base class. Saving writes the leaf's own numbers and table
 * first and the common part last, and resume reads back under the same attribute names. Radiation
 * goes further and builds its own solver records and amplitudes, because its emissivity is not in
 * the table.
 */
#include "Fem/FemBCThermal.h"

#include "ApplicationDPImporter.h"
#include "BCEntry.h"
#include "CAEBC.h"
#include "EditorCoreData.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/FemStudy.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/FemUtilities.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"
#include "KMESHConditions.h"
#include "PhysicalConstants.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

KV_PROPERTY_SOURCE(Fem::FemBCHeatConvection, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCHeatRadiation, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCHeatFlow, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCHeatFlux, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCTemperature, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCPerfectlyInsulated, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(Fem::FemBCNodalHeatFlux, Fem::FemBoundaryCondition)

namespace Fem {

using Importer = Obj::ApplicationDPImporter;

namespace {

constexpr Obj::PropertyType kSymbols = Obj::PropertyType(9);  // read-only, no touch

// Empties the list without raising a change event, then hides it. The constructors call it after
// registering the list, so a new condition starts with no points to draw.
void hideSymbols(Obj::PropertyVectorList& list) {
  list.set_values_no_event({});
  list.setStatus(Obj::Property::Hidden, true);
}

/// The study the condition is filed in (the project's while it is being made), or null.
FemStudy* studyOf(const FemConditionBase& condition) { return condition.getOwnStudy(); }

}  // namespace

// --- convection -----------------------------------------------------------------------------

const char* FemBCHeatConvection::sFilmCoefficient = "Film Coefficient";
// This is the registered property name, with a space. Files use the attribute name
// AmbientTemperature instead, so changing one does not change the other.
const char* FemBCHeatConvection::sAmbientTemperature = "Ambient Temperature";

FemBCHeatConvection::FemBCHeatConvection() {
  mVersion = 1;
  // The type must be set before initBCTableCoreData at the end of the constructor, which receives
  // it to build the table.
  mConditionType = 22;
  // The film coefficient has no default and starts blank, so the user has to supply it. The
  // ambient temperature below starts from a usable value instead.
  FilmCoefficient.set_value_no_event(blankValue());
  FilmCoefficient.set_container(this);
  KV_ADD_PROPERTY(FilmCoefficient, sFilmCoefficient, "Definition", Obj::Prop_None,
                  "Heat transfer coefficient imposed on the selected boundaries");
  FilmCoefficient.kind = static_cast<kvUnit::kvQuantity>(167);
  AmbientTemperature.set_value_no_event(FemUtilities::getAmbientTempAtCurrentUnit());
  AmbientTemperature.set_container(this);
  KV_ADD_PROPERTY(AmbientTemperature, sAmbientTemperature, "Definition", Obj::Prop_None,
                  "Ambient temperature imposed on the selected boundaries");
  AmbientTemperature.kind = static_cast<kvUnit::kvQuantity>(178);
  Points.set_values_no_event({Viraz::Vector3<double>(0.0, 0.0, 0.0)});
  KV_ADD_PROPERTY(Points, "Points", "ConstraintPressure", kSymbols, "Points where arrows are drawn");
  hideSymbols(Points);
  updatePropertyVisibility();
  // The rest of the class counts on this column order: value column 0 is the film coefficient and
  // column 1 is the ambient temperature.
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCHeatConvection::~FemBCHeatConvection() = default;

// Fills the table once the condition belongs to a study; without one, the constructor's values
// stay. The base class runs first, and the row count is read after it. With three rows, a blank
// coefficient and an initial temperature of 22, the film column becomes 0, blank, blank and the
// ambient column 22, 22, 22.
void FemBCHeatConvection::initPropertiesAfterCreation() {
  if (!studyOf(*this)) return;
  FemConditionBase::initPropertiesAfterCreation();
  const double t0 = getInitialTemperatureValue();
  // Replaces the general ambient default of the constructor with the initial temperature that
  // applies to this condition. The setter raises no event, so the table is filled explicitly
  // below.
  AmbientTemperature.set_value_no_event(t0);
  if (!mTableData) return;
  const int rows = mTableData->rowCount();
  if (rows <= 0) return;
  std::vector<double> film(rows, FilmCoefficient.get_value());
  // Row 0 is the start of the analysis, where no film acts yet. Indexing it is valid because a
  // table without rows has already returned.
  film[0] = 0.0;
  const std::vector<bool> imposed(rows, true);
  setBCValuesByColumn(mTableData->getYAxisColumn(0), imposed, film);
  setBCValuesByColumn(mTableData->getYAxisColumn(1), imposed, std::vector<double>(rows, t0));
}

void FemBCHeatConvection::on_changed(const Obj::Property* property) {
  if (property == &FilmCoefficient) {
    // The arguments after the property are the imposed flag, the value for the start row and the
    // column. The start values, 0 for the film and the initial temperature for the ambient, match
    // those given at creation, so an edit keeps row 0 consistent.
    writeEditedColumn(FilmCoefficient, true, 0.0, 0);
    markValueChanged();
  } else if (property == &AmbientTemperature) {
    writeEditedColumn(AmbientTemperature, true, getInitialTemperatureValue(), 1);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

// A suppressed condition returns 5 before its values are looked at, so blank fields do not matter
// while it is suppressed. Otherwise the first result that is not Valid is returned, and the base
// class check runs only when both quantities pass.
int FemBCHeatConvection::check_input() {
  if (isSuppressed()) return 5;
  const int r = checkQuantities({&FilmCoefficient, &AmbientTemperature});
  if (r != Interface::Valid) return r;
  return FemBoundaryCondition::check_input();
}

// The properties are listed in the order of the table columns. Swapping them would show the
// ambient temperature as a film coefficient.
void FemBCHeatConvection::updateCurrentStep(int step) { showStepRow(step, {&FilmCoefficient, &AmbientTemperature}); }

void FemBCHeatConvection::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertQuantities(units, {&FilmCoefficient, &AmbientTemperature});
}

void FemBCHeatConvection::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCHeatConvection";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    // The inner block limits the life of the group handle. The attributes have to be written
    // before saveTableData, because the handle is moved into that call and cannot be used
    // afterwards. The base class then saves into the same group by its path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::write(*group, cls, "FilmCoefficient", FilmCoefficient.get_value());
    leaf::write(*group, cls, "AmbientTemperature", AmbientTemperature.get_value());
    leaf::write(*group, cls, "BCValueType1", static_cast<unsigned int>(FilmCoefficient.getLoadValueType()));
    // The suffixes 1 and 2 tie each stored value type to its quantity: 1 for the film coefficient,
    // 2 for the ambient temperature. The resume below relies on the same pairing.
    leaf::write(*group, cls, "BCValueType2", static_cast<unsigned int>(AmbientTemperature.getLoadValueType()));
    // Two value columns call for the TimeXY layout; the single-column conditions further down use
    // TimeValue. Save and resume must name the same layout.
    saveTableData(Obj::TableTimeXY, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCHeatConvection::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  // Without a project or a stored group nothing is read, and the condition keeps the values it
  // had.
  if (!mProject || !group) return;
  // The guard is a named object so that it lasts to the end of the function. It marks the
  // assignments below as internal, so loading a number is not treated as a user edit that rewrites
  // the table just read.
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeXY, group);
  resumeNumber(group, "FilmCoefficient", "BCValueType1", FilmCoefficient, Label.get_value());
  resumeNumber(group, "AmbientTemperature", "BCValueType2", AmbientTemperature, Label.get_value());
  FemConditionBase::resume(reader, path);
}

// Copying onto itself does nothing. If the other object is of a different class, the thermal
// values stay as they are and the base class still copies the common part.
void FemBCHeatConvection::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCHeatConvection*>(&other)) {
    FilmCoefficient = o->FilmCoefficient;
    AmbientTemperature = o->AmbientTemperature;
    Points = o->Points;
  }
  FemConditionBase::deepCopy(other);
}

// --- radiation --------------------------------------------------------------------------------

const char* FemBCHeatRadiation::sEmissivity = "Emissivity";
const char* FemBCHeatRadiation::sAmbientTemperature = "Ambient Temperature";

FemBCHeatRadiation::FemBCHeatRadiation() {
  mVersion = 1;
  mConditionType = 23;
  // Emissivity starts at 1, the upper end of its valid range, so a new condition passes the range
  // check without any input. It is a plain ratio and gets no quantity kind, unlike the temperature
  // below.
  Emissivity.set_value_no_event(1.0);
  Emissivity.set_container(this);
  KV_ADD_PROPERTY(Emissivity, sEmissivity, "Definition", Obj::Prop_None,
                  "Definition of emissivity coefficient, a ratio value between 0 and 1 for Stefan-Boltzmann constant.");
  AmbientTemperature.set_value_no_event(FemUtilities::getAmbientTempAtCurrentUnit());
  AmbientTemperature.set_container(this);
  KV_ADD_PROPERTY(AmbientTemperature, sAmbientTemperature, "Definition", Obj::Prop_None,
                  "Definition of ambient temperature");
  AmbientTemperature.kind = static_cast<kvUnit::kvQuantity>(178);
  Points.set_values_no_event({Viraz::Vector3<double>(0.0, 0.0, 0.0)});
  KV_ADD_PROPERTY(Points, "Points", "ConstraintPressure", kSymbols, "Points where arrows are drawn");
  hideSymbols(Points);
  updatePropertyVisibility();
  // The table here has the ambient temperature as value column 0. Emissivity has no column, since
  // one number applies to the whole analysis.
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCHeatRadiation::~FemBCHeatRadiation() = default;

// All rows, the start row included, get the initial temperature as an imposed value. Surroundings
// at that temperature exchange no net heat with a body that is still at it.
void FemBCHeatRadiation::initPropertiesAfterCreation() {
  if (!studyOf(*this)) return;
  FemConditionBase::initPropertiesAfterCreation();
  const double t0 = getInitialTemperatureValue();
  AmbientTemperature.set_value_no_event(t0);
  if (!mTableData || mTableData->rowCount() <= 0) return;
  const int rows = mTableData->rowCount();
  setBCValuesByColumn(mTableData->getYAxisColumn(0), std::vector<bool>(rows, true), std::vector<double>(rows, t0));
}

// Sets or clears the invalid mark; it does not change the number or the object state, which
// check_input handles. The valid range is above 0 up to and including 1: 1.0 passes, while 0 and
// 1.2 are marked. Writing the lower test as a negation also catches NaN, for which every
// comparison is false.
void FemBCHeatRadiation::markEmissivity() {
  const double e = Emissivity.get_value();
  Emissivity.setStatus(InvalidValueBit, e > 1.0 || !(e > 0.0));
}

void FemBCHeatRadiation::on_changed(const Obj::Property* property) {
  if (property == &Emissivity) {
    // The emissivity is not written to the table; only its mark is refreshed. The new number
    // reaches the solver when getBCValues or getAmplitudes next reads the property.
    markEmissivity();
    markValueChanged();
  } else if (property == &AmbientTemperature) {
    writeEditedColumn(AmbientTemperature, true, getInitialTemperatureValue(), 0);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

int FemBCHeatRadiation::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  // A negative physics value is let through, so the remaining checks still run. Any other value
  // than 2 is reported as unsupported.
  if (physics >= 0 && physics != 2) return reportUnsupported(*this);
  const double e = Emissivity.get_value();
  // Blank is tested before the range so that a missing value ends as Undefined and a wrong one as
  // Error. In the other order a blank value lying outside 0 to 1 would be reported as an error.
  if (isBlank(e)) {
    setObjectState(Interface::Undefined);
    return Interface::Undefined;
  }
  if (!(e > 0.0) || e > 1.0) {
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  const int r = checkQuantities({&AmbientTemperature});
  if (r != Interface::Valid) return r;
  return FemBoundaryCondition::check_input();
}

// Builds one record entry per table row, each with two values: the emissivity, which is imposed in
// every step, and the ambient temperature with its own flag from the table. It returns false
// before touching the record if the record is null or the rows cannot be read.
bool FemBCHeatRadiation::getBCValues(kvCAE::CAEBC* record) {
  std::vector<StepRow> rows;
  if (!record || !readStepRows(rows)) return false;
  record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(23), 2);
  const double e = Emissivity.get_value();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Row 0 goes through timeZeroValue, later rows are taken as stored. With an emissivity of 0.8
    // and ambient rows 20 and 50, step 1 receives 0.8 and 50, while step 0 receives 0.8 and
    // whatever timeZeroValue gives for 20.
    const double ambient = i == 0 ? timeZeroValue(0, rows[i].values[0]) : rows[i].values[0];
    record->addStep(static_cast<unsigned>(i), new kvCAE::BCEntry(getTimeByStep(static_cast<unsigned>(i)),
                                                                 std::vector<bool>{true, rows[i].imposed[0]},
                                                                 std::vector<double>{e, ambient}, rows[i].kind));
  }
  return true;
}

// Adds two amplitudes over the same times: index 0 for the radiation coefficient and index 1 for
// the ambient temperature. A missing table or an empty column is not a failure: the result is true
// and no record is added.
bool FemBCHeatRadiation::getAmplitudes(std::vector<kvMsh::KMESHBoundaryCondition*>& records) {
  if (!mTableData) return true;
  std::vector<bool> flags;
  std::vector<double> ambient;
  mTableData->getValuesByColumn(mTableData->getYAxisColumn(0), flags, ambient);
  if (ambient.empty()) return true;
  // A point left blank is 0, as for the other conditions: the deck refuses a blank value.
  for (double& v : ambient)
    if (kvUnit::isInvalidValue(v)) v = 0.0;
  // A condition held from the start takes the value of step 1 at time zero, so 20, 50, 80 becomes
  // 50, 50, 80. The size test protects the read of element 1; a single row goes through
  // timeZeroValue instead.
  if (ambient.size() > 1 && heldFromTheStart(0)) ambient[0] = ambient[1];
  else ambient[0] = timeZeroValue(0, ambient[0]);
  // Each step's ambient temperature holds from the step's start, as a film's does.
  std::vector<double> times = mTableData->getValuesByColumn(mTableData->getXAxisColumn());
  // This has to run before the records are created, because the coefficient series below takes its
  // length from the ambient values as they stand after this call.
  holdEachStepsValue(ambient, times);
  const std::string id = std::to_string(getObjectId());
  // The coefficient does not vary in time, so the same number is repeated for every point to match
  // the ambient series. For object 12 the two amplitudes are named AMP_12_0 and AMP_12_1.
  records.push_back(new kvMsh::KMESHBoundaryCondition(static_cast<int>(getObjectId()), 0, "AMP_" + id + "_0",
                                                      std::vector<double>(ambient.size(), getRadiationCoefficient()),
                                                      times));
  records.push_back(new kvMsh::KMESHBoundaryCondition(static_cast<int>(getObjectId()), 1, "AMP_" + id + "_1", ambient,
                                                      times));
  return true;
}

// Multiplies the emissivity by the Stefan-Boltzmann constant in the program's default units; an
// emissivity of 0.5 gives half the converted constant. When no units hub exists, the constant is
// used unconverted. The emissivity is not checked here, so an invalid one goes straight into the
// product.
double FemBCHeatRadiation::getRadiationCoefficient() const {
  const double sigma = kvUnit::kStefanBoltzmann;
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const double converted =
      hub ? hub->convertToDefaultUnit(static_cast<kvUnit::kvQuantity>(170), sigma, static_cast<kvUnit::UnitType>(941))
          : sigma;
  return Emissivity.get_value() * converted;
}

// Only the ambient temperature changes with the displayed step; the emissivity shown stays the
// same for all of them.
void FemBCHeatRadiation::updateCurrentStep(int step) { showStepRow(step, {&AmbientTemperature}); }

// Emissivity is left out because a ratio has no unit to convert.
void FemBCHeatRadiation::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertQuantities(units, {&AmbientTemperature});
}

void FemBCHeatRadiation::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCHeatRadiation";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // The emissivity is stored as a bare number without a value type, so resume reads it with the
    // form of resumeNumber that takes no type name.
    leaf::write(*group, cls, "Emissivity", Emissivity.get_value());
    leaf::write(*group, cls, "AmbientTemperature", AmbientTemperature.get_value());
    leaf::write(*group, cls, "BCValueType", static_cast<unsigned int>(AmbientTemperature.getLoadValueType()));
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCHeatRadiation::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  resumeNumber(group, "Emissivity", Emissivity, Label.get_value());
  resumeNumber(group, "AmbientTemperature", "BCValueType", AmbientTemperature, Label.get_value());
  // The invalid mark is not stored in the file, so it is worked out again from the number just
  // read.
  markEmissivity();
  FemConditionBase::resume(reader, path);
}

void FemBCHeatRadiation::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCHeatRadiation*>(&other)) {
    Emissivity = o->Emissivity;
    AmbientTemperature = o->AmbientTemperature;
    Points = o->Points;
    // Brings the mark in line with the emissivity just copied, so that both stay consistent in the
    // copy.
    markEmissivity();
  }
  FemConditionBase::deepCopy(other);
}

// --- heat flow ------------------------------------------------------------------------------

const char* FemBCHeatFlow::sHeatFlow = "Heat Flow";

FemBCHeatFlow::FemBCHeatFlow() {
  mVersion = 1;
  mConditionType = 24;
  // Heat flow starts blank, like the film coefficient, because no default would be meaningful for
  // a load.
  HeatFlow.set_value_no_event(blankValue());
  HeatFlow.set_container(this);
  KV_ADD_PROPERTY(HeatFlow, sHeatFlow, "Definition", Obj::Prop_None, "Heat flow imposed on the selected boundaries");
  HeatFlow.kind = static_cast<kvUnit::kvQuantity>(61);
  Points.set_values_no_event({Viraz::Vector3<double>(0.0, 0.0, 0.0)});
  KV_ADD_PROPERTY(Points, "Points", "ConstraintForce", kSymbols, "Points where arrows are drawn");
  hideSymbols(Points);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCHeatFlow::~FemBCHeatFlow() = default;

void FemBCHeatFlow::on_changed(const Obj::Property* property) {
  if (property == &HeatFlow) {
    // A heat flow is imposed in every step whatever its value type, and its start value is 0: the
    // load is absent at time zero and comes in with the first step.
    writeEditedColumn(HeatFlow, true, 0.0, 0);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

int FemBCHeatFlow::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  // Heat flow is accepted for physics 2. A negative value also passes this test and leaves the
  // decision to the checks that follow.
  if (physics >= 0 && physics != 2) return reportUnsupported(*this);
  const int r = checkQuantities({&HeatFlow});
  if (r != Interface::Valid) return r;
  return FemBoundaryCondition::check_input();
}

void FemBCHeatFlow::updateCurrentStep(int step) { showStepRow(step, {&HeatFlow}); }
void FemBCHeatFlow::onUnitsChanged(const kvUnit::UnitSystemsDS& units) { convertQuantities(units, {&HeatFlow}); }

void FemBCHeatFlow::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCHeatFlow";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // Writes the number and its value type under the two given names. The call to resumeNumber
    // below uses the same names; renaming them on one side would lose the value in stored files.
    leaf::writeQuantity(*group, cls, "HeatFlow", "BCValueType", HeatFlow);
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCHeatFlow::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  resumeNumber(group, "HeatFlow", "BCValueType", HeatFlow, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBCHeatFlow::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCHeatFlow*>(&other)) {
    HeatFlow = o->HeatFlow;
    Points = o->Points;
  }
  FemConditionBase::deepCopy(other);
}

// --- heat flux ------------------------------------------------------------------------------

const char* FemBCHeatFlux::sHeatFlux = "Heat Flux";

FemBCHeatFlux::FemBCHeatFlux() {
  mVersion = 1;
  mConditionType = 26;
  HeatFlux.set_value_no_event(blankValue());
  HeatFlux.set_container(this);
  KV_ADD_PROPERTY(HeatFlux, sHeatFlux, "Definition", Obj::Prop_None, "Heat flux imposed on the selected boundaries");
  HeatFlux.kind = static_cast<kvUnit::kvQuantity>(59);
  Points.set_values_no_event({Viraz::Vector3<double>(0.0, 0.0, 0.0)});
  KV_ADD_PROPERTY(Points, "Points", "ConstraintForce", kSymbols, "Points where arrows are drawn");
  hideSymbols(Points);
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCHeatFlux::~FemBCHeatFlux() = default;

void FemBCHeatFlux::on_changed(const Obj::Property* property) {
  if (property == &HeatFlux) {
    // The same rule as for heat flow: imposed throughout, with 0 in the start row.
    writeEditedColumn(HeatFlux, true, 0.0, 0);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

int FemBCHeatFlux::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  // Stricter than the heat flow check: a negative physics value is an error here instead of being
  // passed on. Physics 2 and 5 are both accepted.
  if (physics < 0) return Interface::Error;
  if (physics != 2 && physics != 5) return reportUnsupported(*this);
  const int r = checkQuantities({&HeatFlux});
  if (r != Interface::Valid) return r;
  return FemBoundaryCondition::check_input();
}

void FemBCHeatFlux::updateCurrentStep(int step) { showStepRow(step, {&HeatFlux}); }
void FemBCHeatFlux::onUnitsChanged(const kvUnit::UnitSystemsDS& units) { convertQuantities(units, {&HeatFlux}); }

void FemBCHeatFlux::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCHeatFlux";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::writeQuantity(*group, cls, "HeatFlux", "BCValueType", HeatFlux);
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCHeatFlux::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  resumeNumber(group, "HeatFlux", "BCValueType", HeatFlux, Label.get_value());
  FemConditionBase::resume(reader, path);
}

void FemBCHeatFlux::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCHeatFlux*>(&other)) {
    HeatFlux = o->HeatFlux;
    Points = o->Points;
  }
  FemConditionBase::deepCopy(other);
}

// --- temperature ----------------------------------------------------------------------------

const char* FemBCTemperature::sTemperature = "Temperature";

FemBCTemperature::FemBCTemperature() {
  mVersion = 1;
  mConditionType = 21;
  // Starts at 0 instead of blank, so the field holds a number from the outset. Once the condition
  // is in a study, the initial temperature replaces it.
  Temperature.set_value_no_event(0.0);
  Temperature.set_container(this);
  KV_ADD_PROPERTY(Temperature, sTemperature, "Definition", Obj::Prop_None,
                  "Temperature imposed on the selected boundaries");
  KV_ADD_PROPERTY(Points, "Points", "Definition", kSymbols, "Points where symbols are drawn");
  KV_ADD_PROPERTY(Normals, "Normals", "Definition", kSymbols, "Normals where symbols are drawn");
  hideSymbols(Points);
  hideSymbols(Normals);
  // Faces, edges, vertices and whole bodies.
  Geometry.setSelectionType(static_cast<Obj::SelectionTopoType>(15));
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCTemperature::~FemBCTemperature() = default;

// The time steps are updated first so that the table has the study's end times before its rows are
// counted and filled. Every row then imposes the initial temperature: with three rows and 22
// degrees the column reads 22, 22, 22, which holds the boundary at its starting state until the
// user edits it.
void FemBCTemperature::initPropertiesAfterCreation() {
  FemStudy* study = studyOf(*this);
  if (!study) return;
  updateTimeSteps(study->getEndTimes());
  const double t0 = getInitialTemperatureValue();
  Temperature.set_value_no_event(t0);
  FemConditionBase::initPropertiesAfterCreation();
  if (!mTableData || mTableData->rowCount() <= 0) return;
  const int rows = mTableData->rowCount();
  setBCValuesByColumn(mTableData->getYAxisColumn(0), std::vector<bool>(rows, true), std::vector<double>(rows, t0));
}

void FemBCTemperature::on_changed(const Obj::Property* property) {
  if (property == &Temperature) {
    // The imposed flag depends on the value type here, unlike in the load conditions above.
    // Choosing Free releases the rows instead of holding the boundary at the number left in the
    // field.
    writeEditedColumn(Temperature, Temperature.getLoadValueType() != kvGph::Free, getInitialTemperatureValue(), 0);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

int FemBCTemperature::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  // Physics 1, 2 and 5 are accepted, a wider choice than for the heat loads. A negative value is
  // passed on to the later checks.
  if (physics >= 0 && physics != 1 && physics != 2 && physics != 5) return reportUnsupported(*this);
  const int r = checkQuantities({&Temperature});
  if (r != Interface::Valid) return r;
  return FemBoundaryCondition::check_input();
}

void FemBCTemperature::onUnitsChanged(const kvUnit::UnitSystemsDS& units) { convertQuantities(units, {&Temperature}); }

void FemBCTemperature::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCTemperature";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::writeQuantity(*group, cls, "Temperature", "BCValueType", Temperature);
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCTemperature::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  resumeTableData(Obj::TableTimeValue, group);
  resumeNumber(group, "Temperature", "BCValueType", Temperature, Label.get_value());
  // Files of before the marks of free cells were stored hold none: a temperature left free
  // imposes none of its rows.
  if (Temperature.getLoadValueType() == kvGph::Free && mTableData) {
    // The column is read and written back with the same numbers and all flags cleared, so 22, 80,
    // 80 stays in the table but none of it is imposed. This must come after both the table and the
    // value type have been read: the type decides whether it applies, and reading the table later
    // would overwrite the cleared flags.
    const int column = mTableData->getYAxisColumn(0);
    std::vector<bool> imposed;
    std::vector<double> values;
    mTableData->getValuesByColumn(column, imposed, values);
    setBCValuesByColumn(column, std::vector<bool>(values.size(), false), values);
  }
  FemConditionBase::resume(reader, path);
}

void FemBCTemperature::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCTemperature*>(&other)) {
    Temperature = o->Temperature;
    Points = o->Points;
    // Temperature symbols are drawn from points and normals together, so both lists are copied.
    Normals = o->Normals;
  }
  FemConditionBase::deepCopy(other);
}

// --- perfectly insulated ------------------------------------------------------------------------

FemBCPerfectlyInsulated::FemBCPerfectlyInsulated() {
  mVersion = 1;
  mConditionType = 25;
  // A new condition is switched on from the start. The flag is mirrored in the table as 1 for
  // insulated and 0 for not.
  Insulated.set_value_no_event(true);
  Insulated.set_container(this);
  KV_ADD_PROPERTY(Insulated, "Insulated", "Definition", Obj::Prop_None,
                  "Perfectly insulated on the selected boundaries");
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCPerfectlyInsulated::~FemBCPerfectlyInsulated() = default;

void FemBCPerfectlyInsulated::on_changed(const Obj::Property* property) {
  if (property == &Insulated) {
    // The flag is a yes/no property, so its number is built here and the table updated directly.
    // The user-edit test keeps a load from file from writing over table rows. Ticking the box
    // passes 1 as the value and 0 for the start row.
    if (isUserEdit()) updateTableForPropertyChanged(true, 0.0, Insulated.get_value() ? 1.0 : 0.0, 0);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

// No value is checked, since both settings of the flag are legitimate; only suppression, the
// physics and the common rules decide.
int FemBCPerfectlyInsulated::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  if (physics >= 0 && physics != 2) return reportUnsupported(*this);
  return FemBoundaryCondition::check_input();
}

void FemBCPerfectlyInsulated::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCPerfectlyInsulated";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // The flag is stored as a one-byte 1 or 0 under the name that resumeAttribute reads back.
    leaf::write(*group, cls, "Insulated", static_cast<char>(Insulated.get_value() ? 1 : 0));
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCPerfectlyInsulated::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  Importer::resumeAttribute(group, "Insulated", Insulated, false);
  resumeTableData(Obj::TableTimeValue, group);
  FemConditionBase::resume(reader, path);
}

void FemBCPerfectlyInsulated::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCPerfectlyInsulated*>(&other)) Insulated = o->Insulated;
  FemConditionBase::deepCopy(other);
}

// --- nodal heat flux ------------------------------------------------------------------------

FemBCNodalHeatFlux::FemBCNodalHeatFlux() {
  mVersion = 1;
  mConditionType = 27;
  // Starts at 0, unlike the surface heat flux, which starts blank, so an untouched nodal flux
  // holds a number instead of a missing value.
  NodalHeatFlux.set_value_no_event(0.0);
  NodalHeatFlux.set_container(this);
  KV_ADD_PROPERTY(NodalHeatFlux, "Nodal Heat Flux", "Definition", Obj::Prop_None,
                  "Heat flux imposed on the selected boundary nodes");
  updatePropertyVisibility();
  FemTableDataHelper::initBCTableCoreData(mConditionType, mTableData);
}
FemBCNodalHeatFlux::~FemBCNodalHeatFlux() = default;

void FemBCNodalHeatFlux::on_changed(const Obj::Property* property) {
  if (property == &NodalHeatFlux) {
    // Each edit is written as imposed, with 0 in the start row, so the nodal load acts from the
    // first step on.
    writeEditedColumn(NodalHeatFlux, true, 0.0, 0);
    markValueChanged();
  }
  FemBoundaryCondition::on_changed(property);
}

int FemBCNodalHeatFlux::check_input() {
  if (isSuppressed()) return 5;
  const int physics = physicsType();
  if (physics >= 0 && physics != 2) return reportUnsupported(*this);
  const int r = checkQuantities({&NodalHeatFlux});
  if (r != Interface::Valid) return r;
  return FemBoundaryCondition::check_input();
}

void FemBCNodalHeatFlux::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertQuantities(units, {&NodalHeatFlux});
}

void FemBCNodalHeatFlux::save(Hdf5FileWriter& writer, const std::string& path) {
  const char* cls = "FemBCNodalHeatFlux";
  const std::string own = prepareLeafGroup(writer, path, cls);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // The stored name is HeatFlux, not the name of the member, and resume asks for the same one.
    // Renaming it to match the member would leave the value in existing files unread.
    leaf::write(*group, cls, "HeatFlux", NodalHeatFlux.get_value());
    saveTableData(Obj::TableTimeValue, std::move(group));
  }
  FemConditionBase::save(writer, own);
}

void FemBCNodalHeatFlux::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  InternalChange reading(*this);
  // No value type is saved for this condition, so just the number is restored; the values per step
  // come from the table read next.
  resumeNumber(group, "HeatFlux", NodalHeatFlux, Label.get_value());
  resumeTableData(Obj::TableTimeValue, group);
  FemConditionBase::resume(reader, path);
}

void FemBCNodalHeatFlux::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemBCNodalHeatFlux*>(&other)) NodalHeatFlux = o->NodalHeatFlux;
  FemConditionBase::deepCopy(other);
}

}  // namespace Fem
