// The LAMMPS commands of the molecular-dynamics conditions, each run by lmp on a small model:
// the moving indenter, the box-unit displacements, gravity ahead of a pouring, granular walls
// and the neighbour bin size.

#include "CAEBC.h"
#include "CAEBCS.h"
#include "CAEBodyC.h"
#include "CAEDCS.h"
#include "CAEIC.h"
#include "CAEICS.h"
#include "CAESet.h"
#include "CaseFixture.h"
#include "LammpsWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <tuple>

#include "kvUnitSentinel.h"

using namespace kvCAE;
using namespace caseTest;

namespace {

/// The text that a section writer puts into a script.
template <class Write>
std::string written(const fs::path& dir, Write write) {
  const fs::path path = dir / "section.in";
  {
    std::ofstream deck(path);
    write(deck);
  }
  return readFile(path);
}

/// lmp on `input` in `dir`; the screen output (with the values the script prints).
std::string runLammps(const fs::path& dir, const std::string& input) {
  writeFile(dir / "in.test", input);
  ProcessResult r = run("lmp", {"-in", "in.test", "-log", "none", "-echo", "none"}, dir);
  EXPECT_TRUE(r.started) << "lmp is not installed";
  EXPECT_EQ(r.exitCode, 0) << input << "\n" << r.output;
  EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << input << "\n" << r.output;
  return r.output;
}

/// The number after "name " on a line the script printed; NaN when there is none.
double printed(const std::string& output, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(output, m, std::regex(name + " ([-+0-9.eE]+)"))) return std::nan("");
  return std::stod(m[1]);
}

const char* const singleAtom = R"(units lj
atom_style atomic
atom_modify map array
boundary f f f
region box block -10 10 -10 10 -10 10 units box
create_box 1 box
create_atoms 1 single 3 0 0 units box
mass 1 1.0
pair_style zero 1.0
pair_coeff * *
timestep 0.001
fix 1 all nve
)";

}  // namespace

TEST(LammpsConditions, IndenterStartsAtTheOriginAndMovesWithItsVelocity) {
  fs::path dir = ownFolder("lammps-conditions");
  CAEBC indenter;
  indenter.setCombo(7, "Indenter", BC_FORCE, 3);
  indenter.indentStyle = INDENT_SPHERE;
  // Force constant, velocity (1, 0, 0), radius 1: after t = 3 the sphere has reached the
  // atom at x = 3 and pushes it on; a sphere fixed at (1, 0, 0) would stop short of it.
  indenter.addStep(1, 1.0, std::vector<bool>(5, true), {10.0, 1.0, 0.0, 0.0, 1.0}, kvGph::LoadStepValueType(1));
  const std::string text = written(dir, [&](std::ofstream& deck) { indenter.writeToLammps(deck, 1.0); });
  EXPECT_NE(text.find("variable     kv_indent_7_x equal 1*time"), std::string::npos) << text;
  EXPECT_NE(text.find("fix          7 all indent 10 sphere v_kv_indent_7_x v_kv_indent_7_y v_kv_indent_7_z 1 units box"),
            std::string::npos)
      << text;
  const std::string out = runLammps(dir, singleAtom + text +
                                             "variable ax equal x[1]\nvariable cx equal v_kv_indent_7_x\n"
                                             "run 4000\nprint \"ATOMX ${ax}\"\nprint \"CENTREX ${cx}\"\n"
                                             "timestep 0.002\nrun 500\nprint \"LATERX ${cx}\"\n");
  EXPECT_NEAR(printed(out, "CENTREX"), 4.0, 1e-9) << out;
  EXPECT_GT(printed(out, "ATOMX"), 4.5) << out;  // pushed ahead of the sphere
  // A later load step in another time step goes on from where the sphere stood: the centre is
  // the velocity times the simulated time, not times the step count in the latest time step.
  EXPECT_NEAR(printed(out, "LATERX"), 5.0, 1e-9) << out;

  // Model lengths: the radius and the distance the centre has moved follow the length factor
  // alike (the sphere is the same sphere in other units); an indenter without all five
  // numbers writes nothing.
  const std::string scaled = written(dir, [&](std::ofstream& deck) { indenter.writeToLammps(deck, 10.0); });
  EXPECT_NE(scaled.find(" 10 units box"), std::string::npos) << scaled;
  EXPECT_NE(scaled.find("variable     kv_indent_7_x equal 10*time"), std::string::npos) << scaled;
  EXPECT_NE(scaled.find("variable     kv_indent_7_y equal 0*time"), std::string::npos) << scaled;
  CAEBC blank;
  blank.setCombo(8, "Blank", BC_FORCE, 3);
  blank.indentStyle = INDENT_SPHERE;
  blank.addStep(1, 1.0, std::vector<bool>(5, true), {kvUnit::dInvalidValue, 0.0, 0.0, 0.0, 1.0},
                kvGph::LoadStepValueType(1));
  EXPECT_EQ(written(dir, [&](std::ofstream& deck) { blank.writeToLammps(deck, 1.0); }), "");
}

