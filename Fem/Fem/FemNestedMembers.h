#pragma once

// The members that a FEM container (study, mesh group, mesh edit, solution, connections,
// coordinate systems, geometry group) stores inside its own group of the project file, and
// walks over the members of containers whose member lists may come back to the container.

#include <vector>

namespace Obj {
class ProjectObject;
}

namespace Fem {

/// The members of the FEM container `owner` that it stores inside its own group. The file
/// holds every object once, so a listed object is left out when it is null, the owner itself,
/// listed before, the project's annotations group or stored by it, or a container that holds
/// the owner (through containers that list each other; stored inside each other, neither would
/// be stored at all). An object that several containers list is stored by its tree parent when
/// that lists it, else by the container of the lowest id. What is left out is stored by its
/// other container or by the project beside the other objects.
std::vector<Obj::ProjectObject*> nestedMembers(const Obj::ProjectObject& owner);

/// Marks a container while it walks its members (checking their input, refreshing them). A
/// walk that comes back to a container it is inside of (a member list naming the container, or
/// naming a container that lists it) does not enter it again: `entered` is false there and the
/// container answers with what it holds so far.
class MemberWalk {
 public:
  explicit MemberWalk(const Obj::ProjectObject& owner);
  ~MemberWalk();
  MemberWalk(const MemberWalk&) = delete;
  MemberWalk& operator=(const MemberWalk&) = delete;
  bool entered() const { return mEntered; }

 private:
  const Obj::ProjectObject* mOwner;
  bool mEntered;
};

}  // namespace Fem
