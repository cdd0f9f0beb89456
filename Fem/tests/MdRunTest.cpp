// The molecular-dynamics solution and its LAMMPS run, the case collection and the MD mesh
// group's mesher run. Runs go through a stand-in run service that records what LAMMPS would
// be given, or through Debian's lmp itself; the mesher runs are the built kvMesher's.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <json/json.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include "MutationSupport.h"
#include "../../Base/tests/SpecialFiles.h"
#include "LongLogLine.h"
#include "CaseFixture.h"
#include "MeshGroupSupport.h"
#include "ProgramRunRecorder.h"
#include "Fem/AppFemModel.h"
#include "Geom/AppGeometry.h"
#include "CAEBC.h"
#include "CAEBCS.h"
#include "CAEBodyC.h"
#include "CAEDCS.h"
#include "CAESet.h"
#include "CAESystem.h"
#include "CCaeHub.h"
#include "CResultHub.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemProgramRun.h"
#include "Fem/MaterialObject.h"
#include "Fem/MdBodyConditions.h"
#include "Fem/MdBoundaryConditions.h"
#include "Fem/MdEnsemble.h"
#include "Fem/MdGravityPour.h"
#include "Fem/MdInitialDisplacement.h"
#include "Fem/MdGeometryGroup.h"
#include "Fem/MdMeshGroup.h"
#include "Fem/MdMeshGroupHelper.h"
#include "Fem/MdMeshSettings.h"
#include "Fem/MdNeighborCondition.h"
#include "Fem/MdRstAtomVector.h"
#include "ResultObject.h"
#include "FEDisplayMesh.h"
#include "MeshHub.h"
#include "MeshHypSettings.h"
#include "MeshRepository.h"
#include "Fem/MdSolution.h"
#include "Fem/MdSolutionHelper.h"
#include "Fem/MdStudy.h"
#include "Fem/MdStudySettings.h"
#include "Fem/ProjectMaterial.h"
#include "Fem/ProjectMd.h"
#include "Geom/ShapeBox.h"
#include "Mesh/MeshFeature.h"
#include "Geom/ShapeCylinder.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "MyMaterialProperty.h"
#include "PreferenceManager.h"
#include "PropertyBCQuantity.h"
#include "PropertyQuantity.h"
#include "TypeInfo.h"
#include "UnitsHub.h"
#include "FemProjectSupport.h"
#include "ProjectValues.h"
#include "ShapeFeatureSupport.h"
#include "../../Base/tests/FullDisk.h"

namespace fs = std::filesystem;

namespace {

/// A run service that records the request and answers as a LAMMPS that ended with status 0;
/// with `log` it leaves that text as the run's log.
class RecordingRun : public Geom::HostServices {
 public:
  Geom::SolverRunResult runSolver(const Geom::SolverRunRequest& request) override {
    requests.push_back(request);
    if (!log.empty()) femtest::writeText(request.workDir + "/log.lammps", log);
    if (during) during();
    Geom::SolverRunResult result;
    result.started = true;
    result.exited = true;
    result.exitCode = exitCode;
    return result;
  }
  std::vector<Geom::SolverRunRequest> requests;
  std::string log;
  int exitCode = 0;
  /// Called while the run runs, after its log is written (what a host's event loop may do then).
  std::function<void()> during;
};

/// The thermo table LAMMPS writes for `thermo_style custom step temp pe ke etotal press vol`.
const char* const kLog =
    "LAMMPS (29 Sep 2021 - Update 2)\n"
    "Step Temp PotEng KinEng TotEng Press Volume \n"
    "       0            3   -6.7733681    4.4910000   -2.2823681   -3.7027542    592.27671 \n"
    "      10    1.6758903   -4.7955425    2.5087600   -2.2867825     5.670064    592.27671 \n"
    "Loop time of 0.01 on 1 procs for 10 steps with 500 atoms\n";

std::string lineOf(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return l;
  return {};
}

std::string envValue(const std::vector<std::string>& env, const std::string& name) {
  std::string value = "(unset)";
  int count = 0;
  for (const std::string& e : env)
    if (e.rfind(name + "=", 0) == 0) value = e.substr(name.size() + 1), ++count;
  return count > 1 ? "(twice)" : value;
}

/// A program that answers "-h" as a LAMMPS build with or without the OPENMP package.
std::string fakeLammps(const std::string& folder, bool openMp) {
  const std::string path = folder + (openMp ? "/lmp-omp" : "/lmp-plain");
  femtest::writeText(path, std::string("#!/bin/sh\n"
                                       "cat <<'EOF'\n"
                                       "Large-scale Atomic/Molecular Massively Parallel Simulator\n\n"
                                       "Installed packages:\n\n"
                                       "ASPHERE BODY CLASS2 KSPACE MANYBODY") +
                                       (openMp ? " OPENMP" : "") +
                                       " MOLECULE\nRIGID\n\nList of individual style options included\n"
                                       "OPENMP-like words after the list do not count\nEOF\n");
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

class MdRunTest : public shapetest::ShapeTest {
 protected:
  void SetUp() override {
    femstand::ensureFemModel();
    shapetest::ShapeTest::SetUp();
    prefs = Obj::Application::getPrefMgr();
    ASSERT_NE(prefs, nullptr);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QStringLiteral("/usr/bin/lmp"));
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, true);
    // The application file names the folder that holds the project folders; a blank in it
    // reaches LAMMPS as one argument.
    root = femtest::freshFolder("md-run-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(root + "/md run");
    Obj::Application::_pcSingleton->setApplicationFile((root + "/md run/case.kvz").c_str());
    kvMat::MaterialHub::initialize(0);
    library = newProject<Fem::ProjectMaterial>("Materials");
    auto* material = dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", "Argon"));
    material->getMyMaterial()->addMatProperty(
        static_cast<kvMat::MatPropertyType>(501),
        new kvMat::MyMaterialProperty(static_cast<kvMat::MatPropertyType>(501), "Density", kvMat::Float));
    materialId = material->getObjectId();

    md = newProject<Md::ProjectMd>("MD");
    geometry = dynamic_cast<Md::MdGeometryGroup*>(md->add_object("Md::MdGeometryGroup", "Geometry"));
    study = dynamic_cast<Md::MdStudy*>(md->add_object("Md::MdStudy", "Study"));
    settings = dynamic_cast<Md::MdStudySettings*>(md->add_object("Md::MdStudySettings", "Study Settings"));
    solution = dynamic_cast<Md::MdSolution*>(md->add_object("Md::MdSolution", "Solution"));
    ASSERT_TRUE(geometry && study && settings && solution);
    study->setSettings(settings);
    md->setKeyObjects(geometry, nullptr, nullptr, study, solution);
  }

  void TearDown() override {
    if (savedSystems) kvUnit::UnitsHub::_pcSingleton->systems = *savedSystems;
    Geom::HostServices::uninstall(&run);
    Fem::setProgramRunner(nullptr);
    shapetest::ShapeTest::TearDown();
  }

  /// A box part of an fcc lattice in lattice units: 5 x 5 x 5 cells hold 500 atoms.
  Geom::ShapeBox* addLatticeBox(double cells, const char* label = "Argon block", bool atoms = true) {
    auto* box = dynamic_cast<Geom::ShapeBox*>(md->add_object("Geom::ShapeBox", label));
    box->Length.set_value(Viraz::Vector3<double>(cells, cells, cells));
    box->Material.set_valueId_no_event(materialId);
    box->LatticeStyle.set_value(2L);  // fcc
    box->LatticeScale.set_value(0.8442);
    box->UnitsValue.set_value(1L);  // lattice
    box->SimulationBox.set_value(true);
    box->CreateParticles.set_value(atoms);
    box->Mass.set_value(1.0);
    geometry->addObject(box);
    return box;
  }

  /// An LJ liquid: lj/cut 2.5 with epsilon and sigma 1, one step of `time` reduced units.
  void ljSettings(double time) {
    md->Units.set_value(0L);
    settings->PairStyle.set_value(12L);  // "Lennard-Jones"
    settings->CutOff.set_value(2.5);
    settings->PotentialDepth.set_value(1.0);
    settings->ZeroCrossingDistance.set_value(1.0);
    ASSERT_TRUE(settings->setCurrentEndTime(time));
  }

  /// An argon crystal of `cells` fcc cells a side at the spacing of `a` sigma, held by the
  /// Lennard-Jones pair of argon truncated at 2.5 sigma, in the units style `style`, whose length
  /// and energy units are `metres` and `joules` (0: the reduced style), of atoms of `mass`; its
  /// sigma in the style's lengths.
  double argonCrystal(double cells, double a, long style, double metres, double joules, double mass) {
    const double epsilonJ = 1.65402e-21, sigmaM = 3.405e-10;
    const bool reduced = metres == 0.0;
    const double sigma = reduced ? 1.0 : sigmaM / metres, epsilon = reduced ? 1.0 : epsilonJ / joules;
    Geom::ShapeBox* box = addLatticeBox(cells, "Crystal");
    // lj: the lattice's reduced density; otherwise its cell in the style's lengths.
    box->LatticeScale.set_value(reduced ? 4.0 / (a * a * a) : a * sigma);
    box->Mass.set_value(mass);
    ljSettings(1.0);
    settings->CutOff.set_value(2.5 * sigma);
    settings->PotentialDepth.set_value(epsilon);
    settings->ZeroCrossingDistance.set_value(sigma);
    settings->NeighborSkinDistance.set_value(0.3 * sigma);
    md->Units.set_value(style);
    return sigma;
  }

  QString projectFolder() const { return md->getProjectFolder(); }

  /// Runs LAMMPS (a stand-in) and then the mesher (one that fails) on the project, calling `act`
  /// with "a solver" and "a mesher" while each runs (what a host's event loop may do then): the
  /// LAMMPS run ends solved from the project folder it started in, and no ".last-run-*" folder
  /// of the mesher's is left anywhere under the test's folder.
  void actWhileRunning(const std::function<void(const char* what, femtest::ConsoleCapture& console)>& act);

  template <class T>
  T* addCondition(const char* cls, const char* label) {
    auto* condition = dynamic_cast<T*>(md->add_object(cls, label));
    EXPECT_NE(condition, nullptr) << cls;
    if (condition) study->addMember(condition);
    return condition;
  }

  /// Microcanonical integration of every atom.
  Md::MdEnsemble* addNve() {
    auto* nve = addCondition<Md::MdEnsemble>("Md::MdEnsemble", "NVE");
    nve->EnsembleType.set_value(3L);
    nve->EnableTemperature.set_value(false);
    return nve;
  }

  /// Velocities created for the temperature `t` in every body at the start.
  Md::MdBodyVelocity* createVelocities(double t) {
    auto* velocity = addCondition<Md::MdBodyVelocity>("Md::MdBodyVelocity", "Start");
    velocity->ScopingMethod.set_value(1L);  // "All Bodies"
    velocity->DefinedBy.set_value(0L);      // "Create"
    velocity->Temperature.set_value(t);
    return velocity;
  }

  /// Checks the model, solves it with LAMMPS and expects it solved; `folder` is the run's folder.
  void solveWithLammps(std::string& folder) {
    md->check_input();
    femtest::ConsoleCapture console;
    solution->solve();
    folder = projectFolder().toStdString();
    ASSERT_EQ(solution->getSolvedState(), 41) << console.transcript() << femtest::fileText(folder + "/lammps_korvan.in");
  }

  /// An LJ liquid of a part of 3 x 3 x 3 fcc cells (3 x 3 hexagonal cells of one plane in a 2D
  /// project), ten steps of NVE integration.
  Md::MdEnsemble* smallLjModel(bool planar) {
    if (planar) md->Dimension.set_value(0L);
    Geom::ShapeBox* box = addLatticeBox(3.0);
    if (planar) {
      box->LatticeStyle.set_value(3L);  // hexagonal
      box->Length.set_value(Viraz::Vector3<double>(3.0, 3.0, 0.5));
    }
    ljSettings(0.05);
    fixedSteps(0.05, 10);
    return addNve();
  }

  struct LammpsVerdict {
    bool ran = false;
    std::string output;
    std::string input;
  };
  /// lmp on the input the project gives, written whatever the checks say, in the folder `name`
  /// of the test's folder: ran when it exits 0 without an error line.
  LammpsVerdict runWrittenInput(const std::string& name) {
    LammpsVerdict verdict;
    femtest::ConsoleCapture console;
    EXPECT_TRUE(md->collect_frontend_data()) << console.transcript();
    const fs::path deck = fs::path(root) / name;
    if (!solution->getHelper()->genLammpsScripts(QString::fromStdString(deck.string()))) {
      ADD_FAILURE() << "no input written: " << console.transcript();
      return verdict;
    }
    const caseTest::ProcessResult r =
        caseTest::run("/usr/bin/lmp", {"-in", "lammps_korvan.in", "-log", "none", "-echo", "none"}, deck);
    verdict.ran = r.started && r.exitCode == 0 && r.output.find("ERROR") == std::string::npos;
    verdict.output = r.output;
    verdict.input = caseTest::readFile(deck / "lammps_korvan.in");
    return verdict;
  }

  /// Opens `file` again in place of the open projects: md, solution and settings are then its own.
  void reopenProjectFile(const std::string& file) {
    ASSERT_TRUE(reopen(file));
    md = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD).front());
    ASSERT_NE(md, nullptr);
    solution = dynamic_cast<Md::MdSolution*>(md->getSolution());
    ASSERT_NE(solution, nullptr);
    ASSERT_NE(md->getMdStudy(), nullptr);
    settings = md->getMdStudy()->getSettings();
    ASSERT_NE(settings, nullptr);
  }

  /// One step of `time` in `substeps` equal time steps.
  void fixedSteps(double time, long substeps) {
    ASSERT_TRUE(settings->setCurrentEndTime(time));
    settings->AutoTimeStepping.set_value(2L);  // "Off"
    settings->DefinedBy.set_value(0L);         // "Substeps"
    settings->NumberOfSubsteps.set_value(substeps);
  }

  /// An argon block of two load steps in NVE: 10 time steps of 0.005, then 10 of 0.01 up to 0.15.
  void twoLoadSteps() {
    addLatticeBox(3.0);
    ljSettings(0.05);
    settings->NumberOfSteps.set_value(2L);
    ASSERT_TRUE(settings->setEndTime(2, 0.15));
    fixedSteps(0.05, 10);
    addNve();
  }

  /// Makes `system` the display unit system and tells the project of it; the test's end brings
  /// back the system of before.
  void useUnitSystem(const char* system) {
    kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
    ASSERT_NE(hub, nullptr);
    if (!savedSystems) savedSystems = hub->systems;
    hub->setSystemUnits(QString(system));
    md->onUnitsChanged(hub->systems);
  }

  /// One atom at the origin of a fixed box 0.1 mm wide, in the LAMMPS units of the "Units"
  /// choice `units`, whose length unit is `metres` long: a simple cubic lattice wider than the box
  /// holds one point in it.
  Geom::ShapeBox* oneAtomInABox(long units, double metres) {
    const double model = kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    Geom::ShapeBox* box = addLatticeBox(1e-4 / model, "Atom");
    box->Placement.set_value(
        Viraz::SpaceLocation(Viraz::Vector3d(-5e-5 / model, -5e-5 / model, -5e-5 / model), Viraz::SpaceRotation()));
    box->LatticeStyle.set_value(0L);  // sc
    box->LatticeScale.set_value(8e-5 / metres);
    box->UnitsValue.set_value(0L);  // box
    md->GlobalBoundaryX.set_value(1L);
    md->GlobalBoundaryY.set_value(1L);
    md->GlobalBoundaryZ.set_value(1L);
    ljSettings(1.0);
    // A cut-off and no atom sorting in proportion to the box keep LAMMPS's bins few.
    settings->CutOff.set_value(3e-5 / metres);
    settings->ZeroCrossingDistance.set_value(1e-5 / metres);
    settings->NeighborSkinDistance.set_value(1e-5 / metres);
    md->AtomModify.set_value(3L);  // "Sort"
    md->SortFrequency.set_value(0L);
    md->BinSize.set_value(0.0);
    md->Units.set_value(units);
    return box;
  }

  /// A fresh project of a small argon block, checked, whose solve runs the stand-in LAMMPS
  /// (status 0, the log `kLog`) of `run`.
  void freshRecordedRun() {
    TearDown();
    SetUp();
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QString::fromStdString(fakeLammps(root, false)));
    Geom::HostServices::install(&run);
    addLatticeBox(2.0);
    ljSettings(1.0);
    md->check_input();
    run.requests.clear();
    run.log = kLog;
  }

  /// An atom-vector result of the solution.
  Md::MdRstAtomVector* addAtomResult() {
    auto* atoms = dynamic_cast<Md::MdRstAtomVector*>(md->add_object("Md::MdRstAtomVector", "Atoms"));
    if (!atoms) return nullptr;
    solution->Member.add_value(atoms);
    atoms->setParent(solution);
    return atoms;
  }

  /// A run of one atom in the units `style`, read back from the folder "run <style>": thermo
  /// rows at the times 0 and 10 and the dump's two frames, in which the atom's value is the
  /// step plus 1; then the table of `atoms` is loaded.
  void readOneAtomRun(const std::string& style, Md::MdRstAtomVector* atoms) {
    const std::string compute = "c_" + std::to_string(solution->getObjectId());
    const std::string folder = root + "/run " + style;
    fs::create_directories(folder);
    femtest::writeText(folder + "/log.lammps", "LAMMPS (29 Sep 2021)\nunits        " + style +
                                                   "\nStep Time Temp PotEng KinEng TotEng Press Volume \n"
                                                   "       0    0   1   2   3   5   7   11 \n"
                                                   "      10   10   1   2   3   5   7   11 \n"
                                                   "Loop time of 0.01 on 1 procs for 10 steps with 1 atoms\n");
    std::string dump;
    for (int step : {0, 10})
      dump += "ITEM: TIMESTEP\n" + std::to_string(step) +
              "\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\nITEM: ATOMS id type x y z vx vy vz " +
              compute + "\n1 1 0.5 0.5 0.5 0 0 0 " + std::to_string(step + 1) + "\n";
    femtest::writeText(folder + "/korvan_dump.lmps", dump);
    ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(folder)));
    for (unsigned set : {0u, 1u})
      ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_LAMMPS_DUMP,
                                                  QString::fromStdString(folder + "/korvan_dump.lmps"), set));
    atoms->setResultTableDirty();
    atoms->loadGphEditorDataIfNeed();
    ASSERT_TRUE(atoms->isTableLoaded());
  }

  Viraz::PreferenceManager* prefs = nullptr;
  std::string root;
  Fem::ProjectMaterial* library = nullptr;
  unsigned materialId = 0;
  Md::ProjectMd* md = nullptr;
  Md::MdGeometryGroup* geometry = nullptr;
  Md::MdStudy* study = nullptr;
  Md::MdStudySettings* settings = nullptr;
  Md::MdSolution* solution = nullptr;
  RecordingRun run;
  std::optional<kvUnit::UnitSystemsDS> savedSystems;
};

/// A LAMMPS units style: its index in the project's "Units", its name, and its length and time
/// units in metres and seconds (0 seconds: reduced, without a unit).
struct UnitStyle {
  long index;
  const char* name;
  double metres, seconds;
};

/// The atoms of the first or the last frame of a LAMMPS dump: id to (x, y, z).
std::map<long, std::array<double, 3>> dumpFrame(const std::string& path, bool last) {
  std::ifstream in(path);
  std::map<long, std::array<double, 3>> atoms;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("ITEM: ATOMS", 0) != 0) continue;
    if (!atoms.empty() && !last) break;
    std::istringstream header(line.substr(11));
    std::vector<std::string> columns{std::istream_iterator<std::string>(header), {}};
    const auto at = [&](const char* name) {
      return std::size_t(std::find(columns.begin(), columns.end(), name) - columns.begin());
    };
    const std::size_t id = at("id"), x = at("x"), y = at("y"), z = at("z");
    atoms.clear();
    std::streampos mark = in.tellg();
    while (std::getline(in, line) && line.rfind("ITEM:", 0) != 0) {
      std::istringstream row(line);
      std::vector<double> v{std::istream_iterator<double>(row), {}};
      if (v.size() == columns.size()) atoms[long(v[id])] = {v[x], v[y], v[z]};
      mark = in.tellg();
    }
    in.clear();
    in.seekg(mark);
  }
  return atoms;
}

/// The first columns of the thermo rows of a LAMMPS log written with "thermo_style custom step
/// time temp ...": each run's rows, from its header to its "Loop time" line.
struct ThermoRows {
  std::vector<double> steps, times, temperatures;
};
ThermoRows thermoRows(const std::string& log) {
  ThermoRows rows;
  std::istringstream in(log);
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Step Time ", 0) == 0) inTable = true;
    else if (line.rfind("Loop time", 0) == 0) inTable = false;
    else if (inTable) {
      std::istringstream words(line);
      double step = 0, time = 0, temperature = 0;
      words >> step >> time >> temperature;
      rows.steps.push_back(step);
      rows.times.push_back(time);
      rows.temperatures.push_back(temperature);
    }
  }
  return rows;
}

/// The number of nodes that gmsh (python3-gmsh) reads from a mesh file; -1 when it cannot.
long gmshNodeCount(const QString& file) {
  const femtest::ToolResult read = femtest::runTool(
      QStringLiteral(KORVAN_PYTHON3),
      {"-c",
       "import gmsh,sys\ngmsh.initialize(['', '-v', '0'])\ngmsh.open(sys.argv[1])\n"
       "print(len(gmsh.model.mesh.getNodes()[0]))\ngmsh.finalize()",
       file});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  return read.exitCode == 0 ? std::stol(read.out) : -1;
}

}  // namespace

TEST_F(MdRunTest, LammpsGetsItsArgumentsFolderAndThreadsAsTheBuildAllows) {
  const std::string folder = projectFolder().toStdString();
  fs::create_directories(folder);
  femtest::writeText(folder + "/lammps_korvan.in", "# deck\n");
  kvCAE::GetCaeHub()->setCAE(md->getProjectId(), new kvCAE::CAESet(md->getProjectId(), kvCAE::DOC_MD));
  Geom::HostServices::install(&run);
  const std::string hardware = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
  struct Case {
    bool openMp;
    bool maxThreads;
    int numThreads;
    const char* threads;
    bool writesLog;
    int solvedState;
  };
  const Case cases[] = {
      {true, false, 10, "10", true, 41},
      {true, true, 3, "", true, 41},
      // A build without OpenMP gets no "-sf omp", which it would stop at.
      {false, false, 4, "4", true, 41},
      // Status 0 but no log: the run is not solved, which the log's error alone says; state 1.
      {false, false, 2, "2", false, 1},
  };
  for (const Case& c : cases) {
    const std::string program = fakeLammps(root, c.openMp);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QString::fromStdString(program));
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, c.maxThreads);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, c.numThreads);
    fs::remove(folder + "/log.lammps");
    run.requests.clear();
    run.log = c.writesLog ? kLog : "";
    femtest::ConsoleCapture console;
    solution->getHelper()->runLammpsSolver(projectFolder());
    ASSERT_EQ(run.requests.size(), 1u);
    const Geom::SolverRunRequest& r = run.requests.front();
    const std::string n = c.maxThreads ? hardware : c.threads;
    std::vector<std::string> expected = {"-in",     folder + "/lammps_korvan.in", "-log", folder + "/log.lammps",
                                         "-nocite", "-echo",                      "both"};
    if (c.openMp) expected.insert(expected.end(), {"-pk", "omp", n, "-sf", "omp"});
    EXPECT_EQ(r.program, program);
    EXPECT_EQ(r.arguments, expected) << program;
    EXPECT_EQ(r.workDir, folder);
    EXPECT_EQ(r.dialogType, kvCAE::SOLVER_LAMMPS);
    EXPECT_EQ(envValue(r.environment, "OMP_NUM_THREADS"), n);
    EXPECT_EQ(envValue(r.environment, "LD_PRELOAD"), "(unset)");
    EXPECT_EQ(solution->getSolverTag(), "SolverLammps");
    EXPECT_EQ(solution->getSolvedState(), c.solvedState);
    EXPECT_EQ(lineOf(console.logs, "Solved successfully.").empty(), !c.writesLog) << console.transcript();
    EXPECT_EQ(lineOf(console.errors, "failed to read log file").empty(), c.writesLog);
    if (!c.writesLog) {
      EXPECT_EQ(lineOf(console.errors, "failed to read log file"),
                "Error: failed to read log file: " + folder + "/log.lammps: there is no such file.\n");
    }
    EXPECT_EQ(solution->getObjectState(), c.writesLog ? Interface::Valid : Interface::Error);
  }
}

// A LAMMPS preference that is a bare name is looked up in the search path, whose relative entries
// name folders of the current folder: a program of that name there is never the one run.
TEST_F(MdRunTest, ABareLammpsNameIsNeverFoundInAFolderOfTheCurrentFolder) {
  const fs::path cwd = root;
  fs::create_directories(cwd / "bin");
  for (const char* name : {"lmp", "lmp-planted"}) {
    std::ofstream(cwd / "bin" / name) << "#!/bin/sh\n";
    fs::permissions(cwd / "bin" / name, fs::perms::owner_all);
  }
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  const fs::path before = fs::current_path();
  setenv("PATH", ("bin:" + oldPath).c_str(), 1);
  fs::current_path(cwd);
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QStringLiteral("lmp-planted"));
  const QString planted = Md::MdSolutionHelper::lammpsProgram();
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QStringLiteral("lmp"));
  const QString lmp = Md::MdSolutionHelper::lammpsProgram();
  fs::current_path(before);
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(planted.toStdString(), "");
  // The installed one, found in an absolute folder of the search path.
  EXPECT_TRUE(lmp.startsWith(QLatin1Char('/')) && lmp.endsWith(QLatin1String("/lmp"))) << lmp.toStdString();
  EXPECT_NE(lmp.toStdString(), (cwd / "bin" / "lmp").string());
}

TEST_F(MdRunTest, InstalledPackagesComeFromTheirListOnly) {
  using Helper = Md::MdSolutionHelper;
  struct Case {
    const char* help;
    std::vector<std::string> packages;
  };
  const Case cases[] = {
      {"Installed packages:\n\nKSPACE OPENMP\nRIGID\n\nList of styles: OPENMP\n", {"KSPACE", "OPENMP", "RIGID"}},
      {"no list here OPENMP\n", {}},
      {"Installed packages:\r\n\r\nUSER-OMP\r\n\r\n", {"USER-OMP"}},
      {"Installed packages:\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Helper::installedPackages(c.help), c.packages) << c.help;
  EXPECT_TRUE(Helper::hasOpenMpPackage(QString::fromStdString(fakeLammps(root, true))));
  EXPECT_FALSE(Helper::hasOpenMpPackage(QString::fromStdString(fakeLammps(root, false))));
  // Debian's LAMMPS is built without it.
  if (QFileInfo::exists("/usr/bin/lmp")) {
    EXPECT_FALSE(Helper::hasOpenMpPackage("/usr/bin/lmp"));
  }
  EXPECT_FALSE(Helper::hasOpenMpPackage(QString::fromStdString(root + "/no-such-lmp")));

  // A LAMMPS replaced by another build of the same size that keeps the old one's times (an
  // install that keeps them, or one within the same second) is asked again: the answer of the
  // build before it put "-sf omp" on the runs of a build without the package.
  const std::string program = fakeLammps(root, true);
  ASSERT_TRUE(Helper::hasOpenMpPackage(QString::fromStdString(program)));
  std::string script = caseTest::readFile(program);
  script.replace(script.find(" OPENMP"), 7, " OPENMQ");
  femtest::writeText(program + ".new", script);
  fs::permissions(program + ".new", fs::perms::owner_all);
  struct stat old;
  ASSERT_EQ(::stat(program.c_str(), &old), 0);
  const struct timespec times[2] = {old.st_atim, old.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, (program + ".new").c_str(), times, 0), 0);
  fs::rename(program + ".new", program);
  EXPECT_FALSE(Helper::hasOpenMpPackage(QString::fromStdString(program)));

  // A probe that could not start (the program file held open for writing, as while it is being
  // installed) is not taken for a build without the package: the next run asks again.
  const std::string busy = root + "/lmp-busy";
  fs::copy_file(fakeLammps(root, true), busy, fs::copy_options::overwrite_existing);
  fs::permissions(busy, fs::perms::owner_all);
  const int writing = ::open(busy.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writing, 0);
  EXPECT_FALSE(Helper::hasOpenMpPackage(QString::fromStdString(busy)));
  ::close(writing);
  EXPECT_TRUE(Helper::hasOpenMpPackage(QString::fromStdString(busy)));
}

TEST_F(MdRunTest, LogTableHasAColumnForEveryHeaderWithStepFirst) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned id = solution->getObjectId();
  kvCAE::GetCaeHub()->setCAE(md->getProjectId(), new kvCAE::CAESet(md->getProjectId(), kvCAE::DOC_MD));
  // Each column's value found under the quantity of its header: a header the table did not
  // know would shift every column after it.
  const std::map<int, double> byQuantity = {{277, 20}, {8, 3}, {3004, -6.77}, {3007, 4.49}, {3006, -2.28},
                                            {13, -3.70}, {138, 592.3}};
  struct Case {
    const char* header;
    const char* row;
    bool reads;
  };
  const Case cases[] = {
      {"Step Temp PotEng KinEng TotEng Press Volume", "20 3 -6.77 4.49 -2.28 -3.70 592.3", true},
      {"Temp PotEng KinEng Step Press", "3 -6.77 4.49 20 -3.70", true},
      {"PotEng Volume Step", "-6.77 592.3 20", true},
      // Without a "Step" column the log does not read and the table stays as it was.
      {"Temp Press", "3 -3.70", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const std::string folder = root + "/log";
    fs::create_directories(folder);
    femtest::writeText(folder + "/log.lammps", std::string("LAMMPS (29 Sep 2021)\n") + c.header + "\n" + c.row +
                                                   "\nLoop time of 0.01 on 1 procs for 10 steps with 500 atoms\n");
    hub.clear(id);
    solution->resetGphEditorData();
    femtest::ConsoleCapture console;
    EXPECT_EQ(solution->getHelper()->readLammpsLog(QString::fromStdString(folder)), c.reads);
    solution->loadGphEditorData(id);
    EXPECT_EQ(solution->tableLoaded(), c.reads);
    if (!c.reads) {
      EXPECT_TRUE(console.anyErrorContains("Error: failed to read log file: " + folder +
                                           "/log.lammps: it holds no thermo table: no line names a \"Step\" column"))
          << console.transcript();
      continue;
    }
    const kvGph::EditorCoreTable* table = solution->getCoreTableData()->getTable();
    ASSERT_NE(table, nullptr);
    std::istringstream words(c.header);
    const int columns = static_cast<int>(std::distance(std::istream_iterator<std::string>(words), {}));
    ASSERT_EQ(table->columnCount(), columns);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(int(table->getQuantityByColumn(0)), 277);
    for (int column = 0; column < columns; ++column) {
      const int quantity = int(table->getQuantityByColumn(unsigned(column)));
      ASSERT_EQ(byQuantity.count(quantity), 1u) << "column " << column << " quantity " << quantity;
      EXPECT_DOUBLE_EQ(table->getDblValByRowColumn(0, column), byQuantity.at(quantity)) << "column " << column;
    }
  }
}

/// The first row's value in the column of `quantity`; NaN when the table has no such column.
double valueOf(const kvGph::EditorCoreTable& table, int quantity) {
  for (int j = 0; j < table.columnCount(); ++j)
    if (int(table.getQuantityByColumn(unsigned(j))) == quantity) return table.getDblValByRowColumn(0, j);
  return std::nan("");
}

/// Runs lmp in `folder` (made when missing) on `deck`, written there as `input`, with its log in
/// the folder's "log.lammps"; true when lmp ended with status 0.
bool lmpRunIn(const std::string& folder, const std::string& input, const std::string& deck) {
  fs::create_directories(folder);
  femtest::writeText(folder + "/" + input, deck);
  const std::string command = "cd '" + folder + "' && /usr/bin/lmp -in " + input + " -log log.lammps -screen none";
  return std::system(command.c_str()) == 0;
}

/// The hub's unit choice of a test, put back when the test ends.
class UnitChoice {
 public:
  UnitChoice(int system, int temperature) : saved(kvUnit::UnitsHub::_pcSingleton->systems) {
    kvUnit::UnitsHub::_pcSingleton->systems.system = static_cast<kvUnit::UnitSystemType>(system);
    kvUnit::UnitsHub::_pcSingleton->systems.temperature = static_cast<kvUnit::UnitType>(temperature);
  }
  ~UnitChoice() { kvUnit::UnitsHub::_pcSingleton->systems = saved; }

 private:
  kvUnit::UnitSystemsDS saved;
};

/// The log table of `solution` read back from `folder`, where lmp ran a metal argon box of 20 by
/// 30 by 4 Angstroms (its z edge about 0) in two dimensions or three, holding `atoms` (commands
/// that make the atoms) and logging `thermo` (thermo_style custom keywords); null when lmp or the
/// read failed.
const kvGph::EditorCoreTable* metalBoxTable(Md::MdSolution& solution, const std::string& folder, bool planar,
                                            const std::string& atoms, const std::string& thermo) {
  if (!lmpRunIn(folder, "in.box",
                std::string("units metal\ndimension ") + (planar ? "2" : "3") +
                    "\natom_style atomic\nregion box block 0 20 0 30 -2 2\ncreate_box 1 box\nmass 1 39.948\n" + atoms +
                    "pair_style zero 5.0\npair_coeff * *\nthermo_style custom " + thermo +
                    "\nrun 0\n")) {
    ADD_FAILURE() << "lmp failed in " << folder;
    return nullptr;
  }
  femtest::ConsoleCapture console;
  if (!solution.readResultFiles(QString::fromStdString(folder))) {
    ADD_FAILURE() << console.transcript();
    return nullptr;
  }
  solution.loadGphEditorDataIfNeed();
  return solution.getCoreTableData()->getTable();
}

TEST_F(MdRunTest, LogTableShowsLammpsValuesInTheUnitsOfItsColumns) {
  // LAMMPS writes the thermo table in the units of the input's units style; the table shows
  // each column in the unit under its header. With the SI choice (Kelvin) the values are the
  // style's values times the style's unit in SI.
  const UnitChoice si(1, 31);
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned id = solution->getObjectId();
  kvCAE::GetCaeHub()->setCAE(md->getProjectId(), new kvCAE::CAESet(md->getProjectId(), kvCAE::DOC_MD));
  const std::string folder = root + "/log";
  fs::create_directories(folder);
  femtest::writeText(folder + "/log.lammps", "LAMMPS (29 Sep 2021)\n"
                                             "Step Temp PotEng KinEng TotEng Press Volume Time \n"
                                             "       5          300   2   3   5   7   11   13 \n"
                                             "Loop time of 0.01 on 1 procs for 10 steps with 500 atoms\n");
  // The row's values by the quantity of their column (the table orders its columns by name,
  // with "Step" first), and the quantity whose unit each column is shown in.
  struct Column {
    int quantity;
    double raw;
    int unitOf;
  };
  const Column columns[] = {{277, 5, 0},    {8, 300, 8},   {3004, 2, 11}, {3007, 3, 11},
                            {3006, 5, 11}, {13, 7, 13},   {138, 11, 138}, {9, 13, 9}};
  const double kcalPerMol = 4184.0 / 6.02214076e23, eV = 1.602176634e-19, bohr = 5.29177210903e-11;
  struct Case {
    long style;  // index of the "Units" choice
    const char* name;
    double energy, pressure, length, time;  // SI per style unit; 0: reduced, no unit
  };
  const Case cases[] = {
      {0, "lj", 0, 0, 0, 0},
      {1, "real", kcalPerMol, 101325.0, 1e-10, 1e-15},
      {2, "metal", eV, 1e5, 1e-10, 1e-12},
      {3, "si", 1, 1, 1, 1},
      {4, "cgs", 1e-7, 0.1, 0.01, 1},
      {5, "electron", 4.3597447222071e-18, 1, bohr, 1e-15},
      {6, "micro", 1e-15, 1e3, 1e-6, 1e-6},
      {7, "nano", 1e-21, 1e6, 1e-9, 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    md->Units.set_value(c.style);
    hub.clear(id);
    solution->resetGphEditorData();
    ASSERT_TRUE(solution->getHelper()->readLammpsLog(QString::fromStdString(folder)));
    solution->loadGphEditorData(id);
    const kvGph::EditorCoreTable* table = solution->getCoreTableData()->getTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columnCount(), 8);
    const bool reduced = c.energy == 0.0;
    for (const Column& column : columns) {
      SCOPED_TRACE(column.quantity);
      int at = -1;
      for (int j = 0; j < 8; ++j)
        if (int(table->getQuantityByColumn(unsigned(j))) == column.quantity) at = j;
      ASSERT_GE(at, 0);
      double factor = 1.0;
      switch (column.unitOf) {
        case 11: factor = c.energy; break;
        case 13: factor = c.pressure; break;
        case 138: factor = c.length * c.length * c.length; break;
        case 9: factor = c.time; break;
        default: break;
      }
      const double expected = reduced ? column.raw : column.raw * factor;
      EXPECT_NEAR(table->getDblValByRowColumn(0, at), expected, std::abs(expected) * 1e-12);
      // Reduced values stand without a unit; the others under the unit they are shown in.
      const int unit = int(table->getUnitByColumn(unsigned(at)));
      if (column.unitOf == 0 || reduced)
        EXPECT_EQ(unit, 1);
      else
        EXPECT_EQ(unit, int(units->getDefaultUnitType(static_cast<kvUnit::kvQuantity>(column.unitOf))));
    }
  }

  // Under a millimetre choice (MPa, degrees Celsius) a "real" run's 7 atm and 300 K show as
  // 0.7092750 MPa and 26.85 degrees.
  const UnitChoice mm(3, 32);
  ASSERT_EQ(units->getUnitSymbol(kvUnit::kvqPressure, units->getDefaultUnitType(kvUnit::kvqPressure)), "MPa");
  md->Units.set_value(1L);
  hub.clear(id);
  solution->resetGphEditorData();
  ASSERT_TRUE(solution->getHelper()->readLammpsLog(QString::fromStdString(folder)));
  solution->loadGphEditorData(id);
  const kvGph::EditorCoreTable* table = solution->getCoreTableData()->getTable();
  ASSERT_NE(table, nullptr);
  EXPECT_NEAR(valueOf(*table, 13), 0.709275, 1e-12);
  EXPECT_NEAR(valueOf(*table, 8), 26.85, 1e-9);

  // A run read back from a folder is in the style its log names, whatever the project's
  // choice: LAMMPS echoes the input's "units" command into the log.
  {
    const UnitChoice siAgain(1, 31);
    const std::string other = root + "/metal run";
    fs::create_directories(other);
    femtest::writeText(other + "/log.lammps", "LAMMPS (29 Sep 2021)\nunits        metal\natom_style   atomic\n"
                                              "Step Temp PotEng KinEng TotEng Press Volume Time \n"
                                              "       5          300   2   3   5   7   11   13 \n"
                                              "Loop time of 0.01 on 1 procs for 10 steps with 500 atoms\n");
    md->Units.set_value(1L);  // real
    ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(other)));
    solution->loadGphEditorData(id);
    const kvGph::EditorCoreTable* back = solution->getCoreTableData()->getTable();
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(valueOf(*back, 13), 7e5, 1e-6);
    EXPECT_NEAR(valueOf(*back, 3004), 2 * eV, 1e-30);
  }
}

