/*
 * Implements a 4x4 matrix of doubles that places and turns points in space, with the translation
 * in the last column, together with free functions that invert arrays of 16 values. Moving,
 * scaling and rotating work in place and act from the left, so each new step takes effect after
 * those already held. Rotation about any line is built from a rotation about the origin, wrapped
 * in two moves by transform. Two of the inverses rely on a rigid motion, while the third hands a
 * general matrix to the Gauss-Jordan routine. toAxisAngle goes the other way and recovers line,
 * angle and shift from a rigid motion.
 */
#include "MatMatrix4D.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace matBase {

namespace {
void swapValues(double& a, double& b) {
  double t = a;
  a = b;
  b = t;
}
}  // namespace

void Matrix_identity(double a[16]) {
  // In a flat 4x4 array the diagonal sits at 0, 5, 10 and 15, the multiples of 5, whether rows or
  // columns come first.
  for (int i = 0; i < 16; ++i) a[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// Matrix_gauss overwrites its input, so it works on a copy and a stays intact. The copy is taken
// before inv is written, so a and inv may be the same array. Nothing reports a singular matrix;
// inv is then only partly reduced and not an inverse.
void Matrix_invert(const double a[16], double inv[16]) {
  double copy[16];
  std::memcpy(copy, a, sizeof copy);
  Matrix_identity(inv);
  Matrix_gauss(copy, inv);
}

// Gauss-Jordan elimination with full pivoting. On success a is replaced by its inverse and b by
// that inverse times the old b, so a b that starts as the identity ends as the inverse too. On a
// singular matrix it returns early with both arrays half changed.
void Matrix_gauss(double a[16], double b[16]) {
  // ipiv counts how often each column has supplied a pivot. indxr and indxc record where each
  // pivot was found, so the column order can be restored at the end.
  int ipiv[4] = {0, 0, 0, 0}, indxr[4] = {0, 0, 0, 0}, indxc[4] = {0, 0, 0, 0};
  int irow = 0, icol = 0;
  for (int i = 0; i < 4; ++i) {
    double big = 0.0;
    for (int j = 0; j < 4; ++j) {
      if (ipiv[j] == 1) continue;
      for (int k = 0; k < 4; ++k) {
        if (ipiv[k] == 0) {
          // With >= and a start of 0, a pivot is chosen even when all remaining entries are zero.
          // That zero then reaches the test before the division, which ends the routine.
          if (std::fabs(a[4 * j + k]) >= big) {
            big = std::fabs(a[4 * j + k]);
            irow = j;
            icol = k;
          }
        } else if (ipiv[k] > 1) {
          return;  // singular
        }
      }
    }
    ++ipiv[icol];
    // Swapping rows brings the pivot onto the diagonal. b must follow row for row, or its rows
    // would no longer belong to the same equations.
    if (irow != icol) {
      for (int l = 0; l < 4; ++l) {
        swapValues(a[4 * irow + l], a[4 * icol + l]);
        swapValues(b[4 * irow + l], b[4 * icol + l]);
      }
    }
    indxr[i] = irow;
    indxc[i] = icol;
    if (a[4 * icol + icol] == 0.0) return;  // singular
    const double pivinv = 1.0 / a[4 * icol + icol];
    // Writing 1 before the scaling leaves 1/pivot in this place, which is how the inverse grows
    // inside a: a pivot of 4 ends as 0.25. Zeroing the column entry before the subtraction below
    // serves the same purpose.
    a[4 * icol + icol] = 1.0;
    for (int l = 0; l < 4; ++l) {
      a[4 * icol + l] *= pivinv;
      b[4 * icol + l] *= pivinv;
    }
    for (int ll = 0; ll < 4; ++ll) {
      if (ll == icol) continue;
      const double dum = a[4 * ll + icol];
      a[4 * ll + icol] = 0.0;
      for (int l = 0; l < 4; ++l) {
        a[4 * ll + l] -= a[4 * icol + l] * dum;
        b[4 * ll + l] -= b[4 * icol + l] * dum;
      }
    }
  }
  // The row swaps left the columns of the inverse in a out of order; they are undone last swap
  // first. b needs no such step.
  for (int l = 3; l >= 0; --l) {
    if (indxr[l] != indxc[l])
      for (int k = 0; k < 4; ++k) swapValues(a[4 * k + indxr[l]], a[4 * k + indxc[l]]);
  }
}

Matrix4D::Matrix4D() { setToUnity(); }

Matrix4D::Matrix4D(float a11, float a12, float a13, float a14, float a21, float a22, float a23,
                   float a24, float a31, float a32, float a33, float a34, float a41, float a42,
                   float a43, float a44)
    : Matrix4D(double(a11), double(a12), double(a13), double(a14), double(a21), double(a22),
               double(a23), double(a24), double(a31), double(a32), double(a33), double(a34),
               double(a41), double(a42), double(a43), double(a44)) {}

// The arguments are read row by row, so a14, a24 and a34 are the translation.
Matrix4D::Matrix4D(double a11, double a12, double a13, double a14, double a21, double a22,
                   double a23, double a24, double a31, double a32, double a33, double a34,
                   double a41, double a42, double a43, double a44) {
  const double v[16] = {a11, a12, a13, a14, a21, a22, a23, a24,
                        a31, a32, a33, a34, a41, a42, a43, a44};
  setMatrix(v);
}

Matrix4D::Matrix4D(const Vector3d& base, const Vector3d& dir, double angle) {
  setToUnity();
  rotLine(base, dir, angle);
}

Matrix4D::Matrix4D(const Vector3f& base, const Vector3f& dir, float angle) {
  setToUnity();
  rotLine(base, dir, angle);
}

// For column vectors the product applies m first and this matrix second. The sum goes into a
// separate r, so multiplying a matrix by itself works.
Matrix4D Matrix4D::operator*(const Matrix4D& m) const {
  Matrix4D r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += dMtrx4D[i][k] * m.dMtrx4D[k][j];
      r.dMtrx4D[i][j] = s;
    }
  return r;
}

// The tolerance is absolute, about 2.2e-16 per entry. It absorbs rounding only for small values:
// near 1000 neighbouring doubles are already about 1.1e-13 apart, so such entries must match
// exactly.
bool Matrix4D::operator==(const Matrix4D& m) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(dMtrx4D[i][j] - m.dMtrx4D[i][j]) > DBL_EPSILON) return false;
  return true;
}

