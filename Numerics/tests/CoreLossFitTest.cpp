/*
 * Compares least-squares fits of magnetic core losses and of general nonlinear curves with results
 * known by other means: the law that produced the data, a closed-form solution, or scipy's solver.
 * Points come from a law evaluated on a grid or a list of abscissae, in places with noise added,
 * and go to the fit classes, to the static lmfit routines or through the hub. The returned state
 * separates refused input from a run of the solver. For refused input the tests also look at the
 * outputs, which have to keep what the caller put there or stay empty.
 */
#include <CoreSeriesGroup.h>
#include <gtest/gtest.h>
#include <kvUnitSentinel.h>

#include <Eigen/Dense>
#include <memory>

#include "CurveFittingElectricalSteel.h"
#include "CurveFittingFactory.h"
#include "CurveFittingPowerFerrite.h"
#include "FitTestSupport.h"
#include "NumericsHub.h"
#include "lmfitCurveCoreLoss.h"
#include "lmfitCurveNonlinear.h"
#include "lmmin.h"

using namespace kvNum;
using namespace fit_test;

namespace {

const cfSolverOptions kOptions;
using V = std::vector<double>;

// Losses of a grid of frequencies and flux densities.
struct CoreLossData {
  // Parallel arrays: entry i of all three together is one measured point. Tests that add a point
  // have to touch all three at the same position, since a difference in length is itself refused
  // as invalid input.
  std::vector<double> f, b, loss;
};

// The frequency loop is the outer one, so points with the same frequency lie together: frequencies
// {50, 100} with flux densities {0.5, 1} give (50, 0.5), (50, 1), (100, 0.5), (100, 1). Tests that
// change a single entry rely on this order.
CoreLossData grid(const std::function<double(double, double)>& law, std::vector<double> fs,
                  std::vector<double> bs) {
  CoreLossData d;
  for (double f : fs)
    for (double b : bs) {
      d.f.push_back(f);
      d.b.push_back(b);
      d.loss.push_back(law(f, b));
    }
  return d;
}

// Three-term loss law, linear in its coefficients. With f = 50, b = 1 and the coefficients 0.02,
// 1e-4 and 1e-3 used below, the terms are 1 + 0.25 + 0.354, about 1.604.
double steel(double f, double b, double kh, double kc, double ke) {
  return kh * f * b * b + kc * f * b * f * b + ke * std::pow(f * b, 1.5);
}

}  // namespace

