/*
 * Splits mesh facets along a closed polygon given in view coordinates and builds triangles for the
 * parts that stay. CheckFacets selects the facets; TrimFacets then runs clipFacet on each, which
 * projects it, meets its edges with the polygon's, triangulates and lifts the kept triangles back
 * to 3D. The kernel is only read here, and the pieces gather in replacements. A second route
 * handles one facet by cases: GetIntersectionPointsOfPolygonAndFacet yields side and points, which
 * CreateFacets takes, with the point from IsPolygonPointInFacet where a polygon vertex lies
 * inside. Both routes drop what removeInside selects.
 */
#include "MeshTrimming.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "BoundingBox2D.h"
#include "ConstrainedTriangulation.h"
#include "MeshGrid.h"
#include "MeshKernel.h"
#include "ProgressPassing.h"
#include "TopoLine2D.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;
using Viraz::Vector2D;

namespace {

// The boundary tolerance: the float 1e-6 widened.
const double Eps = static_cast<double>(1e-6f);

// A triangle that takes the trimmed facet's normal, flags and property.
MeshGeomFacet carrying(const MeshGeomFacet& facet, const Vector3f& a, const Vector3f& b, const Vector3f& c) {
  MeshGeomFacet t(a, b, c);
  t.SetNormal(facet.GetNormal());
  t.flags = facet.flags;
  t.property = facet.property;
  return t;
}

// Takes nothing over from the trimmed facet: normal, flags and property stay as the constructor
// leaves them.
MeshGeomFacet plain(const Vector3f& a, const Vector3f& b, const Vector3f& c) { return MeshGeomFacet(a, b, c); }

// Twice the signed area of XYZ, positive when the corners turn counter-clockwise: (0,0), (4,0),
// (0,4) gives 16. The result is rounded to float only at the end.
float determinant(const Vector2D& X, const Vector2D& Y, const Vector2D& Z) {
  return static_cast<float>(X.fX * Y.fY + X.fY * Z.fX + Y.fX * Z.fY - (Y.fY * Z.fX + X.fY * Y.fX + X.fX * Z.fY));
}

}  // namespace

// The polygon is kept as a reference and the projection as a pointer, so both must outlive the
// trimmer, as must the kernel. The projection is dereferenced for every projected point and must
// not be null.
MeshTrimming::MeshTrimming(MeshKernel& k, const Viraz::SceneViewProjection* p, const Viraz::Polygon2D& poly)
    : kernel(k), projection(p), polygon(poly) {}

MeshTrimming::~MeshTrimming() = default;

// Choose the mode before CheckFacets and keep it until TrimFacets is done: the first selects
// facets by this flag and the second drops pieces by it.
void MeshTrimming::SetInnerOrOuter(TMode mode) {
  if (mode == REMOVE_INSIDE) removeInside = true;
  if (mode == REMOVE_OUTSIDE) removeInside = false;
}

// Depth is dropped, so surfaces behind one another in the view are cut alike.
Vector2D MeshTrimming::project(const Vector3f& p) const {
  const Vector3f q = (*projection)(p);
  return Vector2D(static_cast<double>(q.x), static_cast<double>(q.y));
}

// One comparison serves both modes: inside gives true == true when the inside goes, outside gives
// false == false when the outside goes.
bool MeshTrimming::onRemovedSide(const Vector3f& p) const { return polygon.include_line(project(p)) == removeInside; }

