// Finding holes and filling them with a polygon triangulator.

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "Console.h"
#include "MeshAlgorithm.h"
#include "MeshKernel.h"
#include "MeshRefTables.h"
#include "MeshTopoAlgorithm.h"
#include "Triangulation.h"

namespace MeshCore {

namespace {

struct Plane2 {
  double c[3];
  double n[3], u[3], v[3];
  double radius = 0;
  bool valid = false;
};

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The points of a loop without the repeated closing point.
std::vector<unsigned long> openLoop(const std::vector<unsigned long>& loop) {
  std::vector<unsigned long> open = loop;
  if (open.size() > 1 && open.front() == open.back()) open.pop_back();
  return open;
}

// The plane of a loop through its centroid, normal to its Newell normal, and the loop's radius
// about that centroid.
Plane2 loopPlane(const MeshKernel& kernel, const std::vector<unsigned long>& loop) {
  Plane2 plane;
  double n[3] = {0, 0, 0}, c[3] = {0, 0, 0};
  for (size_t i = 0; i < loop.size(); ++i) {
    const MeshPoint& a = kernel.GetPoint(loop[i]);
    const MeshPoint& b = kernel.GetPoint(loop[(i + 1) % loop.size()]);
    n[0] += (double(a.y) - b.y) * (double(a.z) + b.z);
    n[1] += (double(a.z) - b.z) * (double(a.x) + b.x);
    n[2] += (double(a.x) - b.x) * (double(a.y) + b.y);
    c[0] += a.x;
    c[1] += a.y;
    c[2] += a.z;
  }
  const double length = std::sqrt(dot3(n, n));
  if (loop.size() < 3 || !(length > 0)) return plane;
  for (int k = 0; k < 3; ++k) {
    plane.n[k] = n[k] / length;
    plane.c[k] = c[k] / loop.size();
  }
  // Any unit vector normal to n, and the one normal to both.
  const int axis = std::fabs(plane.n[0]) < 0.6 ? 0 : (std::fabs(plane.n[1]) < 0.6 ? 1 : 2);
  double e[3] = {0, 0, 0};
  e[axis] = 1;
  const double along = dot3(e, plane.n);
  for (int k = 0; k < 3; ++k) plane.u[k] = e[k] - along * plane.n[k];
  const double ul = std::sqrt(dot3(plane.u, plane.u));
  for (double& x : plane.u) x /= ul;
  plane.v[0] = plane.n[1] * plane.u[2] - plane.n[2] * plane.u[1];
  plane.v[1] = plane.n[2] * plane.u[0] - plane.n[0] * plane.u[2];
  plane.v[2] = plane.n[0] * plane.u[1] - plane.n[1] * plane.u[0];
  for (unsigned long p : loop) {
    const MeshPoint& a = kernel.GetPoint(p);
    const double d[3] = {a.x - plane.c[0], a.y - plane.c[1], a.z - plane.c[2]};
    plane.radius = std::max(plane.radius, std::sqrt(dot3(d, d)));
  }
  plane.valid = plane.radius > 0;
  return plane;
}

struct Point2 {
  double x, y, height;
};

Point2 project(const Plane2& plane, double x, double y, double z) {
  const double d[3] = {x - plane.c[0], y - plane.c[1], z - plane.c[2]};
  return {dot3(d, plane.u), dot3(d, plane.v), dot3(d, plane.n)};
}

bool insidePolygon(const std::vector<Point2>& polygon, const Point2& q) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point2& a = polygon[i];
    const Point2& b = polygon[j];
    if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

double distanceToPolygon(const std::vector<Point2>& polygon, const Point2& q) {
  double best = std::numeric_limits<double>::max();
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const double ex = polygon[i].x - polygon[j].x, ey = polygon[i].y - polygon[j].y;
    const double qx = q.x - polygon[j].x, qy = q.y - polygon[j].y;
    const double ll = ex * ex + ey * ey;
    const double t = ll > 0 ? std::clamp((qx * ex + qy * ey) / ll, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(qx - t * ex, qy - t * ey));
  }
  return best;
}

// Whether the border loop island outlines a piece of the mesh that lies inside the hole: seen
// along the hole's normal, every point of the loop but those it shares with the hole's border
// lies well inside the hole's outline and not
// farther from its plane than the hole is wide, and the facets along the loop lie inside the
// loop, not around it as they do along a second border of a tube or a ring.
bool isIslandOf(const MeshKernel& kernel, const MeshRefPointToFacets& table, const Plane2& plane,
                const std::vector<Point2>& hole, const std::set<unsigned long>& holePoints,
                const std::vector<unsigned long>& island) {
  if (island.size() < 3) return false;
  std::vector<Point2> outline;
  bool inside = false;
  for (unsigned long p : island) {
    const MeshPoint& a = kernel.GetPoint(p);
    const Point2 q = project(plane, a.x, a.y, a.z);
    outline.push_back(q);
    // A point where the piece touches the hole's border at a corner lies on the outline.
    if (holePoints.count(p) != 0) continue;
    if (std::fabs(q.height) > plane.radius || !insidePolygon(hole, q) ||
        distanceToPolygon(hole, q) <= 1e-3 * plane.radius)
      return false;
    inside = true;
  }
  if (!inside) return false;
  for (size_t i = 0; i < island.size(); ++i) {
    const unsigned long s = island[i], t = island[(i + 1) % island.size()];
    bool found = false;
    for (unsigned long f : table[s]) {
      const MeshFacet& facet = kernel.GetFacetArray()[f];
      if (table[t].count(f) == 0) continue;
      found = true;
      const MeshGeomFacet triangle = kernel.GetFacet(facet);
      const Viraz::Vector3<float> g = triangle.GetGravityPoint();
      if (!insidePolygon(outline, project(plane, g.x, g.y, g.z))) return false;
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

void MeshTopoAlgorithm::FindHoles(unsigned long length, std::list<std::vector<unsigned long>>& holes) const {
  std::list<std::vector<unsigned long>> borders;
  MeshAlgorithm(kernel).GetMeshBorders(borders);
  for (const std::vector<unsigned long>& border : borders)
    if (border.size() <= length) holes.push_back(border);
}

void MeshTopoAlgorithm::FillupHoles(unsigned long length, int level, AbstractPolygonTriangulator& triangulator,
                                    std::list<std::vector<unsigned long>>& failed) {
  MeshAlgorithm algorithm(kernel);
  std::list<std::vector<unsigned long>> borders;
  algorithm.GetMeshBorders(borders);
  algorithm.SplitBoundaryLoops(borders);
  std::list<std::vector<unsigned long>> kept;
  for (const std::vector<unsigned long>& border : borders)
    if (!border.empty() && border.size() - 1 <= length) kept.push_back(border);
  if (!kept.empty()) FillupHoles(level, triangulator, kept, failed);
}

void MeshTopoAlgorithm::FillupHoles(int level, AbstractPolygonTriangulator& triangulator,
                                    const std::list<std::vector<unsigned long>>& holes,
                                    std::list<std::vector<unsigned long>>& failed) {
  // The table stays as it is while the holes are filled: the kernel changes only at the end.
  const MeshRefPointToFacets table(kernel);
  const MeshAlgorithm algorithm(kernel);
  const unsigned long firstNew = kernel.CountPoints();
  MeshPointArray newPoints;
  std::vector<MeshFacet> newFacets;
  // A piece of the mesh left inside a hole, a lone facet or a patch with a border of its own, would
  // lie under the hole's patch, which is made from the hole's outline alone: such a hole is left
  // open and reported.
  std::list<std::vector<unsigned long>> borders;
  algorithm.GetMeshBorders(borders);
  MeshAlgorithm(kernel).SplitBoundaryLoops(borders);
  std::vector<std::vector<unsigned long>> loops;
  for (const std::vector<unsigned long>& border : borders) loops.push_back(openLoop(border));
  auto coversAnIsland = [&](const std::vector<unsigned long>& hole) {
    const std::vector<unsigned long> open = openLoop(hole);
    const Plane2 plane = loopPlane(kernel, open);
    if (!plane.valid) return false;
    std::vector<Point2> outline;
    for (unsigned long p : open) {
      const MeshPoint& a = kernel.GetPoint(p);
      outline.push_back(project(plane, a.x, a.y, a.z));
    }
    const std::set<unsigned long> own(open.begin(), open.end());
    for (const std::vector<unsigned long>& loop : loops) {
      if (std::all_of(loop.begin(), loop.end(), [&own](unsigned long p) { return own.count(p) != 0; })) continue;
      if (isIslandOf(kernel, table, plane, outline, own, loop)) return true;
    }
    return false;
  };
  // The holes left open, in the order given, and the hole each new facet fills.
  std::vector<bool> leftOpen(holes.size(), false);
  std::vector<size_t> owner;
  size_t number = 0;
  for (auto it = holes.begin(); it != holes.end(); ++it, ++number) {
    const std::vector<unsigned long>& hole = *it;
    if (coversAnIsland(hole)) {
      leftOpen[number] = true;
      continue;
    }
    std::vector<unsigned long> boundary = hole;
    MeshFacetArray localFacets;
    MeshPointArray localPoints;
    if (!algorithm.FillupHole(boundary, triangulator, localFacets, localPoints, level, &table)) {
      leftOpen[number] = true;
      continue;
    }
    if (boundary.front() == boundary.back()) boundary.pop_back();
    const unsigned long boundaryLength = boundary.size();
    for (unsigned long i = boundaryLength; i < localPoints.size(); ++i) {
      boundary.push_back(firstNew + newPoints.size());
      newPoints.push_back(localPoints[i]);
    }
    for (MeshFacet f : localFacets) {
      if (triangulator.NeedsReindexing())
        for (unsigned long& p : f.pointIndices) p = p < boundary.size() ? boundary[p] : InvalidIndex;
      newFacets.push_back(f);
      owner.push_back(number);
    }
  }
  // A hole counts as filled only when every facet of its patch went into the kernel.
  auto report = [&]() {
    size_t k = 0;
    for (auto it = holes.begin(); it != holes.end(); ++it, ++k)
      if (leftOpen[k]) failed.push_back(*it);
  };

  Viraz::BoundBox3<float>& box = kernel.boundBox;
  for (const MeshPoint& p : newPoints) {
    kernel.pointArray.push_back(p);
    box.Add(p);
  }
  if (newFacets.empty()) {
    report();
    return;
  }
  const unsigned long n = kernel.CountPoints();
  std::vector<MeshFacet> valid;
  std::vector<size_t> validOwner;
  valid.reserve(newFacets.size());
  for (size_t k = 0; k < newFacets.size(); ++k) {
    const MeshFacet& f = newFacets[k];
    if (f.pointIndices[0] < n && f.pointIndices[1] < n && f.pointIndices[2] < n) {
      valid.push_back(f);
      validOwner.push_back(owner[k]);
    } else {
      leftOpen[owner[k]] = true;
      Viraz::MsgConsoleSingleton::Instance().Log("Ignore invalid face <%d, %d, %d> (%d vertices)\n",
                                                 static_cast<int>(f.pointIndices[0]), static_cast<int>(f.pointIndices[1]),
                                                 static_cast<int>(f.pointIndices[2]), static_cast<int>(n));
    }
  }
  // The kernel leaves out, and marks, the facets that would make an edge of more than two: where
  // the patch repeats a facet of the mesh along a jagged outline (a facet with two sides on it)
  // the hole is left with openings, and is reported.
  kernel.AddFacets(valid);
  for (size_t k = 0; k < valid.size(); ++k)
    if (!valid[k].IsValid()) leftOpen[validOwner[k]] = true;
  report();
}

}  // namespace MeshCore
