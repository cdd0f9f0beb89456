/*
 * Declares a 4x4 matrix of doubles with the operations that build, combine, invert and convert it.
 * Work on single-precision vectors mostly goes through inline overloads that widen the arguments
 * and hand over to the double versions, so those operations have one implementation. The free
 * functions do related work on flat arrays of sixteen doubles and need no object.
 */
#pragma once

#include <string>

#include "MatVector3.h"

namespace matBase {

void Matrix_gauss(double a[16], double b[16]);
void Matrix_identity(double a[16]);
void Matrix_invert(const double a[16], double inv[16]);

/// A 4x4 transformation matrix of the material library, row by row; points are column vectors.
class Matrix4D {
 public:
  Matrix4D();
  Matrix4D(float a11, float a12, float a13, float a14, float a21, float a22, float a23, float a24,
           float a31, float a32, float a33, float a34, float a41, float a42, float a43, float a44);
  Matrix4D(double a11, double a12, double a13, double a14, double a21, double a22, double a23,
           double a24, double a31, double a32, double a33, double a34, double a41, double a42,
           double a43, double a44);
  // Copying is memberwise: the sixteen elements lie inside the object, so a copy shares nothing
  // with its source.
  Matrix4D(const Matrix4D&) = default;
  Matrix4D& operator=(const Matrix4D&) = default;
  Matrix4D(const Vector3d& base, const Vector3d& dir, double angle);
  Matrix4D(const Vector3f& base, const Vector3f& dir, float angle);

  // Returns a pointer to the first of four doubles in the row, so m[1][3] is the last element of
  // the second row. Neither index is checked; both must be 0 to 3, and the pointer is good only
  // while the matrix lives.
  double* operator[](unsigned short row) { return dMtrx4D[row]; }
  const double* operator[](unsigned short row) const { return dMtrx4D[row]; }
  Matrix4D operator*(const Matrix4D& m) const;
  bool operator==(const Matrix4D& m) const;
  bool operator!=(const Matrix4D& m) const { return !(*this == m); }

  void setToUnity();
  void nullify();
  double determinant() const;
  void move(const Vector3d& v);
  void move(const Vector3f& v) { move(Vector3d(v.x, v.y, v.z)); }
  void scale(const Vector3d& v);
  void scale(const Vector3f& v) { scale(Vector3d(v.x, v.y, v.z)); }
  void rotX(double angle);
  void rotY(double angle);
  void rotZ(double angle);
  void rotLine(const Vector3d& dir, double angle);
  // The conversion to Vector3d is what selects the double overload; passing dir on unchanged would
  // call this same function without end.
  void rotLine(const Vector3f& dir, float angle) { rotLine(Vector3d(dir.x, dir.y, dir.z), angle); }
  void rotLine(const Vector3d& base, const Vector3d& dir, double angle);
  void rotLine(const Vector3f& base, const Vector3f& dir, float angle) {
    rotLine(Vector3d(base.x, base.y, base.z), Vector3d(dir.x, dir.y, dir.z), angle);
  }
  void transform(const Vector3d& center, const Matrix4D& t);
  void transform(const Vector3f& center, const Matrix4D& t) {
    transform(Vector3d(center.x, center.y, center.z), t);
  }
  void inverse();
  void inverseOrthogonal();
  void inverseGauss();
  void transpose();
  void getMatrix(double dMtrx[16]) const;
  void setMatrix(const double dMtrx[16]);
  void getGLMatrix(double dMtrx[16]) const;
  void setGLMatrix(const double dMtrx[16]);
  void Outer(const Vector3d& u, const Vector3d& v);
  void Outer(const Vector3f& u, const Vector3f& v);
  void Hat(const Vector3d& v);
  void Hat(const Vector3f& v) { Hat(Vector3d(v.x, v.y, v.z)); }
  bool toAxisAngle(Vector3d& base, Vector3d& dir, double& angle, double& translation) const;
  bool toAxisAngle(Vector3f& base, Vector3f& dir, float& angle, float& translation) const;
  void Print() const;
  std::string toString() const;
  void fromString(const std::string& text);
  std::string analyse() const;
  // Counts the elements alone: 128 bytes where a double has eight.
  static unsigned long getMemSpace() { return sizeof(double) * 16; }

 private:
  void preMultiply(const double m[4][4]);
  double dMtrx4D[4][4];
};

}  // namespace matBase