// Because the law is linear in its three coefficients, the best fit to noisy points has a direct
// solution. The iterative solver must land on that solution, not on the coefficients that produced
// the data, which the noise has moved away from the optimum.
TEST(CoreLossFits, ThreeTermLawMatchesClosedFormLeastSquares) {
  CoreLossData d = grid([](double f, double b) { return steel(f, b, 0.02, 1e-4, 1e-3); },
                        {50, 100, 200, 400, 1000}, linspace(0.2, 1.8, 9));
  d.loss = noisy(d.loss, 0.02, 5);
  Eigen::MatrixXd A(d.f.size(), 3);
  for (std::size_t i = 0; i < d.f.size(); ++i) {
    const double fb = d.f[i] * d.b[i];
    // One row per point, with the columns in the order of the stored coefficients: f·B², (f·B)²,
    // (f·B)^1.5. For f = 50 and B = 0.2, fb is 10 and the row is 2, 100, 31.6. Another column
    // order would compare the wrong coefficients further down.
    A.row(i) << fb * d.b[i], fb * fb, std::pow(fb, 1.5);
  }
  const Eigen::Vector3d exact = A.colPivHouseholderQr().solve(
      Eigen::Map<const Eigen::VectorXd>(d.loss.data(), d.loss.size()));

  CurveFittingElectricalSteel fit;
  const CurveFitSolveState state = fit.solveCurveFitting(Lmfit, d.f, d.b, d.loss, kOptions);
  EXPECT_TRUE(CurveFittingBase::isCurveFittedBySolveState(state)) << state;
  // ASSERT rather than EXPECT: the loop below indexes the vector, so the test has to end here if
  // the fit stored fewer than three values.
  ASSERT_EQ(fit._vecCalculatedValues.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(fit._vecCalculatedValues[i], exact[i], 1e-6 * std::fabs(exact[i]));
  EXPECT_EQ(fit.coefficients()[0], fit._vecCalculatedValues[0]);
  Eigen::VectorXd fitted(3);
  fitted << fit.coefficients()[0], fit.coefficients()[1], fit.coefficients()[2];
  // The goodness of fit is the plain root of the summed squared residuals, neither squared nor
  // divided by the number of points. It is recomputed from the fitted coefficients, not from the
  // closed-form ones, so that the check does not depend on how closely the two agree.
  EXPECT_NEAR(fit._dGoodnessOfFit,
              (A * fitted - Eigen::Map<const Eigen::VectorXd>(d.loss.data(), d.loss.size())).norm(),
              1e-9);
  EXPECT_TRUE(fit._strBriefReport.empty() && fit._strFullReport.empty());
  EXPECT_EQ(fit.calculateError({1}, {1}, {1}), 0.0);
}

TEST(CoreLossFits, SteinmetzLawIsRecoveredAtRealisticScales) {
  const auto law = [](double f, double b) { return 2e-3 * std::pow(f, 1.4) * std::pow(b, 2.6); };
  const CoreLossData d = grid(law, {1e4, 5e4, 1e5, 3e5, 5e5}, {0.05, 0.1, 0.2, 0.3});
  CurveFittingPowerFerrite fit;
  const CurveFitSolveState state = fit.solveCurveFitting(Lmfit, d.f, d.b, d.loss, kOptions);
  EXPECT_TRUE(CurveFittingBase::isCurveFittedBySolveState(state)) << state;
  // The coefficient is about a thousandth of the exponents, so it gets its own tolerance: 2e-8 is
  // 1e-5 of its value. The 1e-5 used for the exponents would be half a percent of it.
  EXPECT_NEAR(fit.coefficients()[0], 2e-3, 2e-8);
  EXPECT_NEAR(fit.coefficients()[1], 1.4, 1e-5);
  EXPECT_NEAR(fit.coefficients()[2], 2.6, 1e-5);

  std::string report;
  double norm = 0;
  std::vector<double> p;
  // The extra point has frequency 0 and a loss of 7, while the law gives 0 there for any positive
  // exponent, and log f does not exist for a logarithmic start. Recovering 2e-3 and 1.4 to 1e-9
  // shows that the point does not disturb the static routine either.
  CoreLossData withZero = d;
  withZero.f.push_back(0);
  withZero.b.push_back(0.2);
  withZero.loss.push_back(7);
  EXPECT_TRUE(
      CurveFittingBase::isCurveFittedBySolveState(lmfitCurveCoreLoss::solveCurvePowerFerrite2(
          withZero.f, withZero.b, withZero.loss, report, norm, p)));
  ASSERT_EQ(p.size(), 3u);
  EXPECT_NEAR(p[0], 2e-3, 1e-9);
  EXPECT_NEAR(p[1], 1.4, 1e-9);
  EXPECT_FALSE(report.empty());
}

TEST(CoreLossFits, SolverTypesUnsetPointsAndMissingData) {
  CurveFittingElectricalSteel fresh;
  // V{1} fixes the type of the first list, so the call means frequencies, flux densities and
  // losses as doubles. Ceres is not a solver for this law; the steel fit answers so and leaves
  // three invalid placeholders, whereas the ferrite fit below, asked for an unknown solver number,
  // stores nothing.
  EXPECT_EQ(fresh.solveCurveFitting(Ceres, V{1}, {1}, {1}, kOptions), SolverNotSpecified);
  ASSERT_EQ(fresh._vecCalculatedValues.size(), 3u);
  EXPECT_TRUE(kvUnit::isInvalidValue(fresh._vecCalculatedValues[0]));
  CurveFittingPowerFerrite other;
  EXPECT_EQ(other.solveCurveFitting(CurveSolverType(3), V{1}, {1}, {1}, kOptions),
            SolverNotSpecified);
  EXPECT_TRUE(other._vecCalculatedValues.empty());

  // Points with frequency 0 or unset values are left out of the fit.
  CoreLossData d = grid([](double f, double b) { return steel(f, b, 0.02, 1e-4, 1e-3); },
                        {50, 400, 1000}, {0.5, 1.0, 1.5});
  CurveFittingElectricalSteel clean, withExtras;
  clean.solveCurveFitting(Lmfit, d.f, d.b, d.loss, kOptions);
  // One unusable point goes to the front and another to the end. Dropping them must therefore
  // remove the same position from all three arrays; a shift in just one of them would pair losses
  // with the wrong frequencies.
  d.f.insert(d.f.begin(), 0.0);
  d.b.insert(d.b.begin(), 1.0);
  d.loss.insert(d.loss.begin(), 99.0);
  d.f.push_back(60);
  d.b.push_back(kvUnit::invalidValue());
  d.loss.push_back(99);
  withExtras.solveCurveFitting(Lmfit, d.f, d.b, d.loss, kOptions);
  // Exact equality is intended: once the two points are gone, the solver sees the same numbers in
  // the same order as in the fit without them, and so takes identical steps.
  EXPECT_EQ(withExtras._vecCalculatedValues, clean._vecCalculatedValues);

  // Nothing (or too little) left: refused, and no parameter is read or stored.
  CurveFittingElectricalSteel none;
  // Three ways to have no usable data: every frequency is 0, the lists are empty, or the loss list
  // is shorter than the other two. The same object is used for all three calls, and its
  // coefficient still reads as invalid after the first.
  EXPECT_EQ(none.solveCurveFitting(Lmfit, V{0, 0, 0}, {1, 1, 1}, {1, 2, 3}, kOptions),
            InvalidInput);
  EXPECT_TRUE(none._vecCalculatedValues.empty());
  EXPECT_TRUE(kvUnit::isInvalidValue(none.coefficients()[0]));
  EXPECT_EQ(none.solveCurveFitting(Lmfit, V{}, {}, {}, kOptions), InvalidInput);
  EXPECT_EQ(none.solveCurveFitting(Lmfit, V{1, 2}, {1, 2}, {1}, kOptions), InvalidInput);
}

// A negative flux density (or, through the hub, frequency) is no point of either law: (f·B)^1.5
// and B^y are not numbers there. Such data is refused before any fit, not run into a failed fit
// that publishes its start values with a residual norm of 0.
TEST(CoreLossFits, NegativeFluxDensitiesAreRefused) {
  const auto ferriteLaw = [](double f, double b) {
    return 2e-3 * std::pow(f, 1.4) * std::pow(b, 2.6);
  };
  const auto steelLaw = [](double f, double b) { return steel(f, b, 0.02, 1e-4, 1e-3); };
  const struct {
    CurveFitType type;
    CoreLossData data;
  } cases[] = {{ElectricalSteel, grid(steelLaw, {50, 100, 400}, {0.5, 1.0, 1.5})},
               {PowerFerrite, grid(ferriteLaw, {1e4, 1e5, 3e5}, {0.05, 0.1, 0.2})}};
  for (const auto& c : cases) {
    CoreLossData d = c.data;
    // Nine good points and a tenth that repeats the first with its flux density negated, for steel
    // (50, -0.5). One such point among otherwise sufficient data is enough for a refusal; it is
    // not dropped like a point with frequency 0.
    d.f.push_back(d.f[0]);
    d.b.push_back(-d.b[0]);
    d.loss.push_back(d.loss[0]);
    std::unique_ptr<CurveFittingBase> fit(CurveFittingFactory::Get().CreateCurveFitting(c.type));
    // A norm cannot be negative, so finding -1 again after the call proves that the refusal wrote
    // nothing, where a leftover 0 could be mistaken for a perfect fit.
    fit->_dGoodnessOfFit = -1;
    EXPECT_EQ(fit->solveCurveFitting(Lmfit, d.f, d.b, d.loss, kOptions), InvalidInput) << c.type;
    EXPECT_TRUE(fit->_vecCalculatedValues.empty()) << c.type;
    EXPECT_EQ(fit->_dGoodnessOfFit, -1) << c.type;
  }
  std::string report = "kept";
  double norm = -1;
  std::vector<double> p;
  CoreLossData d = cases[0].data;
  // The grid starts with three points at 50, so this turns the second one into (-50, 1.0) and
  // leaves the other eight valid. The hub has to refuse a negative frequency just as the classes
  // refuse a negative flux density.
  d.f[1] = -d.f[1];
  EXPECT_EQ(CNumericsHub().solveCurveElectricalSteel(d.f, d.b, d.loss, report, norm, p),
            InvalidInput);
  EXPECT_TRUE(p.empty());
  EXPECT_EQ(norm, -1);
}

// Losses measured at one frequency fit Kh·f·B² + Kc·f²·B² with any split of Kh and Kc, and
// Cm·f^x with any x; one flux density, or flux densities that grow as a power of the frequency,
// leave the Steinmetz exponents just as open. Such data is refused, not "fitted" with one of the
// many coefficient sets that are wrong at every other frequency.
TEST(CoreLossFits, DataThatCannotSeparateTheCoefficientsIsRefused) {
  const auto steelLaw = [](double f, double b) { return steel(f, b, 0.02, 1e-4, 1e-3); };
  const auto ferriteLaw = [](double f, double b) {
    return 3.0 * std::pow(f, 1.4) * std::pow(b, 2.6);
  };
  const V fluxes = {0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4};
  CoreLossData proportional;
  // With B = 1e-6·f the loss becomes 3·10^-15.6·f^(1.4 + 2.6), that is, a multiple of f^4. Only
  // the sum of the exponents can be read from such points, although both f and B take five
  // different values.
  for (double f : {1e4, 2e4, 5e4, 1e5, 2e5}) {
    proportional.f.push_back(f);
    proportional.b.push_back(f * 1e-6);
    proportional.loss.push_back(ferriteLaw(f, f * 1e-6));
  }
  // At 50 the first two steel terms merge into (50·Kh + 2500·Kc)·B². The law's 0.02 and 1e-4 give
  // 1.25·B², and so do 0.025 and 0, which is why seven flux densities do not help. The ferrite
  // cases lack variation in f, in B, or in one independently of the other.
  const struct {
    const char* what;
    CurveFitType type;
    CoreLossData data;
  } cases[] = {
      {"steel at one frequency", ElectricalSteel, grid(steelLaw, {50}, fluxes)},
      {"ferrite at one frequency", PowerFerrite, grid(ferriteLaw, {1e5}, {0.05, 0.1, 0.2, 0.3})},
      {"ferrite at one flux density", PowerFerrite, grid(ferriteLaw, {1e4, 5e4, 1e5, 3e5}, {0.1})},
      {"ferrite with B growing as f", PowerFerrite, proportional},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CurveFittingBase> fit(CurveFittingFactory::Get().CreateCurveFitting(c.type));
    EXPECT_EQ(fit->solveCurveFitting(Lmfit, c.data.f, c.data.b, c.data.loss, kOptions),
              InvalidInput)
        << c.what;
    EXPECT_TRUE(fit->_vecCalculatedValues.empty()) << c.what;
    // The static routine is called directly as well, so the refusal must also hold for callers
    // that do not go through the fit class.
    if (c.type == PowerFerrite) {
      std::string report;
      double norm = 0;
      std::vector<double> p;
      EXPECT_EQ(lmfitCurveCoreLoss::solveCurvePowerFerrite2(c.data.f, c.data.b, c.data.loss, report,
                                                            norm, p),
                InvalidInput)
          << c.what;
      EXPECT_TRUE(p.empty()) << c.what;
    }
  }

  // Two frequencies are enough for the three-term law, two of each for the Steinmetz law.
  const CoreLossData two = grid(steelLaw, {50, 400}, fluxes);
  // The second frequency supplies the missing equation: 50·Kh + 2500·Kc and 400·Kh + 160000·Kc are
  // independent, so both coefficients come back at their true values.
  CurveFittingElectricalSteel steelFit;
  EXPECT_TRUE(CurveFittingBase::isCurveFittedBySolveState(
      steelFit.solveCurveFitting(Lmfit, two.f, two.b, two.loss, kOptions)));
  ASSERT_EQ(steelFit._vecCalculatedValues.size(), 3u);
  EXPECT_NEAR(steelFit._vecCalculatedValues[0], 0.02, 1e-9);
  EXPECT_NEAR(steelFit._vecCalculatedValues[1], 1e-4, 1e-11);
  // Four points for three unknowns. In logarithms the law is a plane over log f and log B, and the
  // corners of a rectangle fix both of its slopes.
  const CoreLossData square = grid(ferriteLaw, {1e4, 1e5}, {0.05, 0.2});
  CurveFittingPowerFerrite ferriteFit;
  EXPECT_TRUE(CurveFittingBase::isCurveFittedBySolveState(
      ferriteFit.solveCurveFitting(Lmfit, square.f, square.b, square.loss, kOptions)));
  ASSERT_EQ(ferriteFit._vecCalculatedValues.size(), 3u);
  EXPECT_NEAR(ferriteFit._vecCalculatedValues[1], 1.4, 1e-6);
}

TEST(CoreLossFits, LossCurvesAtOneFrequency) {
  CurveFittingPowerFerrite fit;
  kvGph::CoreSeriesGroup group;
  // No solve comes first: the three values passed in are used as Cm, x and y and become the
  // object's coefficients. At B = 0.1 the curve gives 50^1.5·0.1^2.5 = 353.55·0.0031623, about
  // 1.118.
  ASSERT_TRUE(fit.calculateAndAddSeries(50, "Hz", {0.1, 0.2}, {1, 1.5, 2.5}, &group));
  const kvGph::CoreSerie* s = group.getSerie(0);
  EXPECT_EQ(s->name, "Curve at 50 Hz");
  EXPECT_NEAR(s->yValues[0], std::pow(50, 1.5) * std::pow(0.1, 2.5), 1e-12);
  EXPECT_NEAR(s->yValues[1], std::pow(50, 1.5) * std::pow(0.2, 2.5), 1e-12);
  EXPECT_EQ(s->lineType, kvGph::CalculatedLine);
  EXPECT_EQ(fit.coefficients()[2], 2.5);
  // Two coefficients instead of three, and then no group to add to, both return false. The series
  // count of 1 afterwards shows that the first failure left no half-built series behind.
  EXPECT_FALSE(fit.calculateAndAddSeries(50, "Hz", {0.1}, {1, 1.5}, &group));
  EXPECT_FALSE(fit.calculateAndAddSeries(50, "Hz", {0.1}, {1, 1.5, 2}, nullptr));
  EXPECT_EQ(group.getNumSeries(), 1);

  CurveFittingElectricalSteel steelFit;
  // The same group is used again, so the steel curve is appended at index 1. Its name carries the
  // frequency with six significant digits: 1234.5678 becomes 1234.57.
  ASSERT_TRUE(steelFit.calculateAndAddSeries(1234.5678, "Hz", {1.0}, {0.02, 1e-4, 1e-3}, &group));
  EXPECT_EQ(group.getSerie(1)->name, "Curve at 1234.57 Hz");
  std::vector<double> loss;
  const std::vector<double> many = linspace(0.1, 2, 1001);
  ASSERT_TRUE(steelFit.calculateCoreLossForElectricalSteel(0.02, 1e-4, 1e-3, 400, many, loss));
  ASSERT_EQ(loss.size(), many.size());
  // Every 97th point is compared, which spreads the samples over the whole curve and would reveal
  // values stored at the wrong index.
  for (std::size_t i = 0; i < many.size(); i += 97)
    EXPECT_DOUBLE_EQ(loss[i], steel(400, many[i], 0.02, 1e-4, 1e-3));
}

TEST(CoreLossRoutines, SizesAndTheHubEntry) {
  std::string report = "kept";
  double norm = -1;
  std::vector<double> p = {7};
  // The outputs start with recognisable contents and pass through three refusals: empty lists, a
  // loss list that is too short, and a loss that is NaN. Report and parameters must come out
  // unchanged, so a caller keeps its earlier result when new data are refused.
  EXPECT_EQ(lmfitCurveCoreLoss::solveCurveElectricalSteel({}, {}, {}, report, norm, p),
            InvalidInput);
  EXPECT_EQ(
      lmfitCurveCoreLoss::solveCurveElectricalSteel({1, 2, 3}, {1, 2, 3}, {1, 2}, report, norm, p),
      InvalidInput);
  EXPECT_EQ(lmfitCurveCoreLoss::solveCurvePowerFerrite({1, 2, 3}, {1, 2, 3}, {1, 2, NAN}, report,
                                                       norm, p),
            InvalidInput);
  EXPECT_EQ(report, "kept");
  EXPECT_EQ(p, std::vector<double>{7});

  CNumericsHub hub;
  const CoreLossData d = grid([](double f, double b) { return steel(f, b, 0.02, 1e-4, 1e-3); },
                              {50, 400}, {0.5, 1.0, 1.5});
  EXPECT_TRUE(CurveFittingBase::isCurveFittedBySolveState(
      hub.solveCurveElectricalSteel(d.f, d.b, d.loss, report, norm, p)));
  EXPECT_NEAR(p[0], 0.02, 1e-9);
  // A state at or above LmOutcomeBase carries the outcome of a Levenberg-Marquardt run, so this
  // shows that the hub reached the solver. It does not by itself mean fitted;
  // isCurveFittedBySolveState decides that.
  EXPECT_EQ(
      hub.solveCurveFitting(ElectricalSteel, Lmfit, d.f, d.b, d.loss, kOptions) >= LmOutcomeBase,
      true);
}

TEST(NonlinearRoutine, TypesCountsAndFilters) {
  std::string report;
  double norm = 0;
  std::vector<double> p = {9};
  // The points and the count are valid here, so the answer can only concern the curve type.
  // NotImplemented keeps that case apart from InvalidInput, and the parameters stay as they were.
  for (int t : {218, 301, 14})
    EXPECT_EQ(lmfitCurveNonlinear::solveCurveNonlinear(CurveFitType(t), {3}, {1, 2, 3}, {1, 2, 3},
                                                       report, norm, p),
              NotImplemented);
  EXPECT_EQ(p, std::vector<double>{9});
  EXPECT_EQ(lmfitCurveNonlinear::solveCurveNonlinear(MichaelisMenten, {0}, {1, 2, 3}, {1, 2, 3},
                                                     report, norm, p),
            InvalidInput);
  // The second argument lists how many points each data set has. 5 and -2 add up to the 3 points
  // given, so a test of the sum alone would accept them; the entries have to be checked one by
  // one.
  EXPECT_EQ(lmfitCurveNonlinear::solveCurveNonlinear(MichaelisMenten, {5, -2}, {1, 2, 3}, {1, 2, 3},
                                                     report, norm, p),
            InvalidInput);
  // Two data sets of 2 and 1 points are fitted together. The values follow 10·x/(x + 2): 10/3 at
  // 1, 5 at 2 and 20/3 at 4.
  const CurveFitSolveState mm = lmfitCurveNonlinear::solveCurveNonlinear(
      MichaelisMenten, {2, 1}, {1, 2, 4}, {10.0 / 3, 5, 20.0 / 3}, report, norm, p);
  EXPECT_TRUE(CurveFittingBase::isCurveFittedBySolveState(mm)) << mm;
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0], 10, 1e-6);
  EXPECT_NEAR(p[1], 2, 1e-6);
  // Both of these curves are fitted to ln y, which needs y above 0. Here no point qualifies, and
  // in the exponential call below only y = 1 does, one point for two parameters.
  EXPECT_EQ(
      lmfitCurveNonlinear::solveCurveNonlinear(Power, {3}, {1, 2, 3}, {0, -1, -2}, report, norm, p),
      InvalidInput);
  EXPECT_EQ(lmfitCurveNonlinear::solveCurveNonlinear(Exponential, {3}, {1, 2, 3}, {0, 1, -2},
                                                     report, norm, p),
            InvalidInput);
  // The power law in logarithms returns its coefficient itself; the logarithm law is p0 + p1·ln x.
  EXPECT_TRUE(CurveFittingBase::isCurveFittedBySolveState(lmfitCurveNonlinear::solveCurveNonlinear(
      Power, {4}, {1, 2, 3, 4}, {3, 12, 27, 48}, report, norm, p)));
  EXPECT_NEAR(p[0], 3, 1e-9);
  EXPECT_NEAR(p[1], 2, 1e-9);
  EXPECT_TRUE(CurveFittingBase::isCurveFittedBySolveState(lmfitCurveNonlinear::solveCurveNonlinear(
      LogE, {4}, {1, 2, 3, 4},
      {1, 1 + 2 * std::log(2.0), 1 + 2 * std::log(3.0), 1 + 2 * std::log(4.0)}, report, norm, p)));
  EXPECT_NEAR(p[0], 1, 1e-9);
  EXPECT_NEAR(p[1], 2, 1e-9);
}

