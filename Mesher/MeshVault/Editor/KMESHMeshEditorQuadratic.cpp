// Conversion of elements between linear and quadratic, in place: each keeps its id, its
// sub-mesh and its groups.

#include <algorithm>
#include <map>

#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMeshSchemes.h"
#include "KMESHMesherHelper.h"
#include "KMESHSubmesh.h"

namespace {

typedef std::vector<const KMDataMeshNode*> TNodes;

TNodes nodesOf(const KMDataMeshElem* e) {
  TNodes v;
  for (int i = 0; i < e->get_number_of_nodes(); ++i) v.push_back(e->get_mesh_node(i));
  return v;
}

// Each node once, in first-met order: a degenerate element may name a node twice, and a node
// removed at its first mention must not be read again.
TNodes distinct(TNodes v) {
  TNodes out;
  for (const KMDataMeshNode* n : v)
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  return out;
}

// The element's kind. A hexahedron of 27 nodes reports itself as quadratic; it is the
// triquadratic one.
KMDataEntityType kindOf(const KMDataMeshElem* e) {
  const KMDataEntityType t = e->GetEntityType();
  if (t == KMDataEntity_QuadraticHexahedron && e->get_number_of_nodes() == 27)
    return KMDataEntity_TriquadraticHexahedron;
  return t;
}

// Expects a kind obtained from kindOf: asked of the element directly, a hexahedron of 27 nodes may
// pass for a quadratic one and be missed here.
bool isBiquadratic(KMDataEntityType t) {
  return t == KMDataEntity_BiquadraticTriangle || t == KMDataEntity_BiquadraticQuadrangle ||
         t == KMDataEntity_TriquadraticHexahedron;
}

// The identifiers of a set's entries, nodes apart: a conversion makes its elements anew, and
// the set must then name the new ones.
struct SetIds {
  std::vector<int> nodes, elements;
  // Nodes and elements go into separate lists because the mesh looks them up by different calls.
  // Null entries are dropped.
  explicit SetIds(const TIDSortedElemSet& set) {
    for (const KMDataMeshElem* e : set)
      if (e) (e->get_element_type() == KMDataElem_Node ? nodes : elements).push_back(int(e->get_id()));
  }
  // Fills `set` anew with what the mesh holds under the identifiers.
  void refill(const KMESHDataMesh* dm, TIDSortedElemSet& set) const {
    // The old pointers may belong to destroyed elements, so the set is emptied before anything is
    // inserted. An id the mesh no longer knows is left out.
    set.clear();
    for (int id : nodes)
      if (const KMDataMeshNode* n = dm->look_for_node(id)) set.insert(n);
    for (int id : elements)
      if (const KMDataMeshElem* e = dm->look_for_element(id)) set.insert(e);
  }
};

// Makes the medium nodes of an existing quadratic element known to the helper, for reuse on the
// same links. The casts rely on the element type tested by the switch.
void registerLinks(KMESHMesherHelper& helper, const KMDataMeshElem* e) {
  switch (e->get_element_type()) {
    case KMDataElem_Edge: helper.add_elem_links(static_cast<const KMDataEdge*>(e)); break;
    case KMDataElem_Face: helper.add_elem_links(static_cast<const KMDataFace*>(e)); break;
    case KMDataElem_Volume: helper.add_elem_links(static_cast<const KMDataVolume*>(e)); break;
    default: break;
  }
}

// The quadratic element of `corners` of the element's kind, through the helper.
const KMDataMeshElem* quadraticOf(KMESHMesherHelper& helper, KMDataElemType kind,
                                  const TNodes& c, int id, bool force3d) {
  // The number of corners decides the shape; only 4 is ambiguous, tetrahedron or quadrangle, and
  // needs `kind`. A number without a case, such as 7, gives null, on which recreate puts the old
  // element back.
  switch (c.size()) {
    case 2: return helper.add_edge(c[0], c[1], id, force3d);
    case 3: return helper.add_face(c[0], c[1], c[2], id, force3d);
    case 4:
      return kind == KMDataElem_Volume ? helper.add_volume(c[0], c[1], c[2], c[3], id, force3d)
                                       : helper.add_face(c[0], c[1], c[2], c[3], id, force3d);
    case 5: return helper.add_volume(c[0], c[1], c[2], c[3], c[4], id, force3d);
    case 6: return helper.add_volume(c[0], c[1], c[2], c[3], c[4], c[5], id, force3d);
    case 8:
      return helper.add_volume(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], id, force3d);
  }
  return nullptr;
}

}  // namespace

