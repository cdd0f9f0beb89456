#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// 2nd-order Schulz-Flory distribution over x = log10 M (fit type 312): the sum of 2
/// terms ln10·a·(M/b)²·e^(−M/b), parameters a1, b1, …, a2, b2. The residual
/// keeps every weight a in [0, 1] and every scale b positive; the curve and the error refuse a
/// zero b.
class CurveFittingSchulzFlory2nd : public GeneralCurveFit<CurveFittingSchulzFlory2nd, 4> {
 public:
  CurveFittingSchulzFlory2nd() = default;
  ~CurveFittingSchulzFlory2nd() override = default;

  static CurveFittingBase* Create();
  bool canEvaluate() const;
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "2nd Order Schulz-Flory Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using SchulzFlory2ndResidual = CurvePointResidual<CurveFittingSchulzFlory2nd, 4>;

}  // namespace kvNum
