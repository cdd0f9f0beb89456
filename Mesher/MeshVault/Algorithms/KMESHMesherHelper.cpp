/*
 * Creates nodes and elements in the data mesh for a current sub-shape and, in quadratic mode,
 * supplies the medium nodes they need. Setting the sub-shape first records its seams, degenerated
 * edges and parameter periods, and decides where new nodes and elements are bound. The links map
 * ties a pair of end nodes to its medium node and is shared by all creation methods, so neighbours
 * meet in the same node; it can be filled beforehand from existing elements. Creation ends in one
 * common step that either binds the element or takes back the nodes made for it.
 */
#include "KMESHMesherHelper.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>
#include <cmath>

#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHNumerics.h"

typedef std::pair<const KMDataMeshNode*, const KMDataMeshNode*> TNodePair;

// Sorting makes the key independent of the order in which a face lists its corners.
KMESHMesherHelper::BiQuadStruct::BiQuadStruct(int a, int b, int c) {
  int v[3] = {a, b, c};
  std::sort(v, v + 3);
  std::copy(v, v + 3, ids);
}

// Only the three lowest ids are kept: 9, 4, 7, 2 gives 2, 4, 7, the same key as the triangle of
// those three nodes.
KMESHMesherHelper::BiQuadStruct::BiQuadStruct(int a, int b, int c, int d) {
  int v[4] = {a, b, c, d};
  std::sort(v, v + 4);
  std::copy(v, v + 3, ids);
}

bool KMESHMesherHelper::BiQuadStruct::operator<(const BiQuadStruct& o) const {
  return std::lexicographical_compare(ids, ids + 3, o.ids, o.ids + 3);
}

// Binding to a shape starts switched on only for a mesh without geometry; otherwise
// set_elem_on_shape has to be turned on before new nodes and elements are bound.
KMESHMesherHelper::KMESHMesherHelper(KMESHMesh& m)
    : mesh(&m), set_elem_on_shape(!m.has_shape_to_mesh()) {
  subshape.Orientation(TopAbs_EXTERNAL);
}

// The projectors are held by raw pointers in the two maps and belong to this object.
KMESHMesherHelper::~KMESHMesherHelper() {
  for (auto& [id, p] : face_projectors) delete p;
  for (auto& [id, p] : edge_projectors) delete p;
}

KMESHDataMesh* KMESHMesherHelper::get_data_mesh() const { return mesh->get_data_mesh(); }

// ---------------------------------------------------------------------------------------------
// Context

void KMESHMesherHelper::set_subshape(int id) {
  // Zero and negative ids select the null shape, which clears the context.
  if (id == subshape_id) return;
  if (id > 0)
    set_subshape(get_data_mesh()->get_shape_by_index(id));
  else
    set_subshape(TopoDS_Shape());
}

