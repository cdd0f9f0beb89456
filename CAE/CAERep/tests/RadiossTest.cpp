#include "CaseFixture.h"
#include "CcxFixture.h"
#include "DeckUnits.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropIsotropicExpansion.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "RadiossControl.h"
#include "UnitBase.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <memory>
#include <numbers>
#include <map>

using namespace kvCAE;
using namespace caseTest;

namespace {

std::string cards(const std::function<void(std::ofstream&)>& write) {
  const fs::path dir = ownFolder("radioss");
  {
    std::ofstream out(dir / "deck.rad");
    write(out);
  }
  return readFile(dir / "deck.rad");
}

/// Condition 5, "Twist", of six components: at rest in step 0 and `row` in step 1, on a shell's
/// nodes or on those of solids.
void addTwist(CAESet& set, BCType type, const std::vector<bool>& imposed, const std::vector<double>& row,
              bool onShell) {
  auto* twist = new CAEBC(5, "Twist", type, 6);
  twist->addStep(0, 0.0, imposed, std::vector<double>(6, 0.0), kvGph::ConditionStepValue);
  twist->addStep(1, 1.0, imposed, row, kvGph::ConditionStepValue);
  twist->onShellBody = onShell;
  set.bcSet->addBC(twist);
}

/// A folder of the test's own for one of its cases, holding a starter deck "old\n" that a
/// refused write must leave as it is.
fs::path folderWithOldStarter(const std::string& group, const fs::path& name) {
  const fs::path dir = ownFolder(group) / name;
  fs::create_directories(dir);
  writeFile(dir / "radioss_korvan_0000.rad", "old\n");
  return dir;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(Radioss, BoundaryConditionCards) {
  CAEBC force(4, "F", BC_FORCE, 3);
  force.addStep(0, 0.0, {false, false, false}, {0, 0, 0}, kvGph::ConditionStepValue);
  force.addStep(1, 1.0, {false, true, false}, {0, 5, 0}, kvGph::ConditionStepValue);
  force.addStep(2, 2.0, {false, true, false}, {0, 7, 0}, kvGph::ConditionStepValue);
  std::string text = cards([&](std::ofstream& o) { EXPECT_TRUE(force.writeToRadioss(o)); });
  EXPECT_EQ(count(text, "/CLOAD/"), 1u);
  EXPECT_NE(text.find("/CLOAD/41\nF\n"), std::string::npos) << text;
  EXPECT_NE(text.find("        41         Y         0         0         4"), std::string::npos) << text;
  EXPECT_NE(text.find("/FUNCT/41\nF\n#                  X                   Y\n                   0                   0\n"
                      "                   1                   5\n                   2                   7\n"),
            std::string::npos)
      << text;

  CAEBC fixed(2, "Fix", BC_FIXED_SUPPORT, 6);
  fixed.addStep(1, 1.0, std::vector<bool>(6, true), std::vector<double>(6, 0.0), kvGph::ConditionStepValue);
  text = cards([&](std::ofstream& o) { EXPECT_TRUE(fixed.writeToRadioss(o)); });
  EXPECT_NE(text.find("   111 111         0         2\n"), std::string::npos) << text;

  // A temperature is imposed through its function; one left free in every step imposes nothing.
  CAEBC hot(5, "Hot", BC_TEMPERATURE, 1), free(6, "Free", BC_TEMPERATURE, 1);
  for (unsigned s = 0; s <= 1; ++s) {
    hot.addStep(s, double(s), {true}, {300.0 + s}, kvGph::ConditionStepValue);
    free.addStep(s, double(s), {false}, {400.0}, kvGph::ConditionStepValue);
  }
  text = cards([&](std::ofstream& o) { EXPECT_TRUE(hot.writeToRadioss(o)); });
  EXPECT_NE(text.find("/IMPTEMP/5\nHot\n"), std::string::npos) << text;
  EXPECT_NE(text.find("/FUNCT/50\n"), std::string::npos) << text;
  EXPECT_EQ(cards([&](std::ofstream& o) { EXPECT_TRUE(free.writeToRadioss(o)); }), "");

  CAEBC convection(3, "Air", BC_CONVECTION, 1);
  convection.addStep(1, 1.0, {true, true}, {10.0, 20.0}, kvGph::ConditionStepValue);
  text = cards([&](std::ofstream& o) { EXPECT_FALSE(convection.writeToRadioss(o)); });
  EXPECT_EQ(text, "/CONVEC/3\nAir\n");

  // Function numbers id × 10 + c past 2^31 are refused before anything is written.
  CAEBC large(300000000, "big", BC_DISPLACEMENT, 3);
  large.addStep(1, 1.0, {true, true, true}, {1, 2, 3}, kvGph::ConditionStepValue);
  EXPECT_EQ(cards([&](std::ofstream& o) { EXPECT_FALSE(large.writeToRadioss(o)); }), "");

  CAEBCS set;
  set.addBC(new CAEBC(1, "periodic", BC_PERIODIC, 1));
  set.addBC(new CAEBC(9, "later", BC_FIXED_SUPPORT, 1));
  text = cards([&](std::ofstream& o) { EXPECT_FALSE(set.writeToRadioss(o)); });
  EXPECT_EQ(text.find("later"), std::string::npos);
}

namespace {

const std::map<std::string, double> kilograms{{"kg", 1.0}, {"Mg", 1000.0}, {"g", 1e-3}};
const std::map<std::string, double> metres{{"m", 1.0}, {"mm", 1e-3}, {"cm", 1e-2}, {"mum", 1e-6}};
const std::map<std::string, double> seconds{{"s", 1.0}, {"ms", 1e-3}};

/// One unit of the quantity in unit system `system` (the units hub's default unit there), in SI.
double siPerUnit(kvUnit::kvQuantity quantity, int system) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  kvUnit::UnitSystemsDS ds = hub->systems, si = hub->systems;
  ds.system = kvUnit::UnitSystemType(system);
  si.system = kvUnit::UnitSystemType(1);
  kvUnit::Utilities::UnitBase* unitClass = hub->getUnitByQuantity(quantity);
  return hub->convertByUnit(quantity, 1.0, unitClass->getUnitTypeBySystemType(ds), unitClass->getUnitTypeBySystemType(si));
}

/// The SI size of the derived units that OpenRadioss takes from declared mass, length and time.
struct Declared {
  double M = 0, L = 0, T = 0;
  double force() const { return M * L / (T * T); }
  double pressure() const { return M / (L * T * T); }
  double density() const { return M / (L * L * L); }
  double energy() const { return M * L * L / (T * T); }
  double film() const { return M / (T * T * T); }  // power per area and kelvin
};

bool declared(const std::string& m, const std::string& l, const std::string& t, Declared& d) {
  if (!kilograms.count(m) || !metres.count(l) || !seconds.count(t)) return false;
  d = Declared{kilograms.at(m), metres.at(l), seconds.at(t)};
  return true;
}

}  // namespace

// OpenRadioss derives its force, pressure, density, energy and heat units from the declared
// mass, length and time: the system the deck is written in must hold its values in exactly those.
TEST(Radioss, UnitWordsAreTheDeckSystemsOwn) {
  ASSERT_NE(kvUnit::UnitsHub::_pcSingleton, nullptr);
  for (int id = 0; id <= 17; ++id) {
    SCOPED_TRACE(id);
    CAESystem system;
    system.unitSystem = id;
    std::string m, l, t;
    if (!system.getBasicUnits_radioss(m, l, t)) continue;
    Declared d;
    ASSERT_TRUE(declared(m, l, t, d)) << m << " " << l << " " << t;
    const int deck = int(system.radiossUnitSystem());
    EXPECT_NEAR(siPerUnit(kvUnit::kvqMass, deck), d.M, 1e-9 * d.M) << m;
    EXPECT_NEAR(siPerUnit(kvUnit::kvqLength, deck), d.L, 1e-9 * d.L) << l;
    EXPECT_NEAR(siPerUnit(kvUnit::kvqTime, deck), d.T, 1e-9 * d.T) << t;
    EXPECT_NEAR(siPerUnit(kvUnit::kvqForce, deck), d.force(), 1e-9 * d.force()) << m << " " << l;
    EXPECT_NEAR(siPerUnit(kvUnit::kvqPressure, deck), d.pressure(), 1e-9 * d.pressure()) << m << " " << l;
    EXPECT_NEAR(siPerUnit(kvUnit::kvqDensity, deck), d.density(), 1e-9 * d.density()) << m << " " << l;
    EXPECT_NEAR(siPerUnit(kvUnit::kvqEnergy, deck), d.energy(), 1e-9 * d.energy()) << m << " " << l;
    EXPECT_NEAR(siPerUnit(kvUnit::kvqFilmCoefficient, deck), d.film(), 1e-9 * d.film()) << m << " " << l;
    // The deck's lengths and times are the case's: the mesh and the run times pass unchanged.
    EXPECT_NEAR(siPerUnit(kvUnit::kvqLength, id), d.L, 1e-9 * d.L);
    EXPECT_NEAR(siPerUnit(kvUnit::kvqTime, id), d.T, 1e-9 * d.T);
  }
}

TEST(Radioss, UnitWordsPropertiesAndInitialVelocity) {
  CAESystem system;
  std::string m = "x", l = "x", t = "x";
  system.unitSystem = 13;
  EXPECT_TRUE(system.getBasicUnits_radioss(m, l, t));
  EXPECT_EQ(l, "mum");
  for (int inchOrFoot : {4, 10, 14, 15, 5, 0}) {
    system.unitSystem = inchOrFoot;
    EXPECT_FALSE(system.getBasicUnits_radioss(m, l, t)) << inchOrFoot;
    EXPECT_EQ(m + l + t, "");
  }

  CAEDCS parts;
  auto* solid = new CAEDC("Block", nullptr);
  solid->setTopoType(kvMsh::MeshTopoType(1), true, false, 1.0);
  parts.add(1, solid);
  auto* beam = new CAEDC("Beam", nullptr);
  beam->setTopoType(kvMsh::MeshTopoType(3), false, false, 1.0);
  parts.add(2, beam);
  parts.add(3, new CAEDC("After", nullptr));
  std::string text = cards([&](std::ofstream& o) { EXPECT_FALSE(parts.writePropToRadioss(o, 2)); });
  EXPECT_NE(text.find("/PROP/SOLID/1/2\nBlock\n"), std::string::npos);
  // A beam part has no property card: it stops the list without half a card of its own.
  EXPECT_EQ(text.find("/PROP/BEAM/"), std::string::npos) << text;
  EXPECT_EQ(text.find("Beam"), std::string::npos) << text;
  EXPECT_EQ(text.find("After"), std::string::npos);
  text = cards([&](std::ofstream& o) { EXPECT_TRUE(parts.writeRigidBodyToRadioss(o)); });
  EXPECT_NE(text.find("#-  RIGID BODIES: 1\n"), std::string::npos);
  EXPECT_NE(text.find("/GRNOD/PART/1\nBlock\n1\n"), std::string::npos) << text;

  std::vector<unsigned> ids(23);
  for (unsigned i = 0; i < 23; ++i) ids[i] = i + 1;
  CAEIC velocity(5, BC_INITIAL_VELOCITY, "V", false, ids, {1, 2, 3});
  text = cards([&](std::ofstream& o) { EXPECT_TRUE(velocity.writeToRadioss(o)); });
  EXPECT_NE(text.find("        21        22        23\n#---1"), std::string::npos) << text;
}

namespace {

/// The value lines that follow a card, up to the next card: comment lines are skipped.
std::vector<std::string> cardLines(const std::string& deck, const std::string& card) {
  std::vector<std::string> lines;
  std::istringstream in(deck);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (inside && !line.empty() && line[0] == '/') break;
    if (inside && !line.empty() && line[0] != '#') lines.push_back(line);
    if (line == card) inside = true;
  }
  return lines;
}

/// The fields of a fixed-column line, each `width` characters, trimmed.
std::vector<std::string> fields(const std::string& line, std::size_t width) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < line.size(); at += width) {
    std::string f = line.substr(at, width);
    f.erase(0, f.find_first_not_of(' '));
    out.push_back(f);
  }
  return out;
}

CAESet* radiossCase(int unitSystem, bool explicitSolver) {
  auto* set = new CAESet(1, DOC_GENERIC);
  set->systemPart->unitSystem = unitSystem;
  set->systemPart->projectName = "Crash\nbox";
  set->systemPart->explicitSolver = explicitSolver;
  set->meshPart->lengthScale = 0.001;
  set->solvePart->setStepEndTimes(1, {2.0});
  SubstepData substeps;
  substeps.autoTimeStepping = 1;
  substeps.defineBy = 1;
  substeps.initialTimeStep = 0.001;
  set->solvePart->setSubstepSettings(substeps);
  set->resultPart->outputFrequency = 10;
  return set;
}

struct RadiossDecks {
  bool starter = false, engine = false;
  std::string starterText, engineText, error;
};

RadiossDecks writeDecks(CAESet* set, const fs::path& dir) {
  CAERep repository;
  repository.add(1, set);
  repository.setActiveDocument(1, "Crash", "OpenRadioss");
  RadiossControl writer;
  RadiossDecks d;
  d.starter = writer.writeStarterScripts(dir.string(), &repository);
  d.error = writer.error();
  d.engine = writer.writeEngineScripts(dir.string(), &repository);
  d.starterText = readFile(dir / "radioss_korvan_0000.rad");
  d.engineText = readFile(dir / "radioss_korvan_0001.rad");
  return d;
}

// The starter of `d` refused with a message holding `refusal`, the earlier file ("old") kept.
void expectRefusedKeepingTheOld(const RadiossDecks& d, const std::string& refusal) {
  EXPECT_FALSE(d.starter);
  EXPECT_NE(d.error.find(refusal), std::string::npos) << d.error;
  EXPECT_EQ(d.starterText, "old\n");
}

// A case of a table: with `refusal`, the starter refused as expectRefusedKeepingTheOld checks;
// with nullptr, written. True where it was written, for the case to look at its cards.
bool writtenUnlessRefused(const RadiossDecks& d, const char* refusal) {
  if (refusal) {
    expectRefusedKeepingTheOld(d, refusal);
    return false;
  }
  EXPECT_TRUE(d.starter) << d.error;
  return d.starter;
}

}  // namespace

TEST(RadiossDecks, RunNameAndFieldWidths) {
  const fs::path dir = ownFolder("radioss-decks");
  RadiossDecks d = writeDecks(radiossCase(7, true), dir);
  ASSERT_TRUE(d.starter) << d.error;
  ASSERT_TRUE(d.engine);
  // The starter's run name is the one the engine's /RUN names; the project is the title.
  std::vector<std::string> begin = cardLines(d.starterText, "/BEGIN");
  ASSERT_GE(begin.size(), 4u);
  EXPECT_EQ(begin[0], "radioss_korvan");
  EXPECT_EQ(fields(begin[1], 10), (std::vector<std::string>{"2022", "0"}));
  EXPECT_EQ(fields(begin[2], 20), (std::vector<std::string>{"Mg", "mm", "s"}));
  EXPECT_EQ(cardLines(d.starterText, "/TITLE").at(0), "Crashbox");
  EXPECT_NE(d.engineText.find("\n/RUN/radioss_korvan/1/\n"), std::string::npos) << d.engineText;
  EXPECT_NE(d.starterText.find("#include radioss_korvan.inc\n"), std::string::npos);
  EXPECT_NE(d.starterText.rfind("/END\n"), std::string::npos);

  const std::vector<std::string> stop = cardLines(d.engineText, "/RUN/radioss_korvan/1/");
  ASSERT_EQ(stop.size(), 1u);
  EXPECT_EQ(stop[0].size(), 20u);
  EXPECT_EQ(std::stod(stop[0]), 2.002);
  const std::vector<std::string> anim = cardLines(d.engineText, "/ANIM/DT");
  ASSERT_EQ(anim.size(), 1u);
  EXPECT_EQ(anim[0].size(), 40u);
  EXPECT_EQ(fields(anim[0], 20), (std::vector<std::string>{"0", "0.01"}));
  const std::vector<std::string> dt = cardLines(d.engineText, "/DT/NODA/CST");
  ASSERT_EQ(dt.size(), 1u);
  EXPECT_EQ(fields(dt[0], 20), (std::vector<std::string>{"0.9", "0"}));
  EXPECT_EQ(fields(cardLines(d.engineText, "/TFILE/4").at(0), 20), std::vector<std::string>{"0.01"});
  EXPECT_EQ(fields(cardLines(d.engineText, "/RFILE").at(0), 10), std::vector<std::string>{"1000000"});
  EXPECT_EQ(d.engineText.find("/IMPL"), std::string::npos);
}

TEST(RadiossDecks, ImplicitCardsAndUnitsWithoutOpenRadiossWords) {
  const fs::path dir = ownFolder("radioss-decks");
  RadiossDecks d = writeDecks(radiossCase(1, false), dir);
  ASSERT_TRUE(d.starter) << d.error;
  EXPECT_NE(d.engineText.find("/IMPL/LINEAR\n"), std::string::npos);
  EXPECT_EQ(fields(cardLines(d.engineText, "/IMPL/DT/STOP").at(0), 20).size(), 2u);
  EXPECT_EQ(d.engineText.find("/DT/NODA/CST"), std::string::npos);

  // Inch and foot systems and unknown ones: no starter, and the earlier one stays.
  for (int units : {5, 4, 0, 16}) {
    writeFile(dir / "radioss_korvan_0000.rad", "old\n");
    RadiossDecks refused = writeDecks(radiossCase(units, true), dir);
    EXPECT_FALSE(refused.starter) << units;
    EXPECT_NE(refused.error.find("no OpenRadioss units"), std::string::npos) << refused.error;
    EXPECT_EQ(refused.starterText, "old\n");
  }
  CAERep empty;
  RadiossControl writer;
  EXPECT_FALSE(writer.writeEngineScripts(dir.string(), &empty));
  EXPECT_FALSE(writer.writeEngineScripts(dir.string(), nullptr));
}

