#include "KMESHConditions.h"

namespace kvMsh {

namespace {
template <class C>
void fill(C& c, int ownerId, int index, const std::string& name,
          const std::vector<double>& amplitudes, const std::vector<double>& times) {
  if (amplitudes.size() != times.size() || amplitudes.empty()) {
    c.name.clear();
    return;
  }
  c.ownerId = ownerId;
  c.index = index;
  c.name = name;
  c.amplitudes = amplitudes;
  c.times = times;
}
}  // namespace

KMESHBoundaryCondition::KMESHBoundaryCondition(int o, int i, const std::string& n,
                                               const std::vector<double>& a,
                                               const std::vector<double>& t) {
  fill(*this, o, i, n, a, t);
}

void KMESHBoundaryCondition::getBCAmpData(int& o, int& i, std::string& n, std::vector<double>& a,
                                          std::vector<double>& t) const {
  o = ownerId;
  i = index;
  n = name;
  a = amplitudes;
  t = times;
}

KMESHBodyCondition::KMESHBodyCondition(int o, int i, const std::string& n,
                                       const std::vector<double>& a,
                                       const std::vector<double>& t) {
  fill(*this, o, i, n, a, t);
}

void KMESHBodyCondition::getBodyCAmpData(int& o, int& i, std::string& n, std::vector<double>& a,
                                         std::vector<double>& t) const {
  o = ownerId;
  i = index;
  n = name;
  a = amplitudes;
  t = times;
}

void KMESHInitialConditions::setIC(unsigned id, const std::string& name, bool flag,
                                   const std::vector<unsigned>& ids1,
                                   const std::vector<unsigned>& ids2) {
  setIC(id, new InitialConditionGroup(int(id), name, flag, ids1, ids2));
}

void KMESHInitialConditions::setIC(unsigned id, InitialConditionGroup* group) {
  auto it = myGroups.find(id);
  if (it != myGroups.end() && it->second != group) delete it->second;
  myGroups[id] = group;
}

InitialConditionGroup* KMESHInitialConditions::getInitialCondition(unsigned id) const {
  auto it = myGroups.find(id);
  return it == myGroups.end() ? nullptr : it->second;
}

void KMESHInitialConditions::removeIC(unsigned id) {
  auto it = myGroups.find(id);
  if (it == myGroups.end()) return;
  delete it->second;
  myGroups.erase(it);
}

void KMESHInitialConditions::clear() {
  for (auto& [id, g] : myGroups) delete g;
  myGroups.clear();
}

KMESHInitialCondition::KMESHInitialCondition(int i, const std::string& scope,
                                             const std::vector<unsigned>& ids)
    : id(i) {
  if (scope == "part")
    partIds = ids;
  else if (scope == "node")
    nodeIds = ids;
}

void KMESHInitialCondition::addIC(const std::string& scope, const std::vector<unsigned>& ids) {
  if (scope == "part")
    partIds.insert(partIds.end(), ids.begin(), ids.end());
  else if (scope == "node")
    nodeIds.insert(nodeIds.end(), ids.begin(), ids.end());
}

void KMESHInitialCondition::addIC(const std::string& scope, unsigned i) {
  if (scope == "part")
    partIds.push_back(i);
  else if (scope == "node")
    nodeIds.push_back(i);
}

void KMESHInitialCondition::getICData(unsigned& i, std::vector<unsigned>& p,
                                      std::vector<unsigned>& n) const {
  i = unsigned(id);
  p = partIds;
  n = nodeIds;
}

}  // namespace kvMsh
