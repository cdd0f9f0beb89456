// Solves of a study: real CalculiX runs of a bar with closed-form answers in SI and mm-t-s, the
// solver stand-in recording what each run hands to its solver, runs that fail in every way a
// run can fail, cancelling and time-outs that leave no process behind, and reopening.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include <QCoreApplication>
#include <QProcess>

#include "Application.h"
#include "CAEBC.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "CResultHub.h"
#include "CcxFixture.h"
#include "ApdlControl.h"
#include "CalculiXControl.h"
#include "CodeAsterControl.h"
#include "FrontISTRControl.h"
#include "ElmerControl.h"
#include "FemAbaqusControl.h"
#include "FemNastranControl.h"
#include "LammpsControl.h"
#include "MfemControl.h"
#include "PalaceControl.h"
#include "RadiossControl.h"
#include "Su2Control.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/MaterialObject.h"
#include "Fem/FemMeshGroupHelper.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemProgramRun.h"
#include "Fem/FemProbeObject.h"
#include "Fem/FemRstKinds.h"
#include "Fem/FemSolution.h"
#include "Fem/FemSolutionHelper.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemUtilities.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectCrossSection.h"
#include "Fem/ProjectMaterial.h"
#include "Fem/ProjectMd.h"
#include "FEDisplayMesh.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "PreferenceManager.h"
#include "Hdf5Utilities.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MeshHub.h"
#include "MyMaterial.h"
#include "MeshRepository.h"
#include "ResultObject.h"
#include "../../Base/tests/SpecialFiles.h"
#include "LongLogLine.h"
#include "MutationSupport.h"

namespace solvetest {

/// A boundary condition of a class that joins the model later: checked valid, nothing else. It
/// takes a name of its own below the model's condition class, which other tests of the same
/// process go on using.
class Condition : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()
 public:
  int check_input() override {
    setObjectState(Interface::Valid);
    return Interface::Valid;
  }
};

}  // namespace solvetest

KV_PROPERTY_COMMON_(solvetest::Condition)
void* solvetest::Condition::create() { return static_cast<Viraz::RootClass*>(new Condition()); }
void solvetest::Condition::init() {
  Viraz::RootClass::initSubclass(classTypeId, "solvetest::Condition", "Fem::FemBoundaryCondition", Condition::create);
  propertyData.parentPropertyData = Obj::ProjectObject::get_property_data_ref();
}

namespace {

namespace fs = std::filesystem;
using namespace kvCAE;

std::string text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

/// What the stand-in recorded: its arguments, working folder, process id and environment.
struct Record {
  std::vector<std::string> args;
  std::string cwd;
  int pid = 0;
  std::map<std::string, std::string> env;
};

Record readRecord(const fs::path& file) {
  Record r;
  std::istringstream in(text(file));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("arg ", 0) == 0) r.args.push_back(line.substr(4));
    else if (line.rfind("cwd ", 0) == 0) r.cwd = line.substr(4);
    else if (line.rfind("pid ", 0) == 0) r.pid = std::stoi(line.substr(4));
    else if (line.rfind("env ", 0) == 0) {
      const std::string e = line.substr(4);
      r.env[e.substr(0, e.find('='))] = e.substr(e.find('=') + 1);
    }
  }
  return r;
}

/// Whether a live (not yet reaped: zombies do not count) process of the group is left, asked
/// for up to 30 s: a killed process may take a busy machine some seconds to end, and only a
/// group that outlives its kill uses the whole time.
bool groupAlive(int pgid) {
  if (pgid <= 0) return false;
  for (int attempt = 0; attempt < 600; ++attempt) {
    bool alive = false;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string stat = text(entry.path() / "stat");
      const std::size_t close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream fields(stat.substr(close + 2));
      char state = 0;
      int ppid = 0, group = 0;
      fields >> state >> ppid >> group;
      if (group == pgid && state != 'Z') alive = true;
    }
    if (!alive) return false;
    ::usleep(50000);
  }
  return true;
}

CAEBC* condition(unsigned id, const char* name, BCType type) {
  auto* bc = new CAEBC(id);
  bc->setCombo(id, name, type, 3);
  return bc;
}

class SolveTest : public femstand::FemTest {
 protected:
  /// The FEM project open now (null when there is none).
  static Fem::ProjectFem* femProject() {
    return dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  }
  /// The solution of the FEM project that opening `path` (the fixture's file where empty) brings
  /// back; null, with a failure, where the opening fails or brings no such project or solution.
  Fem::FemSolution* reopenedSolution(const std::string& path = {}) {
    const std::string& opened = path.empty() ? file : path;
    if (!reopen(opened)) {
      ADD_FAILURE() << "cannot open " << opened;
      return nullptr;
    }
    Fem::ProjectFem* project = femProject();
    auto* reopened = project ? dynamic_cast<Fem::FemSolution*>(project->getSolution()) : nullptr;
    EXPECT_NE(reopened, nullptr) << (project ? "no solution in " : "no FEM project in ") << opened;
    return reopened;
  }
  /// The fixture's file saved and opened again: the solution it brings back, as reopenedSolution.
  Fem::FemSolution* savedAndReopenedSolution() {
    if (!saveAs(file)) {
      ADD_FAILURE() << "cannot save " << file;
      return nullptr;
    }
    return reopenedSolution();
  }
  /// One hexahedron in `mesh` with a value of "U" per node in set 1, at time 1, as a solver's
  /// result leaves it in the hub on that mesh; the solution's id, which the hub holds it by.
  unsigned holdOneHexahedronSet(kvMsh::FEDisplayMesh& mesh) {
    unsigned node = 0;
    for (int z = 0; z < 2; ++z)
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) mesh.addNode(node++, x, y, z);
    mesh.addElement(5, 0, std::vector<unsigned>{0, 1, 3, 2, 4, 5, 7, 6}, 1);
    kvRst::CResultHub& hub = kvRst::GetResultHub();
    const unsigned id = solution->getObjectId();
    hub.createResultObjectIfNeed(id, static_cast<kvRst::ResultObjectType>(2));
    hub.setResultInitialMesh(id, &mesh);
    hub.set_nodal_solution(id, 1, "U", std::vector<double>(8, 1.5), 1);
    hub.getResultObject(id)->set_log_timefreq(1, 1.0);
    return id;
  }
  void SetUp() override {
    femstand::FemTest::SetUp();
    static const bool registered = [] {
      solvetest::Condition::init();
      return true;
    }();
    (void)registered;
    folder = scratch("model");
    file = folder + "/model.kvdb";
    if (!Obj::Application::getPrefMgr()) Obj::Application::restore_preferences();
    prefs = Obj::Application::getPrefMgr();
    ASSERT_NE(prefs, nullptr);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QStringLiteral(KORVAN_CCX));
    // ccx runs on one thread: on every core of a loaded machine ccx 2.20 now and then solves this
    // bar wrong and still ends with status 0 (about one run in 3000 of one deck side by side, the
    // lower half of the bar six times too stiff; none in 22000 runs on one thread).
    savedMaxThreads = prefs->isOn(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS);
    savedThreads = prefs->getInt(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, false);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, 1);
    newProject<Fem::ProjectMaterial>("Materials");
    Obj::ProjectObject* fixed = fem->add_object("solvetest::Condition", "Fixed");
    fixed->setParent(study);
    study->Member.add_value(fixed);
    settings = study->getSettings();
    settings->Solver.set_value(1L);  // CalculiX
    // The file gives the application its folder, and with it the study folder.
    ASSERT_TRUE(saveAs(file));
    studyFolder = fem->getProjectFolder().toStdString();
    auto& hooks = Fem::KeyObjectHooks::instance();
    hooks.collectCase = [this](Obj::Project& project) {
      GetCaeHub()->setCAE(project.getProjectId(), makeCase());
      return true;
    };
    // The model's own mesh writer goes back in place afterwards.
    modelWriteSolverMesh = hooks.writeSolverMesh;
    hooks.writeSolverMesh = [this](Obj::ProjectObject&, const std::string& path, int format, const void*) {
      if (format == 7) {
        ccxTest::writeBarMesh(fs::path(path).parent_path(), a * length, L * length, n);
      } else {
        meshFormats.push_back(format);
        std::ofstream(fs::path(path).filename().empty() ? fs::path(path) / "mesh.header" : fs::path(path)) << "mesh\n";
      }
      return true;
    };
    Fem::FemModelHelperBase::setRunTimeoutMs(120000);
    Fem::FemModelHelperBase::setCancelRequest({});
    markReady();
  }
  /// The geometry (no parts of its own: the case is the bar), the mesh and the study count as
  /// fully defined.
  void markReady() {
    geometry->setObjectState(Interface::Valid);
    mesh->setObjectState(Interface::Valid);
    study->setObjectState(Interface::Valid);
  }
  void TearDown() override {
    auto& hooks = Fem::KeyObjectHooks::instance();
    hooks.collectCase = {};
    hooks.writeSolverMesh = modelWriteSolverMesh;
    Fem::FemModelHelperBase::setCancelRequest({});
    Fem::FemModelHelperBase::setFrontSolverProgram({});
    if (prefs) {
      prefs->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, savedMaxThreads);
      prefs->set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, savedThreads);
    }
    femstand::FemTest::TearDown();
  }

  /// The bar fixed at its base and pressed on its end face with 10 MPa, in the unit system (with
  /// `heldOnly`, fixed in all six components and not pressed: a case every deck takes); or, with
  /// `thermal`, held at 100 degrees Celsius at its base and cooled by a film of 1 W/(m^2 K) at 20
  /// degrees on its end face.
  CAESet* makeCase() {
    if (thermal) return makeThermalCase();
    static std::vector<std::unique_ptr<ccxTest::DeckMaterial>> materials;  // cases keep them
    materials.push_back(std::make_unique<ccxTest::AnsweringMaterial>(7, E, 0.0, 7850.0, 50.0, 460.0, 1.2e-5));
    CAESet* set = ccxTest::barCase(unitSystem, PHYSICS_STRUCTURAL, ANALYSIS_STATIC,
                                   {frequency ? CCX_FREQUENCY : CCX_STATIC}, materials.back().get());
    CAEBC* base = condition(ccxTest::Base, "Fixed", BC_FIXED_SUPPORT);
    const std::size_t held = heldOnly ? 6 : 3;
    base->addStep(0, 0.0, std::vector<bool>(held, true), std::vector<double>(held, 0.0), kvGph::ConditionStepValue);
    base->addStep(1, 1.0, std::vector<bool>(held, true), std::vector<double>(held, 0.0), kvGph::ConditionStepValue);
    set->bcSet->addBC(base);
    if (heldOnly) return set;
    CAEBC* pressure = condition(ccxTest::Top, "Pressure", BC_PRESSURE);
    const double p = 10e6 * stress;
    pressure->addStep(0, 0.0, std::vector<bool>{true}, {0.0}, kvGph::ConditionStepValue);
    pressure->addStep(1, 1.0, std::vector<bool>{true}, {p}, kvGph::ConditionStepValue);
    set->bcSet->addBC(pressure);
    return set;
  }

  CAESet* makeThermalCase() {
    static std::vector<std::unique_ptr<ccxTest::DeckMaterial>> materials;
    materials.push_back(std::make_unique<ccxTest::DeckMaterial>(7, E, 0.0, 7850.0, 50.0, 460.0, 1.2e-5));
    CAESet* set = ccxTest::barCase(unitSystem, PHYSICS_THERMAL, ANALYSIS_STATIC, {CCX_HEAT_TRANSFER},
                                   materials.back().get());
    const double zero = unitSystem == 3 ? 0.0 : 273.15;  // the case's temperatures
    auto valued = [&](unsigned id, const char* name, BCType type, const std::vector<std::vector<double>>& rows) {
      CAEBC* bc = condition(id, name, type);
      for (std::size_t s = 0; s < rows.size(); ++s)
        bc->addStep(unsigned(s), double(s), std::vector<bool>(rows[s].size(), true), rows[s], kvGph::ConditionStepValue);
      set->bcSet->addBC(bc);
    };
    valued(ccxTest::Base, "Wall", BC_TEMPERATURE, {{100.0 + zero}, {100.0 + zero}});
    const double h = 1.0 * power / (length * length);
    valued(ccxTest::Top, "Film", BC_CONVECTION, {{h, 20.0 + zero}, {h, 20.0 + zero}});
    valued(ccxTest::Bottom, "Insulated", BC_PERFECTLY_INSULATED, {{0.0}, {0.0}});
    return set;
  }

  void useSystem(unsigned system) {
    unitSystem = system;
    length = system == 3 ? 1000.0 : 1.0;
    stress = system == 3 ? 1e-6 : 1.0;
    power = system == 3 ? 1000.0 : 1.0;
  }
  void useStandIn(const std::vector<std::string>& commands) {
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QStringLiteral(KORVAN_STANDIN));
    fs::create_directories(studyFolder);
    std::ofstream cmd(fs::path(studyFolder) / "standin.cmd");
    for (const std::string& c : commands) cmd << c << "\n";
  }
  /// A status file as ccx writes it, for the stand-in to copy.
  void placeStatusSource() {
    fs::create_directories(studyFolder);
    std::ofstream(fs::path(studyFolder) / "good.src")
        << "SUMMARY OF JOB INFORMATION\n  STEP      INC     ATT  ITRS     TOT TIME     STEP TIME      INC TIME\n"
        << "     1       1       1     1  0.1000000E+01  0.1000000E+01  0.1000000E+01\n";
  }
  /// Reads, as the solution's results, a CalculiX run of one step ending at `time` s from a
  /// folder of its own; the step times the hub then holds (none when the read fails).
  std::vector<double> readRunOfOneStep(double time) {
    const std::string folder = scratch("one step");
    char row[128];
    std::snprintf(row, sizeof row, "    1        1       1     2  %14.6E%14.6E%14.6E\n", time, time, time);
    std::ofstream(fs::path(folder) / "calculix_korvan.sta")
        << "SUMMARY OF JOB INFORMATION\n  STEP      INC     ATT  ITRS     TOT TIME     STEP TIME      INC TIME\n"
        << row;
    std::vector<unsigned> sets;
    std::vector<double> times;
    if (!solution->readResultFiles(QString::fromStdString(folder))) return times;
    const kvRst::ResultObject* read = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    if (read) read->getTimeFreqs(sets, times);
    return times;
  }
  /// A result file of two nodes, and the displacements of `step` on them.
  static std::string twoNodeResults(unsigned step) {
    char header[80];
    std::snprintf(header, sizeof header, "    1PSTEP                         1           1%12u\n", step);
    return std::string("    1C\n"
                       "    2C                             2                                     1\n"
                       " -1         1 0.00000E+00 0.00000E+00 0.00000E+00\n"
                       " -1         2 1.00000E+00 0.00000E+00 0.00000E+00\n"
                       " -3\n") +
           header +
           "  100CL  101 1.00000E+00           2                     0    1           1\n"
           " -4  DISP        4    1\n"
           " -5  D1          1    2    1    0\n"
           " -5  D2          1    2    2    0\n"
           " -5  D3          1    2    3    0\n"
           " -5  ALL         1    2    0    0    1ALL\n"
           " -1         1 1.00000E-01 2.00000E-01 3.00000E-01\n"
           " -1         2 4.00000E-01 5.00000E-01 6.00000E-01\n"
           " -3\n"
           " 9999\n";
  }
  /// The files that a script of the result readers' tests writes into a fresh folder, by name.
  /// The folder is the test's own: tests run side by side, and one would empty another's folder
  /// while its script writes into it.
  static std::map<std::string, std::string> writtenBy(const char* script, const QStringList& before = {}) {
    const fs::path out = femtest::freshFolder(std::string("written by ") + script + " for " +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
    QProcess writer;
    writer.start(QStringLiteral(KORVAN_PYTHON3), QStringList{QStringLiteral(KORVAN_RESULT_TEST_DATA "/") + script} +
                                                     before + QStringList{QString::fromStdString(out.string())});
    EXPECT_TRUE(writer.waitForFinished(60000) && writer.exitCode() == 0) << writer.readAllStandardError().toStdString();
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(out)) files[e.path().filename().string()] = text(e.path());
    return files;
  }
  /// A FrontISTR log of one step, and a steady SU2 history.
  static std::string frontIstrLog() {
    return "#### Result step=     1\n#### Result time= 1.0000E+00\n"
           "   //U1  1.0000E-03         1 -2.0000E-03         2\n ### End ###\n";
  }
  static std::string su2SteadyHistory() { return "\"Inner_Iter\",    \"rms[Rho]\"\n           9,  -3.5\n"; }
  /// An Elmer result file of two nodes, and their temperatures at the time 1.
  static std::string elmerResults() { return "ASCII 3\nTime: 1 1 1.0\ntemperature\nPerm: 2 2\n1 1\n2 2\n10.0\n20.0\n"; }
  /// FrontISTR's text results of two nodes in one step, with their displacements.
  static std::string frontResults() {
    return "*fstrresult 2.0\n*comment\nresult\n*global\n1\n1\nTOTALTIME\n1.0\n*data\n2 1\n1 0\n3\nDISPLACEMENT\n"
           "1 0.1 0.2 0.3\n2 0.4 0.5 0.6\n";
  }
  std::string errors() const {
    std::string all;
    for (const std::string& e : console.errors) all += e;
    return all;
  }
  bool solvedMessage() const {
    for (const std::string& line : console.logs)
      if (line.find("Solved successfully.") != std::string::npos) return true;
    return false;
  }
  /// The solution of a run whose input went away while it ran: not solved, not valid, and the
  /// console saying `why` in place of the solved message.
  void expectUnsolvedSaying(const char* why) {
    EXPECT_FALSE(solution->isSolved()) << solution->getSolvedState();
    EXPECT_NE(solution->getObjectState(), Interface::Valid);
    EXPECT_FALSE(solvedMessage());
    EXPECT_TRUE(console.anyErrorContains(why)) << errors();
  }

  femtest::ConsoleCapture console;
  decltype(Fem::KeyObjectHooks::writeSolverMesh) modelWriteSolverMesh;
  std::vector<int> meshFormats;
  Viraz::PreferenceManager* prefs = nullptr;
  bool savedMaxThreads = true;
  int savedThreads = 1;
  Fem::FemStudySettings* settings = nullptr;
  std::string folder, file, studyFolder;
  unsigned unitSystem = 1;
  double length = 1.0, stress = 1.0, power = 1.0;
  bool thermal = false;
  bool heldOnly = false;
  bool frequency = false;  ///< the bar's step is a frequency step
  const double a = 0.1, L = 1.0, E = 210e9;
  const int n = 10;
};

