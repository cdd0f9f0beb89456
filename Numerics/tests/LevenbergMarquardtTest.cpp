#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <limits>

#include "lmcurve.h"
#include "lmfitCurveParabola.h"
#include "lmfitModels.h"

using namespace kvNum;

namespace {

const double kT[9] = {-4, -3, -2, -1, 0, 1, 2, 3, 4};
const double kY[9] = {16.6, 9.9, 4.4, 1.1, 0, 1.1, 4.2, 9.3, 16.4};

struct PlaneData {
  const double* x;
  const double* z;
  const double* y;
};

void planeResiduals(const double* p, int m, const void* data, double* f, int*) {
  const auto* d = static_cast<const PlaneData*>(data);
  for (int i = 0; i < m; ++i) f[i] = d->y[i] - f4(d->x[i], d->z[i], p);
}

void nanResiduals(const double* p, int m, const void*, double* f, int*) {
  for (int i = 0; i < m; ++i)
    f[i] = p[0] > 2 ? std::numeric_limits<double>::quiet_NaN() : p[0] - 5 + i;
}

// ln p − ln 0.01: from p = 1 the Gauss-Newton step goes to p = 1 − ln 100, where ln p has no
// value.
void logResiduals(const double* p, int m, const void*, double* f, int*) {
  for (int i = 0; i < m; ++i) f[i] = std::log(p[0]) - std::log(0.01);
}

void breakingResiduals(const double* p, int m, const void* data, double* f, int* userbreak) {
  int* calls = static_cast<int*>(const_cast<void*>(data));
  if (++*calls == 3) *userbreak = 1;
  for (int i = 0; i < m; ++i) f[i] = p[0] - i;
}

// exp(p·t) with t large: slow progress, so a tiny patience runs out.
double steep(double t, const double* p) { return std::exp(p[0] * t) + p[1]; }

}  // namespace

TEST(LevenbergMarquardt, DefaultControl) {
  EXPECT_EQ(lm_control_double.ftol, 30 * std::numeric_limits<double>::epsilon());
  EXPECT_EQ(lm_control_double.xtol, lm_control_double.ftol);
  EXPECT_EQ(lm_control_double.gtol, lm_control_double.ftol);
  EXPECT_EQ(lm_control_double.stepbound, 100.0);
  EXPECT_EQ(lm_control_double.patience, 100);
  for (const char* m : lm_infmsg) EXPECT_GT(std::strlen(m), 10u);
}

TEST(LevenbergMarquardt, FitsThePlaneExactly) {
  const double x[4] = {-1, -1, 1, 1}, z[4] = {-1, 1, -1, 1}, y[4] = {0, 1, 1, 2};
  const PlaneData data{x, z, y};
  double p[3] = {-1, 0, 1};
  lm_status_struct status{};
  lmmin(3, p, 4, &data, planeResiduals, &lm_control_double, &status);
  EXPECT_NEAR(p[0], 1, 1e-12);
  EXPECT_NEAR(p[1], 0.5, 1e-12);
  EXPECT_NEAR(p[2], 0.5, 1e-12);
  EXPECT_LT(status.fnorm, 1e-12);
  EXPECT_LE(status.outcome, 3);  // zero residual or converged
}

TEST(LevenbergMarquardt, FitsTheParabolaAsLeastSquares) {
  Eigen::MatrixXd A(9, 3);
  Eigen::VectorXd b(9);
  for (int i = 0; i < 9; ++i) {
    A.row(i) << 1, kT[i], kT[i] * kT[i];
    b[i] = kY[i];
  }
  const Eigen::Vector3d exact = A.colPivHouseholderQr().solve(b);
  double p[3] = {100, 0, -10};
  lm_status_struct status{};
  lmcurve(3, p, 9, kT, kY, f1, &lm_control_double, &status);
  EXPECT_GE(status.outcome, 1);
  EXPECT_LE(status.outcome, 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], exact[i], 1e-9 * (1 + std::fabs(exact[i])));
  EXPECT_NEAR(status.fnorm, (A * exact - b).norm(), 1e-9);
  EXPECT_GT(status.nfev, 0);
  EXPECT_LE(status.nfev, 100 * 4);
}

TEST(LevenbergMarquardt, WeightedCurveDividesByTheUncertainties) {
  const double dy[9] = {4, 3, 2, 1, 2, 3, 4, 5, 6};
  Eigen::MatrixXd A(9, 3);
  Eigen::VectorXd b(9);
  for (int i = 0; i < 9; ++i) {
    A.row(i) << 1 / dy[i], kT[i] / dy[i], kT[i] * kT[i] / dy[i];
    b[i] = kY[i] / dy[i];
  }
  const Eigen::Vector3d exact = A.colPivHouseholderQr().solve(b);
  double p[3] = {100, 0, -10};
  lm_status_struct status{};
  lmcurve_tyd(3, p, 9, kT, kY, dy, f1, &lm_control_double, &status);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], exact[i], 1e-9 * (1 + std::fabs(exact[i])));
}

// A parameter whose Jacobian column is more than 1/ε times smaller than another's (a tiny
// coefficient of a large basis beside an exponent, as in a Steinmetz law with losses in small
// units) is still a parameter: it takes part in every step, where it was treated as a rank
// defect and never moved, and the run reported convergence at a sum of squares far above the
// least. The reference solves the same linear least squares with its columns scaled to unit
// length, where nothing is ill-conditioned.
struct GradedData {
  Eigen::MatrixXd A;
  Eigen::VectorXd y;
};

