#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// 5th-order Schulz-Flory distribution over x = log10 M (fit type 315): the sum of 5
/// terms ln10·a·(M/b)²·e^(−M/b), parameters a1, b1, …, a5, b5. The residual
/// keeps every weight a in [0, 1] and every scale b positive; the curve and the error refuse a
/// zero b.
class CurveFittingSchulzFlory5th : public GeneralCurveFit<CurveFittingSchulzFlory5th, 10> {
 public:
  CurveFittingSchulzFlory5th() = default;
  ~CurveFittingSchulzFlory5th() override = default;

  static CurveFittingBase* Create();
  bool canEvaluate() const;
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "5th Order Schulz-Flory Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using SchulzFlory5thResidual = CurvePointResidual<CurveFittingSchulzFlory5th, 10>;

}  // namespace kvNum
