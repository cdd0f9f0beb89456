#include "lmmin.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <unsupported/Eigen/LevenbergMarquardt>

namespace kvNum {

const lm_control_struct lm_control_double = {30 * DBL_EPSILON,
                                             30 * DBL_EPSILON,
                                             30 * DBL_EPSILON,
                                             30 * DBL_EPSILON,
                                             100.0,
                                             100,
                                             1,
                                             nullptr,
                                             0,
                                             -1,
                                             -1};

const char* const lm_infmsg[13] = {
    "zero residual: the model meets every data point",
    "converged: the sum of squares changes less than the tolerance",
    "converged: the parameters change less than the tolerance",
    "converged: sum of squares and parameters both change less than the tolerance",
    "trapped: the residual is orthogonal to the Jacobian (degenerate problem)",
    "stopped: the number of function evaluations reached its limit",
    "failed: the function tolerance is too small to reduce the sum of squares further",
    "failed: the parameter tolerance is too small to improve the solution further",
    "failed: the gradient tolerance is too small to improve the solution further",
    "failed: not enough memory",
    "failed: improper input (sizes, tolerances or fewer data points than parameters)",
    "stopped: the evaluation asked to break",
    "failed: a residual is not a finite number",
};

namespace {

enum class StopReason { None, UserBreak, NotFinite };

// The QR factorisation of the Jacobian as the minimiser uses it, with the rank of a MINPACK-style
// Levenberg-Marquardt step: the number of non-zero diagonal entries of R. Eigen's own rank cuts
// off, relative to the largest column, every column below about ε times its norm, and the
// Gauss-Newton step then leaves that parameter where it is: a tiny coefficient of a large basis
// beside an exponent never moved, and the run "converged" far from the least squares. The trust
// region bounds the step where the Jacobian is nearly singular.
class ExactRankQR : public Eigen::ColPivHouseholderQR<Eigen::MatrixXd> {
 public:
  template <typename Matrix>
  explicit ExactRankQR(const Matrix& jacobian)
      : Eigen::ColPivHouseholderQR<Eigen::MatrixXd>(jacobian) {}

  Eigen::Index rank() const {
    const Eigen::Index size = std::min(matrixR().rows(), matrixR().cols());
    Eigen::Index r = 0;
    while (r < size && matrixR().coeff(r, r) != 0.0) ++r;
    return r;
  }
};

// The residual callback as Eigen's functor, with a forward-difference Jacobian that reuses the
// residuals of the point it is asked about (the last one evaluated, as the minimiser works).
// Residuals that are not finite end the run at the start and in the Jacobian; at a trial step
// they are handed to the minimiser, whose norm of them is then no decrease, so that it rejects
// the step and tries a shorter one, as MINPACK does.
struct CallbackFunctor : Eigen::DenseFunctor<double> {
  using QRSolver = ExactRankQR;

  CallbackFunctor(int n, int m, const void* data, lm_evaluate_function evaluate, double epsilon)
      : Eigen::DenseFunctor<double>(n, m), data(data), evaluate(evaluate), step(epsilon) {}

  int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& fvec) {
    fvec.resize(values());
    int userbreak = 0;
    evaluate(x.data(), values(), data, fvec.data(), &userbreak);
    if (userbreak) {
      stop = StopReason::UserBreak;
      return -1;
    }
    if (!fvec.allFinite()) {
      if (started && !inJacobian) return 0;
      stop = StopReason::NotFinite;
      return -1;
    }
    started = true;
    lastX = x;
    lastF = fvec;
    return 0;
  }

  int df(const Eigen::VectorXd& x, Eigen::MatrixXd& fjac) {
    struct Flag {
      bool& f;
      explicit Flag(bool& f) : f(f) { f = true; }
      ~Flag() { f = false; }
    } jacobian(inJacobian);
    int evaluations = 0;
    if (lastX.size() != x.size() || lastX != x) {
      Eigen::VectorXd f0;
      if ((*this)(x, f0) < 0) return -1;
      ++evaluations;
    }
    const Eigen::VectorXd f0 = lastF;
    const Eigen::VectorXd x0 = x;
    const double eps = std::sqrt(std::max(step, DBL_EPSILON));
    fjac.resize(values(), inputs());
    Eigen::VectorXd xt = x0, ft;
    for (int j = 0; j < inputs(); ++j) {
      double h = eps * std::fabs(x0[j]);
      if (h == 0.0) h = eps;
      xt[j] = x0[j] + h;
      if ((*this)(xt, ft) < 0) return -1;
      ++evaluations;
      fjac.col(j) = (ft - f0) / h;
      xt[j] = x0[j];
    }
    // Leave the cache at the point the minimiser stands on.
    lastX = x0;
    lastF = f0;
    return evaluations;
  }

