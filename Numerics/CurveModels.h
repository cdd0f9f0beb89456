#pragma once

// Model formulas of the general curve fits, templated on the scalar so that the solve (Ceres
// jets) and the curves (doubles) evaluate the same expression. x is always a plain double.

#include <cmath>
#include <numbers>

namespace kvNum::curve_models {

/// c0 + c1·x + … + cd·x^d, powers by repeated multiplication, summed from the constant up.
template <typename T>
T polynomial(const T* c, int degree, double x) {
  T sum = c[0];
  double power = 1;
  for (int j = 1; j <= degree; ++j) {
    power *= x;
    sum += c[j] * power;
  }
  return sum;
}

/// (x/c)^b of the sigmoids; at x = 0 its limit for b ≠ 0 (0 for b > 0, +∞ for b < 0).
template <typename T>
T sigmoidPower(double x, const T& b, const T& c) {
  using std::pow;
  if (x == 0) return b > T(0) ? T(0) : b < T(0) ? T(HUGE_VAL) : T(1);
  return pow(T(x) / c, b);
}

/// d + (a − d) / (1 + (x/c)^b)^g.
template <typename T>
T sigmoid(double x, const T& a, const T& b, const T& c, const T& d, const T& g) {
  using std::pow;
  const T u = sigmoidPower(x, b, c);
  if (!(u < T(HUGE_VAL))) return d;
  return d + (a - d) / pow(T(1) + u, g);
}

/// One Schulz-Flory term over x = log10 M: ln10 · a · (M/b)² · exp(−M/b).
template <typename T>
T schulzFloryTerm(double x, const T& a, const T& b) {
  using std::exp;
  const double ln10 = std::numbers::ln10;
  const double m = std::pow(10.0, x);
  return ln10 * a / (b * b) * exp(2 * ln10 * x - m / b);
}

/// Log-normal density over ln x with median a, geometric standard deviation b and area c:
/// c / (√(2π)·|ln b|) · exp(−(ln x − ln a)² / (2·ln²b)).
template <typename T>
T logNormal(double x, const T& a, const T& b, const T& c) {
  using std::abs;
  using std::exp;
  using std::log;
  const T s = abs(log(b));
  const T u = (T(std::log(x)) - log(a)) / s;
  return c / (std::sqrt(2 * std::numbers::pi) * s) * exp(T(-0.5) * u * u);
}

}  // namespace kvNum::curve_models
