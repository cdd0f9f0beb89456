#include "FemResultObject.h"

#include <QFileInfo>
#include <QString>
#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "CAEEnums.h"
#include "Application.h"
#include "Console.h"
#include "Fem/FemResultHelper.h"
#include "Fem/FemResultSupport.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/FemUtilities.h"
#include "Fem/ProjectFem.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "PreferenceManager.h"
#include "PropertyUnits.h"
#include "Project.h"
#include "UnitsHub.h"
#include "pqAnimationScene.h"

KV_PROPERTY_SOURCE(Fem::FemResultObject, Obj::ProjectObject)

namespace Fem {

const char* FemResultObject::DefinedByEnums[] = {"Set", "Time/Frequency", nullptr};

FemResultObject::FemResultObject() : _dUserMin(resultUnsetValue()), _dUserMax(resultUnsetValue()) {
  mVersion = 2;
  _pHelper = std::make_unique<FemResultHelper>(*this);
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{
           &Imaginary, &Mesh, &Expression, &ResultBy, &SetNumber, &Time, &Frequency, &MaximumValue, &MinimumValue,
           &MaximumValueOverTime, &MinimumValueOverTime, &AnimationCue, &ResetCues, &ScreenCapture, &Type, &Elemental})
    p->set_container(this);
  ResultBy.set_enums(DefinedByEnums);
  SetNumber.set_value_no_event(1);
  Time.set_value_no_event(1.0);
  Frequency.set_value_no_event(1.0);
  KV_ADD_PROPERTY(Imaginary, "Imaginary", "Definition", Obj::Prop_None, "Imaginary quantity");
  KV_ADD_PROPERTY(Mesh, "Mesh", "Infomation", Obj::Prop_None, "Link to the corosbonding mesh");
  KV_ADD_PROPERTY(Expression, "Expression", "Definition", Obj::Prop_None,
                  "String expression for the user-defined result to display");
  KV_ADD_PROPERTY(ResultBy, "Result By", "Definition", Obj::Prop_None,
                  "Display result by set number or time/frequency");
  KV_ADD_PROPERTY(SetNumber, "Set Number", "Definition", Obj::Prop_None, "Set number of result");
  KV_ADD_PROPERTY(Time, "Time", "Definition", Obj::Prop_None, "Time of result");
  KV_ADD_PROPERTY(Frequency, "Frequency", "Definition", Obj::Prop_None, "Frequency of result");
  KV_ADD_PROPERTY(MaximumValue, "Maximum Value", "Output", Obj::Prop_ReadOnly, "Maximum value of the solution");
  KV_ADD_PROPERTY(MinimumValue, "Minimum Value", "Output", Obj::Prop_ReadOnly, "Minimum value of the solution");
  KV_ADD_PROPERTY(MaximumValueOverTime, "Maximum Value Over Time", "Output", Obj::Prop_ReadOnly,
                  "Maximum value of the solution over time");
  KV_ADD_PROPERTY(MinimumValueOverTime, "Minimum Value Over Time", "Output", Obj::Prop_ReadOnly,
                  "Minimum value of the solution over time");
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&Imaginary, &Mesh, &Expression, &Time, &Frequency,
                                                               &MaximumValueOverTime, &MinimumValueOverTime})
    p->setStatus(Obj::Property::Hidden, true);

  _pProxy = new kvGph::vtkSMProxy();
  _pAnimationScene = new pqAnimationScene("group", "name", _pProxy, nullptr);
  _commandConnection = _pAnimationScene->signalControllerCommand.connect(
      [this](const std::string& command, bool flag) { slotControllerCommand(command, flag); });
  _cueConnection = _pAnimationScene->signalClearCuesData.connect([this] { slotClearCuesData(); });
  _pAnimationScene->setTimeRange(false, {0, 1}, {0.0, 1.0});

  AnimationCue.set_value_no_event(1);
  KV_ADD_PROPERTY(AnimationCue, "Animation Cue", "Definition", Obj::Prop_Hidden, "Set number of result");
  KV_ADD_PROPERTY(ResetCues, "Reset Cues", "Definition", Obj::Prop_Hidden, "Set number of result");
  KV_ADD_PROPERTY(ScreenCapture, "Screen Capture", "Definition", Obj::Prop_Hidden, "Capture result screen");
}

