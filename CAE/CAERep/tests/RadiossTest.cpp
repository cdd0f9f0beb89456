#include "CaseFixture.h"

#include <gtest/gtest.h>

using namespace kvCAE;
using namespace caseTest;

namespace {

std::string cards(const std::function<void(std::ofstream&)>& write) {
  fs::path dir = fs::path(KORVAN_TEST_SCRATCH) / "radioss";
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "deck.rad");
    write(out);
  }
  return readFile(dir / "deck.rad");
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
  EXPECT_NE(text.find("/PROP/BEAM/2/2\nBeam\n"), std::string::npos);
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
