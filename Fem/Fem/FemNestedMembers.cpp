#include "FemNestedMembers.h"

#include <set>

#include "ProjectObject.h"

namespace Fem {

namespace {

/// The containers whose members are being walked, on this thread.
std::set<const Obj::ProjectObject*>& walking() {
  thread_local std::set<const Obj::ProjectObject*> containers;
  return containers;
}

}  // namespace

MemberWalk::MemberWalk(const Obj::ProjectObject& owner)
    : mOwner(&owner), mEntered(walking().insert(&owner).second) {}

MemberWalk::~MemberWalk() {
  if (mEntered) walking().erase(mOwner);
}

}  // namespace Fem
