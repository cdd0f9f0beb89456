/*
 * Declares the two-parameter exponential on top of the general fit, which calls back into the
 * static model and startValues of this class.
 */
#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = a·e^(b·x) (fit type 220, "Exponential").
class CurveFittingExponential : public GeneralCurveFit<CurveFittingExponential, 2> {
 public:
  CurveFittingExponential() = default;
  ~CurveFittingExponential() override = default;

  static CurveFittingBase* Create();

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Exponential Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  // Mixed signs or a zero in y leave both parameters at zero.
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using ExponentialResidual = CurvePointResidual<CurveFittingExponential, 2>;

}  // namespace kvNum
