// The Elmer solver input file: its boundary-condition sections by kind, the whole file read by a
// reader of the documented syntax, the transient time steps, names, and files that keep the
// previous input file when they cannot be written.

#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAEContact.h"
#include "CAEDCS.h"
#include "CAEEquation.h"
#include "CAESolve.h"
#include "CcxFixture.h"
#include "DeckSyntax.h"
#include "ElmerControl.h"
#include "ElmerCtrlStructural.h"
#include "DriverElmerKMDataWriteMesh.h"
#include "ExceptionHandler.h"
#include "kvUnitSentinel.h"
#include "kvUnitTypes.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropIsotropicExpansion.h"
#include "MatPropSpecificHeat.h"
#include "MaterialHub.h"
#include "MaterialWriter.h"
#include "MyMaterial.h"
#include "UnitsHub.h"

#include <gtest/gtest.h>

#include <QString>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

using namespace kvCAE;
using namespace caseTest;
using namespace ccxTest;
using deckSyntax::SifSection;

namespace {

CAEBC* condition(unsigned id, BCType type, const char* name, std::vector<bool> flags, std::vector<double> values,
                 bool stepOne = true) {
  auto* bc = new CAEBC(id);
  bc->setCombo(id, name, type, 3);
  bc->addStep(0, 0.0, std::vector<bool>(flags.size(), false), std::vector<double>(values.size(), 0.0),
              kvGph::ConditionStepValue);
  bc->addStep(stepOne ? 1 : 2, 1.0, flags, values, kvGph::ConditionStepValue);
  return bc;
}

std::vector<SifSection> parsed(const std::string& text) {
  std::vector<SifSection> sections;
  std::string error;
  EXPECT_TRUE(deckSyntax::parseSif(text, sections, error)) << error << "\n" << text;
  return sections;
}

struct Elmer {
  std::unique_ptr<DeckMaterial> material{new AnsweringMaterial(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5)};
  CAERep repository;
  CAESet* set;
  fs::path folder;
  ElmerControl writer;
  Elmer(ePhysicsType physics, eAnalysisType analysis, unsigned units = 1) {
    set = barCase(units, physics, analysis, {CCX_STATIC}, material.get());
    repository.add(1, set);
    repository.setActiveDocument(1, "Bar", "Elmer");
    folder = ownFolder("elmer-deck");
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void add(CAEBC* bc) { set->bcSet->addBC(bc); }
  bool write() { return writer.writeScripts(folder.string(), &repository); }
  std::string sif() const { return readFile(folder / "elmer_korvan.sif"); }
};

const SifSection* find(const std::vector<SifSection>& s, const std::string& head) {
  for (const SifSection& x : s)
    if (x.head == head) return &x;
  return nullptr;
}

// The Elmer input of the bar case in `units` with `material`, in a case whose stress-free
// (ambient) temperature is `ambient`, written into a folder of its own; empty when refused.
// With `heat` its main solver solves the heat equation.
std::string barSifAtAmbient(unsigned units, ePhysicsType physics, kvMat::MyMaterialBase* material, double ambient,
                            const std::string& folderName, bool heat = false) {
  CAERep repository;
  CAESet* set = barCase(units, physics, ANALYSIS_STATIC, {CCX_STATIC}, material);
  set->systemPart->setAmbientTemp(ambient);
  if (heat) set->solvePart->elmerEquationType = 2;
  repository.add(1, set);
  repository.setActiveDocument(1, "Bar", "Elmer");
  const fs::path folder = ownFolder(folderName);
  fs::remove_all(folder);
  fs::create_directories(folder);
  ElmerControl writer;
  const bool written = writer.writeScripts(folder.string(), &repository);
  EXPECT_TRUE(written) << units << " " << writer.error();
  return written ? readFile(folder / "elmer_korvan.sif") : std::string();
}

}  // namespace

TEST(ElmerBoundaryConditions, EachKindWritesAWholeSectionOrNone) {
  struct Case {
    const char* what;
    BCType type;
    std::vector<bool> flags;
    std::vector<double> values;
    std::vector<std::string> lines;  // the value lines; empty with `none` for no section
    bool none = false;
    bool refused = false;  // a value the section would carry is blank or no number: no file
  };
  const std::vector<Case> table = {
      {"fixed, flags 1 0 1", BC_FIXED_SUPPORT, {true, false, true}, {0, 0, 0}, {"Displacement 1 = 0", "Displacement 3 = 0"}},
      {"fixed, six flags: translations only", BC_FIXED_SUPPORT, std::vector<bool>(6, true), std::vector<double>(6, 0.0),
       {"Displacement 1 = 0", "Displacement 2 = 0", "Displacement 3 = 0"}},
      {"fixed, no flag", BC_FIXED_SUPPORT, {false, false, false}, {0, 0, 0}, {}},
      {"displacement 0 -0.5 0", BC_DISPLACEMENT, {false, true, false}, {0, -0.5, 0}, {"Displacement 2 = -0.5"}},
      {"displacement, a flag without value", BC_DISPLACEMENT, {false, false, true}, {0, 1}, {}, true},
      {"velocity 1 2 3 flags 1 1 0", BC_VELOCITY, {true, true, false}, {1, 2, 3}, {"Velocity 1 = 1", "Velocity 2 = 2"}},
      {"velocity: more values than flags", BC_VELOCITY, {true}, {1, 2, 3}, {"Velocity 1 = 1"}},
      {"velocity, one value", BC_VELOCITY, {true}, {1}, {}, true},
      {"temperature 293.15", BC_TEMPERATURE, {true}, {293.15},
       {"Body Id = 1", "Normal Target Body = Integer -1", "Temperature = 293.15"}},
      {"temperature without value", BC_TEMPERATURE, {true}, {}, {}, true},
      {"heat flux 1500", BC_HEAT_FLUX, {true}, {1500},
       {"Body Id = 1", "Normal Target Body = Integer -1", "Heat Flux BC = True", "Heat Flux = 1500"}},
      {"ground without values", BC_EM_GROUND, {}, {}, {"Potential = 0", "Calculate Electric Force = True"}},
      {"voltage 5", BC_VOLTAGE, {true}, {5}, {"Potential = 5"}},
      {"magnetic potential 1 2 3", BC_MAGNETIC_VECTOR_POTENTIAL, {true, true, true}, {1, 2, 3},
       {"Potential 1 = 1", "Potential 2 = 2", "Potential 3 = 3"}},
      {"magnetic potential, two values", BC_MAGNETIC_VECTOR_POTENTIAL, {true, true}, {1, 2}, {}, true},
      {"Euler wall, flags 0 0 0: slip", BC_EULER_WALL, {false, false, false}, {0, 0, 0},
       {"Normal-Tangential Velocity = True", "Velocity 1 = 0"}},
      {"Euler wall without flags", BC_EULER_WALL, {}, {}, {}, true},
      {"inlet", BC_INLET, {false, false, false, true, false, false}, {0, 101325, 0, 5, 0, 0},
       {"Pressure = 101325", "Velocity 1 = 5"}},
      {"inlet with five values", BC_INLET, {true, true, true, true, true}, {0, 1, 0, 5, 0}, {}, true},
      // A value left blank holds the unset marker: a free component may keep it, a value the
      // section would carry may not, nor one that is not a number; the condition would be left
      // out of the file (a support, a fixed temperature), so the file is refused.
      {"displacement, free component blank", BC_DISPLACEMENT, {true, false, true}, {0.5, kvUnit::dInvalidValue, 0},
       {"Displacement 1 = 0.5", "Displacement 3 = 0"}},
      {"displacement, fixed component blank", BC_DISPLACEMENT, {true, true, true}, {0.5, kvUnit::dInvalidValue, 0}, {}, false, true},
      {"displacement, fixed component not a number", BC_DISPLACEMENT, {false, false, true}, {0, 0, std::nan("")}, {}, false, true},
      {"velocity, free component blank", BC_VELOCITY, {true, false, false}, {1, kvUnit::dInvalidValue, kvUnit::dInvalidValue},
       {"Velocity 1 = 1"}},
      {"velocity, imposed component blank", BC_VELOCITY, {true, true, false}, {1, kvUnit::dInvalidValue, 0}, {}, false, true},
      {"temperature blank", BC_TEMPERATURE, {true}, {kvUnit::dInvalidValue}, {}, false, true},
      {"temperature not a number", BC_TEMPERATURE, {true}, {std::nan("")}, {}, false, true},
      {"heat flux blank", BC_HEAT_FLUX, {true}, {kvUnit::dInvalidValue}, {}, false, true},
      {"voltage blank", BC_VOLTAGE, {true}, {kvUnit::dInvalidValue}, {}, false, true},
      {"magnetic potential, a component not a number", BC_MAGNETIC_VECTOR_POTENTIAL, {true, true, true}, {1, std::nan(""), 3},
       {}, false, true},
      {"inlet, blank temperature, density and free components", BC_INLET, {false, false, false, true, false, false},
       {kvUnit::dInvalidValue, 101325, kvUnit::dInvalidValue, 5, kvUnit::dInvalidValue, kvUnit::dInvalidValue},
       {"Pressure = 101325", "Velocity 1 = 5"}},
      {"inlet, blank pressure", BC_INLET, {false, false, false, true, false, false}, {0, kvUnit::dInvalidValue, 0, 5, 0, 0},
       {}, false, true},
      {"inlet, blank imposed velocity", BC_INLET, {false, false, false, true, true, false},
       {0, 101325, 0, 5, kvUnit::dInvalidValue, 0}, {}, false, true},
  };
  for (const Case& c : table) {
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    // A temperature reaches the stress solver through a heat solver only.
    if (c.type == BC_TEMPERATURE) e.set->solvePart->elmerEquationType = 2;  // the heat equation
    e.add(condition(7, c.type, "c", c.flags, c.values));
    if (c.refused) {
      writeFile(e.folder / "elmer_korvan.sif", "! previous input\n");
      EXPECT_FALSE(e.write()) << c.what << "\n" << e.sif();
      EXPECT_NE(e.writer.error().find("\"c\""), std::string::npos) << c.what << ": " << e.writer.error();
      EXPECT_NE(e.writer.error().find("blank or not a number"), std::string::npos) << c.what << ": " << e.writer.error();
      EXPECT_EQ(e.sif(), "! previous input\n") << c.what;
      continue;
    }
    ASSERT_TRUE(e.write()) << c.what << ": " << e.writer.error();
    const std::string text = e.sif();
    const std::vector<SifSection> s = parsed(text);
    const SifSection* bc = find(s, "Boundary Condition 1");
    if (c.none) {
      EXPECT_EQ(bc, nullptr) << c.what << "\n" << text;
      EXPECT_FALSE(e.writer.warnings().empty()) << c.what;
      continue;
    }
    ASSERT_NE(bc, nullptr) << c.what << "\n" << text;
    std::vector<std::string> lines;
    for (const auto& [k, v] : bc->entries)
      if (k != "Target Boundaries" && k != "Name") lines.push_back(k + " = " + v);
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_EQ(bc->value("Target Boundaries"), "7") << c.what;
  }
}

// An inlet row with a value that is not a number where the section carries nothing (the
// temperature, the density, a free velocity component) is left out with a warning that names
// that value, where it spoke of six values the row has.
TEST(ElmerBoundaryConditions, AnInletWithAValueThatIsNotANumberNamesIt) {
  const double nan = std::nan("");
  const struct {
    const char* what;
    std::vector<double> values;
    const char* named;
  } cases[] = {
      {"temperature", {nan, 101325, 0, 5, 0, 0}, "its temperature is not a number"},
      {"density", {0, 101325, nan, 5, 0, 0}, "its density is not a number"},
      {"free velocity component 3", {0, 101325, 0, 5, 0, nan}, "its velocity component 3 is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    e.add(condition(7, BC_INLET, "Intake", {false, false, false, true, false, false}, c.values));
    ASSERT_TRUE(e.write()) << e.writer.error();
    EXPECT_EQ(find(parsed(e.sif()), "Boundary Condition 1"), nullptr) << e.sif();
    const std::vector<std::string>& w = e.writer.warnings();
    ASSERT_EQ(w.size(), 1u) << ::testing::PrintToString(w);
    EXPECT_NE(w[0].find("\"Intake\" is not written for Elmer: " + std::string(c.named)), std::string::npos) << w[0];
  }
}

TEST(ElmerBoundaryConditions, NumbersKeysAndMissingRows) {
  Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC);
  e.add(condition(2, BC_FIXED_SUPPORT, "fixed", {true, true, true}, {0, 0, 0}));
  e.add(condition(3, BC_FORCE, "force", {true, true, true}, {1, 2, 3}));          // not for Elmer
  e.add(condition(5, BC_VOLTAGE, "voltage", {true}, {1}, false));                 // no step-1 row
  e.add(condition(6, BC_VOLTAGE, "free voltage", {false}, {0}));                  // imposes nothing
  e.add(condition(7, BC_TEMPERATURE, "hot", {true}, {400}));
  e.add(condition(8, BC_TEMPERATURE, "free temperature", {false}, {300}));       // imposes nothing
  ASSERT_TRUE(e.write()) << e.writer.error();
  const std::vector<SifSection> s = parsed(e.sif());
  // ElmerSolver stops at a Boundary Condition section numbered beyond their count: the voltage
  // without a row and the free one write nothing and take no number (no "Potential = 0"), and
  // neither does the free temperature (no "Temperature = 300").
  std::vector<std::string> heads;
  for (const SifSection& x : s)
    if (x.kind == "Boundary Condition") heads.push_back(x.head);
  EXPECT_EQ(heads, (std::vector<std::string>{"Boundary Condition 1", "Boundary Condition 2"})) << e.sif();
  ASSERT_NE(find(s, "Boundary Condition 1"), nullptr);
  EXPECT_EQ(find(s, "Boundary Condition 1")->value("Target Boundaries"), "2");
  ASSERT_NE(find(s, "Boundary Condition 2"), nullptr);
  EXPECT_EQ(find(s, "Boundary Condition 2")->value("Target Boundaries"), "7");
  EXPECT_EQ(find(s, "Boundary Condition 2")->value("Temperature"), "400");
  EXPECT_FALSE(e.writer.warnings().empty());  // the force is named as left out
}

// A gravity of a case in mm and ns goes into the deck in mm/s^2, 1e18 times its value: 1e300
// mm/ns^2 overflows there, and was refused as a constant without a unit in the case's system.
// The Faraday constant goes into the millimetre deck in mC/mol, 1000 times its value in C/mol:
// 1e306 C/mol overflowed there and went out as "inf" with the input told written.
TEST(ElmerInputFile, AConstantThatOverflowsInTheDecksUnitsIsNamed) {
  struct Case {
    const char* what;
    unsigned units;
    kvUnit::PhysicalConstantType constant;
    std::vector<double> values;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"gravity in mm/ns^2", 17, kvUnit::PhysicalConstantType(3), {0, 0, -1, 1e300}, "the physical constant Gravity"},
      {"Faraday constant into mC/mol", 3, kvUnit::FaradayConstant, {1e306},
       "the physical constant Faraday Constant has a value (1e+306 in the case's units)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC, c.units);
    e.set->meshPart->lengthScale = 0.001;
    e.set->setPhysicsConstant(c.constant, c.values);
    writeFile(e.folder / "elmer_korvan.sif", "old\n");
    EXPECT_FALSE(e.write());
    for (const char* word : {c.named, "overflows in the deck's units"})
      EXPECT_NE(e.writer.error().find(word), std::string::npos) << word << ": " << e.writer.error();
    EXPECT_EQ(e.sif(), "old\n");
  }
}

TEST(ElmerInputFile, SectionsInOrderWithBodiesAndMaterials) {
  Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC, 3);
  e.set->setPhysicsConstant(kvUnit::PhysicalConstantType(3), {0, 0, -1, 9.81});
  auto* second = new CAEDC("Second", e.material.get());
  second->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
  e.set->dcSet->add(4, second);
  e.add(condition(10, BC_FIXED_SUPPORT, "Base\nEnd\nSolver 9", {true, true, true}, {0, 0, 0}));
  e.add(condition(11, BC_DISPLACEMENT, "Top \"moved\"", {false, false, true}, {0, 0, 0.002}));
  ASSERT_TRUE(e.write()) << e.writer.error();
  const std::string text = e.sif();
  const std::vector<SifSection> s = parsed(text);
  std::vector<std::string> heads;
  for (const SifSection& x : s) heads.push_back(x.head);
  const std::vector<std::string> expected = {"Header", "Simulation", "Constants", "Equation 1", "Solver 1",
                                             "Body 1", "Body 2", "Material 1", "Boundary Condition 1",
                                             "Boundary Condition 2"};
  EXPECT_EQ(heads, expected) << text;
  // Both bodies name the one material section (material 7, the first section); the part ids are
  // the body numbers of the mesh.
  EXPECT_EQ(find(s, "Body 1")->value("Target Bodies"), "1");
  EXPECT_EQ(find(s, "Body 2")->value("Target Bodies"), "4");
  EXPECT_EQ(find(s, "Body 1")->value("Material"), "1");
  EXPECT_EQ(find(s, "Body 2")->value("Material"), "1");
  EXPECT_EQ(find(s, "Simulation")->value("Simulation Type"), "Steady State");
  EXPECT_FALSE(find(s, "Simulation")->has("Timestep Sizes"));
  // A millimetre case keeps its values in the millimetre-tonne-second deck.
  EXPECT_EQ(find(s, "Constants")->value("Gravity"), "0 0 -1 9.81");
  EXPECT_EQ(find(s, "Boundary Condition 2")->value("Displacement 3"), "0.002");
  // Names stay on their line and inside their string.
  EXPECT_EQ(find(s, "Boundary Condition 1")->value("Name"), "\"BaseEndSolver 9\"");
  EXPECT_EQ(find(s, "Boundary Condition 2")->value("Name"), "\"Top moved\"");
  EXPECT_EQ(text.rfind("! Job name: Bar\n! Elmer FEM input script generated by the KORVAN ", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 13), "!End Of File\n");
  EXPECT_NE(text.find("  Mesh DB \"" + e.folder.string() + "\" \"\"\n"), std::string::npos);
}

