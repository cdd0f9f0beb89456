// Building the mesh from an applied mesh pattern, with the polygons and polyhedra that keep
// the neighbours of the treated elements conforming.

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Extrema_ExtPC.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>

#include "KMDataCellUtility.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMeshSchemes.h"
#include "KMESHMesherHelper.h"
#include "KMESHNumerics.h"
#include "KMESHCharacteristics.h"
#include "KMESHSubmesh.h"

namespace {

gp_XYZ nodeXYZ(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

/// Clears the mesh of one sub-shape; true when something was cleared.
bool clear_shape_mesh(KMESHMesh* mesh, const TopoDS_Shape& subShape) {
  // A sub-mesh object, where there is one, does its own cleaning through EVENT_CLEAN. When it
  // holds nothing, the result is false without trying the data mesh below.
  if (KMESHSubmesh* sm = mesh->GetSubMeshContaining(subShape)) {
    const KMESHDataSubmesh* ds = sm->get_submesh_database();
    if (ds && ds->get_length() > 0) {
      sm->calculate_status_engine(KMESHSubmesh::EVENT_CLEAN);
      return true;
    }
    return false;
  }
  // With no sub-mesh object the data mesh is emptied by hand. Elements and nodes are first copied
  // out, because deleting while iterating would change the containers under the iterators, and
  // elements go before the nodes they stand on.
  KMESHDataMesh* dm = mesh->get_data_mesh();
  KMESHDataSubmesh* ds = dm->MeshElements(subShape);
  if (!ds) return false;
  std::vector<const KMDataMeshElem*> elems;
  std::vector<const KMDataMeshNode*> nodes;
  for (KMDataElemIteratorPtr it = ds->get_elements(); it && it->more();) elems.push_back(it->next());
  for (KMDataNodeIteratorPtr it = ds->get_volume_nodes(); it && it->more();)
    nodes.push_back(it->next());
  for (const KMDataMeshElem* e : elems) dm->delete_element(e);
  for (const KMDataMeshNode* n : nodes) dm->delete_node(n);
  return !elems.empty() || !nodes.empty();
}

}  // namespace

// Checks that the loaded pattern fits s and, if so, makes s the target of the next build. The
// checks come before the state is touched, so a refused shape leaves the earlier target and
// element data as they were.
bool KMESHCharacteristics::set_shape_to_mesh(const TopoDS_Shape& s) {
  if (points.empty() || element_point_ids.empty()) return set_error_type(ET_APPLY_EMPTY);
  if (s.IsNull()) return set_error_type(ET_APPLY_SHAPE_TYPE);
  int repeated = 0;
  if (is_2d) {
    if (s.ShapeType() != TopAbs_FACE) return set_error_type(ET_APPLY_SHAPE_TYPE);
    const TopoDS_Face& face = TopoDS::Face(s);
    TopTools_IndexedMapOfShape seen;
    // The explorer meets a seam edge of a closed face twice, once per orientation, and its
    // vertices then stand for two key points. On the side face of a cylinder the seam gives 2 new
    // vertices on the first visit and 2 repeated ones on the second, so 2 distinct + 2 repeated =
    // 4 key points.
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
      if (!BRep_Tool::IsClosed(edge, face)) continue;
      for (const TopoDS_Vertex& v : {TopExp::FirstVertex(edge), TopExp::LastVertex(edge)}) {
        // The map compares shapes without regard to orientation, so the two passes along a seam
        // find the same vertex.
        if (seen.Contains(v))
          ++repeated;
        else
          seen.Add(v);
      }
    }
  } else if (s.ShapeType() != TopAbs_SHELL) {
    return set_error_type(ET_APPLY_SHAPE_TYPE);
  }
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(s, TopAbs_VERTEX, vertices);
  if (vertices.Extent() + repeated != int(key_point_ids.size()))
    return set_error_type(ET_APPLY_KEY_POINTS);
  // Emptying mesh_elements is what makes build_mesh take its shape branch. Data left from an
  // earlier application to mesh elements would send it down the other one.
  mesh_elements.clear();
  mesh_element_xyz_ids.clear();
  sub_shape_ids.Clear();
  shape = s;
  return true;
}

