#include "CurveFittingElectricalSteel.h"

#include <cmath>

#include "CoreLossFit.h"
#include "lmfitCurveCoreLoss.h"

namespace kvNum {

CurveFittingBase* CurveFittingElectricalSteel::Create() { return new CurveFittingElectricalSteel; }

CurveFitSolveState CurveFittingElectricalSteel::solveCurveFitting(CurveSolverType solver,
                                                        const std::vector<double>& frequency,
                                                        const std::vector<double>& fluxDensity,
                                                        const std::vector<double>& loss,
                                                        const cfSolverOptions&) {
  double coefficients[3] = {_dKh, _dKc, _dKe};
  const CurveFitSolveState state = solveCoreLossFit(*this, solver, frequency, fluxDensity, loss,
                                                    lmfitCurveCoreLoss::solveCurveElectricalSteel, coefficients);
  _dKh = coefficients[0];
  _dKc = coefficients[1];
  _dKe = coefficients[2];
  return state;
}

double CurveFittingElectricalSteel::calculateError(const std::vector<double>&, const std::vector<double>&,
                                        const std::vector<double>&) {
  return 0.0;
}

bool CurveFittingElectricalSteel::calculateCoreLossForElectricalSteel(double Kh, double Kc, double Ke, double f,
                           const std::vector<double>& fluxDensity, std::vector<double>& loss) {
  evaluateCoreLoss(fluxDensity, loss, [=](double b) { return Kh * f * b * b + Kc * f * b * f * b + Ke * std::pow(f * b, 1.5); });
  return true;
}

bool CurveFittingElectricalSteel::calculateAndAddSeries(double frequency, const std::string& unitText,
                                             const std::vector<double>& fluxDensity,
                                             const std::vector<double>& parameters,
                                             kvGph::CoreSeriesGroup* group) {
  if (!group || parameters.size() != 3) return false;
  _dKh = parameters[0];
  _dKc = parameters[1];
  _dKe = parameters[2];
  std::vector<double> loss;
  calculateCoreLossForElectricalSteel(_dKh, _dKc, _dKe, frequency, fluxDensity, loss);
  appendCoreLossSeries(group, frequency, unitText, fluxDensity, loss);
  return true;
}

}  // namespace kvNum
