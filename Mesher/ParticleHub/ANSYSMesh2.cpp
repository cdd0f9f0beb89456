/*
 * Turns a loaded tetrahedral or triangular mesh into cell centres, cell volumes and a smallest
 * length for particle generation. Cells arrive one-based, with a placeholder at index 0, and leave
 * zero-based once the centres are computed; node numbers stay one-based throughout.
 * updateDataForParticleGen() validates, then computes centres, then the length, which depends on
 * the volumes already being filled. Two flags keep the steps from running twice until clear().
 */
#include "ANSYSMesh2.h"

#include <cmath>
#include <iostream>
#include <stdexcept>
#include <string>

#include "MeshFileHelpers.h"

namespace SPH {

ANSYSMesh2::ANSYSMesh2() = default;
ANSYSMesh2::~ANSYSMesh2() = default;

// Both flags must fall with the data, or the next mesh would be taken as already prepared and
// shifted.
void ANSYSMesh2::clear() {
  nodeCoordinates.clear();
  elementCenters.clear();
  elementVolumes.clear();
  elementNodeLists.clear();
  elementFaceLists.clear();
  minNodeDistance = 0.0;
  prepared_ = false;
  centred_ = false;
}

namespace {

// The larger counts are accepted too, but only the first three or four nodes enter the geometry.
bool isTriangleCell(std::size_t nodes) { return nodes == 3 || nodes == 6; }
bool isTetrahedronCell(std::size_t nodes) { return nodes == 4 || nodes == 10; }

}  // namespace

void ANSYSMesh2::checkCells() const {
  if (elementNodeLists.empty())
    throw std::runtime_error("the mesh's cell list has no placeholder entry");
  for (std::size_t node : elementNodeLists[0])
    if (node != 0)
      throw std::runtime_error("the mesh's first cell entry is a cell, not the placeholder");
  for (std::size_t e = 1; e < elementNodeLists.size(); ++e) {
    const auto& cell = elementNodeLists[e];
    if (!isTriangleCell(cell.size()) && !isTetrahedronCell(cell.size()))
      throw std::runtime_error("cell " + std::to_string(e) + " has " + std::to_string(cell.size()) +
                               " nodes: neither a triangle nor a tetrahedron");
    // Node 0 is reserved: with five coordinate entries, the valid numbers are 1 to 4.
    for (std::size_t node : cell)
      if (node == 0 || node >= nodeCoordinates.size())
        throw std::runtime_error("cell " + std::to_string(e) + " refers to node " +
                                 std::to_string(node) + ", which the mesh does not hold");
  }
}

void ANSYSMesh2::checkFaces(std::size_t cells) const {
  if (elementFaceLists.size() < cells)
    throw std::runtime_error("the face table holds " + std::to_string(elementFaceLists.size()) +
                             " entries for " + std::to_string(cells) + " cells");
  // Face lists have no placeholder, so entry i belongs to cell i + 1 in the messages.
  for (std::size_t i = 0; i < cells; ++i)
    for (const auto& face : elementFaceLists[i]) {
      if (face.size() < 5)
        throw std::runtime_error("a face of cell " + std::to_string(i + 1) +
                                 " has fewer than five values");
      if (!isMeshFace(face)) continue;
      for (int k = 2; k < 5; ++k)
        if (face[k] == 0 || face[k] >= nodeCoordinates.size())
          throw std::runtime_error("a face of cell " + std::to_string(i + 1) +
                                   " refers to node " + std::to_string(face[k]) +
                                   ", which the mesh does not hold");
    }
}

void ANSYSMesh2::updateDataForParticleGen() {
  if (prepared_) return;
  if (!centred_) {
    checkCells();
    // checkCells() has already thrown on an empty list, so this subtraction cannot wrap around.
    checkFaces(elementNodeLists.size() - 1);
  }
  getElementCenterCoordinates();
  getMinimumDistanceBetweenNodes();
  prepared_ = true;
}

void ANSYSMesh2::getElementCenterCoordinates() {
  if (centred_) return;
  checkCells();
  const std::size_t n = elementNodeLists.size();
  elementCenters.assign(n, Vecd::Zero());
  elementVolumes.assign(n, 0.0);
  for (std::size_t e = 1; e < n; ++e) {
    const auto& cell = elementNodeLists[e];
    const Vecd& a = nodeCoordinates[cell[0]];
    const Vecd& b = nodeCoordinates[cell[1]];
    const Vecd& c = nodeCoordinates[cell[2]];
    if (isTriangleCell(cell.size())) {
      elementCenters[e] = MeshFileHelpers::cellCenterCoordinates({a, b, c});
      elementVolumes[e] = MeshFileHelpers::triangleArea(a, b, c);
    } else {
      const Vecd& d = nodeCoordinates[cell[3]];
      elementCenters[e] = MeshFileHelpers::cellCenterCoordinates({a, b, c, d});
      elementVolumes[e] = MeshFileHelpers::elementVolume(a, b, c, d);
    }
  }
  // The three erasures go together to keep indices aligned with the face lists: of four entries,
  // three remain, and cell 1 moves to index 0. A second pass would drop a real cell, hence
  // centred_.
  elementVolumes.erase(elementVolumes.begin());
  elementCenters.erase(elementCenters.begin());
  elementNodeLists.erase(elementNodeLists.begin());
  centred_ = true;
}

void ANSYSMesh2::getMinimumDistanceBetweenNodes() {
  checkFaces(elementVolumes.size());
  std::vector<Real> lengths;
  for (std::size_t i = 0; i < elementVolumes.size(); ++i)
    for (const auto& face : elementFaceLists[i]) {
      if (!isMeshFace(face)) continue;
      // The length is the square root of a face's area, not an edge: an area of 4 gives 2.
      lengths.push_back(std::sqrt(MeshFileHelpers::triangleArea(
          nodeCoordinates[face[2]], nodeCoordinates[face[3]], nodeCoordinates[face[4]])));
    }
  // Without any usable face, minNodeDistance keeps its earlier value, 0.0 after clear().
  if (lengths.empty()) {
    std::cout << "The array of all distance between nodes is empty " << std::endl;
    return;
  }
  minNodeDistance = MeshFileHelpers::minimumDistance(lengths);
}

}  // namespace SPH
