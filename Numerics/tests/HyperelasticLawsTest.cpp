/*
 * Checks the stress formulas of the hyperelastic laws and the two routes by which they are fitted.
 * A law maps a test kind (0 uniaxial, 1 equibiaxial, 2 planar shear), a stretch and coefficients
 * to a nominal stress. The lmfit callbacks take the law from a data record and walk one flat array
 * of points that three counts split into kinds; the Ceres functors fix the kind in their type and
 * take the strain, which is stretch − 1. Both are held against hand-worked values, numerical
 * derivatives and the parameters that generated the data. Two tests compare with models in Python
 * and are skipped where numpy and scipy are absent.
 */
#include <ceres/ceres.h>
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "FitTestSupport.h"
#include "HyperelasticLaws.h"
#include "HyperelasticResiduals.h"
#include "lmfitCurveHyperelastic.h"
#include "lmmin.h"

using namespace kvNum;

namespace {

// Loops over this table hand every law the same coefficient array, so that array must be as long
// as the longest law reads, which is nine.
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
      // A kind outside 0 to 2 gives exactly 0 and not NaN; a later test shows that this holds for
      // an invalid stretch too.
      EXPECT_EQ(law(3, 1.7, p), 0);
    }
}

TEST(HyperelasticLaws, ReferenceValues) {
  const double mu[1] = {1};
  // Uniaxially the stress is μ(λ − 1/λ²) = 2 − 0.25.
  EXPECT_DOUBLE_EQ(f_neohookean(0, 2, mu), 1.75);
  const double mr[2] = {1, 1};
  // The equibiaxial form is 2(λ − λ^−5)(C10 + λ²·C01), and λ^−5 is 1/32 at λ = 2.
  EXPECT_DOUBLE_EQ(f_mooneyrivlin2(1, 2, mr), 2 * (2 - 1.0 / 32) * (1 + 4));
  const double yeoh[2] = {0.7, 0.2};
  const double l = 1.6;
  // I1 − 3 = λ² + 2/λ − 3 is 0.81 at λ = 1.6, so the last bracket is 0.7 + 0.4·0.81 = 1.024.
  EXPECT_NEAR(f_yeoh2(0, l, yeoh), 2 * (l - 1 / (l * l)) * (0.7 + 2 * 0.2 * (l * l + 2 / l - 3)),
              1e-14);
  // Ogden terms enter the nominal stresses directly: μ(λ^(α−1) − λ^(−α/2−1)) and its kin.
  const double og[2] = {1, 2};
  EXPECT_DOUBLE_EQ(f_ogden1(0, 2, og), 1.75);
  EXPECT_DOUBLE_EQ(f_ogden1(1, 2, og), 1.96875);
  EXPECT_DOUBLE_EQ(f_ogden1(2, 2, og), 1.875);
  // A term with modulus 0 must drop out whatever its exponent, so the results of the one-term law
  // return.
  const double og2[4] = {1, 2, 0, 5};
  EXPECT_DOUBLE_EQ(f_ogden2(1, 2, og2), 1.96875);
  const double og3[6] = {1, 2, 0, 3, 0, 4};
  EXPECT_DOUBLE_EQ(f_ogden3(2, 2, og3), 1.875);
  // The foam law has the same formula, and a negative modulus simply turns the sign.
  const double foam[2] = {-1, 2};
  EXPECT_DOUBLE_EQ(f_ogdenfoam1(0, 2, foam), -1.75);
  EXPECT_DOUBLE_EQ(f_ogdenfoam1(1, 2, og), 1.96875);
  EXPECT_DOUBLE_EQ(f_ogdenfoam1(2, 2, og), 1.875);
  // Arruda-Boyce with its series coefficients 1/2, 1/20, 11/1050, 19/7000, 519/673750.
  const double ab[2] = {1, 3};
  // At λ = 2 the invariant I1 is λ² + 2/λ = 5, and m is the square of the second coefficient, 3.
  const double I1 = 4 + 1.0, m = 9;
  // Differentiating the series by I1 multiplies each coefficient by its power: 2/20 = 0.1,
  // 3·11/1050, 4·19/7000 and 5·519/673750.
  const double g = 0.5 + 0.1 * I1 / m + 33.0 / 1050 * I1 * I1 / (m * m) +
                   76.0 / 7000 * I1 * I1 * I1 / (m * m * m) + 2595.0 / 673750 * std::pow(I1 / m, 4);
  EXPECT_NEAR(f_arrudaboyce(0, 2, ab), 2 * (2 - 0.25) * g, 1e-14);
  const double bk[1] = {2};
  // In equibiaxial tension this law reduces to μ(λ³ − 1/λ³).
  EXPECT_DOUBLE_EQ(f_blatzko(1, 2, bk), 2 * (8 - 1.0 / 8));
}

