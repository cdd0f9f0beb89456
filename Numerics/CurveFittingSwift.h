#pragma once

#include <cfloat>
#include <cmath>

#include "GeneralCurveFit.h"

namespace kvNum {

/// σ = K·(ε + ε0)^n (fit type 224, "Swift"); the residual refuses K ≤ 0 and n ≤ 0. Strains
/// must not be negative.
class CurveFittingSwift : public GeneralCurveFit<CurveFittingSwift, 3> {
 public:
  CurveFittingSwift() = default;
  ~CurveFittingSwift() override = default;

  static CurveFittingBase* Create();
  static bool inDomain(double x, double) { return x >= 0; }
  /// K and n, which the residual keeps positive, and ε0, which it keeps above minus the
  /// smallest strain of the data being solved.
  bool bounds(int i, double& lo, double& hi) const {
    lo = i == 1 ? _offsetFloor : DBL_MIN;
    hi = HUGE_VAL;
    return true;
  }
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Swift Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);

 private:
  double _offsetFloor = DBL_MIN;  ///< lower bound of ε0 for the data of the current solve
};

using SwiftResidual = CurvePointResidual<CurveFittingSwift, 3>;

}  // namespace kvNum
