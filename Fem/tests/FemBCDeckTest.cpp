// The solver decks written from the rows the boundary-condition leaves hand over: the FrontISTR
// control file's cards and step groups read back by a reader of its documented syntax, the
// CalculiX deck's warnings for what ccx cannot carry, and ccx solving a bar pulled and
// stretched by the leaves.

#include <functional>
#include <set>
#include <sstream>

#include "CAEIC.h"
#include "CAEICS.h"
#include "CaseFixture.h"
#include "DriverISTRKMDataWriteMesh.h"
#include "FemBCSupport.h"
#include "Fem/FemBCFlow.h"
#include "Fem/FemBCRemote.h"
#include "Fem/FemBCStructural.h"
#include "Fem/FemBCThermal.h"
#include "FemAbaqusControl.h"
#include "FrontISTRControl.h"
#include "FrontIstrSyntax.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMaterial.h"
#include "KMESHDataMesh.h"
#include "MeshGroupSupport.h"
#include "ProcessLaunch.h"

#include <BRepPrimAPI_MakeBox.hxx>

namespace {

using namespace bctest;

/// The FrontISTR control files of the bar case; the case records go in under the given ids.
struct FstrDeck {
  fs::path folder;
  std::unique_ptr<ccxTest::DeckMaterial> material;
  kvCAE::CAERep repository;
  kvCAE::CAESet* set = nullptr;
  kvCAE::FrontISTRControl writer;
  FstrDeck(const std::string& name, unsigned unitSystem, kvCAE::ePhysicsType physics, kvCAE::eAnalysisType analysis,
           unsigned steps)
      : folder(femtest::freshFolder("fem-bc-fstr-" + name)),
        material(new ccxTest::DeckMaterial(7, 210e9, 0.0, 7850.0, 50.0, 460.0, 1.2e-5)) {
    const int kind = physics == kvCAE::PHYSICS_THERMAL ? kvCAE::CCX_HEAT_TRANSFER : kvCAE::CCX_STATIC;
    set = ccxTest::barCase(unitSystem, physics, analysis, std::vector<int>(steps, kind), material.get());
    repository.add(1, set);
    repository.setActiveDocument(1, "Bar", "FrontISTR");
    // A transient heat study starts from an initial temperature; the decks refuse one without.
    if (physics == kvCAE::PHYSICS_THERMAL && analysis == kvCAE::ANALYSIS_TRANSIENT)
      set->icSet->addIC(900, new kvCAE::CAEIC(900, kvCAE::BC_INITIAL_TEMPERATURE, "Start", true, {}, {20.0}));
  }
  kvCAE::CAEBC* add(Fem::FemBoundaryCondition& condition, unsigned id) {
    auto* record = new kvCAE::CAEBC(id);
    EXPECT_TRUE(condition.getBCValues(record)) << condition.Label.get_value();
    record->id = id;
    set->bcSet->addBC(record);
    return record;
  }
  bool write() { return writer.write(kvCAE::FRONTISTR_SCRIPT_ANALYSIS, folder.string(), &repository, false); }
  std::string cnt() const { return caseTest::readFile(folder / "fstr_korvan.cnt"); }
  fstrTest::ControlFile parsed() const {
    fstrTest::ControlFile f = fstrTest::parseControl(cnt());
    for (const std::string& e : f.errors) ADD_FAILURE() << e << "\n" << cnt();
    return f;
  }
};

/// The data lines of every card of the keyword whose first field is the group, in file order.
std::vector<std::vector<std::string>> dataOf(const fstrTest::ControlFile& f, const std::string& keyword,
                                             const std::string& group) {
  std::vector<std::vector<std::string>> out;
  for (const fstrTest::Card* card : f.all(keyword))
    for (const auto& d : card->data)
      if (!d.empty() && d[0] == group) out.push_back(d);
  return out;
}

/// The "BOUNDARY, <g>" and "LOAD, <g>" lines of each "!STEP", in file order.
std::vector<std::vector<std::string>> stepGroups(const fstrTest::ControlFile& f) {
  std::vector<std::vector<std::string>> out;
  for (const fstrTest::Card* step : f.all("STEP")) {
    out.emplace_back();
    for (const auto& d : step->data)
      if (d.size() == 2) out.back().push_back(d[0] + ", " + d[1]);
  }
  return out;
}

/// The console warnings that hold the text.
std::vector<std::string> warningsWith(const femtest::ConsoleCapture& console, const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& w : console.warnings)
    if (w.find(text) != std::string::npos) out.push_back(w);
  return out;
}

class BCDeckTest : public BCTest {
 protected:
  Fem::FemPart* box() {
    if (!part) part = addBox(fem, 1, 1, 1, "Box");
    return part;
  }
  template <class T>
  T* scoped(const char* cls, const char* label) {
    T* c = add<T>(cls, label);
    if (c) c->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box()}, {"Face1"});
    return c;
  }
  Fem::FemPart* part = nullptr;
};

// --- FrontISTR ---------------------------------------------------------------------------------

