#pragma once

/// The empty polymorphic root of the elements, element groups, storages and identifier
/// generators of the mesh data structure.
class KMDataMeshObject {
 public:
  virtual ~KMDataMeshObject() = default;
};
