// The tables of a solver run: a CalculiX frequency run of a bar read back through the result
// hub against an independent reading of its .dat and .frd files and against the closed-form
// frequencies; the logs of FrontISTR, Palace, SU2 and OpenRadioss, written here in the formats
// their readers read, tabulated by the solution and its result objects against hand values.

#include <gtest/gtest.h>

#include <hdf5.h>

#include <QJsonArray>
#include <QProcess>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "CAEBC.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "CResultHub.h"
#include "CcxFixture.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "Fem/FemResultKinds.h"
#include "Fem/FemRstKinds.h"
#include "Fem/FemSolutionHelper.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "Hdf5FileWriter.h"
#include "PropertyCellValue.h"
#include "ResultObject.h"

namespace {

namespace fs = std::filesystem;
using femstand::FemTest;

void writeText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
}

class SolverLogTest : public FemTest {
 protected:
  void TearDown() override {
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    FemTest::TearDown();
  }
  unsigned id() const { return solution->getObjectId(); }
  /// Registers the project's case: only its physics and analysis matter to the log readers.
  static kvCAE::CAESet* registerCase(Fem::ProjectFem* project, kvCAE::ePhysicsType physics,
                                     kvCAE::eAnalysisType analysis) {
    auto* set = new kvCAE::CAESet(1, kvCAE::DOC_FEM);
    set->systemPart->setPhysicsAnalysisType(physics, analysis);
    kvCAE::GetCaeHub()->setCAE(project->getProjectId(), set);
    return set;
  }
  template <typename T>
  T* add(const char* className) {
    auto* r = dynamic_cast<T*>(fem->add_object(className, "Result"));
    if (r) {
      solution->Member.add_value(r);
      r->setParent(solution);
    }
    return r;
  }
  static bool defined(kvGph::EditorCoreData* table, int row, int column) {
    const QVariant cell = table->getValueByRowColumn(row, column);
    return kvGph::PropertyCellValue::isCell(cell) && kvGph::PropertyCellValue::fromVariant(cell).imposed;
  }
  /// A row of a table as the test expects it: its values, and whether its cells are defined.
  struct Row {
    std::vector<double> values;
    bool held = true;
  };
  static void expectRows(kvGph::EditorCoreData* table, const std::vector<Row>& rows, double tolerance = 0.0) {
    ASSERT_EQ(table->rowCount(), int(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      ASSERT_GE(table->columnCount(), int(rows[r].values.size()));
      for (std::size_t c = 0; c < rows[r].values.size(); ++c) {
        EXPECT_EQ(defined(table, int(r), int(c)), rows[r].held) << "column " << c;
        if (!rows[r].held) continue;
        const double want = rows[r].values[c];
        EXPECT_NEAR(table->getDblValByRowColumn(int(r), int(c)), want, tolerance * (1.0 + std::abs(want)))
            << "column " << c;
      }
    }
  }
};

// ---------------------------------------------------------------------------------------------
// A real CalculiX frequency run.

/// A steel rod fixed at its base with its lateral motion held everywhere: its modes are the
/// axial ones, f_i = (2 i - 1) c / (4 L) with c = sqrt(E / rho).
TEST_F(SolverLogTest, ACalculiXFrequencyRunListsItsModesAsItsFilesHoldThem) {
  const double E = 210e9, rho = 7850.0, a = 0.1, L = 1.0;
  const int n = 40;
  const unsigned count = 3;
  static ccxTest::DeckMaterial material(7, E, 0.0, rho, 50.0, 460.0, 1.2e-5);
  kvCAE::CAESet* set = ccxTest::barCase(1, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_MODAL,
                                        {kvCAE::CCX_FREQUENCY}, &material);
  set->solvePart->modeCount = count;
  auto fixed = [](unsigned group, std::vector<bool> flags) {
    auto* bc = new kvCAE::CAEBC(group);
    bc->setCombo(group, "Fixed", kvCAE::BC_FIXED_SUPPORT, 3);
    for (unsigned s = 0; s <= 1; ++s) bc->addStep(s, double(s), flags, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
    return bc;
  };
  set->bcSet->addBC(fixed(ccxTest::Base, {true, true, true}));
  set->bcSet->addBC(fixed(ccxTest::AllNodes, {true, true, false}));
  kvCAE::CCaeHub* cases = kvCAE::GetCaeHub();
  cases->setCAE(fem->getProjectId(), set);
  cases->setActiveDocument(fem->getProjectId(), "Bar", "CalculiX");

  const fs::path folder = femtest::freshFolder("solver-log-ccx-modes");
  ccxTest::writeBarMesh(folder, a, L, n);
  const kvCAE::CaeStatus written = cases->writeCalculiXScript(folder.string());
  ASSERT_TRUE(written.ok) << written.message;
  ccxTest::runCcx(folder);
  const fs::path dat = folder / "calculix_korvan.dat", frd = folder / "calculix_korvan.frd";
  ASSERT_TRUE(fs::exists(dat) && fs::exists(frd));
  const QJsonObject python =
      femtest::runPythonJson("ccx_modes.py", {QString::fromStdString(dat.string()), QString::fromStdString(frd.string())});
  const QJsonArray cycles = python["cycles"].toArray();
  ASSERT_EQ(cycles.size(), int(count));
  ASSERT_EQ(python["frd_modes"].toArray().size(), int(count));

  // The run's status file lists no increment for a frequency step: the log still reads, and the
  // result file's blocks give one set per mode.
  ASSERT_TRUE(solution->getHelper()->readCalculiXLog(QString::fromStdString(folder.string())));
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  for (unsigned m = 1; m <= count; ++m)
    ASSERT_TRUE(hub.read_result_from_file(id(), kvRst::RST_CALCULIX, QString::fromStdString(frd.string()), m,
                                          kvCAE::ANALYSIS_MODAL))
        << m;
  solution->SetSolvedState(28);

  // A CalculiX solution shows no table of its own.
  solution->loadGphEditorDataIfNeed();
  EXPECT_EQ(solution->getCoreTableData()->rowCount(), 0);
  EXPECT_FALSE(solution->tablesLoaded());

  // The axial displacement's table: row m is mode m at its frequency with the extremes of its
  // shape; the frequencies are the .dat file's (seven digits) and the closed form's within the
  // error of the mesh (it grows with the mode's number of wave lengths per element).
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  ASSERT_NE(r, nullptr);
  r->Type.set_value(2L);  // "Deformation Z"
  r->setResultTableDirty();
  r->loadGphEditorDataIfNeed();
  ASSERT_TRUE(r->isTableLoaded());
  kvGph::EditorCoreData* table = r->getCoreTableData();
  std::vector<Row> rows{{{0.0, 0.0, 0.0, 0.0}, false}};
  for (unsigned m = 1; m <= count; ++m)
    rows.push_back({{double(m), python["frd_frequency"].toArray()[int(m - 1)].toDouble(),
                     python["w_min"].toArray()[int(m - 1)].toDouble(), python["w_max"].toArray()[int(m - 1)].toDouble()}});
  expectRows(table, rows, 1e-9);
  const double c = std::sqrt(E / rho);
  const double accuracy[] = {0.002, 0.01, 0.02};
  for (unsigned m = 1; m <= count; ++m) {
    SCOPED_TRACE("mode " + std::to_string(m));
    const double f = table->getDblValByRowColumn(int(m), 1);
    EXPECT_NEAR(f, cycles[int(m - 1)].toDouble(), 1e-6 * f);
    const double closed = (2.0 * m - 1.0) * c / (4.0 * L);
    EXPECT_NEAR(f, closed, accuracy[m - 1] * closed);
  }
  EXPECT_NEAR(r->MaximumValueOverTime.get_value(), python["w_max"].toArray()[2].toDouble(), 1e-9);
}

// ---------------------------------------------------------------------------------------------
// The other solvers' logs, written here in the formats their readers take.

const char* const kFrontStatic =
    "#### Result step=     1\n"
    "#### Result time= 5.0000E-01\n"
    "   //U1  1.0000E-03         5 -2.0000E-03         7\n"
    " ### End ###\n"
    "#### Result step=     2\n"
    "#### Result time= 1.2500E+00\n"
    "   //U1  2.0000E-03         5 -4.0000E-03         7\n"
    " ### End ###\n";

const char* const kFrontModal =
    "  EIGENVALUE ANALYSIS\n"
    "  NO.  EIGENVALUE  FREQUENCY   (HZ)  X  Y  Z  X  Y  Z\n"
    "  ---  ----------  ----------\n"
    "    1  1.0E+04  1.0E+02  1.5915E+01  0.1 0.2 0.3 0.4 0.5 0.6\n"
    "    2  4.0E+04  2.0E+02  3.1831E+01  0.1 0.2 0.3 0.4 0.5 0.6\n"
    "    3  9.0E+04  3.0E+02  4.7746E+01  0.1 0.2 0.3 0.4 0.5 0.6\n"
    "\n";

void writePalaceCommon(const fs::path& postpro) {
  writeText(postpro / "palace.json",
            "{\"ElapsedTime\": {\"Durations\": {\"Total\": 0.1}},"
            " \"Problem\": {\"DegreesOfFreedom\": 1234, \"MeshElements\": 56}}");
  writeText(postpro / "error-indicators.csv", "Norm, Minimum, Maximum, Mean\n 1.0, 0.1, 2.0, 0.5\n");
}

// The table a solution shows for each solver's log, and the next request's answer.
TEST_F(SolverLogTest, EachSolversLogGivesItsSolutionTable) {
  struct Case {
    const char* name;
    kvCAE::ePhysicsType physics;
    int analysis;
    int state;
    std::vector<std::pair<std::string, std::string>> files;  // path below the folder, text
    std::vector<Row> rows;
    bool timeHistory = false;  // the folder gets the OpenRadioss time history of the result tests
    bool setPastHistory = false;  // the hub holds set 3, without log values, beside the history's
  };
  // That history: output times 0, 0.5 and 1; global k (from 1) holds k - 1 + s / 8 at time s.
  auto radiossRow = [](int s) {
    const double g = s / 8.0;
    // Set number, time, then the known globals in the order of the hub's names.
    return Row{{double(s), 0.5 * s, 10 + g, 8 + g, 11 + g, g, 1 + g, 5 + g, 2 + g, 3 + g, 4 + g}};
  };
  const std::vector<Case> cases = {
      // FrontISTR numbers its steps from 1: the set number column follows the sets, and set 0,
      // which the run did not write, has no time.
      {"frontistr-static",
       kvCAE::PHYSICS_STRUCTURAL,
       1,
       11,
       {{"0.log", kFrontStatic}},
       {{{0, 0}, false}, {{1, 0.5}}, {{2, 1.25}}}},
      // A FrontISTR heat run: its steps from 1 as well.
      {"frontistr-heat",
       kvCAE::PHYSICS_THERMAL,
       1,
       21,
       {{"0.log",
         "\n ISTEP =     1\n Time  =     0.500\n Maximum Temperature :  1.0E+02\n Maximum Node No.    :        12\n"
         " Minimum Temperature :  2.0E+01\n Minimum Node No.    :         3\n ISTEP_END\n"
         "\n ISTEP =     2\n Time  =     1.500\n Maximum Temperature :  1.5E+02\n Maximum Node No.    :        12\n"
         " Minimum Temperature :  2.0E+01\n Minimum Node No.    :         3\n ISTEP_END\n"}},
       {{{0, 0}, false}, {{1, 0.5}}, {{2, 1.5}}}},
      // The modes from 1: row i is mode i, row 0 no mode.
      {"frontistr-modal",
       kvCAE::PHYSICS_STRUCTURAL,
       3,
       12,
       {{"0.log", kFrontModal}},
       {{{0, 0}, false}, {{1, 15.915}}, {{2, 31.831}}, {{3, 47.746}}}},
      // A Palace eigenmode run: real and imaginary parts that eig.csv holds in GHz, shown in the
      // current frequency unit (Hz).
      {"palace-eigenmode",
       kvCAE::PHYSICS_ELECTROMAGNETICS,
       13,
       31,
       {{"postpro/domain-E.csv", "  m, E_elec (J), E_mag (J), E_cap (J), E_ind (J)\n 1.0, 1e-3, 2e-3, 0, 0\n 2.0, 3e-3, 4e-3, 0, 0\n"},
        {"postpro/eig.csv", "m, Re{f} (GHz), Im{f} (GHz), Q\n1.0, 2.5, 0.01, 100\n2.0, 3.5, 0.02, 90\n"}},
       {{{0, 0, 0}, false}, {{1, 2.5e9, 0.01e9}}, {{2, 3.5e9, 0.02e9}}}},
      // A Palace driven run: one set per frequency of domain-E.csv, in Hz; the reader adds set 0.
      {"palace-driven",
       kvCAE::PHYSICS_ELECTROMAGNETICS,
       14,
       32,
       {{"postpro/domain-E.csv",
         "  f (GHz), E_elec (J), E_mag (J), E_cap (J), E_ind (J)\n 2.0, 1e-3, 2e-3, 0, 0\n 2.5, 3e-3, 4e-3, 0, 0\n"},
        {"postpro/port-S.csv", "  f (GHz), |S[1][1]| (dB), arg(S[1][1]) (deg.)\n 2.0, -3.0, 10.0\n 2.5, -4.0, 20.0\n"}},
       {{{0, 0}}, {{1, 2.0e9}}, {{2, 2.5e9}}}},
      // A Palace electrostatic run: one set per row at times 1 and 2; the reader adds set 0.
      {"palace-electrostatic",
       kvCAE::PHYSICS_ELECTROMAGNETICS,
       8,
       30,
       {{"postpro/domain-E.csv", "  i, E_elec (J), E_mag (J), E_cap (J), E_ind (J)\n 1.0, 1e-3, 0, 0, 0\n 2.0, 3e-3, 0, 0, 0\n"}},
       {{{0, 0}}, {{1, 1.0}}, {{2, 2.0}}}},
      // SU2: the time iterations from 0 at their current times.
      {"su2",
       kvCAE::PHYSICS_FLUID,
       2,
       24,
       {{"history.csv",
         "\"Time_Iter\",\"Outer_Iter\",\"Inner_Iter\",    \"Cur_Time\",    \"rms[Rho]\"\n"
         "           0,           0,           9,  1.000000e-02,  -3.5\n"
         "           1,           0,           9,  2.000000e-02,  -4.5\n"}},
       {{{0, 0.01}}, {{1, 0.02}}}},
      {"radioss", kvCAE::PHYSICS_STRUCTURAL, 2, 26, {}, {radiossRow(0), radiossRow(1), radiossRow(2)}, true},
      // A set the history does not reach (an animation file read past it) has no values to show:
      // its row is undefined, not zeros.
      {"radioss-set-past-history",
       kvCAE::PHYSICS_STRUCTURAL,
       2,
       26,
       {},
       {radiossRow(0), radiossRow(1), radiossRow(2), {std::vector<double>(11, 0.0), false}},
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is a solve of its own: a project of its own.
    Fem::ProjectFem* project = newFemProject(c.name);
    auto* solved = dynamic_cast<Fem::FemSolution*>(project->getSolution());
    ASSERT_NE(solved, nullptr);
    const fs::path folder = femtest::freshFolder(std::string("solver-log-") + c.name);
    for (const auto& [path, text] : c.files) writeText(folder / path, text);
    if (c.physics == kvCAE::PHYSICS_ELECTROMAGNETICS) writePalaceCommon(folder / "postpro");
    if (c.timeHistory) {
      QProcess writer;
      writer.start(QStringLiteral(KORVAN_PYTHON3), {QStringLiteral(KORVAN_RESULT_TEST_DATA "/t01_files.py"),
                                                    QStringLiteral("write"), QString::fromStdString(folder.string())});
      ASSERT_TRUE(writer.waitForFinished(60000) && writer.exitCode() == 0) << writer.readAllStandardError().toStdString();
    }
    registerCase(project, c.physics, static_cast<kvCAE::eAnalysisType>(c.analysis));
    const QString dir = QString::fromStdString(folder.string());
    Fem::FemSolutionHelper* helper = solved->getHelper();
    bool read = false;
    switch (c.state) {
      case 11: case 12: case 21: read = helper->readFrontISTRLog(dir); break;
      case 24: read = helper->readSu2Log(dir); break;
      case 26: read = helper->readRadiossLog(dir); break;
      default: read = helper->readPalaceLog(dir); break;
    }
    EXPECT_TRUE(read);
    if (c.setPastHistory) {
      EXPECT_TRUE(kvRst::GetResultHub().createSetIfNeeded(solved->getObjectId(), 3));
    }
    solved->SetSolvedState(c.state);
    solved->loadGphEditorDataIfNeed();
    EXPECT_TRUE(solved->tablesLoaded());
    expectRows(solved->getCoreTableData(), c.rows, 1e-12);
    if (c.state == 12) {
      // A result object of the modal run shows the same modes.
      auto* r = dynamic_cast<Fem::FemResultObject*>(project->add_object("Fem::FemRstDeformation", "Shape"));
      ASSERT_NE(r, nullptr);
      solved->Member.add_value(r);
      r->setParent(solved);
      r->loadGphEditorDataIfNeed();
      expectRows(r->getCoreTableData(), c.rows, 1e-12);
    }
    // Loaded once per solve: a changed hub shows on the next solve only.
    if (kvRst::ResultObject* log = kvRst::GetResultHub().getResultObject(solved->getObjectId())) log->clear_log();
    solved->loadGphEditorDataIfNeed();
    expectRows(solved->getCoreTableData(), c.rows, 1e-12);
    if (c.state == 32) {
      // A change of units converts nothing: the results and the table go, the state is 0.
      solved->onUnitsChanged(kvUnit::UnitSystemsDS{});
      EXPECT_EQ(solved->getCoreTableData()->rowCount(), 0);
      EXPECT_EQ(solved->getSolvedState(), 0);
      EXPECT_EQ(kvRst::GetResultHub().getResultObject(solved->getObjectId()), nullptr);
    }
    kvRst::GetResultHub().removeByObjId(solved->getObjectId());
  }
}

// A run's log read from one folder and then another's: the solution's table is each folder's
// own run, not the first's, nor empty.
TEST_F(SolverLogTest, TheTableOfALogReadFromAnotherFolderIsThatRunsTable) {
  registerCase(fem, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC);
  study->getSettings()->Solver.set_value(3L);  // FrontISTR
  const fs::path first = femtest::freshFolder("solver-log-first run"), second = femtest::freshFolder("solver-log-second run");
  writeText(first / "0.log", kFrontStatic);
  writeText(second / "0.log",
            "#### Result step=     1\n#### Result time= 2.0000E+00\n   //U1  3.0000E-03         5 -6.0000E-03         7\n"
            " ### End ###\n");
  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(first.string())));
  ASSERT_EQ(solution->getSolvedState(), 11);
  solution->loadGphEditorDataIfNeed();
  expectRows(solution->getCoreTableData(), {{{0, 0}, false}, {{1, 0.5}}, {{2, 1.25}}});
  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(second.string())));
  ASSERT_EQ(solution->getSolvedState(), 11);
  solution->loadGphEditorDataIfNeed();
  EXPECT_TRUE(solution->tablesLoaded());
  expectRows(solution->getCoreTableData(), {{{0, 0}, false}, {{1, 2.0}}});
}

