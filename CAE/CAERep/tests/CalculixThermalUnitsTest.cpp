// Steady heat conduction through the bar, its deck written in SI and in mm-t-s from the same case
// values (each in the units of the case's own unit system) and a material whose property classes
// write its conductivity: ccx gives the closed-form temperatures and heat fluxes in both decks.

#include "CAEBodyC.h"
#include "CAESet.h"
#include "CcxFixture.h"
#include "DeckUnits.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropSpecificHeat.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "UnitBase.h"
#include "UnitsHub.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kvCAE;
using namespace ccxTest;
using caseTest::readFile;
using caseTest::scratch;
using kvUnit::UnitType;

namespace {

// Result files hold six significant digits.
constexpr double frd = 2e-5;
constexpr double k = 50.0, L = 1.0, a = 0.1;  // W/(m K), m, m
const UnitType wM2 = UnitType(521), wM2K = UnitType(561), wM3 = UnitType(541), kelvin = UnitType(31);

struct CaseSystem {
  const char* name;
  unsigned unitSystem;
  double modelLength;  ///< metres per model length
};
const CaseSystem systems[] = {{"SI", 1, 1.0}, {"NMMTON", 3, 0.001}, {"NMM", 7, 0.001}};

/// The unit that the case's unit system gives the quantity (how the case holds its values).
UnitType caseUnit(kvUnit::kvQuantity quantity, unsigned system) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  kvUnit::UnitSystemsDS ds = hub->systems;
  ds.system = kvUnit::UnitSystemType(system);
  return hub->getUnitByQuantity(quantity)->getUnitTypeBySystemType(ds);
}

/// A value given in `from`, as the case of that unit system holds it.
double inCase(kvUnit::kvQuantity quantity, double value, UnitType from, unsigned system) {
  const UnitType to = caseUnit(quantity, system);
  return to == from ? value : kvUnit::UnitsHub::_pcSingleton->convertByUnit(quantity, value, from, to);
}

CAEBC* valued(unsigned id, const char* name, BCType type, const std::vector<double>& row) {
  auto* bc = new CAEBC(id);
  bc->setCombo(id, name, type, 3);
  for (unsigned s = 0; s < 2; ++s) bc->addStep(s, double(s), std::vector<bool>(row.size(), true), row, kvGph::ConditionStepValue);
  return bc;
}

class CcxThermalUnits : public ::testing::TestWithParam<CaseSystem> {
 protected:
  void SetUp() override {
    kvMat::MaterialHub::initialize(0);
    material = std::make_unique<kvMat::MyMaterial>(7, "Steel");
    material->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, UnitType(10)));
    material->addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                             new kvMat::IsotropicThermalConductivity(kvMat::Float, k, UnitType(161)));
    material->addMatProperty(kvMat::MatPropertyType::SpecificHeatCp,
                             new kvMat::SpecificHeatCp(kvMat::Float, 460.0, UnitType(81)));
  }
  void TearDown() override { kvMat::MaterialHub::destruct(); }

  /// Writes and runs the bar's deck with the conditions that `add` puts into the case; keeps the
  /// temperatures (K) at both ends and the heat flux along the bar (W/m^2) at its base that ccx
  /// wrote (the bar conducts along its axis only: the nodes of one layer agree).
  void solve(const std::string& name, const std::function<void(CAESet&)>& add) {
    const CaseSystem& sys = GetParam();
    folder = scratch("ccx-thermal-units-" + name + "-" + sys.name);
    CAESet* set = barCase(sys.unitSystem, PHYSICS_THERMAL, ANALYSIS_STATIC, {CCX_HEAT_TRANSFER}, material.get());
    set->meshPart->lengthScale = sys.modelLength;
    add(*set);
    CCaeHub hub;
    hub.setCAE(1, set);
    hub.setActiveDocument(1, "Bar", "CalculiX");
    writeBarMesh(folder, a / sys.modelLength, L / sys.modelLength, 10);
    CaeStatus status = hub.writeCalculiXScript(folder.string());
    ASSERT_TRUE(status.ok) << status.message;
    deck = readFile(folder / "calculix_korvan.inp");
    runCcx(folder);
    const auto blocks = readFrd(folder / "calculix_korvan.frd");
    const FrdBlock* nt = lastBlock(blocks, "NDTEMP");
    const FrdBlock* flux = lastBlock(blocks, "FLUX");
    ASSERT_TRUE(nt && flux) << deck;
    // The heat flux as a result label reads it: from the deck's unit into W/m^2.
    const unsigned deckSystem = sys.modelLength == 1.0 ? 1 : 3;
    const UnitType fluxUnit = kvMat::DeckUnits::unit(kvUnit::kvqHeatFlux, deckSystem);
    for (unsigned node : layerNodes(0)) {
      T0 = nt->values.at(node)[0];
      q0 = kvUnit::UnitsHub::_pcSingleton->convertByUnit(kvUnit::kvqHeatFlux, flux->values.at(node)[2], fluxUnit, wM2);
    }
    for (unsigned node : layerNodes(10)) TL = nt->values.at(node)[0];
  }
  double T(double kelvins) const { return inCase(kvUnit::kvqTemperature, kelvins, kelvin, GetParam().unitSystem); }
  unsigned system() const { return GetParam().unitSystem; }

  std::unique_ptr<kvMat::MyMaterial> material;
  fs::path folder;
  std::string deck;
  double T0 = 0, TL = 0, q0 = 0;  ///< temperatures at z = 0 and z = L, heat flux along z at z = 0
};

}  // namespace

