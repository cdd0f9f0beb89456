// The electromagnetic boundary conditions: their kinds and numbers, the case rows each hands
// over, the columns a user's edit writes and what a step view or a unit change leaves alone,
// their checks (blank values and broken links refused), their groups in the project file read
// back equal, and the Palace configuration read back by Python's json.

#include <gtest/gtest.h>
#include <json/json.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "BCEntry.h"
#include "CAEBC.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CcxFixture.h"
#include "EditorCoreData.h"
#include "Fem/FemBCElectromagnetic.h"
#include "Fem/FemBCEmFields.h"
#include "Fem/FemBCPorts.h"
#include "Fem/FemStudySettings.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "Hdf5FileSave.h"
#include "Hdf5FileWriter.h"
#include "KMESHConditions.h"
#include "PalaceControl.h"
#include "UnitsHub.h"

namespace {

using femstand::FemTest;

// The two groups of indices go to two different enumerations, fem->PhysicsType and
// fem->AnalysisType, so equal numbers do not clash: Structural and ElectroStatic are both 0. The
// analysis names hold for the electromagnetics physics alone; rows that test another physics write
// a bare 0 for the analysis.
constexpr long Electromagnetics = 2;  // "Physics Type" indices
constexpr long Structural = 0;
constexpr long Thermal = 1;
constexpr long ElectroStatic = 0;  // "Analysis Type" indices of the electromagnetics physics
constexpr long MagnetoStatic = 1;
constexpr long Eigenmode = 2;
constexpr long Driven = 3;
constexpr long TransientFullWave = 4;

// Gives each test a project with one box part, set to electrostatics in unit system 1, and helpers
// that add conditions, read their tables and switch units. fem, study and solution come from
// FemTest. The unit system lives in a process-wide singleton, so the fixture has to put it back or
// a later test would start in the units of this one.
class EmConditionTest : public FemTest {
 protected:
  // The base runs first because addBox and the two type settings need the project it makes. The
  // units are copied before useSystem(1) overwrites them. The box is made after the switch, so its
  // sizes 1, 2 and 3 are entered in system 1.
  void SetUp() override {
    FemTest::SetUp();
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
    useSystem(1);
    box = addBox(fem, 1, 2, 3, "Box");
    fem->PhysicsType.set_value(Electromagnetics);
    fem->AnalysisType.set_value(ElectroStatic);
  }
  void TearDown() override {
    // The whole unit struct is assigned back directly, without onUnitsChanged, so the project's
    // values are not converted during the teardown. It happens before the base takes the project
    // down.
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    FemTest::TearDown();
  }