TEST_F(BCDeckTest, FrontIstrStaticCardsCarryEachStepsRowAndTheStepsActivateThem) {
  setSteps(2);
  auto* hold = scoped<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold");
  hold->DisplacementConstraint.set_value(true, false, true);
  auto* move = scoped<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Move");
  move->DisplacementX.setLoadValueType_NoEvent(kvGph::Constant);
  move->DisplacementX.set_value(0.5);
  move->DisplacementZ.setLoadValueType(kvGph::Tabular);
  kvGph::EditorCoreData* table = move->getCoreTableData();
  for (int row = 0; row < 3; ++row) table->setDataByRowColumn(row, table->getYAxisColumn(2), row == 2 ? 0.003 : row * 0.001);
  auto* push = scoped<Fem::FemBCPressure>("Fem::FemBCPressure", "Push");
  push->NormalPressure.set_value(1e7);
  auto* spring = scoped<Fem::FemBCSpring>("Fem::FemBCSpring", "Spring");
  spring->SpringConstant.set_value(2.5e5);
  auto* shake = scoped<Fem::FemBCAcceleration>("Fem::FemBCAcceleration", "Shake");
  shake->setZeroIfBlank();
  shake->AccelerationZ.set_value(9.81);

  FstrDeck deck("static", 1, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, 2);
  deck.add(*hold, 10);
  deck.add(*move, 20);
  deck.add(*push, 30);
  deck.add(*spring, 40);
  deck.add(*shake, 50);
  femtest::ConsoleCapture console;
  ASSERT_TRUE(deck.write()) << deck.writer.error();
  const fstrTest::ControlFile f = deck.parsed();
  const std::string t = deck.cnt();

  // The cards of each step carry that step's row under a group of their own; a fixed support's
  // values are flags, and it prescribes zero.
  struct Card {
    const char* text;
  };
  for (const Card& c : {Card{"!BOUNDARY, GRPID=10001\n ID_10, 1, 1, 0.0\n!BOUNDARY, GRPID=10001\n ID_10, 3, 3, 0.0\n"},
                        {"!BOUNDARY, GRPID=10002\n ID_10, 1, 1, 0.0\n!BOUNDARY, GRPID=10002\n ID_10, 3, 3, 0.0\n"},
                        {"!BOUNDARY, GRPID=20001\n ID_20, 1, 1, 0.5\n!BOUNDARY, GRPID=20001\n ID_20, 3, 3, 0.001\n"},
                        {"!BOUNDARY, GRPID=20002\n ID_20, 1, 1, 0.5\n!BOUNDARY, GRPID=20002\n ID_20, 3, 3, 0.003\n"},
                        {"!DLOAD, GRPID=30001\n ID_30, S, 10000000\n"},
                        {"!DLOAD, GRPID=30002\n ID_30, S, 10000000\n"},
                        {"!SPRING, GRPID=40001\n ID_40, 1, 250000\n"}})
    EXPECT_NE(t.find(c.text), std::string::npos) << c.text << "\n" << t;
  EXPECT_TRUE(dataOf(f, "BOUNDARY", "ID_10").size() == 4u && dataOf(f, "BOUNDARY", "ID_20").size() == 4u) << t;

  // The spring is part of the model in every step, though its rows end with step 1.
  EXPECT_EQ(stepGroups(f), (std::vector<std::vector<std::string>>{
                               {"BOUNDARY, 10001", "BOUNDARY, 20001", "BOUNDARY, 40001", "LOAD, 30001"},
                               {"BOUNDARY, 10002", "BOUNDARY, 20002", "BOUNDARY, 40001", "LOAD, 30002"}}));

  // A static study has no card for a prescribed acceleration: it is left out with a warning.
  EXPECT_EQ(t.find("ID_50"), std::string::npos);
  EXPECT_EQ(warningsWith(console, "the acceleration \"Shake\" is not written").size(), 1u) << t;
}

