#pragma once

#include <string>

#include <kvUnitSentinel.h>

#include "CurveFittingBase.h"

namespace kvNum {

/// Steinmetz law p = Cm·f^x·B^y (fit type 102), solved with the Lmfit solver. The
/// coefficients Cm, x, y are the parameters in this order.
class CurveFittingPowerFerrite : public CurveFittingBase {
 public:
  CurveFittingPowerFerrite() = default;
  ~CurveFittingPowerFerrite() override = default;

  static CurveFittingBase* Create();

  using CurveFittingBase::calculateAndAddSeries;
  using CurveFittingBase::solveCurveFitting;

  /// Frequencies, flux densities and losses; `options` is not read.
  CurveFitSolveState solveCurveFitting(CurveSolverType solver, const std::vector<double>& frequency,
                                       const std::vector<double>& fluxDensity,
                                       const std::vector<double>& loss,
                                       const cfSolverOptions& options) override;
  /// Always 0.
  double calculateError(const std::vector<double>& x, const std::vector<double>& y,
                        const std::vector<double>& parameters) override;
  /// The loss curve at one frequency over the flux densities with three parameters (stored);
  /// false for a null group or another count.
  virtual bool calculateAndAddSeries(double frequency, const std::string& unitText,
                                     const std::vector<double>& fluxDensity,
                                     const std::vector<double>& parameters,
                                     kvGph::CoreSeriesGroup* group);

  /// The loss of every flux density at one frequency; true.
  bool calculateCoreLossForPowerFerrite(double Cm, double x, double y, double frequency,
           const std::vector<double>& fluxDensity, std::vector<double>& loss);

  double _dCm = kvUnit::invalidValue();
  double _dX = kvUnit::invalidValue();
  double _dY = kvUnit::invalidValue();
};

}  // namespace kvNum
