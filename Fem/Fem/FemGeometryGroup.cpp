/*
 * Keeps the parts of a geometry in Member and answers questions about them by object id: labels,
 * centers, shapes, meshed flags, a common bounding box and STL files. A change of Member runs
 * through on_changed, which updates the mesh group, measures the box again and marks the mesh
 * obsolete. Loading takes two stages: resume reads the nested objects and keeps the saved id order
 * in mStoredMembers, and ExecuteAfterResume later puts the members in that order without raising
 * the change event. The box in mBox is a cache; code that may alter the geometry clears mBoxValid,
 * and the next request measures again.
 */
#include "FemGeometryGroup.h"
#include "MemberRules.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <QDir>
#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/FemNestedMembers.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFem.h"
#include "Geom/ShapeFeature.h"
#include "Hdf5FileWriter.h"
#include "Mesh/MeshFeature.h"
#include "PersistenceHelpers.h"
#include "Project.h"
#include "TopologyFeature.h"

KV_PROPERTY_SOURCE(Fem::FemGeometryGroup, Obj::ProjectObject)

namespace Fem {

FemGeometryGroup::FemGeometryGroup() {
  mVersion = 1;
  mObjectState = Interface::Valid;
  Suppressed.setStatus(Obj::Property::Hidden, true);
  Member.set_container(this);
  RefreshShapes.set_container(this);
  KV_ADD_PROPERTY(Member, "Member", "Definition", Obj::Prop_None, "All objects belonging to the geometry group");
  KV_ADD_PROPERTY(RefreshShapes, "RefreshShapes", "Definition", Obj::Prop_None, "Refresh shapes");
  Member.setStatus(Obj::Property::Hidden, true);
  RefreshShapes.setStatus(Obj::Property::Hidden, true);
}

FemGeometryGroup::~FemGeometryGroup() = default;

// --- membership ------------------------------------------------------------------------------

void FemGeometryGroup::addObject(Obj::ProjectObject* object) {
  if (!object) return;
  // The parent is set before the object joins Member, so that whatever reacts to the new member
  // finds it already attached.
  object->setParent(this);
  Member.add_value(object);
}

void FemGeometryGroup::addObjects(const std::vector<Obj::ProjectObject*>& objects) {
  for (Obj::ProjectObject* object : objects) addObject(object);
}

bool FemGeometryGroup::hasUnsuppressedGeom() const {
  // Child parts count here too, unlike in the queries built on isActivePart.
  for (const Obj::ProjectObject* member : Member.get_values()) {
    if (member && !member->isSuppressed()) return true;
  }
  return false;
}

bool FemGeometryGroup::isActivePart(const Obj::ProjectObject* member) {
  // The common filter for id lists and mesh checks: a part flagged IsChild is left out even when
  // it is not suppressed. getUnsuppressedParts does not use it and so can return more parts than
  // getUnsuppressedPartIds returns ids.
  return member && !member->isSuppressed() && !member->IsChild.get_value();
}

Obj::ProjectObject* FemGeometryGroup::memberById(unsigned int id) const {
  // A linear search that passes over null entries and returns the first match, or null for an
  // unknown id; callers have to be ready for the null.
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (member && member->getObjectId() == id) return member;
  }
  return nullptr;
}

// --- queries ---------------------------------------------------------------------------------

Obj::ProjectObject* FemGeometryGroup::getShapeByPartId(unsigned int id) const { return memberById(id); }

std::string FemGeometryGroup::getPartNameById(unsigned int id) const {
  const Obj::ProjectObject* member = memberById(id);
  // An unknown id yields the text "NoName" and no error, so the result alone does not prove that
  // the part exists.
  return member ? std::string(member->Label.get_value()) : std::string("NoName");
}

bool FemGeometryGroup::getPartCenterById(unsigned int id, double& x, double& y, double& z) const {
  // Cleared first, so an unknown id leaves the caller with 0, 0, 0 and not with old values.
  x = y = z = 0.0;
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (!member || member->getObjectId() != id) continue;
    if (auto* shape = dynamic_cast<Geom::ShapeFeature*>(member)) return shape->getCenter(x, y, z);
    if (auto* mesh = dynamic_cast<Mesh::MeshFeature*>(member)) {
      mesh->getCenter(x, y, z);
      return false;
    }
  }
  return false;
}

