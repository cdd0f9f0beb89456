#pragma once

#include <cmath>
#include <type_traits>

namespace Viraz {

/// A plain three-component vector: the point, direction and normal type of the whole system.
/// It stays a value of exactly three components (no base, no virtuals, no heap) because the
/// mesh kernel keeps millions of them in arrays.
template <class T>
class Vector3 {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>,
                "Vector3 is made for float and double");

 public:
  using num_type = T;

  T x;
  T y;
  T z;

  /// Comparison tolerance; the double form uses the single-precision 1e-4 widened so that
  /// both forms agree on which points coincide.
  static constexpr T epsilon() { return static_cast<T>(1e-4f); }

  constexpr Vector3() : x(0), y(0), z(0) {}
  /// Components given; the ones left out are 0. A single scalar must be converted explicitly.
  constexpr explicit Vector3(T fx) : x(fx), y(0), z(0) {}
  constexpr Vector3(T fx, T fy, T fz = 0) : x(fx), y(fy), z(fz) {}
  constexpr Vector3(const Vector3&) = default;
  constexpr Vector3& operator=(const Vector3&) = default;

  /// 0, 1 and 2 address x, y and z; any other index falls back to x.
  T& operator[](unsigned short i) { return i == 1 ? y : (i == 2 ? z : x); }
  const T& operator[](unsigned short i) const { return i == 1 ? y : (i == 2 ? z : x); }

  void Set(T fx, T fy, T fz) {
    x = fx;
    y = fy;
    z = fz;
  }

  /// Equal within epsilon() per component; a NaN difference never compares equal.
  bool operator==(const Vector3& v) const {
    return std::fabs(x - v.x) <= epsilon() && std::fabs(y - v.y) <= epsilon() &&
           std::fabs(z - v.z) <= epsilon();
  }
  bool operator!=(const Vector3& v) const { return !(*this == v); }

  Vector3 operator+(const Vector3& v) const { return Vector3(x + v.x, y + v.y, z + v.z); }
  Vector3 operator-(const Vector3& v) const { return Vector3(x - v.x, y - v.y, z - v.z); }
  Vector3 operator-() const { return Vector3(-x, -y, -z); }
  Vector3 operator*(T s) const { return Vector3(x * s, y * s, z * s); }
  Vector3 operator/(T s) const { return Vector3(x / s, y / s, z / s); }
  Vector3& operator+=(const Vector3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  Vector3& operator-=(const Vector3& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  Vector3& operator*=(T s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vector3& operator/=(T s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  /// Dot product.
  T operator*(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
  T Dot(const Vector3& v) const { return *this * v; }
  /// Cross product this x v.
  Vector3 operator%(const Vector3& v) const {
    return Vector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  Vector3 Cross(const Vector3& v) const { return *this % v; }
  /// Component product with the magnitudes of v.
  Vector3 operator&(const Vector3& v) const {
    return Vector3(x * std::fabs(v.x), y * std::fabs(v.y), z * std::fabs(v.z));
  }

  void ScaleX(T f) { x *= f; }
  void ScaleY(T f) { y *= f; }
  void ScaleZ(T f) { z *= f; }
  void Scale(T fx, T fy, T fz) {
    x *= fx;
    y *= fy;
    z *= fz;
  }
  void MoveX(T f) { x += f; }
  void MoveY(T f) { y += f; }
  void MoveZ(T f) { z += f; }
  void Move(T dx, T dy, T dz) {
    x += dx;
    y += dy;
    z += dz;
  }

  /// Right-handed turns about the coordinate axes (radians).
  void RotateX(T angle);
  void RotateY(T angle);
  void RotateZ(T angle);

  T Length() const { return static_cast<T>(std::sqrt(x * x + y * y + z * z)); }
  T Sqr() const { return x * x + y * y + z * z; }
  /// Unit length; a zero vector (and one already of length 1) is left as it is.
  Vector3& Normalize();

  /// Angle between the two vectors in [0, pi]; a huge sentinel when either is (nearly) zero.
  T get_angle(const Vector3& v) const;

  /// Replaces the vector by its coordinates in the frame at base with axes dirX, dirY and
  /// dirX x dirY (each brought to unit length).
  void TransformToCoordinateSystem(const Vector3& base, const Vector3& dirX, const Vector3& dirY);
  /// Projects the point onto the plane through base with the given (not necessarily unit)
  /// normal.
  Vector3& ProjToPlane(const Vector3& base, const Vector3& normal);
  /// Becomes the vector from p to its foot on the line through the origin along dir.
  Vector3& line_projection(const Vector3& p, const Vector3& dir);
  /// Foot of the perpendicular from this point onto the line through base along dir.
  Vector3 Perpendicular(const Vector3& base, const Vector3& dir) const;
  /// Signed distance from the plane, positive on the side the normal points to.
  T DistanceToPlane(const Vector3& base, const Vector3& normal) const;
  T DistanceToLine(const Vector3& base, const Vector3& dir) const;
  /// The vector between this point and the nearest point of the segment p1-p2; its length is
  /// the distance.
  Vector3 DistanceToLineSegment(const Vector3& p1, const Vector3& p2) const;
};

using Vector3f = Vector3<float>;
using Vector3d = Vector3<double>;

extern template class Vector3<float>;
extern template class Vector3<double>;

}  // namespace Viraz