// The indenter's numbers are the model's lengths: its radius, its velocity and the force
// constant, a force per length squared. One sphere given in a model unit ten times LAMMPS's
// length (radius 0.1, velocity 0.1, constant 1000 per model length squared) is the sphere of
// radius 1, velocity 1 and constant 10 in LAMMPS's lengths, and pushes the atom alike; written
// as typed, its constant was a hundred times the force.
TEST(LammpsConditions, IndenterForceConstantTakesTheModelLengths) {
  fs::path dir = ownFolder("lammps-conditions");
  auto pushed = [&](double factor, std::vector<double> values, std::string& text) {
    CAEBC indenter;
    indenter.setCombo(7, "Indenter", BC_FORCE, 3);
    indenter.indentStyle = INDENT_SPHERE;
    indenter.addStep(1, 1.0, std::vector<bool>(5, true), values, kvGph::LoadStepValueType(1));
    text = written(dir, [&](std::ofstream& deck) { indenter.writeToLammps(deck, factor); });
    const std::string out = runLammps(dir, singleAtom + text + "variable ax equal x[1]\nvariable vx equal vx[1]\n"
                                                               "run 3500\nprint \"ATOMX ${ax}\"\nprint \"ATOMV ${vx}\"\n");
    return std::pair(printed(out, "ATOMX"), printed(out, "ATOMV"));
  };
  std::string same, scaled;
  const auto [x1, v1] = pushed(1.0, {10.0, 1.0, 0.0, 0.0, 1.0}, same);
  const auto [x10, v10] = pushed(10.0, {1000.0, 0.1, 0.0, 0.0, 0.1}, scaled);
  EXPECT_NE(scaled.find("fix          7 all indent 10 sphere v_kv_indent_7_x v_kv_indent_7_y v_kv_indent_7_z 1 units box"),
            std::string::npos)
      << scaled;
  EXPECT_GT(x1, 3.0) << same;  // the sphere has reached the atom and pushes it
  EXPECT_NEAR(x10, x1, 1e-9) << scaled;
  EXPECT_NEAR(v10, v1, 1e-9) << scaled;
}

