/*
 * Holds the settings of one study: solver, step, modal, nonlinear, CFD, multigrid and
 * electromagnetic controls as properties, plus a table with one row per load step. The properties
 * show the row of the current step. An edit first passes on_change_before, which remembers the old
 * number, then on_changed, which refuses it or stores it, refreshes what is visible and marks the
 * results obsolete. End times live in mEndTimes; the table column and the conditions of the parent
 * study get copies of it. The getters turn list indices into solver codes and a step's length into
 * substeps.
 */
#include "FemStudySettings.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>

#include <json/json.h>

#include "Console.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettingsHelper.h"
#include "Fem/FemUtilities.h"
#include "Fem/ProjectFem.h"
#include "Geom/HostServices.h"
#include "PropertyUnits.h"
#include "UnitsHub.h"

KV_PROPERTY_SOURCE(Fem::FemStudySettings, Obj::ProjectObject)

namespace Fem {

using H = FemStudySettingsHelper;

// In these lists the position of a text is the value its property stores, and the code below
// compares those positions as plain numbers. Inserting or reordering an entry therefore shifts the
// meaning of the tests in the getters, check_input and the visibility rules. The closing nullptr
// marks the end, since set_enums is handed a bare pointer without a length.
const char* FemStudySettings::SolverEnums[] = {"Program Controlled", "CalculiX", "Elmer", "FrontISTR", "OpenRadioss",
                                               "Palace", "SU2", nullptr};
// Position 0 is handled apart from the rest: getElmerEquationType of this class turns it into code
// 1 itself and leaves the other positions to FemUtilities.
const char* FemStudySettings::ElmerEquationEnums[] = {
    "Program Controlled", "Coil Solver", "Fluidic Force", "Free Surface Reduced", "Heat Equation",
    "MagnetoDynamics", "Mesh Update", "Navier-Stokes", "Poisson BEM", "Save Line", "Save Scalars",
    "Static Electrical Solver", "Static Current Solver", "Stress Analysis", "Stream Solver", nullptr};
const char* FemStudySettings::MagnetoSolverEnums[] = {"Whitney AV Solver", "Whitney AV Harmonic Solver",
                                                      "MagnetoDynamics Calculated Fields", nullptr};
const char* FemStudySettings::SolverTypeEnums[] = {"Program Controlled", "Direct", "Iterative", "Multigrid", "Mixed",
                                                   nullptr};
const char* FemStudySettings::DirectMethodEnums[] = {"Program Controlled", "AMS", "Banded", "BoomerAMG", "MKL",
                                                     "MUMPS", "Pardiso", "StrumPack", "SuperLU", "UmfPack", nullptr};
const char* FemStudySettings::IterativeMethodEnums[] = {"Program Controlled", "BiCGStab", "Conjugate Gradient",
                                                        "CGS", "FGMRES", "GAMG", "GCR", "GMRES", "Idrs", "TFQMR",
                                                        nullptr};
const char* FemStudySettings::PreConditionerEnums[] = {"None", "Diagonal Jacobi", "ILU", "ILUT", "Linelet",
                                                       "LU SGS", "Multigrid", "ParaSails", nullptr};
const char* FemStudySettings::SmootherEnums[] = {"Program Controlled", "Jacobi", "GaussSeidel", "DIC", "DIC_GS",
                                                 nullptr};
const char* FemStudySettings::Su2TimeMatchingEnums[] = {"General", "1st Order", "2nd Order", "Rotational Frame",
                                                        "Harmonic Balance", nullptr};
// TimeSolver is one property with two possible lists, this one and EmTimeSolverEnums. The same
// index means different methods in each, so getTimeSolver looks at the physics type before it
// translates: index 1 is Runge-Kutta here and Generalized Alpha there.
const char* FemStudySettings::Su2TimeSolverEnums[] = {"Euler Implicit", "Runge-Kutta Explicit", "Euler Explicit",
                                                      nullptr};
const char* FemStudySettings::EmTimeSolverEnums[] = {"Program Controlled", "Generalized Alpha", "Newmark Beta",
                                                     "Central Difference", nullptr};
// Index 0 makes substepsOf return a fixed record, index 1 gives an initial, minimum and maximum
// substep, and index 2 gives one fixed substep size.
const char* FemStudySettings::AutoTimeSteppingEnums[] = {"Program Controlled", "On", "Off", nullptr};
const char* FemStudySettings::DefinedByEnums[] = {"Substeps", "Time", nullptr};
const char* FemStudySettings::StepOptionEnums[] = {"None", "Perturbation", "Large Deformation", "Thermal Network",
                                                   "Amplitude", "Shock Smoothing", nullptr};
const char* FemStudySettings::StudyTypeEnums[] = {"Static", "Frequency", "Buckle", "Green", "Modal Dynamic",
                                                  "Steady State Dynamics", "Complex Frequency", "Heat Transfer",
                                                  "CFD", nullptr};
const char* FemStudySettings::EigenSolverEnums[] = {"Program Controlled", "SLEPc", "ARPACK", "FEAST", nullptr};
const char* FemStudySettings::NLSolverMethodEnums[] = {"Modified Newton", "BFGS Quasi-Newton", nullptr};
const char* FemStudySettings::ArcLengthEnums[] = {"None", "General", "Riks", nullptr};
const char* FemStudySettings::ConvCriteriaEnums[] = {"Cauchy", "Residual", "RMS Pressure", "RMS Density", nullptr};
// The order carries meaning: indices 0 to 2 are the incompressible equations and 3 to 5 the
// compressible ones, which is how isCompressible tells them apart. Within each group the first is
// Euler, for which hideCFDProperties hides the turbulence model.
const char* FemStudySettings::CFDSolverEnums[] = {"Incompressible Euler", "Incompressible Navier-Stokes",
                                                  "Incompressible RANS", "Euler", "Navier-Stokes", "RANS", nullptr};
const char* FemStudySettings::CFDTurbModelEnums[] = {"None", "Spalart-Allmaras", "Spalart-Allmaras Negative",
                                                     "Shear Stress Transport", nullptr};
const char* FemStudySettings::HybridRansLesEnums[] = {"None", "Detached Eddy Simulation(DES)",
                                                      "Delayed DES with Delta_max SGS",
                                                      "Delayed DES with Vorticity-based SGS",
                                                      "Delayed DES with shear layer adapted SGS", nullptr};
const char* FemStudySettings::CFDGradientMethodEnums[] = {"Green Gauss", "Weighted Least Squares", nullptr};
const char* FemStudySettings::CFDObjFuncEnums[] = {
    "None", "Drag", "Lift", "Sideforce", "Moment X", "Moment Y", "Moment Z", "Efficiency", "Equivalent Area",
    "Nearfield Pressure", "Force X", "Force Y", "Force Z", "Thrust", "Torque", "Free Surface", "Total Heat Flux",
    "Max Heat Flux", "Inverse Design Pressure", "Inverse Design Heat Flux", nullptr};
const char* FemStudySettings::CFDDensityModelEnums[] = {"Constant", "Boussinesq", "Variable", nullptr};
const char* FemStudySettings::CFDFluidModelEnums[] = {"None", "Standard Air", "Ideal Gas", "Vander-Waals Gas",
                                                      "Peng-Robinson Gas", "Constant Density",
                                                      "Incompressible Ideal Gas", nullptr};
const char* FemStudySettings::CFDViscoModelEnums[] = {"Constant Viscosity", "Sutherland", nullptr};
const char* FemStudySettings::CFDConductModelEnums[] = {"None", "Constant Conductivity", "Constant Prandtl", nullptr};
const char* FemStudySettings::MGCycleEnums[] = {"V Cycle", "W Cycle", "Full MG Cycle", nullptr};
const char* FemStudySettings::ConvectiveMethodEnums[] = {
    "Jameson-Schmidt-Turkel", "Lax-Friedrich", "Convective Upwind Split Pressure", "Classic Roe",
    "Advection Upstream Splitting", "Harten-Lax-van Leer-Contact", "Roe with Turkel preconditioning",
    "Modified Steger-Warming", "Flux Difference Splitting", nullptr};
const char* FemStudySettings::SlopeLimiterEnums[] = {"None", "Venkatakrishnan", "Venkatakrishnan-Wang",
                                                     "Barth-Jespersen", "van Albada Edge", nullptr};
const char* FemStudySettings::ExcitationEnums[] = {"Sinusoidal", "Gaussian", "Differentiated Gaussian",
                                                   "Modulated Gaussian", "Ramp", "Smooth Step", nullptr};

// The properties receive the addresses of these ranges, so the ranges must outlive them; static
// storage sees to that. loadStepsRange and substepsRange are also the limits that on_changed
// enforces, so widening one changes both the control and the check.
const Obj::PropertyIntegerRange::Constraints FemStudySettings::loadStepsRange = {1, 100000, 1};
const Obj::PropertyIntegerRange::Constraints FemStudySettings::currentStepRange = {1, 100000, 1};
const Obj::PropertyIntegerRange::Constraints FemStudySettings::substepsRange = {1, 100000, 1};
const Obj::PropertyIntegerRange::Constraints FemStudySettings::maxIterRange = {1, 100000, 1};
const Obj::PropertyIntegerRange::Constraints FemStudySettings::iterationRange = {0, 1000000, 10};
// The bounds are exponents of ten, not residuals: the default of -6 stands for a residual of 1e-6,
// which is why negative values are in range.
const Obj::PropertyIntegerRange::Constraints FemStudySettings::MinResidualRange = {-20, 1, 1};
const Obj::PropertyIntegerRange::Constraints FemStudySettings::MGLevelRange = {0, 10, 1};
const Obj::PropertyFloatScientific::Constraints FemStudySettings::residualRange = {1e-10, 1.0, 0.1};
// The lower bound lies just above zero, so zero itself is outside the range, in line with
// on_changed, which refuses a tolerance that is not positive.
const Obj::PropertyFloatScientific::Constraints FemStudySettings::LanTolRanges = {1.1754943508222875e-38, 1.0, 0.001};
// This copies LanTolRanges and so has to stay below it: objects in one source file are initialized
// in the order of their definitions, and a copy made earlier could take values that are not set
// yet.
const Obj::PropertyFloatScientific::Constraints FemStudySettings::RelTolRanges = LanTolRanges;
const Obj::PropertyFloatScientific::Constraints FemStudySettings::AbsTolRanges = LanTolRanges;

namespace {
constexpr Obj::PropertyType NoRecompute = Obj::Prop_NoRecompute;

// Both bounds belong to the range: with loadStepsRange, 1 and 100000 pass while 0 and 100001 do
// not.
bool inRange(long value, const Obj::PropertyIntegerRange::Constraints& range) {
  return value >= range.LowerBound && value <= range.UpperBound;
}

// The text is passed as an argument and not as the format string, so a percent sign in a message,
// or in a property name put into one, is printed as it stands.
void error(const char* text) { Viraz::MsgConsoleSingleton::Instance().Error("%s", text); }
}  // namespace

// Each control gets its starting value, its list or range, and its registration under a display
// name and a group. The starting values are set without an event because on_changed writes into
// mSheet, which is created near the end of this constructor; a change reaction before that would
// use a table that does not exist yet.
FemStudySettings::FemStudySettings() {
  // Connects each listed property with this object before anything else happens to it. A property
  // added to the class must also be added to allProperties, or it gets no container here.
  for (Obj::Property* p : allProperties()) p->set_container(this);
  mHelper = new FemStudySettingsHelper(this);

  // Solver controls.
  Solver.set_enums(SolverEnums);
  KV_ADD_PROPERTY(Solver, "Solver", "Solver Controls", Obj::Prop_None, "Choose a numerical solver");
  ElmerEquation.set_enums(ElmerEquationEnums);
  KV_ADD_PROPERTY(ElmerEquation, "Elmer Equation", "Solver Controls", NoRecompute, "Elmer solver's equation type.");
  MagnetoSolver.set_enums(MagnetoSolverEnums);
  KV_ADD_PROPERTY(MagnetoSolver, "Magneto Solver", "Solver Controls", NoRecompute,
                  "Elmer solver for MagnetoDynamics equation.");
  SolverType.set_enums(SolverTypeEnums);
  KV_ADD_PROPERTY(SolverType, "Solver Type", "Solver Controls", NoRecompute, "Linear solver for implicit formulations.");
  DirectMethod.set_enums(DirectMethodEnums);
  KV_ADD_PROPERTY(DirectMethod, "Direct Method", "Solver Controls", NoRecompute,
                  "Direct method for the linear system solver.");
  IterativeMethod.set_enums(IterativeMethodEnums);
  KV_ADD_PROPERTY(IterativeMethod, "Iterative Method", "Solver Controls", NoRecompute,
                  "Iterative method type for the linear system solver.");
  // Index 2 selects ILU in PreConditionerEnums.
  PreConditioner.set_value_no_event(2);
  PreConditioner.set_enums(PreConditionerEnums);
  KV_ADD_PROPERTY(PreConditioner, "Preconditioner", "Solver Controls", NoRecompute,
                  "Preconditioner of the Krylov linear solver.");
  Smoother.set_enums(SmootherEnums);
  KV_ADD_PROPERTY(Smoother, "Smoother", "Solver Controls", NoRecompute, "Smoother for the linear solver.");
  LinearIterations.set_value_no_event(100);
  KV_ADD_PROPERTY(LinearIterations, "Number of Iterations", "Solver Controls", Obj::Prop_None,
                  "Max number of iterations of the linear solver for the implicit formulation.");
  LinearIterations.set_ranges(&iterationRange);
  ResidualThreshold.set_value_no_event(1e-8);
  KV_ADD_PROPERTY(ResidualThreshold, "Residual Threshold", "Solver Controls", Obj::Prop_None,
                  "Minimum error of the linear solver for implicit formulations.");
  ResidualThreshold.set_ranges(&residualRange);
  TimeMarching.set_enums(Su2TimeMatchingEnums);
  KV_ADD_PROPERTY(TimeMarching, "Time Marching", "Solver Controls", NoRecompute,
                  "Time marching for implicit formulations.");
  KV_ADD_PROPERTY(LargeDeflection, "Large Deflection", "Solver Controls", Obj::Prop_None,
                  "Turn on the geometric nonlinearity for large deformation.");

  // Step controls.
  NumberOfSteps.set_value_no_event(1);
  KV_ADD_PROPERTY(NumberOfSteps, "Number of Steps", "Step Controls", Obj::Prop_None, "Number of time steps");
  NumberOfSteps.set_ranges(&loadStepsRange);
  CurrentStep.set_value_no_event(1);
  KV_ADD_PROPERTY(CurrentStep, "Current Step", "Step Controls", Obj::Prop_None, "Current time step");
  CurrentStep.set_ranges(&currentStepRange);
  CurrentEndTime.set_value_no_event(1.0);
  KV_ADD_PROPERTY(CurrentEndTime, "Current End Time", "Step Controls", Obj::Prop_None,
                  "Time sequence of the study, must be incremental regarding to steps");
  AutoTimeStepping.set_enums(AutoTimeSteppingEnums);
  KV_ADD_PROPERTY(AutoTimeStepping, "Auto Time Stepping", "Step Controls", Obj::Prop_None,
                  "Automatic time step for current load step");
  // The H constants used for the per-step controls serve again as the starting values of the table
  // columns below. Property and first row thus start out alike; changing a default in one place
  // and not the other would show a value that the row does not hold.
  DefinedBy.set_value_no_event(H::_iDefinedBy);
  DefinedBy.set_enums(DefinedByEnums);
  KV_ADD_PROPERTY(DefinedBy, "Defined By", "Step Controls", Obj::Prop_None, "Define substeps by time or number");
  NumberOfSubsteps.set_value_no_event(H::_iNumSubsteps);
  KV_ADD_PROPERTY(NumberOfSubsteps, "Number of Substeps", "Step Controls", Obj::Prop_None, "Define number of substeps");
  NumberOfSubsteps.set_ranges(&substepsRange);
  // The three controls differ in name and description alone, so they share one loop. add_property
  // is called directly because the names come from the tuples. With all three at 1, automatic
  // stepping by substeps yields a single substep as long as the step.
  for (auto [p, name, description] :
       {std::tuple{&InitialSubsteps, "Initial Substeps", "Initial number of substeps"},
        std::tuple{&MinimumSubsteps, "Minimum Substeps", "Minimum number of substeps"},
        std::tuple{&MaximumSubsteps, "Maximum Substeps", "Maximum number of substeps"}}) {
    p->set_value_no_event(1);
    propertyData.add_property(this, name, p, "Step Controls", Obj::Prop_None, description);
    p->set_ranges(&substepsRange);
  }
  TimeStep.set_value_no_event(H::_dTimeStep);
  KV_ADD_PROPERTY(TimeStep, "Time Step", "Step Controls", Obj::Prop_None, "Time step for each load step");
  // The defaults 0.1, 0.01 and 1.0 of these three times recur in on_changed, as the fallback for a
  // refused value, and in the fixed record of substepsOf. A change here needs the same change in
  // both places.
  InitialTimeStep.set_value_no_event(0.1);
  KV_ADD_PROPERTY(InitialTimeStep, "Initial Time Step", "Step Controls", Obj::Prop_None,
                  "Initial time step for each load step");
  MinimumTimeStep.set_value_no_event(0.01);
  KV_ADD_PROPERTY(MinimumTimeStep, "Minimum Time Step", "Step Controls", Obj::Prop_None,
                  "Minimum time step for each load step");
  MaximumTimeStep.set_value_no_event(1.0);
  KV_ADD_PROPERTY(MaximumTimeStep, "Maximum Time Step", "Step Controls", Obj::Prop_None,
                  "Maximum time step for each load step");
  StepOption.set_enums(StepOptionEnums);
  KV_ADD_PROPERTY(StepOption, "Step Option", "Step Controls", Obj::Prop_None, "Step option for CalculiX solver");
  StudyType.set_enums(StudyTypeEnums);
  KV_ADD_PROPERTY(StudyType, "Study Type", "Step Controls", Obj::Prop_None, "Analysis type for CalculiX solver");

  // Modal controls.
  TargetFrequency.set_value_no_event(1.0);
  KV_ADD_PROPERTY(TargetFrequency, "Target Frequency", "Modal Controls", Obj::Prop_None,
                  "Frequency target above which to search for eigenvalues.");
  NumberOfModes.set_value_no_event(H::_initNumModes);
  KV_ADD_PROPERTY(NumberOfModes, "Number of Modes", "Modal Controls", Obj::Prop_None, "Number of eigen modes");
  LancosTolerance.set_value_no_event(H::_initLancosTol);
  KV_ADD_PROPERTY(LancosTolerance, "Lancos Tolerance", "Modal Controls", Obj::Prop_None, "Tolerance of Lancoz solver");
  LancosTolerance.set_ranges(&LanTolRanges);
  LancosIterations.set_value_no_event(H::_initLancosIters);
  KV_ADD_PROPERTY(LancosIterations, "Lancos Iterations", "Modal Controls", Obj::Prop_None,
                  "Iterations of Lancoz solver");
  EigenSolver.set_enums(EigenSolverEnums);
  KV_ADD_PROPERTY(EigenSolver, "Eigen Solver", "Modal Controls", Obj::Prop_None, "Eigenmode solver.");
  StartMode.set_value_no_event(H::_initStartMode);
  KV_ADD_PROPERTY(StartMode, "Start Mode", "Modal Controls", Obj::Prop_None,
                  "Start mode number of spectrum response analysis");
  EndMode.set_value_no_event(H::_initEndMode);
  KV_ADD_PROPERTY(EndMode, "End Mode", "Modal Controls", Obj::Prop_None, "End mode number of spectrum response analysis");

  // Nonlinear controls.
  NLSolver.set_enums(NLSolverMethodEnums);
  KV_ADD_PROPERTY(NLSolver, "Nonlinear Solver", "Nonlinear Controls", Obj::Prop_None, "Nonlinear solver method.");
  ArcLengthMethod.set_enums(ArcLengthEnums);
  KV_ADD_PROPERTY(ArcLengthMethod, "Arc-Length Method", "Nonlinear Controls", Obj::Prop_None,
                  "Arc-length method for nonlinear analysis.");
  RelativeTolerance.set_value_no_event(H::_initRelTol);
  KV_ADD_PROPERTY(RelativeTolerance, "Relative Tolerance", "Nonlinear Controls", Obj::Prop_None,
                  "Relative tolerance for nonlinear solver");
  RelativeTolerance.set_ranges(&RelTolRanges);
  AbsoluteTolerance.set_value_no_event(H::_initAbsTol);
  KV_ADD_PROPERTY(AbsoluteTolerance, "Absolute Tolerance", "Nonlinear Controls", Obj::Prop_None,
                  "Absolute tolerance for nonlinear solver");
  AbsoluteTolerance.set_ranges(&AbsTolRanges);
  MaximumIterations.set_value_no_event(H::_initIterMax);
  KV_ADD_PROPERTY(MaximumIterations, "Maximum Iterations", "Nonlinear Controls", Obj::Prop_None,
                  "Maximum number of iterations for nonlinear solver");
  MaximumIterations.set_ranges(&maxIterRange);

  // Convergence parameters.
  ConvergenceCriteria.set_enums(ConvCriteriaEnums);
  KV_ADD_PROPERTY(ConvergenceCriteria, "Convergence Criteria", "Convergence Parameters", Obj::Prop_None,
                  "Convergence criteria.");
  MinimumResidual.set_value_no_event(-6);
  KV_ADD_PROPERTY(MinimumResidual, "Minimum Residual", "Convergence Parameters", Obj::Prop_None,
                  "Min value of the residual (log10 of the residual)");
  MinimumResidual.set_ranges(&MinResidualRange);
  StartIteration.set_value_no_event(10);
  KV_ADD_PROPERTY(StartIteration, "Start Iteration", "Convergence Parameters", Obj::Prop_None,
                  "Start Cauchy criteria at iteration number");
  CauchyElements.set_value_no_event(100);
  KV_ADD_PROPERTY(CauchyElements, "Cauchy Elements", "Convergence Parameters", Obj::Prop_None,
                  "Number of elements to apply the criteria");
  CauchyEpsilon.set_value_no_event(1e-6);
  KV_ADD_PROPERTY(CauchyEpsilon, "Cauchy Epsilon", "Convergence Parameters", Obj::Prop_None,
                  "Epsilon to control the series convergence");

  // CFD controls.
  GoverningEquation.set_enums(CFDSolverEnums);
  KV_ADD_PROPERTY(GoverningEquation, "Governing Equation", "CFD Controls", Obj::Prop_None,
                  "Governing equation for the computational domain.");
  TurbulenceModel.set_enums(CFDTurbModelEnums);
  KV_ADD_PROPERTY(TurbulenceModel, "Turbulence Model", "CFD Controls", Obj::Prop_None, "Specify turbulence model.");
  HybridRansLes.set_enums(HybridRansLesEnums);
  KV_ADD_PROPERTY(HybridRansLes, "Hybrid RANS/LES Type", "CFD Controls", Obj::Prop_None,
                  "Specify hybrid RANS-LES type.");
  // Index 1 selects Weighted Least Squares.
  GradientMethod.set_value_no_event(1);
  GradientMethod.set_enums(CFDGradientMethodEnums);
  KV_ADD_PROPERTY(GradientMethod, "Graident Method", "CFD Controls", Obj::Prop_None,
                  "Numerical method for spatial gradients.");
  ObjectiveFunction.set_enums(CFDObjFuncEnums);
  KV_ADD_PROPERTY(ObjectiveFunction, "Objective Function", "CFD Controls", Obj::Prop_None,
                  "Objective function in optimization problem.");
  CFLNumber.set_value_no_event(1000000.0);
  KV_ADD_PROPERTY(CFLNumber, "CFL Number", "CFD Controls", Obj::Prop_None,
                  "Courant-Friedrichs-Lewy condition of the finest grid.");
  KV_ADD_PROPERTY(CFLAdaptive, "CFL Adaptive", "CFD Controls", Obj::Prop_None, "Adaptive CFL number.");
  AdaptiveCFLParameters.set_values_no_event({1.5, 0.5, 1.0, 100.0});
  KV_ADD_PROPERTY(AdaptiveCFLParameters, "Adaptive CFL Parameters", "CFD Controls", Obj::Prop_None,
                  "Parameters of the adaptive CFL number (factor down, factor up, CFL min value, CFL max value).");
  RKAlphaCoefficients.set_values_no_event({0.66667, 0.66667, 1.0});
  KV_ADD_PROPERTY(RKAlphaCoefficients, "RK Alpha Coefficients", "CFD Controls", Obj::Prop_None,
                  "Runge-Kutta alpha coefficients.");
  TotalIterations.set_value_no_event(250);
  // The name is the linear solver's: the table keeps that one.
  KV_ADD_PROPERTY(TotalIterations, "Number of Iterations", "CFD Controls", Obj::Prop_None, "Number of total iterations");
  KV_ADD_PROPERTY(EnergyEquation, "Energy Equation", "CFD Controls", Obj::Prop_None,
                  "Solve the energy equation in the incompressible flow solver.");
  DensityModel.set_enums(CFDDensityModelEnums);
  KV_ADD_PROPERTY(DensityModel, "Density Model", "CFD Controls", Obj::Prop_None,
                  "Density model within the incompressible flow solver.");
  FluidModel.set_enums(CFDFluidModelEnums);
  KV_ADD_PROPERTY(FluidModel, "Fluid Model", "CFD Controls", Obj::Prop_None, "Fluid model.");
  ViscosityModel.set_enums(CFDViscoModelEnums);
  KV_ADD_PROPERTY(ViscosityModel, "Viscosity Model", "CFD Controls", Obj::Prop_None, "Viscosity model.");
  ThermalConductivityModel.set_enums(CFDConductModelEnums);
  KV_ADD_PROPERTY(ThermalConductivityModel, "Thermal Conductivity Model", "CFD Controls", Obj::Prop_None,
                  "Thermal conductivity model.");

  // Multigrid.
  KV_ADD_PROPERTY(MGLevel, "Multi-Grid Level", "Multi-Grid", Obj::Prop_None, "Multi-Grid Levels (0 = no multi-grid)");
  MGLevel.set_ranges(&MGLevelRange);
  // Index 1 selects the W cycle. The cycle and the smoothing and damping controls after it stay
  // hidden while MGLevel is 0, which is its value for no multigrid.
  MGCycle.set_value_no_event(1);
  MGCycle.set_enums(MGCycleEnums);
  KV_ADD_PROPERTY(MGCycle, "Multi-Grid Cycle", "Multi-Grid", Obj::Prop_None, "Multi-grid cycle.");
  MGPreSmoothing.set_values_no_event({1, 2, 3, 3});
  KV_ADD_PROPERTY(MGPreSmoothing, "Multi-Grid Pre-Smoothing", "Multi-Grid", Obj::Prop_None,
                  "Multi-grid pre-smoothing level");
  MGPostSmoothing.set_values_no_event({1, 1, 1, 1});
  KV_ADD_PROPERTY(MGPostSmoothing, "Multi-Grid Post-Smoothing", "Multi-Grid", Obj::Prop_None,
                  "Multi-grid post-smoothing level");
  MGCorrectionSmoothing.set_values_no_event({1, 1, 1, 1});
  KV_ADD_PROPERTY(MGCorrectionSmoothing, "Multi-Grid Correction Smoothing", "Multi-Grid", Obj::Prop_None,
                  "Jacobi implicit smoothing of the correction");
  DampRestriction.set_value_no_event(1.0);
  KV_ADD_PROPERTY(DampRestriction, "Damp Restriction", "Multi-Grid", Obj::Prop_None,
                  "Damping factor for the residual restriction.");
  DampProlongation.set_value_no_event(1.0);
  KV_ADD_PROPERTY(DampProlongation, "Damp Prolongation", "Multi-Grid", Obj::Prop_None,
                  "Damping factor for the correction prolongation.");

  ConvectiveMethod.set_enums(ConvectiveMethodEnums);
  KV_ADD_PROPERTY(ConvectiveMethod, "Convective Method", "CFD Controls", Obj::Prop_None,
                  "Convective numerical method (JST, LAX-FRIEDRICH, CUSP, ROE, AUSM, HLLC, TURKEL_PREC, MSW).");
  KV_ADD_PROPERTY(MUSCLScheme, "MUSCL Scheme", "CFD Controls", Obj::Prop_None,
                  "Monotonic Upwind Scheme for Conservation Laws (TVD) in the flow equations. Required for 2nd "
                  "order upwind schemes(NO, YES).");
  SlopeLimiter.set_enums(SlopeLimiterEnums);
  KV_ADD_PROPERTY(SlopeLimiter, "Slope Limiter", "CFD Controls", Obj::Prop_None, "Slope limiter.");
  LimiterCoefficient.set_value_no_event(0.05);
  KV_ADD_PROPERTY(LimiterCoefficient, "Limiter Coefficient", "CFD Controls", Obj::Prop_None,
                  "Coefficient for the Venkat's limiter (upwind scheme). A larger values decrease the extent of "
                  "limiting, values approaching zero cause lower-order approximation to the solution.");
  JSTSensorCoefficient.set_values_no_event({0.0, 0.02});
  KV_ADD_PROPERTY(JSTSensorCoefficient, "JST Sensor Coefficient", "CFD Controls", Obj::Prop_None,
                  "2nd and 4th order artificial dissipation coefficients.");
  // Starts with the SU2 list; updatePropertyVisibility replaces it with the electromagnetic one
  // when the project's physics and analysis types ask for it.
  TimeSolver.set_enums(Su2TimeSolverEnums);
  KV_ADD_PROPERTY(TimeSolver, "Time Solver", "Solver Controls", Obj::Prop_None, "Time discretization method.");

  // Electromagnetic controls.
  Excitation.set_enums(ExcitationEnums);
  KV_ADD_PROPERTY(Excitation, "Excitation", "EM Controls", Obj::Prop_None,
                  "Controls the time dependence of the source excitation.");
  ExcitationFrequency.set_value_no_event(1.0);
  KV_ADD_PROPERTY(ExcitationFrequency, "Excitation Frequency", "EM Controls", Obj::Prop_None,
                  "Center frequency used for harmonic source excitations.");
  ExcitationWidth.set_value_no_event(0.05);
  KV_ADD_PROPERTY(ExcitationWidth, "Excitation Width", "EM Controls", Obj::Prop_None,
                  "Pulse width for Gaussian-type source excitations.");
  StartFrequency.set_value_no_event(2.0);
  KV_ADD_PROPERTY(StartFrequency, "Start Frequency", "EM Controls", Obj::Prop_None,
                  "Lower bound of frequency sweep interval.");
  EndFrequency.set_value_no_event(30.0);
  KV_ADD_PROPERTY(EndFrequency, "End Frequency", "EM Controls", Obj::Prop_None,
                  "Upper bound of frequency sweep interval.");
  FrequencyStep.set_value_no_event(2.0);
  KV_ADD_PROPERTY(FrequencyStep, "Frequency Step", "EM Controls", Obj::Prop_None,
                  "Frequency step size for frequency sweep.");

  // Suppressed is not part of allProperties and appears in none of the show lists, so hiding it
  // once here is enough: the later visibility passes do not touch it.
  Suppressed.setStatus(Obj::Property::Hidden, true);

  // The table is owned by this object and deleted in the destructor. It holds what differs from
  // step to step, while controls without a column, such as AutoTimeStepping's substep limits or
  // the linear solver, have one value for the whole study.
  mSheet = new Obj::SpreadsheetData();
  using namespace Obj;
  // Current step and end time are the two columns added with SSIncrementPrevious, both starting at
  // 1; the others use SSCopyPrevious. The end time column is overwritten from mEndTimes by
  // endTimesChanged, so the list decides and not the fill rule.
  mSheet->add(SSCurrentStep, "Current Step", false, true, SSIncrementPrevious, 1);
  mSheet->add(SSEndTime, "End Time", false, true, SSIncrementPrevious, 1.0);
  mSheet->add(SSAutoTimeStepping, "Auto Time Stepping", false, true, SSCopyPrevious, false);
  mSheet->add(SSDefinedBy, "Defined By", false, false, SSCopyPrevious, H::_iDefinedBy);
  mSheet->add(SSSubsteps, "Substeps", false, true, SSCopyPrevious, H::_iNumSubsteps);
  mSheet->add(SSTimeStep, "Time Step", false, true, SSCopyPrevious, H::_dTimeStep);
  mSheet->add(SSStepOption, "Step Option", false, true, SSCopyPrevious, 0);
  mSheet->add(SSStudyType, "Study Type", false, true, SSCopyPrevious, 0);
  mSheet->add(SSNumberOfModes, "Number of Modes", false, false, SSCopyPrevious, H::_initNumModes);
  mSheet->add(SSLancosTolerance, "Lancos Tolerance", false, false, SSCopyPrevious, H::_initLancosTol);
  mSheet->add(SSLancosIterations, "Lancos Iterations", false, false, SSCopyPrevious, H::_initLancosIters);
  mSheet->add(SSStartMode, "Start Mode", false, false, SSCopyPrevious, H::_initStartMode);
  mSheet->add(SSEndMode, "End Mode", false, false, SSCopyPrevious, H::_initEndMode);
  mSheet->add(SSRelativeTolerance, "Relative Tolerance", false, true, SSCopyPrevious, H::_initRelTol);
  mSheet->add(SSAbsoluteTolerance, "Absolute Tolerance", false, true, SSCopyPrevious, H::_initAbsTol);
  mSheet->add(SSMaximumIterations, "Maximum Iterations", false, true, SSCopyPrevious, H::_initIterMax);
  mVersion = 6;
}

// Both objects are held by plain pointers and belong to this object alone in the code here, so
// this is where they are released.
FemStudySettings::~FemStudySettings() {
  delete mSheet;
  delete mHelper;
}

// Three things depend on this list: the constructor sets the container of each entry,
// hideAllProperties walks it to clear the view, and on_changed uses it to decide whether an edit
// without a branch of its own makes the results obsolete. A property left out would miss all
// three. Label and Suppressed are not in it, so a new label does not affect the results.
std::vector<Obj::Property*> FemStudySettings::allProperties() {
  return {&NumberOfSteps, &CurrentStep, &CurrentEndTime, &AutoTimeStepping, &DefinedBy, &InitialSubsteps,
          &MinimumSubsteps, &MaximumSubsteps, &InitialTimeStep, &MinimumTimeStep, &MaximumTimeStep,
          &NumberOfSubsteps, &TimeStep, &StepOption, &StudyType, &Solver, &SolverType, &DirectMethod,
          &IterativeMethod, &PreConditioner, &Smoother, &LinearIterations, &ResidualThreshold, &LargeDeflection,
          &ElmerEquation, &MagnetoSolver, &AbsoluteTolerance, &RelativeTolerance, &MaximumIterations,
          &ArcLengthMethod, &NLSolver, &TargetFrequency, &NumberOfModes, &LancosTolerance, &LancosIterations,
          &EigenSolver, &Excitation, &ExcitationFrequency, &ExcitationWidth, &StartFrequency, &EndFrequency,
          &FrequencyStep, &StartMode, &EndMode, &GoverningEquation, &GradientMethod, &ObjectiveFunction,
          &CFLNumber, &CFLAdaptive, &AdaptiveCFLParameters, &RKAlphaCoefficients, &TotalIterations,
          &TurbulenceModel, &HybridRansLes, &DensityModel, &EnergyEquation, &FluidModel, &ViscosityModel,
          &ThermalConductivityModel, &MGLevel, &MGCycle, &MGPreSmoothing, &MGPostSmoothing,
          &MGCorrectionSmoothing, &DampRestriction, &DampProlongation, &ConvectiveMethod, &JSTSensorCoefficient,
          &MUSCLScheme, &SlopeLimiter, &LimiterCoefficient, &TimeSolver, &TimeMarching, &ConvergenceCriteria,
          &MinimumResidual, &StartIteration, &CauchyElements, &CauchyEpsilon};
}

// --- steps and times -----------------------------------------------------------------------

double FemStudySettings::getEndTime(unsigned step) const {
  // Steps count from 1 while the list counts from 0. The test for step >= 1 comes first because
  // step - 1 on an unsigned 0 would wrap to a huge index. With end times 1.0 and 2.5, step 2 gives
  // 2.5, and steps 0 and 3 give 0.0.
  return step >= 1 && step <= mEndTimes.size() ? mEndTimes[step - 1] : 0.0;
}

double FemStudySettings::getCurrentEndTime() const {
  const long step = CurrentStep.get_value();
  // Besides the list size this checks NumberOfSteps, since the property can change before the list
  // follows. The test for step < 1 must precede the cast: a negative step cast to size_t would
  // become a very large number.
  if (step < 1 || step > NumberOfSteps.get_value() || static_cast<std::size_t>(step) > mEndTimes.size()) return 0.0;
  return mEndTimes[static_cast<std::size_t>(step - 1)];
}

// Takes the end from the property and the start from the list, where the end time of the previous
// step is at step - 2. With end times 1.0 and 3.0 and step 2 current, the length is 2.0. The first
// step starts at time 0, so its length is its end time; the same value is returned when the list
// is too short to hold the previous step.
double FemStudySettings::getCurrentTimeLength() const {
  const long step = CurrentStep.get_value();
  const double end = CurrentEndTime.get_value();
  if (step <= 1 || mEndTimes.size() < static_cast<std::size_t>(step - 1)) return end;
  return end - mEndTimes[static_cast<std::size_t>(step - 2)];
}

// Passes a changed mEndTimes on to its copies. Whoever changes the list through a step count, a
// single end time or a reset ends here; without the call the table and the conditions would keep
// the old times.
void FemStudySettings::endTimesChanged() {
  mSheet->setEntryValues(Obj::SSEndTime, mEndTimes);
  mSheet->synchronize(Obj::SSEndTime);
  updateBCEndTimes();
}

// Brings the list to the given length. Existing end times are kept, surplus ones cut off at the
// end, and each new one is the previous plus the increment: 1.0 and 2.5 extended to four steps
// with increment 1.0 become 1.0, 2.5, 3.5, 4.5. A refused call returns false and leaves the list
// alone.
bool FemStudySettings::updateTimeSteps(unsigned count, double increment) {
  // The count is checked before the vector is allocated. Writing the increment test as a negated
  // comparison also catches NaN, for which each comparison is false; isfinite then rules out
  // infinity. A positive increment keeps the new times ascending.
  if (!inRange(static_cast<long>(count), loadStepsRange) || !(increment > 0.0) || !std::isfinite(increment))
    return false;
  std::vector<double> times(count);
  const std::size_t kept = std::min<std::size_t>(count, mEndTimes.size());
  for (std::size_t i = 0; i < count; ++i) {
    // When the list was empty, i is 0 and there is no previous time, so the first step ends at the
    // increment itself.
    if (i < kept) times[i] = mEndTimes[i];
    else times[i] = (i == 0 ? 0.0 : times[i - 1]) + increment;
  }
  mEndTimes = times;
  endTimesChanged();
  return true;
}

// Loads one table row, counted from 0, into the properties that show it. All values are set
// without an event: a change reaction would write them straight back into the table and mark the
// results obsolete although no input changed.
void FemStudySettings::updatePropertiesByCurrentStep(long row) {
  // Does nothing while the step count and the end time list disagree. Callers that change the
  // count therefore have to update mEndTimes first, or the properties keep showing the old row.
  if (row < 0 || row >= NumberOfSteps.get_value() || NumberOfSteps.get_value() != static_cast<long>(mEndTimes.size()))
    return;
  const int r = static_cast<int>(row);
  CurrentEndTime.set_value_no_event(mEndTimes[static_cast<std::size_t>(r)]);
  int i = 0;
  double d = 0.0;
  // getEntryValue reports whether the row has a value. Each property is set on success alone, so a
  // missing entry leaves it as it was, and the shared variables i and d cannot carry a value over
  // from the column before.
  if (mSheet->getEntryValue(Obj::SSDefinedBy, r, i)) DefinedBy.set_value_no_event(i);
  if (mSheet->getEntryValue(Obj::SSSubsteps, r, i)) NumberOfSubsteps.set_value_no_event(i);
  if (mSheet->getEntryValue(Obj::SSTimeStep, r, d)) TimeStep.set_value_no_event(d);
  if (mSheet->getEntryValue(Obj::SSStepOption, r, i)) StepOption.set_value_no_event(i);
  if (mSheet->getEntryValue(Obj::SSStudyType, r, i)) StudyType.set_value_no_event(i);
  if (mSheet->getEntryValue(Obj::SSNumberOfModes, r, i)) NumberOfModes.set_value_no_event(i);
  if (mSheet->getEntryValue(Obj::SSLancosTolerance, r, d)) LancosTolerance.set_value_no_event(d);
  if (mSheet->getEntryValue(Obj::SSLancosIterations, r, i)) LancosIterations.set_value_no_event(i);
  if (mSheet->getEntryValue(Obj::SSRelativeTolerance, r, d)) RelativeTolerance.set_value_no_event(d);
  if (mSheet->getEntryValue(Obj::SSAbsoluteTolerance, r, d)) AbsoluteTolerance.set_value_no_event(d);
  if (mSheet->getEntryValue(Obj::SSMaximumIterations, r, i)) MaximumIterations.set_value_no_event(i);
}

// The step is set with set_value, not set_value_no_event, so that on_changed can check it and load
// its row.
void FemStudySettings::updateCurrentStep(int step) {
  CurrentStep.set_value(step);
  double d = 0.0;
  int i = 0;
  // The row is taken from the step that was asked for, not from CurrentStep, which on_changed may
  // have moved into range. The chain stops at the first column without that row and leaves the
  // remaining properties as they are.
  if (!mSheet->getEntryValue(Obj::SSAbsoluteTolerance, step - 1, d)) return;
  AbsoluteTolerance.set_value_no_event(d);
  if (!mSheet->getEntryValue(Obj::SSRelativeTolerance, step - 1, d)) return;
  RelativeTolerance.set_value_no_event(d);
  if (!mSheet->getEntryValue(Obj::SSMaximumIterations, step - 1, i)) return;
  MaximumIterations.set_value_no_event(i);
}

// Tells whether a time keeps the list strictly ascending in the given row. With end times 1, 2 and
// 3, row 1 takes 1.5 but neither 1.0 nor 3.0. The last row has no upper limit.
bool FemStudySettings::fitsBetweenNeighbours(std::size_t row, double time) const {
  if (!std::isfinite(time) || row >= mEndTimes.size()) return false;
  // The negated comparisons refuse equal neighbours too: two equal end times would give a step of
  // length zero, which substepsOf cannot divide.
  if (row > 0 && !(time > mEndTimes[row - 1])) return false;
  if (row + 1 < mEndTimes.size() && !(time < mEndTimes[row + 1])) return false;
  // The first row has no neighbour below it, so it is measured against time 0. Later rows need no
  // such test, as they already lie above a time that is itself positive.
  return row > 0 || time > 0.0;
}

// Changes one end time, with the step counted from 1. Both setCurrentEndTime and the edit of the
// CurrentEndTime property come through here, so the order of the list is guarded in one place. On
// false nothing has changed, and the caller can put its old value back.
bool FemStudySettings::setEndTime(int step, double time) {
  if (step < 1 || static_cast<std::size_t>(step) > mEndTimes.size()) return false;
  if (!fitsBetweenNeighbours(static_cast<std::size_t>(step - 1), time)) return false;
  mEndTimes[static_cast<std::size_t>(step - 1)] = time;
  // The current step's property shows its end time, and its substep control divides it.
  if (step == getCurrentStep()) CurrentEndTime.set_value_no_event(time);
  // Runs after the property is set, so the table and the conditions are told once the list and the
  // control agree.
  endTimesChanged();
  return true;
}

bool FemStudySettings::setCurrentEndTime(double time) { return setEndTime(getCurrentStep(), time); }

// Writes the times into the table column alone. mEndTimes and the conditions stay as they are, and
// the next endTimesChanged overwrites the column with the list again.
void FemStudySettings::updateSpreadsheetTimeSteps(const std::vector<double>& endTimes) {
  mSheet->setEntryValues(Obj::SSEndTime, endTimes);
  mSheet->synchronize(Obj::SSEndTime);
}

void FemStudySettings::updateBCEndTimes() {
  // The cast gives null for a missing parent as well as for one of another type, so settings
  // outside a study skip the update.
  if (auto* study = dynamic_cast<FemStudy*>(getParent())) study->updateEndTimesForBCs(mEndTimes);
}

// Goes back to a single step that ends at 1.0. The properties are set without events, so the work
// of on_changed has to be done here by hand: the list, its copies and mLastSteps are all brought
// to the one step.
void FemStudySettings::resetSteps() {
  NumberOfSteps.set_value_no_event(1);
  // mLastSteps is the count that a refused edit of NumberOfSteps returns to. Left at an older
  // value, it could bring back a count that the list of one end time does not match.
  mLastSteps = 1;
  mEndTimes = {1.0};
  CurrentEndTime.set_value_no_event(1.0);
  endTimesChanged();
  // A current step beyond the only one would take the edits of the per-step controls into rows
  // that no longer exist: they would be lost, and the deck would get the first row's values.
  if (CurrentStep.get_value() != 1) {
    CurrentStep.set_value_no_event(1);
    // Possible at this point because the count and the list are both 1 again;
    // updatePropertiesByCurrentStep would otherwise return at once.
    updatePropertiesByCurrentStep(0);
  }
}

namespace {

/// The first end time that the time reaches. An end time a hair below the time, by a billionth
/// of the step that ends there, is reached: end times converted to another unit, and times
/// worked out as sums of steps, stand a rounding off the decimal times that name them (0.1 s
/// converts to a hair below 100000000 ns, three steps of 0.1 sum to 0.30000000000000004), and
/// the step after the one named was taken.
std::vector<double>::const_iterator reachedEndTime(const std::vector<double>& list, double time) {
  // The binary search relies on the ascending order that setEndTime and updateTimeSteps keep. It
  // finds the first end time not below the given time, and the end of the list when the time lies
  // past the last one.
  const auto it = std::lower_bound(list.begin(), list.end(), time);
  if (it == list.begin()) return it;
  const auto before = std::prev(it);
  // The step that ends at the earlier time begins at the end time before it, or at 0 for the first
  // step.
  const double start = before == list.begin() ? 0.0 : *std::prev(before);
  // Traced with end times 0.1, 0.2, 0.3 and time 0.30000000000000004: the search runs off the end,
  // the time before is 0.3, its step is 0.1 long, and the gap of about 6e-17 is under the limit of
  // 1e-10, so 0.3 is taken. Scaling by the step's length keeps the limit meaningful for times in
  // any unit.
  return time - *before <= 1e-9 * std::abs(*before - start) ? before : it;
}

}  // namespace

// Gives the end of the step that contains the time, not the nearest value: with end times 1, 2 and
// 3, time 1.2 gives 2. A time past the end gives the last one, and an empty list 0.0.
double FemStudySettings::closest(const std::vector<double>& list, double time) {
  if (list.empty()) return 0.0;
  const auto it = reachedEndTime(list, time);
  return it == list.end() ? list.back() : *it;
}

// The counterpart of closest that returns the step's number, counted from 1. With end times 1, 2
// and 3, time 1.2 gives 2 and time 5 gives 3; 0 is kept for an empty list.
int FemStudySettings::closestIndex(const std::vector<double>& list, double time) {
  if (list.empty()) return 0;
  const auto it = reachedEndTime(list, time);
  return it == list.end() ? static_cast<int>(list.size()) : static_cast<int>(it - list.begin()) + 1;
}

double FemStudySettings::findClosedEndTime(double time) const { return closest(mEndTimes, time); }

int FemStudySettings::findClosedResultSet(double time) const { return closestIndex(mEndTimes, time); }

void FemStudySettings::check_downstream() {
  if (Obj::Project* project = get_project()) project->check_input();
}

// --- changes -------------------------------------------------------------------------------

void FemStudySettings::markSolutionObsolete() {
  // Settings that are not in a project are skipped entirely, so they are not marked dirty either.
  if (Obj::Project* project = get_project()) {
    setDirty(true);
    project->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
  }
}

// Keeps the number a property holds before the edit, for on_changed to put back. There is one slot
// for whole numbers and one for decimals, shared by all properties, so a stored value is good for
// the change that directly follows and for no other.
void FemStudySettings::on_change_before(const Obj::Property* property) {
  if (auto* count = dynamic_cast<const Obj::PropertyInteger*>(property)) mCountBeforeEdit = count->get_value();
  if (auto* number = dynamic_cast<const Obj::PropertyDecimal*>(property)) mNumberBeforeEdit = number->get_value();
  if (auto* number = dynamic_cast<const Obj::PropertyFloatScientific*>(property))
    mNumberBeforeEdit = number->get_value();
  Obj::ProjectObject::on_change_before(property);
}

// Decides what an edit does. Numbers are first checked to be finite, then one branch per property
// validates the value and stores it in the current step's row or refreshes the view. At the end an
// accepted edit of a listed property marks the results obsolete, and the base class is informed in
// either case. A new per-step control needs a branch that writes its column; without one its value
// would be lost at the next change of step.
void FemStudySettings::on_changed(const Obj::Property* property) {
  // A notice that arrives while revert puts the old value back is ignored, so the restored value
  // is not judged or stored as a new edit.
  if (mReverting) return;
  // The table counts rows from 0, the current step from 1.
  const int row = getCurrentStep() - 1;
  // handled means the edit changes an input of the solver. It starts out true, so a branch with an
  // empty body, such as the one for DirectMethod, still makes the results obsolete. Branches that
  // set it to false leave the decision to the lookup in allProperties at the end.
  bool handled = true;
  bool refused = false;
  // A refused value goes back without a change reaction; the base still hears of it.
  auto revert = [&](auto& prop, auto old, const char* text) {
    refused = true;
    error(text);
    mReverting = true;
    prop.set_value_no_event(old);
    mReverting = false;
  };
  // The numbers of the solver controls that no rule below checks reach the decks as they are,
  // and a reopened project passes over one that is no finite number: it is refused here too.
  auto refuseNonFinite = [&](auto& number) {
    // Returns true when the value was refused. The callers then inform the base class and leave,
    // so a refused number does not reach the branches below.
    if (std::isfinite(number.get_value())) return false;
    // Adding a null pointer to a std::string is undefined, so a property without a name
    // contributes an empty text.
    const std::string text =
        std::string("Error: \"") + (number.get_name() ? number.get_name() : "") + "\" must be a finite number.\n";
    revert(number, mNumberBeforeEdit, text.c_str());
    return true;
  };
  for (Obj::PropertyFloatScientific* number :
       {&ResidualThreshold, &CFLNumber, &DampRestriction, &DampProlongation, &LimiterCoefficient, &CauchyEpsilon}) {
    if (property == number && refuseNonFinite(*number)) {
      Obj::ProjectObject::on_changed(property);
      return;
    }
  }
  // The list type is spelled out because the addresses may be of different property classes; they
  // convert to the common base pointer, which could not be deduced from a plain brace list.
  for (Obj::PropertyDecimal* number :
       std::initializer_list<Obj::PropertyDecimal*>{&TargetFrequency, &ExcitationFrequency, &ExcitationWidth,
                                                    &StartFrequency, &EndFrequency, &FrequencyStep}) {
    if (property == number && refuseNonFinite(*number)) {
      Obj::ProjectObject::on_changed(property);
      return;
    }
  }
  if (property == &NumberOfSteps) {
    const long steps = NumberOfSteps.get_value();
    if (!inRange(steps, loadStepsRange)) {
      // The way back is mLastSteps, the last accepted count, and mEndTimes still has that length
      // because the edit is refused before the list is touched.
      revert(NumberOfSteps, mLastSteps, "Error: the number of steps must lie between 1 and 100000.\n");
      Obj::ProjectObject::on_changed(property);
      return;
    }
    // Must run before the row is loaded below, since updatePropertiesByCurrentStep wants the list
    // to match the new count. Steps that are added each last 1.0.
    updateTimeSteps(static_cast<unsigned>(steps), 1.0);
    mLastSteps = steps;
    // Lowering the count can cut off the current step. Going from 5 steps to 2 while step 4 is
    // current moves it to step 2 and shows row 1; otherwise later edits would go to a row that is
    // gone.
    if (CurrentStep.get_value() > steps) {
      CurrentStep.set_value_no_event(steps);
      updatePropertiesByCurrentStep(steps - 1);
    }
  } else if (property == &CurrentStep) {
    const long step = CurrentStep.get_value();
    if (step < 1 || step > NumberOfSteps.get_value()) {
      // Goes to the nearest existing step instead of the previous value: with 3 steps, 7 becomes 3
      // and 0 becomes 1. The inner max keeps the upper bound at 1 or more, as std::clamp is
      // undefined when its bounds are crossed.
      revert(CurrentStep, std::clamp<long>(step, 1, std::max<long>(1, NumberOfSteps.get_value())),
             "Error: the current step must be one of the study's steps.\n");
      updatePropertiesByCurrentStep(CurrentStep.get_value() - 1);
    } else {
      updatePropertiesByCurrentStep(step - 1);
    }
  } else if (property == &CurrentEndTime) {
    const long step = CurrentStep.get_value();
    if (step >= 1 && static_cast<std::size_t>(step) <= mEndTimes.size()) {
      // setEndTime does the check and, on success, updates list, table and conditions. On refusal
      // the list still holds the old time, so the property takes it back from there. With end
      // times 1, 2 and 3, entering 3.5 for step 2 returns to 2.
      if (!setEndTime(static_cast<int>(step), CurrentEndTime.get_value()))
        revert(CurrentEndTime, mEndTimes[static_cast<std::size_t>(step - 1)],
               "Error: end times must be positive and increase from step to step.\n");
    }
  } else if (property == &AutoTimeStepping || property == &Solver || property == &SolverType ||
             property == &ElmerEquation) {
    // The four choices decide which other controls apply, so the visible set is worked out anew.
    refreshProperties(true);
  } else if (property == &TimeMarching) {
    Geom::HostServices::instance().reloadProperties(*this);
  } else if (property == &ResidualThreshold) {
    // The linear solver's convergence tolerance: one that is not positive can never be met, and
    // went into the SU2, Palace and Elmer inputs as it was.
    if (!(ResidualThreshold.get_value() > 0.0))
      revert(ResidualThreshold, mNumberBeforeEdit, "Error: the residual threshold must be a positive number.\n");
  } else if (property == &DirectMethod || property == &IterativeMethod || property == &PreConditioner ||
             property == &Smoother || property == &Suppressed) {
  } else if (property == &LinearIterations) {
    // No row of the step table holds it: the value before the edit is the one kept.
    if (!FemUtilities::countFitsAnInt(LinearIterations.get_value()))
      revert(LinearIterations, mCountBeforeEdit, FemUtilities::sErrCountBeyondAnInt);
  } else if (property == &TotalIterations || property == &StartIteration || property == &CauchyElements) {
    // The SU2 deck takes them as whole numbers from 0: below it went out as 0 and beyond an int
    // cut to its low bits. No row of the step table holds them: the value before the edit stays.
    handled = false;
    // The parameter is const, but it was just compared equal to a member of this object, which is
    // not const here. Removing the const is therefore permitted and gives revert something to
    // write to.
    auto* count = const_cast<Obj::PropertyInteger*>(static_cast<const Obj::PropertyInteger*>(property));
    if (count->get_value() < 0 || !FemUtilities::countFitsAnInt(count->get_value()))
      revert(*count, mCountBeforeEdit,
             "Error: the iteration counts of the CFD controls and convergence parameters are whole numbers "
             "between 0 and 2147483647.\n");
  } else if (property == &MaximumIterations || property == &NumberOfModes || property == &LancosIterations ||
             property == &StartMode || property == &EndMode) {
    // The step table holds each step's count as an int: a larger value would reach the deck cut
    // to its low bits (4294967298 modes asked, 2 found).
    // A nonlinear iteration limit below 1 runs no iteration, and a reopened project takes none.
    struct Count {
      // One row per count that has a column: the control, its place in the table, the value to
      // fall back on when the table has no such row, and the smallest value accepted.
      Obj::PropertyInteger* property;
      Obj::eSpreadsheetDataType column;
      int initial;
      long least;
    };
    // Marks a count that has no minimum of its own; such a count is refused for not fitting an
    // int, and with that message.
    constexpr long anyInt = std::numeric_limits<int>::min();
    const Count counts[] = {{&MaximumIterations, Obj::SSMaximumIterations, H::_initIterMax, maxIterRange.LowerBound},
                            {&NumberOfModes, Obj::SSNumberOfModes, H::_initNumModes, anyInt},
                            {&LancosIterations, Obj::SSLancosIterations, H::_initLancosIters, anyInt},
                            {&StartMode, Obj::SSStartMode, H::_initStartMode, anyInt},
                            {&EndMode, Obj::SSEndMode, H::_initEndMode, anyInt}};
    for (const Count& c : counts) {
      if (property != c.property) continue;
      const long value = c.property->get_value();
      // Only a count with a least value of its own is below it: any other beyond an int is
      // told as such, not as a nonlinear iteration limit.
      const bool belowLeast = c.least > anyInt && value < c.least;
      if (belowLeast || !FemUtilities::countFitsAnInt(value)) {
        // The value to return to comes from the current step's row, which is what the control
        // showed. The initial value is used when the row has no entry. For example, 0 nonlinear
        // iterations is below the least value of 1, so the row's number comes back and the table
        // stays unchanged.
        int old = c.initial;
        mSheet->getEntryValue(c.column, row, old);
        revert(*c.property, static_cast<long>(old),
               belowLeast ? "Error: the maximum number of nonlinear iterations must be at least 1.\n"
                          : FemUtilities::sErrCountBeyondAnInt);
      } else {
        // The cast loses nothing here, because the value has passed countFitsAnInt.
        mSheet->setEntryValue(c.column, row, static_cast<int>(value));
      }
    }
  } else if (property == &NumberOfSubsteps) {
    int old = H::_iNumSubsteps;
    // Read before the check, so that a refused count can go back to what this step's row holds.
    mSheet->getEntryValue(Obj::SSSubsteps, row, old);
    if (!inRange(NumberOfSubsteps.get_value(), substepsRange))
      revert(NumberOfSubsteps, static_cast<long>(old), "Error: the number of substeps must lie between 1 and 100000.\n");
    else
      mSheet->setEntryValue(Obj::SSSubsteps, row, static_cast<int>(NumberOfSubsteps.get_value()));
  } else if (property == &AbsoluteTolerance || property == &RelativeTolerance || property == &LancosTolerance) {
    // A tolerance that is not positive can never be met, and a reopened project takes none.
    auto* tolerance = const_cast<Obj::PropertyFloatScientific*>(static_cast<const Obj::PropertyFloatScientific*>(property));
    // Picks the column that belongs to the edited tolerance, so the three share one check and one
    // way of storing.
    const Obj::eSpreadsheetDataType column = property == &AbsoluteTolerance   ? Obj::SSAbsoluteTolerance
                                             : property == &RelativeTolerance ? Obj::SSRelativeTolerance
                                                                              : Obj::SSLancosTolerance;
    const double value = tolerance->get_value();
    // The negated comparison refuses zero, negative numbers and NaN; infinity passes it and is
    // caught by isfinite.
    if (!(value > 0.0) || !std::isfinite(value)) {
      // Starts from the number held before the edit, which remains if the table has no value for
      // this row.
      double old = mNumberBeforeEdit;
      mSheet->getEntryValue(column, row, old);
      revert(*tolerance, old, "Error: a tolerance must be a positive number.\n");
    } else {
      mSheet->setEntryValue(column, row, value);
    }
  } else if (property == &TimeStep) {
    double old = H::_dTimeStep;
    mSheet->getEntryValue(Obj::SSTimeStep, row, old);
    const double t = TimeStep.get_value();
    if (!(t > 0.0) || !std::isfinite(t))
      revert(TimeStep, old, "Error: the time step must be positive.\n");
    else
      mSheet->setEntryValue(Obj::SSTimeStep, row, t);
  } else if (property == &StepOption) {
    // A choice from a list has no number to check, so its index goes directly into the row.
    mSheet->setStepDataByType(Obj::SSStepOption, row, static_cast<int>(StepOption.get_value()));
  } else if (property == &StudyType) {
    mSheet->setStepDataByType(Obj::SSStudyType, row, static_cast<int>(StudyType.get_value()));
  } else if (property == &DefinedBy) {
    mSheet->setStepDataByType(Obj::SSDefinedBy, row, static_cast<int>(DefinedBy.get_value()));
    // Switching between substeps and time changes which substep controls and table columns are
    // shown.
    refreshProperties(true);
  } else if (property == &GoverningEquation) {
    // The governing equation and the turbulence model must fit each other, as check_input demands,
    // so the project is checked at once and not at the next recompute.
    check_downstream();
    refreshProperties(true);
  } else if (property == &MGLevel && (MGLevel.get_value() < 0 || !FemUtilities::countFitsAnInt(MGLevel.get_value()))) {
    // The SU2 deck takes the level count from 0 up as an int, and a reopened project takes no other.
    revert(MGLevel, mCountBeforeEdit,
           "Error: the multigrid level count is a whole number between 0 and 2147483647.\n");
  } else if (property == &MinimumResidual && !FemUtilities::countFitsAnInt(MinimumResidual.get_value())) {
    // An exponent that fits an int does not enter this branch. It runs on to the last else, where
    // the lookup in allProperties marks the results obsolete.
    revert(MinimumResidual, mCountBeforeEdit, FemUtilities::sErrCountBeyondAnInt);
  } else if (property == &MGLevel || property == &MUSCLScheme || property == &Excitation ||
             property == &TurbulenceModel) {
    // Each of these opens or closes further controls: more than 0 levels show the multigrid group,
    // the MUSCL switch shows the slope limiter, and the turbulence model decides on the hybrid
    // type. An MGLevel outside its limits was already refused above.
    refreshProperties(true);
  } else if (property == &InitialSubsteps || property == &MinimumSubsteps || property == &MaximumSubsteps ||
             property == &InitialTimeStep || property == &MinimumTimeStep || property == &MaximumTimeStep) {
    // Not in the reaction table, but a count or a step that is not positive would divide by
    // zero in the substep control: refuse it, keeping the value the control held.
    handled = false;
    // The property's class tells the three counts from the three times, as each kind has its own
    // limits and message.
    if (auto* p = dynamic_cast<const Obj::PropertyIntegerRange*>(property)) {
      if (!inRange(p->get_value(), substepsRange)) {
        // The value before the edit may itself lie outside the range; then the default of 1 is
        // used, so the control does not end up with another refused value.
        const long held = inRange(mCountBeforeEdit, substepsRange) ? mCountBeforeEdit : 1L;
        revert(*const_cast<Obj::PropertyIntegerRange*>(p), held,
               "Error: the number of substeps must lie between 1 and 100000.\n");
      }
    } else if (auto* t = dynamic_cast<const Obj::PropertyTime*>(property)) {
      if (!(t->get_value() > 0.0) || !std::isfinite(t->get_value())) {
        const double held = mNumberBeforeEdit;
        // Falls back on the constructor's default of the edited control, used when the time held
        // before was not a positive finite number either.
        const double fallback = t == &InitialTimeStep ? 0.1 : t == &MinimumTimeStep ? 0.01 : 1.0;
        revert(*const_cast<Obj::PropertyTime*>(t), held > 0.0 && std::isfinite(held) ? held : fallback,
               "Error: the time step must be positive.\n");
      }
    }
  } else {
    handled = false;
  }
  // Every control of the settings reaches the deck, also those without a reaction of their own
  // (the nonlinear, modal, excitation, substep and CFD controls): the last results then no
  // longer belong to the study. A new label changes no input, nor does a refused edit, which
  // leaves the value held.
  if (!handled && !refused) {
    // Reached by edits that no branch settled. Being in the list is what counts as an input of the
    // study.
    const std::vector<Obj::Property*> own = allProperties();
    handled = std::find(own.begin(), own.end(), property) != own.end();
  }
  if (handled && !refused) markSolutionObsolete();
  Obj::ProjectObject::on_changed(property);
}

// The order matters: the hidden flags are set first, so that the base class and the reload of the
// displayed properties work with the new ones. Without a project the display is not reloaded.
void FemStudySettings::refreshProperties(bool notify) {
  updatePropertyVisibility();
  Obj::ProjectObject::refreshProperties(notify);
  if (notify && get_project()) Geom::HostServices::instance().reloadProperties(*this);
}

void FemStudySettings::initPropertiesAfterCreation() { updatePropertyVisibility(); }

void FemStudySettings::ExecuteAfterResume() { Solver.poke(); }

// Returns the standard result whether or not the check passes; a failure shows in the object state
// that check_input sets.
Obj::ProjectObjectExecReturn* FemStudySettings::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

// Checks the combination of settings and stores the outcome as the object's state. It stops at the
// first rule that is broken, so a second problem is reported once the first is solved. Settings
// that are not in a ProjectFem count as an error.
int FemStudySettings::check_input() {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) {
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  // By the message, physics type 2 with analysis type 1 is the steady thermal analysis.
  if (project->getPhysicsType() == 2 && project->getAnalysisType() == 1 && NumberOfSteps.get_value() > 1) {
    error("Thermal steady-state analysis does not support multi-step analysis, please set Number of Steps to 1.\n");
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  kvCAE::eSolverType solver;
  // solver has no value until getSolverType succeeds, so the call must stay on the left of the
  // comparison. The rules inside concern SU2 alone.
  if (mHelper->getSolverType(solver) && solver == kvCAE::SOLVER_SU2) {
    const long equation = GoverningEquation.get_value();
    const long turbulence = TurbulenceModel.get_value();
    // Indices 1 to 3 are the real models in CFDTurbModelEnums; 0 is None. Incompressible RANS,
    // equation 2, with model 0 is thus an error, as is incompressible Navier-Stokes, equation 1,
    // with model 1.
    const bool turbulent = turbulence >= 1 && turbulence <= 3;
    if (equation == 1 && turbulent) {
      error("Error: TurbModel must be None if CFD solver is Incompressible Navier-Stokes.\n");
      setObjectState(Interface::Error);
      return Interface::Error;
    }
    if (equation == 2 && !turbulent) {
      error("Error: A turbulence model must be specified for Incompressible RANS.\n");
      setObjectState(Interface::Error);
      return Interface::Error;
    }
  }
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

void FemStudySettings::onUnitsChanged(const kvUnit::UnitSystemsDS& system) {
  // The end times and the per-step time steps are times in the same unit as the properties
  // that show them: they convert with them. The property's own change writes the current
  // step's end time, so it first takes that time from the list, which setEndTime may have
  // changed without it.
  const long step = CurrentStep.get_value();
  if (step >= 1 && static_cast<std::size_t>(step) <= mEndTimes.size())
    CurrentEndTime.set_value_no_event(mEndTimes[static_cast<std::size_t>(step - 1)]);
  // The list has to be converted before the property, whose unit tells which unit the list is in.
  // If CurrentEndTime were converted first, its unit would already be the new one and the list
  // would be left as it was. A local copy is passed, so the property's own unit stays unchanged
  // until its own conversion.
  kvUnit::UnitType unit = CurrentEndTime.unit;
  Obj::units::convert(kvUnit::kvqTime, system, mEndTimes, unit);
  std::vector<double> steps;
  mSheet->getDataByColumn(Obj::SSTimeStep, steps);
  // Set again for the second conversion, because convert may have changed the variable and the
  // time steps go by the unit of their own property.
  unit = TimeStep.unit;
  Obj::units::convert(kvUnit::kvqTime, system, steps, unit);
  mSheet->setEntryValues(Obj::SSTimeStep, steps);
  mSheet->setEntryValues(Obj::SSEndTime, mEndTimes);
  // Comes after the list is converted, since the property's change is checked against the
  // neighbouring end times. With times 1 and 2 in seconds going to milliseconds, a first end time
  // of 1000 fits below 2000 but would be refused against an unconverted 2.
  CurrentEndTime.onUnitsChanged(system);
  TimeStep.onUnitsChanged(system);
  // The conditions' step tables convert their own times; the project hands them the end times
  // once every object is converted.
}

// --- visibility ----------------------------------------------------------------------------

void FemStudySettings::hideAllProperties() {
  // Clears the view so that updatePropertyVisibility can build it up from nothing. The five
  // skipped controls belong to the linear solver and remain visible for each solver; the table
  // columns are all hidden too.
  for (Obj::Property* p : allProperties()) {
    if (p == &Solver || p == &SolverType || p == &Smoother || p == &LinearIterations || p == &ResidualThreshold)
      continue;
    p->setStatus(Obj::Property::Hidden, true);
  }
  mSheet->setVisibility(false);
}

namespace {
void show(std::initializer_list<Obj::Property*> list) {
  for (Obj::Property* p : list) p->setStatus(Obj::Property::Hidden, false);
}
void hide(std::initializer_list<Obj::Property*> list) {
  for (Obj::Property* p : list) p->setStatus(Obj::Property::Hidden, true);
}
}  // namespace

// Shows the controls that substepsOf reads for the chosen mode. Off needs one number, either a
// count or a time; On needs the initial, minimum and maximum of the chosen kind. The matching
// table column is opened along with them.
void FemStudySettings::showSubstepPropertyVisibility() {
  const long a = AutoTimeStepping.get_value();
  const long d = DefinedBy.get_value();
  // Under Program Controlled substepsOf returns a fixed record and reads none of these controls.
  if (a == 0) return;
  show({&DefinedBy});
  if (a == 2 && d == 0) {
    show({&NumberOfSubsteps});
    mSheet->setEntryVisibility(Obj::SSSubsteps, true);
  } else if (a == 2 && d == 1) {
    show({&TimeStep});
    mSheet->setEntryVisibility(Obj::SSTimeStep, true);
  } else if (d == 0) {
    show({&InitialSubsteps, &MinimumSubsteps, &MaximumSubsteps});
    mSheet->setEntryVisibility(Obj::SSSubsteps, true);
  } else if (d == 1) {
    show({&InitialTimeStep, &MinimumTimeStep, &MaximumTimeStep});
    mSheet->setEntryVisibility(Obj::SSTimeStep, true);
  }
}

// With true it hides the whole CFD group. With false it shows the group and then sets the controls
// that depend on others one by one: turbulence on the equation, multigrid details on the level,
// limiter on MUSCL.
void FemStudySettings::hideCFDProperties(bool hideAll) {
  if (hideAll) {
    hide({&GoverningEquation, &TurbulenceModel, &HybridRansLes, &GradientMethod, &ObjectiveFunction, &CFLNumber,
          &CFLAdaptive, &AdaptiveCFLParameters, &RKAlphaCoefficients, &TotalIterations, &EnergyEquation,
          &DensityModel, &FluidModel, &ViscosityModel, &ThermalConductivityModel, &ConvectiveMethod, &MUSCLScheme,
          &SlopeLimiter, &LimiterCoefficient, &JSTSensorCoefficient, &MGLevel, &MGCycle, &MGPreSmoothing,
          &MGPostSmoothing, &MGCorrectionSmoothing, &DampRestriction, &DampProlongation, &ConvergenceCriteria,
          &MinimumResidual, &StartIteration, &CauchyElements, &CauchyEpsilon, &TimeSolver});
    return;
  }
  show({&GoverningEquation, &GradientMethod, &ObjectiveFunction, &CFLNumber, &CFLAdaptive, &TotalIterations});
  const long equation = GoverningEquation.get_value();
  // Indices 0 and 3 are the two Euler equations, which have no viscosity and hence no turbulence
  // model.
  TurbulenceModel.setStatus(Obj::Property::Hidden, equation == 0 || equation == 3);
  // The hybrid types are offered for index 1, Spalart-Allmaras, and for no other model.
  HybridRansLes.setStatus(Obj::Property::Hidden, TurbulenceModel.get_value() != 1);
  show({&DensityModel, &EnergyEquation, &FluidModel, &ViscosityModel, &ThermalConductivityModel, &MGLevel});
  const bool multigrid = MGLevel.get_value() > 0;
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&MGCycle, &MGPreSmoothing, &MGPostSmoothing,
                                                                 &MGCorrectionSmoothing, &DampRestriction,
                                                                 &DampProlongation})
    p->setStatus(Obj::Property::Hidden, !multigrid);
  show({&ConvectiveMethod, &MUSCLScheme});
  if (MUSCLScheme.get_value()) {
    show({&SlopeLimiter});
    LimiterCoefficient.setStatus(Obj::Property::Hidden, mHelper->getSlopLimiterType() == 1);
  } else {
    hide({&SlopeLimiter, &LimiterCoefficient});
  }
  // Codes other than 1 and 9 leave the flag as it was. Coming from updatePropertyVisibility that
  // means hidden, because all properties were hidden first.
  const int convective = mHelper->getConvectiveMethod();
  if (convective == 1) show({&JSTSensorCoefficient});
  else if (convective == 9) hide({&JSTSensorCoefficient});
  show({&TimeSolver, &ConvergenceCriteria, &MinimumResidual, &StartIteration, &CauchyElements, &CauchyEpsilon,
        &AdaptiveCFLParameters, &RKAlphaCoefficients});
}

// Works out the visible controls from scratch: everything is hidden, then each rule adds what it
// needs. CalculiX and Elmer are settled by the solver alone and return early; the others depend on
// the project's physics and analysis types, so without a project they show the linear solver
// controls alone.
void FemStudySettings::updatePropertyVisibility() {
  hideAllProperties();
  const int linear = mHelper->getLinearSolverType();
  if (linear == 1) show({&DirectMethod});
  else if (linear == 2) show({&IterativeMethod, &PreConditioner});

  kvCAE::eSolverType solver;
  // Without a known solver the view ends with the linear solver controls, which are already set
  // above.
  if (!mHelper->getSolverType(solver)) return;
  // S, NL and NLc gather the step controls, the nonlinear tolerances and the table columns of
  // those tolerances, because most branches below need the same sets.
  auto S = [&] { show({&NumberOfSteps, &CurrentEndTime, &CurrentStep, &AutoTimeStepping}); };
  auto NL = [&] { show({&RelativeTolerance, &AbsoluteTolerance, &MaximumIterations}); };
  auto columns = [&](std::initializer_list<Obj::eSpreadsheetDataType> kinds) {
    for (Obj::eSpreadsheetDataType kind : kinds) mSheet->setEntryVisibility(kind, true);
  };
  auto NLc = [&] { columns({Obj::SSRelativeTolerance, Obj::SSAbsoluteTolerance, Obj::SSMaximumIterations}); };
  using namespace Obj;
  if (solver == kvCAE::SOLVER_CALCULIX) {
    S();
    show({&StepOption, &StudyType});
    showSubstepPropertyVisibility();
    show({&LargeDeflection, &NumberOfModes});
    NL();
    columns({SSCurrentStep, SSEndTime, SSSubsteps, SSStepOption, SSStudyType});
    NLc();
    return;
  }
  if (solver == kvCAE::SOLVER_ELMER) {
    S();
    showSubstepPropertyVisibility();
    show({&LargeDeflection, &ElmerEquation});
    NL();
    const long e = ElmerEquation.get_value();
    const int code = FemUtilities::getElmerEquationType(e);
    // Index 0 is tested apart from the codes, so Program Controlled shows the governing equation
    // whatever code FemUtilities returns for it.
    if (e == 0 || code == 1 || code == 24 || code == 81 || code == 101) show({&GoverningEquation});
    if (code == 33) show({&MagnetoSolver});
    columns({SSCurrentStep, SSEndTime, SSSubsteps, SSStepOption, SSStudyType});
    NLc();
    return;
  }
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) return;
  const int physics = project->getPhysicsType();
  const int analysis = project->getAnalysisType();
  if (physics == 1 && (analysis == 1 || analysis == 2)) {
    S();
    showSubstepPropertyVisibility();
    NL();
    show({&LargeDeflection});
    if (solver == kvCAE::SOLVER_OPENRADIOSS) show({&ArcLengthMethod, &NLSolver});
    columns({SSCurrentStep, SSEndTime});
    NLc();
  } else if (physics == 1 && analysis == 3) {
    // This combination shows no step controls, and the table offers the mode count and the Lancos
    // columns instead of the end times.
    show({&NumberOfModes, &LancosIterations, &LancosTolerance});
    columns({SSNumberOfModes, SSLancosIterations, SSLancosTolerance});
  } else if (physics == 2 && (analysis == 1 || analysis == 2)) {
    S();
    showSubstepPropertyVisibility();
    NL();
    columns({SSEndTime});
    NLc();
  } else if (physics == 3 && (analysis == 8 || analysis == 10)) {
    S();
    // DefinedBy is shown here without a call to showSubstepPropertyVisibility, so the substep
    // controls themselves stay hidden.
    show({&DefinedBy});
    NL();
    NLc();
  } else if (physics == 3 && analysis == 11) {
    S();
    showSubstepPropertyVisibility();
    // Replaces the SU2 list set in the constructor. getTimeSolver reads the indices by this list
    // when the physics type is 3.
    TimeSolver.set_enums(EmTimeSolverEnums);
    show({&TimeSolver, &Excitation});
    const int excitation = mHelper->getExcitationType();
    const bool shaped = excitation == 1 || excitation == 2 || excitation == 4;
    // Frequency and width are shown for codes 1, 2 and 4 and hidden for the rest. The codes come
    // from the helper and are not positions in ExcitationEnums.
    ExcitationFrequency.setStatus(Property::Hidden, !shaped);
    ExcitationWidth.setStatus(Property::Hidden, !shaped);
    NL();
    NLc();
  } else if (physics == 3 && analysis == 13) {
    S();
    show({&DefinedBy, &TargetFrequency, &NumberOfModes, &LancosIterations, &LancosTolerance, &EigenSolver});
    NL();
    NLc();
  } else if (physics == 3 && analysis == 14) {
    S();
    show({&DefinedBy, &EigenSolver, &StartFrequency, &EndFrequency, &FrequencyStep});
    NL();
    NLc();
  } else if (physics == 5) {
    hideCFDProperties(false);
    S();
    // Needed in addition to the next call, which shows nothing at all while automatic stepping is
    // Program Controlled.
    show({&DefinedBy});
    showSubstepPropertyVisibility();
    NL();
    NLc();
  }
}