// Tells whether ids run towards node instead of away from it, by comparing the squared distances
// of the first two points. With node at x = 0 and points at 3 and 1, 9 > 1 gives true. A list of
// fewer than two ids has no direction and counts as not reversed.
bool KMESHCharacteristics::is_reversed(const KMDataMeshNode* node, const std::list<int>& ids) const {
  if (ids.size() < 2 || !node) return false;
  // An id inside mesh_xyz is a computed point, and a larger or negative one is looked up among the
  // existing mesh nodes. An id known to neither is taken as the origin.
  auto position = [&](int id) {
    if (id >= 0 && std::size_t(id) < mesh_xyz.size()) return mesh_xyz[std::size_t(id)];
    auto n = xyz_id_to_node.find(id);
    return n != xyz_id_to_node.end() && n->second ? nodeXYZ(n->second) : gp_XYZ(0, 0, 0);
  };
  const gp_XYZ p = nodeXYZ(node);
  const double d1 = (p - position(ids.front())).SquareModulus();
  const double d2 = (p - position(*std::next(ids.begin()))).SquareModulus();
  return d1 > d2;
}

// Clears what an earlier build left on the target shape. For a 3-D pattern whose shell holds
// nothing itself, the solids that contain the shell are cleared instead.
bool KMESHCharacteristics::clearBuiltMesh(KMESHMesh* mesh) const {
  if (shape.IsNull()) return false;
  if (clear_shape_mesh(mesh, shape)) return true;
  if (is_2d) return false;
  bool cleared = false;
  for (const TopoDS_Shape& parent : mesh->get_parents_of_subshape(shape)) {
    // The walk ends at the first parent that is not a solid, so solids listed after such a parent
    // are not reached.
    if (parent.ShapeType() != TopAbs_SOLID) break;
    // The call stands left of the || so that it runs for this solid even when an earlier one was
    // already cleared.
    cleared = clear_shape_mesh(mesh, parent) || cleared;
  }
  return cleared;
}

void KMESHCharacteristics::clear_mesh(KMESHMesh* mesh) const { clearBuiltMesh(mesh); }

// Merges coinciding points that different treated elements computed on a boundary they share, so
// that build_mesh makes one node for them. A boundary key is the set of existing nodes that bound
// it, and its value holds one or more lists of point ids.
void KMESHCharacteristics::consolidate_points(bool sortEdgePoints) {
  for (auto& [key, lists] : boundary_xyz_ids) {
    if (lists.size() < 2) continue;
    // The tolerance is squared, as it is compared with SquareModulus. For a single node it means a
    // distance of 1e-5; otherwise it is 1% of the diagonal of the box round the key nodes. An edge
    // of length 10 gives 1e-4 * 100 = 0.01, that is a distance of 0.1.
    double tol2 = 1e-10;
    if (key.size() > 1) {
      Bnd_Box box;
      for (const KMDataMeshNode* n : key) box.Add(gp_Pnt(nodeXYZ(n)));
      box.SetGap(0);
      tol2 = 1e-4 * box.SquareExtent();
    }
    const bool sorting = sortEdgePoints && key.size() == 2;
    const gp_XYZ p0 = nodeXYZ(*key.begin());
    std::map<double, int> byDistance;
    for (auto li = lists.begin(); li != lists.end(); ++li) {
      for (auto lj = std::next(li); lj != lists.end(); ++lj) {
        for (int a : *li) {
          for (auto b = lj->begin(); b != lj->end();) {
            const bool close = (mesh_xyz[std::size_t(a)] - mesh_xyz[std::size_t(*b)]).SquareModulus() <= tol2;
            if (!close) {
              ++b;
              continue;
            }
            auto users = xyz_id_users.find(*b);
            if (users != xyz_id_users.end()) {
              // The X value of 1e100 marks the dropped point, and build_mesh makes no node for a
              // point so marked. The element definitions that used it are switched to the kept id
              // at the same time, otherwise they would refer to an id without a node.
              mesh_xyz[std::size_t(*b)].SetCoord(1e100, 0, 0);
              for (std::list<int>* def : users->second) std::replace(def->begin(), def->end(), *b, a);
            }
            b = lj->erase(b);
          }
        }
      }
      // By now the points of this list that matched an earlier list are gone, so what is collected
      // here are the surviving points, keyed by squared distance from the first key node.
      if (sorting)
        for (int a : *li) byDistance.emplace((mesh_xyz[std::size_t(a)] - p0).SquareModulus(), a);
    }
    if (sorting) {
      std::list<int> sorted;
      for (const auto& [d, id] : byDistance) sorted.push_back(id);
      // The first list now holds the surviving points of all lists in order along the edge, which
      // the polygon code relies on as it reads just the front list. Points at distances 2 and 6
      // from one side and 4 from the other become 2, 4, 6.
      lists.front() = std::move(sorted);
    }
  }
}

