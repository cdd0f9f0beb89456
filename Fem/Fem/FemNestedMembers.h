#pragma once

// Walks over the members of FEM containers (studies, mesh groups, connections, coordinate
// systems) whose member lists may come back to the container.

namespace Obj {
class ProjectObject;
}

namespace Fem {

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
