#include "CurveFittingSchulzFlory3rd.h"

#include "CurveModels.h"
#include "SchulzFloryStartValues.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingSchulzFlory3rd::Create() { return new CurveFittingSchulzFlory3rd; }

template <typename T>
T CurveFittingSchulzFlory3rd::model(const T* p, double x) {
  T sum = T(0);
  for (int k = 0; k < 3; ++k) sum += curve_models::schulzFloryTerm(x, p[2 * k], p[2 * k + 1]);
  return sum;
}

bool CurveFittingSchulzFlory3rd::canEvaluate() const {
  for (int k = 0; k < 3; ++k)
    if (_param[2 * k + 1] == 0) return false;
  return true;
}

template <typename T>
bool CurveFittingSchulzFlory3rd::residual(const T* p, double x, double y, T* r) {
  for (int k = 0; k < 3; ++k)
    if (p[2 * k] < T(0) || p[2 * k] > T(1) || !(p[2 * k + 1] > T(0))) return false;
  r[0] = T(y) - model(p, x);
  return true;
}

void CurveFittingSchulzFlory3rd::startValues(const std::vector<double>& x, const std::vector<double>& y) {
  schulzFloryStart(x, y, 3, _param.data());
}

// The residual with plain doubles, for direct evaluation.
template bool CurveFittingSchulzFlory3rd::residual<double>(const double*, double, double, double*);
template class GeneralCurveFit<CurveFittingSchulzFlory3rd, 6>;

}  // namespace kvNum