TEST(LammpsConditions, DisplacementsAreDistancesNotLatticeSpacings) {
  fs::path dir = ownFolder("lammps-conditions");
  const std::string lattice = R"(units lj
atom_style atomic
atom_modify map array
lattice fcc 0.8442
region box block 0 2 0 2 0 2
create_box 1 box
create_atoms 1 box
mass 1 1.0
variable x0 equal x[1]
variable y0 equal y[1]
variable z0 equal z[1]
print "BEFORE ${x0} ${y0} ${z0}"
)";
  struct Case {
    std::vector<double> values;
    const char* command;
    double dx, dy, dz;
  };
  for (const Case& c : {Case{{1.0, 0.1, 0.2, 0.3}, "displace_atoms   all move 0.1 0.2 0.3 units box", 0.1, 0.2, 0.3},
                        // A ramp of x over y: the first atom lies at y = 0, where the ramp gives the low value.
                        Case{{2.0, 0.0, 0.05, 0.25, 1.0, 0.0, 10.0}, "displace_atoms   all ramp x 0.05 0.25 y 0 10 units box",
                             0.05, 0.0, 0.0}}) {
    CAEIC ic(11, BC_INITIAL_DISPLACEMENT, "Shift", true, {}, c.values);
    const std::string text = written(dir, [&](std::ofstream& deck) { ic.writeToLammps(deck, 1.0); });
    EXPECT_NE(text.find(c.command), std::string::npos) << text;
    const std::string out = runLammps(dir, lattice + text + "print \"AFTER ${x0} ${y0} ${z0}\"\n");
    std::smatch before, after;
    ASSERT_TRUE(std::regex_search(out, before, std::regex("BEFORE (\\S+) (\\S+) (\\S+)"))) << out;
    ASSERT_TRUE(std::regex_search(out, after, std::regex("AFTER (\\S+) (\\S+) (\\S+)"))) << out;
    EXPECT_NEAR(std::stod(after[1]) - std::stod(before[1]), c.dx, 1e-9) << text;
    EXPECT_NEAR(std::stod(after[2]) - std::stod(before[2]), c.dy, 1e-9) << text;
    EXPECT_NEAR(std::stod(after[3]) - std::stod(before[3]), c.dz, 1e-9) << text;
  }
  // The random displacement takes a seed from the id that LAMMPS accepts, whatever the id.
  for (unsigned id : {0u, 215330u, 4294967295u}) {
    CAEIC ic(id, BC_INITIAL_DISPLACEMENT, "Shake", true, {}, {3.0, 0.01, 0.01, 0.01});
    const std::string text = written(dir, [&](std::ofstream& deck) { ic.writeToLammps(deck, 1.0); });
    EXPECT_NE(text.find(" units box"), std::string::npos) << text;
    runLammps(dir, lattice + text);
  }
  // An unset number has no place in the command.
  CAEIC unset(12, BC_INITIAL_DISPLACEMENT, "Ramp", true, {},
              {2.0, 0.0, kvUnit::dInvalidValue, 0.25, 1.0, 0.0, 10.0});
  EXPECT_EQ(written(dir, [&](std::ofstream& deck) { unset.writeToLammps(deck, 1.0); }), "");
}

namespace {

// A pouring of `particles` with `attempts` into part 5 and the earth's gravity, the pouring
// with the lower id, and what they write into the deck.
std::string pouringUnderGravity(const fs::path& dir, double particles, double attempts) {
  CAEDCS conditions;
  auto* pour = new CAEBodyC(3);
  pour->setCombo(3, "Pour", BC_MD_POUR_PARTICLES, 3);
  pour->setPartIds({5});
  pour->addStep(1, 1.0, std::vector<bool>(3, true), {particles, 0.1, attempts}, kvGph::LoadStepValueType(1));
  conditions.add(3, pour);
  auto* gravity = new CAEBodyC(9);
  gravity->setCombo(9, "Gravity", BC_EARTH_GRAVITY, 3);
  gravity->allBodies = true;
  gravity->addStep(1, 1.0, std::vector<bool>(3, true), {0.0, 0.0, -9.807}, kvGph::LoadStepValueType(1));
  conditions.add(9, gravity);
  return written(dir, [&](std::ofstream& deck) { conditions.writeToLammps_BodyCondition(deck, 1.0); });
}

// lmp's output for granular spheres in a 20 m box with part 5 as its upper half, after the
// deck text and ten steps.
std::string runPouring(const fs::path& dir, const std::string& text) {
  return runLammps(dir, R"(units si
atom_style sphere
boundary f f f
region box block 0 20 0 20 0 20
create_box 1 box
region ID_5 block 0 20 0 20 10 20
comm_modify vel yes
pair_style gran/hooke 2000 NULL 50 NULL 0.5 0
pair_coeff * *
timestep 0.001
fix 1 all nve/sphere
)" + text + "run 10\n");
}

}  // namespace

TEST(LammpsConditions, GravityIsDefinedBeforeThePouringThatNeedsIt) {
  fs::path dir = ownFolder("lammps-conditions");
  // The pouring has the lower id and would come first in id order.
  const std::string text = pouringUnderGravity(dir, 10.0, 10.0);
  ASSERT_NE(text.find("gravity"), std::string::npos) << text;
  EXPECT_LT(text.find("gravity"), text.find("pour")) << text;
  const std::string out = runPouring(dir, text);
  EXPECT_NE(out.find("Particle insertion"), std::string::npos) << out;
}

