// Inlets and outlets of a fluid case in the OpenFOAM case: each kind that an incompressible
// laminar case can take becomes an opening of the fields with its values, checked by checkMesh
// and a short simpleFoam run; the kinds it cannot take refuse the case before any field is
// written, so that no inlet or outlet ends up as a closed wall.

#include "BCEntry.h"
#include "CAEDC.h"
#include "CaseFixture.h"
#include "ExceptionHandler.h"
#include "MatPropDensity.h"
#include "MatPropFluid.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "OpenFoamControl.h"
#include "UnitsHub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>

using namespace kvCAE;
using namespace caseTest;

namespace {

/// The polyMesh boundary file of a mesh of two wall groups, ID_1 and ID_2, of one face each.
const std::string kTwoWalls =
    "FoamFile\n{\n    version     2.0;\n    format      ascii;\n    class       polyBoundaryMesh;\n"
    "    location    \"constant/polyMesh\";\n    object      boundary;\n}\n\n2\n(\n"
    "    ID_1\n    {\n        type            wall;\n        nFaces          1;\n        startFace       0;\n    }\n"
    "    ID_2\n    {\n        type            wall;\n        nFaces          1;\n        startFace       1;\n    }\n"
    ")\n";

const char* const kFoamBashrc = "/usr/share/openfoam/etc/bashrc";
constexpr double kHeight = 0.01, kLength = 0.1, kDepth = 0.001, kNu = 1e-6;

// The sub-kinds of the rows as the inlet and outlet conditions hand them over.
enum : int { kTotal = 1, kMassFlow = 2, kVelocity = 3, kPressure = 4, kPressureOutlet = 6, kSupersonic = 7 };

ProcessResult foam(const fs::path& folder, const std::string& command, int timeoutMs = 300000) {
  const std::string script = std::string("source ") + kFoamBashrc + " >/dev/null 2>&1; " + command;
  return run("bash", {"-c", QString::fromStdString(script)}, folder, timeoutMs);
}

/// The patches of the channel: ID_1 the inlet at x = 0, ID_2 the outlet at x = L, walls top and
/// bottom; every patch starts as a wall.
const char* const kChannelPatches = R"(    ID_1 { type wall; faces ((0 4 7 3)); }
    ID_2 { type wall; faces ((1 2 6 5)); }
    walls { type wall; faces ((0 1 5 4) (3 7 6 2)); }
    frontAndBack { type empty; faces ((0 3 2 1) (4 5 6 7)); }
)";

/// The channel's patches with its ends joined (cyclic): ID_3 its top, walls its bottom.
const char* const kJoinedChannelPatches = R"(    ID_1 { type cyclic; neighbourPatch ID_2; faces ((0 4 7 3)); }
    ID_2 { type cyclic; neighbourPatch ID_1; faces ((1 2 6 5)); }
    walls { type wall; faces ((0 1 5 4)); }
    ID_3 { type wall; faces ((3 7 6 2)); }
    frontAndBack { type empty; faces ((0 3 2 1) (4 5 6 7)); }
)";

/// A plane channel 0.1 long and 0.01 high, one cell thick, with the patches given.
ProcessResult channelMesh(const fs::path& folder, const std::string& patches = kChannelPatches) {
  fs::create_directories(folder / "system");
  writeFile(folder / "system/blockMeshDict",
            R"(FoamFile { version 2.0; format ascii; class dictionary; object blockMeshDict; }
convertToMeters 1;
vertices ( (0 0 0) (0.1 0 0) (0.1 0.01 0) (0 0.01 0) (0 0 0.001) (0.1 0 0.001) (0.1 0.01 0.001) (0 0.01 0.001) );
blocks ( hex (0 1 2 3 4 5 6 7) (40 10 1) simpleGrading (1 1 1) );
edges ();
boundary
(
)" + patches + R"();
)");
  writeFile(folder / "system/controlDict",
            "FoamFile { version 2.0; format ascii; class dictionary; object controlDict; }\n"
            "application simpleFoam; startFrom startTime; startTime 0; stopAt endTime; endTime 1; deltaT 1;\n"
            "writeControl timeStep; writeInterval 1;\n");
  return foam(folder, "blockMesh");
}

/// A steady fluid case with an inlet (id 1) and an outlet (id 2), their rows for step 0 (all
/// zero) and step 1 as the conditions give them: the inlet's temperature, pressure, density and
/// velocity, the outlet's pressure.
CAESet* openingsCase(int inletKind, const std::vector<double>& inlet, int outletKind, double outletPressure) {
  auto* set = new CAESet(1, DOC_GENERIC);
  set->systemPart->physicsType = PHYSICS_FLUID;
  set->systemPart->analysisType = ANALYSIS_STATIC;
  set->systemPart->unitSystem = 1;
  set->meshPart->lengthScale = 1.0;
  set->solvePart->cfdControls.iterationCount = 200;  // simpleFoam's
  auto* in = new CAEBC(1, "Inflow", BC_INLET, 3);
  in->addStep(0, new BCEntry(0.0, std::vector<bool>(inlet.size(), true), std::vector<double>(inlet.size(), 0.0),
                             kvGph::ConditionStepValue, BCSubType(inletKind)));
  in->addStep(1, new BCEntry(1.0, std::vector<bool>(inlet.size(), true), inlet, kvGph::ConditionStepValue,
                             BCSubType(inletKind)));
  set->bcSet->addBC(in);
  auto* out = new CAEBC(2, "Outflow", BC_OUTLET, 3);
  out->addStep(0, new BCEntry(0.0, {true}, {0.0}, kvGph::ConditionStepValue, BCSubType(outletKind)));
  out->addStep(1, new BCEntry(1.0, {true}, {outletPressure}, kvGph::ConditionStepValue, BCSubType(outletKind)));
  set->bcSet->addBC(out);
  return set;
}

struct Study {
  CAERep repository;
  explicit Study(CAESet* set) {
    repository.add(1, set);
    repository.setActiveDocument(1, "Channel", "OpenFOAM");
  }
};

/// The entry of a patch in a field file, from its name to its closing brace.
std::string patchEntry(const std::string& field, const std::string& patch) {
  const std::size_t at = field.find("\n    " + patch + "\n", field.find("boundaryField"));
  return at == std::string::npos ? std::string() : field.substr(at, field.find("    }", at) - at);
}

/// The sum of a patch's face fluxes in a phi file.
double patchFlux(const std::string& phi, const std::string& patch) {
  const std::string block = patchEntry(phi, patch);
  const std::size_t open = block.find("List<scalar>");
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
  for (double v = 0.0; n > 0 && in >> v; --n) sum += v;
  return sum;
}

fs::path lastTime(const fs::path& folder) {
  fs::path best;
  double bestTime = -1.0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    char* end = nullptr;
    const double t = std::strtod(name.c_str(), &end);
    if (!name.empty() && end && *end == 0 && t > bestTime) {
      bestTime = t;
      best = entry.path();
    }
  }
  return best;
}

