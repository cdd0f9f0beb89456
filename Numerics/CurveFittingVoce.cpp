#include "CurveFittingVoce.h"

#include "GeneralCurveFitImpl.h"
#include "HardeningStartValues.h"

namespace kvNum {

CurveFittingBase* CurveFittingVoce::Create() { return new CurveFittingVoce; }

template <typename T>
T CurveFittingVoce::model(const T* p, double x) {
  using std::exp;
  return p[0] + p[1] * (T(1) - exp(-p[2] * x));
}

template <typename T>
bool CurveFittingVoce::residual(const T* p, double x, double y, T* r) {
  if (p[0] <= T(0) || p[1] <= T(0) || p[2] <= T(0)) return false;
  r[0] = T(y) - model(p, x);
  return true;
}

void CurveFittingVoce::startValues(const std::vector<double>& x, const std::vector<double>& y) {
  double s0 = y[0], Q = 1.001, beta = 0.1;
  // Without a start from the data σ0 is the first stress, unless the residual would refuse it
  // (a reading at or below 0, as increments read with noise may begin): then a thousandth of the
  // largest reading, within the bound the solver keeps σ0 to.
  if (!voceStart(x, y, s0, Q, beta) && !(s0 > 0)) s0 = 1e-3 * largestMagnitude(y);
  _param = {s0, Q, beta};
}

// The residual with plain doubles, for direct evaluation.
template bool CurveFittingVoce::residual<double>(const double*, double, double, double*);
template class GeneralCurveFit<CurveFittingVoce, 3>;

}  // namespace kvNum
