/*
 * Fits a log-normal density and draws its running sum. `startValues` estimates median, spread and
 * area from the data, and `residual` compares the density with each reading while keeping the
 * parameters in their valid range. Drawing takes a separate path: the overload with `s` stores its
 * inputs in `_dS` and `_param`, and `calculateY` then accumulates the curve from them.
 */
#include "CurveFittingLogNormalDistribution.h"

#include <algorithm>
#include <cmath>

#include "CurveModels.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingLogNormalDistribution::Create() {
  return new CurveFittingLogNormalDistribution;
}

template <typename T>
T CurveFittingLogNormalDistribution::model(const T* p, double x) {
  return curve_models::logNormal(x, p[0], p[1], p[2]);
}

template <typename T>
bool CurveFittingLogNormalDistribution::residual(const T* p, double x, double y, T* r) {
  // ln b is a divisor and vanishes at b = 1. The negated form of the tests also refuses NaN.
  if (!(p[0] > T(0)) || !(p[1] > T(1))) return false;
  r[0] = T(y) - model(p, x);
  return true;
}

void CurveFittingLogNormalDistribution::startValues(const std::vector<double>& x,
                                                    const std::vector<double>& y) {
  // Moments of ln x weighted by the (positive) data: median, spread and area.
  _param = {1, 2, 1};
  double w = 0, m1 = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // Negative readings count as zero, since a negative weight could make the variance negative.
    const double wi = std::max(y[i], 0.0);
    w += wi;
    m1 += wi * std::log(x[i]);
  }
  // Without a positive reading there is nothing to divide by, so the default start stays.
  if (!(w > 0)) return;
  const double mean = m1 / w;
  double m2 = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    m2 += std::max(y[i], 0.0) * std::pow(std::log(x[i]) - mean, 2);
  // Equal readings of 1 at x = 1 and x = e² give mean 1 and sigma 1, so a and b both start at e;
  // the area below is 2.
  const double sigma = std::sqrt(m2 / w);
  std::vector<std::size_t> order(x.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The trapezoids need ascending x, so indexes are sorted and the data keep their order.
  std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return x[i] < x[j]; });
  double area = 0;
  for (std::size_t k = 1; k < order.size(); ++k)
    area +=
        (std::log(x[order[k]]) - std::log(x[order[k - 1]])) * (y[order[k]] + y[order[k - 1]]) / 2;
  // A sigma of zero, as when all weight sits at one x, would give b = 1, which `residual` refuses.
  if (sigma > 0 && area > 0) _param = {std::exp(mean), std::exp(sigma), area};
}

bool CurveFittingLogNormalDistribution::calculateAndAddSeries(const std::vector<double>& x,
                                                              const std::vector<double>& parameters,
                                                              kvGph::CoreSeriesGroup* group) {
  return CurveFittingBase::calculateAndAddSeries(x, parameters, group);
}

bool CurveFittingLogNormalDistribution::calculateAndAddSeries(double s,
                                                              const std::vector<double>& x,
                                                              const std::vector<double>& parameters,
                                                              kvGph::CoreSeriesGroup* group) {
  if (!group || parameters.size() < 3) return false;
  // `calculateY` reads both members, so they are set before the call; this replaces earlier fitted
  // parameters.
  _dS = s;
  std::copy_n(parameters.begin(), 3, _param.begin());
  std::vector<double> values;
  if (!calculateY(x, values)) return false;
  appendFittedSeries(group, QString::fromUtf8(seriesName()), x, values);
  return true;
}

bool CurveFittingLogNormalDistribution::calculateY(const std::vector<double>& x,
                                                   std::vector<double>& y) const {
  if (x.empty()) return false;
  y.resize(x.size());
  y[0] = _dS;
  // Each step uses the density at its right end. Points are taken in the order given, so a step
  // back in x lowers the sum.
  for (std::size_t i = 1; i < x.size(); ++i)
    y[i] = y[i - 1] + (std::log(x[i]) - std::log(x[i - 1])) * model(_param.data(), x[i]);
  return true;
}

// The residual with plain doubles, for direct evaluation.
template bool CurveFittingLogNormalDistribution::residual<double>(const double*, double, double,
                                                                  double*);
template class GeneralCurveFit<CurveFittingLogNormalDistribution, 3>;

}  // namespace kvNum
