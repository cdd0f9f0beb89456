// The result object on a hub filled by the test: the per-set table with its undefined cells,
// the over-time extremes and their visibility, the scene's commands, the values in the units
// of the properties, the set and time queries, and the project-file group as h5dump shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>

#include "Application.h"
#include "CResultHub.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "FEDisplayMesh.h"
#include "Fem/FemInitialConditions.h"
#include "Fem/FemProbeObject.h"
#include "Fem/FemResultKinds.h"
#include "Fem/FemResultSupport.h"
#include "Fem/FemRstEm.h"
#include "Fem/FemRstKinds.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemTableDataHelper.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "PropertyCellValue.h"
#include "ResultObject.h"
#include "UnitsHub.h"
#include "pqAnimationScene.h"

namespace {

using femstand::FemTest;

class ResultObjectTest : public FemTest {
 protected:
  void SetUp() override {
    FemTest::SetUp();
    units = kvUnit::UnitsHub::_pcSingleton;
    ASSERT_NE(units, nullptr);
    saved = units->systems;
  }
  // The unit systems and the deck's system go back as they were, also after a failed assertion.
  void TearDown() override {
    if (units) units->systems = saved;
    if (solution) {
      solution->setDeckUnitSystem(0);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
    FemTest::TearDown();
  }
  // A reopen closes the project that SetUp made, and its solution with it.
  bool reopen(const std::string& file) {
    solution = nullptr;
    return FemTest::reopen(file);
  }
  kvUnit::UnitsHub* units = nullptr;
  kvUnit::UnitSystemsDS saved;
  template <typename T>
  T* add(const char* className, const char* label = "Result") {
    auto* r = dynamic_cast<T*>(fem->add_object(className, label));
    if (r) {
      solution->Member.add_value(r);
      r->setParent(solution);
    }
    return r;
  }
  /// The frequencies of the modes of calculixModesOfTwoSets, in hertz.
  static constexpr double kModeHertz[2] = {12.5, 31.0};
  /// A solved FrontISTR modal run whose log gives two modes, at 12.5 and 31 Hz, and a
  /// deformation result of it.
  Fem::FemRstDeformation* frontIstrModesOfTwoSets() {
    kvRst::CResultHub& hub = kvRst::GetResultHub();
    const unsigned int id = solution->getObjectId();
    hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
    hub.getResultObject(id)->set_log_modal(1, 12.5, 0.0);
    hub.getResultObject(id)->set_log_modal(2, 31.0, 0.0);
    solution->SetSolvedState(12);
    return add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  }
  /// A solved CalculiX modal run of two modes, at 12.5 and 31 Hz, each mode's set carrying its
  /// frequency as its time, and a deformation result showing "U" of set 2; of a buckling run
  /// (EIGEN_BUCKLING), the sets carry the modes' load factors instead.
  Fem::FemRstDeformation* calculixModesOfTwoSets(const double (&values)[2] = kModeHertz,
                                                 kvRst::EigenKind kind = kvRst::EIGEN_FREQUENCY) {
    kvRst::CResultHub& hub = kvRst::GetResultHub();
    const unsigned int id = solution->getObjectId();
    hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
    for (unsigned int m = 1; m <= 2; ++m) {
      hub.set_nodal_solution(id, m, "U", {0.0, double(m)}, 1);
      hub.getResultObject(id)->set_log_timefreq(m, values[m - 1]);
      hub.getResultObject(id)->set_log_eigen(m, kind);
    }
    solution->SetSolvedState(28);
    auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
    if (!r) return nullptr;
    r->Type.set_value(0L);  // "Deformation X": the entry "U"
    r->ResultBy.set_value_no_event(0);
    r->SetNumber.set_value_no_event(2);
    return r;
  }
  /// An electromagnetic project's electric field result over two sets of "EM_E_t" that a Palace
  /// run gives at 0.5 and 1 (nanoseconds of a transient run, GHz of a driven one).
  Fem::FemResultObject* palaceElectricFieldOfTwoSets() {
    kvRst::CResultHub& hub = kvRst::GetResultHub();
    const unsigned int id = solution->getObjectId();
    hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
    for (unsigned int s = 1; s <= 2; ++s) {
      hub.set_nodal_solution(id, s, "EM_E_t", {0.0, 1.0 * s}, 1);
      hub.getResultObject(id)->set_log_timefreq(s, 0.5 * s);
    }
    fem->PhysicsType.set_value_no_event(2);  // electromagnetic
    return add<Fem::FemResultObject>("Fem::FemRstElectricField");
  }
  /// Sets 1 to 3 of "U" under the solution, at times 0.5, 1 and 1.5; set 0 is not held.
  void fillHub() {
    kvRst::CResultHub& hub = kvRst::GetResultHub();
    const unsigned int id = solution->getObjectId();
    hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
    const std::vector<std::vector<double>> values = {{0.0, 1.0, 2.0}, {-1.0, 4.0, 0.5}, {-3.0, 2.0, 9.0}};
    for (unsigned int s = 1; s <= 3; ++s) {
      hub.set_nodal_solution(id, s, "U", values[s - 1], 1);
      hub.getResultObject(id)->set_log_timefreq(s, 0.5 * s);
    }
  }
  /// An initial temperature of the study.
  Fem::FemInitialTemperature* addInitialTemperature(const char* label, double value) {
    auto* t = dynamic_cast<Fem::FemInitialTemperature*>(fem->add_object("Fem::FemInitialTemperature", label));
    if (!t) return nullptr;
    t->setParent(study);
    study->Member.add_value(t);
    t->InitialTemperature.set_value(value);
    return t;
  }
  /// A temperature result of a FrontISTR heat log whose solved steps 1 to 3 have the extremes
  /// 25 to 27 and 30 to 32, its table loaded; null when it is not.
  Fem::FemResultTemperature* heatLogResult() {
    kvRst::GetResultHub().setStepMinMax(solution->getObjectId(), "TEMP", {25.0, 26.0, 27.0}, {30.0, 31.0, 32.0});
    solution->SetSolvedState(11);
    auto* r = add<Fem::FemResultTemperature>("Fem::FemResultTemperature");
    if (!r) return nullptr;
    r->loadGphEditorDataIfNeed();
    return r->isTableLoaded() ? r : nullptr;
  }
  static bool defined(kvGph::EditorCoreData* table, int row, int column) {
    const QVariant cell = table->getValueByRowColumn(row, column);
    return kvGph::PropertyCellValue::isCell(cell) && kvGph::PropertyCellValue::fromVariant(cell).imposed;
  }
  static double cell(kvGph::EditorCoreData* table, int row, int column) {
    return table->getDblValByRowColumn(row, column);
  }
  /// A deck's value of a quantity in a unit system, and the SI value one of it stands for.
  struct DeckValueCase {
    kvUnit::UnitSystemType system;
    kvUnit::kvQuantity kind;
    kvUnit::UnitType si;
    double siPerDeckValue;
  };
};

TEST_F(ResultObjectTest, TheTableHoldsOneRowPerSetAndTheOverTimeExtremesOfTheHeldSets) {
  fillHub();
  solution->SetSolvedState(28);  // CalculiX: the extremes come from the nodal results
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  r->Type.set_value(0L);  // "Deformation X": the entry "U"
  r->SetIsEvaluated(true);
  r->setResultTableDirty();
  r->loadGphEditorDataIfNeed();
  EXPECT_TRUE(r->isTableLoaded());
  kvGph::EditorCoreData* table = r->getCoreTableData();
  ASSERT_EQ(table->rowCount(), 4);
  // Row i is set i; set 0 is not held: its cells are undefined and out of the extremes.
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(defined(table, 0, c)) << c;
  const double minima[] = {0.0, -1.0, -3.0}, maxima[] = {2.0, 4.0, 9.0};
  for (int s = 1; s <= 3; ++s) {
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(defined(table, s, c)) << s << " " << c;
    EXPECT_EQ(cell(table, s, 0), s);
    EXPECT_DOUBLE_EQ(cell(table, s, 1), 0.5 * s);
    EXPECT_DOUBLE_EQ(cell(table, s, 2), minima[s - 1]);
    EXPECT_DOUBLE_EQ(cell(table, s, 3), maxima[s - 1]);
  }
  EXPECT_DOUBLE_EQ(r->MinimumValueOverTime.get_value(), -3.0);
  EXPECT_DOUBLE_EQ(r->MaximumValueOverTime.get_value(), 9.0);
  EXPECT_FALSE(r->MinimumValueOverTime.testStatus(Obj::Property::Hidden));
  EXPECT_FALSE(r->MaximumValueOverTime.testStatus(Obj::Property::Hidden));

  // A stale table is rebuilt once; the solution's dirty call clears the flag.
  solution->setResultTableDirty();
  EXPECT_FALSE(r->isTableLoaded());
  // A new solve un-evaluates the results.
  solution->SetSolvedState(2);
  EXPECT_FALSE(r->IsEvaluated());
}

// A result whose solution leaves the project has no run left to show: the table and the
// over-time extremes of the removed run go, although the table was loaded before.
TEST_F(ResultObjectTest, AResultWhoseSolutionIsRemovedShowsNoSets) {
  fillHub();
  solution->SetSolvedState(28);
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  ASSERT_NE(r, nullptr);
  r->Type.set_value(0L);  // "Deformation X": the entry "U"
  r->SetIsEvaluated(true);
  r->loadGphEditorDataIfNeed();
  ASSERT_TRUE(r->isTableLoaded());
  ASSERT_EQ(r->getCoreTableData()->rowCount(), 4);
  ASSERT_DOUBLE_EQ(r->MaximumValueOverTime.get_value(), 9.0);

  const unsigned int id = solution->getObjectId();
  kvRst::GetResultHub().removeByObjId(id);
  fem->removeObject(id);
  solution = nullptr;
  ASSERT_EQ(r->getParent(), nullptr);
  r->loadGphEditorDataIfNeed();
  EXPECT_EQ(r->getCoreTableData()->rowCount(), 0);
  EXPECT_FALSE(r->isTableLoaded());
  EXPECT_DOUBLE_EQ(r->MinimumValueOverTime.get_value(), 0.0);
  EXPECT_DOUBLE_EQ(r->MaximumValueOverTime.get_value(), 0.0);
  EXPECT_TRUE(r->MinimumValueOverTime.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(r->MaximumValueOverTime.testStatus(Obj::Property::Hidden));
}

// The results and probes of a removed solution are no longer evaluated, as after a solve that
// put their run out of date: their values are those of a run that is gone.
TEST_F(ResultObjectTest, TheResultsOfARemovedSolutionAreNoLongerEvaluated) {
  fillHub();
  solution->SetSolvedState(28);
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
  ASSERT_TRUE(r && probe);
  r->SetIsEvaluated(true);
  probe->SetIsEvaluated(true);
  ASSERT_EQ(r->getObjectState(), Interface::Valid);
  ASSERT_EQ(probe->getObjectState(), Interface::Valid);

  const unsigned int id = solution->getObjectId();
  kvRst::GetResultHub().removeByObjId(id);
  fem->removeObject(id);
  solution = nullptr;
  EXPECT_FALSE(r->IsEvaluated());
  EXPECT_EQ(r->getObjectState(), Interface::Undefined);
  EXPECT_FALSE(probe->IsEvaluated());
  EXPECT_EQ(probe->getObjectState(), Interface::Undefined);
}

// A set whose values are all NaN (a step that diverged) holds no extreme: the hub gives it the
// empty range (largest double, its negative), which its cells must not show as values. The
// over-time extremes are those of the other sets.
TEST_F(ResultObjectTest, ASetOfNonNumbersOnlyShowsNoExtremes) {
  fillHub();
  const unsigned int id = solution->getObjectId();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  kvRst::GetResultHub().set_nodal_solution(id, 2, "U", {nan, nan, nan}, 1);
  kvRst::GetResultHub().getResultObject(id)->updateLogFromRst(2);
  solution->SetSolvedState(28);
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  r->Type.set_value(0L);  // "Deformation X": the entry "U"
  kvGph::EditorCoreData* table = femstand::reloadedTable(*r);
  ASSERT_EQ(table->rowCount(), 4);
  // The set and its time stand; its extremes are undefined.
  EXPECT_TRUE(defined(table, 2, 0) && defined(table, 2, 1));
  EXPECT_DOUBLE_EQ(cell(table, 2, 1), 1.0);
  EXPECT_FALSE(defined(table, 2, 2));
  EXPECT_FALSE(defined(table, 2, 3));
  for (int s : {1, 3}) EXPECT_TRUE(defined(table, s, 2) && defined(table, s, 3)) << s;
  EXPECT_DOUBLE_EQ(r->MinimumValueOverTime.get_value(), -3.0);
  EXPECT_DOUBLE_EQ(r->MaximumValueOverTime.get_value(), 9.0);
}

TEST_F(ResultObjectTest, LogNamesOfTheFrontIstrRunsAndFilledInMarkersOfTheOthers) {
  fillHub();
  const unsigned int id = solution->getObjectId();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  hub.setStepMinMax(id, "SMS", {1.0, 2.0, 3.0}, {4.0, 5.0, 6.0});
  solution->SetSolvedState(11);
  auto* stress = add<Fem::FemResultStress>("Fem::FemResultStress");
  stress->loadGphEditorDataIfNeed();
  kvGph::EditorCoreData* table = stress->getCoreTableData();
  ASSERT_EQ(table->rowCount(), 4);
  EXPECT_FALSE(defined(table, 0, 2));
  EXPECT_DOUBLE_EQ(cell(table, 2, 2), 2.0);
  EXPECT_DOUBLE_EQ(cell(table, 3, 3), 6.0);
  EXPECT_DOUBLE_EQ(stress->MaximumValueOverTime.get_value(), 6.0);
  // The total deformation's log name "UT" resets the table.
  auto* deformation = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  deformation->setTableDataAndAnimationScene({0, 1}, {0.0, 1.0}, {}, {});
  deformation->setResultTableDirty();
  deformation->loadGphEditorDataIfNeed();
  EXPECT_FALSE(deformation->isTableLoaded());
  EXPECT_EQ(deformation->getCoreTableData()->rowCount(), 0);

  // An SU2 run whose hub lacks the name: unset markers, stored back for the next call.
  solution->SetSolvedState(24);
  auto* strain = add<Fem::FemResultStrain>("Fem::FemResultStrain");
  strain->loadGphEditorDataIfNeed();
  ASSERT_TRUE(strain->isTableLoaded());
  table = strain->getCoreTableData();
  ASSERT_EQ(table->rowCount(), 4);
  EXPECT_TRUE(defined(table, 2, 1));
  EXPECT_FALSE(defined(table, 2, 2));
  EXPECT_DOUBLE_EQ(cell(table, 2, 1), 1.0);
  EXPECT_EQ(strain->MinimumValueOverTime.get_value(), 0.0);
  std::vector<unsigned> sets;
  std::vector<double> times, minima, maxima;
  EXPECT_TRUE(hub.getStepMinMax(id, "EPS00", sets, times, minima, maxima));
  ASSERT_EQ(minima.size(), 4u);
  EXPECT_TRUE(Fem::isResultUnset(minima[1]));
  // A set whose values are read later shows its extremes in the table made anew.
  hub.set_nodal_solution(id, 2, "EPS00", {0.25, 0.75}, 1);
  strain->setResultTableDirty();
  strain->loadGphEditorDataIfNeed();
  table = strain->getCoreTableData();
  ASSERT_EQ(table->rowCount(), 4);
  EXPECT_TRUE(defined(table, 2, 2) && defined(table, 2, 3));
  EXPECT_DOUBLE_EQ(cell(table, 2, 2), 0.25);
  EXPECT_DOUBLE_EQ(cell(table, 2, 3), 0.75);
  EXPECT_FALSE(defined(table, 1, 2));
}

// The total deformation of an OpenRadioss run: its rows go by the name "UT", its nodal values by
// "UVW". A set read before the first table, or after it, showed no extremes in any table made
// since, the values looked up under the rows' name.
TEST_F(ResultObjectTest, TheTotalDeformationOfAnOpenRadiossRunShowsTheSetsReadSince) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  for (const bool firstReadBefore : {true, false}) {
    SCOPED_TRACE(firstReadBefore ? "set 1 read before the first table" : "no set read before it");
    const unsigned int id = solution->getObjectId();
    hub.removeByObjId(id);
    fillHub();
    solution->SetSolvedState(26);
    if (firstReadBefore) hub.set_nodal_solution(id, 1, "UVW", {1.0, 5.0}, 1);
    auto* total = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
    total->Type.set_value(3L);  // "Total Deformation"
    total->loadGphEditorDataIfNeed();
    kvGph::EditorCoreData* table = total->getCoreTableData();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(defined(table, 1, 2), firstReadBefore);
    EXPECT_FALSE(defined(table, 2, 2));
    hub.set_nodal_solution(id, 2, "UVW", {3.0, 13.0}, 1);
    total->setResultTableDirty();
    total->loadGphEditorDataIfNeed();
    table = total->getCoreTableData();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 4);
    ASSERT_TRUE(defined(table, 2, 2) && defined(table, 2, 3));
    EXPECT_DOUBLE_EQ(cell(table, 2, 2), 3.0);
    EXPECT_DOUBLE_EQ(cell(table, 2, 3), 13.0);
    if (firstReadBefore) {
      ASSERT_TRUE(defined(table, 1, 2) && defined(table, 1, 3));
      EXPECT_DOUBLE_EQ(cell(table, 1, 3), 5.0);
    }
    EXPECT_FALSE(defined(table, 3, 2));
  }
}

// A FrontISTR heat log numbers its steps from 1: the initial temperature goes into row 0, the
// initial state, and the first solved step keeps the extremes the log gives it.
TEST_F(ResultObjectTest, TheInitialTemperatureOfAHeatLogFillsRowZeroAndNoSolvedStep) {
  fillHub();
  ASSERT_NE(addInitialTemperature("Start", 20.0), nullptr);
  ASSERT_DOUBLE_EQ(study->getInitialTemperatureValue(), 20.0);
  Fem::FemResultTemperature* r = heatLogResult();
  ASSERT_NE(r, nullptr);
  kvGph::EditorCoreData* table = r->getCoreTableData();
  ASSERT_EQ(table->rowCount(), 4);
  const double minima[] = {25.0, 26.0, 27.0}, maxima[] = {30.0, 31.0, 32.0};
  for (int s = 1; s <= 3; ++s) {
    EXPECT_DOUBLE_EQ(cell(table, s, 2), minima[s - 1]) << s;
    EXPECT_DOUBLE_EQ(cell(table, s, 3), maxima[s - 1]) << s;
  }
  EXPECT_DOUBLE_EQ(cell(table, 0, 2), 20.0);
  EXPECT_DOUBLE_EQ(cell(table, 0, 3), 20.0);
  EXPECT_DOUBLE_EQ(r->MinimumValueOverTime.get_value(), 20.0);
  EXPECT_DOUBLE_EQ(r->MaximumValueOverTime.get_value(), 32.0);
}

// Row 0 holds the temperature the solve started from: a suppressed initial temperature is none,
// as if deleted. Listed first, it gave row 0 its 50 where the deck started from the active 20,
// and alone it gave 50 where the deck had no initial temperature at all.
TEST_F(ResultObjectTest, ASuppressedInitialTemperatureFillsNoRowZero) {
  fillHub();
  Fem::FemInitialTemperature* old = addInitialTemperature("Old", 50.0);
  ASSERT_NE(old, nullptr);
  old->suppress();
  Fem::FemInitialTemperature* start = addInitialTemperature("Start", 20.0);
  ASSERT_NE(start, nullptr);
  const struct {
    const char* what;
    bool startSuppressed;
    double row0;
  } cases[] = {{"the active one after a suppressed one", false, 20.0}, {"both suppressed", true, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start->Suppressed.set_value(c.startSuppressed);
    Fem::FemResultTemperature* r = heatLogResult();
    ASSERT_NE(r, nullptr);
    kvGph::EditorCoreData* table = r->getCoreTableData();
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_DOUBLE_EQ(cell(table, 0, 2), c.row0);
    EXPECT_DOUBLE_EQ(cell(table, 0, 3), c.row0);
  }
}

TEST_F(ResultObjectTest, OverTimeExtremesFollowTheNumberOfSetsAndUnsetValues) {
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  const double unset = Fem::resultUnsetValue();
  struct Case {
    std::vector<unsigned int> sets;
    std::vector<double> times, minima, maxima;
    bool shown;
    double low, high;
  } cases[] = {
      {{0, 1}, {0.0, 1.0}, {1.0, -2.0}, {3.0, 5.0}, false, -2.0, 5.0},
      {{0, 1, 2}, {0.0, 1.0, 2.0}, {1.0, -2.0, 0.5}, {3.0, 5.0, 4.0}, true, -2.0, 5.0},
      {{0, 1, 2}, {0.0, 1.0, 2.0}, {unset, unset, unset}, {unset, unset, unset}, true, 0.0, 0.0},
      // Shorter extremes: the missing cells are undefined, nothing is read past the end.
      {{0, 1, 2, 3}, {0.0, 1.0, 2.0, 3.0}, {1.0, 2.0}, {7.0}, true, 1.0, 7.0},
  };
  for (const Case& c : cases) {
    r->setTableDataAndAnimationScene(c.sets, c.times, c.minima, c.maxima);
    EXPECT_EQ(r->getCoreTableData()->rowCount(), int(c.sets.size()));
    EXPECT_EQ(r->MinimumValueOverTime.testStatus(Obj::Property::Hidden), !c.shown);
    EXPECT_EQ(r->MaximumValueOverTime.testStatus(Obj::Property::Hidden), !c.shown);
    EXPECT_DOUBLE_EQ(r->MinimumValueOverTime.get_value(), c.low);
    EXPECT_DOUBLE_EQ(r->MaximumValueOverTime.get_value(), c.high);
  }
  EXPECT_FALSE(defined(r->getCoreTableData(), 3, 2));
  EXPECT_FALSE(defined(r->getCoreTableData(), 2, 3));
  EXPECT_TRUE(defined(r->getCoreTableData(), 1, 2));
  r->setTableDataAndAnimationScene({}, {}, {1.0}, {2.0});
  EXPECT_EQ(r->MinimumValueOverTime.get_value(), std::numeric_limits<double>::max());
  EXPECT_TRUE(r->MinimumValueOverTime.testStatus(Obj::Property::Hidden));
  // Unequal sets and times change nothing.
  r->setTableDataAndAnimationScene({0, 1, 2}, {0.0}, {}, {});
  EXPECT_EQ(r->getCoreTableData()->rowCount(), 0);
}

TEST_F(ResultObjectTest, AModalSolutionTabulatesItsModesAgainOnEveryCall) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  const double frequencies[] = {12.5, 31.0, 77.25};
  for (unsigned int m = 1; m <= 3; ++m) hub.getResultObject(id)->set_log_modal(m, frequencies[m - 1], 0.0);
  solution->SetSolvedState(12);
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  kvGph::EditorCoreData* table = femstand::reloadedTable(*r);
  ASSERT_EQ(table->rowCount(), 4);
  // Row i is mode i; the log holds no mode 0, so row 0 is no mode at 0 Hz.
  EXPECT_FALSE(defined(table, 0, 0));
  EXPECT_FALSE(defined(table, 0, 1));
  for (int m = 1; m <= 3; ++m) {
    EXPECT_TRUE(defined(table, m, 0) && defined(table, m, 1)) << m;
    EXPECT_EQ(cell(table, m, 0), m);
    EXPECT_DOUBLE_EQ(cell(table, m, 1), frequencies[m - 1]);
  }
  EXPECT_FALSE(r->isTableLoaded());
  // Not cached: a fourth mode shows on the next call.
  hub.getResultObject(id)->set_log_modal(4, 150.0, 0.0);
  r->loadGphEditorDataIfNeed();
  ASSERT_EQ(table->rowCount(), 5);
  EXPECT_DOUBLE_EQ(cell(table, 4, 1), 150.0);
  // A run that kept a rigid-body mode 0 shows it (solvers find it a hair above 0 Hz; the log's
  // all-zero mode 0 is no mode).
  hub.getResultObject(id)->set_log_modal(0, 2e-4, 0.0);
  r->loadGphEditorDataIfNeed();
  EXPECT_TRUE(defined(table, 0, 0) && defined(table, 0, 1));
}

// A modal run's log gives its frequencies in Hz; the tables show them in the project's frequency
// unit, which the time-scaled systems make MHz (CGS microsecond) and GHz (nanosecond millimetre).
TEST_F(ResultObjectTest, ModalFrequenciesShowInTheProjectsFrequencyUnit) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  const double hertz[] = {12.5, 31.0};
  for (unsigned int m = 1; m <= 2; ++m) hub.getResultObject(id)->set_log_modal(m, hertz[m - 1], 0.0);
  solution->SetSolvedState(12);
  // The solution's own table, made once per solve.
  units->systems.system = kvUnit::CGS_MICROSEC;
  solution->setDeckUnitSystem(int(kvUnit::CGS_MICROSEC));
  solution->loadGphEditorDataIfNeed();
  kvGph::EditorCoreData* own = solution->getCoreTableData();
  ASSERT_EQ(own->rowCount(), 3);
  for (int m = 1; m <= 2; ++m) EXPECT_NEAR(cell(own, m, 1), hertz[m - 1] * 1e-6, 1e-12 * hertz[m - 1] * 1e-6) << m;
  // A result object's table, made anew on every call.
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  struct System {
    kvUnit::UnitSystemType system;
    double perHertz;  ///< the project's frequency units per hertz
  };
  for (const System sys : {System{kvUnit::SI_UNITS, 1.0}, System{kvUnit::BIN_STANDARD, 1.0},
                           System{kvUnit::CGS_MICROSEC, 1e-6}, System{kvUnit::NMM_NANOSEC, 1e-9}}) {
    SCOPED_TRACE(int(sys.system));
    units->systems.system = sys.system;
    solution->setDeckUnitSystem(int(sys.system));
    kvGph::EditorCoreData* table = femstand::reloadedTable(*r);
    ASSERT_EQ(table->rowCount(), 3);
    for (int m = 1; m <= 2; ++m)
      EXPECT_NEAR(cell(table, m, 1), hertz[m - 1] * sys.perHertz, 1e-12 * hertz[m - 1] * sys.perHertz) << m;
  }
}

