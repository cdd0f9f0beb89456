#pragma once

// Quadratic tetrahedra of a part mesh that fold: netgen places the mid-nodes of boundary edges
// on the curved geometry, which turns the Jacobian of a thin element negative somewhere inside
// it without a word. A solver refuses such elements ("nonpositive jacobian").

#include <cstddef>

class KMESHDataMesh;

namespace kvMsh {

/// What became of the 10-node tetrahedra of a mesh.
struct QuadraticVolumeRepairReport {
  std::size_t checked = 0;       // 10-node tetrahedra
  std::size_t invalid = 0;       // with a Jacobian that is not positive somewhere, as meshed
  std::size_t straightened = 0;  // given straight edges
  std::size_t invalidLeft = 0;   // invalid even with straight edges
};

/// Samples the Jacobian determinant of every 10-node tetrahedron (in the data mesh's forward
/// orientation) at its corners, edge and face middles, centre and the points of a second-order
/// Gauss rule, and puts the mid-nodes of every element found not positive at the middles of
/// their edges, until no element is invalid or only those remain whose corners alone are
/// inverted. A straightened edge is straight in every element that shares it.
QuadraticVolumeRepairReport straightenFoldedQuadraticTetrahedra(KMESHDataMesh& mesh);

/// The 4-node tetrahedra of the mesh whose volume, in the data mesh's forward orientation, is
/// not positive (netgen's uniform refinement puts new surface nodes on the surface and can turn
/// a thin element inside out).
std::size_t countInvertedLinearTetrahedra(const KMESHDataMesh& mesh);

}  // namespace kvMsh
