/*
 * Keeps the nodes and elements of a mesh, finds them by identifier or by nodes, and adds, changes
 * and destroys them. A top-level storage makes two identifier tables, one for nodes and one for
 * elements, and its submeshes share them. An added element is bound in its table, entered in the
 * inverse lists of its nodes, then put in a typed set (when usesSets() holds) and counted in
 * myInfo. Look-ups by nodes read those inverse lists, so in a bulk build, where the entries wait
 * in myPending, flushBulk has to run before the new elements are found that way or removed.
 */
#include "KMDataMeshHub.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>
#include <mutex>
#include <set>
#include <span>
#include <thread>

#include "KMDataBall.h"
#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataElementPool.h"
#include "KMDataFaceByEdges.h"
#include "KMDataFaceByNodes.h"
#include "KMDataFacePolyByNodes.h"
#include "KMDataFaceQuadByNodes.h"
#include "KMDataMeshElem0D.h"
#include "KMDataMeshNode.h"
#include "KMDataVolumeByFaces.h"
#include "KMDataVolumeByNodes.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMDataVolumeQuadByNodes.h"

namespace {

/// The elements of one of the storage's sets; `skipUnbound` leaves out elements without an
/// identifier (made on the way in the seed modes).
template <class VALUE, class MAP>
class KMDataMesh_MySetIterator : public KMDataIterInterface<VALUE> {
 public:
  // Skipping here already puts the iterator on an element it may return, or at the end, so more()
  // can answer without a scan.
  KMDataMesh_MySetIterator(const MAP& map, bool skipUnbound) : myIt(map), mySkip(skipUnbound) {
    skip();
  }
  bool more() override { return myIt.More(); }
  // Needs more() to have been true, as the value is read without a check. The iterator has moved
  // on to the next accepted entry before v is returned, so it no longer stands on the entry of v.
  VALUE next() override {
    VALUE v = myIt.Value();
    myIt.Next();
    skip();
    return v;
  }

 private:
  // An identifier of -1 marks an element that was made without one. With identifiers 5, -1, -1, 8
  // in map order, the step from the first element goes straight to the one with 8; with mySkip
  // false the four come in turn.
  void skip() {
    while (mySkip && myIt.More() && myIt.Value()->get_id() == -1) myIt.Next();
  }
  // Walks the storage's own map, not a copy, so the entry it stands on has to stay in the map
  // while the iterator is in use.
  typename MAP::Iterator myIt;
  bool mySkip;
};

// The sets hold non-const pointers, while the iterators hand out const ones: callers change
// elements through the storage, which keeps lists, tables and tallies in step.
typedef KMDataMesh_MySetIterator<const KMDataMeshNode*, NCollection_Map<KMDataMeshNode*, KMDataAddressHasher>>
    KMDataMesh_MyNodeIterator;
typedef KMDataMesh_MySetIterator<const KMDataEdge*, NCollection_Map<KMDataEdge*, KMDataAddressHasher>>
    KMDataMesh_MyEdgeIterator;
typedef KMDataMesh_MySetIterator<const KMDataFace*, NCollection_Map<KMDataFace*, KMDataAddressHasher>>
    KMDataMesh_MyFaceIterator;
typedef KMDataMesh_MySetIterator<const KMDataVolume*, NCollection_Map<KMDataVolume*, KMDataAddressHasher>>
    KMDataMesh_MyVolumeIterator;
typedef KMDataMesh_MySetIterator<const KMDataMeshElem0D*, NCollection_Map<KMDataMeshElem0D*, KMDataAddressHasher>>
    KMDataMesh_MyElem0DIterator;
typedef KMDataMesh_MySetIterator<const KMDataBall*, NCollection_Map<KMDataBall*, KMDataAddressHasher>>
    KMDataMesh_MyBallIterator;

// Copies the nodes into a vector in the iterator's order. Null entries are left out and a node
// named twice stays twice; an element that gives no iterator yields an empty vector. Since the
// result is a copy, callers can change inverse lists, or the element itself, while they go through
// it.
std::vector<const KMDataMeshNode*> nodesOf(const KMDataMeshElem* e) {
  std::vector<const KMDataMeshNode*> nodes;
  KMDataNodeIteratorPtr it = e->get_nodes_iter();
  while (it && it->more())
    if (const KMDataMeshNode* n = it->next()) nodes.push_back(n);
  return nodes;
}

// Takes vectors and plain arrays alike through the span. An empty span has no null and gives
// false, so callers check the number of nodes themselves.
bool anyNull(std::span<const KMDataMeshNode* const> nodes) {
  return std::find(nodes.begin(), nodes.end(), nullptr) != nodes.end();
}

// Sizes of the pooled entries: a set entry (link and key) and an identifier-table entry (link,
// value and key).
constexpr std::size_t kSetEntry = 2 * sizeof(void*);
// With 8-byte pointers a table entry comes to 24 bytes: link 8, value 8, and an int key of 4
// padded to 8. A set entry comes to 16.
constexpr std::size_t kTableEntry = 3 * sizeof(void*);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

KMDataMeshHub::KMDataMeshHub()
    : myListPool(new KMDataPoolAllocator(kSetEntry)),
      myTablePool(new KMDataPoolAllocator(kTableEntry)) {
  // The pools are made in the initializer list, before this call, because the sets are attached to
  // them here. Both tables below then draw the entries of their far identifiers from the one
  // myTablePool.
  usePools();
  myNodeIDFactory = new KMDataMeshElemIDGen(myTablePool);
  myElementIDFactory = new KMDataMeshElemIDGen(myTablePool);
}

// A submesh takes the parent's tables and pools instead of making its own, so an identifier is
// used once across the whole tree of storages. The parent must not be null, and it does not learn
// of the child here: add_submesh enters it in myChildren.
KMDataMeshHub::KMDataMeshHub(KMDataMeshHub* parent)
    : myParent(parent), myListPool(parent->myListPool), myTablePool(parent->myTablePool) {
  usePools();
  myNodeIDFactory = parent->myNodeIDFactory;
  myElementIDFactory = parent->myElementIDFactory;
}

// The sets take their entries from the pool (an empty map adopts the allocator it is cleared
// with; assigning a map would keep the default one).
void KMDataMeshHub::usePools() {
  // One pool serves these seven sets, and add_node_and_id passes the same pool to each node it
  // makes.
  myUnbound.Clear(myListPool);
  myNodes.Clear(myListPool);
  myEdges.Clear(myListPool);
  myFaces.Clear(myListPool);
  myVolumes.Clear(myListPool);
  my0DElements.Clear(myListPool);
  myBalls.Clear(myListPool);
}

// The order matters: children go first because their destructors still give identifiers back to
// the shared tables, then this storage's own elements and nodes, and the tables last, since
// destroyAll may walk them.
KMDataMeshHub::~KMDataMeshHub() {
  for (KMDataMeshHub* child : myChildren) delete child;
  // ownFilter asks the children in this list who holds an element. Emptying it here keeps
  // destroyAll from calling on storages that were just deleted.
  myChildren.clear();
  // A submesh takes its entries out of the shared tables while its elements still exist, because
  // their identifiers are read from them. Otherwise the parent's tables would go on pointing at
  // destroyed elements.
  if (myParent) releaseAllIds();
  // A top-level storage finds what it destroys through its tables.
  destroyAll();
  // Submeshes hold borrowed pointers to the tables; the storage without a parent made them and
  // deletes them.
  if (!myParent) {
    delete myNodeIDFactory;
    delete myElementIDFactory;
  }
  myNodeIDFactory = myElementIDFactory = nullptr;
}

// The parent owns the child from here on and deletes it in its destructor, unless delete_submesh
// has taken it off the list before.
KMDataMeshHub* KMDataMeshHub::add_submesh() {
  KMDataMeshHub* child = new KMDataMeshHub(this);
  myChildren.push_back(child);
  return child;
}

// Takes the child off the list without destroying it, so the caller owns it afterwards. It has to
// be deleted while the parent still lives, as its destructor uses the parent's tables. A pointer
// that is not a direct child gives false.
bool KMDataMeshHub::delete_submesh(const KMDataMeshHub* child) {
  auto it = std::find(myChildren.begin(), myChildren.end(), child);
  if (it == myChildren.end()) return false;
  myChildren.erase(it);
  return true;
}

// For a top-level storage there is nothing to leave and the answer is false. As with
// delete_submesh, this object itself lives on.
bool KMDataMeshHub::delete_from_ancestor() {
  return myParent ? myParent->delete_submesh(this) : false;
}

// ---------------------------------------------------------------------------------------------
// Iterators

std::function<bool(const KMDataMeshElem*)> KMDataMeshHub::ownFilter() const {
  // Without children the filter is an empty function, which BoundIterator takes as accepting
  // everything, so the common case costs no call per element. The filter returned below keeps a
  // pointer to this storage, which therefore has to outlive the iterators made with it.
  if (myChildren.empty()) return {};
  return [this](const KMDataMeshElem* e) { return !heldByChild(e); };
}

KMDataNodeIteratorPtr KMDataMeshHub::get_nodes_iterator(bool) const {
  // Nodes are bound before they enter myNodes, so the set walk has no unbound entries to skip. In
  // the other mode the table also holds the nodes of submeshes, and ownFilter leaves those out.
  if (usesSets())
    return KMDataNodeIteratorPtr(new KMDataMesh_MyNodeIterator(myNodes, false));
  return KMDataNodeIteratorPtr(new KMDataMeshElemIDGen::BoundIterator<const KMDataMeshNode*>(
      *myNodeIDFactory, KMDataElem_All, ownFilter()));
}
KMDataEdgeIteratorPtr KMDataMeshHub::get_edges_iterator(bool) const {
  // In the seed modes find_or_make_edge puts edges without identifiers into myEdges, hence the
  // skipping. The table walk leaves them out by itself, since an edge without an identifier has no
  // slot there.
  if (usesSets()) return KMDataEdgeIteratorPtr(new KMDataMesh_MyEdgeIterator(myEdges, true));
  return KMDataEdgeIteratorPtr(new KMDataMeshElemIDGen::BoundIterator<const KMDataEdge*>(
      *myElementIDFactory, KMDataElem_Edge, ownFilter()));
}
KMDataFaceIteratorPtr KMDataMeshHub::get_faces_iterator(bool) const {
  // Faces made on the way by make_triangle and make_quadrangle have no identifier and are passed
  // over, as with the edges.
  if (usesSets()) return KMDataFaceIteratorPtr(new KMDataMesh_MyFaceIterator(myFaces, true));
  return KMDataFaceIteratorPtr(new KMDataMeshElemIDGen::BoundIterator<const KMDataFace*>(
      *myElementIDFactory, KMDataElem_Face, ownFilter()));
}
KMDataVolumeIteratorPtr KMDataMeshHub::get_volumes_iterator(bool) const {
  // Unlike edges and faces, a volume enters its set through bindNew alone, after its identifier
  // was bound, so nothing needs skipping.
  if (usesSets())
    return KMDataVolumeIteratorPtr(new KMDataMesh_MyVolumeIterator(myVolumes, false));
  return KMDataVolumeIteratorPtr(new KMDataMeshElemIDGen::BoundIterator<const KMDataVolume*>(
      *myElementIDFactory, KMDataElem_Volume, ownFilter()));
}
KMData0DIteratorPtr KMDataMeshHub::get_elem0d_iterator(bool) const {
  if (usesSets())
    return KMData0DIteratorPtr(new KMDataMesh_MyElem0DIterator(my0DElements, true));
  return KMData0DIteratorPtr(new KMDataMeshElemIDGen::BoundIterator<const KMDataMeshElem0D*>(
      *myElementIDFactory, KMDataElem_0D, ownFilter()));
}
KMDataBallIteratorPtr KMDataMeshHub::get_ball_iterator(bool) const {
  if (usesSets()) return KMDataBallIteratorPtr(new KMDataMesh_MyBallIterator(myBalls, true));
  return KMDataBallIteratorPtr(new KMDataMeshElemIDGen::BoundIterator<const KMDataBall*>(
      *myElementIDFactory, KMDataElem_Ball, ownFilter()));
}
KMDataElemIteratorPtr KMDataMeshHub::get_element_iterator(KMDataElemType) const {
  return myElementIDFactory->elementsIterator();
}

// ---------------------------------------------------------------------------------------------
// Look-ups

const KMDataMeshNode* KMDataMeshHub::look_for_node(int id) const {
  // The cast holds because add_node_and_id binds nothing but nodes in this table. The table is
  // shared, so the node found may belong to a parent or a submesh; an unbound, zero or negative
  // identifier gives null.
  return static_cast<const KMDataMeshNode*>(myNodeIDFactory->get_mesh_element(id));
}

const KMDataMeshElem* KMDataMeshHub::look_for_element(int id) const {
  return myElementIDFactory->get_mesh_element(id);
}

// Writes into the caller's array, which needs room for as many pointers as there are identifiers.
// It stops at the first one not found, leaving null in that place and the later places unset, so
// the array may be read only after true.
bool KMDataMeshHub::resolve(std::initializer_list<int> ids, const KMDataMeshNode** nodes) const {
  for (int id : ids)
    if (!(*nodes++ = look_for_node(id))) return false;
  return true;
}

// On failure the vector keeps the nodes found before the missing one: for 4, 9, 2 with 9 unbound
// it holds one node. Callers use it only when the answer is true. An empty list of identifiers
// gives true and an empty vector.
bool KMDataMeshHub::resolve(const std::vector<int>& ids,
                            std::vector<const KMDataMeshNode*>& nodes) const {
  nodes.clear();
  nodes.reserve(ids.size());
  for (int id : ids) {
    const KMDataMeshNode* n = look_for_node(id);
    if (!n) return false;
    nodes.push_back(n);
  }
  return true;
}

namespace {
// True when each of the first `count` nodes of `e` is one of `nodes`. With the given nodes all
// found in `e` too, the two hold the same nodes, also when one of them names a node twice (a
// degenerate element, or a look-up with a repeated node, finds only its own like).
bool onlyGivenNodes(const KMDataMeshElem* e, const std::vector<const KMDataMeshNode*>& nodes,
                    int count) {
  // Example: for given nodes A, B, B an element on A, B, C contains each given node and has the
  // right count, but C is not among the given ones, so it is turned down here.
  for (int i = 0; i < count; ++i)
    if (std::find(nodes.begin(), nodes.end(), e->get_mesh_node(i)) == nodes.end()) return false;
  return true;
}

// The first element of `type` in the first node's inverse list with exactly `nodes.size()`
// nodes that uses every one of `nodes` and no other node.
const KMDataMeshElem* findByNodes(const std::vector<const KMDataMeshNode*>& nodes,
                                  KMDataElemType type) {
  // One inverse list is enough to search, since a linked element on these nodes is in the list of
  // each of them. An empty request or a null first node finds nothing.
  if (nodes.empty() || !nodes[0]) return nullptr;
  const int n = int(nodes.size());
  for (const KMDataMeshElem* inv : nodes[0]->get_inverse_elements()) {
    const KMDataMeshElem* e = inv;
    // The count is exact and takes in mid-nodes: a search with three nodes passes over a six-node
    // triangle on the same corners.
    if (e->get_element_type() != type || e->get_number_of_nodes() != n) continue;
    bool all = true;
    // Starts at 1 because the element came from the list of nodes[0]. Positions are not compared,
    // so neither the starting node nor the direction matters: A, B, C also finds a face stored as
    // C, B, A.
    for (int i = 1; i < n && all; ++i) all = e->get_mesh_node_index(nodes[std::size_t(i)]) >= 0;
    if (all && onlyGivenNodes(e, nodes, n)) return e;
  }
  return nullptr;
}
}  // namespace

// Searches the inverse list of a, and the direction of the edge does not matter. With a null the
// answer is null.
const KMDataEdge* KMDataMeshHub::look_for_edge(const KMDataMeshNode* a, const KMDataMeshNode* b) {
  if (!a) return nullptr;
  for (const KMDataMeshElem* inv : a->get_inverse_elements()) {
    const KMDataMeshElem* e = inv;
    // The count of 2 leaves out edges with a mid-node; the overload with three nodes finds those.
    if (e->get_element_type() != KMDataElem_Edge || e->get_number_of_nodes() != 2) continue;
    // The edge on a and b: its other node is b (also when a and b are the same node).
    const KMDataMeshNode* first = e->get_mesh_node(0);
    const KMDataMeshNode* second = e->get_mesh_node(1);
    if ((first == a && second == b) || (first == b && second == a))
      return static_cast<const KMDataEdge*>(e);
  }
  return nullptr;
}

// The match goes by the set of three nodes, so which of them is the middle one is not compared.
const KMDataEdge* KMDataMeshHub::look_for_edge(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                               const KMDataMeshNode* m) {
  return static_cast<const KMDataEdge*>(findByNodes({a, b, m}, KMDataElem_Edge));
}

// This and the next three overloads want the exact number of nodes, mid-nodes included; the one
// taking a vector compares corner nodes.
const KMDataFace* KMDataMeshHub::look_for_face(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                               const KMDataMeshNode* c) {
  return static_cast<const KMDataFace*>(findByNodes({a, b, c}, KMDataElem_Face));
}

const KMDataFace* KMDataMeshHub::look_for_face(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                               const KMDataMeshNode* c, const KMDataMeshNode* d) {
  return static_cast<const KMDataFace*>(findByNodes({a, b, c, d}, KMDataElem_Face));
}

const KMDataFace* KMDataMeshHub::look_for_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n12,
                                               const KMDataMeshNode* n23,
                                               const KMDataMeshNode* n31) {
  return static_cast<const KMDataFace*>(findByNodes({n1, n2, n3, n12, n23, n31}, KMDataElem_Face));
}

