#include "AnnotationsGroup.h"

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
  for (ProjectObject* member : Member.objects) {
    if (member) member->save(writer, own);
  }
}

void AnnotationsGroup::resume(Hdf5FileReader& reader, const std::string& path) {
  if (!mProject) return;
  const Hdf5Group* group = persist::groupAt(reader, path);
  if (!group) return;
  for (const Hdf5Element* element : group->getElements()) {
    const auto* child = dynamic_cast<const Hdf5Group*>(element);
    if (!child) continue;
    DataPersistenceAttribute record;
    ApplicationDPImporter::getAttributeFromGroup(child, record);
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

std::vector<ProjectObject*> AnnotationsGroup::get_nested_objects() const {
  std::vector<ProjectObject*> nested;
  for (ProjectObject* member : Member.objects) {
    if (member) nested.push_back(member);
  }
  return nested;
}

}  // namespace Obj
