#include "TriangleIntersection.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

inline void sub(float d[3], const float a[3], const float b[3]) {
  d[0] = a[0] - b[0];
  d[1] = a[1] - b[1];
  d[2] = a[2] - b[2];
}

inline void cross(float d[3], const float a[3], const float b[3]) {
  d[0] = a[1] * b[2] - a[2] * b[1];
  d[1] = a[2] * b[0] - a[0] * b[2];
  d[2] = a[0] * b[1] - a[1] * b[0];
}

inline float dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The largest magnitude of a coordinate of the six corners.
float largestCoordinate(const float* const corners[6]) {
  float largest = 0.0f;
  for (int i = 0; i < 6; ++i)
    for (int c = 0; c < 3; ++c) largest = std::max(largest, std::fabs(corners[i][c]));
  return largest;
}

// The unnormalised plane of a triangle (normal and offset) and the signed distances of the
// other triangle's corners from it, each times the normal's length. A corner counts as lying
// in the plane within 1e-6 times the largest coordinate, the rounding of single precision at
// that size: a value below 1e-6 times the normal's length times the largest coordinate. A
// fixed bound is a real distance for small triangles (the top and bottom of a box 0.01 wide
// and 0.001 high gave values of 1e-7 and were one plane) and lies below the rounding of large
// ones or ones far from the origin (two triangles of edge 3.7 in one plane took values of
// rounding size for a distance and were not seen to overlap).
struct PlaneTest {
  float normal[3];
  float offset;
  float dist[3];

  PlaneTest(const float* A0, const float* A1, const float* A2, const float* B0, const float* B1,
            const float* B2, float largest) {
    float e1[3], e2[3];
    sub(e1, A1, A0);
    sub(e2, A2, A0);
    cross(normal, e1, e2);
    offset = -dot(normal, A0);
    const double length = std::sqrt(static_cast<double>(dot(normal, normal)));
    const double bound = 1e-6 * length * static_cast<double>(largest);
    const float* const corners[3] = {B0, B1, B2};
    for (int i = 0; i < 3; ++i) {
      const float value = dot(normal, corners[i]) + offset;
      dist[i] = std::fabs(static_cast<double>(value)) < bound ? 0.0f : value;
    }
  }

  // All three corners strictly on one side.
  bool rejects() const { return dist[0] * dist[1] > 0.0f && dist[0] * dist[2] > 0.0f; }
};

// The axis of the largest component of the direction of the planes' intersection line; x is
// kept on a tie with y or z, y on a tie with z.
int projectionAxis(const float n1[3], const float n2[3]) {
  float d[3];
  cross(d, n1, n2);
  float best = std::fabs(d[0]);
  int axis = 0;
  if (std::fabs(d[1]) > best) {
    best = std::fabs(d[1]);
    axis = 1;
  }
  if (std::fabs(d[2]) > best) axis = 2;
  return axis;
}

// The corner that lies alone on its side of the other plane (or on it while the others lie on
// one side), or -1 when all three lie in the plane.
int loneCorner(const float D[3]) {
  if (D[0] * D[1] > 0.0f) return 2;
  if (D[0] * D[2] > 0.0f) return 1;
  if (D[1] * D[2] > 0.0f || D[0] != 0.0f) return 0;
  if (D[1] != 0.0f) return 1;
  if (D[2] != 0.0f) return 2;
  return -1;
}

// The parameter interval of a triangle on the intersection line and, when wanted, the two
// points where its edges from the lone corner cross the other plane. False when coplanar.
bool interval(const float* const P[3], const float proj[3], const float D[3], float isect[2],
              float points[2][3]) {
  const int k = loneCorner(D);
  if (k < 0) return false;
  const int a = (k + 1) % 3, b = (k + 2) % 3;
  const float ta = D[k] / (D[k] - D[a]);
  const float tb = D[k] / (D[k] - D[b]);
  isect[0] = proj[k] + (proj[a] - proj[k]) * ta;
  isect[1] = proj[k] + (proj[b] - proj[k]) * tb;
  if (points) {
    for (int c = 0; c < 3; ++c) {
      points[0][c] = P[k][c] + (P[a][c] - P[k][c]) * ta;
      points[1][c] = P[k][c] + (P[b][c] - P[k][c]) * tb;
    }
  }
  return true;
}