class CcxSolve : public SolveTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(CcxSolve, BarUnderPressureShortensByPLOverE) {
  useSystem(GetParam());
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors() << text(fs::path(studyFolder) / "calculix_korvan.inp");
  EXPECT_TRUE(solvedMessage());
  EXPECT_EQ(solution->getDeckUnitSystem(), static_cast<int>(GetParam()));
  const auto blocks = ccxTest::readFrd(fs::path(studyFolder) / "calculix_korvan.frd");
  const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP");
  ASSERT_NE(disp, nullptr);
  const double expected = -10e6 * L / E * length;
  for (unsigned node : ccxTest::layerNodes(n)) EXPECT_NEAR(disp->values.at(node)[2], expected, 1e-4 * std::abs(expected));
  // The log's step times are in the result hub.
  kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
  ASSERT_NE(result, nullptr);
  double time = 0.0;
  ASSERT_TRUE(result->getTimeFreq(1, time));
  EXPECT_EQ(time, 1.0);
  // A CalculiX run has no step table.
  solution->loadGphEditorDataIfNeed();
  EXPECT_FALSE(solution->tablesLoaded());
  // ccx ran in the study folder: nothing of it lands in the caller's folder.
  EXPECT_TRUE(fs::exists(fs::path(studyFolder) / "spooles.out") || !fs::exists(fs::current_path() / "spooles.out"));

  // Reopening reads the log again; without it the solution is failed.
  auto* reopened = savedAndReopenedSolution();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->getSolvedState(), SOLVED_CALCULIX);
  EXPECT_EQ(reopened->getDeckUnitSystem(), static_cast<int>(GetParam()));
  fs::remove(fs::path(studyFolder) / "calculix_korvan.sta");
  reopened = reopenedSolution();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->getSolvedState(), SOLVED_FAILED);
  EXPECT_EQ(reopened->getObjectState(), Interface::Error);
}

// The slab: T = (k/L T0 + h Ta) / (k/L + h) = (50 * 100 + 1 * 20) / 51 = 98.431 degrees Celsius.
TEST_P(CcxSolve, SlabWithAFilm) {
  useSystem(GetParam());
  thermal = true;
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors() << text(fs::path(studyFolder) / "calculix_korvan.inp");
  const auto blocks = ccxTest::readFrd(fs::path(studyFolder) / "calculix_korvan.frd");
  const ccxTest::FrdBlock* temperatures = ccxTest::lastBlock(blocks, "NDTEMP");
  ASSERT_NE(temperatures, nullptr);
  const double expected = (50.0 * 100.0 + 1.0 * 20.0) / 51.0 + 273.15;
  EXPECT_NEAR(expected - 273.15, 98.431, 5e-4);
  for (unsigned node : ccxTest::layerNodes(n)) EXPECT_NEAR(temperatures->values.at(node)[0], expected, 2e-5 * expected);
}

INSTANTIATE_TEST_SUITE_P(Systems, CcxSolve, ::testing::Values(1u, 3u),
                         [](const ::testing::TestParamInfo<unsigned>& info) { return info.param == 1 ? "SI" : "mmts"; });

// A run stopped or failed after one that solved, its status file written before it ended: the
// solution is not solved and holds none of the first run's results, and saved and opened again it
// stays unsolved, reading neither the first run's results nor the status file the stopped one left.
class RunAfterASolvedOne : public SolveTest, public ::testing::WithParamInterface<int> {};

TEST_P(RunAfterASolvedOne, EndsUnsolvedThroughSavingAndOpening) {
  enum { Cancelled, ExitStatus, Crash, TimedOut };
  const int how = GetParam();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors();
  ASSERT_NE(kvRst::GetResultHub().getResultObject(solution->getObjectId()), nullptr);
  const std::string firstResults = text(fs::path(studyFolder) / "calculix_korvan.frd");
  ASSERT_FALSE(firstResults.empty());

  placeStatusSource();
  useStandIn({"copy good.src calculix_korvan.sta",
              how == Cancelled || how == TimedOut ? "hang" : how == ExitStatus ? "exit 3" : "segv"});
  if (how == Cancelled) Fem::FemModelHelperBase::setCancelRequest([] { return true; });
  if (how == TimedOut) Fem::FemModelHelperBase::setRunTimeoutMs(1000);
  console.logs.clear();
  console.errors.clear();
  solution->solve();
  Fem::FemModelHelperBase::setCancelRequest({});
  Fem::FemModelHelperBase::setRunTimeoutMs(120000);
  EXPECT_FALSE(solvedMessage());
  EXPECT_TRUE(console.anyErrorContains("failed to solve the model")) << errors();
  if (how == Cancelled) {
    EXPECT_TRUE(console.anyErrorContains("the run was cancelled")) << errors();
  } else if (how == TimedOut) {
    EXPECT_TRUE(console.anyErrorContains("longer than its time-out")) << errors();
  }
  EXPECT_EQ(solution->getSolvedState(), SOLVED_NONE);
  EXPECT_EQ(kvRst::GetResultHub().getResultObject(solution->getObjectId()), nullptr);
  EXPECT_FALSE(fs::exists(fs::path(studyFolder) / "calculix_korvan.frd") &&
               text(fs::path(studyFolder) / "calculix_korvan.frd") == firstResults);

  auto* reopened = savedAndReopenedSolution();
  ASSERT_NE(reopened, nullptr);
  auto* project = femProject();
  EXPECT_EQ(reopened->getSolvedState(), SOLVED_NONE) << errors();
  EXPECT_EQ(reopened->getRunSolvedState(), 0);
  EXPECT_EQ(kvRst::GetResultHub().getResultObject(reopened->getObjectId()), nullptr);

  // The next run of ccx is taken as a whole: nothing the stopped run left (its status file, the
  // stand-in's own files) stands in its way or in its results, which are the first run's answer.
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QStringLiteral(KORVAN_CCX));
  for (Obj::ProjectObject* key : {project->getGeometryGroup(), project->getMeshGroup(), project->getStudy()})
    key->setObjectState(Interface::Valid);
  console.logs.clear();
  console.errors.clear();
  reopened->solve();
  ASSERT_EQ(reopened->getSolvedState(), SOLVED_CALCULIX) << errors();
  EXPECT_TRUE(solvedMessage());
  EXPECT_EQ(reopened->getRunSolvedState(), SOLVED_CALCULIX);
  ASSERT_NE(kvRst::GetResultHub().getResultObject(reopened->getObjectId()), nullptr);
  const auto blocks = ccxTest::readFrd(fs::path(studyFolder) / "calculix_korvan.frd");
  const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP");
  ASSERT_NE(disp, nullptr);
  const double expected = -10e6 * L / E * length;
  for (unsigned node : ccxTest::layerNodes(n)) EXPECT_NEAR(disp->values.at(node)[2], expected, 1e-4 * std::abs(expected));
  reopened = savedAndReopenedSolution();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->getSolvedState(), SOLVED_CALCULIX) << errors();
}

INSTANTIATE_TEST_SUITE_P(Ends, RunAfterASolvedOne, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 0   ? "Cancelled"
                                  : info.param == 1 ? "ExitStatus"
                                  : info.param == 2 ? "Crash"
                                                    : "TimedOut";
                         });

// A file saved with its run solved, a later run stopped after it wrote its status file, and the
// file opened again without saving: the saved run's files are gone from the folder, and the
// stopped run's status file is no log of the saved run. The solution opens failed, holding no
// results, and the next solve solves.
TEST_F(SolveTest, AFileSavedSolvedOpensFailedAfterALaterRunWasStopped) {
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors();
  ASSERT_TRUE(saveAs(file));
  for (const char* ending : {"exit 3", "segv", "hang"}) {
    SCOPED_TRACE(ending);
    auto* project = femProject();
    ASSERT_NE(project, nullptr);
    auto* current = dynamic_cast<Fem::FemSolution*>(project->getSolution());
    ASSERT_NE(current, nullptr);
    for (Obj::ProjectObject* key : {project->getGeometryGroup(), project->getMeshGroup(), project->getStudy()})
      key->setObjectState(Interface::Valid);
    placeStatusSource();
    useStandIn({"copy good.src calculix_korvan.sta", ending});
    if (std::string(ending) == "hang") Fem::FemModelHelperBase::setRunTimeoutMs(1000);
    current->solve();
    Fem::FemModelHelperBase::setRunTimeoutMs(120000);
    ASSERT_EQ(current->getSolvedState(), SOLVED_NONE) << errors();
    ASSERT_TRUE(fs::exists(fs::path(studyFolder) / "calculix_korvan.sta"));

    console.errors.clear();
    auto* reopened = reopenedSolution();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getSolvedState(), SOLVED_FAILED) << errors();
    EXPECT_TRUE(console.anyErrorContains("a later run there was stopped or failed")) << errors();
    EXPECT_FALSE(reopened->isSolved());
    EXPECT_EQ(kvRst::GetResultHub().getResultObject(reopened->getObjectId()), nullptr);
  }
  // Read on request, the stopped run's files are the solution's run: saved, it opens so.
  {
    auto* current = dynamic_cast<Fem::FemSolution*>(femProject()->getSolution());
    ASSERT_TRUE(current->readResultFiles(QString::fromStdString(studyFolder))) << errors();
    ASSERT_EQ(current->getSolvedState(), SOLVED_CALCULIX) << errors();
    auto* reopened = savedAndReopenedSolution();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getSolvedState(), SOLVED_CALCULIX) << errors();
  }
  // The next run of ccx solves, and the file saved after it opens solved.
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QStringLiteral(KORVAN_CCX));
  auto* project = femProject();
  for (Obj::ProjectObject* key : {project->getGeometryGroup(), project->getMeshGroup(), project->getStudy()})
    key->setObjectState(Interface::Valid);
  auto* current = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  current->solve();
  ASSERT_EQ(current->getSolvedState(), SOLVED_CALCULIX) << errors();
  auto* reopened = savedAndReopenedSolution();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->getSolvedState(), SOLVED_CALCULIX) << errors();
}

TEST_F(SolveTest, TheRunGetsTheStudyFolderAndACleanedEnvironment) {
  // Variables a solver must not inherit, and search paths with empty and relative entries.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("LD_PRELOAD", "", 1);
  setenv("LD_LIBRARY_PATH", "/opt/inherited/lib", 1);
  setenv("PATH", (":" + oldPath + ":bin::").c_str(), 1);
  placeStatusSource();
  useStandIn({"copy good.src calculix_korvan.sta"});
  solution->solve();
  setenv("PATH", oldPath.c_str(), 1);
  unsetenv("LD_PRELOAD");
  unsetenv("LD_LIBRARY_PATH");
  const Record r = readRecord(fs::path(studyFolder) / "standin.txt");
  ASSERT_EQ(r.args.size(), 3u);
  EXPECT_EQ(r.args[1], "-i");
  EXPECT_EQ(r.args[2], "calculix_korvan");
  EXPECT_EQ(fs::canonical(r.cwd), fs::canonical(studyFolder));
  EXPECT_EQ(r.env.count("LD_PRELOAD"), 0u);
  EXPECT_EQ(r.env.count("LD_LIBRARY_PATH"), 0u);
  ASSERT_EQ(r.env.count("OMP_NUM_THREADS"), 1u);
  EXPECT_GE(std::stoi(r.env.at("OMP_NUM_THREADS")), 1);
  const std::string path = r.env.count("PATH") ? r.env.at("PATH") : "";
  EXPECT_EQ(path.find("::"), std::string::npos) << path;
  EXPECT_NE(path.front(), ':') << path;
  EXPECT_NE(path.back(), ':') << path;
  EXPECT_EQ((":" + path + ":").find(":bin:"), std::string::npos) << path;
  EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX);
  EXPECT_TRUE(solvedMessage());
}

TEST_F(SolveTest, TheFrontIstrRunTakesTheSameRules) {
  settings->Solver.set_value(3L);  // FrontISTR
  markReady();
  Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_STANDIN));
  useStandIn({"write 0.log"});
  solution->solve();
  const Record r = readRecord(fs::path(studyFolder) / "standin.txt");
  ASSERT_EQ(r.args.size(), 2u) << errors();
  EXPECT_EQ(r.args[1], studyFolder);
  EXPECT_EQ(fs::canonical(r.cwd), fs::canonical(studyFolder));
  EXPECT_EQ(r.env.count("LD_PRELOAD"), 0u);
  EXPECT_EQ(r.env.count("OMP_NUM_THREADS"), 1u);
  // The stand-in's log is no FrontISTR log: the run ended, but its log does not read. It is not
  // solved and says so, where it said "Solved successfully." first.
  EXPECT_FALSE(solvedMessage());
  EXPECT_EQ(solution->getSolvedState(), SOLVED_FAILED);
  EXPECT_TRUE(console.anyErrorContains("the solver's log in " + studyFolder + " does not read: the run is not solved"))
      << errors();
}

// A project saved under a relative file name (a batch client's "model.kvdb", or one starting with
// a dash) has its study folder named by the absolute path: the programs run in that folder, and
// the folder or the files they are given on the command line, resolved from there, are the
// study's own, never another path below it, and never a word a program could read as an option.
TEST_F(SolveTest, AProjectSavedUnderARelativeNameGivesItsProgramsTheStudysOwnPaths) {
  struct Cwd {
    fs::path before = fs::current_path();
    ~Cwd() { fs::current_path(before); }
  } cwd;
  const fs::path base = scratch("relative name");
  fs::current_path(base);
  ASSERT_TRUE(saveAs("-model.kvdb"));
  studyFolder = fem->getProjectFolder().toStdString();
  ASSERT_TRUE(fs::equivalent(base / ("-model/proj" + std::to_string(fem->getProjectId())), studyFolder)) << studyFolder;
  settings->Solver.set_value(3L);  // FrontISTR
  markReady();
  Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_STANDIN));
  useStandIn({"write 0.log"});
  solution->solve();
  Record r = readRecord(fs::path(studyFolder) / "standin.txt");
  ASSERT_EQ(r.args.size(), 2u) << errors();
  std::error_code ec;
  EXPECT_TRUE(fs::equivalent(fs::path(r.cwd) / r.args[1], studyFolder, ec)) << r.cwd << " " << r.args[1];
  EXPECT_EQ(r.args[1].front(), '/') << r.args[1];
  // The solvers run by a program of their own, given their input's path.
  GetCaeHub()->setCAE(fem->getProjectId(), makeCase());
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_SU2_FILE, QStringLiteral(KORVAN_STANDIN));
  fs::remove(fs::path(studyFolder) / "standin.txt");
  solution->getHelper()->runSolverSu2(QString::fromStdString(studyFolder));
  r = readRecord(fs::path(studyFolder) / "standin.txt");
  ASSERT_FALSE(r.args.empty()) << errors();
  EXPECT_EQ(r.args.back().front(), '/') << r.args.back();
  EXPECT_TRUE(fs::equivalent((fs::path(r.cwd) / r.args.back()).parent_path(), studyFolder, ec)) << r.args.back();
}

// A batch host has no Qt application object, whose folder the solver programs lie in: they are
// then those beside the running program, never a program of that name in the current folder.
TEST(SolverProgram, WithoutAnApplicationObjectItIsBesideTheRunningProgram) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  Fem::FemModelHelperBase::setFrontSolverProgram({});
  const fs::path planted = femtest::freshFolder("planted solver");
  std::ofstream(planted / "KorvanFemSolver2") << "#!/bin/sh\n";
  fs::permissions(planted / "KorvanFemSolver2", fs::perms::owner_all);
  const fs::path before = fs::current_path();
  fs::current_path(planted);
  const std::string program = Fem::FemModelHelperBase::frontSolverProgram().toStdString();
  const std::string folder = Fem::FemModelHelperBase::programFolder().toStdString();
  fs::current_path(before);
  const fs::path beside = fs::canonical("/proc/self/exe").parent_path();
  EXPECT_EQ(folder, beside.string());
  EXPECT_EQ(program, (beside / "KorvanFemSolver2").string());
}

TEST_F(SolveTest, FailedRunsAreFailuresAndNeverSolved) {
  placeStatusSource();
  struct Case {
    const char* what;
    std::vector<std::string> commands;
  };
  const std::vector<Case> cases = {
      {"exit 3", {"copy good.src calculix_korvan.sta", "exit 3"}},
      {"segmentation fault", {"copy good.src calculix_korvan.sta", "segv"}},
      {"error line with exit 0", {"copy good.src calculix_korvan.sta", "print *ERROR in readinput: cannot open file"}},
      {"nothing written over old outputs", {}},
  };
  for (const Case& c : cases) {
    // Old outputs of an earlier run lie in the folder.
    fs::create_directories(studyFolder);
    std::ofstream(fs::path(studyFolder) / "calculix_korvan.sta") << text(fs::path(studyFolder) / "good.src");
    std::ofstream(fs::path(studyFolder) / "calculix_korvan.frd") << "old";
    useStandIn(c.commands);
    console.logs.clear();
    console.errors.clear();
    solution->solve();
    EXPECT_FALSE(solvedMessage()) << c.what;
    EXPECT_EQ(solution->getSolvedState(), SOLVED_NONE) << c.what;
    EXPECT_TRUE(console.anyErrorContains("failed to solve the model")) << c.what;
    EXPECT_FALSE(fs::exists(fs::path(studyFolder) / "calculix_korvan.frd")) << c.what;
  }
}

