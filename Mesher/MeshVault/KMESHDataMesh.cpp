/*
 * Ties stored nodes and elements to the sub-shapes of a geometric model and records the edits made
 * to them. Additions go to the KMDataMeshHub storage first and reach the command log only when the
 * storage accepted them, while removals are logged before the object is destroyed. myIndexToShape
 * numbers the shapes, and that number is the key of the sub-mesh listing what is bound to the
 * shape; compound sub-meshes made for TopAbs_SHAPE use the negated number. A removed element has
 * to leave groups and sub-meshes before the storage frees it, since both refer to it by pointer.
 */
#include "KMESHDataMesh.h"

#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>

#include "KMDataBall.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMESHDataCommandWrapper.h"
#include "KMESHDataGroup.h"
#include "KMESHDataGroupShape.h"
#include "KMESHDataSubmesh.h"

namespace {
// Turns node pointers into identifiers for the command log. A null entry becomes 0 rather than
// being left out, so the list keeps its length and each identifier its position: pointers to node
// 7, null and node 9 give {7, 0, 9}.
std::vector<int> idsOf(const std::vector<const KMDataMeshNode*>& nodes) {
  std::vector<int> ids;
  ids.reserve(nodes.size());
  for (const KMDataMeshNode* n : nodes) ids.push_back(n ? int(n->get_id()) : 0);
  return ids;
}
}  // namespace

KMESHDataMesh::KMESHDataMesh(int id, bool batch)
    : myPersistentId(id), myCommands(new KMESHDataCommandWrapper(batch)), myBatch(batch) {}

// The mesh owns its command log and every sub-mesh in mySubMeshes, compound ones included. The
// groups in myGroups and the attached criteria are only referred to and are not deleted here.
KMESHDataMesh::~KMESHDataMesh() {
  delete myCommands;
  myCommands = nullptr;
  for (auto& [index, sm] : mySubMeshes) delete sm;
  mySubMeshes.clear();
}

// The persistent identifier can change only while the mesh has no nodes; afterwards the call is
// ignored without notice.
void KMESHDataMesh::set_dp_id(int id) {
  if (get_number_of_nodes() == 0) myPersistentId = id;
}

void KMESHDataMesh::clear_commands() { myCommands->Clear(); }

// ---------------------------------------------------------------------------------------------
// Shape binding

void KMESHDataMesh::mesh_shape(const TopoDS_Shape& shape) {
  // A null shape given while one is set unbinds the mesh from its geometry: nodes and elements
  // stay in the storage, but their shape records, the sub-meshes, the index map and the criteria
  // lists go. The order matters, because the members are reached through the sub-meshes, so their
  // records are reset before those are deleted.
  if (!myShape.IsNull() && shape.IsNull()) {
    myShapeToCriteria.Clear();
    for (auto& [index, sm] : mySubMeshes) {
      // A compound sub-mesh stands for what its children hold, and the children are in this same
      // map, so their members are reset when their own turn comes.
      if (sm->is_complex_submesh()) continue;
      KMDataNodeIteratorPtr nodes = sm->get_volume_nodes();
      while (nodes->more()) {
        const KMDataMeshNode* n = nodes->next();
        // A node records its shape in two places, its placement and the node itself, and both
        // return to 0. The slot -1 marks it as listed in no sub-mesh, which element_removed relies
        // on to tell an unbound node from one held by sub-mesh 0.
        n->get_placement()->SetShapeId(0);
        n->set_shape_id(0);
        n->set_id_in_shape(-1);
      }
      KMDataElemIteratorPtr elems = sm->get_elements();
      while (elems->more()) {
        const KMDataMeshElem* e = elems->next();
        e->set_shape_id(0);
        e->set_id_in_shape(-1);
      }
    }
    for (auto& [index, sm] : mySubMeshes) delete sm;
    mySubMeshes.clear();
    myIndexToShape.Clear();
    // The shape groups are not ours to free, but they must not keep the freed sub-meshes.
    for (auto it = myGroups.begin(); it != myGroups.end();) {
      // Shape groups are told to drop their pointer and leave the list; standalone groups stay,
      // since their members are stored in the group itself. erase returns the following position,
      // so the iterator is advanced only in the other branch.
      if (auto* shapeGroup = dynamic_cast<KMESHDataGroupShape*>(*it)) {
        shapeGroup->release_submesh();
        it = myGroups.erase(it);
      } else {
        ++it;
      }
    }
    return;
  }
  myShape = shape;
  // In an empty map the shape itself gets index 1 and its sub-shapes follow, each distinct one
  // once. Index 0 is never given out, which lets it mean that a shape is unknown.
  if (!shape.IsNull()) TopExp::MapShapes(shape, myIndexToShape);
}

// Gives 0 for a null shape and for one that the map does not hold. Callers that pass the result
// straight on, such as the set_node_to_vertex and set_elem_to_shape overloads taking a shape, then
// bind an unknown shape's members to sub-mesh 0.
int KMESHDataMesh::get_index_by_shape(const TopoDS_Shape& shape) const {
  if (shape.IsNull()) return 0;
  return myIndexToShape.FindIndex(shape);
}

// Valid indices run from 1 to Extent. Any other, including the negative ones of compound
// sub-meshes, gives a static null shape, which exists so that the returned reference outlives the
// call.
const TopoDS_Shape& KMESHDataMesh::get_shape_by_index(int index) const {
  static const TopoDS_Shape nullShape;
  if (index >= 1 && index <= myIndexToShape.Extent()) return myIndexToShape.FindKey(index);
  return nullShape;
}

// Accepts the shape when it or anything below it is in the index map, searching level by level. A
// compound assembled outside the model from two of its faces therefore passes: the compound itself
// is unknown, but the first level already finds a face. add_mixed_submesh uses this to refuse
// foreign shapes.
bool KMESHDataMesh::is_identical_subshape(const TopoDS_Shape& shape) const {
  if (shape.IsNull()) return false;
  if (myIndexToShape.Contains(shape)) return true;
  std::vector<TopoDS_Shape> level{shape};
  while (!level.empty()) {
    std::vector<TopoDS_Shape> nextLevel;
    for (const TopoDS_Shape& s : level)
      for (TopoDS_Iterator it(s); it.More(); it.Next()) {
        if (myIndexToShape.Contains(it.Value())) return true;
        nextLevel.push_back(it.Value());
      }
    level.swap(nextLevel);
  }
  return false;
}

// Finds the sub-mesh of an index or creates one, which the mesh then owns. The index is not
// checked, so 0 and negative values get sub-meshes too. Code that only wants to look should use
// MeshElements, which creates nothing.
KMESHDataSubmesh* KMESHDataMesh::new_submesh(int index) {
  auto it = mySubMeshes.find(index);
  if (it != mySubMeshes.end()) return it->second;
  KMESHDataSubmesh* sm = new KMESHDataSubmesh(this, index);
  mySubMeshes[index] = sm;
  return sm;
}

KMESHDataSubmesh* KMESHDataMesh::MeshElements(int index) const {
  auto it = mySubMeshes.find(index);
  return it == mySubMeshes.end() ? nullptr : it->second;
}

KMESHDataSubmesh* KMESHDataMesh::MeshElements(const TopoDS_Shape& shape) const {
  return MeshElements(get_index_by_shape(shape));
}