// The "Active Solvers" of the equation name the solver sections of the file, one each. A study
// whose own equation only saves data (SaveScalars, SaveLine, a force computation) listed its
// additional solvers there but wrote no section for them, which left out the physics it saves;
// a solver entry without its equation was listed without a section.
TEST(ElmerInputFile, ActiveSolversAreTheSolverSectionsOfTheFile) {
  struct Case {
    const char* name;
    unsigned mainType;
    bool nullEntry;
    std::vector<std::string> equations;  // of the solver sections, in their order
  };
  const Case cases[] = {
      {"saving main solver", 91, false, {"SaveScalars", "Heat Equation", "Stress Analysis"}},
      {"force main solver", 81, false, {"Fluidic Force", "Heat Equation", "Stress Analysis"}},
      {"solver entry without equation", 2, true, {"Heat Equation", "Heat Equation", "Stress Analysis"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC);
    e.set->systemPart->projectDirectory = e.folder.string();
    e.set->solvePart->elmerEquationType = c.mainType;
    std::map<unsigned, CAEEquation*> equations = {
        {6, new CAEEquation(6, "Heat", ElmerEquationType(2), LINEAR_DIRECT, DIRECT_MUMPS, ITERATIVE_CG, PRECOND_ILU,
                            SMOOTHER_JACOBI, 100, 1e-6)},
        {9, new CAEEquation(9, "Stress", ElmerEquationType(11), LINEAR_DIRECT, DIRECT_MUMPS, ITERATIVE_CG,
                            PRECOND_ILU, SMOOTHER_JACOBI, 100, 1e-6)}};
    if (c.nullEntry) equations[7] = nullptr;
    e.set->solvePart->setEquations(equations);
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::string text = e.sif();
    std::vector<std::string> numbers, solved;
    for (const SifSection& s : parsed(text))
      if (s.kind == "Solver") {
        numbers.push_back(std::to_string(s.number));
        solved.push_back(s.value("Equation"));
      }
    std::string listed;
    for (const std::string& n : numbers) listed += (listed.empty() ? "" : " ") + n;
    EXPECT_EQ(find(parsed(text), "Equation 1")->value("Active Solvers"), listed) << text;
    EXPECT_EQ(solved, c.equations) << text;
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3"})) << text;
  }
}

TEST(ElmerInputFile, TransientStepsGiveTimestepIntervalsAndSizes) {
  Elmer e(PHYSICS_THERMAL, ANALYSIS_TRANSIENT);
  e.set->icSet->addIC(new CAEIC(90, BC_INITIAL_TEMPERATURE, "T0", true, {}, {300.0}));
  ASSERT_TRUE(e.set->solvePart->setStepEndTimes(2, {1.0, 3.0}));
  SubstepData sub;
  sub.autoTimeStepping = 2;
  sub.defineBy = 1;
  sub.initialTimeStep = sub.minimumTimeStep = sub.maximumTimeStep = 0.25;
  ASSERT_TRUE(e.set->solvePart->setSubstepSettings(sub));
  ASSERT_TRUE(e.write()) << e.writer.error();
  const std::vector<SifSection> s = parsed(e.sif());
  const SifSection* sim = find(s, "Simulation");
  ASSERT_NE(sim, nullptr);
  EXPECT_EQ(sim->value("Simulation Type"), "Transient");
  EXPECT_EQ(sim->value("Timestep Intervals"), "4 8");  // each step's own interval
  EXPECT_EQ(sim->value("Timestep Sizes"), "0.25 0.25");
  EXPECT_EQ(sim->value("Output Intervals"), "1 1");
}

// A load step takes as many time steps as it needs for none to be longer than the one asked,
// each its length over their count; a count that is whole but for the rounding of the time step
// stays that count.
TEST(ElmerInputFile, NoTimestepIsLongerThanTheOneAsked) {
  struct Case {
    const char* name;
    std::vector<double> ends;
    double step;
    std::vector<int> intervals;
  };
  const std::vector<Case> cases = {
      {"29 s in 20 s steps", {29.0}, 20.0, {2}},
      {"1 s and 2 s in steps of 0.75 s", {1.0, 3.0}, 0.75, {2, 3}},
      {"a third of a step left", {1.0}, 0.3, {4}},
      {"0.3 s in steps of 0.1 s", {0.3}, 0.1, {3}},
      {"1 s in steps of 1/7 s", {1.0}, 1.0 / 7.0, {7}},
      {"1 s in steps of 1/7 s in 12 digits", {1.0}, 0.142857142857, {7}},
      {"a step shorter than the time step", {0.5}, 2.0, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Elmer e(PHYSICS_THERMAL, ANALYSIS_TRANSIENT);
    e.set->icSet->addIC(new CAEIC(90, BC_INITIAL_TEMPERATURE, "T0", true, {}, {300.0}));
    ASSERT_TRUE(e.set->solvePart->setStepEndTimes(unsigned(c.ends.size()), c.ends));
    SubstepData sub;
    sub.autoTimeStepping = 2;
    sub.defineBy = 1;
    sub.initialTimeStep = sub.minimumTimeStep = sub.maximumTimeStep = c.step;
    ASSERT_TRUE(e.set->solvePart->setSubstepSettings(sub));
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::vector<SifSection> sections = parsed(e.sif());
    const SifSection* sim = find(sections, "Simulation");
    ASSERT_NE(sim, nullptr);
    std::istringstream intervals(sim->value("Timestep Intervals")), sizes(sim->value("Timestep Sizes"));
    std::vector<int> counts;
    double previous = 0.0;
    for (int n = 0; intervals >> n;) {
      double size = 0.0;
      ASSERT_TRUE(sizes >> size) << sim->value("Timestep Sizes");
      const std::size_t k = counts.size();
      ASSERT_LT(k, c.ends.size());
      counts.push_back(n);
      // The sizes are written in 12 digits.
      EXPECT_LE(size, c.step * (1 + 1e-11)) << sim->value("Timestep Sizes");
      EXPECT_NEAR(n * size, c.ends[k] - previous, 1e-11 * c.ends[k]) << sim->value("Timestep Sizes");
      previous = c.ends[k];
    }
    EXPECT_EQ(counts, c.intervals) << sim->value("Timestep Intervals");
  }
}

// The time-scaled systems hold the step end times and time steps in microseconds or
// nanoseconds; the solver input counts seconds, as its material and load values do.
TEST(ElmerInputFile, TimestepSizesInSecondsFromTimeScaledSystems) {
  struct System {
    unsigned id;
    double perSecond;  ///< the case's time units per second
  };
  for (const System sys : {System{1, 1.0}, System{16, 1e6}, System{17, 1e9}}) {
    SCOPED_TRACE(sys.id);
    Elmer e(PHYSICS_THERMAL, ANALYSIS_TRANSIENT, sys.id);
    e.set->icSet->addIC(new CAEIC(90, BC_INITIAL_TEMPERATURE, "T0", true, {}, {300.0}));
    ASSERT_TRUE(e.set->solvePart->setStepEndTimes(2, {1.0 * sys.perSecond, 3.0 * sys.perSecond}));
    SubstepData sub;
    sub.autoTimeStepping = 2;
    sub.defineBy = 1;
    sub.initialTimeStep = sub.minimumTimeStep = sub.maximumTimeStep = 0.25 * sys.perSecond;
    ASSERT_TRUE(e.set->solvePart->setSubstepSettings(sub));
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::vector<SifSection> sections = parsed(e.sif());
    const SifSection* sim = find(sections, "Simulation");
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->value("Timestep Intervals"), "4 8");
    EXPECT_EQ(sim->value("Timestep Sizes"), "0.25 0.25");
  }
}

TEST(ElmerInputFile, ABodyNamesTheSectionOfItsInitialCondition) {
  Elmer e(PHYSICS_THERMAL, ANALYSIS_TRANSIENT);
  e.set->icSet->addIC(new CAEIC(3, BC_INITIAL_ACCELERATION, "still", false, {}, {0, 0, 0}));  // no section
  e.set->icSet->addIC(new CAEIC(5, BC_INITIAL_TEMPERATURE, "warm", false, {Part}, {350}));
  e.set->dcSet->getDCs().at(Part)->initialConditionIds = {5};
  ASSERT_TRUE(e.write()) << e.writer.error();
  const std::vector<SifSection> s = parsed(e.sif());
  const SifSection* body = find(s, "Body 1");
  ASSERT_NE(body, nullptr);
  const SifSection* initial = find(s, "Initial Condition " + body->value("Initial Condition"));
  ASSERT_NE(initial, nullptr) << e.sif();
  EXPECT_EQ(initial->value("Temperature"), "350");
  EXPECT_EQ(initial->value("Name"), "\"warm\"");
}

TEST(ElmerInputFile, ABodyNamesTheConditionsScopedToItsPart) {
  // Initial conditions and body conditions scoped to parts, or to all bodies, apply to those
  // bodies: each body names the section of the first one that reaches it.
  Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC);
  auto* second = new CAEDC("Second", e.material.get());
  second->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
  e.set->dcSet->add(4, second);
  e.set->icSet->addIC(new CAEIC(5, BC_INITIAL_TEMPERATURE, "warm", false, {4}, {350}));
  e.set->icSet->addIC(new CAEIC(6, BC_INITIAL_TEMPERATURE, "everywhere", true, {}, {300}));
  auto* heat = new CAEBodyC(8);
  heat->setCombo(8, "heat", BC_INTERNAL_HEAT_GENERATION, 0);
  heat->setDoubleData({2.0});
  heat->setPartIds({Part});
  e.set->dcSet->add(8u, heat);
  ASSERT_TRUE(e.write()) << e.writer.error();
  const std::vector<SifSection> s = parsed(e.sif());
  const SifSection* first = find(s, "Body 1");
  const SifSection* other = find(s, "Body 2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(first->value("Target Bodies"), std::to_string(Part));
  ASSERT_EQ(other->value("Target Bodies"), "4");
  auto initial = [&](const SifSection* body) {
    const SifSection* ic = find(s, "Initial Condition " + body->value("Initial Condition"));
    return ic ? ic->value("Temperature") : std::string("none");
  };
  EXPECT_EQ(initial(first), "300") << e.sif();
  EXPECT_EQ(initial(other), "350") << e.sif();
  ASSERT_TRUE(first->has("Body Force")) << e.sif();
  // 2 W/m^3 per unit mass of the steel of 7850 kg/m^3.
  EXPECT_NEAR(std::stod(find(s, "Body Force " + first->value("Body Force"))->value("Heat Source")), 2.0 / 7850.0, 1e-11 * 2.0 / 7850.0);
  EXPECT_FALSE(other->has("Body Force"));
}

// ElmerSolver takes one Initial Condition section per body: a body both pushed and shifted (or
// started warm) named the section of its first condition alone, and started without the other.
// Its section holds the values of all its conditions, one of each kind (a further one of the same
// kind is named as not applied); bodies with the same conditions share a section, and a
// condition that reaches no body is named.
TEST(ElmerInputFile, ABodyStartsWithAllItsInitialConditions) {
  Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT);
  e.add(condition(Base, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
  for (unsigned id : {4u, 6u}) {
    auto* part = new CAEDC(id == 4 ? "Second" : "Third", e.material.get());
    part->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    e.set->dcSet->add(id, part);
  }
  e.set->icSet->addIC(new CAEIC(5, BC_INITIAL_VELOCITY, "Push", true, {}, {0, 2.5, 0}));
  e.set->icSet->addIC(new CAEIC(6, BC_INITIAL_DISPLACEMENT, "Shift", false, {Part}, {0, 0, -0.001}));
  e.set->icSet->addIC(new CAEIC(7, BC_INITIAL_VELOCITY, "Other push", false, {4}, {1, 0, 0}));
  e.set->icSet->addIC(new CAEIC(8, BC_INITIAL_DISPLACEMENT, "Nowhere", false, {}, {1, 0, 0}));
  ASSERT_TRUE(e.write()) << e.writer.error();
  const std::vector<SifSection> s = parsed(e.sif());
  struct Expected {
    unsigned part;
    std::map<std::string, std::string> values;  // key -> value; "" for no such line
  };
  const Expected table[] = {
      {Part, {{"Velocity 2", "2.5"}, {"Displacement 3", "-0.001"}}},
      {4, {{"Velocity 1", "0"}, {"Velocity 2", "2.5"}, {"Displacement 3", ""}}},
      {6, {{"Velocity 2", "2.5"}, {"Displacement 1", ""}}},
  };
  std::map<unsigned, std::string> sectionOf;
  for (const Expected& x : table) {
    SCOPED_TRACE(x.part);
    const SifSection* body = nullptr;
    for (const SifSection& b : s)
      if (b.head.rfind("Body ", 0) == 0 && b.value("Target Bodies") == std::to_string(x.part)) body = &b;
    ASSERT_NE(body, nullptr) << e.sif();
    ASSERT_TRUE(body->has("Initial Condition")) << e.sif();
    sectionOf[x.part] = body->value("Initial Condition");
    const SifSection* initial = find(s, "Initial Condition " + sectionOf[x.part]);
    ASSERT_NE(initial, nullptr) << e.sif();
    for (const auto& [key, value] : x.values)
      EXPECT_EQ(initial->has(key) ? initial->value(key) : std::string(), value) << key << "\n" << e.sif();
  }
  EXPECT_NE(sectionOf[Part], sectionOf[4]);
  EXPECT_EQ(sectionOf[4], sectionOf[6]);
  EXPECT_EQ(find(s, "Initial Condition 3"), nullptr) << e.sif();
  bool leftOut = false, unreached = false;
  for (const std::string& w : e.writer.warnings()) {
    leftOut = leftOut || (w.find("\"Other push\" is not applied to the body \"Second\"") != std::string::npos &&
                          w.find("\"Push\"") != std::string::npos);
    unreached = unreached || w.find("\"Nowhere\" reaches no body") != std::string::npos;
  }
  EXPECT_TRUE(leftOut) << ::testing::PrintToString(e.writer.warnings());
  EXPECT_TRUE(unreached) << ::testing::PrintToString(e.writer.warnings());
}

// A heated structural body strains from the temperature it starts at, which its material's
// Reference Temperature carries: a bar started moving (a condition of a lower id) and at 100
// degrees had its start temperature taken from its first condition, which gave none, and went
// out strained from the ambient 20 degrees, with no initial temperature for the heat solver
// either.
TEST(ElmerInputFile, TheStartTemperatureOfABodyIsThatOfItsInitialTemperature) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial steel(7, "Steel");
    ASSERT_TRUE(addSecantSteel(steel, true));
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    e.set->dcSet->getDCs().at(Part)->materials = {&steel};
    e.set->systemPart->setAmbientTemp(293.15);
    e.set->solvePart->elmerEquationType = 2;  // the heat equation
    e.set->icSet->addIC(new CAEIC(4, BC_INITIAL_VELOCITY, "Push", true, {}, {0, 2.5, 0}));
    e.set->icSet->addIC(new CAEIC(5, BC_INITIAL_TEMPERATURE, "Preheated", false, {Part}, {373.15}));
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::vector<SifSection> s = parsed(e.sif());
    const SifSection* body = find(s, "Body 1");
    ASSERT_NE(body, nullptr) << e.sif();
    const SifSection* initial = find(s, "Initial Condition " + body->value("Initial Condition"));
    ASSERT_NE(initial, nullptr) << e.sif();
    EXPECT_EQ(initial->has("Temperature") ? initial->value("Temperature") : std::string(), "373.15") << e.sif();
    EXPECT_EQ(initial->has("Velocity 2") ? initial->value("Velocity 2") : std::string(), "2.5") << e.sif();
    const SifSection* material = find(s, "Material " + body->value("Material"));
    ASSERT_NE(material, nullptr) << e.sif();
    EXPECT_EQ(material->value("Reference Temperature"), "373.15") << e.sif();
  }
  kvMat::MaterialHub::destruct();
}

// ElmerSolver takes one Body Force section per body: a body both heated and weighed named the
// section of its first condition only (the further one went out as a comment) and was solved
// without the other. Its section holds the lines that each condition's own section gives, a heat
// source per unit mass of the bodies it heats, and the loads of one kind add up as the other
// decks apply them; bodies of the same conditions share a section and a body of none names none.
TEST(ElmerInputFile, ABodyTakesAllItsBodyForces) {
  struct Condition {
    unsigned id;
    BCType type;
    const char* name;
    std::vector<unsigned> parts;
    std::vector<double> data;
  };
  const std::vector<Condition> conditions = {
      {8, BC_INTERNAL_HEAT_GENERATION, "Heat", {Part, 4, 5}, {2.0}},         // steel of 7850 kg/m^3
      {9, BC_INTERNAL_HEAT_GENERATION, "Light heat", {6}, {3.0}},            // aluminium of 2700 kg/m^3
      {10, BC_BODY_FORCE, "Weight", {Part, 4, 5, 6}, {0.0, 0.0, -77000.0}},  // gravity on steel, per volume
      {11, BC_INTERNAL_HEAT_GENERATION, "Second heat", {Part}, {5.0}},
      {13, BC_BODY_FORCE, "Pull", {4, 5}, {100.0, 0.0, 0.0}},
  };
  AnsweringMaterial aluminium(8, 70e9, 0.33, 2700.0, 200.0, 900.0, 2.3e-5);
  // The case with the parts Part, 4, 5 and 7 of steel and 6 of aluminium, and the conditions `ids`.
  auto write = [&](const std::set<unsigned>& ids) {
    Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC);
    for (unsigned id : {4u, 5u, 6u, 7u}) {
      auto* part = new CAEDC("Part " + std::to_string(id), id == 6 ? static_cast<DeckMaterial*>(&aluminium) : e.material.get());
      part->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
      e.set->dcSet->add(id, part);
    }
    for (const Condition& c : conditions) {
      if (!ids.count(c.id)) continue;
      auto* b = new CAEBodyC(c.id);
      b->setCombo(c.id, c.name, c.type, 0);
      b->setDoubleData(c.data);
      b->setPartIds(c.parts);
      e.set->dcSet->add(c.id, b);
    }
    EXPECT_TRUE(e.write()) << e.writer.error();
    return parsed(e.sif());
  };
  // The value lines of the Body Force section of `part`; none where its body names none.
  auto linesOf = [](const std::vector<SifSection>& s, unsigned part, std::string* name = nullptr, std::string* number = nullptr) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const SifSection& b : s) {
      if (b.kind != "Body" || b.value("Target Bodies") != std::to_string(part) || !b.has("Body Force")) continue;
      if (number) *number = b.value("Body Force");
      const SifSection* force = find(s, "Body Force " + b.value("Body Force"));
      EXPECT_NE(force, nullptr) << "body " << part;
      if (!force) continue;
      for (const auto& entry : force->entries)
        if (entry.first == "Name") {
          if (name) *name = entry.second;
        } else {
          lines.push_back(entry);
        }
    }
    return lines;
  };
  const std::vector<SifSection> all = write({8, 9, 10, 11, 13});
  struct Expected {
    unsigned part;
    std::vector<unsigned> taken;  // in id order
    const char* name;
  };
  const Expected table[] = {
      {Part, {8, 10, 11}, "\"Heat + Weight + Second heat\""},
      {4, {8, 10, 13}, "\"Heat + Weight + Pull\""},
      {5, {8, 10, 13}, "\"Heat + Weight + Pull\""},
      {6, {9, 10}, "\"Light heat + Weight\""},
      {7, {}, ""},
  };
  std::map<unsigned, std::string> sectionOf;
  for (const Expected& x : table) {
    SCOPED_TRACE(x.part);
    // What the section of each condition alone gave that body, the values of a keyword added.
    std::vector<std::pair<std::string, double>> expected;
    for (unsigned id : x.taken) {
      const auto own = linesOf(write({id}), x.part);
      EXPECT_FALSE(own.empty()) << id;
      for (const auto& [key, value] : own) {
        auto it = std::find_if(expected.begin(), expected.end(), [&key = key](const auto& e) { return e.first == key; });
        if (it == expected.end()) expected.emplace_back(key, std::stod(value));
        else it->second += std::stod(value);
      }
    }
    std::string name;
    const auto lines = linesOf(all, x.part, &name, &sectionOf[x.part]);
    ASSERT_EQ(lines.size(), expected.size()) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].first, expected[i].first);
      EXPECT_NEAR(std::stod(lines[i].second), expected[i].second, 1e-11 * std::abs(expected[i].second)) << lines[i].first;
    }
    EXPECT_EQ(name, x.name);
  }
  // The heat sources per unit mass of their own bodies' densities, those of one body added.
  EXPECT_NEAR(std::stod(linesOf(all, Part).front().second), 7.0 / 7850.0, 1e-11);
  EXPECT_NEAR(std::stod(linesOf(all, 6).front().second), 3.0 / 2700.0, 1e-11);
  EXPECT_EQ(linesOf(all, 4).at(1), (std::pair<std::string, std::string>{"Stress Bodyforce 1", "100"}));
  EXPECT_EQ(sectionOf[4], sectionOf[5]);
  EXPECT_NE(sectionOf[Part], sectionOf[4]);
  EXPECT_NE(sectionOf[Part], sectionOf[6]);
  EXPECT_EQ(sectionOf[7], "");
  EXPECT_EQ(find(all, "Body Force 4"), nullptr);
}