const KMDataFace* KMDataMeshHub::look_for_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                                               const KMDataMeshNode* n34,
                                               const KMDataMeshNode* n41) {
  return static_cast<const KMDataFace*>(
      findByNodes({n1, n2, n3, n4, n12, n23, n34, n41}, KMDataElem_Face));
}

// Passing true for noMedium compares corner nodes alone, so three nodes find a six-node triangle
// as well as a plain one.
const KMDataFace* KMDataMeshHub::look_for_face(const std::vector<const KMDataMeshNode*>& nodes) {
  return static_cast<const KMDataFace*>(look_for_element(nodes, KMDataElem_Face, true));
}

// Searches the first node's inverse list, like findByNodes, but can take any kind (KMDataElem_All)
// and can leave mid-nodes out of the comparison. With several matches the first in list order is
// returned.
const KMDataMeshElem* KMDataMeshHub::look_for_element(
    const std::vector<const KMDataMeshNode*>& nodes, KMDataElemType type, bool noMedium) {
  if (nodes.empty() || !nodes[0]) return nullptr;
  const int n = int(nodes.size());
  for (const KMDataMeshElem* inv : nodes[0]->get_inverse_elements()) {
    const KMDataMeshElem* e = inv;
    if (type != KMDataElem_All && e->get_element_type() != type) continue;
    // The number the request has to equal: for a six-node triangle it is 3 with noMedium and 6
    // without.
    const int count = noMedium ? e->get_corner_nodes_count() : e->get_number_of_nodes();
    if (count != n) continue;
    bool all = true;
    for (int i = 1; i < n && all; ++i) {
      const int pos = e->get_mesh_node_index(nodes[std::size_t(i)]);
      // The corner nodes are taken as the first `count` positions, so a node found at position 3
      // or later of a six-node triangle does not count as a match under noMedium. nodes[0] is not
      // tested here: if it is a mid-node of a triangle with three different corners, one corner is
      // missing from the request and onlyGivenNodes turns the face down.
      all = pos >= 0 && pos < count;
    }
    if (all && onlyGivenNodes(e, nodes, count)) return e;
  }
  return nullptr;
}

// The test for a single node goes with the kind: an element of kind 0D on the node's list is
// returned if it has exactly one node.
const KMDataMeshElem0D* KMDataMeshHub::look_for_0D_elem(const KMDataMeshNode* node) {
  if (!node) return nullptr;
  for (const KMDataMeshElem* inv : node->get_inverse_elements())
    if (inv->get_element_type() == KMDataElem_0D && inv->get_number_of_nodes() == 1)
      return static_cast<const KMDataMeshElem0D*>(inv);
  return nullptr;
}

const KMDataEdge* KMDataMeshHub::look_for_edge(int a, int b) const {
  const KMDataMeshNode *na = look_for_node(a), *nb = look_for_node(b);
  // An unknown identifier ends the search before any inverse list is read; the other overloads
  // taking identifiers do the same through resolve.
  return na && nb ? look_for_edge(na, nb) : nullptr;
}

const KMDataEdge* KMDataMeshHub::look_for_edge(int a, int b, int m) const {
  const KMDataMeshNode* n[3];
  return resolve({a, b, m}, n) ? look_for_edge(n[0], n[1], n[2]) : nullptr;
}

const KMDataFace* KMDataMeshHub::look_for_face(int a, int b, int c) const {
  std::vector<const KMDataMeshNode*> n;
  return resolve({a, b, c}, n) ? static_cast<const KMDataFace*>(findByNodes(n, KMDataElem_Face))
                               : nullptr;
}

const KMDataFace* KMDataMeshHub::look_for_face(int a, int b, int c, int d) const {
  std::vector<const KMDataMeshNode*> n;
  return resolve({a, b, c, d}, n) ? static_cast<const KMDataFace*>(findByNodes(n, KMDataElem_Face))
                                  : nullptr;
}

const KMDataFace* KMDataMeshHub::look_for_face(int n1, int n2, int n3, int n12, int n23,
                                               int n31) const {
  std::vector<const KMDataMeshNode*> n;
  return resolve({n1, n2, n3, n12, n23, n31}, n)
             ? static_cast<const KMDataFace*>(findByNodes(n, KMDataElem_Face))
             : nullptr;
}

const KMDataFace* KMDataMeshHub::look_for_face(int n1, int n2, int n3, int n4, int n12, int n23,
                                               int n34, int n41) const {
  std::vector<const KMDataMeshNode*> n;
  return resolve({n1, n2, n3, n4, n12, n23, n34, n41}, n)
             ? static_cast<const KMDataFace*>(findByNodes(n, KMDataElem_Face))
             : nullptr;
}

const KMDataFace* KMDataMeshHub::look_for_face(const std::vector<int>& nodeIds) const {
  std::vector<const KMDataMeshNode*> n;
  // Goes to the vector overload, so corner nodes are enough here too, while the overloads with a
  // fixed number of identifiers want the exact set.
  return resolve(nodeIds, n) ? look_for_face(n) : nullptr;
}

const KMDataMeshElem0D* KMDataMeshHub::look_for_0D_elem(int nodeId) const {
  const KMDataMeshNode* n = look_for_node(nodeId);
  return n ? look_for_0D_elem(n) : nullptr;
}

// Elements are checked in the shared table, so one added through another storage of the same tree
// counts, and a seed element without an identifier does not. A node has to be held by this storage
// itself.
bool KMDataMeshHub::contain_elem(const KMDataMeshElem* elem) const {
  if (!elem) return false;
  if (elem->get_element_type() == KMDataElem_Node) return holds(elem);
  return myElementIDFactory->is_bound(elem);
}

// Goes down the whole tree below this storage, not just the direct children. ownFilter runs this
// for each element of a walk, so its cost grows with the number of submeshes.
bool KMDataMeshHub::heldByChild(const KMDataMeshElem* elem) const {
  for (const KMDataMeshHub* child : myChildren)
    if (child->holds(elem) || child->heldByChild(elem)) return true;
  return false;
}

bool KMDataMeshHub::holds(const KMDataMeshElem* elem) const {
  if (!elem) return false;
  if (!usesSets()) {
    // The element at its identifier is this one (and no child's), or an unbound seed element.
    if (elem->get_element_type() == KMDataElem_Node)
      return myNodeIDFactory->is_bound(elem) && ownsBound(elem);
    if (myElementIDFactory->is_bound(elem)) return ownsBound(elem);
    // Seed elements have no identifier and so cannot be checked in the table; myUnbound is the
    // record of them. The emptiness test spares the hashing outside the seed modes.
    return !myUnbound.IsEmpty() && myUnbound.Contains(const_cast<KMDataMeshElem*>(elem));
  }
  // The kind picks the set, so one hash look-up is enough. The const_casts are there because the
  // sets are keyed by non-const pointers; Contains changes nothing.
  switch (elem->get_element_type()) {
    case KMDataElem_Node:
      return myNodes.Contains(
          const_cast<KMDataMeshNode*>(static_cast<const KMDataMeshNode*>(elem)));
    case KMDataElem_Edge:
      return myEdges.Contains(const_cast<KMDataEdge*>(static_cast<const KMDataEdge*>(elem)));
    case KMDataElem_Face:
      return myFaces.Contains(const_cast<KMDataFace*>(static_cast<const KMDataFace*>(elem)));
    case KMDataElem_Volume:
      return myVolumes.Contains(const_cast<KMDataVolume*>(static_cast<const KMDataVolume*>(elem)));
    case KMDataElem_0D:
      return my0DElements.Contains(
          const_cast<KMDataMeshElem0D*>(static_cast<const KMDataMeshElem0D*>(elem)));
    case KMDataElem_Ball:
      return myBalls.Contains(const_cast<KMDataBall*>(static_cast<const KMDataBall*>(elem)));
    default:
      return false;
  }
}

// KMDataElem_All doubles as the answer for an identifier that is not bound. Nodes and elements are
// numbered in separate tables, so the flag has to name the right one: node 7 and element 7 can
// both exist.
KMDataElemType KMDataMeshHub::get_element_type(int id, bool isElement) const {
  const KMDataMeshElem* e = isElement ? look_for_element(id) : look_for_node(id);
  return e ? e->get_element_type() : KMDataElem_All;
}

// Both ways include the seed edges and faces without identifiers, because the functions making
// them raise the tally and, in the mode with sets, add them to the set. Nodes are not part of the
// sum of sets.
int KMDataMeshHub::get_num_elements() const {
  if (!usesSets()) return int(myInfo.get_elements_count(KMDataElem_All));
  return myEdges.Extent() + myFaces.Extent() + myVolumes.Extent() + my0DElements.Extent() +
         myBalls.Extent();
}