// The sets of a run stand at the times LAMMPS logged, in the time unit of the run's units style,
// as the study's end times and the result's "Time" that picks a set are: the table of an
// atom-vector result shows them under that unit, and without a unit where no unit type stands
// for it (femtoseconds, picoseconds, reduced times). A row at 10 fs stood as 10 s.
TEST_F(MdRunTest, AnAtomResultTableShowsTheRunsTimesUnderTheRunsTimeUnit) {
  Md::MdRstAtomVector* atoms = addAtomResult();
  ASSERT_NE(atoms, nullptr);
  struct Case {
    const char* style;
    int unit;  // of the time column: 1 none, 241 s, 250 us, 251 ns
  };
  const Case cases[] = {{"real", 1}, {"metal", 1}, {"electron", 1}, {"si", 241},
                        {"cgs", 241}, {"micro", 250}, {"nano", 251}, {"lj", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ASSERT_NO_FATAL_FAILURE(readOneAtomRun(c.style, atoms));
    const kvGph::EditorCoreTable* table = atoms->getCoreTableData()->getTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(int(table->getQuantityByColumn(1)), 9);
    EXPECT_EQ(int(table->getUnitByColumn(1)), c.unit);
    EXPECT_EQ(table->getDblValByRowColumn(0, 1), 0.0);
    EXPECT_EQ(table->getDblValByRowColumn(1, 1), 10.0);
    EXPECT_DOUBLE_EQ(table->getDblValByRowColumn(1, 3), 11.0);  // the atom's value at step 10
  }
}

// A change of the display unit system clears the solution's results (state 0): the atom
// result's table then shows no run, as the solution's log table does. It kept the two rows of
// the cleared si run, their times converted by the display system (10 s shown as 1e7 us under
// "cgs, us"), and the next load left them there.
TEST_F(MdRunTest, AnAtomResultTableShowsNoRowsOnceAUnitChangeClearedTheRun) {
  Md::MdRstAtomVector* atoms = addAtomResult();
  ASSERT_NE(atoms, nullptr);
  md->Units.set_value(3L);  // si
  ASSERT_NO_FATAL_FAILURE(readOneAtomRun("si", atoms));
  ASSERT_EQ(atoms->getCoreTableData()->getTable()->rowCount(), 2);
  ASSERT_NO_FATAL_FAILURE(useUnitSystem("CGS_MICROSEC"));
  ASSERT_EQ(solution->getSolvedState(), 0);
  atoms->loadGphEditorDataIfNeed();
  const kvGph::EditorCoreTable* table = atoms->getCoreTableData()->getTable();
  EXPECT_EQ(table ? table->rowCount() : 0, 0);
  // A run read again fills it anew, under the run's seconds.
  ASSERT_NO_FATAL_FAILURE(readOneAtomRun("si", atoms));
  table = atoms->getCoreTableData()->getTable();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(int(table->getUnitByColumn(1)), 241);
  EXPECT_EQ(table->getDblValByRowColumn(1, 1), 10.0);
}

// The "Time" that picks an atom result's set is in the time unit of the run shown: a run of
// another units style read in takes the result's "Time" over to that style's unit at once, while
// a change of the style alone, with the last run still shown, leaves it. It stood in seconds
// after a micro run was read (the si run's unit) until the result was next refreshed.
TEST_F(MdRunTest, AnAtomResultsTimeTakesTheUnitOfEachRunRead) {
  Md::MdRstAtomVector* atoms = addAtomResult();
  ASSERT_NE(atoms, nullptr);
  md->Units.set_value(3L);  // si
  ASSERT_NO_FATAL_FAILURE(readOneAtomRun("si", atoms));
  atoms->ResultBy.set_value(1L);  // "Time/Frequency"
  ASSERT_EQ(int(atoms->Time.unit), 241);
  struct Case {
    long index;  // of the project's "Units"
    const char* style;
    int unit;  // 1 none, 241 s, 250 us, 251 ns
  };
  int shown = 241;
  for (const Case& c : {Case{6, "micro", 250}, Case{7, "nano", 251}, Case{1, "real", 1}, Case{4, "cgs", 241}}) {
    SCOPED_TRACE(c.style);
    md->Units.set_value(c.index);
    EXPECT_EQ(int(atoms->Time.unit), shown) << "the last run is still shown";
    ASSERT_NO_FATAL_FAILURE(readOneAtomRun(c.style, atoms));
    ASSERT_EQ(solution->getSolvedState(), 41);
    EXPECT_EQ(int(atoms->Time.unit), c.unit);
    shown = c.unit;
  }
  // So does a run that a solve reads.
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QString::fromStdString(fakeLammps(root, false)));
  Geom::HostServices::install(&run);
  addLatticeBox(2.0);
  ljSettings(1.0);
  md->Units.set_value(6L);  // micro
  md->check_input();
  run.log = std::string("LAMMPS (29 Sep 2021)\nunits        micro\n") + (std::strchr(kLog, '\n') + 1);
  femtest::ConsoleCapture console;
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 41) << console.transcript();
  EXPECT_EQ(int(atoms->Time.unit), 250);
}

TEST_F(MdRunTest, LogTableOfAnIdealGasRunByLammpsObeysTheGasLaw) {
  // Without interactions LAMMPS's pressure is the kinetic one: P V = 2/3 KinEng, and KinEng =
  // (3N - 3)/2 k T. Both hold for the table's values only when each column's unit is right
  // (the second to the 1e-6 of LAMMPS's own Boltzmann constants and printed digits).
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  const UnitChoice si(1, 31);
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned id = solution->getObjectId();
  kvCAE::GetCaeHub()->setCAE(md->getProjectId(), new kvCAE::CAESet(md->getProjectId(), kvCAE::DOC_MD));
  const int atoms = 50;
  struct Style {
    const char* name;
    long index;     // of the project's "Units"
    double metres;  // per length unit
  };
  // Every style with units: the box is 20 length units wide.
  for (const Style& s : {Style{"real", 1, 1e-10}, Style{"metal", 2, 1e-10}, Style{"si", 3, 1.0}, Style{"cgs", 4, 0.01},
                         Style{"electron", 5, 5.29177210903e-11}, Style{"micro", 6, 1e-6}, Style{"nano", 7, 1e-9}}) {
    const std::string style = s.name;
    SCOPED_TRACE(style);
    const std::string folder = root + "/gas-" + style;
    ASSERT_TRUE(lmpRunIn(folder, "in.gas",
                         std::string("units ") + style +
                             "\natom_style atomic\nregion box block 0 20 0 20 0 20\n"
                             "create_box 1 box\ncreate_atoms 1 random " + std::to_string(atoms) +
                             " 12345 box\nmass 1 39.948\npair_style zero 5.0\npair_coeff * *\n"
                             "velocity all create 300.0 4928459\n"
                             "thermo_style custom step temp pe ke etotal press vol\n"
                             "thermo 10\nrun 20\n"));
    md->Units.set_value(s.index);
    hub.clear(id);
    solution->resetGphEditorData();
    ASSERT_TRUE(solution->getHelper()->readLammpsLog(QString::fromStdString(folder)));
    solution->loadGphEditorData(id);
    const kvGph::EditorCoreTable* table = solution->getCoreTableData()->getTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columnCount(), 7);
    ASSERT_GE(table->rowCount(), 1);
    const double T = valueOf(*table, 8), kinetic = valueOf(*table, 3007), P = valueOf(*table, 13),
                 V = valueOf(*table, 138);
    EXPECT_NEAR(T, 300.0, 1e-6);
    const double edge = 20.0 * s.metres;
    EXPECT_NEAR(V, edge * edge * edge, edge * edge * edge * 1e-12);
    EXPECT_NEAR(kinetic, (3.0 * atoms - 3.0) / 2.0 * 1.380649e-23 * T, kinetic * 1e-5);
    EXPECT_NEAR(P * V, 2.0 / 3.0 * kinetic, kinetic * 1e-6);
  }
}

// In two dimensions LAMMPS's "Volume" is the area of the box, Lx Ly: the table of a 2D metal run
// read from its folder shows it as an area, in square metres, where it stood as a volume of cubed
// Angstroms (600 A^2 as 6e-28 m^3 in place of 6e-18 m^2); a 3D run shows the volume Lx Ly Lz.
TEST_F(MdRunTest, LogTableShowsTheVolumeOfATwoDimensionalRunAsItsArea) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  const UnitChoice si(1, 31);
  md->Units.set_value(2L);  // metal
  for (const bool planar : {true, false}) {
    SCOPED_TRACE(planar ? "2D" : "3D");
    const kvGph::EditorCoreTable* table = metalBoxTable(*solution, root + (planar ? "/plane run" : "/space run"), planar,
                                                       "create_atoms 1 single 10 15 0\n", "step temp pe vol");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columnCount(), 4);
    const double area = 20.0 * 30.0 * 1e-20, volume = 20.0 * 30.0 * 4.0 * 1e-30;
    if (planar) {
      EXPECT_NEAR(valueOf(*table, 19), area, area * 1e-12);
      EXPECT_TRUE(std::isnan(valueOf(*table, 138)));
    } else {
      EXPECT_NEAR(valueOf(*table, 138), volume, volume * 1e-12);
      EXPECT_TRUE(std::isnan(valueOf(*table, 19)));
    }
  }
}

// The pressure LAMMPS logs of a 2D run is a force per length, its virial over the box's area
// (P A = KinEng for an ideal gas): the table of a 2D metal run shows it in J/m^2 (N/m), where it
// stood as a pressure in bars (an argon gas of 40 atoms at 300 K in 20 by 30 Angstroms, whose
// KinEng is 1.62e-19 J, showed 2.69e8 Pa, 1.62e-9 J over the area); a 3D run shows its pressure
// in Pa.
TEST_F(MdRunTest, LogTableShowsThePressureOfATwoDimensionalRunAsAForcePerLength) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  const UnitChoice si(1, 31);
  md->Units.set_value(2L);  // metal
  for (const bool planar : {true, false}) {
    SCOPED_TRACE(planar ? "2D" : "3D");
    const kvGph::EditorCoreTable* table =
        metalBoxTable(*solution, root + (planar ? "/plane gas" : "/space gas"), planar,
                      "create_atoms 1 random 40 4711 box\nvelocity all create 300 9973 loop geom\n",
                      "step temp ke press vol");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columnCount(), 5);
    const double kinetic = valueOf(*table, 3007);
    EXPECT_NEAR(valueOf(*table, 8), 300.0, 1e-6);
    if (planar) {
      const double area = 20.0 * 30.0 * 1e-20;
      EXPECT_NEAR(valueOf(*table, 54) * area, kinetic, kinetic * 1e-5);
      EXPECT_TRUE(std::isnan(valueOf(*table, 13)));
      for (int j = 0; j < table->columnCount(); ++j) {
        if (int(table->getQuantityByColumn(unsigned(j))) == 54) {
          EXPECT_EQ(int(table->getUnitByColumn(unsigned(j))), 121);
        }
      }
    } else {
      const double volume = 20.0 * 30.0 * 4.0 * 1e-30;
      EXPECT_NEAR(valueOf(*table, 13) * volume, 2.0 / 3.0 * kinetic, kinetic * 1e-5);
      EXPECT_TRUE(std::isnan(valueOf(*table, 54)));
    }
  }
}

TEST_F(MdRunTest, AnLjLatticeSolvedByLammpsReadsItsLogAndDump) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  addLatticeBox(5.0);
  ljSettings(0.05);
  md->check_input();
  ASSERT_EQ(geometry->getObjectState(), Interface::Valid);
  ASSERT_EQ(study->getObjectState(), Interface::Valid);
  femtest::ConsoleCapture console;
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS) << (console.errors.empty() ? "" : console.errors.front());
  EXPECT_EQ(solution->getObjectState(), Interface::Valid);
  const QString folder = projectFolder();
  EXPECT_TRUE(folder.contains(" "));
  const std::string input = femtest::fileText((folder + "/lammps_korvan.in").toStdString());
  EXPECT_NE(input.find("lattice     fcc 0.8442"), std::string::npos) << input;
  const std::string log = femtest::fileText((folder + "/log.lammps").toStdString());
  EXPECT_NE(log.find("Created 500 atoms"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

  // The log table, then the atoms of the dump.
  solution->loadGphEditorDataIfNeed();
  ASSERT_TRUE(solution->tableLoaded());
  EXPECT_GE(solution->getCoreTableData()->getTable()->rowCount(), 2);
  const std::string dump = femtest::fileText((folder + "/korvan_dump.lmps").toStdString());
  EXPECT_NE(dump.find("ITEM: NUMBER OF ATOMS\n500\n"), std::string::npos) << dump.substr(0, 300);
  ASSERT_TRUE(solution->read_result_from_file(kvRst::ResultFormat(36), folder + "/korvan_dump.lmps", 0));
  std::vector<std::string> names;
  kvRst::GetResultHub().get_result_names(solution->getObjectId(), names);
  ASSERT_FALSE(names.empty());
  double* values = nullptr;
  std::size_t count = 0;
  short components = 0;
  ASSERT_TRUE(solution->get_result_data(0, names.front(), &values, count, components));
  EXPECT_EQ(count / std::max<short>(components, 1), 500u) << names.front();
  // Read back from its folder, the run reads with the dump LAMMPS wrote beside its log.
  EXPECT_TRUE(solution->readResultFiles(folder)) << console.transcript();
  EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS);
}

// Atoms on top of one another meet with infinite forces: lmp logs rows that are not numbers and,
// when the run ends before it checks the atoms' positions, ends normally without an error line.
// Such a run is no solved run, and the failure names the step from which its values are lost.
TEST_F(MdRunTest, ARunWhoseThermoValuesAreNotFiniteFailsNamingItsFirstSuchStep) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  addLatticeBox(5.0);
  addLatticeBox(5.0, "The same block again")->SimulationBox.set_value(false);
  ljSettings(0.005);
  md->check_input();
  ASSERT_EQ(geometry->getObjectState(), Interface::Valid);
  ASSERT_EQ(study->getObjectState(), Interface::Valid);
  femtest::ConsoleCapture console;
  solution->solve();
  const std::string log = femtest::fileText((projectFolder() + "/log.lammps").toStdString());
  ASSERT_NE(log.find("Created 500 atoms"), std::string::npos) << log;
  ASSERT_EQ(log.find("ERROR"), std::string::npos) << log;
  ASSERT_NE(log.find("Loop time of "), std::string::npos) << log;
  ASSERT_TRUE(log.find("nan ") != std::string::npos || log.find("inf ") != std::string::npos) << log;
  EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_FAILED) << console.transcript();
  EXPECT_EQ(solution->getObjectState(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("not finite from step 0 (")) << console.transcript();
  for (const std::string& text : console.logs) EXPECT_EQ(text.find("Solved successfully"), std::string::npos) << text;
  for (const std::string& text : console.messages) EXPECT_EQ(text.find("Solved successfully"), std::string::npos) << text;
}

// A run that LAMMPS stops on an error (its "ERROR: ..." line, then status 1) is a failure that
// says LAMMPS's own reason, where it said only "the solver ended with status 1". A part named
// like LAMMPS's error lines is echoed in a comment of the input, which is no error line: its run
// solves.
TEST_F(MdRunTest, ARunThatLammpsStopsSaysItsReasonAndAnEchoedNameIsNone) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  struct Case {
    const char* what;
    const char* label;
    std::function<void()> arrange;
    bool solved;
  };
  const Case cases[] = {
      // Debian's lmp is built without the SPIN package, which the check cannot know.
      {"an atom style of a package this lmp is built without", "Argon block", [&] { md->AtomStyle.set_value(15L); },
       false},
      {"a part named like an error line", "ERROR on proc 0 is a name", [] {}, true},
      // The line with which LAMMPS stops when one process alone meets an error, from a program
      // that prints it as LAMMPS does.
      {"an error on one process", "Argon block",
       [&] {
         const std::string program = root + "/lmp-stops";
         femtest::writeText(program, "#!/bin/sh\n[ \"$1\" = -h ] && exit 0\n"
                                     "printf 'LAMMPS (29 Sep 2021 - Update 2)\\nrun 10\\nERROR on proc 0: Out of range "
                                     "atoms - cannot compute PPPM (src/KSPACE/pppm.cpp:1948)\\n' | tee \"$4\"\nexit 1\n");
         fs::permissions(program, fs::perms::owner_all);
         prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QString::fromStdString(program));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    addLatticeBox(3.0, c.label);
    ljSettings(0.05);
    fixedSteps(0.05, 10);
    addNve();
    c.arrange();
    md->check_input();
    femtest::ConsoleCapture console;
    solution->solve();
    const std::string log = femtest::fileText((projectFolder() + "/log.lammps").toStdString());
    EXPECT_EQ(solution->getSolvedState(), c.solved ? kvCAE::SOLVED_LAMMPS : 0) << console.transcript() << log;
    EXPECT_EQ(lineOf(console.logs, "Solved successfully.").empty(), !c.solved);
    if (c.solved) {
      EXPECT_TRUE(console.errors.empty()) << console.transcript();
      EXPECT_NE(log.find("# Part: ERROR on proc 0 is a name"), std::string::npos) << log;
      continue;
    }
    // LAMMPS's line as it logged it, after the status.
    const std::size_t at = log.find("\nERROR");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string reason = log.substr(at + 1, log.find('\n', at + 1) - at - 1);
    EXPECT_TRUE(console.anyErrorContains("Error: the solver ended with status 1: " + reason + ".\n"))
        << console.transcript();
    EXPECT_TRUE(console.anyErrorContains("failed to solve the model"));
  }
}

// The check and lmp agree on every atom style that this lmp has (Amoeba, Dielectric, Electron,
// Spin and Wavepacket are of packages it is built without): the input is written and run
// whatever the check says, and the styles LAMMPS stops on are those the check refuses, naming
// the style, before any run.
TEST_F(MdRunTest, TheCheckAndLammpsAgreeOnTheAtomStyles) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  struct Case {
    long style;  // "Atom Style" index
    bool planar;
    const char* refusal;  // what the check says, none when it passes
    const char* lammps;   // LAMMPS's reason for stopping
  };
  const Case cases[] = {
      {1, false, nullptr, nullptr},
      {2, false, nullptr, nullptr},
      {2, true, nullptr, nullptr},
      {3, false, "the atom style \"Body\" cannot be written", "Invalid atom_style body command"},
      {3, true, "the atom style \"Body\" cannot be written", "Invalid atom_style body command"},
      {4, false, nullptr, nullptr},
      {5, false, nullptr, nullptr},
      {7, false, nullptr, nullptr},
      {9, false, nullptr, nullptr},
      {10, false, nullptr, nullptr},
      {11, false, "the atom style \"Line\" needs a 2D project", "Atom_style line can only be used in 2d simulations"},
      {11, true, nullptr, nullptr},
      {12, false, nullptr, nullptr},
      {13, false, nullptr, nullptr},
      {14, false, nullptr, nullptr},
      {14, true, nullptr, nullptr},
      {17, false, "the atom style \"Hybrid\" cannot be written", "Cannot set mass for this atom style"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(Md::ProjectMd::AtomStyleEnums[c.style]) + (c.planar ? " 2D" : " 3D");
    SCOPED_TRACE(what);
    TearDown();
    SetUp();
    smallLjModel(c.planar);
    md->AtomStyle.set_value(c.style);
    femtest::ConsoleCapture console;
    md->check_input();
    EXPECT_EQ(settings->getObjectState(), c.refusal ? Interface::Error : Interface::Valid) << console.transcript();
    if (c.refusal) {
      EXPECT_TRUE(console.anyErrorContains(c.refusal)) << console.transcript();
      solution->solve();
      EXPECT_FALSE(QFileInfo::exists(projectFolder() + "/lammps_korvan.in"));
      EXPECT_NE(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS);
    }
    const LammpsVerdict lmp = runWrittenInput("deck " + what);
    EXPECT_EQ(lmp.ran, !c.refusal) << lmp.input << lmp.output;
    if (c.lammps) { EXPECT_NE(lmp.output.find(c.lammps), std::string::npos) << lmp.output; }
  }
}

// The NVE integrators and the atom styles, checked as LAMMPS runs them: the atoms of the parts
// are points of a lattice, without the shapes that the integrators of ellipsoids, line segments,
// triangles and bodies need, and only spheres (and line segments) have the radii by which
// nve/sphere turns them. The integrators of packages this lmp is built without are left out.
TEST_F(MdRunTest, TheCheckAndLammpsAgreeOnTheNveIntegratorsOfEachAtomStyle) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  struct Style {
    long index;  // "Atom Style" index
    bool planar;
  };
  const Style styles[] = {{2, false}, {9, false}, {11, true}, {14, false}};  // atomic, ellipsoid, line, sphere
  struct Case {
    long condition;  // "NVE Condition" index
    std::vector<long> accepted;  // the atom styles it runs on
    const char* lammps;  // LAMMPS's words on one that it stops on
  };
  const Case cases[] = {
      {0, {2, 9, 11, 14}, nullptr},        {1, {}, "asphere requires"},
      {2, {}, "asphere/noforce requires"}, {3, {}, "Fix nve/body requires atom style body"},
      {7, {}, "Fix nve/line requires"},    {8, {2, 9, 11, 14}, nullptr},
      {9, {11, 14}, "Fix nve/sphere requires atom style sphere"}, {11, {}, "Fix nve/tri requires atom style tri"},
  };
  for (const Case& c : cases) {
    for (const Style& style : styles) {
      const std::string what = std::string(Md::MdEnsemble::NveConditionEnums[c.condition]) + " of " +
                               Md::ProjectMd::AtomStyleEnums[style.index];
      SCOPED_TRACE(what);
      TearDown();
      SetUp();
      Md::MdEnsemble* nve = smallLjModel(style.planar);
      md->AtomStyle.set_value(style.index);
      nve->NveCondition.set_value(c.condition);
      const bool accepted = std::count(c.accepted.begin(), c.accepted.end(), style.index) > 0;
      femtest::ConsoleCapture console;
      EXPECT_EQ(nve->check_input(), accepted ? Interface::Valid : Interface::Error) << console.transcript();
      if (!accepted) {
        EXPECT_TRUE(console.anyErrorContains("\"NVE\" cannot be written with \"" +
                                             std::string(Md::MdEnsemble::NveConditionEnums[c.condition]) + "\""))
            << console.transcript();
        // The refusal names every atom style the integrator runs on.
        for (long style : c.accepted)
          EXPECT_TRUE(console.anyErrorContains("\"" + std::string(Md::ProjectMd::AtomStyleEnums[style]) + "\""))
              << console.transcript();
      }
      const LammpsVerdict lmp = runWrittenInput("deck " + what);
      EXPECT_EQ(lmp.ran, accepted) << lmp.input << lmp.output;
      if (!accepted) { EXPECT_NE(lmp.output.find(c.lammps), std::string::npos) << lmp.output; }
    }
  }
}

// LAMMPS's peridynamic pair styles take the bonds of the atoms from a lattice of one spacing in
// x, y and z: the cubic lattices of a 3D project have one, the hexagonal lattice of a 2D project
// (the only one the project builds in 2D) has two.
TEST_F(MdRunTest, TheCheckAndLammpsAgreeOnPeridynamicsInTwoAndThreeDimensions) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  for (long potential : {0L, 1L, 2L, 3L}) {
    for (bool planar : {false, true}) {
      const std::string what = std::string(Md::MdStudySettings::PeriDynPotentialEnums[potential]) +
                               (planar ? " 2D" : " 3D");
      SCOPED_TRACE(what);
      TearDown();
      SetUp();
      smallLjModel(planar);
      settings->PairStyle.set_value(16L);  // "Peridynamics"
      settings->Potential.set_value(potential);
      md->AtomStyle.set_value(13L);   // "Peridynamics"
      md->AtomModify.set_value(1L);   // "Map"
      femtest::ConsoleCapture console;
      md->check_input();
      EXPECT_EQ(settings->getObjectState(), planar ? Interface::Error : Interface::Valid) << console.transcript();
      if (planar) {
        EXPECT_TRUE(console.anyErrorContains("the peridynamic pair style needs a 3D project")) << console.transcript();
      }
      const LammpsVerdict lmp = runWrittenInput("deck " + what);
      EXPECT_EQ(lmp.ran, !planar) << lmp.input << lmp.output;
      if (planar) {
        EXPECT_NE(lmp.output.find("Pair peri lattice is not identical in x, y, and z"), std::string::npos) << lmp.output;
      }
    }
  }
}

// LAMMPS reads the output frequency as an int: the largest the solution takes, like the
// smallest, runs, its dump holding a frame at every multiple of the frequency that the 10 steps
// reach (step 0 alone for the largest).
TEST_F(MdRunTest, LammpsRunsTheOutputFrequenciesTheSolutionTakes) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  const struct {
    long frequency;
    int frames;
  } cases[] = {{1L, 11}, {5L, 3}, {long(std::numeric_limits<int>::max()), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency);
    TearDown();
    SetUp();
    smallLjModel(false);
    solution->OutputFrequency.set_value(c.frequency);
    const std::string name = "deck frequency " + std::to_string(c.frequency);
    const LammpsVerdict lmp = runWrittenInput(name);
    ASSERT_TRUE(lmp.ran) << lmp.input << lmp.output;
    EXPECT_NE(lmp.input.find("thermo       " + std::to_string(c.frequency) + "\n"), std::string::npos) << lmp.input;
    std::ifstream dump(fs::path(root) / name / "korvan_dump.lmps");
    ASSERT_TRUE(dump) << lmp.input;
    std::vector<long> steps;
    for (std::string line; std::getline(dump, line);)
      if (line == "ITEM: TIMESTEP" && std::getline(dump, line)) steps.push_back(std::stol(line));
    ASSERT_EQ(int(steps.size()), c.frames) << lmp.output;
    for (std::size_t k = 0; k < steps.size(); ++k) EXPECT_EQ(steps[k], long(k) * c.frequency);
  }
}

TEST_F(MdRunTest, RefusedInputsStopBeforeAnyRunWithTheirMessage) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no LAMMPS program", [&] { prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QStringLiteral("Undefined")); },
       "invalid executable (Undefined)"},
      {"a part without material", [&] { addLatticeBox(2.0)->Material.set_valueId_no_event(987654); },
       "Cannot allocate material object (ID=987654)"},
      {"a cylinder off the axes",
       [&] {
         auto* c = dynamic_cast<Geom::ShapeCylinder*>(md->add_object("Geom::ShapeCylinder", "Tube"));
         c->Material.set_valueId_no_event(materialId);
         c->Normal.set_value(Viraz::Vector3<double>(0, 0.6, 0.8));
         geometry->addObject(c);
       },
       "No normal direct for the cylinder shape Tube."},
      // LAMMPS regions stand along the axes: a part that is not would be written as another
      // region than the one drawn.
      {"a cylinder tilted from the x axis",
       [&] {
         auto* c = dynamic_cast<Geom::ShapeCylinder*>(md->add_object("Geom::ShapeCylinder", "Leaning"));
         c->Material.set_valueId_no_event(materialId);
         c->Normal.set_value(Viraz::Vector3<double>(1, 0.5, 0));
         geometry->addObject(c);
       },
       "No normal direct for the cylinder shape Leaning."},
      {"a cylinder turned off the axes by its placement",
       [&] {
         auto* c = dynamic_cast<Geom::ShapeCylinder*>(md->add_object("Geom::ShapeCylinder", "Turned"));
         c->Material.set_valueId_no_event(materialId);
         c->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(0, 0, 0),
                                                     Viraz::SpaceRotation(Viraz::Vector3d(1, 0, 0), M_PI / 6)));
         geometry->addObject(c);
       },
       "No normal direct for the cylinder shape Turned."},
      {"a sector of a cylinder",
       [&] {
         auto* c = dynamic_cast<Geom::ShapeCylinder*>(md->add_object("Geom::ShapeCylinder", "Wedge"));
         c->Material.set_valueId_no_event(materialId);
         c->Angle.set_value(90.0);
         geometry->addObject(c);
       },
       "The cylinder shape Wedge is a sector of 90 degrees"},
      {"a box turned off the axes by its placement",
       [&] {
         addLatticeBox(2.0, "Tilted")
             ->Placement.set_value(Viraz::SpaceLocation(
                 Viraz::Vector3d(0, 0, 0), Viraz::SpaceRotation(Viraz::Vector3d(0, 0, 1), M_PI / 6)));
       },
       "The box shape Tilted is turned by its placement"},
      {"a body temperature, which has no LAMMPS command",
       [&] { addCondition<Md::MdBodyTemperature>("Md::MdBodyTemperature", "Warm"); }, "\"Warm\" cannot be written for LAMMPS"},
      {"gravity in reduced units", [&] { addCondition<Md::MdDCGravity>("Md::MdDCGravity", "Fall"); },
       "\"Fall\" has no value"},
      {"an NVT ensemble without temperature",
       [&] { addCondition<Md::MdEnsemble>("Md::MdEnsemble", "Bath")->EnableTemperature.set_value(false); },
       "Error: Study object is not fully defined. Solve abort!"},
      // Members that are not defined leave the study so, as they do an FEM study: LAMMPS was
      // given the displacement of one that selects no body as that of every atom, and ran
      // without an acceleration that selects no body.
      {"an initial displacement that selects no body",
       [&] { addCondition<Md::MdInitialDisplacement>("Md::MdInitialDisplacement", "Shift")->ScopingMethod.set_value(0L); },
       "Error: Study object is not fully defined. Solve abort!"},
      {"a body acceleration that selects no body",
       [&] { addCondition<Md::MdBodyAcceleration>("Md::MdBodyAcceleration", "Push")->ScopingMethod.set_value(0L); },
       "Error: Study object is not fully defined. Solve abort!"},
      {"an indenter defined by none", [&] { addCondition<Md::MdBCForce>("Md::MdBCForce", "Indenter"); },
       "Error: Study object is not fully defined. Solve abort!"},
      // LAMMPS's lattice command takes the hexagonal lattice in 2D and the cubic ones in 3D only.
      {"a hexagonal lattice in three dimensions",
       [&] { addLatticeBox(2.0, "Honeycomb")->LatticeStyle.set_value(3L); },
       "The part Honeycomb has a hexagonal lattice, which LAMMPS builds in two dimensions only; the project is 3D."},
      {"a cubic lattice in two dimensions", [&] { md->Dimension.set_value(0L); },
       "The part Argon block has a cubic lattice, which LAMMPS builds in three dimensions only; the project is 2D."},
      {"a 2D project whose z boundary is not periodic",
       [&] {
         md->Dimension.set_value(0L);
         md->GlobalBoundaryZ.set_value(1L);  // "Fixed"
         for (Obj::ProjectObject* part : geometry->Member.get_values())  // a lattice of the plane
           if (auto* shape = dynamic_cast<Geom::ShapeFeature*>(part)) shape->LatticeStyle.set_value(3L);
       },
       "The project is 2D: LAMMPS runs two dimensions with a periodic z boundary only"},
      // The writer's own refusal: the part's atoms would be missing from the run.
      {"a lattice without a scale", [&] { addLatticeBox(2.0, "Flat")->LatticeScale.set_value(0.0); },
       "a part's region, lattice or units cannot be written for LAMMPS"},
      {"a shape LAMMPS has no region for",
       [&] {
         auto* t = md->add_object("Geom::ShapeTorus", "Ring");
         dynamic_cast<Geom::ShapeFeature*>(t)->Material.set_valueId_no_event(materialId);
         geometry->addObject(t);
       },
       "Unsupport shape Ring for the MD analysis."},
      // A solve collects the case of every open project: the refusal names the one that lacks
      // what its case needs.
      {"a second project without study settings",
       [&] {
         auto* other = newProject<Md::ProjectMd>("Second MD");
         other->setKeyObjects(other->add_object("Md::MdGeometryGroup", "Geometry"), nullptr, nullptr,
                              other->add_object("Md::MdStudy", "Study"), other->add_object("Md::MdSolution", "Solution"));
       },
       "the project \"Second MD\" has no study settings"},
      // A blank parameter reached LAMMPS as a number of about 1e-30: a potential of no size.
      {"a Lennard-Jones cut-off left blank",
       [&] { settings->CutOff.set_value(kvUnit::invalidValue()); },
       "the pair style needs every one of its parameters, and \"Cut Off\" is left blank"},
      // LAMMPS writes its log rows and dump frames every so many steps: none is no frequency.
      {"an output frequency of 0", [&] { solution->OutputFrequency.set_value(0L); },
       "the \"Output Frequency\" of the solution is 0"},
      {"a negative output frequency", [&] { solution->OutputFrequency.set_value(-5L); },
       "the \"Output Frequency\" of the solution is -5"},
      // LAMMPS reads it as an int: one beyond was cut to the case's unsigned count and refused
      // as 4294967295, without the setting's name.
      {"an output frequency beyond an int", [&] { solution->OutputFrequency.set_value(4294967297L); },
       "the \"Output Frequency\" of the solution is 4294967297"},
      // LAMMPS takes the sort frequency as an int: 4294967297 went out as a sort at every step.
      {"a sort frequency beyond an int",
       [&] {
         md->AtomModify.set_value(3L);  // "Sort"
         md->SortFrequency.set_value(4294967297L);
       },
       "the \"Sort Frequency\" of the project \"MD\" is 4294967297"},
      {"a negative sort frequency",
       [&] {
         md->AtomModify.set_value(3L);
         md->SortFrequency.set_value(-1L);
       },
       "the \"Sort Frequency\" of the project \"MD\" is -1"},
      // LAMMPS stops on "atom_modify first" of a group it does not know, and the input has none.
      {"atoms kept first with no group to keep", [&] { md->AtomModify.set_value(2L); },  // "First"
       "the project \"MD\" keeps a group of atoms first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Geom::HostServices::install(&run);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QString::fromStdString(fakeLammps(root, false)));
    addLatticeBox(5.0);
    ljSettings(0.05);
    c.arrange();
    run.requests.clear();
    femtest::ConsoleCapture console;
    md->check_input();
    solution->solve();
    EXPECT_TRUE(run.requests.empty());
    EXPECT_NE(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS);
    EXPECT_TRUE(console.anyErrorContains(c.message)) << (console.errors.empty() ? "" : console.errors.front());
    EXPECT_FALSE(console.errors.empty());
    EXPECT_FALSE(QFileInfo::exists(projectFolder() + "/lammps_korvan.in"));
  }
}

