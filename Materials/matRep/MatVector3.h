/*
 * Provides three-component vector arithmetic along with the rotations, projections and distances
 * built on it. Arithmetic operators return new vectors, while the Move, Scale, Rotate and
 * Normalize methods change the object in place. Numeric limits come from VectorTraits, so the same
 * code serves float and double.
 */
#pragma once

#include <cfloat>
#include <cmath>

namespace matBase {

// Left undefined on purpose of the language rule: for a type without a specialisation, methods
// that use the traits do not compile.
template <typename T>
struct VectorTraits;
template <>
struct VectorTraits<float> {
  static float epsilon() { return FLT_EPSILON; }
  static float maximum() { return FLT_MAX; }
  static float pi() { return 3.1415926f; }
  static float zeroLength() { return 1e-10f; }
};
template <>
struct VectorTraits<double> {
  static double epsilon() { return DBL_EPSILON; }
  static double maximum() { return DBL_MAX; }
  static double pi() { return 3.141592653589793; }
  // Converted from the float literal, so both types share exactly the same threshold.
  static double zeroLength() { return double(1e-10f); }
};

/// A three-component vector of the material library.
template <typename T>
class Vector3 {
 public:
  T x, y, z;

  // Explicit, so a bare number is not silently taken as the vector (n, 0, 0).
  explicit Vector3(T fx = 0, T fy = 0, T fz = 0) : x(fx), y(fy), z(fz) {}
  Vector3(const Vector3&) = default;
  Vector3& operator=(const Vector3&) = default;

  static T epsilon() { return VectorTraits<T>::epsilon(); }

