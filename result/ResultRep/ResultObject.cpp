/*
 * Keeps a run's results as data sets by set number and modal rows by mode number, plus log values
 * of the object as a whole. Most setters reach their set through findOrMake, which creates it on
 * first use, while the lookups go through getDataSetBySetNum and create nothing. The sets and
 * modal rows are owned here: replacing or clearing deletes them, so pointers obtained earlier end
 * with them. Sets are walked in ascending number, and several methods rely on set 0 coming first
 * when it exists.
 */
#include "ResultObject.h"
#include "ResultTools.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace kvRst {

namespace {
// Deletes the objects, then empties the map so that no dangling pointer stays in it. Null values
// do no harm, as delete accepts them.
template <class Map>
void deleteAll(Map& map) {
  for (auto& kv : map) delete kv.second;
  map.clear();
}

std::string formatG(double v) {
  // %g in the C locale whatever the process locale: the stream is imbued with the classic one.
  std::ostringstream os;
  os.imbue(std::locale::classic());
  // The stream's default precision keeps six significant digits: 1234567.0 becomes 1.23457e+06.
  os << v;
  return os.str();
}
}  // namespace

void ResultObject::clear() {
  initialMesh = nullptr;
  initialMeshNodeIds.clear();
  deleteAll(sets);
  deleteAll(modal);
  objectLog.clear();
}

// Deletes the sets with their results, not just their log data. It differs from clear() only in
// keeping objectLog.
void ResultObject::clear_log() {
  initialMesh = nullptr;
  initialMeshNodeIds.clear();
  deleteAll(sets);
  deleteAll(modal);
}

// The time counts only for a set created here; an existing set is returned with its own time
// unchanged. Callers pass -1.0 when they do not know the time, and set_result_set later tests for
// that value.
ResultDataSet* ResultObject::findOrMake(unsigned set, double time) {
  auto it = sets.find(set);
  if (it != sets.end()) return it->second;
  auto* s = new ResultDataSet(set, time);
  sets[set] = s;
  return s;
}

void ResultObject::set_nodal_solution(unsigned set, const std::string& name,
                                      const std::vector<double>& values, short c) {
  findOrMake(set, -1.0)->add(name, values, c);
}

void ResultObject::set_nodal_solution(unsigned set, const std::string& name, double* values,
                                      unsigned count, short c, const MinMax& range) {
  findOrMake(set, -1.0)->add(name, values, count, c, range);
}

void ResultObject::set_node_ids(unsigned set, std::vector<unsigned> ids) {
  findOrMake(set, -1.0)->set_node_ids(std::move(ids));
}

// Prefers the set's own ids and falls back to the lowest-numbered set that has some, so ids stored
// once also serve sets without their own. Null means that no set has ids.
const ResultDataSet* ResultObject::setWithNodeIds(unsigned set) const {
  if (const ResultDataSet* own = getDataSetBySetNum(set); own && !own->get_node_ids().empty()) return own;
  for (const auto& kv : sets)
    if (kv.second && !kv.second->get_node_ids().empty()) return kv.second;
  return nullptr;
}

// Points *ids at the first non-empty id list without copying it, so the pointer is good only while
// that set lives and keeps its ids. With no ids anywhere *ids is left as it was, so the caller
// should initialise it. get_node_count picks the same set and gives the matching length.
void ResultObject::get_node_ids(unsigned** ids) const {
  if (!ids) return;
  for (const auto& kv : sets)
    if (kv.second && !kv.second->get_node_ids().empty()) {
      *ids = const_cast<unsigned*>(kv.second->get_node_ids().data());
      return;
    }
}

std::size_t ResultObject::get_node_count() const {
  for (const auto& kv : sets)
    if (kv.second && !kv.second->get_node_ids().empty()) return kv.second->get_node_ids().size();
  return 0;
}

// Where ids are known, the set that holds them decides, and an id it lacks gives false. With no
// ids at all, nodes are taken as numbered from 1 without gaps, so id 5 is at position 4; id 0 is
// refused because subtracting 1 would wrap around.
bool ResultObject::get_node_position(unsigned set, unsigned id, std::size_t& position) const {
  if (const ResultDataSet* known = setWithNodeIds(set)) return known->find_node_position(id, position);
  if (id == 0) return false;
  position = std::size_t(id) - 1;
  return true;
}

