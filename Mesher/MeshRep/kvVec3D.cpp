/*
 * Does three-component vector arithmetic, both on kvVec3D objects and on raw arrays of three
 * doubles. The normalising operations leave a vector of zero length unchanged instead of dividing
 * by it. The arithmetic on objects returns new values, and GetCircle chains those operations to
 * get a circumscribed circle from three corner points.
 */
#include "kvVec3D.h"

#include <cmath>
#include <string>

#include "ExceptionHandler.h"
#include "MeshTools.h"

namespace kvMsh {

kvVec3D::kvVec3D(const std::vector<double>& p) {
  if (p.size() != 3)
    throw Viraz::ExceptionWrongValue(
        "kvMsh::kvVec3D::kvVec3D(const std::vector<double>&): " + std::to_string(p.size()) +
        " values, three wanted (Mesher/MeshRep/kvVec3D)");
  x = p[0];
  y = p[1];
  z = p[2];
}

double kvVec3D::Len() const { return std::sqrt((x * x + y * y) + z * z); }

void kvVec3D::Normalize() {
  const double l = Len();
  // A zero vector would become 0 / 0 below, and at length exactly 1 the division would change
  // nothing.
  if (l == 1.0 || l <= 0.0) return;
  x /= l;
  y /= l;
  z /= l;
}

void kvVec3D::Abs() {
  x = std::fabs(x);
  y = std::fabs(y);
  z = std::fabs(z);
}

kvVec3D& kvVec3D::GetDirVec(const double* a, const double* b) {
  x = b[0] - a[0];
  y = b[1] - a[1];
  z = b[2] - a[2];
  return *this;
}

kvVec3D& kvVec3D::GetNorDirVec(const double* a, const double* b) {
  GetDirVec(a, b);
  Normalize();
  return *this;
}

void kvVec3D::Copy(const double* src, double* dst) {
  for (int i = 0; i < 3; ++i) dst[i] = src[i];
}

double kvVec3D::CopyNormalize(const double* src, double* dst) {
  Copy(src, dst);
  return Normalize(dst);
}

double kvVec3D::Normalize(double* v) {
  // The length before scaling is returned, so a caller can recognise a degenerate vector by the
  // result 0.
  const double l = MeshTools::norm3(v);
  if (l > 0.0)
    for (int i = 0; i < 3; ++i) v[i] /= l;
  return l;
}

double kvVec3D::GetNorDirVec(const double* a, const double* b, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = b[i] - a[i];
  return Normalize(out);
}

kvVec3D kvVec3D::add(const kvVec3D& a, const kvVec3D& b) {
  return kvVec3D(a.x + b.x, a.y + b.y, a.z + b.z);
}

kvVec3D kvVec3D::subtract(const kvVec3D& a, const kvVec3D& b) {
  return kvVec3D(a.x - b.x, a.y - b.y, a.z - b.z);
}

kvVec3D kvVec3D::multiply(double s, const kvVec3D& v) { return kvVec3D(s * v.x, s * v.y, s * v.z); }

kvVec3D kvVec3D::multiply(const kvVec3D& v, double s) { return multiply(s, v); }

void kvVec3D::CrossProduct(const kvVec3D& a, const kvVec3D& b, kvVec3D& out) {
  // The product is complete in a temporary before the assignment, so out may be the same object as
  // a or b.
  out = CrossProduct(a, b);
}

kvVec3D kvVec3D::CrossProduct(const kvVec3D& a, const kvVec3D& b) {
  return kvVec3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void kvVec3D::CrossProduct(const double* a, const double* b, double* out) {
  MeshTools::prodve(a, b, out);
}

double kvVec3D::DotProduct(const kvVec3D& a, const kvVec3D& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

void kvVec3D::GetCircle(const kvVec3D& p1, const kvVec3D& p2, kvVec3D p3, double& radius,
                        kvVec3D& centre, kvVec3D& normal) {
  const kvVec3D a = subtract(p2, p3), b = subtract(p1, p2), c = subtract(p3, p1);
  const kvVec3D w = CrossProduct(a, b);
  // w is the cross product of two sides, so sqrt(W) is twice the area of the triangle.
  const double W = w.Len2();
  radius = a.Len() * b.Len() * c.Len() / (2.0 * std::sqrt(W));
  // Barycentric weights of the centre, with sum 1. For (0,0,0), (1,0,0), (0,1,0): W = 1, radius =
  // sqrt(2) / 2, weights 0, 0.5, 0.5 and centre (0.5, 0.5, 0).
  const double alpha = a.Len2() * DotProduct(subtract(p1, p2), subtract(p1, p3)) / (2.0 * W);
  const double beta = c.Len2() * DotProduct(subtract(p2, p1), subtract(p2, p3)) / (2.0 * W);
  const double gamma = b.Len2() * DotProduct(subtract(p3, p1), subtract(p3, p2)) / (2.0 * W);
  centre = add(add(multiply(alpha, p1), multiply(beta, p2)), multiply(gamma, p3));
  // p1 and p2 are read again after centre is written, so centre must be a different object from
  // both; p3 is a copy.
  normal = CrossProduct(subtract(p2, p1), subtract(p3, p2));
  normal.Normalize();
}

}  // namespace kvMsh