// --- solver queries ------------------------------------------------------------------------

bool FemStudySettings::getSolverType(kvCAE::eSolverType& type) const { return mHelper->getSolverType(type); }

// Collects the linear solver settings and stops at the first part that has no valid code. Outputs
// before that point are already overwritten, so the caller may use them only when the result is
// true.
bool FemStudySettings::getSolverInfo(kvCAE::eSolverType& solver, kvCAE::LinearSolverType& linear,
                                     kvCAE::eDirectMethodType& direct, kvCAE::eIterativeMethodType& iterative,
                                     kvCAE::eKrylovPreconditioner& preconditioner, kvCAE::eSmoother& smoother,
                                     unsigned& iterations, double& tolerance) const {
  if (!mHelper->getSolverType(solver)) return false;
  if (!mHelper->getLinearSolverType(linear, direct, iterative)) return false;
  if (!mHelper->getKrylovPreConditioner(preconditioner)) return false;
  if (!mHelper->getSmoother(smoother)) return false;
  // A negative count becomes 0; cast directly to unsigned, -1 would turn into 4294967295
  // iterations.
  iterations = static_cast<unsigned>(std::max<long>(0, LinearIterations.get_value()));
  tolerance = ResidualThreshold.get_value();
  return true;
}

int FemStudySettings::getCfdSolver() const {
  const long index = GoverningEquation.get_value();
  // The codes are the list positions plus one, which leaves 0 for an index outside the list: Euler
  // at index 3 gives 4.
  return index >= 0 && index <= 5 ? static_cast<int>(index) + 1 : 0;
}

