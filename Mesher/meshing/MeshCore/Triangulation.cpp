#include "Triangulation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <deque>
#include <exception>
#include <map>

#include "Approximation.h"
#include "Console.h"
#include "ExactPredicates.h"
#include "ExceptionHandler.h"
#include "MeshDefinitions.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

bool Triangulation::Vertex2d_Less::operator()(const Vector3f& a, const Vector3f& b) const {
  const float d1 = MeshDefinitions::_fMinPointDistanceD1;
  if (std::fabs(a.x - b.x) >= d1) return a.x < b.x;
  if (std::fabs(a.y - b.y) >= d1) return a.y < b.y;
  return false;
}

// ---------------------------------------------------------------------------------------------

AbstractPolygonTriangulator::AbstractPolygonTriangulator() = default;

AbstractPolygonTriangulator::~AbstractPolygonTriangulator() = default;

void AbstractPolygonTriangulator::SetPolygon(const std::vector<Vector3f>& p) {
  polygon = p;
  if (!polygon.empty() && polygon.front() == polygon.back()) polygon.pop_back();
}

float AbstractPolygonTriangulator::GetLength() const {
  if (polygon.size() < 3) return 0.0f;
  float length = 0.0f;
  for (size_t i = 0; i < polygon.size(); ++i) length += (polygon[(i + 1) % polygon.size()] - polygon[i]).Length();
  return length;
}

Viraz::Matrix4D AbstractPolygonTriangulator::GetTransformToFitPlane() const {
  PlaneFit fit;
  fit.AddPoints(polygon);
  if (fit.Fit() == Approximation::NoResult) throw Viraz::ExceptionHandler("Plane fit failed");
  const Vector3f columns[4] = {fit.GetDirU(), fit.GetDirV(), fit.GetNormal(), fit.GetBase()};
  Viraz::Matrix4D m;
  for (unsigned short c = 0; c < 4; ++c) {
    m[0][c] = columns[c].x;
    m[1][c] = columns[c].y;
    m[2][c] = columns[c].z;
  }
  return m;
}

namespace {

void frameOf(const Viraz::Matrix4D& m, Vector3f& base, Vector3f& u, Vector3f& v) {
  auto column = [&m](unsigned short c) {
    return Vector3f(static_cast<float>(m[0][c]), static_cast<float>(m[1][c]), static_cast<float>(m[2][c]));
  };
  base = column(3);
  u = column(0);
  v = column(1);
}

}  // namespace

std::vector<Vector3f> AbstractPolygonTriangulator::ProjectToFitPlane() {
  transform = GetTransformToFitPlane();
  Vector3f base, u, v;
  frameOf(transform, base, u, v);
  std::vector<Vector3f> projected = polygon;
  for (Vector3f& p : projected) p.TransformToCoordinateSystem(base, u, v);
  return projected;
}

std::vector<Vector3f> AbstractPolygonTriangulator::AddedPoints() const {
  std::vector<Vector3f> added;
  added.reserve(newPoints.size());
  for (const Vector3f& p : newPoints) {
    double out[3];
    for (unsigned short r = 0; r < 3; ++r)
      out[r] = transform[r][0] * p.x + transform[r][1] * p.y + transform[r][2] * p.z + transform[r][3];
    added.emplace_back(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]));
  }
  return added;
}

void AbstractPolygonTriangulator::PostProcessing(const std::vector<Vector3f>& surface) {
  Vector3f base, u, v;
  frameOf(transform, base, u, v);
  PolynomialFit fit;
  for (Vector3f p : surface) {
    p.TransformToCoordinateSystem(base, u, v);
    fit.AddPoint(p);
  }
  if (fit.CountPoints() > 49 && fit.Fit() < Approximation::NoResult)
    for (Vector3f& p : newPoints) p.z = fit.Value(p.x, p.y);
}

MeshGeomFacet AbstractPolygonTriangulator::GetTriangle(const MeshPointArray& points, const MeshFacet& facet) const {
  return MeshGeomFacet(points[facet.pointIndices[0]], points[facet.pointIndices[1]], points[facet.pointIndices[2]]);
}

