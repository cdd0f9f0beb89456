#pragma once

#include <cstddef>
#include <list>
#include <vector>

#include "BoundingBox2D.h"
#include "Vector2D.h"

namespace Viraz {

/// A closed polygon (the last vertex joins the first), or an open polyline where an operation
/// says so.
class Polygon2D {
 public:
  Polygon2D() = default;
  Polygon2D(const Polygon2D&) = default;
  Polygon2D& operator=(const Polygon2D&) = default;
  virtual ~Polygon2D() = default;

  void add(const Vector2D& p) { vertices_.push_back(p); }
  std::size_t size() const { return vertices_.size(); }
  void clear() { vertices_.clear(); }
  Vector2D& operator[](std::size_t i) { return vertices_[i]; }
  const Vector2D& operator[](std::size_t i) const { return vertices_[i]; }
  const std::vector<Vector2D>& vertices() const { return vertices_; }

  /// The box of all vertices; the empty box when there are none.
  BoundingBox2D get_bounding_box() const;
  /// p is inside the polygon (winding count); false for fewer than three vertices.
  bool include_line(const Vector2D& p) const;
  /// p lies on an edge within tolerance, the closing edge included.
  bool Intersect(const Vector2D& p, double tolerance) const;
  /// Clips the open polyline by this polygon and appends the pieces inside to result (which is
  /// not cleared), in the order in which they close.
  void Intersect(const Polygon2D& polyline, std::list<Polygon2D>& result) const;

 private:
  std::vector<Vector2D> vertices_;
};

}  // namespace Viraz