// The legend's text of a modal set gives its frequency in hertz, as it says, in every unit
// system: the table and the "Frequency" property hold the project's frequency unit (MHz and GHz
// in the time-scaled systems).
TEST_F(ResultObjectTest, TheLegendGivesModalFrequenciesInHertz) {
  Fem::FemRstDeformation* r = frontIstrModesOfTwoSets();
  for (const kvUnit::UnitSystemType system :
       {kvUnit::SI_UNITS, kvUnit::BIN_STANDARD, kvUnit::CGS_MICROSEC, kvUnit::NMM_NANOSEC}) {
    SCOPED_TRACE(int(system));
    units->systems.system = system;
    solution->setDeckUnitSystem(int(system));
    r->ResultBy.set_value_no_event(0);
    r->SetNumber.set_value_no_event(2);
    r->SetIsEvaluated(true);
    r->setResultTableDirty();
    r->loadGphEditorDataIfNeed();
    EXPECT_EQ(r->getResultTimeFreq(), "Frequency: 31 Hz");
    // By frequency: the property's value in its own unit.
    const kvUnit::UnitType unit = Fem::FemTableDataHelper::unitOf(kvUnit::kvqFrequency);
    r->Frequency.unit = unit;
    r->Frequency.set_value_no_event(units->convertByUnit(kvUnit::kvqFrequency, 12.5, kvUnit::UnitType(841), unit));
    r->ResultBy.set_value_no_event(1);
    EXPECT_EQ(r->getResultTimeFreq(), "Frequency: 12.5 Hz");
  }
}

// A probe and a result of one modal run name the set they show by the same frequency in hertz,
// picked by its number or by a frequency typed in the project's unit, in every unit system.
TEST_F(ResultObjectTest, AProbeAndAResultOfOneModalRunShowOneFrequencyInEveryUnitSystem) {
  Fem::FemRstDeformation* r = frontIstrModesOfTwoSets();
  auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
  for (int system = kvUnit::SI_UNITS; system <= kvUnit::NMM_NANOSEC; ++system) {
    SCOPED_TRACE(system);
    units->systems.system = kvUnit::UnitSystemType(system);
    solution->setDeckUnitSystem(system);
    const kvUnit::UnitType unit = Fem::FemTableDataHelper::unitOf(kvUnit::kvqFrequency);
    const struct {
      long by;  ///< 0 by set number, 1 by frequency
      const char* hertz;
    } cases[] = {{0, "31"}, {1, "12.5"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.by);
      const double typed = units->convertByUnit(kvUnit::kvqFrequency, 12.5, kvUnit::UnitType(841), unit);
      r->ResultBy.set_value_no_event(c.by);
      r->SetNumber.set_value_no_event(2);
      r->Frequency.unit = unit;
      r->Frequency.set_value_no_event(typed);
      r->SetIsEvaluated(true);
      r->setResultTableDirty();
      r->loadGphEditorDataIfNeed();
      probe->ResultBy.set_value_no_event(c.by);
      probe->SetNumber.set_value_no_event(2);
      probe->Frequency.unit = unit;
      probe->Frequency.set_value_no_event(typed);
      EXPECT_EQ(r->getResultTimeFreq(), std::string("Frequency: ") + c.hertz + " Hz");
      EXPECT_EQ(probe->getResultTimeFreq(), std::string("Frequency: ") + c.hertz);
    }
  }
}

// A CalculiX modal run keeps no modal log: each mode's set carries the mode's frequency, in
// hertz, as its time. The legend of a mode's set names it as a frequency in hertz, in every unit
// system, also where the mode is of a frequency step among a static study's steps.
TEST_F(ResultObjectTest, TheLegendOfACalculiXModeGivesItsFrequency) {
  Fem::FemRstDeformation* r = calculixModesOfTwoSets();
  ASSERT_NE(r, nullptr);
  for (const kvUnit::UnitSystemType system : {kvUnit::SI_UNITS, kvUnit::CGS_MICROSEC, kvUnit::NMM_NANOSEC}) {
    SCOPED_TRACE(int(system));
    units->systems.system = system;
    solution->setDeckUnitSystem(int(system));
    for (const long analysis : {0L, 2L}) {  // static, modal
      fem->AnalysisType.set_value_no_event(analysis);
      r->SetIsEvaluated(true);
      r->setResultTableDirty();
      r->loadGphEditorDataIfNeed();
      EXPECT_EQ(r->getResultTimeFreq(), "Frequency: 31 Hz");
    }
  }
}

// The sets of a Palace driven run are the frequencies of its sweep, in GHz: the legend names a
// set's frequency in hertz, in every unit system, where a Palace transient run's set keeps its
// time in seconds.
TEST_F(ResultObjectTest, TheLegendOfAPalaceDrivenSetGivesItsFrequency) {
  Fem::FemResultObject* r = palaceElectricFieldOfTwoSets();
  ASSERT_NE(r, nullptr);
  const struct {
    long analysis;  // the "Analysis Type" index
    int state;
    const char* legend[2];  // of sets 1 and 2
  } cases[] = {{3, 32, {"Frequency: 500000000 Hz", "Frequency: 1e+09 Hz"}}, {4, 30, {"Time: 5e-10", "Time: 1e-09"}}};
  for (const auto& c : cases) {
    for (const kvUnit::UnitSystemType system : {kvUnit::SI_UNITS, kvUnit::CGS_MICROSEC}) {
      SCOPED_TRACE(std::to_string(c.state) + " in system " + std::to_string(int(system)));
      fem->AnalysisType.set_value_no_event(c.analysis);
      units->systems.system = system;
      solution->setDeckUnitSystem(int(system));
      solution->SetSolvedState(c.state);
      r->ResultBy.set_value_no_event(0);
      femstand::reloadedTable(*r);
      for (int s = 1; s <= 2; ++s) {
        r->SetNumber.set_value(long(s));
        EXPECT_EQ(r->getResultTimeFreq(), c.legend[s - 1]) << s;
      }
    }
  }
}

// The table of a CalculiX modal run lists its modes by frequency: the column beside the set is a
// frequency in the project's unit (MHz and GHz in the time-scaled systems), not a time in
// seconds, and the legend still gives the mode's frequency in hertz; a static run's column stays
// its sets' times, and its legend too gives a mode's set by its frequency.
TEST_F(ResultObjectTest, TheTableOfACalculiXModalRunGivesItsModesFrequencies) {
  Fem::FemRstDeformation* r = calculixModesOfTwoSets();
  ASSERT_NE(r, nullptr);
  struct System {
    kvUnit::UnitSystemType system;
    double perHertz;  ///< the project's frequency units per hertz
  };
  for (const System sys : {System{kvUnit::SI_UNITS, 1.0}, System{kvUnit::NMMTON_STANDARD, 1.0},
                           System{kvUnit::CGS_MICROSEC, 1e-6}, System{kvUnit::NMM_NANOSEC, 1e-9}}) {
    SCOPED_TRACE(int(sys.system));
    units->systems.system = sys.system;
    solution->setDeckUnitSystem(int(sys.system));
    for (const long analysis : {0L, 2L}) {  // static, modal
      SCOPED_TRACE(analysis);
      fem->AnalysisType.set_value_no_event(analysis);
      kvGph::EditorCoreData* table = femstand::reloadedTable(*r);
      ASSERT_EQ(table->rowCount(), 3);
      EXPECT_EQ(table->getQuantityByColumn(1), analysis == 2 ? kvUnit::kvqFrequency : kvUnit::kvqTime);
      const double factor = analysis == 2 ? sys.perHertz : 1.0;  // the time column holds seconds
      for (int m = 1; m <= 2; ++m)
        EXPECT_NEAR(cell(table, m, 1), kModeHertz[m - 1] * factor, 1e-12 * kModeHertz[m - 1] * factor) << m;
      EXPECT_EQ(r->getResultTimeFreq(), "Frequency: 31 Hz");
    }
  }
}

// A CalculiX buckling run: each mode's set carries the mode's load factor, a pure number, as its
// time. The factors 2.5 and 7.25 stay 2.5 and 7.25 in the result table and the legend in every
// unit system, the time-scaled ones too (not 2.5e6 as microseconds), and the solution keeps no
// table of its own for a CalculiX run.
TEST_F(ResultObjectTest, TheFactorsOfACalculiXBucklingRunStayAsTheyAre) {
  static constexpr double kFactors[2] = {2.5, 7.25};
  Fem::FemRstDeformation* r = calculixModesOfTwoSets(kFactors, kvRst::EIGEN_BUCKLING);
  ASSERT_NE(r, nullptr);
  fem->AnalysisType.set_value_no_event(0L);  // static: the study's step is a buckle
  for (const kvUnit::UnitSystemType system :
       {kvUnit::SI_UNITS, kvUnit::NMMTON_STANDARD, kvUnit::CGS_MICROSEC, kvUnit::NMM_NANOSEC}) {
    SCOPED_TRACE(int(system));
    units->systems.system = system;
    solution->setDeckUnitSystem(int(system));
    solution->loadGphEditorDataIfNeed();
    EXPECT_EQ(solution->getCoreTableData()->rowCount(), 0);
    kvGph::EditorCoreData* table = femstand::reloadedTable(*r);
    ASSERT_EQ(table->rowCount(), 3);
    for (int m = 1; m <= 2; ++m) {
      EXPECT_TRUE(defined(table, m, 1)) << m;
      EXPECT_DOUBLE_EQ(cell(table, m, 1), kFactors[m - 1]) << m;
    }
    r->SetNumber.set_value_no_event(1);
    r->setResultTableDirty();
    r->loadGphEditorDataIfNeed();
    EXPECT_EQ(r->getResultTimeFreq(), "Time: 2.5");
  }
}

// A CalculiX modal run with a static preload step: set 1 is the preload at time 1.0, sets 2 and 3
// the modes. The table's frequency column holds the modes' frequencies alone, the preload's cell
// empty, and the legend of the preload's set gives its time, where both showed it as 1 Hz.
TEST_F(ResultObjectTest, AModalRunsPreloadIsNoFrequencyInItsTableOrLegend) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  kvRst::ResultObject* results = hub.getResultObject(id);
  for (unsigned int s = 1; s <= 3; ++s) hub.set_nodal_solution(id, s, "U", {0.0, double(s)}, 1);
  results->set_log_timefreq(1, 1.0);
  for (unsigned int m = 1; m <= 2; ++m) {
    results->set_log_timefreq(m + 1, kModeHertz[m - 1]);
    results->set_log_eigen(m + 1, kvRst::EIGEN_FREQUENCY);
  }
  solution->SetSolvedState(28);
  fem->AnalysisType.set_value_no_event(2L);  // modal
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  ASSERT_NE(r, nullptr);
  r->Type.set_value(0L);
  r->ResultBy.set_value_no_event(0);
  kvGph::EditorCoreData* table = femstand::reloadedTable(*r);
  ASSERT_EQ(table->rowCount(), 4);
  EXPECT_EQ(table->getQuantityByColumn(1), kvUnit::kvqFrequency);
  EXPECT_FALSE(defined(table, 1, 1));
  EXPECT_TRUE(defined(table, 1, 0));
  for (int m = 1; m <= 2; ++m) {
    EXPECT_TRUE(defined(table, m + 1, 1)) << m;
    EXPECT_NEAR(cell(table, m + 1, 1), kModeHertz[m - 1], 1e-12 * kModeHertz[m - 1]) << m;
  }
  const auto legendOf = [&](long set) {
    r->SetNumber.set_value_no_event(set);
    r->setResultTableDirty();
    r->loadGphEditorDataIfNeed();
    return r->getResultTimeFreq();
  };
  EXPECT_EQ(legendOf(1), "Time: 1");
  EXPECT_EQ(legendOf(3), "Frequency: 31 Hz");
}

