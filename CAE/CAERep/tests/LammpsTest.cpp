#include "CAEBC.h"
#include "CAEBCS.h"
#include "CAETools.h"
#include "CaseFixture.h"
#include "LammpsControl.h"
#include "LammpsWords.h"
#include "../../../Base/tests/FullDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>
#include <sstream>

#include "kvUnitSentinel.h"

using namespace kvCAE;
using namespace caseTest;

namespace {

/// A small fcc lattice case of a molecular-dynamics study. With `boxUnits` the region is given
/// in model lengths (nanometres) and the case uses LAMMPS metal units (Angstrom); otherwise
/// reduced lj units and a region in lattice spacings.
CAESet* latticeCase(bool boxUnits) {
  auto* set = new CAESet(2, DOC_MD);
  CAESystem& system = *set->systemPart;
  system.setDimensionType(DIM_CARTESIAN_3D);
  system.projectName = "Lattice\nshell touch HACKED_PROJECT";
  system.units = boxUnits ? 3 : 1;
  system.unitSystem = 1;
  system.atomStyle = 3;
  for (auto& b : system.globalBoundary) b = MD_BOUNDARY_P;
  system.setCommunicationData(COMM_MODE_SINGLE, 0.0, true);
  system.setNeighborParameters(0.3, MD_NEIGHBOR_BIN);
  set->meshPart->lengthScale = 1e-9;

  auto* part = new CAEDC("Cu\nshell touch HACKED_PART", nullptr);
  part->latticeStyle = 3;
  part->latticeScale = boxUnits ? 3.52 : 0.8442;
  part->regionStyle = 1;
  part->regionValues = boxUnits ? std::vector<double>{0, 1.408, 0, 1.408, 0, 1.408}
                                : std::vector<double>{0, 4, 0, 4, 0, 4};
  part->unitsValue = boxUnits ? REGION_UNITS_BOX : REGION_UNITS_LATTICE;
  part->setMdRegionBox(true, true, 1.0);
  set->dcSet->add(12, part);

  auto* nve = new CAEBodyC(300000);  // seeds derived from this id pass 2^31 before they are kept in range
  nve->setCombo(300000, "Ensemble", BC_MD_ENSEMBLE, 0);
  nve->ensembleKind = 14;
  set->dcSet->add(300000, nve);
  auto* velocity = new CAEBodyC(300001);
  velocity->setCombo(300001, "Start", BC_BODY_VELOCITY, 0);
  velocity->addStep(1, 1.0, {0.0, 0.0, 0.0, 1.44}, kvGph::ConditionStepValue);
  velocity->setVelocityStyle(MD_VELOCITY_CREATE, false, MD_LOOK_GEOM, REGION_UNITS_LATTICE);
  set->dcSet->add(300001, velocity);

  set->icSet->addIC(new CAEIC(400000, BC_INITIAL_DISPLACEMENT, "Shake", true, {}, {3.0, 0.01, 0.01, 0.01}));
  auto* nc = new CAENC(5, "Delay", BC_UNDEFINED, 3);
  nc->keyword = 1;
  nc->setIntValues({0});
  set->ncSet->addNC(nc);

  set->solvePart->pairStyle = MdPairStyle(134);
  set->solvePart->pairCoefficients = boxUnits ? std::vector<double>{8.0, 0.01, 2.3} : std::vector<double>{2.5, 1.0, 1.0};
  set->resultPart->outputFrequency = 1;
  return set;
}

/// Adds to the set the simulation box part "World" (id 30): a box of 4 lattice cells each way,
/// which makes no atoms of its own and carries the atoms' `mass`.
void addWorldBox(CAESet* set, double mass) {
  auto* world = new CAEDC("World", nullptr);
  world->latticeStyle = 3;
  world->latticeScale = 0.8442;
  world->regionStyle = 1;
  world->regionValues = {0, 4, 0, 4, 0, 4};
  world->unitsValue = REGION_UNITS_LATTICE;
  world->setMdRegionBox(true, false, mass);
  set->dcSet->add(30, world);
}

/// The LAMMPS sections of the case in the order of the input script, framed by the test's own
/// header and a run of zero steps.
std::string frame(CAESet& set, const fs::path& dir) {
  fs::path path = dir / "in.lattice";
  {
    std::ofstream deck(path);
    deck << "# test frame\n";
    EXPECT_TRUE(set.systemPart->writeToLammps(deck));
    set.ncSet->writeToLammps(deck);
    deck << "\n";
    set.dcSet->writeToLammps_CreateAtoms(deck, set.getLammpsLengthFactor());
    deck << "\n";
    set.solvePart->writeToLammps(deck);
    set.dcSet->writeToLammps_BodyCondition(deck, set.getLammpsLengthFactor());
    set.icSet->writeToLammps(deck, set.getLammpsLengthFactor());
    set.bcSet->writeToLammps(deck, set.getLammpsLengthFactor());
    EXPECT_TRUE(set.resultPart->writeToLammps(deck, "."));  // lmp runs in the folder
    deck << "run 0\n";
  }
  return readFile(path);
}

/// The input the writer makes in `dir` of `set`, added to `repository` as document "Lattice",
/// whose load steps end at `endTimes`, each in `steps` time steps; empty when refused.
std::string writtenInput(CAERep& repository, CAESet* set, const fs::path& dir, int steps,
                         const std::vector<double>& endTimes) {
  SubstepData substeps;
  substeps.autoTimeStepping = 2;
  substeps.initialSubsteps = steps;
  EXPECT_TRUE(set->solvePart->setSubstepSettings(substeps));
  EXPECT_TRUE(set->solvePart->setStepEndTimes(unsigned(endTimes.size()), endTimes));
  repository.add(2, set);
  repository.setActiveDocument(2, "Lattice", "LAMMPS");
  LammpsControl writer;
  const bool written = writer.writeScripts(dir.string(), &repository);
  EXPECT_TRUE(written) << writer.error();
  return written ? readFile(dir / "lammps_korvan.in") : std::string();
}

/// Writes the input of `set`, added to `repository` as document "Lattice" with one load step
/// ending at 0.001 in one time step, into `dir`; whether `writer` wrote it.
bool writeOneStep(CAERep& repository, CAESet* set, const fs::path& dir, LammpsControl& writer) {
  SubstepData substeps;
  substeps.autoTimeStepping = 2;
  EXPECT_TRUE(set->solvePart->setSubstepSettings(substeps));
  EXPECT_TRUE(set->solvePart->setStepEndTimes(1, {0.001}));
  repository.add(2, set);
  repository.setActiveDocument(2, "Lattice", "LAMMPS");
  return writer.writeScripts(dir.string(), &repository);
}

/// The log of lmp run on the input in `dir`, which must end without an error.
std::string lmpLog(const fs::path& dir) {
  ProcessResult r = run("lmp", {"-in", "lammps_korvan.in", "-log", "log.lammps", "-echo", "none", "-screen", "none"},
                        dir, 120000);
  EXPECT_TRUE(r.started) << "lmp is not installed";
  const std::string log = readFile(dir / "log.lammps");
  EXPECT_EQ(r.exitCode, 0) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  return log;
}

/// The LAMMPS input of the lattice case with `substeps` over the load steps ending at `endTimes`
/// (the case first changed by `edit`), run by lmp; the log ends with the simulated time and step
/// count ("END <time> <step>"), after what the commands `tail` print.
/// A fresh folder `name` in the scratch folder `group`, holding the input of an earlier export
/// ("earlier"), which a refused write must leave as it is.
fs::path withEarlierInput(const char* group, const std::string& name) {
  const fs::path dir = ownFolder(group) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  writeFile(dir / "lammps_korvan.in", "earlier\n");
  return dir;
}

/// Writes the input of the lattice case with `substeps` over the load steps ending at `endTimes`
/// (the case first changed by `edit`) into `dir`; whether `writer` wrote it.
bool writeOverSteps(const fs::path& dir, const SubstepData& substeps, const std::vector<double>& endTimes,
                    const std::function<void(CAESet&)>& edit, LammpsControl& writer) {
  CAERep repository;
  CAESet* set = latticeCase(false);
  if (edit) edit(*set);
  EXPECT_TRUE(set->solvePart->setSubstepSettings(substeps));
  EXPECT_TRUE(set->solvePart->setStepEndTimes(unsigned(endTimes.size()), endTimes));
  repository.add(2, set);
  repository.setActiveDocument(2, "Lattice", "LAMMPS");
  return writer.writeScripts(dir.string(), &repository);
}

std::string runOverSteps(const std::string& name, const SubstepData& substeps, const std::vector<double>& endTimes,
                         std::string& input, const std::function<void(CAESet&)>& edit = {},
                         const std::string& tail = {}) {
  const fs::path dir = ownFolder("lammps-steps") / name;
  fs::remove_all(dir);
  LammpsControl writer;
  EXPECT_TRUE(writeOverSteps(dir, substeps, endTimes, edit, writer)) << writer.error();
  input = readFile(dir / "lammps_korvan.in");
  writeFile(dir / "lammps_korvan.in",
            input + tail + "variable t equal time\nvariable n equal step\nprint \"END ${t} ${n}\"\n");
  return lmpLog(dir);
}

/// The simulated time and step count that runOverSteps's log ends with.
std::pair<double, long> endOf(const std::string& log) {
  std::smatch end;
  if (!std::regex_search(log, end, std::regex("\nEND (\\S+) (\\S+)\n"))) return {-1.0, -1};
  return {std::stod(end[1]), std::stol(end[2])};
}

}  // namespace

TEST(Lammps, LatticeCaseSectionsRunInLammps) {
  for (bool boxUnits : {false, true}) {
    fs::path dir = scratch(boxUnits ? "lammps-box" : "lammps-lattice");
    std::unique_ptr<CAESet> set(latticeCase(boxUnits));
    std::string input = frame(*set, dir);
    EXPECT_EQ(input.find("\nshell"), std::string::npos) << input;
    if (boxUnits) {
      EXPECT_NE(input.find(" block 0 14.08 0 14.08 0 14.08 units box"), std::string::npos) << input;
    }
    ProcessResult r = run("lmp", {"-in", "in.lattice", "-log", "log.lammps", "-echo", "none", "-screen", "none"}, dir);
    ASSERT_TRUE(r.started) << "lmp is not installed";
    std::string log = readFile(dir / "log.lammps");
    EXPECT_EQ(r.exitCode, 0) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("Created 256 atoms"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir / "HACKED_PART"));
    EXPECT_FALSE(fs::exists(dir / "HACKED_PROJECT"));
    EXPECT_TRUE(fs::exists(dir / "korvan_dump.lmps"));
    // Every seed lies within LAMMPS's range and repeats on the next write.
    EXPECT_EQ(frame(*set, dir), input);
  }
}

// LAMMPS creates atoms, and takes their mass, only once the simulation box stands. The parts
// are written by id: a block of atoms made before the part that is the simulation box stopped
// LAMMPS at its create_atoms. The box parts come first, the others in id order after them.
TEST(Lammps, TheSimulationBoxStandsBeforeThePartsThatFillIt) {
  fs::path dir = scratch("lammps-box-first");
  std::unique_ptr<CAESet> set(latticeCase(false));
  CAEDC* crystal = set->dcSet->getDCs().at(12);
  crystal->regionValues = {0, 2, 0, 2, 0, 2};
  crystal->setMdRegionBox(false, true, 1.0);
  addWorldBox(set.get(), 1.0);
  auto* hopper = new CAEDC("Hopper", nullptr);  // a region only, to pour into
  hopper->regionStyle = 1;
  hopper->regionValues = {2, 4, 2, 4, 2, 4};
  hopper->unitsValue = REGION_UNITS_LATTICE;
  set->dcSet->add(7, hopper);
  const std::string input = frame(*set, dir);
  const auto at = [&](const char* what) { return input.find(what); };
  ASSERT_NE(at("create_box   1 ID_30"), std::string::npos) << input;
  EXPECT_LT(at("create_box   1 ID_30"), at("create_atoms\t1 region ID_12")) << input;
  EXPECT_LT(at("create_atoms\t1 region ID_12"), at("mass\t1 1")) << input;
  EXPECT_LT(at("# Part: Hopper"), at("# Part: Cu")) << input;
  ProcessResult r = run("lmp", {"-in", "in.lattice", "-log", "log.lammps", "-echo", "none", "-screen", "none"}, dir);
  ASSERT_TRUE(r.started) << "lmp is not installed";
  const std::string log = readFile(dir / "log.lammps");
  EXPECT_EQ(r.exitCode, 0) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  // The fcc block of 2 x 2 x 2 cells with the points on its upper faces, in the 4 x 4 x 4 box.
  EXPECT_NE(log.find("Created 63 atoms"), std::string::npos) << log;
}

TEST(Lammps, SeedsStayWithinTheRangeLammpsTakes) {
  EXPECT_EQ(CAEToolsMd::seedFromId(3, 9973), 29920u);
  EXPECT_EQ(CAEToolsMd::seedFromId(3, 7919), 23758u);
  for (unsigned id : {215330u, 271183u, 4294967295u, 0u}) {
    for (unsigned factor : {9973u, 7919u}) {
      std::uint32_t seed = CAEToolsMd::seedFromId(id, factor);
      EXPECT_GE(seed, 1u);
      EXPECT_LE(seed, 2147483647u);
    }
  }
}

TEST(Lammps, SystemSectionRefusesWhatLammpsCannotRead) {
  CAESystem fresh;  // unknown units and boundaries
  fs::path dir = scratch("lammps-system");
  {
    std::ofstream out(dir / "s.in");
    EXPECT_FALSE(fresh.writeToLammps(out));
  }
  EXPECT_EQ(readFile(dir / "s.in"), "");
  std::unique_ptr<CAESet> set(latticeCase(false));
  CAESystem& system = *set->systemPart;
  system.setCommunicationData(COMM_MODE_MULTI, 2.5, true);  // multi mode takes no single cutoff
  {
    std::ofstream out(dir / "s.in");
    EXPECT_FALSE(system.writeToLammps(out));
  }
  system.setCommunicationData(COMM_MODE_MULTI, 0.0, true);
  system.setNeighborParameters(0.3, MD_NEIGHBOR_MULTI);
  system.atomModify->mode = 2;  // map with no kind: no empty atom_modify line
  {
    std::ofstream out(dir / "s.in");
    EXPECT_TRUE(system.writeToLammps(out));
  }
  std::string text = readFile(dir / "s.in");
  EXPECT_EQ(text.find("atom_modify"), std::string::npos) << text;
  auto neighbor = text.find("neighbor    0.3 multi\n"), comm = text.find("comm_modify  mode multi vel yes\n");
  ASSERT_NE(neighbor, std::string::npos) << text;
  ASSERT_NE(comm, std::string::npos) << text;
  EXPECT_LT(neighbor, comm);
}

// The bin size of the atom sort is a distance in the length unit of the units style, which in si
// or cgs units is a small number: it goes out with the digits that read back as the value typed,
// where six decimals wrote 2.5e-10 m as 0 (LAMMPS's own bin size) and 1.0000005 cm as 1.000001.
TEST(Lammps, AtomSortBinSizeKeepsEveryDigit) {
  struct Case {
    unsigned units;
    double binSize;
    const char* line;
  } cases[] = {
      {4, 2.5e-10, "atom_modify sort 1000 2.5e-10\n"},
      {5, 1.0000005, "atom_modify sort 1000 1.0000005\n"},
      {3, 2.5, "atom_modify sort 1000 2.5\n"},
      {3, 0.0, "atom_modify sort 1000 0\n"},
  };
  fs::path dir = scratch("lammps-sort");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::unique_ptr<CAESet> set(latticeCase(false));
    CAESystem& system = *set->systemPart;
    system.units = c.units;
    system.atomModify->mode = 4;
    system.atomModify->sortFrequency = 1000;
    system.atomModify->sortBinSize = c.binSize;
    {
      std::ofstream out(dir / "s.in");
      ASSERT_TRUE(system.writeToLammps(out));
    }
    const std::string text = readFile(dir / "s.in");
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
  }
}

