/*
 * Runs four small fits on built-in data and prints what came out. The parabola fits go through
 * lmcurve and lmcurve_tyd, while the equation system and the plane call lmmin with their own
 * residual callbacks. Each run sets its own verbosity on a copy of lm_control_double, starts from
 * fixed parameters and lets the solver overwrite par before printing.
 */
#include "lmfitCurveParabola.h"

#include <cstdio>

#include "lmcurve.h"
#include "lmfitModels.h"

namespace kvNum {

namespace {

const double kT[9] = {-4, -3, -2, -1, 0, 1, 2, 3, 4};
const double kY[9] = {16.6, 9.9, 4.4, 1.1, 0, 1.1, 4.2, 9.3, 16.4};
const double kDy[9] = {4, 3, 2, 1, 2, 3, 4, 5, 6};

// Reaches evaluate_surface as an untyped pointer and is cast back there, so caller and callback
// must agree on this type.
struct SurfaceData {
  const double* x;
  const double* z;
  const double* y;
};
const double kSx[4] = {-1, -1, 1, 1};
const double kSz[4] = {-1, 1, -1, 1};
const double kSy[4] = {0, 1, 1, 2};

void printResults(const lm_status_struct& status, const double* par, int n) {
  std::printf("Results:\n");
  std::printf("status after %d function evaluations:\n  %s\n", status.nfev,
              lm_infmsg[status.outcome]);
  std::printf("obtained parameters:\n");
  for (int i = 0; i < n; ++i) std::printf("  par[%i] = %12g\n", i, par[i]);
  std::printf("obtained norm:\n  %12g\n", status.fnorm);
}

}  // namespace

// Both residuals vanish where y² + y = 1 with y = x², that is y ≈ 0.618 and x ≈ ±0.786; x enters
// only squared, so either sign solves the system.
void evaluate_nonlin1(const double* par, int, const void*, double* fvec, int*) {
  fvec[0] = par[0] * par[0] + par[1] * par[1] - 1;
  fvec[1] = par[1] - par[0] * par[0];
}

void evaluate_surface(const double* par, int m_dat, const void* data, double* fvec, int*) {
  const auto* d = static_cast<const SurfaceData*>(data);
  for (int i = 0; i < m_dat; ++i) fvec[i] = d->y[i] - f4(d->x[i], d->z[i], par);
}

void lmfitCurveParabola::solveCurve1() {
  double par[3] = {100, 0, -10};
  lm_control_struct control = lm_control_double;
  control.verbosity = 9;
  lm_status_struct status{};
  std::printf("Fitting ...\n");
  lmcurve(3, par, 9, kT, kY, f1, &control, &status);
  printResults(status, par, 3);
  std::printf("fitting data as follows:\n");
  for (int i = 0; i < 9; ++i)
    std::printf("  t[%2d]=%4g y=%6g fit=%10g residue=%12g\n", i, kT[i], kY[i], f1(kT[i], par),
                kY[i] - f1(kT[i], par));
}

void lmfitCurveParabola::solveCurve2() {
  double par[3] = {100, 0, -10};
  lm_control_struct control = lm_control_double;
  control.verbosity = 1;
  lm_status_struct status{};
  std::printf("Fitting ...\n");
  lmcurve_tyd(3, par, 9, kT, kY, kDy, f1, &control, &status);
  printResults(status, par, 3);
  std::printf("fitting data as follows:\n");
  for (int i = 0; i < 9; ++i) {
    // The solver minimises the last column printed below, not the plain residue: at t = −4, where
    // dy is 4, a residue of 0.4 counts as 0.1.
    const double fit = f1(kT[i], par);
    std::printf("  t[%1d]=%2g y=%5.1f+-%4.1f fit=%8.5f residue=%8.4f weighed=%8.4f\n", i, kT[i],
                kY[i], kDy[i], fit, kY[i] - fit, (kY[i] - fit) / kDy[i]);
  }
}

void lmfitCurveParabola::solveCurve3() {
  // At x = 0 the true derivatives by x are zero. The forward difference in lmmin takes a small
  // step h and gets about h and −h, so that column of the Jacobian does not vanish.
  double par[2] = {0, 0};
  lm_control_struct control = lm_control_double;
  control.verbosity = 31;
  lm_status_struct status{};
  std::printf("Minimization:\n");
  lmmin(2, par, 2, nullptr, evaluate_nonlin1, &control, &status);
  std::printf("\n");
  std::printf("lmmin status after %d function evaluations:\n  %s\n", status.nfev,
              lm_infmsg[status.outcome]);
  std::printf("\n");
  std::printf("Solution:\n");
  std::printf("  x = %19.11f\n", par[0]);
  std::printf("  y = %19.11f\n", par[1]);
  std::printf("  d = %19.11f => ", status.fnorm);
  // Convergence alone does not mean the equations hold, since a minimum of the squares can have a
  // positive norm; the norm itself must be near 0.
  if (status.fnorm >= control.ftol)
    std::printf("not a valid solution, try other starting values\n");
  else
    std::printf("valid, though not the only solution: try other starting values\n");
}

void lmfitCurveParabola::solveCurve4() {
  double par[3] = {-1, 0, 1};
  lm_control_struct control = lm_control_double;
  control.verbosity = 9;
  lm_status_struct status{};
  // The four points lie exactly on the plane 1 + 0.5·x + 0.5·z, for example 2 at (1, 1), so a good
  // fit has a norm near 0.
  const SurfaceData data{kSx, kSz, kSy};
  std::printf("Fitting:\n");
  lmmin(3, par, 4, &data, evaluate_surface, &control, &status);
  std::printf("\n");
  printResults(status, par, 3);
  std::printf("fitting data as follows:\n");
  for (int i = 0; i < 4; ++i) {
    const double fit = f4(kSx[i], kSz[i], par);
    std::printf("  t[%2d]=%12g,%12g y=%12g fit=%12g residue=%12g\n", i, kSx[i], kSz[i], kSy[i], fit,
                kSy[i] - fit);
  }
}

int lmfitCurveParabola::solveCurveNeohookean() { return -1; }

}  // namespace kvNum
