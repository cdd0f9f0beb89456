#include "KMDataMeshNode.h"

#include <ostream>

#include "KMDataIterOfElements.h"

namespace {

/// The inverse list of a node, filtered by element type, over the live list.
class KMData_MeshNode_MyInvIterator : public KMDataElemIterator {
 public:
  KMData_MeshNode_MyInvIterator(const NCollection_List<const KMDataMeshElem*>& list,
                                KMDataElemType type)
      : myIt(list), myType(type) {
    skip();
  }
  bool more() override { return myIt.More(); }
  const KMDataMeshElem* next() override {
    const KMDataMeshElem* e = myIt.Value();
    myIt.Next();
    skip();
    return e;
  }

 private:
  void skip() {
    if (myType == KMDataElem_All) return;
    while (myIt.More() && myIt.Value()->get_element_type() != myType) myIt.Next();
  }

  NCollection_List<const KMDataMeshElem*>::Iterator myIt;
  KMDataElemType myType;
};

}  // namespace

KMDataMeshNode::KMDataMeshNode(double x, double y, double z)
    : KMDataMeshElem(-1),
      myX(x),
      myY(y),
      myZ(z),
      myPlacement(KMDataPlacementSpace::get_origin_placement()) {}

KMDataMeshNode::KMDataMeshNode(double x, double y, double z,
                               const Handle(NCollection_BaseAllocator) & allocator)
    : KMDataMeshElem(-1),
      myX(x),
      myY(y),
      myZ(z),
      myPlacement(KMDataPlacementSpace::get_origin_placement()),
      myInverseElements(allocator) {}

KMDataMeshNode::~KMDataMeshNode() { myInverseElements.Clear(); }

void KMDataMeshNode::add_inverse_elem(const KMDataMeshElem* elem) const {
  for (NCollection_List<const KMDataMeshElem*>::Iterator it(myInverseElements); it.More();
       it.Next())
    if (it.Value() == elem) return;
  myInverseElements.Append(elem);
}

void KMDataMeshNode::delete_inverse_elem(const KMDataMeshElem* elem) const {
  NCollection_List<const KMDataMeshElem*>::Iterator it(myInverseElements);
  while (it.More()) {
    if (it.Value() == elem)
      myInverseElements.Remove(it);
    else
      it.Next();
  }
}

int KMDataMeshNode::get_inverse_elem_count(KMDataElemType type) const {
  if (type == KMDataElem_All) return myInverseElements.Extent();
  int n = 0;
  for (NCollection_List<const KMDataMeshElem*>::Iterator it(myInverseElements); it.More();
       it.Next())
    if (it.Value()->get_element_type() == type) ++n;
  return n;
}

KMDataElemIteratorPtr KMDataMeshNode::get_inverse_elem_iter(KMDataElemType type) const {
  return KMDataElemIteratorPtr(new KMData_MeshNode_MyInvIterator(myInverseElements, type));
}

KMDataElemIteratorPtr KMDataMeshNode::get_element_iterator(KMDataElemType type) const {
  if (type == KMDataElem_Node) return KMDataElemIteratorPtr(new KMData::SingleElemIterator(this));
  // The elements that can lead to elements of `type`, copied now.
  std::vector<const KMDataMeshElem*> source;
  for (NCollection_List<const KMDataMeshElem*>::Iterator it(myInverseElements); it.More();
       it.Next()) {
    const KMDataElemType t = it.Value()->get_element_type();
    bool take = false;
    switch (type) {
      case KMDataElem_Edge:
        take = true;
        break;
      case KMDataElem_Face:
        take = t != KMDataElem_Edge;
        break;
      case KMDataElem_Volume:
        take = t == KMDataElem_Volume;
        break;
      default:
        break;
    }
    if (take) source.push_back(it.Value());
  }
  KMDataElemIteratorPtr src(new KMDataVectorIterator<const KMDataMeshElem*>(std::move(source)));
  return KMDataElemIteratorPtr(new KMDataIterOfElements(this, type, src));
}

void KMDataMeshNode::output_stream(std::ostream& os) const {
  os << "Node <" << get_id() << "> : X = " << myX << " Y = " << myY << " Z = " << myZ << std::endl;
}

bool operator<(const KMDataMeshNode& a, const KMDataMeshNode& b) { return a.get_id() < b.get_id(); }