bool FemStudySettings::isCompressible() const {
  const long index = GoverningEquation.get_value();
  return index >= 3 && index <= 5;
}

bool FemStudySettings::isElmerSolver() const {
  kvCAE::eSolverType type;
  // type is not initialized, so it may be compared only after getSolverType has returned true; the
  // order of the two tests ensures that.
  return getSolverType(type) && type == kvCAE::SOLVER_ELMER;
}

int FemStudySettings::getCfdTurbModel() const {
  const long index = TurbulenceModel.get_value();
  // Here index and code are the same, and 0 stands both for None and for an index outside the
  // list.
  return index >= 1 && index <= 3 ? static_cast<int>(index) : 0;
}

int FemStudySettings::getCfdHybridRansLes() const {
  const long index = HybridRansLes.get_value();
  return index >= 1 && index <= 4 ? static_cast<int>(index) : 0;
}

int FemStudySettings::getCfdDensityModel() const {
  switch (DensityModel.get_value()) {
    case 1: return 2;
    case 2: return 3;
    // Covers index 0, Constant, and an index outside the list, so the result is one of 1, 2 and 3.
    default: return 1;
  }
}

int FemStudySettings::getCfdThermalCondModel() const { return mHelper->getCfdThermalCondModel(); }
int FemStudySettings::getEigenSolver() const { return mHelper->getEigenSolver(); }
int FemStudySettings::getExcitationType() const { return mHelper->getExcitationType(); }

