#pragma once

#include <map>
#include <set>
#include <vector>

class KMESHMesh;

namespace kvMsh {

class FEDisplayMesh;
class FrontMeshInputData;
class KorvanMesh;
class MeshComponents;

/// Merges the listed part meshes of a mesh group into one solver mesh for the general
/// writers: particle parts become ball elements, other parts are appended with their ids
/// shifted past the ids taken so far, one material group per part. Serves one assembly.
class SAssemblyMeshHelper {
 public:
  /// False for null arguments, per-part lists of the wrong length or a refused element.
  bool consolidateMesh(const FrontMeshInputData& input, const MeshComponents* components,
                       KorvanMesh* out);
  bool add_to_kmesh(KorvanMesh* part, KorvanMesh* out);
  // The copies of the condition groups of one part (called by add_to_kmesh).
  void AddContactGroupPerMesh(const KMESHMesh* part, KMESHMesh* out, unsigned int nodeOffset,
                              unsigned int elemOffset);
  void AddCEGroupPerMesh(const KMESHMesh* part, KMESHMesh* out, unsigned int nodeOffset,
                         unsigned int elemOffset);
  void AddBCGroupPerMesh(const KMESHMesh* part, KMESHMesh* out, unsigned int nodeOffset,
                         unsigned int elemOffset);
  void AddBodyCGroupPerMesh(const KMESHMesh* part, KMESHMesh* out, unsigned int nodeOffset,
                            unsigned int elemOffset);
  void AddMaterialGroupPerMesh(const KMESHMesh*, KMESHMesh*, unsigned int, unsigned int) {}
  bool add_particles_to_kmesh(const FEDisplayMesh* particles, KorvanMesh* part, KorvanMesh* out);

  /// x, y, z of the extra nodes of the remote-displacement groups, one per group id at the
  /// centroid of all its distinct nodes over every part, made after the last part.
  std::vector<double> extraNodeCoords;
  unsigned int nodeCount = 0;

 private:
  std::map<int, std::set<long>> remoteNodes;
};

}  // namespace kvMsh