// The engine runs the study to the end of its last load step: a study without load steps went
// out with "/RUN" to time 0, a run that stops at once and computes nothing, and the deck was
// reported written. It is refused with the reason, and the old engine deck stays.
TEST(RadiossDecks, AnEngineDeckWithoutLoadStepsIsRefused) {
  const fs::path dir = ownFolder("radioss-engine-steps");
  fs::create_directories(dir);
  for (const bool explicitSolver : {true, false}) {
    SCOPED_TRACE(explicitSolver);
    writeFile(dir / "radioss_korvan_0001.rad", "old\n");
    CAESet* set = radiossCase(1, explicitSolver);
    ASSERT_TRUE(set->solvePart->setStepEndTimes(0, {}));
    CAERep repository;
    repository.add(1, set);
    repository.setActiveDocument(1, "Crash", "OpenRadioss");
    RadiossControl writer;
    EXPECT_FALSE(writer.writeEngineScripts(dir.string(), &repository)) << readFile(dir / "radioss_korvan_0001.rad");
    EXPECT_NE(writer.error().find("load step"), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(dir / "radioss_korvan_0001.rad"), "old\n");
  }
}

// The engine deck's times keep their digits as the starter's curves do: an end time of
// 100.0001 s runs to 100.0001 s (to 1.001 times it, explicit), not to 100 s, and an output
// period of 10 steps of 1.2345678 ms animates and records every 12.345678 ms.
TEST(RadiossDecks, TheEngineDeckTimesKeepTheirDigits) {
  for (const bool explicitSolver : {true, false}) {
    SCOPED_TRACE(explicitSolver);
    const fs::path dir = ownFolder("radioss-engine-digits") / (explicitSolver ? "explicit" : "implicit");
    fs::create_directories(dir);
    CAESet* set = radiossCase(1, explicitSolver);
    set->solvePart->setStepEndTimes(1, {100.0001});
    SubstepData substeps;
    substeps.autoTimeStepping = 1;
    substeps.defineBy = 1;
    substeps.initialTimeStep = 0.0012345678;
    substeps.minimumTimeStep = 0.000123456789;
    substeps.maximumTimeStep = 0.0123456789;
    set->solvePart->setSubstepSettings(substeps);
    RadiossDecks d = writeDecks(set, dir);
    ASSERT_TRUE(d.engine) << d.error;
    auto value = [&](const std::string& card, std::size_t field) {
      const std::vector<std::string> lines = cardLines(d.engineText, card);
      EXPECT_FALSE(lines.empty()) << card << "\n" << d.engineText;
      const std::vector<std::string> f = lines.empty() ? std::vector<std::string>{} : fields(lines[0], 20);
      EXPECT_GT(f.size(), field) << card;
      return f.size() > field ? std::stod(f[field]) : 0.0;
    };
    const double end = explicitSolver ? 100.0001 * 1.001 : 100.0001;
    EXPECT_NEAR(value("/RUN/radioss_korvan/1/", 0), end, 1e-12 * end) << d.engineText;
    EXPECT_NEAR(value("/ANIM/DT", 1), 0.012345678, 1e-15) << d.engineText;
    EXPECT_NEAR(value("/TFILE/4", 0), 0.012345678, 1e-15) << d.engineText;
    if (!explicitSolver) {
      EXPECT_NEAR(value("/IMPL/DTINI", 0), 0.0012345678, 1e-16) << d.engineText;
      EXPECT_NEAR(value("/IMPL/DT/STOP", 0), 0.000123456789, 1e-17) << d.engineText;
      EXPECT_NEAR(value("/IMPL/DT/STOP", 1), 0.0123456789, 1e-16) << d.engineText;
    }
  }
}

// The /GRAV/ cards pull with the gravity of load step 1 over the whole run (their curve is 1
// throughout), and /BCS/ holds the components that step 1 fixes: a gravity or a fixed support
// that changes in a later step refuses the starter, naming it, where the later steps were run
// with the gravity and the supports of step 1 (a support released in step 2 stayed held). One
// that holds in every step is written.
TEST(RadiossDecks, AGravityOrASupportThatChangesAfterLoadStepOneRefusesTheStarter) {
  for (const bool gravity : {true, false})
    for (const bool changes : {true, false}) {
      SCOPED_TRACE(std::string(gravity ? "gravity" : "fixed support") + (changes ? ", changes" : ", holds"));
      const fs::path dir =
          ownFolder("radioss-steps") / (std::string(gravity ? "gravity-" : "support-") + (changes ? "changes" : "holds"));
      fs::create_directories(dir);
      writeFile(dir / "radioss_korvan_0000.rad", "old\n");
      CAESet* set = radiossCase(1, true);
      ASSERT_TRUE(set->solvePart->setStepEndTimes(2, {1.0, 2.0}));
      if (gravity) {
        auto* g = new CAEBodyC(6);
        g->setCombo(6, "G", BC_EARTH_GRAVITY, 0);
        g->addStep(1, 1.0, {true, true, true}, {0, 0, -9.81}, kvGph::ConditionStepValue);
        g->addStep(2, 2.0, {true, true, true}, {0, 0, changes ? -19.62 : -9.81}, kvGph::ConditionStepValue);
        set->dcSet->add(6u, g);
      } else {
        auto* fix = new CAEBC(7, "Fix", BC_FIXED_SUPPORT, 6);
        fix->addStep(1, 1.0, std::vector<bool>(6, true), std::vector<double>(6, 0.0), kvGph::ConditionStepValue);
        std::vector<bool> later(6, true);
        later[2] = !changes;  // z released in step 2
        fix->addStep(2, 2.0, later, std::vector<double>(6, 0.0), kvGph::ConditionStepValue);
        set->bcSet->addBC(fix);
      }
      RadiossDecks d = writeDecks(set, dir);
      if (changes) {
        expectRefusedKeepingTheOld(d, gravity ? "\"G\" changes in load step 2" : "\"Fix\" changes in load step 2");
        continue;
      }
      ASSERT_TRUE(d.starter) << d.error;
      EXPECT_NE(d.starterText.find(gravity ? "/GRAV/62\n" : "/BCS/7\n"), std::string::npos) << d.starterText;
    }
}

// A gravity pulls each part by its density, which the starter's elastic law needs for every part
// anyway: a part whose material has none refuses the starter (the law's card has no RHO_I to
// give), and the previous starter is kept; with a density it goes out with its /GRAV/ card.
TEST(RadiossDecks, AGravityOnAPartWhoseMaterialHasNoDensityRefusesTheStarter) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial steel(1, "Massless steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
    for (const bool dense : {false, true}) {
      SCOPED_TRACE(dense ? "with a density" : "without a density");
      if (dense) steel.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
      const fs::path dir = ownFolder(dense ? "radioss-gravity-dense" : "radioss-gravity-massless");
      writeFile(dir / "radioss_korvan_0000.rad", "old\n");
      CAESet* set = radiossCase(1, true);
      auto* dc = new CAEDC("Box", &steel);
      dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
      set->dcSet->add(1, dc);
      auto* g = new CAEBodyC(6);
      g->setCombo(6, "G", BC_EARTH_GRAVITY, 0);
      g->allBodies = true;
      g->addStep(1, 1.0, {true, true, true}, {0, 0, -9.81}, kvGph::ConditionStepValue);
      set->dcSet->add(6u, g);
      RadiossDecks d = writeDecks(set, dir);
      if (!dense) {
        expectRefusedKeepingTheOld(d, "materials");
        continue;
      }
      ASSERT_TRUE(d.starter) << d.error;
      EXPECT_NE(d.starterText.find("/GRAV/"), std::string::npos) << d.starterText;
      EXPECT_NE(d.starterText.find("/MAT/LAW1/1/"), std::string::npos) << d.starterText;
    }
  }
  kvMat::MaterialHub::destruct();
}

// A modulus that overflows in the deck's units (1e305 psi is no number of pascals) went into the
// elastic law as the unset marker; the starter is refused naming the material's value, and the
// previous starter is kept.
TEST(RadiossDecks, AMaterialValueThatOverflowsInTheDecksUnitsRefusesTheStarter) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial steel(1, "Huge steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(1e305, kvUnit::UnitType(55), 0.3));
    steel.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
    const fs::path dir = ownFolder("radioss-overflow");
    writeFile(dir / "radioss_korvan_0000.rad", "old\n");
    CAESet* set = radiossCase(1, true);
    auto* dc = new CAEDC("Box", &steel);
    dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    set->dcSet->add(1, dc);
    RadiossDecks d = writeDecks(set, dir);
    expectRefusedKeepingTheOld(d, "the material \"Huge steel\" cannot be written: the Young's Modulus (1e+305 in the "
                                  "property's unit) of the property \"Isotropic Elasticity\" overflows");
  }
  kvMat::MaterialHub::destruct();
}

// A condition's value or a particle mass that fits a double in the case's units can overflow in
// the deck's: a film coefficient of a centimetre-gram case in W/(cm^2 K) goes out in erg/(s cm^2
// K), ten million times larger, and a mass of the decatonne system in tonnes. The conversion gave
// the unset marker, which went into the curve or the card as a tiny number with the starter told
// written; it is refused, naming the condition or the part, and the earlier starter stays.
TEST(RadiossDecks, AValueThatOverflowsInTheDecksUnitsRefusesTheStarter) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  struct Case {
    const char* what;
    int system;
    std::function<void(CAESet&)> load;
    const char* refusal;  // nullptr: written
  };
  const auto convection = [](double film) {
    return [film](CAESet& set) {
      auto* air = new CAEBC(9, "Air", BC_CONVECTION, 2);
      air->addStep(0, 0.0, {true, true}, {film, 293.0}, kvGph::ConditionStepValue);
      air->addStep(1, 2.0, {true, true}, {film, 293.0}, kvGph::ConditionStepValue);
      set.bcSet->addBC(air);
    };
  };
  const auto rigidBody = [](double mass) {
    return [mass](CAESet& set) {
      auto* bc = new CAEBC(3, "Lid", BC_REMOTE_DISPLACEMENT, 6);
      bc->addStep(1, 2.0, {true, true, true, false, false, false}, {0.0, 0.0, 0.1, 0.0, 0.0, 0.0},
                  kvGph::ConditionStepValue);
      bc->doubleList = {mass};
      bc->rigidBodyIndex = 20;
      set.bcSet->addBC(bc);
    };
  };
  const auto particles = [&steel](double mass) {
    return [&steel, mass](CAESet& set) {
      auto* dc = new CAEDC("Sand", &steel);
      dc->setTopoType(kvMsh::MeshTopoSolid, false, true, mass);
      set.dcSet->add(1, dc);
    };
  };
  const std::vector<Case> cases = {
      {"film coefficient of a centimetre-gram case", 6, convection(10.0), nullptr},
      {"film coefficient beyond the deck's range", 6, convection(1e305),
       "the condition \"Air\" has a value (1e+305 in the case's units) that overflows in the deck's units"},
      {"rigid-body mass of the decatonne system", 9, rigidBody(2.0), nullptr},
      {"rigid-body mass beyond the deck's range", 9, rigidBody(1e308),
       "the condition \"Lid\" has a value (1e+308 in the case's units) that overflows in the deck's units"},
      {"particle mass of the decatonne system", 9, particles(2.0), nullptr},
      {"particle mass beyond the deck's range", 9, particles(1e308),
       "the particle mass of part 1 (\"Sand\") has a value (1e+308 in the case's units) that overflows in the "
       "deck's units"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-overflow-values", c.what);
    CAESet* set = radiossCase(c.system, true);
    c.load(*set);
    const RadiossDecks d = writeDecks(set, dir);
    if (!writtenUnlessRefused(d, c.refusal)) continue;
    // The unset marker is about 7.9e-31.
    std::string lower = d.starterText;
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(lower.find("e-31"), std::string::npos) << d.starterText;
  }
}

// /CONVEC/ takes the ambient temperature as a curve over the steps but one film coefficient, that
// of load step 1: a film coefficient that changes in a later step refuses the starter, naming
// the condition, where the later steps kept the film coefficient of step 1. An ambient
// temperature that changes is written, by its curve.
TEST(RadiossDecks, AFilmCoefficientThatChangesAfterLoadStepOneRefusesTheStarter) {
  for (const bool changes : {true, false}) {
    SCOPED_TRACE(changes);
    const fs::path dir = folderWithOldStarter("radioss-film-steps", changes ? "changes" : "holds");
    CAESet* set = radiossCase(1, true);
    ASSERT_TRUE(set->solvePart->setStepEndTimes(2, {1.0, 2.0}));
    auto* air = new CAEBC(9, "Air", BC_CONVECTION, 2);
    air->addStep(0, 0.0, {true, true}, {0, 293}, kvGph::ConditionStepValue);
    air->addStep(1, 1.0, {true, true}, {10, 293}, kvGph::ConditionStepValue);
    air->addStep(2, 2.0, {true, true}, {changes ? 15.0 : 10.0, 313}, kvGph::ConditionStepValue);
    set->bcSet->addBC(air);
    RadiossDecks d = writeDecks(set, dir);
    if (changes) {
      expectRefusedKeepingTheOld(d, "the convection 9 (\"Air\") changes its film coefficient in load step 2");
      continue;
    }
    ASSERT_TRUE(d.starter) << d.error;
    const std::vector<std::string> ambient = cardLines(d.starterText, "/FUNCT/91");
    ASSERT_EQ(ambient.size(), 4u) << d.starterText;
    EXPECT_EQ(fields(ambient[3], 20).at(1), "313");
  }
}

// A study whose time stepping is program controlled holds no time step of its own (its settings
// keep 0.1 s there): the output period counts the increment the implicit cards start from, a
// tenth of the step, so that a crash of 10 ms at one output a step animates and records every
// millisecond, where it did so every 100 ms, ten times the run, and showed its first state alone.
TEST(RadiossDecks, AProgramControlledRunIsAnimatedWithinItsLoadStep) {
  for (const bool explicitSolver : {true, false}) {
    SCOPED_TRACE(explicitSolver);
    const fs::path dir = ownFolder("radioss-program-controlled") / (explicitSolver ? "explicit" : "implicit");
    fs::create_directories(dir);
    CAESet* set = radiossCase(1, explicitSolver);
    ASSERT_TRUE(set->solvePart->setStepEndTimes(1, {0.01}));
    ASSERT_TRUE(set->solvePart->setSubstepSettings(SubstepData{0, 1, 10, 1, 100, 0.1, 0.01, 1.0}));
    set->resultPart->outputFrequency = 1;
    RadiossDecks d = writeDecks(set, dir);
    ASSERT_TRUE(d.engine) << d.error;
    const std::vector<std::string> anim = cardLines(d.engineText, "/ANIM/DT");
    ASSERT_FALSE(anim.empty()) << d.engineText;
    EXPECT_NEAR(std::stod(fields(anim[0], 20).at(1)), 0.001, 1e-15) << d.engineText;
    EXPECT_NEAR(std::stod(fields(cardLines(d.engineText, "/TFILE/4").at(0), 20).at(0)), 0.001, 1e-15);
    if (!explicitSolver) {
      EXPECT_NEAR(std::stod(fields(cardLines(d.engineText, "/IMPL/DTINI").at(0), 20).at(0)), 0.001, 1e-15);
    }
  }
}

// The metric systems outside the table of words: the decatonne system (9) counts millimetres
// and seconds and is written, as the kilogram-millimetre system is, in tonnes, millimetres and
// seconds; the microsecond (16) and nanosecond (17) systems count time in a unit that no deck
// system shares, so their starter is refused with that reason, not told to go metric.
TEST(RadiossDecks, MetricSystemsAreWrittenOrRefusedWithTheirReason) {
  const struct {
    int system;
    const char* refusal;  // nullptr: written in Mg, mm and s under /UNIT/3
  } table[] = {{9, nullptr},
               {16, "its times are microseconds; choose a unit system that counts time in seconds"},
               {17, "its times are nanoseconds; choose a unit system that counts time in seconds"},
               {4, "its lengths are inches or feet"},
               {0, "is not known"}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.system);
    const fs::path dir = folderWithOldStarter("radioss-metric", std::to_string(c.system));
    RadiossDecks d = writeDecks(radiossCase(c.system, true), dir);
    if (c.refusal) {
      EXPECT_FALSE(d.starter);
      EXPECT_NE(d.error.find(c.refusal), std::string::npos) << d.error;
      EXPECT_NE(d.error.find("no OpenRadioss units"), std::string::npos) << d.error;
      if (c.system == 16 || c.system == 17) {
        EXPECT_EQ(d.error.find("metric"), std::string::npos) << d.error;
      }
      EXPECT_EQ(d.starterText, "old\n");
      continue;
    }
    ASSERT_TRUE(d.starter) << d.error;
    EXPECT_EQ(fields(cardLines(d.starterText, "/BEGIN").at(2), 20), (std::vector<std::string>{"Mg", "mm", "s"}));
    EXPECT_EQ(fields(cardLines(d.starterText, "/UNIT/3").at(1), 20), (std::vector<std::string>{"Mg", "mm", "s"}));
  }
}

// The minimum gap of a frictional interface, within which its faces take up contact, is 0.1 mm
// in the deck's length unit: it was the number 0.1 in every deck, which in metres let faces
// 100 mm apart press on each other, and in centimetres 1 mm apart.
TEST(RadiossDecks, AFrictionalInterfacesGapIsATenthOfAMillimetreInTheDecksLength) {
  const struct {
    int system;
    double gap;  // in the deck's length unit
  } table[] = {{1, 1e-4}, {3, 0.1}, {6, 0.01}, {8, 100.0}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.system);
    const fs::path dir = ownFolder("radioss-gap") / std::to_string(c.system);
    CAESet* set = radiossCase(c.system, true);
    set->dcSet->add(5, new CAEContact(5, "Slide", CONTACT_FRICTIONAL, 0.25, FORMULATION_PENALTY, false));
    RadiossDecks d = writeDecks(set, dir);
    ASSERT_TRUE(d.starter) << d.error;
    const std::vector<std::string> card = cardLines(d.starterText, "/INTER/TYPE7/5");
    ASSERT_GE(card.size(), 5u) << d.starterText;
    const std::vector<std::string> friction = fields(card[4], 20);
    ASSERT_GE(friction.size(), 3u) << card[4];
    EXPECT_EQ(std::stod(friction[1]), 0.25) << card[4];
    EXPECT_NEAR(std::stod(friction[2]), c.gap, 1e-9 * c.gap) << card[4];
  }
}

