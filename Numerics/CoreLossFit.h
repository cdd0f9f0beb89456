#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CurveFittingBase.h"

namespace kvNum {

/// A core-loss routine of lmfitCurveCoreLoss.
using CoreLossRoutine = CurveFitSolveState (*)(const std::vector<double>&,
                                               const std::vector<double>&,
                                               const std::vector<double>&, std::string&, double&,
                                               std::vector<double>&);

/// The solve shared by the two core-loss fits: with the Lmfit solver the points with a positive,
/// set frequency and set flux density and loss are fitted by `routine` and the three
/// coefficients stored; with Ceres the current coefficients are published and the answer is
/// SolverNotSpecified. InvalidInput when the vectors differ in length or fewer than three points
/// remain; nothing is read or stored then.
CurveFitSolveState solveCoreLossFit(CurveFittingBase& fit, CurveSolverType solver,
                                    const std::vector<double>& frequency,
                                    const std::vector<double>& fluxDensity,
                                    const std::vector<double>& loss, CoreLossRoutine routine,
                                    double* coefficients);

/// loss[i] = law(B[i]) for every flux density, in an OpenMP loop.
void evaluateCoreLoss(const std::vector<double>& fluxDensity, std::vector<double>& loss,
                      const std::function<double(double)>& law);

/// The series "Curve at <frequency> <unit>" of the loss over the flux densities.
void appendCoreLossSeries(kvGph::CoreSeriesGroup* group, double frequency,
                          const std::string& unitText, const std::vector<double>& fluxDensity,
                          const std::vector<double>& loss);

}  // namespace kvNum
