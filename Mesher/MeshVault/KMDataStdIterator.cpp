/*
 * Steps through an element's nodes by pulling them one at a time from a shared iterator.
 */
#include "KMDataStdIterator.h"

#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"

KMDataStdIterator::KMDataStdIterator(const KMDataElemIteratorPtr& nodes) : myNodes(nodes) {
  // Loads the first node at once; a null or exhausted source gives the end iterator.
  ++*this;
}

KMDataStdIterator& KMDataStdIterator::operator++() {
  myCurrent = myNodes && myNodes->more() ? static_cast<const KMDataMeshNode*>(myNodes->next())
                                         : nullptr;
  return *this;
}

KMDataStdIterator KMDataMeshElem::get_start_nodes() const {
  return KMDataStdIterator(get_nodes_iterator());
}