void ResultObject::set_result_mesh(unsigned set, kvMsh::FEDisplayMesh* mesh) {
  findOrMake(set, -1.0)->set_result_mesh(mesh);
}

// Takes ownership of data and deletes the set it replaces. The key is the number passed in,
// whatever number data itself carries.
void ResultObject::set_data_set(unsigned set, ResultDataSet* data) {
  if (!data) return;
  auto it = sets.find(set);
  if (it != sets.end()) {
    // Storing the same pointer again must stop here, or the set would be deleted and then kept.
    if (it->second == data) return;
    delete it->second;
    it->second = data;
  } else {
    sets[set] = data;
  }
}

// Replaces a set but carries over what was logged for it before. Old log values move only if the
// new set has none, while a known old time wins over the new one: old 0.5 and new 2.0 give 0.5.
// This has to happen before set_data_set, which deletes the old set.
void ResultObject::set_result_set(unsigned set, ResultDataSet* data) {
  if (!data) return;
  auto it = sets.find(set);
  if (it != sets.end() && it->second != data) {
    ResultDataSet* old = it->second;
    if (!old->get_log_values().empty() && data->get_log_values().empty())
      data->set_log_values(old->get_log_values());
    if (old->get_time() != -1.0) data->set_time(old->get_time());
  }
  set_data_set(set, data);
}

// A set created here gets its own number as its time, so set 3 starts at 3.0; an existing set is
// not touched.
bool ResultObject::createSetIfNeeded(unsigned set) {
  findOrMake(set, static_cast<double>(set));
  return true;
}

// Makes set 0 a zeroed copy of set n, to serve as the initial state with the same entries. A set 0
// that already holds results is left alone, and so is everything when set n does not exist.
void ResultObject::createInitialDataSetByDuplication(unsigned n) {
  ResultDataSet* zero = getDataSetBySetNum(0);
  if (zero && zero->has_any_results()) return;
  ResultDataSet* src = getDataSetBySetNum(n);
  // With n equal to 0 the source and the target would be the same set.
  if (!src || src == zero) return;
  if (!zero) zero = findOrMake(0, 0.0);
  *zero = *src;
  // The assignment also copied set n's number and time, so both are put back to 0.
  zero->setSetNumberAndTimeFreq(0, 0.0);
  zero->zeroData();
}

void ResultObject::zeroData(unsigned set) {
  if (ResultDataSet* s = getDataSetBySetNum(set)) s->zeroData();
}

void ResultObject::set_log_timefreq(unsigned set, double time) {
  // findOrMake ignores the time for a set that exists, hence the separate set_time.
  findOrMake(set, time)->set_time(time);
}

// A missing set is created only to record a real kind; EIGEN_NONE for a missing set changes
// nothing, since that is what getEigenKind reports for it anyway.
void ResultObject::set_log_eigen(unsigned set, EigenKind kind) {
  if (ResultDataSet* s = getDataSetBySetNum(set)) s->setEigenKind(kind);
  else if (kind != EIGEN_NONE) findOrMake(set, -1.0)->setEigenKind(kind);
}

void ResultObject::set_log_maxmin(unsigned set, double time,
                                  const std::map<std::string, ResultLogMaxMin*>& rows) {
  findOrMake(set, time)->set_log_maxmin(time, rows);
}

void ResultObject::set_log_maxmin(const std::string& name, const std::vector<double>& minima,
                                  const std::vector<double>& maxima) {
  // One pair per set, matched by position in ascending set order.
  if (sets.empty() || minima.size() != sets.size() || maxima.size() != sets.size()) return;
  std::size_t i = 0;
  for (auto& kv : sets) {
    kv.second->set_log_maxmin(name, minima[i], maxima[i]);
    ++i;
  }
}

