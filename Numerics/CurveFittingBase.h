#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CurveFitDefinition.h"

namespace ceres {
class Problem;
namespace internal {
class ResidualBlock;
}
}  // namespace ceres

namespace kvGph {
class CoreSeriesGroup;
}

namespace kvNum {

/// Options that every solve call carries. The callers fill every member (third column of the
/// defaults below); the reserved members are not read by any fit.
struct cfSolverOptions {
  std::int64_t reserved1 = 0;
  double reserved2 = 0.5;
  std::int32_t reserved3 = 0;
  std::int32_t reserved4 = 1;
  std::int32_t maxNumIterations = 200;  ///< Ceres iteration limit
  bool reserved5 = true;
  double functionTolerance = 1e-9;
  double gradientTolerance = 1e-10;
  double parameterTolerance = 1e-8;
};

/// The abstract base of every curve fit: the published results, the virtual interface through
/// which the hub and the material properties drive a fit, and the shared Ceres run and R².
class CurveFittingBase {
 public:
  CurveFittingBase();
  virtual ~CurveFittingBase();

  /// Points (x, y) split into consecutive blocks by `counts`; the general fits ignore `counts`.
  virtual CurveFitSolveState solveCurveFitting(CurveSolverType solver,
                                               const std::vector<int>& counts,
                                               const std::vector<double>& x,
                                               const std::vector<double>& y,
                                               const cfSolverOptions& options);
  /// Three value vectors (the core-loss fits: frequency, flux density, loss).
  virtual CurveFitSolveState solveCurveFitting(CurveSolverType solver, const std::vector<double>& a,
                                               const std::vector<double>& b,
                                               const std::vector<double>& c,
                                               const cfSolverOptions& options);
  /// Blocks of points with one extra value per point (the strain-rate hyperelastic fit).
  virtual CurveFitSolveState solveCurveFitting(
      CurveSolverType solver, const std::vector<int>& counts, const std::vector<double>& x,
      const std::vector<double>& y, const std::vector<double>& z, const cfSolverOptions& options);
  /// Evaluates the curve at `x` with `parameters` and appends it to `group` (which owns it).
  virtual bool calculateAndAddSeries(const std::vector<double>& x,
                                     const std::vector<double>& parameters,
                                     kvGph::CoreSeriesGroup* group);
  /// The same for the curve of a family selected by `level`.
  virtual bool calculateAndAddSeries(double level, const std::vector<double>& x,
                                     const std::vector<double>& parameters,
                                     kvGph::CoreSeriesGroup* group);
  /// The R² that `parameters` reach on the points (x, y).
  virtual double calculateError(const std::vector<double>& x, const std::vector<double>& y,
                                const std::vector<double>& parameters) = 0;

  /// Runs Ceres on `problem`: Solved when it converged to a usable solution, else NotUsable.
  CurveFitSolveState SolveAndEvaluate(const cfSolverOptions& options, ceres::Problem& problem);
  /// The same, then the residuals of `blocks` at the solution are written to `residuals`.
  CurveFitSolveState SolveAndEvaluate(const cfSolverOptions& options, ceres::Problem& problem,
                                      const std::vector<ceres::internal::ResidualBlock*>& blocks,
                                      std::vector<double>& residuals);

  /// 1 − SS_res/SS_tot of y against the model values yFit; 0 on a size mismatch or no points.
  /// Constant y: 1 when the model meets it exactly, else 0.
  static double calculateR2(const std::vector<double>& y, const std::vector<double>& yFit);
  /// The same from given residuals; 0 unless y and residuals both hold n values.
  static double calculateR2(unsigned int n, const std::vector<double>& y,
                            const std::vector<double>& residuals);
  /// As the three-argument form; the first two arguments (block ends) are ignored.
  static double calculateR2(unsigned int, unsigned int, unsigned int n,
                            const std::vector<double>& y, const std::vector<double>& residuals);

  bool getCalculatedValues(std::vector<double>& initialValues,
                           std::vector<double>& calculatedValues, double& goodness,
                           std::string& briefReport, std::string& fullReport) const;
  bool getCalculatedValues(std::vector<double>& initialValues,
                           std::vector<double>& calculatedValues, std::string& briefReport,
                           std::string& fullReport) const;

  /// The one test of success: Solved, or an lmfit run that found a zero residual or converged.
  static bool isCurveFittedBySolveState(CurveFitSolveState state);

  // Published results (read by the hub and the material properties).
  std::vector<double> _vecInitialValues;
  std::vector<double> _vecCalculatedValues;
  double _dGoodnessOfFit;
  std::string _strBriefReport;
  std::string _strFullReport;

 protected:
  void clearReports();
};

}  // namespace kvNum
