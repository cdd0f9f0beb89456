#pragma once

// Shape functions and integration rules of the solid elements, in the HEC-MW node orders:
// 341 and 342 tetrahedra, 351 and 352 prisms, 361 and 362 hexahedra.

#include <array>
#include <vector>

namespace fstr {

struct GaussPoint {
  double xi[3];
  double w;
};

/// Node count and corner count of an element type (0 for an unknown type).
int element_nodes(int type);
int element_corners(int type);
/// The shape functions and their derivatives in natural coordinates at `xi`: N[n], dN[n][3].
void shape(int type, const double xi[3], double* N, double (*dN)[3]);
/// The natural coordinates of each node.
const std::vector<std::array<double, 3>>& node_coords(int type);
/// Full integration of the stiffness (tetrahedra: 1 and 4 points, prisms 3 x 2 and 6 x 3,
/// hexahedra 2 x 2 x 2 and 3 x 3 x 3).
const std::vector<GaussPoint>& stiffness_rule(int type);
/// A rule exact for products of two shape functions (consistent mass, heat capacity).
const std::vector<GaussPoint>& mass_rule(int type);

/// The nodes of face `face` (1-based, HEC-MW's face numbers) as element node positions: corners
/// first, then the mid-side nodes of a quadratic element; the face's own type (731, 732, 741,
/// 742) in `faceType`.
std::vector<int> face_nodes(int type, int face, int& faceType);
/// Shape functions and derivatives of a face type at (r, s): N[n], dN[n][2].
void face_shape(int faceType, const double rs[2], double* N, double (*dN)[2]);
/// A rule for products of two face shape functions.
const std::vector<GaussPoint>& face_rule(int faceType);

}  // namespace fstr
