#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "ResultDataSet.h"
#include "ResultFormat.h"
#include "ResultLogModal.h"

namespace kvRst {

/// The results of one model object: numbered sets, the modal log, run-wide log values and the
/// initial (undeformed) mesh, which the object does not own.
class ResultObject {
 public:
  ResultObject() = default;
  ResultObject(unsigned id, ResultObjectType type) : objectId(id), objectType(type) {}
  ResultObject(const ResultObject&) = delete;
  ResultObject& operator=(const ResultObject&) = delete;
  ~ResultObject() { clear(); }

  void clear();
  void clear_log();

  // Storing results
  void set_nodal_solution(unsigned set, const std::string& name, const std::vector<double>& values,
                          short components);
  void set_nodal_solution(unsigned set, const std::string& name, double* values, unsigned count,
                          short components, const MinMax& range);
  void set_elemental_solution(unsigned, const std::string&, const std::vector<double>&) {}
  void set_elemental_solution(unsigned, const std::string&, double*, std::uint64_t,
                              const MinMax&) {}
  void set_result_mesh(unsigned set, kvMsh::FEDisplayMesh* mesh);
  /// The solver's node ids of the set's nodal arrays, one per array position.
  void set_node_ids(unsigned set, std::vector<unsigned> ids);
  void set_data_set(unsigned set, ResultDataSet* data);
  void set_result_set(unsigned set, ResultDataSet* data);
  bool createSetIfNeeded(unsigned set);
  void createInitialDataSetByDuplication(unsigned set);
  void zeroData(unsigned set);

  // Storing log data
  void set_log_timefreq(unsigned set, double time);
  /// Marks the set as a mode of an eigenvalue step (its time the mode's value), or as none.
  void set_log_eigen(unsigned set, EigenKind kind);
  void set_log_maxmin(unsigned set, double time, const std::map<std::string, ResultLogMaxMin*>& rows);
  void set_log_maxmin(const std::string& name, const std::vector<double>& minima,
                      const std::vector<double>& maxima);
  bool set_time_by_endTimes(const std::vector<double>& endTimes);
  void set_log_value(unsigned set, double time, const std::string& name, double value);
  void set_log_value(unsigned set, double time, std::map<std::string, double> values);
  void set_log_modal(unsigned mode, ResultLogModal* row);
  void set_log_modal(unsigned mode, double frequency, double second);
  void set_log_modal(const std::map<unsigned, ResultLogModal*>& rows);
  void set_object_log_value(const std::string& name, double value) { objectLog[name] = value; }
  void updateLogFromRst(unsigned set);
  void updateLogFromRst();
  void updateTimeFreqLammps(double scale);

  // Queries
  bool get_result_set(unsigned set, const std::string& name, double** values,
                      std::uint64_t& count, short& components, MinMax& range);
  bool get_result_set(unsigned set, const std::string& name, double** values,
                      std::uint64_t& count, short& components);
  bool has_result_set(unsigned set, const std::string& name);
  bool has_result_mesh(unsigned set) const;
  bool getResultMesh(unsigned set, kvMsh::FEDisplayMesh** mesh) const;
  bool isRemeshed(unsigned set) const;
  bool has_any_results(unsigned set) const;
  ResultDataSet* getDataSetBySetNum(unsigned set) const;
  bool hasResult(const std::string& name) const;
  bool hasResult(const char* name) const { return hasResult(std::string(name ? name : "")); }
  void get_result_names(std::vector<std::string>& names) const;
  bool get_all_result_types(unsigned set, std::vector<std::string>& names) const;
  bool getMinMaxOverTime(const std::string& name, short& components, MinMax& range) const;
  bool IsMultiSteps() const { return sets.size() > 1; }
  int getNumSteps() const { return static_cast<int>(sets.size()); }
  void getResultSetInfo(unsigned& count, bool& hasZero) const;
  void getSetNumbers(std::vector<unsigned>& numbers) const;
  bool get_times(std::vector<double>& times) const;
  bool getTimeFreq(unsigned set, double& time) const;
  /// EIGEN_NONE for a set that is no mode, and for a set the object does not hold.
  EigenKind getEigenKind(unsigned set) const;
  bool getTimeFreqs(std::vector<unsigned>& numbers, std::vector<double>& times) const;
  bool get_log_maxmin(unsigned set, double& time,
                      std::map<std::string, ResultLogMaxMin*>& rows) const;
  bool getLogHeaders(std::vector<std::string>& names) const;
  bool getLogValues(std::vector<std::vector<double>>& rows) const;
  double get_object_log_value(const std::string& name) const;
  bool get_log_modal_values(unsigned mode, unsigned& outMode, double& frequency) const;
  bool get_log_modal_freq_by_mode(unsigned mode, double& frequency) const;
  bool get_log_modal_freq_by_mode(unsigned mode, double& frequency, double& second) const;
  void getLogModalInfo(unsigned& count, unsigned& firstMode, bool& hasZero) const;
  bool get_modal_modes(std::vector<double>& modes) const;
  /// The solver's node ids of the nodal arrays: those of the lowest set whose reader told
  /// them, one per array position; the output is not touched when no set has them.
  void get_node_ids(unsigned** ids) const;
  /// The number of those node ids; 0 when no set has them.
  std::size_t get_node_count() const;
  /// The position of a node id in the nodal arrays of a set: through the set's node ids, or
  /// those of another set when the set has none (the sets of one run share its mesh); without
  /// any, the id minus one (the readers that tell no ids store node n at position n - 1).
  /// False for an id the node ids do not hold, and for id 0 without them.
  bool get_node_position(unsigned set, unsigned id, std::size_t& position) const;
  bool isLogDataValid() const { return true; }
  const std::map<unsigned, ResultDataSet*>& getSets() const { return sets; }

  kvMsh::FEDisplayMesh* getInitialMesh() const { return initialMesh; }
  /// A mesh given anew takes no node ids of the one before it.
  void setInitialMesh(kvMsh::FEDisplayMesh* mesh) {
    initialMesh = mesh;
    initialMeshNodeIds.clear();
  }
  /// The solver's node id of each node of the initial mesh, by its position (0 for a node the
  /// solver's mesh has not); empty where the mesh's node n is not known to be any solver node.
  /// The exports place each set's values by its node ids through them.
  const std::vector<unsigned>& getInitialMeshNodeIds() const { return initialMeshNodeIds; }
  void setInitialMeshNodeIds(std::vector<unsigned> ids) { initialMeshNodeIds = std::move(ids); }
  unsigned getObjectId() const { return objectId; }
  ResultObjectType getObjectType() const { return objectType; }

  /// Writes the named entries of a set as plain text, beside the target and renamed over it;
  /// false (the old file kept) when the list or path is empty or the file cannot be written,
  /// with the reason in `why` where given.
  bool write(unsigned set, const std::vector<std::string>& names, const QString& path,
             std::string* why = nullptr);

 private:
  ResultDataSet* findOrMake(unsigned set, double time);
  const ResultDataSet* setWithNodeIds(unsigned set) const;

  unsigned objectId = 0;
  ResultObjectType objectType = RESULT_OBJECT_UNDEFINED;
  kvMsh::FEDisplayMesh* initialMesh = nullptr;
  std::vector<unsigned> initialMeshNodeIds;
  std::map<unsigned, ResultDataSet*> sets;
  std::map<unsigned, ResultLogModal*> modal;
  std::map<std::string, double> objectLog;
};

}  // namespace kvRst
