#pragma once

// The solve part of a case: load steps and their end times, the substep rules, nonlinear
// tolerances per step, the linear solver, eigen, spectrum, frequency and excitation settings,
// the CFD numerics and the molecular-dynamics potential.

#include "CAEBase.h"
#include "CAETypes.h"

#include <nlohmann/json_fwd.hpp>

#include <fstream>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kvCAE {

class CAEEquation;

struct SubstepData {
  unsigned autoTimeStepping = 0;  ///< 0 program controlled, 1 on, 2 off
  unsigned defineBy = 0;          ///< 0 by number of substeps, 1 by time step
  unsigned initialSubsteps = 1;
  unsigned minimumSubsteps = 1;
  unsigned maximumSubsteps = 10;
  double initialTimeStep = 1.0;
  double minimumTimeStep = 0.1;
  double maximumTimeStep = 1.0;
};

struct CfdControlsData {
  unsigned spatialGradient = 0;
  unsigned objectiveFunction = 0;
  double cflNumber = 1e6;
  bool cflAdapt = false;
  std::vector<double> cflAdaptParameters{1.5, 0.5, 1.0, 100.0};
  std::vector<double> rungeKuttaAlpha{0.66667, 0.66667, 1.0};
  unsigned iterationCount = 9999;
  unsigned densityModel = 0;
  bool incompressibleEnergy = false;
  unsigned fluidModel = 0;
  unsigned viscosityModel = 0;
  unsigned conductivityModel = 0;
  unsigned convectiveMethod = 0;
  std::vector<double> jstCoefficients{0.0, 0.02};
  bool musclOn = false;
  unsigned slopeLimiter = 1;
  double venkatCoefficient = 0.05;
};

struct MultiGridData {
  unsigned levelCount = 0;
  unsigned cycleKind = 0;
  std::vector<unsigned> preSmooth{1, 1, 1, 1};
  std::vector<unsigned> postSmooth{1, 1, 1, 1};
  std::vector<unsigned> correctionSmooth{1, 1, 1, 1};
  double dampRestriction = 1.0;
  double dampProlongation = 1.0;
};

struct CfdConvergenceData {
  unsigned convergenceField = 1;
  int residualMinimum = -15;
  unsigned startIteration = 10;
  unsigned cauchyElements = 50;
  double cauchyEpsilon = 1e-6;
};

struct ComputeModifyData {
  bool enabled = false;
  unsigned extraDof = 3;
  bool dynamicDof = false;
};

class CAESolve : public CAEBase {
 public:
  CAESolve();
  ~CAESolve() override;

  const char* getName() const override { return "CAESolve"; }
  void write(Json::Value& object) override;
  void read(Json::Value& object) override;

  /// The load steps and their end times, which must be one per step, finite and increasing
  /// after the start time. Anything else is refused (false) and changes nothing.
  bool setStepEndTimes(unsigned count, const std::vector<double>& times);
  /// The substep rules; refused (false, nothing changed) when a substep count is 0, a time
  /// step is not a positive finite number, or a kind is unknown.
  bool setSubstepSettings(const SubstepData& data);
  const SubstepData& getSubstepSettings() const { return substeps; }
  /// The substep rules of each load step (from step 1), where the steps have rules of their own;
  /// refused (false, nothing changed) when one of them is not valid. Steps beyond the list follow
  /// the rules of `setSubstepSettings`.
  bool setStepSubsteps(const std::vector<SubstepData>& perStep);
  /// The substep rules of load step `step` (from 1).
  const SubstepData& getSubstepSettings(unsigned step) const;
  unsigned getAutoTimeSteppingType() const { return substeps.autoTimeStepping; }
  void setNonlinearSettings(const std::vector<double>& absTol, const std::vector<double>& relTol,
                            const std::vector<int>& maxIts);
  void setSolverSettings(eSolverType solver, LinearSolverType linear, eDirectMethodType direct,
                         eIterativeMethodType iterative, eKrylovPreconditioner precond, eSmoother smooth,
                         unsigned maxIterations, double tolerance);
  void AddDefaultStepValues();

  double getNLAbsoluteTolAtStep(unsigned step) const;
  double getNLRelativeTolAtStep(unsigned step) const;
  unsigned getNLMaxIterationsAtStep(unsigned step) const;