FemResultObject::~FemResultObject() {
  _pHelper.reset();
  if (_pAnimationScene) _pAnimationScene->disconnect();
  delete _pAnimationScene;
  _pAnimationScene = nullptr;
  delete _pProxy;
  _cueConnection.disconnect();
  _commandConnection.disconnect();
}

// --- identity ----------------------------------------------------------------------------

void FemResultObject::setResultTypes(kvRst::ResultGroupType group, kvRst::ResultType type) {
  _eRstGrpType = group;
  _eRstType = type;
  Expression.setStatus(Obj::Property::Hidden, !(group == kvRst::RstGrpUserDefined && type == 701));
}

std::string FemResultObject::getResultTypeSymbol() const {
  if (_eRstGrpType == kvRst::RstGrpUserDefined && _eRstType == 701) return Expression.get_value();
  return kvCAE::CAEResultTables::resultType2String(_eRstGrpType, _eRstType);
}

std::string FemResultObject::getSolverResultType() const {
  if (_eRstGrpType == kvRst::RstGrpUserDefined) return Expression.get_value();
  return kvCAE::CAEResultTables::getSolverResultType(_eRstGrpType, _eRstType, 0);
}

void FemResultObject::getSolverResultType(std::string& name, bool& flag) const {
  flag = true;
  if (_eRstGrpType == kvRst::RstGrpUserDefined) {
    name = Expression.get_value();
  } else if (_eRstGrpType == kvRst::RstGrpMolecular) {
    if (getParent())
      name = kvCAE::CAEResultTables::getSolverResultType(_eRstGrpType, _eRstType, getParent()->getObjectId());
  } else {
    name = kvCAE::CAEResultTables::getSolverResultType(_eRstGrpType, _eRstType, 0);
  }
}

// --- evaluation state --------------------------------------------------------------------

void FemResultObject::SetIsEvaluated(bool evaluated) {
  _bIsEvaluated = evaluated;
  if (!evaluated) _bTableLoaded = false;
  check_input();
}

void FemResultObject::setMinMax(double minimum, double maximum) {
  // The hub's values are in the deck's unit system; the properties show the current one.
  const FemSolution* solution = getFemSolution();
  MinimumValue.set_value_no_event(deckValueInUnit(solution, MinimumValue.kind, MinimumValue.unit, minimum));
  MaximumValue.set_value_no_event(deckValueInUnit(solution, MaximumValue.kind, MaximumValue.unit, maximum));
  announceProperties();
}

void FemResultObject::clearResult() {
  _bIsEvaluated = false;
  _bTableLoaded = false;
  check_input();
  _eEvalSource = 0;
  MaximumValue.set_value(0.0);
  MinimumValue.set_value(0.0);
  MaximumValueOverTime.set_value(0.0);
  MinimumValueOverTime.set_value(0.0);
  _bUseUserMinMax = false;
  _bTableLoaded = false;
  _dUserMin = _dUserMax = resultUnsetValue();
}

bool FemResultObject::check_physics_vs_input() const {
  if (_eRstGrpType == kvRst::RstGrpUserDefined) return true;
  switch (resultProjectKind(get_project())) {
    case ResultProjectKind::None: return false;
    case ResultProjectKind::Md: return _eRstGrpType == kvRst::RstGrpMolecular;
    case ResultProjectKind::Fem: {
      const int p = static_cast<const ProjectFem*>(get_project())->getPhysicsType();
      switch (_eRstGrpType) {
        case kvRst::RstGrpStructural: return p == 1;
        case kvRst::RstGrpThermal: return p == 2 || p == 5;
        case kvRst::RstGrpElectric:
        case kvRst::RstGrpMagnetic: return p == 3;
        case kvRst::RstGrpFluid: return p == 5;
        default: return false;
      }
    }
    default: return false;
  }
}