TEST(OpenFoamOpenings, InletsAndOutletsBecomeOpeningsThatSimpleFoamSolves) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  const double dp = 1e-4;  // kinematic pressure, m^2/s^2
  // The flux of fully developed plane Poiseuille flow under dp.
  const double poiseuille = kHeight * kHeight / (12 * kNu) * dp / kLength * kHeight * kDepth;
  struct Case {
    const char* what;
    int inletKind;
    std::vector<double> inlet;  // temperature, pressure, density, velocity x, y, z
    const char* inletU;         // lines the inlet's entry in 0/U must hold
    const char* inletP;         // and in 0/p
    double flux;                // the inflow when the inlet fixes it, else 0
    double low, high;           // else the inflow's bounds, in Poiseuille's flux
  };
  const Case cases[] = {
      {"velocity inlet", kVelocity, {293.0, 0.0, 1000.0, 0.001, 0.0, 0.0},
       "type            fixedValue;\n        value           uniform ( 0.001 0 0 );", "type            zeroGradient;",
       0.001 * kHeight * kDepth, 0.0, 0.0},
      {"pressure inlet along x", kPressure, {293.0, dp, 1000.0, 2.0, 0.0, 0.0},
       "type            pressureDirectedInletVelocity;\n        inletDirection  uniform ( 1 0 0 );",
       "type            fixedValue;\n        value           uniform 0.0001;", 0.0, 0.97, 1.03},
      {"static-pressure inlet", kPressure, {293.0, dp, 1000.0, 0.0, 0.0, 0.0},
       "type            pressureInletUniformVelocity;", "type            fixedValue;\n        value           uniform 0.0001;",
       0.0, 0.8, 0.9},
      {"total-pressure inlet", kTotal, {293.0, dp, 1000.0, 0.0, 0.0, 0.0},
       "type            pressureInletOutletVelocity;", "type            totalPressure;\n        p0              uniform 0.0001;",
       0.0, 0.6, 0.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = ownFolder("openfoam-openings") / std::to_string(c.inletKind);
    fs::remove_all(dir);
    const ProcessResult mesh = channelMesh(dir);
    ASSERT_EQ(mesh.exitCode, 0) << mesh.output;
    Study study(openingsCase(c.inletKind, c.inlet, kPressureOutlet, 0.0));
    OpenFoamControl().writeScripts(dir.string(), &study.repository);

    const std::string U = readFile(dir / "0/U"), p = readFile(dir / "0/p");
    EXPECT_NE(patchEntry(U, "ID_1").find(c.inletU), std::string::npos) << U;
    EXPECT_NE(patchEntry(p, "ID_1").find(c.inletP), std::string::npos) << p;
    EXPECT_NE(patchEntry(U, "ID_2").find("type            inletOutlet;\n        inletValue      uniform ( 0 0 0 );"),
              std::string::npos)
        << U;
    EXPECT_NE(patchEntry(p, "ID_2").find("type            fixedValue;\n        value           uniform 0;"),
              std::string::npos)
        << p;
    const std::string boundary = readFile(dir / "constant/polyMesh/boundary");
    for (const char* opening : {"ID_1", "ID_2"})
      EXPECT_NE(boundary.find(std::string("    ") + opening + "\n    {\n    type            patch;"), std::string::npos)
          << opening << "\n" << boundary;

    const ProcessResult check = foam(dir, "checkMesh");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("Mesh OK."), std::string::npos) << check.output;
    const ProcessResult solve = foam(dir, "simpleFoam");
    ASSERT_EQ(solve.exitCode, 0) << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
    const fs::path last = lastTime(dir);
    ASSERT_EQ(last.filename(), "200");
    const std::string phi = readFile(last / "phi");
    const double in = -patchFlux(phi, "ID_1"), out = patchFlux(phi, "ID_2");
    // Fluid enters through the inlet and leaves, all of it, through the outlet.
    EXPECT_NEAR(out, in, 0.01 * std::abs(in)) << in << " " << out;
    if (c.flux > 0.0) {
      EXPECT_NEAR(in, c.flux, 1e-6 * c.flux);
    } else {
      // A static pressure along x drives the channel's Poiseuille flow. One without a direction
      // lets the fluid in at one speed across the inlet, and the flow develops over the inflow
      // length: dp = 12 nu u L / h^2 + K u^2 / 2 with the incremental pressure drop K = 0.674 of
      // parallel plates gives u = 0.84 of Poiseuille's. A total pressure loses the inflow's
      // dynamic pressure first (with u = 8.4e-3 m/s, half of u^2 is a third of dp).
      EXPECT_GT(in, c.low * poiseuille) << in / poiseuille;
      EXPECT_LT(in, c.high * poiseuille) << in / poiseuille;
    }
  }
}

// An Euler wall holds the flow in without holding it back: a slip patch of the velocity. Between
// two of them the channel's flow stays at the inlet's speed and takes no pressure to drive it,
// where a no-slip wall (which the Euler wall was written as) needs Poiseuille's drop
// 12 nu u L / h^2 and more for the inflow length.
TEST(OpenFoamOpenings, AnEulerWallLetsTheFlowSlipAlongIt) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  const double speed = 0.001;  // m/s
  const fs::path dir = ownFolder("openfoam-euler");
  fs::remove_all(dir);
  const ProcessResult mesh = channelMesh(dir);
  ASSERT_EQ(mesh.exitCode, 0) << mesh.output;
  CAESet* set = openingsCase(kVelocity, {293.0, 0.0, 1000.0, speed, 0.0, 0.0}, kPressureOutlet, 0.0);
  auto* walls = new CAEBC(3, "walls", BC_EULER_WALL, 1);
  walls->addStep(1, 1.0, {true}, {0.0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(walls);
  Study study(set);
  OpenFoamControl().writeScripts(dir.string(), &study.repository);
  EXPECT_NE(patchEntry(readFile(dir / "0/U"), "walls").find("type            slip;"), std::string::npos)
      << readFile(dir / "0/U");

  const ProcessResult solve = foam(dir, "simpleFoam && postProcess -latestTime -func \"patchAverage(name=ID_1,p)\"");
  ASSERT_EQ(solve.exitCode, 0) << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
  ASSERT_EQ(lastTime(dir).filename(), "200");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(solve.output, m, std::regex("areaAverage\\(ID_1\\) of p = ([-+0-9.eE]+)")))
      << solve.output;
  // The inlet's mean kinematic pressure over the outlet's 0.
  const double inletPressure = std::stod(m[1]);
  const double poiseuille = 12 * kNu * speed * kLength / (kHeight * kHeight);
  EXPECT_LT(std::abs(inletPressure), 0.01 * poiseuille) << inletPressure / poiseuille;
}

