#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// Log-normal size distribution (fit type 222, "Log-Normal Size Distribution"): the density over
/// ln x with median a, geometric standard deviation b and area c,
/// y = c / (√(2π)·ln b) · exp(−(ln x − ln a)² / (2·ln²b)), fitted with a Cauchy loss of scale
/// 0.5. The residual refuses a ≤ 0 and b ≤ 1; x must be positive. The drawn curve is the
/// cumulative distribution, starting at the value s given with it; the error measure is the R²
/// of the density.
class CurveFittingLogNormalDistribution
    : public GeneralCurveFit<CurveFittingLogNormalDistribution, 3> {
 public:
  CurveFittingLogNormalDistribution() = default;
  ~CurveFittingLogNormalDistribution() override = default;

  static CurveFittingBase* Create();

  /// The density curve is not drawn: false.
  bool calculateAndAddSeries(const std::vector<double>& x, const std::vector<double>& parameters,
                             kvGph::CoreSeriesGroup* group) override;
  /// The cumulative curve from s over x with the first three parameters (stored, with s, when
  /// the group exists and there are at least three); false for an empty x.
  bool calculateAndAddSeries(double s, const std::vector<double>& x,
                             const std::vector<double>& parameters,
                             kvGph::CoreSeriesGroup* group) override;
  /// The cumulative curve: Y[0] = s, Y[i] = Y[i−1] + (ln x[i] − ln x[i−1])·density(x[i]).
  /// False for an empty x.
  bool calculateY(const std::vector<double>& x, std::vector<double>& y) const;

  template <typename T>
  static T model(const T* p, double x);
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);
  static bool inDomain(double x, double) { return x > 0; }
  static constexpr double cauchyScale = 0.5;
  static const char* seriesName() { return "Log-Normal Distribution Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);

 private:
  double _dS = 0.0;  ///< start value of the cumulative curve
};

using CurveLogNormalResidual = CurvePointResidual<CurveFittingLogNormalDistribution, 3>;

}  // namespace kvNum