// The logarithmic fits hand back e to the fitted intercept: where that lies beyond the range of
// doubles, above it or below it, the curve has no coefficient and is not fitted, where an
// infinite coefficient, or one of 0, was reported as converged (a decay or a growth read from
// x = 1000 on, a power law of x near 1e-8 or near 1e8).
TEST(NonlinearRoutine, CoefficientsBeyondTheRangeOfDoublesAreNotFitted) {
  const std::vector<double> late = linspace(1000, 1010, 20), small = linspace(1e-8, 2e-8, 20),
                            large = linspace(1e8, 2e8, 20);
  // The y values themselves are ordinary doubles: decay runs from 5 down to about 2e-4, steep from
  // 1 to about 1e15. Only the coefficient, extrapolated far from the data, leaves the range.
  std::vector<double> decay, growth, steep, shallow;
  for (double x : late) decay.push_back(5 * std::exp(-(x - 1000)));  // 5·e^1000 · e^−x
  for (double x : late) growth.push_back(5 * std::exp(x - 1000));    // 5·e^−1000 · e^x
  for (double x : small) steep.push_back(std::pow(x * 1e8, 50));     // 1e400 · x^50
  for (double x : large) shallow.push_back(std::pow(x * 1e-8, 50));  // 1e−400 · x^50
  const struct {
    CurveFitType type;
    // References to the vectors declared above, not copies, so those vectors have to outlive the
    // table.
    const std::vector<double>&x, &y;
    double slope;
  } cases[] = {{Exponential, late, decay, -1},
               {Exponential, late, growth, 1},
               {Power, small, steep, 50},
               {Power, large, shallow, 50}};
  for (const auto& c : cases) {
    std::string report;
    double norm = 0;
    std::vector<double> p;
    const CurveFitSolveState state = lmfitCurveNonlinear::solveCurveNonlinear(
        c.type, {static_cast<int>(c.x.size())}, c.x, c.y, report, norm, p);
    // The intercepts in logarithms are about 1001.6, -998.4, 921 and -921. The exponential of a
    // double overflows above roughly 709.8 and becomes 0 below roughly -745, so all four fail only
    // when the intercept is turned back into the coefficient.
    EXPECT_EQ(state, LmOutcomeBase + static_cast<int>(lm_not_finite)) << c.type;
    EXPECT_FALSE(CurveFittingBase::isCurveFittedBySolveState(state)) << c.type;
    EXPECT_EQ(report, lm_infmsg[lm_not_finite]) << c.type;
    ASSERT_EQ(p.size(), 2u) << c.type;
    // The slope needs no such conversion and is still handed back correctly. Callers therefore
    // have to look at the state, since a filled parameter vector does not imply a fit.
    EXPECT_NEAR(p[1], c.slope, 1e-6 * std::fabs(c.slope)) << c.type;
  }
}

