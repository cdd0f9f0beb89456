#pragma once

namespace kvMsh {

/// Small dense helpers of the element numerics. The inverses return the determinant; a
/// singular matrix gives a zero inverse and an error message.
double det3x3(const double mat[3][3]);
double inv3x3(const double mat[3][3], double inv[3][3]);
double inv2x2(const double mat[2][2], double inv[2][2]);
/// res := mat1 * mat2.
void matmat(const double mat1[3][3], const double mat2[3][3], double res[3][3]);
/// Frobenius norm.
double norm2(const double a[3][3]);
/// Area of the triangle p0 p1 p2 (not negative).
double triangle_area(const double p0[3], const double p1[3], const double p2[3]);
/// Unit normal of the plane through the three points, by the right-hand rule over p0, p1, p2
/// (zero for collinear points).
void normal3points(double x0, double y0, double z0, double x1, double y1, double z1, double x2,
                   double y2, double z2, double n[3]);

}  // namespace kvMsh
