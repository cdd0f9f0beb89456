// The CalculiX card writers and the deck frame, read as text: each card's edge cases as a table.

#include "AbaqusCtrlStructural.h"
#include "CAESet.h"
#include "CalculiXControl.h"
#include "CalculiXCtrlCFD.h"
#include "CalculiXCtrlStructural.h"
#include "CalculiXCtrlThermal.h"
#include "CcxFixture.h"
#include "FrontCtrlStructural.h"
#include "kvUnitSentinel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kvCAE;
using namespace ccxTest;
using caseTest::readFile;
using caseTest::scratch;
using caseTest::writeFile;

namespace {

/// A deck context in SI for a case of unit system 1 (or 3 for millimetres).
CcxDeckContext context(unsigned unitSystem = 1) {
  CcxDeckContext ctx;
  CAESet set(1, DOC_FEM);
  set.systemPart->unitSystem = int(unitSystem);
  set.meshPart->lengthScale = 1.0;
  std::string error;
  EXPECT_TRUE(DeckUnitSystem::forCase(set, ctx.units, error)) << error;
  ctx.faceSets = [](unsigned id) { return id == 5 ? std::vector<int>{1, 5, 6} : std::vector<int>{}; };
  return ctx;
}

/// What a card writes into a stream.
std::string cards(const std::function<bool(std::ofstream&)>& write, bool* result = nullptr) {
  const std::string path =
      scratch(std::string("ccx-cards-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) / "cards.txt";
  bool ok;
  {
    std::ofstream out(path);
    ok = write(out);
  }
  if (result) *result = ok;
  return readFile(path);
}

std::unique_ptr<CAEBC> bc(unsigned id, BCType type, const std::vector<std::pair<int, std::vector<double>>>& rows,
                          std::vector<bool> flags = {}) {
  auto c = std::make_unique<CAEBC>(id);
  c->setCombo(id, "Cond\n*STEP", type, 3);
  for (const auto& [step, values] : rows)
    c->addStep(unsigned(step), double(step), flags.empty() ? std::vector<bool>(values.size(), true) : flags, values,
               kvGph::ConditionStepValue);
  return c;
}

}  // namespace

TEST(CalculixCards, Structural) {
  CcxDeckContext ctx = context();
  CalculiXCtrlStructural s;
  s.setContext(&ctx);
  const std::string I = "    ";
  struct Case {
    const char* what;
    std::function<bool(std::ofstream&)> write;
    std::string text;
  };
  auto fixed3 = bc(3, BC_FIXED_SUPPORT, {{1, {0, 0, 0}}}, {true, true, true});
  auto fixedZ = bc(3, BC_FIXED_SUPPORT, {{1, {0, 0, 0}}}, {false, false, true});
  auto fixedLate = bc(3, BC_FIXED_SUPPORT, {{2, {0, 0, 0}}}, {true, true, true});
  auto disp5 = bc(7, BC_DISPLACEMENT, {{1, {0.1, 0, -0.2, 0, 0}}});
  auto disp = bc(7, BC_DISPLACEMENT, {{1, {0.1, 0, -0.2, 0, 0, 0}}}, {true, false, true, false, false, false});
  auto force = bc(9, BC_FORCE, {{1, {0, -100, 0}}});
  force->setNodalValues({{11, 1.0}, {12, 3.0}}, 4.0);
  auto zeroForce = bc(9, BC_FORCE, {{1, {0, 0, 0}}});
  zeroForce->setNodalValues({{11, 1.0}}, 1.0);
  auto nodal = bc(4, BC_NODAL_FORCE, {{1, {5, 0, -2}}});
  auto pressure = bc(5, BC_PRESSURE, {{1, {2.5}}});
  auto rotation = bc(6, BC_FIXED_ROTATION, {{1, {0, 0, 0}}}, {false, false, true});
  const std::vector<Case> table = {
      {"fixed x y z", [&](std::ofstream& o) { return s.writeBCFixed(3, fixed3.get(), o); },
       "*Boundary\n" + I + "ID_3, 1\n*Boundary\n" + I + "ID_3, 2\n*Boundary\n" + I + "ID_3, 3\n"},
      {"fixed z", [&](std::ofstream& o) { return s.writeBCFixed(3, fixedZ.get(), o); }, "*Boundary\n" + I + "ID_3, 3\n"},
      {"fixed without a step-1 row", [&](std::ofstream& o) { return s.writeBCFixed(3, fixedLate.get(), o); }, ""},
      {"displacement of five values", [&](std::ofstream& o) { return s.writeBCDisplacement(7, 1, disp5.get(), o); }, ""},
      {"displacement", [&](std::ofstream& o) { return s.writeBCDisplacement(7, 1, disp.get(), o); },
       I + "*Boundary\n" + I + "ID_7, 1, 1, 0.1\n" + I + "*Boundary\n" + I + "ID_7, 3, 3, -0.2\n"},
      {"displacement in another step", [&](std::ofstream& o) { return s.writeBCDisplacement(7, 2, disp.get(), o); }, ""},
      {"weighted force", [&](std::ofstream& o) { return s.writeBCForce(9, 1, force.get(), o); },
       I + "*Cload\n" + I + "11, 2, -25\n" + I + "12, 2, -75\n"},
      {"zero force", [&](std::ofstream& o) { return s.writeBCForce(9, 1, zeroForce.get(), o); }, I + "*Cload\n"},
      {"nodal force", [&](std::ofstream& o) { return s.writeBCNodalForce(4, 1, nodal.get(), o); },
       I + "*CLOAD\n" + I + "ID_4, 1, 5\n" + I + "*CLOAD\n" + I + "ID_4, 3, -2\n"},
      {"pressure on every face set", [&](std::ofstream& o) { return s.writeBCPressure(5, 1, pressure.get(), o); },
       I + "*Dsload\n" + I + "ID_5_S1, P, 2.5\n" + I + "ID_5_S5, P, 2.5\n" + I + "ID_5_S6, P, 2.5\n"},
      {"rotation of a shell", [&](std::ofstream& o) { return s.writeBCFixedRotation(6, rotation.get(), true, o); },
       "*Boundary\n" + I + "ID_6, 6\n"},
      {"rotation of a solid", [&](std::ofstream& o) { return s.writeBCFixedRotation(6, rotation.get(), false, o); }, ""},
  };
  for (const Case& c : table) {
    bool ok = false;
    EXPECT_EQ(cards(c.write, &ok), c.text) << c.what;
    EXPECT_TRUE(ok) << c.what;
  }
  EXPECT_FALSE(ctx.failed()) << ctx.error;
  ASSERT_EQ(ctx.warnings.size(), 1u);
  EXPECT_NE(ctx.warnings[0].find("shells and beams"), std::string::npos);
  // A component loaded in an earlier step and free of load now is set to zero: ccx would keep
  // the earlier load.
  auto unloaded = bc(4, BC_NODAL_FORCE, {{1, {5, 0, -2}}, {2, {0, 0, 0}}, {3, {0, 1, 0}}});
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeBCNodalForce(4, 2, unloaded.get(), o); }),
            I + "*CLOAD\n" + I + "ID_4, 1, 0\n" + I + "*CLOAD\n" + I + "ID_4, 3, 0\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeBCNodalForce(4, 3, unloaded.get(), o); }),
            I + "*CLOAD\n" + I + "ID_4, 1, 0\n" + I + "*CLOAD\n" + I + "ID_4, 2, 1\n" + I + "*CLOAD\n" + I + "ID_4, 3, 0\n");
  auto offForce = bc(9, BC_FORCE, {{1, {0, -100, 0}}, {2, {0, 0, 0}}});
  offForce->setNodalValues({{11, 1.0}, {12, 3.0}}, 4.0);
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeBCForce(9, 2, offForce.get(), o); }),
            I + "*Cload\n" + I + "11, 2, 0\n" + I + "12, 2, 0\n");
  // A force whose load surface has no weights would vanish: it is reported.
  auto lost = bc(9, BC_FORCE, {{1, {0, 0, 10}}});
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeBCForce(9, 1, lost.get(), o); }), "");
  ASSERT_EQ(ctx.warnings.size(), 2u);
  EXPECT_NE(ctx.warnings[1].find("no node weights"), std::string::npos);
  // A spring is model data, written before the steps: a step holds nothing of it.
  auto spring = bc(8, BC_SPRING, {{0, {1}}, {1, {5}}, {2, {6}}});
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeBCSpring(8, 1, spring.get(), o) && s.writeBCSpring(8, 2, spring.get(), o); }), "");
  EXPECT_EQ(ctx.warnings.size(), 2u);
  // A pressure on a condition without faces in the mesh stops the deck.
  auto nowhere = bc(2, BC_PRESSURE, {{1, {1.0}}});
  bool ok = true;
  cards([&](std::ofstream& o) { return s.writeBCPressure(2, 1, nowhere.get(), o); }, &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(ctx.error.find("no faces"), std::string::npos);
}