// lmp pours under the first gravity fix of the input and stops when it does not point down
// ("Gravity must point in -z to use with fix pour in 3d"): a body acceleration sideways with a
// lower id than the earth's gravity stopped the run.
TEST(LammpsConditions, APouringFallsUnderTheEarthsGravityBeforeABodyAcceleration) {
  fs::path dir = ownFolder("lammps-conditions");
  CAEDCS conditions;
  auto* pour = new CAEBodyC(3);
  pour->setCombo(3, "Pour", BC_MD_POUR_PARTICLES, 3);
  pour->setPartIds({5});
  pour->addStep(1, 1.0, std::vector<bool>(3, true), {10.0, 0.1, 10.0}, kvGph::LoadStepValueType(1));
  conditions.add(3, pour);
  auto* push = new CAEBodyC(4);
  push->setCombo(4, "Push", BC_BODY_ACCELERATION, 3);
  push->allBodies = true;
  push->addStep(1, 1.0, std::vector<bool>(3, true), {2.0, 0.0, 0.0}, kvGph::LoadStepValueType(1));
  conditions.add(4, push);
  auto* gravity = new CAEBodyC(9);
  gravity->setCombo(9, "Gravity", BC_EARTH_GRAVITY, 3);
  gravity->allBodies = true;
  gravity->addStep(1, 1.0, std::vector<bool>(3, true), {0.0, 0.0, -9.807}, kvGph::LoadStepValueType(1));
  conditions.add(9, gravity);
  const std::string text = written(dir, [&](std::ofstream& deck) { conditions.writeToLammps_BodyCondition(deck, 1.0); });
  const std::size_t down = text.find("fix          9 all gravity 9.807 vector 0 0 -1\n"),
                    sideways = text.find("fix          4 all gravity 2 vector 1 0 0\n"), poured = text.find(" all pour ");
  ASSERT_NE(down, std::string::npos) << text;
  ASSERT_NE(sideways, std::string::npos) << text;
  EXPECT_LT(down, sideways) << text;
  EXPECT_LT(sideways, poured) << text;
  const std::string out = runPouring(dir, text);
  EXPECT_NE(out.find("Particle insertion"), std::string::npos) << out;
}

TEST(LammpsConditions, APouringGivesItsCountsAsIntegersAtAnySize) {
  fs::path dir = ownFolder("lammps-conditions");
  struct Case {
    double particles, attempts;
    const char* words;  // what follows "pour"; empty: no command
  };
  const Case cases[] = {
      {10.0, 10.0, " 10 1 "},
      {1000000.0, 1000000.0, " 1000000 1 "},
      {1234567.0, 20.0, " 1234567 1 "},
      {2.5, 10.0, ""},
      {std::nan(""), 10.0, ""},
  };
  for (const Case& c : cases) {
    const std::string text = pouringUnderGravity(dir, c.particles, c.attempts);
    if (!*c.words) {
      EXPECT_EQ(text.find("pour"), std::string::npos) << text;
      continue;
    }
    const std::size_t at = text.find("all pour");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(c.words, at), at + 8) << text;
    std::ostringstream tail;
    tail << " " << static_cast<long long>(c.attempts) << " region ID_5\n";
    EXPECT_NE(text.find(tail.str(), at), std::string::npos) << text;
    // lmp reads the command and plans the insertion of every particle.
    const std::string out = runPouring(dir, text);
    std::ostringstream planned;
    planned << static_cast<long long>(c.particles) << " by step";
    EXPECT_NE(out.find(planned.str()), std::string::npos) << out;
  }
}

