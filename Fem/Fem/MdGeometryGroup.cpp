/*
 * Keeps the parts of a molecular-dynamics model in one list, Member, and answers questions about
 * them by object id: suppression, names, meshed and rigid flags, shapes and centres. It also
 * writes parts as STL files, with one routine doing the writing and two export calls choosing the
 * file names. A change of the list runs through on_changed, which tells the mesh group which parts
 * remain and marks it obsolete. Saving nests the members inside the group's own HDF5 group, and
 * resume rebuilds the list from there without that event, so that a loaded mesh keeps its state.
 */
#include "MdGeometryGroup.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "DocumentInfo.h"
#include "Fem/MdKeyObjectHooks.h"
#include "Fem/ProjectMd.h"
#include "ExceptionHandler.h"
#include "Geom/GeometryShape.h"
#include "Geom/ShapeFeature.h"
#include "Hdf5FileWriter.h"
#include "Mesh/MeshFeature.h"
#include "PersistenceHelpers.h"
#include "TopologyFeature.h"
#include "Fem/FemNestedMembers.h"

KV_PROPERTY_SOURCE(Md::MdGeometryGroup, Obj::ProjectObject)

namespace Md {

MdGeometryGroup::MdGeometryGroup() {
  mVersion = 1;
  Member.set_container(this);
  RefreshShapes.set_container(this);
  // Set without an event, as the object is still being built.
  RefreshShapes.set_value_no_event(0);
  KV_ADD_PROPERTY(Member, "Member", "Definition", Obj::Prop_None, "All objects belonging to the geometry group");
  KV_ADD_PROPERTY(RefreshShapes, "RefreshShapes", "Definition", Obj::Prop_None, "Refresh shapes");
  Member.setStatus(Obj::Property::Hidden, true);
  RefreshShapes.setStatus(Obj::Property::Hidden, true);
  Suppressed.setStatus(Obj::Property::Hidden, true);
  mObjectState = Interface::Valid;
}

MdGeometryGroup::~MdGeometryGroup() = default;

// --- membership --------------------------------------------------------------------------------

void MdGeometryGroup::addObject(Obj::ProjectObject* object) {
  // The parent is set before the list changes, so that whatever reacts to the change of Member
  // finds the new part already in its place in the tree. Null is ignored; a part that is already
  // listed is not looked for.
  if (!object) return;
  object->setParent(this);
  Member.add_value(object);
}

void MdGeometryGroup::addObjects(const std::vector<Obj::ProjectObject*>& objects) {
  for (Obj::ProjectObject* object : objects) addObject(object);
}

// Returns suppressed members too; callers that care must ask for themselves. A null entry in the
// list is passed over.
Obj::ProjectObject* MdGeometryGroup::memberById(unsigned int id) const {
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && member->getObjectId() == id) return member;
  return nullptr;
}

// False for an empty group as well as for one whose parts are all suppressed.
bool MdGeometryGroup::hasUnsuppressedGeom() const {
  const auto& members = Member.get_values();
  return std::any_of(members.begin(), members.end(), [](const Obj::ProjectObject* m) { return m && !m->isSuppressed(); });
}

void MdGeometryGroup::getUnsuppressedParts(std::vector<Obj::ProjectObject*>& parts) const {
  parts.clear();
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && !member->isSuppressed()) parts.push_back(member);
}

std::vector<unsigned int> MdGeometryGroup::getUnsuppressedPartIds() const {
  std::vector<unsigned int> ids;
  for (const Obj::ProjectObject* member : Member.get_values())
    if (member && !member->isSuppressed()) ids.push_back(member->getObjectId());
  return ids;
}

// The two lists run parallel: names[i] belongs to ids[i]. Both are emptied first, so false leaves
// them empty.
bool MdGeometryGroup::getUnsuppressedPartIdNames(std::vector<unsigned int>& ids, std::vector<std::string>& names) const {
  ids.clear();
  names.clear();
  for (const Obj::ProjectObject* member : Member.get_values()) {
    if (!member || member->isSuppressed()) continue;
    ids.push_back(member->getObjectId());
    names.emplace_back(member->Label.get_value());
  }
  return !ids.empty();
}