  const void* data;
  lm_evaluate_function evaluate;
  double step;
  StopReason stop = StopReason::None;
  bool started = false;     // the start's residuals were finite
  bool inJacobian = false;  // df is evaluating
  Eigen::VectorXd lastX, lastF;
};

int outcomeOf(Eigen::LevenbergMarquardtSpace::Status status) {
  using namespace Eigen::LevenbergMarquardtSpace;
  switch (status) {
    case RelativeReductionTooSmall:
      return lm_converged_f;
    case RelativeErrorTooSmall:
      return lm_converged_x;
    case RelativeErrorAndReductionTooSmall:
      return lm_converged_fx;
    case CosinusTooSmall:
      return lm_trapped;
    case TooManyFunctionEvaluation:
      return lm_exhausted;
    case FtolTooSmall:
      return lm_ftol_too_small;
    case XtolTooSmall:
      return lm_xtol_too_small;
    case GtolTooSmall:
      return lm_gtol_too_small;
    case UserAsked:
      return lm_user_break;
    default:
      return lm_improper_input;
  }
}

void printVector(FILE* out, const char* label, const double* v, int n, int maxpri) {
  const int shown = maxpri < 0 ? n : std::min(n, maxpri);
  std::fprintf(out, "%s", label);
  for (int i = 0; i < shown; ++i) std::fprintf(out, " %.10g", v[i]);
  if (shown < n) std::fprintf(out, " ...");
  std::fprintf(out, "\n");
}

}  // namespace

void lmmin(int n_par, double* par, int m_dat, const void* data, lm_evaluate_function evaluate,
           const lm_control_struct* control, lm_status_struct* status) {
  if (!status) return;
  status->fnorm = 0.0;
  status->nfev = 0;
  status->outcome = lm_improper_input;
  status->userbreak = 0;
  const lm_control_struct& c = control ? *control : lm_control_double;
  if (n_par <= 0 || m_dat < n_par || !par || !evaluate || !(c.ftol >= 0) || !(c.xtol >= 0) ||
      !(c.gtol >= 0) || !(c.stepbound > 0) || c.patience <= 0)
    return;
  FILE* out = c.msgfile ? c.msgfile : stdout;

  try {
    Eigen::VectorXd x = Eigen::Map<const Eigen::VectorXd>(par, n_par);
    if (!x.allFinite()) {
      status->outcome = lm_not_finite;
      return;
    }
    CallbackFunctor functor(n_par, m_dat, data, evaluate, c.epsilon);
    Eigen::LevenbergMarquardt<CallbackFunctor> lm(functor);
    lm.setFtol(c.ftol);
    lm.setXtol(c.xtol);
    lm.setGtol(c.gtol);
    lm.setFactor(c.stepbound);
    lm.setEpsilon(c.epsilon);
    lm.setMaxfev(static_cast<Eigen::Index>(c.patience) * (n_par + 1));
    if (!c.scale_diag) {
      lm.setExternalScaling(true);
      lm.diag().setOnes(n_par);
    }

    auto st = lm.minimizeInit(x);
    int outcome = -1;
    if (st == Eigen::LevenbergMarquardtSpace::ImproperInputParameters)
      outcome = lm_improper_input;
    else if (st == Eigen::LevenbergMarquardtSpace::UserAsked)
      outcome = lm_user_break;
    else if (lm.fnorm() <= DBL_MIN)
      outcome = lm_zero_residual;
    int step = 0;
    while (outcome < 0) {
      st = lm.minimizeOneStep(x);
      if ((c.verbosity & 2) && st != Eigen::LevenbergMarquardtSpace::UserAsked) {
        std::fprintf(out, "lmmin step %d: evaluations %ld, norm %.10g\n", ++step,
                     static_cast<long>(lm.nfev()), lm.fnorm());
        printVector(out, "  parameters:", x.data(), n_par, c.n_maxpri);
        if (c.verbosity & 4) printVector(out, "  residuals:", lm.fvec().data(), m_dat, c.m_maxpri);
      }
      if (lm.fnorm() <= DBL_MIN && st != Eigen::LevenbergMarquardtSpace::UserAsked)
        outcome = lm_zero_residual;
      else if (st != Eigen::LevenbergMarquardtSpace::Running)
        outcome = outcomeOf(st);
    }
    if (outcome == lm_user_break && functor.stop == StopReason::NotFinite) outcome = lm_not_finite;
    if (outcome == lm_user_break) status->userbreak = 1;

    for (int i = 0; i < n_par; ++i) par[i] = x[i];
    status->fnorm = lm.fnorm();
    status->nfev = static_cast<int>(lm.nfev());
    status->outcome = outcome;
  } catch (const std::bad_alloc&) {
    status->outcome = lm_no_memory;
  }
  if (c.verbosity & 1)
    std::fprintf(out, "lmmin: %d parameters, %d residuals, %d evaluations, norm %.10g: %s\n", n_par,
                 m_dat, status->nfev, status->fnorm, lm_infmsg[status->outcome]);
}

}  // namespace kvNum