// An export of the LAMMPS input that its writer refuses leaves the folder as it was: the input of
// the last export stays, where the refused write had removed it. A refused export into a new
// folder leaves none.
TEST_F(MdRunTest, ARefusedExportKeepsTheInputOfTheLastOne) {
  smallLjModel(false);
  const QString folder = QString::fromStdString(root + "/exported, LAMMPS");
  const std::string input = (folder + "/lammps_korvan.in").toStdString();
  femtest::ConsoleCapture console;
  solution->exportLammpsScripts(folder);
  const std::string last = femtest::fileText(input);
  ASSERT_NE(last.find("lattice"), std::string::npos) << console.transcript();
  addLatticeBox(2.0, "Flat")->LatticeScale.set_value(0.0);
  for (const QString& target : {folder, folder + "/new/deeper"}) {
    SCOPED_TRACE(target.toStdString());
    console.errors.clear();
    solution->exportLammpsScripts(target);
    EXPECT_TRUE(console.anyErrorContains("Failed to generate LAMMPS scripts")) << console.transcript();
  }
  EXPECT_EQ(femtest::fileText(input), last);
  EXPECT_FALSE(QFileInfo::exists(folder + "/new"));
}

// An export writes the input only of a model that a solve would run: with a study in error or
// not fully defined it is refused with the solve's reason, and the input of the last export
// stays; the model mended, it is written again.
TEST_F(MdRunTest, AnExportIsRefusedWhereASolveWouldBe) {
  struct Case {
    const char* what;
    std::function<Obj::ProjectObject*()> arrange;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a second ensemble", [&] { return addNve(); }, "is a second ensemble of the study"},
      {"an initial displacement that selects no body",
       [&] {
         auto* shift = addCondition<Md::MdInitialDisplacement>("Md::MdInitialDisplacement", "Shift");
         shift->ScopingMethod.set_value(0L);  // "Geometry Selection", nothing selected
         return shift;
       },
       "Error: Study object is not fully defined. Solve abort!"},
  };
  smallLjModel(false);
  const QString folder = QString::fromStdString(root + "/exported, LAMMPS");
  const std::string input = (folder + "/lammps_korvan.in").toStdString();
  {
    femtest::ConsoleCapture console;
    solution->exportLammpsScripts(folder);
    ASSERT_NE(femtest::fileText(input).find("lattice"), std::string::npos) << console.transcript();
  }
  femtest::writeText(input, "# the last export\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Obj::ProjectObject* added = c.arrange();
    femtest::ConsoleCapture console;
    solution->exportLammpsScripts(folder);
    EXPECT_TRUE(console.anyErrorContains(c.message)) << console.transcript();
    EXPECT_TRUE(console.logs.empty() || lineOf(console.logs, "successfully generated").empty());
    EXPECT_EQ(femtest::fileText(input), "# the last export\n");
    EXPECT_TRUE(run.requests.empty());
    added->Suppressed.set_value(true);
  }
  femtest::ConsoleCapture console;
  solution->exportLammpsScripts(folder);
  const std::string written = femtest::fileText(input);
  EXPECT_NE(written.find("lattice"), std::string::npos) << console.transcript();
  EXPECT_EQ(written.find("displace_atoms"), std::string::npos);
}

TEST_F(MdRunTest, SolutionStoresItsControlsAndRereadsItsLogOnReopening) {
  solution->OutputTimeLog.set_value(true);
  solution->OutputFrequency.set_value(7L);
  solution->VisualFileType.set_value(3L);
  const std::string folder = projectFolder().toStdString();
  fs::create_directories(folder);
  femtest::writeText(folder + "/log.lammps", kLog);
  kvCAE::GetCaeHub()->setCAE(md->getProjectId(), new kvCAE::CAESet(md->getProjectId(), kvCAE::DOC_MD));
  solution->setSolverTag("SolverLammps");
  solution->updateAfterSolve();
  ASSERT_EQ(solution->getSolvedState(), 41);
  const std::string file = root + "/md run/case.kvz";
  ASSERT_TRUE(saveAs(file));
  const std::string dump = femstand::h5dump({"-A", QString::fromStdString(file)}).c_str();
  // The solution's own attributes with their HDF5 types.
  const std::size_t at = dump.find("\"Md::MdSolution\"");
  ASSERT_NE(at, std::string::npos) << dump.substr(0, 2000);
  const std::size_t end = dump.find("GROUP", at);
  const std::string own = dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
  struct Attribute {
    const char* name;
    const char* type;
  };
  for (const Attribute& a : {Attribute{"SolvedState", "H5T_STD_U32LE"}, Attribute{"OutputTimeLog", "H5T_STD_I8LE"},
                             Attribute{"OutputIterationLog", "H5T_STD_I8LE"}, Attribute{"OutputFrequency", "H5T_STD_I64LE"},
                             Attribute{"OutputVisual", "H5T_STD_I8LE"}, Attribute{"VisualFileType", "H5T_STD_I64LE"}}) {
    const std::size_t found = own.find(std::string("ATTRIBUTE \"") + a.name + "\"");
    ASSERT_NE(found, std::string::npos) << a.name << "\n" << own;
    EXPECT_NE(own.substr(found, 120).find(a.type), std::string::npos) << a.name << "\n" << own.substr(found, 200);
  }

  struct Case {
    bool keepLog;
    int state;
  };
  for (const Case& c : {Case{true, 41}, Case{false, 1}}) {
    if (!c.keepLog) fs::remove(folder + "/log.lammps");
    ASSERT_TRUE(reopen(file));
    auto* project = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD).front());
    auto* reopened = dynamic_cast<Md::MdSolution*>(project->getSolution());
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->OutputTimeLog.get_value());
    EXPECT_EQ(reopened->OutputFrequency.get_value(), 7);
    EXPECT_EQ(reopened->VisualFileType.get_value(), 3);
    EXPECT_EQ(reopened->getSolvedState(), c.state) << c.keepLog;
    // A failed re-read leaves a solution that takes new states again.
    EXPECT_FALSE(reopened->isResuming());
    reopened->SetSolvedState(0);
    EXPECT_EQ(reopened->getSolvedState(), 0);
  }
}

TEST_F(MdRunTest, ReadingAFinishedRunCreatesAndMovesNothing) {
  const QString before = md->getProjectFolder();
  femtest::ConsoleCapture console;
  const std::string missing = root + "/not there";
  EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(missing)));
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(console.anyErrorContains("Cannot read result files from"));
  const std::string other = root + "/other run";
  fs::create_directories(other);
  femtest::writeText(other + "/log.lammps", kLog);
  EXPECT_TRUE(solution->readResultFiles(QString::fromStdString(other)));
  EXPECT_EQ(solution->getSolvedState(), 41);
  EXPECT_EQ(md->getProjectFolder(), before);
  EXPECT_EQ(solution->getResultFilesFolder(), QString::fromStdString(other));
}

// A run read from a folder of its own is the run the project shows when it is opened again,
// read from that folder, where it opened with the log of the project's folder (none here:
// a failed run).
TEST_F(MdRunTest, ARunReadFromAnotherFolderIsReadFromThereOnReopening) {
  const std::string other = root + "/other run, read";
  fs::create_directories(other);
  femtest::writeText(other + "/log.lammps", kLog);
  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(other)));
  ASSERT_EQ(solution->getSolvedState(), 41);
  const std::string file = root + "/md run/read elsewhere.kvz";
  ASSERT_TRUE(saveAs(file));
  ASSERT_FALSE(fs::exists(projectFolder().toStdString() + "/log.lammps"));
  for (const bool keepLog : {true, false}) {
    if (!keepLog) fs::remove(other + "/log.lammps");
    ASSERT_TRUE(reopen(file));
    auto* project = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD).front());
    auto* reopened = dynamic_cast<Md::MdSolution*>(project->getSolution());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getSolvedState(), keepLog ? 41 : 1) << keepLog;
    EXPECT_EQ(reopened->getResultFilesFolder().toStdString(), other);
  }
}

TEST_F(MdRunTest, ARunThatLammpsStoppedOnAnErrorOrThatWasCutShortIsRefused) {
  // LAMMPS logs its thermo rows up to the error and then the error line; a run that was killed
  // or crashed leaves its log where it stood, without the "Loop time" line that ends every run.
  const std::string rows = std::string(kLog).substr(0, std::string(kLog).find("Loop time"));
  const std::string loop = "Loop time of 0.01 on 1 procs for 10 steps with 500 atoms\n";
  const std::string memory = "Per MPI rank memory allocation (min/avg/max) = 3.2 | 3.2 | 3.2 Mbytes\n";
  const std::string header = "Step Temp PotEng KinEng TotEng Press Volume \n";
  struct Case {
    std::string log;
    const char* error;  // the error reported, none when the run reads as solved
  };
  const Case cases[] = {
      {rows + "ERROR: Lost atoms: original 500 current 499 (src/thermo.cpp:481)\nLast command: run 10\n", "stopped: ERROR"},
      {rows + "ERROR on proc 0: Out of range atoms - cannot compute PPPM (src/KSPACE/pppm.cpp:1948)\n", "stopped: ERROR"},
      {rows + "fix 2 all nosuchfix\r\nERROR: Unrecognized fix style 'nosuchfix' (src/modify.cpp:908)\r\n", "stopped: ERROR"},
      {rows + "WARNING: Temperature for thermo pressure is not for group all (src/thermo.cpp:520)\n" + loop, nullptr},
      {rows, "did not finish"},
      {rows + "      20    1.2", "did not finish"},
      // The second of two runs cut short inside its rows.
      {rows + loop + "run 10\nPer MPI rank memory allocation (min/avg/max) = 3.2 | 3.2 | 3.2 Mbytes\n" +
           rows.substr(rows.find("Step")) + "\r\n",
       "did not finish"},
      {rows + loop + rows.substr(rows.find("Step")) + loop + "Total wall time: 0:00:01\n", nullptr},
      // Cut as a run began: after LAMMPS set it up, after its table's header, before any row.
      {rows + loop + "run 10\n" + memory, "did not finish"},
      {rows + loop + "run 10\n" + memory + header, "did not finish"},
      {"LAMMPS (29 Sep 2021 - Update 2)\n" + memory + header, "did not finish"},
      {"LAMMPS (29 Sep 2021 - Update 2)\n" + header, "did not finish"},
      {"LAMMPS (29 Sep 2021 - Update 2)\n" + memory + header.substr(0, 10), "did not finish"},
      {"LAMMPS (29 Sep 2021 - Update 2)\n" + memory + rows.substr(rows.find("Step")) + loop, nullptr},
      // An echoed comment that names a step after the last run opens no table.
      {rows + loop + "# Step 3: the final state\nwrite_data final.data\nTotal wall time: 0:00:01\n", nullptr},
      // Rows whose values are not finite, in whatever spelling the C library gives them, name
      // the first such row's step, its column and value; a later finite row does not mend it.
      {rows + "      20         -nan   -4.7955425    2.5087600         -nan     5.670064    592.27671 \n" + loop,
       "not finite from step 20 (Temp is -nan)"},
      {"LAMMPS (29 Sep 2021 - Update 2)\n" + memory + header +
           "       0            3          inf            0          inf         -nan    592.27671 \n"
           "       5            3   -6.7733681            0   -2.2823681   -3.7027542    592.27671 \n" + loop,
       "not finite from step 0 (PotEng is inf)"},
      {"LAMMPS (29 Sep 2021 - Update 2)\n" + memory + "Time PotEng Step \n" + "0.005 -INF 1 \n" + loop,
       "not finite from step 1 (PotEng is -INF)"},
      // In the second of two runs, and in a run that did not finish.
      {rows + loop + "run 10\n" + memory + header + "      20 nan 1 1 1 1 1 \n" + loop,
       "not finite from step 20 (Temp is nan)"},
      {rows + "      20 1 1 1 NaN 1 1 \n", "not finite from step 20 (TotEng is NaN)"},
      // The words "nan" and "inf" outside a table's rows are no values of the run.
      {rows + loop + "print \"nan inf\"\nnan inf\n" + "Total wall time: 0:00:01\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    const std::string folder = root + "/stopped run";
    fs::create_directories(folder);
    femtest::writeText(folder + "/log.lammps", c.log);
    femtest::ConsoleCapture console;
    const int before = solution->getSolvedState();
    EXPECT_EQ(solution->readResultFiles(QString::fromStdString(folder)), !c.error);
    // A refused run leaves the state of the run shown before.
    EXPECT_EQ(solution->getSolvedState(), c.error ? before : 41);
    if (c.error) {
      EXPECT_TRUE(console.anyErrorContains(c.error));
    }
  }
}

// The log a run leaves is an outside file: damaged copies of a finished run's log, and the
// hostile samples given as the log, are each read by the solution in a child within the limits
// of their size, read as solved or refused, never a crash, a hang or an escaping exception;
// every sample is refused.
TEST_F(MdRunTest, DamagedLogsAndHostileSamplesAreReadOrRefused) {
  const std::string valid = std::string(kLog) + "Total wall time: 0:00:01\n";
  const std::string folder = root + "/damaged run";
  fs::create_directories(folder);
  const std::string log = folder + "/log.lammps";
  femtest::writeText(log, valid);
  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(folder)));
  const auto read = [&](const std::string&) -> std::string {
    femtest::ConsoleCapture console;
    return solution->readResultFiles(QString::fromStdString(folder)) ? "read" : "refused";
  };
  const MutationTest::Summary s = MutationTest::runMutants(valid, log, 45300, 300, read);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  const MutationTest::SampleRun samples =
      MutationTest::readHostileSamples(std::string(KORVAN_RESULT_TEST_DATA) + "/mutation/hostile", log, read);
  EXPECT_GT(samples.tried, 0u);
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
}

TEST_F(MdRunTest, OutputControlsOtherThanVisualDataMakeTheRunObsolete) {
  struct Case {
    std::function<void()> change;
    int state;
  };
  const Case cases[] = {
      {[&] { solution->OutputTimeLog.set_value(true); }, 0},
      {[&] { solution->OutputIterationLog.set_value(true); }, 0},
      {[&] { solution->OutputFrequency.set_value(5L); }, 0},
      {[&] { solution->VisualFileType.set_value(2L); }, 0},
      {[&] { solution->OutputVisual.set_value(true); }, 41},
  };
  for (const Case& c : cases) {
    solution->SetSolvedState(41);
    c.change();
    EXPECT_EQ(solution->getSolvedState(), c.state);
  }
  EXPECT_TRUE(solution->OutputVisual.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(solution->VisualFileType.testStatus(Obj::Property::Hidden));
}

TEST_F(MdRunTest, CaseCollectionFillsPartRegionsFromTheirShapes) {
  auto* box = dynamic_cast<Geom::ShapeBox*>(md->add_object("Geom::ShapeBox", "Block"));
  box->Length.set_value(Viraz::Vector3<double>(10, 20, 30));
  box->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(1, 2, 3), Viraz::SpaceRotation()));
  auto* cylinder = dynamic_cast<Geom::ShapeCylinder*>(md->add_object("Geom::ShapeCylinder", "Rod"));
  cylinder->Normal.set_value(Viraz::Vector3<double>(0, 0, 1));
  cylinder->Radius.set_value(5.0);
  cylinder->Height.set_value(30.0);
  auto* hidden = dynamic_cast<Geom::ShapeBox*>(md->add_object("Geom::ShapeBox", "Suppressed"));
  for (Geom::ShapeFeature* part : std::initializer_list<Geom::ShapeFeature*>{box, cylinder, hidden}) {
    part->Material.set_valueId_no_event(materialId);
    part->Mass.set_value(2.5);
    geometry->addObject(part);
  }
  hidden->Suppressed.set_value(true);
  ljSettings(0.05);
  struct Case {
    long atomStyle;  // "Atom Style" index
    bool massSet;
  };
  for (const Case& c : {Case{2, true}, Case{13, false}}) {  // "Atomic", "Peridynamics"
    md->AtomStyle.set_value(c.atomStyle);
    ASSERT_TRUE(md->collect_frontend_data());
    kvCAE::CAESet* set = kvCAE::GetCaeHub()->getCAE(md->getProjectId());
    ASSERT_NE(set, nullptr);
    kvCAE::CAEDC* block = set->dcSet->getDcById(box->getObjectId());
    kvCAE::CAEDC* rod = set->dcSet->getDcById(cylinder->getObjectId());
    ASSERT_TRUE(block && rod);
    EXPECT_EQ(set->dcSet->getDcById(hidden->getObjectId()), nullptr);
    EXPECT_EQ(block->regionStyle, 1u);
    EXPECT_EQ(block->regionValues, (std::vector<double>{1, 11, 2, 22, 3, 33}));
    EXPECT_EQ(rod->regionStyle, 4u);
    EXPECT_EQ(rod->cylinderAxis, "z");
    EXPECT_EQ(rod->regionValues, (std::vector<double>{0, 0, 5, 0, 30}));
    EXPECT_EQ(kvUnit::isInvalidValue(block->particleMass), !c.massSet);
    if (c.massSet) {
      EXPECT_EQ(block->particleMass, 2.5);
    }
    // The model's length unit reaches the writer, which puts box-unit regions into LAMMPS's.
    EXPECT_GT(set->meshPart->lengthScale, 0.0);
    EXPECT_EQ(set->solvePart->computeId, solution->getObjectId());
    EXPECT_EQ(set->resultPart->computeId, solution->getObjectId());
  }
}

// An atom's mass is in the units of the LAMMPS unit style, whatever the session's system: the
// part's "Mass" reaches the case as typed in SI, in millimetre-tonne-second and in CGS, where a
// particle part of an explicit-dynamics model keeps its size in the session's mass unit.
TEST_F(MdRunTest, AnAtomsMassReachesTheCaseAsTypedWhateverTheSessionsSystem) {
  Geom::ShapeBox* box = addLatticeBox(3.0);
  box->Mass.set_value(39.948);
  ljSettings(0.05);
  for (const char* system : {"MKS", "NMMTON", "CGS_MICROSEC", "MKS"}) {
    SCOPED_TRACE(system);
    ASSERT_NO_FATAL_FAILURE(useUnitSystem(system));
    EXPECT_EQ(box->Mass.get_value(), 39.948);
    ASSERT_TRUE(md->collect_frontend_data());
    kvCAE::CAESet* set = kvCAE::GetCaeHub()->getCAE(md->getProjectId());
    ASSERT_NE(set, nullptr);
    kvCAE::CAEDC* block = set->dcSet->getDcById(box->getObjectId());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->particleMass, 39.948);
  }
}

// A suppressed part has no region in the input. A pouring into it and a wall on its face, on that
// part alone, are left out of the case with a warning naming each (the pouring named a region
// LAMMPS does not know, and the wall refused the run for having no face); a pouring into it and
// into an unsuppressed hopper pours into the hopper, where it took the suppressed part's region.
TEST_F(MdRunTest, ConditionsOnSuppressedPartsAloneAreLeftOutOfTheCaseWithAWarning) {
  addLatticeBox(5.0, "World", false);
  Geom::ShapeBox* hopper = addLatticeBox(2.0, "Hopper", false);
  Geom::ShapeBox* old = addLatticeBox(2.0, "Old hopper", false);
  for (Geom::ShapeBox* part : {hopper, old}) part->SimulationBox.set_value(false);
  old->suppress();
  ljSettings(0.05);
  md->Units.set_value(3L);       // si: gravity has a value
  md->AtomStyle.set_value(14L);  // sphere
  md->GlobalBoundaryZ.set_value(1L);
  settings->PairStyle.set_value(10L);  // granular Hooke: walls have a style
  settings->GranularType.set_value(2L);
  addCondition<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  auto* pour = addCondition<Md::MdDCPourParticles>("Md::MdDCPourParticles", "Pour");
  pour->ScopingMethod.set_value(0L);
  pour->Geometry.set_values_no_event({old}, {"Body1"});
  auto* wall = addCondition<Md::MdBCWall>("Md::MdBCWall", "Wall");
  wall->Geometry.set_values_no_event({old}, {"Face5"});
  {
    femtest::ConsoleCapture console;
    EXPECT_EQ(pour->check_input(), 3) << console.transcript();
    EXPECT_EQ(wall->check_input(), 3) << console.transcript();
    ASSERT_TRUE(md->collect_frontend_data()) << console.transcript();
    kvCAE::CAESet* set = kvCAE::GetCaeHub()->getCAE(md->getProjectId());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->dcSet->getBodyConditions().count(pour->getObjectId()), 0u);
    EXPECT_EQ(set->bcSet->getBCs().count(wall->getObjectId()), 0u);
    std::string warnings;
    for (const std::string& w : console.warnings) warnings += w;
    for (const char* label : {"\"Pour\"", "\"Wall\""})
      EXPECT_NE(warnings.find(label), std::string::npos) << label << "\n" << warnings;
  }
  pour->Geometry.set_values_no_event({old, hopper}, {"Body1", "Body1"});
  femtest::ConsoleCapture console;
  EXPECT_EQ(pour->check_input(), 3) << console.transcript();
  ASSERT_TRUE(md->collect_frontend_data()) << console.transcript();
  kvCAE::CAESet* set = kvCAE::GetCaeHub()->getCAE(md->getProjectId());
  ASSERT_NE(set, nullptr);
  const auto& bodies = set->dcSet->getBodyConditions();
  ASSERT_EQ(bodies.count(pour->getObjectId()), 1u);
  EXPECT_EQ(bodies.at(pour->getObjectId())->getPartIds(), std::vector<unsigned>{hopper->getObjectId()});
}

// The region stands along the axis the part's placement turns it to: a rod along y turned a
// quarter turn about x is a cylinder along z.
TEST_F(MdRunTest, ACylinderTurnedByItsPlacementStandsAlongTheAxisItIsTurnedTo) {
  auto* rod = dynamic_cast<Geom::ShapeCylinder*>(md->add_object("Geom::ShapeCylinder", "Rod"));
  rod->Normal.set_value(Viraz::Vector3<double>(0, 1, 0));
  rod->Radius.set_value(5.0);
  rod->Height.set_value(30.0);
  rod->Placement.set_value(
      Viraz::SpaceLocation(Viraz::Vector3d(1, 2, 3), Viraz::SpaceRotation(Viraz::Vector3d(1, 0, 0), M_PI / 2)));
  rod->Material.set_valueId_no_event(materialId);
  geometry->addObject(rod);
  ljSettings(0.05);
  ASSERT_TRUE(md->collect_frontend_data());
  kvCAE::CAESet* set = kvCAE::GetCaeHub()->getCAE(md->getProjectId());
  ASSERT_NE(set, nullptr);
  kvCAE::CAEDC* record = set->dcSet->getDcById(rod->getObjectId());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->cylinderAxis, "z");
  EXPECT_EQ(record->regionValues, (std::vector<double>{1, 2, 5, 3, 33}));
}

TEST_F(MdRunTest, CollectionWithoutOneMaterialLibraryFailsAtTheDomainStep) {
  addLatticeBox(2.0);
  ljSettings(0.05);
  auto* earlier = new kvCAE::CAESet(md->getProjectId(), kvCAE::DOC_MD);
  kvCAE::GetCaeHub()->setCAE(md->getProjectId(), earlier);
  struct Case {
    int libraries;
  };
  for (const Case& c : {Case{0}, Case{2}}) {
    for (Obj::Project* p : Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MATERIAL))
      Obj::Application::_pcSingleton->close_project(p->get_name());
    for (int i = 0; i < c.libraries; ++i) newProject<Fem::ProjectMaterial>(i ? "More" : "Materials");
    femtest::ConsoleCapture console;
    EXPECT_FALSE(md->collect_frontend_data());
    ASSERT_EQ(console.errors.size(), 1u) << c.libraries;
    EXPECT_EQ(console.errors.front(), "Error: Failed to collect the domain data from GUI.\n");
    // The case of an earlier collection stays.
    EXPECT_EQ(kvCAE::GetCaeHub()->getCAE(md->getProjectId()), earlier);
  }
}

namespace {

/// The MD mesh group as the project's mesh-group key object, its mesher the built kvMesher.
Md::MdMeshGroup* addMeshGroup(Md::ProjectMd* md) {
  auto* group = dynamic_cast<Md::MdMeshGroup*>(md->add_object("Md::MdMeshGroup", "Mesh"));
  md->setKeyObject(Obj::KvObjectGroupType(1), group);
  group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
  return group;
}

/// Mesh settings of the group with the given maximum element size; null where none was made.
Md::MdMeshSettings* addSizes(Md::ProjectMd* md, Md::MdMeshGroup* group, double maximum) {
  auto* sizes = dynamic_cast<Md::MdMeshSettings*>(md->add_object("Md::MdMeshSettings", "Sizes"));
  if (!sizes) return nullptr;
  group->Member.add_value(sizes);
  sizes->setParent(group);
  sizes->MaximumSize.set_value(maximum);
  return sizes;
}

}  // namespace

// The mesh group removed while LAMMPS runs (a host's event loop may remove it): the run's results
// are of a model the project no longer has and are out of date (state 2, no "Solved
// successfully."), as after a change of the meshes while it ran, where the solution recorded a
// solved LAMMPS run (41, Valid) whose results had lost their display mesh with the group.
TEST_F(MdRunTest, AMeshGroupRemovedWhileLammpsRunsLeavesTheResultsOutOfDate) {
  freshRecordedRun();
  Md::MdMeshGroup* group = addMeshGroup(md);
  ASSERT_NE(group, nullptr);
  md->check_input();
  const unsigned int groupId = group->getObjectId();
  run.during = [&] { md->removeObject(groupId); };
  femtest::ConsoleCapture console;
  solution->solve();
  run.during = nullptr;
  EXPECT_EQ(run.requests.size(), 1u);
  EXPECT_EQ(md->getMeshGroup(), nullptr);
  EXPECT_EQ(solution->getSolvedState(), 2) << console.transcript();
  EXPECT_NE(solution->getObjectState(), Interface::Valid);
  for (const std::string& line : console.logs) EXPECT_EQ(line.find("Solved successfully."), std::string::npos);
  EXPECT_FALSE(Fem::FemModelHelperBase::isRunActive());
}

TEST_F(MdRunTest, TheMeshGroupsJsonRecordCarriesItsCountsWhole) {
  Md::MdMeshGroup* group = addMeshGroup(md);
  struct Count {
    Obj::PropertyInteger* property;
    const char* member;
    long stored;
    Json::UInt64 written;
  };
  const Count counts[] = {
      {&group->Nodes, "num_nodes", 5000000000L, 5000000000u},
      {&group->Volumes, "num_vols", 4294967296L, 4294967296u},
      {&group->ExteriorFaces, "num_faces", 123456L, 123456u},
      {&group->ExteriorEdges, "num_edges", -3L, 0u},
  };
  for (const Count& c : counts) c.property->set_value_no_event(c.stored);
  Json::Value record;
  group->save_jsonDB(record);
  for (const Count& c : counts) {
    ASSERT_TRUE(record[c.member].isUInt64()) << c.member;
    EXPECT_EQ(record[c.member].asUInt64(), c.written) << c.member;
  }
  // Python's json reads the written record's counts whole.
  const std::string path = femtest::freshFolder("md-json-record") + "/record.json";
  std::ofstream(path) << Json::writeString(Json::StreamWriterBuilder(), record);
  const femtest::ToolResult read = femtest::runTool(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import json, sys; r = json.load(open(sys.argv[1])); "
                      "print(r['num_nodes'], r['num_vols'], r['num_faces'], r['num_edges'])"),
       QString::fromStdString(path)});
  ASSERT_TRUE(read.finished && read.exitCode == 0) << read.err;
  EXPECT_EQ(read.out, "5000000000 4294967296 123456 0\n");
}

TEST_F(MdRunTest, MesherRunWritesScriptAndGeometryOfEachUnmeshedPartAndReadsTheMeshesBack) {
  Geom::ShapeBox* first = addLatticeBox(2.0, "First", false);
  Geom::ShapeBox* second = addLatticeBox(1.0, "Second", false);
  second->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(5, 0, 0), Viraz::SpaceRotation()));
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  femtest::ConsoleCapture console;
  EXPECT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  const QDir folder(projectFolder());
  EXPECT_TRUE(QFileInfo(folder.filePath("minput.json")).isFile());
  for (Geom::ShapeBox* part : {first, second}) {
    const QString id = QString::number(part->getObjectId());
    EXPECT_TRUE(QFileInfo(folder.filePath("Geom" + id + ".brep")).isFile()) << id.toStdString();
    EXPECT_TRUE(group->isPartMeshed(part->getObjectId())) << id.toStdString();
    EXPECT_TRUE(part->isMeshed);
  }
  EXPECT_TRUE(group->isMeshed());
  EXPECT_GT(group->Nodes.get_value(), 8);
  EXPECT_GT(group->Volumes.get_value(), 0);
  EXPECT_EQ(group->check_input(), Interface::Valid);
  EXPECT_NE(group->getConsolidatedDisplayMesh(), nullptr);

  // Everything meshed: nothing is removed and nothing runs.
  std::vector<Fem::ProgramRun> runs;
  Fem::setProgramRunner([&runs](const Fem::ProgramRun& r) {
    runs.push_back(r);
    return Fem::ProgramRunResult();
  });
  console.messages.clear();
  EXPECT_EQ(group->run_global_mesh(), 1u);
  EXPECT_TRUE(runs.empty());
  EXPECT_FALSE(lineOf(console.messages, "The geometries have been meshed, no meshing implemented.").empty());
  EXPECT_TRUE(QFileInfo(folder.filePath("minput.json")).isFile());

  // A part added later: the run meshes it with the others, whose meshes stay.
  Fem::setProgramRunner(nullptr);
  Geom::ShapeBox* third = addLatticeBox(1.0, "Third", false);
  third->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(0, 5, 0), Viraz::SpaceRotation()));
  EXPECT_EQ(group->run_global_mesh(), 1u);
  for (Geom::ShapeBox* part : {first, second, third}) EXPECT_TRUE(group->isPartMeshed(part->getObjectId()));
  EXPECT_TRUE(QFileInfo(folder.filePath("Geom" + QString::number(third->getObjectId()) + ".brep")).isFile());

  // The whole mesh exported as UNV ("ALL" takes the file's suffix) reads in gmsh.
  const QString unv = QString::fromStdString(root + "/whole.unv");
  femtest::ConsoleCapture exporting;
  group->exportMesh(unv, "ALL");
  ASSERT_TRUE(QFileInfo(unv).isFile()) << (exporting.errors.empty() ? "" : exporting.errors.front());
  EXPECT_EQ(gmshNodeCount(unv), group->Nodes.get_value());
  // A legacy VTK file is no format the export writes: it says so, where it wrote nothing
  // without a word.
  const QString vtk = QString::fromStdString(root + "/whole.vtk");
  exporting.errors.clear();
  group->exportMesh(vtk, "ALL");
  EXPECT_FALSE(QFileInfo::exists(vtk));
  EXPECT_TRUE(exporting.anyErrorContains("Error: The mesh is not exported to " + vtk.toStdString() + ".\n"))
      << exporting.transcript();

  // Saved and reopened, the meshes are read back from the project folder.
  const long nodes = group->Nodes.get_value();
  const unsigned firstId = first->getObjectId();
  const std::string file = root + "/md run/case.kvz";
  ASSERT_TRUE(saveAs(file));
  femtest::ConsoleCapture reading;
  ASSERT_TRUE(reopen(file));
  EXPECT_TRUE(reading.errors.empty()) << reading.errors.front();
  auto* project = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD).front());
  auto* reopened = dynamic_cast<Md::MdMeshGroup*>(project->getMeshGroup());
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->Nodes.get_value(), nodes);
  EXPECT_TRUE(reopened->isPartMeshed(firstId));
}

// Read back from a STEP file, a part numbers its faces, edges and vertices anew (twelve of the
// 26 of a box), and the mesh's tables of its sub-shapes put the elements of one face or edge
// under another's number. Under the STEP preference the mesher is handed BREP files, with a
// warning, as the FEM mesh group does; the gmsh program keeps its STEP files (below).
TEST_F(MdRunTest, TheMesherGetsGeometryFilesThatKeepThePartsNumbering) {
  struct Restore {
    Viraz::PreferenceManager* prefs;
    ~Restore() { prefs->set(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT, "brep"); }
  } restore{prefs};
  Geom::ShapeBox* box = addLatticeBox(2.0, "Block", false);
  box->Length.set_value(Viraz::Vector3<double>(20, 10, 8));
  Md::MdMeshGroup* group = addMeshGroup(md);
  auto* sizes = addSizes(md, group, 2.0);
  ASSERT_NE(sizes, nullptr);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  prefs->set(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT, "step");
  femtest::ConsoleCapture console;
  ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  EXPECT_FALSE(lineOf(console.warnings, "BREP files are used for meshing instead").empty()) << console.transcript();
  const QString stem = QDir(projectFolder()).filePath("Geom" + QString::number(box->getObjectId()));
  EXPECT_TRUE(QFileInfo(stem + ".brep").isFile());
  EXPECT_FALSE(QFileInfo::exists(stem + ".step"));
  // The file the mesher read, whichever it was, against the part's own numbering.
  const QString handed = QFileInfo(stem + ".brep").isFile() ? stem + ".brep" : stem + ".step";
  meshgroup::expectSubShapesNumberedAsThePart(box->Shape.get_shape().getShape(), handed.toStdString(),
                                              *group->getMeshComponents(), box->getObjectId());
}

