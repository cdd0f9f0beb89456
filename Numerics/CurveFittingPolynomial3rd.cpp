/*
 * Fits a cubic, using the shared polynomial routine for the curve and linear least squares for the
 * start values.
 */
#include "CurveFittingPolynomial3rd.h"

#include "CurveModels.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingPolynomial3rd::Create() { return new CurveFittingPolynomial3rd; }

template <typename T>
T CurveFittingPolynomial3rd::model(const T* p, double x) {
  return curve_models::polynomial(p, 3, x);
}

// Degree 3 needs four slots in `_param`. After a failure all are 1, which gives 15 at x = 2.
void CurveFittingPolynomial3rd::startValues(const std::vector<double>& x,
                                            const std::vector<double>& y) {
  // The linear least-squares answer, which the solver then only confirms.
  if (!polynomialLeastSquares(x, y, 3, _param.data())) _param.fill(1);
}

template class GeneralCurveFit<CurveFittingPolynomial3rd, 4>;

}  // namespace kvNum
