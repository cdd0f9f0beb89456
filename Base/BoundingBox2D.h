#pragma once

#include "Vector2D.h"

namespace Viraz {

class TopoLine2D;
class Polygon2D;

/// An axis-aligned box in the plane. A new box is empty: the largest double as its minimum
/// and its negative as its maximum, so that adding the first point makes it that point.
class BoundingBox2D {
 public:
  double fMinX;
  double fMinY;
  double fMaxX;
  double fMaxY;

  BoundingBox2D();
  BoundingBox2D(double minX, double minY, double maxX, double maxY);

  /// Grows the box to hold p.
  void add(const Vector2D& p);

  /// The boxes overlap with positive area (boxes that only touch do not).
  bool operator||(const BoundingBox2D& b) const;
  /// The segment meets the outline of the box (a segment wholly inside does not).
  bool operator||(const TopoLine2D& s) const;
  /// The polygon and the box share a point.
  bool operator||(const Polygon2D& p) const;
  /// p lies in the box, borders included.
  bool include_line(const Vector2D& p) const;
};

}  // namespace Viraz
