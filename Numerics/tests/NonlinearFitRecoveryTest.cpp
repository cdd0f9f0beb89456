#include <gtest/gtest.h>

#include <numbers>

#include "FitTestSupport.h"

using namespace kvNum;
using namespace fit_test;

namespace {

struct RecoveryCase {
  const char* label;
  CurveFitType type;
  Model model;
  std::vector<double> truth;
  std::vector<double> x;
  bool noisy;  // also recovered from 1 % noise within 2 %
};

double sigmoid(double x, double a, double b, double c, double d, double g) {
  return d + (a - d) / std::pow(1 + std::pow(x / c, b), g);
}

double schulzFlory(double x, const std::vector<double>& p) {
  // ln10·a·(M/b)²·exp(−M/b) per term, M = 10^x.
  double y = 0;
  for (std::size_t k = 0; k + 1 < p.size(); k += 2) {
    const double u = std::pow(10.0, x) / p[k + 1];
    y += std::numbers::ln10 * p[k] * u * u * std::exp(-u);
  }
  return y;
}

// Terms a decade and a half apart, equal weights.
std::vector<double> separatedTerms(int n) {
  std::vector<double> p;
  for (int k = 0; k < n; ++k) {
    p.push_back(1.0 / n);
    p.push_back(std::pow(10.0, 2 + 1.5 * k));
  }
  return p;
}

std::vector<RecoveryCase> cases() {
  const double pi = std::numbers::pi;
  const Model exponential = [](double x, const auto& p) { return p[0] * std::exp(p[1] * x); };
  const Model expBasic = [](double x, const auto& p) { return p[0] + p[1] * std::exp(-p[2] * x); };
  const Model halfLife = [](double x, const auto& p) {
    return p[0] + p[1] / std::pow(2, x / p[2]);
  };
  const Model propRate = [](double x, const auto& p) {
    return p[0] - p[1] / p[2] * (1 - std::exp(-p[2] * x));
  };
  const Model logE = [](double x, const auto& p) { return p[0] + p[1] * std::log(x); };
  const Model power = [](double x, const auto& p) { return p[0] * std::pow(x, p[1]); };
  const Model gaussian = [](double x, const auto& p) {
    return p[0] * std::exp(-(x - p[1]) * (x - p[1]) / (2 * p[2] * p[2]));
  };
  const Model logNormal = [pi](double x, const auto& p) {
    const double s = std::log(p[1]), u = (std::log(x) - std::log(p[0])) / s;
    return p[2] / (std::sqrt(2 * pi) * s) * std::exp(-u * u / 2);
  };
  const Model mm = [](double x, const auto& p) { return p[0] * x / (x + p[1]); };
  const Model pl4 = [](double x, const auto& p) { return sigmoid(x, p[0], p[1], p[2], p[3], 1); };
  const Model pl5 = [](double x, const auto& p) {
    return sigmoid(x, p[0], p[1], p[2], p[3], p[4]);
  };
  const Model jc = [](double x, const auto& p) { return p[0] + p[1] * std::pow(x, p[2]); };
  const Model swift = [](double x, const auto& p) { return p[0] * std::pow(x + p[1], p[2]); };
  const Model voce = [](double x, const auto& p) {
    return p[0] + p[1] * (1 - std::exp(-p[2] * x));
  };
  const Model sf = schulzFlory;

  return {
      // Noise-free designs, far from the origin where the model allows, then designs whose
      // parameters 1 % noise leaves with a standard deviation of at most about 0.5 %.
      {"exponential far out", Exponential, exponential, {0.7, 0.05}, linspace(100, 120, 40), false},
      {"basic exponential far out",
       ExponentialBasic,
       expBasic,
       {500, 20 * std::exp(3.0), 0.1},
       linspace(30, 45, 60),
       false},
      {"half-life far out",
       ExponentialHalfLife,
       halfLife,
       {2, 3 * std::pow(2.0, 20), 5},
       linspace(100, 110, 60),
       false},
      {"proportional rate far out",
       ExponentialProportionalRate,
       propRate,
       {369.4528 + 10, 36.94528, 0.1},
       linspace(20, 30, 60),
       false},
      {"natural logarithm far out", LogE, logE, {-5, 2}, linspace(1e3, 1e4, 40), false},
      {"power far out", Power, power, {3, 0.5}, linspace(1e3, 5e3, 40), false},
      {"gaussian far out", GaussianBell, gaussian, {40, 250, 10}, linspace(200, 300, 80), false},
      {"michaelis-menten far out", MichaelisMenten, mm, {500, 2000}, linspace(100, 2e4, 60), false},
      {"5PL", Curve5PL, pl5, {0.1, 1.2, 1000, 2.0, 0.7}, logspace(1, 1e6, 120), false},
      // Doses from 0, the control, in even steps.
      {"5PL from dose 0", Curve5PL, pl5, {0.1, 1.5, 1000, 2.0, 0.7}, linspace(0, 5000, 51), false},
      {"4PL from dose 0", Curve4PL, pl4, {0.1, 1.5, 1, 2.0}, linspace(0, 5, 101), false},
      {"johnson-cook off strain 0",
       JohnsonCook,
       jc,
       {350, 275, 0.36},
       linspace(0.2, 1.0, 40),
       false},
      {"swift off strain 0", Swift, swift, {600, 0.01, 0.2}, linspace(0.1, 0.8, 40), false},
      {"voce off strain 0", Voce, voce, {300, 150, 8}, linspace(0.05, 0.6, 40), false},
      {"schulz-flory 4", SchulzFlory4th, sf, separatedTerms(4), linspace(1, 9.5, 120), false},
      {"schulz-flory 5", SchulzFlory5th, sf, separatedTerms(5), linspace(1, 11, 140), false},
      {"schulz-flory 6", SchulzFlory6th, sf, separatedTerms(6), linspace(1, 12.5, 160), false},

      {"exponential", Exponential, exponential, {2.5, -0.3}, linspace(0, 10, 200), true},
      {"basic exponential", ExponentialBasic, expBasic, {2, 5, 0.4}, linspace(0, 15, 200), true},
      {"half-life", ExponentialHalfLife, halfLife, {1, 8, 2}, linspace(0, 12, 200), true},
      {"proportional rate",
       ExponentialProportionalRate,
       propRate,
       {10, 8, 0.5},
       linspace(0, 10, 400),
       true},
      {"natural logarithm", LogE, logE, {-5, 2}, linspace(0.5, 50, 200), true},
      {"power", Power, power, {3, 0.5}, linspace(0.1, 50, 200), true},
      {"gaussian", GaussianBell, gaussian, {2, 1, 0.5}, linspace(-1, 3, 200), true},
      {"gaussian off centre", GaussianBell, gaussian, {40, 250, 10}, linspace(200, 300, 200), true},
      {"log-normal",
       LogNormalDistribution,
       logNormal,
       {5e3, 1.8, 100},
       logspace(500, 5e4, 200),
       true},
      {"michaelis-menten", MichaelisMenten, mm, {500, 2000}, linspace(100, 2e4, 200), true},
      {"4PL", Curve4PL, pl4, {0.1, 1.5, 1000, 2.0}, logspace(10, 1e5, 200), true},
      {"johnson-cook", JohnsonCook, jc, {200, 600, 0.5}, linspace(0, 2.0, 800), true},
      {"swift", Swift, swift, {600, 0.05, 0.8}, linspace(0, 1.0, 1600), true},
      {"voce", Voce, voce, {100, 300, 8}, linspace(0.0, 0.6, 600), true},
      {"schulz-flory Mn 5e4", SchulzFlory1st, sf, {0.8, 5e4}, linspace(3, 6.5, 100), true},
      {"schulz-flory 2", SchulzFlory2nd, sf, separatedTerms(2), linspace(1, 6.5, 100), true},
      {"schulz-flory 3", SchulzFlory3rd, sf, separatedTerms(3), linspace(1, 8, 120), true},
  };
}

void expectClose(const std::vector<double>& got, const std::vector<double>& truth, double tol,
                 const std::string& label) {
  ASSERT_EQ(got.size(), truth.size()) << label;
  for (std::size_t i = 0; i < truth.size(); ++i)
    EXPECT_NEAR(got[i], truth[i], tol * std::fabs(truth[i])) << label << " parameter " << i;
}

std::vector<RecoveryCase> noisyCases() {
  std::vector<RecoveryCase> all = cases(), picked;
  for (const RecoveryCase& c : all)
    if (c.noisy) picked.push_back(c);
  return picked;
}

std::string caseName(const testing::TestParamInfo<RecoveryCase>& info) {
  std::string name = info.param.label;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

}  // namespace

class Recovery : public testing::TestWithParam<RecoveryCase> {};
class NoisyRecovery : public testing::TestWithParam<RecoveryCase> {};

TEST_P(Recovery, NoiseFreeDataGiveTheParametersBack) {
  const RecoveryCase& c = GetParam();
  const Outcome o = solve(c.type, c.x, evaluate(c.model, c.x, c.truth));
  ASSERT_EQ(o.state, Solved) << c.label;
  expectClose(o.parameters, c.truth, 1e-5, c.label);
}

TEST_P(NoisyRecovery, OnePercentNoiseStaysWithinTwoPercent) {
  const RecoveryCase& c = GetParam();
  for (unsigned seed : {1u, 2u, 3u}) {
    const Outcome o = solve(c.type, c.x, noisy(evaluate(c.model, c.x, c.truth), 0.01, seed));
    ASSERT_EQ(o.state, Solved) << c.label << " seed " << seed;
    expectClose(o.parameters, c.truth, 0.02,
                std::string(c.label) + " seed " + std::to_string(seed));
  }
}

INSTANTIATE_TEST_SUITE_P(GeneralFits, Recovery, testing::ValuesIn(cases()), caseName);
INSTANTIATE_TEST_SUITE_P(GeneralFits, NoisyRecovery, testing::ValuesIn(noisyCases()), caseName);

// The same noisy points in units a billion times smaller (amounts in mol, lengths in km, ...) or
// larger: the fitted curve is the one scipy's curve_fit finds for the points in their own units,
// scaled. Ceres' gradient tolerance and damping are absolute, and small values would stop the
// solve at its start values.
TEST(GeneralFits, DataInAnyUnitsGiveTheCurveOfScipy) {
  KV_SKIP_WITHOUT_SCIPY();
  const char* script = R"(
import json, sys, numpy as np
from scipy.optimize import curve_fit
def sf(x, *p):
    u = [10.0 ** x / b for b in p[1::2]]
    return sum(np.log(10) * a * v * v * np.exp(-v) for a, v in zip(p[::2], u))
models = {
    220: lambda x, a, b: a * np.exp(b * x),
    214: lambda x, a, b, c: a + b * np.exp(-c * x),
    215: lambda x, a, b, c: a + b / 2 ** (x / c),
    216: lambda x, a, b, c: a - b / c * (1 - np.exp(-c * x)),
    219: lambda x, a, b: a + b * np.log(x),
    221: lambda x, a, b, c: a * np.exp(-(x - b) ** 2 / (2 * c * c)),
    213: lambda x, a, b: a * x / (x + b),
    211: lambda x, a, b, c, d: d + (a - d) / (1 + (x / c) ** b),
    223: lambda x, a, b, n: a + b * x ** n,
    224: lambda x, k, e, n: k * (x + e) ** n,
    225: lambda x, s, q, b: s + q * (1 - np.exp(-b * x)),
    311: sf, 312: sf, 313: sf,
}
out = []
for c in json.load(open(sys.argv[1])):
    f = models[c["type"]]
    x, y = np.array(c["x"]), np.array(c["y"]) / c["scale"]
    p, _ = curve_fit(f, x, y, p0=c["truth"], maxfev=20000)
    out.append({"curve": list(f(x, *p)), "ssr": float(np.sum((y - f(x, *p)) ** 2))})
print(json.dumps(out))
)";
  std::vector<RecoveryCase> picked;
  nlohmann::json input = nlohmann::json::array();
  for (const double scale : {1e-9, 1e9})
    for (const RecoveryCase& c : noisyCases()) {
      if (c.type == Power || c.type == LogNormalDistribution) continue;  // not plain least squares
      // Schulz-Flory weights are fractions of a normalised distribution, at most 1.
      if (scale > 1 && c.type >= SchulzFlory1st && c.type <= SchulzFlory6th) continue;
      std::vector<double> y = noisy(evaluate(c.model, c.x, c.truth), 0.01, 1);
      for (double& v : y) v *= scale;
      picked.push_back(c);
      input.push_back(
          {{"type", c.type}, {"x", c.x}, {"y", y}, {"truth", c.truth}, {"scale", scale}});
    }
  const nlohmann::json scipy = runPythonCheck(script, input);
  ASSERT_TRUE(scipy.is_array() && scipy.size() == input.size()) << "scipy did not run";
  for (std::size_t k = 0; k < picked.size(); ++k) {
    const RecoveryCase& c = picked[k];
    const double scale = input[k]["scale"];
    const std::string label = c.label + std::string(" in units of ") + std::to_string(scale);
    const std::vector<double> y = input[k]["y"], reference = scipy[k]["curve"];
    const Outcome o = solve(c.type, c.x, y);
    ASSERT_EQ(o.state, Solved) << label;
    double ssr = 0, worst = 0, size = 0;
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      const double v = c.model(c.x[i], o.parameters) / scale;
      ssr += std::pow(y[i] / scale - v, 2);
      worst = std::max(worst, std::fabs(v - reference[i]));
      size = std::max(size, std::fabs(reference[i]));
    }
    EXPECT_LE(worst, 1e-5 * size) << label;
    EXPECT_LE(ssr, scipy[k]["ssr"].get<double>() * (1 + 1e-6)) << label;
  }
}

