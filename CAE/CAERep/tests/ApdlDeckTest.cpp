// The APDL deck: read by a reader of the command table (processor levels, field slots, the mesh
// file of its /INPUT line), the constraints and loads in their documented fields, the load steps
// of one solution, and decks that keep the previous one when they cannot be written.

#include "ApdlControl.h"
#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAEContact.h"
#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAEIC.h"
#include "CAEICS.h"
#include "CAESolve.h"
#include "CcxFixture.h"
#include "DeckSyntax.h"
#include "DriverApdlKMDataWriteMesh.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MutationSupport.h"
#include "kvUnitSentinel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <unistd.h>

using namespace kvCAE;
using namespace caseTest;
using namespace ccxTest;
using deckSyntax::ApdlCommand;

namespace {

// The mesh file as the mesh database's APDL writer writes it: /PREP7, nodes, elements, the node
// components of the conditions, FINISH.
const char* meshText =
    "! APDL mesh written by Korvan\n/PREP7\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nET,1,SOLID285\nTYPE,1\n"
    "MAT,1\nSECNUM,\nEN,1,1,2,3,4\nNSEL,S,NODE,,1,3\nCM,ID_3,NODE\nNSEL,ALL\nNSEL,S,NODE,,4,4\nCM,ID_5,NODE\n"
    "NSEL,ALL\nNSEL,S,NODE,,2,4\nCM,ID_6,NODE\nNSEL,ALL\nCM,ID_8,NODE\nFINISH\n";

CAEBC* condition(unsigned id, BCType type, const char* name, std::vector<bool> flags, std::vector<std::vector<double>> rows) {
  auto* bc = new CAEBC(id);
  bc->setCombo(id, name, type, 3);
  bc->addStep(0, 0.0, std::vector<bool>(flags.size(), false), std::vector<double>(rows[0].size(), 0.0),
              kvGph::ConditionStepValue);
  for (std::size_t s = 0; s < rows.size(); ++s)
    bc->addStep(unsigned(s + 1), double(s + 1), flags, rows[s], kvGph::ConditionStepValue);
  return bc;
}

struct Apdl {
  std::unique_ptr<DeckMaterial> material{new DeckMaterial(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5)};
  CAERep repository;
  CAESet* set;
  fs::path folder;
  ApdlControl writer;
  Apdl(eAnalysisType analysis, unsigned steps = 2) {
    set = barCase(1, PHYSICS_STRUCTURAL, analysis, std::vector<int>(steps, CCX_STATIC), material.get());
    repository.add(1, set);
    repository.setActiveDocument(1, "Bar", "APDL");
    folder = ownFolder("apdl-deck");
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeFile(folder / "apdlmesh_korvan.dat", meshText);
  }
  void add(CAEBC* bc) { set->bcSet->addBC(bc); }
  bool write() { return writer.writeScripts(folder.string(), &repository); }
  std::string deck() const { return readFile(folder / "apdl_korvan.dat"); }
  std::vector<ApdlCommand> commands() const {
    std::vector<ApdlCommand> c;
    std::string error;
    EXPECT_TRUE(deckSyntax::parseApdl(folder.string(), "apdl_korvan.dat", c, error)) << error << "\n" << deck();
    return c;
  }
};

/// The commands of the deck itself (not of the mesh file), as "NAME,field,..." lines.
std::vector<std::string> deckLines(const std::vector<ApdlCommand>& commands, const std::set<std::string>& names) {
  std::vector<std::string> out;
  for (const ApdlCommand& c : commands) {
    if (c.file != "apdl_korvan.dat" || !names.count(c.name)) continue;
    std::string l = c.name;
    for (const std::string& f : c.fields) l += "," + f;
    out.push_back(l);
  }
  return out;
}

// Writes the deck over a previous one: without a reason it is written; with one it is refused
// with the reason in its error, and the previous deck stays as it was.
void expectWrittenOrRefused(Apdl& a, const char* reason) {
  writeFile(a.folder / "apdl_korvan.dat", "! previous deck\n");
  const bool written = a.write();
  EXPECT_EQ(written, reason == nullptr) << a.writer.error();
  if (written) return;
  EXPECT_NE(a.writer.error().find(reason), std::string::npos) << a.writer.error();
  EXPECT_EQ(a.deck(), "! previous deck\n");
}

}  // namespace

TEST(ApdlDeck, StaticStepsInOneSolutionWithTheirLoads) {
  Apdl a(ANALYSIS_STATIC);
  a.add(condition(3, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), {std::vector<double>(6, 0.0)}));
  a.add(condition(5, BC_DISPLACEMENT, "Top", {false, false, true, false, false, false},
                  {{0, 0, 0.25, 0, 0, 0}, {0, 0, 9, 0, 0, 0}}));
  a.add(condition(6, BC_PRESSURE, "Face", {true}, {{2.5e6}, {5e6}}));
  a.add(condition(8, BC_FORCE, "Pull", {true, true, true}, {{0, 0, 100}, {0, 0, 200}}));
  a.add(condition(9, BC_VELOCITY, "Moving\n/SYS,rm -rf $ /EXIT", {true, true, true}, {{1, 0, 0}, {1, 0, 0}}));
  auto* gravity = new CAEBodyC(4);
  gravity->setCombo(4, "g", BC_EARTH_GRAVITY, 0);
  gravity->addStep(0, 0.0, {false, false, false}, {0, 0, 0}, kvGph::ConditionStepValue);
  gravity->addStep(1, 1.0, {true, true, true}, {0, 0, -9.81}, kvGph::ConditionStepValue);
  gravity->addStep(2, 2.0, {true, true, true}, {0, 0, -9.81}, kvGph::ConditionStepValue);
  a.set->dcSet->add(4u, gravity);
  ASSERT_TRUE(a.write()) << a.writer.error();
  const std::vector<ApdlCommand> c = a.commands();
  const std::vector<std::string> solution =
      deckLines(c, {"/SOLU", "ANTYPE", "NLGEOM", "TIME", "NSUBST", "D", "F", "SF", "ACEL", "CMSEL", "SOLVE", "FINISH",
                    "/POST1", "SET", "/INPUT", "*GET"});
  const std::vector<std::string> expected = {
      "/INPUT,'apdlmesh_korvan','dat'", "/SOLU", "ANTYPE,0", "NLGEOM,OFF",
      "CMSEL,S,ID_3", "D,ALL,UX,0", "D,ALL,UY,0", "D,ALL,UZ,0", "D,ALL,ROTX,0", "D,ALL,ROTY,0", "D,ALL,ROTZ,0",
      "CMSEL,S,ID_5", "D,ALL,UZ,0.25",
      "TIME,1", "NSUBST,1", "ACEL,0,0,9.81", "CMSEL,S,ID_6", "SF,ALL,PRES,2500000", "CMSEL,S,ID_8", "*GET,KV_NN,NODE,0,COUNT",
      "F,ALL,FZ,100/KV_NN", "SOLVE",
      "TIME,2", "NSUBST,1", "CMSEL,S,ID_5", "D,ALL,UZ,9", "ACEL,0,0,9.81", "CMSEL,S,ID_6", "SF,ALL,PRES,5000000", "CMSEL,S,ID_8", "*GET,KV_NN,NODE,0,COUNT",
      "F,ALL,FZ,200/KV_NN", "SOLVE",
      "FINISH", "/POST1", "SET,1,LAST", "SET,2,LAST", "FINISH"};
  EXPECT_EQ(solution, expected);
  // Each D, F and SF stands in the solution processor; the name with a line feed stays a comment.
  for (const ApdlCommand& x : c) {
    if (x.name == "D" || x.name == "F" || x.name == "SF") {
      EXPECT_EQ(x.level, "SOLU");
    }
  }
  const std::string deck = a.deck();
  EXPECT_NE(deck.find("\n! Korvan: \"Moving/SYS,rm -rf  /EXIT\" (type 13) is not exported to APDL yet.\n"), std::string::npos)
      << deck;
  EXPECT_FALSE(a.writer.warnings().empty());
}

