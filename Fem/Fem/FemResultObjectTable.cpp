// The per-set result table of a result object, its animation scene's range and the scene's
// commands.

#include <QFileInfo>
#include <algorithm>
#include <limits>

#include "Application.h"
#include "CAEEnums.h"
#include "CResultHub.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "Fem/FemResultObject.h"
#include "Fem/FemResultSupport.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/ProjectFem.h"
#include "PreferenceManager.h"
#include "ResultObject.h"
#include "pqAnimationScene.h"

namespace Fem {

namespace {

bool inList(int state, std::initializer_list<int> states) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

/// Marks the entries of sets that the hub does not hold as missing; the lists are indexed by
/// set number as the hub delivers them. Returns which entries are held sets.
std::vector<bool> markMissingSets(unsigned int id, std::vector<double>& minima, std::vector<double>& maxima) {
  std::vector<unsigned> held;
  std::vector<double> heldTimes;
  kvRst::GetResultHub().getSetNumbers(id, held, heldTimes);
  std::vector<bool> present(std::max(minima.size(), maxima.size()), false);
  for (unsigned s : held)
    if (s < present.size()) present[s] = true;
  for (std::size_t i = 0; i < present.size(); ++i) {
    if (present[i]) continue;
    if (i < minima.size()) minima[i] = resultUnsetValue();
    if (i < maxima.size()) maxima[i] = resultUnsetValue();
  }
  return present;
}

/// The range of the nodal values of `name` that the hub holds of set `set`; false when it
/// holds none (the set's file not read yet, or no such values in it).
bool nodalRangeOf(unsigned int id, unsigned int set, const std::string& name, double& low, double& high) {
  double* values = nullptr;
  std::size_t count = 0;
  short c = 0;
  std::pair<double, double> range;
  if (!kvRst::GetResultHub().get_nodal_solution(id, set, name, &values, count, c, range)) return false;
  low = range.first;
  high = range.second;
  return true;
}

/// Fills the entries of held sets that have no extremes (the unset markers stored back while
/// their files were not read) from the nodal values the hub now holds of them.
void fillUnsetFromNodalValues(unsigned int id, const std::string& name, const std::vector<bool>& held,
                              std::vector<double>& minima, std::vector<double>& maxima) {
  for (std::size_t s = 0; s < held.size() && s < minima.size() && s < maxima.size(); ++s)
    if (held[s] && (isResultUnset(minima[s]) || isResultUnset(maxima[s])))
      nodalRangeOf(id, static_cast<unsigned int>(s), name, minima[s], maxima[s]);
}

}  // namespace

void FemResultObject::loadGphEditorDataIfNeed() {
  if (!get_project()) return;
  const ResultProjectKind kind = resultProjectKind(get_project());
  // A result whose solution left the project has no run to show: the table loaded from the
  // removed run goes, with its extremes over time.
  if (kind == ResultProjectKind::Fem && !getFemSolution()) {
    showNoSets();
    return;
  }
  if (_bTableLoaded) return;
  switch (kind) {
    case ResultProjectKind::Fem: {
      const int s = getSolvedState();
      // CalculiX and Elmer runs give their per-set extremes through their nodal results.
      if (inList(s, {11, 21, 22, 24, 26, 28, 29, 30, 31, 32}))
        updateTableDataAndAnimationScene();
      else if (s == 12)
        buildModalTable();
      else
        showNoSets();  // no run to show: its extremes over time go with its table
      return;
    }
    case ResultProjectKind::Md: {
      Obj::ProjectObject* parent = getParent();
      if (!parent) return;
      // Without a solved run (never solved, cleared by a unit change, out of date) there is
      // none to show, as for the solution's log table.
      if (getSolvedState() != 41) {
        showNoSets();
        return;
      }
      _eRstType = kvRst::ResultType(601);
      // The thermo log of a LAMMPS run holds no "c_<id>" column: the extremes come from the
      // dump's nodal atom vector.
      const unsigned int id = parent->getObjectId();
      const std::string name = "c_" + std::to_string(id);
      std::vector<unsigned int> sets;
      std::vector<double> times, minima, maxima;
      if (stepExtremesFromResult(id, name, sets, times, minima, maxima))
        setTableDataAndAnimationScene(sets, times, minima, maxima);
      else
        showNoSets();
      return;
    }
    default: return;
  }
}

bool FemResultObject::stepExtremesFromResult(unsigned int id, const std::string& name, std::vector<unsigned int>& sets,
                                             std::vector<double>& times, std::vector<double>& minima,
                                             std::vector<double>& maxima) {
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  std::vector<double> setValues;
  std::vector<unsigned> held;
  std::vector<double> heldTimes;
  hub.getSetNumbers(id, held, heldTimes);
  mPartialTable = false;
  if (!hub.getStepMinMaxFromResult(id, name, sets, setValues, minima, maxima)) {
    // The result files are read one set at a time, as the sets are shown: the sets whose values
    // are not read yet keep their rows, without extremes, and the table is made anew on the
    // next request. Only a result that no set holds has no table.
    const std::size_t n = held.empty() ? 0 : std::size_t(*std::max_element(held.begin(), held.end())) + 1;
    if (n == 0 || n > held.size() * 64 + 1024) return false;
    sets.assign(n, 0);
    minima.assign(n, resultUnsetValue());
    maxima.assign(n, resultUnsetValue());
    bool any = false;
    for (unsigned s : held) any = nodalRangeOf(id, s, name, minima[s], maxima[s]) || any;
    if (!any) return false;
    mPartialTable = true;
  }
  times.assign(sets.size(), 0.0);
  for (std::size_t k = 0; k < held.size(); ++k)
    if (held[k] < times.size()) times[held[k]] = heldTimes[k];
  for (std::size_t i = 0; i < sets.size(); ++i) sets[i] = static_cast<unsigned int>(i);
  _heldRows = markMissingSets(id, minima, maxima);
  return true;
}

void FemResultObject::updateTableDataAndAnimationScene() {
  if (resultProjectKind(get_project()) != ResultProjectKind::Fem) return;
  FemSolution* solution = getFemSolution();
  if (!solution) return;
  const unsigned int id = solution->getObjectId();
  const int s = solution->getSolvedState();
  // The sets of a modal run are its modes: its table lists them with their frequencies, whatever
  // quantity is shown. A table made of the mode sets' nodal values would list them as sets over
  // time, at the hub's time of no set (-1), and the scene would leave its modes.
  if (s == 12) {
    buildModalTable();
    return;
  }
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  std::vector<unsigned int> sets;
  std::vector<double> times, minima, maxima;

  if (inList(s, {11, 21, 22})) {
    const std::string name = kvCAE::CAEResultTables::getSolverLogType(_eRstGrpType, _eRstType);
    if (name == "UT" || name == "ROTT" || name == "A123" || name == "V123" || name == "ContactForceT") {
      resetTableDataAndAnimationScene();
      return;
    }
    if (hub.getStepMinMax(id, name, sets, times, minima, maxima)) {
      _heldRows = markMissingSets(id, minima, maxima);
    } else {
      // A quantity that the log leaves out (our FrontISTR program logs no reaction forces) has
      // its extremes from the result file's nodal values, read when not yet read: the rows that
      // a view's earlier fetch left in the hub would otherwise decide whether there is a table.
      const std::string entry = kvCAE::CAEResultTables::getSolverResultType(_eRstGrpType, _eRstType, 0);
      if (!stepExtremesFromResult(id, entry, sets, times, minima, maxima)) {
        showNoSets();
        return;
      }
    }
    if (name == "TEMP") {
      if (s == 21) QueryEndTimesFromStudySettings(id, times);
      // Set 0 is the initial state; the log numbers its solved steps from 1, and they keep the
      // extremes the log gives them.
      auto* project = static_cast<ProjectFem*>(get_project());
      auto* study = dynamic_cast<FemStudy*>(project->getStudy());
      if (study && !minima.empty() && !maxima.empty()) {
        // Bodies that start from initial temperatures of their own span them. The study's
        // values are in the current unit system; the hub's are in the deck's.
        double lowest = study->getInitialTemperatureValue(), highest = lowest;
        study->getInitialTemperatureRange(lowest, highest);
        const kvUnit::UnitType unit = FemTableDataHelper::unitOf(kvUnit::kvqTemperature);
        minima[0] = unitValueInDeck(solution, kvUnit::kvqTemperature, unit, lowest);
        maxima[0] = unitValueInDeck(solution, kvUnit::kvqTemperature, unit, highest);
      }
    }
  } else {
    _heldRows.clear();
    const bool radioss = inList(s, {24, 26});
    const bool palace = inList(s, {30, 31, 32});
    const std::string entry = kvCAE::CAEResultTables::getSolverResultType(_eRstGrpType, _eRstType, 0);
    const std::string name = radioss ? kvCAE::CAEResultTables::convertToRadiossResultType(_eRstGrpType, _eRstType)
                                     : entry;
    // The nodal values go by the entry's name, which the rows' name of a total need not be (the
    // total deformation's rows are "UT", its values "UVW").
    const std::string undefined = kvCAE::CAEResultTables::Undefined;
    const std::string nodal = name == undefined || entry == undefined ? name : entry;
    std::vector<unsigned int> derivedSets;
    std::vector<double> derivedTimes, derivedMinima, derivedMaxima;
    if (hub.getStepMinMax(id, name, sets, times, minima, maxima)) {
      _heldRows = markMissingSets(id, minima, maxima);
      // The markers stored back below give way to the values of the sets read since.
      if (radioss || palace) fillUnsetFromNodalValues(id, nodal, _heldRows, minima, maxima);
    } else if ((radioss || palace) &&
               stepExtremesFromResult(id, nodal, derivedSets, derivedTimes, derivedMinima, derivedMaxima)) {
      // A total that the run's files give as its components only (an SU2 velocity or momentum)
      // has no logged extremes: they come from the magnitudes of the nodal values.
      sets.swap(derivedSets);
      times.swap(derivedTimes);
      minima.swap(derivedMinima);
      maxima.swap(derivedMaxima);
    } else if (radioss || palace) {
      if (sets.empty()) {
        showNoSets();
        return;
      }
      minima.assign(sets.size(), resultUnsetValue());
      maxima.assign(sets.size(), resultUnsetValue());
      hub.setStepMinMax(id, name, minima, maxima);
      // The lists follow the hub's set numbers (row i is set i).
      std::vector<unsigned> held = sets;
      const std::vector<double> heldTimes = times;
      const std::size_t n = held.empty() ? 0 : std::size_t(held.back()) + 1;
      sets.assign(n, 0);
      times.assign(n, 0.0);
      minima.assign(n, resultUnsetValue());
      maxima.assign(n, resultUnsetValue());
      _heldRows.assign(n, false);
      for (std::size_t i = 0; i < n; ++i) sets[i] = static_cast<unsigned int>(i);
      for (std::size_t k = 0; k < held.size() && k < heldTimes.size(); ++k) {
        times[held[k]] = heldTimes[k];
        _heldRows[held[k]] = true;
      }
    } else if (!stepExtremesFromResult(id, name, sets, times, minima, maxima)) {
      showNoSets();
      return;
    }
  }
  setTableDataAndAnimationScene(sets, times, minima, maxima);
}

void FemResultObject::setTableDataAndAnimationScene(const std::vector<unsigned int>& sets,
                                                    const std::vector<double>& times,
                                                    const std::vector<double>& minima,
                                                    const std::vector<double>& maxima) {
  const std::size_t n = sets.size();
  // Rows of sets the hub does not hold are undefined; the hub's paths say which those are.
  std::vector<bool> held;
  held.swap(_heldRows);
  const bool partial = mPartialTable;
  mPartialTable = false;
  if (times.size() != n) return;
  const bool extremes = !minima.empty() && !maxima.empty();
  FemTableDataHelper::Quantities quantities;
  FemTableDataHelper::Units units;
  FemTableDataHelper::Deps deps;
  FemTableDataHelper::genRstTableHeaderData(int(_eRstGrpType), int(_eRstType), quantities, units, deps);
  const FemSolution* solution = getFemSolution();
  // The time column holds seconds; the sets carry the deck's time, which the OpenRadioss and
  // SU2 decks keep in the case's own unit system (microseconds or nanoseconds in the
  // time-scaled ones) and a Palace transient run gives in nanoseconds. The sets of a Palace
  // driven run are its frequencies, in GHz: their column is a frequency's. So is that of a
  // CalculiX modal run, whose sets are its modes with their frequencies in the deck's unit.
  std::vector<double> shownTimes(times);
  const int state = solution ? solution->getSolvedState() : 0;
  // Of a CalculiX modal run's sets, those of its other steps (a static preload) hold a time,
  // which is no frequency: their cell of the column stays empty.
  bool calculixModes = false;
  if (state == kvCAE::SOLVED_PALACE_DRIVEN && units.size() > 1) {
    quantities[1] = kvUnit::kvqFrequency;
    units[1] = FemTableDataHelper::unitOf(kvUnit::kvqFrequency);
    for (double& t : shownTimes) t = palaceFrequencyInUnit(t, units[1]);
  } else if (state == kvCAE::SOLVED_CALCULIX && picksByFrequency(get_project(), state) && units.size() > 1) {
    calculixModes = true;
    quantities[1] = kvUnit::kvqFrequency;
    units[1] = FemTableDataHelper::unitOf(kvUnit::kvqFrequency);
    for (std::size_t i = 0; i < n; ++i)
      shownTimes[i] = sets[i] != 0 && !isFrequencyModeSet(solution, sets[i])
                          ? setTimeInUnit(solution, kvUnit::UnitType(241), times[i])
                          : deckValueInUnit(solution, kvUnit::kvqFrequency, units[1], times[i]);
  } else if (resultProjectKind(get_project()) == ResultProjectKind::Md) {
    // The sets of a LAMMPS run stand at the times it logged, in the time unit of its units
    // style, as the study's times and the result's "Time" are: the column takes that unit.
    const auto& hooks = ResultProjectHooks::instance();
    if (units.size() > 1)
      units[1] = hooks.mdTimeUnit && getParent() ? hooks.mdTimeUnit(*getParent()) : kvUnit::UNIT_DIMENSIONLESS;
  } else {
    const kvUnit::UnitType timeUnit = units.size() > 1 ? units[1] : kvUnit::UnitType(241);
    for (double& t : shownTimes) t = setTimeInUnit(solution, timeUnit, t);
  }
  kvGph::EditorCoreTable table("FemResultObject", kvGph::ComputedData, quantities, units, deps, {});
  const kvUnit::UnitType columnUnit = units.size() > 2 ? units[2] : MinimumValue.unit;

  // The over-time extremes take only the cells that hold a value.
  double low = std::numeric_limits<double>::max();
  double high = std::numeric_limits<double>::lowest();
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<double> values{double(sets[i]), shownTimes[i]};
    std::vector<bool> flags{true, true};
    if (calculixModes && sets[i] != 0 && !isFrequencyModeSet(solution, sets[i])) flags[1] = false;
    if (extremes) {
      bool hasMin = i < minima.size() && !isResultUnset(minima[i]);
      bool hasMax = i < maxima.size() && !isResultUnset(maxima[i]);
      // A set without a single number (NaN only) has the hub's empty range, its minimum above
      // its maximum: it holds no extreme.
      if (hasMin && hasMax && minima[i] > maxima[i]) hasMin = hasMax = false;
      const double mn = hasMin ? deckValueInUnit(solution, MinimumValue.kind, columnUnit, minima[i]) : resultUnsetValue();
      const double mx = hasMax ? deckValueInUnit(solution, MaximumValue.kind, columnUnit, maxima[i]) : resultUnsetValue();
      values.push_back(mn);
      values.push_back(mx);
      flags.push_back(hasMin);
      flags.push_back(hasMax);
      if (i < held.size() && !held[i]) flags[0] = flags[1] = false;
      if (hasMin) low = std::min(low, minima[i]);
      if (hasMax) high = std::max(high, maxima[i]);
    }
    table.append(flags, values, kvGph::ConditionStepValue);
  }
  if (mTableData) mTableData->setTableData(table);

