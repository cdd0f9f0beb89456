// Reorientation of elements: single reversal, propagation over a surface and faces oriented
// by the volumes they bound.

#include <gp_Vec.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

#include "KMDataCellUtility.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMDataMeshNode.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMeshSchemes.h"

namespace {

// Takes a snapshot of the node pointers in the element's own order, medium and central nodes
// included, so that the list can be rearranged without touching the element.
std::vector<const KMDataMeshNode*> nodesOf(const KMDataMeshElem* e) {
  std::vector<const KMDataMeshNode*> v;
  const int n = e->get_number_of_nodes();
  v.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) v.push_back(e->get_mesh_node(i));
  return v;
}

// Corner nodes of a face (its first corner-count nodes).
int cornerCount(const KMDataMeshElem* face) { return face->get_corner_nodes_count(); }

}  // namespace

// Gives a polyhedron new faces: `nodes` holds the face nodes one face after another and
// `quantities` the node count of each face. The change is made in place if the mesh accepts it;
// otherwise the element is deleted and added again with its shape and groups. Callers must go on
// with the returned pointer, since `poly` may be gone by then.
const KMDataMeshElem* KMESHMeshEditor::set_polyhedron_nodes(
    const KMDataMeshElem* poly, const std::vector<const KMDataMeshNode*>& nodes,
    const std::vector<int>& quantities) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !poly) return nullptr;
  if (dm->modify_polyhedron_nodes(poly, nodes, quantities)) return poly;
  // Checked before the deletion below, so that a bad description leaves the old polyhedron in the
  // mesh.
  if (!KMDataVolumePolyByNodes::is_valid_description(nodes, quantities)) return nullptr;
  // Copies: the lists may be the polyhedron's own (its face counts), which go with it below.
  const std::vector<const KMDataMeshNode*> faceNodes(nodes);
  const std::vector<int> counts(quantities);
  const int id = int(poly->get_id());
  const int shape = poly->get_shape_id();
  std::vector<KMESHDataGroup*> holders;
  // The groups are noted while `poly` still exists; after the deletion it could no longer be
  // looked up in them.
  for (KMESHDataGroupBase* g : dm->get_groups())
    if (auto* sg = dynamic_cast<KMESHDataGroup*>(g))
      if (sg->contain_elem(poly)) holders.push_back(sg);
  dm->delete_element(poly);
  const KMDataMeshElem* made = dm->add_poly_volume_and_id(faceNodes, counts, id);
  // If the old id is refused, the polyhedron takes one chosen by the mesh rather than being lost.
  if (!made) made = dm->add_poly_volume(faceNodes, counts);
  if (!made) return nullptr;
  if (shape > 0) dm->set_elem_to_shape(made, shape);
  for (KMESHDataGroup* g : holders) g->get_element_group().add_elem(made);
  return made;
}

// Reverses one element by reordering its nodes, with a rule for each kind; kinds other than edge,
// face and volume are refused, as is an element without nodes. A polyhedron may be replaced by a
// new object on the way, so a pointer to it should not be kept across the call.
bool KMESHMeshEditor::reverse_orientation(const KMDataMeshElem* element) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !element || element->get_number_of_nodes() == 0) return false;
  const KMDataElemType kind = element->get_element_type();
  std::vector<const KMDataMeshNode*> nodes = nodesOf(element);
  const int n = int(nodes.size());
  if (kind == KMDataElem_Edge) {
    // The medium node of a quadratic edge comes last and has to stay there: (a, b, m) becomes (b,
    // a, m), while a full reversal would put m at an end.
    if (n == 3) std::swap(nodes[0], nodes[1]);
    else std::reverse(nodes.begin(), nodes.end());
  } else if (kind == KMDataElem_Face) {
    if (!element->is_quadratic_element()) {
      std::reverse(nodes.begin(), nodes.end());
    } else {
      // c0 first, the other corners and then the medium nodes in reverse order; central
      // nodes stay last.
      const int k = cornerCount(element);
      std::vector<const KMDataMeshNode*> r(nodes);
      // For a six-node triangle k is 3: corners 0 1 2 become 0 2 1 and medium nodes 3 4 5 become 5
      // 4 3. Node 5, between corners 2 and 0, thus again belongs to the first link.
      for (int i = 1; i < k; ++i) r[std::size_t(i)] = nodes[std::size_t(k - i)];
      for (int i = 0; i < k && k + i < n; ++i) r[std::size_t(k + i)] = nodes[std::size_t(2 * k - 1 - i)];
      nodes.swap(r);
    }
  } else if (kind == KMDataElem_Volume) {
    if (const auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(element)) {
      std::vector<const KMDataMeshNode*> pn;
      std::vector<int> counts;
      const int nf = poly->get_number_of_faces();
      for (int f = 1; f <= nf; ++f) {
        // Face and node numbers start at 1 here. Each face keeps its place and its node count and
        // only the order inside it is turned, so `counts` stays matched with `pn`.
        const int c = poly->get_facenodes_count(f);
        counts.push_back(c);
        for (int k = c; k >= 1; --k) pn.push_back(poly->get_face_node(f, k));
      }
      return set_polyhedron_nodes(element, pn, counts) != nullptr;
    }
    KMDataCellUtility tool;
    if (!tool.set_cell(element, true)) return false;
    tool.inverse_orientation();
    nodes = tool.get_nodes();
  } else {
    return false;
  }
  return dm->modify_elem_nodes(element, nodes.data(), int(nodes.size()));
}

