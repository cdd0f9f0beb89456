/*
 * Keeps one process-wide list of group types and rules: set_rule fills it, and holds tests a
 * member against it.
 */
#include "MemberRules.h"

#include <utility>
#include <vector>

#include "ProjectObject.h"

namespace Obj {
namespace member_rules {

namespace {

std::vector<std::pair<Viraz::TypeInfo, Rule>>& rules() {
  // Built at the first call, so rules can be set during static initialisation.
  static std::vector<std::pair<Viraz::TypeInfo, Rule>> table;
  return table;
}

}  // namespace

void set_rule(Viraz::TypeInfo groupType, Rule rule) {
  if (groupType.is_bad() || !rule) return;
  for (const auto& known : rules())
    if (known.first == groupType) return;
  rules().emplace_back(groupType, rule);
}

bool holds(const ProjectObject& group, const ProjectObject& member) {
  const Viraz::TypeInfo type = group.getTypeId();
  // Rules of base types count too; one refusal decides.
  for (const auto& [groupType, rule] : rules())
    if (type.is_inherited_from(groupType) && !rule(member)) return false;
  return true;
}

}  // namespace member_rules
}  // namespace Obj
