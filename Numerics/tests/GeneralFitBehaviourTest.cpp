/*
 * Checks the curve classes of kvNum family by family: parameters go in through setParameters,
 * values come out of calculateY, curves are drawn into a CoreSeriesGroup by calculateAndAddSeries,
 * scored by calculateError and fitted by solveCurveFitting. Expected numbers are often worked by
 * hand at an x where the formula collapses, and fits run on data generated from known parameters.
 * The objects keep their state between calls, so the order of statements inside a test matters:
 * later lines assert what an earlier accepted or refused call left behind. The last tests create
 * their curves through the factory and put many types through the same data.
 */
#include <CoreSeriesGroup.h>
#include <gtest/gtest.h>
#include <kvUnitSentinel.h>

#include <numbers>

#include "CurveFitting4PL.h"
#include "CurveFitting5PL.h"
#include "CurveFittingAkimaCubicSpline.h"
#include "CurveFittingBasic.h"
#include "CurveFittingExponential.h"
#include "CurveFittingExponentialHalfLife.h"
#include "CurveFittingExponentialProportionalRate.h"
#include "CurveFittingGaussianBell.h"
#include "CurveFittingJohnsonCook.h"
#include "CurveFittingLogE.h"
#include "CurveFittingLogNormalDistribution.h"
#include "CurveFittingMichaelisMenten.h"
#include "CurveFittingNaturalCubicSpline.h"
#include "CurveFittingPower.h"
#include "CurveFittingSchulzFlory1st.h"
#include "CurveFittingSchulzFlory2nd.h"
#include "CurveFittingSchulzFlory3rd.h"
#include "CurveFittingSchulzFlory4th.h"
#include "CurveFittingSchulzFlory6th.h"
#include "CurveFittingSmoothedCubicSpline.h"
#include "CurveFittingSwift.h"
#include "CurveFittingSwiftVoce.h"
#include "CurveFittingVoce.h"
#include "FitTestSupport.h"

using namespace kvNum;
using namespace fit_test;

namespace {
// Default solver settings; the test of the iteration limit builds an object of its own, because
// this one is const.
const cfSolverOptions kOptions;
// Empty counts for fits of one plain x/y run; the spline and basic fits pass {3} instead, the
// number of their points.
const std::vector<int> kNoCounts;
}  // namespace