// A contact of no kind the starter has an interface for (the undefined kind a case file gives a
// contact without its "contact_type") wrote no /INTER/ card, and the bodies it joins were solved
// apart while the starter was reported written; it refuses the starter and the earlier one stays.
TEST(RadiossDecks, AContactOfNoKnownKindRefusesTheStarter) {
  for (const eContactType kind : {CONTACT_UNDEFINED, eContactType(7)}) {
    SCOPED_TRACE(int(kind));
    const fs::path dir = folderWithOldStarter("radioss-contact-kind", std::to_string(int(kind)));
    CAESet* set = radiossCase(1, true);
    set->dcSet->add(5, new CAEContact(5, "Touch", kind, 0.25, FORMULATION_PENALTY, false));
    expectRefusedKeepingTheOld(writeDecks(set, dir), "a contact of the case cannot be written for OpenRadioss");
  }
}

// A contact the starter has no interface card for was refused as "a contact of the case cannot be
// written for OpenRadioss" alone, the user left to guess which and why: the refusal names the
// contact and its fault, the earlier starter kept.
TEST(RadiossDecks, AContactTheStarterCannotTakeIsNamedWithItsFault) {
  const struct {
    const char* what;
    unsigned id;
    eContactType kind;
    double friction;
    eContactFormulation formulation;
    const char* why;
  } cases[] = {
      {"of no known kind", 5, CONTACT_UNDEFINED, 0.25, FORMULATION_PENALTY,
       "the contact \"Touch\" is of no kind that OpenRadioss has an interface card for"},
      {"frictionless without a formulation", 5, CONTACT_FRICTIONLESS, 0.0, FORMULATION_UNDEFINED,
       "the contact \"Touch\" is frictionless without a formulation: give it a penalty or a Lagrange formulation"},
      {"frictional below 0", 5, CONTACT_FRICTIONAL, -0.3, FORMULATION_PENALTY,
       "the friction coefficient of the contact \"Touch\" is no number of 0 or more"},
      {"self of no number", 5, CONTACT_SELF, std::nan(""), FORMULATION_PENALTY,
       "the friction coefficient of the contact \"Touch\" is no number of 0 or more"},
      {"bonded of a number beyond the card", 3000000, CONTACT_BONDED, 0.0, FORMULATION_PENALTY,
       "the contact \"Touch\" has the number 3000000, whose second surface's number is beyond the integers of "
       "OpenRadioss's interface card"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-contact-fault", c.what);
    CAESet* set = radiossCase(1, true);
    set->dcSet->add(c.id, new CAEContact(c.id, "Touch", c.kind, c.friction, c.formulation, false));
    expectRefusedKeepingTheOld(writeDecks(set, dir),
                               std::string("a contact of the case cannot be written for OpenRadioss: ") + c.why);
  }
}

// The minimum stiffness of a self contact's interface is 1000 N/m in the deck's stiffness unit
// (its mass unit per second squared): it was the number 1000 in every deck, 1000 N/m in metres
// and kilograms but 1000 N/mm in millimetres and tonnes and 1 N/m in centimetres and grams, so
// that the same soft body's fold took a floor a thousand times higher or lower there.
TEST(RadiossDecks, ASelfContactsMinimumStiffnessIsAThousandNewtonsPerMetreInTheDecksUnits) {
  const struct {
    int system;
    double stmin;  // in the deck's mass unit per second squared
  } table[] = {{1, 1000.0}, {2, 1000.0}, {3, 1.0}, {6, 1e6}, {7, 1.0}, {8, 1000.0}, {12, 1.0}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.system);
    const fs::path dir = ownFolder("radioss-stmin") / std::to_string(c.system);
    CAESet* set = radiossCase(c.system, true);
    set->dcSet->add(5, new CAEContact(5, "Fold", CONTACT_SELF, 0.2, FORMULATION_PENALTY, false));
    RadiossDecks d = writeDecks(set, dir);
    ASSERT_TRUE(d.starter) << d.error;
    const std::vector<std::string> card = cardLines(d.starterText, "/INTER/TYPE24/5");
    ASSERT_GE(card.size(), 4u) << d.starterText;
    const std::vector<std::string> stiffness = fields(card[3], 20);
    ASSERT_GE(stiffness.size(), 2u) << card[3];
    EXPECT_NEAR(std::stod(stiffness[0]), c.stmin, 1e-9 * c.stmin) << card[3];
    EXPECT_EQ(std::stod(stiffness[1]), 0.0) << card[3];
  }
}

// OpenRadioss integrates in time and has no eigenvalue analysis: a modal study, or a response
// spectrum built on its modes, gets neither deck (they would run a transient analysis of the
// study's end time, reported as solved), the reason names the study, and earlier decks stay. A
// static or transient study is written as before.
TEST(RadiossDecks, AStudyThatNeedsEigenmodesGetsNoDeck) {
  const fs::path dir = ownFolder("radioss-modal");
  const struct {
    eAnalysisType analysis;
    bool written;
  } table[] = {
      {ANALYSIS_MODAL, false}, {ANALYSIS_RESPONSE_SPECTRUM, false}, {ANALYSIS_TRANSIENT, true}, {ANALYSIS_STATIC, true}};
  for (const auto& c : table) {
    SCOPED_TRACE(int(c.analysis));
    writeFile(dir / "radioss_korvan_0000.rad", "old starter\n");
    writeFile(dir / "radioss_korvan_0001.rad", "old engine\n");
    CAESet* set = radiossCase(1, true);
    set->systemPart->setPhysicsAnalysisType(PHYSICS_STRUCTURAL, c.analysis);
    CAERep repository;
    repository.add(1, set);
    repository.setActiveDocument(1, "Crash", "OpenRadioss");
    RadiossControl starter, engine;
    EXPECT_EQ(starter.writeStarterScripts(dir.string(), &repository), c.written) << starter.error();
    EXPECT_EQ(engine.writeEngineScripts(dir.string(), &repository), c.written) << engine.error();
    if (c.written) {
      EXPECT_NE(readFile(dir / "radioss_korvan_0000.rad"), "old starter\n");
      EXPECT_NE(readFile(dir / "radioss_korvan_0001.rad"), "old engine\n");
      continue;
    }
    for (const RadiossControl* w : {&starter, &engine})
      EXPECT_NE(w->error().find("no eigenvalue analysis"), std::string::npos) << w->error();
    EXPECT_EQ(readFile(dir / "radioss_korvan_0000.rad"), "old starter\n");
    EXPECT_EQ(readFile(dir / "radioss_korvan_0001.rad"), "old engine\n");
  }
}

// A layered shell with a reference direction takes /PROP/TYPE16, whose layer lines sit under
// "Phi Alpha Ti Zi mat_IDi": each layer's angle, an Alpha of 0, its thickness, its position and its
// material in their own columns, as the single-layer line of a plain shell has them; its N is the
// number of those lines, which OpenRadioss reads as the card's layers.
TEST(RadiossDecks, TheLayersOfATypeSixteenShellFillTheirOwnColumns) {
  ccxTest::DeckMaterial material(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  for (const bool layered : {false, true}) {
    SCOPED_TRACE(layered);
    CAEDC shell("Skin", &material);
    shell.setTopoType(kvMsh::MeshTopoType(layered ? 11 : 2), false, false, 1.0);
    shell.setShellProperties(3.0, 5, true, 1.0, 0.0, 0.0);
    if (layered) {
      shell.layers.push_back(new LayerData{45.0, 1.0, -1.0, 21});
      shell.layers.push_back(new LayerData{-45.0, 2.0, 0.5, 22});
    }
    const std::string text = cards([&](std::ofstream& o) { EXPECT_TRUE(shell.writePropToRadioss(o, 4, 2)); });
    const std::vector<std::string> lines = cardLines(text, "/PROP/TYPE16/4/2");
    ASSERT_GE(lines.size(), 5u) << text;
    std::vector<std::vector<std::string>> rows;
    for (std::size_t k = 5; k < lines.size(); ++k) {
      if (lines[k].rfind("#", 0) == 0) continue;
      std::vector<std::string> f = fields(lines[k].substr(0, 80), 20);
      f.push_back(lines[k].size() > 80 ? fields(lines[k].substr(80), 10).front() : "");
      rows.push_back(f);
    }
    // N counts the layer lines that follow, not the part's five integration points.
    if (layered) {
      EXPECT_EQ(fields(lines[3], 10).at(0), "2") << text;
    }
    const std::vector<std::vector<std::string>> expected =
        layered ? std::vector<std::vector<std::string>>{{"45", "0", "1", "-1", "21"}, {"-45", "0", "2", "0.5", "22"}}
                : std::vector<std::vector<std::string>>{{"0", "0", "3", "0", "7"}};
    EXPECT_EQ(rows, expected) << text;
  }
}

// A layered shell's card gives the shell its Thick, the part's Thickness, and each ply its own
// thickness from the layer table: the two must agree, or the plies OpenRadioss builds are not
// the table's. A part whose plies do not make up its Thickness, or with a ply left blank,
// refuses the starter, naming the part, and the earlier deck stays; plies that make it up (to
// rounding) go out with their own thicknesses under the part's.
TEST(RadiossDecks, ALayeredShellsPliesMustMakeUpItsThickness) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  const double blank = kvUnit::invalidValue();
  const struct {
    const char* what;
    double thickness;
    std::vector<double> plies;
    bool reference;       // /PROP/TYPE16 with a reference direction, else /PROP/SH_SANDW
    const char* refusal;  // nullptr: written
  } cases[] = {
      {"plies make it up", 0.5, {0.25, 0.25}, false, nullptr},
      {"to rounding", 0.6, {0.1, 0.2, 0.3}, false, nullptr},
      {"fabric plies make it up", 3.0, {1.0, 2.0}, true, nullptr},
      {"thicker part", 1.0, {0.25, 0.25},  false,
       "the plies of part 1 (\"Skin\") are 0.5 thick together, but its Thickness is 1"},
      {"the table's empty plies", 1.0, {0.0, 0.0}, false,
       "the plies of part 1 (\"Skin\") are 0 thick together, but its Thickness is 1"},
      {"fabric plies thinner", 3.0, {1.0, 1.0}, true,
       "the plies of part 1 (\"Skin\") are 2 thick together, but its Thickness is 3"},
      {"blank ply", 0.5, {0.25, blank}, false, "the thickness of layer 2 of part 1 (\"Skin\") is left blank"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-plies", c.what);
    CAESet* set = radiossCase(1, true);
    auto* skin = new CAEDC("Skin", &steel);
    skin->setTopoType(kvMsh::MeshTopoMlShell, false, false, 1.0);
    skin->setShellProperties(c.thickness, 3, c.reference, 1.0, 0.0, 0.0);
    for (std::size_t k = 0; k < c.plies.size(); ++k)
      skin->layers.push_back(new LayerData{45.0 * double(k), c.plies[k], 0.0, 7});
    skin->layers.push_back(nullptr);  // no record, as a damaged case may hold it: no ply
    set->dcSet->add(1, skin);
    RadiossDecks d = writeDecks(set, dir);
    if (!writtenUnlessRefused(d, c.refusal)) continue;
    const std::vector<std::string> card = cardLines(d.starterText, c.reference ? "/PROP/TYPE16/1/1" : "/PROP/SH_SANDW/1/1");
    ASSERT_EQ(card.size(), 5 + c.plies.size()) << d.starterText;
    EXPECT_EQ(fields(card[3], 10).at(0), std::to_string(c.plies.size())) << card[3];
    EXPECT_EQ(std::stod(card[3].substr(20, 20)), c.thickness) << card[3];
    for (std::size_t k = 0; k < c.plies.size(); ++k)
      EXPECT_EQ(std::stod(card[5 + k].substr(c.reference ? 40 : 20, 20)), c.plies[k]) << card[5 + k];
  }
}

// A shell's card gives it the Thick the starter builds it of. A shell part, or a layered shell
// whose plies sum to it, of a thickness of 0 or less (or not a number) went out as such and the
// deck was reported written; it refuses the starter, naming the part and its thickness, and the
// earlier deck stays.
TEST(RadiossDecks, AShellOfNoThicknessRefusesTheStarter) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  const struct {
    const char* what;
    kvMsh::MeshTopoType topo;
    double thickness;
    std::vector<double> plies;
    const char* shown;
  } cases[] = {
      {"shell of 0", kvMsh::MeshTopoShell, 0.0, {}, "0"},
      {"shell of -0.01", kvMsh::MeshTopoShell, -0.01, {}, "-0.01"},
      {"shell of nan", kvMsh::MeshTopoShell, std::nan(""), {}, "nan"},
      {"layered shell of empty plies", kvMsh::MeshTopoMlShell, 0.0, {0.0, 0.0}, "0"},
      {"layered shell of plies summing below 0", kvMsh::MeshTopoMlShell, -0.5, {0.5, -1.0}, "-0.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-no-thickness", c.what);
    CAESet* set = radiossCase(1, true);
    auto* skin = new CAEDC("Skin", &steel);
    skin->setTopoType(c.topo, false, false, 1.0);
    skin->setShellProperties(c.thickness, 3, false, 0.0, 0.0, 0.0);
    for (double ply : c.plies) skin->layers.push_back(new LayerData{0.0, ply, 0.0, 7});
    set->dcSet->add(1, skin);
    RadiossDecks d = writeDecks(set, dir);
    expectRefusedKeepingTheOld(d, std::string("the shell thickness of part 1 (\"Skin\") is ") + c.shown +
                                      ": OpenRadioss needs a thickness above 0");
  }
}

namespace {
// The decks, written into a fresh folder `name` of `group` holding an earlier starter, of a case
// with the shell part 1 "Skin" of `material`, 1 thick, changed by `spoil`.
RadiossDecks skinDecks(ccxTest::DeckMaterial& material, const char* group, const char* name,
                       const std::function<void(CAEDC&)>& spoil) {
  const fs::path dir = folderWithOldStarter(group, name);
  CAESet* set = radiossCase(1, true);
  auto* skin = new CAEDC("Skin", &material);
  skin->setTopoType(kvMsh::MeshTopoShell, false, false, 1.0);
  skin->setShellProperties(1.0, 3, false, 0.0, 0.0, 0.0);
  spoil(*skin);
  set->dcSet->add(1, skin);
  return writeDecks(set, dir);
}
}  // namespace

// A property card of NaN or an infinity (a particle mass, an infinite shell thickness, a
// reference direction, a ply's angle or position, as a damaged case may hold them) went out as
// "nan" or "inf" and the starter was reported written; it is refused, naming the part and the
// value, and the earlier one stays, as a condition of no number is.
TEST(RadiossDecks, APropertyOfNoNumberRefusesTheStarter) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::function<void(CAEDC&)> spoil;
    const char* refusal;
  };
  const std::vector<Case> cases = {
      {"particle mass", [&](CAEDC& dc) { dc.setTopoType(kvMsh::MeshTopoSolid, false, true, inf); },
       "the particle mass of part 1 (\"Skin\") is inf"},
      {"shell thickness", [&](CAEDC& dc) { dc.setShellProperties(inf, 3, false, 0.0, 0.0, 0.0); },
       "the shell thickness of part 1 (\"Skin\") is inf"},
      {"reference direction", [&](CAEDC& dc) { dc.setShellProperties(1.0, 3, true, 1.0, nan, 0.0); },
       "the reference direction of part 1 (\"Skin\") is nan"},
      {"ply angle",
       [&](CAEDC& dc) {
         dc.setTopoType(kvMsh::MeshTopoMlShell, false, false, 1.0);
         dc.layers.push_back(new LayerData{nan, 1.0, 0.0, 7});
       },
       "the angle of layer 1 of part 1 (\"Skin\") is nan"},
      {"ply position",
       [&](CAEDC& dc) {
         dc.setTopoType(kvMsh::MeshTopoMlShell, false, false, 1.0);
         dc.layers.push_back(new LayerData{0.0, 0.5, 0.0, 7});
         dc.layers.push_back(new LayerData{0.0, 0.5, -inf, 7});
       },
       "the position of layer 2 of part 1 (\"Skin\") is -inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectRefusedKeepingTheOld(skinDecks(steel, "radioss-property-numbers", c.what, c.spoil), c.refusal);
  }
}

// A part the starter has no property card for (a truss, a shell whose reference direction is not
// of three components) was refused as "a part's properties cannot be written for OpenRadioss"
// alone: the refusal names the part and its fault, the earlier starter kept.
TEST(RadiossDecks, APartWithoutAPropertyCardIsNamedWithItsFault) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  const struct {
    const char* what;
    std::function<void(CAEDC&)> spoil;
    const char* why;
  } cases[] = {
      {"truss", [](CAEDC& dc) { dc.setTopoType(kvMsh::MeshTopoTruss, false, false, 1.0); },
       "part 1 (\"Skin\") is of a topology (4) that has no OpenRadioss property card here: mesh it as a solid or a "
       "shell"},
      {"reference direction of two components",
       [](CAEDC& dc) {
         dc.setShellProperties(1.0, 3, true, 1.0, 0.0, 0.0);
         dc.referenceVector.pop_back();
       },
       "the reference direction of part 1 (\"Skin\") has 2 components, where its /PROP/TYPE16/ card takes 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectRefusedKeepingTheOld(skinDecks(steel, "radioss-property-fault", c.what, c.spoil),
                               std::string("a part's properties cannot be written for OpenRadioss: ") + c.why);
  }
}