  double getEndTime(unsigned index) const;
  /// How long load step `step` (from 1) lasts; 0.0 outside the steps.
  double getStepDuration(unsigned step) const;
  /// The first time step of load step 1, by that step's own substep rules.
  double getTimeStep() const;
  /// The first time step of load step `index` + 1 by its own rules; 0.0 outside the steps.
  double getTimeStepAt(int index) const;
  /// The increment of load step `step` (from 1) and the step's end time.
  bool getSubstepTimeSteps(unsigned step, double& timeStep, double& endTime) const;
  /// The initial, minimum and maximum increments of load step `step` (from 1).
  bool getSubstepTimeSteps(unsigned step, double& initial, double& minimum, double& maximum) const;
  /// The same for the first load step.
  bool getSubstepTimeSteps(double& initial, double& minimum, double& maximum) const;
  /// Fixed stepping of the whole analysis at one increment, for the solvers that take one time
  /// line for all load steps: with automatic time stepping off in every step, the smallest
  /// increment of the steps' own rules and the whole number of them (each a little shorter where
  /// it does not divide the span) from the start to the last end time.
  bool getSubstepTimeSteps(double& startTime, double& endTime, unsigned& substepCount, double& timeStep) const;
  /// The time line of the whole analysis at one increment: the fixed stepping above where every
  /// step has it, else the smallest first increment of the steps' own rules in a whole number
  /// of increments from the start to the last end time. False when there is none; `without`
  /// then names the load step (from 1) that has no increment, 0 when the analysis has no steps
  /// or no valid number of increments.
  bool getTimeLine(double& startTime, double& endTime, unsigned& count, double& increment,
                   unsigned* without = nullptr) const;
  /// The number of substeps of a step; 0 when the rules give no representable count.
  unsigned getNumOfSubsteps(bool nonlinear) const;
  /// The number of substeps of load step `step` (from 1): by its own substep rules, a time step
  /// dividing the step's own length, where the step has rules of its own; else as above.
  unsigned getNumOfSubsteps(unsigned step, bool nonlinear) const;
  bool HasNonlinearity() const { return largeDeflection; }

  unsigned getDensityModel() const { return cfdControls.densityModel; }
  bool hasIncEnergyEqn() const { return cfdControls.incompressibleEnergy; }
  unsigned getFluidModel() const { return cfdControls.fluidModel; }
  unsigned getThermalCondModel() const { return cfdControls.conductivityModel; }

  // CalculiX step settings.
  void setStepOption(const std::vector<int>& options);
  void setAnalysisType(const std::vector<int>& types);
  eCalculixStepOption getStepOptionByStep(unsigned step) const;
  eCalculixAnalysisType getAnalysisTypeByStep(unsigned step) const;
  bool hasThermalFluidCalculation() const;
  /// Takes over the equations; equations held before that are not handed again are deleted.
  void setEquations(const std::map<unsigned, CAEEquation*>& equations);
  const std::map<unsigned, CAEEquation*>& getEquations() const { return equations; }
  std::string getLinearSolver_FrontISTR() const;

  /// The interatomic potential and the time step of a molecular-dynamics case; false, with
  /// nothing written, when a parameter of a pair style written here is left blank or is no
  /// finite number (LAMMPS would read the blank's stand-in as a length and an energy of 1e-30).
  bool writeToLammps(std::ofstream& deck);
  /// The user's extra commands and the run command. Where the load steps run in different
  /// time steps, `eachRun` is called before each run with the fractions of the study's time at
  /// which it starts and ends. `eachStep`, when given, is called before the run of each load
  /// step after the first with the step's number (2, 3, ...).
  void writeToLammps_Solve(std::ofstream& deck, const std::function<void(double, double)>& eachRun = {},
                           const std::function<void(unsigned)>& eachStep = {});
  // Elmer solver sections.
  std::string getElmerEquationType(ePhysicsType physics, eAnalysisType analysis) const;
  void getElmerSolverVariables(DimensionType dimension, ePhysicsType physics, eAnalysisType analysis,
                               std::string& variable, unsigned& dofs) const;
  bool getSolvers(std::vector<unsigned>& numbers) const;
  /// "Solver 1" and the sections of the additional equations. False when a section needs a
  /// directory that cannot stand in a quoted Elmer string (that section is left out).
  bool writeToElmer(DimensionType dimension, ePhysicsType physics, eAnalysisType analysis,
                    const std::string& directory, std::ofstream& out);

