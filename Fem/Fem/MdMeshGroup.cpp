#include "MdMeshGroup.h"

#include <algorithm>
#include <memory>

#include <json/json.h>

#include <QDir>

#include "Application.h"
#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/FemUtilities.h"
#include "Fem/MdGeometryGroup.h"
#include "Fem/MdMeshGroupHelper.h"
#include "Fem/MdMeshSettings.h"
#include "Fem/ProjectMd.h"
#include "Geom/ShapeFeature.h"
#include "Hdf5FileWriter.h"
#include "MeshComponents.h"
#include "MeshHypSettings.h"
#include "PersistenceHelpers.h"
#include "UnitsHub.h"
#include "Fem/FemNestedMembers.h"

KV_PROPERTY_SOURCE(Md::MdMeshGroup, Obj::ProjectObject)

namespace Md {

namespace {

Viraz::MsgConsoleSingleton& console() { return Viraz::MsgConsoleSingleton::Instance(); }

/// The project's MD geometry group, or null.
MdGeometryGroup* geometryOf(const Obj::ProjectObject& object) {
  auto* project = dynamic_cast<ProjectMd*>(object.get_project());
  return project ? project->getMdGeometryGroup() : nullptr;
}

}  // namespace

MdMeshGroup::MdMeshGroup() {
  for (Obj::Property* p :
       std::initializer_list<Obj::Property*>{&Nodes, &Volumes, &ExteriorFaces, &ExteriorEdges, &Member})
    p->set_container(this);
  KV_ADD_PROPERTY(Nodes, "Nodes", "Statistics", Obj::Prop_ReadOnly, "Number of nodes");
  KV_ADD_PROPERTY(Volumes, "Volumes", "Statistics", Obj::Prop_ReadOnly, "Number of volumes");
  KV_ADD_PROPERTY(ExteriorFaces, "Exterior Faces", "Statistics", Obj::Prop_ReadOnly, "Number of element faces");
  KV_ADD_PROPERTY(ExteriorEdges, "Exterior Edges", "Statistics", Obj::Prop_ReadOnly, "Number of exterior element edges");
  KV_ADD_PROPERTY(Member, "Member", "MeshGroup member", Obj::Prop_None, "All objects belonging to the MeshGroup");
  Member.setStatus(Obj::Property::Hidden, true);
  Suppressed.setStatus(Obj::Property::Hidden, true);
  mHelper = new MdMeshGroupHelper(this);
  mVersion = 2;
  mObjectState = Interface::Undefined;
  if (kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton) mLengthUnit = hub->getDefaultUnitType(kvUnit::kvqLength);
}

MdMeshGroup::~MdMeshGroup() { delete mHelper; }

std::vector<Obj::ProjectObject*> MdMeshGroup::get_nested_objects() const { return Fem::nestedMembers(*this); }

kvMsh::MeshComponents* MdMeshGroup::getMeshComponents() const { return mHelper->getMeshComponents(); }

void MdMeshGroup::setStatistics(long nodes, long volumes, long faces, long edges, bool notify) {
  if (notify) {
    Nodes.set_value(nodes);
    Volumes.set_value(volumes);
    ExteriorFaces.set_value(faces);
    ExteriorEdges.set_value(edges);
  } else {
    Nodes.set_value_no_event(nodes);
    Volumes.set_value_no_event(volumes);
    ExteriorFaces.set_value_no_event(faces);
    ExteriorEdges.set_value_no_event(edges);
  }
}

// --- status ----------------------------------------------------------------------------------

int MdMeshGroup::check_input() {
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (!member || member->isSuppressed()) continue;
    if (member->check_input() == Interface::Error) {
      setObjectState(Interface::Error);
      return Interface::Error;
    }
  }
  if (IsAllMeshed()) {
    // Every part has a mesh, but a change put them out of date.
    if (mOutOfDate) {
      setObjectState(Interface::Obsolete);
      return Interface::Obsolete;
    }
    setObjectState(Interface::Valid);
    return updateObjectState();
  }
  setObjectState(Interface::Undefined);
  return Interface::Undefined;
}

int MdMeshGroup::updateObjectState() {
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (!member || member->isSuppressed()) continue;
    const int state = member->getObjectState();
    if (state < Interface::Valid) {
      setObjectState(static_cast<Interface::eKVObjectState>(state));
      return state;
    }
  }
  return Interface::Valid;
}

