// The study settings in the project file, their copy and their JSON record.

#include <algorithm>
#include <climits>
#include <cmath>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemStudySettingsHelper.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileReader.h"
#include "Hdf5Group.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

namespace Fem {

using H = FemStudySettingsHelper;

void FemStudySettings::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemStudySettings");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    auto write = [&](const char* name, const auto& value, const char* reported = nullptr) {
      Obj::persist::writeAttributeOrThrow(*group, name, value,
                                          std::string("Unable to write FemStudySettings::") +
                                              (reported ? reported : name) + ".");
    };
    auto flag = [](bool on) { return static_cast<char>(on ? 1 : 0); };
    auto ints = [&](Obj::eSpreadsheetDataType kind) {
      std::vector<int> values;
      mSheet->getDataByColumn(kind, values);
      return values;
    };
    auto doubles = [&](Obj::eSpreadsheetDataType kind) {
      std::vector<double> values;
      mSheet->getDataByColumn(kind, values);
      return values;
    };
    using namespace Obj;
    write("NumberOfSteps", NumberOfSteps.get_value());
    write("CurrentStep", CurrentStep.get_value());
    write("EndTimes", mEndTimes);
    write("AutoTimeStepping", AutoTimeStepping.get_value());
    write("DefinedBy", ints(SSDefinedBy));
    write("NumberOfSubsteps", ints(SSSubsteps));
    write("InitialSubsteps", InitialSubsteps.get_value());
    write("MinimumSubsteps", MinimumSubsteps.get_value());
    write("MaximumSubsteps", MaximumSubsteps.get_value());
    write("TimeStep", doubles(SSTimeStep));
    // The file holds the project's units, in which a reopened project reads every value: the
    // times and frequencies that a unit change left in the unit they were set in are written
    // in those units.
    write("InitialTimeStep", inActiveUnits(InitialTimeStep));
    write("MinimumTimeStep", inActiveUnits(MinimumTimeStep));
    write("MaximumTimeStep", inActiveUnits(MaximumTimeStep));
    write("StepOption", ints(SSStepOption));
    write("AnalysisType", ints(SSStudyType));
    write("Solver", Solver.get_value());
    write("SolverType", SolverType.get_value());
    write("DirectMethod", DirectMethod.get_value());
    write("IterativeMethod", IterativeMethod.get_value());
    write("KrylovPreConditioner", PreConditioner.get_value());
    write("Smoother", Smoother.get_value());
    write("LinearSolverIterations", LinearIterations.get_value());
    write("ResidualThreshold", ResidualThreshold.get_value());
    write("TimeMatching", TimeMarching.get_value());
    write("ElmerEquation", ElmerEquation.get_value());
    write("MagnetoSolver", MagnetoSolver.get_value());
    write("LargeDeflection", flag(LargeDeflection.get_value()));
    write("AbsoluteTolerance", doubles(SSAbsoluteTolerance));
    write("RelativeTolerance", doubles(SSRelativeTolerance));
    write("MaximumIterations", ints(SSMaximumIterations));
    write("NLSolverMethod", NLSolver.get_value());
    write("ArcLengthMethod", ArcLengthMethod.get_value());
    write("TargetFrequency", inActiveUnits(TargetFrequency));
    write("EigenSolver", EigenSolver.get_value());
    write("NumberOfModes", ints(SSNumberOfModes));
    write("LancosTolerance", doubles(SSLancosTolerance));
    write("LancosIterations", ints(SSLancosIterations));
    write("StartFrequency", inActiveUnits(StartFrequency));
    write("EndFrequency", inActiveUnits(EndFrequency));
    write("FrequencyStep", inActiveUnits(FrequencyStep));
    write("StartMode", ints(SSStartMode));
    write("EndMode", ints(SSEndMode));
    write("GoverningEqn", GoverningEquation.get_value(), "GoverningEquation");
    write("GraidentMethod", GradientMethod.get_value());
    write("ObjectiveFunction", ObjectiveFunction.get_value());
    write("CFLNumber", CFLNumber.get_value());
    write("CFLAdaptive", flag(CFLAdaptive.get_value()));
    write("AdaptiveCFLParam", AdaptiveCFLParameters.get_values());
    write("RKAlphaCoeff", RKAlphaCoefficients.get_values());
    write("TotalIterations", TotalIterations.get_value());
    write("TurbModel", TurbulenceModel.get_value(), "TurbulenceModel");
    write("HybridRansLes", HybridRansLes.get_value());
    write("IncDensityModel", DensityModel.get_value());
    write("IncEnergyEqn", flag(EnergyEquation.get_value()));
    write("FluidModel", FluidModel.get_value());
    write("ViscoModel", ViscosityModel.get_value());
    write("ThermalCondModel", ThermalConductivityModel.get_value());
    write("ConvectiveMethod", ConvectiveMethod.get_value());
    write("JstSensorCoeff", JSTSensorCoefficient.get_values());
    write("MUSCLScheme", flag(MUSCLScheme.get_value()), "MusclFlow");
    write("SlopeLimiter", SlopeLimiter.get_value());
    write("LimiterCoeff", LimiterCoefficient.get_value());
    write("MGLevel", MGLevel.get_value());
    write("MGCycle", MGCycle.get_value());
    write("MGPreSmooth", MGPreSmoothing.get_values());
    write("MGPostSmooth", MGPostSmoothing.get_values());
    write("MGCorrectionSmooth", MGCorrectionSmoothing.get_values());
    write("MGDampRestriction", DampRestriction.get_value());
    write("MGDampProlongation", DampProlongation.get_value());
    write("ConvCriteria", ConvergenceCriteria.get_value());
    write("MinResidual", MinimumResidual.get_value());
    write("StartIteration", StartIteration.get_value());
    write("CauchyElements", CauchyElements.get_value());
    write("CauchyEpsilon", CauchyEpsilon.get_value());
    // The time solver and the excitation reach the SU2 and Palace decks: kept with the project.
    write("TimeSolver", TimeSolver.get_value());
    write("Excitation", Excitation.get_value());
    write("ExcitationFrequency", inActiveUnits(ExcitationFrequency));
    write("ExcitationWidth", inActiveUnits(ExcitationWidth));
  }
  Obj::ProjectObject::save(writer, own);
}

