/*
 * Grows a box in the plane point by point and tests it against points, other boxes, segments and
 * polygons. The tests compare the four stored bounds as they are, so minimum must not exceed
 * maximum for a box to hold a point. The polygon test builds on the point and segment tests.
 */
#include "BoundingBox2D.h"

#include <algorithm>
#include <limits>

#include "Polygon2D.h"
#include "TopoLine2D.h"

namespace Viraz {

BoundingBox2D::BoundingBox2D()
    : fMinX(std::numeric_limits<double>::max()),
      fMinY(std::numeric_limits<double>::max()),
      fMaxX(-std::numeric_limits<double>::max()),
      fMaxY(-std::numeric_limits<double>::max()) {}

BoundingBox2D::BoundingBox2D(double minX, double minY, double maxX, double maxY)
    : fMinX(minX), fMinY(minY), fMaxX(maxX), fMaxY(maxY) {}

void BoundingBox2D::add(const Vector2D& p) {
  fMinX = std::min(fMinX, p.fX);
  fMinY = std::min(fMinY, p.fY);
  fMaxX = std::max(fMaxX, p.fX);
  fMaxY = std::max(fMaxY, p.fY);
}

bool BoundingBox2D::operator||(const BoundingBox2D& b) const {
  // Strict comparisons leave out mere contact: x ranges 0 to 1 and 1 to 2 fail at 1 > 1.
  return b.fMaxX > fMinX && fMaxX > b.fMinX && b.fMaxY > fMinY && fMaxY > b.fMinY;
}

bool BoundingBox2D::operator||(const TopoLine2D& s) const {
  const TopoLine2D edges[4] = {
      TopoLine2D(Vector2D(fMinX, fMinY), Vector2D(fMaxX, fMinY)),
      TopoLine2D(Vector2D(fMaxX, fMinY), Vector2D(fMaxX, fMaxY)),
      TopoLine2D(Vector2D(fMaxX, fMaxY), Vector2D(fMinX, fMaxY)),
      TopoLine2D(Vector2D(fMinX, fMaxY), Vector2D(fMinX, fMinY)),
  };
  Vector2D hit;
  for (const TopoLine2D& e : edges)
    if (e.combine_lines(s, hit)) return true;
  return false;
}

bool BoundingBox2D::operator||(const Polygon2D& p) const {
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i)
    if (include_line(p[i])) return true;
  // With no vertex in the box, the box may still lie wholly inside the polygon, which its corners
  // show.
  const Vector2D corners[4] = {Vector2D(fMinX, fMinY), Vector2D(fMaxX, fMinY),
                               Vector2D(fMaxX, fMaxY), Vector2D(fMinX, fMaxY)};
  for (const Vector2D& c : corners)
    if (p.include_line(c)) return true;
  if (n > 2) {
    // This catches a thin strip crossing the box with no vertex or corner inside the other; the
    // modulo closes the outline.
    for (std::size_t i = 0; i < n; ++i)
      if (*this || TopoLine2D(p[i], p[(i + 1) % n])) return true;
  }
  return false;
}

bool BoundingBox2D::include_line(const Vector2D& p) const {
  return fMinX <= p.fX && p.fX <= fMaxX && fMinY <= p.fY && p.fY <= fMaxY;
}

}  // namespace Viraz
