#pragma once

// The members of GeneralCurveFit; included by the source of each fit, which instantiates them.

#include <ceres/ceres.h>

#include <QString>
#include <limits>

#include "FitSupport.h"
#include "FittedSeries.h"
#include "GeneralCurveFit.h"

namespace kvNum {

namespace general_fit_detail {

template <class Functor, std::size_t... I>
ceres::CostFunction* costFunction(Functor* f, std::index_sequence<I...>) {
  return new ceres::AutoDiffCostFunction<Functor, 1, ((void)I, 1)...>(f);
}

/// With the residuals already relative to the data: each parameter's scale becomes the change
/// that moves the residual vector by one at the start (the inverse norm of its Jacobian column),
/// or its own size where the residuals do not depend on it there, and the unknowns are the
/// parameters divided by their scales.
inline void scaleUnknowns(ceres::Problem& problem, double* scales, double* unknowns, int k) {
  // Column norms as largest entry times the norm of the column divided by it: the squares of
  // the entries themselves may leave the range of doubles.
  std::vector<double> largest(k, 0.0), norms(k, 0.0);
  ceres::CRSMatrix jacobian;
  if (problem.Evaluate(ceres::Problem::EvaluateOptions(), nullptr, nullptr, nullptr, &jacobian)) {
    for (std::size_t v = 0; v < jacobian.values.size(); ++v)
      largest[jacobian.cols[v]] =
          std::max(largest[jacobian.cols[v]], std::fabs(jacobian.values[v]));
    for (std::size_t v = 0; v < jacobian.values.size(); ++v) {
      const double u = jacobian.values[v] / largest[jacobian.cols[v]];
      norms[jacobian.cols[v]] += u * u;
    }
  }
  for (int i = 0; i < k; ++i) {
    const double columnScale = 1 / (largest[i] * std::sqrt(norms[i]));
    const double own = std::fabs(unknowns[i]);
    scales[i] = std::isfinite(columnScale) && columnScale > 0 ? columnScale
                : std::isfinite(own) && own > 0               ? own
                                                              : 1.0;
    unknowns[i] /= scales[i];
  }
}

/// The bounds of the parameters as bounds of the unknowns (parameter / scale), rounded inwards
/// so that a parameter formed from an unknown on its bound is within the parameter's own: a
/// solve that presses a parameter against a bound that the residual refuses to pass then goes
/// on along it, where every step that crossed it failed and the solve stopped short. A start
/// outside its bounds gets none (the solver would move it inside): the residual refuses it, and
/// the solve cannot start.
template <class Fit>
void boundUnknowns(ceres::Problem& problem, const Fit& fit, const double* start,
                   const double* scales, double* unknowns, int k) {
  for (int i = 0; i < k; ++i) {
    double lo = 0, hi = 0;
    if (!fit.bounds(i, lo, hi) || !(start[i] >= lo && start[i] <= hi)) continue;
    double l = lo / scales[i], u = hi / scales[i];
    while (l * scales[i] < lo) l = std::nextafter(l, HUGE_VAL);
    while (u * scales[i] > hi) u = std::nextafter(u, -HUGE_VAL);
    unknowns[i] = std::clamp(unknowns[i], l, u);
    problem.SetParameterLowerBound(&unknowns[i], 0, l);
    problem.SetParameterUpperBound(&unknowns[i], 0, u);
  }
}

/// True when the unknown lies on one of its bounds.
inline bool onBound(ceres::Problem& problem, double* unknowns, int i) {
  return unknowns[i] == problem.GetParameterLowerBound(&unknowns[i], 0) ||
         unknowns[i] == problem.GetParameterUpperBound(&unknowns[i], 0);
}

/// Holds every unknown that lies on one of its bounds there; the number held.
inline int holdOnBounds(ceres::Problem& problem, double* unknowns, int k) {
  int held = 0;
  for (int i = 0; i < k; ++i) {
    if (!onBound(problem, unknowns, i)) continue;
    problem.SetParameterBlockConstant(&unknowns[i]);
    ++held;
  }
  return held;
}

/// True when an unknown that lies on one of its bounds is held back by it: the cost falls, by
/// more than the solver's gradient tolerance, as it moves off the bound into the box. Holding it
/// there while the others were solved again does not make the point a least-squares solution.
inline bool boundHoldsBack(ceres::Problem& problem, const std::vector<double*>& blocks,
                           const double* unknowns, int k, double tolerance) {
  ceres::Problem::EvaluateOptions eo;
  eo.parameter_blocks = blocks;
  double cost = 0;
  std::vector<double> gradient;
  if (!problem.Evaluate(eo, &cost, nullptr, &gradient, nullptr)) return false;
  for (int i = 0; i < k; ++i) {
    double* q = blocks[i];
    if (unknowns[i] == problem.GetParameterLowerBound(q, 0) && gradient[i] < -tolerance)
      return true;
    if (unknowns[i] == problem.GetParameterUpperBound(q, 0) && gradient[i] > tolerance) return true;
  }
  return false;
}

/// True when the last digits of the parameters move the curve by little beside the data: with
/// the residuals relative to the data, Σ_j |u_j·∂r_i/∂u_j| is what residual i does when every
/// unknown moves by its own size, so that times the rounding unit is what the rounding of the
/// parameters (and of the terms they make) does to the curve. Parameters that cancel to more
/// digits than doubles hold (a polynomial in powers of x far from x = 0) cannot carry it.
inline bool parametersCarryTheCurve(ceres::Problem& problem, const std::vector<double*>& blocks,
                                    int k) {
  ceres::Problem::EvaluateOptions eo;
  eo.parameter_blocks = blocks;
  eo.apply_loss_function = false;
  ceres::CRSMatrix jacobian;
  if (!problem.Evaluate(eo, nullptr, nullptr, nullptr, &jacobian)) return false;
  for (int r = 0; r < jacobian.num_rows; ++r) {
    double sensitivity = 0;
    for (int v = jacobian.rows[r]; v < jacobian.rows[r + 1]; ++v)
      if (jacobian.cols[v] < k)
        sensitivity += std::fabs(jacobian.values[v] * *blocks[jacobian.cols[v]]);
    if (!(sensitivity * std::numeric_limits<double>::epsilon() <= 1e-4)) return false;
  }
  return true;
}

}  // namespace general_fit_detail

template <class Fit, int K>
CurveFitSolveState GeneralCurveFit<Fit, K>::solveCurveFitting(CurveSolverType solver,
                                                              const std::vector<int>&,
                                                              const std::vector<double>& x,
                                                              const std::vector<double>& y,
                                                              const cfSolverOptions& options) {
  clearReports();
  if (solver != Ceres) return SolverNotSpecified;
  if (!fitDataUsable(x, y, K, Fit::inDomain)) return InvalidInput;
  static_cast<Fit*>(this)->startValues(x, y);

  // The solver works on residuals relative to the size of the data and on parameters scaled so
  // that each moves the residuals alike at the start (see CurvePointResidual).
  std::array<double, K> scales, unknowns = _param;
  scales.fill(1.0);
  const double residualScale = Fit::residualScale(y);

  ceres::Problem problem;
  std::vector<double*> blocks;
  for (double& q : unknowns) blocks.push_back(&q);
  std::vector<ceres::ResidualBlockId> ids;
  ids.reserve(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    auto* functor = new CurvePointResidual<Fit, K>{x[i], y[i], scales.data(), residualScale};
    ceres::LossFunction* loss =
        Fit::cauchyScale > 0 ? new ceres::CauchyLoss(Fit::cauchyScale / residualScale) : nullptr;
    ids.push_back(problem.AddResidualBlock(
        general_fit_detail::costFunction(functor, std::make_index_sequence<K>{}), loss, blocks));
  }
  general_fit_detail::scaleUnknowns(problem, scales.data(), unknowns.data(), K);
  general_fit_detail::boundUnknowns(problem, static_cast<const Fit&>(*this), _param.data(),
                                    scales.data(), unknowns.data(), K);
  const Fit& fit = static_cast<const Fit&>(*this);
  for (int i = 0; i < K; ++i)
    if (fit.heldAtStart(i)) problem.SetParameterBlockConstant(blocks[i]);
  std::vector<double> residuals;
  CurveFitSolveState state = SolveAndEvaluate(options, problem, ids, residuals);
  // Steps along a bound converge slowly: a parameter that the solve left on one is held there
  // and the others are solved again. Where the others then want a held one back in the box, all
  // are solved once more; where they end with another on its bound, that one is held too and
  // they are solved again; and so on, a few rounds at most.
  for (int round = 0, held = 0;
       round < 5 && (held = general_fit_detail::holdOnBounds(problem, unknowns.data(), K)) > 0;
       ++round) {
    state = SolveAndEvaluate(options, problem, ids, residuals);
    for (int i = 0; i < K; ++i)
      if (!fit.heldAtStart(i)) problem.SetParameterBlockVariable(blocks[i]);
    if (state != Solved) break;
    if (general_fit_detail::boundHoldsBack(problem, blocks, unknowns.data(), K,
                                           options.gradientTolerance)) {
      state = SolveAndEvaluate(options, problem, ids, residuals);
      continue;
    }
    int onBounds = 0;
    for (int i = 0; i < K; ++i)
      onBounds += general_fit_detail::onBound(problem, unknowns.data(), i);
    if (onBounds <= held) break;
  }
  if (state == Solved && !general_fit_detail::parametersCarryTheCurve(problem, blocks, K))
    state = NotUsable;
  for (int i = 0; i < K; ++i) _param[i] = unknowns[i] * scales[i];
  if (state == Solved) _vecCalculatedValues.assign(_param.begin(), _param.end());
  return state;
}

template <class Fit, int K>
CurveFitSolveState GeneralCurveFit<Fit, K>::solveKeepingTheBetterOfTwo(
    CurveSolverType solver, const std::vector<int>& counts, const std::vector<double>& x,
    const std::vector<double>& y, const cfSolverOptions& options, const std::function<void(bool)>& alternative,
    const std::function<bool(CurveFitSolveState)>& wantSecond) {
  alternative(false);
  const CurveFitSolveState state = GeneralCurveFit<Fit, K>::solveCurveFitting(solver, counts, x, y, options);
  if (state != Solved && state != NotUsable) return state;
  if (!wantSecond(state)) return state;
  // The first solve as it ended, to return to where the second does no better.
  const std::array<double, K> firstParam = _param;
  const std::vector<double> firstValues = _vecCalculatedValues;
  const std::string firstBrief = _strBriefReport, firstFull = _strFullReport;
  const double scale = largestMagnitude(y);  // squares in its units stay in range
  const auto sumOfSquares = [&]() {
    std::vector<double> v;
    calculateY(x, v);
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) sum += std::pow((y[i] - v[i]) / scale, 2);
    return sum;
  };
  const double firstSsr = state == Solved ? sumOfSquares() : HUGE_VAL;
  alternative(true);
  const CurveFitSolveState second = GeneralCurveFit<Fit, K>::solveCurveFitting(solver, counts, x, y, options);
  alternative(false);
  if (second == Solved && sumOfSquares() < firstSsr) return second;
  _param = firstParam;
  _vecCalculatedValues = firstValues;
  _strBriefReport = firstBrief;
  _strFullReport = firstFull;
  return state;
}

