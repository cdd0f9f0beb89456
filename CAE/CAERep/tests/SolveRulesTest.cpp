/*
 * Checks how CAESolve turns load step end times and substep rules into increments, substep counts
 * and time steps, and how CAESet passes those answers on per step. The tests store end times and
 * rules through setters that return false on bad input, then query the getters against hand-worked
 * numbers. Two numberings meet here: the ByStep and AtStep getters and getSubstepTimeSteps count
 * load steps from 1, while getTimeStepAt takes an index from 0. Other tests cover refused
 * settings, defaults for steps without values of their own, and the solver words.
 */
#include "CAESet.h"

#include <gtest/gtest.h>

using namespace kvCAE;

namespace {

// As the case labels below use them, autoKind is 0 for program controlled, 1 for on and 2 for off,
// and defineBy is 0 for substeps and 1 for a time step. The group that defineBy does not select
// still has to be filled with positive values, hence the defaults for the time steps.
SubstepData rules(unsigned autoKind, unsigned defineBy, unsigned initial, unsigned minimum, unsigned maximum,
                  double dt = 1.0, double dtMin = 0.1, double dtMax = 1.0) {
  SubstepData s;
  s.autoTimeStepping = autoKind;
  s.defineBy = defineBy;
  s.initialSubsteps = initial;
  s.minimumSubsteps = minimum;
  s.maximumSubsteps = maximum;
  s.initialTimeStep = dt;
  s.minimumTimeStep = dtMin;
  s.maximumTimeStep = dtMax;
  return s;
}

}  // namespace

// Hand-computed: each row gives the end times, the rules, and for every step the increment
// and the substep count a deck writes.
TEST(SolveRules, IncrementsAndSubstepCountsByHand) {
  struct Case {
    const char* label;
    std::vector<double> ends;
    SubstepData substeps;
    bool nonlinear;
    std::vector<double> increments;  // getSubstepTimeSteps(step, ...)
    // One count serves the whole case, not one per step. By time step it follows the longest step:
    // ends 0.5, 3.5 and 4.0 last 0.5, 3.0 and 0.5, so 3.0 / 0.25 gives 12.
    unsigned count;                  // getNumOfSubsteps
  };
  // Program controlled stepping takes a tenth of each step's duration, so durations 1.0 and 2.0
  // give 0.1 and 0.2. A quotient that is not whole is cut down (1.0 / 0.3 gives 3), but one a
  // rounding below a whole number counts as that number, and the count is at least 1. An increment
  // longer than its step is returned uncut, as the 2.0 of the last row.
  const std::vector<Case> cases = {
      {"fresh part", {1.0}, SubstepData{}, false, {0.1}, 1},
      {"fresh part, nonlinear", {1.0}, SubstepData{}, true, {0.1}, 10},
      {"program controlled, two steps", {1.0, 3.0}, rules(0, 1, 10, 1, 100, 0.1, 0.01, 1.0), false, {0.1, 0.2}, 1},
      {"on, by time step", {1.0, 3.0}, rules(1, 1, 1, 1, 10, 0.5), false, {0.5, 0.5}, 4},
      {"off, by substeps", {2.0, 4.0}, rules(2, 0, 5, 5, 5), false, {0.4, 0.4}, 5},
      {"on, by substeps, unequal steps", {1.0, 10.0}, rules(1, 0, 1, 1, 10), false, {1.0, 9.0}, 1},
      {"by time step, longest step", {0.5, 3.5, 4.0}, rules(2, 1, 1, 1, 1, 0.25, 0.25, 0.25), false,
       {0.25, 0.25, 0.25}, 12},
      // 0.3 / 0.1 and 0.7 / 0.1 come out a rounding below 3 and 7
      {"by time step, a whole number of them", {0.3}, rules(2, 1, 1, 1, 1, 0.1, 0.1, 0.1), false, {0.1}, 3},
      {"by time step, seven of them", {0.7}, rules(2, 1, 1, 1, 1, 0.1, 0.1, 0.1), false, {0.1}, 7},
      {"by time step, not a whole number", {1.0}, rules(2, 1, 1, 1, 1, 0.3, 0.3, 0.3), false, {0.3}, 3},
      {"by time step, longer than the step", {0.5}, rules(1, 1, 1, 1, 10, 2.0, 0.5, 2.0), false, {2.0}, 1},
  };
  for (const Case& c : cases) {
    CAESolve solve;
    ASSERT_TRUE(solve.setStepEndTimes(static_cast<unsigned>(c.ends.size()), c.ends)) << c.label;
    ASSERT_TRUE(solve.setSubstepSettings(c.substeps)) << c.label;
    for (unsigned step = 1; step <= c.ends.size(); ++step) {
      // The outputs start at -1, which no row expects, so a getter that returns true without
      // filling them fails.
      double increment = -1, end = -1;
      ASSERT_TRUE(solve.getSubstepTimeSteps(step, increment, end)) << c.label;
      EXPECT_DOUBLE_EQ(increment, c.increments[step - 1]) << c.label << " step " << step;
      EXPECT_EQ(end, c.ends[step - 1]) << c.label;
    }
    EXPECT_EQ(solve.getNumOfSubsteps(c.nonlinear), c.count) << c.label;
  }
}

