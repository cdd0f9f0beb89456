/*
 * Checks what the common base of the curve fits provides: the R² calculations, the reading of
 * solve states, and the defaults of a fit that has not been solved. The R² overloads take either
 * model values or residuals, and must agree with one another and return a finite number for every
 * input tried here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CurveFittingBase.h"
#include "CurveFittingPolynomial1st.h"

using namespace kvNum;

TEST(CurveFittingBase, R2FormsAndSizeRules) {
  EXPECT_DOUBLE_EQ(CurveFittingBase::calculateR2({1, 2, 3}, {1, 2, 3}), 1.0);
  EXPECT_EQ(CurveFittingBase::calculateR2({1, 2, 3}, {1, 2}), 0.0);
  // 1 − SS_res/SS_tot: residuals (0, 1, 0) over y with SS_tot 2.
  EXPECT_DOUBLE_EQ(CurveFittingBase::calculateR2({1, 2, 3}, {1, 1, 3}), 0.5);
  const std::vector<double> y = {1, 2, 3, 4}, r = {0.1, -0.1, 0.2, 0};
  // The count has to match the vectors; 3 for four values gives 0 instead of a result from the
  // first three.
  EXPECT_EQ(CurveFittingBase::calculateR2(3, y, r), 0.0);
  const double full = CurveFittingBase::calculateR2(4, y, r);
  // The squared residuals add up to 0.01 + 0.01 + 0.04 = 0.06, and the deviations from the mean
  // 2.5 to 5, so R² is 0.988.
  EXPECT_DOUBLE_EQ(full, 1 - 0.06 / 5);
  // The two leading numbers do not influence the result: 7 and 99 give the same value as 0 and 0.
  EXPECT_EQ(CurveFittingBase::calculateR2(7, 99, 4, y, r), full);
  EXPECT_EQ(CurveFittingBase::calculateR2(0, 0, 4, y, r), full);
}

TEST(CurveFittingBase, R2IsAlwaysAFiniteNumber) {
  EXPECT_EQ(CurveFittingBase::calculateR2({}, {}), 0.0);
  EXPECT_EQ(CurveFittingBase::calculateR2(0, {}, {}), 0.0);
  // Constant data: exact model 1, anything else 0.
  EXPECT_EQ(CurveFittingBase::calculateR2({2, 2, 2}, {2, 2, 2}), 1.0);
  EXPECT_EQ(CurveFittingBase::calculateR2({2, 2, 2}, {2, 2.5, 2}), 0.0);
  EXPECT_EQ(CurveFittingBase::calculateR2({1, 2}, {NAN, 2}), 0.0);
}

// R² does not depend on the units of y: the same points and model values in units 1e200 times
// smaller or larger give the same number, where squares of the deviations leave the range of
// doubles.
TEST(CurveFittingBase, R2IsTheSameInAnyUnits) {
  const std::vector<double> y = {1, 2, 3, 4}, fit = {1.1, 1.9, 3.2, 4};
  const double plain = CurveFittingBase::calculateR2(y, fit);
  ASSERT_DOUBLE_EQ(plain, 1 - 0.06 / 5);
  // Squaring deviations near 1e-200 gives 0 and near 1e200 infinity, while at 1e-160 the squares
  // survive with only a few digits. The values themselves stay representable, even 4e300.
  for (const double scale : {1e-200, 1e-160, 1e160, 1e200, 1e300}) {
    std::vector<double> ys = y, fs = fit, rs(y.size());
    for (std::size_t i = 0; i < y.size(); ++i) {
      ys[i] *= scale;
      fs[i] *= scale;
      rs[i] = ys[i] - fs[i];
    }
    EXPECT_NEAR(CurveFittingBase::calculateR2(ys, fs), plain, 1e-12) << scale;
    EXPECT_NEAR(CurveFittingBase::calculateR2(4, ys, rs), plain, 1e-12) << scale;
    EXPECT_EQ(CurveFittingBase::calculateR2(ys, ys), 1.0) << scale;
    EXPECT_EQ(CurveFittingBase::calculateR2({2 * scale, 2 * scale}, {2 * scale, 2 * scale}), 1.0)
        << scale;
  }
}

TEST(CurveFittingBase, FittedStates) {
  // The accepted states are 3 and the block from 1000 to 1003; 999 and 1004 guard its two ends.
  const struct {
    int state;
    bool fitted;
  } cases[] = {{3, true},     {1000, true},  {1001, true},  {1002, true},
               {1003, true},  {1004, false}, {1005, false}, {1012, false},
               {1013, false}, {0, false},    {1, false},    {2, false},
               {4, false},    {5, false},    {7, false},    {999, false}};
  for (const auto& c : cases)
    EXPECT_EQ(CurveFittingBase::isCurveFittedBySolveState(CurveFitSolveState(c.state)), c.fitted)
        << c.state;
}

TEST(CurveFittingBase, DefaultsOfAFreshFit) {
  CurveFittingPolynomial1st fit;
  // The outputs start with other contents on purpose, so that the empty results below prove they
  // were overwritten.
  std::vector<double> initial = {1}, calculated = {2};
  std::string brief = "x", full = "y";
  double goodness = 5;
  EXPECT_TRUE(fit.getCalculatedValues(initial, calculated, goodness, brief, full));
  EXPECT_TRUE(initial.empty());
  EXPECT_TRUE(calculated.empty());
  EXPECT_EQ(goodness, 0.0);
  EXPECT_TRUE(brief.empty() && full.empty());
  // Overloads a fit does not override answer the base's defaults.
  const cfSolverOptions options;
  EXPECT_EQ(fit.solveCurveFitting(Ceres, std::vector<double>{1}, {1}, {1}, options), NotSolved);
  EXPECT_EQ(fit.solveCurveFitting(Ceres, {1}, {1}, {1}, {1}, options), NotSolved);
  EXPECT_FALSE(fit.calculateAndAddSeries(1.0, {1}, {1, 2}, nullptr));
  // Its own members as outputs are left as they are.
  fit._vecCalculatedValues = {4, 5};
  // The fit's own vectors are passed as outputs. Clearing an output before copying into it would
  // erase the stored 4 and 5.
  EXPECT_TRUE(
      fit.getCalculatedValues(fit._vecInitialValues, fit._vecCalculatedValues, brief, full));
  EXPECT_EQ(fit._vecCalculatedValues, (std::vector<double>{4, 5}));
}
