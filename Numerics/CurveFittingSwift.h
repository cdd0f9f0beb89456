#pragma once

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
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Swift Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using SwiftResidual = CurvePointResidual<CurveFittingSwift, 3>;

}  // namespace kvNum