// A stretch that is not positive and finite, or a Gent state past its limit I1 − 3 = Jm, has no
// stress: the laws answer NaN and the residuals refuse the point.
TEST(HyperelasticLaws, NoStressOutsideTheirDomain) {
  const double p[9] = {1.2, 0.4, 2.5, 0.3, 1.5, -0.2, 0.1, 0.05, 0.02};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (HyperelasticLaw law : kLaws)
    for (int kind = 0; kind < 3; ++kind)
      for (double stretch : {0.0, -0.5, -1.0, -2.0, nan, inf, -inf}) {
        // At −1 or −2 a law made of whole powers would still yield a finite number, so NaN here
        // depends on the stretch itself being tested.
        EXPECT_TRUE(std::isnan(law(kind, stretch, p))) << kind << " " << stretch;
        EXPECT_EQ(law(3, stretch, p), 0);
      }
  const double gent[2] = {1.1, 10};  // uniaxially I1 − 3 = 10 at λ ≈ 3.6
  EXPECT_TRUE(std::isfinite(f_gent(0, 3.5, gent)));
  EXPECT_GT(f_gent(0, 3.5, gent), 0);
  // I1 − 3 passes 10 in each pair: about 11.2 at 3.7 uniaxially, 10.5 at 2.6 and 13.5 at 0.5
  // equibiaxially, 10.8 at 0.28 in shear. Past the limit the bare formula would give a finite
  // stress of the wrong sign. Compression reaches the limit as well as tension.
  for (const auto& [kind, stretch] : {std::pair{0, 3.7}, {0, 8.0}, {1, 2.6}, {1, 0.5}, {2, 0.28}})
    EXPECT_TRUE(std::isnan(f_gent(kind, stretch, gent))) << kind << " " << stretch;

  const double mu = 1, c10 = 1, c01 = 0.2, c11 = 0.1;
  // A marker: a functor that refuses must leave its output alone, so it is still 7 after the loop.
  double out = 7;
  // The functors take strain: −1 is a stretch of 0 and −1.5 a negative one. The −0.5 at the end is
  // a stretch of one half, ordinary compression, and is accepted.
  for (double strain : {-1.0, -1.5, nan, inf}) {
    EXPECT_FALSE((CurveNHResidual_Uni{strain, 1.0}(&mu, &out))) << strain;
    EXPECT_FALSE((CurveMR2Residual_Bi{strain, 1.0}(&c10, &c01, &out))) << strain;
    EXPECT_FALSE((CurveMR3Residual_Sh{strain, 1.0}(&c10, &c01, &c11, &out))) << strain;
  }
  EXPECT_EQ(out, 7);
  EXPECT_TRUE((CurveNHResidual_Uni{-0.5, 1.0}(&mu, &out)));
}

TEST(HyperelasticLaws, CallbacksWriteTheirResidualsOnly) {
  // The counts promise eight points but the call passes 4. Points 0 and 1 are uniaxial, 2 is
  // equibiaxial and 3 is the first of the planar shear run, where the callback stops.
  const int counts[3] = {2, 1, 5};  // more points than the caller gives
  const double x[4] = {1.1, 1.2, 1.3, 1.4}, y[4] = {1, 2, 3, 4};
  const lmfitHyperelasticData data{counts, x, y, f_neohookean};
  const double mu[1] = {2};
  double residual[5] = {9, 9, 9, 9, 9};
  evaluate_gent(mu, 4, &data, residual, nullptr);  // the record's law, whatever the name
  EXPECT_DOUBLE_EQ(residual[0], 1 - f_neohookean(0, 1.1, mu));
  EXPECT_DOUBLE_EQ(residual[2], 3 - f_neohookean(1, 1.3, mu));
  EXPECT_DOUBLE_EQ(residual[3], 4 - f_neohookean(2, 1.4, mu));
  // The fifth place lies beyond the number of points passed and must keep its 9.
  EXPECT_EQ(residual[4], 9);
  // The opposite case: three points, but counts for one only. Points that belong to no kind get a
  // residual of 0, overwriting what the first call left there, and so add nothing to the sum of
  // squares.
  const int few[3] = {1, 0, 0};
  const lmfitHyperelasticData short_{few, x, y, f_neohookean};
  evaluate_neohookean(mu, 3, &short_, residual, nullptr);
  EXPECT_EQ(residual[1], 0);
  EXPECT_EQ(residual[2], 0);
}

