#pragma once

#include "CoreLossFit.h"
#include "lmfitCurveCoreLoss.h"

namespace kvNum {

/// Steinmetz law p = Cm·f^x·B^y (fit type 102), solved with the Lmfit solver; the coefficients
/// Cm, x, y are its parameters in this order.
class CurveFittingPowerFerrite : public CoreLossCurveFit<CurveFittingPowerFerrite> {
 public:
  static CurveFittingBase* Create();

  /// The loss of every flux density at one frequency; true.
  bool calculateCoreLossForPowerFerrite(double Cm, double x, double y, double frequency,
                                        const std::vector<double>& fluxDensity,
                                        std::vector<double>& loss);

  static double law(const double* c, double f, double b);
  std::array<double*, 3> coefficientMembers() { return {&_dCm, &_dX, &_dY}; }
  static constexpr CoreLossRoutine routine = &lmfitCurveCoreLoss::solveCurvePowerFerrite;

  // The last fitted or drawn coefficients, in law order.
  double _dCm = kvUnit::invalidValue();
  double _dX = kvUnit::invalidValue();
  double _dY = kvUnit::invalidValue();
};

}  // namespace kvNum
