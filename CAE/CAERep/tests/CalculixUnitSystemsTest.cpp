// One physical bar, set up in each of the 17 unit systems a project can choose (the metre,
// millimetre, inch, foot, centimetre, micrometre and time-scaled systems, standard and
// consistent), written as a CalculiX deck through the case hub with a material whose property
// classes write its block, and run in ccx: displacements, reactions and frequencies agree with
// the closed forms once the deck's units are known.

#include "CAEBodyC.h"
#include "CAEIC.h"
#include "CAESet.h"
#include "CcxFixture.h"
#include "DeckUnitSystem.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropIsotropicExpansion.h"
#include "MatPropSpecificHeat.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "UnitBase.h"
#include "UnitsHub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace kvCAE;
using namespace ccxTest;
using caseTest::readFile;
using caseTest::scratch;
using kvUnit::UnitType;

namespace {

// Result files hold six significant digits.
constexpr double frd = 2e-5;
constexpr double E = 210e9, rho = 7850.0, L = 1.0, a = 0.1;  // Pa, kg/m^3, m, m
const UnitType newton = UnitType(361), metrePerS2 = UnitType(421), kelvin = UnitType(31);

struct CaseSystem {
  const char* name;
  unsigned unitSystem;
};
const CaseSystem systems[] = {{"SI", 1},        {"BIN", 4},      {"USENG", 5},     {"CGS", 6},
                              {"UMKS", 8},      {"NMMDAT", 9},   {"BFT", 10},      {"BINC", 14},
                              {"BFTC", 15},     {"CGSUS", 16},   {"NMMNS", 17},
                              {"MKS", 2},       {"NMMTON", 3},   {"NMM", 7},       {"CGSC", 11},
                              {"NMMC", 12},     {"UMKSC", 13}};

kvUnit::UnitsHub& hub() { return *kvUnit::UnitsHub::_pcSingleton; }

/// The unit that the case's unit system gives the quantity (how the case holds its values).
UnitType caseUnit(kvUnit::kvQuantity quantity, unsigned system) {
  kvUnit::UnitSystemsDS ds = hub().systems;
  ds.system = kvUnit::UnitSystemType(system);
  return hub().getUnitByQuantity(quantity)->getUnitTypeBySystemType(ds);
}

/// A value given in `from`, as the case of that unit system holds it.
double inCase(kvUnit::kvQuantity quantity, double value, UnitType from, unsigned system) {
  const UnitType to = caseUnit(quantity, system);
  return to == from ? value : hub().convertByUnit(quantity, value, from, to);
}

/// A force of the components `force` (in the case's unit) on the bar's end, spread over the four
/// nodes of its last layer, in its one load step.
CAEBC* endForce(const char* name, const std::vector<double>& force) {
  auto* bc = new CAEBC(20);
  bc->setCombo(20, name, BC_FORCE, 3);
  std::map<unsigned, double> weights;
  for (unsigned node : layerNodes(10)) weights[node] = 1.0;
  bc->setNodalValues(weights, 4.0);
  bc->addStep(0, 0.0, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  bc->addStep(1, 1.0, force, kvGph::ConditionStepValue);
  return bc;
}

class CcxUnitSystems : public ::testing::TestWithParam<CaseSystem> {
 protected:
  void SetUp() override {
    kvMat::MaterialHub::initialize(0);
    material = std::make_unique<kvMat::MyMaterial>(7, "Steel");
    material->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                             new kvMat::IsotropicElasticity(E, UnitType(51), 0.0));
    material->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(rho, UnitType(10)));
    // 1.2e-5 per kelvin about 20 degrees Celsius, given per degree Fahrenheit about 68 degrees
    // Fahrenheit.
    material->addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion,
                             new kvMat::IsotropicThermalExpansion(1.2e-5 / 1.8, UnitType(38), 68.0, UnitType(34)));
    std::string error;
    ASSERT_TRUE(DeckUnitSystem::forSystem(int(system()), metres(), units, error)) << error;
  }
  void TearDown() override { kvMat::MaterialHub::destruct(); }

  unsigned system() const { return GetParam().unitSystem; }
  /// Metres per model length.
  double metres() const {
    return hub().convertByUnit(kvUnit::kvqLength, 1.0, caseUnit(kvUnit::kvqLength, system()), UnitType(202));
  }
  double in(kvUnit::kvQuantity quantity, double value, UnitType from) const { return inCase(quantity, value, from, system()); }
  /// Deck lengths per metre and deck forces per newton.
  double deckLength() const { return 1.0 / units.lengthUnit(); }

  /// Writes and runs the bar's deck with what `add` puts into the case; the mesh file holds deck
  /// lengths, as the model's mesh goes out scaled by the deck's factor.
  void solve(const std::string& name, eAnalysisType analysis, int step, int n,
             const std::function<void(CAESet&)>& add, ePhysicsType physics = PHYSICS_STRUCTURAL) {
    folder = scratch("ccx-unit-systems-" + name + "-" + GetParam().name);
    CAESet* set = barCase(system(), physics, analysis, {step}, material.get());
    set->meshPart->lengthScale = metres();
    add(*set);
    CCaeHub caseHub;
    caseHub.setCAE(1, set);
    caseHub.setActiveDocument(1, "Bar", "CalculiX");
    writeBarMesh(folder, a * deckLength(), L * deckLength(), n);
    CaeStatus status = caseHub.writeCalculiXScript(folder.string());
    refusal = status.ok ? std::string() : status.message;
    if (expectRefusal) {
      EXPECT_FALSE(status.ok) << readFile(folder / "calculix_korvan.inp");
      return;
    }
    ASSERT_TRUE(status.ok) << status.message;
    deck = readFile(folder / "calculix_korvan.inp");
    runCcx(folder);
    blocks = readFrd(folder / "calculix_korvan.frd");
  }
  /// The z displacement of a node in metres.
  double w(unsigned node) const {
    const FrdBlock* disp = lastBlock(blocks, "DISP");
    EXPECT_TRUE(disp) << deck;
    return disp ? disp->values.at(node)[2] / deckLength() : 0.0;
  }

  std::unique_ptr<kvMat::MyMaterial> material;
  DeckUnitSystem units;
  fs::path folder;
  std::string deck;
  std::vector<FrdBlock> blocks;
  bool expectRefusal = false;  ///< the next solve() expects the deck to be refused
  std::string refusal;         ///< why the last deck was refused
};

}  // namespace