// A solve that stops before its deck is written keeps the run shown, its table with it, also
// when the model changed since and that run is outdated: the table is the last run's until a new
// deck is written.
TEST_F(SolverLogTest, ASolveThatStopsBeforeItsDeckKeepsTheTableOfTheLastRun) {
  registerCase(fem, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC);
  study->getSettings()->Solver.set_value(3L);  // FrontISTR
  const fs::path folder = femtest::freshFolder("solver-log-kept table");
  writeText(folder / "0.log", kFrontStatic);
  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(folder.string())));
  solution->loadGphEditorDataIfNeed();
  expectRows(solution->getCoreTableData(), {{{0, 0}, false}, {{1, 0.5}}, {{2, 1.25}}});
  solution->resetSolvedState();
  ASSERT_EQ(solution->getSolvedState(), 2);
  solution->solve();  // the project has no mesh and no material library: it stops at its checks
  EXPECT_EQ(solution->getSolvedState(), 2);
  solution->loadGphEditorDataIfNeed();
  EXPECT_TRUE(solution->tablesLoaded());
  expectRows(solution->getCoreTableData(), {{{0, 0}, false}, {{1, 0.5}}, {{2, 1.25}}});
}

// A run read from a folder after the study was switched from static to modal since its last
// solve: the case of that solve is a static one, and the modal run is read as the modal run the
// project now says it is, with its three modes.
TEST_F(SolverLogTest, ARunReadAfterTheAnalysisChangedIsReadAsTheProjectsAnalysis) {
  registerCase(fem, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC);
  study->getSettings()->Solver.set_value(3L);  // FrontISTR
  fem->AnalysisType.set_value(2L);             // modal
  const fs::path folder = femtest::freshFolder("solver-log-now modal");
  writeText(folder / "0.log", kFrontModal);
  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(folder.string())));
  EXPECT_EQ(solution->getSolvedState(), 12);
  solution->loadGphEditorDataIfNeed();
  expectRows(solution->getCoreTableData(), {{{0, 0}, false}, {{1, 15.915}}, {{2, 31.831}}, {{3, 47.746}}}, 1e-12);
}