  // Creates a condition by its class name and casts it to T. A class name that does not exist or
  // does not fit T fails the test and gives null, so callers either assert on the result or pass
  // it through as<T>(), which throws on null. With scoped left at true the condition selects Face1
  // of the box.
  template <class T = Fem::FemBoundaryCondition>
  T* add(const char* cls, const char* label, bool scoped = true) {
    auto* object = dynamic_cast<T*>(fem->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    if (!object) return nullptr;
    // A condition needs both directions of the link: the parent, through which it finds its study
    // when it hands over a case, and the entry in the study's Member list. Tests that clear the
    // parent later show that getBCValues then hands over no steps.
    object->setParent(study);
    study->Member.add_value(object);
    // The selection is set without an event, so making a condition does not run the reactions to a
    // user's selection. With scoped false the selection stays empty, which check_input reports as
    // Undefined even where physics and values are fine.
    if (scoped)
      object->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Face1"});
    return object;
  }
  /// The current density "J" of the project opened again, and a new voltage condition "Fresh"
  /// put into the opened study (it takes the next free id); nulls where they are not there.
  std::pair<Fem::FemBCCurrentDensity*, Obj::ProjectObject*> reopenedDensityAndFreshVoltage() {
    // The project and study are asked for again from the application and not taken from the
    // fixture's pointers, because the caller has just opened the file again. The first value of
    // the pair stays null when no object is labelled "J" or when the one found is of another
    // class.
    auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
    auto* opened = project ? dynamic_cast<Fem::FemStudy*>(project->getStudy()) : nullptr;
    EXPECT_NE(opened, nullptr);
    if (!opened) return {};
    Fem::FemBCCurrentDensity* j = nullptr;
    // The search runs over all objects before "Fresh" is added and does not stop at a match, so
    // with two objects labelled "J" the later one would be returned. Callers therefore keep that
    // label unique.
    for (Obj::ProjectObject* o : project->get_objects())
      if (std::string(o->Label.get_value()) == "J") j = dynamic_cast<Fem::FemBCCurrentDensity*>(o);
    Obj::ProjectObject* fresh = project->add_object("Fem::FemBCVoltage", "Fresh");
    if (fresh) {
      // As in add(), the new condition is put under the study in both directions; without that it
      // would not count as a voltage of the study and could not show whether an old link picks it
      // up.
      fresh->setParent(opened);
      opened->Member.add_value(fresh);
    }
    return {j, fresh};
  }
  void setSteps(long steps) { study->getSettings()->NumberOfSteps.set_value(steps); }
  void setCurrentStep(long step) { study->getSettings()->CurrentStep.set_value(step); }
  // Switches units as the application does: first the hub, then the project, which is handed the
  // hub's already changed struct. In the other order the project would be told of the old system
  // and convert nothing.
  void useSystem(int system) {
    kvUnit::UnitsHub::_pcSingleton->systems.system = static_cast<kvUnit::UnitSystemType>(system);
    fem->onUnitsChanged(kvUnit::UnitsHub::_pcSingleton->systems);
  }
  // Returns one value column, one entry per table row. The component counts value columns from 0
  // and getYAxisColumn turns it into the table's own column number. Row 0 is time 0 and row n is
  // load step n, so two load steps give three values, such as {0, 7, 7}.
  static std::vector<double> column(Obj::ProjectObject* object, int component) {
    kvGph::EditorCoreData* table = object->getCoreTableData();
    std::vector<bool> flags;
    std::vector<double> values;
    table->getValuesByColumn(table->getYAxisColumn(component), flags, values);
    return values;
  }
  /// A cell of a value column, entered in the table as a user does for a Tabular quantity.
  static void setCell(Obj::ProjectObject* object, int row, int component, double value) {
    kvGph::EditorCoreData* table = object->getCoreTableData();
    table->setDataByRowColumn(row, table->getYAxisColumn(component), value);
  }
  // Reads the same column as column() but keeps the flags and drops the values. Both come from one
  // call, so the flag at index r belongs to the value at index r.
  static std::vector<bool> flagsOf(Obj::ProjectObject* object, int component) {
    kvGph::EditorCoreData* table = object->getCoreTableData();
    std::vector<bool> flags;
    std::vector<double> values;
    table->getValuesByColumn(table->getYAxisColumn(component), flags, values);
    return flags;
  }
  /// Every value column and the time column.
  static std::vector<std::vector<double>> wholeTable(Obj::ProjectObject* object) {
    kvGph::EditorCoreData* table = object->getCoreTableData();
    // The time column goes in first, so in the result index 0 holds the times and value component
    // k stands at index k + 1. Comparing two such snapshots finds a change in any cell, times
    // included.
    std::vector<std::vector<double>> columns{table->getValuesByColumn(table->getXAxisColumn())};
    for (int k = 0; k < table->getNumYAxisColumns(); ++k) columns.push_back(column(object, k));
    return columns;
  }
  /// The number a value property holds (an id for a link, 1/0 for a flag).
  static double numberOf(Obj::ProjectObject* object, const char* name) {
    // The first cast that fits decides, so a property class that derives from another one in this
    // chain must be asked for before its base. For an unknown name the pointer is null, each cast
    // gives null too, and the call ends in the failure below with 0.0 after the expectation has
    // already failed.
    Obj::Property* p = object->get_property_by_name(name);
    EXPECT_NE(p, nullptr) << name;
    if (auto* link = dynamic_cast<Fem::PropertyAdvEnum3*>(p)) return link->get_valueId();
    if (auto* integer = dynamic_cast<Obj::PropertyInteger*>(p)) return double(integer->get_value());
    if (auto* decimal = dynamic_cast<Obj::PropertyDecimal*>(p)) return decimal->get_value();
    if (auto* scientific = dynamic_cast<Obj::PropertyFloatScientific*>(p))
      return scientific->get_value();
    if (auto* flag = dynamic_cast<Obj::PropertyBoolean*>(p)) return flag->get_value() ? 1.0 : 0.0;
    ADD_FAILURE() << "no number in " << name;
    return 0.0;
  }
  // Gives the load value kind, such as kvGph::Constant or kvGph::Tabular, of a boundary condition
  // quantity. For a property of another class or an unknown name the result is -1, which callers
  // take as "has no kind"; it lets one list mix quantities with plain numbers, flags and links.
  static int loadKindOf(Obj::ProjectObject* object, const char* name) {
    auto* q = dynamic_cast<Obj::PropertyBCQuantity*>(object->get_property_by_name(name));
    return q ? q->getLoadValueType() : -1;
  }
  // Tests call this right before the edit they watch and then ask solutionObsolete(), which is
  // true when the state has become 2. Anything that touches the study between the two calls would
  // be counted as the edit's effect.
  void makeSolved() { solution->SetSolvedState(28); }
  bool solutionObsolete() const { return solution->getSolvedState() == 2; }

  Fem::FemPart* box = nullptr;
  kvUnit::UnitSystemsDS savedUnits{};
};

// Casts to a reference and throws where the class is wrong. A null pointer takes the same way,
// since a dynamic_cast of null gives null, so as<T>(add(...)) is also guarded against a failed
// add. The exception leaves the test body and gtest reports it as a failure of that test.
template <class T>
T& as(Obj::ProjectObject* object) {
  auto* typed = dynamic_cast<T*>(object);
  if (!typed) throw std::string("wrong class");
  return *typed;
}

// --- kinds and numbers ---------------------------------------------------------------------

TEST_F(EmConditionTest, EveryLeafCarriesItsKindVersionAndFeeder) {
  // One row per class: the condition number, the version it reports and the class it must derive
  // from. The two ports name FemBCPort as parent, while the other rows, FemBCPort among them, name
  // the common condition class.
  struct Kind {
    const char* cls;
    int type;
    unsigned version;
    const char* parent;
  };
  const char* bc = "Fem::FemBoundaryCondition";
  // The first row is written Kind{...} because the element type of the braced list is deduced from
  // it; the plain braces after it do not name a type and would not compile on their own.
  for (const Kind& k : {Kind{"Fem::FemBCEmGround", 41, 1, bc},
                        {"Fem::FemBCEmPEC", 50, 1, bc},
                        {"Fem::FemBCEmPMC", 56, 1, bc},
                        {"Fem::FemBCEmInsulating", 51, 1, bc},
                        {"Fem::FemBCEmFloating", 92, 0, bc},
                        {"Fem::FemBCEmRadiation", 95, 0, bc},
                        {"Fem::FemBCEmSink", 98, 0, bc},
                        {"Fem::FemBCEmTangentialH", 93, 0, bc},
                        {"Fem::FemBCEmVoltageDrop", 97, 0, bc},
                        {"Fem::FemBCEmImpedance", 96, 1, bc},
                        {"Fem::FemBCElectricField", 49, 1, bc},
                        {"Fem::FemBCCharge", 43, 2, bc},
                        {"Fem::FemBCChargeDensity", 44, 1, bc},
                        {"Fem::FemBCEmConductivity", 91, 2, bc},
                        {"Fem::FemBCCurrent", 46, 1, bc},
                        {"Fem::FemBCEmAbsorbing", 55, 1, bc},
                        {"Fem::FemBCCurrentDensity", 47, 1, bc},
                        {"Fem::FemBCVoltage", 42, 2, bc},
                        {"Fem::FemBCZeroCharge", 90, 1, bc},
                        {"Fem::FemBCSurfaceCurrent", 66, 1, bc},
                        {"Fem::FemBCMagneticFluxDensity", 62, 2, bc},
                        {"Fem::FemBCPort", 0, 1, bc},
                        {"Fem::FemBCLumpedPort", 88, 1, "Fem::FemBCPort"},
                        {"Fem::FemBCWavePort", 89, 1, "Fem::FemBCPort"}}) {
    auto* c = add(k.cls, "Leaf");
    ASSERT_NE(c, nullptr) << k.cls;
    EXPECT_EQ(c->getConditionType(), k.type) << k.cls;
    EXPECT_EQ(c->getVersion(), k.version) << k.cls;
    EXPECT_TRUE(Fem::ProjectFem::isOfClass(c, k.parent)) << k.cls;
    // k.cls + 5 skips the five characters of "Fem::". For "Fem::FemBCEmPEC" this leaves
    // "FemBCEmPEC", so the expected name is "FemGui::ViewFeederFemBCEmPEC". A class outside that
    // namespace prefix would give a wrong expectation here.
    EXPECT_EQ(std::string(c->get_viewfeeder_name()),
              std::string("FemGui::ViewFeeder") + (k.cls + 5))
        << k.cls;
    Json::Value json;
    c->save_jsonDB(json);
    EXPECT_EQ(json["class"].asString(), k.cls);
    EXPECT_EQ(json["obj_id"].asUInt(), c->getObjectId());
  }
}

TEST_F(EmConditionTest, NewLeavesStartAsTheirKindsSay) {
  // A new lumped port is defined by "Circuit", so its circuit values are shown and the surface
  // ones hidden. Setting DefinedBy to index 1 swaps the two groups, which the flags of Capacitance
  // and SurfaceCapacitance show after the edit.
  auto& lumped = as<Fem::FemBCLumpedPort>(add("Fem::FemBCLumpedPort", "Lumped"));
  EXPECT_STREQ(lumped.Direction.get_value_asString(), "+X");
  EXPECT_STREQ(lumped.DefinedBy.get_value_asString(), "Circuit");
  EXPECT_FALSE(lumped.Resistance.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(lumped.SurfaceResistance.testStatus(Obj::Property::Hidden));
  // The counter is read just before the edit and compared with itself plus one, so reloads caused
  // by creating the port do not matter, and a second, needless reload for the same edit would fail
  // the test.
  const int reloads = shapetest::gui().reloads;
  lumped.DefinedBy.set_value(1L);
  EXPECT_EQ(shapetest::gui().reloads, reloads + 1);  // the property view reads the port again
  EXPECT_TRUE(lumped.Capacitance.testStatus(Obj::Property::Hidden));
  EXPECT_FALSE(lumped.SurfaceCapacitance.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(lumped.Points.testStatus(Obj::Property::Hidden));

  auto& surface = as<Fem::FemBCSurfaceCurrent>(add("Fem::FemBCSurfaceCurrent", "Surface"));
  // The current starts blank and not at zero, so the check can tell a value nobody entered from a
  // zero entered on purpose. The direction has a real default, minus one in Z, which later appears
  // in the case row as {2.0, 0.0, 0.0, -1.0}.
  EXPECT_TRUE(Fem::FemConditionBase::isBlank(surface.Current.get_value()));
  EXPECT_EQ(surface.ComponentZ.get_value(), -1.0);
  EXPECT_EQ(surface.Current.get_ranges()->UpperBound, 3.4028234663852886e38);
  auto& wave = as<Fem::FemBCWavePort>(add("Fem::FemBCWavePort", "Wave"));
  EXPECT_EQ(wave.Mode.get_value(), 1);
  auto& conductivity = as<Fem::FemBCEmConductivity>(add("Fem::FemBCEmConductivity", "Sigma"));
  EXPECT_EQ(conductivity.Permeability.get_value(), 1.0);
  auto& field = as<Fem::FemBCElectricField>(add("Fem::FemBCElectricField", "E"));
  EXPECT_EQ(field.ElectricFieldY.kind, static_cast<kvUnit::kvQuantity>(437));
  auto& flux = as<Fem::FemBCMagneticFluxDensity>(add("Fem::FemBCMagneticFluxDensity", "B"));
  EXPECT_EQ(flux.MagneticFluxDensityZ.kind, static_cast<kvUnit::kvQuantity>(435));
}

// --- case rows ---------------------------------------------------------------------------------

struct CaseRow {
  unsigned step;
  double time;
  std::vector<double> values;
};

// Turns a record into rows in the order in which getSteps() yields them, and checks on the way
// that no entry has a subtype and that its columns are flagged as imposed. The expectation fails
// inside this helper, but the rows are still returned.
std::vector<CaseRow> rowsOf(const kvCAE::CAEBC& record) {
  std::vector<CaseRow> rows;
  for (const auto& [step, entry] : record.getSteps()) {
    EXPECT_EQ(entry->subType, kvCAE::BC_SUBTYPE_NONE);
    // The loop stops at the shorter of the two lists because a record may carry fewer flags than
    // values: a surface current hands over four values and one flag, so column 0 alone is checked.
    for (std::size_t k = 0; k < entry->values.size() && k < entry->imposed.size(); ++k)
      EXPECT_TRUE(entry->imposed[k]) << "step " << step << " column " << k;
    rows.push_back({unsigned(step), entry->time, entry->values});
  }
  return rows;
}

// Values and times are compared for exact equality, since they are handed on as they were entered.
// When the sizes differ, ASSERT_EQ leaves this helper and not the calling test, so the test goes
// on with its next case and the index loop below cannot run past the shorter list.
void expectRows(const std::vector<CaseRow>& actual, const std::vector<CaseRow>& expected,
                const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].step, expected[i].step) << what;
    EXPECT_EQ(actual[i].time, expected[i].time) << what;
    EXPECT_EQ(actual[i].values, expected[i].values) << what << " step " << actual[i].step;
  }
}

TEST_F(EmConditionTest, LeavesWithOneValueForEveryStepHandTheSameRowPerLoadStep) {
  setSteps(3);
  // These leaves repeat one row for each step. first is 0 for those that also hand over time 0 and
  // 1 for the lumped port, and flags is the number of imposed flags, kept apart from the number of
  // values because the two can differ.
  struct Case {
    const char* cls;
    std::function<void(Obj::ProjectObject*)> set;
    unsigned first;  // the first step handed over
    std::vector<double> values;
    std::size_t flags;
  };
  const std::vector<Case> cases = {
      {"Fem::FemBCEmGround", [](Obj::ProjectObject*) {}, 0, {0.0}, 1},
      {"Fem::FemBCEmPEC", [](Obj::ProjectObject*) {}, 0, {0.0}, 1},
      {"Fem::FemBCEmPMC", [](Obj::ProjectObject*) {}, 0, {0.0}, 1},
      {"Fem::FemBCEmAbsorbing", [](Obj::ProjectObject*) {}, 0, {0.0}, 1},
      {"Fem::FemBCEmFloating",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmFloating>(o).Potential.set_value(2.5); },
       0,
       {2.5},
       1},
      {"Fem::FemBCEmRadiation",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmRadiation>(o).Radiation.set_value(0.3); },
       0,
       {0.3},
       1},
      {"Fem::FemBCEmSink",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmSink>(o).Voltage.set_value(-4.0); },
       0,
       {-4.0},
       1},
      {"Fem::FemBCEmTangentialH",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmTangentialH>(o).MagneticField.set_value(7.0); },
       0,
       {7.0},
       1},
      {"Fem::FemBCEmVoltageDrop",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmVoltageDrop>(o).VoltageDrop.set_value(1.5); },
       0,
       {1.5},
       1},
      {"Fem::FemBCCurrent",
       [](Obj::ProjectObject* o) { as<Fem::FemBCCurrent>(o).Current.set_value(3.0); },
       0,
       {3.0},
       1},
      {"Fem::FemBCSurfaceCurrent",
       [](Obj::ProjectObject* o) { as<Fem::FemBCSurfaceCurrent>(o).Current.set_value(2.0); },
       0,
       {2.0, 0.0, 0.0, -1.0},
       1},
      {"Fem::FemBCWavePort",
       [](Obj::ProjectObject* o) {
         // The row of a wave port is mode, offset and excitation, with the flag written as 1.0.
         // The numbers set here therefore come back as {2.0, 0.01, 1.0}, and unlike the surface
         // current it has a flag for each value.
         auto& w = as<Fem::FemBCWavePort>(o);
         w.Mode.set_value(2L);
         w.Offset.set_value(0.01);
         w.Excitation.set_value(true);
       },
       0,
       {2.0, 0.01, 1.0},
       3},
      {"Fem::FemBCLumpedPort",
       [](Obj::ProjectObject* o) {
         // The row is defined by, resistance, inductance, capacitance, direction and excitation.
         // With DefinedBy at 1 the surface values fill the three middle places, so 50.0 is
         // expected and the circuit resistance of 75.0 must not show up.
         auto& p = as<Fem::FemBCLumpedPort>(o);
         p.Resistance.set_value(75.0);
         p.DefinedBy.set_value(1L);
         p.SurfaceResistance.set_value(50.0);
         p.Direction.set_value(5L);  // "-Z"
         p.Excitation.set_value(true);
       },
       1,
       {1.0, 50.0, 0.0, 0.0, 5.0, 1.0},
       6},
      {"Fem::FemBCLumpedPort",
       [](Obj::ProjectObject* o) {
         // The opposite choice: DefinedBy stays at 0, so the circuit values 75.0 and 1e-12 are
         // handed over and the surface resistance of 50.0 is left out. The excitation was not set
         // and arrives as 0.0.
         auto& p = as<Fem::FemBCLumpedPort>(o);
         p.Resistance.set_value(75.0);
         p.SurfaceResistance.set_value(50.0);
         p.Capacitance.set_value(1e-12);
         p.Direction.set_value(2L);
       },
       1,
       {0.0, 75.0, 0.0, 1e-12, 2.0, 0.0},
       6},
  };
  for (const Case& c : cases) {
    auto* leaf = add(c.cls, "Leaf");
    ASSERT_NE(leaf, nullptr);
    c.set(leaf);
    // The record is made with the leaf's id and filled by the leaf itself; type, combo value and
    // entity kind are set by getBCValues. Combo value 1 and entity kind 0 set these leaves apart
    // from the table leaves of a later test, which give 3 and 3.
    kvCAE::CAEBC record(leaf->getObjectId());
    EXPECT_TRUE(leaf->getBCValues(&record)) << c.cls;
    EXPECT_EQ(record.type, static_cast<kvCAE::BCType>(leaf->getConditionType())) << c.cls;
    EXPECT_EQ(record.comboValue, 1u) << c.cls;
    EXPECT_EQ(record.id, leaf->getObjectId());
    EXPECT_EQ(record.entityKind, 0) << c.cls;
    std::vector<CaseRow> expected;
    // Each load step ends at its own number here, so the time equals the step. With three load
    // steps a ground gives the four rows 0 to 3, and a lumped port, starting at 1, gives three.
    for (unsigned s = c.first; s <= 3; ++s) expected.push_back({s, double(s), c.values});
    expectRows(rowsOf(record), expected, c.cls);
    for (const auto& [step, entry] : record.getSteps()) {
      EXPECT_EQ(entry->imposed.size(), c.flags) << c.cls;
      EXPECT_EQ(entry->valType, kvGph::ConditionStepValue) << c.cls;
    }

    // Outside a study nothing is handed over.
    leaf->setParent(nullptr);
    kvCAE::CAEBC alone(leaf->getObjectId());
    // The return value is not looked at; what counts is that the record stays without entries and
    // keeps the name "Unknown". A second record is needed because the first one is already filled.
    leaf->getBCValues(&alone);
    EXPECT_EQ(alone.getNumEntries(), 0u) << c.cls;
    EXPECT_EQ(alone.name, "Unknown") << c.cls;
    // The leaf was still in the study's Member list while its parent was cleared, so the parent is
    // set again to keep both directions of the link in step for the rest of the test.
    leaf->setParent(study);
  }
  // One load step: the ground hands steps 0 and 1, the lumped port step 1 alone.
  setSteps(1);
  auto* ground = add("Fem::FemBCEmGround", "Ground1");
  kvCAE::CAEBC two(ground->getObjectId());
  ground->getBCValues(&two);
  expectRows(rowsOf(two), {{0, 0.0, {0.0}}, {1, 1.0, {0.0}}}, "ground of one step");
  auto* lumped = add("Fem::FemBCLumpedPort", "Lumped1");
  kvCAE::CAEBC one(lumped->getObjectId());
  lumped->getBCValues(&one);
  // An untouched lumped port hands over six zeros: the circuit definition and the direction "+X"
  // are both index 0, the excitation is off and the values are zero. The row is still sent, for
  // step 1.
  expectRows(rowsOf(one), {{1, 1.0, {0, 0, 0, 0, 0, 0}}}, "lumped port of one step");
}