// Binds and links, but neither adds to a set nor raises a tally, which is left to the caller. A
// null element or a taken identifier makes the binding fail first, before any node is touched.
bool KMDataMeshHub::register_element(int id, KMDataMeshElem* elem) {
  if (!myElementIDFactory->bind_elem_ID(id, elem)) return false;
  // A new element: its nodes list it at most once already, for a node it names twice.
  for (const KMDataMeshNode* n : nodesOf(elem)) n->add_new_inverse_elem(elem);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Adding

namespace {
// Calls f(node) for each node of a new element once, in node order: the entries the element
// takes in the inverse lists. Elements on nodes index them directly; those built on edges or
// faces (the seed modes) and polyhedra take the general way.
template <class F>
void forEachDistinctNode(const KMDataMeshElem* elem, bool general, F&& f) {
  // One stack array of this size does without heap memory for the usual elements, the largest of
  // which here have 27 nodes. Elements for the general way get the count kMost + 1, which sends
  // them into the branch below.
  constexpr int kMost = 32;
  const int n = general || elem->is_polyhedron() ? kMost + 1 : elem->get_number_of_nodes();
  if (n > kMost) {
    std::vector<const KMDataMeshNode*> listed;
    for (const KMDataMeshNode* node : nodesOf(elem))
      if (std::find(listed.begin(), listed.end(), node) == listed.end()) {
        listed.push_back(node);
        f(node);
      }
    return;
  }
  const KMDataMeshNode* listed[kMost];
  int k = 0;
  for (int i = 0; i < n; ++i) {
    const KMDataMeshNode* node = elem->get_mesh_node(i);
    // Null places are skipped, and so are repeats: for nodes A, B, B, C the calls are f(A), f(B),
    // f(C).
    if (!node || std::find(listed, listed + k, node) != listed + k) continue;
    listed[k++] = node;
    f(node);
  }
}
}  // namespace

// On failure nothing has been linked and the element still belongs to the caller, who has to
// delete it as bindNew does.
bool KMDataMeshHub::registerNew(int id, KMDataMeshElem* elem) {
  if (!myElementIDFactory->bind_elem_ID(id, elem)) return false;
  // The seed modes do not defer linking: find_or_make_edge and find_or_make_face look for existing
  // elements in the inverse lists, and an element still waiting would be made a second time.
  const bool seeds = mySeedEdges || mySeedFaces;
  if (myBulkDepth > 0 && !seeds && !usesSets()) {
    // The identifier is bound already, so look_for_element finds the element at once; its entries
    // in the node lists come with flushBulk.
    myPending.push_back(elem);
    return true;
  }
  // A new element is on no node's list yet: only a node it names twice could list it twice,
  // so the lists are not searched.
  if (seeds)
    for (const KMDataMeshNode* node : nodesOf(elem)) node->add_inverse_elem(elem);
  else
    forEachDistinctNode(elem, false, [elem](const KMDataMeshNode* node) {
      node->append_inverse_elem(elem);
    });
  return true;
}

// Bulk builds nest by a counter: with a depth of 2 the first call only lowers it to 1, and the
// second lists the pending elements. A call without an open build changes nothing.
void KMDataMeshHub::end_bulk() {
  if (myBulkDepth == 0) return;
  if (--myBulkDepth == 0) flushBulk();
}

KMDataMeshHub::BulkBuild::~BulkBuild() {
  // myMesh is null once finish has run, and then there is nothing left to end.
  if (!myMesh) return;
  // A destructor must not let an exception out, as that would end the program when another one is
  // under way. A caller who wants to know of the failure calls finish instead.
  try {
    myMesh->end_bulk();
  } catch (...) {
    // Out of memory: what is left unlisted is listed with the next removal, if ever.
  }
}

void KMDataMeshHub::BulkBuild::finish() {
  // The pointer is cleared before end_bulk runs: if the flush throws, the destructor finds null
  // and does not lower the depth a second time.
  KMDataMeshHub* mesh = myMesh;
  myMesh = nullptr;
  if (mesh) mesh->end_bulk();
}

namespace {

// Runs f(0) ... f(parts - 1) on up to eight threads, this one included (fewer when no more
// can be had); the first exception a part throws is thrown here once all have stopped.
template <class F>
void onWorkers(std::size_t parts, F&& f) {
  // The parts are handed out by this shared counter, so a slow part does not hold up the others.
  // Parts start in rising order but may end in any order, so f has to keep its writes apart by
  // part or make them atomic.
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto work = [&] {
    for (std::size_t k; (k = next.fetch_add(1)) < parts;) {
      try {
        f(k);
      } catch (...) {
        // Several parts can fail at the same moment; the lock lets one of them store its exception
        // and the others find it set.
        std::lock_guard<std::mutex> lock(failureMutex);
        if (!failure) failure = std::current_exception();
        // Moves the counter to the end so that no further parts are handed out. Parts already
        // running still finish.
        next = parts;
      }
    }
  };
  // hardware_concurrency may return 0 when the number is not known; the max turns that into one
  // worker.
  const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
  // With 16 hardware threads and 3 parts this gives 3 workers: two started threads and the calling
  // one. With no parts it gives 0, no thread is started, and work() returns at once.
  const std::size_t workers = std::min<std::size_t>({hardware, 8, parts});
  std::vector<std::thread> pool;
  for (std::size_t w = 1; w < workers; ++w) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      // Failing to start a thread is no error, because the calling thread takes parts too and
      // would do them alone if need be.
      break;  // the threads there are do the rest
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  // Read without the lock, since the joins above have ended all the other threads. The joins also
  // keep f and the local state alive for as long as a thread uses them.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

// The pending elements' entries are counted per node first, then written into one array in
// the order of adding and handed to the nodes. A node takes part when its list is still empty
// and the node table has it at its identifier; every other node (a list already filled, a far
// identifier, a node of another storage) has its entries appended one by one, in the same
// order. Elements are read side by side in chunks; the array is filled side by side in ranges
// of nodes, each range walking all elements in order, so each list keeps the order of adding.
void KMDataMeshHub::flushBulk() {
  // The functions that remove or change elements call this first, also with no bulk build open, so
  // an empty list must cost next to nothing.
  if (myPending.empty()) return;
  const std::size_t span = myNodeIDFactory->dense_size();
  const std::size_t nElems = myPending.size();
  // SIZE_MAX stands for a node whose entries are appended singly. The answer for a node stays the
  // same during the first pass, because no inverse list changes until the second; so its entries
  // go either wholly into the array or wholly into `others`.
  auto slotOf = [this, span](const KMDataMeshNode* n) -> std::size_t {
    const long id = n->get_id();
    if (id < 1 || std::size_t(id) > span || !n->is_inverse_elem_empty() ||
        myNodeIDFactory->get_mesh_element(int(id)) != n)
      return SIZE_MAX;
    return std::size_t(id) - 1;
  };
  constexpr std::size_t kChunk = 16384;
  // Rounds up: 40000 elements give (40000 + 16383) / 16384 = 3 chunks, the last one shorter.
  const std::size_t nChunks = (nElems + kChunk - 1) / kChunk;
  // What one part of the first pass writes down. Chunk c holds the elements from c * kChunk on, so
  // reading the chunks by index gives back the order of adding, whichever thread filled them.
  struct Chunk {
    std::vector<std::uint32_t> slots;  // the entries that go to the array, element by element
    std::vector<std::uint32_t> per;    // how many of them each element has
    std::vector<std::pair<const KMDataMeshElem*, const KMDataMeshNode*>> others;
  };
  std::vector<Chunk> chunks(nChunks);
  std::vector<std::uint32_t> counts(span, 0);
  onWorkers(nChunks, [&](std::size_t c) {
    Chunk& chunk = chunks[c];
    const std::size_t from = c * kChunk, to = std::min(nElems, from + kChunk);
    chunk.per.reserve(to - from);
    // Four entries per element is an estimate to save reallocations; elements with more nodes make
    // the vector grow.
    chunk.slots.reserve(4 * (to - from));
    for (std::size_t i = from; i < to; ++i) {
      const KMDataMeshElem* e = myPending[i];
      std::uint32_t taken = 0;
      forEachDistinctNode(e, false, [&](const KMDataMeshNode* n) {
        const std::size_t slot = slotOf(n);
        if (slot == SIZE_MAX) {
          chunk.others.emplace_back(e, n);
          return;
        }
        chunk.slots.push_back(std::uint32_t(slot));
        // Neighbouring elements in different chunks share nodes, so two threads may raise the same
        // count. Relaxed order is enough, because the sums are read only after onWorkers has
        // joined its threads.
        std::atomic_ref<std::uint32_t>(counts[slot]).fetch_add(1, std::memory_order_relaxed);
        ++taken;
      });
      chunk.per.push_back(taken);
    }
  });
  std::vector<std::size_t> start(span + 1, 0);
  // Running sums give each node its stretch of the array: counts 2, 0, 3 make start 0, 2, 2, 5.
  // The node in slot 2 gets places 2 to 4, and the last sum is the total of 5.
  for (std::size_t k = 0; k < span; ++k) start[k + 1] = start[k] + counts[k];
  const std::size_t total = start[span];
  std::unique_ptr<const KMDataMeshElem*[]> entries(total ? new const KMDataMeshElem*[total]
                                                         : nullptr);
  std::vector<KMDataMeshElem*> pending;
  // Taken out of the member after the large array has been allocated: if that or the first pass
  // throws, myPending still has the elements and a later flush can list them.
  pending.swap(myPending);
  // Ranges of nodes with about as many entries each.
  const std::size_t nRanges = total < 65536 ? 1 : 8;
  std::vector<std::size_t> bounds{0};
  for (std::size_t r = 1; r < nRanges; ++r)
    bounds.push_back(std::size_t(
        std::lower_bound(start.begin(), start.end() - 1, total / nRanges * r) - start.begin()));
  bounds.push_back(span);
  // The counts have done their work in start and are now reused as fill positions. At the end of
  // the second pass each holds its former value again, which is the length passed to the node.
  std::fill(counts.begin(), counts.end(), 0u);
  onWorkers(nRanges, [&](std::size_t r) {
    // A slot lies in exactly one range, so one thread writes its count, its stretch of the array
    // and its node, and no atomics are needed in this pass.
    const std::size_t lo = bounds[r], hi = std::max(lo, bounds[r + 1]);
    std::size_t i = 0;
    for (const Chunk& chunk : chunks) {
      // The slots of a chunk follow one another element by element, and `per` says how many belong
      // to the next one. The pointer and the index i must move on for entries outside the range
      // and for elements with none as well, or later entries would be credited to the wrong
      // element.
      const std::uint32_t* slot = chunk.slots.data();
      for (const std::uint32_t taken : chunk.per) {
        const KMDataMeshElem* e = pending[i++];
        for (std::uint32_t t = 0; t < taken; ++t, ++slot)
          if (*slot >= lo && *slot < hi) entries[start[*slot] + counts[*slot]++] = e;
      }
    }
    // The nodes get their lists after the range has been filled. Slot k belongs to identifier k +
    // 1, and slotOf made sure that the table has the counted node there.
    for (std::size_t k = lo; k < hi; ++k)
      if (counts[k])
        static_cast<const KMDataMeshNode*>(myNodeIDFactory->get_mesh_element(int(k + 1)))
            ->adopt_inverse_elems(entries.get() + start[k], counts[k]);
  });
  // The storage keeps the array alive because the nodes were handed stretches of it. destroyAll
  // lets it go after the nodes are destroyed.
  if (entries) myInverseArrays.push_back(std::move(entries));
  // Done on one thread, since elements of different chunks may name the same node. Going through
  // the chunks by index keeps the order of adding in these lists too.
  for (const Chunk& chunk : chunks)
    for (const auto& [e, n] : chunk.others) n->append_inverse_elem(e);
}

namespace {
// How the bulk adder makes one record in a pooled block: the block size and the constructor.
struct BulkMaker {
  // Zero bytes and a null `make` stand for a kind or node count that has no bulk way;
  // add_elements_in_bulk tests `make` before it uses the size.
  std::size_t bytes = 0;
  KMDataMeshElem* (*make)(void* block, const KMDataMeshNode* const* v) = nullptr;
};

// Wraps the constructors in one signature so that their addresses fit BulkMaker::make.
// Instantiated for 4, 5, 6 and 8 nodes; the block has to be large enough for a KMDataVolumeByNodes
// and v has to hold N nodes.
template <int N>
KMDataMeshElem* makeVolumeByNodes(void* b, const KMDataMeshNode* const* v) {
  if constexpr (N == 4) return ::new (b) KMDataVolumeByNodes(v[0], v[1], v[2], v[3]);
  if constexpr (N == 5) return ::new (b) KMDataVolumeByNodes(v[0], v[1], v[2], v[3], v[4]);
  if constexpr (N == 6) return ::new (b) KMDataVolumeByNodes(v[0], v[1], v[2], v[3], v[4], v[5]);
  if constexpr (N == 8)
    return ::new (b) KMDataVolumeByNodes(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

// The quadratic record is built from a vector, so each element costs a temporary copy of its N
// pointers and may throw when memory runs out; add_elements_in_bulk undoes its work in that case.
template <int N>
KMDataMeshElem* makeVolumeQuad(void* b, const KMDataMeshNode* const* v) {
  return ::new (b) KMDataVolumeQuadByNodes(std::vector<const KMDataMeshNode*>(v, v + N));
}

// Pairs each supported kind and node count with the size of the class built and a function that
// builds it in place. The size has to be that of the very class constructed, because the blocks
// are cut to it. The classes are the ones addFaceByNodes and addVolumeByNodes use outside the seed
// modes, so bulk and single adding give like records.
BulkMaker bulkMaker(KMDataElemType kind, int n) {
  if (kind == KMDataElem_Face) {
    switch (n) {
      case 3:
        return {sizeof(KMDataFaceByNodes), [](void* b, const KMDataMeshNode* const* v) -> KMDataMeshElem* {
                  return ::new (b) KMDataFaceByNodes(v[0], v[1], v[2]);
                }};
      case 4:
        return {sizeof(KMDataFaceByNodes), [](void* b, const KMDataMeshNode* const* v) -> KMDataMeshElem* {
                  return ::new (b) KMDataFaceByNodes(v[0], v[1], v[2], v[3]);
                }};
      case 6:
        return {sizeof(KMDataFaceQuadByNodes), [](void* b, const KMDataMeshNode* const* v) -> KMDataMeshElem* {
                  return ::new (b) KMDataFaceQuadByNodes(v[0], v[1], v[2], v[3], v[4], v[5]);
                }};
      case 8:
        return {sizeof(KMDataFaceQuadByNodes), [](void* b, const KMDataMeshNode* const* v) -> KMDataMeshElem* {
                  return ::new (b) KMDataFaceQuadByNodes(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
                }};
      default:
        return {};
    }
  }
  // Edges and the other kinds have no bulk way; the caller gets false and has to add them one by
  // one.
  if (kind != KMDataElem_Volume) return {};
  switch (n) {
    case 4: return {sizeof(KMDataVolumeByNodes), makeVolumeByNodes<4>};
    case 5: return {sizeof(KMDataVolumeByNodes), makeVolumeByNodes<5>};
    case 6: return {sizeof(KMDataVolumeByNodes), makeVolumeByNodes<6>};
    case 8: return {sizeof(KMDataVolumeByNodes), makeVolumeByNodes<8>};
    case 10: return {sizeof(KMDataVolumeQuadByNodes), makeVolumeQuad<10>};
    case 13: return {sizeof(KMDataVolumeQuadByNodes), makeVolumeQuad<13>};
    case 15: return {sizeof(KMDataVolumeQuadByNodes), makeVolumeQuad<15>};
    case 20: return {sizeof(KMDataVolumeQuadByNodes), makeVolumeQuad<20>};
    case 27: return {sizeof(KMDataVolumeQuadByNodes), makeVolumeQuad<27>};
    default: return {};
  }
}
}  // namespace

// The elements are split into parts of consecutive ones; each part makes its records in the
// blocks the pool handed out for it, binds their identifiers (distinct slots of the table) and
// writes them into the pending list at their place, so the order of adding is kept.
bool KMDataMeshHub::add_elements_in_bulk(KMDataElemType kind, int nodesPerElement,
                                         std::span<const int> nodeIds, std::span<const int> ids) {
  // Adds all the elements or none. False comes before anything was bound, counted or put into the
  // pending list, so the caller can fall back to adding singly. The identifiers have to ascend and
  // be free, which open_many checks.
  const std::size_t count = ids.size();
  // For 4 nodes per element and 3 identifiers there must be exactly 12 node identifiers: 13 also
  // gives 3 on division, but the remainder of 1 turns it down. Dividing instead of multiplying
  // cannot overflow. The seed modes and the mode with sets need work per element that this way
  // does not do.
  if (myBulkDepth == 0 || usesSets() || mySeedEdges || mySeedFaces || nodesPerElement < 1 ||
      nodeIds.size() / std::size_t(nodesPerElement) != count ||
      nodeIds.size() % std::size_t(nodesPerElement) != 0)
    return false;
  const BulkMaker maker = bulkMaker(kind, nodesPerElement);
  long long* tally = myInfo.tally_of(kind, nodesPerElement);
  if (!maker.make || !tally || maker.bytes > KMDataElementPool::kLargest) return false;
  if (count == 0) return true;
  const std::size_t nn = std::size_t(nodesPerElement);
  constexpr std::size_t kPart = 16384;
  // 100000 elements give (100000 + 16383) / 16384 = 7 parts. The limit of 64 makes the parts
  // larger for very large batches.
  const std::size_t parts = std::min<std::size_t>(64, (count + kPart - 1) / kPart);
  // The end of part k is computed like the start of part k + 1, so the parts meet without gap or
  // overlap: 100000 in 7 parts gives 0 to 14285, then 14285 to 28571, and so on up to 100000.
  auto range = [count, parts](std::size_t k) {
    return std::pair<std::size_t, std::size_t>(k * count / parts, (k + 1) * count / parts);
  };
  // Every node is there before anything changes.
  std::atomic<bool> missing{false};
  onWorkers(parts, [&](std::size_t k) {
    const auto [from, to] = range(k);
    // The shared flag stops the other parts soon after one finds a node missing. Relaxed reading
    // may let them run a little longer, which does no harm.
    for (std::size_t i = from * nn; i < to * nn && !missing.load(std::memory_order_relaxed); ++i)
      if (!look_for_node(nodeIds[i])) missing = true;
  });
  // open_many also grows the table to cover the new identifiers. That has to happen here, on one
  // thread, since bind_opened writes into the slots without checking or resizing.
  if (missing || !myElementIDFactory->open_many(ids.data(), count)) return false;
  std::vector<KMDataElementPool::BlockRun> runs;
  KMDataElementPool::allocate_blocks(maker.bytes, count, runs);
  const std::size_t stride = KMDataElementPool::block_bytes(maker.bytes);
  // The block of element i: runs are walked from the one holding the part's first element.
  std::vector<std::size_t> runStart(runs.size() + 1, 0);
  // Runs of 10 and 5 blocks give the starts 0, 10, 15, the last one being the number of blocks.
  for (std::size_t r = 0; r < runs.size(); ++r) runStart[r + 1] = runStart[r] + runs[r].count;
  // With those starts, element 12 lies in run 1, two strides after its first block. The cursor r
  // belongs to the caller and moves forward only, so i must not fall from one call to the next and
  // must stay below count.
  auto blockOf = [&](std::size_t i, std::size_t& r) -> char* {
    while (i >= runStart[r + 1]) ++r;
    return runs[r].first + (i - runStart[r]) * stride;
  };
  const std::size_t pendingFrom = myPending.size();
  try {
    // Sized before the threads start, so each can write to its own places without the vector
    // moving. If this throws, no record has been built yet and the blocks go straight back to the
    // pool.
    myPending.resize(pendingFrom + count);
  } catch (...) {
    for (std::size_t i = 0, r = 0; i < count; ++i) KMDataElementPool::release(blockOf(i, r), maker.bytes);
    throw;
  }
  // Tells the undoing below how far each part came. One thread writes a given entry, and the
  // entries are read after the threads have been joined.
  std::vector<std::size_t> made(parts, 0);
  KMDataMeshElemIDGen* table = myElementIDFactory;
  try {
    onWorkers(parts, [&](std::size_t k) {
      const auto [from, to] = range(k);
      // Large enough for the biggest count bulkMaker accepts, which is 27.
      const KMDataMeshNode* v[32];
      // Finds the last run that starts at or before the part's first element: with starts 0, 10,
      // 15 and from = 10, upper_bound stops at index 2 and r becomes 1.
      std::size_t r = std::size_t(std::upper_bound(runStart.begin(), runStart.end(), from) - runStart.begin()) - 1;
      for (std::size_t i = from; i < to; ++i) {
        const int* nodeId = nodeIds.data() + i * nn;
        // Cannot come out null, because all the nodes were looked up above and nothing has been
        // removed since.
        for (std::size_t j = 0; j < nn; ++j) v[j] = look_for_node(nodeId[j]);
        KMDataMeshElem* e = maker.make(blockOf(i, r), v);
        table->bind_opened(ids[i], e, kind);
        myPending[pendingFrom + i] = e;
        // Raised last, so a constructor that throws leaves its element uncounted. The undoing then
        // returns that block to the pool instead of deleting a record that was never finished.
        ++made[k];
      }
    });
  } catch (...) {
    // A part ran out of memory: what the parts made is undone, the other blocks go back.
    for (std::size_t k = 0; k < parts; ++k) {
      const auto [from, to] = range(k);
      std::size_t r = std::size_t(std::upper_bound(runStart.begin(), runStart.end(), from) - runStart.begin()) - 1;
      for (std::size_t i = from; i < to; ++i) {
        // The finished records come first in each part. They are unbound and then deleted as
        // objects, while blocks without a record are only released. A part that was never started
        // has made[k] == 0 and releases all its blocks. The cursor r is left behind by the first
        // branch and catches up inside blockOf.
        if (i < from + made[k]) {
          table->unbind_opened(ids[i]);
          delete myPending[pendingFrom + i];
        } else {
          KMDataElementPool::release(blockOf(i, r), maker.bytes);
        }
      }
    }
    // Cuts off this batch alone; elements that were pending before stay listed for the flush.
    myPending.resize(pendingFrom);
    throw;
  }
  // The identifiers ascend, so the first and last are the smallest and largest that the table
  // needs for its extremes. The tally follows only now, when nothing can fail any more.
  table->close_many(count, ids.front(), ids.back());
  *tally += (long long)count;
  return true;
}

// The last step shared by the functions that add one element. It takes over `elem`: if the
// identifier is taken or not positive, the element is deleted and null returned. An exhausted
// generator, which draws 0, ends here in the same way. The set and tally are touched after success
// only, so they agree with what was registered.
template <class E, class SET>
E* KMDataMeshHub::bindNew(E* elem, int id, SET& set, long long& tally) {
  if (!registerNew(id, elem)) {
    delete elem;
    return nullptr;
  }
  if (usesSets()) set.Add(elem);
  ++tally;
  return elem;
}

namespace {
// A map grows to `more` entries beyond what it holds, when it has fewer buckets than that.
template <class MAP>
void makeRoom(MAP& map, long long more) {
  if (more < 1) return;
  // The sum is formed as long long and capped, so a huge request cannot overflow the int that
  // ReSize takes. A map with 100 entries and 101 buckets asked for 50 more wants 150 and is
  // resized; asked for 1 more it wants 101 and stays as it is.
  const long long want = std::min<long long>(INT_MAX / 2, map.Extent() + more);
  if (want > map.NbBuckets()) map.ReSize(int(want));
}
}  // namespace

void KMDataMeshHub::reserve(long long nodes, long long edges, long long faces, long long volumes) {
  // The numbers are hints on top of what is there, not limits. In the mode without sets, the
  // tables and the pending list are all that needs room.
  if (usesSets()) {
    makeRoom(myNodes, nodes);
    makeRoom(myEdges, edges);
    makeRoom(myFaces, faces);
    makeRoom(myVolumes, volumes);
  }
  myNodeIDFactory->reserve(nodes);
  // Negative numbers count as zero, so that one of them cannot eat into the others: -1 edges, 200
  // faces and 50 volumes reserve 250 places.
  const long long elements = std::max(0LL, edges) + std::max(0LL, faces) + std::max(0LL, volumes);
  myElementIDFactory->reserve(elements);
  if (in_bulk() && !usesSets())
    myPending.reserve(std::size_t(std::min<long long>(INT_MAX / 2, (long long)myPending.size() + elements)));
}

KMDataMeshNode* KMDataMeshHub::add_node_and_id(double x, double y, double z, int id) {
  // Checked before the node is made, so the common refusals cost no allocation. The binding below
  // has the last word.
  if (id < 1 || myNodeIDFactory->get_mesh_element(id)) return nullptr;
  KMDataMeshNode* node = new KMDataMeshNode(x, y, z, myListPool);
  if (!myNodeIDFactory->bind_elem_ID(id, node)) {
    delete node;
    return nullptr;
  }
  // The set and the count follow a successful binding, and a refused node leaves no trace. The
  // node itself got its identifier in bind_elem_ID.
  if (usesSets()) myNodes.Add(node);
  ++myInfo.nbNodes;
  return node;
}

KMDataMeshNode* KMDataMeshHub::add_node(double x, double y, double z) {
  const int id = myNodeIDFactory->get_unique_id();
  // 0 means that the generator has no identifier left.
  if (id == 0) return nullptr;
  return KMDataMeshHub::add_node_and_id(x, y, z, id);
}

// Edges

KMDataEdge* KMDataMeshHub::add_edge_and_id(int n1, int n2, int id) {
  const KMDataMeshNode* n[2];
  // Both nodes have to be found, or nothing is made. The qualified name calls the version of this
  // class, even where a derived class has its own.
  return resolve({n1, n2}, n) ? KMDataMeshHub::add_edge_and_id(n[0], n[1], id) : nullptr;
}

KMDataEdge* KMDataMeshHub::add_edge_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                           int id) {
  // Tested before the edge is made, as registering it would otherwise leave out a missing node
  // without notice.
  if (!n1 || !n2) return nullptr;
  return bindNew(new KMDataEdge(n1, n2), id, myEdges, myInfo.nbEdges);
}

KMDataEdge* KMDataMeshHub::add_edge(const KMDataMeshNode* n1, const KMDataMeshNode* n2) {
  return KMDataMeshHub::add_edge_and_id(n1, n2, myElementIDFactory->get_unique_id());
}

KMDataEdge* KMDataMeshHub::add_edge_and_id(int n1, int n2, int n12, int id) {
  const KMDataMeshNode* n[3];
  return resolve({n1, n2, n12}, n) ? KMDataMeshHub::add_edge_and_id(n[0], n[1], n[2], id) : nullptr;
}

KMDataEdge* KMDataMeshHub::add_edge_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                           const KMDataMeshNode* n12, int id) {
  if (!n1 || !n2 || !n12) return nullptr;
  // The cast makes bindNew work with the base type, so plain and quadratic edges share one
  // instantiation, the set myEdges and the return type; the tally alone tells them apart.
  return bindNew(static_cast<KMDataEdge*>(new KMDataEdgeQuadratic(n1, n2, n12)), id, myEdges,
                 myInfo.nbQuadEdges);
}

KMDataEdge* KMDataMeshHub::add_edge(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                    const KMDataMeshNode* n12) {
  return KMDataMeshHub::add_edge_and_id(n1, n2, n12, myElementIDFactory->get_unique_id());
}

// Balls

KMDataBall* KMDataMeshHub::add_ball_and_id(int nodeId, int id) {
  const KMDataMeshNode* n = look_for_node(nodeId);
  return n ? KMDataMeshHub::add_ball_and_id(n, id) : nullptr;
}

KMDataBall* KMDataMeshHub::add_ball_and_id(const KMDataMeshNode* node, int id) {
  if (!node) return nullptr;
  return bindNew(new KMDataBall(node), id, myBalls, myInfo.nbBalls);
}

// Faces

KMDataFace* KMDataMeshHub::addFaceByNodes(std::span<const KMDataMeshNode* const> nodes, int id) {
  // The point where the node-based ways of adding a triangle or quadrangle, plain or with
  // mid-nodes, come together. The number of nodes alone decides which kind is made.
  if (anyNull(nodes)) return nullptr;
  const std::size_t n = nodes.size();
  if (mySeedEdges) {
    // A face built on edges has three or four of them here, so faces with mid-nodes are refused in
    // this mode.
    if (n != 3 && n != 4) return nullptr;
    std::vector<const KMDataEdge*> edges;
    // The remainder closes the ring: for a triangle the pairs are 0-1, 1-2 and 2-0. Edges already
    // there are shared with neighbouring faces; new ones get no identifier, and they stay even if
    // the face is then refused.
    for (std::size_t k = 0; k < n; ++k)
      edges.push_back(find_or_make_edge(nodes[k], nodes[(k + 1) % n]));
    KMDataFace* face = n == 3 ? new KMDataFaceByEdges(edges[0], edges[1], edges[2])
                              : new KMDataFaceByEdges(edges[0], edges[1], edges[2], edges[3]);
    // Both arms are members of myInfo, so the choice yields a reference to the tally itself, which
    // bindNew can raise.
    return bindNew(face, id, myFaces, n == 3 ? myInfo.nbTriangles : myInfo.nbQuadrangles);
  }
  const KMDataMeshNode* const* v = nodes.data();
  // A count such as 5 or 7 gives null here; polygons with any number of corners from three up go
  // through add_poly_face.
  switch (n) {
    case 3:
      return bindNew(static_cast<KMDataFace*>(new KMDataFaceByNodes(v[0], v[1], v[2])), id, myFaces,
                     myInfo.nbTriangles);
    case 4:
      return bindNew(static_cast<KMDataFace*>(new KMDataFaceByNodes(v[0], v[1], v[2], v[3])), id,
                     myFaces, myInfo.nbQuadrangles);
    case 6:
      return bindNew(
          static_cast<KMDataFace*>(new KMDataFaceQuadByNodes(v[0], v[1], v[2], v[3], v[4], v[5])),
          id, myFaces, myInfo.nbQuadTriangles);
    case 8:
      return bindNew(static_cast<KMDataFace*>(
                         new KMDataFaceQuadByNodes(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7])),
                     id, myFaces, myInfo.nbQuadQuadrangles);
    default:
      return nullptr;
  }
}

// The face functions taking node identifiers are thin: resolve turns the numbers into nodes, an
// unknown number gives null before anything is made, and addFaceByNodes does the rest.
KMDataFace* KMDataMeshHub::add_face_and_id(int n1, int n2, int n3, int id) {
  const KMDataMeshNode* n[3];
  return resolve({n1, n2, n3}, n) ? addFaceByNodes(n, id) : nullptr;
}
KMDataFace* KMDataMeshHub::add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                           const KMDataMeshNode* n3, int id) {
  return addFaceByNodes({n1, n2, n3}, id);
}
KMDataFace* KMDataMeshHub::add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                    const KMDataMeshNode* n3) {
  return addFaceByNodes({n1, n2, n3}, myElementIDFactory->get_unique_id());
}
KMDataFace* KMDataMeshHub::add_face_and_id(int n1, int n2, int n3, int n4, int id) {
  const KMDataMeshNode* n[4];
  return resolve({n1, n2, n3, n4}, n) ? addFaceByNodes(n, id) : nullptr;
}
KMDataFace* KMDataMeshHub::add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                           const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                           int id) {
  return addFaceByNodes({n1, n2, n3, n4}, id);
}
KMDataFace* KMDataMeshHub::add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                    const KMDataMeshNode* n3, const KMDataMeshNode* n4) {
  return addFaceByNodes({n1, n2, n3, n4}, myElementIDFactory->get_unique_id());
}

