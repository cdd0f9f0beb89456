/*
 * Runs the Ceres solves and computes the R² that the fits share, and supplies default answers for
 * the parts of the interface a fit leaves out. A Ceres-based fit hands its problem to
 * SolveAndEvaluate, which stores both reports in the object and returns the state that
 * isCurveFittedBySolveState later judges. The R² forms check sizes and then meet in one helper
 * that works on residuals. getCalculatedValues copies the published members out, so it gives the
 * results of a run only after the fit has stored them.
 */
#include "CurveFittingBase.h"

#include <ceres/ceres.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

namespace kvNum {

namespace {

// The standard lets hardware_concurrency return 0 when the count is unknown, and Ceres needs at
// least one thread.
int hardwareThreads() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

// R² from residuals: the shared formula of the three forms. The sums are taken over the values
// divided by the largest |y|, so that their squares stay within the range of doubles for data
// in any units (R² does not depend on them).
double r2FromResiduals(const std::vector<double>& y, const std::vector<double>& r) {
  // Reads r at every index of y, so callers check that the sizes agree first. Example: y = 1, 2, 3
  // with residuals 0, 0, 1 gives scale 3, mean 2/3, ssRes 1/9 and ssTot 2/9, hence 0.5.
  const std::size_t n = y.size();
  if (n == 0) return 0.0;
  double scale = 0.0;
  for (double v : y) scale = std::max(scale, std::fabs(v));
  // An infinite y ends here. A NaN slips past std::max, which keeps the old scale, but then spoils
  // the mean and is caught by the finite test on the sums.
  if (!std::isfinite(scale)) return 0.0;
  // All values are zero: dividing by 1 keeps the sums defined and leads to the constant-data case.
  if (scale == 0.0) scale = 1.0;
  double sum = 0.0;
  for (double v : y) sum += v / scale;
  const double mean = sum / static_cast<double>(n);
  double ssRes = 0.0, ssTot = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double ri = r[i] / scale, di = y[i] / scale - mean;
    ssRes += ri * ri;
    ssTot += di * di;
  }
  if (!std::isfinite(ssRes) || !std::isfinite(ssTot)) return 0.0;
  // The exact comparison works because constant nonzero data scale to exactly 1 or -1, so the mean
  // carries no rounding and every difference is exactly zero.
  if (ssTot == 0.0) {
    // Constant data: only a model that meets it (to rounding) explains it.
    const double exact = 16.0 * std::numeric_limits<double>::epsilon();
    return ssRes <= static_cast<double>(n) * exact * exact ? 1.0 : 0.0;
  }
  // Negative when the model fits worse than the mean of y does.
  return 1.0 - ssRes / ssTot;
}

}  // namespace

CurveFittingBase::CurveFittingBase() : _dGoodnessOfFit(0.0) {}

CurveFittingBase::~CurveFittingBase() = default;

// The three default solves report NotSolved, so a fit overrides just the argument shape it
// supports and a call with another shape fails without touching the results.
CurveFitSolveState CurveFittingBase::solveCurveFitting(CurveSolverType, const std::vector<int>&,
                                                       const std::vector<double>&,
                                                       const std::vector<double>&,
                                                       const cfSolverOptions&) {
  return NotSolved;
}

CurveFitSolveState CurveFittingBase::solveCurveFitting(CurveSolverType, const std::vector<double>&,
                                                       const std::vector<double>&,
                                                       const std::vector<double>&,
                                                       const cfSolverOptions&) {
  return NotSolved;
}

CurveFitSolveState CurveFittingBase::solveCurveFitting(CurveSolverType, const std::vector<int>&,
                                                       const std::vector<double>&,
                                                       const std::vector<double>&,
                                                       const std::vector<double>&,
                                                       const cfSolverOptions&) {
  return NotSolved;
}

// Both default series calls return false and leave the group as it was.
bool CurveFittingBase::calculateAndAddSeries(const std::vector<double>&, const std::vector<double>&,
                                             kvGph::CoreSeriesGroup*) {
  return false;
}

bool CurveFittingBase::calculateAndAddSeries(double, const std::vector<double>&,
                                             const std::vector<double>&, kvGph::CoreSeriesGroup*) {
  return false;
}

// Empties the reports only; the value vectors and the goodness keep their last contents.
void CurveFittingBase::clearReports() {
  _strBriefReport.clear();
  _strFullReport.clear();
}

