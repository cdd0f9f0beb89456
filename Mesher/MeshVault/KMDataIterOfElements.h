#pragma once

#include <set>

#include "KMDataMeshElem.h"

/// The elements of a requested type around an owner element: every element that the source
/// elements (normally the owner's nodes) lead to, each once, in address order. When the owner
/// is a node or an edge, or a face asked for volumes, only candidates that contain the owner
/// are yielded. Everything is collected at construction.
class KMDataIterOfElements : public KMDataElemIterator {
 public:
  KMDataIterOfElements(const KMDataMeshElem* owner, KMDataElemType type,
                       const KMDataElemIteratorPtr& source);

  bool more() override;
  const KMDataMeshElem* next() override;

 private:
  KMDataElemIteratorPtr myCurrentIterator;
  KMDataElemIteratorPtr mySourceIterator;
  KMDataElemType myType;
  const KMDataMeshElem* myPending = nullptr;
  const KMDataMeshElem* myOwner;
  bool myCheckContainment;
  std::set<const KMDataMeshElem*> myCollected;
  std::set<const KMDataMeshElem*>::const_iterator myPosition;
};
