#include <ceres/ceres.h>
#include <gtest/gtest.h>

#include "HyperelasticLaws.h"
#include "HyperelasticResiduals.h"
#include "lmfitCurveHyperelastic.h"

using namespace kvNum;

namespace {

const HyperelasticLaw kLaws[] = {f_neohookean,    f_mooneyrivlin2, f_polynomial1,   f_mooneyrivlin3,
                                 f_mooneyrivlin5, f_polynomial2,   f_mooneyrivlin9, f_polynomial3,
                                 f_yeoh1,         f_yeoh2,         f_yeoh3,         f_gent,
                                 f_arrudaboyce,   f_blatzko,       f_ogden1,        f_ogden2,
                                 f_ogdenfoam1,    f_ogdenfoam2,    f_ogdenfoam3,    f_ogden3};

}  // namespace

TEST(HyperelasticLaws, ZeroAtStretchOneAndForOtherKinds) {
  const double p[9] = {1.2, 0.4, 2.5, 0.3, 1.5, -0.2, 0.1, 0.05, 0.02};
  for (HyperelasticLaw law : kLaws)
    for (int kind = 0; kind < 3; ++kind) {
      EXPECT_NEAR(law(kind, 1.0, p), 0, 1e-14);
      EXPECT_EQ(law(3, 1.7, p), 0);
    }
}

TEST(HyperelasticLaws, ReferenceValues) {
  const double mu[1] = {1};
  EXPECT_DOUBLE_EQ(f_neohookean(0, 2, mu), 1.75);
  const double mr[2] = {1, 1};
  EXPECT_DOUBLE_EQ(f_mooneyrivlin2(1, 2, mr), 2 * (2 - 1.0 / 32) * (1 + 4));
  const double yeoh[2] = {0.7, 0.2};
  const double l = 1.6;
  EXPECT_NEAR(f_yeoh2(0, l, yeoh), 2 * (l - 1 / (l * l)) * (0.7 + 2 * 0.2 * (l * l + 2 / l - 3)),
              1e-14);
  // Ogden terms enter the nominal stresses directly: μ(λ^(α−1) − λ^(−α/2−1)) and its kin.
  const double og[2] = {1, 2};
  EXPECT_DOUBLE_EQ(f_ogden1(0, 2, og), 1.75);
  EXPECT_DOUBLE_EQ(f_ogden1(1, 2, og), 1.96875);
  EXPECT_DOUBLE_EQ(f_ogden1(2, 2, og), 1.875);
  const double og2[4] = {1, 2, 0, 5};
  EXPECT_DOUBLE_EQ(f_ogden2(1, 2, og2), 1.96875);
  const double og3[6] = {1, 2, 0, 3, 0, 4};
  EXPECT_DOUBLE_EQ(f_ogden3(2, 2, og3), 1.875);
  const double foam[2] = {-1, 2};
  EXPECT_DOUBLE_EQ(f_ogdenfoam1(0, 2, foam), -1.75);
  EXPECT_DOUBLE_EQ(f_ogdenfoam1(1, 2, og), 2 * 1.96875);
  EXPECT_DOUBLE_EQ(f_ogdenfoam1(2, 2, og), (4 - 0.25) / 2.5);
  // Arruda-Boyce with its series coefficients 1/2, 1/20, 11/1050, 19/7000, 519/673750.
  const double ab[2] = {1, 3};
  const double I1 = 4 + 1.0, m = 9;
  const double g = 0.5 + 0.1 * I1 / m + 33.0 / 1050 * I1 * I1 / (m * m) +
                   76.0 / 7000 * I1 * I1 * I1 / (m * m * m) + 2595.0 / 673750 * std::pow(I1 / m, 4);
  EXPECT_NEAR(f_arrudaboyce(0, 2, ab), 2 * (2 - 0.25) * g, 1e-14);
  const double bk[1] = {2};
  EXPECT_DOUBLE_EQ(f_blatzko(1, 2, bk), 2 * (8 - 1.0 / 8));
}