  if (extremes) {
    double shownLow = std::numeric_limits<double>::max();
    double shownHigh = std::numeric_limits<double>::lowest();
    if (n > 0) {
      // No set with a value shows 0.0, as an unset extreme does.
      shownLow = low == std::numeric_limits<double>::max()
                     ? 0.0
                     : deckValueInUnit(solution, MinimumValueOverTime.kind, MinimumValueOverTime.unit, low);
      shownHigh = high == std::numeric_limits<double>::lowest()
                      ? 0.0
                      : deckValueInUnit(solution, MaximumValueOverTime.kind, MaximumValueOverTime.unit, high);
    }
    MinimumValueOverTime.set_value_no_event(shownLow);
    MaximumValueOverTime.set_value_no_event(shownHigh);
    const bool shown = n >= 3;
    MinimumValueOverTime.setStatus(Obj::Property::Hidden, !shown);
    MaximumValueOverTime.setStatus(Obj::Property::Hidden, !shown);
  }
  // The scene takes no range of fewer than two times and would keep the sets and frames of the
  // table before: a single set is given as a range of one instant (that set alone, no frames),
  // and no set as the range of a reset.
  if (n == 1)
    _pAnimationScene->setTimeRange(false, {sets[0], sets[0]}, {shownTimes[0], shownTimes[0]});
  else if (n == 0)
    _pAnimationScene->setTimeRange(false, {0, 1}, {0.0, 1.0});
  else
    _pAnimationScene->setTimeRange(false, sets, shownTimes);
  _pAnimationScene->setCurrentSetNumber(pickedSet(SetNumber.get_value()));
  // A table that waits for sets still to be read is made anew on the next request.
  _bTableLoaded = !partial;
}