// An unknown id gives the text "NoName", not an empty string, so a caller cannot detect a missing
// part by testing for emptiness.
std::string MdGeometryGroup::getPartNameById(unsigned int id) const {
  const Obj::ProjectObject* member = memberById(id);
  return member ? std::string(member->Label.get_value()) : std::string("NoName");
}

// --- meshed and rigid flags ----------------------------------------------------------------------

void MdGeometryGroup::setMeshedForAllParts(bool meshed) {
  // Members that are not topology features carry no such flag and are passed over; suppressed
  // parts are set like the others.
  for (Obj::ProjectObject* member : Member.get_values())
    if (auto* feature = dynamic_cast<Obj::TopologyFeature*>(member)) feature->isMeshed = meshed;
}

// Ids that match no part are ignored. The inner loop stops at the first match, since an id stands
// for one object.
void MdGeometryGroup::setMeshedParts(const std::vector<unsigned int>& ids, bool meshed) {
  for (unsigned int id : ids) {
    for (Obj::ProjectObject* member : Member.get_values()) {
      auto* feature = dynamic_cast<Obj::TopologyFeature*>(member);
      if (feature && feature->getObjectId() == id) {
        feature->isMeshed = meshed;
        break;
      }
    }
  }
}

// Leaves out suppressed parts and members without a meshed flag. An empty list is therefore not
// the same as IsAllMeshed, which gives false for an unsuppressed member that has no such flag, and
// for an empty group.
std::vector<unsigned int> MdGeometryGroup::getUnmeshedPartIds() const {
  std::vector<unsigned int> ids;
  for (const Obj::ProjectObject* member : Member.get_values()) {
    const auto* feature = dynamic_cast<const Obj::TopologyFeature*>(member);
    if (feature && !feature->isSuppressed() && !feature->isMeshed) ids.push_back(feature->getObjectId());
  }
  return ids;
}

bool MdGeometryGroup::IsAllMeshed() const {
  // Without this an empty group would fall through the loop and count as fully meshed.
  if (Member.get_values().empty()) return false;
  for (const Obj::ProjectObject* member : Member.get_values()) {
    // Suppressed parts do not hold the answer back: one meshed part and one suppressed, unmeshed
    // part give true.
    if (!member || member->isSuppressed()) continue;
    const auto* feature = dynamic_cast<const Obj::TopologyFeature*>(member);
    if (!feature || !feature->isMeshed) return false;
  }
  return true;
}

// Unlike IsAllMeshed it does not ask for suppression, so a suppressed part with a mesh is enough.
bool MdGeometryGroup::IsAnyMeshed() const {
  for (const Obj::ProjectObject* member : Member.get_values()) {
    const auto* feature = dynamic_cast<const Obj::TopologyFeature*>(member);
    if (feature && feature->isMeshed) return true;
  }
  return false;
}

bool MdGeometryGroup::isRigidBody(unsigned int id) const {
  const auto* feature = dynamic_cast<const Obj::TopologyFeature*>(memberById(id));
  return feature && feature->RigidBody.get_value();
}

// --- geometry of the parts -------------------------------------------------------------------------

void MdGeometryGroup::getShapesByPartIds(const std::vector<unsigned int>& ids, std::vector<TopoDS_Shape>& shapes) const {
  // Ids that are unknown or belong to a part without a shape are skipped, so the result can be
  // shorter than ids and must not be matched by index: of 4, 9 and 12, with 9 a mesh, two shapes
  // come back and the second belongs to 12.
  shapes.clear();
  for (unsigned int id : ids)
    if (auto* shape = dynamic_cast<Geom::ShapeFeature*>(memberById(id))) shapes.push_back(shape->Shape.get_value());
}