// Points at fewer distinct abscissae than the curve has parameters leave infinitely many curves
// through them; the routine refuses them as it refuses too few points, where it reported one of
// them as converged (a logarithm law through eight readings at x = 2 came back as
// -83.6 + 127.1·ln x).
TEST(NonlinearRoutine, FewerDistinctAbscissaeThanParametersAreRefused) {
  const std::vector<double> same(8, 2.0), y = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<double> twoX = {1, 1, 1, 1, 3, 3, 3, 3};
  for (CurveFitType type : {Curve4PL, Curve5PL, MichaelisMenten, ExponentialBasic,
                            ExponentialHalfLife, ExponentialProportionalRate, Power, LogE,
                            Exponential, GaussianBell, LogNormalDistribution}) {
    std::string report = "old";
    double norm = -1;
    std::vector<double> p = {9};
    // Eight points are enough by count for all the listed curves, so this refusal has to come from
    // counting distinct abscissae. The old report and norm must survive it.
    EXPECT_EQ(lmfitCurveNonlinear::solveCurveNonlinear(type, {8}, same, y, report, norm, p),
              InvalidInput)
        << type;
    EXPECT_EQ(report, "old") << type;
    EXPECT_EQ(norm, -1) << type;
    // Two distinct abscissae determine the two-parameter curves only.
    const CurveFitSolveState two =
        lmfitCurveNonlinear::solveCurveNonlinear(type, {8}, twoX, y, report, norm, p);
    const bool twoParameters =
        type == MichaelisMenten || type == Power || type == LogE || type == Exponential;
    // Compares two truth values: the routine may refuse the data exactly when the curve has more
    // than two parameters. For the others any state but InvalidInput passes, because the question
    // is whether the solver was reached, not whether it converged.
    EXPECT_EQ(two != InvalidInput, twoParameters) << type << " state " << two;
  }
}