TEST_F(EmConditionTest, MarkersWithoutTableRowsAddNoAmplitudes) {
  for (const char* cls : {"Fem::FemBCEmGround", "Fem::FemBCEmPEC", "Fem::FemBCEmPMC"}) {
    auto* marker = add(cls, "Marker");
    // True with an empty list means that the marker was asked and has no amplitude to add, while
    // false means that it could not answer because it has no study. The list is shared by both
    // calls, so it must still be empty when the second one starts.
    std::vector<kvMsh::KMESHBoundaryCondition*> records;
    EXPECT_TRUE(marker->getAmplitudes(records)) << cls;
    EXPECT_TRUE(records.empty()) << cls;
    marker->setParent(nullptr);
    EXPECT_FALSE(marker->getAmplitudes(records)) << cls;
  }
}

TEST_F(EmConditionTest, TableLeavesHandTheirRowsThroughTheBase) {
  setSteps(2);
  // rows lists the table as it must be handed over, one inner list per table row. Row 0 belongs to
  // time 0 and holds zeros for the loads; the constant value fills the rows after it, so a charge
  // of 5e-6 over two load steps gives {0}, {5e-6}, {5e-6}.
  struct Case {
    const char* cls;
    std::function<void(Obj::ProjectObject*)> set;
    std::vector<std::vector<double>> rows;  // rows 0, 1, 2
  };
  const std::vector<Case> cases = {
      {"Fem::FemBCEmInsulating", [](Obj::ProjectObject*) {}, {{0}, {1}, {1}}},
      {"Fem::FemBCZeroCharge", [](Obj::ProjectObject*) {}, {{0}, {1}, {1}}},
      {"Fem::FemBCCharge",
       [](Obj::ProjectObject* o) { as<Fem::FemBCCharge>(o).Charge.set_value(5e-6); },
       {{0}, {5e-6}, {5e-6}}},
      {"Fem::FemBCChargeDensity",
       [](Obj::ProjectObject* o) {
         as<Fem::FemBCChargeDensity>(o).SurfaceChargeDensity.set_value(2.0);
       },
       {{0}, {2}, {2}}},
      {"Fem::FemBCVoltage",
       [](Obj::ProjectObject* o) { as<Fem::FemBCVoltage>(o).Voltage.set_value(10.0); },
       {{0}, {10}, {10}}},
      {"Fem::FemBCElectricField",
       [](Obj::ProjectObject* o) {
         auto& e = as<Fem::FemBCElectricField>(o);
         e.ElectricFieldX.set_value(1.0);
         e.ElectricFieldY.set_value(2.0);
         e.ElectricFieldZ.set_value(3.0);
       },
       {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}}},
      {"Fem::FemBCEmConductivity",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmConductivity>(o).Conductivity.set_value(5.8e7); },
       {{0, 1}, {5.8e7, 1}, {5.8e7, 1}}},
      {"Fem::FemBCEmImpedance",
       [](Obj::ProjectObject* o) {
         auto& z = as<Fem::FemBCEmImpedance>(o);
         z.SurfaceResistance.set_value(1.0);
         z.SurfaceInductance.set_value(2e-9);
         z.SurfaceCapacitance.set_value(3e-12);
       },
       {{0, 0, 0}, {1, 2e-9, 3e-12}, {1, 2e-9, 3e-12}}},
      {"Fem::FemBCMagneticFluxDensity",
       [](Obj::ProjectObject* o) {
         // One component is set, yet three columns are expected: the components nobody entered
         // reach the case as 0 and do not leave a gap, giving {0, 0.5, 0} for steps 1 and 2.
         as<Fem::FemBCMagneticFluxDensity>(o).MagneticFluxDensityY.set_value(0.5);
       },
       {{0, 0, 0}, {0, 0.5, 0}, {0, 0.5, 0}}},
  };
  for (const Case& c : cases) {
    auto* leaf = add(c.cls, "Leaf");
    ASSERT_NE(leaf, nullptr);
    c.set(leaf);
    kvCAE::CAEBC record(leaf->getObjectId());
    EXPECT_TRUE(leaf->getBCValues(&record)) << c.cls;
    EXPECT_EQ(record.type, static_cast<kvCAE::BCType>(leaf->getConditionType())) << c.cls;
    // Combo value 3 marks records whose rows come from the leaf's table; the leaves that repeat
    // their properties give 1 and the current density gives 2. Entity kind is also filled on this
    // way and names the face from the selection made in add().
    EXPECT_EQ(record.comboValue, 3u) << c.cls;
    EXPECT_EQ(record.entityKind, 3) << c.cls;  // a face
    std::vector<CaseRow> expected;
    // The row index serves as step number and, turned into a double, as time. This holds because
    // two load steps with the default end times 1 and 2 follow time 0.
    for (unsigned s = 0; s < c.rows.size(); ++s) expected.push_back({s, double(s), c.rows[s]});
    expectRows(rowsOf(record), expected, c.cls);
  }
}

// --- edits, step views and unit changes -----------------------------------------------------

TEST_F(EmConditionTest, EveryValueThatReachesTheCaseMakesTheSolutionObsolete) {
  // Each row makes one edit on a fresh leaf and says whether the solution must become obsolete by
  // it. The Points row expects false: it shows that symbols do not count as input, and that the
  // test can tell an edit that matters from one that does not.
  struct Edit {
    const char* cls;
    const char* what;
    std::function<void(Obj::ProjectObject*)> edit;
    bool obsolete;
  };
  // The current density row needs the id of a real voltage condition to link, so one is made
  // before the table of edits. Its id is copied into the lambda by value, as a long, which is what
  // the link's set_value takes here.
  auto* voltage = add<Fem::FemBCVoltage>("Fem::FemBCVoltage", "V");
  voltage->Voltage.set_value(1.0);
  const long voltageId = voltage->getObjectId();
  const std::vector<Edit> edits = {
      {"Fem::FemBCEmFloating", "Potential",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmFloating>(o).Potential.set_value(3.0); }, true},
      {"Fem::FemBCEmFloating", "Points",
       [](Obj::ProjectObject* o) {
         as<Fem::FemBCEmFloating>(o).Points.set_values({{1, 2, 3}});
       },
       false},
      {"Fem::FemBCCurrent", "Current",
       [](Obj::ProjectObject* o) { as<Fem::FemBCCurrent>(o).Current.set_value(2.0); }, true},
      {"Fem::FemBCSurfaceCurrent", "Component X",
       [](Obj::ProjectObject* o) { as<Fem::FemBCSurfaceCurrent>(o).ComponentX.set_value(1.0); },
       true},
      {"Fem::FemBCLumpedPort", "Direction",
       [](Obj::ProjectObject* o) { as<Fem::FemBCLumpedPort>(o).Direction.set_value(3L); }, true},
      {"Fem::FemBCLumpedPort", "Excitation",
       [](Obj::ProjectObject* o) { as<Fem::FemBCLumpedPort>(o).Excitation.set_value(true); }, true},
      {"Fem::FemBCLumpedPort", "Defined By",
       [](Obj::ProjectObject* o) { as<Fem::FemBCLumpedPort>(o).DefinedBy.set_value(1L); }, true},
      {"Fem::FemBCWavePort", "Excitation",
       [](Obj::ProjectObject* o) { as<Fem::FemBCWavePort>(o).Excitation.set_value(true); }, true},
      {"Fem::FemBCWavePort", "Mode",
       [](Obj::ProjectObject* o) { as<Fem::FemBCWavePort>(o).Mode.set_value(3L); }, true},
      {"Fem::FemBCCurrentDensity", "Voltage BC1",
       [voltageId](Obj::ProjectObject* o) {
         as<Fem::FemBCCurrentDensity>(o).VoltageBC1.set_value(voltageId);
       },
       true},
      {"Fem::FemBCEmImpedance", "Surface Inductance",
       [](Obj::ProjectObject* o) {
         as<Fem::FemBCEmImpedance>(o).SurfaceInductance.set_value(1e-9);
       },
       true},
      {"Fem::FemBCEmVoltageDrop", "Voltage Drop",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmVoltageDrop>(o).VoltageDrop.set_value(1.0); },
       true},
      {"Fem::FemBCEmConductivity", "Permeability",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmConductivity>(o).Permeability.set_value(2.0); },
       true},
  };
  for (const Edit& e : edits) {
    auto* leaf = add(e.cls, "Edited");
    // The solved state is set after the leaf has been added and right before the edit, so neither
    // the new condition nor the edit of the row before can be mistaken for the effect under test.
    makeSolved();
    e.edit(leaf);
    EXPECT_EQ(solutionObsolete(), e.obsolete) << e.cls << " " << e.what;
  }
}

