#pragma once

#include <string>
#include <vector>

namespace kvMsh {

/// An initial condition with its scope; the writers read the members directly.
class InitialConditionGroup {
 public:
  InitialConditionGroup() = default;
  InitialConditionGroup(int id, const std::string& name, bool scope,
                        const std::vector<unsigned>& first, const std::vector<unsigned>& second)
      : id(id), name(name), scope(scope), first(first), second(second) {}

  int id = -1;
  std::string name = "NoName";
  /// Set when the first list holds part identifiers of a geometry group.
  bool scope = false;
  std::vector<unsigned> first;
  std::vector<unsigned> second;
};

}  // namespace kvMsh
