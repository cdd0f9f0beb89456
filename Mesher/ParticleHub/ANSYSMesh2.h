#pragma once

// The unstructured-mesh container that particle generation and ghost creation read: node
// coordinates by node number (entry 0 a placeholder), node lists of the cells and their face
// table, and what the preparation derives from them (cell centres, cell measures and the
// smallest face length).

#include <cstddef>
#include <vector>

#include "SPHDataTypes.h"

namespace SPH {

class ANSYSMesh2 {
 public:
  ANSYSMesh2();
  virtual ~ANSYSMesh2();

  /// Centres and measures, then the smallest face length. Runs once per fill: a prepared
  /// mesh ignores further calls. Throws std::runtime_error, with the mesh unchanged, for a
  /// fill outside the protocol (no placeholder entry, a node number of 0 or beyond
  /// nodeCoordinates, a cell that is neither a tetrahedron (4 or 10 nodes) nor a triangle
  /// (3 or 6 nodes), a face table shorter than the cells or a face with fewer than five
  /// values).
  void updateDataForParticleGen();
  /// Tetrahedra: the mean and |triple product| / 6 of the four corners. Triangles: the mean
  /// of the three corners and the area. Drops the placeholder entries.
  void getElementCenterCoordinates();
  /// The smallest square root of a face area over the faces of every cell; faces whose three
  /// node numbers are 0 are no faces (a triangle cell has one face). No face leaves
  /// minNodeDistance unchanged, with a message on the standard output.
  void getMinimumDistanceBetweenNodes();

  bool isPrepared() const { return prepared_; }
  /// Back to an empty, unprepared mesh (for a new fill).
  void clear();

  std::vector<Vecd> nodeCoordinates;
  std::vector<Vecd> elementCenters;
  std::vector<Real> elementVolumes;
  std::vector<std::vector<std::size_t>> elementNodeLists;
  std::vector<std::vector<std::vector<std::size_t>>> elementFaceLists;
  Real minNodeDistance = 0.0;

 private:
  void checkCells() const;
  void checkFaces(std::size_t cells) const;

  bool prepared_ = false;
  bool centred_ = false;
};

/// Whether a face of the face table is one (a triangle cell's entry has one face and three
/// empty ones, whose node numbers are 0).
inline bool isMeshFace(const std::vector<std::size_t>& face) {
  return face.size() >= 5 && (face[2] != 0 || face[3] != 0 || face[4] != 0);
}

}  // namespace SPH