TEST(ExponentialFits, ModelsStartsAndParameterOrder) {
  std::vector<double> y;
  CurveFittingExponentialHalfLife halfLife;
  // Offset 1, amplitude 8, half-life 2: at x = 4 two half-lives have passed, so 1 + 8/4 = 3.
  halfLife.setParameters(1, 8, 2);
  ASSERT_TRUE(halfLife.calculateY({4}, y));
  EXPECT_DOUBLE_EQ(y[0], 3);
  CurveFittingExponentialProportionalRate rate;
  // At x = 0 nothing has decayed yet and the first parameter, 10, comes back. For the logarithm
  // below, x = 1 makes ln x zero and leaves the constant 4.
  rate.setParameters(10, 2, 1);
  rate.calculateY({0}, y);
  EXPECT_DOUBLE_EQ(y[0], 10);
  CurveFittingLogE logE;
  logE.setParameters(4, 7);
  logE.calculateY({1}, y);
  EXPECT_DOUBLE_EQ(y[0], 4);

  // Data that the plain start values (0, 1, 1) and (1, 1, 1) reproduce are solved back to them.
  const std::vector<double> x = linspace(0, 5, 20);
  ASSERT_EQ(halfLife.solveCurveFitting(
                Ceres, kNoCounts, x,
                evaluate([](double t, const auto&) { return std::pow(2, -t); }, x, {}), kOptions),
            Solved);
  // Offset, amplitude and half-life: 0 + 1·2^(−t/1) is exactly the data above.
  const double halfLifeStart[3] = {0, 1, 1};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(halfLife._vecCalculatedValues[i], halfLifeStart[i], 1e-6);
  ASSERT_EQ(rate.solveCurveFitting(
                Ceres, kNoCounts, x,
                evaluate([](double t, const auto&) { return std::exp(-t); }, x, {}), kOptions),
            Solved);
  for (double v : rate._vecCalculatedValues) EXPECT_NEAR(v, 1, 1e-6);

  CurveFittingPower power;
  power.setParameters(3, 2);  // exponent first
  double a = 0, b = 0, goodness = 1;
  power.getCalculatedValues(a, b, goodness);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  // The data is 2·x³. The fitted values hold the coefficient first and the exponent second, as
  // getCalculatedValues does, although setParameters takes them the other way round.
  ASSERT_EQ(power.solveCurveFitting(Ceres, kNoCounts, {1, 2, 3, 4}, {2, 16, 54, 128}, kOptions),
            Solved);
  EXPECT_NEAR(power._vecCalculatedValues[0], 2, 1e-9);
  EXPECT_NEAR(power._vecCalculatedValues[1], 3, 1e-9);
  // Logarithms need positive data: refused, not left to a solver that cannot start.
  EXPECT_EQ(power.solveCurveFitting(Ceres, kNoCounts, {0, 1, 2}, {5, 4, 8}, kOptions),
            InvalidInput);
  EXPECT_EQ(power.solveCurveFitting(Ceres, kNoCounts, {1, 2, 3}, {5, -4, 8}, kOptions),
            InvalidInput);
  EXPECT_EQ(logE.solveCurveFitting(Ceres, kNoCounts, {-1, 1, 2}, {5, 4, 8}, kOptions),
            InvalidInput);

  CurveFittingExponential exponential;
  kvGph::CoreSeriesGroup group;
  // Three values for a curve of two parameters are refused before any is stored: the parameters
  // still hold the invalid marker, and the count of one series further down shows that nothing was
  // added to the group.
  EXPECT_FALSE(exponential.calculateAndAddSeries({0, 1}, {1, 2, 3}, &group));
  EXPECT_TRUE(kvUnit::isInvalidValue(exponential.parameters()[0]));
  EXPECT_TRUE(exponential.calculateAndAddSeries({0, 1}, {1, 2}, &group));
  ASSERT_EQ(group.getNumSeries(), 1);
  EXPECT_EQ(group.getSerie(0)->name, "Exponential Curve");
  // The parameters {1, 2} mean 1·exp(2x), so the second point, x = 1, is e².
  EXPECT_DOUBLE_EQ(group.getSerie(0)->yValues[1], std::exp(2.0));
}