// A null shape is turned away, but one outside the index map has index 0 and gets sub-mesh 0,
// which all such shapes share.
KMESHDataSubmesh* KMESHDataMesh::getSubmesh(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return nullptr;
  return new_submesh(get_index_by_shape(shape));
}

// Tests only that a sub-mesh is stored under the shape's index. It may hold nothing yet, since
// add_mixed_submesh creates sub-meshes for sub-shapes before anything is bound to them.
bool KMESHDataMesh::has_elements_of_shape(const TopoDS_Shape& shape) const {
  return mySubMeshes.count(get_index_by_shape(shape)) != 0;
}

std::list<int> KMESHDataMesh::get_submesh_indices() const {
  // A negative entry is a compound sub-mesh; its shape is found under the opposite number.
  std::list<int> indices;
  for (const auto& [index, sm] : mySubMeshes) indices.push_back(index);
  return indices;
}

int KMESHDataMesh::add_mixed_submesh(const TopoDS_Shape& shape, TopAbs_ShapeEnum type) {
  // Builds the sub-mesh that gathers what is bound to the shape's sub-shapes and returns its
  // index, or 0 for a shape that shares nothing with the model. With TopAbs_SHAPE it covers the
  // kinds down to vertices; with a type from solid onwards it covers that type alone.
  if (!is_identical_subshape(shape)) return 0;
  // Add returns the existing index of a known shape and appends an unknown one, such as a new
  // compound of model faces.
  const int i = myIndexToShape.Add(shape);
  // The negated index keeps the compound apart from the shape's own sub-mesh: for a face with
  // index 12 in a solid model, what is bound to the face itself is under 12 and the compound is
  // under -12, with sub-mesh 12 as one of its children.
  const int compound = type == TopAbs_SHAPE ? -i : i;
  KMESHDataSubmesh* sm = new_submesh(compound);
  // A sub-mesh that is already compound was filled by an earlier call, so asking again for the
  // same shape costs no new search.
  if (sm->is_complex_submesh()) return compound;
  int first, last;
  if (type == TopAbs_SHAPE) {
    // TopAbs_ShapeEnum grows from compound (0) through solid (2), face (4) and edge (6) to vertex
    // (7), so a higher number is a simpler shape. When the main shape is a compound, max(2, 0)
    // starts the loop at solids; when it is a single face, max(2, 4) starts it at faces and skips
    // kinds that the model cannot contain.
    first = std::max(int(TopAbs_SOLID),
                     myShape.IsNull() ? int(TopAbs_SOLID) : int(myShape.ShapeType()));
    last = int(TopAbs_VERTEX);
  } else {
    first = std::max(int(TopAbs_SOLID), int(type));
    last = int(type);
  }
  for (int t = first; t <= last; ++t)
    for (TopExp_Explorer exp(shape, TopAbs_ShapeEnum(t)); exp.More(); exp.Next()) {
      const int index = get_index_by_shape(exp.Current());
      if (index == 0) continue;
      KMESHDataSubmesh* child = new_submesh(index);
      // The explorer also returns the starting shape when its kind matches, and without
      // TopAbs_SHAPE that shape's index is the index of sm itself; the test keeps a sub-mesh from
      // becoming its own child.
      if (child != sm) sm->add_submesh(child);
    }
  return compound;
}

// Common end of the set_node_to methods: lists the node in the sub-mesh of that index, creating it
// when needed, and then gives the node its placement. The null test comes first so that no
// sub-mesh is created for nothing.
void KMESHDataMesh::placeNode(const KMDataMeshNode* node, int index,
                              const KMDataPlacementPtr& placement) {
  if (!node) return;
  new_submesh(index)->add_node(node);
  node->set_placement(placement);
}

void KMESHDataMesh::set_node_to_vertex(const KMDataMeshNode* node, int index) {
  placeNode(node, index, KMDataPlacementPtr(new KMDataPlacementVertex(index)));
}

void KMESHDataMesh::set_node_to_edge(const KMDataMeshNode* node, int index, double u) {
  placeNode(node, index, KMDataPlacementPtr(new KMDataPlacementEdge(index, u)));
}

void KMESHDataMesh::set_node_to_face(const KMDataMeshNode* node, int index, double u, double v) {
  placeNode(node, index, KMDataPlacementPtr(new KMDataPlacementFace(index, u, v)));
}

// No index is passed to this placement, unlike the vertex, edge and face ones; the volume is known
// from the sub-mesh that lists the node. delete_node allows for that by searching the sub-meshes
// when the placement leads to none.
void KMESHDataMesh::set_node_to_volume(const KMDataMeshNode* node, int index) {
  placeNode(node, index, KMDataPlacementSpace::get_origin_placement());
}

// This and the other overloads taking a shape ignore a null shape and otherwise look up its index,
// so a vertex unknown to the map sends the node to sub-mesh 0.
void KMESHDataMesh::set_node_to_vertex(const KMDataMeshNode* node, const TopoDS_Vertex& v) {
  if (!v.IsNull()) set_node_to_vertex(node, get_index_by_shape(v));
}

void KMESHDataMesh::set_node_to_edge(const KMDataMeshNode* node, const TopoDS_Edge& e, double u) {
  if (!e.IsNull()) set_node_to_edge(node, get_index_by_shape(e), u);
}

void KMESHDataMesh::set_node_to_face(const KMDataMeshNode* node, const TopoDS_Face& f, double u,
                                     double v) {
  if (!f.IsNull()) set_node_to_face(node, get_index_by_shape(f), u, v);
}

void KMESHDataMesh::set_node_to_volume(const KMDataMeshNode* node, const TopoDS_Solid& s) {
  if (!s.IsNull()) set_node_to_volume(node, get_index_by_shape(s));
}

// A shell can be given in place of a solid; the node is then listed under the shell's own index,
// not under that of a solid it bounds.
void KMESHDataMesh::set_node_to_volume(const KMDataMeshNode* node, const TopoDS_Shell& s) {
  if (!s.IsNull()) set_node_to_volume(node, get_index_by_shape(s));
}

// The index form passes -1 as the tag, while the form taking a shape lets the caller choose it.
// Neither reports whether the element was bound.
void KMESHDataMesh::set_elem_to_shape(const KMDataMeshElem* elem, int index) {
  if (!elem) return;
  add(elem, new_submesh(index), -1);
}

void KMESHDataMesh::set_elem_to_shape(const KMDataMeshElem* elem, const TopoDS_Shape& shape,
                                      int tag) {
  if (shape.IsNull() || !elem) return;
  add(elem, new_submesh(get_index_by_shape(shape)), tag);
}

// A sub-mesh takes nodes and elements through separate calls, so the kind decides which one is
// used and makes the downcast valid. The tag matters for elements only. True means that both
// pointers were given, not that the sub-mesh accepted the element, whose answer is not read.
bool KMESHDataMesh::add(const KMDataMeshElem* elem, KMESHDataSubmesh* submesh, int tag) {
  if (!elem || !submesh) return false;
  if (elem->get_element_type() == KMDataElem_Node)
    submesh->add_node(static_cast<const KMDataMeshNode*>(elem));
  else
    submesh->add_element(elem, tag);
  return true;
}

void KMESHDataMesh::remove_node_from_shape(const KMDataMeshNode* node) {
  // Unbinds the node from its recorded shape; it remains in the mesh and in its groups. Shape ids
  // below 1 are left alone, so a node listed in sub-mesh 0 is not taken out here.
  if (!node || node->get_shape_id() < 1) return;
  if (KMESHDataSubmesh* sm = MeshElements(node->get_shape_id())) sm->delete_node(node, false);
}