// A distribution of one Schulz-Flory term whose weight is small (the sample holds little of the
// species measured, or the data are not normalised) fitted with more terms than it has: the
// extra terms start as small as the data, and the fit is the one term, where they started at a
// weight of 0.05 whatever the data (and the main term at no less than 1e-3) and stopped there.
TEST(GeneralFits, SchulzFloryExtraTermsStartAsSmallAsTheData) {
  const std::vector<double> x = linspace(1, 6.5, 60);
  for (const auto& [weight, name] : {std::pair{0.8, "0.8"}, std::pair{8e-4, "8e-4"},
                                     std::pair{8e-7, "8e-7"}}) {
    const std::vector<double> truth = {weight, 1000};
    const std::vector<double> y = evaluate(schulzFlory, x, truth);
    for (CurveFitType type : {SchulzFlory1st, SchulzFlory2nd, SchulzFlory3rd, SchulzFlory6th}) {
      const std::string label = std::to_string(type) + " of weight " + name;
      const Outcome o = solve(type, x, y);
      ASSERT_EQ(o.state, Solved) << label;
      double worst = 0;
      for (std::size_t i = 0; i < x.size(); ++i)
        worst = std::max(worst, std::fabs(schulzFlory(x[i], o.parameters) - y[i]));
      EXPECT_LE(worst, 1e-6 * weight) << label;
    }
  }
}