void Matrix4D::setToUnity() {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) dMtrx4D[i][j] = i == j ? 1.0 : 0.0;
}

void Matrix4D::nullify() {
  for (auto& row : dMtrx4D)
    for (double& v : row) v = 0.0;
}

// Expands along the first row with alternating signs; det3 gives the 3x3 determinant of the rows
// and columns named by its indices.
double Matrix4D::determinant() const {
  const auto& m = dMtrx4D;
  auto det3 = [&](int r0, int r1, int r2, int c0, int c1, int c2) {
    return m[r0][c0] * (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) -
           m[r0][c1] * (m[r1][c0] * m[r2][c2] - m[r1][c2] * m[r2][c0]) +
           m[r0][c2] * (m[r1][c0] * m[r2][c1] - m[r1][c1] * m[r2][c0]);
  };
  return m[0][0] * det3(1, 2, 3, 1, 2, 3) - m[0][1] * det3(1, 2, 3, 0, 2, 3) +
         m[0][2] * det3(1, 2, 3, 0, 1, 3) - m[0][3] * det3(1, 2, 3, 0, 1, 2);
}

// Replaces this matrix with x times itself. The result is collected in r because every old entry
// of a column is needed until the whole column is computed.
void Matrix4D::preMultiply(const double x[4][4]) {
  double r[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += x[i][k] * dMtrx4D[k][j];
      r[i][j] = s;
    }
  std::memcpy(dMtrx4D, r, sizeof r);
}

// Equals multiplying by a translation from the left as long as the bottom row is 0 0 0 1.
void Matrix4D::move(const Vector3d& v) {
  dMtrx4D[0][3] += v.x;
  dMtrx4D[1][3] += v.y;
  dMtrx4D[2][3] += v.z;
}

// Whole rows are scaled, the translation included, so the scaling is about the origin: an x shift
// of 10 scaled by 2 becomes 20.
void Matrix4D::scale(const Vector3d& v) {
  for (int c = 0; c < 4; ++c) {
    dMtrx4D[0][c] *= v.x;
    dMtrx4D[1][c] *= v.y;
    dMtrx4D[2][c] *= v.z;
  }
}