// Loads add up on a body; a second rotation of one body is left out of its section, named with
// the rotation the body takes, and a condition scoped to no body gets no section.
TEST(ElmerInputFile, ASecondRotationOfABodyIsLeftOut) {
  CAEDCS parts;
  parts.add(3, new CAEDC("A", nullptr));
  parts.add(4, new CAEDC("B", nullptr));
  struct Condition {
    unsigned id;
    BCType type;
    bool all;
    std::vector<double> data;
  };
  for (const Condition& c : {Condition{20, BC_ROTATIONAL_VELOCITY, true, {50}}, Condition{21, BC_ROTATIONAL_VELOCITY, true, {60}},
                             Condition{22, BC_INTERNAL_HEAT_GENERATION, true, {1}},
                             Condition{23, BC_INTERNAL_HEAT_GENERATION, true, {2}}, Condition{24, BC_BODY_FORCE, true, {1, 2, 3}},
                             Condition{25, BC_BODY_FORCE, true, {4, 5, 6}}, Condition{26, BC_BODY_FORCE, false, {1, 0, 0}}}) {
    auto* b = new CAEBodyC(c.id);
    b->setCombo(c.id, "c", c.type, 0);
    b->allBodies = c.all;
    b->setDoubleData(c.data);
    parts.add(c.id, b);
  }
  const ElmerBodySections s = parts.elmerBodyForceSections();
  EXPECT_EQ(s.sections, (std::vector<std::vector<unsigned>>{{20, 22, 23, 24, 25}}));
  EXPECT_EQ(s.sectionOfPart, (std::map<unsigned, unsigned>{{3, 1}, {4, 1}}));
  ASSERT_EQ(s.leftOut.size(), 2u);
  for (const auto& [l, part] : {std::pair{s.leftOut[0], 3u}, std::pair{s.leftOut[1], 4u}}) {
    EXPECT_EQ(l.partId, part);
    EXPECT_EQ(l.condition, 21u);
    EXPECT_EQ(l.taken, 20u);
  }
  EXPECT_EQ(s.unreached, std::vector<unsigned>{26});
}

// A body force held as the condition's data (as a case file may hold it) reads as its row does: a
// component left blank carries no load, where its unset marker went out as "7.88861e-31", and one
// that is no number refuses the file, keeping the previous one, as a heat source that is none
// does, where "nan" went out for ElmerSolver to read (and a row of one went without a word but a
// warning, the study solved without the load).
TEST(ElmerInputFile, ABodyForceGivenAsDataReadsAsItsRow) {
  const double blank = kvUnit::invalidValue(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> values;
    std::vector<std::string> lines;  // Stress Bodyforce 1 to 3; empty for a refusal
  };
  const Case table[] = {
      {"blank first", {blank, 1.5, -2.0}, {"0", "1.5", "-2"}},
      {"blank last", {4.0, 0.0, blank}, {"4", "0", "0"}},
      {"no number", {nan, 0.0, -9.0}, {}},
      {"an infinity", {0.0, std::numeric_limits<double>::infinity(), 0.0}, {}},
  };
  for (const Case& c : table)
    for (const bool asData : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (asData ? ", data" : ", row"));
      Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
      auto* weight = new CAEBodyC(8);
      weight->setCombo(8, "weight", BC_BODY_FORCE, 3);
      weight->allBodies = true;
      if (asData) weight->setDoubleData(c.values);
      else weight->addStep(1, 1.0, {true, true, true}, c.values, kvGph::ConditionStepValue);
      e.set->dcSet->add(8u, weight);
      writeFile(e.folder / "elmer_korvan.sif", "! previous input\n");
      if (c.lines.empty()) {
        EXPECT_FALSE(e.write()) << e.sif();
        EXPECT_NE(e.writer.error().find("the body force of the body condition \"weight\" has a component that is not a number"),
                  std::string::npos)
            << e.writer.error();
        EXPECT_EQ(e.sif(), "! previous input\n");
        continue;
      }
      ASSERT_TRUE(e.write()) << e.writer.error();
      const std::vector<SifSection> s = parsed(e.sif());
      const SifSection* force = find(s, "Body Force 1");
      ASSERT_NE(force, nullptr) << e.sif();
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(force->value("Stress Bodyforce " + std::to_string(i + 1)), c.lines[i]) << e.sif();
    }
}

TEST(ElmerInputFile, AHeatSourceGoesOutInTheDecksUnits) {
  // The model gives a heat generation as a step row, power per volume in the case's units (the
  // data value of a heat source made in code is read the same way); the deck holds W/m^3, or
  // mW/mm^3 in the millimetre deck. A system without a unit of heat
  // generation gives the value no meaning, and a blank one is no number: both refuse the file.
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitType wattPerM3 = kvUnit::UnitType(541);
  const double g = 1000.0;  // W/m^3
  struct Case {
    unsigned units;
    bool fromRow;
    const char* deck;  // "" for a refusal
  };
  for (const Case c : {Case{1, true, "1000"}, Case{1, false, "1000"}, Case{7, true, "0.001"}, Case{7, false, "0.001"},
                       Case{4, true, "1000"}, Case{6, true, "1000"}, Case{14, true, ""}}) {
    kvUnit::UnitSystemsDS ds = hub.systems;
    ds.system = kvUnit::UnitSystemType(c.units);
    const kvUnit::UnitType unit = hub.getUnitByQuantity(kvUnit::kvqHeatGeneration)->getUnitTypeBySystemType(ds);
    const double inCase = unit == kvUnit::UNIT_NONE || unit == wattPerM3
                              ? g
                              : hub.convertByUnit(kvUnit::kvqHeatGeneration, g, wattPerM3, unit);
    Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC, c.units);
    const std::string before = "previous input\n";
    writeFile(e.folder / "elmer_korvan.sif", before);
    auto* heat = new CAEBodyC(8);
    heat->setCombo(8, "coil", BC_INTERNAL_HEAT_GENERATION, 0);
    heat->allBodies = true;
    if (c.fromRow) heat->addStep(1, 1.0, {true}, {inCase}, kvGph::ConditionStepValue);
    else heat->setDoubleData({inCase});
    e.set->dcSet->add(8u, heat);
    const std::string what = "system " + std::to_string(c.units) + (c.fromRow ? ", row" : ", data");
    if (!*c.deck) {
      EXPECT_FALSE(e.write()) << what;
      EXPECT_NE(e.writer.error().find("heat generation of the body condition \"coil\""), std::string::npos)
          << what << ": " << e.writer.error();
      EXPECT_EQ(e.sif(), before) << what;
      continue;
    }
    ASSERT_TRUE(e.write()) << what << ": " << e.writer.error();
    const std::vector<SifSection> s = parsed(e.sif());
    const SifSection* body = find(s, "Body 1");
    ASSERT_NE(body, nullptr) << what;
    const SifSection* force = find(s, "Body Force " + body->value("Body Force"));
    ASSERT_NE(force, nullptr) << what << "\n" << e.sif();
    // Elmer multiplies its heat source by the density of the body's material: the source goes
    // out per unit mass, W/kg (mm^2/s^3 in the millimetre deck), and times that density it is
    // the power per volume of the deck's units.
    const SifSection* material = find(s, "Material " + body->value("Material"));
    ASSERT_NE(material, nullptr) << what << "\n" << e.sif();
    const double rho = std::stod(material->value("Density")), perMass = std::stod(force->value("Heat Source"));
    EXPECT_NEAR(perMass * rho, std::stod(c.deck), 1e-10 * std::stod(c.deck))
        << what << " (case value " << inCase << ", density " << rho << ")\n" << e.sif();
  }
  // A heat source left blank, and one that overflows in the deck's units (1e305 BTU/(s in^3) is
  // no number of W/m^3), which was refused as one of a system without a unit of heat generation.
  for (const auto& [units, value, reason] : {std::tuple{1u, kvUnit::invalidValue(), "\"coil\" is blank"},
                                             std::tuple{4u, 1e305, "\"coil\" overflows in the deck's units"}}) {
    SCOPED_TRACE(reason);
    Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC, units);
    auto* heat = new CAEBodyC(8);
    heat->setCombo(8, "coil", BC_INTERNAL_HEAT_GENERATION, 0);
    heat->allBodies = true;
    heat->addStep(1, 1.0, {true}, {value}, kvGph::ConditionStepValue);
    e.set->dcSet->add(8u, heat);
    EXPECT_FALSE(e.write());
    EXPECT_NE(e.writer.error().find(reason), std::string::npos) << e.writer.error();
  }
}

namespace {
/// A test material whose density is a table over temperature (kelvin), in kg/m^3.
class DensityTableMaterial : public AnsweringMaterial {
 public:
  using AnsweringMaterial::AnsweringMaterial;
  bool getPropertyValue(kvMat::MatPropertyType kind, const char* name, kvMat::SeparatorVariantType& cell, double& value,
                        std::vector<double>& xs, std::vector<double>& ys) override {
    if (static_cast<int>(kind) != 4) return AnsweringMaterial::getPropertyValue(kind, name, cell, value, xs, ys);
    cell = kvMat::SeparatorVariantType(4);
    xs = {300.0, 600.0};
    ys = {8000.0, 4000.0};
    return true;
  }
};

CAEBodyC* heatSource(unsigned id, double q) {
  auto* heat = new CAEBodyC(id);
  heat->setCombo(id, "coil", BC_INTERNAL_HEAT_GENERATION, 0);
  heat->allBodies = true;
  heat->addStep(1, 1.0, {true}, {q}, kvGph::ConditionStepValue);
  return heat;
}
}  // namespace

TEST(ElmerInputFile, AHeatSourceGoesOutPerUnitMassOfTheMaterialItHeats) {
  // Elmer multiplies "Heat Source" by the density: 8e5 W/m^3 in a body of 8000 kg/m^3 is 100
  // W/kg. A density over temperature gives a heat source over temperature; a body without a
  // density, or bodies of two densities under one source, have no per-mass value and refuse.
  {
    Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC);
    e.material.reset(new DensityTableMaterial(7, 210e9, 0.3, 0.0, 50.0, 460.0, 1.2e-5));
    e.set->dcSet->getDCs().begin()->second->materials = {e.material.get()};
    e.set->dcSet->add(8u, heatSource(8, 8e5));
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::string text = e.sif();
    const std::vector<SifSection> sections = parsed(text);
    const SifSection* force = find(sections, "Body Force 1");
    ASSERT_TRUE(force) << text;
    // Times the density, linear between its rows and held beyond them, the source per mass that
    // Elmer reads is the power per volume at every temperature: 100 W/kg at 300 K and 200 at 600,
    // and rows between them, where q / rho is no line (the rows alone gave 9e5 W/m^3 at 450 K).
    for (double kelvin : {200.0, 300.0, 330.0, 450.0, 590.0, 600.0, 900.0}) {
      const double rho = 8000.0 - 4000.0 * std::clamp((kelvin - 300.0) / 300.0, 0.0, 1.0);
      EXPECT_NEAR(deckSyntax::elmerValueAt(force->value("Heat Source"), kelvin) * rho, 8e5, 2e-5 * 8e5)
          << kelvin << " K\n" << text;
    }
  }
  {
    AnsweringMaterial light(9, 70e9, 0.3, 2700.0, 200.0, 900.0, 2.3e-5);
    Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC);
    auto* second = new CAEDC("Second", &light);
    second->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    e.set->dcSet->add(4, second);
    const std::string before = "previous input\n";
    writeFile(e.folder / "elmer_korvan.sif", before);
    e.set->dcSet->add(8u, heatSource(8, 8e5));
    EXPECT_FALSE(e.write());
    EXPECT_NE(e.writer.error().find("parts of different densities"), std::string::npos) << e.writer.error();
    EXPECT_EQ(e.sif(), before);
  }
  {
    Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC);
    e.material.reset(new DeckMaterial(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5));  // answers no density
    e.set->dcSet->getDCs().begin()->second->materials = {e.material.get()};
    e.set->dcSet->add(8u, heatSource(8, 8e5));
    EXPECT_FALSE(e.write());
    EXPECT_NE(e.writer.error().find("no positive density"), std::string::npos) << e.writer.error();
  }
  {
    // Scoped to a part the case does not hold: no body names it, and a warning says so.
    Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC);
    CAEBodyC* heat = heatSource(8, 8e5);
    heat->allBodies = false;
    heat->setPartIds({99});
    e.set->dcSet->add(8u, heat);
    ASSERT_TRUE(e.write()) << e.writer.error();
    EXPECT_FALSE(find(parsed(e.sif()), "Body 1")->has("Body Force")) << e.sif();
    bool told = false;
    for (const std::string& w : e.writer.warnings()) told = told || w.find("\"coil\" reaches no body") != std::string::npos;
    EXPECT_TRUE(told) << ::testing::PrintToString(e.writer.warnings());
  }
}

// A material's property tables hold their end values beyond their rows, as the CalculiX deck
// has them; Elmer carries the line of a table's end rows on beyond it and reads a table of one
// row as the factor of a proportion (the value times the temperature). A heat study of steel
// held at 600 degrees, whose tables end at 100 to 500 degrees (the specific heat one row at 100),
// read as Elmer reads it at -30, 60, 300 and 600 degrees, gives the material's values, in the SI
// and in the millimetre deck (temperatures in kelvin in both). The heat source over the density
// table, times that density, is the power per volume at every temperature. The conductivity
// went on to -22.5 W/(m K) at 600 degrees for 40, the density to 7608 kg/m^3 for 7650, the heat
// capacity was 500 T (436575 J/(kg K) at 600 degrees) and the heat source times the density
// 799866 W/m^3 at 600 degrees for 8e5.
TEST(ElmerInputFile, PropertyTablesHoldTheirEndValuesAsTheMaterialDoes) {
  kvMat::MaterialHub::initialize(0);
  const kvUnit::UnitType celsius = kvUnit::UnitType(32);
  struct Column {
    const char* key;
    std::vector<double> t, v;  // degrees Celsius, SI units
    double mm;                 // the SI value's factor in the millimetre deck
  };
  const std::vector<Column> columns = {{"Youngs Modulus", {20, 200}, {210e9, 190e9}, 1e-6},
                                       {"Poisson Ratio", {20, 200}, {0.3, 0.32}, 1.0},
                                       {"Heat Conductivity", {20, 100}, {50, 40}, 1.0},
                                       {"Density", {20, 500}, {7850, 7650}, 1e-12},
                                       {"Heat Capacity", {100}, {500}, 1e6}};
  auto held = [](const Column& c, double T) {
    if (T <= c.t.front()) return c.v.front();
    if (T >= c.t.back()) return c.v.back();
    return c.v[0] + (c.v[1] - c.v[0]) * (T - c.t[0]) / (c.t[1] - c.t[0]);
  };
  for (unsigned units : {1u, 3u}) {
    const double zero = units == 1 ? 273.15 : 0.0;  // the case's temperatures: kelvin or degrees Celsius
    kvMat::MyMaterial steel(7, "Steel");
    auto* elasticity = new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3);
    ASSERT_TRUE(elasticity->setTable(columns[0].t, celsius, columns[0].v, columns[1].v));
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, elasticity);
    auto* conductivity = new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, kvUnit::UnitType(161));
    ASSERT_TRUE(conductivity->setTable(columns[2].t, celsius, columns[2].v, kvUnit::UnitType(161)));
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity, conductivity);
    auto* density = new kvMat::Density(7850.0, kvUnit::UnitType(10));
    ASSERT_TRUE(density->setTable(columns[3].t, celsius, columns[3].v, kvUnit::UnitType(10)));
    steel.addMatProperty(kvMat::MatPropertyType::Density, density);
    auto* capacity = new kvMat::SpecificHeatCp(kvMat::Float, 460.0, kvUnit::UnitType(81));
    ASSERT_TRUE(capacity->setTable(columns[4].t, celsius, columns[4].v, kvUnit::UnitType(81)));
    steel.addMatProperty(kvMat::MatPropertyType::SpecificHeatCp, capacity);
    Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC, units);
    e.set->dcSet->getDCs().at(Part)->materials = {&steel};
    e.set->systemPart->setAmbientTemp(zero + 20.0);
    e.add(condition(7, BC_TEMPERATURE, "hot", {true}, {zero + 600.0}));
    if (units == 1) e.set->dcSet->add(8u, heatSource(8, 8e5));
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::string text = e.sif();
    const std::vector<SifSection> sections = parsed(text);
    const SifSection* material = find(sections, "Material 1");
    ASSERT_TRUE(material) << text;
    for (double c : {-30.0, 60.0, 300.0, 600.0}) {
      const double kelvin = c + 273.15;
      for (const Column& column : columns) {
        const double expected = held(column, c) * (units == 1 ? 1.0 : column.mm);
        EXPECT_NEAR(deckSyntax::elmerValueAt(material->value(column.key), kelvin), expected, 1e-9 * expected)
            << column.key << " at " << c << " degrees, system " << units << "\n" << text;
      }
      if (units != 1) continue;
      const SifSection* force = find(sections, "Body Force 1");
      ASSERT_TRUE(force) << text;
      // Between the density's rows Elmer interpolates the source per mass linearly between its
      // own rows, q / rho being a curve there.
      const bool between = c > columns[3].t.front() && c < columns[3].t.back();
      EXPECT_NEAR(deckSyntax::elmerValueAt(force->value("Heat Source"), kelvin) *
                      deckSyntax::elmerValueAt(material->value("Density"), kelvin),
                  8e5, (between ? 2e-5 : 1e-9) * 8e5)
          << c << " degrees\n" << text;
    }
  }
  kvMat::MaterialHub::destruct();
}