void KMESHDataMesh::remove_elem_from_shape(const KMDataMeshElem* elem, const TopoDS_Shape& shape) {
  if (!elem) return;
  // The sub-mesh is found from the given shape, not from the shape id that the element records,
  // and it is not created when missing.
  KMESHDataSubmesh* sm = MeshElements(get_index_by_shape(shape));
  if (!sm) return;
  if (elem->get_element_type() == KMDataElem_Node)
    sm->delete_node(static_cast<const KMDataMeshNode*>(elem), false);
  else
    sm->delete_element(elem, false);
}

// ---------------------------------------------------------------------------------------------
// Criteria

bool KMESHDataMesh::add_criterion(const TopoDS_Shape& shape, const KMESHDataCriterion* criterion) {
  // ChangeFind throws for an unbound key, so an empty list is bound first. Criteria are compared
  // by address: a second object with equal parameters is accepted, the same object twice is
  // refused with false. The mesh stores the pointer without owning it, and the list keeps the
  // order in which criteria were attached.
  if (!myShapeToCriteria.IsBound(shape))
    myShapeToCriteria.Bind(shape, std::list<const KMESHDataCriterion*>());
  std::list<const KMESHDataCriterion*>& list = myShapeToCriteria.ChangeFind(shape);
  if (std::find(list.begin(), list.end(), criterion) != list.end()) return false;
  list.push_back(criterion);
  return true;
}

bool KMESHDataMesh::delete_criterion(const TopoDS_Shape& shape,
                                     const KMESHDataCriterion* criterion) {
  // ChangeSeek returns null for an unbound shape instead of throwing. Only the pointer is taken
  // off the list; the criterion object is not freed.
  std::list<const KMESHDataCriterion*>* list = myShapeToCriteria.ChangeSeek(shape);
  if (!list) return false;
  auto it = std::find(list->begin(), list->end(), criterion);
  if (it == list->end()) return false;
  list->erase(it);
  return true;
}

const std::list<const KMESHDataCriterion*>& KMESHDataMesh::get_criterion(
    const TopoDS_Shape& shape) const {
  // The static empty list lets a shape without criteria return a reference that stays valid. The
  // other result refers into the map and lasts only as long as the binding, which mesh_shape can
  // clear.
  static const std::list<const KMESHDataCriterion*> empty;
  const std::list<const KMESHDataCriterion*>* list = myShapeToCriteria.Seek(shape);
  return list ? *list : empty;
}

bool KMESHDataMesh::has_criterion(const TopoDS_Shape& shape) const {
  return myShapeToCriteria.IsBound(shape);
}

bool KMESHDataMesh::is_criterion_used(const KMESHDataCriterion* criterion) const {
  for (NCollection_DataMap<TopoDS_Shape, std::list<const KMESHDataCriterion*>,
                           KMESHData_Hasher>::Iterator it(myShapeToCriteria);
       it.More(); it.Next())
    if (std::find(it.Value().begin(), it.Value().end(), criterion) != it.Value().end()) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Logged edits

KMDataMeshNode* KMESHDataMesh::add_node_and_id(double x, double y, double z, int id) {
  // Sets the pattern for most additions below: the storage creates the object or returns null, and
  // only a created one is logged, so the log holds no failed call. The KMDataMeshHub qualifier is
  // needed, as a plain call would come back to this method.
  KMDataMeshNode* n = KMDataMeshHub::add_node_and_id(x, y, z, id);
  if (n) myCommands->add_node(id, x, y, z);
  return n;
}

KMDataMeshNode* KMESHDataMesh::add_node(double x, double y, double z) {
  // Here the storage picks the identifier, so it is known only afterwards and is read from the new
  // node for the log.
  KMDataMeshNode* n = KMDataMeshHub::add_node(x, y, z);
  if (n) myCommands->add_node(int(n->get_id()), x, y, z);
  return n;
}

// With int arguments only their number tells the overloads apart: three are two nodes and the
// identifier, four are three nodes and the identifier. Leaving out the identifier of a three-node
// edge would thus quietly make a two-node edge numbered by the third node.
KMDataEdge* KMESHDataMesh::add_edge_and_id(int n1, int n2, int id) {
  KMDataEdge* e = KMDataMeshHub::add_edge_and_id(n1, n2, id);
  // The log takes the identifier first, whereas the storage takes it last. All are plain ints, so
  // a swapped order would compile and record a wrong element.
  if (e) myCommands->add_edge(id, n1, n2);
  return e;
}

KMDataEdge* KMESHDataMesh::add_edge_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                           int id) {
  // Reduces the pointers to identifiers and leaves creation and logging to the int overload, so
  // the edge is logged once. The null test must come first because get_id is called on each node.
  if (!n1 || !n2) return nullptr;
  return add_edge_and_id(int(n1->get_id()), int(n2->get_id()), id);
}

KMDataEdge* KMESHDataMesh::add_edge(const KMDataMeshNode* n1, const KMDataMeshNode* n2) {
  // Gives the node pointers straight to the storage. They are read here only after an edge came
  // back, to log the identifiers of the edge and its nodes.
  KMDataEdge* e = KMDataMeshHub::add_edge(n1, n2);
  if (e) myCommands->add_edge(int(e->get_id()), int(n1->get_id()), int(n2->get_id()));
  return e;
}

KMDataEdge* KMESHDataMesh::add_edge_and_id(int n1, int n2, int n3, int id) {
  KMDataEdge* e = KMDataMeshHub::add_edge_and_id(n1, n2, n3, id);
  if (e) myCommands->add_edge(id, n1, n2, n3);
  return e;
}

KMDataEdge* KMESHDataMesh::add_edge_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                           const KMDataMeshNode* n3, int id) {
  if (!n1 || !n2 || !n3) return nullptr;
  return add_edge_and_id(int(n1->get_id()), int(n2->get_id()), int(n3->get_id()), id);
}

KMDataEdge* KMESHDataMesh::add_edge(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                    const KMDataMeshNode* n3) {
  KMDataEdge* e = KMDataMeshHub::add_edge(n1, n2, n3);
  if (e)
    myCommands->add_edge(int(e->get_id()), int(n1->get_id()), int(n2->get_id()), int(n3->get_id()));
  return e;
}

// Faces follow the same three forms as edges: int identifiers, node pointers with an identifier,
// and node pointers alone. The first and the last write to the log; the middle one gets there
// through the first.
KMDataFace* KMESHDataMesh::add_face_and_id(int n1, int n2, int n3, int id) {
  KMDataFace* e = KMDataMeshHub::add_face_and_id(n1, n2, n3, id);
  if (e) myCommands->add_face(id, n1, n2, n3);
  return e;
}

KMDataFace* KMESHDataMesh::add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                           const KMDataMeshNode* n3, int id) {
  if (!n1 || !n2 || !n3) return nullptr;
  return add_face_and_id(int(n1->get_id()), int(n2->get_id()), int(n3->get_id()), id);
}

KMDataFace* KMESHDataMesh::add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                    const KMDataMeshNode* n3) {
  KMDataFace* e = KMDataMeshHub::add_face(n1, n2, n3);
  if (e)
    myCommands->add_face(int(e->get_id()), int(n1->get_id()), int(n2->get_id()), int(n3->get_id()));
  return e;
}

