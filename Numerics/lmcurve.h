#pragma once

#include "lmmin.h"

namespace kvNum {

/// A model y = f(t; par).
using lm_curve_function = double (*)(double t, const double* par);

/// Fits f to the points (t_i, y_i) by least squares of y_i − f(t_i).
void lmcurve(int n_par, double* par, int m_dat, const double* t, const double* y,
             lm_curve_function f, const lm_control_struct* control, lm_status_struct* status);

/// The same with uncertainties: the residuals are (y_i − f(t_i)) / dy_i.
void lmcurve_tyd(int n_par, double* par, int m_dat, const double* t, const double* y,
                 const double* dy, lm_curve_function f, const lm_control_struct* control,
                 lm_status_struct* status);

}  // namespace kvNum
