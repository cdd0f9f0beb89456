/*
 * Creates and removes mesh nodes and elements, finds the shape that holds an element or the face
 * that holds a link, and keeps standalone groups in step with replaced elements. The member
 * functions reach the mesh through one guarded accessor and return null or zero when it yields
 * nothing. They share two result lists: creation appends to the element list, while removal and
 * the shape lookup empty both, so a caller must read the results before calling either. The static
 * helpers touch no editor state and work on the arguments passed to them.
 */
#include "KMESHMeshEditor.h"

#include <TopoDS_Shape.hxx>

#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHSubmesh.h"

KMESHMeshEditor::KMESHMeshEditor(KMESHMesh* mesh) : myMesh(mesh) {}

// A non-null result also proves that myMesh is set, which is why remove and find_shape_index use
// myMesh directly after checking only the data mesh.
KMESHDataMesh* KMESHMeshEditor::get_data_mesh() const {
  return myMesh ? myMesh->get_data_mesh() : nullptr;
}

// add_element does not call this, so the results of several creations in a row pile up until a
// caller or another operation clears them.
void KMESHMeshEditor::clear_last_generated() {
  last_generated_nodes.Clear();
  last_generated_elements.Clear();
}

// ---------------------------------------------------------------------------------------------
// Creation and removal

const KMDataMeshElem* KMESHMeshEditor::add_element(const std::vector<const KMDataMeshNode*>& nodes,
                                                   KMDataElemType kind, bool isPoly, int id,
                                                   double /*ballDiameter*/) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return nullptr;
  // Checked for the whole list up front, because the branches below dereference nodes or hand them
  // on without another test.
  for (const KMDataMeshNode* n : nodes)
    if (!n) return nullptr;
  const std::size_t n = nodes.size();
  const bool withId = id > 0;
  const KMDataMeshElem* e = nullptr;
  auto N = [&](std::size_t i) { return nodes[i]; };
  switch (kind) {
    case KMDataElem_Node:
      // Only the first node is read, and just for its coordinates: the result is a new node at the
      // same place. An empty list has to stop here, before N(0) reads past its end.
      if (n == 0) return nullptr;
      e = withId ? dm->add_node_and_id(N(0)->X(), N(0)->Y(), N(0)->Z(), id)
                 : dm->add_node(N(0)->X(), N(0)->Y(), N(0)->Z());
      break;
    case KMDataElem_Edge:
      if (n == 2)
        e = withId ? dm->add_edge_and_id(N(0), N(1), id) : dm->add_edge(N(0), N(1));
      else if (n == 3)
        e = withId ? dm->add_edge_and_id(N(0), N(1), N(2), id) : dm->add_edge(N(0), N(1), N(2));
      break;
    case KMDataElem_Face:
      // The polygon flag is tested before the node count, so three nodes with the flag set make a
      // polygon and not a triangle.
      if (isPoly) {
        e = withId ? dm->add_poly_face_and_id(nodes, id) : dm->add_poly_face(nodes);
      } else if (n == 3) {
        e = withId ? dm->add_face_and_id(N(0), N(1), N(2), id) : dm->add_face(N(0), N(1), N(2));
      } else if (n == 4) {
        e = withId ? dm->add_face_and_id(N(0), N(1), N(2), N(3), id)
                   : dm->add_face(N(0), N(1), N(2), N(3));
      } else if (n == 6) {
        e = withId ? dm->add_face_and_id(N(0), N(1), N(2), N(3), N(4), N(5), id)
                   : dm->add_face(N(0), N(1), N(2), N(3), N(4), N(5));
      } else if (n == 8) {
        e = withId ? dm->add_face_and_id(N(0), N(1), N(2), N(3), N(4), N(5), N(6), N(7), id)
                   : dm->add_face(N(0), N(1), N(2), N(3), N(4), N(5), N(6), N(7));
      } else if (n == 9) {
        e = withId
                ? dm->add_face_and_id(N(0), N(1), N(2), N(3), N(4), N(5), N(6), N(7), N(8), id)
                : dm->add_face(N(0), N(1), N(2), N(3), N(4), N(5), N(6), N(7), N(8));
      }
      break;
    case KMDataElem_Volume:
      if (isPoly) return nullptr;
      switch (n) {
        case 4:
        case 5:
        case 6:
        case 8:
        case 10:
        case 13:
        case 15:
        case 20:
        case 27:
          // Volumes have a single creation call for both cases, with 0 standing for no requested
          // identifier. A count outside the list, such as 7, leaves the result null.
          e = dm->add_volume_by_nodes(nodes, withId ? id : 0);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  if (e) last_generated_elements.Append(e);
  return e;
}

const KMDataMeshElem* KMESHMeshEditor::add_element(const std::vector<int>& nodeIds,
                                                   KMDataElemType kind, bool isPoly, int id) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return nullptr;
  std::vector<const KMDataMeshNode*> nodes;
  nodes.reserve(nodeIds.size());
  // Order and repeats of the identifiers are kept, since a node's position in the list decides its
  // role in the element.
  for (int nid : nodeIds) {
    const KMDataMeshNode* node = dm->look_for_node(nid);
    if (!node) return nullptr;
    nodes.push_back(node);
  }
  return add_element(nodes, kind, isPoly, id, 0.0);
}