// Replaces `old` by what `make` builds under the same id. All that is needed later is copied
// first; then `old` leaves its groups and the mesh, `make` runs, and the result joins the sub-mesh
// and the groups again. `make` must not read `old`, which is gone by then. The result may be the
// old element built again, so a non-null return does not prove that a conversion took place; null
// means that even the restoring failed.
template <class Make>
const KMDataMeshElem* KMESHMeshEditor::recreate(const KMDataMeshElem* old, KMESHDataSubmesh* submesh,
                                                Make make) {
  KMESHDataMesh* dm = get_data_mesh();
  const TNodes nodes = nodesOf(old);
  const int id = int(old->get_id());
  const int shape = old->get_shape_id();
  const KMDataElemType kind = old->get_element_type();
  const bool poly = old->is_polyhedron();
  std::vector<int> quantities;
  if (const auto* p = dynamic_cast<const KMDataVolumePolyByNodes*>(old)) quantities = p->get_quantities();
  // The groups are taken off first: the element is destroyed below.
  std::vector<KMESHDataGroup*> holders;
  for (KMESHDataGroupBase* g : dm->get_groups())
    if (auto* sg = dynamic_cast<KMESHDataGroup*>(g))
      if (sg->get_element_group().delete_elem(old)) holders.push_back(sg);
  // A sub-mesh that does not list the element is dropped here; the shape id then decides where the
  // new element goes.
  if (submesh && !submesh->contain_elem(old)) submesh = nullptr;
  // This has to come before `make`, since the new element takes over the id.
  dm->RemoveFreeElement(old, submesh, false);
  const KMDataMeshElem* made = make(id);
  if (!made) {
    // Nothing new: the element comes back as it was.
    const int listed = last_generated_elements.Length();
    if (!quantities.empty()) made = dm->add_poly_volume_and_id(nodes, quantities, id);
    else made = add_element(nodes, kind, poly, id);
    // An element that was merely put back should not appear as generated, so the entry made by
    // add_element is taken off. The list counts from 1: with 4 entries before the call, entry 5 is
    // removed.
    if (last_generated_elements.Length() > listed) last_generated_elements.Remove(listed + 1);
  }
  if (!made) return nullptr;
  // `make` may already have placed the new element on its shape, so it is added only where it is
  // not yet listed.
  if (submesh && !submesh->contain_elem(made)) dm->add(made, submesh);
  else if (!submesh && shape > 0 && made->get_shape_id() <= 0) dm->set_elem_to_shape(made, shape);
  for (KMESHDataGroup* g : holders) g->get_element_group().add_elem(made);
  return made;
}

// Converts the linear elements of one sub-mesh. The result counts the elements looked at, skipped
// ones included, because ConvertToQuadratic compares it with the mesh total to learn whether
// elements remain outside the sub-meshes.
int KMESHMeshEditor::convert_submesh_to_quad_elem(KMESHDataSubmesh* submesh,
                                                  KMESHMesherHelper& helper, bool force3d) {
  if (!submesh) return 0;
  int count = 0;
  // The elements are gathered first, because recreate takes them out of the very sub-mesh the
  // iterator runs over.
  std::vector<const KMDataMeshElem*> work;
  for (KMDataElemIteratorPtr it = submesh->get_elements(); it->more();) work.push_back(it->next());
  for (const KMDataMeshElem* e : work) {
    ++count;
    if (!e || e->is_quadratic_element() || e->is_polyhedron()) continue;
    const KMDataElemType kind = e->get_element_type();
    const int n = e->get_number_of_nodes();
    // Pyramids are converted too, so that they conform with their quadratic neighbours.
    const bool take = (kind == KMDataElem_Edge && n == 2) || (kind == KMDataElem_Face && (n == 3 || n == 4)) ||
                      (kind == KMDataElem_Volume && (n == 4 || n == 5 || n == 6 || n == 8));
    if (!take) continue;
    // Copied beforehand, as `e` is already destroyed when the lambda runs.
    const TNodes c = nodesOf(e);
    recreate(e, submesh, [&](int id) { return quadraticOf(helper, kind, c, id, force3d); });
  }
  return count;
}

