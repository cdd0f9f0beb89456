#pragma once

#include <string>

#include <kvUnitSentinel.h>

#include "CurveFittingBase.h"

namespace kvNum {

/// Three-term core loss p = Kh·f·B² + Kc·(f·B)² + Ke·(f·B)^1.5 (fit type 101), solved with the
/// Lmfit solver. The coefficients Kh, Kc, Ke are the parameters in this order.
class CurveFittingElectricalSteel : public CurveFittingBase {
 public:
  CurveFittingElectricalSteel() = default;
  ~CurveFittingElectricalSteel() override = default;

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
  bool calculateCoreLossForElectricalSteel(double Kh, double Kc, double Ke, double frequency,
           const std::vector<double>& fluxDensity, std::vector<double>& loss);

  double _dKh = kvUnit::invalidValue();
  double _dKc = kvUnit::invalidValue();
  double _dKe = kvUnit::invalidValue();
};

}  // namespace kvNum
