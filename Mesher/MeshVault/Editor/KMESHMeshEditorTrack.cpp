// Extrusion along a path of mesh edges: the path's points and tangents, then every swept node
// moved and turned point by point.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <limits>

#include "KMDataEdge.h"
#include "KMDataMeshNode.h"
#include "KMDataPlacement.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHNumerics.h"
#include "KMESHSubmesh.h"

namespace {

typedef KMESHMeshEditor::TPath TPath;

// Compared with squared lengths, both of a curve derivative and of the gap between two path nodes,
// so 1e-7 is the shortest length that still counts as having a direction.
const double kTinyTangent2 = 9.999999999999998e-15;  // (1e-7)^2

// Reads the curve parameter kept in the node's edge placement. Any other placement, or none at
// all, makes the cast null and gives 0.0.
double edgeParameter(const KMDataMeshNode* n) {
  const auto* place = dynamic_cast<const KMDataPlacementEdge*>(n->get_placement().get());
  return place ? place->get_user_coefficient() : 0.0;
}

// Joins per-edge point lists: each junction keeps the earlier list's end point, with the mean
// of the two tangents. False when two tangents meet head on (no mean direction).
bool join(std::list<TPath>& lists, TPath& path) {
  // With no lists the path stays empty and the result is still true; MakeExtrElements then finds
  // fewer than two points and makes nothing.
  if (lists.empty()) return true;
  path.insert(path.end(), lists.front().begin(), lists.front().end());
  if (path.empty()) return true;
  // The end point of a list is held back from the path until the next list is seen, because its
  // tangent may still change. The very first and last points of the path keep their own tangents,
  // even when the path is closed.
  KMESHMeshEditor::KMESHMeshEditorPathPoint junction = path.back();
  path.pop_back();
  for (auto it = std::next(lists.begin()); it != lists.end(); ++it) {
    if (it->empty()) continue;
    // Tangents (1,0,0) and (0,1,0) have the mean (0.5,0.5,0), which gp_Dir scales back to unit
    // length, so a square corner gets a tangent at 45 degrees to both sides.
    const gp_XYZ mean = (junction.tangent.XYZ() + it->front().tangent.XYZ()) * 0.5;
    // Opposite unit tangents add up to zero, and gp_Dir raises an exception on a vector of no
    // length, so this test has to come before it.
    if (mean.Modulus() <= std::numeric_limits<double>::min()) return false;
    junction.tangent = gp_Dir(mean);
    path.push_back(junction);
    // The first point of the later list is dropped, since the junction already stands for that
    // place: two lists of three points make a path of five.
    path.insert(path.end(), std::next(it->begin()), it->end());
    junction = path.back();
    path.pop_back();
  }
  path.push_back(junction);
  return true;
}

// Walks the edges of a wire in chain order, beginning with the edge whose end node nodeAt(vertex)
// is the start node, and hands each to follow(index, fromFirst). Edges that do not join the
// chain are left out. Returns follow's first code other than EXTR_OK, else EXTR_OK.
template <class NodeAt, class Follow>
int walkEdgeChain(const std::vector<TopoDS_Edge>& edges, const KMDataMeshNode* start_node,
                  NodeAt nodeAt, Follow follow) {
  // Each pass takes at most one edge and marks it here, so an edge is followed once at most and
  // the search ends after as many passes as there are edges.
  std::vector<bool> used(edges.size(), false);
  TopoDS_Vertex end;
  for (std::size_t pass = 0; pass < edges.size(); ++pass) {
    bool taken = false;
    for (std::size_t i = 0; i < edges.size() && !taken; ++i) {
      if (used[i]) continue;
      TopoDS_Vertex a, b;
      // The vertices come in the direction of the edge's curve, whatever the orientation of the
      // edge in the wire. That is why the walking direction has to be worked out and passed on as
      // fromFirst.
      TopExp::Vertices(edges[i], a, b);
      bool fromFirst;
      // A null end means that no edge has been taken yet, so nodes decide; after that the shared
      // vertex decides, and IsSame ignores its orientation. The start node must not be null, as
      // nodeAt may give null for a vertex without a node and the two would match; both callers
      // refuse a null start first.
      if (end.IsNull()) {
        if (nodeAt(a) == start_node) fromFirst = true;
        else if (nodeAt(b) == start_node) fromFirst = false;
        else continue;
      } else if (a.IsSame(end)) {
        fromFirst = true;
      } else if (b.IsSame(end)) {
        fromFirst = false;
      } else {
        continue;
      }
      used[i] = taken = true;
      const int rc = follow(i, fromFirst);
      if (rc != KMESHMeshEditor::EXTR_OK) return rc;
      // The chain goes on from the vertex opposite to the one the edge was entered by.
      end = fromFirst ? b : a;
    }
    if (!taken) break;
  }
  return KMESHMeshEditor::EXTR_OK;
}

}  // namespace