// The gmsh program of the preferences meshes each part from its geometry file into the mesh
// file that the shape-to-mesh file names, and the group reads the meshes back: as many nodes as
// gmsh itself reads from the files.
TEST_F(MdRunTest, TheGmshProgramMeshesEveryPartAndTheMeshesReadBack) {
  if (!QFileInfo::exists("/usr/bin/gmsh")) GTEST_SKIP() << "gmsh is not installed";
  Geom::ShapeBox* first = addLatticeBox(2.0, "First", false);
  Geom::ShapeBox* second = addLatticeBox(1.0, "Second", false);
  second->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(5, 0, 0), Viraz::SpaceRotation()));
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("gmsh"));
  prefs->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, QStringLiteral("/usr/bin/gmsh"));
  femtest::ConsoleCapture console;
  ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  EXPECT_TRUE(group->isMeshed());
  const QDir folder(projectFolder());
  for (Geom::ShapeBox* part : {first, second}) EXPECT_TRUE(group->isPartMeshed(part->getObjectId()));
  const QStringList meshes = folder.entryList({"*.unv"});
  ASSERT_EQ(meshes.size(), 2) << meshes.join(' ').toStdString();
  long nodes = 0;
  for (const QString& mesh : meshes) nodes += gmshNodeCount(folder.filePath(mesh));
  EXPECT_GT(group->Nodes.get_value(), 16);
  EXPECT_EQ(group->Nodes.get_value(), nodes);
  EXPECT_GT(group->Volumes.get_value(), 0);
  EXPECT_EQ(group->check_input(), Interface::Valid);
}

// A failed mesher run names the mesher's own reason, the last error line of its output, after
// the failure: it said only "failed to mesh geometries", the reason being left among the run's
// log lines. The built mesher refuses a size far below the part (code 9, naming the size); the
// gmsh program's "Error   : ..." and an error line of a run that ended with 0 are named too.
TEST_F(MdRunTest, AFailedMesherRunNamesTheMeshersReason) {
  Geom::ShapeBox* box = addLatticeBox(2.0, "Block", false);
  Md::MdMeshGroup* group = addMeshGroup(md);
  auto* sizes = addSizes(md, group, 1e-12);
  ASSERT_NE(sizes, nullptr);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  const auto saidLines = [](const femtest::ConsoleCapture& console) {
    std::vector<std::string> said;
    for (const std::string& e : console.errors)
      if (e.find("The mesher said") != std::string::npos) said.push_back(e);
    return said;
  };
  {
    femtest::ConsoleCapture console;
    EXPECT_NE(group->run_global_mesh(), 1u) << console.transcript();
    EXPECT_FALSE(lineOf(console.errors, "Error: failed to mesh geometries.").empty()) << console.transcript();
    const std::vector<std::string> said = saidLines(console);
    ASSERT_EQ(said.size(), 1u) << console.transcript();
    EXPECT_EQ(said.front().rfind("Error: The mesher said: ", 0), 0u) << said.front();
    EXPECT_NE(said.front().find("code 9"), std::string::npos) << said.front();
    EXPECT_FALSE(box->isMeshed);
  }
  sizes->MaximumSize.set_value(1.0);

  struct Case {
    const char* name;
    const char* generator;
    int exitCode;
    const char* output;
    const char* said;  // empty: no such line
  };
  const Case cases[] = {
      {"two error lines", "standard", 2, "Reading...\nError: first\n  Error: the disk is full  \r\nDone\n",
       "the disk is full"},
      {"an error line of a run ended with 0", "netgen", 0, "Meshing...\nError: surface mesh failed\n",
       "surface mesh failed"},
      {"gmsh's form", "gmsh", 1, "Info    : Meshing 3D...\nError   : Unknown OpenCASCADE entity of dimension 2\n",
       "Unknown OpenCASCADE entity of dimension 2"},
      {"no error line", "standard", 3, "Reading...\nErrors none\nwarning: slow\n", ""},
  };
  // The runs are stood in for, so any executable file serves as the gmsh program.
  prefs->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, QStringLiteral("/bin/sh"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QString::fromLatin1(c.generator));
    Fem::setProgramRunner([&c](const Fem::ProgramRun&) {
      Fem::ProgramRunResult r;
      r.started = r.exited = true;
      r.exitCode = c.exitCode;
      r.outputTail = c.output;
      return r;
    });
    femtest::ConsoleCapture console;
    EXPECT_NE(group->run_global_mesh(), 1u);
    Fem::setProgramRunner(nullptr);
    EXPECT_FALSE(lineOf(console.errors, "Error: failed to mesh geometries.").empty()) << console.transcript();
    const std::vector<std::string> said = saidLines(console);
    if (*c.said) {
      ASSERT_EQ(said.size(), 1u) << console.transcript();
      EXPECT_EQ(said.front(), std::string("Error: The mesher said: ") + c.said + "\n");
    } else {
      EXPECT_TRUE(said.empty()) << console.transcript();
    }
  }
}

// A mesher run that ended with an exit code, a signal or the time limit says so, with the
// built mesher and with the gmsh program: the failure said only "failed to mesh geometries".
TEST_F(MdRunTest, AFailedMesherRunNamesHowTheMesherEnded) {
  addLatticeBox(2.0, "Block", false);
  Md::MdMeshGroup* group = addMeshGroup(md);
  // The runs are stood in for, so any executable file serves as the gmsh program.
  prefs->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, QStringLiteral("/bin/sh"));
  struct Case {
    const char* name;
    Fem::ProgramRunResult result;
    const char* message;
  };
  const auto ended = femtest::endedRun;
  for (const char* generator : {"standard", "gmsh"}) {
    prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QString::fromLatin1(generator));
    for (const Case& c : {Case{"exit code", ended(3, 0, false), "Error: The mesher ended with exit code 3."},
                          Case{"signal", ended(-1, 9, false), "Error: The mesher was ended by signal 9"},
                          Case{"time limit", ended(-1, 0, true), "did not finish within"}}) {
      SCOPED_TRACE(std::string(generator) + ": " + c.name);
      Fem::setProgramRunner([&c](const Fem::ProgramRun&) { return c.result; });
      femtest::ConsoleCapture console;
      EXPECT_NE(group->run_global_mesh(), 1u);
      Fem::setProgramRunner(nullptr);
      EXPECT_TRUE(console.anyErrorContains(c.message)) << console.transcript();
      EXPECT_TRUE(console.anyErrorContains("Error: failed to mesh geometries.")) << console.transcript();
    }
  }
}

// A maximum size of 0 or less (the settings take any, an edit or a script setting it) is not left
// to the mesher's own choice of size: with either mesher the mesh input script, which every run
// writes first, refuses it, naming the size, before any program is started, and the part stays
// unmeshed.
TEST_F(MdRunTest, AMaximumSizeOfZeroOrLessStopsTheRunBeforeAnyMesherRuns) {
  Geom::ShapeBox* box = addLatticeBox(2.0, "Block", false);
  Md::MdMeshGroup* group = addMeshGroup(md);
  auto* sizes = addSizes(md, group, 1.0);
  ASSERT_NE(sizes, nullptr);
  // The runs are stood in for, so any executable file serves as the gmsh program.
  prefs->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, QStringLiteral("/bin/sh"));
  for (const char* generator : {"gmsh", "standard"})
    for (double size : {0.0, -1.0}) {
      SCOPED_TRACE(std::string(generator) + ", size " + std::to_string(size));
      prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QString::fromLatin1(generator));
      sizes->MaximumSize.set_value(size);
      femtest::ProgramRunRecorder recorder;
      femtest::ConsoleCapture console;
      EXPECT_NE(group->run_global_mesh(), 1u) << console.transcript();
      EXPECT_TRUE(recorder.runs.empty()) << recorder.runs.front().program;
      bool named = false;
      for (const std::string& e : console.errors) named = named || e.find("\"maxElemSize\" is not a finite number above 0") != std::string::npos;
      EXPECT_TRUE(named) << console.transcript();
      EXPECT_FALSE(group->isPartMeshed(box->getObjectId()));
    }
}

TEST_F(MdRunTest, AReopenedPartWhoseMeshFileIsGoneOrDamagedIsNoLongerMeshed) {
  // The meshes are not stored in the project file but read back from the project folder: a
  // part whose mesh file is missing there, or cannot be read, has no mesh after reopening and
  // is meshed again by the next run, instead of being taken as meshed for good.
  Geom::ShapeBox* first = addLatticeBox(1.0, "First", false);
  Geom::ShapeBox* second = addLatticeBox(1.0, "Second", false);
  second->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(3, 0, 0), Viraz::SpaceRotation()));
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  {
    femtest::ConsoleCapture console;
    ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  }
  const unsigned firstId = first->getObjectId(), secondId = second->getObjectId();
  const std::string file = root + "/md run/case.kvz";
  ASSERT_TRUE(saveAs(file));
  const QString secondMesh = QDir(projectFolder()).filePath("Mesh" + QString::number(secondId) + ".unv");
  ASSERT_TRUE(QFileInfo(secondMesh).isFile());
  const QByteArray kept = [&] {
    QFile f(secondMesh);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  struct Case {
    const char* what;
    std::function<void()> spoil;
    bool firstMeshed;
  };
  const std::vector<Case> cases = {
      {"missing", [&] { QFile::remove(secondMesh); }, true},
      {"damaged",
       [&] {
         QFile f(secondMesh);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(kept.left(kept.size() / 3));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    femtest::ConsoleCapture reading;
    ASSERT_TRUE(reopen(file));
    auto* project = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD).front());
    auto* reopened = dynamic_cast<Md::MdMeshGroup*>(project->getMeshGroup());
    ASSERT_NE(reopened, nullptr);
    auto* a = dynamic_cast<Obj::TopologyFeature*>(project->get_object(firstId));
    auto* b = dynamic_cast<Obj::TopologyFeature*>(project->get_object(secondId));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(reopened->isPartMeshed(firstId), c.firstMeshed) << reading.transcript();
    EXPECT_EQ(a->isMeshed, c.firstMeshed);
    EXPECT_FALSE(reopened->isPartMeshed(secondId));
    EXPECT_FALSE(b->isMeshed);
    EXPECT_FALSE(reopened->IsAllMeshed());
    EXPECT_FALSE(reopened->isMeshed());
    EXPECT_EQ(reopened->getUnmeshedPartIds().size(), c.firstMeshed ? 1u : 2u);
    EXPECT_TRUE(reading.anyErrorContains("Failed to load mesh data from") ||
                lineOf(reading.warnings, "Warning: The mesh of part \"Second\"").size() > 0)
        << reading.transcript();
    // A folder none of whose meshes is read is named with the reason the reader gives.
    if (!c.firstMeshed)
      EXPECT_TRUE(reading.anyErrorContains(project->getProjectFolder().toStdString() +
                                           ": a part's mesh file does not read whole or holds no elements."))
          << reading.transcript();
    // The next run meshes the part again.
    femtest::ConsoleCapture meshing;
    ASSERT_EQ(reopened->run_global_mesh(), 1u) << meshing.transcript();
    EXPECT_TRUE(reopened->isPartMeshed(secondId));
    EXPECT_TRUE(b->isMeshed);
    EXPECT_TRUE(reopened->isMeshed());
    // The file is put back for the next case, and the project saved as it was.
    QFile f(secondMesh);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(kept);
  }
}

// The project folder keeps the mesh file of a part removed after the run until the next run, and
// a reopened project gives its next new part the largest id read plus one, which can be the
// removed part's: that part took the removed one's mesh and was meshed without a run. A mesh read
// back for an id that names no part of the project is no new part's.
TEST_F(MdRunTest, AMeshOfARemovedPartIsNoNewPartsAfterReopening) {
  Md::MdMeshGroup* group = addMeshGroup(md);
  Geom::ShapeBox* kept = addLatticeBox(1.0, "Kept", false);
  Geom::ShapeBox* removed = addLatticeBox(1.0, "Removed", false);
  removed->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(3, 0, 0), Viraz::SpaceRotation()));
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  {
    femtest::ConsoleCapture console;
    ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  }
  const unsigned keptId = kept->getObjectId(), removedId = removed->getObjectId();
  md->removeObject(removedId);
  ASSERT_TRUE(QFileInfo(QDir(projectFolder()).filePath("Mesh" + QString::number(removedId) + ".unv")).isFile());
  const std::string file = root + "/md run/removed.kvz";
  ASSERT_TRUE(saveAs(file));
  femtest::ConsoleCapture reading;
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD).front());
  auto* reopened = dynamic_cast<Md::MdMeshGroup*>(project->getMeshGroup());
  ASSERT_NE(reopened, nullptr);
  EXPECT_TRUE(reopened->isPartMeshed(keptId)) << reading.transcript();
  EXPECT_EQ(reopened->getMeshedPartIds(), std::vector<unsigned int>{keptId});
  auto* added = dynamic_cast<Geom::ShapeBox*>(project->add_object("Geom::ShapeBox", "Added"));
  ASSERT_NE(added, nullptr);
  project->getMdGeometryGroup()->addObject(added);
  ASSERT_EQ(added->getObjectId(), removedId) << "the new part takes the removed part's id";
  EXPECT_FALSE(reopened->isPartMeshed(removedId));
  EXPECT_FALSE(reopened->IsAllMeshed());
}

TEST_F(MdRunTest, APartWhoseMeshARunLeftOutIsNoLongerMeshed) {
  // A run meshes every part again: one whose mesh file it did not leave has no mesh any more,
  // whatever it had before, and the import says so; the next run meshes it again.
  Geom::ShapeBox* a = addLatticeBox(1.0, "A", false);
  Geom::ShapeBox* b = addLatticeBox(1.0, "B", false);
  b->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(3, 0, 0), Viraz::SpaceRotation()));
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  {
    femtest::ConsoleCapture console;
    ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  }
  ASSERT_TRUE(a->isMeshed && group->isPartMeshed(a->getObjectId()));
  Geom::ShapeBox* c = addLatticeBox(1.0, "C", false);
  c->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(0, 3, 0), Viraz::SpaceRotation()));
  const QString aMesh = QDir(projectFolder()).filePath("Mesh" + QString::number(a->getObjectId()) + ".unv");
  Fem::setProgramRunner([&](const Fem::ProgramRun& r) {
    Fem::ProgramRunResult result = Fem::runProgramHeadless(r);
    QFile::remove(aMesh);
    return result;
  });
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  EXPECT_FALSE(lineOf(console.warnings, "Warning: The mesh of part \"A\"").empty()) << console.transcript();
  EXPECT_FALSE(group->isPartMeshed(a->getObjectId()));
  EXPECT_FALSE(a->isMeshed);
  EXPECT_FALSE(group->IsAllMeshed());
  EXPECT_FALSE(group->isMeshed());
  EXPECT_EQ(group->getUnmeshedPartIds(), std::vector<unsigned int>{a->getObjectId()});
  EXPECT_TRUE(c->isMeshed);

  Fem::setProgramRunner(nullptr);
  femtest::ConsoleCapture again;
  ASSERT_EQ(group->run_global_mesh(), 1u) << again.transcript();
  for (Geom::ShapeBox* part : {a, b, c}) {
    EXPECT_TRUE(part->isMeshed) << part->Label.get_value();
    EXPECT_TRUE(group->isPartMeshed(part->getObjectId())) << part->Label.get_value();
  }
  EXPECT_TRUE(group->isMeshed());

  // A mesh part is its own mesh: no run meshes it, and it stays meshed.
  auto* scan = dynamic_cast<Mesh::MeshFeature*>(md->add_object("Mesh::MeshFeature", "Scan"));
  ASSERT_NE(scan, nullptr);
  geometry->addObject(scan);
  group->clearGeneratedMesh();
  femtest::ConsoleCapture withScan;
  ASSERT_EQ(group->run_global_mesh(), 1u) << withScan.transcript();
  EXPECT_TRUE(scan->isMeshed);
  EXPECT_TRUE(group->isMeshed());
  EXPECT_TRUE(lineOf(withScan.warnings, "Warning: The mesh of part").empty()) << withScan.transcript();
}

namespace {

// The files of a folder and what they hold, but the mesher's logs, which tell of each run, the
// failed ones too.
std::map<std::string, std::string> filesButLogs(const fs::path& folder) {
  std::map<std::string, std::string> contents = femtest::folderContents(folder);
  std::erase_if(contents, [](const auto& entry) { return entry.first.ends_with(".log"); });
  return contents;
}

}  // namespace

// The user's own files beside the project (a STEP model, the meshes of other programs or of
// another project) are not the mesh group's: a run removes and writes the group's own files only.
TEST_F(MdRunTest, AMesherRunLeavesTheUsersOwnFilesInTheProjectFolder) {
  Geom::ShapeBox* block = addLatticeBox(1.0, "Block", false);
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  const std::string folder = projectFolder().toStdString();
  fs::create_directories(folder);
  const std::vector<std::string> theirs = {"bracket.step", "fixture.kmsh", "survey.unv", "Mesh999.unv"};
  for (const std::string& name : theirs) femtest::writeText(folder + "/" + name, "the user's " + name);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first run" : "a run after a part was added");
    if (run == 1) {
      Geom::ShapeBox* added = addLatticeBox(1.0, "Added", false);
      added->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(3, 0, 0), Viraz::SpaceRotation()));
    }
    femtest::ConsoleCapture console;
    ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
    for (const std::string& name : theirs) EXPECT_EQ(femtest::fileText(folder + "/" + name), "the user's " + name);
  }
  const QString own = QString::fromStdString(folder + "/Mesh" + std::to_string(block->getObjectId()) + ".unv");
  EXPECT_GT(gmshNodeCount(own), 0);
}

// A remesh of the MD mesh group (a part added) that fails (the mesher fails or is cancelled
// after writing some of its files, or it writes files that do not read) leaves the last run's
// files in the folder as they were, with nothing of its own beside them: the meshes the group
// holds are the ones gmsh reads from the folder. A run that succeeds replaces the files.
TEST_F(MdRunTest, AFailedRemeshLeavesTheLastRunsFiles) {
  Geom::ShapeBox* first = addLatticeBox(1.0, "First", false);
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  ASSERT_EQ(group->run_global_mesh(), 1u);
  const long nodes = group->Nodes.get_value();
  const fs::path folder = projectFolder().toStdString();
  const auto files = [&folder] { return filesButLogs(folder); };
  const std::map<std::string, std::string> lastRun = files();
  const std::string meshFile = "Mesh" + std::to_string(first->getObjectId()) + ".unv";
  ASSERT_TRUE(lastRun.count(meshFile) && lastRun.count("s2m.h5") && lastRun.count("minput.json"));
  Geom::ShapeBox* added = addLatticeBox(1.0, "Added", false);
  added->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(3, 0, 0), Viraz::SpaceRotation()));
  const std::string addedFile = "Mesh" + std::to_string(added->getObjectId()) + ".unv";

  struct Case {
    const char* name;
    int exitCode;
    bool cancelled;
    const char* message;
  };
  for (const Case& c : {Case{"fails", 1, false, "Error: failed to mesh geometries."},
                        Case{"cancelled", 0, true, "Error: failed to mesh geometries."},
                        Case{"unreadable", 0, false, "Failed to load mesh data from: "}}) {
    SCOPED_TRACE(c.name);
    Fem::setProgramRunner([&](const Fem::ProgramRun&) {
      for (const std::string& name : {std::string("s2m.h5"), meshFile, addedFile})
        femtest::writeText((folder / name).string(), "broken");
      Fem::ProgramRunResult result;
      result.started = true;
      result.exited = !c.cancelled;
      result.exitCode = c.exitCode;
      result.cancelled = c.cancelled;
      return result;
    });
    femtest::ConsoleCapture console;
    EXPECT_NE(group->run_global_mesh(), 1u);
    EXPECT_TRUE(console.anyErrorContains(c.message)) << console.transcript();
    // Files that do not read are named with the reason the reader gives.
    if (std::string(c.name) == "unreadable")
      EXPECT_TRUE(console.anyErrorContains(projectFolder().toStdString() +
                                           ": the shape-to-mesh file s2m.h5 is not there or does not read."))
          << console.transcript();
    EXPECT_FALSE(console.anyLogContains("Meshed successfully.")) << console.transcript();
    EXPECT_EQ(femtest::changedPaths(lastRun, files()), "");
    EXPECT_TRUE(group->isPartMeshed(first->getObjectId()));
    EXPECT_EQ(group->Nodes.get_value(), nodes);
  }
  Fem::setProgramRunner(nullptr);
  EXPECT_EQ(gmshNodeCount(QString::fromStdString((folder / meshFile).string())), nodes);

  femtest::ConsoleCapture console;
  ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  EXPECT_TRUE(group->isMeshed());
  EXPECT_TRUE(console.anyLogContains("Meshed successfully.")) << console.transcript();
  const std::map<std::string, std::string> now = files();
  EXPECT_TRUE(now.count(addedFile));
  for (const auto& [path, content] : now) EXPECT_EQ(path.find(".last-run"), std::string::npos) << path;
}

// The gmsh program writes its mesh file in place: one it cuts short while it says it ended well
// (a full disk that it does not notice) is refused by its name, and the run gives the last run's
// files and meshes back.
TEST_F(MdRunTest, AMeshFileThatTheGmshProgramCutShortIsRefusedByName) {
  Geom::ShapeBox* part = addLatticeBox(1.0, "First", false);
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  ASSERT_EQ(group->run_global_mesh(), 1u);
  const fs::path folder = projectFolder().toStdString();
  const std::map<std::string, std::string> lastRun = filesButLogs(folder);
  const std::string meshFile = "Mesh" + std::to_string(part->getObjectId()) + ".unv";
  ASSERT_TRUE(lastRun.count(meshFile));
  const std::string whole = lastRun.at(meshFile);
  group->clearGeneratedMesh();
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("gmsh"));
  prefs->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, QStringLiteral("/bin/sh"));
  // Cut anywhere, and at the end of each of its data sets (every line "    -1" bounds one).
  std::vector<std::size_t> cuts = {0, 7, whole.size() / 2, whole.size() - 7};
  for (std::size_t at = whole.find("\n    -1\n"); at != std::string::npos; at = whole.find("\n    -1\n", at + 1))
    if (at + 8 < whole.size()) cuts.push_back(at + 8);
  ASSERT_GT(cuts.size(), 6u);
  for (const std::size_t kept : cuts) {
    SCOPED_TRACE("the file cut at " + std::to_string(kept) + " bytes");
    std::string output;
    Fem::setProgramRunner(femtest::gmshWritingCut(whole.substr(0, kept), output));
    femtest::ConsoleCapture console;
    EXPECT_NE(group->run_global_mesh(), 1u);
    Fem::setProgramRunner(nullptr);
    EXPECT_EQ(output, (folder / meshFile).string());
    EXPECT_TRUE(console.anyErrorContains((folder / meshFile).string())) << console.transcript();
    EXPECT_EQ(femtest::changedPaths(lastRun, filesButLogs(folder)), "");
    EXPECT_FALSE(group->isPartMeshed(part->getObjectId()));
  }
}

void MdRunTest::actWhileRunning(
    const std::function<void(const char* what, femtest::ConsoleCapture& console)>& act) {
  const std::string folder = projectFolder().toStdString();
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QString::fromStdString(fakeLammps(root, false)));
  Geom::HostServices::install(&run);
  addLatticeBox(2.0);
  ljSettings(1.0);
  md->check_input();
  {
    femtest::ConsoleCapture console;
    run.log.clear();
    run.during = [&] {
      act("a solver", console);
      femtest::writeText(folder + "/log.lammps", kLog);
    };
    solution->solve();
    run.during = nullptr;
    ASSERT_EQ(run.requests.size(), 1u);
    EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS) << console.transcript();
    EXPECT_EQ(projectFolder().toStdString(), folder);
  }
  Geom::HostServices::uninstall(&run);

  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  addLatticeBox(1.0, "Meshed", false)
      ->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(0, 3, 0), Viraz::SpaceRotation()));
  ASSERT_EQ(group->run_global_mesh(), 1u);
  addLatticeBox(1.0, "Added", false)
      ->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(3, 0, 0), Viraz::SpaceRotation()));
  {
    femtest::ConsoleCapture console;
    Fem::setProgramRunner([&](const Fem::ProgramRun&) {
      act("a mesher", console);
      Fem::ProgramRunResult failed;
      failed.started = failed.exited = true;
      failed.exitCode = 1;
      return failed;
    });
    EXPECT_NE(group->run_global_mesh(), 1u);
    Fem::setProgramRunner(nullptr);
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    EXPECT_EQ(entry.path().filename().string().rfind(".last-run", 0), std::string::npos) << entry.path();
}

// A save under a new name asked for while LAMMPS or the mesher runs (a host's event loop goes on
// meanwhile) is refused, naming what runs, and the file and folder stay where the run works; a
// save in place goes ahead. The save moved the project folder under the run, which then read its
// outcome from the copy taken as the folder stood while it wrote there, and the copy took the
// mesher's ".last-run-*" folder of the last run's files along.
TEST_F(MdRunTest, ASaveUnderANewNameWaitsForTheRunToEnd) {
  const std::string file = root + "/md run/case.kvz";
  ASSERT_TRUE(saveAs(file));
  const std::string moved = root + "/saved, while running/moved.kvdb";
  actWhileRunning([&](const char* what, femtest::ConsoleCapture& console) {
    EXPECT_FALSE(saveAs(moved));
    EXPECT_TRUE(console.anyErrorContains(std::string("while ") + what + " is running")) << console.transcript();
    EXPECT_EQ(std::string(Obj::Application::_pcSingleton->getApplicationFile()), file);
    EXPECT_FALSE(fs::exists(root + "/saved, while running")) << console.transcript();
    // In place the file is written; the folder stays.
    EXPECT_TRUE(saveAs(file)) << console.transcript();
  });
}

// The twin of a save under a new name: opening another project file while LAMMPS or the mesher
// runs (a host's event loop, or the engine, may ask) is refused, naming what runs, with nothing
// read and the file and folder left where the run works. The open made that file the project
// file and copied the open projects' folders beside it as the run left them, so that the run
// read its outcome from the copy (LAMMPS's log, written after the copy, was not there) and the
// mesher's ".last-run-*" folder went along.
TEST_F(MdRunTest, OpeningAnotherFileWaitsForTheRunToEnd) {
  Obj::Application* app = Obj::Application::_pcSingleton;
  const std::string file = root + "/md run/case.kvz";
  ASSERT_TRUE(saveAs(file));
  // Another file, of a project of its own (with ids of its own), that can be opened beside these.
  const std::string other = root + "/opened, while running/other.kvdb";
  newProject<Md::ProjectMd>("Other");
  app->close_project("Materials");
  app->close_project("MD");
  app->setApplicationFile("");
  ASSERT_TRUE(saveAs(other));
  // Closed one by one, the projects leave their ids taken, so that the objects made below take
  // none of the other file's ids.
  app->close_project("Other");
  ASSERT_TRUE(app->resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  app->ExecuteAfterResume();
  library = dynamic_cast<Fem::ProjectMaterial*>(app->get_project("Materials"));
  md = dynamic_cast<Md::ProjectMd*>(app->get_project("MD"));
  ASSERT_TRUE(library && md);
  geometry = md->getMdGeometryGroup();
  study = md->getMdStudy();
  solution = dynamic_cast<Md::MdSolution*>(md->getSolution());
  ASSERT_TRUE(geometry && study && solution);
  settings = study->getSettings();
  const std::string moved = root + "/opened, while running/other/proj" + std::to_string(md->getProjectId());
  actWhileRunning([&](const char* what, femtest::ConsoleCapture& console) {
    EXPECT_FALSE(app->resume_from_file(Obj::AppDPHdf5DB, other.c_str()));
    EXPECT_TRUE(console.anyErrorContains(std::string("while ") + what + " is running")) << console.transcript();
    EXPECT_EQ(app->get_project("Other"), nullptr);
    EXPECT_EQ(std::string(app->getApplicationFile()), file);
    EXPECT_FALSE(fs::exists(moved)) << console.transcript();
  });

  // Once nothing runs, the file opens beside the projects, whose folders go along.
  ASSERT_TRUE(app->resume_from_file(Obj::AppDPHdf5DB, other.c_str()));
  EXPECT_NE(app->get_project("Other"), nullptr);
  EXPECT_TRUE(fs::exists(moved + "/log.lammps")) << moved;
}

// Opening a project file of the same folder (the file's name with another suffix, whose projects
// are read beside these) while the mesher runs is refused as one in another folder is, with
// nothing read. Its stored units became the session's under the run: the parts went over to
// metres while the mesher meshed their files written in millimetres, and the mesh it made was
// read back as the parts' mesh, a thousand times too large beside them (2 for a block of 0.002).
TEST_F(MdRunTest, OpeningAFileOfTheSameFolderWaitsForTheMesherToEnd) {
  Obj::Application* app = Obj::Application::_pcSingleton;
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NO_FATAL_FAILURE(useUnitSystem("MMKS"));
  const std::string file = root + "/md run/case.kvz";
  ASSERT_TRUE(saveAs(file));
  // Beside it, a file of a project of its own (with ids of its own) saved in metres.
  const std::string other = root + "/md run/case.kvdb";
  newProject<Md::ProjectMd>("Other");
  app->close_project("Materials");
  app->close_project("MD");
  app->setApplicationFile("");
  hub->setSystemUnits(QStringLiteral("MKS"));
  ASSERT_TRUE(saveAs(other));
  app->close_project("Other");
  ASSERT_TRUE(app->resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  app->ExecuteAfterResume();
  ASSERT_EQ(hub->getSystemUnitsShortLabel(), "MMKS");
  md = dynamic_cast<Md::ProjectMd*>(app->get_project("MD"));
  ASSERT_NE(md, nullptr);
  geometry = md->getMdGeometryGroup();
  ASSERT_NE(geometry, nullptr);
  Geom::ShapeBox* box = addLatticeBox(2.0, "Block", false);
  box->UnitsValue.set_value(0L);  // box: its lengths are the model's (lattice spacings stay)
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  const auto largestX = [&group] {
    kvMsh::FEDisplayMesh* mesh = group->getConsolidatedDisplayMesh();
    std::vector<double> xs, ys, zs;
    if (mesh) mesh->getCoords(xs, ys, zs);
    return xs.empty() ? 0.0 : *std::max_element(xs.begin(), xs.end());
  };

  femtest::ConsoleCapture console;
  bool opened = false;
  Fem::setProgramRunner([&](const Fem::ProgramRun& run) {
    opened = app->resume_from_file(Obj::AppDPHdf5DB, other.c_str());
    return Fem::runProgramHeadless(run);
  });
  const unsigned int meshed = group->run_global_mesh();
  Fem::setProgramRunner(nullptr);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(console.anyErrorContains("while a mesher is running")) << console.transcript();
  EXPECT_EQ(app->get_project("Other"), nullptr);
  EXPECT_EQ(std::string(app->getApplicationFile()), file);
  EXPECT_EQ(hub->getSystemUnitsShortLabel(), "MMKS");
  ASSERT_EQ(meshed, 1u) << console.transcript();
  EXPECT_NEAR(box->Length.get_value().x, 2.0, 1e-12);
  EXPECT_NEAR(largestX(), box->Length.get_value().x, 1e-9);

  // Once the mesher has ended the file opens, and the mesh made in millimetres is out of date.
  ASSERT_TRUE(app->resume_from_file(Obj::AppDPHdf5DB, other.c_str())) << console.transcript();
  EXPECT_NE(app->get_project("Other"), nullptr);
  EXPECT_NEAR(box->Length.get_value().x, 0.002, 1e-15);
  EXPECT_FALSE(group->IsAllMeshed());
}

// The same across processes: while LAMMPS or the mesher of a run in another process (a second
// window on the project, a headless client) works in the project folder, a solve, an input
// export, a read of the results and a mesher run here in that folder are refused with the reason
// and leave the folder alone, and the other run ends as it would have alone.
TEST_F(MdRunTest, ARunOfAnotherProcessInTheProjectFolderRefusesRunsExportsAndReadsThere) {
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QString::fromStdString(fakeLammps(root, false)));
  // LAMMPS runs through the recording run service, the mesher as it is.
  run.log = kLog;
  const auto lammpsRuns = [this](bool recorded) {
    if (recorded) Geom::HostServices::install(&run);
    else Geom::HostServices::uninstall(&run);
  };
  addLatticeBox(2.0);
  ljSettings(1.0);
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  // The parts meshed are no atoms of the LAMMPS run.
  Geom::ShapeBox* meshed = addLatticeBox(1.0, "Meshed", false);
  meshed->SimulationBox.set_value(false);
  meshed->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(0, 3, 0), Viraz::SpaceRotation()));
  md->check_input();
  std::string folder;
  {
    femtest::ConsoleCapture console;
    ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  }
  lammpsRuns(true);
  ASSERT_NO_FATAL_FAILURE(solveWithLammps(folder));
  lammpsRuns(false);
  Geom::ShapeBox* added = addLatticeBox(1.0, "Added", false);
  added->SimulationBox.set_value(false);
  added->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(3, 0, 0), Viraz::SpaceRotation()));
  md->check_input();

  // Each other run waits, while its program runs, until it is let go on.
  femtest::OtherProcess::Pause pause;
  const auto wait = [&] {
    if (!pause()) ::_exit(4);
  };
  struct Case {
    const char* what;
    std::function<bool()> other;  // the other process's run: whether it ended as alone
  };
  const Case cases[] = {
      {"a LAMMPS run",
       [&] {
         run.during = wait;
         lammpsRuns(true);
         solution->solve();
         return solution->getSolvedState() == kvCAE::SOLVED_LAMMPS;
       }},
      {"a mesher run",
       [&] {
         Fem::setProgramRunner([&](const Fem::ProgramRun& program) {
           wait();
           return Fem::runProgramHeadless(program);
         });
         return group->run_global_mesh() == 1u && group->isPartMeshed(added->getObjectId());
       }},
  };
  const std::string refusal = "of another process is writing into " + folder;
  const int shown = solution->getSolvedState();  // out of date: a part was added
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    femtest::OtherProcess other;
    ASSERT_TRUE(other.start([&](const femtest::OtherProcess::Pause& itsPause) {
      pause = itsPause;
      return c.other() ? 0 : 3;
    }));
    // A child that ended before its run got going is no hang here.
    if (!other.awaitPause()) FAIL() << "the other process's run ended before it ran";
    const std::map<std::string, std::string> before = femtest::folderContents(folder);
    struct Ask {
      const char* what;
      std::function<void()> ask;
    };
    const Ask asks[] = {
        {"a solve", [&] { solution->solve(); }},
        {"an input export", [&] { solution->exportLammpsScripts(QString()); }},
        {"a read of the results", [&] { EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(folder))); }},
        {"a mesher run", [&] { EXPECT_EQ(group->run_global_mesh(), 0u); }},
    };
    for (const Ask& a : asks) {
      SCOPED_TRACE(a.what);
      femtest::ConsoleCapture console;
      a.ask();
      EXPECT_TRUE(console.anyErrorContains(refusal)) << console.transcript();
      EXPECT_FALSE(console.anyLogContains("successfully")) << console.transcript();
    }
    EXPECT_EQ(femtest::changedPaths(before, femtest::folderContents(folder)), "");
    EXPECT_EQ(solution->getSolvedState(), shown);
    EXPECT_FALSE(group->isPartMeshed(added->getObjectId()));
    const int status = other.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // Then the folder is this process's to solve and mesh in again.
  run.during = nullptr;
  lammpsRuns(true);
  ASSERT_NO_FATAL_FAILURE(solveWithLammps(folder));
  lammpsRuns(false);
  femtest::ConsoleCapture console;
  EXPECT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  EXPECT_TRUE(group->isPartMeshed(added->getObjectId()));
}