// Far beyond any units in use, y from 1e-200 to 1e200 times its size: the fit is the one it makes
// of the points themselves, scaled, where the squares of the residuals' derivatives and of the
// residuals leave the range of doubles.
TEST(GeneralFits, ExtremeMagnitudesGiveTheCurveOfThePointsThemselves) {
  for (const RecoveryCase& c : noisyCases()) {
    if (c.type == LogNormalDistribution) continue;  // its robust loss has a scale in data units
    const std::vector<double> y = noisy(evaluate(c.model, c.x, c.truth), 0.01, 1);
    const Outcome plain = solve(c.type, c.x, y);
    ASSERT_EQ(plain.state, Solved) << c.label;
    for (const auto& [scale, name] : {std::pair{1e-200, "1e-200"}, std::pair{1e200, "1e200"}}) {
      // Schulz-Flory weights are fractions of a normalised distribution, at most 1.
      if (scale > 1 && c.type >= SchulzFlory1st && c.type <= SchulzFlory6th) continue;
      const std::string label = c.label + std::string(" times ") + name;
      std::vector<double> ys = y;
      for (double& v : ys) v *= scale;
      const Outcome o = solve(c.type, c.x, ys);
      EXPECT_EQ(o.state, Solved) << label;
      if (o.state != Solved) continue;
      double worst = 0, size = 0;
      for (std::size_t i = 0; i < c.x.size(); ++i) {
        const double reference = c.model(c.x[i], plain.parameters);
        worst = std::max(worst, std::fabs(c.model(c.x[i], o.parameters) / scale - reference));
        size = std::max(size, std::fabs(reference));
      }
      EXPECT_LE(worst, 1e-6 * size) << label;
    }
  }
}

// Decay data with readings of 0 (below the detection limit) or of the other sign (noise about a
// tail near 0), which the logarithms of the start leave out: the exponential fit is still the
// least-squares curve that scipy's curve_fit finds.
TEST(GeneralFits, ExponentialThroughReadingsOfZeroIsTheCurveOfScipy) {
  KV_SKIP_WITHOUT_SCIPY();
  const char* script = R"(
import json, sys, numpy as np
from scipy.optimize import curve_fit
f = lambda x, a, b: a * np.exp(b * x)
out = []
for c in json.load(open(sys.argv[1])):
    x, y = np.array(c["x"]), np.array(c["y"])
    p, _ = curve_fit(f, x, y, p0=c["truth"], maxfev=20000)
    out.append({"curve": list(f(x, *p)), "ssr": float(np.sum((y - f(x, *p)) ** 2))})
print(json.dumps(out))
)";
  const std::vector<double> x = linspace(0, 10, 60);
  const Model exponential = [](double t, const auto& p) { return p[0] * std::exp(p[1] * t); };
  std::mt19937 rng(3);
  std::normal_distribution<double> noise(0, 0.02);
  struct Case {
    const char* what;
    std::vector<double> truth, y;
  };
  std::vector<Case> cases;
  for (const double a : {5.0, -5.0}) {
    const std::vector<double> truth = {a, -0.8};
    std::vector<double> y = evaluate(exponential, x, truth);
    cases.push_back({"a tail reading of 0", truth, y});
    cases.back().y[45] = 0;
    cases.push_back({"last reading 0", truth, y});
    cases.back().y.back() = 0;
    for (double& v : y) v += noise(rng);
    cases.push_back({"noise about the tail", truth, y});
  }
  nlohmann::json input = nlohmann::json::array();
  for (const Case& c : cases) input.push_back({{"x", x}, {"y", c.y}, {"truth", c.truth}});
  const nlohmann::json scipy = runPythonCheck(script, input);
  ASSERT_TRUE(scipy.is_array() && scipy.size() == cases.size()) << "scipy did not run";
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const std::string label = cases[k].what + std::string(" of amplitude ") +
                              std::to_string(static_cast<int>(cases[k].truth[0]));
    const std::vector<double> reference = scipy[k]["curve"];
    const Outcome o = solve(Exponential, x, cases[k].y);
    ASSERT_EQ(o.state, Solved) << label;
    double ssr = 0, worst = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double v = exponential(x[i], o.parameters);
      ssr += std::pow(cases[k].y[i] - v, 2);
      worst = std::max(worst, std::fabs(v - reference[i]));
    }
    EXPECT_LE(worst, 1e-5 * 5) << label;
    EXPECT_LE(ssr, scipy[k]["ssr"].get<double>() * (1 + 1e-6)) << label;
  }
}

