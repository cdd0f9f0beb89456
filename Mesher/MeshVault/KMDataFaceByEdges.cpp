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

const KMDataMeshNode* KMDataFaceByEdges::get_mesh_node(int i) const {
  if (i < 0) return nullptr;
  for (int k = 0; k < myNbEdges; ++k) {
    const int n = myEdges[k]->get_number_of_nodes();
    if (i < n) return myEdges[k]->get_mesh_node(i);
    i -= n;
  }
  return nullptr;
}

KMDataElemIteratorPtr KMDataFaceByEdges::get_element_iterator(KMDataElemType type) const {
  KMDataElemIteratorPtr edges(new KMData_FaceOfEdges_MyIterator(myEdges, myEdges + myNbEdges));
  switch (type) {
    case KMDataElem_Edge:
      return edges;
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