void KMESHMesherHelper::set_subshape(const TopoDS_Shape& shape) {
  // IsSame ignores orientation, so the same shape passed reversed keeps the present context and
  // nothing is computed again.
  if (shape.IsSame(subshape)) return;
  subshape = shape;
  seam_shape_ids.clear();
  degenerated_shape_ids.clear();
  if (shape.IsNull()) {
    subshape_id = 0;
    return;
  }
  KMESHDataMesh* dm = get_data_mesh();
  subshape_id = dm->get_index_by_shape(shape);
  period_flags = 0;
  // A shape met once is stored as id, met again also as -id. For edge 7, lying twice on the border
  // of its face, the set ends with both 7 and -7.
  auto addSeam = [this](int id) {
    if (!seam_shape_ids.insert(id).second) seam_shape_ids.insert(-id);
  };
  for (TopExp_Explorer fexp(shape, TopAbs_FACE); fexp.More(); fexp.Next()) {
    const TopoDS_Face& face = TopoDS::Face(fexp.Current());
    // Standard_False keeps the surface's own parameter range instead of cutting it to the bounds
    // of the face, which is what the period needs.
    BRepAdaptor_Surface surface(face, Standard_False);
    if (surface.IsUPeriodic() || surface.IsUClosed()) {
      // Bit 1 stands for a period in U, bit 2 for one in V; both can be set, as on a torus.
      period_flags |= 1;
      period_first.SetX(surface.FirstUParameter());
      period_last.SetX(surface.LastUParameter());
    }
    if (surface.IsVPeriodic() || surface.IsVClosed()) {
      period_flags |= 2;
      period_first.SetY(surface.FirstVParameter());
      period_last.SetY(surface.LastVParameter());
    }
    for (TopExp_Explorer eexp(face, TopAbs_EDGE); eexp.More(); eexp.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(eexp.Current());
      const int eid = dm->get_index_by_shape(edge);
      if (period_flags != 0) {
        gp_Pnt2d p1, p2;
        BRep_Tool::UVPoints(edge, face, p1, p2);
        const double du = std::fabs(p1.X() - p2.X()), dv = std::fabs(p1.Y() - p2.Y());
        bool seam = false;
        // A closed edge has two curves in the face's parameter space, and the reversed edge gives
        // the second one. The larger extent tells which way the seam runs. On a cylinder with the
        // seam along V, the two curves lie at U = 0 and U = 2π, and these become period_first.X
        // and period_last.X.
        if (BRep_Tool::IsClosed(edge, face)) {
          seam = true;
          const TopoDS_Edge reversed = TopoDS::Edge(edge.Reversed());
          gp_Pnt2d q1, q2;
          if (dv > du) {
            const double a = p1.X();
            BRep_Tool::UVPoints(reversed, face, q1, q2);
            period_first.SetX(std::min(a, q1.X()));
            period_last.SetX(std::max(a, q1.X()));
          } else {
            const double a = p1.Y();
            BRep_Tool::UVPoints(reversed, face, q1, q2);
            period_first.SetY(std::min(a, q1.Y()));
            period_last.SetY(std::max(a, q1.Y()));
          }
        } else if ((period_flags & 1) && du < 1e-9) {
          // An edge with a single curve still counts as a seam when it runs at constant U exactly
          // on a limit of the period. The V case below works alike.
          seam = std::fabs(p1.X() - period_first.X()) < 1e-9 ||
                 std::fabs(p1.X() - period_last.X()) < 1e-9;
        } else if ((period_flags & 2) && dv < 1e-9) {
          seam = std::fabs(p1.Y() - period_first.Y()) < 1e-9 ||
                 std::fabs(p1.Y() - period_last.Y()) < 1e-9;
        }
        // The vertices of a seam edge are recorded with it, since a node on them also has more
        // than one parameter position.
        if (seam) {
          addSeam(eid);
          for (TopExp_Explorer v(edge, TopAbs_VERTEX); v.More(); v.Next())
            addSeam(dm->get_index_by_shape(v.Current()));
        }
      }
      if (KMESHNumerics::is_2d_edge(edge)) {
        degenerated_shape_ids.insert(eid);
        for (TopExp_Explorer v(edge, TopAbs_VERTEX); v.More(); v.Next())
          degenerated_shape_ids.insert(dm->get_index_by_shape(v.Current()));
      }
      // Where the 3D curve and the curve on the face do not share parameter and range, a parameter
      // on the edge need not give the same point on both, so node positions there are marked as
      // not valid from the start.
      if (!BRep_Tool::SameParameter(edge) || !BRep_Tool::SameRange(edge))
        node_pos_validity[eid] = false;
    }
  }
}

// The first report is stored as it is; later ones can only turn valid into not valid. One bad node
// therefore settles the matter for the shape, and a later true does not restore it.
void KMESHMesherHelper::set_validity_nodes_on_shape(int shapeId, bool valid) const {
  auto it = node_pos_validity.find(shapeId);
  if (it == node_pos_validity.end())
    node_pos_validity[shapeId] = valid;
  else if (!valid)
    it->second = false;
}

// True both for a shape without a record and for one marked not valid; false only after positions
// were reported valid and none failed.
bool KMESHMesherHelper::are_nodes_on_shape(int shapeId) const {
  auto it = node_pos_validity.find(shapeId);
  return it == node_pos_validity.end() || !it->second;
}

bool KMESHMesherHelper::is_middle_node(const KMDataMeshNode* node, KMDataElemType type) {
  return KMESHMeshEditor::is_middle_node(node, type);
}

// Returns 1 when all edges and faces are quadratic, 0 when all are linear or there are none, and 2
// for a mixture. With 15 in total, 15 quadratic gives 1 and 12 gives 2. Volumes are not counted.
int KMESHMesherHelper::is_quad_mesh() const {
  const int total = mesh->get_number_of_edges() + mesh->get_number_of_faces();
  if (total == 0) return 0;
  if (total == mesh->get_number_of_edges(KMDataOrder_Quadratic) +
                   mesh->get_number_of_faces(KMDataOrder_Quadratic))
    return 1;
  if (total == mesh->get_number_of_edges(KMDataOrder_Linear) +
                   mesh->get_number_of_faces(KMDataOrder_Linear))
    return 0;
  return 2;
}

