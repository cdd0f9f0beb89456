// Study settings: the step model and its table, the refused edits, visibility by solver and
// physics, the checks, the solver codes, the substep control, units, the project file and the
// copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <sstream>

#include <QDir>
#include <QFile>

#include "Application.h"
#include "CAESolve.h"
#include "Fem/FemAdditionalSolver.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemStudySettingsHelper.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "Hdf5Utilities.h"
#include "MutationSupport.h"
#include "UnitsHub.h"

using Fem::FemStudySettings;

namespace {

class SettingsTest : public femstand::FemTest {
 protected:
  void SetUp() override {
    femstand::FemTest::SetUp();
    settings = study->getSettings();
    ASSERT_NE(settings, nullptr);
  }
  bool hidden(const Obj::Property& p) const { return p.testStatus(Obj::Property::Hidden); }
  bool columnVisible(Obj::eSpreadsheetDataType kind) const {
    const Obj::SpreadsheetDataEntry* entry = settings->getSpreadsheet()->getEntry(kind);
    return entry && entry->visible;
  }
  std::vector<int> ints(Obj::eSpreadsheetDataType kind) const {
    std::vector<int> out;
    settings->getSpreadsheet()->getDataByColumn(kind, out);
    return out;
  }
  /// The current step made `length` long and stepped by time, with auto time stepping
  /// `automatic` and these time steps (`initial` also the fixed one).
  void stepByTime(long automatic, double length, double initial, double minimum, double maximum) {
    settings->CurrentEndTime.set_value(length);
    settings->AutoTimeStepping.set_value(automatic);
    settings->DefinedBy.set_value(1L);
    settings->TimeStep.set_value(initial);
    settings->InitialTimeStep.set_value(initial);
    settings->MinimumTimeStep.set_value(minimum);
    settings->MaximumTimeStep.set_value(maximum);
  }
  std::vector<double> doubles(Obj::eSpreadsheetDataType kind) const {
    std::vector<double> out;
    settings->getSpreadsheet()->getDataByColumn(kind, out);
    return out;
  }
  FemStudySettings* settings = nullptr;
};

TEST_F(SettingsTest, ANewObjectHasOneStepAndItsDefaults) {
  EXPECT_EQ(settings->getEndTimes(), std::vector<double>{1.0});
  EXPECT_EQ(settings->getCurrentStep(), 1);
  EXPECT_EQ(ints(Obj::SSCurrentStep), std::vector<int>{1});
  EXPECT_EQ(ints(Obj::SSSubsteps), std::vector<int>{10});
  EXPECT_EQ(doubles(Obj::SSTimeStep), std::vector<double>{0.1});
  EXPECT_STREQ(settings->PreConditioner.get_value_asString(), "ILU");
  EXPECT_STREQ(settings->GradientMethod.get_value_asString(), "Weighted Least Squares");
  EXPECT_STREQ(settings->MGCycle.get_value_asString(), "W Cycle");
  EXPECT_EQ(settings->CFLNumber.get_value(), 1000000.0);
  EXPECT_TRUE(hidden(settings->TimeMarching));
  EXPECT_EQ(settings->getVersion(), 6u);
  // The CFD iteration count shares its name with the linear solver's and is not listed.
  EXPECT_EQ(settings->get_property_by_name("Number of Iterations"), &settings->LinearIterations);
  EXPECT_EQ(settings->TotalIterations.get_value(), 250);
}

TEST_F(SettingsTest, StepsGrowShrinkAndLoadTheCurrentRow) {
  settings->NumberOfSteps.set_value(3L);
  EXPECT_EQ(settings->getEndTimes(), (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_EQ(ints(Obj::SSCurrentStep), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ints(Obj::SSMaximumIterations), (std::vector<int>{100, 100, 100}));
  settings->CurrentStep.set_value(2L);
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 2.0);
  settings->RelativeTolerance.set_value(0.5);
  settings->EndMode.set_value(9L);
  settings->StartMode.set_value(3L);
  EXPECT_EQ(doubles(Obj::SSRelativeTolerance), (std::vector<double>{1e-4, 0.5, 1e-4}));
  EXPECT_EQ(ints(Obj::SSEndMode), (std::vector<int>{6, 9, 6}));
  EXPECT_EQ(settings->getStartModes(), (std::vector<int>{1, 3, 1}));
  EXPECT_EQ(settings->getCurrentEndTime(), 2.0);
  EXPECT_EQ(settings->findClosedEndTime(2.5), 3.0);
  EXPECT_EQ(settings->findClosedResultSet(2.5), 3);
  EXPECT_EQ(settings->findClosedResultSet(2.0), 2);
  EXPECT_EQ(settings->findClosedEndTime(9.0), 3.0);
  EXPECT_EQ(settings->findClosedResultSet(9.0), 3);
  settings->NumberOfSteps.set_value(2L);
  EXPECT_EQ(settings->getEndTimes(), (std::vector<double>{1.0, 2.0}));
  // An empty list grows from zero.
  EXPECT_EQ(FemStudySettings::closestIndex({}, 1.0), 0);
}

TEST_F(SettingsTest, HostileEditsAreRefusedAndUndone) {
  settings->NumberOfSteps.set_value(3L);
  femtest::ConsoleCapture console;
  struct Case {
    const char* what;
    std::function<void()> edit;
    std::function<bool()> unchanged;
    const char* says = nullptr;  // a part of the error, where the case tells which one
  };
  const std::vector<Case> cases = {
      {"no steps", [&] { settings->NumberOfSteps.set_value(0L); },
       [&] { return settings->getLoadSteps() == 3 && settings->getEndTimes().size() == 3; }},
      {"too many steps", [&] { settings->NumberOfSteps.set_value(100001L); },
       [&] { return settings->getLoadSteps() == 3 && settings->getEndTimes().size() == 3; }},
      {"end time below the previous", [&] { settings->CurrentStep.set_value(2L); settings->CurrentEndTime.set_value(0.5); },
       [&] { return settings->getEndTimes() == std::vector<double>{1.0, 2.0, 3.0} && settings->CurrentEndTime.get_value() == 2.0; }},
      {"end time equal to the next", [&] { settings->CurrentStep.set_value(2L); settings->CurrentEndTime.set_value(3.0); },
       [&] { return settings->getEndTimes() == std::vector<double>{1.0, 2.0, 3.0}; }},
      {"end time NaN", [&] { settings->CurrentStep.set_value(1L); settings->CurrentEndTime.set_value(std::nan("")); },
       [&] { return settings->getEndTimes() == std::vector<double>{1.0, 2.0, 3.0}; }},
      {"first end time zero", [&] { settings->CurrentStep.set_value(1L); settings->CurrentEndTime.set_value(0.0); },
       [&] { return settings->getEndTimes() == std::vector<double>{1.0, 2.0, 3.0}; }},
      {"zero substeps", [&] { settings->NumberOfSubsteps.set_value(0L); },
       [&] { return settings->NumberOfSubsteps.get_value() == 10 && ints(Obj::SSSubsteps) == std::vector<int>{10, 10, 10}; }},
      {"negative time step", [&] { settings->TimeStep.set_value(-0.1); },
       [&] { return settings->TimeStep.get_value() == 0.1 && doubles(Obj::SSTimeStep) == std::vector<double>{0.1, 0.1, 0.1}; }},
      {"current step outside", [&] { settings->CurrentStep.set_value(7L); },
       [&] { return settings->getCurrentStep() >= 1 && settings->getCurrentStep() <= 3; }},
      {"zero minimum time step", [&] { settings->MinimumTimeStep.set_value(0.0); },
       [&] { return settings->MinimumTimeStep.get_value() > 0.0; }},
      // The step table holds these as ints: 4294967298 modes reached the CalculiX deck as 2.
      {"modes beyond an int", [&] { settings->NumberOfModes.set_value(4294967298L); },
       [&] { return settings->NumberOfModes.get_value() == 6 && ints(Obj::SSNumberOfModes) == std::vector<int>{6, 6, 6}; }},
      {"Lanczos iterations beyond an int", [&] { settings->LancosIterations.set_value(3000000000L); },
       [&] { return settings->LancosIterations.get_value() == 60 && ints(Obj::SSLancosIterations) == std::vector<int>{60, 60, 60}; }},
      {"start mode below an int", [&] { settings->StartMode.set_value(-4294967295L); },
       [&] { return settings->StartMode.get_value() == 1 && ints(Obj::SSStartMode) == std::vector<int>{1, 1, 1}; },
       "between -2147483648 and 2147483647"},
      {"end mode beyond an int", [&] { settings->EndMode.set_value(2147483648L); },
       [&] { return settings->EndMode.get_value() == 6 && ints(Obj::SSEndMode) == std::vector<int>{6, 6, 6}; }},
      {"nonlinear iterations beyond an int", [&] { settings->MaximumIterations.set_value(4294967298L); },
       [&] { return settings->MaximumIterations.get_value() == 100 && ints(Obj::SSMaximumIterations) == std::vector<int>{100, 100, 100}; }},
      // No row holds them: 4294967396 reached the Elmer deck as 100.
      {"linear iterations beyond an int", [&] { settings->LinearIterations.set_value(500L); settings->LinearIterations.set_value(4294967396L); },
       [&] {
         kvCAE::eSolverType solver;
         kvCAE::LinearSolverType linear;
         kvCAE::eDirectMethodType direct;
         kvCAE::eIterativeMethodType iterative;
         kvCAE::eKrylovPreconditioner preconditioner;
         kvCAE::eSmoother smoother;
         unsigned iterations = 0;
         double tolerance = 0.0;
         settings->getSolverInfo(solver, linear, direct, iterative, preconditioner, smoother, iterations, tolerance);
         return settings->LinearIterations.get_value() == 500 && iterations == 500u;
       }},
      // The SU2 deck takes these from 0 up as ints: -5 went out as 0, 4294967396 as 100.
      {"CFD iterations beyond an int", [&] { settings->TotalIterations.set_value(4294967396L); },
       [&] {
         kvCAE::CfdControlsData controls;
         settings->getHelper()->getCfdControlsInfo(controls);
         return settings->TotalIterations.get_value() == 250 && controls.iterationCount == 250u;
       }},
      {"negative CFD iterations", [&] { settings->TotalIterations.set_value(-5L); },
       [&] { return settings->TotalIterations.get_value() == 250; }},
      {"negative convergence start", [&] { settings->StartIteration.set_value(-1L); },
       [&] { return settings->StartIteration.get_value() == 10; }},
      {"Cauchy elements beyond an int", [&] { settings->CauchyElements.set_value(2147483648L); },
       [&] {
         kvCAE::CfdConvergenceData convergence;
         settings->getHelper()->getCfdConvergenceInfo(convergence);
         return settings->CauchyElements.get_value() == 100 && convergence.cauchyElements == 100u;
       }},
  };
  for (const Case& c : cases) {
    console.errors.clear();
    c.edit();
    EXPECT_TRUE(c.unchanged()) << c.what;
    EXPECT_FALSE(console.errors.empty()) << c.what;
    if (c.says) EXPECT_TRUE(console.anyErrorContains(c.says)) << c.what << "\n" << console.transcript();
  }
  // The ends of the CFD counts are taken.
  console.errors.clear();
  settings->TotalIterations.set_value(2147483647L);
  settings->StartIteration.set_value(0L);
  EXPECT_EQ(settings->TotalIterations.get_value(), 2147483647L);
  EXPECT_EQ(settings->StartIteration.get_value(), 0L);
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
  // Direct calls refuse the same.
  EXPECT_FALSE(settings->setEndTime(2, 5.0));
  EXPECT_FALSE(settings->setEndTime(4, 5.0));
  EXPECT_FALSE(settings->updateTimeSteps(0, 1.0));
  EXPECT_FALSE(settings->updateTimeSteps(4, 0.0));
  EXPECT_TRUE(settings->setEndTime(2, 2.5));
  EXPECT_EQ(doubles(Obj::SSEndTime), (std::vector<double>{1.0, 2.5, 3.0}));
}

// The substep controls of automatic time stepping: a refused edit keeps the value the control
// held, whatever it was, and the substep record of the step is the one before the edit.
TEST_F(SettingsTest, ARefusedSubstepControlKeepsTheValueItHeld) {
  settings->CurrentEndTime.set_value(10.0);
  settings->AutoTimeStepping.set_value(1L);  // on
  femtest::ConsoleCapture console;
  struct Case {
    const char* what;
    long definedBy;
    std::function<void(double)> set;
    std::function<double()> get;
    double held, refused;
  };
  const double nan = std::nan("");
  const std::vector<Case> cases = {
      {"initial time step 0", 1, [&](double v) { settings->InitialTimeStep.set_value(v); },
       [&] { return settings->InitialTimeStep.get_value(); }, 0.5, 0.0},
      {"minimum time step negative", 1, [&](double v) { settings->MinimumTimeStep.set_value(v); },
       [&] { return settings->MinimumTimeStep.get_value(); }, 0.25, -1.0},
      {"maximum time step NaN", 1, [&](double v) { settings->MaximumTimeStep.set_value(v); },
       [&] { return settings->MaximumTimeStep.get_value(); }, 2.0, nan},
      {"initial substeps 0", 0, [&](double v) { settings->InitialSubsteps.set_value(long(v)); },
       [&] { return double(settings->InitialSubsteps.get_value()); }, 7.0, 0.0},
      {"minimum substeps negative", 0, [&](double v) { settings->MinimumSubsteps.set_value(long(v)); },
       [&] { return double(settings->MinimumSubsteps.get_value()); }, 5.0, -2.0},
      {"maximum substeps beyond the range", 0, [&](double v) { settings->MaximumSubsteps.set_value(long(v)); },
       [&] { return double(settings->MaximumSubsteps.get_value()); }, 40.0, 100001.0},
  };
  // Controls apart from their defaults, that agree with each other: 5 to 40 substeps from 7,
  // steps of 0.25 to 2 from 0.5.
  settings->InitialSubsteps.set_value(7L);
  settings->MinimumSubsteps.set_value(5L);
  settings->MaximumSubsteps.set_value(40L);
  settings->InitialTimeStep.set_value(0.5);
  settings->MinimumTimeStep.set_value(0.25);
  settings->MaximumTimeStep.set_value(2.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings->DefinedBy.set_value(c.definedBy);
    ASSERT_EQ(c.get(), c.held);
    kvCAE::SubstepData before;
    ASSERT_TRUE(settings->getSubstepSettings(before));
    console.errors.clear();
    c.set(c.refused);
    EXPECT_FALSE(console.errors.empty());
    EXPECT_EQ(c.get(), c.held);
    kvCAE::SubstepData after;
    ASSERT_TRUE(settings->getSubstepSettings(after));
    EXPECT_EQ(after.initialSubsteps, before.initialSubsteps);
    EXPECT_EQ(after.minimumSubsteps, before.minimumSubsteps);
    EXPECT_EQ(after.maximumSubsteps, before.maximumSubsteps);
    EXPECT_EQ(after.initialTimeStep, before.initialTimeStep);
    EXPECT_EQ(after.minimumTimeStep, before.minimumTimeStep);
    EXPECT_EQ(after.maximumTimeStep, before.maximumTimeStep);
  }
}

// An edit the settings refuse changes nothing that was solved: the solved run stays solved,
// where an accepted edit of the same control puts it out of date.
TEST_F(SettingsTest, ARefusedEditLeavesTheSolvedRunSolved) {
  settings->NumberOfSteps.set_value(2L);
  femtest::ConsoleCapture console;
  struct Case {
    const char* what;
    std::function<void()> refused, accepted;
  };
  const std::vector<Case> cases = {
      {"time step", [&] { settings->TimeStep.set_value(-0.1); }, [&] { settings->TimeStep.set_value(0.2); }},
      {"substeps", [&] { settings->NumberOfSubsteps.set_value(0L); },
       [&] { settings->NumberOfSubsteps.set_value(5L); }},
      {"absolute tolerance", [&] { settings->AbsoluteTolerance.set_value(0.0); },
       [&] { settings->AbsoluteTolerance.set_value(1e-6); }},
      {"modes", [&] { settings->NumberOfModes.set_value(4294967298L); },
       [&] { settings->NumberOfModes.set_value(3L); }},
      {"nonlinear iterations", [&] { settings->MaximumIterations.set_value(0L); },
       [&] { settings->MaximumIterations.set_value(50L); }},
      {"linear iterations", [&] { settings->LinearIterations.set_value(4294967396L); },
       [&] { settings->LinearIterations.set_value(200L); }},
      {"end time", [&] { settings->CurrentEndTime.set_value(5.0); }, [&] { settings->CurrentEndTime.set_value(0.5); }},
      {"multigrid level", [&] { settings->MGLevel.set_value(-1L); }, [&] { settings->MGLevel.set_value(2L); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    solution->SetSolvedState(28);
    ASSERT_EQ(solution->getObjectState(), Interface::Valid);
    console.errors.clear();
    c.refused();
    EXPECT_FALSE(console.errors.empty());
    EXPECT_EQ(solution->getSolvedState(), 28);
    EXPECT_EQ(solution->getObjectState(), Interface::Valid);
    console.errors.clear();
    c.accepted();
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
    EXPECT_EQ(solution->getSolvedState(), 2);
  }
  // An additional solver's linear iteration count beyond an int likewise.
  auto* extra = dynamic_cast<Fem::FemAdditionalSolver*>(fem->add_object("Fem::FemAdditionalSolver", "Extra"));
  ASSERT_NE(extra, nullptr);
  extra->setParent(study);
  study->Member.add_value(extra);
  solution->SetSolvedState(28);
  console.errors.clear();
  extra->LinearIterations.set_value(4294967396L);
  EXPECT_FALSE(console.errors.empty());
  EXPECT_EQ(extra->LinearIterations.get_value(), 100);
  EXPECT_EQ(solution->getSolvedState(), 28);
  extra->LinearIterations.set_value(200L);
  EXPECT_EQ(solution->getSolvedState(), 2);
}

TEST_F(SettingsTest, VisibilityFollowsSolverAndPhysics) {
  settings->Solver.set_value(1L);  // CalculiX
  EXPECT_FALSE(hidden(settings->StepOption));
  EXPECT_FALSE(hidden(settings->StudyType));
  EXPECT_FALSE(hidden(settings->NumberOfModes));
  for (auto kind : {Obj::SSCurrentStep, Obj::SSEndTime, Obj::SSSubsteps, Obj::SSStepOption, Obj::SSStudyType,
                    Obj::SSRelativeTolerance, Obj::SSAbsoluteTolerance, Obj::SSMaximumIterations})
    EXPECT_TRUE(columnVisible(kind)) << kind;
  EXPECT_FALSE(columnVisible(Obj::SSNumberOfModes));
  settings->Solver.set_value(2L);  // Elmer
  settings->ElmerEquation.set_value(5L);  // MagnetoDynamics
  EXPECT_FALSE(hidden(settings->MagnetoSolver));
  EXPECT_TRUE(hidden(settings->GoverningEquation));
  settings->SolverType.set_value(1L);  // direct
  EXPECT_FALSE(hidden(settings->DirectMethod));
  EXPECT_TRUE(hidden(settings->IterativeMethod));
  EXPECT_TRUE(hidden(settings->PreConditioner));
  // A fluid study: the slope limiter follows the MUSCL scheme.
  settings->Solver.set_value(0L);
  fem->PhysicsType.set_value(3L);
  settings->refreshProperties(false);
  EXPECT_TRUE(hidden(settings->SlopeLimiter));
  EXPECT_TRUE(hidden(settings->LimiterCoefficient));
  settings->MUSCLScheme.set_value(true);
  EXPECT_FALSE(hidden(settings->SlopeLimiter));
  EXPECT_TRUE(hidden(settings->LimiterCoefficient));
}

TEST_F(SettingsTest, ChecksOfPhysicsAndCfdCombinations) {
  femtest::ConsoleCapture console;
  fem->PhysicsType.set_value(1L);  // thermal steady state
  settings->NumberOfSteps.set_value(2L);
  EXPECT_EQ(settings->check_input(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("does not support multi-step analysis"));
  settings->NumberOfSteps.set_value(1L);
  EXPECT_EQ(settings->check_input(), Interface::Valid);
  settings->Solver.set_value(6L);  // SU2
  settings->GoverningEquation.set_value(2L);
  EXPECT_EQ(settings->check_input(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("A turbulence model must be specified"));
  settings->GoverningEquation.set_value(1L);
  settings->TurbulenceModel.set_value(3L);
  EXPECT_EQ(settings->check_input(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("TurbModel must be None"));
  FemStudySettings loose;
  EXPECT_EQ(loose.check_input(), Interface::Error);
}

TEST_F(SettingsTest, SolverCodesAndRecords) {
  kvCAE::eSolverType type;
  struct Case {
    long physics, analysis;
    bool explicitSolver;
    bool defined;
    int code;
  };
  for (const Case& c : {Case{0, 1, true, true, 4}, Case{0, 1, false, true, 2}, Case{2, 0, false, true, 9},
                        Case{3, 0, false, true, 3}, Case{4, 0, false, false, 0}}) {
    fem->PhysicsType.set_value_no_event(c.physics);
    fem->AnalysisType.set_value_no_event(c.analysis);
    fem->Explicit.set_value_no_event(c.explicitSolver);
    type = kvCAE::SOLVER_UNDEFINED;
    EXPECT_EQ(settings->getSolverType(type), c.defined) << c.physics;
    if (c.defined) {
      EXPECT_EQ(type, c.code) << c.physics;
    }
  }
  settings->Solver.set_value(6L);
  EXPECT_TRUE(settings->getSolverType(type));
  EXPECT_EQ(type, kvCAE::SOLVER_SU2);
  fem->PhysicsType.set_value_no_event(1);
  settings->SolverType.set_value(2L);
  kvCAE::LinearSolverType linear;
  kvCAE::eDirectMethodType direct;
  kvCAE::eIterativeMethodType iterative;
  ASSERT_TRUE(settings->getHelper()->getLinearSolverType(linear, direct, iterative));
  EXPECT_EQ(linear, 2);
  EXPECT_EQ(direct, 4);
  EXPECT_EQ(iterative, 2);
  kvCAE::eKrylovPreconditioner preconditioner;
  settings->PreConditioner.set_value(4L);
  ASSERT_TRUE(settings->getHelper()->getKrylovPreConditioner(preconditioner));
  EXPECT_EQ(preconditioner, 5);
  settings->PreConditioner.set_value(5L);
  ASSERT_TRUE(settings->getHelper()->getKrylovPreConditioner(preconditioner));
  EXPECT_EQ(preconditioner, 4);
  EXPECT_EQ(settings->getEigenSolver(), 1);
  kvCAE::CfdConvergenceData convergence;
  convergence.cauchyElements = 77;
  settings->ConvergenceCriteria.set_value_no_event(9);
  EXPECT_FALSE(settings->getHelper()->getCfdConvergenceInfo(convergence));
  EXPECT_EQ(convergence.cauchyElements, 77u);
  // Short JST lists: the first two entries as far as the property holds them.
  kvCAE::CfdControlsData controls;
  settings->JSTSensorCoefficient.set_values_no_event({0.5});
  EXPECT_TRUE(settings->getHelper()->getCfdControlsInfo(controls));
  EXPECT_EQ(controls.jstCoefficients, (std::vector<double>{0.5, 0.02}));
}

TEST_F(SettingsTest, SubstepControlOfTheCurrentStep) {
  settings->NumberOfSteps.set_value(2L);
  settings->setEndTime(2, 3.0);
  settings->CurrentStep.set_value(2L);
  settings->AutoTimeStepping.set_value(2L);
  settings->DefinedBy.set_value(0L);
  settings->NumberOfSubsteps.set_value(4L);
  kvCAE::SubstepData data;
  ASSERT_TRUE(settings->getSubstepSettings(data));
  EXPECT_EQ(data.initialSubsteps, 4u);
  EXPECT_EQ(data.maximumSubsteps, 4u);
  EXPECT_DOUBLE_EQ(data.initialTimeStep, 0.5);
  // On, by time, a step of length 1.
  settings->CurrentStep.set_value(1L);
  settings->AutoTimeStepping.set_value(1L);
  settings->DefinedBy.set_value(1L);
  settings->InitialTimeStep.set_value(0.3);
  settings->MinimumTimeStep.set_value(0.1);
  settings->MaximumTimeStep.set_value(0.5);
  ASSERT_TRUE(settings->getSubstepSettings(data));
  EXPECT_EQ(data.initialSubsteps, 3u);
  EXPECT_EQ(data.minimumSubsteps, 2u);
  EXPECT_EQ(data.maximumSubsteps, 10u);
  // Program controlled.
  settings->AutoTimeStepping.set_value(0L);
  ASSERT_TRUE(settings->getSubstepSettings(data));
  EXPECT_EQ(data.maximumSubsteps, 100u);
  // A zero stored in spite of the checks divides nothing.
  settings->AutoTimeStepping.set_value(2L);
  settings->DefinedBy.set_value(0L);
  settings->NumberOfSubsteps.set_value_no_event(0);
  data.initialTimeStep = 42.0;
  EXPECT_FALSE(settings->getSubstepSettings(data));
  EXPECT_EQ(data.initialTimeStep, 42.0);
}

// A step that its time steps divide into a whole number of substeps has that number, whatever
// the rounding of the division (1.9 / 0.1 is 18.999999999999996 in binary): a count one short
// would leave the last substep out of the increments a solver is given. A part substep is still
// left out.
TEST_F(SettingsTest, TimeStepsThatDivideTheStepGiveTheWholeNumberOfSubsteps) {
  struct Case {
    long automatic;
    double length, initial, minimum, maximum;
    unsigned initialCount, minimumCount, maximumCount;
  };
  const Case cases[] = {{1, 1.9, 0.1, 0.1, 0.1, 19, 19, 19},  {1, 0.7, 0.1, 0.1, 0.35, 7, 2, 7},
                        {1, 0.3, 0.1, 0.1, 0.1, 3, 3, 3},     {2, 1.9, 0.1, 0.1, 0.1, 19, 19, 19},
                        {2, 0.7, 0.1, 0.1, 0.1, 7, 7, 7},     {1, 1.0, 0.3, 0.1, 0.5, 3, 2, 10},
                        {2, 1.0, 0.3, 0.3, 0.3, 3, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.automatic) + " " + std::to_string(c.length) + " / " + std::to_string(c.initial));
    stepByTime(c.automatic, c.length, c.initial, c.minimum, c.maximum);
    ASSERT_EQ(settings->getEndTimes(), std::vector<double>{c.length});
    kvCAE::SubstepData data;
    ASSERT_TRUE(settings->getSubstepSettings(data));
    EXPECT_EQ(data.initialSubsteps, c.initialCount);
    EXPECT_EQ(data.minimumSubsteps, c.minimumCount);
    EXPECT_EQ(data.maximumSubsteps, c.maximumCount);
    // The row of the step gives the same.
    ASSERT_TRUE(settings->getSubstepSettings(1u, data));
    EXPECT_EQ(data.initialSubsteps, c.initialCount);
  }
}

// A step shorter than a time step of its own is one substep of its whole length: a count of 0
// made the record one that the case refuses ("the substep or time-step settings of the current
// load step are not valid"), so that a step of 0.5 s under the maximum time step of 1 s that the
// settings start with could not be solved.
TEST_F(SettingsTest, AStepShorterThanItsTimeStepIsOneSubstep) {
  struct Case {
    long automatic;
    double length, initial, minimum, maximum;
    unsigned initialCount, minimumCount, maximumCount;
  };
  const Case cases[] = {{1, 0.5, 0.1, 0.01, 1.0, 5, 1, 50},
                        {1, 0.5, 0.7, 0.01, 1.0, 1, 1, 50},
                        {2, 0.05, 0.1, 0.1, 0.1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.automatic) + " " + std::to_string(c.length) + " / " + std::to_string(c.initial));
    stepByTime(c.automatic, c.length, c.initial, c.minimum, c.maximum);
    for (const bool ofTheRow : {false, true}) {
      kvCAE::SubstepData data;
      ASSERT_TRUE(ofTheRow ? settings->getSubstepSettings(1u, data) : settings->getSubstepSettings(data));
      EXPECT_EQ(data.initialSubsteps, c.initialCount) << ofTheRow;
      EXPECT_EQ(data.minimumSubsteps, c.minimumCount) << ofTheRow;
      EXPECT_EQ(data.maximumSubsteps, c.maximumCount) << ofTheRow;
      kvCAE::CAESolve solve;
      EXPECT_TRUE(solve.setSubstepSettings(data)) << ofTheRow;
    }
  }
}

TEST_F(SettingsTest, AUnitChangeConvertsTheEndTimesWithTheirProperty) {
  ASSERT_NE(kvUnit::UnitsHub::_pcSingleton, nullptr);
  settings->NumberOfSteps.set_value(2L);
  const kvUnit::UnitType before = settings->CurrentEndTime.unit;
  kvUnit::UnitSystemsDS micro;
  micro.system = kvUnit::CGS_MICROSEC;
  settings->onUnitsChanged(micro);
  const double factor = settings->CurrentEndTime.get_value();
  ASSERT_NE(settings->CurrentEndTime.unit, before);
  EXPECT_NEAR(factor, 1e6, 1e-3);
  EXPECT_NEAR(settings->getEndTimes()[1], 2.0 * factor, 1e-6 * factor);
  EXPECT_NEAR(doubles(Obj::SSEndTime)[1], 2.0 * factor, 1e-6 * factor);
  EXPECT_NEAR(settings->TimeStep.get_value(), 0.1 * factor, 1e-6 * factor);
  EXPECT_NEAR(doubles(Obj::SSTimeStep)[0], 0.1 * factor, 1e-6 * factor);
  // The other times keep their numbers.
  EXPECT_EQ(settings->InitialTimeStep.get_value(), 0.1);
  // Back to the standard system.
  kvUnit::UnitSystemsDS standard;
  settings->onUnitsChanged(standard);
  EXPECT_NEAR(settings->getEndTimes()[1], 2.0, 1e-12);
}

// Steps ending at 0.1 k seconds, converted to another system's unit, end a hair off the decimal
// times typed there; a time typed in that unit (or worked out as a sum of steps) picks the step
// it names, not the one after it.
TEST_F(SettingsTest, ATimeAHairOffAnEndTimePicksThatStep) {
  ASSERT_NE(kvUnit::UnitsHub::_pcSingleton, nullptr);
  settings->NumberOfSteps.set_value(10L);
  for (int k = 1; k <= 10; ++k) ASSERT_TRUE(settings->setEndTime(k, k / 10.0)) << k;
  const struct {
    kvUnit::UnitSystemType system;
    double factor;  // the typed time of step k is k times this
  } cases[] = {{kvUnit::MKS_STANDARD, 0.1}, {kvUnit::CGS_MICROSEC, 1e5}, {kvUnit::NMM_NANOSEC, 1e8}};
  for (const auto& c : cases) {
    kvUnit::UnitSystemsDS units;
    units.system = c.system;
    settings->onUnitsChanged(units);
    double sum = 0.0;
    for (int k = 1; k <= 10; ++k) {
      sum += c.factor;
      for (const double typed : {k * c.factor, sum}) {
        EXPECT_EQ(settings->findClosedResultSet(typed), k) << c.factor << " " << typed;
        EXPECT_EQ(settings->findClosedEndTime(typed), settings->getEndTimes()[std::size_t(k - 1)]) << typed;
      }
      // Half a step on is in the next step.
      if (k < 10) EXPECT_EQ(settings->findClosedResultSet((k + 0.5) * c.factor), k + 1) << k;
    }
  }
  settings->onUnitsChanged(kvUnit::UnitSystemsDS());
}

TEST_F(SettingsTest, AnEndTimeSetByItsStepSurvivesAUnitChange) {
  ASSERT_NE(kvUnit::UnitsHub::_pcSingleton, nullptr);
  // The end time of the current step set through the list, not through its property.
  ASSERT_TRUE(settings->setCurrentEndTime(2.0));
  kvUnit::UnitSystemsDS micro;
  micro.system = kvUnit::CGS_MICROSEC;
  settings->onUnitsChanged(micro);
  EXPECT_NEAR(settings->getEndTimes()[0], 2e6, 1e-6);
  EXPECT_NEAR(settings->CurrentEndTime.get_value(), 2e6, 1e-6);
  kvUnit::UnitSystemsDS standard;
  settings->onUnitsChanged(standard);
  EXPECT_NEAR(settings->getEndTimes()[0], 2.0, 1e-12);
}

// The current step's end time that the list takes (setEndTime, setCurrentEndTime, a reset to
// one step) is the one its property shows and the current step's substep control divides: the
// solve's collection of the study asks that control first, and a step from 3 to 10 set through
// the list was taken as one from 3 to the property's older 2, of no length, and refused.
TEST_F(SettingsTest, TheCurrentEndTimeFollowsTheListOfEndTimes) {
  settings->NumberOfSteps.set_value(2L);
  settings->CurrentStep.set_value(2L);
  settings->AutoTimeStepping.set_value(2L);
  settings->DefinedBy.set_value(0L);
  settings->NumberOfSubsteps.set_value(7L);
  ASSERT_TRUE(settings->setCurrentEndTime(10.0));
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 10.0);
  ASSERT_TRUE(settings->setEndTime(1, 3.0));
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 10.0);
  EXPECT_DOUBLE_EQ(settings->getCurrentTimeLength(), 7.0);
  kvCAE::SubstepData data;
  ASSERT_TRUE(settings->getSubstepSettings(data));
  EXPECT_EQ(data.initialSubsteps, 7u);
  EXPECT_DOUBLE_EQ(data.initialTimeStep, 1.0);
  // An end time of another step leaves the property alone.
  settings->CurrentStep.set_value(1L);
  ASSERT_TRUE(settings->setEndTime(2, 12.0));
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 3.0);
  // Back to one step: the step that stays ends at 1.
  settings->resetSteps();
  EXPECT_EQ(settings->getEndTimes(), std::vector<double>{1.0});
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 1.0);
  ASSERT_TRUE(settings->getSubstepSettings(data));
  ASSERT_GT(data.initialSubsteps, 0u);
  EXPECT_DOUBLE_EQ(data.initialTimeStep, 1.0 / data.initialSubsteps);
}

TEST_F(SettingsTest, TimeStepsKeptInTheirOwnUnitReachTheCaseInTheEndTimesUnit) {
  ASSERT_NE(kvUnit::UnitsHub::_pcSingleton, nullptr);
  // Step 1 of 1 s, stepped by time: 0.25 s initial, 0.1 s to 0.5 s.
  settings->AutoTimeStepping.set_value(1L);
  settings->DefinedBy.set_value(1L);
  settings->InitialTimeStep.set_value(0.25);
  settings->MinimumTimeStep.set_value(0.1);
  settings->MaximumTimeStep.set_value(0.5);
  // The end time converts to microseconds; the time-step controls keep 0.25 s and so on.
  kvUnit::UnitSystemsDS micro;
  micro.system = kvUnit::CGS_MICROSEC;
  settings->onUnitsChanged(micro);
  ASSERT_NEAR(settings->CurrentEndTime.get_value(), 1e6, 1e-3);
  ASSERT_EQ(settings->InitialTimeStep.get_value(), 0.25);
  kvCAE::SubstepData data;
  ASSERT_TRUE(settings->getSubstepSettings(data));
  // The record is in the end times' unit: four substeps of 0.25 s, not four million of 0.25 us.
  EXPECT_NEAR(data.initialTimeStep, 0.25e6, 1e-6);
  EXPECT_NEAR(data.minimumTimeStep, 0.1e6, 1e-6);
  EXPECT_NEAR(data.maximumTimeStep, 0.5e6, 1e-6);
  EXPECT_EQ(data.initialSubsteps, 4u);
  EXPECT_EQ(data.minimumSubsteps, 2u);
  EXPECT_EQ(data.maximumSubsteps, 10u);
  kvUnit::UnitSystemsDS standard;
  settings->onUnitsChanged(standard);
  ASSERT_TRUE(settings->getSubstepSettings(data));
  EXPECT_DOUBLE_EQ(data.initialTimeStep, 0.25);
  EXPECT_EQ(data.initialSubsteps, 4u);
}

class SettingsFileTest : public SettingsTest {
 protected:
  /// The settings' group in the project file.
  std::string settingsGroup() const {
    return "/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" + std::to_string(study->getObjectId()) +
           "/Obj" + std::to_string(settings->getObjectId());
  }
  /// Opens the settings' group (by default that of the settings in the fixture) of a saved file
  /// for `tamper`.
  void editSettings(const std::string& file, const std::function<void(hid_t group)>& tamper) {
    editSettings(file, settingsGroup(), tamper);
  }
  void editSettings(const std::string& file, const std::string& group, const std::function<void(hid_t group)>& tamper) {
    const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    const hid_t g = H5Gopen2(handle, group.c_str(), H5P_DEFAULT);
    EXPECT_GE(g, 0) << group;
    tamper(g);
    H5Gclose(g);
    H5Fclose(handle);
  }
  /// Reopens a saved file; the settings of its project "Fem", null where there are none.
  FemStudySettings* reopened(const std::string& file) {
    if (!reopen(file)) return nullptr;
    auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
    auto* back = project ? dynamic_cast<Fem::FemStudy*>(project->getStudy()) : nullptr;
    return back ? back->getSettings() : nullptr;
  }
  /// Saves the project, lets `tamper` edit the settings' group, reopens; the reopened settings.
  FemStudySettings* roundTrip(const std::function<void(hid_t group)>& tamper = {}) {
    const std::string file = scratch("file") + "/model.kvdb";
    EXPECT_TRUE(saveAs(file));
    if (tamper) editSettings(file, tamper);
    FemStudySettings* back = reopened(file);
    EXPECT_NE(back, nullptr);
    return back;
  }
};

TEST_F(SettingsFileTest, SavedAndReopenedWithTheCurrentStep) {
  settings->NumberOfSteps.set_value(3L);
  settings->CurrentStep.set_value(2L);
  settings->RelativeTolerance.set_value(0.25);
  settings->Excitation.set_value(3L);
  settings->ExcitationFrequency.set_value(2.5e9);
  settings->ExcitationWidth.set_value(0.125);
  settings->TimeSolver.set_value(2L);
  // Beyond what the editor offers, but taken by the model: kept as they are.
  settings->AbsoluteTolerance.set_value(2.0);
  settings->MaximumIterations.set_value(200000L);
  femtest::ConsoleCapture console;
  FemStudySettings* copy = roundTrip();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(console.warnings.empty()) << console.transcript();
  EXPECT_EQ(copy->getAbsoluteTolerances(), (std::vector<double>{1e-5, 2.0, 1e-5}));
  EXPECT_EQ(copy->getMaximumIterations(), (std::vector<int>{100, 200000, 100}));
  EXPECT_EQ(copy->getEndTimes(), (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_EQ(copy->getCurrentStep(), 2);
  EXPECT_EQ(copy->CurrentEndTime.get_value(), 2.0);
  EXPECT_EQ(copy->RelativeTolerance.get_value(), 0.25);
  EXPECT_EQ(copy->getRelativeTolerances(), (std::vector<double>{1e-4, 0.25, 1e-4}));
  // The excitation and the time solver reach the decks: they come back as they were.
  EXPECT_EQ(copy->Excitation.get_value(), 3);
  EXPECT_EQ(copy->ExcitationFrequency.get_value(), 2.5e9);
  EXPECT_EQ(copy->ExcitationWidth.get_value(), 0.125);
  EXPECT_EQ(copy->TimeSolver.get_value(), 2);
}

// A unit change leaves the initial, minimum and maximum time steps, the frequencies and the
// pulse width in the unit they were set in. The file holds its values in the project's units,
// which a reopened file reads them in: they come back of the same size, in those units.
TEST_F(SettingsFileTest, TimesAndFrequenciesKeptInAnotherUnitComeBackOfTheSameSize) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  struct Restore {
    kvUnit::UnitsHub* hub;
    kvUnit::UnitSystemsDS systems;
    ~Restore() { hub->systems = systems; }
  } restore{hub, hub->systems};
  auto useSystem = [&](const char* system) {
    hub->setSystemUnits(QString(system));
    fem->onUnitsChanged(hub->systems);
  };
  useSystem("MKS");
  struct Value {
    Obj::PropertyQuantity& (*of)(FemStudySettings&);
    double set, back;  // in s or Hz, and in ns or GHz
  };
  const Value values[] = {
      {[](FemStudySettings& s) -> Obj::PropertyQuantity& { return s.InitialTimeStep; }, 0.25, 0.25e9},
      {[](FemStudySettings& s) -> Obj::PropertyQuantity& { return s.MinimumTimeStep; }, 0.125, 0.125e9},
      {[](FemStudySettings& s) -> Obj::PropertyQuantity& { return s.MaximumTimeStep; }, 0.5, 0.5e9},
      {[](FemStudySettings& s) -> Obj::PropertyQuantity& { return s.ExcitationWidth; }, 1e-9, 1.0},
      {[](FemStudySettings& s) -> Obj::PropertyQuantity& { return s.TargetFrequency; }, 5e9, 5.0},
      {[](FemStudySettings& s) -> Obj::PropertyQuantity& { return s.ExcitationFrequency; }, 2e9, 2.0},
      {[](FemStudySettings& s) -> Obj::PropertyQuantity& { return s.StartFrequency; }, 3e9, 3.0},
      {[](FemStudySettings& s) -> Obj::PropertyQuantity& { return s.EndFrequency; }, 3e10, 30.0},
      {[](FemStudySettings& s) -> Obj::PropertyQuantity& { return s.FrequencyStep; }, 1e9, 1.0},
  };
  for (const Value& v : values) v.of(*settings).set_value(v.set);
  // An additional solver's target frequency keeps its unit as well.
  auto* extra = dynamic_cast<Fem::FemAdditionalSolver*>(fem->add_object("Fem::FemAdditionalSolver", "Extra"));
  ASSERT_NE(extra, nullptr);
  extra->setParent(study);
  study->Member.add_value(extra);
  extra->TargetFrequency.set_value(4e9);
  // Nanoseconds and gigahertz; the values stay in seconds and hertz.
  useSystem("MMKnS");
  ASSERT_EQ(settings->InitialTimeStep.getUnitSymbol(), QString("s"));
  ASSERT_EQ(settings->StartFrequency.getUnitSymbol(), QString("Hz"));
  ASSERT_EQ(extra->TargetFrequency.getUnitSymbol(), QString("Hz"));
  FemStudySettings* copy = roundTrip();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(hub->getSystemUnitsShortLabel(), "MMKnS");
  for (const Value& v : values) {
    const Obj::PropertyQuantity& back = v.of(*copy);
    SCOPED_TRACE(back.get_name() ? back.get_name() : "");
    EXPECT_NEAR(back.get_value(), v.back, 1e-9 * v.back);
    EXPECT_EQ(back.getUnitSymbol(), back.kind == kvUnit::kvqTime ? QString("ns") : QString("GHz"));
  }
  Fem::FemAdditionalSolver* extraBack = nullptr;
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  auto* studyBack = dynamic_cast<Fem::FemStudy*>(project->getStudy());
  ASSERT_NE(studyBack, nullptr);
  for (Obj::ProjectObject* member : studyBack->Member.get_values())
    if (auto* solver = dynamic_cast<Fem::FemAdditionalSolver*>(member)) extraBack = solver;
  ASSERT_NE(extraBack, nullptr);
  EXPECT_NEAR(extraBack->TargetFrequency.get_value(), 4.0, 1e-9);
  EXPECT_EQ(extraBack->TargetFrequency.getUnitSymbol(), QString("GHz"));
}

// h5dump reads the excitation and the time solver where they are stored.
TEST_F(SettingsFileTest, TheExcitationAndTheTimeSolverAreAttributesOfTheGroup) {
  settings->Excitation.set_value(3L);
  settings->ExcitationFrequency.set_value(2.5e9);
  settings->ExcitationWidth.set_value(0.125);
  settings->TimeSolver.set_value(2L);
  const std::string file = scratch("dump") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string group = settingsGroup();
  // The one value of an attribute as h5dump prints it ("(0): <value>").
  auto stored = [&](const char* name) {
    const std::string dump = femstand::h5dump({"-a", QString::fromStdString(group + "/" + name), QString::fromStdString(file)});
    const std::size_t at = dump.find("(0): ");
    return at == std::string::npos ? std::nan("") : std::strtod(dump.c_str() + at + 5, nullptr);
  };
  EXPECT_EQ(stored("Excitation"), 3.0);
  EXPECT_EQ(stored("ExcitationFrequency"), 2.5e9);
  EXPECT_EQ(stored("ExcitationWidth"), 0.125);
  EXPECT_EQ(stored("TimeSolver"), 2.0);
}

// A list the user emptied is kept as a list of no entries (h5py reads its shape) and comes back
// empty, not as the new object's list; a file without the attribute keeps the object's list.
TEST_F(SettingsFileTest, EmptiedListsComeBackEmpty) {
  settings->MGPreSmoothing.set_values({});
  settings->MGCorrectionSmoothing.set_values({4});
  settings->RKAlphaCoefficients.set_values({});
  const std::string file = scratch("lists") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const QString script = QStringLiteral(
      "import sys\n"
      "try:\n    import h5py\nexcept ImportError:\n    print('no h5py'); sys.exit(0)\n"
      "g = h5py.File(sys.argv[1], 'r')[sys.argv[2]]\n"
      "print(' '.join('%s=%s' % (n, list(g.attrs[n])) for n in sys.argv[3:]))");
  const femtest::ToolResult read = femtest::runTool(
      QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, QString::fromStdString(file),
                                           QString::fromStdString(settingsGroup()), "MGPreSmooth",
                                           "MGCorrectionSmooth", "RKAlphaCoeff", "MGPostSmooth"});
  if (read.started && read.out.find("no h5py") == std::string::npos) {
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_NE(read.out.find("MGPreSmooth=[] MGCorrectionSmooth=[4] RKAlphaCoeff=[] MGPostSmooth=[1, 1, 1, 1]"),
              std::string::npos)
        << read.out;
  }
  // Written before the lists were kept: the new object's lists.
  const std::string old = scratch("old") + "/model.kvdb";
  ASSERT_TRUE(QFile::copy(QString::fromStdString(file), QString::fromStdString(old)));
  editSettings(old, [](hid_t group) {
    for (const char* name : {"MGPreSmooth", "RKAlphaCoeff"}) H5Adelete(group, name);
  });

  femtest::ConsoleCapture console;
  FemStudySettings* back = reopened(file);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(console.warnings.empty()) << console.transcript();
  EXPECT_EQ(back->MGPreSmoothing.get_values(), std::vector<int>{});
  EXPECT_EQ(back->MGCorrectionSmoothing.get_values(), std::vector<int>{4});
  EXPECT_EQ(back->MGPostSmoothing.get_values(), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(back->RKAlphaCoefficients.get_values(), std::vector<double>{});

  FemStudySettings* before = reopened(old);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->MGPreSmoothing.get_values(), (std::vector<int>{1, 2, 3, 3}));
  EXPECT_EQ(before->MGCorrectionSmoothing.get_values(), std::vector<int>{4});
  EXPECT_EQ(before->RKAlphaCoefficients.get_values(), (std::vector<double>{0.66667, 0.66667, 1.0}));
}

TEST_F(SettingsFileTest, MissingAndHostileStoredValues) {
  settings->NumberOfSteps.set_value(3L);
  settings->Excitation.set_value(3L);
  settings->TimeSolver.set_value(2L);
  // No "NumberOfModes": three default rows; a file of before the excitation and the time
  // solver were kept gives their defaults.
  FemStudySettings* copy = roundTrip([](hid_t group) {
    for (const char* name : {"NumberOfModes", "TimeSolver", "Excitation", "ExcitationFrequency", "ExcitationWidth"})
      H5Adelete(group, name);
  });
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getNumberModes(), (std::vector<int>{6, 6, 6}));
  EXPECT_EQ(copy->Excitation.get_value(), 0);
  EXPECT_EQ(copy->TimeSolver.get_value(), 0);
  EXPECT_EQ(copy->ExcitationFrequency.get_value(), 1.0);
  EXPECT_EQ(copy->ExcitationWidth.get_value(), 0.05);
}