// A CalculiX run of a static study whose second and fourth load steps are frequency steps: sets 1
// and 3 are static steps' at 1 s and 3 s, sets 2 and 4 modes at 12.5 and 31 Hz, each carrying its
// frequency as its time. By set number a result's and a probe's legend give each mode's frequency
// and each static set's time, in every unit system. The modes were told as "Time: 12.5" and
// "Time: 31", seconds the study never reaches.
TEST_F(ResultObjectTest, TheModesOfAFrequencyStepInAStaticStudyAreToldByTheirFrequencies) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  kvRst::ResultObject* results = hub.getResultObject(id);
  const double at[] = {1.0, kModeHertz[0], 3.0, kModeHertz[1]};
  for (unsigned int s = 1; s <= 4; ++s) {
    hub.set_nodal_solution(id, s, "U", {0.0, double(s)}, 1);
    results->set_log_timefreq(s, at[s - 1]);
    results->set_log_eigen(s, s % 2 == 0 ? kvRst::EIGEN_FREQUENCY : kvRst::EIGEN_NONE);
  }
  solution->SetSolvedState(28);
  fem->AnalysisType.set_value_no_event(0L);  // static
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
  ASSERT_TRUE(r && probe);
  r->Type.set_value(0L);
  r->ResultBy.set_value_no_event(0);
  const char* const legends[] = {"Time: 1", "Frequency: 12.5 Hz", "Time: 3", "Frequency: 31 Hz"};
  const char* const probeLegends[] = {"Time: 1", "Frequency: 12.5", "Time: 3", "Frequency: 31"};
  for (const kvUnit::UnitSystemType system :
       {kvUnit::SI_UNITS, kvUnit::NMMTON_STANDARD, kvUnit::CGS_MICROSEC, kvUnit::NMM_NANOSEC}) {
    SCOPED_TRACE(int(system));
    units->systems.system = system;
    solution->setDeckUnitSystem(int(system));
    kvGph::EditorCoreData* table = femstand::reloadedTable(*r);
    ASSERT_EQ(table->rowCount(), 5);
    EXPECT_EQ(table->getQuantityByColumn(1), kvUnit::kvqTime);
    for (int s = 1; s <= 4; ++s) {
      SCOPED_TRACE(s);
      EXPECT_TRUE(defined(table, s, 0));
      EXPECT_DOUBLE_EQ(cell(table, s, 1), at[s - 1]);
      r->SetNumber.set_value(long(s));
      EXPECT_EQ(r->getResultTimeFreq(), legends[s - 1]);
      probe->SetNumber.set_value(long(s));
      EXPECT_EQ(probe->getResultTimeFreq(), probeLegends[s - 1]);
    }
  }
}

// A FrontISTR run's log gives its set times in seconds; the solution's table shows them in the
// project's time unit, which the CGS-microsecond system makes microseconds.
TEST_F(ResultObjectTest, SolutionTimesShowInTheProjectsTimeUnit) {
  units->systems.system = kvUnit::CGS_MICROSEC;
  fillHub();
  solution->setDeckUnitSystem(int(kvUnit::CGS_MICROSEC));
  solution->SetSolvedState(22);
  solution->loadGphEditorDataIfNeed();
  kvGph::EditorCoreData* table = solution->getCoreTableData();
  ASSERT_EQ(table->rowCount(), 4);
  for (int s = 1; s <= 3; ++s) EXPECT_NEAR(cell(table, s, 1), 0.5e6 * s, 1e-6) << s;
}

// OpenRadioss and SU2 decks keep the case's own unit system, so their sets' times are in its
// time unit: a CGS-microsecond run's 5 and 10 microseconds show as 5e-6 and 1e-5 in the result
// table's time column, which holds seconds, and a run in seconds stays as it is.
TEST_F(ResultObjectTest, RunsInTheCasesUnitSystemShowTheirSetTimesInSeconds) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  for (unsigned int s = 1; s <= 2; ++s) {
    hub.set_nodal_solution(id, s, "U", {0.0, 1.0 * s}, 1);
    hub.getResultObject(id)->set_log_timefreq(s, 5.0 * s);
  }
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  r->Type.set_value(0L);
  struct Case {
    int state;
    kvUnit::UnitSystemType system;
    double secondsPerUnit;
  } cases[] = {{26, kvUnit::CGS_MICROSEC, 1e-6}, {24, kvUnit::CGS_MICROSEC, 1e-6}, {26, kvUnit::NMM_NANOSEC, 1e-9},
               {26, kvUnit::SI_UNITS, 1.0}, {28, kvUnit::NMMTON_STANDARD, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " in system " + std::to_string(int(c.system)));
    units->systems.system = c.system;
    solution->setDeckUnitSystem(int(c.system));
    solution->SetSolvedState(c.state);
    kvGph::EditorCoreData* table = femstand::reloadedTable(*r);
    ASSERT_EQ(table->rowCount(), 3);
    for (int s = 1; s <= 2; ++s) EXPECT_NEAR(cell(table, s, 1), 5.0 * s * c.secondsPerUnit, 1e-9 * c.secondsPerUnit) << s;
  }
}

// Palace gives a transient run's times in nanoseconds and a driven run's frequencies in GHz:
// the result table's time column shows 0.5 ns as 5e-10 s (not 0.5 s), the solution's time table
// in the project's time unit, and a driven run's sets stand in a frequency column (1.5 GHz is
// 1.5e9 Hz), not as seconds. A static run's sets are numbered and stay as they are.
TEST_F(ResultObjectTest, PalaceSetTimesShowInSecondsAndItsFrequenciesAsFrequencies) {
  Fem::FemResultObject* r = palaceElectricFieldOfTwoSets();
  ASSERT_NE(r, nullptr);
  struct Case {
    long analysis;  // the "Analysis Type" index
    int state;
    kvUnit::UnitSystemType system;
    int quantity;        // of the result table's second column
    double perFileUnit;  // column units per value of the file
    double solutionPerFileUnit;  // the solution table's, 0: no such table
  } cases[] = {{4, 30, kvUnit::SI_UNITS, 9, 1e-9, 1e-9},     {4, 30, kvUnit::CGS_MICROSEC, 9, 1e-9, 1e-3},
               {3, 32, kvUnit::SI_UNITS, 57, 1e9, 1e9},      {3, 32, kvUnit::CGS_MICROSEC, 57, 1e3, 1e3},
               {0, 30, kvUnit::CGS_MICROSEC, 9, 1.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " in system " + std::to_string(int(c.system)));
    fem->AnalysisType.set_value_no_event(c.analysis);
    units->systems.system = c.system;
    solution->setDeckUnitSystem(int(c.system));
    solution->SetSolvedState(c.state);
    kvGph::EditorCoreData* table = femstand::reloadedTable(*r);
    ASSERT_EQ(table->rowCount(), 3);
    for (int s = 1; s <= 2; ++s)
      EXPECT_NEAR(cell(table, s, 1), 0.5 * s * c.perFileUnit, 1e-9 * c.perFileUnit) << s;
    EXPECT_EQ(int(table->getQuantityByColumn(1)), c.quantity);
    solution->loadGphEditorData(solution->getObjectId(), c.state == 32);  // what a solve's table loading runs
    kvGph::EditorCoreData* own = solution->getCoreTableData();
    ASSERT_EQ(own->rowCount(), 3);
    for (int s = 1; s <= 2; ++s)
      EXPECT_NEAR(cell(own, s, 1), 0.5 * s * c.solutionPerFileUnit, 1e-9 * c.solutionPerFileUnit) << s;
  }
}

TEST_F(ResultObjectTest, SceneCommandsStepThroughTheSets) {
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  r->setTableDataAndAnimationScene({0, 1, 2, 3}, {0.0, 1.0, 2.0, 3.0}, {}, {});
  struct Step {
    long before;
    const char* command;
    bool flag;
    long after;
  } steps[] = {
      {1, "Play", false, 2},       {3, "Play", false, 3},         {3, "Play", true, 0},
      {7, "Play", true, 7},        {2, "GoToFirst", false, 0},    {1, "GoToLast", false, 3},
      {2, "GoToPrevious", false, 1}, {0, "GoToPrevious", false, 0}, {2, "GoToNext", false, 3},
      {3, "GoToNext", false, 3},   {2, "Pause", false, 2},        {2, "Stop", false, 0},
  };
  for (const Step& s : steps) {
    r->SetNumber.set_value(s.before);
    r->slotControllerCommand(s.command, s.flag);
    EXPECT_EQ(r->SetNumber.get_value(), s.after) << s.command << " from " << s.before;
  }
  r->ScreenCapture.set_value(5L);
  r->AnimationCue.set_value(2L);
  r->slotControllerCommand("Stop", true);
  EXPECT_EQ(r->ScreenCapture.get_value(), 0);
  EXPECT_EQ(r->AnimationCue.get_value(), 0);
  // A one-row table: play with loop stops where it is.
  r->setTableDataAndAnimationScene({0}, {0.0}, {}, {});
  r->SetNumber.set_value(0L);
  r->slotControllerCommand("Play", true);
  EXPECT_EQ(r->SetNumber.get_value(), 0);
  // An empty table: nothing to go to.
  r->resetTableDataAndAnimationScene();
  r->SetNumber.set_value(4L);
  r->slotControllerCommand("GoToLast", false);
  EXPECT_EQ(r->SetNumber.get_value(), 4);
  // Without preferences a recording captures nothing.
  r->slotControllerCommand("Record", false);
  EXPECT_EQ(r->ScreenCapture.get_value(), 0);
}

// A table of fewer than two rows (a dump of a single frame, a run solved again with fewer
// sets) leaves nothing of the table before it in the scene: no set, frame or range of the
// earlier run, and the legend gives the time of the set the table holds.
TEST_F(ResultObjectTest, ATableOfOneRowOrNoneLeavesNothingOfTheRunBeforeInTheScene) {
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  ASSERT_NE(r, nullptr);
  pqAnimationScene* scene = r->getAnimationScene();
  ASSERT_NE(scene, nullptr);
  const struct {
    const char* what;
    std::vector<unsigned int> sets;
    std::vector<double> times;
    long shown;  // "Set Number"
    std::pair<double, double> range;
    std::vector<unsigned int> held;  // the sets the scene knows, with the times below
    std::vector<double> heldTimes;
  } cases[] = {
      {"one set at 7 s", {3}, {7.0}, 3, {7.0, 7.0}, {3}, {7.0}},
      {"one set 0 at 0.25 s", {0}, {0.25}, 0, {0.25, 0.25}, {0}, {0.25}},
      {"no set", {}, {}, 1, {0.0, 1.0}, {0, 1}, {0.0, 1.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The run before: sets 0 to 4 at 0, 10, 20, 30 and 40 s.
    r->setTableDataAndAnimationScene({0, 1, 2, 3, 4}, {0.0, 10.0, 20.0, 30.0, 40.0}, {}, {});
    ASSERT_EQ(scene->getCues().size(), 20);
    r->SetNumber.set_value(c.shown);
    r->setTableDataAndAnimationScene(c.sets, c.times, {}, {});
    EXPECT_EQ(scene->getClockTimeRange(), c.range);
    // No frames lie in a range of one instant, nor between the two ends of no set.
    if (c.sets.size() == 1) {
      EXPECT_TRUE(scene->getCues().isEmpty());
    }
    for (std::size_t k = 0; k < c.held.size(); ++k) {
      r->SetNumber.set_value(long(c.held[k]));
      EXPECT_DOUBLE_EQ(scene->getSetNumberTime(), c.heldTimes[k]) << "set " << c.held[k];
    }
    // The sets of the run before are gone.
    for (long gone : {2L, 4L}) {
      r->SetNumber.set_value(gone);
      EXPECT_DOUBLE_EQ(scene->getSetNumberTime(), 0.0) << "set " << gone;
    }
    if (c.sets.size() == 1) {
      r->SetNumber.set_value(long(c.sets[0]));
      EXPECT_EQ(r->getResultTimeFreq(), "Time: " + QString::number(c.times[0], 'g', 9).toStdString());
    }
  }
}

TEST_F(ResultObjectTest, PlayingTheCuesStopsAtTheLastUnlessItLoops) {
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  r->setTableDataAndAnimationScene({0, 1, 2, 3}, {0.0, 1.0, 2.0, 3.0}, {}, {});
  pqAnimationScene* scene = r->getAnimationScene();
  ASSERT_NE(scene, nullptr);
  scene->setDistributedMode(true);
  scene->resetCues(5, 0.0, 3.0);
  const struct {
    long before;
    bool loop;
    long after;
    bool playing;
  } ticks[] = {{2, false, 3, true}, {4, true, 0, true}, {4, false, 4, false}};
  for (const auto& t : ticks) {
    r->AnimationCue.set_value(t.before);
    scene->playAnimation();  // the scene plays from here; its last command is none
    r->slotControllerCommand("Play", t.loop);
    EXPECT_EQ(r->AnimationCue.get_value(), t.after) << t.before << " loop " << t.loop;
    EXPECT_EQ(scene->isPlaying(), t.playing) << t.before << " loop " << t.loop;
  }
  // A single cue with loop has nowhere else to go.
  scene->resetCues(1, 0.0, 0.0);  // no frames
  scene->createCue(0, 0.0, 0.0);
  r->AnimationCue.set_value(0L);
  scene->playAnimation();
  r->slotControllerCommand("Play", true);
  EXPECT_FALSE(scene->isPlaying());
}

TEST_F(ResultObjectTest, HubValuesAreShownInTheUnitsOfTheProperties) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitSystemsDS saved = hub->systems;
  hub->systems.system = static_cast<kvUnit::UnitSystemType>(3);  // a millimetre system: stresses in MPa
  auto* r = add<Fem::FemResultStress>("Fem::FemResultStress");
  auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
  hub->systems = saved;
  ASSERT_EQ(r->MinimumValue.getUnitSymbol().toStdString(), "MPa");
  solution->setDeckUnitSystem(1);  // solved in SI: the hub holds pascals and newtons
  const int announced = shapetest::gui().reloads;
  r->setMinMax(2.0e6, 5.0e6);
  EXPECT_EQ(shapetest::gui().reloads, announced + 1);  // the shown properties are refreshed
  EXPECT_NEAR(r->MinimumValue.get_value(), 2.0, 1e-12);
  EXPECT_NEAR(r->MaximumValue.get_value(), 5.0, 1e-12);
  probe->setOutputValue(100.0, 8);
  EXPECT_NEAR(probe->Value.get_value(), 100.0, 1e-12);  // N in both systems
  EXPECT_EQ(probe->Nodes.get_value(), 8);
  solution->setDeckUnitSystem(3);  // solved in millimetre-tonne-second: MPa already
  r->setMinMax(2.0, 5.0);
  EXPECT_NEAR(r->MaximumValue.get_value(), 5.0, 1e-12);
  solution->setDeckUnitSystem(0);
}

// CalculiX's "ENER" is the strain energy per volume: an SI run's 2e6 J/m^3 is 2 MPa (mJ/mm^3)
// in a millimetre project, in the properties and in the per-set table of both energy kinds,
// not 2e9 mJ (as an energy) nor 2e6 without a unit.
TEST_F(ResultObjectTest, StrainEnergyDensitiesShowAsEnergiesPerVolume) {
  units->systems.system = kvUnit::NMMTON_STANDARD;
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  for (unsigned int s = 1; s <= 2; ++s) {
    hub.set_nodal_solution(id, s, "ENEEL", {1.0e6 * s, 2.0e6 * s, 5.0e6 * s}, 1);
    hub.getResultObject(id)->set_log_timefreq(s, double(s));
  }
  solution->SetSolvedState(28);
  solution->setDeckUnitSystem(1);  // solved in SI: the hub holds J/m^3
  const kvUnit::kvQuantity density = kvUnit::kvqEnergyDensityByVolume;
  for (const char* kind : {"Fem::FemResultEnergy", "Fem::FemRstStrainStressEnergy"}) {
    SCOPED_TRACE(kind);
    auto* r = add<Fem::FemResultObject>(kind);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->MinimumValue.kind, density);
    EXPECT_EQ(r->MinimumValue.unit, units->getDefaultUnitType(density));
    r->setMinMax(2.0e6, 5.0e6);
    EXPECT_NEAR(r->MinimumValue.get_value(), 2.0, 1e-12);
    EXPECT_NEAR(r->MaximumValue.get_value(), 5.0, 1e-12);
    r->setResultTableDirty();
    r->loadGphEditorDataIfNeed();
    kvGph::EditorCoreData* table = r->getCoreTableData();
    ASSERT_EQ(table->rowCount(), 3);
    for (int s = 1; s <= 2; ++s) {
      EXPECT_NEAR(cell(table, s, 2), 1.0 * s, 1e-12) << s;
      EXPECT_NEAR(cell(table, s, 3), 5.0 * s, 1e-12) << s;
    }
    EXPECT_NEAR(r->MaximumValueOverTime.get_value(), 10.0, 1e-12);
  }
  // The header's extremes are those of an energy density, in its unit.
  Fem::FemTableDataHelper::Quantities q;
  Fem::FemTableDataHelper::Units u;
  Fem::FemTableDataHelper::Deps d;
  for (int type : {19, 20, 21}) {
    Fem::FemTableDataHelper::genRstTableHeaderData(1, type, q, u, d);
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(int(q[2]), 456) << type;
    EXPECT_EQ(int(q[3]), 457) << type;
    EXPECT_EQ(u[2], units->getDefaultUnitType(density)) << type;
  }
}

// Every solver counts angles in radians (the decks get the conditions' angles in radians): a
// rotation of 0.01 in the hub shows as 0.573 degrees where the project's angles are in degrees,
// and as 0.01 where they are in radians, whatever the deck's system.
TEST_F(ResultObjectTest, HubRotationsAreRadiansShownInTheProjectsAngleUnit) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitSystemsDS saved = hub->systems;
  const double degreesPerRadian = 180.0 / 3.14159265358979323846;
  const struct {
    const char* what;
    kvUnit::UnitType angle;
    double shownPerRadian;
  } angles[] = {{"degrees", kvUnit::UnitType(302), degreesPerRadian}, {"radians", kvUnit::UnitType(301), 1.0}};
  for (const auto& a : angles) {
    SCOPED_TRACE(a.what);
    hub->systems = saved;
    hub->systems.angle = a.angle;
    auto* r = add<Fem::FemResultRotation>("Fem::FemResultRotation");
    ASSERT_EQ(r->MinimumValue.unit, a.angle);
    for (int deck : {1, 3}) {
      SCOPED_TRACE(deck);
      solution->setDeckUnitSystem(deck);
      r->setMinMax(-0.01, 0.02);
      EXPECT_NEAR(r->MinimumValue.get_value(), -0.01 * a.shownPerRadian, 1e-12);
      EXPECT_NEAR(r->MaximumValue.get_value(), 0.02 * a.shownPerRadian, 1e-12);
      EXPECT_NEAR(Fem::unitValueInDeck(solution, kvUnit::kvqAngle, a.angle, 0.02 * a.shownPerRadian), 0.02, 1e-15);
    }
  }
  hub->systems = saved;
  solution->setDeckUnitSystem(0);
}

// A millimetre deck counts energy in mJ, so the heat fluxes it solves for are in mW/mm^2: a
// project in the millimetre system shows them in W/mm^2, one in SI in W/m^2.
TEST_F(ResultObjectTest, HeatFluxesOfAMillimetreDeckAreInMilliwatts) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitSystemsDS saved = hub->systems;
  hub->systems.system = static_cast<kvUnit::UnitSystemType>(3);
  auto* mm = add<Fem::FemResultObject>("Fem::FemRstHeatFlux");
  hub->systems.system = static_cast<kvUnit::UnitSystemType>(1);
  auto* si = add<Fem::FemResultObject>("Fem::FemRstHeatFlux");
  hub->systems = saved;
  ASSERT_EQ(mm->MinimumValue.getUnitSymbol().toStdString(), "W/mm²");
  ASSERT_EQ(si->MinimumValue.getUnitSymbol().toStdString(), "W/m²");
  solution->setDeckUnitSystem(3);
  mm->setMinMax(2.0, 5.0);
  si->setMinMax(2.0, 5.0);
  EXPECT_NEAR(mm->MinimumValue.get_value(), 0.002, 1e-15);
  EXPECT_NEAR(mm->MaximumValue.get_value(), 0.005, 1e-15);
  EXPECT_NEAR(si->MinimumValue.get_value(), 2000.0, 1e-9);
  EXPECT_NEAR(si->MaximumValue.get_value(), 5000.0, 1e-9);
  solution->setDeckUnitSystem(1);
  si->setMinMax(2.0, 5.0);
  EXPECT_NEAR(si->MaximumValue.get_value(), 5.0, 1e-12);
  solution->setDeckUnitSystem(0);
}