int FemResultObject::check_input() {
  if (isSuppressed()) return 5;
  if (!check_physics_vs_input()) {
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  if (!_bIsEvaluated) {
    setObjectState(Interface::Undefined);
    return Interface::Undefined;
  }
  setObjectState(Interface::Valid);
  return getParent() ? Interface::Valid : Interface::Error;
}

// --- user range --------------------------------------------------------------------------

void FemResultObject::resetUserMinMax() {
  _bUseUserMinMax = false;
  _dUserMin = _dUserMax = resultUnsetValue();
}

void FemResultObject::setMinMaxSettings(bool use, double minimum, double maximum) {
  _bUseUserMinMax = use;
  _dUserMin = minimum;
  _dUserMax = maximum;
}

// --- set selection and solution ----------------------------------------------------------

FemSolution* FemResultObject::getFemSolution() const { return dynamic_cast<FemSolution*>(getParent()); }

int FemResultObject::getSolvedState() const {
  Obj::ProjectObject* parent = getParent();
  if (!parent) return 1;
  switch (resultProjectKind(get_project())) {
    case ResultProjectKind::Fem:
      if (const FemSolution* solution = getFemSolution()) return solution->getSolvedState();
      return 1;
    case ResultProjectKind::Md: {
      const auto& hooks = ResultProjectHooks::instance();
      return hooks.mdSolvedState ? hooks.mdSolvedState(*parent) : 1;
    }
    default: return 1;
  }
}

int FemResultObject::getResultFormatBySolvedState() const {
  switch (resultProjectKind(get_project())) {
    case ResultProjectKind::Fem:
      if (const FemSolution* solution = getFemSolution()) return solution->getResultFormatBySolvedState();
      return 0;
    case ResultProjectKind::Md: {
      const auto& hooks = ResultProjectHooks::instance();
      return getParent() && hooks.mdResultFormat ? hooks.mdResultFormat(*getParent()) : 0;
    }
    default: return 0;
  }
}

bool FemResultObject::IsTransientAnalysis() const {
  switch (resultProjectKind(get_project())) {
    case ResultProjectKind::Fem: {
      const FemSolution* solution = getFemSolution();
      return solution && solution->IsTransientAnalysis();
    }
    case ResultProjectKind::Md: return true;
    default: return false;
  }
}

unsigned int FemResultObject::getResultSetNumber() const {
  switch (ResultBy.get_value()) {
    case 0: return pickedSet(SetNumber.get_value());
    case 1: break;
    default: return 0xFFFFFFFFu;
  }
  switch (resultProjectKind(get_project())) {
    case ResultProjectKind::None: return 0;
    case ResultProjectKind::Fem: {
      auto* study = dynamic_cast<FemStudy*>(static_cast<ProjectFem*>(get_project())->getStudy());
      if (!study) return 0;
      const FemSolution* solution = getFemSolution();
      // The property the object shows: "Time" is hidden where "Frequency" stands.
      const bool frequency = solution && picksByFrequency(get_project(), solution->getSolvedState());
      // The sets of a modal run are its modes: the one of the frequency closest to that typed,
      // where the hub knows the modes' frequencies, not the load steps' end times.
      unsigned int mode = 0;
      if (frequency && closestModeSet(solution, Frequency.get_value(), Frequency.unit, mode)) return mode;
      // The sets of an explicit or transient run are its output frames, not its load steps: the
      // one at the time shown.
      unsigned int frame = 0;
      if (!frequency && closestFrameSet(solution, Time.get_value(), Time.unit, frame)) return frame;
      const double t = frequency ? Frequency.get_value() : Time.get_value();
      return static_cast<unsigned int>(study->findClosedResultSet(t));
    }
    case ResultProjectKind::Md: {
      const auto& hooks = ResultProjectHooks::instance();
      unsigned int set = 0;
      if (!hooks.mdFindClosedResultSet || !hooks.mdFindClosedResultSet(*get_project(), Time.get_value(), set)) return 0;
      return set;
    }
    default: return 0xFFFFFFFFu;
  }
}

// --- display -----------------------------------------------------------------------------

std::string FemResultObject::getResultTimeFreq() const {
  if (!getParent()) return "No Time";
  // By time or frequency the value is that of the property shown, "Frequency" in a structural
  // modal analysis of any solver; a set's own value is a frequency in the modal table's runs. What
  // the sets are (modes, a sweep's frequencies) is the run's, also once a change of units or of the
  // model cleared its solved state.
  const FemSolution* solution = getFemSolution();
  const int state = solution ? solution->getRunSolvedState() : getSolvedState();
  // A CalculiX run keeps no modal log: the set of each of its modes carries the mode's frequency,
  // in hertz, as its time; the set of another step of the run (a static preload) its time.
  const bool picksModes = picksByFrequency(get_project(), state);
  const bool modeSet = state == kvCAE::SOLVED_CALCULIX && isFrequencyModeSet(getFemSolution(), getResultSetNumber());
  const bool calculixMode = state == kvCAE::SOLVED_CALCULIX && picksModes && (ResultBy.get_value() == 1 || modeSet);
  // The modes of a frequency step among the load steps of another study (static steps before and
  // after it) are modes too: their sets carry frequencies, not times of the study.
  const bool stepModes = ResultBy.get_value() == 0 && modeSet && !picksModes;
  // The sets of a Palace driven run are the frequencies of its sweep.
  const bool sweep = state == kvCAE::SOLVED_PALACE_DRIVEN;
  const bool modal =
      ResultBy.get_value() == 1 ? picksModes : state == 12 || calculixMode || sweep || stepModes;
  double v = 0.0;
  // Picked by time or frequency, the legend names the set shown: its own time or frequency, in
  // seconds or hertz, where the run gives one, and not the value typed, which picks the closest
  // set (a mode at 12.5 Hz was named "Frequency: 20 Hz" when 20 Hz was typed). So does a mode's
  // set of another study picked by its number: by its frequency in hertz.
  const bool ownUnits = (ResultBy.get_value() == 1 || stepModes) &&
                        resultProjectKind(get_project()) == ResultProjectKind::Fem &&
                        setTimeOrFrequency(getFemSolution(), getResultSetNumber(), modal, v);
  if (ownUnits) {
    // v is the set's own time or frequency.
  } else if (ResultBy.get_value() == 1) {
    v = modal ? Frequency.get_value() : Time.get_value();
    // The legend of a set gives its time in seconds, as the table's time column holds it; the
    // typed time is in the project's unit (microseconds and nanoseconds in the time-scaled
    // systems). A LAMMPS run's sets and "Time" share the time unit of its units style.
    if (!modal && resultProjectKind(get_project()) == ResultProjectKind::Fem)
      v = quantityInUnit(kvUnit::kvqTime, v, Time.unit, static_cast<kvUnit::UnitType>(241));
  } else if (_pAnimationScene->isPlaying() && _pAnimationScene->isDistributedMode()) {
    v = _pAnimationScene->getCueTime();
  } else {
    v = _pAnimationScene->getSetNumberTime();
  }
  if (modal && !ownUnits) {
    // The "Frequency" property and the modal table, or a CalculiX modal run's or a Palace driven
    // run's table (whose frequencies the scene holds), are in their own frequency unit (MHz and GHz in the
    // time-scaled systems); the text says hertz.
    constexpr auto hertz = static_cast<kvUnit::UnitType>(841);
    const kvUnit::UnitType unit =
        ResultBy.get_value() == 1 ? Frequency.unit : FemTableDataHelper::unitOf(kvUnit::kvqFrequency);
    const bool multiple = int(unit) >= 842 && int(unit) <= 844;  // kHz, MHz, GHz
    kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
    if (multiple && units && units->getUnitByQuantity(kvUnit::kvqFrequency))
      v = units->convertByUnit(kvUnit::kvqFrequency, v, unit, hertz);
  }
  const std::string number = QString::number(v, 'g', 9).toStdString();
  return modal ? "Frequency: " + number + " Hz" : "Time: " + number;
}

Gui::vtkScalarBarData FemResultObject::getScalarBarData() const {
  Gui::vtkScalarBarData data;
  if (Obj::Project* project = get_project()) data.projectName = project->getProjectName();
  data.objectLabel = Label.get_value();
  data.typeText = getResultTypeSymbol();
  const QString unit = MinimumValue.getUnitSymbol();
  data.unitText = unit.isEmpty() ? "N/A" : unit.toStdString();
  data.setNumber = static_cast<int>(getResultSetNumber());
  data.timeText = getResultTimeFreq();
  data.useUserRange = _bUseUserMinMax;
  data.minimum = MinimumValue.get_value();
  data.maximum = MaximumValue.get_value();
  data.userMinimum = _dUserMin;
  data.userMaximum = _dUserMax;
  return data;
}

bool FemResultObject::useOverTimeRange() const {
  Viraz::PreferenceManager* preferences = Obj::Application::getPrefMgr();
  if (!preferences) return false;
  return _pAnimationScene->isPlaying() && preferences->isOn(Viraz::KV_SETTING::KV_ANALYSIS_USE_OVERALL_MINMAX);
}

const QString& FemResultObject::getPngFilePath() const { return _pAnimationScene->getPngFilePath(); }
const QString& FemResultObject::getVideoFileName() const { return _pAnimationScene->getVideoFileName(); }

void FemResultObject::setPropertiesUnit(kvUnit::kvQuantity kind, kvUnit::UnitType unit) {
  for (Obj::PropertyQuantity* p : {&MinimumValue, &MaximumValue, &MinimumValueOverTime, &MaximumValueOverTime}) {
    p->kind = kind;
    p->unit = unit;
  }
}

void FemResultObject::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  // The user's colour range is set beside the extremes, in their unit: it goes over with them.
  for (double* bound : {&_dUserMin, &_dUserMax}) {
    if (isResultUnset(*bound)) continue;
    kvUnit::UnitType unit = MinimumValue.unit;
    Obj::units::convert(MinimumValue.kind, units, *bound, unit);
  }
  MinimumValue.onUnitsChanged(units);
  MaximumValue.onUnitsChanged(units);
  MinimumValueOverTime.onUnitsChanged(units);
  MaximumValueOverTime.onUnitsChanged(units);
  // The time and frequency that pick the set by value follow the FEM study's end times, which go
  // over to the new system's unit: left in the old unit they would pick another set. They are
  // re-expressed without a change event (the same instant is no new choice: the result stays
  // evaluated). A molecular-dynamics study keeps its times in the LAMMPS units, and so does the
  // time of its results.
  if (resultProjectKind(get_project()) == ResultProjectKind::Md) return;
  for (Obj::PropertyQuantity* p : std::initializer_list<Obj::PropertyQuantity*>{&Time, &Frequency}) {
    double value = p->get_value();
    kvUnit::UnitType unit = p->unit;
    Obj::units::convert(p->kind, units, value, unit);
    p->set_value_no_event(value);
    p->unit = unit;
  }
}

