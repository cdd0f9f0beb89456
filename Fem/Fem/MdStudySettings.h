#pragma once

#include <string>
#include <vector>

#include "CAEEnums.h"
#include "CAESolve.h"
#include "CAETypes.h"
#include "ProjectObject.h"
#include "PropertyBoolean.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"
#include "PropertyString.h"
#include "SpreadsheetData.h"

namespace Md {

class MdStudySettings;
class ProjectMd;

/// Maps the solver choice of the settings to the case model and holds the per-step defaults.
class MdStudySettingsHelper {
 public:
  static const int _iDefinedBy;
  static const int _iNumSubsteps;
  static const double _dTimeStep;
  static const double _initRelTol;
  static const double _initAbsTol;
  static const int _initIterMax;
  static const int _initNumModes;
  static const double _initLancosTol;
  static const int _initLancosIters;
  static const int _initStartMode;
  static const int _initEndMode;

  explicit MdStudySettingsHelper(MdStudySettings* settings) : mSettings(settings) {}

  /// LAMMPS (17) for "Program Controlled" and "LAMMPS"; false, nothing written, otherwise.
  bool getSolverType(kvCAE::eSolverType& type) const;
  /// Writes nothing and answers true: LAMMPS has no linear solver to choose.
  bool getLinearSolverType(kvCAE::LinearSolverType& linear, kvCAE::eDirectMethodType& direct,
                           kvCAE::eIterativeMethodType& iterative) const;

  /// LAMMPS's own default time step of a units style (1 lj ... 8 nano); 0.0 for another code.
  static double defaultTimeStep(int unitsStyle);
  /// The unit type of a units style's time unit (1 lj ... 8 nano): seconds for si and cgs,
  /// micro- and nanoseconds for micro and nano; no unit (1) for the femtoseconds, picoseconds
  /// and reduced times that no unit type stands for, and for another code.
  static kvUnit::UnitType timeUnitType(int unitsStyle);

 private:
  MdStudySettings* mSettings;
};

/// The settings of a molecular-dynamics study: the solver choice, the ghost-atom communication,
/// the neighbour-list build, the pair style with the parameters of its potential, extra LAMMPS
/// commands, and the load steps with their end times and per-step values (the step table, row
/// r for step r + 1). The properties show the current step.
///
/// End times increase strictly from step to step: a change that breaks this is refused with an
/// error on the console and the property returns to its previous value; `check_input` refuses
/// stored end times that do not increase. Every setting that reaches the LAMMPS input makes a
/// solved solution out of date when it changes.
class MdStudySettings : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* SolverEnums[];
  static const char* CommunicationModeEnums[];
  static const char* NeighborStyleEnums[];
  static const char* PairStyleEnums[];
  static const char* GranularTypeEnums[];
  static const char* PeriDynPotentialEnums[];
  static const char* HybirdTypeEnums[];
  static const char* AutoTimeSteppingEnums[];
  static const char* DefinedByEnums[];

  static const Obj::PropertyIntegerRange::Constraints loadStepsRange;
  static const Obj::PropertyIntegerRange::Constraints currentStepRange;
  static const Obj::PropertyIntegerRange::Constraints substepsRange;
  static const Obj::PropertyIntegerRange::Constraints maxIterRange;
  static const Obj::PropertyFloatScientific::Constraints RelTolRanges;
  static const Obj::PropertyFloatScientific::Constraints AbsTolRanges;

  MdStudySettings();
  ~MdStudySettings() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_change_before(const Obj::Property* property) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdStudySettings"; }
  void refreshProperties(bool notify) override;
  void initPropertiesAfterCreation() override;
  bool always_run() const override { return false; }
  /// Valid inside a project; Error (with the reason on the console) outside one, and for
  /// settings that LAMMPS refuses or that cannot make a run: end times that do not increase,
  /// "Multiple" communication with other than "Multi" neighbour lists or with a single cut-off,
  /// a negative skin distance, hybrid sub-styles with control characters (a line feed would
  /// start a command of its own).
  int check_input() override;
  /// Refreshes the visibility; the stored states of the solution stay as they were read.
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  /// Changes nothing: the times are in the LAMMPS units style's time unit.
  void onUnitsChanged(const kvUnit::UnitSystemsDS& system) override;
  Obj::ProjectObjectExecReturn* execute() override;