// CalculiX's temperatures are in kelvin in both of its decks: a project shows them in its own
// temperature unit, shifted as well as scaled (293.15 K is 68 degF, 527.67 degR, 20 degC), in the
// properties, in the per-set table and in the over-time extremes.
TEST_F(ResultObjectTest, KelvinTemperaturesOfACalculiXRunShowInTheProjectsTemperatureUnit) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  const std::vector<std::vector<double>> kelvins = {{293.15, 373.15}, {273.15, 473.15}};
  for (unsigned int s = 1; s <= 2; ++s) {
    hub.set_nodal_solution(id, s, "TEMP", kelvins[s - 1], 1);
    hub.getResultObject(id)->set_log_timefreq(s, double(s));
  }
  fem->PhysicsType.set_value_no_event(1);  // thermal
  solution->SetSolvedState(28);
  const struct {
    int system;
    const char* unit;
    double shown[2][2];  // the extremes of sets 1 and 2 in the project's unit
  } cases[] = {{4, "°F", {{68.0, 212.0}, {32.0, 392.0}}},
               {5, "°R", {{527.67, 671.67}, {491.67, 851.67}}},
               {9, "°C", {{20.0, 100.0}, {0.0, 200.0}}},
               {1, "K", {{293.15, 373.15}, {273.15, 473.15}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    units->systems = saved;
    units->systems.system = static_cast<kvUnit::UnitSystemType>(c.system);
    auto* r = add<Fem::FemResultTemperature>("Fem::FemResultTemperature");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->MinimumValue.getUnitSymbol().toStdString(), c.unit);
    solution->setDeckUnitSystem(c.system);
    r->setMinMax(kelvins[0][0], kelvins[0][1]);
    EXPECT_NEAR(r->MinimumValue.get_value(), c.shown[0][0], 1e-9);
    EXPECT_NEAR(r->MaximumValue.get_value(), c.shown[0][1], 1e-9);
    r->SetIsEvaluated(true);
    r->setResultTableDirty();
    r->loadGphEditorDataIfNeed();
    ASSERT_TRUE(r->isTableLoaded());
    kvGph::EditorCoreData* table = r->getCoreTableData();
    ASSERT_EQ(table->rowCount(), 3);
    for (int s = 1; s <= 2; ++s) {
      EXPECT_NEAR(cell(table, s, 2), c.shown[s - 1][0], 1e-9) << s;
      EXPECT_NEAR(cell(table, s, 3), c.shown[s - 1][1], 1e-9) << s;
    }
    EXPECT_NEAR(r->MinimumValueOverTime.get_value(), c.shown[1][0], 1e-9);
    EXPECT_NEAR(r->MaximumValueOverTime.get_value(), c.shown[1][1], 1e-9);
  }
  units->systems = saved;
}

// A result shows in a unit of its own dimension, whatever system the deck and the project take:
// a current density is a current per area (5e6 A/m^2 is 5000 mA/mm^2), a surface current
// density a current per length (300 A/m is 300 mA/mm), SU2's eddy viscosity a dynamic viscosity
// (its mu_t, 2e-4 Pa s is 2e-10 tonne/(mm s)) and its Spalart-Allmaras variable nu tilde a
// kinematic one (3e-5 m^2/s is 30 mm^2/s). A millimetre deck whose currents are in mA (Elmer's)
// gives the first two in mA/mm^2 and mA/mm. The per-set table's extremes take the same unit.
TEST_F(ResultObjectTest, ResultsShowInAUnitOfTheirOwnDimension) {
  const struct {
    const char* kind;
    int state;
    double si;           // the value of an SI deck, in SI units
    const char* siUnit;  // shown in an SI project
    double mm;           // the same value in the millimetre project's unit
    const char* mmUnit;  // shown in a millimetre project
    bool mmDeck;         // whether the solver also runs on a millimetre deck
  } cases[] = {
      {"Fem::FemRstVectorCurrentDensity", kvCAE::SOLVED_ELMER, 5.0e6, "A/m²", 5000.0, "mA/mm²", true},
      {"Fem::FemRstVectorSurfaceCurrentDensity", kvCAE::SOLVED_ELMER, 300.0, "A/m", 300.0, "mA/mm", true},
      {"Fem::FemRstEddyViscosity", kvCAE::SOLVED_SU2, 2.0e-4, "Pa·s", 2.0e-10, "tonne/(mm·s)", false},
      {"Fem::FemRstCfdNuTilde", kvCAE::SOLVED_SU2, 3.0e-5, "m²/s", 30.0, "mm²/s", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    units->systems = saved;
    units->systems.system = kvUnit::SI_UNITS;
    auto* si = add<Fem::FemResultObject>(c.kind);
    units->systems.system = kvUnit::NMMTON_STANDARD;
    auto* mm = add<Fem::FemResultObject>(c.kind);
    units->systems = saved;
    ASSERT_NE(si, nullptr);
    ASSERT_NE(mm, nullptr);
    EXPECT_EQ(si->MinimumValue.getUnitSymbol().toStdString(), c.siUnit);
    EXPECT_EQ(mm->MinimumValue.getUnitSymbol().toStdString(), c.mmUnit);
    solution->SetSolvedState(c.state);
    struct Deck {
      int system;
      double value;
    };
    std::vector<Deck> decks{{int(kvUnit::SI_UNITS), c.si}};
    if (c.mmDeck) decks.push_back({int(kvUnit::NMMTON_STANDARD), c.mm});
    for (const Deck& deck : decks) {
      SCOPED_TRACE(deck.system);
      solution->setDeckUnitSystem(deck.system);
      si->setMinMax(0.5 * deck.value, deck.value);
      mm->setMinMax(0.5 * deck.value, deck.value);
      EXPECT_NEAR(si->MaximumValue.get_value(), c.si, 1e-9 * c.si);
      EXPECT_NEAR(si->MinimumValue.get_value(), 0.5 * c.si, 1e-9 * c.si);
      EXPECT_NEAR(mm->MaximumValue.get_value(), c.mm, 1e-9 * c.mm);
    }
    // The table's extremes are of the result's dimension, in the project's unit of it.
    Fem::FemTableDataHelper::Quantities q;
    Fem::FemTableDataHelper::Units u;
    Fem::FemTableDataHelper::Deps d;
    for (const auto& [system, symbol] : {std::pair{kvUnit::SI_UNITS, c.siUnit}, std::pair{kvUnit::NMMTON_STANDARD, c.mmUnit}}) {
      units->systems.system = system;
      Fem::FemTableDataHelper::genRstTableHeaderData(int(si->getResultGroupType()), int(si->getResultType()), q, u, d);
      ASSERT_EQ(q.size(), 4u);
      for (int column : {2, 3}) EXPECT_EQ(units->getUnitSymbol(q[column], u[column]).toStdString(), symbol) << column;
    }
    units->systems = saved;
  }
  solution->SetSolvedState(kvCAE::SOLVED_NONE);
}

// Palace reads its configuration's quantities in SI units (lengths aside, in L0 metres) and
// writes its fields in SI units as well, whatever the case's unit system: a millimetre case's
// 1.5 T of flux density is 1.5 T in an SI project and 1500 mT in a millimetre one, not 1.5 mT,
// and its 2 J/m^3 of energy density 2e-6 mJ/mm^3, not 2 mJ/mm^3.
TEST_F(ResultObjectTest, PalaceFieldsAreInSiUnitsInEveryCase) {
  const struct {
    const char* kind;
    double value;      // Palace's, in SI units
    double mmPerSi;    // the millimetre project's unit per SI unit
  } fields[] = {{"Fem::FemRstMagneticFluxDensity", 1.5, 1e3},
                {"Fem::FemRstEmVectorB", 1.5, 1e3},
                {"Fem::FemRstElectricFieldEnergy", 2.0, 1e-6},
                {"Fem::FemRstElectricDisplacement", 3.0e-6, 1e-3},
                {"Fem::FemRstElectricField", 100.0, 1.0}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.kind);
    units->systems = saved;
    units->systems.system = kvUnit::SI_UNITS;
    auto* si = add<Fem::FemResultObject>(f.kind);
    units->systems.system = kvUnit::NMMTON_STANDARD;
    auto* mm = add<Fem::FemResultObject>(f.kind);
    units->systems = saved;
    ASSERT_NE(si, nullptr);
    ASSERT_NE(mm, nullptr);
    for (int state : {kvCAE::SOLVED_PALACE, kvCAE::SOLVED_PALACE_EIGENMODE, kvCAE::SOLVED_PALACE_DRIVEN})
      for (int deck : {int(kvUnit::SI_UNITS), int(kvUnit::NMMTON_STANDARD)}) {
        SCOPED_TRACE(std::to_string(state) + " on a deck of system " + std::to_string(deck));
        solution->SetSolvedState(state);
        solution->setDeckUnitSystem(deck);
        si->setMinMax(0.5 * f.value, f.value);
        mm->setMinMax(0.5 * f.value, f.value);
        EXPECT_NEAR(si->MaximumValue.get_value(), f.value, 1e-9 * f.value);
        EXPECT_NEAR(mm->MaximumValue.get_value(), f.value * f.mmPerSi, 1e-9 * f.value * f.mmPerSi);
        EXPECT_NEAR(mm->MinimumValue.get_value(), 0.5 * f.value * f.mmPerSi, 1e-9 * f.value * f.mmPerSi);
      }
  }
  solution->SetSolvedState(kvCAE::SOLVED_NONE);
}

// A case in centimetres: CalculiX and FrontISTR run on an SI deck, so a displacement of 0.02 in
// the hub is 2 cm; OpenRadioss and SU2 run on a deck in the case's own units, so their 2 is 2 cm
// already, and their 2 of stress is 2 barye.
TEST_F(ResultObjectTest, HubValuesOfADeckInTheCasesOwnUnitsAreShownAsTheyAre) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitSystemsDS saved = hub->systems;
  hub->systems.system = kvUnit::CGS_STANDARD;
  const kvUnit::UnitType length = Fem::FemTableDataHelper::unitOf(kvUnit::kvqLength);
  const kvUnit::UnitType pressure = Fem::FemTableDataHelper::unitOf(kvUnit::kvqPressure);
  hub->systems = saved;
  const struct {
    const char* what;
    int state;
    double metresPerValue;  // of a hub length
  } cases[] = {{"CalculiX", kvCAE::SOLVED_CALCULIX, 1.0},
               {"FrontISTR", kvCAE::SOLVED_FRONTISTR_STRUCTURAL, 1.0},
               {"OpenRadioss", kvCAE::SOLVED_OPENRADIOSS, 0.01},
               {"SU2", kvCAE::SOLVED_SU2, 0.01}};
  solution->setDeckUnitSystem(kvUnit::CGS_STANDARD);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    solution->SetSolvedState(c.state);
    EXPECT_NEAR(Fem::deckValueInUnit(solution, kvUnit::kvqLength, length, 0.02), 0.02 * c.metresPerValue / 0.01,
                1e-12);
    EXPECT_NEAR(Fem::unitValueInDeck(solution, kvUnit::kvqLength, length, 2.0), 2.0 * 0.01 / c.metresPerValue,
                1e-12);
    // A pascal is 10 barye.
    EXPECT_NEAR(Fem::deckValueInUnit(solution, kvUnit::kvqPressure, pressure, 2.0), c.metresPerValue == 1.0 ? 20.0 : 2.0,
                1e-12);
  }
  solution->SetSolvedState(kvCAE::SOLVED_NONE);
  solution->setDeckUnitSystem(0);
}

// A change of the session's units clears the solved state and a change of the model makes it out
// of date, yet the run's results can still be read: their values stay in the units of the run's
// deck. OpenRadioss and SU2 write in the case's own system (2 of a CGS deck is 2 cm), Palace in SI
// (2 of a millimetre-tonne-second case is 2 m), CalculiX in SI or in millimetre-tonne-second, also
// once the state is cleared and after the project is saved and reopened that way.
TEST_F(ResultObjectTest, HubValuesKeepTheirRunsUnitsOnceAUnitSwitchOrAChangeClearsTheSolvedState) {
  const struct {
    const char* what;
    int state;
    int deckSystem;
    double shownPerValue;  // of a hub length, in the deck system's length unit
  } cases[] = {{"CalculiX", kvCAE::SOLVED_CALCULIX, kvUnit::CGS_STANDARD, 100.0},
               {"OpenRadioss", kvCAE::SOLVED_OPENRADIOSS, kvUnit::CGS_STANDARD, 1.0},
               {"SU2", kvCAE::SOLVED_SU2, kvUnit::CGS_STANDARD, 1.0},
               {"Palace", kvCAE::SOLVED_PALACE, 3, 1000.0}};
  for (const auto& c : cases) {
    for (const char* clearing : {"unit switch", "model change", "unit switch, saved and reopened"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + clearing);
      units->systems = saved;
      units->systems.system = static_cast<kvUnit::UnitSystemType>(c.deckSystem);
      const kvUnit::UnitType length = Fem::FemTableDataHelper::unitOf(kvUnit::kvqLength);
      solution->setDeckUnitSystem(c.deckSystem);
      solution->SetSolvedState(c.state);
      ASSERT_NEAR(Fem::deckValueInUnit(solution, kvUnit::kvqLength, length, 2.0), 2.0 * c.shownPerValue, 1e-9);
      if (std::string(clearing) == "model change") {
        solution->resetSolvedState();
      } else {
        solution->onUnitsChanged(units->systems);
        EXPECT_EQ(solution->getSolvedState(), 0);
      }
      if (std::string(clearing).find("reopened") != std::string::npos) {
        const unsigned id = solution->getObjectId();
        const std::string file = scratch("run units") + "/model.kvdb";
        ASSERT_TRUE(saveAs(file));
        // h5dump lists the solution's "RunSolvedState", the state of the run it holds, which the
        // switch cleared from the solved state.
        const femtest::ToolResult dump =
            femtest::runTool(QStringLiteral("/usr/bin/h5dump"), {QStringLiteral("-A"), QString::fromStdString(file)});
        ASSERT_TRUE(dump.finished && dump.exitCode == 0) << dump.err;
        std::vector<int> states;
        const std::regex attribute(R"(ATTRIBUTE "RunSolvedState" \{[^}]*?DATA \{\s*\(0\): (\d+))");
        for (std::sregex_iterator m(dump.out.begin(), dump.out.end(), attribute), end; m != end; ++m)
          states.push_back(std::stoi((*m)[1].str()));
        EXPECT_EQ(states, std::vector<int>{c.state}) << dump.out.substr(0, 4000);
        ASSERT_TRUE(reopen(file));
        Obj::Project* project = Obj::Application::_pcSingleton->get_project("Fem");
        ASSERT_NE(project, nullptr);
        solution = dynamic_cast<Fem::FemSolution*>(project->get_object(id));
        ASSERT_NE(solution, nullptr);
        fem = dynamic_cast<Fem::ProjectFem*>(project);
      }
      EXPECT_NEAR(Fem::deckValueInUnit(solution, kvUnit::kvqLength, length, 2.0), 2.0 * c.shownPerValue, 1e-9);
      EXPECT_NEAR(Fem::unitValueInDeck(solution, kvUnit::kvqLength, length, 2.0 * c.shownPerValue), 2.0, 1e-9);
    }
  }
}

// The same for the times of the run's sets. A Palace transient run's sets stand at nanoseconds
// (its 0.5 is 5e-10 s), and the sets of an OpenRadioss, a FrontISTR transient heat and a Palace
// transient run are their output frames, the one closest to a time picked by that time: with the
// state cleared by a change of the model, the set's time came out 0.5 s and no frame was picked,
// the load steps' end times choosing the set in its place; a unit switch, which clears the held
// sets, leaves the times of the run's sets so too.
TEST_F(ResultObjectTest, SetTimesAndFramesKeepTheirRunsRulesOnceTheSolvedStateIsCleared) {
  const auto seconds = kvUnit::UnitType(241);
  const struct {
    const char* what;
    long physics, analysis;  // the "Physics Type" and "Analysis Type" indices
    int state;
    double secondsPerTime;  // of a set's time
  } cases[] = {{"Palace transient", 2, 4, kvCAE::SOLVED_PALACE, 1e-9},
               {"OpenRadioss", 1, 1, kvCAE::SOLVED_OPENRADIOSS, 1.0},
               {"FrontISTR transient heat", 2, 2, kvCAE::SOLVED_FRONTISTR_THERMAL_TRANSIENT, 1.0}};
  for (const auto& c : cases) {
    for (const char* clearing : {"model change", "unit switch"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + clearing);
      units->systems = saved;
      fem->PhysicsType.set_value_no_event(c.physics);
      fem->AnalysisType.set_value_no_event(c.analysis);
      fillHub();  // sets 1 to 3 at 0.5, 1 and 1.5
      solution->setDeckUnitSystem(int(kvUnit::SI_UNITS));
      solution->SetSolvedState(c.state);
      unsigned int frame = 0;
      ASSERT_TRUE(Fem::closestFrameSet(solution, 1.1 * c.secondsPerTime, seconds, frame));
      ASSERT_EQ(frame, 2u);
      ASSERT_NEAR(Fem::setTimeInUnit(solution, seconds, 0.5), 0.5 * c.secondsPerTime, 1e-12 * c.secondsPerTime);
      if (std::string(clearing) == "model change") {
        solution->resetSolvedState();
        EXPECT_EQ(solution->getSolvedState(), 2);
        frame = 0;
        EXPECT_TRUE(Fem::closestFrameSet(solution, 1.1 * c.secondsPerTime, seconds, frame));
        EXPECT_EQ(frame, 2u);
      } else {
        solution->onUnitsChanged(units->systems);
        EXPECT_EQ(solution->getSolvedState(), 0);
      }
      EXPECT_NEAR(Fem::setTimeInUnit(solution, seconds, 0.5), 0.5 * c.secondsPerTime, 1e-12 * c.secondsPerTime);
    }
  }
  solution->SetSolvedState(kvCAE::SOLVED_NONE);
}

