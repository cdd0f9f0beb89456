#pragma once

#include "SchulzFloryCurveFit.h"

namespace kvNum {

/// The 2nd-order Schulz-Flory fit (fit type 312), 2 terms.
class CurveFittingSchulzFlory2nd : public SchulzFloryCurveFit<CurveFittingSchulzFlory2nd, 2> {
 public:
  static CurveFittingBase* Create();
  static const char* seriesName() { return "2nd Order Schulz-Flory Curve"; }
};

using SchulzFlory2ndResidual = CurvePointResidual<CurveFittingSchulzFlory2nd, 4>;

}  // namespace kvNum