TEST(HyperelasticLaws, StretchAndTheLmfitEntry) {
  EXPECT_EQ(lmfitCurveHyperelastic::calculateLambdaUsingNewton(0), 1);
  // The positive root of λ − 1/λ = x is (x + √(x² + 4))/2. At ±1e160 the square overflows a
  // double, and for large negative x the sum cancels although the true root is tiny, about 1e−160.
  // The tolerance grows with x because the check itself subtracts at that size.
  for (double x : {-3.0, 0.5, 1.0, 40.0, 1e-200, 1e160, -1e160, 1e308, -1e308}) {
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
  // An entry that is not implemented must leave all its output arguments alone; the odd values set
  // before the call would show a write.
  EXPECT_EQ(report, "r");
  EXPECT_EQ(goodness, 3);
  EXPECT_EQ(p, std::vector<double>{1});
}

TEST(HyperelasticResiduals, ValuesDerivativesAndAdmissibleRange) {
  const double strain = 0.6, lambda = 1.6, stress = 5;
  auto* cost = new ceres::AutoDiffCostFunction<CurveMR2Residual_Bi, 1, 1, 1>(
      new CurveMR2Residual_Bi{strain, stress});
  // The cost function is not given to a ceres::Problem, which would otherwise delete it, so the
  // test owns it. It in turn owns the functor.
  std::unique_ptr<ceres::CostFunction> owner(cost);
  const double c10 = 1, c01 = 0.3;
  const double* params[2] = {&c10, &c01};
  double r = 0, j0 = 0, j1 = 0;
  double* jac[2] = {&j0, &j1};
  ASSERT_TRUE(cost->Evaluate(params, &r, jac));
  // The residual is stress − F·(c10 + λ²·c01), so its derivatives are −F and −F·λ², with λ² =
  // 2.56.
  const double F = 2 * (lambda - std::pow(lambda, -5));
  EXPECT_NEAR(r, stress - F * (c10 + lambda * lambda * c01), 1e-12);
  EXPECT_NEAR(j0, -F, 1e-12);
  EXPECT_NEAR(j1, -F * lambda * lambda, 1e-12);

  const CurveMR2Residual_Uni uni{0.5, 1.0};
  const double ten = 1, over = 0.95, edge = 0.9;
  double out = 0;
  // With a first coefficient of 1, which is the value of ten, a second one of 0.95 is refused and
  // 0.9 is accepted.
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
  // The coefficients in the order the laws read them; the polynomial law at the end uses only the
  // first two.
  const double p3[3] = {1, 0.9, 0.2};
  EXPECT_NEAR(out, 1.0 - f_mooneyrivlin3(0, 1.5, p3), 1e-14);
  const P1Residual_Sh p1{0.5, 1.0};
  ASSERT_TRUE(p1(&ten, &edge, &out));
  EXPECT_NEAR(out, 1.0 - f_polynomial1(2, 1.5, p3), 1e-14);
}

namespace {

// Residual and derivatives of a Ceres functor of N coefficients at `p`, against stress − law and
// central differences of the law.
template <class Functor, int N>
void checkResidual(int kind, HyperelasticLaw law, const std::vector<double>& p) {
  SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << N << " coefficients");
  const double strain = 0.45, stress = 2.5, l = 1 + strain;
  std::unique_ptr<ceres::CostFunction> cost;
  // The number of parameter blocks is part of the cost function's type, so the choice must be made
  // at compile time; any N other than 1 or 2 takes the three-block form.
  if constexpr (N == 1)
    cost.reset(new ceres::AutoDiffCostFunction<Functor, 1, 1>(new Functor{strain, stress}));
  else if constexpr (N == 2)
    cost.reset(new ceres::AutoDiffCostFunction<Functor, 1, 1, 1>(new Functor{strain, stress}));
  else
    cost.reset(new ceres::AutoDiffCostFunction<Functor, 1, 1, 1, 1>(new Functor{strain, stress}));
  // p may be longer than N, and only its first N entries become blocks. The block pointers point
  // into these two vectors, so neither may be resized before Evaluate.
  std::vector<double> value = p, jacobian(N);
  std::vector<const double*> blocks;
  std::vector<double*> rows;
  for (int i = 0; i < N; ++i) {
    blocks.push_back(&value[i]);
    rows.push_back(&jacobian[i]);
  }
  double r = 0;
  ASSERT_TRUE(cost->Evaluate(blocks.data(), &r, rows.data()));
  EXPECT_NEAR(r, stress - law(kind, l, p.data()), 1e-12);
  for (int i = 0; i < N; ++i) {
    std::vector<double> up = p, down = p;
    const double h = 1e-6;
    up[i] += h;
    down[i] -= h;
    // The minus sign is there because the residual subtracts the law. These laws are linear in
    // their coefficients, so the central difference has rounding error only, far below the
    // tolerance.
    const double d = -(law(kind, l, up.data()) - law(kind, l, down.data())) / (2 * h);
    EXPECT_NEAR(jacobian[i], d, 1e-7 * (1 + std::fabs(d))) << "coefficient " << i;
  }
}

}  // namespace