void MdMeshGroup::updateStatusByPartIds(const std::vector<unsigned int>& ids) {
  if (ids.empty() || !mHelper->hasMesh()) {
    setObjectState(Interface::Undefined);
    return;
  }
  std::vector<unsigned int> meshed = getMeshedPartIds();
  if (meshed.empty()) {
    setObjectState(Interface::Error);
    return;
  }
  std::vector<unsigned int> given = ids;
  std::sort(given.begin(), given.end());
  std::sort(meshed.begin(), meshed.end());
  if (given == meshed) {
    setObjectState(static_cast<Interface::eKVObjectState>(4));
  } else {
    clearConsolidatedMesh();
    setObjectState(Interface::Undefined);
  }
}

Obj::ProjectObjectExecReturn* MdMeshGroup::execute() {
  if (!IsAllMeshed()) check_input();
  return Obj::ProjectObject::StdReturn;
}

bool MdMeshGroup::meshIfNeed() {
  if (IsAllMeshed()) return true;
  execute();
  return false;
}

// --- meshing ---------------------------------------------------------------------------------

unsigned int MdMeshGroup::run_global_mesh() {
  auto* project = dynamic_cast<ProjectMd*>(get_project());
  if (!project) return 0;
  const QString folder = project->CreateProjectDirectoryIfNeed();
  setPath(project->getProjectFolder());
  unsigned int result = 5;
  if (folder.isEmpty()) {
    console().Error("Error: Cannot save project files to %s!.\n", "(no project folder)");
  } else {
    // A host's event loop may remove the group while the mesher runs: the run then ends here.
    const QString path = mPath;
    const std::shared_ptr<const bool> alive = mHelper->liveness();
    // The host's event loop runs while the mesher does: a change of the model meanwhile is not
    // in the files the mesher meshes.
    mMeshChange.begin();
    result = mHelper->run_global_mesh(path);
    if (!*alive) return result;
    mMeshChange.end();
  }
  const bool changed = mMeshChange.takeChanged();
  // The run meshed every part again from the model as it is (as it was when the run started).
  if (result == 1 && mOutOfDate) mOutOfDate = false;
  check_input();
  // Meshes of the model as it was before a change are out of date, as after a change once the
  // run ended: no part counts as meshed, so that the next run meshes them all again, and a
  // reopened project does not read these meshes back as meshed.
  if (result == 1 && changed && IsAnyMeshed()) {
    Fem::RunModelChange::warnMeshesOutOfDate();
    mMeshed = false;
    setMeshedForAllParts(false);
    setObjectState(Interface::Obsolete);
  }
  return result;
}

void MdMeshGroup::markOutOfDate() {
  mOutOfDate = true;
  setObjectState(Interface::Obsolete);
}

bool MdMeshGroup::updateAfterMesh() {
  // The files read now are the run's: what their reading changes changes no model.
  mMeshChange.end();
  console().Log("Loading the generated meshes...\n");
  return importFEMesh(getPath());
}

bool MdMeshGroup::importFEMesh(const QString& folder) {
  // Meshes that give no part its counts (every part suppressed while the mesher ran, say) are a
  // failed import: the counts and flags stay those of the last run, and a run is not told as
  // meshed after these errors. What needs no mesh is asked first, so that such an import leaves
  // the meshes held as they were, beside the last run's files that the failed run gives back.
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  if (!mHelper->getUnsuppressedPartIdNames(ids, names) && !mHelper->getGeometryGroupObject()) {
    console().Error("Error: Cannot access geometry information.\n");
    return false;
  }
  if (ids.empty() || ids.size() != names.size()) {
    console().Error("Error: No qualified mesh generated.\n");
    return false;
  }
  if (std::string why; mHelper->importFEMesh(folder, &why) != 1) {
    Fem::FemUtilities::reportUnreadMeshes(folder, why);
    return false;
  }
  // From here on the meshes read are the group's, made in the session's length unit.
  mMeshLengthUnit = mLengthUnit;
  std::vector<unsigned int> nodes, volumes, faces, edges;
  mHelper->getMeshStatistics(ids, nodes, volumes, faces, edges);
  if (nodes.size() != ids.size() || volumes.size() != ids.size() || faces.size() != ids.size() ||
      edges.size() != ids.size()) {
    console().Error("Error: Mesh data dismatch.\n");
    return false;
  }
  if (!get_project()) return true;
  auto sum = [](const std::vector<unsigned int>& v) {
    long total = 0;
    for (unsigned int n : v) total += n;
    return total;
  };
  setStatistics(sum(nodes), sum(volumes), sum(faces), sum(edges), false);
  markPartsByTheirMeshes(ids, folder);
  return true;
}

