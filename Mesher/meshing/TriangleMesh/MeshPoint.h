#pragma once

#include "MeshCore/MeshDefinitions.h"
#include "ReferenceHandled.h"
#include "Vector3.h"

namespace kvMsh {

class MeshObject;

/// A point of a mesh object in world coordinates, with its index. It holds a counted reference
/// that keeps the object alive.
class MeshPoint : public Viraz::Vector3<double> {
 public:
  MeshPoint() = default;
  MeshPoint(const Viraz::Vector3<double>& position, MeshObject* object = nullptr,
            unsigned long index = MeshCore::InvalidIndex)
      : Viraz::Vector3<double>(position), index(index), object(object) {}

  bool isBound() const { return object.is_valid(); }
  const MeshObject* getObject() const { return object.get(); }

  unsigned long index = MeshCore::InvalidIndex;
  Viraz::ReferenceCount<MeshObject> object;
};

}  // namespace kvMsh
