/*
 * Keeps three maps of owned raw pointers, for the components of each mesh group, the whole-group
 * meshes and the post meshes, and deletes an object when its entry is removed or replaced. Calls
 * that store or read in part meshes go through group(), which makes a missing group; queries go
 * through getMeshComponents(), which does not, so asking about an unknown id leaves the maps
 * unchanged. Part-mesh queries are passed on to the group and give false, null, -1 or 0 when it is
 * absent. Removals leave currentMeshId alone, so it can name an id that is no longer stored.
 */
#include "MeshRepository.h"

#include "FEDisplayMesh.h"
#include "KorvanMesh.h"

namespace kvMsh {

namespace {

// Pointers handed out earlier by the getters dangle after this call. The header only
// forward-declares FEDisplayMesh and KorvanMesh, so their full headers must stay included here for
// delete to run the destructors.
template <class T>
void deleteAll(std::map<unsigned int, T*>& store) {
  for (auto& [id, object] : store) delete object;
  store.clear();
}

// An absent id is simply ignored, which lets removeMeshData() try one id on map after map.
template <class T>
void deleteOne(std::map<unsigned int, T*>& store, unsigned int id) {
  auto it = store.find(id);
  if (it == store.end()) return;
  // The object goes first, because erase() invalidates the iterator that leads to it.
  delete it->second;
  store.erase(it);
}

// The map takes ownership of the object, and whatever it held under that id is deleted.
template <class T>
void replace(std::map<unsigned int, T*>& store, unsigned int id, T* object) {
  auto it = store.find(id);
  if (it == store.end()) {
    store[id] = object;
    return;
  }
  // Storing the pointer that is already there must not delete it, or the map would keep a dangling
  // pointer. Adding mesh A twice under id 5 keeps A; adding B under 5 then deletes A and keeps B.
  if (it->second != object) delete it->second;
  it->second = object;
}

}  // namespace

MeshRepository::~MeshRepository() { clear_mesh(); }

void MeshRepository::clear_mesh() {
  deleteAll(lmeshes);
  deleteAll(postMeshes);
  deleteAll(meshComponents);
}

// Empties the same three maps as clear_mesh(), in another order.
void MeshRepository::removeAllMeshData() {
  deleteAll(meshComponents);
  deleteAll(lmeshes);
  deleteAll(postMeshes);
}

// The number is tried as a group id and as a post mesh id alike: with 7, group 7, whole-group mesh
// 7 and post mesh 7 all go.
void MeshRepository::removeMeshData(unsigned int id) {
  deleteOne(meshComponents, id);
  deleteOne(lmeshes, id);
  deleteOne(postMeshes, id);
}

// Finds the group or makes an empty one, so callers need no null check. Use it only where creating
// a group is intended.
MeshComponents* MeshRepository::group(unsigned int meshGrpId) {
  // operator[] inserts a null pointer for a new id, and the reference lets the next line fill that
  // same entry without a second lookup.
  MeshComponents*& slot = meshComponents[meshGrpId];
  if (!slot) slot = new MeshComponents();
  return slot;
}

MeshComponents* MeshRepository::getMeshComponents(unsigned int meshGrpId) const {
  auto it = meshComponents.find(meshGrpId);
  return it == meshComponents.end() ? nullptr : it->second;
}

void MeshRepository::add_mesh(MeshDataType type, unsigned int meshGrpId, unsigned int partId,
                              KorvanMesh* mesh) {
  if (!mesh) return;
  // Set for any non-null mesh, even when the type then stores nothing.
  currentMeshId = meshGrpId;
  // partId matters for part meshes only; a whole-group mesh is keyed by its group alone. Post
  // meshes have another class and come in through addPostMesh().
  if (type == MESH_DATA_SMESH)
    group(meshGrpId)->add_smesh(partId, mesh);
  else if (type == MESH_DATA_LMESH)
    replace(lmeshes, meshGrpId, mesh);
}

void MeshRepository::remove_smesh(unsigned int meshGrpId, unsigned int partId) {
  // The group's own entry stays in the map, whatever parts it has left.
  if (MeshComponents* g = getMeshComponents(meshGrpId)) g->remove_smesh(partId);
}

void MeshRepository::addPostMesh(unsigned int id, FEDisplayMesh* mesh) {
  if (!mesh) return;
  currentMeshId = id;
  replace(postMeshes, id, mesh);
}

void MeshRepository::remove_mesh_data(MeshDataType type, unsigned int id) {
  if (type == MESH_DATA_POSTMESH) deleteOne(postMeshes, id);
}

void MeshRepository::setS2mAssembly(unsigned int meshGrpId, Shape2MeshAssembly& assembly) {
  currentMeshId = meshGrpId;
  // The group is made when absent, so an assembly can be set before the first part mesh is added.
  group(meshGrpId)->setS2mAssembly(assembly);
}

bool MeshRepository::writeMeshFiles(unsigned int meshGrpId, MeshFileFormat format, bool binary,
                                    const std::vector<unsigned int>& partIds,
                                    const std::string& dir) {
  if (dir.empty()) return false;
  MeshComponents* g = getMeshComponents(meshGrpId);
  return g && g->writeMeshFiles(format, binary, partIds, dir);
}

bool MeshRepository::readMeshFiles(unsigned int meshGrpId, MeshFileFormat format, bool binary,
                                   const std::string& dir,
                                   const std::vector<unsigned int>& partIds) {
  if (dir.empty()) return false;
  currentMeshId = meshGrpId;
  // The group exists before the files are read, so it stays in the map even when reading returns
  // false.
  return group(meshGrpId)->readMeshFiles(format, binary, dir, partIds);
}

// partId is looked at for part meshes only; the other two kinds are found by id alone.
bool MeshRepository::has_mesh_data(MeshDataType type, unsigned int id, unsigned int partId) const {
  switch (type) {
    case MESH_DATA_SMESH: {
      const MeshComponents* g = getMeshComponents(id);
      return g && g->has_mesh_data(partId);
    }
    case MESH_DATA_POSTMESH:
      return postMeshes.count(id) > 0;
    case MESH_DATA_LMESH:
      return lmeshes.count(id) > 0;
    default:
      return false;
  }
}

bool MeshRepository::getMeshInfo(MeshDataType type, unsigned int meshGrpId, unsigned int partId,
                                 unsigned int& dimension, MeshTopoType& topoType,
                                 KMDataMeshInfo& info) const {
  if (type != MESH_DATA_SMESH) return false;
  const MeshComponents* g = getMeshComponents(meshGrpId);
  return g && g->getSMeshInfo(partId, dimension, topoType, info);
}

int MeshRepository::getNumFaces(MeshDataType type, unsigned int meshGrpId,
                                unsigned int partId) const {
  if (type != MESH_DATA_SMESH) return -1;
  const MeshComponents* g = getMeshComponents(meshGrpId);
  // The -1 for a wrong type or an absent group keeps "no answer" apart from a count of 0.
  return g ? g->getNumFaces(MESH_DATA_SMESH, partId) : -1;
}

KorvanMesh* MeshRepository::get_smesh(unsigned int meshGrpId, unsigned int partId) const {
  const MeshComponents* g = getMeshComponents(meshGrpId);
  return g ? g->get_kmesh(partId) : nullptr;
}

bool MeshRepository::get_mesh(unsigned int meshGrpId, unsigned int partId,
                              FEDisplayMesh** out) const {
  const MeshComponents* g = getMeshComponents(meshGrpId);
  return g && g->get_fe_display_mesh(partId, out);
}

// The type of the out pointer picks the map: with a single id, KorvanMesh** asks for the
// whole-group mesh and FEDisplayMesh** for the post mesh. When nothing is found, *out is left
// untouched, so test the result before using it.
bool MeshRepository::get_mesh(unsigned int meshGrpId, KorvanMesh** out) const {
  auto it = lmeshes.find(meshGrpId);
  if (it == lmeshes.end()) return false;
  *out = it->second;
  return true;
}

bool MeshRepository::get_mesh(unsigned int id, FEDisplayMesh** out) const {
  return getPostMesh(id, out);
}

bool MeshRepository::getPostMesh(unsigned int id, FEDisplayMesh** out) const {
  auto it = postMeshes.find(id);
  if (it == postMeshes.end()) return false;
  *out = it->second;
  return true;
}

bool MeshRepository::getPartIdsByMeshGrpId(unsigned int, std::vector<unsigned int>&) const {
  return false;
}

bool MeshRepository::getMeshedPartIds(unsigned int meshGrpId,
                                      std::vector<unsigned int>& partIds) const {
  const MeshComponents* g = getMeshComponents(meshGrpId);
  return g && g->getMeshedPartIds(partIds);
}

bool MeshRepository::GetMeshedShapeById(MeshDataType type, unsigned int meshGrpId,
                                        unsigned int partId, TopoDS_Shape& shape,
                                        MeshTopoType& topoType, std::vector<double>& values,
                                        kvCAE::ParticleByType& particleType) const {
  if (type != MESH_DATA_SMESH) return false;
  const MeshComponents* g = getMeshComponents(meshGrpId);
  return g && g->GetMeshedShapeById(partId, shape, topoType, values, particleType);
}

bool MeshRepository::getDisplayFEMeshes(unsigned int meshGrpId, std::vector<unsigned int>& partIds,
                                        std::vector<FEDisplayMesh*>& meshes) const {
  const MeshComponents* g = getMeshComponents(meshGrpId);
  return g && g->getDisplayFEMeshes(partIds, meshes);
}

FEDisplayMesh* MeshRepository::getDisplayFEMeshByPartId(unsigned int meshGrpId,
                                                        unsigned int partId) const {
  const MeshComponents* g = getMeshComponents(meshGrpId);
  FEDisplayMesh* display = nullptr;
  // The condition is the whole "g && ..." expression, since && binds tighter than ?:. The pointer
  // is therefore returned only when the group exists and its lookup succeeded.
  return g && g->get_fe_display_mesh(partId, &display) ? display : nullptr;
}

bool MeshRepository::createDisplayFEMeshes(unsigned int meshGrpId,
                                           std::vector<unsigned int>& partIds) {
  MeshComponents* g = getMeshComponents(meshGrpId);
  return g && g->createDisplayFEMeshes(partIds);
}

unsigned int MeshRepository::getNearestNodeId(unsigned int meshGrpId, unsigned int partId,
                                              double x, double y, double z) const {
  const MeshComponents* g = getMeshComponents(meshGrpId);
  // An absent group gives 0; otherwise the group's own answer is passed on unchanged.
  return g ? g->getNearestNodeId(partId, x, y, z) : 0u;
}

bool MeshRepository::getS2mConnectionByPartId(unsigned int meshGrpId, unsigned int partId,
                                              std::vector<unsigned int>& first,
                                              std::vector<unsigned int>& second) const {
  const MeshComponents* g = getMeshComponents(meshGrpId);
  return g && g->getS2mConnectionByPartId(partId, first, second);
}

}  // namespace kvMsh
