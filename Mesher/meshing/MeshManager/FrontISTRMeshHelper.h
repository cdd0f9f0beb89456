#pragma once

class KMESHMesh;

namespace kvMsh {

class FrontMeshInputData;
class KorvanMesh;
class MeshComponents;

/// Merges the listed part meshes of a mesh group into one structural solver mesh: owner pairs
/// of the boundary elements first, then every part with its ids shifted past the ids taken so
/// far, one material group per part with its shell or beam section. Elements keep the data
/// mesh's node order; each writer converts to its format's.
class FrontISTRMeshHelper {
 public:
  /// False when the owner pairs cannot be made or an element is refused: the assembled mesh
  /// is then not complete and must not be written.
  bool consolidateMesh(const FrontMeshInputData& input, const MeshComponents* components,
                       KorvanMesh* out);
  bool add_to_kmesh(KorvanMesh* part, KorvanMesh* out);
  // The copies of the condition groups of one part (called by add_to_kmesh).
  void AddContactGroupPerMesh(const KMESHMesh* part, KMESHMesh* out, unsigned int nodeOffset,
                              unsigned int elemOffset);
  void AddCEGroupPerMesh(KorvanMesh* part, KMESHMesh* out, unsigned int nodeOffset,
                         unsigned int elemOffset);
  void AddBCGroupPerMesh(const KMESHMesh* part, KMESHMesh* out, unsigned int nodeOffset,
                         unsigned int elemOffset);
  void AddBodyCGroupPerMesh(const KMESHMesh* part, KMESHMesh* out, unsigned int nodeOffset,
                            unsigned int elemOffset);
  void AddMaterialGroupPerMesh(const KMESHMesh*, KMESHMesh*, unsigned int, unsigned int) {}
};

}  // namespace kvMsh
