// The card writers of the Abaqus family, as text: the Abaqus condition cards and the offered
// exclamation-mark cards, which a reader of FrontISTR's documented syntax accepts.

#include "AbaqusCtrlStructural.h"
#include "BCEntry.h"
#include "CAESet.h"
#include "CcxFixture.h"
#include "FrontIstrSyntax.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace kvCAE;
using caseTest::readFile;
using caseTest::scratch;

namespace {

std::string cards(const std::function<void(std::ofstream&)>& write) {
  const std::string path =
      scratch(std::string("abaqus-cards-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) / "cards.txt";
  {
    std::ofstream out(path);
    write(out);
  }
  return readFile(path);
}

BCEntry row(std::vector<bool> flags, std::vector<double> values) {
  return BCEntry(0.0, flags, values, kvGph::ConditionStepValue);
}

}  // namespace

TEST(AbaqusCards, ConditionCards) {
  CcxDeckContext ctx;
  CAESet set(1, DOC_FEM);
  set.systemPart->unitSystem = 1;
  set.meshPart->lengthScale = 1.0;
  std::string error;
  ASSERT_TRUE(DeckUnitSystem::forCase(set, ctx.units, error));
  ctx.faceSets = [](unsigned id) { return id == 7 ? std::vector<int>{3} : std::vector<int>{}; };
  AbaqusCtrlStructural s;
  s.setContext(&ctx);
  BCEntry fixed = row({true, false, true}, {0, 0, 0}), none = row({false, false, false}, {0, 0, 0});
  BCEntry disp = row({false, true, false}, {5, 0.001, 7}), p = row({true}, {2.5}), off = row({false}, {2.5});
  BCEntry rot = row({true, true, true}, {0, 0, 0});
  EXPECT_EQ(cards([&](std::ofstream& o) { s.write_constraints_fixed(7, 1, &fixed, o); }),
            "** Name: ID_7 Type: Fixed Supported\n*BOUNDARY\nID_7, 1, 1, 0.0\nID_7, 3, 3, 0.0\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { s.write_constraints_fixed(7, 1, &none, o); }),
            "** Name: ID_7 Type: Fixed Supported\n*BOUNDARY\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { s.write_constraints_displacement(7, 3, &disp, o); }),
            "** Name: ID_7 Type: Displacement\n*BOUNDARY\nID_7, 2, 2, 0.001\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { s.write_constraints_fixedrotation(7, 1, &rot, o); }),
            "** Name: ID_7 Type: Rotation\n*BOUNDARY\nID_7, 4, 4, 0.\nID_7, 5, 5, 0.\nID_7, 6, 6, 0.\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { s.write_bc_pressure(7, 1, &p, o); }),
            "** Name: ID_7 Type: Pressure\n*DSLOAD\nID_7_S3, P, 2.5\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { s.write_bc_pressure(7, 1, &off, o); s.write_bc_pressure(7, 1, nullptr, o); }), "");
  EXPECT_FALSE(ctx.failed());

  AbaqusCtrlThermal t;
  EXPECT_EQ(cards([&](std::ofstream& o) {
              t.writeSubcaseHeatConvection(1, 1, &p, o);
              t.writeSubcaseHeatRadiation(1, 1, &p, o);
              t.writeSubcaseHeatFlux(1, 1, &p, o);
              t.writeSubcaseNodalHeatFlux(1, 1, &p, o);
            }),
            "");
  EXPECT_EQ(cards([&](std::ofstream& o) { t.writeSubcaseTemperature(5, 2, nullptr, o); }),
            "SUBCASE 2\n$ Subcase name : Default\n   SUBTITLE=lc2\n   METHOD = 1\n   SPC = 5\n   LOAD = 5\n"
            "   THERMAL(SORT1,PRINT)=ALL\n   FLUX(SORT1,PRINT)=ALL\n");
  std::ostringstream apdl;
  writeApdlPostSteps(2, &set, apdl);
  // The last substep of load step 2, as the APDL deck reads a step (SET,LAST would read the
  // last set of the file, that of the last step).
  EXPECT_EQ(apdl.str(), "/POST1\n! read the last substep of step 2 from the .rst file\nSET,2,LAST\n");
  set.setAnalysisType(ANALYSIS_MODAL);
  apdl.str("");
  writeApdlPostSteps(3, &set, apdl);
  // Mode 3 is substep 3 of the modal solve's one load step (SET,3 would read load step 3).
  EXPECT_EQ(apdl.str(), "/POST1\n! read mode 3 of the .rst file\nSET,1,3\n");
}

// The offered exclamation-mark cards make control-file text that FrontISTR's syntax accepts.
TEST(AbaqusCards, ExclamationMarkCardsKeepFrontIstrSyntax) {
  CAESet set(1, DOC_FEM);
  set.systemPart->unitSystem = 1;
  set.meshPart->lengthScale = 1.0;
  set.systemPart->setPhysicsAnalysisType(PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT);
  AbaqusCtrlStructural s;
  AbaqusCtrlThermal t;
  std::vector<unsigned> loads;
  BCEntry three = row({true, true, true}, {0, 0, -9.81}), flagsOff = row({false, false, false}, {0, 0, 0});
  BCEntry spin = row({true}, {10, 0, 0, 0, 0, 0, 1}), film = row({true, true}, {25, 293.15});
  bool dynamic = false;
  const std::string text = cards([&](std::ofstream& o) {
    ASSERT_TRUE(s.SolutionControlStructural(&set, ANALYSIS_TRANSIENT, o, dynamic, false));
    s.writeBCForce(4, false, &three, o, loads);
    s.writeBCNodalForce(5, true, &three, o, loads);
    s.writeBodyAcceleration(6, false, &three, o, loads);
    s.writeBodyForce(8, false, &flagsOff, o, loads);
    s.writeRotationalVelocity(9, false, &spin, o, loads);
    s.writeBCVelocity(10, true, &three, o);
    s.writeBCTemperature(11, false, &three, o, loads);
    s.writeReferenceTemperature(293.15, o);
    t.writeBCHeatConvection(3, false, &film, o, loads);
    t.writeBCTemperature(12, true, nullptr, o, loads);
    o << "!END\n";
  });
  EXPECT_TRUE(dynamic);
  fstrTest::ControlFile f = fstrTest::parseControl(text);
  for (const std::string& e : f.errors) ADD_FAILURE() << e << "\n" << text;
  EXPECT_NE(text.find("    !CLOAD, GRPID=4\n         ID_4, 3, -9.81\n"), std::string::npos) << text;
  EXPECT_NE(text.find("!DLOAD, GRPID=6\n ID_6, GRAV, 9.81, 0, 0, -1\n"), std::string::npos);
  EXPECT_EQ(text.find("GRPID=8"), std::string::npos);  // no component: no card
  EXPECT_NE(text.find("!SFILM\n ID_3, 25, 293.15\n"), std::string::npos);
  // The dynamic block carries its time line.
  ASSERT_EQ(f.all("DYNAMIC").size(), 1u);
  EXPECT_EQ(f.all("DYNAMIC")[0]->data[1].size(), 4u);
  EXPECT_EQ(loads, (std::vector<unsigned>{4, 5, 6, 9, 3, 12}));
}

// The offered dynamic block steps the whole analysis at one increment: without fixed time steps
// it is the smallest first increment of the load steps' own rules, in a whole number of
// increments up to the end time, as in the FrontISTR control file. It was the first step's
// alone, which stepped a second step of 10 substeps at its first's 0.5 and ran an increment of
// 0.3 past an end time of 2.
TEST(AbaqusCards, TheOfferedDynamicBlockStepsAtTheSmallestIncrementOfTheSteps) {
  struct Case {
    const char* what;
    std::vector<SubstepData> rows;
    std::string count, increment;
  };
  const Case cases[] = {
      {"2 substeps, then 10", {SubstepData{1, 1, 2, 2, 2, 0.5, 0.5, 0.5}, SubstepData{1, 1, 10, 10, 10, 0.1, 0.1, 0.1}},
       "20", "0.1"},
      {"a time step of 0.3 over 2", {SubstepData{1, 1, 1, 1, 1, 0.3, 0.3, 0.3}, SubstepData{1, 1, 1, 1, 1, 0.3, 0.3, 0.3}},
       "7", "0.285714285714"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAESet set(1, DOC_FEM);
    set.systemPart->unitSystem = 1;
    set.meshPart->lengthScale = 1.0;
    set.systemPart->setPhysicsAnalysisType(PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT);
    ASSERT_TRUE(set.solvePart->setStepEndTimes(2, {1.0, 2.0}));
    ASSERT_TRUE(set.solvePart->setSubstepSettings(c.rows[0]));
    ASSERT_TRUE(set.solvePart->setStepSubsteps(c.rows));
    AbaqusCtrlStructural s;
    bool dynamic = false;
    const std::string text = cards([&](std::ofstream& o) {
      ASSERT_TRUE(s.SolutionControlStructural(&set, ANALYSIS_TRANSIENT, o, dynamic, false));
      o << "!END\n";
    });
    fstrTest::ControlFile f = fstrTest::parseControl(text);
    for (const std::string& e : f.errors) ADD_FAILURE() << e << "\n" << text;
    ASSERT_EQ(f.all("DYNAMIC").size(), 1u) << text;
    EXPECT_EQ(f.all("DYNAMIC")[0]->data[1], (std::vector<std::string>{"0", "2", c.count, c.increment})) << text;
  }
}