bool AbstractPolygonTriangulator::TriangulatePolygon() {
  if (!indices.empty() && indices.size() != polygon.size()) {
    Viraz::MsgConsoleSingleton::Instance().Log("Triangulation: %d points <> %d indices\n",
                                               static_cast<int>(polygon.size()), static_cast<int>(indices.size()));
    return false;
  }
  try {
    if (!Triangulate()) return false;
    info.push_back(polygon.size());
    discarded = false;
    return true;
  } catch (const Viraz::ExceptionHandler& e) {
    Viraz::MsgConsoleSingleton::Instance().Log("Triangulation: %s\n", e.what());
  } catch (const std::exception& e) {
    Viraz::MsgConsoleSingleton::Instance().Log("Triangulation: %s\n", e.what());
  } catch (...) {
  }
  return false;
}

void AbstractPolygonTriangulator::Done() {
  info.push_back(polygon.size());
  discarded = false;
}

void AbstractPolygonTriangulator::Discard() {
  if (discarded) return;
  if (!info.empty()) info.pop_back();
  discarded = true;
}

// ---------------------------------------------------------------------------------------------

EarClippingTriangulator::EarClippingTriangulator() = default;

EarClippingTriangulator::~EarClippingTriangulator() = default;

float EarClippingTriangulator::Triangulate::Area(const std::vector<Vector3f>& contour) {
  const int n = static_cast<int>(contour.size());
  float a = 0.0f;
  for (int p = n - 1, q = 0; q < n; p = q++) a += contour[p].x * contour[q].y - contour[q].x * contour[p].y;
  return a * 0.5f;
}

bool EarClippingTriangulator::Triangulate::InsideTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy,
                                                          float Px, float Py, float tolerance) {
  const float ax = Cx - Bx, ay = Cy - By, bx = Ax - Cx, by = Ay - Cy, cx = Bx - Ax, cy = By - Ay;
  const float apx = Px - Ax, apy = Py - Ay, bpx = Px - Bx, bpy = Py - By, cpx = Px - Cx, cpy = Py - Cy;
  const float aCROSSbp = ax * bpy - ay * bpx;
  const float cCROSSap = cx * apy - cy * apx;
  const float bCROSScp = bx * cpy - by * cpx;
  return aCROSSbp >= tolerance && bCROSScp >= tolerance && cCROSSap >= tolerance;
}

bool EarClippingTriangulator::Triangulate::Snip(const std::vector<Vector3f>& contour, int u, int v, int w, int n,
                                                const std::vector<int>& V, float tolerance) {
  const Vector3f &A = contour[V[u]], &B = contour[V[v]], &C = contour[V[w]];
  const float abx = B.x - A.x, aby = B.y - A.y, acx = C.x - A.x, acy = C.y - A.y;
  const float ab2 = abx * abx + aby * aby, ac2 = acx * acx + acy * acy;
  // Convex by the tolerance, and by more than the rounding of the corners' projection, which
  // at a large scale moves three corners on a line off it.
  const float turn = abx * acy - aby * acx;
  if (turn < tolerance || turn * turn < 1e-10f * ab2 * ac2) return false;
  for (int p = 0; p < n; ++p) {
    if (p == u || p == v || p == w) continue;
    const Vector3f& P = contour[V[p]];
    if (InsideTriangle(A.x, A.y, B.x, B.y, C.x, C.y, P.x, P.y, tolerance)) return false;
    // A corner on the side that the ear leaves behind, between its ends: that side would run
    // along the contour's own side through the corner, and what remains of the contour would
    // touch itself there, leaving corners on a line that no ear can take (the border of a hole
    // in a grid, whose sides hold the grid's points, was refused).
    const float apx = P.x - A.x, apy = P.y - A.y, along = apx * acx + apy * acy;
    if (std::fabs(acx * apy - acy * apx) < std::max(tolerance, 1e-5f * ac2) && along > 0.0f && along < ac2 &&
        (P.x != A.x || P.y != A.y) && (P.x != C.x || P.y != C.y))
      return false;
  }
  return true;
}

