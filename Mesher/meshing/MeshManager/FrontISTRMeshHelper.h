#pragma once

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
};

}  // namespace kvMsh