TEST(LammpsConditions, GranularWallBoundsTheAtomsFromTheirSide) {
  fs::path dir = ownFolder("lammps-conditions");
  const double unset = kvUnit::dInvalidValue;
  struct Case {
    std::vector<double> bounds;
    const char* planes;
  };
  for (const Case& c : {Case{{0.0, 10.0}, "zplane 0 10"}, Case{{unset, 10.0}, "zplane NULL 10"},
                        Case{{0.0, unset}, "zplane 0 NULL"}}) {
    CAEBC wall;
    wall.setCombo(4, "Wall", BC_EULER_WALL, 3);
    std::vector<double> pair{2000.0, 50.0, 0.5, 0.0};
    std::vector<std::string> names{"zplane"};
    std::vector<double> bounds = c.bounds;
    wall.setWallData(MdPairStyle(94), pair, names, bounds);
    const std::string text = written(dir, [&](std::ofstream& deck) { wall.writeToLammps(deck, 1.0); });
    EXPECT_NE(text.find(std::string("wall/gran hooke 2000 NULL 50 NULL 0.5 0 ") + c.planes), std::string::npos)
        << text;
    // A grain at rest between the planes stays where it is.
    const std::string out = runLammps(dir, R"(units si
atom_style sphere
atom_modify map array
boundary p p f
region box block 0 10 0 10 -1 11
create_box 1 box
create_atoms 1 single 5 5 5 units box
comm_modify vel yes
pair_style gran/hooke 2000 NULL 50 NULL 0.5 0
pair_coeff * *
timestep 0.0001
fix 1 all nve/sphere
)" + text + "variable z equal z[1]\nrun 100\nprint \"GRAINZ ${z}\"\n");
    EXPECT_NEAR(printed(out, "GRAINZ"), 5.0, 1e-9) << text << out;
  }
}

TEST(LammpsConditions, NeighbourBinSizeIsADistance) {
  fs::path dir = ownFolder("lammps-conditions");
  CAENC nc(6, "Bins", BC_UNDEFINED, 3);
  nc.keyword = 10;
  nc.setDblValues({0.55});
  const std::string text = written(dir, [&](std::ofstream& deck) { nc.writeToLammps(deck); });
  EXPECT_EQ(text, "neigh_modify   binsize 0.55\n");
  runLammps(dir, R"(units lj
atom_style atomic
lattice fcc 0.8442
region box block 0 3 0 3 0 3
create_box 1 box
create_atoms 1 box
mass 1 1.0
pair_style lj/cut 2.5
pair_coeff 1 1 1.0 1.0 2.5
fix 1 all nve
)" + text + "run 5\n");
  // Records of earlier projects carry it as an integer.
  CAENC old(6, "Bins", BC_UNDEFINED, 3);
  old.keyword = 10;
  old.setIntValues({2});
  EXPECT_EQ(written(dir, [&](std::ofstream& deck) { old.writeToLammps(deck); }), "neigh_modify   binsize 2\n");
}

TEST(LammpsConditions, ReducedUnitsTakeModelLengthsAsTyped) {
  CAESet set(2, DOC_MD);
  set.systemPart->units = 1;
  EXPECT_EQ(set.getLammpsLengthFactor(), 1.0);
  set.systemPart->units = 3;
  set.meshPart->lengthScale = 1e-9;
  EXPECT_NEAR(set.getLammpsLengthFactor(), 10.0, 1e-12);
  struct Case {
    unsigned units;
    double metresPerSecond2;
  };
  // Checked against lmp: a free atom falls g t^2 / 2 in every style (the model tests).
  for (const Case& c : {Case{1, 0.0}, Case{2, 4.184e16}, Case{3, 9.648533212e17}, Case{4, 1.0}, Case{5, 0.01},
                        Case{7, 1e6}, Case{8, 1e9}, Case{9, 0.0}})
    EXPECT_NEAR(CAEToolsMd::accelerationUnitInMetresPerSecond2(c.units), c.metresPerSecond2,
                c.metresPerSecond2 * 1e-9)
        << c.units;
}

