#pragma once

#include "CoreLossFit.h"
#include "lmfitCurveCoreLoss.h"

namespace kvNum {

/// Three-term core loss p = Kh·f·B² + Kc·(f·B)² + Ke·(f·B)^1.5 (fit type 101), solved with the
/// Lmfit solver; the coefficients Kh, Kc, Ke are its parameters in this order.
class CurveFittingElectricalSteel : public CoreLossCurveFit<CurveFittingElectricalSteel> {
 public:
  static CurveFittingBase* Create();

  /// The loss of every flux density at one frequency; true.
  bool calculateCoreLossForElectricalSteel(double Kh, double Kc, double Ke, double frequency,
                                           const std::vector<double>& fluxDensity,
                                           std::vector<double>& loss);

  static double law(const double* c, double f, double b);
  std::array<double*, 3> coefficientMembers() { return {&_dKh, &_dKc, &_dKe}; }
  static constexpr CoreLossRoutine routine = &lmfitCurveCoreLoss::solveCurveElectricalSteel;

  // The last fitted or drawn coefficients, in law order.
  double _dKh = kvUnit::invalidValue();
  double _dKc = kvUnit::invalidValue();
  double _dKe = kvUnit::invalidValue();
};

}  // namespace kvNum
