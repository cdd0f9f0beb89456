/*
 * Fits a parabola, using the shared polynomial routine for the curve and linear least squares for
 * the start values.
 */
#include "CurveFittingPolynomial2nd.h"

#include "CurveModels.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingPolynomial2nd::Create() { return new CurveFittingPolynomial2nd; }

template <typename T>
T CurveFittingPolynomial2nd::model(const T* p, double x) {
  return curve_models::polynomial(p, 2, x);
}

// Degree 2 needs three slots in `_param`. After a failure all are 1, which gives 7 at x = 2.
void CurveFittingPolynomial2nd::startValues(const std::vector<double>& x,
                                            const std::vector<double>& y) {
  // The linear least-squares answer, which the solver then only confirms.
  if (!polynomialLeastSquares(x, y, 2, _param.data())) _param.fill(1);
}

template class GeneralCurveFit<CurveFittingPolynomial2nd, 3>;

}  // namespace kvNum