// Decides the order of the elements to be made on a shape from the mesh already on its border, and
// collects the medium nodes found there for reuse. For a face, or a compound that starts with a
// face, the border is the elements on its edges; for other shapes it is the elements on its faces.
// The shape also becomes the current sub-shape.
bool KMESHMesherHelper::is_quad_submesh(const TopoDS_Shape& shape) {
  is_quadratic = true;
  seam_shape_ids.clear();
  degenerated_shape_ids.clear();
  KMESHDataMesh* dm = get_data_mesh();
  bool onEdges = false;
  if (!shape.IsNull()) {
    if (shape.ShapeType() == TopAbs_FACE) {
      onEdges = true;
    } else if (shape.ShapeType() == TopAbs_COMPOUND) {
      TopoDS_Iterator it(shape);
      onEdges = it.More() && it.Value().ShapeType() == TopAbs_FACE;
    }
  }
  const TopAbs_ShapeEnum type = onEdges ? TopAbs_EDGE : TopAbs_FACE;
  const KMDataElemType expected = onEdges ? KMDataElem_Edge : KMDataElem_Face;
  // The size of links before the walk shows afterwards whether any medium node was found.
  const std::size_t before = links.size();
  if (!mesh->has_shape_to_mesh()) {
    // Without geometry one quadratic face is enough to choose quadratic mode. Linear faces in the
    // loop add nothing, as their node counts match no case in add_elem_links.
    is_quadratic = mesh->get_number_of_faces(KMDataOrder_Quadratic) > 0;
    if (is_quadratic)
      for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(false); it->more();)
        add_elem_links(it->next());
  } else if (!shape.IsNull()) {
    TopTools_IndexedMapOfShape subs;
    TopExp::MapShapes(shape, type, subs);
    for (int i = 1; i <= subs.Extent() && is_quadratic; ++i) {
      const KMESHDataSubmesh* sm = dm->MeshElements(subs(i));
      if (!sm) continue;
      for (KMDataElemIteratorPtr it = sm->get_elements(); it->more() && is_quadratic;) {
        const KMDataMeshElem* e = it->next();
        // One linear element, or one of another type, ends the whole check, because the new
        // elements could not share medium nodes with it.
        if (e->get_element_type() != expected || !e->is_quadratic_element()) {
          is_quadratic = false;
          break;
        }
        auto link = [&](int a, int b, int m) {
          links.insert({KMESHPairedNodes(e->get_mesh_node(a), e->get_mesh_node(b)),
                        e->get_mesh_node(m)});
        };
        // Medium nodes follow the corners, starting with the one between corners 0 and 1. For a
        // triangle, 3 lies on side 0-1, 4 on 1-2 and 5 on 2-0.
        switch (e->get_corner_nodes_count()) {
          case 2:
            link(0, 1, 2);
            break;
          case 3:
            link(0, 1, 3);
            link(1, 2, 4);
            link(2, 0, 5);
            break;
          case 4:
            link(0, 1, 4);
            link(1, 2, 5);
            link(2, 3, 6);
            link(3, 0, 7);
            break;
          default:
            is_quadratic = false;
            break;
        }
      }
    }
  }
  // No new link means no quadratic border was met, as with a shape not meshed yet, so the mode
  // falls back to linear.
  if (links.size() == before) is_quadratic = false;
  // Links gathered before a linear element turned up must not serve later creation, so the whole
  // map is emptied.
  if (!is_quadratic) links.clear();
  set_subshape(shape);
  return is_quadratic;
}

// ---------------------------------------------------------------------------------------------
// Binding

void KMESHMesherHelper::bindElement(const KMDataMeshElem* elem) const {
  if (elem && set_elem_on_shape && subshape_id > 0)
    get_data_mesh()->set_elem_to_shape(elem, subshape_id);
}