// An OpenRadioss or SU2 deck in the case's own units holds quantities whose unit the units hub has
// no unit type of: a force of the g-cm-us deck is g cm/us^2 (1e7 N), of the kg-mm-ns deck kg mm/ns^2
// (1e15 N), of the decatonne-mm-s deck 10 N; an energy density of the inch deck is a psi. Their
// values are shown, and typed values handed to the deck, in the size of the units their deck's
// mass, length and time make, both ways.
TEST_F(ResultObjectTest, DeckQuantitiesWithoutAUnitTypeShowInTheirSize) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitType newton = kvUnit::UnitType(361), pascal = kvUnit::UnitType(51);
  const kvUnit::UnitType joulesPerCubicMetre = kvUnit::UnitType(1341), wattsPerSquareMetre = kvUnit::UnitType(521);
  const DeckValueCase cases[] = {
      {kvUnit::CGS_MICROSEC, kvUnit::kvqForce, newton, 1e7},
      {kvUnit::NMM_NANOSEC, kvUnit::kvqForce, newton, 1e15},
      {kvUnit::NMMDAT_STANDARD, kvUnit::kvqForce, newton, 10.0},
      {kvUnit::CGS_MICROSEC, kvUnit::kvQuantity(101), joulesPerCubicMetre, 1e11},
      {kvUnit::BIN_STANDARD, kvUnit::kvQuantity(101), joulesPerCubicMetre, 6894.757293168361},
      {kvUnit::CGS_MICROSEC, kvUnit::kvqStress, pascal, 1e11},  // a unit type of its own
      {kvUnit::NMM_NANOSEC, kvUnit::kvQuantity(59), wattsPerSquareMetre, 1e27},
      // Systems that name no unit of their own for the quantity: psi, and lbf/(in^2 s).
      {kvUnit::BIN_CONSISTENT, kvUnit::kvQuantity(101), joulesPerCubicMetre, 6894.757293168361},
      {kvUnit::US_ENGINEERING, kvUnit::kvQuantity(181), kvUnit::UnitType(541), 6894.757293168361},
  };
  for (int state : {kvCAE::SOLVED_OPENRADIOSS, kvCAE::SOLVED_SU2}) {
    solution->SetSolvedState(state);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(state) + " deck " + std::to_string(int(c.system)) + " quantity " +
                   std::to_string(int(c.kind)));
      // The OpenRadioss deck of a decatonne case is written in tonnes (below).
      if (state == kvCAE::SOLVED_OPENRADIOSS && c.system == kvUnit::NMMDAT_STANDARD) continue;
      solution->setDeckUnitSystem(int(c.system));
      EXPECT_NEAR(Fem::deckValueInUnit(solution, c.kind, c.si, 2.0), 2.0 * c.siPerDeckValue, 1e-12 * c.siPerDeckValue);
      EXPECT_NEAR(Fem::unitValueInDeck(solution, c.kind, c.si, 3.0 * c.siPerDeckValue), 3.0, 1e-12);
      EXPECT_TRUE(Fem::isResultUnset(Fem::deckValueInUnit(solution, c.kind, c.si, Fem::resultUnsetValue())));
    }
  }
  // An OpenRadioss contact force of the g-cm-us deck, as its result shows it.
  solution->SetSolvedState(kvCAE::SOLVED_OPENRADIOSS);
  solution->setDeckUnitSystem(int(kvUnit::CGS_MICROSEC));
  auto* contact = add<Fem::FemResultObject>("Fem::FemRstContactForce");
  ASSERT_NE(contact, nullptr);
  contact->setMinMax(0.5, 2.0);
  EXPECT_NEAR(hub->convertByUnit(kvUnit::kvqForce, contact->MaximumValue.get_value(), contact->MaximumValue.unit, newton),
              2e7, 1e-5);
  EXPECT_NEAR(hub->convertByUnit(kvUnit::kvqForce, contact->MinimumValue.get_value(), contact->MinimumValue.unit, newton),
              5e6, 1e-5);
  solution->SetSolvedState(kvCAE::SOLVED_NONE);
  solution->setDeckUnitSystem(0);
}

// SU2 takes and gives every temperature in kelvin, a U.S. case's too: its 300 K is 80.33 degF in
// the inch and foot systems and 540 degR in US Engineering, not 300 of those, and a temperature
// typed in the case goes back to the deck in kelvin. The other results of such a deck stay in the
// case's own units (a length of the inch case is in inches).
TEST_F(ResultObjectTest, AnSu2RunOfAUSCaseGivesItsTemperaturesInKelvin) {
  const kvUnit::UnitType rankine = kvUnit::UnitType(33), fahrenheit = kvUnit::UnitType(34);
  const struct {
    kvUnit::UnitSystemType system;
    kvUnit::UnitType shown;
    double value;  // 300 K in the unit shown
  } cases[] = {{kvUnit::BIN_STANDARD, fahrenheit, 80.33},   {kvUnit::BFT_STANDARD, fahrenheit, 80.33},
               {kvUnit::BIN_CONSISTENT, fahrenheit, 80.33}, {kvUnit::US_ENGINEERING, rankine, 540.0},
               {kvUnit::SI_UNITS, kvUnit::UnitType(31), 300.0}};
  solution->SetSolvedState(kvCAE::SOLVED_SU2);
  for (const auto& c : cases) {
    SCOPED_TRACE("system " + std::to_string(int(c.system)));
    units->systems.system = c.system;
    solution->setDeckUnitSystem(int(c.system));
    ASSERT_EQ(Fem::FemTableDataHelper::unitOf(kvUnit::kvqTemperature), c.shown);
    for (const kvUnit::kvQuantity kind : {kvUnit::kvqTemperature, kvUnit::kvQuantity(176), kvUnit::kvQuantity(177)}) {
      EXPECT_NEAR(Fem::deckValueInUnit(solution, kind, c.shown, 300.0), c.value, 1e-9);
      EXPECT_NEAR(Fem::unitValueInDeck(solution, kind, c.shown, c.value), 300.0, 1e-9);
    }
    const kvUnit::UnitType length = Fem::FemTableDataHelper::unitOf(kvUnit::kvqLength);
    EXPECT_EQ(Fem::deckValueInUnit(solution, kvUnit::kvqLength, length, 2.5), 2.5);
  }
  units->systems = saved;
  solution->SetSolvedState(kvCAE::SOLVED_NONE);
  solution->setDeckUnitSystem(0);
}

// OpenRadioss writes the deck of a case whose own units are not consistent in a consistent system
// of the same lengths and times: the kilogram-millimetre and the decatonne-millimetre cases in
// tonnes, millimetres and seconds (newtons, megapascals, millijoules), the centimetre-gram case in
// its consistent form. The run's values are in that system, and show as such in the case's.
TEST_F(ResultObjectTest, AnOpenRadiossRunShowsItsValuesInTheSystemItsDeckWasWrittenIn) {
  const kvUnit::UnitType newton = kvUnit::UnitType(361), pascal = kvUnit::UnitType(51), kilogram = kvUnit::UnitType(263);
  const DeckValueCase cases[] = {
      {kvUnit::NMM_STANDARD, kvUnit::kvqStress, pascal, 1e6},    {kvUnit::NMM_STANDARD, kvUnit::kvqForce, newton, 1.0},
      {kvUnit::NMM_STANDARD, kvUnit::kvQuantity(6), kilogram, 1e3}, {kvUnit::NMMDAT_STANDARD, kvUnit::kvqStress, pascal, 1e6},
      {kvUnit::NMMDAT_STANDARD, kvUnit::kvqForce, newton, 1.0},  {kvUnit::NMMDAT_STANDARD, kvUnit::kvQuantity(6), kilogram, 1e3},
      {kvUnit::UnitSystemType(3), kvUnit::kvqStress, pascal, 1e6}, {kvUnit::UnitSystemType(1), kvUnit::kvqStress, pascal, 1.0},
  };
  solution->SetSolvedState(kvCAE::SOLVED_OPENRADIOSS);
  for (const auto& c : cases) {
    SCOPED_TRACE("system " + std::to_string(int(c.system)) + " quantity " + std::to_string(int(c.kind)));
    units->systems.system = c.system;
    solution->setDeckUnitSystem(int(c.system));
    const kvUnit::UnitType shown = Fem::FemTableDataHelper::unitOf(c.kind);
    const double value = Fem::deckValueInUnit(solution, c.kind, shown, 2.0);
    EXPECT_NEAR(units->convertByUnit(c.kind, value, shown, c.si), 2.0 * c.siPerDeckValue, 1e-9 * c.siPerDeckValue);
    EXPECT_NEAR(Fem::unitValueInDeck(solution, c.kind, shown, value), 2.0, 1e-12);
  }
  // A stress result of the kilogram-millimetre case: 5 MPa of the deck is 5000 kPa.
  units->systems.system = kvUnit::NMM_STANDARD;
  solution->setDeckUnitSystem(int(kvUnit::NMM_STANDARD));
  auto* stress = add<Fem::FemResultStress>("Fem::FemResultStress");
  ASSERT_NE(stress, nullptr);
  stress->setMinMax(0.5, 5.0);
  EXPECT_NEAR(units->convertByUnit(kvUnit::kvqStress, stress->MaximumValue.get_value(), stress->MaximumValue.unit, pascal),
              5e6, 1e-3);
  solution->SetSolvedState(kvCAE::SOLVED_NONE);
}

// The time history of that run is in the deck's system too: the solution's table shows a mass of
// 2 t of the kilogram-millimetre case's deck as 2000 kg, its energy of 3 mJ as 3 mJ.
TEST_F(ResultObjectTest, TheTimeHistoryOfAnOpenRadiossRunShowsInTheCasesUnits) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  for (unsigned int s = 0; s <= 1; ++s)
    hub.getResultObject(id)->set_log_value(s, 0.5 * s, {{"time", 0.5 * s}, {"MASS", 2.0}, {"KINETIC ENERGY", 3.0 * s}});
  units->systems.system = kvUnit::NMM_STANDARD;
  solution->setDeckUnitSystem(int(kvUnit::NMM_STANDARD));
  solution->SetSolvedState(kvCAE::SOLVED_OPENRADIOSS);
  solution->loadGphEditorDataIfNeed();
  kvGph::EditorCoreData* table = solution->getCoreTableData();
  ASSERT_EQ(table->rowCount(), 2);
  int mass = -1, energy = -1, time = -1;
  for (int c = 0; c < table->columnCount(); ++c) {
    const int q = int(table->getQuantityByColumn(c));
    (q == 6 ? mass : q == 3007 ? energy : q == 9 ? time : c) = c;
  }
  ASSERT_TRUE(mass > 0 && energy > 0 && time > 0);
  const kvUnit::UnitType kilogram = kvUnit::UnitType(263), joule = kvUnit::UnitType(331), second = kvUnit::UnitType(241);
  for (int s = 0; s <= 1; ++s) {
    SCOPED_TRACE(s);
    EXPECT_NEAR(units->convertByUnit(kvUnit::kvQuantity(6), cell(table, s, mass), table->getUnitByColumn(mass), kilogram),
                2000.0, 1e-9);
    EXPECT_NEAR(units->convertByUnit(kvUnit::kvQuantity(11), cell(table, s, energy), table->getUnitByColumn(energy), joule),
                3e-3 * s, 1e-15);
    EXPECT_NEAR(units->convertByUnit(kvUnit::kvqTime, cell(table, s, time), table->getUnitByColumn(time), second), 0.5 * s,
                1e-15);
  }
  solution->SetSolvedState(kvCAE::SOLVED_NONE);
}

// A structural modal analysis shows "Frequency" in place of "Time" whichever solver ran it: a
// CalculiX or Elmer run picks its set by the frequency typed and the legend gives that frequency,
// not the hidden "Time" (1.0 by default) as a time.
TEST_F(ResultObjectTest, AModalAnalysisOfAnySolverIsPickedByTheFrequencyShown) {
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  study->getSettings()->NumberOfSteps.set_value(3L);  // end times 1, 2 and 3
  fem->AnalysisType.set_value_no_event(2L);          // structural modal
  ASSERT_EQ(fem->getPhysicsType(), 1);
  ASSERT_EQ(fem->getAnalysisType(), 3);
  for (const int state : {28, 29}) {
    SCOPED_TRACE(state);
    solution->SetSolvedState(state);
    r->ResultBy.set_value(0L);
    r->ResultBy.set_value(1L);
    ASSERT_FALSE(r->Frequency.testStatus(Obj::Property::Hidden));
    ASSERT_TRUE(r->Time.testStatus(Obj::Property::Hidden));
    r->Time.set_value_no_event(1.0);
    r->Frequency.unit = kvUnit::UnitType(841);  // Hz
    r->Frequency.set_value_no_event(2.9);
    EXPECT_EQ(r->getResultSetNumber(), unsigned(study->findClosedResultSet(2.9)));
    EXPECT_NE(r->getResultSetNumber(), unsigned(study->findClosedResultSet(1.0)));
    EXPECT_EQ(r->getResultTimeFreq(), "Frequency: 2.9 Hz");
  }
}

// A probe in a structural modal analysis shows "Frequency" in place of "Time" whichever solver
// ran it: by time or frequency it takes the set of the frequency typed, not that of the hidden
// "Time" (1.0 by default), and says so.
TEST_F(ResultObjectTest, AProbeInAModalAnalysisOfAnySolverIsPickedByTheFrequencyShown) {
  auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
  study->getSettings()->NumberOfSteps.set_value(3L);  // end times 1, 2 and 3
  fem->AnalysisType.set_value_no_event(2L);          // structural modal
  ASSERT_EQ(fem->getPhysicsType(), 1);
  ASSERT_EQ(fem->getAnalysisType(), 3);
  for (const int state : {12, 28, 29}) {
    SCOPED_TRACE(state);
    solution->SetSolvedState(state);
    probe->ResultBy.set_value(0L);
    probe->ResultBy.set_value(1L);
    ASSERT_FALSE(probe->Frequency.testStatus(Obj::Property::Hidden));
    ASSERT_TRUE(probe->Time.testStatus(Obj::Property::Hidden));
    probe->Time.set_value_no_event(1.0);
    probe->Frequency.set_value_no_event(2.9);
    EXPECT_EQ(probe->getResultSetNumber(), unsigned(study->findClosedResultSet(2.9)));
    EXPECT_NE(probe->getResultSetNumber(), unsigned(study->findClosedResultSet(1.0)));
    EXPECT_EQ(probe->getResultTimeFreq(), "Frequency: 2.9");
  }
}

// The sets of a modal run are its modes. By frequency, a result and a probe take the mode whose
// frequency is closest to that typed, of the modes the hub knows: a FrontISTR run's modal log, or
// the sets of a CalculiX run with their modes' frequencies. The study's load steps (one step
// ending at 1.0) say nothing about them. The typed frequency is in its property's unit. A CalculiX
// run's static preload step is its set 1 at time 1.0, no mode: 0.5 and 1 Hz typed take the first
// mode, where they took the preload.
TEST_F(ResultObjectTest, AModalRunByFrequencyShowsTheModeOfTheClosestFrequency) {
  fem->AnalysisType.set_value_no_event(2L);  // structural modal
  ASSERT_EQ(fem->getAnalysisType(), 3);
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  const double hertz[] = {10.0, 62.0, 150.0};
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
  const struct {
    double typed;  ///< in hertz
    unsigned int mode;
  } picks[] = {{0.5, 1}, {1.0, 1}, {9.0, 1}, {10.0, 1}, {35.0, 1}, {40.0, 2}, {62.0, 2}, {100.0, 2}, {110.0, 3}, {1e6, 3}};
  const struct {
    const char* name;
    int state;
    bool log;  ///< the modes are in the modal log, else in the sets' times
    bool preload;  ///< set 1 is a static step's, at time 1.0; the modes follow it
  } runs[] = {{"FrontISTR", 12, true, false}, {"CalculiX", 28, false, false}, {"CalculiX after a preload", 28, false, true}};
  const struct {
    kvUnit::UnitSystemType system;
    kvUnit::UnitType unit;
    double perHertz;
  } systems[] = {{kvUnit::SI_UNITS, kvUnit::UnitType(841), 1.0}, {kvUnit::CGS_MICROSEC, kvUnit::UnitType(843), 1e-6}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    hub.removeByObjId(id);
    hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
    kvRst::ResultObject* results = hub.getResultObject(id);
    if (run.preload) results->set_log_timefreq(1, 1.0);
    const unsigned int first = run.preload ? 2 : 1;  // the set of mode 1
    for (unsigned int m = 1; m <= 3; ++m) {
      if (run.log) {
        results->set_log_modal(m, hertz[m - 1], 0.0);
        continue;
      }
      results->set_log_timefreq(first + m - 1, hertz[m - 1]);
      results->set_log_eigen(first + m - 1, kvRst::EIGEN_FREQUENCY);
    }
    solution->SetSolvedState(run.state);
    for (const auto& sys : systems) {
      SCOPED_TRACE(int(sys.system));
      solution->setDeckUnitSystem(int(sys.system));
      for (Obj::PropertyFrequency* f : {&r->Frequency, &probe->Frequency}) f->unit = sys.unit;
      r->ResultBy.set_value(1L);
      probe->ResultBy.set_value(1L);
      for (const auto& pick : picks) {
        SCOPED_TRACE(pick.typed);
        r->Frequency.set_value_no_event(pick.typed * sys.perHertz);
        probe->Frequency.set_value_no_event(pick.typed * sys.perHertz);
        EXPECT_EQ(r->getResultSetNumber(), first + pick.mode - 1);
        EXPECT_EQ(probe->getResultSetNumber(), first + pick.mode - 1);
      }
    }
  }
  // A run the hub knows no mode of: the study's steps, as before.
  hub.removeByObjId(id);
  r->Frequency.set_value_no_event(2.9);
  EXPECT_EQ(r->getResultSetNumber(), unsigned(study->findClosedResultSet(2.9)));
}