TEST(RadiossDecks, AMaterialThatCannotWriteItsCardsRefusesTheStarter) {
  for (const bool refuse : {false, true}) {
    const fs::path dir = ownFolder(refuse ? "radioss-refused-material" : "radioss-material");
    ccxTest::DeckMaterial material(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
    material.refuse = refuse;
    CAESet* set = radiossCase(1, true);
    auto* dc = new CAEDC("Box", &material);
    dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    set->dcSet->add(1, dc);
    RadiossDecks d = writeDecks(set, dir);
    EXPECT_EQ(d.starter, !refuse) << d.error;
    if (refuse) {
      EXPECT_NE(d.error.find("materials"), std::string::npos) << d.error;
    }
  }
}

// OpenRadioss starts a card at a line that begins with "/" and skips one that begins with "#" or
// "$": a user's name on a title line must be neither, or the card's value lines shift or end.
TEST(RadiossDecks, NamesOnTitleLinesStartNoCardAndHideNoLine) {
  const fs::path dir = ownFolder("radioss-titles");
  ccxTest::DeckMaterial material(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  CAESet* set = radiossCase(1, true);
  set->systemPart->projectName = "/END";
  auto* dc = new CAEDC("#Box", &material);
  dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
  set->dcSet->add(1, dc);
  auto* fixed = new CAEBC(2, "/END", BC_FIXED_SUPPORT, 6);
  fixed->addStep(1, 1.0, std::vector<bool>(6, true), std::vector<double>(6, 0.0), kvGph::ConditionStepValue);
  set->bcSet->addBC(fixed);
  set->icSet->addIC(new CAEIC(5, BC_INITIAL_VELOCITY, "$v", false, {1}, {1, 2, 3}));
  set->resultPart->addTimeHistory("//th" + std::string(120, 'x'), TH_PART, {1});
  RadiossDecks d = writeDecks(set, dir);
  ASSERT_TRUE(d.starter) << d.error;
  ASSERT_TRUE(d.engine);

  // The cards as OpenRadioss reads them: each with the lines up to the next card, comments out.
  for (const std::string* deck : {&d.starterText, &d.engineText}) {
    std::vector<std::pair<std::string, std::vector<std::string>>> read;
    std::istringstream in(*deck);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && (line[0] == '#' || line[0] == '$')) continue;
      if (!line.empty() && line[0] == '/') read.push_back({line, {}});
      else if (!read.empty()) read.back().second.push_back(line);
    }
    ASSERT_FALSE(read.empty());
    std::size_t ends = 0;
    for (const auto& card : read) ends += card.first == "/END";
    EXPECT_EQ(ends, deck == &d.starterText ? 1u : 0u) << *deck;
    for (const auto& [card, lines] : read) {
      if (card == "/TITLE") {
        EXPECT_EQ(lines.at(0), "END") << *deck;
      }
      if (card == "/BCS/2") {
        ASSERT_EQ(lines.size(), 2u) << *deck;
        EXPECT_EQ(lines[0], "END");
        EXPECT_EQ(fields(lines[1], 10), (std::vector<std::string>{"111 111", "0", "2"}));
      }
      if (card.rfind("/PROP/SOLID/1/", 0) == 0) {
        EXPECT_EQ(lines.at(0), "Box") << *deck;
      }
      if (card == "/INIVEL/TRA/5") {
        EXPECT_EQ(lines.at(0), "v") << *deck;
      }
      if (card == "/TH/PART/1") {
        EXPECT_EQ(lines.at(0), "th" + std::string(98, 'x')) << *deck;
        EXPECT_EQ(lines.at(1), "DEF");
      }
    }
  }
}

// Every curve of the starter is a /FUNCT/ card of one number space, whichever condition it
// belongs to: no two conditions may give their curves the same number, and each card names a
// curve that the deck defines.
TEST(RadiossDecks, CurvesOfDifferentConditionsHaveTheirOwnNumbers) {
  const fs::path dir = ownFolder("radioss-functions");
  CAESet* set = radiossCase(1, true);
  auto add = [&](unsigned id, BCType type, std::vector<bool> imposed, std::vector<double> values) {
    auto* bc = new CAEBC(id, ("bc" + std::to_string(id)).c_str(), type, unsigned(values.size()));
    bc->addStep(0, 0.0, imposed, std::vector<double>(values.size(), 0.0), kvGph::ConditionStepValue);
    bc->addStep(1, 1.0, imposed, values, kvGph::ConditionStepValue);
    set->bcSet->addBC(bc);
  };
  add(1, BC_DISPLACEMENT, {true, true, false}, {0.5, 0.25, 0.0});  // curves of x and y
  add(10, BC_PRESSURE, {true}, {2.0});
  add(11, BC_TEMPERATURE, {true}, {300.0});
  add(12, BC_CONVECTION, {true, true}, {10.0, 290.0});
  add(100, BC_DISPLACEMENT, {false, true, false}, {0.0, 1.0, 0.0});
  auto* gravity = new CAEBodyC(1);
  gravity->setCombo(1, "g", BC_EARTH_GRAVITY, 0);
  gravity->addStep(1, 1.0, {true, true, true}, {0, 0, -9.81}, kvGph::ConditionStepValue);
  set->dcSet->add(1u, gravity);
  RadiossDecks d = writeDecks(set, dir);
  ASSERT_TRUE(d.starter) << d.error;

  std::map<std::string, int> defined;
  std::istringstream in(d.starterText);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("/FUNCT/", 0) == 0) ++defined[line.substr(7)];
  for (const auto& [number, times] : defined) EXPECT_EQ(times, 1) << "/FUNCT/" << number << "\n" << d.starterText;
  // The curve each card names: its field on the card's first value line.
  struct Use {
    std::string card;
    std::size_t width, field;
  } uses[] = {{"/IMPDISP/", 10, 0}, {"/PLOAD/", 10, 1}, {"/IMPTEMP/", 10, 0}, {"/CONVEC/", 10, 1}, {"/GRAV/", 10, 0}};
  std::size_t named = 0;
  for (const Use& use : uses) {
    std::istringstream lines(d.starterText);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(use.card, 0) != 0) continue;
      const std::vector<std::string> values = cardLines(d.starterText, line);
      ASSERT_GE(values.size(), 2u) << line;
      const std::string curve = fields(values[1], use.width).at(use.field);
      EXPECT_EQ(defined.count(curve), 1u) << line << " names the curve " << curve << "\n" << d.starterText;
      ++named;
    }
  }
  EXPECT_EQ(named, 7u);  // x and y of 1; 10, 11, 12; y of 100; z of the gravity
}

// A material numbers its curves from its id times 1000, a condition from its id times 10: with
// material 1 and condition 100 both would define /FUNCT/1000. The conditions' curves that fall
// into a material's numbers move out of them, each card names its own curve, and the curves of
// the material and of conditions elsewhere keep their numbers.
TEST(RadiossDecks, CurvesOfConditionsAndMaterialsHaveTheirOwnNumbers) {
  const fs::path dir = ownFolder("radioss-material-functions");
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial steel(1, "Steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
    steel.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
    auto* expansion = new kvMat::IsotropicThermalExpansion(1.2e-5, kvUnit::UnitType(36), 20.0, kvUnit::UnitType(32));
    expansion->setTable({20, 120}, kvUnit::UnitType(32), {1.1e-5, 1.2e-5}, kvUnit::UnitType(36));
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion, expansion);
    CAESet* set = radiossCase(1, true);
    auto* dc = new CAEDC("Box", &steel);
    dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    set->dcSet->add(1, dc);
    auto add = [&](unsigned id, BCType type, std::vector<bool> imposed, std::vector<double> values) {
      auto* bc = new CAEBC(id, ("bc" + std::to_string(id)).c_str(), type, unsigned(values.size()));
      bc->addStep(0, 0.0, imposed, std::vector<double>(values.size(), 0.0), kvGph::ConditionStepValue);
      bc->addStep(1, 1.0, imposed, values, kvGph::ConditionStepValue);
      set->bcSet->addBC(bc);
    };
    add(3, BC_DISPLACEMENT, {true, false, false}, {0.5, 0.0, 0.0});
    add(100, BC_DISPLACEMENT, {true, true, false}, {0.5, 0.25, 0.0});
    add(105, BC_PRESSURE, {true}, {2.0});
    auto* gravity = new CAEBodyC(100);
    gravity->setCombo(100, "g", BC_EARTH_GRAVITY, 0);
    gravity->addStep(1, 1.0, {true, true, true}, {0, 0, -9.81}, kvGph::ConditionStepValue);
    set->dcSet->add(100u, gravity);
    RadiossDecks d = writeDecks(set, dir);
    ASSERT_TRUE(d.starter) << d.error;

    // Each curve number is defined once; its title line says whose curve it is.
    std::map<std::string, std::string> titles;
    std::istringstream in(d.starterText);
    for (std::string line, title; std::getline(in, line);) {
      if (line.rfind("/FUNCT/", 0) != 0) continue;
      std::getline(in, title);
      EXPECT_EQ(titles.count(line.substr(7)), 0u) << line << " is defined twice\n" << d.starterText;
      titles[line.substr(7)] = title;
    }
    EXPECT_EQ(titles["1000"], "Steel") << d.starterText;
    EXPECT_EQ(titles["30"], "bc3") << d.starterText;
    // The curve each card names, and whose it is.
    struct Use {
      std::string card;
      std::size_t field;
      const char* owner;
    } uses[] = {{"/THERM_STRESS/MAT/1/", 0, "Steel"}, {"/IMPDISP/", 0, "bc"}, {"/PLOAD/", 1, "bc105"},
                {"/GRAV/", 0, "function for g"}};
    std::size_t named = 0;
    for (const Use& use : uses) {
      std::istringstream lines(d.starterText);
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind(use.card, 0) != 0) continue;
        const std::vector<std::string> values = cardLines(d.starterText, line);
        ASSERT_GE(values.size(), 1u) << line;
        const std::size_t first = use.card == "/THERM_STRESS/MAT/1/" ? 0 : 1;
        ASSERT_GT(values.size(), first) << line;
        const std::string curve = fields(values[first], 10).at(use.field);
        ASSERT_EQ(titles.count(curve), 1u) << line << " names the curve " << curve << "\n" << d.starterText;
        EXPECT_EQ(titles[curve].rfind(use.owner, 0), 0u) << line << " names " << titles[curve];
        ++named;
      }
    }
    EXPECT_EQ(named, 6u) << d.starterText;  // the expansion; x of 3; x and y of 100; 105; z of the gravity
  }
  kvMat::MaterialHub::destruct();
}

// A value left blank holds the unset marker (about 7.88861e-31), which is no value of any card:
// a blank load component is 0, a blank initial velocity or gravity component is 0, and a blank
// pressure, temperature, convection value or imposed motion refuses the starter with the
// condition and the step named.
TEST(RadiossDecks, ABlankValueIsZeroInALoadAndRefusesTheStarterWhereItIsNeeded) {
  const double blank = kvUnit::invalidValue();
  auto condition = [&](unsigned id, BCType type, const std::vector<bool>& flags, const std::vector<double>& values) {
    auto* bc = new CAEBC(id, "C", type, int(values.size()));
    bc->addStep(0, 0.0, flags, std::vector<double>(values.size(), 0.0), kvGph::ConditionStepValue);
    bc->addStep(1, 1.0, flags, values, kvGph::ConditionStepValue);
    return bc;
  };
  struct Case {
    const char* what;
    std::function<CAEBC*()> make;
    const char* refusal;  // nullptr: written
  };
  const std::vector<Case> cases = {
      {"force with blank components", [&] { return condition(3, BC_FORCE, {true, true, true}, {blank, 10.0, blank}); },
       nullptr},
      {"displacement free where blank",
       [&] {
         // Free in the first row, imposed in x in the second: the curve of x starts at 0.
         CAEBC* bc = condition(3, BC_DISPLACEMENT, {true, false, false}, {0.1, blank, blank});
         bc->addStep(0, 0.0, {false, false, false}, {blank, blank, blank}, kvGph::ConditionStepValue);
         return bc;
       },
       nullptr},
      {"displacement imposed and blank",
       [&] { return condition(3, BC_DISPLACEMENT, {true, true, false}, {0.1, blank, blank}); },
       "the displacement of condition 3 (\"C\") is left blank in load step 1, component 2"},
      {"rotation imposed and blank",
       [&] { return condition(3, BC_DISPLACEMENT, {false, false, false, false, true, false}, {0, 0, 0, 0, blank, 0}); },
       "the displacement of condition 3 (\"C\") is left blank in load step 1, component 5"},
      {"velocity imposed and blank",
       [&] { return condition(3, BC_VELOCITY, std::vector<bool>(6, true), {blank, 1, 0, 0, 0, 0}); },
       "the velocity of condition 3 (\"C\") is left blank in load step 1, component 1"},
      {"pressure", [&] { return condition(3, BC_PRESSURE, {true}, {blank}); },
       "the pressure of condition 3 (\"C\") is left blank in load step 1"},
      {"temperature", [&] { return condition(3, BC_TEMPERATURE, {true}, {blank}); },
       "the temperature of condition 3 (\"C\") is left blank in load step 1"},
      {"convection ambient", [&] { return condition(3, BC_CONVECTION, {true, true}, {10.0, blank}); },
       "the convection of condition 3 (\"C\") is left blank in load step 1, component 2"},
  };
  for (const Case& c : cases) {
    const fs::path dir = folderWithOldStarter("radioss-blank", c.what);
    CAESet* set = radiossCase(1, true);
    set->bcSet->addBC(c.make());
    set->icSet->addIC(new CAEIC(5, BC_INITIAL_VELOCITY, "V", false, {1}, {blank, 2.0, blank}));
    auto* gravity = new CAEBodyC(6);
    gravity->setCombo(6, "G", BC_EARTH_GRAVITY, 0);
    gravity->addStep(1, 1.0, {true, true, true}, {blank, blank, -9.81}, kvGph::ConditionStepValue);
    set->dcSet->add(6u, gravity);
    RadiossDecks d = writeDecks(set, dir);
    if (c.refusal) {
      EXPECT_FALSE(d.starter) << c.what;
      EXPECT_NE(d.error.find(c.refusal), std::string::npos) << c.what << ": " << d.error;
      EXPECT_EQ(d.starterText, "old\n") << c.what;
      continue;
    }
    ASSERT_TRUE(d.starter) << c.what << ": " << d.error;
    EXPECT_EQ(d.starterText.find("7.8886"), std::string::npos) << c.what << "\n" << d.starterText;
    EXPECT_EQ(d.starterText.find("e-31"), std::string::npos) << c.what << "\n" << d.starterText;
    EXPECT_EQ(fields(cardLines(d.starterText, "/INIVEL/TRA/5").at(1), 20).at(0), "0") << d.starterText;
    EXPECT_EQ(count(d.starterText, "/GRAV/"), 1u) << d.starterText;
    if (std::string(c.what).rfind("force", 0) == 0) {
      // Only the y component carries a load.
      EXPECT_EQ(count(d.starterText, "/CLOAD/"), 1u) << d.starterText;
      EXPECT_NE(d.starterText.find("/CLOAD/31\n"), std::string::npos) << d.starterText;
    } else {
      // The free, blank components are written as 0 where the imposed one has its curve.
      EXPECT_EQ(count(d.starterText, "/IMPDISP/"), 1u) << d.starterText;
    }
  }
}

// A part's shell thickness or particle mass, the added mass of a remote displacement's rigid body
// and the values an adaptive-meshing region refines by are numbers of their cards: left blank
// (the unset marker) they refuse the starter, naming what is blank, and the earlier deck stays.
// A value the card does not use may stay blank.
TEST(RadiossDecks, ABlankPropertyRigidBodyMassOrRefinementValueRefusesTheStarter) {
  const double blank = kvUnit::invalidValue();
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  auto plate = [&](CAESet* set, bool particles, double mass, double thickness) {
    auto* dc = new CAEDC("Plate", &steel);
    dc->setTopoType(kvMsh::MeshTopoShell, false, particles, mass);
    dc->setShellProperties(thickness, 3, false, 0, 0, 0);
    set->dcSet->add(1, dc);
  };
  auto region = [&](CAESet* set, double criterion, double angle, double error) {
    auto* body = new CAEBodyC(7);
    body->setCombo(7, "refine", BC_ADAPTIVE_MESH_REGION, 0);
    body->addStep(1, 1.0, {criterion, angle, error}, kvGph::ConditionStepValue);
    body->setPartIds({1});
    set->dcSet->add(7u, body);
  };
  auto remote = [&](CAESet* set, double mass) {
    auto* bc = new CAEBC(3, "R", BC_REMOTE_DISPLACEMENT, 6);
    bc->addStep(1, 1.0, {true, true, true, false, false, false}, {0.0, 0.0, 0.1, 0.0, 0.0, 0.0},
                kvGph::ConditionStepValue);
    bc->doubleList = {mass};
    bc->rigidBodyIndex = 20;  // its reference node, numbered by the model past the mesh's nodes
    set->bcSet->addBC(bc);
  };
  struct Case {
    const char* what;
    std::function<void(CAESet*)> add;
    const char* refusal;  // nullptr: written
  };
  const std::vector<Case> cases = {
      {"shell thickness", [&](CAESet* s) { plate(s, false, 1.0, 2.0); }, nullptr},
      {"blank shell thickness", [&](CAESet* s) { plate(s, false, 1.0, blank); },
       "the shell thickness of part 1 (\"Plate\") is left blank"},
      {"particles of a blank shell thickness", [&](CAESet* s) { plate(s, true, 0.5, blank); }, nullptr},
      {"blank particle mass", [&](CAESet* s) { plate(s, true, blank, 2.0); },
       "the particle mass of part 1 (\"Plate\") is left blank"},
      {"rigid-body mass", [&](CAESet* s) { plate(s, false, 1.0, 2.0); remote(s, 2.0); }, nullptr},
      {"blank rigid-body mass", [&](CAESet* s) { plate(s, false, 1.0, 2.0); remote(s, blank); },
       "the rigid-body mass of condition 3 (\"R\") is left blank"},
      {"refinement by angle, error blank", [&](CAESet* s) { plate(s, false, 1.0, 2.0); region(s, 0, 15.0, blank); },
       nullptr},
      {"refinement by error, angle blank", [&](CAESet* s) { plate(s, false, 1.0, 2.0); region(s, 1, blank, 0.2); },
       nullptr},
      {"blank criterion", [&](CAESet* s) { plate(s, false, 1.0, 2.0); region(s, blank, 15.0, 0.2); },
       "the criterion of the adaptive-meshing region 7 (\"refine\") is left blank"},
      {"refinement by error, error blank", [&](CAESet* s) { plate(s, false, 1.0, 2.0); region(s, 1, 15.0, blank); },
       "the thickness error of the adaptive-meshing region 7 (\"refine\") is left blank"},
      {"refinement by both, angle blank", [&](CAESet* s) { plate(s, false, 1.0, 2.0); region(s, 2, blank, 0.2); },
       "the angle of the adaptive-meshing region 7 (\"refine\") is left blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-blank-values", c.what);
    CAESet* set = radiossCase(1, true);
    c.add(set);
    RadiossDecks d = writeDecks(set, dir);
    if (c.refusal) {
      expectRefusedKeepingTheOld(d, std::string(c.refusal) + "; OpenRadioss needs a number there");
      continue;
    }
    ASSERT_TRUE(d.starter) << d.error;
    EXPECT_EQ(d.starterText.find("7.8886"), std::string::npos) << d.starterText;
    EXPECT_EQ(d.starterText.find("e-31"), std::string::npos) << d.starterText;
  }
}