void FemResultObject::markNotEvaluated() {
  _bIsEvaluated = false;
  _bTableLoaded = false;
  check_input();
}

void FemResultObject::announceProperties() const { Geom::HostServices::instance().reloadProperties(*this); }

void FemResultObject::markDirty() {
  if (auto* project = dynamic_cast<ProjectFem*>(get_project())) {
    setDirty(true);
    project->check_input();
  }
}

bool FemResultObject::showPickingProperty() {
  bool modal = false;
  switch (resultProjectKind(get_project())) {
    case ResultProjectKind::Fem: {
      auto* project = static_cast<ProjectFem*>(get_project());
      modal = project->getPhysicsType() == 1 && project->getAnalysisType() == 3;
      break;
    }
    case ResultProjectKind::Md: {
      // A LAMMPS run's sets are picked by the simulated time it logged, in the time unit of its
      // units style: "Time" holds that number and carries that unit.
      const auto& hooks = ResultProjectHooks::instance();
      Time.unit = hooks.mdTimeUnit && getParent() ? hooks.mdTimeUnit(*getParent()) : kvUnit::UNIT_DIMENSIONLESS;
      break;
    }
    default: return false;
  }
  Time.setStatus(Obj::Property::Hidden, modal);
  Frequency.setStatus(Obj::Property::Hidden, !modal);
  return true;
}