// Without a heat solver the input file has no Temperature variable, which a keyword given over
// temperature is read at: Elmer found none to read the steel's tables at, where the study stands
// at its ambient temperature (as the CalculiX deck reads them there). Each table goes out as its
// value at that temperature, in the SI and in the millimetre deck; a study that solves the heat
// equation keeps its tables. At 110 degrees the steel is 200 GPa, 0.31 and 7812.5 kg/m^3.
TEST(ElmerInputFile, WithoutAHeatSolverTablesGoOutAtTheAmbientTemperature) {
  kvMat::MaterialHub::initialize(0);
  const kvUnit::UnitType celsius = kvUnit::UnitType(32);
  struct Column {
    const char* key;
    double atAmbient;  // SI
    double mm;         // the SI value's factor in the millimetre deck
  };
  const Column columns[] = {{"Youngs Modulus", 200e9, 1e-6}, {"Poisson Ratio", 0.31, 1.0}, {"Density", 7812.5, 1e-12}};
  for (unsigned units : {1u, 3u})
    for (bool heat : {false, true}) {
      SCOPED_TRACE(std::string(units == 1 ? "SI" : "millimetre") + (heat ? ", with a heat solver" : ", structural alone"));
      const double zero = units == 1 ? 273.15 : 0.0;  // the case's temperatures: kelvin or degrees Celsius
      kvMat::MyMaterial steel(7, "Steel");
      auto* elasticity = new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3);
      ASSERT_TRUE(elasticity->setTable({20, 200}, celsius, {210e9, 190e9}, {0.3, 0.32}));
      steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, elasticity);
      auto* density = new kvMat::Density(7850.0, kvUnit::UnitType(10));
      ASSERT_TRUE(density->setTable({20, 500}, celsius, {7850, 7650}, kvUnit::UnitType(10)));
      steel.addMatProperty(kvMat::MatPropertyType::Density, density);
      steel.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                           new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, kvUnit::UnitType(161)));
      auto* expansion = new kvMat::IsotropicThermalExpansion(1.2e-5, kvUnit::UnitType(35), 0.0, celsius);
      ASSERT_TRUE(expansion->setTable({0.0, 200.0}, celsius, {1.0e-5, 1.4e-5}, kvUnit::UnitType(35)));
      steel.addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion, expansion);
      Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC, units);
      e.set->dcSet->getDCs().at(Part)->materials = {&steel};
      e.set->systemPart->setAmbientTemp(zero + 110.0);
      if (heat) e.set->solvePart->elmerEquationType = 2;  // the heat equation
      e.add(condition(10, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
      ASSERT_TRUE(e.write()) << e.writer.error();
      const std::string text = e.sif();
      const std::vector<SifSection> sections = parsed(text);
      const SifSection* material = find(sections, "Material 1");
      ASSERT_TRUE(material) << text;
      for (const Column& c : columns) {
        const std::string value = material->value(c.key);
        EXPECT_EQ(value.rfind("Variable Temperature", 0) == 0, heat) << c.key << "\n" << text;
        const double expected = c.atAmbient * (units == 1 ? 1.0 : c.mm);
        EXPECT_NEAR(deckSyntax::elmerValueAt(value, 383.15), expected, 1e-9 * expected) << c.key << "\n" << text;
      }
      const std::string alpha = material->value("Heat Expansion Coefficient");
      EXPECT_EQ(alpha.rfind("Variable Temperature", 0) == 0, heat) << text;
      EXPECT_TRUE(std::isfinite(deckSyntax::elmerValueAt(alpha, 383.15))) << text;
      EXPECT_EQ(text.find("Variable Temperature") != std::string::npos, heat) << text;
      // The material itself, as a material file holds it, keeps its tables.
      const fs::path own = e.folder / "steel.sif";
      {
        std::ofstream out(own);
        ASSERT_TRUE(steel.writeToElmer(out, kvUnit::UnitSystemType(units), 1));
      }
      EXPECT_NE(readFile(own).find("Youngs Modulus = Variable Temperature"), std::string::npos) << readFile(own);
    }
  kvMat::MaterialHub::destruct();
}

// Without a heat solver no solver reads an initial temperature either, and the tables go out at
// the ambient temperature: a study that starts its steel at 200 degrees, whose ambient is 110,
// was written with the steel's values at 110 (200 GPa where the CalculiX deck, which starts the
// nodes at their initial temperature, reads 190 GPa) and passed for the study. It is refused,
// naming the condition, and the previous file stays; one at the ambient temperature, one read by
// a heat solver, or one beside a material without tables is written.
TEST(ElmerInputFile, AnInitialTemperatureOtherThanTheAmbientRefusesTablesThatNoSolverReads) {
  kvMat::MaterialHub::initialize(0);
  const struct {
    const char* what;
    double initial;  // kelvin
    bool heat, table, written;
  } cases[] = {
      {"200 degrees, structural alone", 473.15, false, true, false},
      {"at the ambient temperature", 383.15, false, true, true},
      {"200 degrees, with a heat solver", 473.15, true, true, true},
      {"200 degrees, constants only", 473.15, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvMat::MyMaterial steel(7, "Steel");
    auto* elasticity = new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3);
    if (c.table) {
      ASSERT_TRUE(elasticity->setTable({20, 200}, kvUnit::UnitType(32), {210e9, 190e9}, {0.3, 0.3}));
    }
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, elasticity);
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                         new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, kvUnit::UnitType(161)));
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    e.set->dcSet->getDCs().at(Part)->materials = {&steel};
    e.set->systemPart->setAmbientTemp(383.15);
    if (c.heat) e.set->solvePart->elmerEquationType = 2;  // the heat equation
    e.add(condition(10, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
    e.set->icSet->addIC(new CAEIC(5, BC_INITIAL_TEMPERATURE, "Preheated", true, {}, {c.initial}));
    writeFile(e.folder / "elmer_korvan.sif", "previous\n");
    EXPECT_EQ(e.write(), c.written) << e.writer.error();
    if (c.written) {
      EXPECT_NE(e.sif().find("Youngs Modulus"), std::string::npos) << e.sif();
    } else {
      EXPECT_NE(e.writer.error().find("initial temperature \"Preheated\""), std::string::npos) << e.writer.error();
      EXPECT_EQ(e.sif(), "previous\n");
    }
  }
  kvMat::MaterialHub::destruct();
}

TEST(ElmerInputFile, InitialConditionsInTheUnitsOfTheBoundaryConditions) {
  // The case holds its values in its own units, temperatures in degrees Celsius for these
  // systems; the input file holds the deck's units and kelvin, the initial conditions as the
  // boundary conditions.
  struct Case {
    const char* what;
    unsigned units;
    ePhysicsType physics;
    CAEIC* ic;
    const char* key;
    const char* value;
  };
  const std::vector<Case> table = {
      {"temperature, mm-t-s case", 3, PHYSICS_THERMAL, new CAEIC(5, BC_INITIAL_TEMPERATURE, "T0", false, {Part}, {20}),
       "Temperature", "293.15"},
      {"temperature, SI case", 1, PHYSICS_THERMAL, new CAEIC(5, BC_INITIAL_TEMPERATURE, "T0", false, {Part}, {350}),
       "Temperature", "350"},
      {"velocity, cm-g-s case", 6, PHYSICS_STRUCTURAL,
       new CAEIC(5, BC_INITIAL_VELOCITY, "v0", false, {Part}, {0, 250, 0}), "Velocity 2", "2.5"},
      {"displacement, cm-g-s case", 6, PHYSICS_STRUCTURAL,
       new CAEIC(5, BC_INITIAL_DISPLACEMENT, "u0", false, {Part}, {0, 0, -3}), "Displacement 3", "-0.03"},
  };
  for (const Case& c : table) {
    Elmer e(c.physics, ANALYSIS_STATIC, c.units);
    e.set->icSet->addIC(c.ic);
    e.set->dcSet->getDCs().at(Part)->initialConditionIds = {5};
    if (c.physics == PHYSICS_THERMAL) e.add(condition(7, BC_TEMPERATURE, "hot", {true}, {c.units == 1 ? 353.15 : 80.0}));
    ASSERT_TRUE(e.write()) << c.what << ": " << e.writer.error();
    const std::vector<SifSection> s = parsed(e.sif());
    const SifSection* initial = find(s, "Initial Condition 1");
    ASSERT_NE(initial, nullptr) << c.what << "\n" << e.sif();
    EXPECT_EQ(initial->value(c.key), c.value) << c.what;
    if (c.physics == PHYSICS_THERMAL) {
      EXPECT_EQ(find(s, "Boundary Condition 1")->value("Temperature"), "353.15") << c.what;
    }
  }
}