// How much of the position is kept depends on the shape: u and v on a face, u alone on an edge,
// neither in a solid or shell or on a vertex. Without a current sub-shape the node stays unbound.
void KMESHMesherHelper::bindNode(const KMDataMeshNode* node, double u, double v) const {
  if (!node || !set_elem_on_shape || subshape_id <= 0 || subshape.IsNull()) return;
  KMESHDataMesh* dm = get_data_mesh();
  switch (subshape.ShapeType()) {
    case TopAbs_SOLID:
    case TopAbs_SHELL:
      dm->set_node_to_volume(node, subshape_id);
      break;
    case TopAbs_FACE:
      dm->set_node_to_face(node, subshape_id, u, v);
      break;
    case TopAbs_EDGE:
      dm->set_node_to_edge(node, subshape_id, u);
      break;
    case TopAbs_VERTEX:
      dm->set_node_to_vertex(node, subshape_id);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Medium nodes

void KMESHMesherHelper::add_data_link(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                      const KMDataMeshNode* medium) {
  links.insert({KMESHPairedNodes(n1, n2), medium});
}

// An edge stores its two ends first and the medium node at index 2.
bool KMESHMesherHelper::add_elem_links(const KMDataEdge* edge) {
  if (!edge || !edge->is_quadratic_element()) return false;
  add_data_link(edge->get_mesh_node(0), edge->get_mesh_node(1), edge->get_mesh_node(2));
  return true;
}

// Tells the kind of face by its node count: 6 or 7 is a triangle, 8 or 9 a quadrangle. The extra
// node of the larger counts is the centre and forms no link. The special case at the top reports
// success without adding a link; linear faces return false.
bool KMESHMesherHelper::add_elem_links(const KMDataFace* face) {
  if (!face) return false;
  if (face->is_polyhedron()) return true;
  const int n = face->get_number_of_nodes();
  auto link = [&](int a, int b, int m) {
    add_data_link(face->get_mesh_node(a), face->get_mesh_node(b), face->get_mesh_node(m));
  };
  if (n == 6 || n == 7) {
    link(0, 1, 3);
    link(1, 2, 4);
    link(2, 0, 5);
    return true;
  }
  if (n == 8 || n == 9) {
    link(0, 1, 4);
    link(1, 2, 5);
    link(2, 3, 6);
    link(3, 0, 7);
    return true;
  }
  return false;
}

bool KMESHMesherHelper::add_elem_links(const KMDataVolume* volume) {
  if (!volume || !volume->is_quadratic_element()) return false;
  KMDataCellUtility tool;
  if (!tool.set_cell(volume, true)) return false;
  for (int f = 0; f < tool.get_number_of_faces(); ++f) {
    const KMDataMeshNode** nodes = tool.get_nodes_of_face(f);
    const int count = tool.get_facenodes_count(f);
    if (!nodes) continue;
    // The ninth node is the centre of the face and not part of its outline.
    const int boundary = count == 9 ? 8 : count;
    // Corners and mediums alternate around the face, so k is a corner, k + 1 the medium and k + 2
    // the next corner. With 8 nodes the last step takes 6, 7 and, through the modulo, 0.
    for (int k = 0; k + 1 < boundary; k += 2)
      add_data_link(nodes[k], nodes[(k + 2) % boundary], nodes[k + 1]);
  }
  // A 27-node volume also has a node in the middle of its faces. The tool is set up again with
  // false so that the faces come with nine nodes, the centre at index 8.
  if (volume->get_number_of_nodes() == 27) {
    KMDataCellUtility full;
    if (full.set_cell(volume, false))
      for (int f = 0; f < full.get_number_of_faces(); ++f) {
        const KMDataMeshNode** nodes = full.get_nodes_of_face(f);
        if (!nodes || full.get_facenodes_count(f) != 9) continue;
        const KMDataMeshNode* centre = nodes[8];
        const KMDataPlacementPtr& place = centre->get_placement();
        if (place && place->get_placement_type() != 3) continue;
        // Even positions are the corners, so the key equals the one add_volume builds from the
        // same four corners, and a neighbouring volume finds this centre again.
        const BiQuadStruct key(int(nodes[0]->get_id()), int(nodes[2]->get_id()),
                               int(nodes[4]->get_id()), int(nodes[6]->get_id()));
        central_nodes.insert({key, centre});
      }
  }
  return true;
}

// Gives one medium node per pair, in the same order, with null where none could be had. The keys
// of links that did not exist before the call are added to made, so that finish can undo them.
std::vector<const KMDataMeshNode*> KMESHMesherHelper::mediums(
    const std::vector<TNodePair>& pairs, bool force3d, TopAbs_ShapeEnum support,
    std::vector<KMESHPairedNodes>& made) {
  std::vector<const KMDataMeshNode*> result;
  result.reserve(pairs.size());
  for (const TNodePair& p : pairs) {
    const KMESHPairedNodes key(p.first, p.second);
    // Has to be asked before get_middle_node, which may create the link; afterwards a reused node
    // could not be told from a new one.
    const bool known = links.count(key) != 0;
    const KMDataMeshNode* m = get_middle_node(p.first, p.second, force3d, support);
    if (!known && m) made.push_back(key);
    result.push_back(m);
  }
  return result;
}

// Common end of the creation methods. A non-null element is bound and returned; for null, the
// nodes listed in made and extra are removed again and null is returned.
const KMDataMeshElem* KMESHMesherHelper::finish(const KMDataMeshElem* elem,
                                                const std::vector<KMESHPairedNodes>& made,
                                                const std::vector<const KMDataMeshNode*>& extra) {
  if (elem) {
    bindElement(elem);
    return elem;
  }
  // A refused element leaves none of the nodes made for it.
  KMESHDataMesh* dm = get_data_mesh();
  for (const KMESHPairedNodes& key : made) {
    auto it = links.find(key);
    if (it == links.end()) continue;
    const KMDataMeshNode* node = it->second;
    // A node that some element already uses stays in the mesh, and so does its link.
    if (node && node->is_inverse_elem_empty()) {
      dm->RemoveFreeNode(node, nullptr, true);
      links.erase(it);
    }
  }
  for (const KMDataMeshNode* node : extra) {
    if (!node || !node->is_inverse_elem_empty()) continue;
    // Entries in central_nodes go before the node is deleted, or a later volume would be handed a
    // pointer to a node that no longer exists.
    for (auto it = central_nodes.begin(); it != central_nodes.end();)
      it = it->second == node ? central_nodes.erase(it) : std::next(it);
    dm->RemoveFreeNode(node, nullptr, true);
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Creation

KMDataMeshNode* KMESHMesherHelper::add_node(double x, double y, double z, int id, double u,
                                            double v) {
  KMESHDataMesh* dm = get_data_mesh();
  // An id of 0 means that the mesh chooses the number; the other creation methods treat it the
  // same way.
  KMDataMeshNode* node = id != 0 ? dm->add_node_and_id(x, y, z, id) : dm->add_node(x, y, z);
  bindNode(node, u, v);
  return node;
}

const KMDataMeshElem* KMESHMesherHelper::add_edge(const KMDataMeshNode* n1,
                                                  const KMDataMeshNode* n2, int id, bool force3d) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!is_quadratic)
    return finish(id ? dm->add_edge_and_id(n1, n2, id) : dm->add_edge(n1, n2), {});
  std::vector<KMESHPairedNodes> made;
  const auto m = mediums({{n1, n2}}, force3d, TopAbs_SHAPE, made);
  if (!m[0]) return finish(nullptr, made);
  return finish(id ? dm->add_edge_and_id(n1, n2, m[0], id) : dm->add_edge(n1, n2, m[0]), made);
}

const KMDataMeshElem* KMESHMesherHelper::add_face(const KMDataMeshNode* n1,
                                                  const KMDataMeshNode* n2,
                                                  const KMDataMeshNode* n3, int id, bool force3d) {
  // A triangle with a repeated node has no area; it is refused before any medium node is made.
  if (n1 == n2 || n2 == n3 || n3 == n1) return nullptr;
  KMESHDataMesh* dm = get_data_mesh();
  if (!is_quadratic)
    return finish(id ? dm->add_face_and_id(n1, n2, n3, id) : dm->add_face(n1, n2, n3), {});
  // Quadratic and biquadratic triangles alike: the data mesh holds no seven-node triangle.
  std::vector<KMESHPairedNodes> made;
  // m[i] lies on the side that starts at corner i, which is the order the quadratic face expects
  // after its corners.
  const auto m = mediums({{n1, n2}, {n2, n3}, {n3, n1}}, force3d, TopAbs_FACE, made);
  for (const KMDataMeshNode* x : m)
    if (!x) return finish(nullptr, made);
  return finish(id ? dm->add_face_and_id(n1, n2, n3, m[0], m[1], m[2], id)
                   : dm->add_face(n1, n2, n3, m[0], m[1], m[2]),
                made);
}

const KMDataMeshElem* KMESHMesherHelper::add_face(const KMDataMeshNode* n1,
                                                  const KMDataMeshNode* n2,
                                                  const KMDataMeshNode* n3,
                                                  const KMDataMeshNode* n4, int id, bool force3d) {
  // A quadrangle with two equal corners becomes a triangle: 5, 5, 8, 9 gives 5, 8, 9. If a second
  // pair is equal, as in 5, 5, 8, 8, the triangle method sees 5, 8, 8 and returns null.
  if (n1 == n2) return add_face(n1, n3, n4, id, force3d);
  if (n1 == n3) return add_face(n1, n2, n4, id, force3d);
  if (n1 == n4) return add_face(n1, n2, n3, id, force3d);
  if (n2 == n3) return add_face(n1, n2, n4, id, force3d);
  if (n2 == n4) return add_face(n1, n2, n3, id, force3d);
  if (n3 == n4) return add_face(n1, n2, n3, id, force3d);
  KMESHDataMesh* dm = get_data_mesh();
  if (!is_quadratic)
    return finish(id ? dm->add_face_and_id(n1, n2, n3, n4, id) : dm->add_face(n1, n2, n3, n4), {});
  // The data mesh holds no nine-node quadrangle: biquadratic mode makes the eight-node one
  // and no central node.
  std::vector<KMESHPairedNodes> made;
  const auto m = mediums({{n1, n2}, {n2, n3}, {n3, n4}, {n4, n1}}, force3d, TopAbs_FACE, made);
  for (const KMDataMeshNode* x : m)
    if (!x) return finish(nullptr, made);
  return finish(id ? dm->add_face_and_id(n1, n2, n3, n4, m[0], m[1], m[2], m[3], id)
                   : dm->add_face(n1, n2, n3, n4, m[0], m[1], m[2], m[3]),
                made);
}

namespace {
// Turns pairs of corner indices into node pairs and keeps their order, which fixes where each
// medium node ends up in the volume.
std::vector<TNodePair> pairsOf(const std::vector<const KMDataMeshNode*>& c,
                               const std::vector<std::pair<int, int>>& edges) {
  std::vector<TNodePair> p;
  for (const auto& [a, b] : edges) p.emplace_back(c[std::size_t(a)], c[std::size_t(b)]);
  return p;
}
}  // namespace

const KMDataMeshElem* KMESHMesherHelper::add_volume(const KMDataMeshNode* n1,
                                                    const KMDataMeshNode* n2,
                                                    const KMDataMeshNode* n3,
                                                    const KMDataMeshNode* n4, int id,
                                                    bool force3d) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!is_quadratic)
    return finish(id ? dm->add_volume_and_id(n1, n2, n3, n4, id) : dm->add_volume(n1, n2, n3, n4),
                  {});
  std::vector<const KMDataMeshNode*> c = {n1, n2, n3, n4};
  std::vector<KMESHPairedNodes> made;
  // Three base edges, then the three edges up to the apex, for 4 + 6 = 10 nodes.
  const auto m = mediums(pairsOf(c, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}}), force3d,
                         TopAbs_SOLID, made);
  c.insert(c.end(), m.begin(), m.end());
  // The corners are already in c here, so a null corner is refused together with a missing medium.
  for (const KMDataMeshNode* x : c)
    if (!x) return finish(nullptr, made);
  return finish(dm->add_volume_by_nodes(c, id), made);
}