TEST_F(SettingsFileTest, AStepCountBeyondTheRangeIsNotTaken) {
  settings->NumberOfSteps.set_value(3L);
  FemStudySettings* copy = roundTrip([](hid_t group) {
    H5Adelete(group, "NumberOfSteps");
    HdfUtilities::writeAttribute(group, "NumberOfSteps", 2000000000L);
    H5Adelete(group, "NumberOfModes");
  });
  ASSERT_NE(copy, nullptr);
  // The end times say how many steps there are.
  EXPECT_EQ(copy->getLoadSteps(), 3);
  EXPECT_EQ(copy->getNumberModes(), (std::vector<int>{6, 6, 6}));
}

// A damaged step count, current step or per-step list is fitted to the steps on opening, with a
// warning: each list gets a row for each step (what is missing or refused takes the new
// object's value), the current step is one of them.
TEST_F(SettingsFileTest, DamagedStepCountsAndListsAreFittedToTheSteps) {
  settings->NumberOfSteps.set_value(3L);
  settings->CurrentStep.set_value(2L);
  settings->StepOption.set_value(1L);
  settings->TimeStep.set_value(0.25);
  settings->CurrentStep.set_value(1L);
  struct Case {
    const char* what;
    std::function<void(hid_t)> damage;
    long steps;
    std::vector<double> endTimes;
    std::vector<int> stepOptions;
    std::vector<double> timeSteps;
    long currentStep;
  };
  auto replaced = [](const char* name, auto value) {
    return [name, value](hid_t g) {
      H5Adelete(g, name);
      HdfUtilities::writeAttribute(g, std::string(name), value);
    };
  };
  const std::vector<Case> cases = {
      {"one step for lists of three", replaced("NumberOfSteps", 1L), 1, {1.0}, {0}, {0.1}, 1},
      {"no step count", [](hid_t g) { H5Adelete(g, "NumberOfSteps"); }, 3, {1.0, 2.0, 3.0}, {0, 1, 0},
       {0.1, 0.25, 0.1}, 1},
      {"a negative step count", replaced("NumberOfSteps", -4L), 3, {1.0, 2.0, 3.0}, {0, 1, 0}, {0.1, 0.25, 0.1}, 1},
      {"five steps", replaced("NumberOfSteps", 5L), 5, {1.0, 2.0, 3.0, 4.0, 5.0}, {0, 1, 0, 0, 0},
       {0.1, 0.25, 0.1, 0.1, 0.1}, 1},
      {"no end times", [](hid_t g) { H5Adelete(g, "EndTimes"); }, 3, {1.0, 2.0, 3.0}, {0, 1, 0}, {0.1, 0.25, 0.1}, 1},
      {"a short list", replaced("StepOption", std::vector<int>{2}), 3, {1.0, 2.0, 3.0}, {2, 0, 0},
       {0.1, 0.25, 0.1}, 1},
      {"a list of doubles", replaced("StepOption", std::vector<double>{1.0, 1.0, 1.0}), 3, {1.0, 2.0, 3.0},
       {0, 0, 0}, {0.1, 0.25, 0.1}, 1},
      {"values outside the lists", replaced("StepOption", std::vector<int>{-1, 4, 99}), 3, {1.0, 2.0, 3.0},
       {0, 4, 0}, {0.1, 0.25, 0.1}, 1},
      {"time steps that are not positive", replaced("TimeStep", std::vector<double>{std::nan(""), 0.5, -1.0}), 3,
       {1.0, 2.0, 3.0}, {0, 1, 0}, {0.1, 0.5, 0.1}, 1},
      {"a current step beyond the steps", replaced("CurrentStep", 7L), 3, {1.0, 2.0, 3.0}, {0, 1, 0},
       {0.1, 0.25, 0.1}, 1},
      // It went into the decks as "nan"; the list ends before it and is fitted as a short one.
      {"an end time that is no number", replaced("EndTimes", std::vector<double>{1.0, std::nan(""), 2.5}), 3,
       {1.0, 2.0, 3.0}, {0, 1, 0}, {0.1, 0.25, 0.1}, 1},
      {"an infinite end time", replaced("EndTimes", std::vector<double>{1.0, 2.0, HUGE_VAL}), 3, {1.0, 2.0, 3.0},
       {0, 1, 0}, {0.1, 0.25, 0.1}, 1},
  };
  const std::string valid = scratch("fitted") + "/valid.kvdb", file = scratch("fitted") + "/model.kvdb";
  ASSERT_TRUE(saveAs(valid));
  const std::string bytes = femtest::fileText(valid), group = settingsGroup();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MutationTest::writeBytes(file, bytes);
    editSettings(file, group, c.damage);
    femtest::ConsoleCapture console;
    FemStudySettings* back = reopened(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getLoadSteps(), c.steps);
    EXPECT_EQ(back->getEndTimes(), c.endTimes);
    std::vector<int> options, types;
    back->getCalculiXStepOptions(options, types);
    EXPECT_EQ(options, c.stepOptions);
    EXPECT_EQ(types, std::vector<int>(std::size_t(c.steps), 0));
    EXPECT_EQ(*back->getStepDoubleByType(Obj::SSTimeStep), c.timeSteps);
    EXPECT_EQ(back->getNumberModes(), std::vector<int>(std::size_t(c.steps), 6));
    // The step numbers are a column of the table too.
    std::vector<int> numbers(std::size_t(c.steps));
    for (std::size_t k = 0; k < numbers.size(); ++k) numbers[k] = int(k) + 1;
    EXPECT_EQ(*back->getStepIntByType(Obj::SSCurrentStep), numbers);
    EXPECT_EQ(back->getCurrentStep(), c.currentStep);
    EXPECT_EQ(back->StepOption.get_value(), c.stepOptions[std::size_t(c.currentStep - 1)]);
    EXPECT_FALSE(console.warnings.empty());
    // The steps take edits again: the last one keeps a new step option.
    back->CurrentStep.set_value(c.steps);
    back->StepOption.set_value(3L);
    back->getCalculiXStepOptions(options, types);
    EXPECT_EQ(options.back(), 3);
  }
}

