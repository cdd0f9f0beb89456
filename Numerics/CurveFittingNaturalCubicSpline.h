#pragma once

#include "StraightLineCurveFit.h"

namespace kvNum {

/// Natural cubic spline (fit type 301): holds the straight line p0 + p1·x; no spline is computed.
class CurveFittingNaturalCubicSpline : public StraightLineCurveFit<CurveFittingNaturalCubicSpline> {
 public:
  CurveFittingNaturalCubicSpline() = default;
  ~CurveFittingNaturalCubicSpline() override = default;

  static CurveFittingBase* Create();

  static constexpr CurveFitType lmfitType = NaturalCubicSpline;
  static constexpr bool errorIsR2 = false;
  static constexpr bool publishesAlways = true;
};

}  // namespace kvNum
