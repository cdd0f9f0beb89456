#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = c0 + c1·x + c2·x^2 (fit type 203, "2nd Order Polynomial"); the constant term comes first.
class CurveFittingPolynomial2nd : public GeneralCurveFit<CurveFittingPolynomial2nd, 3> {
 public:
  CurveFittingPolynomial2nd() = default;
  ~CurveFittingPolynomial2nd() override = default;

  static CurveFittingBase* Create();

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "2nd Order Polynomial Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using Polynomial2ndResidual = CurvePointResidual<CurveFittingPolynomial2nd, 3>;

}  // namespace kvNum
