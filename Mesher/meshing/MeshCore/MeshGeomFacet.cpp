#include "MeshGeomFacet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "MeshDefinitions.h"
#include "TriangleIntersection.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;
using Vector3d = Viraz::Vector3<double>;

namespace {

Vector3d widen(const Vector3f& v) { return Vector3d(v.x, v.y, v.z); }
Vector3f narrow(const Vector3d& v) {
  return Vector3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// The point of the triangle a, b, c nearest to p (Voronoi regions of corners, edges, face).
Vector3d closestPointOnTriangle(const Vector3d& p, const Vector3d& a, const Vector3d& b, const Vector3d& c) {
  const Vector3d ab = b - a, ac = c - a, ap = p - a;
  const double d1 = ab * ap, d2 = ac * ap;
  if (d1 <= 0.0 && d2 <= 0.0) return a;
  const Vector3d bp = p - b;
  const double d3 = ab * bp, d4 = ac * bp;
  if (d3 >= 0.0 && d4 <= d3) return b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
    const double denom = d1 - d3;
    return denom != 0.0 ? a + ab * (d1 / denom) : a;
  }
  const Vector3d cp = p - c;
  const double d5 = ab * cp, d6 = ac * cp;
  if (d6 >= 0.0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
    const double denom = d2 - d6;
    return denom != 0.0 ? a + ac * (d2 / denom) : a;
  }
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
    const double denom = (d4 - d3) + (d5 - d6);
    return denom != 0.0 ? b + (c - b) * ((d4 - d3) / denom) : b;
  }
  const double sum = va + vb + vc;
  if (sum == 0.0) {
    // Degenerate triangle: the nearest of the three edges.
    auto onSegment = [&](const Vector3d& s, const Vector3d& e) {
      const Vector3d d = e - s;
      const double dd = d * d;
      double t = dd > 0.0 ? ((p - s) * d) / dd : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      return s + d * t;
    };
    Vector3d best = onSegment(a, b);
    for (const Vector3d& q : {onSegment(b, c), onSegment(c, a)})
      if ((q - p).Sqr() < (best - p).Sqr()) best = q;
    return best;
  }
  const double v = vb / sum, w = vc / sum;
  return a + ab * v + ac * w;
}

// Squared distance between the segments p1-q1 and p2-q2.
double segmentSegmentSqr(const Vector3d& p1, const Vector3d& q1, const Vector3d& p2, const Vector3d& q2) {
  const Vector3d d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const double a = d1 * d1, e = d2 * d2, f = d2 * r;
  double s = 0.0, t = 0.0;
  if (a <= 0.0 && e <= 0.0) return r.Sqr();
  if (a <= 0.0) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = d1 * r;
    if (e <= 0.0) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = d1 * d2;
      const double denom = a * e - b * b;
      s = denom != 0.0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0.0) {
        t = 0.0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1.0) {
        t = 1.0;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).Sqr();
}

}  // namespace

MeshGeomFacet::MeshGeomFacet() : normal(), normalValid(false), points{}, flags(0), property(0) {}

MeshGeomFacet::MeshGeomFacet(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2)
    : normal(), normalValid(false), points{p0, p1, p2}, flags(0), property(0) {}

void MeshGeomFacet::CalcNormal() const {
  normal = (points[1] - points[0]) % (points[2] - points[0]);
  normal.Normalize();
  normalValid = true;
}

Vector3f MeshGeomFacet::GetNormal() const {
  if (!normalValid) CalcNormal();
  return normal;
}

Vector3f MeshGeomFacet::GetGravityPoint() const {
  return (points[0] + points[1] + points[2]) * 0.33333334f;
}

float MeshGeomFacet::Area() const {
  return 0.5f * ((points[1] - points[0]) % (points[2] - points[0])).Length();
}

Viraz::BoundBox3<float> MeshGeomFacet::GetBoundBox() const {
  Viraz::BoundBox3<float> box;
  for (const Vector3f& p : points) box.Add(p);
  return box;
}