// Translates the index by the list that fits the project's physics type. Without a project, with
// another physics type or with an index outside the list the result is 0.
int FemStudySettings::getTimeSolver() const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) return 0;
  const long index = TimeSolver.get_value();
  if (project->getPhysicsType() == 5) {
    // In the order of Su2TimeSolverEnums: Euler Implicit gives 3, Runge-Kutta Explicit 1 and Euler
    // Explicit 2.
    static const int codes[] = {3, 1, 2};
    return index >= 0 && index <= 2 ? codes[index] : 0;
  }
  if (project->getPhysicsType() == 3) {
    // In the order of EmTimeSolverEnums. Program Controlled and Generalized Alpha share code 6, so
    // the former amounts to choosing the latter.
    static const int codes[] = {6, 6, 7, 8};
    return index >= 0 && index <= 3 ? codes[index] : 0;
  }
  return 0;
}

// Converts copies of the value and the unit, so the property keeps what it shows. While no
// UnitsHub exists the value is returned in its own unit.
double FemStudySettings::inActiveUnits(const Obj::PropertyQuantity& quantity) {
  double value = quantity.get_value();
  kvUnit::UnitType unit = quantity.unit;
  if (kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton)
    Obj::units::convert(quantity.kind, hub->systems, value, unit);
  return value;
}