// Plane Couette flow: the channel's ends joined (cyclic), its bottom at rest and its top moved
// along by a velocity condition. The flow is the line u = U y / h across the channel, which
// carries U h / 2 per unit depth; the cyclic patches keep their type in the fields.
TEST(OpenFoamOpenings, AWallMovedByAVelocityDragsCouetteFlow) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  const double speed = 0.001;  // m/s
  const fs::path dir = ownFolder("openfoam-couette");
  fs::remove_all(dir);
  const ProcessResult mesh = channelMesh(dir, kJoinedChannelPatches);
  ASSERT_EQ(mesh.exitCode, 0) << mesh.output;
  auto* set = new CAESet(1, DOC_GENERIC);
  set->systemPart->physicsType = PHYSICS_FLUID;
  set->systemPart->analysisType = ANALYSIS_STATIC;
  set->systemPart->unitSystem = 1;
  set->meshPart->lengthScale = 1.0;
  set->solvePart->cfdControls.iterationCount = 500;  // simpleFoam's
  auto* lid = new CAEBC(3, "Lid", BC_VELOCITY, 3);
  lid->addStep(1, 1.0, std::vector<bool>(6, true), {speed, 0.0, 0.0, 0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(lid);
  Study study(set);
  OpenFoamControl().writeScripts(dir.string(), &study.repository);
  for (const char* field : {"0/U", "0/p"})
    for (const char* end : {"ID_1", "ID_2"})
      EXPECT_NE(patchEntry(readFile(dir / field), end).find("type            cyclic;"), std::string::npos)
          << field << " " << end;

  const ProcessResult solve = foam(dir, "simpleFoam");
  ASSERT_EQ(solve.exitCode, 0) << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
  const fs::path last = lastTime(dir);
  ASSERT_EQ(last.filename(), "500");
  const double couette = speed * kHeight / 2 * kDepth;
  EXPECT_NEAR(patchFlux(readFile(last / "phi"), "ID_2"), couette, 0.01 * couette);
}

// Stokes' first problem: the fluid of the joined channel at rest and its top set moving at U
// at time 0. pisoFoam, stepping through the study's 4 s in steps of 0.05 s, carries the flux of
// the profile U erfc(d / (2 sqrt(nu t))) at the distance d from the top, U 2 sqrt(nu t / pi) per
// unit depth (the wall at rest 10 mm away takes 4e-4 of it).
TEST(OpenFoamOpenings, AWallSetMovingDragsTheFluidAsStokesFirstProblemHasIt) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  const double speed = 0.001, end = 4.0;  // m/s, s
  const fs::path dir = ownFolder("openfoam-stokes");
  fs::remove_all(dir);
  const ProcessResult mesh = channelMesh(dir, kJoinedChannelPatches);
  ASSERT_EQ(mesh.exitCode, 0) << mesh.output;
  auto* set = new CAESet(1, DOC_GENERIC);
  set->systemPart->physicsType = PHYSICS_FLUID;
  set->systemPart->analysisType = ANALYSIS_TRANSIENT;
  set->systemPart->unitSystem = 1;
  set->meshPart->lengthScale = 1.0;
  set->solvePart->setStepEndTimes(1, {end});
  SubstepData substeps;
  substeps.autoTimeStepping = 2;  // off: the time step given
  substeps.defineBy = 1;
  substeps.initialTimeStep = 0.05;
  set->solvePart->setSubstepSettings(substeps);
  auto* lid = new CAEBC(3, "Lid", BC_VELOCITY, 3);
  lid->addStep(1, end, std::vector<bool>(6, true), {speed, 0.0, 0.0, 0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(lid);
  Study study(set);
  OpenFoamControl().writeScripts(dir.string(), &study.repository);

  const ProcessResult solve = foam(dir, "pisoFoam");
  ASSERT_EQ(solve.exitCode, 0) << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
  const fs::path last = lastTime(dir);
  ASSERT_EQ(last.filename(), "4");
  const double stokes = speed * 2 * std::sqrt(kNu * end / M_PI) * kDepth;
  const double flux = patchFlux(readFile(last / "phi"), "ID_2");
  // Cells of 1 mm across the channel (measured: 1.7 % below).
  EXPECT_NEAR(flux, stokes, 0.05 * stokes) << flux / stokes;
}

TEST(OpenFoamOpenings, KindsTheCaseCannotTakeRefuseItBeforeAnyFieldIsWritten) {
  const struct {
    const char* what;
    int inletKind;
    std::vector<double> inlet;
    int outletKind;
    const char* reason;
  } cases[] = {
      {"mass-flow inlet", kMassFlow, {293.0, 0.0, 1000.0, 0.001, 0.0, 0.0}, kPressureOutlet,
       "the inlet \"Inflow\" is a mass-flow inlet"},
      {"supersonic inlet", kSupersonic, {293.0, 1e5, 1.2, 400.0, 0.0, 0.0}, kPressureOutlet,
       "the inlet \"Inflow\" is a supersonic inlet"},
      {"inlet without its six values", kVelocity, {0.001, 0.0, 0.0}, kPressureOutlet,
       "the inlet \"Inflow\" has no temperature, pressure, density and velocity for step 1"},
      {"mass-flow outlet", kVelocity, {293.0, 0.0, 1000.0, 0.001, 0.0, 0.0}, kMassFlow,
       "the outlet \"Outflow\" is a mass-flow outlet, which the case cannot take (its outlets fix the pressure): "
       "make it a pressure outlet"},
      {"supersonic outlet", kVelocity, {293.0, 0.0, 1000.0, 0.001, 0.0, 0.0}, kSupersonic,
       "the outlet \"Outflow\" is a supersonic outlet"},
  };
  const std::string& boundaryText = kTwoWalls;
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = ownFolder("openfoam-refusals") / std::to_string(index++);
    fs::remove_all(dir);
    fs::create_directories(dir / "constant/polyMesh");
    writeFile(dir / "constant/polyMesh/boundary", boundaryText);
    Study study(openingsCase(c.inletKind, c.inlet, c.outletKind, 0.0));
    const std::string message =
        refusalOf([&] { OpenFoamControl().writeScripts(dir.string(), &study.repository); });
    EXPECT_EQ(message.rfind("Error: the OpenFOAM case is not written: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    for (const char* file : {"0/U", "0/p", "system/controlDict"}) EXPECT_FALSE(fs::exists(dir / file)) << file;
    EXPECT_EQ(readFile(dir / "constant/polyMesh/boundary"), boundaryText);
  }
}

// A far field opens the fluid to a free stream, and a velocity condition with an angular
// velocity (or a displacement with a rotation) turns its faces: the case has neither, and each
// refuses it by name, where its patch was written as a closed wall at rest (or moved along by the
// velocity alone). A velocity whose angular components are free, or 0, is the wall's velocity and
// is written.
TEST(OpenFoamOpenings, AFarFieldOrATurningWallRefusesTheCase) {
  const double blank = kvUnit::invalidValue();
  // The two walls and a third, ID_3, for the condition.
  std::string boundaryText = kTwoWalls;
  boundaryText.replace(boundaryText.find("\n2\n(\n"), 5, "\n3\n(\n");
  boundaryText.insert(boundaryText.rfind(")\n"), "    ID_3\n    {\n        type            wall;\n        nFaces          1;\n"
                                                 "        startFace       2;\n    }\n");
  const struct {
    const char* what;
    BCType type;
    std::vector<bool> imposed;
    std::vector<double> values;
    const char* reason;  // empty: the case is written
  } cases[] = {
      {"far field", BC_FARFIELD, {true}, {0.0}, "the far field \"Side\" is an opening to a free stream"},
      {"turning wall", BC_VELOCITY, std::vector<bool>(6, true), {0.0, 0.0, 0.0, 0.0, 0.0, 10.0},
       "the velocity \"Side\" turns its faces (an angular velocity)"},
      {"free angular velocity", BC_VELOCITY, {true, true, true, true, false, false},
       {0.5, 0.0, 0.0, 0.0, blank, 10.0}, ""},
      {"angular velocity 0", BC_VELOCITY, std::vector<bool>(6, true), {0.5, 0.0, 0.0, 0.0, blank, 0.0}, ""},
      // A displacement gives the wall the velocity of its components, its rotations included.
      {"turning displacement", BC_DISPLACEMENT, std::vector<bool>(6, true), {0.0, 0.0, 0.0, 0.0, 0.0, 0.1},
       "the displacement \"Side\" turns its faces (a rotation)"},
      {"displacement with free rotations", BC_DISPLACEMENT, {true, true, true, true, false, false},
       {0.5, 0.0, 0.0, 0.0, blank, 0.1}, ""},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = ownFolder("openfoam-side-refusals") / std::to_string(index++);
    fs::remove_all(dir);
    fs::create_directories(dir / "constant/polyMesh");
    writeFile(dir / "constant/polyMesh/boundary", boundaryText);
    CAESet* set = openingsCase(kVelocity, {293.0, 0.0, 1000.0, 0.001, 0.0, 0.0}, kPressureOutlet, 0.0);
    auto* side = new CAEBC(3, "Side", c.type, 3);
    side->addStep(1, 1.0, c.imposed, c.values, kvGph::ConditionStepValue);
    set->bcSet->addBC(side);
    Study study(set);
    const std::string message =
        refusalOf([&] { OpenFoamControl().writeScripts(dir.string(), &study.repository); });
    if (*c.reason) {
      EXPECT_EQ(message.rfind("Error: the OpenFOAM case is not written: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      for (const char* file : {"0/U", "0/p", "system/controlDict"}) EXPECT_FALSE(fs::exists(dir / file)) << file;
      EXPECT_EQ(readFile(dir / "constant/polyMesh/boundary"), boundaryText);
    } else {
      EXPECT_EQ(message, "");
      EXPECT_NE(patchEntry(readFile(dir / "0/U"), "ID_3").find("value           uniform ( 0.5 0 0 );"),
                std::string::npos)
          << readFile(dir / "0/U");
    }
  }
}

// OpenFOAM reads "nan" or "inf" in a field as a word where a number must stand and stops: a
// condition value that is not a finite number refuses the case before any file is written.
TEST(OpenFoamOpenings, AValueThatIsNotAFiniteNumberRefusesTheCase) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const struct {
    const char* what;
    int inletKind;
    std::vector<double> inlet;
    double outletPressure;
    const char* reason;
  } cases[] = {
      {"velocity inlet", kVelocity, {293.0, 0.0, 1000.0, nan, 0.0, 0.0}, 0.0, "the inlet \"Inflow\""},
      {"pressure inlet", kPressure, {293.0, inf, 1000.0, 1.0, 0.0, 0.0}, 0.0, "the inlet \"Inflow\""},
      {"pressure inlet direction", kPressure, {293.0, 1.0, 1000.0, 1.0, nan, 0.0}, 0.0, "the inlet \"Inflow\""},
      {"total-pressure inlet", kTotal, {293.0, -inf, 1000.0, 1.0, 0.0, 0.0}, 0.0, "the inlet \"Inflow\""},
      {"pressure outlet", kVelocity, {293.0, 0.0, 1000.0, 0.001, 0.0, 0.0}, nan, "the outlet \"Outflow\""},
  };
  const std::string boundaryText =
      "FoamFile\n{\n    version     2.0;\n    format      ascii;\n    class       polyBoundaryMesh;\n"
      "    location    \"constant/polyMesh\";\n    object      boundary;\n}\n\n5\n(\n"
      "    ID_1\n    {\n        type            wall;\n        nFaces          1;\n        startFace       0;\n    }\n"
      "    ID_2\n    {\n        type            wall;\n        nFaces          1;\n        startFace       1;\n    }\n"
      "    ID_3\n    {\n        type            wall;\n        nFaces          1;\n        startFace       2;\n    }\n"
      "    ID_4\n    {\n        type            wall;\n        nFaces          1;\n        startFace       3;\n    }\n"
      "    ID_5\n    {\n        type            wall;\n        nFaces          1;\n        startFace       4;\n    }\n"
      ")\n";
  // The plain velocity, displacement and pressure conditions on patches ID_3 to ID_5.
  const struct {
    const char* what;
    BCType type;
    std::vector<double> values;
    const char* reason;
  } plain[] = {{"velocity", BC_VELOCITY, {0.0, 0.0, inf}, "the velocity \"Wall speed\""},
               {"displacement", BC_DISPLACEMENT, {nan, 0.0, 0.0}, "the displacement \"Wall speed\""},
               {"pressure", BC_PRESSURE, {-inf}, "the pressure \"Wall speed\""}};
  int index = 0;
  auto refuses = [&](CAESet* set, const char* reason) {
    const fs::path dir = ownFolder("openfoam-finite") / std::to_string(index++);
    fs::remove_all(dir);
    fs::create_directories(dir / "constant/polyMesh");
    writeFile(dir / "constant/polyMesh/boundary", boundaryText);
    Study study(set);
    const std::string message =
        refusalOf([&] { OpenFoamControl().writeScripts(dir.string(), &study.repository); });
    EXPECT_EQ(message.rfind("Error: the OpenFOAM case is not written: ", 0), 0u) << message << "\n"
                                                                                  << readFile(dir / "0/U")
                                                                                  << readFile(dir / "0/p");
    EXPECT_NE(message.find(reason), std::string::npos) << message;
    EXPECT_NE(message.find("not a finite number"), std::string::npos) << message;
    for (const char* file : {"0/U", "0/p", "system/controlDict"}) EXPECT_FALSE(fs::exists(dir / file)) << file;
    EXPECT_EQ(readFile(dir / "constant/polyMesh/boundary"), boundaryText);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    refuses(openingsCase(c.inletKind, c.inlet, kPressureOutlet, c.outletPressure), c.reason);
  }
  for (const auto& c : plain) {
    SCOPED_TRACE(c.what);
    CAESet* set = openingsCase(kVelocity, {293.0, 0.0, 1000.0, 0.001, 0.0, 0.0}, kPressureOutlet, 0.0);
    auto* bc = new CAEBC(4, "Wall speed", c.type, 3);
    bc->addStep(1, 1.0, std::vector<bool>(c.values.size(), true), c.values, kvGph::ConditionStepValue);
    set->bcSet->addBC(bc);
    refuses(set, c.reason);
  }
}

// OpenFOAM takes every value in SI units and the pressure divided by the density: the fluid
// material's viscosity and density reach transportProperties and the pressures, and a case in
// millimetre-tonne-second units gives the same fields as the same case in SI. Without a fluid
// material the case keeps water's viscosity, its pressures as they are, and says so.
TEST(OpenFoamOpenings, TheFluidAndTheValuesOfTheCaseGoInSIUnits) {
  kvMat::MaterialHub::initialize(0);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitSystemsDS saved = hub->systems;
  const std::string& boundaryText = kTwoWalls;
  const struct {
    const char* what;
    int system;              // of the case and of the units hub
    double speed, pressure;  // the inlet's velocity and the outlet's pressure in the case's units
    bool fluid;              // the case has the fluid material
    const char* nu;          // the viscosity line of transportProperties
    const char* outletP;     // the outlet's value in 0/p
    std::size_t warnings;
  } cases[] = {
      // 1000 kg/m^3 and 0.01 Pa s; 1 mm/s and 2 Pa.
      {"SI", 1, 0.001, 2.0, true, "nu [0 2 -1 0 0 0 0] 1e-05;", "uniform 0.002;", 0},
      {"mm-t-s", 3, 1.0, 2e-6, true, "nu [0 2 -1 0 0 0 0] 1e-05;", "uniform 0.002;", 0},
      {"SI without a fluid", 1, 0.001, 2.0, false, "nu [0 2 -1 0 0 0 0] 1e-06;", "uniform 2;", 2},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hub->systems.system = kvUnit::UnitSystemType(c.system);
    // The material's values are entered in SI units and answer in the hub's system.
    auto water = std::make_unique<kvMat::MyMaterial>(7, "Thick water");
    water->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(1000.0, kvUnit::UnitType(10)));
    water->addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                          new kvMat::DynamicViscosity(kvMat::Float, 0.01, kvUnit::UnitType(1302)));
    const fs::path dir = ownFolder("openfoam-units") / std::to_string(index++);
    fs::remove_all(dir);
    fs::create_directories(dir / "constant/polyMesh");
    writeFile(dir / "constant/polyMesh/boundary", boundaryText);
    CAESet* set = openingsCase(kVelocity, {293.0, 0.0, 0.0, c.speed, 0.0, 0.0}, kPressureOutlet, c.pressure);
    set->systemPart->unitSystem = c.system;
    if (c.fluid) set->dcSet->add(1, new CAEDC("Fluid", water.get()));
    Study study(set);
    OpenFoamControl writer;
    writer.writeScripts(dir.string(), &study.repository);
    EXPECT_NE(readFile(dir / "constant/transportProperties").find(c.nu), std::string::npos)
        << readFile(dir / "constant/transportProperties");
    EXPECT_NE(patchEntry(readFile(dir / "0/U"), "ID_1").find("uniform ( 0.001 0 0 );"), std::string::npos)
        << readFile(dir / "0/U");
    EXPECT_NE(patchEntry(readFile(dir / "0/p"), "ID_2").find(c.outletP), std::string::npos) << readFile(dir / "0/p");
    EXPECT_EQ(writer.warnings().size(), c.warnings);
  }
  hub->systems = saved;
  kvMat::MaterialHub::destruct();
}

// A displacement or velocity condition on a wall gives the wall's velocity; in a case of
// millimetres, centimetres, inches or micrometres both reach 0/U in m/s, as the inlet's velocity
// does: 2 length units per second of the case is the same wall speed whichever of the two gives it.
TEST(OpenFoamOpenings, AWallMovedByADisplacementOrAVelocityGoesInMetresPerSecond) {
  kvMat::MaterialHub::initialize(0);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitSystemsDS saved = hub->systems;
  const std::string boundaryText =
      "FoamFile\n{\n    version     2.0;\n    format      ascii;\n    class       polyBoundaryMesh;\n"
      "    location    \"constant/polyMesh\";\n    object      boundary;\n}\n\n4\n(\n"
      "    ID_1\n    {\n        type            wall;\n        nFaces          1;\n        startFace       0;\n    }\n"
      "    ID_2\n    {\n        type            wall;\n        nFaces          1;\n        startFace       1;\n    }\n"
      "    ID_3\n    {\n        type            wall;\n        nFaces          1;\n        startFace       2;\n    }\n"
      "    ID_4\n    {\n        type            wall;\n        nFaces          1;\n        startFace       3;\n    }\n"
      ")\n";
  const struct {
    const char* what;
    int system;
    double metres;  // per length unit of the case
  } cases[] = {{"SI", 1, 1.0}, {"mm-t-s", 3, 0.001}, {"inch-lbf-s", 4, 0.0254}, {"CGS", 6, 0.01},
               {"micrometre", 8, 1e-6}};
  const std::regex vector("uniform \\( (\\S+) (\\S+) (\\S+) \\);");
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hub->systems.system = kvUnit::UnitSystemType(c.system);
    const fs::path dir = ownFolder("openfoam-walls") / std::to_string(index++);
    fs::remove_all(dir);
    fs::create_directories(dir / "constant/polyMesh");
    writeFile(dir / "constant/polyMesh/boundary", boundaryText);
    CAESet* set = openingsCase(kVelocity, {293.0, 0.0, 0.0, 1.0, 0.0, 0.0}, kPressureOutlet, 0.0);
    set->systemPart->unitSystem = c.system;
    unsigned id = 3;
    for (BCType type : {BC_DISPLACEMENT, BC_VELOCITY}) {
      auto* bc = new CAEBC(id++, "Moving wall", type, 3);
      bc->addStep(1, 1.0, std::vector<bool>(3, true), {2.0, 0.0, -0.5}, kvGph::ConditionStepValue);
      set->bcSet->addBC(bc);
    }
    Study study(set);
    OpenFoamControl().writeScripts(dir.string(), &study.repository);
    const std::string u = readFile(dir / "0/U");
    for (const char* patch : {"ID_1", "ID_3", "ID_4"}) {
      SCOPED_TRACE(patch);
      const std::string entry = patchEntry(u, patch);
      std::smatch m;
      ASSERT_TRUE(std::regex_search(entry, m, vector)) << u;
      const bool inlet = std::string(patch) == "ID_1";
      const double expected[3] = {(inlet ? 1.0 : 2.0) * c.metres, 0.0, (inlet ? 0.0 : -0.5) * c.metres};
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::stod(m[k + 1]), expected[k], 1e-12 * c.metres) << k << "\n" << u;
    }
  }
  hub->systems = saved;
  kvMat::MaterialHub::destruct();
}

