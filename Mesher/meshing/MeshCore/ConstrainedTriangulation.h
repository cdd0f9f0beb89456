#pragma once

#include <array>
#include <utility>
#include <vector>

#include "Vector2D.h"

namespace MeshCore {

/// The constrained Delaunay triangulation of points in a plane, with exact predicates: every
/// constraint segment becomes a chain of triangle edges. Where two constraints cross, the
/// crossing is appended to the points.
class ConstrainedTriangulation {
 public:
  /// Triangles as index triples into points, counter-clockwise, covering the points' convex
  /// hull. Coinciding points share the index of the first of them. False (nothing written)
  /// when fewer than three points span an area or a coordinate is not finite.
  static bool Triangulate(std::vector<Viraz::Vector2D>& points,
                          const std::vector<std::pair<unsigned long, unsigned long>>& constraints,
                          std::vector<std::array<unsigned long, 3>>& triangles);
  /// As above; constrained[i][k] tells whether the edge of triangle i from its corner k to
  /// corner (k + 1) mod 3 lies on a constraint (on a piece of one, where constraints cross or
  /// pass through points).
  static bool Triangulate(std::vector<Viraz::Vector2D>& points,
                          const std::vector<std::pair<unsigned long, unsigned long>>& constraints,
                          std::vector<std::array<unsigned long, 3>>& triangles,
                          std::vector<std::array<bool, 3>>& constrained);
};

}  // namespace MeshCore