bool MeshGeomFacet::IsPointOf(const Vector3f& p, float distance) const {
  const Vector3f n = GetNormal();
  if (std::fabs(p.DistanceToPlane(points[0], n)) > distance) return false;
  Vector3f q = p;
  q.ProjToPlane(points[0], n);
  const int edges[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
  for (const auto& e : edges) {
    const Vector3f& a = points[e[0]];
    const Vector3f dir = points[e[1]] - a;
    const Vector3f& opposite = points[e[2]];
    const float d = q.DistanceToLine(a, dir);
    if (d == 0.0f) continue;
    const float h = opposite.DistanceToLine(a, dir);
    if (!(d <= h && q.DistanceToLine(opposite, dir) <= h)) return false;
  }
  return true;
}

bool MeshGeomFacet::IsPointOf(const Vector3f& p) const {
  const Vector3d c0 = widen(points[0]);
  const Vector3d e0 = widen(points[1]) - c0;
  const Vector3d e1 = widen(points[2]) - c0;
  const Vector3d d = widen(p) - c0;
  const double a00 = e0 * e0, a01 = e0 * e1, a11 = e1 * e1;
  const double b0 = d * e0, b1 = d * e1;
  const double det = a00 * a11 - a01 * a01;
  const double eps = det * det < 1e-6 ? det * det : 1e-6;
  const double s = a11 * b0 - a01 * b1;
  const double t = a00 * b1 - a01 * b0;
  return s >= -eps && t >= -eps && s + t <= std::fabs(det) + eps;
}

bool MeshGeomFacet::IsPointOfFace(const Vector3f& p, float distance) const {
  const Vector3f n = (points[1] - points[0]) % (points[2] - points[0]);
  const float len = n.Length();
  if (n * (p - points[0]) > len * distance) return false;
  if (n * (points[0] - p) > len * distance) return false;
  if (n * ((points[0] - p) % (points[1] - p)) <= 0.0f) return false;
  if (n * ((points[2] - p) % (points[0] - p)) <= 0.0f) return false;
  if (n * ((points[1] - p) % (points[2] - p)) <= 0.0f) return false;
  return true;
}

bool MeshGeomFacet::Weights(const Vector3f& p, float& w0, float& w1, float& w2) const {
  const float area = 0.5f * ((points[1] - points[0]) % (points[2] - points[0])).Length();
  auto sub = [&](const Vector3f& a, const Vector3f& b) { return 0.5f * ((a - p) % (b - p)).Length(); };
  w0 = sub(points[1], points[2]) / area;
  w1 = sub(points[2], points[0]) / area;
  w2 = sub(points[0], points[1]) / area;
  return std::fabs(w0 + w1 + w2 - 1.0f) < 0.001f;
}

bool MeshGeomFacet::IsPointOfSphere(const Vector3f& p) const {
  Vector3f centre;
  const float radius = CenterOfCircumCircle(centre);
  return radius * radius > (p - centre).Sqr();
}

bool MeshGeomFacet::IsPointOfSphere(const MeshGeomFacet& f) const {
  Vector3f centre;
  const float radius = CenterOfCircumCircle(centre);
  for (const Vector3f& p : f.points)
    if (radius * radius > (p - centre).Sqr()) return true;
  return false;
}

void MeshGeomFacet::ProjectPointToPlane(Vector3f& p) const { p.ProjToPlane(points[0], GetNormal()); }

bool MeshGeomFacet::IntersectPlaneWithLine(const Vector3f& base, const Vector3f& dir, Vector3f& result) const {
  const Vector3f n = GetNormal();
  const float dn = dir * n;
  if (std::fabs(dn) < 0.001f) return false;
  const Vector3f centre = (points[0] + points[1] + points[2]) * 0.33333334f;
  const float t = ((centre - base) * n) / dn;
  result = base + dir * t;
  return true;
}

bool MeshGeomFacet::IntersectWithLine(const Vector3f& base, const Vector3f& dir, Vector3f& result) const {
  if (!IntersectPlaneWithLine(base, dir, result)) return false;
  return IsPointOfFace(result, 0.001f);
}

void MeshGeomFacet::ProjectFacetToPlane(MeshGeomFacet& f) const {
  const Vector3f n = GetNormal();
  for (Vector3f& corner : f.points) IntersectPlaneWithLine(corner, n, corner);
}

bool MeshGeomFacet::Foraminate(const Vector3f& base, const Vector3f& dir, Vector3f& result, float maxAngle) const {
  const Vector3f n = GetNormal();
  if (dir.get_angle(n) > maxAngle) return false;
  const float nn = n * n, nd = n * dir, dd = dir * dir;
  if (dd * 1e-6f * nn >= nd * nd) return false;
  const Vector3f u = points[1] - points[0];
  const Vector3f v = points[2] - points[0];
  const Vector3f w = base - points[0];
  const float t = -(n * w) / nd;
  const Vector3f c = w + dir * t;
  const float uu = u * u, uv = u * v, vv = v * v, cu = c * u, cv = c * v;
  const float s = vv * cu - uv * cv;
  const float r = uu * cv - uv * cu;
  if (s >= 0.0f && r >= 0.0f && std::fabs(uu * vv - uv * uv) >= s + r) {
    result = points[0] + c;
    return true;
  }
  return false;
}

bool MeshGeomFacet::IntersectWithPlane(const Vector3f& base, const Vector3f& n, Vector3f& p1, Vector3f& p2) const {
  double d[3];
  for (int i = 0; i < 3; ++i) d[i] = static_cast<double>((points[i] - base) * n);
  if ((d[0] > 0 && d[1] > 0 && d[2] > 0) || (d[0] < 0 && d[1] < 0 && d[2] < 0)) return false;
  if (d[0] == 0 && d[1] == 0 && d[2] == 0) return false;  // the triangle lies in the plane
  Vector3f found[3];
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    if (d[i] == 0.0) {
      found[count++] = points[i];
    } else if (d[j] != 0.0 && (d[i] < 0) != (d[j] < 0)) {
      const double t = d[i] / (d[i] - d[j]);
      found[count++] = narrow(widen(points[i]) + (widen(points[j]) - widen(points[i])) * t);
    }
  }
  if (count < 2) return false;
  p1 = found[0];
  p2 = found[1];
  return true;
}

