#pragma once

#include <cstdio>

namespace kvNum {

/// Control record of a Levenberg-Marquardt run.
struct lm_control_struct {
  double ftol;       ///< relative change of the sum of squares that counts as converged
  double xtol;       ///< relative change of the parameters that counts as converged
  double gtol;       ///< cosine between residual and Jacobian columns that counts as trapped
  double epsilon;    ///< relative step of the forward-difference Jacobian
  double stepbound;  ///< initial bound of the step, times the scaled norm of the parameters
  int patience;      ///< at most patience·(n_par + 1) function evaluations
  int scale_diag;    ///< non-zero: scale the parameters by the Jacobian's column norms
  FILE* msgfile;     ///< where progress goes (standard output when null)
  int verbosity;     ///< 0 quiet; bit 1 the outcome, bit 2 every step, bit 4 the residuals too
  int n_maxpri;      ///< parameters printed per line (−1: all)
  int m_maxpri;      ///< residuals printed (−1: all)
};

/// Result of a run.
struct lm_status_struct {
  double fnorm;   ///< norm of the residual vector at the returned parameters
  int nfev;       ///< function evaluations used
  int outcome;    ///< index into lm_infmsg
  int userbreak;  ///< set when the evaluation asked to stop
};

/// Outcome codes, in this order: 0 zero residual, 1 to 3 converged (sum of squares, parameters,
/// both), 4 trapped, 5 evaluation limit, 6 to 8 tolerance too small (function, parameters,
/// gradient), 9 out of memory, 10 improper input (m_dat < n_par among them), 11 stopped by the
/// evaluation, 12 a residual was not a finite number at the start or in the Jacobian (a trial
/// step to such residuals is rejected for a shorter one).
enum lm_outcome {
  lm_zero_residual = 0,
  lm_converged_f = 1,
  lm_converged_x = 2,
  lm_converged_fx = 3,
  lm_trapped = 4,
  lm_exhausted = 5,
  lm_ftol_too_small = 6,
  lm_xtol_too_small = 7,
  lm_gtol_too_small = 8,
  lm_no_memory = 9,
  lm_improper_input = 10,
  lm_user_break = 11,
  lm_not_finite = 12,
};

/// Defaults for double precision: tolerances 30·DBL_EPSILON, step bound 100, patience 100,
/// scaled parameters, quiet.
extern const lm_control_struct lm_control_double;

/// One message per outcome code.
extern const char* const lm_infmsg[13];

/// Residual callback: writes m_dat residuals for the parameters; setting *userbreak stops the
/// run.
using lm_evaluate_function = void (*)(const double* par, int m_dat, const void* data, double* fvec,
                                      int* userbreak);

/// Minimises the sum of squares of the m_dat residuals over the n_par parameters, starting from
/// and returning in `par`. Jacobians by forward differences.
void lmmin(int n_par, double* par, int m_dat, const void* data, lm_evaluate_function evaluate,
           const lm_control_struct* control, lm_status_struct* status);

}  // namespace kvNum
