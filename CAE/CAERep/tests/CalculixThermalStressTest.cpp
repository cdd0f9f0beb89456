// Thermal strain in structural CalculiX decks, run in ccx: a bar heated uniformly, free to grow
// or held at both ends, with the expansion of a library material given as a secant coefficient
// about a reference temperature of its own, as an instantaneous one, as tables over temperature
// in a temperature unit other than the case's, and along three axes; in unit systems that hold
// temperatures in kelvin, degrees Celsius and degrees Fahrenheit.

#include "CAEIC.h"
#include "CAESet.h"
#include "CcxFixture.h"
#include "DeckUnitSystem.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropIsotropicExpansion.h"
#include "MatPropOrthotropicExpansion.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "UnitBase.h"
#include "UnitsHub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

using namespace kvCAE;
using namespace ccxTest;
using caseTest::readFile;
using caseTest::scratch;
using kvUnit::UnitType;

namespace {

/// The node set of the end at z = L, added to the bar's mesh file.
constexpr unsigned TopNodes = 17;
constexpr double E = 210e9, L = 1.0, a = 0.1;  // Pa, m, m
const UnitType kelvin = UnitType(31), celsius = UnitType(32), fahrenheit = UnitType(34), perKelvin = UnitType(35),
               perCelsius = UnitType(36), perFahrenheit = UnitType(38), pascal = UnitType(51);

struct CaseSystem {
  const char* name;
  unsigned unitSystem;
};
// SI holds kelvin, the inch system degrees Fahrenheit, the millimetre system degrees Celsius.
const CaseSystem systems[] = {{"SI", 1}, {"BIN", 4}, {"NMMDAT", 9}};

kvUnit::UnitsHub& hub() { return *kvUnit::UnitsHub::_pcSingleton; }

UnitType caseUnit(kvUnit::kvQuantity quantity, unsigned system) {
  kvUnit::UnitSystemsDS ds = hub().systems;
  ds.system = kvUnit::UnitSystemType(system);
  return hub().getUnitByQuantity(quantity)->getUnitTypeBySystemType(ds);
}

class CcxThermalStress : public ::testing::TestWithParam<CaseSystem> {
 protected:
  void SetUp() override {
    kvMat::MaterialHub::initialize(0);
    material = std::make_unique<kvMat::MyMaterial>(7, "Steel");
    material->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, new kvMat::IsotropicElasticity(E, pascal, 0.0));
    std::string error;
    ASSERT_TRUE(DeckUnitSystem::forSystem(int(system()), metres(), units, error)) << error;
  }
  void TearDown() override { kvMat::MaterialHub::destruct(); }

  unsigned system() const { return GetParam().unitSystem; }
  double metres() const {
    return hub().convertByUnit(kvUnit::kvqLength, 1.0, caseUnit(kvUnit::kvqLength, system()), UnitType(202));
  }
  /// A temperature in kelvin as the case holds it.
  double T(double k) const {
    const UnitType to = caseUnit(kvUnit::kvqTemperature, system());
    return to == kelvin ? k : hub().convertByUnit(kvUnit::kvqTemperature, k, kelvin, to);
  }
  double deckLength() const { return 1.0 / units.lengthUnit(); }

