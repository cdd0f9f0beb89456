#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = c0 + c1·x + c2·x^2 + c3·x^3 + c4·x^4 (fit type 205, "4th Order Polynomial"); the constant
/// term comes first.
class CurveFittingPolynomial4th : public GeneralCurveFit<CurveFittingPolynomial4th, 5> {
 public:
  CurveFittingPolynomial4th() = default;
  ~CurveFittingPolynomial4th() override = default;

  static CurveFittingBase* Create();

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "4th Order Polynomial Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using Polynomial4thResidual = CurvePointResidual<CurveFittingPolynomial4th, 5>;

}  // namespace kvNum
