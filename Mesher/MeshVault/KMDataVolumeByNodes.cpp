/*
 * Holds a volume's nodes inside the object when there are at most four, else in an array from the
 * element pool, and answers questions of type, edges and faces from the node count alone. Storage
 * changes go through setNodes, called by the constructors and modify_nodes, which keeps the byte
 * myNbNodes in step with the active union member. The other methods read through nodes() and
 * nodeCount(), so they need not know which form is in use.
 */
#include "KMDataVolumeByNodes.h"

#include <cstdint>
#include <ostream>

#include "KMDataMeshNode.h"

typedef KMDataSetIterator<const KMDataMeshElem*, const KMDataMeshNode* const*>
    KMData_VolumeOfNodes_MyIterator;

// The count starts at 0 in each constructor so that setNodes sees no old array to release; the
// union holds nothing valid yet.
KMDataVolumeByNodes::KMDataVolumeByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                         const KMDataMeshNode* n3, const KMDataMeshNode* n4)
    : myNbNodes(0) {
  const KMDataMeshNode* n[] = {n1, n2, n3, n4};
  setNodes(n, 4);
}

KMDataVolumeByNodes::KMDataVolumeByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                         const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                         const KMDataMeshNode* n5)
    : myNbNodes(0) {
  const KMDataMeshNode* n[] = {n1, n2, n3, n4, n5};
  setNodes(n, 5);
}

KMDataVolumeByNodes::KMDataVolumeByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                         const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                         const KMDataMeshNode* n5, const KMDataMeshNode* n6)
    : myNbNodes(0) {
  const KMDataMeshNode* n[] = {n1, n2, n3, n4, n5, n6};
  setNodes(n, 6);
}

KMDataVolumeByNodes::KMDataVolumeByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                         const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                         const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                         const KMDataMeshNode* n7, const KMDataMeshNode* n8)
    : myNbNodes(0) {
  const KMDataMeshNode* n[] = {n1, n2, n3, n4, n5, n6, n7, n8};
  setNodes(n, 8);
}

namespace {

// Heap arrays of nodes come from the element pool, their count first.
const KMDataMeshNode** allocateNodes(int n) {
  // One slot more than n: slot 0 holds the count and the caller gets the address of slot 1. For 8
  // nodes, 9 slots are allocated and nodes[-1] reads 8.
  auto** block = static_cast<const KMDataMeshNode**>(
      KMDataElementPool::allocate((std::size_t(n) + 1) * sizeof(void*)));
  block[0] = reinterpret_cast<const KMDataMeshNode*>(std::uintptr_t(n));
  return block + 1;
}

// Accepts only a pointer made by allocateNodes: it steps back to the count slot to give the pool
// the same address and size as were allocated.
void releaseNodes(const KMDataMeshNode** nodes) {
  const std::size_t n = reinterpret_cast<std::uintptr_t>(nodes[-1]);
  KMDataElementPool::release(nodes - 1, (n + 1) * sizeof(void*));
}

}  // namespace

KMDataVolumeByNodes::~KMDataVolumeByNodes() {
  // Only the array is given back; the nodes themselves are left alone.
  if (myNbNodes > kInline) releaseNodes(myHeap);
}

void KMDataVolumeByNodes::setNodes(const KMDataMeshNode* const* nodes, int n) {
  if (n < 0) n = 0;
  // Copy first: `nodes` may be this volume's own storage. A heap array starts with its count.
  const KMDataMeshNode* small[kInline] = {nullptr, nullptr, nullptr, nullptr};
  const KMDataMeshNode** heap = nullptr;
  if (n > kInline) {
    // Allocated before any member changes, so if this throws the volume still has its old nodes.
    heap = allocateNodes(n);
    for (int i = 0; i < n; ++i) heap[i] = nodes[i];
  } else {
    for (int i = 0; i < n; ++i) small[i] = nodes[i];
  }
  // myNbNodes still describes the old storage here, so this test must come before the union and
  // the count are overwritten.
  if (myNbNodes > kInline) releaseNodes(myHeap);
  if (n > kInline) {
    myHeap = heap;
  } else {
    // Writes all four slots, so those past n become null.
    for (int i = 0; i < kInline; ++i) myInline[i] = small[i];
  }
  // Counts below 255 fit in the byte; larger ones store 255 and are read from the array. With 300
  // nodes the byte is 255 and myHeap[-1] is 300. As 255 exceeds kInline, nodes() still picks the
  // heap.
  myNbNodes = std::uint8_t(n < kCountInHeap ? n : kCountInHeap);
}