TEST(BellAndSigmoidFits, ModelsAndRefusals) {
  std::vector<double> y;
  CurveFittingGaussianBell gauss;
  // Height 2, centre 1: evaluated at its centre the bell gives its height, whatever the width.
  gauss.setParameters(2, 1, 0.5);
  gauss.calculateY({1}, y);
  EXPECT_DOUBLE_EQ(y[0], 2);
  CurveFittingMichaelisMenten mm;
  // With x equal to the second parameter the curve is at half its limit: 10·2/(2 + 2) = 5.
  mm.setParameters(10, 2);
  mm.calculateY({2}, y);
  EXPECT_DOUBLE_EQ(y[0], 5);

  CurveFitting4PL pl4;
  CurveFitting5PL pl5;
  // The four values are a, slope b, c and d in d + (a − d)/(1 + (x/c)^b). At x = c = 2 the
  // denominator is 2 for any slope, which gives 3. A fifth parameter of 1 must turn the 5PL curve
  // into this one.
  pl4.setParameters(5, 1.3, 2, 1);
  pl5.setParameters(5, 1.3, 2, 1, 1);
  std::vector<double> y4, y5;
  pl4.calculateY({0.5, 2, 7}, y4);
  pl5.calculateY({0.5, 2, 7}, y5);
  EXPECT_DOUBLE_EQ(y4[1], 1 + (5 - 1) / 2.0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(y4[i], y5[i], 1e-14);

  // c = 0: the 4PL curve, error and values refuse; the 5PL values do not.
  kvGph::CoreSeriesGroup group;
  EXPECT_FALSE(pl4.calculateAndAddSeries({1, 2}, {1, 1, 0, 0}, &group));
  // Unlike the exponential curve above, this call stored its parameters before it refused: c was 2
  // and is now 0.
  EXPECT_EQ(pl4.parameters()[2], 0);
  EXPECT_EQ(group.getNumSeries(), 0);
  EXPECT_EQ(pl4.calculateError({1, 2}, {1, 2}, {1, 1, 0, 0}), 0);
  // The 42 is a marker: a refused calculateY of this class leaves the caller's vector as it was.
  y = {42};
  EXPECT_FALSE(pl4.calculateY({1, 2}, y));
  EXPECT_EQ(y, std::vector<double>{42});
  pl5.setParameters(1, 1, 0, 0, 1);
  EXPECT_TRUE(pl5.calculateY({1, 2}, y));

  // Slopes of ±5 are computed, beyond them the residual refuses.
  const Curve4PLResidual r{2.0, 3.0};
  const double a = 5, c = 2, d = 1, five = 5, over = 5.000001;
  double residual = 0;
  // A Ceres functor that returns false tells the solver that the point cannot be evaluated. The
  // bound itself is admissible: a slope of 5 passes, 5.000001 does not.
  EXPECT_TRUE(r(&a, &five, &c, &d, &residual));
  EXPECT_FALSE(r(&a, &over, &c, &d, &residual));

  // The plain start for data with negative x (no grid there): a from the point nearest 0.
  CurveFitting4PL start;
  EXPECT_EQ(start.solveCurveFitting(Ceres, kNoCounts, {-1, 0.5, -0.5, 2}, {7, 8, 9, 10}, kOptions),
            NotUsable);
  // The points at 0.5 and −0.5 are equally near 0 and the earlier one wins, so a is 8 and not 9.
  // The fit ends unusable but leaves its start in parameters(), which is what makes it readable
  // here.
  const std::array<double, 4> expected = {8, 1, 1, 0.001};
  EXPECT_EQ(start.parameters(), expected);
}

TEST(LogNormalFit, CumulativeCurveAndItsStartValue) {
  CurveFittingLogNormalDistribution fit;
  kvGph::CoreSeriesGroup group;
  EXPECT_FALSE(fit.calculateAndAddSeries({1, 2}, {1, 2, 1}, &group));  // the density is not drawn
  // The first argument is the value the cumulative curve starts from, so a single point gives 0.5
  // itself, whatever the density there.
  ASSERT_TRUE(fit.calculateAndAddSeries(0.5, {1}, {1, 2, 1}, &group));
  EXPECT_EQ(group.getSerie(0)->name, "Log-Normal Distribution Curve");
  EXPECT_EQ(group.getSerie(0)->yValues, std::vector<double>{0.5});
  ASSERT_TRUE(fit.calculateAndAddSeries(0.5, {1, std::numbers::e}, {1, 2, 1}, &group));
  // With centre 1, spread factor 2 and area 1, the exponent at x = e is −(ln e)²/(2·ln²2) =
  // −1/(2s²). The second point is the start plus this density, with no factor for the step e − 1.
  const double s = std::log(2.0);
  const double density = 1 / (std::sqrt(2 * std::numbers::pi) * s) * std::exp(-1 / (2 * s * s));
  EXPECT_NEAR(group.getSerie(1)->yValues[1], 0.5 + density, 1e-14);

  // Two parameters where three are needed: the call is refused before its start value 0.9 is
  // stored, so calculateY still begins at the 0.5 of the last drawn curve.
  EXPECT_FALSE(fit.calculateAndAddSeries(0.9, {1, 2}, {1, 2}, &group));
  std::vector<double> y;
  ASSERT_TRUE(fit.calculateY({1}, y));
  EXPECT_EQ(y[0], 0.5);  // s unchanged
  // With no x there is nothing to draw, yet the three parameters and the start value 0.7 are
  // stored before the refusal.
  EXPECT_FALSE(fit.calculateAndAddSeries(0.7, {}, {3, 4, 5}, &group));
  EXPECT_EQ(fit.parameters()[0], 3);
  fit.calculateY({1}, y);
  EXPECT_EQ(y[0], 0.7);
  // Empty x counts as a failure here, whereas the Voce curve and the natural spline below return
  // true and an empty result.
  EXPECT_FALSE(fit.calculateY({}, y));
  double a, b, c, goodness;
  fit.getCalculatedValues(a, b, c, goodness);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(group.getNumSeries(), 2);

  // The error measure is the R² of the density.
  const std::vector<double> x = logspace(10, 1000, 30);
  std::vector<double> dens;
  for (double xi : x) {
    // The density is a bell in ln x with centre 100, spread ln 1.5 and area 20, without a division
    // by x.
    const double u = (std::log(xi) - std::log(100.0)) / std::log(1.5);
    dens.push_back(20 / (std::sqrt(2 * std::numbers::pi) * std::log(1.5)) * std::exp(-u * u / 2));
  }
  EXPECT_NEAR(fit.calculateError(x, dens, {100, 1.5, 20}), 1, 1e-12);
  // Moving the centre from 100 to 150 shifts the bell by ln 1.5, exactly one spread, which R² has
  // to notice.
  EXPECT_LT(fit.calculateError(x, dens, {150, 1.5, 20}), 0.9);
}

TEST(HardeningFits, SolverDataAndCurves) {
  CurveFittingJohnsonCook jc;
  EXPECT_EQ(jc.solveCurveFitting(Lmfit, kNoCounts, {0, 1, 2}, {1, 2, 3}, kOptions),
            SolverNotSpecified);
  EXPECT_EQ(jc.solveCurveFitting(Ceres, kNoCounts, {}, {}, kOptions), InvalidInput);
  EXPECT_EQ(jc.solveCurveFitting(Ceres, kNoCounts, {-0.1, 0.1, 0.2, 0.3}, {1, 2, 3, 4}, kOptions),
            InvalidInput);
  // An unsupported solver, empty data and a negative strain: after all three refusals there is
  // neither a result nor a report.
  EXPECT_TRUE(jc._vecCalculatedValues.empty());
  EXPECT_TRUE(jc._strBriefReport.empty());

  CurveFittingSwiftVoce sv;
  kvGph::CoreSeriesGroup group;
  // In the order K, ε0, n, σ0, Q, β, α, as the law below reads them; one value fewer is refused.
  const std::vector<double> p = {600, 0.01, 0.2, 300, 150, 8, 0.4};
  EXPECT_FALSE(sv.calculateAndAddSeries({0, 0.1}, {1, 2, 3, 4, 5, 6}, &group));
  ASSERT_TRUE(sv.calculateAndAddSeries({0, 0.1}, p, &group));
  EXPECT_EQ(group.getSerie(0)->name, "Swift-Voce Curve");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(sv.parameters()[i], p[i]);

  const std::vector<double> x = linspace(0, 1, 60);
  const auto law = [](double e, const std::vector<double>& q) {
    return q[6] * q[0] * std::pow(e + q[1], q[2]) +
           (1 - q[6]) * (q[3] + q[4] * (1 - std::exp(-q[5] * e)));
  };
  const std::vector<double> y = evaluate(law, x, p);
  EXPECT_NEAR(sv.calculateError(x, y, p), 1, 1e-12);
  // Sixty x against two y: the lengths are compared before the parameters are stored, so the error
  // is 0 and K stays 600.
  EXPECT_EQ(sv.calculateError(x, {1, 2}, {9, 9, 9, 9, 9, 9, 9}), 0);
  EXPECT_EQ(sv.parameters()[0], 600);

  // Only α·K, (1 − α)·σ0 and (1 − α)·Q are fixed by data; those and ε0, n, β come back.
  ASSERT_EQ(sv.solveCurveFitting(Ceres, kNoCounts, x, y, kOptions), Solved);
  // The targets are 0.4·600 = 240, 0.6·300 = 180 and 0.6·150 = 90. Another α with K, σ0 and Q
  // rescaled to keep these products draws the same curve, so those four are not compared one by
  // one.
  const std::vector<double>& f = sv._vecCalculatedValues;
  EXPECT_NEAR(f[6] * f[0], p[6] * p[0], 1e-4 * p[6] * p[0]);
  EXPECT_NEAR((1 - f[6]) * f[3], (1 - p[6]) * p[3], 1e-4 * (1 - p[6]) * p[3]);
  EXPECT_NEAR((1 - f[6]) * f[4], (1 - p[6]) * p[4], 1e-4 * (1 - p[6]) * p[4]);
  for (int i : {1, 2, 5}) EXPECT_NEAR(f[i], p[i], 1e-4 * p[i]) << i;

  std::vector<double> v = {1};
  CurveFittingVoce voce;
  EXPECT_TRUE(voce.calculateY({}, v));
  EXPECT_TRUE(v.empty());
  // Nothing was set or fitted, so the parameters come back as the invalid marker; g starts at 1 to
  // show that the 0 is really written.
  double a, b, c, g = 1;
  voce.getCalculatedValues(a, b, c, g);
  EXPECT_TRUE(kvUnit::isInvalidValue(a) && kvUnit::isInvalidValue(c));
  EXPECT_EQ(g, 0);
  // A start that the guards refuse (a mean ratio of 0 gives K = 0) ends unusable.
  CurveFittingSwift swift;
  EXPECT_EQ(swift.solveCurveFitting(Ceres, kNoCounts, {0, 0.1, 0.2, 0.3}, {0, 0, 0, 0}, kOptions),
            NotUsable);
  EXPECT_TRUE(swift._vecCalculatedValues.empty());
}

TEST(SchulzFloryFits, TermsZeroScalesAndWeights) {
  CurveFittingSchulzFlory1st one;
  std::vector<double> y;
  // With t = 10^x/b and a weight of 1 the value is ln 10·t²·exp(−t). Here t = 1; the next case has
  // t = 2, hence its factor 4.
  one.setParameters(1, 1);
  one.calculateY({0}, y);
  EXPECT_NEAR(y[0], std::numbers::ln10 * std::exp(-1.0), 1e-15);
  // The exponent is 2·ln10·x − 10^x/b exactly: at x = 5 and b = 5e4, 10^x/b = 2.
  one.setParameters(1, 5e4);
  one.calculateY({5}, y);
  EXPECT_NEAR(y[0], std::numbers::ln10 * 4 * std::exp(-2.0), 1e-13);

  kvGph::CoreSeriesGroup group;
  CurveFittingSchulzFlory2nd two;
  EXPECT_FALSE(two.calculateAndAddSeries({1, 2}, {0.3, 2, 0.7}, &group));
  ASSERT_TRUE(two.calculateAndAddSeries({1, 2}, {0.3, 2, 0.7, 5}, &group));
  EXPECT_EQ(group.getSerie(0)->name, "2nd Order Schulz-Flory Curve");
  CurveFittingSchulzFlory3rd three;
  // Seven values for a curve of six: the surplus 99 is accepted and ignored, where the exponential
  // curve refuses one too many.
  ASSERT_TRUE(three.calculateAndAddSeries({1}, {0.1, 1, 0.2, 2, 0.3, 3, 99}, &group));
  EXPECT_EQ(three.parameters()[5], 3);
  EXPECT_EQ(group.getNumSeries(), 2);

  CurveFittingSchulzFlory4th four;
  four.setParameters(0.1, 1, 0.1, 1, 0.1, 1, 0.1, 1);
  // Seven of eight values are refused before storing, so the first weight stays 0.1. The full set
  // after it has a third scale of 0: it also scores 0, but it has been stored by then.
  EXPECT_EQ(four.calculateError({1}, {1}, {0.2, 2, 0.2, 2, 0.2, 2, 0.2}), 0);
  EXPECT_EQ(four.parameters()[0], 0.1);
  EXPECT_EQ(four.calculateError({1}, {1}, {0.2, 2, 0.2, 2, 0.2, 0, 0.2, 2}), 0);
  EXPECT_EQ(four.parameters()[0], 0.2);

  // Every scale is tested before values are computed, not only the first.
  two.setParameters(0.5, 0, 0.5, 1);
  EXPECT_FALSE(two.calculateY({1}, y));
  // A refusal empties the vector here, which still held the value from x = 5; the 4PL curve leaves
  // it alone.
  EXPECT_TRUE(y.empty());
  two.setParameters(0.5, 1, 0.5, 0);
  EXPECT_FALSE(two.calculateY({1}, y));

  // Weights stay in [0, 1] in every order, the sixth too.
  const SchulzFlory6thResidual r{1.0, 0.5};
  // Weights sit at the even places, scales at the odd ones. The weights add up to 1.2 and are
  // accepted, so the limit applies to each weight and not to their sum.
  double p[12] = {0.2, 10, 0.2, 10, 0.2, 10, 0.2, 10, 0.2, 10, 0.2, 10};
  double residual;
  const auto call = [&] {
    return r(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9], &p[10], &p[11],
             &residual);
  };
  EXPECT_TRUE(call());
  p[10] = 1.5;
  EXPECT_FALSE(call());
}