// Looks for nodes already in the mesh on sub and stores them at the index of their point. True
// means that the caller has nothing to add for this sub-shape. False may still leave some entries
// filled, and the caller creates nodes just for the empty ones.
bool KMESHCharacteristics::look_for_nodes_on_shape(KMESHMesh* mesh, const TopoDS_Shape& sub,
                                                   const std::list<TPointData*>& pts,
                                                   std::vector<const KMDataMeshNode*>& nodes) {
  if (sub.IsNull() || pts.empty()) return false;
  const TPointData* first = points.data();
  KMESHDataMesh* dm = mesh->get_data_mesh();
  if (sub.ShapeType() == TopAbs_VERTEX) {
    // The index into nodes is the offset of the point inside the points vector, so the pointers in
    // pts must point into that vector and it must not be reallocated in between.
    const std::size_t i = std::size_t(pts.back() - first);
    if (nodes[i]) return true;
    nodes[i] = KMESHNumerics::get_node_on_vertex(TopoDS::Vertex(sub), dm);
    return nodes[i] != nullptr;
  }
  if (sub.ShapeType() != TopAbs_EDGE) return false;
  std::map<double, const KMDataMeshNode*> sorted;
  if (!KMESHNumerics::get_sorted_nodes_on_edge(dm, TopoDS::Edge(sub), false, sorted) ||
      sorted.size() <= 2)
    return false;
  // The first and last entries are taken as the ends of the edge and left out. The size check
  // above guarantees at least one node between them.
  std::vector<std::pair<double, const KMDataMeshNode*>> inner(std::next(sorted.begin()),
                                                              std::prev(sorted.end()));
  // The points to pair with the inner nodes. A 2-D pattern's edge list runs from vertex to
  // vertex, walked from its second point forwards or from its second-last backwards; the edge
  // list of a 3-D pattern holds its inner points only, taken in the order of their parameters.
  std::vector<TPointData*> walk;
  if (is_2d) {
    std::vector<TPointData*> all(pts.begin(), pts.end());
    if (all.size() < 2) return false;
    // The direction is read from the second and second-last points, so the end points, which
    // belong to vertices, are not consulted. With inner parameters 0.7, 0.5, 0.3 the test 0.3 >
    // 0.7 fails and the list is walked backwards, giving 0.3, 0.5, 0.7.
    const bool forward = all[all.size() - 2]->u > all[1]->u;
    if (forward)
      walk.assign(std::next(all.begin()), std::prev(all.end()));
    else
      walk.assign(std::next(all.rbegin()), std::prev(all.rend()));
    // With equal counts the nodes are paired with the points by rank, whatever their parameters,
    // so the existing spacing on the edge is kept.
    if (sorted.size() == pts.size()) {
      for (std::size_t k = 0; k < inner.size() && k < walk.size(); ++k)
        nodes[std::size_t(walk[k] - first)] = inner[k].second;
      return true;
    }
  } else {
    walk.assign(pts.begin(), pts.end());
    std::stable_sort(walk.begin(), walk.end(),
                     [](const TPointData* a, const TPointData* b) { return a->u < b->u; });
    if (inner.size() == walk.size()) {
      for (std::size_t k = 0; k < inner.size(); ++k) nodes[std::size_t(walk[k] - first)] = inner[k].second;
      return true;
    }
  }
  if (inner.empty() || walk.empty()) return false;
  // With different counts, nodes and points are matched by parameter in one joint pass, both
  // running in rising order. The index of the next point is kept between nodes, so no point is
  // given to two nodes.
  std::size_t pi = 0;
  for (std::size_t k = 0; k < inner.size() && pi < walk.size(); ++k) {
    const double w = inner[k].first;
    const double wNext = k + 1 < inner.size() ? inner[k + 1].first : std::prev(sorted.end())->first;
    // A point matches when it lies within 5% of the interval from this node to the next. For nodes
    // at 0.5 and 0.75 that is 0.0125, so a point at 0.51 takes the node at 0.5 while one at 0.52
    // does not.
    const double A = 0.05 * (wNext - w);
    for (; pi < walk.size(); ++pi) {
      const double u = walk[pi]->u;
      if (std::fabs(w - u) < std::fabs(A)) {
        nodes[std::size_t(walk[pi] - first)] = inner[k].second;
        ++pi;
        break;
      }
      // A point at or beyond this node may still match the next one, so it is kept and the walk
      // moves on to the next node. Points that fall before w are passed over and get new nodes
      // from the caller.
      if (u >= w) break;
    }
  }
  // False even after matches, so that build_mesh goes on to create the nodes of the unmatched
  // points.
  return false;
}

