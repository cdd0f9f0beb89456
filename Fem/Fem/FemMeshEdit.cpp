/*
 * Keeps a list of mesh controls and settings under one project object and derives its state from
 * theirs and from the parts' meshed flags. The flags and shapes belong to the geometry group,
 * looked up through the project at each call; without one, queries answer false or empty and
 * setters do nothing. Edits, property changes and execute reach check_input, which uses the static
 * checks of FemMeshGroup. Loading takes two steps in this order: resume builds the members from
 * the file, then ExecuteAfterResume restores their stored order.
 */
#include "FemMeshEdit.h"
#include "MemberRules.h"

#include <algorithm>

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/FemNestedMembers.h"
#include "Fem/FemConditionBase.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/ProjectFem.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Fem::FemMeshEdit, Obj::ProjectObject)

namespace Fem {

FemMeshEdit::FemMeshEdit() {
  mVersion = 1;
  mObjectState = Interface::Undefined;
  Member.set_container(this);
  KV_ADD_PROPERTY(Member, "Member", "MeshGroup member", Obj::Prop_None, "All objects belonging to the Mesh Edit group");
  Member.setStatus(Obj::Property::Hidden, true);
}

FemMeshEdit::~FemMeshEdit() = default;

FemGeometryGroup* FemMeshEdit::getGeometryGroup() const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  return project ? dynamic_cast<FemGeometryGroup*>(project->getGeometryGroup()) : nullptr;
}

void FemMeshEdit::addObject(Obj::ProjectObject* member) {
  if (!member) return;
  member->setParent(this);
  Member.add_value(member);
}

// The removed object is passed over, and the check runs once after the loop, only if some
// selection changed, since it visits the unsuppressed members together.
void FemMeshEdit::releaseObject(const Obj::ProjectObject& removed) {
  bool released = false;
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && member != &removed && FemConditionBase::releaseFromSelections(*member, removed)) released = true;
  if (released) check_input();
}

void FemMeshEdit::followPart(const Obj::ProjectObject& part) { FemConditionBase::followPartIn(Member.get_values(), part); }

std::vector<Obj::ProjectObject*> FemMeshEdit::get_nested_objects() const {
  return nestedMembers(*this);
}

bool FemMeshEdit::IsAllMeshed() const {
  FemGeometryGroup* geometry = getGeometryGroup();
  return geometry && geometry->IsAllMeshed();
}

bool FemMeshEdit::IsAnyMeshed() const {
  FemGeometryGroup* geometry = getGeometryGroup();
  return geometry && geometry->IsAnyMeshed();
}

void FemMeshEdit::setMeshedForAllParts(bool meshed) {
  if (FemGeometryGroup* geometry = getGeometryGroup()) geometry->setMeshedForAllParts(meshed);
}

void FemMeshEdit::clearGeneratedMesh() { setMeshedForAllParts(false); }

void FemMeshEdit::setMeshedParts(const std::vector<unsigned int>& partIds, bool meshed) {
  if (FemGeometryGroup* geometry = getGeometryGroup()) geometry->setMeshedParts(partIds, meshed);
}

// The flags go first because check_input reads IsAllMeshed; the other way round the state would
// still rest on the old flags.
void FemMeshEdit::removeGeneratedMesh(const std::vector<unsigned int>& partIds) {
  setMeshedParts(partIds, false);
  check_input();
}

std::vector<unsigned int> FemMeshEdit::getUnsuppressedParts() const {
  FemGeometryGroup* geometry = getGeometryGroup();
  return geometry ? geometry->getUnsuppressedPartIds() : std::vector<unsigned int>();
}

void FemMeshEdit::getShapesByPartIds(const std::vector<unsigned int>& partIds, std::vector<TopoDS_Shape>& shapes) const {
  if (FemGeometryGroup* geometry = getGeometryGroup()) geometry->getShapesByPartIds(partIds, shapes);
}

// Only whether the list is empty counts here; the ids are not compared with the meshed parts, as
// FemMeshGroup does.
void FemMeshEdit::updateStatusByPartIds(const std::vector<unsigned int>& partIds) {
  setObjectState(partIds.empty() ? Interface::Undefined : Interface::UpToDate);
}

// The false means that the group brings no error of its own, where FemMeshGroup passes its size
// check. An unsuppressed member in error gives Error, meshed or not. Otherwise unmeshed parts give
// Undefined, and with all parts meshed the first unsuppressed member that is Undefined, Obsolete
// or Error passes its state on, else the group is Valid.
int FemMeshEdit::check_input() { return FemMeshGroup::checkMembers(*this, Member, false, IsAllMeshed()); }

