#pragma once

#include "StraightLineCurveFit.h"

namespace kvNum {

/// Akima cubic spline (fit type 302): holds the straight line p0 + p1·x; no spline is computed.
class CurveFittingAkimaCubicSpline : public StraightLineCurveFit<CurveFittingAkimaCubicSpline> {
 public:
  CurveFittingAkimaCubicSpline() = default;
  ~CurveFittingAkimaCubicSpline() override = default;

  static CurveFittingBase* Create();

  static constexpr CurveFitType lmfitType = AkimaCubicSpline;
  static constexpr bool errorIsR2 = true;
  static constexpr bool publishesAlways = true;
};

}  // namespace kvNum
