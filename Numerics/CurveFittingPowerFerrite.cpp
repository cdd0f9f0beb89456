/*
 * Evaluates core loss as a product of powers of frequency and flux density, for coefficients the
 * caller passes in.
 */
#include "CurveFittingPowerFerrite.h"

#include <cmath>

namespace kvNum {

CurveFittingBase* CurveFittingPowerFerrite::Create() { return new CurveFittingPowerFerrite; }

double CurveFittingPowerFerrite::law(const double* c, double f, double b) {
  return c[0] * std::pow(f, c[1]) * std::pow(b, c[2]);
}

bool CurveFittingPowerFerrite::calculateCoreLossForPowerFerrite(
    double Cm, double x, double y, double frequency, const std::vector<double>& fluxDensity,
    std::vector<double>& loss) {
  // The order must match the indexes in `law`: {2, 1, 2} with f = 3, b = 4 gives 96.
  const double c[3] = {Cm, x, y};
  evaluateCoreLoss(law, c, frequency, fluxDensity, loss);
  return true;
}

}  // namespace kvNum
