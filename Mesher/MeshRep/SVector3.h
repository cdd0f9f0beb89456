/*
 * Builds vector algebra on top of SPoint3, which stores the components: length, scaling, dot and
 * cross product and the usual operators. The member operators change the vector in place, while
 * the free functions return a new value.
 */
#pragma once

#include <cmath>

#include "SPoint3.h"

namespace kvMsh {

/// A vector of model space.
class SVector3 {
 public:
  SVector3() = default;
  SVector3(double x, double y, double z) : P(x, y, z) {}
  // Explicit, so that a point is not taken for a vector by accident.
  explicit SVector3(const SPoint3& p) : P(p) {}
  /// The vector from p1 to p2.
  SVector3(const SPoint3& p1, const SPoint3& p2) : P(p2 - p1) {}

  double x() const { return P.x(); }
  double y() const { return P.y(); }
  double z() const { return P.z(); }
  double& operator[](int i) { return P[i]; }
  double operator[](int i) const { return P[i]; }
  double norm() const { return std::sqrt(normSq()); }
  double normSq() const { return P[0] * P[0] + P[1] * P[1] + P[2] * P[2]; }
  /// Scales to unit length unless the length is 0; returns the length before.
  double normalize() {
    // For (3,0,4) the length 5 is returned and the vector becomes (0.6,0,0.8). A zero vector stays
    // zero, which avoids a division by zero.
    const double n = norm();
    if (n != 0.0) P *= 1.0 / n;
    return n;
  }
  // Works on a copy, so this vector keeps its length; a zero vector gives zero, not a unit vector.
  SVector3 unit() const {
    SVector3 u(*this);
    u.normalize();
    return u;
  }
  void negate() { P *= -1.0; }
  const SPoint3& point() const { return P; }

  SVector3& operator+=(const SVector3& a) {
    P += a.P;
    return *this;
  }
  SVector3& operator-=(const SVector3& a) {
    P -= a.P;
    return *this;
  }
  SVector3& operator*=(double s) {
    P *= s;
    return *this;
  }

 private:
  SPoint3 P;
};

inline double dot(const SVector3& a, const SVector3& b) {
  return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}
inline double norm(const SVector3& v) { return v.norm(); }
// Follows the right-hand rule: (1,0,0) with (0,1,0) gives (0,0,1), and swapping the arguments
// flips the sign.
inline SVector3 crossprod(const SVector3& a, const SVector3& b) {
  return SVector3(a.y() * b.z() - b.y() * a.z(), -(a.x() * b.z() - b.x() * a.z()),
                  a.x() * b.y() - b.x() * a.y());
}
inline SVector3 operator*(double s, const SVector3& a) {
  return SVector3(s * a.x(), s * a.y(), s * a.z());
}
inline SVector3 operator*(const SVector3& a, double s) { return s * a; }
inline SVector3 operator+(const SVector3& a, const SVector3& b) {
  return SVector3(a.x() + b.x(), a.y() + b.y(), a.z() + b.z());
}
inline SVector3 operator-(const SVector3& a, const SVector3& b) {
  return SVector3(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
}
inline SVector3 operator-(const SVector3& a) { return SVector3(-a.x(), -a.y(), -a.z()); }

}  // namespace kvMsh
