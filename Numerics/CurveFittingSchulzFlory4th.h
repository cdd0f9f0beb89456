#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// 4th-order Schulz-Flory distribution over x = log10 M (fit type 314): the sum of 4
/// terms ln10·a·(M/b)²·e^(−M/b), parameters a1, b1, …, a4, b4. The residual
/// keeps every weight a in [0, 1] and every scale b positive; the curve and the error refuse a
/// zero b.
class CurveFittingSchulzFlory4th : public GeneralCurveFit<CurveFittingSchulzFlory4th, 8> {
 public:
  CurveFittingSchulzFlory4th() = default;
  ~CurveFittingSchulzFlory4th() override = default;

  static CurveFittingBase* Create();
  bool canEvaluate() const;
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "4th Order Schulz-Flory Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using SchulzFlory4thResidual = CurvePointResidual<CurveFittingSchulzFlory4th, 8>;

}  // namespace kvNum
