#include "MeshGeomEdge.h"

#include <algorithm>

namespace MeshCore {

Viraz::BoundBox3<float> MeshGeomEdge::GetBoundBox() const {
  Viraz::BoundBox3<float> box;
  box.Add(points[0]);
  box.Add(points[1]);
  return box;
}

bool MeshGeomEdge::ContainedByOrIntersectBoundingBox(const Viraz::BoundBox3<float>& box) const {
  const Viraz::BoundBox3<float> own = GetBoundBox();
  if (!own.Intersect(box)) return false;
  if (box.IsInBox(own.GetMinimum()) && box.IsInBox(own.GetMaximum())) return true;
  if (box.IsInBox(points[0]) || box.IsInBox(points[1])) return true;
  return IntersectBoundingBox(box);
}

bool MeshGeomEdge::IntersectBoundingBox(const Viraz::BoundBox3<float>& box) const {
  // Slab test of the segment's parameter range [0, 1] against the three pairs of planes.
  double t0 = 0.0, t1 = 1.0;
  const double lo[3] = {box.MinX, box.MinY, box.MinZ};
  const double hi[3] = {box.MaxX, box.MaxY, box.MaxZ};
  for (int a = 0; a < 3; ++a) {
    const double p = points[0][a];
    const double d = static_cast<double>(points[1][a]) - p;
    if (d == 0.0) {
      if (p < lo[a] || p > hi[a]) return false;
      continue;
    }
    double ta = (lo[a] - p) / d, tb = (hi[a] - p) / d;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (!(t0 <= t1)) return false;
  }
  return true;
}

}  // namespace MeshCore