TEST(ApdlDeck, LaterStepsChangeTheirConstraints) {
  Apdl a(ANALYSIS_STATIC, 3);
  // Held in x, y and z at 0, 0, 0.1; the same in step 2 (nothing to write); in step 3 released in
  // y and moved to 0.3 in z.
  auto* top = new CAEBC(5);
  top->setCombo(5, "Top", BC_DISPLACEMENT, 3);
  top->addStep(0, 0.0, std::vector<bool>(6, false), std::vector<double>(6, 0.0), kvGph::ConditionStepValue);
  top->addStep(1, 1.0, {true, true, true, false, false, false}, {0, 0, 0.1, 0, 0, 0}, kvGph::ConditionStepValue);
  top->addStep(2, 2.0, {true, true, true, false, false, false}, {0, 0, 0.1, 0, 0, 0}, kvGph::ConditionStepValue);
  top->addStep(3, 3.0, {true, false, true, false, false, false}, {0, 0, 0.3, 0, 0, 0}, kvGph::ConditionStepValue);
  a.add(top);
  // A support whose first row is malformed takes effect from step 2, its first whole row.
  auto* base = new CAEBC(3);
  base->setCombo(3, "Base", BC_FIXED_SUPPORT, 3);
  base->addStep(1, 1.0, {true, true, true}, {0, 0, 0}, kvGph::ConditionStepValue);
  base->addStep(2, 2.0, std::vector<bool>(6, true), std::vector<double>(6, 0.0), kvGph::ConditionStepValue);
  a.add(base);
  ASSERT_TRUE(a.write()) << a.writer.error();
  const std::vector<std::string> lines =
      deckLines(a.commands(), {"TIME", "CMSEL", "D", "DDELE", "SOLVE"});
  const std::vector<std::string> expected = {
      "CMSEL,S,ID_5", "D,ALL,UX,0", "D,ALL,UY,0", "D,ALL,UZ,0.1",
      "TIME,1", "SOLVE",
      "TIME,2", "CMSEL,S,ID_3", "D,ALL,UX,0", "D,ALL,UY,0", "D,ALL,UZ,0", "D,ALL,ROTX,0", "D,ALL,ROTY,0", "D,ALL,ROTZ,0",
      "SOLVE",
      "TIME,3", "CMSEL,S,ID_5", "DDELE,ALL,UY", "D,ALL,UZ,0.3", "CMSEL,S,ID_3", "D,ALL,UY,0", "SOLVE"};
  EXPECT_EQ(lines, expected) << a.deck();
}

TEST(ApdlDeck, AReleaseKeepsTheConstraintsOfTheNodesItShares) {
  // The side (nodes 2 to 4) holds y in step 1 and lets it go in step 2, while the base (nodes 1
  // to 3) stays fixed: nodes 2 and 3 must stay held in y, and the base's y at 0.05 moves with it.
  Apdl a(ANALYSIS_STATIC);
  a.add(condition(3, BC_DISPLACEMENT, "Base", std::vector<bool>(6, true),
                  {std::vector<double>(6, 0.0), {0, 0.05, 0, 0, 0, 0}}));
  auto* side = new CAEBC(6);
  side->setCombo(6, "Side", BC_DISPLACEMENT, 3);
  side->addStep(0, 0.0, std::vector<bool>(6, false), std::vector<double>(6, 0.0), kvGph::ConditionStepValue);
  side->addStep(1, 1.0, {false, true, false, false, false, false}, std::vector<double>(6, 0.0), kvGph::ConditionStepValue);
  side->addStep(2, 2.0, std::vector<bool>(6, false), std::vector<double>(6, 0.0), kvGph::ConditionStepValue);
  a.add(side);
  ASSERT_TRUE(a.write()) << a.writer.error();
  const std::vector<std::string> lines = deckLines(a.commands(), {"TIME", "CMSEL", "D", "DDELE", "SOLVE"});
  const std::vector<std::string> expected = {
      "CMSEL,S,ID_3", "D,ALL,UX,0", "D,ALL,UY,0", "D,ALL,UZ,0", "D,ALL,ROTX,0", "D,ALL,ROTY,0", "D,ALL,ROTZ,0",
      "CMSEL,S,ID_6", "D,ALL,UY,0",
      "TIME,1", "SOLVE",
      "TIME,2", "CMSEL,S,ID_3", "D,ALL,UY,0.05", "CMSEL,S,ID_6", "DDELE,ALL,UY", "CMSEL,S,ID_3", "D,ALL,UY,0.05",
      "SOLVE"};
  EXPECT_EQ(lines, expected) << a.deck();
}

TEST(ApdlDeck, AnalysisKinds) {
  {
    Apdl a(ANALYSIS_TRANSIENT);
    ASSERT_TRUE(a.set->solvePart->setStepEndTimes(2, {1.0, 2.0}));
    SubstepData sub;
    sub.autoTimeStepping = 2;
    sub.defineBy = 1;
    sub.initialTimeStep = sub.minimumTimeStep = sub.maximumTimeStep = 0.1;
    ASSERT_TRUE(a.set->solvePart->setSubstepSettings(sub));
    ASSERT_TRUE(a.write()) << a.writer.error();
    EXPECT_EQ(deckLines(a.commands(), {"ANTYPE", "TIME", "NSUBST"}),
              (std::vector<std::string>{"ANTYPE,4", "TIME,1", "NSUBST,10", "TIME,2", "NSUBST,10"}));
  }
  {
    Apdl a(ANALYSIS_MODAL, 1);
    a.set->solvePart->modeCount = 3;
    ASSERT_TRUE(a.write()) << a.writer.error();
    EXPECT_EQ(deckLines(a.commands(), {"ANTYPE", "MODOPT", "MXPAND", "SOLVE", "SET"}),
              (std::vector<std::string>{"ANTYPE,2", "MODOPT,LANB,3", "MXPAND,3,,,YES", "SOLVE", "SET,1,1", "SET,1,2",
                                        "SET,1,3"}));
  }
  {
    // Without load steps the deck is still complete: mesh, constraints, no solve.
    Apdl a(ANALYSIS_STATIC);
    a.set->solvePart->loadStepCount = 0;
    a.add(condition(3, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), {std::vector<double>(6, 0.0)}));
    ASSERT_TRUE(a.write()) << a.writer.error();
    const std::vector<std::string> lines = deckLines(a.commands(), {"SOLVE", "D"});
    EXPECT_EQ(lines.size(), 6u);
  }
}