// The states without a log table of their own empty the solution's table and mark nothing loaded.
TEST_F(SolverLogTest, StatesWithoutALogTableEmptyTheSolutionsTable) {
  for (int state : {0, 1, 2, 28, 29}) {
    SCOPED_TRACE(state);
    solution->getCoreTableData()->setTableData(
        kvGph::EditorCoreTable("FemSolution", kvGph::ComputedData, {kvUnit::kvQuantity(290)}, {kvUnit::UnitType(1)},
                               {kvGph::Independent}, {}));
    solution->getCoreTableData()->getTable()->append(std::vector<double>{7.0});
    solution->SetSolvedState(state);
    solution->loadGphEditorDataIfNeed();
    EXPECT_EQ(solution->getCoreTableData()->rowCount(), 0);
    EXPECT_FALSE(solution->tablesLoaded());
  }
}

// A damaged eigenmode table whose mode numbers lie far apart gives a table of a size set by its
// modes, not by their numbers (a mode numbered near 2^32 would ask for tens of gigabytes).
TEST_F(SolverLogTest, ModeNumbersFarApartDoNotSizeTheTable) {
  registerCase(fem, kvCAE::PHYSICS_ELECTROMAGNETICS, kvCAE::ANALYSIS_EM_EIGENMODE);
  const fs::path folder = femtest::freshFolder("solver-log-far-modes");
  writePalaceCommon(folder / "postpro");
  writeText(folder / "postpro/domain-E.csv", "  m, E_elec (J), E_mag (J), E_cap (J), E_ind (J)\n 1.0, 1e-3, 2e-3, 0, 0\n");
  writeText(folder / "postpro/eig.csv", "m, Re{f} (GHz), Im{f} (GHz), Q\n1.0, 2.5, 0.01, 100\n100000.0, 3.5, 0.02, 90\n");
  ASSERT_TRUE(solution->getHelper()->readPalaceLog(QString::fromStdString(folder.string())));
  solution->SetSolvedState(31);
  solution->loadGphEditorDataIfNeed();
  // Modes 0 to 2 by count: mode 1 where it belongs, the far one left out.
  expectRows(solution->getCoreTableData(), {{{0, 0, 0}, false}, {{1, 2.5e9, 0.01e9}}, {{2, 0, 0}, false}}, 1e-12);
}