// Converts the whole mesh in two passes that share one helper, so that a medium node made on a
// link in the first can be found again in the second. The first pass goes sub-mesh by sub-mesh
// with the helper set to the matching shape; the second goes over the edges, faces and volumes of
// the mesh, wherever they lie.
void KMESHMeshEditor::ConvertToQuadratic(bool force3d, bool toBiQuad) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return;
  KMESHMesherHelper helper(*myMesh);
  helper.set_is_quadratic(true);
  helper.set_is_biquadratic(toBiQuad);
  helper.set_elements_on_shape(true);
  helper.ToFixNodeParameters(true);
  // Every quadratic element lends its medium nodes before anything is converted: a linear
  // element met before its quadratic neighbour would otherwise get a medium node of its own on
  // the link they share, and a hexahedron that changes between quadratic and triquadratic
  // would leave its medium nodes behind for new ones.
  for (KMDataElemIteratorPtr it = dm->get_element_iterator(KMDataElem_All); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() != KMDataElem_Node && e->is_quadratic_element() && !e->is_polyhedron())
      registerLinks(helper, e);
  }
  int count = 0;
  if (myMesh->has_shape_to_mesh())
    if (KMESHSubmesh* top = myMesh->GetSubMeshContaining(myMesh->get_shape_of_mesh()))
      for (KMESHSubmeshIteratorPtr it = top->get_depend_submesh_iter(true, false); it->more();) {
        KMESHSubmesh* sm = it->next();
        if (KMESHDataSubmesh* d = sm->get_submesh_database()) {
          helper.set_subshape(sm->get_subshape());
          count += convert_submesh_to_quad_elem(d, helper, force3d);
        }
      }
  if (count >= dm->get_number_of_edges() + dm->get_number_of_faces() + dm->get_volumes_count()) return;
  // From here on the helper works without a shape. recreate gets no sub-mesh in this pass either
  // and puts each element back on its shape by the shape id.
  helper.set_elements_on_shape(false);
  helper.set_subshape(0);
  // A fixed list, because recreate removes and adds elements while the loop runs. Each pointer
  // holds until its own turn, since recreate destroys just the element it is given.
  std::vector<const KMDataMeshElem*> work;
  for (KMDataEdgeIteratorPtr it = dm->get_edges_iterator(); it->more();) work.push_back(it->next());
  for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(); it->more();) work.push_back(it->next());
  for (KMDataVolumeIteratorPtr it = dm->get_volumes_iterator(); it->more();) work.push_back(it->next());
  for (const KMDataMeshElem* e : work) {
    const KMDataEntityType t = kindOf(e);
    const KMDataElemType kind = e->get_element_type();
    const TNodes all = nodesOf(e);
    const int corners = e->get_corner_nodes_count();
    // The corners lead the node list and are all the helper needs; medium and central nodes are
    // its own task.
    const TNodes c(all.begin(), all.begin() + corners);
    bool convert = false;
    std::vector<const KMDataMeshNode*> centres;  // central nodes dropped
    switch (t) {
      case KMDataEntity_Edge:
      case KMDataEntity_Triangle:
      case KMDataEntity_Quadrangle:
      case KMDataEntity_Tetrahedron:
      case KMDataEntity_Pyramid:
      case KMDataEntity_Pentahedron:
      case KMDataEntity_Hexahedron:
        convert = true;
        break;
      case KMDataEntity_QuadraticTriangle:
      case KMDataEntity_QuadraticQuadrangle:
        registerLinks(helper, e);
        // A quadratic face is rebuilt from its corners as well: its medium nodes, registered just
        // above, can be taken again, and the central node is what it gains.
        convert = toBiQuad;
        break;
      case KMDataEntity_QuadraticHexahedron:
        if (toBiQuad) convert = true;
        else registerLinks(helper, e);
        break;
      case KMDataEntity_TriquadraticHexahedron:
        if (!toBiQuad) {
          convert = true;
          // Of the 27 nodes, 8 corners and 12 medium nodes come first, so indices 20 to 26 are the
          // 7 central nodes, for which the 20-node form has no place.
          centres.assign(all.begin() + 20, all.end());
        } else {
          registerLinks(helper, e);
        }
        break;
      case KMDataEntity_Polygon:
        continue;  // polygons have no quadratic form: left as they are
      default:
        registerLinks(helper, e);
        break;
    }
    if (!convert) continue;
    recreate(e, nullptr, [&](int id) { return quadraticOf(helper, kind, c, id, force3d); });
    // A central node may still serve another element, such as a nine-node quadrangle on a side of
    // the hexahedron, so it goes only when nothing refers to it.
    for (const KMDataMeshNode* n : distinct(centres))
      if (dm->look_for_node(int(n->get_id())) == n && n->get_inverse_elem_count(KMDataElem_All) == 0)
        dm->RemoveFreeNode(n, nullptr, true);
  }
}

