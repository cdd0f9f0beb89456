#pragma once

#include <cfloat>
#include <cmath>

#include "GeneralCurveFit.h"

namespace kvNum {

/// σ = α·K·(ε + ε0)^n + (1 − α)·(σ0 + Q·(1 − e^(−β·ε))) (fit type 226, "Swift-Voce"),
/// parameters K, ε0, n, σ0, Q, β, α. The residual refuses K, n, σ0, Q, β ≤ 0 and α outside
/// [0, 1]. Strains must not be negative. Only α·K, (1 − α)·σ0 and (1 − α)·Q are determined by
/// data; α stays where the start puts it unless the data say otherwise.
class CurveFittingSwiftVoce : public GeneralCurveFit<CurveFittingSwiftVoce, 7> {
 public:
  CurveFittingSwiftVoce() = default;
  ~CurveFittingSwiftVoce() override = default;

  static CurveFittingBase* Create();
  static bool inDomain(double x, double) { return x >= 0; }
  /// K, n, σ0, Q and β, which the residual keeps positive, α within [0, 1], and ε0 above minus
  /// the smallest strain of the data being solved.
  bool bounds(int i, double& lo, double& hi) const {
    lo = i == 6 ? 0 : i == 1 ? _offsetFloor : DBL_MIN;
    hi = i == 6 ? 1 : HUGE_VAL;
    return true;
  }
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Swift-Voce Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);

 private:
  double _offsetFloor = DBL_MIN;  ///< lower bound of ε0 for the data of the current solve
};

using SwiftVoceResidual = CurvePointResidual<CurveFittingSwiftVoce, 7>;

}  // namespace kvNum
