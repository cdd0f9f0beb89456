#include "ProjectObjectGroup.h"

#include <algorithm>
#include <set>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Obj::ProjectObjectGroup, Obj::ProjectObject)

namespace Obj {

ProjectObjectGroup::ProjectObjectGroup() {
  Group.set_container(this);
  KV_ADD_PROPERTY(Group, "Group", "Definition", Prop_NoRecompute, "List of referenced objects");
}

ProjectObjectGroup::~ProjectObjectGroup() = default;

const char* ProjectObjectGroup::get_viewfeeder_name() const {
  return "Gui::ViewFeederProjectObjectGroup";
}

bool ProjectObjectGroup::has_object(const ProjectObject* object) const {
  return std::find(Group.objects.begin(), Group.objects.end(), object) != Group.objects.end();
}

ProjectObject* ProjectObjectGroup::get_object(unsigned int id) const {
  ProjectObject* object = mProject ? mProject->get_object(id) : nullptr;
  return object && has_object(object) ? object : nullptr;
}

std::vector<ProjectObject*> ProjectObjectGroup::get_objects_of_type(const Viraz::TypeInfo& type) const {
  std::vector<ProjectObject*> found;
  for (ProjectObject* member : Group.objects) {
    if (member && member->getTypeId().is_inherited_from(type)) found.push_back(member);
  }
  return found;
}

unsigned int ProjectObjectGroup::get_num_objects_of_type(const Viraz::TypeInfo& type) const {
  return static_cast<unsigned int>(get_objects_of_type(type).size());
}

bool ProjectObjectGroup::isChildOf(const ProjectObjectGroup* group) const {
  // add_object keeps the membership free of cycles, but the member list is a property that
  // can be set as a whole: each group is looked into once, so the walk ends on a cycle too.
  std::set<const ProjectObjectGroup*> visited;
  std::vector<const ProjectObjectGroup*> pending;
  if (group) pending.push_back(group);
  while (!pending.empty()) {
    const ProjectObjectGroup* current = pending.back();
    pending.pop_back();
    if (!visited.insert(current).second) continue;
    for (const ProjectObject* member : current->Group.objects) {
      if (member == this) return true;
      if (const auto* memberGroup = dynamic_cast<const ProjectObjectGroup*>(member)) {
        pending.push_back(memberGroup);
      }
    }
  }
  return false;
}

ProjectObjectGroup* ProjectObjectGroup::getGroupOfObject(const ProjectObject* object) {
  if (!object || !object->get_project()) return nullptr;
  for (ProjectObject* candidate :
       object->get_project()->get_objects_of_type(ProjectObjectGroup::getClassTypeId())) {
    auto* group = static_cast<ProjectObjectGroup*>(candidate);
    if (group->has_object(object)) return group;
  }
  return nullptr;
}

bool ProjectObjectGroup::add_object(ProjectObject* object) {
  if (!object || has_object(object)) return false;
  const auto* memberGroup = dynamic_cast<const ProjectObjectGroup*>(object);
  if (object == this || (memberGroup && isChildOf(memberGroup))) {
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: '%s' cannot be put into '%s': the groups would contain each other.\n",
        object->Label.get_value(), Label.get_value());
    return false;
  }
  // The project's file holds a group's members by id within the project: an object of another
  // project would be lost from the group at the next opening.
  if (mProject && object->get_project() && object->get_project() != mProject) {
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: '%s' cannot be put into '%s': it belongs to another project.\n",
        object->Label.get_value(), Label.get_value());
    return false;
  }
  std::vector<ProjectObject*> members = Group.objects;
  members.push_back(object);
  Group.set_values(members);
  return true;
}

ProjectObject* ProjectObjectGroup::add_object(const char* typeName, const char* label) {
  if (!mProject) return nullptr;
  ProjectObject* object = mProject->add_object(typeName, label);
  if (object) add_object(object);
  return object;
}

void ProjectObjectGroup::removeObject(ProjectObject* object) {
  const auto position = std::find(Group.objects.begin(), Group.objects.end(), object);
  if (position == Group.objects.end()) return;
  std::vector<ProjectObject*> members = Group.objects;
  members.erase(members.begin() + (position - Group.objects.begin()));
  Group.set_values(members);
}

namespace {

/// Removes the object from the project, a group with its members first. A member that a
/// nested group held too is gone from the list once that group removed it, and is not visited
/// again. The groups still in `open` (the one that removes, and those whose members are being
/// removed) are passed over: a membership set up as a cycle leads back to them.
void removeWithMembers(Project* project, ProjectObject* object,
                       std::set<const ProjectObject*>& open) {
  if (!object || open.count(object)) return;
  if (auto* memberGroup = dynamic_cast<ProjectObjectGroup*>(object)) {
    open.insert(memberGroup);
    const std::vector<ProjectObject*> members = memberGroup->Group.objects;
    for (ProjectObject* member : members) {
      if (memberGroup->has_object(member)) removeWithMembers(project, member, open);
    }
    open.erase(memberGroup);
  }
  project->removeObject(object->getObjectId());
}

}  // namespace