// Expects one set more than there are end times, meant as set 0 plus sets 1, 2 and so on without
// gaps. End times {0.1, 0.2} need three sets: set 1 gets 0.1, set 2 gets 0.2 and set 0 keeps its
// time.
bool ResultObject::set_time_by_endTimes(const std::vector<double>& endTimes) {
  if (sets.size() != endTimes.size() + 1) return false;
  for (auto& [k, s] : sets) {
    if (k == 0) continue;
    // A number past the list ends the call with false, but the sets visited before it already have
    // their new times.
    if (endTimes.size() < k) return false;
    s->set_time(endTimes[k - 1]);
  }
  return true;
}

void ResultObject::set_log_value(unsigned set, double time, const std::string& name, double v) {
  findOrMake(set, time)->set_log_value(name, v);
}

void ResultObject::set_log_value(unsigned set, double time, std::map<std::string, double> values) {
  findOrMake(set, time)->set_log_values(values);
}

// Takes ownership of row and deletes the one it replaces; passing the stored pointer again does
// nothing.
void ResultObject::set_log_modal(unsigned mode, ResultLogModal* row) {
  if (!row) return;
  auto it = modal.find(mode);
  if (it != modal.end()) {
    if (it->second == row) return;
    delete it->second;
    it->second = row;
  } else {
    modal[mode] = row;
  }
}

void ResultObject::set_log_modal(unsigned mode, double frequency, double second) {
  set_log_modal(mode, new ResultLogModal(mode, frequency, second));
}

// Replaces the whole table and takes ownership of the rows given. An empty map is ignored and does
// not clear the table.
void ResultObject::set_log_modal(const std::map<unsigned, ResultLogModal*>& rows) {
  if (rows.empty()) return;
  for (auto& kv : modal) {
    bool handedBack = false;
    // An old row that comes back in the new map, even under another mode, must not be deleted, so
    // rows are compared by pointer.
    for (const auto& r : rows) handedBack = handedBack || r.second == kv.second;
    if (!handedBack) delete kv.second;
  }
  modal.clear();
  for (const auto& kv : rows)
    if (kv.second) modal[kv.first] = kv.second;
  // Mode 0 gets a default row when the caller gives none, so the table has an entry 0 after this
  // call.
  if (!modal.count(0)) modal[0] = new ResultLogModal();
}

void ResultObject::updateLogFromRst(unsigned set) {
  if (ResultDataSet* s = getDataSetBySetNum(set)) s->updateLogFromRst();
  if (ResultDataSet* z = getDataSetBySetNum(0)) z->updateLogFromRst();
}

void ResultObject::updateLogFromRst() {
  for (auto& kv : sets) kv.second->updateLogFromRst();
}

void ResultObject::updateTimeFreqLammps(double scale) {
  if (sets.empty()) return;
  // The step of the highest-numbered set is the reference for all sets. With a last step of 100
  // and a scale of 2.0, a set at step 50 that is placed by its step stands at 1.0.
  const double ref = sets.rbegin()->second->get_log_value("Step");
  // The simulated time is logged only by the tables that have LAMMPS's "time" column: where a
  // row of the log has none, every row stands at its step, so that the times are of one kind.
  const bool elapsed = std::none_of(sets.begin(), sets.end(), [](const auto& kv) {
    const auto& log = kv.second->get_log_values();
    // Only a set with a "Step" can switch elapsed off; a set that logged none has no say.
    return log.count("Step") && !log.count("Time");
  });
  for (auto& kv : sets) kv.second->updateTimeFreqLammps(ref, scale, elapsed);
}

// The outputs are reset first, so a missing set leaves a null pointer, a zero count and a 0 to 0
// range. c is not reset and keeps the caller's value in that case.
bool ResultObject::get_result_set(unsigned set, const std::string& name, double** values,
                                  std::uint64_t& count, short& c, MinMax& range) {
  *values = nullptr;
  count = 0;
  range = {0.0, 0.0};
  ResultDataSet* s = getDataSetBySetNum(set);
  return s && s->get_result_entry(name, values, count, c, range);
}

bool ResultObject::get_result_set(unsigned set, const std::string& name, double** values,
                                  std::uint64_t& count, short& c) {
  *values = nullptr;
  count = 0;
  ResultDataSet* s = getDataSetBySetNum(set);
  return s && s->get_result_entry(name, values, count, c);
}