// A modal run whose log lists no mode leaves the table as it was and loads on the next request.
TEST_F(SolverLogTest, AModalLogWithoutModesLeavesTheTableForTheNextRequest) {
  registerCase(fem, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_MODAL);
  const fs::path folder = femtest::freshFolder("solver-log-no-modes");
  writeText(folder / "0.log",
            "  EIGENVALUE ANALYSIS\n  NO.  EIGENVALUE  FREQUENCY   (HZ)  X  Y  Z  X  Y  Z\n  ---  ----------\n\n");
  const QString dir = QString::fromStdString(folder.string());
  Fem::FemSolutionHelper* helper = solution->getHelper();
  ASSERT_TRUE(helper->readFrontISTRLog(dir));
  solution->SetSolvedState(12);
  // An earlier table stays; nothing is marked loaded.
  solution->getCoreTableData()->setTableData(
      kvGph::EditorCoreTable("FemSolution", kvGph::ComputedData, {kvUnit::kvQuantity(290)}, {kvUnit::UnitType(1)},
                             {kvGph::Independent}, {}));
  solution->getCoreTableData()->getTable()->append(std::vector<double>{7.0});
  auto* r = add<Fem::FemRstDeformation>("Fem::FemRstDeformation");
  ASSERT_NE(r, nullptr);
  r->setTableDataAndAnimationScene({0, 1}, {0.0, 1.0}, {}, {});
  r->setResultTableDirty();
  for (int request = 0; request < 2; ++request) {
    solution->loadGphEditorDataIfNeed();
    EXPECT_FALSE(solution->tablesLoaded());
    expectRows(solution->getCoreTableData(), {{{7.0}}});
    r->loadGphEditorDataIfNeed();
    expectRows(r->getCoreTableData(), {{{0, 0.0}}, {{1, 1.0}}});
  }
  // The modes arrive: the next request shows them.
  writeText(folder / "0.log", kFrontModal);
  ASSERT_TRUE(helper->readFrontISTRLog(dir));
  const std::vector<Row> modes{{{0, 0}, false}, {{1, 15.915}}, {{2, 31.831}}, {{3, 47.746}}};
  solution->loadGphEditorDataIfNeed();
  EXPECT_TRUE(solution->tablesLoaded());
  expectRows(solution->getCoreTableData(), modes, 1e-12);
  r->loadGphEditorDataIfNeed();
  expectRows(r->getCoreTableData(), modes, 1e-12);
}