const KMDataMeshElem* KMESHMesherHelper::add_volume(const KMDataMeshNode* n1,
                                                    const KMDataMeshNode* n2,
                                                    const KMDataMeshNode* n3,
                                                    const KMDataMeshNode* n4,
                                                    const KMDataMeshNode* n5, int id,
                                                    bool force3d) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!is_quadratic)
    return finish(id ? dm->add_volume_and_id(n1, n2, n3, n4, n5, id)
                     : dm->add_volume(n1, n2, n3, n4, n5),
                  {});
  std::vector<const KMDataMeshNode*> c = {n1, n2, n3, n4, n5};
  std::vector<KMESHPairedNodes> made;
  // Four base edges, then four up to the apex: 5 + 8 = 13 nodes.
  const auto m = mediums(
      pairsOf(c, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}), force3d,
      TopAbs_SOLID, made);
  c.insert(c.end(), m.begin(), m.end());
  for (const KMDataMeshNode* x : c)
    if (!x) return finish(nullptr, made);
  return finish(dm->add_volume_by_nodes(c, id), made);
}

const KMDataMeshElem* KMESHMesherHelper::add_volume(const KMDataMeshNode* n1,
                                                    const KMDataMeshNode* n2,
                                                    const KMDataMeshNode* n3,
                                                    const KMDataMeshNode* n4,
                                                    const KMDataMeshNode* n5,
                                                    const KMDataMeshNode* n6, int id,
                                                    bool force3d) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!is_quadratic)
    return finish(id ? dm->add_volume_and_id(n1, n2, n3, n4, n5, n6, id)
                     : dm->add_volume(n1, n2, n3, n4, n5, n6),
                  {});
  std::vector<const KMDataMeshNode*> c = {n1, n2, n3, n4, n5, n6};
  std::vector<KMESHPairedNodes> made;
  // The two triangles come first, then the three edges between them: 6 + 9 = 15 nodes.
  const auto m = mediums(
      pairsOf(c, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}}),
      force3d, TopAbs_SOLID, made);
  c.insert(c.end(), m.begin(), m.end());
  for (const KMDataMeshNode* x : c)
    if (!x) return finish(nullptr, made);
  return finish(dm->add_volume_by_nodes(c, id), made);
}

