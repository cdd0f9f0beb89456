/*
 * Keeps, per shape index, substitute element lists and node replacements, and answers queries from
 * them before falling back to the stored mesh. A slot is filled on demand by getProxySubMesh(), or
 * taken from another proxy mesh by takeProxySubMesh() or the merging constructor. Elements with a
 * negative id are owned by whoever lists them, while temporary elements with a positive id live in
 * the storage and are removed from it at destruction. Since a plain pointer may sit in several
 * lists, each transfer or deletion first settles which holder keeps it. Both GetFaces() overloads
 * refill one shared container.
 */
#include "KMESH_ProxyMesh.h"

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <algorithm>
#include <unordered_set>

#include "KMDataFace.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMesherHelper.h"

namespace {

// Passes on the source's elements whose entity type is in the given list. It reads one element
// ahead, so that more() can answer without touching the source.
class TFilteringIterator : public KMDataElemIterator {
 public:
  TFilteringIterator(KMDataElemIteratorPtr source, const std::vector<KMDataEntityType>& types)
      : mySource(std::move(source)), myTypes(types) {
    // The first match must be found here, otherwise more() would report an empty sequence before
    // the first next().
    advance();
  }
  bool more() override { return myCurrent != nullptr; }
  const KMDataMeshElem* next() override {
    const KMDataMeshElem* e = myCurrent;
    advance();
    return e;
  }

