#pragma once

#include <vector>

namespace kvMsh {

/// A small vector of three doubles, copied by value. Lengths are sqrt((x^2 + y^2) + z^2);
/// the normalising operations leave a zero vector as it is.
class kvVec3D {
 public:
  kvVec3D() = default;
  kvVec3D(double x, double y, double z) : x(x), y(y), z(z) {}
  explicit kvVec3D(const double* p) : x(p[0]), y(p[1]), z(p[2]) {}
  /// Exactly three values; any other count is refused (Viraz::ExceptionHandler).
  explicit kvVec3D(const std::vector<double>& p);

  double Len() const;
  double Len2() const { return x * x + y * y + z * z; }
  std::vector<double> Coor() const { return {x, y, z}; }
  void Coor(const double* p) {
    x = p[0];
    y = p[1];
    z = p[2];
  }
  /// Divides by the length unless the length is exactly 1 or not positive.
  void Normalize();
  void Abs();
  /// This vector := b - a.
  kvVec3D& GetDirVec(const double* a, const double* b);
  /// This vector := b - a, normalised as by Normalize().
  kvVec3D& GetNorDirVec(const double* a, const double* b);

  static void Copy(const double* src, double* dst);
  /// dst := src divided by its length when that is positive; returns the length.
  static double CopyNormalize(const double* src, double* dst);
  static double Normalize(double* v);
  static double GetNorDirVec(const double* a, const double* b, double* out);
  static kvVec3D add(const kvVec3D& a, const kvVec3D& b);
  static kvVec3D subtract(const kvVec3D& a, const kvVec3D& b);
  static kvVec3D multiply(double s, const kvVec3D& v);
  static kvVec3D multiply(const kvVec3D& v, double s);
  static void CrossProduct(const kvVec3D& a, const kvVec3D& b, kvVec3D& out);
  static kvVec3D CrossProduct(const kvVec3D& a, const kvVec3D& b);
  static void CrossProduct(const double* a, const double* b, double* out);
  static double DotProduct(const kvVec3D& a, const kvVec3D& b);
  /// The circle through three points; not finite for collinear points.
  static void GetCircle(const kvVec3D& p1, const kvVec3D& p2, kvVec3D p3, double& radius,
                        kvVec3D& centre, kvVec3D& normal);

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

}  // namespace kvMsh