bool MeshGeomFacet::IntersectBoundingBox(const Viraz::BoundBox3<float>& box) const {
  // Separating-axis test of the triangle and the box (closed bounds), in double precision.
  const Vector3d centre((0.5 * box.MinX + 0.5 * box.MaxX), (0.5 * box.MinY + 0.5 * box.MaxY),
                        (0.5 * box.MinZ + 0.5 * box.MaxZ));
  Vector3d half(0.5 * (static_cast<double>(box.MaxX) - box.MinX), 0.5 * (static_cast<double>(box.MaxY) - box.MinY),
                0.5 * (static_cast<double>(box.MaxZ) - box.MinZ));
  if (!(half.x >= 0 && half.y >= 0 && half.z >= 0)) return false;
  // A hair of slack so that a facet on a cell face belongs to the cells on both sides.
  const double slack = 1e-6 * (half.x + half.y + half.z) + 1e-30;
  half += Vector3d(slack, slack, slack);
  const Vector3d v[3] = {widen(points[0]) - centre, widen(points[1]) - centre, widen(points[2]) - centre};
  for (int a = 0; a < 3; ++a) {
    const double lo = std::min({v[0][a], v[1][a], v[2][a]});
    const double hi = std::max({v[0][a], v[1][a], v[2][a]});
    if (!(lo <= half[a] && hi >= -half[a])) return false;
  }
  const Vector3d e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  const Vector3d axes[3] = {Vector3d(1, 0, 0), Vector3d(0, 1, 0), Vector3d(0, 0, 1)};
  auto separated = [&](const Vector3d& axis) {
    const double p0 = axis * v[0], p1 = axis * v[1], p2 = axis * v[2];
    const double r = half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
    return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
  };
  for (const Vector3d& edge : e)
    for (const Vector3d& ax : axes)
      if (separated(edge % ax)) return false;
  return !separated(e[0] % e[1]);
}

