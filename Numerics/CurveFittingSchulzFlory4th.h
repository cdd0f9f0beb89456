#pragma once

#include "SchulzFloryCurveFit.h"

namespace kvNum {

/// The 4th-order Schulz-Flory fit (fit type 314), 4 terms.
class CurveFittingSchulzFlory4th : public SchulzFloryCurveFit<CurveFittingSchulzFlory4th, 4> {
 public:
  static CurveFittingBase* Create();
  static const char* seriesName() { return "4th Order Schulz-Flory Curve"; }
};

using SchulzFlory4thResidual = CurvePointResidual<CurveFittingSchulzFlory4th, 8>;

}  // namespace kvNum