// The two fits that are not plain least squares of y against scipy on the same noisy points: the
// power law, a straight line through the logarithms (numpy's polyfit of ln y over ln x), and the
// log-normal density under a Cauchy loss of scale 0.5 (least_squares with loss "cauchy" and
// f_scale 0.5), here with three readings spoilt by half their value.
TEST(GeneralFits, PowerAndLogNormalFitsAreTheObjectivesOfScipy) {
  KV_SKIP_WITHOUT_SCIPY();
  const char* script = R"(
import json, sys, numpy as np
from scipy.optimize import least_squares
def lognormal(x, a, b, c):
    s = abs(np.log(b))
    return c / (np.sqrt(2 * np.pi) * s) * np.exp(-0.5 * ((np.log(x) - np.log(a)) / s) ** 2)
c = json.load(open(sys.argv[1]))
x, y = np.array(c["power"]["x"]), np.array(c["power"]["y"])
slope, intercept = np.polyfit(np.log(x), np.log(y), 1)
out = {"power": [float(np.exp(intercept)), float(slope)]}
x, y = np.array(c["lognormal"]["x"]), np.array(c["lognormal"]["y"])
r = least_squares(lambda p: y - lognormal(x, *p), c["lognormal"]["truth"], loss="cauchy",
                  f_scale=0.5, x_scale="jac", ftol=1e-14, xtol=1e-14, gtol=1e-14, max_nfev=10000)
out["lognormal"] = list(r.x)
print(json.dumps(out))
)";
  const Model power = [](double x, const auto& p) { return p[0] * std::pow(x, p[1]); };
  const Model logNormal = [](double x, const auto& p) {
    const double s = std::log(p[1]), u = (std::log(x) - std::log(p[0])) / s;
    return p[2] / (std::sqrt(2 * std::numbers::pi) * s) * std::exp(-u * u / 2);
  };
  const std::vector<double> xp = linspace(0.1, 50, 200), xl = logspace(500, 5e4, 200);
  const std::vector<double> yp = noisy(evaluate(power, xp, {3, 0.5}), 0.05, 11);
  const std::vector<double> truth = {5e3, 1.8, 100};
  std::vector<double> yl = noisy(evaluate(logNormal, xl, truth), 0.01, 12);
  for (std::size_t i : {60, 100, 140}) yl[i] *= 1.5;
  const nlohmann::json scipy =
      runPythonCheck(script, {{"power", {{"x", xp}, {"y", yp}}},
                              {"lognormal", {{"x", xl}, {"y", yl}, {"truth", truth}}}});
  ASSERT_TRUE(scipy.is_object()) << "scipy did not run";
  const Outcome p = solve(Power, xp, yp), l = solve(LogNormalDistribution, xl, yl);
  ASSERT_EQ(p.state, Solved);
  ASSERT_EQ(l.state, Solved);
  expectClose(p.parameters, scipy["power"].get<std::vector<double>>(), 1e-8, "power");
  expectClose(l.parameters, scipy["lognormal"].get<std::vector<double>>(), 1e-6, "log-normal");
}

// Schulz-Flory distributions read with 15 % noise, whose local maxima crowd about the tallest
// peak: the fit reaches the least squares that scipy's curve_fit finds from the true terms.
TEST(GeneralFits, NoisySchulzFloryDistributionsReachTheLeastSquaresOfScipy) {
  KV_SKIP_WITHOUT_SCIPY();
  const char* script = R"(
import json, sys, numpy as np
from scipy.optimize import curve_fit
def sf(x, *p):
    u = [10.0 ** x / b for b in p[1::2]]
    return sum(np.log(10) * a * v * v * np.exp(-v) for a, v in zip(p[::2], u))
out = []
for c in json.load(open(sys.argv[1])):
    x, y = np.array(c["x"]), np.array(c["y"])
    p, _ = curve_fit(sf, x, y, p0=c["truth"], maxfev=50000)
    out.append(float(np.sum((y - sf(x, *p)) ** 2)))
print(json.dumps(out))
)";
  const struct {
    CurveFitType type;
    std::vector<double> truth, x;
  } designs[] = {{SchulzFlory2nd, {0.5, 100, 0.5, 3162}, linspace(1, 6.5, 40)},
                 {SchulzFlory3rd, {0.3, 100, 0.4, 3162, 0.3, 1e5}, linspace(1, 8, 60)}};
  struct Run {
    CurveFitType type;
    std::vector<double> x, y;
    unsigned seed;
  };
  std::vector<Run> runs;
  nlohmann::json input = nlohmann::json::array();
  for (const auto& d : designs)
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
      const std::vector<double> y = noisy(evaluate(schulzFlory, d.x, d.truth), 0.15, 40 + seed);
      runs.push_back({d.type, d.x, y, seed});
      input.push_back({{"x", d.x}, {"y", y}, {"truth", d.truth}});
    }
  const nlohmann::json scipy = runPythonCheck(script, input);
  ASSERT_TRUE(scipy.is_array() && scipy.size() == runs.size()) << "scipy did not run";
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const std::string label =
        std::to_string(runs[k].type) + " seed " + std::to_string(runs[k].seed);
    const Outcome o = solve(runs[k].type, runs[k].x, runs[k].y);
    ASSERT_EQ(o.state, Solved) << label;
    double ssr = 0;
    for (std::size_t i = 0; i < runs[k].x.size(); ++i)
      ssr += std::pow(runs[k].y[i] - schulzFlory(runs[k].x[i], o.parameters), 2);
    EXPECT_LE(ssr, scipy[k].get<double>() * (1 + 1e-5)) << label;
  }
}

// A distribution of one term of full weight (a = 1) read with 1 % noise: where the noise lifts
// the peak, the best weight lies on its bound 1, and the scale is the one of scipy's curve_fit
// with the weight bounded to [0, 1]. A start on the bound must not leave the scale where the
// tallest reading put it.
TEST(GeneralFits, SchulzFloryWeightsOnTheirBoundGiveTheBoundedLeastSquaresOfScipy) {
  KV_SKIP_WITHOUT_SCIPY();
  const char* script = R"(
import json, sys, numpy as np
from scipy.optimize import curve_fit
def sf(x, a, b):
    u = 10.0 ** x / b
    return np.log(10) * a * u * u * np.exp(-u)
out = []
for c in json.load(open(sys.argv[1])):
    x, y = np.array(c["x"]), np.array(c["y"])
    p, _ = curve_fit(sf, x, y, p0=[0.9, 5.1e4], bounds=([0, 0], [1, np.inf]), x_scale=[1, 5e4],
                     ftol=1e-15, xtol=1e-15, gtol=1e-15)
    out.append(list(p))
print(json.dumps(out))
)";
  const std::vector<double> x = linspace(3, 6.5, 100), truth = {1, 5e4};
  std::vector<std::vector<double>> ys;
  nlohmann::json input = nlohmann::json::array();
  for (unsigned seed = 1; seed <= 9; ++seed) {
    ys.push_back(noisy(evaluate(schulzFlory, x, truth), 0.01, seed));
    input.push_back({{"x", x}, {"y", ys.back()}});
  }
  const nlohmann::json scipy = runPythonCheck(script, input);
  ASSERT_TRUE(scipy.is_array() && scipy.size() == ys.size()) << "scipy did not run";
  for (std::size_t k = 0; k < ys.size(); ++k) {
    const Outcome o = solve(SchulzFlory1st, x, ys[k]);
    ASSERT_EQ(o.state, Solved) << "seed " << k + 1;
    expectClose(o.parameters, scipy[k].get<std::vector<double>>(), 1e-5,
                "seed " + std::to_string(k + 1));
  }
}