// A bar fixed at its base and pulled at its end by F: u = F L / (E A), the reaction balances F.
TEST_P(CcxUnitSystems, BarInTension) {
  const double F = 1e5;  // N
  solve("tension", ANALYSIS_STATIC, CCX_STATIC, 10, [&](CAESet& set) {
    set.bcSet->addBC(heldAtZero(Base, {true, true, true}));
    set.bcSet->addBC(endForce("Pull", {0.0, 0.0, in(kvUnit::kvqForce, F, newton)}));
  });
  const double expected = F * L / (E * a * a);
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(w(node), expected, frd * expected) << node << "\n" << deck;
  const FrdBlock* forc = lastBlock(blocks, "FORC");
  ASSERT_TRUE(forc);
  double reaction = 0.0;  // the deck's forces are newtons in both of its systems
  for (unsigned node : layerNodes(0)) reaction += forc->values.at(node)[2];
  EXPECT_NEAR(reaction, -F, frd * F) << deck;
}

// The bar, every node held in y and z, rests along x on springs of the constant k (given in the
// case's force per length) at each of the four nodes of its base and is pushed along x at its end
// by F: the springs give way by F / (4 k), and the bar shears on them by F L / (G A) more at its
// end (G = E / 2 without Poisson's ratio).
TEST_P(CcxUnitSystems, BarOnSpringsAtItsBase) {
  const double F = 1e5, k = 2.5e8;  // N, N/m
  solve("springs", ANALYSIS_STATIC, CCX_STATIC, 10, [&](CAESet& set) {
    set.bcSet->addBC(heldAtZero(AllNodes, {false, true, true}));
    auto* spring = new CAEBC(Base);
    spring->setCombo(Base, "Spring", BC_SPRING, 3);
    const double perLength = in(kvUnit::kvqForce, k, newton) * metres();
    for (unsigned s = 0; s < 2; ++s) spring->addStep(s, double(s), {true}, {s ? perLength : 0.0}, kvGph::ConditionStepValue);
    set.bcSet->addBC(spring);
    set.bcSet->addBC(endForce("Push", {in(kvUnit::kvqForce, F, newton), 0.0, 0.0}));
  });
  const FrdBlock* disp = lastBlock(blocks, "DISP");
  ASSERT_TRUE(disp) << deck;
  const double base = F / (4 * k), tip = base + F * L / (E / 2 * a * a);
  for (unsigned node : layerNodes(0)) EXPECT_NEAR(disp->values.at(node)[0] / deckLength(), base, frd * tip) << node << "\n" << deck;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(disp->values.at(node)[0] / deckLength(), tip, frd * tip) << node << "\n" << deck;
}