KMDataFace* KMDataMeshHub::add_face_and_id(const KMDataEdge* e1, const KMDataEdge* e2,
                                           const KMDataEdge* e3, int id) {
  // A face can be built on given edges only while the storage keeps edges as parts of faces;
  // otherwise the answer is null.
  if (!mySeedEdges || !e1 || !e2 || !e3) return nullptr;
  return bindNew(static_cast<KMDataFace*>(new KMDataFaceByEdges(e1, e2, e3)), id, myFaces,
                 myInfo.nbTriangles);
}
KMDataFace* KMDataMeshHub::add_face(const KMDataEdge* e1, const KMDataEdge* e2,
                                    const KMDataEdge* e3) {
  // Tested before an identifier is drawn, so a refused call outside this mode does not use one up.
  if (!mySeedEdges) return nullptr;
  return KMDataMeshHub::add_face_and_id(e1, e2, e3, myElementIDFactory->get_unique_id());
}
KMDataFace* KMDataMeshHub::add_face_and_id(const KMDataEdge* e1, const KMDataEdge* e2,
                                           const KMDataEdge* e3, const KMDataEdge* e4, int id) {
  if (!mySeedEdges || !e1 || !e2 || !e3 || !e4) return nullptr;
  return bindNew(static_cast<KMDataFace*>(new KMDataFaceByEdges(e1, e2, e3, e4)), id, myFaces,
                 myInfo.nbQuadrangles);
}
KMDataFace* KMDataMeshHub::add_face(const KMDataEdge* e1, const KMDataEdge* e2,
                                    const KMDataEdge* e3, const KMDataEdge* e4) {
  if (!mySeedEdges) return nullptr;
  return KMDataMeshHub::add_face_and_id(e1, e2, e3, e4, myElementIDFactory->get_unique_id());
}

