#pragma once

// The members of GeneralCurveFit; included by the source of each fit, which instantiates them.

#include <ceres/ceres.h>

#include <QString>

#include "FitSupport.h"
#include "FittedSeries.h"
#include "GeneralCurveFit.h"

namespace kvNum {

namespace general_fit_detail {

template <class Functor, std::size_t... I>
ceres::CostFunction* costFunction(Functor* f, std::index_sequence<I...>) {
  return new ceres::AutoDiffCostFunction<Functor, 1, ((void)I, 1)...>(f);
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

  ceres::Problem problem;
  std::vector<double*> blocks;
  for (double& p : _param) blocks.push_back(&p);
  std::vector<ceres::ResidualBlockId> ids;
  ids.reserve(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    auto* functor = new CurvePointResidual<Fit, K>{x[i], y[i]};
    ceres::LossFunction* loss =
        Fit::cauchyScale > 0 ? new ceres::CauchyLoss(Fit::cauchyScale) : nullptr;
    ids.push_back(problem.AddResidualBlock(
        general_fit_detail::costFunction(functor, std::make_index_sequence<K>{}), loss, blocks));
  }
  std::vector<double> residuals;
  const CurveFitSolveState state = SolveAndEvaluate(options, problem, ids, residuals);
  if (state == Solved) _vecCalculatedValues.assign(_param.begin(), _param.end());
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
