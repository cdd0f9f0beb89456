/*
 * Implements rotations, frame changes, projections and distances for the float and double vectors.
 * Rotations, Normalize, TransformToCoordinateSystem, ProjToPlane and line_projection overwrite the
 * vector itself, while the angle, Perpendicular and distance methods leave it alone. Directions
 * and normals need not have unit length, since each formula divides their length out, but
 * projections and distances need them to be nonzero.
 */
#include "Vector3.h"

#include <numbers>

namespace Viraz {

namespace {

// The single form evaluates sine and cosine in double and rounds them once, so that float
// rotations agree with the double ones to the precision of a float.
template <class T>
void sinCos(T angle, T& s, T& c) {
  s = static_cast<T>(std::sin(static_cast<double>(angle)));
  c = static_cast<T>(std::cos(static_cast<double>(angle)));
}

}  // namespace

template <class T>
void Vector3<T>::RotateX(T angle) {
  T s, c;
  sinCos(angle, s, c);
  // Both results need both old values, so these are saved before y is overwritten. A quarter turn
  // takes (0, 1, 0) to (0, 0, 1).
  const T oy = y, oz = z;
  y = oy * c - oz * s;
  z = oy * s + oz * c;
}

template <class T>
void Vector3<T>::RotateY(T angle) {
  T s, c;
  sinCos(angle, s, c);
  const T ox = x, oz = z;
  x = ox * c + oz * s;
  z = oz * c - ox * s;
}

template <class T>
void Vector3<T>::RotateZ(T angle) {
  T s, c;
  sinCos(angle, s, c);
  const T ox = x, oy = y;
  x = ox * c - oy * s;
  y = ox * s + oy * c;
}

template <class T>
Vector3<T>& Vector3<T>::Normalize() {
  const T len = Length();
  if (len != T(0) && len != T(1)) {
    x /= len;
    y /= len;
    z /= len;
  }
  return *this;
}

template <class T>
T Vector3<T>::get_angle(const Vector3& v) const {
  // Both forms share the single-precision threshold and sentinel so that callers can test
  // for "no angle" the same way in either precision.
  const T threshold = static_cast<T>(1e-10f);
  const T sentinel = static_cast<T>(1e30f);
  const T d = v.Length() * Length();
  // The negated test also sends a NaN product to the sentinel.
  if (!(d > threshold)) return sentinel;
  const T c = (v * *this) / d;
  if (c < T(-1)) {
    if constexpr (std::is_same_v<T, float>)
      return 3.1415925f;
    else
      return std::numbers::pi;
  }
  if (c > T(1)) return T(0);
  return static_cast<T>(std::acos(static_cast<double>(c)));
}

template <class T>
void Vector3<T>::TransformToCoordinateSystem(const Vector3& base, const Vector3& dirX,
                                             const Vector3& dirY) {
  Vector3 ax = dirX, ay = dirY;
  ax.Normalize();
  ay.Normalize();
  Vector3 az = dirX % dirY;
  az.Normalize();
  // The offset is complete before Set overwrites the components it is taken from.
  const Vector3 d = *this - base;
  Set(d * ax, d * ay, d * az);
}

template <class T>
Vector3<T>& Vector3<T>::ProjToPlane(const Vector3& base, const Vector3& normal) {
  // Dividing by the squared normal cancels its length twice: for (0, 0, 5), base 0 and normal (0,
  // 0, 2), t is 10 / 4 = 2.5 and the step back is (0, 0, 5).
  const T t = ((*this - base) * normal) / (normal * normal);
  *this -= normal * t;
  return *this;
}

template <class T>
Vector3<T>& Vector3<T>::line_projection(const Vector3& p, const Vector3& dir) {
  *this = dir * ((p * dir) / (dir * dir)) - p;
  return *this;
}

template <class T>
Vector3<T> Vector3<T>::Perpendicular(const Vector3& base, const Vector3& dir) const {
  const T t = ((*this - base) * dir) / (dir * dir);
  return base + dir * t;
}

template <class T>
T Vector3<T>::DistanceToPlane(const Vector3& base, const Vector3& normal) const {
  return ((*this - base) * normal) / normal.Length();
}

template <class T>
T Vector3<T>::DistanceToLine(const Vector3& base, const Vector3& dir) const {
  // The cross product's length is the distance times the length of dir.
  return ((*this - base) % dir).Length() / dir.Length();
}

template <class T>
Vector3<T> Vector3<T>::DistanceToLineSegment(const Vector3& p1, const Vector3& p2) const {
  const Vector3 d = p2 - p1;
  const T dd = d * d;
  const T h = ((*this - p1) * d) / dd;
  const Vector3 hd = d * h;
  // The foot lies on the segment when it is neither before p1 nor farther from it than p2. For (3,
  // 4, 0) and a segment from the origin to (10, 0, 0), h is 0.3 and the result (0, -4, 0). If p1
  // equals p2, h is NaN and the test fails, leaving the end points to decide.
  if (h * dd >= T(0) && hd.Length() <= d.Length()) return p1 + hd - *this;
  if ((*this - p2).Length() > (*this - p1).Length()) return *this - p1;
  return *this - p2;
}

// The bodies are visible only here, and the header declares both forms extern, so these lines
// provide the code other sources link to.
template class Vector3<float>;
template class Vector3<double>;

}  // namespace Viraz