  /// Writes and runs the bar heated from T0 (the initial temperature, when given) to T1 in one
  /// static step, with the ambient temperature Ta; `clamped` holds both ends, otherwise the bar is
  /// held statically determinate.
  /// With `initial` clear no initial temperature is given; `initialSet` gives it to that node set
  /// alone.
  void solve(const std::string& name, double T0, double T1, double Ta, bool clamped, bool initial = true,
             unsigned initialSet = 0) {
    folder = scratch("ccx-thermal-stress-" + name + "-" + GetParam().name);
    CAESet* set = barCase(system(), PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC}, material.get());
    set->meshPart->lengthScale = metres();
    set->systemPart->ambientTemperature = T(Ta);
    set->bcSet->addBC(heldAtZero(Base, {false, false, true}));
    if (clamped) set->bcSet->addBC(heldAtZero(TopNodes, {false, false, true}));
    set->bcSet->addBC(heldAtZero(Corner, {true, true, false}));
    set->bcSet->addBC(heldAtZero(Side, {true, false, false}));
    if (initial && initialSet)
      set->icSet->addIC(initialSet, new CAEIC(initialSet, BC_INITIAL_TEMPERATURE, "Start", false, {}, {T(T0)}));
    else if (initial)
      set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {T(T0)}));
    auto* heat = new CAEBC(AllNodes);
    heat->setCombo(AllNodes, "Heat", BC_TEMPERATURE, 3);
    heat->addStep(0, 0.0, {true}, {T(T0)}, kvGph::ConditionStepValue);
    heat->addStep(1, 1.0, {true}, {T(T1)}, kvGph::ConditionStepValue);
    set->bcSet->addBC(heat);
    CCaeHub caseHub;
    caseHub.setCAE(1, set);
    caseHub.setActiveDocument(1, "Bar", "CalculiX");
    writeBarMesh(folder, a * deckLength(), L * deckLength(), 10);
    {
      std::ofstream mesh(folder / "mesh_korvan.inp", std::ios::app);
      mesh << "*NSET, NSET=ID_" << TopNodes << "\n41, 42, 43, 44\n";
    }
    CaeStatus status = caseHub.writeCalculiXScript(folder.string());
    ASSERT_TRUE(status.ok) << status.message;
    deck = readFile(folder / "calculix_korvan.inp");
    runCcx(folder);
    blocks = readFrd(folder / "calculix_korvan.frd");
  }
  /// A displacement component of a node in metres.
  double u(unsigned node, int component) const {
    const FrdBlock* disp = lastBlock(blocks, "DISP");
    EXPECT_TRUE(disp) << deck;
    return disp ? disp->values.at(node)[std::size_t(component)] / deckLength() : 0.0;
  }
  /// A stress component of a node in pascals.
  double stress(unsigned node, int component) const {
    const FrdBlock* s = lastBlock(blocks, "STRESS");
    EXPECT_TRUE(s) << deck;
    const double pa = units.siValue(kvUnit::kvqPressure, 1.0) / units.value(kvUnit::kvqPressure, 1.0);
    return s ? s->values.at(node)[std::size_t(component)] * pa : 0.0;
  }

  std::unique_ptr<kvMat::MyMaterial> material;
  DeckUnitSystem units;
  fs::path folder;
  std::string deck;
  std::vector<FrdBlock> blocks;
};

}  // namespace

// Without an initial temperature the bar is free of strain at the case's ambient temperature (as
// the FrontISTR deck's reference temperature says), not at absolute zero: heated from an ambient
// 20 to 120 degrees Celsius it grows by alpha dT L, and held at both ends it carries -E alpha dT.
TEST_P(CcxThermalStress, StrainFreeAtTheAmbientTemperature) {
  material->addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion,
                           new kvMat::IsotropicThermalExpansion(1.2e-5, perKelvin, 20.0, celsius));
  const double Ta = 293.15, T1 = 393.15;
  solve("ambient-free", Ta, T1, Ta, false, false);
  const double growth = 1.2e-5 * (T1 - Ta) * L;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(u(node, 2), growth, 1e-4 * growth) << node << "\n" << deck;
  // An initial temperature of the base alone leaves the other nodes at the ambient one.
  solve("ambient-base", Ta, T1, Ta, false, true, Base);
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(u(node, 2), growth, 1e-4 * growth) << node << "\n" << deck;
  solve("ambient-clamped", Ta, T1, Ta, true, false);
  const double sigma = -E * 1.2e-5 * (T1 - Ta);
  for (unsigned node : {1u, 22u, 44u}) {
    EXPECT_NEAR(u(node, 2), 0.0, 1e-9) << node;
    EXPECT_NEAR(stress(node, 2), sigma, 1e-4 * std::fabs(sigma)) << node << "\n" << deck;
  }
}

