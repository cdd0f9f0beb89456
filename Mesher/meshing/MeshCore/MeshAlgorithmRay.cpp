// Ray picking and visibility.

#include <algorithm>
#include <cmath>

#include "MeshAlgorithm.h"
#include "MeshGrid.h"
#include "MeshKernel.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

namespace {

// Above every angle between two vectors: refuses only a facet without a normal (its angle is
// reported as 1e30). The float just below pi would refuse a facet seen head-on, whose angle
// rounds to pi, and a line test would then report the facet behind it.
constexpr float AnyAngle = 4.0f;
// The angle limit of the distance-limited grid walk.
constexpr float FrontAngle = 1.75f;

}  // namespace

bool MeshAlgorithm::RayNearestField(const Vector3f& start, const Vector3f& direction,
                                    const std::vector<unsigned long>& facets, Vector3f& hit, unsigned long& facet,
                                    float maxAngle) const {
  bool found = false;
  float best = 0.0f;
  Vector3f bestHit;
  unsigned long bestFacet = InvalidIndex;
  for (unsigned long f : facets) {
    Vector3f h;
    if (!kernel.GetFacet(f).Foraminate(start, direction, h, maxAngle)) continue;
    const float d = (h - start).Length();
    if (!found || d < best) {
      found = true;
      best = d;
      bestHit = h;
      bestFacet = f;
    }
  }
  if (!found) return false;
  hit = bestHit;
  facet = bestFacet;
  return true;
}

bool MeshAlgorithm::NearestFacetOnRay(const Vector3f& start, const Vector3f& direction,
                                      const std::vector<unsigned long>& facets, Vector3f& hit,
                                      unsigned long& facet) const {
  return RayNearestField(start, direction, facets, hit, facet, AnyAngle);
}

bool MeshAlgorithm::NearestFacetOnRay(const Vector3f& start, const Vector3f& direction, Vector3f& hit,
                                      unsigned long& facet) const {
  std::vector<unsigned long> all(kernel.CountFacets());
  for (unsigned long i = 0; i < all.size(); ++i) all[i] = i;
  return RayNearestField(start, direction, all, hit, facet, AnyAngle);
}

namespace {

// A cheap look at the line and the triangle: false only where the line clearly passes beside
// it, so that the exact test runs on the few facets the line may meet.
bool mayMeet(const Vector3f& start, const Vector3f& direction, const Vector3f& a, const Vector3f& b,
             const Vector3f& c) {
  const Vector3f e1 = b - a, e2 = c - a;
  const Vector3f p = direction % e2;
  const float det = e1 * p;
  if (!(std::fabs(det) > 1e-12f * e1.Length() * e2.Length() * direction.Length())) return true;
  const float inverse = 1.0f / det;
  const Vector3f tv = start - a;
  const float u = (tv * p) * inverse;
  if (u < -1e-3f || u > 1.001f) return false;
  const float v = (direction * (tv % e1)) * inverse;
  return !(v < -1e-3f || u + v > 1.001f);
}

// The grid walk: the cells along the ray in the order the ray enters them. A cell's facets
// count only with hits ahead of the start that lie in that cell (and within the distance
// limit), so that the first cell with a hit holds the nearest hit ahead of the start.
bool walkRay(const MeshKernel& kernel, const MeshFacetGrid& grid, const Vector3f& start, const Vector3f& direction,
             float maxDistance, bool limited, float maxAngle, Vector3f& hit, unsigned long& facet) {
  MeshGridIterator it(grid);
  std::vector<unsigned long> cell;
  const bool entered = limited ? it.InitOnRay(start, direction, maxDistance, cell) : it.InitOnRay(start, direction, cell);
  if (!entered) return false;
  do {
    Viraz::BoundBox3<float> box;
    it.GetCellBox(box);
    // A hit on a cell face may round to either side.
    const float slack = 1e-4f * std::max({box.LengthX(), box.LengthY(), box.LengthZ()});
    bool found = false;
    float best = 0.0f;
    const MeshPointArray& points = kernel.GetPointArray();
    for (unsigned long f : cell) {
      const MeshFacet& record = kernel.GetFacetArray()[f];
      if (!mayMeet(start, direction, points[record.pointIndices[0]], points[record.pointIndices[1]],
                   points[record.pointIndices[2]]))
        continue;
      Vector3f h;
      if (!kernel.GetFacet(f).Foraminate(start, direction, h, maxAngle)) continue;
      if ((h - start) * direction < 0.0f) continue;
      if (h.x < box.MinX - slack || h.x > box.MaxX + slack || h.y < box.MinY - slack || h.y > box.MaxY + slack ||
          h.z < box.MinZ - slack || h.z > box.MaxZ + slack)
        continue;
      const float d = (h - start).Length();
      if (limited && d > maxDistance) continue;
      if (!found || d < best) {
        found = true;
        best = d;
        hit = h;
        facet = f;
      }
    }
    if (found) return true;
    cell.clear();
  } while (it.NextOnRay(cell));
  return false;
}

}  // namespace

bool MeshAlgorithm::NearestFacetOnRay(const Vector3f& start, const Vector3f& direction, const MeshFacetGrid& grid,
                                      Vector3f& hit, unsigned long& facet) const {
  return walkRay(kernel, grid, start, direction, 0.0f, false, AnyAngle, hit, facet);
}

bool MeshAlgorithm::NearestFacetOnRay(const Vector3f& start, const Vector3f& direction, float maxDistance,
                                      const MeshFacetGrid& grid, Vector3f& hit, unsigned long& facet) const {
  return walkRay(kernel, grid, start, direction, maxDistance, true, FrontAngle, hit, facet);
}

bool MeshAlgorithm::IsVertexVisible(const Vector3f& vertex, const Vector3f& view, const MeshFacetGrid& grid) const {
  const Vector3f direction = vertex - view;
  const float distance = direction.Length();
  Vector3f hit;
  unsigned long facet = InvalidIndex;
  // The walk reports only hits ahead of the viewer, so nothing behind the viewer hides the
  // vertex.
  if (!NearestFacetOnRay(view, direction, grid, hit, facet)) return true;
  if (distance <= (hit - view).Length()) return true;
  return (vertex - hit).Length() <= 0.001f;
}

bool MeshAlgorithm::FirstFacetToVertex(const Vector3f& point, float tolerance, const MeshFacetGrid& grid,
                                       unsigned long& facet) const {
  std::vector<unsigned long> cell;
  grid.GetElements(point, cell);
  for (unsigned long f : cell) {
    const MeshGeomFacet triangle = kernel.GetFacet(f);
    bool found = triangle.IsPointOfFace(point, tolerance);
    if (!found) {
      Vector3f projected = point;
      triangle.ProjectPointToPlane(projected);
      float distance = 0.0f;
      unsigned short side = 0;
      triangle.NearestEdgeToPoint(projected, distance, side);
      // Beside an edge in the facet's plane: a point far off the plane is not held by the facet
      // however near its foot lies to an edge.
      found = distance < 0.001f && (point - projected).Length() < 0.001f;
    }
    if (found) {
      facet = f;
      return true;
    }
  }
  return false;
}

}  // namespace MeshCore
