/*
 * Fits a curve f to points by handing lmmin a callback that computes the residuals; the unweighted
 * entry is the weighted one with a null dy.
 */
#include "lmcurve.h"

namespace kvNum {

namespace {

struct CurveData {
  const double* t;
  const double* y;
  const double* dy;  // null: unweighted
  lm_curve_function f;
};

void evaluateCurve(const double* par, int m_dat, const void* data, double* fvec, int*) {
  const auto* d = static_cast<const CurveData*>(data);
  for (int i = 0; i < m_dat; ++i) {
    // With y = 5, f = 4 and dy = 0.5 the residual is 2, so a small dy makes a point count more.
    fvec[i] = d->y[i] - d->f(d->t[i], par);
    if (d->dy) fvec[i] /= d->dy[i];
  }
}

}  // namespace

void lmcurve(int n_par, double* par, int m_dat, const double* t, const double* y,
             lm_curve_function f, const lm_control_struct* control, lm_status_struct* status) {
  lmcurve_tyd(n_par, par, m_dat, t, y, nullptr, f, control, status);
}

void lmcurve_tyd(int n_par, double* par, int m_dat, const double* t, const double* y,
                 const double* dy, lm_curve_function f, const lm_control_struct* control,
                 lm_status_struct* status) {
  // Null arrays are accepted when there are no points; that call still reaches lmmin.
  if (m_dat > 0 && (!t || !y || !f)) {
    if (status) *status = {0.0, 0, lm_improper_input, 0};
    return;
  }
  const CurveData data{t, y, dy, f};
  lmmin(n_par, par, m_dat, &data, evaluateCurve, control, status);
}

}  // namespace kvNum
