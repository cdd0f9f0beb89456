#pragma once

#include <kvUnitSentinel.h>

#include <array>
#include <string>
#include <vector>

#include "CurveFittingBase.h"

namespace kvNum {

/// A core-loss routine of lmfitCurveCoreLoss.
using CoreLossRoutine = CurveFitSolveState (*)(const std::vector<double>&,
                                               const std::vector<double>&,
                                               const std::vector<double>&, std::string&, double&,
                                               std::vector<double>&);

/// The solve shared by the core-loss fits: with the Lmfit solver the points with a positive,
/// set frequency and set flux density and loss are fitted by `routine`, and the three
/// coefficients and the residual norm stored; with Ceres the current coefficients are published
/// and the answer is SolverNotSpecified. InvalidInput when the vectors differ in length or fewer
/// than three points remain; nothing is read or stored then. The reports stay empty.
CurveFitSolveState solveCoreLossFit(CurveFittingBase& fit, CurveSolverType solver,
                                    const std::vector<double>& frequency,
                                    const std::vector<double>& fluxDensity,
                                    const std::vector<double>& loss, CoreLossRoutine routine,
                                    double* coefficients);

/// loss[i] = law(coefficients, frequency, B[i]) for every flux density, shared among a few
/// threads (Viraz::forEachShared).
void evaluateCoreLoss(double (*law)(const double*, double, double), const double* coefficients,
                      double frequency, const std::vector<double>& fluxDensity,
                      std::vector<double>& loss);

/// The series "Curve at <frequency> <unit>" of the loss over the flux densities.
void appendCoreLossSeries(kvGph::CoreSeriesGroup* group, double frequency,
                          const std::string& unitText, const std::vector<double>& fluxDensity,
                          const std::vector<double>& loss);

/// The shared body of the two core-loss fits over their three coefficients (in law order).
/// `Fit` supplies `static double law(const double* c, double f, double B)`,
/// `static constexpr CoreLossRoutine routine` and `std::array<double*, 3> coefficientMembers()`,
/// the addresses of its three coefficient members.
template <class Fit>
class CoreLossCurveFit : public CurveFittingBase {
 public:
  ~CoreLossCurveFit() override = default;

  using CurveFittingBase::calculateAndAddSeries;
  using CurveFittingBase::solveCurveFitting;

  /// Frequencies, flux densities and losses; `options` is not read.
  CurveFitSolveState solveCurveFitting(CurveSolverType solver, const std::vector<double>& frequency,
                                       const std::vector<double>& fluxDensity,
                                       const std::vector<double>& loss,
                                       const cfSolverOptions&) override {
    double c[3];
    load(c);
    const CurveFitSolveState state =
        solveCoreLossFit(*this, solver, frequency, fluxDensity, loss, Fit::routine, c);
    store(c);
    return state;
  }
  /// Always 0.
  double calculateError(const std::vector<double>&, const std::vector<double>&,
                        const std::vector<double>&) override {
    return 0.0;
  }
  /// The loss curve at one frequency over the flux densities with three parameters (stored);
  /// false for a null group or another count.
  virtual bool calculateAndAddSeries(double frequency, const std::string& unitText,
                                     const std::vector<double>& fluxDensity,
                                     const std::vector<double>& parameters,
                                     kvGph::CoreSeriesGroup* group) {
    if (!group || parameters.size() != 3) return false;
    store(parameters.data());
    std::vector<double> loss;
    evaluateCoreLoss(Fit::law, parameters.data(), frequency, fluxDensity, loss);
    appendCoreLossSeries(group, frequency, unitText, fluxDensity, loss);
    return true;
  }

  /// The three coefficients in law order.
  std::array<double, 3> coefficients() {
    double c[3];
    load(c);
    return {c[0], c[1], c[2]};
  }

 protected:
  CoreLossCurveFit() = default;

 private:
  void load(double* c) {
    const auto members = static_cast<Fit*>(this)->coefficientMembers();
    for (int i = 0; i < 3; ++i) c[i] = *members[i];
  }
  void store(const double* c) {
    const auto members = static_cast<Fit*>(this)->coefficientMembers();
    for (int i = 0; i < 3; ++i) *members[i] = c[i];
  }
};

}  // namespace kvNum
