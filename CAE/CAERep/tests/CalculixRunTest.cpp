// CalculiX decks of small cases run in ccx: closed-form answers in SI and in mm-t-s alike.

#include "CAEDC.h"
#include "CAEIC.h"
#include "CAESet.h"
#include "CcxFixture.h"
#include "MatPropIsotropicElasticity.h"
#include "MaterialHub.h"
#include "MyMaterial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

using namespace kvCAE;
using namespace ccxTest;
using caseTest::readFile;
using caseTest::scratch;

namespace {

struct System {
  const char* name;
  unsigned unitSystem;
  double length;  ///< deck lengths per metre
  double stress;  ///< deck stress per pascal
  double power;   ///< deck power per watt
  double zero;    ///< the case's temperature of 0 degrees Celsius (its system's temperature unit)
  /// A temperature in degrees Celsius as the case holds it.
  double T(double celsius) const { return celsius + zero; }
};

const System systems[] = {{"SI", 1, 1.0, 1.0, 1.0, 273.15}, {"mmts", 3, 1000.0, 1e-6, 1000.0, 0.0}};
// Result files hold six significant digits.
constexpr double frd = 2e-5;

CAEBC* condition(unsigned id, const char* name, BCType type) {
  auto* bc = new CAEBC(id);
  bc->setCombo(id, name, type, 3);
  return bc;
}

CAEBC* fixed(unsigned id, std::vector<bool> flags) {
  CAEBC* bc = condition(id, "Fixed", BC_FIXED_SUPPORT);
  bc->addStep(0, 0.0, flags, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  bc->addStep(1, 1.0, flags, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  return bc;
}

/// A force on the top face spread evenly over its four nodes, one row per step.
CAEBC* topForce(unsigned id, int n, const std::vector<double>& fz) {
  CAEBC* bc = condition(id, "Pull", BC_FORCE);
  std::map<unsigned, double> weights;
  for (unsigned node : layerNodes(n)) weights[node] = 1.0;
  bc->setNodalValues(weights, 4.0);
  bc->addStep(0, 0.0, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  for (std::size_t s = 0; s < fz.size(); ++s) bc->addStep(unsigned(s + 1), double(s + 1), {0.0, 0.0, fz[s]}, kvGph::ConditionStepValue);
  return bc;
}

CAEBC* valued(unsigned id, const char* name, BCType type, const std::vector<std::vector<double>>& rows) {
  CAEBC* bc = condition(id, name, type);
  for (std::size_t s = 0; s < rows.size(); ++s)
    bc->addStep(unsigned(s), double(s), std::vector<bool>(rows[s].size(), true), rows[s], kvGph::ConditionStepValue);
  return bc;
}

/// Writes the case's deck through the case hub and the bar's mesh file, runs ccx.
struct BarRun {
  fs::path folder;
  std::unique_ptr<DeckMaterial> material;
  CCaeHub hub;
  CAESet* set = nullptr;

  BarRun(const std::string& name, const System& sys, ePhysicsType physics, eAnalysisType analysis,
      const std::vector<int>& steps, double a = 0.1, double L = 1.0, int n = 10)
      : folder(scratch(std::string("ccx-run-") + name + "-" + sys.name)),
        material(new DeckMaterial(7, 210e9, 0.0, 7850.0, 50.0, 460.0, 1.2e-5)) {
    set = barCase(sys.unitSystem, physics, analysis, steps, material.get());
    hub.setCAE(1, set);
    hub.setActiveDocument(1, "Bar", "CalculiX");
    writeBarMesh(folder, a * sys.length, L * sys.length, n);
  }
  void add(CAEBC* bc) { set->bcSet->addBC(bc); }
  std::string solve() {
    CaeStatus status = hub.writeCalculiXScript(folder.string());
    EXPECT_TRUE(status.ok) << status.message;
    EXPECT_EQ(material->lastUnitId, set->systemPart->unitSystem == 3 ? 3u : 1u);
    return runCcx(folder);
  }
  std::vector<FrdBlock> results() { return readFrd(folder / "calculix_korvan.frd"); }
};

/// Makes the run's bar of 20-node bricks (a x a x L in metres, n along it) and pushes its end
/// face across, along x, by P, spread over the face's nodes as a quadratic face carries it.
/// Answers the face's corner nodes.
std::vector<unsigned> quadraticBarPushedAcrossItsTip(BarRun& run, const System& sys, double a, double L, int n,
                                                     double P) {
  std::vector<unsigned> corners, mids;
  writeQuadraticBarMesh(run.folder, a * sys.length, L * sys.length, n, corners, mids);
  CAEBC* tip = topForce(20, n, {P});
  std::map<unsigned, double> weights;
  for (unsigned c : corners) weights[c] = -1.0;
  for (unsigned m : mids) weights[m] = 4.0;
  tip->setNodalValues(weights, 12.0);
  tip->getBCEntry(1)->values = {P, 0.0, 0.0};
  run.add(tip);
  return corners;
}

class CcxRun : public ::testing::TestWithParam<System> {};

}  // namespace

// A bar fixed at its base and pulled at its end: u = F L / (E A), the reaction balances F.
TEST_P(CcxRun, BarInTension) {
  const System& sys = GetParam();
  BarRun run("tension", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC});
  run.add(fixed(Base, {true, true, true}));
  const double F = 1e5;  // newtons in both systems
  run.add(topForce(20, 10, {F}));
  run.solve();
  auto blocks = run.results();
  const FrdBlock* disp = lastBlock(blocks, "DISP");
  const FrdBlock* forc = lastBlock(blocks, "FORC");
  ASSERT_TRUE(disp && forc) << readFile(run.folder / "calculix_korvan.inp");
  const double expected = F * 1.0 / (210e9 * 0.01) * sys.length;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(disp->values.at(node)[2], expected, frd * expected) << node;
  double reaction = 0.0;
  for (unsigned node : layerNodes(0)) reaction += forc->values.at(node)[2];
  EXPECT_NEAR(reaction, -F, frd * F);
}

// A bar of two parts, its lower half of steel (material 7, 210 GPa) and its upper half of
// aluminium (material 8, 70 GPa), each with its own section in the mesh file: pulled at its end,
// the joint moves by F L1 / (E1 A) and the end by F L1 / (E1 A) + F L2 / (E2 A), so each part
// stretches by its own material's modulus, in SI and in mm-t-s.
TEST_P(CcxRun, ABarOfTwoMaterialsStretchesEachHalfByItsOwnModulus) {
  const System& sys = GetParam();
  BarRun run("two-materials", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC});
  DeckMaterial aluminium(8, 70e9, 0.0, 2700.0, 200.0, 900.0, 2.3e-5);
  auto* upper = new CAEDC("Upper", &aluminium);
  upper->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
  run.set->dcSet->add(2, upper);
  // The mesh file's part 1 keeps elements 1 to 5; part 2, of material 8, takes 6 to 10.
  std::string mesh = readFile(run.folder / "mesh_korvan.inp");
  const std::size_t from = mesh.find("*ELSET, ELSET=ID_1\n");
  const std::size_t to = mesh.find("** Section Group - Bar\n", from);
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << mesh;
  mesh.replace(from, to - from,
               "*ELSET, ELSET=ID_1\n1, 2, 3, 4, 5\n*ELSET, ELSET=ID_2\n6, 7, 8, 9, 10\n"
               "*SOLID SECTION, ELSET=ID_2, MATERIAL=ID_8\n");
  caseTest::writeFile(run.folder / "mesh_korvan.inp", mesh);
  run.add(fixed(Base, {true, true, true}));
  const double F = 1e5, A = 0.01;
  run.add(topForce(20, 10, {F}));
  run.solve();
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  EXPECT_NE(deck.find("*Material, Name=ID_8\n"), std::string::npos) << deck;
  auto blocks = run.results();
  const FrdBlock* disp = lastBlock(blocks, "DISP");
  ASSERT_TRUE(disp) << deck;
  const double joint = F * 0.5 / (210e9 * A) * sys.length, end = joint + F * 0.5 / (70e9 * A) * sys.length;
  for (unsigned node : layerNodes(5)) EXPECT_NEAR(disp->values.at(node)[2], joint, frd * joint) << node;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(disp->values.at(node)[2], end, frd * end) << node;
}

// The same bar stores sigma^2 / (2 E) of strain energy per volume everywhere, F^2 L / (2 E A) in
// all: ccx writes the energy density only when the element output asks for ENER.
TEST_P(CcxRun, ABarPulledByFStoresSigmaSquaredOverTwoEPerVolumeAndFSquaredLOverTwoEAInAll) {
  const System& sys = GetParam();
  BarRun run("energy", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC});
  run.add(fixed(Base, {true, true, true}));
  const double F = 1e5, A = 0.01, L = 1.0, E = 210e9;
  run.add(topForce(20, 10, {F}));
  run.solve();
  auto blocks = run.results();
  const FrdBlock* energy = lastBlock(blocks, "ENER");
  ASSERT_TRUE(energy) << readFile(run.folder / "calculix_korvan.inp");
  const double sigma = F / A;
  const double density = sigma * sigma / (2.0 * E) * sys.stress;
  // ccx carries its integration points' values to the nodes 4e-5 short (its stresses too).
  const double nodal = 1e-4;
  for (int layer = 0; layer <= 10; ++layer)
    for (unsigned node : layerNodes(layer)) {
      ASSERT_EQ(energy->values.count(node), 1u) << node;
      EXPECT_NEAR(energy->values.at(node)[0], density, nodal * density) << node;
    }
  // Each element's energy: the mean of its eight nodes' densities times its volume.
  const double volume = A * L / 10.0 * sys.length * sys.length * sys.length;
  double stored = 0.0;
  for (int layer = 0; layer < 10; ++layer)
    for (int end : {layer, layer + 1})
      for (unsigned node : layerNodes(end)) stored += energy->values.at(node)[0] / 8.0 * volume;
  const double total = F * F * L / (2.0 * E * A) * sys.length;  // N m or N mm
  EXPECT_NEAR(stored, total, nodal * total);
}

