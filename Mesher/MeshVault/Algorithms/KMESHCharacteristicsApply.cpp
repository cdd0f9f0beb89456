// Mapping a pattern onto a geometric face or block, and making the mesh of the result.

#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <Bnd_Box.hxx>
#include <Bnd_Box2d.hxx>

#include <algorithm>
#include <map>
#include <cfloat>
#include <cmath>
#include <set>

#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHBlock.h"
#include "KMESHCharacteristics.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMesherHelper.h"
#include "KMESHNumerics.h"
#include "KMESHSubmesh.h"

namespace {

/// Numbers a face's vertices (a vertex met twice is added again with the other orientation)
/// and then its edges; returns the number of vertex entries.
int map_face_sub_shapes(const std::list<TopoDS_Edge>& edges, KMESHCharacteristics::TShapeIdMap& ids) {
  for (const TopoDS_Edge& e : edges) {
    const TopoDS_Vertex v = TopExp::FirstVertex(e, Standard_True);
    if (ids.Contains(v))
      ids.Add(v.Reversed());
    else
      ids.Add(v);
  }
  const int vertices = ids.Extent();
  for (const TopoDS_Edge& e : edges) ids.Add(e);
  return vertices;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Application to a face

void KMESHCharacteristics::calculate_point_coord_on_edge(const TopoDS_Edge& edge,
                                                         const TPointList& list) {
  const TopoDS_Face& face = TopoDS::Face(shape);
  double f = 0., l = 0.;
  Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(edge, face, f, l);
  if (list.empty() || c2.IsNull()) return;
  list.back()->init_u = 1.;
  const bool forward = edge.Orientation() == TopAbs_FORWARD;
  for (auto it = std::next(list.begin()); it != list.end(); ++it) {
    TPointData* p = *it;
    const double t = p->init_u;
    p->u = forward ? (1 - t) * f + t * l : t * f + (1 - t) * l;
    p->uv = c2->Value(p->u).XY();
  }
}

bool KMESHCharacteristics::calculate_point_by_intersection(const std::list<TPointList>& boundaries,
                                                           const gp_XY& patternUV, gp_XY& uv,
                                                           bool& distorted) {
  gp_XY estimate[2];
  double segment[2] = {0., 0.};
  for (int dir = 0; dir < 2; ++dir) {
    const double c = dir == 0 ? patternUV.X() : patternUV.Y();
    std::vector<std::pair<gp_XY, gp_XY>> crossings;  // (pattern, face)
    auto add = [&](const gp_XY& pc, const gp_XY& fc) {
      if (crossings.size() < 2) {
        crossings.emplace_back(pc, fc);
        return;
      }
      const double d0 = (crossings[0].first - patternUV).SquareModulus();
      const double d1 = (crossings[1].first - patternUV).SquareModulus();
      const std::size_t far = d1 > d0 ? 1 : 0;
      const gp_XY o0 = crossings[0].first - patternUV, o1 = crossings[1].first - patternUV;
      const gp_XY on = pc - patternUV;
      if (o0 * o1 < 0) {
        const double dn = on.SquareModulus();
        const gp_XY ofar = far == 0 ? o0 : o1;
        if ((dn < d0 || dn < d1) && ofar * on > 0) crossings[far] = {pc, fc};
      } else {
        crossings[far] = {pc, fc};
      }
    };
    for (const TPointList& b : boundaries) {
      if (b.empty()) continue;
      std::vector<const TPointData*> ring(b.begin(), b.end());
      bool skipNext = false;
      for (std::size_t k = 0; k < ring.size(); ++k) {
        const TPointData* p = k == 0 ? ring.back() : ring[k - 1];
        const TPointData* q = ring[k];
        if (skipNext) {
          skipNext = false;
          continue;
        }
        const double pa = dir == 0 ? p->init_uv.X() : p->init_uv.Y();
        const double qa = dir == 0 ? q->init_uv.X() : q->init_uv.Y();
        const double a = c - pa, bb = c - qa;
        if (std::fabs(a) + std::fabs(bb) > DBL_MIN && a * bb <= DBL_MIN) {
          const double w = std::fabs(a) / (std::fabs(a) + std::fabs(bb));
          add(p->init_uv + w * (q->init_uv - p->init_uv), p->uv + w * (q->uv - p->uv));
          if (std::fabs(bb) <= DBL_MIN) skipNext = true;
        }
      }
    }
    if (crossings.size() < 2) return set_error_type(ET_APPLY_INTERSECTION);
    const gp_XY& f0 = crossings[0].second;
    const gp_XY& f1 = crossings[1].second;
    if ((f1 - f0).Modulus() == 0.) return set_error_type(ET_APPLY_INTERSECTION);
    const double span = (crossings[0].first - crossings[1].first).Modulus();
    const double r = span > 0 ? (crossings[0].first - patternUV).Modulus() / span : 0.;
    estimate[dir] = f0 + r * (f1 - f0);
    segment[dir] = (f1 - f0).Modulus();
  }
  uv = 0.5 * (estimate[0] + estimate[1]);
  distorted = (estimate[0] - estimate[1]).Modulus() > 0.1 * std::min(segment[0], segment[1]);
  return true;
}

bool KMESHCharacteristics::apply_nodes_computation(const TopoDS_Face& target,
                                                   const TopoDS_Vertex& vertex, bool reverse) {
  const TopoDS_Face face = reverse ? TopoDS::Face(target.Reversed()) : target;
  if (!set_shape_to_mesh(face)) return false;
  if (!find_border_points()) return false;
  std::list<TopoDS_Edge> edges;
  std::list<int> counts;
  TopoDS_Face forward = face;
  const int wires = KMESHBlock::get_oriented_edges(forward, edges, counts, vertex);
  if (edges.empty() || !TopExp::FirstVertex(edges.front(), Standard_True).IsSame(vertex))
    return set_error_type(ET_APPLY_START_VERTEX);
  std::vector<int> ours(key_points_per_boundary.begin(), key_points_per_boundary.end());
  std::vector<int> theirs(counts.begin(), counts.end());
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  if (ours != theirs) return set_error_type(ET_APPLY_KEY_POINTS);
  sub_shape_ids.Clear();
  const int vertices = map_face_sub_shapes(edges, sub_shape_ids);
  sub_shape_ids.Add(face);
  if (sub_shape_ids.Extent() != int(shape_points.size())) return set_error_type(ET_APPLY_SUB_SHAPES);

  // The wires, outer one first, as lists of edges.
  std::vector<std::list<TopoDS_Edge>> wireEdges;
  {
    auto e = edges.begin();
    for (int count : counts) {
      wireEdges.emplace_back();
      for (int k = 0; k < count && e != edges.end(); ++k) wireEdges.back().push_back(*e++);
    }
  }
  std::list<TPointList> boundaries(1);
  int id = vertices + 1;
  for (const TopoDS_Edge& e : wireEdges.front()) {
    const TPointList& list = shape_points[id++];
    calculate_point_coord_on_edge(e, list);
    boundaries.front().insert(boundaries.front().end(), list.begin(), list.end());
  }
  if (wires > 1) {
    // First estimates of the inner boundaries' points from the outer boundary.
    for (int e = id; e < vertices + 1 + int(edges.size()); ++e)
      for (TPointData* p : shape_points[e]) {
        bool distorted = false;
        if (!calculate_point_by_intersection(boundaries, p->init_uv, p->uv, distorted)) return false;
        p->xyz.SetCoord(p->uv.X(), p->uv.Y(), 0.);
      }
    // Each inner boundary of the pattern takes a wire with as many edges; wires of equal
    // counts are told apart by where their vertices lie.
    std::vector<int> firstIds;
    std::vector<int> patternCounts(std::next(key_points_per_boundary.begin()), key_points_per_boundary.end());
    for (int k = 0, e = id; k < int(patternCounts.size()); e += patternCounts[std::size_t(k)], ++k)
      firstIds.push_back(e);
    std::vector<std::list<TopoDS_Edge>> matched(patternCounts.size());
    std::vector<bool> taken(wireEdges.size(), false);
    std::set<int> done;
    for (std::size_t b = 0; b < patternCounts.size(); ++b) {
      const int count = patternCounts[b];
      if (done.count(count)) continue;
      done.insert(count);
      std::vector<std::size_t> bs, ws;
      for (std::size_t c = b; c < patternCounts.size(); ++c)
        if (patternCounts[c] == count) bs.push_back(c);
      for (std::size_t w = 1; w < wireEdges.size(); ++w)
        if (!taken[w] && int(wireEdges[w].size()) == count) ws.push_back(w);
      if (ws.size() != bs.size()) return set_error_type(ET_APPLY_KEY_POINTS);
      std::vector<std::list<TopoDS_Edge>> group;
      std::vector<int> ids;
      for (std::size_t k = 0; k < ws.size(); ++k) {
        taken[ws[k]] = true;
        group.push_back(wireEdges[ws[k]]);
        ids.push_back(firstIds[bs[k]]);
      }
      if (group.size() == 1) {
        set_first_edge_of_wire(group.front(), ids.front());
      } else if (!sort_wires_by_boundary(group, ids, boundaries)) {
        return false;
      }
      for (std::size_t k = 0; k < bs.size(); ++k) matched[bs[k]] = group[k];
    }
    for (std::size_t b = 0; b < matched.size(); ++b) {
      boundaries.emplace_back();
      int e = firstIds[b];
      for (const TopoDS_Edge& edge : matched[b]) {
        const TPointList& list = shape_points[e++];
        calculate_point_coord_on_edge(edge, list);
        boundaries.back().insert(boundaries.back().end(), list.begin(), list.end());
      }
    }
    edges = wireEdges.front();
    for (const auto& w : matched) edges.insert(edges.end(), w.begin(), w.end());
    sub_shape_ids.Clear();
    map_face_sub_shapes(edges, sub_shape_ids);
    sub_shape_ids.Add(face);
  }
  id = vertices + 1;
  for (const TopoDS_Edge& e : edges) {
    TopLoc_Location loc;
    double f = 0., l = 0.;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(e, loc, f, l);
    const TPointList& list = shape_points[id++];
    // The first point of an edge is the last one of the edge before it, whose parameter it
    // carries: the point is placed by that edge.
    for (auto it = list.begin(); it != list.end(); ++it) {
      TPointData* p = *it;
      if (curve.IsNull() || it == list.begin()) continue;
      gp_Pnt q = curve->Value(p->u);
      if (!loc.IsIdentity()) q.Transform(loc.Transformation());
      p->xyz = q.XYZ();
    }
  }
  TopLoc_Location loc;
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face, loc);
  for (TPointData* p : shape_points[sub_shape_ids.Extent()]) {
    bool distorted = false;
    if (!calculate_point_by_intersection(boundaries, p->init_uv, p->uv, distorted)) return false;
    gp_Pnt q = surface->Value(p->uv.X(), p->uv.Y());
    if (!loc.IsIdentity()) q.Transform(loc.Transformation());
    p->xyz = q.XYZ();
  }
  is_computed = true;
  return set_error_type(ET_NONE);
}

double KMESHCharacteristics::set_first_edge_of_wire(std::list<TopoDS_Edge>& wire, int e0) {
  const int n = int(wire.size());
  if (n <= 1) return 0.;
  const TopoDS_Face& face = TopoDS::Face(shape);
  std::size_t m = 0;
  Bnd_Box2d boxA, boxB;
  for (int k = 0; k < n; ++k) {
    m = std::max(m, shape_points[e0 + k].size());
    for (const TPointData* p : shape_points[e0 + k]) boxA.Add(gp_Pnt2d(p->xyz.X(), p->xyz.Y()));
  }
  for (const TopoDS_Edge& e : wire) {
    double f = 0., l = 0.;
    Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(e, face, f, l);
    if (c2.IsNull()) continue;
    for (std::size_t i = 0; i < std::max<std::size_t>(m, 2); ++i)
      boxB.Add(c2->Value(f + (l - f) * double(i) / double(std::max<std::size_t>(m, 2) - 1)));
  }
  double a0 = 0, b0 = 0, a1 = 0, b1 = 0, c0 = 0, d0 = 0, c1 = 0, d1 = 0;
  if (!boxA.IsVoid()) boxA.Get(a0, b0, a1, b1);
  if (!boxB.IsVoid()) boxB.Get(c0, d0, c1, d1);
  auto map = [&](const gp_XYZ& p) {
    const double tx = a1 > a0 ? (p.X() - a0) / (a1 - a0) : 0.5;
    const double ty = b1 > b0 ? (p.Y() - b0) / (b1 - b0) : 0.5;
    return gp_XY(c0 + tx * (c1 - c0), d0 + ty * (d1 - d0));
  };
  double best = DBL_MAX;
  int bestRotation = 0;
  for (int r = 0; r < n; ++r) {
    double sum = 0;
    int e = e0;
    for (const TopoDS_Edge& edge : wire) {
      calculate_point_coord_on_edge(edge, shape_points[e]);
      for (const TPointData* p : shape_points[e]) sum += (p->uv - map(p->xyz)).SquareModulus();
      ++e;
    }
    if (sum < best) {
      best = sum;
      bestRotation = r;
    }
    wire.push_front(wire.back());
    wire.pop_back();
  }
  for (int r = 0; r < bestRotation; ++r) {
    wire.push_front(wire.back());
    wire.pop_back();
  }
  return best;
}

bool KMESHCharacteristics::sort_wires_by_boundary(std::vector<std::list<TopoDS_Edge>>& wires,
                                                  const std::vector<int>& firstIds,
                                                  std::list<TPointList>& boundaries) {
  const TopoDS_Face& face = TopoDS::Face(shape);
  const std::size_t k = wires.size();
  std::vector<gp_XY> patternCentre(k, gp_XY(0, 0)), wireCentre(k, gp_XY(0, 0));
  Bnd_Box2d boxA, boxB;
  for (std::size_t i = 0; i < k; ++i) {
    const int m = int(wires[i].size());
    for (int e = 0; e < m; ++e) {
      const TPointList& list = shape_points[firstIds[i] + e];
      if (list.empty()) continue;
      TPointData* p = list.front();
      bool distorted = false;
      if (!calculate_point_by_intersection(std::list<TPointList>(boundaries.begin(), std::next(boundaries.begin())),
                                           p->init_uv, p->uv, distorted))
        return false;
      patternCentre[i] += p->uv;
      boxA.Add(gp_Pnt2d(p->uv));
      p->xyz.SetCoord(p->uv.X(), p->uv.Y(), 0.);
    }
    for (const TopoDS_Edge& e : wires[i]) {
      const gp_XY uv = BRep_Tool::Parameters(TopExp::FirstVertex(e, Standard_True), face).XY();
      wireCentre[i] += uv;
      boxB.Add(gp_Pnt2d(uv));
    }
    patternCentre[i] /= double(std::max(m, 1));
    wireCentre[i] /= double(std::max(m, 1));
  }
  double a0 = 0, b0 = 0, a1 = 0, b1 = 0, c0 = 0, d0 = 0, c1 = 0, d1 = 0;
  boxA.Get(a0, b0, a1, b1);
  boxB.Get(c0, d0, c1, d1);
  for (gp_XY& c : patternCentre) {
    if (std::fabs(a1 - a0) > DBL_MIN) c.SetX(c0 + (c.X() - a0) / (a1 - a0) * (c1 - c0));
    if (std::fabs(b1 - b0) > DBL_MIN) c.SetY(d0 + (c.Y() - b0) / (b1 - b0) * (d1 - d0));
  }
  // Each wire, in turn, takes the nearest pattern boundary not yet taken.
  std::vector<std::list<TopoDS_Edge>> sorted(k);
  std::vector<bool> used(k, false);
  for (std::size_t w = 0; w < k; ++w) {
    std::size_t best = k;
    double bestD = DBL_MAX;
    for (std::size_t b = 0; b < k; ++b)
      if (!used[b] && (wireCentre[w] - patternCentre[b]).SquareModulus() < bestD) {
        bestD = (wireCentre[w] - patternCentre[b]).SquareModulus();
        best = b;
      }
    used[best] = true;
    sorted[best] = wires[w];
  }
  for (std::size_t b = 0; b < k; ++b) set_first_edge_of_wire(sorted[b], firstIds[b]);
  wires = sorted;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Application to a block

bool KMESHCharacteristics::apply_nodes_computation(const TopoDS_Shell& shell,
                                                   const TopoDS_Vertex& vertex000,
                                                   const TopoDS_Vertex& vertex001) {
  if (!find_border_points()) return false;
  if (!set_shape_to_mesh(shell)) return false;
  KMESHBlock block;
  sub_shape_ids.Clear();
  if (!block.restore_block_shapes(shell, vertex000, vertex001, sub_shape_ids) ||
      sub_shape_ids.Extent() < 27)
    return set_error_type(ET_APPLY_NOT_BLOCK);
  for (int i = 1; i <= sub_shape_ids.Extent(); ++i) {
    for (TPointData* p : shape_points[i]) {
      if (KMESHBlock::is_vertex_id(i))
        p->xyz = block.vertex_point(i);
      else if (KMESHBlock::is_edge_id(i))
        p->xyz = block.edge_ds(i).point(p->init_xyz);
      else if (KMESHBlock::is_face_id(i))
        p->xyz = block.face_ds(i).point(p->init_xyz);
      else
        block.get_shell_point(p->init_xyz, p->xyz);
    }
  }
  is_computed = true;
  return set_error_type(ET_NONE);
}

// ---------------------------------------------------------------------------------------------
// Building the mesh

bool KMESHCharacteristics::set_shape_to_mesh(const TopoDS_Shape& target) {
  if (points.empty() || element_point_ids.empty()) return set_error_type(ET_APPLY_EMPTY);
  int repeated = 0;
  if (is_2d) {
    if (target.IsNull() || target.ShapeType() != TopAbs_FACE)
      return set_error_type(ET_APPLY_SHAPE_TYPE);
    const TopoDS_Face& face = TopoDS::Face(target);
    TopTools_MapOfShape seen;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
      if (!BRep_Tool::IsClosed(edge, face)) continue;
      if (!seen.Add(TopExp::FirstVertex(edge))) ++repeated;
      if (!seen.Add(TopExp::LastVertex(edge))) ++repeated;
    }
  } else if (target.IsNull() || target.ShapeType() != TopAbs_SHELL) {
    return set_error_type(ET_APPLY_SHAPE_TYPE);
  }
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(target, TopAbs_VERTEX, vertices);
  if (vertices.Extent() + repeated != int(key_point_ids.size()))
    return set_error_type(ET_APPLY_KEY_POINTS);
  mesh_elements.clear();
  mesh_element_xyz_ids.clear();
  sub_shape_ids.Clear();
  shape = target;
  return true;
}

bool clear_shape_mesh(KMESHMesh* mesh, const TopoDS_Shape& subShape) {
  if (!mesh || subShape.IsNull()) return false;
  if (KMESHSubmesh* sm = mesh->GetSubMeshContaining(subShape)) {
    if (sm->IsEmpty()) return false;
    sm->calculate_status_engine(4);
    return true;
  }
  KMESHDataMesh* dm = mesh->get_data_mesh();
  KMESHDataSubmesh* data = dm->MeshElements(subShape);
  if (!data) return false;
  std::vector<const KMDataMeshElem*> elements;
  for (KMDataElemIteratorPtr it = data->get_elements(); it->more();) elements.push_back(it->next());
  std::vector<const KMDataMeshNode*> nodes;
  for (KMDataNodeIteratorPtr it = data->get_volume_nodes(); it->more();) nodes.push_back(it->next());
  for (const KMDataMeshElem* e : elements) dm->delete_element(e, false);
  for (const KMDataMeshNode* n : nodes) dm->delete_node(n);
  return !elements.empty() || !nodes.empty();
}

void KMESHCharacteristics::clear_mesh(KMESHMesh* mesh) const {
  if (shape.IsNull() || !mesh) return;
  if (clear_shape_mesh(mesh, shape) || is_2d) return;
  for (const TopoDS_Shape& a : mesh->get_parents_of_subshape(shape)) {
    if (a.ShapeType() != TopAbs_SOLID) break;
    clear_shape_mesh(mesh, a);
  }
}

bool KMESHCharacteristics::look_for_nodes_on_shape(KMESHMesh* mesh, const TopoDS_Shape& sub,
                                                   const TPointList& list,
                                                   std::vector<const KMDataMeshNode*>& nodes) {
  if (sub.IsNull() || list.empty() || !mesh) return false;
  const KMESHDataMesh* dm = mesh->get_data_mesh();
  auto index = [this](const TPointData* p) { return std::size_t(p - &points[0]); };
  if (sub.ShapeType() == TopAbs_VERTEX) {
    const std::size_t i = index(list.back());
    if (nodes[i]) return true;
    nodes[i] = KMESHNumerics::get_node_on_vertex(TopoDS::Vertex(sub), dm);
    return nodes[i] != nullptr;
  }
  if (sub.ShapeType() != TopAbs_EDGE) return false;
  std::map<double, const KMDataMeshNode*> sorted;
  if (!KMESHNumerics::get_sorted_nodes_on_edge(dm, TopoDS::Edge(sub), false, sorted) ||
      sorted.size() <= 2)
    return false;
  std::vector<std::pair<double, const KMDataMeshNode*>> inner(std::next(sorted.begin()),
                                                             std::prev(sorted.end()));
  std::vector<TPointData*> walk(list.begin(), list.end());
  if (walk.size() < 2) return false;
  const bool forwardWalk = walk[walk.size() - 2]->u > walk[1]->u;
  std::vector<TPointData*> order;
  if (forwardWalk)
    order.assign(std::next(walk.begin()), walk.end());
  else
    order.assign(std::next(walk.rbegin()), walk.rend());
  if (sorted.size() == walk.size()) {
    for (std::size_t k = 0; k < inner.size() && k < order.size(); ++k)
      nodes[index(order[k])] = inner[k].second;
    return true;
  }
  if (inner.empty()) return false;
  std::size_t at = 0;
  for (std::size_t k = 0; k < inner.size() && at < order.size(); ++k) {
    const double w = inner[k].first;
    const double next = k + 1 < inner.size() ? inner[k + 1].first : std::prev(sorted.end())->first;
    const double tolerance = 0.05 * (next - w);
    for (; at < order.size(); ++at) {
      const double u = order[at]->u;
      if (std::fabs(w - u) < tolerance) {
        nodes[index(order[at++])] = inner[k].second;
        break;
      }
      if (u >= w) break;
    }
  }
  return false;
}

bool KMESHCharacteristics::is_reversed(const KMDataMeshNode* node, const std::list<int>& ids) const {
  if (!node || ids.size() < 2) return false;
  auto position = [this](int id) {
    if (id >= 0 && std::size_t(id) < mesh_xyz.size()) return mesh_xyz[std::size_t(id)];
    auto it = xyz_id_to_node.find(id);
    const KMDataMeshNode* n = it == xyz_id_to_node.end() ? nullptr : it->second;
    return n ? gp_XYZ(n->X(), n->Y(), n->Z()) : gp_XYZ(0, 0, 0);
  };
  const gp_XYZ p(node->X(), node->Y(), node->Z());
  return (p - position(ids.front())).SquareModulus() >
         (p - position(*std::next(ids.begin()))).SquareModulus();
}

void KMESHCharacteristics::consolidate_points(bool sortEdgePoints) {
  for (auto& [key, lists] : boundary_xyz_ids) {
    if (lists.size() < 2) continue;
    double tol2 = 1e-10;
    if (key.size() > 1) {
      Bnd_Box box;
      for (const KMDataMeshNode* n : key) box.Add(gp_Pnt(n->X(), n->Y(), n->Z()));
      box.SetGap(0.);
      tol2 = 1e-4 * box.SquareExtent();
    }
    const bool sorting = sortEdgePoints && key.size() == 2;
    const KMDataMeshNode* first = *key.begin();
    const gp_XYZ p0(first->X(), first->Y(), first->Z());
    std::map<double, int> sorted;
    for (auto li = lists.begin(); li != lists.end(); ++li) {
      for (auto lj = std::next(li); lj != lists.end(); ++lj)
        for (int a : *li)
          for (auto b = lj->begin(); b != lj->end();) {
            if ((mesh_xyz[std::size_t(a)] - mesh_xyz[std::size_t(*b)]).SquareModulus() > tol2) {
              ++b;
              continue;
            }
            auto users = xyz_id_users.find(*b);
            if (users != xyz_id_users.end())
              for (std::list<int>* def : users->second) {
                mesh_xyz[std::size_t(*b)].SetX(1e100);
                std::replace(def->begin(), def->end(), *b, a);
              }
            b = lj->erase(b);
          }
      if (sorting)
        for (int id : *li) sorted.emplace((mesh_xyz[std::size_t(id)] - p0).SquareModulus(), id);
    }
    if (sorting) {
      lists.front().clear();
      for (const auto& [d, id] : sorted) lists.front().push_back(id);
    }
  }
}

void KMESHCharacteristics::make_elements(KMESHMesh* mesh,
                                         const std::vector<const KMDataMeshNode*>& nodes,
                                         const std::list<std::list<int>>& definitions,
                                         const std::vector<const KMDataMeshElem*>& replaced) {
  KMESHDataMesh* dm = mesh->get_data_mesh();
  KMESHMeshEditor editor(mesh);
  std::vector<int> shapeIndex;
  std::vector<std::vector<KMESHDataGroup*>> groups;
  std::set<const KMDataMeshNode*> shellNodes;
  if (!replaced.empty()) {
    for (const KMDataMeshElem* e : replaced) {
      shapeIndex.push_back(editor.find_shape_index(e));
      groups.emplace_back();
      for (KMESHDataGroupBase* g : dm->get_groups())
        if (auto* group = dynamic_cast<KMESHDataGroup*>(g))
          if (group->contain_elem(e)) groups.back().push_back(group);
    }
    const TopoDS_Shape main = dm->mesh_shape();
    if (!main.IsNull())
      for (TopExp_Explorer sh(main, TopAbs_SHELL); sh.More(); sh.Next())
        if (KMESHDataSubmesh* sm = dm->MeshElements(sh.Current()))
          for (KMDataNodeIteratorPtr it = sm->get_volume_nodes(); it->more();) shellNodes.insert(it->next());
  }
  const std::size_t perReplaced =
      replaced.empty() ? 1 : std::max<std::size_t>(1, definitions.size() / replaced.size());
  std::vector<std::vector<const KMDataMeshElem*>> made(replaced.size());
  std::vector<bool> complete(replaced.size(), true);
  auto quantity = polyhedron_quantities.begin();
  std::size_t j = 0;
  for (const std::list<int>& def : definitions) {
    const std::size_t r = j++ / perReplaced;
    std::vector<const KMDataMeshNode*> n;
    for (int id : def) {
      if (id >= 0 && std::size_t(id) < nodes.size()) {
        n.push_back(nodes[std::size_t(id)]);
      } else {
        auto it = xyz_id_to_node.find(id);
        n.push_back(it == xyz_id_to_node.end() ? nullptr : it->second);
      }
    }
    const bool face = !replaced.empty()
                          ? r < replaced.size() && replaced[r]->get_element_type() == KMDataElem_Face
                          : is_2d;
    const KMDataMeshElem* e = nullptr;
    if (std::find(n.begin(), n.end(), nullptr) == n.end()) {
      if (face) {
        switch (n.size()) {
          case 3:
            e = dm->add_face(n[0], n[1], n[2]);
            break;
          case 4:
            e = dm->add_face(n[0], n[1], n[2], n[3]);
            break;
          case 6:
            e = replaced.empty() ? dm->add_face(n[0], n[1], n[2], n[3], n[4], n[5])
                                 : dm->add_poly_face(n);
            break;
          case 8:
            e = replaced.empty() ? dm->add_face(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7])
                                 : dm->add_poly_face(n);
            break;
          default:
            e = dm->add_poly_face(n);
            break;
        }
      } else if (n.size() == 4 || n.size() == 5 || n.size() == 6 || n.size() == 8) {
        e = dm->add_volume_by_nodes(n, 0);
      } else if (quantity != polyhedron_quantities.end()) {
        e = dm->add_poly_volume(n, *quantity++);
      }
    }
    if (r < replaced.size()) {
      if (!e) {
        complete[r] = false;
        continue;
      }
      made[r].push_back(e);
    }
    if (!e) continue;
    if (r < replaced.size() && shapeIndex[r] > 0) {
      int s = shapeIndex[r];
      dm->set_elem_to_shape(e, s);
      const TopoDS_Shape& S = dm->get_shape_by_index(s);
      if (!S.IsNull() && S.ShapeType() == TopAbs_SOLID) {
        TopoDS_Iterator child(S);
        if (child.More()) s = dm->get_index_by_shape(child.Value());
      }
      const bool onFace = !S.IsNull() && S.ShapeType() == TopAbs_FACE;
      for (const KMDataMeshNode* node : n) {
        if (node->get_shape_id() >= 1 || shellNodes.count(node)) continue;
        if (onFace) {
          dm->set_node_to_face(node, s, 2e100, 2e100);
        } else {
          dm->set_node_to_volume(node, s);
          shellNodes.insert(node);
        }
      }
    }
    if (r < replaced.size())
      for (KMESHDataGroup* g : groups[r]) g->add_id(int(e->get_id()));
    if (!shape.IsNull()) dm->set_elem_to_shape(e, shape, -1);
  }
  if (!shape.IsNull())
    if (KMESHSubmesh* sm = mesh->get_submesh(shape)) sm->calculate_status_engine(9);
  if (replaced.empty()) return;
  std::list<int> ids;
  for (std::size_t r = 0; r < replaced.size(); ++r) {
    if (KMESHSubmesh* sm = mesh->GetSubMeshContaining(shapeIndex[r])) sm->calculate_status_engine(9);
    if (complete[r]) {
      ids.push_back(int(replaced[r]->get_id()));
      continue;
    }
    // An element whose refinement was refused in part stays as it was: the new elements made
    // for it go, so that it neither leaves a hole nor overlaps them.
    for (const KMDataMeshElem* e : made[r]) dm->delete_element(e, false);
  }
  if (!ids.empty()) editor.remove(ids, false);
}

