#include "Polygon2D.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "TopoLine2D.h"

namespace Viraz {

BoundingBox2D Polygon2D::get_bounding_box() const {
  BoundingBox2D box;
  for (const Vector2D& v : vertices_) box.add(v);
  return box;
}

bool Polygon2D::include_line(const Vector2D& p) const {
  const std::size_t n = vertices_.size();
  if (n < 3) return false;
  // Quadrants around p; a sign change of the count marks a crossing of the ray from p towards
  // negative x.
  auto quadrant = [&p](const Vector2D& v) -> int {
    if (v.fX <= p.fX) return v.fY > p.fY ? 0 : 3;
    return v.fY > p.fY ? 1 : 2;
  };
  std::int16_t count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2D& v0 = vertices_[i];
    const Vector2D& v1 = vertices_[(i + 1) % n];
    const int q0 = quadrant(v0), q1 = quadrant(v1);
    const int diff = q0 - q1;
    switch (std::abs(diff)) {
      case 3:
        count = static_cast<std::int16_t>(count + (q0 == 0 ? 1 : -1));
        break;
      case 2: {
        const double x = v0.fX + (p.fY - v0.fY) / ((v1.fY - v0.fY) / (v1.fX - v0.fX));
        if (p.fX > x) count = static_cast<std::int16_t>(count + (q0 < 2 ? 1 : -1));
        break;
      }
      default:
        break;
    }
  }
  return count != 0;
}

bool Polygon2D::Intersect(const Vector2D& p, double tolerance) const {
  const std::size_t n = vertices_.size();
  if (n < 2) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (TopoLine2D(vertices_[i], vertices_[(i + 1) % n]).Intersect(p, tolerance)) return true;
  return false;
}

void Polygon2D::Intersect(const Polygon2D& polyline, std::list<Polygon2D>& result) const {
  const std::size_t n = vertices_.size();
  const std::size_t m = polyline.size();
  if (n < 2 || m < 2) return;

  // Each segment of the polyline is cut at its crossings with the polygon's edges, and each
  // part between two cuts is classified by its middle point. Deciding inside and outside per
  // part, rather than toggling at every crossing, keeps the result right where the polyline
  // only touches the outline (at a corner) or where a polyline vertex lies on an edge, which
  // is met once at the end of one segment and again at the start of the next.
  bool inside = false;
  Polygon2D piece;
  for (std::size_t k = 0; k + 1 < m; ++k) {
    const Vector2D a = polyline[k];
    const Vector2D b = polyline[k + 1];
    const TopoLine2D segment(a, b);
    Vector2D dir = b - a;
    const double len = dir.Length();
    if (len == 0.0) {
      if (inside) piece.add(b);
      continue;
    }
    dir = dir / len;

    std::set<double> cuts;
    const double endTolerance = 1e-9 * len;
    for (std::size_t i = 0; i < n; ++i) {
      Vector2D hit;
      if (!segment.combine_lines(TopoLine2D(vertices_[i], vertices_[(i + 1) % n]), hit))
        continue;
      const double t = (hit - a).Length();
      // Crossings at the end points are the polyline's own vertices: they are handled by the
      // classification of the parts on either side of the vertex.
      if (t > endTolerance && t < len - endTolerance) cuts.insert(t);
    }

    double from = 0.0;
    auto classify = [&](double to) {
      const double mid = 0.5 * (from + to);
      const bool partInside = include_line(Vector2D(a.fX + mid * dir.fX, a.fY + mid * dir.fY));
      if (partInside != inside) {
        const Vector2D at = from == 0.0 ? a : Vector2D(a.fX + from * dir.fX, a.fY + from * dir.fY);
        if (inside) {
          // Leaving: the piece already ends with a when the part starts at the vertex.
          if (from != 0.0) piece.add(at);
          result.push_back(piece);
          piece.clear();
        } else {
          piece.add(at);
        }
        inside = partInside;
      }
      from = to;
    };
    for (double t : cuts) classify(t);
    classify(len);
    if (inside) piece.add(b);
  }
  if (piece.size() > 0) result.push_back(piece);
}

}  // namespace Viraz
