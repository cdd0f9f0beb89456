/*
 * Keeps the data of one result step: named value entries, rows of extremes, plain log values, the
 * solver's node ids and a display mesh. Entries, rows and the mesh are owned raw pointers, so
 * storing one passes ownership to the set and replacing it deletes the old one. Totals such as UVW
 * are computed on request from their components and then stored like other entries. The `derived`
 * map records the sources of each, so that storing a new component discards the totals made from
 * the old one. Code that stores a derived item must therefore record its sources after the add,
 * which clears that record.
 */
#include "ResultDataSet.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "FEDisplayMesh.h"

namespace kvRst {

namespace {

struct Magnitude {
  const char* name;
  const char* x;
  const char* y;
  const char* z;
  bool everyLookup;  // derived by has_result_entry and the lookup without a range too
};

// Two names may share their components: Momentum and MomentumT are each derived from the same
// three and stored as separate entries.
const Magnitude kMagnitudes[] = {
    {"RFT", "RFX", "RFY", "RFZ", true},
    {"RMT", "RMX", "RMY", "RMZ", true},
    {"ROTT", "ROTX", "ROTY", "ROTZ", true},
    {"HFLUT", "HFLUX", "HFLUY", "HFLUZ", true},
    {"V123", "V1", "V2", "V3", false},
    {"A123", "A1", "A2", "A3", false},
    {"EM_E_t", "EM_E_x", "EM_E_y", "EM_E_z", true},
    {"EM_D_t", "EM_D_x", "EM_D_y", "EM_D_z", true},
    {"EM_A_t", "EM_A_x", "EM_A_y", "EM_A_z", true},
    {"EM_H_t", "EM_H_x", "EM_H_y", "EM_H_z", true},
    {"EM_B_t", "EM_B_x", "EM_B_y", "EM_B_z", true},
    {"EM_M_t", "EM_M_x", "EM_M_y", "EM_M_z", true},
    {"EM_J_t", "EM_J_x", "EM_J_y", "EM_J_z", true},
    {"EM_K_t", "EM_K_x", "EM_K_y", "EM_K_z", true},
    {"Momentum", "MomentumX", "MomentumY", "MomentumZ", true},
    {"MomentumT", "MomentumX", "MomentumY", "MomentumZ", true},
    {"Velocity", "VelocityX", "VelocityY", "VelocityZ", true},
    {"VelocityT", "VelocityX", "VelocityY", "VelocityZ", true},
    {"ContactForceT", "ContactForceX", "ContactForceY", "ContactForceZ", false},
    // SU2's skin friction comes as its three components, as its velocity does.
    {"Skin_Friction_CoefficientT", "Skin_Friction_CoefficientX", "Skin_Friction_CoefficientY",
     "Skin_Friction_CoefficientZ", true},
};

// A vector name that is only checked for: has_result_entry reports it as present when every listed
// component is stored, and no entry is made under the name itself.
struct FieldVector {
  const char* name;
  std::vector<const char*> components;
};

const FieldVector kVectors[] = {
    {"EM_E_vec", {"E_x", "E_y", "E_z", "E_t"}},
    {"EM_E_imag_vec", {"Eimag_x", "Eimag_y", "Eimag_z", "Eimag_t"}},
    {"EM_D_vec", {"EM_D_x", "EM_D_y", "EM_D_z"}},
    {"EM_A_vec", {"A_x", "A_y", "A_z"}},
    {"EM_B_vec", {"B_x", "B_y", "B_z", "B_t"}},
    {"EM_B_imag_vec", {"Bimag_x", "Bimag_y", "Bimag_z", "Bimag_t"}},
    {"EM_H_vec", {"EM_H_x", "EM_H_y", "EM_H_z"}},
    {"EM_M_vec", {"EM_M_x", "EM_M_y", "EM_M_z"}},
    {"EM_J_vec", {"EM_J_x", "EM_J_y", "EM_J_z"}},
    {"EM_K_vec", {"EM_K_x", "EM_K_y", "EM_K_z"}},
};

const Magnitude* findMagnitude(const std::string& name) {
  for (const Magnitude& m : kMagnitudes)
    if (name == m.name) return &m;
  return nullptr;
}

// For maps that own their pointers; clearing right after the deletes leaves no dangling pointer
// behind.
template <class Map>
void deleteAll(Map& map) {
  for (auto& kv : map) delete kv.second;
  map.clear();
}

}  // namespace

ResultDataSet::ResultDataSet(unsigned n, double t) : setNumber(n), time(t) {}
ResultDataSet::ResultDataSet(unsigned n) : ResultDataSet(n, -1.0) {}

// removeAll leaves the mesh alone, so it is deleted separately.
ResultDataSet::~ResultDataSet() {
  removeAll();
  delete resultMesh;
}

ResultDataSet& ResultDataSet::operator=(const ResultDataSet& o) {
  // Without this test, removeAll below would destroy the source of a self-assignment.
  if (this == &o) return *this;
  setNumber = o.setNumber;
  time = o.time;
  remeshed = o.remeshed;
  eigen = o.eigen;
  // The mesh is dropped and not copied from the other set, so the two sets never own the same one.
  delete resultMesh;
  resultMesh = nullptr;
  // Has to come before the copying, because it also clears the derivation records, log values and
  // node ids that are assigned below.
  removeAll();
  for (const auto& [name, e] : o.entries) entries[name] = new ResultDataEntry(*e);
  for (const auto& [name, r] : o.logMaxMin) logMaxMin[name] = new ResultLogMaxMin(*r);
  logValues = o.logValues;
  derived = o.derived;
  nodeIds = o.nodeIds;
  nodePositions = o.nodePositions;
  return *this;
}

// Element i of `ids` names the node whose values stand at position i of the entries. The list and
// its lookup map are always rebuilt together.
void ResultDataSet::set_node_ids(std::vector<unsigned> ids) {
  nodeIds = std::move(ids);
  nodePositions.clear();
  nodePositions.reserve(nodeIds.size());
  // A node listed twice keeps its first position.
  for (std::size_t i = 0; i < nodeIds.size(); ++i) nodePositions.emplace(nodeIds[i], i);
}

bool ResultDataSet::find_node_position(unsigned id, std::size_t& position) const {
  const auto it = nodePositions.find(id);
  if (it == nodePositions.end()) return false;
  position = it->second;
  return true;
}

// Works out where the value of each mesh node stands in the entries. True means `from` holds one
// position per mesh node: mesh ids {10, 20, 30} with result ids {30, 10} give {1, unplaced, 0}.
// False, with `from` empty, means that no reordering is to be done, either because an id list is
// missing or because the results already follow the mesh. Throws when the ids do not fit the mesh.
bool ResultDataSet::place_on_mesh(const std::vector<unsigned>* ids, std::size_t nodes,
                                  std::vector<std::size_t>& from) const {
  from.clear();
  if (!ids || ids->empty() || nodeIds.empty()) return false;
  const std::vector<unsigned>& meshIds = *ids;
  if (meshIds.size() != nodes)
    throw std::runtime_error("The solver's node ids of the mesh name " + std::to_string(meshIds.size()) +
                             " nodes of its " + std::to_string(nodes) + ".");
  // The results may be longer than the mesh: ids {1, 2, 3} are in order for a mesh {1, 2}.
  bool inOrder = nodeIds.size() >= meshIds.size();
  for (std::size_t n = 0; inOrder && n < meshIds.size(); ++n) inOrder = nodeIds[n] == meshIds[n];
  unsigned highest = 0;
  std::unordered_map<unsigned, std::size_t> meshPosition;
  meshPosition.reserve(meshIds.size());
  // Id 0 is kept out of the lookup, so a mesh node that carries it is never matched by number. Of
  // a repeated id the first mesh node counts.
  for (std::size_t n = 0; n < meshIds.size(); ++n)
    if (meshIds[n] != 0) {
      meshPosition.emplace(meshIds[n], n);
      highest = std::max(highest, meshIds[n]);
    }
  // A position whose value no entry holds (NaN in every component, or past the entry's end)
  // holds nothing to lose.
  auto holdsValue = [this](std::size_t at) {
    for (const auto& [name, entry] : entries) {
      const std::size_t c = static_cast<std::size_t>(std::max<int>(1, entry->getComponents()));
      // The whole tuple has to fit: with 3 components and 6 values, positions 0 and 1 are usable,
      // while position 2 would need 9 values.
      if (!entry->data() || (at + 1) * c > static_cast<std::size_t>(entry->getSize())) continue;
      for (std::size_t k = 0; k < c; ++k)
        if (!std::isnan(entry->data()[at * c + k])) return true;
    }
    return false;
  };
  std::vector<std::size_t> placed(meshIds.size(), unplaced);
  for (std::size_t at = 0; at < nodeIds.size(); ++at) {
    const unsigned id = nodeIds[at];
    const auto it = meshPosition.find(id);
    if (it != meshPosition.end()) {
      // A node that the results list twice keeps its first position, as in set_node_ids.
      if (placed[it->second] == unplaced) placed[it->second] = at;
      continue;
    }
    // When the results are in order, an id at such a position equals the mesh's own, so only id 0
    // gets this far, and it is accepted.
    if (inOrder && at < meshIds.size()) continue;
    // For a mesh {1, 2, 4}, a value at node 3 is an error, while node 9 lies above the highest
    // mesh id and is passed over. The scan of all entries comes last because it costs the most.
    if (id == 0 || id > highest || !holdsValue(at)) continue;
    throw std::runtime_error("The results of set " + std::to_string(setNumber) + " hold values of node " +
                             std::to_string(id) + ", which the mesh has not: they are not of this mesh.");
  }
  // Returned only now, so that results in order also go through the check for foreign nodes.
  if (inOrder) return false;
  from = std::move(placed);
  return true;
}

// Rearranges an entry into mesh order with the positions from place_on_mesh, and returns how many
// nodes got no value. With 3 components, 6 values and `from` {1, 5}, node 0 receives values 3 to
// 5, node 1 stays NaN in all three components, and the result is 1.
std::size_t ResultDataSet::placed_values(const ResultDataEntry& entry, const std::vector<std::size_t>& from,
                                         std::vector<double>& values) {
  const std::size_t c = static_cast<std::size_t>(std::max<int>(1, entry.getComponents()));
  // Counts whole tuples; values left over after the last full tuple are ignored.
  const std::size_t held = entry.data() ? static_cast<std::size_t>(entry.getSize()) / c : 0;
  values.assign(from.size() * c, std::nan(""));
  std::size_t missing = 0;
  for (std::size_t n = 0; n < from.size(); ++n) {
    if (from[n] >= held) {
      ++missing;
      continue;
    }
    std::copy_n(entry.data() + from[n] * c, c, values.begin() + static_cast<std::ptrdiff_t>(n * c));
  }
  return missing;
}

// Takes ownership of the entry, deleting the one it replaces.
void ResultDataSet::add(const std::string& name, ResultDataEntry* entry) {
  if (!entry) return;
  auto it = entries.find(name);
  // Storing the same pointer again has to stop here, or the code below would delete the entry that
  // it is about to keep.
  if (it != entries.end() && it->second == entry) return;
  // An entry stored under its name is no derived one; what was derived from the entry it
  // replaces stands for values that are gone, and is derived again from the new ones on request.
  derived.erase(name);
  dropDerivedFrom(name);
  // Looked up again because dropDerivedFrom may have erased entries since the first search.
  it = entries.find(name);
  if (it != entries.end()) {
    delete it->second;
    it->second = entry;
  } else {
    entries[name] = entry;
  }
}

void ResultDataSet::add(const std::string& name, const std::vector<double>& values, short c) {
  add(name, new ResultDataEntry(name, values, c));
}

void ResultDataSet::add(const std::string& name, double* values, std::uint64_t count, short c,
                        const MinMax& range) {
  // The new entry adopts the array, so the caller must not free it. The range is taken as given,
  // not computed.
  add(name, new ResultDataEntry(name, values, count, c, range));
}

void ResultDataSet::add_derived_row(const std::string& name, ResultLogMaxMin* row, const std::string& from) {
  if (!row) return;
  // The row goes in first, because adding it can erase the derivation record for this name.
  add(name, row);
  // A record has three places for sources; a row with a single source fills them all with it.
  derived[name] = {from, from, from};
}

// Deletes the entries and rows recorded as derived from `component`, then what was derived from
// those. A new U thus removes UVW, and after it whatever names UVW as its source.
void ResultDataSet::dropDerivedFrom(const std::string& component) {
  // What was derived from a derived entry (the "UT" row of a total) goes with it.
  std::vector<std::string> gone;
  for (auto d = derived.begin(); d != derived.end();) {
    const auto& parts = d->second;
    if (std::find(parts.begin(), parts.end(), component) == parts.end()) {
      ++d;
      continue;
    }
    if (auto it = entries.find(d->first); it != entries.end()) {
      delete it->second;
      entries.erase(it);
    }
    if (auto it = logMaxMin.find(d->first); it != logMaxMin.end()) {
      delete it->second;
      logMaxMin.erase(it);
    }
    gone.push_back(d->first);
    d = derived.erase(d);
  }
  // The recursion waits until the loop is over, since it erases from the same map and could
  // invalidate the loop's iterator. Records already erased cannot be visited twice, so it ends.
  for (const std::string& name : gone) dropDerivedFrom(name);
}

void ResultDataSet::remove(const std::string& name) {
  derived.erase(name);
  if (auto it = entries.find(name); it != entries.end()) {
    delete it->second;
    entries.erase(it);
  }
  if (auto it = logMaxMin.find(name); it != logMaxMin.end()) {
    delete it->second;
    logMaxMin.erase(it);
  }
  logValues.erase(name);
}

// Only entries and derivation records go; rows of extremes, log values and node ids stay.
void ResultDataSet::removeEntries() {
  deleteAll(entries);
  derived.clear();
}

void ResultDataSet::removeAll() {
  deleteAll(entries);
  derived.clear();
  deleteAll(logMaxMin);
  logValues.clear();
  // Empties the id list and its position map together. Set number, time and mesh are left as they
  // are.
  set_node_ids({});
}

const ResultDataEntry* ResultDataSet::getEntry(const std::string& name) const {
  auto it = entries.find(name);
  return it == entries.end() ? nullptr : it->second;
}

// Stores under `name` the length of the vector formed by three entries, value by value. When a
// component is missing, or the sizes differ, it returns false before anything is stored.
bool ResultDataSet::derive(const std::string& name, const std::string& xs, const std::string& ys,
                           const std::string& zs) {
  const ResultDataEntry* x = getEntry(xs);
  const ResultDataEntry* y = getEntry(ys);
  const ResultDataEntry* z = getEntry(zs);
  if (!x || !y || !z) return false;
  // Components of unequal length cannot make one vector: refuse instead of reading past X or Y.
  if (x->getSize() != z->getSize() || y->getSize() != z->getSize()) return false;
  const std::uint64_t n = z->getSize();
  double* v = new double[n];
  for (std::uint64_t i = 0; i < n; ++i) {
    v[i] = vectorLength(x->data()[i], y->data()[i], z->data()[i]);
  }
  add(name, new ResultDataEntry(name, v, n, 1, computeRange(v, n)));
  // Must follow the add above, which erases any record under this name.
  derived[name] = {xs, ys, zs};
  return true;
}

bool ResultDataSet::add_total_displacement() {
  // The old total goes first, so that a derivation that fails leaves no outdated UVW behind.
  if (auto it = entries.find("UVW"); it != entries.end()) {
    delete it->second;
    entries.erase(it);
  }
  return derive("UVW", "U", "V", "W");
}

bool ResultDataSet::add_magnitude(const std::string& name) {
  if (auto it = entries.find(name); it != entries.end()) {
    delete it->second;
    entries.erase(it);
  }
  const Magnitude* m = findMagnitude(name);
  if (!m || !derive(name, m->x, m->y, m->z)) return false;
  const MinMax& r = entries[name]->getMinMax();
  // Besides the entry, a magnitude gets a row with its extremes. The entry is already stored under
  // the name at this point, and that is why adding the row keeps the derivation record.
  add(name, new ResultLogMaxMin(setNumber, name, time, r.second, 0, r.first, 0));
  return true;
}

// Not a pure query: a total that can be derived is computed and stored here, which is why the
// method is not const.
bool ResultDataSet::has_result_entry(const std::string& name) {
  if (entries.count(name)) return true;
  if (name == "UVW") return add_total_displacement();
  // V123, A123 and ContactForceT are not derived here. They are reported as present only after the
  // lookup with a range has made them, or when they were stored directly.
  if (const Magnitude* m = findMagnitude(name)) return m->everyLookup && add_magnitude(name);
  for (const FieldVector& v : kVectors) {
    if (name != v.name) continue;
    for (const char* c : v.components)
      if (!entries.count(c)) return false;
    return true;
  }
  return false;
}

bool ResultDataSet::get_result_entry(const std::string& name, double** values,
                                     std::uint64_t& count, short& c) {
  if (!entries.count(name)) {
    bool made = false;
    if (name == "UVW") {
      made = add_total_displacement();
    } else if (const Magnitude* m = findMagnitude(name); m && m->everyLookup) {
      made = add_magnitude(name);
    }
    if (!made) return false;
  }
  // The name is certain to be stored by now. On a missing name operator[] would insert a null
  // pointer, hence the count test at the top.
  return entries[name]->get_result_entry(values, count, c);
}

// Unlike the lookup without a range, this one derives every name in the magnitude table. With V1,
// V2 and V3 stored, asking for V123 creates it, and the other lookups find it from then on.
bool ResultDataSet::get_result_entry(const std::string& name, double** values,
                                     std::uint64_t& count, short& c, MinMax& range) {
  if (!entries.count(name)) {
    bool made = false;
    if (name == "UVW") {
      made = add_total_displacement();
    } else if (findMagnitude(name)) {
      made = add_magnitude(name);
    }
    if (!made) return false;
  }
  return entries[name]->get_result_entry(values, count, c, range);
}

// Looks only at stored entries and derives nothing. When the name is missing, both outputs keep
// their values.
bool ResultDataSet::getMinMaxOverTime(const std::string& name, short& c, MinMax& range) const {
  const ResultDataEntry* e = getEntry(name);
  if (!e) return false;
  c = e->getComponents();
  range = e->getMinMax();
  return true;
}

void ResultDataSet::get_names_from_rst(std::vector<std::string>& names) const {
  names.clear();
  for (const auto& kv : entries) names.push_back(kv.first);
}

void ResultDataSet::zeroData() {
  for (auto& kv : entries) kv.second->zeroData();
  for (auto& kv : logMaxMin) kv.second->zeroData();
  for (auto& kv : logValues) kv.second = 0.0;
}

// Takes ownership of the mesh and deletes the previous one; a null pointer just drops it. The test
// for the same pointer keeps the set from deleting the mesh it is to hold.
void ResultDataSet::set_result_mesh(kvMsh::FEDisplayMesh* mesh) {
  if (mesh == resultMesh) return;
  delete resultMesh;
  resultMesh = mesh;
}

// The mesh handed out still belongs to the set and is gone after the next set_result_mesh with
// another pointer.
bool ResultDataSet::getResultMesh(kvMsh::FEDisplayMesh** mesh) const {
  if (!resultMesh) return false;
  *mesh = resultMesh;
  return true;
}

// Empties the mesh but keeps the object, so pointers from getResultMesh remain valid.
void ResultDataSet::clear_mesh() {
  if (resultMesh) resultMesh->clear();
}

void ResultDataSet::getMeshCoords(std::vector<double>& x, std::vector<double>& y,
                                  std::vector<double>& z) const {
  if (resultMesh) resultMesh->getCoords(x, y, z);
}

void ResultDataSet::SetUseFullMesh(bool on) {
  // The display mesh of this system keeps no such member; the set keeps the flag beside it.
  if (resultMesh) useFullMesh = on;
}

bool ResultDataSet::updateTimeFreqLammps(double lastStep, double span, bool elapsed) {
  // The row's simulated time, where LAMMPS logged it, is the set's time: the steps give one only
  // for a run of one time step from step 0 that ends at the span.
  if (const auto found = logValues.find("Time"); elapsed && found != logValues.end()) {
    time = found->second;
    return true;
  }
  // Guards the division below. When the method returns false, the set's time is unchanged.
  if (lastStep == 0.0) return false;
  auto it = logValues.find("Step");
  if (it == logValues.end()) return false;
  // Step 500 of 2000 with a span of 0.8 gives 0.2.
  time = it->second / lastStep * span;
  return true;
}

// Merges: values under the same name are overwritten, and the others stay.
void ResultDataSet::set_log_values(const std::map<std::string, double>& values) {
  for (const auto& kv : values) logValues[kv.first] = kv.second;
}

// A missing name reads as 0.0, which a caller cannot tell from a logged zero.
double ResultDataSet::get_log_value(const std::string& name) const {
  auto it = logValues.find(name);
  return it == logValues.end() ? 0.0 : it->second;
}

// Values come in the same order as the names from get_names_from_log_value, so the two lists pair
// up by index as long as the log is not changed between the calls.
bool ResultDataSet::get_log_values(std::vector<double>& values) const {
  values.clear();
  for (const auto& kv : logValues) values.push_back(kv.second);
  return true;
}

void ResultDataSet::get_names_from_log_value(std::vector<std::string>& names) const {
  names.clear();
  for (const auto& kv : logValues) names.push_back(kv.first);
}

void ResultDataSet::set_log_maxmin(double t, const std::map<std::string, ResultLogMaxMin*>& rows) {
  time = t;
  // The rows given may be the set's own (as get_log_maxmin hands them out): those stay, and only
  // the rows that are not given again go.
  std::set<const ResultLogMaxMin*> kept;
  for (const auto& kv : rows) {
    if (kv.second) kept.insert(kv.second);
    // A row given anew under a name that holds no entry is the log's own, no derived one.
    const auto it = logMaxMin.find(kv.first);
    if ((it == logMaxMin.end() || it->second != kv.second) && !entries.count(kv.first)) derived.erase(kv.first);
  }
  // Runs only after `kept` is complete, since a row may come back under another name. The map is
  // then cleared and refilled, and null rows are left out.
  for (auto& kv : logMaxMin)
    if (!kept.count(kv.second)) delete kv.second;
  logMaxMin.clear();
  for (const auto& kv : rows)
    if (kv.second) logMaxMin[kv.first] = kv.second;
}

// An existing row is changed in place, so its other fields and pointers to it stay valid; only an
// unknown name gets a new row.
void ResultDataSet::set_log_maxmin(const std::string& name, double minimum, double maximum) {
  auto it = logMaxMin.find(name);
  if (it != logMaxMin.end()) {
    it->second->minValue = minimum;
    it->second->maxValue = maximum;
    return;
  }
  logMaxMin[name] = new ResultLogMaxMin(setNumber, name, time, maximum, 0, minimum, 0);
}

void ResultDataSet::add(const std::string& name, ResultLogMaxMin* row) {
  if (!row) return;
  auto it = logMaxMin.find(name);
  // A row stored under a name that holds no entry is no derived one.
  if ((it == logMaxMin.end() || it->second != row) && !entries.count(name)) derived.erase(name);
  if (it != logMaxMin.end()) {
    // The same row is already stored, and deleting it would leave the map with a dangling pointer.
    if (it->second == row) return;
    delete it->second;
    it->second = row;
  } else {
    logMaxMin[name] = row;
  }
}

void ResultDataSet::get_names_from_log_minmax(std::vector<std::string>& names) const {
  names.clear();
  for (const auto& kv : logMaxMin) names.push_back(kv.first);
}

// Gives each entry a row built from its stored range, replacing an earlier row of that name. The
// add called here changes rows and never `entries`, so the loop is not disturbed, and derived
// entries keep their records because their names still hold an entry.
void ResultDataSet::updateLogFromRst() {
  for (const auto& [name, e] : entries) {
    const MinMax& r = e->getMinMax();
    add(name, new ResultLogMaxMin(setNumber, name, time, r.second, 0, r.first, 0));
  }
}

}  // namespace kvRst
