/*
 * Supplies `GeneralCurveFit` with the offset-plus-power curve, its start values and the range of x
 * it accepts.
 */
#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// σ = A + B·ε^n (fit type 223, "Johnson-Cook"); strains must not be negative.
class CurveFittingJohnsonCook : public GeneralCurveFit<CurveFittingJohnsonCook, 3> {
 public:
  CurveFittingJohnsonCook() = default;
  ~CurveFittingJohnsonCook() override = default;

  static CurveFittingBase* Create();
  // A negative x with a fractional exponent has no real power. Zero is allowed: for n > 0 the
  // curve is simply A there.
  static bool inDomain(double x, double) { return x >= 0; }

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Johnson-Cook Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using JohnsonCookResidual = CurvePointResidual<CurveFittingJohnsonCook, 3>;

}  // namespace kvNum
