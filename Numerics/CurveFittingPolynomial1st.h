#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = c0 + c1·x (fit type 202, "Straight Line"); the constant term comes first.
class CurveFittingPolynomial1st : public GeneralCurveFit<CurveFittingPolynomial1st, 2> {
 public:
  CurveFittingPolynomial1st() = default;
  ~CurveFittingPolynomial1st() override = default;

  static CurveFittingBase* Create();

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "1st Order Polynomial Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using Polynomial1stResidual = CurvePointResidual<CurveFittingPolynomial1st, 2>;

}  // namespace kvNum