// APDL substitutes a parameter between two percent signs of a title, ends the title at a comment
// mark and reads 72 characters of it: the project's name goes on the title line without those
// signs, cut between characters, where "a%b%c" showed the value of B (or an error) and "Rig!2"
// showed "Rig"; the comment line above keeps the whole name.
TEST(ApdlDeck, TheTitleShowsTheProjectsNameAndSubstitutesNothing) {
  const std::string longName = std::string(70, 'x') + "\xc3\xa9\xc3\xa9";  // two-byte characters across column 72
  const struct {
    std::string name, title;
  } cases[] = {
      {"100% steel", "100 steel"},
      {"a%b%c", "abc"},
      {"Rig! rev 2, 5 mm", "Rig rev 2, 5 mm"},
      {"x$y", "xy"},
      {longName, std::string(70, 'x') + "\xc3\xa9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Apdl a(ANALYSIS_STATIC, 1);
    a.set->systemPart->projectName = c.name;
    ASSERT_TRUE(a.write()) << a.writer.error();
    a.commands();
    const std::string deck = a.deck();
    const std::size_t at = deck.find("\n/TITLE,");
    ASSERT_NE(at, std::string::npos) << deck;
    const std::size_t from = at + 8;
    EXPECT_EQ(deck.substr(from, deck.find('\n', from) - from), c.title) << deck;
  }
}

// The end times of the steps go out in the deck's seconds, as the CalculiX, Abaqus and FrontISTR
// decks give them, where a case of a time-scaled system gave its own units (TIME,1000000 for the
// first second of a transient study in microseconds); the substeps count the same.
TEST(ApdlDeck, StepTimesInSecondsFromTimeScaledSystems) {
  for (const TimeScaledSystem sys : timeScaledSystems) {
    SCOPED_TRACE(sys.id);
    for (const eAnalysisType analysis : {ANALYSIS_TRANSIENT, ANALYSIS_STATIC}) {
      Apdl a(analysis);
      a.set->systemPart->unitSystem = int(sys.id);
      fixedTimeSteps(*a.set, {1.0 * sys.perSecond, 3.0 * sys.perSecond}, 0.1 * sys.perSecond);
      ASSERT_TRUE(a.write()) << a.writer.error();
      const std::vector<std::string> lines = deckLines(a.commands(), {"TIME", "NSUBST"});
      if (analysis == ANALYSIS_TRANSIENT)
        EXPECT_EQ(lines, (std::vector<std::string>{"TIME,1", "NSUBST,10", "TIME,3", "NSUBST,20"})) << a.deck();
      else
        ASSERT_EQ(lines.size(), 4u) << a.deck();
      EXPECT_EQ(lines[0], "TIME,1") << a.deck();
      EXPECT_EQ(lines[2], "TIME,3") << a.deck();
    }
  }
}

// Each load step is divided by the substep rule of its own row, static steps as transient ones:
// step 1 of 10 substeps and step 2 of a time step of 0.5 over its length of 1 are NSUBST,10 and
// NSUBST,2, where a static study gave both steps the one rule of the settings.
TEST(ApdlDeck, EachStepTakesTheSubstepsOfItsOwnRow) {
  for (const eAnalysisType analysis : {ANALYSIS_STATIC, ANALYSIS_TRANSIENT}) {
    SCOPED_TRACE(int(analysis));
    Apdl a(analysis);
    CAESolve& solve = *a.set->solvePart;
    ASSERT_TRUE(solve.setStepEndTimes(2, {1.0, 2.0}));
    const SubstepData tenSubsteps{2, 0, 10, 10, 10, 0.1, 0.1, 0.1}, halfSeconds{2, 1, 2, 2, 2, 0.5, 0.5, 0.5};
    ASSERT_TRUE(solve.setSubstepSettings(tenSubsteps));
    ASSERT_TRUE(solve.setStepSubsteps({tenSubsteps, halfSeconds}));
    ASSERT_TRUE(a.write()) << a.writer.error();
    EXPECT_EQ(deckLines(a.commands(), {"TIME", "NSUBST"}),
              (std::vector<std::string>{"TIME,1", "NSUBST,10", "TIME,2", "NSUBST,2"}))
        << a.deck();
  }
}

// A static step whose time step divides it more often than a count holds (1e-10 over a step of 1)
// has no number of substeps: the deck is refused naming the step, where it went out as NSUBST,1,
// a step far coarser than asked told as written. So is one of 2.5e9 substeps (4e-10 over 1), past
// the 1e9 a transient step is refused beyond, which went out as NSUBST,2500000000.
TEST(ApdlDeck, AStaticStepOfMoreSubstepsThanACountHoldsIsRefused) {
  for (const double timeStep : {1e-10, 4e-10}) {
    SCOPED_TRACE(timeStep);
    Apdl a(ANALYSIS_STATIC);
    CAESolve& solve = *a.set->solvePart;
    ASSERT_TRUE(solve.setStepEndTimes(2, {1.0, 2.0}));
    const SubstepData tenSubsteps{2, 0, 10, 10, 10, 0.1, 0.1, 0.1},
        uncountable{2, 1, 2, 2, 2, timeStep, timeStep, timeStep};
    ASSERT_TRUE(solve.setSubstepSettings(tenSubsteps));
    ASSERT_TRUE(solve.setStepSubsteps({tenSubsteps, uncountable}));
    EXPECT_FALSE(a.write()) << a.deck();
    EXPECT_NE(a.writer.error().find("load step 2"), std::string::npos) << a.writer.error();
    EXPECT_NE(a.writer.error().find("longer time step"), std::string::npos) << a.writer.error();
  }
}

// A transient step is cut into substeps no longer than the time step asked, as the CalculiX,
// Elmer and FrontISTR decks cut it: a time step of 0.45 over a step of length 1 gives 3 substeps,
// where the nearest whole count gave 2 of 0.5; a time step within a rounding of a whole count
// (1/7 in 12 digits) gives that count, and one longer than the step a single substep.
TEST(ApdlDeck, TransientSubstepsAreNoLongerThanTheTimeStepAsked) {
  const struct {
    double dt;
    unsigned first, second;  // the substeps of steps [0, 1] and [1, 2.5]
  } cases[] = {
      {0.45, 3, 4}, {0.7, 2, 3}, {0.1, 10, 15}, {0.142857142857, 7, 11}, {0.3, 4, 5}, {3.0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    Apdl a(ANALYSIS_TRANSIENT);
    CAESolve& solve = *a.set->solvePart;
    ASSERT_TRUE(solve.setStepEndTimes(2, {1.0, 2.5}));
    const SubstepData rule{2, 1, 1, 1, 1, c.dt, c.dt, c.dt};
    ASSERT_TRUE(solve.setSubstepSettings(rule));
    ASSERT_TRUE(solve.setStepSubsteps({rule, rule}));
    ASSERT_TRUE(a.write()) << a.writer.error();
    EXPECT_EQ(deckLines(a.commands(), {"NSUBST"}),
              (std::vector<std::string>{"NSUBST," + std::to_string(c.first), "NSUBST," + std::to_string(c.second)}))
        << a.deck();
  }
}

// A load step of a transient study shorter than its time step is stepped whole, in one substep,
// as the study counts it: a step of 0.04 s under a time step of 0.1 s was refused as having no
// valid number of substeps.
TEST(ApdlDeck, AStepShorterThanItsTimeStepIsOneSubstep) {
  Apdl a(ANALYSIS_TRANSIENT);
  fixedTimeSteps(*a.set, {1.0, 1.04}, 0.1);
  ASSERT_TRUE(a.write()) << a.writer.error();
  EXPECT_EQ(deckLines(a.commands(), {"TIME", "NSUBST"}),
            (std::vector<std::string>{"TIME,1", "NSUBST,10", "TIME,1.04", "NSUBST,1"}))
      << a.deck();
}

// Static steps whose end times increase but agree in 12 digits went out as one TIME twice
// ("TIME,1" and "TIME,1"); their TIME lines now read back as the end times themselves, and the
// other steps keep their 12 digits.
TEST(ApdlDeck, EndTimesThatAgreeInTwelveDigitsStayApart) {
  const double close = std::nextafter(1.0, 2.0);
  for (const std::vector<double>& ends : {std::vector<double>{1.0, close, 3.0}, std::vector<double>{std::nextafter(1.0, 0.0), 1.0, 3.0},
                                          std::vector<double>{0.25, 0.25 + 1e-13, 0.25 + 2e-13}}) {
    SCOPED_TRACE(ends[1]);
    Apdl a(ANALYSIS_STATIC, 3);
    a.add(condition(3, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), {std::vector<double>(6, 0.0)}));
    ASSERT_TRUE(a.set->solvePart->setStepEndTimes(3, ends));
    ASSERT_TRUE(a.write()) << a.writer.error();
    const std::vector<std::string> lines = deckLines(a.commands(), {"TIME"});
    ASSERT_EQ(lines.size(), 3u) << a.deck();
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(std::strtod(lines[k].c_str() + 5, nullptr), ends[k]) << lines[k];
    if (ends[2] == 3.0) {
      EXPECT_EQ(lines[2], "TIME,3");
    }
  }
}

// A force or a moment through a remote point goes onto the remote point's node, which the mesh
// file couples to nothing: on a node that no element holds its F commands loaded nothing, in a
// deck reported written. Such a load refuses the deck, naming it and the
// node; on a node of an element it goes out, and without a mesh file in the folder nothing can
// be checked.
TEST(ApdlDeck, ALoadOnARemoteNodeThatNoElementHoldsRefusesTheDeck) {
  const struct {
    const char* what;
    BCType type;
    int node;
    bool mesh;
    bool written;
  } table[] = {
      {"force on an element's node", BC_FORCE, 4, true, true},
      {"force on a node no element holds", BC_FORCE, 9, true, false},
      {"moment on a node no element holds", BCType(12), 9, true, false},
      {"force without a mesh file", BC_FORCE, 9, false, true},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Apdl a(ANALYSIS_STATIC, 1);
    if (c.mesh) writeFile(a.folder / "apdlmesh_korvan.dat", std::string(meshText).replace(std::string(meshText).find("FINISH"), 6, "N,9,5,5,5\nFINISH"));
    else fs::remove(a.folder / "apdlmesh_korvan.dat");
    CAEBC* load = condition(8, c.type, "Remote", {true, true, true}, {{5, 0, 0}});
    load->remoteNodeId = c.node;
    a.add(load);
    expectWrittenOrRefused(a, c.written ? nullptr : "\"Remote\" acts on the node 9 of its remote point");
    if (c.written) {
      EXPECT_NE(a.deck().find("F," + std::to_string(c.node) + ",FX,5\n"), std::string::npos) << a.deck();
    }
  }
}

TEST(ApdlDeck, ForceOnARemotePointAndMalformedRows) {
  Apdl a(ANALYSIS_STATIC, 1);
  CAEBC* force = condition(8, BC_FORCE, "Remote", {true, true, true}, {{5, 0, std::nan("")}});
  force->remoteNodeId = 4;
  a.add(force);
  EXPECT_FALSE(a.write());  // a value that is not a number refuses the deck
  force->getBCEntry(1)->values[2] = -3;
  a.add(condition(3, BC_FIXED_SUPPORT, "Short", {true, true, true}, {{0, 0, 0}}));  // not six components
  ASSERT_TRUE(a.write()) << a.writer.error();
  EXPECT_EQ(deckLines(a.commands(), {"F", "D"}), (std::vector<std::string>{"F,4,FX,5", "F,4,FZ,-3"}));
}

TEST(ApdlDeck, EachStepAppliesTheForcesOfItsConditionsAddedUp) {
  // Each step deletes the forces of the step before and adds those of its conditions, so that a
  // component that falls to 0 is gone and forces on shared nodes add up. A condition without a
  // row in a step keeps its value of the step before.
  Apdl a(ANALYSIS_STATIC, 3);
  a.add(condition(8, BC_FORCE, "Pull", {true, true, true}, {{0, 50, 100}, {0, 0, 200}, {0, 0, 0}}));
  CAEBC* remote = condition(5, BCType(12), "Twist", {true, true, true}, {{7, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  remote->remoteNodeId = 4;
  a.add(remote);
  a.add(condition(6, BC_NODAL_FORCE, "Each", {true, true, true}, {{1, 0, 0}, {1, 0, 0}, {0, 0, 0}}));
  a.add(condition(3, BC_NODAL_FORCE, "Kept", {true, true, true}, {{0, 0, -2}}));  // step 1 only
  ASSERT_TRUE(a.write()) << a.writer.error();
  EXPECT_EQ(deckLines(a.commands(), {"TIME", "F", "FDELE", "FCUM", "SOLVE"}),
            (std::vector<std::string>{"TIME,1", "FDELE,ALL,ALL", "FCUM,ADD", "F,ALL,FZ,-2", "F,4,MX,7", "F,ALL,FX,1",
                                      "F,ALL,FY,50/KV_NN", "F,ALL,FZ,100/KV_NN", "SOLVE",
                                      "TIME,2", "FDELE,ALL,ALL", "FCUM,ADD", "F,ALL,FZ,-2", "F,ALL,FX,1",
                                      "F,ALL,FZ,200/KV_NN", "SOLVE",
                                      "TIME,3", "FDELE,ALL,ALL", "FCUM,ADD", "F,ALL,FZ,-2", "SOLVE"}))
      << a.deck();
  // FDELE acts on the selected nodes: all of them.
  const std::string deck = a.deck();
  EXPECT_NE(deck.find("ALLSEL\nFDELE,ALL,ALL\n"), std::string::npos) << deck;
}

// A nodal force carries its moments on the components 4 to 6 (MX, MY, MZ), in the deck's unit of
// moment, which is not its unit of force: the US engineering case's lbf and lbf in go out as N and N m
// (factors from GNU units). A component left blank carries no load.
TEST(ApdlDeck, ANodalForceCarriesItsMoments) {
  const double blank = kvUnit::invalidValue();
  const struct {
    int system;
    std::vector<double> row;
    std::vector<std::string> lines;
  } table[] = {
      {1, {0, 0, 10, 0, 0, 50}, {"F,ALL,FZ,10", "F,ALL,MZ,50"}},
      {1, {0, 0, 0, blank, -2, 0}, {"F,ALL,MY,-2"}},
      {1, {3, 0, 0}, {"F,ALL,FX,3"}},
      {5, {1, 0, 0, 0, 0, 1}, {"F,ALL,FX,4.44822161526", "F,ALL,MZ,0.112984829028"}},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.lines.back());
    Apdl a(ANALYSIS_STATIC, 1);
    a.set->systemPart->unitSystem = c.system;
    // On a shell's nodes: those of solid elements have no rotations.
    CAEBC* twist = condition(5, BC_NODAL_FORCE, "Twist", std::vector<bool>(c.row.size(), true), {c.row});
    twist->onShellBody = true;
    a.add(twist);
    ASSERT_TRUE(a.write()) << a.writer.error();
    EXPECT_EQ(deckLines(a.commands(), {"F"}), c.lines) << a.deck();
  }
  // A moment on the nodes of solid elements would move nothing: it refuses the deck, with a beam
  // or truss part beside the solids as well, which the APDL mesh leaves out (it has no beam
  // element), so that its nodes take no rotations there either.
  for (const int beside : {-1, int(kvMsh::MeshTopoBeam), int(kvMsh::MeshTopoTruss)}) {
    SCOPED_TRACE(beside);
    Apdl solids(ANALYSIS_STATIC, 1);
    if (beside >= 0) {
      auto* rod = new CAEDC("Rod", solids.material.get());
      rod->setTopoType(kvMsh::MeshTopoType(beside), false, false, 1.0);
      solids.set->dcSet->add(9, rod);
    }
    solids.add(condition(5, BC_NODAL_FORCE, "Twist", std::vector<bool>(6, true), {{0, 0, 1, 0, 5, 0}}));
    expectWrittenOrRefused(solids, "the nodal force \"Twist\" puts a moment on nodes of solid elements, which APDL cannot apply");
  }
  // A moment component that is not a number refuses the deck.
  Apdl a(ANALYSIS_STATIC, 1);
  a.add(condition(5, BC_NODAL_FORCE, "Twist", std::vector<bool>(6, true), {{0, 0, 1, 0, std::nan(""), 0}}));
  expectWrittenOrRefused(a, "\"Twist\" is not a number");
}

// A load that overflows in the deck's units (1e308 lbf is no number of newtons, 1e306 psi none
// of pascals) refuses the deck naming it, where the conversion's unset marker went out as the
// load (F,ALL,FZ,7.88860905221e-31/KV_NN); a large load the deck's units still hold is written.
TEST(ApdlDeck, ALoadThatOverflowsInTheDecksUnitsRefusesTheDeck) {
  const struct {
    BCType type;
    unsigned id;
    std::vector<double> row;
    const char* written;  // the load's command when it is written
  } table[] = {
      {BC_FORCE, 5, {0, 0, 1e308}, nullptr},
      {BC_NODAL_FORCE, 5, {0, -1e308, 0, 0, 0, 0}, nullptr},
      {BC_PRESSURE, 3, {1e306}, nullptr},
      {BC_FORCE, 5, {0, 0, 1e300}, "F,ALL,FZ,4.44822161526e+300/KV_NN"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(int(c.type));
    Apdl a(ANALYSIS_STATIC, 1);
    a.set->systemPart->unitSystem = 5;  // lb, in, s, lbf: the deck is SI
    a.add(condition(c.id, c.type, "Pull", std::vector<bool>(c.row.size(), true), {c.row}));
    if (!c.written) {
      expectWrittenOrRefused(a, "\"Pull\" has a value that overflows");
      continue;
    }
    ASSERT_TRUE(a.write()) << a.writer.error();
    EXPECT_EQ(deckLines(a.commands(), {"F"}), std::vector<std::string>{c.written}) << a.deck();
  }
}

// An acceleration of a case in mm and ns goes into the deck in mm/s^2, 1e18 times its value:
// 1e300 mm/ns^2 overflows there, and its unset marker added no acceleration to ACEL (the model
// solved without its weight). The deck is refused naming it; one that fits goes out converted.
TEST(ApdlDeck, AnAccelerationThatOverflowsInTheDecksUnitsRefusesTheDeck) {
  for (const auto& [g, written] : {std::pair{1e300, ""}, std::pair{2.0, "ACEL,0,0,2e+18"}}) {
    SCOPED_TRACE(g);
    Apdl a(ANALYSIS_STATIC, 1);
    a.set->systemPart->unitSystem = 17;  // kg, mm, ns: the deck is in mm, t and s
    a.set->meshPart->lengthScale = 0.001;
    auto* b = new CAEBodyC(6);
    b->setCombo(6, "Weight", BC_EARTH_GRAVITY, 3);
    b->allBodies = true;
    b->addStep(1, 1.0, {true, true, true}, {0, 0, -g}, kvGph::ConditionStepValue);
    a.set->dcSet->add(6, b);
    if (!*written) {
      expectWrittenOrRefused(a, "the acceleration \"Weight\" has a value (-1e+300 in the case's units) that overflows");
      continue;
    }
    ASSERT_TRUE(a.write()) << a.writer.error();
    EXPECT_EQ(deckLines(a.commands(), {"ACEL"}), std::vector<std::string>{written}) << a.deck();
  }
}

// Accelerations that each fit add up in the one ACEL of a step: two of 1.5e308 gave "ACEL,0,0,inf"
// in a deck reported written. The deck is refused; two that fit go out added.
TEST(ApdlDeck, AccelerationsThatAddUpBeyondTheNumbersRefuseTheDeck) {
  for (const auto& [g, written] : {std::pair{1.5e308, ""}, std::pair{1e307, "ACEL,0,0,2e+307"}}) {
    SCOPED_TRACE(g);
    Apdl a(ANALYSIS_STATIC, 1);
    for (unsigned id : {6u, 7u}) {
      auto* b = new CAEBodyC(id);
      b->setCombo(id, id == 6 ? "Weight" : "Lift", BC_BODY_ACCELERATION, 3);
      b->allBodies = true;
      b->addStep(1, 1.0, {true, true, true}, {0, 0, -g}, kvGph::ConditionStepValue);
      a.set->dcSet->add(id, b);
    }
    if (!*written) {
      expectWrittenOrRefused(a, "the accelerations of load step 1 add up");
      continue;
    }
    ASSERT_TRUE(a.write()) << a.writer.error();
    EXPECT_EQ(deckLines(a.commands(), {"ACEL"}), std::vector<std::string>{written}) << a.deck();
  }
}

TEST(ApdlDeck, StudiesOtherThanStructuralAreRefused) {
  // The deck carries structural commands only: a heat or field study would lose all its
  // conditions, so it is refused and the previous deck stays.
  for (ePhysicsType physics : {PHYSICS_THERMAL, PHYSICS_ELECTROMAGNETICS}) {
    Apdl a(ANALYSIS_STATIC);
    a.set->setPhysicsType(physics);
    a.add(condition(3, BC_TEMPERATURE, "Hot", {true}, {{400}, {400}}));
    writeFile(a.folder / "apdl_korvan.dat", "! previous deck\n");
    EXPECT_FALSE(a.write()) << physics;
    EXPECT_NE(a.writer.error().find("structural"), std::string::npos) << a.writer.error();
    EXPECT_EQ(a.deck(), "! previous deck\n");
  }
}

TEST(ApdlDeck, AnAccelerationScopedToSomeBodiesIsNamed) {
  // ACEL is the one body load of the deck, and it acts on the whole model: an acceleration scoped
  // to some bodies is named in a warning. A body force and a rotational velocity that load
  // nothing (all 0, or a spin of speed 0 about its axis) are no load the deck leaves out.
  Apdl a(ANALYSIS_STATIC, 1);
  auto body = [&](unsigned id, BCType type, const char* name, std::vector<double> values, bool all) {
    auto* b = new CAEBodyC(id);
    b->setCombo(id, name, type, 3);
    b->allBodies = all;
    b->addStep(1, 1.0, std::vector<bool>(values.size(), true), values, kvGph::ConditionStepValue);
    a.set->dcSet->add(id, b);
  };
  body(4, BC_BODY_FORCE, "Weight", {0, 0, 0}, true);
  body(5, BC_ROTATIONAL_VELOCITY, "Spin", {0, 1, 2, 3, 0, 0, 1}, true);
  body(6, BC_EARTH_GRAVITY, "Partial", {0, 0, -9.81}, false);
  body(7, BC_EARTH_GRAVITY, "Everywhere", {0, 0, -9.81}, true);
  ASSERT_TRUE(a.write()) << a.writer.error();
  auto named = [&](const std::string& name) {
    for (const std::string& w : a.writer.warnings())
      if (w.find("\"" + name + "\"") != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(named("Partial"));
  EXPECT_FALSE(named("Everywhere"));
  EXPECT_EQ(deckLines(a.commands(), {"ACEL"}), (std::vector<std::string>{"ACEL,0,0,19.62"}));  // both act
}

// A body force, a rotational velocity, a remote force and a moment without a remote point have
// no command in the deck: a bar held at one end and loaded by one of them was solved without it,
// with no displacement at all, and the deck reported written. Such a study is refused, naming the
// load, and the previous deck stays; a load in a later step counts as well. A modal study takes
// no loads and is written.
TEST(ApdlDeck, AStudyWithALoadTheDeckHasNoCommandForIsRefused) {
  struct Case {
    const char* what;
    eAnalysisType analysis;
    bool laterStep;
    const char* reason;  // null: written
  };
  const Case cases[] = {
      {"body force", ANALYSIS_STATIC, false, "the body force \"Load\" has no card in the APDL deck"},
      {"rotational velocity", ANALYSIS_STATIC, false, "the rotational velocity \"Load\" has no card in the APDL deck"},
      {"remote force", ANALYSIS_STATIC, true, "the remote force \"Load\" has no card in the APDL deck"},
      {"moment", ANALYSIS_TRANSIENT, true, "the moment \"Load\" has no card in the APDL deck"},
      {"body force", ANALYSIS_MODAL, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.laterStep ? " in step 2" : ""));
    Apdl a(c.analysis, 2);
    a.add(condition(3, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), {std::vector<double>(6, 0.0)}));
    const std::string what = c.what;
    std::vector<std::vector<double>> rows;
    if (what == "rotational velocity") rows = {{100, 0, 0, 0, 0, 0, 1}, {100, 0, 0, 0, 0, 0, 1}};
    else rows = {{0, 0, c.laterStep ? 0.0 : 5.0}, {0, 0, 5}};
    if (what == "body force" || what == "rotational velocity") {
      auto* b = new CAEBodyC(4);
      b->setCombo(4, "Load", what == "body force" ? BC_BODY_FORCE : BC_ROTATIONAL_VELOCITY, 3);
      for (unsigned s = 0; s < rows.size(); ++s)
        b->addStep(s + 1, s + 1.0, std::vector<bool>(rows[s].size(), true), rows[s], kvGph::ConditionStepValue);
      a.set->dcSet->add(4u, b);
    } else {
      a.add(condition(8, what == "moment" ? BCType(12) : BC_REMOTE_FORCE, "Load", {true, true, true}, rows));
    }
    expectWrittenOrRefused(a, c.reason);
  }
}

// A transient step ramps its loads from the step before, the first from none, so a nodal force or
// an acceleration the user's table sets at time 0 (there alone, 0 in both steps) is not in the
// deck: the deck names it, where it was dropped unsaid. One that starts from 0 and a static
// study, which has no time-0 state, are not named.
TEST(ApdlDeck, ATransientLoadSetAtTimeZeroIsNamedAsNotTaken) {
  for (eAnalysisType analysis : {ANALYSIS_TRANSIENT, ANALYSIS_STATIC})
    for (bool atStart : {true, false}) {
      SCOPED_TRACE(std::string(analysis == ANALYSIS_TRANSIENT ? "transient" : "static") + (atStart ? ", set at time 0" : ", from 0"));
      Apdl a(analysis, 2);
      a.add(condition(3, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), {std::vector<double>(6, 0.0)}));
      auto* pull = new CAEBC(5);
      pull->setCombo(5, "Pull", BC_NODAL_FORCE, 3);
      auto* shake = new CAEBodyC(4);
      shake->setCombo(4, "Shake", BC_BODY_ACCELERATION, 3);
      for (unsigned s = 0; s <= 2; ++s) {
        const double z = atStart && s == 0 ? 5.0 : 0.0;
        pull->addStep(s, double(s), {true, true, true}, {0, 0, z}, kvGph::ConditionStepValue);
        shake->addStep(s, double(s), {true, true, true}, {0, 0, z}, kvGph::ConditionStepValue);
      }
      a.add(pull);
      a.set->dcSet->add(4u, shake);
      ASSERT_TRUE(a.write()) << a.writer.error();
      std::vector<std::string> named;
      for (const std::string& w : a.writer.warnings())
        if (w.find("is set at time 0, which the APDL deck's dynamic steps do not take") != std::string::npos) named.push_back(w);
      const bool warned = analysis == ANALYSIS_TRANSIENT && atStart;
      ASSERT_EQ(named.size(), warned ? 2u : 0u) << ::testing::PrintToString(a.writer.warnings());
      if (warned) {
        EXPECT_NE(named[0].find("the nodal force \"Pull\""), std::string::npos) << named[0];
        EXPECT_NE(named[1].find("the body acceleration \"Shake\""), std::string::npos) << named[1];
      }
    }
}

// A condition of a kind the deck has no command for (a heat flux, a temperature left free) and a
// contact, for which no pair is written, are named in a warning where they were left out without
// a word; the kinds the deck writes are not named.
TEST(ApdlDeck, ConditionsAndContactsTheDeckCannotCarryAreNamed) {
  Apdl a(ANALYSIS_STATIC, 2);
  a.add(condition(3, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), {std::vector<double>(6, 0.0)}));
  a.add(condition(5, BC_NODAL_FORCE, "Pull", {true, true, true}, {{0, 0, 10}, {0, 0, 20}}));
  a.add(condition(6, BC_TEMPERATURE, "Hot", {false}, {{393.15}, {400.0}}));  // imposes nothing
  a.add(condition(8, BC_HEAT_FLUX, "Flux", {true}, {{1500.0}, {1500.0}}));
  a.set->dcSet->add(9, new CAEContact(9, "Glued", CONTACT_BONDED));
  ASSERT_TRUE(a.write()) << a.writer.error();
  auto named = [&](const std::string& name) {
    int n = 0;
    for (const std::string& w : a.writer.warnings())
      if (w.find("\"" + name + "\"") != std::string::npos) ++n;
    return n;
  };
  EXPECT_EQ(named("Hot"), 1);  // once, not once a step
  EXPECT_EQ(named("Flux"), 1);
  EXPECT_EQ(named("Glued"), 1);
  EXPECT_EQ(named("Base"), 0);
  EXPECT_EQ(named("Pull"), 0);
  EXPECT_EQ(a.deck().find("393.15"), std::string::npos) << a.deck();
}

// The deck has no command for a body temperature: a bar held at both ends and heated would be
// solved without its thermal stress and reported written. A study with a temperature load is
// refused, naming the load, and the previous deck stays; in any step it imposes a value.
TEST(ApdlDeck, AStudyWithATemperatureLoadIsRefused) {
  for (bool laterStepOnly : {false, true}) {
    Apdl a(ANALYSIS_STATIC, 2);
    a.add(condition(3, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), {std::vector<double>(6, 0.0)}));
    CAEBC* hot = condition(6, BC_TEMPERATURE, "Hot", {!laterStepOnly}, {{393.15}, {400.0}});
    if (laterStepOnly) hot->getBCEntry(2)->imposed = {true};
    a.add(hot);
    writeFile(a.folder / "apdl_korvan.dat", "! previous deck\n");
    EXPECT_FALSE(a.write()) << laterStepOnly;
    EXPECT_NE(a.writer.error().find("temperature load \"Hot\""), std::string::npos) << a.writer.error();
    EXPECT_EQ(a.deck(), "! previous deck\n");
  }
}

TEST(ApdlDeck, AccelerationsOfAStepAddUpInOneAcel) {
  // One ACEL holds the acceleration of the model: gravity and an acceleration act together. A
  // condition without a row in a step keeps its value of the step before, and a component left
  // blank carries no load (its unset marker, 7.9e-31, went into ACEL as it was).
  Apdl a(ANALYSIS_STATIC, 2);
  const double blank = kvUnit::invalidValue();
  auto* gravity = new CAEBodyC(4);
  gravity->setCombo(4, "g", BC_EARTH_GRAVITY, 3);
  gravity->allBodies = true;
  gravity->addStep(1, 1.0, {true, true, true}, {blank, blank, -9.81}, kvGph::ConditionStepValue);
  a.set->dcSet->add(4u, gravity);
  auto* braking = new CAEBodyC(5);
  braking->setCombo(5, "brake", BC_BODY_ACCELERATION, 3);
  braking->allBodies = true;
  braking->addStep(1, 1.0, {true, true, true}, {2, 0, 0}, kvGph::ConditionStepValue);
  braking->addStep(2, 2.0, {true, true, true}, {4, 0, 0}, kvGph::ConditionStepValue);
  a.set->dcSet->add(5u, braking);
  ASSERT_TRUE(a.write()) << a.writer.error();
  EXPECT_EQ(deckLines(a.commands(), {"TIME", "ACEL"}),
            (std::vector<std::string>{"TIME,1", "ACEL,-2,0,9.81", "TIME,2", "ACEL,-4,0,9.81"}))
      << a.deck();
}

TEST(ApdlDeck, FailedWritesKeepThePreviousDeck) {
  const std::string before = "! previous deck\n";
  Apdl a(ANALYSIS_STATIC);
  writeFile(a.folder / "apdl_korvan.dat", before);
  a.repository.setActiveDocument(9, "None", "APDL");
  EXPECT_FALSE(a.write());
  EXPECT_EQ(a.deck(), before);
  a.repository.setActiveDocument(1, "Bar", "APDL");
  EXPECT_EQ(writeUnderFileLimit([&] { return a.write(); }, 100), LimitedWrite::Failed);
  EXPECT_EQ(a.deck(), before);

  CCaeHub hub;
  std::unique_ptr<DeckMaterial> material(new DeckMaterial(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5));
  hub.setCAE(1, barCase(1, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC}, material.get()));
  hub.setActiveDocument(1, "Bar", "APDL");
  const fs::path folder = scratch("apdl-hub") / "new";
  CaeStatus s = hub.writeApdlScript(folder.string());
  ASSERT_TRUE(s.ok) << s.message;
  EXPECT_TRUE(fs::exists(folder / "apdl_korvan.dat"));
}