  // --- LAMMPS getters -------------------------------------------------------------------------
  bool getSolverType(kvCAE::eSolverType& type) const;
  bool getSolverInfo(kvCAE::eSolverType& solver, kvCAE::LinearSolverType& linear, kvCAE::eDirectMethodType& direct,
                     kvCAE::eIterativeMethodType& iterative, kvCAE::eKrylovPreconditioner& preconditioner,
                     kvCAE::eSmoother& smoother, unsigned int& iterations, double& residual) const;
  kvCAE::CommunicationModeType getCommunicationMode() const;
  kvCAE::MdNeighborStyle getNeighborStyle() const;
  int getPairGroup() const;
  kvCAE::MdPairStyle getPairStyle() const;
  void getPairParameters(std::vector<double>& values) const;
  void getPeriConstants(std::vector<double>& values) const;
  std::string getExtraCommands() const { return ExtraCommands.get_value(); }
  std::string getHybridSubStyles() const { return HybridSubStyles.get_value(); }
  int getTimeSolver() const { return 0; }
  void check_downstream();
  void refreshWorksheet() {}

  // --- steps and times ------------------------------------------------------------------------
  const std::vector<double>& getEndTimes() const { return mEndTimes; }
  double getEndTime(unsigned int step) const;
  int getCurrentStep() const { return static_cast<int>(CurrentStep.get_value()); }
  int getLoadSteps() const { return static_cast<int>(NumberOfSteps.get_value()); }
  double getCurrentEndTime() const;
  long getCurrentNumberOfSubsteps() const { return NumberOfSubsteps.get_value(); }
  double getCurrentTimeStep() const { return TimeStep.get_value(); }
  int getCurrentTimeStepping() const;
  const std::vector<int>* getStepIntByType(Obj::eSpreadsheetDataType kind) const;
  const std::vector<double>* getStepDoubleByType(Obj::eSpreadsheetDataType kind) const;
  std::vector<int> getNumberModes() const;
  std::vector<double> getLancosTols() const;
  std::vector<int> getLancosIters() const;
  std::vector<int> getStartModes() const;
  std::vector<int> getEndModes() const;
  std::vector<double> getRelativeTolerances() const;
  std::vector<double> getAbsoluteTolerances() const;
  std::vector<int> getMaximumIterations() const;
  /// The substep record of the current step for the case. "Program Controlled" takes the time
  /// step that LAMMPS itself uses in the project's units style; "Off" by substeps divides the
  /// current step's duration (not its absolute end time) by the substep count.
  void getSubstepSettings(kvCAE::SubstepData& data) const;
  /// The substep record of load step `step` (from 1): with "Off", the step's own row of the
  /// step table ("Defined By", "Number of Substeps", "Time Step"); the other modes hold one set
  /// of values for every step. False, nothing written, for a step outside the end-time list.
  bool getSubstepSettings(unsigned int step, kvCAE::SubstepData& data) const;
  /// The end-time list takes `count` values: the old ones kept, each further one the previous
  /// plus `increment` (an empty list grows from `increment`).
  void updateTimeSteps(unsigned int count, double increment);
  /// False, nothing changed, for a step outside the list or a time that does not lie strictly
  /// between its neighbours.
  bool setEndTime(int step, double time);
  bool setCurrentEndTime(double time);
  void resetSteps();
  void updateBCEndTimes();
  void updateSpreadsheetTimeSteps(const std::vector<double>& times);
  void updatePropertiesByCurrentStep(long row);
  void updateCurrentStep(int step);
  double findClosedEndTime(double time) const { return closest(mEndTimes, time); }
  unsigned int findClosedResultSet(double time) const { return closestIndex(mEndTimes, time); }
  /// The first value not smaller than `time` (the list ascending), the last one when all are
  /// smaller; 0.0 for an empty list.
  static double closest(const std::vector<double>& values, double time);
  static unsigned int closestIndex(const std::vector<double>& values, double time);
  /// Whether the end times increase strictly from step to step.
  bool endTimesIncrease() const;