TEST(CalculixCards, BodiesAndInitialConditionsInDeckUnits) {
  CcxDeckContext ctx = context(3);  // millimetre-tonne-second case and deck
  CalculiXCtrlStructural s;
  s.setContext(&ctx);
  const std::string I = "    ";
  CAEBodyC gravity(6), force(6), spin(2);
  gravity.setCombo(6, "g", BC_EARTH_GRAVITY, 0);
  gravity.allBodies = true;
  gravity.addStep(1, 1.0, {0.0, 0.0, -9810.0}, kvGph::ConditionStepValue);
  gravity.addStep(2, 2.0, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeBodyAcceleration(6, 1, &gravity, o); }),
            I + "*Dload\n" + I + "Eall, Grav, 9810, 0, 0, -1\n");
  // Taken off in step 2: ccx would keep the gravity of step 1, so it goes out as zero.
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeBodyAcceleration(6, 2, &gravity, o); }),
            I + "*Dload\n" + I + "Eall, Grav, 0, 0, 0, -1\n");
  CAEBodyC none(6);
  none.setCombo(6, "g0", BC_EARTH_GRAVITY, 0);
  none.addStep(1, 1.0, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeBodyAcceleration(6, 1, &none, o); }), "");
  // Accelerations whose squares leave the doubles: one of 5e-170 went out as none, one of
  // 5e+200 as "inf" along no direction.
  CAEBodyC extreme(6);
  extreme.setCombo(6, "gx", BC_EARTH_GRAVITY, 0);
  extreme.allBodies = true;
  extreme.addStep(1, 1.0, {3e-170, 0.0, -4e-170}, kvGph::ConditionStepValue);
  extreme.addStep(2, 2.0, {3e200, 0.0, 4e200}, kvGph::ConditionStepValue);
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeBodyAcceleration(6, 1, &extreme, o); }),
            I + "*Dload\n" + I + "Eall, Grav, 5e-170, 0.6, 0, -0.8\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeBodyAcceleration(6, 2, &extreme, o); }),
            I + "*Dload\n" + I + "Eall, Grav, 0, 0.6, 0, -0.8\n" + I + "Eall, Grav, 5e+200, 0.6, 0, 0.8\n");
  // Components each within the doubles whose size is not: "Grav, inf, 0, 0, 0" went out as
  // written; the deck is refused naming the condition.
  extreme.addStep(3, 3.0, {1.5e308, 1.5e308, 0.0}, kvGph::ConditionStepValue);
  {
    CcxDeckContext own = context(3);
    s.setContext(&own);
    bool written = true;
    cards([&](std::ofstream& o) { return s.writeBodyAcceleration(6, 3, &extreme, o); }, &written);
    EXPECT_FALSE(written);
    EXPECT_NE(own.error.find("the acceleration \"gx\" has a size beyond the range of a double"), std::string::npos)
        << own.error;
    s.setContext(&ctx);
  }
  force.setCombo(6, "b", BC_BODY_FORCE, 0);
  force.allBodies = true;
  force.addStep(2, 2.0, {0.0, 0.0, -9.81}, kvGph::ConditionStepValue);
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeBodyForce(6, 2, &force, o); }),
            I + "*Dload\n" + I + "Eall, BZ, -9.81\n");
  // The model stores the angular velocity; CalculiX takes its square.
  spin.setCombo(2, "spin", BC_ROTATIONAL_VELOCITY, 0);
  spin.addStep(1, 1.0, {10.0, 0, 0, 0, 0, 0, 1}, kvGph::ConditionStepValue);
  spin.addStep(2, 2.0, {10.0, 0, 0, 0, 0, 1}, kvGph::ConditionStepValue);
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeRotationalVelocity(2, 1, false, &spin, o); }),
            I + "*Dload\n" + I + "ID_2, CENTRIF, 100, 0, 0, 0, 0, 0, 1\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeRotationalVelocity(2, 2, false, &spin, o); }), "");
  // A value left blank is 0, where its unset marker (7.9e-31) went into the card; a rotation about
  // an axis of no direction is refused, naming the condition, as FrontISTR's is (ccx 2.20 solves
  // such a card to NaN displacements and exits 0), and one of speed 0 is written as it is.
  const double blank = kvUnit::invalidValue();
  CAEBodyC unset(3);
  unset.setCombo(3, "unset", BC_ROTATIONAL_VELOCITY, 0);
  unset.addStep(1, 1.0, {blank, 0, blank, 0, blank, blank, 1}, kvGph::ConditionStepValue);
  unset.addStep(2, 2.0, {10.0, 0, 0, 0, blank, blank, blank}, kvGph::ConditionStepValue);
  unset.addStep(3, 3.0, {10.0, 0, 0, 0, 0, 0, 0}, kvGph::ConditionStepValue);
  unset.addStep(4, 4.0, {0, 0, 0, 0, 0, 0, 0}, kvGph::ConditionStepValue);
  // A speed whose square, the card's value, leaves the doubles went out as "CENTRIF, inf".
  unset.addStep(5, 5.0, {1e155, 0, 0, 0, 0, 0, 1}, kvGph::ConditionStepValue);
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeRotationalVelocity(3, 1, false, &unset, o); }),
            I + "*Dload\n" + I + "ID_3, CENTRIF, 0, 0, 0, 0, 0, 0, 1\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeRotationalVelocity(3, 4, false, &unset, o); }),
            I + "*Dload\n" + I + "ID_3, CENTRIF, 0, 0, 0, 0, 0, 0, 0\n");
  for (const auto& [step, why] : {std::pair{2u, "axis of no direction"}, std::pair{3u, "axis of no direction"},
                                  std::pair{5u, "whose square, which CalculiX takes, is beyond the range of a double"}}) {
    SCOPED_TRACE(step);
    CcxDeckContext own = context(3);
    s.setContext(&own);
    bool written = true;
    EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeRotationalVelocity(3, step, false, &unset, o); }, &written), "");
    EXPECT_FALSE(written);
    EXPECT_NE(own.error.find("rotational velocity of body condition 3"), std::string::npos) << own.error;
    EXPECT_NE(own.error.find(why), std::string::npos) << own.error;
  }
  s.setContext(&ctx);
  // An axis whose squares leave the doubles goes out as its unit vector, where one of 5e-170
  // was refused as having no direction and one of 5e+200 went out as it was, which ccx divides
  // by its infinite length.
  CAEBodyC far(4);
  far.setCombo(4, "far", BC_ROTATIONAL_VELOCITY, 0);
  far.addStep(1, 1.0, {10.0, 0, 0, 0, 3e-170, 0, -4e-170}, kvGph::ConditionStepValue);
  far.addStep(2, 2.0, {10.0, 0, 0, 0, 3e200, 0, 4e200}, kvGph::ConditionStepValue);
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeRotationalVelocity(4, 1, false, &far, o); }),
            I + "*Dload\n" + I + "ID_4, CENTRIF, 100, 0, 0, 0, 0.6, 0, -0.8\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeRotationalVelocity(4, 2, false, &far, o); }),
            I + "*Dload\n" + I + "ID_4, CENTRIF, 100, 0, 0, 0, 0.6, 0, 0.8\n");

  CAEIC velocity(9, BC_INITIAL_VELOCITY, "v", true, {}, {1.0, 0.0, 0.0});
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeICVelocity(PHYSICS_STRUCTURAL, &velocity, o); }),
            I + "*INITIAL CONDITIONS, TYPE=VELOCITY\n        Nall, 1, 1\n        Nall, 2, 0\n        Nall, 3, 0\n");
  EXPECT_NE(cards([&](std::ofstream& o) { return s.writeICVelocity(PHYSICS_FLUID, &velocity, o); }).find("TYPE=FLUID VELOCITY"),
            std::string::npos);
  // A component left blank starts at rest, where its unset marker went into the card, and blank
  // rotations are no rotations left out (they were named in a warning).
  CAEIC unsetVelocity(9, BC_INITIAL_VELOCITY, "u", true, {}, {1.0, blank, blank, blank, blank, blank});
  const std::size_t warned = ctx.warnings.size();
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeICVelocity(PHYSICS_STRUCTURAL, &unsetVelocity, o); }),
            I + "*INITIAL CONDITIONS, TYPE=VELOCITY\n        Nall, 1, 1\n        Nall, 2, 0\n        Nall, 3, 0\n");
  EXPECT_EQ(ctx.warnings.size(), warned) << ::testing::PrintToString(ctx.warnings);
  CAEIC two(9, BC_INITIAL_VELOCITY, "v", true, {}, {1.0, 0.0});
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeICVelocity(PHYSICS_STRUCTURAL, &two, o); }), "");
  EXPECT_FALSE(ctx.failed());
  // CalculiX has no initial acceleration: the deck is refused with the reason.
  CAEIC acceleration(9, BC_INITIAL_ACCELERATION, "a", false, {}, {0.0, 0.0, 2.0});
  bool ok = true;
  EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeICAcceleration(PHYSICS_STRUCTURAL, &acceleration, o); }, &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_NE(ctx.error.find("initial acceleration"), std::string::npos);
}