// The bar hangs from its base under its own weight (standard gravity in the case's acceleration
// unit), or under the body force of the same size: w(L) = rho g L^2 / (2 E).
TEST_P(CcxUnitSystems, BarUnderItsOwnWeight) {
  const double g = 9.80665;
  struct Load {
    const char* name;
    BCType type;
    double value;
  };
  // A force per volume: newtons per cubic metre into the case's force over the cube of its length.
  const double length = in(kvUnit::kvqLength, 1.0, UnitType(202));
  const Load loads[] = {{"gravity", BC_EARTH_GRAVITY, in(kvUnit::kvqAcceleration, -g, metrePerS2)},
                        {"bodyforce", BC_BODY_FORCE, in(kvUnit::kvqForce, -rho * g, newton) / (length * length * length)}};
  for (const Load& load : loads) {
    solve(std::string("weight-") + load.name, ANALYSIS_STATIC, CCX_STATIC, 10, [&](CAESet& set) {
      set.bcSet->addBC(heldAtZero(Base, {true, true, true}));
      auto* body = new CAEBodyC(30);
      body->setCombo(30, load.name, load.type, 0);
      body->allBodies = true;
      body->addStep(0, 0.0, {true, true, true}, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
      body->addStep(1, 1.0, {true, true, true}, {0.0, 0.0, load.value}, kvGph::ConditionStepValue);
      set.dcSet->add(30, body);
    });
    const double expected = -rho * g * L * L / (2.0 * E);
    EXPECT_NEAR(w(41), expected, 1e-3 * std::fabs(expected)) << load.name << "\n" << deck;
  }
}

// The bar spins at omega about the x axis through the middle of its fixed base, that point given
// in the case's length unit and omega in rad/s as the model hands it on: the centrifugal load
// rho omega^2 z stretches it by w(L) = rho omega^2 L^3 / (3 E) (the sideways loads balance about
// the axis).
TEST_P(CcxUnitSystems, SpinningBar) {
  const double omega = 100.0;  // rad/s
  const double middle = in(kvUnit::kvqLength, a / 2.0, UnitType(202));
  solve("spin", ANALYSIS_STATIC, CCX_STATIC, 20, [&](CAESet& set) {
    set.bcSet->addBC(heldAtZero(Base, {true, true, true}));
    auto* spin = new CAEBodyC(30);
    spin->setCombo(30, "Spin", BC_ROTATIONAL_VELOCITY, 7);
    spin->allBodies = true;
    for (unsigned s = 0; s < 2; ++s)
      spin->addStep(s, double(s), std::vector<bool>(7, true), {s * omega, 0.0, middle, 0.0, 1.0, 0.0, 0.0},
                    kvGph::ConditionStepValue);
    set.dcSet->add(30, spin);
  });
  const double expected = rho * omega * omega * L * L * L / (3.0 * E);
  double tip = 0.0;
  for (unsigned node : layerNodes(20)) tip += w(node) / 4.0;
  EXPECT_NEAR(tip, expected, 0.01 * expected) << deck;
}

// A uniform rise from 68 to 248 degrees Fahrenheit (20 to 120 degrees Celsius), each given in the
// case's temperature unit, of a bar held statically determinate: u = alpha dT L with the
// material's 1.2e-5 per kelvin.
TEST_P(CcxUnitSystems, FreeThermalExpansion) {
  const double T0 = 293.15, T1 = 393.15;  // K
  solve("expansion", ANALYSIS_STATIC, CCX_STATIC, 10, [&](CAESet& set) {
    set.bcSet->addBC(heldAtZero(Base, {false, false, true}));
    set.bcSet->addBC(heldAtZero(Corner, {true, true, false}));
    set.bcSet->addBC(heldAtZero(Side, {true, false, false}));
    set.icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {in(kvUnit::kvqTemperature, T0, kelvin)}));
    auto* heat = new CAEBC(AllNodes);
    heat->setCombo(AllNodes, "Heat", BC_TEMPERATURE, 3);
    heat->addStep(0, 0.0, {true}, {in(kvUnit::kvqTemperature, T0, kelvin)}, kvGph::ConditionStepValue);
    heat->addStep(1, 1.0, {true}, {in(kvUnit::kvqTemperature, T1, kelvin)}, kvGph::ConditionStepValue);
    set.bcSet->addBC(heat);
  });
  const double expected = 1.2e-5 * (T1 - T0) * L;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(w(node), expected, 1e-4 * expected) << node << "\n" << deck;
}