// The channel's flow, given in millimetre-tonne-second units, as simpleFoam solves it: water let
// in at 1 mm/s of a fluid of 0.01 Pa s and 1000 kg/m^3 (10 times water's viscosity, Re = 1) towards
// an outlet at 2 Pa needs Poiseuille's drop 12 nu U L / h^2 = 1.2e-4 m^2/s^2 above the outlet's
// 0.002 at the inlet: the viscosity, the speed and the pressure reach the solver with their
// size, and the pressure falls along the flow.
TEST(OpenFoamOpenings, AChannelFlowGivenInMillimetresFallsByPoiseuillesDrop) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  kvMat::MaterialHub::initialize(0);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitSystemsDS saved = hub->systems;
  hub->systems.system = kvUnit::UnitSystemType(3);
  {
    kvMat::MyMaterial fluid(7, "Thick water");
    fluid.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(1000.0, kvUnit::UnitType(10)));
    fluid.addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                         new kvMat::DynamicViscosity(kvMat::Float, 0.01, kvUnit::UnitType(1302)));
    const fs::path dir = ownFolder("openfoam-poiseuille");
    fs::remove_all(dir);
    const ProcessResult mesh = channelMesh(dir);
    ASSERT_EQ(mesh.exitCode, 0) << mesh.output;
    // 1 mm/s and 2e-6 MPa.
    CAESet* set = openingsCase(kVelocity, {293.0, 0.0, 0.0, 1.0, 0.0, 0.0}, kPressureOutlet, 2e-6);
    set->systemPart->unitSystem = 3;
    set->dcSet->add(1, new CAEDC("Fluid", &fluid));
    Study study(set);
    OpenFoamControl().writeScripts(dir.string(), &study.repository);
    const ProcessResult solve =
        foam(dir, "simpleFoam && postProcess -latestTime -func \"patchAverage(name=ID_1,p)\"");
    ASSERT_EQ(solve.exitCode, 0) << solve.output.substr(solve.output.size() > 4000 ? solve.output.size() - 4000 : 0);
    ASSERT_EQ(lastTime(dir).filename(), "200");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(solve.output, m, std::regex("areaAverage\\(ID_1\\) of p = ([-+0-9.eE]+)")))
        << solve.output;
    const double drop = std::stod(m[1]) - 0.002, poiseuille = 12 * 1e-5 * 0.001 * kLength / (kHeight * kHeight);
    EXPECT_GT(drop, 0.98 * poiseuille) << drop / poiseuille;
    EXPECT_LT(drop, 1.1 * poiseuille) << drop / poiseuille;
  }
  hub->systems = saved;
  kvMat::MaterialHub::destruct();
}

}  // namespace

