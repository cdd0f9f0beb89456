#pragma once

#include "GeneralCurveFit.h"

namespace kvNum {

/// y = d + (a − d) / (1 + (x/c)^b)^g (fit type 212, "Asymmetrical Sigmoidal"). The residual
/// refuses c = 0 and slopes b, g outside [−5, 5]. A step between the same ends runs either way
/// along x for a slope of either sign, with the ends swapped (d, −b, c, a, 1 is the curve of a, b,
/// c, d, 1), but bends more sharply at the end of a for g < 1 and at the end of d for g > 1: the
/// two ways are two shapes of data, each of its own least squares.
class CurveFitting5PL : public GeneralCurveFit<CurveFitting5PL, 5> {
 public:
  CurveFitting5PL() = default;
  ~CurveFitting5PL() override = default;

  static CurveFittingBase* Create();
  using CurveFittingBase::solveCurveFitting;
  /// The solve of the general fits from the start of the data, then from the same curve with
  /// the ends swapped and the slope turned; the fit with the smaller sum of squares is kept.
  CurveFitSolveState solveCurveFitting(CurveSolverType solver, const std::vector<int>& counts,
                                       const std::vector<double>& x, const std::vector<double>& y,
                                       const cfSolverOptions& options) override;
  /// The slopes b and g, which the residual keeps within [−5, 5].
  static bool bounds(int i, double& lo, double& hi) {
    lo = -5;
    hi = 5;
    return i == 1 || i == 4;
  }
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r);

  template <typename T>
  static T model(const T* p, double x);
  static const char* seriesName() { return "Asymmetrical Sigmoidal Curve"; }
  static constexpr SeriesParameterCount seriesCount = SeriesParameterCount::AtLeast;
  void startValues(const std::vector<double>& x, const std::vector<double>& y);

 private:
  bool _swapped = false;  ///< the solve starts with the ends swapped and the slope turned
};

using Curve5PLResidual = CurvePointResidual<CurveFitting5PL, 5>;

}  // namespace kvNum