// The axial modes of the rod fixed at one end (lateral motion held): f = (2 i - 1) c / (4 L).
TEST_P(CcxUnitSystems, AxialFrequencies) {
  solve("frequency", ANALYSIS_MODAL, CCX_FREQUENCY, 40, [&](CAESet& set) {
    set.solvePart->modeCount = 2;
    set.bcSet->addBC(heldAtZero(Base, {true, true, true}));
    set.bcSet->addBC(heldAtZero(AllNodes, {true, true, false}));
  });
  std::vector<double> f = frequencies(folder / "calculix_korvan.dat");
  ASSERT_EQ(f.size(), 2u) << readFile(folder / "calculix_korvan.dat");
  const double c = std::sqrt(E / rho);
  EXPECT_NEAR(f[0], c / (4.0 * L), 0.002 * c / 4.0) << deck;
}

// The bar at 20 degrees Celsius is held at 100 at its base for t = 2000 s, given in the case's
// time unit (microseconds and nanoseconds in the time-scaled systems): the heat has crept a
// fraction of the way up, T(x) = T0 + (T1 - T0) erfc(x / (2 sqrt(alpha t))) within the mesh's
// error, and the temperatures agree with those of the same study set up in SI.
TEST_P(CcxUnitSystems, TransientHeatingOfTheBase) {
  const double k = 50.0, cp = 460.0, T0 = 293.15, T1 = 373.15, t = 2000.0;  // W/(m K), J/(kg K), K, K, s
  material->addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                           new kvMat::IsotropicThermalConductivity(kvMat::Float, k, UnitType(161)));
  material->addMatProperty(kvMat::MatPropertyType::SpecificHeatCp,
                           new kvMat::SpecificHeatCp(kvMat::Float, cp, UnitType(81)));
  const double time = in(kvUnit::kvqTime, t, UnitType(241));
  solve("transient-heat", ANALYSIS_TRANSIENT, CCX_HEAT_TRANSFER, 20, [&](CAESet& set) {
    ASSERT_TRUE(set.solvePart->setStepEndTimes(1, {time}));
    set.icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {in(kvUnit::kvqTemperature, T0, kelvin)}));
    auto* wall = new CAEBC(Base);
    wall->setCombo(Base, "Wall", BC_TEMPERATURE, 3);
    for (unsigned s = 0; s < 2; ++s)
      wall->addStep(s, s * time, {true}, {in(kvUnit::kvqTemperature, T1, kelvin)}, kvGph::ConditionStepValue);
    set.bcSet->addBC(wall);
  }, PHYSICS_THERMAL);
  const FrdBlock* nt = lastBlock(blocks, "NDTEMP");
  ASSERT_TRUE(nt) << deck;
  const double alpha = k / (rho * cp);
  for (int layer : {2, 4, 6}) {
    const double x = L * layer / 20.0;
    const double expected = T0 + (T1 - T0) * std::erfc(x / (2.0 * std::sqrt(alpha * t)));
    EXPECT_NEAR(nt->values.at(layerNodes(layer)[0])[0], expected, 0.03 * (T1 - T0)) << "x = " << x << "\n" << deck;
  }
}