  // Any index other than 1 or 2 gives x, so index 3 reads x and not memory past the object.
  T& operator[](unsigned short i) { return i == 1 ? y : i == 2 ? z : x; }
  const T& operator[](unsigned short i) const { return i == 1 ? y : i == 2 ? z : x; }
  Vector3 operator+(const Vector3& v) const { return Vector3(x + v.x, y + v.y, z + v.z); }
  Vector3 operator-(const Vector3& v) const { return Vector3(x - v.x, y - v.y, z - v.z); }
  Vector3 operator-() const { return Vector3(-x, -y, -z); }
  Vector3& operator+=(const Vector3& v) {
    x += v.x, y += v.y, z += v.z;
    return *this;
  }
  Vector3& operator-=(const Vector3& v) {
    x -= v.x, y -= v.y, z -= v.z;
    return *this;
  }
  Vector3 operator*(T s) const { return Vector3(x * s, y * s, z * s); }
  Vector3 operator/(T s) const { return Vector3(x / s, y / s, z / s); }
  Vector3& operator*=(T s) {
    x *= s, y *= s, z *= s;
    return *this;
  }
  Vector3& operator/=(T s) {
    x /= s, y /= s, z /= s;
    return *this;
  }
  // The operand picks the meaning of *: a vector gives the dot product, a scalar gives scaling.
  T operator*(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
  T Dot(const Vector3& v) const { return *this * v; }
  // Right-handed cross product: (1,0,0) % (0,1,0) gives (0,0,1). Swapping the operands flips the
  // sign.
  Vector3 operator%(const Vector3& v) const {
    return Vector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  Vector3 Cross(const Vector3& v) const { return *this % v; }
  // Scales by magnitudes, so the signs of the left operand survive: (-2,3,0) & (-1,-4,5) gives
  // (-2,12,0).
  Vector3 operator&(const Vector3& v) const {
    return Vector3(x * std::fabs(v.x), y * std::fabs(v.y), z * std::fabs(v.z));
  }
  // The tolerance is absolute and applies per component. Use IsEqual where a chosen distance
  // should decide. A NaN component makes two vectors unequal.
  bool operator==(const Vector3& v) const {
    return std::fabs(x - v.x) <= epsilon() && std::fabs(y - v.y) <= epsilon() &&
           std::fabs(z - v.z) <= epsilon();
  }
  bool operator!=(const Vector3& v) const { return !(*this == v); }

  void ScaleX(T s) { x *= s; }
  void ScaleY(T s) { y *= s; }
  void ScaleZ(T s) { z *= s; }
  void Scale(T sx, T sy, T sz) { x *= sx, y *= sy, z *= sz; }
  void MoveX(T s) { x += s; }
  void MoveY(T s) { y += s; }
  void MoveZ(T s) { z += s; }
  void Move(T dx, T dy, T dz) { x += dx, y += dy, z += dz; }
  // The angle is in radians. Both new components need the old y and z, hence the temporaries. A
  // quarter turn takes (0,1,0) to (0,0,1), up to rounding.
  void RotateX(T angle) {
    const T c = T(std::cos(double(angle))), s = T(std::sin(double(angle)));
    const T ny = y * c - z * s, nz = y * s + z * c;
    y = ny, z = nz;
  }
  void RotateY(T angle) {
    const T c = T(std::cos(double(angle))), s = T(std::sin(double(angle)));
    const T nx = x * c + z * s, nz = z * c - x * s;
    x = nx, z = nz;
  }
  void RotateZ(T angle) {
    const T c = T(std::cos(double(angle))), s = T(std::sin(double(angle)));
    const T nx = x * c - y * s, ny = x * s + y * c;
    x = nx, y = ny;
  }
  void Set(T fx, T fy, T fz) { x = fx, y = fy, z = fz; }
  T Length() const { return T(std::sqrt(x * x + y * y + z * z)); }
  T Sqr() const { return x * x + y * y + z * z; }
  // A zero vector stays zero instead of being divided by its length, so callers cannot count on a
  // unit result.
  Vector3& Normalize() {
    const T l = Length();
    if (l != T(0) && l != T(1)) x /= l, y /= l, z /= l;
    return *this;
  }
  // Gives the angle in radians from 0 to pi, or the largest value of T when no angle can be
  // formed.
  T GetAngle(const Vector3& v) const {
    const T d = Length() * v.Length();
    const T t = VectorTraits<T>::zeroLength();
    // Written with negated comparisons so that a NaN product of lengths ends here too, along with
    // lengths too close to zero.
    if (!(d < -t) && !(d > t)) return VectorTraits<T>::maximum();
    const T c = (*this * v) / d;
    // Rounding can push the cosine of parallel vectors just past 1 or -1, where acos would give
    // NaN.
    if (c < T(-1)) return VectorTraits<T>::pi();
    if (c > T(1)) return T(0);
    return T(std::acos(double(c)));
  }
  // Replaces the point by its coordinates in the given system. dirX and dirY may have any non-zero
  // length but must be perpendicular, as dirY is not straightened. With base (1,0,0), dirX (0,1,0)
  // and dirY (-1,0,0), the point (1,2,3) becomes (2,0,3).
  Vector3& TransformToCoordinateSystem(const Vector3& base, const Vector3& dirX, const Vector3& dirY) {
    Vector3 ex = dirX, ey = dirY, ez = dirX % dirY;
    ex.Normalize(), ey.Normalize(), ez.Normalize();
    const Vector3 d = *this - base;
    Set(d * ex, d * ey, d * ez);
    return *this;
  }
  bool IsEqual(const Vector3& v, T tolerance) const { return (*this - v).Length() <= tolerance; }
  Vector3& ProjectToPlane(const Vector3& base, const Vector3& normal) {
    // Dividing by the squared normal means it need not have unit length, but it must not be zero.
    const T t = ((*this - base) * normal) / (normal * normal);
    *this = *this - normal * t;
    return *this;
  }
  void ProjectToPlane(const Vector3& base, const Vector3& normal, Vector3& out) const {
    const T t = ((*this - base) * normal) / (normal * normal);
    out = *this - normal * t;
  }
  Vector3& ProjectToLine(const Vector3& point, const Vector3& dir) {
    const T t = (point * dir) / (dir * dir);
    *this = dir * t - point;
    return *this;
  }
  // Returns the foot of the perpendicular on the line. For point (3,4,0), base at the origin and
  // dir (2,0,0), t is 6/4 = 1.5 and the foot is (3,0,0).
  Vector3 Perpendicular(const Vector3& base, const Vector3& dir) const {
    const T t = ((*this - base) * dir) / (dir * dir);
    return base + dir * t;
  }
  // The result is signed: positive on the side the normal points to.
  T DistanceToPlane(const Vector3& base, const Vector3& normal) const {
    return ((*this - base) * normal) / normal.Length();
  }
  T DistanceToLine(const Vector3& base, const Vector3& dir) const {
    return ((*this - base) % dir).Length() / dir.Length();
  }
  // Returns the vector from this point to the nearest point of the segment; its length is the
  // distance. From (1,3,0) to the segment (0,0,0)-(4,0,0), t is 4/16 = 0.25 and the result is
  // (0,-3,0).
  Vector3 DistanceToLineSegment(const Vector3& p1, const Vector3& p2) const {
    const T l = (p1 - p2).Sqr();
    // Coinciding end points must be handled before the division by l.
    if (l == T(0)) return p1 - *this;
    const T t = ((p2 - p1) * (*this - p1)) / l;
    if (t < T(0)) return p1 - *this;
    if (!(t < T(1))) return p2 - *this;
    return (p2 - p1) * t - (*this - p1);
  }
};

using Vector3f = Vector3<float>;
using Vector3d = Vector3<double>;

}  // namespace matBase