void FemResultObject::buildModalTable() {
  Obj::ProjectObject* parent = getParent();
  if (!parent) return;
  std::vector<unsigned int> modes;
  std::vector<double> frequencies;
  if (!kvRst::GetResultHub().getModelModeValues(parent->getObjectId(), "LogModal", modes, frequencies)) return;
  FemTableDataHelper::Quantities quantities;
  FemTableDataHelper::Units units;
  FemTableDataHelper::Deps deps;
  FemTableDataHelper::genRstTableHeaderData(8, 4, quantities, units, deps);
  kvGph::EditorCoreTable table("FemResultObject", kvGph::ComputedData, quantities, units, deps, {});
  // Row i is mode i, as the hub lists them; a mode the log does not hold (mode 0 of most runs)
  // gets undefined cells instead of passing for a mode at 0 Hz.
  // The log's frequencies are in hertz, the column's in the project's unit (MHz and GHz in the
  // time-scaled systems).
  const std::vector<bool> held = heldModeRows(parent->getObjectId(), modes);
  const kvUnit::UnitType unit = units.size() > 1 ? units[1] : FemTableDataHelper::unitOf(57);
  const FemSolution* solution = getFemSolution();
  for (double& f : frequencies) f = deckValueInUnit(solution, kvUnit::kvqFrequency, unit, f);
  for (std::size_t i = 0; i < modes.size() && i < frequencies.size(); ++i)
    table.append({held[i], held[i]}, {double(i), frequencies[i]}, kvGph::ConditionStepValue);
  if (mTableData) mTableData->setTableData(table);
  _pAnimationScene->setTimeRange(true, modes, frequencies);
  _pAnimationScene->setCurrentSetNumber(pickedSet(SetNumber.get_value()));
}