// Converts a chosen set together with the lower elements that lie on it. The nodes of the set lead
// to those elements, which are added to it; then the links of quadratic neighbours are registered,
// and last each element is rebuilt on its own sub-mesh. Linear neighbours of the same or a higher
// type are not drawn in. On return the set names the new elements, the added ones included.
void KMESHMeshEditor::ConvertToQuadratic(bool force3d, TIDSortedElemSet& elements, bool toBiQuad) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || elements.empty()) return;
  // The first element stands for the whole set: others are added below only if their type ranks
  // under its type.
  const KMDataElemType reference = (*elements.begin())->get_element_type();
  TIDSortedNodeSet all;
  for (const KMDataMeshElem* e : elements)
    for (int i = 0; e && i < e->get_number_of_nodes(); ++i) all.insert(e->get_mesh_node(i));
  std::map<int, std::vector<const KMDataMeshElem*>> quadNeighbours;
  std::set<const KMDataMeshElem*> tested;
  for (const KMDataMeshNode* n : all) {
    for (KMDataElemIteratorPtr it = n->get_inverse_elem_iter(KMDataElem_All); it->more();) {
      const KMDataMeshElem* e = it->next();
      const KMDataEntityType t = kindOf(e);
      if (e->is_quadratic_element()) {
        quadNeighbours[int(e->get_element_type())].push_back(e);
        const bool biq = isBiquadratic(t);
        const bool quadOfKind = t == KMDataEntity_QuadraticTriangle || t == KMDataEntity_QuadraticQuadrangle ||
                                t == KMDataEntity_QuadraticHexahedron;
        // Elements already in the wanted form, and quadratic kinds with no biquadratic counterpart
        // here, need no conversion. They were still noted above for their medium nodes.
        if ((biq && toBiQuad) || (quadOfKind && !toBiQuad) || (!biq && !quadOfKind)) continue;
      }
      // An element is reached again from each node it shares with the set; `tested` lets the node
      // check below run once for it.
      if (int(e->get_element_type()) >= int(reference) || !tested.insert(e).second) continue;
      // All nodes have to be in `all`: a triangle with two of its three nodes there only touches
      // the set and stays out.
      bool inside = true;
      for (int i = 0; i < e->get_number_of_nodes() && inside; ++i) inside = all.count(e->get_mesh_node(i));
      if (inside) elements.insert(e);
    }
  }
  KMESHMesherHelper helper(*myMesh);
  helper.set_is_quadratic(true);
  helper.set_is_biquadratic(toBiQuad);
  // Registering has to precede the loop below, as some of the listed neighbours may be in the set
  // themselves and be destroyed there.
  for (int kind : {int(KMDataElem_Edge), int(KMDataElem_Face), int(KMDataElem_Volume)})
    for (const KMDataMeshElem* e : quadNeighbours[kind]) registerLinks(helper, e);
  KMESHDataSubmesh* sm = nullptr;
  // Ids survive recreate while pointers do not, so they are taken now to refill the set at the
  // end.
  const SetIds ids(elements);
  const std::vector<const KMDataMeshElem*> work(elements.begin(), elements.end());
  for (const KMDataMeshElem* e : work) {
    const KMDataEntityType t = kindOf(e);
    bool convert = false;
    switch (t) {
      case KMDataEntity_Edge:
      case KMDataEntity_Triangle:
      case KMDataEntity_Quadrangle:
      case KMDataEntity_Tetrahedron:
      case KMDataEntity_Pyramid:
      case KMDataEntity_Hexahedron:
      case KMDataEntity_Pentahedron:
        convert = true;
        break;
      case KMDataEntity_QuadraticTriangle:
      case KMDataEntity_QuadraticQuadrangle:
      case KMDataEntity_QuadraticHexahedron:
        convert = toBiQuad;
        break;
      case KMDataEntity_BiquadraticTriangle:
      case KMDataEntity_BiquadraticQuadrangle:
      case KMDataEntity_TriquadraticHexahedron:
        convert = !toBiQuad;
        break;
      default:
        break;
    }
    if (!convert) continue;
    const TNodes nodes = nodesOf(e);
    const int corners = e->get_corner_nodes_count();
    const TNodes c(nodes.begin(), nodes.begin() + corners);
    TNodes centres;
    // The central node of a face is its last one: index 6 of 7 in a triangle, 8 of 9 in a
    // quadrangle.
    if (t == KMDataEntity_BiquadraticTriangle || t == KMDataEntity_BiquadraticQuadrangle) centres = {nodes.back()};
    if (t == KMDataEntity_TriquadraticHexahedron) centres.assign(nodes.begin() + 20, nodes.end());
    helper.set_subshape(e->get_shape_id());
    // The sub-mesh of the previous element is used again as long as it lists this one; otherwise
    // it is looked up by shape id.
    if (!sm || !sm->contain_elem(e)) sm = dm->MeshElements(e->get_shape_id());
    const KMDataElemType kind = e->get_element_type();
    recreate(e, sm, [&](int id) { return quadraticOf(helper, kind, c, id, force3d); });
    // If the conversion failed, the restored element still refers to its central nodes, their
    // count is not zero and they stay.
    for (const KMDataMeshNode* n : distinct(centres))
      if (n->get_inverse_elem_count(KMDataElem_All) == 0) dm->RemoveFreeNode(n, sm, true);
  }
  ids.refill(dm, elements);
}