KMDataFace* KMDataMeshHub::add_face_and_id(int n1, int n2, int n3, int n12, int n23, int n31,
                                           int id) {
  const KMDataMeshNode* n[6];
  return resolve({n1, n2, n3, n12, n23, n31}, n) ? addFaceByNodes(n, id) : nullptr;
}
KMDataFace* KMDataMeshHub::add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                           const KMDataMeshNode* n3, const KMDataMeshNode* n12,
                                           const KMDataMeshNode* n23, const KMDataMeshNode* n31,
                                           int id) {
  return addFaceByNodes({n1, n2, n3, n12, n23, n31}, id);
}
KMDataFace* KMDataMeshHub::add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                    const KMDataMeshNode* n3, const KMDataMeshNode* n12,
                                    const KMDataMeshNode* n23, const KMDataMeshNode* n31) {
  return addFaceByNodes({n1, n2, n3, n12, n23, n31}, myElementIDFactory->get_unique_id());
}
KMDataFace* KMDataMeshHub::add_face_and_id(int n1, int n2, int n3, int n4, int n12, int n23,
                                           int n34, int n41, int id) {
  const KMDataMeshNode* n[8];
  return resolve({n1, n2, n3, n4, n12, n23, n34, n41}, n) ? addFaceByNodes(n, id) : nullptr;
}
KMDataFace* KMDataMeshHub::add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                           const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                           const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                                           const KMDataMeshNode* n34, const KMDataMeshNode* n41,
                                           int id) {
  return addFaceByNodes({n1, n2, n3, n4, n12, n23, n34, n41}, id);
}
KMDataFace* KMDataMeshHub::add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                    const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                    const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                                    const KMDataMeshNode* n34, const KMDataMeshNode* n41) {
  return addFaceByNodes({n1, n2, n3, n4, n12, n23, n34, n41}, myElementIDFactory->get_unique_id());
}

// Volumes

KMDataVolume* KMDataMeshHub::addVolumeByNodes(std::span<const KMDataMeshNode* const> nodes, int id) {
  // Common end of the functions that add a volume by nodes. The node count decides the kind: 4, 5,
  // 6 and 8 are the plain volumes, and the counts with mid-nodes are left to
  // KMDataVolumeQuadByNodes.
  if (anyNull(nodes)) return nullptr;
  const int n = int(nodes.size());
  const KMDataMeshNode* const* v = nodes.data();
  if (n == 4 || n == 5 || n == 6 || n == 8) {
    if (mySeedFaces) {
      // Built on its faces: each face of the kind, found or made.
      const KMDataCellUtility::VolumeType type = KMDataCellUtility::get_element_type(n);
      std::vector<const KMDataFace*> faces;
      // A tetrahedron gives four triangles and a hexahedron six quadrangles. `row` holds positions
      // within v, so v[row[0]] is the first node of the face. Faces that a neighbouring volume
      // already has are found again and shared.
      for (int f = 0; f < KMDataCellUtility::get_number_of_faces(type); ++f) {
        const int* row = KMDataCellUtility::get_facenodes_indices(type, f, false);
        if (KMDataCellUtility::get_facenodes_count(type, f) == 3)
          faces.push_back(find_or_make_face(v[row[0]], v[row[1]], v[row[2]]));
        else
          faces.push_back(find_or_make_face(v[row[0]], v[row[1]], v[row[2]], v[row[3]]));
      }
      return addVolumeByFaces(faces, id);
    }
    // Comes after the branch for seed faces: with both modes on, the volume is built on faces, and
    // make_triangle and make_quadrangle build those on edges in turn.
    if (mySeedEdges) return nullptr;
    KMDataVolume* vol = nullptr;
    // Chosen together with the class below, so the record and its count cannot get out of step.
    // The default branch is the count of 8, the last one the outer test lets through.
    long long* tally = nullptr;
    switch (n) {
      case 4:
        vol = new KMDataVolumeByNodes(v[0], v[1], v[2], v[3]), tally = &myInfo.nbTetras;
        break;
      case 5:
        vol = new KMDataVolumeByNodes(v[0], v[1], v[2], v[3], v[4]), tally = &myInfo.nbPyramids;
        break;
      case 6:
        vol = new KMDataVolumeByNodes(v[0], v[1], v[2], v[3], v[4], v[5]), tally = &myInfo.nbPrisms;
        break;
      default:
        vol = new KMDataVolumeByNodes(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]),
        tally = &myInfo.nbHexas;
        break;
    }
    return bindNew(vol, id, myVolumes, *tally);
  }
  // The node count is checked before the record is made; tally_of then gives the count that
  // belongs to this number of nodes.
  if (!KMDataVolumeQuadByNodes::is_valid_count(n) || mySeedFaces) return nullptr;
  return bindNew(static_cast<KMDataVolume*>(new KMDataVolumeQuadByNodes(std::vector<const KMDataMeshNode*>(nodes.begin(), nodes.end()))), id, myVolumes,
                 *myInfo.tally_of(KMDataElem_Volume, n));
}

KMDataVolume* KMDataMeshHub::addVolumeByFaces(const std::vector<const KMDataFace*>& faces, int id) {
  if (!mySeedFaces) return nullptr;
  // Checked before the volume is made: a null can come straight from the callers that pass faces.
  for (const KMDataFace* f : faces)
    if (!f) return nullptr;
  const std::size_t n = faces.size();
  // The number of faces picks the constructor and the tally; numbers other than 4, 5 and 6 are
  // refused before anything was made.
  KMDataVolume* vol;
  long long* tally;
  if (n == 4) {
    vol = new KMDataVolumeByFaces(faces[0], faces[1], faces[2], faces[3]);
    tally = &myInfo.nbTetras;
  } else if (n == 5) {
    vol = new KMDataVolumeByFaces(faces[0], faces[1], faces[2], faces[3], faces[4]);
    tally = &myInfo.nbPyramids;
  } else if (n == 6) {
    vol = new KMDataVolumeByFaces(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
    tally = &myInfo.nbHexas;
  } else {
    return nullptr;
  }
  // Unlike the way by nodes, an identifier that is taken or not positive is replaced by a drawn
  // one instead of refused, so the volume may carry another number than asked for. If the
  // generator is exhausted, the 0 makes bindNew delete the volume and return null.
  if (id < 1 || myElementIDFactory->get_mesh_element(id)) id = myElementIDFactory->get_unique_id();
  return bindNew(vol, id, myVolumes, *tally);
}

namespace {
// The drawn identifier goes back when the volume could not be made.
template <class F>
KMDataVolume* withDrawnId(KMDataMeshElemIDGen* gen, F&& make) {
  // With no identifier left `make` is not called at all. Otherwise `make` gets the number before
  // it is bound, and without the release below a refused volume would leave a gap in the
  // numbering.
  const int id = gen->get_unique_id();
  if (id == 0) return nullptr;
  KMDataVolume* v = make(id);
  if (!v) gen->clear_ids(id);
  return v;
}
}  // namespace

// The volume functions that follow differ in the number of nodes and in how they are given. Those
// with node identifiers resolve them first, those without an identifier for the volume draw one
// through withDrawnId, and all three forms end in addVolumeByNodes.
KMDataVolume* KMDataMeshHub::add_volume_and_id(int n1, int n2, int n3, int n4, int id) {
  const KMDataMeshNode* n[4];
  return resolve({n1, n2, n3, n4}, n) ? addVolumeByNodes(n, id) : nullptr;
}
KMDataVolume* KMDataMeshHub::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               int id) {
  return addVolumeByNodes({n1, n2, n3, n4}, id);
}
KMDataVolume* KMDataMeshHub::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4) {
  // The lambda captures by reference, which is fine because withDrawnId calls it before returning.
  return withDrawnId(myElementIDFactory, [&](int id) {
    return addVolumeByNodes({n1, n2, n3, n4}, id);
  });
}
KMDataVolume* KMDataMeshHub::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int id) {
  const KMDataMeshNode* n[5];
  return resolve({n1, n2, n3, n4, n5}, n) ? addVolumeByNodes(n, id) : nullptr;
}
KMDataVolume* KMDataMeshHub::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               const KMDataMeshNode* n5, int id) {
  return addVolumeByNodes({n1, n2, n3, n4, n5}, id);
}
KMDataVolume* KMDataMeshHub::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n5) {
  return withDrawnId(myElementIDFactory, [&](int id) {
    return addVolumeByNodes({n1, n2, n3, n4, n5}, id);
  });
}
KMDataVolume* KMDataMeshHub::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6,
                                               int id) {
  const KMDataMeshNode* n[6];
  return resolve({n1, n2, n3, n4, n5, n6}, n) ? addVolumeByNodes(n, id) : nullptr;
}
KMDataVolume* KMDataMeshHub::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                               int id) {
  return addVolumeByNodes({n1, n2, n3, n4, n5, n6}, id);
}
KMDataVolume* KMDataMeshHub::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n5, const KMDataMeshNode* n6) {
  return withDrawnId(myElementIDFactory, [&](int id) {
    return addVolumeByNodes({n1, n2, n3, n4, n5, n6}, id);
  });
}
KMDataVolume* KMDataMeshHub::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6,
                                               int n7, int n8, int id) {
  const KMDataMeshNode* n[8];
  return resolve({n1, n2, n3, n4, n5, n6, n7, n8}, n) ? addVolumeByNodes(n, id) : nullptr;
}
KMDataVolume* KMDataMeshHub::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                               const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                               int id) {
  return addVolumeByNodes({n1, n2, n3, n4, n5, n6, n7, n8}, id);
}
KMDataVolume* KMDataMeshHub::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                        const KMDataMeshNode* n7, const KMDataMeshNode* n8) {
  return withDrawnId(myElementIDFactory, [&](int id) {
    return addVolumeByNodes({n1, n2, n3, n4, n5, n6, n7, n8}, id);
  });
}