void FemResultObject::showNoSets() {
  // The table and the over-time extremes would otherwise still show those of the run before.
  resetTableDataAndAnimationScene();
  MinimumValueOverTime.set_value_no_event(0.0);
  MaximumValueOverTime.set_value_no_event(0.0);
  MinimumValueOverTime.setStatus(Obj::Property::Hidden, true);
  MaximumValueOverTime.setStatus(Obj::Property::Hidden, true);
}

void FemResultObject::resetTableDataAndAnimationScene() {
  if (mTableData) mTableData->resetTableData();
  _pAnimationScene->setTimeRange(false, {0, 1}, {0.0, 1.0});
  _pAnimationScene->setCurrentSetNumber(pickedSet(SetNumber.get_value()));
  _bTableLoaded = false;
}

void FemResultObject::QueryEndTimesFromStudySettings(unsigned int id, std::vector<double>& times) const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  auto* study = project ? dynamic_cast<FemStudy*>(project->getStudy()) : nullptr;
  if (!study) return;
  // The study's end times are in the project's time unit; the hub and the table's time column
  // hold seconds, as the solver's own times are.
  std::vector<double> ends = study->getEndTimes();
  for (double& t : ends) t = unitValueInDeck(getFemSolution(), kvUnit::kvqTime, FemTableDataHelper::unitOf(kvUnit::kvqTime), t);
  if (!kvRst::GetResultHub().set_time_by_endTimes(id, ends) || times.size() != ends.size() + 1) return;
  for (std::size_t i = 0; i < ends.size(); ++i) times[i + 1] = ends[i];
}