TEST_F(ResultObjectTest, SetsTimesAndLegendQueries) {
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  study->getSettings()->NumberOfSteps.set_value(3L);
  EXPECT_EQ(r->getResultSetNumber(), 1u);
  r->ResultBy.set_value(1L);
  EXPECT_TRUE(r->SetNumber.testStatus(Obj::Property::Hidden));
  EXPECT_FALSE(r->Time.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(r->Frequency.testStatus(Obj::Property::Hidden));
  r->Time.set_value(1.7);  // moves to the nearest end time
  EXPECT_DOUBLE_EQ(r->Time.get_value(), 2.0);
  EXPECT_EQ(r->getResultSetNumber(), unsigned(study->findClosedResultSet(2.0)));
  r->Time.set_value_no_event(0.1);
  EXPECT_EQ(r->getResultTimeFreq(), "Time: 0.1");
  solution->SetSolvedState(12);
  r->Frequency.set_value_no_event(1234.56789012);
  EXPECT_EQ(r->getResultTimeFreq(), "Frequency: 1234.56789 Hz");
  fem->AnalysisType.set_value_no_event(2L);  // structural modal
  r->ResultBy.set_value(0L);
  r->ResultBy.set_value(1L);
  EXPECT_FALSE(r->Frequency.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(r->Time.testStatus(Obj::Property::Hidden));
  r->ResultBy.set_value(2L);
  EXPECT_EQ(r->getResultSetNumber(), 0xFFFFFFFFu);

  const Gui::vtkScalarBarData data = r->getScalarBarData();
  EXPECT_EQ(data.typeText, "Total Deformation");
  EXPECT_EQ(data.objectLabel, "Result");
  EXPECT_EQ(data.projectName, fem->getProjectName());

  Fem::FemRstDeformation loose;
  EXPECT_EQ(loose.getResultTimeFreq(), "No Time");
  EXPECT_EQ(loose.getSolvedState(), 1);
  EXPECT_EQ(loose.getResultFormatBySolvedState(), 0);
  loose.ResultBy.set_value(1L);
  EXPECT_EQ(loose.getResultSetNumber(), 0u);

  // The user range and the clear command.
  r->setMinMaxSettings(true, -1.0, 1.0);
  r->SetIsEvaluated(true);
  r->MaximumValue.set_value(3.0);
  r->clearResult();
  EXPECT_FALSE(r->IsEvaluated());
  EXPECT_FALSE(r->useUserMinMax());
  double low = 0, high = 0;
  r->getUserMinMax(low, high);
  EXPECT_TRUE(Fem::isResultUnset(low) && Fem::isResultUnset(high));
  EXPECT_EQ(r->MaximumValue.get_value(), 0.0);
}

// The set evaluated is the one picked when the result was evaluated: picking another by a new time,
// or picking by number where it was by time (and back), leaves the extremes of the set before, so
// the result is no longer evaluated, as after a new frequency. They stood as the evaluated values
// of the set now picked: set 1's extremes showed, valid, for set 2 or 3.
TEST_F(ResultObjectTest, PickingAnotherSetLeavesTheResultUnevaluated) {
  study->getSettings()->NumberOfSteps.set_value(3L);  // end times 1, 2 and 3 s
  const struct {
    const char* what;
    long by;  // "Result By" while evaluated
    std::function<void(Fem::FemResultObject&)> change;
    unsigned set;  // the set picked after the change
    bool evaluated;
  } cases[] = {
      {"a later time", 1, [](Fem::FemResultObject& r) { r.Time.set_value(2.0); }, 2, false},
      {"a time between end times", 1, [](Fem::FemResultObject& r) { r.Time.set_value(2.5); }, 3, false},
      {"by number instead of by time", 1, [](Fem::FemResultObject& r) { r.ResultBy.set_value(0L); }, 3, false},
      {"by time instead of by number", 0, [](Fem::FemResultObject& r) { r.ResultBy.set_value(1L); }, 1, false},
      {"a new frequency", 0, [](Fem::FemResultObject& r) { r.Frequency.set_value(5.0); }, 3, false},
      // The time does not pick the set shown by its number.
      {"a time while picked by number", 0, [](Fem::FemResultObject& r) { r.Time.set_value(2.0); }, 3, true},
      {"the set's own number", 0, [](Fem::FemResultObject& r) { r.SetNumber.set_value(3L); }, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
    ASSERT_NE(r, nullptr);
    r->SetNumber.set_value(3L);
    r->Time.set_value(1.0);
    r->ResultBy.set_value(c.by);
    r->setMinMax(0.0, 4.0);
    r->SetIsEvaluated(true);
    ASSERT_EQ(r->getObjectState(), Interface::Valid);
    c.change(*r);
    EXPECT_EQ(r->getResultSetNumber(), c.set);
    EXPECT_EQ(r->IsEvaluated(), c.evaluated);
    EXPECT_EQ(r->getObjectState(), c.evaluated ? Interface::Valid : Interface::Undefined);
  }
}

// A probe's value and node count are those of the entities and the set it was evaluated on: a
// new selection of entities, or picking the set the other way, leaves it not evaluated, as a new
// "Type" or set does. A reaction summed over one face stood, valid, for the faces selected after.
TEST_F(ResultObjectTest, AProbeOnOtherEntitiesOrPickedTheOtherWayIsNotEvaluated) {
  Fem::FemPart* box = addBox(fem, 1.0, 1.0, 1.0, "Box");
  ASSERT_NE(box, nullptr);
  study->getSettings()->NumberOfSteps.set_value(2L);
  const struct {
    const char* what;
    std::function<void(Fem::FemProbeObject&)> change;
    bool evaluated;
  } cases[] = {
      {"other faces", [box](Fem::FemProbeObject& p) { p.Geometry.set_values({box}, {"Face2"}); }, false},
      {"one face more", [box](Fem::FemProbeObject& p) { p.Geometry.set_values({box, box}, {"Face1", "Face2"}); }, false},
      {"by time instead of by number", [](Fem::FemProbeObject& p) { p.ResultBy.set_value(1L); }, false},
      {"another set", [](Fem::FemProbeObject& p) { p.SetNumber.set_value(2L); }, false},
      {"another component", [](Fem::FemProbeObject& p) { p.Type.set_value(0L); }, false},
      {"a new label", [](Fem::FemProbeObject& p) { p.Label.set_value("Base reaction"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
    ASSERT_NE(probe, nullptr);
    probe->Geometry.set_values_no_event({box}, {"Face1"});
    probe->setOutputValue(-25.0, 4);
    probe->SetIsEvaluated(true);
    ASSERT_EQ(probe->getObjectState(), Interface::Valid);
    c.change(*probe);
    EXPECT_EQ(probe->IsEvaluated(), c.evaluated);
    EXPECT_EQ(probe->getObjectState(), c.evaluated ? Interface::Valid : Interface::Undefined);
  }
}

// The sets of an OpenRadioss run are its animation frames, those of a Palace transient run its
// output times and those of a FrontISTR transient heat run the time increments its log lists, not
// the study's load steps: picked by time, a result and a probe show the frame at the time shown,
// where they took the load step's number for the set. The OpenRadioss run of one step to 1 s, with
// frames at 0.25, 0.5, 0.75 and 1 s, showed its first frame (0.25 s) under "Time: 1"; the heat
// run of one step to 60 s in increments of 6 s its first increment (6 s) under "Time: 60". A
// CalculiX run's sets are its steps (ccx's result file gives each step's last increment alone)
// and stay picked by the study's end times.
TEST_F(ResultObjectTest, ARunOfFramesIsPickedByTheFrameAtTheTimeShown) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  const long structural = fem->PhysicsType.get_value();
  const struct {
    const char* what;
    int state;
    long analysis;                    // the "Analysis Type" index
    std::vector<double> setTimes;     // of sets 1, 2, ... as the run gives them
    std::vector<double> endTimes;     // of the study's load steps
    double time;                      // typed, and the end time it snaps to
    unsigned set;
  } cases[] = {
      {"OpenRadioss, one step", kvCAE::SOLVED_OPENRADIOSS, 0, {0.25, 0.5, 0.75, 1.0}, {1.0}, 1.0, 4},
      {"OpenRadioss, two steps", kvCAE::SOLVED_OPENRADIOSS, 0, {0.25, 0.5, 0.75, 1.0}, {0.5, 1.0}, 0.5, 2},
      {"Palace transient, in ns", kvCAE::SOLVED_PALACE, 4, {0.5, 1.0, 1.5}, {1.0e-9}, 1.0e-9, 2},
      {"FrontISTR transient heat", kvCAE::SOLVED_FRONTISTR_THERMAL_TRANSIENT, 1,
       {6.0, 12.0, 18.0, 24.0, 30.0, 36.0, 42.0, 48.0, 54.0, 60.0}, {60.0}, 60.0, 10},
      {"CalculiX, by its steps", kvCAE::SOLVED_CALCULIX, 0, {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}, 2.0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hub.removeByObjId(id);
    hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
    for (unsigned int s = 1; s <= c.setTimes.size(); ++s) {
      hub.set_nodal_solution(id, s, "U", {0.0, double(s)}, 1);
      hub.getResultObject(id)->set_log_timefreq(s, c.setTimes[s - 1]);
    }
    // A Palace run is electromagnetic, its "Analysis Type" 4 the full-wave transient one; a heat
    // run's "Analysis Type" 1 is the transient one.
    fem->PhysicsType.set_value_no_event(c.state == kvCAE::SOLVED_PALACE                        ? 2
                                        : c.state == kvCAE::SOLVED_FRONTISTR_THERMAL_TRANSIENT ? 1
                                                                                               : structural);
    fem->AnalysisType.set_value_no_event(c.analysis);
    Fem::FemStudySettings* settings = study->getSettings();
    settings->NumberOfSteps.set_value(long(c.endTimes.size()));
    for (std::size_t k = 0; k < c.endTimes.size(); ++k) {
      settings->CurrentStep.set_value(long(k + 1));
      settings->CurrentEndTime.set_value(c.endTimes[k]);
    }
    ASSERT_EQ(study->getEndTimes(), c.endTimes);
    // Solved after the study's steps are set, which outdate a solved run.
    solution->setDeckUnitSystem(int(units->systems.system));
    solution->SetSolvedState(c.state);
    auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
    auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
    ASSERT_NE(r, nullptr);
    ASSERT_NE(probe, nullptr);
    r->ResultBy.set_value(1L);
    probe->ResultBy.set_value(1L);
    r->Time.set_value(c.time);
    probe->Time.set_value(c.time);
    EXPECT_DOUBLE_EQ(r->Time.get_value(), c.time);
    EXPECT_EQ(r->getResultSetNumber(), c.set);
    EXPECT_EQ(probe->getResultSetNumber(), c.set);
  }
  fem->PhysicsType.set_value_no_event(structural);
  fem->AnalysisType.set_value_no_event(0);
  solution->SetSolvedState(kvCAE::SOLVED_NONE);
}

// A change of the model puts a run out of date and a unit switch clears its solved state, while
// the run's sets (still held, or read again) keep what the run gave them: an OpenRadioss run's
// frames and a Palace transient run's frames in nanoseconds stay picked by the frame at the time
// shown, a CalculiX run's modes by the mode of the frequency typed, and a probe shown by the set's
// number names its time in seconds. These followed the solved state, so that the frame and the
// mode were taken by the study's end times (the first frame, the first mode) and the probe named
// Palace's 1 ns "Time: 1".
TEST_F(ResultObjectTest, FramesModesAndPalaceTimesKeepTheirRunsRulesOnceAChangeOrASwitchClearsTheSolvedState) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  const long structural = fem->PhysicsType.get_value();
  const struct {
    const char* what;
    int state;
    long physics, analysis;  // the "Physics Type" and "Analysis Type" indices (-1: structural)
    kvRst::EigenKind eigen;  // of the sets
    std::vector<double> setValues;
    double endTime;  // of the study's one step
    double typed;    // the time or frequency typed, in the project's unit
    unsigned set;
    double secondsPerValue;  // of a set's time or frequency in a probe's legend
  } cases[] = {
      {"OpenRadioss frames", kvCAE::SOLVED_OPENRADIOSS, -1, 0, kvRst::EIGEN_NONE, {0.3, 0.6, 0.9}, 1.0, 1.0, 3, 1.0},
      {"CalculiX modes", kvCAE::SOLVED_CALCULIX, -1, 2, kvRst::EIGEN_FREQUENCY, {12.5, 31.0}, 1.0, 25.0, 2, 1.0},
      {"Palace transient frames", kvCAE::SOLVED_PALACE, 2, 4, kvRst::EIGEN_NONE, {0.5, 1.0, 1.5}, 1.0e-9, 1.0e-9, 2,
       1e-9},
  };
  for (const auto& c : cases) {
    for (const char* clearing : {"model change", "unit switch, the sets read again"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + clearing);
      const auto runsSets = [&] {
        hub.removeByObjId(id);
        hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
        for (unsigned int s = 1; s <= c.setValues.size(); ++s) {
          hub.set_nodal_solution(id, s, "U", {0.0, double(s)}, 1);
          hub.set_nodal_solution(id, s, "EM_E_t", {0.0, double(s)}, 1);
          hub.getResultObject(id)->set_log_timefreq(s, c.setValues[s - 1]);
          hub.getResultObject(id)->set_log_eigen(s, c.eigen);
        }
      };
      runsSets();
      fem->PhysicsType.set_value_no_event(c.physics < 0 ? structural : c.physics);
      fem->AnalysisType.set_value_no_event(c.analysis);
      Fem::FemStudySettings* settings = study->getSettings();
      settings->NumberOfSteps.set_value(1L);
      settings->CurrentStep.set_value(1L);
      settings->CurrentEndTime.set_value(c.endTime);
      solution->setDeckUnitSystem(int(units->systems.system));
      solution->SetSolvedState(c.state);
      Fem::FemResultObject* r = c.physics == 2 ? add<Fem::FemResultObject>("Fem::FemRstElectricField")
                                               : add<Fem::FemResultObject>("Fem::FemRstDeformation");
      auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
      ASSERT_TRUE(r && probe);
      for (Obj::PropertyEnumType* by : {&r->ResultBy, &probe->ResultBy}) by->set_value(1L);
      const bool modal = c.analysis == 2;
      const auto picking = [modal](auto& object) -> Obj::PropertyQuantity* {
        if (modal) return &object.Frequency;
        return &object.Time;
      };
      for (Obj::PropertyQuantity* p : {picking(*r), picking(*probe)}) p->set_value(c.typed);
      ASSERT_EQ(r->getResultSetNumber(), c.set);
      ASSERT_EQ(probe->getResultSetNumber(), c.set);
      // The probe and the result shown by the set's number name the set's own time in seconds, or
      // the mode's frequency.
      for (Obj::PropertyEnumType* by : {&r->ResultBy, &probe->ResultBy}) by->set_value(0L);
      for (Obj::PropertyInteger* number : {&r->SetNumber, &probe->SetNumber}) number->set_value(long(c.set));
      const std::string legend = probe->getResultTimeFreq(), shown = r->getResultTimeFreq();
      const std::string own = QString::number(c.setValues[c.set - 1] * c.secondsPerValue, 'g', 9).toStdString();
      ASSERT_EQ(legend, (modal ? "Frequency: " : "Time: ") + own);
      for (Obj::PropertyEnumType* by : {&r->ResultBy, &probe->ResultBy}) by->set_value(1L);
      for (Obj::PropertyQuantity* p : {picking(*r), picking(*probe)}) p->set_value(c.typed);
      if (std::string(clearing) == "model change") {
        fem->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
        ASSERT_EQ(solution->getSolvedState(), 2);
      } else {
        solution->onUnitsChanged(units->systems);
        ASSERT_EQ(solution->getSolvedState(), 0);
        runsSets();
      }
      EXPECT_EQ(r->getResultSetNumber(), c.set);
      EXPECT_EQ(probe->getResultSetNumber(), c.set);
      for (Obj::PropertyEnumType* by : {&r->ResultBy, &probe->ResultBy}) by->set_value(0L);
      EXPECT_EQ(probe->getResultTimeFreq(), legend);
      EXPECT_EQ(r->getResultTimeFreq(), shown);
    }
  }
  fem->PhysicsType.set_value_no_event(structural);
  fem->AnalysisType.set_value_no_event(0);
  solution->SetSolvedState(kvCAE::SOLVED_NONE);
}

// A result and a probe shown by time pick the same set before and after the project's unit
// system changes its time unit: the study's end times go over to the new unit, and so do the
// times typed into both objects (and a modal result's frequency).
TEST_F(ResultObjectTest, AUnitChangeKeepsTheSetPickedByTime) {
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
  ASSERT_NE(r, nullptr);
  ASSERT_NE(probe, nullptr);
  study->getSettings()->NumberOfSteps.set_value(3L);  // end times 1, 2 and 3 s
  r->ResultBy.set_value(1L);
  probe->ResultBy.set_value(1L);
  r->Time.set_value(2.0);
  probe->Time.set_value(2.0);
  ASSERT_EQ(r->getResultSetNumber(), 2u);
  ASSERT_EQ(probe->getResultSetNumber(), 2u);
  r->SetIsEvaluated(true);

  units->systems.system = kvUnit::CGS_MICROSEC;
  // The result re-expressed before the study and after it alike; the same instant shown is no new
  // choice of the result's own.
  r->onUnitsChanged(units->systems);
  EXPECT_TRUE(r->IsEvaluated());
  fem->onUnitsChanged(units->systems);
  r->onUnitsChanged(units->systems);
  ASSERT_NEAR(study->getSettings()->getEndTimes().at(1), 2e6, 1e-6);  // microseconds
  EXPECT_NEAR(r->Time.get_value(), 2e6, 1e-6);
  EXPECT_EQ(r->getResultSetNumber(), 2u);
  EXPECT_EQ(probe->getResultSetNumber(), 2u);
  EXPECT_EQ(r->getResultTimeFreq(), probe->getResultTimeFreq());
  // The frequency is in the new system's unit too, as the probe's is.
  EXPECT_EQ(r->Frequency.unit, probe->Frequency.unit);
  EXPECT_DOUBLE_EQ(r->Frequency.get_value(), probe->Frequency.get_value());
}

// The user's colour range goes over to a new unit system with the extremes it is set beside: a
// range of 0 to 100 MPa is 0 to 1e8 Pa in SI, where it stayed 0 to 100 and coloured the
// 2e6 to 5e6 Pa stresses as all above it. An unset range stays unset.
TEST_F(ResultObjectTest, TheUserRangeFollowsAUnitSystemChange) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitSystemsDS saved = hub->systems;
  hub->systems.system = kvUnit::NMMTON_STANDARD;  // stresses in MPa
  auto* r = add<Fem::FemResultStress>("Fem::FemResultStress");
  auto* unset = add<Fem::FemResultStress>("Fem::FemResultStress");
  ASSERT_TRUE(r && unset);
  ASSERT_EQ(r->MinimumValue.getUnitSymbol().toStdString(), "MPa");
  r->MinimumValue.set_value_no_event(2.0);
  r->MaximumValue.set_value_no_event(5.0);
  r->setMinMaxSettings(true, 0.0, 100.0);
  hub->systems.system = kvUnit::SI_UNITS;
  r->onUnitsChanged(hub->systems);
  unset->onUnitsChanged(hub->systems);
  const Gui::vtkScalarBarData data = r->getScalarBarData();
  hub->systems = saved;
  EXPECT_EQ(data.unitText, "Pa");
  EXPECT_NEAR(data.minimum, 2.0e6, 1e-6);
  EXPECT_NEAR(data.maximum, 5.0e6, 1e-6);
  EXPECT_TRUE(data.useUserRange);
  EXPECT_EQ(data.userMinimum, 0.0);
  EXPECT_NEAR(data.userMaximum, 1.0e8, 1e-4);
  double low = 0, high = 0;
  unset->getUserMinMax(low, high);
  EXPECT_TRUE(Fem::isResultUnset(low) && Fem::isResultUnset(high));
}

/// The ATTRIBUTE names of the group whose "ClassType" is `classType`, in the order h5dump lists
/// them (the project file keeps the order in which they were written).
std::vector<std::string> attributesOf(const std::string& dump, const std::string& classType) {
  std::vector<std::string> names;
  const std::size_t at = dump.find("\"" + classType + "\"");
  if (at == std::string::npos) return names;
  const std::size_t begin = dump.rfind("GROUP \"", at);
  const std::size_t end = dump.find("GROUP \"", at);
  const std::string block = dump.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  static const std::regex attribute("ATTRIBUTE \"([^\"]+)\"");
  for (auto it = std::sregex_iterator(block.begin(), block.end(), attribute); it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1]);
  return names;
}

TEST_F(ResultObjectTest, TheProjectGroupHoldsTheEvaluatedStateAndReadsBack) {
  fillHub();
  solution->SetSolvedState(28);
  auto* evaluated = add<Fem::FemRstDeformation>("Fem::FemRstDeformation", "Evaluated");
  evaluated->Type.set_value(0L);
  evaluated->SetIsEvaluated(true);
  evaluated->loadGphEditorDataIfNeed();
  auto* plain = add<Fem::FemResultStrain>("Fem::FemResultStrain", "Plain");
  plain->Type.set_value(4L);
  plain->ResultBy.set_value_no_event(1);
  plain->SetNumber.set_value_no_event(3);
  auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
  probe->Type.set_value(0L);
  const unsigned int plainId = plain->getObjectId(), probeId = probe->getObjectId();

  const std::string file = scratch("results") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string dump = femstand::h5dump({"-A", "--sort_by=creation_order", QString::fromStdString(file)});
  const std::string solutionGroup =
      "/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" + std::to_string(solution->getObjectId());
  // In the order the objects write them: their own attributes, then the common ones.
  const std::vector<std::string> common = {"Version", "ID", "Label", "Suppressed", "IsChild"};
  std::vector<std::string> head = {"ClassType", "RstGrpType", "RstType", "Imaginary", "Expression",
                                   "DefinedBy", "SetNumber", "Time", "Frequency", "IsEvaluated"};
  std::vector<std::string> plainWant = head;
  plainWant.insert(plainWant.end(), common.begin(), common.end());
  EXPECT_EQ(attributesOf(dump, "Fem::FemResultStrain"), plainWant);
  std::vector<std::string> evaluatedWant = head;
  for (const char* n : {"UseUserMinMax", "UserMinValue", "UserMaxValue", "MinimumValue", "MaximumValue",
                        "MinimumValueOverTime", "MaximumValueOverTime", "tableSets", "tableTimes", "tableValMin",
                        "tableValMax"})
    evaluatedWant.push_back(n);
  evaluatedWant.insert(evaluatedWant.end(), common.begin(), common.end());
  EXPECT_EQ(attributesOf(dump, "Fem::FemRstDeformation"), evaluatedWant);
  // The evaluated result's table: kind 5, one row per set.
  EXPECT_NE(dump.find("ATTRIBUTE \"tableSets\""), std::string::npos);
  std::vector<std::string> probeWant = {"ClassType", "ScopingMethod", "ProbeType", "DefinedBy", "SetNumber",
                                        "Time", "Frequency", "Value", "NumberOfNodes"};
  probeWant.insert(probeWant.end(), common.begin(), common.end());
  EXPECT_EQ(attributesOf(dump, "Fem::FemProbeReactionForce"), probeWant);
  // Stored types: unsigned 32-bit pair, one-byte flags, 64-bit integers.
  const std::string group = solutionGroup + "/Obj" + std::to_string(plainId);
  const std::string typed = femstand::h5dump({"-A", "-g", QString::fromStdString(group), QString::fromStdString(file)});
  const auto typeOf = [&typed](const std::string& name) {
    std::smatch m;
    const std::regex re("ATTRIBUTE \"" + name + "\" \\{\\s+DATATYPE\\s+(\\S+)");
    return std::regex_search(typed, m, re) ? m[1].str() : std::string();
  };
  EXPECT_EQ(typeOf("RstGrpType"), "H5T_STD_U32LE");
  EXPECT_EQ(typeOf("RstType"), "H5T_STD_U32LE");
  EXPECT_EQ(typeOf("Imaginary"), "H5T_STD_I8LE");
  EXPECT_EQ(typeOf("IsEvaluated"), "H5T_STD_I8LE");
  EXPECT_EQ(typeOf("DefinedBy"), "H5T_STD_I64LE");
  EXPECT_EQ(typeOf("SetNumber"), "H5T_STD_I64LE");
  EXPECT_EQ(typeOf("Time"), "H5T_IEEE_F64LE");

  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  auto* again = dynamic_cast<Fem::FemResultStrain*>(project->get_object(plainId));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(unsigned(again->getResultType()), 9u);
  EXPECT_EQ(again->Type.get_value(), 4);
  EXPECT_EQ(again->ResultBy.get_value(), 1);
  EXPECT_EQ(again->SetNumber.get_value(), 3);
  EXPECT_FALSE(again->IsEvaluated());
  EXPECT_NE(again->getParent(), nullptr);
  auto* probeAgain = dynamic_cast<Fem::FemProbeReactionForce*>(project->get_object(probeId));
  ASSERT_NE(probeAgain, nullptr);
  EXPECT_EQ(unsigned(probeAgain->getProbeType()), 101u);
  EXPECT_EQ(probeAgain->Type.get_value(), 0);

  // Saved again: the same attributes.
  const std::string second = scratch("results-again") + "/model.kvdb";
  ASSERT_TRUE(saveAs(second));
  const std::string dumpAgain = femstand::h5dump({"-A", "--sort_by=creation_order", QString::fromStdString(second)});
  EXPECT_EQ(attributesOf(dumpAgain, "Fem::FemResultStrain"), plainWant);
  EXPECT_EQ(attributesOf(dumpAgain, "Fem::FemProbeReactionForce"), probeWant);
  // Reopened results are not evaluated: the group drops the evaluated attributes.
  std::vector<std::string> unevaluated = head;
  unevaluated.insert(unevaluated.end(), common.begin(), common.end());
  EXPECT_EQ(attributesOf(dumpAgain, "Fem::FemRstDeformation"), unevaluated);
}

// The user's colour range is a setting of the result: it comes back after a save and a reopen,
// whether the result was evaluated when saved or not (a reopened result is not), and also through
// a second save of the reopened, unevaluated project. A result whose range was never set stays
// unset and writes no range.
TEST_F(ResultObjectTest, TheUsersColourRangeOutlivesSaveAndReopen) {
  fillHub();
  solution->SetSolvedState(28);
  struct Case {
    const char* label;
    bool evaluated, set, use;
    double low, high;
  };
  const Case cases[] = {
      {"EvaluatedInRange", true, true, true, -1.5, 2.5},
      {"PlainInRange", false, true, true, 0.25, 4.0},
      {"LimitsOnly", false, true, false, -7.0, 7.0},
      {"Untouched", true, false, false, 0.0, 0.0},
  };
  std::vector<unsigned int> ids;
  for (const Case& c : cases) {
    auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation", c.label);
    ASSERT_NE(r, nullptr);
    r->Type.set_value(0L);
    if (c.set) r->setMinMaxSettings(c.use, c.low, c.high);
    if (c.evaluated) r->SetIsEvaluated(true);
    ids.push_back(r->getObjectId());
  }
  const std::string file = scratch("user-range") + "/model.kvdb";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first reopen" : "reopen after saving the reopened project");
    ASSERT_TRUE(saveAs(file));
    ASSERT_TRUE(reopen(file));
    auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
    ASSERT_NE(project, nullptr);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const Case& c = cases[i];
      auto* r = dynamic_cast<Fem::FemRstDeformation*>(project->get_object(ids[i]));
      ASSERT_NE(r, nullptr) << c.label;
      EXPECT_FALSE(r->IsEvaluated()) << c.label;
      EXPECT_EQ(r->useUserMinMax(), c.use) << c.label;
      double low = 0, high = 0;
      r->getUserMinMax(low, high);
      if (c.set) {
        EXPECT_EQ(low, c.low) << c.label;
        EXPECT_EQ(high, c.high) << c.label;
      } else {
        EXPECT_TRUE(Fem::isResultUnset(low) && Fem::isResultUnset(high)) << c.label;
      }
      const Gui::vtkScalarBarData data = r->getScalarBarData();
      EXPECT_EQ(data.useUserRange, c.use) << c.label;
    }
  }
  // h5dump reads the range of the last save, where no result was evaluated.
  const std::string dump = femstand::h5dump({"-A", QString::fromStdString(file)});
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string group = "GROUP \"Obj" + std::to_string(ids[i]) + "\"";
    const std::size_t at = dump.find(group);
    ASSERT_NE(at, std::string::npos) << cases[i].label;
    const std::size_t end = dump.find("GROUP \"", at + group.size());
    const std::string block = dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
    EXPECT_EQ(block.find("\"UserMinValue\"") != std::string::npos, cases[i].set) << cases[i].label;
    EXPECT_EQ(block.find("\"MinimumValue\""), std::string::npos) << cases[i].label;
    if (!cases[i].set) continue;
    std::smatch m;
    const std::regex high("ATTRIBUTE \"UserMaxValue\"[^}]*DATA \\{\\s*\\(0\\): ([-0-9.e+]+)");
    ASSERT_TRUE(std::regex_search(block, m, high)) << cases[i].label << "\n" << block;
    EXPECT_EQ(std::stod(m[1].str()), cases[i].high) << cases[i].label;
  }
}