// Turns the computed points into nodes and elements. With no treated elements the pattern goes
// onto the shape, and nodes are bound to its sub-shapes; otherwise the treated elements are
// replaced, together with the neighbours that have to become polygons or polyhedra.
bool KMESHCharacteristics::build_mesh(KMESHMesh* mesh, bool createPolygons, bool createPolyhedra) {
  if (!is_computed) return set_error_type(ET_APPLY_NOT_COMPUTED);
  consolidate_points(createPolygons);
  clearBuiltMesh(mesh);
  KMESHDataMesh* dm = mesh->get_data_mesh();

  if (mesh_elements.empty()) {
    std::vector<const KMDataMeshNode*> nodes(points.size(), nullptr);
    const TPointData* first = points.data();
    for (const auto& [id, pts] : shape_points) {
      TopoDS_Shape sub;
      // An empty sub_shape_ids map leaves sub null, and the nodes are then made without being
      // bound to a shape.
      if (sub_shape_ids.Extent() > 0) sub = sub_shape_ids.FindKey(id);
      if (look_for_nodes_on_shape(mesh, sub, pts, nodes)) continue;
      for (TPointData* p : pts) {
        const std::size_t i = std::size_t(p - first);
        // A point can be listed under several sub-shapes, for example a vertex point in the edge
        // list of a 2-D pattern. Its node is made and bound at the first one that handles it, and
        // skipped afterwards.
        if (nodes[i]) continue;
        const KMDataMeshNode* n = dm->add_node(p->xyz.X(), p->xyz.Y(), p->xyz.Z());
        nodes[i] = n;
        if (sub.IsNull()) continue;
        switch (sub.ShapeType()) {
          case TopAbs_VERTEX: dm->set_node_to_vertex(n, TopoDS::Vertex(sub)); break;
          case TopAbs_EDGE: dm->set_node_to_edge(n, TopoDS::Edge(sub), p->u); break;
          case TopAbs_FACE: dm->set_node_to_face(n, TopoDS::Face(sub), p->uv.X(), p->uv.Y()); break;
          default: dm->set_node_to_volume(n, TopoDS::Shell(sub)); break;
        }
      }
    }
    make_elements(mesh, nodes, element_point_ids, mesh_elements);
    return set_error_type(ET_NONE);
  }

  std::size_t size = mesh_xyz.size();
  // The ids in xyz_id_to_node may lie past the computed points. With 10 points and a largest id of
  // 13 the vector needs 14 entries.
  if (!xyz_id_to_node.empty()) size = std::max(size, std::size_t(xyz_id_to_node.rbegin()->first) + 1);
  std::vector<const KMDataMeshNode*> nodes(size, nullptr);
  // Existing nodes are entered first, so that the loop below makes new ones just for ids still
  // empty. Points marked with 1e100 are skipped there, whether merged away or never given
  // coordinates.
  for (const auto& [id, n] : xyz_id_to_node) nodes[std::size_t(id)] = n;
  for (std::size_t i = 0; i < mesh_xyz.size(); ++i)
    if (!nodes[i] && mesh_xyz[i].X() < 1e100)
      nodes[i] = dm->add_node(mesh_xyz[i].X(), mesh_xyz[i].Y(), mesh_xyz[i].Z());

  if (mesh->has_shape_to_mesh()) {
    // New nodes between two nodes of one edge of the shape go onto that edge.
    KMESHMesherHelper helper(*mesh);
    helper.ToFixNodeParameters(true);
    for (const auto& [key, lists] : boundary_xyz_ids) {
      if (key.size() != 2) continue;
      const TopoDS_Shape sa = KMESHMesherHelper::get_subshape_by_node(*key.begin(), dm);
      const TopoDS_Shape sb = KMESHMesherHelper::get_subshape_by_node(*std::next(key.begin()), dm);
      if (sa.IsNull() || sb.IsNull()) continue;
      auto linear = [](const TopoDS_Shape& s) {
        return s.ShapeType() == TopAbs_EDGE || s.ShapeType() == TopAbs_VERTEX;
      };
      if (!linear(sa) || !linear(sb)) continue;
      TopoDS_Shape E;
      // The edge is that of one node if the other lies on it or at its end, or the edge shared by
      // two vertices. Nodes on two different edges give none, as the segment between them follows
      // no single edge.
      if (sa.ShapeType() == TopAbs_EDGE && (sa.IsEqual(sb) || KMESHMesherHelper::is_subshape(sb, sa)))
        E = sa;
      else if (sb.ShapeType() == TopAbs_EDGE && KMESHMesherHelper::is_subshape(sa, sb))
        E = sb;
      else if (sa.ShapeType() != TopAbs_EDGE && sb.ShapeType() != TopAbs_EDGE)
        E = KMESHMesherHelper::get_shared_parent(sa, sb, *mesh, TopAbs_EDGE);
      if (E.IsNull()) continue;
      const TopoDS_Edge& edge = TopoDS::Edge(E);
      helper.set_subshape(edge);
      for (const std::list<int>& ids : lists)
        for (int id : ids) {
          const KMDataMeshNode* n = std::size_t(id) < nodes.size() ? nodes[std::size_t(id)] : nullptr;
          // Nodes that already belong to a shape keep their place and parameter.
          if (!n || n->get_shape_id() > 0) continue;
          // The 1e100 stands in for a parameter not known yet; verify_node_u1 is then called on
          // the bound node.
          dm->set_node_to_edge(n, edge, 1e100);
          double u = 1e100;
          helper.verify_node_u1(edge, n, u, 1e-7, true);
        }
    }
  }
  // This has to come before the elements are made, because it reads the treated elements and their
  // neighbours, and make_elements removes the treated ones at its end.
  build_poly_elements(nodes, createPolygons, createPolyhedra);
  make_elements(mesh, nodes, mesh_element_xyz_ids, mesh_elements);
  make_elements(mesh, nodes, poly_element_xyz_ids, poly_elements);
  // The elements the points were computed on are gone: the application is used up.
  is_computed = false;
  return set_error_type(ET_NONE);
}

