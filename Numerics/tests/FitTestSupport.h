#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "../../Base/tests/ArchiveTestSupport.h"
#include "../../Base/tests/TestScratch.h"
#include "../../Base/tests/support/PythonPeer.h"
#include "CurveFittingFactory.h"

namespace fit_test {

using Model = std::function<double(double x, const std::vector<double>& p)>;

inline std::vector<double> linspace(double lo, double hi, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(lo + (hi - lo) * i / (n - 1));
  return v;
}

inline std::vector<double> logspace(double lo, double hi, int n) {
  std::vector<double> v;
  for (double e : linspace(std::log(lo), std::log(hi), n)) v.push_back(std::exp(e));
  return v;
}

inline std::vector<double> evaluate(const Model& f, const std::vector<double>& x,
                                    const std::vector<double>& p) {
  std::vector<double> y;
  for (double xi : x) y.push_back(f(xi, p));
  return y;
}

/// y with multiplicative Gaussian noise of the given relative size, from a fixed seed.
inline std::vector<double> noisy(std::vector<double> y, double relative, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> n(0.0, relative);
  for (double& v : y) v *= 1 + n(rng);
  return y;
}

struct Outcome {
  kvNum::CurveFitSolveState state = kvNum::NotSolved;
  std::vector<double> parameters;
};

inline Outcome solve(kvNum::CurveFitType type, const std::vector<double>& x,
                     const std::vector<double>& y, kvNum::CurveSolverType solver = kvNum::Ceres) {
  std::unique_ptr<kvNum::CurveFittingBase> fit(
      kvNum::CurveFittingFactory::Get().CreateCurveFitting(type));
  Outcome o;
  o.state = fit->solveCurveFitting(solver, std::vector<int>{}, x, y, kvNum::cfSolverOptions{});
  o.parameters = fit->_vecCalculatedValues;
  return o;
}

/// True when Debian's python3 is there and imports numpy and scipy, which the check scripts use;
/// where they are installed and do not import, the running test fails.
inline bool scipyAvailable() { return PythonPeer::usable(ArchiveTest::kPython.toStdString(), "numpy, scipy"); }

/// Skips the running test when the check scripts cannot run.
#define KV_SKIP_WITHOUT_SCIPY()                                        \
  do {                                                                 \
    if (!fit_test::scipyAvailable())                                   \
      GTEST_SKIP() << "python3 with numpy and scipy is not installed"; \
  } while (0)

/// Runs a check script with Debian's python3 (numpy, scipy) in a scratch folder of the current
/// test: `input` goes to the script as a JSON file named by its one argument, and the JSON that
/// the script prints comes back; null when the script fails or prints no JSON.
inline nlohmann::json runPythonCheck(const char* script, const nlohmann::json& input) {
  const std::string dir = freshScratch();
  writeFile(dir + "/input.json", input.dump());
  writeFile(dir + "/check.py", script);
  QByteArray out;
  const int rc =
      ArchiveTest::runProgram({ArchiveTest::kPython, QString::fromStdString(dir + "/check.py"),
                               QString::fromStdString(dir + "/input.json")},
                              QString(), &out);
  if (rc != 0) return nullptr;
  nlohmann::json result = nlohmann::json::parse(out.toStdString(), nullptr, false);
  return result.is_discarded() ? nlohmann::json() : result;
}

}  // namespace fit_test