// Elmer has no initial acceleration: the condition has no Initial Condition section, and one that
// starts the bar accelerating (2 m/s^2 along z) was left out without a word. It is named in a
// warning, as a body condition without a section is; one of 0 is what the solver starts from.
TEST(ElmerInputFile, AnInitialAccelerationIsNamedAsLeftOut) {
  for (const double a : {2.0, 0.0}) {
    SCOPED_TRACE(a);
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT);
    e.add(condition(Base, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
    e.set->icSet->addIC(new CAEIC(5, BC_INITIAL_ACCELERATION, "Kick", true, {}, {0, 0, a}));
    ASSERT_TRUE(e.write()) << e.writer.error();
    EXPECT_EQ(find(parsed(e.sif()), "Initial Condition 1"), nullptr) << e.sif();
    bool named = false;
    for (const std::string& w : e.writer.warnings())
      named = named || (w.find("initial acceleration \"Kick\"") != std::string::npos && w.find("not written") != std::string::npos);
    EXPECT_EQ(named, a != 0.0) << ::testing::PrintToString(e.writer.warnings());
  }
}

// The initial velocity's Velocity lines are its three translations: one that also starts the bar
// turning (its values 4 to 6) was written without a word of the rotation. The rotation is named
// in a warning, as an initial acceleration is, and the translations still go out; a velocity
// without one, or with rotations of 0 or left blank, gets no such word.
TEST(ElmerInputFile, TheRotationOfAnInitialVelocityIsNamedAsLeftOut) {
  const double blank = kvUnit::invalidValue();
  const struct {
    const char* what;
    std::vector<double> values;
    bool named;
  } cases[] = {
      {"turning", {0, 2.5, 0, 0, 0, 3}, true},
      {"turning alone", {0, 0, 0, 1, 0, 0}, true},
      {"translations of six", {0, 2.5, 0, 0, 0, 0}, false},
      {"rotations left blank", {0, 2.5, 0, blank, blank, blank}, false},
      {"translations of three", {0, 2.5, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT);
    e.add(condition(Base, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
    e.set->icSet->addIC(new CAEIC(5, BC_INITIAL_VELOCITY, "Spin", true, {}, c.values));
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::vector<SifSection> sections = parsed(e.sif());
    const SifSection* initial = find(sections, "Initial Condition 1");
    ASSERT_NE(initial, nullptr) << e.sif();
    if (c.values[1] != 0.0) {
      EXPECT_EQ(initial->value("Velocity 2"), "2.5") << e.sif();
    }
    bool named = false;
    for (const std::string& w : e.writer.warnings())
      named = named || (w.find("rotation of the initial velocity \"Spin\"") != std::string::npos &&
                        w.find("not written") != std::string::npos);
    EXPECT_EQ(named, c.named) << ::testing::PrintToString(e.writer.warnings());
  }
}

// A displacement writes its translations; a rotation it imposes other than 0 is named as not
// written (the solid has none), while a rotation of 0 or one left blank imposes nothing and gets
// no such word.
TEST(ElmerBoundaryConditions, OnlyAnImposedTurnOfADisplacementIsNamedAsLeftOut) {
  const double blank = kvUnit::invalidValue();
  const std::vector<bool> six(6, true);
  const struct {
    const char* what;
    std::vector<bool> flags;
    std::vector<double> values;
    bool named;
  } cases[] = {
      {"turning", six, {0, 0.5, 0, 0, 0, 0.1}, true},
      {"rotations of 0", six, {0, 0.5, 0, 0, 0, 0}, false},
      {"rotations left blank", six, {0, 0.5, 0, blank, blank, blank}, false},
      {"a blank and a turning rotation", six, {0, 0.5, 0, blank, 0.2, blank}, true},
      {"turning rotation left free", {true, true, true, false, false, false}, {0, 0.5, 0, 1, 1, 1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    e.add(condition(7, BC_DISPLACEMENT, "Twist", c.flags, c.values));
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::vector<SifSection> sections = parsed(e.sif());
    const SifSection* bc = find(sections, "Boundary Condition 1");
    ASSERT_NE(bc, nullptr) << e.sif();
    EXPECT_EQ(bc->value("Displacement 2"), "0.5") << e.sif();
    bool named = false;
    for (const std::string& w : e.writer.warnings())
      named = named || (w.find("\"Twist\" is not written") != std::string::npos &&
                        w.find("its rotations") != std::string::npos);
    EXPECT_EQ(named, c.named) << ::testing::PrintToString(e.writer.warnings());
  }
}

// The input file holds no contact: every contact of the study, of any kind, is named as left
// out (the bodies it joins are solved apart), where the file went out without a word of it, and
// a study without one gets no such word.
TEST(ElmerInputFile, AContactIsNamedAsLeftOut) {
  const struct {
    const char* what;
    ePhysicsType physics;
    eAnalysisType analysis;
    std::vector<eContactType> contacts;
  } cases[] = {
      {"static, bonded", PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CONTACT_BONDED}},
      {"static, frictional and frictionless",
       PHYSICS_STRUCTURAL,
       ANALYSIS_STATIC,
       {CONTACT_FRICTIONAL, CONTACT_FRICTIONLESS}},
      {"modal, self", PHYSICS_STRUCTURAL, ANALYSIS_MODAL, {CONTACT_SELF}},
      {"heat, bonded", PHYSICS_THERMAL, ANALYSIS_STATIC, {CONTACT_BONDED}},
      {"static, none", PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Elmer e(c.physics, c.analysis);
    if (c.physics == PHYSICS_STRUCTURAL)
      e.add(condition(Base, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
    else
      e.add(condition(Base, BC_TEMPERATURE, "Base", {true}, {300.0}));
    std::vector<std::string> names;
    for (std::size_t i = 0; i < c.contacts.size(); ++i) {
      names.push_back("Joint " + std::to_string(i + 1));
      e.set->dcSet->add(unsigned(40 + i), new CAEContact(unsigned(40 + i), names.back(), c.contacts[i], 0.2,
                                                         FORMULATION_LAGRANGE, false));
    }
    ASSERT_TRUE(e.write()) << e.writer.error();
    std::size_t told = 0;
    for (const std::string& w : e.writer.warnings())
      if (w.find("contact") != std::string::npos) {
        ++told;
        EXPECT_NE(w.find("not written for Elmer"), std::string::npos) << w;
      }
    EXPECT_EQ(told, names.size()) << ::testing::PrintToString(e.writer.warnings());
    for (const std::string& name : names) {
      bool named = false;
      for (const std::string& w : e.writer.warnings()) named = named || w.find("\"" + name + "\"") != std::string::npos;
      EXPECT_TRUE(named) << name << ": " << ::testing::PrintToString(e.writer.warnings());
    }
  }
}

TEST(ElmerInputFile, RefusalsKeepThePreviousFile) {
  const std::string before = "previous input\n";
  {
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    writeFile(e.folder / "elmer_korvan.sif", before);
    e.repository.setActiveDocument(9, "None", "Elmer");
    EXPECT_FALSE(e.write());
    EXPECT_NE(e.writer.error().find("no active case"), std::string::npos) << e.writer.error();
    EXPECT_EQ(e.sif(), before);
  }
  {
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    writeFile(e.folder / "elmer_korvan.sif", before);
    e.set->systemPart->unitSystem = 0;
    EXPECT_FALSE(e.write());
    EXPECT_EQ(e.sif(), before);
  }
  {
    // A folder name that cannot stand in an Elmer string.
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    const fs::path odd = e.folder / "a\"b";
    EXPECT_FALSE(e.writer.writeScripts(odd.string(), &e.repository));
    EXPECT_FALSE(fs::exists(odd / "elmer_korvan.sif"));
  }
  {
    // A file that grows beyond what the process may write: the previous file stays.
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    writeFile(e.folder / "elmer_korvan.sif", before);
    EXPECT_EQ(writeUnderFileLimit([&] { return e.write(); }, 64), LimitedWrite::Failed);
    EXPECT_EQ(e.sif(), before);
  }
  {
    // An additional solver that names no Elmer equation (none chosen, or a magneto-dynamics one
    // without its solver) would be a section with nothing to solve.
    struct Case {
      ElmerEquationType type;
      ElmerEquationType subType;
    };
    for (const Case c : {Case{ElmerEquationType(0), ElmerEquationType(0)},
                         Case{ELMER_MAGNETO_DYNAMICS, ElmerEquationType(0)}}) {
      Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC);
      writeFile(e.folder / "elmer_korvan.sif", before);
      auto* extra = new CAEEquation(6, "Extra \"one\"", c.type, LINEAR_DIRECT, DIRECT_MUMPS, ITERATIVE_CG,
                                    PRECOND_ILU, SMOOTHER_JACOBI, 100, 1e-6);
      extra->subType = c.subType;
      e.set->solvePart->setEquations({{6, extra}});
      EXPECT_FALSE(e.write()) << c.type;
      EXPECT_NE(e.writer.error().find("the additional solver \"Extra one\" names no Elmer equation"),
                std::string::npos)
          << e.writer.error();
      EXPECT_EQ(e.sif(), before) << c.type;
    }
  }
  {
    // A target that is a folder cannot be replaced.
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    fs::create_directories(e.folder / "elmer_korvan.sif");
    EXPECT_FALSE(e.write());
  }
  {
    // A material that cannot write its section: the input would lack it.
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    writeFile(e.folder / "elmer_korvan.sif", before);
    e.material->refuse = true;
    EXPECT_FALSE(e.write());
    EXPECT_NE(e.writer.error().find("material"), std::string::npos) << e.writer.error();
    EXPECT_EQ(e.sif(), before);
  }
}

// The input file has no word for a shell's thickness or a beam's section: a case with such a
// part is refused, whatever its physics, and the previous file stays; a solid case is written.
TEST(ElmerInputFile, ShellAndBeamPartsAreRefused) {
  struct Case {
    kvMsh::MeshTopoType topology;
    ePhysicsType physics;
    const char* refusal;  // empty: written
  };
  const std::vector<Case> table = {
      {kvMsh::MeshTopoSolid, PHYSICS_STRUCTURAL, ""},
      {kvMsh::MeshTopoShell, PHYSICS_STRUCTURAL, "the shell part \"Bar\" cannot be written for Elmer: its input file carries no shell thickness"},
      {kvMsh::MeshTopoMlShell, PHYSICS_STRUCTURAL, "shell thickness"},
      {kvMsh::MeshTopoStlShell, PHYSICS_STRUCTURAL, "shell thickness"},
      {kvMsh::MeshTopoShell, PHYSICS_THERMAL, "shell thickness"},
      {kvMsh::MeshTopoBeam, PHYSICS_STRUCTURAL, "the beam part \"Bar\" cannot be written for Elmer: its input file carries no cross section"},
      {kvMsh::MeshTopoTruss, PHYSICS_STRUCTURAL, "cross section"},
  };
  const std::string before = "previous input\n";
  for (const Case& c : table) {
    SCOPED_TRACE(int(c.topology));
    Elmer e(c.physics, ANALYSIS_STATIC);
    writeFile(e.folder / "elmer_korvan.sif", before);
    ASSERT_FALSE(e.set->dcSet->getDCs().empty());
    for (const auto& [id, dc] : e.set->dcSet->getDCs()) {
      dc->name = "Bar";
      dc->setTopoType(c.topology, false, false, 1.0);
      if (c.topology == kvMsh::MeshTopoShell) dc->setShellProperties(0.01, 5, false, 0, 0, 1);
    }
    if (!*c.refusal) {
      EXPECT_TRUE(e.write()) << e.writer.error();
      EXPECT_NE(e.sif(), before);
      continue;
    }
    EXPECT_FALSE(e.write());
    EXPECT_NE(e.writer.error().find(c.refusal), std::string::npos) << e.writer.error();
    EXPECT_EQ(e.sif(), before);
  }
}

TEST(ElmerInputFile, CaseHubWritesTheFileIntoANewFolder) {
  CCaeHub hub;
  std::unique_ptr<DeckMaterial> material(new DeckMaterial(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5));
  hub.setCAE(1, barCase(1, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC}, material.get()));
  hub.setActiveDocument(1, "Bar", "Elmer");
  const fs::path folder = scratch("elmer-hub") / "new study" / "deep";
  CaeStatus status = hub.writeElmerScript(QString::fromStdString(folder.string()));
  ASSERT_TRUE(status.ok) << status.message;
  parsed(readFile(folder / "elmer_korvan.sif"));
}

// A boundary value that overflows in the deck's units (1e305 BTU/(s in^2) is no number of W/m^2,
// 1e306 psi none of pascals) refuses the file naming the condition and writes no section, where
// the conversion's unset marker went out as the value; one the deck's units hold is converted
// (1 BTU/(s in^2) is 1635339.84224 W/m^2 and 2 psi 13789.5145863 Pa by GNU units).
TEST(ElmerHelpers, ABoundaryValueThatOverflowsInTheDecksUnitsRefusesTheFile) {
  const fs::path dir = ownFolder("elmer-overflow");
  CAESet* set = barCase(1, PHYSICS_THERMAL, ANALYSIS_STATIC, {CCX_STATIC}, nullptr);
  std::unique_ptr<CAESet> owner(set);
  set->systemPart->unitSystem = 4;  // lbm, in, s, F, lbf: the deck is SI
  const struct {
    BCType type;
    std::vector<double> row;
    const char* line;  // the value line when written
  } table[] = {
      {BC_HEAT_FLUX, {1e305}, nullptr},
      {BC_HEAT_FLUX, {1}, "  Heat Flux = 1635339.84224"},
      {BCType(204), {0, 1e306, 0, 0, 0, 0}, nullptr},
      {BCType(204), {0, 2, 0, 0, 0, 0}, "  Pressure = 13789.5145863"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.row[c.row.size() == 1 ? 0 : 1]);
    CcxDeckContext ctx;
    std::string why;
    ASSERT_TRUE(DeckUnitSystem::forCase(*set, ctx.units, why)) << why;
    std::unique_ptr<CAEBC> bc(condition(7, c.type, "Hot", std::vector<bool>(c.row.size(), false), c.row));
    {
      std::ofstream out(dir / "bc");
      if (c.type == BC_HEAT_FLUX) {
        ElmerCtrlThermal w;
        w.setContext(&ctx);
        w.writeBCHeatFlux(1, 7, bc.get(), out);
      } else {
        ElmerCtrlCFD w;
        w.setContext(&ctx);
        w.writeBCInlet(1, 7, bc.get(), out);
      }
    }
    const std::string text = readFile(dir / "bc");
    if (!c.line) {
      EXPECT_TRUE(ctx.failed());
      EXPECT_NE(ctx.error.find("\"Hot\""), std::string::npos) << ctx.error;
      EXPECT_NE(ctx.error.find("overflows"), std::string::npos) << ctx.error;
      EXPECT_EQ(text, "");
      continue;
    }
    EXPECT_FALSE(ctx.failed()) << ctx.error;
    EXPECT_NE(text.find(std::string("\n") + c.line + "\n"), std::string::npos) << text;
  }
}

TEST(ElmerStructuralHelper, FrontIstrCardsAreThoseOfTheFrontIstrWriter) {
  const fs::path dir = ownFolder("elmer-front");
  CcxDeckContext ctx;
  CAESet* set = barCase(1, PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT, {CCX_STATIC}, nullptr);
  std::unique_ptr<CAESet> owner(set);
  std::string why;
  ASSERT_TRUE(DeckUnitSystem::forCase(*set, ctx.units, why));
  ElmerCtrlStructural elmer;
  elmer.setContext(&ctx);
  FrontCtrlStructural front;
  front.setContext(&ctx);
  std::unique_ptr<CAEBC> bc(condition(4, BC_FIXED_ROTATION, "r", {true, false, true}, {0.5, 0, -2}));
  auto both = [&](const std::function<void(std::ofstream&, bool)>& write) {
    {
      std::ofstream a(dir / "a"), b(dir / "b");
      write(a, true);
      write(b, false);
    }
    return std::make_pair(readFile(dir / "a"), readFile(dir / "b"));
  };
  for (bool transient : {false, true}) {
    GroupMap ge, gf;
    auto [x, y] = both([&](std::ofstream& o, bool mine) {
      if (mine) elmer.writeBCFixedRotation(4, transient, bc.get(), o, ge);
      else front.writeBCFixedRotation(4, transient, bc.get(), o, gf);
    });
    EXPECT_EQ(x, y);
    EXPECT_EQ(ge, gf);
    EXPECT_NE(x.find(", 4, 4, 0.0"), std::string::npos) << x;  // rotations are degrees of freedom 4 to 6
    auto [v, w] = both([&](std::ofstream& o, bool mine) {
      if (mine) elmer.writeBCVelocity(4, transient, bc.get(), o), elmer.writeReferenceTemperature(293.15, o);
      else front.writeBCVelocity(4, transient, bc.get(), o), front.writeReferenceTemperature(293.15, o);
    });
    EXPECT_EQ(v, w);
  }
  // Initial velocities under the starred header, "Nall" for every node.
  CAEIC on(7, BC_INITIAL_VELOCITY, "v", false, {}, {0, 2.5, 0});
  CAEIC all(8, BC_INITIAL_VELOCITY, "v", true, {}, {0, 2.5, 0});
  std::vector<CAEIC*> list{&on, &all};
  {
    std::ofstream o(dir / "ic");
    EXPECT_TRUE(elmer.writeICVelocity(list, o));
    std::vector<CAEIC*> none;
    EXPECT_TRUE(elmer.writeICAcceleration(none, o));
  }
  EXPECT_EQ(readFile(dir / "ic"), "*INITIAL CONDITION, TYPE=VELOCITY\n ID_7, 2, 2.5\n Nall, 2, 2.5\n");
}

TEST(ElmerInputFile, NumbersMatchTheElmerMeshOfTheSameCase) {
  Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  e.add(condition(Bottom, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
  e.add(condition(Top, BC_DISPLACEMENT, "Top", {false, false, true}, {0, 0, 0.1}));
  ASSERT_TRUE(e.write()) << e.writer.error();
  // The mesh side writes the Elmer mesh of the same bar after the input file: bodies are the part
  // ids, boundary tags the condition keys.
  const int n = 2;
  KMESHDataMesh mesh(1, true);
  const double xy[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int j = 0; j <= n; ++j)
    for (int c = 0; c < 4; ++c) mesh.add_node_and_id(xy[c][0], xy[c][1], double(j), 4 * j + c + 1);
  for (int k = 0; k < n; ++k) mesh.add_volume_and_id(4 * k + 1, 4 * k + 2, 4 * k + 3, 4 * k + 4, 4 * k + 5, 4 * k + 6, 4 * k + 7, 4 * k + 8, k + 1);
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* el = it->next();
    const_cast<KMDataMeshElem*>(el)->setPrimary(true);
    el->set_component_id(Part);
  }
  const KMDataFace* top = mesh.add_face_and_id(4 * n + 1, 4 * n + 4, 4 * n + 3, 4 * n + 2, 1000);
  top->set_paired_volume(std::uint64_t(n));
  top->set_paired_face(2);
  const KMDataFace* bottom = mesh.add_face_and_id(1, 2, 3, 4, 1001);
  bottom->set_paired_volume(1);
  bottom->set_paired_face(1);
  KMESHDataGroup end(Top, &mesh, KMDataElem_Face), start(Bottom, &mesh, KMDataElem_Face);
  end.add_id(1000);
  start.add_id(1001);
  for (KMESHDataGroup* g : {&end, &start}) {
    g->is_surface = true;
    g->set_group_type(GUIGroupBoundary);
    g->set_internal_name("G");
  }
  DriverElmerKMDataWriteMesh writer;
  writer.set_folder(QString::fromStdString(e.folder.string()));
  writer.set_mesh(&mesh);
  writer.add_mesh_bc_group(&end);
  writer.add_mesh_bc_group(&start);
  ASSERT_NE(writer.Execute(false), TRANSFER_NO_FILE);
  auto column = [](const fs::path& file, std::size_t k) {
    std::set<long> values;
    std::istringstream in(readFile(file));
    for (std::string l; std::getline(in, l);) {
      std::istringstream f(l);
      std::vector<long> row;
      for (long v; f >> v;) row.push_back(v);
      if (row.size() > k) values.insert(row[k]);
    }
    return values;
  };
  const std::set<long> bodies = column(e.folder / "mesh.elements", 1), tags = column(e.folder / "mesh.boundary", 1);
  const std::vector<SifSection> s = parsed(e.sif());
  std::set<long> targets, boundaries;
  for (const SifSection& x : s) {
    if (x.kind == "Body") targets.insert(std::stol(x.value("Target Bodies")));
    if (x.kind == "Boundary Condition") boundaries.insert(std::stol(x.value("Target Boundaries")));
  }
  EXPECT_EQ(targets, bodies);
  EXPECT_EQ(boundaries, tags);
  EXPECT_EQ(boundaries, (std::set<long>{Top, Bottom}));
}

// ElmerSolver numbers its Material sections 1 to their count and a body's "Material = k" names
// section k: the sections are numbered in the order the parts first use their materials,
// whatever the materials' ids (here 7, 12 and 3, the material 5 of the case gone from the parts),
// and every body names the section of its first material.
TEST(ElmerInputFile, MaterialSectionsAreNumberedOneToTheirCountAndBodiesNameThem) {
  Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC, 1);
  DeckMaterial twelve(12, 70e9, 0.33, 2700.0, 200.0, 900.0, 2.3e-5), three(3, 110e9, 0.34, 8900.0, 390.0, 385.0, 1.7e-5);
  auto part = [&](unsigned id, const char* name, std::vector<kvMat::MyMaterialBase*> materials) {
    auto* dc = new CAEDC(name, materials.front());
    dc->materials = materials;
    dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    e.set->dcSet->add(id, dc);
  };
  part(4, "Second", {&twelve});
  part(6, "Third", {&three, e.material.get()});
  part(9, "Fourth", {e.material.get()});
  e.add(condition(10, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
  ASSERT_TRUE(e.write()) << e.writer.error();
  const std::string text = e.sif();
  const std::vector<SifSection> s = parsed(text);
  std::vector<std::string> materials;
  std::map<std::string, std::string> bodies;
  for (const SifSection& x : s) {
    if (x.head.rfind("Material ", 0) == 0) materials.push_back(x.head);
    if (x.head.rfind("Body ", 0) == 0 && x.head.rfind("Body Force", 0) != 0)
      bodies[x.value("Target Bodies")] = x.value("Material");
  }
  EXPECT_EQ(materials, (std::vector<std::string>{"Material 1", "Material 2", "Material 3"})) << text;
  // Part 1 holds material 7, part 4 material 12, part 6 materials 3 and 7, part 9 material 7.
  EXPECT_EQ(bodies, (std::map<std::string, std::string>{{"1", "1"}, {"4", "2"}, {"6", "3"}, {"9", "1"}})) << text;
  // Each section is the one of its material.
  EXPECT_NE(text.find("Material 2\n  Name = \"Steel\"\n  Density = 2700\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Material 3\n  Name = \"Steel\"\n  Density = 8900\n"), std::string::npos) << text;
}

namespace {

// The rows of the heat expansion coefficient's table in the input, temperatures `t` (kelvin)
// and coefficients `a`, as Elmer reads them; false when the input has no such table.
bool expansionRows(const std::string& text, std::vector<double>& t, std::vector<double>& a) {
  const std::size_t head = text.find("Heat Expansion Coefficient = Variable Temperature");
  if (head == std::string::npos) return false;
  std::istringstream rows(text.substr(text.find("Real", head) + 4));
  for (std::string word; rows >> word && word != "End";) {
    t.push_back(std::stod(word));
    rows >> word;
    a.push_back(std::stod(word));
  }
  return true;
}

}  // namespace

// An instantaneous expansion coefficient strains from the stress-free temperature, which the case
// gives as its ambient (reference) temperature, in kelvin as every Elmer temperature; without it
// the material section could not be written at all. Ambient 22.3 degrees in an SI case (295.45 K)
// and in a millimetre case (in its degrees Celsius). (The heat study takes the conductivity.)
TEST(ElmerInputFile, AnInstantaneousExpansionStrainsFromTheCasesAmbientTemperature) {
  kvMat::MaterialHub::initialize(0);
  for (const auto& [units, ambient] : {std::pair{1u, 295.45}, std::pair{3u, 22.3}}) {
    kvMat::MyMaterial steel(7, "Steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                         new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, kvUnit::UnitType(161)));
    steel.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicInstantaneousThermalExpansion,
                         new kvMat::IsotropicInstantaneousThermalExpansion(kvMat::Float, 1.2e-5, kvUnit::UnitType(36)));
    for (ePhysicsType physics : {PHYSICS_STRUCTURAL, PHYSICS_THERMAL}) {
      const std::string text = barSifAtAmbient(units, physics, &steel, ambient, "elmer-stress-free");
      ASSERT_FALSE(text.empty());
      const std::vector<SifSection> sections = parsed(text);
      const SifSection* material = find(sections, "Material 1");
      ASSERT_TRUE(material) << text;
      EXPECT_EQ(material->value("Reference Temperature"), "295.45") << units << "\n" << text;
      EXPECT_EQ(material->value("Heat Expansion Coefficient"), "1.2e-05") << units << "\n" << text;
    }
  }
  kvMat::MaterialHub::destruct();
}

// Elmer strains a body by alpha(T) (T - Tref), Tref being its Reference Temperature: a secant
// coefficient given about a reference of its own (0 degrees Celsius here) goes out about the
// case's stress-free (ambient) temperature, 20 degrees, so that the body is free of strain there
// and heated to T strains by alpha(T) (T - 0) - alpha(20) (20 - 0), as the CalculiX deck has it.
// A constant keeps its value; a table over 0 to 200 degrees (1.0e-5 to 1.4e-5 per kelvin),
// read back as Elmer interpolates it, gives that strain at each temperature (of a study that
// solves the heat equation, whose temperature Elmer reads the table at).
TEST(ElmerInputFile, ASecantExpansionStrainsFromTheCasesAmbientTemperature) {
  kvMat::MaterialHub::initialize(0);
  auto alpha = [](double c) { return 1.0e-5 + 0.4e-5 * std::clamp(c, 0.0, 200.0) / 200.0; };
  for (bool table : {false, true}) {
    for (const auto& [units, ambient] : {std::pair{1u, 293.15}, std::pair{3u, 20.0}}) {
      kvMat::MyMaterial steel(7, "Steel");
      ASSERT_TRUE(addSecantSteel(steel, table));
      const std::string text =
          barSifAtAmbient(units, PHYSICS_STRUCTURAL, &steel, ambient, "elmer-secant-stress-free", true);
      ASSERT_FALSE(text.empty());
      const std::vector<SifSection> sections = parsed(text);
      const SifSection* material = find(sections, "Material 1");
      ASSERT_TRUE(material) << text;
      EXPECT_EQ(material->value("Reference Temperature"), "293.15") << units << "\n" << text;
      if (!table) {
        EXPECT_EQ(material->value("Heat Expansion Coefficient"), "1.2e-05") << units << "\n" << text;
        continue;
      }
      // The rows of the table, in kelvin, as Elmer reads them.
      std::vector<double> t, a;
      ASSERT_TRUE(expansionRows(text, t, a)) << text;
      ASSERT_EQ(t.size(), 2u) << text;
      auto elmer = [&](double kelvin) {
        const double f = (kelvin - t[0]) / (t[1] - t[0]);
        return (a[0] + f * (a[1] - a[0])) * (kelvin - 293.15);
      };
      for (double c : {20.0, 60.0, 120.0, 200.0}) {
        const double expected = alpha(c) * c - alpha(20.0) * 20.0;
        EXPECT_NEAR(elmer(c + 273.15), expected, 1e-9 + 1e-6 * std::fabs(expected)) << c << " degrees\n" << text;
      }
    }
  }
  kvMat::MaterialHub::destruct();
}

// The CalculiX and FrontISTR decks take a body free of strain at the temperature it starts at;
// Elmer strains it from its material's Reference Temperature, which is then that temperature and
// not the ambient one: the steel's secant table about 0 degrees (1.0e-5 to 1.4e-5 per kelvin over
// 0 to 200 degrees) of a bar that starts at 100 degrees, in a case at 20 degrees, strains by
// alpha(T) T - alpha(100) 100 at T. It went out about 20 degrees, 0.99e-3 more at every
// temperature. Parts of one material that start at different temperatures have no one Reference
// Temperature: refused, with both parts named; a material of their own each, they go out.
TEST(ElmerInputFile, ABodyIsFreeOfStrainAtItsInitialTemperature) {
  kvMat::MaterialHub::initialize(0);
  auto alpha = [](double c) { return 1.0e-5 + 0.4e-5 * std::clamp(c, 0.0, 200.0) / 200.0; };
  struct Case {
    const char* what;
    bool allBodies;    // the initial temperature on every part, else on the first alone
    bool ownMaterial;  // the second part has a material of its own
    bool written;
    unsigned units = 1;  // the case's system: 1 SI (kelvin), 3 mm-t-s (degrees Celsius)
  };
  const Case cases[] = {{"one part", true, false, true},
                        {"one part, mm-t-s case", true, false, true, 3},
                        {"two parts of one material, both preheated", true, false, true},
                        {"two parts of one material, one preheated", false, false, false},
                        {"two parts of two materials, one preheated", false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double kelvin = c.units == 1 ? 0.0 : 273.15;  // the case's temperatures in kelvin
    kvMat::MyMaterial steel(7, "Steel"), other(8, "Other");
    ASSERT_TRUE(addSecantSteel(steel, true));
    ASSERT_TRUE(addSecantSteel(other, true));
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC, c.units);
    e.set->dcSet->getDCs().at(Part)->materials = {&steel};
    e.set->systemPart->setAmbientTemp(293.15 - kelvin);
    e.set->solvePart->elmerEquationType = 2;  // the heat equation
    const bool twoParts = std::string(c.what).rfind("one part", 0) != 0;
    if (twoParts) {
      auto* second = new CAEDC("Second", e.material.get());
      second->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
      second->materials = {c.ownMaterial ? &other : &steel};
      e.set->dcSet->add(4, second);
    }
    e.set->icSet->addIC(new CAEIC(5, BC_INITIAL_TEMPERATURE, "Preheated", c.allBodies,
                                  c.allBodies ? std::vector<unsigned>{} : std::vector<unsigned>{Part}, {373.15 - kelvin}));
    writeFile(e.folder / "elmer_korvan.sif", "previous\n");
    ASSERT_EQ(e.write(), c.written) << e.writer.error();
    if (!c.written) {
      EXPECT_NE(e.writer.error().find("\"Steel\" of the parts"), std::string::npos) << e.writer.error();
      EXPECT_NE(e.writer.error().find("\"Second\""), std::string::npos) << e.writer.error();
      EXPECT_EQ(e.sif(), "previous\n");
      continue;
    }
    const std::string text = e.sif();
    const std::vector<SifSection> sections = parsed(text);
    const SifSection* first = find(sections, "Material 1");
    ASSERT_TRUE(first) << text;
    EXPECT_EQ(first->value("Reference Temperature"), "373.15") << text;
    std::vector<double> t, a;
    ASSERT_TRUE(expansionRows(text, t, a)) << text;
    ASSERT_GE(t.size(), 2u) << text;
    auto elmer = [&](double kelvin) {
      std::size_t k = 1;
      while (k + 1 < t.size() && kelvin > t[k]) ++k;
      const double f = (kelvin - t[k - 1]) / (t[k] - t[k - 1]);
      return (a[k - 1] + f * (a[k] - a[k - 1])) * (kelvin - 373.15);
    };
    for (double deg : {20.0, 60.0, 150.0, 200.0}) {
      const double expected = alpha(deg) * deg - alpha(100.0) * 100.0;
      EXPECT_NEAR(elmer(deg + 273.15), expected, 1e-9 + 1e-6 * std::fabs(expected)) << deg << " degrees\n" << text;
    }
    // The part that starts at the ambient temperature keeps it as its material's reference.
    if (c.ownMaterial) {
      const SifSection* second = find(sections, "Material 2");
      ASSERT_TRUE(second) << text;
      EXPECT_EQ(second->value("Reference Temperature"), "293.15") << text;
    }
  }
  kvMat::MaterialHub::destruct();
}

// Beyond its table the material holds its coefficient, and Elmer carries on the line of the
// table's last two rows: the secant table about 0 degrees (1.0e-5 to 1.4e-5 per kelvin over 0 to
// 200 degrees) of a bar heated to 300 degrees goes on to 300 degrees, where its row carries the
// strain from the stress-free 20 degrees, 1.4e-5 300 - 1.04e-5 20, over 280 kelvin. It stopped at
// 200 degrees, and Elmer's line through its last rows gave 4.59e-3 at 300 degrees for 3.99e-3.
TEST(ElmerInputFile, ExpansionTablesReachTheCasesTemperatures) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial steel(7, "Steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                         new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, kvUnit::UnitType(161)));
    auto* expansion = new kvMat::IsotropicThermalExpansion(1.2e-5, kvUnit::UnitType(35), 0.0, kvUnit::UnitType(32));
    ASSERT_TRUE(expansion->setTable({0.0, 200.0}, kvUnit::UnitType(32), {1.0e-5, 1.4e-5}, kvUnit::UnitType(35)));
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion, expansion);
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    e.set->dcSet->getDCs().at(Part)->materials = {&steel};
    e.set->systemPart->setAmbientTemp(293.15);
    e.set->solvePart->elmerEquationType = 2;  // the heat equation carries the temperature
    e.add(condition(7, BC_TEMPERATURE, "hot", {true}, {573.15}));
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::string text = e.sif();
    std::vector<double> t, a;
    ASSERT_TRUE(expansionRows(text, t, a)) << text;
    ASSERT_GE(t.size(), 2u) << text;
    EXPECT_DOUBLE_EQ(t.back(), 573.15) << text;
    // Elmer's value at 300 degrees: on the line through the rows about it, the last two beyond them.
    std::size_t i = 1;
    while (i + 1 < t.size() && t[i] < 573.15) ++i;
    const double alpha = a[i - 1] + (a[i] - a[i - 1]) * (573.15 - t[i - 1]) / (t[i] - t[i - 1]);
    const double expected = 1.4e-5 * 300.0 - 1.04e-5 * 20.0;
    EXPECT_NEAR(alpha * 280.0, expected, 1e-6 * expected) << text;
  }
  kvMat::MaterialHub::destruct();
}

// Writing the input file leaves the project's materials as they were: the stress-free and the
// case's temperatures and the temperature of its tables are the deck's, not the material's. The
// material files written from a material with an expansion table about 0 degrees, before and after
// an input file of a case at 20 degrees heated to 300 (solving the heat equation, and solving none,
// which reads the tables at 20 degrees), are the same; they were rebased about 20 degrees, and
// the FrontISTR one stretched to 300, once the deck had been written.
TEST(ElmerInputFile, WritingTheFileLeavesTheMaterialsAsTheyWere) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial steel(7, "Steel");
    ASSERT_TRUE(addSecantSteel(steel, true));
    const fs::path files = ownFolder("elmer-material-files");
    fs::remove_all(files);
    fs::create_directories(files);
    const std::string before = materialFiles(steel, files, {SOLVER_ELMER, SOLVER_FRONTISTR});
    ASSERT_NE(before.find("Heat Expansion Coefficient"), std::string::npos) << before;
    for (bool heat : {true, false}) {
      SCOPED_TRACE(heat ? "heat equation" : "no temperature");
      Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
      e.set->dcSet->getDCs().at(Part)->materials = {&steel};
      e.set->systemPart->setAmbientTemp(293.15);
      if (heat) {
        e.set->solvePart->elmerEquationType = 2;
        e.add(condition(7, BC_TEMPERATURE, "hot", {true}, {573.15}));
      }
      ASSERT_TRUE(e.write()) << e.writer.error();
      // The header's time of writing may differ by a second between the two files.
      auto undated = [](std::string text) {
        const std::size_t at = text.find("! translator on ");
        if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
        return text;
      };
      const std::string first = undated(e.sif());
      EXPECT_EQ(materialFiles(steel, files, {SOLVER_ELMER, SOLVER_FRONTISTR}), before);
      // And a second input file is the first.
      ASSERT_TRUE(e.write()) << e.writer.error();
      EXPECT_EQ(undated(e.sif()), first);
    }
  }
  kvMat::MaterialHub::destruct();
}

// The constants come from the units hub in the case's own units, as every other value of the
// case; the input file holds them in the deck's units: a centimetre or inch case goes out in SI,
// so the vacuum permittivity is 8.854e-12 F/m there, not the F/cm or F/in of the case.
TEST(ElmerInputFile, PhysicalConstantsGoOutInTheDecksUnits) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  struct Case {
    unsigned units;
    // The millimetre deck counts potentials in mV and charges in mC: its permittivity is
    // mC/(mV mm) = 1000 F/m.
    const char* permittivity;  // F/m in SI
    const char* permeability;  // H/m; mH/mm (the same number)
    const char* charge;        // C; mC
    const char* gas;           // J/(K mol); mJ/(K mol)
  };
  const Case table[] = {
      {1, "8.854187817e-12", "1.25663706212e-06", "1.602e-19", "8.314"},
      {3, "8.854187817e-15", "1.25663706212e-06", "1.602e-16", "8314"},
      {6, "8.854187817e-12", "1.25663706212e-06", "1.602e-19", "8.314"},   // cm-g-s case, SI deck
      {4, "8.854187817e-12", "1.25663706212e-06", "1.602e-19", "8.314"},   // inch case, SI deck
      {10, "8.854187817e-12", "1.25663706212e-06", "1.602e-19", "8.314"},  // foot case, SI deck
      // US engineering holds the gas constant in BTU/(lbmol R), as the other inch case does.
      {5, "8.854187817e-12", "1.25663706212e-06", "1.602e-19", "8.314"},
  };
  const kvUnit::UnitSystemsDS saved = hub->systems;
  for (const Case& c : table) {
    SCOPED_TRACE("unit system " + std::to_string(c.units));
    Elmer e(PHYSICS_ELECTROMAGNETICS, ANALYSIS_ELECTROSTATIC, c.units);
    // As the study gives them: the hub's values in the case's unit system.
    hub->systems.system = kvUnit::UnitSystemType(c.units);
    for (kvUnit::PhysicalConstantType kind : {kvUnit::VacuumPermittivity, kvUnit::VacuumPermeability,
                                              kvUnit::ElementaryCharge, kvUnit::MolarGasConstant})
      e.set->setPhysicsConstant(kind, {hub->getConstantValue(kind)});
    hub->systems = saved;
    e.add(condition(7, BC_VOLTAGE, "plate", {true}, {5}));
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::vector<SifSection> s = parsed(e.sif());
    const SifSection* constants = find(s, "Constants");
    ASSERT_NE(constants, nullptr) << e.sif();
    EXPECT_EQ(constants->value("Permittivity of Vacuum"), c.permittivity);
    EXPECT_EQ(constants->value("Permeability of Vacuum"), c.permeability);
    EXPECT_EQ(constants->value("Unit Charge"), c.charge);
    EXPECT_EQ(constants->value("Gas Constant"), c.gas);
  }
}

// The Faraday constant is the unit charge per mole, and the hub gives it in C/mol whatever the
// case's units: the millimetre deck, whose charges are mC, holds it in mC/mol, as its unit charge.
TEST(ElmerInputFile, TheFaradayConstantGoesOutInTheDecksChargeUnit) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const std::pair<unsigned, std::string> table[] = {{1, "96485.3"}, {3, "96485300"}, {6, "96485.3"}, {4, "96485.3"}};
  for (const auto& [units, faraday] : table) {
    SCOPED_TRACE("unit system " + std::to_string(units));
    Elmer e(PHYSICS_ELECTROMAGNETICS, ANALYSIS_ELECTROSTATIC, units);
    e.set->setPhysicsConstant(kvUnit::FaradayConstant, {hub->getConstantValue(kvUnit::FaradayConstant)});
    e.add(condition(7, BC_VOLTAGE, "plate", {true}, {5}));
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::string text = e.sif();
    EXPECT_NE(text.find("\n  Faraday Constant = " + faraday + "\n"), std::string::npos) << text;
  }
}

// The magnetic vector potential goes out in the deck's units, as the voltage does: an inch case
// holds it in lines per inch (3.937e-7 T m each) and writes T m into its SI deck.
TEST(ElmerBoundaryConditions, AMagneticVectorPotentialGoesOutInTheDecksUnits) {
  struct Case {
    unsigned units;
    std::vector<std::string> lines;
  };
  const Case table[] = {
      {1, {"Potential 1 = 1", "Potential 2 = 2", "Potential 3 = -3"}},
      {3, {"Potential 1 = 1", "Potential 2 = 2", "Potential 3 = -3"}},  // mT mm in both
      {4, {"Potential 1 = 3.93700787402e-07", "Potential 2 = 7.87401574803e-07", "Potential 3 = -1.1811023622e-06"}},
  };
  for (const Case& c : table) {
    Elmer e(PHYSICS_ELECTROMAGNETICS, ANALYSIS_MAGNETOSTATIC, c.units);
    e.add(condition(7, BC_MAGNETIC_VECTOR_POTENTIAL, "a", {true, true, true}, {1, 2, -3}));
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::vector<SifSection> s = parsed(e.sif());
    const SifSection* bc = find(s, "Boundary Condition 1");
    ASSERT_NE(bc, nullptr) << e.sif();
    std::vector<std::string> lines;
    for (const auto& [k, v] : bc->entries)
      if (k != "Target Boundaries" && k != "Name") lines.push_back(k + " = " + v);
    EXPECT_EQ(lines, c.lines) << "unit system " << c.units;
  }
}

// A parallel-plate capacitor, 0.01 m^2 plates 1 mm apart at 1 V: Q = eps0 A V / d = 8.854e-11 C.
// Worked out from the deck's own numbers (its vacuum permittivity, the plate's potential, the
// lengths in deck units, and its unit charge for the deck's charge unit), the charge is the same
// in SI and in the millimetre deck.
TEST(ElmerInputFile, APlateCapacitorsChargeFromTheDecksNumbersIsEps0AVOverD) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  for (unsigned units : {1u, 3u, 6u}) {
    SCOPED_TRACE("unit system " + std::to_string(units));
    Elmer e(PHYSICS_ELECTROMAGNETICS, ANALYSIS_ELECTROSTATIC, units);
    hub->systems.system = kvUnit::UnitSystemType(units);
    for (kvUnit::PhysicalConstantType kind : {kvUnit::VacuumPermittivity, kvUnit::ElementaryCharge})
      e.set->setPhysicsConstant(kind, {hub->getConstantValue(kind)});
    // One volt in the case's voltage unit.
    const double volt = hub->convertFromDefaultUnit(kvUnit::kvqVoltage, 1.0, kvUnit::UnitType(661));
    hub->systems = saved;
    e.add(condition(7, BC_VOLTAGE, "plate", {true}, {1.0 / volt}));
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::vector<SifSection> s = parsed(e.sif());
    const double eps0 = std::stod(find(s, "Constants")->value("Permittivity of Vacuum"));
    const double charge = std::stod(find(s, "Constants")->value("Unit Charge"));
    const double potential = std::stod(find(s, "Boundary Condition 1")->value("Potential"));
    DeckUnitSystem deck;
    std::string why;
    ASSERT_TRUE(DeckUnitSystem::forCase(*e.set, deck, why)) << why;
    const double metre = 1.0 / deck.lengthUnit();
    const double area = 0.01 * metre * metre, gap = 0.001 * metre;
    const double coulombs = eps0 * area * potential / gap * (1.602e-19 / charge);
    EXPECT_NEAR(coulombs, 8.854187817e-11, 1e-5 * 8.854e-11);
  }
}

// A constant that Elmer has no keyword for (the absolute zero) is left out with a warning; it
// never becomes a line without a keyword.
TEST(ElmerInputFile, AConstantWithoutAnElmerKeywordIsLeftOutWithAWarning) {
  Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC);
  e.set->setPhysicsConstant(kvUnit::AbsoluteZero, {-273.15});
  e.set->setPhysicsConstant(kvUnit::StefanBoltzmannConstant, {5.67e-8});
  ASSERT_TRUE(e.write()) << e.writer.error();
  const std::string text = e.sif();
  const std::vector<SifSection> s = parsed(text);
  ASSERT_NE(find(s, "Constants"), nullptr) << text;
  EXPECT_EQ(find(s, "Constants")->entries.size(), 1u) << text;
  EXPECT_EQ(text.find("  = "), std::string::npos) << text;
  ASSERT_EQ(e.writer.warnings().size(), 1u);
  EXPECT_NE(e.writer.warnings()[0].find("(8)"), std::string::npos) << e.writer.warnings()[0];
}

