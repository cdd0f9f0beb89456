#pragma once

#include "StraightLineCurveFit.h"

namespace kvNum {

/// Auto-smoothed spline (fit type 304): holds the straight line p0 + p1·x; no spline is computed.
class CurveFittingAutoSmoothedSpline : public StraightLineCurveFit<CurveFittingAutoSmoothedSpline> {
 public:
  CurveFittingAutoSmoothedSpline() = default;
  ~CurveFittingAutoSmoothedSpline() override = default;

  static CurveFittingBase* Create();

  static constexpr CurveFitType lmfitType = AutoSmoothedSpline;
  static constexpr bool errorIsR2 = true;
  static constexpr bool publishesAlways = true;
};

}  // namespace kvNum