// The angle is in radians, and a positive one turns y towards z. Both old values are saved first,
// since each new row needs both. The loop covers the fourth column, so the translation turns as
// well.
void Matrix4D::rotX(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (int k = 0; k < 4; ++k) {
    const double r1 = dMtrx4D[1][k], r2 = dMtrx4D[2][k];
    dMtrx4D[1][k] = c * r1 - s * r2;
    dMtrx4D[2][k] = s * r1 + c * r2;
  }
}

// The sine signs are opposite to those in rotX and rotZ, because a positive turn about y carries z
// towards x.
void Matrix4D::rotY(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (int k = 0; k < 4; ++k) {
    const double r0 = dMtrx4D[0][k], r2 = dMtrx4D[2][k];
    dMtrx4D[0][k] = c * r0 + s * r2;
    dMtrx4D[2][k] = -s * r0 + c * r2;
  }
}

void Matrix4D::rotZ(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (int k = 0; k < 4; ++k) {
    const double r0 = dMtrx4D[0][k], r1 = dMtrx4D[1][k];
    dMtrx4D[0][k] = c * r0 - s * r1;
    dMtrx4D[1][k] = s * r0 + c * r1;
  }
}

// Builds the rotation from axis and angle by Rodrigues' formula. dir may have any length except
// zero, since a copy is normalised. For the z axis the matrix reduces to the one rotZ applies.
void Matrix4D::rotLine(const Vector3d& dir, double angle) {
  Vector3d a = dir;
  a.Normalize();
  const double x = a.x, y = a.y, z = a.z, c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  const double r[4][4] = {{c + t * x * x, t * x * y - s * z, t * x * z + s * y, 0},
                          {t * x * y + s * z, c + t * y * y, t * y * z - s * x, 0},
                          {t * x * z - s * y, t * y * z + s * x, c + t * z * z, 0},
                          {0, 0, 0, 1}};
  preMultiply(r);
}

void Matrix4D::rotLine(const Vector3d& base, const Vector3d& dir, double angle) {
  Matrix4D r;
  r.rotLine(dir, angle);
  transform(base, r);
}

// Moves center to the origin, applies t and moves back, so center stays fixed when t leaves the
// origin in place. With center (1, 0, 0) and a half turn about z, the point (2, 0, 0) goes to (1,
// 0, 0), then (-1, 0, 0), and ends at (0, 0, 0).
void Matrix4D::transform(const Vector3d& center, const Matrix4D& t) {
  move(-center);
  preMultiply(t.dMtrx4D);
  move(center);
}

// Transposes the 3x3 part and sets the shift to minus that transpose times the old shift. This is
// the inverse only for a rotation with translation: a scale of 2 would stay 2 and not become 0.5.
// Use inverseGauss for such matrices.
void Matrix4D::inverse() {
  Matrix4D r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.dMtrx4D[i][j] = dMtrx4D[j][i];
  for (int i = 0; i < 3; ++i) {
    double s = 0;
    for (int k = 0; k < 3; ++k) s += r.dMtrx4D[i][k] * dMtrx4D[k][3];
    r.dMtrx4D[i][3] = -s;
  }
  *this = r;
}

void Matrix4D::inverseOrthogonal() {
  // Must be saved before transpose, which moves the translation into the bottom row. That row is
  // cleared again at the end.
  const Vector3d t(dMtrx4D[0][3], dMtrx4D[1][3], dMtrx4D[2][3]);
  transpose();
  double c[3];
  for (int i = 0; i < 3; ++i)
    c[i] = dMtrx4D[i][0] * t.x + dMtrx4D[i][1] * t.y + dMtrx4D[i][2] * t.z + dMtrx4D[i][3];
  for (int i = 0; i < 3; ++i) {
    dMtrx4D[i][3] = -c[i];
    dMtrx4D[3][i] = 0.0;
  }
}

void Matrix4D::inverseGauss() {
  double a[16], b[16];
  // Column order does no harm here: the inverse of a transposed matrix is the transposed inverse,
  // and setGLMatrix reads the result back in the same order.
  getGLMatrix(a);
  Matrix_identity(b);
  Matrix_gauss(a, b);
  setGLMatrix(b);
}

