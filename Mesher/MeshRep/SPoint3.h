/*
 * Holds three coordinates in one array and offers them by name, by index and as a raw pointer,
 * with componentwise arithmetic and the distance between two points. A default-made point is the
 * origin.
 */
#pragma once

#include <cmath>

namespace kvMsh {

/// A point of model or reference space.
class SPoint3 {
 public:
  SPoint3() = default;
  SPoint3(double x, double y, double z) : P{x, y, z} {}
  // Needs a pointer to at least three doubles; being explicit, it keeps a pointer from turning
  // into a point unnoticed.
  explicit SPoint3(const double* p) : P{p[0], p[1], p[2]} {}

  double x() const { return P[0]; }
  double y() const { return P[1]; }
  double z() const { return P[2]; }
  // The index must be 0, 1 or 2; it is not checked.
  double& operator[](int i) { return P[i]; }
  double operator[](int i) const { return P[i]; }
  // The pointer refers into this object and is valid only as long as it lives.
  const double* data() const { return P; }
  double* data() { return P; }
  void setPosition(double x, double y, double z) {
    P[0] = x;
    P[1] = y;
    P[2] = z;
  }

  SPoint3& operator+=(const SPoint3& p) {
    for (int i = 0; i < 3; ++i) P[i] += p.P[i];
    return *this;
  }
  SPoint3& operator-=(const SPoint3& p) {
    for (int i = 0; i < 3; ++i) P[i] -= p.P[i];
    return *this;
  }
  SPoint3& operator*=(double s) {
    for (double& c : P) c *= s;
    return *this;
  }
  SPoint3 operator*(double s) const { return SPoint3(P[0] * s, P[1] * s, P[2] * s); }
  double distance(const SPoint3& p) const {
    const double dx = P[0] - p.P[0], dy = P[1] - p.P[1], dz = P[2] - p.P[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }

 private:
  double P[3] = {0.0, 0.0, 0.0};
};

inline SPoint3 operator+(const SPoint3& a, const SPoint3& b) {
  return SPoint3(a.x() + b.x(), a.y() + b.y(), a.z() + b.z());
}
inline SPoint3 operator-(const SPoint3& a, const SPoint3& b) {
  return SPoint3(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
}

}  // namespace kvMsh