bool FemGeometryGroup::isRigidBody(unsigned int id) const {
  // A dynamic_cast of a null pointer gives null, so an unknown id needs no test of its own and
  // ends as false.
  const auto* feature = dynamic_cast<const Obj::TopologyFeature*>(memberById(id));
  return feature && feature->RigidBody.get_value();
}

void FemGeometryGroup::getShapesByPartIds(const std::vector<unsigned int>& ids,
                                          std::vector<TopoDS_Shape>& shapes) const {
  // The result follows the order of ids, not that of Member. An id without a ShapeFeature adds
  // nothing, so positions can shift: for ids 4, 9, 7 where 9 is a mesh part, shapes[1] belongs to
  // 7.
  shapes.clear();
  for (unsigned int id : ids) {
    for (Obj::ProjectObject* member : Member.get_values()) {
      auto* shape = dynamic_cast<Geom::ShapeFeature*>(member);
      if (shape && shape->getObjectId() == id) {
        shapes.push_back(shape->Shape.get_value());
        break;
      }
    }
  }
}

void FemGeometryGroup::getUnsuppressedParts(std::vector<Obj::ProjectObject*>& parts) const {
  parts.clear();
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (member && !member->isSuppressed()) parts.push_back(member);
  }
}

std::vector<unsigned int> FemGeometryGroup::getUnsuppressedPartIds() const {
  std::vector<unsigned int> ids;
  for (const Obj::ProjectObject* member : Member.get_values()) {
    if (isActivePart(member)) ids.push_back(member->getObjectId());
  }
  return ids;
}

bool FemGeometryGroup::getUnsuppressedPartIdNames(std::vector<unsigned int>& ids,
                                                  std::vector<std::string>& names) const {
  // The two lists are filled in step, so ids[i] and names[i] describe the same part. False means
  // that no active part was found.
  ids.clear();
  names.clear();
  for (const Obj::ProjectObject* member : Member.get_values()) {
    if (!isActivePart(member)) continue;
    ids.push_back(member->getObjectId());
    names.emplace_back(member->Label.get_value());
  }
  return !ids.empty();
}

std::vector<unsigned int> FemGeometryGroup::getUnmeshedPartIds() const {
  std::vector<unsigned int> ids;
  for (const Obj::ProjectObject* member : Member.get_values()) {
    const auto* feature = dynamic_cast<const Obj::TopologyFeature*>(member);
    // Members that are no TopologyFeature carry no meshed flag and are left out, whereas
    // IsAllMeshed treats an active one as not meshed.
    if (feature && isActivePart(feature) && !feature->isMeshed) ids.push_back(feature->getObjectId());
  }
  return ids;
}

// --- meshed flags ----------------------------------------------------------------------------

bool FemGeometryGroup::IsAllMeshed() const {
  // Without this test an empty group would count as fully meshed, since the loop would find
  // nothing to object to.
  if (Member.get_values().empty()) return false;
  for (const Obj::ProjectObject* member : Member.get_values()) {
    if (!isActivePart(member)) continue;
    const auto* feature = dynamic_cast<const Obj::TopologyFeature*>(member);
    if (!feature || !feature->isMeshed) return false;
  }
  return true;
}

bool FemGeometryGroup::IsAnyMeshed() const {
  // Suppressed and child parts are asked too, so this can be true because of a part that
  // IsAllMeshed ignores.
  for (const Obj::ProjectObject* member : Member.get_values()) {
    const auto* feature = dynamic_cast<const Obj::TopologyFeature*>(member);
    if (feature && feature->isMeshed) return true;
  }
  return false;
}

void FemGeometryGroup::setMeshedForAllParts(bool meshed) {
  // Sets the flag on suppressed parts as well, so that none keeps an old flag when it is
  // unsuppressed later.
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (auto* feature = dynamic_cast<Obj::TopologyFeature*>(member)) feature->isMeshed = meshed;
  }
}