// A stored choice outside its list (a damaged or newer file) takes the new object's choice with a
// warning: a solver that is none of the list left the solve without a solver and without a word.
// Choices inside their lists, and the time solver (whose list the physics picks), stay.
TEST_F(SettingsFileTest, StoredChoicesOutsideTheirListsTakeTheNewObjectsChoice) {
  kvCAE::eSolverType type;
  ASSERT_TRUE(settings->getSolverType(type));
  femtest::ConsoleCapture console;
  FemStudySettings* back = roundTrip([](hid_t group) {
    const std::pair<const char*, long> stored[] = {{"Solver", 99},          {"MGCycle", -1},    {"AutoTimeStepping", 7},
                                                   {"KrylovPreConditioner", 8}, {"TurbModel", 2}, {"TimeSolver", 3}};
    for (const auto& [name, value] : stored) {
      H5Adelete(group, name);
      HdfUtilities::writeAttribute(group, std::string(name), value);
    }
  });
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Solver.get_value(), 0);
  EXPECT_EQ(back->MGCycle.get_value(), 1);  // "W Cycle"
  EXPECT_EQ(back->AutoTimeStepping.get_value(), 0);
  EXPECT_STREQ(back->PreConditioner.get_value_asString(), "ILU");
  EXPECT_EQ(back->TurbulenceModel.get_value(), 2);
  EXPECT_EQ(back->TimeSolver.get_value(), 3);
  EXPECT_TRUE(back->getSolverType(type));
  std::size_t warned = 0;
  for (const std::string& w : console.warnings) warned += w.find("none of its") != std::string::npos;
  EXPECT_EQ(warned, 4u);
}

