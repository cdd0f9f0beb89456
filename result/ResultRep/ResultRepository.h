/*
 * Keeps one raw ResultObject pointer per model-object id in an ordered map, so a result is reached
 * by id, then set number, then name. Ownership enters through put and leaves through take, and
 * what is still held goes with the repository. Pointers to result objects from the getters stay
 * the repository's: a caller must not delete them, nor use them once the object is removed or
 * replaced.
 */
#pragma once

#include <map>

#include "ResultObject.h"

namespace kvRst {

/// The result objects by model-object id; owns them.
class ResultRepository {
 public:
  ResultRepository() = default;
  // A copied map would hold the same raw pointers, and both repositories would then destroy the
  // same objects; take and put can move an object between repositories instead.
  ResultRepository(const ResultRepository&) = delete;
  ResultRepository& operator=(const ResultRepository&) = delete;
  // A map of raw pointers frees nothing when it is destroyed, so the objects have to be released
  // here first.
  ~ResultRepository() { clear(); }

  void clear();
  void clear(unsigned id);
  void removeByObjId(unsigned id);
  void createResultObjectIfNeed(unsigned id, ResultObjectType type);
  /// Hands the object held under the id over to the caller (null when none is held); the id
  /// then holds none.
  ResultObject* take(unsigned id);
  /// Stores the object under the id and owns it, destroying the one held there; a null object
  /// leaves the id holding none.
  void put(unsigned id, ResultObject* object);
  ResultObject* fetchResultObjectById(unsigned id);
  ResultObject* getResultObjectById(unsigned id) const;
  ResultDataSet* getResultDataSetByIds(unsigned id, unsigned set) const;
  void set_data_set(unsigned id, unsigned set, ResultDataSet* data);
  void set_nodal_solution(unsigned id, unsigned set, const std::string& name,
                          const std::vector<double>& values, short components);
  // A bare pointer carries no length, so count travels with it, and the range comes from the
  // caller; the vector overload asks for neither.
  void set_nodal_solution(unsigned id, unsigned set, const std::string& name, double* values,
                          unsigned count, short components, const MinMax& range);
  void setResultInitialMesh(unsigned id, kvMsh::FEDisplayMesh* mesh);
  kvMsh::FEDisplayMesh* getResultInitialMesh(unsigned id) const;
  bool get_result_set(unsigned id, unsigned set, const std::string& name, double** values,
                      std::uint64_t& count, short& components, MinMax& range);
  bool get_result_set(unsigned id, unsigned set, const std::string& name, double** values,
                      std::uint64_t& count, short& components);
  bool get_nodal_solution(unsigned id, unsigned set, const std::string& name, double** values,
                          std::uint64_t& count, short& components, MinMax& range);
  bool get_nodal_solution(unsigned id, unsigned set, const std::string& name, double** values,
                          std::uint64_t& count, short& components);
  bool has_nodal_solution(unsigned id, unsigned set, const std::string& name);
  bool has_result_set(unsigned id, unsigned set, const std::string& name);
  bool hasResult(unsigned id, const std::string& name) const;
  bool get_result_names(unsigned id, std::vector<std::string>& names) const;
  bool getResultSetInfo(unsigned id, unsigned& count, bool& hasZero) const;
  bool get_log_maxmin(unsigned id, unsigned set, double& time,
                      std::map<std::string, ResultLogMaxMin*>& rows) const;
  bool clear_log(unsigned id);
  bool getLogModalInfo(unsigned id, unsigned& count, unsigned& firstMode, bool& hasZero) const;
  bool get_log_modal_values(unsigned id, unsigned mode, unsigned& outMode, double& f) const;
  bool get_log_modal_freq_by_mode(unsigned id, unsigned mode, double& f) const;
  bool getTimeFreq(unsigned id, unsigned set, double& time) const;
  bool get_times(unsigned id, std::vector<double>& times) const;
  bool get_modal_modes(unsigned id, std::vector<double>& modes) const;
  bool write(unsigned id, unsigned set, const std::vector<std::string>& names, const QString& path);
  bool has_result_mesh(unsigned id, unsigned set) const;
  bool getMinMaxOverTime(unsigned id, const std::string& name, short& c, MinMax& range) const;
  bool IsMultiSteps(unsigned id) const;
  bool get_result_mesh(unsigned id, unsigned set, kvMsh::FEDisplayMesh** mesh) const;
  bool set_time_by_endTimes(unsigned id, const std::vector<double>& endTimes);

 private:
  // Erasing or overwriting an entry does not destroy its object, so code that drops one must
  // delete it unless ownership passes on, as in take. A lookup with operator[] would insert a null
  // entry for an unknown id.
  std::map<unsigned, ResultObject*> objects;
};

}  // namespace kvRst
