#include "CurveFittingPolynomial1st.h"

#include "CurveModels.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingPolynomial1st::Create() { return new CurveFittingPolynomial1st; }

template <typename T>
T CurveFittingPolynomial1st::model(const T* p, double x) {
  return curve_models::polynomial(p, 1, x);
}

void CurveFittingPolynomial1st::startValues(const std::vector<double>&,
                                            const std::vector<double>&) {
  _param = {0, 1};
}

template class GeneralCurveFit<CurveFittingPolynomial1st, 2>;

}  // namespace kvNum