// The stress solver takes the body's stiffness from the material section's Youngs Modulus: a
// structural study of a material without an active isotropic elasticity (here a density and a
// conductivity; an orthotropic elasticity has no Elmer keywords either) is refused, where its section went out
// without a stiffness and the write reported success; a heat study of the same material is
// written, and the previous input file is kept by the refusal.
TEST(ElmerInputFile, AStructuralStudyRefusesAMaterialWithoutYoungsModulus) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial steel(7, "Steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
    steel.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
    kvMat::MyMaterial dense(8, "Dense");
    dense.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(2700.0, kvUnit::UnitType(10)));
    dense.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                         new kvMat::IsotropicThermalConductivity(kvMat::Float, 200.0, kvUnit::UnitType(161)));
    const fs::path folder = ownFolder("elmer-no-stiffness");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const struct {
      const char* what;
      kvMat::MyMaterial* material;
      ePhysicsType physics;
      bool written;
    } cases[] = {
        {"steel, structural", &steel, PHYSICS_STRUCTURAL, true},
        {"a density and a conductivity, structural", &dense, PHYSICS_STRUCTURAL, false},
        {"a density and a conductivity, heat", &dense, PHYSICS_THERMAL, true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string before = fs::exists(folder / "elmer_korvan.sif") ? readFile(folder / "elmer_korvan.sif") : "";
      CAERep repository;
      repository.add(1, barCase(1, c.physics, ANALYSIS_STATIC, {CCX_STATIC}, c.material));
      repository.setActiveDocument(1, "Bar", "Elmer");
      ElmerControl writer;
      EXPECT_EQ(writer.writeScripts(folder.string(), &repository), c.written) << writer.error();
      const std::string text = readFile(folder / "elmer_korvan.sif");
      if (c.written) {
        EXPECT_NE(text.find("  Name = \"" + std::string(c.material->getName().toStdString()) + "\""), std::string::npos)
            << text;
        EXPECT_EQ(text.find("Youngs Modulus") != std::string::npos, c.material == &steel) << text;
      } else {
        EXPECT_NE(writer.error().find("cannot be written for Elmer"), std::string::npos) << writer.error();
        EXPECT_EQ(text, before);
      }
    }
  }
  kvMat::MaterialHub::destruct();
}

