/*
 * Checks polynomial fits of degree 1 to 5 against independent least-squares answers, and checks
 * what the fitting classes keep and return when a call succeeds or is refused. The accuracy tests
 * build points from known coefficients, fit them through solve() and compare with Eigen's QR or
 * numpy's polyfit. The other two call the fitting classes directly and read their public result
 * fields. Coefficients run from the constant term upwards throughout, so the index of a parameter
 * is its power of x.
 */
#include <CoreSeriesGroup.h>
#include <gtest/gtest.h>
#include <kvUnitSentinel.h>

#include <Eigen/Dense>

#include "CurveFittingPolynomial1st.h"
#include "CurveFittingPolynomial2nd.h"
#include "CurveFittingPolynomial5th.h"
#include "FitTestSupport.h"

using namespace kvNum;
using namespace fit_test;

namespace {
const std::vector<int> kNoCounts;
}  // namespace

TEST(PolynomialFits, NoisyPointsMatchQrLeastSquares) {
  const std::vector<double> x = linspace(-2, 3, 40);
  // Degree d uses the first d + 1 of these: degree 2 gives 1.5 - 2x + 0.7x².
  const std::vector<double> truth = {1.5, -2, 0.7, 0.3, -0.1, 0.02};
  for (int degree = 1; degree <= 5; ++degree) {
    std::vector<double> y;
    for (double xi : x) {
      double v = 0, p = 1;
      for (int j = 0; j <= degree; ++j, p *= xi) v += truth[j] * p;
      y.push_back(v);
    }
    y = noisy(y, 0.05, 100 + degree);
    Eigen::MatrixXd A(x.size(), degree + 1);
    for (std::size_t i = 0; i < x.size(); ++i)
      for (int j = 0; j <= degree; ++j) A(i, j) = std::pow(x[i], j);
    // QR works on A itself. Normal equations would square its condition number and make a poorer
    // reference.
    const Eigen::VectorXd exact =
        A.colPivHouseholderQr().solve(Eigen::Map<const Eigen::VectorXd>(y.data(), y.size()));
    // Relies on the five polynomial enumerators being consecutive: degree 3 becomes Polynomial1st
    // + 2.
    const Outcome o = solve(CurveFitType(Polynomial1st + degree - 1), x, y);
    ASSERT_EQ(o.state, Solved) << degree;
    ASSERT_EQ(o.parameters.size(), static_cast<std::size_t>(degree + 1));
    // The 1 in the tolerance keeps it usable for coefficients near zero: one of 0.02 may be off by
    // about 1e-6, not 2e-8.
    for (int j = 0; j <= degree; ++j)
      EXPECT_NEAR(o.parameters[j], exact[j], 1e-6 * (1 + std::fabs(exact[j])))
          << "degree " << degree << " c" << j;
  }
}

TEST(PolynomialFits, SolverStartValuesAndParameterVectors) {
  CurveFittingPolynomial1st line;
  const cfSolverOptions options;
  // A stale report is planted to show that even a refused call clears it.
  line._strBriefReport = "old";
  EXPECT_EQ(line.solveCurveFitting(Lmfit, kNoCounts, {0, 1}, {3, 5}, options), SolverNotSpecified);
  EXPECT_TRUE(line._strBriefReport.empty());
  // None of these is the expected result, so the checks below prove that the call wrote all three.
  double c0 = 0, c1 = 0, goodness = -1;
  line.getCalculatedValues(c0, c1, goodness);
  EXPECT_TRUE(kvUnit::isInvalidValue(c0) && kvUnit::isInvalidValue(c1));
  EXPECT_EQ(goodness, 0);
  EXPECT_TRUE(line._vecCalculatedValues.empty());

  // The points lie on y = 3 + 2x, so the stored values must be 3 and then 2.
  ASSERT_EQ(line.solveCurveFitting(Ceres, kNoCounts, {0, 1, 2, 3}, {3, 5, 7, 9}, options), Solved);
  ASSERT_EQ(line._vecCalculatedValues.size(), 2u);
  EXPECT_NEAR(line._vecCalculatedValues[0], 3, 1e-9);
  EXPECT_NEAR(line._vecCalculatedValues[1], 2, 1e-9);
  EXPECT_FALSE(line._strFullReport.empty());
  EXPECT_TRUE(line._vecInitialValues.empty());

  CurveFittingPolynomial2nd quad;
  kvGph::CoreSeriesGroup group;
  const std::vector<double> x = {0, 1, 2};
  // A quadratic takes three coefficients, and the surplus 4 is ignored: 1 + 2x + 3x² gives 1, 6
  // and 17 at x = 0, 1 and 2.
  EXPECT_TRUE(quad.calculateAndAddSeries(x, {1, 2, 3, 4}, &group));
  ASSERT_EQ(group.getNumSeries(), 1);
  const kvGph::CoreSerie* s = group.getSerie(0);
  EXPECT_EQ(s->name, "2nd Order Polynomial Curve");
  EXPECT_EQ(s->xValues, x);
  EXPECT_EQ(s->yValues, (std::vector<double>{1, 6, 17}));
  EXPECT_EQ(s->lineType, kvGph::CalculatedLine);
  EXPECT_EQ(s->color, QColor(Qt::blue));
  // Too few parameters or a null group must leave everything as it was: still one series, and a
  // first parameter of 1, not 9.
  EXPECT_FALSE(quad.calculateAndAddSeries(x, {9, 9}, &group));
  EXPECT_FALSE(quad.calculateAndAddSeries(x, {9, 9, 9}, nullptr));
  EXPECT_EQ(group.getNumSeries(), 1);
  EXPECT_EQ(quad.parameters()[0], 1);

  // calculateError wants exactly k values and then stores them.
  EXPECT_EQ(quad.calculateError(x, {1, 6, 17}, {1, 2, 3, 4}), 0);
  EXPECT_EQ(quad.parameters()[2], 3);
  // The curve meets all three points, hence 1. With y shorter than x the result is 0.
  EXPECT_EQ(quad.calculateError(x, {1, 6, 17}, {1, 2, 3}), 1);
  EXPECT_EQ(quad.calculateError(x, {1, 6}, {1, 2, 3}), 0);
  // Starts with an element to show that empty x empties the output and still counts as success.
  std::vector<double> y = {5};
  EXPECT_TRUE(quad.calculateY({}, y));
  EXPECT_TRUE(y.empty());
}