float EarClippingTriangulator::Triangulate::Tolerance(const std::vector<Vector3f>& contour) {
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (size_t i = 0; i < contour.size(); ++i) {
    const Vector3f& p = contour[i];
    if (i == 0 || p.x < minX) minX = p.x;
    if (i == 0 || p.x > maxX) maxX = p.x;
    if (i == 0 || p.y < minY) minY = p.y;
    if (i == 0 || p.y > maxY) maxY = p.y;
  }
  const float extent = std::max(maxX - minX, maxY - minY);
  // A contour of many short sides (a fine circle) has ears no larger than its sides: the
  // tolerance follows the mean side where that is shorter than the extent and than unity.
  double perimeter = 0.0;
  for (size_t i = 0; i < contour.size(); ++i) {
    const Vector3f& p = contour[i];
    const Vector3f& q = contour[(i + 1) % contour.size()];
    perimeter += std::hypot(double(q.x) - p.x, double(q.y) - p.y);
  }
  const float side = contour.empty() ? 0.0f : static_cast<float>(perimeter / contour.size());
  const float scale = std::min({1.0f, extent, side > 0.0f ? side : extent});
  const float tolerance = 1e-4f * scale * scale;
  // Without extent every corner coincides: no ear may pass.
  return tolerance > 0.0f ? tolerance : 1e-4f;
}

bool EarClippingTriangulator::Triangulate::Process(const std::vector<Vector3f>& contour,
                                                   std::vector<unsigned long>& result, bool& invert) {
  const int n = static_cast<int>(contour.size());
  if (n < 3) return false;
  const float tolerance = Tolerance(contour);
  std::vector<int> V(n);
  if (Area(contour) > 0.0f) {
    for (int i = 0; i < n; ++i) V[i] = i;
    invert = true;
  } else {
    for (int i = 0; i < n; ++i) V[i] = n - 1 - i;
    invert = false;
  }
  int nv = n;
  int count = 2 * nv - 1;
  int v = nv - 1;
  for (;;) {
    int u = v;
    if (u >= nv) u = 0;
    v = u + 1;
    if (v >= nv) v = 0;
    int w = v + 1;
    if (w >= nv) w = 0;
    if (Snip(contour, u, v, w, nv, V, tolerance)) {
      result.push_back(static_cast<unsigned long>(V[u]));
      result.push_back(static_cast<unsigned long>(V[v]));
      result.push_back(static_cast<unsigned long>(V[w]));
      if (nv == 3) return true;
      V.erase(V.begin() + v);
      --nv;
      count = 2 * nv - 1;
    } else {
      if (count == 0) return false;
      --count;
    }
  }
}

namespace {

// Two sides of the contour that do not follow each other cross: each has the other's end
// points strictly on either side of its line (exact signs in the plane's first two
// coordinates). Sides that touch or run along each other do not count. The sides are swept in
// the order of their smallest x, so that only sides whose x ranges overlap are compared.
bool sidesCross(const std::vector<Vector3f>& contour) {
  const size_t n = contour.size();
  if (n < 4) return false;
  struct Side {
    double a[2], b[2];
    double lo, hi;
    size_t index;
  };
  std::vector<Side> sides(n);
  for (size_t i = 0; i < n; ++i) {
    const Vector3f& p = contour[i];
    const Vector3f& q = contour[(i + 1) % n];
    sides[i] = {{p.x, p.y}, {q.x, q.y}, std::min<double>(p.x, q.x), std::max<double>(p.x, q.x), i};
  }
  std::sort(sides.begin(), sides.end(), [](const Side& s, const Side& t) { return s.lo < t.lo; });
  auto opposite = [](const double a[2], const double b[2], const double c[2], const double d[2]) {
    const int sc = ExactPredicates::orientation(a, b, c), sd = ExactPredicates::orientation(a, b, d);
    return sc != 0 && sd != 0 && sc != sd;
  };
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n && sides[j].lo <= sides[i].hi; ++j) {
      const Side &s = sides[i], &t = sides[j];
      const size_t gap = s.index > t.index ? s.index - t.index : t.index - s.index;
      if (gap == 1 || gap == n - 1) continue;
      if (std::max(std::min(s.a[1], s.b[1]), std::min(t.a[1], t.b[1])) >
          std::min(std::max(s.a[1], s.b[1]), std::max(t.a[1], t.b[1])))
        continue;
      if (opposite(s.a, s.b, t.a, t.b) && opposite(t.a, t.b, s.a, s.b)) return true;
    }
  return false;
}

}  // namespace