TEST_F(ResultObjectTest, AResultTakesItsOwnHubEntriesAlongAndExportsOnlyWithASolution) {
  fillHub();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  {
    Fem::FemRstDeformation loose;
    loose.setObjectIdNoEvent(777001);
    hub.createResultObjectIfNeed(777001, kvRst::RESULT_OBJECT_SOLUTION);
    hub.set_nodal_solution(777001, 1, "U", std::vector<double>{1.0}, 1);
    loose.exportResult(kvRst::ResultFormat(2), QString());  // no solution: nothing is asked
  }
  std::vector<unsigned> sets;
  std::vector<double> times;
  EXPECT_FALSE(hub.getSetNumbers(777001, sets, times));
  EXPECT_TRUE(hub.getSetNumbers(solution->getObjectId(), sets, times));
  EXPECT_EQ(sets, (std::vector<unsigned>{1, 2, 3}));

  // A probe outside a project: "Result By" changes only the visibility of "Set Number".
  Fem::FemProbeReactionForce probe;
  probe.ResultBy.set_value(1L);
  EXPECT_TRUE(probe.SetNumber.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(probe.Time.testStatus(Obj::Property::Hidden));
  EXPECT_EQ(probe.getResultSetNumber(), 0u);
  EXPECT_EQ(probe.getResultTimeFreq(), "No Time");
  // In the project: the set of the probe table's row and the time of "Result By" 1.
  auto* inSolution = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
  inSolution->ResultBy.set_value(1L);
  EXPECT_FALSE(inSolution->Time.testStatus(Obj::Property::Hidden));
  inSolution->Time.set_value(2.5);
  EXPECT_EQ(inSolution->getResultTimeFreq(), "Time: 2.5");
  inSolution->SetIsEvaluated(true);
  EXPECT_EQ(inSolution->getObjectState(), Interface::Valid);
  inSolution->SetNumber.set_value(2L);  // a new set: not evaluated
  EXPECT_FALSE(inSolution->IsEvaluated());
  EXPECT_EQ(inSolution->getObjectState(), Interface::Undefined);
}

// An export of the set a result shows that writes nothing says, after the file's name, why:
// the format is not one a set is written in, the results stand on no mesh, the file cannot be
// made. It said "Failed to export results <file>." alone.
TEST_F(ResultObjectTest, AFailedExportOfTheShownSetSaysWhy) {
  fillHub();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  auto* result = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  ASSERT_NE(result, nullptr);
  result->SetNumber.set_value(1L);
  const std::string out = scratch("export-refusals");
  kvMsh::FEDisplayMesh noNodes;
  const struct {
    const char* what;
    kvRst::ResultFormat format;
    std::string target;
    bool withMesh;
    const char* why;  // null: the file system's own words
  } cases[] = {
      {"a reader's format", kvRst::RST_CALCULIX, out + "/set.frd", true, "a set is not exported in the result format 34"},
      {"no mesh", kvRst::RST_SU2_VTU, out + "/set.vtu", false, "the results have no mesh"},
      {"no such folder", kvRst::RST_PLAIN_TEXT, out + "/missing/set.txt", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hub.setResultInitialMesh(id, c.withMesh ? &noNodes : nullptr);
    femtest::ConsoleCapture console;
    EXPECT_FALSE(result->exportResult(c.format, QString::fromStdString(c.target)));
    hub.setResultInitialMesh(id, nullptr);
    ASSERT_EQ(console.errors.size(), 1u) << console.transcript();
    const std::string& line = console.errors.front();
    const std::string lead = "Error: Failed to export results " + c.target + ": ";
    ASSERT_EQ(line.rfind(lead, 0), 0u) << line;
    const std::string why = line.substr(lead.size());
    if (c.why) EXPECT_EQ(why, std::string(c.why) + ".\n");
    else EXPECT_GT(why.size(), 2u) << line;
    EXPECT_FALSE(std::filesystem::exists(c.target));
  }
}

// By set number, a probe's legend gives the time of its set as the run gave it (the hub's, in
// seconds), or the frequency of a mode's set; a set the hub does not know shows 0.
TEST_F(ResultObjectTest, AProbeBySetNumberGivesItsSetsTimeOrFrequency) {
  fillHub();  // sets 1 to 3 at 0.5, 1 and 1.5
  solution->SetSolvedState(28);
  auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
  const struct {
    long set;
    const char* text;
  } cases[] = {{1, "Time: 0.5"}, {2, "Time: 1"}, {3, "Time: 1.5"}, {7, "Time: 0"}};
  for (const auto& c : cases) {
    probe->SetNumber.set_value(c.set);
    EXPECT_EQ(probe->getResultTimeFreq(), c.text) << c.set;
  }
  // The sets of a CalculiX modal run's modes carry their modes' frequencies; the set of its
  // static preload step (set 1 here) its time.
  fem->AnalysisType.set_value_no_event(2L);
  kvRst::GetResultHub().getResultObject(solution->getObjectId())->set_log_eigen(3, kvRst::EIGEN_FREQUENCY);
  probe->SetNumber.set_value(3L);
  EXPECT_EQ(probe->getResultTimeFreq(), "Frequency: 1.5");
  probe->SetNumber.set_value(1L);
  EXPECT_EQ(probe->getResultTimeFreq(), "Time: 0.5");
  probe->SetNumber.set_value(3L);
  // A FrontISTR modal run's modes are in its modal log.
  kvRst::GetResultHub().getResultObject(solution->getObjectId())->set_log_modal(3, 77.25, 0.0);
  solution->SetSolvedState(12);
  EXPECT_EQ(probe->getResultTimeFreq(), "Frequency: 77.25");
}

// A molecular-dynamics project, as its model will answer through the hooks: the atom vector's
// table comes from the dump's nodal "c_<id>" (the thermo log prints no such column), and the
// kinds of other groups are refused there.
TEST_F(ResultObjectTest, AMolecularDynamicsProjectTakesTheDumpsPerSetExtremes) {
  auto& hooks = Fem::ResultProjectHooks::instance();
  const Fem::ResultProjectHooks saved = hooks;
  hooks.isMdProject = [](const Obj::Project& p) { return std::string(p.getProjectName()) == "Md"; };
  hooks.mdSolvedState = [](const Obj::ProjectObject&) { return 41; };
  hooks.mdResultFormat = [](const Obj::ProjectObject&) { return 36; };
  Obj::Project* md = newProject<Obj::Project>("Md");
  md->setLabelNoEvent("Md");
  Obj::ProjectObject* mdSolution = md->add_object("Fem::FemSolutionInformation", "MD Solution");
  ASSERT_NE(mdSolution, nullptr);
  const unsigned int id = mdSolution->getObjectId();
  const std::string name = "c_" + std::to_string(id);
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  for (unsigned int s = 0; s < 3; ++s) {
    hub.set_nodal_solution(id, s, name, std::vector<double>{double(s), 10.0 + s, -1.0 * s}, 1);
    hub.getResultObject(id)->set_log_timefreq(s, 100.0 * s);
  }
  auto* atoms = dynamic_cast<Fem::FemResultObject*>(md->add_object("Fem::FemResultObject", "Atoms"));
  ASSERT_NE(atoms, nullptr);
  atoms->setParent(mdSolution);
  atoms->setResultTypes(kvRst::RstGrpMolecular, kvRst::ResultType(601));
  EXPECT_EQ(atoms->check_input(), 0);
  EXPECT_TRUE(atoms->IsTransientAnalysis());
  EXPECT_EQ(atoms->getResultFormatBySolvedState(), 36);
  std::string entry;
  bool flag = false;
  atoms->getSolverResultType(entry, flag);
  EXPECT_TRUE(flag);
  EXPECT_EQ(entry, name);
  atoms->loadGphEditorDataIfNeed();
  kvGph::EditorCoreData* table = atoms->getCoreTableData();
  ASSERT_EQ(table->rowCount(), 3);
  for (int s = 0; s < 3; ++s) {
    EXPECT_DOUBLE_EQ(cell(table, s, 1), 100.0 * s);
    EXPECT_DOUBLE_EQ(cell(table, s, 2), -1.0 * s);
    EXPECT_DOUBLE_EQ(cell(table, s, 3), 10.0 + s);
  }
  EXPECT_DOUBLE_EQ(atoms->MinimumValueOverTime.get_value(), -2.0);
  EXPECT_DOUBLE_EQ(atoms->MaximumValueOverTime.get_value(), 12.0);
  // Its time is in the LAMMPS units of the study's times, whatever the display system.
  atoms->Time.set_value_no_event(2.0);
  kvUnit::UnitSystemsDS other = units->systems;
  other.system = kvUnit::CGS_MICROSEC;
  atoms->onUnitsChanged(other);
  EXPECT_EQ(atoms->Time.get_value(), 2.0);

  // A deformation result there: the base refuses its group without a message; a fluid kind
  // refuses any project that is not a FEM project, with its message.
  femtest::ConsoleCapture console;
  auto* deformation = dynamic_cast<Fem::FemResultObject*>(md->add_object("Fem::FemRstDeformation", "Deformation"));
  EXPECT_EQ(deformation->check_input(), 2);
  EXPECT_TRUE(console.errors.empty());
  auto* pressure = dynamic_cast<Fem::FemResultObject*>(md->add_object("Fem::FemRstCfdPressure", "Pressure"));
  EXPECT_EQ(pressure->check_input(), 2);
  ASSERT_EQ(console.errors.size(), 1u);
  EXPECT_NE(console.errors[0].find("\"Pressure\" is not supported for this analysis type."), std::string::npos);
  hub.removeByObjId(id);
  hooks = saved;
}

// Reopening keeps what the kinds show: the energy density its stored choice, an imaginary
// component the entry of its real component.
TEST_F(ResultObjectTest, ReopenedKindsShowTheirStoredChoices) {
  fem->PhysicsType.set_value_no_event(2);
  auto* energy = add<Fem::FemResultObject>("Fem::FemRstEmEnergyDensity", "Energy");
  energy->Type.set_value(1L);  // magnetic
  auto* field = add<Fem::FemResultObject>("Fem::FemRstElectricField", "Field");
  field->Type.set_value(1L);  // "Electric Field Y"
  field->Imaginary.set_value(true);
  ASSERT_EQ(unsigned(field->getResultType()), 340u);
  const unsigned int energyId = energy->getObjectId(), fieldId = field->getObjectId();
  const std::string file = scratch("kinds") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string group = "/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" +
                            std::to_string(solution->getObjectId()) + "/Obj" + std::to_string(energyId);
  const std::string dump = femstand::h5dump({"-A", "-g", QString::fromStdString(group), QString::fromStdString(file)});
  EXPECT_NE(dump.find("ATTRIBUTE \"Type\""), std::string::npos);
  ASSERT_TRUE(reopen(file));
  Obj::Project* project = Obj::Application::_pcSingleton->get_project("Fem");
  auto* energyAgain = dynamic_cast<Fem::FemRstEmEnergyDensity*>(project->get_object(energyId));
  auto* fieldAgain = dynamic_cast<Fem::FemResultObject*>(project->get_object(fieldId));
  ASSERT_TRUE(energyAgain && fieldAgain);
  EXPECT_EQ(energyAgain->Type.get_value(), 1);
  EXPECT_EQ(unsigned(energyAgain->getResultGroupType()), 4u);
  EXPECT_EQ(unsigned(energyAgain->getResultType()), 215u);
  EXPECT_EQ(unsigned(fieldAgain->getResultType()), 340u);
  EXPECT_TRUE(fieldAgain->Imaginary.get_value());
  EXPECT_EQ(fieldAgain->Type.get_value(), 1);
}

// A result and a probe reopened show the way their set is picked as they showed it before: by
// number "Set Number" alone, by time "Time" alone, by frequency in a modal analysis "Frequency"
// alone. Picked by time or frequency, both came back showing "Set Number" beside it, a number
// that picks nothing.
TEST_F(ResultObjectTest, ReopenedResultsAndProbesShowOnlyWhatPicksTheirSet) {
  struct Case {
    long analysis;  // the project's: 0 static, 2 structural modal
    long resultBy;
    bool setShown, timeShown, frequencyShown;
  };
  const Case cases[] = {{0, 0, true, false, false}, {0, 1, false, true, false}, {2, 1, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.analysis) + "/" + std::to_string(c.resultBy));
    fem->AnalysisType.set_value_no_event(c.analysis);
    auto* result = add<Fem::FemResultObject>("Fem::FemRstDeformation", "Result");
    auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
    ASSERT_TRUE(result && probe);
    result->ResultBy.set_value(c.resultBy);
    probe->ResultBy.set_value(c.resultBy);
    const unsigned int resultId = result->getObjectId(), probeId = probe->getObjectId();
    const auto shown = [](const Obj::Property& p) { return !p.testStatus(Obj::Property::Hidden); };
    const auto expectShown = [&](const auto& object, const char* when) {
      SCOPED_TRACE(when);
      EXPECT_EQ(shown(object.SetNumber), c.setShown);
      EXPECT_EQ(shown(object.Time), c.timeShown);
      EXPECT_EQ(shown(object.Frequency), c.frequencyShown);
    };
    expectShown(*result, "result before");
    expectShown(*probe, "probe before");
    const std::string file = scratch("picking-" + std::to_string(c.analysis) + "-" + std::to_string(c.resultBy)) +
                             "/model.kvdb";
    ASSERT_TRUE(saveAs(file));
    ASSERT_TRUE(reopen(file));
    Obj::Project* project = Obj::Application::_pcSingleton->get_project("Fem");
    ASSERT_NE(project, nullptr);
    auto* resultAgain = dynamic_cast<Fem::FemResultObject*>(project->get_object(resultId));
    auto* probeAgain = dynamic_cast<Fem::FemProbeObject*>(project->get_object(probeId));
    ASSERT_TRUE(resultAgain && probeAgain);
    EXPECT_EQ(resultAgain->ResultBy.get_value(), c.resultBy);
    EXPECT_EQ(probeAgain->ResultBy.get_value(), c.resultBy);
    expectShown(*resultAgain, "result reopened");
    expectShown(*probeAgain, "probe reopened");
    // The next case goes on in the project reopened.
    fem = dynamic_cast<Fem::ProjectFem*>(project);
    solution = dynamic_cast<Fem::FemSolution*>(resultAgain->getParent());
    ASSERT_TRUE(fem && solution);
  }
}

// A set number beyond what a set number holds picks no set, where it was cut to its low bits
// and picked a set of the run (4294967297 showed set 1 and its time).
TEST_F(ResultObjectTest, ASetNumberBeyondTheSetsPicksNone) {
  auto* result = add<Fem::FemResultObject>("Fem::FemRstDeformation", "Result");
  auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
  ASSERT_TRUE(result && probe);
  constexpr unsigned int none = 0xFFFFFFFFu;
  const std::pair<long, unsigned int> cases[] = {
      {1, 1}, {4294967294L, 4294967294u}, {4294967295L, none}, {4294967297L, none}, {-1, none}, {-4294967295L, none}};
  for (const auto& [typed, picked] : cases) {
    SCOPED_TRACE(typed);
    result->SetNumber.set_value(typed);
    probe->SetNumber.set_value(typed);
    ASSERT_EQ(result->SetNumber.get_value(), typed);
    EXPECT_EQ(result->getResultSetNumber(), picked);
    EXPECT_EQ(probe->getResultSetNumber(), picked);
  }
}

}  // namespace