void FemResultObject::refreshProperties(bool notify) {
  if (ResultBy.get_value() == 0 || !showPickingProperty()) return;
  // A reopened result picked by time or frequency shows that, not the set number it does not use.
  SetNumber.setStatus(Obj::Property::Hidden, true);
  Obj::ProjectObject::refreshProperties(notify);
  if (notify) announceProperties();
}

// --- changes -----------------------------------------------------------------------------

void FemResultObject::on_changed(const Obj::Property* property) {
  if (property == &Type) {
    // A "Type" that offers no entries (the single quantity of a pressure or a y+ result) names
    // no component: a value given to it leaves the result the quantity it stands for.
    if (!Type.get_enums()) return;
    const char* text = Type.get_value_asString();
    _eRstType = kvCAE::CAEResultTables::resultString2Type(_eRstGrpType, text ? text : "");
    // The items name the real parts: with "Imaginary" checked the component is its imaginary part.
    _eRstType = kvRst::ResultType(FemUtilities::updateRstTypeFromImaginary(int(_eRstGrpType), int(_eRstType),
                                                                           Imaginary.get_value()));
    updateTableDataAndAnimationScene();
    markDirty();
  } else if (property == &Imaginary) {
    _eRstType = kvRst::ResultType(FemUtilities::updateRstTypeFromImaginary(int(_eRstGrpType), int(_eRstType),
                                                                           Imaginary.get_value()));
    // The other part is another quantity: its table and extremes over time are its own.
    updateTableDataAndAnimationScene();
  } else if (property == &ResultBy) {
    if (ResultBy.get_value() == 0) {
      SetNumber.setStatus(Obj::Property::Hidden, false);
      Time.setStatus(Obj::Property::Hidden, true);
      Frequency.setStatus(Obj::Property::Hidden, true);
    } else {
      SetNumber.setStatus(Obj::Property::Hidden, true);
      if (!showPickingProperty()) return;
    }
    // The set is now picked the other way, by number or by time or frequency: the set evaluated
    // may not be the one picked.
    markNotEvaluated();
    announceProperties();
    markDirty();
  } else if (property == &SetNumber) {
    _pAnimationScene->setCurrentSetNumber(pickedSet(SetNumber.get_value()));
  } else if (property == &AnimationCue) {
    _pAnimationScene->setCurrentCue(static_cast<unsigned int>(AnimationCue.get_value()));
  } else if (property == &Time) {
    // The sets of a LAMMPS run are its thermo rows at the times it logged, not the study's end
    // times: the time stands as typed and goes on as a change. Elsewhere it snaps to the nearest
    // end time of the FEM study.
    if (resultProjectKind(get_project()) != ResultProjectKind::Md) {
      auto* project = dynamic_cast<ProjectFem*>(get_project());
      auto* study = project ? dynamic_cast<FemStudy*>(project->getStudy()) : nullptr;
      if (!study) return;
      Time.set_value_no_event(study->findClosedEndTime(Time.get_value()));
    }
    // Another time picks another set, as another frequency does: the extremes shown were those
    // of the set before, which is evaluated no longer.
    if (ResultBy.get_value() == 1) markNotEvaluated();
  } else if (property == &Frequency) {
    markNotEvaluated();
    markDirty();
  } else if (property == &Suppressed) {
    markDirty();
    // Not the object model's own handling: that would put the solution out of date.
    noteResultSuppression(*this, property);
    return;
  }
  Obj::ProjectObject::on_changed(property);
}

