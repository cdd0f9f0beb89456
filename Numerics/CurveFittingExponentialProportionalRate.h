/*
 * Declares a curve that starts at a with slope −b at x = 0 and, for c > 0, levels off at a − b/c.
 */
#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = a − (b/c)·(1 − e^(−c·x)) (fit type 216, "Proportional Rate Growth or Decrease").
class CurveFittingExponentialProportionalRate
    : public GeneralCurveFit<CurveFittingExponentialProportionalRate, 3> {
 public:
  CurveFittingExponentialProportionalRate() = default;
  ~CurveFittingExponentialProportionalRate() override = default;

  static CurveFittingBase* Create();

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Proportional-Rate Exponential Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  // Falls back to 1, 1, 1 when no rate is found, which keeps the divisor c away from zero.
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using ExpExpPropRateResidual = CurvePointResidual<CurveFittingExponentialProportionalRate, 3>;

}  // namespace kvNum