// The time steps, tolerances, frequencies and CFD coefficients of the settings and of an
// additional solver reach the decks: one stored as NaN or an infinity (a damaged or hand-edited
// file), or a time step that is not positive, is passed over with a warning naming the object and
// the attribute, and the reopened object keeps its own value, where it was taken as it was and
// went into the deck as "nan". Values the model takes come back as stored.
TEST_F(SettingsFileTest, NonFiniteStoredNumbersKeepTheObjectsOwnValue) {
  auto* extra = dynamic_cast<Fem::FemAdditionalSolver*>(fem->add_object("Fem::FemAdditionalSolver", "Extra"));
  ASSERT_NE(extra, nullptr);
  extra->setParent(study);
  study->Member.add_value(extra);
  settings->CFLNumber.set_value(7.5);
  const std::string file = scratch("non-finite") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const double nan = std::nan(""), inf = HUGE_VAL;
  const std::pair<const char*, double> stored[] = {
      {"InitialTimeStep", nan}, {"MinimumTimeStep", -0.5},   {"MaximumTimeStep", inf},  {"ResidualThreshold", nan},
      {"TargetFrequency", -inf}, {"StartFrequency", nan},   {"EndFrequency", inf},     {"FrequencyStep", nan},
      {"LimiterCoeff", nan},    {"MGDampRestriction", inf}, {"CauchyEpsilon", nan},    {"ExcitationFrequency", nan},
      {"ExcitationWidth", inf}};
  editSettings(file, [&](hid_t g) {
    for (const auto& [name, value] : stored) {
      H5Adelete(g, name);
      EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string(name), value)) << name;
    }
    H5Adelete(g, "RKAlphaCoeff");
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("RKAlphaCoeff"), std::vector<double>{0.5, nan, 1.0}));
  });
  editSettings(file, femstand::storedGroupOf(file, extra->getObjectId()), [&](hid_t g) {
    for (const char* name : {"ResidualThreshold", "LancosTolerance"}) {
      H5Adelete(g, name);
      EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string(name), nan)) << name;
    }
  });
  femtest::ConsoleCapture console;
  FemStudySettings* back = reopened(file);
  ASSERT_NE(back, nullptr);
  auto warned = [&](const std::string& owner, const char* name) {
    const std::string said = "'" + owner + "' stores ", what = std::string("as \"") + name + "\", which is no usable";
    return std::any_of(console.warnings.begin(), console.warnings.end(), [&](const std::string& w) {
      return w.find(said) != std::string::npos && w.find(what) != std::string::npos;
    });
  };
  for (const auto& [name, value] : stored) EXPECT_TRUE(warned("Study Settings", name)) << name << console.transcript();
  EXPECT_TRUE(warned("Study Settings", "RKAlphaCoeff"));
  EXPECT_TRUE(warned("Extra", "ResidualThreshold"));
  EXPECT_TRUE(warned("Extra", "LancosTolerance"));
  const FemStudySettings fresh;
  EXPECT_EQ(back->InitialTimeStep.get_value(), fresh.InitialTimeStep.get_value());
  EXPECT_EQ(back->MinimumTimeStep.get_value(), fresh.MinimumTimeStep.get_value());
  EXPECT_EQ(back->MaximumTimeStep.get_value(), fresh.MaximumTimeStep.get_value());
  EXPECT_EQ(back->ResidualThreshold.get_value(), fresh.ResidualThreshold.get_value());
  EXPECT_EQ(back->EndFrequency.get_value(), fresh.EndFrequency.get_value());
  EXPECT_EQ(back->ExcitationWidth.get_value(), fresh.ExcitationWidth.get_value());
  EXPECT_EQ(back->RKAlphaCoefficients.get_values(), fresh.RKAlphaCoefficients.get_values());
  EXPECT_EQ(back->CFLNumber.get_value(), 7.5);
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  for (Obj::ProjectObject* member : dynamic_cast<Fem::FemStudy*>(project->getStudy())->Member.get_values())
    if (auto* s = dynamic_cast<Fem::FemAdditionalSolver*>(member)) {
      EXPECT_TRUE(std::isfinite(s->ResidualThreshold.get_value()));
      EXPECT_TRUE(std::isfinite(s->LancosTolerance.get_value()));
    }
}