bool ResultObject::has_result_set(unsigned set, const std::string& name) {
  ResultDataSet* s = getDataSetBySetNum(set);
  return s && s->has_result_entry(name);
}

bool ResultObject::has_result_mesh(unsigned set) const {
  ResultDataSet* s = getDataSetBySetNum(set);
  return s && s->has_result_mesh();
}

bool ResultObject::getResultMesh(unsigned set, kvMsh::FEDisplayMesh** mesh) const {
  ResultDataSet* s = getDataSetBySetNum(set);
  return s && s->getResultMesh(mesh);
}

bool ResultObject::isRemeshed(unsigned set) const {
  ResultDataSet* s = getDataSetBySetNum(set);
  return s && s->isRemeshed();
}

bool ResultObject::has_any_results(unsigned set) const {
  ResultDataSet* s = getDataSetBySetNum(set);
  return s && s->has_any_results();
}

ResultDataSet* ResultObject::getDataSetBySetNum(unsigned set) const {
  auto it = sets.find(set);
  return it == sets.end() ? nullptr : it->second;
}

// Looks at set 0 only, so a name held just by later sets gives false.
bool ResultObject::hasResult(const std::string& name) const {
  ResultDataSet* s = getDataSetBySetNum(0);
  return s && s->getEntry(name) != nullptr;
}

void ResultObject::get_result_names(std::vector<std::string>& names) const {
  for (const auto& kv : sets) {
    kv.second->get_names_from_rst(names);
    // The test is on the caller's vector, which is not cleared here: pass it empty, or the search
    // stops after the first set.
    if (!names.empty()) break;
  }
}

bool ResultObject::get_all_result_types(unsigned set, std::vector<std::string>& names) const {
  names.clear();
  ResultDataSet* s = getDataSetBySetNum(set);
  if (!s || !s->has_any_results()) return false;
  s->get_names_from_rst(names);
  return true;
}

// Merges the ranges of the sets that hold the entry: (1, 4) and (-2, 3) give (-2, 4). The result
// is true even if no set holds it, and range is then still emptyRange().
bool ResultObject::getMinMaxOverTime(const std::string& name, short& c, MinMax& range) const {
  // Sets that do not hold the entry say nothing about its range and are passed over.
  range = emptyRange();
  for (const auto& kv : sets) {
    MinMax local;
    if (!kv.second->getMinMaxOverTime(name, c, local)) continue;
    range.first = std::min(range.first, local.first);
    range.second = std::max(range.second, local.second);
  }
  return true;
}

void ResultObject::getResultSetInfo(unsigned& count, bool& hasZero) const {
  count = static_cast<unsigned>(sets.size());
  // Keys ascend, so looking at the first one is enough to find set 0.
  hasZero = !sets.empty() && sets.begin()->first == 0;
}

void ResultObject::getSetNumbers(std::vector<unsigned>& numbers) const {
  numbers.clear();
  for (const auto& kv : sets) numbers.push_back(kv.first);
}

// Times come in ascending set order, position by position with the numbers from getSetNumbers.
bool ResultObject::get_times(std::vector<double>& times) const {
  times.clear();
  for (const auto& kv : sets) times.push_back(kv.second->get_time());
  return true;
}

bool ResultObject::getTimeFreq(unsigned set, double& time) const {
  time = 0.0;
  ResultDataSet* s = getDataSetBySetNum(set);
  if (!s) return false;
  time = s->get_time();
  return true;
}

EigenKind ResultObject::getEigenKind(unsigned set) const {
  const ResultDataSet* s = getDataSetBySetNum(set);
  return s ? s->getEigenKind() : EIGEN_NONE;
}

bool ResultObject::getTimeFreqs(std::vector<unsigned>& numbers, std::vector<double>& times) const {
  numbers.clear();
  times.clear();
  for (const auto& kv : sets) {
    numbers.push_back(kv.first);
    times.push_back(kv.second->get_time());
  }
  return true;
}

// Copies the map but not the rows: they still belong to the set, so the caller must not delete
// them or use them after the set is gone.
bool ResultObject::get_log_maxmin(unsigned set, double& time,
                                  std::map<std::string, ResultLogMaxMin*>& rows) const {
  ResultDataSet* s = getDataSetBySetNum(set);
  if (!s) return false;
  rows = s->get_log_maxmin();
  time = s->get_time();
  return true;
}

