// The SU2 keywords of a case's numeric settings and the OpenFOAM time scheme.

#include "CAESet.h"

namespace kvCAE {

namespace {

// N is deduced from the array, so the range check follows each table's length when a keyword is
// added. The position in a table is the stored setting value, so entries must keep their order and
// a value without a keyword holds its place with a null.
template <std::size_t N>
std::string word(const char* const (&table)[N], unsigned value, const char* fallback) {
  // The size test must come first, since it guards the table read. A negative setting converted to
  // unsigned becomes huge and takes the fallback too.
  return value < N && table[value] ? table[value] : fallback;
}

}  // namespace

std::string CAESolve::getCfdSolver_Su2() const {
  // Nine entries: value 3 gives INC_RANS, 7 meets a null and 9 lies past the end, so both of the
  // latter give "Undefined".
  static const char* const t[] = {nullptr, "INC_EULER", "INC_NAVIER_STOKES", "INC_RANS", "EULER",
                                  "NAVIER_STOKES", "RANS", nullptr, "HEAT_EQUATION"};
  // SU2 7 has no wave-equation solver.
  return word(t, cfdSolver, "Undefined");
}

std::string CAESolve::getCfdTurbModel_Su2() const {
  static const char* const t[] = {"NONE", "SA", "SA_NEG", "SST"};
  return word(t, turbulenceModel, "Undefined");
}

std::string CAESolve::getCfdHybridRansLes_Su2() const {
  // Value 0 and values past the table both give "NONE", so an unknown setting reads the same as no
  // hybrid model, unlike the turbulence model's "Undefined".
  static const char* const t[] = {nullptr, "SA_DES", "SA_DDES", "SA_ZDES", "SA_EDDES"};
  return word(t, hybridRansLes, "NONE");
}

std::string CAESolve::getFluidModel_Su2() const {
  static const char* const t[] = {nullptr, "STANDARD_AIR", "IDEAL_GAS", "VW_GAS", "PR_GAS", "CONSTANT_DENSITY",
                                  "INC_IDEAL_GAS"};
  return word(t, cfdControls.fluidModel, "Undefined");
}

std::string CAESolve::getSpatialGrad_Su2() const {
  static const char* const t[] = {nullptr, "GREEN_GAUSS", "WEIGHTED_LEAST_SQUARES"};
  return word(t, cfdControls.spatialGradient, "Undefined");
}

std::string CAESolve::getObjectiveFunc_Su2() const {
  static const char* const t[] = {"None",          "DRAG",          "LIFT",
                                  "SIDEFORCE",     "MOMENT_X",      "MOMENT_Y",
                                  "MOMENT_Z",      "EFFICIENCY",    "EQUIVALENT_AREA",
                                  "NEARFIELD_PRESSURE", "FORCE_X",  "FORCE_Y",
                                  "FORCE_Z",       "THRUST",        "TOTAL_HEATFLUX",
                                  "MAXIMUM_HEATFLUX", "INVERSE_DESIGN_PRESSURE", "INVERSE_DESIGN_HEATFLUX"};
  // No entry is null, so the empty string comes back only for values of 18 and above; 0 gives
  // "None".
  return word(t, cfdControls.objectiveFunction, "");
}

std::string CAESolve::getLinearSolver_Su2() const {
  if (linearSolver != LINEAR_ITERATIVE) return "BCGSTAB";
  // A recognised iterative method wins; the preconditioner is consulted only when the method is
  // none of these four.
  switch (static_cast<int>(iterativeMethod)) {
    case 1: return "BCGSTAB";
    case 2: return "CONJUGATE_GRADIENT";
    case 4: return "FGMRES";
    case 7: return "RESTARTED_FGMRES";
    default: break;
  }
  // A smoother as the solver: its kind is the preconditioner line.
  switch (static_cast<int>(preconditioner)) {
    // These values must agree with getPreconditioner_Su2, which names the smoother's kind: with no
    // recognised method, preconditioner 4 gives SMOOTHER here and LU_SGS there.
    case 1: case 2: case 4: case 5: return "SMOOTHER";
    default: return "BCGSTAB";
  }
}

std::string CAESolve::getPreconditioner_Su2() const {
  switch (static_cast<int>(preconditioner)) {
    case 0: return "NONE";
    case 1: return "JACOBI";
    case 4: return "LU_SGS";
    case 5: return "LINELET";
    // Value 2 arrives here as well as unknown values, which is why 2 can act as a smoother above
    // without a case of its own.
    default: return "ILU";
  }
}

std::string CAESolve::getMGCycle_Su2() const {
  static const char* const t[] = {nullptr, "V_CYCLE", "W_CYCLE", "FULL_MG"};
  return word(t, multiGrid.cycleKind, "Undefined");
}

std::string CAESolve::getConvMethod_Su2() const {
  static const char* const t[] = {nullptr, "JST", "LAX-FRIEDRICH", "CUSP", "ROE", "AUSM", "HLLC", "TURKEL_PREC",
                                  "MSW", "FDS"};
  return word(t, cfdControls.convectiveMethod, "Undefined");
}

std::string CAESolve::getSlopeLimiter_Su2() const {
  static const char* const t[] = {nullptr, nullptr, "VENKATAKRISHNAN", "VENKATAKRISHNAN_WANG", "BARTH_JESPERSEN",
                                  "VAN_ALBADA_EDGE"};
  return word(t, cfdControls.slopeLimiter, "NONE");
}

std::string CAESolve::getTimeSolver_Su2() const {
  static const char* const t[] = {nullptr, "RUNGE-KUTTA_EXPLICIT", "EULER_EXPLICIT", "EULER_IMPLICIT",
                                  "CLASSICAL_RK4_EXPLICIT", "ADER_DG"};
  return word(t, timeSolver, "Undefined");
}

std::string CAESolve::getConvergenceField_Su2() const {
  // SU2 7 names the history field that converges: a residual is that of the pressure
  // (incompressible) or of the density, a Cauchy criterion watches the drag coefficient.
  const bool incompressible = cfdSolver >= 1 && cfdSolver <= 3;
  static const char* const t[] = {nullptr, nullptr, nullptr, "RMS_PRESSURE", "RMS_DENSITY"};
  // Value 2 depends on the solver, so it is settled before the table: solver 3 (INC_RANS) gives
  // RMS_PRESSURE, solver 6 (RANS) RMS_DENSITY. Values 3 and 4 name their residual whatever the
  // solver.
  if (cfdConvergence.convergenceField == 2) return incompressible ? "RMS_PRESSURE" : "RMS_DENSITY";
  return word(t, cfdConvergence.convergenceField, "DRAG");
}

std::string CAESolve::getViscosityModel_Su2() const {
  static const char* const t[] = {nullptr, "SUTHERLAND", "CONSTANT_VISCOSITY"};
  return word(t, cfdControls.viscosityModel, "Undefined");
}

std::string CAESystem::getAnalysisType_OpenFoam() const {
  if (analysisType == ANALYSIS_STATIC) return "steadyState";
  if (analysisType == ANALYSIS_TRANSIENT) return "CrankNicholson";
  return "UnknownAnalysis";
}

// Without a solve part these three return an empty string, distinct from the "Undefined" or "NONE"
// of a setting that has no keyword.
std::string CAESet::getCfdSolverSu2() const { return solvePart ? solvePart->getCfdSolver_Su2() : ""; }
std::string CAESet::getCfdTurbModelSu2() const { return solvePart ? solvePart->getCfdTurbModel_Su2() : ""; }
std::string CAESet::getCfdHybridRansLesSu2() const { return solvePart ? solvePart->getCfdHybridRansLes_Su2() : ""; }

}  // namespace kvCAE