// A residual threshold stored as zero or below (a damaged or hand-edited file) can never be met
// by the linear solver: it is passed over with a warning naming it, and the reopened settings
// keep their own, where it went into the SU2, Palace and Elmer inputs as stored.
TEST_F(SettingsFileTest, AStoredResidualThresholdThatIsNotPositiveIsNotTaken) {
  const std::string saved = scratch("residual") + "/model.kvdb";
  ASSERT_TRUE(saveAs(saved));
  const std::string group = settingsGroup();
  for (const double stored : {0.0, -1e-8}) {
    SCOPED_TRACE(stored);
    const std::string file = scratch(stored == 0.0 ? "zero" : "negative") + "/model.kvdb";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(saved), QString::fromStdString(file)));
    editSettings(file, group, [&](hid_t g) {
      H5Adelete(g, "ResidualThreshold");
      EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("ResidualThreshold"), stored));
    });
    femtest::ConsoleCapture console;
    FemStudySettings* back = reopened(file);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(std::any_of(console.warnings.begin(), console.warnings.end(), [](const std::string& w) {
      return w.find("\"ResidualThreshold\"") != std::string::npos;
    })) << console.transcript();
    EXPECT_EQ(back->ResidualThreshold.get_value(), 1e-8);
  }
}

// An additional solver's residual threshold is its linear solver's tolerance in the Elmer input:
// one of zero, below zero or NaN can never be met. An edit to one is refused with an error and the
// value before it kept; one stored (a damaged or hand-edited file) is passed over with a warning
// naming it, and the reopened solver keeps its own. Both were taken as they were.
TEST_F(SettingsFileTest, AnAdditionalSolversResidualThresholdIsAPositiveNumber) {
  auto* extra = dynamic_cast<Fem::FemAdditionalSolver*>(fem->add_object("Fem::FemAdditionalSolver", "Extra"));
  ASSERT_NE(extra, nullptr);
  extra->setParent(study);
  study->Member.add_value(extra);
  extra->ResidualThreshold.set_value(2e-7);
  for (const double edit : {0.0, -1e-8, std::nan("")}) {
    SCOPED_TRACE(edit);
    femtest::ConsoleCapture console;
    extra->ResidualThreshold.set_value(edit);
    EXPECT_EQ(extra->ResidualThreshold.get_value(), 2e-7);
    EXPECT_TRUE(console.anyErrorContains("the residual threshold must be a positive number")) << console.transcript();
  }
  extra->ResidualThreshold.set_value(3e-9);
  EXPECT_EQ(extra->ResidualThreshold.get_value(), 3e-9);
  const std::string saved = scratch("extra residual") + "/model.kvdb";
  ASSERT_TRUE(saveAs(saved));
  const unsigned id = extra->getObjectId();
  for (const double stored : {0.0, -1e-8}) {
    SCOPED_TRACE(stored);
    const std::string file = scratch(stored == 0.0 ? "extra zero" : "extra negative") + "/model.kvdb";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(saved), QString::fromStdString(file)));
    editSettings(file, femstand::storedGroupOf(file, id), [&](hid_t g) {
      H5Adelete(g, "ResidualThreshold");
      EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("ResidualThreshold"), stored));
    });
    femtest::ConsoleCapture console;
    ASSERT_NE(reopened(file), nullptr);
    EXPECT_TRUE(std::any_of(console.warnings.begin(), console.warnings.end(), [](const std::string& w) {
      return w.find("'Extra' stores ") != std::string::npos && w.find("\"ResidualThreshold\"") != std::string::npos;
    })) << console.transcript();
    auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
    ASSERT_NE(project, nullptr);
    Fem::FemAdditionalSolver* back = nullptr;
    for (Obj::ProjectObject* member : dynamic_cast<Fem::FemStudy*>(project->getStudy())->Member.get_values())
      if (auto* s = dynamic_cast<Fem::FemAdditionalSolver*>(member)) back = s;
    ASSERT_NE(back, nullptr);
    EXPECT_GT(back->ResidualThreshold.get_value(), 0.0);
  }
}

// The decks take the linear iterations and the substep counts as ints, as an edit keeps them: a
// stored count beyond an int (a damaged file) is passed over with a warning naming it, and the
// reopened settings and additional solver keep their own, where 4294967396 linear iterations
// came back as they were and reached the Elmer deck as 100. The largest int comes back.
TEST_F(SettingsFileTest, StoredCountsBeyondAnIntAreNotTaken) {
  auto* extra = dynamic_cast<Fem::FemAdditionalSolver*>(fem->add_object("Fem::FemAdditionalSolver", "Extra"));
  ASSERT_NE(extra, nullptr);
  extra->setParent(study);
  study->Member.add_value(extra);
  extra->Equation.set_value(4L);
  settings->LinearIterations.set_value(500L);
  extra->LinearIterations.set_value(700L);
  const std::string file = scratch("counts") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::pair<const char*, long> stored[] = {{"LinearSolverIterations", 4294967396L},
                                                 {"InitialSubsteps", 4294967297L},
                                                 {"MinimumSubsteps", -4294967291L},
                                                 {"MaximumSubsteps", 2147483648L}};
  editSettings(file, [&](hid_t g) {
    for (const auto& [name, value] : stored) {
      H5Adelete(g, name);
      EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string(name), value)) << name;
    }
  });
  editSettings(file, femstand::storedGroupOf(file, extra->getObjectId()), [&](hid_t g) {
    H5Adelete(g, "LinearSolverIterations");
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("LinearSolverIterations"), 4294967396L));
  });
  femtest::ConsoleCapture console;
  FemStudySettings* back = reopened(file);
  ASSERT_NE(back, nullptr);
  const FemStudySettings fresh;
  EXPECT_EQ(back->LinearIterations.get_value(), fresh.LinearIterations.get_value());
  EXPECT_EQ(back->InitialSubsteps.get_value(), fresh.InitialSubsteps.get_value());
  EXPECT_EQ(back->MinimumSubsteps.get_value(), fresh.MinimumSubsteps.get_value());
  EXPECT_EQ(back->MaximumSubsteps.get_value(), fresh.MaximumSubsteps.get_value());
  femtest::expectEachStoredCountWarned(console, {std::begin(stored), std::end(stored)});
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  Fem::FemAdditionalSolver* extraBack = nullptr;
  for (Obj::ProjectObject* member : dynamic_cast<Fem::FemStudy*>(project->getStudy())->Member.get_values())
    if (auto* s = dynamic_cast<Fem::FemAdditionalSolver*>(member)) extraBack = s;
  ASSERT_NE(extraBack, nullptr);
  kvCAE::ElmerEquationType equation;
  kvCAE::LinearSolverType linear;
  kvCAE::eDirectMethodType direct;
  kvCAE::eIterativeMethodType iterative;
  kvCAE::eKrylovPreconditioner preconditioner;
  kvCAE::eSmoother smoother;
  unsigned iterations = 0;
  double residual = 0.0;
  ASSERT_TRUE(extraBack->getSolverInfo(equation, linear, direct, iterative, preconditioner, smoother, iterations,
                                       residual));
  EXPECT_EQ(iterations, 100u);

  back->LinearIterations.set_value(2147483647L);
  FemStudySettings* again = roundTrip();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->LinearIterations.get_value(), 2147483647L);
}

