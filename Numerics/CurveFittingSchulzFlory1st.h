#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// 1st-order Schulz-Flory distribution over x = log10 M (fit type 311): the sum of 1
/// term ln10·a·(M/b)²·e^(−M/b), parameters a1, b1. The residual
/// keeps every weight a in [0, 1] and every scale b positive; the curve and the error refuse a
/// zero b.
class CurveFittingSchulzFlory1st : public GeneralCurveFit<CurveFittingSchulzFlory1st, 2> {
 public:
  CurveFittingSchulzFlory1st() = default;
  ~CurveFittingSchulzFlory1st() override = default;

  static CurveFittingBase* Create();
  bool canEvaluate() const;
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "1st Order Schulz-Flory Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using SchulzFlory1stResidual = CurvePointResidual<CurveFittingSchulzFlory1st, 2>;

}  // namespace kvNum
