/*
 * Fits a quartic, using the shared polynomial routine for the curve and linear least squares for
 * the start values.
 */
#include "CurveFittingPolynomial4th.h"

#include "CurveModels.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingPolynomial4th::Create() { return new CurveFittingPolynomial4th; }

template <typename T>
T CurveFittingPolynomial4th::model(const T* p, double x) {
  return curve_models::polynomial(p, 4, x);
}

// Degree 4 needs five slots in `_param`. After a failure all are 1, which gives 31 at x = 2.
void CurveFittingPolynomial4th::startValues(const std::vector<double>& x,
                                            const std::vector<double>& y) {
  // The linear least-squares answer, which the solver then only confirms.
  if (!polynomialLeastSquares(x, y, 4, _param.data())) _param.fill(1);
}

template class GeneralCurveFit<CurveFittingPolynomial4th, 5>;

}  // namespace kvNum
