#pragma once

#include <string>
#include <vector>

#include "CurveFitDefinition.h"

namespace kvNum {

/// One Levenberg-Marquardt routine for the general curves of the kinds 211 to 217 and 219 to 222.
class lmfitCurveNonlinear {
 public:
  lmfitCurveNonlinear() = default;
  ~lmfitCurveNonlinear() = default;

  /// NotImplemented (outputs untouched) for any other type. InvalidInput when the counts are
  /// negative or sum to 0, x and y do not hold that many values, a value is not finite or fewer
  /// points than parameters remain (217, 220 and 221 keep only the points their logarithms
  /// allow). Otherwise LmOutcomeBase + outcome with the fitted parameters.
  static CurveFitSolveState solveCurveNonlinear(CurveFitType type, const std::vector<int>& counts,
                                                const std::vector<double>& x,
                                                const std::vector<double>& y, std::string& report,
                                                double& norm, std::vector<double>& parameters);
};

}  // namespace kvNum