// The same bar pulled in a static step after a heat-transfer step that leaves it at its initial
// temperature stores the same energy, with large deflection too. ccx stops a nonlinear step that
// asks for energy when the first step did not ("energy output must be selected in the first
// step"), and takes a static step after a heat step for a nonlinear one: the static step asked
// for none, and the study's energy results stayed empty.
TEST_P(CcxRun, AStaticStepAfterAHeatStepStoresItsStrainEnergy) {
  const System& sys = GetParam();
  const double F = 1e5, A = 0.01, E = 210e9;
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "large deflection" : "small deflection");
    BarRun run(std::string("energy-after-heat-") + (large ? "large" : "small"), sys, PHYSICS_STRUCTURAL,
               ANALYSIS_STATIC, {CCX_HEAT_TRANSFER, CCX_STATIC});
    run.set->solvePart->largeDeflection = large;
    std::ofstream(run.folder / "mesh_korvan.inp", std::ios::app) << "*NSET, NSET=ID_17\n1, 2, 3, 4\n";
    run.add(fixed(Base, {true, true, true}));
    run.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {sys.T(20.0)}));
    run.add(valued(17, "Wall", BC_TEMPERATURE, {{sys.T(20.0)}, {sys.T(20.0)}, {sys.T(20.0)}}));
    run.add(topForce(20, 10, {0.0, F}));
    run.solve();
    const std::string deck = readFile(run.folder / "calculix_korvan.inp");
    const auto blocks = run.results();
    const FrdBlock* energy = lastBlock(blocks, "ENER", 2);
    ASSERT_TRUE(energy) << deck;
    const double density = (F / A) * (F / A) / (2.0 * E) * sys.stress;
    for (int layer = 0; layer <= 10; ++layer)
      for (unsigned node : layerNodes(layer)) {
        ASSERT_EQ(energy->values.count(node), 1u) << node;
        EXPECT_NEAR(energy->values.at(node)[0], density, 1e-3 * density) << node;
      }
  }
}

// Once a step has asked ccx for the strain energy, a frequency step leaves its last mode's
// energy behind, and a modal dynamic or nonlinear static step after it wrote that (4.4e9 J/m^3
// where its stresses give none), until a linear static step wrote the energy afresh. Every
// energy ccx writes is now half the product of the stresses and strains it writes with it, and
// the steps that cannot give it ask for none; a linear static step after a first frequency step,
// which asked for none, asks and writes the energy afresh. A modal dynamic study (a frequency step, then the
// modal dynamic one) asked for none at all: its step asks now, unless a nonlinear step before it
// would make ccx refuse the run.
TEST_P(CcxRun, EveryStrainEnergyWrittenAfterAFrequencyStepIsThatOfItsStresses) {
  const System& sys = GetParam();
  const struct {
    const char* what;
    std::vector<int> steps;
    bool large;
    std::set<int> energySteps;  ///< the steps whose results hold energy
    std::vector<eCalculixStepOption> options = {};
  } table[] = {
      {"frequency-modal", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, false, {2}},
      {"frequency-static", {CCX_FREQUENCY, CCX_STATIC}, false, {2}},
      {"frequency-static-modal", {CCX_FREQUENCY, CCX_STATIC, CCX_MODAL_DYNAMIC}, false, {2, 3}},
      {"frequency-modal-frequency-modal", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC, CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, false,
       {2}},
      {"frequency-large-static-modal", {CCX_FREQUENCY, CCX_STATIC, CCX_MODAL_DYNAMIC}, false, {},
       {CCX_OPTION_NONE, CCX_OPTION_LARGE_DEFORMATION, CCX_OPTION_NONE}},
      {"static-frequency-modal", {CCX_STATIC, CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, false, {1}},
      {"static-frequency-static", {CCX_STATIC, CCX_FREQUENCY, CCX_STATIC}, false, {1, 3}},
      {"large-static-frequency-static", {CCX_STATIC, CCX_FREQUENCY, CCX_STATIC}, true, {1}},
      {"static-frequency-static-modal", {CCX_STATIC, CCX_FREQUENCY, CCX_STATIC, CCX_MODAL_DYNAMIC}, false, {1, 3, 4}},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    BarRun run(std::string("energy-eigen-") + c.what, sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, c.steps);
    run.set->solvePart->modeCount = 4;
    run.set->solvePart->largeDeflection = c.large;
    run.set->solvePart->stepOptions = c.options;
    run.add(fixed(Base, {true, true, true}));
    run.add(topForce(20, 10, std::vector<double>(c.steps.size(), 1e5)));
    run.solve();
    const std::string deck = readFile(run.folder / "calculix_korvan.inp");
    const auto blocks = run.results();
    // Energies at rounding level, well below that of the static pull, compare by that floor.
    const double floor = 1e-6 * (1e7 * 1e7 / (2.0 * 210e9)) * sys.stress;
    std::set<int> withEnergy;
    const FrdBlock* stress = nullptr;
    const FrdBlock* strain = nullptr;
    for (const FrdBlock& b : blocks) {
      if (b.name == "STRESS") stress = &b;
      if (b.name == "TOSTRAIN") strain = &b;
      if (b.name != "ENER") continue;
      withEnergy.insert(b.step);
      ASSERT_TRUE(stress && strain && stress->step == b.step && strain->step == b.step) << deck;
      double largest = 0.0;
      std::map<unsigned, double> work;
      for (const auto& [node, sigma] : stress->values) {
        const std::vector<double>& eps = strain->values.at(node);
        double w = 0.0;
        for (int k = 0; k < 6; ++k) w += (k < 3 ? 0.5 : 1.0) * sigma.at(k) * eps.at(k);
        work[node] = w;
        largest = std::max(largest, std::abs(w));
      }
      for (const auto& [node, value] : b.values)
        ASSERT_NEAR(value.at(0), work.at(node), 0.02 * largest + floor)
            << "step " << b.step << ", increment " << b.increment << ", node " << node << "\n" << deck;
    }
    EXPECT_EQ(withEnergy, c.energySteps) << deck;
  }
}

// ccx reads a property over temperature at the nodes' temperature, absolute zero where the deck
// gives none: a study without a temperature load stands at its ambient temperature. A Young's
// modulus of 210 GPa at 20 degrees and 190 GPa at 200 degrees, in a case at 150 degrees, is
// 195.6 GPa: the bar pulled by F stretches by F L / (E A). It stretched by the 210 GPa of the
// table's first row (ccx at 0 K), 7 % short.
TEST_P(CcxRun, APropertyOverTemperatureIsReadAtTheAmbientTemperature) {
  const System& sys = GetParam();
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial steel(7, "Steel");
    auto* elasticity = new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.0);
    ASSERT_TRUE(elasticity->setTable({20.0, 200.0}, kvUnit::UnitType(32), {210e9, 190e9}, {0.0, 0.0}));
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, elasticity);
    BarRun run("ambient-modulus", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC});
    run.set->dcSet->getDCs().at(Part)->materials = {&steel};
    run.set->systemPart->setAmbientTemp(sys.T(150.0));
    run.add(fixed(Base, {true, true, true}));
    const double F = 1e5;  // newtons in both systems
    run.add(topForce(20, 10, {F}));
    const CaeStatus status = run.hub.writeCalculiXScript(run.folder.string());
    ASSERT_TRUE(status.ok) << status.message;
    runCcx(run.folder);
    auto blocks = run.results();
    const FrdBlock* disp = lastBlock(blocks, "DISP");
    const std::string deck = readFile(run.folder / "calculix_korvan.inp");
    ASSERT_TRUE(disp) << deck;
    const double E = 210e9 - 20e9 * 130.0 / 180.0;
    const double expected = F * 1.0 / (E * 0.01) * sys.length;
    for (unsigned node : layerNodes(10)) EXPECT_NEAR(disp->values.at(node)[2], expected, frd * expected) << node << "\n" << deck;
  }
  kvMat::MaterialHub::destruct();
}

// Two steps: the second step's force replaces the first one's.
TEST_P(CcxRun, MultiStepForces) {
  const System& sys = GetParam();
  BarRun run("steps", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC, CCX_STATIC});
  run.add(fixed(Base, {true, true, true}));
  run.add(topForce(20, 10, {1e5, 3e5}));
  run.solve();
  auto blocks = run.results();
  std::vector<double> tip;
  for (const FrdBlock& b : blocks)
    if (b.name == "DISP") tip.push_back(b.values.at(41)[2]);
  ASSERT_EQ(tip.size(), 2u);
  const double unit = 1e5 / (210e9 * 0.01) * sys.length;
  EXPECT_NEAR(tip[0], unit, frd * unit);
  EXPECT_NEAR(tip[1], 3 * unit, 3 * frd * unit);
}

// A force taken off in the second step: ccx keeps a load that a later step does not name, so
// the bar must spring back to its length.
TEST_P(CcxRun, ForceTakenOffInALaterStep) {
  const System& sys = GetParam();
  BarRun run("unload", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC, CCX_STATIC, CCX_STATIC});
  run.add(fixed(Base, {true, true, true}));
  run.add(topForce(20, 10, {1e5, 0.0, 2e5}));
  run.solve();
  std::vector<double> tip;
  for (const FrdBlock& b : run.results())
    if (b.name == "DISP") tip.push_back(b.values.at(41)[2]);
  ASSERT_EQ(tip.size(), 3u) << readFile(run.folder / "calculix_korvan.inp");
  const double unit = 1e5 / (210e9 * 0.01) * sys.length;
  EXPECT_NEAR(tip[0], unit, frd * unit);
  EXPECT_NEAR(tip[1], 0.0, frd * unit);
  EXPECT_NEAR(tip[2], 2 * unit, 2 * frd * unit);
}

