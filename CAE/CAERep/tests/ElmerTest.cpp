#include "CAEBodyC.h"
#include "CAEEquation.h"
#include "CaseFixture.h"

#include <gtest/gtest.h>

#include <json/value.h>

#include <map>
#include <set>

using namespace kvCAE;
using namespace caseTest;

namespace {

std::string sif(const std::function<void(std::ofstream&)>& write) {
  const fs::path dir = ownFolder("elmer");
  {
    std::ofstream out(dir / "case.sif");
    write(out);
  }
  return readFile(dir / "case.sif");
}


/// The equations the tests deleted so far, by address: one that shows twice was deleted twice.
std::multiset<const void*> deletedEquations;
struct TrackedEquation : CAEEquation {
  ~TrackedEquation() override { deletedEquations.insert(this); }
};

}  // namespace

// The solve part may be given back its own equations, one under two ids, beside new ones: it
// keeps what it is given (one equation under the first of its ids) and deletes each of the others
// once.
TEST(Equations, EquationsGivenBackAreKeptAndDeletedOnce) {
  struct Case {
    const char* what;
    std::vector<std::pair<unsigned, int>> items;  // id, k: its own equation k (of ids 1, 2); -1: a new one
    std::map<unsigned, int> held;                 // id, as in items
    std::size_t deleted;                          // by the call
  };
  const std::vector<Case> cases = {
      {"the map it gave", {{1, 0}, {2, 1}}, {{1, 0}, {2, 1}}, 0},
      {"its own under two ids", {{3, 0}, {4, 0}}, {{3, 0}}, 1},
      {"its own beside a new one", {{2, 1}, {5, -1}}, {{2, 1}, {5, -1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    deletedEquations.clear();
    std::size_t made = 2;
    {
      CAESolve solve;
      std::vector<CAEEquation*> own{new TrackedEquation, new TrackedEquation};
      solve.setEquations({{1, own[0]}, {2, own[1]}});
      std::map<unsigned, CAEEquation*> given;
      for (const auto& [id, k] : c.items) {
        if (k < 0) ++made;
        given[id] = k < 0 ? new TrackedEquation : own[std::size_t(k)];
      }
      solve.setEquations(given);
      EXPECT_EQ(deletedEquations.size(), c.deleted);
      std::map<unsigned, CAEEquation*> expected;
      for (const auto& [id, k] : c.held) expected[id] = k < 0 ? given.at(id) : own[std::size_t(k)];
      EXPECT_EQ(solve.getEquations(), expected);
      solve.setEquations(solve.getEquations());  // its own map, as the getter gives it
      EXPECT_EQ(solve.getEquations(), expected);
      EXPECT_EQ(deletedEquations.size(), c.deleted);
    }
    EXPECT_EQ(deletedEquations.size(), made);
    for (const void* e : deletedEquations) EXPECT_EQ(deletedEquations.count(e), 1u);
  }
}

TEST(Elmer, MainSolverAndEquations) {
  CAESolve solve;
  solve.elmerEquationType = 1;
  std::string text = sif([&](std::ofstream& o) {
    EXPECT_TRUE(solve.writeToElmer(DIM_CARTESIAN_3D, PHYSICS_THERMAL, ANALYSIS_STATIC, "/tmp/p", o));
  });
  EXPECT_EQ(text.rfind("Solver 1\n  Equation = Heat Equation\n  Variable = Temperature\n  Variable Dofs = 1\n"
                       "  Procedure = \"HeatSolve\" \"HeatSolver\" \n  Stabilize = True\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("  Nonlinear System Convergence Tolerance = 1e-08\n  Nonlinear System Max Iterations = 25\n"),
            std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "End\n\n");
  std::vector<unsigned> solvers;
  solve.getSolvers(solvers);
  EXPECT_EQ(solvers, std::vector<unsigned>{1});

  solve.setEquations({{4, new CAEEquation(4, "Save", ElmerEquationType(91), LINEAR_DIRECT, DIRECT_MUMPS,
                                          ITERATIVE_CG, PRECOND_ILU, SMOOTHER_JACOBI, 100, 1e-6)},
                      {9, new CAEEquation(9, "Eddy", ELMER_MAGNETO_DYNAMICS, LINEAR_ITERATIVE, DIRECT_MUMPS,
                                          ITERATIVE_GMRES, eKrylovPreconditioner(4), SMOOTHER_JACOBI, 100, 1e-6)}});
  solve.getEquations().at(9)->subType = ElmerEquationType(35);
  solve.getEquations().at(9)->setNonlinearSettings({}, {}, {});
  text = sif([&](std::ofstream& o) { EXPECT_TRUE(solve.writeToElmer(DIM_CARTESIAN_3D, PHYSICS_THERMAL, ANALYSIS_STATIC, "/tmp/p", o)); });
  EXPECT_NE(text.find("Solver 2\n  Equation = SaveScalars\n  Procedure = \"SaveData\" \"SaveScalars\"\n"
                      "  Filename = \"/tmp/p/scalars.dat\"\nEnd\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Solver 3\n  Equation = WhitneyAVHarmonicSolver\n"), std::string::npos);
  // Elmer has no LU-SGS preconditioner: its keyword is left out, ElmerSolver takes its default.
  EXPECT_EQ(text.find("  Linear System Preconditioning ="), std::string::npos) << text;
  EXPECT_NE(text.find("  ! Linear System Preconditioning left out"), std::string::npos) << text;
  solve.getSolvers(solvers);
  EXPECT_EQ(solvers, (std::vector<unsigned>{1, 2, 3}));
  // A directory with a quote cannot stand in the quoted file name: that section is left out.
  text = sif([&](std::ofstream& o) {
    EXPECT_FALSE(solve.writeToElmer(DIM_CARTESIAN_3D, PHYSICS_THERMAL, ANALYSIS_STATIC, "/tmp/\"x", o));
  });
  EXPECT_EQ(text.find("Filename"), std::string::npos);

  CAEEquation equation;
  equation.linearPackage = LINEAR_ITERATIVE;
  equation.iterativeMethod = ITERATIVE_GMRES;
  equation.directMethod = DIRECT_MUMPS;
  Json::Value value;
  equation.write(value);
  CAEEquation read;
  read.read(value);
  EXPECT_EQ(read.iterativeMethod, ITERATIVE_GMRES);
  EXPECT_EQ(read.directMethod, DIRECT_PROGRAM_CONTROLLED);
}

// A solve part whose main solver names no equation of its own (the case's default) solves the
// study's physics, as the input file's heat and temperature checks take it: its "Solver 1" had
// no Equation, Procedure or Variable, a section ElmerSolver has nothing to run for.
TEST(Elmer, AMainSolverWithoutAnEquationOfItsOwnSolvesTheStudysPhysics) {
  CAESolve solve;
  ASSERT_EQ(solve.elmerEquationType, 0u);
  solve.modeCount = 4;
  struct Case {
    DimensionType dimension;
    ePhysicsType physics;
    eAnalysisType analysis;
    const char* head;
  };
  const Case cases[] = {
      {DIM_CARTESIAN_3D, PHYSICS_STRUCTURAL, ANALYSIS_STATIC,
       "Solver 1\n  Equation = Stress Analysis\n  Variable = Displacement\n  Variable Dofs = 3\n  Stabilize = True\n"},
      {DIM_CARTESIAN_3D, PHYSICS_STRUCTURAL, ANALYSIS_MODAL,
       "Solver 1\n  Equation = Stress Analysis\n  Eigen Analysis = Logical True\n  Eigen System Values = Integer 4\n"},
      {DIM_CARTESIAN_3D, PHYSICS_THERMAL, ANALYSIS_STATIC,
       "Solver 1\n  Equation = Heat Equation\n  Variable = Temperature\n  Variable Dofs = 1\n"
       "  Procedure = \"HeatSolve\" \"HeatSolver\" \n"},
      // The stress solver of a plane or axisymmetric study displaces its nodes in the two
      // coordinates of its plane, as many components as the mesh has coordinates.
      {DIM_CARTESIAN_2D, PHYSICS_STRUCTURAL, ANALYSIS_STATIC,
       "Solver 1\n  Equation = Stress Analysis\n  Variable = Displacement\n  Variable Dofs = 2\n  Stabilize = True\n"},
      {DIM_AXI_SYMMETRIC, PHYSICS_STRUCTURAL, ANALYSIS_STATIC,
       "Solver 1\n  Equation = Stress Analysis\n  Variable = Displacement\n  Variable Dofs = 2\n  Stabilize = True\n"},
  };
  for (const Case& c : cases) {
    const std::string text = sif([&](std::ofstream& o) { EXPECT_TRUE(solve.writeToElmer(c.dimension, c.physics, c.analysis, "/tmp/p", o)); });
    EXPECT_EQ(text.rfind(c.head, 0), 0u) << text;
  }
}

// The stress solver chosen by name, as the main solver or as an additional one, displaces the
// nodes of a plane or axisymmetric study in its two coordinates as well, as the solver chosen by
// the study's physics does.
TEST(Elmer, AStressSolverChosenByNameHasAComponentForEachCoordinate) {
  const struct {
    DimensionType dimension;
    const char* dofs;
  } cases[] = {
      {DIM_CARTESIAN_3D, "  Variable DOFs = 3\n"},
      {DIM_CARTESIAN_2D, "  Variable DOFs = 2\n"},
      {DIM_AXI_SYMMETRIC, "  Variable DOFs = 2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dimension);
    CAESolve solve;
    solve.elmerEquationType = 11;  // "Stress Analysis"
    solve.setEquations({{4, new CAEEquation(4, "More stress", ElmerEquationType(11), LINEAR_DIRECT, DIRECT_MUMPS,
                                            ITERATIVE_CG, PRECOND_ILU, SMOOTHER_JACOBI, 100, 1e-6)}});
    const std::string text = sif([&](std::ofstream& o) {
      EXPECT_TRUE(solve.writeToElmer(c.dimension, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, "/tmp/p", o));
    });
    const std::string head = "  Equation = Stress Analysis\n  Procedure = \"StressSolve\" \"StressSolver\"\n"
                             "  Variable = Displacement\n" + std::string(c.dofs);
    EXPECT_EQ(text.rfind("Solver 1\n" + head, 0), 0u) << text;
    EXPECT_NE(text.find("Solver 2\n" + head), std::string::npos) << text;
  }
}

TEST(Elmer, WordsBodiesAndInitialConditions) {
  CAESystem system;
  system.dimensionType = DimensionType(7);
  EXPECT_EQ(system.getDimensionType_Elmer(), "Cylindric Symmetric");
  system.dimensionType = DimensionType(0);
  EXPECT_EQ(system.getDimensionType_Elmer(), "UnknownDim");
  system.setPhysicsAnalysisType(PHYSICS_THERMAL, ANALYSIS_MODAL);
  EXPECT_EQ(system.getSimulationType_Elmer(), "UnknownSimType");
  system.setPhysicsAnalysisType(PHYSICS_STRUCTURAL, ANALYSIS_MODAL);
  EXPECT_EQ(system.getSimulationType_Elmer(), "Steady State");

  CAEDCS parts;
  auto* part = new CAEDC("Part \"1\"\nEnd", nullptr);
  part->bodyForceIds = {3, 5};
  parts.add(10, part);
  parts.add(30, new CAEDC("B", nullptr));
  // Body condition 5 writes the first Body Force section; 3 writes none (no values), so the body
  // names section 1 and no section numbered after an id exists.
  auto* empty = new CAEBodyC(3);
  empty->setCombo(3, "none", BC_BODY_FORCE, 0);
  parts.add(3u, empty);
  auto* heat = new CAEBodyC(5);
  heat->setCombo(5, "heat", BC_INTERNAL_HEAT_GENERATION, 0);
  heat->setDoubleData({2.0});
  parts.add(5u, heat);
  std::string text = sif([&](std::ofstream& o) { parts.writeToElmer(o); });
  EXPECT_EQ(text,
            "Body 1\n  Target Bodies(1) = 10\n  Name = \"Part 1End\"\n  Equation = 1\n  Material = 0\n"
            "  Body Force = 1\nEnd\n"
            "Body 2\n  Target Bodies(1) = 30\n  Name = \"B\"\n  Equation = 1\n  Material = 0\nEnd\n"
            "Body Force 1\n  Name = \"heat\"\n  Heat Source = 2\nEnd\n");

  CAEICS ics;
  ics.addIC(new CAEIC(1, BC_INITIAL_TEMPERATURE, "empty"));
  ics.addIC(new CAEIC(2, BC_INITIAL_ACCELERATION, "acc", false, {}, {1, 2, 3}));
  ics.addIC(new CAEIC(3, BC_INITIAL_VELOCITY, "short", false, {}, {1, 2}));
  ics.addIC(new CAEIC(4, BC_INITIAL_TEMPERATURE, "warm", false, {}, {80}));
  ics.addIC(new CAEIC(6, BC_INITIAL_VELOCITY, "push", false, {}, {1, 2, 3}));
  // Sections are numbered over those written, and bodies name them by those numbers: the
  // condition with id 4 is section 1, the one with id 6 section 2.
  text = sif([&](std::ofstream& o) { ics.writeToElmer(o); });
  EXPECT_EQ(text,
            "Initial Condition 1\n  Name = \"warm\"\n  Temperature = 80\nEnd\n"
            "Initial Condition 2\n  Name = \"push\"\n  Velocity 1 = 1\n  Velocity 2 = 2\n  Velocity 3 = 3\nEnd\n\n");
  EXPECT_EQ(ics.getElmerNumbers(), (std::map<unsigned, unsigned>{{4, 1}, {6, 2}}));
  // ElmerSolver takes one Initial Condition section per body: a body started both warm and
  // moving named the section of its first condition only, and started at rest. Its section holds
  // the values of all its conditions, and a body of other conditions has a section of its own.
  part->initialConditionIds = {2, 6, 4};  // 2 writes no section
  parts.getDCs().at(30)->initialConditionIds = {4};
  text = sif([&](std::ofstream& o) { parts.writeToElmer(o, &ics); });
  EXPECT_NE(text.find("  Body Force = 1\n  Initial Condition = 1\nEnd\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  Material = 0\n  Initial Condition = 2\nEnd\n"), std::string::npos) << text;
  const ElmerInitialSections sections = parts.elmerInitialSections(ics);
  EXPECT_EQ(sections.sections, (std::vector<std::vector<unsigned>>{{4, 6}, {4}}));
  text = sif([&](std::ofstream& o) { ics.writeToElmer(o, nullptr, &sections.sections); });
  EXPECT_EQ(text,
            "Initial Condition 1\n  Name = \"warm + push\"\n  Temperature = 80\n"
            "  Velocity 1 = 1\n  Velocity 2 = 2\n  Velocity 3 = 3\nEnd\n"
            "Initial Condition 2\n  Name = \"warm\"\n  Temperature = 80\nEnd\n\n");
}
