#pragma once

#include <cfloat>
#include <cmath>

#include "GeneralCurveFit.h"

namespace kvNum {

/// σ = σ0 + Q·(1 − e^(−β·ε)) (fit type 225, "Voce"); the residual refuses σ0, Q or β ≤ 0.
class CurveFittingVoce : public GeneralCurveFit<CurveFittingVoce, 3> {
 public:
  CurveFittingVoce() = default;
  ~CurveFittingVoce() override = default;

  static CurveFittingBase* Create();
  /// σ0, Q and β, which the residual keeps positive.
  static bool bounds(int, double& lo, double& hi) {
    lo = DBL_MIN;
    hi = HUGE_VAL;
    return true;
  }
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Voce Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using VoceResidual = CurvePointResidual<CurveFittingVoce, 3>;

}  // namespace kvNum
