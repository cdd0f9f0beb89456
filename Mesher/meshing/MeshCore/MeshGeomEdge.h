#pragma once

#include "BoundBox3.h"
#include "Vector3.h"

namespace MeshCore {

/// An edge given by its two end points; border tells that it has no neighbour facet.
class MeshGeomEdge {
 public:
  MeshGeomEdge() : points{}, border(false) {}

  Viraz::BoundBox3<float> GetBoundBox() const;
  /// The edge lies in the box or crosses it (upper bounds of the box excluded).
  bool ContainedByOrIntersectBoundingBox(const Viraz::BoundBox3<float>& box) const;
  /// The segment passes through the box (closed bounds) without an end point inside it being
  /// required.
  bool IntersectBoundingBox(const Viraz::BoundBox3<float>& box) const;

  Viraz::Vector3<float> points[2];
  bool border;
};

}  // namespace MeshCore