int KMESHMeshEditor::remove(const std::list<int>& ids, bool areNodes) {
  clear_last_generated();
  if (ids.empty()) return 0;
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return 0;
  // Sub-meshes are gathered while the node can still be asked for its placement, which has to
  // happen before the deletion. Being a set, it holds a sub-mesh once however many of its nodes
  // go.
  std::set<KMESHSubmesh*> touched;
  int removed = 0;
  for (int id : ids) {
    if (areNodes) {
      const KMDataMeshNode* node = dm->look_for_node(id);
      if (!node) continue;
      const KMDataPlacementPtr& place = node->get_placement();
      if (place && place->get_placement_type() == 0 && node->get_shape_id() != 0)
        if (KMESHSubmesh* sm = myMesh->GetSubMeshContaining(node->get_shape_id()))
          touched.insert(sm);
      // Counts the node alone; elements that disappear along with it are not added to the total.
      if (dm->delete_node(node)) ++removed;
    } else {
      const KMDataMeshElem* elem = dm->look_for_element(id);
      if (!elem) continue;
      if (dm->delete_element(elem)) ++removed;
    }
  }
  // Runs after the whole loop, so each status is computed on the final state of the mesh and not
  // between two deletions.
  for (KMESHSubmesh* sm : touched) sm->calculate_status_engine(KMESHSubmesh::EVENT_ENTITY_REMOVED);
  return removed;
}

void KMESHMeshEditor::build_0D_elem_on_all_nodes(const TIDSortedElemSet&, TIDSortedElemSet&) {}

int KMESHMeshEditor::find_shape_index(const KMDataMeshElem* element) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !element || dm->mesh_shape().IsNull()) return 0;
  if (element->get_element_type() == KMDataElem_Node) {
    const KMDataPlacementPtr& place = static_cast<const KMDataMeshNode*>(element)->get_placement();
    return place ? place->GetShapeId() : 0;
  }
  // Remembers the shape of the first node whose sub-mesh exists. It serves when no node lies on
  // the element's own shape, for example a face whose nodes all sit on the edges bounding it.
  TopoDS_Shape candidate;
  const int n = element->get_number_of_nodes();
  for (int i = 0; i < n; ++i) {
    const KMDataMeshNode* node = element->get_mesh_node(i);
    if (!node || !node->get_placement()) continue;
    const int s = node->get_placement()->GetShapeId();
    KMESHDataSubmesh* sm = dm->MeshElements(s);
    if (!sm) continue;
    if (sm->contain_elem(element)) return s;
    if (candidate.IsNull()) candidate = dm->get_shape_by_index(s);
  }
  if (candidate.IsNull()) return 0;
  // The element may belong to a shape of higher dimension than its nodes do, so the parents of the
  // remembered shape are tried. Only that one candidate is followed, not the shapes of the other
  // nodes.
  for (NCollection_List<TopoDS_Shape>::Iterator it(myMesh->get_parents_of_subshape(candidate));
       it.More(); it.Next()) {
    KMESHDataSubmesh* sm = dm->MeshElements(it.Value());
    if (sm && sm->contain_elem(element)) return dm->get_index_by_shape(it.Value());
  }
  return 0;
}

