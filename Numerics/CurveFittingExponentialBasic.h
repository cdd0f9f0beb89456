/*
 * Declares an exponential with an offset for the general fit, which takes the curve and the start
 * from this class.
 */
#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = a + b·e^(−c·x) (fit type 214, "Basic Exponential").
class CurveFittingExponentialBasic : public GeneralCurveFit<CurveFittingExponentialBasic, 3> {
 public:
  CurveFittingExponentialBasic() = default;
  ~CurveFittingExponentialBasic() override = default;

  static CurveFittingBase* Create();

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Basic Exponential Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  // Only c is searched on a grid; a and b follow linearly. Without a usable rate all three stay
  // zero.
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using ExpBasicResidual = CurvePointResidual<CurveFittingExponentialBasic, 3>;

}  // namespace kvNum