// A project opened while a run of another process works in its project folder keeps the state it
// was saved with: the folder holds no run's outcome then (the last run's log put aside, the
// running LAMMPS's unfinished). The state fell to failed and a save stored that. Once that run
// has ended, opening reads the folder's run again.
TEST_F(MdRunTest, AProjectOpenedWhileARunOfAnotherProcessWorksInItsFolderKeepsItsSavedState) {
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QString::fromStdString(fakeLammps(root, false)));
  Geom::HostServices::install(&run);
  run.log = kLog;
  addLatticeBox(2.0);
  ljSettings(1.0);
  std::string folder;
  ASSERT_NO_FATAL_FAILURE(solveWithLammps(folder));
  const std::string file = root + "/md run/case.kvz";
  ASSERT_TRUE(saveAs(file));
  const std::string notice = "of another process is writing into " + folder;
  const auto stateOpened = [&](femtest::ConsoleCapture& console) {
    EXPECT_TRUE(reopen(file)) << console.transcript();
    auto* project = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_project("MD"));
    auto* opened = project ? dynamic_cast<Md::MdSolution*>(project->getSolution()) : nullptr;
    return opened ? opened->getSolvedState() : -1;
  };
  const auto noticed = [&](const femtest::ConsoleCapture& console) {
    return std::any_of(console.warnings.begin(), console.warnings.end(),
                       [&](const std::string& line) { return line.find(notice) != std::string::npos; });
  };
  {
    femtest::OtherProcessRun other(folder);
    ASSERT_TRUE(other.running());
    femtest::ConsoleCapture console;
    EXPECT_EQ(stateOpened(console), kvCAE::SOLVED_LAMMPS) << console.transcript();
    EXPECT_TRUE(noticed(console));
    EXPECT_TRUE(other.end());
  }
  femtest::ConsoleCapture console;
  EXPECT_EQ(stateOpened(console), kvCAE::SOLVED_LAMMPS) << console.transcript();
  EXPECT_FALSE(noticed(console));
  fs::remove(folder + "/log.lammps");
  EXPECT_EQ(stateOpened(console), kvCAE::SOLVED_FAILED);
}

// A host's event loop may remove the mesh group while its mesher runs (the run callback stands
// for it here): the run ends without touching the group again, and the folder keeps the last
// run's files with nothing set aside left. A mesher that crashed was run once more for the
// removed group.
TEST_F(MdRunTest, AGroupRemovedWhileItsMesherRunsEndsTheRun) {
  Geom::ShapeBox* box = addLatticeBox(1.0, "Box", false);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  ASSERT_EQ(addMeshGroup(md)->run_global_mesh(), 1u);
  const fs::path folder = projectFolder().toStdString();
  const auto files = [&folder] { return filesButLogs(folder); };
  const std::map<std::string, std::string> lastRun = files();
  const std::string meshFile = "Mesh" + std::to_string(box->getObjectId()) + ".unv";
  ASSERT_TRUE(lastRun.count(meshFile) && lastRun.count("s2m.h5"));
  prefs->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, QStringLiteral("/usr/bin/gmsh"));
  struct Case {
    const char* name;
    const char* generator;
    int exitCode;  // of the mesher, which wrote the part's mesh first
    int signal;    // that ended it, 0: none
  };
  for (const Case& c : {Case{"the mesher fails", "standard", 1, 0}, Case{"the mesher succeeds", "standard", 0, 0},
                        Case{"the mesher crashes", "standard", 0, SIGSEGV}, Case{"the gmsh program succeeds", "gmsh", 0, 0}}) {
    SCOPED_TRACE(c.name);
    prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QString::fromLatin1(c.generator));
    Md::MdMeshGroup* doomed = addMeshGroup(md);
    doomed->removeGeneratedMesh({box->getObjectId()});
    const unsigned int doomedId = doomed->getObjectId();
    meshgroup::expectRunEndsWhenItsGroupGoes([&] { doomed->run_global_mesh(); }, (folder / meshFile).string(),
                                             [&] { md->removeObject(doomedId); }, c.exitCode, c.signal);
    EXPECT_EQ(md->get_object(doomedId), nullptr);
    EXPECT_EQ(femtest::changedPaths(lastRun, files()), "");
  }
}

// The model changed while its mesher ran (a host's event loop may change it; the program run
// stands for it here): the files the mesher meshed are of the model as it was, and the meshes
// read from them are out of date, with a warning saying why: no part counts as meshed, so that
// the next run meshes them again, and a later check of the project does not make them valid. The
// group ended valid with every part meshed, and the next run meshed nothing. A run during which
// nothing changed, and the next run after one that was outdated, are valid.
TEST_F(MdRunTest, AModelChangedWhileItsMesherRunsLeavesTheMeshOutOfDate) {
  Geom::ShapeBox* box = addLatticeBox(2.0, "Block", false);
  Md::MdMeshGroup* group = addMeshGroup(md);
  auto* sizes = addSizes(md, group, 1.0);
  ASSERT_NE(sizes, nullptr);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"nothing", {}},
      {"the maximum size of the mesh settings", [&] { sizes->MaximumSize.set_value(sizes->MaximumSize.get_value() * 0.9); }},
      {"the length of a part", [&] { box->Length.set_value(Viraz::Vector3<double>(2.2, 2.2, 2.2)); }},
      {"a part made rigid", [&] { box->RigidBody.set_value(!box->RigidBody.get_value()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    group->clearGeneratedMesh();
    int runs = 0;
    std::function<void()> change = c.change;  // once, while the first run's mesher runs
    Fem::setProgramRunner([&](const Fem::ProgramRun& run) {
      ++runs;
      if (change) std::exchange(change, nullptr)();
      return Fem::runProgramHeadless(run);
    });
    {
      femtest::ConsoleCapture console;
      EXPECT_EQ(group->run_global_mesh(), 1u) << console.transcript();
      ASSERT_GT(runs, 0);
      ASSERT_TRUE(console.errors.empty()) << console.transcript();
      const bool warned = std::any_of(console.warnings.begin(), console.warnings.end(), [](const std::string& w) {
        return w.find("the model changed while it ran") != std::string::npos;
      });
      if (!c.change) {
        EXPECT_EQ(group->getObjectState(), Interface::Valid);
        EXPECT_TRUE(group->IsAllMeshed());
        EXPECT_FALSE(warned) << console.transcript();
        continue;
      }
      EXPECT_TRUE(warned) << console.transcript();
      EXPECT_EQ(group->getObjectState(), Interface::Obsolete);
      EXPECT_FALSE(box->isMeshed);
      EXPECT_FALSE(group->isMeshed());
      md->check_input();
      EXPECT_NE(group->getObjectState(), Interface::Valid);
    }
    // Meshed again with nothing changing, the mesher runs and the meshes are the model's.
    runs = 0;
    femtest::ConsoleCapture console;
    EXPECT_EQ(group->run_global_mesh(), 1u) << console.transcript();
    EXPECT_GT(runs, 0);
    EXPECT_EQ(group->getObjectState(), Interface::Valid) << console.transcript();
    EXPECT_TRUE(box->isMeshed);
  }
  Fem::setProgramRunner(nullptr);
}

namespace {

/// Meshes the group once through the headless runner: the mesher runs once and the group ends
/// valid.
void expectOneValidMeshRun(Md::MdMeshGroup* group) {
  int runs = 0;
  Fem::setProgramRunner([&](const Fem::ProgramRun& run) {
    ++runs;
    return Fem::runProgramHeadless(run);
  });
  femtest::ConsoleCapture console;
  EXPECT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  Fem::setProgramRunner(nullptr);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(group->getObjectState(), Interface::Valid) << console.transcript();
}

}  // namespace

// A change of a part (its size, its rigid body) puts the meshes out of date: they stay so through
// later checks of the project (a change of the study checks it) and through a run that fails, and
// the next run that succeeds meshes every part again from the model as it is (gmsh reads the new
// mesh file). The run said everything was meshed, meshed nothing and made the old meshes valid,
// as did any check of the project after the change.
TEST_F(MdRunTest, MeshesPutOutOfDateAreMeshedAgainByTheNextRun) {
  Geom::ShapeBox* box = addLatticeBox(2.0, "Block", false);
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  ASSERT_EQ(group->run_global_mesh(), 1u);
  ASSERT_EQ(group->getObjectState(), Interface::Valid);
  const QString meshFile = QDir(projectFolder()).filePath("Mesh" + QString::number(box->getObjectId()) + ".unv");
  // The largest x of the meshes' nodes.
  const auto extent = [&] {
    double x = 0.0;
    if (kvMsh::FEDisplayMesh* mesh = group->getConsolidatedDisplayMesh())
      for (kvMsh::FEDisplayNode* node : mesh->getNodes())
        if (node) x = std::max(x, node->x());
    return x;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    bool resized;
  };
  const Case cases[] = {
      {"the size of a part", [&] { box->Length.set_value(Viraz::Vector3<double>(4.0, 4.0, 4.0)); }, true},
      {"a part made rigid", [&] { box->RigidBody.set_value(!box->RigidBody.get_value()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double before = extent();
    ASSERT_GT(before, 0.0);
    c.change();
    EXPECT_EQ(group->getObjectState(), Interface::Obsolete);
    settings->CutOff.set_value(settings->CutOff.get_value() * 1.01);
    md->check_input();
    EXPECT_EQ(group->getObjectState(), Interface::Obsolete);
    {
      Fem::setProgramRunner([](const Fem::ProgramRun&) {
        Fem::ProgramRunResult failed;
        failed.started = failed.exited = true;
        failed.exitCode = 1;
        return failed;
      });
      femtest::ConsoleCapture console;
      EXPECT_NE(group->run_global_mesh(), 1u);
      Fem::setProgramRunner(nullptr);
      EXPECT_EQ(group->getObjectState(), Interface::Obsolete) << console.transcript();
    }
    expectOneValidMeshRun(group);
    EXPECT_TRUE(group->IsAllMeshed());
    // A rigid part's mesh carries its reference node beside the nodes of the file.
    EXPECT_EQ(gmshNodeCount(meshFile) + (box->RigidBody.get_value() ? 1 : 0), group->Nodes.get_value());
    EXPECT_NEAR(extent(), c.resized ? 2.0 * before : before, 1e-6 * before);
  }

  // Saved and reopened while out of date, the meshes read back are out of date still.
  box->Length.set_value(Viraz::Vector3<double>(3.0, 3.0, 3.0));
  const std::string file = root + "/md run/case.kvz";
  ASSERT_TRUE(saveAs(file));
  // h5dump finds the mark on the group.
  const auto marked = [&] {
    return femstand::h5dump({"-A", QString::fromStdString(file)}).find("ATTRIBUTE \"MeshObsolete\"") !=
           std::string::npos;
  };
  EXPECT_TRUE(marked());
  ASSERT_TRUE(reopen(file));
  md = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD).front());
  ASSERT_NE(md, nullptr);
  group = dynamic_cast<Md::MdMeshGroup*>(md->getMeshGroup());
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->IsAllMeshed());
  md->check_input();
  EXPECT_EQ(group->getObjectState(), Interface::Obsolete);
  group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
  femtest::ConsoleCapture console;
  ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  EXPECT_EQ(group->getObjectState(), Interface::Valid) << console.transcript();
  // Saved valid, it opens valid.
  ASSERT_TRUE(saveAs(file));
  EXPECT_FALSE(marked());
  ASSERT_TRUE(reopen(file));
  md = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD).front());
  ASSERT_NE(md, nullptr);
  md->check_input();
  ASSERT_NE(md->getMeshGroup(), nullptr);
  EXPECT_EQ(md->getMeshGroup()->getObjectState(), Interface::Valid);
}

// The same in a project whose solution was removed: a change of a part put its meshes out of
// date as well, and the next run meshes the part again. The change left the meshes valid, and
// the run meshed nothing.
TEST_F(MdRunTest, MeshesOfAProjectWithoutASolutionGoOutOfDateToo) {
  Geom::ShapeBox* box = addLatticeBox(2.0, "Block", false);
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  ASSERT_EQ(group->run_global_mesh(), 1u);
  md->removeObject(solution->getObjectId());
  solution = nullptr;
  ASSERT_EQ(md->getSolution(), nullptr);
  ASSERT_EQ(group->getObjectState(), Interface::Valid);
  box->Length.set_value(Viraz::Vector3<double>(3.0, 3.0, 3.0));
  md->check_input();
  EXPECT_EQ(group->getObjectState(), Interface::Obsolete);
  expectOneValidMeshRun(group);
}

TEST_F(MdRunTest, TheResultsLetGoOfTheInitialMeshWhenTheMeshGroupDeletesIt) {
  // The solution hands the mesh group's display mesh to the result hub as the initial mesh of
  // its results; the hub only borrows it. Whenever the group deletes that mesh (its meshes
  // cleared, a part's mesh removed, a new run read, the parts handed to it no longer its
  // meshes), the results hold no pointer to it any more, and the next request takes the
  // group's current mesh.
  Geom::ShapeBox* a = addLatticeBox(1.0, "A", false);
  Geom::ShapeBox* b = addLatticeBox(1.0, "B", false);
  b->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(3, 0, 0), Viraz::SpaceRotation()));
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned id = solution->getObjectId();
  hub.createResultObjectIfNeed(id, kvRst::RESULT_OBJECT_SOLUTION);
  auto mesh = [&] {
    femtest::ConsoleCapture console;
    ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  };
  struct Case {
    const char* what;
    std::function<void()> drop;
  };
  const std::vector<Case> cases = {
      {"cleared", [&] { group->clearGeneratedMesh(); }},
      {"a part removed", [&] { group->removeGeneratedMesh({a->getObjectId()}); }},
      {"other parts handed to it", [&] { group->updateStatusByPartIds({a->getObjectId()}); }},
      {"a new run read", [&] { group->importFEMesh(projectFolder()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!group->getConsolidatedDisplayMesh()) {
      group->clearGeneratedMesh();
      mesh();
    }
    kvMsh::FEDisplayMesh* shown = solution->fetchResultInitialMesh();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown, group->getConsolidatedDisplayMesh());
    ASSERT_EQ(hub.getResultInitialMesh(id), shown);
    c.drop();
    EXPECT_NE(hub.getResultInitialMesh(id), shown);
    EXPECT_EQ(solution->fetchResultInitialMesh(), group->getConsolidatedDisplayMesh());
  }
  // The group deleted from the project while the solution stays: an export of the results
  // would read the mesh the group took with it.
  if (!group->getConsolidatedDisplayMesh()) mesh();
  ASSERT_NE(solution->fetchResultInitialMesh(), nullptr);
  md->removeObject(group->getObjectId());
  EXPECT_EQ(hub.getResultInitialMesh(id), nullptr) << "the group deleted";
  EXPECT_EQ(solution->fetchResultInitialMesh(), nullptr);
}

// A part whose mesh file is not in the folder read gets no mesh: the import names it and the file,
// where it passed over the part without a word, and reads the others.
TEST_F(MdRunTest, AnImportNamesAPartWhoseMeshFileIsMissing) {
  Geom::ShapeBox* a = addLatticeBox(1.0, "Alpha", false);
  Geom::ShapeBox* b = addLatticeBox(1.0, "Beta", false);
  b->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(3, 0, 0), Viraz::SpaceRotation()));
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  {
    femtest::ConsoleCapture console;
    ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  }
  const QStringList betaFiles =
      QDir(projectFolder()).entryList({"Mesh" + QString::number(b->getObjectId()) + ".*"}, QDir::Files);
  ASSERT_EQ(betaFiles.size(), 1);
  const QString partial = QString::fromStdString(femtest::freshFolder("md-without-beta"));
  for (const QString& name : QDir(projectFolder()).entryList(QDir::Files))
    if (name != betaFiles.front()) {
      ASSERT_TRUE(QFile::copy(projectFolder() + "/" + name, partial + "/" + name));
    }
  femtest::ConsoleCapture console;
  group->importFEMesh(partial);
  bool named = false;
  for (const std::string& w : console.warnings)
    named = named || (w.find("\"Beta\"") != std::string::npos && w.find(betaFiles.front().toStdString()) != std::string::npos);
  EXPECT_TRUE(named) << console.transcript();
  EXPECT_TRUE(group->isPartMeshed(a->getObjectId()));
  EXPECT_FALSE(group->isPartMeshed(b->getObjectId()));
}

TEST_F(MdRunTest, MesherChoiceAndItsOutcome) {
  addLatticeBox(2.0);
  Md::MdMeshGroup* group = addMeshGroup(md);
  const std::string folder = projectFolder().toStdString();
  struct Case {
    const char* generator;
    std::string program;
    std::vector<std::string> arguments;
    const char* output;
    unsigned code;
  };
  const std::string mesher = std::string(KORVAN_PROGRAM_DIR) + "/kvMesher";
  const std::vector<Case> cases = {
      {"standard", mesher, {"-d", folder}, "", 23},
      {"NetGen", mesher, {"-d", folder}, "", 23},
      {"other", mesher, {}, "", 23},
      // gmsh runs once per part, on the geometry file the script names.
      {"GMSH", "/usr/bin/gmsh", {}, "", 23},
      // Status 0 but an error line: a failed run.
      {"standard", mesher, {"-d", folder}, "Reading...\nError: no volume\n", 23},
  };
  prefs->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, QStringLiteral("/usr/bin/gmsh"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generator);
    prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QString::fromLatin1(c.generator));
    std::vector<Fem::ProgramRun> runs;
    const std::string output = c.output;
    Fem::setProgramRunner([&runs, output](const Fem::ProgramRun& r) {
      runs.push_back(r);
      Fem::ProgramRunResult result;
      result.started = true;
      result.exited = true;
      result.exitCode = output.empty() ? 1 : 0;
      result.outputTail = output;
      return result;
    });
    femtest::ConsoleCapture console;
    EXPECT_EQ(group->run_global_mesh(), c.code);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.front().program, c.program);
    EXPECT_EQ(runs.front().title, "Run Mesher");
    EXPECT_EQ(runs.front().workDir, folder);
    if (c.program == mesher) {
      EXPECT_EQ(runs.front().arguments, c.arguments);
    } else {
      ASSERT_FALSE(runs.front().arguments.empty());
      EXPECT_EQ(runs.front().arguments.front().rfind(folder + "/Geom", 0), 0u);
    }
    EXPECT_TRUE(console.anyErrorContains("Error: failed to mesh geometries. Please contact "));
    EXPECT_FALSE(group->isMeshed());
  }
}

// The gmsh program reads a STEP part in the project's length unit, not in its own millimetres:
// it is told the unit for STEP files and not for BREP files, which hold no unit.
TEST_F(MdRunTest, TheGmshProgramReadsStepPartsInTheProjectsUnit) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const QString previous = QString::fromStdString(hub->getSystemUnitsShortLabel());
  hub->setSystemUnits(QStringLiteral("CMGS"));
  ASSERT_STREQ(hub->getOCCTLengthUnit(), "CM");
  struct Restore {
    kvUnit::UnitsHub* hub;
    QString system;
    Viraz::PreferenceManager* prefs;
    ~Restore() {
      hub->setSystemUnits(system);
      Geom::AppGeometry::updateOCCTargetUnit();
      prefs->set(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT, "brep");
    }
  } restore{hub, previous, prefs};
  addLatticeBox(2.0);
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("GMSH"));
  prefs->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, QStringLiteral("/usr/bin/gmsh"));
  const std::vector<std::string> told = {"-setstring", "Geometry.OCCTargetUnit", "CM"};
  for (const char* format : {"step", "brep"}) {
    SCOPED_TRACE(format);
    prefs->set(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT, format);
    std::vector<Fem::ProgramRun> runs;
    Fem::setProgramRunner([&runs](const Fem::ProgramRun& r) {
      runs.push_back(r);
      Fem::ProgramRunResult result;
      result.started = true;
      result.exited = true;
      result.exitCode = 1;
      return result;
    });
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_EQ(runs.size(), 1u);
    const std::vector<std::string>& a = runs.front().arguments;
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a.front().find(std::string(".") + format), std::string::npos) << a.front();
    const bool given = std::search(a.begin(), a.end(), told.begin(), told.end()) != a.end();
    EXPECT_EQ(given, std::string(format) == "step");
  }
}

// The mesher is another process that reads its numbers in the C form: a host that took the
// user's locale (a decimal comma) hands it the same size.
TEST_F(MdRunTest, TheGmshProgramGetsTheSizeInTheCFormUnderADecimalCommaLocale) {
  addLatticeBox(2.0);
  Md::MdMeshGroup* group = addMeshGroup(md);
  auto* settings = addSizes(md, group, 0.25);
  ASSERT_NE(settings, nullptr);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("GMSH"));
  prefs->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, QStringLiteral("/usr/bin/gmsh"));
  femtest::ConsoleCapture console;
  if (!femtest::gmshGetsTheSameArgumentsUnderADecimalComma([group] { group->run_global_mesh(); }))
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
}

TEST_F(MdRunTest, MeshStatusFollowsThePartsHandedToIt) {
  Geom::ShapeBox* a = addLatticeBox(1.0, "A", false);
  Geom::ShapeBox* b = addLatticeBox(1.0, "B", false);
  b->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(3, 0, 0), Viraz::SpaceRotation()));
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  group->updateStatusByPartIds({a->getObjectId()});
  EXPECT_EQ(group->getObjectState(), Interface::Undefined);  // no mesh yet
  ASSERT_EQ(group->run_global_mesh(), 1u);
  struct Case {
    std::vector<unsigned> ids;
    int state;
  };
  const Case cases[] = {
      {{b->getObjectId(), a->getObjectId()}, 4},
      {{a->getObjectId()}, Interface::Undefined},
      {{}, Interface::Undefined},
  };
  for (const Case& c : cases) {
    group->updateStatusByPartIds(c.ids);
    EXPECT_EQ(group->getObjectState(), c.state) << c.ids.size();
  }
  // Rigid-body node ids count the nodes of the parts up to the one asked for.
  std::vector<unsigned> nodes, volumes, faces, edges;
  group->getHelper()->getMeshStatistics({a->getObjectId(), b->getObjectId()}, nodes, volumes, faces, edges);
  ASSERT_EQ(nodes.size(), 2u);
  ASSERT_GT(nodes[0], 0u);
  struct Node {
    unsigned id;
    bool single;
    unsigned expected;
  };
  for (const Node& n : {Node{a->getObjectId(), false, nodes[0]}, Node{b->getObjectId(), false, nodes[0] + nodes[1]},
                        Node{b->getObjectId(), true, nodes[1]}, Node{987654, false, nodes[0] + nodes[1]},
                        Node{987654, true, nodes[1]}})
    EXPECT_EQ(group->getRigidBodyNodeId(n.id, n.single), n.expected) << n.id << " " << n.single;
  unsigned nodeId = 0;
  double x = 1, y = 1, z = 1;
  group->getRigidBodyNode(b->getObjectId(), nodeId, x, y, z);
  EXPECT_EQ(nodeId, nodes[0] + nodes[1]);
  EXPECT_NEAR(x, 3.5, 1e-9);  // the centre of mass of the unit box at (3, 0, 0)
  EXPECT_NEAR(z, 0.5, 1e-9);
  // Saved unmeshed, the counts in the file are not read.
  group->clearGeneratedMesh();
  EXPECT_EQ(group->Nodes.get_value(), 0);
  EXPECT_FALSE(a->isMeshed);
  const std::string file = root + "/md run/case.kvz";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD).front());
  auto* reopened = dynamic_cast<Md::MdMeshGroup*>(project->getMeshGroup());
  ASSERT_NE(reopened, nullptr);
  EXPECT_FALSE(reopened->isMeshed());
  EXPECT_EQ(reopened->Nodes.get_value(), 0);
}

// A mesh holds its coordinates as numbers of the length unit it was made in, while the parts'
// shapes go over to a new length unit and keep their size: a mesh kept valid across a switch
// from millimetres to metres stood a thousand times too large beside its parts, and a reopened
// project read it back as the parts' mesh. A switch of length unit puts it out of date until
// the parts are meshed again; a switch that keeps the length unit keeps it.
TEST_F(MdRunTest, AChangeOfLengthUnitPutsTheMeshOutOfDate) {
  Md::MdMeshGroup* group = nullptr;
  const auto largestX = [&] {
    kvMsh::FEDisplayMesh* mesh = group->getConsolidatedDisplayMesh();
    std::vector<double> xs, ys, zs;
    if (mesh) mesh->getCoords(xs, ys, zs);
    return xs.empty() ? 0.0 : *std::max_element(xs.begin(), xs.end());
  };
  ASSERT_NO_FATAL_FAILURE(useUnitSystem("MMKS"));
  Geom::ShapeBox* box = addLatticeBox(2.0, "Block", false);
  box->UnitsValue.set_value(0L);  // box: its lengths are the model's (lattice spacings stay)
  group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  femtest::ConsoleCapture console;
  ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  ASSERT_TRUE(group->IsAllMeshed());
  ASSERT_EQ(group->check_input(), Interface::Valid);
  EXPECT_NEAR(largestX(), 2.0, 1e-9);

  ASSERT_NO_FATAL_FAILURE(useUnitSystem("NMMTON"));  // millimetres still
  EXPECT_TRUE(group->IsAllMeshed());
  EXPECT_EQ(group->check_input(), Interface::Valid);
  EXPECT_EQ(lineOf(console.warnings, "another length unit"), "") << console.transcript();

  ASSERT_NO_FATAL_FAILURE(useUnitSystem("MKS"));
  EXPECT_NEAR(box->Length.get_value().x, 0.002, 1e-15);
  EXPECT_FALSE(group->IsAllMeshed());
  EXPECT_FALSE(box->isMeshed);
  EXPECT_FALSE(group->isMeshed());
  EXPECT_NE(group->getObjectState(), Interface::Valid);
  EXPECT_NE(group->check_input(), Interface::Valid);
  EXPECT_NE(lineOf(console.warnings, "The mesh of \"Mesh\" was made in another length unit"), "")
      << console.transcript();
  // Nor is it exported: its numbers are millimetres, the file's boxes and readers metres, so the
  // 2 mm block would come out 2 m long.
  const QString unv = QString::fromStdString(root + "/stale mesh.unv");
  console.errors.clear();
  group->exportMesh(unv, "ALL");
  EXPECT_FALSE(QFileInfo::exists(unv));
  EXPECT_TRUE(console.anyErrorContains("Error: The mesh is not exported to " + unv.toStdString() +
                                       ": the mesh of \"Mesh\" was made in another length unit"))
      << console.transcript();

  // Switched back to millimetres, the mesh stands at its size again and is exported.
  ASSERT_NO_FATAL_FAILURE(useUnitSystem("MMKS"));
  console.errors.clear();
  group->exportMesh(unv, "ALL");
  EXPECT_TRUE(QFileInfo(unv).isFile()) << console.transcript();
  EXPECT_GT(gmshNodeCount(unv), 0);
  QFile::remove(unv);
  ASSERT_NO_FATAL_FAILURE(useUnitSystem("MKS"));

  // Saved and reopened before a new run, the old mesh files are not taken as the parts' mesh.
  const std::string file = root + "/md run/case.kvz";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  md = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD).front());
  ASSERT_NE(md, nullptr);
  group = dynamic_cast<Md::MdMeshGroup*>(md->getMeshGroup());
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->isMeshed());
  EXPECT_FALSE(group->IsAllMeshed());

  // Meshed again in metres, the mesh is that of the part and valid again.
  group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
  console.errors.clear();
  ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  EXPECT_TRUE(group->IsAllMeshed());
  EXPECT_EQ(group->check_input(), Interface::Valid);
  EXPECT_NEAR(largestX(), 0.002, 1e-12);
}

TEST_F(MdRunTest, AFreeAtomFallsHalfGTSquaredInEveryUnitStyleWithATime) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  const UnitStyle styles[] = {{1, "real", 1e-10, 1e-15},
                              {2, "metal", 1e-10, 1e-12},
                              {3, "si", 1.0, 1.0},
                              {4, "cgs", 0.01, 1.0},
                              {5, "electron", 5.29177210903e-11, 1e-15},
                              {6, "micro", 1e-6, 1e-6},
                              {7, "nano", 1e-9, 1e-9}};
  for (const UnitStyle& s : styles) {
    SCOPED_TRACE(s.name);
    TearDown();
    SetUp();
    oneAtomInABox(s.index, s.metres);
    // 1 ms in LAMMPS's time unit of the style, in 1000 steps.
    fixedSteps(1e-3 / s.seconds, 1000);
    addNve();
    addCondition<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
    md->check_input();
    femtest::ConsoleCapture console;
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 41)
        << (console.errors.empty() ? "" : console.errors.front())
        << femtest::fileText((projectFolder() + "/log.lammps").toStdString());
    const std::string dump = (projectFolder() + "/korvan_dump.lmps").toStdString();
    const auto start = dumpFrame(dump, false), end = dumpFrame(dump, true);
    ASSERT_EQ(start.size(), 1u) << femtest::fileText(dump).substr(0, 400);
    ASSERT_EQ(end.size(), 1u);
    const double fall = (end.begin()->second[2] - start.begin()->second[2]) * s.metres;
    EXPECT_NEAR(fall, -4.9035e-6, 4.9035e-6 * 1e-4)
        << femtest::fileText((projectFolder() + "/lammps_korvan.in").toStdString());
  }
}

// The atoms of a dump come back in the model's lengths, as the geometry they were made from
// stands: eight atoms of a simple cubic lattice of 0.08 mm in a box from 0.01 to 0.17 mm of a
// millimetre model, falling under gravity for 1 ms. Their first frame stands on the lattice
// points 0.08 and 0.16 mm, and their last one 4.9 um lower, moving down at g t, 9.8 mm/s, given
// in millimetres per time unit of the style (as the model gives LAMMPS velocities). The result
// mesh and velocities held LAMMPS's distances: in the metal style the atoms stood at 800000
// (Angstrom) where the part's 0.08 mm was.
TEST_F(MdRunTest, DumpedAtomsComeBackInTheModelsLengths) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  const UnitStyle styles[] = {{2, "metal", 1e-10, 1e-12},
                              {1, "real", 1e-10, 1e-15},
                              {3, "si", 1.0, 1.0},
                              {6, "micro", 1e-6, 1e-6}};
  for (const UnitStyle& s : styles) {
    SCOPED_TRACE(s.name);
    TearDown();
    SetUp();
    useUnitSystem("NMMTON");
    const double model = kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    ASSERT_NEAR(model, 1e-3, 1e-15);
    Geom::ShapeBox* box = oneAtomInABox(s.index, s.metres);
    box->Length.set_value(Viraz::Vector3<double>(1.6e-4 / model, 1.6e-4 / model, 1.6e-4 / model));
    box->Placement.set_value(
        Viraz::SpaceLocation(Viraz::Vector3d(1e-5 / model, 1e-5 / model, 1e-5 / model), Viraz::SpaceRotation()));
    fixedSteps(1e-3 / s.seconds, 100);
    addNve();
    addCondition<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
    md->check_input();
    femtest::ConsoleCapture console;
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 41) << console.transcript();
    const QString dump = projectFolder() + "/korvan_dump.lmps";
    kvRst::CResultHub& hub = kvRst::GetResultHub();
    const unsigned id = solution->getObjectId();
    std::vector<unsigned> sets;
    std::vector<double> times;
    ASSERT_TRUE(hub.getSetNumbers(id, sets, times));
    ASSERT_FALSE(sets.empty());
    const unsigned last = *std::max_element(sets.begin(), sets.end());
    ASSERT_GT(last, 0u);
    const double fall = 0.5 * 9.80665 * 1e-6 / model, speed = -9.80665e-3 / model * s.seconds;
    for (unsigned set : {0u, last}) {
      SCOPED_TRACE(set);
      ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_LAMMPS_DUMP, dump, set));
      kvMsh::FEDisplayMesh* mesh = nullptr;
      ASSERT_TRUE(hub.get_result_mesh(id, set, &mesh));
      ASSERT_EQ(mesh->getNodes().size(), 8u);
      double* vz = nullptr;
      std::size_t count = 0;
      short components = 0;
      ASSERT_TRUE(solution->get_result_data(set, "vz", &vz, count, components));
      ASSERT_EQ(count, 8u);
      for (std::size_t i = 0; i < 8; ++i) {
        const kvMsh::FEDisplayNode* node = mesh->getNodes()[i];
        const double drop = set == 0 ? 0.0 : fall;
        for (double c : {node->x(), node->y(), node->z() + drop}) {
          const double lattice = std::abs(c - 0.08) < std::abs(c - 0.16) ? 0.08 : 0.16;
          EXPECT_NEAR(c, lattice, 1e-5) << "atom " << i << ": " << node->x() << " " << node->y() << " " << node->z();
        }
        EXPECT_NEAR(vz[i], set == 0 ? 0.0 : speed, std::abs(speed) * 1e-4) << "atom " << i;
      }
    }
  }
}

