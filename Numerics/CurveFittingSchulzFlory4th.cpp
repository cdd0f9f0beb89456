#include "CurveFittingSchulzFlory4th.h"

#include "CurveModels.h"
#include "SchulzFloryStartValues.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingSchulzFlory4th::Create() { return new CurveFittingSchulzFlory4th; }

template <typename T>
T CurveFittingSchulzFlory4th::model(const T* p, double x) {
  T sum = T(0);
  for (int k = 0; k < 4; ++k) sum += curve_models::schulzFloryTerm(x, p[2 * k], p[2 * k + 1]);
  return sum;
}

bool CurveFittingSchulzFlory4th::canEvaluate() const {
  for (int k = 0; k < 4; ++k)
    if (_param[2 * k + 1] == 0) return false;
  return true;
}

template <typename T>
bool CurveFittingSchulzFlory4th::residual(const T* p, double x, double y, T* r) {
  for (int k = 0; k < 4; ++k)
    if (p[2 * k] < T(0) || p[2 * k] > T(1) || !(p[2 * k + 1] > T(0))) return false;
  r[0] = T(y) - model(p, x);
  return true;
}

void CurveFittingSchulzFlory4th::startValues(const std::vector<double>& x, const std::vector<double>& y) {
  schulzFloryStart(x, y, 4, _param.data());
}

// The residual with plain doubles, for direct evaluation.
template bool CurveFittingSchulzFlory4th::residual<double>(const double*, double, double, double*);
template class GeneralCurveFit<CurveFittingSchulzFlory4th, 8>;

}  // namespace kvNum