void sortInterval(float isect[2], float points[2][3]) {
  if (isect[0] > isect[1]) {
    std::swap(isect[0], isect[1]);
    if (points)
      for (int c = 0; c < 3; ++c) std::swap(points[0][c], points[1][c]);
  }
}

// Edge V0-V1 against an edge U0-U1 in the projection (i0, i1), end points included.
bool edgeEdge(const float* V0, float Ax, float Ay, const float* U0, const float* U1, int i0, int i1) {
  const float Bx = U0[i0] - U1[i0];
  const float By = U0[i1] - U1[i1];
  const float Cx = V0[i0] - U0[i0];
  const float Cy = V0[i1] - U0[i1];
  const float f = Ay * Bx - Ax * By;
  const float d = By * Cx - Bx * Cy;
  if ((f > 0.0f && d >= 0.0f && d <= f) || (f < 0.0f && d <= 0.0f && d >= f)) {
    const float e = Ax * Cy - Ay * Cx;
    if (f > 0.0f) return e >= 0.0f && e <= f;
    return e <= 0.0f && e >= f;
  }
  return false;
}

bool edgeAgainstTriangle(const float* V0, const float* V1, const float* U0, const float* U1,
                         const float* U2, int i0, int i1) {
  const float Ax = V1[i0] - V0[i0];
  const float Ay = V1[i1] - V0[i1];
  return edgeEdge(V0, Ax, Ay, U0, U1, i0, i1) || edgeEdge(V0, Ax, Ay, U1, U2, i0, i1) ||
         edgeEdge(V0, Ax, Ay, U2, U0, i0, i1);
}

// The point lies strictly inside the projected triangle.
bool pointInTriangle(const float* V, const float* U0, const float* U1, const float* U2, int i0, int i1) {
  auto side = [&](const float* A, const float* B) {
    const float a = B[i1] - A[i1];
    const float b = -(B[i0] - A[i0]);
    const float c = -a * A[i0] - b * A[i1];
    return a * V[i0] + b * V[i1] + c;
  };
  const float d0 = side(U0, U1);
  const float d1 = side(U1, U2);
  const float d2 = side(U2, U0);
  return d0 * d1 > 0.0f && d0 * d2 > 0.0f;
}

int intersect(const float* V0, const float* V1, const float* V2, const float* U0, const float* U1,
              const float* U2, int* coplanar, float* pt1, float* pt2) {
  const float* const corners[6] = {V0, V1, V2, U0, U1, U2};
  const float largest = largestCoordinate(corners);
  const PlaneTest onU(U0, U1, U2, V0, V1, V2, largest);  // V's corners against U's plane
  if (onU.rejects()) return 0;
  const PlaneTest onV(V0, V1, V2, U0, U1, U2, largest);  // U's corners against V's plane
  if (onV.rejects()) return 0;

  const int axis = projectionAxis(onV.normal, onU.normal);
  const float* const PV[3] = {V0, V1, V2};
  const float* const PU[3] = {U0, U1, U2};
  const float vp[3] = {V0[axis], V1[axis], V2[axis]};
  const float up[3] = {U0[axis], U1[axis], U2[axis]};

  const bool wantPoints = pt1 != nullptr;
  float isect1[2], isect2[2];
  float points1[2][3], points2[2][3];
  if (!interval(PV, vp, onU.dist, isect1, wantPoints ? points1 : nullptr) ||
      !interval(PU, up, onV.dist, isect2, wantPoints ? points2 : nullptr)) {
    if (coplanar) *coplanar = 1;
    return coplanar_tri_tri(onV.normal, V0, V1, V2, U0, U1, U2);
  }
  if (coplanar) *coplanar = 0;
  sortInterval(isect1, wantPoints ? points1 : nullptr);
  sortInterval(isect2, wantPoints ? points2 : nullptr);
  if (isect1[1] < isect2[0] || isect2[1] < isect1[0]) return 0;

  if (wantPoints) {
    const float* start = isect1[0] >= isect2[0] ? points1[0] : points2[0];
    const float* end = isect1[1] <= isect2[1] ? points1[1] : points2[1];
    for (int c = 0; c < 3; ++c) {
      pt1[c] = start[c];
      pt2[c] = end[c];
    }
  }
  return 1;
}

