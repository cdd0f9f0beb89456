#pragma once

// Netgen's STL mesher: a closed triangle surface meshed into tetrahedra (or re-meshed as a
// surface for an open shell) through nglib, and the result copied into a mesh of the mesh
// database.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QuadraticVolumeRepair.h"

class KMDataMeshNode;
class KMESHMesh;
class NgProxyCriteria;
class NgProxySimpleCriterion2D;

namespace MeshCore {
class MeshKernel;
}

namespace kvMsh {

class MeshObject;

/// An unordered pair of netgen point numbers, the key of transferred mesh edges.
struct Link2 {
  int first = 0;
  int second = 0;
  bool operator<(const Link2& o) const;
};

class NgProxySTLMesher {
 public:
  NgProxySTLMesher(KMESHMesh* mesh, MeshCore::MeshKernel* kernel, bool isVolume);
  NgProxySTLMesher(KMESHMesh* mesh, bool isVolume);
  ~NgProxySTLMesher();
  NgProxySTLMesher(const NgProxySTLMesher&) = delete;
  NgProxySTLMesher& operator=(const NgProxySTLMesher&) = delete;

  void set_criteria(NgProxyCriteria* criterion) {
    if (criterion) criteria = criterion;
  }
  void set_criteria(const NgProxySimpleCriterion2D*) {}
  /// Save the netgen mesh of the run ("test.vol", "test_ref.vol" after refinement) in the
  /// output folder.
  void setOutputMesh(bool on) { outputMesh = on; }
  /// The folder of the saved meshes and of "meshsize.msz"; the working folder when empty.
  void setOutputFolder(const std::string& folder) { outputFolder = folder; }

  /// Meshes the kernel: tetrahedra for a volume run, surface triangles otherwise. The
  /// criterion's maximum size and order are used; its optimise flag refines the result once.
  bool run_stl_mesh(int count);
  /// Meshes an STL file read by netgen itself.
  bool run_stl_mesh(const std::string& path, int count);
  void terminate();
  static void delete_temp_files();

  /// Copies the netgen mesh into the part mesh: points beyond `startNodes` as nodes, surface
  /// elements beyond `startFaces` as faces (one surface group), volumes. False on a failure.
  bool FillSMesh(void* ngMesh, std::vector<const KMDataMeshNode*>& nodes, std::string& comment,
                 int startNodes, int startFaces, bool withGroups);

  const std::string& getLastError() const { return lastError; }
  /// What the last run found and mended among its quadratic tetrahedra.
  const QuadraticVolumeRepairReport& getQuadraticRepair() const { return quadraticRepair; }

 private:
  bool mesh_geometry(void* geometry, bool fromKernel);
  std::string outputPath(const std::string& name) const;

  MeshCore::MeshKernel* kernel = nullptr;
  KMESHMesh* mesh = nullptr;
  bool isVolume = true;
  NgProxyCriteria* criteria = nullptr;
  bool outputMesh = false;
  std::string outputFolder;
  std::map<int, std::pair<int, int>> faceIds;
  std::string lastError;
  QuadraticVolumeRepairReport quadraticRepair;
};

/// Static helpers of the STL path.
class NgSTLFeature {
 public:
  /// Loads an STL file into a new triangle-mesh object; null when it cannot be read.
  static std::unique_ptr<MeshObject> read_STL(const std::string& path);
  /// A netgen STL geometry with one triangle per facet (null for a null kernel).
  static void* ConvertToNgSTLGeometry(const MeshCore::MeshKernel* kernel);
};

}  // namespace kvMsh