void gradedResiduals(const double* p, int m, const void* data, double* f, int*) {
  const auto* d = static_cast<const GradedData*>(data);
  const Eigen::Map<const Eigen::Vector3d> par(p);
  const Eigen::VectorXd r = d->y - d->A * par;
  for (int i = 0; i < m; ++i) f[i] = r[i];
}

TEST(LevenbergMarquardt, ParametersOfVeryDifferentScalesAllMove) {
  const int m = 12;
  GradedData d{Eigen::MatrixXd(m, 3), Eigen::VectorXd(m)};
  for (int i = 0; i < m; ++i) {
    const double t = 1 + i;
    d.A.row(i) << 1e10 * t, 1e-7 * std::log(t), 1e-7 * std::sqrt(t);
    d.y[i] = 2.0 * t + 3.0 * std::log(t) + 1.5 * std::sqrt(t) + 0.05 * std::sin(3.0 * t);
  }
  const Eigen::Vector3d scale = d.A.colwise().norm();
  const Eigen::Vector3d exact = (d.A * scale.cwiseInverse().asDiagonal())
                                    .colPivHouseholderQr()
                                    .solve(d.y)
                                    .cwiseQuotient(scale);
  const double least = (d.A * exact - d.y).norm();
  ASSERT_NEAR(exact[1], 3e7, 0.1e7);  // the noise leaves the graded parameters near 3e7, 1.5e7

  double p[3] = {1e-10, 1e7, 1e7};
  lm_status_struct status{};
  lmmin(3, p, m, &d, gradedResiduals, &lm_control_double, &status);
  EXPECT_GE(status.outcome, lm_converged_f);
  EXPECT_LE(status.outcome, lm_converged_fx);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], exact[i], 1e-6 * std::fabs(exact[i])) << i;
  EXPECT_NEAR(status.fnorm, least, 1e-6 * least);
}

TEST(LevenbergMarquardt, OutcomeCodes) {
  lm_status_struct status{};
  // Fewer data than parameters, and other improper input.
  double p[3] = {1, 1, 1};
  lmcurve(3, p, 2, kT, kY, f1, &lm_control_double, &status);
  EXPECT_EQ(status.outcome, lm_improper_input);
  EXPECT_EQ(p[0], 1);
  lmcurve(0, p, 2, kT, kY, f1, &lm_control_double, &status);
  EXPECT_EQ(status.outcome, lm_improper_input);
  lm_control_struct bad = lm_control_double;
  bad.ftol = -1;
  lmcurve(3, p, 9, kT, kY, f1, &bad, &status);
  EXPECT_EQ(status.outcome, lm_improper_input);

  // A residual that is not a number.
  double q[1] = {1.5};
  lmmin(1, q, 3, nullptr, nanResiduals, &lm_control_double, &status);
  EXPECT_EQ(status.outcome, lm_not_finite);
  double nanStart[1] = {std::numeric_limits<double>::quiet_NaN()};
  lmmin(1, nanStart, 3, nullptr, nanResiduals, &lm_control_double, &status);
  EXPECT_EQ(status.outcome, lm_not_finite);

  // The evaluation asks to stop.
  int calls = 0;
  double r[1] = {10};
  lmmin(1, r, 3, &calls, breakingResiduals, &lm_control_double, &status);
  EXPECT_EQ(status.outcome, lm_user_break);
  EXPECT_EQ(status.userbreak, 1);

  // Zero residual from the start.
  const double t[3] = {0, 1, 2}, y[3] = {1, 3, 5};
  double line[3] = {1, 2, 0};
  lmcurve(3, line, 3, t, y, f1, &lm_control_double, &status);
  EXPECT_EQ(status.outcome, lm_zero_residual);

  // Too little patience.
  const double ts[6] = {0, 1, 2, 3, 4, 5}, ys[6] = {1, 3, 8, 21, 55, 149};
  lm_control_struct impatient = lm_control_double;
  impatient.patience = 1;
  double s[2] = {5, 0};
  lmcurve(2, s, 6, ts, ys, steep, &impatient, &status);
  EXPECT_EQ(status.outcome, lm_exhausted);
  EXPECT_LE(status.nfev, 3 + 2);
}

// A trial step whose residuals are not finite is rejected for a shorter one, as MINPACK's step
// beyond the domain is (scipy's leastsq reaches 0.01 from 1), where it ended the run at its start.
TEST(LevenbergMarquardt, StepsBeyondTheDomainAreShortened) {
  for (int m : {1, 3}) {
    lm_status_struct status{};
    double p[1] = {1};
    lmmin(1, p, m, nullptr, logResiduals, &lm_control_double, &status);
    EXPECT_LE(status.outcome, lm_converged_fx) << m << ": " << lm_infmsg[status.outcome];
    EXPECT_NEAR(p[0], 0.01, 1e-9) << m;
    EXPECT_LT(status.fnorm, 1e-6) << m;
  }
}

TEST(LevenbergMarquardt, DemonstrationsPrintTheirResults) {
  testing::internal::CaptureStdout();
  lmfitCurveParabola::solveCurve1();
  lmfitCurveParabola::solveCurve2();
  lmfitCurveParabola::solveCurve3();
  lmfitCurveParabola::solveCurve4();
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* text :
       {"Fitting ...", "Results:", "obtained parameters:", "obtained norm:",
        "fitting data as follows:", "weighed=", "Minimization:", "Solution:", "  x = ", "Fitting:"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
  EXPECT_EQ(lmfitCurveParabola::solveCurveNeohookean(), -1);
}
