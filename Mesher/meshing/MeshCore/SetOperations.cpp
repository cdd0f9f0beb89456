#include "SetOperations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "ConstrainedTriangulation.h"
#include "ExactPredicates.h"
#include "MeshAlgorithm.h"
#include "MeshBuilder.h"
#include "MeshComponents.h"
#include "MeshDefinitions.h"
#include "MeshGrid.h"
#include "MeshKernel.h"
#include "MeshRefTables.h"
#include "MeshTopoAlgorithm.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

namespace {

// Sets the point tolerance of the operation and gives back all three process-wide values
// exactly as they were, however the operation ends.
class ToleranceScope {
 public:
  explicit ToleranceScope(float distance)
      : distance(MeshDefinitions::_fMinPointDistance),
        squared(MeshDefinitions::_fMinPointDistanceP2),
        perAxis(MeshDefinitions::_fMinPointDistanceD1) {
    MeshDefinitions::SetMinPointDistance(distance);
  }
  ~ToleranceScope() {
    MeshDefinitions::_fMinPointDistance = distance;
    MeshDefinitions::_fMinPointDistanceP2 = squared;
    MeshDefinitions::_fMinPointDistanceD1 = perAxis;
  }
  ToleranceScope(const ToleranceScope&) = delete;
  ToleranceScope& operator=(const ToleranceScope&) = delete;