// The role is asked per element, as a node can be a corner of one element and a medium node of
// another; the first element that says yes ends the search.
bool KMESHMeshEditor::is_middle_node(const KMDataMeshNode* node, KMDataElemType kind) {
  if (!node) return false;
  KMDataElemIteratorPtr it = node->get_inverse_elem_iter(kind);
  while (it->more())
    if (it->next()->is_middle_node(node)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Face search

const KMDataMeshElem* KMESHMeshEditor::FindFaceInSet(const KMDataMeshNode* node1,
                                                     const KMDataMeshNode* node2,
                                                     const TIDSortedElemSet& elemSet,
                                                     const TIDSortedElemSet& avoidSet) {
  if (!node1 || !node2) return nullptr;
  KMDataElemIteratorPtr it = node1->get_inverse_elem_iter(KMDataElem_Face);
  while (it->more()) {
    const KMDataMeshElem* face = it->next();
    // Exclusion is tested first, so a face present in both sets is skipped.
    if (avoidSet.count(face)) continue;
    if (!elemSet.empty() && !elemSet.count(face)) continue;
    const int i = face->get_mesh_node_index(node1);
    if (i < 0) continue;
    const int n = face->get_number_of_nodes();
    if (!face->is_quadratic_element()) {
      // Adding n - 1 instead of subtracting 1 keeps the index from going negative: with n = 4 and
      // i = 0 the neighbours are 1 and 3.
      if (face->get_mesh_node((i + 1) % n) == node2 || face->get_mesh_node((i + n - 1) % n) == node2)
        return face;
      continue;
    }
    // Corners come first in the node order, so k is their number, also with a central node: 8 and
    // 9 both give 4. Two corners with a medium node between them count as adjacent here; for i = 3
    // the neighbours are 0 and 2.
    const int k = n / 2;
    if (i < k && (face->get_mesh_node((i + 1) % k) == node2 ||
                  face->get_mesh_node((i + k - 1) % k) == node2))
      return face;
    // Covers links between a corner and a medium node, which the corner test misses: the nodes are
    // taken in the iterator's order and the two next to node1 are compared, wrapping at the ends.
    std::vector<const KMDataMeshElem*> ring;
    KMDataElemIteratorPtr nit = face->get_overlapped_nodes_elem_iter();
    while (nit->more()) ring.push_back(nit->next());
    const int m = int(ring.size());
    for (int j = 0; j < m; ++j)
      if (ring[std::size_t(j)] == node1) {
        if (ring[std::size_t((j + 1) % m)] == node2 || ring[std::size_t((j + m - 1) % m)] == node2)
          return face;
        break;
      }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Group bookkeeping

namespace {
template <class F>
void forStandaloneGroups(KMESHDataMesh* dm, F f) {
  if (!dm) return;
  // Groups of another type fail the cast and are left untouched.
  for (KMESHDataGroupBase* g : dm->get_groups())
    if (KMESHDataGroup* sg = dynamic_cast<KMESHDataGroup*>(g)) f(sg);
}
}  // namespace

// The template must still be in its groups when this is called, because membership is read from
// them at that moment.
void KMESHMeshEditor::add_elem_to_identical_groups(const KMDataMeshElem* newElement,
                                                   const KMDataMeshElem* templ,
                                                   KMESHDataMesh* dataMesh) {
  if (!newElement || !templ) return;
  forStandaloneGroups(dataMesh, [&](KMESHDataGroup* g) {
    if (g->contain_elem(templ)) g->get_element_group().add_elem(newElement);
  });
}

void KMESHMeshEditor::delete_elem_from_groups(const KMDataMeshElem* element,
                                              KMESHDataMesh* dataMesh) {
  if (!element) return;
  forStandaloneGroups(dataMesh, [&](KMESHDataGroup* g) {
    if (!g->is_empty()) g->get_element_group().delete_elem(element);
  });
}

void KMESHMeshEditor::replace_elem_all_groups(const KMDataMeshElem* oldElement,
                                              const KMDataMeshElem* newElement,
                                              KMESHDataMesh* dataMesh) {
  if (!oldElement) return;
  forStandaloneGroups(dataMesh, [&](KMESHDataGroup* g) {
    // A successful deletion doubles as the membership test, so the new element enters only groups
    // that held the old one. With a null replacement the old element is simply taken out.
    if (g->get_element_group().delete_elem(oldElement) && newElement)
      g->get_element_group().add_elem(newElement);
  });
}

void KMESHMeshEditor::replace_elem_all_groups(const KMDataMeshElem* oldElement,
                                              const std::vector<const KMDataMeshElem*>& newElements,
                                              KMESHDataMesh* dataMesh) {
  if (!oldElement) return;
  forStandaloneGroups(dataMesh, [&](KMESHDataGroup* g) {
    // Splitting one element into several puts each non-null piece into every standalone group that
    // held it; an empty list amounts to a plain removal.
    if (!g->get_element_group().delete_elem(oldElement)) return;
    for (const KMDataMeshElem* e : newElements)
      if (e) g->get_element_group().add_elem(e);
  });
}

KMDataElemIteratorPtr KMESHMeshEditor::elem_set_iterator(const TIDSortedElemSet& elements) {
  typedef KMDataSetIterator<const KMDataMeshElem*, TIDSortedElemSet::const_iterator> TSetIterator;
  return KMDataElemIteratorPtr(new TSetIterator(elements.begin(), elements.end()));
}