// The bar, every node held in y and z, rests along x on springs of the constant k at each of
// the four nodes of its base and is pushed along x at its end by F: the springs give way by
// F / (4 k), and the bar shears on them by F L / (G A) more at its end (G = E / 2 without
// Poisson's ratio). A spring went out of the deck as a comment, and ccx found the bar free
// to slide along x.
TEST_P(CcxRun, ABarOnSpringsAtItsBaseGivesWayByTheForceOverTheSpringsAndShearsOnThem) {
  const System& sys = GetParam();
  BarRun run("springs", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC});
  run.add(fixed(AllNodes, {false, true, true}));
  const double F = 1e5, k = 2.5e8, E = 210e9, A = 0.01, L = 1.0;
  run.add(valued(Base, "Spring", BC_SPRING, {{0.0}, {k / sys.length}}));  // N/m, or N/mm
  CAEBC* push = condition(20, "Push", BC_FORCE);
  std::map<unsigned, double> weights;
  for (unsigned node : layerNodes(10)) weights[node] = 1.0;
  push->setNodalValues(weights, 4.0);
  push->addStep(0, 0.0, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  push->addStep(1, 1.0, {F, 0.0, 0.0}, kvGph::ConditionStepValue);
  run.add(push);
  run.solve();
  const auto blocks = run.results();
  const FrdBlock* disp = lastBlock(blocks, "DISP");
  ASSERT_TRUE(disp) << readFile(run.folder / "calculix_korvan.inp");
  const double base = F / (4 * k) * sys.length, tip = base + F * L / (E / 2 * A) * sys.length;
  for (unsigned node : layerNodes(0)) EXPECT_NEAR(disp->values.at(node)[0], base, frd * tip) << node;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(disp->values.at(node)[0], tip, frd * tip) << node;
}

// The bar hangs from its base under its own weight, or under a body force of the same size,
// over three steps: loaded, unloaded, loaded twice as much. ccx keeps a body load that a later
// step does not name, so the bar must spring back in the second step: w(L) = rho g L^2 / (2 E).
TEST_P(CcxRun, BodyLoadsTakenOffInALaterStep) {
  const System& sys = GetParam();
  const double g = 9.81, rho = 7850.0, E = 210e9;
  struct Load {
    const char* name;
    BCType type;
    double value;  ///< the case's value of the load's z component in step 1
  };
  // Accelerations in the case's length per second squared, force per volume in newtons per cube
  // of its length.
  const Load loads[] = {{"gravity", BC_EARTH_GRAVITY, -g * sys.length},
                        {"bodyforce", BC_BODY_FORCE, -rho * g / (sys.length * sys.length * sys.length)}};
  for (const Load& load : loads) {
    BarRun run(std::string("bodyload-") + load.name, sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC,
               {CCX_STATIC, CCX_STATIC, CCX_STATIC});
    run.add(fixed(Base, {true, true, true}));
    auto* body = new CAEBodyC(30);
    body->setCombo(30, load.name, load.type, 0);
    body->allBodies = true;
    const double factor[] = {0.0, 1.0, 0.0, 2.0};
    for (unsigned s = 0; s < 4; ++s)
      body->addStep(s, double(s), {true, true, true}, {0.0, 0.0, factor[s] * load.value}, kvGph::ConditionStepValue);
    run.set->dcSet->add(30, body);
    run.solve();
    std::vector<double> tip, reaction;
    for (const FrdBlock& b : run.results()) {
      if (b.name == "DISP") tip.push_back(b.values.at(41)[2]);
      if (b.name != "FORC") continue;
      double sum = 0.0;
      for (unsigned node : layerNodes(0)) sum += b.values.at(node)[2];
      reaction.push_back(sum);
    }
    const std::string deck = readFile(run.folder / "calculix_korvan.inp");
    ASSERT_EQ(tip.size(), 3u) << deck;
    ASSERT_EQ(reaction.size(), 3u) << deck;
    const double w = -rho * g / (2.0 * E) * sys.length;
    // The base carries the weight of the bar, rho g A L newtons in both systems; ccx's reaction
    // forces are the elements' forces on the held nodes, so the load on the base nodes themselves
    // (half the first of the ten elements, 1/20 of the weight) goes straight into the support and
    // is not among them.
    const double weight = rho * g * 0.1 * 0.1 * 1.0 * (1.0 - 1.0 / 20.0);
    for (unsigned s = 0; s < 3; ++s) {
      EXPECT_NEAR(tip[s], factor[s + 1] * w, 1e-3 * std::fabs(w)) << load.name << " step " << s + 1 << "\n" << deck;
      EXPECT_NEAR(reaction[s], factor[s + 1] * weight, 1e-4 * weight) << load.name << " step " << s + 1;
    }
  }
}

// The bar spins about an axis across its base (along x through the middle of its base's edge, the
// direction given with length 2 as the model keeps it, unscaled), at 100 rad/s, then at rest, then
// at 200 rad/s. The centrifugal load rho w^2 z stretches it to w(L) = rho w^2 L^3 / (3 E) in the
// first step, not at all in the second (ccx keeps a load that a later step does not set anew),
// four times as much in the third; the pull across the axis (rho w^2 (y - a/2)) cancels out over
// the section.
TEST_P(CcxRun, ABarSpinningAboutAnAxisAcrossItsBaseStretchesByRhoOmegaSquaredLCubedOver3E) {
  const System& sys = GetParam();
  const double rho = 7850.0, E = 210e9, a = 0.1, L = 1.0;
  BarRun run("centrifugal", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC, CCX_STATIC, CCX_STATIC});
  run.add(fixed(Base, {true, true, true}));
  auto* spin = new CAEBodyC(30);
  spin->setCombo(30, "Spin", BC_ROTATIONAL_VELOCITY, 7);
  spin->allBodies = true;
  const double omega[] = {0.0, 100.0, 0.0, 200.0};
  for (unsigned s = 0; s < 4; ++s)
    spin->addStep(s, double(s), std::vector<bool>(7, true), {omega[s], 0.0, a / 2 * sys.length, 0.0, 2.0, 0.0, 0.0},
                  kvGph::ConditionStepValue);
  run.set->dcSet->add(30, spin);
  run.solve();
  std::vector<double> tip;
  for (const FrdBlock& b : run.results())
    if (b.name == "DISP") {
      double sum = 0.0;
      for (unsigned node : layerNodes(10)) sum += b.values.at(node)[2];
      tip.push_back(sum / 4.0);
    }
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  ASSERT_EQ(tip.size(), 3u) << deck;
  const double w = rho * 100.0 * 100.0 * L * L * L / (3.0 * E) * sys.length;
  const double factor[] = {1.0, 0.0, 4.0};
  for (unsigned s = 0; s < 3; ++s) EXPECT_NEAR(tip[s], factor[s] * w, 2e-3 * w) << "step " << s + 1 << "\n" << deck;
}

// The bar held at its base under a body acceleration that turns between steps: down, up, off,
// sideways and then down twice as much. ccx keeps an acceleration of an earlier step until a step
// gives it anew along the same direction, so each step must show its own acceleration alone:
// w(L) = -rho a L^2 / (2 E) down, as much up, nothing off or sideways (the end tilts as the bar bends,
// its mean stays put), twice as much in the last step.
TEST_P(CcxRun, ABodyAccelerationThatTurnsBetweenStepsLeavesNothingOfTheEarlierDirection) {
  const System& sys = GetParam();
  const double a = 9.81, rho = 7850.0, E = 210e9;
  BarRun run("turning-acceleration", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC,
             {CCX_STATIC, CCX_STATIC, CCX_STATIC, CCX_STATIC, CCX_STATIC});
  run.add(fixed(Base, {true, true, true}));
  auto* body = new CAEBodyC(30);
  body->setCombo(30, "Shake", BC_BODY_ACCELERATION, 0);
  body->allBodies = true;
  // The acceleration of each step (row 0 is the start), in the case's length per second squared.
  const double rows[6][3] = {{0, 0, 0}, {0, 0, -a}, {0, 0, a}, {0, 0, 0}, {0.5 * a, -0.5 * a, 0}, {0, 0, -2 * a}};
  const double sinks[5] = {1.0, -1.0, 0.0, 0.0, 2.0};  // w(L) in units of rho a L^2 / (2 E), downwards
  for (unsigned s = 0; s < 6; ++s)
    body->addStep(s, double(s), {true, true, true},
                  {rows[s][0] * sys.length, rows[s][1] * sys.length, rows[s][2] * sys.length},
                  kvGph::ConditionStepValue);
  run.set->dcSet->add(30, body);
  run.solve();
  // The end's mean sink: the sideways step bends the bar, which tilts the end about its middle.
  std::vector<double> tip;
  for (const FrdBlock& b : run.results()) {
    if (b.name != "DISP") continue;
    double sum = 0.0;
    for (unsigned node : layerNodes(10)) sum += b.values.at(node)[2];
    tip.push_back(sum / 4.0);
  }
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  ASSERT_EQ(tip.size(), 5u) << deck;
  const double w = -rho * a / (2.0 * E) * sys.length;
  for (unsigned s = 0; s < 5; ++s) EXPECT_NEAR(tip[s], sinks[s] * w, 1e-3 * std::fabs(w)) << "step " << s + 1 << "\n" << deck;
}

