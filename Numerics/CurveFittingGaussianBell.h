/*
 * Supplies `GeneralCurveFit` with the bell curve, its start values and its series name, with the
 * parameters ordered height, centre, width.
 */
#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = a·e^(−(x − b)² / (2·c²)) (fit type 221, "Gaussian").
class CurveFittingGaussianBell : public GeneralCurveFit<CurveFittingGaussianBell, 3> {
 public:
  CurveFittingGaussianBell() = default;
  ~CurveFittingGaussianBell() override = default;

  static CurveFittingBase* Create();

  // The width is a divisor, so it must not be zero; its sign has no effect.
  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Gaussian Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using GaussianBellResidual = CurvePointResidual<CurveFittingGaussianBell, 3>;

}  // namespace kvNum