// 300 K held at the base, a flux q into the end face: T(L) = T0 + q L / k, and q flows down the
// bar (towards -z) everywhere.
TEST_P(CcxThermalUnits, HeatFluxThroughTheBarToAFixedTemperature) {
  const double q = 1000.0, T0 = 300.0;  // W/m^2, K
  solve("flux", [&](CAESet& set) {
    set.bcSet->addBC(valued(Base, "Wall", BC_TEMPERATURE, {T(T0)}));
    set.bcSet->addBC(valued(Top, "Flux", BC_HEAT_FLUX, {inCase(kvUnit::kvqHeatFlux, q, wM2, system())}));
  });
  EXPECT_NEAR(this->T0, T0, frd * T0) << deck;
  EXPECT_NEAR(TL, T0 + q * L / k, frd * T0) << deck;
  EXPECT_NEAR(q0, -q, 1e-3 * q) << deck;
}

// A flux q into the base, a film h at ambient Ta on the end face: all of q leaves through the film,
// so T(L) = Ta + q / h and T(0) = T(L) + q L / k.
TEST_P(CcxThermalUnits, HeatFluxThroughTheBarIntoAFilm) {
  const double q = 1000.0, h = 100.0, Ta = 293.15;  // W/m^2, W/(m^2 K), K
  solve("film", [&](CAESet& set) {
    set.bcSet->addBC(valued(Bottom, "Flux", BC_HEAT_FLUX, {inCase(kvUnit::kvqHeatFlux, q, wM2, system())}));
    set.bcSet->addBC(valued(Top, "Film", BC_CONVECTION,
                            {inCase(kvUnit::kvqFilmCoefficient, h, wM2K, system()), T(Ta)}));
  });
  EXPECT_NEAR(TL, Ta + q / h, frd * Ta) << deck;
  EXPECT_NEAR(this->T0, Ta + q / h + q * L / k, frd * Ta) << deck;
  EXPECT_NEAR(q0, q, 1e-3 * q) << deck;
}

// A conductivity over temperature holds its end values beyond its rows, in the material as in
// ccx: with 50 to 40 W/(m K) over 20 to 100 degrees, the bar held at 600 K conducts by 40, held
// at 200 K by 50, and a table of one row (40 at 100 degrees) is that constant. The deck's
// temperature column is in kelvin in the millimetre decks as well.
TEST_P(CcxThermalUnits, AConductivityTableHoldsItsEndValuesBeyondItsRows) {
  struct Case {
    const char* what;
    std::vector<double> t, k;  // degrees Celsius, W/(m K)
    double T0, conducting;     // K, W/(m K)
  };
  const Case cases[] = {{"above", {20, 100}, {50, 40}, 600.0, 40.0},
                        {"below", {20, 100}, {50, 40}, 200.0, 50.0},
                        {"row", {100}, {40}, 300.0, 40.0}};
  const double q = 1000.0;  // W/m^2
  for (const Case& c : cases) {
    auto* conductivity = dynamic_cast<kvMat::IsotropicThermalConductivity*>(
        material->getMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity));
    ASSERT_TRUE(conductivity);
    ASSERT_TRUE(conductivity->setTable(c.t, UnitType(32), c.k, UnitType(161)));
    solve(std::string("k-table-") + c.what, [&](CAESet& set) {
      set.bcSet->addBC(valued(Base, "Wall", BC_TEMPERATURE, {T(c.T0)}));
      set.bcSet->addBC(valued(Top, "Flux", BC_HEAT_FLUX, {inCase(kvUnit::kvqHeatFlux, q, wM2, system())}));
    });
    EXPECT_NEAR(this->T0, c.T0, frd * c.T0) << c.what << "\n" << deck;
    EXPECT_NEAR(TL, c.T0 + q * L / c.conducting, frd * c.T0) << c.what << "\n" << deck;
  }
}

// Unit system 3 has no unit of heat generation: the millimetre deck's heat source comes from a
// case in the other millimetre system.
class CcxThermalSource : public CcxThermalUnits {};

// A heat source g in the whole bar, 300 K at the base, the rest insulated: T(L) = T0 + g L^2 / (2 k).
TEST_P(CcxThermalSource, HeatGenerationToAFixedTemperature) {
  ASSERT_NE(caseUnit(kvUnit::kvqHeatGeneration, system()), kvUnit::UNIT_NONE);
  const double g = 1000.0, T0 = 300.0;  // W/m^3, K
  solve("source", [&](CAESet& set) {
    set.bcSet->addBC(valued(Base, "Wall", BC_TEMPERATURE, {T(T0)}));
    auto* source = new CAEBodyC(30);
    source->setCombo(30, "Source", BC_INTERNAL_HEAT_GENERATION, 0);
    source->allBodies = true;
    const double v = inCase(kvUnit::kvqHeatGeneration, g, wM3, system());
    for (unsigned s = 0; s < 2; ++s) source->addStep(s, double(s), {true}, {v}, kvGph::ConditionStepValue);
    set.dcSet->add(30, source);
  });
  EXPECT_NEAR(TL, T0 + g * L * L / (2 * k), frd * T0) << deck;
  // The first of the ten linear elements carries the flux of its middle, g (L - L / 20).
  EXPECT_NEAR(q0, -g * (L - L / 20), 1e-3 * g * L) << deck;
}

INSTANTIATE_TEST_SUITE_P(Systems, CcxThermalUnits, ::testing::ValuesIn(systems),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Systems, CcxThermalSource, ::testing::Values(systems[0], systems[2]),
                         [](const auto& info) { return std::string(info.param.name); });
