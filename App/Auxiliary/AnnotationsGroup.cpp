#include "AnnotationsGroup.h"

#include <algorithm>
#include <set>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "DataPersistenceAttribute.h"
#include "ExceptionHandler.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Obj::AnnotationsGroup, Obj::ProjectObject)

namespace Obj {

AnnotationsGroup::AnnotationsGroup() {
  Member.set_container(this);
  KV_ADD_PROPERTY(Member, "Member", "Annotations", Prop_None,
                  "All children annotations belonging to the group");
  Member.setStatus(Property::Hidden, true);
}

AnnotationsGroup::~AnnotationsGroup() = default;

void AnnotationsGroup::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "AnnotationsGroup");
  ProjectObject::save(writer, own);
  for (ProjectObject* member : get_nested_objects()) member->save(writer, own);
}

void AnnotationsGroup::resume(Hdf5FileReader& reader, const std::string& path) {
  if (!mProject) return;
  const Hdf5Group* group = persist::groupAt(reader, path);
  if (!group) return;
  // The file lists the markups by name (Obj10 before Obj9); they were placed, and are listed
  // again, in the order of their ids.
  std::vector<std::pair<const Hdf5Group*, DataPersistenceAttribute>> stored;
  for (const Hdf5Element* element : group->getElements()) {
    const auto* child = dynamic_cast<const Hdf5Group*>(element);
    if (!child) continue;
    stored.emplace_back(child, DataPersistenceAttribute());
    ApplicationDPImporter::getAttributeFromGroup(child, stored.back().second);
  }
  std::stable_sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) {
    return a.second.getID() < b.second.getID();
  });
  for (const auto& [child, record] : stored) {
    const std::string childPath = path + "/" + child->getName();
    ProjectObject* object = nullptr;
    try {
      object = mProject->add_object(record);
    } catch (const Viraz::ExceptionHandler& error) {
      Viraz::MsgConsoleSingleton::Instance().Warning("Warning: the annotation %s is skipped: %s\n",
                                                    childPath.c_str(), error.what());
      continue;
    }
    if (!object) continue;
    std::vector<ProjectObject*> members = Member.objects;
    members.push_back(object);
    Member.set_values_no_event(members);
    object->setParent(this);
    object->resume(reader, childPath);
  }
}

const char* AnnotationsGroup::get_viewfeeder_name() const { return "Gui::ViewFeederAnnotationsGroup"; }

ProjectObjectExecReturn* AnnotationsGroup::execute() { return StdReturn; }

void AnnotationsGroup::deepCopy(const ProjectObject& other) {
  if (&other == this) return;
  if (const auto* group = dynamic_cast<const AnnotationsGroup*>(&other)) Member = group->Member;
  ProjectObject::deepCopy(other);
}

namespace {

/// Whether `group` lists `target` among its members, directly or through annotations groups
/// among them; each group is walked once, so memberships that form a cycle end.
bool holds(const AnnotationsGroup& group, const ProjectObject* target,
           std::set<const AnnotationsGroup*>& walked) {
  if (!walked.insert(&group).second) return false;
  for (const ProjectObject* member : group.Member.objects) {
    if (member == target) return true;
    const auto* inner = dynamic_cast<const AnnotationsGroup*>(member);
    if (inner && holds(*inner, target, walked)) return true;
  }
  return false;
}

}  // namespace

std::vector<ProjectObject*> AnnotationsGroup::get_nested_objects() const {
  // The file holds every object once: a member is stored inside this group unless it is the
  // group itself, was listed before, belongs to another annotations group that lists it too (a
  // copy of a group lists the members of the original, which stores them), or is a group that
  // holds this one (stored inside each other, neither would be stored at all). What is left
  // out here is stored by its own group, or by the project beside the other objects.
  std::vector<ProjectObject*> nested;
  for (ProjectObject* member : Member.objects) {
    if (!member || member == this) continue;
    if (std::find(nested.begin(), nested.end(), member) != nested.end()) continue;
    const auto* owner = dynamic_cast<const AnnotationsGroup*>(member->getParent());
    if (owner && owner != this &&
        std::find(owner->Member.objects.begin(), owner->Member.objects.end(), member) !=
            owner->Member.objects.end()) {
      continue;
    }
    if (const auto* inner = dynamic_cast<const AnnotationsGroup*>(member)) {
      std::set<const AnnotationsGroup*> walked;
      if (holds(*inner, this, walked)) continue;
    }
    nested.push_back(member);
  }
  return nested;
}

}  // namespace Obj