template <class Fit, int K>
bool GeneralCurveFit<Fit, K>::calculateY(const std::vector<double>& x,
                                         std::vector<double>& y) const {
  if (!static_cast<const Fit*>(this)->canEvaluate()) return false;
  y.resize(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = Fit::model(_param.data(), x[i]);
  return true;
}

template <class Fit, int K>
bool GeneralCurveFit<Fit, K>::calculateAndAddSeries(const std::vector<double>& x,
                                                    const std::vector<double>& parameters,
                                                    kvGph::CoreSeriesGroup* group) {
  if (!group) return false;
  const bool countOk = Fit::seriesCount == SeriesParameterCount::Exactly
                           ? parameters.size() == static_cast<std::size_t>(K)
                           : parameters.size() >= static_cast<std::size_t>(K);
  if (!countOk) return false;
  std::copy_n(parameters.begin(), K, _param.begin());
  std::vector<double> values;
  if (!calculateY(x, values)) return false;
  appendFittedSeries(group, QString::fromUtf8(Fit::seriesName()), x, values);
  return true;
}

template <class Fit, int K>
double GeneralCurveFit<Fit, K>::calculateError(const std::vector<double>& x,
                                               const std::vector<double>& y,
                                               const std::vector<double>& parameters) {
  if (y.size() != x.size() || parameters.size() != static_cast<std::size_t>(K)) return 0.0;
  std::copy_n(parameters.begin(), K, _param.begin());
  std::vector<double> values;
  if (!calculateY(x, values)) return 0.0;
  return calculateR2(y, values);
}

}  // namespace kvNum