// A decay read from x = 15 on or later: the proportional-rate law carries it in coefficients
// that nearly cancel (a and b/c about e^(c·x) times the decay), and the fit is the least-squares
// curve of scipy's curve_fit of the same family in the well-conditioned form A + B·e^(−C·(x−x0)),
// not the curve of its start's rate.
TEST(GeneralFits, ProportionalRateDecayReadFarFromZeroIsTheCurveOfScipy) {
  KV_SKIP_WITHOUT_SCIPY();
  const char* script = R"(
import json, sys, numpy as np
from scipy.optimize import curve_fit
out = []
for c in json.load(open(sys.argv[1])):
    x, y, x0 = np.array(c["x"]), np.array(c["y"]), c["x"][0]
    (A, B, C), _ = curve_fit(lambda x, A, B, C: A + B * np.exp(-C * (x - x0)), x, y,
                             p0=[1, 5, 0.5], ftol=1e-15, xtol=1e-15, gtol=1e-15)
    ratio = B * np.exp(C * x0)  # b/c
    out.append([A + ratio, ratio * C, C])
print(json.dumps(out))
)";
  std::vector<std::vector<double>> xs, ys;
  nlohmann::json input = nlohmann::json::array();
  for (double from : {15.0, 20.0, 30.0}) {
    xs.push_back(linspace(from, from + 10, 40));
    ys.push_back(noisy(
        evaluate([from](double x, const auto&) { return 1 + 5 * std::exp(-0.5 * (x - from)); },
                 xs.back(), {}),
        0.01, 3));
    input.push_back({{"x", xs.back()}, {"y", ys.back()}});
  }
  const nlohmann::json scipy = runPythonCheck(script, input);
  ASSERT_TRUE(scipy.is_array() && scipy.size() == xs.size()) << "scipy did not run";
  for (std::size_t k = 0; k < xs.size(); ++k) {
    const std::string label = "from x = " + std::to_string(xs[k][0]);
    const Outcome o = solve(ExponentialProportionalRate, xs[k], ys[k]);
    ASSERT_EQ(o.state, Solved) << label;
    expectClose(o.parameters, scipy[k].get<std::vector<double>>(), 1e-6, label);
  }
}

// A flow stress without hardening (perfect plasticity) read with 1 % noise: each law holds the
// horizontal line in a limit of its coefficients (Q or n towards 0), so a fit comes no worse than
// the mean of the readings, R² at least about 0, where a coefficient pressing against the bound
// that its residual keeps stopped the solve (a Swift-Voce curve came back solved with
// R² −1.4e5).
TEST(GeneralFits, HardeningLawsOfAFlowStressWithoutHardeningAreNoWorseThanItsMean) {
  const std::vector<double> x = linspace(0, 0.5, 50);
  for (unsigned seed = 1; seed <= 5; ++seed) {
    const std::vector<double> y = noisy(std::vector<double>(x.size(), 250.0), 0.01, seed);
    for (CurveFitType type : {Voce, Swift, SwiftVoce}) {
      const std::string label = std::to_string(type) + " seed " + std::to_string(seed);
      std::unique_ptr<CurveFittingBase> fit(CurveFittingFactory::Get().CreateCurveFitting(type));
      const CurveFitSolveState state =
          fit->solveCurveFitting(Ceres, std::vector<int>{}, x, y, cfSolverOptions{});
      if (state != Solved) {
        EXPECT_EQ(state, NotUsable) << label;
        continue;
      }
      EXPECT_GE(fit->calculateError(x, y, fit->_vecCalculatedValues), -1e-2) << label;
    }
  }
}

// Curves whose parameters cancel to more digits than doubles hold: a quintic in powers of x over
// x = 1e4 … 1e4 + 10 (coefficients up to 1e14 for values of about 1) and a proportional-rate
// decay read from x = 80 on (a and b/c about 1e18). The last digits of such parameters move the
// curve by more than the data themselves, so no solve can give the curve: the fit is not usable,
// where the curves came back solved with R² 0.166 and −2.44. The same curves nearer to x = 0 stay
// solved.
TEST(GeneralFits, ParametersThatCannotCarryTheirCurveAreNotUsable) {
  const auto quintic = [](double from) {
    return [from](double x, const auto&) {
      const double t = (x - from) / 10;
      return 1 + 2 * t - 3 * t * t + t * t * t + 0.5 * std::pow(t, 4) - 0.2 * std::pow(t, 5);
    };
  };
  const auto decay = [](double from) {
    return [from](double x, const auto&) { return 1 + 5 * std::exp(-0.5 * (x - from)); };
  };
  const struct {
    CurveFitType type;
    double from;
    Model curve;
    bool usable;
  } cases[] = {{Polynomial5th, 1e4, quintic(1e4), false},
               {Polynomial5th, 100, quintic(100), true},
               {Polynomial3rd, 1e4, quintic(1e4), true},
               {ExponentialProportionalRate, 80, decay(80), false},
               {ExponentialProportionalRate, 50, decay(50), true}};
  for (const auto& c : cases) {
    const std::string label = std::to_string(c.type) + " from x = " + std::to_string(c.from);
    const std::vector<double> x = linspace(c.from, c.from + 10, 60);
    const std::vector<double> y = noisy(evaluate(c.curve, x, {}), 1e-3, 2);
    std::unique_ptr<CurveFittingBase> fit(CurveFittingFactory::Get().CreateCurveFitting(c.type));
    const CurveFitSolveState state =
        fit->solveCurveFitting(Ceres, std::vector<int>{}, x, y, cfSolverOptions{});
    if (!c.usable) {
      EXPECT_EQ(state, NotUsable) << label;
      EXPECT_TRUE(fit->_vecCalculatedValues.empty()) << label;
      continue;
    }
    ASSERT_EQ(state, Solved) << label;
    EXPECT_GT(fit->calculateError(x, y, fit->_vecCalculatedValues), 0.999) << label;
  }
}

