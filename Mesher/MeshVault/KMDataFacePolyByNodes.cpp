/*
 * Serves a polygon whose nodes lie in a vector, the vector's size being the number of both nodes
 * and sides. Access by position wraps round the boundary, while lookup and iteration pass over the
 * vector once. Both modify_nodes overloads copy the given pointers, and leave the polygon as it
 * was when they refuse.
 */
#include "KMDataFacePolyByNodes.h"

#include <ostream>

#include "KMDataIterOfElements.h"
#include "KMDataMeshNode.h"

typedef KMDataSetIterator<const KMDataMeshElem*, std::vector<const KMDataMeshNode*>::const_iterator>
    KMData_PolygonalFaceOfNodes_MyIterator;

KMDataFacePolyByNodes::KMDataFacePolyByNodes(const std::vector<const KMDataMeshNode*>& nodes)
    : myNodes(nodes) {}

const KMDataMeshNode* KMDataFacePolyByNodes::get_mesh_node(int i) const {
  const int n = int(myNodes.size());
  // Must come before the remainder, which is undefined for a zero divisor.
  if (n == 0) return nullptr;
  int k = i % n;
  // The remainder takes the sign of i: with five nodes, i = -1 gives -1 and becomes 4, while i = 7
  // gives 2.
  if (k < 0) k += n;
  return myNodes[std::size_t(k)];
}

int KMDataFacePolyByNodes::get_mesh_node_index(const KMDataMeshNode* node) const {
  for (std::size_t i = 0; i < myNodes.size(); ++i)
    if (myNodes[i] == node) return int(i);
  return -1;
}

KMDataElemIteratorPtr KMDataFacePolyByNodes::get_element_iterator(KMDataElemType type) const {
  // Holds positions in myNodes, which a later modify_nodes may invalidate.
  KMDataElemIteratorPtr nodes(
      new KMData_PolygonalFaceOfNodes_MyIterator(myNodes.begin(), myNodes.end()));
  switch (type) {
    case KMDataElem_Node:
      return nodes;
    case KMDataElem_Edge:
      return existingSideEdges(int(myNodes.size()));
    case KMDataElem_Face:
      return KMDataMeshElem::get_element_iterator(type);
    default:
      return KMDataElemIteratorPtr(new KMDataIterOfElements(this, type, nodes));
  }
}

void KMDataFacePolyByNodes::output_stream(std::ostream& os) const {
  os << "polygonal face <" << get_id() << " > : ";
  for (std::size_t i = 0; i < myNodes.size(); ++i) {
    if (i) os << ",";
    os << static_cast<const KMDataMeshElem*>(myNodes[i]);
  }
  os << ") " << std::endl;
}

bool KMDataFacePolyByNodes::modify_nodes(const std::vector<const KMDataMeshNode*>& nodes) {
  if (nodes.size() < 3) return false;
  myNodes = nodes;
  return true;
}

bool KMDataFacePolyByNodes::modify_nodes(const KMDataMeshNode** nodes, int n) {
  if (n < 3 || !nodes) return false;
  myNodes.assign(nodes, nodes + n);
  return true;
}