// A fluid whose density is a table over temperature has the table's value at the case's
// reference (ambient) temperature: the kinematic viscosity is its dynamic viscosity over that
// density, and the pressures are divided by it, where a density read as 0 left the pressures
// undivided and the viscosity at water's.
TEST(OpenFoamOpenings, ATableDensityIsItsValueAtTheReferenceTemperature) {
  kvMat::MaterialHub::initialize(0);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitSystemsDS saved = hub->systems;
  const std::string& boundaryText = kTwoWalls;
  {
    hub->systems.system = kvUnit::UnitSystemType(1);
    const kvUnit::UnitType celsius = kvUnit::UnitType(32), kgM3 = kvUnit::UnitType(10);
    kvMat::MyMaterial water(7, "Warm water");
    auto* density = new kvMat::Density(998.0, kgM3);
    ASSERT_TRUE(density->setTable({20, 80}, celsius, {998.0, 972.0}, kgM3));
    water.addMatProperty(kvMat::MatPropertyType::Density, density);
    water.addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                         new kvMat::DynamicViscosity(kvMat::Float, 0.000985, kvUnit::UnitType(1302)));
    const fs::path dir = ownFolder("openfoam-density-table");
    fs::remove_all(dir);
    fs::create_directories(dir / "constant/polyMesh");
    writeFile(dir / "constant/polyMesh/boundary", boundaryText);
    CAESet* set = openingsCase(kVelocity, {293.0, 0.0, 0.0, 0.001, 0.0, 0.0}, kPressureOutlet, 1970.0);
    set->systemPart->ambientTemperature = 323.15;  // K: 50 degrees Celsius, where the density is 985
    set->dcSet->add(1, new CAEDC("Fluid", &water));
    Study study(set);
    OpenFoamControl writer;
    writer.writeScripts(dir.string(), &study.repository);
    EXPECT_NE(readFile(dir / "constant/transportProperties").find("nu [0 2 -1 0 0 0 0] 1e-06;"), std::string::npos)
        << readFile(dir / "constant/transportProperties");
    EXPECT_NE(patchEntry(readFile(dir / "0/p"), "ID_2").find("uniform 2;"), std::string::npos) << readFile(dir / "0/p");
    std::string notes;
    for (const std::string& w : writer.warnings()) notes += w + "\n";
    EXPECT_EQ(notes.find("has no density"), std::string::npos) << notes;
    EXPECT_NE(notes.find("the density of the material \"Warm water\" is a table over temperature"), std::string::npos)
        << notes;
  }
  hub->systems = saved;
  kvMat::MaterialHub::destruct();
}