// The Levenberg-Marquardt layer against MINPACK's (scipy's least_squares with method "lm") on
// the same noisy points from the same start: the routine's general curves, and the Steinmetz law
// with losses in units from mW/cm³ to W/m³, and in units so small that its coefficient's column
// of the Jacobian is beyond 1/ε times the exponents' ones, started from its logarithmic fit. The
// sigmoids' doses lie so far below their start's midpoint of 1 that the first steps take the
// midpoint below 0, where the curve has no value: those steps are rejected for shorter ones.
TEST(NonlinearRoutine, MatchesMinpackFromTheSameStart) {
  KV_SKIP_WITHOUT_SCIPY();
  // Reads the cases from the JSON file named on the command line and prints one result per case,
  // in the same order. The keys of curves are the numeric CurveFitType values, followed by start,
  // model and transform. Transformed curves are solved in logarithms, so their norm is in
  // logarithmic units too, and only the first parameter is converted back by the exponential.
  const char* script = R"(
import json, sys, warnings, numpy as np
from scipy.optimize import least_squares
warnings.simplefilter("ignore")
def sigmoid(x, p, g):
    return 0 * x if p[2] == 0 else (p[0] - p[3]) / ((x / p[2]) ** p[1] + 1) ** g + p[3]
curves = {
    211: ((1, 1, 1, 0), lambda x, p: sigmoid(x, p, 1), None),
    212: ((1, 2, 1, 0, 0.5), lambda x, p: sigmoid(x, p, p[4]), None),
    213: ((1, 1), lambda x, p: p[0] * x / (p[1] + x), None),
    215: ((1, 1, 1), lambda x, p: p[1] / 2 ** (x / p[2]) + p[0], None),
    216: ((1, 1, 1), lambda x, p: p[0] - p[1] / p[2] * (1 - np.exp(-p[2] * x)), None),
    217: ((1, 1), lambda x, p: p[0] + p[1] * x, "loglog"),
    219: ((1, 1), lambda x, p: p[0] + p[1] * np.log(x), None),
    220: ((1, 1), lambda x, p: p[0] + p[1] * x, "logy"),
    221: ((1, 1, 1), lambda x, p: p[0] - (x - p[1]) ** 2 / (2 * p[2] ** 2), "logy")}
out = []
for c in json.load(open(sys.argv[1])):
    if c["type"] == 102:
        f, b, loss = (np.array(c[k]) for k in ("f", "b", "loss"))
        A = np.column_stack([np.ones(len(f)), np.log10(f), np.log10(b)])
        start = np.linalg.lstsq(A, np.log10(loss), rcond=None)[0]
        start[0] = 10 ** start[0]
        r = least_squares(lambda p: loss - p[0] * f ** p[1] * b ** p[2], start, method="lm")
        out.append({"p": list(r.x), "norm": float(np.linalg.norm(r.fun))})
        continue
    start, model, transform = curves[c["type"]]
    x, y = np.array(c["x"]), np.array(c["y"])
    if transform == "loglog": x, y = np.log(x), np.log(y)
    if transform == "logy": y = np.log(y)
    r = least_squares(lambda p: y - model(x, p), np.array(start, float), method="lm")
    p = list(r.x)
    if transform: p[0] = float(np.exp(p[0]))
    out.append({"p": p, "norm": float(np.linalg.norm(r.fun))})
print(json.dumps(out))
)";
  const V x = linspace(0.5, 10, 30), doses = logspace(1e-5, 0.1, 30);
  // The laws are written so that the script's parameters can be read off. The half-life curve has
  // 1, 8 and 2; in the proportional-rate curve 16 is p1/p2 with p2 = 0.5, hence p1 = 8; the bell's
  // divisor 8 is 2·2², a width of 2.
  const struct {
    CurveFitType type;
    std::function<double(double)> law;
    const V& x;
  } curves[] = {
      {Curve4PL, [](double t) { return 0.1 + 1.9 / (1 + std::pow(t / 3e-3, 1.3)); }, doses},
      {Curve5PL, [](double t) { return 0.1 + 1.9 / std::pow(1 + std::pow(t / 3e-3, 1.3), 0.7); },
       doses},
      {MichaelisMenten, [](double t) { return 10 * t / (t + 2); }, x},
      {ExponentialHalfLife, [](double t) { return 1 + 8 / std::pow(2, t / 2); }, x},
      {ExponentialProportionalRate, [](double t) { return 10 - 16 * (1 - std::exp(-0.5 * t)); }, x},
      {Power, [](double t) { return 3 * std::sqrt(t); }, x},
      {LogE, [](double t) { return 2 * std::log(t) - 5; }, x},
      {Exponential, [](double t) { return 2.5 * std::exp(-0.3 * t); }, x},
      {GaussianBell, [](double t) { return 2 * std::exp(-(t - 4) * (t - 4) / 8); }, x},
  };
  nlohmann::json input = nlohmann::json::array();
  for (const auto& c : curves) {
    V y;
    for (double t : c.x) y.push_back(c.law(t));
    input.push_back({{"type", c.type}, {"x", c.x}, {"y", noisy(y, 0.01, 7)}});
  }
  // The unit multiplies the losses and the coefficient but leaves the exponents at 1.4 and 2.6.
  // The coefficient thus ranges from 2e-15 to 2, which tests how the solver scales columns of very
  // different size.
  for (double unit : {1e-12, 1e-6, 1.0, 1e3}) {
    const auto law = [unit](double f, double b) {
      return unit * 2e-3 * std::pow(f, 1.4) * std::pow(b, 2.6);
    };
    CoreLossData d = grid(law, {1e4, 5e4, 1e5, 3e5, 5e5}, {0.05, 0.1, 0.2, 0.3});
    d.loss = noisy(d.loss, 0.03, 8);
    input.push_back({{"type", PowerFerrite}, {"f", d.f}, {"b", d.b}, {"loss", d.loss}});
  }
  const nlohmann::json minpack = runPythonCheck(script, input);
  // Without this stop a failed script would lead to indexing a value that is no array, and the
  // cases would no longer match their results by position.
  ASSERT_TRUE(minpack.is_array() && minpack.size() == input.size()) << "scipy did not run";
  for (std::size_t k = 0; k < input.size(); ++k) {
    const CurveFitType type = input[k]["type"];
    std::string report;
    double norm = 0;
    std::vector<double> p;
    CurveFitSolveState state;
    // The ferrite law takes three input lists and runs through its fit class, which keeps its
    // results in members; the other curves use the static routine with output arguments. Both
    // branches fill the same three variables for the common comparison.
    if (type == PowerFerrite) {
      CurveFittingPowerFerrite fit;
      const V f = input[k]["f"], b = input[k]["b"], loss = input[k]["loss"];
      state = fit.solveCurveFitting(Lmfit, f, b, loss, kOptions);
      p = fit._vecCalculatedValues;
      norm = fit._dGoodnessOfFit;
    } else {
      const V xs = input[k]["x"], ys = input[k]["y"];
      state =
          lmfitCurveNonlinear::solveCurveNonlinear(type, {int(xs.size())}, xs, ys, report, norm, p);
    }
    EXPECT_TRUE(CurveFittingBase::isCurveFittedBySolveState(state)) << type << " " << state;
    const std::vector<double> expected = minpack[k]["p"];
    ASSERT_EQ(p.size(), expected.size()) << type;
    for (std::size_t i = 0; i < p.size(); ++i)
      EXPECT_NEAR(p[i], expected[i], 1e-6 * std::fabs(expected[i])) << type << " p" << i;
    const double expectedNorm = minpack[k]["norm"];
    // The norm can be held to a tighter bound than the coefficients: near the minimum it changes
    // only with the square of their error, so a relative error of 1e-6 hardly shows in it.
    EXPECT_NEAR(norm, expectedNorm, 1e-9 * expectedNorm) << type;
  }
}
