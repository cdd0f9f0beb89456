#pragma once

#include <string>
#include <vector>

#include "CAEEnums.h"
#include "CAESolve.h"
#include "ProjectObject.h"
#include "PropertyArray.h"
#include "PropertyBoolean.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"
#include "SpreadsheetData.h"

namespace Fem {

class FemStudySettingsHelper;

/// The settings of a study: the solver choice, the linear and nonlinear solver controls, the
/// load steps with their end times and per-step values (the step table), and the modal,
/// electromagnetic and CFD controls. The properties show the current step; the step table
/// holds every step, row r for step r + 1.
///
/// End times strictly increase from step to step, step counts stay within `loadStepsRange`,
/// substep counts and time steps stay positive: a change that breaks one of these is refused
/// with an error on the console and the property returns to its previous value.
class FemStudySettings : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* SolverEnums[];
  static const char* ElmerEquationEnums[];
  static const char* MagnetoSolverEnums[];
  static const char* SolverTypeEnums[];
  static const char* DirectMethodEnums[];
  static const char* IterativeMethodEnums[];
  static const char* PreConditionerEnums[];
  static const char* SmootherEnums[];
  static const char* Su2TimeMatchingEnums[];
  static const char* Su2TimeSolverEnums[];
  static const char* EmTimeSolverEnums[];
  static const char* AutoTimeSteppingEnums[];
  static const char* DefinedByEnums[];
  static const char* StepOptionEnums[];
  static const char* StudyTypeEnums[];
  static const char* EigenSolverEnums[];
  static const char* NLSolverMethodEnums[];
  static const char* ArcLengthEnums[];
  static const char* ConvCriteriaEnums[];
  static const char* CFDSolverEnums[];
  static const char* CFDTurbModelEnums[];
  static const char* HybridRansLesEnums[];
  static const char* CFDGradientMethodEnums[];
  static const char* CFDObjFuncEnums[];
  static const char* CFDDensityModelEnums[];
  static const char* CFDFluidModelEnums[];
  static const char* CFDViscoModelEnums[];
  static const char* CFDConductModelEnums[];
  static const char* MGCycleEnums[];
  static const char* ConvectiveMethodEnums[];
  static const char* SlopeLimiterEnums[];
  static const char* ExcitationEnums[];

  static const Obj::PropertyIntegerRange::Constraints loadStepsRange;
  static const Obj::PropertyIntegerRange::Constraints currentStepRange;
  static const Obj::PropertyIntegerRange::Constraints substepsRange;
  static const Obj::PropertyIntegerRange::Constraints maxIterRange;
  static const Obj::PropertyIntegerRange::Constraints iterationRange;
  static const Obj::PropertyIntegerRange::Constraints MinResidualRange;
  static const Obj::PropertyIntegerRange::Constraints MGLevelRange;
  static const Obj::PropertyFloatScientific::Constraints residualRange;
  static const Obj::PropertyFloatScientific::Constraints LanTolRanges;
  static const Obj::PropertyFloatScientific::Constraints RelTolRanges;
  static const Obj::PropertyFloatScientific::Constraints AbsTolRanges;