// Describes the current step from what the properties show. The overload with a step number reads
// the table row instead and serves any step.
bool FemStudySettings::getSubstepSettings(kvCAE::SubstepData& data) const {
  const long step = CurrentStep.get_value();
  double length = CurrentEndTime.get_value();
  // From step 2 on, the end time of the step before is taken off; step 1 starts at 0 and keeps its
  // end time as its length.
  if (step > 1 && mEndTimes.size() >= static_cast<std::size_t>(step - 1))
    length -= mEndTimes[static_cast<std::size_t>(step - 2)];
  return substepsOf(length, DefinedBy.get_value(), NumberOfSubsteps.get_value(), TimeStep.get_value(), data);
}

bool FemStudySettings::getSubstepSettings(unsigned step, kvCAE::SubstepData& data) const {
  if (step < 1 || step > mEndTimes.size()) return false;
  const int row = static_cast<int>(step) - 1;
  // The row's own values; a column without the row gives what the properties show.
  int definedBy = static_cast<int>(DefinedBy.get_value());
  int substeps = static_cast<int>(NumberOfSubsteps.get_value());
  double timeStep = TimeStep.get_value();
  mSheet->getEntryValue(Obj::SSDefinedBy, row, definedBy);
  mSheet->getEntryValue(Obj::SSSubsteps, row, substeps);
  mSheet->getEntryValue(Obj::SSTimeStep, row, timeStep);
  // With end times 1.0 and 3.0, step 2 is 2.0 long; step 1 runs from 0 to 1.0.
  const double length = mEndTimes[step - 1] - (step > 1 ? mEndTimes[step - 2] : 0.0);
  return substepsOf(length, definedBy, substeps, timeStep, data);
}