  // --- visibility ------------------------------------------------------------------------------
  void hideAllProperties();
  void showSubstepPropertyVisibility();
  void updatePropertyVisibility();
  /// Gives the time properties the time unit of the project's LAMMPS units style.
  void updateTimeUnits();

  MdStudySettingsHelper* getHelper() const { return mHelper; }
  Obj::SpreadsheetData* getSpreadsheet() const { return mSheet; }

  // Members in declaration order.
  Obj::PropertyEnumType Solver;
  Obj::PropertyEnumType CommunicationMode;
  Obj::PropertyFloatScientific CommunicationCutOff;
  Obj::PropertyBoolean CommunicateVelocity;
  Obj::PropertyFloatScientific NeighborSkinDistance;
  Obj::PropertyEnumType NeighborStyle;
  Obj::PropertyEnumType PairStyle;
  Obj::PropertyFloatScientific CutOff;
  Obj::PropertyFloatScientific PotentialDepth;
  Obj::PropertyFloatScientific ZeroCrossingDistance;
  Obj::PropertyEnumType GranularType;
  Obj::PropertyFloatScientific ElasticConstant;
  Obj::PropertyFloatScientific DampCoefficient;
  Obj::PropertyFloatScientific StaticYieldCriterion;
  Obj::PropertyBoolean DampEnabled;
  Obj::PropertyEnumType Potential;
  Obj::PropertyFloatScientific SpringConstant;
  Obj::PropertyFloatScientific BulkModulus;
  Obj::PropertyFloatScientific ShearModulus;
  Obj::PropertyFloatScientific Horizon;
  Obj::PropertyFloatScientific S00;
  Obj::PropertyFloatScientific Alpha;
  Obj::PropertyFloatScientific Lambdai;
  Obj::PropertyFloatScientific Taubi;
  Obj::PropertyFloatScientific YieldStress;
  Obj::PropertyFloatScientific ParticleDensity;
  Obj::PropertyFloatScientific ParticleVolume;
  Obj::PropertyEnumType HybirdType;
  Obj::PropertyString HybridSubStyles;
  Obj::PropertyString ExtraCommands;
  Obj::PropertyIntegerRange NumberOfSteps;
  Obj::PropertyIntegerRange CurrentStep;
  Obj::PropertyTime CurrentEndTime;
  Obj::PropertyEnumType AutoTimeStepping;
  Obj::PropertyEnumType DefinedBy;
  Obj::PropertyIntegerRange NumberOfSubsteps;
  Obj::PropertyIntegerRange InitialSubsteps;
  Obj::PropertyIntegerRange MinimumSubsteps;
  Obj::PropertyIntegerRange MaximumSubsteps;
  Obj::PropertyTime TimeStep;
  Obj::PropertyTime InitialTimeStep;
  Obj::PropertyTime MinimumTimeStep;
  Obj::PropertyTime MaximumTimeStep;
  Obj::PropertyFloatScientific RelativeTolerance;
  Obj::PropertyFloatScientific AbsoluteTolerance;
  Obj::PropertyIntegerRange MaximumIterations;

 private:
  /// Column 3, the resize of every column and the owning study follow the end-time list.
  void endTimesChanged();
  /// The record of a step with "Auto Time Stepping" off: its substeps over its duration, or its
  /// time step.
  static void fixedSubsteps(long definedBy, long count, double timeStep, double duration, kvCAE::SubstepData& data);
  bool fitsBetweenNeighbours(std::size_t row, double time) const;
  void markSolutionObsolete();
  ProjectMd* project() const;
  std::vector<Obj::Property*> allProperties();
  std::vector<Obj::Property*> pairParameterProperties();

  MdStudySettingsHelper* mHelper = nullptr;
  Obj::SpreadsheetData* mSheet = nullptr;
  std::vector<double> mEndTimes{1.0};
  long mLastSteps = 1;
  /// The value of the integer edited last before its edit, which a refused count goes back to.
  long mCountBeforeEdit = 0;
  bool mReverting = false;
};

}  // namespace Md