void MdMeshGroup::markPartsByTheirMeshes(const std::vector<unsigned int>& ids, const QString& folder) {
  // A shape part whose mesh file is not in the folder (the mesher left it out, or it went since)
  // has no mesh: it is not meshed, so that the next run meshes it again. Other parts (a mesh
  // part is its own mesh) are not meshed by a run.
  Obj::Project* project = get_project();
  std::vector<unsigned int> meshed, missing;
  for (unsigned int id : ids) {
    const bool shape = project && dynamic_cast<Geom::ShapeFeature*>(project->get_object(id));
    (!shape || isPartMeshed(id) ? meshed : missing).push_back(id);
  }
  for (unsigned int id : missing) {
    Obj::ProjectObject* part = project ? project->get_object(id) : nullptr;
    console().Warning("Warning: The mesh of part \"%s\" (ID=%u) is not in %s; the part is not meshed.\n",
                      part ? part->Label.get_value() : "", id, folder.toUtf8().constData());
  }
  setMeshedParts(missing, false);
  setMeshedParts(meshed, true);
  mMeshed = IsAllMeshed();
}

void MdMeshGroup::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || mLengthUnit == kvUnit::UNIT_NONE) return;
  double length = 1.0;
  kvUnit::UnitType unit = mLengthUnit;
  if (!hub->updateValueUnitBySystem(kvUnit::kvqLength, units, length, unit) || unit == mLengthUnit) return;
  mLengthUnit = unit;
  // The meshes hold their coordinates as numbers of the length unit they were made in, while
  // the parts' shapes go over to the new unit and keep their size: a mesh kept as it is would
  // stand a thousand times too large or too small beside its parts. The parts are meshed again,
  // and a reopened project does not read the old mesh files back as meshed.
  if (!IsAnyMeshed() && !mMeshed) return;
  mMeshed = false;
  setMeshedForAllParts(false);
  setObjectState(Interface::Obsolete);
  setDirty(true);
  console().Warning("Warning: The mesh of \"%s\" was made in another length unit; it is out of date until the parts are "
                    "meshed again.\n",
                    Label.get_value());
}

void MdMeshGroup::clearGeneratedMesh() {
  mHelper->removeAllMeshData();
  mMeshed = false;
  mOutOfDate = false;
  setStatistics(0, 0, 0, 0, true);
  setMeshedForAllParts(false);
}

void MdMeshGroup::removeGeneratedMesh(const std::vector<unsigned int>& ids) {
  mHelper->removeMeshData(ids);
  mMeshed = false;
  Nodes.set_value_no_event(0);
  Volumes.set_value_no_event(0);
  ExteriorFaces.set_value(0L);
  ExteriorEdges.set_value(0L);
  setMeshedParts(ids, false);
  check_input();
}

void MdMeshGroup::releaseObject(const Obj::ProjectObject& removed) {
  // The mesh of a removed part is no part's: it goes, and its counts with it, as a read of the
  // meshes drops it. The group whose last mesh went is meshed no more, and is saved so: a
  // reopened project found no part to load a mesh for and said it failed.
  if (&removed == this || !mHelper->hasMesh()) return;
  if (dynamic_cast<const MdGeometryGroup*>(&removed)) {
    // The parts of a removed geometry group are no longer the project's parts.
    if (geometryOf(*this)) return;
    mHelper->removeAllMeshData();
  } else {
    const unsigned int id = removed.getObjectId();
    if (!mHelper->getMeshComponents() || !mHelper->getMeshComponents()->has_mesh_data(id)) return;
    std::vector<unsigned int> nodes, volumes, faces, edges;
    mHelper->getMeshStatistics({id}, nodes, volumes, faces, edges);
    mHelper->removeMeshData({id});
    const auto less = [](const Obj::PropertyInteger& held, const std::vector<unsigned int>& gone) {
      return std::max(0L, held.get_value() - static_cast<long>(gone.empty() ? 0 : gone.front()));
    };
    if (mHelper->hasMesh()) {
      setStatistics(less(Nodes, nodes), less(Volumes, volumes), less(ExteriorFaces, faces), less(ExteriorEdges, edges),
                    false);
      return;
    }
  }
  mMeshed = false;
  mOutOfDate = false;
  setStatistics(0, 0, 0, 0, false);
}

// --- the parts -------------------------------------------------------------------------------

std::vector<unsigned int> MdMeshGroup::getUnsuppressedParts() const {
  MdGeometryGroup* geometry = geometryOf(*this);
  return geometry ? geometry->getUnsuppressedPartIds() : std::vector<unsigned int>();
}

bool MdMeshGroup::IsAllMeshed() const {
  MdGeometryGroup* geometry = geometryOf(*this);
  return geometry && geometry->IsAllMeshed();
}