TEST(SplineAndBasicFits, HoldAStraightLine) {
  CurveFittingNaturalCubicSpline natural;
  EXPECT_EQ(natural.solveCurveFitting(Lmfit, std::vector<int>{3}, {0, 1, 2}, {1, 2, 3}, kOptions),
            NotImplemented);
  // What an unimplemented fit leaves differs by class: two invalid markers here, an empty vector
  // in the smoothed spline.
  ASSERT_EQ(natural._vecCalculatedValues.size(), 2u);
  EXPECT_TRUE(kvUnit::isInvalidValue(natural._vecCalculatedValues[0]));
  CurveFittingSmoothedCubicSpline smoothed;
  EXPECT_EQ(smoothed.solveCurveFitting(Lmfit, std::vector<int>{3}, {0, 1, 2}, {1, 2, 3}, kOptions),
            NotImplemented);
  EXPECT_TRUE(smoothed._vecCalculatedValues.empty());
  CurveFittingBasic basic;
  basic.setParameters(3, 2);
  EXPECT_EQ(basic.solveCurveFitting(Ceres, std::vector<int>{3}, {0, 1, 2}, {1, 2, 3}, kOptions),
            SolverNotSpecified);
  // A refused solver does not touch the values set before it.
  EXPECT_EQ(basic._vecCalculatedValues, (std::vector<double>{3, 2}));
  EXPECT_EQ(basic.solveCurveFitting(CurveSolverType(9), std::vector<int>{3}, {0, 1, 2}, {1, 2, 3},
                                    kOptions),
            SolverNotSpecified);

  kvGph::CoreSeriesGroup group;
  ASSERT_TRUE(basic.calculateAndAddSeries({0, 1, 2}, {1, 2}, &group));
  EXPECT_EQ(group.getSerie(0)->name, "Fitted Curve");
  // Intercept 1 and slope 2 give 1, 3, 5.
  EXPECT_EQ(group.getSerie(0)->yValues, (std::vector<double>{1, 3, 5}));
  EXPECT_FALSE(basic.calculateAndAddSeries({0, 1, 2}, {1, 2, 3}, &group));
  CurveFittingAkimaCubicSpline akima;
  EXPECT_EQ(akima.calculateError({0, 1, 2}, {1, 3, 5}, {1, 2}), 1);
  EXPECT_EQ(natural.calculateError({0, 1, 2}, {1, 3, 5}, {1, 2}), 0);
  std::vector<double> y = {4};
  EXPECT_TRUE(natural.calculateY({}, y));
  EXPECT_TRUE(y.empty());
}