// A temperature or heat flux on a face of a structural study is read by no solver of the input
// file (it solves no heat equation), so the part is not heated and no thermal strain results: a
// warning names each such condition. A heat study solves for the temperature and gets none.
// (A structural temperature that imposes a value refuses the file; this one is left free.)
TEST(ElmerInputFile, ATemperatureThatNoHeatSolverReadsIsNamedInAWarning) {
  for (ePhysicsType physics : {PHYSICS_STRUCTURAL, PHYSICS_THERMAL}) {
    SCOPED_TRACE(physics == PHYSICS_STRUCTURAL ? "structural" : "heat");
    Elmer e(physics, ANALYSIS_STATIC);
    e.add(condition(10, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
    e.add(condition(11, BC_TEMPERATURE, "Hot face", {physics == PHYSICS_THERMAL}, {393.15}));
    e.add(condition(12, BC_HEAT_FLUX, "Warm face", {true}, {1500.0}));
    ASSERT_TRUE(e.write()) << e.writer.error();
    bool hot = false, warm = false, base = false;
    for (const std::string& w : e.writer.warnings()) {
      hot = hot || w.find("\"Hot face\" acts on nothing") != std::string::npos;
      warm = warm || w.find("\"Warm face\" acts on nothing") != std::string::npos;
      base = base || w.find("Base") != std::string::npos;
    }
    EXPECT_EQ(hot, physics == PHYSICS_STRUCTURAL);
    EXPECT_EQ(warm, physics == PHYSICS_STRUCTURAL);
    EXPECT_FALSE(base);
    // The sections stay as they were.
    if (physics == PHYSICS_THERMAL) {
      EXPECT_NE(e.sif().find("  Temperature = 393.15\n"), std::string::npos) << e.sif();
    }
  }
}

// A structural study that imposes a temperature on a face and solves no heat equation would be
// solved cold: no solver reads the temperature, so a bar held at both ends and heated showed no
// thermal stress, and the file was reported written with a warning. It is refused, naming the
// load, and the previous file stays; a study whose solvers include the heat equation carries the
// temperature to the stress solver and is written.
TEST(ElmerInputFile, AStructuralTemperatureNoHeatSolverReadsRefusesTheFile) {
  for (bool heat : {false, true}) {
    SCOPED_TRACE(heat ? "with a heat solver" : "structural alone");
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    if (heat) e.set->solvePart->elmerEquationType = 2;  // the heat equation
    e.add(condition(10, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
    e.add(condition(11, BC_TEMPERATURE, "Hot face", {true}, {393.15}));
    writeFile(e.folder / "elmer_korvan.sif", "previous\n");
    EXPECT_EQ(e.write(), heat) << e.writer.error();
    if (heat) {
      EXPECT_NE(e.sif().find("  Temperature = 393.15\n"), std::string::npos) << e.sif();
      continue;
    }
    EXPECT_NE(e.writer.error().find("temperature load \"Hot face\""), std::string::npos) << e.writer.error();
    EXPECT_EQ(e.sif(), "previous\n");
  }
}

// An initial condition left blank (the unset marker) or not a number has no value for the
// solver: a blank temperature went out as 273.15 K from a Celsius case and as 7.9e-31 K from a
// kelvin one, the start of a transient heat run, and a NaN as "nan". The file is refused and
// the previous one kept.
TEST(ElmerInputFile, AnInitialConditionLeftBlankIsRefused) {
  struct Case {
    const char* what;
    unsigned units;
    ePhysicsType physics;
    BCType type;
    std::vector<double> values;
  };
  const double blank = kvUnit::invalidValue();
  const std::vector<Case> table = {
      {"temperature blank, Celsius case", 3, PHYSICS_THERMAL, BC_INITIAL_TEMPERATURE, {blank}},
      {"temperature blank, kelvin case", 1, PHYSICS_THERMAL, BC_INITIAL_TEMPERATURE, {blank}},
      {"temperature not a number", 1, PHYSICS_THERMAL, BC_INITIAL_TEMPERATURE, {std::nan("")}},
      {"velocity with a blank component", 1, PHYSICS_STRUCTURAL, BC_INITIAL_VELOCITY, {0.0, blank, 0.0}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Elmer e(c.physics, ANALYSIS_TRANSIENT, c.units);
    e.set->icSet->addIC(new CAEIC(5, c.type, "start", false, {Part}, c.values));
    e.set->dcSet->getDCs().at(Part)->initialConditionIds = {5};
    if (c.physics == PHYSICS_THERMAL) e.add(condition(7, BC_TEMPERATURE, "hot", {true}, {350.0}));
    writeFile(e.folder / "elmer_korvan.sif", "previous input\n");
    EXPECT_FALSE(e.write()) << e.sif();
    EXPECT_NE(e.writer.error().find("initial condition \"start\""), std::string::npos) << e.writer.error();
    EXPECT_EQ(e.sif(), "previous input\n");
  }
}

// The input file has no section for a film, radiation, heat flow or nodal heat flux: a heat study
// holding one was written without it and reported as written (a slab held at 20 degrees on one
// face and cooled by a film on the other came out at 20 degrees throughout; one heated by 10 W
// into each node of a group stood at 20 degrees). Such a study is refused and the previous file
// kept; an insulated face, the natural condition, and a heat condition of a study that solves no
// heat equation are still only named.
TEST(ElmerInputFile, AHeatStudyWhoseHeatConditionHasNoSectionIsRefused) {
  struct Case {
    const char* what;
    ePhysicsType physics;
    BCType type;
    std::vector<double> values;
    bool stepOne;
    const char* refusal;  ///< nullptr: written, with a warning
  };
  const std::vector<Case> table = {
      {"film", PHYSICS_THERMAL, BC_CONVECTION, {25.0, 300.0}, true, "convection \"side\""},
      {"radiation", PHYSICS_THERMAL, BC_RADIATION, {0.5, 300.0}, true, "radiation \"side\""},
      {"heat flow", PHYSICS_THERMAL, BC_HEAT_FLOW, {200.0}, true, "heat flow \"side\""},
      {"nodal heat flux", PHYSICS_THERMAL, BC_NODAL_HEAT_FLUX, {10.0}, true, "nodal heat flux \"side\""},
      {"nodal heat flux of a structural study", PHYSICS_STRUCTURAL, BC_NODAL_HEAT_FLUX, {10.0}, true, nullptr},
      {"film without a step-1 row", PHYSICS_THERMAL, BC_CONVECTION, {25.0, 300.0}, false, nullptr},
      {"insulated face", PHYSICS_THERMAL, BC_PERFECTLY_INSULATED, {0.0}, true, nullptr},
      {"film of a structural study", PHYSICS_STRUCTURAL, BC_CONVECTION, {25.0, 300.0}, true, nullptr},
  };
  for (eAnalysisType analysis : {ANALYSIS_STATIC, ANALYSIS_TRANSIENT}) {
    for (const Case& c : table) {
      SCOPED_TRACE(std::string(c.what) + "/" + std::to_string(int(analysis)));
      Elmer e(c.physics, analysis);
      e.set->icSet->addIC(new CAEIC(90, BC_INITIAL_TEMPERATURE, "T0", true, {}, {293.15}));
      if (c.physics == PHYSICS_THERMAL) e.add(condition(7, BC_TEMPERATURE, "base", {true}, {293.15}));
      else e.add(condition(7, BC_FIXED_SUPPORT, "base", {true, true, true}, {0, 0, 0}));
      e.add(condition(9, c.type, "side", std::vector<bool>(c.values.size(), true), c.values, c.stepOne));
      writeFile(e.folder / "elmer_korvan.sif", "previous input\n");
      if (c.refusal) {
        EXPECT_FALSE(e.write()) << e.sif();
        EXPECT_NE(e.writer.error().find(c.refusal), std::string::npos) << e.writer.error();
        EXPECT_EQ(e.sif(), "previous input\n");
        continue;
      }
      ASSERT_TRUE(e.write()) << e.writer.error();
      const std::vector<SifSection> s = parsed(e.sif());
      ASSERT_NE(find(s, "Boundary Condition 1"), nullptr);
      EXPECT_EQ(find(s, "Boundary Condition 2"), nullptr);
      if (c.stepOne) {
        EXPECT_FALSE(e.writer.warnings().empty());
      }
    }
  }
}

// The input file holds each boundary condition and body force with its values of load step 1
// for the whole run. A transient heat study of two steps whose face temperature rose from 300 K
// to 400 K in step 2 went out at 300 K throughout, reported written. A condition that changes
// after step 1 refuses the file, naming it and the step, and the previous file stays; one that
// holds its values in both steps is written as before.
TEST(ElmerInputFile, AConditionThatChangesAfterLoadStep1RefusesTheFile) {
  struct Case {
    const char* what;
    double second;  // the step-2 value of the temperature, or of the body force's z component
    bool body;
    bool refused;
  };
  const std::vector<Case> table = {{"a temperature that rises", 400, false, true},
                                   {"a temperature held", 300, false, false},
                                   {"a body force that grows", -2000, true, true},
                                   {"a body force held", -1000, true, false}};
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Elmer e(c.body ? PHYSICS_STRUCTURAL : PHYSICS_THERMAL, c.body ? ANALYSIS_STATIC : ANALYSIS_TRANSIENT);
    ASSERT_TRUE(e.set->solvePart->setStepEndTimes(2, {1.0, 2.0}));
    e.set->solvePart->setAnalysisType({CCX_STATIC, CCX_STATIC});
    if (c.body) {
      e.add(condition(Base, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
      auto* weight = new CAEBodyC(8);
      weight->setCombo(8, "weight", BC_BODY_FORCE, 3);
      weight->allBodies = true;
      weight->addStep(1, 1.0, {true, true, true}, {0, 0, -1000}, kvGph::ConditionStepValue);
      weight->addStep(2, 2.0, {true, true, true}, {0, 0, c.second}, kvGph::ConditionStepValue);
      e.set->dcSet->add(8u, weight);
    } else {
      e.set->icSet->addIC(new CAEIC(90, BC_INITIAL_TEMPERATURE, "T0", true, {}, {300.0}));
      CAEBC* hot = condition(Top, BC_TEMPERATURE, "Hot", {true}, {300});
      hot->addStep(2, 2.0, {true}, {c.second}, kvGph::ConditionStepValue);
      e.add(hot);
    }
    writeFile(e.folder / "elmer_korvan.sif", "old\n");
    if (!c.refused) {
      EXPECT_TRUE(e.write()) << e.writer.error();
      continue;
    }
    EXPECT_FALSE(e.write()) << e.sif();
    const std::string name = c.body ? "\"weight\" changes in load step 2" : "\"Hot\" changes in load step 2";
    EXPECT_NE(e.writer.error().find(name), std::string::npos) << e.writer.error();
    EXPECT_EQ(e.sif(), "old\n");
  }
}

namespace {

// Writes the input file over a previous one: without a reason it is written; with one it is
// refused with the reason in its error, and the previous file stays as it was.
void expectWrittenOrRefused(Elmer& e, const char* reason) {
  writeFile(e.folder / "elmer_korvan.sif", "previous\n");
  if (!reason) {
    EXPECT_TRUE(e.write()) << e.writer.error();
    return;
  }
  EXPECT_FALSE(e.write()) << e.sif();
  EXPECT_NE(e.writer.error().find(reason), std::string::npos) << e.writer.error();
  EXPECT_EQ(e.sif(), "previous\n");
}

}  // namespace

// The input file has no section for a force, a nodal force, a moment, a pressure, a gravity, a
// body acceleration or a rotational velocity: a structural study that held one was written
// without it, with a warning, and the stress solver found the bar unloaded (a pulled bar showed
// no displacement, and a spinning one went out without a Body Force section). Such a
// study is refused, naming the load, and the previous file stays; a body force, which has its
// Body Force section, a load of 0 and a modal study, which takes no loads, are written.
TEST(ElmerInputFile, AStructuralLoadWithoutASectionRefusesTheFile) {
  struct Case {
    const char* what;
    int type;
    bool body;
    std::vector<double> values;
    eAnalysisType analysis;
    const char* reason;  // null: written
  };
  const std::vector<Case> table = {
      {"force", BC_FORCE, false, {0, 0, 100}, ANALYSIS_STATIC, "the force \"Load\" has no card in the Elmer input file"},
      {"nodal force", BC_NODAL_FORCE, false, {0, 5, 0, 0, 0, 0}, ANALYSIS_STATIC, "the nodal force \"Load\""},
      {"pressure", BC_PRESSURE, false, {2.5e6}, ANALYSIS_TRANSIENT, "the pressure \"Load\""},
      {"moment", 12, false, {0, 0, 40}, ANALYSIS_STATIC, "the moment \"Load\""},
      {"gravity", BC_EARTH_GRAVITY, true, {0, 0, -9.81}, ANALYSIS_STATIC, "the gravity \"Load\""},
      {"body acceleration", BC_BODY_ACCELERATION, true, {3, 0, 0}, ANALYSIS_STATIC, "the body acceleration \"Load\""},
      {"rotational velocity", BC_ROTATIONAL_VELOCITY, true, {100, 0, 0, 0, 0, 0, 1}, ANALYSIS_TRANSIENT,
       "the rotational velocity \"Load\" has no card in the Elmer input file"},
      {"a rotational velocity of 0", BC_ROTATIONAL_VELOCITY, true, {0, 0, 0, 0, 0, 0, 1}, ANALYSIS_STATIC, nullptr},
      {"body force", BC_BODY_FORCE, true, {0, 0, -1e4}, ANALYSIS_STATIC, nullptr},
      {"a force of 0", BC_FORCE, false, {0, 0, 0}, ANALYSIS_STATIC, nullptr},
      {"a gravity in a modal study", BC_EARTH_GRAVITY, true, {0, 0, -9.81}, ANALYSIS_MODAL, nullptr},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Elmer e(PHYSICS_STRUCTURAL, c.analysis);
    e.add(condition(Base, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
    if (c.body) {
      auto* body = new CAEBodyC(8);
      body->setCombo(8, "Load", BCType(c.type), 3);
      body->allBodies = true;
      body->addStep(1, 1.0, std::vector<bool>(c.values.size(), true), c.values, kvGph::ConditionStepValue);
      e.set->dcSet->add(8u, body);
    } else {
      e.add(condition(Top, BCType(c.type), "Load", std::vector<bool>(c.values.size(), true), c.values));
    }
    expectWrittenOrRefused(e, c.reason);
  }
}

// A modal study that asks for no modes went out as "Eigen System Values = Integer 0", an eigen
// analysis of nothing that the eigensolver refuses; it is refused, as by the Nastran and APDL
// decks, and the previous file stays.
TEST(ElmerInputFile, AModalStudyOfNoModesIsRefused) {
  for (unsigned modes : {0u, 6u}) {
    SCOPED_TRACE(modes);
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_MODAL);
    e.set->solvePart->elmerEquationType = 1;
    e.set->solvePart->modeCount = modes;
    e.add(condition(Base, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
    writeFile(e.folder / "elmer_korvan.sif", "previous\n");
    if (modes) {
      ASSERT_TRUE(e.write()) << e.writer.error();
      EXPECT_EQ(find(parsed(e.sif()), "Solver 1")->value("Eigen System Values"), "Integer 6") << e.sif();
      continue;
    }
    EXPECT_FALSE(e.write()) << e.sif();
    EXPECT_NE(e.writer.error().find("the modal study asks for no modes"), std::string::npos) << e.writer.error();
    EXPECT_EQ(e.sif(), "previous\n");
  }
}

// The eigen analysis takes the mass from the material sections' densities, and a transient one
// its inertia: a modal or transient study of a part whose material has none went out with a
// material section without Density, and the part had stiffness and no mass. It is refused,
// naming the material and the part, and the previous file stays; with a density it is written.
TEST(ElmerInputFile, AModalOrTransientStudyRefusesAPartWhoseMaterialHasNoDensity) {
  caseTest::expectMassStudiesNeedADensity(
      [](eAnalysisType analysis, const std::string&, kvMat::MyMaterial& steel) {
        Elmer e(PHYSICS_STRUCTURAL, analysis);
        e.set->solvePart->modeCount = 4;
        e.set->dcSet->getDCs().at(Part)->materials = {&steel};
        e.add(condition(Base, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
        writeFile(e.folder / "elmer_korvan.sif", "previous\n");
        const bool written = e.write();
        return caseTest::MassStudyDeck{e.sif(), e.writer.error(), written};
      },
      "previous\n", "Density");
}

// The input file has no section for a spring, a remote displacement or a periodic condition: a
// structural study held by one was written without it, with a warning, and solved free where it
// was held. It is refused, naming the support, and the previous file stays; a spring of
// stiffness 0 holds nothing and is written.
TEST(ElmerInputFile, ASupportWithoutASectionRefusesTheFile) {
  struct Case {
    const char* what;
    BCType type;
    std::vector<bool> flags;
    std::vector<double> values;
    const char* reason;  // null: written
  };
  const std::vector<Case> table = {
      {"spring", BC_SPRING, {true}, {2e5}, "the spring \"Held\" has no card in the Elmer input file"},
      {"remote displacement", BC_REMOTE_DISPLACEMENT, std::vector<bool>(6, true), std::vector<double>(6, 0),
       "the remote displacement \"Held\""},
      {"periodic condition", BC_PERIODIC, {true}, {0}, "the periodic condition \"Held\""},
      {"spring of stiffness 0", BC_SPRING, {true}, {0}, nullptr},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    e.add(condition(Base, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
    e.add(condition(Top, c.type, "Held", c.flags, c.values));
    expectWrittenOrRefused(e, c.reason);
  }
}

// The stress solver's variable is Displacement: an imposed velocity of a transient structural
// study went out as a "Velocity 1 = ..." section that no solver of the file reads (and an
// imposed acceleration as none), so the face it drives moved freely and the file was reported
// written. Such a study is refused, naming the condition; a velocity that imposes no component
// is written.
TEST(ElmerInputFile, AnImposedVelocityOfATransientStructuralStudyIsRefused) {
  struct Case {
    const char* what;
    BCType type;
    std::vector<bool> flags;
    const char* reason;  // null: written
  };
  const std::vector<Case> table = {
      {"velocity", BC_VELOCITY, {false, false, true}, "the velocity \"Driven\""},
      {"acceleration", BC_ACCELERATION, {true, false, false}, "the acceleration \"Driven\""},
      {"velocity imposing nothing", BC_VELOCITY, {false, false, false}, nullptr},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT);
    e.add(condition(Base, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
    e.add(condition(Top, c.type, "Driven", c.flags, {0, 0, 2.5}));
    expectWrittenOrRefused(e, c.reason);
  }
}

// The heat solver conducts heat by the material section's Heat Conductivity and, in a transient
// study, stores it by its Density and Heat Capacity: a heat study of a part whose material gave
// none of one (or only an orthotropic conductivity, which the section has no keyword for) went
// out without it and was reported written. It is refused, naming the material, the part and the
// property, and the previous file stays; a steady study needs no density or specific heat, and
// the material section of a file written holds the keywords the heat solver reads.
TEST(ElmerInputFile, AHeatStudyRefusesAPartWhoseMaterialCannotConductOrStoreHeat) {
  kvMat::MaterialHub::initialize(0);
  {
    using Kind = kvMat::MatPropertyType;
    const kvUnit::UnitType wMK = kvUnit::UnitType(161);
    const auto steel = [&](const char* name, bool conducts, bool density, bool specificHeat) {
      auto m = std::make_unique<kvMat::MyMaterial>(7, name);
      if (conducts)
        m->addMatProperty(Kind::IsotropicThermalConductivity, new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, wMK));
      else
        m->addMatProperty(Kind::OrthotropicThermalConductivity,
                          new kvMat::OrthotropicThermalConductivity(50.0, wMK, 40.0, wMK, 30.0, wMK));
      if (density) m->addMatProperty(Kind::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
      if (specificHeat)
        m->addMatProperty(Kind::SpecificHeatCp, new kvMat::SpecificHeatCp(kvMat::Float, 460.0, kvUnit::UnitType(81)));
      return m;
    };
    const auto full = steel("Steel", true, true, true), light = steel("Light steel", true, false, true),
               cold = steel("Cold steel", true, true, false), grained = steel("Grained steel", false, true, true),
               bare = steel("Bare steel", true, false, false);
    const struct {
      const char* what;
      kvMat::MyMaterial* material;
      eAnalysisType analysis;
      const char* lacking;  // null: written
    } table[] = {
        {"transient, no density", light.get(), ANALYSIS_TRANSIENT, "no active density"},
        {"transient, no specific heat", cold.get(), ANALYSIS_TRANSIENT, "no active specific heat"},
        {"transient, an orthotropic conductivity alone", grained.get(), ANALYSIS_TRANSIENT,
         "no active isotropic thermal conductivity"},
        {"steady, an orthotropic conductivity alone", grained.get(), ANALYSIS_STATIC,
         "no active isotropic thermal conductivity"},
        {"steady, no density or specific heat", bare.get(), ANALYSIS_STATIC, nullptr},
        {"transient, all three", full.get(), ANALYSIS_TRANSIENT, nullptr},
    };
    for (const auto& c : table) {
      SCOPED_TRACE(c.what);
      Elmer e(PHYSICS_THERMAL, c.analysis);
      e.set->dcSet->getDCs().at(Part)->materials = {c.material};
      e.set->icSet->addIC(new CAEIC(90, BC_INITIAL_TEMPERATURE, "T0", true, {}, {300.0}));
      e.add(condition(Base, BC_TEMPERATURE, "Base", {true}, {373.15}));
      writeFile(e.folder / "elmer_korvan.sif", "previous\n");
      EXPECT_EQ(e.write(), !c.lacking) << e.writer.error();
      if (c.lacking) {
        for (const std::string& word : {"\"" + c.material->getName().toStdString() + "\"", std::string("\"Bar\""),
                                        std::string(c.lacking)})
          EXPECT_NE(e.writer.error().find(word), std::string::npos) << word << ": " << e.writer.error();
        EXPECT_EQ(e.sif(), "previous\n");
        continue;
      }
      const std::vector<SifSection> s = parsed(e.sif());
      const SifSection* material = find(s, "Material 1");
      ASSERT_NE(material, nullptr) << e.sif();
      EXPECT_EQ(material->value("Heat Conductivity"), "50") << e.sif();
      if (c.analysis == ANALYSIS_TRANSIENT) {
        EXPECT_EQ(material->value("Density"), "7850") << e.sif();
        EXPECT_EQ(material->value("Heat Capacity"), "460") << e.sif();
      }
    }
  }
  kvMat::MaterialHub::destruct();
}

// ElmerSolver stops at a linear-solver method it has no name for ("Unknown direct solver
// method"): a program-controlled method, or one Elmer does not have, went out as
// "UnknownDirectSolver" or "UnknownIterativeSolver". Such a keyword is left out, so that
// ElmerSolver takes its default, and a method the study chose is named in a warning; every
// method written is one of those the Elmer manual lists.
TEST(ElmerInputFile, LinearSolverMethodsAreElmersOwnOrLeftOut) {
  const std::map<std::string, std::set<std::string>> elmerWords = {
      {"Linear System Direct Method", {"banded", "umfpack", "mumps", "pardiso", "cpardiso", "superlu", "cholmod", "spqr", "permon"}},
      {"Linear System Iterative Method",
       {"cg", "cgs", "bicgstab", "bicgstabl", "bicgstab2", "tfqmr", "gmres", "gcr", "idrs", "jacobi", "richardson", "sgs"}},
      {"Linear System Preconditioning",
       {"none", "diagonal", "ilu0", "ilu1", "ilu2", "ilut", "bilu0", "bilu1", "multigrid", "parasails", "boomeramg", "vanka"}}};
  struct Case {
    const char* what;
    LinearSolverType linear;
    eDirectMethodType direct;
    eIterativeMethodType iterative;
    eKrylovPreconditioner preconditioner;
    const char* written;  // the keyword that goes out with an Elmer word, or nullptr
    const char* warned;   // the method named in a warning, or nullptr
  };
  const Case table[] = {
      {"direct, program controlled", LINEAR_DIRECT, DIRECT_PROGRAM_CONTROLLED, ITERATIVE_CG, PRECOND_ILU, nullptr, nullptr},
      {"direct, MUMPS", LINEAR_DIRECT, DIRECT_MUMPS, ITERATIVE_CG, PRECOND_ILU, "Linear System Direct Method", nullptr},
      {"direct, STRUMPACK", LINEAR_DIRECT, DIRECT_STRUMPACK, ITERATIVE_CG, PRECOND_ILU, nullptr, "direct method 7"},
      {"iterative, program controlled", LINEAR_ITERATIVE, DIRECT_MUMPS, ITERATIVE_PROGRAM_CONTROLLED, PRECOND_ILU,
       "Linear System Preconditioning", nullptr},
      {"iterative, FGMRES", LINEAR_ITERATIVE, DIRECT_MUMPS, ITERATIVE_FGMRES, PRECOND_ILU, "Linear System Preconditioning",
       "iterative method 4"},
      {"iterative, GMRES with LU-SGS", LINEAR_ITERATIVE, DIRECT_MUMPS, ITERATIVE_GMRES, PRECOND_LU_SGS,
       "Linear System Iterative Method", "preconditioner 4"},
      {"iterative, GMRES with ILU", LINEAR_ITERATIVE, DIRECT_MUMPS, ITERATIVE_GMRES, PRECOND_ILU,
       "Linear System Iterative Method", nullptr},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC);
    e.add(condition(2, BC_TEMPERATURE, "Cold", {true}, {300}));
    CAESolve& solve = *e.set->solvePart;
    solve.linearSolver = c.linear;
    solve.directMethod = c.direct;
    solve.iterativeMethod = c.iterative;
    solve.preconditioner = c.preconditioner;
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::vector<SifSection> s = parsed(e.sif());
    const SifSection* solver = find(s, "Solver 1");
    ASSERT_NE(solver, nullptr) << e.sif();
    for (const auto& [keyword, words] : elmerWords) {
      if (!solver->has(keyword)) continue;
      std::string word = solver->value(keyword);
      for (char& ch : word) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_EQ(words.count(word), 1u) << keyword << " = " << solver->value(keyword);
    }
    if (c.written) {
      EXPECT_TRUE(solver->has(c.written)) << e.sif();
    }
    if (c.linear == LINEAR_DIRECT) {
      EXPECT_EQ(solver->has("Linear System Direct Method"), c.written != nullptr) << e.sif();
    }
    bool named = false;
    for (const std::string& w : e.writer.warnings()) named = named || (c.warned && w.find(c.warned) != std::string::npos);
    EXPECT_EQ(named, c.warned != nullptr) << ::testing::PrintToString(e.writer.warnings());
  }
}

// ElmerSolver runs a steady-state or a transient simulation, of a coordinate system and an
// equation it names: a study of another kind (a response spectrum, an acoustic or an
// electromagnetic wave study, or one whose analysis is not set) went out as "Simulation Type =
// UnknownSimType", which ElmerSolver stops at, and the file was reported written. It is
// refused, naming the study's kind, and the old file stays.
TEST(ElmerInputFile, AStudyOfNoElmerSimulationTypeIsRefused) {
  struct Case {
    ePhysicsType physics;
    eAnalysisType analysis;
    const char* simulation;  // nullptr: refused
  };
  const Case table[] = {
      {PHYSICS_STRUCTURAL, ANALYSIS_STATIC, "Steady State"},
      {PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT, "Transient"},
      {PHYSICS_STRUCTURAL, ANALYSIS_MODAL, "Steady State"},
      {PHYSICS_THERMAL, ANALYSIS_STATIC, "Steady State"},
      {PHYSICS_ELECTROMAGNETICS, ANALYSIS_ELECTROSTATIC, "Steady State"},
      {PHYSICS_STRUCTURAL, ANALYSIS_RESPONSE_SPECTRUM, nullptr},
      {PHYSICS_STRUCTURAL, ANALYSIS_UNDEFINED, nullptr},
      {PHYSICS_THERMAL, ANALYSIS_MODAL, nullptr},
      {PHYSICS_ACOUSTIC, ANALYSIS_STATIC, nullptr},
      {PHYSICS_ELECTROMAGNETICS, ANALYSIS_EM_DRIVEN, nullptr},
  };
  for (const Case& c : table) {
    SCOPED_TRACE("physics " + std::to_string(int(c.physics)) + ", analysis " + std::to_string(int(c.analysis)));
    Elmer e(c.physics, c.analysis);
    e.set->solvePart->modeCount = 4;
    if (c.physics == PHYSICS_STRUCTURAL)
      e.add(condition(2, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
    if (c.physics == PHYSICS_THERMAL) e.add(condition(2, BC_TEMPERATURE, "Cold", {true}, {300}));
    writeFile(e.folder / "elmer_korvan.sif", "old\n");
    const bool written = e.write();
    EXPECT_EQ(written, c.simulation != nullptr) << e.writer.error() << "\n" << e.sif();
    if (!c.simulation) {
      EXPECT_NE(e.writer.error().find("Elmer"), std::string::npos) << e.writer.error();
      EXPECT_EQ(e.sif(), "old\n");
      continue;
    }
    const std::vector<SifSection> s = parsed(e.sif());
    const SifSection* simulation = find(s, "Simulation");
    EXPECT_NE(simulation, nullptr) << e.sif();
    if (simulation) {
      EXPECT_EQ(simulation->value("Simulation Type"), c.simulation);
    }
  }
  // A coordinate system that is not set has no Elmer name either.
  Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  e.add(condition(2, BC_FIXED_SUPPORT, "Base", {true, true, true}, {0, 0, 0}));
  e.set->systemPart->setDimensionType(DIM_UNDEFINED);
  writeFile(e.folder / "elmer_korvan.sif", "old\n");
  EXPECT_FALSE(e.write()) << e.sif();
  EXPECT_NE(e.writer.error().find("coordinate system"), std::string::npos) << e.writer.error();
  EXPECT_EQ(e.sif(), "old\n");
}

// The values of the input file keep the digits of the case: six digits made a time step of
// 1/3 s "0.333333", so that a load step of three such steps ended 1e-6 s short of its end
// time, and cut an imposed displacement of 1.23456789 mm (or an initial one) to 1.23457 mm.
TEST(ElmerInputFile, NumbersKeepTheDigitsOfTheCase) {
  {
    Elmer e(PHYSICS_THERMAL, ANALYSIS_TRANSIENT);
    e.set->icSet->addIC(new CAEIC(90, BC_INITIAL_TEMPERATURE, "T0", true, {}, {300.0}));
    ASSERT_TRUE(e.set->solvePart->setStepEndTimes(2, {1.0, 2.0}));
    SubstepData sub;
    sub.autoTimeStepping = 2;
    sub.defineBy = 1;
    sub.initialTimeStep = sub.minimumTimeStep = sub.maximumTimeStep = 1.0 / 3.0;
    ASSERT_TRUE(e.set->solvePart->setSubstepSettings(sub));
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::vector<SifSection> s = parsed(e.sif());
    const SifSection* sim = find(s, "Simulation");
    ASSERT_NE(sim, nullptr);
    std::istringstream intervals(sim->value("Timestep Intervals")), sizes(sim->value("Timestep Sizes"));
    double end = 0.0, size = 0.0;
    int count = 0, steps = 0;
    while (intervals >> count && sizes >> size) {
      end += count * size;
      EXPECT_NEAR(end, double(++steps), 1e-10) << sim->value("Timestep Sizes");
    }
    EXPECT_EQ(steps, 2) << e.sif();
  }
  Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  e.add(condition(2, BC_DISPLACEMENT, "Pull", {true, true, true}, {0, 0, 0.00123456789}));
  e.set->icSet->addIC(new CAEIC(91, BC_INITIAL_DISPLACEMENT, "Shift", true, {}, {0.00123456789, 0, 0}));
  ASSERT_TRUE(e.write()) << e.writer.error();
  const std::vector<SifSection> s = parsed(e.sif());
  const SifSection* bc = find(s, "Boundary Condition 1");
  const SifSection* ic = find(s, "Initial Condition 1");
  ASSERT_NE(bc, nullptr) << e.sif();
  ASSERT_NE(ic, nullptr) << e.sif();
  EXPECT_NEAR(std::stod(bc->value("Displacement 3")), 0.00123456789, 1e-15) << e.sif();
  EXPECT_NEAR(std::stod(ic->value("Displacement 1")), 0.00123456789, 1e-15) << e.sif();
}

// A body force or an initial pressure that overflows in the deck's units (1e306 lbf/in^3 is no
// number of N/m^3, 1e306 psi none of pascals) refuses the file naming the condition and keeps
// the earlier one, where the conversion's unset marker or an infinity went out as the value; a
// value the deck's units hold is converted (1 psi is 6894.75729317 Pa by GNU units).
TEST(ElmerInputFile, ABodyForceOrInitialPressureThatOverflowsInTheDecksUnitsRefusesTheFile) {
  const struct {
    const char* what;
    bool body;
    double value;
    const char* name;  // in the reason, null when written
  } table[] = {
      {"body force", true, 1e306, "\"weight\""},
      {"body force that fits", true, 1e280, nullptr},
      {"initial pressure", false, 1e306, "\"p0\""},
      {"initial pressure that fits", false, 1.0, nullptr},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_STATIC, 5);  // lbm, in, s, lbf: the deck is SI
    e.set->meshPart->lengthScale = 0.0254;
    if (c.body) {
      auto* weight = new CAEBodyC(8);
      weight->setCombo(8, "weight", BC_BODY_FORCE, 3);
      weight->allBodies = true;
      weight->addStep(0, 0.0, {false, false, false}, {0, 0, 0}, kvGph::ConditionStepValue);
      weight->addStep(1, 1.0, {true, true, true}, {0, 0, c.value}, kvGph::ConditionStepValue);
      e.set->dcSet->add(8u, weight);
    } else {
      e.set->icSet->addIC(9, new CAEIC(9, BC_INITIAL_PRESSURE, "p0", true, {}, {c.value}));
    }
    writeFile(e.folder / "elmer_korvan.sif", "old\n");
    if (!c.name) {
      ASSERT_TRUE(e.write()) << e.writer.error();
      const std::string sif = e.sif();
      EXPECT_EQ(sif.find("e-31"), std::string::npos) << sif;
      EXPECT_EQ(sif.find("inf"), std::string::npos) << sif;
      if (!c.body) {
        EXPECT_NE(sif.find("Pressure = 6894.75729317"), std::string::npos) << sif;
      }
      continue;
    }
    EXPECT_FALSE(e.write()) << e.sif();
    for (const char* named : {c.name, "overflows"})
      EXPECT_NE(e.writer.error().find(named), std::string::npos) << named << ": " << e.writer.error();
    EXPECT_EQ(e.sif(), "old\n");
  }
}

// The turbulent kinetic energy (a squared velocity) and its dissipation (a squared velocity per
// time) go into the input in the deck's units, as the other initial values do: a case in
// centimetres or inches wrote its own numbers into the SI input, 10^4 or 1550 times the energy.
TEST(ElmerInputFile, TurbulentStartValuesAreInTheDecksUnits) {
  const struct {
    unsigned units;
    double energy, dissipation;          // in the case's units
    double deckEnergy, deckDissipation;  // in the input's; 0 where refused
  } table[] = {
      {1, 2.0, 3.0, 2.0, 3.0},                      // SI
      {6, 2.0, 3.0, 2e-4, 3e-4},                    // cm, s into SI
      {5, 2.0, 3.0, 2 * 6.4516e-4, 3 * 6.4516e-4},  // in, s into SI
      {16, 2.0, 3.0, 2e8, 3e14},                    // cm, us into SI
      {7, 2.0, 3.0, 2.0, 3.0},                      // mm, s into the millimetre input
      {17, 2.0, 3.0, 2e18, 3e27},                   // mm, ns into the millimetre input
      {16, 2.0, 1e300, 0.0, 0.0},                   // beyond the doubles in SI
  };
  for (const auto& c : table) {
    SCOPED_TRACE(testing::Message() << "system " << c.units << ", dissipation " << c.dissipation);
    Elmer e(PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT, c.units);
    e.set->icSet->addIC(new CAEIC(5, BC_KINETIC_ENERGY, "k0", true, {}, {c.energy}));
    e.set->icSet->addIC(
        new CAEIC(6, BC_KINETIC_ENERGY_DISSIPATION, "eps0", true, {}, {c.dissipation}));
    writeFile(e.folder / "elmer_korvan.sif", "old\n");
    if (c.deckEnergy == 0.0) {
      EXPECT_FALSE(e.write()) << e.sif();
      for (const char* named : {"\"eps0\"", "overflows"})
        EXPECT_NE(e.writer.error().find(named), std::string::npos)
            << named << ": " << e.writer.error();
      EXPECT_EQ(e.sif(), "old\n");
      continue;
    }
    ASSERT_TRUE(e.write()) << e.writer.error();
    const std::vector<SifSection> s = parsed(e.sif());
    const SifSection* initial = find(s, "Initial Condition 1");
    ASSERT_NE(initial, nullptr) << e.sif();
    ASSERT_TRUE(initial->has("Kinetic Energy") && initial->has("Kinetic Energy Dissipation"))
        << e.sif();
    EXPECT_NEAR(std::stod(initial->value("Kinetic Energy")), c.deckEnergy, 1e-11 * c.deckEnergy)
        << e.sif();
    EXPECT_NEAR(std::stod(initial->value("Kinetic Energy Dissipation")), c.deckDissipation,
                1e-11 * c.deckDissipation)
        << e.sif();
  }
}

// Loads of one body add up in its Body Force section: two that each fit could add up beyond the
// numbers a double holds, and a heat source grows when divided by the density, so that the
// section read "inf". Such a file is refused, naming the conditions.
TEST(ElmerInputFile, BodyLoadsThatAddUpBeyondTheNumbersRefuseTheFile) {
  const struct {
    const char* what;
    BCType kind;
    std::vector<double> values;  // one condition each, all on every body
    const char* named;           // in the reason, null when written
  } table[] = {
      {"two body forces that add up beyond", BC_BODY_FORCE, {1.5e308, 1.5e308}, "\"load 1\" + \"load 2\""},
      {"two body forces that fit", BC_BODY_FORCE, {1e307, 1e307}, nullptr},
      {"two heat sources that add up beyond", BC_INTERNAL_HEAT_GENERATION, {1.5e308, 1.5e308}, "\"load 1\" + \"load 2\""},
      {"a heat source beyond once divided by the density", BC_INTERNAL_HEAT_GENERATION, {1e308}, "\"load 1\""},
      {"a heat source that fits", BC_INTERNAL_HEAT_GENERATION, {1e300}, nullptr},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Elmer e(c.kind == BC_BODY_FORCE ? PHYSICS_STRUCTURAL : PHYSICS_THERMAL, ANALYSIS_STATIC);
    // A density below 1 makes the heat source per unit mass larger than per volume.
    e.material.reset(new AnsweringMaterial(7, 210e9, 0.3, 0.5, 50.0, 460.0, 1.2e-5));
    e.set->dcSet->getDCs().begin()->second->materials = {e.material.get()};
    unsigned id = 8;
    for (double v : c.values) {
      auto* b = new CAEBodyC(id);
      b->setCombo(id, ("load " + std::to_string(id - 7)).c_str(), c.kind, 0);
      b->allBodies = true;
      b->setDoubleData(c.kind == BC_BODY_FORCE ? std::vector<double>{0.0, 0.0, v} : std::vector<double>{v});
      e.set->dcSet->add(id, b);
      ++id;
    }
    writeFile(e.folder / "elmer_korvan.sif", "old\n");
    if (!c.named) {
      ASSERT_TRUE(e.write()) << e.writer.error();
      EXPECT_EQ(e.sif().find("inf"), std::string::npos) << e.sif();
      continue;
    }
    EXPECT_FALSE(e.write()) << e.sif();
    for (const char* part : {c.named, "overflows"})
      EXPECT_NE(e.writer.error().find(part), std::string::npos) << part << ": " << e.writer.error();
    EXPECT_EQ(e.sif(), "old\n");
  }
}

namespace {

// Writes `e` over a previous file: with `written` null it is refused with `reason` in its error
// and the previous file kept, else the Simulation section's `key` reads `written`.
void expectSimulationValue(Elmer& e, const std::string& key, const char* written, const std::string& reason) {
  expectWrittenOrRefused(e, written ? nullptr : reason.c_str());
  if (!written || ::testing::Test::HasFailure()) return;
  const std::vector<SifSection> s = parsed(e.sif());
  ASSERT_NE(find(s, "Simulation"), nullptr);
  EXPECT_EQ(find(s, "Simulation")->value(key), written);
}

}  // namespace

// ElmerSolver saves its results every "Output Intervals" steps, read as a 32-bit integer: an
// output frequency of 0 (a case file may hold it) went out as "Output Intervals = 0", and the run
// ended without results. Such a case is refused; the extremes that fit go out as they are.
TEST(ElmerInputFile, AnOutputFrequencyThatSavesNothingIsRefused) {
  const struct {
    eAnalysisType analysis;
    unsigned frequency;
    const char* written;  // the Output Intervals, null when refused
  } table[] = {
      {ANALYSIS_STATIC, 0, nullptr},
      {ANALYSIS_TRANSIENT, 0, nullptr},
      {ANALYSIS_STATIC, 2147483648u, nullptr},
      // The study's stand-in for any larger frequency, which the user may not have typed.
      {ANALYSIS_STATIC, 4294967295u, nullptr},
      {ANALYSIS_STATIC, 1, "1"},
      {ANALYSIS_TRANSIENT, 2147483647u, "2147483647"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(std::to_string(int(c.analysis)) + " " + std::to_string(c.frequency));
    Elmer e(PHYSICS_THERMAL, c.analysis);
    e.set->icSet->addIC(new CAEIC(90, BC_INITIAL_TEMPERATURE, "T0", true, {}, {300.0}));
    ASSERT_TRUE(e.set->solvePart->setStepEndTimes(1, {1.0}));
    e.set->resultPart->outputFrequency = c.frequency;
    const std::string named = c.frequency == 4294967295u ? "of 4294967295 or more" : std::to_string(c.frequency);
    expectSimulationValue(e, "Output Intervals", c.written, "output frequency " + named);
  }
}

// ElmerSolver iterates its coupled system "Steady State Max Iterations" times, a 32-bit integer of
// at least 1: substep rules that count no substeps went out as 0. Such a case is refused.
TEST(ElmerInputFile, SubstepRulesThatCountNoIterationsAreRefused) {
  const struct {
    unsigned defineBy, substeps;
    double timeStep, end;
    const char* written;  // the Steady State Max Iterations, null when refused
  } table[] = {
      {1, 1, 1e-10, 1e20, nullptr},  // more time steps than a count holds
      {0, 3000000000u, 1.0, 1.0, nullptr},
      {0, 3, 1.0, 1.0, "3"},
      {1, 1, 0.25, 1.0, "4"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(std::to_string(c.defineBy) + " " + std::to_string(c.substeps) + " " + std::to_string(c.end));
    Elmer e(PHYSICS_THERMAL, ANALYSIS_STATIC);
    ASSERT_TRUE(e.set->solvePart->setStepEndTimes(1, {c.end}));
    SubstepData rules;
    rules.autoTimeStepping = 1;
    rules.defineBy = c.defineBy;
    rules.initialSubsteps = c.substeps;
    rules.initialTimeStep = c.timeStep;
    ASSERT_TRUE(e.set->solvePart->setSubstepSettings(rules));
    expectSimulationValue(e, "Steady State Max Iterations", c.written, "Steady State Max Iterations");
  }
}
