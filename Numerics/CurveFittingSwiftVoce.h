#pragma once

#include <cfloat>
#include <cmath>

#include "GeneralCurveFit.h"

namespace kvNum {

/// σ = α·K·(ε + ε0)^n + (1 − α)·(σ0 + Q·(1 − e^(−β·ε))) (fit type 226, "Swift-Voce"),
/// parameters K, ε0, n, σ0, Q, β, α. The residual refuses K, n, σ0, Q, β ≤ 0 and α outside
/// [0, 1]. Strains must not be negative. Only α·K, (1 − α)·σ0 and (1 − α)·Q are determined by
/// data: K, σ0 and Q, which have no upper bound, make up for any α within (0, 1).
class CurveFittingSwiftVoce : public GeneralCurveFit<CurveFittingSwiftVoce, 7> {
 public:
  CurveFittingSwiftVoce() = default;
  ~CurveFittingSwiftVoce() override = default;

  static CurveFittingBase* Create();
  using CurveFittingBase::solveCurveFitting;
  /// The solve of the general fits. Where it leaves α on 0 or 1 (the other half of the law then
  /// drops out, its parameters left wherever they were) or is not usable, it is run once more
  /// with α held at its start, and the fit with the smaller sum of squares is kept.
  CurveFitSolveState solveCurveFitting(CurveSolverType solver, const std::vector<int>& counts,
                                       const std::vector<double>& x, const std::vector<double>& y,
                                       const cfSolverOptions& options) override;
  bool heldAtStart(int i) const { return i == 6 && _holdMix; }
  static bool inDomain(double x, double) { return x >= 0; }
  /// K, n, σ0, Q and β, which the residual keeps positive, α within [0, 1], and ε0 above minus
  /// the smallest strain of the data being solved.
  bool bounds(int i, double& lo, double& hi) const {
    lo = i == 6 ? 0 : i == 1 ? _offsetFloor : DBL_MIN;
    hi = i == 6 ? 1 : HUGE_VAL;
    return true;
  }
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Swift-Voce Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::Exactly;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);

 private:
  double _offsetFloor = DBL_MIN;  ///< lower bound of ε0 for the data of the current solve
  bool _holdMix = false;          ///< the solve holds α at its start
};

using SwiftVoceResidual = CurvePointResidual<CurveFittingSwiftVoce, 7>;

}  // namespace kvNum
