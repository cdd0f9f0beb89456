#pragma once

#include <cstdint>
#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ResultDataEntry.h"
#include "ResultLogMaxMin.h"

namespace kvMsh {
class FEDisplayMesh;
}

namespace kvRst {

/// One output step of a run: named value arrays, the step's mesh, its time or frequency, the
/// numbers its log reports and one max/min row per logged quantity. The set owns all of them.
/// What the solver's values of a set stand for where the set is a mode of an eigenvalue step:
/// its time then holds the mode's frequency or its buckling factor, not a time.
enum EigenKind { EIGEN_NONE = 0, EIGEN_FREQUENCY = 1, EIGEN_BUCKLING = 2 };

class ResultDataSet {
 public:
  ResultDataSet(unsigned setNumber, double time);
  explicit ResultDataSet(unsigned setNumber);
  ResultDataSet(const ResultDataSet&) = delete;
  ~ResultDataSet();
  /// Copies number, time, flag, entries, rows and log values; the target keeps no mesh.
  ResultDataSet& operator=(const ResultDataSet& other);

  // Entries
  void add(const std::string& name, ResultDataEntry* entry);
  void add(const std::string& name, const std::vector<double>& values, short components);
  void add(const std::string& name, double* values, std::uint64_t count, short components,
           const MinMax& range);
  void remove(const std::string& name);
  void removeAll();
  /// Deletes the entries only; rows, log values, time and mesh stay.
  void removeEntries();
  bool has_any_results() const { return !entries.empty(); }
  bool has_result_entry(const std::string& name);
  bool get_result_entry(const std::string& name, double** values, std::uint64_t& count,
                        short& components);
  bool get_result_entry(const std::string& name, double** values, std::uint64_t& count,
                        short& components, MinMax& range);
  bool getMinMaxOverTime(const std::string& name, short& components, MinMax& range) const;
  void get_names_from_rst(std::vector<std::string>& names) const;
  void zeroData();
  const ResultDataEntry* getEntry(const std::string& name) const;

  // Derived quantities
  bool add_total_displacement();
  bool add_magnitude(const std::string& name);

  // Result mesh
  void set_result_mesh(kvMsh::FEDisplayMesh* mesh);
  bool getResultMesh(kvMsh::FEDisplayMesh** mesh) const;
  bool has_result_mesh() const { return resultMesh != nullptr; }
  void clear_mesh();
  void getMeshCoords(std::vector<double>& x, std::vector<double>& y, std::vector<double>& z) const;
  void SetUseFullMesh(bool on);
  bool getUseFullMesh() const { return useFullMesh; }

  // Time
  void set_time(double t) { time = t; }
  double get_time() const { return time; }
  unsigned getSetNumber() const { return setNumber; }
  void setSetNumberAndTimeFreq(unsigned n, double t) {
    setNumber = n;
    time = t;
  }
  /// The set's time from its LAMMPS thermo row: its "Time" where it has one and `elapsed` holds,
  /// else its step over the last step, times the span.
  bool updateTimeFreqLammps(double lastStep, double timeSpan, bool elapsed = true);
  bool isRemeshed() const { return remeshed; }
  void setEigenKind(EigenKind kind) { eigen = kind; }
  EigenKind getEigenKind() const { return eigen; }

  // Node ids
  /// The solver's node ids of the set's nodal arrays, one per array position (the result
  /// file's node order); empty when the reader did not tell them.
  void set_node_ids(std::vector<unsigned> ids);
  const std::vector<unsigned>& get_node_ids() const { return nodeIds; }
  /// The array position of a node id through the set's node ids; false for an id the set's
  /// ids do not hold, or when the set has none.
  bool find_node_position(unsigned id, std::size_t& position) const;
  /// Where each node of a mesh of `nodes` nodes finds its values in the set's arrays, for a
  /// mesh whose node at position n is the solver's node `(*meshIds)[n]` (0 for a node the
  /// solver's mesh has not, such as one of a part the deck leaves out): `from[n]` is the array
  /// position of that node's values, or `unplaced` where the set holds none (the solver leaves
  /// out of its result file the nodes that no element uses, a rigid body's reference node among
  /// them). False, with `from` empty, where the arrays go onto the mesh by position: no or empty
  /// `meshIds`, a set without node ids, or ids that are the mesh's in its order. Ids past the
  /// highest of `meshIds` are nodes the deck adds after the mesh (reference nodes) and are left
  /// out. Throws std::runtime_error where `meshIds` do not count `nodes`, or where the set holds
  /// a value of another node the mesh has not: the results are not of this mesh.
  bool place_on_mesh(const std::vector<unsigned>* meshIds, std::size_t nodes, std::vector<std::size_t>& from) const;
  static constexpr std::size_t unplaced = static_cast<std::size_t>(-1);
  /// The values of `entry` on the mesh nodes of `from` (place_on_mesh), node n's component k
  /// at n * components + k, NaN in each component of a node the entry holds no value of; the
  /// count of those nodes.
  static std::size_t placed_values(const ResultDataEntry& entry, const std::vector<std::size_t>& from,
                                   std::vector<double>& values);

  // Log values
  void set_log_value(const std::string& name, double value) { logValues[name] = value; }
  void set_log_values(const std::map<std::string, double>& values);
  double get_log_value(const std::string& name) const;
  const std::map<std::string, double>& get_log_values() const { return logValues; }
  bool get_log_values(std::vector<double>& values) const;
  void get_names_from_log_value(std::vector<std::string>& names) const;

  // Log max/min rows
  void set_log_maxmin(double time, const std::map<std::string, ResultLogMaxMin*>& rows);
  void set_log_maxmin(const std::string& name, double minimum, double maximum);
  void add(const std::string& name, ResultLogMaxMin* row);
  /// Stores `row` as one worked out from the entry `from` (the "UT" row of the total "UVW"): it
  /// goes once `from`, or what `from` was derived from, is stored again.
  void add_derived_row(const std::string& name, ResultLogMaxMin* row, const std::string& from);
  const std::map<std::string, ResultLogMaxMin*>& get_log_maxmin() const { return logMaxMin; }
  void get_names_from_log_minmax(std::vector<std::string>& names) const;
  void updateLogFromRst();

 private:
  bool derive(const std::string& name, const std::string& x, const std::string& y,
              const std::string& z);
  void dropDerivedFrom(const std::string& component);

  unsigned setNumber = 0;
  double time = -1.0;
  bool remeshed = false;
  EigenKind eigen = EIGEN_NONE;
  std::map<std::string, ResultDataEntry*> entries;
  std::map<std::string, ResultLogMaxMin*> logMaxMin;
  std::map<std::string, double> logValues;
  /// The entries derived from components (totals and magnitudes), with those components, and
  /// the rows worked out from one entry (the entry's name three times).
  std::map<std::string, std::array<std::string, 3>> derived;
  kvMsh::FEDisplayMesh* resultMesh = nullptr;
  bool useFullMesh = false;
  std::vector<unsigned> nodeIds;
  std::unordered_map<unsigned, std::size_t> nodePositions;
};

}  // namespace kvRst
