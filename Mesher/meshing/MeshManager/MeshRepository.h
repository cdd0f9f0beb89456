#pragma once

#include <TopoDS_Shape.hxx>

#include <map>
#include <string>
#include <vector>

#include "KMDataMeshInfo.h"
#include "MeshComponents.h"
#include "MeshEnums.h"
#include "MeshRepBase.h"
#include "ParticleByType.h"

namespace kvMsh {

class FEDisplayMesh;
class KorvanMesh;
class Shape2MeshAssembly;

/// The in-memory store of the meshes the mesh hub works with: per mesh group its mesh
/// components (part meshes), per mesh group one whole-group mesh, and post meshes by id. It
/// owns everything it stores; getters hand out borrowed pointers. Ids are never interpreted:
/// one number may key a group, a whole-group mesh and a post mesh.
class MeshRepository : public MeshRepBase {
 public:
  MeshRepository() = default;
  explicit MeshRepository(unsigned int id) : currentMeshId(id) {}
  ~MeshRepository() override;
  MeshRepository(const MeshRepository&) = delete;
  MeshRepository& operator=(const MeshRepository&) = delete;

  void clear_mesh();
  void removeAllMeshData();
  void removeMeshData(unsigned int id);

  /// Stores a part mesh (MESH_DATA_SMESH) or a whole-group mesh (MESH_DATA_LMESH); any other
  /// type stores nothing and the mesh stays the caller's. A null mesh changes nothing.
  void add_mesh(MeshDataType type, unsigned int meshGrpId, unsigned int partId, KorvanMesh* mesh);
  void remove_smesh(unsigned int meshGrpId, unsigned int partId);
  void addPostMesh(unsigned int id, FEDisplayMesh* mesh);
  /// Only MESH_DATA_POSTMESH removes anything.
  void remove_mesh_data(MeshDataType type, unsigned int id);
  void setS2mAssembly(unsigned int meshGrpId, Shape2MeshAssembly& assembly);

  /// The group's per-part mesh files (see MeshComponents); false for an empty directory or an
  /// absent group.
  bool writeMeshFiles(unsigned int meshGrpId, MeshFileFormat format, bool binary,
                      const std::vector<unsigned int>& partIds, const std::string& dir);
  /// False for an empty directory; otherwise the group (made when absent) reads the files.
  bool readMeshFiles(unsigned int meshGrpId, MeshFileFormat format, bool binary,
                     const std::string& dir, const std::vector<unsigned int>& partIds);

  bool has_mesh_data(MeshDataType type, unsigned int id, unsigned int partId) const;
  bool getMeshInfo(MeshDataType type, unsigned int meshGrpId, unsigned int partId,
                   unsigned int& dimension, MeshTopoType& topoType, KMDataMeshInfo& info) const;
  int getNumFaces(MeshDataType type, unsigned int meshGrpId, unsigned int partId) const;
  KorvanMesh* get_smesh(unsigned int meshGrpId, unsigned int partId) const;
  bool get_mesh(unsigned int meshGrpId, unsigned int partId, FEDisplayMesh** out) const;
  bool get_mesh(unsigned int meshGrpId, KorvanMesh** out) const;
  bool get_mesh(unsigned int id, FEDisplayMesh** out) const;
  bool getPostMesh(unsigned int id, FEDisplayMesh** out) const;
  /// Always false; the list is left as it was.
  bool getPartIdsByMeshGrpId(unsigned int meshGrpId, std::vector<unsigned int>& partIds) const;
  bool getMeshedPartIds(unsigned int meshGrpId, std::vector<unsigned int>& partIds) const;
  bool GetMeshedShapeById(MeshDataType type, unsigned int meshGrpId, unsigned int partId,
                          TopoDS_Shape& shape, MeshTopoType& topoType, std::vector<double>& values,
                          kvCAE::ParticleByType& particleType) const;
  bool getDisplayFEMeshes(unsigned int meshGrpId, std::vector<unsigned int>& partIds,
                          std::vector<FEDisplayMesh*>& meshes) const;
  FEDisplayMesh* getDisplayFEMeshByPartId(unsigned int meshGrpId, unsigned int partId) const;
  bool createDisplayFEMeshes(unsigned int meshGrpId, std::vector<unsigned int>& partIds);
  unsigned int getNearestNodeId(unsigned int meshGrpId, unsigned int partId, double x, double y,
                                double z) const;
  bool getS2mConnectionByPartId(unsigned int meshGrpId, unsigned int partId,
                                std::vector<unsigned int>& first,
                                std::vector<unsigned int>& second) const;
  unsigned int getCurrentMeshId() const { return currentMeshId; }
  /// Never creates a group.
  MeshComponents* getMeshComponents(unsigned int meshGrpId) const;

 private:
  MeshComponents* group(unsigned int meshGrpId);

  unsigned int currentMeshId = 0;
  std::map<unsigned int, KorvanMesh*> lmeshes;
  std::map<unsigned int, FEDisplayMesh*> postMeshes;
  std::map<unsigned int, MeshComponents*> meshComponents;
};

}  // namespace kvMsh
