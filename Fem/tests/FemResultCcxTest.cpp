// Two-step ccx runs read into the result hub: the per-set tables of temperature, heat-flux and
// energy results equal an independent Python reading of the .frd (the heat flux and energy
// density that CalculiX writes as "FLUX" and "ENER" reach their result kinds), and the
// reactions of a sheared column show why a total reaction is the magnitude of the summed
// components, and a run read into a project never solved shows its values in the project's units.

#include <gtest/gtest.h>

#include <algorithm>

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

#include "CResultHub.h"
#include "FEDisplayMesh.h"
#include "ResultObject.h"
#include "EditorCoreData.h"
#include "PropertyCellValue.h"
#include "Application.h"
#include "Fem/FemProbeObject.h"
#include "Fem/FemResultKinds.h"
#include "Fem/FemRstKinds.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/ProjectFem.h"
#include "UnitsHub.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"

namespace {

namespace fs = std::filesystem;
using femstand::FemTest;

/// One unit cube of conductivity 50: the base held at 0, the top at 100 and then at 250.
const char* const kDeck = R"(*NODE
1, 0, 0, 0
2, 1, 0, 0
3, 1, 1, 0
4, 0, 1, 0
5, 0, 0, 1
6, 1, 0, 1
7, 1, 1, 1
8, 0, 1, 1
*ELEMENT, TYPE=DC3D8, ELSET=EALL
1, 1, 2, 3, 4, 5, 6, 7, 8
*NSET, NSET=BASE
1, 2, 3, 4
*NSET, NSET=TOP
5, 6, 7, 8
*MATERIAL, NAME=STEEL
*CONDUCTIVITY
50.
*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL
*STEP
*HEAT TRANSFER, STEADY STATE
1., 1.
*BOUNDARY
BASE, 11, 11, 0.
TOP, 11, 11, 100.
*NODE FILE
NT
*EL FILE
HFL
*END STEP
*STEP
*HEAT TRANSFER, STEADY STATE
1., 1.
*BOUNDARY
BASE, 11, 11, 0.
TOP, 11, 11, 250.
*NODE FILE
NT
*EL FILE
HFL
*END STEP
)";

/// The same cube of steel fixed at its base, with 4 x 25 N and then 4 x 50 N of shear on its top.
const char* const kColumn = R"(*NODE
1, 0, 0, 0
2, 1, 0, 0
3, 1, 1, 0
4, 0, 1, 0
5, 0, 0, 1
6, 1, 0, 1
7, 1, 1, 1
8, 0, 1, 1
*ELEMENT, TYPE=C3D8, ELSET=EALL
1, 1, 2, 3, 4, 5, 6, 7, 8
*NSET, NSET=BASE
1, 2, 3, 4
*NSET, NSET=TOP
5, 6, 7, 8
*MATERIAL, NAME=STEEL
*ELASTIC
210000., 0.3
*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL
*STEP
*STATIC
*BOUNDARY
BASE, 1, 3, 0.
*CLOAD
TOP, 1, 25.
*NODE FILE
U, RF
*EL FILE
S, ENER
*END STEP
*STEP
*STATIC
*BOUNDARY
BASE, 1, 3, 0.
*CLOAD
TOP, 1, 50.
*NODE FILE
U, RF
*EL FILE
S, ENER
*END STEP
)";

/// Three unit cubes in a row along x of the element type given, ROOT their face at x = 0 and TIP
/// the face at x = 3.
std::string threeCubes(const char* type) {
  return std::string(R"(*NODE
1, 0, 0, 0
2, 0, 1, 0
3, 0, 1, 1
4, 0, 0, 1
5, 1, 0, 0
6, 1, 1, 0
7, 1, 1, 1
8, 1, 0, 1
9, 2, 0, 0
10, 2, 1, 0
11, 2, 1, 1
12, 2, 0, 1
13, 3, 0, 0
14, 3, 1, 0
15, 3, 1, 1
16, 3, 0, 1
*ELEMENT, TYPE=)") + type + R"(, ELSET=EALL
1, 1, 2, 3, 4, 5, 6, 7, 8
2, 5, 6, 7, 8, 9, 10, 11, 12
3, 9, 10, 11, 12, 13, 14, 15, 16
*NSET, NSET=ROOT
1, 2, 3, 4
*NSET, NSET=TIP
13, 14, 15, 16
)";
}

/// A cantilever of three steel cubes fixed at its root, its tip loaded along all three axes and
/// then the other way with other loads, so every component changes sign between the steps.
const std::string kCantilever = threeCubes("C3D8") + R"(*MATERIAL, NAME=STEEL
*ELASTIC
210000., 0.3
*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL
*STEP
*STATIC
*BOUNDARY
ROOT, 1, 3, 0.
*CLOAD
TIP, 1, 20.
TIP, 2, -10.
TIP, 3, 5.
*NODE FILE
U, RF
*EL FILE
S, E
*END STEP
*STEP
*STATIC
*BOUNDARY
ROOT, 1, 3, 0.
*CLOAD
TIP, 1, -40.
TIP, 2, 25.
TIP, 3, -15.
*NODE FILE
U, RF
*EL FILE
S, E
*END STEP
)";

/// The cantilever's mesh as conduction elements, its root held at 0 and two tip nodes at other
/// temperatures in each step.
const std::string kHotBar = threeCubes("DC3D8") + R"(*MATERIAL, NAME=STEEL
*CONDUCTIVITY
50.
*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL
*STEP
*HEAT TRANSFER, STEADY STATE
1., 1.
*BOUNDARY
ROOT, 11, 11, 0.
15, 11, 11, 100.
13, 11, 11, 40.
*NODE FILE
NT
*EL FILE
HFL
*END STEP
*STEP
*HEAT TRANSFER, STEADY STATE
1., 1.
*BOUNDARY
ROOT, 11, 11, 0.
15, 11, 11, -30.
14, 11, 11, 250.
*NODE FILE
NT
*EL FILE
HFL
*END STEP
)";