TEST(Lammps, PotentialAndConditionCommands) {
  fs::path dir = scratch("lammps-words");
  auto write = [&](const std::function<void(std::ofstream&)>& f) {
    {
      std::ofstream out(dir / "w.in");
      f(out);
    }
    return readFile(dir / "w.in");
  };
  CAESolve solve;
  solve.pairStyle = MdPairStyle(134);
  solve.pairCoefficients = {2.5, 1.0, 1.0};
  SubstepData s;
  s.autoTimeStepping = 2;
  s.defineBy = 1;
  s.initialTimeStep = s.minimumTimeStep = s.maximumTimeStep = 0.005;
  ASSERT_TRUE(solve.setSubstepSettings(s));
  std::string text = write([&](std::ofstream& o) { solve.writeToLammps(o); });
  EXPECT_NE(text.find("pair_style      lj/cut 2.5\npair_coeff\t     * * 1 1 2.5\ntimestep     0.005\n"), std::string::npos)
      << text;
  solve.pairCoefficients = {2.5};  // too few: no pair line, no reading past the list
  text = write([&](std::ofstream& o) { solve.writeToLammps(o); });
  EXPECT_EQ(text.find("pair_"), std::string::npos);
  solve.extraCommands = "fix 1 all nve\\nthermo 100\r\n  \\n";
  text = write([&](std::ofstream& o) { solve.writeToLammps_Solve(o); });
  EXPECT_NE(text.find("fix 1 all nve\nthermo 100\n\nrun      200\n"), std::string::npos) << text;

  CAEBodyC gravity(4);
  gravity.setCombo(4, "g", BC_EARTH_GRAVITY, 0);
  gravity.addStep(1, 1.0, {true, true, true}, {0.0, 0.0, -9.81}, kvGph::ConditionStepValue);
  EXPECT_EQ(write([&](std::ofstream& o) { gravity.writeToLammps(o, 1.0); }), "");  // not on all bodies
  gravity.allBodies = true;
  EXPECT_EQ(write([&](std::ofstream& o) { gravity.writeToLammps(o, 1.0); }), "fix          4 all gravity 9.81 vector 0 0 -1\n");

  // A gravity of any finite size keeps its magnitude and direction: the squares of its
  // components overflowed above 1e154, which dropped the fix without a word, and underflowed
  // below 1e-154, which wrote a gravity of 0.
  struct Pull {
    std::vector<double> values;
    const char* fix;
  };
  for (const Pull& p : {Pull{{0.0, 0.0, -1e200}, "gravity 1e+200 vector 0 0 -1\n"},
                        Pull{{3e200, 0.0, 4e200}, "gravity 5e+200 vector 0.6 0 0.8\n"},
                        Pull{{3e-170, 0.0, -4e-170}, "gravity 5e-170 vector 0.6 0 -0.8\n"},
                        Pull{{1e308, 1e308, 0.0}, "gravity 1.4142135623731e+308 vector 0.707106781186547 0.707106781186547 0\n"}}) {
    CAEBodyC pull(4);
    pull.setCombo(4, "g", BC_EARTH_GRAVITY, 0);
    pull.allBodies = true;
    pull.addStep(1, 1.0, {true, true, true}, p.values, kvGph::ConditionStepValue);
    EXPECT_EQ(write([&](std::ofstream& o) { pull.writeToLammps(o, 1.0); }), std::string("fix          4 all ") + p.fix);
  }

  CAEBC wall(6, "wall", BC_EULER_WALL, 1);
  std::vector<double> coefficients{1000, 50, 0.5, 1}, bounds{kvUnit::invalidValue(), 10};
  std::vector<std::string> styles{"zplane"};
  wall.setWallData(MdPairStyle(94), coefficients, styles, bounds);
  EXPECT_EQ(write([&](std::ofstream& o) { wall.writeToLammps(o, 1.0); }),
            "fix          6 all wall/gran hooke 1000 NULL 50 NULL 0.5 1 zplane NULL 10 \n");
  // Bounds are model lengths: nanometres become Angstrom in metal units.
  EXPECT_EQ(write([&](std::ofstream& o) { wall.writeToLammps(o, 10.0); }),
            "fix          6 all wall/gran hooke 1000 NULL 50 NULL 0.5 1 zplane NULL 100 \n");
  EXPECT_EQ(write([&](std::ofstream& o) { wall.writeToLammps(o, 0.0); }), "");
  styles = {"zplane\nshell ls"};
  wall.setWallData(MdPairStyle(94), coefficients, styles, bounds);
  EXPECT_EQ(write([&](std::ofstream& o) { wall.writeToLammps(o, 1.0); }), "");

  CAENC include(1);
  include.keyword = 6;
  include.setStrValues({"mobile\nshell ls"});
  EXPECT_EQ(write([&](std::ofstream& o) { include.writeToLammps(o); }), "");
  include.setStrValues({"mobile"});
  EXPECT_EQ(write([&](std::ofstream& o) { include.writeToLammps(o); }), "neigh_modify   include mobile\n");

  CAEDC five("p", nullptr);
  five.latticeStyle = 3;
  five.latticeScale = 0.8;
  five.regionStyle = 1;
  five.regionValues = {0, 1, 0, 1, 0};
  five.unitsValue = REGION_UNITS_LATTICE;
  EXPECT_EQ(write([&](std::ofstream& o) { EXPECT_FALSE(five.writeToLammps(12, o, 1.0)); }),
            "# Part: p\nlattice     fcc 0.8\n");
}

TEST(Lammps, WordsAndEnsembles) {
  EXPECT_EQ(CAEToolsMd::getPairStyleString_Lammps(MdPairStyle(193)), "morse/smooth/linear");
  EXPECT_EQ(CAEToolsMd::getPairStyleString_Lammps(MdPairStyle(192)), "morse");
  EXPECT_EQ(CAEToolsMd::getPairStyleString_Lammps(MdPairStyle(194)), "morse/soft");
  for (int none : {0, 20, 90, 120, 121, 122, 245, 272, 290, -1})
    EXPECT_EQ(CAEToolsMd::getPairStyleString_Lammps(MdPairStyle(none)), "unknown") << none;
  EXPECT_EQ(CAEToolsMd::getPairStyleString_Lammps(MdPairStyle(289)), "zbl");
  EXPECT_EQ(CAEToolsMd::getEnsembleString_Lammps(MdEnsemble(27)), "nve/bpm/sphere");
  EXPECT_EQ(CAEToolsMd::getEnsembleString_Lammps(MdEnsemble(39)), "nvt/uef");
  // LAMMPS's two integrators on a manifold (its fix styles of that package).
  EXPECT_EQ(CAEToolsMd::getEnsembleString_Lammps(MdEnsemble(24)), "nve/manifold/rattle");
  EXPECT_EQ(CAEToolsMd::getEnsembleString_Lammps(MdEnsemble(35)), "nvt/manifold/rattle");
  EXPECT_EQ(CAEToolsMd::getBCWallString_Lammps(MdPairStyle(134)), "wall/unknown");
  EXPECT_EQ(CAEToolsMd::getBCForceStyle_Lammps(MdPairStyle(134)), "none");
  EXPECT_EQ(CAEToolsMd::convertDbl2Axis(-0.0), "x");
  EXPECT_EQ(CAEToolsMd::convertDbl2Axis(1.0000001), "unknown");

  fs::path dir = scratch("lammps-ensemble");
  auto write = [&](CAEBodyC& b) {
    {
      std::ofstream out(dir / "e.in");
      b.writeToLammps(out, 1.0);
    }
    return readFile(dir / "e.in");
  };
  CAEBodyC nvt(2);
  nvt.setCombo(2, "e", BC_MD_ENSEMBLE, 0);
  nvt.ensembleKind = 31;
  nvt.addStep(1, 1.0, {0, 1, 1, 0.1, 0, 0, 0, 0}, kvGph::ConditionStepValue);
  EXPECT_EQ(write(nvt), "fix          2 all nvt\n");
  nvt.ensembleKind = 7;
  nvt.addStep(1, 1.0, {1, 300, 300, 0.1, 1, 1, 1, 1}, kvGph::ConditionStepValue);
  EXPECT_EQ(write(nvt), "fix          2 all npt temp 300 300 0.1 iso 1 1 1\n");
  nvt.addStep(1, 1.0, {1, 300, 300, 0.1, 3, 1, 1, 1}, kvGph::ConditionStepValue);
  EXPECT_EQ(write(nvt), "change_box   all triclinic\nfix          2 all npt temp 300 300 0.1 tri 1 1 1\n");
  nvt.ensembleKind = 0;
  EXPECT_EQ(write(nvt), "");  // no fix style

  CAEBodyC ramp(3);
  ramp.setCombo(3, "v", BC_BODY_VELOCITY, 0);
  ramp.setVelocityStyle(MD_VELOCITY_RAMP, false, MD_LOOK_ALL, REGION_UNITS_BOX);
  ramp.addStep(1, 1.0, {0, 0, 0, 1, 0, 5, 0, 10, 2.7, 0}, kvGph::ConditionStepValue);
  EXPECT_EQ(write(ramp), "");  // 2.7 names no axis
  ramp.addStep(1, 1.0, {0, 0, 0, 1, 0, 5, 0, 10, 2, 0}, kvGph::ConditionStepValue);
  EXPECT_EQ(write(ramp), "velocity     all ramp vz 0 5 x 0 10 units box\n");
}

TEST(LammpsDeck, InputScriptRunsInAFolderWithABlankAndADollar) {
  const fs::path dir = ownFolder("lammps-deck") / "md $HOME #1";
  fs::remove_all(dir);
  CAERep repository;
  CAESet* set = latticeCase(false);
  // Ten steps of 0.005 reduced time units.
  const std::string input = writtenInput(repository, set, dir, 10, {0.05});
  ASSERT_FALSE(input.empty());
  EXPECT_EQ(input.rfind("#%%%%", 0), 0u);
  const auto at = [&](const char* what) { return input.find(what); };
  // The sections in the order of the script, the run last.
  EXPECT_LT(at("# LAMMPS input script generated by KORVAN "), at("Initialize Simulation"));
  EXPECT_LT(at("Initialize Simulation"), at("Create Box/Atoms"));
  EXPECT_LT(at("Create Box/Atoms"), at("Define Interatomic Potential"));
  EXPECT_LT(at("Define Interatomic Potential"), at("Define Initial Conditions"));
  EXPECT_LT(at("Define Initial Conditions"), at("dump        korvanDump"));
  EXPECT_LT(at("dump        korvanDump"), input.rfind("\nrun "));
  EXPECT_NE(at("\"./korvan_dump.lmps\""), std::string::npos) << input;

  const std::string log = lmpLog(dir);
  EXPECT_NE(log.find("Step"), std::string::npos) << log;
  EXPECT_NE(log.find("Loop time of"), std::string::npos) << log;
  EXPECT_NE(input.find("\nrun      10\n"), std::string::npos);
  const std::string dump = readFile(dir / "korvan_dump.lmps");
  EXPECT_NE(dump.find("ITEM: NUMBER OF ATOMS\n256\n"), std::string::npos) << dump.substr(0, 400);
  EXPECT_FALSE(fs::exists(dir / "HACKED_PROJECT"));
}

// An input script written onto a full disk (files limited to no byte, a few bytes, half and all
// but one byte of the script) is refused, naming the file, and the script of the earlier
// write stays as it was, with nothing beside it.
TEST(LammpsDeck, AnInputOnAFullDiskIsRefusedAndTheEarlierOneStays) {
  const fs::path dir = ownFolder("lammps-deck") / "full disk";
  fs::remove_all(dir);
  const auto writeSteps = [&](int steps) {
    CAERep repository;
    return writtenInput(repository, latticeCase(false), dir, steps, {0.05});
  };
  const std::string whole = writeSteps(10);
  ASSERT_FALSE(whole.empty());
  const rlim_t size = rlim_t(whole.size());
  for (const rlim_t limit : {rlim_t(0), rlim_t(5), size / 2, size - 1}) {
    SCOPED_TRACE("files of at most " + std::to_string(limit) + " bytes");
    const std::string earlier = writeSteps(20);
    ASSERT_NE(earlier, whole);
    const Viraz::IsolatedOutcome o = fulldisk::runUnderLimit(limit, [&](std::string& out) {
      CAERep repository;
      CAESet* set = latticeCase(false);
      SubstepData substeps;
      substeps.autoTimeStepping = 2;
      substeps.initialSubsteps = 10;
      set->solvePart->setSubstepSettings(substeps);
      set->solvePart->setStepEndTimes(1, {0.05});
      repository.add(2, set);
      repository.setActiveDocument(2, "Lattice", "LAMMPS");
      LammpsControl writer;
      out = writer.writeScripts(dir.string(), &repository) ? "written" : writer.error();
      return true;
    });
    ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
    EXPECT_EQ(o.data, "cannot write \"" + (dir / "lammps_korvan.in").string() +
                          "\": writing failed (device full or not writable): " + std::strerror(EFBIG));
    EXPECT_EQ(readFile(dir / "lammps_korvan.in"), earlier);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
}

// LAMMPS joins a line whose last printable character is "&" to the next one before it takes out
// comments: a project or part named "... &" made the comment that names it swallow the command
// after it (the part's lattice, which stopped LAMMPS at its region; the project's dimension).
TEST(LammpsDeck, ANameEndingInAnAmpersandKeepsTheCommandAfterItsComment) {
  const fs::path dir = ownFolder("lammps-deck") / "ampersand";
  fs::remove_all(dir);
  CAERep repository;
  CAESet* set = latticeCase(false);
  set->systemPart->projectName = "Lattice &";
  set->dcSet->getDCs().at(12)->name = "Cu && \t ";
  const std::string input = writtenInput(repository, set, dir, 10, {0.05});
  ASSERT_FALSE(input.empty());
  std::istringstream lines(input);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t last = line.find_last_not_of(" \t\r");
    EXPECT_FALSE(last != std::string::npos && line[last] == '&') << line;
  }
  EXPECT_NE(input.find("# Project name: Lattice\ndimension 3\n"), std::string::npos) << input;
  EXPECT_NE(input.find("# Part: Cu\nlattice     fcc 0.8442\n"), std::string::npos) << input;
  const std::string log = lmpLog(dir);
  EXPECT_NE(log.find("Created 256 atoms"), std::string::npos) << log;
}