TEST_F(EmConditionTest, EditsWriteTheirColumnOnlyAndCurrentsLeaveTheTable) {
  setSteps(2);
  auto& impedance = as<Fem::FemBCEmImpedance>(add("Fem::FemBCEmImpedance", "Z"));
  impedance.SurfaceInductance.set_value(2.5e-9);
  // Column 1 is the inductance; resistance and capacitance are columns 0 and 2. The edit writes
  // the value to the rows of the two load steps and leaves 0 at time 0, with each row flagged,
  // while the neighbouring columns keep their zeros.
  EXPECT_EQ(column(&impedance, 1), (std::vector<double>{0, 2.5e-9, 2.5e-9}));
  EXPECT_EQ(flagsOf(&impedance, 1), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(column(&impedance, 0), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(column(&impedance, 2), (std::vector<double>{0, 0, 0}));

  auto& lumped = as<Fem::FemBCLumpedPort>(add("Fem::FemBCLumpedPort", "Lumped"));
  lumped.Inductance.set_value(2.5e-9);
  EXPECT_EQ(column(&lumped, 1), (std::vector<double>{0, 2.5e-9, 2.5e-9}));
  // The snapshot is taken after the inductance has been written, so the comparison runs against a
  // table with real values. Direction and excitation have no column of their own and reach the
  // case from the properties.
  const auto lumpedTable = wholeTable(&lumped);
  lumped.Direction.set_value(4L);
  lumped.Excitation.set_value(true);
  EXPECT_EQ(wholeTable(&lumped), lumpedTable);

  auto& conductivity = as<Fem::FemBCEmConductivity>(add("Fem::FemBCEmConductivity", "Sigma"));
  // An untouched permeability column holds 1 in each row, time 0 included. After an edit it
  // follows the same pattern as the others, 0 at time 0 and the new value from step 1 on, hence
  // {0, 4, 4}.
  conductivity.Permeability.set_value(4.0);
  EXPECT_EQ(column(&conductivity, 1), (std::vector<double>{0, 4, 4}));

  auto& field = as<Fem::FemBCElectricField>(add("Fem::FemBCElectricField", "E"));
  field.ElectricFieldY.set_value(7.0);
  EXPECT_EQ(column(&field, 1), (std::vector<double>{0, 7, 7}));
  EXPECT_EQ(column(&field, 0), (std::vector<double>{0, 0, 0}));

  auto& flux = as<Fem::FemBCMagneticFluxDensity>(add("Fem::FemBCMagneticFluxDensity", "B"));
  flux.MagneticFluxDensityY.set_value(0.25);
  EXPECT_EQ(flux.MagneticFluxDensityX.get_value(), 0.0);
  EXPECT_EQ(flux.MagneticFluxDensityZ.get_value(), 0.0);
  EXPECT_EQ(column(&flux, 1), (std::vector<double>{0, 0.25, 0.25}));

  for (const char* cls : {"Fem::FemBCCurrent", "Fem::FemBCSurfaceCurrent"}) {
    auto* current = add(cls, "I");
    const auto before = wholeTable(current);
    // The property is looked up by name because the two classes have no common base here that
    // offers Current. The whole table is compared, since a current goes to the case from its
    // property and its edit must not touch a single cell.
    dynamic_cast<Obj::PropertyFloatScientific*>(current->get_property_by_name("Current"))
        ->set_value(5.0);
    EXPECT_EQ(wholeTable(current), before) << cls;
  }
  // While the table side edits, a property change leaves the table alone.
  impedance.setUpdateTableOnChange(false);
  // With the update switched off, 9.0 stays in the property and the column keeps 2.5e-9. The
  // switch guards against a loop in which the table sets the property and the property rewrites
  // the table. It is not switched on again, so edits to this impedance after this point would not
  // reach the table.
  impedance.SurfaceInductance.set_value(9.0);
  EXPECT_EQ(column(&impedance, 1), (std::vector<double>{0, 2.5e-9, 2.5e-9}));
}

TEST_F(EmConditionTest, LookingAtAStepShowsItsRowAndRewritesNothing) {
  setSteps(3);
  // Tabular quantities: each step's own value, entered at that step.
  struct Tabular {
    const char* cls;
    const char* name;
  };
  for (const Tabular& t : {Tabular{"Fem::FemBCCharge", "Charge"},
                           {"Fem::FemBCVoltage", "Voltage"},
                           {"Fem::FemBCChargeDensity", "Surface Charge Density"},
                           {"Fem::FemBCEmConductivity", "Conductivity"}}) {
    auto* leaf = add(t.cls, "Tabular");
    // The quantity is fetched by its display name, which lets one loop serve four classes. The
    // display name may differ from the member name, as "Surface Charge Density" does from
    // SurfaceChargeDensity.
    auto* q = dynamic_cast<Obj::PropertyBCQuantity*>(leaf->get_property_by_name(t.name));
    ASSERT_NE(q, nullptr) << t.cls;
    // The kind is changed without an event, so no reaction to the change can write to the column.
    // It has to be done before the cells are filled: for a constant quantity, an edit of the
    // property would spread one value over the load steps.
    q->setLoadValueType_NoEvent(kvGph::Tabular);
    for (long step = 1; step <= 3; ++step) {
      setCurrentStep(step);
      // Step s gets 10 * s in row s, so the column becomes {0, 10, 20, 30}. Distinct values are
      // needed: with equal ones the view of step 2 could not be told from that of step 3. The
      // property is then set to -1.0 at each step and must not reach the cells.
      setCell(leaf, int(step), 0, 10.0 * double(step));
      // Editing the property of a Tabular quantity leaves its column alone.
      q->set_value(-1.0);
    }
    const std::vector<double> steps{0, 10, 20, 30};
    ASSERT_EQ(column(leaf, 0), steps) << t.cls;
    // The study stands at step 3 and the property at -1.0 when step 2 is viewed. A result of 20.0
    // can then come from row 2 of the table alone, neither from the last edit nor from the current
    // step.
    setCurrentStep(3);
    makeSolved();
    // The view asks the leaf for step 2.
    if (auto* charge = dynamic_cast<Fem::FemBCCharge*>(leaf)) charge->updateCurrentStep(2);
    // updateCurrentStep is called through the concrete class, so the leaf is cast to each of the
    // four in turn; the one that fits makes the call. A fifth class added to the list above needs
    // its own line here, or its property would keep -1.0.
    if (auto* voltage = dynamic_cast<Fem::FemBCVoltage*>(leaf)) voltage->updateCurrentStep(2);
    if (auto* density = dynamic_cast<Fem::FemBCChargeDensity*>(leaf)) density->updateCurrentStep(2);
    if (auto* sigma = dynamic_cast<Fem::FemBCEmConductivity*>(leaf)) sigma->updateCurrentStep(2);
    EXPECT_EQ(q->get_value(), 20.0) << t.cls;
    EXPECT_EQ(column(leaf, 0), steps) << t.cls;
    // Showing a step sets the property, but it is no edit by the user, so the solution must stay
    // solved. The column check before it guards the same rule from the table's side: a view that
    // wrote back would replace the other steps' values by 20.
    EXPECT_FALSE(solutionObsolete()) << t.cls;
    EXPECT_EQ(leaf->check_input(), Interface::Valid) << t.cls;
    // A moved end time re-times the rows and keeps their values.
    leaf->updateTimeSteps({1.0, 2.0, 3.5});
    EXPECT_EQ(column(leaf, 0), steps) << t.cls;
    // The three end times give four rows because time 0 is kept in front. Index 0 of the whole
    // table is the time column, so this reads {0, 1, 2, 3.5} and only the last time has moved.
    EXPECT_EQ(wholeTable(leaf)[0], (std::vector<double>{0, 1, 2, 3.5})) << t.cls;
  }

  // The impedance shows the step's three values, each in its own property.
  auto& impedance = as<Fem::FemBCEmImpedance>(add("Fem::FemBCEmImpedance", "Z"));
  kvGph::EditorCoreData* table = impedance.getCoreTableData();
  // Writes row 2 straight into the table, in the column order resistance, inductance, capacitance,
  // so the properties still hold their old values. The view of step 2 then has to bring each of
  // the three numbers to its own property.
  ASSERT_TRUE(table->setDependentDataByRow(2, std::vector<double>{4.0, 5e-9, 6e-12}));
  const auto impedanceTable = wholeTable(&impedance);
  impedance.updateCurrentStep(2);
  EXPECT_EQ(impedance.SurfaceResistance.get_value(), 4.0);
  EXPECT_EQ(impedance.SurfaceInductance.get_value(), 5e-9);
  EXPECT_EQ(impedance.SurfaceCapacitance.get_value(), 6e-12);
  EXPECT_EQ(wholeTable(&impedance), impedanceTable);
  impedance.updateCurrentStep(7);  // no such row
  // With three load steps the table has rows 0 to 3, so step 7 names none. The call is then
  // without effect, and the property keeps the 4.0 shown for step 2 and does not fall to zero.
  EXPECT_EQ(impedance.SurfaceResistance.get_value(), 4.0);

  // The lumped port hands its properties for every step: no step's row replaces them, not
  // even the zeros of time 0.
  auto& lumped = as<Fem::FemBCLumpedPort>(add("Fem::FemBCLumpedPort", "Lumped"));
  lumped.Resistance.set_value(50.0);
  lumped.Inductance.set_value(1e-9);
  // This record is taken before the table is given a foreign row. The same record made after the
  // step views must have equal rows, which proves that the case comes from the properties and not
  // from the cells.
  kvCAE::CAEBC before(lumped.getObjectId());
  lumped.getBCValues(&before);
  ASSERT_TRUE(
      lumped.getCoreTableData()->setDependentDataByRow(2, std::vector<double>{1, 2, 3, 4, 5, 6}));
  // Step 0 is tried for its row of zeros and step 2 for the row 1 to 6 written above. Either would
  // change resistance and inductance at once if the port took values from its table.
  for (int step : {0, 2}) {
    lumped.updateCurrentStep(step);
    EXPECT_EQ(lumped.Resistance.get_value(), 50.0) << step;
    EXPECT_EQ(lumped.Inductance.get_value(), 1e-9) << step;
  }
  kvCAE::CAEBC after(lumped.getObjectId());
  lumped.getBCValues(&after);
  expectRows(rowsOf(after), rowsOf(before), "lumped port after step views");

  // A current holds for every step: a step's (unrelated) row does not replace it.
  auto& current = as<Fem::FemBCCurrent>(add("Fem::FemBCCurrent", "I"));
  current.Current.set_value(3.0);
  // The current's edit did not write to its table, so the row of step 1 has nothing to do with
  // 3.0. Were the view to load that row, it would silently replace the value that holds for the
  // whole analysis.
  current.updateCurrentStep(1);
  EXPECT_EQ(current.Current.get_value(), 3.0);
  auto& surface = as<Fem::FemBCSurfaceCurrent>(add("Fem::FemBCSurfaceCurrent", "K"));
  surface.Current.set_value(4.0);
  surface.updateCurrentStep(1);
  EXPECT_EQ(surface.Current.get_value(), 4.0);
}

TEST_F(EmConditionTest, UnitRoundTripsConvertEachValueAndColumnOnce) {
  setSteps(2);
  auto& field = as<Fem::FemBCElectricField>(add("Fem::FemBCElectricField", "E"));
  field.ElectricFieldX.set_value(100.0);  // V/m, constant
  auto& density = as<Fem::FemBCChargeDensity>(add("Fem::FemBCChargeDensity", "Rho"));
  // The one tabular quantity among constant ones. Its two steps hold different values, 2.0e-3 and
  // 3.0e-3, so a conversion that treated it as constant and filled the column from the property
  // would be noticed.
  density.SurfaceChargeDensity.setLoadValueType_NoEvent(kvGph::Tabular);
  setCell(&density, 1, 0, 2.0e-3);  // C/m², tabular
  setCell(&density, 2, 0, 3.0e-3);
  // Brings the property to the value of step 2, 3.0e-3, before the snapshot is taken. Property and
  // row then agree in the starting state, and the round trip has a defined value to return to.
  density.updateCurrentStep(2);
  auto& sigma = as<Fem::FemBCEmConductivity>(add("Fem::FemBCEmConductivity", "Sigma"));
  sigma.Conductivity.set_value(5.8e7);
  sigma.Permeability.set_value(2.0);
  auto& flux = as<Fem::FemBCMagneticFluxDensity>(add("Fem::FemBCMagneticFluxDensity", "B"));
  flux.MagneticFluxDensityZ.set_value(1.2);
  auto& voltage = as<Fem::FemBCVoltage>(add("Fem::FemBCVoltage", "V"));
  voltage.Voltage.set_value(10.0);
  auto& drop = as<Fem::FemBCEmVoltageDrop>(add("Fem::FemBCEmVoltageDrop", "Drop"));
  drop.VoltageDrop.set_value(1.5);
  auto& radiation = as<Fem::FemBCEmRadiation>(add("Fem::FemBCEmRadiation", "Radiation"));
  radiation.Radiation.set_value(0.3);

  // Names a property together with the table column that mirrors it. The column matters where a
  // leaf has several components: the Z component of the flux density is column 2, while the others
  // watched here use column 0.
  struct Watched {
    Obj::ProjectObject* leaf;
    const char* name;
    int column;
  };
  const std::vector<Watched> watched = {{&field, "Electric Field X", 0},
                                        {&density, "Surface Charge Density", 0},
                                        {&sigma, "Conductivity", 0},
                                        {&flux, "Magnetic Flux Density Z", 2},
                                        {&voltage, "Voltage", 0}};
  // tables and values are filled in the order of watched and read back with the same index after
  // the return to system 1. They are taken before the first unit change, so they hold what was
  // entered.
  std::vector<std::vector<std::vector<double>>> tables;
  std::vector<double> values;
  for (const Watched& w : watched) {
    tables.push_back(wholeTable(w.leaf));
    values.push_back(numberOf(w.leaf, w.name));
  }
  const double dropValue = drop.VoltageDrop.get_value();
  makeSolved();

  useSystem(3);  // tonne-mm-s with millivolts
  // The voltage in mV: the constant column follows its property once, not twice.
  EXPECT_NEAR(voltage.Voltage.get_value(), 1.0e4, 1e-9);
  // 10 V become 1.0e4 mV. If the column were converted in its own right and then again through its
  // property, or the property fed back from a converted cell, the factor 1000 would apply twice
  // and 1.0e7 would stand here.
  EXPECT_NEAR(column(&voltage, 0)[1], voltage.Voltage.get_value(), 1e-9);
  EXPECT_NEAR(drop.VoltageDrop.get_value(), 1.5e3, 1e-9);
  for (const Watched& w : watched) {
    // The ratio of cell to property must be 1 whatever the unit factor is, so no factor has to be
    // written down for each quantity. The tabular density is left out, because its row 1 belongs
    // to another step than the one its property shows.
    if (loadKindOf(w.leaf, w.name) == kvGph::Constant) {
      EXPECT_NEAR(column(w.leaf, w.column)[1] / numberOf(w.leaf, w.name), 1.0, 1e-12) << w.name;
    }
  }
  // Both cells take the same factor, so their ratio stays 3.0e-3 / 2.0e-3 = 1.5 in any system. A
  // ratio of 1 would mean that the steps had been overwritten by one value.
  const std::vector<double> mm = column(&density, 0);
  EXPECT_NEAR(mm[2] / mm[1], 1.5, 1e-12);  // the tabular steps stay apart
  setCurrentStep(2);
  density.updateCurrentStep(2);
  // The step view is asked for again after the change of units: the property must show the
  // converted row 2, not the old number and not a number converted once more on the way from the
  // table.
  EXPECT_NEAR(density.SurfaceChargeDensity.get_value() / mm[2], 1.0, 1e-12);
  EXPECT_EQ(sigma.Permeability.get_value(), 2.0);
  EXPECT_EQ(radiation.Radiation.get_value(), 0.3);  // plain numbers keep their values
  // A change of units alters the numbers but not the model, so the solution stays solved although
  // properties and table cells have been rewritten.
  EXPECT_FALSE(solutionObsolete());

  useSystem(1);
  for (std::size_t i = 0; i < watched.size(); ++i) {
    const auto back = wholeTable(watched[i].leaf);
    ASSERT_EQ(back.size(), tables[i].size()) << watched[i].name;
    for (std::size_t c = 0; c < back.size(); ++c) {
      ASSERT_EQ(back[c].size(), tables[i][c].size()) << watched[i].name;
      // The tolerance is relative to the stored number, as the values range from 1e-3 to 1e7.
      // Where the stored number is 0 the tolerance is 0 too, so the cells of time 0 have to come
      // back as exact zeros. Column 0 of the snapshot is the time, which is covered as well.
      for (std::size_t r = 0; r < back[c].size(); ++r)
        EXPECT_NEAR(back[c][r], tables[i][c][r], 1e-12 * std::abs(tables[i][c][r]))
            << watched[i].name;
    }
    EXPECT_NEAR(numberOf(watched[i].leaf, watched[i].name), values[i], 1e-12 * std::abs(values[i]))
        << watched[i].name;
    // The load value kind has to survive both conversions. If a conversion turned the tabular
    // density into a constant one, its next edit would fill the whole column.
    EXPECT_EQ(loadKindOf(watched[i].leaf, watched[i].name),
              watched[i].leaf == &density ? kvGph::Tabular : kvGph::Constant);
  }
  EXPECT_NEAR(drop.VoltageDrop.get_value(), dropValue, 1e-12 * dropValue);
}

// --- checks ------------------------------------------------------------------------------------

/// Fills the values of a leaf so that only its physics decides its check.
void fill(Obj::ProjectObject* o) {
  if (auto* c = dynamic_cast<Fem::FemBCCharge*>(o)) c->Charge.set_value(1e-6);
  if (auto* c = dynamic_cast<Fem::FemBCChargeDensity*>(o)) c->SurfaceChargeDensity.set_value(1.0);
  if (auto* c = dynamic_cast<Fem::FemBCEmConductivity*>(o)) c->Conductivity.set_value(1.0);
  if (auto* c = dynamic_cast<Fem::FemBCVoltage*>(o)) c->Voltage.set_value(1.0);
  if (auto* c = dynamic_cast<Fem::FemBCCurrent*>(o)) c->Current.set_value(1.0);
  if (auto* c = dynamic_cast<Fem::FemBCSurfaceCurrent*>(o)) c->Current.set_value(1.0);
  if (auto* c = dynamic_cast<Fem::FemBCElectricField*>(o)) {
    c->ElectricFieldX.set_value(1.0);
    c->ElectricFieldY.set_value(1.0);
    c->ElectricFieldZ.set_value(1.0);
  }
  // One component is enough here: with X alone set, the flux density passes its check in
  // magnetostatics, while with none set the check gives Undefined.
  if (auto* c = dynamic_cast<Fem::FemBCMagneticFluxDensity*>(o))
    c->MagneticFluxDensityX.set_value(1.0);
}

TEST_F(EmConditionTest, ChecksAcceptTheirPhysicsAndAnalysesOnly) {
  struct Gate {
    const char* cls;
    long physics;
    long analysis;
    // Expected result of check_input and, after it, of the stored object state: 3 where the
    // condition is accepted and 2 where it does not belong to the physics or analysis. The console
    // message is tied to the 2.
    int expected;
  };
  const std::vector<Gate> gates = {
      {"Fem::FemBCChargeDensity", Electromagnetics, ElectroStatic, 3},
      {"Fem::FemBCChargeDensity", Electromagnetics, MagnetoStatic, 2},
      {"Fem::FemBCElectricField", Electromagnetics, ElectroStatic, 3},
      {"Fem::FemBCElectricField", Electromagnetics, MagnetoStatic, 2},
      {"Fem::FemBCCharge", Electromagnetics, MagnetoStatic, 3},
      {"Fem::FemBCEmConductivity", Electromagnetics, Driven, 3},
      {"Fem::FemBCEmInsulating", Electromagnetics, ElectroStatic, 2},
      {"Fem::FemBCEmInsulating", Electromagnetics, MagnetoStatic, 3},
      {"Fem::FemBCEmVoltageDrop", Electromagnetics, ElectroStatic, 3},
      {"Fem::FemBCEmVoltageDrop", Electromagnetics, MagnetoStatic, 2},
      {"Fem::FemBCMagneticFluxDensity", Electromagnetics, MagnetoStatic, 3},
      {"Fem::FemBCMagneticFluxDensity", Electromagnetics, Eigenmode, 2},
      {"Fem::FemBCEmImpedance", Electromagnetics, Eigenmode, 3},
      {"Fem::FemBCEmImpedance", Electromagnetics, Driven, 3},
      {"Fem::FemBCEmImpedance", Electromagnetics, TransientFullWave, 3},
      {"Fem::FemBCEmImpedance", Thermal, 0, 2},
      {"Fem::FemBCEmGround", Electromagnetics, TransientFullWave, 3},
      {"Fem::FemBCEmGround", Thermal, 0, 2},
      {"Fem::FemBCEmRadiation", Electromagnetics, Driven, 3},
      {"Fem::FemBCEmAbsorbing", Structural, 0, 2},
      {"Fem::FemBCCurrent", Electromagnetics, MagnetoStatic, 3},
      {"Fem::FemBCZeroCharge", Structural, 0, 2},
      {"Fem::FemBCSurfaceCurrent", Electromagnetics, Driven, 3},
      {"Fem::FemBCLumpedPort", Electromagnetics, Driven, 3},
      {"Fem::FemBCLumpedPort", Structural, 0, 2},
      {"Fem::FemBCWavePort", Electromagnetics, Eigenmode, 3},
      {"Fem::FemBCWavePort", Thermal, 0, 2},
      {"Fem::FemBCVoltage", Structural, 0, 3},  // a voltage serves every physics
  };
  for (const Gate& g : gates) {
    auto* leaf = add(g.cls, "Checked");
    fill(leaf);
    // The leaf is made and filled first, while the project is still electromagnetic. The physics
    // is set before the analysis because the analysis index counts within the chosen physics, so 0
    // means something else under Thermal than under Electromagnetics.
    fem->PhysicsType.set_value(g.physics);
    fem->AnalysisType.set_value(g.analysis);
    // Capturing starts after the settings have been changed, so the errors seen are those of the
    // check. The message is expected for 2 and must be absent for 3, which the comparison of two
    // truth values covers in one line.
    femtest::ConsoleCapture console;
    EXPECT_EQ(leaf->check_input(), g.expected) << g.cls << " " << g.physics << "/" << g.analysis;
    EXPECT_EQ(leaf->getObjectState(), g.expected) << g.cls;
    const std::string message = std::string("\"") + leaf->Label.get_value() +
                                "\" is not supported for this analysis type.\n";
    EXPECT_EQ(console.anyErrorContains(message), g.expected == 2) << g.cls;
    // Suppressed: 5, the state and the console untouched.
    leaf->suppress();
    // A second capture starts empty, so the message of the first check does not count. A
    // suppressed leaf returns 5 to the caller but keeps its earlier state, 2 or 3, which is what
    // it goes back to showing when it is active again.
    femtest::ConsoleCapture quiet;
    EXPECT_EQ(leaf->check_input(), 5) << g.cls;
    EXPECT_EQ(leaf->getObjectState(), g.expected) << g.cls;
    EXPECT_TRUE(quiet.errors.empty()) << g.cls;
    // The next leaf is added under electromagnetics again. The analysis is not reset, since each
    // row sets its own before the check.
    fem->PhysicsType.set_value(Electromagnetics);
  }
  // Scoped on nothing, a valid leaf stays undefined.
  auto* unscoped = add("Fem::FemBCEmPEC", "Unscoped", false);
  // Driven electromagnetics accepts the wall conditions, and this one has no value to fill, so the
  // missing selection is the one thing left that can hold the check at Undefined.
  fem->AnalysisType.set_value(Driven);
  EXPECT_EQ(unscoped->check_input(), Interface::Undefined);
}

// The solver counts the modes of a wave port from 1: a mode below names none, and the check
// says so where it let the solve go on to a configuration the solver refuses.
TEST_F(EmConditionTest, AWavePortsModeIsCountedFromOne) {
  fem->AnalysisType.set_value(Driven);
  auto* port = add<Fem::FemBCWavePort>("Fem::FemBCWavePort", "Port");
  ASSERT_NE(port, nullptr);
  // One port is checked four times, valid modes first and then 0 and -2. The state is compared
  // each time, so a refused mode must replace the accepted state left by the check before. No
  // upper limit is expected: 4 passes like 1.
  const struct {
    long mode;
    int expected;
  } cases[] = {{1, 3}, {4, 3}, {0, 2}, {-2, 2}};
  for (const auto& c : cases) {
    port->Mode.set_value(c.mode);
    femtest::ConsoleCapture console;
    EXPECT_EQ(port->check_input(), c.expected) << c.mode;
    EXPECT_EQ(port->getObjectState(), c.expected) << c.mode;
    // The searched text ends with the semicolon after the number, so the message has to name
    // exactly this mode. It is expected for the refused modes and must be missing for the valid
    // ones.
    EXPECT_EQ(console.anyErrorContains("\"Port\" names the mode " + std::to_string(c.mode) + ";"), c.expected == 2)
        << c.mode << console.transcript();
  }
}

TEST_F(EmConditionTest, BlankValuesAreRefusedByTheCheckAndTheCase) {
  setSteps(2);
  fem->AnalysisType.set_value(ElectroStatic);
  for (const char* cls : {"Fem::FemBCCurrent", "Fem::FemBCSurfaceCurrent", "Fem::FemBCCharge",
                          "Fem::FemBCChargeDensity", "Fem::FemBCVoltage", "Fem::FemBCElectricField",
                          "Fem::FemBCEmConductivity"}) {
    // Each leaf is checked twice in electrostatics, which accepts the listed classes: first as
    // created, then with its value filled. The value is the one thing that changes between the two
    // checks, so it alone turns Undefined into Valid.
    auto* leaf = add(cls, "Blank");
    EXPECT_EQ(leaf->check_input(), Interface::Undefined) << cls;
    EXPECT_EQ(leaf->getObjectState(), Interface::Undefined) << cls;
    fill(leaf);
    EXPECT_EQ(leaf->check_input(), Interface::Valid) << cls;
  }
  // The flux density belongs to magnetostatics, so the analysis is changed first. Otherwise the
  // check could stop at the analysis and say nothing about the blank components.
  fem->AnalysisType.set_value(MagnetoStatic);
  auto* flux = add("Fem::FemBCMagneticFluxDensity", "BlankB");
  EXPECT_EQ(flux->check_input(), Interface::Undefined);

  // A blank current never reaches the case.
  for (const char* cls : {"Fem::FemBCCurrent", "Fem::FemBCSurfaceCurrent"}) {
    auto* leaf = add(cls, "BlankCase");
    femtest::ConsoleCapture console;
    kvCAE::CAEBC record(leaf->getObjectId());
    // The case is asked for without a check before it, which proves that getBCValues refuses a
    // blank on its own. It returns false, leaves the record without entries and prints an error;
    // the text is matched up to the label, so what follows the label is free.
    EXPECT_FALSE(leaf->getBCValues(&record)) << cls;
    EXPECT_EQ(record.getNumEntries(), 0u) << cls;
    EXPECT_TRUE(console.anyErrorContains("Error: boundary condition \"BlankCase")) << cls;
  }
}

TEST_F(EmConditionTest, CurrentDensityLinksNameVoltageReferencesOfItsStudy) {
  setSteps(3);
  // Four candidates for a link: a voltage and a ground, which may be linked, a charge, which is of
  // the wrong kind, and a voltage that is suppressed. The first two are the ones get_voltageBCs
  // must list, in the order in which they were added.
  auto* voltage = add("Fem::FemBCVoltage", "V");
  auto* ground = add("Fem::FemBCEmGround", "G");
  auto* charge = add("Fem::FemBCCharge", "Q");
  auto* off = add("Fem::FemBCVoltage", "Off");
  off->suppress();
  auto& density = as<Fem::FemBCCurrentDensity>(add("Fem::FemBCCurrentDensity", "J"));
  std::vector<unsigned> ids;
  std::vector<std::string> labels;
  density.get_voltageBCs(ids, labels);
  EXPECT_EQ(ids, (std::vector<unsigned>{voltage->getObjectId(), ground->getObjectId()}));
  EXPECT_EQ(labels, (std::vector<std::string>{"V", "G"}));
  // The list of choices offered by the links is filled on request and not when a voltage is added,
  // so it is refreshed here before it is compared with the ids found above.
  density.updateAvailableVoltages();
  EXPECT_EQ(density.VoltageBC2.get_enum_ids(), ids);

  struct Links {
    const char* what;
    unsigned first, second;
    bool valid;
  };
  const unsigned v = voltage->getObjectId(), g = ground->getObjectId();
  // Both links have to be good for a valid condition: one unset link, with the id 0, is enough to
  // refuse it. The bad link stands first in one row and second in others, so a check that looked
  // at one side alone would fail.
  for (const Links& l : {Links{"never set", 0, 0, false},
                         {"one unset", v, 0, false},
                         {"no such condition", v, 9999, false},
                         {"suppressed voltage", v, off->getObjectId(), false},
                         {"a charge", charge->getObjectId(), g, false},
                         {"itself", v, density.getObjectId(), false},
                         {"voltage and ground", v, g, true}}) {
    // set_valueId takes the id as it is, even 9999, which no object has. The judgement is left to
    // check_input and getBCValues, which must agree: both are asked for each pair of ids.
    density.VoltageBC1.set_valueId(l.first);
    density.VoltageBC2.set_valueId(l.second);
    femtest::ConsoleCapture console;
    EXPECT_EQ(density.check_input(), l.valid ? Interface::Valid : Interface::Undefined) << l.what;
    kvCAE::CAEBC record(density.getObjectId());
    EXPECT_EQ(density.getBCValues(&record), l.valid) << l.what;
    if (!l.valid) {
      EXPECT_EQ(record.getNumEntries(), 0u) << l.what;
      EXPECT_TRUE(console.anyErrorContains("Error: boundary condition \"J")) << l.what;
      continue;
    }
    // Two steps whatever the number of load steps: zeros at 0, the two ids at the first end time.
    EXPECT_EQ(record.comboValue, 2u);
    EXPECT_EQ(record.type, kvCAE::BCType(47));
    // The study has three load steps and still two rows come out. The ids travel as doubles in the
    // value columns, so the row at time 1 reads {id of V, id of G}, in the order of the two links.
    expectRows(rowsOf(record), {{0, 0.0, {0.0, 0.0}}, {1, 1.0, {double(v), double(g)}}}, l.what);
  }
  // A linked voltage suppressed later breaks the link; the stored id stays.
  voltage->suppress();
  // Suppressing does not empty the link, unlike removing the condition. Because the id is kept,
  // unsuppressing the voltage below makes the link good again without the user choosing it anew.
  EXPECT_EQ(density.check_input(), Interface::Undefined);
  EXPECT_EQ(density.VoltageBC1.get_valueId(), v);

  // A copy links the same two conditions.
  voltage->unsuppress();
  // This copy is a plain local object that belongs to no project or study. The ids are therefore
  // taken over as numbers, without a lookup of the conditions they name.
  Fem::FemBCCurrentDensity copy;
  copy.deepCopy(density);
  EXPECT_EQ(copy.VoltageBC1.get_valueId(), v);
  EXPECT_EQ(copy.VoltageBC2.get_valueId(), g);
}

// A removed voltage condition is no link of the current density any more: its id stays free
// until the file is opened again, and then the next new object takes it. A link kept by id
// named that object, a condition the user never linked, and the study solved with it.
TEST_F(EmConditionTest, ALinkToARemovedVoltageGoesAndNamesNoNewConditionAfterReopening) {
  auto* voltage = add("Fem::FemBCVoltage", "V");
  auto* ground = add("Fem::FemBCEmGround", "G");
  auto& density = as<Fem::FemBCCurrentDensity>(add("Fem::FemBCCurrentDensity", "J"));
  // "Later" is added last, so its id is the highest one in use. Once it is removed and the file
  // opened again, that id is the next free one, which the test needs to provoke the mix-up.
  auto* later = add("Fem::FemBCVoltage", "Later");
  const unsigned laterId = later->getObjectId();
  density.updateAvailableVoltages();
  density.VoltageBC1.set_valueId(laterId);
  density.VoltageBC2.set_valueId(voltage->getObjectId());
  ASSERT_EQ(density.check_input(), Interface::Valid);

  // Removing "V" empties the second link, which named it, and leaves the first alone. An emptied
  // link reads 0, the same as one never set, so the check falls back to Undefined.
  fem->removeObject(voltage->getObjectId());
  EXPECT_EQ(density.VoltageBC1.get_valueId(), laterId);
  EXPECT_EQ(density.VoltageBC2.get_valueId(), 0u);
  EXPECT_EQ(density.check_input(), Interface::Undefined);
  // The second link is pointed at the ground to make the condition valid again. After the next
  // removal the first link is then the only reason for the check to fail.
  density.VoltageBC2.set_valueId(ground->getObjectId());
  ASSERT_EQ(density.check_input(), Interface::Valid);
  fem->removeObject(laterId);
  EXPECT_EQ(density.VoltageBC1.get_valueId(), 0u);
  EXPECT_EQ(density.VoltageBC2.get_valueId(), ground->getObjectId());
  EXPECT_EQ(density.check_input(), Interface::Undefined);

  const std::string file = scratch("em-removed-link") + "/em.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  // A new voltage condition: it takes the id the removed one had.
  const auto [j, fresh] = reopenedDensityAndFreshVoltage();
  ASSERT_NE(j, nullptr);
  ASSERT_NE(fresh, nullptr);
  // Confirms that the situation has really come about: the new condition has the id of the removed
  // one. Without this the expectations below could pass for the wrong reason.
  ASSERT_EQ(fresh->getObjectId(), laterId);
  // The refreshed list now offers "Fresh" under the old id. The link must still read 0 afterwards,
  // so the refresh may not choose an entry for the user.
  j->updateAvailableVoltages();
  EXPECT_EQ(j->VoltageBC1.get_valueId(), 0u);
  EXPECT_FALSE(j->linksAreValid());
  femtest::ConsoleCapture console;
  EXPECT_EQ(j->check_input(), Interface::Undefined);
}

// A file may hold a link to a condition it does not hold (written before a removal emptied the
// link). Opened, that id is the next new object's: the link goes, with a warning, and the new
// condition is not linked.
TEST_F(EmConditionTest, AStoredLinkToAConditionTheFileDoesNotHoldGoesOnOpening) {
  add("Fem::FemBCVoltage", "V");
  auto* ground = add("Fem::FemBCEmGround", "G");
  auto& density = as<Fem::FemBCCurrentDensity>(add("Fem::FemBCCurrentDensity", "J"));
  // The condition is made and removed at once, so goneId is an id that no object holds. It comes
  // after the other objects, which makes it the next id to be given out once the file is open
  // again.
  const unsigned goneId = add("Fem::FemBCVoltage", "Gone")->getObjectId();
  fem->removeObject(goneId);
  // The link is set after the removal, because a removal empties the links to the removed object.
  // In this order the dangling id stays in the property and is written to the file.
  density.VoltageBC1.set_valueId(goneId);
  const unsigned groundId = ground->getObjectId();
  density.VoltageBC2.set_valueId(groundId);

  const std::string file = scratch("em-dangling-link") + "/em.kvdb";
  ASSERT_TRUE(saveAs(file));
  // The capture has to start before the file is opened, since the warning is printed while the
  // links are resolved and not by a later check.
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file));
  const std::string warned = "\"J\" links the object " + std::to_string(goneId);
  EXPECT_TRUE(std::any_of(console.warnings.begin(), console.warnings.end(),
                          [&](const std::string& w) { return w.find(warned) != std::string::npos; }))
      << console.transcript();
  const auto [j, fresh] = reopenedDensityAndFreshVoltage();
  ASSERT_NE(j, nullptr);
  // Only the dangling link is emptied; the link to the ground, which the file does hold, keeps its
  // id. With one link gone the pair is no longer valid, whatever id the new condition takes.
  EXPECT_EQ(j->VoltageBC1.get_valueId(), 0u);
  EXPECT_EQ(j->VoltageBC2.get_valueId(), groundId);
  ASSERT_NE(fresh, nullptr);
  ASSERT_EQ(fresh->getObjectId(), goneId);
  j->updateAvailableVoltages();
  EXPECT_FALSE(j->linksAreValid());
}

