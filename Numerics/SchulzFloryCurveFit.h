#pragma once

#include "CurveModels.h"
#include "GeneralCurveFit.h"
#include "SchulzFloryStartValues.h"

namespace kvNum {

/// The shared body of the Schulz-Flory fits of order N over x = log10 M: the sum of N terms
/// ln10·a·(M/b)²·e^(−M/b), parameters a1, b1, …, aN, bN. The residual keeps every weight a in
/// [0, 1] and every scale b positive; the curve and the error refuse a zero b. `Fit` supplies
/// Create() and seriesName().
template <class Fit, int N>
class SchulzFloryCurveFit : public GeneralCurveFit<Fit, 2 * N> {
 public:
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;

  template <typename T>
  static T model(const T* p, double x) {
    T sum = T(0);
    for (int k = 0; k < N; ++k) sum += curve_models::schulzFloryTerm(x, p[2 * k], p[2 * k + 1]);
    return sum;
  }
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r) {
    for (int k = 0; k < N; ++k)
      if (p[2 * k] < T(0) || p[2 * k] > T(1) || !(p[2 * k + 1] > T(0))) return false;
    r[0] = T(y) - model(p, x);
    return true;
  }
  /// The weights a, which the residual keeps in [0, 1].
  static bool bounds(int i, double& lo, double& hi) {
    if (i % 2) return false;
    lo = 0;
    hi = 1;
    return true;
  }
  bool canEvaluate() const {
    for (int k = 0; k < N; ++k)
      if (this->_param[2 * k + 1] == 0) return false;
    return true;
  }
  /// Model values at x; false and an empty y when a scale is 0.
  bool calculateY(const std::vector<double>& x, std::vector<double>& y) const {
    y.clear();
    return GeneralCurveFit<Fit, 2 * N>::calculateY(x, y);
  }
  void startValues(const std::vector<double>& x, const std::vector<double>& y) {
    schulzFloryStart(x, y, N, this->_param.data());
  }
};

}  // namespace kvNum