// LAMMPS reads a line holding an odd number of triple quotes on into the lines after it, comment
// or not, until their count is even: a project or part whose name held three double quotes in a
// row made its comment swallow the commands after it, and lmp ended without an error, having
// made no atoms and run nothing.
TEST(LammpsDeck, ANameWithTripleQuotesKeepsTheCommandsAfterItsComment) {
  struct Case {
    const char* name;
    const char* project;
    const char* part;
  };
  const Case cases[] = {
      {"project", "Beam \"\"\"draft", "Cu"},
      {"part", "Lattice", "Cu \"\"\"\" bar"},
      {"both", "\"\"\"", "x\"\"\"\"\"\"\"y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ownFolder("lammps-deck") / "triple" / c.name;
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    set->systemPart->projectName = c.project;
    set->dcSet->getDCs().at(12)->name = c.part;
    const std::string input = writtenInput(repository, set, dir, 10, {0.05});
    ASSERT_FALSE(input.empty());
    EXPECT_EQ(input.find("\"\"\""), std::string::npos) << input;
    const std::string log = lmpLog(dir);
    EXPECT_NE(log.find("Created 256 atoms"), std::string::npos) << log;
    EXPECT_NE(log.find("Loop time of"), std::string::npos) << log;
  }
}

// LAMMPS makes the simulation box once, before the atoms, masses and fixes that need it: a case
// with no part for the box ("Create_atoms command before simulation box is defined") or with two
// ("Cannot create_box after simulation box is defined") went out as written and stopped lmp.
// A case without any part has no box either: lmp stopped at its pair coefficients ("Pair_coeff
// command before simulation box is defined") where the input was reported written.
TEST(LammpsDeck, ExactlyOnePartMakesTheSimulationBox) {
  struct Case {
    const char* name;
    bool crystalBox;
    bool worldBox;
    bool noPart;  // the case's parts and body conditions removed
  };
  for (const Case& c : {Case{"none", false, false, false}, Case{"two", true, true, false},
                        Case{"one", false, true, false}, Case{"no part", true, false, true}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ownFolder("lammps-box-count") / c.name;
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    CAEDC* crystal = set->dcSet->getDCs().at(12);
    crystal->regionValues = {0, 2, 0, 2, 0, 2};
    crystal->setMdRegionBox(c.crystalBox, true, 1.0);
    if (c.worldBox) addWorldBox(set, 1.0);
    if (c.noPart) set->dcSet->clear();
    LammpsControl writer;
    const bool written = writeOneStep(repository, set, dir, writer);
    EXPECT_EQ(written, !c.noPart && c.crystalBox != c.worldBox) << writer.error();
    if (!written) {
      EXPECT_NE(writer.error().find(c.noPart ? "no part" : "simulation box"), std::string::npos) << writer.error();
      EXPECT_FALSE(fs::exists(dir / "lammps_korvan.in"));
    } else {
      EXPECT_NE(lmpLog(dir).find("Created 63 atoms"), std::string::npos);
    }
  }
}

// The atoms of the spherical, ellipsoidal and other finite-size styles carry their own mass:
// LAMMPS refuses the mass command there, and a part that made its atoms with a mass stopped
// every such run (the granular ones among them). Their mass is set on the atoms instead; both
// ways the atoms weigh what the part gives.
TEST(LammpsDeck, AtomsWeighThePartsMassInEveryAtomStyle) {
  struct Case {
    unsigned atomStyle;
    const char* massLine;
  };
  for (const Case& c : {Case{3, "\nmass\t1 2.5\n"}, Case{21, "\nset\t\ttype 1 mass 2.5\n"},
                        Case{12, "\nset\t\ttype 1 mass 2.5\n"}}) {
    SCOPED_TRACE(c.atomStyle);
    const fs::path dir = ownFolder("lammps-mass") / std::to_string(c.atomStyle);
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    set->systemPart->atomStyle = c.atomStyle;
    set->dcSet->getDCs().at(12)->setMdRegionBox(true, true, 2.5);
    const std::string input = writtenInput(repository, set, dir, 1, {0.001});
    ASSERT_FALSE(input.empty());
    EXPECT_NE(input.find(c.massLine), std::string::npos) << input;
    writeFile(dir / "lammps_korvan.in", input + "variable total equal mass(all)\nprint \"TOTALMASS ${total}\"\n");
    const std::string log = lmpLog(dir);
    EXPECT_NE(log.find("TOTALMASS 640\n"), std::string::npos) << log;  // 256 atoms of 2.5
  }
}

// LAMMPS stops at a mass of 0 or below ("Invalid mass value", "Invalid mass in set command"):
// such a case is refused before an input is written, where the atoms take the mass; a box
// without atoms of its own whose atoms carry their own mass takes none, and so is written.
TEST(LammpsDeck, AMassOfZeroOrBelowIsRefused) {
  struct Case {
    unsigned atomStyle;
    bool atoms;
    double mass;
    bool written;
  };
  for (const Case& c : {Case{3, true, 0.0, false}, Case{3, true, -1.0, false}, Case{21, true, 0.0, false},
                        Case{3, false, 0.0, false}, Case{21, false, 0.0, true}, Case{3, true, 1e-3, true}}) {
    SCOPED_TRACE(std::to_string(c.atomStyle) + " " + std::to_string(c.mass) + (c.atoms ? " with atoms" : ""));
    const fs::path dir = ownFolder("lammps-mass") / (std::to_string(c.atomStyle) + (c.atoms ? "a" : "b") +
                                                     std::to_string(int(c.mass * 1000)));
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    set->systemPart->atomStyle = c.atomStyle;
    set->dcSet->getDCs().at(12)->setMdRegionBox(true, c.atoms, c.mass);
    if (!c.atoms) {
      set->dcSet->getBodyConditions().at(300001)->type = BC_UNDEFINED;
      set->icSet->getICs().at(400000)->values.clear();
    }
    LammpsControl writer;
    EXPECT_EQ(writeOneStep(repository, set, dir, writer), c.written) << writer.error();
    if (!c.written) {
      EXPECT_NE(writer.error().find("mass above zero"), std::string::npos) << writer.error();
      EXPECT_FALSE(fs::exists(dir / "lammps_korvan.in"));
    } else {
      lmpLog(dir);
    }
  }
}

// A parameter of a pair style written here that is left blank (or is no number) is refused:
// the blank's stand-in went out as a number of about 1e-30, and LAMMPS ran the fcc crystal of
// Lennard-Jones atoms as an ideal gas, its potential energy 0. With every parameter given, the
// crystal is bound.
TEST(LammpsDeck, APairStyleWithABlankParameterIsRefused) {
  const double blank = kvUnit::invalidValue(), nan = std::nan("");
  struct Case {
    const char* name;
    int pairStyle;
    std::vector<double> coefficients;
    std::vector<double> peridynamics;
  };
  const Case cases[] = {
      {"lj cut-off", 134, {blank, 1.0, 1.0}, {}},
      {"lj depth", 134, {2.5, blank, 1.0}, {}},
      {"lj size", 134, {2.5, 1.0, blank}, {}},
      {"lj not a number", 134, {2.5, nan, 1.0}, {}},
      {"spring", 29, {100.0, blank, 0.1}, {}},
      {"hooke", 94, {blank, 0.5, 0.3, 0.0}, {}},
      {"peridynamic horizon", 226, {1.0, blank, 0.1, 0.25}, {1.0, 1.0}},
      {"peridynamic density", 226, {1.0, 1.5, 0.1, 0.25}, {blank, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ownFolder("lammps-blank-pair") / c.name;
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    set->solvePart->pairStyle = MdPairStyle(c.pairStyle);
    set->solvePart->pairCoefficients = c.coefficients;
    set->solvePart->peridynamicsValues = c.peridynamics;
    LammpsControl writer;
    EXPECT_FALSE(writeOneStep(repository, set, dir, writer));
    EXPECT_NE(writer.error().find("pair style"), std::string::npos) << writer.error();
    EXPECT_FALSE(fs::exists(dir / "lammps_korvan.in"));
  }
  const fs::path dir = ownFolder("lammps-blank-pair") / "given";
  fs::remove_all(dir);
  CAERep repository;
  LammpsControl writer;
  ASSERT_TRUE(writeOneStep(repository, latticeCase(false), dir, writer)) << writer.error();
  const std::string log = lmpLog(dir);
  std::smatch first;
  ASSERT_TRUE(std::regex_search(log, first, std::regex("\n +0 +\\S+ +\\S+ +(\\S+) "))) << log;
  EXPECT_LT(std::stod(first[1]), -5.0) << log;  // about -6 epsilon per atom at this density
}

// All atoms are of type 1, whose mass the simulation box part carries (the only part that
// shows one). A crystal part that filled the box wrote its own, hidden mass of 1 after the box
// part's and LAMMPS took the last; a box without atoms of its own wrote no mass at all, which
// LAMMPS refuses for the atomic styles (and where the atoms carry their own mass, a box still
// empty, to be poured into, takes none).
TEST(LammpsDeck, TheAtomsWeighTheMassOfTheSimulationBoxPart) {
  struct Case {
    unsigned atomStyle;
    bool crystalAtoms;
    const char* massLine;  // null: none
    int atoms;
  };
  for (const Case& c : {Case{3, true, "\nmass\t1 39.948\n", 63}, Case{21, true, "\nset\t\ttype 1 mass 39.948\n", 63},
                        Case{3, false, "\nmass\t1 39.948\n", 0}, Case{21, false, nullptr, 0}}) {
    SCOPED_TRACE(std::to_string(c.atomStyle) + (c.crystalAtoms ? " with atoms" : " without atoms"));
    const fs::path dir = ownFolder("lammps-box-mass") / (std::to_string(c.atomStyle) + (c.crystalAtoms ? "a" : "b"));
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    set->systemPart->atomStyle = c.atomStyle;
    CAEDC* crystal = set->dcSet->getDCs().at(12);
    crystal->regionValues = {0, 2, 0, 2, 0, 2};
    crystal->setMdRegionBox(false, c.crystalAtoms, 1.0);
    if (!c.crystalAtoms) {
      // Nothing to start moving: LAMMPS refuses a velocity without atoms.
      set->dcSet->getBodyConditions().at(300001)->type = BC_UNDEFINED;
      set->icSet->getICs().at(400000)->values.clear();
    }
    addWorldBox(set, 39.948);
    const std::string input = writtenInput(repository, set, dir, 1, {0.001});
    ASSERT_FALSE(input.empty());
    if (c.massLine) {
      EXPECT_NE(input.find(c.massLine), std::string::npos) << input;
    }
    EXPECT_EQ(input.find(" mass 1\n"), std::string::npos) << input;
    EXPECT_EQ(input.find("\nmass\t1 1\n"), std::string::npos) << input;
    writeFile(dir / "lammps_korvan.in", input + "variable total equal mass(all)\nprint \"TOTALMASS ${total}\"\n");
    const std::string log = lmpLog(dir);
    std::smatch total;
    ASSERT_TRUE(std::regex_search(log, total, std::regex("TOTALMASS (\\S+)\n"))) << log;
    EXPECT_NEAR(std::stod(total[1]), c.atoms * 39.948, 1e-9) << log;
  }
}

// Every load step of the study is run, each in its own time steps: the input ran the first step
// only, and a step given by its time step ran the whole time steps that its length held by the
// last bit (0.145 in steps of 0.005 made 28 of them).
TEST(LammpsDeck, EveryLoadStepRunsToItsEndTime) {
  struct Case {
    const char* name;
    int definedBy;  // 0 substeps, 1 time step
    std::vector<double> endTimes;
    const char* runs;  // the lines after the first time step
    long steps;
  };
  for (const Case& c : {Case{"substeps", 0, {0.01, 0.03, 0.04},
                             "run      2 start 0 stop 6\ntimestep     0.01\nrun      2 start 0 stop 6\n"
                             "timestep     0.005\nrun      2 start 0 stop 6\n", 6},
                        Case{"time", 1, {0.03, 0.045}, "run      6 start 0 stop 9\nrun      3 start 0 stop 9\n", 9},
                        Case{"one step", 1, {0.145}, "run      29\n", 29}}) {
    SCOPED_TRACE(c.name);
    SubstepData substeps;
    substeps.autoTimeStepping = 2;
    substeps.defineBy = c.definedBy;
    substeps.initialSubsteps = 2;
    substeps.initialTimeStep = substeps.minimumTimeStep = substeps.maximumTimeStep = 0.005;
    std::string input;
    const std::string log = runOverSteps(c.name, substeps, c.endTimes, input);
    EXPECT_NE(input.find("timestep     0.005\n"), std::string::npos) << input;
    EXPECT_NE(input.find(std::string("\n\n") + c.runs), std::string::npos) << input;
    const auto [time, steps] = endOf(log);
    EXPECT_NEAR(time, c.endTimes.back(), 1e-12) << log;
    EXPECT_EQ(steps, c.steps) << log;
  }
}

// Every thermo row of the log carries the simulated time it stands at, over load steps of
// different time steps: the rows gave only their step count, which is no time once a step's
// time step differs from the first (step 4 stands at 0.03, not 4 x 0.005).
TEST(LammpsDeck, EveryThermoRowLogsItsSimulatedTime) {
  SubstepData substeps;
  substeps.autoTimeStepping = 2;
  substeps.defineBy = 0;
  substeps.initialSubsteps = 2;
  std::string input;
  const std::string log = runOverSteps("elapsed", substeps, {0.01, 0.03, 0.04}, input);
  // The time at each step of the three load steps of 2 steps each: 0.005, 0.01, 0.005 long.
  auto elapsed = [](long step) {
    return step <= 2 ? 0.005 * step : step <= 4 ? 0.01 + 0.01 * (step - 2) : 0.03 + 0.005 * (step - 4);
  };
  std::istringstream lines(log);
  std::vector<std::string> columns;
  std::size_t rows = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> tokens{std::istream_iterator<std::string>(words), {}};
    if (!tokens.empty() && tokens[0] == "Step") {
      columns = tokens;
      continue;
    }
    if (line.rfind("Loop time", 0) == 0) columns.clear();
    if (columns.empty() || tokens.size() != columns.size()) continue;
    const auto time = std::find(columns.begin(), columns.end(), "Time");
    ASSERT_NE(time, columns.end()) << line;
    const long step = std::stol(tokens[0]);
    EXPECT_NEAR(std::stod(tokens[std::size_t(time - columns.begin())]), elapsed(step), 1e-12) << line;
    ++rows;
  }
  EXPECT_EQ(rows, 9u) << log;  // steps 0 to 6, the first of each later run logged twice
}

// A body acceleration or gravity given by a table pulls in each load step with that step's row:
// only step 1's row was written, so the later steps ran on with it. The lattice's centre of mass
// gains the acceleration times each step's duration (velocity creation leaves it at rest).
TEST(LammpsDeck, ABodyAccelerationOfATableTakesEachLoadStepsRow) {
  SubstepData substeps;
  substeps.autoTimeStepping = 2;
  substeps.defineBy = 0;
  substeps.initialSubsteps = 20;
  struct Case {
    BCType type;
    std::vector<std::vector<double>> rows;  // of steps 0 to 3
    double vx, vz;                           // of the centre of mass at the end
  };
  // Load steps ending at 0.1, 0.3 and 0.4.
  for (const Case& c : {Case{BC_BODY_ACCELERATION, {{0, 0, 0}, {0, 0, -1}, {0, 0, -3}, {2, 0, 0}}, 0.2, -0.7},
                        Case{BC_EARTH_GRAVITY, {{0, 0, 0}, {0, 0, -1}, {0, 0, -1}, {0, 0, -2}}, 0.0, -0.5},
                        Case{BC_BODY_ACCELERATION, {{0, 0, 0}, {0, 0, -1}}, 0.0, -0.4}}) {  // no later rows
    SCOPED_TRACE(std::to_string(int(c.type)) + " " + std::to_string(c.vz));
    std::string input;
    const std::string log = runOverSteps(
        "table load", substeps, {0.1, 0.3, 0.4}, input,
        [&](CAESet& set) {
          auto* load = new CAEBodyC(40);
          load->setCombo(40, "Load", c.type, 3);
          load->allBodies = true;
          for (std::size_t step = 0; step < c.rows.size(); ++step)
            load->addStep(int(step), 0.1 * double(step), std::vector<bool>(3, true), c.rows[step],
                          kvGph::LoadStepValueType(1));
          set.dcSet->add(40, load);
        },
        "variable vx equal vcm(all,x)\nvariable vz equal vcm(all,z)\nprint \"VCM ${vx} ${vz}\"\n");
    std::smatch vcm;
    ASSERT_TRUE(std::regex_search(log, vcm, std::regex("\nVCM (\\S+) (\\S+)\n"))) << log;
    EXPECT_NEAR(std::stod(vcm[1]), c.vx, 1e-9) << input;
    EXPECT_NEAR(std::stod(vcm[2]), c.vz, 1e-9) << input;
  }
}

namespace {

using PullRows = std::map<int, std::vector<double>>;  // of the load steps

/// The edit of the lattice case that adds the earth's gravity "Gravity" (id 40) and the body
/// acceleration "Push" (id 41) of the rows given, with `pour` the pouring "Pour" (id 42) of
/// spheres into the lattice's region, in a 2D model of a hexagonal lattice with `planar`.
std::function<void(CAESet&)> pouringUnder(const PullRows& gravity, const PullRows& push, bool pour, bool planar) {
  return [=](CAESet& set) {
    auto add = [&](unsigned id, const char* name, BCType type, const PullRows& rows) {
      if (rows.empty()) return;
      auto* b = new CAEBodyC(id);
      b->setCombo(id, name, type, 3);
      b->allBodies = true;
      for (const auto& [step, row] : rows)
        b->addStep(step, 0.1 * step, std::vector<bool>(3, true), row, kvGph::LoadStepValueType(1));
      set.dcSet->add(id, b);
    };
    if (planar) {
      // LAMMPS builds a 2D model of a plane lattice only.
      set.systemPart->dimensionType = DIM_CARTESIAN_2D;
      set.dcSet->getDCs().at(12)->latticeStyle = 8;
      set.dcSet->getDCs().at(12)->latticeScale = 0.8;
    }
    add(40, "Gravity", BC_EARTH_GRAVITY, gravity);
    add(41, "Push", BC_BODY_ACCELERATION, push);
    if (pour) {
      set.systemPart->atomStyle = 21;  // sphere: LAMMPS pours particles with a radius and a mass
      auto* p = new CAEBodyC(42);
      p->setCombo(42, "Pour", BC_MD_POUR_PARTICLES, 3);
      p->setPartIds({12});
      p->addStep(1, 0.1, std::vector<bool>(3, true), {10, 0.1, 10}, kvGph::LoadStepValueType(1));
      set.dcSet->add(42, p);
    }
  };
}

}  // namespace

// LAMMPS pours particles under the first gravity fix of the input as the pouring found it, and
// stops at the run of a load step where that gravity pulls otherwise ("Gravity changed since fix
// pour was created", or that it must point down), stops at the first run under no gravity or
// one that does not pull down the z axis, and pours once at most under a gravity of size 0,
// leaving the other particles out: such a case was written as complete. The
// gravity of a pouring keeps its pull over the load steps; other accelerations, and a gravity
// without a pouring, may change: such an input runs in lmp over all its load steps.
TEST(LammpsDeck, APouringsGravityThatChangesAtALaterLoadStepIsRefused) {
  SubstepData substeps;
  substeps.autoTimeStepping = 2;
  substeps.defineBy = 0;
  substeps.initialSubsteps = 20;
  using Rows = PullRows;
  struct Case {
    const char* what;
    Rows gravity, push;  // the earth's gravity (id 40), a body acceleration (id 41)
    bool pour;
    unsigned refusedAt;  // the load step named, 0: written
    const char* says = nullptr;  // the refusal, where not of a gravity missing or changed
    bool planar = false;         // a 2D model, whose particles LAMMPS pours down the y axis
  };
  const Rows down{{1, {0, 0, -1}}};
  for (const Case& c :
       {Case{"stronger in step 2", {{1, {0, 0, -1}}, {2, {0, 0, -2}}}, {}, true, 2},
        Case{"turned in step 3", {{1, {0, 0, -1}}, {2, {0, 0, -1}}, {3, {0, -1, 0}}}, {}, true, 3},
        Case{"the same row in every step", {{1, {0, 0, -1}}, {2, {0, 0, -1}}, {3, {0, 0, -1}}}, {}, true, 0},
        Case{"a row of step 1 only", down, {}, true, 0},
        Case{"an acceleration beside it changes", down, {{1, {1, 0, 0}}, {2, {3, 0, 0}}}, true, 0},
        Case{"the acceleration it falls under changes", {}, {{1, {0, 0, -1}}, {3, {0, 0, -4}}}, true, 3},
        Case{"no pouring", {{1, {0, 0, -1}}, {2, {0, 0, -2}}}, {}, false, 0},
        // lmp stops at the first run: "No fix gravity defined for fix pour".
        Case{"no gravity", {}, {}, true, 1},
        Case{"a gravity from step 2 only", {{2, {0, 0, -1}}}, {}, true, 1},
        // lmp pours once at most under a gravity of size 0 ("every -2147483648 steps"), and
        // takes the earth's gravity before an acceleration that pulls.
        Case{"a gravity of size 0", {{1, {0, 0, 0}}}, {}, true, 1},
        Case{"an earth gravity of size 0 before a pull", {{1, {0, 0, 0}}}, {{1, {0, 0, -1}}}, true, 1},
        // lmp stops at the first run: "Gravity must point in -z to use with fix pour in 3d".
        Case{"a gravity that pulls up", {{1, {0, 0, 1}}}, {}, true, 1, "\"Gravity\" pulls along another direction"},
        Case{"an acceleration that pulls sideways", {}, {{1, {-1, 0, 0}}}, true, 1,
             "\"Push\" pulls along another direction than -z in the first load step"},
        Case{"a slanted gravity", {{1, {0, 0.01, -1}}}, {}, true, 1, "\"Gravity\" pulls along another direction"},
        Case{"a gravity down within LAMMPS's tolerance", {{1, {0, 0.0005, -1}}}, {}, true, 0},
        Case{"a gravity down the z axis of a 2D model", down, {}, true, 1, "\"Pour\" pours particles under no gravity", true},
        Case{"a gravity along x in a 2D model", {{1, {-1, 0, 0}}}, {}, true, 1,
             "\"Gravity\" pulls along another direction than -y in this 2D model", true}}) {
    SCOPED_TRACE(c.what);
    const fs::path dir = withEarlierInput("lammps-pour-steps", c.what);
    LammpsControl writer;
    const bool written =
        writeOverSteps(dir, substeps, {0.1, 0.3, 0.4}, pouringUnder(c.gravity, c.push, c.pour, c.planar), writer);
    EXPECT_EQ(written, c.refusedAt == 0) << writer.error();
    // An input written whole runs in lmp over all its load steps.
    if (written) lmpLog(dir);
    if (c.refusedAt == 0) continue;
    const std::string refusal = c.says ? std::string(c.says)
                                : c.refusedAt == 1 ? std::string("\"Pour\" pours particles under no gravity in the first load step")
                                                 : std::string("\"") + (c.gravity.empty() ? "Push" : "Gravity") +
                                                       "\" pulls otherwise from load step " + std::to_string(c.refusedAt);
    EXPECT_NE(writer.error().find(refusal), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(dir / "lammps_korvan.in"), "earlier\n");
  }
}

// The direction a pouring's gravity may take is lmp's own: a pull up to 0.001 off the pouring
// axis (of its unit vector) is written and pours in lmp, in a 3D model down z and in a 2D one
// down y; one a little further off is refused, and lmp itself stops on the input that pulls so
// ("Gravity must point in -z to use with fix pour in 3d"), the earth's gravity of 9.81 as of 1.
TEST(LammpsDeck, APouringsGravityOffItsAxisIsRefusedWhereLammpsStops) {
  SubstepData substeps;
  substeps.autoTimeStepping = 2;
  substeps.defineBy = 0;
  substeps.initialSubsteps = 20;
  for (const bool planar : {false, true})
    for (const double size : {1.0, 9.81})
      for (const double off : {0.00099, 0.00101}) {
        const bool within = off < 1e-3;
        const std::string what = std::string(planar ? "2D" : "3D") + ", " + std::to_string(size) + ", off by " +
                                 std::to_string(off);
        SCOPED_TRACE(what);
        // The pull `off` of the axis's unit vector sideways, across the axis the pouring falls down.
        const std::vector<double> pull = planar ? std::vector<double>{off * size, -size, 0.0}
                                                : std::vector<double>{0.0, off * size, -size};
        const fs::path dir = withEarlierInput("lammps-pour-tolerance", what);
        LammpsControl writer;
        const bool written = writeOverSteps(dir, substeps, {0.1}, pouringUnder({{1, pull}}, {}, true, planar), writer);
        EXPECT_EQ(written, within) << writer.error();
        if (written) {
          EXPECT_NE(lmpLog(dir).find("Particle insertion"), std::string::npos);
          continue;
        }
        EXPECT_NE(writer.error().find("\"Gravity\" pulls along another direction"), std::string::npos) << writer.error();
        // The input of the case pulling straight down, its gravity then turned as the case pulls.
        const std::vector<double> down = planar ? std::vector<double>{0.0, -size, 0.0} : std::vector<double>{0.0, 0.0, -size};
        LammpsControl straight;
        ASSERT_TRUE(writeOverSteps(dir, substeps, {0.1}, pouringUnder({{1, down}}, {}, true, planar), straight))
            << straight.error();
        const std::string input = readFile(dir / "lammps_korvan.in");
        const double g = std::hypot(pull[0], pull[1], pull[2]);
        std::ostringstream turned;
        turned.precision(17);
        turned << "fix          40 all gravity " << g << " vector " << pull[0] / g << " " << pull[1] / g << " "
               << pull[2] / g << "\n";
        const std::regex gravityLine("fix          40 all gravity [^\n]*\n");
        ASSERT_TRUE(std::regex_search(input, gravityLine)) << input;
        writeFile(dir / "lammps_korvan.in", std::regex_replace(input, gravityLine, turned.str()));
        const ProcessResult r = run("lmp", {"-in", "lammps_korvan.in", "-log", "log.lammps", "-echo", "none", "-screen", "none"},
                                    dir, 120000);
        ASSERT_TRUE(r.started) << "lmp is not installed";
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(readFile(dir / "log.lammps").find(std::string("Gravity must point in ") + (planar ? "-y" : "-z")),
                  std::string::npos)
            << readFile(dir / "log.lammps");
      }
}

// Under a tiny gravity the fall through the region lasts more time steps than LAMMPS counts
// between two batches ("every -2147483648 steps"): it pours the first batch and leaves the other
// particles out, where such a case was written as complete. lmp shows both sides: a pouring of
// one batch at most, or under a gravity a hair stronger than the edge, pours whole; one batch
// and a particle more under a gravity a hair weaker is refused by name, and lmp, given its input,
// pours the first batch only. The lattice case falls 4 lattice spacings of fcc at the reduced
// density 0.8442 (a batch of 57 particles at the volume fraction 0.1) in time steps of 0.005;
// in real units a gravity of 1 pulls by 1/48.88821291^2 Angstrom/fs^2 (a batch of 7).
TEST(LammpsDeck, APouringThatLammpsWouldPourOneBatchOfIsRefused) {
  SubstepData substeps;
  substeps.autoTimeStepping = 2;
  substeps.defineBy = 0;
  substeps.initialSubsteps = 20;
  const double dt = 0.005, edgeSteps = 2147483648.0 - 0.5;
  const auto edge = [&](unsigned units) {
    const double spacing = units == 1 ? std::cbrt(4.0 / 0.8442) : 0.8442;
    const double pull = units == 1 ? 1.0 : 1.0 / (48.88821291 * 48.88821291);
    return 2.0 * 4.0 * spacing / std::pow(edgeSteps * dt, 2) / pull;  // the gravity of the edge
  };
  struct Case {
    const char* what;
    unsigned units;
    double gravity;
    double particles;
    bool written;
  };
  const double batch = 57.0, realBatch = 7.0;
  for (const Case& c : {Case{"under the earth's gravity of reduced units", 1, 1.0, 1000.0, true},
                        Case{"a hair stronger than the edge", 1, edge(1) * (1 + 1e-6), batch + 1, true},
                        Case{"a hair weaker than the edge, one batch", 1, edge(1) * (1 - 1e-6), batch, true},
                        Case{"a hair weaker than the edge, a particle more", 1, edge(1) * (1 - 1e-6), batch + 1, false},
                        Case{"a tiny gravity, many particles", 1, 1e-20, 1000.0, false},
                        Case{"real units, a hair stronger", 2, edge(2) * (1 + 1e-6), realBatch + 1, true},
                        Case{"real units, a hair weaker, one batch", 2, edge(2) * (1 - 1e-6), realBatch, true},
                        Case{"real units, a hair weaker, a particle more", 2, edge(2) * (1 - 1e-6), realBatch + 1,
                             false}}) {
    SCOPED_TRACE(c.what);
    const auto pouring = [&](double particles) {
      return [&, particles](CAESet& set) {
        pouringUnder({{1, {0, 0, -c.gravity}}}, {}, true, false)(set);
        set.systemPart->units = c.units;
        set.dcSet->getBodyConditions().at(42)->getSteps().at(1)->values[0] = particles;
      };
    };
    const fs::path dir = withEarlierInput("lammps-pour-batches", c.what);
    LammpsControl writer;
    EXPECT_EQ(writeOverSteps(dir, substeps, {0.1}, pouring(c.particles), writer), c.written) << writer.error();
    if (!c.written) {
      EXPECT_NE(writer.error().find("\"Pour\" pours more particles than one batch"), std::string::npos)
          << writer.error();
      EXPECT_NE(writer.error().find("first batch only"), std::string::npos) << writer.error();
      EXPECT_EQ(readFile(dir / "lammps_korvan.in"), "earlier\n");
      // The input of a pouring of one particle, given the case's particles.
      LammpsControl one;
      ASSERT_TRUE(writeOverSteps(dir, substeps, {0.1}, pouring(1.0), one)) << one.error();
      const std::string input = readFile(dir / "lammps_korvan.in");
      const std::size_t at = input.find(" all pour 1 ");
      ASSERT_NE(at, std::string::npos) << input;
      writeFile(dir / "lammps_korvan.in", input.substr(0, at) + " all pour " + std::to_string(long(c.particles)) + " " +
                                             input.substr(at + 12));
    }
    // What lmp makes of the pouring as it creates it, whatever the run does after.
    const ProcessResult r = run("lmp", {"-in", "lammps_korvan.in", "-log", "log.lammps", "-echo", "none", "-screen", "none"},
                                dir, 120000);
    ASSERT_TRUE(r.started) << "lmp is not installed";
    const std::string log = readFile(dir / "log.lammps");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex("Particle insertion: (\\S+) every (\\S+) steps, (\\S+) by step (\\S+)")))
        << log;
    EXPECT_EQ(std::stod(m[1]), c.units == 1 ? batch : realBatch) << m[0];
    EXPECT_EQ(std::stod(m[3]), c.particles) << m[0];
    // The batches follow each other while the gravity is stronger than the edge; the particles
    // are poured whole by a step LAMMPS reaches where the case was written.
    EXPECT_EQ(std::stol(m[2]) > 0, c.gravity > edge(c.units)) << m[0];
    EXPECT_EQ(std::stol(m[4]) >= 1, c.written) << m[0];
  }
}

// A pouring whose batches fit LAMMPS's count but whose last one falls after the study's last
// time step leaves particles unpoured: the input is written, as the study may mean it, with a
// warning that names how many of them are poured by then, where it went out unsaid. The lattice
// case pours batches of 57 particles every 733 time steps of 0.005 under the reduced gravity of
// 1; lmp's own count of the step of its last batch tells which studies end before it.
TEST(LammpsDeck, APouringThatEndsAfterTheStudyIsWarnedOf) {
  const struct {
    double particles;
    double endTime;  // one load step in time steps of 0.005
    unsigned long long steps;
    const char* warning;  // empty: no warning
  } cases[] = {
      {1000, 0.1, 20, "\"Pour\" pours 57 of its 1000 particles by the study's last time step (20)"},
      {57, 0.1, 20, ""},
      {114, 0.005 * 733, 733, "\"Pour\" pours 57 of its 114 particles by the study's last time step (733)"},
      {114, 0.005 * 734, 734, ""},
      {115, 0.005 * 1466, 1466, "\"Pour\" pours 114 of its 115 particles"},
      {115, 0.005 * 1467, 1467, ""},
  };
  SubstepData substeps;
  substeps.autoTimeStepping = 2;
  substeps.defineBy = 1;
  substeps.initialTimeStep = 0.005;
  for (const auto& c : cases) {
    const std::string what = std::to_string(long(c.particles)) + "-in-" + std::to_string(c.steps);
    SCOPED_TRACE(what);
    const fs::path dir = ownFolder("lammps-pour-end") / what;
    fs::remove_all(dir);
    LammpsControl writer;
    ASSERT_TRUE(writeOverSteps(dir, substeps, {c.endTime}, [&](CAESet& set) {
      pouringUnder({{1, {0, 0, -1}}}, {}, true, false)(set);
      set.dcSet->getBodyConditions().at(42)->getSteps().at(1)->values[0] = c.particles;
    }, writer)) << writer.error();
    if (*c.warning) {
      ASSERT_EQ(writer.warnings().size(), 1u);
      EXPECT_NE(writer.warnings().front().find(c.warning), std::string::npos) << writer.warnings().front();
    } else {
      EXPECT_TRUE(writer.warnings().empty()) << writer.warnings().front();
    }
    const std::string log = lmpLog(dir);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex("Particle insertion: (\\S+) every (\\S+) steps, (\\S+) by step (\\S+)")))
        << log;
    EXPECT_EQ(std::stol(m[2]), 733) << m[0];
    EXPECT_EQ(std::stoull(m[4]) > c.steps, *c.warning != '\0') << m[0];
  }
}