void Matrix4D::transpose() {
  // Starting j at i + 1 visits each pair once; a full loop would swap every pair back.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) swapValues(dMtrx4D[i][j], dMtrx4D[j][i]);
}

void Matrix4D::getMatrix(double d[16]) const {
  for (int i = 0; i < 16; ++i) d[i] = dMtrx4D[i / 4][i % 4];
}

void Matrix4D::setMatrix(const double d[16]) {
  for (int i = 0; i < 16; ++i) dMtrx4D[i / 4][i % 4] = d[i];
}

// Writes column by column, so the translation lands in d[12], d[13] and d[14]; in getMatrix it is
// in d[3], d[7] and d[11].
void Matrix4D::getGLMatrix(double d[16]) const {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) d[4 * c + r] = dMtrx4D[r][c];
}

void Matrix4D::setGLMatrix(const double d[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) dMtrx4D[r][c] = d[4 * c + r];
}

void Matrix4D::Outer(const Vector3d& u, const Vector3d& v) {
  setToUnity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) dMtrx4D[r][c] = u[r] * v[c];
}

void Matrix4D::Outer(const Vector3f& u, const Vector3f& v) {
  setToUnity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) dMtrx4D[r][c] = double(u[r] * v[c]);
}

// Builds the matrix whose product with a vector w is the cross product of v and w. The corner
// entry stays 1 and the translation is 0.
void Matrix4D::Hat(const Vector3d& v) {
  const double m[16] = {0, -v.z, v.y, 0, v.z, 0, -v.x, 0, -v.y, v.x, 0, 0, 0, 0, 0, 1};
  setMatrix(m);
}

// Splits a rigid motion into a turn about a line and a shift along it. It returns false, with the
// outputs untouched, if the columns of the 3x3 part are not of unit length and mutually
// perpendicular within 0.01. The angle is between 0 and pi; the direction carries the sense of the
// turn.
bool Matrix4D::toAxisAngle(Vector3d& base, Vector3d& dir, double& angle, double& translation) const {
  const auto& m = dMtrx4D;
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) {
      const double dot = m[0][i] * m[0][j] + m[1][i] * m[1][j] + m[2][i] * m[2][j];
      if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > 0.01) return false;
    }
  const double trace = m[0][0] + m[1][1] + m[2][2];
  // Rounding (or the 0.01 allowed above) can put the cosine just past +-1, where acos has no
  // angle: it is the nearest rotation's, no turn or a half turn.
  const double cosine = std::clamp((trace - 1) / 2, -1.0, 1.0);
  angle = std::acos(cosine);
  // About 1.5e-7 below pi. The differences used for the direction equal 2 sin(angle) times the
  // axis and fade out near a half turn, so from here on the axis comes from the diagonal.
  const double piF = 3.141592502593994;
  if (angle > 0 && angle < piF) {
    dir.Set(m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]);
    dir.Normalize();
  } else if (angle >= piF) {
    double x, y, z;
    // At a half turn the matrix is twice the outer product of the axis with itself, minus the
    // identity. Starting from the largest diagonal entry keeps the divisor away from zero. For a
    // turn about z the diagonal is -1, -1, 1 and z = 0.5 * sqrt(4) = 1.
    if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
      x = 0.5 * std::sqrt(m[0][0] - m[1][1] - m[2][2] + 1);
      y = m[0][1] / (2 * x);
      z = m[0][2] / (2 * x);
    } else if (m[1][1] > m[0][0] && m[1][1] >= m[2][2]) {
      y = 0.5 * std::sqrt(m[1][1] - m[0][0] - m[2][2] + 1);
      x = m[0][1] / (2 * y);
      z = m[1][2] / (2 * y);
    } else {
      z = 0.5 * std::sqrt(m[2][2] - m[0][0] - m[1][1] + 1);
      x = m[0][2] / (2 * z);
      y = m[1][2] / (2 * z);
    }
    dir.Set(x, y, z);
  }
  // Without a turn no axis is defined, so the x axis and the origin are used.
  if (!(angle > 0)) {
    dir.Set(1, 0, 0);
    base.Set(0, 0, 0);
  }
  const Vector3d t(m[0][3], m[1][3], m[2][3]);
  // The part of the shift along the axis is the translation; the rest, p, comes from the line not
  // passing through the origin.
  translation = dir * t;
  const Vector3d p = t - dir * translation;
  if (angle > 0) {
    // (1 + cos) / sin of the nearest rotation's angle: a half turn whose trace rounds below -1
    // has no sine to divide that rounding by, and its line would come out far from the one turned
    // about.
    const double f = (1 + cosine) / std::sin(angle);
    // Gives the point of the line nearest the origin. For a quarter turn about z through (1, 0,
    // 0), p is (1, -1, 0) and f is 1; the cross product is (1, 1, 0), and half the sum is (1, 0,
    // 0).
    base = (p + (dir % p) * f) * 0.5;
  }
  return true;
}

