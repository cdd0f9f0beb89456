/*
 * Iterates and prints an element that has a single node.
 */
#include "KMDataMeshElem0D.h"

#include <ostream>

#include "KMDataIterOfElements.h"
#include "KMDataMeshNode.h"

KMDataElemIteratorPtr KMDataMeshElem0D::get_element_iterator(KMDataElemType type) const {
  switch (type) {
    case KMDataElem_Node:
      return KMDataElemIteratorPtr(new KMData::SingleElemIterator(myNode));
    case KMDataElem_0D:
      return KMDataMeshElem::get_element_iterator(type);
    default:
      // For other types the element hands over its node as a one-item iterator, from which the
      // wrapper works.
      return KMDataElemIteratorPtr(new KMDataIterOfElements(
          this, type, KMDataElemIteratorPtr(new KMData::SingleElemIterator(myNode))));
  }
}

void KMDataMeshElem0D::output_stream(std::ostream& os) const {
  // The cast selects the element operator<<, which prints nothing for a null node.
  os << "0D Element <" << get_id() << "> : (" << static_cast<const KMDataMeshElem*>(myNode) << ") "
     << std::endl;
}
