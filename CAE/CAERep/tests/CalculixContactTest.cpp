#include "CaseFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <sstream>

using namespace kvCAE;
using namespace caseTest;

namespace {

/// Two blocks of one hexahedron each, the upper one resting on the lower one with nodes of its
/// own; lengths in millimetres. The case's contact cards tie them.
std::string twoBlocks(double size) {
  std::ostringstream deck;
  deck << "*NODE\n";
  int n = 1;
  for (double z0 : {0.0, size}) {
    for (double dz : {0.0, size})
      for (auto [x, y] : {std::pair{0.0, 0.0}, {size, 0.0}, {size, size}, {0.0, size}})
        deck << n++ << ", " << x << ", " << y << ", " << z0 + dz << "\n";
  }
  deck << "*ELEMENT, TYPE=C3D8, ELSET=Eall\n1, 1, 2, 3, 4, 5, 6, 7, 8\n2, 9, 10, 11, 12, 13, 14, 15, 16\n";
  deck << "*NSET, NSET=Nall, GENERATE\n1, 16, 1\n";
  deck << "*NSET, NSET=Bottom\n1, 2, 3, 4\n*NSET, NSET=Top\n13, 14, 15, 16\n";
  deck << "*SURFACE, NAME=Target_Surface_7, TYPE=ELEMENT\n2, S1\n";
  deck << "*SURFACE, NAME=Master_Surface_7, TYPE=ELEMENT\n1, S2\n";
  deck << "*MATERIAL, NAME=Steel\n*ELASTIC\n210000, 0.3\n*SOLID SECTION, ELSET=Eall, MATERIAL=Steel\n";
  return deck.str();
}

}  // namespace

namespace {

/// Runs ccx on the deck `job`.inp of two blocks in `dir` and reads each node's vertical
/// displacement from its printed output; empty, with a failure, when ccx did not run.
std::map<int, double> verticalDisplacements(const fs::path& dir, const std::string& job) {
  ProcessResult r = run("ccx", {"-i", QString::fromStdString(job)}, dir, 120000);
  if (!r.started) {
    ADD_FAILURE() << "ccx is not installed";
    return {};
  }
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("*ERROR"), std::string::npos) << r.output;
  std::map<int, double> uz;
  std::istringstream dat(readFile(dir / (job + ".dat")));
  std::string line;
  while (std::getline(dat, line)) {
    std::istringstream fields(line);
    int node = 0;
    double ux = 0, uy = 0, w = 0;
    if (fields >> node >> ux >> uy >> w) uz[node] = w;
  }
  return uz;
}

}  // namespace

TEST(CalculixContact, TieCardsOfTheCaseHoldTheBlocksTogether) {
  fs::path dir = scratch("ccx-tie");
  CAEDCS parts;
  parts.add(7, new CAEContact(7, "Glue\n*STEP", CONTACT_BONDED));
  {
    std::ofstream deck(dir / "tie.inp");
    deck << twoBlocks(10.0);
    ASSERT_TRUE(parts.writeToAbaqus(deck, 0.001));  // the deck is in millimetres
    deck << "*BOUNDARY\nBottom, 1, 3, 0\n*STEP\n*STATIC\n*CLOAD\nTop, 3, 100\n*NODE PRINT, NSET=Nall\nU\n*END STEP\n";
  }
  // The tied nodes of the upper block move with the top face of the lower one.
  std::map<int, double> uz = verticalDisplacements(dir, "tie");
  ASSERT_EQ(uz.size(), 16u) << readFile(dir / "tie.dat");
  for (int k = 0; k < 4; ++k) {
    EXPECT_GT(uz[5 + k], 0.0);
    EXPECT_NEAR(uz[9 + k], uz[5 + k], 1e-6 * std::abs(uz[5 + k]) + 1e-12) << "node " << 9 + k;
  }
  EXPECT_GT(uz[13], uz[9]);
}

TEST(CalculixContact, FrictionalContactCardsCarryThePressure) {
  fs::path dir = scratch("ccx-friction");
  CAEDCS parts;
  parts.add(7, new CAEContact(7, "Press", CONTACT_FRICTIONAL, 0.3, FORMULATION_PENALTY, false));
  {
    std::ofstream deck(dir / "press.inp");
    deck << twoBlocks(10.0);
    ASSERT_TRUE(parts.writeToAbaqus(deck, 0.001));
    deck << "*BOUNDARY\nBottom, 1, 3, 0\nTop, 1, 2, 0\n*STEP\n*STATIC\n*CLOAD\nTop, 3, -100\n"
            "*NODE PRINT, NSET=Nall\nU\n*END STEP\n";
  }
  std::map<int, double> uz = verticalDisplacements(dir, "press");
  ASSERT_EQ(uz.size(), 16u);
  // The lower block is pressed down through the contact; the upper one follows it closely.
  EXPECT_LT(uz[5], 0.0);
  EXPECT_NEAR(uz[9], uz[5], 0.05 * std::abs(uz[5]));
}