// A force without a remote point is shared by the nodes its component selects. A selection of
// no nodes (the component missing from the mesh file, or holding none) would divide the force
// by a count of 0: the deck applies the shares only when there are nodes, and otherwise stops
// with an error that names the component.
TEST(ApdlDeck, AForceSharedByNoNodesStopsTheRunInsteadOfDividingByZero) {
  Apdl a(ANALYSIS_STATIC, 1);
  a.add(condition(8, BC_FORCE, "Pull", {true, true, true}, {{0, 50, 100}}));
  ASSERT_TRUE(a.write()) << a.writer.error();
  EXPECT_EQ(deckLines(a.commands(), {"CMSEL", "*GET", "*IF", "F", "*ELSE", "*MSG", "*ENDIF", "SOLVE"}),
            (std::vector<std::string>{"CMSEL,S,ID_8", "*GET,KV_NN,NODE,0,COUNT", "*IF,KV_NN,GT,0,THEN",
                                      "F,ALL,FY,50/KV_NN", "F,ALL,FZ,100/KV_NN", "*ELSE", "*MSG,ERROR", "*ENDIF",
                                      "SOLVE"}))
      << a.deck();
  const std::string deck = a.deck();
  EXPECT_NE(deck.find("*MSG,ERROR\nKorvan: the force on component ID_8 selects no nodes\n*ENDIF\nALLSEL\n"),
            std::string::npos)
      << deck;
}