KMDataVolume* KMDataMeshHub::add_volume_and_id(const KMDataFace* f1, const KMDataFace* f2,
                                               const KMDataFace* f3, const KMDataFace* f4, int id) {
  // The faces are passed in the order given. addVolumeByFaces checks the mode and the null
  // pointers, and may pick another identifier than the one asked for.
  return addVolumeByFaces({f1, f2, f3, f4}, id);
}
KMDataVolume* KMDataMeshHub::add_volume(const KMDataFace* f1, const KMDataFace* f2,
                                        const KMDataFace* f3, const KMDataFace* f4) {
  // addVolumeByFaces would refuse as well; testing here saves drawing an identifier and handing it
  // back.
  if (!mySeedFaces) return nullptr;
  return withDrawnId(myElementIDFactory, [&](int id) {
    return addVolumeByFaces({f1, f2, f3, f4}, id);
  });
}
KMDataVolume* KMDataMeshHub::add_volume_and_id(const KMDataFace* f1, const KMDataFace* f2,
                                               const KMDataFace* f3, const KMDataFace* f4,
                                               const KMDataFace* f5, int id) {
  return addVolumeByFaces({f1, f2, f3, f4, f5}, id);
}
KMDataVolume* KMDataMeshHub::add_volume(const KMDataFace* f1, const KMDataFace* f2,
                                        const KMDataFace* f3, const KMDataFace* f4,
                                        const KMDataFace* f5) {
  if (!mySeedFaces) return nullptr;
  return withDrawnId(myElementIDFactory, [&](int id) {
    return addVolumeByFaces({f1, f2, f3, f4, f5}, id);
  });
}
KMDataVolume* KMDataMeshHub::add_volume_and_id(const KMDataFace* f1, const KMDataFace* f2,
                                               const KMDataFace* f3, const KMDataFace* f4,
                                               const KMDataFace* f5, const KMDataFace* f6, int id) {
  return addVolumeByFaces({f1, f2, f3, f4, f5, f6}, id);
}
KMDataVolume* KMDataMeshHub::add_volume(const KMDataFace* f1, const KMDataFace* f2,
                                        const KMDataFace* f3, const KMDataFace* f4,
                                        const KMDataFace* f5, const KMDataFace* f6) {
  if (!mySeedFaces) return nullptr;
  return withDrawnId(myElementIDFactory, [&](int id) {
    return addVolumeByFaces({f1, f2, f3, f4, f5, f6}, id);
  });
}

KMDataVolume* KMDataMeshHub::add_volume_and_id(int n1, int n2, int n3, int n4, int n12, int n23,
                                               int n31, int n14, int n24, int n34, int id) {
  const KMDataMeshNode* n[10];
  return resolve({n1, n2, n3, n4, n12, n23, n31, n14, n24, n34}, n) ? addVolumeByNodes(n, id)
                                                                    : nullptr;
}
KMDataVolume* KMDataMeshHub::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                                               const KMDataMeshNode* n31, const KMDataMeshNode* n14,
                                               const KMDataMeshNode* n24, const KMDataMeshNode* n34,
                                               int id) {
  // The corner nodes come first and the others after them, and this order goes unchanged into the
  // record. The look-ups without mid-nodes rely on the corners leading.
  return addVolumeByNodes({n1, n2, n3, n4, n12, n23, n31, n14, n24, n34}, id);
}
KMDataVolume* KMDataMeshHub::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                                        const KMDataMeshNode* n31, const KMDataMeshNode* n14,
                                        const KMDataMeshNode* n24, const KMDataMeshNode* n34) {
  return withDrawnId(myElementIDFactory, [&](int id) {
    return addVolumeByNodes({n1, n2, n3, n4, n12, n23, n31, n14, n24, n34}, id);
  });
}

KMDataVolume* KMDataMeshHub::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6,
                                               int n7, int n8, int n9, int n10, int n11, int n12,
                                               int n13, int id) {
  const KMDataMeshNode* n[13];
  return resolve({n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13}, n)
             ? addVolumeByNodes(n, id)
             : nullptr;
}

KMDataVolume* KMDataMeshHub::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                               const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                               const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                               const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                               const KMDataMeshNode* n13, int id) {
  return addVolumeByNodes({n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13}, id);
}

KMDataVolume* KMDataMeshHub::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                        const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                        const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                        const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                        const KMDataMeshNode* n13) {
  return withDrawnId(myElementIDFactory, [&](int id) {
    return addVolumeByNodes({n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13}, id);
  });
}

KMDataVolume* KMDataMeshHub::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6,
                                               int n7, int n8, int n9, int n10, int n11, int n12,
                                               int n13, int n14, int n15, int id) {
  const KMDataMeshNode* n[15];
  return resolve({n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15}, n)
             ? addVolumeByNodes(n, id)
             : nullptr;
}

KMDataVolume* KMDataMeshHub::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                               const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                               const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                               const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                               const KMDataMeshNode* n13, const KMDataMeshNode* n14,
                                               const KMDataMeshNode* n15, int id) {
  return addVolumeByNodes({n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15}, id);
}

KMDataVolume* KMDataMeshHub::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                        const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                        const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                        const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                        const KMDataMeshNode* n13, const KMDataMeshNode* n14,
                                        const KMDataMeshNode* n15) {
  return withDrawnId(myElementIDFactory, [&](int id) {
    return addVolumeByNodes({n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15}, id);
  });
}

KMDataVolume* KMDataMeshHub::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6,
                                               int n7, int n8, int n9, int n10, int n11, int n12,
                                               int n13, int n14, int n15, int n16, int n17, int n18,
                                               int n19, int n20, int id) {
  std::vector<const KMDataMeshNode*> n;
  // With a vector as the target the braces build the vector of identifiers for the other resolve,
  // which sizes its result itself. The shorter forms write into a fixed array instead.
  return resolve({n1,  n2,  n3,  n4,  n5,  n6,  n7,  n8,  n9,  n10,
                  n11, n12, n13, n14, n15, n16, n17, n18, n19, n20},
                 n)
             ? addVolumeByNodes(n, id)
             : nullptr;
}

KMDataVolume* KMDataMeshHub::add_volume_and_id(
    const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
    const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
    const KMDataMeshNode* n7, const KMDataMeshNode* n8, const KMDataMeshNode* n9,
    const KMDataMeshNode* n10, const KMDataMeshNode* n11, const KMDataMeshNode* n12,
    const KMDataMeshNode* n13, const KMDataMeshNode* n14, const KMDataMeshNode* n15,
    const KMDataMeshNode* n16, const KMDataMeshNode* n17, const KMDataMeshNode* n18,
    const KMDataMeshNode* n19, const KMDataMeshNode* n20, int id) {
  return addVolumeByNodes(
      {n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15, n16, n17, n18, n19, n20},
      id);
}

KMDataVolume* KMDataMeshHub::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                        const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                        const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                        const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                        const KMDataMeshNode* n13, const KMDataMeshNode* n14,
                                        const KMDataMeshNode* n15, const KMDataMeshNode* n16,
                                        const KMDataMeshNode* n17, const KMDataMeshNode* n18,
                                        const KMDataMeshNode* n19, const KMDataMeshNode* n20) {
  return withDrawnId(myElementIDFactory, [&](int id) {
    return addVolumeByNodes(
        {n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15, n16, n17, n18, n19, n20},
        id);
  });
}

KMDataVolume* KMDataMeshHub::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6,
                                               int n7, int n8, int n9, int n10, int n11, int n12,
                                               int n13, int n14, int n15, int n16, int n17, int n18,
                                               int n19, int n20, int n21, int n22, int n23, int n24,
                                               int n25, int n26, int n27, int id) {
  std::vector<const KMDataMeshNode*> n;
  return resolve({n1,  n2,  n3,  n4,  n5,  n6,  n7,  n8,  n9,  n10, n11, n12, n13, n14,
                  n15, n16, n17, n18, n19, n20, n21, n22, n23, n24, n25, n26, n27},
                 n)
             ? addVolumeByNodes(n, id)
             : nullptr;
}

KMDataVolume* KMDataMeshHub::add_volume_and_id(
    const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
    const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
    const KMDataMeshNode* n7, const KMDataMeshNode* n8, const KMDataMeshNode* n9,
    const KMDataMeshNode* n10, const KMDataMeshNode* n11, const KMDataMeshNode* n12,
    const KMDataMeshNode* n13, const KMDataMeshNode* n14, const KMDataMeshNode* n15,
    const KMDataMeshNode* n16, const KMDataMeshNode* n17, const KMDataMeshNode* n18,
    const KMDataMeshNode* n19, const KMDataMeshNode* n20, const KMDataMeshNode* n21,
    const KMDataMeshNode* n22, const KMDataMeshNode* n23, const KMDataMeshNode* n24,
    const KMDataMeshNode* n25, const KMDataMeshNode* n26, const KMDataMeshNode* n27, int id) {
  return addVolumeByNodes({n1,  n2,  n3,  n4,  n5,  n6,  n7,  n8,  n9,  n10, n11, n12, n13, n14,
                           n15, n16, n17, n18, n19, n20, n21, n22, n23, n24, n25, n26, n27},
                          id);
}

KMDataVolume* KMDataMeshHub::add_volume(
    const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
    const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
    const KMDataMeshNode* n7, const KMDataMeshNode* n8, const KMDataMeshNode* n9,
    const KMDataMeshNode* n10, const KMDataMeshNode* n11, const KMDataMeshNode* n12,
    const KMDataMeshNode* n13, const KMDataMeshNode* n14, const KMDataMeshNode* n15,
    const KMDataMeshNode* n16, const KMDataMeshNode* n17, const KMDataMeshNode* n18,
    const KMDataMeshNode* n19, const KMDataMeshNode* n20, const KMDataMeshNode* n21,
    const KMDataMeshNode* n22, const KMDataMeshNode* n23, const KMDataMeshNode* n24,
    const KMDataMeshNode* n25, const KMDataMeshNode* n26, const KMDataMeshNode* n27) {
  return withDrawnId(myElementIDFactory, [&](int id) {
    return addVolumeByNodes({n1,  n2,  n3,  n4,  n5,  n6,  n7,  n8,  n9,  n10, n11, n12, n13, n14,
                             n15, n16, n17, n18, n19, n20, n21, n22, n23, n24, n25, n26, n27},
                            id);
  });
}

// Takes the counts that add_volume_by_ids does not handle itself. The switch on the size also
// guards the indexing: n[k] is read in a case only when the list has more than k entries. Other
// sizes give null.
KMDataVolume* KMDataMeshHub::dispatchQuadraticIds(const std::vector<int>& n, int id) {
  switch (n.size()) {
    case 13:
      return add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10],
                               n[11], n[12], id);
    case 15:
      return add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10],
                               n[11], n[12], n[13], n[14], id);
    case 20:
      return add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10],
                               n[11], n[12], n[13], n[14], n[15], n[16], n[17], n[18], n[19], id);
    case 27:
      return add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10],
                               n[11], n[12], n[13], n[14], n[15], n[16], n[17], n[18], n[19], n[20],
                               n[21], n[22], n[23], n[24], n[25], n[26], id);
    default:
      return nullptr;
  }
}
// The node version of the same dispatch, with one addition: an identifier of 0 asks for a drawn
// one and goes to add_volume.
KMDataVolume* KMDataMeshHub::dispatchQuadraticNodes(const std::vector<const KMDataMeshNode*>& n,
                                                    int id) {
  switch (n.size()) {
    case 13:
      return id == 0 ? add_volume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10],
                                  n[11], n[12])
                     : add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9],
                                         n[10], n[11], n[12], id);
    case 15:
      return id == 0 ? add_volume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10],
                                  n[11], n[12], n[13], n[14])
                     : add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9],
                                         n[10], n[11], n[12], n[13], n[14], id);
    case 20:
      return id == 0 ? add_volume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10],
                                  n[11], n[12], n[13], n[14], n[15], n[16], n[17], n[18], n[19])
                     : add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9],
                                         n[10], n[11], n[12], n[13], n[14], n[15], n[16], n[17],
                                         n[18], n[19], id);
    case 27:
      return id == 0
                 ? add_volume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10],
                              n[11], n[12], n[13], n[14], n[15], n[16], n[17], n[18], n[19], n[20],
                              n[21], n[22], n[23], n[24], n[25], n[26])
                 : add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9],
                                     n[10], n[11], n[12], n[13], n[14], n[15], n[16], n[17], n[18],
                                     n[19], n[20], n[21], n[22], n[23], n[24], n[25], n[26], id);
    default:
      return nullptr;
  }
}

// Spreads a list over the overload with that many parameters. Here 0 does not ask for a drawn
// identifier: in the node-based ways it is passed on and the binding refuses it.
KMDataVolume* KMDataMeshHub::add_volume_by_ids(const std::vector<int>& ids, int id) {
  const std::vector<int>& n = ids;
  switch (ids.size()) {
    case 4:
      return add_volume_and_id(n[0], n[1], n[2], n[3], id);
    case 5:
      return add_volume_and_id(n[0], n[1], n[2], n[3], n[4], id);
    case 6:
      return add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], id);
    case 8:
      return add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], id);
    case 10:
      return add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], id);
    default:
      return dispatchQuadraticIds(ids, id);
  }
}

KMDataVolume* KMDataMeshHub::add_volume_by_nodes(const std::vector<const KMDataMeshNode*>& nodes,
                                                 int id) {
  const std::vector<const KMDataMeshNode*>& n = nodes;
  // 0 can carry this meaning because it is not a number that can be bound. An unsupported number
  // of nodes gives null through dispatchQuadraticNodes, without drawing anything.
  const bool drawn = id == 0;
  switch (nodes.size()) {
    case 4:
      return drawn ? add_volume(n[0], n[1], n[2], n[3])
                   : add_volume_and_id(n[0], n[1], n[2], n[3], id);
    case 5:
      return drawn ? add_volume(n[0], n[1], n[2], n[3], n[4])
                   : add_volume_and_id(n[0], n[1], n[2], n[3], n[4], id);
    case 6:
      return drawn ? add_volume(n[0], n[1], n[2], n[3], n[4], n[5])
                   : add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], id);
    case 8:
      return drawn ? add_volume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7])
                   : add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], id);
    case 10:
      return drawn ? add_volume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9])
                   : add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9],
                                       id);
    default:
      return dispatchQuadraticNodes(nodes, id);
  }
}

// Polygons and polyhedra

KMDataFace* KMDataMeshHub::add_poly_face_and_id(const std::vector<int>& nodeIds, int id) {
  std::vector<const KMDataMeshNode*> n;
  return resolve(nodeIds, n) ? KMDataMeshHub::add_poly_face_and_id(n, id) : nullptr;
}

KMDataFace* KMDataMeshHub::add_poly_face_and_id(const std::vector<const KMDataMeshNode*>& nodes,
                                                int id) {
  // A polygon has no form built on edges here, hence the refusal in that mode. Fewer than three
  // nodes are refused as well; there is no upper limit.
  if (mySeedEdges || nodes.size() < 3 || anyNull(nodes)) return nullptr;
  return bindNew(static_cast<KMDataFace*>(new KMDataFacePolyByNodes(nodes)), id, myFaces,
                 myInfo.nbPolygons);
}

