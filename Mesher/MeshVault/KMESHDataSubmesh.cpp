/*
 * Binds nodes and elements to a sub-mesh from both sides: adding appends the member to a vector
 * and writes shape id and slot into it, so that removal and the membership test go straight to a
 * slot instead of searching. Removal nulls the slot and leaves the others where they are, and the
 * counts subtract the nulled ones. A sub-mesh with children refuses additions and removals and
 * answers counts, membership and iteration by asking its children, which may have children
 * themselves.
 */
#include "KMESHDataSubmesh.h"

#include <stdexcept>

#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"

namespace {

/// A snapshot of a simple sub-mesh's vector, empty slots skipped.
template <class VALUE>
class MySetIterator : public KMDataIterInterface<VALUE> {
 public:
  explicit MySetIterator(const std::vector<VALUE>& v) : myItems(v) { skip(); }
  bool more() override {
    skip();
    return myPos < myItems.size();
  }
  VALUE next() override {
    skip();
    return myPos < myItems.size() ? myItems[myPos++] : VALUE();
  }

 private:
  void skip() {
    while (myPos < myItems.size() && !myItems[myPos]) ++myPos;
  }
  // A copy, so the sub-mesh may gain or lose members during the iteration. It holds only pointers:
  // the members themselves have to outlive the iterator.
  std::vector<VALUE> myItems;
  std::size_t myPos = 0;
};

/// The members of a compound sub-mesh, child by child (children in address order).
template <class VALUE>
class MyIterator : public KMDataIterInterface<VALUE> {
 public:
  explicit MyIterator(const std::set<const KMESHDataSubmesh*>& children)
      : myChildren(children.begin(), children.end()) {}
  // Passes over empty and exhausted children until one has an item. A child's own iterator is made
  // only when its turn comes, so changes to a child not yet reached still show. The answer is kept
  // in myMore for the next() that follows.
  bool more() override {
    while ((!myCurrent || !myCurrent->more()) && myPos < myChildren.size())
      myCurrent = getElements(myChildren[myPos++]);
    myMore = myCurrent && myCurrent->more();
    return myMore;
  }
  VALUE next() override {
    // Works without a preceding more() too, and gives a null value once every child is done.
    if (!myMore && !more()) return VALUE();
    // The kept answer is good for one item only; the following call has to look again and perhaps
    // move to another child.
    myMore = false;
    return myCurrent->next();
  }

 protected:
  virtual boost::shared_ptr<KMDataIterInterface<VALUE>> getElements(
      const KMESHDataSubmesh* s) const = 0;

 private:
  std::vector<const KMESHDataSubmesh*> myChildren;
  std::size_t myPos = 0;
  boost::shared_ptr<KMDataIterInterface<VALUE>> myCurrent;
  bool myMore = false;
};

class MyElemIterator : public MyIterator<const KMDataMeshElem*> {
 public:
  using MyIterator::MyIterator;

 protected:
  KMDataElemIteratorPtr getElements(const KMESHDataSubmesh* s) const override {
    return s->get_elements();
  }
};

class MyNodeIterator : public MyIterator<const KMDataMeshNode*> {
 public:
  using MyIterator::MyIterator;

 protected:
  KMDataNodeIteratorPtr getElements(const KMESHDataSubmesh* s) const override {
    return s->get_volume_nodes();
  }
};

}  // namespace

KMESHDataSubmesh::KMESHDataSubmesh(KMESHDataMesh* mesh, int index) : myMesh(mesh), myIndex(index) {}

// Sub-mesh 0 lists what was bound to shapes outside the index map; its members record shape
// id 0 with a slot. One bound to another sub-mesh leaves it, so that it is listed once.
void KMESHDataSubmesh::leaveSubmeshZero(const KMDataMeshElem* obj) const {
  // Shape id 0 with a negative slot means bound nowhere, so there is nothing to leave; the same
  // holds when this is sub-mesh 0 itself.
  if (myIndex == 0 || obj->get_shape_id() != 0 || obj->get_id_in_shape() < 0 || !myMesh) return;
  if (KMESHDataSubmesh* zero = myMesh->MeshElements(0)) {
    if (obj->get_element_type() == KMDataElem_Node)
      zero->delete_node(static_cast<const KMDataMeshNode*>(obj), false);
    else
      zero->delete_element(obj, false);
  }
}