// A density that overflows in SI units (1e305 slinch/in^3 is no number of kg/m^3) read as none:
// the case went out with its pressures undivided and water's viscosity, with a note that the
// fluid had no density. The case is refused naming the material and the value.
TEST(OpenFoamOpenings, AFluidValueThatOverflowsInSIUnitsRefusesTheCase) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial water(7, "Dense water");
    water.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(1e305, kvUnit::UnitType(20)));
    water.addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                         new kvMat::DynamicViscosity(kvMat::Float, 0.001, kvUnit::UnitType(1302)));
    const fs::path dir = ownFolder("openfoam-overflow");
    fs::remove_all(dir);
    fs::create_directories(dir / "constant/polyMesh");
    writeFile(dir / "constant/polyMesh/boundary", kTwoWalls);
    CAESet* set = openingsCase(kVelocity, {293.0, 0.0, 0.0, 0.001, 0.0, 0.0}, kPressureOutlet, 1.0);
    set->dcSet->add(1, new CAEDC("Fluid", &water));
    Study study(set);
    const std::string message = refusalOf([&] { OpenFoamControl().writeScripts(dir.string(), &study.repository); });
    for (const char* word : {"\"Dense water\"", "of the property \"Density\" overflows in the deck's units"})
      EXPECT_NE(message.find(word), std::string::npos) << word << ": " << message;
    EXPECT_FALSE(fs::exists(dir / "0/p"));
    EXPECT_FALSE(fs::exists(dir / "constant/transportProperties"));
  }
  kvMat::MaterialHub::destruct();
}

