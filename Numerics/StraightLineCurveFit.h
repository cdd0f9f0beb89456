#pragma once

#include <kvUnitSentinel.h>

#include <QString>
#include <string>

#include "CurveFittingBase.h"
#include "FittedSeries.h"
#include "lmfitCurveNonlinear.h"

namespace kvNum {

/// The shared body of the spline and basic fits: two coefficients p0 (intercept) and p1 (slope)
/// and the straight line p0 + p1·x. With the Lmfit solver the data go to the nonlinear routine
/// under `Fit::lmfitType` (which fits none of these types); with Ceres the stored coefficients
/// are published. `Fit` supplies lmfitType, errorIsR2 (false: calculateError answers 0) and
/// publishesAlways (false: the coefficients are published only when the routine gave results).
template <class Fit>
class StraightLineCurveFit : public CurveFittingBase {
 public:
  ~StraightLineCurveFit() override = default;

  using CurveFittingBase::calculateAndAddSeries;
  using CurveFittingBase::getCalculatedValues;
  using CurveFittingBase::solveCurveFitting;

  CurveFitSolveState solveCurveFitting(CurveSolverType solver, const std::vector<int>& counts,
                                       const std::vector<double>& x, const std::vector<double>& y,
                                       const cfSolverOptions&) override {
    clearReports();
    if (solver == Lmfit) {
      std::string report;
      double goodness = 0;
      std::vector<double> result;
      const CurveFitSolveState state = lmfitCurveNonlinear::solveCurveNonlinear(
          Fit::lmfitType, counts, x, y, report, goodness, result);
      const bool took = result.size() > 1;
      if (took) {
        _dGoodnessOfFit = goodness;
        _p0 = result[0];
        _p1 = result[1];
      }
      if (took || Fit::publishesAlways) _vecCalculatedValues = {_p0, _p1};
      return state;
    }
    if (solver == Ceres) _vecCalculatedValues = {_p0, _p1};
    return SolverNotSpecified;
  }

  bool calculateAndAddSeries(const std::vector<double>& x, const std::vector<double>& parameters,
                             kvGph::CoreSeriesGroup* group) override {
    if (!group || parameters.size() != 2) return false;
    setParameters(parameters[0], parameters[1]);
    std::vector<double> values;
    calculateY(x, values);
    appendFittedSeries(group, QStringLiteral("Fitted Curve"), x, values);
    return true;
  }

  double calculateError(const std::vector<double>& x, const std::vector<double>& y,
                        const std::vector<double>& parameters) override {
    if (!Fit::errorIsR2 || y.size() != x.size() || parameters.size() != 2) return 0.0;
    setParameters(parameters[0], parameters[1]);
    std::vector<double> values;
    calculateY(x, values);
    return calculateR2(y, values);
  }

  void setParameters(double p0, double p1) {
    _p0 = p0;
    _p1 = p1;
  }
  bool getCalculatedValues(double& p0, double& p1, double& goodness) const {
    p0 = _p0;
    p1 = _p1;
    goodness = _dGoodnessOfFit;
    return true;
  }
  bool calculateY(const std::vector<double>& x, std::vector<double>& y) const {
    y.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = _p0 + _p1 * x[i];
    return true;
  }

 protected:
  StraightLineCurveFit() = default;

  double _p0 = kvUnit::invalidValue();
  double _p1 = kvUnit::invalidValue();
};

}  // namespace kvNum