void KMESHDataSubmesh::add_node(const KMDataMeshNode* node) {
  if (is_complex_submesh() || !node) return;
  // Has to run before the new shape id and slot are written, because sub-mesh 0 finds the node by
  // the old ones.
  leaveSubmeshZero(node);
  const int shape = node->get_shape_id();
  const int slot = node->get_id_in_shape();
  // A node counts as bound only with a slot. In sub-mesh 3, a node recording shape 3 and slot 5 is
  // left alone if slot 5 holds it; shape 4 with slot 2 throws; shape 4 with slot -1 is taken over.
  // The comparison with myIndex brings sub-mesh 0 under the same check.
  if ((shape > 0 || shape == myIndex) && slot >= 0) {
    if (shape == myIndex) {
      if (std::size_t(slot) < myNodes.size() && myNodes[std::size_t(slot)] == node) return;
      throw std::runtime_error("a node with wrong idInSubShape is re-added to the same sub-mesh");
    }
    throw std::runtime_error("a node being in sub-mesh is added to another sub-mesh");
  }
  node->set_shape_id(myIndex);
  // The size before the append is the index the node is about to get.
  node->set_id_in_shape(int(myNodes.size()));
  myNodes.push_back(node);
  ++myChanges;
}

void KMESHDataSubmesh::add_element(const KMDataMeshElem* elem, int tag) {
  if (is_complex_submesh() || !elem) return;
  if (elem->get_element_type() == KMDataElem_Node) {
    add_node(static_cast<const KMDataMeshNode*>(elem));
    return;
  }
  leaveSubmeshZero(elem);
  const int shape = elem->get_shape_id();
  // Stricter than for nodes: an element recording another positive shape throws even when it has
  // no slot. One recording this shape without a slot passes both tests and is appended below.
  if (shape > 0 || (shape == myIndex && elem->get_id_in_shape() >= 0)) {
    if (shape != myIndex)
      throw std::runtime_error("add element in subshape already belonging to a subshape");
    const int slot = elem->get_id_in_shape();
    if (slot >= 0) {
      if (std::size_t(slot) >= myElements.size()) throw std::runtime_error("out of bounds");
      if (myElements[std::size_t(slot)] == elem) return;
      throw std::runtime_error("not the same element");
    }
  }
  elem->set_shape_tag(tag);
  elem->set_shape_id(myIndex);
  elem->set_id_in_shape(int(myElements.size()));
  myElements.push_back(elem);
  ++myChanges;
}

namespace {
// Unbinds obj and empties its slot, returning true only if a slot was really emptied. The shape id
// and slot of obj are reset even when the recorded slot turns out not to hold it. The object must
// still exist, since its shape id is read first.
template <class T>
bool removeFrom(std::vector<const T*>& v, int& unused, const T* obj, int index, bool deleted) {
  if (obj->get_shape_id() == index) {
    const int slot = obj->get_id_in_shape();
    obj->set_shape_id(0);
    obj->set_id_in_shape(-1);
    if (slot < 0 || std::size_t(slot) >= v.size()) return false;
    // A slot that holds another object is not this one's binding: it stays.
    if (v[std::size_t(slot)] != obj) return false;
    // Nulling instead of erasing keeps the slots recorded by the other members right.
    v[std::size_t(slot)] = nullptr;
    // Once the last live member goes, the vector and its memory are released: with 3 slots and 2
    // already unused, this removal makes 3 of 3, and the next addition starts again at slot 0.
    if (++unused == int(v.size())) {
      std::vector<const T*>().swap(v);
      unused = 0;
    }
    return true;
  }
  // An object recording another shape is searched for, slot by slot, only when the caller says it
  // is being deleted; its recorded ids are then left alone.
  if (!deleted) return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] == obj) {
      v[i] = nullptr;
      if (++unused == int(v.size())) {
        std::vector<const T*>().swap(v);
        unused = 0;
      }
      return true;
    }
  return false;
}
}  // namespace

bool KMESHDataSubmesh::delete_element(const KMDataMeshElem* elem, bool deleted) {
  if (is_complex_submesh() || !elem) return false;
  if (!removeFrom(myElements, myUnusedElements, elem, myIndex, deleted)) return false;
  ++myChanges;
  return true;
}

bool KMESHDataSubmesh::delete_node(const KMDataMeshNode* node, bool deleted) {
  if (is_complex_submesh() || !node) return false;
  if (!removeFrom(myNodes, myUnusedNodes, node, myIndex, deleted)) return false;
  ++myChanges;
  return true;
}

// The index is a slot, not a rank among the live elements, so null also comes back for an emptied
// slot inside the range.
const KMDataMeshElem* KMESHDataSubmesh::GetElement(std::size_t i) const {
  return !is_complex_submesh() && i < myElements.size() ? myElements[i] : nullptr;
}

const KMDataMeshNode* KMESHDataSubmesh::GetNode(std::size_t i) const {
  return !is_complex_submesh() && i < myNodes.size() ? myNodes[i] : nullptr;
}

int KMESHDataSubmesh::get_elements_count() const {
  if (!is_complex_submesh()) return int(myElements.size()) - myUnusedElements;
  int n = 0;
  for (const KMESHDataSubmesh* s : mySubMeshes) n += s->get_elements_count();
  return n;
}

