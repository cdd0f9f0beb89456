#include "CurveFittingSchulzFlory5th.h"

#include "CurveModels.h"
#include "SchulzFloryStartValues.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingSchulzFlory5th::Create() { return new CurveFittingSchulzFlory5th; }

template <typename T>
T CurveFittingSchulzFlory5th::model(const T* p, double x) {
  T sum = T(0);
  for (int k = 0; k < 5; ++k) sum += curve_models::schulzFloryTerm(x, p[2 * k], p[2 * k + 1]);
  return sum;
}

bool CurveFittingSchulzFlory5th::canEvaluate() const {
  for (int k = 0; k < 5; ++k)
    if (_param[2 * k + 1] == 0) return false;
  return true;
}

template <typename T>
bool CurveFittingSchulzFlory5th::residual(const T* p, double x, double y, T* r) {
  for (int k = 0; k < 5; ++k)
    if (p[2 * k] < T(0) || p[2 * k] > T(1) || !(p[2 * k + 1] > T(0))) return false;
  r[0] = T(y) - model(p, x);
  return true;
}

void CurveFittingSchulzFlory5th::startValues(const std::vector<double>& x, const std::vector<double>& y) {
  schulzFloryStart(x, y, 5, _param.data());
}

// The residual with plain doubles, for direct evaluation.
template bool CurveFittingSchulzFlory5th::residual<double>(const double*, double, double, double*);
template class GeneralCurveFit<CurveFittingSchulzFlory5th, 10>;

}  // namespace kvNum