// Turns one edge into path points in walking order. The parameters come in as those of the inner
// nodes, in any order, and the list is changed: both end values are added and it is sorted. On
// failure the path may already hold some points, so callers pass a local one and drop it.
int KMESHMeshEditor::generate_edge_path_points(std::list<double>& parameters,
                                               const TopoDS_Edge& edge, bool from_first_vertex,
                                               TPath& path) {
  TopoDS_Vertex v1, v2;
  TopExp::Vertices(edge, v1, v2);
  const double p1 = BRep_Tool::Parameter(v1, edge), p2 = BRep_Tool::Parameter(v2, edge);
  parameters.push_front(p1);
  parameters.push_back(p2);
  // Sorting must come before unique(), which removes only equal neighbours.
  parameters.sort();
  // Two nodes at one parameter (an inner node at an end, or two at one place) are one point of
  // the path: a step between them would make a layer of no thickness.
  parameters.unique();
  // The list is ascending here, so it is turned round only when the walk starts at the end with
  // the larger parameter. Inner values 0.7 and 0.3 on an edge from 0 to 1 give 0, 0.3, 0.7, 1 from
  // the first vertex and 1, 0.7, 0.3, 0 from the last.
  if ((from_first_vertex && p1 > p2) || (!from_first_vertex && p2 > p1)) parameters.reverse();
  double f, l;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, f, l);
  // An edge can lack a 3D curve, for example a degenerated one, and then there is nothing to take
  // points or tangents from.
  if (curve.IsNull()) return EXTR_CANT_GET_TANGENT;
  for (double u : parameters) {
    gp_Pnt P;
    gp_Vec V;
    curve->D1(u, P, V);
    // Written as a negated comparison so that a magnitude that is not a number is refused along
    // with a vanishing derivative; gp_Dir could not be built from either.
    if (!(V.SquareMagnitude() >= kTinyTangent2)) return EXTR_CANT_GET_TANGENT;
    KMESHMeshEditorPathPoint pp;
    pp.position = P;
    pp.tangent = gp_Dir(V);
    pp.parameter = u;
    path.push_back(pp);
  }
  return EXTR_OK;
}

// Spreads fewer angles over n steps and keeps their sum. Each angle covers one unit of the range 0
// to nb, each step covers nb / n of it and collects the share of every angle it overlaps. Angles
// 30 and 60 over three steps give 20, then 10 + 20 = 30, then 40, which is 90 again.
void KMESHMeshEditor::linear_variation_of_angle(int n, std::list<double>& angles) {
  const int nb = int(angles.size());
  // The list is left as it is when it is empty or already has an angle for every step.
  if (n <= 0 || nb >= n || nb == 0) return;
  const std::vector<double> a(angles.begin(), angles.end());
  const double r = double(nb) / double(n);
  std::list<double> out;
  for (int i = 1; i <= n; ++i) {
    const double from = (i - 1) * r, to = i * r;
    const int c0 = int(std::floor(from)), c1 = int(std::floor(to));
    double v = 0.0;
    // The step lies within one angle. The second condition is for the last step, whose end is
    // exactly nb: its floor is one past the last index although the step still belongs to the last
    // angle.
    if (c0 == c1 || (c1 == nb && c0 == nb - 1 && to == double(nb))) {
      v = (to - from) * a[std::size_t(std::min(c0, nb - 1))];
    } else {
      // The step crosses a boundary between angles: the rest of the angle it starts in is added
      // first, then the part of the angle it ends in, if there is one.
      v += (std::ceil(from) - from) * a[std::size_t(c0)];
      for (int c = int(std::ceil(from)); c < c1; ++c) v += a[std::size_t(c)];
      if (c1 < nb) v += (to - c1) * a[std::size_t(c1)];
    }
    out.push_back(v);
  }
  angles.swap(out);
}