// Sigmoids steeper than the slopes the fits allow (b = 8 against the bound 5, and a 5PL whose g
// of 6 is beyond it too), read with 1 % noise: the fit is the least squares of scipy's
// least_squares with the slopes bounded to [−5, 5], where a slope pressed against its bound
// stopped the solve short (a 5PL with a sum of squares of 0.471 beside 0.113, a 4PL with its low
// end 4 % off), and where g reached its bound only while b was held on its own (0.459038 beside
// 0.459005).
TEST(GeneralFits, SigmoidsSteeperThanTheirBoundGiveTheBoundedLeastSquaresOfScipy) {
  KV_SKIP_WITHOUT_SCIPY();
  const char* script = R"(
import json, sys, numpy as np
from scipy.optimize import least_squares
out = []
for c in json.load(open(sys.argv[1])):
    x, y, k = np.array(c["x"]), np.array(c["y"]), len(c["start"])
    def r(q):
        g = q[4] if k == 5 else 1.0
        return q[3] + (q[0] - q[3]) / (1 + (x / q[2]) ** q[1]) ** g - y
    lo, hi = [-np.inf, -5, -np.inf, -np.inf, -5][:k], [np.inf, 5, np.inf, np.inf, 5][:k]
    # The 5PL from its start and from the same curve with the ends swapped and the slope turned.
    q = c["start"]
    starts = [q] + ([[q[3], -q[1], q[2], q[0], 1.0]] if k == 5 else [])
    s = min((least_squares(r, q0, bounds=(lo, hi), x_scale="jac", ftol=1e-15, xtol=1e-15,
                           gtol=1e-15) for q0 in starts), key=lambda s: np.sum(s.fun ** 2))
    out.append({"p": list(s.x), "ssr": float(np.sum(s.fun ** 2))})
print(json.dumps(out))
)";
  const std::vector<double> x = logspace(10, 1e5, 200);
  const Model sigmoid5 = [](double t, const auto& p) {
    return sigmoid(t, p[0], p[1], p[2], p[3], p[4]);
  };
  const struct {
    CurveFitType type;
    std::vector<double> truth;
  } designs[] = {{Curve4PL, {0.1, 8, 1000, 2.0, 1}},
                 {Curve5PL, {0.1, 8, 1000, 2.0, 0.7}},
                 {Curve5PL, {0.1, 8, 1000, 2.0, 6}}};
  struct Run {
    CurveFitType type;
    std::vector<double> y;
  };
  std::vector<Run> runs;
  nlohmann::json input = nlohmann::json::array();
  for (const auto& d : designs)
    for (unsigned seed : {1u, 2u}) {
      runs.push_back({d.type, noisy(evaluate(sigmoid5, x, d.truth), 0.01, seed)});
      std::vector<double> start = {0.1, 4.9, 1000, 2, 1};
      if (d.type == Curve4PL) start.pop_back();
      input.push_back({{"x", x}, {"y", runs.back().y}, {"start", start}});
    }
  const nlohmann::json scipy = runPythonCheck(script, input);
  ASSERT_TRUE(scipy.is_array() && scipy.size() == runs.size()) << "scipy did not run";
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const std::string label = std::to_string(runs[k].type) + " run " + std::to_string(k);
    const Outcome o = solve(runs[k].type, x, runs[k].y);
    ASSERT_EQ(o.state, Solved) << label;
    std::vector<double> p = o.parameters;
    if (p.size() == 4) p.push_back(1);
    double ssr = 0;
    for (std::size_t i = 0; i < x.size(); ++i) ssr += std::pow(runs[k].y[i] - sigmoid5(x[i], p), 2);
    EXPECT_LE(ssr, scipy[k]["ssr"].get<double>() * (1 + 1e-8)) << label;
    expectClose(o.parameters, scipy[k]["p"].get<std::vector<double>>(), 1e-4, label);
  }
}

// Hardening increments (the yield stress taken off) that rise from 0 at the first strain, read
// with noise of 1 % of the largest: the Swift offset ε0 of their least squares lies at minus the
// first strain, below which the residual refuses it (ε + ε0 must stay positive). The fit is the
// least squares of scipy's least_squares with ε0 bounded there, where the offset pressing against
// the residual's refusal stopped the solve short and it came back solved.
TEST(GeneralFits, SwiftOffsetAtMinusTheFirstStrainGivesTheBoundedLeastSquaresOfScipy) {
  KV_SKIP_WITHOUT_SCIPY();
  const char* script = R"(
import json, sys, numpy as np
from scipy.optimize import least_squares
out = []
for c in json.load(open(sys.argv[1])):
    x, y = np.array(c["x"]), np.array(c["y"])
    r = lambda q: q[0] * np.maximum(x + q[1], 0) ** q[2] - y
    s = least_squares(r, c["start"], bounds=([0, -x.min(), 0], np.inf), x_scale="jac",
                      ftol=1e-15, xtol=1e-15, gtol=1e-15)
    out.append({"p": list(s.x), "ssr": float(np.sum(s.fun ** 2))})
print(json.dumps(out))
)";
  const Model swift = [](double t, const auto& p) { return p[0] * std::pow(t + p[1], p[2]); };
  const std::vector<double> x = linspace(0.002, 0.2, 40);
  std::vector<std::vector<double>> runs;
  nlohmann::json input = nlohmann::json::array();
  for (double n : {0.4, 1.5})
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
      // Noise of 1 % of the largest reading, also on the first, which is 0.
      std::vector<double> y = evaluate(swift, x, {300, -0.002, n});
      std::mt19937 rng(seed);
      std::normal_distribution<double> noise(0.0, 0.01 * y.back());
      for (double& v : y) v += noise(rng);
      runs.push_back(y);
      input.push_back({{"x", x}, {"y", runs.back()}, {"start", {300, -0.0019, n}}});
    }
  const nlohmann::json scipy = runPythonCheck(script, input);
  ASSERT_TRUE(scipy.is_array() && scipy.size() == runs.size()) << "scipy did not run";
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const std::string label = "run " + std::to_string(k);
    const Outcome o = solve(Swift, x, runs[k]);
    ASSERT_EQ(o.state, Solved) << label;
    double ssr = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
      ssr += std::pow(runs[k][i] - swift(x[i], o.parameters), 2);
    EXPECT_LE(ssr, scipy[k]["ssr"].get<double>() * (1 + 1e-6)) << label;
    expectClose(o.parameters, scipy[k]["p"].get<std::vector<double>>(), 1e-3, label);
  }
}

