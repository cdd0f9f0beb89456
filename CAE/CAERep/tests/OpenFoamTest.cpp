#include "CAEBodyC.h"
#include "CAEIC.h"
#include "CAEICS.h"
#include "CaseFixture.h"
#include "ExceptionHandler.h"
#include "OpenFoamControl.h"
#include "kvUnitTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <regex>

#include <sys/wait.h>
#include <unistd.h>

using namespace kvCAE;
using namespace caseTest;

namespace {

const char* const foamBashrc = "/usr/share/openfoam/etc/bashrc";

struct Study {
  CAERep repository;
  explicit Study(CAESet* set) {
    repository.add(1, set);
    repository.setActiveDocument(1, "Channel", "OpenFOAM");
  }
  CAESet* set() { return repository.getActiveCAE(); }
};

/// The controlDict of the case `set`, written afresh into `dir`.
std::string controlDictOf(const fs::path& dir, CAESet* set) {
  fs::remove_all(dir);
  Study study(set);
  OpenFoamControl().writeScripts(dir.string(), &study.repository);
  return readFile(dir / "system/controlDict");
}

/// The warnings of writing the case `set` into `dir`, one a line; the case must be written.
std::string warningsOf(const fs::path& dir, CAESet* set) {
  Study study(set);
  OpenFoamControl writer;
  writer.writeScripts(dir.string(), &study.repository);
  EXPECT_TRUE(fs::exists(dir / "0/U"));
  std::string all;
  for (const std::string& note : writer.warnings()) all += note + "\n";
  return all;
}

bool haveFoam() { return fs::exists(foamBashrc); }

/// `text` with its blanks as dashes, a name for a case folder: OpenFOAM takes no blank in a case's path.
std::string plainName(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '-');
  return text;
}

/// Runs an OpenFOAM command line in the case folder with the tools' environment.
ProcessResult foam(const fs::path& folder, const std::string& command, int timeoutMs = 120000) {
  const std::string script = std::string("source ") + foamBashrc + " >/dev/null 2>&1; " + command;
  return run("bash", {"-c", QString::fromStdString(script)}, folder, timeoutMs);
}

/// A channel 0.1 long and 0.01 high, one cell thick: inlet ID_1, outlet ID_2 (or the names
/// given), walls top and bottom, empty front and back.
void writeChannelMesh(const fs::path& folder, const std::string& outletName = "ID_2",
                      const std::string& inletName = "ID_1") {
  fs::create_directories(folder / "system");
  writeFile(folder / "system/blockMeshDict", R"(FoamFile { version 2.0; format ascii; class dictionary; object blockMeshDict; }
convertToMeters 1;
vertices ( (0 0 0) (0.1 0 0) (0.1 0.01 0) (0 0.01 0) (0 0 0.001) (0.1 0 0.001) (0.1 0.01 0.001) (0 0.01 0.001) );
blocks ( hex (0 1 2 3 4 5 6 7) (40 10 1) simpleGrading (1 1 1) );
edges ();
boundary
(
    )" + inletName + R"( { type wall; faces ((0 4 7 3)); }
    )" + outletName + R"( { type wall; faces ((1 2 6 5)); }
    walls { type wall; faces ((0 1 5 4) (3 7 6 2)); }
    frontAndBack { type empty; faces ((0 3 2 1) (4 5 6 7)); }
);
)");
  // Our controlDict is not there yet; blockMesh needs one.
  writeFile(folder / "system/controlDict",
            "FoamFile { version 2.0; format ascii; class dictionary; object controlDict; }\n"
            "application simpleFoam; startFrom startTime; startTime 0; stopAt endTime; endTime 1; deltaT 1;\n"
            "writeControl timeStep; writeInterval 1;\n");
}

/// The sum of the face values of a patch in a surfaceScalarField file (phi).
double patchSum(const std::string& text, const std::string& patch) {
  std::size_t at = text.find("boundaryField");
  at = text.find("\n    " + patch + "\n", at);
  if (at == std::string::npos) return std::nan("");
  std::size_t end = text.find("    }", at);
  std::string block = text.substr(at, end - at);
  std::size_t open = block.find("List<scalar>");
  if (open == std::string::npos) {
    std::smatch m;
    if (std::regex_search(block, m, std::regex("uniform\\s+([-+0-9.eE]+)"))) return std::stod(m[1]);
    return std::nan("");
  }
  std::istringstream in(block.substr(open + 12));
  std::size_t n = 0;
  char paren = 0;
  in >> n >> paren;
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    double v = 0.0;
    in >> v;
    sum += v;
  }
  return sum;
}

/// The face values of a patch's "value" entry in a volVectorField file (U), one vector a face
/// (the one value of a uniform entry); empty when the patch or its entry is not there.
std::vector<std::array<double, 3>> faceVelocities(const std::string& text, const std::string& patch) {
  std::vector<std::array<double, 3>> faces;
  const std::size_t at = text.find("\n    " + patch + "\n", text.find("boundaryField"));
  if (at == std::string::npos) return faces;
  const std::size_t value = text.find("\n        value ", at);
  if (value >= text.find("\n    }", at)) return faces;
  const std::string block = text.substr(value, text.find(';', value) - value);
  const std::regex vector("\\(\\s*([-+0-9.eE]+)\\s+([-+0-9.eE]+)\\s+([-+0-9.eE]+)\\s*\\)");
  for (auto m = std::sregex_iterator(block.begin(), block.end(), vector); m != std::sregex_iterator(); ++m)
    faces.push_back({std::stod((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3])});
  return faces;
}

fs::path lastTime(const fs::path& folder) {
  fs::path best;
  double bestTime = -1.0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    char* end = nullptr;
    double t = std::strtod(name.c_str(), &end);
    if (end && *end == 0 && !name.empty() && t > bestTime) {
      bestTime = t;
      best = entry.path();
    }
  }
  return best;
}

