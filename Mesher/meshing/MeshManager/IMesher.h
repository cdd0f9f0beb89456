#pragma once

#include <string>

#include "MeshEnums.h"

namespace kvMsh {

class MeshInputEntry;
class MeshRepBase;

/// A mesher back end: turns the geometry of one part into a mesh and stores it in the mesh
/// repository. The back ends live in the mesher factory (MesherFactory), which owns them; the
/// mesh hub borrows the one of a mesh input's mesher type for every region it meshes.
///
/// A back end's `run_mesh` meshes the part of `entry` for mesh group `meshId` and hands the
/// result to `repository` (a MeshRepository) as the part mesh of (meshId, entry's part id):
/// it removes the part's earlier mesh, wraps a new KMESHMesh in a KorvanMesh and calls
/// `MeshRepository::add_mesh(MESH_DATA_SMESH, meshId, partId, mesh)`. `directory`, `binary`,
/// `dim`, `format`, `nThreads` and `meshName` are the mesh input's settings. It returns a
/// FemMeshErrorType: 1 on success, anything else stops the hub's run at that region.
class IMesher {
 public:
  IMesher() = default;
  IMesher(const IMesher&) = delete;
  IMesher& operator=(const IMesher&) = delete;
  virtual ~IMesher() = default;

  virtual int run_mesh(unsigned int meshId, const std::string& directory, bool binary, int dim,
                       MeshFileFormat format, unsigned int nThreads, const std::string& meshName,
                       const MeshInputEntry& entry, MeshRepBase* repository) = 0;
  /// Stops a meshing run of this back end.
  virtual void terminate_mesh() = 0;
  /// Removes what the mesh database keeps for `id`.
  virtual void removeAllMeshData(int id) = 0;

 protected:
  int mState = 0;
  std::string mMesherName = "undefined";
};

}  // namespace kvMsh