bool MeshGeomFacet::IntersectWithFacet(const MeshGeomFacet& f) const {
  return tri_tri_intersect(&points[0].x, &points[1].x, &points[2].x, &f.points[0].x, &f.points[1].x,
                           &f.points[2].x) == 1;
}

namespace {

// The region two coplanar triangles share, as the two points of it farthest apart: corners of
// one inside the other and crossings of their edges. Returns the number of distinct points
// found (0, 1 or 2).
int coplanarOverlap(const MeshGeomFacet& a, const MeshGeomFacet& b, Vector3f& p1, Vector3f& p2) {
  std::vector<Vector3f> found;
  for (const Vector3f& p : a.points)
    if (b.IsPointOf(p)) found.push_back(p);
  for (const Vector3f& p : b.points)
    if (a.IsPointOf(p)) found.push_back(p);
  const Vector3f n = a.GetNormal();
  const float an[3] = {std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
  const int drop = an[0] >= an[1] && an[0] >= an[2] ? 0 : (an[1] >= an[2] ? 1 : 2);
  const int i0 = (drop + 1) % 3, i1 = (drop + 2) % 3;
  for (int i = 0; i < 3; ++i) {
    const Vector3d s0 = widen(a.points[i]), s1 = widen(a.points[(i + 1) % 3]);
    for (int j = 0; j < 3; ++j) {
      const Vector3d t0 = widen(b.points[j]), t1 = widen(b.points[(j + 1) % 3]);
      const double rx = s1[i0] - s0[i0], ry = s1[i1] - s0[i1];
      const double sx = t1[i0] - t0[i0], sy = t1[i1] - t0[i1];
      const double den = rx * sy - ry * sx;
      if (den == 0.0) continue;
      const double qx = t0[i0] - s0[i0], qy = t0[i1] - s0[i1];
      const double u = (qx * sy - qy * sx) / den;
      const double w = (qx * ry - qy * rx) / den;
      if (u >= 0.0 && u <= 1.0 && w >= 0.0 && w <= 1.0) found.push_back(narrow(s0 + (s1 - s0) * u));
    }
  }
  if (found.empty()) return 0;
  float best = -1.0f;
  for (size_t i = 0; i < found.size(); ++i)
    for (size_t j = i; j < found.size(); ++j) {
      const float d = (found[i] - found[j]).Sqr();
      if (d > best) {
        best = d;
        p1 = found[i];
        p2 = found[j];
      }
    }
  return p1 == p2 ? 1 : 2;
}

}  // namespace

int MeshGeomFacet::IntersectWithFacet(const MeshGeomFacet& f, Vector3f& p1, Vector3f& p2) const {
  int coplanar = 0;
  float a[3], b[3];
  if (!tri_tri_intersect_with_isectline(&points[0].x, &points[1].x, &points[2].x, &f.points[0].x, &f.points[1].x,
                                        &f.points[2].x, &coplanar, a, b))
    return 0;
  if (coplanar) {
    const int n = coplanarOverlap(*this, f, p1, p2);
    return n;
  }
  p1.Set(a[0], a[1], a[2]);
  p2.Set(b[0], b[1], b[2]);
  const double c = std::fabs(static_cast<double>(GetNormal() * f.GetNormal()));
  if (p1 == p2) {
    if (c < 0.995) return 1;
    return IsPointOf(p1) && f.IsPointOf(p1) ? 1 : 0;
  }
  if (c < 0.995) return 2;
  return IsPointOf(p1) && f.IsPointOf(p1) && IsPointOf(p2) && f.IsPointOf(p2) ? 2 : 0;
}

float MeshGeomFacet::DistanceToPoint(const Vector3f& p, Vector3f& nearest) const {
  const Vector3d q = closestPointOnTriangle(widen(p), widen(points[0]), widen(points[1]), widen(points[2]));
  nearest = narrow(q);
  return static_cast<float>((q - widen(p)).Length());
}

float MeshGeomFacet::DistanceToLineSegment(const Vector3f& a, const Vector3f& b) const {
  const Vector3d A = widen(a), B = widen(b);
  const Vector3d P[3] = {widen(points[0]), widen(points[1]), widen(points[2])};
  // A segment that crosses the triangle's plane inside the triangle touches it.
  const Vector3d n = (P[1] - P[0]) % (P[2] - P[0]);
  const double da = (A - P[0]) * n, db = (B - P[0]) * n;
  if (n.Sqr() > 0.0 && ((da <= 0.0 && db >= 0.0) || (da >= 0.0 && db <= 0.0)) && da != db) {
    const Vector3d hit = A + (B - A) * (da / (da - db));
    if (IsPointOf(narrow(hit))) return 0.0f;
  }
  double best = (closestPointOnTriangle(A, P[0], P[1], P[2]) - A).Sqr();
  best = std::min(best, (closestPointOnTriangle(B, P[0], P[1], P[2]) - B).Sqr());
  for (int i = 0; i < 3; ++i) best = std::min(best, segmentSegmentSqr(A, B, P[i], P[(i + 1) % 3]));
  return static_cast<float>(std::sqrt(best));
}

void MeshGeomFacet::NearestEdgeToPoint(const Vector3f& p, float& distance, unsigned short& side) const {
  float d[3];
  for (int k = 0; k < 3; ++k) {
    const Vector3f& a = points[k];
    const Vector3f& b = points[(k + 1) % 3];
    const Vector3f e = b - a;
    const float len = e.Length();
    const float t = ((p - a) * e) / (len * len);
    if (t < 0.0f)
      d[k] = (p - a).Length();
    else if (t > 1.0f)
      d[k] = (p - b).Length();
    else
      d[k] = ((p - a) % e).Length() / len;
  }
  if (d[1] > d[0])
    side = d[0] < d[2] ? 0 : 2;
  else
    side = d[1] < d[2] ? 1 : 2;
  distance = d[side];
}

unsigned short MeshGeomFacet::NearestEdgeToPoint(const Vector3f& p) const {
  float distance;
  unsigned short side;
  NearestEdgeToPoint(p, distance, side);
  return side;
}

float MeshGeomFacet::CenterOfInscribedCircle(Vector3f& centre) const {
  const float a = (points[1] - points[2]).Length();
  const float b = (points[2] - points[0]).Length();
  const float c = (points[0] - points[1]).Length();
  centre = (points[0] * a + points[1] * b + points[2] * c) / (a + b + c);
  const float area = 0.5f * ((points[1] - points[0]) % (points[2] - points[0])).Length();
  return 2.0f * area / (a + b + c);
}

float MeshGeomFacet::CenterOfCircumCircle(Vector3f& centre) const {
  const Vector3f u = points[1] - points[0];
  const Vector3f v = points[2] - points[1];
  const Vector3f w = points[0] - points[2];
  const float uu = u * u, vv = v * v, ww = w * w;
  const float uv = u * v, vw = v * w, wu = w * u;
  const float g0 = -wu * 2.0f * std::sqrt(uu * ww - wu * wu) / (uu * ww);
  const float g1 = -uv * 2.0f * std::sqrt(uu * vv - uv * uv) / (uu * vv);
  const float g2 = -vw * 2.0f * std::sqrt(vv * ww - vw * vw) / (vv * ww);
  centre = (points[0] * g0 + points[1] * g1 + points[2] * g2) / (g0 + g1 + g2);
  const float area2 = ((points[1] - points[0]) % (points[2] - points[0])).Length();
  return std::sqrt(uu * vv * ww) / (0.5f * area2 * 4.0f);
}

float MeshGeomFacet::MaximumAngle() const {
  float best = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const Vector3f a = points[(i + 1) % 3] - points[i];
    const Vector3f b = points[(i + 2) % 3] - points[i];
    best = std::max(best, a.get_angle(b));
  }
  return best;
}

