#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "InitialConditionGroup.h"

namespace kvMsh {

/// One amplitude table of a condition of the study: the owner's id, its position among the
/// owner's amplitudes, a name and the amplitude factor at each time. A table whose two lists
/// differ in length, or are empty, keeps no data (keys -1, empty name, empty lists).
class KMESHBoundaryCondition {
 public:
  KMESHBoundaryCondition() = default;
  KMESHBoundaryCondition(int ownerId, int index, const std::string& name,
                         const std::vector<double>& amplitudes, const std::vector<double>& times);
  void getBCAmpData(int& ownerId, int& index, std::string& name, std::vector<double>& amplitudes,
                    std::vector<double>& times) const;
  int ownerId = -1;
  int index = -1;
  std::string name = "unnamed";
  std::vector<double> amplitudes;
  std::vector<double> times;
};

/// The same record for body conditions.
class KMESHBodyCondition {
 public:
  KMESHBodyCondition() = default;
  KMESHBodyCondition(int ownerId, int index, const std::string& name,
                     const std::vector<double>& amplitudes, const std::vector<double>& times);
  void getBodyCAmpData(int& ownerId, int& index, std::string& name,
                       std::vector<double>& amplitudes, std::vector<double>& times) const;
  int ownerId = -1;
  int index = -1;
  std::string name = "unnamed";
  std::vector<double> amplitudes;
  std::vector<double> times;
};

/// Conditions keyed by (owner id, index), walked in key order; the list owns its conditions.
template <class COND>
class KMESHConditionList {
 public:
  typedef std::pair<unsigned, unsigned> Key;
  KMESHConditionList() = default;
  ~KMESHConditionList() { clear(); }
  KMESHConditionList(const KMESHConditionList&) = delete;
  KMESHConditionList& operator=(const KMESHConditionList&) = delete;

  void add(unsigned ownerId, unsigned index, const std::string& name,
           const std::vector<double>& amplitudes, const std::vector<double>& times) {
    const Key key(ownerId, index);
    auto it = myConditions.find(key);
    if (it != myConditions.end()) delete it->second;
    myConditions[key] = new COND(int(ownerId), int(index), name, amplitudes, times);
  }
  /// Stores conditions[i] under (ownerId, i) and owns it from then on.
  void addAll(unsigned ownerId, std::vector<COND*>& conditions) {
    for (std::size_t i = 0; i < conditions.size(); ++i) {
      const Key key(ownerId, unsigned(i));
      auto it = myConditions.find(key);
      if (it != myConditions.end() && it->second != conditions[i]) delete it->second;
      myConditions[key] = conditions[i];
    }
  }
  COND* get(unsigned ownerId, unsigned index) const {
    auto it = myConditions.find(Key(ownerId, index));
    return it == myConditions.end() ? nullptr : it->second;
  }
  void remove(unsigned ownerId, unsigned index) {
    auto it = myConditions.find(Key(ownerId, index));
    if (it == myConditions.end()) return;
    delete it->second;
    myConditions.erase(it);
  }
  /// Deletes every condition of the owner.
  void removeAll(unsigned ownerId) {
    auto it = myConditions.lower_bound(Key(ownerId, 0));
    while (it != myConditions.end() && it->first.first == ownerId) {
      delete it->second;
      it = myConditions.erase(it);
    }
  }
  void clear() {
    for (auto& [key, c] : myConditions) delete c;
    myConditions.clear();
  }
  void doOutput(bool on) { myDoOutput = on; }
  bool isDoOutput() const { return myDoOutput; }
  const std::map<Key, COND*>& get_conditions() const { return myConditions; }

 private:
  std::map<Key, COND*> myConditions;
  bool myDoOutput = false;
};

/// The amplitude tables of boundary conditions.
class KMESHBoundaryConditions : public KMESHConditionList<KMESHBoundaryCondition> {
 public:
  void addBC(unsigned ownerId, unsigned index, const std::string& name,
             const std::vector<double>& amplitudes, const std::vector<double>& times) {
    add(ownerId, index, name, amplitudes, times);
  }
  void addBCs(unsigned ownerId, std::vector<KMESHBoundaryCondition*>& conditions) {
    addAll(ownerId, conditions);
  }
  KMESHBoundaryCondition* getBoundaryCondition(unsigned ownerId, unsigned index) const {
    return get(ownerId, index);
  }
  void removeBC(unsigned ownerId, unsigned index) { remove(ownerId, index); }
  void removeBCs(unsigned ownerId) { removeAll(ownerId); }
};

/// The amplitude tables of body conditions.
class KMESHBodyConditions : public KMESHConditionList<KMESHBodyCondition> {
 public:
  void addBodyC(unsigned ownerId, unsigned index, const std::string& name,
                const std::vector<double>& amplitudes, const std::vector<double>& times) {
    add(ownerId, index, name, amplitudes, times);
  }
  void addBodyCs(unsigned ownerId, std::vector<KMESHBodyCondition*>& conditions) {
    addAll(ownerId, conditions);
  }
  KMESHBodyCondition* getBodyCondition(unsigned ownerId, unsigned index) const {
    return get(ownerId, index);
  }
  void removeBodyC(unsigned ownerId, unsigned index) { remove(ownerId, index); }
  void removeBodyCs(unsigned ownerId) { removeAll(ownerId); }
};

/// Initial conditions by id; the list owns them.
class KMESHInitialConditions {
 public:
  KMESHInitialConditions() = default;
  ~KMESHInitialConditions() { clear(); }
  KMESHInitialConditions(const KMESHInitialConditions&) = delete;
  KMESHInitialConditions& operator=(const KMESHInitialConditions&) = delete;

  void setIC(unsigned id, const std::string& name, bool flag, const std::vector<unsigned>& ids1,
             const std::vector<unsigned>& ids2);
  void setIC(unsigned id, InitialConditionGroup* group);
  InitialConditionGroup* getInitialCondition(unsigned id) const;
  void removeIC(unsigned id);
  /// Deletes every group and empties the list.
  void removeICs() { clear(); }
  void clear();
  const std::map<unsigned, InitialConditionGroup*>& get_conditions() const { return myGroups; }

 private:
  std::map<unsigned, InitialConditionGroup*> myGroups;
};

/// The scope of one initial condition: part ids or node ids.
class KMESHInitialCondition {
 public:
  KMESHInitialCondition() = default;
  KMESHInitialCondition(int id, const std::string& scope, const std::vector<unsigned>& ids);
  void addIC(const std::string& scope, const std::vector<unsigned>& ids);
  void addIC(const std::string& scope, unsigned id);
  void getICData(unsigned& id, std::vector<unsigned>& partIds,
                 std::vector<unsigned>& nodeIds) const;
  int id = -1;
  std::vector<unsigned> partIds;
  std::vector<unsigned> nodeIds;
};

}  // namespace kvMsh