TEST(PolynomialFits, DegenerateDataAreRefusedBeforeSolving) {
  const cfSolverOptions options;
  const double nan = std::nan("");
  // A quintic has six coefficients and needs six distinct x. The ten-point case has only five, and
  // the last two cases would keep six good points without the bad one, so it is the bad value that
  // causes the refusal.
  const struct {
    const char* what;
    std::vector<double> x, y;
  } cases[] = {
      {"empty", {}, {}},
      {"unequal lengths", {0, 1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {"too few points", {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}},
      {"too few distinct x", {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
      {"not a number", {0, 1, 2, 3, 4, 5, 6}, {1, 2, nan, 4, 5, 6, 7}},
      {"infinite", {0, 1, 2, 3, 4, HUGE_VAL, 6}, {1, 2, 3, 4, 5, 6, 7}}};
  for (const auto& c : cases) {
    CurveFittingPolynomial5th fit;
    EXPECT_EQ(fit.solveCurveFitting(Ceres, kNoCounts, c.x, c.y, options), InvalidInput) << c.what;
    EXPECT_TRUE(fit._vecCalculatedValues.empty()) << c.what;
    EXPECT_TRUE(kvUnit::isInvalidValue(fit.parameters()[0])) << c.what;
  }
}

// Strains up to 2 % and temperatures of a few hundred degrees: the powers of x differ by many
// orders of magnitude, and the fit must still reach the least-squares coefficients that numpy's
// polyfit finds, on exact points of a quintic and on noisy ones.
TEST(PolynomialFits, SmallAndLargeAbscissaeMatchNumpyPolyfit) {
  KV_SKIP_WITHOUT_SCIPY();
  // polyfit returns the highest power first; p[::-1] turns that round to match the order of the
  // fitted parameters.
  const char* script = R"(
import json, sys, numpy as np
out = []
for c in json.load(open(sys.argv[1])):
    x, y = np.array(c["x"]), np.array(c["y"])
    p = np.polyfit(x, y, c["degree"])
    out.append({"c": list(p[::-1]), "ssr": float(np.sum((y - np.polyval(p, x)) ** 2))})
print(json.dumps(out))
)";
  nlohmann::json input = nlohmann::json::array();
  const std::vector<double> shape = {1, -0.2, 0.05, -0.03, 0.01, -0.005};
  // At the upper ends x^5 is 3.2e-9 and about 3.1e13.
  for (const auto& [lo, hi] : {std::pair{0.0, 0.02}, std::pair{20.0, 500.0}}) {
    const std::vector<double> x = linspace(lo, hi, 25);
    std::vector<double> exact;
    for (double xi : x) {
      // Scaling x to 0..1 gives both ranges the same curve, falling from 210000 at s = 0 to 173250
      // at s = 1.
      const double s = (xi - lo) / (hi - lo);
      double v = 0, p = 1;
      for (double c : shape) v += 210e3 * c * p, p *= s;
      exact.push_back(v);
    }
    // The label below depends on this order, with exact before noisy and five degrees each: k = 13
    // is the second range, exact, degree 4.
    for (const std::vector<double>& y : {exact, noisy(exact, 1e-3, 4)})
      for (int degree = 1; degree <= 5; ++degree)
        input.push_back({{"x", x}, {"y", y}, {"degree", degree}});
  }
  const nlohmann::json numpy = runPythonCheck(script, input);
  ASSERT_TRUE(numpy.is_array() && numpy.size() == input.size()) << "numpy.polyfit did not run";
  for (std::size_t k = 0; k < input.size(); ++k) {
    const std::vector<double> x = input[k]["x"], y = input[k]["y"];
    const int degree = input[k]["degree"];
    const std::string label = "x up to " + std::to_string(x.back()) + ", degree " +
                              std::to_string(degree) + (k % 10 < 5 ? ", exact" : ", noisy");
    const Outcome o = solve(CurveFitType(Polynomial1st + degree - 1), x, y);
    ASSERT_EQ(o.state, Solved) << label;
    const std::vector<double> expected = numpy[k]["c"];
    ASSERT_EQ(o.parameters.size(), expected.size()) << label;
    // Purely relative, unlike the first test: on the range 20 to 500 the quintic coefficient is
    // about -4e-11, and an absolute term would let any tiny value pass.
    for (std::size_t j = 0; j < expected.size(); ++j)
      EXPECT_NEAR(o.parameters[j], expected[j], 1e-6 * std::fabs(expected[j]))
          << label << " c" << j;
    double ssr = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      double v = 0, p = 1;
      for (double c : o.parameters) v += c * p, p *= x[i];
      ssr += (y[i] - v) * (y[i] - v);
    }
    // Within rounding of the residuals of 2e5-sized values, or of numpy's own sum.
    EXPECT_LE(ssr, numpy[k]["ssr"].get<double>() * (1 + 1e-9) + x.size() * 1e-16) << label;
  }
}
