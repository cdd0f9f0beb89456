#include "CurveFittingSchulzFlory1st.h"

#include "CurveModels.h"
#include "SchulzFloryStartValues.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingSchulzFlory1st::Create() { return new CurveFittingSchulzFlory1st; }

template <typename T>
T CurveFittingSchulzFlory1st::model(const T* p, double x) {
  T sum = T(0);
  for (int k = 0; k < 1; ++k) sum += curve_models::schulzFloryTerm(x, p[2 * k], p[2 * k + 1]);
  return sum;
}

bool CurveFittingSchulzFlory1st::canEvaluate() const {
  for (int k = 0; k < 1; ++k)
    if (_param[2 * k + 1] == 0) return false;
  return true;
}

template <typename T>
bool CurveFittingSchulzFlory1st::residual(const T* p, double x, double y, T* r) {
  for (int k = 0; k < 1; ++k)
    if (p[2 * k] < T(0) || p[2 * k] > T(1) || !(p[2 * k + 1] > T(0))) return false;
  r[0] = T(y) - model(p, x);
  return true;
}

void CurveFittingSchulzFlory1st::startValues(const std::vector<double>& x, const std::vector<double>& y) {
  schulzFloryStart(x, y, 1, _param.data());
}

// The residual with plain doubles, for direct evaluation.
template bool CurveFittingSchulzFlory1st::residual<double>(const double*, double, double, double*);
template class GeneralCurveFit<CurveFittingSchulzFlory1st, 2>;

}  // namespace kvNum