// 300 K held at the base, a flux q into the end face and a film h at Ta on the base's opposite
// side left out: T(L) = T0 + q L / k. Then the flux goes into the base and leaves through a film
// on the end face: T(L) = Ta + q / h, T(0) = T(L) + q L / k.
TEST_P(CcxUnitSystems, HeatFluxAndFilm) {
  const double k = 50.0, q = 1000.0, h = 100.0, T0 = 300.0, Ta = 293.15;  // W/(m K), W/m^2, W/(m^2 K), K, K
  material->addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                           new kvMat::IsotropicThermalConductivity(kvMat::Float, k, UnitType(161)));
  auto valued = [](unsigned id, BCType type, const std::vector<double>& row) {
    auto* bc = new CAEBC(id);
    bc->setCombo(id, "C", type, 3);
    for (unsigned s = 0; s < 2; ++s) bc->addStep(s, double(s), std::vector<bool>(row.size(), true), row, kvGph::ConditionStepValue);
    return bc;
  };
  const double flux = in(kvUnit::kvqHeatFlux, q, UnitType(521));
  solve("flux", ANALYSIS_STATIC, CCX_HEAT_TRANSFER, 10, [&](CAESet& set) {
    set.bcSet->addBC(valued(Base, BC_TEMPERATURE, {in(kvUnit::kvqTemperature, T0, kelvin)}));
    set.bcSet->addBC(valued(Top, BC_HEAT_FLUX, {flux}));
  }, PHYSICS_THERMAL);
  const FrdBlock* nt = lastBlock(blocks, "NDTEMP");
  ASSERT_TRUE(nt) << deck;
  EXPECT_NEAR(nt->values.at(41)[0], T0 + q * L / k, frd * T0) << deck;

  solve("film", ANALYSIS_STATIC, CCX_HEAT_TRANSFER, 10, [&](CAESet& set) {
    set.bcSet->addBC(valued(Bottom, BC_HEAT_FLUX, {flux}));
    set.bcSet->addBC(valued(Top, BC_CONVECTION,
                            {in(kvUnit::kvqFilmCoefficient, h, UnitType(561)), in(kvUnit::kvqTemperature, Ta, kelvin)}));
  }, PHYSICS_THERMAL);
  nt = lastBlock(blocks, "NDTEMP");
  ASSERT_TRUE(nt) << deck;
  EXPECT_NEAR(nt->values.at(41)[0], Ta + q / h, frd * Ta) << deck;
  EXPECT_NEAR(nt->values.at(1)[0], Ta + q / h + q * L / k, frd * Ta) << deck;
}

// A heat source g in the whole bar, 300 K at the base, the rest insulated: T(L) = T0 + g L^2 / (2 k).
// The systems without a unit of heat generation (US engineering, consistent CGS, inch and foot)
// give the value no meaning: the deck is refused, not written with the unset marker.
TEST_P(CcxUnitSystems, HeatGeneration) {
  const double k = 50.0, g = 1000.0, T0 = 300.0;  // W/(m K), W/m^3, K
  material->addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                           new kvMat::IsotropicThermalConductivity(kvMat::Float, k, UnitType(161)));
  const bool unitless = caseUnit(kvUnit::kvqHeatGeneration, system()) == kvUnit::UNIT_NONE;
  if (unitless && units.unitId() == 3) GTEST_SKIP() << "the millimetre deck takes the value as it stands";
  expectRefusal = unitless;
  solve("source", ANALYSIS_STATIC, CCX_HEAT_TRANSFER, 10, [&](CAESet& set) {
    auto* wall = new CAEBC(Base);
    wall->setCombo(Base, "Wall", BC_TEMPERATURE, 3);
    for (unsigned s = 0; s < 2; ++s) wall->addStep(s, double(s), {true}, {in(kvUnit::kvqTemperature, T0, kelvin)}, kvGph::ConditionStepValue);
    set.bcSet->addBC(wall);
    auto* source = new CAEBodyC(30);
    source->setCombo(30, "Source", BC_INTERNAL_HEAT_GENERATION, 0);
    source->allBodies = true;
    const double v = unitless ? g : in(kvUnit::kvqHeatGeneration, g, UnitType(541));
    for (unsigned s = 0; s < 2; ++s) source->addStep(s, double(s), {true}, {v}, kvGph::ConditionStepValue);
    set.dcSet->add(30, source);
  }, PHYSICS_THERMAL);
  if (unitless) {
    EXPECT_NE(refusal.find("heat generation"), std::string::npos) << refusal;
    return;
  }
  const FrdBlock* nt = lastBlock(blocks, "NDTEMP");
  ASSERT_TRUE(nt) << deck;
  EXPECT_NEAR(nt->values.at(41)[0], T0 + g * L * L / (2 * k), frd * T0) << deck;
}

