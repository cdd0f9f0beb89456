// One physical bar study, set up in each of the 17 unit systems a project can choose (every value
// given in SI and held as the case of that system holds it), goes out as the same deck: the
// CalculiX, FrontISTR, Abaqus, APDL and Elmer decks of a case whose deck is in SI carry the numbers of the
// SI case's deck, and those of a case whose deck is in millimetre-tonne-second the numbers of the
// kg-mm-s case's, line by line within rounding. Temperatures given in degrees Celsius, Fahrenheit
// or Rankine, times in microseconds or nanoseconds, lengths in inches or micrometres, film and
// radiation coefficients per degree Fahrenheit, heat sources, springs, spins, body forces and
// material tables over temperature all reach each deck as the same physical value.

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
#include <map>
#include <memory>
#include <regex>
#include <sstream>

using namespace kvCAE;
using namespace ccxTest;
using caseTest::readFile;
using caseTest::scratch;
using kvUnit::UnitType;

namespace {

kvUnit::UnitsHub& hub() { return *kvUnit::UnitsHub::_pcSingleton; }

UnitType caseUnit(kvUnit::kvQuantity quantity, unsigned system) {
  kvUnit::UnitSystemsDS ds = hub().systems;
  ds.system = kvUnit::UnitSystemType(system);
  return hub().getUnitByQuantity(quantity)->getUnitTypeBySystemType(ds);
}

/// The kinds of study the bar is written as.
enum class Study { Static, StaticLoads, Modal, Dynamic, HeatTransient, HeatSteady, HeatHeld };

struct Deck {
  const char* solver;
  const char* file;
};
const Deck decks[] = {{"CalculiX", "calculix_korvan.inp"},
                      {"FrontISTR", "fstr_korvan.cnt"},
                      {"Abaqus", "bar.inp"},
                      {"APDL", "apdl_korvan.dat"},
                      {"Elmer", "elmer_korvan.sif"}};

/// The deck of `solver` for the study in unit system `system`, or the refusal's text.
std::string writeDeck(unsigned system, Study study, const Deck& deck, kvMat::MyMaterial* material, bool source) {
  auto in = [system](kvUnit::kvQuantity quantity, double value, int unit) {
    const UnitType to = caseUnit(quantity, system);
    return to == UnitType(unit) ? value : hub().convertByUnit(quantity, value, UnitType(unit), to);
  };
  auto T = [&](double kelvin) { return in(kvUnit::kvqTemperature, kelvin, 31); };
  const bool thermal = study == Study::HeatTransient || study == Study::HeatSteady || study == Study::HeatHeld;
  const eAnalysisType analysis = study == Study::Modal                                      ? ANALYSIS_MODAL
                                 : study == Study::Dynamic || study == Study::HeatTransient ? ANALYSIS_TRANSIENT
                                                                                            : ANALYSIS_STATIC;
  const int stepType = thermal ? CCX_HEAT_TRANSFER : study == Study::Modal ? CCX_FREQUENCY : CCX_STATIC;
  const std::vector<int> steps = study == Study::Dynamic ? std::vector<int>{CCX_FREQUENCY, CCX_MODAL_DYNAMIC}
                                                         : std::vector<int>{stepType, stepType};
  CAESet* set = barCase(system, thermal ? PHYSICS_THERMAL : PHYSICS_STRUCTURAL, analysis, steps, material);
  set->meshPart->lengthScale = hub().convertByUnit(kvUnit::kvqLength, 1.0, caseUnit(kvUnit::kvqLength, system), UnitType(202));
  set->systemPart->ambientTemperature = T(295.0);
  const double t1 = in(kvUnit::kvqTime, 10.0, 241), t2 = in(kvUnit::kvqTime, 30.0, 241);
  fixedTimeSteps(*set, {t1, t2}, in(kvUnit::kvqTime, 1.0, 241));
  // A condition holding rows of load steps 0 to 2.
  auto rows = [&](unsigned id, BCType type, const std::vector<std::vector<double>>& values) {
    auto* bc = new CAEBC(id);
    bc->setCombo(id, "C", type, unsigned(values[0].size()));
    for (unsigned s = 0; s < values.size(); ++s)
      bc->addStep(s, double(s), std::vector<bool>(values[s].size(), true), values[s], kvGph::ConditionStepValue);
    set->bcSet->addBC(bc);
  };
  auto body = [&](unsigned id, BCType type, const std::vector<double>& row) {
    auto* b = new CAEBodyC(id);
    b->setCombo(id, "B", type, unsigned(row.size()));
    b->allBodies = true;
    for (unsigned s = 0; s < 3; ++s) b->addStep(s, double(s), std::vector<bool>(row.size(), true), row, kvGph::ConditionStepValue);
    set->dcSet->add(id, b);
  };
  if (study == Study::HeatHeld) {
    // Conditions that hold over the steps, which every deck takes.
    set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {T(300.0)}));
    rows(Base, BC_TEMPERATURE, {{T(350.0)}, {T(350.0)}, {T(350.0)}});
    const double q = in(kvUnit::kvqHeatFlux, 1000.0, 521);
    rows(Bottom, BC_HEAT_FLUX, {{q}, {q}, {q}});
    if (source) body(31, BC_INTERNAL_HEAT_GENERATION, {in(kvUnit::kvqHeatGeneration, 1000.0, 541)});
  } else if (thermal) {
    set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {T(300.0)}));
    set->setPhysicsConstant(kvUnit::AbsoluteZero, {T(0.0)});
    set->setPhysicsConstant(kvUnit::StefanBoltzmannConstant, {in(kvUnit::kvqThermalRadiationCoefficient, 5.670374419e-8, 941)});
    rows(Base, BC_TEMPERATURE, {{T(300.0)}, {T(350.0)}, {T(400.0)}});
    const double h = in(kvUnit::kvqFilmCoefficient, 25.0, 561);
    rows(Top, BC_CONVECTION, {{h, T(290.0)}, {h, T(290.0)}, {h, T(285.0)}});
    const double q = in(kvUnit::kvqHeatFlux, 1000.0, 521);
    rows(Bottom, BC_HEAT_FLUX, {{q}, {q}, {q}});
    // The radiation's row holds the emissivity for CalculiX, the emissivity times the
    // Stefan-Boltzmann constant for FrontISTR (as the model hands it on).
    const double e = std::string(deck.solver) == "FrontISTR"
                         ? in(kvUnit::kvqThermalRadiationCoefficient, 0.8 * 5.670374419e-8, 941)
                         : 0.8;
    rows(Ends, BC_RADIATION, {{e, T(280.0)}, {e, T(280.0)}, {e, T(285.0)}});
    rows(Corner, BC_NODAL_HEAT_FLUX, {{in(kvUnit::kvqPower, 5.0, 381)}, {in(kvUnit::kvqPower, 5.0, 381)}, {in(kvUnit::kvqPower, 5.0, 381)}});
    if (source) body(31, BC_INTERNAL_HEAT_GENERATION, {in(kvUnit::kvqHeatGeneration, 1000.0, 541)});
  } else {
    set->bcSet->addBC(heldAtZero(Base, {true, true, true}));
    rows(Top, BC_PRESSURE, {{0.0}, {in(kvUnit::kvqPressure, 1e6, 51)}, {in(kvUnit::kvqPressure, 1e6, 51)}});
    if (study == Study::StaticLoads) {
      set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Start", true, {}, {T(300.0)}));
      rows(AllNodes, BC_TEMPERATURE, {{T(300.0)}, {T(350.0)}, {T(350.0)}});
      rows(Side, BC_SPRING, {{0.0}, {in(kvUnit::kvqForce, 1e6, 361) / in(kvUnit::kvqLength, 1.0, 202)}, {in(kvUnit::kvqForce, 1e6, 361) / in(kvUnit::kvqLength, 1.0, 202)}});
      rows(Corner, BC_NODAL_FORCE, {{0, 0, 0, 0, 0, 0}, {in(kvUnit::kvqForce, 10.0, 361), 0, 0, 0, 0, 0}, {in(kvUnit::kvqForce, 20.0, 361), 0, 0, 0, 0, 0}});
      const double m3 = std::pow(in(kvUnit::kvqLength, 1.0, 202), 3);
      body(30, BC_BODY_FORCE, {0.0, in(kvUnit::kvqForce, 500.0, 361) / m3, 0.0});
      body(32, BC_ROTATIONAL_VELOCITY, {10.0, 0.0, in(kvUnit::kvqLength, 0.05, 202), 0.0, 1.0, 0.0, 0.0});
    }
    if (study != Study::Static) body(33, BC_EARTH_GRAVITY, {0.0, 0.0, in(kvUnit::kvqAcceleration, -9.8, 421)});
    if (study == Study::Dynamic)
      set->icSet->addIC(41, new CAEIC(41, BC_INITIAL_VELOCITY, "V0", true, {}, {in(kvUnit::kvqVelocity, 2.0, 221), 0.0, 0.0}));
  }
  CCaeHub caseHub;
  caseHub.setCAE(1, set);
  caseHub.setActiveDocument(1, "Bar", deck.solver);
  // One folder for every system: the Elmer input names it.
  const fs::path folder = scratch(std::string("deck-systems-agree-") + deck.solver + "-" + std::to_string(int(study)));
  DeckUnitSystem units;
  std::string error;
  EXPECT_TRUE(DeckUnitSystem::forSystem(int(system), 1.0, units, error)) << error;
  writeBarMesh(folder, 0.1 / units.lengthUnit(), 1.0 / units.lengthUnit(), 10);
  const std::string solver = deck.solver;
  CaeStatus status = solver == "CalculiX"    ? caseHub.writeCalculiXScript(folder.string())
                     : solver == "FrontISTR" ? caseHub.writeFrontISTRScript(FRONTISTR_SCRIPT_ANALYSIS, folder.string(), false)
                     : solver == "Abaqus"    ? caseHub.writeAbaqusScript(folder.string(), "bar.inp")
                     : solver == "APDL"      ? caseHub.writeApdlScript(folder.string())
                                             : caseHub.writeElmerScript(QString::fromStdString(folder.string()));
  return status.ok ? readFile(folder / deck.file) : "refused: " + status.message;
}