// A pull whose size is no number or leaves the range of a double (an acceleration that
// overflowed on its way into LAMMPS's units holds inf) has no gravity fix: the input went out
// without it, as complete. Such a load step is refused by the condition's name, the earlier
// input kept; a large pull that fits is written.
TEST(LammpsDeck, AGravityOfNoNumberOrBeyondTheRangeOfADoubleIsRefused) {
  SubstepData substeps;
  substeps.autoTimeStepping = 2;
  substeps.defineBy = 0;
  substeps.initialSubsteps = 20;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::map<int, std::vector<double>> rows;  // of the load steps
    unsigned refusedAt;                       // the load step named, 0: written
  };
  for (const Case& c : {Case{"a size beyond a double's range", {{1, {1.5e308, 1.5e308, 0}}}, 1},
                        Case{"overflowed in step 2", {{1, {0, 0, -1}}, {2, {inf, 0, 0}}}, 2},
                        Case{"no number", {{1, {0, nan, -1}}}, 1},
                        // The case holds a row of time zero before the first load step; it was
                        // named "load step 0", a step the study does not have.
                        Case{"overflowed from time zero", {{0, {inf, 0, 0}}, {1, {inf, 0, 0}}}, 1},
                        Case{"overflowed at time zero alone", {{0, {inf, 0, 0}}, {1, {0, 0, -1e308}}}, 0},
                        Case{"large and finite", {{1, {0, 0, -1e308}}}, 0}}) {
    SCOPED_TRACE(c.what);
    const fs::path dir = withEarlierInput("lammps-gravity-range", c.what);
    LammpsControl writer;
    const bool written = writeOverSteps(dir, substeps, {0.1, 0.3}, [&](CAESet& set) {
      auto* b = new CAEBodyC(40);
      b->setCombo(40, "Gravity", BC_EARTH_GRAVITY, 3);
      b->allBodies = true;
      for (const auto& [step, row] : c.rows)
        b->addStep(step, 0.1 * step, std::vector<bool>(3, true), row, kvGph::LoadStepValueType(1));
      set.dcSet->add(40, b);
    }, writer);
    EXPECT_EQ(written, c.refusedAt == 0) << writer.error();
    if (c.refusedAt == 0) {
      EXPECT_NE(readFile(dir / "lammps_korvan.in").find("fix          40 all gravity 1e+308 vector 0 0 -1\n"),
                std::string::npos);
      continue;
    }
    EXPECT_NE(writer.error().find("\"Gravity\" pulls in load step " + std::to_string(c.refusedAt)), std::string::npos)
        << writer.error();
    EXPECT_EQ(readFile(dir / "lammps_korvan.in"), "earlier\n");
  }
}

