/*
 * Computes shape-quality measures for triangles, quadrangles, tetrahedra, prisms and hexahedra,
 * and keeps no state between calls. Overloads that take an element or its nodes read the vertex
 * positions and forward to the coordinate versions, which hold the formulas. The corner Jacobian
 * ranges first get one normal from the element's Jacobian basis, then evaluate every corner
 * against it and keep the extremes; the gradient versions for triangles and quadrangles share one
 * helper. The scales differ between measures: for the tetrahedron's condition number a larger
 * value is worse, while for gamma and eta a larger value is better.
 */
#include "qualityMeasures2.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "FEDisplayHex.h"
#include "FEDisplayNode.h"
#include "FEDisplayPrism.h"
#include "FEDisplayQuad.h"
#include "FEDisplayTet.h"
#include "FEDisplayTri.h"
#include "JacobianBasis2.h"
#include "Msg.h"
#include "Numeric.h"
#include "robustPredicates.h"

namespace kvMsh {

namespace {

constexpr double kPi = std::numbers::pi;
// 1 / sin(60 degrees). Multiplying the sine of a corner angle by it gives 1 for the corner of an
// equilateral triangle.
constexpr double kTwoOverSqrt3 = 1.1547005383792517;

SVector3 position(const FEDisplayNode* n) { return SVector3(n->x(), n->y(), n->z()); }
SPoint3 point(const FEDisplayNode* n) { return SPoint3(n->x(), n->y(), n->z()); }

// acos of a cosine that rounding may have pushed out of [-1, 1].
double safeAcos(double c) { return std::acos(std::clamp(c, -1.0, 1.0)); }

SVector3 row(const double jac[3][3], int i) { return SVector3(jac[i][0], jac[i][1], jac[i][2]); }

// Derivative of the unit vector e = (t - s) / |t - s| along coordinate k of s, h = 1/|t - s|;
// along coordinate k of t it is the negative.
SVector3 unitDerivative(const SVector3& e, double h, int k) {
  // Only the part of the motion across the edge turns e; the part along it changes the length
  // alone. With e = (1, 0, 0) and h = 0.5, k = 0 gives 0.5 - 0.5 = 0 and k = 1 gives (0, -0.5, 0).
  SVector3 d = (e[k] * h) * e;
  d[k] -= h;
  return d;
}

// Normalised corner Jacobians and their gradients for a polygon of n corners: value i is
// f ((a x b) . n), a and b the unit edges from corner i to the next and the previous corner.
void ncjAndGradients(const SPoint3* p, int nCorners, double factor, const SVector3& normal,
                     std::vector<double>& ncj, std::vector<double>& dNCJ) {
  // dNCJ is a row per corner value: entry stride * i + 3 * c + k is the derivative of value i
  // along coordinate k of corner c. The caller provides nCorners values in ncj and 3 * nCorners *
  // nCorners in dNCJ, so 27 for a triangle and 48 for a quadrangle.
  const int stride = 3 * nCorners;
  for (int i = 0; i < nCorners; ++i) {
    const int next = (i + 1) % nCorners, prev = (i + nCorners - 1) % nCorners;
    SVector3 a(p[i], p[next]), b(p[i], p[prev]);
    // normalize() scales the edge in place and returns its former length, so from here on a and b
    // are unit vectors and la, lb are the only record of the lengths.
    const double la = a.normalize(), lb = b.normalize();
    // An edge of no length gets an inverse length of 0 instead of a division by zero, which makes
    // its derivative terms vanish.
    const double ha = la != 0.0 ? 1.0 / la : 0.0, hb = lb != 0.0 ? 1.0 / lb : 0.0;
    ncj[i] = factor * dot(crossprod(a, b), normal);
    for (int k = 0; k < 3; ++k) {
      const SVector3 da = unitDerivative(a, ha, k);  // along coordinate k of corner i
      const SVector3 db = unitDerivative(b, hb, k);
      // Corner i is the start of both edges, so the product rule gives two terms; the next and
      // previous corners each move one edge and give one. The normal is held constant in all
      // three. For a quadrangle, value i does not depend on the opposite corner, and those entries
      // are not written: they keep what the caller stored there.
      dNCJ[stride * i + 3 * i + k] = factor * dot(crossprod(da, b) + crossprod(a, db), normal);
      dNCJ[stride * i + 3 * next + k] = factor * dot(crossprod(-da, b), normal);
      dNCJ[stride * i + 3 * prev + k] = factor * dot(crossprod(a, -db), normal);
    }
  }
}

// Smallest and largest corner value of a triangle or quadrangle. The ncj callback hides the
// different number of points that the two NCJ functions take. nCorners may not exceed 4, the size
// of the point array below.
template <class Element>
void ncjRange(const Element* e, int nCorners, double& valMin, double& valMax,
              void (*ncj)(const SPoint3*, const SVector3&, std::vector<double>&)) {
  valMin = valMax = 0.0;
  const JacobianBasis2* jac = e->getJacobianFuncSpace(-1);
  // Without a Jacobian basis the range stays at 0, 0.
  if (!jac) return;
  fullMatrix<double> corners(nCorners, 3);
  for (int i = 0; i < std::min(jac->getNumPrimMapNodes(), nCorners); ++i) {
    const FEDisplayNode* v = e->getVertex(i);
    corners(i, 0) = v->x();
    corners(i, 1) = v->y();
    corners(i, 2) = v->z();
  }
  fullMatrix<double> normal(1, 3);
  // One normal serves the whole element, so on a warped quadrangle each corner is measured against
  // this common direction and not against its own plane.
  jac->getPrimNormal2D(corners, normal, false);
  SPoint3 p[4];
  for (int i = 0; i < nCorners; ++i) p[i] = point(e->getVertex(i));
  std::vector<double> values(nCorners, 0.0);
  ncj(p, SVector3(normal(0, 0), normal(0, 1), normal(0, 2)), values);
  valMin = *std::min_element(values.begin(), values.end());
  valMax = *std::max_element(values.begin(), values.end());
}

void triangleNcj(const SPoint3* p, const SVector3& n, std::vector<double>& ncj) {
  qm2Triangle::NCJ(p[0], p[1], p[2], n, ncj);
}

void quadrangleNcj(const SPoint3* p, const SVector3& n, std::vector<double>& ncj) {
  qm2Quadrangle::NCJ(p[0], p[1], p[2], p[3], n, ncj);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Triangles

double qm2Triangle::gamma(const double& xa, const double& ya, const double& za, const double& xb,
                          const double& yb, const double& zb, const double& xc, const double& yc,
                          const double& zc) {
  // The edges run head to tail around the triangle. Once they have unit length, the norm of each
  // cross product is the sine of the angle between two edges, which equals the sine of the corner
  // angle they share.
  SVector3 u(xc - xb, yc - yb, zc - zb), v(xa - xc, ya - yc, za - zc), w(xb - xa, yb - ya, zb - za);
  u.normalize();
  v.normalize();
  w.normalize();
  const double sa = norm(crossprod(v, w)), sb = norm(crossprod(w, u)), sc = norm(crossprod(u, v));
  // All three sines vanish when the corners lie on a line or coincide; returning here avoids 0 /
  // 0.
  if (sa == 0.0 && sb == 0.0 && sc == 0.0) return 0.0;
  // Twice the ratio of inradius to circumradius, written with the sines. Equilateral: each sine is
  // 0.866, so 4 * 0.6495 / 2.598 = 1. Right isosceles: 4 * 0.5 / 2.414 = 0.83.
  return 2.0 * (2.0 * sa * sb * sc / (sa + sb + sc));
}

double qm2Triangle::gamma(const FEDisplayNode* a, const FEDisplayNode* b, const FEDisplayNode* c) {
  return gamma(a->x(), a->y(), a->z(), b->x(), b->y(), b->z(), c->x(), c->y(), c->z());
}

double qm2Triangle::gamma(FEDisplayTri* t) {
  return gamma(t->getVertex(0), t->getVertex(1), t->getVertex(2));
}

double qm2Triangle::eta(FEDisplayTri* t) {
  const FEDisplayNode* v0 = t->getVertex(0);
  const FEDisplayNode* v1 = t->getVertex(1);
  const FEDisplayNode* v2 = t->getVertex(2);
  const double a1 = angle3Vertices(v0, v1, v2);
  const double a2 = angle3Vertices(v1, v2, v0);
  const double a3 = angle3Vertices(v2, v0, v1);
  const double amin = std::min({a1, a2, a3});
  // Linear in the smallest angle, the last factor being 1 / 60: 60 gives 1, 45 gives 0.75 and 0
  // gives 0.
  return 1.0 - std::fabs(60.0 - amin) * 0.016666666666666666;
}

double qm2Triangle::angles(FEDisplayTri* t) {
  // Multiplying the rows (du, dv) by rot gives (dv - du, -du), on a straight triangle the two
  // edges leaving the second corner; a second product gives (-dv, du - dv), those leaving the
  // third. The determinant of rot is 1, so the sense of the cross product of the two rows is
  // unchanged.
  const double rot[3][3] = {{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
  const double u[3] = {0.0, 1.0, 0.0}, v[3] = {0.0, 0.0, 1.0};
  const double piOver9 = kPi / 9.0;
  const double denominator = 2.0 * std::atan(500.0 * piOver9);
  double worst = std::numeric_limits<double>::max();
  for (int i = 0; i < t->getNumPrimaryShapeFunctions() && i < 3; ++i) {
    double jac[3][3], prim[3][3];
    t->calJacobian(u[i], v[i], 0.0, jac);
    t->getPrimaryJacobian(u[i], v[i], 0.0, prim);
    for (int r = 0; r < i; ++r) matmat(rot, jac, jac);
    SVector3 a = row(jac, 0), b = row(jac, 1), c = row(prim, 0), d = row(prim, 1);
    a.normalize();
    b.normalize();
    c.normalize();
    d.normalize();
    // The corner is inverted when its normal opposes that of the primary element. One such corner
    // decides the result, whatever the other corners give.
    if (dot(crossprod(a, b).unit(), crossprod(c, d).unit()) < 0.0)
      return -std::numeric_limits<double>::max();
    const double x = safeAcos(dot(a, b)) - kPi / 3.0;
    // A smooth plateau around 60 degrees with a half width of pi / 9, or 20 degrees. At x = 0 both
    // terms are equal and the quotient is 1; at 40 or 80 degrees one term is 0 and the value is
    // about 0.5; farther out the terms nearly cancel and it drops towards 0.
    const double q =
        (std::atan(500.0 * (x + piOver9)) + std::atan(500.0 * (piOver9 - x))) / denominator;
    worst = std::min(worst, q);
  }
  return worst;
}

// Each value is the cross product of the unit edges to the next and to the previous corner, taken
// along the normal, so a corner that turns against the normal comes out negative. The values are
// written by index: ncj needs room for three on entry.
void qm2Triangle::NCJ(const SPoint3& p0, const SPoint3& p1, const SPoint3& p2,
                      const SVector3& normal, std::vector<double>& ncj) {
  const SVector3 e01 = SVector3(p0, p1).unit(), e12 = SVector3(p1, p2).unit(),
                 e20 = SVector3(p2, p0).unit();
  const SVector3 e10 = -e01, e21 = -e12, e02 = -e20;
  ncj[0] = kTwoOverSqrt3 * dot(crossprod(e01, e02), normal);
  ncj[1] = kTwoOverSqrt3 * dot(crossprod(e12, e10), normal);
  ncj[2] = kTwoOverSqrt3 * dot(crossprod(e20, e21), normal);
}

void qm2Triangle::NCJRange(const FEDisplayTri* t, double& valMin, double& valMax) {
  ncjRange(t, 3, valMin, valMax, triangleNcj);
}

void qm2Triangle::NCJAndGradients(const SPoint3& p0, const SPoint3& p1, const SPoint3& p2,
                                  const SVector3& normal, std::vector<double>& ncj,
                                  std::vector<double>& dNCJ) {
  const SPoint3 p[3] = {p0, p1, p2};
  ncjAndGradients(p, 3, kTwoOverSqrt3, normal, ncj, dNCJ);
}

// ---------------------------------------------------------------------------------------
// Quadrangles

double qm2Quadrangle::eta(FEDisplayQuad* q) {
  const FEDisplayNode* v[4] = {q->getVertex(0), q->getVertex(1), q->getVertex(2), q->getVertex(3)};
  const SVector3 e01(point(v[0]), point(v[1])), e12(point(v[1]), point(v[2])),
      e23(point(v[2]), point(v[3])), e30(point(v[3]), point(v[0]));
  const SVector3 a = crossprod(e01, e12), b = crossprod(e12, e23), c = crossprod(e23, e30),
                 d = crossprod(e30, e01);
  // The four cross products are corner normals. In a convex, flat quadrangle they all point the
  // same way; at a concave corner one opposes the rest, and comparing with the first finds it even
  // if the first is the odd one out, since the others then oppose it.
  const double sign = (dot(a, b) < 0.0 || dot(a, c) < 0.0 || dot(a, d) < 0.0) ? -1.0 : 1.0;
  double dmax = 0.0;
  for (int i = 0; i < 4; ++i) {
    const double angle = std::min(180.0, angle3Vertices(v[i], v[(i + 1) % 4], v[(i + 2) % 4]));
    dmax = std::max(dmax, std::fabs(90.0 - angle));
  }
  // The largest deviation from 90 sets the value, the factor being 1 / 90: a deviation of 0 gives
  // 1, 30 gives 0.67 and 90 gives 0.
  return sign * (1.0 - dmax * 0.011111111111111112);
}

double qm2Quadrangle::angles(FEDisplayQuad* q) {
  // Sample points on the reference square: the four corners, the four edge midpoints and the
  // centre. Curved elements can be worse between the corners than at them.
  const double u[9] = {-1, -1, 1, 1, 0, 0, 1, -1, 0};
  const double v[9] = {-1, 1, 1, -1, -1, 1, 0, 0, 0};
  const double denominator = 2.0 * std::atan(100.0 * kPi / 4.0);
  double worst = std::numeric_limits<double>::max();
  for (int i = 0; i < 9; ++i) {
    double jac[3][3];
    q->calJacobian(u[i], v[i], 0.0, jac);
    SVector3 a = row(jac, 0), b = row(jac, 1);
    // A direction of no length (a collapsed edge) makes no angle: the worst value, not the
    // right angle that the zero vectors' product of 0 would give.
    if (a.normalize() == 0.0 || b.normalize() == 0.0) return 0.0;
    // The angle less 45 degrees, so that the two terms below change sign at 45 and at 135 degrees.
    // A right angle gives 1, either limit about 0.5, and angles outside them nearly 0.
    const double x = safeAcos(dot(a, b)) - kPi / 2.0 + kPi / 4.0;
    const double value = (std::atan(100.0 * x) + std::atan(100.0 * (kPi / 2.0 - x))) / denominator;
    worst = std::min(worst, value);
  }
  return worst;
}

void qm2Quadrangle::NCJ(const SPoint3& p0, const SPoint3& p1, const SPoint3& p2, const SPoint3& p3,
                        const SVector3& normal, std::vector<double>& ncj) {
  const SVector3 e01 = SVector3(p0, p1).unit(), e12 = SVector3(p1, p2).unit(),
                 e23 = SVector3(p2, p3).unit(), e30 = SVector3(p3, p0).unit();
  const SVector3 e10 = -e01, e21 = -e12, e32 = -e23, e03 = -e30;
  // No scale factor is needed here, unlike for triangles: the sine of the ideal right angle is
  // already 1.
  ncj[0] = dot(crossprod(e01, e03), normal);
  ncj[1] = dot(crossprod(e12, e10), normal);
  ncj[2] = dot(crossprod(e23, e21), normal);
  ncj[3] = dot(crossprod(e30, e32), normal);
}

void qm2Quadrangle::NCJRange(const FEDisplayQuad* q, double& valMin, double& valMax) {
  ncjRange(q, 4, valMin, valMax, quadrangleNcj);
}

void qm2Quadrangle::NCJAndGradients(const SPoint3& p0, const SPoint3& p1, const SPoint3& p2,
                                    const SPoint3& p3, const SVector3& normal,
                                    std::vector<double>& ncj, std::vector<double>& dNCJ) {
  const SPoint3 p[4] = {p0, p1, p2, p3};
  ncjAndGradients(p, 4, 1.0, normal, ncj, dNCJ);
}

// ---------------------------------------------------------------------------------------
// Tetrahedra

double qm2Tetrahedron::qm(double x1, double y1, double z1, double x2, double y2, double z2,
                          double x3, double y3, double z3, double x4, double y4, double z4,
                          const Measures& measure, double* volume) {
  // The gamma case reads the volume back after the call, so it needs a real target even when the
  // caller passes null. MeasureOne and an unknown measure leave the caller's volume as it was.
  double scratch = 0.0;
  double* vol = volume ? volume : &scratch;
  switch (measure) {
    case MeasureGamma: {
      const double g = gamma(x1, y1, z1, x2, y2, z2, x3, y3, z3, x4, y4, z4, vol);
      *vol = std::fabs(*vol);
      return g;
    }
    case MeasureEta:
      return eta(x1, y1, z1, x2, y2, z2, x3, y3, z3, x4, y4, z4, vol);
    case MeasureOne:
      return 1.0;
    case MeasureCond:
      return cond(x1, y1, z1, x2, y2, z2, x3, y3, z3, x4, y4, z4, vol);
    default:
      Msg::Error("Unknown quality type.");
      return 0.0;
  }
}

double qm2Tetrahedron::qm(const FEDisplayNode* v1, const FEDisplayNode* v2, const FEDisplayNode* v3,
                          const FEDisplayNode* v4, const Measures& measure, double* volume) {
  return qm(v1->x(), v1->y(), v1->z(), v2->x(), v2->y(), v2->z(), v3->x(), v3->y(), v3->z(),
            v4->x(), v4->y(), v4->z(), measure, volume);
}

double qm2Tetrahedron::qm(FEDisplayTet* t, const Measures& measure, double* volume) {
  return qm(t->getVertex(0), t->getVertex(1), t->getVertex(2), t->getVertex(3), measure, volume);
}

double qm2Tetrahedron::eta(double x1, double y1, double z1, double x2, double y2, double z2,
                           double x3, double y3, double z3, double x4, double y4, double z4,
                           double* volume) {
  const double p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2}, p3[3] = {x3, y3, z3},
               p4[3] = {x4, y4, z4};
  // The absolute value makes the measure and the volume independent of the order of the corners.
  const double v = std::fabs(robustPredicates::orient3d(p1, p2, p3, p4)) / 6.0;
  if (volume) *volume = v;
  const double* p[4] = {p1, p2, p3, p4};
  double l = 0.0;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      for (int k = 0; k < 3; ++k) l += (p[i][k] - p[j][k]) * (p[i][k] - p[j][k]);
  if (l == 0.0) return 0.0;
  // l is the sum of the six squared edge lengths. Regular tetrahedron of edge 1: v = 0.11785,
  // (3v)^(2/3) = 0.5, l = 6, so the result is 12 * 0.5 / 6 = 1. A flat one gives 0.
  return 12.0 * std::pow(3.0 * v, 2.0 / 3.0) / l;
}

double qm2Tetrahedron::gamma(double x1, double y1, double z1, double x2, double y2, double z2,
                             double x3, double y3, double z3, double x4, double y4, double z4,
                             double* volume) {
  const double p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2}, p3[3] = {x3, y3, z3},
               p4[3] = {x4, y4, z4};
  const double v = robustPredicates::orient3d(p1, p2, p3, p4) / 6.0;
  // Signed here, by the orientation of the corners, and stored before the early returns so that a
  // flat element still reports its volume.
  if (volume) *volume = v;
  if (v == 0.0) return 0.0;
  auto length = [](const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
  };
  // Products of the lengths of opposite edges. The circumradius R follows from them by sqrt(P) =
  // 24 |v| R, with P the Heron-like product below.
  const double m = length(p1, p2) * length(p3, p4);
  const double n = length(p1, p3) * length(p2, p4);
  const double o = length(p1, p4) * length(p2, p3);
  const double P = (m + n + o) * (m + n - o) * (m - n + o) * (n - m + o);
  // Rounding can bring P to zero or below for nearly degenerate corners; the root and the division
  // need it positive.
  if (P <= 0.0) return 0.0;
  const double s = std::fabs(triangle_area(p1, p2, p3)) + std::fabs(triangle_area(p1, p3, p4)) +
                   std::fabs(triangle_area(p1, p2, p4)) + std::fabs(triangle_area(p2, p3, p4));
  // Three times inradius over circumradius, with s the total face area; v enters squared, so
  // orientation does not matter. Regular with edge 1: v * v = 1 / 72, s = 1.732 and sqrt(P) / 24 =
  // 0.0722, giving 0.125 / 0.125 = 1.
  return 9.0 * v * v / (s * (std::sqrt(P) * 0.041666666666666664));
}

double qm2Tetrahedron::cond(double x1, double y1, double z1, double x2, double y2, double z2,
                            double x3, double y3, double z3, double x4, double y4, double z4,
                            double* volume) {
  // The edges from the first corner are the columns of A, so that the measure does not
  // depend on how the element is placed.
  const double a[3][3] = {
      {x2 - x1, x3 - x1, x4 - x1}, {y2 - y1, y3 - y1, y4 - y1}, {z2 - z1, z3 - z1, z4 - z1}};
  // Inverse of the edge matrix of a regular tetrahedron with edge 1. For that element the product
  // s is the identity, so s measures only the distortion away from the regular shape.
  const double w[3][3] = {{1.0, -0.5773502691896258, -0.4082482904638631},
                          {0.0, 1.1547005383792517, -0.4082482904638631},
                          {0.0, 0.0, 1.224744871391589}};
  double s[3][3];
  matmat(a, w, s);
  const double det = det3x3(s);
  if (volume) *volume = det * 0.7071067811865476;
  // A flat tetrahedron: S has no inverse and the condition number no finite value. The
  // largest double, not the product with a zero inverse, which would read as better than
  // the regular tetrahedron's 3.
  if (det == 0.0) return std::numeric_limits<double>::max();
  double inv[3][3];
  inv3x3(s, inv);
  // Unchanged by uniform scaling, since one norm grows as the other shrinks. The identity gives
  // sqrt(3) * sqrt(3) = 3, the best value; it rises as the element degenerates.
  return norm2(s) * norm2(inv);
}

// ---------------------------------------------------------------------------------------
// Prisms and hexahedra

double qm2Prism::minNCJ(const FEDisplayPrism* p) {
  // The three corners joined to each corner by an edge: two in its own triangle and the one
  // across, whose number differs by 3. Their order is free because the absolute value of the
  // triple product is taken.
  const int neighbours[6][3] = {{1, 2, 3}, {0, 2, 4}, {0, 1, 5}, {0, 4, 5}, {1, 3, 5}, {2, 3, 4}};
  double worst = std::numeric_limits<double>::max();
  for (int c = 0; c < 6; ++c) {
    const SVector3 pc = position(p->getVertex(c));
    const SVector3 d1 = position(p->getVertex(neighbours[c][0])) - pc;
    const SVector3 d2 = position(p->getVertex(neighbours[c][1])) - pc;
    const SVector3 d3 = position(p->getVertex(neighbours[c][2])) - pc;
    const double lengths = d1.norm() * d2.norm() * d3.norm();
    // The triple product over the lengths is sin(60 degrees) at a corner of a right prism with
    // equilateral ends, which the factor turns into 1. An edge of no length gives 0, the lowest
    // possible value.
    const double value =
        lengths > 0.0 ? std::fabs(dot(d1, crossprod(d2, d3))) * kTwoOverSqrt3 / lengths : 0.0;
    worst = std::min(worst, value);
  }
  return worst;
}

double qm2Hexahedron::angles(FEDisplayHex* h) {
  double amax = 0.0, amin = kPi;
  for (int f = 0; f < h->getNumFaces(); ++f) {
    const FEDisplayFace face = h->getFace(f);
    // Only faces with at least four vertices count, and of those the first four vertices.
    if (face.getNumVertices() < 4) continue;
    SVector3 q[4];
    for (int j = 0; j < 4; ++j) q[j] = position(face.getVertex(j));
    for (int j = 0; j < 4; ++j) {
      // Consecutive edges taken in the walking direction, so the angle between them is the turn at
      // the corner, 180 degrees less the interior angle. Both are 90 degrees for a rectangle.
      const SVector3 a = q[(j + 2) % 4] - q[(j + 1) % 4];
      const SVector3 b = q[(j + 1) % 4] - q[j];
      const double lengths = a.norm() * b.norm();
      // A collapsed edge counts as a turn by 0.
      const double angle = lengths > 0.0 ? safeAcos(dot(a, b) / lengths) : 0.0;
      amax = std::max(amax, angle);
      amin = std::min(amin, angle);
    }
  }
  const double half = kPi / 2.0;
  // The worse of the two deviations from a right angle counts. Turns of 60 and 120 degrees both
  // deviate by a third, giving 0.67; a collapsed edge makes amin 0 and the result 0.
  return 1.0 - std::max((half - amin) / half, (amax - half) / half);
}

}  // namespace kvMsh