/// The lines of `got` that differ from those of `expected` beyond the rounding of a deck's
/// numbers (12 significant digits), each with the line it should be; the date lines aside.
std::string differences(const std::string& expected, const std::string& got) {
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
      if (!std::regex_search(l, std::regex("translator on|created on|[0-9]{2}:[0-9]{2}:[0-9]{2}"))) out.push_back(l);
    return out;
  };
  const std::regex number("[-+]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][-+]?[0-9]+)?");
  auto numbers = [&](const std::string& l) {
    std::vector<double> out;
    for (auto it = std::sregex_iterator(l.begin(), l.end(), number); it != std::sregex_iterator(); ++it)
      out.push_back(std::stod(it->str()));
    return out;
  };
  const std::vector<std::string> a = lines(expected), b = lines(got);
  std::string report;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
    if (x == y) continue;
    const std::vector<double> nx = numbers(x), ny = numbers(y);
    bool same = std::regex_replace(x, number, "#") == std::regex_replace(y, number, "#") && nx.size() == ny.size();
    for (std::size_t k = 0; same && k < nx.size(); ++k)
      same = std::abs(nx[k] - ny[k]) <= 1e-9 * std::max(std::abs(nx[k]), std::abs(ny[k]));
    if (!same) report += "  expected: " + x + "\n  written:  " + y + "\n";
  }
  return report;
}

}  // namespace