// --- project file ------------------------------------------------------------------------

void FemResultObject::save(Hdf5FileWriter& writer, const std::string& path) {
  using Obj::persist::writeAttributeOrThrow;
  const std::string own = prepare_own_group(writer, path, "FemResultObject");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    const hid_t g = *group;
    writeAttributeOrThrow(g, "RstGrpType", static_cast<unsigned int>(_eRstGrpType),
                          "Unable to write FemResultObject::RstGrpType.");
    writeAttributeOrThrow(g, "RstType", static_cast<unsigned int>(_eRstType), "Unable to write FemResultObject::RstType.");
    writeAttributeOrThrow(g, "Imaginary", static_cast<char>(Imaginary.get_value() ? 1 : 0),
                          "Unable to write FemResultObject::Imaginary.");
    writeAttributeOrThrow(g, "Expression", std::string(Expression.get_value()),
                          "Unable to write FemRstUserDefined::Expression.");
    writeAttributeOrThrow(g, "DefinedBy", static_cast<long>(ResultBy.get_value()),
                          "Unable to write FemResultObject::DefinedBy.");
    writeAttributeOrThrow(g, "SetNumber", static_cast<long>(SetNumber.get_value()),
                          "Unable to write FemResultObject::SetNumber.");
    writeAttributeOrThrow(g, "Time", Time.get_value(), "Unable to write FemResultObject::Time.");
    writeAttributeOrThrow(g, "Frequency", Frequency.get_value(), "Unable to write FemResultObject::Frequency.");
    writeAttributeOrThrow(g, "IsEvaluated", static_cast<char>(_bIsEvaluated ? 1 : 0),
                          "Unable to write FemResultObject::IsEvaluated.");
    // The user's colour range is a setting, not an evaluated value: it goes into the file also
    // for a result that is not evaluated (as a reopened one is not) once the user has set it.
    const bool userRange =
        _bUseUserMinMax || _dUserMin != resultUnsetValue() || _dUserMax != resultUnsetValue();
    if (_bIsEvaluated || userRange) {
      writeAttributeOrThrow(g, "UseUserMinMax", static_cast<char>(_bUseUserMinMax ? 1 : 0),
                            "Unable to write FemResultObject::_bUseUserMinMax.");
      writeAttributeOrThrow(g, "UserMinValue", _dUserMin, "Unable to write FemResultObject::_dUserMin.");
      writeAttributeOrThrow(g, "UserMaxValue", _dUserMax, "Unable to write FemResultObject::_dUserMax.");
    }
    if (_bIsEvaluated) {
      writeAttributeOrThrow(g, "MinimumValue", MinimumValue.get_value(), "Unable to write FemResultObject::MinimumValue.");
      writeAttributeOrThrow(g, "MaximumValue", MaximumValue.get_value(), "Unable to write FemResultObject::MaximumValue.");
      writeAttributeOrThrow(g, "MinimumValueOverTime", MinimumValueOverTime.get_value(),
                            "Unable to write FemResultObject::MinimumValueOverTime.");
      writeAttributeOrThrow(g, "MaximumValueOverTime", MaximumValueOverTime.get_value(),
                            "Unable to write FemResultObject::MaximumValueOverTime.");
      saveTableData(getSolvedState() == 12 ? Obj::TableModeFrequency : Obj::TableSetTimeMinMax, group);
    }
  }
  Obj::ProjectObject::save(writer, own);
}

