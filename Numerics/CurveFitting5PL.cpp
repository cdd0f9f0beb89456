#include "CurveFitting5PL.h"

#include "CurveModels.h"
#include "FitSupport.h"
#include "GeneralCurveFitImpl.h"

namespace kvNum {

CurveFittingBase* CurveFitting5PL::Create() { return new CurveFitting5PL; }

template <typename T>
T CurveFitting5PL::model(const T* p, double x) {
  return curve_models::sigmoid(x, p[0], p[1], p[2], p[3], p[4]);
}

template <typename T>
bool CurveFitting5PL::residual(const T* p, double x, double y, T* r) {
  if (p[2] == T(0) || p[1] > T(5) || p[1] < T(-5) || p[4] > T(5) || p[4] < T(-5)) return false;
  r[0] = T(y) - model(p, x);
  return true;
}

void CurveFitting5PL::startValues(const std::vector<double>& x, const std::vector<double>& y) {
  // The plain start takes a from the point nearest x = 0; on x ≥ 0 a grid over midpoint and
  // slope finds the curve at any scale.
  double a = valueNearestZero(x, y), b = 1, c = 1, d = 0.001;
  sigmoidStart(x, y, a, b, c, d);  // leaves them as they are for other data
  if (_swapped)
    _param = {d, -b, c, a, 1};
  else
    _param = {a, b, c, d, 1};
}

CurveFitSolveState CurveFitting5PL::solveCurveFitting(CurveSolverType solver,
                                                      const std::vector<int>& counts,
                                                      const std::vector<double>& x,
                                                      const std::vector<double>& y,
                                                      const cfSolverOptions& options) {
  // Both branches of the curve: from the start found and from it with the ends swapped.
  return solveKeepingTheBetterOfTwo(solver, counts, x, y, options, [this](bool swapped) { _swapped = swapped; },
                                    [](CurveFitSolveState) { return true; });
}

// The residual with plain doubles, for direct evaluation.
template bool CurveFitting5PL::residual<double>(const double*, double, double, double*);
template class GeneralCurveFit<CurveFitting5PL, 5>;

}  // namespace kvNum