// LAMMPS takes at most 2^31 - 1 steps in one run command ("Invalid run command N value"): a
// load step of more runs in pieces of at most that many, each naming the whole span, so that
// a ramping bath goes up once over them all.
TEST(LammpsDeck, ALoadStepOfMoreStepsThanOneRunTakesRunsInPieces) {
  struct Case {
    const char* name;
    std::vector<double> endTimes;
    const char* runs;  // the run lines
    long passes;       // the runs lmp makes
  };
  for (const Case& c :
       {Case{"one step", {1.0},
             "run      2147483647 start 0 stop 5000000000\nrun      2147483647 start 0 stop 5000000000\n"
             "run      705032706 start 0 stop 5000000000\n", 3},
        Case{"two steps", {1.0, 2.0},
             "run      2147483647 start 0 stop 10000000000\nrun      2147483647 start 0 stop 10000000000\n"
             "run      705032706 start 0 stop 10000000000\nrun      2147483647 start 0 stop 10000000000\n"
             "run      2147483647 start 0 stop 10000000000\nrun      705032706 start 0 stop 10000000000\n", 6},
        Case{"loop", {2.0},
             "variable     kv_run_1 loop 4\nlabel        kv_run_1\nrun      2147483647 start 0 stop 10000000000\n"
             "next         kv_run_1\njump         SELF kv_run_1\nrun      1410065412 start 0 stop 10000000000\n", 5}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ownFolder("lammps-long") / c.name;
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    set->icSet->clear();
    CAEBodyC* bath = set->dcSet->getBodyConditions().at(300000);
    bath->ensembleKind = 31;
    bath->addStep(1, 1.0, {1.0, 1.0, 2.0, 0.05, 0.0, 0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
    SubstepData substeps;
    substeps.autoTimeStepping = 2;
    substeps.defineBy = 1;
    substeps.initialTimeStep = substeps.minimumTimeStep = substeps.maximumTimeStep = 2e-10;
    ASSERT_TRUE(set->solvePart->setSubstepSettings(substeps));
    ASSERT_TRUE(set->solvePart->setStepEndTimes(unsigned(c.endTimes.size()), c.endTimes));
    repository.add(2, set);
    repository.setActiveDocument(2, "Lattice", "LAMMPS");
    LammpsControl writer;
    ASSERT_TRUE(writer.writeScripts(dir.string(), &repository)) << writer.error();
    const std::string input = readFile(dir / "lammps_korvan.in");
    EXPECT_NE(input.find(std::string("\n\n") + c.runs), std::string::npos) << input;
    // lmp reads every run line: each run made one of 0 steps, it would take years otherwise.
    writeFile(dir / "lammps_korvan.in", std::regex_replace(input, std::regex("\nrun      [0-9]+ "), "\nrun      0 ") +
                                            "variable n equal step\nprint \"RUNS DONE ${n}\"\n");
    const std::string log = lmpLog(dir);
    EXPECT_NE(log.find("\nRUNS DONE 0\n"), std::string::npos) << log;
    // Every run, those of a loop too, stands in the log.
    long passes = 0;
    for (std::size_t at = log.find("Loop time"); at != std::string::npos; at = log.find("Loop time", at + 1)) ++passes;
    EXPECT_EQ(passes, c.passes) << log;
  }
}

// A program-controlled study runs its thousand time steps per load step over the step's
// length: the time step of 0.1 that the settings hold for it took every study a hundred time
// units, whatever its end time, and lost the atoms of a Lennard-Jones liquid on the way. So it
// does whatever the pair style: without one of ours (none, hybrid without its sub-styles, a
// style whose commands the user gives) each load step ran as one time step as long as the step
// (1.5 time units in 2 steps, a picosecond per step for a metal).
TEST(LammpsDeck, AProgramControlledStepRunsAThousandTimeStepsToItsEndTime) {
  // What the study settings give for "Program Controlled".
  SubstepData substeps;
  substeps.autoTimeStepping = 0;
  substeps.defineBy = 1;
  substeps.initialSubsteps = substeps.minimumSubsteps = 1;
  substeps.maximumSubsteps = 10;
  substeps.initialTimeStep = substeps.minimumTimeStep = 0.1;
  substeps.maximumTimeStep = 1.0;
  for (int pairStyle : {134, 0, 1, 32}) {
    SCOPED_TRACE(pairStyle);
    std::string input;
    const std::string log =
        runOverSteps("program " + std::to_string(pairStyle), substeps, {0.5, 1.5}, input, [&](CAESet& set) {
          if (pairStyle == 134) return;  // the lattice case's own Lennard-Jones potential
          set.solvePart->pairStyle = MdPairStyle(pairStyle);
          set.solvePart->pairCoefficients.clear();
        });
    EXPECT_NE(input.find("timestep     0.0005\n"), std::string::npos) << input;
    EXPECT_NE(
        input.find("\n\nrun      1000 start 0 stop 2000\ntimestep     0.001\nrun      1000 start 0 stop 2000\n"),
        std::string::npos)
        << input;
    const auto [time, steps] = endOf(log);
    EXPECT_NEAR(time, 1.5, 1e-12) << log;
    EXPECT_EQ(steps, 2000) << log;
  }
}

// The study's time step goes out whatever the pair style: without a pair style, or with one
// whose commands the user gives (hybrid without its sub-styles, a style without a writer here),
// the input held no timestep and LAMMPS ran the first step in its own (0.005 in lj units), so
// that ten steps of 0.05 ended at 0.05 instead of 0.5.
TEST(LammpsDeck, TheTimeStepGoesOutWithoutAPairStyleOfOurs) {
  for (int pairStyle : {0, 1, 32}) {
    SCOPED_TRACE(pairStyle);
    SubstepData substeps;
    substeps.autoTimeStepping = 2;
    substeps.initialSubsteps = 10;
    std::string input;
    const std::string log = runOverSteps("pair style " + std::to_string(pairStyle), substeps, {0.5}, input,
                                         [&](CAESet& set) {
                                           set.solvePart->pairStyle = MdPairStyle(pairStyle);
                                           set.solvePart->pairCoefficients.clear();
                                         });
    EXPECT_NE(input.find("timestep     0.05\n"), std::string::npos) << input;
    const auto [time, steps] = endOf(log);
    EXPECT_NEAR(time, 0.5, 1e-12) << log;
    EXPECT_EQ(steps, 10) << log;
  }
}

// Argon in each units style, its numbers in the style's own units: a simple cubic lattice of
// 1.8 sigma, whose atoms each have six neighbours within the cut-off of 2.5 sigma, starts with
// the potential energy 12 epsilon ((sigma/a)^12 - (sigma/a)^6) per atom, and the gas that the
// bath at 120 K (1 in lj units) holds stays near that temperature, in the study's 2000 time steps.
TEST(LammpsDeck, AnArgonGasHasItsEnergyAndTemperatureInEveryUnitsStyle) {
  struct Style {
    const char* name;
    unsigned units;
    double epsilon, sigma, mass, temperature, timeStep;
    bool perAtom;  // LAMMPS logs the energy per atom (lj), else the total
  };
  const double sigmaA = 3.405;  // Angstrom
  for (const Style& s : {Style{"lj", 1, 1.0, 1.0, 1.0, 1.0, 0.005, true},
                         Style{"real", 2, 0.238, sigmaA, 39.948, 120.0, 2.0, false},
                         Style{"metal", 3, 0.0103207, sigmaA, 39.948, 120.0, 0.002, false},
                         Style{"si", 4, 1.65402e-21, sigmaA * 1e-10, 6.63352e-26, 120.0, 2e-15, false},
                         Style{"cgs", 5, 1.65402e-14, sigmaA * 1e-8, 6.63352e-23, 120.0, 2e-15, false},
                         // Hartree, Bohr, amu and femtoseconds.
                         Style{"electron", 6, 1.65402e-21 / 4.3597447222071e-18, sigmaA / 0.529177210903, 39.948,
                               120.0, 2.0, false},
                         // picogram-micrometre^2/microsecond^2, micrometres, picograms, microseconds.
                         Style{"micro", 7, 1.65402e-6, sigmaA * 1e-4, 6.63352e-11, 120.0, 2e-9, false},
                         // attogram-nanometre^2/nanosecond^2, nanometres, attograms, nanoseconds.
                         Style{"nano", 8, 1.65402, sigmaA * 0.1, 6.63352e-5, 120.0, 2e-6, false}}) {
    SCOPED_TRACE(s.name);
    const fs::path dir = ownFolder("lammps-argon") / s.name;
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    set->systemPart->units = s.units;
    set->systemPart->setNeighborParameters(0.3 * s.sigma, MD_NEIGHBOR_BIN);
    set->icSet->clear();
    const double a = 1.8 * s.sigma;
    CAEDC* part = set->dcSet->getDCs().at(12);
    part->latticeStyle = 1;  // sc: 64 atoms in 4 x 4 x 4 cells
    part->latticeScale = s.units == 1 ? 1.0 / (a * a * a) : a;  // lj: the reduced density
    part->setMdRegionBox(true, true, s.mass);
    set->solvePart->pairCoefficients = {2.5 * s.sigma, s.epsilon, s.sigma};
    CAEBodyC* bath = set->dcSet->getBodyConditions().at(300000);
    bath->ensembleKind = 31;
    bath->addStep(1, 1.0, {1.0, s.temperature, s.temperature, 100 * s.timeStep, 0, 0, 0, 0}, kvGph::ConditionStepValue);
    set->dcSet->getBodyConditions().at(300001)->addStep(1, 1.0, {0, 0, 0, s.temperature}, kvGph::ConditionStepValue);
    set->resultPart->outputFrequency = 100;
    const std::string input = writtenInput(repository, set, dir, 2000, {2000 * s.timeStep});
    ASSERT_FALSE(input.empty());
    const std::string log = lmpLog(dir);
    // The rows: step, time, temperature, potential energy.
    const std::string number = "([-+0-9.eE]+)";
    const std::regex row("\n +(\\d+) +" + number + " +" + number + " +" + number + " ");
    double first = std::nan(""), sum = 0.0, lastTime = 0.0;
    int rows = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), row); it != std::sregex_iterator(); ++it) {
      const long step = std::stol((*it)[1]);
      if (step == 0) first = std::stod((*it)[4]);
      if (step > 1000) sum += std::stod((*it)[3]), ++rows;
      lastTime = std::stod((*it)[2]);
    }
    const double r6 = std::pow(s.sigma / a, 6.0);
    const double energy = 12.0 * s.epsilon * (r6 * r6 - r6) * (s.perAtom ? 1.0 : 64.0);
    EXPECT_NEAR(first, energy, 1e-5 * std::abs(energy)) << input << log;
    EXPECT_NEAR(lastTime, 2000 * s.timeStep, 1e-9 * 2000 * s.timeStep);
    ASSERT_EQ(rows, 10) << log;
    EXPECT_NEAR(sum / rows, s.temperature, 0.1 * s.temperature) << log;
  }
}