// Whether the run wrote its status file, or its equation solver's message file, is told by the
// files themselves, not by the clock: one set back by an hour while ccx ran stamps them an hour
// before the run's start, which failed a run that had solved ("the solver did not write") and
// gave a failure without its reason. A clock a day ahead changes nothing either.
TEST_F(SolveTest, FilesWrittenWhileTheClockWasSetBackAreTheRunsOwn) {
  placeStatusSource();
  std::ofstream(fs::path(studyFolder) / "singular.src") << " matrix found to be singular\n";
  const struct {
    const char* what;
    std::vector<std::string> commands;
    const char* error;  // none: solved
  } cases[] = {
      {"status an hour back", {"copy good.src calculix_korvan.sta", "stamp calculix_korvan.sta -3600"}, nullptr},
      {"status a day ahead", {"copy good.src calculix_korvan.sta", "stamp calculix_korvan.sta 86400"}, nullptr},
      {"message an hour back", {"copy singular.src spooles.out", "stamp spooles.out -3600", "exit 255"},
       "Error: the solver ended with status 255: matrix found to be singular.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useStandIn(c.commands);
    console.logs.clear();
    console.errors.clear();
    solution->solve();
    if (!c.error) {
      EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors();
      EXPECT_TRUE(solvedMessage()) << errors();
    } else {
      EXPECT_EQ(solution->getSolvedState(), SOLVED_NONE);
      EXPECT_TRUE(console.anyErrorContains(c.error)) << errors();
    }
  }
}

// The failure of a run that ccx stopped says ccx's reason whole: a stiffness matrix that its
// equation solver finds singular (a spring that holds its free end only along its axis), which
// ccx tells with status 255 in a line of no "*ERROR", and an error that ccx breaks over lines (a
// Young's modulus of 0). The failure gave the status alone, and the error's first line alone.
// The program run is ccx itself, on the case's deck.
TEST_F(SolveTest, TheFailureOfARunThatCcxStoppedSaysCcxsReason) {
  if (!fs::exists(KORVAN_CCX)) GTEST_SKIP() << "ccx is not installed";
  const std::string model = "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n"
                            "7, 1, 1, 1\n8, 0, 1, 1\n*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                            "*MATERIAL, NAME=STEEL\n*ELASTIC\n0., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
                            "*STEP\n*STATIC\n*BOUNDARY\n1, 1, 3\n4, 1, 3\n5, 1, 3\n8, 1, 3\n*CLOAD\n2, 1, 10.\n"
                            "*NODE FILE\nU\n*END STEP\n";
  const struct {
    const char* what;
    std::string deck;
    const char* reason;
  } cases[] = {
      {"singular matrix",
       "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n*ELEMENT, TYPE=SPRINGA, ELSET=ESPR\n1, 1, 2\n*SPRING, ELSET=ESPR\n1000.\n"
       "*STEP\n*STATIC\n*BOUNDARY\n1, 1, 3\n*CLOAD\n2, 1, 10.\n*NODE FILE\nU\n*END STEP\n",
       "the solver ended with status 255: matrix found to be singular."},
      {"error over two lines", model,
       "the solver ended with status 201: *ERROR reading *ELASTIC: the Young modulus should exceed 0.0."},
  };
  const fs::path tools = scratch("ccx on a deck, with blanks");
  const fs::path program = tools / "ccx on the deck";
  std::ofstream(program) << "#!/bin/sh\ncp \"$(dirname \"$0\")/deck.inp\" calculix_korvan.inp && exec \""
                         << KORVAN_CCX << "\" \"$@\"\n";
  fs::permissions(program, fs::perms::owner_all);
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QString::fromStdString(program.string()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(tools / "deck.inp") << c.deck;
    console.logs.clear();
    console.errors.clear();
    solution->solve();
    EXPECT_FALSE(solvedMessage());
    EXPECT_EQ(solution->getSolvedState(), SOLVED_NONE);
    EXPECT_TRUE(console.anyErrorContains(std::string("Error: ") + c.reason + "\n")) << errors();
    EXPECT_TRUE(console.anyErrorContains("failed to solve the model")) << errors();
  }
}

TEST_F(SolveTest, ARunWhoseExitStatusIsLostIsAFailureThatSaysSo) {
  // With SIGCHLD ignored the kernel reaps the solver itself and its status is gone: the run is no
  // success, and the message names no signal the solver never had.
  placeStatusSource();
  useStandIn({"copy good.src calculix_korvan.sta"});
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
  solution->solve();
  ::sigaction(SIGCHLD, &previous, nullptr);
  EXPECT_FALSE(solvedMessage());
  EXPECT_EQ(solution->getSolvedState(), SOLVED_NONE);
  EXPECT_TRUE(console.anyErrorContains("Error: how the solver ended is unknown: the exit status of")) << errors();
  EXPECT_FALSE(console.anyErrorContains("signal 0")) << errors();
}

// A run whose log reads but whose result file holds none of its results (cut short before its
// first results, as on a full disk) is no solved run: a read of the same folder refuses it too.
TEST_F(SolveTest, ARunWhoseResultFileHoldsNoResultsIsNotSolved) {
  placeStatusSource();
  std::ofstream(fs::path(studyFolder) / "cut.src") << "    1C\n    1UUSER\n";
  useStandIn({"copy good.src calculix_korvan.sta", "copy cut.src calculix_korvan.frd"});
  solution->solve();
  EXPECT_FALSE(solvedMessage());
  EXPECT_EQ(solution->getSolvedState(), SOLVED_FAILED);
  EXPECT_TRUE(console.anyErrorContains("calculix_korvan.frd holds no results of the run (none of its first set, 1"))
      << errors();
  EXPECT_FALSE(console.anyErrorContains("does not read: the run is not solved")) << errors();
}

TEST_F(SolveTest, AProgramThatCannotRunChangesNothing) {
  placeStatusSource();
  useStandIn({"copy good.src calculix_korvan.sta"});
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX);
  std::ofstream(fs::path(studyFolder) / "calculix_korvan.frd") << "results of the last run";
  const fs::path plain = fs::path(folder) / "plain-file";
  std::ofstream(plain) << "#!/bin/sh\n";
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  for (const std::string& program : {std::string("/nonexistent/ccx"), plain.string(), folder, std::string("ccx"),
                                     std::string("Undefined")}) {
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QString::fromStdString(program));
    console.errors.clear();
    solution->solve();
    EXPECT_TRUE(console.anyErrorContains("Cannot allocate solver at")) << program;
    EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << program;
    EXPECT_EQ(text(fs::path(studyFolder) / "calculix_korvan.frd"), "results of the last run") << program;
  }
}

TEST_F(SolveTest, TimeOutAndCancelEndTheWholeProcessGroup) {
  // The cancel request is asked during the solve below: what it refers to lives as long.
  bool asked = false;
  for (int round = 0; round < 2; ++round) {
    useStandIn({"child", "hang"});
    const auto start = std::chrono::steady_clock::now();
    if (round == 0) {
      Fem::FemModelHelperBase::setRunTimeoutMs(1500);
    } else {
      Fem::FemModelHelperBase::setRunTimeoutMs(120000);
      Fem::FemModelHelperBase::setCancelRequest([&, start] {
        // A second solve, a deck export and a result read while the run is active are refused.
        if (!asked) {
          asked = true;
          solution->solve();
          EXPECT_FALSE(solution->exportCalculiXSolverScripts(QString()));
          EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(studyFolder)));
        }
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1000);
      });
    }
    console.errors.clear();
    solution->solve();
    const Record r = readRecord(fs::path(studyFolder) / "standin.txt");
    EXPECT_FALSE(groupAlive(r.pid)) << round;
    EXPECT_FALSE(solvedMessage());
    EXPECT_EQ(solution->getSolvedState(), SOLVED_NONE);
    EXPECT_TRUE(console.anyErrorContains(round == 0 ? "time-out" : "cancelled")) << round;
    if (round == 1) {
      EXPECT_TRUE(console.anyErrorContains("a solve is running already"));
      EXPECT_TRUE(console.anyErrorContains("a solver is running; wait for it to end"));
    }
  }
}

// A mesher run and a solve share the study folder and each puts its files aside there while it
// writes its own: a host's event loop may ask for one while the other runs, and it is refused,
// so that neither takes the other's set-aside files for what a crashed run left.
TEST_F(SolveTest, AMesherRunAndASolveNeverRunAtOnce) {
  auto* library = Obj::Application::_pcSingleton->get_project("Materials");
  auto* steel = library ? dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", "Steel")) : nullptr;
  ASSERT_NE(steel, nullptr);
  steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                         new kvMat::IsotropicElasticity(E, kvUnit::UnitType(51), 0.3));
  steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::Density,
                                         new kvMat::Density(7850.0, kvUnit::UnitType(10)));
  addBox(fem, 1, 1, 1, "Box")->Material.set_valueId_no_event(steel->getObjectId());
  auto* group = dynamic_cast<Fem::FemMeshGroup*>(fem->add_object("Fem::FemMeshGroup", "Remesh"));
  ASSERT_NE(group, nullptr);
  group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
  markReady();
  fs::create_directories(studyFolder);
  const std::vector<std::string> lastMesh = {"minput.json", "s2m.h5"};
  for (const std::string& name : lastMesh) std::ofstream(fs::path(studyFolder) / name) << name << " of the last run\n";
  const auto leftAside = [this] {
    std::string found;
    for (const fs::directory_entry& entry : fs::directory_iterator(studyFolder))
      if (entry.path().filename().string().rfind(".last-run", 0) == 0) found += entry.path().filename().string() + " ";
    return found;
  };
  placeStatusSource();
  useStandIn({"copy good.src calculix_korvan.sta"});
  int mesherRuns = 0;
  Fem::setProgramRunner([&](const Fem::ProgramRun&) {
    ++mesherRuns;
    solution->solve();
    EXPECT_FALSE(solution->exportCalculiXSolverScripts(QString()));
    Fem::ProgramRunResult failed;
    failed.started = true;
    failed.exited = true;
    failed.exitCode = 1;
    return failed;
  });
  group->run_global_mesh();
  EXPECT_EQ(mesherRuns, 1);
  EXPECT_FALSE(solvedMessage());
  // The refusals name what runs: a mesher, not a solve or a solver.
  EXPECT_TRUE(console.anyErrorContains("Error: a mesher is running; wait for it to end before solving.")) << errors();
  EXPECT_TRUE(console.anyErrorContains("Error: a mesher is running; wait for it to end.\n")) << errors();
  EXPECT_FALSE(console.anyErrorContains("a solve")) << errors();
  EXPECT_FALSE(console.anyErrorContains("a solver is")) << errors();
  for (const std::string& name : lastMesh) EXPECT_EQ(text(fs::path(studyFolder) / name), name + " of the last run\n");
  EXPECT_EQ(leftAside(), "");

  console.errors.clear();
  useStandIn({"hang"});
  Fem::FemModelHelperBase::setCancelRequest([&] {
    group->run_global_mesh();
    return true;
  });
  solution->solve();
  Fem::FemModelHelperBase::setCancelRequest({});
  Fem::setProgramRunner(nullptr);
  EXPECT_EQ(mesherRuns, 1);
  EXPECT_TRUE(console.anyErrorContains("the run was cancelled")) << errors();
  EXPECT_TRUE(console.anyErrorContains("a solver or a mesher is running; wait for it to end before meshing"))
      << errors();
  for (const std::string& name : lastMesh) EXPECT_EQ(text(fs::path(studyFolder) / name), name + " of the last run\n");
  EXPECT_EQ(leftAside(), "");
}

// The same across processes: while the solver of a solve in another process (a second window on
// the project, a headless client) runs in the study folder, a solve, a deck export or a read of
// the results here in that folder is refused with the reason and leaves the folder alone, and
// the other solve reads the results of its own run.
TEST_F(SolveTest, ASolveOfAnotherProcessInTheStudyFolderRefusesSolvesAndExportsThere) {
  placeStatusSource();
  useStandIn({"copy good.src calculix_korvan.sta"});
  // The other process: its solver waits, at its first poll for a cancel, until it is let go on.
  femtest::OtherProcess other;
  ASSERT_TRUE(other.start([&](const femtest::OtherProcess::Pause& pause) {
    bool waited = false;
    Fem::FemModelHelperBase::setCancelRequest(femtest::OtherProcess::pausingAtFirstPoll(pause, waited));
    solution->solve();
    return waited && solution->getSolvedState() == SOLVED_CALCULIX && solvedMessage() ? 0 : 3;
  }));
  ASSERT_TRUE(other.awaitPause());
  // What the other run wrote and its solver reads: the folder's entries, each with a digest of
  // what it holds, but those its solver (the stand-in) writes meanwhile.
  const auto written = [this] {
    std::map<std::string, std::size_t> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(studyFolder)) {
      const std::string name = entry.path().filename().string();
      if (name == "standin.txt" || name == "calculix_korvan.sta") continue;
      found[name] = entry.is_regular_file() ? std::hash<std::string>()(text(entry.path())) : 0;
    }
    return found;
  };
  const std::map<std::string, std::size_t> before = written();
  ASSERT_EQ(before.count("calculix_korvan.inp"), 1u);
  solution->solve();
  EXPECT_FALSE(solution->exportCalculiXSolverScripts(QString()));
  EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(studyFolder)));
  EXPECT_EQ(written(), before);
  EXPECT_FALSE(solvedMessage());
  const std::string refusal = "of another process is writing into " + studyFolder;
  EXPECT_EQ(std::count_if(console.errors.begin(), console.errors.end(),
                          [&](const std::string& line) { return line.find(refusal) != std::string::npos; }),
            3)
      << errors();
  const int status = other.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Then the folder is this process's to solve in again.
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors();
}

// A project opened while a run of another process works in its study folder (a second window on
// the project solves it) keeps the state it was saved with: the folder holds no run's outcome
// then (the last run's files put aside, the running solver's unfinished). The state fell to
// failed and a save stored that. Once that run has ended, opening reads the folder's run again.
TEST_F(SolveTest, AProjectOpenedWhileARunOfAnotherProcessWorksInItsFolderKeepsItsSavedState) {
  placeStatusSource();
  useStandIn({"copy good.src calculix_korvan.sta"});
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors();
  ASSERT_TRUE(saveAs(file));
  const std::string notice = "of another process is writing into " + studyFolder;
  const auto noticed = [&] {
    return std::any_of(console.warnings.begin(), console.warnings.end(),
                       [&](const std::string& line) { return line.find(notice) != std::string::npos; });
  };
  {
    femtest::OtherProcessRun other(studyFolder);
    ASSERT_TRUE(other.running());
    console.warnings.clear();
    auto* reopened = reopenedSolution();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getSolvedState(), SOLVED_CALCULIX) << errors();
    EXPECT_TRUE(noticed());
    EXPECT_TRUE(other.end());
  }
  console.warnings.clear();
  auto* reopened = reopenedSolution();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->getSolvedState(), SOLVED_CALCULIX) << errors();
  EXPECT_FALSE(noticed());
  // A log lost meanwhile is a failed run as before.
  fs::remove(fs::path(studyFolder) / "calculix_korvan.sta");
  reopened = reopenedSolution();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->getSolvedState(), SOLVED_FAILED);
}

/// Solves with a CalculiX run that succeeds, the object of the id removed at the run's first
/// poll for a cancel (as a host's event loop may remove it while the solver runs); the polls.
int solveRemovingWhileTheSolverRuns(Fem::ProjectFem* fem, Fem::FemSolution* solution, unsigned id) {
  int polls = 0;
  Fem::FemModelHelperBase::setCancelRequest([&] {
    if (polls++ == 0) fem->removeObject(id);
    return false;
  });
  solution->solve();
  Fem::FemModelHelperBase::setCancelRequest({});
  return polls;
}

// A host's event loop may remove the solution while its solver runs (the cancel poll stands for
// it here): the run that then succeeds ends without touching the solution again.
TEST_F(SolveTest, ASolutionRemovedWhileItsSolverRunsEndsTheRun) {
  placeStatusSource();
  useStandIn({"copy good.src calculix_korvan.sta"});
  const unsigned int id = solution->getObjectId();
  EXPECT_GT(solveRemovingWhileTheSolverRuns(fem, solution, id), 0);
  solution = nullptr;
  EXPECT_EQ(fem->get_object(id), nullptr);
  EXPECT_FALSE(solvedMessage());
  EXPECT_TRUE(console.anyErrorContains("was removed while it ran; its results are not read")) << errors();
  EXPECT_FALSE(Fem::FemModelHelperBase::isRunActive());
}

