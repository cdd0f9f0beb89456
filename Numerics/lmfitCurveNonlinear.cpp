/*
 * Fits one of eleven curve kinds to x and y by least squares. The curve type selects a
 * NonlinearKind, whose transform decides which points survive and in which coordinates, and whose
 * model is the matching function there. Starting values, points and model go to lmcurve, and a
 * coefficient fitted as a logarithm is turned back before the result is returned.
 */
#include "lmfitCurveNonlinear.h"

#include <cmath>
#include <set>

#include "lmcurve.h"
#include "lmfitModels.h"

namespace kvNum {

namespace {

// Points transformed for the logarithmic fits.
enum class Transform { None, LogLog, LogY };

struct NonlinearKind {
  int parameterCount;
  double start[5];
  lm_curve_function model;
  Transform transform;
};

bool kindOf(CurveFitType type, NonlinearKind& kind) {
  switch (type) {
    case Curve4PL:
      kind = {4, {1, 1, 1, 0}, nl4pl, Transform::None};
      return true;
    case Curve5PL:
      kind = {5, {1, 2, 1, 0, 0.5}, nl5pl, Transform::None};
      return true;
    case MichaelisMenten:
      kind = {2, {1, 1}, nlmichaelismenten, Transform::None};
      return true;
    case ExponentialBasic:
      kind = {3, {0, 0, 0}, nlexponentialbasic, Transform::None};
      return true;
    case ExponentialHalfLife:
      kind = {3, {1, 1, 1}, nlexponentialhalflife, Transform::None};
      return true;
    case ExponentialProportionalRate:
      kind = {3, {1, 1, 1}, nlexponentialproportional, Transform::None};
      return true;
    // y = a·x^b becomes ln y = ln a + b·ln x, so the model is a straight line and p[0] is ln a.
    // Transform and model must change together.
    case Power:
      kind = {2, {1, 1}, nlpower2, Transform::LogLog};
      return true;
    case LogE:
      kind = {2, {1, 1}, nlloge, Transform::None};
      return true;
    case Exponential:
      kind = {2, {1, 1}, nlexponential, Transform::LogY};
      return true;
    case GaussianBell:
      kind = {3, {1, 1, 1}, nlgaussainbell, Transform::LogY};
      return true;
    // The points stay as they are, yet p[0] is still a logarithm, that of the median. p[1] starts
    // at 2 because the density divides by ln p[1], which is 0 at 1.
    case LogNormalDistribution:
      kind = {3, {1, 2, 1}, nllognormal, Transform::None};
      return true;
    default:
      return false;
  }
}

}  // namespace

CurveFitSolveState lmfitCurveNonlinear::solveCurveNonlinear(CurveFitType type,
                                                            const std::vector<int>& counts,
                                                            const std::vector<double>& x,
                                                            const std::vector<double>& y,
                                                            std::string& report, double& norm,
                                                            std::vector<double>& parameters) {
  NonlinearKind kind{};
  if (!kindOf(type, kind)) return NotImplemented;

  // Summed in a wider type so that large counts cannot wrap. Only the sum matters: counts {3, 4}
  // need seven values in x and in y.
  long long total = 0;
  for (int c : counts) {
    if (c < 0) return InvalidInput;
    total += c;
  }
  if (total <= 0 || x.size() != static_cast<std::size_t>(total) || y.size() != x.size())
    return InvalidInput;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return InvalidInput;
  // From here on, a return of InvalidInput leaves parameters empty instead of untouched.
  parameters.clear();

  std::vector<double> t, v;
  for (std::size_t i = 0; i < x.size(); ++i) {
    switch (kind.transform) {
      case Transform::None:
        t.push_back(x[i]);
        v.push_back(y[i]);
        break;
      case Transform::LogLog:
        if (x[i] > 0 && y[i] > 0) {
          t.push_back(std::log(x[i]));
          v.push_back(std::log(y[i]));
        }
        break;
      case Transform::LogY:
        if (y[i] > 0) {
          t.push_back(x[i]);
          v.push_back(std::log(y[i]));
        }
        break;
    }
  }
  // Fewer distinct abscissae than parameters leave infinitely many curves through the points.
  const std::set<double> distinct(t.begin(), t.end());
  // Counted after the transform, so dropped points and repeated abscissae do not help: x = 1, 1, 2
  // with positive y gives two, enough for Power but not for GaussianBell.
  if (distinct.size() < static_cast<std::size_t>(kind.parameterCount) || distinct.size() < 2)
    return InvalidInput;

  double p[5];
  for (int i = 0; i < kind.parameterCount; ++i) p[i] = kind.start[i];
  lm_status_struct status{};
  lmcurve(kind.parameterCount, p, static_cast<int>(t.size()), t.data(), v.data(), kind.model,
          &lm_control_double, &status);
  parameters.assign(p, p + kind.parameterCount);
  // The logarithmic fits return the coefficient itself (the log-normal fit its median); a curve
  // whose coefficient lies beyond the range of doubles is not a fit, above it (infinite) or
  // below it (0, or a subnormal that has lost its digits).
  const bool logarithmic =
      type == Power || type == Exponential || type == GaussianBell || type == LogNormalDistribution;
  // A fitted 0 gives the coefficient 1; 800 overflows to infinity and −800 underflows to 0, and
  // the next check catches both.
  if (logarithmic) parameters[0] = std::exp(parameters[0]);
  const bool beyond = logarithmic ? !std::isnormal(parameters[0]) : !std::isfinite(parameters[0]);
  // Outcomes past lm_converged_fx are kept, so a run that failed reports its own reason.
  if (beyond && status.outcome <= lm_converged_fx) status.outcome = lm_not_finite;
  // For a transformed kind this is the norm of residuals in ln y, not in y.
  norm = status.fnorm;
  report = lm_infmsg[status.outcome];
  return static_cast<CurveFitSolveState>(LmOutcomeBase + status.outcome);
}

}  // namespace kvNum