namespace {

// The simple loops of a contour that touches itself at corners: where a corner lies where an
// earlier one of the current run does, the corners between the two close a loop of their own,
// and the run goes on from the later corner. Each loop lists contour indices. A slit, which
// goes out to one corner and back, bounds no loop and stays in the run, as does a contour that
// touches itself nowhere, which is one loop.
std::vector<std::vector<unsigned long>> touchingLoops(const std::vector<Vector3f>& polygon) {
  auto same = [](const Vector3f& a, const Vector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  std::vector<std::vector<unsigned long>> loops;
  std::vector<unsigned long> run(polygon.size());
  for (unsigned long i = 0; i < polygon.size(); ++i) run[i] = i;
  // Most contours pass no point twice: told in n log n, they are one loop. The corners are
  // ordered by the bits of their coordinates, an order that not-a-number does not break.
  using Bits = std::array<std::uint32_t, 3>;
  auto bits = [&polygon](unsigned long i) {
    Bits b;
    std::memcpy(&b[0], &polygon[i].x, 4);
    std::memcpy(&b[1], &polygon[i].y, 4);
    std::memcpy(&b[2], &polygon[i].z, 4);
    return b;
  };
  std::vector<std::pair<Bits, unsigned long>> order;
  order.reserve(polygon.size());
  for (unsigned long i = 0; i < polygon.size(); ++i) order.emplace_back(bits(i), i);
  std::sort(order.begin(), order.end());
  bool repeats = false;
  for (size_t i = 1; i < order.size() && !repeats; ++i) repeats = order[i - 1].first == order[i].first;
  if (!repeats) {
    loops.push_back(run);
    return loops;
  }
  run.clear();
  for (unsigned long i = 0; i < polygon.size(); ++i) {
    for (size_t k = 0; k + 2 < run.size(); ++k)
      if (same(polygon[run[k]], polygon[i])) {
        loops.emplace_back(run.begin() + std::ptrdiff_t(k), run.end());
        run.resize(k);
        break;
      }
    run.push_back(i);
  }
  if (run.size() < 3) {
    loops.clear();
    run.resize(polygon.size());
    for (unsigned long i = 0; i < polygon.size(); ++i) run[i] = i;
  }
  loops.push_back(run);
  return loops;
}

// Clips each loop of a contour that touches itself at corners on its own. The loops must wind
// the same way, and no corner may lie inside a facet of another loop (a loop within another
// would be covered twice); otherwise the answer is false.
bool clipLoops(const std::vector<Vector3f>& projected, const std::vector<std::vector<unsigned long>>& loops,
               std::vector<unsigned long>& triples, bool& invert) {
  for (size_t l = 0; l < loops.size(); ++l) {
    std::vector<Vector3f> contour;
    for (unsigned long i : loops[l]) contour.push_back(projected[i]);
    std::vector<unsigned long> local;
    bool loopInvert = false;
    if (!EarClippingTriangulator::Triangulate::Process(contour, local, loopInvert)) return false;
    if (local.size() != 3 * (contour.size() - 2)) return false;
    if (l > 0 && loopInvert != invert) return false;
    invert = loopInvert;
    for (unsigned long i : local) triples.push_back(loops[l][i]);
  }
  const float tolerance = EarClippingTriangulator::Triangulate::Tolerance(projected);
  for (size_t t = 0; t < triples.size(); t += 3) {
    const Vector3f &A = projected[triples[t]], &B = projected[triples[t + 1]], &C = projected[triples[t + 2]];
    for (const Vector3f& P : projected)
      if (EarClippingTriangulator::Triangulate::InsideTriangle(A.x, A.y, B.x, B.y, C.x, C.y, P.x, P.y, tolerance) ||
          EarClippingTriangulator::Triangulate::InsideTriangle(A.x, A.y, C.x, C.y, B.x, B.y, P.x, P.y, tolerance))
        return false;
  }
  return true;
}

}  // namespace

bool EarClippingTriangulator::Triangulate() {
  resultFacets.clear();
  resultTriangles.clear();
  const std::vector<Vector3f> projected = ProjectToFitPlane();
  // A contour whose sides cross bounds no area that facets over its corners could cover: the
  // ears found would overlap.
  if (sidesCross(projected)) return false;
  const size_t n = polygon.size();
  // A contour that touches itself at a corner (a pinched face: two loops that meet at a point)
  // has fewer facets over its corners than n - 2, two fewer for each touch; each loop is
  // clipped on its own. Where that does not answer (a loop within another that touches it
  // from inside, wound the other way), the contour is clipped whole.
  std::vector<unsigned long> triples;
  bool invert = false;
  size_t expected = n - 2;
  const std::vector<std::vector<unsigned long>> loops = touchingLoops(polygon);
  if (loops.size() > 1 && clipLoops(projected, loops, triples, invert)) {
    expected = triples.size() / 3;
  } else {
    triples.clear();
    Triangulate::Process(projected, triples, invert);
  }
  const size_t t = triples.size() / 3;
  if (n < t) return false;
  for (size_t i = 0; i < t; ++i) {
    unsigned long a = triples[3 * i], b = triples[3 * i + 1], c = triples[3 * i + 2];
    if (invert) std::swap(b, c);
    resultFacets.emplace_back(a, b, c);
    resultTriangles.emplace_back(polygon[a], polygon[b], polygon[c]);
  }
  return t == expected;
}

// ---------------------------------------------------------------------------------------------

QuasiDelaunayTriangulator::QuasiDelaunayTriangulator() = default;

QuasiDelaunayTriangulator::~QuasiDelaunayTriangulator() = default;

namespace {

// C and D lie strictly on opposite sides of the line AB, and A and B on opposite sides of the
// line CD: the two triangles ABC and BAD form a convex quadrangle whose diagonal may flip.
bool diagonalsCross(const Vector3f& A, const Vector3f& B, const Vector3f& C, const Vector3f& D) {
  const Vector3f u = B - A, w = D - C;
  const Vector3f uw = u % w;
  const Vector3f q = uw % u;
  if (((C - A) * q) * ((D - A) * q) >= 0.0f) return false;
  const Vector3f r = uw % w;
  return ((A - C) * r) * ((B - C) * r) < 0.0f;
}

float largestAngle(const Vector3f& a, const Vector3f& b, const Vector3f& c) {
  return MeshGeomFacet(a, b, c).MaximumAngle();
}

}  // namespace

bool QuasiDelaunayTriangulator::Triangulate() {
  if (!EarClippingTriangulator::Triangulate()) return false;
  using Key = std::pair<unsigned long, unsigned long>;
  const unsigned long n = polygon.size();
  // The ear clipper triangulated the corners as seen in their fit plane; a flip keeps that
  // triangulation unfolded only where the two facets form a convex quadrangle there. Of a
  // polygon out of plane, the corners in space may form one where the plane shows none.
  std::vector<Vector3f> flat = ProjectToFitPlane();
  for (Vector3f& p : flat) p.z = 0.0f;
  auto keyOf = [](unsigned long a, unsigned long b) { return Key(std::min(a, b), std::max(a, b)); };
  // The inner edges only: the polygon's sides join consecutive corners, or corners 0 and n-1.
  std::map<Key, std::vector<unsigned long>> edges;
  for (unsigned long i = 0; i < resultFacets.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      const Key key = keyOf(resultFacets[i].pointIndices[k], resultFacets[i].pointIndices[(k + 1) % 3]);
      if ((key.second - key.first) % (n - 1) > 1) edges[key].push_back(i);
    }
  std::deque<Key> queue;
  for (const auto& entry : edges) queue.push_back(entry.first);
  long budget = 5 * static_cast<long>(edges.size());
  auto replace = [](std::vector<unsigned long>& list, unsigned long from, unsigned long to) {
    for (size_t i = 0; i < std::min<size_t>(2, list.size()); ++i)
      if (list[i] == from) {
        list[i] = to;
        return;
      }
  };
  while (!queue.empty() && budget > 0) {
    const Key key = queue.front();
    queue.pop_front();
    --budget;
    auto it = edges.find(key);
    if (it == edges.end() || it->second.size() < 2) continue;
    const unsigned long f1 = it->second[0], f2 = it->second[1];
    MeshFacet& F1 = resultFacets[f1];
    MeshFacet& F2 = resultFacets[f2];
    int k = 0;
    while (k < 3 && keyOf(F1.pointIndices[k], F1.pointIndices[(k + 1) % 3]) != key) ++k;
    if (k == 3) continue;
    const unsigned long a = F1.pointIndices[k], b = F1.pointIndices[(k + 1) % 3], c = F1.pointIndices[(k + 2) % 3];
    unsigned long d = InvalidIndex;
    for (unsigned long p : F2.pointIndices)
      if (p != a && p != b) d = p;
    if (d == InvalidIndex) continue;
    if (!diagonalsCross(flat[a], flat[b], flat[c], flat[d])) continue;
    const Vector3f &A = polygon[a], &B = polygon[b], &C = polygon[c], &D = polygon[d];
    if (std::max(largestAngle(A, B, C), largestAngle(B, A, D)) <= std::max(largestAngle(D, C, A), largestAngle(C, D, B)))
      continue;
    F1.Transpose(b, d);
    F2.Transpose(a, c);
    for (int e = 0; e < 3; ++e) {
      const Key k1 = keyOf(F1.pointIndices[e], F1.pointIndices[(e + 1) % 3]);
      auto i1 = edges.find(k1);
      if (i1 != edges.end()) {
        replace(i1->second, f2, f1);
        queue.push_back(k1);
      }
      const Key k2 = keyOf(F2.pointIndices[e], F2.pointIndices[(e + 1) % 3]);
      auto i2 = edges.find(k2);
      if (i2 != edges.end()) {
        replace(i2->second, f1, f2);
        queue.push_back(k2);
      }
    }
    const Key diagonal = keyOf(c, d);
    if (diagonal != key) {
      const std::vector<unsigned long> pair = it->second;
      edges[diagonal] = pair;
      edges.erase(key);
    }
  }
  // The triangles follow the flipped facets.
  resultTriangles.clear();
  for (const MeshFacet& f : resultFacets)
    resultTriangles.emplace_back(polygon[f.pointIndices[0]], polygon[f.pointIndices[1]], polygon[f.pointIndices[2]]);
  return true;
}

// ---------------------------------------------------------------------------------------------

DelaunayTriangulator::DelaunayTriangulator() = default;

DelaunayTriangulator::~DelaunayTriangulator() = default;

bool DelaunayTriangulator::Triangulate() { return false; }

// ---------------------------------------------------------------------------------------------

namespace {

// Two corners of the projection lie within the per-coordinate point tolerance on both axes.
bool hasCoincidentCorners(std::vector<Vector3f> points) {
  const float d1 = MeshDefinitions::_fMinPointDistanceD1;
  std::sort(points.begin(), points.end(), [](const Vector3f& a, const Vector3f& b) { return a.x < b.x; });
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = i + 1; j < points.size() && points[j].x - points[i].x < d1; ++j)
      if (std::fabs(points[j].y - points[i].y) < d1) return true;
  return false;
}

// The flat triangulation shared by the flat and the constrained triangulators.
bool flatTriangulation(const std::vector<Vector3f>& projected, const std::vector<Vector3f>& polygon,
                       std::vector<MeshFacet>& facets, std::vector<MeshGeomFacet>& triangles) {
  if (hasCoincidentCorners(projected)) return false;
  facets.clear();
  triangles.clear();
  QuasiDelaunayTriangulator local;
  local.SetPolygon(polygon);
  const bool ok = local.TriangulatePolygon();
  facets = local.GetFacets();
  triangles = local.GetTriangles();
  return ok;
}

}  // namespace

FlatTriangulator::FlatTriangulator() = default;

FlatTriangulator::~FlatTriangulator() = default;

void FlatTriangulator::PostProcessing(const std::vector<Vector3f>&) {}

bool FlatTriangulator::Triangulate() {
  newPoints.clear();
  const std::vector<Vector3f> projected = ProjectToFitPlane();
  return flatTriangulation(projected, polygon, resultFacets, resultTriangles);
}

ConstraintDelaunayTriangulator::ConstraintDelaunayTriangulator(float area) : maxArea(area) {}

ConstraintDelaunayTriangulator::~ConstraintDelaunayTriangulator() = default;

bool ConstraintDelaunayTriangulator::Triangulate() {
  newPoints.clear();
  const std::vector<Vector3f> projected = ProjectToFitPlane();
  return flatTriangulation(projected, polygon, resultFacets, resultTriangles);
}

}  // namespace MeshCore
