#pragma once

// Which objects a group holds as its members, for the groups that hold objects of some kinds
// only: the rule by which such a group reads its members back from a project file, kept for
// every other way an object is filed in it, so that what is filed there comes back there.

#include "TypeInfo.h"

namespace Obj {

class ProjectObject;

namespace member_rules {

/// Whether a group of the rule's type holds the object as a member.
using Rule = bool (*)(const ProjectObject& member);

/// Gives the groups of the type, and of the types derived from it, the rule; a type given a
/// rule before keeps its first one.
void set_rule(Viraz::TypeInfo groupType, Rule rule);

/// Whether the group holds the object: true for a group of a type without a rule.
bool holds(const ProjectObject& group, const ProjectObject& member);

}  // namespace member_rules
}  // namespace Obj