// Five ints, the last being the identifier, select the four-node face; the three-node form above
// takes four. Passing the identifier before the nodes would compile just as well and name the
// wrong nodes.
KMDataFace* KMESHDataMesh::add_face_and_id(int n1, int n2, int n3, int n4, int id) {
  KMDataFace* e = KMDataMeshHub::add_face_and_id(n1, n2, n3, n4, id);
  if (e) myCommands->add_face(id, n1, n2, n3, n4);
  return e;
}

KMDataFace* KMESHDataMesh::add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                           const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                           int id) {
  if (!n1 || !n2 || !n3 || !n4) return nullptr;
  return add_face_and_id(int(n1->get_id()), int(n2->get_id()), int(n3->get_id()), int(n4->get_id()),
                         id);
}

KMDataFace* KMESHDataMesh::add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                    const KMDataMeshNode* n3, const KMDataMeshNode* n4) {
  KMDataFace* e = KMDataMeshHub::add_face(n1, n2, n3, n4);
  if (e)
    myCommands->add_face(int(e->get_id()), int(n1->get_id()), int(n2->get_id()), int(n3->get_id()),
                         int(n4->get_id()));
  return e;
}

KMDataFace* KMESHDataMesh::add_face_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int id) {
  KMDataFace* e = KMDataMeshHub::add_face_and_id(n1, n2, n3, n4, n5, n6, id);
  if (e) myCommands->add_face(id, n1, n2, n3, n4, n5, n6);
  return e;
}

KMDataFace* KMESHDataMesh::add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                           const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                           const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                           int id) {
  if (!n1 || !n2 || !n3 || !n4 || !n5 || !n6) return nullptr;
  return add_face_and_id(int(n1->get_id()), int(n2->get_id()), int(n3->get_id()), int(n4->get_id()),
                         int(n5->get_id()), int(n6->get_id()), id);
}

KMDataFace* KMESHDataMesh::add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                    const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                    const KMDataMeshNode* n5, const KMDataMeshNode* n6) {
  KMDataFace* e = KMDataMeshHub::add_face(n1, n2, n3, n4, n5, n6);
  if (e)
    myCommands->add_face(int(e->get_id()), int(n1->get_id()), int(n2->get_id()), int(n3->get_id()),
                         int(n4->get_id()), int(n5->get_id()), int(n6->get_id()));
  return e;
}

KMDataFace* KMESHDataMesh::add_face_and_id(int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                           int n8, int id) {
  KMDataFace* e = KMDataMeshHub::add_face_and_id(n1, n2, n3, n4, n5, n6, n7, n8, id);
  if (e) myCommands->add_face(id, n1, n2, n3, n4, n5, n6, n7, n8);
  return e;
}

KMDataFace* KMESHDataMesh::add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                           const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                           const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                           const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                           int id) {
  if (!n1 || !n2 || !n3 || !n4 || !n5 || !n6 || !n7 || !n8) return nullptr;
  return add_face_and_id(int(n1->get_id()), int(n2->get_id()), int(n3->get_id()), int(n4->get_id()),
                         int(n5->get_id()), int(n6->get_id()), int(n7->get_id()), int(n8->get_id()),
                         id);
}

KMDataFace* KMESHDataMesh::add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                    const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                    const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                    const KMDataMeshNode* n7, const KMDataMeshNode* n8) {
  KMDataFace* e = KMDataMeshHub::add_face(n1, n2, n3, n4, n5, n6, n7, n8);
  if (e)
    myCommands->add_face(int(e->get_id()), int(n1->get_id()), int(n2->get_id()), int(n3->get_id()),
                         int(n4->get_id()), int(n5->get_id()), int(n6->get_id()), int(n7->get_id()),
                         int(n8->get_id()));
  return e;
}

bool KMESHDataMesh::add_elements_in_bulk(KMDataElemType kind, int nodesPerElement,
                                         std::span<const int> nodeIds, std::span<const int> ids) {
  // nodeIds holds the elements back to back, nodesPerElement entries each, in the order of ids.
  // The storage takes the whole set first; when it returns false, nothing is logged and the call
  // fails.
  if (!KMDataMeshHub::add_elements_in_bulk(kind, nodesPerElement, nodeIds, ids)) return false;
  // In batch mode nothing is recorded: one call marks the mesh changed.
  const std::size_t n = myCommands->is_batch_mode() ? std::min<std::size_t>(1, ids.size()) : ids.size();
  std::vector<int> nodes;
  for (std::size_t i = 0; i < n; ++i) {
    // With four nodes per element, element 2 starts at entry 8 and takes entries 8 to 11. The
    // product is formed in std::size_t, so the offset may exceed the range of int. The vector is
    // reused from one element to the next.
    const int* first = nodeIds.data() + i * std::size_t(nodesPerElement);
    nodes.assign(first, first + nodesPerElement);
    if (kind == KMDataElem_Face)
      myCommands->add_face(ids[i], nodes);
    else
      myCommands->add_volume(ids[i], nodes);
  }
  return true;
}

// The int forms for volumes are told apart by count as well: 4, 5, 6, 8, 10, 13, 15, 20 and 27
// nodes, each with one more int for the identifier. Five ints therefore mean four nodes and an
// identifier, and a five-node call that leaves out its identifier silently selects this four-node
// form.
KMDataVolume* KMESHDataMesh::add_volume_and_id(int n1, int n2, int n3, int n4, int id) {
  KMDataVolume* e = KMDataMeshHub::add_volume_and_id(n1, n2, n3, n4, id);
  if (e) myCommands->add_volume(id, n1, n2, n3, n4);
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               int id) {
  if (!n1 || !n2 || !n3 || !n4) return nullptr;
  return add_volume_and_id(int(n1->get_id()), int(n2->get_id()), int(n3->get_id()),
                           int(n4->get_id()), id);
}

KMDataVolume* KMESHDataMesh::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4) {
  KMDataVolume* e = KMDataMeshHub::add_volume(n1, n2, n3, n4);
  if (e)
    myCommands->add_volume(int(e->get_id()), int(n1->get_id()), int(n2->get_id()),
                           int(n3->get_id()), int(n4->get_id()));
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int id) {
  KMDataVolume* e = KMDataMeshHub::add_volume_and_id(n1, n2, n3, n4, n5, id);
  if (e) myCommands->add_volume(id, n1, n2, n3, n4, n5);
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               const KMDataMeshNode* n5, int id) {
  if (!n1 || !n2 || !n3 || !n4 || !n5) return nullptr;
  return add_volume_and_id(int(n1->get_id()), int(n2->get_id()), int(n3->get_id()),
                           int(n4->get_id()), int(n5->get_id()), id);
}

KMDataVolume* KMESHDataMesh::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n5) {
  KMDataVolume* e = KMDataMeshHub::add_volume(n1, n2, n3, n4, n5);
  if (e)
    myCommands->add_volume(int(e->get_id()), int(n1->get_id()), int(n2->get_id()),
                           int(n3->get_id()), int(n4->get_id()), int(n5->get_id()));
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6,
                                               int id) {
  KMDataVolume* e = KMDataMeshHub::add_volume_and_id(n1, n2, n3, n4, n5, n6, id);
  if (e) myCommands->add_volume(id, n1, n2, n3, n4, n5, n6);
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                               int id) {
  if (!n1 || !n2 || !n3 || !n4 || !n5 || !n6) return nullptr;
  return add_volume_and_id(int(n1->get_id()), int(n2->get_id()), int(n3->get_id()),
                           int(n4->get_id()), int(n5->get_id()), int(n6->get_id()), id);
}

