// Facet selection by a polygon drawn over a view, by a plane, by a polyline and by a closed
// tool mesh, and the cut of a mesh by a plane into polylines.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <set>
#include <tuple>

#include "BoundingBox2D.h"
#include "MeshAlgorithm.h"
#include "MeshGrid.h"
#include "MeshKernel.h"
#include "Polygon2D.h"
#include "SceneViewProjection.h"
#include "Vector2D.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;
using BoundBox3f = Viraz::BoundBox3<float>;

namespace {

// The corners of a box: the upper four (z maximum) first, each four counter-clockwise from the
// minimum x and y.
std::array<Vector3f, 8> cellCorners(const BoundBox3f& b) {
  return {Vector3f(b.MinX, b.MinY, b.MaxZ), Vector3f(b.MaxX, b.MinY, b.MaxZ), Vector3f(b.MaxX, b.MaxY, b.MaxZ),
          Vector3f(b.MinX, b.MaxY, b.MaxZ), Vector3f(b.MinX, b.MinY, b.MinZ), Vector3f(b.MaxX, b.MinY, b.MinZ),
          Vector3f(b.MaxX, b.MaxY, b.MinZ), Vector3f(b.MinX, b.MaxY, b.MinZ)};
}

// Keeps the x and y of the projected point and drops its depth, so what lies in front and what
// lies behind are treated alike by the polygon tests.
Viraz::Vector2D projected(const Viraz::SceneViewProjection& projection, const Vector3f& p) {
  const Vector3f q = projection(p);
  return Viraz::Vector2D(static_cast<double>(q.x), static_cast<double>(q.y));
}

// The plane meets the cell: its centre lies closer to the plane than the cell's diagonal, and
// its corners are not all on one side. A plane on a cell face meets the cells on both sides (a
// plane through the middle of a symmetric part often lies on one).
bool cellCrossesPlane(const BoundBox3f& cell, const Vector3f& base, const Vector3f& normal) {
  // Cheap rejection before the eight corners are measured. The limit is the whole diagonal
  // although no corner is further than half of it from the centre, so it cannot drop a cell that
  // the plane meets.
  if (std::fabs(cell.GetCenter().DistanceToPlane(base, normal)) >= cell.CalcDiagonalLength()) return false;
  bool below = false, above = false;
  for (const Vector3f& c : cellCorners(cell)) {
    const float d = c.DistanceToPlane(base, normal);
    // A corner exactly on the plane sets both flags. For the plane z = 1, the cell from z = 0 to 1
    // has corners at -1 and 0 and the cell from 1 to 2 has corners at 0 and 1: both are reported.
    below = below || d <= 0.0f;
    above = above || d >= 0.0f;
  }
  return below && above;
}

void sortUnique(std::vector<unsigned long>& list) {
  // std::unique removes equal neighbours only, so the sort has to come first. It also leaves the
  // indices ascending.
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

// The facets of every grid cell that the plane crosses, cell after cell.
std::vector<unsigned long> facetsOfCrossedCells(const MeshFacetGrid& grid, const Vector3f& base,
                                                const Vector3f& normal) {
  // A facet listed by several crossed cells can appear several times here. CutWithPlane passes the
  // list through sortUnique before it uses it.
  std::vector<unsigned long> candidates, cell;
  MeshGridIterator it(grid);
  for (it.BeginWalk(); it.WalkValid(); it.NextCell()) {
    BoundBox3f box;
    it.GetCellBox(box);
    if (!cellCrossesPlane(box, base, normal)) continue;
    it.GetCellElements(cell);
    candidates.insert(candidates.end(), cell.begin(), cell.end());
  }
  return candidates;
}

// How a ray from a point meets one triangle, computed in double: a clear crossing ahead of the
// point, a clear miss, the point lying on the triangle (its edges included), or a case too close
// to call (through an edge or a corner, or grazing the plane).
enum class RayContact { Miss, Hit, Unclear, OnSurface };

// Solves n * (point + t * direction - a) = 0 for t and then weighs the hit against the three
// corners. The limits are relative to the triangle's size and to the vector lengths, so neither
// the scale of the mesh nor the length of the direction shifts them.
RayContact rayContact(const Vector3f& point, const Vector3f& direction, const MeshGeomFacet& triangle) {
  const Viraz::Vector3<double> p(point.x, point.y, point.z), d(direction.x, direction.y, direction.z);
  const Viraz::Vector3<double> a(triangle.points[0].x, triangle.points[0].y, triangle.points[0].z);
  const Viraz::Vector3<double> b(triangle.points[1].x, triangle.points[1].y, triangle.points[1].z);
  const Viraz::Vector3<double> c(triangle.points[2].x, triangle.points[2].y, triangle.points[2].z);
  const Viraz::Vector3<double> e1 = b - a, e2 = c - a;
  const Viraz::Vector3<double> n = e1 % e2;
  const double nn = n.Length(), dd = d.Length();
  // Written as negated comparisons so that a NaN length also ends here, before anything is divided
  // by it.
  if (!(nn > 0.0) || !(dd > 0.0)) return RayContact::Miss;  // degenerate triangle or no direction
  const double nd = n * d;
  const double w = n * (a - p);  // the point's offset from the plane, times |n|
  const double scale = std::max({e1.Length(), e2.Length(), (c - b).Length()});
  if (std::fabs(nd) <= 1e-9 * nn * dd) {
    // Parallel: unclear only when the line runs within the plane.
    return std::fabs(w) <= 1e-9 * nn * scale ? RayContact::Unclear : RayContact::Miss;
  }
  // t counts in lengths of the direction, not in model units. With the point at the origin, the
  // direction (0, 0, 2) and the plane z = 6, t is 3, and along below becomes 3 * 2 = 6.
  const double t = w / nd;
  const Viraz::Vector3<double> h = p + d * t;
  // Barycentric weights of the hit point.
  const double inv = 1.0 / (nn * nn);
  // Each weight is the signed area of the part triangle opposite its corner, divided by the whole
  // area. At h = b the first product equals n * n, so wb is 1 and the others are 0; at the
  // centroid each weight is one third.
  const double wb = ((h - a) % e2) * n * inv;
  const double wc = (e1 % (h - a)) * n * inv;
  const double wa = 1.0 - wb - wc;
  const double eps = 1e-7;
  // The order of the tests matters from here on. Missing the triangle comes first, so a point in
  // the plane but beside the triangle is not taken for one on it. OnSurface comes before the test
  // for hits behind the point, because rounding can give a point on the triangle a slightly
  // negative distance.
  if (wa < -eps || wb < -eps || wc < -eps) return RayContact::Miss;
  const double along = t * dd;  // the signed distance of the hit from the point
  if (std::fabs(w) <= 1e-9 * nn * scale) return RayContact::OnSurface;
  if (along < -1e-9 * scale) return RayContact::Miss;
  // A hit within 1e-7 of an edge may be counted by the neighbouring triangle too, or by neither,
  // so it must not enter a parity count as a clear hit.
  if (wa <= eps || wb <= eps || wc <= eps || along <= 1e-9 * scale) return RayContact::Unclear;
  return RayContact::Hit;
}

}  // namespace

// Counts how often a ray from the point crosses the mesh: an odd number means inside, which holds
// only for a closed mesh. A point within the 1e-4 tolerance of a facet counts as inside before any
// ray is cast. The direction must not be zero, since rayContact would then report a miss for each
// facet. A mesh without facets gives false.
bool MeshAlgorithm::IsInsideByParity(const Vector3f& point, const Vector3f& direction) const {
  const unsigned long n = kernel.CountFacets();
  for (unsigned long i = 0; i < n; ++i)
    if (kernel.GetFacet(i).IsPointOfFace(point, 1e-4f)) return true;
  // The given direction first, then fixed directions of no special alignment.
  static const Vector3f others[] = {Vector3f(0.267261f, 0.534522f, 0.801784f), Vector3f(-0.707107f, 0.408248f, 0.57735f),
                                    Vector3f(0.57735f, -0.707107f, 0.408248f), Vector3f(0.801784f, 0.267261f, -0.534522f),
                                    Vector3f(-0.408248f, -0.57735f, -0.707107f), Vector3f(0.123f, -0.985f, 0.121f)};
  bool inside = false;
  // Seven attempts are the caller's direction plus the six in others; the bound has to change with
  // that array.
  for (int attempt = 0; attempt < 7; ++attempt) {
    const Vector3f dir = attempt == 0 ? direction : others[attempt - 1];
    unsigned long hits = 0;
    bool unclear = false;
    // One unclear contact ends the count for this ray, because a single crossing too many or too
    // few flips the parity. The next direction then starts again from zero hits.
    for (unsigned long i = 0; i < n && !unclear; ++i) {
      switch (rayContact(point, dir, kernel.GetFacet(i))) {
        case RayContact::Hit:
          ++hits;
          break;
        case RayContact::Unclear:
          unclear = true;
          break;
        case RayContact::OnSurface:
          return true;
        case RayContact::Miss:
          break;
      }
    }
    inside = hits % 2 == 1;
    if (!unclear) break;
  }
  return inside;
}

// Appends, in ascending order, each facet with at least one corner whose inside state equals
// inner. A facet across the outline is therefore taken for inner true and for inner false alike.
// The projection is dereferenced unchecked and must not be null.
void MeshAlgorithm::CheckFacets(const Viraz::SceneViewProjection* projection, const Viraz::Polygon2D& polygon,
                                bool inner, std::vector<unsigned long>& facets) const {
  const MeshFacetArray& all = kernel.GetFacetArray();
  const MeshPointArray& points = kernel.GetPointArray();
  for (unsigned long i = 0; i < all.size(); ++i)
    for (unsigned long p : all[i].pointIndices)
      if (polygon.include_line(projected(*projection, points[p])) == inner) {
        facets.push_back(i);
        break;
      }
}

void MeshAlgorithm::CheckFacets(const MeshFacetGrid& grid, const Viraz::SceneViewProjection* projection,
                                const Viraz::Polygon2D& polygon, bool inner, std::vector<unsigned long>& facets) const {
  // Facets outside the polygon can lie in any cell, so the grid cannot narrow the search and the
  // whole mesh is tested.
  if (!inner) {
    CheckFacets(projection, polygon, inner, facets);
    return;
  }
  const Viraz::BoundingBox2D polygonBox = polygon.get_bounding_box();
  std::vector<unsigned long> candidates, cell;
  MeshGridIterator it(grid);
  for (it.BeginWalk(); it.WalkValid(); it.NextCell()) {
    BoundBox3f box;
    it.GetCellBox(box);
    // Starts inverted, with the minimum above the maximum, so that the first projected corner sets
    // all four bounds. The || below serves as the overlap test of the two boxes.
    Viraz::BoundingBox2D view(DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX);
    for (const Vector3f& c : cellCorners(box)) view.add(projected(*projection, c));
    if (!(view || polygonBox)) continue;
    it.GetCellElements(cell);
    candidates.insert(candidates.end(), cell.begin(), cell.end());
  }
  sortUnique(candidates);
  const MeshFacetArray& all = kernel.GetFacetArray();
  const MeshPointArray& points = kernel.GetPointArray();
  for (unsigned long f : candidates) {
    Viraz::Vector2D corners[3];
    bool taken = false;
    for (int i = 0; i < 3 && !taken; ++i) {
      corners[i] = projected(*projection, points[all[f].pointIndices[i]]);
      taken = polygon.include_line(corners[i]);
    }
    if (!taken) {
      // Catches a polygon drawn within a large facet. With projected corners (0,0), (9,0) and
      // (0,9), a small polygon around (3,3) holds no corner but holds the centre. All three
      // corners are set here, as the loop above stops early only when the facet is taken.
      const Viraz::Vector2D sum = corners[0] + corners[1] + corners[2];
      const float third = 0.33333334f;
      taken = polygon.include_line(Viraz::Vector2D(sum.fX * third, sum.fY * third));
    }
    if (taken) facets.push_back(f);
  }
}

void MeshAlgorithm::GetFacetsFromPlane(const MeshFacetGrid& grid, const Vector3f& normal, float d, const Vector3f& p1,
                                       const Vector3f& p2, std::vector<unsigned long>& facets) const {
  // This point lies at distance d along the normal only if the normal has unit length.
  const Vector3f base = normal * d;
  Vector3f u = p1 - p2;
  u.Normalize();
  const MeshFacetArray& all = kernel.GetFacetArray();
  const MeshPointArray& points = kernel.GetPointArray();
  for (unsigned long f : facetsOfCrossedCells(grid, base, normal)) {
    float distance[3];
    for (int i = 0; i < 3; ++i) distance[i] = points[all[f].pointIndices[i]].DistanceToPlane(base, normal);
    // A corner on the plane counts as below. Distances 0, 2, 3 therefore keep the facet, while 0,
    // -2, -3 drop it, as does 0, 0, 0 for a facet lying in the plane.
    const bool above = distance[0] > 0 && distance[1] > 0 && distance[2] > 0;
    const bool below = distance[0] <= 0 && distance[1] <= 0 && distance[2] <= 0;
    if (above || below) continue;
    for (unsigned long p : all[f].pointIndices) {
      const Vector3f& c = points[p];
      // Keeps the part between two planes through p1 and p2, both square to the line joining them.
      // With p1 = (10,0,0) and p2 = (0,0,0), u is (1,0,0): a corner at x = 4 gives -6 and 4 and is
      // taken, one at x = 12 gives 2 and is not.
      if (c.DistanceToPlane(p1, u) <= 0 && c.DistanceToPlane(p2, u) >= 0) {
        facets.push_back(f);
        break;
      }
    }
  }
}

bool MeshAlgorithm::CutWithPlane(const Vector3f& base, const Vector3f& normal, const MeshFacetGrid& grid,
                                 std::list<Polyline>& polylines, float minDistance, bool connectPolygons) const {
  std::vector<unsigned long> candidates = facetsOfCrossedCells(grid, base, normal);
  sortUnique(candidates);
  // An edge lying in the plane is the section of both facets along it: it is taken once, else
  // the chain runs round twice or stops at it.
  std::list<Segment> segments;
  std::set<std::array<float, 6>> taken;
  for (unsigned long f : candidates) {
    Vector3f a, b;
    if (!kernel.GetFacet(f).IntersectWithPlane(base, normal, a, b)) continue;
    std::array<float, 6> key{a.x, a.y, a.z, b.x, b.y, b.z};
    // The smaller end point goes first, so a section and its reverse share one key: (1,0,0) to
    // (0,0,0) is stored as 0,0,0,1,0,0. The coordinates are compared exactly, without a tolerance.
    if (std::make_tuple(b.x, b.y, b.z) < std::make_tuple(a.x, a.y, a.z)) key = {b.x, b.y, b.z, a.x, a.y, a.z};
    if (taken.insert(key).second) segments.emplace_back(a, b);
  }
  if (!connectPolygons) return ConnectLines(segments, polylines, minDistance);
  // The sections are chained twice. The first pass only yields the chains from which
  // ConnectPolygons derives the joins; the second chains the copied sections together with those
  // joins, and its result is the one returned.
  std::list<Segment> copy = segments;
  std::list<Polyline> chains;
  ConnectLines(segments, chains, minDistance);
  std::list<Segment> joins;
  ConnectPolygons(chains, joins);
  copy.insert(copy.end(), joins.begin(), joins.end());
  return ConnectLines(copy, polylines, minDistance);
}

void MeshAlgorithm::SearchFacetsFromPolyline(const std::vector<Vector3f>& polyline, float radius,
                                             const MeshFacetGrid& grid, std::vector<unsigned long>& facets) const {
  // Unlike the other selections here, this one replaces the caller's list. Fewer than three
  // polyline points leave it empty.
  facets.clear();
  if (polyline.size() < 3) return;
  std::set<unsigned long> found;
  std::vector<unsigned long> cell;
  for (size_t i = 0; i + 1 < polyline.size(); ++i) {
    const Vector3f &a = polyline[i], &b = polyline[i + 1];
    BoundBox3f box;
    box.Add(a);
    box.Add(b);
    // Widened by the radius on all sides, so that a facet near the segment but outside its own box
    // is still among those looked up.
    box = BoundBox3f(box.MinX - radius, box.MinY - radius, box.MinZ - radius, box.MaxX + radius, box.MaxY + radius,
                     box.MaxZ + radius);
    grid.Inside(box, cell, false);
    // The distance test is strict: a facet exactly at the radius is left out, and a radius of 0
    // selects nothing. The set drops facets met again on a later segment and keeps the result
    // ascending.
    for (unsigned long f : cell)
      if (kernel.GetFacet(f).DistanceToLineSegment(a, b) < radius) found.insert(f);
  }
  facets.assign(found.begin(), found.end());
}

namespace {

// The minimum faces belong to the box and the maximum faces do not: with MaxX = 10, a point at x =
// 10 is refused.
bool inHalfOpenBox(const BoundBox3f& b, const Vector3f& p) {
  return b.MinX <= p.x && p.x < b.MaxX && b.MinY <= p.y && p.y < b.MaxY && b.MinZ <= p.z && p.z < b.MaxZ;
}

}  // namespace

void MeshAlgorithm::GetFacetsFromToolMesh(const MeshKernel& tool, const Vector3f& direction,
                                          std::vector<unsigned long>& facets) const {
  const MeshAlgorithm toolAlgorithm(tool);
  const BoundBox3f& toolBox = tool.GetBoundBox();
  const MeshFacetArray& all = kernel.GetFacetArray();
  const MeshPointArray& points = kernel.GetPointArray();
  for (unsigned long i = 0; i < all.size(); ++i)
    for (unsigned long p : all[i].pointIndices) {
      const Vector3f& c = points[p];
      // The box test comes first because IsInsideByParity goes through all the tool's facets for
      // each point it is given. One corner in the tool is enough to take the facet.
      if (inHalfOpenBox(toolBox, c) && tool.CountFacets() > 0 && toolAlgorithm.IsInsideByParity(c, direction)) {
        facets.push_back(i);
        break;
      }
    }
}

void MeshAlgorithm::GetFacetsFromToolMesh(const MeshKernel& tool, const Vector3f& direction,
                                          const MeshFacetGrid& grid, std::vector<unsigned long>& facets) const {
  // Not const, unlike in the overload without a grid, because Surround is not a const method.
  MeshAlgorithm toolAlgorithm(tool);
  std::vector<unsigned long> candidates, cell;
  MeshGridIterator it(grid);
  for (it.BeginWalk(); it.WalkValid(); it.NextCell()) {
    BoundBox3f box;
    it.GetCellBox(box);
    it.GetCellElements(cell);
    if (cell.empty()) continue;
    // A cell wholly within the tool gives all its facets without a test of their corners. The
    // facets of the other cells, those with the result -1 included, are tested corner by corner
    // below.
    if (toolAlgorithm.Surround(box, direction) == 1)
      facets.insert(facets.end(), cell.begin(), cell.end());
    else
      candidates.insert(candidates.end(), cell.begin(), cell.end());
  }
  sortUnique(candidates);
  sortUnique(facets);
  const BoundBox3f& toolBox = tool.GetBoundBox();
  const MeshFacetArray& all = kernel.GetFacetArray();
  const MeshPointArray& points = kernel.GetPointArray();
  for (unsigned long f : candidates)
    for (unsigned long p : all[f].pointIndices) {
      const Vector3f& c = points[p];
      if (inHalfOpenBox(toolBox, c) && tool.CountFacets() > 0 && toolAlgorithm.IsInsideByParity(c, direction)) {
        facets.push_back(f);
        break;
      }
    }
  // A facet may lie both in a surrounded cell and in one that was tested, and so be added twice.
  // Entries that the caller had in the list are sorted and merged as well.
  sortUnique(facets);
}

// Returns 1 when the box lies within this mesh, 0 when a mesh facet meets the surface of the box,
// and -1 otherwise.
int MeshAlgorithm::Surround(const BoundBox3f& box, const Vector3f& direction) {
  const BoundBox3f& mesh = kernel.GetBoundBox();
  auto meet = [](float a, float c, float b, float e) {
    // True when an end of either range lies in the other. Ranges that merely touch count too: 0 to
    // 5 meets 5 to 9 by the second case, and 9 to 12 meets 5 to 9 by the fourth.
    return (b <= a && a < e) || (b <= c && c < e) || (a <= b && b < c) || (a <= e && e < c);
  };
  if (!meet(box.MinX, box.MaxX, mesh.MinX, mesh.MaxX) || !meet(box.MinY, box.MaxY, mesh.MinY, mesh.MaxY) ||
      !meet(box.MinZ, box.MaxZ, mesh.MinZ, mesh.MaxZ))
    return -1;
  const Vector3f c[8] = {Vector3f(box.MinX, box.MinY, box.MinZ), Vector3f(box.MaxX, box.MinY, box.MinZ),
                         Vector3f(box.MaxX, box.MaxY, box.MinZ), Vector3f(box.MinX, box.MaxY, box.MinZ),
                         Vector3f(box.MinX, box.MinY, box.MaxZ), Vector3f(box.MaxX, box.MinY, box.MaxZ),
                         Vector3f(box.MaxX, box.MaxY, box.MaxZ), Vector3f(box.MinX, box.MaxY, box.MaxZ)};
  // Two triangles for each face of the box, as indices into c. That array has the lower four
  // corners first, the reverse of cellCorners, so the two orders cannot be exchanged.
  static const int faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 5}, {0, 5, 4}, {0, 4, 7}, {0, 7, 3},
                                   {6, 7, 4}, {6, 4, 5}, {6, 2, 3}, {6, 3, 7}, {6, 1, 2}, {6, 5, 1}};
  const unsigned long n = kernel.CountFacets();
  for (unsigned long i = 0; i < n; ++i) {
    const MeshGeomFacet facet = kernel.GetFacet(i);
    // Triangles that meet lie in each other's box: the cheap test first.
    const BoundBox3f fb = facet.GetBoundBox();
    if (fb.MaxX < box.MinX || fb.MinX > box.MaxX || fb.MaxY < box.MinY || fb.MinY > box.MaxY || fb.MaxZ < box.MinZ ||
        fb.MinZ > box.MaxZ)
      continue;
    for (const auto& f : faces) {
      Vector3f p0, p1;
      if (MeshGeomFacet(c[f[0]], c[f[1]], c[f[2]]).IntersectWithFacet(facet, p0, p1) > 0) return 0;
    }
  }
  if (n == 0) return -1;
  // No facet meets the box surface here, so one corner speaks for all of them. A mesh lying
  // entirely within the box also gives -1, since the corner is outside it; -1 therefore does not
  // mean that the box is free of the mesh.
  return IsInsideByParity(c[0], direction) ? 1 : -1;
}

}  // namespace MeshCore