// Two atoms at the bottom of their Lennard-Jones well, 2^(1/6) sigma apart, set up through the
// model in each units style: the box in the model's lengths, the lattice spacing and the pair's
// sigma and epsilon (argon's depth) in the style's units. lmp logs the potential energy -epsilon
// (-epsilon/2 per atom in lj units, which LAMMPS normalises), the pair stays where it is, and the
// log table shows argon's -1.65402e-21 J in every style with units. The atoms stand 0.1 mm
// apart, so that the box is of a size the geometry takes in every style.
TEST_F(MdRunTest, ADimerAtTheBottomOfItsWellHasTheEnergyMinusEpsilonInEveryUnitStyle) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  struct Style {
    long index;  // of the project's "Units"
    const char* name;
    double metres, joules;  // per length and energy unit of the style; 0: reduced
    double mass, timeStep;  // argon's mass and 1 fs in the style's units
  };
  const double avogadro = 6.02214076e23, argon = 1.65402e-21;  // J
  const Style styles[] = {{0, "lj", 0.0, 0.0, 1.0, 0.005},
                          {1, "real", 1e-10, 4184.0 / avogadro, 39.948, 1.0},
                          {2, "metal", 1e-10, 1.602176634e-19, 39.948, 1e-3},
                          {3, "si", 1.0, 1.0, 6.63352e-26, 1e-15},
                          {4, "cgs", 0.01, 1e-7, 6.63352e-23, 1e-15},
                          {5, "electron", 5.29177210903e-11, 4.3597447222071e-18, 39.948, 1.0},
                          {6, "micro", 1e-6, 1e-15, 6.63352e-11, 1e-9},
                          {7, "nano", 1e-9, 1e-21, 6.63352e-5, 1e-6}};
  for (const Style& s : styles) {
    SCOPED_TRACE(s.name);
    TearDown();
    SetUp();
    const UnitChoice si(1, 31);
    const bool reduced = s.metres == 0.0;
    const double model = kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    const double epsilon = reduced ? 1.0 : argon / s.joules;
    const double r = reduced ? std::pow(2.0, 1.0 / 6.0) : 1e-4 / s.metres;  // in the style's lengths
    const double sigma = r / std::pow(2.0, 1.0 / 6.0);
    const double a = reduced ? r : r * s.metres / model;  // in the model's
    // A simple cubic lattice of spacing r in a box of 2 x 1 x 1 spacings about the origin
    // holds the points (0, 0, 0) and (r, 0, 0).
    Geom::ShapeBox* box = addLatticeBox(a, "Dimer");
    box->Length.set_value(Viraz::Vector3<double>(2.0 * a, a, a));
    box->Placement.set_value(
        Viraz::SpaceLocation(Viraz::Vector3d(-0.5 * a, -0.5 * a, -0.5 * a), Viraz::SpaceRotation()));
    box->LatticeStyle.set_value(0L);                              // sc
    box->LatticeScale.set_value(reduced ? 1.0 / (r * r * r) : r);  // lj: the reduced density
    box->UnitsValue.set_value(0L);                                // box
    box->Mass.set_value(s.mass);
    for (Obj::PropertyEnumType* b : {&md->GlobalBoundaryX, &md->GlobalBoundaryY, &md->GlobalBoundaryZ})
      b->set_value(1L);  // fixed
    ljSettings(1.0);
    settings->CutOff.set_value(2.5 * sigma);
    settings->PotentialDepth.set_value(epsilon);
    settings->ZeroCrossingDistance.set_value(sigma);
    settings->NeighborSkinDistance.set_value(0.3 * sigma);
    md->AtomModify.set_value(3L);  // "Sort", never: LAMMPS's bins stay few
    md->SortFrequency.set_value(0L);
    md->BinSize.set_value(0.0);
    md->Units.set_value(s.index);
    fixedSteps(10 * s.timeStep, 10);
    addNve();
    md->check_input();
    femtest::ConsoleCapture console;
    solution->solve();
    const std::string folder = projectFolder().toStdString();
    ASSERT_EQ(solution->getSolvedState(), 41)
        << console.transcript() << femtest::fileText(folder + "/lammps_korvan.in");
    kvRst::ResultObject* run = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->getNumSteps(), 11);
    for (unsigned set : {0u, 10u}) {
      const double energy = run->getDataSetBySetNum(set)->get_log_value("PotEng");
      EXPECT_NEAR(energy, reduced ? -0.5 : -epsilon, 1e-7 * epsilon) << set << femtest::fileText(folder + "/log.lammps");
    }
    const auto start = dumpFrame(folder + "/korvan_dump.lmps", false), end = dumpFrame(folder + "/korvan_dump.lmps", true);
    ASSERT_EQ(start.size(), 2u);
    ASSERT_EQ(end.size(), 2u);
    for (const auto* frame : {&start, &end}) {
      EXPECT_NEAR(frame->at(2)[0] - frame->at(1)[0], r, 1e-5 * r);
      EXPECT_NEAR(frame->at(1)[0], 0.0, 1e-5 * r);
    }
    solution->loadGphEditorDataIfNeed();
    const kvGph::EditorCoreTable* table = solution->getCoreTableData()->getTable();
    ASSERT_NE(table, nullptr);
    EXPECT_NEAR(valueOf(*table, 3004), reduced ? -0.5 : -argon, reduced ? 1e-7 : 1e-7 * argon);
  }
}

// LAMMPS's own "Time" column is the study's time in the time unit of the run's units style: a
// study of two load steps of other time steps (10 steps of 1, then 10 of 1.5, up to 25) with a row
// every 4 steps logs the end of each step at the study's end times 10 and 25, in every style. The
// sets stand at lmp's times, the log table shows them in seconds (as they stand in lj units), and
// an atom result picked at each end time shows that step's last row.
TEST_F(MdRunTest, LammpsLogsTheStudysTimesInEveryUnitStyle) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  const UnitStyle styles[] = {{0, "lj", 1.0, 0.0},        {1, "real", 1e-10, 1e-15},
                              {2, "metal", 1e-10, 1e-12}, {3, "si", 1.0, 1.0},
                              {4, "cgs", 0.01, 1.0},      {5, "electron", 5.29177210903e-11, 1e-15},
                              {6, "micro", 1e-6, 1e-6},   {7, "nano", 1e-9, 1e-9}};
  for (const UnitStyle& s : styles) {
    SCOPED_TRACE(s.name);
    TearDown();
    SetUp();
    const UnitChoice si(1, 31);
    oneAtomInABox(s.index, s.metres);
    settings->NumberOfSteps.set_value(2L);
    ASSERT_TRUE(settings->setEndTime(2, 25.0));
    fixedSteps(10.0, 10);
    solution->OutputFrequency.set_value(4L);
    addNve();
    Md::MdRstAtomVector* atoms = addAtomResult();
    ASSERT_NE(atoms, nullptr);
    md->check_input();
    femtest::ConsoleCapture console;
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 41) << console.transcript();
    // lmp's rows: each run from its header to its "Loop time" line.
    const ThermoRows rows = thermoRows(femtest::fileText((projectFolder() + "/log.lammps").toStdString()));
    const std::vector<double>& steps = rows.steps;
    const std::vector<double>& times = rows.times;
    ASSERT_EQ(steps, (std::vector<double>{0, 4, 8, 10, 10, 12, 16, 20}));
    EXPECT_EQ(times, (std::vector<double>{0, 4, 8, 10, 10, 13, 19, 25}));
    std::vector<double> held;
    kvRst::GetResultHub().get_times(solution->getObjectId(), held);
    EXPECT_EQ(held, times);
    solution->loadGphEditorDataIfNeed();
    const kvGph::EditorCoreTable* table = solution->getCoreTableData()->getTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), int(times.size()));
    int column = -1;
    for (int j = 0; j < table->columnCount(); ++j)
      if (int(table->getQuantityByColumn(unsigned(j))) == 9) column = j;
    ASSERT_GE(column, 0);
    EXPECT_EQ(int(table->getUnitByColumn(unsigned(column))), s.seconds > 0.0 ? 241 : 1);
    for (int r = 0; r < table->rowCount(); ++r) {
      const double expected = s.seconds > 0.0 ? times[std::size_t(r)] * s.seconds : times[std::size_t(r)];
      EXPECT_NEAR(table->getDblValByRowColumn(r, column), expected, expected * 1e-12) << r;
    }
    atoms->ResultBy.set_value(1L);
    for (const auto& [time, set] : {std::pair<double, unsigned>{10.0, 3}, {25.0, 7}}) {
      atoms->Time.set_value(time);
      EXPECT_EQ(atoms->getResultSetNumber(), set) << time;
    }
  }
}

TEST_F(MdRunTest, ABoxMoveOfATenthMovesEveryAtomByATenth) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  addLatticeBox(3.0);
  ljSettings(1.0);
  fixedSteps(0.005, 1);
  addNve();
  auto* move = addCondition<Md::MdInitialDisplacement>("Md::MdInitialDisplacement", "Shift");
  move->ScopingMethod.set_value(1L);  // "All Bodies"
  move->Style.set_value(0L);          // "Move"
  move->DisplacementX.set_value(0.1);
  move->DisplacementY.set_value(0.0);
  move->DisplacementZ.set_value(0.0);
  md->check_input();
  femtest::ConsoleCapture console;
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 41) << (console.errors.empty() ? "" : console.errors.front());
  const auto atoms = dumpFrame((projectFolder() + "/korvan_dump.lmps").toStdString(), false);
  ASSERT_EQ(atoms.size(), 108u);
  // fcc at 0.8442: the atoms sit on multiples of half the lattice constant, moved by 0.1 in x
  // (in box units, not lattice spacings).
  const double half = std::cbrt(4.0 / 0.8442) / 2.0;
  for (const auto& [id, p] : atoms) {
    const double offset = std::remainder(p[0] - 0.1, half);
    // The dump holds six digits.
    EXPECT_NEAR(offset, 0.0, 1e-4) << "atom " << id << " x " << p[0];
    EXPECT_NEAR(std::remainder(p[1], half), 0.0, 1e-4) << "atom " << id;
  }
}

// A study of two load steps is run through both by LAMMPS, each in its own time step: the log
// table goes on to the last step and the dump's last frame stands at the study's end.
TEST_F(MdRunTest, AStudyOfTwoLoadStepsRunsThroughBoth) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  ASSERT_NO_FATAL_FAILURE(twoLoadSteps());
  md->check_input();
  femtest::ConsoleCapture console;
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 41) << (console.errors.empty() ? "" : console.errors.front());
  EXPECT_DOUBLE_EQ(solution->getEndTime(), 0.15);
  const std::string input = femtest::fileText((projectFolder() + "/lammps_korvan.in").toStdString());
  EXPECT_NE(input.find("timestep     0.005\n"), std::string::npos) << input;
  EXPECT_NE(input.find("\nrun      10 start 0 stop 20\ntimestep     0.01\nrun      10 start 0 stop 20\n"), std::string::npos) << input;
  solution->loadGphEditorDataIfNeed();
  ASSERT_TRUE(solution->tableLoaded());
  const kvGph::EditorCoreTable* table = solution->getCoreTableData()->getTable();
  ASSERT_NE(table, nullptr);
  ASSERT_GE(table->rowCount(), 2);
  // "Step" comes first; the last row is the end of the second step.
  EXPECT_DOUBLE_EQ(table->getDblValByRowColumn(table->rowCount() - 1, 0), 20.0);
  const std::string dump = femtest::fileText((projectFolder() + "/korvan_dump.lmps").toStdString());
  EXPECT_NE(dump.rfind("ITEM: TIMESTEP\n20\n"), std::string::npos) << dump.substr(0, 200);
}

// An atom result picked by time shows the thermo row, and so the frame, of the simulated time
// nearest it: the sets of a run are its rows, at the times LAMMPS logged. The load step of the
// nearest end time stood for the set, so that every time of a study of two steps showed set 1 or
// set 2 (steps 1 and 2 of the run), the study's end included.
TEST_F(MdRunTest, AnAtomResultPickedByTimeShowsTheRowOfThatTime) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  ASSERT_NO_FATAL_FAILURE(twoLoadSteps());
  Md::MdRstAtomVector* atoms = addAtomResult();
  ASSERT_NE(atoms, nullptr);
  md->check_input();
  femtest::ConsoleCapture console;
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 41) << (console.errors.empty() ? "" : console.errors.front());
  // A row per step: steps 0 to 10 of the first run, 10 to 20 of the second.
  const kvRst::ResultObject* rows = kvRst::GetResultHub().getResultObject(solution->getObjectId());
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->getNumSteps(), 22);
  atoms->ResultBy.set_value(1L);
  struct Case {
    double time;
    unsigned set;
    double step;
  };
  for (const Case& c : {Case{0.15, 21, 20}, Case{0.0, 0, 0}, Case{0.0301, 6, 6}, Case{0.05, 10, 10},
                        Case{0.1, 16, 15}, Case{0.5, 21, 20}}) {
    SCOPED_TRACE(c.time);
    atoms->Time.set_value(c.time);
    ASSERT_EQ(atoms->getResultSetNumber(), c.set);
    EXPECT_EQ(rows->getDataSetBySetNum(c.set)->get_log_value("Step"), c.step);
  }
}

// Each load step runs in the substeps or the time step of its own row of the step table, whichever
// step the editor shows when the study is solved: LAMMPS's log holds one run per step with the
// step's own count and time step.
TEST_F(MdRunTest, EveryLoadStepRunsInTheSubstepsOrTimeStepOfItsOwnRow) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  addLatticeBox(3.0);
  ljSettings(0.05);
  settings->NumberOfSteps.set_value(3L);
  ASSERT_TRUE(settings->setEndTime(2, 0.15));
  ASSERT_TRUE(settings->setEndTime(3, 0.2));
  fixedSteps(0.05, 10);  // step 1 (0.05 long): 10 of 0.005
  settings->CurrentStep.set_value(2L);
  settings->DefinedBy.set_value(1L);  // step 2 (0.1 long) by its time step: 50 of 0.002
  settings->TimeStep.set_value(0.002);
  settings->CurrentStep.set_value(3L);
  settings->DefinedBy.set_value(0L);  // step 3 (0.05 long): 20 of 0.0025
  settings->NumberOfSubsteps.set_value(20L);
  settings->CurrentStep.set_value(1L);
  addNve();
  md->check_input();
  femtest::ConsoleCapture console;
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 41) << (console.errors.empty() ? "" : console.errors.front());
  const std::string input = femtest::fileText((projectFolder() + "/lammps_korvan.in").toStdString());
  EXPECT_NE(input.find("timestep     0.005\n"), std::string::npos) << input;
  EXPECT_NE(input.find("\nrun      10 start 0 stop 80\ntimestep     0.002\nrun      50 start 0 stop 80\n"
                       "timestep     0.0025\nrun      20 start 0 stop 80\n"),
            std::string::npos)
      << input;
  // LAMMPS's own account of the runs: their lengths in steps, and the study's end at step 80.
  const std::string log = femtest::fileText((projectFolder() + "/log.lammps").toStdString());
  std::vector<std::string> loops;
  for (std::size_t at = log.find("Loop time of"); at != std::string::npos; at = log.find("Loop time of", at + 1)) {
    const std::size_t steps = log.find(" for ", at), end = log.find(" steps", steps);
    loops.push_back(log.substr(steps + 5, end - steps - 5));
  }
  EXPECT_EQ(loops, (std::vector<std::string>{"10", "50", "20"})) << log;
  const std::string dump = femtest::fileText((projectFolder() + "/korvan_dump.lmps").toStdString());
  EXPECT_NE(dump.rfind("ITEM: TIMESTEP\n80\n"), std::string::npos);
  // The editor's current step stays the one the user left.
  EXPECT_EQ(settings->getCurrentStep(), 1);
  // The check takes each step by its own row too: step 2's time step of 0 is refused while the
  // editor shows step 1, given by its substeps.
  settings->CurrentStep.set_value(2L);
  settings->TimeStep.set_value(0.0);
  settings->CurrentStep.set_value(1L);
  console.errors.clear();
  EXPECT_EQ(settings->check_input(), 2);
  ASSERT_EQ(console.errors.size(), 1u);
  EXPECT_NE(console.errors.front().find("\"Time Step\""), std::string::npos) << console.errors.front();
}

// The counterpart of the lattice and boundary refusals: a 2D project of a hexagonal lattice with
// its periodic z is solved by LAMMPS (5 x 5 cells of two atoms in one plane).
TEST_F(MdRunTest, ATwoDimensionalHexagonalLatticeIsSolved) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  md->Dimension.set_value(0L);
  Geom::ShapeBox* box = addLatticeBox(5.0);
  box->LatticeStyle.set_value(3L);
  box->Length.set_value(Viraz::Vector3<double>(5.0, 5.0, 0.5));  // one plane of atoms
  ljSettings(0.05);
  fixedSteps(0.05, 10);
  addNve();
  md->check_input();
  femtest::ConsoleCapture console;
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 41) << (console.errors.empty() ? "" : console.errors.front())
      << femtest::fileText((projectFolder() + "/log.lammps").toStdString())
      << femtest::fileText((projectFolder() + "/lammps_korvan.in").toStdString());
  const std::string log = femtest::fileText((projectFolder() + "/log.lammps").toStdString());
  EXPECT_NE(log.find("Created 50 atoms"), std::string::npos) << log;
}

// A 2D part drawn with any depth, and off the plane z = 0, is one plane of atoms there: LAMMPS
// filled every lattice plane its region spanned (250 atoms for the 50 of the plane) and ran.
TEST_F(MdRunTest, ATwoDimensionalPartOfAnyDepthIsOnePlaneOfAtoms) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  md->Dimension.set_value(0L);
  Geom::ShapeBox* box = addLatticeBox(5.0);
  box->LatticeStyle.set_value(3L);
  box->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(0, 0, 2), Viraz::SpaceRotation()));
  ljSettings(0.05);
  fixedSteps(0.05, 10);
  addNve();
  md->check_input();
  femtest::ConsoleCapture console;
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 41) << (console.errors.empty() ? "" : console.errors.front())
      << femtest::fileText((projectFolder() + "/log.lammps").toStdString());
  const std::string log = femtest::fileText((projectFolder() + "/log.lammps").toStdString());
  EXPECT_NE(log.find("Created 50 atoms"), std::string::npos) << log;
  const std::string input = femtest::fileText((projectFolder() + "/lammps_korvan.in").toStdString());
  EXPECT_NE(input.find(" block 0 5 0 5 -0.5 0.5 units lattice"), std::string::npos) << input;
}

// An NPT ensemble runs in LAMMPS with every pressure coupling the condition offers: the
// triclinic one tilts the box, which the parts' regions make orthogonal (LAMMPS refused the
// whole input: "Can not specify Pxy/Pxz/Pyz in fix nvt/npt/nph with non-triclinic box").
TEST_F(MdRunTest, AnNptEnsembleRunsWithEveryPressureCoupling) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  for (long coupling : {1L, 2L, 3L}) {
    SCOPED_TRACE(coupling);
    TearDown();
    SetUp();
    addLatticeBox(4.0);
    ljSettings(1.0);
    fixedSteps(1.0, 200);
    for (Obj::PropertyEnumType* b : {&md->GlobalBoundaryX, &md->GlobalBoundaryY, &md->GlobalBoundaryZ})
      b->set_value(0L);  // periodic
    auto* npt = addCondition<Md::MdEnsemble>("Md::MdEnsemble", "Barostat");
    npt->ScopingMethod.set_value(1L);  // "All Bodies"
    npt->EnsembleType.set_value(1L);   // NPT
    npt->StartTemperature.set_value(1.5);
    npt->EndTemperature.set_value(1.5);
    npt->TemperatureDamping.set_value(0.5);
    npt->ExternalPressureType.set_value(coupling);
    npt->StartPressure.set_value(1.0);
    npt->EndPressure.set_value(1.0);
    npt->PressureDamping.set_value(5.0);
    md->check_input();
    femtest::ConsoleCapture console;
    solution->solve();
    const std::string log = femtest::fileText((projectFolder() + "/log.lammps").toStdString());
    ASSERT_EQ(solution->getSolvedState(), 41) << console.transcript() << log;
    // The cold fcc crystal of density 0.8442 pulls inwards (a pressure below 0, under the
    // target of 1): the barostat shrinks it (LAMMPS's column "Volume", the last).
    solution->loadGphEditorDataIfNeed();
    const kvGph::EditorCoreTable* table = solution->getCoreTableData()->getTable();
    ASSERT_NE(table, nullptr);
    ASSERT_GE(table->rowCount(), 2);
    const int volume = table->columnCount() - 1;
    EXPECT_LT(table->getDblValByRowColumn(table->rowCount() - 1, volume), 0.9 * table->getDblValByRowColumn(0, volume));
    const std::string dump = femtest::fileText((projectFolder() + "/korvan_dump.lmps").toStdString());
    EXPECT_EQ(dump.find("ITEM: BOX BOUNDS xy xz yz pp pp pp\n") != std::string::npos, coupling == 3)
        << dump.substr(0, 300);
  }
}

// A study set up through the model alone, written and run by lmp, runs as its settings ask: an
// end time of 1 in time steps of 0.005 is 200 steps ending at 1, a row and a dump frame every 20
// steps (11 of each), the velocities created at 1.5 start the run at 1.5 and the thermostat
// holds that temperature.
TEST_F(MdRunTest, AStudySetUpThroughTheModelRunsInLammpsAsItsSettingsAsk) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  addLatticeBox(3.0);  // 108 atoms
  ljSettings(1.0);
  settings->AutoTimeStepping.set_value(2L);  // "Off"
  settings->DefinedBy.set_value(1L);         // "Time"
  settings->TimeStep.set_value(0.005);
  solution->OutputFrequency.set_value(20L);
  auto* start = addCondition<Md::MdBodyVelocity>("Md::MdBodyVelocity", "Start");
  start->ScopingMethod.set_value(1L);  // "All Bodies"
  start->DefinedBy.set_value(0L);      // "Create"
  start->Temperature.set_value(1.5);
  auto* bath = addCondition<Md::MdEnsemble>("Md::MdEnsemble", "Bath");
  bath->ScopingMethod.set_value(1L);  // "All Bodies"
  bath->EnsembleType.set_value(0L);   // NVT
  bath->EnableTemperature.set_value(true);
  bath->StartTemperature.set_value(1.5);
  bath->EndTemperature.set_value(1.5);
  bath->TemperatureDamping.set_value(0.05);
  md->check_input();
  femtest::ConsoleCapture console;
  solution->solve();
  const std::string log = femtest::fileText((projectFolder() + "/log.lammps").toStdString());
  const std::string input = femtest::fileText((projectFolder() + "/lammps_korvan.in").toStdString());
  ASSERT_EQ(solution->getSolvedState(), 41) << console.transcript() << input << log;
  EXPECT_NE(log.find("Loop time of"), std::string::npos);
  EXPECT_NE(log.find(" for 200 steps with 108 atoms"), std::string::npos) << log;
  const ThermoRows rows = thermoRows(log);
  const std::vector<double>& steps = rows.steps;
  const std::vector<double>& times = rows.times;
  const std::vector<double>& temperatures = rows.temperatures;
  ASSERT_EQ(steps.size(), 11u) << log;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    EXPECT_EQ(steps[k], 20.0 * double(k)) << k;
    EXPECT_NEAR(times[k], 0.1 * double(k), 1e-9) << k;
  }
  EXPECT_NEAR(temperatures.front(), 1.5, 1e-6) << log;
  double held = 0.0;
  for (std::size_t k = 6; k < temperatures.size(); ++k) held += temperatures[k] / 5.0;
  EXPECT_NEAR(held, 1.5, 0.3) << log;
  const std::string dump = femtest::fileText((projectFolder() + "/korvan_dump.lmps").toStdString());
  std::vector<std::string> frames;
  for (std::size_t at = dump.find("ITEM: TIMESTEP\n"); at != std::string::npos; at = dump.find("ITEM: TIMESTEP\n", at + 1)) {
    const std::size_t from = at + 15;
    frames.push_back(dump.substr(from, dump.find('\n', from) - from));
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"0", "20", "40", "60", "80", "100", "120", "140", "160", "180", "200"}));
  EXPECT_DOUBLE_EQ(solution->getEndTime(), 1.0);
}

TEST_F(MdRunTest, EveryInputOfTheDeckMakesASolvedRunObsolete) {
  addLatticeBox(2.0);
  ljSettings(1.0);
  auto* ensemble = addCondition<Md::MdEnsemble>("Md::MdEnsemble", "Bath");
  auto* move = addCondition<Md::MdInitialDisplacement>("Md::MdInitialDisplacement", "Shift");
  auto* gravity = addCondition<Md::MdDCGravity>("Md::MdDCGravity", "Gravity");
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"the cut-off", [&] { settings->CutOff.set_value(3.0); }},
      {"the units style", [&] { md->Units.set_value(2L); }},
      {"the atom style", [&] { md->AtomStyle.set_value(14L); }},
      {"an ensemble temperature", [&] { ensemble->StartTemperature.set_value(2.0); }},
      {"a displacement", [&] { move->DisplacementX.set_value(0.2); }},
      {"the direction of gravity", [&] { gravity->Direction.set_value(gravity->Direction.get_value() == 0 ? 1L : 0L); }},
  };
  for (const Case& c : cases) {
    solution->SetSolvedState(41);
    ASSERT_EQ(solution->getObjectState(), Interface::Valid);
    c.change();
    EXPECT_EQ(solution->getSolvedState(), 2) << c.what;
    EXPECT_EQ(solution->getObjectState(), Interface::Obsolete) << c.what;
  }
}

TEST_F(MdRunTest, GlobalMeshSettingsComeFromTheFirstUnsuppressedMeshSettings) {
  Md::MdMeshGroup* group = addMeshGroup(md);
  auto add = [&](const char* label) {
    auto* s = dynamic_cast<Md::MdMeshSettings*>(md->add_object("Md::MdMeshSettings", label));
    group->Member.add_value(s);
    s->setParent(group);
    return s;
  };
  kvMsh::MeshHypSettings none;
  group->getGlobalMeshSettings(none);
  EXPECT_EQ(none.maxElemSize, kvMsh::MeshHypSettings().maxElemSize);  // left as it was
  EXPECT_EQ(group->getMeshSettingsObject(), nullptr);
  Md::MdMeshSettings* off = add("Off");
  off->MaximumSize.set_value(9.0);
  off->Suppressed.set_value(true);
  Md::MdMeshSettings* used = add("Used");
  used->MaximumSize.set_value(0.5);
  used->Quadratic.set_value(true);
  used->MeshDensity.set_value(5L);  // "User Defined"
  used->GrowthRate.set_value(0.4);
  used->SegmentsPerEdge.set_value(2.7);
  used->SegmentsPerRadius.set_value(3.2);
  add("Later")->MaximumSize.set_value(7.0);
  kvMsh::MeshHypSettings settings;
  group->getGlobalMeshSettings(settings);
  EXPECT_DOUBLE_EQ(settings.maxElemSize, 0.5);
  EXPECT_TRUE(settings.secondOrder);
  EXPECT_EQ(settings.fineness, 5u);
  EXPECT_DOUBLE_EQ(settings.growthRate, 0.4);
  EXPECT_EQ(settings.segPerEdge, 2u);
  EXPECT_EQ(settings.segPerRadius, 3u);
  EXPECT_EQ(group->getElementOrderSetting(), 2);
  EXPECT_EQ(group->getMeshSettingsObject(), off);  // suppressed or not
}

TEST_F(MdRunTest, ExportWritesTheInputWithoutRunningAndReportsWhereItWent) {
  Geom::HostServices::install(&run);
  addLatticeBox(2.0);
  ljSettings(1.0);
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool written;
    const char* line;
  };
  const Case cases[] = {
      {"a complete case", [] {}, true, "LAMMPS input scripts are successfully generated at "},
      {"a part without region",
       [&] {
         auto* t = md->add_object("Geom::ShapeTorus", "Ring");
         dynamic_cast<Geom::ShapeFeature*>(t)->Material.set_valueId_no_event(materialId);
         geometry->addObject(t);
       },
       false, "Error: Failed to collect the domain data from GUI."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    const std::string folder = root + "/export " + (c.written ? "ok" : "refused");
    femtest::ConsoleCapture console;
    solution->exportLammpsScripts(QString::fromStdString(folder));
    EXPECT_EQ(fs::exists(folder + "/lammps_korvan.in"), c.written);
    EXPECT_TRUE(run.requests.empty());
    const std::vector<std::string>& lines = c.written ? console.logs : console.errors;
    EXPECT_FALSE(lineOf(lines, c.line).empty()) << (console.errors.empty() ? "" : console.errors.front());
  }
}

// A second solve, a read of another folder's run or an export, asked for while LAMMPS runs (a
// host's run dialog keeps its event loop going) is refused and the run stands: the second solve
// deleted the running run's log, the read made the run's outcome that of the other folder's log,
// so that a run LAMMPS completed ended as a failed one (state 1), and the export wrote its own
// input over the one LAMMPS was reading.
TEST_F(MdRunTest, ASecondSolveOrAReadWhileLammpsRunsIsRefusedAndTheRunStands) {
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QString::fromStdString(fakeLammps(root, false)));
  Geom::HostServices::install(&run);
  addLatticeBox(2.0);
  ljSettings(1.0);
  md->check_input();
  const std::string other = root + "/stopped run";
  fs::create_directories(other);
  femtest::writeText(other + "/log.lammps", "ERROR: Lost atoms: original 500 current 499 (src/thermo.cpp:481)\n");
  struct Case {
    const char* what;
    std::function<void()> nested;
  };
  const Case cases[] = {
      {"a second solve", [&] { solution->solve(); }},
      {"a read of another folder", [&] { EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(other))); }},
      {"an export into the project folder", [&] { solution->exportLammpsScripts(QString()); }},
  };
  const std::string input = (projectFolder() + "/lammps_korvan.in").toStdString();
  const std::string running = "# the input LAMMPS runs\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run.requests.clear();
    run.log = kLog;
    run.during = [&] {
      femtest::writeText(input, running);
      c.nested();
    };
    femtest::ConsoleCapture console;
    solution->solve();
    run.during = nullptr;
    EXPECT_EQ(run.requests.size(), 1u);
    EXPECT_TRUE(console.anyErrorContains("Error: a sol")) << console.transcript();
    EXPECT_TRUE(console.anyErrorContains(" is running")) << console.transcript();
    EXPECT_EQ(femtest::fileText(input), running);
    EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS) << (console.errors.empty() ? "" : console.errors.front());
    EXPECT_EQ(femtest::fileText((projectFolder() + "/log.lammps").toStdString()), kLog);
    EXPECT_EQ(solution->getResultFilesFolder().toStdString(), projectFolder().toStdString());
  }
}

// The solution removed while LAMMPS runs: the run ends without touching the solution again, and
// says only that, whether LAMMPS ended well or not. The run was judged as one of a solution that
// still stood: "Solved successfully." for a run whose results are not read, and for a LAMMPS that
// failed its status with the request to report a software fault.
TEST_F(MdRunTest, ASolutionRemovedWhileLammpsRunsEndsTheRun) {
  for (int exitCode : {0, 1}) {
    SCOPED_TRACE(exitCode);
    freshRecordedRun();
    const unsigned int id = solution->getObjectId();
    run.exitCode = exitCode;
    run.during = [&] { md->removeObject(id); };
    femtest::ConsoleCapture console;
    solution->solve();
    run.during = nullptr;
    solution = nullptr;
    EXPECT_EQ(run.requests.size(), 1u);
    EXPECT_EQ(md->get_object(id), nullptr);
    ASSERT_EQ(console.errors.size(), 1u) << console.transcript();
    EXPECT_TRUE(console.anyErrorContains("removed while")) << console.transcript();
    EXPECT_TRUE(console.anyErrorContains("its results are not read")) << console.transcript();
    for (const std::string& line : console.logs) EXPECT_EQ(line.find("Solved successfully."), std::string::npos);
    EXPECT_FALSE(Fem::FemModelHelperBase::isRunActive());
  }
}

// A solve whose input the disk cannot take (the files of the process limited to no byte and to
// a few bytes): LAMMPS is not started, the reason is on the console and no success is said, and
// the solution keeps the results of the solve before, whose input stays in the folder as it was.
TEST_F(MdRunTest, ASolveWhoseInputTheDiskCannotTakeStartsNoSolver) {
  freshRecordedRun();
  solution->solve();
  ASSERT_EQ(run.requests.size(), 1u);
  ASSERT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS);
  const std::string input = projectFolder().toStdString() + "/lammps_korvan.in";
  const std::string earlier = femtest::fileText(input);
  ASSERT_FALSE(earlier.empty());
  for (const rlim_t limit : {rlim_t(0), rlim_t(5)}) {
    SCOPED_TRACE("files of at most " + std::to_string(limit) + " bytes");
    const Viraz::IsolatedOutcome o = fulldisk::runUnderLimit(limit, [&](std::string& out) {
      run.requests.clear();
      femtest::ConsoleCapture console;
      md->check_input();
      solution->solve();
      bool success = false;
      for (const std::string& line : console.logs) success = success || line.find("Solved successfully.") != std::string::npos;
      out = std::to_string(run.requests.size()) + " run(s), solved state " + std::to_string(solution->getSolvedState()) +
            (console.anyErrorContains("Error: cannot write the LAMMPS input in ") ? ", said why" : ", not said why") +
            (success ? ", said solved" : "");
      return true;
    });
    ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
    EXPECT_EQ(o.data, "0 run(s), solved state " + std::to_string(kvCAE::SOLVED_LAMMPS) + ", said why");
    EXPECT_EQ(femtest::fileText(input), earlier);
  }
}

// The study or its settings removed while LAMMPS runs: the run's log is not read and the
// solution stays unsolved, where before the log was read and the solution recorded a solved
// LAMMPS run (41, "Solved successfully.") of a study the project no longer has.
TEST_F(MdRunTest, AStudyRemovedWhileLammpsRunsLeavesTheSolutionUnsolved) {
  struct Case {
    const char* what;
    bool study, settings;
  };
  for (const Case& c : {Case{"the study", true, false}, Case{"its settings", false, true},
                        Case{"the settings and the study", true, true}}) {
    SCOPED_TRACE(c.what);
    freshRecordedRun();
    const unsigned int studyId = study->getObjectId(), settingsId = settings->getObjectId();
    run.during = [&] {
      if (c.settings) md->removeObject(settingsId);
      if (c.study) md->removeObject(studyId);
    };
    femtest::ConsoleCapture console;
    solution->solve();
    run.during = nullptr;
    study = nullptr;
    settings = nullptr;
    EXPECT_EQ(run.requests.size(), 1u);
    EXPECT_NE(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS);
    EXPECT_NE(solution->getObjectState(), Interface::Valid);
    EXPECT_TRUE(console.anyErrorContains("was removed while LAMMPS ran")) << console.transcript();
    EXPECT_TRUE(console.anyErrorContains("its results are not read")) << console.transcript();
    for (const std::string& line : console.logs) EXPECT_EQ(line.find("Solved successfully."), std::string::npos);
    EXPECT_FALSE(Fem::FemModelHelperBase::isRunActive());
  }
}

// The model changed while LAMMPS ran (a host's event loop may change it; the cancel poll stands
// for it here): the input lmp read is of the model as it was, and the run's results are out of
// date (state 2, a warning saying why, no "Solved successfully."), as after a change once it
// ended. The run ended solved and valid with results of an input the model no longer matched,
// the outdating skipped because the solution was not solved while it ran. A run during which
// nothing changed, and the next solve after one that was outdated, are solved.
TEST_F(MdRunTest, AModelChangedWhileLammpsRunsLeavesTheResultsOutOfDate) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  Geom::ShapeBox* box = addLatticeBox(3.0);
  ljSettings(0.05);
  fixedSteps(0.05, 10);
  addNve();
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"nothing", {}},
      {"a setting of the project", [&] { md->SortFrequency.set_value(md->SortFrequency.get_value() + 1); }},
      {"an output control of the solution", [&] { solution->OutputFrequency.set_value(solution->OutputFrequency.get_value() + 1); }},
      {"the study settings", [&] { settings->CutOff.set_value(settings->CutOff.get_value() * 1.01); }},
      {"the mass of a part", [&] { box->Mass.set_value(box->Mass.get_value() * 1.1); }},
      {"the mesh", [&] { md->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete); }},
  };
  struct NoCancel {
    ~NoCancel() { Fem::FemModelHelperBase::setCancelRequest({}); }
  } noCancel;
  const auto solved = [](const femtest::ConsoleCapture& console) {
    return std::any_of(console.logs.begin(), console.logs.end(),
                       [](const std::string& l) { return l.find("Solved successfully.") != std::string::npos; });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    md->check_input();
    int polls = 0;
    Fem::FemModelHelperBase::setCancelRequest([&] {
      if (polls++ == 0 && c.change) c.change();
      return false;
    });
    {
      femtest::ConsoleCapture console;
      solution->solve();
      Fem::FemModelHelperBase::setCancelRequest({});
      ASSERT_GT(polls, 0);
      ASSERT_TRUE(console.errors.empty()) << console.transcript();
      const bool warned = std::any_of(console.warnings.begin(), console.warnings.end(), [](const std::string& w) {
        return w.find("the model changed while it ran") != std::string::npos;
      });
      if (!c.change) {
        EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS) << console.transcript();
        EXPECT_TRUE(solved(console)) << console.transcript();
        EXPECT_FALSE(warned) << console.transcript();
        continue;
      }
      EXPECT_EQ(solution->getSolvedState(), 2) << console.transcript();
      EXPECT_FALSE(solution->isSolved());
      EXPECT_EQ(solution->getObjectState(), Interface::Obsolete);
      EXPECT_FALSE(solved(console)) << console.transcript();
      EXPECT_TRUE(warned) << console.transcript();
    }
    // Solved again with nothing changing, the run is the model's.
    md->check_input();
    femtest::ConsoleCapture console;
    solution->solve();
    EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS) << console.transcript();
    EXPECT_EQ(solution->getObjectState(), Interface::Valid);
    EXPECT_TRUE(solved(console)) << console.transcript();
  }
}