bool MdMeshGroup::IsAnyMeshed() const {
  MdGeometryGroup* geometry = geometryOf(*this);
  return geometry && geometry->IsAnyMeshed();
}

std::vector<unsigned int> MdMeshGroup::getUnmeshedPartIds() const {
  MdGeometryGroup* geometry = geometryOf(*this);
  return geometry ? geometry->getUnmeshedPartIds() : std::vector<unsigned int>();
}

void MdMeshGroup::setMeshedForAllParts(bool flag) {
  if (MdGeometryGroup* geometry = geometryOf(*this)) geometry->setMeshedForAllParts(flag);
}

void MdMeshGroup::setMeshedParts(const std::vector<unsigned int>& ids, bool flag) {
  if (MdGeometryGroup* geometry = geometryOf(*this)) geometry->setMeshedParts(ids, flag);
}

// --- the meshes ------------------------------------------------------------------------------

bool MdMeshGroup::isPartMeshed(unsigned int id) const { return getMeshComponents()->has_mesh_data(id); }

bool MdMeshGroup::arePartsMeshed(const std::vector<unsigned int>& ids) const {
  return ids.empty() || getMeshComponents()->has_mesh_data(ids);
}

std::vector<unsigned int> MdMeshGroup::getMeshedPartIds() const {
  std::vector<unsigned int> ids;
  getMeshComponents()->getMeshedPartIds(ids);
  return ids;
}

kvMsh::KorvanMesh* MdMeshGroup::getKorvanMesh(unsigned int id) const { return getMeshComponents()->get_kmesh(id); }

kvMsh::FEDisplayMesh* MdMeshGroup::getConsolidatedDisplayMesh() const {
  kvMsh::MeshComponents* components = getMeshComponents();
  return components->hasMesh() ? components->consolidatedMesh : nullptr;
}

void MdMeshGroup::clearConsolidatedMesh() { mHelper->clearConsolidatedMesh(); }

unsigned int MdMeshGroup::getRigidBodyNodeId(unsigned int id, bool single) const {
  return mHelper->getRigidBodyNodeId(id, single);
}

void MdMeshGroup::getRigidBodyNode(unsigned int id, unsigned int& nodeId, double& x, double& y, double& z) const {
  mHelper->getRigidBodyNode(id, nodeId, x, y, z);
}

void MdMeshGroup::exportMesh(const QString& file, const QString& format) {
  // The meshes hold the numbers of the length unit they were made in, the parts' boxes and the
  // file's readers those of the session's: after a switch the file would stand at another size.
  if (mMeshLengthUnit != kvUnit::UNIT_NONE && mMeshLengthUnit != mLengthUnit && !getMeshedPartIds().empty()) {
    console().Error("Error: The mesh is not exported to %s: the mesh of \"%s\" was made in another length unit and "
                    "would be written at another size: mesh the parts again.\n",
                    file.toUtf8().constData(), Label.get_value());
    return;
  }
  mHelper->exportMesh(file, format);
}

// --- settings --------------------------------------------------------------------------------

Obj::ProjectObject* MdMeshGroup::getMeshSettingsObject() const {
  for (Obj::ProjectObject* member : Member.get_values())
    if (dynamic_cast<MdMeshSettings*>(member)) return member;
  return nullptr;
}

void MdMeshGroup::getGlobalMeshSettings(kvMsh::MeshHypSettings& settings) const {
  for (Obj::ProjectObject* member : Member.get_values()) {
    auto* mesh = dynamic_cast<MdMeshSettings*>(member);
    if (!mesh || mesh->isSuppressed()) continue;
    settings.maxElemSize = mesh->MaximumSize.get_value();
    settings.secondOrder = mesh->Quadratic.get_value();
    settings.optimize = mesh->Optimize.get_value();
    settings.fineness = static_cast<unsigned int>(std::max(0L, mesh->MeshDensity.get_value()));
    if (settings.fineness == 5) {
      settings.growthRate = mesh->GrowthRate.get_value();
      settings.segPerEdge = static_cast<unsigned int>(std::max(0.0, mesh->SegmentsPerEdge.get_value()));
      settings.segPerRadius = static_cast<unsigned int>(std::max(0.0, mesh->SegmentsPerRadius.get_value()));
    }
    return;
  }
}

int MdMeshGroup::getElementOrderSetting() const {
  kvMsh::MeshHypSettings settings;
  getGlobalMeshSettings(settings);
  return 1 + (settings.secondOrder ? 1 : 0);
}

// --- changes ---------------------------------------------------------------------------------

void MdMeshGroup::on_changed(const Obj::Property* property) {
  check_input();
  Obj::ProjectObject::on_changed(property);
}