// A force whose condition gives the node shares of its load surface goes out on those nodes by
// their shares, as the CalculiX, Abaqus, FrontISTR and Nastran decks spread it, where every node
// of its component took an equal share (a force of 100 on a face whose nodes share it 1 : 3 put
// 50 on each in place of 25 and 75).
TEST(ApdlDeck, AForceGoesOutOnTheNodeSharesOfItsLoadSurface) {
  Apdl a(ANALYSIS_STATIC, 1);
  CAEBC* pull = condition(8, BC_FORCE, "Pull", {true, true, true}, {{0, 50, 100}});
  pull->setNodalValues({{1, 0.5}, {2, 1.5}}, 2.0);
  a.add(pull);
  ASSERT_TRUE(a.write()) << a.writer.error();
  EXPECT_EQ(deckLines(a.commands(), {"F"}),
            (std::vector<std::string>{"F,1,FY,12.5", "F,1,FZ,25", "F,2,FY,37.5", "F,2,FZ,75"}))
      << a.deck();
}

// The mesh file's elements are linear: a quadratic tetrahedron goes out by its corners, and its
// medium nodes have no degrees of freedom there. The node shares of a quadratic triangle lie on
// its medium nodes alone (0 on each corner), so the force of 100 went out on three nodes that no
// element holds, and APDL solved the model unloaded. Such a force is shared equally by the nodes
// of its component, the corners, with a warning; on a linear mesh the shares stay.
TEST(ApdlDeck, AForceWhoseSharesLieOnMediumNodesReachesTheCorners) {
  for (const bool quadratic : {true, false}) {
    SCOPED_TRACE(quadratic ? "quadratic" : "linear");
    Apdl a(ANALYSIS_STATIC, 1);
    // A forward tetrahedron with its face 1-2-3 at z = 0; medium nodes 5 to 10 on its edges
    // 1-3, 3-2, 2-1, 1-4, 3-4 and 2-4, the face's on 5, 6 and 7.
    KMESHDataMesh mesh(1, true);
    const double at[10][3] = {{0, 0, 0},     {1, 0, 0},     {0, 1, 0},   {0, 0, 1},     {0, 0.5, 0},
                              {0.5, 0.5, 0}, {0.5, 0, 0},   {0, 0, 0.5}, {0, 0.5, 0.5}, {0.5, 0, 0.5}};
    for (int k = 0; k < (quadratic ? 10 : 4); ++k) mesh.add_node_and_id(at[k][0], at[k][1], at[k][2], k + 1);
    if (quadratic) mesh.add_volume_and_id(1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 1);
    else mesh.add_volume_and_id(1, 3, 2, 4, 1);
    KMESHDataGroup part(Part, &mesh, KMDataElem_Volume);
    part.add_id(1);
    part.setPartTopoMatInfo(GUIGroupMaterial, Part, KMDataElem_Volume, kvMsh::MeshTopoSolid, 7);
    part.set_internal_name("Bar");
    KMESHDataGroup face(8, &mesh, KMDataElem_Node);
    for (int n : quadratic ? std::vector<int>{1, 2, 3, 5, 6, 7} : std::vector<int>{1, 2, 3}) face.add_id(n);
    face.set_group_type(GUIGroupBoundary);
    DriverApdlKMDataWriteMesh meshWriter;
    meshWriter.set_file_name((a.folder / "apdlmesh_korvan.dat").string());
    meshWriter.set_mesh(&mesh);
    meshWriter.add_mesh_mat_group(&part);
    meshWriter.add_mesh_bc_group(&face);
    ASSERT_EQ(meshWriter.Execute(false), TRANSFER_OK);

    CAEBC* pull = condition(8, BC_FORCE, "Pull", {true, true, true}, {{0, 0, 100}});
    // The shares of the face's area 0.5: a sixth on each medium node of the quadratic triangle,
    // a sixth on each corner of the linear one.
    if (quadratic) pull->setNodalValues({{1, 0.0}, {2, 0.0}, {3, 0.0}, {5, 0.5 / 3}, {6, 0.5 / 3}, {7, 0.5 / 3}}, 0.5);
    else pull->setNodalValues({{1, 0.5 / 3}, {2, 0.5 / 3}, {3, 0.5 / 3}}, 0.5);
    a.add(pull);
    ASSERT_TRUE(a.write()) << a.writer.error();
    const std::vector<ApdlCommand> commands = a.commands();
    // The nodes with degrees of freedom, and those of the component ID_8, as the mesh file gives them.
    std::set<std::string> held, component;
    for (const ApdlCommand& c : commands)
      if (c.name == "EN")
        held.insert(c.fields.begin() + 1, c.fields.end());
    for (const ApdlCommand& c : commands)
      if (c.name == "NSEL" && c.fields.size() >= 5 && c.fields[1] == "NODE")
        for (int n = std::stoi(c.fields[3]); n <= std::stoi(c.fields[4]); ++n) component.insert(std::to_string(n));
    EXPECT_EQ(component, (std::set<std::string>{"1", "2", "3"}));
    // What the F commands put on nodes that have degrees of freedom: each F,ALL line on every
    // node of the component, its "/KV_NN" the component's count.
    double total = 0.0;
    for (const ApdlCommand& c : commands) {
      if (c.file != "apdl_korvan.dat" || c.name != "F") continue;
      ASSERT_EQ(c.fields.size(), 3u);
      EXPECT_EQ(c.fields[1], "FZ");
      const std::string& v = c.fields[2];
      if (c.fields[0] == "ALL") {
        ASSERT_NE(v.find("/KV_NN"), std::string::npos) << v;
        total += std::stod(v.substr(0, v.find('/')));
      } else if (held.count(c.fields[0])) {
        total += std::stod(v);
      }
    }
    EXPECT_NEAR(total, 100.0, 1e-9) << a.deck();
    const bool warned = std::any_of(a.writer.warnings().begin(), a.writer.warnings().end(),
                                    [](const std::string& w) { return w.find("\"Pull\" is shared equally") != std::string::npos; });
    EXPECT_EQ(warned, quadratic);
    EXPECT_EQ(a.deck().find("F,ALL,FZ") != std::string::npos, quadratic) << a.deck();
  }
}