TEST(CalculixContact, FrictionGoesOutAtFullPrecisionAndANonNumberIsRefused) {
  fs::path dir = scratch("ccx-friction-value");
  {
    CAEDCS parts;
    parts.add(7, new CAEContact(7, "Press", CONTACT_FRICTIONAL, 0.123456789, FORMULATION_PENALTY, false));
    std::ofstream deck(dir / "friction.inp");
    ASSERT_TRUE(parts.writeToAbaqus(deck, 1.0));
  }
  const std::string text = readFile(dir / "friction.inp");
  EXPECT_NE(text.find("*Friction\n0.123456789\n"), std::string::npos) << text;
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    CAEDCS parts;
    parts.add(7, new CAEContact(7, "Press", CONTACT_FRICTIONAL, bad, FORMULATION_PENALTY, false));
    std::ofstream deck(dir / "bad.inp");
    EXPECT_FALSE(parts.writeToAbaqus(deck, 1.0)) << bad;
  }
}

// ccx stops on a friction card of coefficient 0 ("friction coefficient must be strictly
// positive"): a frictional contact without friction goes out as the frictionless contact it is,
// and ccx presses the blocks together. A negative coefficient is refused.
TEST(CalculixContact, AFrictionalContactOfCoefficientZeroGoesOutWithoutAFrictionCard) {
  fs::path dir = scratch("ccx-friction-zero");
  {
    CAEDCS parts;
    parts.add(7, new CAEContact(7, "Press", CONTACT_FRICTIONAL, 0.0, FORMULATION_PENALTY, false));
    std::ofstream deck(dir / "press.inp");
    deck << twoBlocks(10.0);
    ASSERT_TRUE(parts.writeToAbaqus(deck, 0.001));
    deck << "*BOUNDARY\nBottom, 1, 3, 0\nTop, 1, 2, 0\n*STEP\n*STATIC\n*CLOAD\nTop, 3, -100\n"
            "*NODE PRINT, NSET=Nall\nU\n*END STEP\n";
  }
  const std::string text = readFile(dir / "press.inp");
  EXPECT_EQ(text.find("*Friction"), std::string::npos) << text;
  EXPECT_NE(text.find("*Surface behavior, Pressure-overclosure=Hard\n*Contact Pair, Interaction=SurfaceInteraction_7"),
            std::string::npos)
      << text;
  std::map<int, double> uz = verticalDisplacements(dir, "press");
  ASSERT_EQ(uz.size(), 16u);
  EXPECT_LT(uz[5], 0.0);
  EXPECT_NEAR(uz[9], uz[5], 0.05 * std::abs(uz[5]));

  CAEDCS negative;
  negative.add(7, new CAEContact(7, "Press", CONTACT_FRICTIONAL, -0.2, FORMULATION_PENALTY, false));
  std::ofstream deck(dir / "negative.inp");
  EXPECT_FALSE(negative.writeToAbaqus(deck, 0.001));
}