// Handles the two kinds of part, shape and mesh. The coordinates are zeroed first, so an unknown
// id returns false with the origin and not with old numbers.
bool MdGeometryGroup::getPartCenterById(unsigned int id, double& x, double& y, double& z) const {
  x = y = z = 0.0;
  Obj::ProjectObject* member = memberById(id);
  if (auto* shape = dynamic_cast<Geom::ShapeFeature*>(member)) return shape->getCenter(x, y, z);
  if (auto* mesh = dynamic_cast<Mesh::MeshFeature*>(member)) {
    mesh->getCenter(x, y, z);
    return true;
  }
  return false;
}

// mkpath also creates missing parent directories. The warning is given here, so callers just
// return false.
bool MdGeometryGroup::prepareDirectory(const QString& directory, const QString& fileName) const {
  if (QDir(directory).exists() || QDir().mkpath(directory)) return true;
  Viraz::MsgConsoleSingleton::Instance().Warning(
      "Warning: Cannot save %s to the directory %s! Please check your file access permission.\n",
      fileName.toUtf8().constData(), directory.toUtf8().constData());
  return false;
}

// Separates two ways of writing no file: NoSurface, where the part has nothing to write, and
// Failed, where the writing went wrong and the message is already out. The export calls treat the
// first as a warning and the second as an error.
MdGeometryGroup::StlWrite MdGeometryGroup::writeStl(const QString& path, unsigned int id) const {
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  Obj::ProjectObject* member = memberById(id);
  if (auto* mesh = dynamic_cast<Mesh::MeshFeature*>(member)) {
    if (mesh->Mesh.get_value().countFacets() == 0) return StlWrite::NoSurface;
    // The writer's error has no reason of the system's: the one its failed write left is added.
    errno = 0;
    try {
      mesh->exportSTLFile(path);
    } catch (const Viraz::ExceptionHandler& e) {
      // Kept before the console call, since building and printing the message may change errno.
      const int why = errno;
      console.Error("Error: cannot write stl file %s: %s%s%s\n", path.toUtf8().constData(), e.what(),
                    why != 0 ? ": " : "", why != 0 ? std::strerror(why) : "");
      return StlWrite::Failed;
    }
    // The writer returned without an error, yet success is reported only if there is a file.
    return QFile::exists(path) ? StlWrite::Written : StlWrite::NoSurface;
  }
  auto* feature = dynamic_cast<Geom::ShapeFeature*>(member);
  if (!feature || feature->Shape.get_value().IsNull()) return StlWrite::NoSurface;
  // A shape made of edges or points alone has no face to triangulate; it is stopped here before a
  // file is begun.
  if (!TopExp_Explorer(feature->Shape.get_value(), TopAbs_FACE).More()) return StlWrite::NoSurface;
  // The writer picks STL by the suffix; a file name with another suffix is written as STL
  // under a name of its own first and then takes the given name.
  const bool stl = path.endsWith(QStringLiteral(".stl"), Qt::CaseInsensitive);
  // The C calls below, such as rename, need the name in the encoding of the file system, not as a
  // QString.
  const std::string given = QFile::encodeName(path).toStdString();
  // That name lies beside the file the given one leads to (a symbolic link there stays), and is
  // cut to fit where the given name is long; it replaces that file by a rename, and only a
  // regular file or nothing is replaced.
  const std::string replaced = Viraz::DocumentInfo::save_target(given);
  // A name ending in .stl, in any case, is written directly. Any other goes to the temporary name
  // in the same directory, because rename cannot move a file from one file system to another.
  const std::string target = stl ? given : Viraz::DocumentInfo::temporary_beside(replaced, ".", ".stl");
  std::string refusal;
  // Asked before the export, so that a refused target costs no triangulation and leaves no
  // temporary file.
  if (!stl && !Viraz::DocumentInfo::may_replace_by_save(given, &refusal)) {
    console.Warning("Warning: cannot replace %s: %s\n", given.c_str(), refusal.c_str());
    return StlWrite::Failed;
  }
  try {
    Geom::GeometryShape(feature->Shape.get_value()).write(target.c_str());
  } catch (const Viraz::ExceptionHandler& e) {
    // The shape writer's error names the file and the system's reason.
    console.Error("%s\n", e.what());
    return StlWrite::Failed;
  }
  if (stl) return QFile::exists(path) ? StlWrite::Written : StlWrite::NoSurface;
  // The file keeps the group and permissions of the one it replaces.
  Viraz::DocumentInfo::take_save_rights(target, replaced);
  // Asked again, as the target may have changed while the shape was written. If the answer is no,
  // the rename is not tried.
  if (!Viraz::DocumentInfo::may_replace_by_save(given) || std::rename(target.c_str(), replaced.c_str()) != 0) {
    // Read before the unlink, which removes the temporary file and may set errno itself. A value
    // of 0 means that the system gave no reason, and the fixed text takes its place.
    const int why = errno;
    ::unlink(target.c_str());
    console.Error("Error: cannot write stl file %s: %s\n", given.c_str(), why != 0 ? std::strerror(why) : "it cannot be replaced");
    return StlWrite::Failed;
  }
  return StlWrite::Written;
}

