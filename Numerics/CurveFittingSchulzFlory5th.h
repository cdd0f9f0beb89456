#pragma once

#include "SchulzFloryCurveFit.h"

namespace kvNum {

/// The 5th-order Schulz-Flory fit (fit type 315), 5 terms.
class CurveFittingSchulzFlory5th : public SchulzFloryCurveFit<CurveFittingSchulzFlory5th, 5> {
 public:
  static CurveFittingBase* Create();
  static const char* seriesName() { return "5th Order Schulz-Flory Curve"; }
};

using SchulzFlory5thResidual = CurvePointResidual<CurveFittingSchulzFlory5th, 10>;

}  // namespace kvNum
