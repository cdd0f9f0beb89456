/*
 * Keeps the coordinate systems of a project together as the members of one folder object, and
 * checks, saves and restores them as a group. Loading takes two steps: resume() creates the
 * members from the groups below its own and keeps the stored id list, and ExecuteAfterResume()
 * later uses that list to restore the order. mStoredMembers carries the ids between the two and is
 * empty again afterwards.
 */
#include "FemCoordinateSystems.h"
#include "MemberRules.h"

#include <algorithm>

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/FemNestedMembers.h"
#include "Fem/FemCoordinateSystemBase.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Fem::FemCoordinateSystems, Obj::ProjectObject)

namespace Fem {

FemCoordinateSystems::FemCoordinateSystems() {
  mVersion = 1;
  mObjectState = Interface::Valid;
  Suppressed.setStatus(Obj::Property::Hidden, true);
  Member.set_container(this);
  KV_ADD_PROPERTY(Member, "Member", "Connection", Obj::Prop_None,
                  "All children contact pairs belonging to the contact group");
  Member.setStatus(Obj::Property::Hidden, true);
}

FemCoordinateSystems::~FemCoordinateSystems() = default;

// Null is ignored. The parent is set before the list grows, so code that reacts to the new entry
// finds it in place.
void FemCoordinateSystems::addObject(Obj::ProjectObject* system) {
  if (!system) return;
  system->setParent(this);
  Member.add_value(system);
}

std::vector<Obj::ProjectObject*> FemCoordinateSystems::get_nested_objects() const {
  return nestedMembers(*this);
}

// A change to the member list makes the solution obsolete. Outside a project there is nothing to
// mark.
void FemCoordinateSystems::on_changed(const Obj::Property* property) {
  if (property == &Member) {
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
    }
  }
  Obj::ProjectObject::on_changed(property);
}

int FemCoordinateSystems::check_input() {
  const MemberWalk walk(*this);
  // If the walk could not be entered, the members are not visited and the state already held is
  // the answer.
  if (!walk.entered()) return getObjectState();
  bool error = false, undefined = false;
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (!member || member->isSuppressed()) continue;
    const int state = member->check_input();
    if (state == Interface::Error) error = true;
    if (state == Interface::Undefined || state == Interface::Obsolete) undefined = true;
  }
  // The worst member decides: Valid, Obsolete and Error give Error, while Valid and Obsolete give
  // Undefined. A folder that is empty or has only suppressed members is Valid.
  const Interface::eKVObjectState state = error ? Interface::Error : undefined ? Interface::Undefined : Interface::Valid;
  setObjectState(state);
  return state;
}

void FemCoordinateSystems::ExecuteAfterResume() {
  // The stored order comes first, without repeats or ids that lead to no coordinate system;
  // members not in the list follow. Stored ids 7, 9, 7 with current members 9 and 12 give 7, 9,
  // 12, if 7 is a coordinate system of the project.
  if (!mStoredMembers.empty() && mProject) {
    std::vector<Obj::ProjectObject*> members;
    for (unsigned int id : mStoredMembers) {
      Obj::ProjectObject* object = mProject->get_object(id);
      if (dynamic_cast<FemCoordinateSystemBase*>(object) && std::find(members.begin(), members.end(), object) == members.end())
        members.push_back(object);
    }
    for (Obj::ProjectObject* member : Member.get_values())
      if (std::find(members.begin(), members.end(), member) == members.end()) members.push_back(member);
    for (Obj::ProjectObject* member : members) member->setParent(this);
    Member.set_values_no_event(members);
    // Cleared so that a second call can't bring the old order back over later changes.
    mStoredMembers.clear();
  }
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->ExecuteAfterResume();
}

void FemCoordinateSystems::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* folder = dynamic_cast<const FemCoordinateSystems*>(&other)) Member = folder->Member;
  Obj::ProjectObject::deepCopy(other);
}

void FemCoordinateSystems::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemCoordinateSystems";
  value["label"] = Label.get_value();
}

void FemCoordinateSystems::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemCoordinateSystems");
  std::vector<unsigned int> ids;
  for (const Obj::ProjectObject* member : Member.get_values())
    if (member) ids.push_back(member->getObjectId());
  // An empty folder gets no "MemberIds" attribute.
  if (!ids.empty()) {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "MemberIds", ids, "Unable to write FemCoordinateSystems::MemberIds.");
  }
  Obj::ProjectObject::save(writer, own);
  // Members are written below the folder's own group, which is where resume() looks for them.
  for (Obj::ProjectObject* member : get_nested_objects()) member->save(writer, own);
}

void FemCoordinateSystems::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  Obj::ApplicationDPImporter::resumeAttribute(group, "MemberIds", mStoredMembers);
  std::vector<Obj::ProjectObject*> created;
  Obj::ApplicationDPImporter::parseDocumentObjects(reader, path, mProject, &created);
  std::vector<Obj::ProjectObject*> members;
  for (Obj::ProjectObject* object : created) {
    // An object that doesn't belong here has already been created in the project. It is reported
    // and left out of the folder, and loading goes on with the rest.
    if (!Obj::member_rules::holds(*this, *object)) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: The object '%s' (%s) stored in the coordinate systems '%s' is no coordinate system and stays outside it.\n",
          object->Label.get_value(), object->getTypeId().get_name(), Label.get_value());
      continue;
    }
    object->setParent(this);
    members.push_back(object);
  }
  // Set without an event, since on_changed() would mark the solution obsolete just because the
  // project was opened.
  Member.set_values_no_event(members);
  Obj::ProjectObject::resume(reader, path);
}

}  // namespace Fem
