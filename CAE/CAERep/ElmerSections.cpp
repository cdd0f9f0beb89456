// The Elmer solver sections of a case: the main solver of the solve part and the additional
// equations, with the Elmer words of the case tools.

#include "CAEEquation.h"
#include "CAESolve.h"
#include "CAETools.h"
#include "CaseJson.h"

#include <json/value.h>

namespace kvCAE {

namespace {

// Flushes after every line, so the lines already written stand in the file even when a later
// section is refused.
void line(std::ofstream& out, const std::string& text) { out << text << "\n" << std::flush; }

// Quotes the two names separately with one blank between them, the form Elmer reads as library and
// routine: HeatSolve and HeatSolver give "HeatSolve" "HeatSolver".
std::string procedureText(const std::string& module, const std::string& entry) {
  return "\"" + module + "\" \"" + entry + "\"";
}

/// The components of the stress solver's displacement: one for each coordinate of the mesh, two
/// in a plane or axisymmetric study, whose element matrices it assembles for two components.
unsigned displacementDofs(unsigned coordinates) { return coordinates == 2 ? 2u : 3u; }

// One solver of the table below. The text fields may be empty but never null, because the lookup
// dereferences `module` and copies the others into strings. An empty `module` means no Procedure
// line, an empty `variable` no Variable line, and `dofs` of -1 no Variable DOFs line.
struct ProcedureRow {
  int type;
  const char* equation;
  const char* module;
  const char* entry;
  const char* variable;
  int dofs;
};

// Searched from the top and the first match wins, so a type number must appear only once. The 3
// degrees of freedom of type 11 are a placeholder for the lookup: writeEquationByType replaces
// them by the count that suits the mesh.
const ProcedureRow procedures[] = {
    {2, "Heat Equation", "HeatSolve", "HeatSolver", "Temperature", 1},
    {3, "Navier-Stokes", "", "", "", -1},
    {4, "Advection Diffusion Equation", "AdvectionDiffusion", "AdvectionDiffusionSolver", "", -1},
    {5, "Advection-Diffusion", "AdvectionReaction", "AdvectionReactionSolver", "Tracer", -1},
    {6, "ReynoldsSolver", "ReynoldsSolver", "ReynoldsSolver", "FilmPressure", 1},
    {11, "Stress Analysis", "StressSolve", "StressSolver", "Displacement", 3},
    {12, "ElasticSolver", "ElasticSolve", "ElasticSolver", "", -1},
    {13, "ShellSolver", "ShellSolver", "ShellSolver", "", -1},
    {14, "SmitcSolver", "Smitc", "SmitcSolver", "", -1},
    {15, "BeamSolver3D", "BeamSolver3D", "TimoshenkoSolver", "", -1},
    {16, "SpringAssembly", "SpringAssembly", "SpringAssembler", "", -1},
    {21, "HelmholtzSolve", "HelmholtzSolve", "HelmholtzSolver", "", -1},
    {22, "AcousticsSolver", "Acoustics", "AcousticsSolver", "", -1},
    {23, "WaveSolver", "WaveSolver", "WaveSolver", "", -1},
    {24, "CompressibleNS", "CompressibleNS", "CompressibleNS", "", -1},
    {31, "Stat Elec Solver", "StatElecSolve", "StatElecSolver", "", -1},
    {32, "Stat Current Solver", "StatCurrentSolve", "StatCurrentSolver", "Potential", 1},
    {34, "WhitneySolver", "MagnetoDynamics", "WhitneyAVSolver", "AV", -1},
    {35, "WhitneyAVHarmonicSolver", "MagnetoDynamics", "WhitneyAVHarmonicSolver", "", -1},
    {36, "MagnetoDynamicsCalcFields", "MagnetoDynamics", "MagnetoDynamicsCalcFields", "", -1},
    {37, "CircuitsAndDynamics", "CircuitsAndDynamics", "CircuitsAndDynamics", "", -1},
    {38, "VectorHelmholtz", "VectorHelmholtz", "VectorHelmholtzSolver", "", -1},
    {39, "EMWaveSolver", "EMWaveSolver", "EMWaveSolver", "", -1},
    {41, "MagneticSolver", "MagneticSolve", "MagneticSolver", "", -1},
    {42, "StatElecBoundary", "StatElecBoundary", "StatElecBoundaryForce", "", -1},
    {43, "Poisson Boltzmann Solver", "PoissonBoltzmannSolve", "PoissonBoltzmannSolve", "", -1},
    {44, "CoilSolver", "CoilSolver", "CoilSolver", "", -1},
    {51, "MixedPoisson", "ModelMixedPoisson", "MixedPoisson", "", -1},
    {52, "StokesSolver", "ParStokes", "StokesSolver", "", -1},
    {61, "Free Surface Reduced", "FreeSurfaceReduced", "FreeSurfaceReduced", "Dx", 1},
    {81, "Fluidic Force", "FluidicForce", "ForceCompute", "", -1},
    {91, "SaveScalars", "SaveData", "SaveScalars", "", -1},
    {101, "StreamSolver", "StreamSolver", "StreamSolver", "StreamFunction", 1},
    {102, "PoissonBEM", "PoissonBEM", "PoissonBEMSolver", "Temperature", 1},
    {103, "Mesh Update", "", "", "", -1},
    {104, "SaveLine", "SaveData", "SaveLine", "", -1},
};

}  // namespace

// Looks the type up in `procedures` and hands its words back through the references. A type
// without a row returns false with `procedure` and `variable` empty and `dofs` at -1, while
// `equation` keeps whatever the caller had in it.
bool CAETools::getEquationProcedure_Elmer(ElmerEquationType type, std::string& equation, std::string& procedure,
                                          std::string& variable, int& dofs) {
  // The outputs are reset before the search, so a caller that reuses its strings gets nothing from
  // an earlier lookup. The reset of `procedure` also matters for a match: rows without a module,
  // such as type 3, never assign it.
  procedure.clear();
  variable.clear();
  dofs = -1;
  for (const ProcedureRow& row : procedures) {
    if (row.type != type) continue;
    equation = row.equation;
    if (*row.module) procedure = procedureText(row.module, row.entry);
    variable = row.variable;
    dofs = row.dofs;
    return true;
  }
  return false;
}

// The Elmer words of the linear-solver methods; "" for one Elmer has no name for (a
// program-controlled method among them), whose keyword the input file leaves out.
std::string CAETools::getDirectMethod_Elmer(eDirectMethodType method) {
  // Two values share the word Banded. A value not listed, such as 3, gives the empty word, which
  // writeLinearSystem turns into a remark in place of the keyword.
  switch (static_cast<int>(method)) {
    case 2: case 4: return "Banded";
    case 5: return "MUMPS";
    case 6: return "Pardiso";
    case 8: return "SuperLU";
    case 9: return "UmfPack";
    default: return "";
  }
}

// Follows the same rule as the direct methods: 7 gives GMRES, while 4 and 5 have no case and give
// the empty word.
std::string CAETools::getIterativeMethod_Elmer(eIterativeMethodType method) {
  switch (static_cast<int>(method)) {
    case 1: return "BiCGStab";
    case 2: return "CG";
    case 3: return "CGS";
    case 6: return "GCR";
    case 7: return "GMRES";
    case 8: return "Idrs";
    case 9: return "TFQMR";
    default: return "";
  }
}

// 0 and an unlisted value differ: 0 gives the word None, which is written and turns
// preconditioning off, while 4 or 5 gives the empty word and leaves the choice to ElmerSolver.
std::string CAETools::getPreconditioner_Elmer(eKrylovPreconditioner precond) {
  switch (static_cast<int>(precond)) {
    case 0: return "None";
    case 1: return "Diagonal";
    case 2: return "ILU1";
    case 3: return "ILUT";
    case 6: return "Multigrid";
    case 7: return "ParaSails";
    default: return "";
  }
}

// Takes the linear settings only. The nonlinear limits come per step through setNonlinearSettings
// or AddDefaultStepValues.
CAEEquation::CAEEquation(unsigned equationId, const std::string& label, ElmerEquationType type,
                         LinearSolverType linear, eDirectMethodType direct, eIterativeMethodType iterative,
                         eKrylovPreconditioner precond, eSmoother smooth, unsigned iterations, double tolerance)
    : id(equationId),
      name(label),
      equationType(type),
      linearPackage(linear),
      directMethod(direct),
      iterativeMethod(iterative),
      preconditioner(precond),
      smoother(smooth),
      linearIterations(iterations),
      linearTolerance(tolerance) {}

// Replaces all the linear settings at once, so a caller that changes one must pass the others
// again. The solver type is accepted and ignored; the id, the name and the equation type stay as
// they are.
void CAEEquation::setSolverSettings(eSolverType, LinearSolverType linear, eDirectMethodType direct,
                                    eIterativeMethodType iterative, eKrylovPreconditioner precond, eSmoother smooth,
                                    unsigned iterations, double tolerance) {
  linearPackage = linear;
  directMethod = direct;
  iterativeMethod = iterative;
  preconditioner = precond;
  smoother = smooth;
  linearIterations = iterations;
  linearTolerance = tolerance;
}

// Replaces the three lists, in which entry 0 belongs to step 1. Their lengths may differ, since
// each getter checks the length of its own list.
void CAEEquation::setNonlinearSettings(const std::vector<double>& absTol, const std::vector<double>& relTol,
                                       const std::vector<int>& iterations) {
  nlAbsoluteTolerances = absTol;
  nlRelativeTolerances = relTol;
  nlIterations = iterations;
}

// Appends the values of one more step and leaves earlier steps alone, so it is called once for
// each step added. The numbers are the ones the getters below fall back on; a change here belongs
// there too.
void CAEEquation::AddDefaultStepValues() {
  nlAbsoluteTolerances.push_back(1e-8);
  nlRelativeTolerances.push_back(1e-6);
  nlIterations.push_back(25);
}

// Steps count from 1. With two entries, step 2 reads index 1, while steps 0 and 3 give the
// default. The test for step 0 comes first, so that `step - 1` cannot wrap round to a huge index.
double CAEEquation::getNLAbsoluteTolAtStep(unsigned step) const {
  return step >= 1 && step <= nlAbsoluteTolerances.size() ? nlAbsoluteTolerances[step - 1] : 1e-8;
}
double CAEEquation::getNLRelativeTolAtStep(unsigned step) const {
  return step >= 1 && step <= nlRelativeTolerances.size() ? nlRelativeTolerances[step - 1] : 1e-6;
}
// The list holds signed integers, hence the cast; a step without an entry gets 25 iterations.
unsigned CAEEquation::getNLMaxIterationsAtStep(unsigned step) const {
  return step >= 1 && step <= nlIterations.size() ? static_cast<unsigned>(nlIterations[step - 1]) : 25u;
}

// Writes the lines that name the solver, without the "Solver" and "End" lines, which belong to the
// caller. Both reasons for returning false are tested before the first line goes out, so a false
// return has written nothing.
bool CAEEquation::writeEquationByType(ElmerEquationType type, const std::string& directory, std::ofstream& out,
                                      unsigned coordinates) {
  std::string equation, procedure, variable;
  int dofs = -1;
  if (!CAETools::getEquationProcedure_Elmer(type, equation, procedure, variable, dofs)) return false;
  // The table cannot know the mesh: with two coordinates the line reads "Variable DOFs = 2",
  // otherwise 3.
  if (type == 11) dofs = static_cast<int>(displacementDofs(coordinates));  // the stress solver
  // These two types put the folder between quotes in their Filename line, so a folder that cannot
  // be quoted has to be turned down before any output.
  if ((type == 91 || type == 104) && !CAETools::isQuotableFolder(directory)) return false;
  line(out, "  Equation = " + equation);
  if (!procedure.empty()) line(out, "  Procedure = " + procedure);
  if (!variable.empty()) line(out, "  Variable = " + variable);
  // A count of -1 writes no line. Type 5, for example, names its variable Tracer but states no
  // count for it.
  if (dofs > 0) line(out, "  Variable DOFs = " + std::to_string(dofs));
  if (type == 32) {
    line(out, "  Calculate Volume Current = True");
    line(out, "  Calculate Electric Conductivity = True");
  } else if (type == 91) {
    // The file name is joined to the folder with a slash: a folder named results gives
    // "results/scalars.dat".
    line(out, "  Filename = \"" + directory + "/scalars.dat\"");
  } else if (type == 104) {
    line(out, "  Filename = \"" + directory + "/line.dat\"");
  } else if (type == 101) {
    // The stream function is computed from the flow solver's result, found by this name. Flow
    // Solution is the name Elmer gives that result by default, and the table's Navier-Stokes row
    // sets no other.
    line(out, "  Stream Function Velocity Variable = String \"Flow Solution\"");
    line(out, "  Stream Function First Node = Integer 1");
    line(out, "  Stream Function Shifting = Logical TRUE");
    line(out, "  Stream Function Scaling = Logical TRUE");
    line(out, "  Stokes Stream Function = Logical FALSE");
  }
  return true;
}

// Writes the solver limits shared by the main solver and the additional equations; `main` adds the
// lines only the main solver gets. A linear package that is neither direct nor iterative writes no
// solver or method line, but the limits still follow.
void CAEEquation::writeLinearSystem(std::ofstream& out, LinearSolverType linear, eDirectMethodType direct,
                                    eIterativeMethodType iterative, eKrylovPreconditioner precond,
                                    unsigned iterations, double tolerance, double nlTolerance,
                                    unsigned nlIterationCount, bool main) {
  // ElmerSolver stops at a method it has no name for: a program-controlled method, or one Elmer
  // does not have, leaves the keyword out and ElmerSolver takes its own default.
  auto method = [&out](const char* keyword, const std::string& word) {
    // An exclamation mark starts a comment in Elmer input, so the left-out keyword stays visible
    // to a reader of the file without being read by ElmerSolver.
    if (!word.empty()) line(out, std::string("  ") + keyword + " = " + word);
    else line(out, std::string("  ! ") + keyword + " left out: ElmerSolver takes its default");
  };
  if (linear == LINEAR_DIRECT) {
    line(out, "  Linear System Solver = Direct");
    method("Linear System Direct Method", CAETools::getDirectMethod_Elmer(direct));
  } else if (linear == LINEAR_ITERATIVE) {
    line(out, "  Linear System Solver = Iterative");
    method("Linear System Iterative Method", CAETools::getIterativeMethod_Elmer(iterative));
    method("Linear System Preconditioning", CAETools::getPreconditioner_Elmer(precond));
  }
  out << "  Linear System Max Iterations = " << iterations << "\n" << std::flush;
  // Tolerances go through the stream and not std::to_string, which prints six fixed decimals and
  // would turn 1e-8 into 0.000000. The stream writes 1e-08.
  out << "  Linear System Convergence Tolerance = " << tolerance << "\n" << std::flush;
  // Only a main solver that fails to converge stops the run by this line; the additional solvers
  // are written without it.
  if (main) {
    line(out, "  Linear System Abort Not Converged = True");
    line(out, "  Linear System Residual Output = 1");
  }
  // This tolerance and the Newton switch below are the same for every solver and do not come from
  // the case's settings.
  line(out, "  Steady State Convergence Tolerance = 1.0e-05");
  out << "  Nonlinear System Convergence Tolerance = " << nlTolerance << "\n" << std::flush;
  out << "  Nonlinear System Max Iterations = " << nlIterationCount << "\n" << std::flush;
  line(out, "  Nonlinear System Newton After Iterations = 3");
  line(out, "  Nonlinear System Newton After Tolerance = 1.0e-02");
  line(out, "  Linear System Precondition Recompute = 1");
}

// Writes one additional equation as a whole section under the given number. A false return has
// written nothing, yet the caller has already used up the number.
bool CAEEquation::writeToElmer(int number, const std::string& directory, std::ofstream& out, unsigned coordinates) {
  // The magnetodynamics type stands for a group of solvers, and the subtype picks the table row.
  const ElmerEquationType type = equationType == ELMER_MAGNETO_DYNAMICS ? subType : equationType;
  // Repeats the test of writeEquationByType because the "Solver" line goes out first: a refusal
  // found only there would leave a section without its equation lines.
  if ((type == 91 || type == 104) && !CAETools::isQuotableFolder(directory)) return false;
  line(out, "Solver " + std::to_string(number));
  writeEquationByType(type, directory, out, coordinates);
  // The nonlinear limits are those of step 1; values set for later steps do not reach the file.
  if (!isOutputOnly(equationType))
    writeLinearSystem(out, linearPackage, directMethod, iterativeMethod, preconditioner, linearIterations,
                      linearTolerance, getNLAbsoluteTolAtStep(1), getNLMaxIterationsAtStep(1), false);
  line(out, "End");
  return true;
}

// Stores the linear and eigenvalue settings under "solve", replacing any object already there.
// Enumerations are stored as integers, so renumbering one changes the meaning of saved cases. The
// equation type and the nonlinear lists are not among the keys.
void CAEEquation::write(Json::Value& value) {
  Json::Value s(Json::objectValue);
  s["linear_package"] = static_cast<int>(linearPackage);
  // Only the method of the package in use is stored; a choice made for the other package is not
  // kept in the case.
  if (linearPackage == LINEAR_DIRECT) s["direct_method"] = static_cast<int>(directMethod);
  if (linearPackage == LINEAR_ITERATIVE) s["iterative_method"] = static_cast<int>(iterativeMethod);
  s["preconditioner"] = static_cast<int>(preconditioner);
  s["n_iterations"] = linearIterations;
  s["residual_thold"] = CaseJson::number(linearTolerance, "residual_thold");
  s["smooth_solver"] = static_cast<int>(smoother);
  s["n_eigens"] = modeCount;
  s["lcz_tol"] = CaseJson::number(lanczosTolerance, "lcz_tol");
  s["lcz_max"] = lanczosIterations;
  s["start_mode"] = startMode;
  s["end_mode"] = endMode;
  value["solve"] = s;
}

// Reads back the keys of `write`, which must be spelled alike in both. It asks for both method
// keys whichever package is set, although `write` stores at most one of them.
void CAEEquation::read(Json::Value& value) {
  using namespace CaseJson;
  const Json::Value& s = objectMember(value, "solve");
  linearPackage = static_cast<LinearSolverType>(getUInt(s, "linear_package"));
  directMethod = static_cast<eDirectMethodType>(getUInt(s, "direct_method"));
  iterativeMethod = static_cast<eIterativeMethodType>(getUInt(s, "iterative_method"));
  preconditioner = static_cast<eKrylovPreconditioner>(getUInt(s, "preconditioner"));
  smoother = static_cast<eSmoother>(getUInt(s, "smooth_solver"));
  linearIterations = getUInt(s, "n_iterations");
  linearTolerance = getDouble(s, "residual_thold");
  modeCount = getUInt(s, "n_eigens");
  lanczosTolerance = getDouble(s, "lcz_tol");
  lanczosIterations = getUInt(s, "lcz_max");
  startMode = getUInt(s, "start_mode");
  endMode = getUInt(s, "end_mode");
}

// Only electromagnetics looks at the analysis type; the other physics have one equation each.
std::string CAESolve::getElmerEquationType(ePhysicsType physics, eAnalysisType analysis) const {
  switch (physics) {
    case PHYSICS_STRUCTURAL: return "Stress Analysis";
    case PHYSICS_THERMAL: return "Heat Equation";
    case PHYSICS_ELECTROMAGNETICS:
      if (analysis == ANALYSIS_ELECTROSTATIC) return "Static Electrical Solver";
      if (analysis == ANALYSIS_MAGNETOSTATIC) return "Potential Solver";
      return "unknownEqn";
    case PHYSICS_ACOUSTIC: return "PoissonBEM";
    case PHYSICS_FLUID: return "Navier-Stokes";
    default: return "unknownEqn";
  }
}

// Sets nothing for the remaining cases, such as fluid or acoustic. The caller therefore passes an
// empty variable and 0, and takes a variable that is still empty as a sign to write no Variable
// lines.
void CAESolve::getElmerSolverVariables(DimensionType dimension, ePhysicsType physics, eAnalysisType analysis,
                                       std::string& variable, unsigned& dofs) const {
  if (physics == PHYSICS_STRUCTURAL) {
    variable = "Displacement";
    dofs = displacementDofs(CAETools::getDimByCoordinates(dimension));
  } else if (physics == PHYSICS_THERMAL) {
    variable = "Temperature";
    dofs = 1;
  } else if (physics == PHYSICS_ELECTROMAGNETICS && analysis == ANALYSIS_ELECTROSTATIC) {
    variable = "Potential";
    dofs = 1;
  } else if (physics == PHYSICS_ELECTROMAGNETICS && analysis == ANALYSIS_MAGNETOSTATIC) {
    variable = "Potential";
    dofs = CAETools::getDimByCoordinates(dimension);
  }
}

// Must count as writeToElmer does, with the same order and the same null test, or the numbers
// would point at other sections. Three entries of which one is null give 1, 2 and 3.
bool CAESolve::getSolvers(std::vector<unsigned>& numbers) const {
  numbers.clear();
  numbers.push_back(1);
  // One number for each section writeToElmer writes: an entry without an equation takes none.
  unsigned next = 2;
  for (const auto& [id, equation] : equations)
    if (equation) numbers.push_back(next++);
  return true;
}

// Writes the main solver as section 1 and then the additional equations. False means that
// something was left out: nothing at all is written if the main solver's folder is turned down,
// whereas a refused additional equation costs only its own section.
bool CAESolve::writeToElmer(DimensionType dimension, ePhysicsType physics, eAnalysisType analysis,
                            const std::string& directory, std::ofstream& out) {
  const auto type = static_cast<ElmerEquationType>(elmerEquationType);
  const auto chosen = type == ELMER_MAGNETO_DYNAMICS ? static_cast<ElmerEquationType>(magnetoDynamicsSubType) : type;
  const unsigned coordinates = CAETools::getDimByCoordinates(dimension);
  if ((chosen == 91 || chosen == 104) && !CAETools::isQuotableFolder(directory)) return false;
  line(out, "Solver 1");
  // A main solver that names no equation of its own solves the study's physics.
  if (type == ELMER_EQUATION_BY_PHYSICS || type == ELMER_EQUATION_NONE) {
    line(out, "  Equation = " + getElmerEquationType(physics, analysis));
    // A modal study turns the same equation into an eigenvalue problem, with `modeCount` as the
    // number of modes asked for.
    if (analysis == ANALYSIS_MODAL) {
      line(out, "  Eigen Analysis = Logical True");
      line(out, "  Eigen System Values = Integer " + std::to_string(modeCount));
    }
    std::string variable;
    unsigned dofs = 0;
    getElmerSolverVariables(dimension, physics, analysis, variable, dofs);
    if (!variable.empty()) {
      line(out, "  Variable = " + variable);
      line(out, "  Variable Dofs = " + std::to_string(dofs));
    }
    // Thermal, electrostatic and magnetostatic studies name their library here; other physics get
    // no Procedure line on this path.
    if (physics == PHYSICS_THERMAL) {
      line(out, "  Procedure = " + procedureText("HeatSolve", "HeatSolver") + " ");
    } else if (physics == PHYSICS_ELECTROMAGNETICS && analysis == ANALYSIS_ELECTROSTATIC) {
      line(out, "  Procedure = " + procedureText("StatElecSolve", "StatElecSolver") + " ");
      line(out, "  Calculate Electric Field = True !(default True)");
      line(out, "  Calculate Electric Flux = False !(default True)");
      line(out, "  Potential Difference = 1.0e6");
    } else if (physics == PHYSICS_ELECTROMAGNETICS && analysis == ANALYSIS_MAGNETOSTATIC) {
      line(out, "  Procedure = " + procedureText("StatMagSolve", "StatMagSolver") + " ");
      line(out, "  Calculate Joule Heating = Logical True");
      line(out, "  Potential Difference = 1.0e6");
    }
  } else {
    CAEEquation::writeEquationByType(chosen, directory, out, coordinates);
  }
  line(out, "  Stabilize = True");
  // A solver that only saves data or computes forces has no linear system; the additional
  // solvers, whose results it works on, follow it all the same.
  if (!CAEEquation::isOutputOnly(type))
    CAEEquation::writeLinearSystem(out, linearSolver, directMethod, iterativeMethod, preconditioner,
                                   linearMaxIterations, linearTolerance, getNLAbsoluteTolAtStep(1),
                                   getNLMaxIterationsAtStep(1), true);
  line(out, "End");
  // Number 1 belongs to the main solver.
  int number = 2;
  bool complete = true;
  // A null entry takes no number, but a refused one does, since `number++` runs before the call.
  // The numbers thus still agree with getSolvers, and the loop goes on to the entries after a
  // refusal.
  for (const auto& [id, equation] : equations)
    if (equation && !equation->writeToElmer(number++, directory, out, coordinates)) complete = false;
  line(out, "");
  return complete;
}

}  // namespace kvCAE