// The nodes of solid elements have no rotations: a fixed support's rotation flags hold nothing
// there, and the user is told so once; on shells they are the shell's rotations.
TEST_F(BCDeckTest, FrontIstrWarnsOfAFixedSupportsRotationsOnSolids) {
  setSteps(2);
  struct Case {
    const char* name;
    const char* label;
    bool rotations;
    bool shell;
    bool warned;
  };
  const Case cases[] = {
      {"rotations on a solid", "Clamp", true, false, true},
      {"rotations on a shell", "Edge", true, true, false},
      {"translations on a solid", "Base", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* fixed = scoped<Fem::FemBCFixed>("Fem::FemBCFixed", c.label);
    if (c.rotations) fixed->RotationConstraint.set_value(true, false, true);
    FstrDeck deck(std::string("fixed-") + c.label, 1, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, 2);
    deck.add(*fixed, 10)->onShellBody = c.shell;
    femtest::ConsoleCapture console;
    ASSERT_TRUE(deck.write()) << deck.writer.error();
    const auto named = warningsWith(console, "\"" + std::string(c.label) + "\"");
    if (c.warned) {
      ASSERT_EQ(named.size(), 1u);  // once, though each step has a card of its own
      EXPECT_NE(named[0].find("the rotations of the fixed support \"Clamp\" have no effect in FrontISTR"),
                std::string::npos)
          << named[0];
      EXPECT_EQ(named[0].rfind("Warning: ", 0), 0u) << named[0];
    } else {
      EXPECT_TRUE(named.empty()) << named.front();
    }
    fixed->suppress();
  }
}

// A dynamic run holds a fixed support's components over every step as a static one does: on a
// shell the ticked rotations too (degrees of freedom 4 to 6), which a clamped edge needs.
TEST_F(BCDeckTest, FrontIstrDynamicClampOfAShellHoldsItsRotations) {
  setSteps(2);
  auto* clamp = scoped<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp");
  clamp->RotationConstraint.set_value(true, false, true);
  FstrDeck deck("dynamic-clamp", 1, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_TRANSIENT, 2);
  deck.add(*clamp, 10)->onShellBody = true;
  ASSERT_TRUE(deck.write()) << deck.writer.error();
  const fstrTest::ControlFile f = deck.parsed();
  std::set<std::string> held;
  for (const fstrTest::Card* card : f.all("BOUNDARY"))
    for (const auto& d : card->data)
      if (d.size() == 4 && d[0] == "ID_10" && d[1] == d[2]) {
        held.insert(d[1]);
        EXPECT_EQ(std::stod(d[3]), 0.0) << deck.cnt();
      }
  EXPECT_EQ(held, (std::set<std::string>{"1", "2", "3", "4", "6"})) << deck.cnt();
}

TEST_F(BCDeckTest, FrontIstrDynamicCardsNameTheAmplitudesOfThePrescribedComponentsOnly) {
  setSteps(2);
  auto* move = scoped<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Move");
  move->DisplacementY.setLoadValueType_NoEvent(kvGph::Constant);
  move->DisplacementY.set_value(0.25);
  // A free component keeps its shown value in the rows, beside a clear flag: nothing prescribes it.
  auto* shake = scoped<Fem::FemBCAcceleration>("Fem::FemBCAcceleration", "Shake");
  shake->setZeroIfBlank();
  shake->AccelerationZ.set_value(9.81);
  shake->AccelerationY.setLoadValueType_NoEvent(kvGph::Free);
  shake->AccelerationY.set_value(3.0);
  auto* drive = scoped<Fem::FemBCVelocity>("Fem::FemBCVelocity", "Drive");
  drive->VelocityX.setLoadValueType(kvGph::Free);
  drive->VelocityX.set_value(4.0);
  drive->VelocityY.setLoadValueType_NoEvent(kvGph::Constant);
  drive->VelocityY.set_value(-1.0);
  drive->AngularVelocityZ.setLoadValueType_NoEvent(kvGph::Constant);
  drive->AngularVelocityZ.set_value(2.0);
  auto* spring = scoped<Fem::FemBCSpring>("Fem::FemBCSpring", "Spring");
  spring->SpringConstant.set_value(100.0);

  FstrDeck deck("dynamic", 1, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_TRANSIENT, 2);
  deck.add(*move, 20);
  kvCAE::CAEBC* acceleration = deck.add(*shake, 50);
  deck.add(*drive, 60);
  ASSERT_TRUE(acceleration->getBCEntry(1) && acceleration->getBCEntry(1)->values.size() == 3);
  ASSERT_EQ(acceleration->getBCEntry(1)->values[1], 3.0);  // the free value reaches the case
  femtest::ConsoleCapture console;
  ASSERT_TRUE(deck.write()) << deck.writer.error();
  const fstrTest::ControlFile f = deck.parsed();
  const std::string t = deck.cnt();
  EXPECT_EQ(f.all("SOLUTION")[0]->params.at("TYPE"), "DYNAMIC");
  for (const char* card : {"!BOUNDARY, GRPID=20, AMP=AMP_20_1\n ID_20, 2, 2, 1.0\n",
                           "!ACCELERATION, TYPE=TRANSIT, GRPID=50, AMP=AMP_50_2\n ID_50, 3, 3, 1.0\n",
                           "!VELOCITY, TYPE=TRANSIT, GRPID=60, AMP=AMP_60_1\n ID_60, 2, 2, 1.0\n"})
    EXPECT_NE(t.find(card), std::string::npos) << card << "\n" << t;
  EXPECT_EQ(f.amplitudes, (std::set<std::string>{"AMP_20_1", "AMP_50_2", "AMP_60_1"})) << t;
  // What the deck cannot carry is said: the angular velocity.
  EXPECT_EQ(warningsWith(console, "the rotations of the velocity \"Drive\" are not written").size(), 1u);
  // A dynamic study has no spring card: one that holds the bar refuses the files, which stay.
  deck.add(*spring, 40);
  EXPECT_FALSE(deck.write());
  EXPECT_NE(deck.writer.error().find("the spring \"Spring\" has no card"), std::string::npos) << deck.writer.error();
  EXPECT_EQ(deck.cnt(), t);
}

TEST_F(BCDeckTest, FrontIstrThermalCardsCarryTheLeavesValuesInKelvin) {
  setSteps(1);
  fem->PhysicsType.set_value(1L);
  auto* wall = scoped<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall");
  wall->Temperature.set_value(celsius(100.0));
  auto* film = scoped<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film");
  film->FilmCoefficient.set_value(10.0);
  film->AmbientTemperature.set_value(celsius(20.0));
  auto* glow = scoped<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow");
  glow->Emissivity.set_value(0.8);
  glow->AmbientTemperature.set_value(celsius(20.0));
  auto* flux = scoped<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux");
  flux->HeatFlux.set_value(5e4);
  // A temperature typed and then left free imposes nothing.
  auto* loose = scoped<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Loose");
  loose->Temperature.set_value(celsius(50.0));
  loose->Temperature.setLoadValueType(kvGph::Free);

  FstrDeck deck("thermal", 1, kvCAE::PHYSICS_THERMAL, kvCAE::ANALYSIS_STATIC, 1);
  deck.add(*wall, 10);
  deck.add(*film, 11);
  // The FrontISTR collection hands the emissivity times the Stefan-Boltzmann constant.
  kvCAE::CAEBC* radiation = deck.add(*glow, 12);
  for (const auto& [s, row] : radiation->getSteps()) row->values[0] = glow->getRadiationCoefficient();
  deck.add(*flux, 13);
  deck.add(*loose, 14);
  ASSERT_TRUE(deck.write()) << deck.writer.error();
  const fstrTest::ControlFile f = deck.parsed();
  EXPECT_TRUE(dataOf(f, "FIXTEMP", "ID_14").empty()) << deck.cnt();
  struct Case {
    const char* keyword;
    const char* group;
    std::vector<double> values;
  };
  const double sigma = 5.670374419e-8;
  for (const Case& c : {Case{"FIXTEMP", "ID_10", {373.15}},
                        {"SFILM", "ID_11", {10.0, 293.15}},
                        {"SRADIATE", "ID_12", {0.8 * sigma, 293.15}},
                        {"SFLUX", "ID_13", {5e4}}}) {
    SCOPED_TRACE(c.keyword);
    const auto lines = dataOf(f, c.keyword, c.group);
    ASSERT_EQ(lines.size(), 1u) << deck.cnt();
    ASSERT_EQ(lines[0].size(), c.values.size() + 1);
    for (std::size_t k = 0; k < c.values.size(); ++k)
      EXPECT_NEAR(std::stod(lines[0][k + 1]), c.values[k], 1e-9 * c.values[k]) << lines[0][k + 1];
  }
}

TEST_F(BCDeckTest, FrontIstrStaticHeatTakesStepOneAndSaysSoWhenLaterStepsDiffer) {
  setSteps(2);
  fem->PhysicsType.set_value(1L);
  auto* film = scoped<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film");
  film->FilmCoefficient.set_value(10.0);
  film->AmbientTemperature.setLoadValueType(kvGph::Tabular);
  kvGph::EditorCoreData* table = film->getCoreTableData();
  for (int row = 0; row < 3; ++row) table->setDataByRowColumn(row, table->getYAxisColumn(1), celsius(row == 2 ? 60.0 : 20.0));
  auto* flux = scoped<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux");
  flux->HeatFlux.set_value(5e4);  // the same in both steps
  struct Case {
    kvCAE::eAnalysisType analysis;
    bool warned;  ///< the film's later ambient temperature is named
  };
  for (const Case& c : {Case{kvCAE::ANALYSIS_STATIC, true}, {kvCAE::ANALYSIS_TRANSIENT, false}}) {
    SCOPED_TRACE(int(c.analysis));
    FstrDeck deck("heat-steps-" + std::to_string(int(c.analysis)), 1, kvCAE::PHYSICS_THERMAL, c.analysis, 2);
    deck.add(*film, 11);
    deck.add(*flux, 13);
    femtest::ConsoleCapture console;
    ASSERT_TRUE(deck.write()) << deck.writer.error();
    EXPECT_EQ(warningsWith(console, "the convection \"Film\" changes after load step 1").size(), c.warned ? 1u : 0u);
    EXPECT_TRUE(warningsWith(console, "\"Flux\"").empty());
    if (c.analysis == kvCAE::ANALYSIS_STATIC) {
      const auto lines = dataOf(deck.parsed(), "SFILM", "ID_11");
      ASSERT_EQ(lines.size(), 1u) << deck.cnt();
      EXPECT_NEAR(std::stod(lines[0][2]), 293.15, 1e-9);
    }
  }
}

TEST_F(BCDeckTest, FrontIstrRadiationCoefficientIsConvertedIntoTheDecksUnits) {
  setSteps(1);
  fem->PhysicsType.set_value(1L);
  struct Case {
    int system;
    double deck;  ///< 0.8 sigma in the deck's units
  };
  const double sigma = 5.670374419e-8;
  // A CGS case gets an SI deck; the millimetre deck's unit of the coefficient is mW/(mm^2 K^4),
  // that of its Stefan-Boltzmann constant. The US engineering case (lb/s^3/degR^4, an SI deck)
  // had no unit for it and was refused.
  for (const Case& c : {Case{1, 0.8 * sigma}, {3, 0.8 * sigma * 1e-3}, {6, 0.8 * sigma}, {5, 0.8 * sigma}}) {
    SCOPED_TRACE(c.system);
    useSystem(c.system);
    auto* glow = scoped<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow");
    glow->Emissivity.set_value(0.8);
    glow->AmbientTemperature.set_value(celsius(20.0));
    FstrDeck deck("radiation-" + std::to_string(c.system), unsigned(c.system), kvCAE::PHYSICS_THERMAL,
                  kvCAE::ANALYSIS_STATIC, 1);
    kvCAE::CAEBC* radiation = deck.add(*glow, 12);
    for (const auto& [s, row] : radiation->getSteps()) row->values[0] = glow->getRadiationCoefficient();
    ASSERT_TRUE(deck.write()) << deck.writer.error();
    const auto lines = dataOf(deck.parsed(), "SRADIATE", "ID_12");
    ASSERT_EQ(lines.size(), 1u) << deck.cnt();
    ASSERT_EQ(lines[0].size(), 3u);
    EXPECT_NEAR(std::stod(lines[0][1]), c.deck, 1e-9 * c.deck);
    EXPECT_NEAR(std::stod(lines[0][2]), 293.15, 1e-9);
  }
}

// The US engineering system measures radiation coefficients in lb/s^3/degR^4: the transient
// card takes the emissivity times the Stefan-Boltzmann constant from its amplitude, which goes
// into the deck's SI units as the steady card's factor does. Both cards were refused for want of
// a unit.
TEST_F(BCDeckTest, FrontIstrWritesARadiationOfTheUsEngineeringSystem) {
  setSteps(1);
  fem->PhysicsType.set_value(1L);
  for (const kvCAE::eAnalysisType analysis : {kvCAE::ANALYSIS_STATIC, kvCAE::ANALYSIS_TRANSIENT}) {
    SCOPED_TRACE(int(analysis));
    useSystem(5);
    auto* glow = scoped<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow");
    glow->Emissivity.set_value(0.8);
    glow->AmbientTemperature.set_value(celsius(20.0));
    FstrDeck deck("radiation-us-engineering-" + std::to_string(int(analysis)), 5u, kvCAE::PHYSICS_THERMAL, analysis, 1);
    kvCAE::CAEBC* radiation = deck.add(*glow, 12);
    for (const auto& [s, row] : radiation->getSteps()) row->values[0] = glow->getRadiationCoefficient();
    ASSERT_TRUE(deck.write()) << deck.writer.error();
    if (analysis == kvCAE::ANALYSIS_TRANSIENT) {
      EXPECT_NE(deck.cnt().find("AMP1=AMP_12_0"), std::string::npos) << deck.cnt();
    }
  }
}

TEST_F(BCDeckTest, FrontIstrAndAbaqusWarnOfDisplacementRotationsOnSolidParts) {
  setSteps(1);
  kvUnit::UnitsHub::_pcSingleton->systems.angle = static_cast<kvUnit::UnitType>(302);  // degrees
  struct Case {
    const char* name;
    bool rotation, shell;
    bool warned;
  };
  for (const Case& c : {Case{"solid", true, false, true}, {"shell", true, true, false}, {"plain", false, false, false}}) {
    SCOPED_TRACE(c.name);
    auto* turn = scoped<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Turn");
    turn->DisplacementX.setLoadValueType_NoEvent(kvGph::Constant);
    turn->DisplacementX.set_value(0.1);
    if (c.rotation) {
      turn->RotationZ.setLoadValueType_NoEvent(kvGph::Constant);
      turn->RotationZ.set_value(90.0);
    }
    const std::string warning = std::string("the rotations of the displacement \"") + turn->Label.get_value() + "\"";
    FstrDeck deck(std::string("turn-") + c.name, 1, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, 1);
    deck.add(*turn, 20)->onShellBody = c.shell;
    {
      femtest::ConsoleCapture console;
      ASSERT_TRUE(deck.write()) << deck.writer.error();
      EXPECT_EQ(warningsWith(console, warning).size(), c.warned ? 1u : 0u);
    }
    // The rotation reaches the deck in radians all the same.
    const auto lines = dataOf(deck.parsed(), "BOUNDARY", "ID_20");
    ASSERT_EQ(lines.size(), c.rotation ? 2u : 1u);
    if (c.rotation) {
      EXPECT_NEAR(std::stod(lines[1][3]), M_PI / 2, 1e-11);
    }
    // The Abaqus deck of the same case.
    deck.repository.setActiveDocument(1, "Bar", "Abaqus");
    kvCAE::FemAbaqusControl abaqus;
    femtest::ConsoleCapture console;
    ASSERT_TRUE(abaqus.write(deck.folder.string(), "job.inp", &deck.repository)) << abaqus.error();
    EXPECT_EQ(warningsWith(console, warning).size(), c.warned ? 1u : 0u);
    const std::string job = caseTest::readFile(deck.folder / "job.inp");
    EXPECT_EQ(job.find("ID_20, 6, 6, 1.57079632679\n") != std::string::npos, c.rotation) << job;
    turn->suppress();
  }
}

// The solver program reads the same rows: the bar of the ccx checks, its mesh written by the
// FrontISTR mesh writer (the part with the thermal items, node group "ID_10" at z = 0, the end
// face at z = L as surface group "ID_11"), solved by the FrontISTR program against closed forms
// (it solves no radiation).
#ifdef KORVAN_FSTR_SOLVER
namespace {
void writeFstrBar(const fs::path& file, double a, double L, int n) {
  KMESHDataMesh mesh(1, true);
  const double xy[4][2] = {{0, 0}, {0, a}, {a, a}, {a, 0}};
  for (int j = 0; j <= n; ++j)
    for (int c = 0; c < 4; ++c) mesh.add_node_and_id(xy[c][0], xy[c][1], L * j / n, 4 * j + c + 1);
  for (int e = 0; e < n; ++e) {
    const int b = 4 * e;
    mesh.add_volume_and_id(b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8, e + 1);
  }
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* el = it->next();
    el->set_elem_group(kvMsh::CcxGroupContinuumSolid);
    const_cast<KMDataMeshElem*>(el)->setPrimary(true);
  }
  const int t = 4 * n;
  const KMDataFace* top = mesh.add_face_and_id(t + 1, t + 4, t + 3, t + 2, 1000);
  top->set_paired_volume(std::uint64_t(n));
  top->set_paired_face(2);
  mesh.temperature_zero = -273.15;
  kvMsh::KMESHDataMaterial thermal;
  thermal.setPhysicsType(2);
  const double items[3] = {7850.0, 460.0, 50.0};  // density, specific heat, conductivity (SI)
  for (int k = 1; k <= 3; ++k) thermal.addItem(k, new kvMsh::materialItem{k, {{20.0, items[k - 1]}}});
  KMESHDataGroup part(ccxTest::Part, &mesh, KMDataElem_Volume);
  for (int e = 1; e <= n; ++e) part.add_id(e);
  part.set_group_type(GUIGroupMaterial);
  part.set_internal_name("Bar");
  part.set_material_items(&thermal);
  KMESHDataGroup base(ccxTest::Base, &mesh, KMDataElem_Node), end(ccxTest::Top, &mesh, KMDataElem_Face);
  for (int i = 1; i <= 4; ++i) base.add_id(i);
  end.add_id(1000);
  end.is_surface = true;
  for (KMESHDataGroup* g : {&base, &end}) g->set_group_type(GUIGroupBoundary);
  DriverISTRKMDataWriteMesh writer;
  writer.set_file_name(file.string());
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&part);
  writer.add_mesh_bc_group(&base);
  writer.add_mesh_bc_group(&end);
  writer.Execute(false);
}