// A part without a surface gives a warning but still counts as success; false means that the
// directory or the file could not be written. With an empty file name, part 7 goes to Geom7.stl.
bool MdGeometryGroup::exportSTLFile(const QString& directory, unsigned int id, const QString& fileName) {
  if (!prepareDirectory(directory, fileName)) return false;
  const QString path =
      fileName.isEmpty() ? directory + QStringLiteral("/Geom%1.stl").arg(id) : directory + "/" + fileName;
  const StlWrite written = writeStl(path, id);
  if (written == StlWrite::NoSurface)
    Viraz::MsgConsoleSingleton::Instance().Warning("Warning: the part %u has no surface to write to %s.\n", id,
                                                   path.toUtf8().constData());
  return written != StlWrite::Failed;
}

bool MdGeometryGroup::exportSTLFile(const QString& directory, const std::vector<unsigned int>& ids,
                                    const QString& fileName) {
  // Tested once before the loop, so that a directory that cannot be made gives one warning and not
  // one for each part.
  if (!prepareDirectory(directory, fileName)) return false;
  // Splits at the last dot, so "a.b.stl" becomes "a.b" and ".stl"; a name without a dot has an
  // empty suffix.
  const int lastDot = fileName.lastIndexOf('.');
  const QString base = lastDot < 0 ? fileName : fileName.left(lastDot);
  const QString suffix = lastDot < 0 ? QString() : fileName.mid(lastDot);
  bool all = true;
  // The first part takes the name as given and later ones get their position before the suffix:
  // "part.stl" with three ids gives part.stl, part2.stl and part3.stl. With an empty name the id
  // is used instead. A failure is remembered, but the remaining parts are still written.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    QString name;
    if (fileName.isEmpty()) name = QStringLiteral("Geom%1.stl").arg(ids[i]);
    else if (i == 0) name = fileName;
    else name = base + QString::number(i + 1) + suffix;
    if (!exportSTLFile(directory, ids[i], name)) all = false;
  }
  return all;
}

void MdGeometryGroup::updateMeshGroupStatus() {
  auto* project = dynamic_cast<ProjectMd*>(get_project());
  // A project without a mesh group has nothing to bring up to date. The hook below may be unset
  // too, and is then skipped.
  if (!project || !project->getMeshGroup()) return;
  if (MdKeyObjectHooks::instance().updateMeshStatus)
    MdKeyObjectHooks::instance().updateMeshStatus(*project->getMeshGroup(), getUnsuppressedPartIds());
}

// --- object protocol -------------------------------------------------------------------------------