// An incremental velocity adds to the velocities the atoms have: a set or a ramp marked so
// after a set of vx = 1 gave the atom at x = 3 the new velocity alone (2, or 1.5 on a ramp of
// 0 to 5 over x from 0 to 10), as if it were not incremental.
TEST(LammpsConditions, AnIncrementalSetOrRampAddsToTheVelocities) {
  fs::path dir = ownFolder("lammps-conditions");
  CAEBodyC first(2);
  first.setCombo(2, "First", BC_BODY_VELOCITY, 3);
  first.setVelocityStyle(MD_VELOCITY_SET, false, MD_LOOK_ALL, REGION_UNITS_BOX);
  first.addStep(1, 1.0, {1, 0, 0, 0}, kvGph::ConditionStepValue);
  const std::string base = written(dir, [&](std::ofstream& deck) { first.writeToLammps(deck, 1.0); });
  EXPECT_EQ(base, "velocity     all set 1 0 0 units box\n");
  struct Case {
    MDVelocityStyle style;
    bool incremental;
    double vx;  // of the atom afterwards
  };
  for (const Case& c : {Case{MD_VELOCITY_SET, true, 3.0}, Case{MD_VELOCITY_SET, false, 2.0},
                        Case{MD_VELOCITY_RAMP, true, 2.5}, Case{MD_VELOCITY_RAMP, false, 1.5}}) {
    SCOPED_TRACE(std::to_string(c.style) + (c.incremental ? " incremental" : ""));
    CAEBodyC second(3);
    second.setCombo(3, "Second", BC_BODY_VELOCITY, 3);
    second.setVelocityStyle(c.style, c.incremental, MD_LOOK_ALL, REGION_UNITS_BOX);
    second.addStep(1, 1.0, {2, 0, 0, 0, 0, 5, 0, 10, 0, 0}, kvGph::ConditionStepValue);
    const std::string text = written(dir, [&](std::ofstream& deck) { second.writeToLammps(deck, 1.0); });
    const std::string out =
        runLammps(dir, singleAtom + base + text + "variable vx equal vx[1]\nprint \"VX ${vx}\"\n");
    EXPECT_NEAR(printed(out, "VX"), c.vx, 1e-12) << text << out;
  }
}

// The spacings of every lattice along each axis, as lmp counts a region in lattice units, for a
// lattice constant (si) and a reduced density (lj), in two and three dimensions. A custom lattice,
// another code, an axis past z and a scale not above 0 have none.
TEST(LammpsConditions, LatticeSpacingsAreThoseLammpsCountsRegionsIn) {
  fs::path dir = ownFolder("lammps-lattice-spacings");
  struct Lattice {
    unsigned code;
    const char* name;
    int dimension;
  };
  const std::vector<Lattice> lattices = {{1, "sc", 3},      {2, "bcc", 3}, {3, "fcc", 3},  {4, "hcp", 3},
                                         {5, "diamond", 3}, {6, "sq", 2},  {7, "sq2", 2}, {8, "hex", 2}};
  for (const char* units : {"lj", "si"})
    for (int dimension : {2, 3}) {
      const double scale = std::string(units) == "lj" ? 0.8 : 2.5;
      std::string input = std::string("units ") + units + "\ndimension " + std::to_string(dimension) + "\n";
      std::vector<unsigned> codes;
      for (const Lattice& l : lattices)
        if (l.dimension == dimension) {
          input += std::string("lattice ") + l.name + " " + std::to_string(scale) + "\n";
          codes.push_back(l.code);
        }
      const std::string out = runLammps(dir, input);
      std::istringstream lines(out);
      std::string text;
      std::size_t k = 0;
      while (std::getline(lines, text)) {
        const std::string head = "Lattice spacing in x,y,z = ";
        if (text.rfind(head, 0) != 0) continue;
        ASSERT_LT(k, codes.size()) << out;
        std::istringstream numbers(text.substr(head.size()));
        for (int axis = 0; axis < 3; ++axis) {
          double spacing = 0.0;
          ASSERT_TRUE(numbers >> spacing) << text;
          // lmp shows eight digits.
          EXPECT_NEAR(CAEToolsMd::latticeSpacing(codes[k], scale, std::string(units) == "lj", axis), spacing,
                      1e-7 * spacing)
              << units << " " << codes[k] << " axis " << axis;
        }
        ++k;
      }
      EXPECT_EQ(k, codes.size()) << out;
    }
  for (const auto& [code, scale, axis] : std::vector<std::tuple<unsigned, double, int>>{
           {9, 1.0, 0}, {0, 1.0, 0}, {10, 1.0, 0}, {3, 1.0, 3}, {3, 1.0, -1}, {3, 0.0, 0}, {3, -1.0, 0},
           {3, std::nan(""), 0}, {3, HUGE_VAL, 0}})
    for (bool reduced : {false, true})
      EXPECT_EQ(CAEToolsMd::latticeSpacing(code, scale, reduced, axis), 0.0) << code << " " << scale << " " << axis;
}