// An edit keeps the initial, minimum and maximum substep counts from 1 to 100000; a stored count
// outside that range within an int (a damaged or hand-edited file) came back as it was: one above
// 100000 was used, and one of 0 or less stopped every solve with no word of which value. Such a
// count is passed over with a warning naming it and the settings keep their own; the bounds come
// back.
TEST_F(SettingsFileTest, StoredSubstepCountsOutsideTheirRangeAreNotTaken) {
  const FemStudySettings fresh;
  const struct {
    const char* what;
    std::vector<std::pair<const char*, long>> stored;
    bool taken;
  } cases[] = {
      {"outside the range",
       {{"InitialSubsteps", 0L}, {"MinimumSubsteps", -3L}, {"MaximumSubsteps", 100001L}},
       false},
      {"the bounds", {{"InitialSubsteps", 1L}, {"MinimumSubsteps", 1L}, {"MaximumSubsteps", 100000L}}, true},
  };
  // Each file is saved from the fixture's project before any is reopened.
  std::vector<std::string> files;
  for (const auto& c : cases) {
    files.push_back(scratch(std::string("substeps ") + (c.taken ? "taken" : "refused")) + "/model.kvdb");
    ASSERT_TRUE(saveAs(files.back()));
    editSettings(files.back(), [&](hid_t g) {
      for (const auto& [name, value] : c.stored) {
        H5Adelete(g, name);
        EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string(name), value)) << name;
      }
    });
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    femtest::ConsoleCapture console;
    FemStudySettings* back = reopened(files[i]);
    ASSERT_NE(back, nullptr);
    const Obj::PropertyIntegerRange* read[] = {&back->InitialSubsteps, &back->MinimumSubsteps, &back->MaximumSubsteps};
    const Obj::PropertyIntegerRange* own[] = {&fresh.InitialSubsteps, &fresh.MinimumSubsteps, &fresh.MaximumSubsteps};
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_EQ(read[k]->get_value(), c.taken ? c.stored[k].second : own[k]->get_value()) << c.stored[k].first;
    if (c.taken) {
      for (const std::string& w : console.warnings) EXPECT_EQ(w.find("Substeps"), std::string::npos) << w;
    } else {
      femtest::expectEachStoredCountWarned(console, c.stored);
    }
  }
}

// The lenient reader gives 0 for a count stored as NaN or as a text, and for a missing one: the
// linear solver's iteration count came back as 0 without a word, and a substep count was warned
// of as a stored 0. Such a count keeps the settings' own with a warning saying what is stored; a
// missing count that may be 0 still reads as 0.
TEST_F(SettingsFileTest, StoredCountsOfNoWholeNumberKeepTheSettingsOwnWithAWarning) {
  const FemStudySettings fresh;
  ASSERT_NE(fresh.LinearIterations.get_value(), 0);
  const std::string file = scratch("counts of no number") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  editSettings(file, [&](hid_t g) {
    for (const char* name : {"InitialSubsteps", "MinimumSubsteps", "MaximumSubsteps", "LinearSolverIterations",
                             "MGLevel"})
      H5Adelete(g, name);
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("InitialSubsteps"), nan));
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("MinimumSubsteps"), std::string("7")));
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("LinearSolverIterations"), -1e30));
  });
  femtest::ConsoleCapture console;
  FemStudySettings* back = reopened(file);
  ASSERT_NE(back, nullptr);
  const struct {
    const Obj::PropertyInteger& read;
    long expected;
    const char* said;
  } cases[] = {
      {back->InitialSubsteps, fresh.InitialSubsteps.get_value(), "stores nan as \"InitialSubsteps\""},
      {back->MinimumSubsteps, fresh.MinimumSubsteps.get_value(),
       "stores a value that is no whole number as \"MinimumSubsteps\""},
      {back->MaximumSubsteps, fresh.MaximumSubsteps.get_value(), "stores no \"MaximumSubsteps\""},
      {back->LinearIterations, fresh.LinearIterations.get_value(), "stores -1e+30 as \"LinearSolverIterations\""},
      {back->MGLevel, 0, nullptr},
  };
  std::string warned;
  for (const std::string& w : console.warnings) warned += w;
  for (const auto& c : cases) {
    EXPECT_EQ(c.read.get_value(), c.expected) << (c.said ? c.said : "MGLevel");
    if (c.said) {
      EXPECT_NE(warned.find(c.said), std::string::npos) << c.said << "\n" << warned;
    }
  }
  EXPECT_EQ(warned.find("\"MGLevel\""), std::string::npos) << warned;
  EXPECT_EQ(warned.find("stores 0 as"), std::string::npos) << warned;
}

// A project reopened from a file of damaged counts (NaN, a text, out of range, none) and saved
// again stores the settings' own counts as the whole numbers they are: h5dump reads the second
// file's settings group with every attribute of the first save, each as it was there.
TEST_F(SettingsFileTest, AProjectSavedAfterReopeningDamagedCountsStoresTheSettingsOwn) {
  const std::string file = scratch("damaged counts") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const unsigned id = settings->getObjectId();
  const std::map<std::string, std::string> saved = femstand::h5dumpAttributes(file, settingsGroup());
  for (const char* count : {"InitialSubsteps", "MinimumSubsteps", "MaximumSubsteps", "LinearSolverIterations"})
    EXPECT_NE(saved.at(count).find("H5T_STD_I64LE"), std::string::npos) << count << saved.at(count);
  editSettings(file, [&](hid_t g) {
    for (const char* name : {"InitialSubsteps", "MinimumSubsteps", "MaximumSubsteps", "LinearSolverIterations"})
      H5Adelete(g, name);
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("InitialSubsteps"), std::nan("")));
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("MinimumSubsteps"), std::string("7")));
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("LinearSolverIterations"), -1e30));
  });
  ASSERT_NE(reopened(file), nullptr);
  const std::string again = scratch("saved again") + "/model.kvdb";
  ASSERT_TRUE(saveAs(again));
  femstand::expectStoredAttributesAsSaved(again, id, saved);
}

// The multigrid levels and the lowest residual reach the SU2 deck as an unsigned and an int: a
// stored level count of 4294967297 went out as MGLEVEL= 1, one of -3 as 0, and a residual
// exponent of -4294967302 as -6. Such values are passed over with a warning naming them.
TEST_F(SettingsFileTest, StoredMultigridAndResidualCountsOutsideWhatTheDeckTakesAreNotTaken) {
  const std::string file = scratch("mg-counts") + "/model.kvdb";
  const FemStudySettings fresh;
  const unsigned int id = settings->getObjectId();
  struct Case {
    const char* name;
    long stored;
    bool kept;
    const char* reason;  // what the warning gives as the bound the count missed
  };
  const Case cases[] = {{"MGLevel", 4294967297L, false, "a count beyond the whole numbers the solvers take"},
                        {"MGLevel", -3L, false, "below the least 0 it takes"},
                        {"MGLevel", 2L, true, ""},
                        {"MinResidual", -4294967302L, false, "a count beyond the whole numbers the solvers take"},
                        {"MinResidual", -12L, true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.stored);
    ASSERT_TRUE(saveAs(file));
    editSettings(file, femstand::storedGroupOf(file, id), [&](hid_t g) {
      H5Adelete(g, c.name);
      EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string(c.name), c.stored));
    });
    femtest::ConsoleCapture console;
    FemStudySettings* back = reopened(file);
    ASSERT_NE(back, nullptr);
    const bool level = std::string(c.name) == "MGLevel";
    const long read = level ? back->MGLevel.get_value() : back->MinimumResidual.get_value();
    const long own = level ? fresh.MGLevel.get_value() : fresh.MinimumResidual.get_value();
    EXPECT_EQ(read, c.kept ? c.stored : own);
    const std::string said = "stores " + std::to_string(c.stored) + " as \"" + c.name + "\", " + c.reason;
    EXPECT_EQ(std::any_of(console.warnings.begin(), console.warnings.end(),
                          [&](const std::string& w) { return w.find(said) != std::string::npos; }),
              !c.kept)
        << console.transcript();
    kvCAE::MultiGridData grid;
    if (level && back->getHelper()->getCfdMultiGridInfo(grid)) {
      EXPECT_EQ(static_cast<long>(grid.levelCount), read);
    }
    back->MGLevel.set_value(fresh.MGLevel.get_value());
    back->MinimumResidual.set_value(fresh.MinimumResidual.get_value());
  }
}

// The SU2 deck takes the CFD iteration counts from 0 up as ints, as an edit keeps them: a stored
// count below 0 or beyond an int is passed over with a warning naming it, where it came back as
// it was and reached the deck as "ITER= 0" (-5) or cut to its low bits (4294967396 as 100).
TEST_F(SettingsFileTest, StoredCfdIterationCountsOutsideWhatTheDeckTakesAreNotTaken) {
  settings->TotalIterations.set_value(300L);
  const std::string file = scratch("cfd-counts") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::pair<const char*, long> stored[] = {
      {"TotalIterations", 4294967396L}, {"StartIteration", -5L}, {"CauchyElements", 2147483648L}};
  editSettings(file, [&](hid_t g) {
    for (const auto& [name, value] : stored) {
      H5Adelete(g, name);
      EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string(name), value)) << name;
    }
  });
  femtest::ConsoleCapture console;
  FemStudySettings* back = reopened(file);
  ASSERT_NE(back, nullptr);
  const FemStudySettings fresh;
  EXPECT_EQ(back->TotalIterations.get_value(), fresh.TotalIterations.get_value());
  EXPECT_EQ(back->StartIteration.get_value(), fresh.StartIteration.get_value());
  EXPECT_EQ(back->CauchyElements.get_value(), fresh.CauchyElements.get_value());
  femtest::expectEachStoredCountWarned(console, {std::begin(stored), std::end(stored)});
  kvCAE::CfdControlsData controls;
  kvCAE::CfdConvergenceData convergence;
  ASSERT_TRUE(back->getHelper()->getCfdControlsInfo(controls));
  ASSERT_TRUE(back->getHelper()->getCfdConvergenceInfo(convergence));
  EXPECT_EQ(controls.iterationCount, static_cast<unsigned>(fresh.TotalIterations.get_value()));
  EXPECT_EQ(convergence.startIteration, static_cast<unsigned>(fresh.StartIteration.get_value()));

  // 0 and the largest int come back as stored.
  back->StartIteration.set_value(0L);
  back->CauchyElements.set_value(2147483647L);
  console.warnings.clear();
  FemStudySettings* again = roundTrip();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->StartIteration.get_value(), 0L);
  EXPECT_EQ(again->CauchyElements.get_value(), 2147483647L);
  EXPECT_TRUE(console.warnings.empty()) << console.transcript();
}

// Files whose step count, current step and per-step lists (the end times and every column of
// the step table) were replaced by values of other lengths, types and values, each opened in a
// child process: the settings come back with one end time and one row of every column for each
// load step, a current step among them whose row the properties show, and values that an edit
// would have taken; or the project is refused. Never a crash, a hang or an exit.
TEST_F(SettingsFileTest, DamagedStepListsGiveAWholeStepTableOrARefusal) {
  settings->NumberOfSteps.set_value(3L);
  settings->CurrentStep.set_value(2L);
  const std::string valid = scratch("mutants") + "/valid.kvdb";
  ASSERT_TRUE(saveAs(valid));
  const std::string bytes = femtest::fileText(valid);
  const char* lists[] = {"NumberOfSteps", "CurrentStep", "EndTimes", "DefinedBy", "NumberOfSubsteps",
                         "TimeStep", "StepOption", "AnalysisType", "AbsoluteTolerance", "RelativeTolerance",
                         "MaximumIterations", "NumberOfModes", "LancosTolerance", "LancosIterations",
                         "StartMode", "EndMode"};
  using Column = Obj::eSpreadsheetDataType;
  const Column columns[] = {Obj::SSCurrentStep,      Obj::SSEndTime,         Obj::SSAutoTimeStepping,
                            Obj::SSDefinedBy,        Obj::SSSubsteps,        Obj::SSTimeStep,
                            Obj::SSStepOption,       Obj::SSStudyType,       Obj::SSNumberOfModes,
                            Obj::SSLancosTolerance,  Obj::SSLancosIterations, Obj::SSStartMode,
                            Obj::SSEndMode,          Obj::SSRelativeTolerance, Obj::SSAbsoluteTolerance,
                            Obj::SSMaximumIterations};
  const MutationTest::Summary s = MutationTest::runMade(
      scratch("mutants") + "/m.kvdb", 4000, 200,
      [&](const std::string& file, std::mt19937_64& rng) {
        MutationTest::writeBytes(file, bytes);
        editSettings(file, [&](hid_t g) {
          for (const char* name : lists) {
            if (rng() % 3 == 0) continue;
            femtest::damageAttribute(g, name, rng);
          }
        });
      },
      [&](const std::string& file) -> std::string {
        FemStudySettings* back = reopened(file);
        if (!back) return "refused";
        const long steps = back->getLoadSteps();
        if (steps < 1 || steps > 100000) return "a step count of " + std::to_string(steps);
        const std::size_t rows = std::size_t(steps);
        if (back->getEndTimes().size() != rows)
          return std::to_string(back->getEndTimes().size()) + " end times for " + std::to_string(rows) + " steps";
        const Obj::SpreadsheetData* sheet = back->getSpreadsheet();
        for (Column c : columns) {
          const Obj::SpreadsheetDataEntry* e = sheet->getEntry(c);
          const std::size_t have = !e ? 0 : e->valueKind == Obj::SpreadsheetDataEntry::DoubleValues ? e->doubles.size()
                                                                                                    : e->integers.size();
          if (have != rows)
            return "column " + std::to_string(int(c)) + " of " + std::to_string(have) + " rows for " +
                   std::to_string(rows) + " steps";
        }
        const long current = back->getCurrentStep();
        if (current < 1 || current > steps) return "current step " + std::to_string(current) + " of " + std::to_string(steps);
        // What an edit of the properties would have refused.
        auto ints = [&](Column c) { return *back->getStepIntByType(c); };
        auto doubles = [&](Column c) { return *back->getStepDoubleByType(c); };
        auto within = [](const std::vector<int>& v, int lo, int hi) {
          return std::all_of(v.begin(), v.end(), [&](int x) { return x >= lo && x <= hi; });
        };
        auto positive = [](const std::vector<double>& v, double hi) {
          return std::all_of(v.begin(), v.end(), [&](double x) { return std::isfinite(x) && x > 0.0 && x <= hi; });
        };
        if (!within(ints(Obj::SSDefinedBy), 0, 1)) return "a step defined by neither substeps nor time";
        if (!within(ints(Obj::SSStepOption), 0, 5)) return "a step option outside the list";
        if (!within(ints(Obj::SSStudyType), 0, 8)) return "a study type outside the list";
        if (!within(ints(Obj::SSSubsteps), 1, 100000)) return "a substep count outside 1..100000";
        if (!within(ints(Obj::SSMaximumIterations), 1, INT_MAX)) return "an iteration limit below 1";
        if (!positive(doubles(Obj::SSTimeStep), INFINITY)) return "a time step that is not positive";
        for (Column c : {Obj::SSRelativeTolerance, Obj::SSAbsoluteTolerance, Obj::SSLancosTolerance})
          if (!positive(doubles(c), INFINITY)) return "a tolerance that is not positive in column " + std::to_string(int(c));
        // The properties show the current step's row.
        const std::size_t row = std::size_t(current - 1);
        if (back->StepOption.get_value() != ints(Obj::SSStepOption)[row] ||
            back->StudyType.get_value() != ints(Obj::SSStudyType)[row] ||
            back->NumberOfSubsteps.get_value() != ints(Obj::SSSubsteps)[row] ||
            back->MaximumIterations.get_value() != ints(Obj::SSMaximumIterations)[row] ||
            back->RelativeTolerance.get_value() != doubles(Obj::SSRelativeTolerance)[row] ||
            back->TimeStep.get_value() != doubles(Obj::SSTimeStep)[row])
          return "properties that do not show the current step's row";
        return "read";
      });
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.read, 0);
}

