#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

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

}  // namespace fit_test