/// The unit cube of the decks as a result mesh: node n of the deck at position n - 1.
void addUnitCube(kvMsh::FEDisplayMesh& cube) {
  for (unsigned int n = 0; n < 8; ++n) cube.addNode(n, double(n == 1 || n == 2 || n == 5 || n == 6), double(n % 4 >= 2), double(n >= 4));
  cube.addElement(5, 0u, std::vector<unsigned int>{0, 1, 2, 3, 4, 5, 6, 7}, 1);
}

/// Hands the hub the ccx run of the solution in the folder: its result object, its status file
/// as the log and the cube as its result mesh; the solution solved by CalculiX. False, with a
/// failure, when the log does not read.
bool holdCcxRun(Fem::FemSolution* solution, const fs::path& folder, kvMsh::FEDisplayMesh& cube) {
  const unsigned int id = solution->getObjectId();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  const bool log = hub.read_log_file(kvRst::LOG_CALCULIX, id, nullptr, QString::fromStdString((folder / "calculix_korvan.sta").string()));
  EXPECT_TRUE(log);
  addUnitCube(cube);
  hub.setResultInitialMesh(id, &cube);
  solution->SetSolvedState(28);
  return log;
}

/// A "Deformation X" result (the entry "U") of the solution, by set `set` when it is above 0.
Fem::FemRstDeformation* addDeformationX(Fem::ProjectFem* fem, Fem::FemSolution* solution, long set = 0) {
  auto* result = dynamic_cast<Fem::FemRstDeformation*>(fem->add_object("Fem::FemRstDeformation", "Result"));
  if (!result) return nullptr;
  solution->Member.add_value(result);
  result->setParent(solution);
  result->Type.set_value(0L);  // "Deformation X": the entry "U"
  if (set > 0) {
    result->ResultBy.set_value(0L);
    result->SetNumber.set_value(set);
  }
  return result;
}

/// VTK's reader (through Python) finds in the exported .vtu the displacements U and W of the
/// step as Python reads them from the .frd, node by node.
void expectVtuHoldsTheFrdStep(const fs::path& vtu, const fs::path& frd, int step) {
  const QJsonObject python =
      femtest::runPythonJson("read_collection.py", {QString::fromStdString(vtu.string()), QString::fromStdString(frd.string())});
  const QString key = "series_" + QString::fromStdString(vtu.filename().string()) + "_";
  for (const char* component : {"U", "W"}) {
    const QJsonArray written = python["frd_" + QString::number(step) + "_" + component].toArray();
    const QJsonArray exported = python[key + component].toArray();
    ASSERT_EQ(written.size(), 8) << component;
    ASSERT_EQ(exported.size(), 8) << component;
    for (int n = 0; n < 8; ++n)
      EXPECT_NEAR(exported[n].toDouble(), written[n].toDouble(), 1e-5 * std::abs(written[n].toDouble()) + 1e-12)
          << component << " node " << n + 1;
  }
}

/// Runs ccx on the deck in the folder; the path of its .frd (empty, with a failure, when it
/// did not run).
fs::path runCcx(const fs::path& folder, const char* job, const char* text) {
  {
    std::ofstream deck(folder / (std::string(job) + ".inp"));
    deck << text;
  }
  // ccx leaves files of its own in its working folder: it runs in the scratch folder.
  QProcess ccx;
  ccx.setWorkingDirectory(QString::fromStdString(folder.string()));
  ccx.start(QStringLiteral(KORVAN_CCX), {"-i", QString::fromUtf8(job)});
  const bool finished = ccx.waitForStarted(10000) && ccx.waitForFinished(120000);
  if (!finished) ccx.kill();
  EXPECT_TRUE(finished);
  const bool ok = finished && ccx.exitStatus() == QProcess::NormalExit && ccx.exitCode() == 0;
  EXPECT_TRUE(ok) << ccx.readAllStandardOutput().toStdString() << ccx.readAllStandardError().toStdString();
  const fs::path frd = folder / (std::string(job) + ".frd");
  EXPECT_TRUE(fs::exists(frd));
  return ok && fs::exists(frd) ? frd : fs::path();
}

/// Runs ccx on the column in the study folder and hands the run to the hub (holdCcxRun): the
/// run's .frd, empty (with a failure) when ccx or the log fails.
fs::path runAndHoldColumn(Fem::FemSolution* solution, const fs::path& folder, kvMsh::FEDisplayMesh& cube) {
  const fs::path frd = runCcx(folder, "calculix_korvan", kColumn);
  return !frd.empty() && holdCcxRun(solution, folder, cube) ? frd : fs::path();
}