// Swift-Voce fits of increments 300·(ε − 0.002)^1.5 + 5 read with noise of 1 % of the largest:
// σ0, Q and β end on their bound 0 in one solve, are held there while the others are solved
// again, and then the others would have σ0 back in the box. The fit is a bounded least-squares
// solution: scipy's least_squares, started from it, finds no smaller sum of squares, where σ0
// stayed on its bound and the fits came back solved with sums of squares of 3.85 and 5.54
// beside 2.37 and 3.55.
TEST(GeneralFits, CoefficientsHeldOnABoundAreLetGoWhereTheFitWantsThemBack) {
  KV_SKIP_WITHOUT_SCIPY();
  const char* script = R"(
import json, sys, numpy as np
from scipy.optimize import least_squares
out = []
for c in json.load(open(sys.argv[1])):
    x, y = np.array(c["x"]), np.array(c["y"])
    def r(q):
        swift = q[0] * np.maximum(x + q[1], 0) ** q[2]
        return q[6] * swift + (1 - q[6]) * (q[3] + q[4] * (1 - np.exp(-q[5] * x))) - y
    lo, hi = [0, -x.min(), 0, 0, 0, 0, 0], [np.inf] * 6 + [1]
    s = least_squares(r, np.clip(c["start"], lo, hi), bounds=(lo, hi), x_scale="jac",
                      ftol=1e-15, xtol=1e-15, gtol=1e-15)
    out.append({"ssr": float(np.sum(s.fun ** 2))})
print(json.dumps(out))
)";
  const Model swiftVoce = [](double t, const auto& p) {
    return p[6] * p[0] * std::pow(t + p[1], p[2]) +
           (1 - p[6]) * (p[3] + p[4] * (1 - std::exp(-p[5] * t)));
  };
  const std::vector<double> x = linspace(0.002, 0.2, 40);
  const std::vector<std::vector<double>> readings = {
      {0.0913425, 0.325688, 0.394289, 0.219461, 1.10748, 1.33131, 1.45303, 2.16347,
       2.55196,   3.00787,  3.43931,  4.10374,  4.31657, 5.04365, 5.55736, 6.4629,
       6.95598,   7.52939,  8.08097,  8.9198,   9.70875, 10.3708, 11.5404, 12.2366,
       12.0431,   13.0661,  14.3412,  15.1138,  16.1355, 17.0055, 18.3919, 18.4372,
       19.545,    21.1127,  21.6859,  22.6463,  23.3051, 23.9888, 25.4655, 26.4601},
      {0.539442, -0.566973, 0.417459, 0.413833, 0.748543, 1.15634, 1.06105, 1.94857,
       2.22691,  3.80844,   3.49148,  3.86603,  4.43687,  4.91014, 5.4059,  6.20133,
       7.07286,  7.54363,   8.54079,  8.93497,  9.71301,  10.8522, 11.3425, 11.837,
       12.7113,  13.7083,   14.8989,  15.1541,  16.0146,  17.213,  17.5979, 18.6541,
       19.878,   20.7262,   21.5391,  22.6482,  22.6935,  24.6944, 25.1676, 25.9903}};
  std::vector<double> sums;
  nlohmann::json input = nlohmann::json::array();
  for (std::vector<double> y : readings) {
    for (double& v : y) v += 5;
    const Outcome o = solve(SwiftVoce, x, y);
    ASSERT_EQ(o.state, Solved) << "run " << sums.size();
    double ssr = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
      ssr += std::pow(y[i] - swiftVoce(x[i], o.parameters), 2);
    sums.push_back(ssr);
    input.push_back({{"x", x}, {"y", y}, {"start", o.parameters}});
  }
  const nlohmann::json scipy = runPythonCheck(script, input);
  ASSERT_TRUE(scipy.is_array() && scipy.size() == sums.size()) << "scipy did not run";
  for (std::size_t k = 0; k < sums.size(); ++k)
    EXPECT_LE(sums[k], scipy[k]["ssr"].get<double>() * (1 + 1e-6)) << "run " << k;
}

// Swift-Voce increments 300·(ε − 0.002)^1.5 read with noise of 1 % of the largest, the first
// reading below 0: the data give the Voce half no start of its own (they are not concave), and σ0
// started at that first reading, which the residual refuses, so the solve could not start and
// the fit was not usable. It now starts σ0 inside its bound and reaches the least squares that
// scipy's least_squares, started from it, does not improve on.
TEST(GeneralFits, SwiftVoceIncrementsBeginningBelowZeroAreFitted) {
  KV_SKIP_WITHOUT_SCIPY();
  const char* script = R"(
import json, sys, numpy as np
from scipy.optimize import least_squares
c = json.load(open(sys.argv[1]))
x, y = np.array(c["x"]), np.array(c["y"])
def r(q):
    swift = q[0] * np.maximum(x + q[1], 0) ** q[2]
    return q[6] * swift + (1 - q[6]) * (q[3] + q[4] * (1 - np.exp(-q[5] * x))) - y
lo, hi = [0, -x.min(), 0, 0, 0, 0, 0], [np.inf] * 6 + [1]
s = least_squares(r, np.clip(c["start"], lo, hi), bounds=(lo, hi), x_scale="jac", ftol=1e-15,
                  xtol=1e-15, gtol=1e-15)
print(json.dumps({"ssr": float(np.sum(s.fun ** 2))}))
)";
  const std::vector<double> x = linspace(0.002, 0.2, 40);
  const std::vector<double> y = {
      -0.227909, 0.637647, 0.210815, 0.533163, 0.972368, 1.67525, 1.55574, 2.19574,
      2.48171,   2.54322,  3.64113,  4.229,    4.44779,  5.08263, 5.28797, 5.90209,
      6.84199,   7.77213,  8.16353,  9.06497,  9.96239,  10.4689, 11.3502, 12.3532,
      12.4303,   13.7621,  13.8892,  15.3395,  16.1327,  16.8044, 17.5474, 18.7148,
      19.5363,   20.5986,  21.275,   22.6153,  23.1672,  24.344,  25.3177, 26.7665};
  const Outcome o = solve(SwiftVoce, x, y);
  ASSERT_EQ(o.state, Solved);
  const std::vector<double>& p = o.parameters;
  double ssr = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double voce = p[3] + p[4] * (1 - std::exp(-p[5] * x[i]));
    ssr += std::pow(y[i] - (p[6] * p[0] * std::pow(x[i] + p[1], p[2]) + (1 - p[6]) * voce), 2);
  }
  const nlohmann::json scipy = runPythonCheck(script, {{"x", x}, {"y", y}, {"start", p}});
  ASSERT_TRUE(scipy.is_object()) << "scipy did not run";
  EXPECT_LE(ssr, scipy["ssr"].get<double>() * (1 + 1e-6));
}

