// The molecular-dynamics study settings in the project file, their copy and their JSON record.

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/MdStoredValues.h"
#include "Fem/MdStudySettings.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

namespace Md {

using H = MdStudySettingsHelper;

void MdStudySettings::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = Obj::persist::childPath(path, "Obj", getObjectId());
  {
    Hdf5ErrorHandlerResource quiet;
    HdfUtilities::createGroups(own, writer.getFileHandle(), true);
  }
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    auto write = [&](const char* name, const auto& value) {
      Obj::persist::writeAttributeOrThrow(*group, name, value, std::string("Unable to write MdStudySettings::") + name + ".");
    };
    auto flag = [](const Obj::PropertyBoolean& on) { return static_cast<char>(on.get_value() ? 1 : 0); };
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
    write("ClassType", std::string(getTypeId().get_name()));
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
    write("InitialTimeStep", InitialTimeStep.get_value());
    write("MinimumTimeStep", MinimumTimeStep.get_value());
    write("MaximumTimeStep", MaximumTimeStep.get_value());
    write("StepOption", ints(SSStepOption));
    write("AnalysisType", ints(SSStudyType));
    write("Solver", Solver.get_value());
    write("CommunicationMode", CommunicationMode.get_value());
    write("CommunicationCutOff", CommunicationCutOff.get_value());
    write("CommunicateVelocity", flag(CommunicateVelocity));
    write("NeighborSkinDistance", NeighborSkinDistance.get_value());
    write("NeighborStyle", NeighborStyle.get_value());
    write("PairStyle", PairStyle.get_value());
    write("CutOff", CutOff.get_value());
    write("PotentialDepth", PotentialDepth.get_value());
    write("ZeroCrossingDistance", ZeroCrossingDistance.get_value());
    write("GranularType", GranularType.get_value());
    write("ElasticConstant", ElasticConstant.get_value());
    write("DampCoefficient", DampCoefficient.get_value());
    write("StaticYieldCriterion", StaticYieldCriterion.get_value());
    write("DampEnabled", flag(DampEnabled));
    write("PeriDynPotential", Potential.get_value());
    write("PeriC", SpringConstant.get_value());
    write("PeriHorizon", Horizon.get_value());
    write("PeriS00", S00.get_value());
    write("PeriAlpha", Alpha.get_value());
    write("PeriK", BulkModulus.get_value());
    write("PeriG", ShearModulus.get_value());
    write("PeriLambdai", Lambdai.get_value());
    write("PeriTaubi", Taubi.get_value());
    write("PeriYieldStress", YieldStress.get_value());
    write("PeriParticleDensity", ParticleDensity.get_value());
    write("PeriParticleVolume", ParticleVolume.get_value());
    write("HybirdType", HybirdType.get_value());
    write("HybridSubStyles", std::string(HybridSubStyles.get_value()));
    write("ExtraCommands", std::string(ExtraCommands.get_value()));
    write("AbsoluteTolerance", doubles(SSAbsoluteTolerance));
    write("RelativeTolerance", doubles(SSRelativeTolerance));
    write("MaximumIterations", ints(SSMaximumIterations));
    write("NumberOfModes", ints(SSNumberOfModes));
    write("LancosTolerance", doubles(SSLancosTolerance));
    write("LancosIterations", ints(SSLancosIterations));
    write("StartMode", ints(SSStartMode));
    write("EndMode", ints(SSEndMode));
  }
  Obj::ProjectObject::save(writer, own);
}