void FemGeometryGroup::setMeshedParts(const std::vector<unsigned int>& ids, bool meshed) {
  for (unsigned int id : ids) {
    // An id that is unknown or names no TopologyFeature is skipped silently.
    if (auto* feature = dynamic_cast<Obj::TopologyFeature*>(memberById(id))) feature->isMeshed = meshed;
  }
}

void FemGeometryGroup::updateMeshGroupStatus() {
  // Does nothing until the group sits in a FEM project that has a mesh group. The mesh side is
  // reached through a hook that may be unset, hence the test before the call.
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project || !project->getMeshGroup()) return;
  if (KeyObjectHooks::instance().updateMeshStatus)
    KeyObjectHooks::instance().updateMeshStatus(*project->getMeshGroup(), getUnsuppressedPartIds());
}

// --- bounding box ----------------------------------------------------------------------------

void FemGeometryGroup::recomputeBoundingBox() {
  // Set even if no part can be measured: the fallback box below is a valid answer too, and
  // repeated requests do not search again.
  mBoxValid = true;
  // Starts inside out, so the first part replaces all six limits. Parts spanning 0 to 2 and 1 to 5
  // in x then give 0 to 5.
  double box[6] = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
  bool any = false;
  for (Obj::ProjectObject* member : Member.get_values()) {
    auto* shape = dynamic_cast<Geom::ShapeFeature*>(member);
    if (!shape || shape->isSuppressed()) continue;
    const std::vector<double> part = shape->getBoundingBox();
    // A part that does not deliver three minima and three maxima is passed over and does not count
    // as measured.
    if (part.size() != 6) continue;
    any = true;
    for (int i = 0; i < 3; ++i) {
      box[i] = std::min(box[i], part[i]);
      box[i + 3] = std::max(box[i + 3], part[i + 3]);
    }
  }
  // With nothing measured the inverted start values must not get out; a unit cube stands in, with
  // a diagonal of about 1.732.
  if (!any) {
    const double unit[6] = {0, 0, 0, 1, 1, 1};
    std::copy(unit, unit + 6, mBox);
  } else {
    std::copy(box, box + 6, mBox);
  }
}

std::vector<double> FemGeometryGroup::getBoundingBox() {
  if (!mBoxValid) recomputeBoundingBox();
  return std::vector<double>(mBox, mBox + 6);
}

double FemGeometryGroup::getBoundingBoxDiagonal() {
  if (!mBoxValid) recomputeBoundingBox();
  // For a box from 0, 0, 0 to 3, 4, 12 this is the root of 9 + 16 + 144, which is 13.
  return std::sqrt((mBox[3] - mBox[0]) * (mBox[3] - mBox[0]) + (mBox[4] - mBox[1]) * (mBox[4] - mBox[1]) +
                   (mBox[5] - mBox[2]) * (mBox[5] - mBox[2]));
}

// --- STL export ------------------------------------------------------------------------------

bool FemGeometryGroup::prepareDirectory(const QString& directory) const {
  // mkpath also creates missing parent directories. The warning appears once per export, as both
  // exports stop when this returns false.
  if (QDir(directory).exists() || QDir().mkpath(directory)) return true;
  Viraz::MsgConsoleSingleton::Instance().Warning(
      "Warning: Cannot save %s to the directory %s! Please check your file access permission.\n",
      "the surface-mesh parts", directory.toUtf8().constData());
  return false;
}

void FemGeometryGroup::writeStl(const QString& path, unsigned int id) const {
  Obj::ProjectObject* member = memberById(id);
  // An unknown id gives a null member, which fails this cast as well; the branches further down
  // tell the two cases apart.
  if (auto* mesh = dynamic_cast<Mesh::MeshFeature*>(member)) {
    mesh->exportSTLFile(path);
    return;
  }
  // Only the surface-mesh parts are written as STL: the file of any other id is not made, and
  // the export says so rather than leave the caller looking for it.
  const QByteArray where = path.toUtf8();
  if (member)
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: the part \"%s\" (ID %u) is no surface-mesh part; %s is not written.\n", member->getObjectName(), id,
        where.constData());
  else
    Viraz::MsgConsoleSingleton::Instance().Warning("Warning: the geometry has no part of ID %u; %s is not written.\n",
                                                   id, where.constData());
}