// A FrontISTR run of two steps logs no reaction forces: its reaction table takes them from the
// result files' nodal values. Step 2's file is not there: its row keeps its set and time, without
// extremes, and the table is made anew on the next request, which shows step 2 once its file is
// read; step 1's row is its own file's, never zeros or another step's.
TEST_F(SolverLogTest, AFrontIstrReactionTableWaitsForTheStepWhoseFileIsNotRead) {
  registerCase(fem, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC);
  study->getSettings()->Solver.set_value(3L);  // FrontISTR
  const fs::path folder = femtest::freshFolder("solver-log-reactions, step 2 unread");
  writeText(folder / "0.log", kFrontStatic);
  // Two nodes; their reactions X are (-3, 1) in step 1 and (-6, 2) in step 2.
  const auto result = [](double scale) {
    std::string text =
        "*fstrresult 2.0\n*comment\nresult\n*global\n1\n1\nTOTALTIME\n1.0\n*data\n2 0\n1 0\n3\nREACTION_FORCE\n";
    for (const auto& [id, rx] : {std::pair{5, -3.0}, std::pair{7, 1.0}})
      text += std::to_string(id) + " " + std::to_string(scale * rx) + " 0.0 0.0\n";
    return text;
  };
  writeText(folder / "file_rst.0.1", result(1.0));
  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(folder.string())));
  ASSERT_EQ(solution->getSolvedState(), 11);
  auto* reaction = add<Fem::FemRstReactionForce>("Fem::FemRstReactionForce");
  ASSERT_NE(reaction, nullptr);
  reaction->Type.set_value(0L);  // X
  for (int request = 0; request < 2; ++request) {
    SCOPED_TRACE(request);
    kvGph::EditorCoreData* table = femstand::reloadedTable(*reaction);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_FALSE(defined(table, 0, 0));
    for (int column = 0; column < 4; ++column) EXPECT_TRUE(defined(table, 1, column)) << column;
    EXPECT_DOUBLE_EQ(table->getDblValByRowColumn(1, 2), -3.0);
    EXPECT_DOUBLE_EQ(table->getDblValByRowColumn(1, 3), 1.0);
    EXPECT_TRUE(defined(table, 2, 0));
    EXPECT_DOUBLE_EQ(table->getDblValByRowColumn(2, 1), 1.25);
    EXPECT_FALSE(defined(table, 2, 2));
    EXPECT_FALSE(defined(table, 2, 3));
    // Nothing of step 2 was read: the file is still missing.
    EXPECT_FALSE(solution->read_result_from_file(kvRst::RST_FRONT_ASCII,
                                                 QString::fromStdString((folder / "file_rst.0.2").string()), 2));
  }
  writeText(folder / "file_rst.0.2", result(2.0));
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_FRONT_ASCII,
                                              QString::fromStdString((folder / "file_rst.0.2").string()), 2));
  reaction->loadGphEditorDataIfNeed();
  kvGph::EditorCoreData* table = reaction->getCoreTableData();
  ASSERT_EQ(table->rowCount(), 3);
  expectRows(table, {{{0, 0, 0, 0}, false}, {{1, 0.5, -3.0, 1.0}}, {{2, 1.25, -6.0, 2.0}}}, 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Project files.

// Each result kind that cannot write its group throws its own text (a file opened read-only
// takes no group). The vector base is left out: nothing makes a bare one.
TEST_F(SolverLogTest, AResultThatCannotBeSavedSaysWhichKindFailed) {
  struct Case {
    const char* cls;
    const char* failure;
  };
  // The stress result's text names no class, as it always has.
  const Case cases[] = {
      {"Fem::FemResultEnergy", "Unable to write FemResultEnergy::ClassType."},
      {"Fem::FemResultRotation", "Unable to write FemResultRotation::ClassType."},
      {"Fem::FemResultStrain", "Unable to write FemResultStrain::ClassType."},
      {"Fem::FemResultStress", "Unable to write ClassType."},
      {"Fem::FemResultTemperature", "Unable to write FemResultTemperature::ClassType."},
      {"Fem::FemRstChargeDensity", "Unable to write FemRstChargeDensity::ClassType."},
      {"Fem::FemRstElectricDisplacement", "Unable to write FemRstElectricDisplacement::ClassType."},
      {"Fem::FemRstElectricField", "Unable to write FemRstElectricField::ClassType."},
      {"Fem::FemRstElectricFieldEnergy", "Unable to write FemRstElectricFieldEnergy::ClassType."},
      {"Fem::FemRstEmCurrent", "Unable to write FemRstEmCurrent::ClassType."},
      {"Fem::FemRstEmEnergyDensity", "Unable to write FemRstEmEnergyDensity::ClassType."},
      {"Fem::FemRstEmPoyntingVector", "Unable to write FemRstEmPoyntingVector::ClassType."},
      {"Fem::FemRstEmVectorA", "Unable to write FemRstEmVectorA::ClassType."},
      {"Fem::FemRstEmVectorB", "Unable to write FemRstEmVectorB::ClassType."},
      {"Fem::FemRstEmVectorD", "Unable to write FemRstEmVectorD::ClassType."},
      {"Fem::FemRstEmVectorE", "Unable to write FemRstEmVectorE::ClassType."},
      {"Fem::FemRstEmVectorH", "Unable to write FemRstEmVectorH::ClassType."},
      {"Fem::FemRstMagneticField", "Unable to write FemRstMagneticField::ClassType."},
      {"Fem::FemRstMagneticFieldEnergy", "Unable to write FemRstMagneticFieldEnergy::ClassType."},
      {"Fem::FemRstMagneticFluxDensity", "Unable to write FemRstMagneticFluxDensity::ClassType."},
      {"Fem::FemRstMagneticPotential", "Unable to write FemRstMagneticPotential::ClassType."},
      {"Fem::FemRstSurfaceCurrentPotential", "Unable to write FemRstSurfaceCurrentPotential::ClassType."},
      {"Fem::FemRstVectorCurrentDensity", "Unable to write FemRstVectorCurrentDensity::ClassType."},
      {"Fem::FemRstVectorMagnetization", "Unable to write FemRstVectorMagnetization::ClassType."},
      {"Fem::FemRstVectorSurfaceCurrentDensity", "Unable to write FemRstVectorSurfaceCurrentDensity::ClassType."},
      {"Fem::FemRstVoltage", "Unable to write FemRstVoltage::ClassType."},
      {"Fem::FemRstCfdPressure", "Unable to write FemRstCfdPressure::ClassType."},
      {"Fem::FemRstCfdVelocity", "Unable to write FemRstCfdVelocity::ClassType."},
      {"Fem::FemRstCfdDensity", "Unable to write FemRstCfdDensity::ClassType."},
      {"Fem::FemRstCfdMomentum", "Unable to write FemRstCfdMomentum::ClassType."},
      {"Fem::FemRstCfdPressureCoefficient", "Unable to write FemRstCfdPressureCoefficient::ClassType."},
      {"Fem::FemRstMachNumber", "Unable to write FemRstMachNumber::ClassType."},
      {"Fem::FemRstVectorVelocity", "Unable to write FemRstVectorVelocity::ClassType."},
      {"Fem::FemRstVectorMomentum", "Unable to write FemRstVectorMomentum::ClassType."},
      {"Fem::FemRstLaminarViscosity", "Unable to write FemRstLaminarViscosity::ClassType."},
      {"Fem::FemRstSkinFrictionCoefficient", "Unable to write FemRstSkinFrictionCoefficient::ClassType."},
      {"Fem::FemRstCfdYPlus", "Unable to write FemRstCfdYPlus::ClassType."},
      {"Fem::FemRstCfdNuTilde", "Unable to write FemRstCfdNuTilde::ClassType."},
      {"Fem::FemRstEddyViscosity", "Unable to write FemRstEddyViscosity::ClassType."},
      {"Fem::FemRstDeformation", "Unable to write FemRstDeformation::ClassType."},
      {"Fem::FemRstStrainStressEnergy", "Unable to write FemRstStrainStressEnergy::ClassType."},
      {"Fem::FemRstReactionForce", "Unable to write FemRstReactionForce::ClassType."},
      {"Fem::FemRstVelocity", "Unable to write FemRstVelocity::ClassType."},
      {"Fem::FemRstAcceleration", "Unable to write FemRstAcceleration::ClassType."},
      {"Fem::FemRstContactForce", "Unable to write FemRstContactForce::ClassType."},
      {"Fem::FemRstHeatFlux", "Unable to write FemRstHeatFlux::ClassType."},
      {"Fem::FemRstUserDefined", "Unable to write FemRstUserDefined::ClassType."},
  };
  std::vector<Fem::FemResultObject*> results;
  for (const Case& c : cases) {
    results.push_back(add<Fem::FemResultObject>(c.cls));
    ASSERT_NE(results.back(), nullptr) << c.cls;
  }
  const std::string file = scratch("result-save") + "/results.kvdb";
  ASSERT_TRUE(saveAs(file));
  const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  ASSERT_GE(handle, 0);
  {
    Hdf5FileWriter writer(handle, kvHdf5Utils::FILE_TYPE_PROJECT);
    for (std::size_t i = 0; i < results.size(); ++i) {
      std::string said = "no error";
      try {
        results[i]->save(writer, "/Tree/Elsewhere");
      } catch (const std::string& text) {
        said = text;
      } catch (...) {
        said = "another exception";
      }
      EXPECT_EQ(said, cases[i].failure) << cases[i].cls;
    }
  }
  H5Fclose(handle);
}

}  // namespace