// Only when the inside goes can the grid rule out cells away from the polygon. When the outside
// goes, distant facets are concerned too, so every facet is tested.
void MeshTrimming::CheckFacets(const MeshFacetGrid& grid, std::vector<unsigned long>& facets) const {
  if (removeInside) {
    const Viraz::BoundingBox2D polygonBox = polygon.get_bounding_box();
    std::vector<unsigned long> candidates, cell;
    MeshGridIterator it(grid);
    for (it.BeginWalk(); it.WalkValid(); it.NextCell()) {
      Viraz::BoundBox3<float> b;
      it.GetCellBox(b);
      const Vector3f corners[8] = {Vector3f(b.MinX, b.MinY, b.MaxZ), Vector3f(b.MaxX, b.MinY, b.MaxZ),
                                   Vector3f(b.MaxX, b.MaxY, b.MaxZ), Vector3f(b.MinX, b.MaxY, b.MaxZ),
                                   Vector3f(b.MinX, b.MinY, b.MinZ), Vector3f(b.MaxX, b.MinY, b.MinZ),
                                   Vector3f(b.MaxX, b.MaxY, b.MinZ), Vector3f(b.MinX, b.MaxY, b.MinZ)};
      // The box starts inverted, so that the first projected corner sets all four bounds.
      Viraz::BoundingBox2D view(DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX);
      for (const Vector3f& c : corners) view.add(project(c));
      if (!(view || polygonBox)) continue;
      it.GetCellElements(cell);
      candidates.insert(candidates.end(), cell.begin(), cell.end());
    }
    // A facet that reaches into several cells is listed once for each of them. Without this step
    // it would be trimmed repeatedly and its pieces would appear more than once.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    Viraz::ProgressPassingLauncher progress("Check facets for intersection...", candidates.size());
    for (unsigned long f : candidates) {
      if (HasIntersection(kernel.GetFacet(f))) facets.push_back(f);
      progress.next();
    }
  } else {
    Viraz::ProgressPassingLauncher progress("Check facets for intersection...", kernel.CountFacets());
    for (unsigned long f = 0; f < kernel.CountFacets(); ++f) {
      if (HasIntersection(kernel.GetFacet(f))) facets.push_back(f);
      progress.next();
    }
  }
}

// Three tests in rising cost: a corner on the removed side, a polygon vertex in the triangle, then
// crossing edges. The first also reports facets lying wholly on the removed side, which must be
// listed to disappear. The later tests need the triangle complete, which it is once no corner has
// returned early.
bool MeshTrimming::HasIntersection(const MeshGeomFacet& facet) const {
  Viraz::Polygon2D triangle;
  for (const Vector3f& c : facet.points) {
    const Vector2D p = project(c);
    if (polygon.include_line(p) == removeInside) return true;
    triangle.add(p);
  }
  const size_t n = polygon.size();
  for (size_t j = 0; j < n; ++j)
    if (triangle.include_line(polygon[j])) return true;
  for (size_t j = 0; j < n; ++j) {
    const Viraz::TopoLine2D edge(polygon[j], polygon[(j + 1) % n]);
    for (size_t k = 0; k < 3; ++k) {
      Vector2D crossing;
      if (edge.combine_lines(Viraz::TopoLine2D(triangle[k], triangle[(k + 1) % 3]), crossing)) return true;
    }
  }
  return false;
}

// Only the three corners are asked, not the edges between them; removedSide is compared with the
// inside test directly, independent of the current mode.
bool MeshTrimming::PolygonContainsCompleteFacet(bool removedSide, unsigned long facet) const {
  for (unsigned long p : kernel.GetFacetArray()[facet].pointIndices)
    if (polygon.include_line(project(kernel.GetPoint(p))) != removedSide) return false;
  return true;
}

bool MeshTrimming::IsPolygonPointInFacet(unsigned long facet, Vector3f& point) {
  const MeshGeomFacet f = kernel.GetFacet(facet);
  const Vector2D A = project(f.points[0]), B = project(f.points[1]), C = project(f.points[2]);
  Viraz::Polygon2D triangle;
  triangle.add(A);
  triangle.add(B);
  triangle.add(C);
  const float D = determinant(A, B, C);
  for (size_t j = 0; j < polygon.size(); ++j) {
    const Vector2D& V = polygon[j];
    if (!triangle.include_line(V)) continue;
    // Each weight is the share of the area opposite its corner. With A (0,0), B (4,0), C (0,4) and
    // V (1,1), D is 16 and the weights are 8/16, 4/16 and 4/16, that is 0.5, 0.25 and 0.25.
    const float u = determinant(V, B, C) / D, v = determinant(A, V, C) / D, w = determinant(A, B, V) / D;
    // A zero weight puts the vertex on an edge's line, not strictly inside. The sum test is
    // written negated so that the NaN or infinity from a zero D also ends in false.
    if (u == 0.0f || v == 0.0f || w == 0.0f || !(std::fabs(static_cast<double>(u + v + w - 1.0f)) < 0.001)) return false;
    point = f.points[0] * u + f.points[1] * v + f.points[2] * w;
    return true;
  }
  return false;
}

