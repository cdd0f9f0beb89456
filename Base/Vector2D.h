#pragma once

#include <type_traits>

namespace Viraz {

/// A point or vector in the plane.
class Vector2D {
 public:
  double fX;
  double fY;

  Vector2D() : fX(0.0), fY(0.0) {}
  Vector2D(float x, float y) : fX(x), fY(y) {}
  Vector2D(double x, double y) : fX(x), fY(y) {}
  /// Mixed or integer arguments (as Vector2D(1, 0.5)) would otherwise be ambiguous between
  /// the float and double forms.
  template <class A, class B,
            std::enable_if_t<std::is_arithmetic_v<A> && std::is_arithmetic_v<B>, int> = 0>
  Vector2D(A x, B y) : fX(static_cast<double>(x)), fY(static_cast<double>(y)) {}
  Vector2D(const Vector2D&) = default;
  Vector2D& operator=(const Vector2D&) = default;

  double Length() const;
  /// Scalar product.
  double operator*(const Vector2D& v) const { return fX * v.fX + fY * v.fY; }
  /// Exact comparison of both components.
  bool operator==(const Vector2D& v) const { return fX == v.fX && fY == v.fY; }
  bool operator!=(const Vector2D& v) const { return !(*this == v); }
  Vector2D operator+(const Vector2D& v) const { return Vector2D(fX + v.fX, fY + v.fY); }
  Vector2D operator-(const Vector2D& v) const { return Vector2D(fX - v.fX, fY - v.fY); }
  Vector2D operator/(double d) const { return Vector2D(fX / d, fY / d); }

  void Set(double x, double y) {
    fX = x;
    fY = y;
  }
  void Scale(double f) {
    fX *= f;
    fY *= f;
  }
  /// Unit length; a zero vector stays as it is.
  void Normalize();

  /// Angle between the vectors in [0, pi]; -1e30 (as a widened float) when either is (nearly)
  /// zero.
  double get_angle(const Vector2D& v) const;
  /// Becomes the projection of p onto the direction dir.
  void line_projection(const Vector2D& p, const Vector2D& dir);
};

}  // namespace Viraz
