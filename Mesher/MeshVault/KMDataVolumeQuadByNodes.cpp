/*
 * Stores a quadratic volume as one pool block of node pointers plus a count, and derives all else
 * from that count: entity, shape, corners, edges and faces are switches on it. Construction,
 * copying and node replacement all go through assign, the one place that swaps the block, so block
 * and count change together. The queries then scan or wrap the same block.
 */
#include "KMDataVolumeQuadByNodes.h"

#include <stdexcept>

#include "KMDataIterOfElements.h"
#include "KMDataMeshNode.h"

typedef KMDataSetIterator<const KMDataMeshElem*, const KMDataMeshNode* const*>
    KMData_QuadraticVolumeOfNodes_MyIterator;

// The count is not compared with the valid quadratic counts here; only modify_nodes does that.
KMDataVolumeQuadByNodes::KMDataVolumeQuadByNodes(const std::vector<const KMDataMeshNode*>& nodes) {
  assign(nodes.data(), int(nodes.size()));
}

KMDataVolumeQuadByNodes::~KMDataVolumeQuadByNodes() {
  KMDataElementPool::release(myNodes, std::size_t(myNbNodes) * sizeof(void*));
}

KMDataVolumeQuadByNodes::KMDataVolumeQuadByNodes(const KMDataVolumeQuadByNodes& other)
    : KMDataVolume(other) {
  assign(other.myNodes, other.nb());
}

KMDataVolumeQuadByNodes& KMDataVolumeQuadByNodes::operator=(const KMDataVolumeQuadByNodes& other) {
  if (this != &other) {
    KMDataVolume::operator=(other);
    assign(other.myNodes, other.nb());
  }
  return *this;
}

// Copies the new list before the old block is released, so `nodes` may point into the volume's own
// block, and a throw from the length check or the allocation leaves the old nodes in place.
void KMDataVolumeQuadByNodes::assign(const KMDataMeshNode* const* nodes, int n) {
  // The storage checks the count before it makes a volume; a list longer than the count's byte
  // holds is no volume at all.
  if (n < 0) n = 0;
  if (n > 255) throw std::length_error("a quadratic volume takes at most 27 nodes");
  const KMDataMeshNode** block = nullptr;
  if (n > 0) {
    block = static_cast<const KMDataMeshNode**>(
        KMDataElementPool::allocate(std::size_t(n) * sizeof(void*)));
    for (int i = 0; i < n; ++i) block[i] = nodes[i];
  }
  // The release size comes from the old count, so this must run before myNbNodes is overwritten.
  KMDataElementPool::release(myNodes, std::size_t(myNbNodes) * sizeof(void*));
  myNodes = block;
  myNbNodes = std::uint8_t(n);
}

KMDataEntityType KMDataVolumeQuadByNodes::GetEntityType() const {
  switch (nb()) {
    case 10:
      return KMDataEntity_QuadraticTetrahedron;
    case 13:
      return KMDataEntity_QuadraticPyramid;
    case 15:
      return KMDataEntity_QuadraticPentahedron;
    // Takes 20 and 27 nodes alike, and any count not listed above.
    default:
      return KMDataEntity_QuadraticHexahedron;
  }
}

KMDataGeometryType KMDataVolumeQuadByNodes::GetGeomType() const {
  switch (nb()) {
    case 10:
      return KMDataGeom_Tetrahedron;
    case 13:
      return KMDataGeom_Pyramid;
    case 15:
      return KMDataGeom_Pentahedron;
    default:
      return KMDataGeom_Hexahedron;
  }
}

int KMDataVolumeQuadByNodes::get_corner_nodes_count() const {
  switch (nb()) {
    case 10:
      return 4;
    case 13:
      return 5;
    case 15:
      return 6;
    default:
      return 8;
  }
}

// Corners come first, so the scan starts after them: with 15 nodes it covers indices 6 to 14, with
// 27 nodes 8 to 26, face and volume centres included.
bool KMDataVolumeQuadByNodes::is_middle_node(const KMDataMeshNode* node) const {
  for (int i = get_corner_nodes_count(); i < nb(); ++i)
    if (myNodes[i] == node) return true;
  return false;
}

// For 10, 13, 15 and 20 nodes this equals nodes minus corners, e.g. 13 - 5 = 8.
int KMDataVolumeQuadByNodes::get_number_of_edges() const {
  switch (nb()) {
    case 10:
      return 6;
    case 13:
      return 8;
    case 15:
      return 9;
    default:
      return 12;
  }
}

int KMDataVolumeQuadByNodes::get_number_of_faces() const {
  switch (nb()) {
    case 10:
      return 4;
    case 13:
    case 15:
      return 5;
    default:
      return 6;
  }
}

int KMDataVolumeQuadByNodes::get_mesh_node_index(const KMDataMeshNode* node) const {
  for (int i = 0; i < nb(); ++i)
    if (myNodes[i] == node) return i;
  return -1;
}

KMDataElemIteratorPtr KMDataVolumeQuadByNodes::get_element_iterator(KMDataElemType type) const {
  KMDataElemIteratorPtr nodes(
      new KMData_QuadraticVolumeOfNodes_MyIterator(myNodes, myNodes + nb()));
  switch (type) {
    case KMDataElem_Node:
      return nodes;
    case KMDataElem_Edge:
      return existingEdges();
    case KMDataElem_Face:
      return existingFaces();
    case KMDataElem_Volume:
      return KMDataMeshElem::get_element_iterator(type);
    default:
      return KMDataElemIteratorPtr(new KMDataIterOfElements(this, type, nodes));
  }
}

// A refused call returns before assign, so the current nodes stay.
bool KMDataVolumeQuadByNodes::modify_nodes(const KMDataMeshNode** nodes, int n) {
  if (!is_valid_count(n) || !nodes) return false;
  assign(nodes, n);
  return true;
}
