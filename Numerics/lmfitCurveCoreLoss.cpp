#include "lmfitCurveCoreLoss.h"

#include <kvUnitSentinel.h>

#include <cmath>

#include "CurveFittingBase.h"
#include "FitSupport.h"
#include "lmfitModels.h"
#include "lmmin.h"

namespace kvNum {

namespace {

void evaluateCoreLoss(const double* par, int m_dat, const void* data, double* fvec, int*) {
  if (m_dat <= 0) return;
  const auto* d = static_cast<const lmfitCoreLossData*>(data);
  for (int i = 0; i < m_dat; ++i) fvec[i] = d->c[i] - d->model(d->a[i], d->b[i], par);
}

bool allFinite(const std::vector<double>& v) {
  for (double x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

bool noneNegative(const std::vector<double>& v) {
  for (double x : v)
    if (x < 0) return false;
  return true;
}

// Sizes agree, at least three points, every value finite, and frequencies and flux densities
// (amplitudes, where both laws take powers) not negative.
bool usable(const std::vector<double>& f, const std::vector<double>& b,
            const std::vector<double>& loss) {
  return f.size() >= 3 && b.size() == f.size() && loss.size() == f.size() && allFinite(f) &&
         allFinite(b) && allFinite(loss) && noneNegative(f) && noneNegative(b);
}

// True when the points tell the three coefficients of a law apart: the columns the law
// multiplies them by (taken in logarithms for the Steinmetz law) have full rank. Measurements at
// one frequency cannot separate hysteresis from eddy-current loss (both grow as B² there), nor the
// Steinmetz coefficient from its frequency exponent; lmfit would still "converge" on one of the
// many coefficient sets that fit, and the law would be wrong at every other frequency.
bool determinesThreeTermLaw(const std::vector<double>& f, const std::vector<double>& b) {
  std::vector<std::vector<double>> columns(3);
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (!(f[i] > 0) || !(b[i] > 0)) continue;
    const double fb = f[i] * b[i];
    columns[0].push_back(fb * b[i]);
    columns[1].push_back(fb * fb);
    columns[2].push_back(std::pow(fb, 1.5));
  }
  std::vector<double> coefficients;
  double ssr = 0;
  return linearLeastSquares(columns, std::vector<double>(columns[0].size(), 0.0), coefficients,
                            ssr);
}

bool determinesSteinmetzLaw(const std::vector<double>& f, const std::vector<double>& b) {
  std::vector<std::vector<double>> columns(3);
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (!(f[i] > 0) || !(b[i] > 0) || kvUnit::isInvalidValue(f[i])) continue;
    columns[0].push_back(1.0);
    columns[1].push_back(std::log(f[i]));
    columns[2].push_back(std::log(b[i]));
  }
  std::vector<double> coefficients;
  double ssr = 0;
  return linearLeastSquares(columns, std::vector<double>(columns[0].size(), 0.0), coefficients,
                            ssr);
}

CurveFitSolveState run(const std::vector<double>& a, const std::vector<double>& b,
                       const std::vector<double>& c, double (*model)(double, double, const double*),
                       void (*evaluate)(const double*, int, const void*, double*, int*), double* p,
                       std::string& report, double& norm) {
  const lmfitCoreLossData data{a.data(), b.data(), c.data(), model};
  lm_status_struct status{};
  lmmin(3, p, static_cast<int>(a.size()), &data, evaluate, &lm_control_double, &status);
  norm = status.fnorm;
  report = lm_infmsg[status.outcome];
  return static_cast<CurveFitSolveState>(LmOutcomeBase + status.outcome);
}

// The logarithmic fit of the Steinmetz law over the positive points: (log10 Cm, x, y).
CurveFitSolveState fitLogSteinmetz(const std::vector<double>& frequency,
                                   const std::vector<double>& fluxDensity,
                                   const std::vector<double>& loss, double* p, std::string& report,
                                   double& norm) {
  std::vector<double> f, b, logLoss;
  for (std::size_t i = 0; i < frequency.size(); ++i) {
    const bool finite =
        std::isfinite(frequency[i]) && std::isfinite(fluxDensity[i]) && std::isfinite(loss[i]);
    if (finite && frequency[i] > 0 && !kvUnit::isInvalidValue(frequency[i]) && fluxDensity[i] > 0 &&
        loss[i] > 0) {
      f.push_back(frequency[i]);
      b.push_back(fluxDensity[i]);
      logLoss.push_back(std::log10(loss[i]));
    }
  }
  if (f.size() < 3 || !determinesSteinmetzLaw(f, b)) return InvalidInput;
  p[0] = p[1] = p[2] = 1.0;
  return run(f, b, logLoss, f_powerferrite2, evaluate_powerferrite2, p, report, norm);
}

}  // namespace

void evaluate_electricalsteel(const double* par, int m_dat, const void* data, double* fvec,
                              int* userbreak) {
  evaluateCoreLoss(par, m_dat, data, fvec, userbreak);
}

void evaluate_powerferrite(const double* par, int m_dat, const void* data, double* fvec,
                           int* userbreak) {
  evaluateCoreLoss(par, m_dat, data, fvec, userbreak);
}

void evaluate_powerferrite2(const double* par, int m_dat, const void* data, double* fvec,
                            int* userbreak) {
  evaluateCoreLoss(par, m_dat, data, fvec, userbreak);
}

CurveFitSolveState lmfitCurveCoreLoss::solveCurveElectricalSteel(
    const std::vector<double>& frequency, const std::vector<double>& fluxDensity,
    const std::vector<double>& loss, std::string& report, double& norm,
    std::vector<double>& parameters) {
  if (!usable(frequency, fluxDensity, loss) || !determinesThreeTermLaw(frequency, fluxDensity))
    return InvalidInput;
  double p[3] = {1, 1, 1};
  const CurveFitSolveState state = run(frequency, fluxDensity, loss, f_electricalsteel,
                                       evaluate_electricalsteel, p, report, norm);
  parameters.assign(p, p + 3);
  return state;
}

CurveFitSolveState lmfitCurveCoreLoss::solveCurvePowerFerrite(
    const std::vector<double>& frequency, const std::vector<double>& fluxDensity,
    const std::vector<double>& loss, std::string& report, double& norm,
    std::vector<double>& parameters) {
  if (!usable(frequency, fluxDensity, loss) || !determinesSteinmetzLaw(frequency, fluxDensity))
    return InvalidInput;
  // (1, 1, 1) knows nothing of the scale of f and B; the logarithmic fit puts the start next to
  // the answer whenever it can be made.
  double p[3] = {1, 1, 1};
  std::string logReport;
  double logNorm = 0;
  if (CurveFittingBase::isCurveFittedBySolveState(
          fitLogSteinmetz(frequency, fluxDensity, loss, p, logReport, logNorm)))
    p[0] = std::pow(10.0, p[0]);
  else
    p[0] = p[1] = p[2] = 1.0;
  const CurveFitSolveState state =
      run(frequency, fluxDensity, loss, f_powerferrite, evaluate_powerferrite, p, report, norm);
  parameters.assign(p, p + 3);
  return state;
}

CurveFitSolveState lmfitCurveCoreLoss::solveCurvePowerFerrite2(
    const std::vector<double>& frequency, const std::vector<double>& fluxDensity,
    const std::vector<double>& loss, std::string& report, double& norm,
    std::vector<double>& parameters) {
  if (frequency.empty() || fluxDensity.size() != frequency.size() ||
      loss.size() != frequency.size())
    return InvalidInput;
  double p[3];
  const CurveFitSolveState state = fitLogSteinmetz(frequency, fluxDensity, loss, p, report, norm);
  if (state == InvalidInput) return state;
  parameters = {std::pow(10.0, p[0]), p[1], p[2]};
  return state;
}

}  // namespace kvNum