// Secant coefficients over temperature about 0 degrees Celsius, given per degree Fahrenheit at
// temperatures in degrees Celsius: 1.0e-5 per kelvin at 0 and 1.4e-5 at 200 degrees. Heated from
// 20 to 120 degrees the bar grows by L (alpha(120) 120 - alpha(20) 20), each alpha read at its
// temperature, the reference being the strain-free one; the instantaneous coefficients of the
// same numbers grow it by the integral of alpha from 20 to 120, 100 alpha(70).
TEST_P(CcxThermalStress, ExpansionTablesAboutTheirReference) {
  auto* secant = new kvMat::IsotropicThermalExpansion(1.0e-5 / 1.8, perFahrenheit, 0.0, celsius);
  ASSERT_TRUE(secant->setTable({0.0, 200.0}, celsius, {1.0e-5 / 1.8, 1.4e-5 / 1.8}, perFahrenheit));
  material->addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion, secant);
  auto alpha = [](double celsius) { return 1.0e-5 + 0.4e-5 * celsius / 200.0; };
  solve("secant-table", 293.15, 393.15, 293.15, false);
  const double growth = (alpha(120.0) * 120.0 - alpha(20.0) * 20.0) * L;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(u(node, 2), growth, 1e-4 * growth) << node << "\n" << deck;

  material->removeMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion);
  auto* instantaneous = new kvMat::IsotropicInstantaneousThermalExpansion(kvMat::Float, 1.0e-5, perKelvin);
  ASSERT_TRUE(instantaneous->setTable({0.0, 200.0}, celsius, {1.0e-5 / 1.8, 1.4e-5 / 1.8}, perFahrenheit));
  material->addMatProperty(kvMat::MatPropertyType::IsotropicInstantaneousThermalExpansion, instantaneous);
  solve("instantaneous-table", 293.15, 393.15, 293.15, false);
  const double integral = alpha(70.0) * 100.0 * L;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(u(node, 2), integral, 1e-4 * integral) << node << "\n" << deck;
}

// Instantaneous coefficients of a table with a bend, 1.0e-5, 1.2e-5 and 1.6e-5 per kelvin at 0,
// 100 and 200 degrees Celsius: heated from 20 to 137 degrees the bar grows by the integral of the
// piecewise-linear alpha. ccx interpolates the secant coefficients of the block linearly between
// its rows, and the secant of a bent alpha is no straight line: rows at the table's temperatures
// alone grew the bar 0.85 % too much.
TEST_P(CcxThermalStress, InstantaneousTableWithABendGrowsByItsIntegral) {
  auto* instantaneous = new kvMat::IsotropicInstantaneousThermalExpansion(kvMat::Float, 1.0e-5, perKelvin);
  ASSERT_TRUE(instantaneous->setTable({0.0, 100.0, 200.0}, celsius, {1.0e-5, 1.2e-5, 1.6e-5}, perCelsius));
  material->addMatProperty(kvMat::MatPropertyType::IsotropicInstantaneousThermalExpansion, instantaneous);
  solve("instantaneous-bend", 293.15, 410.15, 293.15, false);
  // From 20 to 100 degrees alpha runs from 1.04e-5 to 1.2e-5, from 100 to 137 to 1.348e-5.
  const double integral = (80.0 * (1.04e-5 + 1.2e-5) / 2.0 + 37.0 * (1.2e-5 + 1.348e-5) / 2.0) * L;
  for (unsigned node : layerNodes(10)) EXPECT_NEAR(u(node, 2), integral, 1e-4 * integral) << node << "\n" << deck;
}