// The bar's end, pulled by a force in every step, is clamped by a fixed support in step 1 and
// let go in step 2, held at a prescribed displacement in step 3 and let go in step 4, and clamped
// again in step 5. ccx keeps a boundary that a later step does not take off, so the end must move
// to u = F L / (E A) in the steps that let it go and back to 0 when clamped again, while the base
// stays fixed throughout.
TEST_P(CcxRun, SupportsAndDisplacementsReleasedInALaterStep) {
  const System& sys = GetParam();
  BarRun run("release", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC, CCX_STATIC, CCX_STATIC, CCX_STATIC, CCX_STATIC});
  {
    std::ofstream mesh(run.folder / "mesh_korvan.inp", std::ios::app);
    mesh << "*NSET, NSET=ID_17\n41, 42, 43, 44\n*NSET, NSET=ID_18\n41, 42, 43, 44\n";
  }
  run.add(fixed(Base, {true, true, true}));
  const double F = 1e5, d = 2e-3 * sys.length;
  run.add(topForce(20, 10, {F, F, F, F, F}));
  CAEBC* clamp = condition(17, "Clamp", BC_FIXED_SUPPORT);
  const bool clamped[] = {true, true, false, false, false, true};
  for (unsigned s = 0; s < 6; ++s)
    clamp->addStep(s, double(s), {false, false, clamped[s]}, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  run.add(clamp);
  CAEBC* pulled = condition(18, "Pulled", BC_DISPLACEMENT);
  const bool held[] = {false, false, false, true, false, false};
  for (unsigned s = 0; s < 6; ++s)
    pulled->addStep(s, double(s), {false, false, held[s], false, false, false}, {0.0, 0.0, d, 0.0, 0.0, 0.0},
                    kvGph::ConditionStepValue);
  run.add(pulled);
  run.solve();
  std::vector<double> tip, base;
  for (const FrdBlock& b : run.results())
    if (b.name == "DISP") {
      tip.push_back(b.values.at(41)[2]);
      base.push_back(b.values.at(1)[2]);
    }
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  ASSERT_EQ(tip.size(), 5u) << deck;
  const double free = F / (210e9 * 0.01) * sys.length;
  const double expected[] = {0.0, free, d, free, 0.0};
  for (unsigned s = 0; s < 5; ++s) {
    EXPECT_NEAR(tip[s], expected[s], frd * d) << "step " << s + 1 << "\n" << deck;
    EXPECT_NEAR(base[s], 0.0, frd * d) << "step " << s + 1;
  }
}

// A slab held at 20 degrees at its base and at 100 at its end in a first heat-transfer step; the
// second step lets the end go, so with no other heat path the whole slab settles at 20.
TEST_P(CcxRun, TemperatureReleasedInALaterStep) {
  const System& sys = GetParam();
  BarRun run("release-heat", sys, PHYSICS_THERMAL, ANALYSIS_STATIC, {CCX_HEAT_TRANSFER, CCX_HEAT_TRANSFER});
  {
    std::ofstream mesh(run.folder / "mesh_korvan.inp", std::ios::app);
    mesh << "*NSET, NSET=ID_17\n41, 42, 43, 44\n";
  }
  run.add(valued(Base, "Wall", BC_TEMPERATURE, {{sys.T(20.0)}, {sys.T(20.0)}, {sys.T(20.0)}}));
  CAEBC* end = condition(17, "End", BC_TEMPERATURE);
  const bool held[] = {true, true, false};
  for (unsigned s = 0; s < 3; ++s) end->addStep(s, double(s), {held[s]}, {sys.T(100.0)}, kvGph::ConditionStepValue);
  run.add(end);
  run.solve();
  std::vector<double> tip;
  for (const FrdBlock& b : run.results())
    if (b.name == "NDTEMP") tip.push_back(b.values.at(41)[0]);
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  // The results of every increment: ccx ramps the end's temperature up over step 1, whose end
  // is the warmest, and the last one ends step 2.
  ASSERT_GE(tip.size(), 2u) << deck;
  EXPECT_NEAR(*std::max_element(tip.begin(), tip.end()), 373.15, frd * 373.15) << deck;
  EXPECT_NEAR(tip.back(), 293.15, frd * 293.15) << deck;
}

// A uniform temperature rise of a bar held statically determinate: u = alpha dT L.
TEST_P(CcxRun, FreeThermalExpansion) {
  const System& sys = GetParam();
  BarRun run("expansion", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC});
  run.add(fixed(Base, {false, false, true}));
  run.add(fixed(Corner, {true, true, false}));
  run.add(fixed(Side, {true, false, false}));
  // Temperatures in the hub's temperature unit (degrees Celsius): 20 at the start, 120 in step 1.
  run.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {sys.T(20.0)}));
  run.add(valued(AllNodes, "Heat", BC_TEMPERATURE, {{sys.T(20.0)}, {sys.T(120.0)}}));
  run.solve();
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  EXPECT_NE(deck.find("Nall, 293.15\n"), std::string::npos) << deck;
  const auto results = run.results();
  const FrdBlock* disp = lastBlock(results, "DISP");
  ASSERT_TRUE(disp);
  const double expected = 1.2e-5 * 100.0 * 1.0 * sys.length;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(disp->values.at(node)[2], expected, frd * expected);
}

// The bar of the expansion above is heated to 120 degrees in step 1; step 2 no longer imposes the
// temperature, so the bar is back at its initial 20 degrees and its length: ccx keeps a
// temperature that a later step does not take off.
TEST_P(CcxRun, TemperatureLoadTakenOffInALaterStep) {
  const System& sys = GetParam();
  BarRun run("expansion-off", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC, CCX_STATIC});
  run.add(fixed(Base, {false, false, true}));
  run.add(fixed(Corner, {true, true, false}));
  run.add(fixed(Side, {true, false, false}));
  run.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {sys.T(20.0)}));
  CAEBC* heat = condition(AllNodes, "Heat", BC_TEMPERATURE);
  const bool imposed[] = {true, true, false};
  for (unsigned s = 0; s < 3; ++s)
    heat->addStep(s, double(s), {imposed[s]}, {sys.T(s == 0 ? 20.0 : 120.0)}, kvGph::ConditionStepValue);
  run.add(heat);
  run.solve();
  std::vector<double> tip;
  for (const FrdBlock& b : run.results())
    if (b.name == "DISP") tip.push_back(b.values.at(41)[2]);
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  ASSERT_EQ(tip.size(), 2u) << deck;
  const double expected = 1.2e-5 * 100.0 * 1.0 * sys.length;
  EXPECT_NEAR(tip[0], expected, frd * expected) << deck;
  EXPECT_NEAR(tip[1], 0.0, frd * expected) << deck;
}

// A structural study of two steps: a heat-transfer step finds the temperatures of the bar held at
// 100 degrees at its base and cooled at its end by a film at 20 (h = 10 W/(m^2 K)), and a static
// step, ending at 5, lets them expand the bar held statically determinate from its initial 20
// degrees: the end settles at Tt = (k / L 100 + h 20) / (k / L + h), the temperature is linear
// between, and the bar grows by alpha L ((100 + Tt) / 2 - 20). ccx takes a static step after a
// heat-transfer step for a nonlinear one: without a time line of its own it would end at 1 after
// the step before (total time 2), not at the study's 5.
TEST_P(CcxRun, AHeatStepsTemperaturesExpandTheBarInTheStaticStepThatEndsAtItsOwnTime) {
  const System& sys = GetParam();
  BarRun run("heat-then-static", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_HEAT_TRANSFER, CCX_STATIC});
  ASSERT_TRUE(run.set->solvePart->setStepEndTimes(2, {1.0, 5.0}));
  {
    std::ofstream mesh(run.folder / "mesh_korvan.inp", std::ios::app);
    mesh << "*NSET, NSET=ID_17\n1, 2, 3, 4\n";
  }
  run.add(fixed(Base, {false, false, true}));
  run.add(fixed(Corner, {true, true, false}));
  run.add(fixed(Side, {true, false, false}));
  run.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {sys.T(20.0)}));
  run.add(valued(17, "Wall", BC_TEMPERATURE, {{sys.T(100.0)}, {sys.T(100.0)}, {sys.T(100.0)}}));
  const double h = 10.0, k = 50.0, L = 1.0, alpha = 1.2e-5;  // W/(m^2 K), W/(m K), m, 1/K
  const double hDeck = h * sys.power / (sys.length * sys.length);
  run.add(valued(Top, "Film", BC_CONVECTION, std::vector<std::vector<double>>(3, {hDeck, sys.T(20.0)})));
  run.solve();
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  const auto results = run.results();
  const double Tt = (k / L * 100.0 + h * 20.0) / (k / L + h);
  const FrdBlock* nt = lastBlock(results, "NDTEMP");
  const FrdBlock* disp = lastBlock(results, "DISP");
  ASSERT_TRUE(nt && disp) << deck;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(nt->values.at(node)[0], 273.15 + Tt, frd * 373.15) << deck;
  const double growth = alpha * L * ((100.0 + Tt) / 2 - 20.0) * sys.length;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(disp->values.at(node)[2], growth, 1e-4 * growth) << deck;
  const std::vector<StaIncrement> taken = staIncrements(run.folder / "calculix_korvan.sta");
  ASSERT_FALSE(taken.empty()) << deck;
  EXPECT_EQ(taken.back().step, 2) << deck;
  EXPECT_NEAR(taken.back().totalTime, 5.0, 1e-9) << deck;
}

// The same study heated by its film alone, at 100 degrees, with no temperature load and no
// initial temperature: the heat step brings the whole bar to 100 degrees, and the static step
// strains it from the case's ambient 20 degrees, growing it by alpha L 80, as a temperature load
// without an initial temperature does. ccx, given no initial temperature, strained it from
// absolute zero: 4.46e-3 in place of 9.6e-4.
TEST_P(CcxRun, AHeatStepsTemperaturesWithoutAnInitialTemperatureStrainFromTheAmbientOne) {
  const System& sys = GetParam();
  BarRun run("film-then-static", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_HEAT_TRANSFER, CCX_STATIC});
  run.set->systemPart->ambientTemperature = sys.T(20.0);
  run.add(fixed(Base, {false, false, true}));
  run.add(fixed(Corner, {true, true, false}));
  run.add(fixed(Side, {true, false, false}));
  const double h = 10.0, L = 1.0, alpha = 1.2e-5;  // W/(m^2 K), m, 1/K
  const double hDeck = h * sys.power / (sys.length * sys.length);
  run.add(valued(Top, "Film", BC_CONVECTION, std::vector<std::vector<double>>(3, {hDeck, sys.T(100.0)})));
  run.solve();
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  const auto results = run.results();
  const FrdBlock* nt = lastBlock(results, "NDTEMP");
  const FrdBlock* disp = lastBlock(results, "DISP");
  ASSERT_TRUE(nt && disp) << deck;
  for (unsigned node : layerNodes(0)) EXPECT_NEAR(nt->values.at(node)[0], 373.15, frd * 373.15) << deck;
  const double growth = alpha * L * 80.0 * sys.length;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(disp->values.at(node)[2], growth, 1e-4 * growth) << deck;
}

