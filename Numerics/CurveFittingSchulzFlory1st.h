#pragma once

#include "SchulzFloryCurveFit.h"

namespace kvNum {

/// The 1st-order Schulz-Flory fit (fit type 311), 1 term.
class CurveFittingSchulzFlory1st : public SchulzFloryCurveFit<CurveFittingSchulzFlory1st, 1> {
 public:
  static CurveFittingBase* Create();
  static const char* seriesName() { return "1st Order Schulz-Flory Curve"; }
};

using SchulzFlory1stResidual = CurvePointResidual<CurveFittingSchulzFlory1st, 2>;

}  // namespace kvNum