void MdStudySettings::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  using Importer = Obj::ApplicationDPImporter;
  using namespace Obj;
  // A missing or differently typed value keeps what the property holds.
  auto keepInt = [&](const char* name, auto& property) { stored::integerInto(group, name, property); };
  // The substep counts go to the LAMMPS input as ints, and the editor keeps them within their range:
  // one outside it, or one that is no count (a damaged file), is passed over with a warning naming
  // what the file holds. A missing one keeps the property's count.
  auto keepCount = [&](const char* name, Obj::PropertyInteger& property) {
    if (group->getAttribute(name))
      Fem::resumeCount(group, name, property, Label.get_value(), substepsRange.LowerBound, substepsRange.UpperBound);
  };
  // A number the input takes that is stored as NaN or an infinity keeps what the property holds too.
  auto keepDouble = [&](const char* name, auto& property) { Fem::resumeNumber(group, name, property, Label.get_value()); };
  auto keepFlag = [&](const char* name, Obj::PropertyBoolean& property) {
    Importer::resumeAttribute(group, name, property, false);
  };
  // A stored choice outside its list (a damaged or a newer file) names nothing the LAMMPS
  // input can be written from ("Solver" outside its list ended every solve without a word): the
  // new object's choice stays, and the reading says which value it passed over.
  auto keepChoice = [&](const char* name, Obj::PropertyEnumType& property) {
    const long held = property.get_value();
    std::string stored = Fem::unreadableCount(group, name);
    if (stored.empty()) {
      keepInt(name, property);
      if (property.get_value() >= 0 && property.get_value() < property.get_enum_count()) return;
      stored = std::to_string(property.get_value());
      property.set_value_no_event(held);
    }
    const char* kept = property.get_value_asString();
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: '%s' stores %s as \"%s\", which is none of its choices; it keeps \"%s\".\n", Label.get_value(),
        stored.c_str(), name, kept ? kept : "");
  };
  auto keepText = [&](const char* name, Obj::PropertyString& property) {
    std::string value;
    if (stored::text(group, name, value)) property.set_value_no_event(value);
  };
  (void)Importer::resumeUInt(group, "Version");

  keepInt("NumberOfSteps", NumberOfSteps);
  keepInt("CurrentStep", CurrentStep);
  mEndTimes.clear();
  Importer::resumeAttribute(group, "EndTimes", mEndTimes);
  keepChoice("AutoTimeStepping", AutoTimeStepping);

  // A stored count beyond what a study can have sizes nothing: the end times say how many
  // steps there are.
  long n = NumberOfSteps.get_value();
  if (n < 1 || n > loadStepsRange.UpperBound) {
    n = mEndTimes.empty() || static_cast<long>(mEndTimes.size()) > loadStepsRange.UpperBound
            ? 1
            : static_cast<long>(mEndTimes.size());
    NumberOfSteps.set_value_no_event(n);
  }
  mLastSteps = n;
  const std::size_t rows = static_cast<std::size_t>(n);
  // Each per-step list has a row for each step: a list of a damaged file that is shorter is
  // filled with the new object's value, one that is longer cut to the steps.
  auto intList = [&](const char* name, int fallback) {
    std::vector<int> values;
    if (!Importer::resumeAttribute(group, name, values)) values.clear();
    values.resize(rows, fallback);
    return values;
  };
  auto doubleList = [&](const char* name, double fallback) {
    std::vector<double> values;
    if (group->getAttribute(name)) Importer::resumeAttribute(group, name, values);
    values.resize(rows, fallback);
    return values;
  };
  // A step's value outside what the editor keeps it in takes the new object's, with a warning.
  auto rowsWithin = [&](const char* name, std::vector<int> values, long least, long most, int fallback) {
    for (std::size_t step = 0; step < values.size(); ++step) {
      if (values[step] >= least && values[step] <= most) continue;
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: '%s' stores %d as \"%s\" of step %zu, outside the range %ld to %ld it takes; the step takes "
          "%d.\n",
          Label.get_value(), values[step], name, step + 1, least, most, fallback);
      values[step] = fallback;
    }
    return values;
  };
  // A "Defined By" that is none of its choices passed the check as a step by its time step, and
  // the solve refused such a step, by neither, as one of a count or a time step of 0.
  const std::vector<int> definedBy =
      rowsWithin("DefinedBy", intList("DefinedBy", H::_iDefinedBy), 0, DefinedBy.get_enum_count() - 1, H::_iDefinedBy);
  const std::vector<int> substeps = rowsWithin("NumberOfSubsteps", intList("NumberOfSubsteps", H::_iNumSubsteps),
                                               substepsRange.LowerBound, substepsRange.UpperBound, H::_iNumSubsteps);
  keepCount("InitialSubsteps", InitialSubsteps);
  keepCount("MinimumSubsteps", MinimumSubsteps);
  keepCount("MaximumSubsteps", MaximumSubsteps);
  const std::vector<double> timeSteps = doubleList("TimeStep", H::_dTimeStep);
  keepDouble("InitialTimeStep", InitialTimeStep);
  keepDouble("MinimumTimeStep", MinimumTimeStep);
  keepDouble("MaximumTimeStep", MaximumTimeStep);
  keepChoice("Solver", Solver);
  keepChoice("CommunicationMode", CommunicationMode);
  keepDouble("CommunicationCutOff", CommunicationCutOff);
  keepFlag("CommunicateVelocity", CommunicateVelocity);
  keepDouble("NeighborSkinDistance", NeighborSkinDistance);
  keepChoice("NeighborStyle", NeighborStyle);
  keepChoice("PairStyle", PairStyle);
  keepDouble("CutOff", CutOff);
  keepDouble("PotentialDepth", PotentialDepth);
  keepDouble("ZeroCrossingDistance", ZeroCrossingDistance);
  keepChoice("GranularType", GranularType);
  keepDouble("ElasticConstant", ElasticConstant);
  keepDouble("DampCoefficient", DampCoefficient);
  keepDouble("StaticYieldCriterion", StaticYieldCriterion);
  keepFlag("DampEnabled", DampEnabled);
  keepChoice("PeriDynPotential", Potential);
  keepDouble("PeriC", SpringConstant);
  keepDouble("PeriHorizon", Horizon);
  keepDouble("PeriS00", S00);
  keepDouble("PeriAlpha", Alpha);
  keepDouble("PeriK", BulkModulus);
  keepDouble("PeriG", ShearModulus);
  keepDouble("PeriLambdai", Lambdai);
  keepDouble("PeriTaubi", Taubi);
  keepDouble("PeriYieldStress", YieldStress);
  keepDouble("PeriParticleDensity", ParticleDensity);
  keepDouble("PeriParticleVolume", ParticleVolume);
  keepChoice("HybirdType", HybirdType);
  keepText("HybridSubStyles", HybridSubStyles);
  keepText("ExtraCommands", ExtraCommands);
  const std::vector<int> modes = intList("NumberOfModes", H::_initNumModes);
  const std::vector<double> lanTol = doubleList("LancosTolerance", H::_initLancosTol);
  const std::vector<int> lanIter = intList("LancosIterations", H::_initLancosIters);
  const std::vector<int> startModes = intList("StartMode", H::_initStartMode);
  const std::vector<int> endModes = intList("EndMode", H::_initEndMode);
  const std::vector<double> absTol = doubleList("AbsoluteTolerance", H::_initAbsTol);
  const std::vector<double> relTol = doubleList("RelativeTolerance", H::_initRelTol);
  const std::vector<int> maxIter = intList("MaximumIterations", H::_initIterMax);
  // The step table shows these two columns; a column left at the new object's single row would
  // lose the values of every later step and save shorter than the other columns.
  const std::vector<int> stepOptions = intList("StepOption", 0);
  const std::vector<int> studyTypes = intList("AnalysisType", 0);

  mSheet->setEntryValues(SSEndTime, mEndTimes);
  mSheet->setEntryValues(SSDefinedBy, definedBy);
  mSheet->setEntryValues(SSSubsteps, substeps);
  mSheet->setEntryValues(SSTimeStep, timeSteps);
  mSheet->setEntryValues(SSNumberOfModes, modes);
  mSheet->setEntryValues(SSLancosTolerance, lanTol);
  mSheet->setEntryValues(SSLancosIterations, lanIter);
  mSheet->setEntryValues(SSStartMode, startModes);
  mSheet->setEntryValues(SSEndMode, endModes);
  mSheet->setEntryValues(SSAbsoluteTolerance, absTol);
  mSheet->setEntryValues(SSRelativeTolerance, relTol);
  mSheet->setEntryValues(SSMaximumIterations, maxIter);
  mSheet->setEntryValues(SSStepOption, stepOptions);
  mSheet->setEntryValues(SSStudyType, studyTypes);

  // The current step is one of the steps, as an edit keeps it.
  if (CurrentStep.get_value() < 1 || CurrentStep.get_value() > n) {
    std::string stored = Fem::unreadableCount(group, "CurrentStep");
    if (stored.empty()) stored = std::to_string(CurrentStep.get_value());
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: the stored current step %s of '%s' is not one of its %ld steps; step 1 is shown.\n",
        stored.c_str(), Label.get_value(), n);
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
    setDouble(AbsoluteTolerance, absTol);
    setDouble(RelativeTolerance, relTol);
    setInt(MaximumIterations, maxIter);
  }
}