// Edge k runs from corner k to corner k + 1, and e[k] counts the points stored for it. hits also
// counts contacts at corners, which store no point, so true can come back with points empty. New
// points are appended to the caller's list.
bool MeshTrimming::GetIntersectionPointsOfPolygonAndFacet(unsigned long facet, int& side,
                                                          std::vector<Vector3f>& points) const {
  side = -1;
  const size_t n = polygon.size();
  if (n == 0) {
    side = 1;
    return false;
  }
  const MeshGeomFacet f = kernel.GetFacet(facet);
  int hits = 0;
  int e[3] = {0, 0, 0};
  bool result = false;
  for (size_t j = 0; j < n; ++j) {
    const Vector2D &Vj = polygon[j], &Vk = polygon[(j + 1) % n];
    const Viraz::TopoLine2D S(Vj, Vk);
    const double lengthS = (Vk - Vj).Length();
    for (int k = 0; k < 3; ++k) {
      const Vector2D A = project(f.points[k]), B = project(f.points[(k + 1) % 3]);
      // A corner on the polygon edge is a contact without a point of its own. It ends two facet
      // edges, so one touched corner adds two hits.
      if (S.Intersect(A, Eps) || S.Intersect(B, Eps)) {
        ++hits;
        continue;
      }
      Vector2D X;
      if (!S.Intersect(Viraz::TopoLine2D(A, B), X)) continue;
      const double lengthAB = (B - A).Length();
      // s and t are the distances to A and B as shares of the edge. They add up to 1 only between
      // the ends: on a length of 4, a crossing at 1 gives 0.25 + 0.75, while one at 5 gives 1.25 +
      // 0.25 and is refused. The polygon edge gets the same test next.
      const double s = (X - A).Length() / lengthAB, t = (X - B).Length() / lengthAB;
      if (!(std::fabs(s + t - 1.0) < 0.001)) continue;
      if (!(std::fabs((X - Vj).Length() / lengthS + (X - Vk).Length() / lengthS - 1.0) < 0.001)) continue;
      ++hits;
      // At most two points are stored per facet edge; a further crossing still counts as a hit.
      if (e[k] == 2) continue;
      ++e[k];
      // The weights cross over: the share of the distance from A belongs to B. At s = 0.25 the
      // point is a quarter of the way from corner k to the next.
      points.push_back(f.points[(k + 1) % 3] * static_cast<float>(s) + f.points[k] * static_cast<float>(t));
    }
    if (j + 1 == n) {
      result = hits > 0;
      break;
    }
    if (hits == 4) {
      result = true;
      break;
    }
  }
  // The side is chosen for the turn in rotated, where edge side becomes C0C1. A single untouched
  // edge therefore lands there. If just one edge was crossed, or all were and one twice, that edge
  // becomes C1C2 instead: counts 2, 1, 1 give side 2, which turns old edge 0 into edge 1. Counts
  // 1, 1, 1 stay undecided.
  if (e[0] == 0 && e[1] == 0)
    side = 1;
  else if (e[0] == 0)
    side = 0;
  else if (e[1] == 0 && e[2] == 0)
    side = 2;
  else if (e[1] == 0)
    side = 1;
  else if (e[2] == 0)
    side = 2;
  else if (e[0] == 2)
    side = 2;
  else if (e[1] == 2)
    side = 0;
  else if (e[2] == 2)
    side = 1;
  else
    side = -1;
  return result;
}

// Corners and neighbours turn together, so each neighbour still belongs to its edge, and the
// cyclic order keeps the orientation. Side 1 makes corners (5, 8, 9) into (8, 9, 5); any side but
// 1 and 2 leaves the facet alone.
void MeshTrimming::AdjustFacet(MeshFacet& facet, int side) {
  if (side != 1 && side != 2) return;
  MeshFacet old = facet;
  for (int i = 0; i < 3; ++i) {
    facet.pointIndices[i] = old.pointIndices[(i + side) % 3];
    facet.neighbourIndices[i] = old.neighbourIndices[(i + side) % 3];
  }
}

MeshGeomFacet MeshTrimming::rotated(unsigned long facet, int side) {
  // The kernel's facet is left as it is: the caller deletes it, and a copy turns the same way.
  MeshFacet f = kernel.GetFacetArray()[facet];
  AdjustFacet(f, side);
  MeshGeomFacet g = kernel.GetFacet(f);
  g.flags = f.flags;
  g.property = f.property;
  return g;
}

