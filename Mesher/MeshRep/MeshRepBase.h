#pragma once

namespace kvMsh {

/// The root of the mesh repositories, through which the mesher back ends hand finished
/// meshes back.
class MeshRepBase {
 public:
  virtual ~MeshRepBase() = default;
  /// Composes the mesh of a part of a mesh group; nothing in this class.
  virtual void composeLMesh(unsigned int, unsigned int) {}
};

/// A root class of the meshing layer.
class MeshBase {
 public:
  virtual ~MeshBase() = default;
};

}  // namespace kvMsh