void FemGeometryGroup::exportSTLFile(const QString& directory, unsigned int id, const QString& fileName) {
  if (!prepareDirectory(directory)) return;
  // Without a file name the id makes the name: id 12 gives Geom12.stl.
  const QString path = fileName.isEmpty() ? directory + QStringLiteral("/Geom%1.stl").arg(id)
                                          : directory + "/" + fileName;
  writeStl(path, id);
}

void FemGeometryGroup::exportSTLFile(const QString& directory, const std::vector<unsigned int>& ids,
                                     const QString& fileName) {
  if (!prepareDirectory(directory)) return;
  // The stem ends at the first dot while the suffix starts after the last. For "part.stl" and
  // three ids the files are part.stl, part2.stl and part3.stl; for "wing.v2.stl" the second file
  // is wing2.stl.
  const int dot = fileName.indexOf('.');
  const QString base = dot < 0 ? fileName : fileName.left(dot);
  const int lastDot = fileName.lastIndexOf('.');
  const QString suffix = lastDot < 0 ? QString() : fileName.mid(lastDot + 1);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    QString path;
    if (fileName.isEmpty()) {
      path = directory + QStringLiteral("/Geom%1.stl").arg(ids[i]);
    } else if (i == 0) {
      path = directory + "/" + fileName;
    } else {
      // The number is the position in ids plus one, not the part id, and it also advances for an
      // id whose file is not written. A name without a dot gets the number alone, as in part2.
      path = directory + "/" + base + QString::number(i + 1) + (suffix.isEmpty() ? QString() : "." + suffix);
    }
    writeStl(path, ids[i]);
  }
}

// --- object protocol -------------------------------------------------------------------------

int FemGeometryGroup::check_input() {
  // Valid needs at least one unsuppressed shape or mesh part and no counted part that fails. A
  // group without such parts is Undefined, which the counter separates from a group where each one
  // passed.
  int counted = 0;
  bool allValid = true;
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (!member || member->isSuppressed()) continue;
    if (!dynamic_cast<Geom::ShapeFeature*>(member) && !dynamic_cast<Mesh::MeshFeature*>(member)) continue;
    ++counted;
    // The loop goes on after a failure, so the remaining parts are still checked and can update
    // their own state.
    if (member->check_input() != Interface::Valid) allValid = false;
  }
  const Interface::eKVObjectState state = counted > 0 && allValid ? Interface::Valid : Interface::Undefined;
  setObjectState(state);
  return state;
}

Obj::ProjectObjectExecReturn* FemGeometryGroup::execute() {
  // The result is not needed here, because check_input has already stored it as the object state.
  check_input();
  return Obj::ProjectObject::execute();
}

void FemGeometryGroup::refreshProperties(bool all) {
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (dynamic_cast<Obj::TopologyFeature*>(member)) member->refreshProperties(all);
  }
  // Refreshing may change the shapes, so the box is left to be measured at the next request.
  mBoxValid = false;
}

void FemGeometryGroup::ExecuteAfterResume() {
  // The ids are looked up in the project, so this has to wait until the objects they name have
  // been read. With stored ids 5, 3, 8 and nested members 3, 5, 6 the order becomes 5, 3, 8, 6; if
  // the project has no object 8, that id drops out.
  if (!mStoredMembers.empty() && mProject) {
    // The stored order, then members read nested but not listed; parts only, each once.
    std::vector<Obj::ProjectObject*> members;
    for (unsigned int id : mStoredMembers) {
      Obj::ProjectObject* object = mProject->get_object(id);
      if (dynamic_cast<Obj::TopologyFeature*>(object) &&
          std::find(members.begin(), members.end(), object) == members.end())
        members.push_back(object);
    }
    for (Obj::ProjectObject* member : Member.get_values()) {
      if (std::find(members.begin(), members.end(), member) == members.end()) members.push_back(member);
    }
    // An object found by id may have been read outside this group, so the parent is set again for
    // the whole list.
    for (Obj::ProjectObject* member : members) member->setParent(this);
    // Raising no event keeps the loading from marking the mesh obsolete through on_changed.
    Member.set_values_no_event(members);
    // Emptied so that a later call does not force the saved order on a group that has been edited
    // since.
    mStoredMembers.clear();
  }
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (member) member->ExecuteAfterResume();
  }
  mBoxValid = false;
  // A change of RefreshShapes makes on_changed measure the box but, unlike a change of Member,
  // leaves the mesh group's state alone.
  RefreshShapes.poke();
}

