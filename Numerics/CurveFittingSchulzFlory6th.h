#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// 6th-order Schulz-Flory distribution over x = log10 M (fit type 316): the sum of 6
/// terms ln10·a·(M/b)²·e^(−M/b), parameters a1, b1, …, a6, b6. The residual
/// keeps every weight a in [0, 1] and every scale b positive; the curve and the error refuse a
/// zero b.
class CurveFittingSchulzFlory6th : public GeneralCurveFit<CurveFittingSchulzFlory6th, 12> {
 public:
  CurveFittingSchulzFlory6th() = default;
  ~CurveFittingSchulzFlory6th() override = default;

  static CurveFittingBase* Create();
  bool canEvaluate() const;
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "6th Order Schulz-Flory Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using SchulzFlory6thResidual = CurvePointResidual<CurveFittingSchulzFlory6th, 12>;

}  // namespace kvNum
