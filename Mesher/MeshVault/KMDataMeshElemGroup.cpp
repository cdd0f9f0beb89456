/*
 * Maintains a group's member set, its kind and its links to subgroups. Adding to an empty group
 * sets the kind and removing the last member resets it, while a stored read cursor is kept valid
 * as members go.
 */
#include "KMDataMeshElemGroup.h"

#include <algorithm>

#include "KMDataMeshElem.h"

namespace {
bool mixable(KMDataElemType t) {
  return t == KMDataElem_Edge || t == KMDataElem_Face || t == KMDataElem_Volume;
}
}  // namespace

KMDataMeshElemGroup::KMDataMeshElemGroup(const KMDataMeshHub* mesh, KMDataElemType kind)
    : myMesh(mesh), myType(kind), myCursor(myElements.end()) {}

KMDataMeshElemGroup::KMDataMeshElemGroup(KMDataMeshElemGroup* parent, KMDataElemType kind)
    : myMesh(parent ? parent->myMesh : nullptr),
      myType(kind),
      myParent(parent),
      myCursor(myElements.end()) {}

bool KMDataMeshElemGroup::add_elem(const KMDataMeshElem* elem) {
  if (!elem) return false;
  const KMDataElemType t = elem->get_element_type();
  // The kind stays that of the first member: a face joins an edge group, which remains an edge
  // group, but a node is refused.
  if (!myElements.empty() && t != myType && !(mixable(t) && mixable(myType))) return false;
  if (myElements.empty()) myType = t;
  myElements.insert(elem);
  // Also counts when the element was already in the set.
  ++myChanges;
  return true;
}

bool KMDataMeshElemGroup::delete_elem(const KMDataMeshElem* elem) {
  auto it = myElements.find(elem);
  if (it == myElements.end()) return false;
  // Erasing invalidates an iterator to the erased member, so a cursor standing on it moves on
  // first.
  if (myCursor == it) ++myCursor;
  myElements.erase(it);
  ++myChanges;
  if (myElements.empty()) myType = KMDataElem_All;
  return true;
}

void KMDataMeshElemGroup::set_elem_type(KMDataElemType kind) {
  if (myElements.empty()) myType = kind;
}

void KMDataMeshElemGroup::Clear() {
  myElements.clear();
  myCursor = myElements.end();
  ++myChanges;
  myType = KMDataElem_All;
  myElem2EntityIdx.clear();
}

KMDataMeshElemGroup* KMDataMeshElemGroup::add_subgroup(KMDataElemType kind) {
  KMDataMeshElemGroup* g = new KMDataMeshElemGroup(this, kind);
  mySubGroups.push_back(g);
  return g;
}

bool KMDataMeshElemGroup::delete_subgroup(const KMDataMeshElemGroup* group) {
  auto it = std::find(mySubGroups.begin(), mySubGroups.end(), group);
  if (it == mySubGroups.end()) return false;
  // Unlinks the group without destroying it.
  mySubGroups.erase(it);
  return true;
}

bool KMDataMeshElemGroup::delete_from_ancestor() {
  return myParent ? myParent->delete_subgroup(this) : false;
}