TEST_F(EmConditionTest, CopiesTakeTheValuesAndSymbolsButKeepTheirLoadValueKinds) {
  // values names the properties to compare after the copy. Some are not touched by set, such as
  // "Surface Resistance" or "Offset", so the defaults are compared as well.
  struct Copied {
    const char* cls;
    std::function<void(Obj::ProjectObject*)> set;
    std::vector<const char*> values;
  };
  const std::vector<Copied> cases = {
      {"Fem::FemBCEmFloating",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmFloating>(o).Potential.set_value(2.5); },
       {"Potential"}},
      {"Fem::FemBCEmTangentialH",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmTangentialH>(o).MagneticField.set_value(9.0); },
       {"Magnetic Field"}},
      {"Fem::FemBCEmImpedance",
       [](Obj::ProjectObject* o) {
         as<Fem::FemBCEmImpedance>(o).SurfaceCapacitance.set_value(4e-12);
       },
       {"Surface Resistance", "Surface Capacitance"}},
      {"Fem::FemBCSurfaceCurrent",
       [](Obj::ProjectObject* o) {
         as<Fem::FemBCSurfaceCurrent>(o).Current.set_value(3.0);
         as<Fem::FemBCSurfaceCurrent>(o).ComponentY.set_value(1.0);
       },
       {"Current", "Component Y", "Component Z"}},
      {"Fem::FemBCLumpedPort",
       [](Obj::ProjectObject* o) {
         auto& p = as<Fem::FemBCLumpedPort>(o);
         p.Direction.set_value(6L);
         p.DefinedBy.set_value(1L);
         p.SurfaceInductance.set_value(2e-9);
         p.Excitation.set_value(true);
       },
       {"Direction", "Defined By", "Surface Inductance", "Excitation"}},
      {"Fem::FemBCWavePort",
       [](Obj::ProjectObject* o) {
         as<Fem::FemBCWavePort>(o).Mode.set_value(4L);
         as<Fem::FemBCWavePort>(o).Excitation.set_value(true);
       },
       {"Mode", "Offset", "Excitation"}},
      {"Fem::FemBCEmConductivity",
       [](Obj::ProjectObject* o) {
         as<Fem::FemBCEmConductivity>(o).Conductivity.set_value(3.0);
         as<Fem::FemBCEmConductivity>(o).Permeability.set_value(5.0);
       },
       {"Conductivity", "Permeability"}},
      {"Fem::FemBCElectricField",
       [](Obj::ProjectObject* o) {
         auto& e = as<Fem::FemBCElectricField>(o);
         e.ElectricFieldZ.set_value(8.0);
         // The source is made Free to differ from the kind a new leaf has. The copy must take the
         // 8.0 but stay Constant, as the loop below checks for each property that has a kind.
         e.ElectricFieldZ.setLoadValueType_NoEvent(kvGph::Free);
       },
       {"Electric Field Z"}},
  };
  for (const Copied& c : cases) {
    auto* source = add(c.cls, "Source");
    c.set(source);
    source->Points.set_values_no_event({{1, 2, 3}});
    source->Normals.set_values_no_event({{0, 0, 1}});
    // The copy is added to the project alone, with no study and no selection, so the Face1 found
    // in it afterwards can only have come from deepCopy.
    auto* copy = dynamic_cast<Fem::FemBoundaryCondition*>(fem->add_object(c.cls, "Copy"));
    ASSERT_NE(copy, nullptr) << c.cls;
    copy->deepCopy(*source);
    for (const char* name : c.values) {
      EXPECT_EQ(numberOf(copy, name), numberOf(source, name)) << c.cls << " " << name;
      // Flags, choices and plain numbers have no load value kind and give -1, so the comparison of
      // kinds is skipped for them.
      if (loadKindOf(source, name) != -1) {
        EXPECT_EQ(loadKindOf(copy, name), kvGph::Constant) << c.cls << " " << name;
      }
    }
    ASSERT_EQ(copy->Points.values.size(), 1u) << c.cls;
    femtest::expectNear(copy->Points.values[0], {1, 2, 3});
    ASSERT_EQ(copy->Normals.values.size(), 1u) << c.cls;
    EXPECT_EQ(copy->Geometry.names, std::vector<std::string>{"Face1"}) << c.cls;
    // A copied port shows the values its copied choice selects.
    if (auto* port = dynamic_cast<Fem::FemBCLumpedPort*>(copy)) {
      // The source was switched to surface values. Taking over the choice is not enough: the copy
      // must also show the surface group, which for a new port is hidden.
      EXPECT_FALSE(port->SurfaceInductance.testStatus(Obj::Property::Hidden));
    }
  }
}

