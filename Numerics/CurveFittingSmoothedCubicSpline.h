#pragma once

#include "StraightLineCurveFit.h"

namespace kvNum {

/// Smoothed cubic spline (fit type 303): holds the straight line p0 + p1·x; no spline is computed.
class CurveFittingSmoothedCubicSpline
    : public StraightLineCurveFit<CurveFittingSmoothedCubicSpline> {
 public:
  CurveFittingSmoothedCubicSpline() = default;
  ~CurveFittingSmoothedCubicSpline() override = default;

  static CurveFittingBase* Create();

  static constexpr CurveFitType lmfitType = SmoothedCubicSpline;
  static constexpr bool errorIsR2 = false;
  static constexpr bool publishesAlways = false;
};

}  // namespace kvNum