void MdMeshGroup::refreshProperties(bool notify) {
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->refreshProperties(notify);
  Obj::ProjectObject::refreshProperties(notify);
}

void MdMeshGroup::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* source = dynamic_cast<const MdMeshGroup*>(&other)) {
    setStatistics(source->Nodes.get_value(), source->Volumes.get_value(), source->ExteriorFaces.get_value(),
                  source->ExteriorEdges.get_value(), false);
    mQuadratic = source->mQuadratic;
  }
  Obj::ProjectObject::deepCopy(other);
}

// --- storage ---------------------------------------------------------------------------------

void MdMeshGroup::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "MdMeshGroup");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    auto put = [&](const char* name, const auto& value) {
      Obj::persist::writeAttributeOrThrow(*group, name, value, std::string("Unable to write MdMeshGroup::") + name + ".");
    };
    put("IsMeshed", static_cast<char>(mMeshed ? 1 : 0));
    put("IsQuadratic", static_cast<char>(mQuadratic ? 1 : 0));
    put("NodesCount", Nodes.get_value());
    put("VolumesCount", Volumes.get_value());
    put("FacesCount", ExteriorFaces.get_value());
    put("EdgesCount", ExteriorEdges.get_value());
    // Meshes read back on opening stay out of date, as the FEM mesh group marks them.
    if (mMeshed && mOutOfDate) put("MeshObsolete", static_cast<char>(1));
  }
  Obj::ProjectObject::save(writer, own);
  for (Obj::ProjectObject* member : get_nested_objects()) member->save(writer, own);
}

void MdMeshGroup::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  using Importer = Obj::ApplicationDPImporter;
  Importer::resumeAttribute(group, "IsMeshed", mMeshed);
  Importer::resumeAttribute(group, "IsQuadratic", mQuadratic);
  mOutOfDate = false;
  Importer::resumeAttribute(group, "MeshObsolete", mOutOfDate);
  if (mMeshed) {
    Importer::resumeAttribute(group, "NodesCount", Nodes, false);
    Importer::resumeAttribute(group, "VolumesCount", Volumes, false);
    Importer::resumeAttribute(group, "FacesCount", ExteriorFaces, false);
    Importer::resumeAttribute(group, "EdgesCount", ExteriorEdges, false);
  }
  Obj::ProjectObject::resume(reader, path);
  std::vector<Obj::ProjectObject*> created;
  Importer::parseDocumentObjects(reader, path, mProject, &created);
  for (Obj::ProjectObject* object : created) {
    object->setParent(this);
    Member.add_value(object);
  }
}

void MdMeshGroup::ExecuteAfterResume() {
  if (!mMeshed) {
    for (Obj::ProjectObject* member : Member.get_values())
      if (member) member->ExecuteAfterResume();
    return;
  }
  auto* project = dynamic_cast<ProjectMd*>(get_project());
  if (!project) return;
  console().Log("Loading the generated meshes...\n");
  const QString folder = project->getProjectFolder();
  if (std::string why; mHelper->importFEMesh(folder, &why) != 1) {
    Fem::FemUtilities::reportUnreadMeshes(folder, why);
    // The meshes live in the folder only: none was read, so no shape part is meshed, whatever
    // the project file says, and the next run meshes them again.
    std::vector<unsigned int> shapes;
    for (unsigned int id : getUnsuppressedParts())
      if (dynamic_cast<Geom::ShapeFeature*>(project->get_object(id))) shapes.push_back(id);
    setMeshedParts(shapes, false);
    mMeshed = false;
    mOutOfDate = false;
    return;
  }
  // A mesh of another length unit than the file's is not read back (onUnitsChanged).
  mMeshLengthUnit = mLengthUnit;
  const std::vector<unsigned int> ids = getUnsuppressedParts();
  if (ids.empty()) {
    console().Log("No qualified mesh generated.\n");
    return;
  }
  markPartsByTheirMeshes(ids, folder);
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->ExecuteAfterResume();
}

void MdMeshGroup::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Md::MdMeshGroup";
  value["label"] = Label.get_value();
  value["num_nodes"] = static_cast<Json::UInt64>(std::max<long>(0, Nodes.get_value()));
  value["num_vols"] = static_cast<Json::UInt64>(std::max<long>(0, Volumes.get_value()));
  value["num_faces"] = static_cast<Json::UInt64>(std::max<long>(0, ExteriorFaces.get_value()));
  value["num_edges"] = static_cast<Json::UInt64>(std::max<long>(0, ExteriorEdges.get_value()));
}

}  // namespace Md