// The deck reads the mesh file in its folder for the components it selects and the nodes its
// elements use. Damaged copies of that file (cut, bytes flipped, numbers made huge or negative,
// words overwritten), random mutants of it and the hostile samples in its place, each met by the
// deck in a child within the limits of the file's size: the deck is written or refused, never a
// crash or a hang; a sample, which defines none of the components, refuses it.
TEST(ApdlDeck, DamagedMeshFilesGiveTheDeckOrARefusal) {
  Apdl a(ANALYSIS_STATIC, 1);
  a.add(condition(3, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), {std::vector<double>(6, 0.0)}));
  CAEBC* pull = condition(5, BC_FORCE, "Pull", {true, true, true}, {{0, 0, 100}});
  pull->setNodalValues({{4, 1.0}}, 1.0);
  a.add(pull);
  a.add(condition(6, BC_FORCE, "Push", {true, true, true}, {{0, 0, -50}}));
  const std::string file = (a.folder / "apdlmesh_korvan.dat").string();
  auto read = [&a](const std::string&) { return a.write() ? std::string("read") : std::string("refused"); };
  expectDamagedMeshFilesGiveTheDeckOrARefusal(meshText, file, 61000, 200, KORVAN_HOSTILE_SAMPLES, read);
}

// The deck has no command for a spring, a remote displacement or a periodic condition: a
// structural study held by one was written without it, with a warning. It is refused, naming the
// support, and the previous deck stays; a fixed rotation has its D commands and is written.
TEST(ApdlDeck, ASupportWithoutACommandRefusesTheDeck) {
  struct Case {
    const char* what;
    BCType type;
    std::vector<bool> flags;
    std::vector<double> values;
    eAnalysisType analysis;
    const char* reason;  // null: written
  };
  const std::vector<Case> table = {
      {"spring", BC_SPRING, {true}, {2e5}, ANALYSIS_STATIC, "the spring \"Held\" has no card in the APDL deck"},
      {"remote displacement", BC_REMOTE_DISPLACEMENT, std::vector<bool>(6, true), std::vector<double>(6, 0),
       ANALYSIS_MODAL, "the remote displacement \"Held\""},
      {"periodic condition", BC_PERIODIC, {true}, {0}, ANALYSIS_STATIC, "the periodic condition \"Held\""},
      {"fixed rotation", BC_FIXED_ROTATION, std::vector<bool>(6, true), std::vector<double>(6, 0), ANALYSIS_STATIC,
       nullptr},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Apdl a(c.analysis, 1);
    a.add(condition(3, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), {std::vector<double>(6, 0.0)}));
    a.add(condition(5, c.type, "Held", c.flags, {c.values}));
    expectWrittenOrRefused(a, c.reason);
  }
}

