#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = c0 + c1·x + c2·x^2 + c3·x^3 + c4·x^4 + c5·x^5 (fit type 206, "5th Order Polynomial"); the
/// constant term comes first.
class CurveFittingPolynomial5th : public GeneralCurveFit<CurveFittingPolynomial5th, 6> {
 public:
  CurveFittingPolynomial5th() = default;
  ~CurveFittingPolynomial5th() override = default;

  static CurveFittingBase* Create();

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "5th Order Polynomial Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using Polynomial5thResidual = CurvePointResidual<CurveFittingPolynomial5th, 6>;

}  // namespace kvNum
