#pragma once

#include "StraightLineCurveFit.h"

namespace kvNum {

/// Basic fit (fit type 201): holds the straight line p0 + p1·x; nothing is fitted.
class CurveFittingBasic : public StraightLineCurveFit<CurveFittingBasic> {
 public:
  CurveFittingBasic() = default;
  ~CurveFittingBasic() override = default;

  static CurveFittingBase* Create();

  static constexpr CurveFitType lmfitType = Polynomial1;
  static constexpr bool errorIsR2 = true;
  static constexpr bool publishesAlways = true;
};

}  // namespace kvNum
