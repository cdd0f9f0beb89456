/*
 * Computes determinants, inverses, products and norms of small fixed-size matrices, and the area
 * and normal of a triangle. The functions keep no state; the two inverses report a singular matrix
 * through Msg and go on with a zero result instead of throwing.
 */
#include "Numeric.h"

#include <cmath>

#include "Msg.h"

namespace kvMsh {

// Expands along the first row: each entry times the determinant of the 2x2 matrix left without its
// row and column, with signs +, -, +.
double det3x3(const double mat[3][3]) {
  return mat[0][0] * (mat[1][1] * mat[2][2] - mat[1][2] * mat[2][1]) -
         mat[0][1] * (mat[1][0] * mat[2][2] - mat[1][2] * mat[2][0]) +
         mat[0][2] * (mat[1][0] * mat[2][1] - mat[1][1] * mat[2][0]);
}

// Divides the transposed cofactor matrix by the determinant. For the diagonal matrix 2, 4, 5 the
// determinant is 40 and r[0][0] is 20 / 40 = 0.5.
double inv3x3(const double mat[3][3], double inv[3][3]) {
  const double det = det3x3(mat);
  // Only an exact zero counts as singular; a tiny determinant still gives an inverse, with very
  // large entries. Callers can tell the failure by the returned 0.
  if (det == 0.0) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) inv[i][j] = 0.0;
    Msg::Error("Singular matrix 3x3");
    return det;
  }
  const double ud = 1.0 / det;
  double r[3][3];
  r[0][0] = (mat[1][1] * mat[2][2] - mat[1][2] * mat[2][1]) * ud;
  r[1][0] = -(mat[1][0] * mat[2][2] - mat[1][2] * mat[2][0]) * ud;
  r[2][0] = (mat[1][0] * mat[2][1] - mat[1][1] * mat[2][0]) * ud;
  r[0][1] = -(mat[0][1] * mat[2][2] - mat[0][2] * mat[2][1]) * ud;
  r[1][1] = (mat[0][0] * mat[2][2] - mat[0][2] * mat[2][0]) * ud;
  r[2][1] = -(mat[0][0] * mat[2][1] - mat[0][1] * mat[2][0]) * ud;
  r[0][2] = (mat[0][1] * mat[1][2] - mat[0][2] * mat[1][1]) * ud;
  r[1][2] = -(mat[0][0] * mat[1][2] - mat[0][2] * mat[1][0]) * ud;
  r[2][2] = (mat[0][0] * mat[1][1] - mat[0][1] * mat[1][0]) * ud;
  // Copied only at the end, so mat and inv may be the same array.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inv[i][j] = r[i][j];
  return det;
}

// Swaps the diagonal, negates the other two entries and divides by the determinant: {1, 2; 3, 4}
// has determinant -2 and the inverse {-2, 1; 1.5, -0.5}.
double inv2x2(const double mat[2][2], double inv[2][2]) {
  const double det = mat[0][0] * mat[1][1] - mat[1][0] * mat[0][1];
  if (det == 0.0) {
    inv[0][0] = inv[0][1] = inv[1][0] = inv[1][1] = 0.0;
    Msg::Error("Singular matrix 2x2");
    return det;
  }
  const double ud = 1.0 / det;
  // All four values are taken before inv is written, so inverting in place works.
  const double r00 = mat[1][1] * ud, r11 = mat[0][0] * ud;
  const double r01 = -mat[0][1] * ud, r10 = -mat[1][0] * ud;
  inv[0][0] = r00;
  inv[0][1] = r01;
  inv[1][0] = r10;
  inv[1][1] = r11;
  return det;
}

void matmat(const double mat1[3][3], const double mat2[3][3], double res[3][3]) {
  // The product is built in a local array because res may be mat1 or mat2.
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = 0.0;
      for (int k = 0; k < 3; ++k) r[i][j] += mat1[i][k] * mat2[k][j];
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) res[i][j] = r[i][j];
}

double norm2(const double a[3][3]) {
  double s = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += a[i][j] * a[i][j];
  return std::sqrt(s);
}

// Half the length of the cross product of the two edges leaving p1. For (3,0,0), (0,0,0), (0,4,0)
// the product is (0,0,-12) and the area 6.
double triangle_area(const double p0[3], const double p1[3], const double p2[3]) {
  const double a[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const double b[3] = {p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]};
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
  return 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

void normal3points(double x0, double y0, double z0, double x1, double y1, double z1, double x2,
                   double y2, double z2, double n[3]) {
  const double t1[3] = {x1 - x0, y1 - y0, z1 - z0};
  const double t2[3] = {x2 - x0, y2 - y0, z2 - z0};
  n[0] = t1[1] * t2[2] - t1[2] * t2[1];
  n[1] = t1[2] * t2[0] - t1[0] * t2[2];
  n[2] = t1[0] * t2[1] - t1[1] * t2[0];
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // Collinear or coinciding points give a zero product; skipping the division leaves n at zero
  // instead of NaN.
  if (len != 0.0)
    for (int i = 0; i < 3; ++i) n[i] /= len;
}

}  // namespace kvMsh