float MeshGeomFacet::VolumeOfPrism(const MeshGeomFacet& f) const {
  const Vector3f P1 = points[0], P2 = points[1], P3 = points[2];
  Vector3f Q1 = f.points[0], Q2 = f.points[1], Q3 = f.points[2];
  if ((P1 - Q1).Length() > (P1 - Q2).Length()) std::swap(Q1, Q2);
  if ((P1 - Q1).Length() > (P1 - Q3).Length()) std::swap(Q1, Q3);
  if ((P2 - Q2).Length() > (P2 - Q3).Length()) std::swap(Q2, Q3);
  const Vector3f d = Q3 - P1;
  const float v1 = std::fabs(d * ((P2 - P1) % (P3 - P1)));
  const float v2 = std::fabs(d * ((P2 - P1) % (Q2 - P1)));
  const float v3 = std::fabs(d * ((Q2 - P1) % (Q1 - P1)));
  return (v1 + v2 + v3) / 6.0f;
}

bool MeshGeomFacet::IsDegenerated() const {
  const Vector3f u = points[1] - points[0];
  const Vector3f v = points[2] - points[0];
  const float uu = u * u, vv = v * v, uv = u * v;
  const float eps = MeshDefinitions::_fMinPointDistanceP2;
  if (uu < eps || vv < eps) return true;
  return eps * std::max(uu, vv) > uu * vv - uv * uv;
}