// A slab held at 20 degrees at its base, cooled or heated by a film at its end (ambient 100):
// T = (k/L T0 + h Ta) / (k/L + h).
TEST_P(CcxRun, SteadyThermalSlab) {
  const System& sys = GetParam();
  BarRun run("slab", sys, PHYSICS_THERMAL, ANALYSIS_STATIC, {CCX_HEAT_TRANSFER});
  run.add(valued(Base, "Wall", BC_TEMPERATURE, {{sys.T(20.0)}, {sys.T(20.0)}}));
  const double h = 10.0;  // W/(m^2 K)
  const double hDeck = h * sys.power / (sys.length * sys.length);
  run.add(valued(Top, "Film", BC_CONVECTION, {{hDeck, sys.T(100.0)}, {hDeck, sys.T(100.0)}}));
  run.add(valued(Bottom, "Insulated", BC_PERFECTLY_INSULATED, {{0.0}, {0.0}}));
  run.solve();
  const auto results = run.results();
  const FrdBlock* nt = lastBlock(results, "NDTEMP");
  ASSERT_TRUE(nt) << readFile(run.folder / "calculix_korvan.inp");
  const double k = 50.0, L = 1.0;
  const double expected = (k / L * 293.15 + h * 373.15) / (k / L + h);
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(nt->values.at(node)[0], expected, frd * expected);
  for (unsigned node : layerNodes(0)) EXPECT_NEAR(nt->values.at(node)[0], 293.15, frd * 293.15);
}

// A heat flux into the base, a film on both end faces (one surface on two face labels): the base
// loses h (Tb - Ta), the end h (Tt - Ta) = k (Tb - Tt) / L, so Tt - Ta = q / (h (2 + h L / k)).
TEST_P(CcxRun, HeatFluxAndFilmsOnEveryFaceSet) {
  const System& sys = GetParam();
  BarRun run("flux", sys, PHYSICS_THERMAL, ANALYSIS_STATIC, {CCX_HEAT_TRANSFER});
  const double q = 1000.0, h = 100.0, k = 50.0;  // W/m^2, W/(m^2 K), W/(m K)
  const double area = sys.power / (sys.length * sys.length);
  // The case holds the flux in its system's unit: W/m^2, or W/mm^2 in the millimetre system
  // (the film coefficient's millimetre unit is mW/(mm^2 K) already).
  const double flux = q / (sys.length * sys.length);
  run.add(valued(Bottom, "Flux", BC_HEAT_FLUX, {{flux}, {flux}}));
  run.add(valued(Ends, "Films", BC_CONVECTION, {{h * area, sys.T(20.0)}, {h * area, sys.T(20.0)}}));
  run.solve();
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  EXPECT_NE(deck.find("ID_16_S1, F1, "), std::string::npos) << deck;
  EXPECT_NE(deck.find("ID_16_S2, F2, "), std::string::npos) << deck;
  const auto results = run.results();
  const FrdBlock* nt = lastBlock(results, "NDTEMP");
  ASSERT_TRUE(nt);
  const double x = q / (h * (2.0 + h * 1.0 / k));
  const double top = 293.15 + x, bottom = top + h * x * 1.0 / k;
  EXPECT_NEAR(nt->values.at(41)[0], top, frd * top);
  EXPECT_NEAR(nt->values.at(1)[0], bottom, frd * bottom);
}

// A slab held at 20 degrees at its base and heated by a nodal heat flux of Q into each of the
// four nodes of its end: 4 Q flows down the bar, so the end stands 4 Q L / (k A) above the base.
// A second step takes the heat off, and the slab settles at 20 throughout.
TEST_P(CcxRun, NodalHeatFluxIntoEachNodeOfItsSet) {
  const System& sys = GetParam();
  BarRun run("nodal-heat", sys, PHYSICS_THERMAL, ANALYSIS_STATIC, {CCX_HEAT_TRANSFER, CCX_HEAT_TRANSFER});
  {
    std::ofstream mesh(run.folder / "mesh_korvan.inp", std::ios::app);
    mesh << "*NSET, NSET=ID_17\n41, 42, 43, 44\n";
  }
  run.add(valued(Base, "Wall", BC_TEMPERATURE, {{sys.T(20.0)}, {sys.T(20.0)}, {sys.T(20.0)}}));
  const double Q = 10.0;  // W into each node
  run.add(valued(17, "Heater", BC_NODAL_HEAT_FLUX, {{0.0}, {Q}, {0.0}}));
  run.solve();
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  std::vector<double> tip;
  for (const FrdBlock& b : run.results())
    if (b.name == "NDTEMP") tip.push_back(b.values.at(41)[0]);
  // The results of every increment: ccx ramps the heat up over step 1, whose end is the warmest,
  // and the last one ends step 2.
  ASSERT_GE(tip.size(), 2u) << deck;
  const double k = 50.0, a = 0.1, L = 1.0;
  const double expected = 293.15 + 4 * Q * L / (k * a * a);
  EXPECT_NEAR(*std::max_element(tip.begin(), tip.end()), expected, frd * expected) << deck;
  EXPECT_NEAR(tip.back(), 293.15, frd * 293.15) << deck;
}

// A transient step whose base temperature runs from 20 to 100 degrees reaches 100 at its end.
// Over steps of 2 and 3 seconds the base then runs down to 50 in step 2: each step's amplitude
// spans that step's own length, so the base passes its step-1 value at the end of step 1 only.
TEST_P(CcxRun, TransientTemperatureRamp) {
  const System& sys = GetParam();
  {
    BarRun run("ramp", sys, PHYSICS_THERMAL, ANALYSIS_TRANSIENT, {CCX_HEAT_TRANSFER});
    run.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {sys.T(20.0)}));
    run.add(valued(Base, "Wall", BC_TEMPERATURE, {{sys.T(20.0)}, {sys.T(100.0)}}));
    run.solve();
    const auto results = run.results();
    const FrdBlock* nt = lastBlock(results, "NDTEMP");
    ASSERT_TRUE(nt);
    EXPECT_NEAR(nt->values.at(1)[0], 373.15, frd * 373.15);
    EXPECT_GT(nt->values.at(41)[0], 293.15 - 1e-6);
    EXPECT_LT(nt->values.at(41)[0], 373.15);
  }
  BarRun run("ramp-two-steps", sys, PHYSICS_THERMAL, ANALYSIS_TRANSIENT, {CCX_HEAT_TRANSFER, CCX_HEAT_TRANSFER});
  ASSERT_TRUE(run.set->solvePart->setStepEndTimes(2, {2.0, 5.0}));
  run.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {sys.T(20.0)}));
  run.add(valued(Base, "Wall", BC_TEMPERATURE, {{sys.T(20.0)}, {sys.T(100.0)}, {sys.T(50.0)}}));
  run.solve();
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  std::vector<double> base;
  for (const FrdBlock& b : run.results())
    if (b.name == "NDTEMP") base.push_back(b.values.at(1)[0]);
  ASSERT_GE(base.size(), 3u) << deck;
  const auto peak = std::max_element(base.begin(), base.end());
  EXPECT_NEAR(*peak, 373.15, frd * 373.15) << deck;
  EXPECT_NEAR(base.back(), 323.15, frd * 323.15) << deck;
  // Up to the peak the base only warms, after it only cools.
  EXPECT_TRUE(std::is_sorted(base.begin(), peak + 1)) << deck;
  EXPECT_TRUE(std::is_sorted(peak, base.end(), std::greater<double>())) << deck;
}

// A long bar at 20 degrees whose base is held at 100 degrees from time 0 warms as a semi-infinite
// solid, T = 20 + 80 erfc(z / (2 sqrt(kappa t))), kappa = k / (rho c): after 1000 s, in 100 fixed
// increments on elements of 1 cm, 2 sqrt(kappa t) = 0.235 m is a quarter of the bar, and every
// node of its first half lies within 0.25 K of the closed form (measured: 0.09 K at most), in SI
// and in mm-t-s.
TEST_P(CcxRun, TransientBarHeatedAtOneEndFollowsTheSemiInfiniteSolution) {
  const System& sys = GetParam();
  BarRun run("heated-end", sys, PHYSICS_THERMAL, ANALYSIS_TRANSIENT, {CCX_HEAT_TRANSFER}, 0.1, 1.0, 100);
  ASSERT_TRUE(run.set->solvePart->setStepEndTimes(1, {1000.0}));
  SubstepData fixedIncrements;
  fixedIncrements.autoTimeStepping = 2;  // off: ccx's direct increments
  fixedIncrements.initialSubsteps = fixedIncrements.minimumSubsteps = fixedIncrements.maximumSubsteps = 100;
  ASSERT_TRUE(run.set->solvePart->setSubstepSettings(fixedIncrements));
  run.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {sys.T(20.0)}));
  run.add(valued(Base, "Wall", BC_TEMPERATURE, {{sys.T(100.0)}, {sys.T(100.0)}}));
  run.solve();
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  const auto results = run.results();
  const FrdBlock* nt = lastBlock(results, "NDTEMP");
  ASSERT_TRUE(nt) << deck;
  const double kappa = 50.0 / (7850.0 * 460.0), t = 1000.0;
  for (int layer = 0; layer <= 50; ++layer) {
    const double z = 0.01 * layer, exact = 293.15 + 80.0 * std::erfc(z / (2.0 * std::sqrt(kappa * t)));
    for (unsigned node : layerNodes(layer))
      EXPECT_NEAR(nt->values.at(node)[0], exact, 0.25) << "z = " << z << "\n" << deck;
  }
}

