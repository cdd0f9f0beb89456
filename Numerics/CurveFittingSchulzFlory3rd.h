#pragma once

#include "SchulzFloryCurveFit.h"

namespace kvNum {

/// The 3rd-order Schulz-Flory fit (fit type 313), 3 terms.
class CurveFittingSchulzFlory3rd : public SchulzFloryCurveFit<CurveFittingSchulzFlory3rd, 3> {
 public:
  static CurveFittingBase* Create();
  static const char* seriesName() { return "3rd Order Schulz-Flory Curve"; }
};

using SchulzFlory3rdResidual = CurvePointResidual<CurveFittingSchulzFlory3rd, 6>;

}  // namespace kvNum