TEST_F(FemTest, ATwoStepCalculiXRunFillsThePerSetTablesAsTheFrdHoldsThem) {
  const fs::path frd = runCcx(scratch("ccx-heat"), "cube", kDeck);
  ASSERT_FALSE(frd.empty());

  fem->PhysicsType.set_value_no_event(1);  // thermal
  const unsigned int id = solution->getObjectId();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  for (unsigned int set = 1; set <= 2; ++set)
    ASSERT_TRUE(hub.read_result_from_file(id, kvRst::RST_CALCULIX, QString::fromStdString(frd.string()), set,
                                          kvCAE::ANALYSIS_STATIC));
  // The heat flux under the names of the thermal results; its total derived on request.
  ASSERT_TRUE(hub.has_nodal_solution(id, 1, "HFLUX"));
  ASSERT_TRUE(hub.has_nodal_solution(id, 2, "HFLUZ"));
  solution->SetSolvedState(28);

  const QJsonObject python = femtest::runPythonJson("frd_extremes.py", {QString::fromStdString(frd.string())});
  ASSERT_EQ(python["steps"].toArray().size(), 2);

  struct Check {
    const char* kind;
    const char* low;
    const char* high;
  } checks[] = {{"Fem::FemResultTemperature", "temp_min", "temp_max"}, {"Fem::FemRstHeatFlux", "flux_min", "flux_max"}};
  for (const Check& c : checks) {
    SCOPED_TRACE(c.kind);
    auto* r = dynamic_cast<Fem::FemResultObject*>(fem->add_object(c.kind, c.kind));
    ASSERT_NE(r, nullptr);
    solution->Member.add_value(r);
    r->setParent(solution);
    EXPECT_EQ(r->check_input(), 0);  // thermal: accepted, not evaluated yet
    r->loadGphEditorDataIfNeed();
    ASSERT_TRUE(r->isTableLoaded());
    kvGph::EditorCoreData* table = r->getCoreTableData();
    ASSERT_EQ(table->rowCount(), 3);  // row i is set i; set 0 is not held
    double low = 1e300, high = -1e300;
    for (int set = 1; set <= 2; ++set) {
      const double pyLow = python[c.low].toArray()[set - 1].toDouble();
      const double pyHigh = python[c.high].toArray()[set - 1].toDouble();
      EXPECT_EQ(table->getDblValByRowColumn(set, 0), set);
      EXPECT_DOUBLE_EQ(table->getDblValByRowColumn(set, 1), double(set));  // step end times 1 and 2
      EXPECT_NEAR(table->getDblValByRowColumn(set, 2), pyLow, 1e-6 * (1 + std::abs(pyLow)));
      EXPECT_NEAR(table->getDblValByRowColumn(set, 3), pyHigh, 1e-6 * (1 + std::abs(pyHigh)));
      low = std::min(low, pyLow);
      high = std::max(high, pyHigh);
    }
    EXPECT_NEAR(r->MinimumValueOverTime.get_value(), low, 1e-6 * (1 + std::abs(low)));
    EXPECT_NEAR(r->MaximumValueOverTime.get_value(), high, 1e-6 * (1 + std::abs(high)));
    EXPECT_FALSE(r->MaximumValueOverTime.testStatus(Obj::Property::Hidden));
  }
  hub.removeByObjId(id);
}

// After the run its status file gives the hub both steps, each with its end time; the result
// file is read one set at a time, as the sets are shown. While only step 1 is read, the table of
// a temperature result lists both steps, step 1 with its extremes and step 2 with its time and no
// extremes; once step 2 is read, its extremes show too.
TEST_F(FemTest, AResultTableListsEveryStepOfTheRunAsItsSetsAreRead) {
  const fs::path frd = runCcx(scratch("ccx-heat-one"), "cube", kDeck);
  ASSERT_FALSE(frd.empty());
  fem->PhysicsType.set_value_no_event(1);  // thermal
  const unsigned int id = solution->getObjectId();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  fs::path sta = frd;
  sta.replace_extension(".sta");
  ASSERT_TRUE(hub.read_log_file(kvRst::LOG_CALCULIX, id, nullptr, QString::fromStdString(sta.string())));
  ASSERT_TRUE(hub.read_result_from_file(id, kvRst::RST_CALCULIX, QString::fromStdString(frd.string()), 1,
                                        kvCAE::ANALYSIS_STATIC));
  solution->SetSolvedState(28);
  auto* r = dynamic_cast<Fem::FemResultObject*>(fem->add_object("Fem::FemResultTemperature", "Temperature"));
  ASSERT_NE(r, nullptr);
  solution->Member.add_value(r);
  r->setParent(solution);
  const auto defined = [](kvGph::EditorCoreData* table, int row, int column) {
    const QVariant cell = table->getValueByRowColumn(row, column);
    return kvGph::PropertyCellValue::isCell(cell) && kvGph::PropertyCellValue::fromVariant(cell).imposed;
  };
  r->loadGphEditorDataIfNeed();
  kvGph::EditorCoreData* table = r->getCoreTableData();
  ASSERT_EQ(table->rowCount(), 3);
  for (int set = 1; set <= 2; ++set) {
    EXPECT_TRUE(defined(table, set, 0) && defined(table, set, 1)) << set;
    EXPECT_DOUBLE_EQ(table->getDblValByRowColumn(set, 1), double(set));
  }
  EXPECT_TRUE(defined(table, 1, 2) && defined(table, 1, 3));
  EXPECT_NEAR(table->getDblValByRowColumn(1, 2), 0.0, 1e-9);
  EXPECT_NEAR(table->getDblValByRowColumn(1, 3), 100.0, 1e-6);
  EXPECT_FALSE(defined(table, 2, 2));
  EXPECT_FALSE(defined(table, 2, 3));
  // Step 2 read: the next request shows its extremes.
  ASSERT_TRUE(hub.read_result_from_file(id, kvRst::RST_CALCULIX, QString::fromStdString(frd.string()), 2,
                                        kvCAE::ANALYSIS_STATIC));
  r->loadGphEditorDataIfNeed();
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_TRUE(defined(table, 2, 2) && defined(table, 2, 3));
  EXPECT_NEAR(table->getDblValByRowColumn(2, 3), 250.0, 1e-6);
  EXPECT_NEAR(r->MaximumValueOverTime.get_value(), 250.0, 1e-6);
  hub.removeByObjId(id);
}