// A gravity or an adaptive-meshing region whose card would carry NaN or an infinity refuses the
// starter and keeps the earlier one: the starter reads no such number, and the deck must not be
// reported as written. A value the card leaves out (a free component, the error an angle
// criterion does without) keeps the deck.
TEST(RadiossDecks, ABodyCardOfNoNumberRefusesTheStarter) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  struct Case {
    const char* what;
    BCType kind;
    std::vector<bool> imposed;
    std::vector<double> values;
    bool written;
  };
  const std::vector<Case> cases = {
      {"gravity", BC_EARTH_GRAVITY, {true, true, true}, {0.0, -9.81, 0.0}, true},
      {"gravity of no number", BC_EARTH_GRAVITY, {true, true, true}, {0.0, nan, -9.81}, false},
      {"gravity of infinite pull", BC_EARTH_GRAVITY, {true, true, true}, {0.0, 0.0, -inf}, false},
      {"gravity with a free component of no number", BC_EARTH_GRAVITY, {true, false, true}, {0.0, nan, -9.81}, true},
      {"refinement angle of no number", BC_ADAPTIVE_MESH_REGION, {true, true, true}, {0, nan, 0.2}, false},
      {"refinement by angle, infinite error", BC_ADAPTIVE_MESH_REGION, {true, true, true}, {0, 15.0, inf}, true},
      {"refinement by both, infinite error", BC_ADAPTIVE_MESH_REGION, {true, true, true}, {2, 15.0, inf}, false},
      {"criterion of no number", BC_ADAPTIVE_MESH_REGION, {true, true, true}, {nan, 15.0, 0.2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-body-numbers", c.what);
    CAESet* set = radiossCase(1, true);
    auto* dc = new CAEDC("Plate", &steel);
    dc->setTopoType(kvMsh::MeshTopoShell, false, false, 1.0);
    dc->setShellProperties(2.0, 3, false, 0, 0, 0);
    set->dcSet->add(1, dc);
    auto* body = new CAEBodyC(6);
    body->setCombo(6, "B", c.kind, 0);
    body->addStep(1, 1.0, c.imposed, c.values, kvGph::ConditionStepValue);
    body->setPartIds({1});
    set->dcSet->add(6u, body);
    RadiossDecks d = writeDecks(set, dir);
    if (!c.written) {
      expectRefusedKeepingTheOld(d, std::string("a body condition of the case cannot be written for OpenRadioss: a value "
                                                "of the ") +
                                        (c.kind == BC_EARTH_GRAVITY ? "gravity" : "adaptive-meshing region") +
                                        " 6 (\"B\") in load step 1 is no number (NaN or an infinity)");
      continue;
    }
    ASSERT_TRUE(d.starter) << d.error;
    EXPECT_NE(d.starterText.find(c.kind == BC_EARTH_GRAVITY ? "/GRAV/" : "/ADMESH/SET/6"), std::string::npos);
    std::istringstream words(d.starterText);
    for (std::string word; words >> word;)
      EXPECT_TRUE(word != "nan" && word != "-nan" && word != "inf" && word != "-inf") << d.starterText;
  }
}

// A gravity or an adaptive-meshing region whose card cannot be written (a row of two values where
// the card takes three, or an id whose card numbers pass the deck's 32-bit integer fields) was
// left out of the starter, or the region's card was cut after its title, and the starter was
// reported written; it is refused, naming the condition and its fault, and the earlier one stays.
TEST(RadiossDecks, ABodyCardThatCannotBeWrittenRefusesTheStarter) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  struct Case {
    const char* what;
    unsigned id;
    BCType kind;
    std::vector<double> values;
    const char* why;
  } cases[] = {
      {"gravity of two components", 6, BC_EARTH_GRAVITY, {0.0, -9.81},
       "the gravity 6 (\"B\") has 2 components in load step 1, where its OpenRadioss card takes 3"},
      {"gravity of a large id", 300000000, BC_EARTH_GRAVITY, {0.0, -9.81, 0.0},
       "the gravity 300000000 (\"B\") has a number whose /GRAV/ and /FUNCT/ card numbers are beyond the integers of "
       "the OpenRadioss starter"},
      {"refinement of two values", 6, BC_ADAPTIVE_MESH_REGION, {0, 15.0},
       "the adaptive-meshing region 6 (\"B\") has 2 components in load step 1, where its OpenRadioss card takes 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-body-unwritten", c.what);
    CAESet* set = radiossCase(1, true);
    auto* dc = new CAEDC("Plate", &steel);
    dc->setTopoType(kvMsh::MeshTopoShell, false, false, 1.0);
    dc->setShellProperties(2.0, 3, false, 0, 0, 0);
    set->dcSet->add(1, dc);
    auto* body = new CAEBodyC(c.id);
    body->setCombo(c.id, "B", c.kind, 0);
    body->addStep(1, 1.0, std::vector<bool>(c.values.size(), true), c.values, kvGph::ConditionStepValue);
    body->setPartIds({1});
    set->dcSet->add(c.id, body);
    expectRefusedKeepingTheOld(writeDecks(set, dir),
                               std::string("a body condition of the case cannot be written for OpenRadioss: ") + c.why);
  }
}

// A boundary condition whose cards would carry NaN or an infinity (a curve value or step time, a
// rigid-body mass) refuses the starter, naming the condition, and keeps the earlier one, as a body
// condition does. A value no card carries (a free component) keeps the deck.
TEST(RadiossDecks, ABoundaryCardOfNoNumberRefusesTheStarter) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    BCType kind;
    std::vector<bool> imposed;
    std::vector<double> values;
    double time;  // of load step 1
    const char* refused;  // the condition named; nullptr: written
  };
  const std::vector<Case> cases = {
      {"pressure", BC_PRESSURE, {true}, {2.5}, 1.0, nullptr},
      {"pressure of no number", BC_PRESSURE, {true}, {nan}, 1.0, "the pressure 3 (\"C\")"},
      {"infinite pressure", BC_PRESSURE, {true}, {inf}, 1.0, "the pressure 3 (\"C\")"},
      {"pressure at a time of no number", BC_PRESSURE, {true}, {2.5}, nan, "the pressure 3 (\"C\")"},
      {"force of an infinite component", BC_FORCE, {true, true, true}, {0.0, -inf, 10.0}, 1.0, "the force 3 (\"C\")"},
      {"displacement of no number", BC_DISPLACEMENT, {true, true, false}, {0.1, nan, 0.0}, 1.0,
       "the displacement 3 (\"C\")"},
      {"displacement free where no number", BC_DISPLACEMENT, {true, false, false}, {0.1, nan, 0.0}, 1.0, nullptr},
      {"velocity of no number", BC_VELOCITY, std::vector<bool>(6, true), {0, 0, 0, 0, 0, nan}, 1.0,
       "the velocity 3 (\"C\")"},
      {"acceleration of no number", BC_ACCELERATION, {true, true, true}, {nan, 0.0, 0.0}, 1.0,
       "the acceleration 3 (\"C\")"},
      {"temperature of no number", BC_TEMPERATURE, {true}, {-inf}, 1.0, "the temperature 3 (\"C\")"},
      {"convection film of no number", BC_CONVECTION, {true, true}, {nan, 300.0}, 1.0, "the convection 3 (\"C\")"},
      {"convection ambient of no number", BC_CONVECTION, {true, true}, {10.0, inf}, 1.0, "the convection 3 (\"C\")"},
  };
  auto check = [](const char* what, CAEBC* bc, const char* refused) {
    SCOPED_TRACE(what);
    const fs::path dir = folderWithOldStarter("radioss-bc-numbers", what);
    CAESet* set = radiossCase(1, true);
    set->bcSet->addBC(bc);
    RadiossDecks d = writeDecks(set, dir);
    if (refused) {
      expectRefusedKeepingTheOld(d, std::string("a boundary condition of the case cannot be written for OpenRadioss: a "
                                                "value or a step time of ") +
                                        refused + " is no number (NaN or an infinity)");
      return;
    }
    ASSERT_TRUE(d.starter) << d.error;
    std::istringstream words(d.starterText);
    for (std::string word; words >> word;)
      EXPECT_TRUE(word != "nan" && word != "-nan" && word != "inf" && word != "-inf") << d.starterText;
  };
  for (const Case& c : cases) {
    auto* bc = new CAEBC(3, "C", c.kind, int(c.values.size()));
    bc->addStep(0, 0.0, c.imposed, std::vector<double>(c.values.size(), 0.0), kvGph::ConditionStepValue);
    bc->addStep(1, c.time, c.imposed, c.values, kvGph::ConditionStepValue);
    check(c.what, bc, c.refused);
  }
  for (const double mass : {2.0, nan, inf}) {
    auto* bc = new CAEBC(3, "R", BC_REMOTE_DISPLACEMENT, 6);
    bc->addStep(1, 1.0, {true, true, true, false, false, false}, {0.0, 0.0, 0.1, 0.0, 0.0, 0.0},
                kvGph::ConditionStepValue);
    bc->doubleList = {mass};
    bc->rigidBodyIndex = 20;
    check(mass == 2.0 ? "rigid-body mass" : std::isnan(mass) ? "rigid-body mass of no number" : "infinite rigid-body mass",
          bc, mass == 2.0 ? nullptr : "the remote displacement 3 (\"R\")");
  }
}

// Every value of the starter is read in the units its /BEGIN card declares: a material's
// density and modulus, a force, a pressure, a rigid-body mass, a particle mass, a film
// coefficient and temperatures (kelvin) of a case in any unit system with OpenRadioss words.
TEST(RadiossDecks, ValuesAreInTheDeclaredUnits) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitType savedTemperature = hub->systems.temperature;
  hub->systems.temperature = kvUnit::UnitType(32);  // the case's temperatures in degrees Celsius
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial steel(1, "Steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
    steel.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
    for (int id = 1; id <= 17; ++id) {
      CAESystem probe;
      probe.unitSystem = id;
      std::string m, l, t;
      if (!probe.getBasicUnits_radioss(m, l, t)) continue;
      SCOPED_TRACE(id);
      const fs::path dir = ownFolder("radioss-units") / std::to_string(id);
      fs::create_directories(dir);
      CAESet* set = radiossCase(id, true);
      auto* dc = new CAEDC("Box", &steel);
      dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
      set->dcSet->add(1, dc);
      auto* grains = new CAEDC("Grains", &steel);
      grains->setTopoType(kvMsh::MeshTopoSolid, false, true, 0.5);
      set->dcSet->add(2, grains);
      auto add = [&](CAEBC* bc, std::vector<bool> imposed, std::vector<double> values) {
        bc->addStep(0, 0.0, imposed, values, kvGph::ConditionStepValue);
        bc->addStep(1, 1.0, imposed, values, kvGph::ConditionStepValue);
        set->bcSet->addBC(bc);
        return bc;
      };
      add(new CAEBC(4, "F", BC_FORCE, 3), {false, true, false}, {0, 5, 0});
      // A nodal force's moment (column 5) goes out about ZZ, in the deck's force times length (on
      // a shell's nodes: those of solid elements have no rotations).
      add(new CAEBC(3, "M", BC_NODAL_FORCE, 6), std::vector<bool>(6, false), {0, 0, 0, 0, 0, 4})->onShellBody = true;
      add(new CAEBC(5, "P", BC_PRESSURE, 1), {true}, {2});
      add(new CAEBC(6, "T", BC_TEMPERATURE, 1), {true}, {300});
      CAEBC* remote =
          add(new CAEBC(8, "R", BC_REMOTE_DISPLACEMENT, 6), {true, true, true, false, false, false}, {0, 0, 0.1, 0, 0, 0});
      remote->doubleList = {3.0};
      remote->rigidBodyIndex = 20;  // its reference node, numbered by the model past the mesh's nodes
      auto* air = new CAEBC(9, "Air", BC_CONVECTION, 2);
      air->addStep(0, 0.0, {true, true}, {0, 20}, kvGph::ConditionStepValue);
      air->addStep(1, 1.0, {true, true}, {10, 20}, kvGph::ConditionStepValue);
      set->bcSet->addBC(air);
      RadiossDecks d = writeDecks(set, dir);
      ASSERT_TRUE(d.starter) << d.error;

      const std::vector<std::string> words = fields(cardLines(d.starterText, "/BEGIN").at(2), 20);
      ASSERT_EQ(words.size(), 3u);
      Declared u;
      ASSERT_TRUE(declared(words[0], words[1], words[2], u)) << words[0] << " " << words[1] << " " << words[2];
      auto value = [](const std::string& text) { return std::stod(text); };
      auto near = [](double written, double expected) { return std::abs(written - expected) <= 1e-5 * std::abs(expected); };
      // The /UNIT/ card that the material and property cards name declares the same words.
      const std::string unit = "/UNIT/" + std::to_string(probe.radiossUnitSystem());
      EXPECT_EQ(fields(cardLines(d.starterText, unit).at(1), 20), words) << d.starterText;
      const std::vector<std::string> law = cardLines(d.starterText, "/MAT/LAW1/1/" + std::to_string(probe.radiossUnitSystem()));
      ASSERT_EQ(law.size(), 3u) << d.starterText;
      EXPECT_TRUE(near(value(fields(law[1], 20).at(0)), 7850.0 / u.density())) << law[1];
      EXPECT_TRUE(near(value(fields(law[2], 20).at(0)), 210e9 / u.pressure())) << law[2];
      const double force = 5 * siPerUnit(kvUnit::kvqForce, id) / u.force();
      EXPECT_TRUE(near(value(fields(cardLines(d.starterText, "/FUNCT/41").at(2), 20).at(1)), force)) << force;
      const std::vector<std::string> moment = cardLines(d.starterText, "/CLOAD/35");
      ASSERT_GE(moment.size(), 2u) << d.starterText;
      EXPECT_EQ(fields(moment[1], 10).at(1), "ZZ") << moment[1];
      EXPECT_EQ(count(d.starterText, "/CLOAD/3"), 1u) << d.starterText;
      const double torque = 4 * siPerUnit(kvUnit::kvqMoment, id) / u.energy();
      EXPECT_TRUE(near(value(fields(cardLines(d.starterText, "/FUNCT/35").at(2), 20).at(1)), torque)) << torque;
      const double pressure = 2 * siPerUnit(kvUnit::kvqPressure, id) / u.pressure();
      EXPECT_TRUE(near(value(fields(cardLines(d.starterText, "/FUNCT/50").at(2), 20).at(1)), pressure)) << pressure;
      const double mass = 3 * siPerUnit(kvUnit::kvqMass, id) / u.M;
      EXPECT_TRUE(near(value(cardLines(d.starterText, "/RBODY/8").at(1).substr(40, 20)), mass)) << mass;
      const double particle = 0.5 * siPerUnit(kvUnit::kvqMass, id) / u.M;
      const std::string sph = "/PROP/SPH/2/" + std::to_string(probe.radiossUnitSystem());
      EXPECT_TRUE(near(value(fields(cardLines(d.starterText, sph).at(1), 20).at(0)), particle)) << particle;
      const double film = 10 * siPerUnit(kvUnit::kvqFilmCoefficient, id) / u.film();
      EXPECT_TRUE(near(value(fields(cardLines(d.starterText, "/CONVEC/9").at(2), 20).at(4)), film)) << film;
      // Kelvin, as the material cards' temperatures: 300 and 20 degrees Celsius are 573.15 K and
      // 293.15 K (SI holds kelvin).
      EXPECT_TRUE(near(value(fields(cardLines(d.starterText, "/FUNCT/60").at(2), 20).at(1)), id == 1 ? 300.0 : 573.15))
          << d.starterText;
      EXPECT_TRUE(near(value(fields(cardLines(d.starterText, "/FUNCT/91").at(2), 20).at(1)), id == 1 ? 20.0 : 293.15))
          << d.starterText;
    }
  }
  kvMat::MaterialHub::destruct();
  hub->systems.temperature = savedTemperature;
}

namespace {

/// A remote displacement of the FEM model's layout: step 0 holds all six components at 0, the
/// load step imposes `imposed` with `values`; the rigid body's mass is `mass`.
CAEBC* remoteDisplacement(unsigned id, const char* name, int rigidBodyIndex, std::vector<bool> imposed,
                          std::vector<double> values, double mass) {
  auto* bc = new CAEBC(id, name, BC_REMOTE_DISPLACEMENT, 6);
  bc->addStep(0, 0.0, std::vector<bool>(6, true), std::vector<double>(6, 0.0), kvGph::ConditionStepValue);
  bc->addStep(1, 1.0, imposed, values, kvGph::ConditionStepValue);
  bc->doubleList = {mass};
  bc->rigidBodyIndex = rigidBodyIndex;
  return bc;
}

/// `text` right-aligned in a field of `width` characters.
std::string col(const std::string& text, std::size_t width = 10) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

}  // namespace

