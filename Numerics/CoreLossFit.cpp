/*
 * Fits three core-loss coefficients to measured points, evaluates a loss law and adds the
 * resulting curve to a chart group. The solve filters the points, runs the given routine on the
 * copies and then publishes its results in the fit object and the coefficient array. That array
 * changes only after a successful check of the routine's answer, so a caller may write it back to
 * its members whatever state is returned.
 */
#include "CoreLossFit.h"

#include <kvUnitSentinel.h>

#include <QString>
#include <cmath>

#include "FittedSeries.h"
#include "SharedWork.h"

namespace kvNum {

CurveFitSolveState solveCoreLossFit(CurveFittingBase& fit, CurveSolverType solver,
                                    const std::vector<double>& frequency,
                                    const std::vector<double>& fluxDensity,
                                    const std::vector<double>& loss, CoreLossRoutine routine,
                                    double* coefficients) {
  fit._strBriefReport.clear();
  fit._strFullReport.clear();
  if (solver == Ceres) {
    fit._vecCalculatedValues.assign(coefficients, coefficients + 3);
    return SolverNotSpecified;
  }
  if (solver != Lmfit) return SolverNotSpecified;

  const std::size_t n = frequency.size();
  if (n == 0 || fluxDensity.size() != n || loss.size() != n) return InvalidInput;
  std::vector<double> f, b, p;
  for (std::size_t i = 0; i < n; ++i) {
    const bool set = !kvUnit::isInvalidValue(frequency[i]) &&
                     !kvUnit::isInvalidValue(fluxDensity[i]) && !kvUnit::isInvalidValue(loss[i]);
    // The frequency test also drops NaN, for which the comparison is false.
    if (set && frequency[i] > 0) {
      f.push_back(frequency[i]);
      b.push_back(fluxDensity[i]);
      p.push_back(loss[i]);
    }
  }
  std::string report;
  double norm = 0;
  std::vector<double> parameters;
  const CurveFitSolveState state = routine(f, b, p, report, norm, parameters);
  // Results land in local variables up to here, so a rejected run leaves the coefficients, the
  // norm and the calculated values as they were.
  if (state == InvalidInput || parameters.size() != 3) return InvalidInput;
  fit._dGoodnessOfFit = norm;
  for (int i = 0; i < 3; ++i) coefficients[i] = parameters[i];
  fit._vecCalculatedValues = parameters;
  return state;
}

void evaluateCoreLoss(double (*law)(const double*, double, double), const double* coefficients,
                      double frequency, const std::vector<double>& fluxDensity,
                      std::vector<double>& loss) {
  const long n = static_cast<long>(static_cast<unsigned int>(fluxDensity.size()));
  loss.resize(static_cast<std::size_t>(n));
  // Each index writes only its own element, so no lock is needed, but law must tolerate concurrent
  // calls.
  Viraz::forEachShared(static_cast<std::size_t>(n), 1 << 14, [&](std::size_t i) {
    loss[i] = law(coefficients, frequency, fluxDensity[i]);
  });
}

void appendCoreLossSeries(kvGph::CoreSeriesGroup* group, double frequency,
                          const std::string& unitText, const std::vector<double>& fluxDensity,
                          const std::vector<double>& loss) {
  // Six significant digits: 50 gives "50", 1234567 gives "1.23457e+06". Both texts are inserted in
  // one call, so a "%1" within the unit is not replaced again.
  const QString name =
      QStringLiteral("Curve at %1 %2")
          .arg(QString::number(frequency, 'g', 6), QString::fromStdString(unitText));
  appendFittedSeries(group, name, fluxDensity, loss);
}

}  // namespace kvNum