KMDataFace* KMDataMeshHub::add_poly_face(const std::vector<const KMDataMeshNode*>& nodes) {
  return KMDataMeshHub::add_poly_face_and_id(nodes, myElementIDFactory->get_unique_id());
}

KMDataVolume* KMDataMeshHub::add_poly_volume_and_id(const std::vector<int>& nodeIds,
                                                    const std::vector<int>& quantities, int id) {
  std::vector<const KMDataMeshNode*> n;
  return resolve(nodeIds, n) ? KMDataMeshHub::add_poly_volume_and_id(n, quantities, id) : nullptr;
}

KMDataVolume* KMDataMeshHub::add_poly_volume_and_id(const std::vector<const KMDataMeshNode*>& nodes,
                                                    const std::vector<int>& quantities, int id) {
  // The description is checked before the record is built from it, so the constructor gets only
  // nodes and quantities that passed is_valid_description. Polyhedra are refused in the mode that
  // builds volumes on faces.
  if (mySeedFaces || !KMDataVolumePolyByNodes::is_valid_description(nodes, quantities))
    return nullptr;
  return bindNew(static_cast<KMDataVolume*>(new KMDataVolumePolyByNodes(nodes, quantities)), id,
                 myVolumes, myInfo.nbPolyhedrons);
}

KMDataVolume* KMDataMeshHub::add_poly_volume(const std::vector<const KMDataMeshNode*>& nodes,
                                             const std::vector<int>& quantities) {
  // An identifier drawn for a description that turns out invalid is given back by withDrawnId.
  return withDrawnId(myElementIDFactory, [&](int id) {
    return KMDataMeshHub::add_poly_volume_and_id(nodes, quantities, id);
  });
}

// Seed-mode helpers: the elements made on the way get no identifier; they are linked to their
// nodes so that they are found again and removed with them.

const KMDataEdge* KMDataMeshHub::find_or_make_edge(const KMDataMeshNode* a,
                                                   const KMDataMeshNode* b) {
  // Looking first is what makes neighbouring faces share an edge. Both directions match, so the
  // edge B-A serves a face that runs A-B.
  if (const KMDataEdge* e = look_for_edge(a, b)) return e;
  if (!a || !b) return nullptr;
  KMDataEdge* e = new KMDataEdge(a, b);
  // Linked at once, not deferred to a bulk flush: the next call has to find this edge in the
  // node's list.
  a->add_inverse_elem(e);
  b->add_inverse_elem(e);
  // An edge without an identifier is in no table, so this entry is how holds recognises it and how
  // destroyAll finds it to delete it.
  if (usesSets())
    myEdges.Add(e);
  else
    myUnbound.Add(e);
  // Counted like an edge added by itself, so removeElement can lower the same tally later.
  ++myInfo.nbEdges;
  return e;
}

KMDataFace* KMDataMeshHub::make_triangle(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                         const KMDataMeshNode* c) {
  if (!a || !b || !c) return nullptr;
  KMDataFace* f;
  // With seed edges the face is built on three shared edges, some of them perhaps made in this
  // call; with seed faces alone it refers to its nodes directly.
  if (mySeedEdges)
    f = new KMDataFaceByEdges(find_or_make_edge(a, b), find_or_make_edge(b, c),
                              find_or_make_edge(c, a));
  else
    f = new KMDataFaceByNodes(a, b, c);
  // After this the face is found by look_for_face, so a second volume on the same three nodes
  // takes it instead of making its own.
  for (const KMDataMeshNode* n : nodesOf(f)) n->add_inverse_elem(f);
  if (usesSets())
    myFaces.Add(f);
  else
    myUnbound.Add(f);
  ++myInfo.nbTriangles;
  return f;
}

KMDataFace* KMDataMeshHub::make_quadrangle(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                           const KMDataMeshNode* c, const KMDataMeshNode* d) {
  if (!a || !b || !c || !d) return nullptr;
  KMDataFace* f;
  // The four edges run round the quadrangle, a-b, b-c, c-d and d-a, so the nodes have to come in
  // ring order, not across the diagonal.
  if (mySeedEdges)
    f = new KMDataFaceByEdges(find_or_make_edge(a, b), find_or_make_edge(b, c),
                              find_or_make_edge(c, d), find_or_make_edge(d, a));
  else
    f = new KMDataFaceByNodes(a, b, c, d);
  for (const KMDataMeshNode* n : nodesOf(f)) n->add_inverse_elem(f);
  if (usesSets())
    myFaces.Add(f);
  else
    myUnbound.Add(f);
  ++myInfo.nbQuadrangles;
  return f;
}

const KMDataFace* KMDataMeshHub::find_or_make_face(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                                   const KMDataMeshNode* c) {
  if (const KMDataFace* f = look_for_face(a, b, c)) return f;
  // Moves the generator on by one for each face that is made, though the face carries no
  // identifier. The numbers of elements drawn later depend on this call: without it they would
  // come out lower. A face that was found draws nothing.
  myElementIDFactory->get_unique_id();  // drawn and discarded
  return make_triangle(a, b, c);
}

const KMDataFace* KMDataMeshHub::find_or_make_face(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                                   const KMDataMeshNode* c,
                                                   const KMDataMeshNode* d) {
  if (const KMDataFace* f = look_for_face(a, b, c, d)) return f;
  // Kept the same as for triangles, so both kinds of made faces use up one number.
  myElementIDFactory->get_unique_id();  // drawn and discarded
  return make_quadrangle(a, b, c, d);
}

void KMDataMeshHub::move_node(const KMDataMeshNode* node, double x, double y, double z) {
  if (node) const_cast<KMDataMeshNode*>(node)->set_coord_xyz(x, y, z);
}

// ---------------------------------------------------------------------------------------------
// Removal

void KMDataMeshHub::add_elements_with_nodes(
    std::set<const KMDataMeshElem*>& result, const KMDataMeshElem* elem,
    const std::set<const KMDataMeshElem*>& nodesToRemove) const {
  if (!elem) return;
  const KMDataElemType type = elem->get_element_type();
  // Only faces and edges are gathered here; a volume is passed through just to reach its parts.
  // One node that is to go is enough to take the element in.
  if (type == KMDataElem_Face || type == KMDataElem_Edge) {
    for (const KMDataMeshNode* n : nodesOf(elem))
      if (nodesToRemove.count(n)) {
        result.insert(elem);
        break;
      }
  }
  if ((type == KMDataElem_Face || type == KMDataElem_Volume) && (mySeedFaces || mySeedEdges)) {
    // What the element is built on: a volume leads to its faces when faces are kept, and
    // otherwise, like a face, to its edges. With seed faces alone, a face asks for edges that are
    // not kept, and the recursion stops at the next test.
    const KMDataElemType sub =
        (mySeedFaces && type == KMDataElem_Volume) ? KMDataElem_Face : KMDataElem_Edge;
    if (sub == KMDataElem_Edge && !mySeedEdges) return;
    KMDataElemIteratorPtr it = elem->get_element_iterator(sub);
    while (it && it->more()) add_elements_with_nodes(result, it->next(), nodesToRemove);
  }
}

bool KMDataMeshHub::delete_element(const KMDataMeshElem* elem,
                                   std::list<const KMDataMeshElem*>& removedElems,
                                   std::list<const KMDataMeshElem*>& removedNodes,
                                   bool withChildren) {
  // Needed first because the candidates below come from the inverse lists; an element still
  // waiting in myPending would be missed, and would later be linked to nodes that are gone.
  flushBulk();
  if (!holds(elem)) return false;
  const KMDataElemType type = elem->get_element_type();
  // 1. The candidates.
  std::set<const KMDataMeshElem*> candidates;
  // True for what can go by itself. An edge or a face in its seed mode may be part of other
  // elements, so those are looked for through the nodes instead, as are the users of a node.
  const bool self = type == KMDataElem_0D || type == KMDataElem_Volume ||
                    (type == KMDataElem_Edge && !mySeedEdges) ||
                    (type == KMDataElem_Face && !mySeedFaces);
  if (self) {
    candidates.insert(elem);
  } else {
    const std::vector<const KMDataMeshNode*> nodes =
        type == KMDataElem_Node
            ? std::vector<const KMDataMeshNode*>{static_cast<const KMDataMeshNode*>(elem)}
            : nodesOf(elem);
    // Keeps the elements that use every node of `elem`. For an edge on a and b, with users e, f1,
    // f2 at a and e, f1 at b, what remains is e and f1. Both sets sort by address, which
    // set_intersection needs.
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      std::set<const KMDataMeshElem*> users;
      for (const KMDataMeshElem* inv : nodes[k]->get_inverse_elements())
        users.insert(inv);
      if (k == 0) {
        candidates = std::move(users);
      } else {
        std::set<const KMDataMeshElem*> common;
        std::set_intersection(candidates.begin(), candidates.end(), users.begin(), users.end(),
                              std::inserter(common, common.begin()));
        candidates = std::move(common);
      }
    }
  }
  // 2. The nodes to remove.
  std::set<const KMDataMeshElem*> nodesToRemove;
  if (type == KMDataElem_Node) {
    nodesToRemove.insert(elem);
    // Asking to remove a node means that the node itself goes, and step 5 runs only with this
    // flag, whatever the caller passed.
    withChildren = true;
  } else {
    // A node whose complete inverse list is the candidate set.
    for (const KMDataMeshElem* c : candidates)
      for (const KMDataMeshNode* n : nodesOf(c)) {
        // Example: removing volume V, a node used by V alone has users {V}, equal to the
        // candidates, and is freed. A node shared with W has {V, W} and stays. The lists have to
        // be read before step 4 takes the elements out of them.
        std::set<const KMDataMeshElem*> users;
        for (const KMDataMeshElem* inv : n->get_inverse_elements())
          users.insert(inv);
        if (users == candidates) nodesToRemove.insert(n);
      }
  }
  // 3. The elements to remove.
  std::set<const KMDataMeshElem*> toRemove(candidates);
  // In the seed modes the faces and edges under a candidate go too when they use a node that goes.
  // Parts standing on remaining nodes are kept.
  if (mySeedFaces || mySeedEdges)
    for (const KMDataMeshElem* c : candidates) add_elements_with_nodes(toRemove, c, nodesToRemove);
  // A node is no element and is left to step 5.
  if (type != KMDataElem_Node) toRemove.insert(elem);
  // 4. Unlink them all, then destroy them (elements built on others read those while unlinked).
  std::vector<std::pair<const KMDataMeshElem*, long long*>> unlinked;
  for (const KMDataMeshElem* e : toRemove) {
    if (!holds(e)) continue;
    for (const KMDataMeshNode* n : nodesOf(e)) n->delete_inverse_elem(e);
    // The tally is looked up now, while the elements are all whole: once its edges are destroyed,
    // a face built on them could no longer say how many nodes it has.
    unlinked.emplace_back(e, myInfo.tally_of(e));
  }
  for (const auto& [e, tally] : unlinked) {
    // Called while the element still exists. The lists given back to the caller hold the addresses
    // of destroyed records, good for comparing and not for reading.
    element_removed(e);
    removedElems.push_back(e);
    removeElement(e, tally);
  }
  // 5. The nodes.
  if (withChildren) {
    // The nodes come after the elements, because elements on nodes may still read them while they
    // are taken down. With the flag off, nodes that have lost their users stay in the storage.
    for (const KMDataMeshElem* n : nodesToRemove) {
      const KMDataMeshNode* node = static_cast<const KMDataMeshNode*>(n);
      if (!holds(node)) continue;
      removedNodes.push_back(node);
      element_removed(node);
      removeNode(node);
    }
  }
  return true;
}

// Takes an element out of its set and tally, releases its identifier and destroys it.
void KMDataMeshHub::removeElement(const KMDataMeshElem* e, long long* tally) {
  // The pointer was found by the caller beforehand and may be null when the element has no tally.
  if (tally) --*tally;
  const long id = e->get_id();
  if (!usesSets()) {
    // An element not bound in the table is a seed element, whose record is in myUnbound. The order
    // matters: after clear_ids below, a bound element would look unbound as well.
    if (!myElementIDFactory->is_bound(e)) myUnbound.Remove(const_cast<KMDataMeshElem*>(e));
  } else {
    switch (e->get_element_type()) {
      case KMDataElem_Edge:
        myEdges.Remove(const_cast<KMDataEdge*>(static_cast<const KMDataEdge*>(e)));
        break;
      case KMDataElem_Face:
        myFaces.Remove(const_cast<KMDataFace*>(static_cast<const KMDataFace*>(e)));
        break;
      case KMDataElem_Volume:
        myVolumes.Remove(const_cast<KMDataVolume*>(static_cast<const KMDataVolume*>(e)));
        break;
      case KMDataElem_0D:
        my0DElements.Remove(
            const_cast<KMDataMeshElem0D*>(static_cast<const KMDataMeshElem0D*>(e)));
        break;
      case KMDataElem_Ball:
        myBalls.Remove(const_cast<KMDataBall*>(static_cast<const KMDataBall*>(e)));
        break;
      default:
        break;
    }
  }
  // The slot is cleared only if it holds this very element; a seed element with no number, or one
  // whose number leads to another element, leaves the table alone. It has to happen before the
  // deletion, or the table would hold a dead pointer.
  if (id > 0 && id <= INT_MAX && myElementIDFactory->get_mesh_element(int(id)) == e)
    myElementIDFactory->clear_ids(int(id));
  delete e;
}

void KMDataMeshHub::removeNode(const KMDataMeshNode* node) {
  // The counterpart for nodes, with the node table and the node count. The inverse list is not
  // looked at here, so the callers have to make sure that nothing uses the node any more.
  KMDataMeshNode* n = const_cast<KMDataMeshNode*>(node);
  if (usesSets()) myNodes.Remove(n);
  --myInfo.nbNodes;
  const long id = n->get_id();
  if (id > 0 && id <= INT_MAX && myNodeIDFactory->get_mesh_element(int(id)) == n)
    myNodeIDFactory->clear_ids(int(id));
  delete n;
}

bool KMDataMeshHub::delete_element(const KMDataMeshElem* elem, bool withChildren) {
  // The records of what was removed are dropped; callers who need them use the other overload.
  std::list<const KMDataMeshElem*> elems, nodes;
  return delete_element(elem, elems, nodes, withChildren);
}

