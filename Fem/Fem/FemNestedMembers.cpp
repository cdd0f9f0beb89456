#include "FemNestedMembers.h"

#include <algorithm>
#include <set>

#include "Fem/FemConnections.h"
#include "Fem/FemCoordinateSystems.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemMeshEdit.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/MdGeometryGroup.h"
#include "Fem/MdMeshGroup.h"
#include "Fem/MdSolution.h"
#include "Fem/MdStudy.h"
#include "Project.h"

namespace Fem {

namespace {

/// The containers whose members are being walked, on this thread.
std::set<const Obj::ProjectObject*>& walking() {
  thread_local std::set<const Obj::ProjectObject*> containers;
  return containers;
}

/// Whether the object is a FEM container that stores what it lists inside its own group.
bool isContainer(const Obj::ProjectObject* object) {
  return dynamic_cast<const FemStudy*>(object) || dynamic_cast<const FemMeshGroup*>(object) ||
         dynamic_cast<const FemSolution*>(object) || dynamic_cast<const FemConnections*>(object) ||
         dynamic_cast<const FemCoordinateSystems*>(object) || dynamic_cast<const FemGeometryGroup*>(object) ||
         dynamic_cast<const FemMeshEdit*>(object) || dynamic_cast<const Md::MdStudy*>(object) ||
         dynamic_cast<const Md::MdGeometryGroup*>(object) || dynamic_cast<const Md::MdMeshGroup*>(object) ||
         dynamic_cast<const Md::MdSolution*>(object);
}

/// What the container lists to store inside its own group, repeats and all; nothing for an
/// object that is no container.
std::vector<Obj::ProjectObject*> listedBy(const Obj::ProjectObject* object) {
  if (const auto* study = dynamic_cast<const FemStudy*>(object)) return study->Member.get_values();
  if (const auto* mesh = dynamic_cast<const FemMeshGroup*>(object)) return mesh->Member.get_values();
  if (const auto* solution = dynamic_cast<const FemSolution*>(object)) return solution->Member.get_values();
  if (const auto* connections = dynamic_cast<const FemConnections*>(object)) return connections->Member.get_values();
  if (const auto* systems = dynamic_cast<const FemCoordinateSystems*>(object)) return systems->Member.get_values();
  if (const auto* edit = dynamic_cast<const FemMeshEdit*>(object)) return edit->Member.get_values();
  if (const auto* study = dynamic_cast<const Md::MdStudy*>(object)) return study->Member.get_values();
  if (const auto* geometry = dynamic_cast<const Md::MdGeometryGroup*>(object)) return geometry->Member.get_values();
  if (const auto* mesh = dynamic_cast<const Md::MdMeshGroup*>(object)) return mesh->Member.get_values();
  if (const auto* solution = dynamic_cast<const Md::MdSolution*>(object)) return solution->Member.get_values();
  if (const auto* geometry = dynamic_cast<const FemGeometryGroup*>(object)) {
    // An operand part (a child of a feature made from it) is not stored in the group.
    std::vector<Obj::ProjectObject*> listed;
    for (Obj::ProjectObject* member : geometry->Member.get_values())
      if (member && !member->IsChild.get_value()) listed.push_back(member);
    return listed;
  }
  return {};
}

bool lists(const Obj::ProjectObject* container, const Obj::ProjectObject* member) {
  if (container == member) return false;
  const std::vector<Obj::ProjectObject*> listed = listedBy(container);
  return std::find(listed.begin(), listed.end(), member) != listed.end();
}

/// Whether `start` reaches `target` through the lists of the containers it lists; each
/// container is walked once, so lists that form a cycle end.
bool holds(const Obj::ProjectObject* start, const Obj::ProjectObject* target) {
  std::set<const Obj::ProjectObject*> walked{start};
  std::vector<const Obj::ProjectObject*> open{start};
  while (!open.empty()) {
    const Obj::ProjectObject* container = open.back();
    open.pop_back();
    for (const Obj::ProjectObject* member : listedBy(container)) {
      if (!member) continue;
      if (member == target) return true;
      if (isContainer(member) && walked.insert(member).second) open.push_back(member);
    }
  }
  return false;
}

/// Whether `container` would store `member`, leaving aside which of its containers does.
bool mayStore(const Obj::ProjectObject* container, const Obj::ProjectObject* member) {
  return lists(container, member) && !holds(member, container);
}

}  // namespace

std::vector<Obj::ProjectObject*> nestedMembers(const Obj::ProjectObject& owner) {
  std::vector<Obj::ProjectObject*> nested;
  Obj::Project* project = owner.get_project();
  Obj::ProjectObject* annotations = project ? project->getAnnotationsGroup() : nullptr;
  std::vector<Obj::ProjectObject*> annotated;
  if (annotations && annotations != &owner) annotated = annotations->get_nested_objects();
  for (Obj::ProjectObject* member : listedBy(&owner)) {
    // The project stores its annotations group itself.
    if (!member || member == &owner || member == annotations) continue;
    if (std::find(nested.begin(), nested.end(), member) != nested.end()) continue;
    if (std::find(annotated.begin(), annotated.end(), member) != annotated.end()) continue;
    if (holds(member, &owner)) continue;
    const Obj::ProjectObject* parent = member->getParent();
    if (parent != &owner) {
      if (parent && mayStore(parent, member)) continue;
      // No parent that stores it: of the containers that list it, the one of the lowest id does.
      const Obj::ProjectObject* first = &owner;
      if (project) {
        for (const Obj::ProjectObject* other : project->get_objects()) {
          if (other != &owner && other->getObjectId() < first->getObjectId() && mayStore(other, member))
            first = other;
        }
      }
      if (first != &owner) continue;
    }
    nested.push_back(member);
  }
  return nested;
}

MemberWalk::MemberWalk(const Obj::ProjectObject& owner)
    : mOwner(&owner), mEntered(walking().insert(&owner).second) {}

MemberWalk::~MemberWalk() {
  if (mEntered) walking().erase(mOwner);
}

}  // namespace Fem