// True means the facet is dealt with, even when nothing was appended because it goes whole. False
// means that this combination of side, points and corners has no pattern here.
bool MeshTrimming::CreateFacets(unsigned long facet, int side, const std::vector<Vector3f>& points,
                                std::vector<MeshGeomFacet>& out) {
  if (side == -1) return false;
  if (points.size() <= 2) {
    MeshGeomFacet f = kernel.GetFacet(facet);
    f.flags = kernel.GetFacetArray()[facet].flags;
    f.property = kernel.GetFacetArray()[facet].property;
    // Corners on the polygon's boundary, and corners on the removed side.
    int boundary = 0, removed = 0;
    for (const Vector3f& c : f.points) {
      const Vector2D p = project(c);
      if (polygon.Intersect(p, Eps))
        ++boundary;
      else if (polygon.include_line(p) == removeInside)
        ++removed;
    }
    // Without crossings the corners off the boundary decide: with one corner on the boundary and
    // the other two removed, 2 equals 3 - 1 and no triangle is appended.
    if (points.empty()) {
      if (removed != 3 - boundary) out.push_back(carrying(f, f.points[0], f.points[1], f.points[2]));
      return true;
    }
    // A polygon that only touches the facet (through a corner, or with a vertex on an edge)
    // leaves no corner on the removed side, or all but those on its boundary: the facet stays
    // whole, or goes whole.
    if (removed == 0) {
      out.push_back(carrying(f, f.points[0], f.points[1], f.points[2]));
      return true;
    }
    if (removed == 3 - boundary) return true;
  }
  // With a single crossing Q, the cut runs from Q to the corner opposite its edge. Whichever end
  // of that edge is removed, the half at the other end stays, its corners listed in the facet's
  // own turning sense.
  if (points.size() == 1) {
    const MeshGeomFacet f = kernel.GetFacet(facet);
    const Vector3f& Q = points[0];
    const Vector2D q = project(Q);
    for (int k = 0; k < 3; ++k) {
      const Vector3f &Ck = f.points[k], &Ck1 = f.points[(k + 1) % 3], &Ck2 = f.points[(k + 2) % 3];
      if (!Viraz::TopoLine2D(project(Ck), project(Ck1)).Intersect(q, Eps)) continue;
      if (onRemovedSide(Ck)) {
        out.push_back(plain(Q, Ck1, Ck2));
        return true;
      }
      if (onRemovedSide(Ck1)) {
        out.push_back(plain(Q, Ck2, Ck));
        return true;
      }
    }
    return true;
  }
  const MeshGeomFacet f = rotated(facet, side);
  const Vector3f &C0 = f.points[0], &C1 = f.points[1], &C2 = f.points[2];
  int removed = 0;
  for (const Vector3f& c : f.points)
    if (onRemovedSide(c)) ++removed;
  if (points.size() == 2) {
    // A must lie on C1C2 and B on C2C0. One polygon edge crossing both stores its points in the
    // order of the old edges. For side 1 these are old edges 0 and 2, which became C2C0 and C1C2,
    // hence the swap.
    Vector3f A = points[0], B = points[1];
    if (side == 1) std::swap(A, B);
    // Two removed corners leave the tip at C2, one triangle. One removed corner, C2, leaves the
    // quadrilateral C0, C1, A, B, split along C1B.
    if (removed == 2) {
      out.push_back(plain(A, C2, B));
    } else if (removed == 1) {
      out.push_back(plain(C0, C1, B));
      out.push_back(plain(C1, A, B));
    } else {
      return false;
    }
    return true;
  }
  if (points.size() == 4) {
    Vector3f Q[4] = {points[0], points[1], points[2], points[3]};
    // Two cuts run across the same two edges. After sorting, Q[0] and Q[2] lie on C1C2 with Q[0]
    // nearer C1, and Q[1] and Q[3] on C2C0 with Q[1] nearer C0. With no corner removed the strip
    // between the cuts goes and both ends stay; with all three removed only the strip stays.
    if (removed == 0 || removed == 3) {
      if (side == 1) {
        std::swap(Q[0], Q[1]);
        std::swap(Q[2], Q[3]);
      }
      if ((Q[2] - C1).Length() < (Q[0] - C1).Length()) std::swap(Q[0], Q[2]);
      if ((Q[3] - C0).Length() < (Q[1] - C0).Length()) std::swap(Q[1], Q[3]);
      if (removed == 0) {
        out.push_back(carrying(f, C0, C1, Q[0]));
        out.push_back(carrying(f, C0, Q[0], Q[1]));
        out.push_back(carrying(f, C2, Q[3], Q[2]));
      } else {
        out.push_back(carrying(f, Q[0], Q[2], Q[3]));
        out.push_back(carrying(f, Q[0], Q[3], Q[1]));
      }
    } else {
      // Entry i of Q takes the old entry named by argument i. The copy is needed because the
      // entries are overwritten one after another.
      auto reorder = [&Q](int a, int b, int c, int d) {
        const Vector3f o[4] = {Q[0], Q[1], Q[2], Q[3]};
        Q[0] = o[a];
        Q[1] = o[b];
        Q[2] = o[c];
        Q[3] = o[d];
      };
      // The pieces below read Q[1] on C0C1, Q[0] and Q[2] on C1C2 with Q[0] nearer C1, and Q[3] on
      // C2C0. The stored order depends on the side and on the direction in which the polygon runs,
      // so each side has its own rearrangement.
      if (side == 0) {
        if (MeshGeomFacet(C1, Q[1], Q[0]).GetNormal() * f.GetNormal() <= 0.0f)
          reorder(3, 2, 0, 1);
        else
          reorder(1, 0, 2, 3);
      } else if (side == 1) {
        if ((Q[1] - C1).Length() <= (Q[3] - C1).Length())
          reorder(1, 0, 3, 2);
        else
          reorder(3, 2, 1, 0);
      } else if (side == 2) {
        if ((Q[2] - C1).Length() < (Q[0] - C1).Length()) reorder(2, 3, 0, 1);
      }
      // The cuts separate the tips at C1 and C2 from the middle. If only C0 is removed the two
      // tips stay; if both tips are removed, the pentagon C0, Q[1], Q[0], Q[2], Q[3] stays as
      // three triangles.
      if (removed == 1) {
        out.push_back(carrying(f, Q[0], Q[1], C1));
        out.push_back(carrying(f, Q[3], Q[2], C2));
      } else {
        out.push_back(carrying(f, C0, Q[1], Q[3]));
        out.push_back(carrying(f, Q[0], Q[3], Q[1]));
        out.push_back(carrying(f, Q[0], Q[2], Q[3]));
      }
    }
    return true;
  }
  return false;
}