  // SU2 keywords of the numeric settings.
  std::string getCfdSolver_Su2() const;
  std::string getCfdTurbModel_Su2() const;
  std::string getCfdHybridRansLes_Su2() const;
  std::string getFluidModel_Su2() const;
  std::string getSpatialGrad_Su2() const;
  unsigned getObjectiveFunc() const { return cfdControls.objectiveFunction; }
  std::string getObjectiveFunc_Su2() const;
  std::string getLinearSolver_Su2() const;
  std::string getPreconditioner_Su2() const;
  std::string getMGCycle_Su2() const;
  std::string getConvMethod_Su2() const;
  std::string getSlopeLimiter_Su2() const;
  std::string getTimeSolver_Su2() const;
  std::string getConvergenceField_Su2() const;
  unsigned getViscosityModel() const { return cfdControls.viscosityModel; }
  std::string getViscosityModel_Su2() const;

  // Palace and NGSolve.
  EmExcitationType getPalaceExcitation(std::string& word, double& frequency, double& width) const;
  std::string getDirectMethod_Palace() const;
  std::string getIterativeMethod_Palace() const;
  std::string getPalaceTimeSolver() const;
  std::string getPalaceEigenSolver() const;
  bool write_palace_json(eAnalysisType analysis, unsigned short order, nlohmann::json& document);
  bool write_ngsolve_json(eAnalysisType analysis, unsigned short order, nlohmann::json& document);

  void setFreqRange(double minimum, double maximum, double step);
  void setPalaceExication(EmExcitationType type, double frequency, double width);

  eSolverType solverType = SOLVER_UNDEFINED;
  LinearSolverType linearSolver = LINEAR_PROGRAM_CONTROLLED;
  eDirectMethodType directMethod = DIRECT_PROGRAM_CONTROLLED;
  eIterativeMethodType iterativeMethod = ITERATIVE_PROGRAM_CONTROLLED;
  eKrylovPreconditioner preconditioner = PRECOND_NONE;
  eSmoother smoother = SMOOTHER_PROGRAM_CONTROLLED;
  unsigned linearMaxIterations = 10000;
  double linearTolerance = 1e-8;
  bool largeDeflection = false;
  unsigned nonlinearSolverKind = 1;
  unsigned arcLengthMethod = 0;
  unsigned timeSolver = 0;
  unsigned loadStepCount = 1;
  double startTime = 0.0;
  std::vector<double> endTimes{1.0};
  std::vector<double> nlAbsoluteTolerances{1e-8};
  std::vector<double> nlRelativeTolerances{1e-6};
  std::vector<int> nlMaxIterations{25};
  std::vector<eCalculixStepOption> stepOptions;
  std::vector<eCalculixAnalysisType> stepProcedures;
  unsigned elmerEquationType = 0;
  unsigned magnetoDynamicsSubType = 0;
  unsigned cfdSolver = 0;
  unsigned turbulenceModel = 0;
  unsigned hybridRansLes = 0;
  CfdControlsData cfdControls;
  MultiGridData multiGrid;
  CfdConvergenceData cfdConvergence;
  unsigned modeCount = 5;
  /// The number of eigenvalues of each load step (from step 1) where the steps ask for their
  /// own; steps beyond the list ask for `modeCount`.
  std::vector<unsigned> stepModeCounts;
  unsigned getModeCount(unsigned step) const {
    return step >= 1 && step <= stepModeCounts.size() ? stepModeCounts[step - 1] : modeCount;
  }
  double lanczosTolerance = 1e-8;
  unsigned lanczosMaxIterations = 60;
  unsigned eigenSolver = 0;
  double eigenTarget = 1.0;
  EmExcitationType excitationType = EXCITATION_NONE;
  std::array<double, 2> excitationValues{0.0, 0.0};
  unsigned saveStep = 1;
  std::array<double, 3> frequencyRange{1.0, 10.0, 1.0};
  unsigned startMode = 1;
  unsigned endMode = 5;
  MdPairStyle pairStyle = MD_PAIR_NONE;
  std::vector<double> pairCoefficients;
  std::vector<double> peridynamicsValues;
  std::string extraCommands;
  std::string hybridSubStyles;
  unsigned computeId = 0;
  ComputeModifyData* computeModify = nullptr;

 private:
  static bool validSubsteps(const SubstepData& data);
  /// The number of substeps of rules `s` over a step of length `length`.
  unsigned substepCount(const SubstepData& s, double length, bool nonlinear) const;
  SubstepData substeps;
  std::vector<SubstepData> stepSubsteps;
  std::map<unsigned, CAEEquation*> equations;
};

}  // namespace kvCAE