// The model changed while its solver ran (a host's event loop may change it; the cancel poll
// stands for it here): the deck the solver read is of the model as it was, and the run's
// results are out of date, as after a change once it ended. A run during which nothing
// changed, and the next solve after one that was outdated, are solved.
TEST_F(SolveTest, AModelChangedWhileItsSolverRunsLeavesTheResultsOutOfDate) {
  placeStatusSource();
  useStandIn({"copy good.src calculix_korvan.sta"});
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"nothing", {}},
      {"the project's ambient temperature", [&] { fem->AmbientTemperature.set_value(fem->AmbientTemperature.get_value() + 5.0); }},
      {"an output control of the solution", [&] { solution->OutputTimeLog.set_value(!solution->OutputTimeLog.get_value()); }},
      {"the study settings", [&] { settings->LargeDeflection.set_value(!settings->LargeDeflection.get_value()); }},
      {"the mesh", [&] { fem->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    markReady();
    console.logs.clear();
    console.warnings.clear();
    int polls = 0;
    Fem::FemModelHelperBase::setCancelRequest([&] {
      if (polls++ == 0 && c.change) c.change();
      return false;
    });
    solution->solve();
    Fem::FemModelHelperBase::setCancelRequest({});
    ASSERT_GT(polls, 0);
    if (!c.change) {
      EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors();
      EXPECT_TRUE(solvedMessage());
      continue;
    }
    EXPECT_EQ(solution->getSolvedState(), 2) << errors();
    EXPECT_FALSE(solution->isSolved());
    EXPECT_EQ(solution->getObjectState(), Interface::Obsolete);
    EXPECT_FALSE(solvedMessage());
    EXPECT_TRUE(std::any_of(console.warnings.begin(), console.warnings.end(), [](const std::string& w) {
      return w.find("the model changed while it ran") != std::string::npos;
    })) << errors();
    // Solved again with nothing changing, the run is the model's.
    markReady();
    solution->solve();
    EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors();
    EXPECT_EQ(solution->getObjectState(), Interface::Valid);
  }
}

// The same for the study the solver runs: the run that then succeeds is of a study the project
// no longer has, and the solution does not take it for solved.
TEST_F(SolveTest, AStudyRemovedWhileItsSolverRunsLeavesTheSolutionUnsolved) {
  placeStatusSource();
  useStandIn({"copy good.src calculix_korvan.sta"});
  EXPECT_GT(solveRemovingWhileTheSolverRuns(fem, solution, study->getObjectId()), 0);
  study = nullptr;
  EXPECT_EQ(fem->getStudy(), nullptr);
  expectUnsolvedSaying("its study was removed while the solver ran");
}

// And for the mesh group whose mesh the solver solves: the run that then succeeds is of a mesh
// the project no longer has, and the solution does not take it for solved.
TEST_F(SolveTest, AMeshGroupRemovedWhileItsSolverRunsLeavesTheSolutionUnsolved) {
  placeStatusSource();
  useStandIn({"copy good.src calculix_korvan.sta"});
  EXPECT_GT(solveRemovingWhileTheSolverRuns(fem, solution, mesh->getObjectId()), 0);
  mesh = nullptr;
  EXPECT_EQ(fem->getMeshGroup(), nullptr);
  expectUnsolvedSaying("its mesh group was removed while the solver ran");
}

// And for the study's settings, from which the deck was written: the run that then succeeds is
// of settings the project no longer has, and the solution does not take it for solved.
TEST_F(SolveTest, StudySettingsRemovedWhileTheirSolverRunsLeaveTheSolutionUnsolved) {
  placeStatusSource();
  useStandIn({"copy good.src calculix_korvan.sta"});
  EXPECT_GT(solveRemovingWhileTheSolverRuns(fem, solution, settings->getObjectId()), 0);
  settings = nullptr;
  EXPECT_EQ(study->getSettings(), nullptr);
  expectUnsolvedSaying("its study settings were removed while the solver ran");
}

TEST_F(SolveTest, AFolderWithABlankIsRefusedBeforeAnythingChanges) {
  const std::string spaced = scratch("with blank") + "/model.kvdb";
  ASSERT_TRUE(saveAs(spaced));
  markReady();
  solution->solve();
  EXPECT_TRUE(console.anyErrorContains("Mesh file path containing spaces"));
  EXPECT_FALSE(fs::exists(fs::path(fem->getProjectFolder().toStdString()) / "calculix_korvan.inp"));
}

// ccx runs in the study folder and is given only names relative to it: a folder whose path holds
// a comma, a semicolon, quotes, a backslash, a leading dash, letters beyond ASCII, a name of 200
// characters or more than 1000 characters in all solves, and its results are read back.
TEST_F(SolveTest, CcxSolvesInFoldersOfUnusualNames) {
  const std::string base = scratch("names");
  std::string deep = base + "/deep";
  while (deep.size() < 1000) deep += "/" + std::string(180, 'd');
  const std::vector<std::string> folders = {base + "/a,b;c", base + "/Anna's_\"best\"", base + "/back\\slash",
                                            base + "/-leading-dash", base + "/Br\xc3\xbc" "cke_\xe6\x97\xa5\xe6\x9c\xac",
                                            base + "/" + std::string(200, 'n'), deep};
  for (const std::string& folder : folders) {
    fs::create_directories(folder);
    ASSERT_TRUE(saveAs(folder + "/model.kvdb")) << folder;
    studyFolder = fem->getProjectFolder().toStdString();
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << folder << "\n" << errors();
    const auto blocks = ccxTest::readFrd(fs::path(studyFolder) / "calculix_korvan.frd");
    const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP");
    ASSERT_NE(disp, nullptr) << folder;
    const double expected = -10e6 * L / E;
    for (unsigned node : ccxTest::layerNodes(n)) EXPECT_NEAR(disp->values.at(node)[2], expected, 1e-4 * std::abs(expected));
  }
}

TEST_F(SolveTest, ResultFilesAreReadWhereTheyAreAndTheFolderStays) {
  const std::string elsewhere = scratch("results");
  std::ofstream(fs::path(elsewhere) / "calculix_korvan.sta")
      << "SUMMARY OF JOB INFORMATION\n  STEP      INC     ATT  ITRS     TOT TIME     STEP TIME      INC TIME\n"
      << "    1        1       1     2   0.100000E+01  0.100000E+01  0.100000E+01\n";
  GetCaeHub()->setCAE(fem->getProjectId(), makeCase());
  const QString before = fem->getProjectFolder();
  EXPECT_TRUE(solution->readResultFiles(QString::fromStdString(elsewhere)));
  EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX);
  EXPECT_EQ(fem->getProjectFolder(), before);
  EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(elsewhere + "/missing")));
  EXPECT_FALSE(fs::exists(elsewhere + "/missing"));
}

TEST_F(SolveTest, AFolderWithoutTheSolversLogKeepsTheResultsOfTheSolution) {
  const std::string elsewhere = scratch("results");
  std::ofstream(fs::path(elsewhere) / "calculix_korvan.sta")
      << "SUMMARY OF JOB INFORMATION\n  STEP      INC     ATT  ITRS     TOT TIME     STEP TIME      INC TIME\n"
      << "    1        1       1     2   0.100000E+01  0.100000E+01  0.100000E+01\n";
  GetCaeHub()->setCAE(fem->getProjectId(), makeCase());
  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(elsewhere)));
  ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX);
  // A folder of other files (or none at all of the run) is refused and says so.
  const std::string other = scratch("other");
  std::ofstream(fs::path(other) / "notes.txt") << "no run here";
  console.errors.clear();
  EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(other)));
  EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX);
  EXPECT_EQ(solution->getObjectState(), Interface::Valid);
  EXPECT_TRUE(console.anyErrorContains("calculix_korvan.sta")) << errors();
  // A log that is there but is none is a failed read, which keeps them as well.
  std::ofstream(fs::path(other) / "calculix_korvan.sta") << "SUMMARY OF JOB";
  EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(other)));
  EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX);
}

// A frequency run whose modes do not read (its status file lists no increment, as a frequency
// step's does, and it wrote no data file with the table of modes) is no solved run: the console
// says why and never "Solved successfully.", which it said before the reason. The same files
// read from a folder of their own are refused with the reason, then that the results shown are
// kept, where the last line said that the status file does not read as the solver's log.
TEST_F(SolveTest, ARunWhoseModesDoNotReadIsNeverSaidToBeSolved) {
  frequency = true;
  fs::create_directories(studyFolder);
  std::ofstream(fs::path(studyFolder) / "modes.src")
      << "SUMMARY OF JOB INFORMATION\n  STEP      INC     ATT  ITRS     TOT TIME     STEP TIME      INC TIME\n";
  useStandIn({"copy modes.src calculix_korvan.sta"});
  console.logs.clear();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), SOLVED_FAILED) << errors();
  EXPECT_TRUE(console.anyErrorContains("the modes of the run cannot be read")) << errors();
  EXPECT_FALSE(solvedMessage());

  const std::string elsewhere = scratch("modes not read");
  fs::copy_file(fs::path(studyFolder) / "calculix_korvan.sta", fs::path(elsewhere) / "calculix_korvan.sta");
  console.errors.clear();
  EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(elsewhere)));
  ASSERT_FALSE(console.errors.empty());
  EXPECT_TRUE(console.anyErrorContains("the modes of the run cannot be read")) << errors();
  EXPECT_FALSE(console.anyErrorContains("does not read as the solver's log")) << errors();
  EXPECT_NE(console.errors.back().find("Cannot read result files from " + elsewhere + "; the results shown are kept"),
            std::string::npos)
      << errors();
}

// Results read from a folder in a project that has not been solved since it was made or opened:
// the hub holds no case of it, and the run is read with the project's own physics and
// analysis, as on reopening a solved project.
TEST_F(SolveTest, ResultsAreReadInAProjectNotSolvedInThisSession) {
  const unsigned id = fem->getProjectId();
  GetCaeHub()->getRepository()->remove(id);
  EXPECT_EQ(readRunOfOneStep(2.0), std::vector<double>{2.0}) << errors();
  EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX);
  const CAESet* taken = GetCaeHub()->getCAE(id);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(static_cast<int>(taken->getPhysicsType()), fem->getPhysicsType());
  EXPECT_EQ(static_cast<int>(taken->getAnalysisType()), fem->getAnalysisType());
}

// The case hub keeps the case of each project's last solve under the project's id, and a
// Close All hands the ids out again from 1: a project made afterwards must not find the case of
// the closed one that had its id. Its results read from a folder take the times of their own
// status file, not the end times of the closed project's steps.
TEST_F(SolveTest, TheCaseOfAClosedProjectGoesWithIt) {
  CAESet* closed = makeCase();
  ASSERT_TRUE(closed->solvePart->setStepEndTimes(1, {5.0}));
  const unsigned id = fem->getProjectId();
  GetCaeHub()->setCAE(id, closed);
  Obj::Application::_pcSingleton->close_all_projects();
  EXPECT_EQ(GetCaeHub()->getCAE(id), nullptr);

  fem = newFemProject("Fem");
  ASSERT_EQ(fem->getProjectId(), id);
  solution = dynamic_cast<Fem::FemSolution*>(fem->getSolution());
  dynamic_cast<Fem::FemStudy*>(fem->getStudy())->getSettings()->Solver.set_value(1L);  // CalculiX
  EXPECT_EQ(readRunOfOneStep(1.0), std::vector<double>{1.0}) << errors();

  // The same for the other projects that hand the hub a case of their own, while the case of
  // the project left open stays.
  GetCaeHub()->setCAE(id, makeCase());
  for (Obj::Project* other : std::initializer_list<Obj::Project*>{newProject<Fem::ProjectCrossSection>("Sections"),
                                                                    newProject<Md::ProjectMd>("Atoms")}) {
    const unsigned otherId = other->getProjectId();
    GetCaeHub()->setCAE(otherId, new CAESet(otherId, other->getDocTag()));
    ASSERT_TRUE(Obj::Application::_pcSingleton->close_project(other->get_name()));
    EXPECT_EQ(GetCaeHub()->getCAE(otherId), nullptr) << otherId;
  }
  EXPECT_NE(GetCaeHub()->getCAE(id), nullptr);
}

TEST_F(SolveTest, AllResultsGoIntoTheChosenFolderUnderAPlainBaseNameOnly) {
  kvMsh::FEDisplayMesh mesh;
  const unsigned id = holdOneHexahedronSet(mesh);
  kvRst::CResultHub& hub = kvRst::GetResultHub();

  const fs::path root = scratch("export");
  const fs::path target = root / "target";
  fs::create_directories(target);
  EXPECT_TRUE(solution->exportEntireResults(kvRst::RST_SU2_VTU, QString::fromStdString(target.string()), "base"))
      << errors();
  EXPECT_TRUE(fs::exists(target / "base_00001.vtu"));
  for (const char* name : {"../escaped", "sub/base", "..", "a\nb"}) {
    console.errors.clear();
    EXPECT_FALSE(solution->exportEntireResults(kvRst::RST_SU2_VTU, QString::fromStdString(target.string()), name))
        << name;
    EXPECT_TRUE(console.anyErrorContains("Error: Failed to export results")) << name;
  }
  EXPECT_FALSE(fs::exists(root / "escaped_00001.vtu"));
  EXPECT_FALSE(fs::exists(target / "sub"));
  hub.clear(id);
}

// An export of every set that writes nothing says, after the base name, why: the format is not
// one the sets are written in, the results stand on no mesh, a file cannot be made (named, with
// its reason). It said "Failed to export results <base name>." alone.
TEST_F(SolveTest, AFailedExportOfEverySetSaysWhy) {
  kvMsh::FEDisplayMesh mesh;
  const unsigned id = holdOneHexahedronSet(mesh);
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const fs::path root = scratch("export-refusals");
  const fs::path notAFolder = root / "file";
  std::ofstream(notAFolder) << "a file where the folder would be";
  const struct {
    const char* what;
    kvRst::ResultFormat format;
    fs::path folder;
    bool withMesh;
    std::string why;  // the start of the reason
  } cases[] = {
      {"a reader's format", kvRst::RST_CALCULIX, root, true, "the sets are not exported in the result format 34."},
      {"no mesh", kvRst::RST_SU2_VTU, root, false, "the results have no mesh."},
      {"a file for the folder", kvRst::RST_TECPLOT, notAFolder, true,
       "cannot write " + (notAFolder / "base_00001.tec").string() + " ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hub.setResultInitialMesh(id, c.withMesh ? &mesh : nullptr);
    console.errors.clear();
    EXPECT_FALSE(solution->exportEntireResults(c.format, QString::fromStdString(c.folder.string()), "base"));
    ASSERT_EQ(console.errors.size(), 1u) << errors();
    const std::string lead = "Error: Failed to export results base: ";
    EXPECT_EQ(console.errors.front().rfind(lead + c.why, 0), 0u) << console.errors.front();
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);  // the file alone
  hub.clear(id);
}

// The results of a run read from a folder of its own are that folder's: an export reads the
// sets it does not hold yet from there, not from the project folder.
TEST_F(SolveTest, AnExportReadsTheSetsOfARunReadFromElsewhereFromItsFolder) {
  const fs::path elsewhere = scratch("run elsewhere");
  std::ofstream(elsewhere / "calculix_korvan.sta")
      << "SUMMARY OF JOB INFORMATION\n  STEP      INC     ATT  ITRS     TOT TIME     STEP TIME      INC TIME\n"
      << "    1        1       1     2   0.100000E+01  0.100000E+01  0.100000E+01\n";
  std::ofstream(elsewhere / "calculix_korvan.frd") << twoNodeResults(1);
  GetCaeHub()->setCAE(fem->getProjectId(), makeCase());
  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(elsewhere.string()))) << errors();
  ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX);
  EXPECT_EQ(fs::path(solution->getResultFilesFolder().toStdString()), fs::absolute(elsewhere));
  kvMsh::FEDisplayMesh mesh;
  mesh.addNode(0, 0, 0, 0);
  mesh.addNode(1, 1, 0, 0);
  mesh.addElement(1, 0, std::vector<unsigned>{0, 1}, 1);
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned id = solution->getObjectId();
  hub.setResultInitialMesh(id, &mesh);
  const fs::path target = scratch("export");
  EXPECT_TRUE(solution->exportEntireResults(kvRst::RST_TECPLOT, QString::fromStdString(target.string()), "base"))
      << errors();
  std::ifstream in(target / "base_00001.tec");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("1 0 0 0.4"), std::string::npos) << text;
  hub.clear(id);
}

// A run whose result file holds the results of its last step only (its first step wrote none)
// reads from its folder: the result file holds results of the run.
TEST_F(SolveTest, ARunWhoseResultFileHoldsItsLastStepOnlyReads) {
  const fs::path run = scratch("last step only");
  std::ofstream(run / "calculix_korvan.sta")
      << "SUMMARY OF JOB INFORMATION\n  STEP      INC     ATT  ITRS     TOT TIME     STEP TIME      INC TIME\n"
      << "    1        1       1     2   0.100000E+01  0.100000E+01  0.100000E+01\n"
      << "    2        1       1     2   0.200000E+01  0.100000E+01  0.100000E+01\n";
  std::ofstream(run / "calculix_korvan.frd") << twoNodeResults(2);
  GetCaeHub()->setCAE(fem->getProjectId(), makeCase());
  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(run.string()))) << errors();
  EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX);
  EXPECT_TRUE(kvRst::GetResultHub().has_nodal_solution(solution->getObjectId(), 2, "W"));
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
}