void FemStudySettings::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  using Importer = Obj::ApplicationDPImporter;
  using namespace Obj;

  Importer::resumeAttribute(group, "NumberOfSteps", NumberOfSteps, false);
  Importer::resumeAttribute(group, "CurrentStep", CurrentStep, false);
  std::vector<double> endTimes;
  Importer::resumeAttribute(group, "EndTimes", endTimes);
  // An end time that is no number ends the list: the steps from it on are fitted below.
  cutBeforeNonFinite(endTimes, "EndTimes", Label.get_value());
  mEndTimes = endTimes;
  Importer::resumeAttribute(group, "AutoTimeStepping", AutoTimeStepping, false);

  // A stored step count sizes every column: one that a study cannot have (none, a negative
  // one, one beyond the range) is not taken. The end times, when they fit the range, say how
  // many steps there are.
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  long n = NumberOfSteps.get_value();
  if (n < loadStepsRange.LowerBound || n > loadStepsRange.UpperBound) {
    const long fallback = !mEndTimes.empty() && static_cast<long>(mEndTimes.size()) <= loadStepsRange.UpperBound
                              ? static_cast<long>(mEndTimes.size())
                              : 1;
    console.Warning("Warning: the stored number of steps %ld of the study settings is out of range; %ld is used.\n", n,
                    fallback);
    n = fallback;
    NumberOfSteps.set_value_no_event(n);
  }
  // One end time for each step: a shorter list goes on in steps of 1.0, as a new step count
  // does, a longer one is cut.
  if (static_cast<long>(mEndTimes.size()) != n) {
    console.Warning("Warning: the study settings hold %zu stored end times for %ld steps; the list is fitted.\n",
                    mEndTimes.size(), n);
    const std::size_t kept = std::min<std::size_t>(mEndTimes.size(), static_cast<std::size_t>(n));
    mEndTimes.resize(kept);
    while (static_cast<long>(mEndTimes.size()) < n)
      mEndTimes.push_back((mEndTimes.empty() ? 0.0 : mEndTimes.back()) + 1.0);
  }
  mLastSteps = n;
  for (std::size_t i = 1; i < mEndTimes.size(); ++i) {
    if (mEndTimes[i] > mEndTimes[i - 1]) continue;
    console.Warning("Warning: the stored end times of the study settings do not increase from step %zu to step %zu.\n",
                    i, i + 1);
    break;
  }
  const std::size_t rows = static_cast<std::size_t>(n);

  // Each per-step list has a row for each step, holding a value that an edit would take: a
  // list of a damaged file or of another kind is fitted to the steps (a missing row, or one
  // whose value is refused, takes the new object's value; rows beyond the steps are cut). A
  // list that is not stored at all gets the new object's value for each step without a word.
  auto fitted = [&](const char* name, auto& values, auto fallback, bool stored, auto valid) {
    bool changed = stored && values.size() != rows;
    values.resize(rows, fallback);
    for (auto& value : values)
      if (!valid(value)) {
        value = fallback;
        changed = true;
      }
    if (changed)
      console.Warning("Warning: the stored list \"%s\" of the study settings does not hold a valid value for each of "
                      "its %zu steps; the new object's value fills the rest.\n",
                      name, rows);
  };
  auto within = [](long lo, long hi) { return [lo, hi](int v) { return v >= lo && v <= hi; }; };
  auto anyInt = [](int) { return true; };
  auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
  auto intList = [&](const char* name, int fallback, auto valid) {
    std::vector<int> values;
    const bool stored = group->getAttribute(name) != nullptr;
    if (!Importer::resumeAttribute(group, name, values)) values.clear();
    fitted(name, values, fallback, stored, valid);
    return values;
  };
  auto doubleList = [&](const char* name, double fallback, auto valid) {
    std::vector<double> values;
    const bool stored = group->getAttribute(name) != nullptr;
    if (stored) Importer::resumeAttribute(group, name, values);
    fitted(name, values, fallback, stored, valid);
    return values;
  };
  auto enumCount = [](const char* const* names) {
    long count = 0;
    while (names[count]) ++count;
    return count;
  };
  const auto substepCount = within(substepsRange.LowerBound, substepsRange.UpperBound);
  // The editor keeps tolerances and iteration limits within their ranges, the model takes any
  // other positive one: only what no solver can use is refused here.
  const auto iterationCount = within(maxIterRange.LowerBound, INT_MAX);
  const auto tolerance = positive;
  const std::vector<int> definedBy = intList("DefinedBy", H::_iDefinedBy, within(0, enumCount(DefinedByEnums) - 1));
  const std::vector<int> substeps = intList("NumberOfSubsteps", H::_iNumSubsteps, substepCount);
  // An edit keeps the substep counts within their range; one outside it would be shown and used
  // as stored, and one of 0 or less stops every solve as no valid substep setting.
  for (auto [name, property] : {std::pair{"InitialSubsteps", &InitialSubsteps},
                                std::pair{"MinimumSubsteps", &MinimumSubsteps},
                                std::pair{"MaximumSubsteps", &MaximumSubsteps}})
    resumeCount(group, name, *property, Label.get_value(), substepsRange.LowerBound, substepsRange.UpperBound);
  const std::vector<double> timeSteps = doubleList("TimeStep", H::_dTimeStep, positive);
  resumeNumber(group, "InitialTimeStep", InitialTimeStep, Label.get_value(), StoredNumber::Positive);
  resumeNumber(group, "MinimumTimeStep", MinimumTimeStep, Label.get_value(), StoredNumber::Positive);
  resumeNumber(group, "MaximumTimeStep", MaximumTimeStep, Label.get_value(), StoredNumber::Positive);
  const std::vector<int> stepOptions = intList("StepOption", 0, within(0, enumCount(StepOptionEnums) - 1));
  const std::vector<int> studyTypes = intList("AnalysisType", 0, within(0, enumCount(StudyTypeEnums) - 1));
  Importer::resumeAttribute(group, "Solver", Solver, false);
  Importer::resumeAttribute(group, "SolverType", SolverType, false);
  Importer::resumeAttribute(group, "DirectMethod", DirectMethod, false);
  Importer::resumeAttribute(group, "IterativeMethod", IterativeMethod, false);
  Importer::resumeAttribute(group, "KrylovPreConditioner", PreConditioner, false);
  Importer::resumeAttribute(group, "Smoother", Smoother, false);
  resumeCount(group, "LinearSolverIterations", LinearIterations, Label.get_value());
  resumeNumber(group, "ResidualThreshold", ResidualThreshold, Label.get_value(), StoredNumber::Positive);
  Importer::resumeAttribute(group, "TimeMatching", TimeMarching, false);
  Importer::resumeAttribute(group, "ElmerEquation", ElmerEquation, false);
  Importer::resumeAttribute(group, "MagnetoSolver", MagnetoSolver, false);
  Importer::resumeAttribute(group, "LargeDeflection", LargeDeflection, false);
  const std::vector<double> absTol = doubleList("AbsoluteTolerance", H::_initAbsTol, tolerance);
  const std::vector<double> relTol = doubleList("RelativeTolerance", H::_initRelTol, tolerance);
  const std::vector<int> maxIter = intList("MaximumIterations", H::_initIterMax, iterationCount);
  Importer::resumeAttribute(group, "NLSolverMethod", NLSolver, false);
  Importer::resumeAttribute(group, "ArcLengthMethod", ArcLengthMethod, false);
  resumeNumber(group, "TargetFrequency", TargetFrequency, Label.get_value());
  Importer::resumeAttribute(group, "EigenSolver", EigenSolver, false);
  const std::vector<int> modes = intList("NumberOfModes", H::_initNumModes, anyInt);
  const std::vector<double> lanTol = doubleList("LancosTolerance", H::_initLancosTol, tolerance);
  const std::vector<int> lanIter = intList("LancosIterations", H::_initLancosIters, anyInt);
  resumeNumber(group, "StartFrequency", StartFrequency, Label.get_value());
  resumeNumber(group, "EndFrequency", EndFrequency, Label.get_value());
  resumeNumber(group, "FrequencyStep", FrequencyStep, Label.get_value());
  const std::vector<int> startModes = intList("StartMode", H::_initStartMode, anyInt);
  const std::vector<int> endModes = intList("EndMode", H::_initEndMode, anyInt);
  Importer::resumeAttribute(group, "GoverningEqn", GoverningEquation, false);
  Importer::resumeAttribute(group, "GraidentMethod", GradientMethod, false);
  Importer::resumeAttribute(group, "ObjectiveFunction", ObjectiveFunction, false);
  resumeNumber(group, "CFLNumber", CFLNumber, Label.get_value());
  Importer::resumeAttribute(group, "CFLAdaptive", CFLAdaptive, false);
  resumeNumbers(group, "AdaptiveCFLParam", AdaptiveCFLParameters, Label.get_value());
  resumeNumbers(group, "RKAlphaCoeff", RKAlphaCoefficients, Label.get_value());
  resumeCount(group, "TotalIterations", TotalIterations, Label.get_value(), 0);
  Importer::resumeAttribute(group, "TurbModel", TurbulenceModel, false);
  Importer::resumeAttribute(group, "HybridRansLes", HybridRansLes, false);
  Importer::resumeAttribute(group, "IncDensityModel", DensityModel, false);
  Importer::resumeAttribute(group, "IncEnergyEqn", EnergyEquation, false);
  Importer::resumeAttribute(group, "FluidModel", FluidModel, false);
  Importer::resumeAttribute(group, "ViscoModel", ViscosityModel, false);
  Importer::resumeAttribute(group, "ThermalCondModel", ThermalConductivityModel, false);
  Importer::resumeAttribute(group, "ConvectiveMethod", ConvectiveMethod, false);
  resumeNumbers(group, "JstSensorCoeff", JSTSensorCoefficient, Label.get_value());
  Importer::resumeAttribute(group, "MUSCLScheme", MUSCLScheme, false);
  Importer::resumeAttribute(group, "SlopeLimiter", SlopeLimiter, false);
  resumeNumber(group, "LimiterCoeff", LimiterCoefficient, Label.get_value());
  resumeCount(group, "MGLevel", MGLevel, Label.get_value(), 0);
  Importer::resumeAttribute(group, "MGCycle", MGCycle, false);
  Importer::resumeAttribute(group, "MGPreSmooth", MGPreSmoothing, false);
  Importer::resumeAttribute(group, "MGPostSmooth", MGPostSmoothing, false);
  Importer::resumeAttribute(group, "MGCorrectionSmooth", MGCorrectionSmoothing, false);
  resumeNumber(group, "MGDampRestriction", DampRestriction, Label.get_value());
  resumeNumber(group, "MGDampProlongation", DampProlongation, Label.get_value());
  Importer::resumeAttribute(group, "ConvCriteria", ConvergenceCriteria, false);
  resumeCount(group, "MinResidual", MinimumResidual, Label.get_value());
  resumeCount(group, "StartIteration", StartIteration, Label.get_value(), 0);
  resumeCount(group, "CauchyElements", CauchyElements, Label.get_value(), 0);
  resumeNumber(group, "CauchyEpsilon", CauchyEpsilon, Label.get_value());
  // Files written before these were kept hold none of them: the defaults stay.
  Importer::resumeAttribute(group, "TimeSolver", TimeSolver, false);
  Importer::resumeAttribute(group, "Excitation", Excitation, false);
  resumeNumber(group, "ExcitationFrequency", ExcitationFrequency, Label.get_value());
  resumeNumber(group, "ExcitationWidth", ExcitationWidth, Label.get_value());

  // An enumeration index outside its list (from a damaged or a newer file) names no choice: the
  // property shows none and the solver queries find no code for it ("Solver" outside the list
  // stopped the solve without a word). It takes the new object's choice. The time solver's list
  // is chosen by the physics later on.
  {
    FemStudySettings fresh;
    const std::vector<Obj::Property*> mine = allProperties(), defaults = fresh.allProperties();
    for (std::size_t i = 0; i < mine.size() && i < defaults.size(); ++i) {
      auto* e = dynamic_cast<Obj::PropertyEnumType*>(mine[i]);
      const auto* d = dynamic_cast<const Obj::PropertyEnumType*>(defaults[i]);
      if (!e || !d || e == &TimeSolver) continue;
      const long value = e->get_value();
      if (value >= 0 && value < e->get_enum_count()) continue;
      console.Warning("Warning: the stored choice %ld of \"%s\" of the study settings is none of its %d choices; \"%s\" "
                      "is used.\n",
                      value, e->get_name() ? e->get_name() : "", e->get_enum_count(),
                      d->get_value_asString() ? d->get_value_asString() : "");
      e->set_value_no_event(d->get_value());
    }
  }

  mSheet->setEntryValues(SSEndTime, mEndTimes);
  mSheet->setEntryValues(SSDefinedBy, definedBy);
  mSheet->setEntryValues(SSSubsteps, substeps);
  mSheet->setEntryValues(SSTimeStep, timeSteps);
  mSheet->setEntryValues(SSStepOption, stepOptions);
  mSheet->setEntryValues(SSStudyType, studyTypes);
  mSheet->setEntryValues(SSNumberOfModes, modes);
  mSheet->setEntryValues(SSLancosTolerance, lanTol);
  mSheet->setEntryValues(SSLancosIterations, lanIter);
  mSheet->setEntryValues(SSStartMode, startModes);
  mSheet->setEntryValues(SSEndMode, endModes);
  mSheet->setEntryValues(SSAbsoluteTolerance, absTol);
  mSheet->setEntryValues(SSRelativeTolerance, relTol);
  mSheet->setEntryValues(SSMaximumIterations, maxIter);
  // The columns that are not stored (the step numbers, the automatic time stepping) get a row
  // for each step too.
  mSheet->synchronize(SSEndTime);

  // The current step is one of the steps, as an edit keeps it.
  if (CurrentStep.get_value() < 1 || CurrentStep.get_value() > n) {
    console.Warning("Warning: the stored current step %ld of the study settings is not one of its %ld steps; step 1 "
                    "is shown.\n",
                    CurrentStep.get_value(), n);
    CurrentStep.set_value_no_event(1);
  }
  const long r = CurrentStep.get_value() - 1;
  if (r >= 0 && r < n) {
    const std::size_t row = static_cast<std::size_t>(r);
    if (row < mEndTimes.size()) CurrentEndTime.set_value_no_event(mEndTimes[row]);
    auto setInt = [&](Obj::PropertyInteger& p, const std::vector<int>& list) {
      if (row < list.size()) p.set_value_no_event(list[row]);
    };
    auto setDouble = [&](auto& p, const std::vector<double>& list) {
      if (row < list.size()) p.set_value_no_event(list[row]);
    };
    setInt(DefinedBy, definedBy);
    setInt(NumberOfSubsteps, substeps);
    setDouble(TimeStep, timeSteps);
    setInt(StepOption, stepOptions);
    setInt(StudyType, studyTypes);
    setDouble(AbsoluteTolerance, absTol);
    setDouble(RelativeTolerance, relTol);
    setInt(MaximumIterations, maxIter);
    setInt(NumberOfModes, modes);
    setDouble(LancosTolerance, lanTol);
    setInt(LancosIterations, lanIter);
    setInt(StartMode, startModes);
    setInt(EndMode, endModes);
  }
}