// --- the project file --------------------------------------------------------------------------

TEST_F(EmConditionTest, EveryLeafSavesAndReopensEqual) {
  setSteps(2);
  struct Stored {
    const char* cls;
    const char* label;
    std::function<void(Obj::ProjectObject*)> set;
    std::vector<const char*> values;
  };
  auto* voltageRef = add<Fem::FemBCVoltage>("Fem::FemBCVoltage", "RefV");
  // The reference voltage is tabular with a different value for each step, 3.0 and 4.0, and shows
  // step 2 when it is saved. Property, kind and both cells then have to come back separately; one
  // value spread over the column would not match.
  voltageRef->Voltage.setLoadValueType_NoEvent(kvGph::Tabular);
  setCell(voltageRef, 1, 0, 3.0);
  setCell(voltageRef, 2, 0, 4.0);
  voltageRef->updateCurrentStep(2);
  auto* groundRef = add("Fem::FemBCEmGround", "RefG");
  const long v = voltageRef->getObjectId(), g = groundRef->getObjectId();
  const std::vector<Stored> stored = {
      {"Fem::FemBCEmPEC", "Pec", [](Obj::ProjectObject*) {}, {}},
      {"Fem::FemBCEmPMC", "Pmc", [](Obj::ProjectObject*) {}, {}},
      {"Fem::FemBCEmInsulating",
       "Insulating",
       [](Obj::ProjectObject* o) {
         // This leaf has no value property, so a cell is written directly. 0.5 differs from the
         // default of 1, which makes sure that the table is read from the file and not just built
         // again on opening.
         o->getCoreTableData()->setDependentDataByRow(2, std::vector<double>{0.5});
       },
       {}},
      {"Fem::FemBCEmFloating",
       "Floating",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmFloating>(o).Potential.set_value(2.5); },
       {"Potential"}},
      {"Fem::FemBCEmRadiation",
       "Radiation",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmRadiation>(o).Radiation.set_value(0.125); },
       {"Radiation"}},
      {"Fem::FemBCEmSink",
       "Sink",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmSink>(o).Voltage.set_value(-3.0); },
       {"Voltage"}},
      {"Fem::FemBCEmTangentialH",
       "TangentialH",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmTangentialH>(o).MagneticField.set_value(1e3); },
       {"Magnetic Field"}},
      {"Fem::FemBCEmVoltageDrop",
       "Drop",
       [](Obj::ProjectObject* o) { as<Fem::FemBCEmVoltageDrop>(o).VoltageDrop.set_value(0.75); },
       {"Voltage Drop"}},
      {"Fem::FemBCEmImpedance",
       "Impedance",
       [](Obj::ProjectObject* o) {
         auto& z = as<Fem::FemBCEmImpedance>(o);
         z.SurfaceResistance.set_value(50.0);
         z.SurfaceInductance.set_value(1e-9);
         z.SurfaceCapacitance.set_value(2e-12);
       },
       {"Surface Resistance", "Surface Inductance", "Surface Capacitance"}},
      {"Fem::FemBCElectricField",
       "Field",
       [](Obj::ProjectObject* o) {
         auto& e = as<Fem::FemBCElectricField>(o);
         e.ElectricFieldX.set_value(1.0);
         e.ElectricFieldZ.set_value(-2.0);
         e.ElectricFieldY.setLoadValueType_NoEvent(kvGph::Free);
       },
       {"Electric Field X", "Electric Field Y", "Electric Field Z"}},
      {"Fem::FemBCCharge",
       "Charge",
       [](Obj::ProjectObject* o) { as<Fem::FemBCCharge>(o).Charge.set_value(1e-9); },
       {"Charge"}},
      {"Fem::FemBCChargeDensity",
       "Density",
       [](Obj::ProjectObject* o) {
         as<Fem::FemBCChargeDensity>(o).SurfaceChargeDensity.set_value(0.5);
       },
       {"Surface Charge Density"}},
      {"Fem::FemBCEmConductivity",
       "Conductivity",
       [](Obj::ProjectObject* o) {
         auto& c = as<Fem::FemBCEmConductivity>(o);
         c.Conductivity.set_value(5.8e7);
         c.Permeability.set_value(1.5);
       },
       {"Conductivity", "Permeability"}},
      {"Fem::FemBCCurrent",
       "Current",
       [](Obj::ProjectObject* o) { as<Fem::FemBCCurrent>(o).Current.set_value(2.0); },
       {"Current"}},
      {"Fem::FemBCEmAbsorbing", "Absorbing", [](Obj::ProjectObject*) {}, {}},
      {"Fem::FemBCCurrentDensity",
       "Density J",
       [v, g](Obj::ProjectObject* o) {
         auto& j = as<Fem::FemBCCurrentDensity>(o);
         // The choices are refreshed first so that RefV and RefG are on offer when their ids are
         // set. After reopening, the links must show these labels again, which takes the list and
         // not just the stored id.
         j.updateAvailableVoltages();
         j.VoltageBC1.set_value(v);
         j.VoltageBC2.set_value(g);
       },
       {"Voltage BC1", "Voltage BC2"}},
      {"Fem::FemBCZeroCharge",
       "Zero",
       [](Obj::ProjectObject* o) {
         o->getCoreTableData()->setDependentDataByRow(1, std::vector<double>{0.25});
       },
       {}},
      {"Fem::FemBCSurfaceCurrent",
       "Surface",
       [](Obj::ProjectObject* o) {
         auto& s = as<Fem::FemBCSurfaceCurrent>(o);
         s.Current.set_value(2.0);
         s.ComponentX.set_value(0.6);
         s.ComponentZ.set_value(0.8);
       },
       {"Current", "Component X", "Component Y", "Component Z"}},
      {"Fem::FemBCMagneticFluxDensity",
       "Flux",
       [](Obj::ProjectObject* o) {
         as<Fem::FemBCMagneticFluxDensity>(o).MagneticFluxDensityX.set_value(0.3);
       },
       {"Magnetic Flux Density X", "Magnetic Flux Density Y", "Magnetic Flux Density Z"}},
      {"Fem::FemBCLumpedPort",
       "Lumped",
       [](Obj::ProjectObject* o) {
         auto& p = as<Fem::FemBCLumpedPort>(o);
         p.Direction.set_value(7L);
         p.Resistance.set_value(75.0);
         p.Inductance.set_value(1e-9);
         p.Capacitance.set_value(1e-12);
         // Both groups of values are filled although DefinedBy selects the surface one. The hidden
         // circuit values have to survive the file too, so that a user who switches back finds
         // them.
         p.SurfaceResistance.set_value(50.0);
         p.SurfaceInductance.set_value(2e-9);
         p.SurfaceCapacitance.set_value(3e-12);
         p.DefinedBy.set_value(1L);
         p.Excitation.set_value(true);
       },
       {"Direction", "Defined By", "Resistance", "Inductance", "Capacitance", "Surface Resistance",
        "Surface Inductance", "Surface Capacitance", "Excitation"}},
      {"Fem::FemBCWavePort",
       "Wave",
       [](Obj::ProjectObject* o) {
         auto& w = as<Fem::FemBCWavePort>(o);
         w.Mode.set_value(3L);
         w.Offset.set_value(0.02);
         w.Excitation.set_value(true);
       },
       {"Mode", "Offset", "Excitation"}},
  };
  // What is compared for each leaf: the named values, their kinds, the whole table and the
  // condition number. The map is keyed by label, so the labels in the list above must differ;
  // "Density" and "Density J" do.
  struct Before {
    std::vector<double> values;
    std::vector<int> kinds;
    std::vector<std::vector<double>> table;
    int type;
  };
  std::map<std::string, Before> before;
  // The same function reads a leaf before saving and after opening, so both sides are gathered in
  // one way. For a link the value is its id, which therefore has to stay the same through the
  // file.
  auto record = [&](Obj::ProjectObject* o, const std::vector<const char*>& names) {
    Before b;
    for (const char* n : names) {
      b.values.push_back(numberOf(o, n));
      b.kinds.push_back(loadKindOf(o, n));
    }
    b.table = wholeTable(o);
    b.type = dynamic_cast<Fem::FemConditionBase*>(o)->getConditionType();
    return b;
  };
  unsigned lumpedId = 0;
  for (const Stored& s : stored) {
    auto* leaf = add(s.cls, s.label);
    s.set(leaf);
    before[s.label] = record(leaf, s.values);
    if (std::string(s.label) == "Lumped") lumpedId = leaf->getObjectId();
  }
  before["RefV"] = record(voltageRef, {"Voltage"});
  const std::string file = scratch("em-conditions") + "/em.kvdb";
  ASSERT_TRUE(saveAs(file));

  // h5dump reads the lumped port's group with the attribute types it was written with.
  const std::string tree = femstand::h5dump({"-n", QString::fromStdString(file)});
  // The leading slash belongs to the suffix: without it, "Obj12" would also match the end of a
  // name such as "MyObj12". The path in front of it is not assumed but found in the listing.
  const std::string suffix = "/Obj" + std::to_string(lumpedId);
  std::string groupPath;
  // Goes through the listing of h5dump, where a group stands as the word "group", six spaces and
  // its path up to the end of the line. The 11 added to the position is the length of that prefix.
  for (std::size_t at = tree.find("group      "); at != std::string::npos;
       at = tree.find("group      ", at + 1)) {
    const std::size_t end = tree.find('\n', at);
    const std::string path = tree.substr(at + 11, end - at - 11);
    if (path.size() >= suffix.size() &&
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
      groupPath = path;
  }
  ASSERT_FALSE(groupPath.empty()) << tree;
  const std::string dump = femstand::h5dump(
      {"-A", "-g", QString::fromStdString(groupPath), QString::fromStdString(file)});
  struct Attribute {
    const char* name;
    const char* type;
  };
  for (const Attribute& a : {Attribute{"ClassType", "H5T_STRING"},
                             {"Direction", "H5T_STD_I64LE"},
                             {"DefinedBy", "H5T_STD_I64LE"},
                             {"R", "H5T_IEEE_F64LE"},
                             {"Cs", "H5T_IEEE_F64LE"},
                             {"Excitation", "H5T_STD_I8LE"},
                             {"tableTimes", "H5T_IEEE_F64LE"}}) {
    // The type follows the name closely in the dump, so it is searched for in the 200 characters
    // from the attribute's start. The name is matched with both quotes, so "R" does not match a
    // longer name.
    const std::size_t at = dump.find(std::string("ATTRIBUTE \"") + a.name + "\"");
    ASSERT_NE(at, std::string::npos) << a.name;
    EXPECT_NE(dump.substr(at, 200).find(a.type), std::string::npos)
        << a.name << dump.substr(at, 200);
  }

  ASSERT_TRUE(reopen(file));
  auto* project =
      dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  auto find = [&](const std::string& label) -> Obj::ProjectObject* {
    for (Obj::ProjectObject* o : project->get_objects())
      if (label == o->Label.get_value()) return o;
    return nullptr;
  };
  // Looks the leaf up by label and holds it against the record made before saving. An ASSERT in
  // this lambda ends the comparison of this one leaf; the loop below goes on with the next.
  auto compare = [&](const std::string& label, const std::vector<const char*>& names) {
    Obj::ProjectObject* o = find(label);
    ASSERT_NE(o, nullptr) << label;
    const Before again = record(o, names);
    const Before& was = before[label];
    EXPECT_EQ(again.type, was.type) << label;
    EXPECT_EQ(again.values, was.values) << label;
    EXPECT_EQ(again.kinds, was.kinds) << label;
    // A current density's table is neither stored nor used.
    if (label != "Density J") {
      EXPECT_EQ(again.table, was.table) << label;
    }
    // The selection names the box again, ports included.
    auto* c = dynamic_cast<Fem::FemConditionBase*>(o);
    // The part is asked for as an object and by its label, not just by the stored name of the
    // face, since a selection can hold the id of a part without having found the part.
    ASSERT_EQ(c->Geometry.names, std::vector<std::string>{"Face1"}) << label;
    ASSERT_EQ(c->Geometry.objects.size(), 1u) << label;
    ASSERT_NE(c->Geometry.objects[0], nullptr) << label;
    EXPECT_STREQ(c->Geometry.objects[0]->Label.get_value(), "Box") << label;
  };
  for (const Stored& s : stored) compare(s.label, s.values);
  compare("RefV", {"Voltage"});
  // Opening resolves links, refreshes the ports' visible groups and sets selections. None of that
  // is an edit, so the project must not ask to be saved right after it was opened.
  EXPECT_FALSE(project->getDirty());

  // The links show their conditions again; the port shows the values its choice selects.
  auto& j = as<Fem::FemBCCurrentDensity>(find("Density J"));
  EXPECT_TRUE(j.linksAreValid());
  EXPECT_STREQ(j.VoltageBC1.get_value_asString(), "RefV");
  EXPECT_STREQ(j.VoltageBC2.get_value_asString(), "RefG");
  auto& lumped = as<Fem::FemBCLumpedPort>(find("Lumped"));
  // The circuit values are hidden again because the stored choice is the surface one. Their
  // numbers were compared above, so hidden does not mean lost.
  EXPECT_TRUE(lumped.Resistance.testStatus(Obj::Property::Hidden));
  EXPECT_FALSE(lumped.SurfaceResistance.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(as<Fem::FemBCWavePort>(find("Wave")).Excitation.get_value());
}

TEST_F(EmConditionTest, AFailedWriteNamesTheLeafAndItsAttribute) {
  // Each message names the class and the attribute at which the save stops, which is the first one
  // the leaf writes. The lumped port, for example, fails at Direction and does not get as far as
  // its values.
  struct Failure {
    const char* cls;
    const char* message;
  };
  Hdf5FileSave target(scratch("em-broken") + "/broken.kvdb");
  ASSERT_TRUE(target.create());
  // The file itself is created and open, so the writer works. What makes each save fail is the
  // group path used below, which keeps the failure at the leaf's own attribute.
  Hdf5FileWriter writer(target.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
  for (const Failure& f :
       {Failure{"Fem::FemBCEmFloating", "Unable to write FemBCEmFloating::Potential."},
        {"Fem::FemBCEmTangentialH", "Unable to write FemBCEmTangentialH::MagneticField."},
        {"Fem::FemBCEmVoltageDrop", "Unable to write FemBCEmVoltageDrop::VoltageDrop."},
        {"Fem::FemBCEmImpedance", "Unable to write FemBCEmImpedance::Impedance."},
        {"Fem::FemBCElectricField", "Unable to write FemBCElectricField::ElectricFieldX."},
        {"Fem::FemBCCharge", "Unable to write FemBCCharge::Charge."},
        {"Fem::FemBCChargeDensity", "Unable to write FemBCChargeDensity::ChargeDensity."},
        {"Fem::FemBCEmConductivity", "Unable to write FemBCEmConductivity::Conductivity."},
        {"Fem::FemBCCurrent", "Unable to write FemBCCurrent::Current."},
        {"Fem::FemBCCurrentDensity", "Unable to write FemBCCurrentDensity::VoltageBC1."},
        {"Fem::FemBCVoltage", "Unable to write FemBCVoltage::Voltage."},
        {"Fem::FemBCSurfaceCurrent", "Unable to write FemBCSurfaceCurrent::Current."},
        {"Fem::FemBCMagneticFluxDensity",
         "Unable to write FemBCMagneticFluxDensity::MagneticFluxDensityX."},
        {"Fem::FemBCLumpedPort", "Unable to write FemBCLumpedPort::Direction."},
        {"Fem::FemBCWavePort", "Unable to write FemBCWavePort::Mode."}}) {
    auto* leaf = add(f.cls, "Unwritten");
    // The object's own group path names a group the file does not hold.
    std::string failure = "nothing thrown";
    try {
      // save reports a failure by throwing a std::string, which is caught by that type. If a leaf
      // ignored the failed write, the text would stay "nothing thrown" and the comparison would
      // show it.
      leaf->save(writer, "/Missing/Obj" + std::to_string(leaf->getObjectId()));
    } catch (const std::string& text) {
      failure = text;
    }
    EXPECT_EQ(failure, f.message) << f.cls;
  }
  target.discard();
}

TEST_F(EmConditionTest, PortsRelinkTheirSelectionAfterOpeningLikeEveryCondition) {
  // A selection read before its part was holds the part's id without the part; the step after
  // opening finds it.
  for (const char* cls : {"Fem::FemBCLumpedPort", "Fem::FemBCWavePort", "Fem::FemBCEmPEC",
                          "Fem::FemBCCurrentDensity"}) {
    auto* leaf = add(cls, "Relinked", false);
    // Builds by hand the state a selection has when it was read before its part: the id and the
    // face name are there, and the object pointer is then replaced by null. ExecuteAfterResume has
    // to find the box by the id.
    leaf->Geometry.set_values_no_event(fem, std::vector<unsigned>{box->getObjectId()}, {"Face2"});
    leaf->Geometry.objects.assign(1, nullptr);
    leaf->ExecuteAfterResume();
    ASSERT_EQ(leaf->Geometry.objects.size(), 1u) << cls;
    EXPECT_EQ(leaf->Geometry.objects[0], box) << cls;
  }
}

// --- the Palace configuration ------------------------------------------------------------------

TEST_F(EmConditionTest, PalaceReadsThePortImpedanceAndMarkerRows) {
  setSteps(1);
  fem->AnalysisType.set_value(Driven);
  std::vector<Fem::FemBoundaryCondition*> leaves;
  // Adds a leaf and also remembers it, because the records are built later in one loop. A leaf
  // made with add() alone would be missing from the configuration.
  auto keep = [&](const char* cls, const char* label) {
    auto* leaf = add(cls, label);
    leaves.push_back(leaf);
    return leaf;
  };
  const unsigned pec = keep("Fem::FemBCEmPEC", "Pec")->getObjectId();
  const unsigned pmc = keep("Fem::FemBCEmPMC", "Pmc")->getObjectId();
  const unsigned ground = keep("Fem::FemBCEmGround", "Ground")->getObjectId();
  const unsigned absorbing = keep("Fem::FemBCEmAbsorbing", "Absorbing")->getObjectId();
  const unsigned zero = keep("Fem::FemBCZeroCharge", "Zero")->getObjectId();
  auto& impedance = as<Fem::FemBCEmImpedance>(keep("Fem::FemBCEmImpedance", "Impedance"));
  impedance.SurfaceResistance.set_value(377.0);
  impedance.SurfaceInductance.set_value(1e-9);
  impedance.SurfaceCapacitance.set_value(2e-12);
  auto& sigma = as<Fem::FemBCEmConductivity>(keep("Fem::FemBCEmConductivity", "Sigma"));
  sigma.Conductivity.set_value(5.8e7);
  sigma.Permeability.set_value(1.25);
  auto& lumped = as<Fem::FemBCLumpedPort>(keep("Fem::FemBCLumpedPort", "Lumped"));
  lumped.Resistance.set_value(50.0);
  lumped.Direction.set_value(5L);  // "-Z"
  lumped.Excitation.set_value(true);
  auto& wave = as<Fem::FemBCWavePort>(keep("Fem::FemBCWavePort", "Wave"));
  wave.Mode.set_value(2L);
  wave.Offset.set_value(0.001);
  auto& surface = as<Fem::FemBCSurfaceCurrent>(keep("Fem::FemBCSurfaceCurrent", "Surface"));
  surface.Current.set_value(1.0);
  // The direction 0.6, 0, 0.8 has length 1, as 0.36 + 0.64 = 1, so the numbers read back can be
  // compared with those entered.
  surface.ComponentX.set_value(0.6);
  surface.ComponentZ.set_value(0.8);

  // The solver's input needs a mesh and a material besides the conditions; barCase supplies a
  // small ready-made case for the driven analysis, and the records of the leaves are added to its
  // set.
  ccxTest::DeckMaterial material(7, 1.0, 0.0, 1.0, 1.0, 1.0, 0.0);
  kvCAE::CAERep repository;
  kvCAE::CAESet* set = ccxTest::barCase(1, kvCAE::PHYSICS_ELECTROMAGNETICS,
                                        kvCAE::ANALYSIS_EM_DRIVEN, {0}, &material);
  repository.add(1, set);
  repository.setActiveDocument(1, "Bar", "Palace");
  for (Fem::FemBoundaryCondition* leaf : leaves) {
    // Each record is made on the heap and passed to the set's list of conditions, and this test
    // does not delete it. It is filled before it is added, so a leaf that refuses its case stops
    // the test with its label.
    auto* record = new kvCAE::CAEBC(leaf->getObjectId());
    ASSERT_TRUE(leaf->getBCValues(record)) << leaf->Label.get_value();
    set->bcSet->addBC(record);
  }
  const std::string folder = femtest::freshFolder("em-conditions-palace");
  kvCAE::PalaceControl deck;
  ASSERT_TRUE(deck.writeScripts(folder, &repository)) << deck.error();

  // Python's json reads the file strictly (no NaN or Infinity) and hands back the boundaries.
  const char* script =
      "import json, sys\n"
      "def refuse(word): raise ValueError(word)\n"
      "with open(sys.argv[1], encoding='utf-8') as f: d = json.load(f, parse_constant=refuse)\n"
      "print(json.dumps(d['Boundaries']))\n";
  // The file is read by an independent parser in its own process. The finished flag and the exit
  // code are both checked, as a script stopped by refuse() or by a missing "Boundaries" key ends
  // with an error, whose text is then printed.
  const femtest::ToolResult run = femtest::runTool(
      "/usr/bin/python3", {"-c", script, QString::fromStdString(folder + "/palace_korvan.json")});
  ASSERT_TRUE(run.finished && run.exitCode == 0) << run.err;
  const QJsonObject b = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
  // Reads the "Attributes" list of one boundary entry. A missing key gives an empty object and so
  // an empty list, which makes the comparison with the expected id fail without a crash.
  auto ids = [](const QJsonValue& v) {
    std::vector<unsigned> out;
    for (const QJsonValue& x : v.toObject()["Attributes"].toArray())
      out.push_back(unsigned(x.toInt()));
    return out;
  };
  EXPECT_EQ(ids(b["PEC"]), std::vector<unsigned>{pec});
  EXPECT_EQ(ids(b["PMC"]), std::vector<unsigned>{pmc});
  EXPECT_EQ(ids(b["Ground"]), std::vector<unsigned>{ground});
  EXPECT_EQ(ids(b["ZeroCharge"]), std::vector<unsigned>{zero});
  EXPECT_EQ(ids(b["Absorbing"]), std::vector<unsigned>{absorbing});
  EXPECT_EQ(b["Absorbing"].toObject()["Order"].toInt(), 1);

  // For the kinds written as a list, with one entry per condition. It expects exactly one entry
  // and returns an empty object when there is none, so the expectations that follow fail one by
  // one and the test still reaches its end.
  auto only = [&](const char* key) {
    const QJsonArray list = b[key].toArray();
    EXPECT_EQ(list.size(), 1) << key;
    return list.isEmpty() ? QJsonObject() : list[0].toObject();
  };
  const QJsonObject z = only("Impedance");
  EXPECT_EQ(ids(z), std::vector<unsigned>{impedance.getObjectId()});
  // The numbers are compared exactly, so the file must hold enough digits to give back the same
  // doubles: 1e-9 and 2e-12 would not survive being written with a fixed number of decimals.
  EXPECT_EQ(z["Rs"].toDouble(), 377.0);
  EXPECT_EQ(z["Ls"].toDouble(), 1e-9);
  EXPECT_EQ(z["Cs"].toDouble(), 2e-12);
  const QJsonObject c = only("Conductivity");
  EXPECT_EQ(c["Conductivity"].toDouble(), 5.8e7);
  EXPECT_EQ(c["Permeability"].toDouble(), 1.25);
  const QJsonObject l = only("LumpedPort");
  EXPECT_EQ(ids(l),
            std::vector<unsigned>{lumped.getObjectId()});  // the port is numbered by its object
  EXPECT_EQ(l["R"].toDouble(), 50.0);
  // A port defined by its circuit writes R and leaves the key Rs out altogether, instead of
  // writing it as 0. The direction arrives as text: index 5 of the property becomes "-Z".
  EXPECT_TRUE(l["Rs"].isUndefined());
  EXPECT_EQ(l["Direction"].toString(), "-Z");
  EXPECT_TRUE(l["Excitation"].toBool());
  const QJsonObject w = only("WavePort");
  EXPECT_EQ(w["Mode"].toInt(), 2);
  EXPECT_EQ(w["Offset"].toDouble(), 0.001);
  EXPECT_FALSE(w["Excitation"].toBool());
  const QJsonObject k = only("SurfaceCurrent");
  const QJsonArray direction = k["Direction"].toArray();
  ASSERT_EQ(direction.size(), 3);
  EXPECT_EQ(direction[0].toDouble(), 0.6);
  EXPECT_EQ(direction[2].toDouble(), 0.8);
}

}  // namespace