// A remote displacement acts through the reference node that the solver mesh adds for it past
// all its nodes; one the model has not numbered (index 0) would make a rigid body on node 1 of
// the mesh, and OpenRadioss has no card for a remote force: both refuse the starter with their
// reason, and the earlier deck stays.
TEST(RadiossDecks, ARemoteConditionWithoutItsOwnReferenceNodeRefusesTheStarter) {
  const std::vector<bool> z{false, false, true, false, false, false};
  const std::vector<double> lift{0, 0, 0.5, 0, 0, 0};
  struct Case {
    const char* what;
    std::function<CAEBC*()> make;
    const char* refusal;  // nullptr: written
  };
  const std::vector<Case> cases = {
      {"numbered", [&] { return remoteDisplacement(3, "Lift", 40, z, lift, 1.0); }, nullptr},
      {"not numbered", [&] { return remoteDisplacement(3, "Lift", 0, z, lift, 1.0); },
       "the remote displacement 3 (\"Lift\") has no reference node of its own, and its rigid body would act on node 1 "
       "of the mesh"},
      {"remote force",
       [&] {
         auto* bc = new CAEBC(4, "Push", BC_REMOTE_FORCE, 3);
         bc->addStep(1, 1.0, {true, true, true}, {0, 0, 10}, kvGph::ConditionStepValue);
         bc->remoteNodeId = 40;
         return bc;
       },
       "the remote force 4 (\"Push\") has no OpenRadioss card"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-remote-refused", c.what);
    CAESet* set = radiossCase(1, true);
    set->bcSet->addBC(c.make());
    RadiossDecks d = writeDecks(set, dir);
    if (!writtenUnlessRefused(d, c.refusal)) continue;
    EXPECT_EQ(fields(cardLines(d.starterText, "/RBODY/3").at(1), 10).at(0), "41") << d.starterText;
  }
  // The card writer refuses an unnumbered one as well, before its rigid body.
  std::unique_ptr<CAEBC> bare(remoteDisplacement(3, "Lift", 0, z, lift, 1.0));
  EXPECT_EQ(cards([&](std::ofstream& o) { EXPECT_FALSE(bare->writeToRadioss(o)); }).find("/RBODY/"), std::string::npos);
}

// The mesh file holds the nodes a remote displacement's rigid body couples as the node group of
// 1000 times the condition's id (which its /RBODY/ card names); the starter numbers the node group
// of an initial velocity and of a rigid part by their own ids. Where the two meet (the initial
// velocity 3000 beside the remote displacement 3), the included mesh and the starter defined one
// /GRNOD/ twice and the starter was reported written; it is refused, naming both, and the earlier
// one stays. Ids that do not meet are written as before.
TEST(RadiossDecks, AStarterNodeGroupOfTheMeshFilesNumberRefusesTheStarter) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  const std::vector<bool> z{false, false, true, false, false, false};
  const std::vector<double> lift{0, 0, 0.5, 0, 0, 0};
  struct Case {
    const char* what;
    unsigned velocity, rigidPart;  // the ids of the initial velocity and of the rigid part
    const char* refusal;           // nullptr: written
  } cases[] = {
      {"apart", 3001, 2999, nullptr},
      {"initial velocity", 3000, 2999, "the node group 3000 of the initial velocity 3000 (\"Start\")"},
      {"rigid part", 3001, 3000, "the node group 3000 of the rigid part 3000 (\"Anvil\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-node-group-ids", c.what);
    CAESet* set = radiossCase(1, true);
    auto* block = new CAEDC("Block", &steel);
    block->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    set->dcSet->add(4, block);
    auto* anvil = new CAEDC("Anvil", &steel);
    anvil->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    anvil->rigid = true;
    anvil->rigidBodyNodeId = 77;
    set->dcSet->add(c.rigidPart, anvil);
    set->bcSet->addBC(remoteDisplacement(3, "Lift", 40, z, lift, 1.0));
    set->icSet->addIC(new CAEIC(c.velocity, BC_INITIAL_VELOCITY, "Start", false, {4}, {0.0, 0.0, 2.0}));
    RadiossDecks d = writeDecks(set, dir);
    if (c.refusal) {
      expectRefusedKeepingTheOld(d, c.refusal);
      EXPECT_NE(d.error.find("remote displacement 3 (\"Lift\")"), std::string::npos) << d.error;
      continue;
    }
    ASSERT_TRUE(d.starter) << d.error;
    EXPECT_EQ(cardLines(d.starterText, "/RBODY/3").at(1).substr(60, 10), col("3000")) << d.starterText;
    EXPECT_EQ(cardLines(d.starterText, "/GRNOD/PART/" + std::to_string(c.velocity)).size(), 2u) << d.starterText;
    EXPECT_EQ(cardLines(d.starterText, "/GRNOD/PART/" + std::to_string(c.rigidPart)).size(), 2u) << d.starterText;
  }
}

// A boundary condition of a kind the starter has no card for (a fixed rotation, a heat flux, a
// spring) refuses the starter by its name and type, where the refusal named no condition, and the
// earlier deck stays.
TEST(RadiossDecks, AConditionWithoutAnOpenRadiossCardRefusesTheStarterByName) {
  const struct {
    BCType type;
    std::vector<bool> imposed;
    std::vector<double> row;
    const char* refusal;
  } cases[] = {
      {BC_FIXED_ROTATION, {true, true, true}, {0, 0, 0}, "the boundary condition 6 (\"Load\") (type 17) has no OpenRadioss card"},
      {BC_HEAT_FLUX, {true}, {500}, "the boundary condition 6 (\"Load\") (type 26) has no OpenRadioss card"},
      {BC_SPRING, {true}, {1e5}, "the boundary condition 6 (\"Load\") (type 40) has no OpenRadioss card"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    const fs::path dir = folderWithOldStarter("radioss-no-card", std::to_string(int(c.type)));
    CAESet* set = radiossCase(1, true);
    auto* bc = new CAEBC(6, "Load", c.type, unsigned(c.row.size()));
    bc->addStep(1, 1.0, c.imposed, c.row, kvGph::ConditionStepValue);
    set->bcSet->addBC(bc);
    expectRefusedKeepingTheOld(writeDecks(set, dir), c.refusal);
  }
}

// A pressure or a convection scoped to an edge, a vertex or a whole body has its group in the mesh
// file as nodes, where /PLOAD/ and /CONVEC/ name a surface of that id: the starter was written
// naming a surface that the mesh lacked. It is refused by name and the earlier deck stays; on faces
// (or of no known entity kind) it is written.
TEST(RadiossDecks, APressureOffFacesRefusesTheStarter) {
  const struct {
    BCType type;
    int entityKind;
    const char* refusal;  // nullptr: written
  } cases[] = {
      {BC_PRESSURE, 2,
       "the pressure 6 (\"Load\") acts on an edge, and OpenRadioss' /PLOAD/ loads the faces of a "
       "surface alone"},
      {BC_PRESSURE, 1,
       "the pressure 6 (\"Load\") acts on a vertex, and OpenRadioss' /PLOAD/ loads the faces of a "
       "surface alone"},
      {BC_PRESSURE, 4,
       "the pressure 6 (\"Load\") acts on the whole body, and OpenRadioss' /PLOAD/ loads the faces "
       "of a surface"},
      {BC_PRESSURE, 3, nullptr},
      {BC_PRESSURE, 0, nullptr},
      {BC_CONVECTION, 2,
       "the convection 6 (\"Load\") acts on an edge, and OpenRadioss' /CONVEC/ takes the faces of "
       "a surface"},
      {BC_CONVECTION, 1,
       "the convection 6 (\"Load\") acts on a vertex, and OpenRadioss' /CONVEC/ takes the faces of "
       "a surface"},
      {BC_CONVECTION, 4,
       "the convection 6 (\"Load\") acts on the whole body, and OpenRadioss' /CONVEC/ takes the "
       "faces"},
      {BC_CONVECTION, 3, nullptr},
      {BC_CONVECTION, 0, nullptr},
  };
  for (const auto& c : cases) {
    const bool pressure = c.type == BC_PRESSURE;
    SCOPED_TRACE(std::string(pressure ? "pressure " : "convection ") +
                 std::to_string(c.entityKind));
    const fs::path dir = folderWithOldStarter(
        "radioss-pressure-scope", std::to_string(int(c.type)) + "-" + std::to_string(c.entityKind));
    CAESet* set = radiossCase(1, true);
    auto* bc = new CAEBC(6, "Load", c.type, pressure ? 1 : 2);
    if (pressure) {
      bc->addStep(1, 1.0, {true}, {2.5}, kvGph::ConditionStepValue);
    } else {
      bc->addStep(0, 0.0, {true, true}, {0, 293}, kvGph::ConditionStepValue);
      bc->addStep(1, 1.0, {true, true}, {10, 293}, kvGph::ConditionStepValue);
    }
    bc->entityKind = c.entityKind;
    set->bcSet->addBC(bc);
    RadiossDecks d = writeDecks(set, dir);
    if (!writtenUnlessRefused(d, c.refusal)) continue;
    EXPECT_FALSE(cardLines(d.starterText, pressure ? "/PLOAD/6" : "/CONVEC/6").empty())
        << d.starterText;
  }
}

// A nodal force's moments go out as /CLOAD/ on XX, YY and ZZ, which the nodes of solid elements
// do not have: OpenRadioss would run the starter with the moment moving nothing. One that puts a
// moment on solids refuses the starter by its name and the earlier deck stays; on a shell's nodes
// it is written, and so is a nodal force of forces alone or of moments of 0 (a blank one is 0).
// A beam part elsewhere gives the solid's nodes no rotations: the moment is named all the same
// (the beam part is refused after it); on the beam's own nodes it is not.
TEST(RadiossDecks, ANodalMomentOnSolidsRefusesTheStarter) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  const double blank = kvUnit::invalidValue();
  struct Case {
    const char* what;
    bool onShell;
    std::vector<double> row;  // load step 1
    const char* refusal;      // nullptr: written
    bool beam = false;        // a beam part in the case
    bool onBeam = false;      // the moment on the beam's nodes
  };
  const char* const onSolids =
      "the nodal force \"Twist\" puts a moment on nodes of solid elements, which OpenRadioss cannot apply";
  const std::vector<Case> cases = {
      {"moment on solids", false, {0, 0, 1, 0, 5, 0}, onSolids},
      {"moment alone on solids", false, {0, 0, 0, -2, 0, 0}, onSolids},
      {"moment on a shell", true, {0, 0, 1, 0, 5, 0}, nullptr},
      {"forces alone on solids", false, {3, 0, 1, 0, 0, 0}, nullptr},
      {"blank moment on solids", false, {0, 0, 1, blank, blank, blank}, nullptr},
      {"moment on solids beside a beam", false, {0, 0, 1, 0, 5, 0}, onSolids, true},
      {"moment on a beam", false, {0, 0, 1, 0, 5, 0}, "part 4 (\"Frame\") is a beam part", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-nodal-moment", c.what);
    CAESet* set = radiossCase(1, true);
    if (c.beam) {
      auto* dc = new CAEDC("Frame", &steel);
      dc->setTopoType(kvMsh::MeshTopoBeam, false, false, 1.0);
      set->dcSet->add(4, dc);
      ASSERT_TRUE(set->hasBeam());
    }
    addTwist(*set, BC_NODAL_FORCE, std::vector<bool>(6, false), c.row, c.onShell);
    set->bcSet->getBCs().at(5)->onBeamBody = c.onBeam;
    RadiossDecks d = writeDecks(set, dir);
    if (!writtenUnlessRefused(d, c.refusal)) continue;
    // Curve 5c carries column c: the moment about YY is column 4.
    EXPECT_EQ(d.starterText.find("/CLOAD/54") != std::string::npos, c.onShell) << d.starterText;
    EXPECT_NE(d.starterText.find("/CLOAD/52"), std::string::npos) << d.starterText;
  }
}

// The starter holds no beam property: a beam part refuses it by the part's name, saying beams
// are not written, and the earlier deck stays, where it was refused for "a part's properties"
// after a bare /PROP/BEAM/ header. A solid beside it alone is written.
TEST(RadiossDecks, ABeamPartRefusesTheStarterByName) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  for (const bool beam : {true, false}) {
    SCOPED_TRACE(beam);
    const fs::path dir = folderWithOldStarter("radioss-beam-part", beam ? "beam" : "solid");
    CAESet* set = radiossCase(1, true);
    auto* block = new CAEDC("Block", &steel);
    block->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    set->dcSet->add(4, block);
    if (beam) {
      auto* frame = new CAEDC("Frame", &steel);
      frame->setTopoType(kvMsh::MeshTopoBeam, false, false, 1.0);
      set->dcSet->add(7, frame);
    }
    RadiossDecks d = writeDecks(set, dir);
    if (beam) {
      expectRefusedKeepingTheOld(d, "part 7 (\"Frame\") is a beam part, and beam parts are not written for OpenRadioss");
      continue;
    }
    ASSERT_TRUE(d.starter) << d.error;
    EXPECT_NE(d.starterText.find("/PROP/SOLID/4/"), std::string::npos) << d.starterText;
  }
}

// A displacement's or velocity's rotations go out as /IMPDISP/ and /IMPVEL/ on XX, YY and ZZ,
// which the nodes of solid elements do not have: one that turns solids refuses the starter by
// its name and the earlier deck stays, where it went out as a card that moves nothing. On a
// shell's nodes, or a beam's, it is written, and so is one whose rotations are 0, left blank or
// free; a beam elsewhere in the case gives the solid's nodes no rotations.
TEST(RadiossDecks, AnImposedRotationOnSolidsRefusesTheStarter) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  const double blank = kvUnit::invalidValue();
  const std::vector<bool> six(6, true), translations{true, true, true, false, false, false};
  struct Case {
    const char* what;
    BCType type;
    bool onShell, beam;
    std::vector<bool> imposed;
    std::vector<double> row;  // load step 1
    const char* refusal;      // nullptr: written
    bool onBeam = false;      // on the beam's own nodes
  };
  const std::vector<Case> cases = {
      {"displacement turning solids", BC_DISPLACEMENT, false, false, six, {0, 0.5, 0, 0, 0.1, 0},
       "the displacement \"Twist\" turns nodes of solid elements, which OpenRadioss cannot apply"},
      {"velocity turning solids", BC_VELOCITY, false, false, six, {0, 0, 0, -2, 0, 0},
       "the velocity \"Twist\" turns nodes of solid elements, which OpenRadioss cannot apply"},
      {"displacement turning a shell", BC_DISPLACEMENT, true, false, six, {0, 0.5, 0, 0, 0.1, 0}, nullptr},
      {"velocity turning a beam", BC_VELOCITY, false, true, six, {0, 0, 0, -2, 0, 0}, nullptr, true},
      {"velocity turning solids beside a beam", BC_VELOCITY, false, true, six, {0, 0, 0, -2, 0, 0},
       "the velocity \"Twist\" turns nodes of solid elements, which OpenRadioss cannot apply"},
      {"rotations held at 0 on solids", BC_DISPLACEMENT, false, false, six, {0, 0.5, 0, 0, 0, 0}, nullptr},
      {"rotations free on solids", BC_VELOCITY, false, false, translations, {0, 0.5, 0, 3, 3, 3}, nullptr},
      {"rotations left blank and free", BC_DISPLACEMENT, false, false, translations,
       {0, 0.5, 0, blank, blank, blank}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-imposed-rotation", c.what);
    CAESet* set = radiossCase(1, true);
    if (c.beam) {
      auto* dc = new CAEDC("Frame", &steel);
      dc->setTopoType(kvMsh::MeshTopoBeam, false, false, 1.0);
      set->dcSet->add(4, dc);
      ASSERT_TRUE(set->hasBeam());
    }
    addTwist(*set, c.type, c.imposed, c.row, c.onShell);
    set->bcSet->getBCs().at(5)->onBeamBody = c.onBeam;
    RadiossDecks d = writeDecks(set, dir);
    if (c.refusal) {
      expectRefusedKeepingTheOld(d, c.refusal);
      continue;
    }
    EXPECT_EQ(d.error.find("turns nodes"), std::string::npos) << d.error;
    if (c.beam) continue;  // the beam part itself is not written
    ASSERT_TRUE(d.starter) << d.error;
    // Curve 5c carries column c: the translation along Y is column 1.
    EXPECT_NE(d.starterText.find(c.type == BC_VELOCITY ? "/IMPVEL/51" : "/IMPDISP/51"), std::string::npos)
        << d.starterText;
  }
}