TEST(SolveRules, StepTimesOfTheCaseTakeTheStepDuration) {
  // Two end times 1.0 and 3.0 with 10 substeps: step 2 lasts 2.0, its increment is 0.2.
  CAESet set(1, DOC_FEM);
  ASSERT_TRUE(set.solvePart->setStepEndTimes(2, {1.0, 3.0}));
  ASSERT_TRUE(set.solvePart->setSubstepSettings(rules(2, 0, 10, 10, 10)));
  double increment = -1, duration = -1;
  // Unlike getSubstepTimeSteps, which returns the step's end time, this returns its duration: 3.0
  // - 1.0 = 2.0.
  set.getTimesByStep(2, increment, duration);
  EXPECT_DOUBLE_EQ(increment, 0.2);
  EXPECT_DOUBLE_EQ(duration, 2.0);
  EXPECT_EQ(set.getEndTimeByStep(2), 3.0);
  set.getTimesByStep(1, increment, duration);
  EXPECT_DOUBLE_EQ(increment, 0.1);
  EXPECT_DOUBLE_EQ(duration, 1.0);
  // Steps outside 1 to 2 must overwrite the outputs with 0; the values 0.1 and 1.0 of the previous
  // call are still in them here.
  set.getTimesByStep(0, increment, duration);
  EXPECT_EQ(increment, 0.0);
  EXPECT_EQ(duration, 0.0);
  set.getTimesByStep(3, increment, duration);
  EXPECT_EQ(duration, 0.0);
}

TEST(SolveRules, InitialMinimumAndMaximumIncrementsPerStep) {
  CAESolve solve;
  ASSERT_TRUE(solve.setStepEndTimes(2, {1.0, 10.0}));
  ASSERT_TRUE(solve.setSubstepSettings(rules(1, 0, 1, 1, 10)));
  double initial = 0, minimum = 0, maximum = 0;
  // The bounds swap over: the smallest increment is the duration over the maximum substeps, 1.0 /
  // 10 = 0.1, and the largest is the duration over the minimum substeps, 1.0 / 1.
  ASSERT_TRUE(solve.getSubstepTimeSteps(initial, minimum, maximum));  // the first step
  EXPECT_DOUBLE_EQ(initial, 1.0);
  EXPECT_DOUBLE_EQ(minimum, 0.1);
  EXPECT_DOUBLE_EQ(maximum, 1.0);
  ASSERT_TRUE(solve.getSubstepTimeSteps(2u, initial, minimum, maximum));
  EXPECT_DOUBLE_EQ(initial, 9.0);
  EXPECT_DOUBLE_EQ(minimum, 0.9);
  EXPECT_DOUBLE_EQ(maximum, 9.0);
  // Index 1 is the second load step, 9.0 long with one substep. An index outside the list gives 0
  // instead of reading past it.
  EXPECT_DOUBLE_EQ(solve.getTimeStepAt(1), 9.0);
  EXPECT_EQ(solve.getTimeStepAt(-1), 0.0);
  EXPECT_EQ(solve.getTimeStepAt(2), 0.0);

  CAESolve fresh;
  ASSERT_TRUE(fresh.getSubstepTimeSteps(initial, minimum, maximum));
  EXPECT_DOUBLE_EQ(initial, 0.1);
  EXPECT_DOUBLE_EQ(minimum, 0.01);
  EXPECT_DOUBLE_EQ(maximum, 1.0);
  double start = -1, end = -1, step = -1;
  unsigned count = 0;
  // The overload that also returns a count describes fixed stepping over the whole run, and it
  // refuses the default rules.
  EXPECT_FALSE(fresh.getSubstepTimeSteps(start, end, count, step));
}