bool MeshGeomFacet::IsDeformed() const {
  for (int i = 0; i < 3; ++i) {
    Vector3f a = points[(i + 1) % 3] - points[i];
    Vector3f b = points[(i + 2) % 3] - points[i];
    a.Normalize();
    b.Normalize();
    const float c = a * b;
    if (c > 0.86f || c < -0.5f) return true;
  }
  return false;
}

void MeshGeomFacet::Enlarge(float distance) {
  Vector3f moved[3];
  for (int i = 0; i < 3; ++i) {
    const Vector3f u = points[(i + 1) % 3] - points[i];
    const Vector3f v = points[(i + 2) % 3] - points[i];
    Vector3f w = -(u + v);
    const float phi = w.get_angle(-u);
    const float step = distance / std::sin(phi);
    w.Normalize();
    moved[i] = points[i] + w * step;
  }
  for (int i = 0; i < 3; ++i) points[i] = moved[i];
}

void MeshGeomFacet::SubSample(float step, std::vector<Vector3f>& samples) const {
  std::vector<Vector3f> collected;
  Vector3f A = points[0], B = points[1], C = points[2];
  if ((B - A).Length() < (C - A).Length()) std::swap(B, C);
  if ((B - A).Length() < (C - B).Length()) std::swap(A, C);
  const Vector3f AB = B - A, AC = C - A;
  const float L = AB.Length();
  const float l = AC.Length();
  Vector3f U = AB;
  U.Normalize();
  Vector3f V = (AB % AC) % AB;
  V.Normalize();
  const float h = std::sin(AB.get_angle(AC)) * l;
  const float D = h * L;
  const float k = std::sqrt(std::fabs(l * l - h * h));
  const float halfStep = step / 2.0f;
  // A spacing of no length (zero, negative, not a number) would walk the raster forever. The
  // raster coordinates are counted off from the start, not summed up: a float sum stops
  // growing once it is 2^24 steps long, and the walk would never leave that column.
  auto raster = [&](unsigned long i) { return static_cast<float>(halfStep + static_cast<double>(i) * step); };
  if (step > 0.0f && L > halfStep) {
    for (unsigned long i = 0; raster(i) < L; ++i) {
      const float x = raster(i);
      if (!(halfStep < h)) break;
      for (unsigned long j = 0; raster(j) < h; ++j) {
        const float y = raster(j);
        const float wB = (h * x - k * y) / D;
        const float wA = ((D + k * y) - h * x - L * y) / D;
        const float wC = L * y / D;
        if (wA < 0.0f || wB < 0.0f || wC < 0.0f || wA + wB >= 1.0f) break;
        collected.push_back(A + U * x + V * y);
      }
    }
  }
  if (collected.empty()) collected.push_back((points[0] + points[1] + points[2]) * 0.33333334f);
  samples.insert(samples.end(), collected.begin(), collected.end());
}

}  // namespace MeshCore