namespace {

// A Palace driven run's electric field, real ("EM_E_t", up to 2 in set 2) and imaginary
// ("EM_E_imag_t", up to 20): checking "Imaginary" shows the imaginary total, and its per-set
// table and extremes over time are those of the imaginary part, where they stayed the real
// part's until the result was evaluated anew.
TEST_F(ResultObjectTest, TheTableOfAnImaginaryResultIsThatOfTheImaginaryPart) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  for (unsigned int s = 1; s <= 2; ++s) {
    hub.set_nodal_solution(id, s, "EM_E_t", {0.0, 1.0 * s}, 1);
    hub.set_nodal_solution(id, s, "EM_E_imag_t", {0.0, 10.0 * s}, 1);
    hub.getResultObject(id)->set_log_timefreq(s, 0.5 * s);
    hub.getResultObject(id)->updateLogFromRst(s);  // as a read of the set leaves it
  }
  fem->PhysicsType.set_value_no_event(2);  // electromagnetic
  fem->AnalysisType.set_value_no_event(3);  // driven
  solution->SetSolvedState(kvCAE::SOLVED_PALACE_DRIVEN);
  auto* r = add<Fem::FemResultObject>("Fem::FemRstElectricField");
  ASSERT_NE(r, nullptr);
  r->SetIsEvaluated(true);
  r->loadGphEditorDataIfNeed();
  kvGph::EditorCoreData* table = r->getCoreTableData();
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_DOUBLE_EQ(cell(table, 2, 3), 2.0);
  r->Imaginary.set_value(true);
  ASSERT_EQ(unsigned(r->getResultType()), 338u);  // "Total Imaginary Electric Field"
  r->loadGphEditorDataIfNeed();
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_DOUBLE_EQ(cell(table, 1, 3), 10.0);
  EXPECT_DOUBLE_EQ(cell(table, 2, 3), 20.0);
  // And back.
  r->Imaginary.set_value(false);
  ASSERT_EQ(unsigned(r->getResultType()), 208u);
  r->loadGphEditorDataIfNeed();
  EXPECT_DOUBLE_EQ(cell(table, 2, 3), 2.0);
}

// With "Imaginary" checked, another "Type" is that component's imaginary part, for every result
// kind that offers "Imaginary", where it was the real part while "Imaginary" stayed checked
// ("Electric Field Y" gave type 206, the real field, in place of 340).
TEST_F(ResultObjectTest, AnotherTypeOfAnImaginaryResultIsImaginaryToo) {
  fem->PhysicsType.set_value_no_event(2);  // electromagnetic
  const struct {
    const char* kind;
    long index;
    unsigned real, imaginary;
  } cases[] = {{"Fem::FemRstElectricField", 1, 206, 340}, {"Fem::FemRstElectricField", 3, 208, 338},
               {"Fem::FemRstMagneticFluxDensity", 0, 306, 344}, {"Fem::FemRstMagneticFluxDensity", 3, 305, 343}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " item " + std::to_string(c.index));
    auto* r = add<Fem::FemResultObject>(c.kind);
    ASSERT_NE(r, nullptr);
    ASSERT_FALSE(r->Imaginary.testStatus(Obj::Property::Hidden));
    r->Imaginary.set_value(true);
    r->Type.set_value(c.index);
    EXPECT_EQ(unsigned(r->getResultType()), c.imaginary);
    r->Imaginary.set_value(false);
    EXPECT_EQ(unsigned(r->getResultType()), c.real);
    r->Type.set_value(c.index == 0 ? 1L : 0L);
    r->Type.set_value(c.index);
    EXPECT_EQ(unsigned(r->getResultType()), c.real);
  }
}

// A stored probe type is taken only when it is one of the probe's own items: a force probe
// whose group names a moment type, or no known type, stays a force probe with its default type.
TEST_F(ResultObjectTest, AReopenedProbeTakesOnlyATypeOfItsOwnClass) {
  struct Case {
    unsigned int stored;
    unsigned int type;
    long index;
  };
  const Case cases[] = {{102, 102, 1}, {112, 104, 3}, {111, 104, 3}, {999, 104, 3}, {0, 104, 3}};
  std::vector<unsigned int> ids;
  for (const Case& c : cases) {
    auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
    ASSERT_NE(probe, nullptr);
    probe->setProbeType(kvCAE::ProbeType(c.stored));
    ids.push_back(probe->getObjectId());
  }
  auto* moment = add<Fem::FemProbeObject>("Fem::FemProbeReactionMoment", "Moment");
  moment->setProbeType(kvCAE::ProbeType(102));  // a force type under a moment probe
  const unsigned int momentId = moment->getObjectId();
  const std::string file = scratch("probes") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  Obj::Project* project = Obj::Application::_pcSingleton->get_project("Fem");
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto* again = dynamic_cast<Fem::FemProbeReactionForce*>(project->get_object(ids[i]));
    ASSERT_NE(again, nullptr) << i;
    EXPECT_EQ(unsigned(again->getProbeType()), cases[i].type) << cases[i].stored;
    EXPECT_EQ(again->Type.get_value(), cases[i].index) << cases[i].stored;
  }
  auto* momentAgain = dynamic_cast<Fem::FemProbeReactionMoment*>(project->get_object(momentId));
  ASSERT_NE(momentAgain, nullptr);
  EXPECT_EQ(unsigned(momentAgain->getProbeType()), 111u);
  EXPECT_EQ(momentAgain->Type.get_value(), 3);
  EXPECT_EQ(momentAgain->getSolverProbeType(), "RMT");
}

}  // namespace


// The legend of a set gives its time in seconds and its frequency in hertz, as the set's own time
// and the table's time column are: picked by time or frequency, a result and a probe give the
// same text as picked by the set's number, in every unit system. In the microsecond system a
// set at 2 s read "Time: 2" by its number but "Time: 2000000" by its time, and a probe's mode
// at 12.5 Hz "Frequency: 1.25e-05" by its frequency (the property's MHz).
TEST_F(ResultObjectTest, ALegendGivesTheSameTimeBySetAndByTime) {
  study->getSettings()->NumberOfSteps.set_value(3L);  // end times 1, 2 and 3 s
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
  ASSERT_TRUE(r && probe);
  r->Type.set_value(0L);  // "Deformation X": the entry "U"
  for (const kvUnit::UnitSystemType system : {kvUnit::SI_UNITS, kvUnit::CGS_MICROSEC, kvUnit::NMM_NANOSEC}) {
    SCOPED_TRACE(int(system));
    units->systems.system = system;
    fem->onUnitsChanged(units->systems);
    r->onUnitsChanged(units->systems);
    probe->onUnitsChanged(units->systems);
    // The run, solved in this system: sets 1 to 3 at the steps' end times, in seconds.
    kvRst::CResultHub& hub = kvRst::GetResultHub();
    const unsigned int id = solution->getObjectId();
    hub.removeByObjId(id);
    hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
    for (unsigned int s = 1; s <= 3; ++s) {
      hub.set_nodal_solution(id, s, "U", {0.0, double(s)}, 1);
      hub.getResultObject(id)->set_log_timefreq(s, double(s));
    }
    solution->SetSolvedState(28);
    solution->setDeckUnitSystem(int(system));
    const std::vector<double> ends = study->getSettings()->getEndTimes();
    ASSERT_EQ(ends.size(), 3u);
    for (Obj::PropertyEnumType* by : {&r->ResultBy, &probe->ResultBy}) by->set_value(0L);
    r->SetNumber.set_value(2L);
    probe->SetNumber.set_value(2L);
    r->SetIsEvaluated(true);
    r->setResultTableDirty();
    r->loadGphEditorDataIfNeed();
    EXPECT_EQ(r->getResultTimeFreq(), "Time: 2");
    EXPECT_EQ(probe->getResultTimeFreq(), "Time: 2");
    for (Obj::PropertyEnumType* by : {&r->ResultBy, &probe->ResultBy}) by->set_value(1L);
    r->Time.set_value(ends[1]);
    probe->Time.set_value(ends[1]);
    EXPECT_EQ(r->getResultSetNumber(), 2u);
    EXPECT_EQ(probe->getResultSetNumber(), 2u);
    EXPECT_EQ(r->getResultTimeFreq(), "Time: 2");
    EXPECT_EQ(probe->getResultTimeFreq(), "Time: 2");
    // A modal study: the frequency typed in the system's unit (MHz and GHz in the time-scaled
    // systems), given in hertz.
    fem->AnalysisType.set_value_no_event(2L);
    const double typed = units->convertByUnit(kvUnit::kvqFrequency, 12.5, kvUnit::UnitType(841), r->Frequency.unit);
    r->Frequency.set_value(typed);
    probe->Frequency.set_value(typed);
    EXPECT_EQ(r->getResultTimeFreq(), "Frequency: 12.5 Hz");
    EXPECT_EQ(probe->getResultTimeFreq(), "Frequency: 12.5");
    fem->AnalysisType.set_value_no_event(0L);
  }
}

// Suppressing a result or a probe, or bringing it back, hides or shows a view of the run and
// changes nothing of the model it was solved for: the solution stays solved and its other results
// and probes stay evaluated. The suppression put the solution out of date (solved state 2), which
// un-evaluated every result and probe of the run and asked for a new solve.
TEST_F(ResultObjectTest, SuppressingAResultOrProbeLeavesTheRunSolved) {
  fillHub();
  solution->SetSolvedState(28);
  auto* shown = add<Fem::FemRstDeformation>("Fem::FemRstDeformation", "Shown");
  auto* result = add<Fem::FemRstDeformation>("Fem::FemRstDeformation", "Hidden");
  auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
  auto* other = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Other probe");
  ASSERT_TRUE(shown && result && probe && other);
  const struct {
    const char* what;
    Obj::ProjectObject* object;
    bool suppressed;
  } cases[] = {
      {"a result suppressed", result, true},
      {"a result brought back", result, false},
      {"a probe suppressed", probe, true},
      {"a probe brought back", probe, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(solution->getSolvedState(), 28);
    shown->setMinMax(-3.0, 9.0);
    shown->SetIsEvaluated(true);
    other->setOutputValue(-25.0, 4);
    other->SetIsEvaluated(true);
    fem->setDirty(false);
    c.object->Suppressed.set_value(c.suppressed);
    EXPECT_EQ(solution->getSolvedState(), 28);
    EXPECT_EQ(solution->getObjectState(), Interface::Valid);
    EXPECT_TRUE(shown->IsEvaluated());
    EXPECT_EQ(shown->getObjectState(), Interface::Valid);
    EXPECT_TRUE(other->IsEvaluated());
    EXPECT_EQ(other->getObjectState(), Interface::Valid);
    EXPECT_EQ(c.object->check_input(), c.suppressed ? 5 : int(Interface::Undefined));
    // The change is still one of the project's.
    EXPECT_TRUE(fem->getDirty());
    EXPECT_TRUE(c.object->isTouched());
  }
}

// The table of a modal run's result lists its modes with their frequencies also after another
// "Type" is chosen, and the legend names the mode's frequency. The new type's table was made from
// the nodal values of the mode sets as for a run over time: each mode's row carried the hub's
// time of no set, -1, in the time column, the scene left its modes ("Frequency: -1 Hz" for mode
// 2), and the table, taken for current, stayed so until the result was evaluated again.
TEST_F(ResultObjectTest, AModalResultOfAnotherTypeStillTabulatesItsModes) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  const double frequencies[] = {12.5, 31.0, 77.25};
  for (unsigned int m = 1; m <= 3; ++m) {
    hub.getResultObject(id)->set_log_modal(m, frequencies[m - 1], 0.0);
    // The mode shapes read from the run's result file.
    for (const char* name : {"U", "V", "W", "UVW"}) hub.set_nodal_solution(id, m, name, {0.0, double(m)}, 1);
  }
  solution->SetSolvedState(12);
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  ASSERT_NE(r, nullptr);
  r->SetNumber.set_value(2L);
  const auto modesShown = [&] {
    kvGph::EditorCoreData* table = r->getCoreTableData();
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_FALSE(defined(table, 0, 1));
    for (int m = 1; m <= 3; ++m) {
      EXPECT_TRUE(defined(table, m, 0) && defined(table, m, 1)) << m;
      EXPECT_EQ(cell(table, m, 0), m);
      EXPECT_DOUBLE_EQ(cell(table, m, 1), frequencies[m - 1]) << m;
    }
    EXPECT_TRUE(r->getAnimationScene()->isModal());
    EXPECT_FALSE(r->isTableLoaded());
    EXPECT_EQ(r->getResultTimeFreq(), "Frequency: 31 Hz");
  };
  r->loadGphEditorDataIfNeed();
  ASSERT_NO_FATAL_FAILURE(modesShown());
  // Each a component where the new result showed the total.
  for (long type : {0L, 1L, 2L}) {
    SCOPED_TRACE(type);
    r->Type.set_value(type);
    ASSERT_NO_FATAL_FAILURE(modesShown());
    // The view's next request shows the modes too.
    r->loadGphEditorDataIfNeed();
    ASSERT_NO_FATAL_FAILURE(modesShown());
  }
}

// Picked by time or frequency, a result's legend and a probe's name the set they show, by the
// time or frequency the run gives that set, not by the value typed, which picks the closest set:
// a FrontISTR or CalculiX mode at 12.5 Hz picked by a typed 20 Hz was named "Frequency: 20 Hz",
// and the OpenRadioss frame at 0.9 s, picked by the end time 1 s of its step, "Time: 1".
TEST_F(ResultObjectTest, ALegendByTimeOrFrequencyNamesTheSetShown) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned int id = solution->getObjectId();
  const long structural = fem->PhysicsType.get_value();
  const struct {
    const char* what;
    int state;
    long analysis;           // the "Analysis Type" index: 2 modal
    bool modalLog;           // the sets' values are the modal log's, else the sets' own times
    kvRst::EigenKind eigen;  // of the sets
    std::vector<double> setValues;
    double typed;  // the time or frequency typed, in seconds or hertz
    unsigned set;
    const char* legend;
  } cases[] = {
      {"FrontISTR modes", 12, 2, true, kvRst::EIGEN_NONE, {12.5, 31.0}, 20.0, 1, "Frequency: 12.5"},
      {"CalculiX modes", kvCAE::SOLVED_CALCULIX, 2, false, kvRst::EIGEN_FREQUENCY, {12.5, 31.0}, 25.0, 2,
       "Frequency: 31"},
      {"OpenRadioss frames", kvCAE::SOLVED_OPENRADIOSS, 0, false, kvRst::EIGEN_NONE, {0.3, 0.6, 0.9}, 1.0, 3,
       "Time: 0.9"},
      // The set shown stands at the time typed: named as before.
      {"CalculiX steps", kvCAE::SOLVED_CALCULIX, 0, false, kvRst::EIGEN_NONE, {1.0}, 1.0, 1, "Time: 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hub.removeByObjId(id);
    hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
    for (unsigned int s = 1; s <= c.setValues.size(); ++s) {
      hub.set_nodal_solution(id, s, "U", {0.0, double(s)}, 1);
      if (c.modalLog) {
        hub.getResultObject(id)->set_log_modal(s, c.setValues[s - 1], 0.0);
      } else {
        hub.getResultObject(id)->set_log_timefreq(s, c.setValues[s - 1]);
        hub.getResultObject(id)->set_log_eigen(s, c.eigen);
      }
    }
    fem->PhysicsType.set_value_no_event(structural);
    fem->AnalysisType.set_value_no_event(c.analysis);
    study->getSettings()->NumberOfSteps.set_value(1L);  // one step to 1 s
    solution->setDeckUnitSystem(int(units->systems.system));
    solution->SetSolvedState(c.state);
    auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
    auto* probe = add<Fem::FemProbeObject>("Fem::FemProbeReactionForce", "Probe");
    ASSERT_TRUE(r && probe);
    r->Type.set_value(0L);  // "Deformation X": the entry "U"
    for (Obj::PropertyEnumType* by : {&r->ResultBy, &probe->ResultBy}) by->set_value(1L);
    const bool modal = c.analysis == 2;
    const auto picking = [modal](auto& object) -> Obj::PropertyQuantity* {
      if (modal) return &object.Frequency;
      return &object.Time;
    };
    for (Obj::PropertyQuantity* p : {picking(*r), picking(*probe)})
      p->set_value(units->convertByUnit(modal ? kvUnit::kvqFrequency : kvUnit::kvqTime, c.typed,
                                        kvUnit::UnitType(modal ? 841 : 241), p->unit));
    EXPECT_EQ(r->getResultSetNumber(), c.set);
    EXPECT_EQ(probe->getResultSetNumber(), c.set);
    EXPECT_EQ(r->getResultTimeFreq(), std::string(c.legend) + (modal ? " Hz" : ""));
    EXPECT_EQ(probe->getResultTimeFreq(), c.legend);
  }
  fem->AnalysisType.set_value_no_event(0);
  solution->SetSolvedState(kvCAE::SOLVED_NONE);
}