 private:
  float distance, squared, perAxis;
};

// The facet as a triangle with its normal, flags and property.
MeshGeomFacet geometricFacet(const MeshKernel& kernel, unsigned long index) {
  MeshGeomFacet g = kernel.GetFacet(index);
  Vector3f n = (g.points[1] - g.points[0]) % (g.points[2] - g.points[0]);
  n.Normalize();
  g.SetNormal(n);
  g.flags = kernel.GetFacetArray()[index].flags;
  g.property = kernel.GetFacetArray()[index].property;
  return g;
}

void reverse(MeshGeomFacet& g) {
  std::swap(g.points[0], g.points[1]);
  Vector3f n = (g.points[1] - g.points[0]) % (g.points[2] - g.points[0]);
  n.Normalize();
  g.SetNormal(n);
}

// The two boxes share a point.
bool boxesMeet(const Viraz::BoundBox3<float>& a, const Viraz::BoundBox3<float>& b) {
  return a.MinX <= b.MaxX && b.MinX <= a.MaxX && a.MinY <= b.MaxY && b.MinY <= a.MaxY && a.MinZ <= b.MaxZ &&
         b.MinZ <= a.MaxZ;
}

using Vector3d = Viraz::Vector3<double>;

Vector3d widen(const Vector3f& v) { return Vector3d(v.x, v.y, v.z); }

Vector3f narrow(const Vector3d& v) {
  return Vector3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// Exact signs of orientations, of points given in single precision (exact in double).
struct ExactPoint {
  double c[3];
  explicit ExactPoint(const Vector3f& p) : c{p.x, p.y, p.z} {}
};

// The side of the plane through a, b and c on which d lies: 1 where (b - a) x (c - a) points.
int planeSide(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d) {
  return ExactPredicates::orientation(ExactPoint(a).c, ExactPoint(b).c, ExactPoint(c).c, ExactPoint(d).c);
}

// The facet's corners span a plane.
bool spansPlane(const MeshGeomFacet& g) {
  return !ExactPredicates::collinear(ExactPoint(g.points[0]).c, ExactPoint(g.points[1]).c, ExactPoint(g.points[2]).c);
}

// How far a corner may lie from a plane it lay in before both facets were turned or moved:
// a few roundings of the largest coordinate, at least the floor (the rounding the corners had
// where the caller placed them). Never more than points may differ on an axis and be one: the
// corners of what counts as one plane must merge.
double roundingOf(const MeshGeomFacet& f, const MeshGeomFacet& g, double floor) {
  float size = 0.0f;
  for (const MeshGeomFacet* h : {&f, &g})
    for (const Vector3f& p : h->points) size = std::max({size, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  return std::min(std::max(floor, 4.0 * std::numeric_limits<float>::epsilon() * size),
                  static_cast<double>(MeshDefinitions::_fMinPointDistanceD1));
}

// Whether p lies within the distance of the plane of f, or in it exactly.
bool byPlane(const MeshGeomFacet& f, const Vector3f& p, double distance) {
  if (planeSide(f.points[0], f.points[1], f.points[2], p) == 0) return true;
  const Vector3d a = widen(f.points[0]);
  const Vector3d n = (widen(f.points[1]) - a) % (widen(f.points[2]) - a);
  return std::fabs(n * (widen(p) - a)) <= distance * std::sqrt(n.Sqr());
}

// Whether every corner of g lies within the distance of the plane of f.
bool nearPlane(const MeshGeomFacet& f, const MeshGeomFacet& g, double distance) {
  const Vector3d a = widen(f.points[0]);
  Vector3d n = (widen(f.points[1]) - a) % (widen(f.points[2]) - a);
  const double length = std::sqrt(n.Sqr());
  if (!(length > 0)) return false;
  for (const Vector3f& p : g.points)
    if (!(std::fabs(n * (widen(p) - a)) <= distance * length)) return false;
  return true;
}

// Both facets span one plane: exactly, or up to the rounding of single-precision corners (a
// plane shared before both meshes were placed, turned or moved, is shared only that far).
bool inOnePlane(const MeshGeomFacet& f, const MeshGeomFacet& g, double floor) {
  if (!spansPlane(f) || !spansPlane(g)) return false;
  bool exactly = true;
  for (const Vector3f& p : g.points)
    if (planeSide(f.points[0], f.points[1], f.points[2], p) != 0) exactly = false;
  if (exactly) return true;
  const double rounding = roundingOf(f, g, floor);
  return nearPlane(f, g, rounding) && nearPlane(g, f, rounding);
}

// A plane seen along one axis: the two other coordinates of points in it, in double.
struct PlaneView {
  int u = 0, v = 1;
  // The axis seen along: that of the largest normal component, which keeps the view one to one.
  explicit PlaneView(const Vector3d& normal) {
    const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    if (ax >= ay && ax >= az) {
      u = 1;
      v = 2;
    } else if (ay >= az) {
      u = 2;
      v = 0;
    }
  }
  static double at(const Vector3f& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
  static double at(const Vector3d& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
  struct Point {
    double c[2];
  };
  Point operator()(const Vector3f& p) const { return {{at(p, u), at(p, v)}}; }
  Point operator()(const Vector3d& p) const { return {{at(p, u), at(p, v)}}; }
  static int turn(const Point& a, const Point& b, const Point& c) {
    return ExactPredicates::orientation(a.c, b.c, c.c);
  }
  // Twice the signed area of a, b, c in the view, in double, and its exact sign.
  double area(const Vector3f& a, const Vector3f& b, const Vector3f& c) const {
    return (at(b, u) - at(a, u)) * (at(c, v) - at(a, v)) - (at(b, v) - at(a, v)) * (at(c, u) - at(a, u));
  }
  int turn(const Vector3f& a, const Vector3f& b, const Vector3f& c) const {
    return turn((*this)(a), (*this)(b), (*this)(c));
  }
  // As turn, with c on the line a-b where it lies within the distance of it (in the view).
  int turn(const Vector3f& a, const Vector3f& b, const Vector3f& c, double distance) const {
    if (distance > 0) {
      const double du = at(b, u) - at(a, u), dv = at(b, v) - at(a, v);
      if (std::fabs(area(a, b, c)) <= distance * std::sqrt(du * du + dv * dv)) return 0;
    }
    return turn(a, b, c);
  }
};

bool lexicographicLess(const Vector3f& a, const Vector3f& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

bool lexicographicLess(const Vector3d& a, const Vector3d& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

// The ends of an edge in a fixed order: the facets on either side of it compute alike.
std::pair<Vector3f, Vector3f> ordered(const Vector3f& a, const Vector3f& b) {
  return lexicographicLess(b, a) ? std::make_pair(b, a) : std::make_pair(a, b);
}

// Twice the signed area of a, b, c.
double signedArea(const Viraz::Vector2D& a, const Viraz::Vector2D& b, const Viraz::Vector2D& c) {
  return (b.fX - a.fX) * (c.fY - a.fY) - (b.fY - a.fY) * (c.fX - a.fX);
}

int turnOf(const Viraz::Vector2D& a, const Viraz::Vector2D& b, const Viraz::Vector2D& c) {
  const double pa[2] = {a.fX, a.fY}, pb[2] = {b.fX, b.fY}, pc[2] = {c.fX, c.fY};
  return ExactPredicates::orientation(pa, pb, pc);
}

// Whether the closed polygon winds round the point (in the sense of its orientation).
bool windsRound(const std::vector<Viraz::Vector2D>& plane, const std::vector<unsigned long>& polygon,
                const Viraz::Vector2D& point, int orientation) {
  int winding = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Viraz::Vector2D& a = plane[polygon[i]];
    const Viraz::Vector2D& b = plane[polygon[(i + 1) % polygon.size()]];
    if (a.fY <= point.fY) {
      if (b.fY > point.fY && turnOf(a, b, point) > 0) ++winding;
    } else if (b.fY <= point.fY && turnOf(a, b, point) < 0) {
      --winding;
    }
  }
  return winding * orientation > 0;
}

// Where a triangle meets the plane of another: the points of its corners in the plane and of
// its edges that cross it, as an interval along the line direction. Each edge is computed from
// its end points in one fixed order, so that the facets on either side of it find the same point.
struct PlaneCrossing {
  bool meets = false;
  double lo = 0, hi = 0;
  Vector3d low, high;
};

PlaneCrossing crossPlane(const Vector3d corner[3], const double distance[3], const Vector3d& direction) {
  PlaneCrossing c;
  auto take = [&](const Vector3d& p) {
    const double t = p * direction;
    if (!c.meets || t < c.lo) {
      c.lo = t;
      c.low = p;
    }
    if (!c.meets || t > c.hi) {
      c.hi = t;
      c.high = p;
    }
    c.meets = true;
  };
  for (int i = 0; i < 3; ++i) {
    if (distance[i] == 0.0) take(corner[i]);
    const int j = (i + 1) % 3;
    if ((distance[i] < 0.0 && distance[j] > 0.0) || (distance[i] > 0.0 && distance[j] < 0.0)) {
      int a = i, b = j;
      if (lexicographicLess(corner[b], corner[a])) std::swap(a, b);
      take(corner[a] + (corner[b] - corner[a]) * (distance[a] / (distance[a] - distance[b])));
    }
  }
  return c;
}

// The segment where two triangles meet: 0 when they do not, 1 when they touch in a point, 2
// otherwise. Computed in double from the corners, with a corner counting as lying in the other
// plane when it does so exactly or up to the rounding of single-precision corners (of edges that
// lay in the plane before the meshes were placed): a snapping of near-zero distances relative to
// nothing (which merges corners that lie millimetres away on fine meshes) would break the cut
// curve into pieces that no longer meet. Triangles in one plane give 0: their overlap is cut
// apart. byEdgeInPlane(t, k, distance) tells whether corner k of triangle t (0 for f, 1 for g) has a
// neighbour along an edge of its mesh within the distance of the other triangle's plane.
int intersectFacets(const MeshGeomFacet& f, const MeshGeomFacet& g, double floor, Vector3f& p0, Vector3f& p1,
                    const std::function<bool(int, int, double)>& byEdgeInPlane) {
  const Vector3d A[3] = {widen(f.points[0]), widen(f.points[1]), widen(f.points[2])};
  const Vector3d B[3] = {widen(g.points[0]), widen(g.points[1]), widen(g.points[2])};
  const Vector3d nA = (A[1] - A[0]) % (A[2] - A[0]), nB = (B[1] - B[0]) % (B[2] - B[0]);
  const double rounding = roundingOf(f, g, floor);
  const double lengthA = std::sqrt(nA.Sqr()), lengthB = std::sqrt(nB.Sqr());
  // The distances in double, their signs exact: the distance keeps the sign that decides on
  // which side a corner lies. Within the tolerance a corner lies in the plane.
  auto distance = [](double value, double length, int side, double tolerance) {
    if (side == 0 || std::fabs(value) <= tolerance * length) return 0.0;
    if ((value > 0) == (side > 0)) return value;
    return side > 0 ? std::numeric_limits<double>::min() : -std::numeric_limits<double>::min();
  };
  double dB[3], dA[3], exactB[3], exactA[3];
  for (int i = 0; i < 3; ++i) {
    const int sideB = planeSide(f.points[0], f.points[1], f.points[2], g.points[i]);
    const int sideA = planeSide(g.points[0], g.points[1], g.points[2], f.points[i]);
    const double valueB = nA * (B[i] - A[0]), valueA = nB * (A[i] - B[0]);
    dB[i] = distance(valueB, lengthA, sideB, rounding);
    dA[i] = distance(valueA, lengthB, sideA, rounding);
    exactB[i] = distance(valueB, lengthA, sideB, 0.0);
    exactA[i] = distance(valueA, lengthB, sideA, 0.0);
  }
  // Up to the rounding a corner lies in the plane with another corner of its mesh, along an edge
  // that lay in it before the meshes were placed. A corner alone by the plane keeps its side:
  // where the triangle meets the plane at a shallow angle, it would touch the plane at the
  // corner only, while the other mesh's triangles, whose corners lie well off this triangle's
  // plane, cross the triangle farther than the snap distance from the corner, and the cut
  // curve would have a gap between the two. The edge may be one of another triangle round the
  // corner: every triangle round it takes the corner alike, or the one whose own edge lies in
  // the plane runs the curve through the corner while its neighbour crosses the plane on their
  // shared edge away from it, and the curve has a gap between the two.
  auto alone = [&byEdgeInPlane, rounding](double d[3], const double exact[3], int triangle) {
    if ((d[0] == 0.0) + (d[1] == 0.0) + (d[2] == 0.0) != 1) return;
    const int k = d[0] == 0.0 ? 0 : d[1] == 0.0 ? 1 : 2;
    if (exact[k] != 0.0 && !byEdgeInPlane(triangle, k, rounding)) std::copy(exact, exact + 3, d);
  };
  alone(dB, exactB, 1);
  alone(dA, exactA, 0);
  auto oneSide = [](const double d[3]) {
    return (d[0] > 0 && d[1] > 0 && d[2] > 0) || (d[0] < 0 && d[1] < 0 && d[2] < 0);
  };
  if (oneSide(dB) || oneSide(dA)) return 0;
  // Facets in one plane are the caller's.
  if (dB[0] == 0 && dB[1] == 0 && dB[2] == 0) return 0;
  const Vector3d direction = nA % nB;
  if (!(direction.Sqr() > 0)) return 0;
  const PlaneCrossing a = crossPlane(A, dA, direction), b = crossPlane(B, dB, direction);
  if (!a.meets || !b.meets) return 0;
  const double lo = std::max(a.lo, b.lo), hi = std::min(a.hi, b.hi);
  if (lo > hi) return 0;
  p0 = narrow(a.lo >= b.lo ? a.low : b.low);
  p1 = narrow(a.hi <= b.hi ? a.high : b.high);
  return p0.x == p1.x && p0.y == p1.y && p0.z == p1.z ? 1 : 2;
}

// How far q lies from the facet seen in its plane: the triangulation of a facet maps its points
// into its plane and keeps those on it or within the snap distance of its outline.
float distanceInPlane(const Vector3f& q, const MeshGeomFacet& G) {
  const Vector3d a = widen(G.points[0]);
  Vector3d n = (widen(G.points[1]) - a) % (widen(G.points[2]) - a);
  const double length = std::sqrt(n.Sqr());
  if (!(length > 0)) return G.DistanceToPoint(q);
  n = n / length;
  const Vector3d p = widen(q);
  return G.DistanceToPoint(narrow(p - n * ((p - a) * n)));
}

// Whether p lies by both edges of the facet at its corner k, apart from the corner, where the
// facet tapers to narrower than the snap distance (and is wider farther on): next to the tip of
// a needle.
bool byBothEdgesAt(const Vector3f& p, const MeshGeomFacet& G, int k, float snapDistance) {
  const Vector3f& c = G.points[k];
  const Vector3f toA = G.points[(k + 1) % 3] - c, toB = G.points[(k + 2) % 3] - c;
  // A facet narrower than that all along is no needle.
  if (!(G.points[(k + 1) % 3].DistanceToLine(c, toB) > snapDistance)) return false;
  if (MeshPoint(c) == MeshPoint(p)) return false;
  const Vector3f fromC = p - c;
  return fromC * toA > 0.0f && fromC * toB > 0.0f && p.DistanceToLine(c, toA) < snapDistance &&
         p.DistanceToLine(c, toB) < snapDistance;
}

// The in-plane direction from the segment lower-upper into the facet, unit.
Vector3f intoFacet(const MeshPoint& lower, const MeshPoint& upper, const MeshGeomFacet& F) {
  const Vector3f d = lower - upper;
  Vector3f g = F.points[0] + F.points[1] + F.points[2];
  g.Scale(0.33333334f, 0.33333334f, 0.33333334f);
  Vector3f inward = (d % (g - lower)) % d;
  inward.Normalize();
  return inward;
}

// The same for a piece whose own corners may be too close to the segment to give a direction:
// square to the segment in the plane of the piece's normal, towards its centroid.
Vector3f intoPiece(const MeshPoint& lower, const MeshPoint& upper, const MeshGeomFacet& piece) {
  const Vector3f d = lower - upper;
  Vector3f v = piece.GetNormal() % d;
  v.Normalize();
  Vector3f g = piece.points[0] + piece.points[1] + piece.points[2];
  g.Scale(0.33333334f, 0.33333334f, 0.33333334f);
  if (v * (g - lower) < 0.0f) v.Scale(-1.0f, -1.0f, -1.0f);
  return v;
}

}  // namespace

// Whether the region of facet F, which reaches the segment, lies inside the other mesh next to
// it: 1 inside, 0 outside, -1 undecided. Where the other surface folds at the segment (along one
// of its edges) both pieces count: the region lies inside a convex fold when it lies behind both
// pieces, inside a concave one when it lies behind either. Where it runs on flat, by the larger
// piece: a sliver's normal is the least certain.
int SetOperations::CollectFacetVisitor::insideAt(const Edge& segment, const EdgeInfo& info,
                                                 const MeshGeomFacet& F) const {
  const float square = 1e-5f;
  const int other = 1 - sideIndex;
  const int count = info.pieceCount[other];
  if (count <= 0) return -1;
  const Vector3f w = intoFacet(segment.lower, segment.upper, F);
  auto behind = [&](float product) { return std::fabs(product) < square ? -1 : product < 0.0f ? 1 : 0; };
  const MeshGeomFacet& P0 = info.pieces[other][0];
  if (count == 1) return behind(w * P0.GetNormal());
  const MeshGeomFacet& P1 = info.pieces[other][1];
  const float fold = intoPiece(segment.lower, segment.upper, P1) * P0.GetNormal();
  if (std::fabs(fold) < 1e-3f) return behind(w * (P1.Area() > P0.Area() ? P1 : P0).GetNormal());
  const float a = w * P0.GetNormal(), b = w * P1.GetNormal();
  if (std::fabs(a) < square && std::fabs(b) < square) return -1;
  return fold < 0.0f ? (a < 0.0f && b < 0.0f ? 1 : 0) : (a < 0.0f || b < 0.0f ? 1 : 0);
}

namespace {

// Removes the facets on the same three corners as another facing the other way, pair by pair:
// two such enclose nothing, and fold the surface back on itself along their edges. Of facets on
// the same three corners facing the same way (a sliver by a corner that the facets on either
// side of it both took into their outline) one stays: the others run along its edges again.
void dropTwins(MeshKernel& kernel) {
  std::map<std::array<unsigned long, 3>, std::vector<unsigned long>> byCorners;
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i) {
    // Turned to start at the smallest index, which keeps the orientation.
    const unsigned long* p = facets[i].pointIndices;
    const int m = p[0] < p[1] ? (p[0] < p[2] ? 0 : 2) : (p[1] < p[2] ? 1 : 2);
    byCorners[{p[m], p[(m + 1) % 3], p[(m + 2) % 3]}].push_back(i);
  }
  std::vector<unsigned long> twins;
  for (const auto& [corners, list] : byCorners) {
    auto other = byCorners.find({corners[0], corners[2], corners[1]});
    const size_t pairs = other == byCorners.end() ? 0 : std::min(list.size(), other->second.size());
    // Each pair once, from the side whose second corner is the smaller.
    if (pairs > 0 && corners[1] < corners[2]) {
      twins.insert(twins.end(), list.begin(), list.begin() + pairs);
      twins.insert(twins.end(), other->second.begin(), other->second.begin() + pairs);
    }
    if (list.size() > pairs + 1) twins.insert(twins.end(), list.begin() + pairs + 1, list.end());
  }
  if (twins.empty()) return;
  kernel.DeleteFacets(twins);
  kernel.RebuildNeighbours();
}

// The direction of the inside rays: of no special alignment with the axes.
const Vector3f RayDirection(0.4472136f, 0.5477226f, 0.7071068f);

}  // namespace

// ---------------------------------------------------------------------------------------------

SetOperations::Edge::Edge(const MeshPoint& a, const MeshPoint& b) : lower(b < a ? b : a), upper(b < a ? a : b) {}

bool SetOperations::Edge::operator<(const Edge& other) const {
  if ((lower - other.lower).Sqr() < MeshDefinitions::_fMinPointDistanceP2) return upper < other.upper;
  return lower < other.lower;
}

// ---------------------------------------------------------------------------------------------

SetOperations::CollectFacetVisitor::CollectFacetVisitor(const MeshKernel& k, std::vector<unsigned long>& r,
                                                        EdgeMap& map, int side, float s)
    : region(r), kernel(k), edgeMap(map), sideIndex(side), sign(s) {}

SetOperations::CollectFacetVisitor::~CollectFacetVisitor() = default;

bool SetOperations::CollectFacetVisitor::Visit(const MeshFacet&, const MeshFacet&, unsigned long facetIndex,
                                               unsigned long) {
  region.push_back(facetIndex);
  return true;
}

bool SetOperations::CollectFacetVisitor::AllowVisit(const MeshFacet& facet, const MeshFacet& from, unsigned long,
                                                    unsigned long, unsigned short edge) {
  if (!facet.IsFlag(MeshFacet::Marked) || !from.IsFlag(MeshFacet::Marked)) return true;
  const MeshPoint& a = kernel.GetPoint(from.pointIndices[edge]);
  const MeshPoint& b = kernel.GetPoint(from.pointIndices[(edge + 1) % 3]);
  auto it = edgeMap.find(Edge(a, b));
  if (it == edgeMap.end()) return true;
  if (decision == -1 && sign != 0.0f) {
    // Judged by the other mesh's pieces at this segment: the region lies on the side of the
    // other surface that the direction from the segment into the region points to. A segment
    // where the other side kept no piece, or where the directions are square, decides nothing.
    const int inside = insideAt(it->first, it->second, kernel.GetFacet(from));
    if (inside >= 0) decision = (inside == 1) == (sign > 0.0f) ? 0 : 1;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------

SetOperations::SetOperations(const MeshKernel& first, const MeshKernel& second, MeshKernel& r, OperationType t,
                             float distance)
    : firstMesh(first), secondMesh(second), result(r), type(t), snapDistance(distance) {}

SetOperations::~SetOperations() = default;

namespace {

// A frame of both meshes in which their joint box is between one and two long and, on every
// axis where that is exact, centred: the tolerances of the operation are absolute, and float
// corners far from the origin or of large meshes are farther apart than those. Scaling by a
// power of two is exact, and so is the shift by a value within a factor of two of every
// coordinate on its axis, so the corners come back as they were.
struct WorkFrame {
  int exponent = 0;
  float shift[3] = {0, 0, 0};

  WorkFrame(const MeshKernel& a, const MeshKernel& b) {
    float lo[3], hi[3];
    bool any = false;
    for (const MeshKernel* k : {&a, &b})
      for (const MeshPoint& p : k->GetPointArray()) {
        const float c[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
          if (!std::isfinite(c[i])) return;
          lo[i] = any ? std::min(lo[i], c[i]) : c[i];
          hi[i] = any ? std::max(hi[i], c[i]) : c[i];
        }
        any = true;
      }
    if (!any) return;
    float extent = 0.0f;
    for (int i = 0; i < 3; ++i) {
      // The shift is the box centre where that lies within a factor of two of every coordinate.
      const float centre = lo[i] + (hi[i] - lo[i]) * 0.5f;
      if ((lo[i] > 0 && lo[i] >= centre * 0.5f && hi[i] <= centre * 2.0f) ||
          (hi[i] < 0 && hi[i] <= centre * 0.5f && lo[i] >= centre * 2.0f))
        shift[i] = centre;
      extent = std::max(extent, hi[i] - lo[i]);
    }
    if (extent > 0 && std::isfinite(extent)) exponent = std::ilogb(extent);
    float size = 0.0f;
    for (int i = 0; i < 3; ++i) size = std::max({size, std::fabs(lo[i]), std::fabs(hi[i])});
    rounding = std::ldexp(4.0 * std::numeric_limits<float>::epsilon() * size, -exponent);
  }

  // The rounding of the corners where they were, in the frame.
  double rounding = 0;

  bool identity() const { return exponent == 0 && shift[0] == 0 && shift[1] == 0 && shift[2] == 0; }

  MeshKernel into(const MeshKernel& k) const {
    MeshKernel copy(k);
    for (unsigned long i = 0; i < copy.CountPoints(); ++i) {
      MeshPoint p = copy.GetPoint(i);
      p.Set(std::ldexp(p.x - shift[0], -exponent), std::ldexp(p.y - shift[1], -exponent),
            std::ldexp(p.z - shift[2], -exponent));
      copy.SetPoint(i, p);
    }
    copy.RecalcBoundBox();
    return copy;
  }

  void back(MeshKernel& k) const {
    for (unsigned long i = 0; i < k.CountPoints(); ++i) {
      MeshPoint p = k.GetPoint(i);
      p.Set(std::ldexp(p.x, exponent) + shift[0], std::ldexp(p.y, exponent) + shift[1],
            std::ldexp(p.z, exponent) + shift[2]);
      k.SetPoint(i, p);
    }
    k.RecalcBoundBox();
  }
};

// Whether every edge is run along as often one way as the other: the surface is closed and its
// facets face alike (solids that touch may share an edge or a corner).
bool closedAndOriented(const MeshKernel& k) {
  std::vector<std::pair<std::pair<unsigned long, unsigned long>, int>> edges;
  edges.reserve(3 * k.CountFacets());
  for (const MeshFacet& f : k.GetFacetArray())
    for (int i = 0; i < 3; ++i) {
      const unsigned long a = f.pointIndices[i], b = f.pointIndices[(i + 1) % 3];
      edges.push_back({{std::min(a, b), std::max(a, b)}, a < b ? 1 : -1});
    }
  std::sort(edges.begin(), edges.end());
  for (size_t i = 0; i < edges.size();) {
    int balance = 0;
    size_t j = i;
    for (; j < edges.size() && edges[j].first == edges[i].first; ++j) balance += edges[j].second;
    if (balance != 0) return false;
    i = j;
  }
  return true;
}

}  // namespace

bool SetOperations::Do() {
  // Of closed meshes, a union, intersection or difference with open edges, or with facets facing
  // against their neighbours, bounds no solid: it is no result. (The inner and outer parts are
  // open where the other mesh cuts them.)
  const bool closed = (type == Unite || type == Intersect || type == Subtract) && closedAndOriented(firstMesh) &&
                      closedAndOriented(secondMesh);
  combineInFrame();
  if (!closed || closedAndOriented(result)) return true;
  result.Clear();
  return false;
}

void SetOperations::combineInFrame() {
  const WorkFrame frame(firstMesh, secondMesh);
  if (frame.identity()) {
    combineInPlace();
    return;
  }
  const MeshKernel first = frame.into(firstMesh), second = frame.into(secondMesh);
  MeshKernel combined;
  SetOperations inFrame(first, second, combined, type, snapDistance);
  inFrame.inputRounding = frame.rounding;
  inFrame.combineInPlace();
  frame.back(combined);
  result.Swap(combined);
}

void SetOperations::combineInPlace() {
  // Cut points closer than a millionth of the frame are one, or a few roundings of the corners
  // where the caller had them when those are coarser.
  snapDistance = std::max(1e-6f, static_cast<float>(2.0 * inputRounding));
  const ToleranceScope tolerance(snapDistance);
  cutPointSet.clear();
  cutPointOf.clear();
  edgeMap.clear();
  for (int side = 0; side < 2; ++side) {
    facetCutPoints[side].clear();
    facetSegments[side].clear();
    keptFacets[side].clear();
    pieceFacets[side].clear();
    pieceSource[side].clear();
    sharedPlane[side].clear();
    movedCorners[side].clear();
    bulges[side].clear();
  }

  std::set<unsigned long> crossed[2];
  Cut(crossed[0], crossed[1]);
  if (crossed[0].empty() || crossed[1].empty()) {
    combineWithoutContact();
    return;
  }
  moveCornersOntoCutPoints();
  for (int side = 0; side < 2; ++side) {
    shareEdgePoints(side, crossed[side]);
    bulgeOverEdges(side, crossed[side]);
    const MeshKernel& m = mesh(side);
    for (unsigned long f = 0; f < m.CountFacets(); ++f)
      if (crossed[side].count(f) == 0) {
        pieceFacets[side].push_back(facetOf(side, f));
        pieceSource[side].push_back(f);
      }
  }
  TriangulateMesh(firstMesh, 0);
  TriangulateMesh(secondMesh, 1);

  float sign0 = 0.0f, sign1 = 0.0f;
  switch (type) {
    case Unite:
      sign0 = -1.0f;
      sign1 = -1.0f;
      break;
    case Intersect:
      sign0 = 1.0f;
      sign1 = 1.0f;
      break;
    case Subtract:
      sign0 = -1.0f;
      sign1 = 1.0f;
      break;
    case Inner:
      sign0 = 1.0f;
      break;
    case Outer:
      sign0 = -1.0f;
      break;
  }
  CollectFacets(0, sign0);
  CollectFacets(1, sign1);

  // The first mesh minus the second: the second's part inside the first becomes the wall of the
  // cavity and faces into it, against its own orientation.
  std::vector<MeshGeomFacet> facets = keptFacets[0];
  for (MeshGeomFacet g : keptFacets[1]) {
    if (type == Subtract) reverse(g);
    facets.push_back(g);
  }
  result = facets;
  // A sliver on both surfaces may be kept from either mesh, facing opposite ways, and one by a
  // corner from the facets on either side of it, facing the same way.
  dropTwins(result);
}

void SetOperations::Cut(std::set<unsigned long>& crossedFacets0, std::set<unsigned long>& crossedFacets1) {
  if (firstMesh.CountFacets() == 0 || secondMesh.CountFacets() == 0) return;
  const MeshFacetGrid grid1(firstMesh, 20), grid2(secondMesh, 20);
  // Facets in one plane up to the rounding of their corners may miss each other's boxes by that.
  float size = 0.0f;
  for (const MeshKernel* m : {&firstMesh, &secondMesh}) {
    const Viraz::BoundBox3<float> b = m->GetBoundBox();
    size = std::max({size, std::fabs(b.MinX), std::fabs(b.MinY), std::fabs(b.MinZ), std::fabs(b.MaxX),
                     std::fabs(b.MaxY), std::fabs(b.MaxZ)});
  }
  const float slack = static_cast<float>(
      std::max(inputRounding, 4.0 * std::numeric_limits<float>::epsilon() * static_cast<double>(size)));
  auto widened = [slack](Viraz::BoundBox3<float> b) {
    b.MinX -= slack;
    b.MinY -= slack;
    b.MinZ -= slack;
    b.MaxX += slack;
    b.MaxY += slack;
    b.MaxZ += slack;
    return b;
  };
  // Which corners a corner is joined to by an edge: a corner counts in a plane up to the rounding
  // along such an edge only.
  const MeshRefPointToPoints joined0(firstMesh), joined1(secondMesh);
  unsigned long cx = 0, cy = 0, cz = 0;
  grid1.GetCtGrids(cx, cy, cz);
  std::set<unsigned long> cell;
  std::vector<unsigned long> others;
  for (unsigned long x = 0; x < cx; ++x)
    for (unsigned long y = 0; y < cy; ++y)
      for (unsigned long z = 0; z < cz; ++z) {
        cell.clear();
        if (grid1.GetElements(x, y, z, cell) == 0) continue;
        grid2.Inside(widened(grid1.GetBoundBox(x, y, z)), others, true);
        if (others.empty()) continue;
        std::vector<std::pair<MeshGeomFacet, Viraz::BoundBox3<float>>> second;
        second.reserve(others.size());
        for (unsigned long f2 : others) {
          const MeshGeomFacet g2 = secondMesh.GetFacet(f2);
          second.emplace_back(g2, g2.GetBoundBox());
        }
        for (unsigned long f1 : cell) {
          const MeshGeomFacet g1 = firstMesh.GetFacet(f1);
          const Viraz::BoundBox3<float> b1 = widened(g1.GetBoundBox());
          for (size_t k = 0; k < others.size(); ++k) {
            // Triangles that meet lie in each other's box: the cheap test first.
            if (!boxesMeet(b1, second[k].second)) continue;
            const unsigned long f2 = others[k];
            const MeshGeomFacet& g2 = second[k].first;
            if (inOnePlane(g1, g2, inputRounding)) {
              cutInOnePlane(f1, f2, g1, g2, crossedFacets0, crossedFacets1);
              continue;
            }
            Vector3f p0, p1;
            auto byEdgeInPlane = [&](int triangle, int k, double distance) {
              const MeshKernel& own = triangle == 0 ? firstMesh : secondMesh;
              const unsigned long point = own.GetFacetArray()[triangle == 0 ? f1 : f2].pointIndices[k];
              for (unsigned long q : (triangle == 0 ? joined0 : joined1)[point])
                if (byPlane(triangle == 0 ? g2 : g1, own.GetPoint(q), distance)) return true;
              return false;
            };
            if (intersectFacets(g1, g2, inputRounding, p0, p1, byEdgeInPlane) <= 0) continue;
            addContact(f1, f2, g1, g2, p0, p1, crossedFacets0, crossedFacets1);
          }
        }
      }
  mergeNearCutPoints();
  snapToNeedleTips();
  foldSpurs();
}

void SetOperations::addContact(unsigned long f1, unsigned long f2, const MeshGeomFacet& g1, const MeshGeomFacet& g2,
                               const Vector3f& p0, const Vector3f& p1, std::set<unsigned long>& crossedFacets0,
                               std::set<unsigned long>& crossedFacets1) {
  // Snap the end points to corners nearby.
  float b0 = snapDistance, b1 = snapDistance;
  Vector3f q0 = p0, q1 = p1;
  for (const MeshGeomFacet* g : {&g1, &g2})
    for (const Vector3f& c : g->points) {
      const float d0 = (c - p0).Length(), d1 = (c - p1).Length();
      if (b0 > d0) {
        q0 = c;
        b0 = d0;
      }
      if (b1 > d1) {
        q1 = c;
        b1 = d1;
      }
    }
  crossedFacets0.insert(f1);
  crossedFacets1.insert(f2);
  const CutPoint r0 = cutPointAt(q0);
  const CutPoint r1 = cutPointAt(q1);
  // Two distinct cut points (under the point tolerance that merges them) make a segment,
  // however short; otherwise the facets touch in a point.
  if (r0 != r1) {
    edgeMap[Edge(*r0, *r1)] = EdgeInfo();
    facetCutPoints[0][f1].push_back(r0);
    facetCutPoints[0][f1].push_back(r1);
    facetCutPoints[1][f2].push_back(r0);
    facetCutPoints[1][f2].push_back(r1);
    facetSegments[0][f1].emplace_back(r0, r1);
    facetSegments[1][f2].emplace_back(r0, r1);
  } else {
    facetCutPoints[0][f1].push_back(r0);
    facetCutPoints[1][f2].push_back(r0);
  }
}

SetOperations::CutPoint SetOperations::cutPointAt(const Vector3f& p) {
  // Under the point order, p may be one with two stored points that are not one with each other,
  // and which of them it becomes depends on what is stored by then.
  const std::array<float, 3> key{p.x, p.y, p.z};
  auto it = cutPointOf.find(key);
  if (it != cutPointOf.end()) return it->second;
  const CutPoint stored = &*cutPointSet.insert(MeshPoint(p)).first;
  cutPointOf.emplace(key, stored);
  return stored;
}

void SetOperations::cutInOnePlane(unsigned long f1, unsigned long f2, const MeshGeomFacet& g1,
                                  const MeshGeomFacet& g2, std::set<unsigned long>& crossedFacets0,
                                  std::set<unsigned long>& crossedFacets1) {
  const Vector3d normal = (widen(g1.points[1]) - widen(g1.points[0])) % (widen(g1.points[2]) - widen(g1.points[0]));
  const PlaneView view(normal);
  // Corners within a rounding of an edge's line lie on it: of edges in one line before the
  // meshes were placed, a crossing would be anywhere along them.
  const double rounding = roundingOf(g1, g2, inputRounding);
  // Both triangles counter-clockwise in the view.
  Vector3f P[3] = {g1.points[0], g1.points[1], g1.points[2]};
  Vector3f Q[3] = {g2.points[0], g2.points[1], g2.points[2]};
  if (view.turn(P[0], P[1], P[2]) < 0) std::swap(P[1], P[2]);
  if (view.turn(Q[0], Q[1], Q[2]) < 0) std::swap(Q[1], Q[2]);
  // The interiors are apart where the line of an edge of either has the other on its outer side
  // or on it (the separating line of two convex outlines can be taken along an edge).
  auto separates = [&view, rounding](const Vector3f T[3], const Vector3f O[3]) {
    for (int i = 0; i < 3; ++i) {
      const Vector3f &a = T[i], &b = T[(i + 1) % 3];
      if (view.turn(a, b, O[0], rounding) <= 0 && view.turn(a, b, O[1], rounding) <= 0 &&
          view.turn(a, b, O[2], rounding) <= 0)
        return true;
    }
    return false;
  };
  if (separates(P, Q) || separates(Q, P)) return;
  sharedPlane[0][f1].push_back(f2);
  sharedPlane[1][f2].push_back(f1);

  // Where the segments p-q and a-b of the plane cross, computed on the one of them that comes
  // first in a fixed order, so that every facet pair that finds the point finds the same one.
  auto crossing = [&view](Vector3f p, Vector3f q, Vector3f a, Vector3f b) {
    if (lexicographicLess(q, p)) std::swap(p, q);
    if (lexicographicLess(b, a)) std::swap(a, b);
    if (lexicographicLess(a, p) || (!lexicographicLess(p, a) && lexicographicLess(b, q))) {
      std::swap(p, a);
      std::swap(q, b);
    }
    const double ap = view.area(a, b, p), aq = view.area(a, b, q);
    const double t = std::clamp(ap / (ap - aq), 0.0, 1.0);
    return narrow(widen(p) + (widen(q) - widen(p)) * t);
  };
  // The part of the edge p-q inside the closed triangle T.
  auto clip = [&](const Vector3f& p, const Vector3f& q, const Vector3f T[3], Vector3f& from, Vector3f& to) {
    double lo = 0.0, hi = 1.0;
    from = p;
    to = q;
    for (int i = 0; i < 3; ++i) {
      const Vector3f &a = T[i], &b = T[(i + 1) % 3];
      const int sp = view.turn(a, b, p, rounding), sq = view.turn(a, b, q, rounding);
      if (sp < 0 && sq < 0) return false;
      if (sp >= 0 && sq >= 0) continue;
      const double ap = view.area(a, b, p), aq = view.area(a, b, q);
      const double t = std::clamp(ap / (ap - aq), 0.0, 1.0);
      if (sp < 0 && t > lo) {
        lo = t;
        from = crossing(p, q, a, b);
      } else if (sq < 0 && t < hi) {
        hi = t;
        to = crossing(p, q, a, b);
      }
    }
    return lo < hi;
  };
  // The outline of the overlap: the parts of either triangle's edges inside the other.
  for (int k = 0; k < 2; ++k) {
    const Vector3f* T = k == 0 ? P : Q;
    const Vector3f* O = k == 0 ? Q : P;
    for (int i = 0; i < 3; ++i) {
      Vector3f from, to;
      if (clip(T[i], T[(i + 1) % 3], O, from, to))
        addContact(f1, f2, g1, g2, from, to, crossedFacets0, crossedFacets1);
    }
  }
}

void SetOperations::mergeNearCutPoints() {
  // Cut points closer than the snap distance are one point: the point order of the set merges
  // only those within a smaller distance on every axis.
  std::vector<CutPoint> all;
  all.reserve(cutPointSet.size());
  for (const MeshPoint& p : cutPointSet) all.push_back(&p);
  std::sort(all.begin(), all.end(), [](CutPoint a, CutPoint b) { return a->x < b->x; });
  std::map<CutPoint, CutPoint> parent;
  std::function<CutPoint(CutPoint)> root = [&](CutPoint p) {
    auto it = parent.find(p);
    if (it == parent.end() || it->second == p) return p;
    return it->second = root(it->second);
  };
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size() && all[j]->x - all[i]->x < snapDistance; ++j)
      if ((*all[j] - *all[i]).Length() < snapDistance) {
        const CutPoint a = root(all[i]), b = root(all[j]);
        if (a != b) parent[b] = a;
      }
  if (parent.empty()) return;
  // Each point within the snap distance of the next, a chain reaches farther: where the cut
  // curve circles a corner of one mesh that closely, its points on the edges round the corner
  // merge into one that lies off some of the facets that held them, beyond the snap distance of
  // their edges, and the pieces on either side of those edges no longer meet. Such a cluster is
  // the corner that all the facets of one mesh holding its points share, where that lies within
  // twice the snap distance of every point and within the snap distance of every facet holding
  // one of them, seen in its plane.
  std::map<CutPoint, std::vector<CutPoint>> clusters;
  for (CutPoint p : all) clusters[root(p)].push_back(p);
  std::map<CutPoint, std::set<unsigned long>> holders[2];
  for (int side = 0; side < 2; ++side)
    for (const auto& [f, points] : facetCutPoints[side])
      for (CutPoint p : points) holders[side][p].insert(f);
  // The facets of either mesh holding one of the points, and how far a point lies off the
  // farthest of them, seen in its plane.
  using Holders = std::vector<std::pair<int, unsigned long>>;
  auto holdingFacets = [&holders](const std::vector<CutPoint>& members) {
    Holders facets;
    for (int side = 0; side < 2; ++side)
      for (CutPoint p : members) {
        auto it = holders[side].find(p);
        if (it != holders[side].end())
          for (unsigned long f : it->second) facets.emplace_back(side, f);
      }
    return facets;
  };
  auto farthestOff = [this](const Vector3f& q, const Holders& facets) {
    float worst = 0.0f;
    for (const auto& [side, f] : facets) worst = std::max(worst, distanceInPlane(q, mesh(side).GetFacet(f)));
    return worst;
  };
  std::map<CutPoint, CutPoint> corner;
  for (const auto& [r, members] : clusters) {
    bool drifts = false;
    for (size_t i = 0; i < members.size() && !drifts; ++i)
      for (size_t j = i + 1; j < members.size() && !drifts; ++j)
        drifts = !((*members[i] - *members[j]).Length() < snapDistance);
    if (!drifts) continue;
    float nearest = std::numeric_limits<float>::max();
    for (int side = 0; side < 2; ++side) {
      std::set<unsigned long> facets;
      for (CutPoint p : members) {
        auto it = holders[side].find(p);
        if (it != holders[side].end()) facets.insert(it->second.begin(), it->second.end());
      }
      if (facets.size() < 2) continue;
      const MeshFacetArray& array = mesh(side).GetFacetArray();
      std::set<unsigned long> common(array[*facets.begin()].pointIndices, array[*facets.begin()].pointIndices + 3);
      for (unsigned long f : facets) {
        std::set<unsigned long> kept;
        for (unsigned long c : array[f].pointIndices)
          if (common.count(c)) kept.insert(c);
        common.swap(kept);
      }
      if (common.size() != 1) continue;
      const unsigned long shared = *common.begin();
      const MeshPoint& c = mesh(side).GetPoint(shared);
      float farthest = 0.0f;
      for (CutPoint p : members) farthest = std::max(farthest, (*p - c).Length());
      // Where every point lies next to the tip of a needle holding it, the chain crosses a fan of
      // needles narrower than the snap distance, however far it reaches: no point of it but the
      // tip lies on all of them.
      bool fan = true;
      for (CutPoint p : members) {
        bool byTip = false;
        auto it = holders[side].find(p);
        if (it != holders[side].end())
          for (unsigned long f : it->second)
            for (int k = 0; k < 3 && !byTip; ++k)
              byTip = array[f].pointIndices[k] == shared &&
                      byBothEdgesAt(*p, mesh(side).GetFacet(f), k, snapDistance);
        fan = fan && byTip;
      }
      // Only where no point of the chain lies on all the facets holding its points: the tip may
      // lie several snap distances from the chain.
      if (fan) {
        const Holders facets = holdingFacets(members);
        for (CutPoint q : members) fan = fan && !(farthestOff(*q, facets) < snapDistance);
      }
      // A corner that a facet of the other mesh holding one of the points leaves out of its
      // outline would open the curve there as the first point did. Its triangulation keeps the
      // corner by an edge only within the snap distance in space, however near in its plane;
      // the tip of a fan also where it lies beyond one edge of the facet, inside the neighbour
      // across it, which both run their outlines through it.
      bool kept = true;
      for (const auto& [s, f] : holdingFacets(members))
        kept = kept && (keepsInOutline(c, s, f) || (fan && bulgeEdge(c, s, f) >= 0));
      if (kept && (fan || farthest < 2.0f * snapDistance) && farthest < nearest) {
        nearest = farthest;
        corner[r] = cutPointAt(c);
      }
    }
  }
  // Any other cluster becomes its first point, unless that lies off one of the facets holding
  // its points by the snap distance or more (the chain reaches across an edge of that facet):
  // then it becomes the point of the cluster that every such facet keeps in its outline.
  for (const auto& [r, members] : clusters) {
    if (members.size() < 2 || corner.count(r)) continue;
    const Holders facets = holdingFacets(members);
    if (farthestOff(*r, facets) < snapDistance) continue;
    for (CutPoint q : members)
      if (farthestOff(*q, facets) < snapDistance) {
        corner[r] = q;
        break;
      }
  }
  replaceCutPoints([&](CutPoint p) {
    const CutPoint r = root(p);
    auto it = corner.find(r);
    return it == corner.end() ? r : it->second;
  });
}

void SetOperations::replaceCutPoints(const std::function<CutPoint(CutPoint)>& by) {
  for (int side = 0; side < 2; ++side) {
    for (auto& [f, points] : facetCutPoints[side])
      for (CutPoint& p : points) p = by(p);
    for (auto& [f, segments] : facetSegments[side]) {
      std::vector<std::pair<CutPoint, CutPoint>> kept;
      for (const auto& [a, b] : segments) {
        const CutPoint ra = by(a), rb = by(b);
        if (ra != rb) kept.emplace_back(ra, rb);
      }
      segments.swap(kept);
    }
  }
  edgeMap.clear();
  for (const auto& [f, segments] : facetSegments[0])
    for (const auto& [a, b] : segments) edgeMap[Edge(*a, *b)] = EdgeInfo();
}

void SetOperations::snapToNeedleTips() {
  // Where facets taper to a corner, they are narrower than the snap distance next to it: a cut
  // point there lies by both edges of more than one of them, and by the edges of the facets
  // round the corner that it does not lie on. The cut curve that passes it there runs through
  // facets it does not reach once its points are merged, and leaves them uncut: it passes
  // through the corner. (Next to a single facet with a sharp corner among wider ones, the
  // facets round it split their edges at the point.)
  std::map<std::pair<CutPoint, CutPoint>, std::set<std::pair<int, unsigned long>>> needles;
  for (int side = 0; side < 2; ++side) {
    const MeshKernel& m = mesh(side);
    for (const auto& [f, points] : facetCutPoints[side]) {
      const MeshGeomFacet G = m.GetFacet(f);
      for (int k = 0; k < 3; ++k)
        for (CutPoint p : points)
          if (byBothEdgesAt(*p, G, k, snapDistance))
            needles[{p, cutPointAt(G.points[k])}].insert({side, f});
    }
  }
  // The nearest such corner of each point that lies within twice the snap distance of every
  // facet holding the point, seen in its plane: one that lies farther off a facet of the other
  // mesh (where the point lies on an edge of that mesh, next to the needles) would open the cut
  // curve there. Closer, the facet's points by the needles become the corner with the rest.
  std::map<CutPoint, std::vector<std::pair<int, unsigned long>>> holders;
  for (int side = 0; side < 2; ++side)
    for (const auto& [f, points] : facetCutPoints[side])
      for (CutPoint p : points) holders[p].emplace_back(side, f);
  auto keptBy = [&](CutPoint p, const Vector3f& c) {
    for (const auto& [side, f] : holders[p])
      if (!(distanceInPlane(c, mesh(side).GetFacet(f)) < 2.0f * snapDistance)) return false;
    return true;
  };
  std::map<CutPoint, CutPoint> tip;
  for (const auto& [pair, facets] : needles) {
    if (facets.size() < 2) continue;
    const auto [p, c] = pair;
    if (!keptBy(p, *c)) continue;
    auto it = tip.find(p);
    if (it == tip.end() || (*c - *p).Length() < (*it->second - *p).Length()) tip[p] = c;
  }
  // A tip that a facet holding the point leaves out of its outline opens the cut curve where a
  // segment of that facet runs on from the point to one that stays: the segment from the tip
  // crosses the facet's edge, and the facet's pieces are split there where the neighbour's are
  // not. Where none of the point's segments runs to another point becoming that tip (the curve
  // passes the corner and does not circle it), the point keeps its place.
  auto becomes = [&tip](CutPoint q, CutPoint c) {
    auto it = tip.find(q);
    return it != tip.end() && it->second == c;
  };
  std::vector<CutPoint> stays;
  for (const auto& [p, c] : tip) {
    bool opens = false, circles = false;
    for (const auto& [side, f] : holders[p]) {
      auto segments = facetSegments[side].find(f);
      if (segments == facetSegments[side].end()) continue;
      const bool kept = keepsInOutline(*c, side, f);
      for (const auto& [a, b] : segments->second) {
        if (a != p && b != p) continue;
        const CutPoint q = a == p ? b : a;
        if (becomes(q, c))
          circles = true;
        else if (q != c && !kept)
          opens = true;
      }
    }
    if (opens && !circles) stays.push_back(p);
  }
  for (CutPoint p : stays) tip.erase(p);
  if (tip.empty()) return;
  replaceCutPoints([&tip](CutPoint p) {
    auto it = tip.find(p);
    return it == tip.end() ? p : it->second;
  });
}

void SetOperations::foldSpurs() {
  // Where the points on either side of one became the same point (the chains of points across a
  // fan of needles on either side of a point that stays became the tip), the curve runs out to
  // that point and back along one segment, which the pieces of the facets on either side of it
  // then hold twice: the surface folds over it. The point becomes the one it runs back to, where
  // the curve runs on from that one both ways.
  std::map<CutPoint, std::set<CutPoint>> next;
  for (const auto& [f, segments] : facetSegments[0])
    for (const auto& [a, b] : segments) {
      next[a].insert(b);
      next[b].insert(a);
    }
  std::map<CutPoint, CutPoint> into;
  for (const auto& [p, others] : next)
    if (others.size() == 1 && next.at(*others.begin()).size() > 2) into[p] = *others.begin();
  if (into.empty()) return;
  replaceCutPoints([&into](CutPoint p) {
    auto it = into.find(p);
    return it == into.end() ? p : it->second;
  });
}

void SetOperations::moveCornersOntoCutPoints() {
  // A cut point within the snap distance of a corner of a facet holding it is that corner to
  // the facet's triangulation, which runs the cut curve through the corner there, while the
  // other mesh runs it through the point; where the two stay apart under the per-axis order of
  // the point sets (the curve passes corners of both meshes closer than the snap distance, and
  // the point became one of them), the pieces of the two meshes no longer meet along the curve.
  // Such a corner moves onto the point, in every facet round it.
  for (int side = 0; side < 2; ++side) {
    const MeshKernel& m = mesh(side);
    const MeshFacetArray& facets = m.GetFacetArray();
    std::map<unsigned long, float> nearest;
    for (const auto& [f, points] : facetCutPoints[side])
      for (CutPoint p : points)
        for (unsigned long c : facets[f].pointIndices) {
          const MeshPoint& corner = m.GetPoint(c);
          if (!(*p == corner) || (!(*p < corner) && !(corner < *p))) continue;
          const float d = (*p - corner).Length();
          auto it = nearest.find(c);
          if (it == nearest.end() || d < it->second) {
            nearest[c] = d;
            movedCorners[side][c] = *p;
          }
        }
  }
}

MeshGeomFacet SetOperations::facetOf(int side, unsigned long f) const {
  MeshGeomFacet g = geometricFacet(mesh(side), f);
  if (movedCorners[side].empty()) return g;
  bool moved = false;
  for (int k = 0; k < 3; ++k) {
    auto it = movedCorners[side].find(mesh(side).GetFacetArray()[f].pointIndices[k]);
    if (it == movedCorners[side].end()) continue;
    g.points[k] = it->second;
    moved = true;
  }
  if (moved) {
    Vector3f n = (g.points[1] - g.points[0]) % (g.points[2] - g.points[0]);
    n.Normalize();
    g.SetNormal(n);
  }
  return g;
}

void SetOperations::TriangulateMesh(const MeshKernel& /*mesh*/, int side) {
  // The facets come from facetOf: the mesh's own, with the corners the cut moved onto cut points.
  // A piece of facet f, its edges registered at the cut segments they run along; constrained
  // tells which of its edges the triangulation took from the segments.
  auto addPiece = [&](unsigned long f, const MeshGeomFacet& N0, const std::array<bool, 3>& constrained) {
    MeshGeomFacet N = N0;
    for (int i = 0; i < 3; ++i) {
      const Edge edge(MeshPoint(N.points[i]), MeshPoint(N.points[(i + 1) % 3]));
      auto it = edgeMap.find(edge);
      // A piece of a cut segment (split where segments cross or pass through a cut point) is
      // a cut segment too, or the flooding would run across the cut curve there.
      if (it == edgeMap.end()) {
        if (!constrained[i]) continue;
        it = edgeMap.emplace(edge, EdgeInfo()).first;
      }
      if (it->second.pieceCount[side] >= 2) continue;
      EdgeInfo& info = it->second;
      info.sourceFacet[side] = f;
      info.pieces[side][info.pieceCount[side]] = N;
      N.flags |= static_cast<unsigned char>(MeshFacet::Marked);
      ++info.pieceCount[side];
    }
    pieceFacets[side].push_back(N);
    pieceSource[side].push_back(f);
  };
  for (const auto& [f, cutPoints] : facetCutPoints[side]) {
    const MeshGeomFacet G = facetOf(side, f);
    // The polygon points: the corners, then the cut points not yet among them.
    std::set<MeshPoint> local;
    std::vector<Vector3f> sequence;
    for (const Vector3f& c : G.points) {
      local.insert(MeshPoint(c));
      sequence.push_back(c);
    }
    for (CutPoint p : cutPoints)
      if (local.insert(*p).second) sequence.push_back(*p);
    auto indexOf = [&sequence](const MeshPoint& p) {
      for (unsigned long i = 0; i < sequence.size(); ++i)
        if (MeshPoint(sequence[i]) == p) return i;
      return InvalidIndex;
    };
    std::vector<std::pair<unsigned long, unsigned long>> constraints;
    auto segments = facetSegments[side].find(f);
    if (segments != facetSegments[side].end())
      for (const auto& [a, b] : segments->second) constraints.emplace_back(indexOf(*a), indexOf(*b));
    const size_t segmentCount = constraints.size();
    // The outline of the pieces: along each edge, its ends and the points by it (within the
    // snap distance), in their order along it. The neighbour across the edge has the same
    // points there (shareEdgePoints), so the outlines of the pieces on either side run through
    // the same points and meet, however the points lie to either side of the edge in the two
    // planes. The outline's parts between points are constraints too.
    std::vector<unsigned long> outline;
    for (int e = 0; e < 3; ++e) {
      const Vector3f& a = G.points[e];
      const Vector3f& b = G.points[(e + 1) % 3];
      const auto [u, v] = ordered(a, b);
      const Vector3d start = widen(u), along = widen(v) - widen(u);
      std::vector<std::pair<double, unsigned long>> byEdge;
      auto bulged = bulges[side].find({f, e});
      auto beyond = [&](const Vector3f& p) {
        if (bulged == bulges[side].end()) return false;
        for (CutPoint q : bulged->second)
          if (*q == MeshPoint(p)) return true;
        return false;
      };
      for (unsigned long i = 3; i < sequence.size(); ++i)
        if (nearEdge(sequence[i], a, b) || beyond(sequence[i]))
          byEdge.emplace_back((widen(sequence[i]) - start) * along, i);
      std::sort(byEdge.begin(), byEdge.end(), [&sequence](const auto& x, const auto& y) {
        if (x.first != y.first) return x.first < y.first;
        return lexicographicLess(sequence[x.second], sequence[y.second]);
      });
      if (lexicographicLess(b, a)) std::reverse(byEdge.begin(), byEdge.end());
      outline.push_back(e);
      unsigned long previous = e;
      for (const auto& [t, i] : byEdge) {
        constraints.emplace_back(previous, i);
        outline.push_back(i);
        previous = i;
      }
      if (!byEdge.empty()) constraints.emplace_back(previous, (e + 1) % 3);
    }
    // Into the facet's plane, triangulated there with the segments as constraints.
    const Vector3f origin = sequence[0];
    Vector3f xAxis = sequence[1] - sequence[0];
    xAxis.Normalize();
    const Vector3f yAxis = xAxis % G.GetNormal();
    std::vector<Viraz::Vector2D> plane;
    for (Vector3f p : sequence) {
      p.TransformToCoordinateSystem(origin, xAxis, yAxis);
      plane.emplace_back(p.x, p.y);
    }
    std::vector<std::array<unsigned long, 3>> triangles;
    std::vector<std::array<bool, 3>> constrained;
    if (!ConstrainedTriangulation::Triangulate(plane, constraints, triangles, constrained)) continue;
    const int orientation = turnOf(plane[0], plane[1], plane[2]);
    // Whether the triangulation's edge i-j lies along the constraint k (where constraints
    // cross, the points of the crossing are a rounding off the line).
    auto along = [&plane, &constraints](unsigned long i, unsigned long j, size_t k) {
      const auto [a, b] = constraints[k];
      if (a >= plane.size() || b >= plane.size()) return false;
      const double length = std::hypot(plane[b].fX - plane[a].fX, plane[b].fY - plane[a].fY);
      const double near = 1e-12 * length;
      return std::fabs(signedArea(plane[a], plane[b], plane[i])) <= near &&
             std::fabs(signedArea(plane[a], plane[b], plane[j])) <= near;
    };
    // Constrained edges along a cut segment are cut segments; those only along the outline
    // are not.
    auto onCutSegment = [&](unsigned long i, unsigned long j) {
      bool onOutline = false;
      for (size_t k = 0; k < constraints.size(); ++k)
        if (along(i, j, k)) {
          if (k < segmentCount) return true;
          onOutline = true;
        }
      return !onOutline;
    };
    // Where two segments of the facet cross, the crossing joins the points.
    Vector3f zAxis = xAxis % yAxis;
    zAxis.Normalize();
    Vector3f yUnit = yAxis;
    yUnit.Normalize();
    for (size_t i = sequence.size(); i < plane.size(); ++i)
      sequence.push_back(origin + xAxis * static_cast<float>(plane[i].fX) + yUnit * static_cast<float>(plane[i].fY));

    // The triangulation runs counter-clockwise in the plane's frame, whose normal is x times y:
    // that decides the pieces' orientation, also for the thinnest, whose own normal is noise.
    const bool turn = zAxis * G.GetNormal() < 0.0f;
    for (size_t k = 0; k < triangles.size(); ++k) {
      const auto& t = triangles[k];
      if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
      const Vector3f &A = sequence[t[0]], &B = sequence[t[1]], &C = sequence[t[2]];
      MeshGeomFacet N(A, B, C);
      if (turn) std::swap(N.points[0], N.points[1]);
      N.SetNormal(G.GetNormal());
      N.flags = 0;
      N.property = 0;
      // Pieces outside the outline (between an edge and the points by it) go.
      const Viraz::Vector2D centre((plane[t[0]].fX + plane[t[1]].fX + plane[t[2]].fX) / 3.0,
                                   (plane[t[0]].fY + plane[t[1]].fY + plane[t[2]].fY) / 3.0);
      if (!windsRound(plane, outline, centre, orientation)) continue;
      // The piece's edge i in the triangulation's numbering (corners 0 and 1 swapped).
      std::array<bool, 3> edges{};
      for (int i = 0; i < 3; ++i) {
        const int j = turn ? (3 - i) % 3 : i;
        edges[i] = constrained[k][j] && onCutSegment(t[j], t[(j + 1) % 3]);
      }
      addPiece(f, N, edges);
    }
  }
}

bool SetOperations::keepsInOutline(const Vector3f& c, int side, unsigned long f) const {
  const MeshGeomFacet G = mesh(side).GetFacet(f);
  if (distanceInPlane(c, G) <= roundingOf(G, G, 0.0)) return true;
  for (int e = 0; e < 3; ++e)
    if (MeshPoint(G.points[e]) == MeshPoint(c) || nearEdge(c, G.points[e], G.points[(e + 1) % 3])) return true;
  return false;
}

int SetOperations::bulgeEdge(const Vector3f& c, int side, unsigned long f) const {
  const MeshGeomFacet G = mesh(side).GetFacet(f);
  const Vector3d a = widen(G.points[0]);
  const Vector3d n = (widen(G.points[1]) - a) % (widen(G.points[2]) - a);
  const double area = std::sqrt(n.Sqr());
  if (!(area > 0)) return -1;
  // Seen in the facet's plane: the edge it lies nearest to, inside or beyond it, outside the
  // lines of no other edge.
  const Vector3d p = widen(c) - n * (((widen(c) - a) * n) / n.Sqr());
  int nearest = -1, beyond = 0;
  double least = 0;
  for (int e = 0; e < 3; ++e) {
    const Vector3d from = widen(G.points[e]), to = widen(G.points[(e + 1) % 3]);
    const double length = std::sqrt((to - from).Sqr());
    if (!(length > 0)) return -1;
    const double inside = (((to - from) % (p - from)) * n) / (area * length);
    if (inside <= 0) ++beyond;
    if (nearest < 0 || inside < least) {
      nearest = e;
      least = inside;
    }
  }
  if (beyond > 1 || least >= snapDistance) return -1;
  const MeshFacet& facet = mesh(side).GetFacetArray()[f];
  const unsigned long across = facet.neighbourIndices[nearest];
  if (across >= mesh(side).CountFacets()) return -1;
  // Beyond the edge, inside the neighbour; by it in the plane, by the neighbour's outline.
  const MeshGeomFacet H = mesh(side).GetFacet(across);
  const double tolerance = least > 0 ? static_cast<double>(snapDistance) : roundingOf(H, H, 0.0);
  return distanceInPlane(c, H) <= tolerance ? nearest : -1;
}

void SetOperations::bulgeOverEdges(int side, std::set<unsigned long>& crossed) {
  const MeshFacetArray& facets = mesh(side).GetFacetArray();
  for (const auto& [f, segments] : facetSegments[side])
    for (const auto& [a, b] : segments)
      for (CutPoint q : {a, b}) {
        // Corners and points by an edge in space are on the outline already.
        const MeshGeomFacet G = mesh(side).GetFacet(f);
        bool onOutline = false;
        for (int k = 0; k < 3 && !onOutline; ++k)
          onOutline =
              MeshPoint(G.points[k]) == *q || nearEdge(*q, G.points[k], G.points[(k + 1) % 3]);
        if (onOutline) continue;
        const int e = bulgeEdge(*q, side, f);
        if (e < 0) continue;
        const unsigned long n = facets[f].neighbourIndices[e];
        int back = 0;
        while (back < 3 && facets[n].neighbourIndices[back] != f) ++back;
        if (back == 3) continue;
        for (const auto& [facet, edge] : {std::make_pair(f, e), std::make_pair(n, back)}) {
          std::vector<CutPoint>& onEdge = bulges[side][{facet, edge}];
          if (std::find(onEdge.begin(), onEdge.end(), q) == onEdge.end()) onEdge.push_back(q);
        }
        std::vector<CutPoint>& list = facetCutPoints[side][n];
        if (std::find(list.begin(), list.end(), q) == list.end()) list.push_back(q);
        crossed.insert(n);
      }
}

bool SetOperations::nearEdge(const Vector3f& p, const Vector3f& a, const Vector3f& b) const {
  if (MeshPoint(a) == MeshPoint(p) || MeshPoint(b) == MeshPoint(p)) return false;
  const auto [u, v] = ordered(a, b);
  return p.DistanceToLineSegment(u, v).Length() < snapDistance;
}

void SetOperations::shareEdgePoints(int side, std::set<unsigned long>& crossed) {
  const MeshKernel& m = mesh(side);
  const MeshFacetArray& facets = m.GetFacetArray();
  // Passed on until every facet has the points by its edges: a point by a corner lies by the
  // edges of the facets round it, and the neighbour that receives it passes it on.
  std::vector<unsigned long> pending;
  for (const auto& entry : facetCutPoints[side]) pending.push_back(entry.first);
  while (!pending.empty()) {
    std::vector<std::pair<unsigned long, CutPoint>> shared;
    for (unsigned long f : pending) {
      const MeshGeomFacet G = facetOf(side, f);
      for (CutPoint p : facetCutPoints[side][f])
        for (int e = 0; e < 3; ++e) {
          const unsigned long n = facets[f].neighbourIndices[e];
          if (n < facets.size() && nearEdge(*p, G.points[e], G.points[(e + 1) % 3])) shared.emplace_back(n, p);
        }
    }
    pending.clear();
    for (const auto& [n, p] : shared) {
      std::vector<CutPoint>& list = facetCutPoints[side][n];
      if (std::find(list.begin(), list.end(), p) != list.end()) continue;
      list.push_back(p);
      crossed.insert(n);
      pending.push_back(n);
    }
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
  }
}

bool SetOperations::insideOther(int side, const MeshGeomFacet& facet) const {
  const MeshKernel& other = mesh(1 - side);
  if (other.CountFacets() == 0) return false;
  return MeshAlgorithm(other).IsInsideByParity(facet.GetGravityPoint(), RayDirection);
}

int SetOperations::onOtherSurface(int side, unsigned long piece) const {
  auto partners = sharedPlane[side].find(pieceSource[side][piece]);
  if (partners == sharedPlane[side].end()) return 0;
  const MeshGeomFacet source = mesh(side).GetFacet(pieceSource[side][piece]);
  auto normalOf = [](const MeshGeomFacet& g) {
    return (widen(g.points[1]) - widen(g.points[0])) % (widen(g.points[2]) - widen(g.points[0]));
  };
  const Vector3d normal = normalOf(source);
  const PlaneView view(normal);
  const MeshGeomFacet& P = pieceFacets[side][piece];
  const Vector3d centre = (widen(P.points[0]) + widen(P.points[1]) + widen(P.points[2])) / 3.0;
  const PlaneView::Point c = view(centre);
  for (unsigned long h : partners->second) {
    const MeshGeomFacet H = mesh(1 - side).GetFacet(h);
    const int turn = view.turn(H.points[0], H.points[1], H.points[2]);
    bool inside = true;
    for (int i = 0; i < 3 && inside; ++i)
      inside = PlaneView::turn(view(H.points[i]), view(H.points[(i + 1) % 3]), c) * turn >= 0;
    if (inside) return normal * normalOf(H) > 0.0 ? 1 : -1;
  }
  return 0;
}

bool SetOperations::keepOnSharedPlane(int side, int orientation) const {
  // Kept once, from the first mesh: where both face the same way the face bounds both solids
  // (and so their union and intersection); where they face each other it parts the two, and
  // only the first mesh's solid less the second ends there.
  if (side != 0) return false;
  switch (type) {
    case Unite:
    case Intersect:
    case Inner:
      return orientation > 0;
    case Subtract:
    case Outer:
      return orientation < 0;
    default:
      return false;
  }
}

void SetOperations::CollectFacets(int side, float sign) {
  MeshKernel temporary;
  {
    // Each facet carries the index of its piece, which the builder's dropping of degenerate
    // facets would otherwise lose. The corners keep the order the triangulation gave them: the
    // builder turns a facet whose corners' cross product points against the normal it is
    // handed, and that product is noise for the thinnest pieces, which would then face
    // against their neighbours.
    MeshBuilder builder(temporary);
    builder.Initialize(pieceFacets[side].size());
    for (unsigned long i = 0; i < pieceFacets[side].size(); ++i) {
      const MeshGeomFacet& g = pieceFacets[side][i];
      const Vector3f own = (g.points[1] - g.points[0]) % (g.points[2] - g.points[0]);
      builder.AddFacet(g.points[0], g.points[1], g.points[2], own, g.flags, i);
    }
    builder.Finish();
  }
  const MeshAlgorithm algorithm(temporary);
  algorithm.ResetFacetFlag(MeshFacet::Visited);
  algorithm.ResetFacetFlag(MeshFacet::Temporary);
  const MeshFacetArray& facets = temporary.GetFacetArray();
  for (unsigned long s = 0; s < facets.size(); ++s) {
    if (facets[s].IsFlag(MeshFacet::Visited)) continue;
    std::vector<unsigned long> region{s};
    CollectFacetVisitor visitor(temporary, region, edgeMap, side, sign);
    temporary.VisitNeighbourFacets(visitor, s);
    // A region on the other surface (the cut curve runs round the overlap of facets in one
    // plane) is judged by the way the two face, at its largest facet.
    unsigned long largest = s;
    float area = -1.0f;
    for (unsigned long f : region) {
      const float a = temporary.GetFacet(f).Area();
      if (a > area) {
        area = a;
        largest = f;
      }
    }
    const int shared = sign != 0.0f ? onOtherSurface(side, facets[largest].property) : 0;
    bool collect = visitor.decision == 0;
    if (shared != 0) {
      collect = keepOnSharedPlane(side, shared);
    } else if (visitor.decision == -1 && sign != 0.0f) {
      // A region that reaches no cut segment (another piece of the mesh, or one the cut curve
      // misses) is judged by a ray.
      const bool inside = insideOther(side, temporary.GetFacet(s));
      collect = sign > 0.0f ? inside : !inside;
    }
    if (collect) algorithm.SetFacetsFlag(region, MeshFacet::Temporary);
  }
  for (unsigned long i = 0; i < facets.size(); ++i)
    if (facets[i].IsFlag(MeshFacet::Temporary)) {
      MeshGeomFacet g = geometricFacet(temporary, i);
      g.property = pieceFacets[side][facets[i].property].property;
      keptFacets[side].push_back(g);
    }
}

void SetOperations::combineWithoutContact() {
  // Which pieces of a mesh to keep: those inside the other, or those outside it.
  auto kept = [this](int side, bool wantInside) {
    const MeshKernel& m = mesh(side);
    MeshKernel copy = m;
    std::vector<std::vector<unsigned long>> components;
    MeshComponents(m).SearchForComponents(MeshComponents::ThroughEdges, components);
    std::vector<unsigned long> drop;
    for (const std::vector<unsigned long>& component : components)
      if (insideOther(side, m.GetFacet(component.front())) != wantInside)
        drop.insert(drop.end(), component.begin(), component.end());
    if (!drop.empty()) copy.DeleteFacets(drop);
    return copy;
  };
  switch (type) {
    case Unite:
      result = kept(0, false);
      result.Merge(kept(1, false));
      break;
    case Intersect:
      result = kept(0, true);
      result.Merge(kept(1, true));
      break;
    case Subtract: {
      result = kept(0, false);
      MeshKernel cavity = kept(1, true);
      MeshTopoAlgorithm(cavity).FlipNormals();
      result.Merge(cavity);
      break;
    }
    case Inner:
      result = kept(0, true);
      break;
    case Outer:
      result = kept(0, false);
      break;
    default:
      result.Clear();
      break;
  }
}

}  // namespace MeshCore