TEST(DeckSystemsAgree, EveryUnitSystemWritesTheNumbersOfItsDecksReferenceSystem) {
  ccxTest::MaterialHubScope materials;
  auto material = std::make_unique<kvMat::MyMaterial>(7, "Steel");
  material->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, new kvMat::IsotropicElasticity(210e9, UnitType(51), 0.3));
  material->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, UnitType(10)));
  material->addMatProperty(kvMat::MatPropertyType::SpecificHeatCp, new kvMat::SpecificHeatCp(kvMat::Float, 460.0, UnitType(81)));
  // Tables over degrees Fahrenheit: a conductivity in W/(m K) and a secant expansion per degree
  // Fahrenheit about 68 degrees Fahrenheit.
  auto* conductivity = new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, UnitType(161));
  ASSERT_TRUE(conductivity->setTable({68.0, 212.0, 400.0}, UnitType(34), {50.0, 40.0, 35.0}, UnitType(161)));
  material->addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity, conductivity);
  auto* expansion = new kvMat::IsotropicThermalExpansion(1.2e-5 / 1.8, UnitType(38), 68.0, UnitType(34));
  ASSERT_TRUE(expansion->setTable({32.0, 392.0, 600.0}, UnitType(34), {1.0e-5 / 1.8, 1.4e-5 / 1.8, 1.5e-5 / 1.8}, UnitType(38)));
  material->addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion, expansion);

  struct Case {
    Study study;
    std::vector<const char*> solvers;
  };
  const Case cases[] = {{Study::Static, {"CalculiX", "FrontISTR", "Abaqus", "APDL"}},
                        {Study::StaticLoads, {"CalculiX", "FrontISTR"}},
                        {Study::Modal, {"CalculiX"}},
                        {Study::Dynamic, {"CalculiX"}},
                        {Study::HeatTransient, {"CalculiX", "FrontISTR"}},
                        {Study::HeatSteady, {"CalculiX", "FrontISTR"}},
                        {Study::HeatHeld, {"Elmer"}}};
  // The reference of the millimetre deck is the kg-mm-s system, which has a unit of heat
  // generation.
  const unsigned siReference = 1, millimetreReference = 7;
  for (const Case& c : cases)
    for (const Deck& deck : decks) {
      if (std::find_if(c.solvers.begin(), c.solvers.end(), [&](const char* s) { return std::string(s) == deck.solver; }) ==
          c.solvers.end())
        continue;
      std::map<std::pair<unsigned, bool>, std::string> references;
      for (unsigned system = 1; system <= 17; ++system) {
        DeckUnitSystem units;
        std::string error;
        ASSERT_TRUE(DeckUnitSystem::forSystem(int(system), 1.0, units, error)) << error;
        const unsigned reference = units.unitId() == 3 ? millimetreReference : siReference;
        if (system == reference) continue;
        // A heat source goes into the study where the system has a unit to give it in.
        const bool source = caseUnit(kvUnit::kvqHeatGeneration, system) != kvUnit::UNIT_NONE;
        auto [it, fresh] = references.try_emplace({reference, source});
        if (fresh) it->second = writeDeck(reference, c.study, deck, material.get(), source);
        ASSERT_EQ(it->second.rfind("refused: ", 0), std::string::npos) << deck.solver << ": " << it->second;
        const std::string written = writeDeck(system, c.study, deck, material.get(), source);
        EXPECT_EQ(differences(it->second, written), "")
            << deck.solver << ", study " << int(c.study) << ", unit system " << system << " against " << reference;
      }
    }
}