KMDataVolume* KMESHDataMesh::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n5, const KMDataMeshNode* n6) {
  KMDataVolume* e = KMDataMeshHub::add_volume(n1, n2, n3, n4, n5, n6);
  if (e)
    myCommands->add_volume(int(e->get_id()), int(n1->get_id()), int(n2->get_id()),
                           int(n3->get_id()), int(n4->get_id()), int(n5->get_id()),
                           int(n6->get_id()));
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6,
                                               int n7, int n8, int id) {
  KMDataVolume* e = KMDataMeshHub::add_volume_and_id(n1, n2, n3, n4, n5, n6, n7, n8, id);
  if (e) myCommands->add_volume(id, n1, n2, n3, n4, n5, n6, n7, n8);
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                               const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                               int id) {
  if (!n1 || !n2 || !n3 || !n4 || !n5 || !n6 || !n7 || !n8) return nullptr;
  return add_volume_and_id(int(n1->get_id()), int(n2->get_id()), int(n3->get_id()),
                           int(n4->get_id()), int(n5->get_id()), int(n6->get_id()),
                           int(n7->get_id()), int(n8->get_id()), id);
}

KMDataVolume* KMESHDataMesh::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                        const KMDataMeshNode* n7, const KMDataMeshNode* n8) {
  // This form cannot go through the int overload, because it has no identifier to pass before the
  // storage has chosen one; it therefore writes its own log entry.
  KMDataVolume* e = KMDataMeshHub::add_volume(n1, n2, n3, n4, n5, n6, n7, n8);
  if (e)
    myCommands->add_volume(int(e->get_id()), int(n1->get_id()), int(n2->get_id()),
                           int(n3->get_id()), int(n4->get_id()), int(n5->get_id()),
                           int(n6->get_id()), int(n7->get_id()), int(n8->get_id()));
  return e;
}

// Each size repeats its argument list in the signature, the storage call and the log call. A
// change in one must be made in the others too, or the log would describe another volume than the
// stored one.
KMDataVolume* KMESHDataMesh::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6,
                                               int n7, int n8, int n9, int n10, int id) {
  KMDataVolume* e = KMDataMeshHub::add_volume_and_id(n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, id);
  if (e) myCommands->add_volume(id, n1, n2, n3, n4, n5, n6, n7, n8, n9, n10);
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                               const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                               const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                               int id) {
  if (!n1 || !n2 || !n3 || !n4 || !n5 || !n6 || !n7 || !n8 || !n9 || !n10) return nullptr;
  return add_volume_and_id(int(n1->get_id()), int(n2->get_id()), int(n3->get_id()),
                           int(n4->get_id()), int(n5->get_id()), int(n6->get_id()),
                           int(n7->get_id()), int(n8->get_id()), int(n9->get_id()),
                           int(n10->get_id()), id);
}

KMDataVolume* KMESHDataMesh::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                        const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                        const KMDataMeshNode* n9, const KMDataMeshNode* n10) {
  KMDataVolume* e = KMDataMeshHub::add_volume(n1, n2, n3, n4, n5, n6, n7, n8, n9, n10);
  if (e)
    myCommands->add_volume(int(e->get_id()), int(n1->get_id()), int(n2->get_id()),
                           int(n3->get_id()), int(n4->get_id()), int(n5->get_id()),
                           int(n6->get_id()), int(n7->get_id()), int(n8->get_id()),
                           int(n9->get_id()), int(n10->get_id()));
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6,
                                               int n7, int n8, int n9, int n10, int n11, int n12,
                                               int n13, int id) {
  KMDataVolume* e =
      KMDataMeshHub::add_volume_and_id(n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, id);
  if (e) myCommands->add_volume(id, n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13);
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                               const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                               const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                               const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                               const KMDataMeshNode* n13, int id) {
  if (!n1 || !n2 || !n3 || !n4 || !n5 || !n6 || !n7 || !n8 || !n9 || !n10 || !n11 || !n12 || !n13)
    return nullptr;
  return add_volume_and_id(
      int(n1->get_id()), int(n2->get_id()), int(n3->get_id()), int(n4->get_id()), int(n5->get_id()),
      int(n6->get_id()), int(n7->get_id()), int(n8->get_id()), int(n9->get_id()),
      int(n10->get_id()), int(n11->get_id()), int(n12->get_id()), int(n13->get_id()), id);
}

KMDataVolume* KMESHDataMesh::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                        const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                        const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                        const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                        const KMDataMeshNode* n13) {
  KMDataVolume* e =
      KMDataMeshHub::add_volume(n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13);
  if (e)
    myCommands->add_volume(int(e->get_id()), int(n1->get_id()), int(n2->get_id()),
                           int(n3->get_id()), int(n4->get_id()), int(n5->get_id()),
                           int(n6->get_id()), int(n7->get_id()), int(n8->get_id()),
                           int(n9->get_id()), int(n10->get_id()), int(n11->get_id()),
                           int(n12->get_id()), int(n13->get_id()));
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6,
                                               int n7, int n8, int n9, int n10, int n11, int n12,
                                               int n13, int n14, int n15, int id) {
  KMDataVolume* e = KMDataMeshHub::add_volume_and_id(n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11,
                                                     n12, n13, n14, n15, id);
  // The test is on the stored volume, not on the arguments: zero or unknown node identifiers are
  // left for the storage to judge.
  if (e)
    myCommands->add_volume(id, n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15);
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                               const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                               const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                               const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                               const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                               const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                               const KMDataMeshNode* n13, const KMDataMeshNode* n14,
                                               const KMDataMeshNode* n15, int id) {
  if (!n1 || !n2 || !n3 || !n4 || !n5 || !n6 || !n7 || !n8 || !n9 || !n10 || !n11 || !n12 || !n13 ||
      !n14 || !n15)
    return nullptr;
  return add_volume_and_id(int(n1->get_id()), int(n2->get_id()), int(n3->get_id()),
                           int(n4->get_id()), int(n5->get_id()), int(n6->get_id()),
                           int(n7->get_id()), int(n8->get_id()), int(n9->get_id()),
                           int(n10->get_id()), int(n11->get_id()), int(n12->get_id()),
                           int(n13->get_id()), int(n14->get_id()), int(n15->get_id()), id);
}

KMDataVolume* KMESHDataMesh::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                        const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                        const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                        const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                        const KMDataMeshNode* n13, const KMDataMeshNode* n14,
                                        const KMDataMeshNode* n15) {
  KMDataVolume* e =
      KMDataMeshHub::add_volume(n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15);
  if (e)
    myCommands->add_volume(
        int(e->get_id()), int(n1->get_id()), int(n2->get_id()), int(n3->get_id()),
        int(n4->get_id()), int(n5->get_id()), int(n6->get_id()), int(n7->get_id()),
        int(n8->get_id()), int(n9->get_id()), int(n10->get_id()), int(n11->get_id()),
        int(n12->get_id()), int(n13->get_id()), int(n14->get_id()), int(n15->get_id()));
  return e;
}

