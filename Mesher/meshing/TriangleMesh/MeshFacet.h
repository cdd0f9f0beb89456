#pragma once

#include "MeshCore/MeshDefinitions.h"
#include "MeshCore/MeshFacet.h"
#include "MeshCore/MeshGeomFacet.h"
#include "ReferenceHandled.h"

namespace kvMsh {

class MeshObject;

/// A facet of a mesh object with its corners in world coordinates, its index and the indices
/// of its points and neighbours. It holds a counted reference that keeps the object alive.
class MeshFacet : public MeshCore::MeshGeomFacet {
 public:
  MeshFacet(const MeshCore::MeshFacet& facet = MeshCore::MeshFacet(), MeshObject* object = nullptr,
            unsigned long index = MeshCore::InvalidIndex);

  bool isBound() const { return object.is_valid(); }
  /// Takes the corners of the geometric facet (normal not computed) and the flags, property,
  /// point and neighbour indices of the kernel facet of that index; the object stays.
  void assign(const MeshCore::MeshGeomFacet& corners, const MeshCore::MeshFacet& facet, unsigned long index);

  unsigned long index;
  unsigned long PointIndices[3];
  unsigned long NeighbourIndices[3];
  Viraz::ReferenceCount<MeshObject> object;
};

}  // namespace kvMsh