void MdStudySettings::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const MdStudySettings*>(&other)) {
    Solver = o->Solver;
    CommunicationMode = o->CommunicationMode;
    for (auto [to, from] : std::initializer_list<std::pair<Obj::PropertyFloatScientific*, const Obj::PropertyFloatScientific*>>{
             {&CommunicationCutOff, &o->CommunicationCutOff}, {&NeighborSkinDistance, &o->NeighborSkinDistance},
             {&CutOff, &o->CutOff}, {&PotentialDepth, &o->PotentialDepth},
             {&ZeroCrossingDistance, &o->ZeroCrossingDistance}, {&ElasticConstant, &o->ElasticConstant},
             {&DampCoefficient, &o->DampCoefficient}, {&StaticYieldCriterion, &o->StaticYieldCriterion},
             {&SpringConstant, &o->SpringConstant}, {&BulkModulus, &o->BulkModulus},
             {&ShearModulus, &o->ShearModulus}, {&Horizon, &o->Horizon}, {&S00, &o->S00}, {&Alpha, &o->Alpha},
             {&Lambdai, &o->Lambdai}, {&Taubi, &o->Taubi}, {&YieldStress, &o->YieldStress},
             {&ParticleDensity, &o->ParticleDensity}, {&ParticleVolume, &o->ParticleVolume},
             {&RelativeTolerance, &o->RelativeTolerance}, {&AbsoluteTolerance, &o->AbsoluteTolerance}}) {
      to->set_value_no_event(from->get_value());
      to->set_ranges(from->get_ranges());
    }
    for (auto [to, from] : std::initializer_list<std::pair<Obj::PropertyBoolean*, const Obj::PropertyBoolean*>>{
             {&CommunicateVelocity, &o->CommunicateVelocity}, {&DampEnabled, &o->DampEnabled}})
      to->set_value_no_event(from->get_value());
    NeighborStyle = o->NeighborStyle;
    PairStyle = o->PairStyle;
    GranularType = o->GranularType;
    Potential = o->Potential;
    HybirdType = o->HybirdType;
    HybridSubStyles.set_value_no_event(o->HybridSubStyles.get_value());
    ExtraCommands.set_value_no_event(o->ExtraCommands.get_value());
    for (auto [to, from] : std::initializer_list<std::pair<Obj::PropertyIntegerRange*, const Obj::PropertyIntegerRange*>>{
             {&NumberOfSteps, &o->NumberOfSteps}, {&CurrentStep, &o->CurrentStep},
             {&NumberOfSubsteps, &o->NumberOfSubsteps}, {&InitialSubsteps, &o->InitialSubsteps},
             {&MinimumSubsteps, &o->MinimumSubsteps}, {&MaximumSubsteps, &o->MaximumSubsteps},
             {&MaximumIterations, &o->MaximumIterations}}) {
      to->set_value_no_event(from->get_value());
      to->set_ranges(from->get_ranges());
    }
    CurrentEndTime = o->CurrentEndTime;
    AutoTimeStepping = o->AutoTimeStepping;
    DefinedBy = o->DefinedBy;
    TimeStep = o->TimeStep;
    InitialTimeStep = o->InitialTimeStep;
    MinimumTimeStep = o->MinimumTimeStep;
    MaximumTimeStep = o->MaximumTimeStep;
    mEndTimes = o->mEndTimes;
    mLastSteps = o->mLastSteps;
    // Every step's row of the step table, which the case reads step by step: a copy of the
    // steps without them would run its other steps with the values of a new row.
    using namespace Obj;
    for (eSpreadsheetDataType kind :
         {SSCurrentStep, SSEndTime, SSAutoTimeStepping, SSDefinedBy, SSSubsteps, SSTimeStep, SSStepOption, SSStudyType,
          SSNumberOfModes, SSLancosTolerance, SSLancosIterations, SSStartMode, SSEndMode, SSRelativeTolerance,
          SSAbsoluteTolerance, SSMaximumIterations}) {
      SpreadsheetDataEntry* mine = mSheet->getEntry(kind);
      const SpreadsheetDataEntry* theirs = o->mSheet->getEntry(kind);
      if (!mine || !theirs) continue;
      mine->integers = theirs->integers;
      mine->doubles = theirs->doubles;
    }
    endTimesChanged();
  }
  Obj::ProjectObject::deepCopy(other);
}

void MdStudySettings::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Md::MdStudySettings";
  value["label"] = Label.get_value();
}

}  // namespace Md
