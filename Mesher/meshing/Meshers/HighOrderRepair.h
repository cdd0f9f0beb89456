#pragma once

// Quadratic elements of the gmsh library's current model that fold: gmsh places the mid-nodes
// of boundary edges on the curved geometry and only warns when an element's Jacobian turns
// non-positive somewhere inside it. A solver refuses such elements.

#include <cstddef>
#include <string>
#include <vector>

namespace kvMsh {

/// What became of the quadratic elements of one dimension of a model.
struct HighOrderRepairReport {
  std::size_t checked = 0;                  // quadratic elements of that dimension
  std::size_t invalidAfterMeshing = 0;      // with a non-positive Jacobian as gmsh left them
  std::size_t invalidAfterOptimisation = 0;  // still so after gmsh's high-order optimisation
  std::size_t straightened = 0;  // given straight edges (volumes and boundary faces)
  std::size_t invalidLeft = 0;   // invalid even with straight edges (volumes and boundary faces)
  bool optimisationRan = false;
  // Quadratic triangles and quadrangles of a solid's boundary folded as gmsh meshed them
  // (given straight edges with the folded volumes).
  std::size_t boundaryFoldedAfterMeshing = 0;
  // Quadratic surface triangles and quadrangles of a solid that a step of the optimisation
  // folded; that step is undone (the nodes go back where they were before it).
  std::size_t surfaceFoldedByOptimisation = 0;
  bool optimisationUndone = false;
  std::string optimisationError;  // what the library said when its optimisation failed
};

/// The quadratic elements (10-node tetrahedra, 20-node hexahedra, 6-node triangles, 8- and
/// 9-node quadrangles) of dimension `dim` whose Jacobian determinant is not positive at one of
/// their corners or of the Gauss points of a fourth-order rule. A surface element's Jacobian
/// is measured along the normal of its straight element. Element tags of the library.
std::vector<std::size_t> invalidHighOrderElements(int dim);

/// Checks every quadratic element of dimension `dim` of the current model; when some are
/// invalid, runs the library's high-order optimisation (elastic analogy, then the optimiser),
/// undoes a step of that optimisation that leaves quadratic faces of a solid's boundary folded that were
/// not before, and puts the high-order nodes of every element still invalid, and of every folded
/// boundary face of a solid, where its straight element has
/// them, until no element is invalid or only those remain whose straight element is invalid
/// too. A straightened edge is straight in every element that shares it. Without `optimise`
/// the library's optimisation is left out.
HighOrderRepairReport repairHighOrderElements(int dim, bool optimise = true);

}  // namespace kvMsh
