/*
 * Answers queries on a linear triangle or quadrangle from a fixed array of four node pointers and
 * a count of 3 or 4. The count selects the area formula, the nodal shares and how much of the
 * array is walked, so both must change together, as they do in modify_nodes. Edges and other
 * neighbours are not stored here but looked up through the nodes on request.
 */
#include "KMDataFaceByNodes.h"

#include <ostream>

#include "GeometryTools.h"
#include "KMDataIterOfElements.h"
#include "KMDataMeshNode.h"

typedef KMDataSetIterator<const KMDataMeshElem*, const KMDataMeshNode* const*>
    KMData_FaceOfNodes_MyIterator;

KMDataFaceByNodes::KMDataFaceByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                     const KMDataMeshNode* n3)
    : myNbNodes(3), myNodes{n1, n2, n3, nullptr} {}

KMDataFaceByNodes::KMDataFaceByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                     const KMDataMeshNode* n3, const KMDataMeshNode* n4)
    : myNbNodes(4), myNodes{n1, n2, n3, n4} {}

int KMDataFaceByNodes::get_mesh_node_index(const KMDataMeshNode* node) const {
  for (int i = 0; i < myNbNodes; ++i)
    if (myNodes[i] == node) return i;
  return -1;
}

KMDataElemIteratorPtr KMDataFaceByNodes::get_element_iterator(KMDataElemType type) const {
  // The iterator points into the member array, so it must not outlive the face.
  KMDataElemIteratorPtr nodes(new KMData_FaceOfNodes_MyIterator(myNodes, myNodes + myNbNodes));
  switch (type) {
    case KMDataElem_Node:
      return nodes;
    case KMDataElem_Edge:
      return existingSideEdges(myNbNodes);
    case KMDataElem_Face:
      return KMDataMeshElem::get_element_iterator(type);
    // Passing this face as owner lets the iterator drop volumes that touch one of its nodes
    // without containing the face.
    default:
      return KMDataElemIteratorPtr(new KMDataIterOfElements(this, type, nodes));
  }
}

double KMDataFaceByNodes::getArea() const {
  if (myNbNodes == 3) return kvMsh::GeometryTools::TriangleArea(myNodes[0], myNodes[1], myNodes[2]);
  return kvMsh::GeometryTools::RectangleArea(myNodes[0], myNodes[1], myNodes[2], myNodes[3]);
}

// One equal share per node, in node order, summing to 1.
std::vector<double> KMDataFaceByNodes::GetEquivalentForcesFromFaceName() const {
  if (myNbNodes == 3) return {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
  return {0.25, 0.25, 0.25, 0.25};
}

void KMDataFaceByNodes::output_stream(std::ostream& os) const {
  os << "face <" << get_id() << " > : ";
  for (int i = 0; i < myNbNodes; ++i) {
    if (i) os << ",";
    os << static_cast<const KMDataMeshElem*>(myNodes[i]);
  }
  os << ") " << std::endl;
}

bool KMDataFaceByNodes::modify_nodes(const KMDataMeshNode** nodes, int n) {
  if (n != 3 && n != 4) return false;
  // Slots past n are nulled, so a quadrangle turned into a triangle keeps no stale fourth node.
  for (int i = 0; i < 4; ++i) myNodes[i] = i < n ? nodes[i] : nullptr;
  myNbNodes = std::uint8_t(n);
  return true;
}
