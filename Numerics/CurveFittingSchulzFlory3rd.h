#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// 3rd-order Schulz-Flory distribution over x = log10 M (fit type 313): the sum of 3
/// terms ln10·a·(M/b)²·e^(−M/b), parameters a1, b1, …, a3, b3. The residual
/// keeps every weight a in [0, 1] and every scale b positive; the curve and the error refuse a
/// zero b.
class CurveFittingSchulzFlory3rd : public GeneralCurveFit<CurveFittingSchulzFlory3rd, 6> {
 public:
  CurveFittingSchulzFlory3rd() = default;
  ~CurveFittingSchulzFlory3rd() override = default;

  static CurveFittingBase* Create();
  bool canEvaluate() const;
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "3rd Order Schulz-Flory Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using SchulzFlory3rdResidual = CurvePointResidual<CurveFittingSchulzFlory3rd, 6>;

}  // namespace kvNum