// A bar of so high a conductivity that it stays at one temperature, started at 100 degrees and
// cooled through both end faces by a film of h into air at 20 degrees, cools as Newton says:
// T = 20 + 80 exp(-t / tau), tau = rho c V / (h A), after half of tau 68.52 degrees (to 0.3 K in
// 50 direct increments, whose implicit steps lag by 0.12 K). The film holds from the step's start
// at its full coefficient and air temperature.
TEST_P(CcxRun, ABarCooledByAFilmFollowsNewtonsLawOfCooling) {
  const System& sys = GetParam();
  BarRun run("newton", sys, PHYSICS_THERMAL, ANALYSIS_TRANSIENT, {CCX_HEAT_TRANSFER});
  run.material->k = 5e4;  // W/(m K), in both systems
  const double h = 10.0, rho = 7850.0, c = 460.0, a = 0.1, L = 1.0;
  const double tau = rho * c * a * a * L / (h * 2 * a * a);
  ASSERT_TRUE(run.set->solvePart->setStepEndTimes(1, {tau / 2}));
  SubstepData fixedIncrements;
  fixedIncrements.autoTimeStepping = 2;  // off: ccx's direct increments
  fixedIncrements.initialSubsteps = fixedIncrements.minimumSubsteps = fixedIncrements.maximumSubsteps = 50;
  ASSERT_TRUE(run.set->solvePart->setSubstepSettings(fixedIncrements));
  run.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {sys.T(100.0)}));
  const double hDeck = h * sys.power / (sys.length * sys.length);
  run.add(valued(Ends, "Film", BC_CONVECTION, {{hDeck, sys.T(20.0)}, {hDeck, sys.T(20.0)}}));
  run.solve();
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  const auto results = run.results();
  const FrdBlock* nt = lastBlock(results, "NDTEMP");
  ASSERT_TRUE(nt) << deck;
  const double expected = 293.15 + 80.0 * std::exp(-0.5);
  for (const auto& [node, values] : nt->values) EXPECT_NEAR(values.at(0), expected, 0.3) << node << "\n" << deck;
}

// A transient heat study of an insulated bar over steps of 2 and 3 seconds: a heat flux into
// its base during step 1 alone, a heat source in its volume during step 2 alone. No heat leaves,
// so at the end the bar holds q A 2 + Q V 3, whatever the increments ccx takes: the loads act over
// each step's own length from its start, and step 1's flux is off in step 2.
TEST_P(CcxRun, TransientHeatTakesEachStepsFluxAndSourceOverItsLength) {
  const System& sys = GetParam();
  BarRun run("transient-energy", sys, PHYSICS_THERMAL, ANALYSIS_TRANSIENT, {CCX_HEAT_TRANSFER, CCX_HEAT_TRANSFER});
  ASSERT_TRUE(run.set->solvePart->setStepEndTimes(2, {2.0, 5.0}));
  run.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {sys.T(20.0)}));
  // W/m^2 and W/m^3, held in the case's length unit. The millimetre system 3 has no unit of heat
  // generation (the thermal unit tests take a source from the other one): no source there.
  const double q = 1e7, Q = sys.unitSystem == 1 ? 1e6 : 0.0;
  const double flux = q / (sys.length * sys.length), source = Q / (sys.length * sys.length * sys.length);
  run.add(valued(Bottom, "Flux", BC_HEAT_FLUX, {{0.0}, {flux}, {0.0}}));
  auto* body = new CAEBodyC(30);
  body->setCombo(30, "Source", BC_INTERNAL_HEAT_GENERATION, 0);
  body->allBodies = true;
  const double rows[] = {0.0, 0.0, source};
  for (unsigned s = 0; s < 3; ++s) body->addStep(s, double(s), {true}, {rows[s]}, kvGph::ConditionStepValue);
  run.set->dcSet->add(30, body);
  run.solve();
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  const auto results = run.results();
  const FrdBlock* nt = lastBlock(results, "NDTEMP");
  ASSERT_TRUE(nt) << deck;
  // The heat the bar holds: rho c times each node's temperature rise times its share of the
  // volume (an eighth of each hexahedron it belongs to).
  const double rho = 7850.0, c = 460.0, a = 0.1, L = 1.0, cell = a * a * L / 10.0;
  double heat = 0.0;
  for (int layer = 0; layer <= 10; ++layer)
    for (unsigned node : layerNodes(layer))
      heat += rho * c * (nt->values.at(node)[0] - 293.15) * cell / 8.0 * (layer == 0 || layer == 10 ? 1.0 : 2.0);
  const double expected = q * a * a * 2.0 + Q * a * a * L * 3.0;
  EXPECT_NEAR(heat, expected, 1e-3 * expected) << deck;
}

// A bar of low conductivity held at 300 K at its base whose end face radiates with an emissivity of
// 1 from surroundings at 3000 K settles where k (TL - T0) / L = sigma (Ta^4 - TL^4). The steady
// step of program-controlled increments (a tenth of the step, down to a hundredth) is too
// nonlinear for ccx to take in whole increments: it cuts back and needs 11, where the step card
// allowed it 10 ("*ERROR in nonlingeo: max. # of increments reached", exit 201). A step now
// allows as many increments as it would take at its smallest increment.
TEST(CcxRunSI, ASteadyStepThatCcxCutsBackTakesTheIncrementsOfItsSmallestIncrement) {
  const System& sys = systems[0];
  BarRun run("radiation-cutback", sys, PHYSICS_THERMAL, ANALYSIS_STATIC, {CCX_HEAT_TRANSFER});
  const double k = 5.0, T0 = 300.0, Ta = 3000.0, sigma = 5.67e-8, L = 1.0;  // W/(m K), K, K, W/(m^2 K^4), m
  run.material->k = k;
  run.add(valued(Base, "Wall", BC_TEMPERATURE, {{T0}, {T0}}));
  run.add(valued(Top, "Radiate", BC_RADIATION, {{1.0, Ta}, {1.0, Ta}}));
  run.solve();
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  double TL = Ta;
  for (int i = 0; i < 100; ++i) {
    const double f = k * (TL - T0) / L - sigma * (std::pow(Ta, 4) - std::pow(TL, 4));
    TL -= f / (k / L + 4.0 * sigma * std::pow(TL, 3));
  }
  const std::vector<FrdBlock> results = run.results();
  const FrdBlock* nt = lastBlock(results, "NDTEMP");
  ASSERT_TRUE(nt) << deck;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(nt->values.at(node)[0], TL, 1e-3 * (TL - T0)) << deck;
}

// The axial modes of a rod fixed at one end (lateral motion held): f = (2 i - 1) c / (4 L).
TEST_P(CcxRun, AxialFrequencies) {
  const System& sys = GetParam();
  BarRun run("frequency", sys, PHYSICS_STRUCTURAL, ANALYSIS_MODAL, {CCX_FREQUENCY}, 0.1, 1.0, 40);
  run.set->solvePart->modeCount = 2;
  run.add(fixed(Base, {true, true, true}));
  run.add(fixed(AllNodes, {true, true, false}));
  run.solve();
  std::vector<double> f = frequencies(run.folder / "calculix_korvan.dat");
  ASSERT_EQ(f.size(), 2u) << readFile(run.folder / "calculix_korvan.dat");
  const double c = std::sqrt(210e9 / 7850.0);
  EXPECT_NEAR(f[0], c / 4.0, 0.002 * c / 4.0);
  EXPECT_NEAR(f[1], 3 * c / 4.0, 0.01 * 3 * c / 4.0);
}

// A buckling step with its factor count runs; the factor of a compressed bar is positive.
TEST_P(CcxRun, BucklingStep) {
  const System& sys = GetParam();
  BarRun run("buckle", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_BUCKLE});
  run.set->solvePart->modeCount = 1;
  run.add(fixed(Base, {true, true, true}));
  run.add(topForce(20, 10, {-1e3}));
  run.solve();
  const std::string dat = readFile(run.folder / "calculix_korvan.dat");
  EXPECT_NE(dat.find("B U C K L I N G   F A C T O R"), std::string::npos) << dat;
}

// The bar pressed on an end face, the other end held: by a pressure p on the face, or by a
// force of the same total p A spread evenly over the face's nodes. Either shortens it by p L / E,
// the pressed end moving towards the held one, and the held end carries p A. The pressure pushes
// into the face it is on, at the top end (face 2 of the last element) as at the base (face 1 of
// the first).
TEST_P(CcxRun, APressureAndAForceOfTheSameTotalShortenTheBarAlikeFromEitherEnd) {
  const System& sys = GetParam();
  const double p = 2e8, E = 210e9, A = 0.01, L = 1.0;  // Pa, Pa, m^2, m
  const struct {
    const char* what;
    bool pressure;
    bool atTop;  ///< pressed at the top end (z = L), held at the base; else the other way round
  } table[] = {{"pressure on the top", true, true},
               {"force on the top", false, true},
               {"pressure on the base", true, false},
               {"force on the base", false, false}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    BarRun run(std::string("press-") + (c.pressure ? "p-" : "f-") + (c.atTop ? "top" : "base"), sys, PHYSICS_STRUCTURAL,
               ANALYSIS_STATIC, {CCX_STATIC});
    {
      std::ofstream mesh(run.folder / "mesh_korvan.inp", std::ios::app);
      mesh << "*NSET, NSET=ID_17\n41, 42, 43, 44\n";
    }
    const int held = c.atTop ? 0 : 10, pressed = c.atTop ? 10 : 0;
    run.add(fixed(c.atTop ? unsigned(Base) : 17u, {true, true, true}));
    if (c.pressure) {
      run.add(valued(c.atTop ? Top : Bottom, "Press", BC_PRESSURE, {{0.0}, {p * sys.stress}}));
    } else {
      run.add(topForce(20, pressed, {c.atTop ? -p * A : p * A}));
    }
    run.solve();
    const auto blocks = run.results();
    const FrdBlock* disp = lastBlock(blocks, "DISP");
    const FrdBlock* forc = lastBlock(blocks, "FORC");
    const std::string deck = readFile(run.folder / "calculix_korvan.inp");
    ASSERT_TRUE(disp && forc) << deck;
    const double shortening = p * L / E * sys.length;
    for (unsigned node : layerNodes(pressed))
      EXPECT_NEAR(disp->values.at(node)[2], c.atTop ? -shortening : shortening, frd * shortening) << node << "\n" << deck;
    double reaction = 0.0;
    for (unsigned node : layerNodes(held)) reaction += forc->values.at(node)[2];
    EXPECT_NEAR(reaction, c.atTop ? p * A : -p * A, frd * p * A) << deck;
  }
}