// Takes a whole mesh as the path. Each edge becomes its own point list in walking order, join
// makes one path of them and MakeExtrElements sweeps along it. All refusals over the path come
// before the first node is made, so the mesh is then unchanged.
int KMESHMeshEditor::create_elements_by_track_extrusion(
    TIDSortedElemSet& elems, KMESHMesh* path_mesh, const KMDataMeshNode* start_node,
    bool has_angles, std::list<double>& angles, bool linear_variation, bool has_ref_point,
    const gp_Pnt& ref_point, bool make_groups) {
  // Comes before the checks, so a refused call does not keep the results of an earlier one. The
  // lists must also start empty because create_elem_groups matches them entry by entry with the
  // sources gathered in this run.
  clear_last_generated();
  if (elems.empty()) return EXTR_NO_ELEMENTS;
  if (!path_mesh || !start_node) return EXTR_BAD_STARTING_NODE;
  KMESHDataMesh* pdm = path_mesh->get_data_mesh();
  {
    KMDataElemIteratorPtr it = pdm->get_element_iterator(KMDataElem_All);
    while (it->more())
      if (it->next()->get_element_type() != KMDataElem_Edge) return EXTR_PATH_NOT_EDGE;
  }
  std::list<TPath> lists;
  if (path_mesh->has_shape_to_mesh()) {
    const TopoDS_Shape shape = path_mesh->get_shape_of_mesh();
    if (shape.ShapeType() == TopAbs_EDGE) {
      const TopoDS_Edge& edge = TopoDS::Edge(shape);
      if (KMESHNumerics::is_2d_edge(edge)) return EXTR_BAD_PATH_SHAPE;
      TopoDS_Vertex v1, v2;
      TopExp::Vertices(edge, v1, v2);
      const KMDataMeshNode* n1 = KMESHNumerics::get_node_on_vertex(v1, pdm);
      const KMDataMeshNode* n2 = KMESHNumerics::get_node_on_vertex(v2, pdm);
      // A vertex without a node gives null here, which cannot match because the start node is
      // known to be non-null.
      if (start_node != n1 && start_node != n2) return EXTR_BAD_STARTING_NODE;
      std::list<double> params;
      KMDataNodeIteratorPtr it = pdm->get_nodes_iterator();
      while (it->more()) {
        const KMDataMeshNode* n = it->next();
        // The end nodes are left out because generate_edge_path_points adds both end parameters
        // itself.
        if (n != n1 && n != n2) params.push_back(edgeParameter(n));
      }
      TPath points;
      const int rc = generate_edge_path_points(params, edge, start_node == n1, points);
      if (rc != EXTR_OK) return rc;
      lists.push_back(points);
    } else if (shape.ShapeType() == TopAbs_WIRE) {
      std::vector<TopoDS_Edge> edges;
      for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next())
        if (!KMESHNumerics::is_2d_edge(TopoDS::Edge(ex.Current()))) edges.push_back(TopoDS::Edge(ex.Current()));
      auto nodesOf = [&](const TopoDS_Edge& e) {
        std::list<double> params;
        // An edge without a submesh or stored nodes gives an empty list and adds only its two ends
        // to the path.
        if (KMESHSubmesh* sm = path_mesh->get_submesh(e))
          if (KMESHDataSubmesh* d = sm->get_submesh_database()) {
            KMDataNodeIteratorPtr it = d->get_volume_nodes();
            while (it->more()) params.push_back(edgeParameter(it->next()));
          }
        return params;
      };
      // Vertex nodes are looked up in the path's data mesh.
      const int rc = walkEdgeChain(
          edges, start_node,
          [&](const TopoDS_Vertex& v) { return KMESHNumerics::get_node_on_vertex(v, pdm); },
          [&](std::size_t i, bool fromFirst) {
            std::list<double> params = nodesOf(edges[i]);
            TPath points;
            const int code = generate_edge_path_points(params, edges[i], fromFirst, points);
            // The lists have to be stored in the order of the walk, as join takes neighbouring
            // lists to meet at a common point.
            if (code == EXTR_OK) lists.push_back(points);
            return code;
          });
      if (rc != EXTR_OK) return rc;
    } else {
      return EXTR_BAD_PATH_SHAPE;
    }
  } else {
    if (!pdm->contain_elem(start_node)) return EXTR_BAD_STARTING_NODE;
    // More than two elements at a node make a fork, where the way on would be ambiguous. Two are
    // allowed at the start for a closed path.
    if (start_node->get_inverse_elem_count(KMDataElem_All) > 2) return EXTR_PATH_NOT_EDGE;
    std::vector<const KMDataMeshNode*> chain{start_node};
    KMDataElemIteratorPtr first = start_node->get_inverse_elem_iter(KMDataElem_All);
    if (!first->more()) return EXTR_PATH_NOT_EDGE;
    const KMDataMeshElem* edge = first->next();
    const KMDataMeshNode* current = start_node;
    int walked = 0;
    for (;;) {
      // Steps to the other end of the edge. Only nodes 0 and 1 are read, so any further node of an
      // edge does not become a path point.
      const KMDataMeshNode* next =
          edge->get_mesh_node(0) == current ? edge->get_mesh_node(1) : edge->get_mesh_node(0);
      chain.push_back(next);
      ++walked;
      // Back at the start the path is a ring, and the start node stands in the chain twice: four
      // edges give five entries. As every other node has at most two edges, the walk cannot close
      // on any node but the start.
      if (next == start_node) break;
      const int around = next->get_inverse_elem_count(KMDataElem_All);
      if (around == 1) break;
      if (around > 2) return EXTR_PATH_NOT_EDGE;
      KMDataElemIteratorPtr it = next->get_inverse_elem_iter(KMDataElem_All);
      const KMDataMeshElem* other = nullptr;
      while (it->more()) {
        const KMDataMeshElem* e = it->next();
        if (e != edge) other = e;
      }
      if (!other) return EXTR_PATH_NOT_EDGE;
      edge = other;
      current = next;
    }
    // Catches a mesh in separate pieces, and an open chain started at an inner node. With five
    // edges in a row and the start at the third node, the walk covers only two or three of them.
    if (walked != path_mesh->get_number_of_edges()) return EXTR_PATH_NOT_EDGE;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
      const gp_Pnt a(chain[i]->X(), chain[i]->Y(), chain[i]->Z());
      const gp_Pnt b(chain[i + 1]->X(), chain[i + 1]->Y(), chain[i + 1]->Z());
      if (a.SquareDistance(b) < kTinyTangent2) return EXTR_CANT_GET_TANGENT;
      BRepBuilderAPI_MakeEdge mk(a, b);
      if (!mk.IsDone()) return EXTR_CANT_GET_TANGENT;
      std::list<double> none;
      TPath points;
      // The straight edge is built from a to b, so walking from its first vertex keeps the order
      // of the chain. It gives two points with one tangent, and join then averages the tangents at
      // the corners.
      const int rc = generate_edge_path_points(none, mk.Edge(), true, points);
      if (rc != EXTR_OK) return rc;
      lists.push_back(points);
    }
  }
  TPath path;
  if (!join(lists, path)) return EXTR_CANT_GET_TANGENT;
  return MakeExtrElements(elems, path, has_angles, angles, linear_variation, has_ref_point,
                          ref_point, make_groups);
}

