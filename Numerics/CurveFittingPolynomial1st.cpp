/*
 * Fits a straight line, using the shared polynomial routine for the curve and linear least squares
 * for the start values.
 */
#include "CurveFittingPolynomial1st.h"

#include "CurveModels.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingPolynomial1st::Create() { return new CurveFittingPolynomial1st; }

template <typename T>
T CurveFittingPolynomial1st::model(const T* p, double x) {
  return curve_models::polynomial(p, 1, x);
}

// Degree 1 needs two slots in `_param`. If least squares fails, the start is y = x.
void CurveFittingPolynomial1st::startValues(const std::vector<double>& x,
                                            const std::vector<double>& y) {
  // The linear least-squares answer, which the solver then only confirms.
  if (!polynomialLeastSquares(x, y, 1, _param.data())) _param = {0, 1};
}

template class GeneralCurveFit<CurveFittingPolynomial1st, 2>;

}  // namespace kvNum
