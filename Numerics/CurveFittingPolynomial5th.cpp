/*
 * Fits a quintic, using the shared polynomial routine for the curve and linear least squares for
 * the start values.
 */
#include "CurveFittingPolynomial5th.h"

#include "CurveModels.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFittingPolynomial5th::Create() { return new CurveFittingPolynomial5th; }

template <typename T>
T CurveFittingPolynomial5th::model(const T* p, double x) {
  return curve_models::polynomial(p, 5, x);
}

// Degree 5 needs six slots in `_param`. After a failure all are 1, which gives 63 at x = 2.
void CurveFittingPolynomial5th::startValues(const std::vector<double>& x,
                                            const std::vector<double>& y) {
  // The linear least-squares answer, which the solver then only confirms.
  if (!polynomialLeastSquares(x, y, 5, _param.data())) _param.fill(1);
}

template class GeneralCurveFit<CurveFittingPolynomial5th, 6>;

}  // namespace kvNum