// The deck selects a condition's nodes by the mesh file's component "ID_<id>"; the mesh file
// defines no component for a group without nodes, and a CMSEL of an undefined component keeps
// the nodes selected before it (all of them after ALLSEL): a support on group 12 held the whole
// model. Where the mesh file in the deck's folder defines no component of a condition the deck
// selects, it is refused, naming the condition and the component; without a mesh file in the
// folder (written after the deck) nothing can be checked and the deck is written.
TEST(ApdlDeck, AConditionWhoseComponentTheMeshFileLacksRefusesTheDeck) {
  for (BCType type : {BC_FIXED_SUPPORT, BC_PRESSURE, BC_NODAL_FORCE, BC_FORCE}) {
    SCOPED_TRACE(int(type));
    Apdl a(ANALYSIS_STATIC, 1);
    a.add(condition(3, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), {std::vector<double>(6, 0.0)}));
    if (type == BC_FIXED_SUPPORT)
      a.add(condition(12, type, "Ghost", std::vector<bool>(6, true), {std::vector<double>(6, 0.0)}));
    else
      a.add(condition(12, type, "Ghost", {true, true, true}, {{0, 0, 5}}));
    writeFile(a.folder / "apdl_korvan.dat", "! previous deck\n");
    EXPECT_FALSE(a.write());
    EXPECT_NE(a.writer.error().find("\"Ghost\""), std::string::npos) << a.writer.error();
    EXPECT_NE(a.writer.error().find("ID_12"), std::string::npos) << a.writer.error();
    EXPECT_EQ(a.deck(), "! previous deck\n");
    fs::remove(a.folder / "apdlmesh_korvan.dat");
    EXPECT_TRUE(a.write()) << a.writer.error();
  }
}