// Makes the faces connected to `startFace` agree with it, after turning `startFace` itself if its
// normal points against `direction`. The walk crosses shared links from face to face, so faces it
// cannot reach stay as they are. Returns the number of reversals. The caller's set is changed: an
// empty one is filled with the faces of the mesh, and `startFace` is taken out of a larger one.
int KMESHMeshEditor::reverse_2D_orientation(TIDSortedElemSet& faces, const gp_Dir& direction,
                                            const KMDataMeshElem* startFace) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !startFace || startFace->get_element_type() != KMDataElem_Face) return 0;
  if (faces.empty()) {
    KMDataFaceIteratorPtr it = dm->get_faces_iterator();
    while (it->more()) faces.insert(it->next());
  }
  int count = 0;
  gp_XYZ normal;
  // Only the sign of the product counts, so the normal needs no unit length; at exactly 0 the face
  // stays as it is.
  if (KMESHMeshSchemes::get_face_normal(startFace, normal, false) &&
      normal * direction.XYZ() < 0.0)
    count = reverse_orientation(startFace) ? 1 : 0;
  // A single face is left in, so that the set given to the search below does not become empty.
  if (faces.size() > 1) faces.erase(startFace);

  std::set<const KMDataMeshElem*> pending{startFace}, processed;
  std::set<KMESHPairedNodes> links;
  while (!pending.empty()) {
    const KMDataMeshElem* face = *pending.begin();
    pending.erase(pending.begin());
    if (!processed.insert(face).second) continue;
    // Holds the current face and the neighbours found so far, which makes the repeated search give
    // a different face each time and come to an end.
    TIDSortedElemSet avoid{face};
    const int k = cornerCount(face);
    for (int i = 0; i < k; ++i) {
      const KMDataMeshNode* a = face->get_mesh_node(i);
      const KMDataMeshNode* b = face->get_mesh_node((i + 1) % k);
      if (!links.insert(KMESHPairedNodes(a, b)).second) continue;
      struct Neighbour {
        const KMDataMeshElem* face;
        int ia, ib;
      };
      std::vector<Neighbour> found;
      for (;;) {
        int ia = -1, ib = -1;
        const KMDataMeshElem* g =
            KMESHMeshSchemes::find_face_with_linked_nodes(a, b, faces, avoid, &ia, &ib);
        if (!g) break;
        found.push_back({g, ia, ib});
        avoid.insert(g);
      }
      if (found.empty()) continue;
      std::size_t chosen = 0;
      if (found.size() > 1) {
        // A non-manifold edge: go on into the face most nearly parallel to this one, judged on
        // unit normals so that the size of the faces plays no part.
        gp_XYZ nf;
        KMESHMeshSchemes::get_face_normal(face, nf, true);
        // Starting below 0 lets a perpendicular face, whose product is 0, be chosen too. If no
        // normal can be computed, the first face found stands.
        double best = -1.0;
        for (std::size_t j = 0; j < found.size(); ++j) {
          gp_XYZ ng;
          if (!KMESHMeshSchemes::get_face_normal(found[j].face, ng, true)) continue;
          const double v = std::fabs(nf * ng);
          if (v > best) {
            best = v;
            chosen = j;
          }
        }
        if (faces.size() > 1)
          for (std::size_t j = 0; j < found.size(); ++j)
            if (j != chosen) processed.insert(found[j].face);
      }
      const Neighbour& g = found[chosen];
      if (g.face == face) continue;
      // Two faces agree when they run along their shared link in opposite directions. In a
      // quadrangle, ia = 1 and ib = 2 run from a to b, and so do ia = 3 and ib = 0 across the
      // wrap, where the difference is 3; in both cases the neighbour has to be reversed.
      const bool sameWay = std::abs(g.ia - g.ib) == 1 ? g.ia < g.ib : g.ib < g.ia;
      if (sameWay && reverse_orientation(g.face)) ++count;
      pending.insert(g.face);
    }
  }
  return count;
}