// Expresses a step of the given length both as substep counts and as time steps, whichever of the
// two the user set; the other is worked out by division. Returns false for a length, count or time
// that is not positive or for an unknown d. The record may be partly written by then, so it must
// not be used after false.
bool FemStudySettings::substepsOf(double length, long d, long substeps, double timeStep,
                                  kvCAE::SubstepData& data) const {
  const long a = AutoTimeStepping.get_value();
  if (a == 0) {
    // Fixed values for Program Controlled, returned before the length is looked at. The counts 10,
    // 1 and 100 match the times 0.1, 1.0 and 0.01 for a step of length 1.0.
    data = kvCAE::SubstepData{0, 1, 10, 1, 100, 0.1, 0.01, 1.0};
    return true;
  }
  // Kind 2 is one fixed substep size; any other index counts as automatic, the same reading as in
  // getCurrentTimeStepping.
  const unsigned kind = a == 2 ? 2u : 1u;
  data.autoTimeStepping = kind;
  if (!(length > 0.0)) return false;
  // The whole substeps in the step; a quotient a rounding short of a whole number (1.9 / 0.1
  // gives 18.999999999999996) is that number, and a step shorter than the time step is one.
  auto truncated = [](double v) {
    // Rounds up first and keeps that number if it is at most a billionth away, else cuts the
    // fraction off. 18.999999999999996 becomes 19, 2.5 becomes 2, and 0.3 becomes 0, which the max
    // below raises to 1.
    const double whole = std::ceil(v);
    if (whole - v > 1e-9 * whole) v = std::trunc(v);
    else v = whole;
    // Converting a double beyond the range of unsigned is undefined, so very large quotients, from
    // a tiny time step in a long step, stop at the largest 32-bit value.
    return v >= 4294967295.0 ? 4294967295u : static_cast<unsigned>(std::max(1.0, v));
  };
  if (d != 0 && d != 1) return false;
  if (kind == 2 && d == 0) {
    const long n = substeps;
    if (n <= 0) return false;
    data.defineBy = 0;
    // All three counts are equal because the size is fixed. A step of length 2.0 with 4 substeps
    // gives a time step of 0.5 three times over.
    data.initialSubsteps = data.minimumSubsteps = data.maximumSubsteps = static_cast<unsigned>(n);
    data.initialTimeStep = data.minimumTimeStep = data.maximumTimeStep = length / static_cast<double>(n);
  } else if (kind == 2) {
    const double t = timeStep;
    if (!(t > 0.0)) return false;
    data.defineBy = 1;
    data.initialTimeStep = data.minimumTimeStep = data.maximumTimeStep = t;
    // The same relation the other way round: length 2.0 and time step 0.5 give 4 substeps.
    data.initialSubsteps = data.minimumSubsteps = data.maximumSubsteps = truncated(length / t);
  } else if (d == 0) {
    const long i = InitialSubsteps.get_value(), lo = MinimumSubsteps.get_value(), hi = MaximumSubsteps.get_value();
    if (i <= 0 || lo <= 0 || hi <= 0) return false;
    data.defineBy = 0;
    data.initialSubsteps = static_cast<unsigned>(i);
    data.minimumSubsteps = static_cast<unsigned>(lo);
    data.maximumSubsteps = static_cast<unsigned>(hi);
    // Minimum and maximum trade places in the division: the most substeps give the smallest time
    // step. Length 1.0 with 10, 1 and 100 as initial, minimum and maximum count gives times 0.1,
    // 1.0 and 0.01.
    data.initialTimeStep = length / static_cast<double>(i);
    data.minimumTimeStep = length / static_cast<double>(hi);
    data.maximumTimeStep = length / static_cast<double>(lo);
  } else {
    // A unit change converts the end times but leaves these controls in the unit they show:
    // the record takes them in the end times' unit, as the case reads it.
    const auto inEndTimeUnit = [this](const Obj::PropertyTime& time) {
      kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
      // Without a hub, or when both units agree, the number can be used as it is. Skipping the
      // conversion in the latter case also avoids a needless rounding.
      if (!hub || time.unit == CurrentEndTime.unit) return time.get_value();
      return hub->convertByUnit(kvUnit::kvqTime, time.get_value(), time.unit, CurrentEndTime.unit);
    };
    const double i = inEndTimeUnit(InitialTimeStep), lo = inEndTimeUnit(MinimumTimeStep),
                 hi = inEndTimeUnit(MaximumTimeStep);
    if (!(i > 0.0) || !(lo > 0.0) || !(hi > 0.0)) return false;
    data.defineBy = 1;
    data.initialTimeStep = i;
    data.minimumTimeStep = lo;
    data.maximumTimeStep = hi;
    data.initialSubsteps = truncated(length / i);
    // Crosswise again: the largest time step gives the fewest substeps and the smallest gives the
    // most. For a step of length 2.0 with limits 0.01 and 1.0 that is 2 and 200.
    data.minimumSubsteps = truncated(length / hi);
    data.maximumSubsteps = truncated(length / lo);
  }
  return true;
}

