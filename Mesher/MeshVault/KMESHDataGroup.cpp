/*
 * Stores a group's members in an element group and edits them by identifier. add_id and delete_id
 * resolve the identifier in the mesh, change the element group and reset the walk of get_elem_ID.
 * Iterators hold no position of their own: they all move the one cursor of myElements, so a new
 * walk rewinds it.
 */
#include "KMESHDataGroup.h"

#include "KMDataMeshElem.h"
#include "KMESHDataMesh.h"

namespace {

/// Walks the element group through its cursor.
class MyGroupIterator : public KMDataElemIterator {
 public:
  explicit MyGroupIterator(KMDataMeshElemGroup* group) : myGroup(group) {}
  bool more() override { return myGroup->cursor_more(); }
  const KMDataMeshElem* next() override { return myGroup->cursor_next(); }

 private:
  KMDataMeshElemGroup* myGroup;
};

}  // namespace

KMESHDataGroup::KMESHDataGroup(int id, const KMESHDataMesh* mesh, KMDataElemType type)
    : KMESHDataGroupBase(id, mesh, type), myElements(mesh, type) {}

bool KMESHDataGroup::add_id(int id) {
  const KMDataMeshElem* e = find_elem_from_mesh(id);
  if (!e || myElements.has_elem(e)) return false;
  if (myElements.is_empty()) set_type(e->get_element_type());
  myElements.add_elem(e);
  reset_iter();
  return true;
}

bool KMESHDataGroup::delete_id(int id) {
  const KMDataMeshElem* e = find_elem_from_mesh(id);
  if (!e || !myElements.has_elem(e)) return false;
  myElements.delete_elem(e);
  reset_iter();
  return true;
}

void KMESHDataGroup::clear() {
  myElements.Clear();
  reset_iter();
}

void KMESHDataGroup::set_type(KMDataElemType type) {
  // A non-empty group with a definite kind ignores the request and takes myType back from its
  // stored members; an empty group, or one of kind KMDataElem_All, takes the new kind.
  if (!myElements.is_empty() && myType != KMDataElem_All) {
    myType = myElements.get_type();
    return;
  }
  myType = type;
  myElements.set_elem_type(type);
}

bool KMESHDataGroup::contain_elem(int id) {
  const KMDataMeshElem* e = find_elem_from_mesh(id);
  return e && myElements.has_elem(e);
}

KMDataElemIteratorPtr KMESHDataGroup::get_elements() const {
  myElements.init_cursor();
  ++myWalks;
  return KMDataElemIteratorPtr(new MyGroupIterator(&myElements));
}