// A column of 20-node bricks, 0.05 square and 1 long, clamped at its base and pressed at its top
// by P, buckles at Euler's load of a cantilever, Pcr = pi^2 E I / (4 L^2): the factor Pcr / P of
// the buckling step's own load, whether the step stands alone or follows a static step that
// pressed the column by half as much (shear lowers the load by 0.12 %). The square section
// buckles alike both ways.
TEST_P(CcxRun, AClampedColumnBucklesAtEulersLoad) {
  const System& sys = GetParam();
  const double E = 210e9, a = 0.05, L = 1.0, P = 1000.0;
  const double Pcr = M_PI * M_PI * E * (a * a * a * a / 12.0) / (4.0 * L * L);
  const struct {
    const char* what;
    std::vector<int> steps;
    std::vector<double> loads;  ///< the top's force of each step, downwards
  } table[] = {{"alone", {CCX_BUCKLE}, {P}}, {"after a static step", {CCX_STATIC, CCX_BUCKLE}, {P / 2, P}}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    BarRun run("euler", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, c.steps);
    run.set->solvePart->modeCount = 2;
    std::vector<unsigned> corners, mids;
    writeQuadraticBarMesh(run.folder, a * sys.length, L * sys.length, 10, corners, mids);
    run.add(fixed(Base, {true, true, true}));
    std::vector<double> fz;
    for (double load : c.loads) fz.push_back(-load);
    CAEBC* press = topForce(20, 10, fz);
    // A uniform traction on a quadratic face: corners -1/12, mid-sides 1/3 of the total.
    std::map<unsigned, double> weights;
    for (unsigned node : corners) weights[node] = -1.0;
    for (unsigned node : mids) weights[node] = 4.0;
    press->setNodalValues(weights, 12.0);
    run.add(press);
    run.solve();
    const std::vector<double> factors = bucklingFactors(run.folder / "calculix_korvan.dat");
    ASSERT_EQ(factors.size(), 2u) << readFile(run.folder / "calculix_korvan.dat");
    EXPECT_NEAR(factors[0], Pcr / P, 5e-3 * Pcr / P) << readFile(run.folder / "calculix_korvan.inp");
    EXPECT_NEAR(factors[1], factors[0], 1e-3 * factors[0]);
  }
}

// A cantilever of 20-node bricks with a transverse force at its tip: u = P L^3 / (3 E I) plus the
// shear deflection P L / (k G A). The force goes to the tip face's nodes by the weights of a
// uniform traction on a quadratic face (corners -1/12, mid-sides 1/3 of the total).
TEST_P(CcxRun, CantileverTip) {
  const System& sys = GetParam();
  BarRun run("cantilever", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC});
  run.add(fixed(Base, {true, true, true}));
  const double P = 1000.0;
  const std::vector<unsigned> corners = quadraticBarPushedAcrossItsTip(run, sys, 0.1, 1.0, 10, P);
  run.solve();
  const auto results = run.results();
  const FrdBlock* disp = lastBlock(results, "DISP");
  ASSERT_TRUE(disp);
  const double E = 210e9, a = 0.1, L = 1.0, I = a * a * a * a / 12.0, G = E / 2.0;
  const double expected = (P * L * L * L / (3 * E * I) + P * L / (5.0 / 6.0 * G * a * a)) * sys.length;
  for (unsigned node : corners) EXPECT_NEAR(disp->values.at(node)[0], expected, 0.01 * expected) << node;
}

// The first bending frequency of that cantilever: f = 1.875^2 / (2 pi) sqrt(E I / (rho A)) / L^2
// (slender-beam theory; shear and rotary inertia lower it by well under 2 % here).
TEST_P(CcxRun, CantileverBendingFrequency) {
  const System& sys = GetParam();
  BarRun run("cantilever-modes", sys, PHYSICS_STRUCTURAL, ANALYSIS_MODAL, {CCX_FREQUENCY});
  std::vector<unsigned> corners, mids;
  writeQuadraticBarMesh(run.folder, 0.1 * sys.length, 1.0 * sys.length, 10, corners, mids);
  run.set->solvePart->modeCount = 2;
  run.add(fixed(Base, {true, true, true}));
  run.solve();
  std::vector<double> f = frequencies(run.folder / "calculix_korvan.dat");
  ASSERT_EQ(f.size(), 2u);
  const double E = 210e9, a = 0.1, L = 1.0, rho = 7850.0;
  const double expected = 1.875104 * 1.875104 / (2 * M_PI) * std::sqrt(E * a * a / 12.0 / rho) / (L * L);
  EXPECT_NEAR(f[0], expected, 0.02 * expected);
  EXPECT_NEAR(f[1], f[0], 1e-3 * f[0]);  // the square section bends alike both ways
}

namespace {

/// The tip of a slender cantilever of length 1 whose tip carries a dead load across it, of
/// load parameter alpha = P L^2 / (E I), as the elastica gives it: its distances across and
/// along the clamped end's axis. The slope theta along the arc s solves theta'' = -alpha
/// cos(theta) with theta(0) = 0 and, the tip free of moment, theta'(1) = 0; the clamp's
/// curvature is found by bisection, the rest by fourth-order Runge-Kutta steps.
std::pair<double, double> elasticaTip(double alpha) {
  auto integrate = [alpha](double k0, double& across, double& along) {
    const int n = 2000;
    const double h = 1.0 / n;
    double theta = 0.0, k = k0;
    across = along = 0.0;
    for (int i = 0; i < n; ++i) {
      // (theta, k, x, z)' = (k, -alpha cos theta, sin theta, cos theta)
      const auto rate = [alpha](double t, double c, double* d) {
        d[0] = c;
        d[1] = -alpha * std::cos(t);
        d[2] = std::sin(t);
        d[3] = std::cos(t);
      };
      double k1[4], k2[4], k3[4], k4[4];
      rate(theta, k, k1);
      rate(theta + h / 2 * k1[0], k + h / 2 * k1[1], k2);
      rate(theta + h / 2 * k2[0], k + h / 2 * k2[1], k3);
      rate(theta + h * k3[0], k + h * k3[1], k4);
      auto step = [&](int j) { return h / 6 * (k1[j] + 2 * k2[j] + 2 * k3[j] + k4[j]); };
      theta += step(0);
      k += step(1);
      across += step(2);
      along += step(3);
    }
    return k;  // the tip's curvature
  };
  double low = 0.0, high = alpha, across = 0.0, along = 0.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = (low + high) / 2;
    (integrate(mid, across, along) > 0.0 ? high : low) = mid;
  }
  integrate(low, across, along);
  return {across, along};
}

/// A material of the bar whose block carries cards the material library has no class for yet:
/// the test's own elasticity, plasticity or hyperelasticity in the deck's units, answering the
/// case as a material of that property kind (so the case solves it as nonlinear).
class CardMaterial : public DeckMaterial {
 public:
  /// `cards` gives the block's lines after its *Material line in SI and `mmts` in mm-t-s.
  CardMaterial(std::vector<int> kinds, std::string cards, std::string mmts, bool plastic)
      : DeckMaterial(7, 210e9, 0.0, 7850.0, 50.0, 460.0, 1.2e-5), kinds(std::move(kinds)), si(std::move(cards)),
        mm(std::move(mmts)) {
    visco = plastic;
  }
  bool hasProperty(kvMat::MatPropertyType kind) const override {
    return std::find(kinds.begin(), kinds.end(), int(kind)) != kinds.end();
  }
  bool hasProperty(const std::vector<kvMat::MatPropertyType>& list) const override {
    return std::any_of(list.begin(), list.end(), [this](kvMat::MatPropertyType k) { return hasProperty(k); });
  }
  bool writeToSolver(std::ofstream& out, eSolverType, ePhysicsType, unsigned materialId, unsigned unitId) override {
    lastUnitId = unitId;
    out << "*Material, Name=ID_" << materialId << "\n" << (unitId == 3 ? mm : si);
    return true;
  }
  std::vector<int> kinds;
  std::string si, mm;
};

/// The corner and side nodes of a bar's base held so that the bar may narrow freely: the base
/// along z, the corner also across, the side node against turning about z.
void onRollers(const std::function<void(CAEBC*)>& add, unsigned baseId = Base) {
  add(fixed(baseId, {false, false, true}));
  add(fixed(Corner, {true, true, false}));
  add(fixed(Side, {true, false, false}));
}

}  // namespace

