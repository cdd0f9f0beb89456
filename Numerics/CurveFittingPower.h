#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = a·x^b (fit type 217, "Power"), solved in logarithms: ln y − (b·ln x + ln a). x and y must
/// be positive.
class CurveFittingPower : public GeneralCurveFit<CurveFittingPower, 2> {
 public:
  CurveFittingPower() = default;
  ~CurveFittingPower() override = default;

  static CurveFittingBase* Create();
  /// The exponent first, then the coefficient.
  void setParameters(double b, double a) { _param = {a, b}; }
  static bool inDomain(double x, double y) { return x > 0 && y > 0; }
  /// The residuals are logarithms, of order one in any units.
  static double residualScale(const std::vector<double>&) { return 1.0; }
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Power Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using PowerResidual = CurvePointResidual<CurveFittingPower, 2>;

}  // namespace kvNum