 private:
  void advance() {
    myCurrent = nullptr;
    while (!myCurrent && mySource && mySource->more()) {
      const KMDataMeshElem* e = mySource->next();
      if (e && std::find(myTypes.begin(), myTypes.end(), e->GetEntityType()) != myTypes.end())
        myCurrent = e;
    }
  }
  KMDataElemIteratorPtr mySource;
  const KMDataMeshElem* myCurrent = nullptr;
  std::vector<KMDataEntityType> myTypes;
};

long long entityCount(const KMESHDataMesh* dm, KMDataEntityType t) {
  return dm ? dm->get_mesh_info().get_entity_count(t) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Proxy sub-mesh

KMESH_ProxyMesh::SubMesh::~SubMesh() { Clear(); }

// With UV points set, the count is that of the segments between them, so 5 points give 4;
// otherwise it is the length of the element list.
int KMESH_ProxyMesh::SubMesh::get_elements_count() const {
  return myUVPoints.empty() ? int(myElements.size()) : int(myUVPoints.size()) - 1;
}

// The iterator walks myElements itself, not a copy, so adding or clearing elements during the walk
// invalidates it.
KMDataElemIteratorPtr KMESH_ProxyMesh::SubMesh::get_elements() const {
  typedef KMDataSetIterator<const KMDataMeshElem*, std::vector<const KMDataMeshElem*>::const_iterator> It;
  return KMDataElemIteratorPtr(new It(myElements.begin(), myElements.end()));
}

// Without UV points the element list itself must hold nodes, because the cast below does not check
// it.
KMDataNodeIteratorPtr KMESH_ProxyMesh::SubMesh::GetNodes() const {
  std::vector<const KMDataMeshNode*> nodes;
  if (!myUVPoints.empty()) {
    for (const uvPtStruct& p : myUVPoints) nodes.push_back(p.node);
  } else {
    for (const KMDataMeshElem* e : myElements) nodes.push_back(static_cast<const KMDataMeshNode*>(e));
  }
  return KMDataNodeIteratorPtr(new KMDataVectorIterator<const KMDataMeshNode*>(std::move(nodes)));
}

void KMESH_ProxyMesh::SubMesh::Clear() {
  // Each stand-alone element once, however often the list holds it.
  std::set<const KMDataMeshElem*> standAlone;
  for (const KMDataMeshElem* e : myElements)
    if (e && e->get_id() < 0) standAlone.insert(e);
  // The list is emptied before the deletion, so it never holds pointers to deleted elements.
  myElements.clear();
  for (const KMDataMeshElem* e : standAlone) delete e;
  delete myNodeMap;
  myNodeMap = nullptr;
}

// Nodes are refused at once, even if the list holds them. The search is linear in the number of
// elements.
bool KMESH_ProxyMesh::SubMesh::Contains(const KMDataMeshElem* elem) const {
  if (!elem || elem->get_element_type() == KMDataElem_Node) return false;
  return std::find(myElements.begin(), myElements.end(), elem) != myElements.end();
}

// A node without a substitute is returned as it is, so the caller can use the result without a
// further test.
const KMDataMeshNode* KMESH_ProxyMesh::SubMesh::GetProxyNode(const KMDataMeshNode* node) const {
  if (!myNodeMap || !node) return node;
  auto it = myNodeMap->find(node);
  return it == myNodeMap->end() ? node : it->second;
}

// ---------------------------------------------------------------------------------------------
// Proxy mesh

KMESH_ProxyMesh::KMESH_ProxyMesh() : mySubContainer(0) {}

// Merges the components into this proxy mesh and strips them of what it takes over. The mesh and
// the allowed types come from the first component that has them, and are not compared with those
// of later ones.
KMESH_ProxyMesh::KMESH_ProxyMesh(std::vector<Ptr>& components) : mySubContainer(0) {
  for (const Ptr& c : components) {
    if (!c) continue;
    takeTmpElemsInMesh(c.get());
    if (!myMesh) myMesh = c->myMesh;
    if (myAllowedTypes.empty()) myAllowedTypes = c->myAllowedTypes;
    if (mySubMeshes.size() < c->mySubMeshes.size()) mySubMeshes.resize(c->mySubMeshes.size(), nullptr);
    for (std::size_t j = 0; j < c->mySubMeshes.size(); ++j) {
      SubMesh* s = c->mySubMeshes[j];
      if (!s) continue;
      if (!mySubMeshes[j]) {
        // A free slot takes the sub-mesh object itself. The component's pointer is then nulled, or
        // both destructors would delete it.
        mySubMeshes[j] = s;
        c->mySubMeshes[j] = nullptr;
        continue;
      }
      SubMesh* t = mySubMeshes[j];
      for (const KMDataMeshElem* e : s->myElements)
        if (std::find(t->myElements.begin(), t->myElements.end(), e) == t->myElements.end())
          t->myElements.push_back(e);
      // The component still owns this sub-mesh and will delete it. Its list must be empty by then,
      // because its Clear() would destroy stand-alone elements that are now listed in t.
      s->myElements.clear();
      if (!t->myNodeMap) {
        t->myNodeMap = s->myNodeMap;
        s->myNodeMap = nullptr;
      } else if (s->myNodeMap) {
        // insert() keeps existing entries, so where both maps replace the same node the substitute
        // from the earlier component stays.
        t->myNodeMap->insert(s->myNodeMap->begin(), s->myNodeMap->end());
      }
    }
  }
}

KMESH_ProxyMesh::~KMESH_ProxyMesh() {
  // The stand-alone elements (outside the storage) that the proxy sub-meshes list or that were
  // stored as temporary: each is deleted once, however many of them hold it.
  std::set<const KMDataMeshElem*> standAlone;
  for (SubMesh* s : mySubMeshes) {
    if (!s) continue;
    auto outside = [](const KMDataMeshElem* e) { return e && e->get_id() < 0; };
    for (const KMDataMeshElem* e : s->myElements)
      if (outside(e)) standAlone.insert(e);
    // Once collected, the stand-alone elements are unlisted, because deleting the sub-mesh runs
    // Clear(), which would delete them before the final loop does.
    s->myElements.erase(std::remove_if(s->myElements.begin(), s->myElements.end(), outside),
                        s->myElements.end());
  }
  // Temporary elements are deleted here from id 0 downwards, whereas a listed element is collected
  // only with a negative id.
  for (const KMDataMeshElem* e : myTmpElements)
    if (e && e->get_id() <= 0) standAlone.insert(e);
  for (SubMesh* s : mySubMeshes) delete s;
  mySubMeshes.clear();
  // The storage is reached through myMesh, so the mesh must still exist when its proxy mesh is
  // destroyed.
  if (KMESHDataMesh* dm = GetMeshDS())
    for (const KMDataMeshElem* e : myTmpElements)
      if (e && e->get_id() > 0) dm->RemoveFreeElement(e, nullptr, true);
  myTmpElements.clear();
  for (const KMDataMeshElem* e : standAlone) delete e;
  mySubContainer.clear_all_submeshes();
}

KMESHDataMesh* KMESH_ProxyMesh::GetMeshDS() const {
  return myMesh ? myMesh->get_data_mesh() : nullptr;
}

// Gives 0 for a null shape or a mesh without geometry. The slot lookups accept 0 as an index, so
// such a mesh can keep its substitutes in slot 0.
int KMESH_ProxyMesh::shapeIndex(const TopoDS_Shape& shape) const {
  if (shape.IsNull() || !myMesh || !myMesh->has_shape_to_mesh()) return 0;
  return myMesh->get_data_mesh()->get_index_by_shape(shape);
}

KMESH_ProxyMesh::SubMesh* KMESH_ProxyMesh::findProxySubMesh(int index) const {
  return index >= 0 && std::size_t(index) < mySubMeshes.size() ? mySubMeshes[std::size_t(index)]
                                                                : nullptr;
}

KMESH_ProxyMesh::SubMesh* KMESH_ProxyMesh::GetProxySubMesh(const TopoDS_Shape& shape) const {
  return findProxySubMesh(shapeIndex(shape));
}

int KMESH_ProxyMesh::NbProxySubMeshes() const {
  return int(std::count_if(mySubMeshes.begin(), mySubMeshes.end(), [](SubMesh* s) { return s; }));
}

// Virtual, so a derived proxy mesh can supply its own kind of sub-mesh. The object passes to the
// slot that getProxySubMesh() stores it in.
KMESH_ProxyMesh::SubMesh* KMESH_ProxyMesh::newSubmesh(int index) const { return new SubMesh(index); }

KMESH_ProxyMesh::SubMesh* KMESH_ProxyMesh::getProxySubMesh(int index) {
  if (index < 0) return nullptr;
  // Grows the table with null slots, so index 7 on an empty table makes 8 slots with only the last
  // one filled. Sub-mesh pointers handed out earlier stay valid, as only the table moves.
  if (mySubMeshes.size() <= std::size_t(index)) mySubMeshes.resize(std::size_t(index) + 1, nullptr);
  SubMesh*& s = mySubMeshes[std::size_t(index)];
  if (!s) s = newSubmesh(index);
  return s;
}

KMESH_ProxyMesh::SubMesh* KMESH_ProxyMesh::getProxySubMesh(const TopoDS_Shape& shape) {
  return getProxySubMesh(shapeIndex(shape));
}

// Moves one sub-mesh from the other proxy mesh to the same slot here. It returns false and changes
// nothing when the two present different meshes or the other has nothing in that slot.
bool KMESH_ProxyMesh::takeProxySubMesh(const TopoDS_Shape& shape, KMESH_ProxyMesh* other) {
  if (!other || other->myMesh != myMesh) return false;
  const int i = shapeIndex(shape);
  if (i < 0 || std::size_t(i) >= other->mySubMeshes.size() || !other->mySubMeshes[std::size_t(i)])
    return false;
  if (mySubMeshes.size() <= std::size_t(i)) mySubMeshes.resize(std::size_t(i) + 1, nullptr);
  SubMesh* taken = other->mySubMeshes[std::size_t(i)];
  SubMesh* replaced = mySubMeshes[std::size_t(i)];
  if (replaced && replaced != taken) {
    // A sub-mesh held there before is replaced. Its stand-alone elements that this proxy mesh
    // still holds elsewhere (another sub-mesh, the one taken, the temporary elements) stay for
    // those holders, who delete them; the others go with it.
    // The other holders' stand-alone elements, gathered once.
    std::unordered_set<const KMDataMeshElem*> others;
    auto gather = [&others](const SubMesh* s) {
      for (const KMDataMeshElem* e : s->myElements)
        if (e && e->get_id() < 0) others.insert(e);
    };
    // The taken sub-mesh is still in the other proxy mesh's table, so the loop over this table
    // would miss it.
    if (taken) gather(taken);
    for (const SubMesh* s : mySubMeshes)
      if (s && s != replaced) gather(s);
    auto heldElsewhere = [&](const KMDataMeshElem* e) {
      if (!e || e->get_id() >= 0) return false;
      return myTmpElements.count(e) > 0 || others.count(e) > 0;
    };
    replaced->myElements.erase(
        std::remove_if(replaced->myElements.begin(), replaced->myElements.end(), heldElsewhere),
        replaced->myElements.end());
    delete replaced;
  }
  mySubMeshes[std::size_t(i)] = taken;
  // Clearing the source slot completes the change of owner, as the other destructor deletes
  // whatever its slots still hold.
  other->mySubMeshes[std::size_t(i)] = nullptr;
  return true;
}

// A proxy sub-mesh hides the stored one even when its own list is empty.
KMESHDataSubmesh* KMESH_ProxyMesh::GetSubMesh(const TopoDS_Shape& shape) const {
  const int i = shapeIndex(shape);
  if (SubMesh* s = findProxySubMesh(i)) return s;
  KMESHDataMesh* dm = GetMeshDS();
  return dm ? dm->MeshElements(i) : nullptr;
}

// The first substitute recorded for a node stays, and a later call for the same node changes
// nothing. The map is made on first use, so a sub-mesh without substitutes carries none.
void KMESH_ProxyMesh::setNode2Node(const KMDataMeshNode* from, const KMDataMeshNode* to,
                                   const SubMesh* subMesh) {
  if (!subMesh || !from) return;
  SubMesh* s = const_cast<SubMesh*>(subMesh);
  if (!s->myNodeMap) s->myNodeMap = new std::map<const KMDataMeshNode*, const KMDataMeshNode*, TIDCompare>;
  s->myNodeMap->insert({from, to});
}

const KMDataMeshNode* KMESH_ProxyMesh::GetProxyNode(const KMDataMeshNode* node) const {
  if (!node) return node;
  const KMDataPlacementPtr& place = node->get_placement();
  // With this placement type only the sub-mesh of the node's own shape id is asked.
  if (place && place->get_placement_type() == 2) {
    const SubMesh* s = findProxySubMesh(node->get_shape_id());
    return s ? s->GetProxyNode(node) : node;
  }
  KMESHDataMesh* dm = GetMeshDS();
  if (!dm || !myMesh) return node;
  const TopoDS_Shape shape = KMESHMesherHelper::get_subshape_by_node(node, dm);
  if (shape.IsNull()) return node;
  // Other nodes may be replaced by a sub-mesh of a shape that contains theirs, so the parents are
  // tried in turn and the first real substitute wins.
  for (NCollection_List<TopoDS_Shape>::Iterator it(myMesh->get_parents_of_subshape(shape)); it.More();
       it.Next())
    if (const SubMesh* s = findProxySubMesh(shapeIndex(it.Value()))) {
      const KMDataMeshNode* p = s->GetProxyNode(node);
      if (p != node) return p;
    }
  return node;
}

// With geometry it sums over the faces of the shape, proxy before stored. Without geometry or
// proxies it is the storage's face count. With proxies only, it adds stored faces of the allowed
// types, so 10 proxy elements and 4 stored triangles give 14 when triangles are allowed.
int KMESH_ProxyMesh::NbFaces() const {
  KMESHDataMesh* dm = GetMeshDS();
  int n = 0;
  if (myMesh && myMesh->has_shape_to_mesh()) {
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(myMesh->get_shape_of_mesh(), TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i)
      if (const KMESHDataSubmesh* s = GetSubMesh(faces(i))) n += s->get_elements_count();
    return n;
  }
  if (NbProxySubMeshes() == 0) return dm ? dm->get_number_of_faces() : 0;
  for (const SubMesh* s : mySubMeshes)
    if (s) n += s->get_elements_count();
  for (int t = KMDataEntity_Triangle; t <= KMDataEntity_QuadraticQuadrangle; ++t)
    if (std::find(myAllowedTypes.begin(), myAllowedTypes.end(), KMDataEntityType(t)) !=
        myAllowedTypes.end())
      n += int(entityCount(dm, KMDataEntityType(t)));
  return n;
}

// Serves meshes without geometry; with geometry the pointer returned is null, and the overload
// taking a shape must be used.
KMDataElemIteratorPtr KMESH_ProxyMesh::GetFaces() const {
  if (myMesh && myMesh->has_shape_to_mesh()) return KMDataElemIteratorPtr();
  mySubContainer.clear_all_submeshes();
  for (const SubMesh* s : mySubMeshes)
    if (s) mySubContainer.add_submesh(s);
  KMESHDataMesh* dm = GetMeshDS();
  auto meshFaces = [dm]() -> KMDataElemIteratorPtr {
    if (!dm) return KMDataElemIteratorPtr(new KMDataEmptyIterator<const KMDataMeshElem*>);
    return KMDataElemIteratorPtr(
        new KMDataCastIterator<const KMDataMeshElem*, const KMDataFace*>(dm->get_faces_iterator(false)));
  };
  if (!mySubContainer.is_complex_submesh()) return meshFaces();
  KMDataElemIteratorPtr proxy = mySubContainer.get_elements();
  if (myAllowedTypes.empty() || (myMesh && NbFaces() == myMesh->get_number_of_faces()))
    return proxy;
  KMDataElemIteratorPtr filtering(new TFilteringIterator(meshFaces(), myAllowedTypes));
  std::vector<KMDataElemIteratorPtr> both = {proxy, filtering};
  return KMDataElemIteratorPtr(new KMDataIterOnIters<const KMDataMeshElem*>(both));
}

// Counterpart for meshes with geometry, returning a null pointer without it. Faces with a proxy
// sub-mesh contribute its elements, the others their stored ones.
KMDataElemIteratorPtr KMESH_ProxyMesh::GetFaces(const TopoDS_Shape& shape) const {
  if (!myMesh || !myMesh->has_shape_to_mesh()) return KMDataElemIteratorPtr();
  mySubContainer.clear_all_submeshes();
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  for (int i = 1; i <= faces.Extent(); ++i)
    if (const KMESHDataSubmesh* s = GetSubMesh(faces(i))) mySubContainer.add_submesh(s);
  return mySubContainer.get_elements();
}

bool KMESH_ProxyMesh::IsTemporary(const KMDataMeshElem* elem) const {
  if (!elem) return false;
  return elem->get_id() <= 0 || myTmpElements.count(elem) != 0;
}

// An element with id 0 or below is deleted whether or not it was stored as temporary, so the
// caller's pointer is dead afterwards. One with a positive id is touched only if it was registered
// here.
void KMESH_ProxyMesh::removeTmpElement(const KMDataMeshElem* elem) {
  if (!elem) return;
  if (elem->get_id() <= 0) {
    // A stand-alone element that a proxy sub-mesh lists is unlisted, then deleted once.
    for (SubMesh* s : mySubMeshes)
      if (s) s->myElements.erase(std::remove(s->myElements.begin(), s->myElements.end(), elem),
                                 s->myElements.end());
    myTmpElements.erase(elem);
    delete elem;
    return;
  }
  auto it = myTmpElements.find(elem);
  if (it == myTmpElements.end()) return;
  if (KMESHDataMesh* dm = GetMeshDS()) dm->RemoveFreeElement(elem, nullptr, true);
  // Erasing by iterator is fine after the removal above, since the set orders by address and does
  // not read the element.
  myTmpElements.erase(it);
}

void KMESH_ProxyMesh::takeTmpElemsInMesh(KMESH_ProxyMesh* other) {
  if (!other) return;
  // Both sets must not keep the same element, or each proxy mesh would remove it; hence the other
  // set is emptied next.
  myTmpElements.insert(other->myTmpElements.begin(), other->myTmpElements.end());
  other->myTmpElements.clear();
}
