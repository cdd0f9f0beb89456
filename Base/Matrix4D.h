#pragma once

#include <string>

#include "Vector3.h"

namespace Viraz {

/// Homogeneous 4x4 transformation acting on column vectors; element m[r][c] is row r,
/// column c, and the translation is the fourth column. The product A * B applies B first.
class Matrix4D {
 public:
  /// Identity.
  Matrix4D();
  /// Elements in row order (m00, m01, m02, m03, m10, ... m33).
  Matrix4D(float a11, float a12, float a13, float a14, float a21, float a22, float a23, float a24,
           float a31, float a32, float a33, float a34, float a41, float a42, float a43, float a44);
  Matrix4D(double a11, double a12, double a13, double a14, double a21, double a22, double a23,
           double a24, double a31, double a32, double a33, double a34, double a41, double a42,
           double a43, double a44);
  /// Rotation by angle about the line through base along axis.
  Matrix4D(const Vector3f& base, const Vector3f& axis, float angle);
  Matrix4D(const Matrix4D&) = default;
  Matrix4D& operator=(const Matrix4D&) = default;

  void make_unity_matrix();
  void nullify();

  /// Sixteen doubles in row order: out[4r + c] = m[r][c].
  void getMatrix(double* out) const;
  void setMatrix(const double* in);
  /// Sixteen doubles in column order, as OpenGL and the 3-D views expect: out[4c + r] = m[r][c].
  void getGLMatrix(double* out) const;
  void setGLMatrix(const double* in);
  /// Bytes taken by the sixteen elements.
  unsigned long get_memory_space() const { return sizeof(dMtrx4D); }

  /// Row access: m[r][c].
  double* operator[](unsigned short row) { return dMtrx4D[row & 3]; }
  const double* operator[](unsigned short row) const { return dMtrx4D[row & 3]; }

  Matrix4D operator*(const Matrix4D& b) const;
  Matrix4D& operator*=(const Matrix4D& b);
  /// Affine image of a point; the fourth row is not used.
  Vector3f operator*(const Vector3f& v) const;
  Vector3d operator*(const Vector3d& v) const;
  bool operator==(const Matrix4D& b) const;
  bool operator!=(const Matrix4D& b) const { return !(*this == b); }

  /// Adds to the translation.
  void move(const Vector3f& v);
  void move(const Vector3d& v);
  /// this <- diag(sx, sy, sz, 1) * this.
  void scale(const Vector3f& v);
  void scale(const Vector3d& v);
  /// this <- R * this for a right-handed turn about the coordinate axis.
  void rotX(double angle);
  void rotY(double angle);
  void rotZ(double angle);
  /// this <- R(axis, angle) * this (Rodrigues).
  void rotate_axis(const Vector3d& axis, double angle);
  void rotate_axis(const Vector3f& axis, float angle);
  /// Rotation about the line through base along axis, put after the current transformation.
  void rotate_axis(const Vector3d& base, const Vector3d& axis, double angle);
  void rotate_axis(const Vector3f& base, const Vector3f& axis, float angle);
  /// M applied about the point base, after the current transformation.
  void transform(const Vector3d& base, const Matrix4D& mat);
  void transform(const Vector3f& base, const Matrix4D& mat);

  void transpose();
  /// Inverse of a rigid motion: [R^T | -R^T t] with the fourth row (0, 0, 0, 1). Scaled or
  /// sheared matrices get a wrong result; use inverse_gaussian() for those.
  void inverse();
  /// Inverse by transposition of the whole matrix (agrees with inverse() for an affine
  /// fourth row).
  void inverse_orthogonal();
  /// General inverse by Gauss-Jordan elimination. False, with the matrix left as it was, when
  /// it has none: a singular matrix, exactly or within rounding, or one with a non-finite element.
  bool inverse_gaussian();

  double determinant() const;
  /// Diagonal exactly 1 and everything else exactly 0.
  bool isIdentityMatrix() const;
  /// Screw decomposition of a rigid motion: a point of the axis nearest the origin, the unit
  /// axis direction, the angle in [0, pi] and the translation along the axis. False (outputs
  /// untouched) when the rotation block is not orthonormal within 0.01.
  bool get_axis_and_angle(Vector3f& base, Vector3f& dir, float& angle, float& translation) const;
  bool get_axis_and_angle(Vector3d& base, Vector3d& dir, double& angle,
                          double& translation) const;
  /// A short text naming the kind of matrix ("Unity Matrix", "SpaceRotation Matrix", ...).
  std::string analyse() const;
  /// The sixteen elements in row order, each followed by a space.
  std::string toString() const;
  /// Reads up to sixteen numbers in row order; stops at the first that cannot be read.
  void fromString(const std::string& text);
  /// The four rows on standard output.
  void Print() const;

 private:
  double dMtrx4D[4][4];
};

/// Writes the 4x4 identity (row order) into m.
void Matrix_identity(double* m);
/// out <- inverse of in (both sixteen doubles, row order); in is not changed. False, with the
/// identity in out, when in has no inverse (as for Matrix_gauss).
bool Matrix_invert(double* in, double* out);
/// Gauss-Jordan elimination with full pivoting on 4x4 arrays: a becomes its inverse and b
/// becomes a^-1 * b. False, with a and b as they were given, when a has no inverse: a pivot is
/// zero or within rounding of it (at most 4 eps times the largest element of a), or an element
/// of a is not finite.
bool Matrix_gauss(double* a, double* b);

}  // namespace Viraz