void FemResultObject::resume(Hdf5FileReader& reader, const std::string& path) {
  using Importer = Obj::ApplicationDPImporter;
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  unsigned int storedGroup = 0, storedType = 0;
  Importer::resumeAttribute(group, "RstGrpType", storedGroup);
  Importer::resumeAttribute(group, "RstType", storedType);
  _eRstGrpType = kvRst::ResultGroupType(storedGroup);
  _eRstType = kvRst::ResultType(storedType);
  int index = FemResultHelper::getTypeIndexByResultType(storedGroup, storedType);
  if (index < 0) {
    // An imaginary component shows the entry of its real component.
    const int real = FemUtilities::updateRstTypeFromImaginary(int(storedGroup), int(storedType), false);
    if (real != int(storedType)) index = FemResultHelper::getTypeIndexByResultType(storedGroup, unsigned(real));
  }
  if (index >= 0) Type.set_value_no_event(index);
  unsigned int version = 0;
  Importer::resumeAttribute(group, "Version", version);
  Importer::resumeAttribute(group, "Imaginary", Imaginary, false);
  Importer::resumeAttribute(group, "Expression", Expression, false);
  Importer::resumeAttribute(group, "DefinedBy", ResultBy, false);
  Importer::resumeAttribute(group, "SetNumber", SetNumber, false);
  Importer::resumeAttribute(group, "Time", Time, false);
  Importer::resumeAttribute(group, "Frequency", Frequency, false);
  // The user's colour range comes back as it was set; the evaluated values do not (the result
  // is evaluated again before it is shown).
  Importer::resumeAttribute(group, "UseUserMinMax", _bUseUserMinMax);
  Importer::resumeAttribute(group, "UserMinValue", _dUserMin);
  Importer::resumeAttribute(group, "UserMaxValue", _dUserMax);
  Expression.setStatus(Obj::Property::Hidden,
                       !(_eRstGrpType == kvRst::RstGrpUserDefined && _eRstType == 701));
  Obj::ProjectObject::resume(reader, path);
}

void FemResultObject::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemResultObject";
  value["label"] = Label.get_value();
}

void FemResultObject::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemResultObject*>(&other)) {
    Mesh = o->Mesh;
    Type.set_value_no_event(o->Type.get_value());
    Elemental.set_value_no_event(o->Elemental.get_value());
    Imaginary.set_value_no_event(o->Imaginary.get_value());
    Expression.set_value_no_event(o->Expression.get_value());
    ResultBy.set_value_no_event(o->ResultBy.get_value());
    SetNumber.set_value_no_event(o->SetNumber.get_value());
    Time = o->Time;
    Frequency = o->Frequency;
    MinimumValue = o->MinimumValue;
    MaximumValue = o->MaximumValue;
    MinimumValueOverTime = o->MinimumValueOverTime;
    MaximumValueOverTime = o->MaximumValueOverTime;
    _eRstGrpType = o->_eRstGrpType;
    _eRstType = o->_eRstType;
    _bIsEvaluated = o->_bIsEvaluated;
    _eEvalSource = o->_eEvalSource;
  }
  Obj::ProjectObject::deepCopy(other);
}

bool FemResultObject::exportResult(kvRst::ResultFormat format, const QString& path) {
  return _pHelper->exportResult(format, path);
}

}  // namespace Fem