int FemStudySettings::getCurrentTimeStepping() const {
  const long a = AutoTimeStepping.get_value();
  return a == 0 ? 0 : a == 2 ? 2 : 1;
}

// The codes start at 1: Modified Newton is 1 and BFGS Quasi-Newton 2. An index outside the list
// counts as Modified Newton.
int FemStudySettings::getNLSolver() const { return NLSolver.get_value() == 1 ? 2 : 1; }

int FemStudySettings::getArcLengthMethod() const {
  const long index = ArcLengthMethod.get_value();
  return index == 1 || index == 2 ? static_cast<int>(index) : 0;
}

int FemStudySettings::getElmerEquationType() const {
  const long index = ElmerEquation.get_value();
  // Program Controlled is given code 1 here, so that callers get a definite equation type.
  return index == 0 ? 1 : FemUtilities::getElmerEquationType(index);
}

int FemStudySettings::getMagnetoDynamicsSubType() const {
  return FemUtilities::getMagnetoDynamicsSubType(MagnetoSolver.get_value());
}

namespace {
std::vector<double> doubles(const Obj::SpreadsheetData* sheet, Obj::eSpreadsheetDataType kind) {
  std::vector<double> out;
  sheet->getDataByColumn(kind, out);
  return out;
}
std::vector<int> ints(const Obj::SpreadsheetData* sheet, Obj::eSpreadsheetDataType kind) {
  std::vector<int> out;
  sheet->getDataByColumn(kind, out);
  return out;
}
}  // namespace

