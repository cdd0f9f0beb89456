#pragma once

namespace MeshCore {

/// Signs of orientations computed exactly for any finite double coordinates (single-precision
/// corners included), where rounding would give a sign to points that lie in a plane or a line.
namespace ExactPredicates {

/// The side of the plane through a, b and c on which d lies: 1 where (b - a) x (c - a) points,
/// -1 on the other side, 0 in the plane.
int orientation(const double a[3], const double b[3], const double c[3], const double d[3]);

/// The turn of a, b, c in the plane: 1 counter-clockwise, -1 clockwise, 0 on one line.
int orientation(const double a[2], const double b[2], const double c[2]);

/// Whether the three points lie on one line.
bool collinear(const double a[3], const double b[3], const double c[3]);

}  // namespace ExactPredicates

}  // namespace MeshCore