// Beyond its table the material holds its coefficient, and ccx the secant coefficient of the
// block's last (or first) row. The secant of an instantaneous coefficient held beyond the table
// still changes there: the block's rows go on to every temperature the case gives, and the bar
// grows by the integral of the held alpha. Rows at the table's temperatures alone gave, for alpha
// from 1.0e-5 to 2.0e-5 over 0 to 100 degrees heated from 0 to 200 degrees, 3.0e-3 for 3.5e-3, and
// for 1.0, 1.2 and 1.6e-5 at 0, 100 and 200 degrees heated from 20 to 300 degrees, 3.55e-3 for
// 3.896e-3 (9 % too little). A start below the table takes the first row's alpha; a secant table,
// held beyond its rows, grows the bar by alpha(T) T - alpha(T0) T0 about its reference of 0
// degrees, as before.
TEST_P(CcxThermalStress, ExpansionTablesBeyondTheirRange) {
  struct Case {
    const char* name;
    bool instantaneous;
    std::vector<double> celsius, alpha;  // per kelvin
    double from, to;                     // degrees Celsius
    double growth;                       // per length
  };
  const Case cases[] = {
      {"beyond-linear", true, {0.0, 100.0}, {1.0e-5, 2.0e-5}, 0.0, 200.0, 1.5e-3 + 2.0e-3},
      {"beyond-bend", true, {0.0, 100.0, 200.0}, {1.0e-5, 1.2e-5, 1.6e-5}, 20.0, 300.0,
       80.0 * (1.04e-5 + 1.2e-5) / 2.0 + 100.0 * 1.4e-5 + 100.0 * 1.6e-5},
      {"beyond-both-ends", true, {100.0, 200.0}, {1.0e-5, 1.4e-5}, 20.0, 250.0,
       80.0 * 1.0e-5 + 100.0 * 1.2e-5 + 50.0 * 1.4e-5},
      {"beyond-secant", false, {0.0, 200.0}, {1.0e-5, 1.4e-5}, 20.0, 300.0, 1.4e-5 * 300.0 - 1.04e-5 * 20.0}};
  for (const Case& c : cases) {
    material->removeMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion);
    material->removeMatProperty(kvMat::MatPropertyType::IsotropicInstantaneousThermalExpansion);
    if (c.instantaneous) {
      auto* e = new kvMat::IsotropicInstantaneousThermalExpansion(kvMat::Float, 1.0e-5, perKelvin);
      ASSERT_TRUE(e->setTable(c.celsius, celsius, c.alpha, perKelvin));
      material->addMatProperty(kvMat::MatPropertyType::IsotropicInstantaneousThermalExpansion, e);
    } else {
      auto* e = new kvMat::IsotropicThermalExpansion(1.0e-5, perKelvin, 0.0, celsius);
      ASSERT_TRUE(e->setTable(c.celsius, celsius, c.alpha, perKelvin));
      material->addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion, e);
    }
    solve(c.name, 273.15 + c.from, 273.15 + c.to, 293.15, false);
    const double growth = c.growth * L;
    for (unsigned node : layerNodes(10))
      EXPECT_NEAR(u(node, 2), growth, 1e-4 * growth) << c.name << " node " << node << "\n" << deck;
  }
}

// Three coefficients along x, y and z, about 68 degrees Fahrenheit: each direction of the bar
// grows by its own, a alpha_x dT, a alpha_y dT and L alpha_z dT, in the secant and the
// instantaneous form alike.
TEST_P(CcxThermalStress, OrthotropicExpansion) {
  const double ax = 1e-5, ay = 2e-5, az = 3e-5, dT = 100.0;
  for (bool secant : {true, false}) {
    material->removeMatProperty(kvMat::MatPropertyType::OrthotropicThermalExpansion);
    material->removeMatProperty(kvMat::MatPropertyType::OrthotropicInstantaneousThermalExpansion);
    if (secant)
      material->addMatProperty(kvMat::MatPropertyType::OrthotropicThermalExpansion,
                               new kvMat::OrthotropicThermalExpansion(ax, perKelvin, ay, perCelsius, az, perKelvin,
                                                                      68.0, fahrenheit));
    else
      material->addMatProperty(kvMat::MatPropertyType::OrthotropicInstantaneousThermalExpansion,
                               new kvMat::OrthotropicInstantaneousThermalExpansion(ax, perKelvin, ay / 1.8, perFahrenheit, az,
                                                                                   perCelsius));
    solve(secant ? "orthotropic" : "orthotropic-instantaneous", 293.15, 293.15 + dT, 293.15, false);
    // Node 3 sits at (a, a) of the base, node 2 at (0, a), node 41 at (0, 0, L).
    EXPECT_NEAR(u(3, 0), ax * dT * a, 1e-4 * ax * dT * a) << deck;
    EXPECT_NEAR(u(2, 1), ay * dT * a, 1e-4 * ay * dT * a) << deck;
    EXPECT_NEAR(u(41, 2), az * dT * L, 1e-4 * az * dT * L) << deck;
  }
}