// A slender cantilever (20 x 20 mm, 1 m) whose tip carries P = 2 E I / L^2 across it bends far
// beyond the linear theory's P L^3 / (3 E I) = 0.67 L: with large deflection the tip lies 0.4935
// L across and 0.8394 L along the clamped axis, as the elastica says. The study's large-deflection
// flag alone makes the static step a nonlinear one, and the set of its result file is the step's
// last increment.
TEST_P(CcxRun, ALargeTipLoadBendsASlenderCantileverAsTheElasticaSays) {
  const System& sys = GetParam();
  const double E = 210e9, a = 0.02, L = 1.0, I = a * a * a * a / 12.0, alpha = 2.0, P = alpha * E * I / (L * L);
  BarRun run("elastica", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC}, a, L, 20);
  run.set->solvePart->largeDeflection = true;
  run.add(fixed(Base, {true, true, true}));
  const std::vector<unsigned> corners = quadraticBarPushedAcrossItsTip(run, sys, a, L, 20, P);
  run.solve();
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  EXPECT_NE(deck.find("*Step, NLGEOM\n"), std::string::npos) << deck;
  const auto results = run.results();
  const FrdBlock* disp = lastBlock(results, "DISP", 1);
  ASSERT_TRUE(disp) << deck;
  EXPECT_GT(std::count_if(results.begin(), results.end(), [](const FrdBlock& b) { return b.name == "DISP"; }), 1)
      << "one increment";
  // The corners' mean is the section's centre.
  double across = 0.0, along = 0.0;
  for (unsigned c : corners) {
    across += disp->values.at(c)[0] / 4.0;
    along += disp->values.at(c)[2] / 4.0;
  }
  const auto [x, z] = elasticaTip(alpha);
  EXPECT_NEAR(x, 0.49346, 1e-4);  // the elastica's tabled tip
  EXPECT_NEAR(across / sys.length, x * L, 0.003 * L) << deck;
  EXPECT_NEAR(L + along / sys.length, z * L, 0.003 * L) << deck;
}

// A steel bar (E = 200 GPa, nu = 0.3) that yields at 250 MPa and hardens by 2 GPa of true stress
// per unit of plastic strain, its base on rollers, is pulled by 2 MN over its 0.01 m^2 (below
// yield), then by 3 MN (past it), then let go. In step 1 it stretches elastically (no plastic
// strain, F L / (E A)); in step 2 the true stress F / A over its narrowed section lies on the
// hardening line, sigma = 250 MPa + 2 GPa eps_p; unloaded in step 3 it carries no stress and
// keeps its plastic strain and the plastic stretch L (exp(eps_p) - 1). Each step's results are
// its last increment's; the case asks for the plastic strain by itself.
TEST_P(CcxRun, ABarPulledPastYieldHardensAlongItsLineAndKeepsItsPlasticStretchWhenLetGo) {
  const System& sys = GetParam();
  const double E = 200e9, yield = 250e6, H = 2e9, A = 0.01, L = 1.0;
  CardMaterial steel({514, 516},
                     "*Elastic\n200e9, 0.3\n*Plastic\n250e6, 0\n450e6, 0.1\n",
                     "*Elastic\n200000, 0.3\n*Plastic\n250, 0\n450, 0.1\n", true);
  BarRun run("plastic", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC, CCX_STATIC, CCX_STATIC});
  run.set->dcSet->getDCs().at(Part)->materials = {&steel};
  onRollers([&](CAEBC* bc) { run.add(bc); });
  const double F1 = 2e6, F2 = 3e6;
  run.add(topForce(20, 10, {F1, F2, 0.0}));
  const CaeStatus status = run.hub.writeCalculiXScript(run.folder.string());
  ASSERT_TRUE(status.ok) << status.message;
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  EXPECT_NE(deck.find("S, E, ENER, PEEQ\n"), std::string::npos) << deck;
  runCcx(run.folder);
  const auto results = run.results();
  auto block = [&](const char* name, int step) {
    const FrdBlock* b = lastBlock(results, name, step);
    EXPECT_TRUE(b) << name << " of step " << step << "\n" << deck;
    return b;
  };
  // Step 1: elastic.
  {
    SCOPED_TRACE("below yield");
    const FrdBlock *disp = block("DISP", 1), *pe = block("PE", 1);
    ASSERT_TRUE(disp && pe);
    EXPECT_NEAR(pe->values.at(41)[0], 0.0, 1e-9);
    const double expected = F1 * L / (E * A);  // 1e-3: large deflection changes it by 0.1 %
    EXPECT_NEAR(disp->values.at(41)[2] / sys.length, expected, 0.003 * expected) << deck;
  }
  // Step 2: on the hardening line.
  double plastic = 0.0;
  {
    SCOPED_TRACE("past yield");
    const FrdBlock *disp = block("DISP", 2), *pe = block("PE", 2), *s = block("STRESS", 2);
    ASSERT_TRUE(disp && pe && s);
    plastic = pe->values.at(41)[0];
    const double sigma = s->values.at(41)[2] / sys.stress;
    EXPECT_NEAR(sigma, yield + H * plastic, 1e-3 * sigma);
    // The section narrows by the plastic strain (at constant volume) and the elastic one.
    const double side = 0.1 + disp->values.at(44)[0] / sys.length;  // node 44 at x = a
    EXPECT_NEAR(sigma * side * side, F2, 2e-3 * F2) << deck;
    // 309.2 MPa true stress: 0.0296.
    EXPECT_NEAR(plastic, 0.0296, 0.0005);
  }
  // Step 3: let go.
  {
    SCOPED_TRACE("let go");
    const FrdBlock *disp = block("DISP", 3), *pe = block("PE", 3), *s = block("STRESS", 3);
    ASSERT_TRUE(disp && pe && s);
    EXPECT_NEAR(pe->values.at(41)[0], plastic, 1e-6);
    EXPECT_NEAR(s->values.at(41)[2] / sys.stress, 0.0, 1e-4 * yield);
    // ccx integrates the plastic flow over its increments: its stretch falls short of the exact
    // one by 0.85 % at the program-controlled increments here (by 0.2 % at increments of 1/100).
    const double stretch = L * (std::exp(plastic) - 1.0);
    EXPECT_NEAR(disp->values.at(41)[2] / sys.length, stretch, 0.01 * stretch) << deck;
  }
}

// A rubber bar of the Neo-Hooke law (C10 = 0.5 MPa, so mu = 1 MPa; D1 = 1e-9 / Pa, nearly
// incompressible), its base on rollers, stretched to 1.5 times its length by a displacement of
// its end: its true stress is mu (lambda^2 - 1 / lambda) = 1.5833 MPa for an incompressible
// solid, and for ccx's compressible law, whose section narrows to J / lambda, exactly
// 2 C10 J^(-5/3) (lambda^2 - mu_t^2) where the volumetric part 2 (J - 1) / D1 balances the free
// sides. A hyperelastic material alone makes the step nonlinear.
TEST_P(CcxRun, ARubberBarStretchedByHalfItsLengthCarriesTheNeoHookeStress) {
  const System& sys = GetParam();
  const double C10 = 5e5, D1 = 1e-9, lambda = 1.5, L = 1.0;
  CardMaterial rubber({541}, "*Hyperelastic, Neo Hooke\n500000, 1e-09\n", "*Hyperelastic, Neo Hooke\n0.5, 0.001\n",
                      false);
  BarRun run("neo-hooke", sys, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC});
  {
    std::ofstream mesh(run.folder / "mesh_korvan.inp", std::ios::app);
    mesh << "*NSET, NSET=ID_18\n41, 42, 43, 44\n";
  }
  run.set->dcSet->getDCs().at(Part)->materials = {&rubber};
  onRollers([&](CAEBC* bc) { run.add(bc); });
  const double d = (lambda - 1.0) * L * sys.length;
  CAEBC* pulled = condition(18, "Pulled", BC_DISPLACEMENT);
  pulled->addStep(0, 0.0, {false, false, true, false, false, false}, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
                  kvGph::ConditionStepValue);
  pulled->addStep(1, 1.0, {false, false, true, false, false, false}, {0.0, 0.0, d, 0.0, 0.0, 0.0},
                  kvGph::ConditionStepValue);
  run.add(pulled);
  const CaeStatus status = run.hub.writeCalculiXScript(run.folder.string());
  ASSERT_TRUE(status.ok) << status.message;
  const std::string deck = readFile(run.folder / "calculix_korvan.inp");
  EXPECT_NE(deck.find("*Step, NLGEOM\n"), std::string::npos) << deck;
  runCcx(run.folder);
  const auto results = run.results();
  const FrdBlock *disp = lastBlock(results, "DISP", 1), *s = lastBlock(results, "STRESS", 1);
  ASSERT_TRUE(disp && s) << deck;
  EXPECT_NEAR(disp->values.at(41)[2], d, 1e-6 * d);
  // The transverse stretch mu_t of the compressible law: the free sides carry no stress.
  auto lateral = [&](double mt) {
    const double J = lambda * mt * mt;
    return -2 * C10 / 3 * std::pow(J, -5.0 / 3) * (lambda * lambda - mt * mt) + 2 * (J - 1) / D1;
  };
  double low = 0.5, high = 1.0;
  for (int i = 0; i < 100; ++i) (lateral((low + high) / 2) > 0 ? high : low) = (low + high) / 2;
  const double mt = low, J = lambda * mt * mt;
  const double exact = 2 * C10 * std::pow(J, -5.0 / 3) * (lambda * lambda - mt * mt);
  const double incompressible = 2 * C10 * (lambda * lambda - 1 / lambda);
  EXPECT_NEAR(exact, incompressible, 1e-3 * incompressible);
  const double sigma = s->values.at(41)[2] / sys.stress;
  EXPECT_NEAR(sigma, exact, 1e-3 * exact) << deck;
  // The section narrows to mu_t.
  const double side = 0.1 + disp->values.at(44)[0] / sys.length;
  EXPECT_NEAR(side, 0.1 * mt, 1e-3 * 0.1 * mt);
}

INSTANTIATE_TEST_SUITE_P(Systems, CcxRun, ::testing::ValuesIn(systems),
                         [](const auto& info) { return std::string(info.param.name); });