TEST(GeneralFits, OnlyAConvergedRunCountsAsSolved) {
  // Stopped at its iteration limit, Ceres calls the solution usable; it has not converged.
  // A bell far from x = 0, whose start (its peak and half-width) takes more than one step.
  const std::vector<double> x = linspace(200, 300, 80);
  // Height 40, centre 250 and standard deviation 10, as 200 = 2·10².
  const std::vector<double> y = evaluate(
      [](double t, const auto&) { return 40 * std::exp(-(t - 250) * (t - 250) / 200); }, x, {});
  cfSolverOptions options;
  options.maxNumIterations = 1;
  std::unique_ptr<CurveFittingBase> fit(
      CurveFittingFactory::Get().CreateCurveFitting(GaussianBell));
  EXPECT_EQ(fit->solveCurveFitting(Ceres, kNoCounts, x, y, options), NotUsable);
  // The values of a run that did not converge are withheld, but its full report is kept and names
  // the reason.
  EXPECT_TRUE(fit->_vecCalculatedValues.empty());
  EXPECT_NE(fit->_strFullReport.find("NO_CONVERGENCE"), std::string::npos);
  // The same object can be fitted again: the failed run leaves nothing that hinders the next.
  EXPECT_EQ(fit->solveCurveFitting(Ceres, kNoCounts, x, y, kOptions), Solved);
}

