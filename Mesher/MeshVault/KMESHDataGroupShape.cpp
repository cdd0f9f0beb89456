#include "KMESHDataGroupShape.h"

#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"

namespace {

/// The sub-mesh's nodes (node groups) or its elements of one kind, one element prefetched.
class MyShapeGroupIterator : public KMDataElemIterator {
 public:
  MyShapeGroupIterator(KMDataElemType type, const KMESHDataSubmesh* sm) : myType(type) {
    if (!sm) return;
    if (type == KMDataElem_Node)
      myNodes = sm->get_volume_nodes();
    else
      myElems = sm->get_elements();
    prefetch();
  }
  bool more() override {
    if (myType == KMDataElem_Node) return myNodes && myNodes->more();
    return myNext != nullptr;
  }
  const KMDataMeshElem* next() override {
    if (myType == KMDataElem_Node) return myNodes ? myNodes->next() : nullptr;
    const KMDataMeshElem* e = myNext;
    prefetch();
    return e;
  }

 private:
  void prefetch() {
    myNext = nullptr;
    while (myElems && myElems->more()) {
      const KMDataMeshElem* e = myElems->next();
      if (e && e->get_element_type() == myType) {
        myNext = e;
        return;
      }
    }
  }
  KMDataElemType myType;
  KMDataElemIteratorPtr myElems;
  KMDataNodeIteratorPtr myNodes;
  const KMDataMeshElem* myNext = nullptr;
};

}  // namespace

KMESHDataGroupShape::KMESHDataGroupShape(int id, const KMESHDataMesh* mesh, KMDataElemType type,
                                         const TopoDS_Shape& shape)
    : KMESHDataGroupBase(id, mesh, type) {
  set_shape(shape);
}

void KMESHDataGroupShape::set_shape(const TopoDS_Shape& shape) {
  if (myMesh) {
    KMESHDataMesh* mesh = const_cast<KMESHDataMesh*>(myMesh);
    // Index 0 says the shape is no part of the main shape: the group then has no members (the
    // sub-mesh stored under 0 holds what was bound to shapes outside the index map).
    const int index = mesh->add_mixed_submesh(shape, TopAbs_SHAPE);
    mySubMesh = index != 0 ? mesh->MeshElements(index) : nullptr;
  }
  myShape = shape;
  reset_iter();
}

void KMESHDataGroupShape::release_submesh() {
  mySubMesh = nullptr;
  // The walk that get_elem_ID keeps goes over the freed sub-meshes too.
  myIterator.reset();
  reset_iter();
}

bool KMESHDataGroupShape::contain_elem(const KMDataMeshElem* elem) {
  return mySubMesh && mySubMesh->contain_elem(elem);
}

bool KMESHDataGroupShape::contain_elem(int id) {
  const KMDataMeshElem* e = find_elem_from_mesh(id);
  return e && contain_elem(e);
}

long long KMESHDataGroupShape::members_version() const {
  return mySubMesh ? (long long)mySubMesh->get_changes() : -1;
}

KMDataElemIteratorPtr KMESHDataGroupShape::get_elements() const {
  return KMDataElemIteratorPtr(new MyShapeGroupIterator(myType, mySubMesh));
}