KMDataEntityType KMDataVolumeByNodes::GetEntityType() const {
  switch (nodeCount()) {
    case 4:
      return KMDataEntity_Tetrahedron;
    case 5:
      return KMDataEntity_Pyramid;
    case 6:
      return KMDataEntity_Pentahedron;
    default:
      return KMDataEntity_Hexahedron;
  }
}

// The count 12 can come only from a derived class calling setNodes, since the constructors and
// modify_nodes here admit 4, 5, 6 and 8.
KMDataGeometryType KMDataVolumeByNodes::GetGeomType() const {
  const int n = nodeCount();
  if (n == 4) return KMDataGeom_Tetrahedron;
  if (n == 5) return KMDataGeom_Pyramid;
  if (n == 6) return KMDataGeom_Pentahedron;
  if (n == 12) return KMDataGeom_HexagonalPrism;
  return KMDataGeom_Hexahedron;
}

// Together with get_number_of_faces this satisfies Euler's nodes - edges + faces = 2: a pyramid
// gives 5 - 8 + 5, a hexahedron 8 - 12 + 6.
int KMDataVolumeByNodes::get_number_of_edges() const {
  switch (nodeCount()) {
    case 4:
      return 6;
    case 5:
      return 8;
    case 6:
      return 9;
    case 8:
      return 12;
    default:
      return 0;
  }
}

int KMDataVolumeByNodes::get_number_of_faces() const {
  switch (nodeCount()) {
    case 4:
      return 4;
    case 5:
      return 5;
    case 6:
      return 5;
    case 8:
      return 6;
    default:
      return 0;
  }
}

int KMDataVolumeByNodes::get_mesh_node_index(const KMDataMeshNode* node) const {
  const KMDataMeshNode* const* n = nodes();
  for (int i = 0; i < nodeCount(); ++i)
    if (n[i] == node) return i;
  return -1;
}

KMDataElemIteratorPtr KMDataVolumeByNodes::get_element_iterator(KMDataElemType type) const {
  switch (type) {
    case KMDataElem_Node:
      // Built on pointers into the volume's own storage, which a later setNodes may release or
      // overwrite.
      return KMDataElemIteratorPtr(
          new KMData_VolumeOfNodes_MyIterator(nodes(), nodes() + nodeCount()));
    case KMDataElem_Edge:
      return existingEdges();
    case KMDataElem_Face:
      return existingFaces();
    default:
      return KMDataMeshElem::get_element_iterator(type);
  }
}

// Gives one weight per node of a single face, corners first, and each non-empty list sums to 1:
// for 20 nodes, 4 * (-1/12) + 4 * (1/3) = -1/3 + 4/3.
std::vector<double> KMDataVolumeByNodes::GetEquivalentForcesFromFaceName() const {
  const double t = 1.0 / 3.0, c = -1.0 / 12.0;
  switch (nodeCount()) {
    case 4:
      return {t, t, t};
    case 8:
      return {0.25, 0.25, 0.25, 0.25};
    case 10:
      return {0.0, 0.0, 0.0, t, t, t};
    case 20:
      return {c, c, c, c, t, t, t, t};
    default:
      return {};
  }
}

void KMDataVolumeByNodes::output_stream(std::ostream& os) const {
  os << "volume <" << get_id() << "> : ";
  const KMDataMeshNode* const* n = nodes();
  for (int i = 0; i < nodeCount(); ++i) {
    if (i) os << ",";
    os << static_cast<const KMDataMeshElem*>(n[i]);
  }
  os << ") " << std::endl;
}

bool KMDataVolumeByNodes::modify_nodes(const KMDataMeshNode** nodes, int n) {
  // A null array is refused as well, but null entries within it are not looked for.
  if ((n != 4 && n != 5 && n != 6 && n != 8) || !nodes) return false;
  setNodes(nodes, n);
  return true;
}
