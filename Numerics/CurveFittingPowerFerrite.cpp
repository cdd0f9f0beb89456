#include "CurveFittingPowerFerrite.h"

#include <cmath>

#include "CoreLossFit.h"
#include "lmfitCurveCoreLoss.h"

namespace kvNum {

CurveFittingBase* CurveFittingPowerFerrite::Create() { return new CurveFittingPowerFerrite; }

CurveFitSolveState CurveFittingPowerFerrite::solveCurveFitting(CurveSolverType solver,
                                                        const std::vector<double>& frequency,
                                                        const std::vector<double>& fluxDensity,
                                                        const std::vector<double>& loss,
                                                        const cfSolverOptions&) {
  double coefficients[3] = {_dCm, _dX, _dY};
  const CurveFitSolveState state = solveCoreLossFit(*this, solver, frequency, fluxDensity, loss,
                                                    lmfitCurveCoreLoss::solveCurvePowerFerrite, coefficients);
  _dCm = coefficients[0];
  _dX = coefficients[1];
  _dY = coefficients[2];
  return state;
}

double CurveFittingPowerFerrite::calculateError(const std::vector<double>&, const std::vector<double>&,
                                        const std::vector<double>&) {
  return 0.0;
}

bool CurveFittingPowerFerrite::calculateCoreLossForPowerFerrite(double Cm, double x, double y, double f,
                           const std::vector<double>& fluxDensity, std::vector<double>& loss) {
  evaluateCoreLoss(fluxDensity, loss, [=](double b) { return Cm * std::pow(f, x) * std::pow(b, y); });
  return true;
}

bool CurveFittingPowerFerrite::calculateAndAddSeries(double frequency, const std::string& unitText,
                                             const std::vector<double>& fluxDensity,
                                             const std::vector<double>& parameters,
                                             kvGph::CoreSeriesGroup* group) {
  if (!group || parameters.size() != 3) return false;
  _dCm = parameters[0];
  _dX = parameters[1];
  _dY = parameters[2];
  std::vector<double> loss;
  calculateCoreLossForPowerFerrite(_dCm, _dX, _dY, frequency, fluxDensity, loss);
  appendCoreLossSeries(group, frequency, unitText, fluxDensity, loss);
  return true;
}

}  // namespace kvNum