// A thermostat's temperature ramps from its start to its stop over the whole study: each load
// step's run began the ramp again, so that it was done by the end of the first step.
TEST(LammpsDeck, AThermostatRampsOnceOverAllLoadSteps) {
  const fs::path dir = ownFolder("lammps-ramp");
  fs::remove_all(dir);
  CAERep repository;
  CAESet* set = latticeCase(false);
  CAEBodyC* bath = set->dcSet->getBodyConditions().at(300000);
  bath->ensembleKind = 31;  // nvt from 1 to 2, damped in 0.05
  bath->addStep(1, 1.0, {1.0, 1.0, 2.0, 0.05, 0.0, 0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  set->resultPart->outputFrequency = 50;
  const std::string input = writtenInput(repository, set, dir, 500, {0.5, 1.0});
  ASSERT_FALSE(input.empty());
  EXPECT_NE(input.find(" all nvt temp 1 2 0.05\n"), std::string::npos) << input;
  EXPECT_NE(input.find("\nrun      500 start 0 stop 1000\nrun      500 start 0 stop 1000\n"), std::string::npos)
      << input;
  const std::string log = lmpLog(dir);
  ASSERT_FALSE(HasFailure());
  // Half way through the study the bath stands half way up its ramp (the row's step, time and
  // temperature).
  std::smatch row;
  ASSERT_TRUE(std::regex_search(log, row, std::regex("\n +500 +0\\.5 +(\\S+) "))) << log;
  EXPECT_NEAR(std::stod(row[1]), 1.5, 0.15) << log;
}

// A bath ramps with the simulated time, also over load steps of other time steps: LAMMPS ramps
// a fix's targets over the steps it counts, so that a study of 100 steps of 0.005 and 100 of
// 0.0005 had its bath half way up (1.5 of 1 to 2) at 0.5, where 0.5 of the study's 0.55 is
// 1.91. A barostat's pressure ramps the same way.
TEST(LammpsDeck, AThermostatRampsWithTheTimeOverLoadStepsOfOtherTimeSteps) {
  struct Case {
    const char* name;
    std::vector<double> row;  // the ensemble's row
    int kind;
    const char* lastStep;     // the targets of the last load step
  };
  for (const Case& c : {Case{"nvt", {1.0, 1.0, 2.0, 0.05, 0.0, 0.0, 0.0, 0.0}, 31, " temp 1.90909090909091 2 0.05\n"},
                        Case{"npt", {1.0, 1.0, 2.0, 0.05, 1.0, 1.0, 3.0, 0.5}, 7,
                             " temp 1.90909090909091 2 0.05 iso 2.81818181818182 3 0.5\n"}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ownFolder("lammps-ramp") / c.name;
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    set->icSet->clear();
    CAEBodyC* bath = set->dcSet->getBodyConditions().at(300000);
    bath->ensembleKind = c.kind;
    bath->addStep(1, 1.0, c.row, kvGph::ConditionStepValue);
    set->resultPart->outputFrequency = 10;
    const std::string input = writtenInput(repository, set, dir, 100, {0.5, 0.55});
    ASSERT_FALSE(input.empty());
    const std::string log = lmpLog(dir);
    // The rows of the step, the time and the temperature; the bath follows its target within
    // a few damping times.
    auto temperatureAt = [&](const char* step) {
      std::smatch row;
      EXPECT_TRUE(std::regex_search(log, row, std::regex(std::string("\n +") + step + " +(\\S+) +(\\S+) "))) << log;
      return row.size() == 3 ? std::make_pair(std::stod(row[1]), std::stod(row[2])) : std::make_pair(-1.0, -1.0);
    };
    const auto [middle, warmer] = temperatureAt("100");
    EXPECT_NEAR(middle, 0.5, 1e-12);
    EXPECT_NEAR(warmer, 1.0 + 0.5 / 0.55, 0.15) << input << log;
    const auto [end, warmest] = temperatureAt("200");
    EXPECT_NEAR(end, 0.55, 1e-12);
    EXPECT_NEAR(warmest, 2.0, 0.15) << log;
    EXPECT_NE(input.find(c.lastStep), std::string::npos) << input;
  }
}

TEST(LammpsDeck, RefusedCasesAndTheLsDynaDeck) {
  const fs::path dir = ownFolder("lammps-deck");
  writeFile(dir / "lammps_korvan.in", "old\n");
  CAERep repository;
  CAESet* set = latticeCase(false);
  delete set->resultPart;
  set->resultPart = nullptr;
  repository.add(2, set);
  repository.setActiveDocument(2, "Lattice", "LAMMPS");
  LammpsControl writer;
  EXPECT_FALSE(writer.writeScripts(dir.string(), &repository));
  EXPECT_NE(writer.error().find("result"), std::string::npos);
  CAERep empty;
  EXPECT_FALSE(writer.writeScripts(dir.string(), &empty));
  EXPECT_EQ(readFile(dir / "lammps_korvan.in"), "old\n");

  writeFile(dir / "lsdyna_control_korvan.k", "earlier deck\n");
  LsDynaControl dyna;
  ASSERT_TRUE(dyna.writeScripts(dir.string(), nullptr)) << dyna.error();
  EXPECT_EQ(readFile(dir / "lsdyna_control_korvan.k"), "\n");
  EXPECT_NE(std::string("lsdyna_control_korvan.k"), "su2_korvan.cfg");
}

// An initial displacement is given in the case's lengths, as the region it moves: in a case in
// nanometres under LAMMPS metal units (Angstrom) a move of 0.1 nm is one of 1 Angstrom, and
// LAMMPS moves the atoms by that much.
TEST(LammpsDeck, InitialDisplacementsAreInTheCaseLengths) {
  const fs::path dir = ownFolder("lammps-displacement");
  struct Case {
    std::vector<double> values;
    const char* command;
  } cases[] = {{{1.0, 0.1, 0.2, 0.3}, "displace_atoms   all move 1 2 3 units box"},
               {{2.0, 0.0, 0.05, 0.25, 1.0, 0.0, 1.408}, "displace_atoms   all ramp x 0.5 2.5 y 0 14.08 units box"},
               {{3.0, 0.01, 0.02, 0.03}, "displace_atoms   all random 0.1 0.2 0.3 "}};
  for (const Case& c : cases) {
    CAERep repository;
    CAESet* set = latticeCase(true);
    set->icSet->clear();
    set->icSet->addIC(new CAEIC(400000, BC_INITIAL_DISPLACEMENT, "Shift", true, {}, c.values));
    repository.add(2, set);
    repository.setActiveDocument(2, "Lattice", "LAMMPS");
    LammpsControl writer;
    ASSERT_TRUE(writer.writeScripts(dir.string(), &repository)) << writer.error();
    const std::string input = readFile(dir / "lammps_korvan.in");
    EXPECT_NE(input.find(c.command), std::string::npos) << input;
  }
  // LAMMPS itself: the atoms move by the written distances.
  CAERep repository;
  CAESet* set = latticeCase(true);
  set->icSet->clear();
  set->icSet->addIC(new CAEIC(400000, BC_INITIAL_DISPLACEMENT, "Shift", true, {}, {1.0, 0.1, 0.2, 0.3}));
  std::string input = frame(*set, dir);
  delete set;
  // The centre of mass, unwrapped across the periodic box, moves with every atom.
  const std::string probe =
      "variable x0 equal xcm(all,x)\nvariable y0 equal xcm(all,y)\nvariable z0 equal xcm(all,z)\n";
  const auto at = input.find("displace_atoms");
  ASSERT_NE(at, std::string::npos) << input;
  input.insert(at, probe + "print \"BEFORE ${x0} ${y0} ${z0}\"\n");
  input.insert(input.find('\n', input.find("displace_atoms")) + 1, "print \"AFTER ${x0} ${y0} ${z0}\"\n");
  writeFile(dir / "in.moved", input);
  ProcessResult r = run("lmp", {"-in", "in.moved", "-log", "log.moved", "-echo", "none", "-screen", "none"}, dir);
  ASSERT_TRUE(r.started) << "lmp is not installed";
  const std::string log = readFile(dir / "log.moved");
  ASSERT_EQ(r.exitCode, 0) << log;
  std::smatch before, after;
  ASSERT_TRUE(std::regex_search(log, before, std::regex("BEFORE (\\S+) (\\S+) (\\S+)"))) << log;
  ASSERT_TRUE(std::regex_search(log, after, std::regex("AFTER (\\S+) (\\S+) (\\S+)"))) << log;
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(std::stod(after[k + 1]) - std::stod(before[k + 1]), 1.0 + k, 1e-9) << input;
}

// A velocity in box units is a velocity of the case's lengths, as the region it fills: in a
// case in nanometres under LAMMPS metal units (Angstrom) 0.1 nm per time unit is 1 Angstrom
// per time unit, and a ramp's coordinates are the case's lengths too. Lattice units count
// lattice spacings and stay as typed.
TEST(LammpsDeck, VelocitiesInBoxUnitsAreInTheCaseLengths) {
  const fs::path dir = ownFolder("lammps-velocity");
  struct Case {
    MDVelocityStyle style;
    RegionUnitsValue units;
    std::vector<double> values;
    const char* command;
  } cases[] = {
      {MD_VELOCITY_SET, REGION_UNITS_BOX, {0.1, 0.2, 0.0, 0.0}, "velocity     all set 1 2 0 units box\n"},
      {MD_VELOCITY_SET, REGION_UNITS_LATTICE, {0.1, 0.2, 0.0, 0.0}, "velocity     all set 0.1 0.2 0 units lattice\n"},
      {MD_VELOCITY_RAMP, REGION_UNITS_BOX, {0, 0, 0, 1, 0, 0.5, 0, 1.408, 2, 0},
       "velocity     all ramp vz 0 5 x 0 14.08 units box\n"},
      {MD_VELOCITY_RAMP, REGION_UNITS_LATTICE, {0, 0, 0, 1, 0, 0.5, 0, 4, 2, 0},
       "velocity     all ramp vz 0 0.5 x 0 4 units lattice\n"}};
  for (const Case& c : cases) {
    CAERep repository;
    CAESet* set = latticeCase(true);
    auto* velocity = new CAEBodyC(300002);
    velocity->setCombo(300002, "Push", BC_BODY_VELOCITY, 0);
    velocity->addStep(1, 1.0, c.values, kvGph::ConditionStepValue);
    velocity->setVelocityStyle(c.style, false, MD_LOOK_ALL, c.units);
    set->dcSet->add(300002, velocity);
    repository.add(2, set);
    repository.setActiveDocument(2, "Lattice", "LAMMPS");
    LammpsControl writer;
    ASSERT_TRUE(writer.writeScripts(dir.string(), &repository)) << writer.error();
    const std::string input = readFile(dir / "lammps_korvan.in");
    EXPECT_NE(input.find(c.command), std::string::npos) << input;
  }
  // LAMMPS itself: every atom moves at 1 Angstrom per time unit along x.
  std::unique_ptr<CAESet> set(latticeCase(true));
  auto* velocity = new CAEBodyC(300002);
  velocity->setCombo(300002, "Push", BC_BODY_VELOCITY, 0);
  velocity->addStep(1, 1.0, {0.1, 0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  velocity->setVelocityStyle(MD_VELOCITY_SET, false, MD_LOOK_ALL, REGION_UNITS_BOX);
  set->dcSet->add(300002, velocity);
  std::string input = frame(*set, dir);
  input.insert(input.rfind("run 0"), "variable vx equal vcm(all,x)\nprint \"VCM ${vx}\"\n");
  writeFile(dir / "in.velocity", input);
  ProcessResult r = run("lmp", {"-in", "in.velocity", "-log", "log.velocity", "-echo", "none", "-screen", "none"}, dir);
  ASSERT_TRUE(r.started) << "lmp is not installed";
  const std::string log = readFile(dir / "log.velocity");
  ASSERT_EQ(r.exitCode, 0) << log;
  std::smatch vcm;
  ASSERT_TRUE(std::regex_search(log, vcm, std::regex("VCM (\\S+)"))) << log;
  EXPECT_NEAR(std::stod(vcm[1]), 1.0, 1e-9) << input;
}

// A velocity in box units is a case length per time unit of the style in every units style,
// as lmp moves the atoms: one of 0.1 nm per time unit carries them 0.1 nm over one time unit.
// In the electron style too, whose velocity unit LAMMPS's documentation gives as Bohr per
// atomic time unit (1.03275 fs) while lmp takes Bohr per femtosecond, the style's time unit.
TEST(LammpsDeck, AVelocityInBoxUnitsIsALengthPerTimeUnitOfTheStyle) {
  struct Style {
    unsigned units;
    const char* name;
    double metres;  // per length unit
  };
  for (const Style& s : {Style{2, "real", 1e-10}, Style{3, "metal", 1e-10}, Style{4, "si", 1.0}, Style{5, "cgs", 0.01},
                         Style{6, "electron", 5.29177210903e-11}, Style{7, "micro", 1e-6}, Style{8, "nano", 1e-9}}) {
    SCOPED_TRACE(s.name);
    const fs::path dir = ownFolder("lammps-velocity-units") / s.name;
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    set->systemPart->units = s.units;
    set->meshPart->lengthScale = 1e-9;  // the case's lengths in nanometres
    set->solvePart->pairCoefficients = {2.5, 0.0, 1.0};  // no forces between the atoms
    set->icSet->clear();
    auto* push = new CAEBodyC(300002);
    push->setCombo(300002, "Push", BC_BODY_VELOCITY, 0);
    push->addStep(1, 1.0, {0.1, 0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
    push->setVelocityStyle(MD_VELOCITY_SET, false, MD_LOOK_ALL, REGION_UNITS_BOX);
    set->dcSet->add(300002, push);
    std::string input = writtenInput(repository, set, dir, 10, {1.0});
    const std::size_t run = input.find("\nrun ");
    ASSERT_NE(run, std::string::npos) << input;
    input.insert(run + 1, "variable x0 equal $(xcm(all,x))\n");
    writeFile(dir / "lammps_korvan.in", input + "print \"MOVED $(xcm(all,x)-v_x0) $(time)\"\n");
    const std::string log = lmpLog(dir);
    std::smatch moved;
    ASSERT_TRUE(std::regex_search(log, moved, std::regex("\nMOVED (\\S+) (\\S+)\n"))) << input << log;
    EXPECT_NEAR(std::stod(moved[2]), 1.0, 1e-12);
    // To 1e-3: in si and cgs the atoms stand about a metre or a centimetre from the origin,
    // and lmp prints the centre of mass to 15 digits.
    EXPECT_NEAR(std::stod(moved[1]) * s.metres, 1e-10, 1e-10 * 1e-3) << input;
  }
}

// A region far from the origin keeps its bounds: a slab from 100000.4 to 100003.5 Angstrom
// (a case in Angstrom under metal units) holds three layers of a simple cubic lattice of
// 1 Angstrom, 12 atoms; a time step of 0.0012345678 ps and a neighbour skin of 0.2500001
// Angstrom reach LAMMPS in every digit the case gives.
TEST(LammpsDeck, NumbersKeepTheDigitsOfTheCase) {
  const fs::path dir = ownFolder("lammps-digits");
  std::unique_ptr<CAESet> set(latticeCase(true));
  set->meshPart->lengthScale = 1e-10;
  CAEDC* part = set->dcSet->getDCs().at(12);
  part->latticeStyle = 1;  // sc
  part->latticeScale = 1.0;
  part->regionValues = {0.0, 1.5, 0.0, 1.5, 100000.4, 100003.5};
  set->icSet->clear();
  set->systemPart->setNeighborParameters(0.2500001, MD_NEIGHBOR_BIN);
  set->solvePart->pairCoefficients = {0.9, 0.01, 0.5};  // a cut-off below the spacing
  SubstepData substeps;
  substeps.autoTimeStepping = 2;
  substeps.defineBy = 1;
  substeps.initialTimeStep = substeps.minimumTimeStep = substeps.maximumTimeStep = 0.0012345678;
  ASSERT_TRUE(set->solvePart->setSubstepSettings(substeps));
  std::string input = frame(*set, dir);
  EXPECT_NE(input.find(" block 0 1.5 0 1.5 100000.4 100003.5 units box"), std::string::npos) << input;
  EXPECT_NE(input.find("\nneighbor    0.2500001 bin\n"), std::string::npos) << input;
  input.insert(input.rfind("run 0"), "variable dt equal dt\nprint \"STEP ${dt}\"\n");
  writeFile(dir / "in.digits", input);
  ProcessResult r = run("lmp", {"-in", "in.digits", "-log", "log.digits", "-echo", "none", "-screen", "none"}, dir);
  ASSERT_TRUE(r.started) << "lmp is not installed";
  const std::string log = readFile(dir / "log.digits");
  ASSERT_EQ(r.exitCode, 0) << log;
  EXPECT_NE(log.find("Created 12 atoms"), std::string::npos) << input << log;
  std::smatch step;
  ASSERT_TRUE(std::regex_search(log, step, std::regex("STEP (\\S+)"))) << log;
  EXPECT_DOUBLE_EQ(std::stod(step[1]), 0.0012345678) << input;
}

// LAMMPS refuses a dump every 0 steps ("Invalid dump frequency"): an output frequency of 0
// refuses the input, naming the frequency, and the input written before stays.
TEST(LammpsDeck, AnOutputFrequencyOfZeroIsRefused) {
  const fs::path dir = ownFolder("lammps-frequency");
  writeFile(dir / "lammps_korvan.in", "old\n");
  CAERep repository;
  CAESet* set = latticeCase(false);
  set->resultPart->outputFrequency = 0;
  repository.add(2, set);
  repository.setActiveDocument(2, "Lattice", "LAMMPS");
  LammpsControl writer;
  EXPECT_FALSE(writer.writeScripts(dir.string(), &repository));
  EXPECT_NE(writer.error().find("output frequency"), std::string::npos) << writer.error();
  EXPECT_EQ(readFile(dir / "lammps_korvan.in"), "old\n");
  {
    std::ofstream deck(dir / "out.in");
    EXPECT_FALSE(set->resultPart->writeToLammps(deck, "."));
  }
  EXPECT_EQ(readFile(dir / "out.in").find("custom 0 "), std::string::npos);
}

// LAMMPS reads the thermo and dump frequencies as 32-bit integers ("Illegal thermo command"): a
// frequency above 2147483647 is refused, the highest it takes is written.
TEST(LammpsDeck, AnOutputFrequencyBeyondWhatLammpsReadsIsRefused) {
  for (unsigned frequency : {3000000000u, 2147483648u, 2147483647u}) {
    SCOPED_TRACE(frequency);
    const fs::path dir = ownFolder("lammps-frequency") / std::to_string(frequency);
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    set->resultPart->outputFrequency = frequency;
    const bool takes = frequency <= 2147483647u;
    LammpsControl writer;
    EXPECT_EQ(writeOneStep(repository, set, dir, writer), takes) << writer.error();
    if (takes) {
      EXPECT_NE(readFile(dir / "lammps_korvan.in").find("\nthermo       2147483647\n"), std::string::npos);
      lmpLog(dir);
    } else {
      EXPECT_NE(writer.error().find("at most 2147483647"), std::string::npos) << writer.error();
      EXPECT_FALSE(fs::exists(dir / "lammps_korvan.in"));
    }
  }
}

// The LS-DYNA deck holds no case data, and the keyword mesh beside it holds no part, material or
// condition card: each material, support, load, contact, body load and initial condition of the
// study is named in a warning, so that the export does not pass for a complete input. The deck
// itself stays one line feed.
TEST(LsDynaDeck, TheCaseDataItLeavesOutIsNamed) {
  const fs::path dir = ownFolder("lsdyna-deck");
  CAERep repository;
  repository.add(7, makeFullCase(7));
  repository.setActiveDocument(7, "Bracket", "LS-DYNA");
  LsDynaControl dyna;
  ASSERT_TRUE(dyna.writeScripts(dir.string(), &repository)) << dyna.error();
  EXPECT_EQ(readFile(dir / "lsdyna_control_korvan.k"), "\n");
  auto named = [&](const std::string& name) {
    int n = 0;
    for (const std::string& w : dyna.warnings())
      if (w.find("\"" + name + "\"") != std::string::npos) ++n;
    return n;
  };
  for (const char* name : {"Plate", "Rod", "Glue", "Slide", "Touch", "Gravity", "Free stream", "Warm", "Push",
                           "Hot face", "Shift", "Spin", "Spring"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(named(name), 1);
  }
  bool control = false;
  for (const std::string& w : dyna.warnings()) control = control || w.find("*CONTROL_TERMINATION") != std::string::npos;
  EXPECT_TRUE(control);

  // The same writer then asked for a folder that cannot be made (below a file): that write
  // fails, and what the write before it named is none of its own.
  writeFile(dir / "a file", "x\n");
  EXPECT_FALSE(dyna.writeScripts((dir / "a file" / "study").string(), &repository));
  EXPECT_FALSE(dyna.error().empty());
  EXPECT_TRUE(dyna.warnings().empty()) << dyna.warnings().front();

  // Without a case there is nothing to name; the deck is written all the same.
  LsDynaControl bare;
  ASSERT_TRUE(bare.writeScripts(dir.string(), nullptr)) << bare.error();
  EXPECT_TRUE(bare.warnings().empty());
}

// A part that makes particles goes into the LS-DYNA keyword mesh as its mesh, with no SPH card:
// the export names it, so that a mesh of elements does not pass for the particles asked for. A
// part of elements is not named so.
TEST(LsDynaDeck, AParticlePartIsNamed) {
  const fs::path dir = ownFolder("lsdyna-particles");
  CAERep repository;
  CAESet* set = makeFullCase(7);
  auto* sand = new CAEDC("Sand", nullptr);
  sand->setTopoType(kvMsh::MeshTopoSolid, false, true, 0.5);
  set->dcSet->add(40, sand);
  auto* block = new CAEDC("Block", nullptr);
  block->setTopoType(kvMsh::MeshTopoSolid, false, false, 0.0);
  set->dcSet->add(41, block);
  repository.add(7, set);
  repository.setActiveDocument(7, "Bracket", "LS-DYNA");
  LsDynaControl dyna;
  ASSERT_TRUE(dyna.writeScripts(dir.string(), &repository)) << dyna.error();
  int sandParticles = 0, blockParticles = 0;
  for (const std::string& w : dyna.warnings()) {
    sandParticles += w.find("\"Sand\" makes particles") != std::string::npos;
    blockParticles += w.find("\"Block\" makes particles") != std::string::npos;
  }
  EXPECT_EQ(sandParticles, 1);
  EXPECT_EQ(blockParticles, 0);
}

namespace {

/// A two-dimensional case of one hexagonal lattice (two atoms to a cell of a by a sqrt(3), which
/// is one lattice unit in x and y; a along z) whose part 12, the simulation box, has the given
/// region. With
/// `boxUnits` the lattice has the constant 3 Angstrom (LAMMPS metal units, model lengths in
/// nanometres), or the reduced density 0.8 in lj units; otherwise the region counts spacings.
CAESet* planeCase(bool boxUnits, unsigned units, std::vector<double> region) {
  CAESet* set = latticeCase(false);
  set->systemPart->setDimensionType(DIM_CARTESIAN_2D);
  set->systemPart->units = units;
  set->icSet->clear();  // a random displacement would move the atoms about
  CAEDC* part = set->dcSet->getDCs().at(12);
  part->latticeStyle = 8;
  part->latticeScale = units == 1 ? 0.8 : 3.0;
  part->regionValues = std::move(region);
  part->unitsValue = boxUnits ? REGION_UNITS_BOX : REGION_UNITS_LATTICE;
  SubstepData substeps;
  substeps.autoTimeStepping = 2;
  substeps.initialSubsteps = 1;
  EXPECT_TRUE(set->solvePart->setSubstepSettings(substeps));
  EXPECT_TRUE(set->solvePart->setStepEndTimes(1, {0.001}));
  return set;
}

/// The input of the case run by lmp: its log, which ends with the lowest and highest z of the
/// atoms ("ZRANGE <low> <high>"), after the lines `more` prints.
std::string runPlane(const std::string& name, CAESet* set, std::string& input, const std::string& more = "") {
  const fs::path dir = ownFolder("lammps-plane") / name;
  fs::remove_all(dir);
  CAERep repository;
  repository.add(2, set);
  repository.setActiveDocument(2, "Plane", "LAMMPS");
  LammpsControl writer;
  EXPECT_TRUE(writer.writeScripts(dir.string(), &repository)) << writer.error();
  input = readFile(dir / "lammps_korvan.in");
  writeFile(dir / "lammps_korvan.in", input + more + "variable lo equal bound(all,zmin)\nvariable hi equal bound(all,zmax)\n"
                                              "print \"ZRANGE ${lo} ${hi}\"\n");
  return lmpLog(dir);
}

/// The atom counts of the create_atoms commands in the log, in their order.
std::vector<long> createdCounts(const std::string& log) {
  std::vector<long> counts;
  const std::regex created("\nCreated (\\d+) atoms");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), created); it != std::sregex_iterator(); ++it)
    counts.push_back(std::stol((*it)[1]));
  return counts;
}

}  // namespace

// A two-dimensional model is one plane of atoms at z = 0, whatever depth its parts are drawn
// with: LAMMPS fills every lattice plane a region spans, also in 2D and without a word, so a
// block five spacings deep made five planes (250 atoms where the plane holds 50), and one that
// stood off z = 0 made no atom in the plane at all.
TEST(LammpsDeck, ATwoDimensionalPartIsOnePlaneOfAtoms) {
  const double root3 = std::sqrt(3.0);
  // The lattice constant of the reduced density 0.8: two atoms on a cell of a by a sqrt(3).
  const double lj = std::sqrt(2.0 / (root3 * 0.8));
  struct Case {
    const char* name;
    bool boxUnits;
    unsigned units;
    std::vector<double> region;
  };
  // Every block is 6 by 4 cells: 48 atoms in the plane.
  const Case cases[] = {
      {"lattice", false, 1, {0, 6, 0, 4, 0, 5}},
      {"lattice-off-the-plane", false, 1, {0, 6, 0, 4, 2, 7}},
      {"lattice-below-the-plane", false, 3, {0, 6, 0, 4, -5, 0}},
      {"box-lj", true, 1, {0, 6 * lj, 0, 4 * root3 * lj, 0, 5 * lj}},
      {"box-metal", true, 3, {0, 1.8, 0, 1.2 * root3, -0.3, 1.2}},  // nanometres of 3 Angstrom cells
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string input;
    const std::string log = runPlane(c.name, planeCase(c.boxUnits, c.units, c.region), input);
    EXPECT_NE(input.find("\ndimension 2\n"), std::string::npos) << input;
    EXPECT_EQ(createdCounts(log), std::vector<long>{48}) << input << log;
    EXPECT_NE(log.find("\nZRANGE 0 0\n"), std::string::npos) << log;
  }
}

// The other shapes are their cut with the plane z = 0: a sphere the disc it cuts, a cylinder
// across the plane the strip, each one plane of atoms, where LAMMPS filled every plane the
// whole solid spans.
TEST(LammpsDeck, ATwoDimensionalSphereOrCylinderIsItsCutWithThePlane) {
  struct Case {
    const char* name;
    unsigned shape;
    std::vector<double> region;
    const char* axis;
    unsigned sameAs;
    std::vector<double> sameRegion;
    const char* sameAxis;
  };
  // A world of 10 by 10 cells, lattice units, and a part of atoms in it against the same cut
  // drawn as a flat shape; no lattice point lies on the rim of a cut. In lattice units a radius
  // counts x spacings, which the hexagonal lattice has along z too (its y spacing is sqrt(3)
  // times more).
  const double root3 = std::sqrt(3.0);
  const Case cases[] = {
      {"sphere", 7, {5.25, 3.25, 1, std::sqrt(10.0)}, "", 4, {5.25, 3.25, 3, -0.5, 0.5}, "z"},
      {"sphere-below", 7, {5.25, 3.25, -2, std::sqrt(13.0)}, "", 4, {5.25, 3.25, 3, -0.5, 0.5}, "z"},
      {"cylinder-along-x", 4, {3.25, 0, 2, 1.25, 7.25}, "x", 1, {1.25, 7.25, 1.25, 5.25, -0.5, 0.5}, ""},
      {"cylinder-along-x-above", 4, {3.25, root3, 2, 1.25, 7.25}, "x", 1,
       {1.25, 7.25, 3.25 - root3, 3.25 + root3, -0.5, 0.5}, ""},
      {"cylinder-along-y", 4, {4.25, 1, std::sqrt(5.0), 2.25, 8.25}, "y", 1, {2.25, 6.25, 2.25, 8.25, -0.5, 0.5}, ""},
      {"cylinder-along-z", 4, {5.25, 3.25, 3, -4, 4}, "z", 4, {5.25, 3.25, 3, -0.5, 0.5}, "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<long> counts;
    for (bool flat : {false, true}) {
      CAESet* set = planeCase(false, 1, {0, 10, 0, 10, 0, 4});
      set->dcSet->getDCs().at(12)->setMdRegionBox(true, false, 1.0);
      auto* part = new CAEDC("Atoms", nullptr);
      part->latticeStyle = 8;
      part->latticeScale = 0.8;
      part->regionStyle = flat ? c.sameAs : c.shape;
      part->regionValues = flat ? c.sameRegion : c.region;
      part->cylinderAxis = flat ? c.sameAxis : c.axis;
      part->unitsValue = REGION_UNITS_LATTICE;
      part->setMdRegionBox(false, true, 1.0);
      set->dcSet->add(20, part);
      std::string input;
      const std::string log = runPlane(std::string(c.name) + (flat ? "-flat" : ""), set, input);
      EXPECT_NE(log.find("\nZRANGE 0 0\n"), std::string::npos) << input << log;
      const std::vector<long> created = createdCounts(log);
      EXPECT_EQ(created.size(), 1u) << log;
      counts.push_back(created.empty() ? -1 : created.front());
    }
    EXPECT_GT(counts[1], 0);
    EXPECT_EQ(counts[0], counts[1]);
  }
}

// A 2D part that does not reach the plane z = 0 has no atom in the model: it is refused, where
// LAMMPS was given a region of atoms outside the plane.
TEST(LammpsDeck, ATwoDimensionalPartAwayFromThePlaneIsRefused) {
  for (std::vector<double> sphere : {std::vector<double>{5, 5, 3, 2}, std::vector<double>{5, 5, -2, 2}}) {
    CAESet* set = planeCase(false, 1, {0, 10, 0, 10, 0, 4});
    set->dcSet->getDCs().at(12)->setMdRegionBox(true, false, 1.0);
    auto* part = new CAEDC("Ball", nullptr);
    part->latticeStyle = 8;
    part->latticeScale = 0.8;
    part->regionStyle = 7;
    part->regionValues = sphere;
    part->unitsValue = REGION_UNITS_LATTICE;
    part->setMdRegionBox(false, true, 1.0);
    set->dcSet->add(20, part);
    const fs::path dir = ownFolder("lammps-plane") / ("away" + std::to_string(int(sphere[2])));
    fs::remove_all(dir);
    CAERep repository;
    repository.add(2, set);
    repository.setActiveDocument(2, "Plane", "LAMMPS");
    LammpsControl writer;
    EXPECT_FALSE(writer.writeScripts(dir.string(), &repository));
    EXPECT_NE(writer.error().find("region"), std::string::npos) << writer.error();
  }
}

// A part or a system setting LAMMPS cannot take was refused as "a part's region, lattice or
// units cannot be written" or "the system settings of the case cannot be written" alone, with a
// list of what might be at fault: the refusal names the part or the setting and its fault, and
// the input written before stays.
TEST(LammpsDeck, APartOrSettingLammpsCannotTakeIsNamedWithItsFault) {
  const std::string part = "a part's region, lattice or units cannot be written for LAMMPS: ",
                    system = "the system settings of the case cannot be written for LAMMPS: ";
  auto box = [](CAESet& set) -> CAEDC& { return *set.dcSet->getDCs().at(12); };
  const struct {
    const char* what;
    std::function<void(CAESet&)> edit;
    std::string refusal;
  } cases[] = {
      {"a lattice scale of 0", [&](CAESet& set) { box(set).latticeScale = 0.0; },
       part + "the lattice scale of the part \"Cu\" is 0; LAMMPS needs a lattice scale above zero"},
      {"region units of no kind", [&](CAESet& set) { box(set).unitsValue = RegionUnitsValue(7); },
       part + "the region of the part \"Cu\" is given in units of no kind LAMMPS knows; give it in lattice or box units"},
      {"box units without a length unit",
       [&](CAESet& set) {
         set.systemPart->units = 3;  // metal: lengths in Angstrom
         box(set).unitsValue = REGION_UNITS_BOX;
         set.meshPart->lengthScale = 0.0;
         set.icSet->clear();  // a displacement without a length unit is refused on its own
       },
       part + "the region of the part \"Cu\" is given in box units, and the case has no length unit to convert them "
              "into those of LAMMPS"},
      {"a bound of no number", [&](CAESet& set) { box(set).regionValues[3] = std::nan(""); },
       part + "a bound of the region of the part \"Cu\" is nan, no finite number"},
      {"a sphere of six values", [&](CAESet& set) { box(set).regionStyle = 7; },
       part + "the region of the part \"Cu\" is no block of 6 bounds, cylinder along x, y or z of 5 values or "
              "sphere of 4 values, the regions LAMMPS is given here"},
      {"a 2D sphere off the plane",
       [&](CAESet& set) {
         set.systemPart->setDimensionType(DIM_CARTESIAN_2D);
         set.icSet->clear();
         box(set).latticeStyle = 8;
         box(set).regionStyle = 7;
         box(set).regionValues = {5, 5, 3, 2};
       },
       part + "the part \"Cu\" does not reach the plane z = 0, which holds the atoms of a 2D model"},
      {"an atom mass of 0", [&](CAESet& set) { box(set).setMdRegionBox(true, true, 0.0); },
       part + "the atom mass of the part \"Cu\" is 0; LAMMPS needs an atom mass above zero"},
      {"a negative neighbor skin", [](CAESet& set) { set.systemPart->setNeighborParameters(-0.5, MD_NEIGHBOR_BIN); },
       system + "the neighbor skin distance is -0.5; LAMMPS needs a finite distance of 0 or more"},
      {"a ghost cutoff in multi mode",
       [](CAESet& set) { set.systemPart->setCommunicationData(COMM_MODE_MULTI, 2.5, true); },
       system + "the communication is in multi mode with a ghost cutoff, which LAMMPS takes in single mode only: set "
                "the cutoff to 0 or the mode to single"},
      {"a first group of no LAMMPS name",
       [](CAESet& set) {
         set.systemPart->atomModify->mode = 3;
         set.systemPart->atomModify->firstGroup = "my group";
       },
       system + "the group \"my group\" that atom_modify sorts first is no LAMMPS group name (letters, digits and "
                "underscores)"},
      {"a boundary of no kind", [](CAESet& set) { set.systemPart->globalBoundary[1] = MdGlobalBoundary(9); },
       system + "the boundary along y is of no kind LAMMPS knows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = withEarlierInput("lammps-named-fault", c.what);
    CAERep repository;
    CAESet* set = latticeCase(false);
    box(*set).name = "Cu";
    c.edit(*set);
    LammpsControl writer;
    EXPECT_FALSE(writeOneStep(repository, set, dir, writer));
    EXPECT_NE(writer.error().find(c.refusal), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(dir / "lammps_korvan.in"), "earlier\n");
  }
}

// The atoms of a 2D model stay in its plane: LAMMPS keeps the z forces and velocities its fixes
// give them, so an indenter that moves off the plane pushed atoms out of it. The input zeroes
// them after every fix of the case that makes a force.
TEST(LammpsDeck, ATwoDimensionalModelStaysInItsPlane) {
  CAESet* set = planeCase(false, 1, {0.25, 10.25, 0.25, 6.25, 0, 1});  // no atom at the origin
  SubstepData substeps;
  substeps.autoTimeStepping = 2;
  substeps.initialSubsteps = 100;
  ASSERT_TRUE(set->solvePart->setSubstepSettings(substeps));
  ASSERT_TRUE(set->solvePart->setStepEndTimes(1, {0.5}));
  // A sphere of radius 1.5 from the corner at the origin, rising at 1 length unit per time.
  auto* indenter = new CAEBC();
  indenter->setCombo(7, "Indenter", BC_FORCE, 3);
  indenter->indentStyle = INDENT_SPHERE;
  indenter->addStep(1, 1.0, std::vector<bool>(5, true), {1.0, 0.0, 0.0, 1.0, 1.5}, kvGph::LoadStepValueType(1));
  set->bcSet->addBC(indenter);
  std::string input;
  const std::string log = runPlane("indenter", set, input);
  EXPECT_NE(log.find("\nZRANGE 0 0\n"), std::string::npos) << input << log;
  ASSERT_NE(input.find(" all enforce2d\n"), std::string::npos) << input;
  EXPECT_LT(input.find("fix          7 all indent"), input.find(" all enforce2d\n")) << input;

  // A 3D model has no plane to keep to.
  const fs::path dir = ownFolder("lammps-plane") / "indenter-3d";
  fs::remove_all(dir);
  CAERep repository;
  CAESet* solid = latticeCase(false);
  repository.add(2, solid);
  repository.setActiveDocument(2, "Solid", "LAMMPS");
  LammpsControl writer;
  ASSERT_TRUE(writer.writeScripts(dir.string(), &repository)) << writer.error();
  EXPECT_EQ(readFile(dir / "lammps_korvan.in").find("enforce2d"), std::string::npos);
}

// A body acceleration reaches the atoms as given: LAMMPS takes a gravity fix's direction in the
// plane of a 2D model and pulls with the whole magnitude along it, so (1, 0, 1) pulled with
// sqrt(2) along x; and the fix of a zero vector (direction 0 0 0) made every velocity NaN, in 2D
// and in 3D. The centre of mass, which the atoms' own forces leave alone, moves with a t. A
// component left blank carries no load: its unset marker went into the fix ("gravity 1 vector 1
// 7.88860905221e-31 7.88860905221e-31", a gravity of 1.37e-30 along the diagonal when all three
// were blank).
TEST(LammpsDeck, ABodyAccelerationPullsTheAtomsWithItsOwnValue) {
  struct Case {
    const char* name;
    bool planar;
    std::vector<double> acceleration;
    double vx;        // of the centre of mass after 0.1 time units
    const char* fix;  // the fix's line, where it is checked
  };
  const double blank = kvUnit::invalidValue();
  for (const Case& c : {Case{"2d-tilted", true, {1, 0, 1}, 0.1, ""}, Case{"2d-zero", true, {0, 0, 0}, 0.0, ""},
                        Case{"2d-along-z", true, {0, 0, 2}, 0.0, ""}, Case{"3d-zero", false, {0, 0, 0}, 0.0, ""},
                        Case{"3d-tilted", false, {1, 0, 1}, 0.1, ""},
                        Case{"3d-x-alone", false, {1, blank, blank}, 0.1, "gravity 1 vector 1 0 0\n"},
                        Case{"3d-blank", false, {blank, blank, blank}, 0.0, "gravity 0 vector 0 0 -1\n"},
                        Case{"2d-z-alone", true, {blank, blank, 1}, 0.0, "gravity 0 vector 0 -1 0\n"}}) {
    SCOPED_TRACE(c.name);
    CAESet* set = c.planar ? planeCase(false, 1, {0, 6, 0, 4, 0, 1}) : latticeCase(false);
    set->icSet->clear();
    set->dcSet->getBodyConditions().at(300001)->velocityStyle = MD_VELOCITY_ZERO;
    SubstepData substeps;
    substeps.autoTimeStepping = 2;
    substeps.initialSubsteps = 100;
    ASSERT_TRUE(set->solvePart->setSubstepSettings(substeps));
    ASSERT_TRUE(set->solvePart->setStepEndTimes(1, {0.1}));
    auto* pull = new CAEBodyC(40);
    pull->setCombo(40, "Pull", BC_BODY_ACCELERATION, 3);
    pull->allBodies = true;
    pull->addStep(1, 0.1, c.acceleration, kvGph::ConditionStepValue);
    set->dcSet->add(40, pull);
    std::string input;
    const std::string log =
        runPlane(std::string("pull-") + c.name, set, input, "variable vx equal vcm(all,x)\nprint \"VCM ${vx}\"\n");
    std::smatch vcm;
    ASSERT_TRUE(std::regex_search(log, vcm, std::regex("\nVCM (\\S+)\n"))) << input << log;
    EXPECT_NEAR(std::stod(vcm[1]), c.vx, 1e-9) << input << log;
    if (*c.fix) {
      EXPECT_NE(input.find(std::string("fix          40 all ") + c.fix), std::string::npos) << input;
    }
    if (c.planar) {
      EXPECT_NE(log.find("\nZRANGE 0 0\n"), std::string::npos) << log;
    }
  }
}

// An initial displacement of a 2D model moves its atoms in the plane: LAMMPS moved them by the
// z part too, and no later command brings them back to z = 0.
// LAMMPS stops at a z velocity in a 2D model ("Cannot set non-zero z velocity for 2d
// simulation", "Velocity ramp in z for a 2d problem"): the velocities a body condition sets move
// the atoms in the plane, as its displacements and accelerations do.
TEST(LammpsDeck, ATwoDimensionalVelocityStaysInThePlane) {
  struct Case {
    const char* name;
    MDVelocityStyle style;
    std::vector<double> values;
    double vx;  // the velocity of the centre of mass along x after the run
  };
  const Case cases[] = {
      {"set", MD_VELOCITY_SET, {1.0, 0.0, 3.0, 0.0}, 1.0},
      {"ramp-of-vz", MD_VELOCITY_RAMP, {0, 0, 0, 0, 0.0, 1.0, 0.0, 6.0, 2, 0}, 0.0},
      {"ramp-along-z", MD_VELOCITY_RAMP, {0, 0, 0, 0, 1.0, 1.0, -1.0, 1.0, 0, 2}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAESet* set = planeCase(false, 1, {0, 6, 0, 4, 0, 1});
    CAEBodyC* velocity = set->dcSet->getBodyConditions().at(300001);
    velocity->setVelocityStyle(c.style, false, MD_LOOK_GEOM, REGION_UNITS_BOX);
    velocity->addStep(1, 1.0, c.values, kvGph::ConditionStepValue);
    std::string input;
    const std::string log = runPlane(std::string("velocity-") + c.name, set, input,
                                     "variable vx equal vcm(all,x)\nvariable vz equal vcm(all,z)\n"
                                     "print \"VCM ${vx} ${vz}\"\n");
    std::smatch vcm;
    ASSERT_TRUE(std::regex_search(log, vcm, std::regex("\nVCM (\\S+) (\\S+)\n"))) << input << log;
    EXPECT_NEAR(std::stod(vcm[1]), c.vx, 1e-9) << input;
    EXPECT_EQ(std::stod(vcm[2]), 0.0) << input;
  }
}

TEST(LammpsDeck, ATwoDimensionalDisplacementStaysInThePlane) {
  struct Case {
    const char* name;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"move", {1, 0.1, 0.1, 0.3}},
      {"random", {3, 0.05, 0.05, 0.05}},
      {"ramp-of-z", {2, 2, 0, 1, 0, 0, 5}},  // z from 0 to 1 along x: nothing in the plane
      {"ramp-along-z", {2, 0, 0, 1, 2, -1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAESet* set = planeCase(false, 1, {0, 6, 0, 4, 0, 1});
    set->icSet->addIC(new CAEIC(400000, BC_INITIAL_DISPLACEMENT, "Shift", true, {}, c.values));
    std::string input;
    const std::string log = runPlane(std::string("displace-") + c.name, set, input);
    EXPECT_NE(log.find("\nZRANGE 0 0\n"), std::string::npos) << input << log;
    if (c.values[0] != 2 || c.values[1] != 2) {
      EXPECT_NE(input.find("\ndisplace_atoms   all "), std::string::npos) << input;
    }
  }
}

// A study whose load steps give LAMMPS nothing to run is refused, naming why, and an earlier
// input stays as it was: without a load step the input ran "timestep 0" and a step whose time
// step divides it into more steps than can be counted ran "run 0"; lmp ran either to its end
// without an error, at the simulated time 0, as if the study had been done.
TEST(LammpsDeck, LoadStepsThatRunNoTimeAreRefused) {
  struct Case {
    const char* name;
    int definedBy;  // 0 substeps, 1 time step
    double timeStep;
    std::vector<double> endTimes;
    const char* why;  // in the refusal
  };
  for (const Case& c : {Case{"no load step", 0, 0.005, {}, "no load step"},
                        Case{"no load step by time", 1, 0.005, {}, "no load step"},
                        Case{"uncountable steps", 1, 1e-22, {0.5, 1.0}, "load step 1"},
                        Case{"second step uncountable", 1, 1e-22, {1e-20, 1.0}, "load step 2"}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = withEarlierInput("lammps-no-run", c.name);
    CAERep repository;
    CAESet* set = latticeCase(false);
    SubstepData substeps;
    substeps.autoTimeStepping = 2;
    substeps.defineBy = c.definedBy;
    substeps.initialSubsteps = 10;
    substeps.initialTimeStep = substeps.minimumTimeStep = substeps.maximumTimeStep = c.timeStep;
    ASSERT_TRUE(set->solvePart->setSubstepSettings(substeps));
    ASSERT_TRUE(set->solvePart->setStepEndTimes(unsigned(c.endTimes.size()), c.endTimes));
    repository.add(2, set);
    repository.setActiveDocument(2, "Lattice", "LAMMPS");
    LammpsControl writer;
    EXPECT_FALSE(writer.writeScripts(dir.string(), &repository)) << readFile(dir / "lammps_korvan.in");
    EXPECT_NE(writer.error().find(c.why), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(dir / "lammps_korvan.in"), "earlier\n");
  }
}

// The gravity, displacement, ensemble and velocity commands act on all atoms, and the input has
// commands for the kinds of condition it knows only: a condition on some parts, or of another
// kind, is refused by its name, and the input of an earlier write stays. The same condition on
// all bodies goes into the input.
TEST(LammpsDeck, AConditionThatCannotActAsTheCaseGivesItIsRefused) {
  struct Case {
    const char* name;
    std::function<void(CAESet&, bool allBodies)> add;
    const char* command;  // in the input when on all bodies; empty: refused either way
  };
  auto body = [](BCType type, std::vector<unsigned> parts, std::vector<double> values) {
    return [=](CAESet& set, bool allBodies) {
      auto* b = new CAEBodyC(40);
      b->setCombo(40, "Scoped", type, 3);
      b->allBodies = allBodies;
      b->setPartIds(parts);
      b->addStep(1, 1.0, std::vector<bool>(values.size(), true), values, kvGph::LoadStepValueType(1));
      set.dcSet->add(40, b);
    };
  };
  auto ic = [](BCType type, std::vector<unsigned> parts) {
    return [=](CAESet& set, bool allBodies) {
      set.icSet->addIC(new CAEIC(41, type, "Scoped", allBodies, parts, {1.0, 0.1, 0.0, 0.0}));
    };
  };
  auto ensemble = [](unsigned kind) {
    return [=](CAESet& set, bool allBodies) {
      auto* b = new CAEBodyC(40);
      b->setCombo(40, "Scoped", BC_MD_ENSEMBLE, 1);
      b->ensembleKind = kind;
      b->allBodies = allBodies;
      b->setPartIds({12});
      set.dcSet->add(40, b);
    };
  };
  for (const Case& c : {Case{"gravity", body(BC_EARTH_GRAVITY, {}, {0, 0, -1}), "fix          40 all gravity 1"},
                        Case{"acceleration on a part", body(BC_BODY_ACCELERATION, {12}, {0, 0, -2}),
                             "fix          40 all gravity 2"},
                        Case{"ensemble on a part", ensemble(14), "fix          40 all nve"},
                        // The fixes on a manifold need the manifold and its solver settings.
                        Case{"nve on a manifold", ensemble(24), ""},
                        Case{"nvt on a manifold", ensemble(35), ""},
                        Case{"displacement", ic(BC_INITIAL_DISPLACEMENT, {}), "displace_atoms   all move 0.1 0 0"},
                        Case{"displacement on a part", ic(BC_INITIAL_DISPLACEMENT, {12}),
                             "displace_atoms   all move 0.1 0 0"},
                        Case{"body temperature", body(BCType(403), {}, {300}), ""},
                        Case{"body force", body(BCType(5), {}, {1, 0, 0}), ""},
                        Case{"initial temperature", ic(BC_INITIAL_TEMPERATURE, {}), ""},
                        Case{"pouring into no part", body(BC_MD_POUR_PARTICLES, {}, {10, 0.1, 10}), ""},
                        Case{"pouring into two parts", body(BC_MD_POUR_PARTICLES, {12, 30}, {10, 0.1, 10}), ""},
                        Case{"fixed support",
                             [](CAESet& set, bool) {
                               set.bcSet->addBC(new CAEBC(42, "Scoped", BC_FIXED_SUPPORT, 3));
                             },
                             ""}}) {
    for (bool allBodies : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (allBodies ? " on all bodies" : ""));
      const fs::path dir = withEarlierInput("lammps-scoped", std::string(c.name) + (allBodies ? " all" : ""));
      CAERep repository;
      CAESet* set = latticeCase(false);
      c.add(*set, allBodies);
      LammpsControl writer;
      const bool written = writeOneStep(repository, set, dir, writer);
      const std::string input = readFile(dir / "lammps_korvan.in");
      if (allBodies && *c.command) {
        ASSERT_TRUE(written) << writer.error();
        EXPECT_NE(input.find(c.command), std::string::npos) << input;
        lmpLog(dir);
      } else {
        EXPECT_FALSE(written) << input;
        EXPECT_NE(writer.error().find("\"Scoped\""), std::string::npos) << writer.error();
        EXPECT_EQ(input, "earlier\n");
      }
    }
  }
}

namespace {

/// The atoms of the first frame of a LAMMPS dump of "id type x y z ...": their positions.
std::vector<std::array<double, 3>> firstFrame(const std::string& dump) {
  std::vector<std::array<double, 3>> atoms;
  std::istringstream in(dump);
  std::string line;
  long count = -1;
  while (std::getline(in, line)) {
    if (line.rfind("ITEM: NUMBER OF ATOMS", 0) == 0) {
      std::getline(in, line);
      count = std::stol(line);
    } else if (line.rfind("ITEM: ATOMS", 0) == 0) {
      for (long i = 0; i < count && std::getline(in, line); ++i) {
        std::istringstream row(line);
        long id = 0, type = 0;
        std::array<double, 3> x{};
        row >> id >> type >> x[0] >> x[1] >> x[2];
        atoms.push_back(x);
      }
      break;
    }
  }
  return atoms;
}

}  // namespace

// A part in the case's lengths (nanometres, LAMMPS metal units in Angstrom) fills its block,
// sphere or cylinder with the points of its fcc lattice inside it, as many as an own count of the
// lattice points of the shape gives, all inside the shape and none closer than a nearest
// neighbour's distance; the box part around it makes no atom of its own.
TEST(LammpsDeck, APartsAtomsAreTheLatticePointsInsideItsShape) {
  const double a = 3.52;  // Angstrom
  struct Case {
    const char* name;
    unsigned style;
    const char* axis;
    std::vector<double> region;  // nm
    std::function<bool(double, double, double)> inside;  // Angstrom
  };
  auto inBlock = [](double x, double y, double z) {
    return x >= 4.1 && x <= 19.3 && y >= 5.3 && y <= 20.7 && z >= 3.7 && z <= 16.1;
  };
  auto inSphere = [](double x, double y, double z) {
    return (x - 15) * (x - 15) + (y - 14.5) * (y - 14.5) + (z - 15.5) * (z - 15.5) <= 9.7 * 9.7;
  };
  auto inCylinder = [](double u, double v, double w) {  // axis w, centre (15, 14.5) across it
    return (u - 15) * (u - 15) + (v - 14.5) * (v - 14.5) <= 8.3 * 8.3 && w >= 4.1 && w <= 22.9;
  };
  for (const Case& c :
       {Case{"block", 1, "", {0.41, 1.93, 0.53, 2.07, 0.37, 1.61}, inBlock},
        Case{"sphere", 7, "", {1.5, 1.45, 1.55, 0.97}, inSphere},
        Case{"cylinder z", 4, "z", {1.5, 1.45, 0.83, 0.41, 2.29},
             [&](double x, double y, double z) { return inCylinder(x, y, z); }},
        Case{"cylinder x", 4, "x", {1.5, 1.45, 0.83, 0.41, 2.29},
             [&](double x, double y, double z) { return inCylinder(y, z, x); }},
        Case{"cylinder y", 4, "y", {1.5, 1.45, 0.83, 0.41, 2.29},
             [&](double x, double y, double z) { return inCylinder(x, z, y); }}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ownFolder("lammps-shapes") / c.name;
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(true);
    set->icSet->clear();
    CAEDC* part = set->dcSet->getDCs().at(12);
    part->regionStyle = c.style;
    part->cylinderAxis = c.axis;
    part->regionValues = c.region;
    part->setMdRegionBox(false, true, 63.5);
    auto* world = new CAEDC("World", nullptr);
    world->latticeStyle = 3;
    world->latticeScale = a;
    world->regionStyle = 1;
    world->regionValues = {0, 3, 0, 3, 0, 3};
    world->unitsValue = REGION_UNITS_BOX;
    world->setMdRegionBox(true, false, 63.5);
    set->dcSet->add(30, world);
    LammpsControl writer;
    ASSERT_TRUE(writeOneStep(repository, set, dir, writer)) << writer.error();
    const std::string log = lmpLog(dir);
    // The own count: the fcc points a (i + basis) of the periodic 30 Angstrom box in the shape.
    const double basis[4][3] = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
    long expected = 0;
    for (int i = 0; i * a < 30; ++i)
      for (int j = 0; j * a < 30; ++j)
        for (int k = 0; k * a < 30; ++k)
          for (const auto& b : basis) {
            const double x = a * (i + b[0]), y = a * (j + b[1]), z = a * (k + b[2]);
            if (x < 30 && y < 30 && z < 30 && c.inside(x, y, z)) ++expected;
          }
    ASSERT_GT(expected, 100);
    EXPECT_EQ(createdCounts(log), std::vector<long>{expected}) << log;
    const std::vector<std::array<double, 3>> atoms = firstFrame(readFile(dir / "korvan_dump.lmps"));
    ASSERT_EQ(long(atoms.size()), expected);
    double closest = 1e9;
    for (std::size_t p = 0; p < atoms.size(); ++p) {
      EXPECT_TRUE(c.inside(atoms[p][0], atoms[p][1], atoms[p][2]))
          << atoms[p][0] << " " << atoms[p][1] << " " << atoms[p][2];
      for (std::size_t q = p + 1; q < atoms.size(); ++q)
        closest = std::min(closest, std::hypot(atoms[p][0] - atoms[q][0], atoms[p][1] - atoms[q][1],
                                               atoms[p][2] - atoms[q][2]));
    }
    EXPECT_NEAR(closest, a / std::sqrt(2.0), 1e-6);
  }
}

// Displacements, indenters, walls and velocities in box units are in the case's lengths: a case
// without a length unit (a case file without the mesh's length scale) has them refused by name,
// where they were left out; one without them is written.
TEST(LammpsDeck, LengthsWithoutALengthUnitAreRefused) {
  for (bool displaced : {true, false}) {
    SCOPED_TRACE(displaced ? "displaced" : "not displaced");
    const fs::path dir = ownFolder("lammps-lengthless") / (displaced ? "displaced" : "still");
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    set->systemPart->units = 3;  // metal: lengths in Angstrom
    set->meshPart->lengthScale = 0.0;
    if (!displaced) set->icSet->clear();
    LammpsControl writer;
    const bool written = writeOneStep(repository, set, dir, writer);
    EXPECT_EQ(written, !displaced) << writer.error();
    if (displaced) {
      EXPECT_NE(writer.error().find("no length unit"), std::string::npos) << writer.error();
      EXPECT_NE(writer.error().find("\"Shake\""), std::string::npos) << writer.error();
    } else {
      lmpLog(dir);
    }
  }
}


// The granular pair styles of spheres run in LAMMPS. Those of the classic contact models take
// their normal stiffness, normal damping, friction and damping flag on the pair_style line. The
// general "granular" style takes its contact models on pair_coeff lines, which the study gives in
// its extra commands: the classic style's arguments went out on its pair_style line with an empty
// pair_coeff line after it, where LAMMPS stopped ("must specify normal or tangential contact
// model") before the extra commands that set the style up.
TEST(LammpsDeck, EveryGranularPairStyleRunsInLammps) {
  const struct {
    const char* name;
    int pairStyle;
    const char* extra;       // the study's extra commands
    const char* pairLine;    // the pair_style line of the input
  } cases[] = {
      {"granular", 92, "pair_style granular\\npair_coeff * * hooke 1000 50 tangential linear_nohistory 1.0 0.5",
       nullptr},
      {"hertz", 93, "", "pair_style      gran/hertz/history 1000 NULL 50 NULL 0.5 1\n"},
      {"hooke", 94, "", "pair_style      gran/hooke 1000 NULL 50 NULL 0.5 1\n"},
      {"hooke-history", 95, "", "pair_style      gran/hooke/history 1000 NULL 50 NULL 0.5 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ownFolder("lammps-granular") / c.name;
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    set->systemPart->atomStyle = 21;  // sphere
    set->solvePart->pairStyle = MdPairStyle(c.pairStyle);
    set->solvePart->pairCoefficients = {1000.0, 50.0, 0.5, 1.0};
    set->solvePart->extraCommands = c.extra;
    LammpsControl writer;
    ASSERT_TRUE(writeOneStep(repository, set, dir, writer)) << writer.error();
    const std::string input = readFile(dir / "lammps_korvan.in");
    if (c.pairLine) {
      EXPECT_NE(input.find(c.pairLine), std::string::npos) << input;
    } else {
      EXPECT_EQ(input.find("pair_style      granular"), std::string::npos) << input;
    }
    const std::string log = lmpLog(dir);
    EXPECT_NE(log.find("Loop time"), std::string::npos) << log;
  }
}

// A granular wall goes out only as the fix wall/gran of a classic contact model, with its four
// numbers: one of the general granular style (whose fix takes contact-model words the case does
// not hold), of a style that is no granular one, or with a number missing or left blank, wrote no
// fix at all, and the atoms ran through where the study walls them in. Such a wall is refused,
// named; a wall of gran/hooke stays and runs in lmp.
TEST(LammpsDeck, AGranularWallTheInputCannotHoldIsRefused) {
  const double blank = kvUnit::invalidValue();
  const struct {
    const char* name;
    int wallStyle;
    std::vector<double> coefficients;
    const char* why;  // part of the refusal; null where the wall is written
  } cases[] = {
      {"general granular", 92, {1000, 50, 0.5, 1}, "granular"},
      {"lj/cut", 134, {1000, 50, 0.5, 1}, "lj/cut"},
      {"three numbers", 94, {1000, 50, 0.5}, "four"},
      {"blank damping", 94, {1000, blank, 0.5, 1}, "four"},
      {"not a number", 94, {1000, 50, std::nan(""), 1}, "four"},
      {"hooke", 94, {1000, 50, 0.5, 1}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ownFolder("lammps-wall") / c.name;
    fs::remove_all(dir);
    CAERep repository;
    CAESet* set = latticeCase(false);
    set->systemPart->atomStyle = 21;  // sphere
    set->systemPart->globalBoundary[2] = MD_BOUNDARY_S;  // a wall stands in no periodic direction
    set->solvePart->pairStyle = MdPairStyle(94);
    set->solvePart->pairCoefficients = {1000.0, 50.0, 0.5, 1.0};
    auto* wall = new CAEBC(6, "Floor", BC_EULER_WALL, 1);
    std::vector<double> coefficients = c.coefficients, bounds{blank, 10.0};
    std::vector<std::string> styles{"zplane"};
    wall->setWallData(MdPairStyle(c.wallStyle), coefficients, styles, bounds);
    set->bcSet->addBC(wall);
    LammpsControl writer;
    const bool written = writeOneStep(repository, set, dir, writer);
    if (c.why) {
      EXPECT_FALSE(written);
      EXPECT_NE(writer.error().find("\"Floor\""), std::string::npos) << writer.error();
      EXPECT_NE(writer.error().find(c.why), std::string::npos) << writer.error();
      EXPECT_FALSE(fs::exists(dir / "lammps_korvan.in"));
      continue;
    }
    ASSERT_TRUE(written) << writer.error();
    EXPECT_NE(readFile(dir / "lammps_korvan.in").find("fix          6 all wall/gran hooke 1000 NULL 50 NULL 0.5 1 zplane NULL 10"),
              std::string::npos)
        << readFile(dir / "lammps_korvan.in");
    EXPECT_NE(lmpLog(dir).find("Loop time"), std::string::npos);
  }
}

// A hybrid pair style goes out with its sub-styles as the study gives them, and takes their
// pair_coeff lines from the extra commands: the Lennard-Jones crystal overlaid with a soft
// potential of no strength is bound as the crystal alone is.
TEST(LammpsDeck, AHybridPairStyleRunsWithTheCoefficientsOfTheExtraCommands) {
  const fs::path dir = ownFolder("lammps-hybrid");
  fs::remove_all(dir);
  CAERep repository;
  CAESet* set = latticeCase(false);
  set->solvePart->pairStyle = MdPairStyle(3);  // hybrid/overlay
  set->solvePart->hybridSubStyles = "lj/cut 2.5 soft 1.0";
  set->solvePart->pairCoefficients.clear();
  set->solvePart->extraCommands = "pair_coeff * * lj/cut 1.0 1.0\\npair_coeff * * soft 0.0";
  LammpsControl writer;
  ASSERT_TRUE(writeOneStep(repository, set, dir, writer)) << writer.error();
  const std::string input = readFile(dir / "lammps_korvan.in");
  EXPECT_NE(input.find("pair_style      hybrid/overlay lj/cut 2.5 soft 1.0\n"), std::string::npos) << input;
  const std::string log = lmpLog(dir);
  std::smatch first;
  ASSERT_TRUE(std::regex_search(log, first, std::regex("\n +0 +\\S+ +\\S+ +(\\S+) "))) << log;
  EXPECT_LT(std::stod(first[1]), -5.0) << log;
}
