#pragma once

#include "BoundingBox2D.h"
#include "Vector2D.h"

namespace Viraz {

/// A segment between two points; as a line, the infinite line through both.
class TopoLine2D {
 public:
  Vector2D first;
  Vector2D second;

  TopoLine2D() = default;
  TopoLine2D(const Vector2D& p1, const Vector2D& p2) : first(p1), second(p2) {}

  BoundingBox2D get_bounding_box() const;
  /// Intersection of the two infinite lines; false (out unchanged) when they are parallel or
  /// both vertical.
  bool Intersect(const TopoLine2D& other, Vector2D& out) const;
  /// p lies on the segment within tolerance (compared with unnormalised products).
  bool Intersect(const Vector2D& p, double tolerance) const;
  /// The point at distance d from the first end towards the second; the first end point when
  /// both ends coincide.
  Vector2D move_along_direction(double d) const;
  /// The two segments intersect: the line intersection goes to out and lies inside the
  /// bounding boxes of both, borders included.
  bool combine_lines(const TopoLine2D& other, Vector2D& out) const;
};

}  // namespace Viraz
