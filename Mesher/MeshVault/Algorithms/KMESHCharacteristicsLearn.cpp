// Learning a 2-D pattern from the mesh of a face.

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box2d.hxx>
#include <Extrema_ExtPC.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cfloat>
#include <cmath>
#include <map>

#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataPlacement.h"
#include "KMESHBlock.h"
#include "KMESHCharacteristics.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMesherHelper.h"

namespace {

template <class ITERATOR>
bool areNodesBound(ITERATOR it) {
  while (it->more()) {
    const KMDataMeshElem* e = it->next();
    for (int i = 0; i < e->get_number_of_nodes(); ++i)
      if (e->get_mesh_node(i)->get_shape_id() <= 0) return false;
  }
  return true;
}

bool isFaceMedium(const KMDataMeshNode* n) {
  return KMESHMeshEditor::is_middle_node(n, KMDataElem_Face);
}

double edgeParam(const KMDataMeshNode* n) {
  const KMDataPlacementPtr& p = n->get_placement();
  if (p && p->get_placement_type() == 1)
    return static_cast<const KMDataPlacementEdge*>(p.get())->get_user_coefficient();
  return 0.;
}

}  // namespace

bool KMESHCharacteristics::Load(KMESHMesh* mesh, const TopoDS_Face& theFace, bool project,
                                TopoDS_Vertex vertex) {
  Clear();
  is_2d = true;
  if (!mesh || theFace.IsNull()) return set_error_type(ET_LOAD_NO_FACES);
  KMESHDataMesh* dm = mesh->get_data_mesh();
  KMESHMesherHelper helper(*mesh);
  helper.set_subshape(theFace);
  const bool quadratic = mesh->get_number_of_faces(KMDataOrder_Quadratic) != 0;
  KMESHDataSubmesh* fsm = dm->MeshElements(theFace);
  const int n = fsm ? fsm->get_elements_count() : 0;
  const int N = mesh->get_number_of_faces();
  if (n == 0 && N == 0) return set_error_type(ET_LOAD_NO_FACES);
  const bool seams = !helper.get_seam_shape_ids().empty();
  const bool isMain = theFace.IsSame(dm->mesh_shape());
  const TopoDS_Face face = TopoDS::Face(theFace.Oriented(TopAbs_FORWARD));

  std::list<TopoDS_Edge> edges;
  std::list<int> counts;
  TopoDS_Face ordered = face;
  KMESHBlock::get_oriented_edges(ordered, edges, counts, vertex);
  key_points_per_boundary = counts;

  bool projection = false, unbound = false;
  if (isMain && N != n) {
    if (seams) return set_error_type(ET_LOAD_UNUSABLE_MESH);
    projection = unbound = true;
  } else {
    const bool bound = fsm ? areNodesBound(fsm->get_elements()) : areNodesBound(dm->get_faces_iterator(false));
    const bool x = project || !bound;
    if (seams) {
      if (x) return set_error_type(ET_LOAD_UNUSABLE_MESH);
    } else {
      if (n == 0 && x) return set_error_type(ET_LOAD_UNUSABLE_MESH);
      projection = x;
      unbound = !bound;
    }
  }
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  GeomAPI_ProjectPointOnSurf projector;
  if (projection) {
    double u1, u2, v1, v2;
    surface->Bounds(u1, u2, v1, v2);
    projector.Init(surface, u1, u2, v1, v2, 1e-5);
  }
  auto projectNode = [&](const KMDataMeshNode* node) {
    projector.Perform(gp_Pnt(node->X(), node->Y(), node->Z()));
    double u = 0, v = 0;
    if (projector.IsDone() && projector.NbPoints() > 0) projector.LowerDistanceParameters(u, v);
    return gp_XY(u, v);
  };

  // Points are gathered by index; the shape lists take their addresses at the end.
  std::map<int, std::vector<int>> lists;
  std::map<const KMDataMeshNode*, int> mainMap, seamMap;
  auto newPoint = [this](const gp_XY& uv) {
    points.emplace_back();
    points.back().init_uv = uv;
    points.back().init_xyz.SetCoord(uv.X(), uv.Y(), 0.);
    return int(points.size()) - 1;
  };

  if (!unbound) {
    sub_shape_ids.Clear();
    for (const TopoDS_Edge& e : edges) {
      const TopoDS_Vertex v = TopExp::FirstVertex(e, Standard_True);
      if (sub_shape_ids.Contains(v))
        sub_shape_ids.Add(v.Reversed());
      else
        sub_shape_ids.Add(v);
    }
    for (const TopoDS_Edge& e : edges) sub_shape_ids.Add(e);
    sub_shape_ids.Add(face);
    const std::set<int>& seamIds = helper.get_seam_shape_ids();
    std::vector<TopoDS_Edge> wire(edges.begin(), edges.end());
    for (std::size_t k = 0; k < wire.size(); ++k) {
      const TopoDS_Edge& E = wire[k];
      double f = 0., l = 0.;
      Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(E, face, f, l);
      const bool forward = E.Orientation() == TopAbs_FORWARD;
      TopoDS_Vertex V1 = TopExp::FirstVertex(E, Standard_True);
      TopoDS_Vertex V2 = TopoDS::Vertex(TopExp::LastVertex(E, Standard_True).Reversed());
      const int eid = dm->get_index_by_shape(E);
      if (seams) {
        if (seamIds.count(eid)) {
          if (seamIds.count(-eid) && !forward) {
            V1.Reverse();
            V2.Reverse();
          }
        } else {
          const TopoDS_Edge& prev = wire[(k + wire.size() - 1) % wire.size()];
          const TopoDS_Edge& next = wire[(k + 1) % wire.size()];
          if (seamIds.count(-dm->get_index_by_shape(V1)) && prev.Orientation() == TopAbs_REVERSED)
            V1.Reverse();
          if (seamIds.count(-dm->get_index_by_shape(V2)) && next.Orientation() == TopAbs_REVERSED)
            V2.Reverse();
        }
      }
      const int edgeId = sub_shape_ids.FindIndex(E);
      auto vertexPoint = [&](const TopoDS_Vertex& V, bool atStart) {
        const int vid = sub_shape_ids.FindIndex(V) ? sub_shape_ids.FindIndex(V) : sub_shape_ids.FindIndex(V.Reversed());
        std::vector<int>& vl = lists[vid];
        if (vl.empty()) {
          KMESHDataSubmesh* vsm = dm->MeshElements(V);
          if (vsm && vsm->get_number_of_nodes() > 0) {
            const KMDataMeshNode* node = vsm->get_volume_nodes()->next();
            const double t = (atStart == forward) ? f : l;
            const int id = newPoint(projection ? projectNode(node) : (c2.IsNull() ? gp_XY(0, 0) : c2->Value(t).XY()));
            key_point_ids.push_back(id);
            (V.Orientation() == TopAbs_REVERSED ? seamMap : mainMap)[node] = id;
            vl.push_back(id);
          }
        }
        if (!vl.empty()) lists[edgeId].push_back(vl.front());
      };
      vertexPoint(V1, true);
      // The edge's own nodes, ordered by their parameter.
      KMESHDataSubmesh* esm = dm->MeshElements(E);
      std::vector<const KMDataMeshNode*> all;
      if (esm)
        for (KMDataNodeIteratorPtr it = esm->get_volume_nodes(); it->more();) all.push_back(it->next());
      int medium = 0;
      std::map<double, const KMDataMeshNode*> keyed;
      for (const KMDataMeshNode* node : all) {
        if (quadratic && isFaceMedium(node)) {
          ++medium;
          continue;
        }
        keyed.emplace(edgeParam(node), node);
      }
      if (int(keyed.size()) + medium != int(all.size())) {
        keyed.clear();
        BRepAdaptor_Curve curve(E);
        for (std::size_t c = 0; c < all.size(); ++c) {
          const KMDataMeshNode* node = all[c];
          if (quadratic && isFaceMedium(node)) continue;
          double key = forward ? double(c) : double(all.size() - c);
          try {
            Extrema_ExtPC ext(gp_Pnt(node->X(), node->Y(), node->Z()), curve, f, l, 1e-10);
            if (ext.IsDone()) {
              key = 0;
              for (int i = 1; i <= ext.NbExt(); ++i)
                if (ext.IsMin(i)) {
                  key = ext.Point(i).Parameter();
                  break;
                }
            }
          } catch (const Standard_Failure&) {
          }
          keyed.emplace(key, node);
        }
      }
      if (int(keyed.size()) + medium != int(all.size())) return set_error_type(ET_LOAD_EDGE_PARAMS);
      std::vector<std::pair<double, const KMDataMeshNode*>> inOrder(keyed.begin(), keyed.end());
      if (!forward) std::reverse(inOrder.begin(), inOrder.end());
      for (const auto& [key, node] : inOrder) {
        const int id = newPoint(projection ? projectNode(node) : (c2.IsNull() ? gp_XY(0, 0) : c2->Value(key).XY()));
        if (!projection && l != f) {
          const double t = (key - f) / (l - f);
          points[std::size_t(id)].init_u = forward ? t : 1 - t;
        }
        lists[edgeId].push_back(id);
        (!forward && seamIds.count(-eid) ? seamMap : mainMap)[node] = id;
      }
      vertexPoint(V2, false);
      if (projection) {
        std::vector<int>& el = lists[edgeId];
        double length = 0.;
        for (std::size_t i = 0; i < el.size(); ++i) {
          if (i > 0)
            length += (points[std::size_t(el[i])].init_uv - points[std::size_t(el[i - 1])].init_uv).Modulus();
          points[std::size_t(el[i])].init_u = length;
        }
        if (length > DBL_MIN)
          for (int id : el) points[std::size_t(id)].init_u /= length;
      }
    }
    const int faceId = sub_shape_ids.FindIndex(face);
    if (fsm && fsm->get_elements_count() > 0)
      for (KMDataNodeIteratorPtr it = fsm->get_volume_nodes(); it->more();) {
        const KMDataMeshNode* node = it->next();
        if ((quadratic && isFaceMedium(node)) || mainMap.count(node)) continue;
        gp_XY uv;
        const KMDataPlacementPtr& p = node->get_placement();
        if (!projection && p && p->get_placement_type() == 2) {
          const auto* fp = static_cast<const KMDataPlacementFace*>(p.get());
          uv.SetCoord(fp->get_user_coefficient(), fp->get_visitor_coefficient());
        } else {
          uv = projectNode(node);
        }
        const int id = newPoint(uv);
        mainMap[node] = id;
        lists[faceId].push_back(id);
      }
    if (fsm)
      for (KMDataElemIteratorPtr it = fsm->get_elements(); it->more();) {
        const KMDataMeshElem* e = it->next();
        element_point_ids.emplace_back();
        for (int i = 0; i < e->get_number_of_nodes(); ++i) {
          const KMDataMeshNode* node = e->get_mesh_node(i);
          auto found = mainMap.find(node);
          if (found == mainMap.end()) continue;
          int id = found->second;
          auto seam = seamMap.find(node);
          if (seams && seam != seamMap.end() && seamIds.count(-node->get_shape_id())) {
            const KMDataMeshNode* inside = nullptr;
            for (int j = 0; j < e->get_number_of_nodes() && !inside; ++j)
              if (!seamIds.count(e->get_mesh_node(j)->get_shape_id())) inside = e->get_mesh_node(j);
            if (inside) {
              const gp_XY uv = helper.get_u12_of_node(face, node, inside);
              if ((points[std::size_t(seam->second)].init_uv - uv).SquareModulus() <
                  (points[std::size_t(id)].init_uv - uv).SquareModulus())
                id = seam->second;
            }
          }
          element_point_ids.back().push_back(id);
        }
      }
    border_points_found = true;
  } else {
    std::map<const KMDataMeshNode*, int> ids;
    auto addElement = [&](const KMDataMeshElem* e) {
      element_point_ids.emplace_back();
      for (int i = 0; i < e->get_corner_nodes_count(); ++i) {
        const KMDataMeshNode* node = e->get_mesh_node(i);
        auto found = ids.find(node);
        if (found == ids.end()) found = ids.emplace(node, newPoint(projectNode(node))).first;
        element_point_ids.back().push_back(found->second);
      }
    };
    if (n == 0) {
      for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(false); it->more();) addElement(it->next());
    } else {
      for (KMDataElemIteratorPtr it = fsm->get_elements(); it->more();) {
        const KMDataMeshElem* e = it->next();
        if (e->get_element_type() == KMDataElem_Face) addElement(e);
      }
    }
    for (TopExp_Explorer v(face, TopAbs_VERTEX); v.More(); v.Next()) {
      gp_XY uv;
      try {
        uv = BRep_Tool::Parameters(TopoDS::Vertex(v.Current()), face).XY();
      } catch (const Standard_Failure&) {
        continue;
      }
      int best = -1;
      double bestD = DBL_MAX;
      for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = (points[i].init_uv - uv).SquareModulus();
        if (d < bestD) {
          bestD = d;
          best = int(i);
        }
      }
      if (best >= 0 && std::find(key_point_ids.begin(), key_point_ids.end(), best) == key_point_ids.end())
        key_point_ids.push_back(best);
    }
  }
  for (const auto& [id, l] : lists)
    for (int p : l) shape_points[id].push_back(&points[std::size_t(p)]);

  Bnd_Box2d box;
  for (const TPointData& p : points) box.Add(gp_Pnt2d(p.init_uv));
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  if (!box.IsVoid()) box.Get(u0, v0, u1, v1);
  if (box.IsVoid() || u1 - u0 <= DBL_MIN || v1 - v0 <= DBL_MIN) {
    Clear();
    Bnd_Box2d vertices;
    for (TopExp_Explorer v(face, TopAbs_VERTEX); v.More(); v.Next()) {
      try {
        vertices.Add(gp_Pnt2d(BRep_Tool::Parameters(TopoDS::Vertex(v.Current()), face)));
      } catch (const Standard_Failure&) {
      }
    }
    double a0 = 0, b0 = 0, a1 = 0, b1 = 0;
    if (!vertices.IsVoid()) vertices.Get(a0, b0, a1, b1);
    if (vertices.IsVoid() || a1 - a0 <= DBL_MIN || b1 - b0 <= DBL_MIN)
      return set_error_type(ET_LOAD_FLAT_FACE);
    return set_error_type(ET_LOAD_UNUSABLE_MESH);
  }
  const double ratio = (u1 - u0) / (v1 - v0);
  for (TPointData& p : points) {
    if (ratio > 3)
      p.init_uv.SetY(p.init_uv.Y() * ratio / 3);
    else if (ratio < 1. / 3)
      p.init_uv.SetX(p.init_uv.X() * 3 / ratio);
    p.init_xyz.SetCoord(p.init_uv.X(), p.init_uv.Y(), 0.);
  }
  if (element_point_ids.empty()) return set_error_type(ET_LOAD_NO_FACES);
  return set_error_type(ET_NONE);
}