int KMESHDataSubmesh::get_number_of_nodes() const {
  if (!is_complex_submesh()) return int(myNodes.size()) - myUnusedNodes;
  int n = 0;
  for (const KMESHDataSubmesh* s : mySubMeshes) n += s->get_number_of_nodes();
  return n;
}

KMDataElemIteratorPtr KMESHDataSubmesh::get_elements() const {
  if (is_complex_submesh()) return KMDataElemIteratorPtr(new MyElemIterator(mySubMeshes));
  return KMDataElemIteratorPtr(new MySetIterator<const KMDataMeshElem*>(myElements));
}

KMDataNodeIteratorPtr KMESHDataSubmesh::get_volume_nodes() const {
  if (is_complex_submesh()) return KMDataNodeIteratorPtr(new MyNodeIterator(mySubMeshes));
  return KMDataNodeIteratorPtr(new MySetIterator<const KMDataMeshNode*>(myNodes));
}

bool KMESHDataSubmesh::contain_elem(const KMDataMeshElem* elem) const {
  if (!elem) return false;
  if (is_complex_submesh()) {
    for (const KMESHDataSubmesh* s : mySubMeshes)
      if (s->contain_elem(elem)) return true;
    return false;
  }
  // The slot number may come from another sub-mesh, so the pointer found there decides: an element
  // with slot 5 elsewhere meets a different element, or none, in slot 5 here.
  const int slot = elem->get_id_in_shape();
  if (slot < 0) return false;
  if (elem->get_element_type() == KMDataElem_Node)
    return std::size_t(slot) < myNodes.size() && myNodes[std::size_t(slot)] == elem;
  return std::size_t(slot) < myElements.size() && myElements[std::size_t(slot)] == elem;
}

// The first live element answers for the whole list; without elements the result is false.
bool KMESHDataSubmesh::IsQuadratic() const {
  if (is_complex_submesh()) {
    for (const KMESHDataSubmesh* s : mySubMeshes)
      if (s->IsQuadratic()) return true;
    return false;
  }
  for (const KMDataMeshElem* e : myElements)
    if (e) return e->is_quadratic_element();
  return false;
}

// Only members that still record this index are unbound, so one that has since been bound
// elsewhere keeps its new ids.
void KMESHDataSubmesh::clear() {
  for (const KMDataMeshElem* e : myElements)
    if (e && e->get_shape_id() == myIndex) e->set_shape_id(0), e->set_id_in_shape(-1);
  for (const KMDataMeshNode* n : myNodes)
    if (n && n->get_shape_id() == myIndex) n->set_shape_id(0), n->set_id_in_shape(-1);
  std::vector<const KMDataMeshElem*>().swap(myElements);
  std::vector<const KMDataMeshNode*>().swap(myNodes);
  myUnusedElements = 0;
  myUnusedNodes = 0;
  ++myChanges;
  // Children are held as pointers to const, hence the cast.
  for (const KMESHDataSubmesh* s : mySubMeshes) const_cast<KMESHDataSubmesh*>(s)->clear();
}

// Packs the live members in their old order: a, null, b becomes a, b, and b now records slot 1.
// Slot numbers taken earlier no longer hold. Only this sub-mesh's own vectors are packed, not
// those of its children.
void KMESHDataSubmesh::compactList() {
  // Tested before the packing resets both counters to 0.
  if (myUnusedElements > 0 || myUnusedNodes > 0) ++myChanges;
  if (myUnusedElements > 0) {
    std::vector<const KMDataMeshElem*> packed;
    packed.reserve(myElements.size() - std::size_t(myUnusedElements));
    for (const KMDataMeshElem* e : myElements)
      if (e) {
        e->set_id_in_shape(int(packed.size()));
        packed.push_back(e);
      }
    myElements.swap(packed);
    myUnusedElements = 0;
  }
  if (myUnusedNodes > 0) {
    std::vector<const KMDataMeshNode*> packed;
    packed.reserve(myNodes.size() - std::size_t(myUnusedNodes));
    for (const KMDataMeshNode* n : myNodes)
      if (n) {
        n->set_id_in_shape(int(packed.size()));
        packed.push_back(n);
      }
    myNodes.swap(packed);
    myUnusedNodes = 0;
  }
}

unsigned long long KMESHDataSubmesh::get_changes() const {
  unsigned long long n = myChanges;
  for (const KMESHDataSubmesh* s : mySubMeshes) n += s->get_changes();
  return n;
}

// Walks the set of children itself, not a copy, so this sub-mesh must outlive the iterator, and
// the child it stands on must not be detached meanwhile.
KMESHDataSubmeshIteratorPtr KMESHDataSubmesh::get_submesh_iter() const {
  typedef KMDataSetIterator<const KMESHDataSubmesh*,
                            std::set<const KMESHDataSubmesh*>::const_iterator>
      Iter;
  return KMESHDataSubmeshIteratorPtr(new Iter(mySubMeshes.begin(), mySubMeshes.end()));
}