TEST(HyperelasticResiduals, EveryKindIsItsLawWithItsDerivatives) {
  const std::vector<double> mr = {0.8, -0.3, 0.05};
  // The kind passed as a number has to match the one built into the functor type, since the law is
  // evaluated with the former and the residual with the latter.
  checkResidual<CurveNHResidual_Uni, 1>(0, f_neohookean, {1.3});
  checkResidual<CurveNHResidual_Bi, 1>(1, f_neohookean, {1.3});
  checkResidual<CurveNHResidual_Sh, 1>(2, f_neohookean, {1.3});
  checkResidual<CurveMR2Residual_Uni, 2>(0, f_mooneyrivlin2, mr);
  checkResidual<CurveMR2Residual_Bi, 2>(1, f_mooneyrivlin2, mr);
  checkResidual<CurveMR2Residual_Sh, 2>(2, f_mooneyrivlin2, mr);
  checkResidual<P1Residual_Uni, 2>(0, f_polynomial1, mr);
  checkResidual<P1Residual_Bi, 2>(1, f_polynomial1, mr);
  checkResidual<P1Residual_Sh, 2>(2, f_polynomial1, mr);
  checkResidual<CurveMR3Residual_Uni, 3>(0, f_mooneyrivlin3, mr);
  checkResidual<CurveMR3Residual_Bi, 3>(1, f_mooneyrivlin3, mr);
  checkResidual<CurveMR3Residual_Sh, 3>(2, f_mooneyrivlin3, mr);
}