// Results read from a folder of an earlier run after the solution's own run was shown: what
// shows is that folder's run, as its result file holds it, and nothing of the run before.
TEST_F(SolveTest, ResultsReadFromAnotherFolderShowThatFoldersRunOnly) {
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors();
  const fs::path earlier = scratch("earlier run");
  for (const char* name : {"calculix_korvan.sta", "calculix_korvan.frd", "calculix_korvan.dat"})
    fs::copy_file(fs::path(studyFolder) / name, earlier / name);
  stress = 2.0;  // the next run presses twice as hard
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors();
  auto* shown = dynamic_cast<Fem::FemResultObject*>(fem->add_object("Fem::FemRstDeformation", "Deformation"));
  ASSERT_NE(shown, nullptr);
  solution->Member.add_value(shown);
  shown->setParent(solution);
  auto* probe = dynamic_cast<Fem::FemProbeObject*>(fem->add_object("Fem::FemProbeReactionForce", "Probe"));
  ASSERT_NE(probe, nullptr);
  solution->Member.add_value(probe);
  probe->setParent(solution);
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  // The W of the top's nodes in set 1 as the hub gives it, reading the run's file when it holds none.
  const auto top = [&](const Fem::FemSolution* of) {
    std::vector<double> w;
    const unsigned id = of->getObjectId();
    double* values = nullptr;
    std::size_t count = 0;
    short components = 0;
    std::pair<double, double> range;
    bool read = false;
    if (!hub.fetch_nodal_solution(id, 1, "W", kvRst::RST_CALCULIX, ANALYSIS_STATIC, of->getResultFilesFolder(), read,
                                  &values, count, components, range))
      return w;
    for (unsigned node : ccxTest::layerNodes(n)) {
      std::size_t at = 0;
      if (hub.get_node_position(id, 1, node, at) && at < count) w.push_back(values[at]);
    }
    return w;
  };
  const double expected = -10e6 * L / E;
  std::vector<double> w = top(solution);
  ASSERT_EQ(w.size(), 4u);
  for (double v : w) EXPECT_NEAR(v, 2 * expected, 1e-4 * std::abs(expected));
  shown->SetIsEvaluated(true);
  probe->SetIsEvaluated(true);

  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(earlier.string()))) << errors();
  EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX);
  EXPECT_FALSE(shown->IsEvaluated());
  EXPECT_FALSE(probe->IsEvaluated());
  const std::vector<ccxTest::FrdBlock> blocks = ccxTest::readFrd(earlier / "calculix_korvan.frd");
  const ccxTest::FrdBlock* written = ccxTest::lastBlock(blocks, "DISP");
  ASSERT_NE(written, nullptr);
  const auto expectEarlierRun = [&](const Fem::FemSolution* of) {
    const std::vector<double> w = top(of);
    ASSERT_EQ(w.size(), 4u);
    for (std::size_t k = 0; k < w.size(); ++k) {
      EXPECT_NEAR(w[k], expected, 1e-4 * std::abs(expected)) << "node " << ccxTest::layerNodes(n)[k];
      EXPECT_NEAR(w[k], written->values.at(ccxTest::layerNodes(n)[k])[2], 1e-6 * std::abs(expected));
    }
  };
  expectEarlierRun(solution);

  // Saved and opened again, it shows the same run, read from the same folder.
  auto* reopened = savedAndReopenedSolution();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->getSolvedState(), SOLVED_CALCULIX);
  EXPECT_EQ(fs::path(reopened->getResultFilesFolder().toStdString()), fs::absolute(earlier));
  expectEarlierRun(reopened);
  // A folder that is gone by the time the file is opened leaves a failed read, as a lost log does.
  ASSERT_TRUE(saveAs(file));
  fs::remove_all(earlier);
  reopened = reopenedSolution();
  ASSERT_NE(reopened, nullptr);
  auto* project = femProject();
  EXPECT_EQ(reopened->getSolvedState(), kvCAE::SOLVED_FAILED);
  // A solve of its own goes back to the project folder, and so does the file saved after it,
  // and a read of the project folder itself: that folder goes where the project file goes.
  stress = 1.0;
  for (Obj::ProjectObject* key : {project->getGeometryGroup(), project->getMeshGroup(), project->getStudy()})
    key->setObjectState(Interface::Valid);
  reopened->solve();
  ASSERT_EQ(reopened->getSolvedState(), SOLVED_CALCULIX) << errors();
  EXPECT_EQ(fs::path(reopened->getResultFilesFolder().toStdString()), fs::path(project->getProjectFolder().toStdString()));
  ASSERT_TRUE(reopened->readResultFiles(project->getProjectFolder())) << errors();
  ASSERT_TRUE(saveAs(file));
  const std::string moved = scratch("model moved");
  fs::remove(moved);
  fs::rename(folder, moved);
  reopened = reopenedSolution(moved + "/model.kvdb");
  ASSERT_NE(reopened, nullptr);
  project = femProject();
  EXPECT_EQ(reopened->getSolvedState(), SOLVED_CALCULIX);
  EXPECT_EQ(fs::path(reopened->getResultFilesFolder().toStdString()), fs::path(moved) / "model" / ("proj" + std::to_string(project->getProjectId())));
  EXPECT_EQ(fs::path(reopened->getResultFilesFolder().toStdString()), fs::path(project->getProjectFolder().toStdString()));
  hub.removeByObjId(reopened->getObjectId());
}

// A read of another folder that fails, in each way that folder's files can fail (its log, or its
// result file beside a log that reads), after a solve:
// the run shown stays, with its results in the hub, its solved and object state, its evaluated
// results, its post mesh, the folder its files are read from and the case of its solve. A good
// read afterwards still takes the other folder's run.
TEST_F(SolveTest, AFailedReadOfAnotherFolderKeepsTheRunShown) {
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors();
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned id = solution->getObjectId();
  const QString resultsFolder = solution->getResultFilesFolder();
  const auto displacements = [&] {
    double* values = nullptr;
    std::size_t count = 0;
    short components = 0;
    std::pair<double, double> range;
    bool read = false;
    if (!hub.fetch_nodal_solution(id, 1, "W", kvRst::RST_CALCULIX, ANALYSIS_STATIC, resultsFolder, read, &values,
                                  count, components, range))
      return std::vector<double>{};
    return std::vector<double>(values, values + count);
  };
  const std::vector<double> w = displacements();
  ASSERT_FALSE(w.empty());
  std::vector<double> times;
  ASSERT_TRUE(hub.get_times(id, times));
  auto* shown = dynamic_cast<Fem::FemResultObject*>(fem->add_object("Fem::FemRstDeformation", "Deformation"));
  ASSERT_NE(shown, nullptr);
  solution->Member.add_value(shown);
  shown->setParent(solution);
  shown->SetIsEvaluated(true);
  auto* meshes = dynamic_cast<kvMsh::MeshRepository*>(kvMsh::GetMeshHub()->getRepository());
  ASSERT_NE(meshes, nullptr);
  meshes->addPostMesh(id, new kvMsh::FEDisplayMesh(id, "post_assembly_mesh"));
  const CAESet* solved = GetCaeHub()->getCAE(fem->getProjectId());
  ASSERT_NE(solved, nullptr);

  const std::string status = text(fs::path(studyFolder) / "calculix_korvan.sta");
  const std::string titles = status.substr(0, status.find('\n') + 1);
  const std::string results = text(fs::path(studyFolder) / "calculix_korvan.frd");
  ASSERT_NE(results.find("1PSTEP"), std::string::npos);
  // The other solvers' logs beside result files that hold none of the run's results.
  const std::string frontLog = frontIstrLog(), su2History = su2SteadyHistory();
  const std::string timeHistory = writtenBy("t01_files.py", {QStringLiteral("write")}).at("radioss_korvanT01");
  const std::string animation = writtenBy("write_radioss_anim.py").at("radioss_korvanA001");
  const std::string flow = writtenBy("write_su2_vectors.py").at("flow.vtu");
  const std::string noText("\0\x01\xff\xfe\n\x7f", 6);
  const std::string dump = "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n"
                           "0 1\nITEM: ATOMS id type x y z\n1 1 0.5 0.5 0.5\n";
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;  // a name ending in "/" is a folder
    long solver = 1;                            // the study's: CalculiX
  };
  const Case cases[] = {
      {"an empty status file", {{"calculix_korvan.sta", ""}}},
      {"a status file cut in its first line", {{"calculix_korvan.sta", status.substr(0, 12)}}},
      {"a status file cut in its column titles", {{"calculix_korvan.sta", titles + "  STEP      INC"}}},
      {"a status file of other column titles", {{"calculix_korvan.sta", titles + "  STEP  TIME\n    1   1.0\n"}}},
      {"bytes of no text", {{"calculix_korvan.sta", std::string("\0\x01\xff\xfe\n\x7f", 6)}}},
      {"a LAMMPS log under the status file's name",
       {{"calculix_korvan.sta", "LAMMPS (29 Sep 2021)\nStep Temp PotEng\n 0 3 -6.77\nLoop time of 0.01\n"}}},
      {"a folder under the status file's name", {{"calculix_korvan.sta/", ""}}},
      {"the files of other solvers only", {{"0.log", "### Step 1\n"}, {"log.lammps", "LAMMPS\n"}}},
      // The run's own status file beside a result file that holds none of its results.
      {"an empty result file", {{"calculix_korvan.sta", status}, {"calculix_korvan.frd", ""}}},
      {"a result file cut before its results",
       {{"calculix_korvan.sta", status}, {"calculix_korvan.frd", results.substr(0, results.find("1PSTEP"))}}},
      {"a result file of bytes of no text",
       {{"calculix_korvan.sta", status}, {"calculix_korvan.frd", std::string("\0\x01\xff\xfe\n\x7f", 6)}}},
      {"a LAMMPS dump under the result file's name",
       {{"calculix_korvan.sta", status},
        {"calculix_korvan.frd", "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n"
                                "0 1\nITEM: ATOMS id type x y z\n1 1 0.5 0.5 0.5\n"}}},
      {"FrontISTR: an empty result file", {{"0.log", frontLog}, {"file_rst.0.1", ""}}, 3},
      {"FrontISTR: a result file cut before its rows",
       {{"0.log", frontLog}, {"file_rst.0.1", frontResults().substr(0, frontResults().find("1 0.1"))}}, 3},
      {"FrontISTR: a result file of bytes of no text", {{"0.log", frontLog}, {"file_rst.0.1", noText}}, 3},
      {"FrontISTR: a LAMMPS dump under the result file's name", {{"0.log", frontLog}, {"file_rst.0.1", dump}}, 3},
      // Elmer's result file is its log as well.
      {"Elmer: an empty result file", {{"elmer_korvan.result", ""}}, 2},
      {"Elmer: a result file cut in its first values",
       {{"elmer_korvan.result", elmerResults().substr(0, elmerResults().find("2 2\n10.0"))}}, 2},
      {"Elmer: a result file of bytes of no text", {{"elmer_korvan.result", noText}}, 2},
      {"Elmer: a LAMMPS dump under the result file's name", {{"elmer_korvan.result", dump}}, 2},
      {"Elmer: a folder under the result file's name", {{"case.result/", ""}}, 2},
      {"SU2: an empty volume output", {{"history.csv", su2History}, {"flow.vtu", ""}}, 6},
      {"SU2: a volume output cut in half", {{"history.csv", su2History}, {"flow.vtu", flow.substr(0, flow.size() / 2)}}, 6},
      {"SU2: a volume output of bytes of no text", {{"history.csv", su2History}, {"flow.vtu", noText}}, 6},
      {"SU2: a LAMMPS dump under the volume output's name", {{"history.csv", su2History}, {"flow.vtu", dump}}, 6},
      {"OpenRadioss: an empty animation file", {{"radioss_korvanT01", timeHistory}, {"radioss_korvanA001", ""}}, 4},
      {"OpenRadioss: an animation file cut in its header",
       {{"radioss_korvanT01", timeHistory}, {"radioss_korvanA001", animation.substr(0, 150)}}, 4},
      {"OpenRadioss: an animation file of bytes of no text",
       {{"radioss_korvanT01", timeHistory}, {"radioss_korvanA001", noText}}, 4},
      {"OpenRadioss: a LAMMPS dump under the animation file's name",
       {{"radioss_korvanT01", timeHistory}, {"radioss_korvanA001", dump}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings->Solver.set_value_no_event(c.solver);  // the run shown stays what it is
    const fs::path other = scratch(c.what);
    for (const auto& [name, content] : c.files) {
      if (name.back() == '/') fs::create_directories(other / name);
      else std::ofstream(other / name, std::ios::binary) << content;
    }
    console.errors.clear();
    EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(other.string())));
    EXPECT_TRUE(console.anyErrorContains("Cannot read result files from " + other.string())) << errors();
    EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX);
    EXPECT_EQ(solution->getObjectState(), Interface::Valid);
    EXPECT_TRUE(shown->IsEvaluated());
    EXPECT_EQ(solution->getResultFilesFolder().toStdString(), resultsFolder.toStdString());
    EXPECT_EQ(GetCaeHub()->getCAE(fem->getProjectId()), solved);
    EXPECT_TRUE(hub.has_nodal_solution(id, 1, "W"));
    std::vector<double> kept;
    EXPECT_TRUE(hub.get_times(id, kept));
    EXPECT_EQ(kept, times);
    EXPECT_EQ(displacements(), w);
    EXPECT_TRUE(meshes->has_mesh_data(kvMsh::MESH_DATA_POSTMESH, id, 0));
  }
  settings->Solver.set_value_no_event(1L);
  // A hub that holds no case of the project, or one of another analysis, is read with a plain
  // case: a failed read leaves the hub as it was.
  const fs::path bad = scratch("no job");
  std::ofstream(bad / "calculix_korvan.sta") << "SUMMARY OF JOB";
  GetCaeHub()->getRepository()->remove(fem->getProjectId());
  EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(bad.string())));
  EXPECT_EQ(GetCaeHub()->getCAE(fem->getProjectId()), nullptr);
  thermal = true;
  CAESet* thermalCase = makeCase();
  thermal = false;
  GetCaeHub()->setCAE(fem->getProjectId(), thermalCase);
  EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(bad.string())));
  EXPECT_EQ(GetCaeHub()->getCAE(fem->getProjectId()), thermalCase);
  EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX);

  const fs::path earlier = scratch("earlier run");
  for (const char* name : {"calculix_korvan.sta", "calculix_korvan.frd", "calculix_korvan.dat"})
    fs::copy_file(fs::path(studyFolder) / name, earlier / name);
  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(earlier.string()))) << errors();
  EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX);
  EXPECT_FALSE(shown->IsEvaluated());
  EXPECT_FALSE(meshes->has_mesh_data(kvMsh::MESH_DATA_POSTMESH, id, 0));
  EXPECT_EQ(fs::path(solution->getResultFilesFolder().toStdString()), fs::absolute(earlier));
  hub.removeByObjId(id);
}

// A run of each other solver read from its folder: with its log and a result file that holds
// the run's results it reads, and its sets then read from that file; so it does from its log
// alone where the solver writes a log of its own (Elmer's log is its result file). A folder under
// the name of one of Elmer's result files is passed over for the file after it: before, the sets
// were looked for in a folder elmer_korvan.result, so that the run read from case.result (state
// 29) had no set that read, and the log was looked for in a folder elmer_korvan.rst, so that the
// run did not read.
TEST_F(SolveTest, EachSolversRunReadsFromItsFolderWithItsResultsOrItsLogAlone) {
  const std::string timeHistory = writtenBy("t01_files.py", {QStringLiteral("write")}).at("radioss_korvanT01");
  struct Case {
    const char* what;
    long solver;
    int state;
    std::map<std::string, std::string> files;  // a name ending in "/" is a folder
    bool logAlone = false;                      // no result file beside the log
  };
  const Case cases[] = {
      {"FrontISTR", 3, 11, {{"0.log", frontIstrLog()}, {"file_rst.0.1", frontResults()}}},
      {"FrontISTR, its log alone", 3, 11, {{"0.log", frontIstrLog()}}, true},
      {"Elmer", 2, 29, {{"elmer_korvan.result", elmerResults()}}},
      {"Elmer, beside a folder of its first result file's name",
       2,
       29,
       {{"elmer_korvan.result/", ""}, {"case.result", elmerResults()}}},
      {"Elmer, beside a folder of its second result file's name",
       2,
       29,
       {{"elmer_korvan.rst/", ""}, {"case.result", elmerResults()}}},
      {"SU2", 6, 24, {{"history.csv", su2SteadyHistory()}, {"flow.vtu", writtenBy("write_su2_vectors.py").at("flow.vtu")}}},
      {"SU2, its history alone", 6, 24, {{"history.csv", su2SteadyHistory()}}, true},
      {"OpenRadioss",
       4,
       26,
       {{"radioss_korvanT01", timeHistory},
        {"radioss_korvanA001", writtenBy("write_radioss_anim.py").at("radioss_korvanA001")}}},
      {"OpenRadioss, its time history alone", 4, 26, {{"radioss_korvanT01", timeHistory}}, true},
  };
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings->Solver.set_value(c.solver);
    const fs::path run = scratch(c.what);
    for (const auto& [name, content] : c.files) {
      if (name.back() == '/') fs::create_directories(run / name);
      else std::ofstream(run / name, std::ios::binary) << content;
    }
    console.errors.clear();
    const QString folder = QString::fromStdString(run.string());
    EXPECT_TRUE(solution->readResultFiles(folder)) << errors();
    EXPECT_EQ(solution->getSolvedState(), c.state);
    EXPECT_EQ(fs::path(solution->getResultFilesFolder().toStdString()), fs::absolute(run));
    if (!c.logAlone) {
      std::vector<unsigned> sets;
      std::vector<double> times;
      hub.getSetNumbers(solution->getObjectId(), sets, times);
      const auto format = static_cast<kvRst::ResultFormat>(Fem::FemUtilities::getResultFormatBySolvedState(c.state));
      // Set 0 of Elmer is made without a file.
      EXPECT_TRUE(std::any_of(sets.begin(), sets.end(), [&](unsigned set) {
        return (set > 0 || format != kvRst::RST_ELMER) &&
               hub.read_result_from_file(solution->getObjectId(), set, folder, format,
                                         static_cast<kvCAE::eAnalysisType>(fem->getAnalysisType()));
      })) << ::testing::PrintToString(sets);
    }
    hub.removeByObjId(solution->getObjectId());
  }
}

