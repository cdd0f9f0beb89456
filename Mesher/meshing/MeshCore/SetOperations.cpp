#include "SetOperations.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ConstrainedTriangulation.h"
#include "MeshAlgorithm.h"
#include "MeshBuilder.h"
#include "MeshComponents.h"
#include "MeshDefinitions.h"
#include "MeshGrid.h"
#include "MeshKernel.h"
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

// The edge of the triangle on whose line both points lie, within the snap distance; -1 if none.
int outlineEdge(const MeshGeomFacet& g, const Vector3f& p, const Vector3f& q, float near) {
  for (int i = 0; i < 3; ++i) {
    const Vector3f& a = g.points[i];
    const Vector3f edge = g.points[(i + 1) % 3] - a;
    if (p.DistanceToLine(a, edge) < near && q.DistanceToLine(a, edge) < near) return i;
  }
  return -1;
}

using Vector3d = Viraz::Vector3<double>;

Vector3d widen(const Vector3f& v) { return Vector3d(v.x, v.y, v.z); }

Vector3f narrow(const Vector3d& v) {
  return Vector3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

bool lexicographicLess(const Vector3d& a, const Vector3d& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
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
// plane only when it does so exactly: the snapping of near-zero distances (which is relative to
// nothing and merges corners that lie millimetres away on fine meshes) would break the cut curve
// into pieces that no longer meet. Triangles in one plane are left to the triangle's own test.
int intersectFacets(const MeshGeomFacet& f, const MeshGeomFacet& g, Vector3f& p0, Vector3f& p1) {
  const Vector3d A[3] = {widen(f.points[0]), widen(f.points[1]), widen(f.points[2])};
  const Vector3d B[3] = {widen(g.points[0]), widen(g.points[1]), widen(g.points[2])};
  const Vector3d nA = (A[1] - A[0]) % (A[2] - A[0]), nB = (B[1] - B[0]) % (B[2] - B[0]);
  double dB[3], dA[3];
  for (int i = 0; i < 3; ++i) {
    dB[i] = nA * (B[i] - A[0]);
    dA[i] = nB * (A[i] - B[0]);
  }
  auto oneSide = [](const double d[3]) {
    return (d[0] > 0 && d[1] > 0 && d[2] > 0) || (d[0] < 0 && d[1] < 0 && d[2] < 0);
  };
  if (oneSide(dB) || oneSide(dA)) return 0;
  if (dB[0] == 0 && dB[1] == 0 && dB[2] == 0) return f.IntersectWithFacet(g, p0, p1);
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
  if (decision == -1) {
    // Judged by the other mesh's piece at this segment: the region lies on the side of the
    // other surface that the direction from the segment into the region points to. A segment
    // where the other side kept no piece, or where the directions are square, decides nothing.
    const EdgeInfo& info = it->second;
    if (info.pieceCount[1 - sideIndex] > 0) {
      const MeshGeomFacet F = kernel.GetFacet(from);
      // Of the other side's pieces here, the larger: a sliver's normal is the least certain.
      const int other = 1 - sideIndex;
      const bool second = info.pieceCount[other] > 1 && info.pieces[other][1].Area() > info.pieces[other][0].Area();
      const MeshGeomFacet& O = info.pieces[other][second ? 1 : 0];
      const Vector3f n = O.GetNormal();
      const Vector3f d = it->first.lower - it->first.upper;
      Vector3f g = F.points[0] + F.points[1] + F.points[2];
      g.Scale(0.33333334f, 0.33333334f, 0.33333334f);
      Vector3f inward = (d % (g - it->first.lower)) % d;
      inward.Normalize();
      const float product = (inward * n) * sign;
      if (product < 0.0f)
        decision = 0;
      else if (product > 0.0f)
        decision = 1;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------

SetOperations::SetOperations(const MeshKernel& first, const MeshKernel& second, MeshKernel& r, OperationType t,
                             float distance)
    : firstMesh(first), secondMesh(second), result(r), type(t), snapDistance(distance) {}

SetOperations::~SetOperations() = default;

void SetOperations::Do() {
  snapDistance = 1e-6f;
  const ToleranceScope tolerance(1e-6f);
  cutPointSet.clear();
  edgeMap.clear();
  for (int side = 0; side < 2; ++side) {
    facetCutPoints[side].clear();
    facetSegments[side].clear();
    keptFacets[side].clear();
    pieceFacets[side].clear();
  }

  std::set<unsigned long> crossed[2];
  Cut(crossed[0], crossed[1]);
  if (crossed[0].empty() || crossed[1].empty()) {
    combineWithoutContact();
    return;
  }
  for (int side = 0; side < 2; ++side) {
    shareEdgePoints(side, crossed[side]);
    const MeshKernel& m = mesh(side);
    for (unsigned long f = 0; f < m.CountFacets(); ++f)
      if (crossed[side].count(f) == 0) pieceFacets[side].push_back(geometricFacet(m, f));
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
}

void SetOperations::Cut(std::set<unsigned long>& crossedFacets0, std::set<unsigned long>& crossedFacets1) {
  if (firstMesh.CountFacets() == 0 || secondMesh.CountFacets() == 0) return;
  const MeshFacetGrid grid1(firstMesh, 20), grid2(secondMesh, 20);
  unsigned long cx = 0, cy = 0, cz = 0;
  grid1.GetCtGrids(cx, cy, cz);
  std::set<unsigned long> cell;
  std::vector<unsigned long> others;
  for (unsigned long x = 0; x < cx; ++x)
    for (unsigned long y = 0; y < cy; ++y)
      for (unsigned long z = 0; z < cz; ++z) {
        cell.clear();
        if (grid1.GetElements(x, y, z, cell) == 0) continue;
        grid2.Inside(grid1.GetBoundBox(x, y, z), others, true);
        if (others.empty()) continue;
        std::vector<std::pair<MeshGeomFacet, Viraz::BoundBox3<float>>> second;
        second.reserve(others.size());
        for (unsigned long f2 : others) {
          const MeshGeomFacet g2 = secondMesh.GetFacet(f2);
          second.emplace_back(g2, g2.GetBoundBox());
        }
        for (unsigned long f1 : cell) {
          const MeshGeomFacet g1 = firstMesh.GetFacet(f1);
          const Viraz::BoundBox3<float> b1 = g1.GetBoundBox();
          for (size_t k = 0; k < others.size(); ++k) {
            // Triangles that meet lie in each other's box: the cheap test first.
            if (!boxesMeet(b1, second[k].second)) continue;
            const unsigned long f2 = others[k];
            const MeshGeomFacet& g2 = second[k].first;
            Vector3f p0, p1;
            if (intersectFacets(g1, g2, p0, p1) <= 0) continue;
            // Snap the end points to corners nearby.
            float b0 = snapDistance, bb1 = snapDistance;
            Vector3f q0 = p0, q1 = p1;
            for (const MeshGeomFacet* g : {&g1, &g2})
              for (const Vector3f& c : g->points) {
                const float d0 = (c - p0).Length(), d1 = (c - p1).Length();
                if (b0 > d0) {
                  q0 = c;
                  b0 = d0;
                }
                if (bb1 > d1) {
                  q1 = c;
                  bb1 = d1;
                }
              }
            crossedFacets0.insert(f1);
            crossedFacets1.insert(f2);
            const CutPoint r0 = &*cutPointSet.insert(MeshPoint(q0)).first;
            const CutPoint r1 = &*cutPointSet.insert(MeshPoint(q1)).first;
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
        }
      }
  mergeNearCutPoints();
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
  for (int side = 0; side < 2; ++side) {
    for (auto& [f, points] : facetCutPoints[side])
      for (CutPoint& p : points) p = root(p);
    for (auto& [f, segments] : facetSegments[side]) {
      std::vector<std::pair<CutPoint, CutPoint>> kept;
      for (const auto& [a, b] : segments) {
        const CutPoint ra = root(a), rb = root(b);
        if (ra != rb) kept.emplace_back(ra, rb);
      }
      segments.swap(kept);
    }
  }
  edgeMap.clear();
  for (const auto& [f, segments] : facetSegments[0])
    for (const auto& [a, b] : segments) edgeMap[Edge(*a, *b)] = EdgeInfo();
}

void SetOperations::TriangulateMesh(const MeshKernel& m, int side) {
  for (const auto& [f, cutPoints] : facetCutPoints[side]) {
    const MeshGeomFacet G = geometricFacet(m, f);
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
      // A sliver along the facet's outline goes when its third corner is a cut point of the
      // neighbour across that edge too: the neighbour's pieces split the edge there. Other
      // slivers stay, or the surface would open.
      if (outlineSliver(m, side, f, G, A, B, C) || outlineSliver(m, side, f, G, B, A, C) ||
          outlineSliver(m, side, f, G, C, A, B))
        continue;
      MeshGeomFacet N(A, B, C);
      if (turn) std::swap(N.points[0], N.points[1]);
      N.SetNormal(G.GetNormal());
      N.flags = 0;
      N.property = 0;
      for (int i = 0; i < 3; ++i) {
        const Edge edge(MeshPoint(N.points[i]), MeshPoint(N.points[(i + 1) % 3]));
        auto it = edgeMap.find(edge);
        // A piece of a cut segment (split where segments cross or pass through a cut point) is
        // a cut segment too, or the flooding would run across the cut curve there.
        if (it == edgeMap.end()) {
          // The piece's edge i in the triangulation's numbering (corners 0 and 1 swapped).
          if (!constrained[k][turn ? (3 - i) % 3 : i]) continue;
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
    }
  }
}

void SetOperations::shareEdgePoints(int side, std::set<unsigned long>& crossed) {
  const MeshKernel& m = mesh(side);
  const MeshFacetArray& facets = m.GetFacetArray();
  std::vector<std::pair<unsigned long, CutPoint>> shared;
  for (const auto& [f, points] : facetCutPoints[side]) {
    const MeshGeomFacet G = m.GetFacet(f);
    for (CutPoint p : points)
      for (int e = 0; e < 3; ++e) {
        const Vector3f& a = G.points[e];
        const Vector3f& b = G.points[(e + 1) % 3];
        if (MeshPoint(a) == *p || MeshPoint(b) == *p) continue;
        const unsigned long n = facets[f].neighbourIndices[e];
        if (n >= facets.size()) continue;
        if (p->DistanceToLineSegment(a, b).Length() < snapDistance) shared.emplace_back(n, p);
      }
  }
  for (const auto& [n, p] : shared) {
    std::vector<CutPoint>& list = facetCutPoints[side][n];
    if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
    crossed.insert(n);
  }
}

bool SetOperations::outlineSliver(const MeshKernel& m, int side, unsigned long f, const MeshGeomFacet& G,
                                  const Vector3f& apex, const Vector3f& u, const Vector3f& v) const {
  if (!(apex.DistanceToLine(u, u - v) < snapDistance)) return false;
  // A needle (the apex next to an end of the base) is no sliver along the edge.
  if ((apex - u).Length() < snapDistance || (apex - v).Length() < snapDistance) return false;
  const int edge = outlineEdge(G, u, v, snapDistance);
  if (edge < 0) return false;
  const unsigned long neighbour = m.GetFacetArray()[f].neighbourIndices[edge];
  auto it = facetCutPoints[side].find(neighbour);
  if (it == facetCutPoints[side].end()) return false;
  const MeshPoint corner(apex);
  return std::any_of(it->second.begin(), it->second.end(), [&corner](CutPoint p) { return *p == corner; });
}

bool SetOperations::insideOther(int side, const MeshGeomFacet& facet) const {
  const MeshKernel& other = mesh(1 - side);
  if (other.CountFacets() == 0) return false;
  return MeshAlgorithm(other).IsInsideByParity(facet.GetGravityPoint(), RayDirection);
}

void SetOperations::CollectFacets(int side, float sign) {
  MeshKernel temporary;
  {
    MeshBuilder builder(temporary);
    builder.Initialize(pieceFacets[side].size());
    for (const MeshGeomFacet& g : pieceFacets[side]) builder.AddFacet(g, true, false);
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
    bool collect = visitor.decision == 0;
    // A region that reaches no cut segment (another piece of the mesh, or one the cut curve
    // misses) is judged by a ray.
    if (visitor.decision == -1 && sign != 0.0f) {
      const bool inside = insideOther(side, temporary.GetFacet(s));
      collect = sign > 0.0f ? inside : !inside;
    }
    if (collect) algorithm.SetFacetsFlag(region, MeshFacet::Temporary);
  }
  for (unsigned long i = 0; i < facets.size(); ++i)
    if (facets[i].IsFlag(MeshFacet::Temporary)) keptFacets[side].push_back(geometricFacet(temporary, i));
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