// Creates one element per definition, a list of point ids. When elements are replaced, the new
// ones take over their shape and groups before the old ones are removed; an empty replaced list
// means that the pattern is being put on a shape.
void KMESHCharacteristics::make_elements(KMESHMesh* mesh, const std::vector<const KMDataMeshNode*>& nodes,
                                         const std::list<std::list<int>>& definitions,
                                         const std::vector<const KMDataMeshElem*>& replaced) {
  KMESHMeshEditor editor(mesh);
  KMESHDataMesh* dm = mesh->get_data_mesh();
  std::vector<int> shapeIndex;
  std::vector<std::vector<KMESHDataGroup*>> groups;
  std::set<const KMDataMeshNode*> shellNodes;
  std::size_t perElement = 1;
  if (!replaced.empty()) {
    for (const KMDataMeshElem* e : replaced) {
      // Shape and groups are noted for the old elements up front, in vectors parallel to replaced,
      // so that the index r serves all three.
      shapeIndex.push_back(editor.find_shape_index(e));
      groups.emplace_back();
      for (KMESHDataGroupBase* g : dm->get_groups())
        if (auto* dg = dynamic_cast<KMESHDataGroup*>(g))
          if (dg->contain_elem(e)) groups.back().push_back(dg);
    }
    const TopoDS_Shape main = dm->mesh_shape();
    if (!main.IsNull())
      for (TopExp_Explorer s(main, TopAbs_SHELL); s.More(); s.Next())
        if (KMESHDataSubmesh* sm = dm->MeshElements(s.Current()))
          for (KMDataNodeIteratorPtr it = sm->get_volume_nodes(); it && it->more();)
            shellNodes.insert(it->next());
    // The definitions are taken as equal consecutive runs, one per replaced element. With 12
    // definitions for 3 elements a run is 4, so definition 5 belongs to element 5 / 4 = 1. The
    // minimum of 1 keeps the division below valid.
    perElement = std::max<std::size_t>(1, definitions.size() / replaced.size());
  }
  // The counts are consumed in step with the polyhedra as they are made. Polygons in the same list
  // of definitions take none, so the two kinds can share it.
  auto quantities = polyhedron_quantities.begin();
  std::size_t j = 0;
  for (const std::list<int>& def : definitions) {
    const std::size_t r = std::min(j++ / perElement, replaced.empty() ? 0 : replaced.size() - 1);
    std::vector<const KMDataMeshNode*> n;
    for (int id : def) {
      if (id >= 0 && std::size_t(id) < nodes.size()) {
        n.push_back(nodes[std::size_t(id)]);
      } else {
        // The ids that build_poly_elements gave to existing nodes can lie beyond the vector, which
        // was sized before that call, and are found through the map.
        auto m = xyz_id_to_node.find(id);
        n.push_back(m == xyz_id_to_node.end() ? nullptr : m->second);
      }
    }
    if (std::find(n.begin(), n.end(), nullptr) != n.end()) continue;  // refused as the mesh would
    const bool face = replaced.empty() ? is_2d : replaced[r]->get_element_type() == KMDataElem_Face;
    const KMDataMeshElem* elem = nullptr;
    if (face) {
      switch (n.size()) {
        case 3: elem = dm->add_face(n[0], n[1], n[2]); break;
        case 4: elem = dm->add_face(n[0], n[1], n[2], n[3]); break;
        // When elements are replaced, six or eight ids are an outline, not a face with six or
        // eight nodes of its own type. A quadrangle with two points added on one side has 4 + 2 =
        // 6 and must become a polygon.
        case 6:
          elem = replaced.empty() ? dm->add_face(n[0], n[1], n[2], n[3], n[4], n[5])
                                  : dm->add_poly_face(n);
          break;
        case 8:
          elem = replaced.empty() ? dm->add_face(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7])
                                  : dm->add_poly_face(n);
          break;
        default: elem = dm->add_poly_face(n); break;
      }
    } else {
      switch (n.size()) {
        case 4: elem = dm->add_volume(n[0], n[1], n[2], n[3]); break;
        case 5: elem = dm->add_volume(n[0], n[1], n[2], n[3], n[4]); break;
        case 6: elem = dm->add_volume(n[0], n[1], n[2], n[3], n[4], n[5]); break;
        case 8: elem = dm->add_volume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]); break;
        default:
          // A polyhedron takes the next face counts; without any left it is not made.
          if (quantities != polyhedron_quantities.end()) elem = dm->add_poly_volume(n, *quantities++);
          break;
      }
    }
    if (!elem) continue;
    if (!replaced.empty() && shapeIndex[r] > 0) {
      int s = shapeIndex[r];
      dm->set_elem_to_shape(elem, s);
      const TopoDS_Shape& S = dm->get_shape_by_index(s);
      bool onFace = S.ShapeType() == TopAbs_FACE;
      // For a solid, the element goes to the solid itself but its free nodes go to the solid's
      // first child shape. From here on s is the index used for the nodes.
      if (S.ShapeType() == TopAbs_SOLID) {
        TopoDS_Iterator it(S);
        if (it.More()) s = dm->get_index_by_shape(it.Value());
      }
      for (const KMDataMeshNode* node : n) {
        // Nodes already on a shape are left alone, and shellNodes also keeps a node shared by
        // several new elements from being bound again.
        if (node->get_shape_id() >= 1 || shellNodes.count(node)) continue;
        if (onFace) {
          dm->set_node_to_face(node, s, 2e100, 2e100);
        } else {
          dm->set_node_to_volume(node, s);
          shellNodes.insert(node);
        }
      }
    }
    // The new elements take the replaced one's place in its groups, on a shape or not.
    if (!replaced.empty())
      for (KMESHDataGroup* g : groups[r]) g->add_id(int(elem->get_id()));
    if (!shape.IsNull()) dm->set_elem_to_shape(elem, shape, -1);
  }
  if (!shape.IsNull())
    if (KMESHSubmesh* sm = mesh->get_submesh(shape))
      sm->calculate_status_engine(KMESHSubmesh::EVENT_CHECK_STATE);
  if (!replaced.empty()) {
    std::list<int> ids;
    for (std::size_t r = 0; r < replaced.size(); ++r) {
      if (KMESHSubmesh* sm = mesh->GetSubMeshContaining(shapeIndex[r]))
        sm->calculate_status_engine(KMESHSubmesh::EVENT_CHECK_STATE);
      ids.push_back(int(replaced[r]->get_id()));
    }
    // Removal comes last, since the loops above still read the type and id of the replaced
    // elements. Afterwards the pointers in replaced must not be followed.
    editor.remove(ids, false);
  }
}