// Here the polygon has a vertex P inside the facet, and the cut bends there on its way from A to
// B. Only the first two points are used.
bool MeshTrimming::CreateFacets(unsigned long facet, int side, const std::vector<Vector3f>& points, Vector3f& P,
                                std::vector<MeshGeomFacet>& out) {
  if (side == -1 || points.size() < 2) return false;
  Vector3f A = points[0], B = points[1];
  const MeshGeomFacet f = rotated(facet, side);
  const Vector3f &C0 = f.points[0], &C1 = f.points[1], &C2 = f.points[2];
  // The two points can come from different polygon edges, so their order does not tell which facet
  // edge they are on. The one nearer to C1C2 becomes A.
  if (B.DistanceToLineSegment(C1, C2).Length() < A.DistanceToLineSegment(C1, C2).Length()) std::swap(A, B);
  int removed = 0;
  for (const Vector3f& c : f.points)
    if (onRemovedSide(c)) ++removed;
  // With three or no corners removed, A and B are taken to share the edge C1C2, so they are
  // ordered by distance from C1. Three removed leaves the wedge A, B, P; none removed leaves
  // everything but that wedge, in four triangles around P.
  switch (removed) {
    case 3:
      if ((B - C1).Length() < (A - C1).Length()) std::swap(A, B);
      out.push_back(carrying(f, A, B, P));
      break;
    case 2:
      out.push_back(plain(A, C2, P));
      out.push_back(plain(C2, B, P));
      break;
    case 1:
      out.push_back(plain(C0, C1, P));
      out.push_back(plain(C1, A, P));
      out.push_back(plain(C0, P, B));
      break;
    default:
      if ((B - C1).Length() < (A - C1).Length()) std::swap(A, B);
      out.push_back(carrying(f, C2, P, B));
      out.push_back(carrying(f, C2, C0, P));
      out.push_back(carrying(f, C0, C1, P));
      out.push_back(carrying(f, P, C1, A));
      break;
  }
  return true;
}