// Takes a submesh as the path. It works like the whole-mesh form, but needs a shape, and it looks
// up the nodes at the vertices in this editor's own mesh.
int KMESHMeshEditor::create_elements_by_track_extrusion(
    TIDSortedElemSet& elems, KMESHSubmesh* path_submesh, const KMDataMeshNode* start_node,
    bool has_angles, std::list<double>& angles, bool linear_variation, bool has_ref_point,
    const gp_Pnt& ref_point, bool make_groups) {
  clear_last_generated();
  if (elems.empty()) return EXTR_NO_ELEMENTS;
  if (!path_submesh || !start_node) return EXTR_BAD_STARTING_NODE;
  KMESHDataSubmesh* data = path_submesh->get_submesh_database();
  // A submesh without stored data is accepted: its edge then adds only its end points.
  if (data) {
    KMDataElemIteratorPtr it = data->get_elements();
    while (it->more())
      if (it->next()->get_element_type() != KMDataElem_Edge) return EXTR_PATH_NOT_EDGE;
  }
  const TopoDS_Shape& shape = path_submesh->get_subshape();
  KMESHMesh* owner = myMesh;
  std::list<TPath> lists;
  if (shape.IsNull()) return EXTR_BAD_PATH_SHAPE;
  auto firstNodeOf = [&](const TopoDS_Vertex& v) -> const KMDataMeshNode* {
    KMESHSubmesh* sm = owner ? owner->get_submesh(v) : nullptr;
    KMESHDataSubmesh* d = sm ? sm->get_submesh_database() : nullptr;
    if (!d) return nullptr;
    KMDataNodeIteratorPtr it = d->get_volume_nodes();
    return it->more() ? it->next() : nullptr;
  };
  auto paramsOf = [](KMESHDataSubmesh* d) {
    std::list<double> params;
    if (!d) return params;
    KMDataNodeIteratorPtr it = d->get_volume_nodes();
    while (it->more()) params.push_back(edgeParameter(it->next()));
    return params;
  };
  if (shape.ShapeType() == TopAbs_EDGE) {
    const TopoDS_Edge& edge = TopoDS::Edge(shape);
    if (KMESHNumerics::is_2d_edge(edge)) return EXTR_BAD_PATH_SHAPE;
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(edge, v1, v2);
    const KMDataMeshNode* n1 = firstNodeOf(v1);
    const KMDataMeshNode* n2 = firstNodeOf(v2);
    if (start_node != n1 && start_node != n2) return EXTR_BAD_STARTING_NODE;
    std::list<double> params = paramsOf(data);
    TPath points;
    const int rc = generate_edge_path_points(params, edge, start_node == n1, points);
    if (rc != EXTR_OK) return rc;
    lists.push_back(points);
  } else if (shape.ShapeType() == TopAbs_WIRE) {
    std::vector<TopoDS_Edge> edges;
    std::vector<KMESHSubmesh*> edgeSubmeshes;
    for (KMESHSubmeshIteratorPtr it = path_submesh->get_depend_submesh_iter(false, true); it->more();) {
      KMESHSubmesh* sm = it->next();
      if (sm->get_subshape().ShapeType() != TopAbs_EDGE) continue;
      const TopoDS_Edge& e = TopoDS::Edge(sm->get_subshape());
      if (KMESHNumerics::is_2d_edge(e)) continue;
      edges.push_back(e);
      // Kept parallel to edges, because the index handed out by walkEdgeChain is used for both. An
      // edge that is skipped must be skipped in both.
      edgeSubmeshes.push_back(sm);
    }
    const int rc = walkEdgeChain(
        edges, start_node, firstNodeOf, [&](std::size_t i, bool fromFirst) {
          std::list<double> params = paramsOf(edgeSubmeshes[i]->get_submesh_database());
          TPath points;
          const int code = generate_edge_path_points(params, edges[i], fromFirst, points);
          if (code == EXTR_OK) lists.push_back(points);
          return code;
        });
    if (rc != EXTR_OK) return rc;
  } else {
    return EXTR_BAD_PATH_SHAPE;
  }
  TPath path;
  if (!join(lists, path)) return EXTR_CANT_GET_TANGENT;
  return MakeExtrElements(elems, path, has_angles, angles, linear_variation, has_ref_point,
                          ref_point, make_groups);
}