// These getters return copies of whole columns, one value per step, where element 0 belongs to
// step 1. Later edits of the table do not show in a list already fetched.
std::vector<double> FemStudySettings::getRelativeTolerances() const { return doubles(mSheet, Obj::SSRelativeTolerance); }
std::vector<double> FemStudySettings::getAbsoluteTolerances() const { return doubles(mSheet, Obj::SSAbsoluteTolerance); }
std::vector<double> FemStudySettings::getLancosTols() const { return doubles(mSheet, Obj::SSLancosTolerance); }
std::vector<int> FemStudySettings::getMaximumIterations() const { return ints(mSheet, Obj::SSMaximumIterations); }
std::vector<int> FemStudySettings::getNumberModes() const { return ints(mSheet, Obj::SSNumberOfModes); }
std::vector<int> FemStudySettings::getLancosIters() const { return ints(mSheet, Obj::SSLancosIterations); }
std::vector<int> FemStudySettings::getStartModes() const { return ints(mSheet, Obj::SSStartMode); }
std::vector<int> FemStudySettings::getEndModes() const { return ints(mSheet, Obj::SSEndMode); }

// Fills two lists that run in parallel: element i of each belongs to step i + 1.
void FemStudySettings::getCalculiXStepOptions(std::vector<int>& options, std::vector<int>& types) const {
  mSheet->getDataByColumn(Obj::SSStepOption, options);
  mSheet->getDataByColumn(Obj::SSStudyType, types);
}

// Hands out a pointer into the table's own column instead of a copy, or null when there is no such
// column. The pointer must not be kept past the life of the table, and the contents follow later
// edits.
const std::vector<int>* FemStudySettings::getStepIntByType(Obj::eSpreadsheetDataType kind) const {
  const Obj::SpreadsheetDataEntry* entry = mSheet->getEntry(kind);
  return entry ? &entry->integers : nullptr;
}

const std::vector<double>* FemStudySettings::getStepDoubleByType(Obj::eSpreadsheetDataType kind) const {
  const Obj::SpreadsheetDataEntry* entry = mSheet->getEntry(kind);
  return entry ? &entry->doubles : nullptr;
}

void FemStudySettings::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  // This is the name the class is registered under at the top of the file, so the two have to be
  // changed together.
  value["class"] = "Fem::FemStudySettings";
  value["label"] = Label.get_value();
}

}  // namespace Fem
