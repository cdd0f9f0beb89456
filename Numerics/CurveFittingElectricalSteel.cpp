/*
 * Evaluates the three-term loss law, either for one point or over a list of flux densities at one
 * frequency.
 */
#include "CurveFittingElectricalSteel.h"

#include <cmath>

namespace kvNum {

CurveFittingBase* CurveFittingElectricalSteel::Create() { return new CurveFittingElectricalSteel; }

double CurveFittingElectricalSteel::law(const double* c, double f, double b) {
  // With f = 50 and b = 2, fb is 100 and the terms are 200·Kh, 10000·Kc and 1000·Ke.
  const double fb = f * b;
  return c[0] * fb * b + c[1] * fb * fb + c[2] * std::pow(fb, 1.5);
}

bool CurveFittingElectricalSteel::calculateCoreLossForElectricalSteel(
    double Kh, double Kc, double Ke, double frequency, const std::vector<double>& fluxDensity,
    std::vector<double>& loss) {
  const double c[3] = {Kh, Kc, Ke};
  evaluateCoreLoss(law, c, frequency, fluxDensity, loss);
  return true;
}

}  // namespace kvNum
