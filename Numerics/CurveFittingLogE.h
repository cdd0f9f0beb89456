#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = a + b·ln x (fit type 219, "Natural Logarithm"); x must be positive.
class CurveFittingLogE : public GeneralCurveFit<CurveFittingLogE, 2> {
 public:
  CurveFittingLogE() = default;
  ~CurveFittingLogE() override = default;

  static CurveFittingBase* Create();
  static bool inDomain(double x, double) { return x > 0; }

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Natural Logarithm Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using CurveLogEResidual = CurvePointResidual<CurveFittingLogE, 2>;

}  // namespace kvNum