// Young's modulus over temperature, given in degrees Celsius: 200 GPa at 20 and 180 GPa at 220
// degrees. The bar held at both ends and heated from 20 degrees carries -E(T) alpha dT, E read at
// its temperature: 190 GPa at 120 degrees, between the rows, and the last row's 180 GPa at 420
// degrees, beyond the table, where ccx keeps the value of its last row.
TEST_P(CcxThermalStress, ElasticityTableOverTemperature) {
  auto* elasticity = dynamic_cast<kvMat::IsotropicElasticity*>(material->getMatProperty(kvMat::MatPropertyType::IsotropicElasticity));
  ASSERT_NE(elasticity, nullptr);
  ASSERT_TRUE(elasticity->setTable({20.0, 220.0}, celsius, {200e9, 180e9}, {0.3, 0.3}));
  material->addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion,
                           new kvMat::IsotropicThermalExpansion(1.2e-5, perKelvin, 20.0, celsius));
  struct Heat {
    const char* name;
    double T1, E;  // K, Pa
  };
  for (const Heat& h : {Heat{"elastic-table-between", 393.15, 190e9}, Heat{"elastic-table-beyond", 693.15, 180e9}}) {
    solve(h.name, 293.15, h.T1, 293.15, true);
    const double sigma = -h.E * 1.2e-5 * (h.T1 - 293.15);
    for (unsigned node : {1u, 22u, 44u})
      EXPECT_NEAR(stress(node, 2), sigma, 1e-4 * std::fabs(sigma)) << h.name << " node " << node << "\n" << deck;
  }
}

INSTANTIATE_TEST_SUITE_P(Systems, CcxThermalStress, ::testing::ValuesIn(systems),
                         [](const auto& info) { return std::string(info.param.name); });

// The ambient start temperature is a structural study's: a flow study's temperatures stay as the
// study gives them, and so do those of a structural study that gives every node its own.
TEST(CcxThermalStressDeck, TheAmbientStartTemperatureIsAStructuralStudysAlone) {
  struct Case {
    const char* name;
    ePhysicsType physics;
    int step;
    bool initial;
    bool ambient;
  };
  const Case cases[] = {{"structural", PHYSICS_STRUCTURAL, CCX_STATIC, false, true},
                        {"structural-initial", PHYSICS_STRUCTURAL, CCX_STATIC, true, false},
                        {"flow", PHYSICS_FLUID, CCX_CFD, false, false}};
  for (const Case& c : cases) {
    DeckMaterial material(7, 210e9, 0.0, 7850.0, 50.0, 460.0, 1.2e-5);
    CAESet* set = barCase(1, c.physics, ANALYSIS_STATIC, {c.step}, &material);
    set->systemPart->ambientTemperature = 295.45;
    if (c.initial) set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {300.0}));
    auto* heat = new CAEBC(AllNodes);
    heat->setCombo(AllNodes, "Heat", BC_TEMPERATURE, 3);
    for (unsigned s = 0; s < 2; ++s) heat->addStep(s, double(s), {true}, {350.0}, kvGph::ConditionStepValue);
    set->bcSet->addBC(heat);
    CCaeHub caseHub;
    caseHub.setCAE(1, set);
    caseHub.setActiveDocument(1, "Bar", "CalculiX");
    const fs::path folder = scratch(std::string("ccx-thermal-stress-deck-") + c.name);
    writeBarMesh(folder, 0.1, 1.0, 2);
    CaeStatus status = caseHub.writeCalculiXScript(folder.string());
    ASSERT_TRUE(status.ok) << c.name << ": " << status.message;
    const std::string deck = readFile(folder / "calculix_korvan.inp");
    EXPECT_EQ(deck.find("Nall, 295.45\n") != std::string::npos, c.ambient) << c.name << "\n" << deck;
  }
}
