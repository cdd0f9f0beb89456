#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = d + (a − d) / (1 + (x/c)^b) (fit type 211, "Symmetrical Sigmoidal"). The residual refuses
/// c = 0 and slopes outside [−5, 5]; the curve and the error refuse c = 0.
class CurveFitting4PL : public GeneralCurveFit<CurveFitting4PL, 4> {
 public:
  CurveFitting4PL() = default;
  ~CurveFitting4PL() override = default;

  static CurveFittingBase* Create();
  bool canEvaluate() const { return _param[2] != 0; }
  /// The slope b, which the residual keeps within [−5, 5].
  static bool bounds(int i, double& lo, double& hi) {
    lo = -5;
    hi = 5;
    return i == 1;
  }
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Symmetrical Sigmoidal Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using Curve4PLResidual = CurvePointResidual<CurveFitting4PL, 4>;

}  // namespace kvNum