// The time step of a load step (the first one's for the decks that take one) comes from that
// step's own rules, not from the one shared rule of the step the settings show: steps of 1 and 2,
// the first of 10 substeps, the second stepped by 0.5, and the shared rule that of the second.
TEST(SolveRules, TheTimeStepOfAStepTakesItsOwnRules) {
  CAESolve solve;
  ASSERT_TRUE(solve.setStepEndTimes(2, {1.0, 3.0}));
  ASSERT_TRUE(solve.setSubstepSettings(rules(2, 1, 4, 4, 4, 0.5, 0.5, 0.5)));
  ASSERT_TRUE(solve.setStepSubsteps({rules(2, 0, 10, 10, 10, 0.1, 0.1, 0.1), rules(2, 1, 4, 4, 4, 0.5, 0.5, 0.5)}));
  // The shared rule set above would give 0.5 here; the first step's own 10 substeps over 1.0 give
  // 0.1.
  EXPECT_DOUBLE_EQ(solve.getTimeStep(), 0.1);
  EXPECT_DOUBLE_EQ(solve.getTimeStepAt(0), 0.1);
  EXPECT_DOUBLE_EQ(solve.getTimeStepAt(1), 0.5);
  // Shown the first step, the same.
  ASSERT_TRUE(solve.setSubstepSettings(rules(2, 0, 10, 10, 10, 0.1, 0.1, 0.1)));
  EXPECT_DOUBLE_EQ(solve.getTimeStep(), 0.1);
  // Replacing the shared rule must leave the stored rules per step alone: with 10 substeps the
  // second step, 2.0 long, would give 0.2.
  EXPECT_DOUBLE_EQ(solve.getTimeStepAt(1), 0.5);
}

TEST(SolveRules, FixedSteppingCountsIn64Bits) {
  CAESolve solve;
  ASSERT_TRUE(solve.setStepEndTimes(2, {2.0, 4.0}));
  ASSERT_TRUE(solve.setSubstepSettings(rules(2, 0, 5, 5, 5)));
  double start = -1, end = -1, step = -1;
  unsigned count = 0;
  // Two steps of 2.0 with 5 substeps each make 10 increments of 0.4, ending at 4.0.
  ASSERT_TRUE(solve.getSubstepTimeSteps(start, end, count, step));
  EXPECT_EQ(count, 10u);
  EXPECT_DOUBLE_EQ(step, 0.4);
  EXPECT_EQ(end, 4.0);
  // 2 steps × 2^31 substeps do not fit 32 bits: refused, not wrapped to 0.
  ASSERT_TRUE(solve.setSubstepSettings(rules(2, 0, 1u << 31, 1, 1u << 31)));
  EXPECT_FALSE(solve.getSubstepTimeSteps(start, end, count, step));
  // A count of time steps beyond 32 bits gives no count at all.
  ASSERT_TRUE(solve.setSubstepSettings(rules(1, 1, 1, 1, 1, 1e-12, 1e-12, 1e-12)));
  // 2.0 / 1e-12 is 2e12 increments, above 4294967295, so callers have to read 0 as "no count".
  EXPECT_EQ(solve.getNumOfSubsteps(false), 0u);
}