// Every incompressible law against its strain energy W, differentiated by numpy along the test:
// the nominal stress is dW/dλ in uniaxial tension (λ, λ^−½, λ^−½) and planar shear (λ, 1, 1/λ)
// and half of it in equibiaxial tension (λ, λ, λ^−2), in tension and in compression. The foam
// laws share the Ogden energy.
TEST(HyperelasticLaws, StressesAreTheDerivativesOfTheirEnergies) {
  // The skip returns from the function it stands in, so it belongs in the test body, before any
  // other work.
  KV_SKIP_WITHOUT_SCIPY();
  // The script returns one number per input case, in input order. It uses a five-point difference
  // with step 1e−5, whose error falls with the fourth power of the step. Equibiaxial results are
  // halved because the energy grows along two loaded directions at once.
  const char* script = R"(
import json, sys, numpy as np
def invariants(l1, l2, l3):
    return l1*l1 + l2*l2 + l3*l3 - 3, (l1*l2)**2 + (l2*l3)**2 + (l1*l3)**2 - 3
def poly(p, n):  # C10, C01, C20, C11, C02, C30, C21, C12, C03 up to order n
    terms = [(1, 0), (0, 1), (2, 0), (1, 1), (0, 2), (3, 0), (2, 1), (1, 2), (0, 3)]
    return lambda i1, i2: sum(c * i1**a * i2**b for c, (a, b) in zip(p, terms[:n]))
def energy(name, p, l1, l2, l3):
    i1, i2 = invariants(l1, l2, l3)
    if name == "neohookean": return p[0] / 2 * i1
    if name in ("mooneyrivlin2", "polynomial1"): return poly(p, 2)(i1, i2)
    if name == "mooneyrivlin3": return p[0] * i1 + p[1] * i2 + p[2] * i1 * i2
    if name in ("mooneyrivlin5", "polynomial2"): return poly(p, 5)(i1, i2)
    if name in ("mooneyrivlin9", "polynomial3"): return poly(p, 9)(i1, i2)
    if name.startswith("yeoh"): return sum(c * i1**(k + 1) for k, c in enumerate(p[:int(name[4])]))
    if name == "blatzko": return p[0] / 2 * i2
    if name == "gent": return -p[0] * p[1] / 2 * np.log(1 - i1 / p[1])
    if name == "arrudaboyce":
        c = [1/2, 1/20, 11/1050, 19/7000, 519/673750]
        return p[0] * sum(ci / p[1]**(2*k) * ((i1 + 3)**(k + 1) - 3**(k + 1)) for k, ci in enumerate(c))
    if name.startswith("ogden"):
        n = int(name[-1])
        return sum(m / a * (l1**a + l2**a + l3**a - 3) for m, a in zip(p[0:2*n:2], p[1:2*n:2]))
stretches = [lambda l: (l, l**-0.5, l**-0.5), lambda l: (l, l, l**-2), lambda l: (l, 1.0, 1 / l)]
out = []
for c in json.load(open(sys.argv[1])):
    w = lambda l: energy(c["law"], c["p"], *stretches[c["kind"]](l))
    l, h = c["stretch"], 1e-5
    d = (w(l - 2*h) - 8*w(l - h) + 8*w(l + h) - w(l + 2*h)) / (12 * h)
    out.append(d / 2 if c["kind"] == 1 else d)
print(json.dumps(out))
)";
  const std::vector<double> coefficients = {0.8,   0.3,    0.05,  -0.02, 0.01,
                                            0.004, -0.002, 0.001, 0.0005};
  // Gent's limit of 150 keeps every stretch below inside its domain: the largest I1 − 3 is about
  // 125, at a stretch of 8 in equibiaxial tension. A smaller limit could put points past the
  // logarithm's range. Laws given the shared nine coefficients read only as many as they have.
  const struct {
    const char* name;
    HyperelasticLaw law;
    std::vector<double> p;
  } laws[] = {{"neohookean", f_neohookean, {1.3}},
              {"mooneyrivlin2", f_mooneyrivlin2, coefficients},
              {"polynomial1", f_polynomial1, coefficients},
              {"mooneyrivlin3", f_mooneyrivlin3, {0.8, 0.3, 0.05}},
              {"mooneyrivlin5", f_mooneyrivlin5, coefficients},
              {"polynomial2", f_polynomial2, coefficients},
              {"mooneyrivlin9", f_mooneyrivlin9, coefficients},
              {"polynomial3", f_polynomial3, coefficients},
              {"yeoh1", f_yeoh1, {0.5}},
              {"yeoh2", f_yeoh2, {0.5, -0.03}},
              {"yeoh3", f_yeoh3, {0.5, -0.03, 0.002}},
              {"gent", f_gent, {1.1, 150}},
              {"blatzko", f_blatzko, {0.7}},
              {"arrudaboyce", f_arrudaboyce, {1.1, 2.8}},
              {"ogden1", f_ogden1, {0.6, 2.5}},
              {"ogden2", f_ogden2, {0.6, 2.5, -0.05, -2}},
              {"ogden3", f_ogden3, {0.6, 2.5, -0.05, -2, 0.001, 5}},
              {"ogden1", f_ogden1, {-0.6, -2.5}},
              {"ogdenfoam1", f_ogdenfoam1, {0.6, 2.5}},
              {"ogdenfoam1", f_ogdenfoam1, {-1, 2}},
              {"ogdenfoam2", f_ogdenfoam2, {0.6, 2.5, -0.05, -2}},
              {"ogdenfoam3", f_ogdenfoam3, {0.6, 2.5, -0.05, -2, 0.001, 5}}};
  nlohmann::json input = nlohmann::json::array();
  std::vector<double> ours;
  // Input and own results are appended together, 22 laws × 3 kinds × 7 stretches = 462 of each,
  // because the answers are matched by index alone.
  for (const auto& law : laws)
    for (int kind = 0; kind < 3; ++kind)
      for (double stretch : {0.3, 0.7, 0.9, 1.3, 2.0, 3.0, 8.0}) {
        input.push_back({{"law", law.name}, {"p", law.p}, {"kind", kind}, {"stretch", stretch}});
        ours.push_back(law.law(kind, stretch, law.p.data()));
      }
  const nlohmann::json numpy = fit_test::runPythonCheck(script, input);
  // A failed script comes back as null, and a short answer would be read past its end, so both are
  // excluded before the comparison.
  ASSERT_TRUE(numpy.is_array() && numpy.size() == input.size()) << "numpy did not run";
  for (std::size_t k = 0; k < ours.size(); ++k)
    EXPECT_NEAR(ours[k], numpy[k].get<double>(), 1e-7 * (1 + std::fabs(ours[k]))) << input[k];
}