// Makes 8 nodes in linear mode, 20 in quadratic mode and 27 in biquadratic mode, which adds six
// face centres and one node in the middle.
const KMDataMeshElem* KMESHMesherHelper::add_volume(
    const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
    const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
    const KMDataMeshNode* n7, const KMDataMeshNode* n8, int id, bool force3d) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!is_quadratic)
    return finish(id ? dm->add_volume_and_id(n1, n2, n3, n4, n5, n6, n7, n8, id)
                     : dm->add_volume(n1, n2, n3, n4, n5, n6, n7, n8),
                  {});
  std::vector<const KMDataMeshNode*> c = {n1, n2, n3, n4, n5, n6, n7, n8};
  std::vector<KMESHPairedNodes> made;
  const auto m = mediums(pairsOf(c, {{0, 1},
                                     {1, 2},
                                     {2, 3},
                                     {3, 0},
                                     {4, 5},
                                     {5, 6},
                                     {6, 7},
                                     {7, 4},
                                     {0, 4},
                                     {1, 5},
                                     {2, 6},
                                     {3, 7}}),
                         force3d, TopAbs_SOLID, made);
  for (const KMDataMeshNode* x : m)
    if (!x) return finish(nullptr, made);
  std::vector<const KMDataMeshNode*> nodes = c;
  nodes.insert(nodes.end(), m.begin(), m.end());
  if (!is_biquadratic) return finish(dm->add_volume_by_nodes(nodes, id), made);

  // m: 0 m12, 1 m23, 2 m34, 3 m41, 4 m56, 5 m67, 6 m78, 7 m85, 8 m15, 9 m26, 10 m37, 11 m48.
  std::vector<const KMDataMeshNode*> extra;
  auto centre = [&](int a, int b, int cc, int d, int ma, int mb, int mc, int md) {
    const BiQuadStruct key(int(c[std::size_t(a)]->get_id()), int(c[std::size_t(b)]->get_id()),
                           int(c[std::size_t(cc)]->get_id()), int(c[std::size_t(d)]->get_id()));
    // As with the medium nodes, the lookup comes before the call that may create the node, so a
    // centre shared with a neighbour does not enter extra.
    const bool known = central_nodes.count(key) != 0;
    const KMDataMeshNode* n =
        get_central_node(c[std::size_t(a)], c[std::size_t(b)], c[std::size_t(cc)],
                         c[std::size_t(d)], m[std::size_t(ma)], m[std::size_t(mb)],
                         m[std::size_t(mc)], m[std::size_t(md)], force3d);
    if (n && !known) extra.push_back(n);
    return n;
  };
  // Bottom, four sides, top; this is also the order in which the centres follow the 20 nodes. The
  // second side uses corners 1, 2, 5, 6 and the mediums m23, m37, m67 and m26 around it.
  const KMDataMeshNode* faces[6] = {centre(0, 1, 2, 3, 0, 1, 2, 3),  centre(0, 1, 4, 5, 0, 9, 4, 8),
                                    centre(1, 2, 5, 6, 1, 10, 5, 9), centre(2, 3, 6, 7, 2, 11, 6, 10),
                                    centre(0, 3, 4, 7, 3, 11, 8, 7), centre(4, 5, 6, 7, 4, 5, 6, 7)};
  for (const KMDataMeshNode* f : faces)
    if (!f) return finish(nullptr, made, extra);
  auto xyz = [](const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); };
  // Blends face centres, edge mediums and corners so that the point follows curved sides. The
  // weights add up to 6 · 0.5 - 12 · 0.25 + 8 · 0.125 = 1, so moving the whole cell moves the
  // point with it, and a straight box gets its exact centre.
  gp_XYZ p(0, 0, 0);
  for (const KMDataMeshNode* f : faces) p += 0.5 * xyz(f);
  for (const KMDataMeshNode* x : m) p -= 0.25 * xyz(x);
  for (const KMDataMeshNode* x : c) p += 0.125 * xyz(x);
  KMDataMeshNode* middle = dm->add_node(p.X(), p.Y(), p.Z());
  if (!middle) return finish(nullptr, made, extra);
  if (subshape_id > 0) dm->set_node_to_volume(middle, subshape_id);
  // Listed with the face centres so that a refused volume takes its middle node away too.
  extra.push_back(middle);
  nodes.insert(nodes.end(), std::begin(faces), std::end(faces));
  nodes.push_back(middle);
  return finish(dm->add_volume_by_nodes(nodes, id), made, extra);
}

