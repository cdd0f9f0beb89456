#include "KMDataFaceByEdges.h"

#include <ostream>

#include "KMDataEdge.h"
#include "KMDataIterOfElements.h"
#include "KMDataMeshNode.h"

typedef KMDataSetIterator<const KMDataMeshElem*, const KMDataEdge* const*>
    KMData_FaceOfEdges_MyIterator;

KMDataFaceByEdges::KMDataFaceByEdges(const KMDataEdge* e1, const KMDataEdge* e2,
                                     const KMDataEdge* e3)
    : myNbEdges(3), myEdges{e1, e2, e3, nullptr} {}

KMDataFaceByEdges::KMDataFaceByEdges(const KMDataEdge* e1, const KMDataEdge* e2,
                                     const KMDataEdge* e3, const KMDataEdge* e4)
    : myNbEdges(4), myEdges{e1, e2, e3, e4} {}

int KMDataFaceByEdges::get_number_of_nodes() const {
  int n = 0;
  for (int i = 0; i < myNbEdges; ++i) n += myEdges[i]->get_number_of_nodes();
  return n - myNbEdges;
}

// The corners of the boundary come first, corner k being the node that edge k shares with the
// edge before it (the last edge for the first corner), so that the order holds whichever way each
// edge runs; then the medium nodes of the quadratic edges, edge by edge.
const KMDataMeshNode* KMDataFaceByEdges::get_mesh_node(int i) const {
  if (i < 0) return nullptr;
  if (i < myNbEdges) {
    const KMDataEdge* before = myEdges[(i + myNbEdges - 1) % myNbEdges];
    const KMDataEdge* edge = myEdges[i];
    for (int k = 0; k < 2; ++k) {
      const KMDataMeshNode* n = edge->get_mesh_node(k);
      if (n == before->get_mesh_node(0) || n == before->get_mesh_node(1)) return n;
    }
    return edge->get_mesh_node(0);  // edges that do not close a boundary
  }
  int medium = i - myNbEdges;
  for (int k = 0; k < myNbEdges; ++k)
    if (myEdges[k]->get_number_of_nodes() > 2 && medium-- == 0) return myEdges[k]->get_mesh_node(2);
  return nullptr;
}

int KMDataFaceByEdges::get_mesh_node_index(const KMDataMeshNode* node) const {
  const int n = get_number_of_nodes();
  for (int k = 0; k < n; ++k)
    if (get_mesh_node(k) == node) return k;
  return -1;
}

KMDataElemIteratorPtr KMDataFaceByEdges::get_element_iterator(KMDataElemType type) const {
  KMDataElemIteratorPtr edges(new KMData_FaceOfEdges_MyIterator(myEdges, myEdges + myNbEdges));
  switch (type) {
    case KMDataElem_Edge:
      return edges;
    case KMDataElem_Node:
      return KMDataElemIteratorPtr(new KMData::ElemNodeIndexIterator(this, get_number_of_nodes()));
    case KMDataElem_Face:
      return KMDataMeshElem::get_element_iterator(type);
    default:
      return KMDataElemIteratorPtr(new KMDataIterOfElements(this, type, edges));
  }
}

void KMDataFaceByEdges::output_stream(std::ostream& os) const {
  os << "face <" << get_id() << " > : ";
  for (int i = 0; i < myNbEdges; ++i) {
    if (i) os << ",";
    os << static_cast<const KMDataMeshElem*>(myEdges[i]);
  }
  os << ") " << std::endl;
}
