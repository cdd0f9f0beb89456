/*
 * Supplies `GeneralCurveFit` with a saturating two-parameter curve, its start values and its
 * series name.
 */
#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = a·x / (x + b) (fit type 213, "Rectangular Hyperbola").
class CurveFittingMichaelisMenten : public GeneralCurveFit<CurveFittingMichaelisMenten, 2> {
 public:
  CurveFittingMichaelisMenten() = default;
  ~CurveFittingMichaelisMenten() override = default;

  static CurveFittingBase* Create();

  // The curve reaches half of a at x = b: a = 10, b = 2 and x = 2 give 5. At x = -b the divisor is
  // zero.
  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Michaelis-Menten Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using MichaelisMentenResidual = CurvePointResidual<CurveFittingMichaelisMenten, 2>;

}  // namespace kvNum