// A step that ccx ended before its end (a nonlinear step out of increments: ccx stops with an
// error and leaves the increments it converged in its status and result files) stands at the
// time it reached, where a step it finished, nonlinear or linear (one increment of period 1),
// stands at its end time in the study. A nonlinear step stopped after one increment of 1 lists
// the same row as a linear step: the case tells them apart. A run that ccx did not end is said
// to be read as far as it came.
TEST_F(SolveTest, AStepThatCcxEndedPartwayStandsAtTheTimeItReached) {
  struct Case {
    const char* what;
    const char* step;  // the step's first lines
    bool nonlinear;    // the case's, which writes the step with NLGEOM and its time line
    double time;       // the time its set stands at
  };
  const Case cases[] = {
      {"out of increments", "*STEP, NLGEOM, INC=2\n*STATIC, DIRECT\n0.1, 3.0\n", true, 0.2},
      {"out of increments after one of 1", "*STEP, NLGEOM, INC=1\n*STATIC, DIRECT\n1.0, 3.0\n", true, 1.0},
      {"finished", "*STEP, NLGEOM, INC=40\n*STATIC, DIRECT\n0.1, 3.0\n", true, 3.0},
      {"finished in one increment", "*STEP, NLGEOM\n*STATIC, DIRECT\n3.0, 3.0\n", true, 3.0},
      {"linear", "*STEP\n*STATIC\n", false, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path run = scratch(c.what);
    std::ofstream(run / "calculix_korvan.inp")
        << "*NODE, NSET=NALL\n1, 0,0,0\n2, 1,0,0\n3, 1,1,0\n4, 0,1,0\n5, 0,0,1\n6, 1,0,1\n7, 1,1,1\n8, 0,1,1\n"
           "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1,2,3,4,5,6,7,8\n*NSET, NSET=BASE\n1,2,3,4\n*NSET, NSET=TOP\n5,6,7,8\n"
           "*MATERIAL, NAME=M\n*ELASTIC\n210e9, 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=M\n"
        << c.step << "*BOUNDARY\nBASE, 1, 3, 0\n*CLOAD\nTOP, 3, -1000\n*NODE FILE\nU\n*END STEP\n";
    caseTest::run(QStringLiteral(KORVAN_CCX), {"-i", "calculix_korvan"}, run, 120000);
    ASSERT_TRUE(fs::exists(run / "calculix_korvan.sta"));
    CAESet* solved = makeCase();
    ASSERT_TRUE(solved->solvePart->setStepEndTimes(1, {3.0}));
    solved->solvePart->largeDeflection = c.nonlinear;
    GetCaeHub()->setCAE(fem->getProjectId(), solved);
    console.warnings.clear();
    ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(run.string()))) << errors();
    std::vector<unsigned> sets;
    std::vector<double> times;
    ASSERT_TRUE(kvRst::GetResultHub().getResultObject(solution->getObjectId())->getTimeFreqs(sets, times));
    ASSERT_EQ(sets, std::vector<unsigned>{1});
    EXPECT_NEAR(times[0], c.time, 1e-9);
    const bool ended = std::string(c.what).rfind("out of increments", 0) != 0;
    bool toldUnended = false;
    for (const std::string& w : console.warnings) toldUnended = toldUnended || w.find("did not end") != std::string::npos;
    EXPECT_EQ(toldUnended, !ended) << errors();
  }
}

// A solved project whose run's log is gone by the time it is opened again: the run counts as
// failed, but a probe of its solution keeps the faces it is scoped to, in the project and in the
// file saved after, for the next solve.
TEST_F(SolveTest, AProbeKeepsItsScopingWhenTheRunsLogIsGoneOnOpening) {
  Fem::FemPart* box = addBox(fem, 1.0, 1.0, 1.0, "Box");
  auto* probe = dynamic_cast<Fem::FemProbeObject*>(fem->add_object("Fem::FemProbeReactionForce", "Probe"));
  ASSERT_NE(probe, nullptr);
  solution->Member.add_value(probe);
  probe->setParent(solution);
  probe->Geometry.set_values_no_event({box}, {"Face1"});
  solution->SetSolvedState(SOLVED_CALCULIX);  // a run whose folder holds no log
  ASSERT_TRUE(saveAs(file));
  ASSERT_FALSE(fs::exists(fs::path(studyFolder) / "calculix_korvan.sta"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto* reopened = reopenedSolution();
    ASSERT_NE(reopened, nullptr);
    auto* project = femProject();
    EXPECT_EQ(reopened->getSolvedState(), round == 0 ? kvCAE::SOLVED_FAILED : SOLVED_NONE);
    Fem::FemProbeObject* kept = nullptr;
    for (Obj::ProjectObject* member : reopened->Member.get_values())
      if (auto* p = dynamic_cast<Fem::FemProbeObject*>(member)) kept = p;
    ASSERT_NE(kept, nullptr);
    Obj::ProjectObject* part = nullptr;
    for (Obj::ProjectObject* o : project->get_objects())
      if (o->Label.get_value() == std::string("Box")) part = o;
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(kept->Geometry.get_valueIds(), std::vector<unsigned>{part->getObjectId()});
    EXPECT_EQ(kept->Geometry.names, std::vector<std::string>{"Face1"});
    reopened->SetSolvedState(SOLVED_NONE);
    ASSERT_TRUE(saveAs(file));
  }
}

TEST_F(SolveTest, StatesAndTheirObjectStates) {
  struct Case {
    int state, stored, object;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 2}, Case{2, 2, 1}, Case{28, 28, 3}, Case{12, 12, 3},
                        Case{27, 0, 0}, Case{-4, 0, 0}}) {
    solution->SetSolvedState(c.state);
    EXPECT_EQ(solution->getSolvedState(), c.stored) << c.state;
    EXPECT_EQ(solution->getObjectState(), c.object) << c.state;
  }
  solution->SetSolvedState(28);
  solution->resetSolvedState();
  EXPECT_EQ(solution->getSolvedState(), 0);
  solution->SetSolvedState(11);
  solution->resetSolvedState();
  EXPECT_EQ(solution->getSolvedState(), 2);
  solution->SetSolvedState(28);
  solution->OutputFrequency.set_value(2L);
  EXPECT_EQ(solution->getSolvedState(), 0);
  solution->SetSolvedState(28);
  solution->OutputVisual.set_value(true);
  EXPECT_EQ(solution->getSolvedState(), 28);
}

}  // namespace

namespace {

/// An installation folder holding the stand-in as its programs.
fs::path installation(const fs::path& root, const std::vector<std::string>& programs) {
  for (const std::string& p : programs) {
    fs::create_directories((root / p).parent_path());
    fs::copy_file(KORVAN_STANDIN, root / p, fs::copy_options::overwrite_existing);
    fs::permissions(root / p, fs::perms::owner_all);
  }
  return root;
}

/// The OpenRadioss, Elmer, Palace, SU2 and FrontISTR programs set to the stand-in, the first two
/// as installations in the test's folder, whose roots it gives.
struct StandInRoots {
  fs::path radioss, elmer;
};
StandInRoots standInSolvers(const std::string& folder, Viraz::PreferenceManager* prefs) {
  const fs::path radioss = installation(fs::path(folder) / "radioss", {"exec/starter_linux64_gf", "exec/engine_linux64_gf"});
  const fs::path elmer = installation(fs::path(folder) / "elmer", {"bin/ElmerSolver"});
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_OPENRADIOSS_DIR, QString::fromStdString(radioss.string()));
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_ELMER_HOME, QString::fromStdString(elmer.string()));
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_PALACE_FILE, QStringLiteral(KORVAN_STANDIN));
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_SU2_FILE, QStringLiteral(KORVAN_STANDIN));
  Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_STANDIN));
  return {radioss, elmer};
}

TEST_F(SolveTest, EverySolverRunGetsItsArgumentsTheStudyFolderAndACleanedEnvironment) {
  GetCaeHub()->setCAE(fem->getProjectId(), makeCase());
  Fem::FemSolutionHelper* helper = solution->getHelper();
  const QString study = QString::fromStdString(studyFolder);
  fs::create_directories(studyFolder);
  const fs::path radioss = installation(fs::path(folder) / "radioss", {"exec/starter_linux64_gf", "exec/engine_linux64_gf"});
  const fs::path elmer = installation(fs::path(folder) / "elmer", {"bin/ElmerSolver"});
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, false);
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, 4);
  struct Case {
    const char* name;
    Viraz::KV_SETTING key;
    std::string location;
    std::function<bool()> run;
    std::string program;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
  };
  const std::vector<Case> cases = {
      {"SU2", Viraz::KV_SETTING::KV_SOLVER_SU2_FILE, KORVAN_STANDIN, [&] { return helper->runSolverSu2(study); },
       KORVAN_STANDIN, {"-t", "4", studyFolder + "/su2_korvan.cfg"}, {}},
      {"Palace", Viraz::KV_SETTING::KV_SOLVER_PALACE_FILE, KORVAN_STANDIN, [&] { return helper->runPalace(study); },
       KORVAN_STANDIN, {studyFolder + "/palace_korvan.json"}, {}},
      {"OpenRadioss starter", Viraz::KV_SETTING::KV_SOLVER_OPENRADIOSS_DIR, radioss.string(),
       [&] { return helper->runSolverRadioss_Starter(study); }, (radioss / "exec/starter_linux64_gf").string(),
       {"-i", studyFolder + "/radioss_korvan_0000.rad", "-outfile=" + studyFolder},
       {{"LD_LIBRARY_PATH", radioss.string() + "/extlib/hm_reader/linux64"}, {"OPENRADIOSS_PATH", radioss.string()},
        {"RAD_CFG_PATH", radioss.string() + "/hm_cfg_files"}, {"KMP_STACKSIZE", "400m"}}},
      {"OpenRadioss engine", Viraz::KV_SETTING::KV_SOLVER_OPENRADIOSS_DIR, radioss.string(),
       [&] { return helper->runSolverRadioss_Engine(study); }, (radioss / "exec/engine_linux64_gf").string(),
       {"-i", studyFolder + "/radioss_korvan_0001.rad", "-outfile=" + studyFolder},
       {{"LD_LIBRARY_PATH", radioss.string() + "/extlib/hm_reader/linux64"}}},
      {"Elmer", Viraz::KV_SETTING::KV_SOLVER_ELMER_HOME, elmer.string(), [&] { return helper->runSolverElmer(study); },
       (elmer / "bin/ElmerSolver").string(), {studyFolder + "/elmer_korvan.sif"},
       {{"ELMER_HOME", elmer.string()}, {"ELMER_LIB", elmer.string() + "/share/elmersolver/lib"}}},
      {"Code_Aster", Viraz::KV_SETTING::KV_SOLVER_CODEASTER_FILE, KORVAN_STANDIN,
       [&] { return helper->runSolverCodeAster(study); }, KORVAN_STANDIN, {studyFolder + "/korvan.export"}, {}},
  };
  for (const Case& c : cases) {
    prefs->set(c.key, QString::fromStdString(c.location));
    fs::remove(fs::path(studyFolder) / "standin.txt");
    fs::remove(fs::path(studyFolder) / "standin.cmd");
    console.errors.clear();
    c.run();
    const Record r = readRecord(fs::path(studyFolder) / "standin.txt");
    ASSERT_FALSE(r.args.empty()) << c.name << errors();
    EXPECT_EQ(r.args[0], c.program) << c.name;
    EXPECT_EQ(std::vector<std::string>(r.args.begin() + 1, r.args.end()), c.args) << c.name;
    EXPECT_EQ(fs::canonical(r.cwd), fs::canonical(studyFolder)) << c.name;
    EXPECT_EQ(r.env.count("LD_PRELOAD"), 0u) << c.name;
    EXPECT_EQ(r.env.count("OMP_NUM_THREADS") ? r.env.at("OMP_NUM_THREADS") : "", "4") << c.name;
    if (!c.env.count("LD_LIBRARY_PATH")) {
      EXPECT_EQ(r.env.count("LD_LIBRARY_PATH"), 0u) << c.name;
    }
    for (const auto& [name, value] : c.env) EXPECT_EQ(r.env.count(name) ? r.env.at(name) : "", value) << c.name << name;
    const std::string path = r.env.count("PATH") ? r.env.at("PATH") : "";
    EXPECT_EQ((":" + path + ":").find("::"), std::string::npos) << c.name << path;
    if (std::string(c.name) == "Elmer") {
      EXPECT_EQ(path.substr(path.rfind(':') + 1), elmer.string() + "/bin");
    }
    // The stand-in writes none of the solvers' outputs: none of these runs succeeded.
    EXPECT_TRUE(console.anyErrorContains("did not write") || std::string(c.name) == "OpenRadioss starter") << c.name;
  }
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, true);
}