// The box is made again when it is next asked for: made at once, each part that finishes its
// reading (or changes its units) measured every part of the group again.
void FemGeometryGroup::childChanged(Obj::ProjectObject*) { mBoxValid = false; }

void FemGeometryGroup::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // Another class of object passes on its base properties only. The members are taken over before
  // the box is dropped, so a box measured during the assignment does not survive.
  if (const auto* group = dynamic_cast<const FemGeometryGroup*>(&other)) Member = group->Member;
  mBoxValid = false;
  Obj::ProjectObject::deepCopy(other);
}

void FemGeometryGroup::on_changed(const Obj::Property* property) {
  // A new set of members means that the existing mesh no longer fits the geometry, so the mesh
  // group becomes Obsolete. That part needs a project and is skipped without one, while the box is
  // measured either way.
  if (property == &Member) {
    updateMeshGroupStatus();
    recomputeBoundingBox();
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
    }
  } else if (property == &RefreshShapes) {
    recomputeBoundingBox();
  }
  Obj::ProjectObject::on_changed(property);
}

std::vector<Obj::ProjectObject*> FemGeometryGroup::get_nested_objects() const {
  return nestedMembers(*this);
}

void FemGeometryGroup::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemGeometryGroup");
  std::vector<unsigned int> ids;
  for (const Obj::ProjectObject* member : Member.get_values()) {
    if (member) ids.push_back(member->getObjectId());
  }
  // An empty group writes no attribute; resume then finds no order and ExecuteAfterResume skips
  // the sorting. The inner block also ends the life of the group handle before the base class and
  // the members write below the same path.
  if (!ids.empty()) {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "MemberIds", ids, "Unable to write FemGeometryGroup::MemberIds.");
  }
  Obj::ProjectObject::save(writer, own);
  // Members are written inside this group's own path, where resume looks for them.
  for (Obj::ProjectObject* member : get_nested_objects()) member->save(writer, own);
}

void FemGeometryGroup::resume(Hdf5FileReader& reader, const std::string& path) {
  if (!mProject) return;
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  std::vector<unsigned int> order;
  // Read before the objects are created and kept apart from them, since an id may name an object
  // that has not been read yet.
  Obj::ApplicationDPImporter::resumeAttribute(group, "MemberIds", order);
  std::vector<Obj::ProjectObject*> created;
  Obj::ApplicationDPImporter::parseDocumentObjects(reader, path, mProject, &created);
  std::vector<Obj::ProjectObject*> members;
  for (Obj::ProjectObject* object : created) {
    // A refused object is neither attached to this group nor added to Member; the loop warns and
    // goes on with the next.
    if (!Obj::member_rules::holds(*this, *object)) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: The object '%s' (%s) stored in the geometry group '%s' is no part and stays outside it.\n",
          object->Label.get_value(), object->getTypeId().get_name(), Label.get_value());
      continue;
    }
    members.push_back(object);
  }
  // Held for ExecuteAfterResume; until then Member has the order in which the objects were read.
  mStoredMembers = order;
  for (Obj::ProjectObject* member : members) member->setParent(this);
  // Set without an event for the same reason as in ExecuteAfterResume: reading is no edit.
  Member.set_values_no_event(members);
  mBoxValid = false;
  Obj::ProjectObject::resume(reader, path);
}

void FemGeometryGroup::save_jsonDB(Json::Value& value) {
  // Gives the identity of the group and not its members.
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemGeometryGroup";
  value["label"] = Label.get_value();
}

}  // namespace Fem