// Carries every node along the path and builds the elements between the copies. A path of np
// points makes np - 1 steps; with fewer than two points, or no data mesh, nothing is made and the
// result is still EXTR_OK.
int KMESHMeshEditor::MakeExtrElements(TIDSortedElemSet& elems, TPath& path, bool has_angles,
                                      std::list<double>& angles, bool linear_variation,
                                      bool has_ref_point, const gp_Pnt& ref_point,
                                      bool make_groups) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return EXTR_OK;
  const int np = int(path.size());
  if (np < 2) return EXTR_OK;
  if (has_angles && !angles.empty() && linear_variation) linear_variation_of_angle(np - 1, angles);
  std::vector<KMESHMeshEditorPathPoint> pts(path.begin(), path.end());
  if (has_angles) {
    auto a = angles.begin();
    // An angle belongs to the step that arrives at a point, so point 0 gets none. Angles beyond
    // the last point are ignored.
    for (int k = 1; k < np && a != angles.end(); ++k, ++a) pts[std::size_t(k)].angle = *a;
    // A turn by no number would put every node after it at no place: nothing is made, and
    // the caller is told so.
    for (const KMESHMeshEditorPathPoint& p : pts)
      if (!std::isfinite(p.angle)) return EXTR_BAD_ANGLE;
  }
  // The turns between consecutive tangents need an axis: a path that doubles back on itself
  // has none, and is refused before anything is made.
  for (int k = 1; k < np; ++k) {
    const gp_Dir& T = pts[std::size_t(k - 1)].tangent;
    const gp_Dir& Tk = pts[std::size_t(k)].tangent;
    // The limit of 0.0001 must agree with the one in the node loop below, which builds an axis
    // from the same cross product whenever the angle is larger.
    if (std::fabs(Tk.Angle(T)) > 0.0001 &&
        Tk.XYZ().Crossed(T.XYZ()).Modulus() <= std::numeric_limits<double>::min())
      return EXTR_CANT_GET_TANGENT;
    if (std::fabs(Tk.Angle(T)) > M_PI - 1e-9) return EXTR_CANT_GET_TANGENT;
  }
  // A centre of turning at no number would put every node a turn moves at no place: nothing
  // is made, and the caller is told so.
  if (has_ref_point &&
      !(std::isfinite(ref_point.X()) && std::isfinite(ref_point.Y()) && std::isfinite(ref_point.Z())))
    return EXTR_BAD_REF_POINT;
  gp_XYZ base(0, 0, 0);
  if (has_ref_point) {
    base = ref_point.XYZ();
  } else {
    // The set counts a node shared by several elements once: two quadrangles with a common side
    // are averaged over six nodes, not eight.
    std::set<const KMDataMeshNode*> distinct;
    for (const KMDataMeshElem* e : elems)
      for (int i = 0; e && i < e->get_number_of_nodes(); ++i) distinct.insert(e->get_mesh_node(i));
    for (const KMDataMeshNode* n : distinct) base += gp_XYZ(n->X(), n->Y(), n->Z());
    if (!distinct.empty()) base /= double(distinct.size());
  }
  NCollection_Sequence<const KMDataMeshElem*> nodeSources, elemSources;
  // Appends the node and its source together, which keeps nodeSources and last_generated_nodes the
  // same length as the grouping demands.
  auto make = [&](const gp_XYZ& p, const KMDataMeshNode* source) {
    const KMDataMeshNode* n = dm->add_node(p.X(), p.Y(), p.Z());
    if (n) {
      last_generated_nodes.Append(n);
      nodeSources.Append(source);
    }
    return n;
  };
  TNodeOfNodeListMap columns;
  TElemOfVecOfNnlmiMap elemColumns;
  TElemOfElemListMap results;
  for (const KMDataMeshElem* elem : elems) {
    if (!elem) continue;
    const KMDataElemType kind = elem->get_element_type();
    if (kind != KMDataElem_Edge && kind != KMDataElem_Face) continue;
    // Holds iterators into columns, one for each node of the element, so they must stay valid
    // while later nodes are inserted there.
    TVecOfNnlmiMap& vec = elemColumns[elem];
    const bool quadratic = elem->is_quadratic_element();
    for (int i = 0; i < elem->get_number_of_nodes(); ++i) {
      const KMDataMeshNode* node = elem->get_mesh_node(i);
      // A corner of a quadratic element gets an extra node in the middle of each step, a middle
      // node does not. With three path points a corner's column has four nodes and a middle node's
      // has two.
      const bool corner = quadratic && !elem->is_middle_node(node);
      auto [it, isNew] = columns.insert({node, {}});
      std::list<const KMDataMeshNode*>& col = it->second;
      // The column is built the first time a node is met and shared after that, which is what
      // joins the swept neighbours to each other.
      if (isNew) {
        gp_Pnt P(node->X(), node->Y(), node->Z());
        gp_Pnt B(base);
        gp_Dir T = pts[0].tangent;
        gp_Pnt Q = pts[0].position;
        for (int k = 1; k < np; ++k) {
          const KMESHMeshEditorPathPoint& pk = pts[std::size_t(k)];
          const gp_Pnt before = P;
          const gp_Vec D(Q, pk.position);
          P.Translate(D);
          // The centre moves with the node but is not turned, as it lies on the axes of both
          // rotations. It therefore keeps its offset from the path point.
          B.Translate(D);
          const double a = pk.tangent.Angle(T);
          if (std::fabs(a) > 0.0001) {
            gp_Trsf turn;
            // Brings the old tangent onto the new one. From (1,0,0) to (0,1,0) the axis is
            // (0,0,-1) and the angle minus 90 degrees, which is a quarter turn about +Z and
            // carries X to Y.
            turn.SetRotation(gp_Ax1(B, gp_Dir(pk.tangent.XYZ().Crossed(T.XYZ()))), -a);
            P.Transform(turn);
          }
          if (has_angles) {
            gp_Trsf spin;
            // The given angle, in radians, is applied after the turn, so that it acts about the
            // tangent of the point just reached.
            spin.SetRotation(gp_Ax1(B, pk.tangent), pk.angle);
            P.Transform(spin);
          }
          // The middle node goes in before the end node of the step, so the column alternates
          // between the two. It lies halfway along the straight line, even when the step turns.
          if (corner) col.push_back(make((before.XYZ() + P.XYZ()) * 0.5, node));
          col.push_back(make(P.XYZ(), node));
          T = pk.tangent;
          Q = pk.position;
        }
      } else if (corner && int(col.size()) == np - 1) {
        gp_XYZ prev(node->X(), node->Y(), node->Z());
        for (auto c = col.begin(); c != col.end(); ++c) {
          const gp_XYZ here((*c)->X(), (*c)->Y(), (*c)->Z());
          col.insert(c, make((prev + here) * 0.5, node));
          prev = here;
        }
      }
      vec.push_back(it);
    }
    generate_elements_by_sweep(elem, vec, results[elem], np - 1, elemSources);
  }
  // Runs once after the loop, when the columns and results of all swept elements are there.
  create_side_elem_around_sweep(columns, results, elemColumns, elems, np - 1, elemSources);
  // The two sweep calls must have added one entry to elemSources for each element listed as
  // generated, otherwise create_elem_groups throws.
  if (make_groups) create_elem_groups(nodeSources, elemSources, "extruded", nullptr, true);
  return EXTR_OK;
}