// The interval of one triangle scaled by the product of its denominators: the lone corner's
// projection a, the two scaled differences b and c and the two denominators x0 and x1.
bool scaledInterval(const float proj[3], const float D[3], float& a, float& b, float& c, float& x0,
                    float& x1) {
  const int k = loneCorner(D);
  if (k < 0) return false;
  // The two other corners in the order the interval step takes them.
  int p = 0, q = 0;
  switch (k) {
    case 0: p = 1; q = 2; break;
    case 1: p = 0; q = 2; break;
    default: p = 0; q = 1; break;
  }
  a = proj[k];
  b = (proj[p] - proj[k]) * D[k];
  c = (proj[q] - proj[k]) * D[k];
  x0 = D[k] - D[p];
  x1 = D[k] - D[q];
  return true;
}

}  // namespace

int coplanar_tri_tri(const float N[3], const float V0[3], const float V1[3], const float V2[3],
                     const float U0[3], const float U1[3], const float U2[3]) {
  const float A[3] = {std::fabs(N[0]), std::fabs(N[1]), std::fabs(N[2])};
  int i0 = 0, i1 = 0;
  if (A[0] > A[1]) {
    if (A[0] > A[2]) {
      i0 = 1;
      i1 = 2;
    } else {
      i0 = 0;
      i1 = 1;
    }
  } else {
    if (A[2] > A[1]) {
      i0 = 0;
      i1 = 1;
    } else {
      i0 = 0;
      i1 = 2;
    }
  }
  if (edgeAgainstTriangle(V0, V1, U0, U1, U2, i0, i1) || edgeAgainstTriangle(V1, V2, U0, U1, U2, i0, i1) ||
      edgeAgainstTriangle(V2, V0, U0, U1, U2, i0, i1))
    return 1;
  if (pointInTriangle(V0, U0, U1, U2, i0, i1)) return 1;
  if (pointInTriangle(U0, V0, V1, V2, i0, i1)) return 1;
  return 0;
}

int tri_tri_intersect(const float V0[3], const float V1[3], const float V2[3], const float U0[3],
                      const float U1[3], const float U2[3]) {
  return intersect(V0, V1, V2, U0, U1, U2, nullptr, nullptr, nullptr);
}

int tri_tri_intersect_with_isectline(const float V0[3], const float V1[3], const float V2[3],
                                     const float U0[3], const float U1[3], const float U2[3],
                                     int* coplanar, float isectpt1[3], float isectpt2[3]) {
  return intersect(V0, V1, V2, U0, U1, U2, coplanar, isectpt1, isectpt2);
}

int NoDivTriTriIsect(const float V0[3], const float V1[3], const float V2[3], const float U0[3],
                     const float U1[3], const float U2[3]) {
  const float* const corners[6] = {V0, V1, V2, U0, U1, U2};
  const float largest = largestCoordinate(corners);
  const PlaneTest onU(U0, U1, U2, V0, V1, V2, largest);
  if (onU.rejects()) return 0;
  const PlaneTest onV(V0, V1, V2, U0, U1, U2, largest);
  if (onV.rejects()) return 0;

  const int axis = projectionAxis(onV.normal, onU.normal);
  const float vp[3] = {V0[axis], V1[axis], V2[axis]};
  const float up[3] = {U0[axis], U1[axis], U2[axis]};
  float a, b, c, x0, x1, d, e, f, y0, y1;
  if (!scaledInterval(vp, onU.dist, a, b, c, x0, x1) || !scaledInterval(up, onV.dist, d, e, f, y0, y1))
    return coplanar_tri_tri(onV.normal, V0, V1, V2, U0, U1, U2);

  const float xx = x0 * x1, yy = y0 * y1, xxyy = xx * yy;
  float isect1[2] = {a * xxyy + b * x1 * yy, a * xxyy + c * x0 * yy};
  float isect2[2] = {d * xxyy + e * xx * y1, d * xxyy + f * xx * y0};
  sortInterval(isect1, nullptr);
  sortInterval(isect2, nullptr);
  if (isect1[1] < isect2[0] || isect2[1] < isect1[0]) return 0;
  return 1;
}
