#pragma once

namespace kvNum {

/// Residuals of the two equations x² + y² − 1 = 0 and y − x² = 0 (no data).
void evaluate_nonlin1(const double* par, int m_dat, const void* data, double* fvec, int* userbreak);
/// Residuals y − f4(x, z, par) of the plane through the demonstration points.
void evaluate_surface(const double* par, int m_dat, const void* data, double* fvec, int* userbreak);

/// Built-in demonstration fits of the Levenberg-Marquardt layer; they print to standard output.
class lmfitCurveParabola {
 public:
  lmfitCurveParabola() = default;
  ~lmfitCurveParabola() = default;

  /// A parabola through nine points.
  static void solveCurve1();
  /// The same points weighted by their uncertainties.
  static void solveCurve2();
  /// Two nonlinear equations in two unknowns.
  static void solveCurve3();
  /// A plane through four points.
  static void solveCurve4();
  /// Does nothing; answers −1.
  static int solveCurveNeohookean();
};

}  // namespace kvNum