namespace {

using Vector3d = Viraz::Vector3<double>;

double cross(const Vector2D& u, const Vector2D& v) { return u.fX * v.fY - u.fY * v.fX; }

Vector3d widen(const Vector3f& p) { return Vector3d(p.x, p.y, p.z); }

Vector3f narrow(const Vector3d& p) {
  return Vector3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

}  // namespace

// flat holds the points in the view and lifted the same points in space; an index means the same
// point in both, and 0 to 2 are the corners. Facet edges and polygon edges both become constraints
// of one triangulation, so each resulting triangle lies on one side of the polygon and is kept or
// dropped whole.
void MeshTrimming::clipFacet(unsigned long facet, std::vector<MeshGeomFacet>& out) const {
  const MeshFacet& record = kernel.GetFacetArray()[facet];
  MeshGeomFacet geometry = kernel.GetFacet(facet);
  geometry.flags = record.flags;
  geometry.property = record.property;
  const Vector3f* corners = geometry.points;
  Vector2D a[3];
  for (int i = 0; i < 3; ++i) a[i] = project(corners[i]);
  // The sign tells which way the facet turns in the view and is needed again when the triangles
  // are written out.
  const double twiceArea = cross(a[1] - a[0], a[2] - a[0]);
  auto keepWhole = [&] {
    if (!onRemovedSide(geometry.GetGravityPoint())) out.push_back(carrying(geometry, corners[0], corners[1], corners[2]));
  };
  // A facet seen edge-on covers no area of the view: its centre decides.
  if (!(std::fabs(twiceArea) > 0.0) || !std::isfinite(twiceArea)) return keepWhole();

  std::vector<Vector2D> flat(a, a + 3);
  std::vector<Vector3f> lifted(corners, corners + 3);
  auto lift = [&](const Vector2D& p) {
    // Weights of the three corners from partial areas; the third is the remainder, so they add up
    // to one by construction.
    const double l0 = cross(a[1] - p, a[2] - p) / twiceArea, l1 = cross(a[2] - p, a[0] - p) / twiceArea;
    return narrow(widen(corners[0]) * l0 + widen(corners[1]) * l1 + widen(corners[2]) * (1.0 - l0 - l1));
  };
  const size_t n = polygon.size();
  // The places on each facet edge (from corner k to corner k + 1, by parameter) and on each
  // polygon edge where the two meet, as indices into the points.
  std::vector<std::vector<std::pair<double, unsigned long>>> onEdge(3), onPolygon(n);
  // Parameters this close to an end count as the corner itself, which avoids tiny edges between
  // nearly equal points.
  const double cornerShare = 1e-9;
  for (int k = 0; k < 3; ++k) {
    const int i = k, j = (k + 1) % 3;
    // Computed from the lower point index, so that the facet across the edge finds the same.
    const bool forward = record.pointIndices[i] < record.pointIndices[j];
    const int from = forward ? i : j, to = forward ? j : i;
    const Vector2D A = a[from], AB = a[to] - a[from];
    for (size_t e = 0; e < n; ++e) {
      const Vector2D V = polygon[e], VW = polygon[(e + 1) % n] - polygon[e];
      const double denominator = cross(AB, VW);
      if (!(std::fabs(denominator) > 0.0)) continue;  // parallel: the edge itself bounds the pieces
      // t is the place on the facet edge counted from its lower point index, u the place on the
      // polygon edge. The point is computed from t, while along turns t into the facet's own
      // direction: t = 0.2 on a backward edge is along = 0.8.
      const double t = cross(V - A, VW) / denominator, u = cross(V - A, AB) / denominator;
      if (!(u >= 0.0 && u <= 1.0 && t >= 0.0 && t <= 1.0)) continue;
      const double along = forward ? t : 1.0 - t;
      unsigned long index;
      if (along <= cornerShare) {
        index = i;
      } else if (along >= 1.0 - cornerShare) {
        index = j;
      } else {
        index = flat.size();
        // A polygon vertex on the facet's edge is met by both polygon edges ending there. They
        // must share one index, or the triangulation would get the same place twice.
        for (const auto& [s, known] : onEdge[k])
          if (std::fabs(s - along) <= cornerShare) index = known;
        if (index == flat.size()) {
          flat.emplace_back(A.fX + t * AB.fX, A.fY + t * AB.fY);
          lifted.push_back(narrow(widen(corners[from]) + (widen(corners[to]) - widen(corners[from])) * t));
          onEdge[k].emplace_back(along, index);
        }
      }
      onPolygon[e].emplace_back(u, index);
    }
  }
  // Polygon vertices inside the facet end two polygon edges there.
  for (size_t e = 0; e < n; ++e) {
    const Vector2D& V = polygon[e];
    const double l0 = cross(a[1] - V, a[2] - V) / twiceArea, l1 = cross(a[2] - V, a[0] - V) / twiceArea;
    if (!(l0 > cornerShare && l1 > cornerShare && 1.0 - l0 - l1 > cornerShare)) continue;
    const unsigned long index = flat.size();
    flat.push_back(V);
    lifted.push_back(lift(V));
    // The vertex starts polygon edge e and ends the one before it; adding n keeps the index from
    // falling below zero at e = 0.
    onPolygon[e].emplace_back(0.0, index);
    onPolygon[(e + n - 1) % n].emplace_back(1.0, index);
  }

  // Met by no polygon edge, the facet lies wholly on one side.
  if (std::all_of(onPolygon.begin(), onPolygon.end(), [](const auto& places) { return places.empty(); }))
    return keepWhole();

  std::vector<std::pair<unsigned long, unsigned long>> constraints;
  // Sorted along the edge, neighbouring places are joined: 0, 0.25, 0.75 and 1 give three
  // constraints. A facet corner met through both of its edges occurs twice with one index and must
  // not become a constraint of no length.
  auto chain = [&](std::vector<std::pair<double, unsigned long>>& places) {
    std::sort(places.begin(), places.end());
    for (size_t q = 0; q + 1 < places.size(); ++q)
      if (places[q].second != places[q + 1].second) constraints.emplace_back(places[q].second, places[q + 1].second);
  };
  for (int k = 0; k < 3; ++k) {
    onEdge[k].emplace_back(0.0, k);
    onEdge[k].emplace_back(1.0, (k + 1) % 3);
    chain(onEdge[k]);
  }
  // Every stretch of a polygon edge between two such places lies in the facet (it is convex).
  for (size_t e = 0; e < n; ++e) chain(onPolygon[e]);

  std::vector<std::array<unsigned long, 3>> triangles;
  // The triangulation may append points to flat, so edgesOf is sized only afterwards. If it fails,
  // the facet is kept or dropped whole by its centre.
  if (!ConstrainedTriangulation::Triangulate(flat, constraints, triangles)) return keepWhole();
  while (lifted.size() < flat.size()) lifted.push_back(lift(flat[lifted.size()]));  // crossings of constraints
  // Which facet edges each point lies on, one bit per edge: a triangle of three points on one
  // edge is a sliver outside the facet, where a computed point lies a hair beyond the edge.
  std::vector<unsigned char> edgesOf(flat.size(), 0);
  for (int k = 0; k < 3; ++k)
    for (const auto& place : onEdge[k]) edgesOf[place.second] |= static_cast<unsigned char>(1u << k);
  for (const auto& t : triangles) {
    if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0]) continue;
    // Corner 0 ends edges 0 and 2 (bits 1 and 4, so 5), corner 1 has 3, and a crossing on edge 0
    // has 1. 5 & 3 & 1 is not zero, so that triangle is skipped.
    if (edgesOf[t[0]] & edgesOf[t[1]] & edgesOf[t[2]]) continue;
    const Vector2D centre((flat[t[0]].fX + flat[t[1]].fX + flat[t[2]].fX) / 3.0,
                          (flat[t[0]].fY + flat[t[1]].fY + flat[t[2]].fY) / 3.0);
    // No polygon edge runs through a triangle's interior, so its centre speaks for all of it.
    if (polygon.include_line(centre) == removeInside) continue;
    // The triangulation turns counter-clockwise in the view; the facet may turn the other way.
    if (twiceArea > 0.0)
      out.push_back(carrying(geometry, lifted[t[0]], lifted[t[1]], lifted[t[2]]));
    else
      out.push_back(carrying(geometry, lifted[t[0]], lifted[t[2]], lifted[t[1]]));
  }
}

// newFacets is overwritten with everything gathered so far, not just this call's pieces. A facet
// listed in two calls on one trimmer therefore yields its pieces twice.
void MeshTrimming::TrimFacets(const std::vector<unsigned long>& facets, std::vector<MeshGeomFacet>& newFacets) {
  Viraz::ProgressPassingLauncher progress("trimming facets...", facets.size());
  for (unsigned long f : facets) {
    clipFacet(f, replacements);
    progress.next();
  }
  if (&newFacets != &replacements) newFacets = replacements;
}

}  // namespace MeshCore
