#pragma once

#include "SchulzFloryCurveFit.h"

namespace kvNum {

/// The 6th-order Schulz-Flory fit (fit type 316), 6 terms.
class CurveFittingSchulzFlory6th : public SchulzFloryCurveFit<CurveFittingSchulzFlory6th, 6> {
 public:
  static CurveFittingBase* Create();
  static const char* seriesName() { return "6th Order Schulz-Flory Curve"; }
};

using SchulzFlory6thResidual = CurvePointResidual<CurveFittingSchulzFlory6th, 12>;

}  // namespace kvNum