TEST(CalculixCards, BodyForcesGoOutAsForcePerVolumeInDeckUnits) {
  // A body force is a force per volume in the case's units: a cm-g-s case's -7693 dyn/cm^3 is
  // -76930 N/m^3 in the SI deck; a millimetre case's N/mm^3 stay as they are. The CalculiX deck
  // and both FrontISTR writers take the same number. A component left blank carries no load, where
  // its unset marker went out as a BX card.
  struct Case {
    unsigned system;
    std::string value;
  };
  for (const Case& c : {Case{6, "-76930"}, Case{3, "-7693"}, Case{1, "-7693"}}) {
    SCOPED_TRACE(c.system);
    CcxDeckContext ctx = context(c.system);
    CAEBodyC force(6);
    force.setCombo(6, "weight", BC_BODY_FORCE, 0);
    force.allBodies = true;
    force.addStep(0, 0.0, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
    force.addStep(1, 1.0, {kvUnit::invalidValue(), 0.0, -7693.0}, kvGph::ConditionStepValue);
    CalculiXCtrlStructural ccx;
    ccx.setContext(&ctx);
    EXPECT_EQ(cards([&](std::ofstream& o) { return ccx.writeBodyForce(6, 1, &force, o); }),
              "    *Dload\n    Eall, BZ, " + c.value + "\n");
    FrontCtrlStructural fstr;
    fstr.setContext(&ctx);
    GroupMap groups;
    EXPECT_EQ(cards([&](std::ofstream& o) { return fstr.writeBodyForce(6, false, &force, o, groups); }),
              "!DLOAD, GRPID=6001\n ALL, BZ, " + c.value + "\n");
    AbaqusCtrlStructural aba;
    aba.setContext(&ctx);
    std::vector<unsigned> loads;
    BCEntry row(1.0, {false, false, true}, {0.0, 0.0, -7693.0}, kvGph::ConditionStepValue);
    EXPECT_EQ(cards([&](std::ofstream& o) {
                aba.writeBodyForce(6, false, &row, o, loads);
                return true;
              }),
              "!DLOAD, GRPID=6\n ID_6, BZ, " + c.value + "\n");
    EXPECT_FALSE(ctx.failed()) << ctx.error;
  }
}

TEST(CalculixCards, NodalMomentsGoOutInDeckUnits) {
  // A nodal force's moments are forces times lengths: a cm-g-s case's 3 dyn cm is 3e-7 N m in the
  // SI deck, while its 2 dyn is 2e-5 N; SI and millimetre cases keep their numbers.
  struct Case {
    unsigned system;
    std::string force, moment;
  };
  for (const Case& c : {Case{6, "2e-05", "3e-07"}, Case{3, "2", "3"}, Case{1, "2", "3"}}) {
    SCOPED_TRACE(c.system);
    CcxDeckContext ctx = context(c.system);
    CalculiXCtrlStructural ccx;
    ccx.setContext(&ctx);
    auto nodal = bc(4, BC_NODAL_FORCE, {{1, {2, 0, 0, 0, 0, 3}}});
    EXPECT_EQ(cards([&](std::ofstream& o) { return ccx.writeBCNodalForce(4, 1, nodal.get(), o); }),
              "    *CLOAD\n    ID_4, 1, " + c.force + "\n    *CLOAD\n    ID_4, 6, " + c.moment + "\n");
    EXPECT_FALSE(ctx.failed()) << ctx.error;
  }
}

TEST(CalculixCards, Thermal) {
  CcxDeckContext ctx = context(3);  // temperatures of this case in degrees Celsius
  ctx.stepDuration = 2.5;
  CalculiXCtrlThermal t;
  t.setContext(&ctx);
  const std::string I = "    ";
  auto temperature = bc(3, BC_TEMPERATURE, {{0, {20}}, {1, {80}}, {2, {0}}});
  // A temperature left free holds a value in its rows that nobody imposed.
  auto free = bc(3, BC_TEMPERATURE, {{0, {20}}, {1, {80}}}, {false});
  // Typed into the table after it was left free: step 0 keeps its free value.
  auto typed = bc(3, BC_TEMPERATURE, {{0, {20}}});
  typed->getBCEntry(0)->imposed = {false};
  typed->addStep(1, 1.0, {true}, {80}, kvGph::TableStepValue);
  auto film = bc(5, BC_CONVECTION, {{1, {10, 20}}});
  auto radiation = bc(5, BC_RADIATION, {{1, {0.8, 20}}});
  auto flux = bc(5, BC_HEAT_FLUX, {{1, {0.5}}});
  auto insulated = bc(5, BC_PERFECTLY_INSULATED, {{1, {0}}});
  struct Case {
    const char* what;
    std::function<bool(std::ofstream&)> write;
    std::string text;
  };
  const std::vector<Case> table = {
      {"steady temperature", [&](std::ofstream& o) { return t.writeBCTemperature(3, 1, false, temperature.get(), o); },
       I + "*Boundary\n" + I + "ID_3, 11, 11, 353.15\n"},
      {"transient temperature from step 0", [&](std::ofstream& o) { return t.writeBCTemperature(3, 1, true, temperature.get(), o); },
       I + "*AMPLITUDE, NAME=3_STEP_1\n" + I + "0, 293.15, 2.5, 353.15\n" + I + "*Boundary, AMPLITUDE=3_STEP_1\n" + I +
           "ID_3, 11, 11, 1\n"},
      {"transient temperature of 0 degrees", [&](std::ofstream& o) { return t.writeBCTemperature(3, 2, true, temperature.get(), o); },
       I + "*AMPLITUDE, NAME=3_STEP_2\n" + I + "0, 353.15, 2.5, 273.15\n" + I + "*Boundary, AMPLITUDE=3_STEP_2\n" + I +
           "ID_3, 11, 11, 1\n"},
      {"no row", [&](std::ofstream& o) { return t.writeBCTemperature(3, 3, true, temperature.get(), o); }, ""},
      {"temperature load", [&](std::ofstream& o) { return t.writeTemperatureLoad(3, 1, temperature.get(), o); },
       I + "*Temperature\n" + I + "ID_3, 353.15\n"},
      {"free steady temperature", [&](std::ofstream& o) { return t.writeBCTemperature(3, 1, false, free.get(), o); }, ""},
      {"free transient temperature", [&](std::ofstream& o) { return t.writeBCTemperature(3, 1, true, free.get(), o); }, ""},
      {"free temperature load", [&](std::ofstream& o) { return t.writeTemperatureLoad(3, 1, free.get(), o); }, ""},
      {"transient temperature from a free step 0",
       [&](std::ofstream& o) { return t.writeBCTemperature(3, 1, true, typed.get(), o); },
       I + "*Boundary\n" + I + "ID_3, 11, 11, 353.15\n"},
      {"film on every face set", [&](std::ofstream& o) { return t.writeBCHeatConvection(5, 1, true, film.get(), o); },
       I + "*Film\n" + I + "ID_5_S1, F1, 293.15, 10\n" + I + "ID_5_S5, F5, 293.15, 10\n" + I + "ID_5_S6, F6, 293.15, 10\n"},
      {"radiation", [&](std::ofstream& o) { return t.writeBCHeatRadiation(5, 1, false, radiation.get(), o); },
       I + "*Radiate\n" + I + "ID_5_S1, R1, 293.15, 0.8\n" + I + "ID_5_S5, R5, 293.15, 0.8\n" + I + "ID_5_S6, R6, 293.15, 0.8\n"},
      // 0.5 W/mm^2 of the case in the deck's mW/mm^2; the film coefficient's mW/(mm^2 K) as it is.
      {"flux", [&](std::ofstream& o) { return t.writeBCHeatFlux(5, 1, true, flux.get(), o); },
       I + "*Dflux\n" + I + "ID_5_S1, S1, 500\n" + I + "ID_5_S5, S5, 500\n" + I + "ID_5_S6, S6, 500\n"},
      {"insulated", [&](std::ofstream& o) { return t.writeBCPerfectlyInsulated(5, 1, insulated.get(), o); }, ""},
  };
  for (const Case& c : table) {
    bool ok = false;
    EXPECT_EQ(cards(c.write, &ok), c.text) << c.what;
    EXPECT_TRUE(ok) << c.what << ": " << ctx.error;
  }
  CAEBodyC heat(4);
  heat.setCombo(4, "q", BC_INTERNAL_HEAT_GENERATION, 0);
  heat.addStep(1, 1.0, {2.0}, kvGph::ConditionStepValue);
  heat.addStep(2, 2.0, {}, kvGph::ConditionStepValue);
  EXPECT_EQ(cards([&](std::ofstream& o) { return t.writeInternalHeatGeneration(4, 1, false, &heat, o); }),
            I + "*Dflux\n" + I + "ID_4, BF, 2\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { return t.writeInternalHeatGeneration(4, 2, false, &heat, o); }), "");
  CAEIC start(8, BC_INITIAL_TEMPERATURE, "T0", true, {}, {20.0}), empty(8, BC_INITIAL_TEMPERATURE, "T0", false, {}, {});
  EXPECT_EQ(cards([&](std::ofstream& o) { return t.writeICTemperature(PHYSICS_THERMAL, &start, o); }),
            "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNall, 293.15\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { return t.writeICTemperature(PHYSICS_THERMAL, &empty, o); }), "");
  EXPECT_EQ(CalculiXCtrlThermal::amplitudeName(4294967295u, 2), "4294967295_STEP_2");
  // A film on a condition the mesh gives no faces stops the deck.
  auto nowhere = bc(2, BC_CONVECTION, {{1, {10, 20}}});
  bool ok = true;
  cards([&](std::ofstream& o) { return t.writeBCHeatConvection(2, 1, false, nowhere.get(), o); }, &ok);
  EXPECT_FALSE(ok);
}

TEST(CalculixCards, FluidEigenAndMaterialHooks) {
  CcxDeckContext ctx = context();
  CalculiXCtrlCFD f;
  f.setContext(&ctx);
  auto inlet = bc(4, BC_INLET, {{1, {0, 0, 0, 2.5, 0, -1}}, {2, {0, 0, 0, 2.5, 0}}});
  auto wall = bc(2, BC_EULER_WALL, {{1, {0, 0, 0}}});
  EXPECT_EQ(cards([&](std::ofstream& o) { return f.writeBCInlet(4, 1, false, inlet.get(), o); }),
            "*Boundary\nID_4, 1, 1, 2.5\nID_4, 3, 3, -1\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { return f.writeBCInlet(4, 2, true, inlet.get(), o); }), "");
  EXPECT_EQ(cards([&](std::ofstream& o) { return f.writeBCEulerWall(2, 1, true, wall.get(), o); }),
            "** no-slip wall\n*Boundary\nID_2, 1, 3, 0.\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { return f.writeBCEulerWall(2, 2, true, wall.get(), o); }), "");
  CAEIC p(5, BC_INITIAL_PRESSURE, "p", false, {}, {101325.0}), none(5, BC_INITIAL_PRESSURE, "p", true, {}, {});
  EXPECT_EQ(cards([&](std::ofstream& o) { return f.writeICPressure(PHYSICS_FLUID, &p, o); }),
            "*INITIAL CONDITIONS, TYPE=PRESSURE\nID_5, 101325\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { return f.writeICPressure(PHYSICS_FLUID, &none, o); }), "");
  CalculiXCtrlEigen eigen;
  bool flag = false;
  std::string text = cards([&](std::ofstream& o) { return eigen.SolutionControlEigen(nullptr, ANALYSIS_MODAL, o, flag); });
  EXPECT_EQ(text, "");
  CalculiXCtrlMaterial m;
  EXPECT_EQ(cards([&](std::ofstream& o) { return !m.MaterialControlStructrual(1, nullptr, o) && !m.writeCreepCommands(0, nullptr, o); }), "");
  EXPECT_EQ(cards([&](std::ofstream& o) { m.writeParameterLine({1, 2.5}, o); return true; }), " 1, 2.5\n");
  EXPECT_EQ(cards([&](std::ofstream& o) { m.writeParameterLine({}, o); return true; }), " ");
}

// A value left blank holds the unset marker, a tiny number that passes for one: an inlet's
// velocity component left blank prescribes nothing (it went out as "ID_4, 1, 1, 7.88860905221e-31",
// holding the fluid there at rest), and an initial pressure left blank refuses the deck, as an
// initial temperature does (it went out as the pressure 7.88860905221e-31).
TEST(CalculixCards, FluidValuesLeftBlank) {
  const double blank = kvUnit::invalidValue();
  CcxDeckContext ctx = context();
  CalculiXCtrlCFD f;
  f.setContext(&ctx);
  auto inlet = bc(4, BC_INLET, {{1, {0, 0, 0, blank, blank, 2.5}}});
  EXPECT_EQ(cards([&](std::ofstream& o) { return f.writeBCInlet(4, 1, false, inlet.get(), o); }),
            "*Boundary\nID_4, 3, 3, 2.5\n");
  // A component left free keeps the value it had before: it prescribes nothing either.
  auto freed = bc(4, BC_INLET, {{1, {0, 0, 0, 4.0, 0, 2.5}}}, {true, true, true, false, true, true});
  EXPECT_EQ(cards([&](std::ofstream& o) { return f.writeBCInlet(4, 1, false, freed.get(), o); }),
            "*Boundary\nID_4, 3, 3, 2.5\n");
  CAEIC p(5, BC_INITIAL_PRESSURE, "Start", true, {}, {blank});
  bool ok = true;
  EXPECT_EQ(cards([&](std::ofstream& o) { return f.writeICPressure(PHYSICS_FLUID, &p, o); }, &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_NE(ctx.error.find("blank"), std::string::npos) << ctx.error;
}

TEST(CalculixCards, FaceSetsOfAMeshFile) {
  const fs::path file = scratch("ccx-facesets") / "mesh_korvan.inp";
  writeFile(file,
            "*NODE\n1, 0, 0, 0\n*SURFACE, TYPE=ELEMENT, NAME=ID_3_S2\n1, S2\n*Surface, type=element, name=ID_3_S5\n"
            "1, S5\n*SURFACE, TYPE=ELEMENT, NAME=ID_4\n1, S1\n*SURFACE, TYPE=ELEMENT, NAME=ID_5_S7\n"
            "*SURFACE, TYPE=ELEMENT, NAME=ID_6X\n*NSET, NSET=ID_8_S1\n*SURFACE, NAME=Target_Surface_2\n"
            "*SURFACE, TYPE=ELEMENT, NAME=ID_99999999999_S1\n");
  auto sets = CalculiXControl::readMeshFaceSets(file.string());
  EXPECT_EQ(sets, (std::map<unsigned, std::vector<int>>{{3, {2, 5}}, {4, {0}}}));
  EXPECT_TRUE(CalculiXControl::readMeshFaceSets((file.parent_path() / "missing.inp").string()).empty());
}

// The parts a mesh file holds with their sections, and the nodes of its beams and shells (those
// with rotations): keywords in any case and spacing, an element's nodes going on in the next line
// after a comma; the solid, truss and plane elements' nodes have none, a set of another name or
// a comment line names no part.
TEST(CalculixCards, PartsAndRotatingNodesOfAMeshFile) {
  const fs::path file = scratch("ccx-members") / "mesh_korvan.inp";
  writeFile(file,
            "*NODE\n1, 0, 0, 0\n*ELEMENT, TYPE=C3D8, ELSET=Eall\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
            "*Element, type = b32, elset=Eall\n2, 9, 10,\n11\n*ELEMENT, TYPE=S8R, ELSET=Eall\n"
            "3, 12, 13, 14, 15, 16, 17, 18, 19\n*ELEMENT, TYPE=T3D2, ELSET=Eall\n4, 20, 21\n"
            "*ELEMENT, TYPE=CPS4R, ELSET=Eall\n5, 22, 23, 24, 25\n*ELEMENT, TYPE=B31, ELSET=Eall\n6, 26, 27\n"
            "** *BEAM SECTION, ELSET=ID_9, MATERIAL=ID_7\n*SOLID SECTION, ELSET=ID_1, MATERIAL=ID_7\n"
            "*beam section, material=ID_7, elset = ID_2, section=RECT\n0.1, 0.2\n0, 0, 1\n"
            "*SHELL SECTION, ELSET=ID_3X, MATERIAL=ID_7\n*BEAM SECTION, ELSET=EOUT, MATERIAL=ID_7\n"
            "*SOLID SECTION, ELSET=ID_99999999999, MATERIAL=ID_7\n*NSET, NSET=ID_5\n1\n");
  const auto members = CalculiXControl::readMeshMembers(file.string());
  ASSERT_TRUE(members.has_value());
  EXPECT_EQ(members->sectionSets, (std::set<unsigned>{1, 2}));
  EXPECT_EQ(members->rotationNodes, (std::vector<unsigned>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 26, 27}));
  EXPECT_FALSE(CalculiXControl::readMeshMembers((file.parent_path() / "missing.inp").string()).has_value());
}

// The deck's unit system from the case's: SI or millimetre-tonne-second, values converted by the
// units hub, temperatures in kelvin.
TEST(DeckUnits, CaseValuesInDeckUnits) {
  auto units = [](int system, double scale) {
    CAESet set(1, DOC_FEM);
    set.systemPart->unitSystem = system;
    set.meshPart->lengthScale = scale;
    DeckUnitSystem u;
    std::string error;
    EXPECT_TRUE(DeckUnitSystem::forCase(set, u, error)) << system;
    return u;
  };
  const DeckUnitSystem si = units(1, 1.0), mm = units(3, 0.001), cgs = units(6, 0.01), modelMm = units(1, 0.001);
  EXPECT_EQ(si.unitId(), 1u);
  EXPECT_EQ(mm.unitId(), 3u);
  EXPECT_EQ(cgs.unitId(), 1u);
  EXPECT_DOUBLE_EQ(mm.lengthUnit(), 0.001);
  EXPECT_DOUBLE_EQ(mm.meshScale(), 1.0);
  EXPECT_DOUBLE_EQ(modelMm.meshScale(), 0.001);  // a model in millimetres, an SI deck
  EXPECT_NEAR(cgs.value(kvUnit::kvqLength, 1.0), 0.01, 1e-15);
  EXPECT_NEAR(cgs.value(kvUnit::kvqForce, 1.0), 1e-5, 1e-18);
  EXPECT_NEAR(si.temperature(300.0), 300.0, 1e-12);
  EXPECT_NEAR(mm.temperature(0.0), 273.15, 1e-12);
  EXPECT_NEAR(mm.stefanBoltzmann(), 5.670374419e-11, 1e-20);
  CAESet unknown(1, DOC_FEM);
  DeckUnitSystem u;
  std::string error;
  EXPECT_FALSE(DeckUnitSystem::forCase(unknown, u, error));
  unknown.systemPart->unitSystem = 18;
  unknown.meshPart->lengthScale = 1.0;
  EXPECT_FALSE(DeckUnitSystem::forCase(unknown, u, error));
  EXPECT_NE(error.find("units"), std::string::npos);
}

// Beside shells, beams or trusses a body force goes on the sets of the solid parts in its scope,
// whose volume it was spread over; a scope of no solid part is refused with the reason. A model
// of solids keeps the set of the whole scope.
TEST(CalculixCards, BodyForcesBesideShellsGoOnTheSolidPartsOfTheirScope) {
  struct Case {
    const char* what;
    bool lowerDimensional;
    bool allBodies;
    std::vector<unsigned> parts;  ///< of the condition's scope
    std::string expected;
    bool ok;
  };
  const std::string I = "    ";
  const std::vector<Case> table = {
      {"solids only, all bodies", false, true, {}, I + "*Dload\n" + I + "Eall, BZ, -2\n", true},
      {"solids only, selection", false, false, {1, 3}, I + "*Dload\n" + I + "ID_6, BZ, -2\n", true},
      {"beside a shell, all bodies", true, true, {}, I + "*Dload\n" + I + "ID_1, BZ, -2\n" + I + "ID_3, BZ, -2\n", true},
      {"beside a shell, selection", true, false, {2, 3}, I + "*Dload\n" + I + "ID_3, BZ, -2\n", true},
      {"beside a shell, selection of parts not known", true, false, {}, I + "*Dload\n" + I + "ID_6, BZ, -2\n", true},
      {"the shell alone", true, false, {2}, "", false},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    CcxDeckContext ctx = context();
    ctx.lowerDimensionalParts = c.lowerDimensional;
    ctx.solidParts = {1, 3};  // part 2 is the shell
    CAEBodyC force(6);
    force.setCombo(6, "weight", BC_BODY_FORCE, 0);
    force.allBodies = c.allBodies;
    force.setPartIds(c.parts);
    force.addStep(1, 1.0, {0.0, 0.0, -2.0}, kvGph::ConditionStepValue);
    CalculiXCtrlStructural s;
    s.setContext(&ctx);
    bool ok = false;
    EXPECT_EQ(cards([&](std::ofstream& o) { return s.writeBodyForce(6, 1, &force, o); }, &ok), c.expected);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(ctx.failed(), !c.ok) << ctx.error;
    if (!c.ok) {
      EXPECT_NE(ctx.error.find("no solid part"), std::string::npos) << ctx.error;
    }
  }
}