void ProjectObjectGroup::removeObjectFromDocument(ProjectObject* object) {
  if (!object || !mProject) return;
  // The group that removes stays, also when the object holds it (unless it removes itself).
  std::set<const ProjectObject*> open;
  if (object != this) open.insert(this);
  removeWithMembers(mProject, object, open);
}

void ProjectObjectGroup::removeObjectsFromDocument() {
  if (!mProject) return;
  std::set<const ProjectObject*> open{this};
  const std::vector<ProjectObject*> members = Group.objects;
  for (ProjectObject* member : members) {
    if (has_object(member)) removeWithMembers(mProject, member, open);
  }
}

std::vector<ProjectObject*> ProjectObjectGroup::get_nested_objects() const {
  std::vector<ProjectObject*> nested;
  const ProjectObject* annotations = mProject ? mProject->getAnnotationsGroup() : nullptr;
  std::vector<ProjectObject*> annotated;
  if (annotations && annotations != this) annotated = annotations->get_nested_objects();
  // A member that an object of another kind saves inside its own group (a study its conditions,
  // a geometry group its parts) is saved there: saved here too, the file would hold it twice and
  // would not open again.
  std::set<const ProjectObject*> nestedElsewhere;
  if (mProject) {
    for (const ProjectObject* other : mProject->get_objects()) {
      if (other == this || other == annotations || dynamic_cast<const ProjectObjectGroup*>(other)) continue;
      for (const ProjectObject* held : other->get_nested_objects()) nestedElsewhere.insert(held);
    }
  }
  for (ProjectObject* member : Group.objects) {
    if (!member || member == annotations || nestedElsewhere.count(member)) continue;
    if (std::find(annotated.begin(), annotated.end(), member) != annotated.end()) continue;
    // A group that holds this one (a membership set up as a cycle) is saved on its own:
    // saved inside each other, neither would be saved at all.
    const auto* memberGroup = dynamic_cast<const ProjectObjectGroup*>(member);
    if (memberGroup && isChildOf(memberGroup)) continue;
    // A member list set as a whole may name an object twice: it is stored once.
    if (std::find(nested.begin(), nested.end(), member) != nested.end()) continue;
    if (getGroupOfObject(member) == this) nested.push_back(member);
  }
  return nested;
}

void ProjectObjectGroup::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "ProjectObjectGroup");
  std::vector<unsigned int> ids;
  for (const ProjectObject* member : Group.objects) {
    if (member) ids.push_back(member->getObjectId());
  }
  if (!ids.empty()) {
    Hdf5GroupResource group = persist::openGroup(writer, own);
    persist::writeAttributeOrThrow(*group, "MemberIds", ids,
                                   "Unable to write ProjectObjectGroup::MemberIds.");
  }
  ProjectObject::save(writer, own);
  for (ProjectObject* member : get_nested_objects()) member->save(writer, own);
}

void ProjectObjectGroup::resume(Hdf5FileReader& reader, const std::string& path) {
  ProjectObject::resume(reader, path);
  if (!mProject) return;
  ApplicationDPImporter::resumeAttribute(persist::groupAt(reader, path), "MemberIds", mStoredMembers);
  std::vector<ProjectObject*> created;
  ApplicationDPImporter::parseDocumentObjects(reader, path, mProject, &created);
  std::vector<ProjectObject*> members = Group.objects;
  for (ProjectObject* object : created) {
    if (std::find(members.begin(), members.end(), object) == members.end()) members.push_back(object);
  }
  Group.set_values_no_event(members);
}

void ProjectObjectGroup::ExecuteAfterResume() {
  ProjectObject::ExecuteAfterResume();
  if (mStoredMembers.empty() || !mProject) return;
  const std::vector<unsigned int> ids = std::move(mStoredMembers);
  mStoredMembers.clear();
  std::vector<ProjectObject*> found;
  for (unsigned int id : ids) {
    if (ProjectObject* object = mProject->get_object(id)) {
      found.push_back(object);
    } else {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: The group '%s' lists the member id %u, which no object of its project has: the "
          "member is left out.\n",
          Label.get_value(), id);
    }
  }
  // The stored order first, then what was read nested but not listed; each member passes the
  // checks of add_object, so a file cannot make the membership a cycle.
  for (ProjectObject* member : Group.objects) {
    if (std::find(found.begin(), found.end(), member) == found.end()) found.push_back(member);
  }
  Group.set_values_no_event({});
  for (ProjectObject* object : found) {
    const auto* memberGroup = dynamic_cast<const ProjectObjectGroup*>(object);
    if (object == this || has_object(object) || (memberGroup && isChildOf(memberGroup))) continue;
    Group.objects.push_back(object);
  }
}

void ProjectObjectGroup::deepCopy(const ProjectObject& other) {
  if (&other == this) return;
  if (const auto* group = dynamic_cast<const ProjectObjectGroup*>(&other)) Group = group->Group;
  ProjectObject::deepCopy(other);
}

}  // namespace Obj
