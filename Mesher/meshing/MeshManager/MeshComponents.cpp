/*
 * Stores, copies and deletes the meshes held per part id and answers queries on them. Data moves
 * in stages: a part mesh enters through add_smesh, createDisplayFEMeshes extracts a display mesh
 * from it, and consolidateDisplayFEMeshes merges chosen display meshes into one ordinary and one
 * particle mesh. Each stage reads only the result of the one before, so they must run in that
 * order. Removing a part also drops the merged meshes, whose part lists point into the display
 * map. The shape-to-mesh assembly is kept beside these maps and is filled separately, by copying,
 * merging or reading a file.
 */
#include "MeshComponents.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "FEDisplayMesh.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "Shape2MeshAssembly.h"

namespace kvMsh {

std::string partMeshFileName(const std::string& dir, unsigned int partId,
                             const std::string& suffix) {
  // For example, directory "out", part 3 and suffix "unv" give "out/Mesh3.unv". The writer and the
  // reader of part files both build their names here, so a change to the pattern affects both.
  return dir + "/Mesh" + std::to_string(partId) + "." + suffix;
}

// The assembly is allocated here and released only in the destructor. Most methods dereference it
// without a test, so it must stay non-null throughout the object's life.
MeshComponents::MeshComponents() : s2mAssembly(new Shape2MeshAssembly()) {}

// The copy needs its own assembly before copyFrom runs, because copyFrom assigns into the existing
// object. The consolidated pointers start as null from their member initialisers.
MeshComponents::MeshComponents(const MeshComponents& other)
    : s2mAssembly(new Shape2MeshAssembly()) {
  copyFrom(other);
}

MeshComponents& MeshComponents::operator=(const MeshComponents& other) {
  // Without this test, self-assignment would delete the meshes in clear_mesh and then copy from
  // the emptied object.
  if (this == &other) return *this;
  // copyFrom only fills entries and never deletes, so the old meshes must be released first. The
  // assembly object itself survives and is assigned to.
  clear_mesh();
  copyFrom(other);
  return *this;
}

MeshComponents::~MeshComponents() {
  // clear_mesh still uses the assembly, so it has to run before the assembly is deleted.
  clear_mesh();
  delete s2mAssembly;
}

// Expects empty maps: a pointer already stored under a copied id would be overwritten without
// being deleted. Null entries in the source are not carried over.
void MeshComponents::copyFrom(const MeshComponents& other) {
  *s2mAssembly = *other.s2mAssembly;
  for (const auto& [id, mesh] : other.kmeshes)
    if (mesh) kmeshes[id] = new KorvanMesh(*mesh);
  for (const auto& [id, display] : other.displayMeshes)
    if (display) displayMeshes[id] = new FEDisplayMesh(*display);
}

bool MeshComponents::add_smesh(unsigned int partId, KorvanMesh* mesh) {
  if (!mesh) return false;
  auto it = kmeshes.find(partId);
  if (it != kmeshes.end()) {
    // Adding the pointer that is already stored must not delete it, or the map would keep a
    // pointer to a destroyed mesh.
    if (it->second != mesh) delete it->second;
    it->second = mesh;
  } else {
    kmeshes[partId] = mesh;
  }
  return true;
}

// The two maps are searched separately because a part can have a mesh without a display mesh. An
// unknown id deletes no part data, but the consolidation is still cleared.
void MeshComponents::remove_smesh(unsigned int partId) {
  auto it = kmeshes.find(partId);
  if (it != kmeshes.end()) {
    delete it->second;
    kmeshes.erase(it);
  }
  auto d = displayMeshes.find(partId);
  if (d != displayMeshes.end()) {
    delete d->second;
    displayMeshes.erase(d);
  }
  // The consolidated part lists hold borrowed pointers to display meshes, possibly the one just
  // deleted, so they are emptied as well.
  clearConsolidatedMesh();
}

void MeshComponents::remove_mesh(const std::vector<unsigned int>& partIds) {
  if (partIds.empty()) return;
  for (unsigned int id : partIds) remove_smesh(id);
  // The regions are removed in one call for the whole list; remove_smesh on its own leaves the
  // assembly's region in place.
  s2mAssembly->remove(partIds);
  clearConsolidatedMesh();
}

// Deletes through both maps before emptying them, since the maps hold raw owning pointers. The
// object stays usable afterwards, with an empty assembly ready to be filled again.
void MeshComponents::clear_mesh() {
  for (auto& [id, mesh] : kmeshes) delete mesh;
  kmeshes.clear();
  for (auto& [id, display] : displayMeshes) delete display;
  displayMeshes.clear();
  if (s2mAssembly) s2mAssembly->clear();
  clearConsolidatedMesh();
}

bool MeshComponents::has_mesh_data(unsigned int partId) const { return kmeshes.count(partId) > 0; }

bool MeshComponents::has_mesh_data(const std::vector<unsigned int>& partIds) const {
  if (partIds.empty()) return true;
  // A shortcut only: with no meshes stored, a non-empty list would fail at its first id anyway.
  if (kmeshes.empty()) return false;
  for (unsigned int id : partIds)
    if (!kmeshes.count(id)) return false;
  return true;
}

// The returned pointer is borrowed. It becomes invalid when the part is removed, replaced by
// add_smesh or cleared.
KorvanMesh* MeshComponents::get_kmesh(unsigned int partId) const {
  auto it = kmeshes.find(partId);
  return it == kmeshes.end() ? nullptr : it->second;
}

bool MeshComponents::getMeshedPartIds(std::vector<unsigned int>& out) const {
  out.clear();
  if (kmeshes.empty()) return false;
  // The ids come out in ascending order and without duplicates, because they are the keys of an
  // ordered map.
  for (const auto& [id, mesh] : kmeshes) out.push_back(id);
  return true;
}

// The outputs are written in steps: if the data mesh is absent, the result is false although dim
// and topo have already been set. Use the outputs only when the result is true.
bool MeshComponents::getSMeshInfo(unsigned int partId, unsigned int& dim, MeshTopoType& topo,
                                  KMDataMeshInfo& info) const {
  const KorvanMesh* mesh = get_kmesh(partId);
  if (!mesh || !mesh->kmesh) return false;
  dim = mesh->get_dimension();
  topo = mesh->topoType;
  const KMESHDataMesh* data = mesh->kmesh->get_data_mesh();
  if (!data) return false;
  info = data->get_mesh_info();
  return true;
}

int MeshComponents::getNumFaces(MeshDataType type, unsigned int partId) const {
  // Only the part mesh store is answered here. The value -1 means no answer and differs from 0,
  // which is a mesh without faces.
  if (type != MESH_DATA_SMESH) return -1;
  const KorvanMesh* mesh = get_kmesh(partId);
  if (!mesh || !mesh->kmesh || !mesh->kmesh->get_data_mesh()) return -1;
  return mesh->kmesh->get_data_mesh()->get_number_of_faces();
}

void MeshComponents::set_mesh_shapes(const std::vector<unsigned int>& partIds,
                                     std::vector<TopoDS_Shape>& shapes) {
  // The lists are matched by position, so differing lengths leave every part unchanged instead of
  // pairing shapes with the wrong parts. Listed parts without a mesh are skipped.
  if (partIds.empty() || partIds.size() != shapes.size()) return;
  for (std::size_t i = 0; i < partIds.size(); ++i)
    if (KorvanMesh* mesh = get_kmesh(partIds[i])) mesh->set_mesh_shape(shapes[i]);
}

// Topology, particle type and box are filled before the source shape is requested, so they can be
// set even when the result is false.
bool MeshComponents::GetMeshedShapeById(unsigned int partId, TopoDS_Shape& shape,
                                        MeshTopoType& topo, std::vector<double>& box,
                                        kvCAE::ParticleByType& particleType) const {
  const KorvanMesh* mesh = get_kmesh(partId);
  if (!mesh || !mesh->kmesh) return false;
  topo = mesh->topoType;
  particleType = mesh->particleType;
  box = mesh->boundingBox;
  return mesh->getSourceShape(shape);
}

KMDataMeshNode* MeshComponents::addRigidBodyNode(unsigned int partId, double x, double y,
                                                 double z) {
  KorvanMesh* mesh = get_kmesh(partId);
  return mesh ? mesh->addRigidBodyNode(x, y, z) : nullptr;
}

unsigned int MeshComponents::getNodeIdIncremental(unsigned int partId) const {
  // An absent id gives 0, and so does the lowest meshed part, so the result cannot tell whether
  // the part exists.
  if (!kmeshes.count(partId)) return 0;
  unsigned int offset = 0;
  for (const auto& [id, mesh] : kmeshes) {
    // The map is ordered by id, so the loop can stop at the part itself. With highest node ids
    // 100, 40 and 30 for parts 1, 2 and 5, part 1 gets 0, part 2 gets 100 and part 5 gets 140.
    if (id >= partId) break;
    if (mesh) offset += mesh->getMaxNodeId();
  }
  return offset;
}

bool MeshComponents::createDisplayFEMeshes(std::vector<unsigned int>& partIds) {
  if (partIds.empty()) return false;
  for (unsigned int id : partIds) {
    KorvanMesh* mesh = get_kmesh(id);
    // Parts without a mesh are passed over and do not change the result, so true does not promise
    // a display mesh for every listed id.
    if (!mesh) continue;
    FEDisplayMesh* display = new FEDisplayMesh(id, "Part_" + std::to_string(id));
    mesh->extractDisplayFEMesh(display);
    auto it = displayMeshes.find(id);
    if (it != displayMeshes.end()) {
      // The display map owns its meshes, so the previous one is deleted when a new extraction
      // takes its place.
      delete it->second;
      it->second = display;
    } else {
      displayMeshes[id] = display;
    }
  }
  return true;
}

FEDisplayMesh* MeshComponents::getDisplayFEMesh(unsigned int partId) const {
  auto it = displayMeshes.find(partId);
  return it == displayMeshes.end() ? nullptr : it->second;
}

bool MeshComponents::get_fe_display_mesh(unsigned int partId, FEDisplayMesh** out) const {
  auto it = displayMeshes.find(partId);
  if (it == displayMeshes.end()) return false;
  *out = it->second;
  return true;
}

bool MeshComponents::getDisplayFEMeshes(std::vector<unsigned int>& partIds,
                                        std::vector<FEDisplayMesh*>& meshes) const {
  partIds.clear();
  meshes.clear();
  for (const auto& [id, mesh] : kmeshes) {
    partIds.push_back(id);
    auto d = displayMeshes.find(id);
    // The two lists can differ in length and must not be matched by index. With parts 1, 2 and 3
    // meshed and display meshes for 1 and 3, partIds has three entries and meshes has two.
    if (d != displayMeshes.end()) meshes.push_back(d->second);
  }
  return true;
}

unsigned int MeshComponents::getNearestNodeId(unsigned int partId, double x, double y,
                                              double z) const {
  const FEDisplayMesh* display = getDisplayFEMesh(partId);
  // The search runs on the display mesh, so 0 is also the answer for a part that has a mesh but no
  // display mesh yet.
  return display ? display->getNearestNodeId(x, y, z) : 0u;
}

unsigned int MeshComponents::getNumParticles(unsigned int partId) const {
  const FEDisplayMesh* display = getDisplayFEMesh(partId);
  // An ordinary display mesh gives 0 here even though it has nodes; for a particle mesh the node
  // count is the particle count.
  if (!display || !display->isParticleMesh()) return 0;
  return unsigned(display->getNodes().size());
}

void MeshComponents::getMeshStatistics(const std::vector<unsigned int>& partIds,
                                       std::vector<unsigned int>& nodes,
                                       std::vector<unsigned int>& volumes,
                                       std::vector<unsigned int>& faces,
                                       std::vector<unsigned int>& lines,
                                       std::vector<unsigned int>& particles) const {
  const std::size_t n = partIds.size();
  // All five vectors get one slot per requested part, so index i refers to partIds[i] in each of
  // them. Only slots added by this call are set to 0.
  for (auto* v : {&nodes, &volumes, &faces, &lines, &particles}) v->resize(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (displayMeshes.empty()) return;
    const FEDisplayMesh* display = getDisplayFEMesh(partIds[i]);
    if (!display) continue;
    if (display->isParticleMesh()) {
      particles[i] = display->getNumElems(kvElementType(7));
    } else {
      nodes[i] = unsigned(display->getNodes().size());
      volumes[i] = display->getNumElems(kvElemVolume);
      faces[i] = display->getNumElems(kvElemFace);
      lines[i] = display->getNumElems(kvElemLine);
    }
  }
}

// Both targets exist after a successful call, even if one stays empty. Existing ones are cleared
// and reused, so their addresses hold until clearConsolidatedMesh. Parts are merged in the order
// listed, and those without a display mesh are skipped.
bool MeshComponents::consolidateDisplayFEMeshes(std::vector<unsigned int>& partIds) {
  if (partIds.empty()) return false;
  for (FEDisplayMesh** target : {&consolidatedMesh, &consolidatedParticles}) {
    if (*target) {
      (*target)->clear();
    } else {
      *target = new FEDisplayMesh();
      (*target)->setConsolidation(true);
    }
  }
  consolidatedMeshParts.clear();
  consolidatedParticleParts.clear();
  for (unsigned int id : partIds) {
    FEDisplayMesh* display = getDisplayFEMesh(id);
    if (!display) continue;
    if (display->isParticleMesh()) {
      consolidatedParticleParts.push_back(display);
      display->extractParticlesToConsolidation(consolidatedParticles);
    } else {
      consolidatedMeshParts.push_back(display);
      display->extractMeshDataToConsolidation(consolidatedMesh);
    }
  }
  return true;
}

// Can be called repeatedly: deleting null has no effect, and the pointers are reset at once. The
// part lists are only emptied, since their display meshes belong to displayMeshes.
void MeshComponents::clearConsolidatedMesh() {
  delete consolidatedMesh;
  delete consolidatedParticles;
  consolidatedMesh = nullptr;
  consolidatedParticles = nullptr;
  consolidatedMeshParts.clear();
  consolidatedParticleParts.clear();
}

bool MeshComponents::fetch_mesh_metrics(MeshDisplayStyle style, std::vector<int>& ids,
                                        std::vector<double>& values, kvRst::PairMinMax& range) {
  if (!consolidatedMesh) return false;
  return consolidatedMesh->fetch_mesh_metrics(style, ids, values, range);
}

// Counts the consolidation of ordinary parts only; particle parts are gathered in the other mesh
// and do not contribute.
unsigned int MeshComponents::getDisplayElementsCount() const {
  return consolidatedMesh ? consolidatedMesh->getNumAllElems() : 0u;
}

bool MeshComponents::hasMeshSolution(MeshDisplayStyle style) const {
  return consolidatedMesh && consolidatedMesh->hasMeshSolution(style);
}

bool MeshComponents::getConsolidatedDisplayFEMesh(std::vector<FEDisplayMesh*>&) const {
  return false;
}

bool MeshComponents::getConsolidatedParticles(std::vector<FEDisplayMesh*>&) const { return false; }

void MeshComponents::setS2mAssembly(Shape2MeshAssembly& assembly) {
  // Passing the object's own assembly would otherwise clear it before it is copied.
  if (&assembly == s2mAssembly) return;
  s2mAssembly->clear();
  *s2mAssembly = assembly;
}

// Merges rather than replaces: the regions already present are not cleared first, while the group
// id and format are taken from the added assembly. Every region is copied, so the source keeps its
// own.
void MeshComponents::addS2MAssembly(const Shape2MeshAssembly* assembly) {
  if (!assembly || assembly == s2mAssembly) return;
  s2mAssembly->idMeshGrp = assembly->idMeshGrp;
  s2mAssembly->setMeshFormat(assembly->getMeshFormat());
  for (const auto& [id, region] : assembly->getRegions())
    if (region) s2mAssembly->AddRegion(id, new Shape2MeshRegion(*region));
}

bool MeshComponents::getS2mConnectionByPartId(unsigned int partId, std::vector<unsigned int>& first,
                                              std::vector<unsigned int>& second) const {
  if (!s2mAssembly->getRegion(partId)) return false;
  return s2mAssembly->getS2mConnectionByPartId(partId, first, second);
}

bool MeshComponents::ReadS2MFile(const char* path) { return s2mAssembly->Read(path); }

unsigned int MeshComponents::getIdFromS2M() const { return s2mAssembly->idMeshGrp; }

std::string MeshComponents::getMeshFormat() const { return s2mAssembly->getMeshFormat(); }

MeshTopoType MeshComponents::getMeshTopoByRegionId(unsigned int regionId) const {
  if (!s2mAssembly->getRegion(regionId)) return MeshTopoNone;
  return s2mAssembly->getMeshTopoByRegionId(regionId);
}

std::vector<unsigned int> MeshComponents::getRegionIdsFromS2M() const {
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  s2mAssembly->getRegionIdsNames(ids, names);
  return ids;
}

bool MeshComponents::getElemIdsBySubshapeIdx(unsigned int partId, kvShapeType type,
                                             unsigned int index,
                                             std::vector<unsigned int>& ids) const {
  if (!s2mAssembly->getRegion(partId)) return false;
  if (!s2mAssembly->getElemIdsBySubshapeIdx(partId, type, index, ids)) return false;
  // An element the entry names twice (an inner face element met from both its solids, or a
  // file written so) is one element of the sub-shape: kept twice, a force spread over the face
  // gave it a double share and the face's area counted it twice.
  std::unordered_set<unsigned int> seen;
  // insert reports false for an id seen before, and that element is removed. For example, 7, 9, 7,
  // 12 becomes 7, 9, 12. The set is captured by reference, so copies of the predicate made by the
  // algorithm share it.
  ids.erase(std::remove_if(ids.begin(), ids.end(), [&](unsigned int id) { return !seen.insert(id).second; }),
            ids.end());
  return true;
}

}  // namespace kvMsh