/// The number after `key` on the first line that holds it; NaN when none does.
double logValue(const std::string& log, const std::string& key) {
  const std::size_t at = log.find(key);
  if (at == std::string::npos) return std::nan("");
  return std::stod(log.substr(at + key.size(), log.find('\n', at) - at - key.size()));
}
}  // namespace

TEST_F(BCDeckTest, FrontIstrProgramSolvesTheBarThatTheLeavesLoad) {
  setSteps(1);
  const double E = 210e9, a = 0.1, L = 0.1, p = 1e7;
  const int n = 10;
  struct Case {
    const char* name;
    long physics;
    double wall;  ///< degrees Celsius held at z = 0 (thermal cases)
    std::function<Fem::FemBoundaryCondition*()> load;
    const char* logKey;  ///< the log line of the checked extreme
    double expected;
  };
  const std::vector<Case> cases = {
      {"pressure", 0, 0.0,
       [&] {
         auto* push = add<Fem::FemBCPressure>("Fem::FemBCPressure", "Push");
         push->NormalPressure.set_value(p);
         return push;
       },
       nullptr, -p * L / E},
      {"film", 1, 100.0,
       [&] {
         auto* film = add<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film");
         film->FilmCoefficient.set_value(10.0);
         film->AmbientTemperature.set_value(celsius(20.0));
         return film;
       },
       " Minimum Temperature :", (500.0 * 100.0 + 10.0 * 20.0) / 510.0 + 273.15},
      {"flux", 1, 0.0,
       [&] {
         auto* flux = add<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux");
         flux->HeatFlux.set_value(5e4);
         return flux;
       },
       " Maximum Temperature :", 100.0 + 273.15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fem->PhysicsType.set_value(c.physics);
    const bool heat = c.physics == 1;
    FstrDeck deck(std::string("program-") + c.name, 1, heat ? kvCAE::PHYSICS_THERMAL : kvCAE::PHYSICS_STRUCTURAL,
                  kvCAE::ANALYSIS_STATIC, 1);
    if (heat) {
      auto* wall = add<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall");
      wall->Temperature.set_value(celsius(c.wall));
      deck.add(*wall, ccxTest::Base);
    } else {
      deck.add(*add<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold"), ccxTest::Base);
    }
    Fem::FemBoundaryCondition* load = c.load();
    deck.add(*load, ccxTest::Top);
    ASSERT_TRUE(deck.write()) << deck.writer.error();
    std::vector<std::string> errors;
    const auto files = fstrTest::parseGlobal(caseTest::readFile(deck.folder / "hecmw_ctrl.dat"), errors);
    ASSERT_TRUE(files.count("fstrMSH"));
    writeFstrBar(deck.folder / files.at("fstrMSH"), a, L, n);

    Viraz::LaunchRequest run;
    run.argv = {KORVAN_FSTR_SOLVER, deck.folder.string()};
    run.workDir = deck.folder.string();
    run.environment = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
    run.overrides = {"OMP_NUM_THREADS=1"};
    run.timeoutMs = 120000;
    const Viraz::LaunchResult result = Viraz::launchProcess(run);
    const std::string log = caseTest::readFile(deck.folder / "0.log");
    ASSERT_TRUE(result.succeeded()) << result.output << "\n" << log << "\n" << deck.cnt();
    if (heat) {
      EXPECT_NEAR(logValue(log, c.logKey), c.expected, 2e-5 * c.expected) << log;
    } else {
      // The log's extremes of U3: every node of the end face moves by -pL/E.
      const std::size_t at = log.find("//U3");
      ASSERT_NE(at, std::string::npos) << log;
      std::istringstream row(log.substr(at + 4, log.find('\n', at) - at - 4));
      double max = 0, min = 0;
      long long nodeMax = 0, nodeMin = 0;
      row >> max >> nodeMax >> min >> nodeMin;
      EXPECT_NEAR(min, c.expected, 1e-4 * -c.expected) << log;
      EXPECT_GT(nodeMin, 4 * n) << log;  // a node of the end face
    }
    for (Obj::ProjectObject* member : study->Member.get_values())
      if (auto* condition = dynamic_cast<Fem::FemBoundaryCondition*>(member)) condition->suppress();
  }
}
#endif

// --- CalculiX ----------------------------------------------------------------------------------

TEST_F(BCDeckTest, CalculixWarnsOnceOfEachRowItCannotCarry) {
  setSteps(2);
  kvUnit::UnitsHub::_pcSingleton->systems.angle = static_cast<kvUnit::UnitType>(302);  // degrees
  struct Case {
    const char* name;
    std::function<Fem::FemBoundaryCondition*()> make;
    bool shell;
    const char* warning;  ///< null: no warning names the condition
  };
  const std::vector<Case> cases = {
      {"velocity",
       [&] {
         auto* v = scoped<Fem::FemBCVelocity>("Fem::FemBCVelocity", "Drive");
         v->VelocityY.setLoadValueType_NoEvent(kvGph::Constant);
         v->VelocityY.set_value(-1.0);
         return v;
       },
       false, "the velocity \"Drive\" is not written"},
      {"velocity at rest",
       [&] {
         auto* v = scoped<Fem::FemBCVelocity>("Fem::FemBCVelocity", "Rest");
         v->VelocityX.setLoadValueType_NoEvent(kvGph::Constant);
         v->VelocityX.set_value(0.0);  // holds the component at rest, which ccx cannot either
         return v;
       },
       false, "the velocity \"Rest\" is not written"},
      {"free velocity",
       [&] {
         auto* v = scoped<Fem::FemBCVelocity>("Fem::FemBCVelocity", "Idle");
         v->AngularVelocityX.set_value(4.0);  // free: shown, prescribed nowhere
         return v;
       },
       false, nullptr},
      {"acceleration",
       [&] {
         auto* a = scoped<Fem::FemBCAcceleration>("Fem::FemBCAcceleration", "Shake");
         a->setZeroIfBlank();
         a->AccelerationX.set_value(2.0);
         return a;
       },
       false, "the acceleration \"Shake\" is not written"},
      {"rotation on a solid",
       [&] {
         auto* d = scoped<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Turn");
         d->RotationX.setLoadValueType_NoEvent(kvGph::Constant);
         d->RotationX.set_value(10.0);
         return d;
       },
       false, "the rotations of the displacement \"Turn\" are ignored by CalculiX"},
      {"rotation on a shell",
       [&] {
         auto* d = scoped<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Tilt");
         d->RotationX.setLoadValueType_NoEvent(kvGph::Constant);
         d->RotationX.set_value(10.0);
         return d;
       },
       true, nullptr},
      {"translation",
       [&] {
         auto* d = scoped<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Slide");
         d->DisplacementX.setLoadValueType_NoEvent(kvGph::Constant);
         d->DisplacementX.set_value(0.001);
         return d;
       },
       false, nullptr},
      {"fixed rotation on a solid",
       [&] {
         auto* f = scoped<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp");
         f->RotationConstraint.set_value(false, true, false);
         return f;
       },
       false, "the rotations of the fixed support \"Clamp\" are ignored by CalculiX"},
      {"fixed rotation on a shell",
       [&] {
         auto* f = scoped<Fem::FemBCFixed>("Fem::FemBCFixed", "Edge");
         f->RotationConstraint.set_value(true, true, true);
         return f;
       },
       true, nullptr},
      {"fixed translations",
       [&] { return scoped<Fem::FemBCFixed>("Fem::FemBCFixed", "Base"); }, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fem::FemBoundaryCondition* condition = c.make();
    ASSERT_NE(condition, nullptr);
    BarDeck deck(std::string("warn-") + c.name, kvCAE::PHYSICS_STRUCTURAL, 0.1, 1.0, 2);
    auto* record = new kvCAE::CAEBC(ccxTest::Top);
    ASSERT_TRUE(condition->getBCValues(record));
    record->id = ccxTest::Top;
    record->onShellBody = c.shell;
    deck.set->bcSet->addBC(record);
    ASSERT_TRUE(deck.set->solvePart->setStepEndTimes(2, {1.0, 2.0}));
    deck.set->solvePart->setAnalysisType({kvCAE::CCX_STATIC, kvCAE::CCX_STATIC});
    femtest::ConsoleCapture console;
    ASSERT_TRUE(deck.writer.writeScripts(deck.folder.string(), &deck.repository, false)) << deck.writer.error();
    const std::string label = condition->Label.get_value();
    const auto named = warningsWith(console, "\"" + label + "\"");
    if (c.warning) {
      ASSERT_EQ(named.size(), 1u) << c.warning;  // once, though the deck has two steps
      EXPECT_NE(named[0].find(c.warning), std::string::npos) << named[0];
      EXPECT_EQ(named[0].rfind("Warning: ", 0), 0u) << named[0];
    } else {
      EXPECT_TRUE(named.empty()) << named.front();
    }
    condition->suppress();
  }
}

// The load of a bar test on the bar's end face: a force with the four nodes' equal shares of
// the face's area, as the meshed face hands them, or a displacement on a node set of its own
// that the deck's mesh file gains.
void addEndFaceLoad(BarDeck& deck, Fem::FemBoundaryCondition& load, double a, int n) {
  const bool force = load.getConditionType() == 3;
  const unsigned group = force ? unsigned(ccxTest::Top) : unsigned(ccxTest::AllNodes) + 100;
  auto* record = new kvCAE::CAEBC(group);
  ASSERT_TRUE(load.getBCValues(record)) << load.Label.get_value();
  record->id = group;
  std::map<unsigned, double> shares;
  for (unsigned node : ccxTest::layerNodes(n)) shares[node] = a * a / 4;
  if (force) record->setNodalValues(shares, a * a);
  deck.set->bcSet->addBC(record);
  if (!force) {
    std::ofstream mesh(deck.folder / "mesh_korvan.inp", std::ios::app);
    mesh << "*NSET, NSET=ID_" << group << "\n";
    for (unsigned node : ccxTest::layerNodes(n)) mesh << node << ",\n";
  }
}

TEST_F(BCDeckTest, CcxBarStretchesUnderTheLeavesForceAndDisplacement) {
  setSteps(1);
  const double E = 210e9, a = 0.1, L = 1.0;
  const int n = 4;
  struct Case {
    const char* name;
    std::function<Fem::FemBoundaryCondition*()> make;
    double tip;  ///< u_z of the end face
  };
  const double F = 2.1e4, d = 2e-4;
  const std::vector<Case> cases = {
      {"force",
       [&] {
         auto* f = add<Fem::FemBCForce>("Fem::FemBCForce", "Pull");
         f->ForceZ.set_value(F);
         return f;
       },
       F * L / (E * a * a)},
      {"displacement",
       [&] {
         auto* m = add<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Stretch");
         m->DisplacementZ.setLoadValueType_NoEvent(kvGph::Constant);
         m->DisplacementZ.set_value(d);
         return m;
       },
       d},
  };
  // A solver that spreads no force over the mesh: the bar has no model mesh, and its end face's
  // shares are given below as a meshed face would give them.
  study->getSettings()->Solver.set_value(2L);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* hold = add<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold");
    Fem::FemBoundaryCondition* load = c.make();
    BarDeck deck(std::string("stretch-") + c.name, kvCAE::PHYSICS_STRUCTURAL, a, L, n);
    deck.add(*hold, ccxTest::Base);
    addEndFaceLoad(deck, *load, a, n);
    if (HasFatalFailure()) return;
    const auto blocks = deck.solve();
    const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP");
    ASSERT_NE(disp, nullptr);
    for (int layer = 0; layer <= n; ++layer)
      for (unsigned node : ccxTest::layerNodes(layer))
        EXPECT_NEAR(disp->values.at(node)[2], c.tip * layer / n, 1e-6 * c.tip) << node;
    hold->suppress();
    load->suppress();
  }
}

// Over two static steps the bar takes each step's row: a force entered as a constant and then
// made tabular with a second step of three times it, and a displacement tabular from the start
// that pulls in step 1 and pushes in step 2. ccx's tip at the end of each step is the row's.
TEST_F(BCDeckTest, CcxBarTakesEachStepsRowOfATabularForceAndDisplacement) {
  setSteps(2);
  const double E = 210e9, a = 0.1, L = 1.0, F = 2.1e4, d = 2e-4;
  const int n = 4;
  struct Case {
    const char* name;
    std::function<Fem::FemBoundaryCondition*()> make;
    double tip[2];  ///< u_z of the end face at the end of steps 1 and 2
  };
  const std::vector<Case> cases = {
      {"force",
       [&] {
         auto* f = add<Fem::FemBCForce>("Fem::FemBCForce", "Pull");
         f->ForceZ.set_value(F);
         f->ForceZ.setLoadValueType(kvGph::Tabular);
         kvGph::EditorCoreData* table = f->getCoreTableData();
         table->setDataByRowColumn(2, table->getYAxisColumn(2), 3 * F);
         return f;
       },
       {F * L / (E * a * a), 3 * F * L / (E * a * a)}},
      {"displacement",
       [&] {
         auto* m = add<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Stretch");
         m->DisplacementZ.setLoadValueType_NoEvent(kvGph::Constant);
         m->DisplacementZ.set_value(d);
         m->DisplacementZ.setLoadValueType(kvGph::Tabular);
         kvGph::EditorCoreData* table = m->getCoreTableData();
         table->setDataByRowColumn(2, table->getYAxisColumn(2), -d / 2);
         return m;
       },
       {d, -d / 2}},
  };
  study->getSettings()->Solver.set_value(2L);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* hold = add<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold");
    Fem::FemBoundaryCondition* load = c.make();
    BarDeck deck(std::string("steps-") + c.name, kvCAE::PHYSICS_STRUCTURAL, a, L, n, 2);
    deck.add(*hold, ccxTest::Base);
    addEndFaceLoad(deck, *load, a, n);
    if (HasFatalFailure()) return;
    const auto blocks = deck.solve();
    for (int step = 1; step <= 2; ++step) {
      SCOPED_TRACE(step);
      const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP", step);
      ASSERT_NE(disp, nullptr);
      const double tip = c.tip[step - 1];
      for (int layer = 0; layer <= n; ++layer)
        for (unsigned node : ccxTest::layerNodes(layer))
          EXPECT_NEAR(disp->values.at(node)[2], tip * layer / n, 1e-6 * std::abs(tip)) << node;
    }
    hold->suppress();
    load->suppress();
  }
}

// --- a meshed part: the rows that need the mesh ------------------------------------------------

class BCDeckMeshTest : public meshgroup::MeshGroupTest {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Settings")));
  }
  template <class T>
  T* condition(const char* cls, const char* label) {
    auto* c = dynamic_cast<T*>(project->add_object(cls, label));
    if (!c) return nullptr;
    c->setParent(study);
    study->Member.add_value(c);
    return c;
  }
  Fem::FemStudy* study = nullptr;
};