void FemResultObject::slotClearCuesData() { ResetCues.poke(); }

void FemResultObject::slotControllerCommand(const std::string& command, bool flag) {
  pqAnimationScene& scene = *_pAnimationScene;
  const long v = SetNumber.get_value();
  const long n = mTableData ? mTableData->rowCount() : 0;
  const bool cueMode = scene.isDistributedMode();
  const bool inRange = v >= 0 && v < n;

  if (command == "Play") {
    if (cueMode) {
      // A playing scene offers its current cue again at the last one without loop (and with a
      // single cue): there the play has come to its end.
      unsigned int next = 0;
      if (scene.getNextCueIndex(flag, next) && !(scene.isPlaying() && next == scene.getCurrentCueIndex()))
        AnimationCue.set_value(long(next));
      else
        scene.stopAnimation();
      return;
    }
    if (!inRange) {
      scene.stopAnimation();
      return;
    }
    long next = v + 1;
    if (next == n) {
      if (!flag) {
        scene.stopAnimation();
        return;
      }
      next = 0;
      if (next == v) {
        scene.stopAnimation();
        return;
      }
    }
    SetNumber.set_value(next);
  } else if (command == "Stop") {
    scene.stopAnimation();
    SetNumber.set_value(0L);
    AnimationCue.set_value(0L);
    if (flag) ScreenCapture.set_value(0L);
  } else if (command == "Record") {
    Viraz::PreferenceManager* preferences = Obj::Application::getPrefMgr();
    if (!preferences) return;
    const QString ffmpeg = preferences->getString(Viraz::KV_SETTING::KV_GENERAL_FFMPEG_FILE);
    if (!QFileInfo(ffmpeg).isFile()) {
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: Invalid ffmpeg executable file name %s, video cannot be created. Please set the ffmpeg in "
          "Preferences.\n",
          ffmpeg.toUtf8().constData());
      scene.stopAnimation();
      return;
    }
    if (cueMode) {
      const unsigned int c = static_cast<unsigned int>(AnimationCue.get_value());
      unsigned int next = 0;
      if (!scene.getNextCueIndex(false, next)) {
        scene.stopAnimation();
      } else if (!(c < next)) {
        scene.stopAnimation();
        ScreenCapture.set_value(999999L);
      } else {
        AnimationCue.set_value(long(next));
        ScreenCapture.set_value(long(next));
      }
      return;
    }
    if (!inRange) {
      scene.stopAnimation();
    } else if (v == n - 1) {
      scene.stopAnimation();
      ScreenCapture.set_value(999999L);
    } else {
      SetNumber.set_value(v + 1);
      ScreenCapture.set_value(v + 1);
    }
  } else if (command == "GoToFirst") {
    if (v != 0) SetNumber.set_value(0L);
  } else if (command == "GoToLast") {
    if (n > 0 && v != n - 1) SetNumber.set_value(n - 1);
  } else if (command == "GoToPrevious") {
    if (inRange && v > 0) SetNumber.set_value(v - 1);
  } else if (command == "GoToNext") {
    if (v >= 0 && v < n - 1) SetNumber.set_value(v + 1);
  }
}

bool FemResultObject::getNextSetNumber(unsigned int count, unsigned int current, bool wrap, unsigned int& next) {
  if (current >= count) {
    next = 0;
    return false;
  }
  if (current + 1 == count)
    next = wrap ? 0 : current;
  else
    next = current + 1;
  return true;
}

bool FemResultObject::getPreviousSetNumber(unsigned int count, unsigned int current, bool wrap,
                                           unsigned int& previous) {
  if (current >= count) {
    previous = 0;
    return false;
  }
  if (current == 0)
    previous = wrap ? count - 1 : 0;
  else
    previous = current - 1;
  return true;
}

}  // namespace Fem