// The installation folders of Elmer and OpenRadioss go into their runs' program and library search
// paths, whose entries a colon separates: a folder whose name holds one would make other folders
// of it there (its part before the colon, a folder the run was never given). Such a folder is
// refused before anything runs, saying why.
TEST_F(SolveTest, AnInstallationFolderWithAColonIsRefusedBeforeItsRunStarts) {
  GetCaeHub()->setCAE(fem->getProjectId(), makeCase());
  Fem::FemSolutionHelper* helper = solution->getHelper();
  const QString study = QString::fromStdString(studyFolder);
  fs::create_directories(studyFolder);
  const fs::path root = fs::path(folder) / "solvers:2024";
  const fs::path radioss = installation(root / "radioss", {"exec/starter_linux64_gf", "exec/engine_linux64_gf"});
  const fs::path elmer = installation(root / "elmer", {"bin/ElmerSolver"});
  struct Case {
    const char* name;
    Viraz::KV_SETTING key;
    fs::path home;
    std::function<bool()> run;
  };
  const std::vector<Case> cases = {
      {"OpenRadioss", Viraz::KV_SETTING::KV_SOLVER_OPENRADIOSS_DIR, radioss,
       [&] { return helper->runSolverRadioss_Starter(study); }},
      {"Elmer", Viraz::KV_SETTING::KV_SOLVER_ELMER_HOME, elmer, [&] { return helper->runSolverElmer(study); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->set(c.key, QString::fromStdString(c.home.string()));
    fs::remove(fs::path(studyFolder) / "standin.txt");
    console.errors.clear();
    EXPECT_FALSE(c.run());
    EXPECT_FALSE(fs::exists(fs::path(studyFolder) / "standin.txt")) << text(fs::path(studyFolder) / "standin.txt");
    EXPECT_TRUE(console.anyErrorContains("holds a colon")) << errors();
    EXPECT_TRUE(console.anyErrorContains(c.home.string())) << errors();
  }
}

// An installation folder that lacks a program of its solver (Elmer's "bin/ElmerSolver", the
// OpenRadioss engine beside its starter) stops the solve before anything changes: the last
// run's results and state stay, and no stage of the solver runs.
TEST_F(SolveTest, AnInstallationWithoutItsProgramChangesNothing) {
  heldOnly = true;  // a case both decks take
  const fs::path study = studyFolder;
  const fs::path elmer = installation(fs::path(folder) / "elmer", {"bin/ElmerGrid"});
  const fs::path radioss = installation(fs::path(folder) / "radioss", {"exec/starter_linux64_gf"});
  struct Case {
    const char* name;
    long solver;
    Viraz::KV_SETTING key;
    fs::path home;
    fs::path missing;
  };
  for (const Case& c : {Case{"Elmer", 2, Viraz::KV_SETTING::KV_SOLVER_ELMER_HOME, elmer, elmer / "bin/ElmerSolver"},
                        Case{"OpenRadioss", 4, Viraz::KV_SETTING::KV_SOLVER_OPENRADIOSS_DIR, radioss,
                             radioss / "exec/engine_linux64_gf"}}) {
    SCOPED_TRACE(c.name);
    settings->Solver.set_value(1L);
    markReady();
    placeStatusSource();
    useStandIn({"copy good.src calculix_korvan.sta"});
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors();
    std::ofstream(study / "calculix_korvan.frd") << "results of the last run";
    const std::string lastRecord = text(study / "standin.txt");
    prefs->set(c.key, QString::fromStdString(c.home.string()));
    settings->Solver.set_value(c.solver);
    markReady();
    const int state = solution->getSolvedState();
    console.errors.clear();
    solution->solve();
    EXPECT_TRUE(console.anyErrorContains("Cannot allocate solver at " + c.missing.string())) << errors();
    EXPECT_EQ(solution->getSolvedState(), state);
    EXPECT_EQ(text(study / "calculix_korvan.frd"), "results of the last run");
    EXPECT_EQ(text(study / "standin.txt"), lastRecord);
    EXPECT_NE(kvRst::GetResultHub().getResultObject(solution->getObjectId()), nullptr);
  }
}

TEST_F(SolveTest, AStarterThatCannotRunStopsTheOpenRadiossChain) {
  settings->Solver.set_value(4L);
  markReady();
  const fs::path radioss = installation(fs::path(folder) / "radioss", {"exec/starter_linux64_gf", "exec/engine_linux64_gf"});
  fs::permissions(radioss / "exec/starter_linux64_gf", fs::perms::owner_read | fs::perms::owner_write);
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_OPENRADIOSS_DIR, QString::fromStdString(radioss.string()));
  Fem::FemSolutionHelper* helper = solution->getHelper();
  GetCaeHub()->setCAE(fem->getProjectId(), makeCase());
  fs::create_directories(studyFolder);
  EXPECT_FALSE(helper->runSolverRadioss_Starter(QString::fromStdString(studyFolder)));
  EXPECT_TRUE(console.anyErrorContains("Cannot allocate OpenRadioss solver at"));
  EXPECT_FALSE(fs::exists(fs::path(studyFolder) / "standin.txt"));
  // A starter that starts but fails stops it too.
  fs::permissions(radioss / "exec/starter_linux64_gf", fs::perms::owner_all);
  std::ofstream(fs::path(studyFolder) / "standin.cmd") << "exit 2\n";
  EXPECT_FALSE(helper->runSolverRadioss_Starter(QString::fromStdString(studyFolder)));
  EXPECT_FALSE(solvedMessage());
}

// An OpenRadioss run is its starter, then its engine: a starter that ended well has solved
// nothing yet. The run is said to be solved once, after the engine's time history has read, and
// never when the engine wrote none or one that does not read.
TEST_F(SolveTest, AnOpenRadiossRunIsSaidToBeSolvedOnceItsTimeHistoryReads) {
  const std::string timeHistory = writtenBy("t01_files.py", {QStringLiteral("write")}).at("radioss_korvanT01");
  standInSolvers(folder, prefs);
  heldOnly = true;  // a case the OpenRadioss starter deck takes
  settings->Solver.set_value(4L);
  struct Case {
    const char* what;
    std::vector<std::string> commands;  // of both programs
    int solved;
  };
  const Case cases[] = {
      {"an engine that writes no time history", {}, SOLVED_NONE},
      {"a time history that does not read", {"write radioss_korvanT01"}, SOLVED_FAILED},
      {"a time history that reads", {"copy t01.src radioss_korvanT01"}, kvCAE::SOLVED_OPENRADIOSS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    markReady();
    useStandIn(c.commands);
    std::ofstream(fs::path(studyFolder) / "t01.src", std::ios::binary) << timeHistory;
    console.logs.clear();
    console.errors.clear();
    solution->solve();
    EXPECT_EQ(solution->getSolvedState(), c.solved) << errors();
    const auto said = std::count_if(console.logs.begin(), console.logs.end(), [](const std::string& line) {
      return line.find("Solved successfully.") != std::string::npos;
    });
    EXPECT_EQ(said, c.solved == kvCAE::SOLVED_OPENRADIOSS ? 1 : 0) << errors();
  }
}

TEST(CodeAsterLog, ErrorWordsOfTheLog) {
  const fs::path dir = femtest::freshFolder("fem-aster-log");
  struct Case {
    const char* text;
    bool clean;
  };
  for (const Case& c : {Case{"", true}, Case{"all went well\nerror in lower case\n", true},
                        Case{"<F> ERREUR FATAL\n", false}, Case{"<EXCEPTION> stop\n", false}}) {
    std::ofstream(dir / "korvan.log") << c.text;
    EXPECT_EQ(Fem::FemSolutionHelper::readCodeAsterLog(0, QString::fromStdString((dir / "korvan.log").string())), c.clean)
        << c.text;
  }
  EXPECT_FALSE(Fem::FemSolutionHelper::readCodeAsterLog(0, QString::fromStdString((dir / "none.log").string())));
}

// A log with a line far longer than any the solver writes (64 MiB of text, or a tail of zeros
// without a line end that a crash leaves) is read within a child's small memory: the error line
// after the long line, or before the tail, is found.
TEST(CodeAsterLog, ALineBeyondAnyTheSolverWritesIsNotHeld) {
  const std::string log = femtest::freshFolder("fem-aster-long-line") + "/korvan.log";
  femtest::expectReadPastALongLine(
      log, "start\n", "<F> ERREUR FATAL\n",
      [&] { return std::string(Fem::FemSolutionHelper::readCodeAsterLog(0, QString::fromStdString(log)) ? "clean" : "errors"); },
      "errors");
}

// The log is an outside file: damaged copies of a clean log and of one with an error line, and
// the hostile samples given as the log, are each scanned in a child within the limits of their
// size, the error words found where they stand, never a crash, a hang or an exit. No sample
// holds an error word: each scans as clean.
TEST(CodeAsterLog, DamagedLogsAndHostileSamplesAreScannedInTime) {
  const std::string log = femtest::freshFolder("fem-aster-mutants") + "/korvan.log";
  const auto scan = [](const std::string& file) {
    femtest::ConsoleCapture console;
    return Fem::FemSolutionHelper::readCodeAsterLog(0, QString::fromStdString(file));
  };
  const std::string clean = "-- CODE_ASTER -- VERSION\n  # Fin commande No : 0002\n  EXECUTION_CODE_ASTER_EXIT_0\n";
  const std::string failed = "-- CODE_ASTER -- VERSION\n <F> <ERREUR> matrice singuliere\n  EXECUTION_CODE_ASTER_EXIT_1\n";
  for (const auto& [text, seed] : {std::pair{clean, 7600}, std::pair{failed, 7700}}) {
    const MutationTest::Summary s =
        MutationTest::runMutants(text, log, seed, 300, [&](const std::string& f) {
          // Clean or not, the scan reads the whole log: it finds an error word wherever one is.
          const std::string bytes = femtest::fileText(f);
          bool held = false;
          for (const char* word : {"EXCEPTION", "ERREUR", "ERROR", "FATAL"}) held = held || bytes.find(word) != std::string::npos;
          return std::string(scan(f) != held ? "read" : held ? "an error word passed over" : "an error found in none");
        });
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  }
  const MutationTest::SampleRun samples = MutationTest::readHostileSamples(
      std::string(KORVAN_RESULT_TEST_DATA) + "/mutation/hostile", log,
      [&](const std::string& f) { return std::string(scan(f) ? "refused" : "an error word found"); });
  EXPECT_GT(samples.tried, 0u);
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
}

}  // namespace

namespace {

TEST_F(SolveTest, DecksOnRequestRunNothing) {
  const std::string elsewhere = scratch("export with blank");
  EXPECT_TRUE(solution->exportCalculiXSolverScripts(QString::fromStdString(elsewhere)));
  EXPECT_TRUE(fs::exists(fs::path(elsewhere) / "calculix_korvan.inp"));
  EXPECT_TRUE(fs::exists(fs::path(elsewhere) / "mesh_korvan.inp"));
  EXPECT_FALSE(fs::exists(fs::path(elsewhere) / "calculix_korvan.sta"));
  bool logged = false;
  for (const std::string& line : console.logs)
    logged = logged || line.find("CalculiX input scripts are successfully generated at") != std::string::npos;
  EXPECT_TRUE(logged);
  // An empty folder is the project folder.
  EXPECT_TRUE(solution->exportInputScripts(QString()));
  EXPECT_TRUE(fs::exists(fs::path(studyFolder) / "calculix_korvan.inp"));
  EXPECT_EQ(solution->getSolvedState(), SOLVED_NONE);
  struct Visual {
    long index;
    int type;
  };
  for (const Visual& v : {Visual{0, 5}, Visual{9, 9}, Visual{3, 3}}) {
    solution->VisualFileType.set_value_no_event(v.index);
    EXPECT_EQ(solution->getVisualFileType(), v.type);
  }
  EXPECT_EQ(solution->getResultFilesFolder(), fem->getProjectFolder());
}

}  // namespace

namespace {

TEST_F(SolveTest, AbaqusAndNastranDecksTakePlainNamesOnly) {
  const std::string target = scratch("decks");
  for (const char* bad : {"../escaped.inp", "/tmp/absolute.inp", "", "a\nb.inp", ".."}) {
    console.errors.clear();
    EXPECT_FALSE(solution->exportAbaqusScripts(target.c_str(), bad)) << bad;
    EXPECT_FALSE(solution->exportNastranScripts(target.c_str(), bad)) << bad;
    EXPECT_TRUE(console.anyErrorContains("Failed to generate")) << bad;
  }
  EXPECT_FALSE(fs::exists(fs::path(target).parent_path() / "escaped.inp"));
  EXPECT_FALSE(fs::exists("/tmp/absolute.inp"));
  // The deck loads the pressed end face through the unit pressure set that the mesh file holds
  // for it: with the placeholder mesh, which holds none, the pressure would be left out and the
  // deck is refused, naming it; a stand-in mesh file lists the set as the mesh writer would.
  console.errors.clear();
  EXPECT_FALSE(solution->exportNastranScripts(target.c_str(), "deck.nas"));
  EXPECT_TRUE(console.anyErrorContains("the pressure \"Pressure\"")) << errors();
  auto& hooks = Fem::KeyObjectHooks::instance();
  hooks.writeSolverMesh = [standIn = hooks.writeSolverMesh](Obj::ProjectObject& object, const std::string& path, int format,
                                                            const void* input) {
    if (format != 6) return standIn(object, path, format, input);
    std::ofstream(path) << "PLOAD4," << ccxTest::Top << ",1,1.,,,,1,3\n";
    return true;
  };
  EXPECT_TRUE(solution->exportNastranScripts(target.c_str(), "deck.nas")) << errors();
  EXPECT_TRUE(fs::exists(fs::path(target) / "deck.nas"));
  EXPECT_NE(text(fs::path(target) / "deck.nas").find("nastran_korvan.bdf"), std::string::npos);
  EXPECT_TRUE(solution->exportAbaqusScripts(target.c_str(), "deck.inp")) << errors();
  EXPECT_TRUE(fs::exists(fs::path(target) / "deck.inp"));
  EXPECT_TRUE(fs::exists(fs::path(target) / "mesh_korvan.inp"));
}

}  // namespace

namespace {

// A refused export says its reason once, beside the general line: the case hub reported a deck
// writer's failure on its own as well as handing it to the caller, which reported it again with
// the solver and the folder; and an Abaqus deck whose folder could not be made gave the general
// line alone.
TEST_F(SolveTest, ARefusedExportSaysItsReasonOnce) {
  const std::string file = scratch("decks in the way") + "/a file";
  std::ofstream(file) << "in the way\n";
  const std::string below = file + "/study";
  const std::string target = scratch("decks refused");
  const struct {
    const char* name;
    std::function<bool()> run;
    const char* reason;
  } cases[] = {
      {"Nastran without a pressure set", [&] { return solution->exportNastranScripts(target.c_str(), "deck.nas"); },
       "the pressure \"Pressure\""},
      {"Abaqus below a file", [&] { return solution->exportAbaqusScripts(below.c_str(), "deck.inp"); },
       "Cannot save project files to"},
      {"Nastran below a file", [&] { return solution->exportNastranScripts(below.c_str(), "deck.nas"); },
       "Cannot save project files to"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console.errors.clear();
    EXPECT_FALSE(c.run());
    const auto count = [&](const std::string& part) {
      return std::count_if(console.errors.begin(), console.errors.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_EQ(count(c.reason), 1) << errors();
    EXPECT_EQ(count("Failed to generate"), 1) << errors();
  }
}

TEST_F(SolveTest, ReopeningRestoresEachStateOrFailsWithoutItsLog) {
  struct Case {
    int stored, reopened;
  };
  for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{11, 1}, Case{21, 1}, Case{24, 1}, Case{26, 1}, Case{28, 1},
                        Case{29, 1}, Case{30, 1}, Case{32, 1}}) {
    auto* project = femProject();
    ASSERT_NE(project, nullptr);
    auto* current = dynamic_cast<Fem::FemSolution*>(project->getSolution());
    current->SetSolvedState(c.stored);
    auto* reopened = savedAndReopenedSolution();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getSolvedState(), c.reopened) << c.stored;
  }
  // A state this system does not record reads as not solved.
  auto* project = femProject();
  const std::string group = "/Tree/Proj" + std::to_string(project->getProjectId()) + "/Obj" +
                            std::to_string(project->getSolution()->getObjectId());
  ASSERT_TRUE(saveAs(file));
  {
    const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    const hid_t g = H5Gopen2(handle, group.c_str(), H5P_DEFAULT);
    ASSERT_GE(g, 0);
    H5Adelete(g, "SolvedState");
    HdfUtilities::writeAttribute(g, "SolvedState", 27u);
    H5Gclose(g);
    H5Fclose(handle);
  }
  auto* reopened = reopenedSolution();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->getSolvedState(), 0);
}

// A stored visual file type outside its list (a damaged or a newer file) names no FrontISTR
// output type: the FrontISTR deck would get "UnknownVisualFile". The solution keeps "Program
// Controlled" and the reopening says which value it passed over.
TEST_F(SolveTest, AStoredVisualFileTypeOutsideItsListKeepsProgramControlled) {
  const std::string file = scratch("visual") + "/visual.kvdb";
  auto* project = femProject();
  ASSERT_NE(project, nullptr);
  auto* current = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  current->VisualFileType.set_value(3L);  // VTK
  for (long stored : {42L, -1L, 3L}) {
    SCOPED_TRACE(stored);
    const std::string group = "/Tree/Proj" + std::to_string(project->getProjectId()) + "/Obj" +
                              std::to_string(current->getObjectId());
    ASSERT_TRUE(saveAs(file));
    {
      const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
      const hid_t g = H5Gopen2(handle, group.c_str(), H5P_DEFAULT);
      ASSERT_GE(g, 0);
      H5Adelete(g, "VisualFileType");
      HdfUtilities::writeAttribute(g, "VisualFileType", stored);
      H5Gclose(g);
      H5Fclose(handle);
    }
    femtest::ConsoleCapture console;
    auto* reopened = reopenedSolution(file);
    ASSERT_NE(reopened, nullptr);
    project = femProject();
    const bool known = stored == 3;
    EXPECT_EQ(reopened->VisualFileType.get_value(), known ? 3 : 0);
    EXPECT_EQ(reopened->getVisualFileType(), known ? 3 : 5);
    const std::string said = "stores " + std::to_string(stored) + " as \"VisualFileType\", which is none of its choices";
    EXPECT_EQ(std::any_of(console.warnings.begin(), console.warnings.end(),
                          [&](const std::string& w) { return w.find(said) != std::string::npos; }),
              !known)
        << said;
    current = reopened;
  }
}

}  // namespace

namespace {

TEST_F(SolveTest, AFailedPreparationRunsNothing) {
  auto& hooks = Fem::KeyObjectHooks::instance();
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* message;
  };
  Obj::ProjectObject* periodic = nullptr;
  for (Obj::ProjectObject* member : study->Member.get_values())
    if (Fem::ProjectFem::isOfClass(member, "Fem::FemBoundaryCondition")) periodic = member;
  ASSERT_NE(periodic, nullptr);
  const unsigned id = periodic->getObjectId();
  // The model's own hooks, given back after each case for the tests that follow.
  const auto modelConditionGroups = hooks.setupConditionGroups;
  const auto modelConditionKind = hooks.conditionKind;
  const std::vector<Case> cases = {
      {"the condition groups",
       [&] { hooks.setupConditionGroups = [](Obj::ProjectObject&, int stage, int) { return stage != 2; }; },
       "could not be put into the mesh"},
      {"a periodic condition whose master id overflows",
       [&] {
         hooks.conditionKind = [](Obj::ProjectObject&) { return 10; };
         periodic->setObjectIdNoEvent(2147484);
       },
       "cannot make the contact id of its master side"},
  };
  for (const Case& c : cases) {
    solution->SetSolvedState(SOLVED_CALCULIX);
    std::ofstream(fs::path(studyFolder) / "calculix_korvan.frd") << "results of the last run";
    c.arrange();
    console.errors.clear();
    solution->solve();
    EXPECT_TRUE(console.anyErrorContains(c.message)) << c.what << errors();
    EXPECT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << c.what;
    EXPECT_EQ(text(fs::path(studyFolder) / "calculix_korvan.frd"), "results of the last run") << c.what;
    hooks.setupConditionGroups = modelConditionGroups;
    hooks.conditionKind = modelConditionKind;
  }
  periodic->setObjectIdNoEvent(id);
  // SU2 and Palace refuse a quadratic mesh.
  const auto modelIsQuadratic = hooks.isQuadraticMesh;
  hooks.isQuadraticMesh = [](Obj::ProjectObject&) { return true; };
  EXPECT_FALSE(solution->prepareToSolve(SOLVER_SU2));
  EXPECT_TRUE(console.anyErrorContains("Quadratic mesh is not support"));
  EXPECT_TRUE(solution->prepareToSolve(SOLVER_CALCULIX));
  hooks.isQuadraticMesh = modelIsQuadratic;
}

}  // namespace

namespace {

TEST_F(SolveTest, ARefusedDeckStartsNoSolver) {
  // A case without a unit system: the deck writer refuses it.
  useSystem(0);
  useStandIn({"copy good.src calculix_korvan.sta"});
  solution->solve();
  EXPECT_TRUE(console.anyErrorContains("cannot write the CalculiX input")) << errors();
  EXPECT_TRUE(console.anyErrorContains("the units of the case are not known")) << errors();
  EXPECT_FALSE(fs::exists(fs::path(studyFolder) / "standin.txt"));
  EXPECT_EQ(solution->getSolvedState(), SOLVED_NONE);
  EXPECT_FALSE(solvedMessage());
}

}  // namespace

