/*
 * Keeps a map from unsigned ids to heap-allocated result objects and forwards each query or update
 * to the object stored under the given id. The map owns its objects: removing or replacing an
 * entry deletes the object, while take hands it to the caller. Setters for data sets and nodal
 * solutions create a missing object on demand, whereas the read paths look it up without creating
 * and report an unknown id as false or null. The pointers that lookups return are borrowed and
 * dangle once the entry is removed or replaced.
 */
#include "ResultRepository.h"

namespace kvRst {

// Deletes the objects before dropping the map entries, because erasing a raw pointer from the map
// does not free what it points to. Unlike the overload taking an id, it does not call clear on
// each object first.
void ResultRepository::clear() {
  for (auto& kv : objects) delete kv.second;
  objects.clear();
}

// Calls the object's own clear before deleting it, a step that removeByObjId leaves out. An
// unknown id is ignored.
void ResultRepository::clear(unsigned id) {
  auto it = objects.find(id);
  if (it == objects.end()) return;
  it->second->clear();
  delete it->second;
  objects.erase(it);
}

void ResultRepository::removeByObjId(unsigned id) {
  auto it = objects.find(id);
  if (it == objects.end()) return;
  delete it->second;
  objects.erase(it);
}

// The type matters only when the id is new; an existing object stays as it is, even if it was made
// with another type. Call this before any setter that creates on demand if the object must be
// constructed with its id and type.
void ResultRepository::createResultObjectIfNeed(unsigned id, ResultObjectType type) {
  if (!objects.count(id)) objects[id] = new ResultObject(id, type);
}

// Erases the entry without deleting the object, so the caller becomes responsible for it. Returns
// null when the id is unknown.
ResultObject* ResultRepository::take(unsigned id) {
  auto it = objects.find(id);
  if (it == objects.end()) return nullptr;
  ResultObject* object = it->second;
  objects.erase(it);
  return object;
}

// Takes ownership of the object and deletes whatever the id held before. If id 7 holds A, put(7,
// B) deletes A and stores B, and put(7, nullptr) just deletes A and leaves no entry.
void ResultRepository::put(unsigned id, ResultObject* object) {
  auto it = objects.find(id);
  // Storing the same pointer again must stop here; otherwise removeByObjId would delete the object
  // and the map would then keep a dangling pointer to it.
  if (it != objects.end() && it->second == object) return;
  removeByObjId(id);
  if (object) objects[id] = object;
}

// Does not return null: a missing id gets a default-constructed object, which receives neither the
// id nor a type. Use getResultObjectById for a lookup that must not change the map.
ResultObject* ResultRepository::fetchResultObjectById(unsigned id) {
  auto it = objects.find(id);
  if (it != objects.end()) return it->second;
  auto* o = new ResultObject();
  objects[id] = o;
  return o;
}

ResultObject* ResultRepository::getResultObjectById(unsigned id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : it->second;
}

ResultDataSet* ResultRepository::getResultDataSetByIds(unsigned id, unsigned set) const {
  ResultObject* o = getResultObjectById(id);
  return o ? o->getDataSetBySetNum(set) : nullptr;
}

void ResultRepository::set_data_set(unsigned id, unsigned set, ResultDataSet* data) {
  fetchResultObjectById(id)->set_data_set(set, data);
}

void ResultRepository::set_nodal_solution(unsigned id, unsigned set, const std::string& name,
                                          const std::vector<double>& values, short c) {
  fetchResultObjectById(id)->set_nodal_solution(set, name, values, c);
}

void ResultRepository::set_nodal_solution(unsigned id, unsigned set, const std::string& name,
                                          double* values, unsigned count, short c,
                                          const MinMax& range) {
  fetchResultObjectById(id)->set_nodal_solution(set, name, values, count, c, range);
}

// Does not create an object, unlike the data setters. For an unknown id the mesh pointer is
// neither stored nor deleted here, and the caller gets no signal.
void ResultRepository::setResultInitialMesh(unsigned id, kvMsh::FEDisplayMesh* mesh) {
  if (ResultObject* o = getResultObjectById(id)) o->setInitialMesh(mesh);
}

kvMsh::FEDisplayMesh* ResultRepository::getResultInitialMesh(unsigned id) const {
  ResultObject* o = getResultObjectById(id);
  return o ? o->getInitialMesh() : nullptr;
}

bool ResultRepository::get_result_set(unsigned id, unsigned set, const std::string& name,
                                      double** values, std::uint64_t& count, short& c,
                                      MinMax& range) {
  *values = nullptr;
  // The outputs are reset before the lookup, so an unknown id yields a null pointer, a zero count
  // and a 0 to 0 range. c is not reset and has no meaning in that case.
  count = 0;
  range = {0.0, 0.0};
  ResultObject* o = getResultObjectById(id);
  return o && o->get_result_set(set, name, values, count, c, range);
}

bool ResultRepository::get_result_set(unsigned id, unsigned set, const std::string& name,
                                      double** values, std::uint64_t& count, short& c) {
  *values = nullptr;
  count = 0;
  ResultObject* o = getResultObjectById(id);
  return o && o->get_result_set(set, name, values, count, c);
}

// Makes the same object call as get_result_set but without resetting the outputs first. With an
// unknown id they keep the caller's old values, so check the return value before reading them.
bool ResultRepository::get_nodal_solution(unsigned id, unsigned set, const std::string& name,
                                          double** values, std::uint64_t& count, short& c,
                                          MinMax& range) {
  ResultObject* o = getResultObjectById(id);
  return o && o->get_result_set(set, name, values, count, c, range);
}

bool ResultRepository::get_nodal_solution(unsigned id, unsigned set, const std::string& name,
                                          double** values, std::uint64_t& count, short& c) {
  ResultObject* o = getResultObjectById(id);
  return o && o->get_result_set(set, name, values, count, c);
}

bool ResultRepository::has_nodal_solution(unsigned id, unsigned set, const std::string& name) {
  ResultObject* o = getResultObjectById(id);
  return o && o->has_result_set(set, name);
}

bool ResultRepository::has_result_set(unsigned id, unsigned set, const std::string& name) {
  return has_nodal_solution(id, set, name);
}

bool ResultRepository::hasResult(unsigned id, const std::string& name) const {
  ResultObject* o = getResultObjectById(id);
  return o && o->hasResult(name);
}

// True means that the object exists, not that it has any names. The vector is not emptied here
// before it is passed on.
bool ResultRepository::get_result_names(unsigned id, std::vector<std::string>& names) const {
  ResultObject* o = getResultObjectById(id);
  if (!o) return false;
  o->get_result_names(names);
  return true;
}

// Leaves count and hasZero unwritten when the id is unknown.
bool ResultRepository::getResultSetInfo(unsigned id, unsigned& count, bool& hasZero) const {
  ResultObject* o = getResultObjectById(id);
  if (!o) return false;
  o->getResultSetInfo(count, hasZero);
  return true;
}

bool ResultRepository::get_log_maxmin(unsigned id, unsigned set, double& time,
                                      std::map<std::string, ResultLogMaxMin*>& rows) const {
  ResultObject* o = getResultObjectById(id);
  return o && o->get_log_maxmin(set, time, rows);
}

bool ResultRepository::clear_log(unsigned id) {
  ResultObject* o = getResultObjectById(id);
  if (!o) return false;
  o->clear_log();
  return true;
}

bool ResultRepository::getLogModalInfo(unsigned id, unsigned& count, unsigned& firstMode,
                                       bool& hasZero) const {
  // Defaults are set first so that an unknown id gives zero modes along with the false result.
  count = 0;
  firstMode = 0;
  hasZero = false;
  ResultObject* o = getResultObjectById(id);
  if (!o) return false;
  o->getLogModalInfo(count, firstMode, hasZero);
  return true;
}

bool ResultRepository::get_log_modal_values(unsigned id, unsigned mode, unsigned& outMode,
                                            double& f) const {
  ResultObject* o = getResultObjectById(id);
  return o && o->get_log_modal_values(mode, outMode, f);
}

bool ResultRepository::get_log_modal_freq_by_mode(unsigned id, unsigned mode, double& f) const {
  ResultObject* o = getResultObjectById(id);
  return o && o->get_log_modal_freq_by_mode(mode, f);
}

bool ResultRepository::getTimeFreq(unsigned id, unsigned set, double& time) const {
  // A time of 0.0 can also accompany a failed lookup, so only the return value tells the two
  // apart.
  time = 0.0;
  ResultObject* o = getResultObjectById(id);
  return o && o->getTimeFreq(set, time);
}

bool ResultRepository::get_times(unsigned id, std::vector<double>& times) const {
  // Emptying the vector first keeps times from an earlier call from surviving when the id is
  // unknown.
  times.clear();
  ResultObject* o = getResultObjectById(id);
  return o && o->get_times(times);
}

bool ResultRepository::get_modal_modes(unsigned id, std::vector<double>& modes) const {
  modes.clear();
  ResultObject* o = getResultObjectById(id);
  return o && o->get_modal_modes(modes);
}

bool ResultRepository::write(unsigned id, unsigned set, const std::vector<std::string>& names,
                             const QString& path) {
  ResultObject* o = getResultObjectById(id);
  return o && o->write(set, names, path);
}

bool ResultRepository::has_result_mesh(unsigned id, unsigned set) const {
  ResultObject* o = getResultObjectById(id);
  return o && o->has_result_mesh(set);
}

bool ResultRepository::getMinMaxOverTime(unsigned id, const std::string& name, short& c,
                                         MinMax& range) const {
  ResultObject* o = getResultObjectById(id);
  return o && o->getMinMaxOverTime(name, c, range);
}

bool ResultRepository::IsMultiSteps(unsigned id) const {
  ResultObject* o = getResultObjectById(id);
  return o && o->IsMultiSteps();
}

// With an unknown id the mesh pointer is not written, so callers should initialise it or test the
// result first.
bool ResultRepository::get_result_mesh(unsigned id, unsigned set,
                                       kvMsh::FEDisplayMesh** mesh) const {
  ResultObject* o = getResultObjectById(id);
  return o && o->getResultMesh(set, mesh);
}

bool ResultRepository::set_time_by_endTimes(unsigned id, const std::vector<double>& endTimes) {
  ResultObject* o = getResultObjectById(id);
  return o && o->set_time_by_endTimes(endTimes);
}

}  // namespace kvRst