int MdGeometryGroup::check_input() {
  const Fem::MemberWalk walk(*this);
  // If the walk over the members is not entered, the state already held is returned and no member
  // is visited.
  if (!walk.entered()) return getObjectState();
  if (Member.get_values().empty()) {
    setObjectState(Interface::Undefined);
    return Interface::Undefined;
  }
  // Counts the unsuppressed parts that have a shape. A group that holds nothing but meshes, or
  // whose parts are all suppressed, ends with 0 and is Undefined like an empty one.
  int counted = 0;
  bool failed = false;
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (!member || member->isSuppressed() || !dynamic_cast<Geom::ShapeFeature*>(member)) continue;
    ++counted;
    // The loop goes on after a failure, so that the remaining parts get their own state checked as
    // well.
    if (member->check_input() != Interface::Valid) failed = true;
  }
  const Interface::eKVObjectState state = !failed && counted > 0 ? Interface::Valid : Interface::Undefined;
  setObjectState(state);
  return state;
}

Obj::ProjectObjectExecReturn* MdGeometryGroup::execute() {
  // Run for the state it sets; its result does not keep the base class from executing.
  check_input();
  return Obj::ProjectObject::execute();
}

void MdGeometryGroup::on_changed(const Obj::Property* property) {
  // Adding or removing parts makes the existing mesh out of date. Inside a project the group is
  // marked dirty and the mesh group obsolete, which resume avoids by setting the list without an
  // event.
  if (property == &Member) {
    updateMeshGroupStatus();
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
    }
  }
  Obj::ProjectObject::on_changed(property);
}

void MdGeometryGroup::refreshProperties(bool all) {
  const Fem::MemberWalk walk(*this);
  if (!walk.entered()) return;
  for (Obj::ProjectObject* member : Member.get_values())
    if (dynamic_cast<Obj::TopologyFeature*>(member)) member->refreshProperties(all);
}

void MdGeometryGroup::ExecuteAfterResume() {
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->ExecuteAfterResume();
  // Comes after the loop, when the members have done their own work after loading, so that a
  // reaction to it finds them complete.
  RefreshShapes.poke();
}

void MdGeometryGroup::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // The list is assigned as it stands: no member is cloned and no parent is set in this method.
  if (const auto* group = dynamic_cast<const MdGeometryGroup*>(&other)) Member = group->Member;
  Obj::ProjectObject::deepCopy(other);
}

std::vector<Obj::ProjectObject*> MdGeometryGroup::get_nested_objects() const { return Fem::nestedMembers(*this); }

void MdGeometryGroup::save(Hdf5FileWriter& writer, const std::string& path) {
  // The group is named after the object id, which keeps it apart from others under the same path.
  const std::string own = Obj::persist::childPath(path, "Obj", getObjectId());
  {
    Hdf5ErrorHandlerResource quiet;
    HdfUtilities::createGroups(own, writer.getFileHandle(), true);
  }
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "ClassType", std::string(getTypeId().get_name()),
                                        "Unable to write MdGeometryGroup::ClassType.");
  }
  Obj::ProjectObject::save(writer, own);
  // The members go below the group's own path, where resume looks for them; under the parent's
  // path they would not be read back as parts of this group.
  for (Obj::ProjectObject* member : get_nested_objects()) member->save(writer, own);
}

void MdGeometryGroup::resume(Hdf5FileReader& reader, const std::string& path) {
  if (!mProject || !Obj::persist::groupAt(reader, path)) return;
  std::vector<Obj::ProjectObject*> created;
  // Creates the stored objects in the project and lists them in created, but does not make them
  // members; the loop below does.
  Obj::ApplicationDPImporter::parseDocumentObjects(reader, path, mProject, &created);
  // Read with the project: the mesh group and the solution keep the states they were stored with.
  std::vector<Obj::ProjectObject*> members = Member.get_values();
  for (Obj::ProjectObject* object : created) {
    // Set by hand because addObject is not used here: its add_value is the ordinary way to change
    // the list, while loading needs the silent one.
    object->setParent(this);
    members.push_back(object);
  }
  // The list is set in one go, with members that were there before kept in front of the ones just
  // read.
  Member.set_values_no_event(members);
}

// Writes the identity of the group alone; its parts are not listed here.
void MdGeometryGroup::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = getTypeId().get_name();
  value["label"] = Label.get_value();
}

}  // namespace Md