/// True when `body` throws Viraz::ExceptionHandler. Run by root, the body runs in a child as
/// "nobody", for whom the folders the test made read-only stay read-only.
bool refused(const std::function<void()>& body) {
  if (::geteuid() != 0) {
    try {
      body();
    } catch (const Viraz::ExceptionHandler&) {
      return true;
    }
    return false;
  }
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    try {
      body();
    } catch (const Viraz::ExceptionHandler&) {
      ::_exit(0);
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void setMode(const fs::path& path, fs::perms perms) { fs::permissions(path, perms); }

}  // namespace

TEST(OpenFoamCase, PatchIdsAreDigitsThatFit) {
  struct Case {
    const char* name;
    bool ok;
    unsigned id;
  } cases[] = {{"ID_1", true, 1},       {"ID_ 42 ", true, 42},     {"ID_4294967295", true, 4294967295u},
               {"ID_4294967296", false, 0}, {"ID_-1", false, 0},      {"ID_1.5", false, 0},
               {"ID_1e3", false, 0},    {"ID_", false, 0},         {"id_1", false, 0},
               {"ID_99999999999999999999", false, 0}};
  for (const Case& c : cases) {
    unsigned id = 7;
    EXPECT_EQ(parsePatchId(c.name, id), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(id, c.id) << c.name;
    }
  }
}

TEST(OpenFoamCase, PatchesConditionsAndRetyping) {
  const fs::path dir = ownFolder("openfoam");
  fs::create_directories(dir / "constant/polyMesh");
  writeFile(dir / "constant/polyMesh/boundary",
            "FoamFile\n{\n    version     2.0;\n    format      ascii;\n    class       polyBoundaryMesh;\n"
            "    object      boundary;\n}\n// a comment ( with { braces\n\n4\n(\n"
            "    ID_1\n    {\n        type            wall;\n        inGroups        List<word> 1(wall);\n"
            "        nFaces          10;\n        startFace       100;\n    }\n"
            "    ID_2\n    {\n        type            wall;\n        inGroups        1(wall);\n        nFaces          10;\n"
            "        startFace       110;\n    }\n"
            "    outlet\n    {\n        inGroups        List<word> 2(inflow wall);\n        type            wall;\n"
            "        nFaces          10;\n        startFace       120;\n    }\n"
            "    sides\n    {\n        type            empty;\n        nFaces          20;\n        startFace       130;\n    }\n"
            ")\n");
  auto* set = channelCase(ANALYSIS_STATIC, false, 2.0);
  set->solvePart->cfdControls.iterationCount = 300;
  auto* outlet = new CAEBC(9, "Outlet", BC_PRESSURE, 1);
  outlet->addStep(1, 1.0, {true}, {0.0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(outlet);
  auto* sideFix = new CAEBC(5, "sides", BC_FIXED_SUPPORT, 1);
  set->bcSet->addBC(sideFix);
  Study study(set);
  OpenFoamControl writer;
  writer.writeScripts(dir.string(), &study.repository);

  const std::string u = readFile(dir / "0/U"), p = readFile(dir / "0/p");
  EXPECT_NE(u.find("    ID_1\n    {\n        type            fixedValue;\n        value           uniform ( 2 0 0 );\n"),
            std::string::npos)
      << u;
  EXPECT_NE(u.find("    ID_2\n    {\n        type            noSlip;\n    }\n"), std::string::npos);
  EXPECT_NE(p.find("    ID_2\n    {\n        type            zeroGradient;\n    }\n"), std::string::npos);
  // The pressure opening lets the fluid through: the velocity is not held to the wall.
  EXPECT_NE(u.find("    outlet\n    {\n        type            zeroGradient;\n    }\n"), std::string::npos) << u;
  EXPECT_NE(p.find("    outlet\n    {\n        type            fixedValue;\n        value           uniform 0;\n"),
            std::string::npos);
  // An empty patch stays empty in every field, whatever condition carries its name.
  EXPECT_NE(u.find("    sides\n    {\n        type            empty;\n    }\n"), std::string::npos);
  EXPECT_NE(p.find("    sides\n    {\n        type            empty;\n    }\n"), std::string::npos);
  EXPECT_EQ(p.find("no pressure boundary condition"), std::string::npos);

  const std::string boundary = readFile(dir / "constant/polyMesh/boundary");
  // An opening is no wall: it leaves the group "wall" (and keeps its other groups), where a wall
  // keeps it; a group line without groups left goes.
  EXPECT_NE(boundary.find("    ID_1\n    {\n    type            patch;\n        nFaces          10;\n"),
            std::string::npos)
      << boundary;
  EXPECT_NE(boundary.find("    ID_2\n    {\n        type            wall;\n        inGroups        1(wall);\n"),
            std::string::npos)
      << boundary;
  EXPECT_NE(boundary.find("    outlet\n    {\n        inGroups        List<word> 1(inflow);\n    type            patch;\n"),
            std::string::npos)
      << boundary;
  EXPECT_NE(boundary.find("    sides\n    {\n        type            empty;\n"), std::string::npos);
  EXPECT_NE(boundary.find("// a comment ( with { braces"), std::string::npos);

  // The steady solution fixes the pressure level in a cell; the viscosity is m^2/s.
  const std::string solution = readFile(dir / "system/fvSolution");
  EXPECT_NE(solution.find("SIMPLE\n{\n    nNonOrthogonalCorrectors 1;\n    pRefCell        0;\n    pRefValue       0;\n}"),
            std::string::npos);
  EXPECT_NE(readFile(dir / "constant/transportProperties").find("nu              nu [0 2 -1 0 0 0 0] 1e-06;"),
            std::string::npos);
  const std::string control = readFile(dir / "system/controlDict");
  EXPECT_NE(control.find("application     simpleFoam;"), std::string::npos);
  EXPECT_NE(control.find("endTime         300;\ndeltaT          1;\n\nwriteControl"), std::string::npos) << control;

  // A second run gives the same files.
  const std::string before = readFile(dir / "system/controlDict") + u + p + boundary;
  writer.writeScripts(dir.string(), &study.repository);
  EXPECT_EQ(readFile(dir / "system/controlDict") + readFile(dir / "0/U") + readFile(dir / "0/p") +
                readFile(dir / "constant/polyMesh/boundary"),
            before);
}

TEST(OpenFoamCase, TransientControlsUnitsAndFallbackPatch) {
  const fs::path dir = ownFolder("openfoam") / "new-case";
  fs::remove_all(dir);
  auto* set = channelCase(ANALYSIS_TRANSIENT, false);
  ASSERT_TRUE(set->solvePart->setStepEndTimes(2, {0.5, 2.0}));
  SubstepData substeps;
  substeps.autoTimeStepping = 2;  // off: the time step given
  substeps.defineBy = 1;
  substeps.initialTimeStep = 0.01;
  ASSERT_TRUE(set->solvePart->setSubstepSettings(substeps));
  set->systemPart->unitSystem = 7;
  Study study(set);
  OpenFoamControl writer;
  writer.writeScripts(dir.string(), &study.repository);
  const std::string control = readFile(dir / "system/controlDict");
  EXPECT_NE(control.find("application     pisoFoam;"), std::string::npos);
  EXPECT_NE(control.find("endTime         2;\ndeltaT          0.01;\nadjustTimeStep  yes;\nmaxCo           1;\n"),
            std::string::npos)
      << control;
  EXPECT_NE(control.find("\n// KORVAN: the mesh of this case was scaled from the model length unit mm to metres, as OpenFOAM "
                         "reads\n// KORVAN: the coordinates of a case in metres and its fields and properties in SI "
                         "units.\n"),
            std::string::npos)
      << control;
  EXPECT_NE(readFile(dir / "system/fvSchemes").find("    default         CrankNicolson 0.9;"), std::string::npos);
  const std::string solution = readFile(dir / "system/fvSolution");
  EXPECT_NE(solution.find("    pFinal\n    {\n        $p;\n        relTol          0;\n    }"), std::string::npos);
  EXPECT_NE(solution.find("PISO\n{\n    nCorrectors     2;"), std::string::npos);
  // No mesh yet: one wall patch, and the user is told (as of the fluid's viscosity the case has not).
  ASSERT_EQ(writer.warnings().size(), 2u);
  EXPECT_NE(writer.warnings()[0].find("no patch found"), std::string::npos) << writer.warnings()[0];
  EXPECT_NE(readFile(dir / "0/U").find("    walls\n    {\n        type            noSlip;"), std::string::npos);
  EXPECT_NE(readFile(dir / "0/p").find("no pressure boundary condition"), std::string::npos);

  // Nothing without an active case.
  CAERep empty;
  const fs::path none = ownFolder("openfoam") / "none";
  fs::remove_all(none);
  writer.writeScripts(none.string(), &empty);
  writer.writeScripts(none.string(), nullptr);
  EXPECT_FALSE(fs::exists(none));
}

// OpenFOAM counts time in seconds, as the velocities of the fields are: a transient case of the
// microsecond or nanosecond system gives its end time and time step in seconds, a case counted
// in seconds keeps its numbers, and a steady case keeps its number of iterations.
TEST(OpenFoamCase, TransientTimesGoOutInSeconds) {
  const struct {
    const char* what;
    int system;
    eAnalysisType analysis;
    const char* times;  // the endTime and deltaT lines of controlDict
  } cases[] = {
      {"seconds", 7, ANALYSIS_TRANSIENT, "endTime         2000;\ndeltaT          10;\n"},
      {"microseconds", 16, ANALYSIS_TRANSIENT, "endTime         0.002;\ndeltaT          1e-05;\n"},
      {"nanoseconds", 17, ANALYSIS_TRANSIENT, "endTime         2e-06;\ndeltaT          1e-08;\n"},
      {"steady microseconds", 16, ANALYSIS_STATIC, "endTime         2000;\ndeltaT          1;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* set = channelCase(c.analysis, false);
    set->systemPart->unitSystem = c.system;
    ASSERT_TRUE(set->solvePart->setStepEndTimes(2, {500.0, 2000.0}));
    set->solvePart->cfdControls.iterationCount = 2000;
    SubstepData substeps;
    substeps.autoTimeStepping = 2;  // off: the time step given
    substeps.defineBy = 1;
    substeps.initialTimeStep = 10.0;
    ASSERT_TRUE(set->solvePart->setSubstepSettings(substeps));
    const std::string control = controlDictOf(ownFolder("openfoam-times") / plainName(c.what), set);
    EXPECT_NE(control.find(c.times), std::string::npos) << control;
  }
}

// The end time and the write interval keep the digits of the study, as the time step does:
// six digits made a transient end time of 0.1234567 s "0.123457" beside its time step of
// 0.0001234567, and a steady run of 1234567 iterations "1.23457e+06" (1234570 iterations).
TEST(OpenFoamCase, TheEndTimeKeepsTheDigitsOfTheStudy) {
  const struct {
    const char* what;
    eAnalysisType analysis;
    const char* lines;  // of controlDict
  } cases[] = {
      {"transient", ANALYSIS_TRANSIENT, "endTime         0.1234567;\ndeltaT          0.0001234567;\n"},
      {"steady", ANALYSIS_STATIC, "endTime         1234567;\ndeltaT          1;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* set = channelCase(c.analysis, false);
    ASSERT_TRUE(set->solvePart->setStepEndTimes(1, {0.1234567}));
    set->solvePart->cfdControls.iterationCount = 1234567;
    SubstepData substeps;
    substeps.autoTimeStepping = 2;  // off: the time step given
    substeps.defineBy = 1;
    substeps.initialTimeStep = 0.0001234567;
    ASSERT_TRUE(set->solvePart->setSubstepSettings(substeps));
    const fs::path dir = ownFolder("openfoam-digits") / plainName(c.what);
    const std::string control = controlDictOf(dir, set);
    EXPECT_NE(control.find(c.lines), std::string::npos) << control;
    if (c.analysis == ANALYSIS_STATIC) {
      EXPECT_NE(control.find("writeInterval   1234567;\n"), std::string::npos) << control;
    }
    // OpenFOAM's own dictionary reader takes the values as the study gave them.
    if (!haveFoam()) continue;
    const bool steady = c.analysis == ANALYSIS_STATIC;
    for (const auto& [entry, value] : std::vector<std::pair<std::string, double>>{
             {"endTime", steady ? 1234567.0 : 0.1234567}, {"deltaT", steady ? 1.0 : 0.0001234567}}) {
      const ProcessResult read = foam(dir, "foamDictionary -precision 17 -entry " + entry + " -value system/controlDict");
      ASSERT_EQ(read.exitCode, 0) << read.output;
      EXPECT_EQ(std::stod(read.output), value) << entry << ": " << read.output;
    }
  }
}

// pisoFoam runs the whole study at one time step: the finest that any load step asks for by its
// own rules, as the SU2 and Palace files step it. The case took the first step's, so that a later step
// of a finer time step, or a short program-controlled one (a tenth of each step), went out at the
// first step's: a second step of 0.2 s took two time steps of 0.1 s where it asked for ten.
TEST(OpenFoamCase, EveryLoadStepIsSteppedAsFinelyAsItAsks) {
  auto fixed = [](double dt) {
    SubstepData s;
    s.autoTimeStepping = 2;  // off: the time step given
    s.defineBy = 1;
    s.initialTimeStep = dt;
    return s;
  };
  SubstepData programControlled;  // a tenth of each step
  SubstepData fiveSubsteps;
  fiveSubsteps.autoTimeStepping = 2;
  fiveSubsteps.defineBy = 0;
  fiveSubsteps.initialSubsteps = 5;
  const struct {
    const char* what;
    std::vector<double> ends;
    std::vector<SubstepData> steps;
    const char* times;  // the endTime and deltaT lines of controlDict
  } cases[] = {
      {"a finer second step", {1.0, 2.0}, {fixed(0.1), fixed(0.01)}, "endTime         2;\ndeltaT          0.01;\n"},
      {"a finer first step", {1.0, 2.0}, {fixed(0.01), fixed(0.1)}, "endTime         2;\ndeltaT          0.01;\n"},
      {"a short program-controlled step", {1.0, 1.2}, {programControlled, programControlled},
       "endTime         1.2;\ndeltaT          0.02;\n"},
      {"substeps of a short step", {2.0, 2.5}, {fiveSubsteps, fiveSubsteps}, "endTime         2.5;\ndeltaT          0.1;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* set = channelCase(ANALYSIS_TRANSIENT, true);
    ASSERT_TRUE(set->solvePart->setStepEndTimes(unsigned(c.ends.size()), c.ends));
    ASSERT_TRUE(set->solvePart->setStepSubsteps(c.steps));
    const std::string control = controlDictOf(ownFolder("openfoam-step-times") / plainName(c.what), set);
    EXPECT_NE(control.find(c.times), std::string::npos) << control;
  }
  // pisoFoam steps the short second step ten times, as the study asks.
  if (!haveFoam()) return;
  const fs::path dir = ownFolder("openfoam-run") / "short-second-step";
  fs::remove_all(dir);
  writeChannelMesh(dir);
  ASSERT_EQ(foam(dir, "blockMesh").exitCode, 0);
  {
    Study study(channelCase(ANALYSIS_TRANSIENT, true));
    ASSERT_TRUE(study.set()->solvePart->setStepEndTimes(2, {1.0, 1.2}));
    ASSERT_TRUE(study.set()->solvePart->setStepSubsteps({programControlled, programControlled}));
    OpenFoamControl().writeScripts(dir.string(), &study.repository);
  }
  const ProcessResult solve = foam(dir, "pisoFoam", 300000);
  ASSERT_EQ(solve.exitCode, 0) << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
  int inSecondStep = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    char* end = nullptr;
    const std::string name = entry.path().filename().string();
    const double t = std::strtod(name.c_str(), &end);
    if (!name.empty() && end && *end == 0 && t > 1.0 + 1e-9) ++inSecondStep;
  }
  EXPECT_EQ(inSecondStep, 10);
  EXPECT_TRUE(fs::exists(dir / "1.02/U"));
  EXPECT_EQ(lastTime(dir).filename(), "1.2");
}

// A steady flow study counts the iterations of its solve in its CFD controls (the "Number of
// Iterations"): simpleFoam runs that many, one pseudo-time step each, where it ran the study's
// step end time of 1 as a single iteration (endTime 1 beside the 250 asked for), and writes the
// fields of its last iteration only, not one time folder for each of the 250 pseudo-time steps. A
// study that gives no count, or is no flow study, keeps its end time; a transient one its end time
// in seconds, writing every step.
TEST(OpenFoamCase, ASteadyFlowRunsTheStudysNumberOfIterations) {
  const struct {
    const char* what;
    ePhysicsType physics;
    eAnalysisType analysis;
    unsigned iterations;
    const char* times;  // the endTime and deltaT lines of controlDict
    const char* writes;  // its writeInterval line
  } cases[] = {
      {"steady flow", PHYSICS_FLUID, ANALYSIS_STATIC, 250, "endTime         250;\ndeltaT          1;\n\n",
       "writeInterval   250;\n"},
      {"steady flow without a count", PHYSICS_FLUID, ANALYSIS_STATIC, 0, "endTime         1;\ndeltaT          1;\n\n",
       "writeInterval   1;\n"},
      {"steady structure", PHYSICS_STRUCTURAL, ANALYSIS_STATIC, 250, "endTime         1;\ndeltaT          1;\n\n",
       "writeInterval   1;\n"},
      {"transient flow", PHYSICS_FLUID, ANALYSIS_TRANSIENT, 250, "endTime         1;\ndeltaT          0.1;\nadjustTimeStep",
       "writeInterval   1;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* set = channelCase(c.analysis, true);
    set->systemPart->physicsType = c.physics;
    set->solvePart->cfdControls.iterationCount = c.iterations;
    const std::string control = controlDictOf(ownFolder("openfoam-iterations") / plainName(c.what), set);
    EXPECT_NE(control.find(c.times), std::string::npos) << control;
    EXPECT_NE(control.find(c.writes), std::string::npos) << control;
  }
}

TEST(OpenFoamCase, FailedWritesKeepOldFiles) {
  const fs::path dir = ownFolder("openfoam");
  for (const char* sub : {"system", "constant/polyMesh", "0"}) fs::create_directories(dir / sub);
  const std::string boundary = "FoamFile\n{\n    object boundary;\n}\n1\n(\n    ID_1\n    {\n        type wall;\n    }\n)\n";
  writeFile(dir / "constant/polyMesh/boundary", boundary);
  Study study(channelCase(ANALYSIS_STATIC, false));
  const fs::perms open = fs::perms::all, readOnly = fs::perms::owner_read | fs::perms::owner_exec |
                                                  fs::perms::others_read | fs::perms::others_exec |
                                                  fs::perms::group_read | fs::perms::group_exec;
  for (const char* sub : {"", "system", "constant", "0"}) setMode(dir / sub, open);
  fs::permissions(dir / "constant/polyMesh/boundary", fs::perms::all);
  setMode(dir / "constant/polyMesh", readOnly);
  // The inlet's patch cannot be retyped: the mesh keeps its patch list and no stray file is left.
  EXPECT_TRUE(refused([&] { OpenFoamControl().writeScripts(dir.string(), &study.repository); }));
  setMode(dir / "constant/polyMesh", open);
  EXPECT_EQ(readFile(dir / "constant/polyMesh/boundary"), boundary);
  for (const auto& entry : fs::directory_iterator(dir / "constant/polyMesh"))
    EXPECT_EQ(entry.path().filename(), "boundary");

  // A field that cannot be replaced keeps the earlier one.
  OpenFoamControl().writeScripts(dir.string(), &study.repository);
  for (const char* file : {"system/controlDict", "system/fvSchemes", "system/fvSolution", "system/decomposeParDict",
                           "constant/transportProperties", "constant/turbulenceProperties", "0/U", "0/p",
                           "constant/polyMesh/boundary"})
    fs::permissions(dir / file, fs::perms::all);
  const std::string u = readFile(dir / "0/U");
  writeFile(dir / "0/U", u + "// earlier\n");
  setMode(dir / "0", readOnly);
  EXPECT_TRUE(refused([&] { OpenFoamControl().writeScripts(dir.string(), &study.repository); }));
  setMode(dir / "0", open);
  EXPECT_EQ(readFile(dir / "0/U"), u + "// earlier\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "0"), fs::directory_iterator()), 2);
}

// A boundary file of two patches: "defaultFaces", a wall of 10 faces, and "sides", an empty
// patch of 20.
const char* const kWallAndEmptyBoundary =
    "FoamFile\n{\n    object      boundary;\n}\n2\n(\n"
    "    defaultFaces\n    {\n        type            wall;\n        nFaces          10;\n"
    "        startFace       100;\n    }\n"
    "    sides\n    {\n        type            empty;\n        nFaces          20;\n"
    "        startFace       110;\n    }\n)\n";

// A condition of the flow that no patch of the mesh takes (by its id or its name) reaches no
// field: the case is still written, and the user is told which condition is missing, not left
// with walls where an inlet should be.
TEST(OpenFoamCase, AConditionWithoutAPatchIsReported) {
  const fs::path dir = ownFolder("openfoam");
  fs::create_directories(dir / "constant/polyMesh");
  writeFile(dir / "constant/polyMesh/boundary", kWallAndEmptyBoundary);
  auto* set = channelCase(ANALYSIS_STATIC, true);  // velocity "Inlet" (id 1), pressure "Outlet" (id 2)
  set->bcSet->addBC(new CAEBC(5, "sides", BC_FIXED_SUPPORT, 1));  // the empty patch takes it
  auto* force = new CAEBC(6, "Pull", BC_FORCE, 3);                 // no flow condition at all
  force->addStep(1, 1.0, {true, true, true}, {1, 0, 0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(force);
  Study study(set);
  OpenFoamControl writer;
  writer.writeScripts(dir.string(), &study.repository);
  EXPECT_TRUE(fs::exists(dir / "0/U"));
  const std::vector<std::string>& notes = writer.warnings();
  // The two conditions without a patch, then the viscosity the case has no fluid for.
  ASSERT_EQ(notes.size(), 3u) << (notes.empty() ? std::string() : notes[0]);
  EXPECT_NE(notes[0].find("\"Inlet\" (ID_1)"), std::string::npos) << notes[0];
  EXPECT_NE(notes[1].find("\"Outlet\" (ID_2)"), std::string::npos) << notes[1];
  EXPECT_NE(notes[0].find("no patch"), std::string::npos) << notes[0];
}

// OpenFOAM tells patches apart by case, and so may a user naming conditions: a patch takes the
// condition of its very name before one whose name matches it only when both are in lower case,
// where the first such condition took every patch so spelt and the other was reported to have
// no patch. A patch that only a case-folded name matches still takes that condition.
TEST(OpenFoamCase, APatchTakesTheConditionOfItsOwnSpellingFirst) {
  const fs::path dir = ownFolder("openfoam");
  fs::create_directories(dir / "constant/polyMesh");
  auto patch = [](const std::string& name, int start) {
    return "    " + name + "\n    {\n        type            wall;\n        nFaces          10;\n        startFace       " +
           std::to_string(start) + ";\n    }\n";
  };
  writeFile(dir / "constant/polyMesh/boundary", "FoamFile\n{\n    object      boundary;\n}\n3\n(\n" +
                                                    patch("Inlet", 100) + patch("INLET", 110) + patch("inlet", 120) +
                                                    ")\n");
  auto* set = channelCase(ANALYSIS_STATIC, true, 2.0);  // velocity "Inlet" (id 1), pressure "Outlet" (id 2)
  set->bcSet->getBCs().at(2)->name = "INLET";
  Study study(set);
  OpenFoamControl writer;
  writer.writeScripts(dir.string(), &study.repository);
  const std::string u = readFile(dir / "0/U"), p = readFile(dir / "0/p");
  EXPECT_NE(u.find("    Inlet\n    {\n        type            fixedValue;\n        value           uniform ( 2 0 0 );\n"),
            std::string::npos)
      << u;
  EXPECT_NE(p.find("    INLET\n    {\n        type            fixedValue;\n        value           uniform 0;\n"),
            std::string::npos)
      << p;
  EXPECT_NE(u.find("    INLET\n    {\n        type            zeroGradient;\n    }\n"), std::string::npos) << u;
  // No condition is spelt "inlet": the first in id order that matches in lower case takes it.
  EXPECT_NE(u.find("    inlet\n    {\n        type            fixedValue;\n        value           uniform ( 2 0 0 );\n"),
            std::string::npos)
      << u;
  for (const std::string& note : writer.warnings()) EXPECT_EQ(note.find("no patch"), std::string::npos) << note;
}

// A condition that opens a patch to the flow, or moves it, on a patch whose mesh type is a
// constraint (empty, cyclic, ...) is in no field, as OpenFOAM keeps the constraint there: it is
// named, where the case left it out without a word. A fixed support or a symmetry there is what
// the constraint holds, and goes unnamed.
TEST(OpenFoamCase, AFlowConditionOnAConstraintPatchIsNamed) {
  const struct {
    BCType type;
    std::vector<double> values;
    bool named;
  } cases[] = {
      {BC_VELOCITY, {0.5, 0.0, 0.0}, true},  {BC_PRESSURE, {100.0}, true},
      {BC_DISPLACEMENT, {0.1, 0.0, 0.0}, true}, {BC_FIXED_SUPPORT, {}, false},
      {BC_SYMMETRY, {}, false},
  };
  for (const auto& c : cases) {
    const fs::path dir = ownFolder("openfoam") / std::to_string(int(c.type));
    fs::create_directories(dir / "constant/polyMesh");
    writeFile(dir / "constant/polyMesh/boundary", kWallAndEmptyBoundary);
    auto* set = new CAESet(1, DOC_GENERIC);
    set->systemPart->physicsType = PHYSICS_FLUID;
    set->systemPart->analysisType = ANALYSIS_STATIC;
    set->systemPart->unitSystem = 1;
    set->meshPart->lengthScale = 1.0;
    auto* bc = new CAEBC(5, "sides", c.type, int(c.values.size()));
    if (!c.values.empty())
      bc->addStep(1, 1.0, std::vector<bool>(c.values.size(), true), c.values, kvGph::ConditionStepValue);
    set->bcSet->addBC(bc);
    Study study(set);
    OpenFoamControl writer;
    writer.writeScripts(dir.string(), &study.repository);
    // The empty patch stays empty in both fields, whatever the condition.
    EXPECT_NE(readFile(dir / "0/U").find("    sides\n    {\n        type            empty;\n    }\n"), std::string::npos);
    EXPECT_NE(readFile(dir / "0/p").find("    sides\n    {\n        type            empty;\n    }\n"), std::string::npos);
    std::size_t named = 0;
    for (const std::string& note : writer.warnings())
      if (note.find("\"sides\" (ID_5) lies on the patch sides, whose type in the mesh is empty") != std::string::npos)
        ++named;
    EXPECT_EQ(named, c.named ? 1u : 0u) << int(c.type) << "\n" << ::testing::PrintToString(writer.warnings());
  }
}

// The fields start at rest (internalField 0) and neither solver takes a body force: an initial
// condition that starts the fluid moving or away from pressure 0, and a body force that loads it,
// are named as left out, where the case was written without a word of them. Conditions of 0 (or
// left blank) are what the fields hold and go unnamed.
TEST(OpenFoamCase, InitialConditionsAndBodyForcesTheCaseLeavesOutAreNamed) {
  const double blank = kvUnit::invalidValue();
  const fs::path dir = ownFolder("openfoam-left-out");
  auto* set = channelCase(ANALYSIS_TRANSIENT, true);
  set->icSet->addIC(new CAEIC(7, BC_INITIAL_VELOCITY, "Moving", true, {}, {0.5, 0.0, 0.0}));
  set->icSet->addIC(new CAEIC(8, BC_INITIAL_VELOCITY, "At rest", true, {}, {0.0, blank, 0.0}));
  set->icSet->addIC(new CAEIC(9, BC_INITIAL_PRESSURE, "Pressurised", true, {}, {2.0e5}));
  auto* weight = new CAEBodyC(30);
  weight->setCombo(30, "Weight", BC_BODY_FORCE, 3);
  weight->addStep(1, 1.0, {0.0, -9810.0, 0.0}, kvGph::ConditionStepValue);
  set->dcSet->add(30, weight);
  auto* idle = new CAEBodyC(31);
  idle->setCombo(31, "Idle", BC_BODY_FORCE, 3);
  idle->addStep(1, 1.0, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  set->dcSet->add(31, idle);
  const std::string all = warningsOf(dir, set);
  for (const char* name : {"\"Moving\"", "\"Pressurised\"", "\"Weight\""})
    EXPECT_NE(all.find(name), std::string::npos) << name << "\n" << all;
  for (const char* name : {"\"At rest\"", "\"Idle\""}) EXPECT_EQ(all.find(name), std::string::npos) << name << "\n" << all;
  EXPECT_NE(all.find("left out"), std::string::npos) << all;
}

// simpleFoam and pisoFoam solve no temperature: a heat condition of the flow (a wall temperature,
// even one of 0, a heat flux, a film, a heat generation, an initial temperature) is named as left
// out for that reason, where its walls were written as if it were not there. An insulated wall,
// or a flux of 0, is what the case holds and goes unnamed.
TEST(OpenFoamCase, HeatConditionsTheCaseLeavesOutAreNamed) {
  const double blank = kvUnit::invalidValue();
  const fs::path dir = ownFolder("openfoam-heat-left-out");
  auto* set = channelCase(ANALYSIS_STATIC, true);
  const struct {
    unsigned id;
    const char* name;
    BCType type;
    std::vector<double> values;
  } heat[] = {{3, "Hot wall", BC_TEMPERATURE, {350.0}}, {4, "Frozen wall", BC_TEMPERATURE, {0.0}},
              {5, "Heated wall", BC_HEAT_FLUX, {500.0}}, {6, "Film", BC_CONVECTION, {10.0, 293.0}},
              {7, "Insulated", BC_PERFECTLY_INSULATED, {}}, {8, "No flux", BC_HEAT_FLUX, {0.0}},
              {9, "Blank wall", BC_TEMPERATURE, {blank}}};
  for (const auto& h : heat) {
    auto* bc = new CAEBC(h.id, h.name, h.type, 1);
    bc->addStep(1, 1.0, std::vector<bool>(h.values.size(), true), h.values, kvGph::ConditionStepValue);
    set->bcSet->addBC(bc);
  }
  // A heat generation of the fluid, a body condition, is no body force.
  auto* source = new CAEBodyC(30);
  source->setCombo(30, "Heat source", BC_INTERNAL_HEAT_GENERATION, 1);
  source->addStep(1, 1.0, {5.0e6}, kvGph::ConditionStepValue);
  set->dcSet->add(30, source);
  // Nor is an initial temperature a start at rest: it was named for "the fields of the case start
  // at rest and at the pressure level 0".
  set->icSet->addIC(new CAEIC(31, BC_INITIAL_TEMPERATURE, "Warm start", true, {}, {293.15}));
  const std::string all = warningsOf(dir, set);
  for (const char* name :
       {"\"Hot wall\"", "\"Frozen wall\"", "\"Heated wall\"", "\"Film\"", "\"Heat source\"", "\"Warm start\""})
    EXPECT_NE(all.find(std::string(name) + " is left out: the case solves no temperature"), std::string::npos)
        << name << "\n" << all;
  for (const char* name : {"\"Insulated\"", "\"No flux\"", "\"Blank wall\""})
    EXPECT_EQ(all.find(name), std::string::npos) << name << "\n" << all;
}

// The case is laminar, incompressible and viscous: a flow study whose governing equation is a
// RANS one (a turbulence model), a compressible one or an inviscid (Euler) one is solved otherwise
// than it says, and the case names the equation as left out, where it was written without a word
// on the console (the incompressible Euler study too, solved with the fluid's viscosity and
// no-slip walls). The laminar incompressible Navier-Stokes equations, and a study that names
// none, go unnamed.
TEST(OpenFoamCase, ATurbulentOrCompressibleEquationTheCaseLeavesOutIsNamed) {
  const struct {
    unsigned equation;  // the study's governing equation (its SU2 solver number)
    const char* name;   // in the note; empty for none
    const char* why;
  } cases[] = {
      {0, "", ""},
      {1, "Incompressible Euler", "simpleFoam and pisoFoam solve a viscous flow"},
      {2, "", ""},
      {3, "Incompressible RANS", "the case is laminar"},
      {4, "Euler", "simpleFoam and pisoFoam solve an incompressible flow"},
      {4, "Euler", "and simpleFoam and pisoFoam solve a viscous flow"},
      {5, "Navier-Stokes", "simpleFoam and pisoFoam solve an incompressible flow"},
      {6, "RANS", "the case is laminar"},
      {6, "RANS", "incompressible flow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.equation);
    const fs::path dir = ownFolder("openfoam-equations") / std::to_string(c.equation);
    fs::remove_all(dir);
    auto* set = channelCase(ANALYSIS_STATIC, true);
    set->solvePart->cfdSolver = c.equation;
    set->solvePart->turbulenceModel = c.equation == 3 || c.equation == 6 ? 3 : 0;
    const std::string all = warningsOf(dir, set);
    if (*c.name) {
      EXPECT_NE(all.find(std::string("the governing equation \"") + c.name + "\" is left out: "), std::string::npos)
          << all;
      EXPECT_NE(all.find(c.why), std::string::npos) << all;
    } else {
      EXPECT_EQ(all.find("governing equation"), std::string::npos) << all;
    }
  }
}

// The fields hold the conditions of load step 1: a condition that changes in a later step
// refuses the case before any field is written, naming it, where pisoFoam ran the whole study with
// the inlet of step 1. A condition that holds in every step is written.
TEST(OpenFoamCase, AConditionThatChangesAfterLoadStepOneRefusesTheCase) {
  for (const bool changes : {true, false}) {
    SCOPED_TRACE(changes);
    const fs::path dir = ownFolder("openfoam-steps") / (changes ? "changes" : "holds");
    fs::remove_all(dir);
    auto* set = channelCase(ANALYSIS_TRANSIENT, true);
    ASSERT_TRUE(set->solvePart->setStepEndTimes(2, {1.0, 2.0}));
    set->bcSet->getBCs().at(1)->addStep(2, 2.0, {true, true, true}, {changes ? 0.002 : 0.001, 0.0, 0.0},
                                        kvGph::ConditionStepValue);
    Study study(set);
    const std::string message =
        refusalOf([&] { OpenFoamControl().writeScripts(dir.string(), &study.repository); });
    if (changes) {
      EXPECT_NE(message.find("\"Inlet\" changes in load step 2"), std::string::npos) << message;
      EXPECT_FALSE(fs::exists(dir / "0/U"));
    } else {
      EXPECT_EQ(message, "");
      EXPECT_TRUE(fs::exists(dir / "0/U"));
    }
  }
}

TEST(OpenFoamCase, HubWritesTheCase) {
  const fs::path dir = ownFolder("openfoam") / "hub-case";
  fs::remove_all(dir);
  CCaeHub hub;
  hub.setCAE(1, channelCase(ANALYSIS_STATIC, true));
  hub.setActiveDocument(1, "Channel", "OpenFOAM");
  CaeStatus status = hub.writeOpenFoamSolverScript(dir.string());
  EXPECT_TRUE(status.ok) << status.message;
  EXPECT_TRUE(fs::exists(dir / "0/p"));
}

namespace {

/// The condition on the one patch ID_1 of `onePatchFields`, in mm, t, s (velocities in mm/s,
/// pressures in MPa): its kind, its inlet or outlet sub-kind (0 for the other conditions) and
/// its row of load step 1.
struct OnePatchCondition {
  BCType type;
  int kind;
  std::vector<bool> flags;
  std::vector<double> values;
};

/// Writes a steady case of the one wall patch ID_1 that `condition` claims into `dir` and reads
/// its 0/U and 0/p; false with the writer's error in `p` when the case is refused.
bool onePatchFields(const fs::path& dir, const OnePatchCondition& condition, std::string& u, std::string& p) {
  fs::remove_all(dir);
  fs::create_directories(dir / "constant/polyMesh");
  writeFile(dir / "constant/polyMesh/boundary",
            "FoamFile\n{\n    object      boundary;\n}\n1\n(\n    ID_1\n    {\n        type            wall;\n"
            "        nFaces          10;\n        startFace       100;\n    }\n)\n");
  auto* set = new CAESet(1, DOC_GENERIC);
  set->systemPart->physicsType = PHYSICS_FLUID;
  set->systemPart->analysisType = ANALYSIS_STATIC;
  set->systemPart->unitSystem = 3;
  set->meshPart->lengthScale = 0.001;
  auto* bc = new CAEBC(1, "Opening", condition.type, int(condition.values.size()));
  bc->addStep(1, new BCEntry(1.0, condition.flags, condition.values, kvGph::ConditionStepValue,
                             BCSubType(condition.kind)));
  set->bcSet->addBC(bc);
  Study study(set);
  try {
    OpenFoamControl().writeScripts(dir.string(), &study.repository);
  } catch (const Viraz::ExceptionHandler& e) {
    p = e.what();
    return false;
  }
  u = readFile(dir / "0/U");
  p = readFile(dir / "0/p");
  return true;
}

}  // namespace

// A component left blank holds the unset marker (about 7.88861e-31). In the fields it is 0, as a
// component the row does not hold; neither the marker nor its unit conversion (7.88861e-34 from
// millimetres per second) may reach 0/U or 0/p.
TEST(OpenFoamCase, BlankComponentsAreZeroNeverTheMarker) {
  const double unset = kvUnit::dInvalidValue;
  struct Case {
    const char* what;
    BCType type;
    int kind;  // inlet or outlet sub-kind; 0 for the other conditions
    std::vector<bool> flags;
    std::vector<double> values;
    const char* field;     // "U" or "p"
    const char* expected;  // the entry line of the patch ID_1
  };
  const std::vector<Case> table = {
      {"velocity, two free components", BC_VELOCITY, 0, {false, true, false}, {unset, 500.0, unset}, "U",
       "        value           uniform ( 0 0.5 0 );"},
      {"displacement, one free component", BC_DISPLACEMENT, 0, {true, false, true}, {0.1, unset, 0.0}, "U",
       "        value           uniform ( 0.0001 0 0 );"},
      {"velocity inlet, blank components", BC_INLET, 3, std::vector<bool>(6, true),
       {293.0, unset, unset, 2000.0, unset, unset}, "U", "        value           uniform ( 2 0 0 );"},
      {"pressure inlet, blank pressure and direction", BC_INLET, 4, std::vector<bool>(6, true),
       {293.0, unset, 1000.0, unset, unset, unset}, "p", "        value           uniform 0;"},
      {"pressure, blank", BC_PRESSURE, 0, {true}, {unset}, "p", "        value           uniform 0;"},
      {"pressure outlet, blank", BC_OUTLET, 6, {true}, {unset}, "p", "        value           uniform 0;"},
  };
  for (const Case& c : table) {
    std::string u, p;
    if (!onePatchFields(ownFolder("openfoam") / plainName(c.what),
                        {c.type, c.kind, c.flags, c.values}, u, p)) {
      ADD_FAILURE() << c.what << ": " << p;
      continue;
    }
    for (const std::string* text : {&u, &p})
      for (const char* digits : {"7.8886", "788861"})
        EXPECT_EQ(text->find(digits), std::string::npos) << c.what << ":\n" << *text;
    const std::string& field = std::string(c.field) == "U" ? u : p;
    EXPECT_NE(field.find("    ID_1\n    {\n"), std::string::npos) << c.what;
    EXPECT_NE(field.find(c.expected), std::string::npos) << c.what << ":\n" << field;
  }
}

// A velocity component left free is the flow's own: the patch holds the imposed components at
// their values and lets the free ones take the cells' (directionMixed), where a fixedValue held
// them at 0; a velocity that imposes all three stays a fixedValue. A displacement gives the wall
// the velocity of its components, so a component it leaves free is the flow's own too.
TEST(OpenFoamCase, AFreeVelocityComponentIsLeftToTheFlow) {
  const double unset = kvUnit::dInvalidValue;
  struct Case {
    const char* what;
    BCType type;
    std::vector<bool> flags;
    std::vector<double> values;
    std::vector<std::string> expected;  // entry lines of the patch ID_1 in 0/U
  };
  const std::vector<Case> table = {
      {"y free", BC_VELOCITY, {true, false, true}, {2000.0, unset, 0.0},
       {"        type            directionMixed;", "        refValue        uniform ( 2 0 0 );",
        "        refGradient     uniform ( 0 0 0 );", "        valueFraction   uniform ( 1 0 0 0 0 1 );",
        "        value           uniform ( 2 0 0 );"}},
      {"only z imposed", BC_VELOCITY, {false, false, true}, {unset, unset, -500.0},
       {"        type            directionMixed;", "        refValue        uniform ( 0 0 -0.5 );",
        "        valueFraction   uniform ( 0 0 0 0 0 1 );"}},
      {"all free", BC_VELOCITY, {false, false, false}, {unset, unset, unset},
       {"        type            directionMixed;", "        valueFraction   uniform ( 0 0 0 0 0 0 );"}},
      {"all imposed", BC_VELOCITY, {true, true, true, false, false, false}, {1000.0, 0.0, 0.0, unset, unset, unset},
       {"        type            fixedValue;\n        value           uniform ( 1 0 0 );\n    }"}},
      {"displacement, x free", BC_DISPLACEMENT, {false, true, true, false, false, false},
       {unset, 3000.0, 0.0, unset, unset, unset},
       {"        type            directionMixed;", "        refValue        uniform ( 0 3 0 );",
        "        valueFraction   uniform ( 0 0 0 1 0 1 );", "        value           uniform ( 0 3 0 );"}},
      {"displacement, all imposed", BC_DISPLACEMENT, {true, true, true, false, false, false},
       {1000.0, 0.0, 0.0, unset, unset, unset},
       {"        type            fixedValue;\n        value           uniform ( 1 0 0 );\n    }"}},
      // A velocity inlet (kind 3): its row holds its velocity after its temperature, pressure and
      // density.
      {"velocity inlet, y free", BC_INLET, {true, true, true, true, false, true}, {293.0, unset, unset, 2000.0, unset, 0.0},
       {"        type            directionMixed;", "        refValue        uniform ( 2 0 0 );",
        "        valueFraction   uniform ( 1 0 0 0 0 1 );", "        value           uniform ( 2 0 0 );"}},
      {"velocity inlet, all imposed", BC_INLET, std::vector<bool>(6, true), {293.0, unset, unset, 2000.0, 0.0, 0.0},
       {"        type            fixedValue;\n        value           uniform ( 2 0 0 );\n    }"}},
  };
  for (const Case& c : table) {
    std::string u, p;
    const OnePatchCondition condition{c.type, c.type == BC_INLET ? 3 : 0, c.flags, c.values};
    if (!onePatchFields(ownFolder("openfoam-free") / plainName(c.what), condition, u, p)) {
      ADD_FAILURE() << c.what << ": " << p;
      continue;
    }
    for (const std::string& line : c.expected) EXPECT_NE(u.find(line + "\n"), std::string::npos) << c.what << ":\n" << u;
  }
}

// The note on the mesh names the model length unit it was scaled from: millimetres for every
// system that measures lengths in millimetres (the decatonne and the nanosecond systems, 9 and
// 17, included), centimetres for the microsecond one (16), where these three were named metres
// beside a mesh scaled by 0.001 or 0.01.
TEST(OpenFoamCase, TheMeshNoteNamesTheModelLengthUnit) {
  const struct {
    int system;
    const char* unit;
  } cases[] = {{1, "m"},  {2, "m"},  {3, "mm"},  {7, "mm"},  {9, "mm"},        {12, "mm"},       {17, "mm"},
               {6, "cm"}, {11, "cm"}, {16, "cm"}, {8, "um"}, {13, "um"}, {4, "in or ft"}, {15, "in or ft"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    const fs::path dir = ownFolder("openfoam") / ("unit-word-" + std::to_string(c.system));
    fs::remove_all(dir);
    auto* set = channelCase(ANALYSIS_STATIC, true);
    set->systemPart->unitSystem = c.system;
    Study study(set);
    OpenFoamControl().writeScripts(dir.string(), &study.repository);
    const std::string control = readFile(dir / "system/controlDict");
    EXPECT_NE(control.find(std::string("scaled from the model length unit ") + c.unit + " to metres,"), std::string::npos)
        << control;
  }
}

// Condition values are converted from the case's unit system into SI; a case whose unit system
// is not known is refused before any folder or file is made, as every other deck does.
TEST(OpenFoamCase, UnknownUnitSystemIsRefused) {
  for (int system : {0, 18, -1}) {
    const fs::path dir = ownFolder("openfoam") / ("units-" + std::to_string(system));
    fs::remove_all(dir);
    auto* set = channelCase(ANALYSIS_STATIC, true, 2.5);
    set->systemPart->unitSystem = system;
    Study study(set);
    const std::string message =
        refusalOf([&] { OpenFoamControl().writeScripts(dir.string(), &study.repository); });
    EXPECT_NE(message.find("units of the case are not known"), std::string::npos) << system << ": " << message;
    EXPECT_FALSE(fs::exists(dir)) << system;
  }
}

// The case is a steady or a transient flow. A study of no analysis type, or of one that is
// neither, went to pisoFoam with the steadyState scheme of a steady case: ten steps of a
// transient solver without its time derivative, ended as if solved. It is refused before any
// folder is made; a static and a transient study keep a solver and schemes that agree.
TEST(OpenFoamCase, AnAnalysisNeitherSteadyNorTransientIsRefused) {
  const struct {
    eAnalysisType analysis;
    const char* refusal;  // empty: written, with this application and ddt scheme
    const char* application;
    const char* ddt;
  } cases[] = {
      {ANALYSIS_UNDEFINED, "analysis type is not set", nullptr, nullptr},
      {ANALYSIS_MODAL, "analysis type (3) is neither", nullptr, nullptr},
      {ANALYSIS_RESPONSE_SPECTRUM, "analysis type (4) is neither", nullptr, nullptr},
      {ANALYSIS_STATIC, "", "simpleFoam", "steadyState"},
      {ANALYSIS_TRANSIENT, "", "pisoFoam", "CrankNicolson 0.9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.analysis));
    const fs::path dir = ownFolder("openfoam") / ("analysis-" + std::to_string(int(c.analysis)));
    fs::remove_all(dir);
    Study study(channelCase(c.analysis, true));
    const std::string message = refusalOf([&] { OpenFoamControl().writeScripts(dir.string(), &study.repository); });
    if (*c.refusal) {
      EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
      EXPECT_FALSE(fs::exists(dir));
      continue;
    }
    EXPECT_EQ(message, "");
    EXPECT_NE(readFile(dir / "system/controlDict").find(std::string("application     ") + c.application + ";"),
              std::string::npos);
    EXPECT_NE(readFile(dir / "system/fvSchemes").find(std::string("default         ") + c.ddt + ";"),
              std::string::npos);
  }
}

TEST(OpenFoamRun, ChannelCaseParsesAndSolves) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM is not installed";
  const fs::path dir = ownFolder("openfoam-run") / "channel";
  fs::remove_all(dir);
  writeChannelMesh(dir);
  ProcessResult mesh = foam(dir, "blockMesh");
  ASSERT_EQ(mesh.exitCode, 0) << mesh.output;

  Study study(channelCase(ANALYSIS_STATIC, true));
  study.set()->solvePart->cfdControls.iterationCount = 100;
  OpenFoamControl writer;
  writer.writeScripts(dir.string(), &study.repository);

  for (const char* file : {"system/controlDict", "system/fvSchemes", "system/fvSolution", "system/decomposeParDict",
                           "constant/transportProperties", "constant/turbulenceProperties", "0/U", "0/p",
                           "constant/polyMesh/boundary"}) {
    ProcessResult parsed = foam(dir, std::string("foamDictionary -keywords ") + file);
    EXPECT_EQ(parsed.exitCode, 0) << file << "\n" << parsed.output;
  }
  const std::string boundary = readFile(dir / "constant/polyMesh/boundary");
  EXPECT_NE(boundary.find("    ID_1\n    {\n    type            patch;"), std::string::npos) << boundary;
  EXPECT_NE(boundary.find("    ID_2\n    {\n    type            patch;"), std::string::npos) << boundary;
  // blockMesh put the two walls into the group "wall", which the openings leave.
  for (const char* patch : {"    ID_1\n", "    ID_2\n"}) {
    const std::size_t at = boundary.find(patch);
    ASSERT_NE(at, std::string::npos) << boundary;
    const std::string block = boundary.substr(at, boundary.find('}', at) - at);
    EXPECT_EQ(block.find("wall"), std::string::npos) << block;
  }
  ProcessResult check = foam(dir, "checkMesh");
  EXPECT_NE(check.output.find("Mesh OK."), std::string::npos) << check.output;

  ProcessResult solve = foam(dir, "simpleFoam", 300000);
  ASSERT_EQ(solve.exitCode, 0) << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
  const fs::path last = lastTime(dir);
  EXPECT_EQ(last.filename(), "100");
  const std::string phi = readFile(last / "phi");
  const double in = patchSum(phi, "ID_1"), out = patchSum(phi, "ID_2");
  const double expected = 0.001 * 0.01 * 0.001;  // velocity times inlet area
  EXPECT_NEAR(-in, expected, 1e-6 * expected);
  EXPECT_NEAR(out, -in, 0.01 * std::abs(in)) << in << " " << out;
}

// An inlet whose velocity imposes x (and z, across the one cell) and leaves y free, as a velocity
// condition and as a velocity inlet: OpenFOAM's tools read the patch, simpleFoam runs it, the
// inflow is the imposed velocity over the inlet and the flow turns at the inlet towards the middle
// of the channel, where a fixedValue held the y component at 0 on every face.
TEST(OpenFoamRun, AnInletWithAFreeComponentHoldsOnlyTheImposedOnes) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM is not installed";
  const double unset = kvUnit::dInvalidValue;
  const struct {
    const char* what;
    BCType type;
    BCEntry row;
  } cases[] = {
      {"free-y-inlet", BC_VELOCITY, BCEntry(1.0, {true, false, true}, {0.001, unset, 0.0}, kvGph::ConditionStepValue)},
      {"free-y-velocity-inlet", BC_INLET,
       BCEntry(1.0, {true, true, true, true, false, true}, {293.0, unset, unset, 0.001, unset, 0.0},
               kvGph::ConditionStepValue, BCSubType(3))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = ownFolder("openfoam-run") / c.what;
    fs::remove_all(dir);
    writeChannelMesh(dir);
    ASSERT_EQ(foam(dir, "blockMesh").exitCode, 0);
    Study study(channelCase(ANALYSIS_STATIC, true));
    study.set()->solvePart->cfdControls.iterationCount = 50;
    CAEBC* inlet = study.set()->bcSet->getBCs().at(1);
    inlet->type = c.type;
    inlet->addStep(1, new BCEntry(&c.row));
    OpenFoamControl().writeScripts(dir.string(), &study.repository);
    for (const auto& [entry, expected] : std::vector<std::pair<std::string, std::string>>{
             {"type", "directionMixed"}, {"valueFraction", "uniform ( 1 0 0 0 0 1 )"}}) {
      ProcessResult read = foam(dir, "foamDictionary -entry boundaryField/ID_1/" + entry + " -value 0/U");
      EXPECT_EQ(read.exitCode, 0) << read.output;
      EXPECT_NE(read.output.find(expected), std::string::npos) << entry << ": " << read.output;
    }
    ProcessResult solve = foam(dir, "simpleFoam", 300000);
    ASSERT_EQ(solve.exitCode, 0) << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
    const fs::path last = lastTime(dir);
    ASSERT_EQ(last.filename(), "50");
    const double in = patchSum(readFile(last / "phi"), "ID_1");
    const double expected = 0.001 * 0.01 * 0.001;  // velocity times inlet area
    EXPECT_NEAR(-in, expected, 1e-6 * expected);
    // The inlet's face velocities: x as imposed on every face, y the cells' own.
    const std::vector<std::array<double, 3>> faces = faceVelocities(readFile(last / "U"), "ID_1");
    double largestY = 0.0;
    for (const auto& v : faces) {
      EXPECT_NEAR(v[0], 0.001, 1e-12);
      largestY = std::max(largestY, std::abs(v[1]));
    }
    EXPECT_EQ(faces.size(), 10u);
    EXPECT_GT(largestY, 1e-9);
  }
}

// Walls whose displacement moves them along the channel at the inflow speed, holds them still
// across it and leaves z free: OpenFOAM's tools read the patch as directionMixed of that row,
// it stays a wall in the boundary file, and simpleFoam runs it with every wall face at the
// imposed speed, where a fixedValue held the freed z at 0.
TEST(OpenFoamRun, AWallDisplacementWithAFreeComponentHoldsOnlyTheImposedOnes) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM is not installed";
  const fs::path dir = ownFolder("openfoam-run") / "free-z-walls";
  fs::remove_all(dir);
  writeChannelMesh(dir);
  ASSERT_EQ(foam(dir, "blockMesh").exitCode, 0);
  auto* set = channelCase(ANALYSIS_STATIC, true);
  set->solvePart->cfdControls.iterationCount = 20;
  auto* walls = new CAEBC(3, "walls", BC_DISPLACEMENT, 6);
  const double unset = kvUnit::dInvalidValue;
  walls->addStep(1, 1.0, {true, true, false, false, false, false}, {0.001, 0.0, unset, unset, unset, unset},
                 kvGph::ConditionStepValue);
  set->bcSet->addBC(walls);
  Study study(set);
  OpenFoamControl().writeScripts(dir.string(), &study.repository);
  for (const auto& [entry, expected] : std::vector<std::pair<std::string, std::string>>{
           {"type", "directionMixed"}, {"valueFraction", "uniform ( 1 0 0 1 0 0 )"}, {"refValue", "uniform ( 0.001 0 0 )"}}) {
    ProcessResult read = foam(dir, "foamDictionary -entry boundaryField/walls/" + entry + " -value 0/U");
    EXPECT_EQ(read.exitCode, 0) << read.output;
    EXPECT_NE(read.output.find(expected), std::string::npos) << entry << ": " << read.output;
  }
  const std::string boundary = readFile(dir / "constant/polyMesh/boundary");
  const std::size_t at = boundary.find("walls");
  ASSERT_NE(at, std::string::npos) << boundary;
  EXPECT_NE(boundary.substr(at, boundary.find('}', at) - at).find("wall;"), std::string::npos) << boundary;
  ProcessResult solve = foam(dir, "simpleFoam", 300000);
  ASSERT_EQ(solve.exitCode, 0) << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
  const fs::path last = lastTime(dir);
  ASSERT_EQ(last.filename(), "20");
  const std::vector<std::array<double, 3>> faces = faceVelocities(readFile(last / "U"), "walls");
  EXPECT_FALSE(faces.empty());
  for (const auto& v : faces) {
    EXPECT_NEAR(v[0], 0.001, 1e-12);
    EXPECT_NEAR(v[1], 0.0, 1e-12);
  }
}

// OpenFOAM tells patches apart by case: on a channel whose inlet patch is "Inlet" and whose
// outlet patch is "INLET", the velocity condition "Inlet" and the pressure condition "INLET" are
// each read by OpenFOAM's own tools on the patch of their very spelling, every patch has its
// entry in both fields, and simpleFoam carries the inlet's flow out of the other patch.
TEST(OpenFoamRun, PatchesSpeltAlikeButForCaseEachTakeTheConditionOfTheirSpelling) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM is not installed";
  const fs::path dir = ownFolder("openfoam-run") / "spellings";
  fs::remove_all(dir);
  writeChannelMesh(dir, "INLET", "Inlet");
  ASSERT_EQ(foam(dir, "blockMesh").exitCode, 0);
  auto* set = channelCase(ANALYSIS_STATIC, true);  // velocity "Inlet" (id 1), pressure "Outlet" (id 2)
  set->bcSet->getBCs().at(2)->name = "INLET";
  set->solvePart->cfdControls.iterationCount = 100;
  Study study(set);
  OpenFoamControl writer;
  writer.writeScripts(dir.string(), &study.repository);
  for (const std::string& note : writer.warnings()) EXPECT_EQ(note.find("no patch"), std::string::npos) << note;

  const ProcessResult check = foam(dir, "checkMesh");
  EXPECT_NE(check.output.find("Mesh OK."), std::string::npos) << check.output;
  const std::string everyPatch = "Inlet\nINLET\nwalls\nfrontAndBack\n";
  for (const char* field : {"0/U", "0/p"}) {
    const ProcessResult keys = foam(dir, std::string("foamDictionary -entry boundaryField -keywords ") + field);
    ASSERT_EQ(keys.exitCode, 0) << field << "\n" << keys.output;
    EXPECT_EQ(keys.output, everyPatch) << field;
  }
  const struct {
    const char* field;
    const char* entry;
    const char* read;
  } entries[] = {
      {"0/U", "Inlet/type", "fixedValue"},  {"0/U", "Inlet/value", "uniform ( 0.001 0 0 )"},
      {"0/U", "INLET/type", "zeroGradient"}, {"0/p", "Inlet/type", "zeroGradient"},
      {"0/p", "INLET/type", "fixedValue"},   {"0/p", "INLET/value", "uniform 0"},
  };
  for (const auto& e : entries) {
    const ProcessResult read =
        foam(dir, std::string("foamDictionary -entry boundaryField/") + e.entry + " -value " + e.field);
    EXPECT_EQ(read.exitCode, 0) << e.field << " " << e.entry << "\n" << read.output;
    EXPECT_EQ(read.output, std::string(e.read) + "\n") << e.field << " " << e.entry;
  }

  const ProcessResult solve = foam(dir, "simpleFoam", 300000);
  ASSERT_EQ(solve.exitCode, 0) << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
  const std::string phi = readFile(lastTime(dir) / "phi");
  const double in = patchSum(phi, "Inlet"), out = patchSum(phi, "INLET");
  const double expected = 0.001 * 0.01 * 0.001;  // velocity times inlet area
  EXPECT_NEAR(-in, expected, 1e-6 * expected);
  EXPECT_NEAR(out, -in, 0.01 * std::abs(in)) << in << " " << out;
}

/// pisoFoam's run of the channel in `dir` as a transient study of one load step to `end` stepped
/// by the time step `dt`, after blockMesh; `control` receives the controlDict written.
ProcessResult pisoChannel(const fs::path& dir, double end, double dt, std::string& control) {
  fs::remove_all(dir);
  writeChannelMesh(dir);
  EXPECT_EQ(foam(dir, "blockMesh").exitCode, 0);
  {
    Study study(channelCase(ANALYSIS_TRANSIENT, true));
    SubstepData substeps;
    substeps.autoTimeStepping = 2;  // off: the time step given
    substeps.defineBy = 1;
    substeps.initialTimeStep = dt;
    EXPECT_TRUE(study.set()->solvePart->setStepEndTimes(1, {end}));
    EXPECT_TRUE(study.set()->solvePart->setSubstepSettings(substeps));
    OpenFoamControl().writeScripts(dir.string(), &study.repository);
  }
  control = readFile(dir / "system/controlDict");
  return foam(dir, "pisoFoam", 300000);
}

// OpenFOAM takes a case by its absolute path and drops every blank, tab and quote from it, so that
// blockMesh and the solvers read another folder (or stop, when its checks are on), and it stops at
// a case path beyond 1023 bytes: a case folder whose path is such is refused before anything is
// written, naming the character or the length. Other unusual
// names (commas, semicolons, backslashes, a leading dash, letters beyond ASCII, a name of 200
// characters, a path of 1023 bytes) are written, and OpenFOAM reads the case there.
TEST(OpenFoamRun, ACaseFolderIsRefusedWherePathHoldsWhatOpenFoamDrops) {
  // Its real path: the lengths below are those OpenFOAM sees.
  fs::remove_all(ownFolder("openfoam-names"));
  const fs::path base = fs::canonical(ownFolder("openfoam-names"));
  // A path below the base of exactly `length` bytes, in names of at most 201 bytes.
  const auto pathOfLength = [&](std::size_t length) {
    std::string path = (base / "deep").string();
    while (length - path.size() > 202) path += "/" + std::string(200, 'd');
    return fs::path(path + "/" + std::string(length - path.size() - 1, 'd'));
  };
  const bool longPaths = (base / "deep").string().size() < 900;
  const fs::path blank = base / "Bruecke, Variante 2";
  fs::create_directories(blank);
  struct Refused {
    fs::path folder;
    const char* named;
  };
  std::vector<Refused> refused = {{blank / "run 1", "a blank"},
                                  {base / "tab\there", "a tab"},
                                  {base / "Anna's_case", "a single quote"},
                                  {base / "the_\"best\"_case", "a double quote"}};
  if (longPaths) refused.push_back({pathOfLength(1024), "1024 bytes long"});
  for (const Refused& r : refused) {
    Study study(channelCase(ANALYSIS_STATIC, true));
    const std::string why = refusalOf([&] { OpenFoamControl().writeScripts(r.folder.string(), &study.repository); });
    EXPECT_NE(why.find(r.named), std::string::npos) << r.folder << ": " << why;
    EXPECT_NE(why.find("OpenFOAM"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(r.folder)) << r.folder;
  }

  std::vector<fs::path> written = {base / "a,b;c", base / "back\\slash", base / "-leading-dash",
                                   base / "Br\xc3\xbc" "cke_\xe6\x97\xa5\xe6\x9c\xac", base / std::string(200, 'n')};
  if (longPaths) written.push_back(pathOfLength(1023));
  for (const fs::path& dir : written) {
    Study study(channelCase(ANALYSIS_STATIC, true));
    if (haveFoam()) {
      writeChannelMesh(dir);
      ASSERT_EQ(foam(dir, "blockMesh").exitCode, 0) << dir;
    }
    EXPECT_EQ(refusalOf([&] { OpenFoamControl().writeScripts(dir.string(), &study.repository); }), "") << dir;
    EXPECT_TRUE(fs::exists(dir / "0/U")) << dir;
    if (!haveFoam()) continue;
    const ProcessResult check = foam(dir, "checkMesh");
    EXPECT_NE(check.output.find("Mesh OK."), std::string::npos) << dir << "\n" << check.output;
    const ProcessResult parsed = foam(dir, "foamDictionary -keywords 0/U");
    EXPECT_EQ(parsed.exitCode, 0) << dir << "\n" << parsed.output;
    EXPECT_NE(parsed.output.find("boundaryField"), std::string::npos) << parsed.output;
  }
}

// A mesh whose boundary holds constraint patches beyond the plain ones (a slipping cyclic pair,
// say, from a mesh made elsewhere) gives them their constraint type in every field: OpenFOAM
// refuses any other field type on such a patch, and a noSlip on them stopped simpleFoam at its
// start ("inconsistent patch and patchField types").
TEST(OpenFoamRun, EveryConstraintPatchKeepsItsTypeInTheFields) {
  const fs::path dir = ownFolder("openfoam-run") / "constraints";
  fs::remove_all(dir);
  fs::create_directories(dir / "constant/polyMesh");
  const char* const types[] = {"cyclicSlip", "cyclicACMI", "cyclicPeriodicAMI", "processorCyclic",
                               "nonuniformTransformCyclic"};
  std::string boundary = "FoamFile\n{\n    version     2.0;\n    format      ascii;\n    class       polyBoundaryMesh;\n"
                         "    object      boundary;\n}\n\n5\n(\n";
  for (const char* type : types)
    boundary += std::string("    side_") + type + "\n    {\n        type            " + type +
                ";\n        nFaces          1;\n        startFace       0;\n    }\n";
  writeFile(dir / "constant/polyMesh/boundary", boundary + ")\n");
  {
    Study study(channelCase(ANALYSIS_STATIC, true));
    OpenFoamControl().writeScripts(dir.string(), &study.repository);
  }
  const std::string u = readFile(dir / "0/U"), p = readFile(dir / "0/p");
  for (const char* type : types) {
    const std::string entry = std::string("    side_") + type + "\n    {\n        type            " + type + ";\n    }\n";
    EXPECT_NE(u.find(entry), std::string::npos) << type << "\n" << u;
    EXPECT_NE(p.find(entry), std::string::npos) << type << "\n" << p;
  }

  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM is not installed";
  const fs::path run = ownFolder("openfoam-run") / "slipping-sides";
  fs::remove_all(run);
  writeChannelMesh(run);
  std::string dict = readFile(run / "system/blockMeshDict");
  const std::string walls = "    walls { type wall; faces ((0 1 5 4) (3 7 6 2)); }\n";
  ASSERT_NE(dict.find(walls), std::string::npos);
  dict.replace(dict.find(walls), walls.size(),
               "    bottom { type cyclicSlip; neighbourPatch top; faces ((0 1 5 4)); }\n"
               "    top { type cyclicSlip; neighbourPatch bottom; faces ((3 7 6 2)); }\n");
  writeFile(run / "system/blockMeshDict", dict);
  ProcessResult mesh = foam(run, "blockMesh");
  ASSERT_EQ(mesh.exitCode, 0) << mesh.output;
  Study study(channelCase(ANALYSIS_STATIC, true));
  study.set()->solvePart->cfdControls.iterationCount = 5;
  OpenFoamControl().writeScripts(run.string(), &study.repository);
  ProcessResult solve = foam(run, "simpleFoam");
  EXPECT_EQ(solve.exitCode, 0) << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
  EXPECT_EQ(lastTime(run).filename(), "5");
}

TEST(OpenFoamRun, TransientAndClosedCases) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM is not installed";
  // pisoFoam, five steps.
  const fs::path piso = ownFolder("openfoam-run") / "piso";
  std::string control;
  ProcessResult solve = pisoChannel(piso, 0.05, 0.01, control);
  EXPECT_EQ(solve.exitCode, 0) << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
  EXPECT_TRUE(fs::exists(piso / "0.05/U")) << solve.output.substr(solve.output.size() > 2000 ? solve.output.size() - 2000 : 0);

  // A closed box whose one moving wall drives the flow has no pressure condition at all.
  const fs::path cavity = ownFolder("openfoam-run") / "cavity";
  fs::remove_all(cavity);
  writeChannelMesh(cavity);
  ASSERT_EQ(foam(cavity, "blockMesh").exitCode, 0);
  {
    auto* set = new CAESet(1, DOC_GENERIC);
    set->systemPart->analysisType = ANALYSIS_STATIC;
    set->systemPart->unitSystem = 1;
    set->meshPart->lengthScale = 1.0;
    auto* lid = new CAEBC(3, "walls", BC_DISPLACEMENT, 3);
    lid->addStep(1, 1.0, {true, true, true}, {0.001, 0.0, 0.0}, kvGph::ConditionStepValue);
    set->bcSet->addBC(lid);
    set->solvePart->setStepEndTimes(1, {20.0});
    Study study(set);
    OpenFoamControl().writeScripts(cavity.string(), &study.repository);
  }
  EXPECT_NE(readFile(cavity / "constant/polyMesh/boundary").find("type            wall;"), std::string::npos);
  ProcessResult closed = foam(cavity, "simpleFoam", 300000);
  EXPECT_EQ(closed.exitCode, 0) << closed.output.substr(closed.output.size() > 4000 ? closed.output.size() - 4000 : 0);
  EXPECT_TRUE(fs::exists(cavity / "20/U"));
}

namespace {

/// The blockMeshDict of the example case with its vertices written out, so that blockMesh
/// needs no compiler.
std::string literalBlockMesh(std::string text) {
  const double ri = 0.5, ro = 1.0, xm = 2.0, ym = 2.0, ri45 = ri * std::sqrt(0.5), ro45 = ro * std::sqrt(0.5);
  const double xy[19][2] = {{ri, 0},     {ro, 0},     {xm, 0},      {xm, ro45},     {ro45, ro45},
                            {ri45, ri45}, {xm, ym},    {ro45, ym},   {0, ym},        {0, ro},
                            {0, ri},     {-ri, 0},    {-ro, 0},     {-xm, 0},       {-xm, ro45},
                            {-ro45, ro45}, {-ri45, ri45}, {-xm, ym}, {-ro45, ym}};
  std::ostringstream vertices;
  vertices.precision(17);
  vertices << "vertices\n(\n";
  for (double z : {-0.5, 0.5})
    for (const auto& p : xy) vertices << "    (" << p[0] << " " << p[1] << " " << z << ")\n";
  vertices << ");\n";
  const std::size_t begin = text.find("vertices #codeStream");
  const std::size_t end = text.find("\n};\n", begin) + 4;
  text.replace(begin, end - begin, vertices.str());
  for (const char* name : {"rInner45", "rOuter45"}) {
    const std::size_t at = text.find(std::string("\n") + name);
    text.erase(at, text.find('\n', at + 1) - at);
  }
  return text;
}

std::string withoutFunctions(std::string text) {
  const std::size_t begin = text.find("functions\n{");
  return text.substr(0, begin);
}

}  // namespace

// A transient study whose first load step is shorter than the time step it is stepped by (a step
// of 0.5 s under a time step of 1 s, one substep of the whole step) goes to pisoFoam in steps of
// that load step, as ccx takes the step's period for its first increment, where deltaT 1 beside
// endTime 0.5 ended pisoFoam at once without a step and the case had no fields but those at 0.
TEST(OpenFoamRun, AFirstStepShorterThanItsTimeStepIsSteppedWhole) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM is not installed";
  const fs::path dir = ownFolder("openfoam-run") / "short-step";
  std::string control;
  ProcessResult solve = pisoChannel(dir, 0.5, 1.0, control);
  EXPECT_NE(control.find("endTime         0.5;\ndeltaT          0.5;\n"), std::string::npos) << control;
  EXPECT_EQ(solve.exitCode, 0) << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
  EXPECT_TRUE(fs::exists(dir / "0.5/U")) << solve.output.substr(solve.output.size() > 2000 ? solve.output.size() - 2000 : 0);
}

TEST(OpenFoamExample, FilesAreFlatAndRepeat) {
  const fs::path dir = ownFolder("openfoam-example");
  OpenFoamControl writer;
  writer.writeDummyControlFile(dir.string(), nullptr);
  std::string first;
  for (const char* file : {"blockMeshDict", "controlDict", "decomposeParDict", "fvSchemes", "fvSolution", "p", "U"}) {
    ASSERT_TRUE(fs::exists(dir / file)) << file;
    first += readFile(dir / file);
  }
  EXPECT_NE(readFile(dir / "blockMeshDict").find("\nzmin    -0.5;\n"), std::string::npos);
  EXPECT_EQ(readFile(dir / "p").find("zeroPlane"), std::string::npos);
  EXPECT_NE(readFile(dir / "p").find("This is OpenFoam P file that generated by KORVAN."), std::string::npos);
  CAERep repository;
  writer.writeDummyControlFile(dir.string(), &repository);
  std::string second;
  for (const char* file : {"blockMeshDict", "controlDict", "decomposeParDict", "fvSchemes", "fvSolution", "p", "U"})
    second += readFile(dir / file);
  EXPECT_EQ(first, second);
  // A folder that is not there is not made.
  EXPECT_THROW(writer.writeDummyControlFile((dir / "missing").string(), nullptr), Viraz::ExceptionHandler);
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(OpenFoamExample, PotentialFlowAroundTheCylinder) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM is not installed";
  const fs::path dir = ownFolder("openfoam-example") / "flat";
  fs::create_directories(dir);
  OpenFoamControl().writeDummyControlFile(dir.string(), nullptr);
  for (const char* file : {"blockMeshDict", "controlDict", "decomposeParDict", "fvSchemes", "fvSolution", "p", "U"}) {
    ProcessResult parsed = foam(dir, std::string("foamDictionary -disableFunctionEntries -keywords ") + file);
    EXPECT_EQ(parsed.exitCode, 0) << file << "\n" << parsed.output;
    EXPECT_EQ(parsed.output.find("Warning"), std::string::npos) << file << "\n" << parsed.output;
  }

  const fs::path run = ownFolder("openfoam-example") / "case";
  fs::remove_all(run);
  for (const char* sub : {"system", "0", "constant"}) fs::create_directories(run / sub);
  writeFile(run / "system/blockMeshDict", literalBlockMesh(readFile(dir / "blockMeshDict")));
  writeFile(run / "system/controlDict", withoutFunctions(readFile(dir / "controlDict")));
  for (const char* file : {"fvSchemes", "fvSolution", "decomposeParDict"}) fs::copy_file(dir / file, run / "system" / file);
  for (const char* file : {"U", "p"}) fs::copy_file(dir / file, run / "0" / file);
  ProcessResult mesh = foam(run, "blockMesh");
  ASSERT_EQ(mesh.exitCode, 0) << mesh.output;
  ProcessResult check = foam(run, "checkMesh");
  EXPECT_NE(check.output.find("Mesh OK."), std::string::npos) << check.output;
  ProcessResult solve = foam(run, "potentialFoam -writep -writephi && postProcess -func writeCellCentres -latestTime");
  ASSERT_EQ(solve.exitCode, 0) << solve.output;

  // The cell above the cylinder's top: |U| = U (1 + R^2 / r^2), 2 U at the wall.
  const fs::path last = lastTime(run);
  auto vectors = [](const std::string& text) {
    std::vector<std::array<double, 3>> out;
    const std::size_t at = text.find("internalField   nonuniform List<vector>");
    std::istringstream in(text.substr(text.find('\n', at) + 1));
    std::size_t n = 0;
    char c = 0;
    in >> n >> c;
    for (std::size_t i = 0; i < n; ++i) {
      std::array<double, 3> v{};
      in >> c >> v[0] >> v[1] >> v[2] >> c;
      out.push_back(v);
    }
    return out;
  };
  const auto centres = vectors(readFile(last / "C"));
  const auto velocity = vectors(readFile(last / "U"));
  ASSERT_EQ(centres.size(), velocity.size());
  ASSERT_FALSE(centres.empty());
  std::size_t best = 0;
  double bestScore = 1e30;
  for (std::size_t i = 0; i < centres.size(); ++i) {
    const double score = std::abs(centres[i][0]) + std::abs(centres[i][1] - 0.5);
    if (centres[i][1] > 0.5 && score < bestScore) bestScore = score, best = i;
  }
  const auto& u = velocity[best];
  EXPECT_NEAR(std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]), 2.0, 0.2)
      << centres[best][0] << " " << centres[best][1];

  // The fields close the half channel but for its ends: 1 m/s through the inlet's 2 m by 1 m
  // enters, as much leaves through the outlet (to the case's own potential solve, a relative
  // tolerance of 0.01 on the first of its correctors: 1.1e-4 of the flux was measured), and
  // nothing passes the cylinder and the planes of symmetry.
  const std::string phi = readFile(last / "phi");
  const double in = patchSum(phi, "left"), out = patchSum(phi, "right");
  EXPECT_NEAR(-in, 2.0, 2e-6) << phi.substr(0, 200);
  EXPECT_NEAR(out, -in, 1e-3 * std::abs(in));
  for (const char* closed : {"down", "up", "cylinder"}) EXPECT_EQ(patchSum(phi, closed), 0.0) << closed;
}

// A transient study whose time step does not divide its time (0.05 s in steps of 0.03 s) ends at
// its end time: pisoFoam takes no shorter last step, and ran on to 0.06 s, a fifth past the
// study's end, its last fields written there. The case steps by the longest step up to the
// study's that divides the time evenly (0.025 s). A step that divides it only in a fraction of
// many digits (0.07 s in three steps of 0.0233...) goes out in twelve of them: cut to six, three
// steps ended 1e-7 short, and pisoFoam wrote its last fields at 0.0699999.
TEST(OpenFoamRun, ATimeStepThatDoesNotDivideTheStudyEndsAtItsEndTime) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM is not installed";
  const struct {
    const char* folder;
    double end, step;
    const char* times;  // the endTime and deltaT lines of controlDict
    const char* last;   // the last time folder
  } cases[] = {
      {"uneven-step", 0.05, 0.03, "endTime         0.05;\ndeltaT          0.025;\n", "0.05"},
      {"step-of-many-digits", 0.07, 0.03, "endTime         0.07;\ndeltaT          0.0233333333333;\n", "0.07"},
  };
  for (const auto& c : cases) {
    const fs::path dir = ownFolder("openfoam-run") / c.folder;
    std::string control;
    ProcessResult solve = pisoChannel(dir, c.end, c.step, control);
    EXPECT_EQ(solve.exitCode, 0) << c.folder << "\n"
                                 << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
    EXPECT_NE(control.find(c.times), std::string::npos) << control;
    EXPECT_EQ(lastTime(dir).filename(), c.last) << control;
  }
}