// Makes quadratic elements linear by rebuilding them from their corners, then removes the medium
// nodes that have fallen out of use. The result counts the elements looked at, linear ones
// included, as convert_meshes_from_quad needs it for its comparison with the total.
int KMESHMeshEditor::delete_quad_elem(KMESHDataSubmesh* submesh, KMDataElemIteratorPtr elements,
                                      int /*shapeId*/) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !elements) return 0;
  std::vector<const KMDataMeshElem*> work;
  while (elements->more()) work.push_back(elements->next());
  int count = 0;
  KMESHDataSubmesh* sm = submesh;
  for (const KMDataMeshElem* e : work) {
    ++count;
    if (!e || !e->is_quadratic_element()) continue;
    const TNodes nodes = nodesOf(e);
    const int corners = e->get_corner_nodes_count();
    const TNodes c(nodes.begin(), nodes.begin() + corners);
    const KMDataElemType kind = e->get_element_type();
    if (!sm || !sm->contain_elem(e)) sm = dm->MeshElements(e->get_shape_id());
    const KMDataMeshElem* made =
        recreate(e, sm, [&](int id) { return add_element(c, kind, false, id); });
    if (!made || made->is_quadratic_element()) continue;  // kept quadratic: its nodes stay
    // A medium node goes with the last element using it. For two quadratic triangles with a common
    // link, converting the first leaves the shared node with one user, so it stays; converting the
    // second brings the count to 0 and removes it. The node's own shape id gives its sub-mesh,
    // which may differ from that of the element.
    for (const KMDataMeshNode* n : distinct(TNodes(nodes.begin() + corners, nodes.end())))
      if (n->get_inverse_elem_count(KMDataElem_All) == 0)
        dm->RemoveFreeNode(n, dm->MeshElements(n->get_shape_id()), true);
  }
  return count;
}