TEST_F(BCDeckMeshTest, FrontIstrSpreadsTheForceOverTheFaceNodesAndTakesTheHeatFlowPerArea) {
  auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Block"));
  part->Shape.set_value(BRepPrimAPI_MakeBox(10, 20, 10).Shape());
  parts->addObject(part);
  group->MaximumSize.set_value(5.0);
  {
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
  }
  const unsigned system = unsigned(kvUnit::UnitsHub::_pcSingleton->systems.system);

  auto* pull = condition<Fem::FemBCForce>("Fem::FemBCForce", "Pull");
  ASSERT_NE(pull, nullptr);
  pull->Geometry.set_values(std::vector<Obj::ProjectObject*>{part}, {"Face1"});
  pull->ForceX.set_value(-120.0);
  {
    FstrDeck deck("mesh-force", system, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, 1);
    kvCAE::CAEBC* record = deck.add(*pull, 20);
    ASSERT_GT(record->nodalValues.size(), 4u);
    ASSERT_TRUE(deck.write()) << deck.writer.error();
    const fstrTest::ControlFile f = deck.parsed();
    const auto loads = f.all("CLOAD");
    ASSERT_EQ(loads.size(), 1u) << deck.cnt();
    EXPECT_EQ(loads[0]->params.at("GRPID"), "20001");
    // One line a node of the face, on degree of freedom 1; the shares add up to the force.
    double sum = 0.0;
    std::set<unsigned> nodes;
    for (const auto& line : loads[0]->data) {
      ASSERT_EQ(line.size(), 3u);
      EXPECT_EQ(line[1], "1");
      nodes.insert(unsigned(std::stoul(line[0])));
      sum += std::stod(line[2]);
    }
    std::set<unsigned> expected;
    for (const auto& [node, share] : record->nodalValues) expected.insert(node);
    EXPECT_EQ(nodes, expected);
    EXPECT_NEAR(sum, -120.0, 1e-9);
  }

  project->PhysicsType.set_value(1L);
  auto* flow = condition<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow");
  ASSERT_NE(flow, nullptr);
  flow->Geometry.set_values(std::vector<Obj::ProjectObject*>{part, part}, {"Face1", "Face2"});  // 2 x 200
  flow->HeatFlow.set_value(400.0);
  FstrDeck deck("mesh-flow", system, kvCAE::PHYSICS_THERMAL, kvCAE::ANALYSIS_STATIC, 1);
  deck.add(*flow, 24);
  ASSERT_TRUE(deck.write()) << deck.writer.error();
  const auto lines = dataOf(deck.parsed(), "SFLUX", "ID_24");
  ASSERT_EQ(lines.size(), 1u) << deck.cnt();
  ASSERT_EQ(lines[0].size(), 2u);
  // The flux in the deck's units: power per area of the case, converted like any heat flux.
  kvCAE::DeckUnitSystem units;
  std::string error;
  ASSERT_TRUE(kvCAE::DeckUnitSystem::forCase(*deck.set, units, error)) << error;
  EXPECT_NEAR(std::stod(lines[0][1]), units.value(kvUnit::kvqHeatFlux, 1.0), 1e-9 * units.value(kvUnit::kvqHeatFlux, 1.0));
}

}  // namespace