// ---------------------------------------------------------------------------------------------
// Polygons and polyhedra

void KMESHCharacteristics::build_poly_elements(const std::vector<const KMDataMeshNode*>& nodes,
                                               bool createPolygons, bool createPolyhedra) {
  poly_element_xyz_ids.clear();
  polyhedron_quantities.clear();
  poly_elements.clear();
  poly_elements.reserve(boundary_xyz_ids.size());
  // Starts with the treated elements and takes in the neighbours as they are handled. This keeps a
  // neighbour from being converted twice and lets the search loop below come to an end.
  KMESHMeshSchemes::TIDSortedElemSet avoid(mesh_elements.begin(), mesh_elements.end());
  // Appends the points of an edge starting from the end nearer to the given corner, since two
  // elements may run along the same edge in opposite directions.
  auto appendOriented = [this](std::list<int>& to, const KMDataMeshNode* from, const std::list<int>& L) {
    if (is_reversed(from, L))
      to.insert(to.end(), L.rbegin(), L.rend());
    else
      to.insert(to.end(), L.begin(), L.end());
  };
  if (createPolygons) {
    int nextId = int(mesh_xyz.size());
    for (auto& [key, lists] : boundary_xyz_ids) {
      if (key.size() != 2 || lists.empty() || lists.front().empty()) continue;
      const KMDataMeshNode* A = *key.begin();
      const KMDataMeshNode* B = *std::next(key.begin());
      const KMESHMeshSchemes::TIDSortedElemSet any;
      while (const KMDataMeshElem* F = KMESHMeshSchemes::find_face_with_linked_nodes(A, B, any, avoid)) {
        avoid.insert(F);
        poly_elements.push_back(F);
        poly_element_xyz_ids.emplace_back();
        std::list<int>& D = poly_element_xyz_ids.back();
        // The outline is rebuilt from all edges of the face, not just the one that led to it, so a
        // face with several divided sides is complete after one pass. The modulo closes the
        // outline from the last node to the first.
        const int q = F->get_number_of_nodes();
        for (int k = 0; k < q; ++k) {
          const KMDataMeshNode* mk = F->get_mesh_node(k);
          const KMDataMeshNode* mk1 = F->get_mesh_node((k + 1) % q);
          ++nextId;
          D.push_back(nextId);
          xyz_id_to_node.emplace(nextId, mk);
          auto edge = boundary_xyz_ids.find(TNodeSet{mk, mk1});
          if (edge != boundary_xyz_ids.end() && !edge->second.empty())
            appendOriented(D, mk, edge->second.front());
        }
      }
      if (!is_2d || lists.size() < 2) continue;
      // Two treated faces on this edge: the points of one side that did not merge go into
      // the elements of the other along the edge.
      std::list<int>& L = lists.front();
      // The direction has to be found before the end ids are added, as it depends on the first two
      // points of the list.
      const bool r = is_reversed(A, L);
      auto endId = [this](const KMDataMeshNode* n) {
        auto v = boundary_xyz_ids.find(TNodeSet{n});
        return v != boundary_xyz_ids.end() && !v->second.empty() && !v->second.front().empty()
                   ? v->second.front().front()
                   : -1;
      };
      const int idA = endId(A), idB = endId(B);
      if (idA < 0 || idB < 0) continue;
      // With its end points the list covers the whole edge, so an element side that spans it can
      // be recognised by two ids of the list.
      L.push_front(r ? idB : idA);
      L.push_back(r ? idA : idB);
      for (auto x = L.begin(); x != L.end(); ++x) {
        auto users = xyz_id_users.find(*x);
        if (users == xyz_id_users.end()) continue;
        for (std::list<int>* E : users->second) {
          auto xe = std::find(E->begin(), E->end(), *x);
          if (xe == E->end()) continue;
          // The outline is closed, so the node after the last is the first. If x and its successor
          // are apart in L, the points between them are inserted: L = 1, 7, 8, 2 turns the element
          // 1, 2, 5, 4 into 1, 7, 8, 2, 5, 4.
          auto ye = std::next(xe) == E->end() ? E->begin() : std::next(xe);
          auto yl = std::find(std::next(x), L.end(), *ye);
          if (yl != L.end() && std::next(x) != yl) E->insert(ye, std::next(x), yl);
          // The same for an element that runs along the edge the other way, where the later point
          // of L comes just before x. The points go in reversed: 2, 1, 4, 5 becomes 2, 8, 7, 1, 4,
          // 5.
          xe = std::find(E->begin(), E->end(), *x);
          auto we = xe == E->begin() ? std::prev(E->end()) : std::prev(xe);
          auto wl = std::find(std::next(x), L.end(), *we);
          if (wl != L.end() && std::next(x) != wl) {
            std::list<int> between(std::next(x), wl);
            E->insert(xe, between.rbegin(), between.rend());
          }
        }
      }
      // Takes the end points off again, because the other readers of this list add the corners
      // themselves and would get them twice.
      L.pop_front();
      L.pop_back();
    }
  }
  if (createPolyhedra) {
    KMDataCellUtility tool;
    for (const KMDataMeshElem* treated : mesh_elements) {
      for (int i = 0; i < treated->get_number_of_nodes(); ++i) {
        const KMDataMeshNode* node = treated->get_mesh_node(i);
        std::vector<const KMDataMeshElem*> around(node->get_inverse_elements().begin(),
                                                  node->get_inverse_elements().end());
        for (const KMDataMeshElem* e : around) {
          if (avoid.count(e) || !tool.set_cell(e, true)) continue;
          // Entered even if the volume turns out unchanged, so that it is not examined again from
          // another node it shares with a treated element.
          avoid.insert(e);
          polyhedron_quantities.emplace_back();
          poly_element_xyz_ids.emplace_back();
          bool modified = false;
          // The call stands left of the || because all faces must be written, changed or not: a
          // polyhedron is defined by its complete set of faces.
          for (int f = 0; f < tool.get_number_of_faces(); ++f)
            modified = get_faces_definition(tool.get_nodes_of_face(f), tool.get_facenodes_count(f),
                                            nodes, poly_element_xyz_ids.back(),
                                            polyhedron_quantities.back()) ||
                       modified;
          if (modified) {
            poly_elements.push_back(e);
          } else {
            // An unchanged volume stays in the mesh, so its definition and counts are withdrawn to
            // keep the lists in step with poly_elements.
            polyhedron_quantities.pop_back();
            poly_element_xyz_ids.pop_back();
          }
        }
      }
    }
  }
}