TEST_F(SettingsTest, DeepCopyLeavesTheCfdNumbersAlone) {
  FemStudySettings other;
  other.CFLNumber.set_value_no_event(5.0);
  other.NumberOfSteps.set_value_no_event(2);
  other.Solver.set_value_no_event(1);
  settings->deepCopy(other);
  EXPECT_EQ(settings->CFLNumber.get_value(), 1000000.0);
  EXPECT_EQ(settings->getLoadSteps(), 2);
  EXPECT_EQ(settings->Solver.get_value(), 1);
}

}  // namespace

namespace {

// A copy keeps every load step as the original has it, and the controls that reach the decks:
// the step table's rows (each step's procedure, modes and tolerances), the large deflection and
// the nonlinear solver.
TEST_F(SettingsTest, DeepCopyKeepsEveryStepAndTheNonlinearControls) {
  FemStudySettings other;
  other.NumberOfSteps.set_value(3L);
  other.CurrentStep.set_value(2L);
  other.StudyType.set_value(1L);  // a frequency step
  other.NumberOfModes.set_value(12L);
  other.RelativeTolerance.set_value(0.25);
  other.CurrentStep.set_value(3L);
  other.NumberOfSubsteps.set_value(40L);
  other.LargeDeflection.set_value(true);
  other.NLSolver.set_value(1L);
  other.ArcLengthMethod.set_value(2L);
  settings->deepCopy(other);
  std::vector<int> options, types, theirOptions, theirTypes;
  settings->getCalculiXStepOptions(options, types);
  other.getCalculiXStepOptions(theirOptions, theirTypes);
  EXPECT_EQ(types, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(options, theirOptions);
  EXPECT_EQ(settings->getNumberModes(), (std::vector<int>{6, 12, 6}));
  EXPECT_EQ(settings->getRelativeTolerances(), (std::vector<double>{1e-4, 0.25, 1e-4}));
  EXPECT_EQ(ints(Obj::SSSubsteps), (std::vector<int>{10, 10, 40}));
  EXPECT_EQ(doubles(Obj::SSEndTime), (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_EQ(ints(Obj::SSCurrentStep), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(settings->LargeDeflection.get_value());
  EXPECT_EQ(settings->getNLSolver(), 2);
  EXPECT_EQ(settings->getArcLengthMethod(), 2);
  kvCAE::SubstepData first, last;
  settings->AutoTimeStepping.set_value_no_event(2);
  ASSERT_TRUE(settings->getSubstepSettings(1u, first));
  ASSERT_TRUE(settings->getSubstepSettings(3u, last));
  EXPECT_EQ(first.initialSubsteps, 10u);
  EXPECT_EQ(last.initialSubsteps, 40u);
}

}  // namespace

// An edit takes only what a reopened project reads back: a value the reader passes over (an
// iteration limit below 1, a tolerance that is not positive, a multigrid level below 0, a residual
// exponent beyond an int, a number that is not finite) is refused with an error, where it was
// taken and the reopened project replaced it with the new object's value: -1 nonlinear iterations
// set through the property came back as 100 with a warning. Each setting shows after the reopen
// what it showed before the save.
TEST_F(SettingsFileTest, EditsComeBackFromTheFileAsTheyWereShown) {
  static const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  using S = FemStudySettings;
  struct Case {
    const char* what;
    std::function<void(S&)> edit;
    std::function<double(const S&)> read;
    bool taken = false;
  };
  const std::vector<Case> cases = {
      {"nonlinear iterations -1", [](S& s) { s.MaximumIterations.set_value(-1L); },
       [](const S& s) { return double(s.getMaximumIterations()[0]); }},
      {"absolute tolerance 0", [](S& s) { s.AbsoluteTolerance.set_value(0.0); },
       [](const S& s) { return s.getAbsoluteTolerances()[0]; }},
      {"relative tolerance negative", [](S& s) { s.RelativeTolerance.set_value(-1e-4); },
       [](const S& s) { return s.getRelativeTolerances()[0]; }},
      {"Lanczos tolerance NaN", [](S& s) { s.LancosTolerance.set_value(nan); },
       [](const S& s) { return s.getLancosTols()[0]; }},
      {"multigrid level -1", [](S& s) { s.MGLevel.set_value(-1L); },
       [](const S& s) { return double(s.MGLevel.get_value()); }},
      {"residual exponent below an int", [](S& s) { s.MinimumResidual.set_value(-4294967302L); },
       [](const S& s) { return double(s.MinimumResidual.get_value()); }},
      {"residual threshold NaN", [](S& s) { s.ResidualThreshold.set_value(nan); },
       [](const S& s) { return s.ResidualThreshold.get_value(); }},
      {"residual threshold 0", [](S& s) { s.ResidualThreshold.set_value(0.0); },
       [](const S& s) { return s.ResidualThreshold.get_value(); }},
      {"residual threshold negative", [](S& s) { s.ResidualThreshold.set_value(-1e-8); },
       [](const S& s) { return s.ResidualThreshold.get_value(); }},
      {"CFL number infinite", [](S& s) { s.CFLNumber.set_value(inf); },
       [](const S& s) { return s.CFLNumber.get_value(); }},
      {"damp restriction NaN", [](S& s) { s.DampRestriction.set_value(nan); },
       [](const S& s) { return s.DampRestriction.get_value(); }},
      {"damp prolongation -inf", [](S& s) { s.DampProlongation.set_value(-inf); },
       [](const S& s) { return s.DampProlongation.get_value(); }},
      {"limiter coefficient NaN", [](S& s) { s.LimiterCoefficient.set_value(nan); },
       [](const S& s) { return s.LimiterCoefficient.get_value(); }},
      {"Cauchy epsilon NaN", [](S& s) { s.CauchyEpsilon.set_value(nan); },
       [](const S& s) { return s.CauchyEpsilon.get_value(); }},
      {"target frequency NaN", [](S& s) { s.TargetFrequency.set_value(nan); },
       [](const S& s) { return s.TargetFrequency.get_value(); }},
      {"excitation frequency infinite", [](S& s) { s.ExcitationFrequency.set_value(inf); },
       [](const S& s) { return s.ExcitationFrequency.get_value(); }},
      {"excitation width NaN", [](S& s) { s.ExcitationWidth.set_value(nan); },
       [](const S& s) { return s.ExcitationWidth.get_value(); }},
      {"start frequency NaN", [](S& s) { s.StartFrequency.set_value(nan); },
       [](const S& s) { return s.StartFrequency.get_value(); }},
      {"end frequency infinite", [](S& s) { s.EndFrequency.set_value(inf); },
       [](const S& s) { return s.EndFrequency.get_value(); }},
      {"frequency step NaN", [](S& s) { s.FrequencyStep.set_value(nan); },
       [](const S& s) { return s.FrequencyStep.get_value(); }},
      // What is taken, beyond the editor's ranges too, on the second step (each setting once).
      {"one nonlinear iteration", [](S& s) { s.CurrentStep.set_value(2L); s.MaximumIterations.set_value(1L); },
       [](const S& s) { return double(s.getMaximumIterations()[1]); }, true},
      {"tiny absolute tolerance", [](S& s) { s.AbsoluteTolerance.set_value(1e-300); },
       [](const S& s) { return s.getAbsoluteTolerances()[1]; }, true},
      {"large Lanczos tolerance", [](S& s) { s.LancosTolerance.set_value(2.0); },
       [](const S& s) { return s.getLancosTols()[1]; }, true},
  };
  auto shown = [](double v) {
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
  };
  // The per-step values are read from their rows: the first step takes the refused ones.
  settings->NumberOfSteps.set_value(2L);
  femtest::ConsoleCapture console;
  std::vector<std::string> before;
  for (const Case& c : cases) {
    console.errors.clear();
    const std::string held = shown(c.read(*settings));
    c.edit(*settings);
    before.push_back(shown(c.read(*settings)));
    // A refused value is said so and leaves the one held; a taken one is no error.
    EXPECT_EQ(console.errors.empty(), c.taken) << c.what << "\n" << console.transcript();
    if (!c.taken) {
      EXPECT_EQ(before.back(), held) << c.what;
    }
  }
  console.warnings.clear();
  FemStudySettings* back = roundTrip();
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(console.warnings.empty()) << console.transcript();
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(shown(cases[i].read(*back)), before[i]) << cases[i].what;
}

// Every stored setting, each away from the new object's value and the per-step ones different
// in each of three steps: h5py reads each attribute with its kind and the values set, and the
// reopened settings show them all, step by step.
TEST_F(SettingsFileTest, EverySettingAndEveryStepsRowIsReadFromTheFileAsSet) {
  FemStudySettings& s = *settings;
  s.NumberOfSteps.set_value(3L);
  const double ends[] = {1.5, 4.0, 7.25};
  for (long step = 3; step >= 1; --step) {
    s.CurrentStep.set_value(step);
    s.CurrentEndTime.set_value(ends[step - 1]);
  }
  struct Row {
    long definedBy, substeps;
    double timeStep;
    long option, type;
    double absTol, relTol;
    long maxIter, modes;
    double lanTol;
    long lanIter, startMode, endMode;
  };
  const Row rows[] = {{1, 3, 0.25, 2, 0, 2e-6, 3e-3, 7, 4, 1e-6, 70, 2, 9},
                      {0, 12, 0.5, 0, 1, 4e-7, 5e-5, 250, 11, 3e-8, 45, 3, 12},
                      {1, 20, 0.125, 4, 2, 1e-3, 0.125, 1000, 2, 0.25, 90, 1, 4}};
  for (long step = 1; step <= 3; ++step) {
    const Row& r = rows[step - 1];
    s.CurrentStep.set_value(step);
    s.DefinedBy.set_value(r.definedBy);
    s.NumberOfSubsteps.set_value(r.substeps);
    s.TimeStep.set_value(r.timeStep);
    s.StepOption.set_value(r.option);
    s.StudyType.set_value(r.type);
    s.AbsoluteTolerance.set_value(r.absTol);
    s.RelativeTolerance.set_value(r.relTol);
    s.MaximumIterations.set_value(r.maxIter);
    s.NumberOfModes.set_value(r.modes);
    s.LancosTolerance.set_value(r.lanTol);
    s.LancosIterations.set_value(r.lanIter);
    s.StartMode.set_value(r.startMode);
    s.EndMode.set_value(r.endMode);
  }
  s.CurrentStep.set_value(2L);
  s.AutoTimeStepping.set_value(1L);
  s.InitialSubsteps.set_value(4L);
  s.MinimumSubsteps.set_value(2L);
  s.MaximumSubsteps.set_value(40L);
  s.InitialTimeStep.set_value(0.2);
  s.MinimumTimeStep.set_value(0.02);
  s.MaximumTimeStep.set_value(0.5);
  s.Solver.set_value(1L);
  s.SolverType.set_value(2L);
  s.DirectMethod.set_value(5L);
  s.IterativeMethod.set_value(7L);
  s.PreConditioner.set_value(4L);
  s.Smoother.set_value(3L);
  s.LinearIterations.set_value(350L);
  s.ResidualThreshold.set_value(1e-9);
  s.TimeMarching.set_value(2L);
  s.ElmerEquation.set_value(4L);
  s.MagnetoSolver.set_value(1L);
  s.LargeDeflection.set_value(true);
  s.NLSolver.set_value(1L);
  s.ArcLengthMethod.set_value(2L);
  s.TargetFrequency.set_value(12.5);
  s.EigenSolver.set_value(2L);
  s.StartFrequency.set_value(3.0);
  s.EndFrequency.set_value(40.0);
  s.FrequencyStep.set_value(0.5);
  s.GoverningEquation.set_value(4L);
  s.GradientMethod.set_value(0L);
  s.ObjectiveFunction.set_value(7L);
  s.CFLNumber.set_value(12.5);
  s.CFLAdaptive.set_value(true);
  s.AdaptiveCFLParameters.set_values({1.25, 0.75, 2.0, 50.0});
  s.RKAlphaCoefficients.set_values({0.5, 0.25, 1.0});
  s.TotalIterations.set_value(777L);
  s.TurbulenceModel.set_value(3L);
  s.HybridRansLes.set_value(2L);
  s.DensityModel.set_value(2L);
  s.EnergyEquation.set_value(true);
  s.FluidModel.set_value(4L);
  s.ViscosityModel.set_value(1L);
  s.ThermalConductivityModel.set_value(2L);
  s.ConvectiveMethod.set_value(5L);
  s.JSTSensorCoefficient.set_values({0.125, 0.03});
  s.MUSCLScheme.set_value(true);
  s.SlopeLimiter.set_value(3L);
  s.LimiterCoefficient.set_value(0.25);
  s.MGLevel.set_value(3L);
  s.MGCycle.set_value(2L);
  s.MGPreSmoothing.set_values({2, 3});
  s.MGPostSmoothing.set_values({4});
  s.MGCorrectionSmoothing.set_values({5, 6, 7});
  s.DampRestriction.set_value(0.75);
  s.DampProlongation.set_value(0.5);
  s.ConvergenceCriteria.set_value(2L);
  s.MinimumResidual.set_value(-9L);
  s.StartIteration.set_value(12L);
  s.CauchyElements.set_value(80L);
  s.CauchyEpsilon.set_value(1e-5);

  // The attribute, its kind ('q' a 64-bit integer, 'i' a list of 32-bit integers, 'd' a double,
  // 'D' a list of doubles, 'b' a one-byte flag) and the values it holds.
  auto column = [&](auto field) {
    std::vector<double> out;
    for (const Row& r : rows) out.push_back(static_cast<double>(r.*field));
    return out;
  };
  const struct {
    const char* name;
    char kind;
    std::vector<double> values;
  } stored[] = {
      {"NumberOfSteps", 'q', {3}},
      {"CurrentStep", 'q', {2}},
      {"EndTimes", 'D', {1.5, 4.0, 7.25}},
      {"AutoTimeStepping", 'q', {1}},
      {"DefinedBy", 'i', column(&Row::definedBy)},
      {"NumberOfSubsteps", 'i', column(&Row::substeps)},
      {"InitialSubsteps", 'q', {4}},
      {"MinimumSubsteps", 'q', {2}},
      {"MaximumSubsteps", 'q', {40}},
      {"TimeStep", 'D', column(&Row::timeStep)},
      {"InitialTimeStep", 'd', {0.2}},
      {"MinimumTimeStep", 'd', {0.02}},
      {"MaximumTimeStep", 'd', {0.5}},
      {"StepOption", 'i', column(&Row::option)},
      {"AnalysisType", 'i', column(&Row::type)},
      {"Solver", 'q', {1}},
      {"SolverType", 'q', {2}},
      {"DirectMethod", 'q', {5}},
      {"IterativeMethod", 'q', {7}},
      {"KrylovPreConditioner", 'q', {4}},
      {"Smoother", 'q', {3}},
      {"LinearSolverIterations", 'q', {350}},
      {"ResidualThreshold", 'd', {1e-9}},
      {"TimeMatching", 'q', {2}},
      {"ElmerEquation", 'q', {4}},
      {"MagnetoSolver", 'q', {1}},
      {"LargeDeflection", 'b', {1}},
      {"AbsoluteTolerance", 'D', column(&Row::absTol)},
      {"RelativeTolerance", 'D', column(&Row::relTol)},
      {"MaximumIterations", 'i', column(&Row::maxIter)},
      {"NLSolverMethod", 'q', {1}},
      {"ArcLengthMethod", 'q', {2}},
      {"TargetFrequency", 'd', {12.5}},
      {"EigenSolver", 'q', {2}},
      {"NumberOfModes", 'i', column(&Row::modes)},
      {"LancosTolerance", 'D', column(&Row::lanTol)},
      {"LancosIterations", 'i', column(&Row::lanIter)},
      {"StartFrequency", 'd', {3.0}},
      {"EndFrequency", 'd', {40.0}},
      {"FrequencyStep", 'd', {0.5}},
      {"StartMode", 'i', column(&Row::startMode)},
      {"EndMode", 'i', column(&Row::endMode)},
      {"GoverningEqn", 'q', {4}},
      {"GraidentMethod", 'q', {0}},
      {"ObjectiveFunction", 'q', {7}},
      {"CFLNumber", 'd', {12.5}},
      {"CFLAdaptive", 'b', {1}},
      {"AdaptiveCFLParam", 'D', {1.25, 0.75, 2.0, 50.0}},
      {"RKAlphaCoeff", 'D', {0.5, 0.25, 1.0}},
      {"TotalIterations", 'q', {777}},
      {"TurbModel", 'q', {3}},
      {"HybridRansLes", 'q', {2}},
      {"IncDensityModel", 'q', {2}},
      {"IncEnergyEqn", 'b', {1}},
      {"FluidModel", 'q', {4}},
      {"ViscoModel", 'q', {1}},
      {"ThermalCondModel", 'q', {2}},
      {"ConvectiveMethod", 'q', {5}},
      {"JstSensorCoeff", 'D', {0.125, 0.03}},
      {"MUSCLScheme", 'b', {1}},
      {"SlopeLimiter", 'q', {3}},
      {"LimiterCoeff", 'd', {0.25}},
      {"MGLevel", 'q', {3}},
      {"MGCycle", 'q', {2}},
      {"MGPreSmooth", 'i', {2, 3}},
      {"MGPostSmooth", 'i', {4}},
      {"MGCorrectionSmooth", 'i', {5, 6, 7}},
      {"MGDampRestriction", 'd', {0.75}},
      {"MGDampProlongation", 'd', {0.5}},
      {"ConvCriteria", 'q', {2}},
      {"MinResidual", 'q', {-9}},
      {"StartIteration", 'q', {12}},
      {"CauchyElements", 'q', {80}},
      {"CauchyEpsilon", 'd', {1e-5}},
  };
  // Each property by name with its values, the flags as 0 and 1.
  auto valuesOf = [](FemStudySettings& of) {
    std::vector<Obj::Property*> list;
    of.get_property_data()->get_property_array(&of, list);
    std::vector<std::pair<std::string, std::vector<double>>> out;
    for (Obj::Property* p : list) {
      std::vector<double> v;
      if (auto* i = dynamic_cast<const Obj::PropertyInteger*>(p)) v = {double(i->get_value())};
      else if (auto* d = dynamic_cast<const Obj::PropertyDecimal*>(p)) v = {d->get_value()};
      else if (auto* f = dynamic_cast<const Obj::PropertyFloatScientific*>(p)) v = {f->get_value()};
      else if (auto* o = dynamic_cast<const Obj::PropertyBoolean*>(p)) v = {o->get_value() ? 1.0 : 0.0};
      else if (auto* l = dynamic_cast<const Obj::PropertyDecimalArray*>(p)) v = l->get_values();
      else if (auto* n = dynamic_cast<const Obj::PropertyIntegerArray*>(p)) v.assign(n->get_values().begin(), n->get_values().end());
      else continue;
      out.emplace_back(p->get_name() ? p->get_name() : "", v);
    }
    return out;
  };
  const std::vector<std::pair<std::string, std::vector<double>>> before = valuesOf(s);
  const std::string file = scratch("every") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  // One line per attribute: its name, its kind as h5py reads it and its values.
  const QString script = QStringLiteral(
      "import sys\n"
      "try:\n    import h5py, numpy\nexcept ImportError:\n    print('no h5py'); sys.exit(0)\n"
      "g = h5py.File(sys.argv[1], 'r')[sys.argv[2]]\n"
      "print('class', g.attrs['ClassType'].decode() if isinstance(g.attrs['ClassType'], bytes) "
      "else g.attrs['ClassType'])\n"
      "for n in g.attrs:\n"
      "    v = numpy.asarray(g.attrs[n])\n"
      "    if v.dtype.kind not in 'iuf': continue\n"
      "    print(n, v.dtype.kind + str(v.dtype.itemsize), v.ndim, ' '.join(repr(float(x)) for x in v.ravel()))\n");
  const femtest::ToolResult read = femtest::runTool(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"), script, QString::fromStdString(file), QString::fromStdString(settingsGroup())});
  if (read.started && read.out.find("no h5py") == std::string::npos) {
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::map<std::string, std::pair<std::string, std::vector<double>>> seen;
    std::istringstream lines(read.out);
    std::string text;
    bool classSeen = false;
    while (std::getline(lines, text)) {
      std::istringstream words(text);
      std::string name, kind;
      words >> name >> kind;
      if (name == "class") {
        classSeen = kind == "Fem::FemStudySettings";
        continue;
      }
      int ndim = 0;
      words >> ndim;
      std::vector<double> values;
      for (double v; words >> v;) values.push_back(v);
      seen[name] = {kind + (ndim == 0 ? "" : "[]"), values};
    }
    EXPECT_TRUE(classSeen) << read.out;
    for (const auto& a : stored) {
      SCOPED_TRACE(a.name);
      const auto it = seen.find(a.name);
      ASSERT_NE(it, seen.end()) << read.out;
      const bool list = a.kind == 'i' || a.kind == 'D';
      const std::string kind = a.kind == 'q' ? "i8" : a.kind == 'i' ? "i4" : a.kind == 'b' ? "i1" : "f8";
      EXPECT_EQ(it->second.first, kind + (list ? "[]" : ""));
      ASSERT_EQ(it->second.second.size(), a.values.size());
      for (std::size_t k = 0; k < a.values.size(); ++k)
        EXPECT_NEAR(it->second.second[k], a.values[k], 1e-12 * std::fabs(a.values[k])) << k;
    }
  }

  femtest::ConsoleCapture console;
  FemStudySettings* back = reopened(file);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(console.warnings.empty()) << console.transcript();
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
  FemStudySettings& b = *back;
  EXPECT_EQ(b.getEndTimes(), (std::vector<double>{1.5, 4.0, 7.25}));
  auto intsOf = [&](Obj::eSpreadsheetDataType kind) {
    const std::vector<int>* v = b.getStepIntByType(kind);
    std::vector<double> out;
    if (v) for (int x : *v) out.push_back(x);
    return out;
  };
  auto doublesOf = [&](Obj::eSpreadsheetDataType kind) {
    const std::vector<double>* v = b.getStepDoubleByType(kind);
    return v ? *v : std::vector<double>{};
  };
  EXPECT_EQ(intsOf(Obj::SSDefinedBy), column(&Row::definedBy));
  EXPECT_EQ(intsOf(Obj::SSSubsteps), column(&Row::substeps));
  EXPECT_EQ(doublesOf(Obj::SSTimeStep), column(&Row::timeStep));
  EXPECT_EQ(intsOf(Obj::SSStepOption), column(&Row::option));
  EXPECT_EQ(intsOf(Obj::SSStudyType), column(&Row::type));
  EXPECT_EQ(doublesOf(Obj::SSAbsoluteTolerance), column(&Row::absTol));
  EXPECT_EQ(doublesOf(Obj::SSRelativeTolerance), column(&Row::relTol));
  EXPECT_EQ(intsOf(Obj::SSMaximumIterations), column(&Row::maxIter));
  EXPECT_EQ(intsOf(Obj::SSNumberOfModes), column(&Row::modes));
  EXPECT_EQ(doublesOf(Obj::SSLancosTolerance), column(&Row::lanTol));
  EXPECT_EQ(intsOf(Obj::SSLancosIterations), column(&Row::lanIter));
  EXPECT_EQ(intsOf(Obj::SSStartMode), column(&Row::startMode));
  EXPECT_EQ(intsOf(Obj::SSEndMode), column(&Row::endMode));
  EXPECT_EQ(doublesOf(Obj::SSEndTime), (std::vector<double>{1.5, 4.0, 7.25}));
  // The properties show step 2, the current one.
  const Row& r = rows[1];
  EXPECT_EQ(b.getCurrentStep(), 2);
  EXPECT_EQ(b.CurrentEndTime.get_value(), 4.0);
  EXPECT_EQ(b.DefinedBy.get_value(), r.definedBy);
  EXPECT_EQ(b.NumberOfSubsteps.get_value(), r.substeps);
  EXPECT_EQ(b.TimeStep.get_value(), r.timeStep);
  EXPECT_EQ(b.StepOption.get_value(), r.option);
  EXPECT_EQ(b.StudyType.get_value(), r.type);
  EXPECT_EQ(b.AbsoluteTolerance.get_value(), r.absTol);
  EXPECT_EQ(b.RelativeTolerance.get_value(), r.relTol);
  EXPECT_EQ(b.MaximumIterations.get_value(), r.maxIter);
  EXPECT_EQ(b.NumberOfModes.get_value(), r.modes);
  EXPECT_EQ(b.LancosTolerance.get_value(), r.lanTol);
  EXPECT_EQ(b.LancosIterations.get_value(), r.lanIter);
  EXPECT_EQ(b.StartMode.get_value(), r.startMode);
  EXPECT_EQ(b.EndMode.get_value(), r.endMode);
  // Every other setting as it was set (the CFD iteration count, which the list of properties
  // does not hold, below); the excitation and the time solver were left as they were made.
  const std::vector<std::pair<std::string, std::vector<double>>> now = valuesOf(b);
  ASSERT_EQ(now.size(), before.size());
  // A change of the current step leaves "Start Mode" and "End Mode" as they were, while the
  // reopened ones show the current step's row (checked above).
  for (std::size_t i = 0; i < now.size(); ++i)
    if (now[i].first != "Start Mode" && now[i].first != "End Mode") {
      EXPECT_EQ(now[i], before[i]);
    }
  EXPECT_EQ(b.TotalIterations.get_value(), 777);
}
