#pragma once

// The flat shell elements 731 (three nodes) and 741 (four nodes): membrane, bending and
// transverse shear of a Reissner-Mindlin plate, the shear interpolated from points on the edges
// (MITC3, MITC4) so that a thin shell does not lock. Six degrees of freedom a node in global
// axes: the translations and the rotations about x, y and z (right-handed).

#include <array>

namespace fstr {

/// Whether an element type is a shell (731, 741).
inline bool is_shell(int type) { return type == 731 || type == 741; }

/// The element's own axes and the positions of its nodes in them. A quadrangle's e1 runs along
/// the mean direction of its edges 1-2 and 4-3 and its e3 is the normal of its mean plane; a
/// triangle's e1 runs along its edge 1-2 and its e3 is its normal; e2 = e3 x e1. False when the
/// nodes span no plane. A warped quadrangle's nodes lie off its mean plane by h along e3; the
/// element works on their projections, joined rigidly to the nodes.
struct ShellFrame {
  int n = 4;                    ///< nodes: 3 or 4
  double R[3][3];               ///< rows e1, e2, e3
  double x[4], y[4];            ///< nodes in the element's axes
  double h[4] = {0, 0, 0, 0};  ///< nodes' heights above the mean plane
};
bool shell_frame(int nodes, const double xyz[4][3], ShellFrame& f);

/// The smallest Jacobian determinant of the element's plane mapping at its integration points
/// and nodes (negative or 0 for an inverted or degenerate element) and its area.
double shell_min_jacobian(const ShellFrame& f, double& area);

/// The element stiffness, 6 n x 6 n in global axes (node-major: u, v, w, rx, ry, rz); a
/// triangle's fills the first 18 rows and columns.
void shell_stiffness(const ShellFrame& f, double E, double nu, double t, double K[24][24]);

/// The integral of each shape function over the element's area (a triangle's first three).
std::array<double, 4> shell_shape_areas(const ShellFrame& f);

/// Strain and stress of the surface at +t/2 (the side the normal e3 points to) at node `a`, as
/// global tensors: xx, yy, zz, xy, yz, zx (strains with engineering shears). `u` holds the
/// element's 6 n global displacements.
void shell_surface_state(const ShellFrame& f, double E, double nu, double t, const double u[24], int a, double strain[6],
                         double stress[6]);

}  // namespace fstr