namespace {

// Stretches of the three tests, in the order the callbacks and fits read them.
struct HyperelasticCurves {
  // Points per kind, in the order 0, 1, 2; the sum of the counts is the length of both arrays
  // below.
  std::vector<int> counts;
  std::vector<double> stretch;
  std::vector<double> stress;
  HyperelasticCurves(HyperelasticLaw law, const std::vector<double>& p) {
    // Each run covers compression and tension. The lengths 9, 6 and 7 differ, so a callback that
    // miscounted would evaluate points under the wrong kind.
    const std::vector<std::vector<double>> runs = {fit_test::linspace(0.6, 3.0, 9),
                                                   fit_test::linspace(0.8, 2.0, 6),
                                                   fit_test::linspace(0.7, 2.5, 7)};
    for (int kind = 0; kind < 3; ++kind) {
      counts.push_back(static_cast<int>(runs[kind].size()));
      for (double l : runs[kind]) {
        stretch.push_back(l);
        stress.push_back(law(kind, l, p.data()));
      }
    }
  }
};

template <int K>
ceres::CostFunction* mr3Cost(double strain, double stress) {
  // Returning the base class pointer lets the three instantiations stand in one conditional
  // expression. The caller receives ownership.
  return new ceres::AutoDiffCostFunction<CurveMR3Residual<K>, 1, 1, 1, 1>(
      new CurveMR3Residual<K>{strain, stress});
}

}  // namespace

