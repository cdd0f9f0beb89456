#pragma once

// The netgen mesher: STL regions through netgen's STL mesher, every other region through the
// CAD import and the netgen proxy mesher; also netgen's own STEP pipeline.

#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

#include "IMesher.h"
#include "MeshEnums.h"

class KMESHMesh;
class NgProxyCriteria;

namespace MeshCore {
class MeshKernel;
}

namespace kvMsh {

class MeshInputEntry;
class MeshRepBase;
class NgProxyMesher;
struct NgLocalSize;

enum eGeometryFormat { GeometryStep = 0, GeometryBrep = 1 };

class MesherNetgen : public IMesher {
 public:
  MesherNetgen();
  ~MesherNetgen() override;
  MesherNetgen(const MesherNetgen&) = delete;
  MesherNetgen& operator=(const MesherNetgen&) = delete;

  virtual const char* getName() const { return "MesherNetgen"; }
  /// Stops a run of runMeshStepMemoryWS in progress; nothing otherwise.
  void terminate_mesh() override;
  void removeAllMeshData(int studyId) override;

  /// Meshes the region of `entry`; on success its mesh is filed in `repository` (a
  /// MeshRepository) as the part mesh of (meshId, part id). 8 without a repository.
  int run_mesh(unsigned meshId, const std::string& directory, bool binary, int dim,
               MeshFileFormat format, unsigned nThreads, const std::string& logFile,
               const MeshInputEntry& entry, MeshRepBase* repository) override;

  /// One region into `mesh`: a criterion from the region's settings, then the STL mode for
  /// topologies 6 and 12 and the shape mode for the others. Result codes: 1 meshed, 0 meshing
  /// failed, 7 geometry unreadable, 8 no mesh, 11 not exactly one shape.
  int meshEntry(unsigned meshId, const std::string& directory, const MeshInputEntry& entry,
                KMESHMesh* mesh);

  int runMeshStepFileWS(const std::string& path, MeshTopoType topo, bool, int count,
                        NgProxyCriteria* criteria, KMESHMesh* mesh);
  int runMeshStepMemoryWS(const TopoDS_Shape& shape, MeshTopoType topo, bool, int count,
                          NgProxyCriteria* criteria, KMESHMesh* mesh);
  /// The STEP file read into one shape by the STEP reader alone (no assembly structure).
  int runMeshStepFileDealII(const std::string& path, MeshTopoType topo, bool, int count,
                            NgProxyCriteria* criteria, KMESHMesh* mesh);
  /// netgen's own STEP pipeline: 1, 11 (not loaded), 12 to 14 (edge, surface, volume stage
  /// failed), 15 (no faces). Nothing reaches the mesh database; with `saveFiles` the netgen
  /// meshes are written beside the STEP file.
  int runMeshStepFileNgOCC(const std::string& path, MeshTopoType topo, bool saveFiles, int count,
                           NgProxyCriteria* criteria, KMESHMesh* mesh);
  /// Meshes a STEP or BREP file into the caller's netgen mesh (the library must be open).
  static void ngLoadOCCGeometry(eGeometryFormat format, const char* path, void* ngMesh);
  static void meshSurfaceFile(void*) {}

  /// An STL file loaded into a triangle-mesh object, then netgen's STL mesher: tetrahedra
  /// when `volume`, a surface mesh for an open shell otherwise.
  int runMeshSTLFileWS(const std::string& path, bool outputMesh, int count,
                       NgProxyCriteria* criteria, KMESHMesh* mesh, bool volume = true);
  int runMeshSTLMemoryWS(MeshCore::MeshKernel* kernel, bool outputMesh, int count,
                         NgProxyCriteria* criteria, KMESHMesh* mesh, bool volume = true);
  int runMeshSTLFileNetgen(const std::string& path, bool outputMesh, int count,
                           NgProxyCriteria* criteria, KMESHMesh* mesh, bool volume = true);

 private:
  int runProxy(const TopoDS_Shape& shape, MeshTopoType topo, int count, NgProxyCriteria* criteria,
               KMESHMesh* mesh, const std::string& directory, bool track);
  int runSTL(MeshCore::MeshKernel* kernel, bool outputMesh, int count, NgProxyCriteria* criteria,
             KMESHMesh* mesh, bool volume, const std::string& folder);

  NgProxyMesher* currentProxy = nullptr;
  /// The local sizes of the region being meshed from its script, for the proxy mesher.
  std::vector<NgLocalSize> localSizes;
  /// The region being meshed from its script, whose controls the shape read must have.
  const MeshInputEntry* scriptEntry = nullptr;
};

}  // namespace kvMsh
