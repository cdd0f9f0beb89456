#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = d + (a − d) / (1 + (x/c)^b)^g (fit type 212, "Asymmetrical Sigmoidal"). The residual
/// refuses c = 0 and slopes b, g outside [−5, 5].
class CurveFitting5PL : public GeneralCurveFit<CurveFitting5PL, 5> {
 public:
  CurveFitting5PL() = default;
  ~CurveFitting5PL() override = default;

  static CurveFittingBase* Create();
  /// The slopes b and g, which the residual keeps within [−5, 5].
  static bool bounds(int i, double& lo, double& hi) {
    lo = -5;
    hi = 5;
    return i == 1 || i == 4;
  }
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Asymmetrical Sigmoidal Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using Curve5PLResidual = CurvePointResidual<CurveFitting5PL, 5>;

}  // namespace kvNum