// Curves made from known parameters give them back: through the residual callbacks with the
// Levenberg-Marquardt routine, and through the Ceres residuals of the three tests.
TEST(HyperelasticLaws, FitsRecoverTheParametersOfTheirCurves) {
  const struct {
    const char* name;
    lm_evaluate_function callback;
    HyperelasticLaw law;
    std::vector<double> p;
  } cases[] = {
      {"neohookean", evaluate_neohookean, f_neohookean, {0.9}},
      {"mooneyrivlin2", evaluate_mooneyrivlin2, f_mooneyrivlin2, {0.4, 0.1}},
      {"mooneyrivlin3", evaluate_mooneyrivlin3, f_mooneyrivlin3, {0.4, -0.1, 0.02}},
      {"polynomial2", evaluate_polynomial2, f_polynomial2, {0.4, 0.1, -0.01, 0.005, 0.002}},
      {"yeoh3", evaluate_yeoh3, f_yeoh3, {0.5, -0.02, 0.001}},
      {"gent", evaluate_gent, f_gent, {1.1, 30}},
      {"arrudaboyce", evaluate_arrudaboyce, f_arrudaboyce, {1.1, 2.5}},
      {"blatzko", evaluate_blatzko, f_blatzko, {0.7}},
      {"ogden1", evaluate_ogden1, f_ogden1, {0.6, 2.5}},
      {"ogden2", evaluate_ogden2, f_ogden2, {0.6, 2.5, -0.05, -2}},
      {"ogdenfoam1", evaluate_ogdenfoam1, f_ogdenfoam1, {-0.4, -3}}};
  for (const auto& c : cases) {
    const HyperelasticCurves curves(c.law, c.p);
    // The record holds bare pointers into curves, which must therefore stay alive and unresized
    // until lmmin returns.
    const lmfitHyperelasticData data{curves.counts.data(), curves.stretch.data(),
                                     curves.stress.data(), c.law};
    std::vector<double> par = c.p;
    // Even places start 15 % high, odd ones 10 % low: {0.6, 2.5} becomes {0.69, 2.25}. Signs are
    // kept. Gent's limit starts at 27, still well above the largest I1 − 3 of these curves, about
    // 6.7.
    for (std::size_t i = 0; i < par.size(); ++i) par[i] *= i % 2 ? 0.9 : 1.15;
    lm_control_struct control = lm_control_double;
    // Raises the number of evaluations lmmin may spend before it gives up.
    control.patience = 1000;
    lm_status_struct status{};
    lmmin(static_cast<int>(par.size()), par.data(), static_cast<int>(curves.stretch.size()), &data,
          c.callback, &control, &status);
    // The data is exact, so the norm of the residuals has to fall to practically zero, not merely
    // stop shrinking.
    EXPECT_LT(status.fnorm, 1e-9) << c.name;
    for (std::size_t i = 0; i < par.size(); ++i)
      EXPECT_NEAR(par[i], c.p[i], 1e-6 * std::fabs(c.p[i])) << c.name << " " << i;
  }

  // The Ceres problems: one residual per point, the kinds in three runs.
  const double truth[3] = {0.4, 0.1, 0.02};
  const HyperelasticCurves curves(f_mooneyrivlin3, {truth[0], truth[1], truth[2]});
  double c10 = 0.3, c01 = 0.05, c11 = 0;
  ceres::Problem problem;
  // Runs on through all three kinds while j restarts, since the points lie in one flat array.
  std::size_t i = 0;
  for (int kind = 0; kind < 3; ++kind)
    for (int j = 0; j < curves.counts[kind]; ++j, ++i) {
      const double strain = curves.stretch[i] - 1, stress = curves.stress[i];
      ceres::CostFunction* cost = kind == 0   ? mr3Cost<TestUniaxial>(strain, stress)
                                  : kind == 1 ? mr3Cost<TestEquibiaxial>(strain, stress)
                                              : mr3Cost<TestPlanarShear>(strain, stress);
      // All blocks name the same three variables, which ties the kinds into one fit. No loss
      // function means plain squares, and the problem takes over the cost function.
      problem.AddResidualBlock(cost, nullptr, &c10, &c01, &c11);
    }
  ceres::Solver::Options options;
  // The default tolerances could end the run before the parameters are within the 1e−8 asked for
  // below.
  options.function_tolerance = 1e-15;
  options.parameter_tolerance = 1e-15;
  ceres::Solver::Summary summary;
  ceres::Solve(options, &problem, &summary);
  ASSERT_TRUE(summary.IsSolutionUsable()) << summary.BriefReport();
  EXPECT_NEAR(c10, truth[0], 1e-8);
  EXPECT_NEAR(c01, truth[1], 1e-8);
  EXPECT_NEAR(c11, truth[2], 1e-8);
}