void FemStudySettings::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemStudySettings*>(&other)) {
    NumberOfSteps.set_value_no_event(o->NumberOfSteps.get_value());
    mLastSteps = o->mLastSteps;
    CurrentStep.set_value_no_event(o->CurrentStep.get_value());
    CurrentEndTime = o->CurrentEndTime;
    AutoTimeStepping = o->AutoTimeStepping;
    DefinedBy = o->DefinedBy;
    InitialSubsteps.set_value_no_event(o->InitialSubsteps.get_value());
    MinimumSubsteps.set_value_no_event(o->MinimumSubsteps.get_value());
    MaximumSubsteps.set_value_no_event(o->MaximumSubsteps.get_value());
    InitialTimeStep = o->InitialTimeStep;
    MinimumTimeStep = o->MinimumTimeStep;
    MaximumTimeStep = o->MaximumTimeStep;
    NumberOfSubsteps.set_value_no_event(o->NumberOfSubsteps.get_value());
    TimeStep = o->TimeStep;
    StepOption = o->StepOption;
    StudyType = o->StudyType;
    mEndTimes = o->mEndTimes;
    Solver = o->Solver;
    SolverType = o->SolverType;
    DirectMethod = o->DirectMethod;
    IterativeMethod = o->IterativeMethod;
    PreConditioner = o->PreConditioner;
    Smoother = o->Smoother;
    LinearIterations.set_value_no_event(o->LinearIterations.get_value());
    ResidualThreshold.set_value_no_event(o->ResidualThreshold.get_value());
    TimeMarching = o->TimeMarching;
    ElmerEquation = o->ElmerEquation;
    MagnetoSolver = o->MagnetoSolver;
    AbsoluteTolerance.set_value_no_event(o->AbsoluteTolerance.get_value());
    RelativeTolerance.set_value_no_event(o->RelativeTolerance.get_value());
    MaximumIterations.set_value_no_event(o->MaximumIterations.get_value());
    TargetFrequency = o->TargetFrequency;
    NumberOfModes.set_value_no_event(o->NumberOfModes.get_value());
    LancosTolerance.set_value_no_event(o->LancosTolerance.get_value());
    LancosIterations.set_value_no_event(o->LancosIterations.get_value());
    EigenSolver = o->EigenSolver;
    StartFrequency = o->StartFrequency;
    EndFrequency = o->EndFrequency;
    FrequencyStep = o->FrequencyStep;
    StartMode.set_value_no_event(o->StartMode.get_value());
    EndMode.set_value_no_event(o->EndMode.get_value());
    GoverningEquation = o->GoverningEquation;
    TurbulenceModel = o->TurbulenceModel;
    HybridRansLes = o->HybridRansLes;
    DensityModel = o->DensityModel;
    EnergyEquation.set_value_no_event(o->EnergyEquation.get_value());
    FluidModel = o->FluidModel;
    ViscosityModel = o->ViscosityModel;
    ThermalConductivityModel = o->ThermalConductivityModel;
    // The controls that reach the decks besides those above.
    LargeDeflection.set_value_no_event(o->LargeDeflection.get_value());
    NLSolver = o->NLSolver;
    ArcLengthMethod = o->ArcLengthMethod;
    // Every step's row of the step table, which the decks read step by step: a copy of the
    // steps without them would solve its later steps with the defaults of a new row.
    for (Obj::eSpreadsheetDataType kind :
         {Obj::SSCurrentStep, Obj::SSEndTime, Obj::SSAutoTimeStepping, Obj::SSDefinedBy, Obj::SSSubsteps,
          Obj::SSTimeStep, Obj::SSStepOption, Obj::SSStudyType, Obj::SSNumberOfModes, Obj::SSLancosTolerance,
          Obj::SSLancosIterations, Obj::SSStartMode, Obj::SSEndMode, Obj::SSRelativeTolerance,
          Obj::SSAbsoluteTolerance, Obj::SSMaximumIterations}) {
      Obj::SpreadsheetDataEntry* mine = mSheet->getEntry(kind);
      const Obj::SpreadsheetDataEntry* theirs = o->mSheet->getEntry(kind);
      if (!mine || !theirs) continue;
      mine->integers = theirs->integers;
      mine->doubles = theirs->doubles;
    }
    // The end-time column mirrors the end times, and every column holds one row per step.
    mSheet->setEntryValues(Obj::SSEndTime, mEndTimes);
    mSheet->synchronize(Obj::SSEndTime);
  }
  Obj::ProjectObject::deepCopy(other);
}

}  // namespace Fem