// A run of two steps shown, then a solve that fails (the solution's cached results cleared, as a
// solve does before its run, and the run ending without results), a run whose log does not read,
// or a change that leaves the run out of date: the result's table and its extremes over time go
// together, and neither shows the run before.
TEST_F(FemTest, TheExtremesOverTimeOfARunGoWithItsTable) {
  const fs::path frd = runCcx(scratch("ccx-heat-again"), "cube", kDeck);
  ASSERT_FALSE(frd.empty());
  fem->PhysicsType.set_value_no_event(1);  // thermal
  const unsigned int id = solution->getObjectId();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  auto* r = dynamic_cast<Fem::FemResultObject*>(fem->add_object("Fem::FemResultTemperature", "Temperature"));
  ASSERT_NE(r, nullptr);
  solution->Member.add_value(r);
  r->setParent(solution);
  const struct {
    const char* what;
    std::function<void()> after;
  } cases[] = {
      {"a solve that fails", [&] { solution->clearCachedSolutionData(); }},
      {"a log that does not read", [&] { solution->SetSolvedState(kvCAE::SOLVED_FAILED); }},
      {"a change of the model", [&] { solution->SetSolvedState(2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (unsigned int set = 1; set <= 2; ++set)
      ASSERT_TRUE(hub.read_result_from_file(id, kvRst::RST_CALCULIX, QString::fromStdString(frd.string()), set,
                                            kvCAE::ANALYSIS_STATIC));
    solution->SetSolvedState(28);
    r->loadGphEditorDataIfNeed();
    ASSERT_EQ(r->getCoreTableData()->rowCount(), 3);
    ASSERT_NEAR(r->MaximumValueOverTime.get_value(), 250.0, 1e-6);
    ASSERT_FALSE(r->MaximumValueOverTime.testStatus(Obj::Property::Hidden));
    c.after();
    r->loadGphEditorDataIfNeed();
    EXPECT_EQ(r->getCoreTableData()->rowCount(), 0);
    EXPECT_EQ(r->MaximumValueOverTime.get_value(), 0.0);
    EXPECT_EQ(r->MinimumValueOverTime.get_value(), 0.0);
    EXPECT_TRUE(r->MaximumValueOverTime.testStatus(Obj::Property::Hidden));
    EXPECT_TRUE(r->MinimumValueOverTime.testStatus(Obj::Property::Hidden));
  }
  hub.removeByObjId(id);
}

TEST_F(FemTest, CalculiXEnergyDensityAndReactionsReachTheHub) {
  const fs::path frd = runCcx(scratch("ccx-column"), "col", kColumn);
  ASSERT_FALSE(frd.empty());
  const unsigned int id = solution->getObjectId();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  for (unsigned int set = 1; set <= 2; ++set)
    ASSERT_TRUE(hub.read_result_from_file(id, kvRst::RST_CALCULIX, QString::fromStdString(frd.string()), set,
                                          kvCAE::ANALYSIS_STATIC));
  solution->SetSolvedState(28);

  // The strain energy density under the energy kind's name.
  const QJsonObject python = femtest::runPythonJson("frd_extremes.py", {QString::fromStdString(frd.string())});
  auto* energy = dynamic_cast<Fem::FemResultObject*>(fem->add_object("Fem::FemResultEnergy", "Energy"));
  solution->Member.add_value(energy);
  energy->setParent(solution);
  energy->loadGphEditorDataIfNeed();
  kvGph::EditorCoreData* table = energy->getCoreTableData();
  ASSERT_EQ(table->rowCount(), 3);
  for (int set = 1; set <= 2; ++set) {
    EXPECT_NEAR(table->getDblValByRowColumn(set, 2), python["ener_min"].toArray()[set - 1].toDouble(), 1e-9);
    EXPECT_NEAR(table->getDblValByRowColumn(set, 3), python["ener_max"].toArray()[set - 1].toDouble(), 1e-9);
  }

  // The base's reactions: the total is the magnitude of the summed components (the load,
  // 100 N and 200 N), not the sum of the nodal magnitudes "RFT".
  for (unsigned int set = 1; set <= 2; ++set) {
    double sum[3] = {0, 0, 0}, magnitudes = 0;
    const char* names[] = {"RFX", "RFY", "RFZ"};
    for (int c = 0; c < 3; ++c) {
      double* values = nullptr;
      std::size_t count = 0;
      short components = 0;
      ASSERT_TRUE(hub.get_nodal_solution(id, set, names[c], &values, count, components));
      ASSERT_EQ(count, 8u);
      for (std::size_t node = 0; node < 4; ++node) sum[c] += values[node];  // nodes 1 to 4
    }
    double* totals = nullptr;
    std::size_t count = 0;
    short components = 0;
    ASSERT_TRUE(hub.get_nodal_solution(id, set, "RFT", &totals, count, components));
    for (std::size_t node = 0; node < 4; ++node) magnitudes += totals[node];
    const double total = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    EXPECT_NEAR(total, 100.0 * set, 1e-6);
    EXPECT_GT(magnitudes, 2.0 * total);
  }
  hub.removeByObjId(id);
}

// A run of two steps whose first step was shown (read) and whose second was not: an export of
// every step takes the second from the run's own result file, as the first, and releases it
// again; the steps' times are those the status file gives. VTK's readers read the collection and
// the series back, and Python reads the .frd, independently of the hub.
TEST_F(FemTest, AnExportOfEveryStepReadsTheStepsNotYetHeldFromTheRunsResultFiles) {
  // The saved file gives the application its folder, and with it the project folder.
  ASSERT_TRUE(saveAs(scratch("ccx-exported") + "/model.kvdb"));
  const fs::path folder = fem->CreateProjectDirectoryIfNeed().toStdString();
  ASSERT_FALSE(folder.empty());
  const unsigned int id = solution->getObjectId();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  kvMsh::FEDisplayMesh cube;
  const fs::path frd = runAndHoldColumn(solution, folder, cube);
  ASSERT_FALSE(frd.empty());
  ASSERT_TRUE(hub.read_result_from_file(id, kvRst::RST_CALCULIX, QString::fromStdString(frd.string()), 1, kvCAE::ANALYSIS_STATIC));
  ASSERT_FALSE(hub.getResultObject(id)->has_any_results(2));

  const fs::path out = scratch("ccx-export");
  EXPECT_TRUE(solution->exportEntireResults(kvRst::RST_PVD_ASCII, QString::fromStdString(out.string()), "run"));
  EXPECT_TRUE(solution->exportEntireResults(kvRst::RST_SU2_VTU, QString::fromStdString(out.string()), "series"));
  EXPECT_FALSE(hub.getResultObject(id)->has_any_results(2));  // read for the exports only
  EXPECT_TRUE(hub.getResultObject(id)->has_any_results(1));

  const QJsonObject python = femtest::runPythonJson(
      "read_collection.py", {QString::fromStdString((out / "run" / "run.pvd").string()),
                             QString::fromStdString((out / "series_00001.vtu").string()),
                             QString::fromStdString((out / "series_00002.vtu").string()), QString::fromStdString(frd.string())});
  const QJsonArray times = python["collection_times"].toArray();
  ASSERT_EQ(times.size(), 2);
  for (int step = 1; step <= 2; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const QString s = QString::number(step);
    EXPECT_EQ(times[step - 1].toDouble(), python["frd_" + s + "_time"].toDouble());
    EXPECT_EQ(times[step - 1].toDouble(), double(step));
    for (const char* name : {"U", "V", "W"}) {
      const QJsonArray written = python["frd_" + s + "_" + name].toArray();
      ASSERT_EQ(written.size(), 8) << name;
      for (const QString& exported : {"collection_" + s + "_" + name, "series_series_0000" + s + ".vtu_" + name}) {
        const QJsonArray values = python[exported].toArray();
        ASSERT_EQ(values.size(), 8) << exported.toStdString();
        for (int n = 0; n < 8; ++n) {
          const double expected = written[n].toDouble();
          EXPECT_NEAR(values[n].toDouble(), expected, 1e-5 * std::abs(expected) + 1e-12) << exported.toStdString() << " node " << n + 1;
        }
      }
    }
  }
  hub.removeByObjId(id);
}

// The export of a shown result writes the set the result picks, by its number or by its time:
// VTK's reader finds in the .vtu the displacements of that step as Python reads them from the
// .frd, and the plain text holds the result's own quantity.
TEST_F(FemTest, AShownResultExportsTheSetItPicks) {
  ASSERT_TRUE(saveAs(scratch("ccx-shown") + "/model.kvdb"));
  const fs::path folder = fem->CreateProjectDirectoryIfNeed().toStdString();
  ASSERT_FALSE(folder.empty());
  study->getSettings()->NumberOfSteps.set_value(2L);  // end times 1 and 2 s
  const unsigned int id = solution->getObjectId();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  kvMsh::FEDisplayMesh cube;
  const fs::path frd = runAndHoldColumn(solution, folder, cube);
  ASSERT_FALSE(frd.empty());
  for (unsigned int set : {1u, 2u})
    ASSERT_TRUE(hub.read_result_from_file(id, kvRst::RST_CALCULIX, QString::fromStdString(frd.string()), set, kvCAE::ANALYSIS_STATIC));
  auto* result = addDeformationX(fem, solution);
  ASSERT_NE(result, nullptr);

  const fs::path out = scratch("ccx-shown-export");
  const struct {
    const char* what;
    long by;
    long set;
    double time;
    int step;  // of the .frd
  } cases[] = {{"set 2 by number", 0, 2, 1.0, 2}, {"set 1 by number", 0, 1, 2.0, 1}, {"2 s by time", 1, 1, 2.0, 2}};
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    result->ResultBy.set_value(c.by);
    result->SetNumber.set_value(c.set);
    result->Time.set_value(c.time);
    ASSERT_EQ(result->getResultSetNumber(), unsigned(c.step));
    const std::string name = "shown" + std::to_string(++k);
    const fs::path vtu = out / (name + ".vtu"), text = out / (name + ".txt");
    result->exportResult(kvRst::RST_SU2_VTU, QString::fromStdString(vtu.string()));
    result->exportResult(kvRst::RST_PLAIN_TEXT, QString::fromStdString(text.string()));
    ASSERT_TRUE(fs::exists(vtu));
    ASSERT_TRUE(fs::exists(text));
    expectVtuHoldsTheFrdStep(vtu, frd, c.step);
    // The plain text holds the result's quantity of that set alone.
    const std::string plain = femtest::fileText(text.string());
    EXPECT_NE(plain.find("set number: " + std::to_string(c.step) + "\nU\n"), std::string::npos) << plain;
    for (const char* other : {"\nV\n", "\nW\n", "\nRFX\n"}) EXPECT_EQ(plain.find(other), std::string::npos) << plain;
  }
  hub.setResultInitialMesh(id, nullptr);
  hub.removeByObjId(id);
}

// A shown result whose set the hub knows from the run's log alone (no view read its values yet)
// exports that set read from the run's .frd, as Python reads it there; a set that cannot be
// read is a failure, told on the console, and an earlier file at the path stays as it was.
TEST_F(FemTest, AShownResultReadsTheSetItExportsOrSaysItCannot) {
  if (!fs::exists(KORVAN_CCX)) GTEST_SKIP() << "ccx is not installed";
  ASSERT_TRUE(saveAs(scratch("ccx-unread") + "/model.kvdb"));
  const fs::path folder = fem->CreateProjectDirectoryIfNeed().toStdString();
  ASSERT_FALSE(folder.empty());
  const unsigned int id = solution->getObjectId();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  kvMsh::FEDisplayMesh cube;
  const fs::path frd = runAndHoldColumn(solution, folder, cube);
  ASSERT_FALSE(frd.empty());
  ASSERT_FALSE(hub.getResultObject(id)->has_any_results(2));
  auto* result = addDeformationX(fem, solution, 2);
  ASSERT_NE(result, nullptr);

  const fs::path out = scratch("ccx-unread-export");
  const fs::path vtu = out / "unread.vtu", text = out / "unread.txt";
  {
    femtest::ConsoleCapture console;
    EXPECT_TRUE(result->exportResult(kvRst::RST_SU2_VTU, QString::fromStdString(vtu.string())));
    EXPECT_TRUE(result->exportResult(kvRst::RST_PLAIN_TEXT, QString::fromStdString(text.string())));
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
  }
  ASSERT_TRUE(fs::exists(vtu));
  expectVtuHoldsTheFrdStep(vtu, frd, 2);
  // The listing holds set 2's eight values of U, not an empty entry.
  const std::string plain = femtest::fileText(text.string());
  EXPECT_NE(plain.find("set number: 2\nU\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("size: 8\n"), std::string::npos) << plain;

  // Without the run's file the set cannot be read: nothing is written over the earlier export.
  fs::rename(frd, folder / "moved.frd");
  result->SetNumber.set_value(1L);
  ASSERT_FALSE(hub.getResultObject(id)->has_any_results(1));
  const std::string before = femtest::fileText(vtu.string());
  for (const auto format : {kvRst::RST_SU2_VTU, kvRst::RST_PLAIN_TEXT}) {
    SCOPED_TRACE(int(format));
    const fs::path target = format == kvRst::RST_SU2_VTU ? vtu : out / "set1.txt";
    femtest::ConsoleCapture console;
    EXPECT_FALSE(result->exportResult(format, QString::fromStdString(target.string())));
    EXPECT_TRUE(console.anyErrorContains(target.string())) << console.transcript();
  }
  EXPECT_EQ(femtest::fileText(vtu.string()), before);
  EXPECT_FALSE(fs::exists(out / "set1.txt"));
  hub.setResultInitialMesh(id, nullptr);
  hub.removeByObjId(id);
}

// While a run of another process works in the study folder (a second window on the project
// solves it), what the folder holds is that run's, unfinished: an export that would read a set
// from there is refused with the reason, writes nothing, and reads the run's own set once that
// run has ended. The export took the other run's set as this run's and said it was exported.
TEST_F(FemTest, AnExportThatReadsFromTheFolderOfAnotherProcesssRunIsRefused) {
  if (!fs::exists(KORVAN_CCX)) GTEST_SKIP() << "ccx is not installed";
  ASSERT_TRUE(saveAs(scratch("ccx-other-run") + "/model.kvdb"));
  const fs::path folder = fem->CreateProjectDirectoryIfNeed().toStdString();
  ASSERT_FALSE(folder.empty());
  const unsigned int id = solution->getObjectId();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  kvMsh::FEDisplayMesh cube;
  const fs::path frd = runAndHoldColumn(solution, folder, cube);
  ASSERT_FALSE(frd.empty());
  // What the other run writes: a run of other loads.
  std::string otherDeck = kColumn;
  otherDeck.replace(otherDeck.find("TOP, 1, 50."), 11, "TOP, 1, 90.");
  const fs::path otherFrd = runCcx(scratch("ccx-other-loads"), "calculix_korvan", otherDeck.c_str());
  ASSERT_FALSE(otherFrd.empty());
  ASSERT_FALSE(hub.getResultObject(id)->has_any_results(2));
  auto* result = addDeformationX(fem, solution, 2);
  ASSERT_NE(result, nullptr);

  const fs::path out = scratch("ccx-other-run-export");
  const fs::path vtu = out / "set2.vtu";
  {
    femtest::OtherProcessRun other(folder.string());
    ASSERT_TRUE(other.running());
    fs::copy_file(otherFrd, frd, fs::copy_options::overwrite_existing);
    femtest::ConsoleCapture console;
    EXPECT_FALSE(result->exportResult(kvRst::RST_SU2_VTU, QString::fromStdString(vtu.string())));
    EXPECT_FALSE(solution->exportEntireResults(kvRst::RST_PVD_ASCII, QString::fromStdString(out.string()), "run"));
    const std::string refusal = "of another process is writing into " + folder.string() + "; export the results once";
    EXPECT_EQ(std::count_if(console.errors.begin(), console.errors.end(),
                            [&](const std::string& line) { return line.find(refusal) != std::string::npos; }),
              2)
        << console.transcript();
    EXPECT_FALSE(fs::exists(vtu));
    EXPECT_FALSE(fs::exists(out / "run"));
    fs::remove(frd);
    EXPECT_TRUE(other.end());
  }
  EXPECT_TRUE(result->exportResult(kvRst::RST_SU2_VTU, QString::fromStdString(vtu.string())));
  expectVtuHoldsTheFrdStep(vtu, frd, 2);
  hub.setResultInitialMesh(id, nullptr);
  hub.removeByObjId(id);
}

// A Palace run leaves its collection below the project folder, in postpro/paraview/<problem>:
// an export of every set of a driven run reads the sets it does not hold from there.
TEST_F(FemTest, AnExportOfEveryPalaceSetReadsTheRunsCollection) {
  ASSERT_TRUE(saveAs(scratch("palace-exported") + "/model.kvdb"));
  const fs::path folder = fem->CreateProjectDirectoryIfNeed().toStdString();
  ASSERT_FALSE(folder.empty());
  fem->PhysicsType.set_value_no_event(2);   // electromagnetic
  fem->AnalysisType.set_value_no_event(3);  // driven
  ASSERT_EQ(fem->getAnalysisType(), 14);
  const auto analysis = static_cast<kvCAE::eAnalysisType>(14);
  kvMsh::FEDisplayMesh cube;
  addUnitCube(cube);
  // The run's collection of sets 0 to 3, where the run leaves it.
  {
    kvRst::CResultHub run;
    run.createResultObjectIfNeed(1, kvRst::RESULT_OBJECT_SOLUTION);
    run.setResultInitialMesh(1, &cube);
    for (unsigned int s = 0; s <= 3; ++s) {
      std::vector<double> u(8);
      for (int i = 0; i < 8; ++i) u[std::size_t(i)] = i + 100.0 * s;
      run.set_nodal_solution(1, s, "U", u, 1);
      run.getResultObject(1)->set_log_timefreq(s, 0.5 * s);
    }
    ASSERT_TRUE(run.exportEntireResults(1, kvRst::RST_PVD_BINARY, analysis, QString(),
                                        QString::fromStdString((folder / "postpro" / "paraview").string()), "driven"));
  }
  ASSERT_TRUE(fs::exists(folder / "postpro" / "paraview" / "driven" / "driven.pvd"));

  // The solution knows its sets and their times and holds no values yet.
  solution->SetSolvedState(30);
  const unsigned int id = solution->getObjectId();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  hub.setResultInitialMesh(id, &cube);
  for (unsigned int s = 0; s <= 3; ++s) {
    ASSERT_TRUE(hub.createSetIfNeeded(id, s));
    hub.getResultObject(id)->set_log_timefreq(s, 0.5 * s);
  }
  const fs::path out = scratch("palace-export");
  EXPECT_TRUE(solution->exportEntireResults(kvRst::RST_PVD_ASCII, QString::fromStdString(out.string()), "again"));
  const QJsonObject python = femtest::runPythonJson("read_collection.py", {QString::fromStdString((out / "again" / "again.pvd").string())});
  const QJsonArray times = python["collection_times"].toArray();
  ASSERT_EQ(times.size(), 4);
  for (int s = 0; s <= 3; ++s) {
    SCOPED_TRACE("set " + std::to_string(s));
    EXPECT_EQ(times[s].toDouble(), 0.5 * s);
    const QJsonArray u = python["collection_" + QString::number(s + 1) + "_EM_U"].toArray();
    ASSERT_EQ(u.size(), 8);
    // Set 0 is the state at rest, read as zeros.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(u[i].toDouble(), s == 0 ? 0.0 : i + 100.0 * s);
  }
  hub.removeByObjId(id);
}

}  // namespace

// A run read from a folder into a CGS project that was never solved (its file saved before any
// solve, or a model made anew for a run made elsewhere): ccx's deck of a CGS project is in SI,
// so the run's 200 N of reaction on the sheared column's base shows as 2e7 dyn and its
// stresses in barye, ten to the pascal, as for a run solved in the project; and so again once
// the project is saved and opened. The read took the numbers for the project's own units:
// 200 dyn and pascals shown as barye.
TEST_F(FemTest, ARunReadIntoAProjectNeverSolvedShowsItsValuesInTheProjectsUnits) {
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(units, nullptr);
  const kvUnit::UnitSystemsDS saved = units->systems;
  struct Restore {
    kvUnit::UnitsHub* units;
    kvUnit::UnitSystemsDS systems;
    ~Restore() { units->systems = systems; }
  } restore{units, saved};
  units->systems.system = kvUnit::CGS_STANDARD;
  auto* settings = dynamic_cast<Fem::FemStudySettings*>(study->getSettings());
  ASSERT_NE(settings, nullptr);
  settings->Solver.set_value(1L);  // CalculiX
  const fs::path run = scratch("ccx-elsewhere");
  ASSERT_FALSE(runCcx(run, "calculix_korvan", kColumn).empty());

  // The base's reaction along x of step 2 as the probe's evaluator sums it (nodes 1 to 4) and the
  // largest von Mises stress of the step, each as the project shows it.
  const auto shown = [&](Fem::FemSolution* answers, double& reaction, double& stress) {
    const unsigned int id = answers->getObjectId();
    kvRst::CResultHub& hub = kvRst::GetResultHub();
    ASSERT_TRUE(hub.read_result_from_file(id, kvRst::RST_CALCULIX,
                                          QString::fromStdString((run / "calculix_korvan.frd").string()), 2,
                                          kvCAE::ANALYSIS_STATIC));
    double* values = nullptr;
    std::size_t count = 0;
    short components = 0;
    ASSERT_TRUE(hub.get_nodal_solution(id, 2, "RFX", &values, count, components));
    ASSERT_EQ(count, 8u);
    double sum = 0.0;
    for (std::size_t node = 0; node < 4; ++node) sum += values[node];
    ASSERT_NEAR(sum, -200.0, 1e-6);  // newtons in the hub, as ccx wrote them
    std::pair<double, double> range;
    ASSERT_TRUE(hub.get_nodal_solution(id, 2, "SIGVM", &values, count, components, range));
    ASSERT_GT(range.second, 1.0);
    auto* probe = dynamic_cast<Fem::FemProbeObject*>(answers->get_project()->add_object("Fem::FemProbeReactionForce", "Probe"));
    auto* shownStress = dynamic_cast<Fem::FemResultObject*>(answers->get_project()->add_object("Fem::FemResultStress", "Stress"));
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(shownStress, nullptr);
    probe->setParent(answers);
    shownStress->setParent(answers);
    ASSERT_EQ(probe->Value.getUnitSymbol().toStdString(), "dyne");
    probe->setOutputValue(sum, 4);
    shownStress->setMinMax(range.first, range.second);
    reaction = probe->Value.get_value();
    stress = shownStress->MaximumValue.get_value() / range.second;
  };
  EXPECT_EQ(solution->getDeckUnitSystem(), 0);  // never solved
  const std::string file = scratch("never-solved") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(run.string())));
  ASSERT_EQ(solution->getSolvedState(), 28);
  double reaction = 0.0, stress = 0.0;
  shown(solution, reaction, stress);
  EXPECT_NEAR(reaction, -2.0e7, 1e-6 * 2.0e7);  // 1 N is 1e5 dyn
  EXPECT_NEAR(stress, 10.0, 1e-9);               // 1 Pa is 10 Ba

  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  auto* reopened = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  ASSERT_NE(reopened, nullptr);
  solution = reopened;
  ASSERT_EQ(reopened->getSolvedState(), 28);
  shown(reopened, reaction, stress);
  EXPECT_NEAR(reaction, -2.0e7, 1e-6 * 2.0e7);
  EXPECT_NEAR(stress, 10.0, 1e-9);
  kvRst::GetResultHub().removeByObjId(reopened->getObjectId());
}

/// A result kind and the names under which frd_nodal.py gives the extremes of its "Type"
/// entries, in their order; `scale` picks the factor of the unit case that applies to it.
struct FrdKind {
  const char* kind;
  std::vector<const char*> entries;
  int scale;
};

/// A unit case: the deck's unit system (0: no deck), the project's, and per scale the project's
/// number of one deck unit and the project's number of the deck's zero (none: 0).
struct UnitCase {
  const char* what;
  int deck;
  kvUnit::UnitSystemType project;
  std::vector<double> factors;
  std::vector<double> offsets = {};
};

/// Reads both steps of the .frd into the hub under the solution and, for every unit case and
/// kind, checks that each entry's per-set table shows the extremes Python finds in the file.
void expectKindsShowTheFrd(Fem::ProjectFem* fem, Fem::FemSolution* solution, const fs::path& frd,
                           const std::vector<FrdKind>& kinds, const std::vector<UnitCase>& cases) {
  const unsigned int id = solution->getObjectId();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  for (unsigned int set = 1; set <= 2; ++set)
    ASSERT_TRUE(hub.read_result_from_file(id, kvRst::RST_CALCULIX, QString::fromStdString(frd.string()), set,
                                          kvCAE::ANALYSIS_STATIC));
  solution->SetSolvedState(28);
  const QJsonObject python = femtest::runPythonJson("frd_nodal.py", {QString::fromStdString(frd.string())});
  ASSERT_EQ(python["steps"].toArray().size(), 2);

  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(units, nullptr);
  struct Restore {
    kvUnit::UnitsHub* units;
    kvUnit::UnitSystemsDS systems;
    Fem::FemSolution* solution;
    ~Restore() {
      units->systems = systems;
      solution->setDeckUnitSystem(0);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
  } restore{units, units->systems, solution};
  for (const UnitCase& c : cases) {
    units->systems.system = c.project;
    solution->setDeckUnitSystem(c.deck);
    for (const FrdKind& k : kinds) {
      auto* r = dynamic_cast<Fem::FemResultObject*>(fem->add_object(k.kind, k.kind));
      ASSERT_NE(r, nullptr) << k.kind;
      solution->Member.add_value(r);
      r->setParent(solution);
      const double factor = c.factors[std::size_t(k.scale)];
      const double offset = std::size_t(k.scale) < c.offsets.size() ? c.offsets[std::size_t(k.scale)] : 0.0;
      for (std::size_t entry = 0; entry < k.entries.size(); ++entry) {
        SCOPED_TRACE(std::string(c.what) + ": " + k.kind + " " + k.entries[entry]);
        if (k.entries.size() > 1) r->Type.set_value(long(entry));
        r->loadGphEditorDataIfNeed();
        kvGph::EditorCoreData* table = r->getCoreTableData();
        ASSERT_EQ(table->rowCount(), 3);
        const QJsonArray lows = python[QString(k.entries[entry]) + "_min"].toArray();
        const QJsonArray highs = python[QString(k.entries[entry]) + "_max"].toArray();
        ASSERT_EQ(lows.size(), 2);
        for (int set = 1; set <= 2; ++set) {
          const double low = factor * lows[set - 1].toDouble() + offset;
          const double high = factor * highs[set - 1].toDouble() + offset;
          const double tolerance = 1e-5 * std::max(std::abs(low), std::abs(high)) + 1e-9 * factor + 1e-9;
          EXPECT_NEAR(table->getDblValByRowColumn(set, 2), low, tolerance) << "set " << set;
          EXPECT_NEAR(table->getDblValByRowColumn(set, 3), high, tolerance) << "set " << set;
        }
      }
    }
  }
}

// A cantilever solved by ccx, its two steps read into the hub: for every component of the
// deformation, reaction, stress and strain kinds the per-set table holds the extremes over the
// nodes that Python finds in the raw .frd (magnitudes and von Mises from the nodal components),
// in the project's units: the numbers of a deck in newtons and metres (or millimetres) shown in
// a project of millimetre-tonne-second (or metre-kilogram-second) units, and as they are
// without a deck.
TEST_F(FemTest, StructuralKindsShowTheExtremesOfTheFrdsNodalValues) {
  const fs::path frd = runCcx(scratch("ccx-cantilever"), "beam", kCantilever.c_str());
  ASSERT_FALSE(frd.empty());
  expectKindsShowTheFrd(
      fem, solution, frd,
      {
          {"Fem::FemRstDeformation", {"DISP0", "DISP1", "DISP2", "DISP_mag"}, 0},
          {"Fem::FemRstReactionForce", {"FORC0", "FORC1", "FORC2", "FORC_mag"}, 1},
          {"Fem::FemResultStress", {"STRESS0", "STRESS1", "STRESS2", "STRESS3", "STRESS4", "STRESS5", "STRESS_mises"}, 2},
          {"Fem::FemResultStrain", {"TOSTRAIN0", "TOSTRAIN1", "TOSTRAIN2", "TOSTRAIN3", "TOSTRAIN4", "TOSTRAIN5"}, 3},
      },
      {
          // length, force, stress, strain
          {"no deck", 0, kvUnit::SI_UNITS, {1, 1, 1, 1}},
          {"SI deck, mm-t-s project", 1, kvUnit::NMMTON_STANDARD, {1e3, 1, 1e-6, 1}},
          {"mm-t-s deck, SI project", 3, kvUnit::SI_UNITS, {1e-3, 1, 1e6, 1}},
      });
}

// The same bar of conduction elements, its root held at 0 and two tip nodes at other
// temperatures in each step, so the heat flows along all three axes: each entry of the heat
// flux kind and the temperature show the .frd's extremes, the flux in the project's units (W/mm²
// in standard mm-t-s units, mW/mm² in consistent ones; a mm-t-s deck's flux is in mW/mm²).
TEST_F(FemTest, ThermalKindsShowTheExtremesOfTheFrdsNodalValues) {
  fem->PhysicsType.set_value_no_event(1);  // thermal
  const fs::path frd = runCcx(scratch("ccx-hot-bar"), "bar", kHotBar.c_str());
  ASSERT_FALSE(frd.empty());
  expectKindsShowTheFrd(fem, solution, frd,
                        {
                            {"Fem::FemRstHeatFlux", {"FLUX0", "FLUX1", "FLUX2", "FLUX_mag"}, 0},
                            {"Fem::FemResultTemperature", {"NDTEMP0"}, 1},
                        },
                        {
                            // heat flux, temperature (the deck's in kelvin, shown in Celsius)
                            {"no deck", 0, kvUnit::SI_UNITS, {1, 1}},
                            {"SI deck, mm-t-s project", 1, kvUnit::NMMTON_STANDARD, {1e-6, 1}, {0, -273.15}},
                            {"SI deck, consistent mm-t-s project", 1, kvUnit::NMM_CONSISTENT, {1e-3, 1}, {0, -273.15}},
                            {"mm-t-s deck, SI project", 3, kvUnit::SI_UNITS, {1e3, 1}},
                        });
}