bool KMESHCharacteristics::build_mesh(KMESHMesh* mesh, bool createPolygons, bool createPolyhedra) {
  if (!is_computed || !mesh) return set_error_type(ET_APPLY_NOT_COMPUTED);
  consolidate_points(createPolygons);
  clear_mesh(mesh);
  KMESHDataMesh* dm = mesh->get_data_mesh();
  if (mesh_elements.empty()) {
    std::vector<const KMDataMeshNode*> nodes(points.size(), nullptr);
    for (auto& [id, list] : shape_points) {
      const TopoDS_Shape sub =
          sub_shape_ids.IsEmpty() ? TopoDS_Shape() : sub_shape_ids.FindKey(id);
      if (look_for_nodes_on_shape(mesh, sub, list, nodes)) continue;
      for (TPointData* p : list) {
        const std::size_t i = std::size_t(p - &points[0]);
        if (nodes[i]) continue;
        const KMDataMeshNode* node = dm->add_node(p->xyz.X(), p->xyz.Y(), p->xyz.Z());
        nodes[i] = node;
        if (sub.IsNull() || !node) continue;
        switch (sub.ShapeType()) {
          case TopAbs_VERTEX:
            dm->set_node_to_vertex(node, TopoDS::Vertex(sub));
            break;
          case TopAbs_EDGE:
            dm->set_node_to_edge(node, TopoDS::Edge(sub), p->u);
            break;
          case TopAbs_FACE:
            dm->set_node_to_face(node, TopoDS::Face(sub), p->uv.X(), p->uv.Y());
            break;
          default:
            dm->set_node_to_volume(node, TopoDS::Shell(sub));
            break;
        }
      }
    }
    make_elements(mesh, nodes, element_point_ids, mesh_elements);
    return set_error_type(ET_NONE);
  }
  std::size_t size = mesh_xyz.size();
  if (!xyz_id_to_node.empty()) size = std::max(size, std::size_t(xyz_id_to_node.rbegin()->first + 1));
  std::vector<const KMDataMeshNode*> nodes(size, nullptr);
  for (const auto& [id, node] : xyz_id_to_node)
    if (id >= 0) nodes[std::size_t(id)] = node;
  for (std::size_t i = 0; i < mesh_xyz.size(); ++i)
    if (!nodes[i] && mesh_xyz[i].X() < 1e100)
      nodes[i] = dm->add_node(mesh_xyz[i].X(), mesh_xyz[i].Y(), mesh_xyz[i].Z());
  if (mesh->has_shape_to_mesh()) {
    KMESHMesherHelper helper(*mesh);
    helper.ToFixNodeParameters(true);
    for (const auto& [key, lists] : boundary_xyz_ids) {
      if (key.size() != 2) continue;
      const TopoDS_Shape sa = KMESHMesherHelper::get_subshape_by_node(*key.begin(), dm);
      const TopoDS_Shape sb = KMESHMesherHelper::get_subshape_by_node(*key.rbegin(), dm);
      if (sa.IsNull() || sb.IsNull()) continue;
      auto edgeOrVertex = [](const TopoDS_Shape& s) {
        return s.ShapeType() == TopAbs_EDGE || s.ShapeType() == TopAbs_VERTEX;
      };
      if (!edgeOrVertex(sa) || !edgeOrVertex(sb)) continue;
      TopoDS_Shape edge;
      if (sa.ShapeType() == TopAbs_EDGE && (sb.IsEqual(sa) || KMESHMesherHelper::is_subshape(sb, sa)))
        edge = sa;
      else if (sb.ShapeType() == TopAbs_EDGE && KMESHMesherHelper::is_subshape(sa, sb))
        edge = sb;
      else if (sa.ShapeType() != TopAbs_EDGE && sb.ShapeType() != TopAbs_EDGE)
        edge = KMESHMesherHelper::get_shared_parent(sa, sb, *mesh, TopAbs_EDGE);
      if (edge.IsNull() || edge.ShapeType() != TopAbs_EDGE) continue;
      const TopoDS_Edge& E = TopoDS::Edge(edge);
      helper.set_subshape(E);
      for (const std::list<int>& ids : lists)
        for (int id : ids) {
          const KMDataMeshNode* node = std::size_t(id) < nodes.size() ? nodes[std::size_t(id)] : nullptr;
          if (!node || node->get_shape_id() > 0) continue;
          dm->set_node_to_edge(node, E, 1e100);
          double u = 1e100;
          helper.verify_node_u1(E, node, u, 1e-7, true);
        }
    }
  }
  build_poly_elements(nodes, createPolygons, createPolyhedra);
  make_elements(mesh, nodes, mesh_element_xyz_ids, mesh_elements);
  if (!poly_elements.empty()) make_elements(mesh, nodes, poly_element_xyz_ids, poly_elements);
  return set_error_type(ET_NONE);
}