// Appends one face of a neighbouring volume to a polyhedron definition, either as the small faces
// of the new volumes that cover it or as its outline with the points on its edges. Returns true
// when a treated element left points on one of its edges or shares the whole face.
bool KMESHCharacteristics::get_faces_definition(const KMDataMeshNode** faceNodes, int count,
                                                const std::vector<const KMDataMeshNode*>& nodes,
                                                std::list<int>& definition,
                                                std::vector<int>& quantities) {
  bool modified = false;
  std::set<int> ids;
  std::list<int> F;
  if (!is_2d) {
    auto face = boundary_xyz_ids.find(TNodeSet(faceNodes, faceNodes + count));
    if (face != boundary_xyz_ids.end()) {
      for (const std::list<int>& l : face->second) ids.insert(l.begin(), l.end());
      modified = true;
    }
  }
  // New ids start beyond both the nodes vector and the ids already mapped, so they cannot clash
  // with either. With 20 entries and a largest mapped id of 25, the first one is 26.
  int nextId = int(nodes.size());
  if (!xyz_id_to_node.empty()) nextId = std::max(nextId, xyz_id_to_node.rbegin()->first);
  for (int k = 0; k < count; ++k) {
    ++nextId;
    int id = nextId;
    auto v = boundary_xyz_ids.find(TNodeSet{faceNodes[k]});
    if (v != boundary_xyz_ids.end() && !v->second.empty() && !v->second.front().empty()) {
      // A corner that has a point of its own takes that point's id, which the definitions of the
      // new elements use too. Another corner gets a fresh id mapped to the existing node. A corner
      // point alone does not mark the face as changed.
      id = v->second.front().front();
      ids.insert(id);
    } else {
      xyz_id_to_node.emplace(id, faceNodes[k]);
    }
    F.push_back(id);
    auto e = boundary_xyz_ids.find(TNodeSet{faceNodes[k], faceNodes[(k + 1) % count]});
    if (e != boundary_xyz_ids.end() && !e->second.empty() && !e->second.front().empty()) {
      const std::list<int>& L = e->second.front();
      ids.insert(L.begin(), L.end());
      if (is_reversed(faceNodes[k], L))
        F.insert(F.end(), L.rbegin(), L.rend());
      else
        F.insert(F.end(), L.begin(), L.end());
      modified = true;
    }
  }
  if (!is_2d) {
    bool replacedFace = false;
    std::set<const std::list<int>*> seen;
    // Searches the new elements that use the collected points for faces whose nodes all lie in
    // that set. A face divided 2 by 2 yields four faces of 4 nodes, so 16 ids and four counts.
    for (int id : ids) {
      auto users = xyz_id_users.find(id);
      if (users == xyz_id_users.end()) continue;
      for (const std::list<int>* E : users->second) {
        // An element is reached through several of its points; taking it once keeps its faces from
        // being listed repeatedly.
        if (!seen.insert(E).second) continue;
        const std::vector<int> e(E->begin(), E->end());
        const KMDataCellUtility::VolumeType kind = KMDataCellUtility::get_element_type(int(e.size()));
        for (int f = 0; f < KMDataCellUtility::get_number_of_faces(kind); ++f) {
          const int* idx = KMDataCellUtility::get_facenodes_indices(kind, f, true);
          const int n = KMDataCellUtility::get_facenodes_count(kind, f);
          bool all = idx && n > 0;
          for (int i = 0; i < n && all; ++i) all = ids.count(e[std::size_t(idx[i])]) != 0;
          if (!all) continue;
          for (int i = 0; i < n; ++i) definition.push_back(e[std::size_t(idx[i])]);
          quantities.push_back(n);
          replacedFace = true;
        }
      }
    }
    // The small faces already stand for the whole face, so adding the outline as well would cover
    // it twice.
    if (replacedFace) return modified;
  }
  // Here the face stays in one piece. A face of 4 corners with two points on one edge adds 6 ids
  // and the single count 6.
  definition.insert(definition.end(), F.begin(), F.end());
  quantities.push_back(int(F.size()));
  return modified;
}
