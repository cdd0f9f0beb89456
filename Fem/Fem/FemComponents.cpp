/*
 * Saves and restores a folder that refers to its members by object id instead of containing them.
 * FemComponents::save writes the ids, resume only parks them in mStoredMembers, and
 * ExecuteAfterResume turns them into pointers through the project, so it has to run once the
 * members have been read. FemBody gets just its JSON record here.
 */
#include "FemComponents.h"

#include <algorithm>
#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Fem/FemBody.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Fem::FemBody, Geom::ShapeFeature)
KV_PROPERTY_SOURCE(Fem::FemComponents, Obj::ProjectObject)

namespace Fem {

void FemBody::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemBody";
  value["label"] = Label.get_value();
}

FemComponents::FemComponents() {
  Member.set_container(this);
  KV_ADD_PROPERTY(Member, "Member", "Components", Obj::Prop_None, "All child components");
  Member.setStatus(Obj::Property::Hidden, true);
}

void FemComponents::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemComponents");
  std::vector<unsigned int> ids;
  for (const Obj::ProjectObject* member : Member.get_values())
    if (member) ids.push_back(member->getObjectId());
  if (!ids.empty()) {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "MemberIds", ids, "Unable to write FemComponents::MemberIds.");
  }
  Obj::ProjectObject::save(writer, own);
}

void FemComponents::resume(Hdf5FileReader& reader, const std::string& path) {
  Obj::ApplicationDPImporter::resumeAttribute(Obj::persist::groupAt(reader, path), "MemberIds", mStoredMembers);
  Obj::ProjectObject::resume(reader, path);
}

void FemComponents::ExecuteAfterResume() {
  if (mStoredMembers.empty() || !mProject) return;
  std::vector<Obj::ProjectObject*> members;
  for (unsigned int id : mStoredMembers) {
    Obj::ProjectObject* object = mProject->get_object(id);
    // An id the project does not know, the folder's own id and a repeated id are dropped: stored
    // ids 4, 4, 9 with object 9 missing give one member, object 4.
    if (object && object != this && std::find(members.begin(), members.end(), object) == members.end())
      members.push_back(object);
  }
  Member.set_values_no_event(members);
  // With the ids cleared, a later call returns at once and leaves Member as the session has
  // changed it since.
  mStoredMembers.clear();
}

void FemComponents::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemComponents";
  value["label"] = Label.get_value();
}

}  // namespace Fem
