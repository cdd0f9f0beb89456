#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = c0 + c1·x + c2·x^2 + c3·x^3 (fit type 204, "3rd Order Polynomial"); the constant term comes
/// first.
class CurveFittingPolynomial3rd : public GeneralCurveFit<CurveFittingPolynomial3rd, 4> {
 public:
  CurveFittingPolynomial3rd() = default;
  ~CurveFittingPolynomial3rd() override = default;

  static CurveFittingBase* Create();

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "3rd Order Polynomial Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using Polynomial3rdResidual = CurvePointResidual<CurveFittingPolynomial3rd, 4>;

}  // namespace kvNum
