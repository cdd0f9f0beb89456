/*
 * Declares an exponential decay parameterised by its half-life, with the solve left to the general
 * fit.
 */
#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = a + b / 2^(x/c) (fit type 215, "Half-Life Exponential").
class CurveFittingExponentialHalfLife : public GeneralCurveFit<CurveFittingExponentialHalfLife, 3> {
 public:
  CurveFittingExponentialHalfLife() = default;
  ~CurveFittingExponentialHalfLife() override = default;

  static CurveFittingBase* Create();

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Half-Life Exponential Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  // The start c is ln 2 / r for the rate r found; otherwise 0, 1, 1 is kept, since c divides x and
  // must not be zero.
  void startValues(const std::vector<double>& x, const std::vector<double>& y);
};

using ExpHalfLifeResidual = CurvePointResidual<CurveFittingExponentialHalfLife, 3>;

}  // namespace kvNum