// The deck has no command for an imposed velocity or acceleration: a transient study driven by
// one went out with a comment line in its place and a warning, the face left free. It is refused,
// naming the condition; a static study, where a velocity drives nothing, is written.
TEST(ApdlDeck, AnImposedVelocityOfATransientStudyIsRefused) {
  for (eAnalysisType analysis : {ANALYSIS_TRANSIENT, ANALYSIS_STATIC}) {
    SCOPED_TRACE(int(analysis));
    Apdl a(analysis, 1);
    a.add(condition(3, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), {std::vector<double>(6, 0.0)}));
    a.add(condition(5, BC_VELOCITY, "Driven", {false, false, true}, {{0, 0, 2.5}}));
    writeFile(a.folder / "apdl_korvan.dat", "! previous deck\n");
    const bool written = a.write();
    EXPECT_EQ(written, analysis == ANALYSIS_STATIC) << a.writer.error();
    if (written) continue;
    EXPECT_NE(a.writer.error().find("the velocity \"Driven\" has no card in the APDL deck"), std::string::npos)
        << a.writer.error();
    EXPECT_EQ(a.deck(), "! previous deck\n");
  }
}

// The deck writes no IC commands: a transient study whose bodies start moving (an initial
// velocity of 1 m/s down, an initial acceleration of 2 m/s^2) went out without them and no word,
// and APDL started it at rest. It is refused, naming the condition; one of 0 is the start the
// solver takes anyway, and is written.
TEST(ApdlDeck, AnInitialMotionOfATransientStudyIsRefused) {
  struct Case {
    const char* what;
    BCType type;
    std::vector<double> values;
    const char* reason;  // null: written
  };
  const std::vector<Case> table = {
      {"initial velocity", BC_INITIAL_VELOCITY, {0, 0, -1}, "the initial velocity \"Start\" has no command in the APDL deck"},
      {"initial acceleration", BC_INITIAL_ACCELERATION, {0, 0, 2}, "the initial acceleration \"Start\" has no command"},
      {"at rest", BC_INITIAL_VELOCITY, {0, 0, 0}, nullptr},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Apdl a(ANALYSIS_TRANSIENT, 1);
    a.add(condition(3, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), {std::vector<double>(6, 0.0)}));
    a.set->icSet->addIC(new CAEIC(9, c.type, "Start", true, {}, c.values));
    expectWrittenOrRefused(a, c.reason);
  }
}