// This and the short forms after it pass true, so nodes that no other element uses are removed
// along with the element.
bool KMDataMeshHub::delete_node(const KMDataMeshNode* node) { return delete_element(node, true); }
bool KMDataMeshHub::delete_0D_element(const KMDataMeshElem0D* elem) {
  return delete_element(elem, true);
}
bool KMDataMeshHub::delete_edge(const KMDataEdge* edge) { return delete_element(edge, true); }
bool KMDataMeshHub::delete_face(const KMDataFace* face) { return delete_element(face, true); }
bool KMDataMeshHub::delete_volume(const KMDataVolume* volume) {
  return delete_element(volume, true);
}

bool KMDataMeshHub::RemoveFreeElement(const KMDataMeshElem* elem) {
  // Without the flush a node could seem free while a pending element is still waiting to be listed
  // on it.
  flushBulk();
  if (!holds(elem)) return false;
  if (elem->get_element_type() == KMDataElem_Node) {
    const KMDataMeshNode* node = static_cast<const KMDataMeshNode*>(elem);
    // A node that is still used is refused, whereas delete_node removes its users with it.
    if (!node->is_inverse_elem_empty()) return false;
    removeNode(node);
    return true;
  }
  // In the seed modes another element may be built on this one, and removing it alone would leave
  // that one pointing at nothing. delete_element handles those cases.
  if (mySeedEdges || mySeedFaces) return false;
  // The nodes stay in the storage even when their lists become empty, which is the difference from
  // delete_element with children.
  for (const KMDataMeshNode* n : nodesOf(elem)) n->delete_inverse_elem(elem);
  removeElement(elem, myInfo.tally_of(elem));
  return true;
}

void KMDataMeshHub::releaseAllIds() {
  // Walks the typed sets, so it serves storages that fill them. Each identifier goes back to the
  // shared table while its element still exists, since the number is read from the element.
  if (!myNodeIDFactory || !myElementIDFactory) return;
  auto release = [this](const KMDataMeshElem* e) {
    const long id = e->get_id();
    // Compares the entry with the element first, so a number that now leads to another element is
    // not freed by mistake.
    if (id > 0 && id <= INT_MAX && myElementIDFactory->get_mesh_element(int(id)) == e)
      myElementIDFactory->clear_ids(int(id));
  };
  for (NCollection_Map<KMDataVolume*, KMDataAddressHasher>::Iterator it(myVolumes); it.More(); it.Next())
    release(it.Value());
  for (NCollection_Map<KMDataFace*, KMDataAddressHasher>::Iterator it(myFaces); it.More(); it.Next())
    release(it.Value());
  for (NCollection_Map<KMDataEdge*, KMDataAddressHasher>::Iterator it(myEdges); it.More(); it.Next())
    release(it.Value());
  for (NCollection_Map<KMDataMeshElem0D*, KMDataAddressHasher>::Iterator it(my0DElements); it.More(); it.Next())
    release(it.Value());
  for (NCollection_Map<KMDataBall*, KMDataAddressHasher>::Iterator it(myBalls); it.More(); it.Next())
    release(it.Value());
  for (NCollection_Map<KMDataMeshNode*, KMDataAddressHasher>::Iterator it(myNodes); it.More(); it.Next()) {
    const long id = it.Value()->get_id();
    if (id > 0 && id <= INT_MAX && myNodeIDFactory->get_mesh_element(int(id)) == it.Value())
      myNodeIDFactory->clear_ids(int(id));
  }
}

void KMDataMeshHub::destroyAll() {
  if (!usesSets()) {
    // The children are empty or gone: what the tables hold is this storage's. Elements go
    // before the nodes, volumes before the faces and edges they may be built on.
    std::vector<KMDataMeshElem*> doomed;
    // The elements are gathered before the first one is deleted: the tables keep their pointers
    // during this function, and the walk over far identifiers reads the kind from the element
    // itself, which would be a destroyed one on a later round.
    doomed.reserve(std::size_t(myElementIDFactory->get_count()) + std::size_t(myUnbound.Extent()));
    for (KMDataElemType kind : {KMDataElem_Volume, KMDataElem_Face, KMDataElem_Edge,
                                KMDataElem_0D, KMDataElem_Ball}) {
      KMDataMeshElemIDGen::BoundIterator<KMDataMeshElem*> it(*myElementIDFactory, kind,
                                                             ownFilter());
      while (it.more()) doomed.push_back(it.next());
    }
    for (NCollection_Map<KMDataMeshElem*, KMDataAddressHasher>::Iterator it(myUnbound); it.More(); it.Next())
      doomed.push_back(it.Value());
    // Emptied while the pointers are still good; from here on `doomed` is the record of what
    // remains to be deleted.
    myUnbound.Clear();
    for (KMDataMeshElem* e : doomed) delete e;
    // The vector is used again for the nodes, which go in a second round once no element is left
    // that could refer to them.
    doomed.clear();
    KMDataMeshElemIDGen::BoundIterator<KMDataMeshElem*> nodes(*myNodeIDFactory, KMDataElem_All,
                                                              ownFilter());
    while (nodes.more()) doomed.push_back(nodes.next());
    for (KMDataMeshElem* n : doomed) delete n;
    // Elements still waiting for the flush were bound in the table and have been deleted above, so
    // the list is dropped without linking them.
    myPending.clear();
    // Has to come after the nodes, whose inverse lists may lie in these arrays. The identifier
    // tables still hold the old pointers at this point; Clear empties them next, and the
    // destructor deletes them.
    myInverseArrays.clear();
    return;
  }
  // The order is the same as in the other mode: volumes, then faces, then edges, and the nodes
  // last, so nothing is destroyed while something built on it remains. The Clear after each loop
  // drops the entries without reading the destroyed elements.
  for (NCollection_Map<KMDataVolume*, KMDataAddressHasher>::Iterator it(myVolumes); it.More(); it.Next())
    delete it.Value();
  myVolumes.Clear();
  for (NCollection_Map<KMDataFace*, KMDataAddressHasher>::Iterator it(myFaces); it.More(); it.Next()) delete it.Value();
  myFaces.Clear();
  for (NCollection_Map<KMDataEdge*, KMDataAddressHasher>::Iterator it(myEdges); it.More(); it.Next()) delete it.Value();
  myEdges.Clear();
  for (NCollection_Map<KMDataMeshElem0D*, KMDataAddressHasher>::Iterator it(my0DElements); it.More(); it.Next())
    delete it.Value();
  my0DElements.Clear();
  for (NCollection_Map<KMDataBall*, KMDataAddressHasher>::Iterator it(myBalls); it.More(); it.Next()) delete it.Value();
  myBalls.Clear();
  for (NCollection_Map<KMDataMeshNode*, KMDataAddressHasher>::Iterator it(myNodes); it.More(); it.Next())
    delete it.Value();
  myNodes.Clear();
}

void KMDataMeshHub::Clear() {
  if (myParent) {
    // The numbers go back first, as in the destructor, because they are read from the elements.
    // The tables are the parent's and may hold other entries, so they are not cleared as a whole.
    releaseAllIds();
    destroyAll();
    for (KMDataMeshHub* child : myChildren) child->Clear();
  } else {
    // The children first: what the tables hold then is this storage's own.
    for (KMDataMeshHub* child : myChildren) child->Clear();
    destroyAll();
    // Emptied after destroyAll, which finds the elements through these tables. The submeshes stay
    // in place, emptied but still usable.
    myNodeIDFactory->Clear();
    myElementIDFactory->Clear();
  }
  // The removals above do not lower the tallies one by one, so they are set back together here.
  myInfo.clear();
}

bool KMDataMeshHub::renumber_all(bool nodes, int startId, int deltaId) {
  // A step of 0 is taken as nothing to do and reported as success, also in a submesh.
  if (deltaId == 0) return true;
  // The table is shared by the whole tree, so renumbering is left to the top-level storage, where
  // it takes in the submeshes' elements as well.
  if (myParent) return false;
  KMDataMeshElemIDGen* gen = nodes ? myNodeIDFactory : myElementIDFactory;
  const long long count = gen->get_count();
  if (count == 0) return true;
  const long long first = startId;
  // Five elements from 10 in steps of 10 end at 50. A negative step works too: from 50 in steps of
  // -10 the last is 10. The numbers move in one direction, so checking both ends covers those
  // between; long long keeps the product from overflowing.
  const long long last = first + (count - 1) * (long long)deltaId;
  if (first < 1 || last < 1 || first > INT_MAX || last > INT_MAX) return false;
  std::vector<std::pair<int, KMDataMeshElem*>> bound;
  bound.reserve(std::size_t(count));
  gen->for_each_bound([&bound](int id, KMDataMeshElem* e) { bound.emplace_back(id, e); });
  // Array entries come in ascending order but far ones in hash order, so a sort is needed to keep
  // the old order: 3, 7, 12 with start 1 and step 1 become 1, 2, 3.
  std::sort(bound.begin(), bound.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Emptied before rebinding, so a new number cannot meet an old one that is still bound. The
  // elements live on, held by `bound`; the refusals above had to come before this point.
  gen->Clear();
  long long id = first;
  for (auto& [oldId, e] : bound) {
    (void)oldId;
    // Sets the number in the element as well. The numbers are distinct and were found in range, so
    // the table has no reason to refuse.
    gen->bind_elem_ID(int(id), e);
    id += deltaId;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Changing nodes

bool KMDataMeshHub::modify_elem_nodes(const KMDataMeshElem* elem, const KMDataMeshNode** nodes,
                                      int n) {
  // A pending element has no entries in the node lists yet. If its nodes changed first, the lists
  // would be adjusted here and then receive the same element once more from the flush.
  flushBulk();
  if (!holds(elem) || !nodes || n <= 0 || elem->get_element_type() == KMDataElem_Node) return false;
  // Checked for the whole array before anything is changed, so a null node leaves element, lists
  // and tallies as they were.
  for (int i = 0; i < n; ++i)
    if (!nodes[i]) return false;
  // Copied before the change, because the old nodes can no longer be read from the element
  // afterwards.
  const std::vector<const KMDataMeshNode*> before = nodesOf(elem);
  const bool poly = elem->is_polyhedron();
  if (!poly)
    if (long long* t = myInfo.tally_of(elem)) --*t;
  KMDataMeshElem* e = const_cast<KMDataMeshElem*>(elem);
  bool ok = false;
  // The quadratic edge has to be tried before KMDataEdge, its base class, or it would be taken for
  // a plain edge that wants two nodes. An element of none of these classes, such as a face built
  // on edges, leaves ok false.
  if (auto* f = dynamic_cast<KMDataFaceByNodes*>(e))
    ok = f->modify_nodes(nodes, n);
  else if (auto* q = dynamic_cast<KMDataFaceQuadByNodes*>(e))
    ok = q->modify_nodes(nodes, n);
  else if (auto* p = dynamic_cast<KMDataFacePolyByNodes*>(e))
    ok = p->modify_nodes(nodes, n);
  else if (dynamic_cast<KMDataVolumePolyByNodes*>(e))
    ok = false;
  else if (auto* v = dynamic_cast<KMDataVolumeByNodes*>(e))
    ok = v->modify_nodes(nodes, n);
  else if (auto* qv = dynamic_cast<KMDataVolumeQuadByNodes*>(e))
    ok = qv->modify_nodes(nodes, n);
  else if (auto* qe = dynamic_cast<KMDataEdgeQuadratic*>(e))
    ok = n == 3 && qe->modify_nodes(nodes[0], nodes[1], nodes[2]);
  else if (auto* le = dynamic_cast<KMDataEdge*>(e))
    ok = n == 2 && le->modify_nodes(nodes[0], nodes[1]);
  if (ok) {
    const std::vector<const KMDataMeshNode*> after(nodes, nodes + n);
    // Touches only the difference: going from a, b, c to a, b, d adds the element to the list of d
    // and takes it off the list of c. The entries at a and b keep their places.
    for (const KMDataMeshNode* nn : after)
      if (std::find(before.begin(), before.end(), nn) == before.end()) nn->add_inverse_elem(elem);
    for (const KMDataMeshNode* old : before)
      if (std::find(after.begin(), after.end(), old) == after.end()) old->delete_inverse_elem(elem);
  }
  if (!poly)
    if (long long* t = myInfo.tally_of(elem)) ++*t;
  return ok;
}

bool KMDataMeshHub::modify_polyhedron_nodes(const KMDataMeshElem*,
                                            const std::vector<const KMDataMeshNode*>&,
                                            const std::vector<int>&) {
  return false;
}

void KMDataMeshHub::setComponentIdToAllElements(unsigned id) {
  // Seed elements without an identifier are included in both modes: they lie in the sets in one
  // and in myUnbound in the other. Nodes are left as they are.
  const int c = int(id);
  if (!usesSets()) {
    // The filter keeps the walk to this storage's own elements, as the table also holds those of
    // the submeshes.
    KMDataMeshElemIDGen::BoundIterator<const KMDataMeshElem*> it(*myElementIDFactory,
                                                                 KMDataElem_All, ownFilter());
    while (it.more()) it.next()->set_component_id(c);
    for (NCollection_Map<KMDataMeshElem*, KMDataAddressHasher>::Iterator u(myUnbound); u.More(); u.Next())
      u.Value()->set_component_id(c);
    return;
  }
  for (NCollection_Map<KMDataEdge*, KMDataAddressHasher>::Iterator it(myEdges); it.More(); it.Next())
    it.Value()->set_component_id(c);
  for (NCollection_Map<KMDataFace*, KMDataAddressHasher>::Iterator it(myFaces); it.More(); it.Next())
    it.Value()->set_component_id(c);
  for (NCollection_Map<KMDataVolume*, KMDataAddressHasher>::Iterator it(myVolumes); it.More(); it.Next())
    it.Value()->set_component_id(c);
  for (NCollection_Map<KMDataMeshElem0D*, KMDataAddressHasher>::Iterator it(my0DElements); it.More(); it.Next())
    it.Value()->set_component_id(c);
  for (NCollection_Map<KMDataBall*, KMDataAddressHasher>::Iterator it(myBalls); it.More(); it.Next())
    it.Value()->set_component_id(c);
}