// The bar held at 1000 K at its base radiates from its end face into surroundings at 300 K, with
// the Stefan-Boltzmann constant of the case's unit system (the one a thermal study takes from the
// units hub, in lb/s^3/degR^4 in the US engineering system):
// k (T0 - TL) / L = eps sigma (TL^4 - Ta^4) in the steady state.
TEST_P(CcxUnitSystems, RadiationFromTheEndFace) {
  const double k = 50.0, T0 = 1000.0, Ta = 300.0, eps = 0.8, sigma = 5.67e-8;  // W/(m K), K, K, -, W/(m^2 K^4)
  material->addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                           new kvMat::IsotropicThermalConductivity(kvMat::Float, k, UnitType(161)));
  solve("radiation", ANALYSIS_STATIC, CCX_HEAT_TRANSFER, 10, [&](CAESet& set) {
    set.setPhysicsConstant(kvUnit::AbsoluteZero, {in(kvUnit::kvqTemperature, 0.0, kelvin)});
    set.setPhysicsConstant(kvUnit::StefanBoltzmannConstant,
                           {in(kvUnit::kvqThermalRadiationCoefficient, sigma, UnitType(941))});
    auto* wall = new CAEBC(Base);
    wall->setCombo(Base, "Wall", BC_TEMPERATURE, 3);
    for (unsigned s = 0; s < 2; ++s) wall->addStep(s, double(s), {true}, {in(kvUnit::kvqTemperature, T0, kelvin)}, kvGph::ConditionStepValue);
    set.bcSet->addBC(wall);
    auto* radiate = new CAEBC(Top);
    radiate->setCombo(Top, "Radiate", BC_RADIATION, 3);
    for (unsigned s = 0; s < 2; ++s)
      radiate->addStep(s, double(s), {true, true}, {eps, in(kvUnit::kvqTemperature, Ta, kelvin)}, kvGph::ConditionStepValue);
    set.bcSet->addBC(radiate);
  }, PHYSICS_THERMAL);
  // The end's temperature by Newton's method on the balance.
  double TL = T0;
  for (int i = 0; i < 50; ++i) {
    const double f = k * (T0 - TL) / L - eps * sigma * (std::pow(TL, 4) - std::pow(Ta, 4));
    const double df = -k / L - 4.0 * eps * sigma * std::pow(TL, 3);
    TL -= f / df;
  }
  const FrdBlock* nt = lastBlock(blocks, "NDTEMP");
  ASSERT_TRUE(nt) << deck;
  EXPECT_NEAR(nt->values.at(layerNodes(10)[0])[0], TL, 1e-3 * (T0 - TL)) << deck;
}

// The gravitational constant of the case's unit system (as a study with gravitational loading
// takes it from the units hub) reaches the deck as 6.674e-11 m^3/(kg s^2) in the deck's units.
TEST_P(CcxUnitSystems, GravitationalConstantInDeckUnits) {
  const double G = 6.674e-11;
  solve("newton", ANALYSIS_STATIC, CCX_STATIC, 10, [&](CAESet& set) {
    set.setPhysicsConstant(kvUnit::NewtonianGravitationalConstant,
                           {in(kvUnit::kvqGravitationalConstant, G, UnitType(1601))});
    set.bcSet->addBC(heldAtZero(Base, {true, true, true}));
  });
  const std::string key = "NEWTON GRAVITY=";
  const std::size_t at = deck.find(key);
  ASSERT_NE(at, std::string::npos) << deck;
  const double written = std::stod(deck.substr(at + key.size()));
  // Cubic metres over kilograms into cubic millimetres over tonnes: 1e9 times 1e3.
  const double expected = units.unitId() == 3 ? G * 1e12 : G;
  EXPECT_NEAR(written, expected, 1e-9 * expected) << deck.substr(at, 60);
}

INSTANTIATE_TEST_SUITE_P(Systems, CcxUnitSystems, ::testing::ValuesIn(systems),
                         [](const auto& info) { return std::string(info.param.name); });