TEST(SolveRules, SettingsThatWouldDivideByZeroAreRefused) {
  CAESolve solve;
  // A copy, so the comparison after the refusals shows whether a refused call changed the stored
  // settings.
  const SubstepData before = solve.getSubstepSettings();
  EXPECT_FALSE(solve.setSubstepSettings(rules(1, 0, 0, 1, 10)));
  EXPECT_FALSE(solve.setSubstepSettings(rules(1, 0, 1, 0, 10)));
  EXPECT_FALSE(solve.setSubstepSettings(rules(1, 0, 1, 1, 0)));
  EXPECT_FALSE(solve.setSubstepSettings(rules(1, 1, 1, 1, 1, 0.0)));
  EXPECT_FALSE(solve.setSubstepSettings(rules(1, 1, 1, 1, 1, 1.0, -0.1)));
  // The kinds of automatic stepping end at 2.
  EXPECT_FALSE(solve.setSubstepSettings(rules(3, 0, 1, 1, 1)));
  EXPECT_EQ(solve.getSubstepSettings().initialSubsteps, before.initialSubsteps);

  EXPECT_FALSE(solve.setStepEndTimes(3, {1.0, 2.0}));       // count and times differ
  EXPECT_FALSE(solve.setStepEndTimes(2, {2.0, 2.0}));       // not increasing
  EXPECT_FALSE(solve.setStepEndTimes(2, {3.0, 1.0}));
  EXPECT_FALSE(solve.setStepEndTimes(1, {0.0}));            // no duration
  // NaN compares false with everything, so a plain test for "not greater than the previous time"
  // would let it through.
  EXPECT_FALSE(solve.setStepEndTimes(1, {std::nan("")}));
  // This is the smallest positive double: a tenth of it rounds to 0, so no increment could be
  // formed.
  EXPECT_FALSE(solve.setStepEndTimes(1, {4.9e-324}));      // shorter than any increment
  EXPECT_FALSE(solve.setStepEndTimes(2, {1e-310, 1.0}));
  EXPECT_EQ(solve.loadStepCount, 1u);
  EXPECT_EQ(solve.endTimes, std::vector<double>{1.0});
  // No load steps with an empty list is a valid state, so code that reads the steps must cope with
  // having none.
  EXPECT_TRUE(solve.setStepEndTimes(0, {}));
}

TEST(SolveRules, PerStepTolerancesAndMolecularDynamics) {
  CAESolve solve;
  // A step without its own entry, here step 3 of a fresh part, gets the default.
  EXPECT_EQ(solve.getNLMaxIterationsAtStep(3), 25u);
  EXPECT_EQ(solve.getNLAbsoluteTolAtStep(0), 1e-8);
  solve.pairStyle = MdPairStyle(134);
  // With this pair style the count is 1000, whether nonlinear or not.
  EXPECT_EQ(solve.getNumOfSubsteps(false), 1000u);
  EXPECT_EQ(solve.getNumOfSubsteps(true), 1000u);
  CAESet set(1, DOC_FEM);
  unsigned substeps = 9, iterations = 7;
  double tolerance = 1;
  set.getConvergSettings(4, substeps, tolerance, iterations);
  EXPECT_EQ(tolerance, 1e-8);
  EXPECT_EQ(iterations, 25u);
  EXPECT_EQ(substeps, 1u);
}

TEST(SolveRules, CalculiXStepSettingsAndSolverWords) {
  CAESolve solve;
  solve.setStepOption({1, 2, 3});
  solve.setAnalysisType({0, 1});
  EXPECT_EQ(solve.getStepOptionByStep(1), 1);
  EXPECT_EQ(solve.getStepOptionByStep(3), 3);
  EXPECT_EQ(solve.getStepOptionByStep(0), 0);
  // Step 3 lies past the two entries and gives 0, not the last entry's 1.
  EXPECT_EQ(solve.getAnalysisTypeByStep(3), 0);
  EXPECT_FALSE(solve.hasThermalFluidCalculation());
  // A single step of type 8 is enough to make the answer true.
  solve.setAnalysisType({0, 8});
  EXPECT_TRUE(solve.hasThermalFluidCalculation());
  solve.setStepOption({});
  EXPECT_EQ(solve.getStepOptionByStep(1), 0);
  solve.linearSolver = LINEAR_ITERATIVE;
  solve.iterativeMethod = ITERATIVE_CG;
  EXPECT_EQ(solve.getLinearSolver_FrontISTR(), "CG");
  // linearSolver decides which method field is read: iterativeMethod still holds ITERATIVE_CG but
  // no longer counts.
  solve.linearSolver = LINEAR_DIRECT;
  solve.directMethod = DIRECT_PROGRAM_CONTROLLED;
  EXPECT_EQ(solve.getLinearSolver_FrontISTR(), "Direct");
  solve.directMethod = DIRECT_MUMPS;
  EXPECT_EQ(solve.getLinearSolver_FrontISTR(), "MUMPS");
}