const KMDataMeshElem* KMESHMesherHelper::add_volume(
    const KMDataMeshNode*, const KMDataMeshNode*, const KMDataMeshNode*, const KMDataMeshNode*,
    const KMDataMeshNode*, const KMDataMeshNode*, const KMDataMeshNode*, const KMDataMeshNode*,
    const KMDataMeshNode*, const KMDataMeshNode*, const KMDataMeshNode*, const KMDataMeshNode*,
    int, bool) {
  return nullptr;
}

const KMDataMeshElem* KMESHMesherHelper::add_poly_face(
    const std::vector<const KMDataMeshNode*>& nodes, int id, bool force3d) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!is_quadratic)
    return finish(id ? dm->add_poly_face_and_id(nodes, id) : dm->add_poly_face(nodes), {});
  std::vector<TNodePair> pairs;
  // The modulo closes the ring: in a pentagon the last pair is nodes 4 and 0. An empty list never
  // reaches it.
  for (std::size_t i = 0; i < nodes.size(); ++i)
    pairs.emplace_back(nodes[i], nodes[(i + 1) % nodes.size()]);
  std::vector<KMESHPairedNodes> made;
  const auto m = mediums(pairs, force3d, TopAbs_FACE, made);
  std::vector<const KMDataMeshNode*> all;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!m[i]) return finish(nullptr, made);
    // In a polygon each medium directly follows its corner, unlike the faces above where the
    // mediums come after all corners. Five corners give ten nodes: n0 m0 n1 m1 and so on.
    all.push_back(nodes[i]);
    all.push_back(m[i]);
  }
  return finish(id ? dm->add_poly_face_and_id(all, id) : dm->add_poly_face(all), made);
}