// A LAMMPS run stopped after a solved one (cancelled at its first poll, or ended by its
// time-out) leaves the solution unsolved, with none of the first run's results; saved and
// opened again it stays so, reading nothing of the log and dump the stopped run left; the file
// saved before it, solved, opens failed beside them; and the next solve is solved with every
// step of the run.
TEST_F(MdRunTest, ALammpsRunStoppedAfterASolvedOneEndsUnsolvedAndTheNextOneSolves) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  addLatticeBox(3.0);
  ljSettings(0.05);
  fixedSteps(0.05, 10);
  addNve();
  struct Restore {
    ~Restore() {
      Fem::FemModelHelperBase::setCancelRequest({});
      Fem::FemModelHelperBase::setRunTimeoutMs(300000);
    }
  } restore;
  const auto solveWhole = [](Md::MdSolution* run, Md::ProjectMd* project) {
    project->check_input();
    femtest::ConsoleCapture console;
    run->solve();
    ASSERT_EQ(run->getSolvedState(), kvCAE::SOLVED_LAMMPS) << console.transcript();
    const kvRst::ResultObject* results = kvRst::GetResultHub().getResultObject(run->getObjectId());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->getNumSteps(), 11);
  };
  ASSERT_NO_FATAL_FAILURE(solveWhole(solution, md));
  const std::string file = root + "/md run/stopped.kvz", solvedFile = root + "/md run/solved.kvz";
  const auto reopened = [&](const std::string& path) {
    femtest::ConsoleCapture console;
    reopenProjectFile(path);
  };
  for (const char* how : {"cancelled", "timed out"}) {
    SCOPED_TRACE(how);
    const bool cancelled = std::string(how) == "cancelled";
    // Saved solved before the run that is stopped.
    ASSERT_TRUE(saveAs(solvedFile));
    // LAMMPS is held at its start, long enough for the time-out, by a first run of many steps.
    if (!cancelled) {
      settings->DefinedBy.set_value(1L);  // "Time"
      settings->TimeStep.set_value(0.05 / 1e8);
    }
    if (cancelled) Fem::FemModelHelperBase::setCancelRequest([] { return true; });
    else Fem::FemModelHelperBase::setRunTimeoutMs(1000);
    md->check_input();
    {
      femtest::ConsoleCapture console;
      solution->solve();
      Fem::FemModelHelperBase::setCancelRequest({});
      Fem::FemModelHelperBase::setRunTimeoutMs(300000);
      EXPECT_TRUE(console.anyErrorContains(cancelled ? "the run was cancelled" : "longer than its time-out"))
          << console.transcript();
      EXPECT_TRUE(lineOf(console.logs, "Solved successfully.").empty()) << console.transcript();
    }
    EXPECT_FALSE(solution->isSolved());
    EXPECT_EQ(solution->getSolvedState(), 0);
    EXPECT_EQ(kvRst::GetResultHub().getResultObject(solution->getObjectId()), nullptr);
    ASSERT_TRUE(saveAs(file));
    // The file saved solved, opened without the stopped run saved, finds no finished run of its own.
    ASSERT_NO_FATAL_FAILURE(reopened(solvedFile));
    EXPECT_EQ(solution->getSolvedState(), 1);
    const kvRst::ResultObject* kept = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    EXPECT_EQ(kept ? kept->getNumSteps() : 0, 0);
    ASSERT_NO_FATAL_FAILURE(reopened(file));
    EXPECT_EQ(solution->getSolvedState(), 0);
    EXPECT_EQ(kvRst::GetResultHub().getResultObject(solution->getObjectId()), nullptr);
    if (!cancelled) fixedSteps(0.05, 10);
    ASSERT_NO_FATAL_FAILURE(solveWhole(solution, md));
  }
}

// LAMMPS runs a study of two load steps as two runs, each closed by its "Loop time" line. A run
// stopped after a solved one between the two (while LAMMPS sets up the second) leaves the log
// of its first run whole and no more: the file saved solved before it, opened again without
// the stopped run saved, finds no run of its own in the folder and opens failed, as it does
// where the run stopped inside one of its runs; the next solve is solved again.
TEST_F(MdRunTest, AFileSavedSolvedOpensFailedAfterALaterRunStoppedBetweenItsLoadSteps) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  twoLoadSteps();
  std::string folder;
  ASSERT_NO_FATAL_FAILURE(solveWithLammps(folder));
  const std::string solvedFile = root + "/md run/solved between steps.kvz";
  ASSERT_TRUE(saveAs(solvedFile));
  folder = projectFolder().toStdString();
  const std::string log = femtest::fileText(folder + "/log.lammps");
  const std::size_t secondRun = log.find("Per MPI rank memory", log.find("Loop time of "));
  ASSERT_NE(secondRun, std::string::npos) << log;
  struct Restore {
    ~Restore() { Fem::FemModelHelperBase::setCancelRequest({}); }
  } restore;
  Fem::FemModelHelperBase::setCancelRequest([] { return true; });
  md->check_input();
  {
    femtest::ConsoleCapture console;
    solution->solve();
    EXPECT_TRUE(console.anyErrorContains("the run was cancelled")) << console.transcript();
  }
  Fem::FemModelHelperBase::setCancelRequest({});
  ASSERT_FALSE(solution->isSolved());
  femtest::writeText(folder + "/log.lammps", log.substr(0, secondRun));
  {
    femtest::ConsoleCapture console;
    ASSERT_NO_FATAL_FAILURE(reopenProjectFile(solvedFile));
    EXPECT_EQ(solution->getSolvedState(), 1) << console.transcript();
    EXPECT_TRUE(console.anyErrorContains("are no longer in")) << console.transcript();
  }
  md->check_input();
  femtest::ConsoleCapture console;
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS) << console.transcript();
}

// A solve is judged as a read of its folder would judge it: a run whose log reads but whose dump
// does not (cut inside its last frame, as a full disk leaves it, or without a frame of a step of
// its log) is no solved run and says why; a whole dump, or none (the run read from its log
// alone), makes it solved.
TEST_F(MdRunTest, ASolveWhoseDumpDoesNotReadIsNotSolved) {
  const std::string header = "ITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\nITEM: ATOMS id type x y z vx vy vz\n";
  const std::string frame0 = "ITEM: TIMESTEP\n0\n" + header + "1 1 0.5 0.5 0.5 0 0 0\n";
  const std::string frame10 = "ITEM: TIMESTEP\n10\n" + header + "1 1 0.6 0.5 0.5 0 0 0\n";
  struct Case {
    const char* what;
    std::optional<std::string> dump;  // none: the run writes no dump
    const char* error;                // the reason given, none for a solved run
  };
  const Case cases[] = {
      {"a whole dump", frame0 + frame10, nullptr},
      {"no dump", std::nullopt, nullptr},
      {"a dump cut in its last frame", frame0 + "ITEM: TIMESTEP\n10\n", "does not read in its last frame"},
      {"a dump without a frame of the log's steps", "ITEM: TIMESTEP\n7\n" + header + "1 1 0.5 0.5 0.5 0 0 0\n",
       "holds no frame of a step of its log"},
  };
  const auto solved = [](const femtest::ConsoleCapture& console) {
    return std::any_of(console.logs.begin(), console.logs.end(),
                       [](const std::string& l) { return l.find("Solved successfully.") != std::string::npos; });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshRecordedRun();
    const std::string dump = (projectFolder() + "/korvan_dump.lmps").toStdString();
    run.during = [&] {
      if (c.dump) femtest::writeText(dump, *c.dump);
    };
    femtest::ConsoleCapture console;
    solution->solve();
    run.during = nullptr;
    ASSERT_EQ(run.requests.size(), 1u);
    if (!c.error) {
      EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS) << console.transcript();
      EXPECT_TRUE(solved(console)) << console.transcript();
      continue;
    }
    EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_FAILED) << console.transcript();
    EXPECT_EQ(solution->getObjectState(), Interface::Error);
    EXPECT_FALSE(solved(console)) << console.transcript();
    EXPECT_TRUE(console.anyErrorContains("korvan_dump.lmps")) << console.transcript();
    EXPECT_TRUE(console.anyErrorContains(c.error)) << console.transcript();
    // A read of the same folder refuses it too.
    EXPECT_FALSE(solution->readResultFiles(projectFolder()));
  }
}

// A solve whose LAMMPS input the writer refuses (a lattice without a scale) leaves the last run
// as it was: its input, log and dump in the project folder and nothing new beside it, its log
// in the hub, its solved state, object state, solver tag and the folder its results are read
// from; the solve says that nothing was solved. The next solve writes its input and runs, and
// finds no file of the run before it.
TEST_F(MdRunTest, ARefusedInputLeavesTheLastRunAsItWas) {
  struct Case {
    const char* what;
    bool readElsewhere;  // the last run shown is one read from another folder
  };
  for (const Case& c : {Case{"a run solved here", false}, Case{"a run read from another folder", true}}) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QString::fromStdString(fakeLammps(root, false)));
    Geom::HostServices::install(&run);
    const std::string other = root + "/other run";
    fs::create_directories(other);
    femtest::writeText(other + "/log.lammps", kLog);
    Geom::ShapeBox* box = addLatticeBox(2.0);
    ljSettings(1.0);
    md->check_input();
    const fs::path folder = projectFolder().toStdString();
    run.requests.clear();
    run.log = kLog;
    run.during = [&] {
      femtest::writeText((folder / "korvan_dump.lmps").string(),
                         "ITEM: TIMESTEP\n10\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\n"
                         "ITEM: ATOMS id type x y z vx vy vz\n1 1 0.5 0.5 0.5 0 0 0\n");
    };
    solution->solve();
    run.during = nullptr;
    ASSERT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS);
    if (c.readElsewhere) {
      ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(other)));
    }
    const QString resultsFolder = solution->getResultFilesFolder();
    solution->loadGphEditorDataIfNeed();
    ASSERT_TRUE(solution->tableLoaded());
    const std::map<std::string, std::string> before = femtest::folderContents(folder),
                                             beside = femtest::folderContents(folder.parent_path());
    ASSERT_EQ(before.count("korvan_dump.lmps"), 1u);

    box->LatticeScale.set_value(0.0);
    md->check_input();
    const int state = solution->getSolvedState(), objectState = solution->getObjectState();
    run.requests.clear();
    femtest::ConsoleCapture console;
    solution->solve();
    EXPECT_TRUE(run.requests.empty());
    EXPECT_TRUE(console.anyErrorContains("a part's region, lattice or units cannot be written")) << console.transcript();
    EXPECT_TRUE(console.anyErrorContains("nothing was solved")) << console.transcript();
    EXPECT_EQ(femtest::changedPaths(before, femtest::folderContents(folder)), "");
    EXPECT_EQ(femtest::changedPaths(beside, femtest::folderContents(folder.parent_path())), "");
    EXPECT_EQ(solution->getSolvedState(), state);
    EXPECT_EQ(solution->getObjectState(), objectState);
    EXPECT_EQ(solution->getSolverTag(), "SolverLammps");
    EXPECT_EQ(solution->getResultFilesFolder().toStdString(), resultsFolder.toStdString());
    std::vector<std::string> headers;
    std::vector<std::vector<double>> rows;
    EXPECT_TRUE(kvRst::GetResultHub().getStepLogValues(solution->getObjectId(), "LogLammps", headers, rows));
    EXPECT_EQ(rows.size(), 2u);
    // The log table shown stays that of the last run.
    solution->loadGphEditorDataIfNeed();
    EXPECT_TRUE(solution->tableLoaded());
    const kvGph::EditorCoreTable* table = solution->getCoreTableData()->getTable();
    EXPECT_EQ(table ? table->rowCount() : 0, 2);

    box->LatticeScale.set_value(0.8442);
    md->check_input();
    console.errors.clear();
    solution->solve();
    EXPECT_EQ(run.requests.size(), 1u);
    EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS) << console.transcript();
    EXPECT_EQ(solution->getResultFilesFolder().toStdString(), projectFolder().toStdString());
    // The stand-in writes no dump: the last run's is gone, and nothing of its put-aside stays.
    const std::map<std::string, std::string> after = femtest::folderContents(folder);
    EXPECT_EQ(after.count("korvan_dump.lmps"), 0u);
    for (const auto& [path, content] : after) EXPECT_EQ(path.find(".last-run"), std::string::npos) << path;
  }
}

// A read of another folder that fails, in each way a LAMMPS run's files can fail, after a solve:
// the run shown stays, with its log rows in the hub, its table, its solved and object state and
// solver tag, its evaluated results, its post mesh, the folder its files are read from and the
// case of its solve. A good read afterwards still takes the other folder's run.
TEST_F(MdRunTest, AFailedReadOfAnotherFolderKeepsTheRunShown) {
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QString::fromStdString(fakeLammps(root, false)));
  Geom::HostServices::install(&run);
  addLatticeBox(2.0);
  ljSettings(1.0);
  md->check_input();
  run.log = kLog;
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS);
  solution->loadGphEditorDataIfNeed();
  ASSERT_TRUE(solution->tableLoaded());
  Md::MdRstAtomVector* shown = addAtomResult();
  ASSERT_NE(shown, nullptr);
  shown->SetIsEvaluated(true);
  const unsigned id = solution->getObjectId();
  auto* meshes = dynamic_cast<kvMsh::MeshRepository*>(kvMsh::GetMeshHub()->getRepository());
  ASSERT_NE(meshes, nullptr);
  meshes->addPostMesh(id, new kvMsh::FEDisplayMesh(id, "post_assembly_mesh"));
  const kvCAE::CAESet* solved = kvCAE::GetCaeHub()->getCAE(md->getProjectId());
  ASSERT_NE(solved, nullptr);

  const std::string log = kLog;
  const std::string rows = log.substr(0, log.find("Loop time"));
  // The dump of the log's rows (steps 0 and 10), two atoms a frame.
  std::string dump;
  for (int step : {0, 10})
    dump += "ITEM: TIMESTEP\n" + std::to_string(step) +
            "\nITEM: NUMBER OF ATOMS\n2\nITEM: BOX BOUNDS pp pp pp\n0 2\n0 2\n0 2\nITEM: ATOMS id type x y z vx vy vz\n"
            "1 1 0.5 0.5 0.5 0 0 0\n2 1 1.5 0.5 0.5 0 0 0\n";
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;  // a name ending in "/" is a folder
  };
  const Case cases[] = {
      {"a dump and no log", {{"korvan_dump.lmps", "ITEM: TIMESTEP\n10\n"}}},
      // The run's log beside a dump that holds none of its last frame.
      {"a log beside a dump cut in its last frame", {{"log.lammps", log}, {"korvan_dump.lmps", dump.substr(0, dump.size() - 20)}}},
      {"a log beside a dump cut before its last frame's atoms",
       {{"log.lammps", log}, {"korvan_dump.lmps", dump.substr(0, dump.rfind("ITEM: NUMBER"))}}},
      {"a log beside an empty dump", {{"log.lammps", log}, {"korvan_dump.lmps", ""}}},
      {"a log beside a dump of bytes of no text",
       {{"log.lammps", log}, {"korvan_dump.lmps", std::string("\0\x01\xff\xfe\n\x7f", 6)}}},
      {"a log beside a CalculiX result file under the dump's name",
       {{"log.lammps", log}, {"korvan_dump.lmps", "    1C\n    1PSTEP                         1           1           1\n"
                                                  " -4  DISP        4    1\n -1         1 1.0 2.0 3.0\n -3\n 9999\n"}}},
      {"an empty log", {{"log.lammps", ""}}},
      {"a log of no run", {{"log.lammps", "LAMMPS (29 Sep 2021 - Update 2)\nTotal wall time: 0:00:00\n"}}},
      {"a log cut in a row", {{"log.lammps", rows.substr(0, rows.size() - 20)}}},
      {"a log that LAMMPS ended on an error",
       {{"log.lammps", rows + "ERROR: Lost atoms: original 500 current 499 (src/thermo.cpp:481)\n"}}},
      {"a CalculiX status file under the log's name",
       {{"log.lammps", "SUMMARY OF JOB INFORMATION\n  STEP      INC     ATT  ITRS     TOT TIME     STEP TIME      INC "
                       "TIME\n    1        1       1     2   0.100000E+01  0.100000E+01  0.100000E+01\n"}}},
      {"bytes of no text", {{"log.lammps", std::string("\0\x01\xff\xfe\n\x7f", 6)}}},
      {"a folder under the log's name", {{"log.lammps/", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string other = root + "/other, " + c.what;
    fs::create_directories(other);
    for (const auto& [name, content] : c.files) {
      if (name.back() == '/') fs::create_directories(other + "/" + name);
      else femtest::writeText(other + "/" + name, content);
    }
    femtest::ConsoleCapture console;
    EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(other)));
    EXPECT_TRUE(console.anyErrorContains(other)) << console.transcript();
    EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS);
    EXPECT_EQ(solution->getObjectState(), Interface::Valid);
    EXPECT_EQ(solution->getSolverTag(), "SolverLammps");
    EXPECT_EQ(solution->getResultFilesFolder().toStdString(), projectFolder().toStdString());
    EXPECT_TRUE(shown->IsEvaluated());
    EXPECT_EQ(kvCAE::GetCaeHub()->getCAE(md->getProjectId()), solved);
    EXPECT_TRUE(meshes->has_mesh_data(kvMsh::MESH_DATA_POSTMESH, id, 0));
    std::vector<std::string> headers;
    std::vector<std::vector<double>> values;
    EXPECT_TRUE(kvRst::GetResultHub().getStepLogValues(id, "LogLammps", headers, values));
    EXPECT_EQ(values.size(), 2u);
    EXPECT_TRUE(solution->tableLoaded());
    const kvGph::EditorCoreTable* table = solution->getCoreTableData()->getTable();
    EXPECT_EQ(table ? table->rowCount() : 0, 2);
  }
  // A hub that holds no case of the project is read with a plain one, which a failed read
  // takes out again.
  kvCAE::GetCaeHub()->getRepository()->remove(md->getProjectId());
  EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(root + "/other, an empty log")));
  EXPECT_EQ(kvCAE::GetCaeHub()->getCAE(md->getProjectId()), nullptr);
  EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS);

  // A run whose last row is at a step without a frame (20, where the dump has frames every 10
  // steps up to 10) reads with its dump.
  const std::string earlier = root + "/earlier run";
  fs::create_directories(earlier);
  femtest::writeText(earlier + "/log.lammps", rows + "      20    1.5   -4.7   2.5   -2.2   5.6   592.27671 \n" +
                                                  log.substr(log.find("Loop time")));
  femtest::writeText(earlier + "/korvan_dump.lmps", dump);
  ASSERT_TRUE(solution->readResultFiles(QString::fromStdString(earlier)));
  EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_LAMMPS);
  EXPECT_FALSE(shown->IsEvaluated());
  EXPECT_FALSE(meshes->has_mesh_data(kvMsh::MESH_DATA_POSTMESH, id, 0));
  EXPECT_EQ(solution->getResultFilesFolder().toStdString(), earlier);
  EXPECT_FALSE(solution->tableLoaded());
  std::vector<std::string> headers;
  std::vector<std::vector<double>> values;
  EXPECT_TRUE(kvRst::GetResultHub().getStepLogValues(id, "LogLammps", headers, values));
  EXPECT_EQ(values.size(), 3u);
}


namespace {

// A gravity or a body acceleration whose step table holds a single row (a damaged file) has no
// step to hand over: the solve stops and says which condition, where LAMMPS ran without the pull
// and the run stood as solved.
TEST_F(MdRunTest, AGravityOrAccelerationWithoutItsStepRowsStopsTheSolve) {
  struct Case {
    const char* cls;
    const char* label;
  };
  for (const Case& c : {Case{"Md::MdDCGravity", "Gravity"}, Case{"Md::MdBodyAcceleration", "Push"}}) {
    SCOPED_TRACE(c.cls);
    TearDown();
    SetUp();
    oneAtomInABox(3, 1.0);  // si
    fixedSteps(1e-3, 1000);
    addNve();
    auto* condition = addCondition<Md::MdDC>(c.cls, c.label);
    ASSERT_NE(condition, nullptr);
    if (auto* push = dynamic_cast<Md::MdBodyAcceleration*>(condition)) {
      push->ScopingMethod.set_value(1L);  // "All Bodies"
      push->AccelerationX.set_value(0.0);
      push->AccelerationY.set_value(0.0);
      push->AccelerationZ.set_value(-9.8);
    }
    kvGph::EditorCoreData* table = condition->getCoreTableData();
    ASSERT_GE(table->rowCount(), 2);
    while (table->rowCount() > 1) table->removeAtRow(1);
    md->check_input();
    femtest::ConsoleCapture console;
    solution->solve();
    EXPECT_NE(solution->getSolvedState(), 41)
        << femtest::fileText((projectFolder() + "/lammps_korvan.in").toStdString());
    EXPECT_TRUE(console.anyErrorContains("\"" + std::string(c.label) + "\" has no step rows"))
        << (console.errors.empty() ? "" : console.errors.front());
  }
}

}  // namespace

namespace {

/// The potential energy per atom of a perfect Lennard-Jones fcc crystal of epsilon and sigma 1
/// and cubic cell `a`, the pair truncated (not shifted) at `cutoff`: half the lattice sum.
double ljFccEnergyPerAtom(double a, double cutoff) {
  const double basis[4][3] = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
  const int n = int(std::ceil(cutoff / a)) + 1;
  double sum = 0.0;
  for (int i = -n; i <= n; ++i)
    for (int j = -n; j <= n; ++j)
      for (int k = -n; k <= n; ++k)
        for (const auto& b : basis) {
          const double x = (i + b[0]) * a, y = (j + b[1]) * a, z = (k + b[2]) * a;
          const double r2 = x * x + y * y + z * z;
          if (r2 == 0.0 || r2 >= cutoff * cutoff) continue;
          const double s6 = 1.0 / (r2 * r2 * r2);
          sum += 4.0 * (s6 * s6 - s6);
        }
  return 0.5 * sum;
}

}  // namespace

// An argon fcc crystal of 4 x 4 x 4 cells at the spacing where the Lennard-Jones pair truncated
// at 2.5 sigma holds it (a = 1.5496 sigma) set up through the model in the lj, real, metal and
// si styles: LAMMPS creates 4 atoms a cell, 256, in a periodic box of 4 a a side, logs the
// potential energy of the lattice sum, -8.0996 epsilon an atom, and the crystal stays where it is
// built. The log table shows the same energy in joules and the same volume in cubic metres in
// each style with units.
TEST_F(MdRunTest, AnLjFccCrystalHasItsLatticesAtomsVolumeAndCohesiveEnergyInEveryUnitStyle) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  struct Style {
    long index;
    const char* name;
    double metres, joules;  // per length and energy unit of the style; 0: reduced
    double mass, timeStep;  // argon's mass and 2 fs in the style's units
  };
  const double avogadro = 6.02214076e23, epsilonJ = 1.65402e-21, sigmaM = 3.405e-10;
  const Style styles[] = {{0, "lj", 0.0, 0.0, 1.0, 0.001},
                          {1, "real", 1e-10, 4184.0 / avogadro, 39.948, 2.0},
                          {2, "metal", 1e-10, 1.602176634e-19, 39.948, 2e-3},
                          {3, "si", 1.0, 1.0, 6.63352e-26, 2e-15}};
  const double a = 1.5496, cells = 4.0, atoms = 4.0 * cells * cells * cells;
  const double perAtom = ljFccEnergyPerAtom(a, 2.5);
  ASSERT_NEAR(perAtom, -8.0996, 1e-4);
  for (const Style& s : styles) {
    SCOPED_TRACE(s.name);
    TearDown();
    SetUp();
    const UnitChoice si(1, 31);
    const bool reduced = s.metres == 0.0;
    const double sigma = argonCrystal(cells, a, s.index, s.metres, s.joules, s.mass);
    const double epsilon = reduced ? 1.0 : epsilonJ / s.joules;
    fixedSteps(20 * s.timeStep, 20);
    addNve();
    std::string folder;
    ASSERT_NO_FATAL_FAILURE(solveWithLammps(folder));
    const std::string input = femtest::fileText(folder + "/lammps_korvan.in");
    const std::string log = femtest::fileText(folder + "/log.lammps");
    EXPECT_NE(log.find("Created 256 atoms"), std::string::npos) << log;
    kvRst::ResultObject* run = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->getNumSteps(), 21);
    const double side = cells * a * sigma;  // in the style's lengths
    for (unsigned set : {0u, 20u}) {
      SCOPED_TRACE(set);
      const auto* row = run->getDataSetBySetNum(set);
      ASSERT_NE(row, nullptr);
      const double energy = row->get_log_value("PotEng");
      // LAMMPS gives lj energies per atom and the others' whole.
      EXPECT_NEAR(energy, reduced ? perAtom : perAtom * atoms * epsilon, 1e-5 * atoms * epsilon) << log;
      EXPECT_NEAR(row->get_log_value("Volume"), side * side * side, 1e-7 * side * side * side) << log;
    }
    const auto end = dumpFrame(folder + "/korvan_dump.lmps", true);
    EXPECT_EQ(end.size(), std::size_t(atoms));
    // Each atom stands on a lattice point of the box from 0 to 4 a (the dump's six digits).
    const double cell = a * sigma;
    for (const auto& [id, xyz] : end)
      for (double c : xyz) {
        const double half = c / (0.5 * cell);
        EXPECT_NEAR(half, std::round(half), 1e-4) << "atom " << id << " at " << c;
      }
    solution->loadGphEditorDataIfNeed();
    const kvGph::EditorCoreTable* table = solution->getCoreTableData()->getTable();
    ASSERT_NE(table, nullptr);
    if (!reduced) {
      EXPECT_NEAR(valueOf(*table, 3004), perAtom * atoms * epsilonJ, 1e-5 * atoms * epsilonJ);
      const double metres = cells * a * sigmaM;
      EXPECT_NEAR(valueOf(*table, 138), metres * metres * metres, 1e-7 * metres * metres * metres);
    }
  }
}

// A Nose-Hoover thermostat set through the model holds its temperature: an LJ fcc block of
// 256 atoms at the liquid's density 0.8442, its velocities created for T = 0.5, is brought to
// and held at T = 1.5 (damping 0.5); the thermo rows of the second half of 4000 steps of 0.005
// average 1.5 within 3 percent.
TEST_F(MdRunTest, AThermostatHoldsTheSetTemperature) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  addLatticeBox(4.0);
  ljSettings(20.0);
  fixedSteps(20.0, 4000);
  solution->OutputFrequency.set_value(20L);
  auto* nvt = addCondition<Md::MdEnsemble>("Md::MdEnsemble", "NVT");
  nvt->EnsembleType.set_value(0L);
  nvt->EnableTemperature.set_value(true);
  nvt->StartTemperature.set_value(1.5);
  nvt->EndTemperature.set_value(1.5);
  nvt->TemperatureDamping.set_value(0.5);
  createVelocities(0.5);
  std::string folder;
  ASSERT_NO_FATAL_FAILURE(solveWithLammps(folder));
  const std::string log = femtest::fileText(folder + "/log.lammps");
  const ThermoRows rows = thermoRows(log);
  ASSERT_EQ(rows.steps.size(), 201u) << log;
  EXPECT_NEAR(rows.temperatures.front(), 0.5, 1e-6) << log;
  double sum = 0.0;
  for (std::size_t i = 100; i < rows.temperatures.size(); ++i) sum += rows.temperatures[i];
  EXPECT_NEAR(sum / 101.0, 1.5, 0.045) << log;
}

// The microcanonical ensemble keeps the energy the created velocities give: 256 atoms of an LJ
// fcc lattice start at the temperature asked, with the kinetic energy per atom 3 (N - 1) k T /
// (2 N) (LAMMPS takes the three degrees of freedom of the removed momentum out), melt as the
// kinetic energy turns into potential energy, and keep their total energy over 2000 steps within
// the 0.01 to 0.015 per atom that the jumps of the truncated potential at its cut-off give in lmp
// at any time step (0.005 or 0.002), against the 1.1 the kinetic energy loses.
TEST_F(MdRunTest, AnNveEnsembleKeepsTheEnergyItsVelocitiesGive) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  addLatticeBox(4.0);
  ljSettings(10.0);
  fixedSteps(10.0, 2000);
  solution->OutputFrequency.set_value(20L);
  addNve();
  createVelocities(1.5);
  std::string folder;
  ASSERT_NO_FATAL_FAILURE(solveWithLammps(folder));
  kvRst::ResultObject* run = kvRst::GetResultHub().getResultObject(solution->getObjectId());
  ASSERT_NE(run, nullptr);
  ASSERT_EQ(run->getNumSteps(), 101);
  const auto* first = run->getDataSetBySetNum(0);
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->get_log_value("Temp"), 1.5, 1e-6);
  EXPECT_NEAR(first->get_log_value("KinEng"), 1.5 * 3.0 * 255.0 / (2.0 * 256.0), 1e-4);
  const double energy = first->get_log_value("TotEng");
  double coolest = 1.5;
  for (unsigned set = 1; set <= 100; ++set) {
    const auto* row = run->getDataSetBySetNum(set);
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->get_log_value("TotEng"), energy, 0.03) << "row " << set;
    coolest = std::min(coolest, row->get_log_value("Temp"));
  }
  EXPECT_LT(coolest, 1.0);  // the atoms moved: half the kinetic energy went into the lattice
}

// Velocities set on every atom come back: an LJ fcc crystal at its equilibrium spacing moves
// whole, without a force, at the velocity (0.1, -0.2, 0.3) sigma per tau given in the box's
// lengths; every atom of each frame of the dump has it and has moved v t.
TEST_F(MdRunTest, SetVelocitiesComeBackInTheDumpAndMoveTheAtomsByVT) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  const double a = 1.5496, v[3] = {0.1, -0.2, 0.3};
  Geom::ShapeBox* box = addLatticeBox(3.0);
  box->LatticeScale.set_value(4.0 / (a * a * a));
  ljSettings(1.0);
  fixedSteps(1.0, 100);
  addNve();
  auto* velocity = addCondition<Md::MdBodyVelocity>("Md::MdBodyVelocity", "Drift");
  velocity->ScopingMethod.set_value(1L);  // "All Bodies"
  velocity->DefinedBy.set_value(1L);      // "Set"
  velocity->UnitsValue.set_value(0L);     // "Box"
  velocity->VelocityX.set_value(v[0]);
  velocity->VelocityY.set_value(v[1]);
  velocity->VelocityZ.set_value(v[2]);
  std::string folder;
  ASSERT_NO_FATAL_FAILURE(solveWithLammps(folder));
  const std::string input = femtest::fileText(folder + "/lammps_korvan.in");
  const QString dump = projectFolder() + "/korvan_dump.lmps";
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned id = solution->getObjectId();
  std::vector<unsigned> sets;
  std::vector<double> times;
  ASSERT_TRUE(hub.getSetNumbers(id, sets, times));
  ASSERT_GE(sets.size(), 2u);
  for (unsigned set : {sets.front(), sets.back()}) {
    SCOPED_TRACE(set);
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_LAMMPS_DUMP, dump, set));
    const char* names[3] = {"vx", "vy", "vz"};
    for (int c = 0; c < 3; ++c) {
      double* values = nullptr;
      std::size_t count = 0;
      short components = 0;
      ASSERT_TRUE(solution->get_result_data(set, names[c], &values, count, components)) << names[c];
      ASSERT_EQ(count, 108u);
      for (std::size_t i = 0; i < count; ++i) EXPECT_NEAR(values[i], v[c], 1e-9) << names[c] << " atom " << i << input;
    }
  }
  // Unwrapped by the periodic box of 3 a, each atom's move is v t.
  const auto start = dumpFrame(folder + "/korvan_dump.lmps", false), end = dumpFrame(folder + "/korvan_dump.lmps", true);
  ASSERT_EQ(start.size(), 108u);
  ASSERT_EQ(end.size(), 108u);
  const double side = 3.0 * a;
  for (const auto& [atom, xyz] : start)
    for (int c = 0; c < 3; ++c) {
      double d = end.at(atom)[c] - xyz[c] - v[c] * 1.0;
      d -= side * std::round(d / side);
      EXPECT_NEAR(d, 0.0, 1e-6) << "atom " << atom << " axis " << c;
    }
}

// A thermostat's ramp follows the study's time over load steps of other time steps: from
// T 1 to 2 over a first step of 5 tau in steps of 0.005 and a second, to 10 tau, in steps of
// 0.0025, the block stands near 1.5 at the end of the first and near 2 at the end of the
// second (the mean of the last tau of each, within 5 percent of the target's mean there).
TEST_F(MdRunTest, AThermostatRampFollowsTheTimeOverLoadStepsOfOtherTimeSteps) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  addLatticeBox(4.0);
  ljSettings(5.0);
  settings->NumberOfSteps.set_value(2L);
  ASSERT_TRUE(settings->setEndTime(2, 10.0));
  fixedSteps(5.0, 1000);
  solution->OutputFrequency.set_value(20L);
  auto* nvt = addCondition<Md::MdEnsemble>("Md::MdEnsemble", "NVT");
  nvt->EnsembleType.set_value(0L);
  nvt->EnableTemperature.set_value(true);
  nvt->StartTemperature.set_value(1.0);
  nvt->EndTemperature.set_value(2.0);
  nvt->TemperatureDamping.set_value(0.1);
  createVelocities(1.0);
  // The second load step in 2000 steps.
  settings->CurrentStep.set_value(2L);
  settings->DefinedBy.set_value(0L);
  settings->NumberOfSubsteps.set_value(2000L);
  settings->CurrentStep.set_value(1L);
  std::string folder;
  ASSERT_NO_FATAL_FAILURE(solveWithLammps(folder));
  const std::string input = femtest::fileText(folder + "/lammps_korvan.in");
  const ThermoRows rows = thermoRows(femtest::fileText(folder + "/log.lammps"));
  for (const auto& [from, to] : {std::pair<double, double>{4.0, 5.0}, {9.0, 10.0}}) {
    double sum = 0.0, target = 0.0;
    int n = 0;
    for (std::size_t i = 0; i < rows.times.size(); ++i)
      if (rows.times[i] >= from - 1e-9 && rows.times[i] <= to + 1e-9) {
        sum += rows.temperatures[i];
        target += 1.0 + rows.times[i] / 10.0;
        ++n;
      }
    ASSERT_GT(n, 5) << input;
    EXPECT_NEAR(sum / n, target / n, 0.05 * target / n) << "from " << from << "\n" << input;
  }
}

