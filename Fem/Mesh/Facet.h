#pragma once

#include "MeshCore/MeshDefinitions.h"
#include "MeshCore/MeshFacet.h"
#include "MeshCore/MeshGeomFacet.h"
#include "ReferenceHandled.h"

namespace Mesh {

class MeshObject;

/// A facet of a mesh handed out by value: its corners in placed coordinates, its index and
/// the indices of its points and neighbours, and a counted reference that keeps the mesh
/// alive.
class Facet : public MeshCore::MeshGeomFacet {
 public:
  /// Corners from the mesh's placed points, unless `index` is the all-bits value (no index).
  Facet(const MeshCore::MeshFacet& facet = MeshCore::MeshFacet(), const MeshObject* mesh = nullptr,
        unsigned long index = MeshCore::InvalidIndex);
  Facet(const Facet& other) = default;
  Facet& operator=(const Facet& other) = default;
  ~Facet() = default;

  /// Fills the value from the kernel's records: corners, flags, property, indices.
  void assign(const MeshCore::MeshGeomFacet& corners, const MeshCore::MeshFacet& facet, unsigned long index);

  unsigned long Index;
  unsigned long PIndex[3];
  unsigned long NIndex[3];
  Viraz::ReferenceCount<MeshObject> Mesh;
};

}  // namespace Mesh