// A condition's pressure that overflows in SI units (1e305 MPa is no number of pascals) came back
// from the conversion as the unset marker and went into 0/p as the pressure (7.9e-31 Pa), the
// case reported written. The case is refused naming the condition; no field is written. So too
// a pressure in pascals whose kinematic pressure (over a thin gas's density) leaves the doubles,
// which went into 0/p as "inf".
TEST(OpenFoamOpenings, AConditionPressureThatOverflowsInSIUnitsRefusesTheCase) {
  const struct {
    const char* what;
    int inletKind;
    std::vector<double> inlet;
    double outletPressure;
    const char* named;
    int unitSystem = 3;  // mm-t-s: pressures in MPa
    double density = 0.0;  // kg/m^3 of the fluid; none when 0
  } cases[] = {
      {"pressure outlet", kVelocity, {293.0, 0.0, 1000.0, 1.0, 0.0, 0.0}, 1e305, "the condition \"Outflow\""},
      {"pressure inlet", kPressure, {293.0, 1e305, 1000.0, 1.0, 0.0, 0.0}, 0.0, "the condition \"Inflow\""},
      {"total-pressure inlet", kTotal, {293.0, -1e305, 1000.0, 1.0, 0.0, 0.0}, 0.0, "the condition \"Inflow\""},
      {"pressure outlet over a thin gas", kVelocity, {293.0, 0.0, 0.1, 1.0, 0.0, 0.0}, 1e308,
       "the condition \"Outflow\"", 1, 0.1},
  };
  kvMat::MaterialHub::initialize(0);
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = ownFolder("openfoam-overflow-bc") / std::to_string(index++);
    fs::remove_all(dir);
    fs::create_directories(dir / "constant/polyMesh");
    writeFile(dir / "constant/polyMesh/boundary", kTwoWalls);
    CAESet* set = openingsCase(c.inletKind, c.inlet, kPressureOutlet, c.outletPressure);
    set->systemPart->unitSystem = c.unitSystem;
    kvMat::MyMaterial gas(7, "Thin gas");
    if (c.density > 0.0) {
      gas.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(c.density, kvUnit::UnitType(10)));
      gas.addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                         new kvMat::DynamicViscosity(kvMat::Float, 1.8e-5, kvUnit::UnitType(1302)));
      set->dcSet->add(1, new CAEDC("Fluid", &gas));
    }
    Study study(set);
    const std::string message = refusalOf([&] { OpenFoamControl().writeScripts(dir.string(), &study.repository); });
    for (const char* word : {c.named, "overflows in SI units"})
      EXPECT_NE(message.find(word), std::string::npos) << word << ": " << message << "\n" << readFile(dir / "0/p");
    EXPECT_FALSE(fs::exists(dir / "0/p"));
  }
  kvMat::MaterialHub::destruct();
}

// A flow driven by a small pressure difference over an absolute level: 1 Pa between a pressure
// inlet at 101326 Pa and an outlet at 101325 Pa of water (998.2 kg/m^3) is a difference of
// 0.0010018 m^2/s^2 in the kinematic pressures of 0/p, in their sixth digit. The fields carry
// it within a millionth of itself, in the patches' values and in the cells' start.
TEST(OpenFoamOpenings, ASmallPressureDifferenceOverAnAbsoluteLevelKeepsItsSize) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial water(7, "Water");
    water.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(998.2, kvUnit::UnitType(10)));
    const fs::path dir = ownFolder("openfoam-small-difference");
    fs::remove_all(dir);
    fs::create_directories(dir / "constant/polyMesh");
    writeFile(dir / "constant/polyMesh/boundary", kTwoWalls);
    CAESet* set = openingsCase(kPressure, {293.0, 101326.0, 0.0, 1.0, 0.0, 0.0}, kPressureOutlet, 101325.0);
    set->dcSet->add(1, new CAEDC("Fluid", &water));
    Study study(set);
    OpenFoamControl writer;
    writer.writeScripts(dir.string(), &study.repository);
    const std::string p = readFile(dir / "0/p");
    auto valueOf = [](const std::string& text, const std::string& key) {
      const std::size_t at = text.find(key);
      return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + key.size()));
    };
    const double inlet = valueOf(patchEntry(p, "ID_1"), "value           uniform ");
    const double outlet = valueOf(patchEntry(p, "ID_2"), "value           uniform ");
    const double cells = valueOf(p, "internalField   uniform ");
    EXPECT_NEAR(inlet - outlet, 1.0 / 998.2, 1e-9) << p;
    EXPECT_NEAR(outlet, 101325.0 / 998.2, 1e-9) << p;
    EXPECT_NEAR(cells, 101325.0 / 998.2, 1e-9) << p;
  }
  kvMat::MaterialHub::destruct();
}

// A pressure inlet's direction in tiny or huge numbers is a direction like any other: its
// squares leave the doubles, and the inflow went normal to the patch without a word.
TEST(OpenFoamOpenings, APressureInletDirectionOfTinyOrHugeComponentsIsKept) {
  for (const double scale : {1e-170, 1e200, 1.0}) {
    SCOPED_TRACE(scale);
    const fs::path dir = ownFolder("openfoam-inlet-direction");
    fs::remove_all(dir);
    fs::create_directories(dir / "constant/polyMesh");
    writeFile(dir / "constant/polyMesh/boundary", kTwoWalls);
    Study study(openingsCase(kPressure, {293.0, 1e-4, 1000.0, 3.0 * scale, 0.0, -4.0 * scale}, kPressureOutlet, 0.0));
    OpenFoamControl().writeScripts(dir.string(), &study.repository);
    const std::string inlet = patchEntry(readFile(dir / "0/U"), "ID_1");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(inlet, m, std::regex("inletDirection\\s+uniform\\s+\\(\\s*(\\S+)\\s+(\\S+)\\s+(\\S+)\\s*\\)")))
        << inlet;
    EXPECT_NEAR(std::stod(m[1]), 0.6, 1e-12) << inlet;
    EXPECT_NEAR(std::stod(m[2]), 0.0, 1e-12) << inlet;
    EXPECT_NEAR(std::stod(m[3]), -0.8, 1e-12) << inlet;
  }
}