TEST(HyperelasticLaws, CallbacksWriteTheirResidualsOnly) {
  const int counts[3] = {2, 1, 5};  // more points than the caller gives
  const double x[4] = {1.1, 1.2, 1.3, 1.4}, y[4] = {1, 2, 3, 4};
  const lmfitHyperelasticData data{counts, x, y, f_neohookean};
  const double mu[1] = {2};
  double residual[5] = {9, 9, 9, 9, 9};
  evaluate_gent(mu, 4, &data, residual, nullptr);  // the record's law, whatever the name
  EXPECT_DOUBLE_EQ(residual[0], 1 - f_neohookean(0, 1.1, mu));
  EXPECT_DOUBLE_EQ(residual[2], 3 - f_neohookean(1, 1.3, mu));
  EXPECT_DOUBLE_EQ(residual[3], 4 - f_neohookean(2, 1.4, mu));
  EXPECT_EQ(residual[4], 9);
  const int few[3] = {1, 0, 0};
  const lmfitHyperelasticData short_{few, x, y, f_neohookean};
  evaluate_neohookean(mu, 3, &short_, residual, nullptr);
  EXPECT_EQ(residual[1], 0);
  EXPECT_EQ(residual[2], 0);
}

TEST(HyperelasticLaws, StretchAndTheLmfitEntry) {
  EXPECT_EQ(lmfitCurveHyperelastic::calculateLambdaUsingNewton(0), 1);
  for (double x : {-3.0, 0.5, 1.0, 40.0}) {
    const double l = lmfitCurveHyperelastic::calculateLambdaUsingNewton(x);
    EXPECT_GT(l, 0);
    EXPECT_NEAR(l - 1 / l, x, 1e-12 * (1 + std::fabs(x)));
  }
  std::string report = "r";
  double goodness = 3;
  std::vector<double> p = {1};
  EXPECT_EQ(lmfitCurveHyperelastic::solveCurveHyperelastic(OgdenFoam1, {1}, {1}, {1}, report,
                                                           goodness, p),
            NotImplemented);
  EXPECT_EQ(report, "r");
  EXPECT_EQ(goodness, 3);
  EXPECT_EQ(p, std::vector<double>{1});
}

TEST(HyperelasticResiduals, ValuesDerivativesAndAdmissibleRange) {
  const double strain = 0.6, lambda = 1.6, stress = 5;
  auto* cost = new ceres::AutoDiffCostFunction<CurveMR2Residual_Bi, 1, 1, 1>(
      new CurveMR2Residual_Bi{strain, stress});
  std::unique_ptr<ceres::CostFunction> owner(cost);
  const double c10 = 1, c01 = 0.3;
  const double* params[2] = {&c10, &c01};
  double r = 0, j0 = 0, j1 = 0;
  double* jac[2] = {&j0, &j1};
  ASSERT_TRUE(cost->Evaluate(params, &r, jac));
  const double F = 2 * (lambda - std::pow(lambda, -5));
  EXPECT_NEAR(r, stress - F * (c10 + lambda * lambda * c01), 1e-12);
  EXPECT_NEAR(j0, -F, 1e-12);
  EXPECT_NEAR(j1, -F * lambda * lambda, 1e-12);

  const CurveMR2Residual_Uni uni{0.5, 1.0};
  const double ten = 1, over = 0.95, edge = 0.9;
  double out = 0;
  EXPECT_FALSE(uni(&ten, &over, &out));
  EXPECT_TRUE(uni(&ten, &edge, &out));
  const CurveNHResidual_Sh sh{0.5, 1.0};
  const double small = 1e-7, mu = 2;
  EXPECT_FALSE(sh(&small, &out));
  ASSERT_TRUE(sh(&mu, &out));
  EXPECT_NEAR(out, 1.0 - 2 * (1.5 - std::pow(1.5, -3)), 1e-14);
  const CurveMR3Residual_Uni mr3{0.5, 1.0};
  const double c11 = 0.2;
  ASSERT_TRUE(mr3(&ten, &edge, &c11, &out));
  const double p3[3] = {1, 0.9, 0.2};
  EXPECT_NEAR(out, 1.0 - f_mooneyrivlin3(0, 1.5, p3), 1e-14);
  const P1Residual_Sh p1{0.5, 1.0};
  ASSERT_TRUE(p1(&ten, &edge, &out));
  EXPECT_NEAR(out, 1.0 - f_polynomial1(2, 1.5, p3), 1e-14);
}