// OpenRadioss gets a gravity as /GRAV/, but the starter has no card for a body acceleration, a
// body force, a body velocity, a rotational velocity or any other body condition (a heat
// generation, where the starter was written without a word of it): one that loads in some step
// refuses the starter with its name, and the earlier deck stays, where the starter came out
// without the load and passed for the study. One that loads nothing (all rows 0, or its omega
// 0 about a real axis) is written as before.
TEST(RadiossDecks, ABodyLoadWithoutAnOpenRadiossCardRefusesTheStarter) {
  struct Case {
    const char* what;
    BCType type;
    unsigned values;
    std::vector<double> loaded;  // the row of load step 1
    const char* refusal;         // nullptr: written
  };
  const std::vector<Case> cases = {
      {"acceleration", BC_BODY_ACCELERATION, 3, {0, 0, -9.81}, "the body acceleration 6 (\"Load\") has no OpenRadioss card"},
      {"body force", BC_BODY_FORCE, 3, {5, 0, 0}, "the body force 6 (\"Load\") has no OpenRadioss card"},
      {"body velocity", BC_BODY_VELOCITY, 3, {0, 2, 0}, "the body velocity 6 (\"Load\") has no OpenRadioss card"},
      {"rotation", BC_ROTATIONAL_VELOCITY, 7, {100, 0, 0, 0, 0, 0, 1},
       "the rotational velocity 6 (\"Load\") has no OpenRadioss card"},
      {"heat generation", BC_INTERNAL_HEAT_GENERATION, 1, {5e6}, "the body condition 6 (\"Load\") has no OpenRadioss card"},
      {"heat generation of 0", BC_INTERNAL_HEAT_GENERATION, 1, {0}, nullptr},
      {"acceleration of 0", BC_BODY_ACCELERATION, 3, {0, 0, 0}, nullptr},
      {"rotation at rest", BC_ROTATIONAL_VELOCITY, 7, {0, 1, 2, 3, 0, 0, 1}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-body-load-refused", c.what);
    CAESet* set = radiossCase(1, true);
    auto* body = new CAEBodyC(6);
    body->setCombo(6, "Load", c.type, c.values == 7 ? 7 : 3);
    body->allBodies = true;
    body->addStep(0, 0.0, std::vector<bool>(c.values, true), std::vector<double>(c.values, 0.0), kvGph::ConditionStepValue);
    body->addStep(1, 1.0, std::vector<bool>(c.values, true), c.loaded, kvGph::ConditionStepValue);
    set->dcSet->add(6, body);
    RadiossDecks d = writeDecks(set, dir);
    if (c.refusal) {
      expectRefusedKeepingTheOld(d, c.refusal);
      continue;
    }
    EXPECT_TRUE(d.starter) << d.error;
    EXPECT_NE(d.starterText.find("#-  BODY CONDITIONS: 1\n"), std::string::npos) << d.starterText;
  }
}

// The starter of two remote displacements: each /RBODY/ names its own reference node (the
// index plus 1) and the group of its coupled nodes (id x 1000); its /BCS/ holds, on the
// reference node's group (the id), the components the load steps impose at 0 alone, and each
// component they move gets an /IMPDISP/ on that group with its curve, in the deck's units.
// Components left free stay free: step 0, which holds all six at 0, fixes none of them.
TEST(RadiossDecks, RemoteDisplacementsHoldAndMoveTheirOwnReferenceNodes) {
  const fs::path dir = ownFolder("radioss-remote");
  CAESet* set = radiossCase(7, true);  // kg, mm, s: written in tonnes, millimetres and seconds
  // Condition 3 moves Y by 2 mm and turns about Z by 0.1 rad, holds X and Z, leaves XX and YY free.
  set->bcSet->addBC(remoteDisplacement(3, "Lift", 100, {true, true, true, false, false, true},
                                       {0, 2, 0, 7, 7, 0.1}, 2.0));
  // Condition 5 moves X by 1 mm and holds the other five.
  set->bcSet->addBC(remoteDisplacement(5, "Push", 101, std::vector<bool>(6, true), {1, 0, 0, 0, 0, 0}, 0.5));
  RadiossDecks d = writeDecks(set, dir);
  ASSERT_TRUE(d.starter) << d.error;
  const std::string& text = d.starterText;
  struct Expect {
    unsigned id;
    const char* code;
    const char* node;
    const char* group;
    double mass;
    std::map<unsigned, std::pair<const char*, double>> moved;  // component -> direction, value
  };
  const std::vector<Expect> expected = {
      {3, "101 000", "101", "3000", 0.002, {{1, {"Y", 2.0}}, {5, {"ZZ", 0.1}}}},
      {5, "011 111", "102", "5000", 0.0005, {{0, {"X", 1.0}}}},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.id);
    const std::string I = std::to_string(e.id);
    const std::vector<std::string> bcs = cardLines(text, "/BCS/" + I);
    ASSERT_EQ(bcs.size(), 2u) << text;
    EXPECT_EQ(bcs[1], col(e.code) + col("0") + col(I));
    const std::vector<std::string> rbody = cardLines(text, "/RBODY/" + I);
    ASSERT_GE(rbody.size(), 2u) << text;
    EXPECT_EQ(rbody[0], "Rigid Body for " + std::string(e.id == 3 ? "Lift" : "Push"));
    ASSERT_EQ(rbody[1].size(), 100u) << rbody[1];
    EXPECT_EQ(rbody[1].substr(0, 10), col(e.node));
    EXPECT_NEAR(std::stod(rbody[1].substr(40, 20)), e.mass, 1e-12 * e.mass);
    EXPECT_EQ(rbody[1].substr(60, 10), col(e.group));
    for (unsigned c = 0; c < 6; ++c) {
      const std::string F = std::to_string(e.id * 10 + c);
      const auto m = e.moved.find(c);
      if (m == e.moved.end()) {
        EXPECT_EQ(text.find("/IMPDISP/" + F + "\n"), std::string::npos) << c;
        continue;
      }
      const std::vector<std::string> motion = cardLines(text, "/IMPDISP/" + F);
      ASSERT_GE(motion.size(), 2u) << text;
      EXPECT_EQ(motion[1], col(F) + col(m->second.first) + col("0") + col("0") +
                               col(I) + col("0") + col("0"));
      const std::vector<std::string> curve = cardLines(text, "/FUNCT/" + F);
      ASSERT_EQ(curve.size(), 3u) << text;
      EXPECT_EQ(fields(curve[1], 20), (std::vector<std::string>{"0", "0"}));
      EXPECT_EQ(fields(curve[2], 20).at(0), "1");
      EXPECT_NEAR(std::stod(curve[2].substr(20, 20)), m->second.second, 1e-12);
    }
  }
}

// OpenRadioss reads 100 columns of a line: the titles made of a condition's name and a word of
// their own (a remote displacement's rigid body and its curves, the gravity's curve and its
// components, a convection's ambient curve, a self contact's interface) are cut to them like the
// other titles, where they ran past them by up to 27 characters. The cards' numbers stay on their own lines.
TEST(RadiossDecks, TitlesOfNamesAndWordsKeepToTheLineLength) {
  const fs::path dir = ownFolder("radioss-long-titles");
  CAESet* set = radiossCase(1, true);
  const std::string name(99, 'n');
  set->bcSet->addBC(remoteDisplacement(3, name.c_str(), 100, {true, false, false, false, false, false},
                                       {1, 0, 0, 0, 0, 0}, 1.0));
  auto* convection = new CAEBC(12, name.c_str(), BC_CONVECTION, 2);
  convection->addStep(0, 0.0, {true, true}, {0.0, 0.0}, kvGph::ConditionStepValue);
  convection->addStep(1, 1.0, {true, true}, {10.0, 290.0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(convection);
  auto* gravity = new CAEBodyC(1);
  gravity->setCombo(1, name.c_str(), BC_EARTH_GRAVITY, 0);
  gravity->addStep(1, 1.0, {true, true, true}, {0, 0, -9.81}, kvGph::ConditionStepValue);
  set->dcSet->add(1u, gravity);
  set->dcSet->add(5, new CAEContact(5, name.c_str(), CONTACT_SELF, 0.2, FORMULATION_PENALTY, false));
  RadiossDecks d = writeDecks(set, dir);
  ASSERT_TRUE(d.starter) << d.error;
  std::istringstream in(d.starterText);
  for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 100u) << line;
  // The name gives way to the title's own words.
  const struct {
    const char *card, *head, *tail;
  } titles[] = {{"/RBODY/3", "Rigid Body for ", ""}, {"/IMPDISP/30", "", "_X"}, {"/FUNCT/30", "", "_X"},
                {"/GRAV/12", "", "_z"}, {"/FUNCT/19", "function for ", ""},
                {"/FUNCT/121", "Temperature of ambient air_", ""}, {"/INTER/TYPE24/5", "", "_SelfContact"}};
  for (const auto& t : titles) {
    const std::vector<std::string> lines = cardLines(d.starterText, t.card);
    ASSERT_GE(lines.size(), 2u) << t.card << "\n" << d.starterText;
    const std::string head = t.head, tail = t.tail;
    EXPECT_EQ(lines[0], head + name.substr(0, 100 - head.size() - tail.size()) + tail) << t.card;
  }
}

// The prescribed motions of the FEM model's rows: a component the user leaves free keeps the
// value it showed beside a clear flag, in every row. Only the components a load step imposes get
// their motion card (direction and curve, the curve in the deck's units); the free ones, whatever
// value they keep, get none and stay free.
TEST(RadiossDecks, APrescribedMotionMovesOnlyTheComponentsItImposes) {
  struct Case {
    const char* what;
    BCType type;
    const char* keyword;
    unsigned columns;
    std::vector<bool> imposed;
    std::vector<double> values;
    std::map<unsigned, std::pair<const char*, double>> moved;  // component -> direction, deck value
  };
  // Unit system 7 (kg, mm, s) goes out in tonnes, millimetres and seconds: lengths, velocities
  // and accelerations keep their numbers.
  const std::vector<Case> cases = {
      {"acceleration", BC_ACCELERATION, "/IMPACC/", 3, {false, true, false}, {4.0, 9.0, 2.5}, {{1, {"Y", 9.0}}}},
      {"velocity", BC_VELOCITY, "/IMPVEL/", 6, {true, false, false, false, false, true}, {3.0, 1.0, 1.0, 1.0, 1.0, 0.5},
       {{0, {"X", 3.0}}, {5, {"ZZ", 0.5 * std::numbers::pi / 30.0}}}},  // 0.5 rpm in rad/s
      // A velocity imposed at 0 holds its component still: its curve is 0, not left out.
      {"held velocity", BC_VELOCITY, "/IMPVEL/", 6, {false, true, false, false, false, false},
       {2.0, 0.0, 2.0, 2.0, 2.0, 2.0}, {{1, {"Y", 0.0}}}},
      {"displacement", BC_DISPLACEMENT, "/IMPDISP/", 3, {false, false, true}, {7.0, 7.0, 1.0}, {{2, {"Z", 1.0}}}},
      // An imposed rotation turns its nodes about its axis, in radians.
      {"rotation", BC_DISPLACEMENT, "/IMPDISP/", 6, {false, true, false, false, true, false},
       {7.0, 0.5, 7.0, 7.0, 0.25, 7.0}, {{1, {"Y", 0.5}}, {4, {"YY", 0.25}}}},
  };
  // The case holds angular velocities in revolutions per minute, the users' default.
  struct Rpm {
    kvUnit::UnitType saved = kvUnit::UnitsHub::_pcSingleton->systems.angularVelocity;
    Rpm() { kvUnit::UnitsHub::_pcSingleton->systems.angularVelocity = kvUnit::UnitType(448); }
    ~Rpm() { kvUnit::UnitsHub::_pcSingleton->systems.angularVelocity = saved; }
  } rpm;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = ownFolder("radioss-motions") / c.what;
    fs::create_directories(dir);
    CAESet* set = radiossCase(7, true);
    auto* bc = new CAEBC(4, "Move", c.type, int(c.columns));
    std::vector<double> start(c.values.size(), 0.0);
    for (unsigned k = 0; k < c.columns; ++k)
      if (!c.imposed[k]) start[k] = c.values[k];
    bc->addStep(0, 0.0, c.imposed, start, kvGph::ConditionStepValue);
    bc->addStep(1, 1.0, c.imposed, c.values, kvGph::ConditionStepValue);
    bc->onShellBody = true;  // the nodes of a shell, which turn
    set->bcSet->addBC(bc);
    RadiossDecks d = writeDecks(set, dir);
    ASSERT_TRUE(d.starter) << d.error;
    const std::string& text = d.starterText;
    EXPECT_EQ(count(text, c.keyword), c.moved.size()) << text;
    for (const auto& [k, m] : c.moved) {
      const std::string F = std::to_string(40 + k);
      const std::vector<std::string> motion = cardLines(text, c.keyword + F);
      ASSERT_GE(motion.size(), 2u) << text;
      EXPECT_EQ(motion[1], col(F) + col(m.first) + col("0") + col("0") + col("4") + col("0") + col("0"));
      const std::vector<std::string> curve = cardLines(text, "/FUNCT/" + F);
      ASSERT_EQ(curve.size(), 3u) << text;
      EXPECT_EQ(fields(curve[1], 20), (std::vector<std::string>{"0", "0"}));
      EXPECT_EQ(fields(curve[2], 20).at(0), "1");
      EXPECT_NEAR(std::stod(curve[2].substr(20, 20)), m.second, 1e-9);
    }
  }
}

// The motion cards act over the whole run (Tstart = Tstop = 0) with a curve over every load step:
// a component imposed in load step 1 and freed in load step 2 went on being driven in step 2 by
// the value shown there. Such a condition refuses the starter by name and the earlier one stays;
// one that imposes or frees a component alike in every load step is written. /IMPTEMP/ acts
// over the whole run alike: a temperature freed in a load step was held there at the value shown.
// The row of time zero, which keeps its flag where the load steps are freed one by one, imposes
// nothing: a component or temperature freed in every load step got its card all the same, and an
// acceleration so freed whose row of time zero holds a value other than 0 drove its faces. A motion
// component so freed whose row of time zero is left blank refused the starter, naming load step 0.
TEST(RadiossDecks, AMotionComponentFreedInSomeLoadStepsRefusesTheStarter) {
  struct Case {
    const char* what;
    BCType type;
    unsigned columns;
    bool step1, step2;  // whether each step imposes component 2 (Y), or the temperature; the others are free
    const char* refusal;             // nullptr: written
    bool atTimeZero = false;         // whether the row of time zero imposes it beside step 1
    double timeZeroValue = 0.0;      // the value of component 2 in the row of time zero
  };
  const std::vector<Case> cases = {
      {"displacement freed", BC_DISPLACEMENT, 6, true, false,
       "the displacement 4 (\"Move\") imposes component 2 in load step 1 and leaves it free in load step 2"},
      {"velocity imposed later", BC_VELOCITY, 6, false, true,
       "the velocity 4 (\"Move\") imposes component 2 in load step 2 and leaves it free in load step 1"},
      {"acceleration freed", BC_ACCELERATION, 3, true, false,
       "the acceleration 4 (\"Move\") imposes component 2 in load step 1 and leaves it free in load step 2"},
      {"displacement throughout", BC_DISPLACEMENT, 6, true, true, nullptr},
      {"velocity throughout", BC_VELOCITY, 6, true, true, nullptr},
      {"temperature freed", BC_TEMPERATURE, 1, true, false,
       "the temperature 4 (\"Move\") is imposed in load step 1 and left free in load step 2"},
      {"temperature imposed later", BC_TEMPERATURE, 1, false, true,
       "the temperature 4 (\"Move\") is imposed in load step 2 and left free in load step 1"},
      {"temperature throughout", BC_TEMPERATURE, 1, true, true, nullptr},
      {"displacement freed in every step", BC_DISPLACEMENT, 6, false, false, nullptr, true},
      {"velocity freed in every step", BC_VELOCITY, 6, false, false, nullptr, true},
      {"acceleration freed in every step", BC_ACCELERATION, 3, false, false, nullptr, true, 3.0},
      {"displacement freed in every step, blank at time zero", BC_DISPLACEMENT, 6, false, false, nullptr, true,
       kvUnit::invalidValue()},
      {"velocity freed in every step, blank at time zero", BC_VELOCITY, 6, false, false, nullptr, true,
       kvUnit::invalidValue()},
      {"acceleration freed in every step, blank at time zero", BC_ACCELERATION, 3, false, false, nullptr, true,
       kvUnit::invalidValue()},
      {"remote displacement freed in every step, blank at time zero", BC_REMOTE_DISPLACEMENT, 6, false, false, nullptr,
       true, kvUnit::invalidValue()},
      {"temperature freed in every step", BC_TEMPERATURE, 1, false, false, nullptr, true},
      {"temperature imposed later, held at time zero", BC_TEMPERATURE, 1, false, true,
       "the temperature 4 (\"Move\") is imposed in load step 2 and left free in load step 1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-freed-motion", c.what);
    CAESet* set = radiossCase(7, true);
    ASSERT_TRUE(set->solvePart->setStepEndTimes(2, {1.0, 2.0}));
    auto* bc = new CAEBC(4, "Move", c.type, int(c.columns));
    const unsigned k = c.columns > 1 ? 1 : 0;
    auto flags = [&](bool y) {
      std::vector<bool> f(c.columns, false);
      f[k] = y;
      return f;
    };
    std::vector<double> values(c.columns, 0.0);
    values[k] = c.timeZeroValue;
    bc->addStep(0, 0.0, flags(c.step1 || c.atTimeZero), values, kvGph::ConditionStepValue);
    values[k] = 2.0;
    bc->addStep(1, 1.0, flags(c.step1), values, kvGph::ConditionStepValue);
    values[k] = 5.0;
    bc->addStep(2, 2.0, flags(c.step2), values, kvGph::ConditionStepValue);
    bc->onShellBody = true;
    bc->doubleList = {1.0};    // a remote displacement's rigid-body mass
    bc->rigidBodyIndex = 20;   // and its reference node
    set->bcSet->addBC(bc);
    RadiossDecks d = writeDecks(set, dir);
    if (!writtenUnlessRefused(d, c.refusal)) continue;
    // A component or temperature no load step imposes has no card and no curve.
    const bool imposed = c.step1 || c.step2;
    EXPECT_EQ(count(d.starterText, "/FUNCT/4" + std::to_string(k) + "\n"), imposed ? 1u : 0u) << d.starterText;
    if (imposed) continue;
    for (const char* card : {"/IMPDISP/", "/IMPVEL/", "/IMPACC/", "/IMPTEMP/"})
      EXPECT_EQ(d.starterText.find(card), std::string::npos) << card << "\n" << d.starterText;
  }
}

// A motion or load card names the /FUNCT/ of its component's values over the load steps. Where a
// step's row of the condition lacks that component (a row of the translations alone beside one of
// all six), the curve has no value for that step: the card went out naming a /FUNCT/ that the
// starter did not hold, and the deck was reported written. Such a condition refuses the starter
// and the earlier one stays; the refusal names the condition, the step and the component.
TEST(RadiossDecks, AComponentMissingFromALoadStepsRowRefusesTheStarter) {
  struct Case {
    const char* what;
    BCType type;
    std::vector<std::vector<double>> rows;  // steps 0, 1, ...
    const char* why;
  } cases[] = {
      {"rotation", BC_DISPLACEMENT, {{0, 0, 0}, {1, 0, 0, 0.5, 0, 0}},
       "the row of load step 0 of the displacement 4 (\"Ragged\") has no value of component 4"},
      {"moment", BC_NODAL_FORCE, {{0, 0, 0}, {0, 0, 10, 0, 0, 3}},
       "the row of load step 0 of the nodal force 4 (\"Ragged\") has no value of component 6"},
      {"velocity", BC_VELOCITY, {{0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}, {2, 0}},
       "the row of load step 2 of the velocity 4 (\"Ragged\") has no value of component 3"},
      {"remote", BC_REMOTE_DISPLACEMENT, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0.25, 0}, {0, 0, 0}},
       "the row of load step 2 of the remote displacement 4 (\"Ragged\") has no value of component 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-ragged-rows", c.what);
    CAESet* set = radiossCase(1, true);
    auto* bc = new CAEBC(4, "Ragged", c.type, 6);
    for (std::size_t s = 0; s < c.rows.size(); ++s)
      bc->addStep(int(s), double(s), std::vector<bool>(c.rows[s].size(), true), c.rows[s], kvGph::ConditionStepValue);
    bc->onShellBody = true;  // the nodes of a shell, which turn
    if (c.type == BC_REMOTE_DISPLACEMENT) {
      bc->doubleList = {1.0};
      bc->rigidBodyIndex = 100;
    }
    set->bcSet->addBC(bc);
    expectRefusedKeepingTheOld(writeDecks(set, dir),
                               std::string("a boundary condition of the case cannot be written for OpenRadioss: ") + c.why);
  }
}