// nodes holds the faces one after another and quantities tells how many belong to each. In
// quadratic mode the counts double: 4 and 3 read nodes 0 to 3 and 4 to 6, and give faces of 8 and
// 6 nodes.
const KMDataMeshElem* KMESHMesherHelper::add_poly_volume(
    const std::vector<const KMDataMeshNode*>& nodes, const std::vector<int>& quantities, int id,
    bool force3d) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!is_quadratic)
    return finish(id ? dm->add_poly_volume_and_id(nodes, quantities, id)
                     : dm->add_poly_volume(nodes, quantities),
                  {});
  std::vector<const KMDataMeshNode*> all;
  std::vector<int> counts;
  // Declared outside the loop so that a failure at a later face also removes the nodes made for
  // earlier ones.
  std::vector<KMESHPairedNodes> made;
  std::size_t start = 0;
  for (int q : quantities) {
    // A count that is not positive or runs past the end of nodes refuses the whole volume before
    // anything is read out of range.
    if (q <= 0 || start + std::size_t(q) > nodes.size()) return finish(nullptr, made);
    std::vector<TNodePair> pairs;
    for (int i = 0; i < q; ++i)
      pairs.emplace_back(nodes[start + std::size_t(i)], nodes[start + std::size_t((i + 1) % q)]);
    const auto m = mediums(pairs, force3d, TopAbs_SOLID, made);
    for (int i = 0; i < q; ++i) {
      if (!m[std::size_t(i)]) return finish(nullptr, made);
      all.push_back(nodes[start + std::size_t(i)]);
      all.push_back(m[std::size_t(i)]);
    }
    counts.push_back(2 * q);
    start += std::size_t(q);
  }
  return finish(id ? dm->add_poly_volume_and_id(all, counts, id) : dm->add_poly_volume(all, counts),
                made);
}

// ---------------------------------------------------------------------------------------------
// Shape topology queries

TopoDS_Shape KMESHMesherHelper::get_subshape_by_node(const KMDataMeshNode* node,
                                                     const KMESHDataMesh* dataMesh) {
  if (!node || !dataMesh) return TopoDS_Shape();
  const int id = node->get_shape_id();
  // Shape ids count from 1 up to and including the number of shapes; a node outside that range,
  // such as an unbound one with id 0, gives a null shape.
  if (id > 0 && id <= dataMesh->get_number_of_shapes()) return dataMesh->get_shape_by_index(id);
  return TopoDS_Shape();
}

bool KMESHMesherHelper::is_subshape(const TopoDS_Shape& shape, const TopoDS_Shape& mainShape) {
  if (shape.IsNull() || mainShape.IsNull()) return false;
  // The explorer also yields mainShape itself when the types agree, so a shape counts as its own
  // sub-shape. IsSame disregards orientation.
  for (TopExp_Explorer exp(mainShape, shape.ShapeType()); exp.More(); exp.Next())
    if (exp.Current().IsSame(shape)) return true;
  return false;
}

bool KMESHMesherHelper::is_subshape(const TopoDS_Shape& shape, KMESHMesh* m) {
  if (shape.IsNull() || !m) return false;
  KMESHDataMesh* dm = m->get_data_mesh();
  if (dm->get_index_by_shape(shape) != 0) return true;
  // A compound can be put together from shapes of the mesh without having an index of its own, so
  // it gets a second test.
  if (shape.ShapeType() == TopAbs_COMPOUND) return dm->is_identical_subshape(shape);
  return false;
}