// The same argon crystal in motion comes out the same in every units style: 256 atoms at the
// crystal's spacing, their velocities created for 60 K (the same seed, so the same motion), 200
// steps of 2 fs. The temperature and the potential energy of each thermo row, turned into
// kelvin and joules an atom (lj: T epsilon / k and the energy times epsilon), agree across the
// lj, real, metal and si styles.
TEST_F(MdRunTest, AMovingArgonCrystalRunsTheSameInEveryUnitStyle) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  struct Style {
    long index;
    const char* name;
    double metres, joules, seconds, mass;  // the style's units; 0: reduced
  };
  const double avogadro = 6.02214076e23, boltzmann = 1.380649e-23;
  const double epsilonJ = 1.65402e-21, sigmaM = 3.405e-10, massKg = 39.948e-3 / avogadro;
  const double tau = sigmaM * std::sqrt(massKg / epsilonJ);
  const Style styles[] = {{0, "lj", 0.0, 0.0, tau, 1.0},
                          {1, "real", 1e-10, 4184.0 / avogadro, 1e-15, 39.948},
                          {2, "metal", 1e-10, 1.602176634e-19, 1e-12, 39.948},
                          {3, "si", 1.0, 1.0, 1.0, massKg}};
  const double a = 1.5496, kelvin = 60.0, step = 2e-15;
  std::vector<std::vector<double>> temperatures, energies;
  for (const Style& s : styles) {
    SCOPED_TRACE(s.name);
    TearDown();
    SetUp();
    const bool reduced = s.metres == 0.0;
    argonCrystal(4.0, a, s.index, s.metres, s.joules, s.mass);
    fixedSteps(200 * step / s.seconds, 200);
    solution->OutputFrequency.set_value(20L);
    addNve();
    createVelocities(reduced ? kelvin * boltzmann / epsilonJ : kelvin);
    std::string folder;
    ASSERT_NO_FATAL_FAILURE(solveWithLammps(folder));
    kvRst::ResultObject* run = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->getNumSteps(), 11);
    temperatures.emplace_back();
    energies.emplace_back();
    for (unsigned set = 0; set < 11; ++set) {
      const auto* row = run->getDataSetBySetNum(set);
      ASSERT_NE(row, nullptr);
      const double t = row->get_log_value("Temp"), e = row->get_log_value("PotEng");
      temperatures.back().push_back(reduced ? t * epsilonJ / boltzmann : t);
      energies.back().push_back(reduced ? e * epsilonJ : e * s.joules / 256.0);
    }
  }
  ASSERT_EQ(temperatures.size(), 4u);
  EXPECT_NEAR(temperatures[0][0], kelvin, 1e-3);
  // The crystal shares its kinetic energy with its bonds: about half of it is potential soon.
  EXPECT_LT(temperatures[0][10], 0.8 * kelvin);
  EXPECT_NEAR(energies[0][0], -8.0996 * epsilonJ, 1e-4 * epsilonJ);
  for (std::size_t k = 1; k < 4; ++k)
    for (std::size_t r = 0; r < 11; ++r) {
      EXPECT_NEAR(temperatures[k][r], temperatures[0][r], 1e-4 * kelvin) << styles[k].name << " row " << r;
      EXPECT_NEAR(energies[k][r], energies[0][r], 1e-5 * epsilonJ) << styles[k].name << " row " << r;
    }
}

// A barostat holds its pressure: an LJ fcc block of 256 atoms at the density 0.8442 under NPT
// with an isotropic coupling to P = 1 at T = 1.5 (temperature damping 0.5, pressure damping
// 2.5), its velocities created for 1.5; over the second half of 6000 steps of 0.005 the thermo
// rows average the pressure 1 within 0.15 and the temperature 1.5 within 3 percent; the fluid,
// which at the crystal's density pulls inwards, has expanded by then.
TEST_F(MdRunTest, ABarostatHoldsTheSetPressure) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  addLatticeBox(4.0);
  ljSettings(30.0);
  fixedSteps(30.0, 6000);
  solution->OutputFrequency.set_value(20L);
  auto* npt = addCondition<Md::MdEnsemble>("Md::MdEnsemble", "NPT");
  npt->ScopingMethod.set_value(1L);  // "All Bodies"
  npt->EnsembleType.set_value(1L);   // NPT
  npt->EnableTemperature.set_value(true);
  npt->StartTemperature.set_value(1.5);
  npt->EndTemperature.set_value(1.5);
  npt->TemperatureDamping.set_value(0.5);
  npt->ExternalPressureType.set_value(1L);  // isotropic
  npt->StartPressure.set_value(1.0);
  npt->EndPressure.set_value(1.0);
  npt->PressureDamping.set_value(2.5);
  createVelocities(1.5);
  std::string folder;
  ASSERT_NO_FATAL_FAILURE(solveWithLammps(folder));
  kvRst::ResultObject* run = kvRst::GetResultHub().getResultObject(solution->getObjectId());
  ASSERT_NE(run, nullptr);
  ASSERT_EQ(run->getNumSteps(), 301);
  double pressure = 0.0, temperature = 0.0, density = 0.0;
  EXPECT_LT(run->getDataSetBySetNum(0)->get_log_value("Press"), 0.0);
  for (unsigned set = 150; set <= 300; ++set) {
    const auto* row = run->getDataSetBySetNum(set);
    ASSERT_NE(row, nullptr);
    pressure += row->get_log_value("Press") / 151.0;
    temperature += row->get_log_value("Temp") / 151.0;
    density += 256.0 / row->get_log_value("Volume") / 151.0;
  }
  EXPECT_NEAR(pressure, 1.0, 0.15);
  EXPECT_NEAR(temperature, 1.5, 0.045);
  EXPECT_LT(density, 0.8442 * 0.9);
}

// A lattice built from the part has its style's atoms a cell and the density it was given: in
// lj units the lattice's scale is the reduced number density, and a periodic part of n cells a
// side holds n^3 (n^2 in a 2D project) cells of 1 (sc), 2 (bcc), 4 (fcc) or 2 (hexagonal) atoms
// in the volume (area) atoms / density that LAMMPS logs.
TEST_F(MdRunTest, ALatticeHoldsItsStylesAtomsAtTheDensityItIsGiven) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  const struct {
    long style;
    const char* name;
    bool planar;
    double cells, basis, density;
  } cases[] = {{0, "sc", false, 4.0, 1.0, 0.8442}, {1, "bcc", false, 4.0, 2.0, 0.9},
               {2, "fcc", false, 3.0, 4.0, 1.2},   {3, "hex", true, 5.0, 2.0, 0.7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.planar) md->Dimension.set_value(0L);
    Geom::ShapeBox* box = addLatticeBox(c.cells);
    box->LatticeStyle.set_value(c.style);
    box->LatticeScale.set_value(c.density);
    if (c.planar) box->Length.set_value(Viraz::Vector3<double>(c.cells, c.cells, 0.5));
    ljSettings(0.005);
    fixedSteps(0.005, 1);
    addNve();
    std::string folder;
    ASSERT_NO_FATAL_FAILURE(solveWithLammps(folder));
    const double atoms = c.basis * std::pow(c.cells, c.planar ? 2.0 : 3.0);
    const std::string log = femtest::fileText(folder + "/log.lammps");
    EXPECT_NE(log.find("Created " + std::to_string(long(atoms)) + " atoms"), std::string::npos) << log;
    EXPECT_EQ(dumpFrame(folder + "/korvan_dump.lmps", false).size(), std::size_t(atoms));
    kvRst::ResultObject* run = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(run, nullptr);
    const auto* row = run->getDataSetBySetNum(0);
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->get_log_value("Volume"), atoms / c.density, 1e-6 * atoms / c.density) << log;
  }
}

// A body velocity that scales the velocities needs atoms that move: LAMMPS makes them at rest and
// stops on the scaling of a temperature of 0 ("Attempting to rescale a 0.0 temperature"). The
// check and lmp agree on a scaling alone, one after a creation at 0 K, one before the creation
// (the input gives the velocities in object-id order), one after a suppressed creation, one after
// a setting along z alone in a 2D model (whose input sets no z velocity), and one after a
// creation, a setting or a ramp that moves the atoms, which run.
TEST_F(MdRunTest, TheCheckAndLammpsAgreeOnWhenVelocitiesCanBeScaled) {
  if (!QFileInfo::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  struct Case {
    const char* what;
    long before;         // "Defined By" of the velocity made before the scaling, -1 none
    double value;        // its temperature, x (or z) velocity or ramp bound
    bool suppressed;     // the one before is suppressed
    bool after;          // the creation is made after the scaling
    bool accepted;
    bool planar = false;  // a 2D model
    bool alongZ = false;  // the setting is along z, not x
  };
  const Case cases[] = {
      {"a scaling alone", -1, 0.0, false, false, false},
      {"after a creation at 0 K", 0, 0.0, false, false, false},
      {"after a suppressed creation", 0, 1.0, true, false, false},
      {"before a creation", 0, 1.0, false, true, false},
      {"after a creation", 0, 1.0, false, false, true},
      {"after a setting", 1, 0.5, false, false, true},
      {"after a ramp", 3, 0.5, false, false, true},
      {"after a setting along z in a 2D model", 1, 0.5, false, false, false, true, true},
      {"after a setting along x in a 2D model", 1, 0.5, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    smallLjModel(c.planar);
    auto addSource = [&] {
      auto* source = addCondition<Md::MdBodyVelocity>("Md::MdBodyVelocity", "Source");
      source->ScopingMethod.set_value(1L);  // "All Bodies"
      source->DefinedBy.set_value(c.before);
      if (c.before == 0) source->Temperature.set_value(c.value);
      if (c.before == 1) (c.alongZ ? source->VelocityZ : source->VelocityX).set_value(c.value);
      if (c.before == 3) source->RampVelocityHigh.set_value(c.value);
      if (c.suppressed) source->Suppressed.set_value(true);
    };
    if (c.before >= 0 && !c.after) addSource();
    auto* scale = addCondition<Md::MdBodyVelocity>("Md::MdBodyVelocity", "Scaling");
    scale->ScopingMethod.set_value(1L);  // "All Bodies"
    scale->DefinedBy.set_value(2L);      // "Scale"
    scale->Temperature.set_value(1.5);
    if (c.before >= 0 && c.after) addSource();
    femtest::ConsoleCapture console;
    EXPECT_EQ(scale->check_input(), c.accepted ? Interface::Valid : Interface::Error) << console.transcript();
    if (!c.accepted) {
      EXPECT_TRUE(console.anyErrorContains("\"Scaling\" scales velocities that the atoms do not have"))
          << console.transcript();
    }
    const LammpsVerdict lmp = runWrittenInput(std::string("deck ") + c.what);
    EXPECT_EQ(lmp.ran, c.accepted) << lmp.input << lmp.output;
    if (!c.accepted) { EXPECT_NE(lmp.output.find("rescale a 0.0 temperature"), std::string::npos) << lmp.output; }
  }
}

// A project without a folder (a session never saved) names no log: its path was "/log.lammps"
// at the file-system root, so a file of that name there was read for the units and dimension of
// a run the project never had.
TEST_F(MdRunTest, AProjectWithoutAFolderNamesNoRunLog) {
  md->Units.set_value(6L);  // micro
  Obj::Application::_pcSingleton->setApplicationFile("");
  ASSERT_TRUE(solution->getResultFilesFolder().isEmpty());
  EXPECT_TRUE(solution->runLogPath().isEmpty()) << solution->runLogPath().toStdString();
  EXPECT_EQ(solution->runUnitsStyle(), 7);  // the project's micro
}

// While a run of another process works in the project folder, the log there is that run's: the
// units style and dimension of the run shown (which the log table's columns and the results'
// time unit take) come from the log that run put aside, not from the other run's. They came
// from the other run's log, of its own units.
TEST_F(MdRunTest, TheUnitsOfTheRunShownStayWhileARunOfAnotherProcessWorksInItsFolder) {
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE, QString::fromStdString(fakeLammps(root, false)));
  Geom::HostServices::install(&run);
  addLatticeBox(2.0);
  ljSettings(1.0);
  md->Units.set_value(6L);  // micro
  run.log = std::string("LAMMPS (29 Sep 2021)\nunits        micro\n") + (std::strchr(kLog, '\n') + 1);
  std::string folder;
  ASSERT_NO_FATAL_FAILURE(solveWithLammps(folder));
  ASSERT_EQ(solution->runUnitsStyle(), 7);
  ASSERT_EQ(solution->runDimension(), 3);
  md->Units.set_value(1L);  // changed since: the log still tells the run's
  ASSERT_EQ(solution->runUnitsStyle(), 7);
  {
    femtest::OtherProcessRun other(folder);
    ASSERT_TRUE(other.running());
    femtest::writeText(folder + "/log.lammps", "LAMMPS (29 Sep 2021)\nunits        real\ndimension    2\n");
    EXPECT_EQ(solution->runUnitsStyle(), 7);
    EXPECT_EQ(solution->runDimension(), 3);
    fs::remove(folder + "/log.lammps");
    EXPECT_TRUE(other.end());
  }
  EXPECT_EQ(solution->runUnitsStyle(), 7);
  EXPECT_EQ(solution->runDimension(), 3);
}

// The units style and dimension come from a regular log only: a named pipe of the log's name
// held the reading until some program wrote into it, a device such as /dev/full never ended.
// Anything but a regular file tells no style.
TEST_F(MdRunTest, ALogThatIsNoRegularFileTellsNoUnitsStyle) {
  const std::string log = root + "/special log/log.lammps";
  fs::create_directories(fs::path(log).parent_path());
  femtest::writeText(log, "LAMMPS (29 Sep 2021)\nunits        metal\n");
  ASSERT_EQ(Md::MdSolution::unitsStyleOfLog(QString::fromStdString(log)), 3);
  for (const specialfiles::Kind kind : specialfiles::allKinds()) {
    SCOPED_TRACE(specialfiles::name(kind));
    fs::remove_all(log);
    if (!specialfiles::makeOrNote(log, kind)) continue;
    const Viraz::IsolatedOutcome o =
        specialfiles::checkInChild([&] { return Md::MdSolution::unitsStyleOfLog(QString::fromStdString(log)) == 0; });
    EXPECT_TRUE(o.ok()) << o.describe();
  }
}

// A log with a line far longer than any LAMMPS writes (64 MiB of text before the units
// command, or a tail of zeros without a line end that a crash leaves) is read within a child's
// small memory: the units style after the long line is found, and the run's table reads.
TEST_F(MdRunTest, ALogLineBeyondAnyLammpsWritesIsNotHeld) {
  const std::string folder = root + "/long line";
  fs::create_directories(folder);
  kvCAE::GetCaeHub()->setCAE(md->getProjectId(), new kvCAE::CAESet(md->getProjectId(), kvCAE::DOC_MD));
  femtest::expectReadPastALongLine(
      folder + "/log.lammps", "LAMMPS (29 Sep 2021)\n",
      "units        metal\nStep Temp E_pair\n0 1.5 -6\n10 1.4 -5.9\n"
      "Loop time of 0.01 on 1 procs for 10 steps with 500 atoms\n",
      [&] {
        return std::to_string(Md::MdSolution::unitsStyleOfLog(QString::fromStdString(folder + "/log.lammps"))) + " " +
               (solution->getHelper()->readLammpsLog(QString::fromStdString(folder)) ? "read" : "refused");
      },
      "3 read");
}

// The log's units style is read from a file LAMMPS wrote: damaged copies of a small log and
// every hostile sample, each read in a child under limits of time and memory, give a style or
// none, and the child ends normally; no hostile sample tells a style.
TEST_F(MdRunTest, DamagedLogsAndHostileSamplesTellAStyleOrNone) {
  const std::string log = root + "/damaged log/log.lammps";
  fs::create_directories(fs::path(log).parent_path());
  const std::string valid = "LAMMPS (29 Sep 2021)\nunits        metal\ndimension    2\nboundary     p p p\n";
  const auto read = [](const std::string& file) -> std::string {
    const int style = Md::MdSolution::unitsStyleOfLog(QString::fromStdString(file));
    return style == 0 ? "refused" : style > 0 ? "read" : "a negative style";
  };
  const MutationTest::Summary mutants = MutationTest::runMutants(valid, log, 7300, 300, read);
  EXPECT_TRUE(mutants.failures.empty()) << mutants.failures.size() << " failures, the first: " << mutants.failures.front();
  EXPECT_GT(mutants.read, 0);
  EXPECT_GT(mutants.refused, 0);
  const MutationTest::SampleRun hostile = MutationTest::readHostileSamples(std::string(KORVAN_RESULT_TEST_DATA) + "/mutation/hostile", log, read);
  EXPECT_GT(hostile.tried, 0u);
  EXPECT_TRUE(hostile.failures.empty()) << hostile.failures.front();
}

// The mesher meshes the parts handed to it; when every one of them is suppressed before it ends,
// the meshes it made are of no part the model meshes: the run is a failure that says why, never
// told as meshed, and the group keeps the meshes, counts and flags it had, the folder the files
// of the run before.
TEST_F(MdRunTest, ARunWhosePartsAreAllSuppressedWhileItRunsIsAFailure) {
  Geom::ShapeBox* box = addLatticeBox(2.0, "Block", false);
  Md::MdMeshGroup* group = addMeshGroup(md);
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  expectOneValidMeshRun(group);
  const QString meshFile = QDir(projectFolder()).filePath("Mesh" + QString::number(box->getObjectId()) + ".unv");
  const std::string lastMesh = femtest::fileText(meshFile.toStdString());
  ASSERT_FALSE(lastMesh.empty());
  // A change of the part puts the meshes out of date: the next run meshes it again.
  box->Length.set_value(Viraz::Vector3<double>(3.0, 3.0, 3.0));
  const long nodes = group->Nodes.get_value();
  const bool meshed = group->isMeshed();
  const kvMsh::MeshComponents* held = group->getMeshComponents();
  int runs = 0;
  Fem::setProgramRunner([&](const Fem::ProgramRun& run) {
    ++runs;
    box->Suppressed.set_value(true);
    return Fem::runProgramHeadless(run);
  });
  femtest::ConsoleCapture console;
  const unsigned int result = group->run_global_mesh();
  Fem::setProgramRunner(nullptr);
  ASSERT_EQ(runs, 1) << console.transcript();
  EXPECT_NE(result, 1u) << console.transcript();
  EXPECT_TRUE(console.anyErrorContains("Error: No qualified mesh generated.")) << console.transcript();
  EXPECT_FALSE(console.anyLogContains("Meshed successfully.")) << console.transcript();
  EXPECT_EQ(group->Nodes.get_value(), nodes);
  EXPECT_EQ(group->isMeshed(), meshed);
  EXPECT_EQ(group->getMeshComponents(), held);
  EXPECT_EQ(femtest::fileText(meshFile.toStdString()), lastMesh);
}

// A part removed from a meshed project took its mesh away from the group's counts only at the
// next run: the group kept them, and with its only part gone it was saved as meshed, so that the
// reopened project said it failed to load the mesh data and showed the nodes of no part. The
// group drops the removed part's mesh and counts, and is no longer meshed once none is left.
TEST_F(MdRunTest, APartRemovedFromAMeshedProjectTakesItsMeshAndCountsAway) {
  Md::MdMeshGroup* group = addMeshGroup(md);
  std::vector<unsigned int> ids;
  for (int i = 0; i < 2; ++i) {
    Geom::ShapeBox* part = addLatticeBox(1.0, i == 0 ? "First" : "Second", false);
    part->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(3.0 * i, 0, 0), Viraz::SpaceRotation()));
    ids.push_back(part->getObjectId());
  }
  prefs->set(Viraz::KV_SETTING::KV_MESH_GENERATOR_TYPE, QStringLiteral("standard"));
  {
    femtest::ConsoleCapture console;
    ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  }
  // One of the two parts removed, then the other, each time saved and reopened.
  for (const unsigned int id : ids) {
    const bool left = id != ids.back();
    SCOPED_TRACE(left ? "one of two meshed parts removed" : "the only meshed part removed");
    std::vector<unsigned int> nodes, volumes, faces, edges;
    group->getHelper()->getMeshStatistics({id}, nodes, volumes, faces, edges);
    ASSERT_EQ(nodes.size(), 1u);
    ASSERT_GT(nodes.front(), 0u);
    const long before = group->Nodes.get_value(), volumesBefore = group->Volumes.get_value();
    md->removeObject(id);
    EXPECT_EQ(group->isMeshed(), left);
    EXPECT_EQ(group->Nodes.get_value(), before - long(nodes.front()));
    EXPECT_EQ(group->Volumes.get_value(), volumesBefore - long(volumes.front()));
    const long kept = group->Nodes.get_value();
    const std::string file = root + "/md run/removed.kvz";
    ASSERT_TRUE(saveAs(file));
    femtest::ConsoleCapture reading;
    ASSERT_TRUE(reopen(file));
    EXPECT_TRUE(reading.errors.empty()) << reading.transcript();
    md = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD).front());
    ASSERT_NE(md, nullptr);
    group = dynamic_cast<Md::MdMeshGroup*>(md->getMeshGroup());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->isMeshed(), left);
    EXPECT_EQ(group->Nodes.get_value(), kept);
  }
  // A part meshed again, then the geometry group removed: no part is left to hold a mesh.
  SCOPED_TRACE("the geometry group of the meshed part removed");
  geometry = md->getMdGeometryGroup();
  ASSERT_NE(geometry, nullptr);
  addLatticeBox(1.0, "Third", false);
  {
    femtest::ConsoleCapture console;
    ASSERT_EQ(group->run_global_mesh(), 1u) << console.transcript();
  }
  ASSERT_GT(group->Nodes.get_value(), 0);
  md->removeObject(geometry->getObjectId());
  EXPECT_FALSE(group->isMeshed());
  EXPECT_EQ(group->Nodes.get_value(), 0);
  ASSERT_TRUE(saveAs(root + "/md run/removed.kvz"));
  femtest::ConsoleCapture reading;
  ASSERT_TRUE(reopen(root + "/md run/removed.kvz"));
  EXPECT_TRUE(reading.errors.empty()) << reading.transcript();
}

// The numbers of a LAMMPS input, each with the words before it on its line: numbers compared to
// a relative 1e-9, every other word exactly.
std::string differencesOfInputs(const std::string& was, const std::string& is) {
  std::istringstream a(was), b(is);
  std::ostringstream out;
  std::string la, lb;
  int line = 0;
  while (true) {
    const bool ga = bool(std::getline(a, la)), gb = bool(std::getline(b, lb));
    ++line;
    if (!ga && !gb) break;
    std::istringstream wa(la), wb(lb);
    std::vector<std::string> ta{std::istream_iterator<std::string>(wa), {}}, tb{std::istream_iterator<std::string>(wb), {}};
    bool same = ta.size() == tb.size();
    for (std::size_t k = 0; same && k < ta.size(); ++k) {
      if (ta[k] == tb[k]) continue;
      char* ea = nullptr;
      char* eb = nullptr;
      const double x = std::strtod(ta[k].c_str(), &ea), y = std::strtod(tb[k].c_str(), &eb);
      same = *ea == '\0' && *eb == '\0' && ea != ta[k].c_str() && std::abs(x - y) <= 1e-9 * std::max(std::abs(x), std::abs(y));
    }
    if (!same) out << line << ": was \"" << la << "\", is \"" << lb << "\"\n";
  }
  return out.str();
}

// A model of every MD condition kind, each of its quantities a value of its own, written in
// one unit system and again after the session goes over to others and back: LAMMPS's input is
// in LAMMPS's own units, so it holds the same numbers and words whatever the session's system.
TEST_F(MdRunTest, TheLammpsInputOfEveryConditionKindIsTheSameInEveryUnitSystem) {
  useUnitSystem("MKS");
  kvUnit::UnitsHub::_pcSingleton->setTemperatureUnits(QString("Kelvin"));
  Geom::ShapeBox* box = addLatticeBox(3.0);
  ljSettings(0.05);
  md->Units.set_value(3L);       // si
  md->AtomStyle.set_value(14L);  // sphere
  md->GlobalBoundaryZ.set_value(1L);
  settings->PairStyle.set_value(10L);  // granular Hooke: walls have a style
  settings->GranularType.set_value(2L);
  settings->ElasticConstant.set_value(2000.0);
  settings->DampCoefficient.set_value(50.0);
  settings->StaticYieldCriterion.set_value(0.5);
  settings->DampEnabled.set_value(true);
  box->LatticeScale.set_value(5e-10);
  // Its place counts lattice spacings too.
  Viraz::SpaceLocation place = box->Placement.get_value();
  place.setPosition(Viraz::Vector3<double>(1.0, 0.5, 0.25));
  box->Placement.set_value(place);
  // The wall stands on a face of a part in box units, in the model's lengths.
  Geom::ShapeBox* floor = addLatticeBox(2e-9, "Floor", false);
  floor->UnitsValue.set_value(0L);
  floor->SimulationBox.set_value(false);
  settings->NeighborSkinDistance.set_value(1e-10);
  settings->NumberOfSteps.set_value(2L);
  ASSERT_TRUE(settings->setEndTime(2, 0.15));
  fixedSteps(0.05, 10);
  std::vector<Viraz::TypeInfo> types;
  Viraz::TypeInfo::get_all_inherited_from(Viraz::TypeInfo::get_type_from_name("Fem::FemConditionBase"), types);
  std::vector<std::string> kinds;
  int n = 0;
  for (const Viraz::TypeInfo& type : types) {
    const std::string name = type.get_name();
    // The bases of the kinds are no conditions a user adds; a body temperature and a body force
    // are refused for LAMMPS.
    if (name.rfind("Md::", 0) != 0 || name == "Md::MdDC" || name == "Md::MdIC" ||
        name == "Md::MdBoundaryCondition" || name == "Md::MdBodyTemperature" || name == "Md::MdForce")
      continue;
    Obj::ProjectObject* object = nullptr;
    try {
      object = md->add_object(name.c_str(), name.substr(4).c_str());
    } catch (...) {
      continue;
    }
    if (!object) continue;
    kinds.push_back(name);
    study->addMember(object);
    if (auto* wall = dynamic_cast<Md::MdBCWall*>(object)) wall->Geometry.set_values_no_event({floor}, {"Face5"});
    if (auto* pour = dynamic_cast<Md::MdDCPourParticles*>(object)) {
      pour->ScopingMethod.set_value(0L);
      pour->Geometry.set_values_no_event({box}, {"Body1"});
    }
    femstand::giveEachQuantityAValue(*object, n);
  }
  ASSERT_GT(kinds.size(), 8u);
  const std::string first = runWrittenInput("in MKS").input;
  ASSERT_FALSE(first.empty());
  for (const char* system : {"CMGuS", "BIN", "NMMTON", "MKS"}) {
    SCOPED_TRACE(system);
    ASSERT_NO_FATAL_FAILURE(useUnitSystem(system));
    EXPECT_EQ(differencesOfInputs(first, runWrittenInput(std::string("in ") + system).input), "");
  }
}

/// The numbers after `word` on the first line of `text` that holds it (up to `count` of them,
/// NULL read as NaN); empty without such a line.
std::vector<double> numbersAfter(const std::string& text, const std::string& word, std::size_t count) {
  const std::size_t at = text.find(word);
  if (at == std::string::npos) return {};
  std::istringstream in(text.substr(at + word.size(), text.find('\n', at) - at - word.size()));
  std::vector<double> numbers;
  std::string token;
  while (numbers.size() < count && in >> token) numbers.push_back(token == "NULL" ? std::nan("") : std::stod(token));
  return numbers;
}

// A granular wall on the faces of a part in lattice units, the part that makes the simulation
// box: LAMMPS reads the part's region in lattice spacings and the wall's planes in distance
// units, so the wall's planes are where LAMMPS puts the box's faces, whatever the lattice, its
// scale, the units style and the session's length unit. The wall stood at the faces' numbers of
// spacings taken as model lengths, away from the box (at z 1 and 4 m where the box spans 2 to
// 8 m).
TEST_F(MdRunTest, AGranularWallOnTheFacesOfALatticePartStandsOnThem) {
  struct Case {
    const char* what;
    const char* system;  // the session's unit system
    long units;          // "Units": 0 lj, 3 si
    bool planar;
    long lattice;  // "Lattice Style": 0 sc, 2 fcc, 3 hexagonal
    double scale;
    std::vector<std::string> faces;
  };
  for (const Case& c : {Case{"sc of 2 m", "MKS", 3L, false, 0L, 2.0, {"Face5", "Face6"}},
                        Case{"sc of 2 m in millimetres", "NMMTON", 3L, false, 0L, 2.0, {"Face5", "Face6"}},
                        Case{"fcc of reduced density 0.8442", "MKS", 0L, false, 2L, 0.8442, {"Face5", "Face6"}},
                        Case{"fcc, the lower face alone", "MKS", 0L, false, 2L, 0.8442, {"Face5"}},
                        Case{"hexagonal in 2D, along y", "MKS", 0L, true, 3L, 0.8442, {"Face3", "Face4"}}}) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(useUnitSystem(c.system));
    Geom::ShapeBox* box = addLatticeBox(3.0, "Grains");
    ljSettings(0.05);
    if (c.planar) {
      md->Dimension.set_value(0L);
      box->Length.set_value(Viraz::Vector3<double>(3.0, 3.0, 0.5));
    }
    box->LatticeStyle.set_value(c.lattice);
    box->LatticeScale.set_value(c.scale);
    // Off the origin by a spacing along the wall's axis, so that no plane is at 0 either way.
    Viraz::SpaceLocation place = box->Placement.get_value();
    place.setPosition(c.planar ? Viraz::Vector3<double>(0.0, 1.0, 0.0) : Viraz::Vector3<double>(0.0, 0.0, 1.0));
    box->Placement.set_value(place);
    md->Units.set_value(c.units);
    md->AtomStyle.set_value(14L);  // sphere
    (c.planar ? md->GlobalBoundaryY : md->GlobalBoundaryZ).set_value(1L);
    settings->PairStyle.set_value(10L);  // granular Hooke: walls have a style
    settings->GranularType.set_value(2L);
    settings->ElasticConstant.set_value(2000.0);
    settings->DampCoefficient.set_value(50.0);
    settings->StaticYieldCriterion.set_value(0.5);
    settings->CommunicateVelocity.set_value(true);  // granular contacts take ghost atoms' velocities
    settings->NeighborSkinDistance.set_value(0.1);
    // A short run: the atoms on the faces meet the wall, which pushes them off it.
    fixedSteps(c.units == 3L ? 1e-5 : 1e-3, 2);
    addNve();
    auto* wall = addCondition<Md::MdBCWall>("Md::MdBCWall", "Wall");
    wall->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(c.faces.size(), box), c.faces);
    {
      femtest::ConsoleCapture console;
      EXPECT_EQ(wall->check_input(), Interface::Valid) << console.transcript();
    }
    const LammpsVerdict run = runWrittenInput("run");
    ASSERT_TRUE(run.ran) << run.input << run.output;
    // The box LAMMPS made of the part's region, and the wall's planes.
    std::vector<double> low = numbersAfter(run.output, "Created orthogonal box = (", 3);
    const std::size_t to = run.output.find(") to (");
    std::vector<double> high = to == std::string::npos ? std::vector<double>() : numbersAfter(run.output.substr(to), ") to (", 3);
    ASSERT_EQ(low.size(), 3u) << run.output;
    ASSERT_EQ(high.size(), 3u) << run.output;
    const int axis = c.planar ? 1 : 2;
    const std::vector<double> planes = numbersAfter(run.input, std::string(c.planar ? " yplane " : " zplane "), 2);
    ASSERT_EQ(planes.size(), 2u) << run.input;
    // LAMMPS shows the box to eight digits.
    EXPECT_NEAR(planes[0], low[axis], 1e-7 * std::abs(low[axis])) << run.input << run.output;
    if (c.faces.size() == 2) {
      EXPECT_NEAR(planes[1], high[axis], 1e-7 * std::abs(high[axis])) << run.input << run.output;
    } else {
      EXPECT_TRUE(std::isnan(planes[1])) << run.input;
    }
  }
}

// An argon crystal of two load steps in NVE, its velocities made at the start, pulled along -X by a
// gravity of its own, its neighbour lists built every 4 steps, with a mesh group of its own sizes,
// output controls of its own and an atom result shown at its second set, saved, opened again and
// saved again: every value of every object reads back as it was, the second file is the first to
// h5dump (but for the line that names it), and the LAMMPS input written after the opening is the
// one written before.
TEST_F(MdRunTest, AnMdProjectSavedOpenedAndSavedAgainGivesTheSameFileAndInput) {
  // Argon in metal units (a 2 fs step), to fall under a gravity of its own.
  argonCrystal(3.0, 1.5496, 2L, 1e-10, 1.602176634e-19, 39.948);
  fixedSteps(0.04, 20);
  settings->NumberOfSteps.set_value(2L);
  ASSERT_TRUE(settings->setEndTime(2, 0.08));
  addNve();
  ASSERT_FALSE(HasFailure());
  createVelocities(95.0)->LoopType.set_value(1L);
  auto* gravity = addCondition<Md::MdDCGravity>("Md::MdDCGravity", "Down");
  ASSERT_NE(gravity, nullptr);
  gravity->ScopingMethod.set_value(1L);  // "All Bodies"
  gravity->Direction.set_value(1L);  // "-X Direction"
  auto* neighbours = addCondition<Md::MdNeighborCondition>("Md::MdNeighborCondition", "Lists");
  ASSERT_NE(neighbours, nullptr);
  neighbours->Keyword.set_value(1L);  // "Every"
  neighbours->EverySteps.set_value(4L);
  Md::MdMeshGroup* group = addMeshGroup(md);
  ASSERT_NE(addSizes(md, group, 0.75), nullptr);
  md->GlobalBoundaryZ.set_value(1L);
  solution->OutputFrequency.set_value(7L);
  solution->VisualFileType.set_value(3L);
  Md::MdRstAtomVector* atoms = addAtomResult();
  ASSERT_NE(atoms, nullptr);
  atoms->SetNumber.set_value(2L);
  const auto inputOf = [&](const std::string& name) {
    femtest::ConsoleCapture console;
    const QString folder = QString::fromStdString(root + "/" + name);
    solution->exportLammpsScripts(folder);
    const std::string input = femtest::fileText((folder + "/lammps_korvan.in").toStdString());
    EXPECT_NE(input.find("lattice"), std::string::npos) << console.transcript();
    return input;
  };
  const auto undatedDump = [](const std::string& file) {
    const std::string dump = femstand::h5dump({QString::fromStdString(file)});
    return dump.substr(dump.find('\n') + 1);
  };
  const std::string before = inputOf("before"), first = root + "/first.kvdb", second = root + "/second.kvdb";
  for (const char* line : {"neigh_modify   every 4", "velocity", "fix", "gravity"})
    EXPECT_NE(before.find(line), std::string::npos) << line << "\n" << before;
  const auto set = femstand::valuesOfEveryObject(*md);
  ASSERT_TRUE(saveAs(first));
  ASSERT_TRUE(reopen(first));
  md = dynamic_cast<Md::ProjectMd*>(Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD).front());
  ASSERT_NE(md, nullptr);
  solution = dynamic_cast<Md::MdSolution*>(md->getSolution());
  ASSERT_NE(solution, nullptr);
  EXPECT_EQ(femstand::valuesOfEveryObject(*md), set);
  ASSERT_TRUE(saveAs(second));
  EXPECT_EQ(undatedDump(first), undatedDump(second));
  EXPECT_EQ(inputOf("after"), before);
}