// Works in double and writes to the arguments only on success.
bool Matrix4D::toAxisAngle(Vector3f& base, Vector3f& dir, float& angle, float& translation) const {
  Vector3d b(base.x, base.y, base.z), d(dir.x, dir.y, dir.z);
  double a = 0, t = 0;
  if (!toAxisAngle(b, d, a, t)) return false;
  base.Set(float(b.x), float(b.y), float(b.z));
  dir.Set(float(d.x), float(d.y), float(d.z));
  angle = float(a);
  translation = float(t);
  return true;
}

void Matrix4D::Print() const {
  for (const auto& row : dMtrx4D)
    std::printf("%9.3f %9.3f %9.3f %9.3f\n", row[0], row[1], row[2], row[3]);
}

std::string Matrix4D::toString() const {
  std::ostringstream out;
  for (const auto& row : dMtrx4D)
    for (double v : row) out << v << ' ';
  return out.str();
}

// Expects sixteen numbers separated by white space, in the row order of toString; the stream state
// is not checked.
void Matrix4D::fromString(const std::string& text) {
  std::istringstream in(text);
  for (auto& row : dMtrx4D)
    for (double& v : row) in >> v;
}

// Tests from the special to the general case, and the first match names the matrix. A pure shift
// therefore reads "Scale [1, 1, 1] with Translation".
std::string Matrix4D::analyse() const {
  const auto& m = dMtrx4D;
  bool unity = true;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!(std::fabs(m[i][j] - (i == j ? 1.0 : 0.0)) <= DBL_EPSILON)) unity = false;
  if (unity) return "Unity Matrix";
  const bool translation = !(m[0][3] == 0) || !(m[1][3] == 0) || !(m[2][3] == 0);
  std::ostringstream text;
  if (m[3][0] != 0 || m[3][1] != 0 || m[3][2] != 0 || m[3][3] != 1) {
    text << "Projection";
  } else if (m[0][1] == 0 && m[0][2] == 0 && m[1][0] == 0 && m[1][2] == 0 && m[2][0] == 0 &&
             m[2][1] == 0) {
    text << "Scale [" << m[0][0] << ", " << m[1][1] << ", " << m[2][2] << "]";
  } else {
    Matrix4D s;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s.dMtrx4D[i][j] = m[i][j];
    // Holds the dot products of the columns: the diagonal has their squared lengths, and the other
    // entries vanish when the columns are perpendicular.
    double p[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        p[i][j] = m[0][i] * m[0][j] + m[1][i] * m[1][j] + m[2][i] * m[2][j];
    const double det = s.determinant();
    bool orthogonal = true;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (i != j && std::fabs(p[i][j]) > 1e-6) orthogonal = false;
    if (!orthogonal) {
      text << "Affine with det= " << det;
    } else if (std::fabs(det - 1) < 1e-6) {
      text << "Rotation Matrix";
    } else if (std::fabs(det + 1) < 1e-6) {
      text << "Rotinversion Matrix";
    } else {
      text << "Scale and Rotate ";
      // The lengths printed next are square roots and cannot be negative, so a mirroring shows
      // only in the sign of the determinant.
      if (det < 0) text << "and Invert ";
      text << "[ " << std::sqrt(p[0][0]) << ", " << std::sqrt(p[1][1]) << ", " << std::sqrt(p[2][2]) << "]";
    }
  }
  if (translation) text << " with Translation";
  return text.str();
}

}  // namespace matBase