// Ceres writes the solution into the parameter blocks that the problem refers to, so the caller
// reads it from its own storage. Limits and tolerances come from the options; the method and the
// linear solver are fixed here.
CurveFitSolveState CurveFittingBase::SolveAndEvaluate(const cfSolverOptions& options,
                                                      ceres::Problem& problem) {
  ceres::Solver::Options so;
  so.minimizer_type = ceres::TRUST_REGION;
  so.trust_region_strategy_type = ceres::LEVENBERG_MARQUARDT;
  so.linear_solver_type = ceres::DENSE_QR;
  so.max_num_refinement_iterations = 100;
  so.use_inner_iterations = false;
  so.check_gradients = false;
  so.minimizer_progress_to_stdout = true;
  so.num_threads = hardwareThreads();
  so.max_num_iterations = options.maxNumIterations;
  so.function_tolerance = options.functionTolerance;
  so.gradient_tolerance = options.gradientTolerance;
  so.parameter_tolerance = options.parameterTolerance;

  ceres::Solver::Summary summary;
  try {
    ceres::Solve(so, &problem, &summary);
  } catch (const std::system_error&) {
    // No thread to be had (the process limit reached): Ceres starts its threads before it
    // touches the parameters, and this thread alone solves.
    so.num_threads = 1;
    // The retry starts from a fresh summary so that the reports describe this run alone.
    summary = ceres::Solver::Summary();
    ceres::Solve(so, &problem, &summary);
  }
  // Stored before the state is decided, so a failed run can be explained too.
  _strBriefReport = summary.BriefReport();
  _strFullReport = summary.FullReport();
  // A run that stopped at its iteration limit is "usable" to Ceres but has not converged.
  const bool converged =
      summary.IsSolutionUsable() && summary.termination_type == ceres::CONVERGENCE;
  return converged ? Solved : NotUsable;
}

CurveFitSolveState CurveFittingBase::SolveAndEvaluate(
    const cfSolverOptions& options, ceres::Problem& problem,
    const std::vector<ceres::internal::ResidualBlock*>& blocks, std::vector<double>& residuals) {
  // The residuals are evaluated whatever this state is, so they also describe the point where an
  // unconverged run stopped.
  const CurveFitSolveState state = SolveAndEvaluate(options, problem);
  ceres::Problem::EvaluateOptions eo;
  // Sets which residuals are written and in what order; Ceres takes an empty list to mean all
  // blocks of the problem.
  eo.residual_blocks = blocks;
  eo.apply_loss_function = true;
  eo.num_threads = hardwareThreads();
  residuals.clear();
  try {
    problem.Evaluate(eo, nullptr, &residuals, nullptr, nullptr);
  } catch (const std::system_error&) {
    eo.num_threads = 1;  // as for the solve
    residuals.clear();
    problem.Evaluate(eo, nullptr, &residuals, nullptr, nullptr);
  }
  return state;
}

double CurveFittingBase::calculateR2(const std::vector<double>& y,
                                     const std::vector<double>& yFit) {
  // The upper limit is the largest 32-bit unsigned value, the range of the count in the form
  // below.
  if (y.size() > 4294967295u || y.size() != yFit.size()) return 0.0;
  std::vector<double> r(y.size());
  for (std::size_t i = 0; i < y.size(); ++i) r[i] = y[i] - yFit[i];
  return r2FromResiduals(y, r);
}

double CurveFittingBase::calculateR2(unsigned int n, const std::vector<double>& y,
                                     const std::vector<double>& residuals) {
  if (y.size() != n || residuals.size() != n) return 0.0;
  return r2FromResiduals(y, residuals);
}

// Block ends do not matter because R² is taken over all n points together.
double CurveFittingBase::calculateR2(unsigned int, unsigned int, unsigned int n,
                                     const std::vector<double>& y,
                                     const std::vector<double>& residuals) {
  return calculateR2(n, y, residuals);
}

bool CurveFittingBase::getCalculatedValues(std::vector<double>& initialValues,
                                           std::vector<double>& calculatedValues, double& goodness,
                                           std::string& briefReport,
                                           std::string& fullReport) const {
  goodness = _dGoodnessOfFit;
  return getCalculatedValues(initialValues, calculatedValues, briefReport, fullReport);
}

bool CurveFittingBase::getCalculatedValues(std::vector<double>& initialValues,
                                           std::vector<double>& calculatedValues,
                                           std::string& briefReport,
                                           std::string& fullReport) const {
  // The members are public, so a caller may pass one of them as its own destination; the address
  // tests skip such self-copies.
  if (&initialValues != &_vecInitialValues) initialValues = _vecInitialValues;
  if (&calculatedValues != &_vecCalculatedValues) calculatedValues = _vecCalculatedValues;
  if (&briefReport != &_strBriefReport) briefReport = _strBriefReport;
  if (&fullReport != &_strFullReport) fullReport = _strFullReport;
  return true;
}

bool CurveFittingBase::isCurveFittedBySolveState(CurveFitSolveState state) {
  // Outcomes 0 (zero residual) to 3 (converged) of the Levenberg-Marquardt layer count; 4
  // (trapped by degeneracy) and above do not.
  return state == Solved || (state >= LmOutcomeBase && state <= LmOutcomeBase + 3);
}

}  // namespace kvNum