// Compares the node order of a face with that of the matching side of a volume, taken with its
// external normal, and reverses the face when the result is not what `outward` asks for. Empty
// `faces` stands for the faces of the whole mesh and empty `volumes` for no restriction; neither
// set is changed.
int KMESHMeshEditor::reorient_face_by_volume(TIDSortedElemSet& faces, TIDSortedElemSet& volumes,
                                             bool outward) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return 0;
  std::vector<const KMDataMeshElem*> work;
  if (!faces.empty()) {
    work.assign(faces.begin(), faces.end());
  } else {
    KMDataElemIteratorPtr it = dm->get_element_iterator(KMDataElem_Face);
    while (it->more()) work.push_back(it->next());
  }
  int count = 0;
  KMDataCellUtility tool;
  for (const KMDataMeshElem* face : work) {
    if (!face || face->get_element_type() != KMDataElem_Face) continue;
    const int k = face->get_corner_nodes_count();
    const std::vector<const KMDataMeshNode*> L = nodesOf(face);
    const std::set<const KMDataMeshNode*> faceNodes(L.begin(), L.end());
    std::set<const KMDataMeshElem*> seen;
    std::vector<const KMDataMeshElem*> around;
    KMDataElemIteratorPtr vit = L[0]->get_inverse_elem_iter(KMDataElem_Volume);
    while (vit->more()) around.push_back(vit->next());
    for (const KMDataMeshElem* v : around) {
      if (!seen.insert(v).second) continue;
      if (!volumes.empty() && !volumes.count(v)) continue;
      bool hasAll = true;
      // The volumes come from L[0], so they have that corner already and the test starts at 1. It
      // drops volumes that merely touch the face before the cell tool is set up for them.
      for (int i = 1; i < k && hasAll; ++i) hasAll = v->get_mesh_node_index(L[std::size_t(i)]) >= 0;
      if (!hasAll || !tool.set_cell(v, true)) continue;
      const int fi = tool.get_face_index(faceNodes, -1);
      if (fi < 0) continue;
      tool.set_external_face_normal();
      const KMDataMeshNode** vf = tool.get_nodes_of_face(fi);
      if (!vf) continue;
      // On a side of a quadratic volume corners and medium nodes alternate, so the second corner
      // is at index 2 instead of 1.
      const int step = face->is_quadratic_element() ? 2 : 1;
      int u = -1, w = -1;
      for (int i = 0; i < k; ++i) {
        if (L[std::size_t(i)] == vf[0]) u = i;
        if (L[std::size_t(i)] == vf[step]) w = i;
      }
      if (u < 0 || w < 0) continue;
      const bool sameWay = std::abs(u - w) == 1 ? u < w : w < u;
      if (sameWay != outward && reverse_orientation(face)) ++count;
    }
  }
  return count;
}

// Gives the signed angle about the axis p1-p2, from the side of p4 to the side of p3. With p1 at
// the origin and p2, p3, p4 one unit along z, x and y, `ac` is -x and `ab` is +y, and the result
// is -pi/2.
double KMESHMeshEditor::get_angle_of_orientation(const gp_Pnt& p1, const gp_Pnt& p2,
                                                 const gp_Pnt& p3, const gp_Pnt& p4) {
  clear_last_generated();
  const gp_Vec a(p1, p2), b(p1, p3), c(p1, p4);
  const gp_Vec ac = a.Crossed(c), ab = a.Crossed(b);
  const double tiny = std::numeric_limits<double>::min();
  // gp_Dir cannot be built from a zero vector, so points that coincide or lie on the axis are
  // caught here. The value is then a length, the greater of the distances from p1 to p3 and p4.
  if (ac.Magnitude() <= tiny || a.Magnitude() <= tiny || ab.Magnitude() <= tiny)
    return std::max(b.Magnitude(), c.Magnitude());
  return gp_Dir(ac).AngleWithRef(gp_Dir(ab), gp_Dir(a));
}