// Twenty nodes and the identifier. Arguments are matched by position alone, so two nodes that
// trade places still compile and give a volume with another node order, which nothing here would
// notice.
KMDataVolume* KMESHDataMesh::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6,
                                               int n7, int n8, int n9, int n10, int n11, int n12,
                                               int n13, int n14, int n15, int n16, int n17, int n18,
                                               int n19, int n20, int id) {
  KMDataVolume* e =
      KMDataMeshHub::add_volume_and_id(n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14,
                                       n15, n16, n17, n18, n19, n20, id);
  if (e)
    myCommands->add_volume(id, n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15,
                           n16, n17, n18, n19, n20);
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(
    const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
    const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
    const KMDataMeshNode* n7, const KMDataMeshNode* n8, const KMDataMeshNode* n9,
    const KMDataMeshNode* n10, const KMDataMeshNode* n11, const KMDataMeshNode* n12,
    const KMDataMeshNode* n13, const KMDataMeshNode* n14, const KMDataMeshNode* n15,
    const KMDataMeshNode* n16, const KMDataMeshNode* n17, const KMDataMeshNode* n18,
    const KMDataMeshNode* n19, const KMDataMeshNode* n20, int id) {
  if (!n1 || !n2 || !n3 || !n4 || !n5 || !n6 || !n7 || !n8 || !n9 || !n10 || !n11 || !n12 || !n13 ||
      !n14 || !n15 || !n16 || !n17 || !n18 || !n19 || !n20)
    return nullptr;
  return add_volume_and_id(
      int(n1->get_id()), int(n2->get_id()), int(n3->get_id()), int(n4->get_id()), int(n5->get_id()),
      int(n6->get_id()), int(n7->get_id()), int(n8->get_id()), int(n9->get_id()),
      int(n10->get_id()), int(n11->get_id()), int(n12->get_id()), int(n13->get_id()),
      int(n14->get_id()), int(n15->get_id()), int(n16->get_id()), int(n17->get_id()),
      int(n18->get_id()), int(n19->get_id()), int(n20->get_id()), id);
}

KMDataVolume* KMESHDataMesh::add_volume(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                        const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                                        const KMDataMeshNode* n7, const KMDataMeshNode* n8,
                                        const KMDataMeshNode* n9, const KMDataMeshNode* n10,
                                        const KMDataMeshNode* n11, const KMDataMeshNode* n12,
                                        const KMDataMeshNode* n13, const KMDataMeshNode* n14,
                                        const KMDataMeshNode* n15, const KMDataMeshNode* n16,
                                        const KMDataMeshNode* n17, const KMDataMeshNode* n18,
                                        const KMDataMeshNode* n19, const KMDataMeshNode* n20) {
  KMDataVolume* e = KMDataMeshHub::add_volume(n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12,
                                              n13, n14, n15, n16, n17, n18, n19, n20);
  if (e)
    myCommands->add_volume(int(e->get_id()), int(n1->get_id()), int(n2->get_id()),
                           int(n3->get_id()), int(n4->get_id()), int(n5->get_id()),
                           int(n6->get_id()), int(n7->get_id()), int(n8->get_id()),
                           int(n9->get_id()), int(n10->get_id()), int(n11->get_id()),
                           int(n12->get_id()), int(n13->get_id()), int(n14->get_id()),
                           int(n15->get_id()), int(n16->get_id()), int(n17->get_id()),
                           int(n18->get_id()), int(n19->get_id()), int(n20->get_id()));
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(int n1, int n2, int n3, int n4, int n5, int n6,
                                               int n7, int n8, int n9, int n10, int n11, int n12,
                                               int n13, int n14, int n15, int n16, int n17, int n18,
                                               int n19, int n20, int n21, int n22, int n23, int n24,
                                               int n25, int n26, int n27, int id) {
  KMDataVolume* e = KMDataMeshHub::add_volume_and_id(n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11,
                                                     n12, n13, n14, n15, n16, n17, n18, n19, n20,
                                                     n21, n22, n23, n24, n25, n26, n27, id);
  if (e)
    myCommands->add_volume(id, n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15,
                           n16, n17, n18, n19, n20, n21, n22, n23, n24, n25, n26, n27);
  return e;
}

KMDataVolume* KMESHDataMesh::add_volume_and_id(
    const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
    const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
    const KMDataMeshNode* n7, const KMDataMeshNode* n8, const KMDataMeshNode* n9,
    const KMDataMeshNode* n10, const KMDataMeshNode* n11, const KMDataMeshNode* n12,
    const KMDataMeshNode* n13, const KMDataMeshNode* n14, const KMDataMeshNode* n15,
    const KMDataMeshNode* n16, const KMDataMeshNode* n17, const KMDataMeshNode* n18,
    const KMDataMeshNode* n19, const KMDataMeshNode* n20, const KMDataMeshNode* n21,
    const KMDataMeshNode* n22, const KMDataMeshNode* n23, const KMDataMeshNode* n24,
    const KMDataMeshNode* n25, const KMDataMeshNode* n26, const KMDataMeshNode* n27, int id) {
  if (!n1 || !n2 || !n3 || !n4 || !n5 || !n6 || !n7 || !n8 || !n9 || !n10 || !n11 || !n12 || !n13 ||
      !n14 || !n15 || !n16 || !n17 || !n18 || !n19 || !n20 || !n21 || !n22 || !n23 || !n24 ||
      !n25 || !n26 || !n27)
    return nullptr;
  // Calls the overload defined just above, selected by its 28 int arguments, so the volume is
  // stored and logged there and not a second time here.
  return add_volume_and_id(
      int(n1->get_id()), int(n2->get_id()), int(n3->get_id()), int(n4->get_id()), int(n5->get_id()),
      int(n6->get_id()), int(n7->get_id()), int(n8->get_id()), int(n9->get_id()),
      int(n10->get_id()), int(n11->get_id()), int(n12->get_id()), int(n13->get_id()),
      int(n14->get_id()), int(n15->get_id()), int(n16->get_id()), int(n17->get_id()),
      int(n18->get_id()), int(n19->get_id()), int(n20->get_id()), int(n21->get_id()),
      int(n22->get_id()), int(n23->get_id()), int(n24->get_id()), int(n25->get_id()),
      int(n26->get_id()), int(n27->get_id()), id);
}

KMDataVolume* KMESHDataMesh::add_volume(
    const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
    const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
    const KMDataMeshNode* n7, const KMDataMeshNode* n8, const KMDataMeshNode* n9,
    const KMDataMeshNode* n10, const KMDataMeshNode* n11, const KMDataMeshNode* n12,
    const KMDataMeshNode* n13, const KMDataMeshNode* n14, const KMDataMeshNode* n15,
    const KMDataMeshNode* n16, const KMDataMeshNode* n17, const KMDataMeshNode* n18,
    const KMDataMeshNode* n19, const KMDataMeshNode* n20, const KMDataMeshNode* n21,
    const KMDataMeshNode* n22, const KMDataMeshNode* n23, const KMDataMeshNode* n24,
    const KMDataMeshNode* n25, const KMDataMeshNode* n26, const KMDataMeshNode* n27) {
  KMDataVolume* e =
      KMDataMeshHub::add_volume(n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15,
                                n16, n17, n18, n19, n20, n21, n22, n23, n24, n25, n26, n27);
  if (e)
    myCommands->add_volume(
        int(e->get_id()), int(n1->get_id()), int(n2->get_id()), int(n3->get_id()),
        int(n4->get_id()), int(n5->get_id()), int(n6->get_id()), int(n7->get_id()),
        int(n8->get_id()), int(n9->get_id()), int(n10->get_id()), int(n11->get_id()),
        int(n12->get_id()), int(n13->get_id()), int(n14->get_id()), int(n15->get_id()),
        int(n16->get_id()), int(n17->get_id()), int(n18->get_id()), int(n19->get_id()),
        int(n20->get_id()), int(n21->get_id()), int(n22->get_id()), int(n23->get_id()),
        int(n24->get_id()), int(n25->get_id()), int(n26->get_id()), int(n27->get_id()));
  return e;
}

KMDataBall* KMESHDataMesh::add_ball_and_id(int nodeId, int id) {
  KMDataBall* b = KMDataMeshHub::add_ball_and_id(nodeId, id);
  // The signature has no size parameter, so the log entry always carries 1.0 as its third value.
  if (b) myCommands->add_sphere(id, nodeId, 1.0);
  return b;
}

KMDataFace* KMESHDataMesh::add_face_and_id(int, int, int, int, int, int, int, int, int, int) {
  return nullptr;
}

KMDataFace* KMESHDataMesh::add_face_and_id(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                           const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                           const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                                           const KMDataMeshNode* n34, const KMDataMeshNode* n41,
                                           const KMDataMeshNode* nCenter, int id) {
  if (!n1 || !n2 || !n3 || !n4 || !n12 || !n23 || !n34 || !n41 || !nCenter) return nullptr;
  return add_face_and_id(int(n1->get_id()), int(n2->get_id()), int(n3->get_id()), int(n4->get_id()),
                         int(n12->get_id()), int(n23->get_id()), int(n34->get_id()),
                         int(n41->get_id()), int(nCenter->get_id()), id);
}

KMDataFace* KMESHDataMesh::add_face(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                    const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                    const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                                    const KMDataMeshNode* n34, const KMDataMeshNode* n41,
                                    const KMDataMeshNode* nCenter) {
  if (!nCenter) return nullptr;
  KMDataFace* f = KMDataMeshHub::add_face(n1, n2, n3, n4, n12, n23, n34, n41);
  if (f)
    myCommands->add_face(int(f->get_id()), int(n1->get_id()), int(n2->get_id()), int(n3->get_id()),
                         int(n4->get_id()), int(n12->get_id()), int(n23->get_id()),
                         int(n34->get_id()), int(n41->get_id()), int(nCenter->get_id()));
  return f;
}

// The polygon forms take the nodes as a vector, so their number is free. The int form can log the
// caller's vector as it stands, while the pointer forms convert it with idsOf after the storage
// has accepted the face.
KMDataFace* KMESHDataMesh::add_poly_face_and_id(const std::vector<int>& nodeIds, int id) {
  KMDataFace* f = KMDataMeshHub::add_poly_face_and_id(nodeIds, id);
  if (f) myCommands->add_poly_face(id, nodeIds);
  return f;
}

KMDataFace* KMESHDataMesh::add_poly_face_and_id(const std::vector<const KMDataMeshNode*>& nodes,
                                                int id) {
  KMDataFace* f = KMDataMeshHub::add_poly_face_and_id(nodes, id);
  if (f) myCommands->add_poly_face(id, idsOf(nodes));
  return f;
}

KMDataFace* KMESHDataMesh::add_poly_face(const std::vector<const KMDataMeshNode*>& nodes) {
  KMDataFace* f = KMDataMeshHub::add_poly_face(nodes);
  if (f) myCommands->add_poly_face(int(f->get_id()), idsOf(nodes));
  return f;
}

// nodeIds and quantities belong together and are passed to the storage and the log unchanged;
// neither is checked here against the other.
KMDataVolume* KMESHDataMesh::add_poly_volume_and_id(const std::vector<int>& nodeIds,
                                                    const std::vector<int>& quantities, int id) {
  KMDataVolume* v = KMDataMeshHub::add_poly_volume_and_id(nodeIds, quantities, id);
  if (v) myCommands->add_poly_volume(id, nodeIds, quantities);
  return v;
}

KMDataVolume* KMESHDataMesh::add_poly_volume_and_id(const std::vector<const KMDataMeshNode*>& nodes,
                                                    const std::vector<int>& quantities, int id) {
  KMDataVolume* v = KMDataMeshHub::add_poly_volume_and_id(nodes, quantities, id);
  if (v) myCommands->add_poly_volume(id, idsOf(nodes), quantities);
  return v;
}

KMDataVolume* KMESHDataMesh::add_poly_volume(const std::vector<const KMDataMeshNode*>& nodes,
                                             const std::vector<int>& quantities) {
  KMDataVolume* v = KMDataMeshHub::add_poly_volume(nodes, quantities);
  if (v) myCommands->add_poly_volume(int(v->get_id()), idsOf(nodes), quantities);
  return v;
}

void KMESHDataMesh::move_node(const KMDataMeshNode* node, double x, double y, double z) {
  // The storage is called for a null node too; only the log entry depends on the test, because it
  // reads the node's identifier.
  KMDataMeshHub::move_node(node, x, y, z);
  if (node) myCommands->move_node(int(node->get_id()), x, y, z);
}

bool KMESHDataMesh::modify_elem_nodes(const KMDataMeshElem* elem, const KMDataMeshNode** nodes,
                                      int count) {
  // The storage has to accept the new nodes before anything is logged. nodes must point to count
  // entries, which are copied into a vector just for idsOf; the element itself is read only after
  // success.
  if (!KMDataMeshHub::modify_elem_nodes(elem, nodes, count)) return false;
  std::vector<int> ids = idsOf(std::vector<const KMDataMeshNode*>(nodes, nodes + count));
  myCommands->modify_elem_nodes(int(elem->get_id()), ids.data(), count);
  return true;
}

bool KMESHDataMesh::modify_polygon_nodes(const KMDataMeshElem* elem,
                                         const std::vector<const KMDataMeshNode*>& nodes) {
  // modify_elem_nodes takes a pointer to modifiable entries, which a const vector cannot provide,
  // so it works on a copy. The log is written from the caller's vector and so shows the nodes as
  // they were requested.
  std::vector<const KMDataMeshNode*> copy(nodes);
  if (!KMDataMeshHub::modify_elem_nodes(elem, copy.data(), int(copy.size()))) return false;
  std::vector<int> ids = idsOf(nodes);
  myCommands->modify_elem_nodes(int(elem->get_id()), ids.data(), int(ids.size()));
  return true;
}

bool KMESHDataMesh::modify_polyhedron_nodes(const KMDataMeshElem* elem,
                                            const std::vector<const KMDataMeshNode*>& nodes,
                                            const std::vector<int>& quantities) {
  if (!KMDataMeshHub::modify_polyhedron_nodes(elem, nodes, quantities)) return false;
  myCommands->modify_polyhedron_nodes(int(elem->get_id()), idsOf(nodes), quantities);
  return true;
}

bool KMESHDataMesh::renumber_all(bool, int, int) { return false; }

// ---------------------------------------------------------------------------------------------
// Removal

void KMESHDataMesh::removeFromGroups(const KMDataMeshElem* elem) {
  // Takes the element out of the standalone groups. The cast skips shape groups, as they read
  // their members from a sub-mesh. The element group is edited directly, without delete_id, so
  // reset_iter is not called; get_elem_ID notices the change through members_version.
  for (KMESHDataGroupBase* g : myGroups) {
    KMESHDataGroup* group = dynamic_cast<KMESHDataGroup*>(g);
    if (group && !group->is_empty()) group->get_element_group().delete_elem(elem);
  }
}

// Runs for each element that the storage's delete_element takes away, while the element is still
// alive, so that groups and the sub-mesh can drop their pointers.
void KMESHDataMesh::element_removed(const KMDataMeshElem* elem) {
  removeFromGroups(elem);
  // Shape id 0 is also that of sub-mesh 0, which lists what was bound to shapes outside the
  // index map: an element bound there leaves it too (it records its slot there).
  const int shape = elem->get_shape_id();
  // Shape 7 leads to sub-mesh 7 whatever the slot. Shape 0 with slot 3 leads to sub-mesh 0, and
  // shape 0 with slot -1 means that the element is bound nowhere and there is nothing to take out.
  KMESHDataSubmesh* sm = shape != 0 || elem->get_id_in_shape() >= 0 ? MeshElements(shape) : nullptr;
  if (!sm) return;
  if (elem->get_element_type() == KMDataElem_Node)
    sm->delete_node(static_cast<const KMDataMeshNode*>(elem), false);
  else
    sm->delete_element(elem, false);
}

bool KMESHDataMesh::RemoveFreeNode(const KMDataMeshNode* node, KMESHDataSubmesh* submesh,
                                   bool fromGroups) {
  // In a bulk build the elements added so far are not yet on the nodes' lists.
  flushBulk();
  // Only a node of this mesh that no element uses may go this way; one still in use is refused
  // with false. delete_node sends used nodes to the storage's own deletion instead.
  if (!node || !contain_elem(node) || !node->is_inverse_elem_empty()) return false;
  // Logged before the removal, since the identifier cannot be read once the node is destroyed.
  myCommands->delete_node(int(node->get_id()));
  if (fromGroups && !myGroups.empty()) removeFromGroups(node);
  // The caller's sub-mesh is tried first. If there is none, or it did not remove the node, the
  // sub-mesh of the node's own shape id is used, so a wrong hint is made up for. This must precede
  // the storage call below, after which the node can no longer be read.
  if (!submesh || !submesh->delete_node(node, false))
    if (KMESHDataSubmesh* sm = MeshElements(node->get_shape_id())) sm->delete_node(node, false);
  return KMDataMeshHub::RemoveFreeElement(node);
}

bool KMESHDataMesh::RemoveFreeElement(const KMDataMeshElem* elem, KMESHDataSubmesh* submesh,
                                      bool fromGroups) {
  if (!elem) return false;
  if (elem->get_element_type() == KMDataElem_Node)
    return RemoveFreeNode(static_cast<const KMDataMeshNode*>(elem), submesh, true);
  // With seed edges or faces present this direct removal is refused; delete_element leaves the
  // work to the storage in that case.
  if (has_seed_edges() || has_seed_faces() || !contain_elem(elem)) return false;
  myCommands->delete_element(int(elem->get_id()));
  if (fromGroups && !myGroups.empty()) removeFromGroups(elem);
  // Without a given sub-mesh, the one the element records keeps no pointer to it.
  if (!submesh || !submesh->delete_element(elem, false))
    if (KMESHDataSubmesh* sm = MeshElements(elem->get_shape_id())) sm->delete_element(elem, false);
  // The last step, after groups and sub-meshes have been dealt with; elem must not be used once
  // this has succeeded.
  return KMDataMeshHub::RemoveFreeElement(elem);
}

bool KMESHDataMesh::RemoveFreeElement(const KMDataMeshElem* elem) {
  return RemoveFreeElement(elem, nullptr, true);
}

// Chooses between two ways of deleting. With seed edges or faces the storage does the work and
// reports what went with the element; otherwise the element is removed alone through
// RemoveFreeElement. Nodes are passed on to delete_node, which makes a similar choice.
bool KMESHDataMesh::delete_element(const KMDataMeshElem* elem) {
  if (!elem) return false;
  if (elem->get_element_type() == KMDataElem_Node)
    return delete_node(static_cast<const KMDataMeshNode*>(elem));
  if (has_seed_edges() || has_seed_faces()) {
    if (!contain_elem(elem)) return false;
    myCommands->delete_element(int(elem->get_id()));
    // The storage fills these lists and they are not read here, because the bookkeeping happens in
    // element_removed.
    std::list<const KMDataMeshElem*> removedElems, removedNodes;
    // Sub-meshes and groups lose each removed element before it is destroyed (element_removed).
    return KMDataMeshHub::delete_element(elem, removedElems, removedNodes, false);
  }
  // Ids below 1 give no hint, and RemoveFreeElement then looks the sub-mesh up by the recorded
  // shape id itself, which also covers sub-mesh 0.
  KMESHDataSubmesh* sm = elem->get_shape_id() >= 1 ? MeshElements(elem->get_shape_id()) : nullptr;
  return RemoveFreeElement(elem, sm, true);
}

bool KMESHDataMesh::delete_node(const KMDataMeshNode* node) {
  if (!node || !contain_elem(node)) return false;
  flushBulk();  // the elements of a bulk build use their nodes too
  // RemoveFreeNode would refuse a node that elements still use, so the storage's own deletion
  // takes over, as it does with seed edges or faces. The count is right only after flushBulk
  // above; otherwise a node used by a newly added bulk element would look free.
  if (node->get_inverse_elem_count(KMDataElem_All) != 0 || has_seed_edges() || has_seed_faces()) {
    myCommands->delete_node(int(node->get_id()));
    std::list<const KMDataMeshElem*> removedElems, removedNodes;
    return KMDataMeshHub::delete_element(node, removedElems, removedNodes, true);
  }
  // The placement names the shape for nodes set on a vertex, edge or face. Without a placement,
  // index 0 is looked up.
  KMESHDataSubmesh* sm =
      MeshElements(node->get_placement() ? node->get_placement()->GetShapeId() : 0);
  // When the placement leads to no sub-mesh, the simple sub-meshes are asked in turn until one
  // holds the node. Compound ones are passed over because they stand for their children, and the
  // pointer must leave the sub-mesh that really lists it.
  if (!sm)
    for (const auto& [index, s] : mySubMeshes)
      if (!s->is_complex_submesh() && s->contain_elem(node)) {
        sm = s;
        break;
      }
  // sm can still be null here, for a node bound to no shape; RemoveFreeNode accepts that.
  return RemoveFreeNode(node, sm, true);
}

// Empties the mesh but keeps its frame: the sub-mesh objects, the index map and the groups remain,
// without members, so the same shape can be meshed again without binding it anew.
void KMESHDataMesh::clear_mesh() {
  myCommands->clear_mesh();
  // The sub-meshes unbind their members while these still exist.
  for (auto& [index, sm] : mySubMeshes) sm->clear();
  KMDataMeshHub::Clear();
  for (KMESHDataGroupBase* g : myGroups)
    if (KMESHDataGroup* group = dynamic_cast<KMESHDataGroup*>(g)) {
      // The kind is saved before clear and set again on the empty group, where set_type accepts it
      // and passes it on to the element group. Shape groups need no step here, because their
      // members are those of the sub-meshes cleared above.
      const KMDataElemType type = group->get_type();
      group->clear();
      group->set_type(type);
    }
}