// A boundary condition the starter has no card for otherwise (a number whose curves pass the
// deck's integers, a fixed support without its six flags in load step 1, a convection without the
// film coefficient of load step 1, a remote displacement without its mass) was refused as "a
// boundary condition of the case cannot be written for OpenRadioss" alone: the refusal names the
// condition and its fault, the earlier starter kept.
TEST(RadiossDecks, ABoundaryConditionTheStarterCannotTakeIsNamedWithItsFault) {
  auto condition = [](unsigned id, BCType type, std::vector<std::vector<double>> rows) {
    auto* bc = new CAEBC(id, "Held", type, int(rows.front().size()));
    for (std::size_t s = 0; s < rows.size(); ++s)
      bc->addStep(int(s), double(s), std::vector<bool>(rows[s].size(), true), rows[s], kvGph::ConditionStepValue);
    return bc;
  };
  const struct {
    const char* what;
    std::function<CAEBC*()> make;
    const char* why;
  } cases[] = {
      {"a force of a number beyond the curves",
       [&] { return condition(300000000, BC_FORCE, {{0, 0, 0}, {0, 5, 0}}); },
       "the force 300000000 (\"Held\") has a number whose card or curve numbers are beyond the integers of the "
       "OpenRadioss starter"},
      {"a fixed support of three flags", [&] { return condition(4, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}); },
       "the fixed support 4 (\"Held\") has no row of six components in load step 1, which its /BCS/ card takes"},
      {"a convection of one row", [&] { return condition(4, BC_CONVECTION, {{10.0, 300.0}}); },
       "the convection 4 (\"Held\") has no row of load step 1, whose film coefficient its /CONVEC/ card takes"},
      {"a remote displacement without its mass",
       [&] {
         CAEBC* bc = condition(4, BC_REMOTE_DISPLACEMENT, {{0, 0, 0, 0, 0, 0}, {0, 0, 0.1, 0, 0, 0}});
         bc->rigidBodyIndex = 100;
         return bc;
       },
       "the remote displacement 4 (\"Held\") has no rigid-body mass, which its /RBODY/ card takes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folderWithOldStarter("radioss-bc-fault", c.what);
    CAESet* set = radiossCase(1, true);
    set->bcSet->addBC(c.make());
    expectRefusedKeepingTheOld(writeDecks(set, dir),
                               std::string("a boundary condition of the case cannot be written for OpenRadioss: ") + c.why);
  }
}

// An initial velocity given to all bodies lists no parts of its own: its /GRNOD/PART/ group,
// which its /INIVEL/TRA/ card names, holds every part of the case, where it held none and no node
// started moving. One scoped to parts keeps its own.
TEST(RadiossDecks, AnInitialVelocityOnAllBodiesStartsEveryPart) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  const fs::path dir = ownFolder("radioss-initial-velocity");
  CAESet* set = radiossCase(1, true);
  for (unsigned part : {4u, 9u}) {
    auto* dc = new CAEDC(part == 4 ? "Block" : "Plate", &steel);
    dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    set->dcSet->add(part, dc);
  }
  set->icSet->addIC(new CAEIC(5, BC_INITIAL_VELOCITY, "All", true, {}, {0.0, 0.0, 2.0}));
  set->icSet->addIC(new CAEIC(6, BC_INITIAL_VELOCITY, "Plate only", false, {9}, {1.0, 0.0, 0.0}));
  RadiossDecks d = writeDecks(set, dir);
  ASSERT_TRUE(d.starter) << d.error;
  for (const auto& [id, parts] : std::map<std::string, std::string>{{"5", col("4") + col("9")}, {"6", col("9")}}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(fields(cardLines(d.starterText, "/INIVEL/TRA/" + id).at(1).substr(60), 10).at(0), id) << d.starterText;
    const std::vector<std::string> group = cardLines(d.starterText, "/GRNOD/PART/" + id);
    ASSERT_EQ(group.size(), 2u) << d.starterText;
    EXPECT_EQ(group[1], parts);
  }
}

// The decks of an explicit SI case of one solid part "Block" (id 4) of `material` starting with
// the initial velocity `values` (id 5, named `name`) and the initial conditions `others`,
// written in `dir` over an earlier starter "old".
RadiossDecks blockStartingWith(ccxTest::DeckMaterial& material, const fs::path& dir, const char* name,
                               const std::vector<double>& values, const std::vector<CAEIC*>& others = {}) {
  fs::create_directories(dir);
  writeFile(dir / "radioss_korvan_0000.rad", "old\n");
  CAESet* set = radiossCase(1, true);
  auto* dc = new CAEDC("Block", &material);
  dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
  set->dcSet->add(4, dc);
  set->icSet->addIC(new CAEIC(5, BC_INITIAL_VELOCITY, name, true, {}, values));
  for (CAEIC* ic : others) set->icSet->addIC(ic);
  return writeDecks(set, dir);
}

// /INIVEL/TRA starts the bodies moving along x, y and z alone: an initial velocity that also
// turns them refuses the starter, where its rotations were left out without a word. Rotations
// of 0 (or left blank) start nothing and are written as before.
TEST(RadiossDecks, AnInitialVelocityThatTurnsItsBodiesRefusesTheStarter) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  const double blank = kvUnit::invalidValue();
  struct Case {
    const char* what;
    std::vector<double> values;
    bool written;
  } cases[] = {
      {"spinning about z", {1.0, 0.0, 0.0, 0.0, 0.0, 5.0}, false},
      {"spinning about x", {0.0, 0.0, 0.0, -0.5, 0.0, 0.0}, false},
      {"rotations at rest", {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, true},
      {"rotations left blank", {1.0, 0.0, 0.0, blank, blank, blank}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadiossDecks d = blockStartingWith(steel, ownFolder("radioss-initial-spin") / c.what, "Spin", c.values);
    if (!c.written) {
      expectRefusedKeepingTheOld(d, "the initial velocity 5 (\"Spin\") turns its bodies");
      continue;
    }
    ASSERT_TRUE(d.starter) << d.error;
    EXPECT_EQ(fields(cardLines(d.starterText, "/INIVEL/TRA/5").at(1), 20).at(0), "1") << d.starterText;
  }
}

// An initial velocity of NaN or an infinity (or of fewer than three components) refuses the
// starter, naming the condition and its fault, and keeps the earlier one, where /INIVEL/TRA
// carried nan or inf and the deck was reported written.
TEST(RadiossDecks, AnInitialVelocityOfNoNumberRefusesTheStarter) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<double> values;
    const char* why;  // nullptr: written
  } cases[] = {
      {"a number", {1.0, -2.0, 0.5}, nullptr},
      {"no number", {1.0, nan, 0.0}, "component 2 of the initial velocity 5 (\"Start\") is no number"},
      {"infinite", {-inf, 0.0, 0.0}, "component 1 of the initial velocity 5 (\"Start\") is no number"},
      {"two components", {1.0, 0.0}, "the initial velocity 5 (\"Start\") has 2 components, where its /INIVEL/TRA card "
                                     "takes 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadiossDecks d = blockStartingWith(steel, ownFolder("radioss-initial-numbers") / c.what, "Start", c.values);
    if (c.why) {
      expectRefusedKeepingTheOld(d, std::string("an initial condition of the case cannot be written for OpenRadioss: ") +
                                        c.why);
      continue;
    }
    ASSERT_TRUE(d.starter) << d.error;
    EXPECT_EQ(fields(cardLines(d.starterText, "/INIVEL/TRA/5").at(1), 20).at(1), "-2") << d.starterText;
  }
}

// The starter carries initial velocities alone (/INIVEL/TRA): an initial condition of another
// kind (an initial temperature of a heat study, an initial displacement, acceleration or
// pressure) refuses it naming that condition, where the refusal said only that "an initial
// condition of the case" could not be written, leaving the user to guess which and why. An
// initial velocity beside it is still written on its own.
TEST(RadiossDecks, AnInitialConditionOfAnotherKindThanVelocityIsRefusedByName) {
  ccxTest::DeckMaterial steel(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
  struct Case {
    BCType kind;
    std::vector<double> values;
    const char* refusal;
  } cases[] = {
      {BC_INITIAL_TEMPERATURE, {293.15}, "the initial temperature 6 (\"Other\") has no OpenRadioss card"},
      {BC_INITIAL_DISPLACEMENT, {0.0, 0.001, 0.0}, "the initial displacement 6 (\"Other\") has no OpenRadioss card"},
      {BC_INITIAL_ACCELERATION, {0.0, 0.0, 9.81}, "the initial acceleration 6 (\"Other\") has no OpenRadioss card"},
      {BC_INITIAL_PRESSURE, {1e5}, "the initial pressure 6 (\"Other\") has no OpenRadioss card"},
      {BC_INITIAL_VELOCITY, {0.0, 1.0, 0.0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal ? c.refusal : "a second initial velocity");
    const RadiossDecks d = blockStartingWith(steel, ownFolder("radioss-initial-kinds") / std::to_string(int(c.kind)),
                                             "Start", {2.0, 0.0, 0.0}, {new CAEIC(6, c.kind, "Other", true, {}, c.values)});
    if (!writtenUnlessRefused(d, c.refusal)) continue;
    EXPECT_EQ(fields(cardLines(d.starterText, "/INIVEL/TRA/5").at(1), 20).at(0), "2") << d.starterText;
    EXPECT_EQ(fields(cardLines(d.starterText, "/INIVEL/TRA/6").at(1), 20).at(1), "1") << d.starterText;
  }
}

// OpenRadioss turns nodes in radians per second: an angular velocity the case holds in
// revolutions per minute goes out converted, where its number went out as it was.
TEST(RadiossDecks, AnImposedAngularVelocityIsInRadiansPerSecond) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitType saved = hub->systems.angularVelocity;
  for (const auto& [unit, perSecond] : std::map<int, double>{{441, 60.0}, {448, 2.0 * std::numbers::pi}}) {
    SCOPED_TRACE(unit);
    hub->systems.angularVelocity = kvUnit::UnitType(unit);
    const fs::path dir = ownFolder("radioss-spin") / std::to_string(unit);
    fs::create_directories(dir);
    CAESet* set = radiossCase(1, true);
    auto* spin = new CAEBC(4, "Spin", BC_VELOCITY, 6);
    const std::vector<bool> imposed{false, false, false, false, false, true};
    spin->addStep(0, 0.0, imposed, std::vector<double>(6, 0.0), kvGph::ConditionStepValue);
    spin->addStep(1, 1.0, imposed, {0, 0, 0, 0, 0, 60.0}, kvGph::ConditionStepValue);
    spin->onShellBody = true;  // the nodes of a shell, which turn
    set->bcSet->addBC(spin);
    RadiossDecks d = writeDecks(set, dir);
    hub->systems.angularVelocity = saved;
    ASSERT_TRUE(d.starter) << d.error;
    const std::vector<std::string> curve = cardLines(d.starterText, "/FUNCT/45");
    ASSERT_EQ(curve.size(), 3u) << d.starterText;
    EXPECT_NEAR(std::stod(curve[2].substr(20, 20)), perSecond, 1e-6 * perSecond) << curve[2];
  }
  hub->systems.angularVelocity = saved;
}

// The reals of a card carry as many digits as their field holds: two load steps a tenth of a
// millisecond apart keep their own times, and a force keeps its digits, where six significant
// digits made both times 100 and the force 1.23457e+06.
TEST(Radioss, CurveValuesKeepTheirDigits) {
  CAEBC force(4, "F", BC_FORCE, 3);
  force.addStep(0, 0.0, {false, false, false}, {0, 0, 0}, kvGph::ConditionStepValue);
  force.addStep(1, 100.0001, {false, true, false}, {0, 1234567.891, 0}, kvGph::ConditionStepValue);
  force.addStep(2, 100.0002, {false, true, false}, {0, -1.0 / 3.0, 0}, kvGph::ConditionStepValue);
  const std::string text = cards([&](std::ofstream& o) { EXPECT_TRUE(force.writeToRadioss(o)); });
  const std::vector<std::string> curve = cardLines(text, "/FUNCT/41");
  ASSERT_EQ(curve.size(), 4u) << text;
  const std::vector<std::pair<double, double>> expected{{0.0, 0.0}, {100.0001, 1234567.891}, {100.0002, -1.0 / 3.0}};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const std::string& row = curve[k + 1];
    ASSERT_EQ(row.size(), 40u) << row;
    EXPECT_NEAR(std::stod(row.substr(0, 20)), expected[k].first, 1e-12 * std::abs(expected[k].first)) << row;
    EXPECT_NEAR(std::stod(row.substr(20, 20)), expected[k].second, 1e-12 * std::abs(expected[k].second)) << row;
  }
}

// OpenRadioss strains a body by the integral of its instantaneous coefficient, read linearly
// between the curve's points; a secant table (the coefficient linear between its rows, about its
// reference) goes out as alpha_s + (T - Tref) d(alpha_s)/dT, which is linear within each
// interval and jumps at a row, where the secant bends: a pair of points a hair on either side of
// the row takes the jump. numpy integrates the curve of a table over uneven rows to the strain
// from its first row to the middle of every interval and to 100 K past its last row, where the
// secant is held, alpha_s(T) (T - Tref) at each end; and on a quadratic
// secant over even rows the limits of the coefficient at an inner row lie on either side of
// numpy's derivative of that strain polynomial, by the same amount. (The slopes numpy.gradient takes at the inner rows
// of the uneven table, a second-order derivative of a smooth secant, would miss its integral by
// 0.16 %.)
TEST(Radioss, ASecantExpansionTableGoesOutAsTheCoefficientWhoseIntegralIsItsStrain) {
  kvMat::MaterialHub::initialize(0);
  {
    const kvMat::DeckUnitScope kelvin{1};
    const double tref = 293.15;
    auto secant = [&](double T) { return 1.1e-5 + 2e-8 * (T - tref) + 3e-11 * (T - tref) * (T - tref); };
    struct Table {
      const char* what;
      std::vector<double> t;  // kelvin
    };
    for (const Table& table : {Table{"uneven", {293.15, 313.15, 473.15, 573.15, 873.15, 1093.15}},
                               Table{"even", {293.15, 393.15, 493.15, 593.15, 693.15}}}) {
      kvMat::MyMaterial steel(3, "Steel");
      auto* expansion = new kvMat::IsotropicThermalExpansion(1.1e-5, kvUnit::UnitType(35), tref, kvUnit::UnitType(31));
      std::vector<double> s;
      for (double T : table.t) s.push_back(secant(T));
      ASSERT_TRUE(expansion->setTable(table.t, kvUnit::UnitType(31), s, kvUnit::UnitType(35)));
      steel.addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion, expansion);
      kvMat::MaterialWriterDS data(3, "Steel", 1, false);
      const std::string text = cards([&](std::ofstream& o) { EXPECT_TRUE(expansion->writeToRadioss(o, data)); });
      const std::vector<std::string> curve = cardLines(text, "/FUNCT/3000");
      ASSERT_GT(curve.size(), table.t.size() + 1) << text;
      QStringList ts, as, rows;
      std::vector<double> x, alpha;
      for (std::size_t k = 1; k < curve.size(); ++k) {
        ts << QString::fromStdString(curve[k].substr(0, 20)).trimmed();
        as << QString::fromStdString(curve[k].substr(20, 20)).trimmed();
        x.push_back(std::stod(curve[k].substr(0, 20)));
        alpha.push_back(std::stod(curve[k].substr(20, 20)));
      }
      for (double T : table.t) rows << QString::number(T, 'g', 17);
      // The ends of the integrals: the middle of each interval, and 100 K past the last row.
      std::vector<double> ends;
      QStringList endTexts;
      for (std::size_t k = 1; k < table.t.size(); ++k) ends.push_back(0.5 * (table.t[k - 1] + table.t[k]));
      ends.push_back(table.t.back() + 100.0);
      for (double T : ends) endTexts << QString::number(T, 'g', 17);
      // The material's secant: linear between the rows, held beyond them.
      auto materialSecant = [&](double T) {
        if (T >= table.t.back()) return s.back();
        std::size_t k = 1;
        while (table.t[k] < T) ++k;
        return s[k - 1] + (s[k] - s[k - 1]) * (T - table.t[k - 1]) / (table.t[k] - table.t[k - 1]);
      };
      const ProcessResult r =
          run(python(),
              {"-c",
               "import sys, numpy as np\n"
               "t = np.array([float(x) for x in sys.argv[1].split(',')])\n"
               "a = np.array([float(x) for x in sys.argv[2].split(',')])\n"
               "rows = np.array([float(x) for x in sys.argv[4].split(',')])\n"
               "tref = float(sys.argv[3])\n"
               "strain = np.polymul(np.array([3e-11, 2e-8, 1.1e-5]), np.array([1.0, 0.0]))\n"
               "def integral(lo, hi):\n"
               "    x = np.concatenate(([lo], t[(t > lo) & (t < hi)], [hi]))\n"
               "    return np.trapz(np.interp(x, t, a), x)\n"
               "ends = np.array([float(x) for x in sys.argv[5].split(',')])\n"
               "print(' '.join(repr(integral(rows[0], b)) for b in ends))\n"
               "print(' '.join(repr(v) for v in np.polyval(np.polyder(strain), rows - tref)))\n",
               ts.join(','), as.join(','), QString::number(tref, 'g', 17), rows.join(','), endTexts.join(',')},
              ownFolder("radioss"));
      ASSERT_EQ(r.exitCode, 0) << r.output;
      std::istringstream out(r.output);
      for (double T : ends) {
        double integral = 0.0;
        out >> integral;
        const double strain = materialSecant(T) * (T - tref) - s.front() * (table.t.front() - tref);
        // The curve's numbers hold 12 digits.
        EXPECT_NEAR(integral, strain, 1e-9 * strain) << table.what << " to " << T << " K\n" << text;
      }
      std::vector<double> exact;
      for (double v; out >> v;) exact.push_back(v);
      ASSERT_EQ(exact.size(), table.t.size()) << r.output;
      if (std::string(table.what) != "even") continue;
      for (std::size_t k = 1; k + 1 < table.t.size(); ++k) {
        // The pair of points about the row.
        std::size_t i = 0;
        while (i + 1 < x.size() && !(x[i] < table.t[k] && x[i + 1] > table.t[k])) ++i;
        ASSERT_TRUE(i >= 1 && i + 2 < x.size()) << table.t[k] << " K\n" << text;
        // The coefficient's limits at the row, on the lines of the intervals on either side.
        auto on = [&](std::size_t a, std::size_t b) {
          return alpha[a] + (alpha[b] - alpha[a]) * (table.t[k] - x[a]) / (x[b] - x[a]);
        };
        EXPECT_NEAR(0.5 * (on(i - 1, i) + on(i + 1, i + 2)), exact[k], 1e-9 * exact[k]) << table.t[k] << " K\n" << text;
      }
    }
  }
  kvMat::MaterialHub::destruct();
}