// Goes through the sub-meshes first and over the whole mesh only if they held fewer elements than
// the total. Elements made linear in the first pass are skipped in the second. Returns 1 whether
// or not anything was converted.
int KMESHMeshEditor::convert_meshes_from_quad() {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return 1;
  int count = 0;
  if (myMesh->has_shape_to_mesh())
    if (KMESHSubmesh* top = myMesh->GetSubMeshContaining(myMesh->get_shape_of_mesh()))
      for (KMESHSubmeshIteratorPtr it = top->get_depend_submesh_iter(true, false); it->more();)
        if (KMESHDataSubmesh* d = it->next()->get_submesh_database())
          count += delete_quad_elem(d, d->get_elements(), 0);
  if (count < dm->get_number_of_edges() + dm->get_number_of_faces() + dm->get_volumes_count())
    delete_quad_elem(nullptr, dm->get_element_iterator(KMDataElem_All), 0);
  return 1;
}

// Makes the chosen elements linear, then extends this to quadratic elements around them whose
// medium nodes were all shared with the chosen ones, so that they do not stay quadratic beside
// linear neighbours. An element needed by a higher quadratic one that stays is left alone.
void KMESHMeshEditor::convert_meshes_from_quad(TIDSortedElemSet& elements) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || elements.empty()) return;
  // Ids are kept instead of pointers, because delete_quad_elem destroys the medium nodes nothing
  // else uses.
  std::set<int> mediumIds;
  for (const KMDataMeshElem* e : elements)
    for (int i = e->get_corner_nodes_count(); i < e->get_number_of_nodes(); ++i)
      mediumIds.insert(int(e->get_mesh_node(i)->get_id()));
  const SetIds ids(elements);
  delete_quad_elem(nullptr, elem_set_iterator(elements), 0);
  // The set names the same elements, made anew on their corners.
  ids.refill(dm, elements);
  TIDSortedNodeSet remaining;
  for (int id : mediumIds)
    if (const KMDataMeshNode* n = dm->look_for_node(id)) remaining.insert(n);
  auto onlyRemaining = [&](const KMDataMeshElem* e) {
    for (int i = e->get_corner_nodes_count(); i < e->get_number_of_nodes(); ++i)
      if (!remaining.count(e->get_mesh_node(i))) return false;
    return true;
  };
  TIDSortedElemSet collected;
  for (const KMDataMeshNode* n : remaining) {
    std::vector<const KMDataMeshElem*> around;
    for (KMDataElemIteratorPtr it = n->get_inverse_elem_iter(KMDataElem_All); it->more();) around.push_back(it->next());
    for (const KMDataMeshElem* e : around) {
      if (!e->is_quadratic_element() || !onlyRemaining(e)) continue;
      bool keep = false;
      for (const KMDataMeshElem* h : around) {
        // Looks for an element of higher type that stays quadratic and has all nodes of `e`. Take
        // a chosen ten-node tetrahedron with a quadratic neighbour and a six-node triangle on
        // their common side: the triangle's 3 medium nodes remain, but the neighbour has 3 more
        // outside `remaining`. It shares 6 nodes with the triangle, equal to the triangle's own 6,
        // so the triangle is kept to match it.
        if (h == e || !h->is_quadratic_element() || int(h->get_element_type()) <= int(e->get_element_type()) ||
            onlyRemaining(h))
          continue;
        if (int(KMESHMeshSchemes::get_shared_nodes(e, h).size()) == e->get_number_of_nodes()) keep = true;
      }
      if (!keep) collected.insert(e);
    }
  }
  // Converted together at the end, since doing it inside the loop could destroy nodes and elements
  // that `remaining` and `around` still point to.
  delete_quad_elem(nullptr, elem_set_iterator(collected), 0);
}
