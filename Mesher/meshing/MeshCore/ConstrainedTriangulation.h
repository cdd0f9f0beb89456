#pragma once

#include <array>
#include <utility>
#include <vector>

#include "Vector2D.h"

namespace MeshCore {

/// The constrained Delaunay triangulation of points in a plane, with exact predicates and
/// constructions: every constraint segment becomes a chain of triangle edges. Where two
/// constraints cross, the crossing is appended to the points.
class ConstrainedTriangulation {
 public:
  /// A point that lies on a side of the triangle of the first three points: side k runs from
  /// point k to point (k + 1) mod 3, and the point sits at the parameter t along it. The point
  /// is then placed on that side exactly, so that the triangulations of two triangles that share
  /// the side split it at the same places.
  struct OnSide {
    int side = -1;
    double t = 0;
  };

  /// Triangles as index triples into points, counter-clockwise, covering the points' convex
  /// hull. Coinciding points share the index of the first of them. False (nothing written)
  /// when fewer than three points span an area or a coordinate is not finite. sides, when not
  /// empty, has one entry per point.
  static bool Triangulate(std::vector<Viraz::Vector2D>& points,
                          const std::vector<std::pair<unsigned long, unsigned long>>& constraints,
                          std::vector<std::array<unsigned long, 3>>& triangles,
                          const std::vector<OnSide>& sides = {});
  /// As above; constrained[i][k] tells whether the edge of triangle i from its corner k to
  /// corner (k + 1) mod 3 lies on a constraint (on a piece of one, where constraints cross or
  /// pass through points).
  static bool Triangulate(std::vector<Viraz::Vector2D>& points,
                          const std::vector<std::pair<unsigned long, unsigned long>>& constraints,
                          std::vector<std::array<unsigned long, 3>>& triangles,
                          std::vector<std::array<bool, 3>>& constrained, const std::vector<OnSide>& sides);
};

}  // namespace MeshCore
