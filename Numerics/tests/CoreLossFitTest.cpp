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

using namespace kvNum;
using namespace fit_test;

namespace {

const cfSolverOptions kOptions;
using V = std::vector<double>;

// Losses of a grid of frequencies and flux densities.
struct CoreLossData {
  std::vector<double> f, b, loss;
};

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

double steel(double f, double b, double kh, double kc, double ke) {
  return kh * f * b * b + kc * f * b * f * b + ke * std::pow(f * b, 1.5);
}

}  // namespace

TEST(CoreLossFits, ThreeTermLawMatchesClosedFormLeastSquares) {
  CoreLossData d = grid([](double f, double b) { return steel(f, b, 0.02, 1e-4, 1e-3); },
                        {50, 100, 200, 400, 1000}, linspace(0.2, 1.8, 9));
  d.loss = noisy(d.loss, 0.02, 5);
  Eigen::MatrixXd A(d.f.size(), 3);
  for (std::size_t i = 0; i < d.f.size(); ++i) {
    const double fb = d.f[i] * d.b[i];
    A.row(i) << fb * d.b[i], fb * fb, std::pow(fb, 1.5);
  }
  const Eigen::Vector3d exact = A.colPivHouseholderQr().solve(
      Eigen::Map<const Eigen::VectorXd>(d.loss.data(), d.loss.size()));

  CurveFittingElectricalSteel fit;
  const CurveFitSolveState state = fit.solveCurveFitting(Lmfit, d.f, d.b, d.loss, kOptions);
  EXPECT_TRUE(CurveFittingBase::isCurveFittedBySolveState(state)) << state;
  ASSERT_EQ(fit._vecCalculatedValues.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(fit._vecCalculatedValues[i], exact[i], 1e-6 * std::fabs(exact[i]));
  EXPECT_EQ(fit.coefficients()[0], fit._vecCalculatedValues[0]);
  Eigen::VectorXd fitted(3);
  fitted << fit.coefficients()[0], fit.coefficients()[1], fit.coefficients()[2];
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
  EXPECT_NEAR(fit.coefficients()[0], 2e-3, 2e-8);
  EXPECT_NEAR(fit.coefficients()[1], 1.4, 1e-5);
  EXPECT_NEAR(fit.coefficients()[2], 2.6, 1e-5);

  std::string report;
  double norm = 0;
  std::vector<double> p;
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
  d.f.insert(d.f.begin(), 0.0);
  d.b.insert(d.b.begin(), 1.0);
  d.loss.insert(d.loss.begin(), 99.0);
  d.f.push_back(60);
  d.b.push_back(kvUnit::invalidValue());
  d.loss.push_back(99);
  withExtras.solveCurveFitting(Lmfit, d.f, d.b, d.loss, kOptions);
  EXPECT_EQ(withExtras._vecCalculatedValues, clean._vecCalculatedValues);

  // Nothing (or too little) left: refused, and no parameter is read or stored.
  CurveFittingElectricalSteel none;
  EXPECT_EQ(none.solveCurveFitting(Lmfit, V{0, 0, 0}, {1, 1, 1}, {1, 2, 3}, kOptions),
            InvalidInput);
  EXPECT_TRUE(none._vecCalculatedValues.empty());
  EXPECT_TRUE(kvUnit::isInvalidValue(none.coefficients()[0]));
  EXPECT_EQ(none.solveCurveFitting(Lmfit, V{}, {}, {}, kOptions), InvalidInput);
  EXPECT_EQ(none.solveCurveFitting(Lmfit, V{1, 2}, {1, 2}, {1}, kOptions), InvalidInput);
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
  for (double f : {1e4, 2e4, 5e4, 1e5, 2e5}) {
    proportional.f.push_back(f);
    proportional.b.push_back(f * 1e-6);
    proportional.loss.push_back(ferriteLaw(f, f * 1e-6));
  }
  const struct {
    const char* what;
    CurveFitType type;
    CoreLossData data;
  } cases[] = {
      {"steel at one frequency", ElectricalSteel, grid(steelLaw, {50}, fluxes)},
      {"ferrite at one frequency", PowerFerrite, grid(ferriteLaw, {1e5}, {0.05, 0.1, 0.2, 0.3})},
      {"ferrite at one flux density", PowerFerrite,
       grid(ferriteLaw, {1e4, 5e4, 1e5, 3e5}, {0.1})},
      {"ferrite with B growing as f", PowerFerrite, proportional},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CurveFittingBase> fit(CurveFittingFactory::Get().CreateCurveFitting(c.type));
    EXPECT_EQ(fit->solveCurveFitting(Lmfit, c.data.f, c.data.b, c.data.loss, kOptions),
              InvalidInput)
        << c.what;
    EXPECT_TRUE(fit->_vecCalculatedValues.empty()) << c.what;
    if (c.type == PowerFerrite) {
      std::string report;
      double norm = 0;
      std::vector<double> p;
      EXPECT_EQ(lmfitCurveCoreLoss::solveCurvePowerFerrite2(c.data.f, c.data.b, c.data.loss,
                                                            report, norm, p),
                InvalidInput)
          << c.what;
      EXPECT_TRUE(p.empty()) << c.what;
    }
  }

  // Two frequencies are enough for the three-term law, two of each for the Steinmetz law.
  const CoreLossData two = grid(steelLaw, {50, 400}, fluxes);
  CurveFittingElectricalSteel steelFit;
  EXPECT_TRUE(CurveFittingBase::isCurveFittedBySolveState(
      steelFit.solveCurveFitting(Lmfit, two.f, two.b, two.loss, kOptions)));
  ASSERT_EQ(steelFit._vecCalculatedValues.size(), 3u);
  EXPECT_NEAR(steelFit._vecCalculatedValues[0], 0.02, 1e-9);
  EXPECT_NEAR(steelFit._vecCalculatedValues[1], 1e-4, 1e-11);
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
  ASSERT_TRUE(fit.calculateAndAddSeries(50, "Hz", {0.1, 0.2}, {1, 1.5, 2.5}, &group));
  const kvGph::CoreSerie* s = group.getSerie(0);
  EXPECT_EQ(s->name, "Curve at 50 Hz");
  EXPECT_NEAR(s->yValues[0], std::pow(50, 1.5) * std::pow(0.1, 2.5), 1e-12);
  EXPECT_NEAR(s->yValues[1], std::pow(50, 1.5) * std::pow(0.2, 2.5), 1e-12);
  EXPECT_EQ(s->lineType, kvGph::CalculatedLine);
  EXPECT_EQ(fit.coefficients()[2], 2.5);
  EXPECT_FALSE(fit.calculateAndAddSeries(50, "Hz", {0.1}, {1, 1.5}, &group));
  EXPECT_FALSE(fit.calculateAndAddSeries(50, "Hz", {0.1}, {1, 1.5, 2}, nullptr));
  EXPECT_EQ(group.getNumSeries(), 1);

  CurveFittingElectricalSteel steelFit;
  ASSERT_TRUE(steelFit.calculateAndAddSeries(1234.5678, "Hz", {1.0}, {0.02, 1e-4, 1e-3}, &group));
  EXPECT_EQ(group.getSerie(1)->name, "Curve at 1234.57 Hz");
  std::vector<double> loss;
  const std::vector<double> many = linspace(0.1, 2, 1001);
  ASSERT_TRUE(steelFit.calculateCoreLossForElectricalSteel(0.02, 1e-4, 1e-3, 400, many, loss));
  ASSERT_EQ(loss.size(), many.size());
  for (std::size_t i = 0; i < many.size(); i += 97)
    EXPECT_DOUBLE_EQ(loss[i], steel(400, many[i], 0.02, 1e-4, 1e-3));
}

TEST(CoreLossRoutines, SizesAndTheHubEntry) {
  std::string report = "kept";
  double norm = -1;
  std::vector<double> p = {7};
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
  EXPECT_EQ(
      hub.solveCurveFitting(ElectricalSteel, Lmfit, d.f, d.b, d.loss, kOptions) >= LmOutcomeBase,
      true);
}

TEST(NonlinearRoutine, TypesCountsAndFilters) {
  std::string report;
  double norm = 0;
  std::vector<double> p = {9};
  for (int t : {218, 301, 14})
    EXPECT_EQ(lmfitCurveNonlinear::solveCurveNonlinear(CurveFitType(t), {3}, {1, 2, 3}, {1, 2, 3},
                                                       report, norm, p),
              NotImplemented);
  EXPECT_EQ(p, std::vector<double>{9});
  EXPECT_EQ(lmfitCurveNonlinear::solveCurveNonlinear(MichaelisMenten, {0}, {1, 2, 3}, {1, 2, 3},
                                                     report, norm, p),
            InvalidInput);
  EXPECT_EQ(lmfitCurveNonlinear::solveCurveNonlinear(MichaelisMenten, {5, -2}, {1, 2, 3}, {1, 2, 3},
                                                     report, norm, p),
            InvalidInput);
  const CurveFitSolveState mm = lmfitCurveNonlinear::solveCurveNonlinear(
      MichaelisMenten, {2, 1}, {1, 2, 4}, {10.0 / 3, 5, 20.0 / 3}, report, norm, p);
  EXPECT_TRUE(CurveFittingBase::isCurveFittedBySolveState(mm)) << mm;
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0], 10, 1e-6);
  EXPECT_NEAR(p[1], 2, 1e-6);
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