// Swift laws K·ε^n (ε0 = 0) read from ε = 0 with noise of 1 % of the largest reading: the least
// squares want ε0 down to 0, where the derivative n·K·(ε + ε0)^(n − 1) at the first strain grows
// without bound. With ε0 kept only above DBL_MIN its squares overflowed, the solver could not
// form a step and eight of the nine fits came back not usable. They are now the bounded least
// squares of scipy's least_squares.
TEST(GeneralFits, SwiftLawsReadFromZeroStrainGiveTheBoundedLeastSquaresOfScipy) {
  KV_SKIP_WITHOUT_SCIPY();
  const char* script = R"(
import json, sys, numpy as np
from scipy.optimize import least_squares
out = []
for c in json.load(open(sys.argv[1])):
    x, y = np.array(c["x"]), np.array(c["y"])
    r = lambda q: q[0] * np.maximum(x + q[1], 1e-300) ** q[2] - y
    s = least_squares(r, c["start"], bounds=([0, 0, 0], np.inf), x_scale="jac", ftol=1e-15,
                      xtol=1e-15, gtol=1e-15)
    out.append({"p": list(s.x), "ssr": float(np.sum(s.fun ** 2))})
print(json.dumps(out))
)";
  const Model swift = [](double t, const auto& p) { return p[0] * std::pow(t + p[1], p[2]); };
  const std::vector<double> x = linspace(0, 0.3, 30);
  std::vector<std::vector<double>> runs;
  nlohmann::json input = nlohmann::json::array();
  for (double n : {0.1, 0.3, 0.6})
    for (unsigned seed : {1u, 2u, 3u}) {
      std::vector<double> y = evaluate(swift, x, {600, 0, n});
      std::mt19937 rng(seed);
      std::normal_distribution<double> noise(0.0, 0.01 * y.back());
      for (double& v : y) v += noise(rng);
      runs.push_back(y);
      input.push_back({{"x", x}, {"y", y}, {"start", {600, 1e-6, n}}});
    }
  const nlohmann::json scipy = runPythonCheck(script, input);
  ASSERT_TRUE(scipy.is_array() && scipy.size() == runs.size()) << "scipy did not run";
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const std::string label = "run " + std::to_string(k);
    const Outcome o = solve(Swift, x, runs[k]);
    ASSERT_EQ(o.state, Solved) << label;
    double ssr = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
      ssr += std::pow(runs[k][i] - swift(x[i], o.parameters), 2);
    EXPECT_LE(ssr, scipy[k]["ssr"].get<double>() * (1 + 1e-2)) << label;
    const std::vector<double> p = scipy[k]["p"];
    EXPECT_NEAR(o.parameters[0], p[0], 1e-2 * p[0]) << label;
    EXPECT_NEAR(o.parameters[2], p[2], 1e-2 * p[2]) << label;
    EXPECT_NEAR(o.parameters[1], p[1], 1e-6) << label;
  }
}

// Swift-Voce curves read without noise, whose first solve drives α onto its bound 1: the Voce
// half then drops out, with σ0, Q and β left wherever they were, and the fit came back solved
// though far from the data (sums of squares of 22.6 and 3.59 where the curves pass through every
// reading). The fit now solves again with α held at its start and keeps the better of the two.
TEST(GeneralFits, SwiftVoceFitsThatDropOneHalfAreSolvedAgainWithTheMixHeld) {
  const Model swiftVoce = [](double t, const auto& p) {
    return p[6] * p[0] * std::pow(t + p[1], p[2]) +
           (1 - p[6]) * (p[3] + p[4] * (1 - std::exp(-p[5] * t)));
  };
  const struct {
    std::vector<double> truth, x;
  } curves[] = {{{600, 0.01, 0.2, 200, 150, 20, 0.5}, linspace(0.01, 2.0, 25)},
                {{300, 0, 0.5, 100, 80, 0.4, 0.7}, linspace(0.2, 20, 30)}};
  for (const auto& c : curves) {
    const std::vector<double> y = evaluate(swiftVoce, c.x, c.truth);
    const Outcome o = solve(SwiftVoce, c.x, y);
    const std::string label = "x up to " + std::to_string(c.x.back());
    ASSERT_EQ(o.state, Solved) << label;
    double worst = 0;
    for (std::size_t i = 0; i < c.x.size(); ++i)
      worst = std::max(worst, std::fabs(swiftVoce(c.x[i], o.parameters) - y[i]));
    EXPECT_LE(worst, 1e-6 * y.back()) << label;
  }
}

// Noisy readings of an asymmetrical sigmoid (a = 0.1, b = 1.2, c = 1000, d = 2, g = 0.7 over
// doses 1 … 1e5, noise of 0.06 added): many are closer to the same step bending more sharply at
// its other end, the curve with the ends swapped and the slope turned, which the fit's start of
// positive slopes never led to. Its sum of squares is that of the best of 40 starts of scipy's
// bounded least_squares drawn over the ends, both signs of slope, the midpoints and g, where it
// was up to 2.7 % above it (R² 0.99117 beside 0.99141).
TEST(GeneralFits, AsymmetricalSigmoidsBendingAtEitherEndReachTheBestLeastSquaresOfScipy) {
  KV_SKIP_WITHOUT_SCIPY();
  const char* script = R"(
import json, sys, warnings, numpy as np
from scipy.optimize import least_squares
warnings.simplefilter("ignore")
rng = np.random.default_rng(3)
out = []
for c in json.load(open(sys.argv[1])):
    x, y = np.array(c["x"]), np.array(c["y"])
    r = lambda q: q[3] + (q[0] - q[3]) / (1 + (x / q[2]) ** q[1]) ** q[4] - y
    best = np.inf
    for k in range(40):
        q0 = [y[0] * rng.uniform(0.5, 1.5), rng.uniform(-5, 5), 10 ** rng.uniform(0, 5),
              y[-1] * rng.uniform(0.5, 1.5), rng.uniform(0.2, 3)]
        s = least_squares(r, q0, bounds=([-np.inf, -5, 1e-300, -np.inf, -5],
                                         [np.inf, 5, np.inf, np.inf, 5]), x_scale="jac",
                          ftol=1e-14, xtol=1e-14, gtol=1e-14, max_nfev=5000)
        if np.all(np.isfinite(s.fun)): best = min(best, float(np.sum(s.fun ** 2)))
    out.append(best)
print(json.dumps(out))
)";
  const std::vector<double> x = logspace(1, 1e5, 24);
  const Model sigmoid5 = [](double t, const auto& p) {
    return sigmoid(t, p[0], p[1], p[2], p[3], p[4]);
  };
  std::vector<std::vector<double>> sets;
  nlohmann::json input = nlohmann::json::array();
  for (unsigned seed : {1u, 6u, 15u, 24u}) {
    std::vector<double> y = evaluate(sigmoid5, x, {0.1, 1.2, 1000, 2.0, 0.7});
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, 0.06);
    for (double& v : y) v += noise(rng);
    sets.push_back(y);
    input.push_back({{"x", x}, {"y", y}});
  }
  const nlohmann::json scipy = runPythonCheck(script, input);
  ASSERT_TRUE(scipy.is_array() && scipy.size() == sets.size()) << "scipy did not run";
  for (std::size_t k = 0; k < sets.size(); ++k) {
    const Outcome o = solve(Curve5PL, x, sets[k]);
    ASSERT_EQ(o.state, Solved) << k;
    double ssr = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
      ssr += std::pow(sets[k][i] - sigmoid5(x[i], o.parameters), 2);
    EXPECT_LE(ssr, scipy[k].get<double>() * (1 + 1e-6)) << "set " << k;
  }
}
