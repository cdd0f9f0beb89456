/*
 * Finds the neighbours of an element in two stages. The constructor drains the source iterator and
 * gathers what its elements lead to in a set, which removes duplicates; more() then tests the
 * candidates one at a time, and next() hands out the one accepted.
 */
#include "KMDataIterOfElements.h"

KMDataIterOfElements::KMDataIterOfElements(const KMDataMeshElem* owner, KMDataElemType type,
                                           const KMDataElemIteratorPtr& source)
    : mySourceIterator(source), myType(type), myOwner(owner) {
  while (mySourceIterator && mySourceIterator->more()) {
    const KMDataMeshElem* e = mySourceIterator->next();
    if (!e) continue;
    myCurrentIterator = e->get_element_iterator(type);
    while (myCurrentIterator && myCurrentIterator->more())
      if (const KMDataMeshElem* found = myCurrentIterator->next()) myCollected.insert(found);
  }
  myCurrentIterator.reset();
  const KMDataElemType ownerType = owner ? owner->get_element_type() : KMDataElem_All;
  myCheckContainment = ownerType == KMDataElem_Node || ownerType == KMDataElem_Edge ||
                       (ownerType == KMDataElem_Face && type == KMDataElem_Volume);
  myPosition = myCollected.begin();
}

bool KMDataIterOfElements::more() {
  // A candidate already accepted waits here until next() takes it, so calling more() repeatedly
  // skips nothing.
  if (myPending) return true;
  while (myPosition != myCollected.end()) {
    const KMDataMeshElem* candidate = *myPosition++;
    if (!myCheckContainment) {
      myPending = candidate;
      return true;
    }
    // Containment is checked from the candidate's side, by looking for the owner among its own
    // constituents.
    KMDataElemIteratorPtr it = candidate->get_element_iterator(myOwner->get_element_type());
    while (it && it->more()) {
      if (it->next() == myOwner) {
        myPending = candidate;
        return true;
      }
    }
  }
  return false;
}

const KMDataMeshElem* KMDataIterOfElements::next() {
  // Finds a candidate even if the caller did not call more() first; past the end the result is
  // null.
  more();
  const KMDataMeshElem* e = myPending;
  myPending = nullptr;
  return e;
}