namespace {

using femtest::changedPaths;
using femtest::folderContents;

// A solve whose deck the writer refuses (here: a case whose units are not known) leaves the last
// solve as it was: its decks and results in the study folder, nothing new beside it, its results
// in the hub, its solved state, solver tag and deck unit system. The solve says it failed and
// why. The next solve writes its deck and runs.
TEST_F(SolveTest, ARefusedDeckLeavesTheLastSolveAsItWas) {
  const StandInRoots roots = standInSolvers(folder, prefs);
  const fs::path& radioss = roots.radioss;
  const fs::path& elmer = roots.elmer;
  struct Case {
    const char* name;
    long solver;
    const char* reason;
    std::string program;  // what the next solve runs (none: the bar is no case of that solver)
    const char* output;   // what it writes there
    int solved;           // and the state it ends in
    bool heldOnly;        // whether the next solve's case only holds the bar
  };
  const std::vector<Case> cases = {
      {"CalculiX", 1, "cannot write the CalculiX input", KORVAN_STANDIN, "copy good.src calculix_korvan.sta",
       SOLVED_CALCULIX, false},
      // The Elmer input has no card for the pressure, nor the OpenRadioss starter deck, whose
      // fixed support holds the rotations too: their next solves hold the bar only. The
      // stand-in's Elmer result file holds no results: that run is not solved.
      {"Elmer", 2, "cannot write the Elmer input", (elmer / "bin/ElmerSolver").string(), "write elmer_korvan.result",
       SOLVED_FAILED, true},
      // The stand-in's files are no FrontISTR log and no OpenRadioss time history: the runs end,
      // and their logs do not read.
      {"FrontISTR", 3, "cannot write the FrontISTR input", KORVAN_STANDIN, "write 0.log", SOLVED_FAILED, false},
      {"OpenRadioss", 4, "cannot write the OpenRadioss starter input", (radioss / "exec/engine_linux64_gf").string(),
       "write radioss_korvanT01", SOLVED_FAILED, true},
      {"Palace", 5, "cannot write the Palace input", "", "", 0, false},
      {"SU2", 6, "cannot write the SU2 input", "", "", 0, false},
  };
  const fs::path study = studyFolder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last solve: a CalculiX run, its results read, beside the decks and outputs of other
    // solvers' runs before it.
    settings->Solver.set_value(1L);
    markReady();
    useSystem(1);
    placeStatusSource();
    useStandIn({"copy good.src calculix_korvan.sta"});
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors();
    for (const char* name :
         {"hecmw_ctrl.dat", "fstr_korvan.cnt", "elmer_korvan.sif", "mesh.nodes", "radioss_korvan_0000.rad", "radioss_korvan.inc"})
      std::ofstream(study / name) << "deck of the run before: " << name << "\n";
    fs::create_directories(study / "postpro");
    std::ofstream(study / "postpro" / "field.vtu") << "field of the run before\n";
    const std::map<std::string, std::string> before = folderContents(study), beside = folderContents(study.parent_path());

    // A change of solver leaves the results obsolete: the refused solve keeps that too.
    settings->Solver.set_value(c.solver);
    const int state = solution->getSolvedState(), objectState = solution->getObjectState();
    EXPECT_EQ(state, SOLVED_OUTDATED);
    markReady();
    useSystem(0);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QStringLiteral(KORVAN_STANDIN));
    console.logs.clear();
    console.errors.clear();
    solution->solve();
    EXPECT_TRUE(console.anyErrorContains(c.reason)) << errors();
    EXPECT_TRUE(console.anyErrorContains("case are not known")) << errors();
    EXPECT_TRUE(console.anyErrorContains("nothing was solved")) << errors();
    EXPECT_FALSE(solvedMessage());
    EXPECT_EQ(changedPaths(before, folderContents(study)), "");
    EXPECT_EQ(changedPaths(beside, folderContents(study.parent_path())), "");
    EXPECT_EQ(solution->getSolvedState(), state);
    EXPECT_EQ(solution->getObjectState(), objectState);
    EXPECT_EQ(solution->getSolverTag(), "SolverCalculiX");
    EXPECT_EQ(solution->getDeckUnitSystem(), 1);
    kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    double time = 0.0;
    EXPECT_TRUE(result && result->getTimeFreq(1, time));
    EXPECT_EQ(time, 1.0);

    // The next solve, in units the writer knows: its own files only, and its run.
    if (c.program.empty()) continue;
    useSystem(1);
    heldOnly = c.heldOnly;
    markReady();
    useStandIn({c.output});
    console.errors.clear();
    solution->solve();
    EXPECT_EQ(solution->getSolvedState(), c.solved) << errors();
    const Record r = readRecord(study / "standin.txt");
    ASSERT_FALSE(r.args.empty()) << errors();
    EXPECT_EQ(r.args[0], c.program);
    for (const char* old : {"hecmw_ctrl.dat", "elmer_korvan.sif", "mesh.nodes", "radioss_korvan_0000.rad"})
      EXPECT_FALSE(fs::exists(study / old) && text(study / old).find("before") != std::string::npos) << old;
    EXPECT_FALSE(fs::exists(study / "postpro"));
    heldOnly = false;
  }
}

// A first solve, in a folder without a run before it, whose Elmer mesh cannot be written after
// its input file was: the refused solve leaves none of its files behind.
TEST_F(SolveTest, ARefusedFirstSolveLeavesNoFileOfItsDeck) {
  const fs::path elmer = installation(fs::path(folder) / "elmer", {"bin/ElmerSolver"});
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_ELMER_HOME, QString::fromStdString(elmer.string()));
  settings->Solver.set_value(2L);
  heldOnly = true;
  markReady();
  auto& hooks = Fem::KeyObjectHooks::instance();
  hooks.writeSolverMesh = [](Obj::ProjectObject&, const std::string&, int, const void*) { return false; };
  const fs::path study = studyFolder;
  fs::create_directories(study);
  const std::map<std::string, std::string> before = folderContents(study);
  solution->solve();
  EXPECT_TRUE(console.anyErrorContains("cannot write the solver mesh")) << errors();
  EXPECT_TRUE(console.anyErrorContains("nothing was solved")) << errors();
  EXPECT_EQ(changedPaths(before, folderContents(study)), "");
  EXPECT_EQ(solution->getSolvedState(), SOLVED_NONE);
}

}  // namespace

namespace {

/// A deck writer of the hub that stands in for the real one: it writes each of its files with
/// "new <name>" in it.
struct DeckStandIn {
  DeckKind kind;
  std::vector<std::string> files;  // empty: the request's own file name (Abaqus, Nastran)
};

// A solver's input is one set of files: its deck (or decks) and the mesh they read. Where the
// write of a later file of the set is refused (the mesh after the deck, the deck after the mesh,
// the OpenRadioss engine deck after the starter and its mesh), the folder keeps the last set
// byte for byte, and a first write leaves none of its files; a write that goes through leaves
// the new set whole. Each case through a deck export and, for the solvers a study runs, a solve.
TEST_F(SolveTest, ARefusedLaterFileOfTheInputKeepsTheLastSetWhole) {
  standInSolvers(folder, prefs);
  const QString mfemMesh = prefs->getString(Viraz::KV_SETTING::KV_SOLVER_MFEM_MESH);
  const QString asterMesh = prefs->getString(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH);
  CCaeHub& hub = *GetCaeHub();
  // The real writers and settings go back in place for the tests that follow.
  struct Restore {
    Viraz::PreferenceManager* prefs;
    QString mfem, aster;
    ~Restore() {
      CCaeHub& h = *GetCaeHub();
      installCodeAsterDeck(h);
      installRadiossDecks(h);
      installPalaceDecks(h);
      installMfemDeck(h);
      installLsDynaDeck(h);
      installSu2Deck(h);
      installElmerDeck(h);
      installNastranDeck(h);
      installAbaqusDeck(h);
      installFrontISTRDeck(h);
      installCalculiXDeck(h);
      installApdlDeck(h);
      prefs->set(Viraz::KV_SETTING::KV_SOLVER_MFEM_MESH, mfem);
      prefs->set(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH, aster);
    }
  } restore{prefs, mfemMesh, asterMesh};

  int deckCalls = 0, meshCalls = 0;
  std::optional<DeckKind> refused;  // the deck writer that refuses
  bool meshRefused = false;
  const std::vector<DeckStandIn> standIns = {
      {DeckKind::CodeAster, {"korvan.comm", "korvan.export"}},
      {DeckKind::RadiossStarter, {"radioss_korvan_0000.rad"}},
      {DeckKind::RadiossEngine, {"radioss_korvan_0001.rad"}},
      {DeckKind::Palace, {"palace_korvan.json"}},
      {DeckKind::NgSolve, {"params.json"}},
      {DeckKind::MFEM, {"kvfem_ctrl.input", "mfem.json"}},
      {DeckKind::LsDyna, {"lsdyna_control_korvan.k"}},
      {DeckKind::Su2, {"su2_korvan.cfg"}},
      {DeckKind::Elmer, {"elmer_korvan.sif"}},
      {DeckKind::Nastran, {}},
      {DeckKind::Abaqus, {}},
      {DeckKind::FrontISTR, {"hecmw_ctrl.dat", "fstr_korvan.cnt"}},
      {DeckKind::CalculiX, {"calculix_korvan.inp"}},
      {DeckKind::APDL, {"apdl_korvan.dat"}},
  };
  for (const DeckStandIn& s : standIns)
    hub.setDeckWriter(s.kind, [&, s](const DeckRequest& request) {
      ++deckCalls;
      for (const std::string& name : s.files.empty() ? std::vector<std::string>{request.fileName} : s.files)
        std::ofstream(fs::path(request.folder) / name) << "new " << name << "\n";
      return !refused || s.kind != *refused;
    });
  // A mesh writer puts its files in place together, or none of them.
  auto& hooks = Fem::KeyObjectHooks::instance();
  hooks.writeSolverMesh = [&](Obj::ProjectObject&, const std::string& path, int, const void*) {
    ++meshCalls;
    if (meshRefused) return false;
    if (fs::is_directory(path)) {
      for (const char* name : {"mesh.header", "mesh.nodes", "mesh.elements", "mesh.boundary", "mesh.contact"})
        std::ofstream(fs::path(path) / name) << "new mesh\n";
    } else {
      std::ofstream(path) << "new mesh\n";
    }
    return true;
  };

  const std::vector<std::string> elmerSet = {"elmer_korvan.sif", "mesh.header", "mesh.nodes", "mesh.elements",
                                             "mesh.boundary", "mesh.contact"};
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> exportTo;  // the deck export into a folder
    long solver;                                       // the study's solver for a solve (0: none)
    std::vector<std::string> set;                      // the files of the input
    std::optional<DeckKind> refusedDeck;               // none: the mesh is refused
    const char* mfem;                                  // the MFEM mesh setting
    const char* aster;                                 // the Code_Aster mesh setting
  };
  auto qs = [](const std::string& f) { return QString::fromStdString(f); };
  const std::vector<Case> cases = {
      {"Code_Aster, gmsh mesh", [&](const std::string& f) { return solution->exportCodeAsterSolverScripts(qs(f)); }, 0,
       {"korvan.comm", "korvan.export", "aster_korvan.msh"}, DeckKind::CodeAster, "MFEM", "GMSH"},
      {"Code_Aster, native mesh", [&](const std::string& f) { return solution->exportCodeAsterSolverScripts(qs(f)); }, 0,
       {"korvan.comm", "korvan.export", "aster_korvan.mail"}, DeckKind::CodeAster, "MFEM", "ASTER"},
      {"OpenRadioss", [&](const std::string& f) { return solution->exportOpenRadiossScripts(qs(f)); }, 4,
       {"radioss_korvan_0000.rad", "radioss_korvan.inc", "radioss_korvan_0001.rad"}, DeckKind::RadiossEngine, "MFEM",
       "GMSH"},
      {"NGSolve", [&](const std::string& f) { return solution->exportNgSolveScripts(qs(f)); }, 0,
       {"params.json", "mesh_korvan.unv"}, std::nullopt, "MFEM", "GMSH"},
      {"Palace, Nastran mesh", [&](const std::string& f) { return solution->exportPalaceScripts(qs(f)); }, 5,
       {"palace_korvan.json", "nastran_korvan.bdf"}, std::nullopt, "Nastran", "GMSH"},
      {"MFEM, Nastran mesh", [&](const std::string& f) { return solution->exportMFEMScripts(qs(f)); }, 0,
       {"kvfem_ctrl.input", "mfem.json", "nastran_korvan.bdf"}, std::nullopt, "Nastran", "GMSH"},
      {"LS-DYNA", [&](const std::string& f) { return solution->exportLsDynaScripts(qs(f)); }, 0,
       {"lsdyna_control_korvan.k", "lsdyna_mesh_korvan.k"}, std::nullopt, "MFEM", "GMSH"},
      {"SU2", [&](const std::string& f) { return solution->exportSu2SolverScripts(qs(f)); }, 6,
       {"su2_korvan.cfg", "mesh_korvan.su2"}, std::nullopt, "MFEM", "GMSH"},
      {"Elmer", [&](const std::string& f) { return solution->exportElmerSolverScripts(qs(f)); }, 2, elmerSet,
       std::nullopt, "MFEM", "GMSH"},
      {"Nastran", [&](const std::string& f) { return solution->exportNastranScripts(f.c_str(), "korvan.nas"); }, 0,
       {"korvan.nas", "nastran_korvan.bdf"}, DeckKind::Nastran, "MFEM", "GMSH"},
      {"Abaqus", [&](const std::string& f) { return solution->exportAbaqusScripts(f.c_str(), "korvan.abq"); }, 0,
       {"korvan.abq", "mesh_korvan.inp"}, DeckKind::Abaqus, "MFEM", "GMSH"},
      {"FrontISTR", [&](const std::string& f) { return solution->exportFrontISTRScripts(qs(f)); }, 3,
       {"fstr_korvan.avs", "hecmw_ctrl.dat", "fstr_korvan.cnt"}, DeckKind::FrontISTR, "MFEM", "GMSH"},
      {"CalculiX", [&](const std::string& f) { return solution->exportCalculiXSolverScripts(qs(f)); }, 1,
       {"mesh_korvan.inp", "calculix_korvan.inp"}, DeckKind::CalculiX, "MFEM", "GMSH"},
      {"APDL", [&](const std::string& f) { return solution->exportApdlScripts(qs(f)); }, 0,
       {"apdlmesh_korvan.dat", "apdl_korvan.dat"}, DeckKind::APDL, "MFEM", "GMSH"},
  };
  heldOnly = true;
  const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_MFEM_MESH, QString::fromUtf8(c.mfem));
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH, QString::fromUtf8(c.aster));
    settings->Solver.set_value(c.solver ? c.solver : 1L);
    // The later file refused: the deck named, or the mesh.
    refused = c.refusedDeck;
    meshRefused = !c.refusedDeck;
    auto lastSet = [&](const fs::path& where) {
      fs::create_directories(where);
      for (const std::string& name : c.set) std::ofstream(where / name) << "last " << name << "\n";
      std::ofstream(where / "results.vtu") << "results of the last run\n";
    };
    auto refusedKeeps = [&](const fs::path& where, const std::function<bool()>& generate, const char* how) {
      SCOPED_TRACE(how);
      const std::map<std::string, std::string> before = folderContents(where);
      deckCalls = meshCalls = 0;
      markReady();
      EXPECT_FALSE(generate());
      // The write came as far as the file refused.
      EXPECT_GT(meshRefused ? meshCalls : deckCalls, 0) << errors();
      EXPECT_EQ(changedPaths(before, folderContents(where)), "");
    };

    // Exports: over a last set, into an empty folder, then one that goes through.
    const fs::path target = femtest::freshFolder(test + " " + c.name);
    lastSet(target);
    refusedKeeps(target, [&] { return c.exportTo(target.string()); }, "export over the last set");
    const fs::path empty = femtest::freshFolder(test + " " + c.name + " first");
    refusedKeeps(empty, [&] { return c.exportTo(empty.string()); }, "first export");
    refused.reset();
    meshRefused = false;
    markReady();
    EXPECT_TRUE(c.exportTo(target.string())) << errors();
    for (const std::string& name : c.set)
      EXPECT_EQ(text(target / name).substr(0, 4), "new ") << name;
    EXPECT_EQ(text(target / "results.vtu"), "results of the last run\n");

    // Solves: over the last run's set, and in a study folder without one.
    if (!c.solver) continue;
    refused = c.refusedDeck;
    meshRefused = !c.refusedDeck;
    const fs::path study = studyFolder;
    lastSet(study);
    refusedKeeps(study, [&] {
      solution->solve();
      return !console.anyErrorContains("nothing was solved");
    }, "solve over the last run");
    EXPECT_FALSE(fs::exists(study / "standin.txt"));
    fs::remove_all(study);
    fs::create_directories(study);
    console.errors.clear();
    refusedKeeps(study, [&] {
      solution->solve();
      return !console.anyErrorContains("nothing was solved");
    }, "first solve");
    console.errors.clear();
  }
  heldOnly = false;
}

}  // namespace

namespace {

// A folder read as an earlier run's whose log and result files are named pipes (or a device in
// the log's place) is refused with a message that names it, and the run shown stays: the log
// and result readers waited for a writer for ever. Each read runs in a child stopped after 20 s.
TEST_F(SolveTest, AFolderOfNamedPipesIsRefusedAsARun) {
  const std::vector<std::string> names = {"0.log", "history.csv", "radioss_korvanT01", "calculix_korvan.sta",
                                          "calculix_korvan.frd", "calculix_korvan.dat", "elmer_korvan.result",
                                          "flow.vtu", "radioss_korvanA001", "file_rst.0.1"};
  for (const bool device : {false, true}) {
    for (long solver = 1; solver <= 6; ++solver) {
      SCOPED_TRACE(std::string(Fem::FemStudySettings::SolverEnums[solver]) + (device ? ", logs linked to /dev/zero" : ""));
      const fs::path other = scratch("pipes-" + std::to_string(solver) + (device ? "-device" : ""));
      for (const std::string& n : names) {
        if (device) fs::create_symlink("/dev/zero", other / n);
        else ASSERT_EQ(::mkfifo((other / n).c_str(), 0600), 0);
      }
      fs::create_directories(other / "postpro");
      for (const char* n : {"palace.json", "domain-E.csv", "port-S.csv", "eig.csv", "error-indicators.csv"})
        ASSERT_EQ(::mkfifo((other / "postpro" / n).c_str(), 0600), 0);
      settings->Solver.set_value_no_event(solver);
      const Viraz::IsolatedOutcome o = specialfiles::checkInChild([&] {
        console.errors.clear();
        return !solution->readResultFiles(QString::fromStdString(other.string())) &&
               console.anyErrorContains("Cannot read result files from " + other.string());
      });
      EXPECT_TRUE(o.ok()) << "not refused naming the folder: the check " << o.describe();
    }
  }
  settings->Solver.set_value_no_event(1L);
}

}  // namespace