// Noisy curves fitted through the residual callbacks and by scipy's least_squares on a model of
// its own (the complex-step derivative of each energy along the test): both minimise the plain
// sum of squared stress differences, so they find the same parameters.
TEST(HyperelasticLaws, NoisyFitsAgreeWithScipy) {
  KV_SKIP_WITHOUT_SCIPY();
  // The complex step can be as small as 1e−30 because no two nearly equal numbers are subtracted.
  // The counts are unrolled into one kind per point, so {9, 6, 7} gives nine 0s, six 1s and seven
  // 2s.
  const char* script = R"(
import json, sys, numpy as np
from scipy.optimize import least_squares
def energy(name, p, l1, l2, l3):
    i1 = l1*l1 + l2*l2 + l3*l3 - 3
    i2 = (l1*l2)**2 + (l2*l3)**2 + (l1*l3)**2 - 3
    if name == "neohookean": return p[0] / 2 * i1
    if name == "mooneyrivlin2": return p[0] * i1 + p[1] * i2
    if name == "yeoh3": return p[0] * i1 + p[1] * i1**2 + p[2] * i1**3
    if name == "gent": return -p[0] * p[1] / 2 * np.log(1 - i1 / p[1])
    if name == "ogden1": return p[0] / p[1] * (l1**p[1] + l2**p[1] + l3**p[1] - 3)
stretches = [lambda l: (l, l**-0.5, l**-0.5), lambda l: (l, l, l**-2), lambda l: (l, 1.0, 1 / l)]
def stress(name, p, kind, l):
    h = 1e-30
    d = energy(name, p, *stretches[kind](complex(l, h))).imag / h
    return d / 2 if kind == 1 else d
out = []
for c in json.load(open(sys.argv[1])):
    kinds = [k for k, n in enumerate(c["counts"]) for _ in range(n)]
    def residual(p):
        return [y - stress(c["law"], p, k, l) for k, l, y in zip(kinds, c["x"], c["y"])]
    fit = least_squares(residual, c["start"], method="lm", xtol=1e-15, ftol=1e-15, gtol=1e-15)
    out.append(list(fit.x))
print(json.dumps(out))
)";
  const struct {
    const char* name;
    lm_evaluate_function callback;
    HyperelasticLaw law;
    std::vector<double> p;
  } cases[] = {{"neohookean", evaluate_neohookean, f_neohookean, {0.9}},
               {"mooneyrivlin2", evaluate_mooneyrivlin2, f_mooneyrivlin2, {0.4, 0.1}},
               {"yeoh3", evaluate_yeoh3, f_yeoh3, {0.5, -0.02, 0.001}},
               {"gent", evaluate_gent, f_gent, {1.1, 30}},
               {"ogden1", evaluate_ogden1, f_ogden1, {0.6, 2.5}}};
  nlohmann::json input = nlohmann::json::array();
  std::vector<std::vector<double>> ours;
  // Each case gets a noise sequence of its own, repeatable from run to run.
  unsigned seed = 11;
  for (const auto& c : cases) {
    HyperelasticCurves curves(c.law, c.p);
    // The noise is 3 % of each stress, so a point at stretch 1 stays at zero. Both solvers receive
    // the same noisy values, and the result does not hang on the particular sequence.
    curves.stress = fit_test::noisy(curves.stress, 0.03, seed++);
    std::vector<double> start = c.p;
    for (std::size_t i = 0; i < start.size(); ++i) start[i] *= i % 2 ? 0.9 : 1.15;
    // lmmin overwrites its parameter array with the solution, so the start is kept apart for scipy
    // to begin from the same place.
    std::vector<double> par = start;
    const lmfitHyperelasticData data{curves.counts.data(), curves.stretch.data(),
                                     curves.stress.data(), c.law};
    lm_control_struct control = lm_control_double;
    control.patience = 1000;
    lm_status_struct status{};
    lmmin(static_cast<int>(par.size()), par.data(), static_cast<int>(curves.stretch.size()), &data,
          c.callback, &control, &status);
    // With noise the residual norm does not go to zero, so convergence is read from the outcome
    // code, where values up to lm_converged_fx stand for success.
    EXPECT_LE(status.outcome, lm_converged_fx) << c.name << ": " << lm_infmsg[status.outcome];
    ours.push_back(par);
    input.push_back({{"law", c.name},
                     {"counts", curves.counts},
                     {"x", curves.stretch},
                     {"y", curves.stress},
                     {"start", start}});
  }
  const nlohmann::json scipy = fit_test::runPythonCheck(script, input);
  ASSERT_TRUE(scipy.is_array() && scipy.size() == input.size()) << "scipy did not run";
  for (std::size_t k = 0; k < ours.size(); ++k)
    for (std::size_t i = 0; i < ours[k].size(); ++i) {
      const double theirs = scipy[k][i].get<double>();
      // The added 1e−3 keeps the tolerance from becoming too tight for small coefficients, such as
      // the 0.001 of the third Yeoh term.
      EXPECT_NEAR(ours[k][i], theirs, 1e-6 * (std::fabs(theirs) + 1e-3))
          << cases[k].name << " " << i;
    }
}
