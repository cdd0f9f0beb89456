#pragma once

#include <kvUnitSentinel.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "CurveFittingBase.h"
#include "FitSupport.h"

namespace kvNum {

/// How many parameter values calculateAndAddSeries takes: at least K (the rest ignored) or
/// exactly K.
enum class SeriesParameterCount { AtLeast, Exactly };

/// The residual of one measured point (x, y) for Ceres: one `const T*` per parameter, then the
/// residual. It gathers the parameters and hands them to Fit::residual. In a solve the unknowns
/// are the parameters divided by `scales` and the residual is divided by `residualScale`, so that
/// the solver, whose tolerances and damping are absolute, sees numbers of order one whatever the
/// units of the data; without scales the parameters are taken as they are.
template <class Fit, int K>
struct CurvePointResidual {
  double x;
  double y;
  const double* scales = nullptr;
  double residualScale = 1;

  template <typename... Args>
  bool operator()(Args... args) const {
    static_assert(sizeof...(Args) == K + 1, "one pointer per parameter, then the residual");
    auto all = std::forward_as_tuple(args...);
    using T = std::remove_pointer_t<std::tuple_element_t<K, std::tuple<Args...>>>;
    std::array<T, K> p;
    [&]<std::size_t... I>(std::index_sequence<I...>) { ((p[I] = *std::get<I>(all)), ...); }
    (std::make_index_sequence<K>{});
    if (scales)
      for (int i = 0; i < K; ++i) p[i] *= scales[i];
    T* r = std::get<K>(all);
    if (!Fit::residual(p.data(), x, y, r)) return false;
    r[0] /= residualScale;
    return true;
  }
};

/// The shared body of the y = f(x) fits with K parameters solved by Ceres: the solve (one
/// residual block per point, every parameter a block of one value), the fitted curve, the R²
/// and the model values. A fit class derives as `class F : public GeneralCurveFit<F, K>` and
/// supplies
///   template <typename T> static T model(const T* p, double x);
///   static const char* seriesName();
///   static constexpr SeriesParameterCount seriesCount;
///   void startValues(const std::vector<double>& x, const std::vector<double>& y);
/// and, where it departs from the defaults below, residual, inDomain, canEvaluate, cauchyScale,
/// bounds and heldAtStart. The parameters live in `_param` in the fit's order, which is the order of every
/// parameter vector.
///
/// Data are refused (InvalidInput, before anything is solved) when x and y differ in length,
/// a value is not finite or lies outside the model's domain, or there are fewer points or
/// distinct x values than parameters.
template <class Fit, int K>
class GeneralCurveFit : public CurveFittingBase {
 public:
  static constexpr int ParameterCount = K;

  ~GeneralCurveFit() override = default;

  using CurveFittingBase::calculateAndAddSeries;
  using CurveFittingBase::getCalculatedValues;
  using CurveFittingBase::solveCurveFitting;

  CurveFitSolveState solveCurveFitting(CurveSolverType solver, const std::vector<int>& counts,
                                       const std::vector<double>& x, const std::vector<double>& y,
                                       const cfSolverOptions& options) override;
  bool calculateAndAddSeries(const std::vector<double>& x, const std::vector<double>& parameters,
                             kvGph::CoreSeriesGroup* group) override;
  double calculateError(const std::vector<double>& x, const std::vector<double>& y,
                        const std::vector<double>& parameters) override;
  /// Model values at x with the stored parameters; false (y unchanged) when they cannot be
  /// evaluated.
  bool calculateY(const std::vector<double>& x, std::vector<double>& y) const;

  /// The parameters in order.
  const std::array<double, K>& parameters() const { return _param; }

  /// Stores the K parameters in order.
  template <typename... D>
  requires(sizeof...(D) == K &&
           (std::is_convertible_v<D, double> && ...)) void setParameters(D... values) {
    _param = {static_cast<double>(values)...};
  }
  /// The K parameters in order, then the goodness of fit; true.
  template <typename... R>
  requires(sizeof...(R) == K + 1 &&
           (std::is_same_v<R, double> && ...)) bool getCalculatedValues(R&... out) const {
    double* targets[] = {&out...};
    for (int i = 0; i < K; ++i) *targets[i] = _param[i];
    *targets[K] = _dGoodnessOfFit;
    return true;
  }

  // Defaults of the pattern.
  template <typename T>
  static bool residual(const T* p, double x, double y, T* r) {
    r[0] = T(y) - Fit::model(p, x);
    return true;
  }
  static bool inDomain(double, double) { return true; }
  /// The size of the data that a residual is measured against: the largest |y|.
  static double residualScale(const std::vector<double>& y) { return largestMagnitude(y); }
  bool canEvaluate() const { return true; }
  static constexpr double cauchyScale = 0.0;
  /// The closed range lo ≤ parameter i ≤ hi that the solver keeps to, for a parameter whose
  /// residual refuses values beyond it; false for a free parameter. A fit whose range depends on
  /// the data makes it a member that reads what its startValues kept of them.
  static bool bounds(int, double&, double&) { return false; }
  /// True for a parameter that the solve keeps at its start; a fit that holds one for a second
  /// solve makes it a member.
  static bool heldAtStart(int) { return false; }

 protected:
  GeneralCurveFit() { _param.fill(kvUnit::invalidValue()); }

  /// Solves as the fit is set up and, where `wantSecond` asks it of the first end, once more
  /// with `alternative(true)` (and `alternative(false)` after it), keeping the end of the smaller
  /// sum of squares: a second solve that does no better leaves the first end as it was.
  CurveFitSolveState solveKeepingTheBetterOfTwo(CurveSolverType solver, const std::vector<int>& counts,
                                                const std::vector<double>& x, const std::vector<double>& y,
                                                const cfSolverOptions& options,
                                                const std::function<void(bool)>& alternative,
                                                const std::function<bool(CurveFitSolveState)>& wantSecond);

  std::array<double, K> _param;
};

}  // namespace kvNum
