#include "CurveFittingSwiftVoce.h"

#include "FitSupport.h"
#include "GeneralCurveFitImpl.h"
#include "HardeningStartValues.h"

namespace kvNum {

CurveFittingBase* CurveFittingSwiftVoce::Create() { return new CurveFittingSwiftVoce; }

template <typename T>
T CurveFittingSwiftVoce::model(const T* p, double x) {
  using std::exp;
  using std::pow;
  const T swift = p[0] * pow(T(x) + p[1], p[2]);
  const T voce = p[3] + p[4] * (T(1) - exp(-p[5] * x));
  return p[6] * swift + (T(1) - p[6]) * voce;
}

template <typename T>
bool CurveFittingSwiftVoce::residual(const T* p, double x, double y, T* r) {
  if (p[0] <= T(0) || p[2] <= T(0) || p[3] <= T(0) || p[4] <= T(0) || p[5] <= T(0) || p[6] < T(0) ||
      p[6] > T(1) || !(T(x) + p[1] > T(0)))
    return false;
  r[0] = T(y) - model(p, x);
  return true;
}

void CurveFittingSwiftVoce::startValues(const std::vector<double>& x,
                                        const std::vector<double>& y) {
  // Half a Swift law and half a Voce law, each started from the data on its own.
  const double first = y[0];
  double K = meanAbsRatio(x, y, 1e-6), e0 = 1.001, n = 0.1;
  swiftStart(x, y, K, e0, n);
  double s0 = first, Q = 1.001, beta = 0.1;
  // Without a start from the data σ0 is the first stress, unless the residual would refuse it
  // (a reading at or below 0, as increments read with noise may begin): then a thousandth of the
  // largest reading, within the bound the solver keeps σ0 to.
  if (!voceStart(x, y, s0, Q, beta) && !(s0 > 0)) s0 = 1e-3 * largestMagnitude(y);
  _param = {K, e0, n, s0, Q, beta, 0.5};
  _offsetFloor = swiftOffsetFloor(x);
}

CurveFitSolveState CurveFittingSwiftVoce::solveCurveFitting(CurveSolverType solver,
                                                           const std::vector<int>& counts,
                                                           const std::vector<double>& x,
                                                           const std::vector<double>& y,
                                                           const cfSolverOptions& options) {
  // A mix that ends inside (0, 1) stands; one at or past an end is solved again with the mix
  // held at its start, and the better end kept.
  return solveKeepingTheBetterOfTwo(solver, counts, x, y, options, [this](bool hold) { _holdMix = hold; },
                                    [this](CurveFitSolveState state) {
                                      return !(state == Solved && _param[6] > 0 && _param[6] < 1);
                                    });
}

// The residual with plain doubles, for direct evaluation.
template bool CurveFittingSwiftVoce::residual<double>(const double*, double, double, double*);
template class GeneralCurveFit<CurveFittingSwiftVoce, 7>;

}  // namespace kvNum