// The names come from the lowest-numbered set alone, while getLogValues builds each row from that
// set's own values. Names and columns match only where the sets log the same quantities.
bool ResultObject::getLogHeaders(std::vector<std::string>& names) const {
  if (sets.empty()) return false;
  sets.begin()->second->get_names_from_log_value(names);
  return !names.empty();
}

bool ResultObject::getLogValues(std::vector<std::vector<double>>& rows) const {
  rows.clear();
  if (sets.empty()) return false;
  for (const auto& kv : sets) {
    std::vector<double> row;
    kv.second->get_log_values(row);
    rows.push_back(std::move(row));
  }
  return true;
}

// An unknown name gives 0.0, which cannot be told from a logged zero.
double ResultObject::get_object_log_value(const std::string& name) const {
  auto it = objectLog.find(name);
  return it == objectLog.end() ? 0.0 : it->second;
}

bool ResultObject::get_log_modal_values(unsigned mode, unsigned& outMode, double& f) const {
  auto it = modal.find(mode);
  if (it == modal.end()) return false;
  // outMode is the number stored in the row, not the key; they agree when rows are filed under
  // their own mode.
  it->second->getModeFrequency(outMode, f);
  return true;
}

bool ResultObject::get_log_modal_freq_by_mode(unsigned mode, double& f) const {
  auto it = modal.find(mode);
  if (it == modal.end()) return false;
  f = it->second->frequency;
  return true;
}

bool ResultObject::get_log_modal_freq_by_mode(unsigned mode, double& f, double& second) const {
  auto it = modal.find(mode);
  if (it == modal.end()) return false;
  f = it->second->frequency;
  second = it->second->frequencyImag;
  return true;
}

// firstMode is 1 whatever the table holds, and a row at mode 0 is included in count. Modes 1 to 3
// set through the map overload give count 4 and hasZero true.
void ResultObject::getLogModalInfo(unsigned& count, unsigned& firstMode, bool& hasZero) const {
  count = static_cast<unsigned>(modal.size());
  firstMode = 1;
  hasZero = !modal.empty() && modal.begin()->first == 0;
}

bool ResultObject::get_modal_modes(std::vector<double>& modes) const {
  modes.clear();
  for (const auto& kv : modal) modes.push_back(static_cast<double>(kv.first));
  return true;
}

// Builds the whole text in memory and then saves it in one call. On failure the reason goes to
// why, if given; a failed save is also reported on the console.
bool ResultObject::write(unsigned set, const std::vector<std::string>& names, const QString& path,
                         std::string* why) {
  if (path.isEmpty() || names.empty()) {
    if (why) *why = path.isEmpty() ? "no file is named" : "no result is named";
    return false;
  }
  std::string text;
  text += "filename: " + path.toStdString() + "\n";
  text += "set number: " + std::to_string(set) + "\n";
  ResultDataSet* s = getDataSetBySetNum(set);
  for (const std::string& name : names) {
    double* values = nullptr;
    std::uint64_t count = 0;
    short c = 0;
    MinMax range{0.0, 0.0};
    // A name the set lacks, or a missing set, still gets its block with min 0, max 0 and size 0,
    // so the file has one block for each name asked for and the call does not fail.
    if (!(s && s->get_result_entry(name, &values, count, c, range))) {
      values = nullptr;
      count = 0;
      range = {0.0, 0.0};
    }
    text += name + "\n";
    text += "min: " + formatG(range.first) + " max: " + formatG(range.second) + "\n";
    text += "size: " + std::to_string(count) + "\n";
    // Values are listed flat by index from 0. The component count c is not written, so the file
    // does not show how the values group by node.
    for (std::uint64_t i = 0; i < count; ++i)
      text += std::to_string(i) + ", " + formatG(values[i]) + "\n";
  }
  std::string reason;
  if (ResultTools::saveText(path, text, &reason)) return true;
  std::cout << "Error opening file " << path.toStdString() << " (" << reason << ")" << std::endl;
  if (why) *why = reason;
  return false;
}

}  // namespace kvRst