// Without a viscosity of the fluid the case holds water's nu, and says why: the case has no
// fluid material, its material gives no viscosity, or a dynamic viscosity has no density to
// divide by. An oil of 900 kg/m^3 without its viscosity went to OpenFOAM as water without a word.
// A viscosity the material gives, kinematic (150 mm^2/s) or dynamic over the density, goes in
// m^2/s and unnamed.
TEST(OpenFoamOpenings, AFluidWithoutAViscosityIsNamed) {
  kvMat::MaterialHub::initialize(0);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitSystemsDS saved = hub->systems;
  hub->systems.system = kvUnit::UnitSystemType(1);
  const struct {
    const char* what;
    bool material, density, kinematic, dynamic;
    const char* nu;   // the viscosity line of transportProperties
    const char* why;  // in the warning; empty: no warning of the viscosity
    double mu = 0.09;  // the dynamic viscosity, Pa s
  } cases[] = {
      {"no material", false, false, false, false, "1e-06;", "the case has no fluid material"},
      {"density only", true, true, false, false, "1e-06;",
       "its material gives neither a kinematic nor a dynamic viscosity"},
      {"dynamic without density", true, false, false, true, "1e-06;",
       "its dynamic viscosity has no density to divide by"},
      {"kinematic", true, true, true, false, "0.00015;", ""},
      {"dynamic over density", true, true, false, true, "0.0001;", ""},
      // With the digits of the material, where six cut it to 0.000111111.
      {"dynamic over density in twelve digits", true, true, false, true, "0.000111111111111;", "", 0.1},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvMat::MyMaterial oil(7, "Oil");
    if (c.density) oil.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(900.0, kvUnit::UnitType(10)));
    if (c.kinematic)
      oil.addMatProperty(kvMat::MatPropertyType::KinematicViscosity,
                         new kvMat::KinematicViscosity(150.0, kvUnit::UnitType(1323)));  // mm^2/s
    if (c.dynamic)
      oil.addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                         new kvMat::DynamicViscosity(kvMat::Float, c.mu, kvUnit::UnitType(1302)));  // Pa s
    const fs::path dir = ownFolder("openfoam-viscosity") / std::to_string(index++);
    fs::remove_all(dir);
    fs::create_directories(dir / "constant/polyMesh");
    writeFile(dir / "constant/polyMesh/boundary", kTwoWalls);
    CAESet* set = openingsCase(kVelocity, {293.0, 0.0, 0.0, 0.001, 0.0, 0.0}, kPressureOutlet, 0.0);
    if (c.material) set->dcSet->add(1, new CAEDC("Fluid", &oil));
    Study study(set);
    OpenFoamControl writer;
    writer.writeScripts(dir.string(), &study.repository);
    EXPECT_NE(readFile(dir / "constant/transportProperties").find(std::string("nu [0 2 -1 0 0 0 0] ") + c.nu),
              std::string::npos)
        << readFile(dir / "constant/transportProperties");
    if (c.mu == 0.1 && fs::exists(kFoamBashrc)) {
      // OpenFOAM's own reader takes the viscosity at the twelve digits written.
      const ProcessResult read = foam(dir, "foamDictionary -precision 17 -entry nu -value constant/transportProperties");
      ASSERT_EQ(read.exitCode, 0) << read.output;
      const std::string value = read.output.substr(read.output.rfind(']') + 1);
      EXPECT_NEAR(std::stod(value), 0.1 / 900.0, 1e-11 * 0.1 / 900.0) << read.output;
    }
    std::string notes;
    for (const std::string& w : writer.warnings()) notes += w + "\n";
    if (*c.why) {
      EXPECT_NE(notes.find("has no kinematic viscosity (" + std::string(c.why) + ")"), std::string::npos) << notes;
      EXPECT_NE(notes.find("water's nu of 1e-06 m2/s"), std::string::npos) << notes;
    } else {
      EXPECT_EQ(notes.find("viscosity"), std::string::npos) << notes;
    }
  }
  hub->systems = saved;
  kvMat::MaterialHub::destruct();
}

// The case holds one fluid, the first part's. A second part of another density or viscosity was
// solved as the first part's fluid (oil as water) without a word; it now refuses the case before
// any folder is made, naming both materials. Parts of one material, or of two materials that give
// the same fluid (a kinematic viscosity and the dynamic one it makes with the density), are written.
TEST(OpenFoamOpenings, PartsOfDifferentFluidsRefuseTheCase) {
  kvMat::MaterialHub::initialize(0);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitSystemsDS saved = hub->systems;
  hub->systems.system = kvUnit::UnitSystemType(1);
  {
    auto material = [](const char* name, double density, double kinematic, double dynamic) {
      auto m = std::make_unique<kvMat::MyMaterial>(7, name);
      m->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(density, kvUnit::UnitType(10)));
      if (kinematic > 0.0)
        m->addMatProperty(kvMat::MatPropertyType::KinematicViscosity,
                          new kvMat::KinematicViscosity(kinematic, kvUnit::UnitType(1321)));
      if (dynamic > 0.0)
        m->addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                          new kvMat::DynamicViscosity(kvMat::Float, dynamic, kvUnit::UnitType(1302)));
      return m;
    };
    const auto water = material("Water", 1000.0, 1e-6, 0.0);
    const auto sameWater = material("Water again", 1000.0, 0.0, 1e-3);
    const auto oil = material("Oil", 900.0, 1.5e-4, 0.0);
    const auto thickWater = material("Thick water", 1000.0, 1e-5, 0.0);
    const struct {
      const char* what;
      kvMat::MyMaterial* second;
      const char* refusal;  // empty: written
    } cases[] = {
        {"one material", water.get(), ""},
        {"the same fluid", sameWater.get(), ""},
        {"another density", oil.get(), "the material \"Oil\" of a part has another density or viscosity than the "
                                       "material \"Water\""},
        {"another viscosity", thickWater.get(), "the material \"Thick water\" of a part"},
    };
    int index = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const fs::path dir = ownFolder("openfoam-fluids") / std::to_string(index++);
      fs::remove_all(dir);
      CAESet* set = openingsCase(kVelocity, {293.0, 0.0, 0.0, 0.001, 0.0, 0.0}, kPressureOutlet, 0.0);
      set->dcSet->add(1, new CAEDC("Duct", water.get()));
      set->dcSet->add(2, new CAEDC("Tank", c.second));
      Study study(set);
      const std::string message = refusalOf([&] { OpenFoamControl().writeScripts(dir.string(), &study.repository); });
      if (*c.refusal) {
        EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
        EXPECT_FALSE(fs::exists(dir));
      } else {
        EXPECT_EQ(message, "");
        EXPECT_NE(readFile(dir / "constant/transportProperties").find("nu [0 2 -1 0 0 0 0] 1e-06;"), std::string::npos)
            << readFile(dir / "constant/transportProperties");
      }
    }
  }
  hub->systems = saved;
  kvMat::MaterialHub::destruct();
}