// ccx takes a contact's stiffness and stick slope as 50 and 0.5 times the Young's modulus per
// unit length of the deck when the cards state none: a deck in metres states those of a deck in
// millimetres; one in millimetres leaves them to ccx, and without a modulus nothing is stated.
TEST(CalculixContact, ADeckInMetresStatesTheContactStiffnessOfOneInMillimetres) {
  fs::path dir = scratch("ccx-contact-stiffness");
  const struct {
    const char* what;
    double lengthScale, modulus;
    const char* behaviour;
    const char* friction;
  } cases[] = {
      {"metres", 1.0, 210e9, "Pressure-overclosure=Hard\n1.05e+16\n", "*Friction\n0.3, 1.05e+14\n"},
      {"millimetres", 0.001, 210000.0, "Pressure-overclosure=Hard\n*Friction\n", "*Friction\n0.3\n"},
      {"no modulus", 1.0, 0.0, "Pressure-overclosure=Hard\n*Friction\n", "*Friction\n0.3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CAEDCS parts;
    parts.add(7, new CAEContact(7, "Press", CONTACT_FRICTIONAL, 0.3, FORMULATION_PENALTY, false));
    {
      std::ofstream deck(dir / "stiffness.inp");
      ASSERT_TRUE(parts.writeToAbaqus(deck, c.lengthScale, c.modulus));
    }
    const std::string text = readFile(dir / "stiffness.inp");
    EXPECT_NE(text.find(c.behaviour), std::string::npos) << text;
    EXPECT_NE(text.find(c.friction), std::string::npos) << text;
  }
}

// A heat-transfer step passes heat through a tie, which holds the temperatures of its nodes to
// the master face's, and none through a contact pair, whose cards give ccx no gap conductance:
// two blocks held at 393 K at the bottom and 293 K at the top settle at 343 K at a tied joint,
// while under a frictionless or frictional pair the lower block stays at 393 K throughout and the
// upper one at 293 K. The CalculiX deck names such a pair in a warning.
TEST(CalculixContact, AHeatTransferStepPassesHeatThroughATieAndNoneThroughAContactPair) {
  const struct {
    const char* what;
    eContactType type;
    double lower, upper;  // the temperatures of the joint's two faces
  } cases[] = {
      {"bonded", CONTACT_BONDED, 343.0, 343.0},
      {"frictionless", CONTACT_FRICTIONLESS, 393.0, 293.0},
      {"frictional", CONTACT_FRICTIONAL, 393.0, 293.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path dir = scratch("ccx-contact-heat");
    CAEDCS parts;
    parts.add(7, new CAEContact(7, "Joint", c.type, 0.3, FORMULATION_PENALTY, false));
    {
      std::string blocks = twoBlocks(10.0);
      blocks.insert(blocks.find("*SOLID SECTION"), "*CONDUCTIVITY\n0.05\n");
      std::ofstream deck(dir / "heat.inp");
      deck << blocks;
      ASSERT_TRUE(parts.writeToAbaqus(deck, 0.001));
      deck << "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNall, 293\n*STEP\n*HEAT TRANSFER, STEADY STATE\n1., 1.\n"
              "*BOUNDARY\nBottom, 11, 11, 393\nTop, 11, 11, 293\n*NODE PRINT, NSET=Nall\nNT\n*END STEP\n";
    }
    ProcessResult r = run("ccx", {"-i", "heat"}, dir, 120000);
    ASSERT_TRUE(r.started) << "ccx is not installed";
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::map<int, double> t;
    std::istringstream dat(readFile(dir / "heat.dat"));
    for (std::string line; std::getline(dat, line);) {
      std::istringstream fields(line);
      int node = 0;
      double value = 0.0;
      if (fields >> node >> value) t[node] = value;
    }
    ASSERT_EQ(t.size(), 16u) << readFile(dir / "heat.dat");
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(t[5 + k], c.lower, 1e-6) << "node " << 5 + k << " below the joint";
      EXPECT_NEAR(t[9 + k], c.upper, 1e-6) << "node " << 9 + k << " above the joint";
    }
  }
}

// A Green's function step of ccx leaves a contact pair out as a plain frequency step does: under
// a unit force on the upper block the lower block, which only the pair could load, does not move
// at all, and the upper one moves as a loose body, by over a thousand times as far as tied. A tie
// holds the blocks together, and so does the pair in a perturbation step after a static step
// that pressed the blocks together. (The CalculiX deck names such a pair in a warning.)
TEST(CalculixContact, AGreensFunctionStepHoldsATieAndLeavesAContactPairOut) {
  const struct {
    const char* what;
    eContactType type;
    bool pressedFirst;  // a static step first, then the Green's function step as a perturbation
    bool holds;
  } cases[] = {
      {"tied", CONTACT_BONDED, false, true},
      {"frictionless", CONTACT_FRICTIONLESS, false, false},
      {"frictional", CONTACT_FRICTIONAL, false, false},
      {"frictionless, perturbation after a static step", CONTACT_FRICTIONLESS, true, true},
  };
  double tied = 0.0;  // the upper corner's movement when tied
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path dir = scratch("ccx-contact-green");
    CAEDCS parts;
    parts.add(7, new CAEContact(7, "Joint", c.type, 0.3, FORMULATION_PENALTY, false));
    {
      std::ofstream deck(dir / "green.inp");
      deck << twoBlocks(10.0);
      ASSERT_TRUE(parts.writeToAbaqus(deck, 0.001));
      deck << "*BOUNDARY\nBottom, 1, 3, 0\nTop, 1, 2, 0\n";
      if (c.pressedFirst) deck << "*STEP\n*STATIC\n*CLOAD\nTop, 3, -100\n*END STEP\n";
      deck << (c.pressedFirst ? "*STEP, PERTURBATION\n" : "*STEP\n")
           << "*GREEN\n*CLOAD\n14, 3, -1\n*NODE PRINT, NSET=Nall\nU\n*END STEP\n";
    }
    ProcessResult r = run("ccx", {"-i", "green"}, dir, 120000);
    ASSERT_TRUE(r.started) << "ccx is not installed";
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::map<int, std::array<double, 3>> u;
    std::istringstream dat(readFile(dir / "green.dat"));
    for (std::string line; std::getline(dat, line);) {
      std::istringstream fields(line);
      int node = 0;
      std::array<double, 3> v{};
      if (fields >> node >> v[0] >> v[1] >> v[2]) u[node] = v;
    }
    ASSERT_EQ(u.size(), 16u) << readFile(dir / "green.dat");
    const double corner = std::abs(u[14][2]);
    if (c.holds) {
      if (!tied) tied = corner;
      // The joint's faces move down and up together.
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(u[9 + k][2], u[5 + k][2], 0.02 * std::abs(u[5 + k][2]) + 1e-15) << "node " << 9 + k;
      EXPECT_GT(std::abs(u[6][2]), 0.0);
    } else {
      for (int k = 0; k < 4; ++k)
        for (int d = 0; d < 3; ++d) EXPECT_EQ(u[5 + k][d], 0.0) << "node " << 5 + k << ", direction " << d + 1;
      ASSERT_GT(tied, 0.0);
      EXPECT_GT(corner, 1000.0 * tied);
    }
  }
}