int FemMeshEdit::updateObjectState() { return FemMeshGroup::membersState(*this, Member); }

Obj::ProjectObjectExecReturn* FemMeshEdit::execute() {
  if (!IsAllMeshed()) check_input();
  return Obj::ProjectObject::StdReturn;
}

void FemMeshEdit::meshIfNeed() {
  if (!IsAllMeshed()) execute();
}

void FemMeshEdit::run_global_mesh() {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) return;
  mPath = project->CreateProjectDirectoryIfNeed();
  check_input();
}

void FemMeshEdit::CheckElement() {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) return;
  project->CreateProjectDirectoryIfNeed();
  project->collect_frontend_data();
}

void FemMeshEdit::updateAfterMesh() { Viraz::MsgConsoleSingleton::Instance().Log("Loading the generated meshes...\n"); }

Gui::vtkScalarBarData FemMeshEdit::updateScalarBarData() const {
  Gui::vtkScalarBarData data;
  if (mProject) data.projectName = mProject->getProjectName();
  data.objectLabel = Label.get_value();
  return data;
}

void FemMeshEdit::on_changed(const Obj::Property* property) {
  check_input();
  Obj::ProjectObject::on_changed(property);
}

void FemMeshEdit::refreshProperties(bool all) {
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->refreshProperties(all);
  Obj::ProjectObject::refreshProperties(all);
}

// Stored ids come first, without duplicates, then the members they do not name. With stored ids 7,
// 3, 7 and members 3, 7, 9 the list becomes 7, 3, 9, so no member is lost when the ids are
// incomplete.
void FemMeshEdit::ExecuteAfterResume() {
  if (!mStoredMembers.empty() && mProject) {
    std::vector<Obj::ProjectObject*> members;
    for (unsigned int id : mStoredMembers) {
      Obj::ProjectObject* object = mProject->get_object(id);
      if (FemMeshGroup::isMemberClass(object) && std::find(members.begin(), members.end(), object) == members.end())
        members.push_back(object);
    }
    for (Obj::ProjectObject* member : Member.get_values())
      if (std::find(members.begin(), members.end(), member) == members.end()) members.push_back(member);
    Member.set_values_no_event(members);
    // Cleared so that a later call keeps the order the list has by then.
    mStoredMembers.clear();
  }
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->ExecuteAfterResume();
}

void FemMeshEdit::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  Obj::ProjectObject::deepCopy(other);
}

void FemMeshEdit::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = getTypeId().get_name();
  value["label"] = Label.get_value();
}

void FemMeshEdit::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemMeshEdit");
  {
    // The inner block ends the group handle's life before the base class and the members write
    // under the same path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "IsMeshed", static_cast<char>(mIsMeshed ? 1 : 0),
                                        "Unable to write FemMeshEdit::IsMeshed.");
    std::vector<unsigned int> ids;
    for (const Obj::ProjectObject* member : Member.get_values())
      if (member) ids.push_back(member->getObjectId());
    if (!ids.empty())
      Obj::persist::writeAttributeOrThrow(*group, "MemberIds", ids, "Unable to write FemMeshEdit::MemberIds.");
  }
  Obj::ProjectObject::save(writer, own);
  // Members are written below this group's own path, which is where resume parses them from.
  for (Obj::ProjectObject* member : get_nested_objects()) member->save(writer, own);
}

void FemMeshEdit::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  using Importer = Obj::ApplicationDPImporter;
  Importer::resumeAttribute(group, "IsMeshed", mIsMeshed);
  // Only the ids are kept here: the objects they name are created further down, so the order is
  // applied in ExecuteAfterResume.
  Importer::resumeAttribute(group, "MemberIds", mStoredMembers);
  Obj::ProjectObject::resume(reader, path);
  std::vector<Obj::ProjectObject*> created;
  Importer::parseDocumentObjects(reader, path, mProject, &created);
  std::vector<Obj::ProjectObject*> members;
  for (Obj::ProjectObject* object : created) {
    // A refused object is skipped before setParent, so it neither joins the list nor gets this
    // group as its parent.
    if (!Obj::member_rules::holds(*this, *object)) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: The object '%s' (%s) stored in the mesh edit group '%s' is no mesh control and stays outside it.\n",
          object->Label.get_value(), object->getTypeId().get_name(), Label.get_value());
      continue;
    }
    object->setParent(this);
    members.push_back(object);
  }
  Member.set_values_no_event(members);
}

}  // namespace Fem
