/*
 * Serves iteration requests for a one-node element from its single node pointer, and prints the
 * element's id with that node.
 */
#include "KMDataBall.h"

#include <ostream>

#include "KMDataIterOfElements.h"
#include "KMDataMeshNode.h"

typedef KMData::SingleElemIterator KMDataBall_MyNodeIterator;

KMDataElemIteratorPtr KMDataBall::get_element_iterator(KMDataElemType type) const {
  switch (type) {
    case KMDataElem_Node:
      return KMDataElemIteratorPtr(new KMDataBall_MyNodeIterator(myNode));
    case KMDataElem_Ball:
      return KMDataMeshElem::get_element_iterator(type);
    default:
      // Every other kind is looked up by KMDataIterOfElements, which starts from an iterator over
      // the one node.
      return KMDataElemIteratorPtr(new KMDataIterOfElements(
          this, type, KMDataElemIteratorPtr(new KMDataBall_MyNodeIterator(myNode))));
  }
}

void KMDataBall::output_stream(std::ostream& os) const {
  os << "ball <" << get_id() << "> : (" << static_cast<const KMDataMeshElem*>(myNode) << ") "
     << std::endl;
}