TEST(GeneralFits, DegenerateInputsNeverCrashOrFit) {
  const double nan = std::nan("");
  // Sets of 13 points outnumber the 12 coefficients of the sixth-order Schulz-Flory curve, the
  // largest type tried, so having fewer points than coefficients cannot be the cause of those
  // refusals.
  const struct {
    const char* what;
    std::vector<double> x, y;
  } data[] = {{"empty", {}, {}},
              {"unequal lengths", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {1, 2, 3}},
              {"one point", {1}, {1}},
              {"one distinct x",
               {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
              {"not a number",
               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
               {1, 2, nan, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}};
  for (CurveFitType type :
       {Polynomial1st, Polynomial3rd, Exponential, ExponentialBasic, ExponentialHalfLife,
        ExponentialProportionalRate, LogE, Power, GaussianBell, LogNormalDistribution,
        MichaelisMenten, Curve4PL, Curve5PL, JohnsonCook, Swift, Voce, SwiftVoce, SchulzFlory1st,
        SchulzFlory6th}) {
    for (const auto& d : data) {
      // solve() creates a new curve object each time, so an empty result cannot be hidden by
      // values from the case before.
      const Outcome o = solve(type, d.x, d.y);
      EXPECT_EQ(o.state, InvalidInput) << type << " " << d.what;
      EXPECT_TRUE(o.parameters.empty()) << type << " " << d.what;
    }
  }
}

// Readings that do not change have no spread for R² to measure: a curve that meets them (to
// rounding) explains them, with R² 1, and one that does not explains nothing. Every curve here
// has a constant among its shapes (a Michaelis-Menten curve off x = 0 at b = 0) and meets them.
TEST(GeneralFits, CurvesThatCanBeFlatMeetReadingsThatDoNotChange) {
  // Starting at 1 keeps ln x defined for the logarithmic and power curves, and avoids x = 0, where
  // a Michaelis-Menten curve is 0 whatever its parameters.
  const std::vector<double> x = linspace(1, 10, 12);
  for (CurveFitType type : {Polynomial1st, Polynomial3rd, Polynomial5th, Exponential,
                            ExponentialBasic, ExponentialHalfLife, ExponentialProportionalRate,
                            LogE, Power, MichaelisMenten, Curve4PL, Curve5PL, JohnsonCook}) {
    for (double level : {5.0, -0.25}) {
      if (level < 0 && type == Power) continue;  // its logarithmic residual needs y > 0
      const std::vector<double> y(x.size(), level);
      std::unique_ptr<CurveFittingBase> fit(CurveFittingFactory::Get().CreateCurveFitting(type));
      ASSERT_EQ(fit->solveCurveFitting(Ceres, kNoCounts, x, y, kOptions), Solved)
          << type << " at " << level;
      // Exact equality is meant: the rule for readings without spread yields 1 itself, not a
      // quotient close to it.
      EXPECT_EQ(fit->calculateError(x, y, fit->_vecCalculatedValues), 1.0)
          << type << " at " << level;
    }
  }
}
