#include "TopoLine2D.h"

#include <cmath>
#include <initializer_list>

namespace Viraz {

namespace {
// Slope given to (nearly) vertical lines: the single-precision 1e30 widened.
const double kVerticalSlope = static_cast<double>(1e30f);
constexpr double kVerticalExtent = 1e-10;
}  // namespace

BoundingBox2D TopoLine2D::get_bounding_box() const {
  BoundingBox2D box;
  box.add(first);
  box.add(second);
  return box;
}

bool TopoLine2D::Intersect(const TopoLine2D& other, Vector2D& out) const {
  const double x1 = first.fX, y1 = first.fY, x2 = second.fX, y2 = second.fY;
  const double x3 = other.first.fX, y3 = other.first.fY;
  const double x4 = other.second.fX, y4 = other.second.fY;
  double m1, m2;
  if (std::fabs(x2 - x1) > kVerticalExtent) {
    m1 = (y2 - y1) / (x2 - x1);
    m2 = std::fabs(x4 - x3) > kVerticalExtent ? (y4 - y3) / (x4 - x3) : kVerticalSlope;
  } else {
    if (!(std::fabs(x4 - x3) > kVerticalExtent)) return false;  // both vertical
    m1 = kVerticalSlope;
    m2 = (y4 - y3) / (x4 - x3);
  }
  if (m1 == m2) return false;  // parallel

  // The point itself comes from the two directions: p1 + r (p2 - p1), with r from their cross
  // product. The slope and intercept of a steep line lose the digits of its crossing: a segment
  // at x = 1000 with an x extent of 2e-10 has a slope of 5e9 and an intercept of 5e12, whose
  // rounding alone puts the point 1e-3 off the other line.
  const double dx1 = x2 - x1, dy1 = y2 - y1, dx2 = x4 - x3, dy2 = y4 - y3;
  const double cross = dx1 * dy2 - dy1 * dx2;
  if (cross != 0.0 && std::isfinite(cross)) {
    const double r = ((x3 - x1) * dy2 - (y3 - y1) * dx2) / cross;
    out.Set(x1 + r * dx1, y1 + r * dy1);
    return true;
  }

  // A first line of no length (or rounding that cancels the cross product): the point of the
  // other line at the first end's x, from slopes as before.
  const double b2 = y3 - m2 * x3;
  double x, y;
  if (m1 != kVerticalSlope) {
    const double b1 = y1 - m1 * x1;
    x = m2 != kVerticalSlope ? (b2 - b1) / (m1 - m2) : x3;
    y = m1 * x + b1;
  } else {
    x = x1;
    y = m2 * x + b2;
  }
  out.Set(x, y);
  return true;
}

bool TopoLine2D::Intersect(const Vector2D& p, double tolerance) const {
  const Vector2D d = second - first;
  const Vector2D q = p - first;
  if (std::fabs(q.fX * d.fY - q.fY * d.fX) > tolerance) return false;
  const double along = q * d;
  if (along < -tolerance) return false;
  if (along > d * d + tolerance) return false;
  return true;
}

Vector2D TopoLine2D::move_along_direction(double d) const {
  const Vector2D dir = second - first;
  const double len = dir.Length();
  if (len == 0.0) return first;
  return Vector2D(first.fX + d * dir.fX / len, first.fY + d * dir.fY / len);
}

bool TopoLine2D::combine_lines(const TopoLine2D& other, Vector2D& out) const {
  if (!Intersect(other, out)) return false;
  // A crossing with a horizontal or vertical segment lies on its line exactly, but computed
  // along the other segment it comes out a unit in the last place or two beside it, and the box
  // of such a segment has no height (or width) to take that: one crossing in three with an edge
  // of a rectangle was lost. The crossing is put on the line of such a segment. A segment of no
  // length is neither: put on it, a point found on the other line would move onto the point
  // itself, and the point would meet every segment whose box holds it.
  for (const TopoLine2D* s : {this, &other}) {
    if (s->first.fY == s->second.fY && s->first.fX != s->second.fX) out.fY = s->first.fY;
    if (s->first.fX == s->second.fX && s->first.fY != s->second.fY) out.fX = s->first.fX;
  }
  return get_bounding_box().include_line(out) && other.get_bounding_box().include_line(out);
}

}  // namespace Viraz