  FemStudySettings();
  ~FemStudySettings() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_change_before(const Obj::Property* property) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemStudySettings"; }
  void refreshProperties(bool notify) override;
  void initPropertiesAfterCreation() override;
  bool always_run() const override { return false; }
  int check_input() override;
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS& system) override;
  Obj::ProjectObjectExecReturn* execute() override;

  // --- steps and times ---------------------------------------------------------------------
  const std::vector<double>& getEndTimes() const { return mEndTimes; }
  double getEndTime(unsigned step) const;
  int getLoadSteps() const { return static_cast<int>(NumberOfSteps.get_value()); }
  int getCurrentStep() const { return static_cast<int>(CurrentStep.get_value()); }
  double getCurrentEndTime() const;
  double getCurrentTimeLength() const;
  /// A new list of `count` end times (the old ones kept, each further one the previous plus
  /// `increment`; an empty list grows from 0). False, nothing changed, for a count outside
  /// `loadStepsRange` or an increment that is not positive.
  bool updateTimeSteps(unsigned count, double increment);
  void updatePropertiesByCurrentStep(long row);
  void updateCurrentStep(int step);
  /// False, nothing changed, for a step outside the list or a time that does not lie between
  /// the neighbouring end times.
  bool setEndTime(int step, double time);
  bool setCurrentEndTime(double time);
  void updateSpreadsheetTimeSteps(const std::vector<double>& endTimes);
  void updateBCEndTimes();
  void resetSteps();
  double findClosedEndTime(double time) const;
  int findClosedResultSet(double time) const;
  static double closest(const std::vector<double>& list, double time);
  static int closestIndex(const std::vector<double>& list, double time);
  void refreshWorksheet() {}
  void check_downstream();

  // --- visibility ----------------------------------------------------------------------------
  void hideAllProperties();
  void showSubstepPropertyVisibility();
  void hideCFDProperties(bool hide);
  void updatePropertyVisibility();

  // --- solver queries ------------------------------------------------------------------------
  bool getSolverType(kvCAE::eSolverType& type) const;
  bool getSolverInfo(kvCAE::eSolverType& solver, kvCAE::LinearSolverType& linear,
                     kvCAE::eDirectMethodType& direct, kvCAE::eIterativeMethodType& iterative,
                     kvCAE::eKrylovPreconditioner& preconditioner, kvCAE::eSmoother& smoother,
                     unsigned& iterations, double& tolerance) const;
  int getCfdSolver() const;
  bool isCompressible() const;
  bool isElmerSolver() const;
  int getCfdTurbModel() const;
  int getCfdHybridRansLes() const;
  int getCfdDensityModel() const;
  int getCfdThermalCondModel() const;
  int getEigenSolver() const;
  int getExcitationType() const;
  int getTimeSolver() const;
  /// A time or a frequency of these settings in the unit that the active unit system gives its
  /// kind. A unit change converts only the end times and the time step: the others keep the
  /// unit they were set in. Without a units hub, or for a unit that does not convert, the value
  /// as it stands.
  static double inActiveUnits(const Obj::PropertyQuantity& quantity);
  /// The substep control of the current step. A current step without positive length, or
  /// substep counts and time steps that are not positive, leave the record as it was and
  /// answer false.
  bool getSubstepSettings(kvCAE::SubstepData& data) const;
  /// The same for load step `step` (from 1), from its row of the step table ("Defined By",
  /// "Number of Substeps", "Time Step") and its own length; false, the record as it was, for a
  /// step outside the study.
  bool getSubstepSettings(unsigned step, kvCAE::SubstepData& data) const;
  int getCurrentTimeStepping() const;
  long getCurrentNumberOfSubsteps() const { return NumberOfSubsteps.get_value(); }
  double getCurrentTimeStep() const { return TimeStep.get_value(); }
  int getNLSolver() const;
  int getArcLengthMethod() const;
  int getElmerEquationType() const;
  int getMagnetoDynamicsSubType() const;
  std::vector<double> getRelativeTolerances() const;
  std::vector<double> getAbsoluteTolerances() const;
  std::vector<double> getLancosTols() const;
  std::vector<int> getMaximumIterations() const;
  std::vector<int> getNumberModes() const;
  std::vector<int> getLancosIters() const;
  std::vector<int> getStartModes() const;
  std::vector<int> getEndModes() const;
  void getCalculiXStepOptions(std::vector<int>& options, std::vector<int>& types) const;
  const std::vector<int>* getStepIntByType(Obj::eSpreadsheetDataType kind) const;
  const std::vector<double>* getStepDoubleByType(Obj::eSpreadsheetDataType kind) const;

  FemStudySettingsHelper* getHelper() const { return mHelper; }
  Obj::SpreadsheetData* getSpreadsheet() const { return mSheet; }

  // Members in declaration order.
  Obj::PropertyIntegerRange NumberOfSteps;
  Obj::PropertyIntegerRange CurrentStep;
  Obj::PropertyTime CurrentEndTime;
  Obj::PropertyEnumType AutoTimeStepping;
  Obj::PropertyEnumType DefinedBy;
  Obj::PropertyIntegerRange InitialSubsteps;
  Obj::PropertyIntegerRange MinimumSubsteps;
  Obj::PropertyIntegerRange MaximumSubsteps;
  Obj::PropertyTime InitialTimeStep;
  Obj::PropertyTime MinimumTimeStep;
  Obj::PropertyTime MaximumTimeStep;
  Obj::PropertyIntegerRange NumberOfSubsteps;
  Obj::PropertyTime TimeStep;
  Obj::PropertyEnumType StepOption;
  Obj::PropertyEnumType StudyType;
  Obj::PropertyEnumType Solver;
  Obj::PropertyEnumType SolverType;
  Obj::PropertyEnumType DirectMethod;
  Obj::PropertyEnumType IterativeMethod;
  Obj::PropertyEnumType PreConditioner;
  Obj::PropertyEnumType Smoother;
  Obj::PropertyIntegerRange LinearIterations;
  Obj::PropertyFloatScientific ResidualThreshold;
  Obj::PropertyBoolean LargeDeflection;
  Obj::PropertyEnumType ElmerEquation;
  Obj::PropertyEnumType MagnetoSolver;
  Obj::PropertyFloatScientific AbsoluteTolerance;
  Obj::PropertyFloatScientific RelativeTolerance;
  Obj::PropertyIntegerRange MaximumIterations;
  Obj::PropertyEnumType ArcLengthMethod;
  Obj::PropertyEnumType NLSolver;
  Obj::PropertyFrequency TargetFrequency;
  Obj::PropertyInteger NumberOfModes;
  Obj::PropertyFloatScientific LancosTolerance;
  Obj::PropertyInteger LancosIterations;
  Obj::PropertyEnumType EigenSolver;
  Obj::PropertyEnumType Excitation;
  Obj::PropertyFrequency ExcitationFrequency;
  Obj::PropertyTime ExcitationWidth;
  Obj::PropertyFrequency StartFrequency;
  Obj::PropertyFrequency EndFrequency;
  Obj::PropertyFrequency FrequencyStep;
  Obj::PropertyInteger StartMode;
  Obj::PropertyInteger EndMode;
  Obj::PropertyEnumType GoverningEquation;
  Obj::PropertyEnumType GradientMethod;
  Obj::PropertyEnumType ObjectiveFunction;
  Obj::PropertyFloatScientific CFLNumber;
  Obj::PropertyBoolean CFLAdaptive;
  Obj::PropertyDecimalArray AdaptiveCFLParameters;
  Obj::PropertyDecimalArray RKAlphaCoefficients;
  /// The CFD iteration count; its name is taken by the linear solver's count, so the
  /// property table does not list it.
  Obj::PropertyInteger TotalIterations;
  Obj::PropertyEnumType TurbulenceModel;
  Obj::PropertyEnumType HybridRansLes;
  Obj::PropertyEnumType DensityModel;
  Obj::PropertyBoolean EnergyEquation;
  Obj::PropertyEnumType FluidModel;
  Obj::PropertyEnumType ViscosityModel;
  Obj::PropertyEnumType ThermalConductivityModel;
  Obj::PropertyIntegerRange MGLevel;
  Obj::PropertyEnumType MGCycle;
  Obj::PropertyIntegerArray MGPreSmoothing;
  Obj::PropertyIntegerArray MGPostSmoothing;
  Obj::PropertyIntegerArray MGCorrectionSmoothing;
  Obj::PropertyFloatScientific DampRestriction;
  Obj::PropertyFloatScientific DampProlongation;
  Obj::PropertyEnumType ConvectiveMethod;
  Obj::PropertyDecimalArray JSTSensorCoefficient;
  Obj::PropertyBoolean MUSCLScheme;
  Obj::PropertyEnumType SlopeLimiter;
  Obj::PropertyFloatScientific LimiterCoefficient;
  Obj::PropertyEnumType TimeSolver;
  Obj::PropertyEnumType TimeMarching;
  Obj::PropertyEnumType ConvergenceCriteria;
  Obj::PropertyIntegerRange MinimumResidual;
  Obj::PropertyInteger StartIteration;
  Obj::PropertyInteger CauchyElements;
  Obj::PropertyFloatScientific CauchyEpsilon;

 private:
  /// Column 3, the resize of every column and the owning study follow the end-time list.
  void endTimesChanged();
  /// Whether `time` may stand at position `row` of the end-time list.
  bool fitsBetweenNeighbours(std::size_t row, double time) const;
  void markSolutionObsolete();
  /// The substep control of a step of the given length, defined by `definedBy` with `substeps`
  /// fixed substeps or fixed time steps of `timeStep`.
  bool substepsOf(double length, long definedBy, long substeps, double timeStep, kvCAE::SubstepData& data) const;
  std::vector<Obj::Property*> allProperties();

  FemStudySettingsHelper* mHelper = nullptr;
  Obj::SpreadsheetData* mSheet = nullptr;
  std::vector<double> mEndTimes{1.0};
  /// Values before a refused change is undone.
  long mLastSteps = 1;
  /// The value of the integer edited last before its edit, which a refused count goes back to.
  long mCountBeforeEdit = 0;
  /// The value of the number edited last before its edit, which a refused number goes back to.
  double mNumberBeforeEdit = 0.0;
  bool mReverting = false;
};

}  // namespace Fem
