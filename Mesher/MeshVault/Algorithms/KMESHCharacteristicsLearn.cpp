// Learning a mesh pattern from the mesh of a face or of a hexahedral block.

#include <BRep_Tool.hxx>
#include <Extrema_ExtPC.hxx>
#include <Extrema_GenExtPS.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_Surface.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cfloat>
#include <map>

#include "KMDataFace.h"
#include "KMDataPlacement.h"
#include "KMESHBlock.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMesherHelper.h"
#include "KMESHCharacteristics.h"
#include "KMESHCharacteristicsFace.h"

namespace {

// Learns a pattern as points with parametric positions plus elements written as lists of point
// indices. Both Load overloads clear the old pattern, size the points array, hand out its slots in
// the order nodes are met, and then translate elements through a node-to-index map. The face
// overload either walks the bound edges and the face, or, when nodes are not bound to shapes,
// projects every element corner onto the surface. The shell overload places nodes in the unit
// coordinates of a block. The lists in shape_points hold pointers into the points array, so that
// array must not grow once slots are handed out.
template <class Iterator>
bool areNodesBound(Iterator it) {
  // A null or empty iterator falls through to true, so a face without elements counts as bound.
  // Middle nodes are tested too, not just corners.
  while (it && it->more()) {
    const KMDataMeshElem* e = it->next();
    for (int i = 0; i < e->get_number_of_nodes(); ++i) {
      const KMDataMeshNode* n = e->get_mesh_node(i);
      if (!n || n->get_shape_id() <= 0) return false;
    }
  }
  return true;
}

gp_XYZ nodeXYZ(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

/// The (u, v) of the surface point nearest to the node.
gp_XY projectNode(Extrema_GenExtPS& ext, const KMDataMeshNode* n) {
  // Extrema results are numbered from 1, hence the loop from 2 against best = 1. A search without
  // any result gives (0, 0).
  ext.Perform(gp_Pnt(nodeXYZ(n)));
  if (!ext.IsDone() || ext.NbExt() < 1) return gp_XY(0, 0);
  int best = 1;
  for (int i = 2; i <= ext.NbExt(); ++i)
    if (ext.SquareDistance(i) < ext.SquareDistance(best)) best = i;
  double u, v;
  ext.Point(best).Parameter(u, v);
  return gp_XY(u, v);
}

/// The node's stored parameters on the face, when it has them.
bool faceParams(const KMDataMeshNode* n, gp_XY& uv) {
  // The placement type must be checked before the static_cast, as only type 2 is read as a face
  // placement.
  const KMDataPlacementPtr& pos = n->get_placement();
  if (!pos || pos->get_placement_type() != 2) return false;
  const auto* f = static_cast<const KMDataPlacementFace*>(pos.get());
  uv.SetCoord(f->get_user_coefficient(), f->get_visitor_coefficient());
  return true;
}

// Reads the node's parameter on its edge. When the placement is missing or is not of type 1, u
// keeps the caller's value, which the shell overload uses by presetting it to the start of the
// range.
bool edgeParam(const KMDataMeshNode* n, double& u) {
  const KMDataPlacementPtr& pos = n->get_placement();
  if (!pos || pos->get_placement_type() != 1) return false;
  u = static_cast<const KMDataPlacementEdge*>(pos.get())->get_user_coefficient();
  return true;
}

// Copies the nodes into a vector so that callers can count them and walk them again. A null
// submesh gives an empty vector, so the result of a failed lookup can be passed straight in.
std::vector<const KMDataMeshNode*> submeshNodes(const KMESHDataSubmesh* sm) {
  std::vector<const KMDataMeshNode*> nodes;
  if (!sm) return nodes;
  for (KMDataNodeIteratorPtr it = sm->get_volume_nodes(); it && it->more();) nodes.push_back(it->next());
  return nodes;
}

}  // namespace

// Returns the submesh of s if it holds elements or nodes. For an empty shell it turns to the
// parents and takes the first filled one, which is how a shell gets the volumes and inner nodes
// kept on its solid. Null means nothing was found.
KMESHDataSubmesh* KMESHCharacteristics::get_submesh_with_elem(KMESHMesh* mesh,
                                                              const TopoDS_Shape& s) {
  KMESHDataMesh* dm = mesh->get_data_mesh();
  KMESHDataSubmesh* sm = dm->MeshElements(s);
  if (sm && (sm->get_elements_count() > 0 || sm->get_number_of_nodes() > 0)) return sm;
  if (s.ShapeType() == TopAbs_SHELL) {
    for (const TopoDS_Shape& parent : mesh->get_parents_of_subshape(s)) {
      KMESHDataSubmesh* psm = dm->MeshElements(parent);
      if (psm && (psm->get_elements_count() > 0 || psm->get_number_of_nodes() > 0)) return psm;
    }
  }
  return nullptr;
}

// Chooses between two ways of learning. The bound way needs every element node to be assigned to a
// shape and keeps points per vertex, edge and face; the unbound way sees only elements and
// projects their corners. A face with seams is accepted only in the bound way and without
// projection, because one seam node needs two parametric positions.
bool KMESHCharacteristics::Load(KMESHMesh* mesh, const TopoDS_Face& theFace, bool project,
                                TopoDS_Vertex vertex) {
  Clear();
  is_2d = true;
  KMESHDataMesh* dm = mesh->get_data_mesh();
  KMESHMesherHelper helper(*mesh);
  helper.set_subshape(theFace);
  const std::set<int>& seams = helper.get_seam_shape_ids();
  const bool S = !seams.empty();
  const int Q = mesh->get_triangles_count(KMDataOrder_Quadratic) +
                mesh->get_quads_count(KMDataOrder_Quadratic);
  KMESHDataSubmesh* faceSm = dm->MeshElements(theFace);
  const int n = faceSm ? faceSm->get_elements_count() : 0;
  const int N = mesh->get_number_of_faces();
  if (n == 0 && N == 0) return set_error_type(ET_LOAD_NO_FACES);

  TopoDS_Face face = TopoDS::Face(theFace.Oriented(TopAbs_FORWARD));
  std::list<TopoDS_Edge> edges;
  KMESHBlock::get_oriented_edges(face, edges, key_points_per_boundary, vertex);

  // When the face is the whole meshed shape but the mesh has a different number of faces than its
  // submesh, the elements are not tied to the face, so both projection and the unbound way are
  // forced.
  const bool M = mesh->has_shape_to_mesh() && theFace.IsSame(mesh->get_shape_of_mesh());
  bool projection = project, unbound = false;
  if (M && N != n) {
    if (S) return set_error_type(ET_LOAD_UNUSABLE_MESH);
    projection = unbound = true;
  } else {
    // Without a submesh all faces of the mesh are examined. With an empty one the test passes
    // trivially, and the load ends later with an error for lack of elements.
    bool B = faceSm ? areNodesBound(faceSm->get_elements()) : areNodesBound(dm->get_faces_iterator());
    const bool X = project || !B;
    if (S) {
      if (X) return set_error_type(ET_LOAD_UNUSABLE_MESH);
      projection = false;
    } else {
      if (n == 0 && X) return set_error_type(ET_LOAD_UNUSABLE_MESH);
      // An unbound mesh always implies projection here, so the extrema tool is set up for the
      // unbound branch whenever a surface exists.
      projection = X;
      unbound = !B;
    }
  }

  Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  GeomAdaptor_Surface adaptor;
  if (!surface.IsNull()) adaptor.Load(surface);
  Extrema_GenExtPS ext;
  if (projection && !surface.IsNull()) ext.Initialize(adaptor, 20, 20, 1e-5, 1e-5);

  // The numbering is vertices, then edges, then the face, in the same order that applying the
  // pattern expects. The face must therefore be added last.
  if (!unbound) {
    KMESHCharacteristicsFace::map_face_sub_shapes(edges, sub_shape_ids);
    sub_shape_ids.Add(face);
    // Room for every node the face and its boundary can give (a vertex may count twice).
    std::size_t room = submeshNodes(faceSm).size();
    for (const TopoDS_Edge& e : edges) {
      room += submeshNodes(dm->MeshElements(e)).size() + 2 *
              submeshNodes(dm->MeshElements(TopExp::FirstVertex(e))).size();
    }
    // Sized once before any slot is used: the lists store addresses of these points, and a later
    // reallocation would leave them dangling. Unused slots are trimmed at the end.
    points.resize(room + 2);
    std::map<const KMDataMeshNode*, int> mainMap, secondMap;
    int nextId = 0;

    // Wire membership, to find the neighbouring edges of a seam vertex.
    std::vector<TopoDS_Edge> edgeVec(edges.begin(), edges.end());
    std::vector<std::pair<std::size_t, std::size_t>> wireOf;  // [first, end) of each edge's wire
    {
      // Counts of {4, 3} give edges 0 to 3 the range [0, 4) and edges 4 to 6 the range [4, 7).
      std::size_t first = 0;
      for (int count : key_points_per_boundary) {
        for (int k = 0; k < count; ++k) wireOf.emplace_back(first, first + std::size_t(count));
        first += std::size_t(count);
      }
      while (wireOf.size() < edgeVec.size()) wireOf.emplace_back(0, edgeVec.size());
    }

    // Adds the vertex's point to the edge list, creating it only on the first visit. Consecutive
    // edges thus share one point object at their common vertex. The orientation of V picks the
    // map, so that a vertex seen from both sides of a seam can own two points.
    auto takeVertex = [&](TopoDS_Vertex V, const Handle(Geom2d_Curve)& c2, double at,
                          std::list<TPointData*>& edgeList) {
      std::list<TPointData*>& vlist = get_shape_points(V);
      if (vlist.empty()) {
        const std::vector<const KMDataMeshNode*> vn = submeshNodes(dm->MeshElements(V));
        if (!vn.empty()) {
          TPointData& p = points[std::size_t(nextId)];
          key_point_ids.push_back(nextId);
          if (V.Orientation() == TopAbs_REVERSED)
            secondMap[vn.front()] = nextId;
          else
            mainMap[vn.front()] = nextId;
          ++nextId;
          if (projection)
            p.init_uv = projectNode(ext, vn.front());
          else if (!c2.IsNull())
            p.init_uv = c2->Value(at).XY();
          p.init_xyz.SetCoord(p.init_uv.X(), p.init_uv.Y(), 0);
          vlist.push_back(&p);
        }
      }
      if (!vlist.empty()) edgeList.push_back(vlist.front());
    };

    for (std::size_t ei = 0; ei < edgeVec.size(); ++ei) {
      const TopoDS_Edge& E = edgeVec[ei];
      double f = 0, l = 1;
      Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(E, face, f, l);
      const bool forward = E.Orientation() != TopAbs_REVERSED;
      TopoDS_Vertex V1 = TopExp::FirstVertex(E, Standard_True);
      // The last vertex comes out REVERSED; turning it round gives it the same oriented key as the
      // first vertex of the next edge, so both find the same point.
      TopoDS_Vertex V2 = TopoDS::Vertex(TopExp::LastVertex(E, Standard_True).Reversed());
      const int eid = dm->get_index_by_shape(E);
      if (S) {
        if (seams.count(eid)) {
          if (seams.count(-eid) && !forward) {
            V1.Reverse();
            V2.Reverse();
          }
        } else {
          const auto [wFirst, wEnd] = wireOf[ei];
          const std::size_t wn = wEnd - wFirst;
          // Neighbours wrap inside their own wire: for the range [4, 7) and ei = 4, prev is 4 + (0
          // + 3 - 1) % 3 = 6 and next is 5.
          const TopoDS_Edge& prev = edgeVec[wFirst + (ei - wFirst + wn - 1) % wn];
          const TopoDS_Edge& next = edgeVec[wFirst + (ei - wFirst + 1) % wn];
          if (seams.count(-dm->get_index_by_shape(V1)) && prev.Orientation() == TopAbs_REVERSED)
            V1.Reverse();
          if (seams.count(-dm->get_index_by_shape(V2)) && next.Orientation() == TopAbs_REVERSED)
            V2.Reverse();
        }
      }
      std::list<TPointData*>& edgeList = get_shape_points(E);
      takeVertex(V1, c2, forward ? f : l, edgeList);

      // The edge's own nodes, keyed by their parameter.
      const std::vector<const KMDataMeshNode*> en = submeshNodes(dm->MeshElements(E));
      // The ordered map sorts nodes along the curve whatever order the submesh returns. Two nodes
      // with equal parameters collapse into one entry, which the count checks below detect.
      std::map<double, const KMDataMeshNode*> keyed;
      int mediums = 0;
      std::vector<const KMDataMeshNode*> kept;
      for (const KMDataMeshNode* node : en) {
        if (Q != 0 && KMESHMesherHelper::is_middle_node(node, KMDataElem_Face)) {
          ++mediums;
          continue;
        }
        kept.push_back(node);
        double u;
        if (edgeParam(node, u)) keyed.emplace(u, node);
      }
      // True if some kept node has no stored parameter or shares it with another: 5 nodes with 1
      // medium and 3 keys give 4, not 5. All keys are then recomputed from the 3-D curve, so
      // stored and computed parameters never mix.
      if (keyed.size() + std::size_t(mediums) != en.size()) {
        keyed.clear();
        BRepAdaptor_Curve curve(E);
        for (std::size_t c = 0; c < kept.size(); ++c) {
          double key = 0;
          Extrema_ExtPC pc(gp_Pnt(nodeXYZ(kept[c])), curve, f, l, 1e-10);
          if (pc.IsDone()) {
            for (int i = 1; i <= pc.NbExt(); ++i)
              if (pc.IsMin(i)) {
                key = pc.Point(i).Parameter();
                break;
              }
          } else {
            // Falls back to the submesh order. Reversed edges are read from the largest key down,
            // so the keys count down: 3 nodes get 3, 2, 1 and still come out in their original
            // order.
            key = forward ? double(c) : double(kept.size() - c);
          }
          keyed.emplace(key, kept[c]);
        }
      }
      // Coinciding keys remain even after the recomputation, so the nodes cannot be ordered and
      // the partly built pattern is discarded.
      if (keyed.size() + std::size_t(mediums) != en.size()) {
        Clear();
        return set_error_type(ET_LOAD_EDGE_PARAMS);
      }
      // Takes the next slot for an inner edge node. A reversed edge whose negated id is in the
      // seam set files its nodes in secondMap, which leaves the mainMap entry of the same node
      // untouched.
      auto place = [&](double key, const KMDataMeshNode* node) {
        TPointData& p = points[std::size_t(nextId)];
        if (!forward && seams.count(-eid))
          secondMap[node] = nextId;
        else
          mainMap[node] = nextId;
        ++nextId;
        edgeList.push_back(&p);
        if (projection) {
          p.init_uv = projectNode(ext, node);
        } else {
          // Maps the range to 0..1 in the direction of the wire: with f = 2, l = 6 and key 3, t is
          // 0.25, so a forward edge stores 0.25 and a reversed one 0.75.
          const double t = l != f ? (key - f) / (l - f) : 0;
          p.init_u = forward ? t : 1 - t;
          if (!c2.IsNull()) p.init_uv = c2->Value(key).XY();
        }
        p.init_xyz.SetCoord(p.init_uv.X(), p.init_uv.Y(), 0);
      };
      if (forward)
        for (auto it = keyed.begin(); it != keyed.end(); ++it) place(it->first, it->second);
      else
        for (auto it = keyed.rbegin(); it != keyed.rend(); ++it) place(it->first, it->second);

      takeVertex(V2, c2, forward ? l : f, edgeList);

      // Projected points have no curve parameter, so init_u becomes the share of the polyline
      // length: (0, 0), (3, 4), (6, 8) give 0, 0.5, 1. It runs after the second vertex is added,
      // as the total needs both ends. A zero total skips the division.
      if (projection && !edgeList.empty()) {
        double sum = 0;
        const TPointData* prev = nullptr;
        for (TPointData* p : edgeList) {
          if (prev) sum += (p->init_uv - prev->init_uv).Modulus();
          p->init_u = sum;
          prev = p;
        }
        if (sum > DBL_MIN)
          for (TPointData* p : edgeList) p->init_u /= sum;
      }
    }

    if (faceSm && faceSm->get_elements_count() > 0) {
      std::list<TPointData*>& faceList = get_shape_points(face);
      for (const KMDataMeshNode* node : submeshNodes(faceSm)) {
        // Middle nodes get no slot, so they are absent from the maps and drop out of the element
        // definitions below.
        if (Q != 0 && KMESHMesherHelper::is_middle_node(node, KMDataElem_Face)) continue;
        TPointData& p = points[std::size_t(nextId)];
        mainMap[node] = nextId++;
        faceList.push_back(&p);
        if (projection || !faceParams(node, p.init_uv)) p.init_uv = projectNode(ext, node);
        p.init_xyz.SetCoord(p.init_uv.X(), p.init_uv.Y(), 0);
      }
    }

    if (faceSm) {
      for (KMDataElemIteratorPtr it = faceSm->get_elements(); it && it->more();) {
        const KMDataMeshElem* elem = it->next();
        std::list<int> def;
        for (int i = 0; i < elem->get_number_of_nodes(); ++i) {
          const KMDataMeshNode* node = elem->get_mesh_node(i);
          auto m = mainMap.find(node);
          if (m == mainMap.end()) continue;
          int id = m->second;
          auto s2 = secondMap.find(node);
          // The mainMap point is the default; the second one replaces it only if it is strictly
          // nearer to the parameters the helper gives for this element. The reference is the first
          // element node that is not in the seam set.
          if (S && s2 != secondMap.end() && seams.count(-node->get_shape_id())) {
            // A seam node: the side nearer to the element's inner nodes.
            for (int j = 0; j < elem->get_number_of_nodes(); ++j) {
              const KMDataMeshNode* ref = elem->get_mesh_node(j);
              if (seams.count(ref->get_shape_id())) continue;
              const gp_XY uv = helper.get_u12_of_node(face, node, ref);
              if ((points[std::size_t(s2->second)].init_uv - uv).SquareModulus() <
                  (points[std::size_t(id)].init_uv - uv).SquareModulus())
                id = s2->second;
              break;
            }
          }
          def.push_back(id);
        }
        element_point_ids.push_back(std::move(def));
      }
    }
    points.resize(mainMap.size() + secondMap.size());
    border_points_found = true;
  } else {
    // Unbound way: points are numbered in the order elements first mention them. Quads a b c d and
    // b e f c become 0 1 2 3 and 1 4 5 2.
    std::map<const KMDataMeshNode*, int> ids;
    std::vector<const KMDataMeshNode*> order;
    std::vector<const KMDataMeshElem*> elems;
    if (n == 0)
      for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(); it && it->more();)
        elems.push_back(it->next());
    else
      for (KMDataElemIteratorPtr it = faceSm->get_elements(); it && it->more();)
        elems.push_back(it->next());
    for (const KMDataMeshElem* elem : elems) {
      if (elem->get_element_type() != KMDataElem_Face) continue;
      std::list<int> def;
      for (int i = 0; i < elem->get_corner_nodes_count(); ++i) {
        const KMDataMeshNode* node = elem->get_mesh_node(i);
        auto [pos, added] = ids.emplace(node, int(order.size()));
        if (added) order.push_back(node);
        def.push_back(pos->second);
      }
      element_point_ids.push_back(std::move(def));
    }
    points.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      points[i].init_uv = projectNode(ext, order[i]);
      points[i].init_xyz.SetCoord(points[i].init_uv.X(), points[i].init_uv.Y(), 0);
    }
    // Key points are the learnt points nearest to the face's vertices. The explorer meets a vertex
    // once per edge that uses it, hence the check against adding an index twice. This branch fills
    // no shape lists and does not set border_points_found.
    for (TopExp_Explorer v(face, TopAbs_VERTEX); v.More() && !points.empty(); v.Next()) {
      const gp_XY uv = BRep_Tool::Parameters(TopoDS::Vertex(v.Current()), face).XY();
      std::size_t best = 0;
      for (std::size_t i = 1; i < points.size(); ++i)
        if ((points[i].init_uv - uv).SquareModulus() < (points[best].init_uv - uv).SquareModulus())
          best = i;
      if (std::find(key_point_ids.begin(), key_point_ids.end(), int(best)) == key_point_ids.end())
        key_point_ids.push_back(int(best));
    }
  }

  // The points are learnt on the forward face; the elements of a reversed face run the other
  // way round on it, and are turned so that the pattern keeps the side the mesh looks to.
  if (theFace.Orientation() == TopAbs_REVERSED)
    for (std::list<int>& def : element_point_ids)
      if (!def.empty()) std::reverse(std::next(def.begin()), def.end());

  // Extents of the points, then of the face when the points are flat.
  double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
  for (const TPointData& p : points) {
    uMin = std::min(uMin, p.init_uv.X());
    uMax = std::max(uMax, p.init_uv.X());
    vMin = std::min(vMin, p.init_uv.Y());
    vMax = std::max(vMax, p.init_uv.Y());
  }
  // A pattern with no width or height cannot be scaled, and ratio below would divide by zero. The
  // face's own vertices are then measured just to choose the error: a flat face, or a mesh that
  // does not fit a good face.
  if (points.empty() || uMax - uMin <= DBL_MIN || vMax - vMin <= DBL_MIN) {
    Clear();
    double fu0 = 1e300, fu1 = -1e300, fv0 = 1e300, fv1 = -1e300;
    for (TopExp_Explorer v(face, TopAbs_VERTEX); v.More(); v.Next()) {
      const gp_Pnt2d uv = BRep_Tool::Parameters(TopoDS::Vertex(v.Current()), face);
      fu0 = std::min(fu0, uv.X());
      fu1 = std::max(fu1, uv.X());
      fv0 = std::min(fv0, uv.Y());
      fv1 = std::max(fv1, uv.Y());
    }
    // Written as a negated comparison, so a face without vertices, whose extents stay inverted,
    // also counts as flat.
    if (!(fu1 - fu0 > DBL_MIN) || !(fv1 - fv0 > DBL_MIN)) return set_error_type(ET_LOAD_FLAT_FACE);
    return set_error_type(ET_LOAD_UNUSABLE_MESH);
  }
  // Evens out strongly stretched patterns. Extents 12 by 2 give ratio 6, so V is doubled and the
  // ratio becomes 3; the other branch also ends with a U extent three times that of V.
  const double ratio = (uMax - uMin) / (vMax - vMin);
  for (TPointData& p : points) {
    if (ratio > 3)
      p.init_uv.SetY(p.init_uv.Y() * ratio / 3);
    else if (ratio < 1. / 3)
      p.init_uv.SetX(p.init_uv.X() * 3 / ratio);
    p.init_xyz.SetCoord(p.init_uv.X(), p.init_uv.Y(), 0);
  }
  if (element_point_ids.empty()) return set_error_type(ET_LOAD_NO_FACES);
  return set_error_type(ET_NONE);
}

// Learns a block pattern. Nodes are taken by block sub-shape number, vertices first, and each gets
// coordinates in 0..1 along the block's three axes, from which applying recomputes its position in
// another block.
bool KMESHCharacteristics::Load(KMESHMesh* mesh, const TopoDS_Shell& shell) {
  Clear();
  is_2d = false;
  const int Q = mesh->get_volumes_count(KMDataOrder_Quadratic);
  KMESHBlock block;
  if (!restoreOutwardBlock(block, shell, TopoDS_Vertex(), TopoDS_Vertex()))
    return set_error_type(ET_LOAD_NOT_BLOCK);

  // An upper bound only, since middle and repeated nodes are skipped below. It is reserved at once
  // to keep the stored point addresses valid.
  std::size_t total = 0;
  for (int j = 1; j <= sub_shape_ids.Extent(); ++j)
    total += submeshNodes(get_submesh_with_elem(mesh, sub_shape_ids.FindKey(j))).size();
  points.resize(total);
  std::map<const KMDataMeshNode*, int> ids;
  int nextId = 0;
  for (int j = 1; j <= sub_shape_ids.Extent(); ++j) {
    const TopoDS_Shape& s = sub_shape_ids.FindKey(j);
    // The shell's own nodes are those of its solid; the faces' nodes are not taken twice.
    const std::vector<const KMDataMeshNode*> nodes = submeshNodes(get_submesh_with_elem(mesh, s));
    std::list<TPointData*>& list = shape_points[j];
    double f = 0, l = 1;
    bool reversedEdge = false;
    if (KMESHBlock::is_edge_id(j)) {
      BRep_Tool::Range(TopoDS::Edge(s), f, l);
      // The block's vertices are kept FORWARD, and an edge's last vertex is REVERSED in it.
      reversedEdge = !KMESHBlock::is_upwind_edge(TopoDS::Edge(s), sub_shape_ids);
    }
    for (const KMDataMeshNode* node : nodes) {
      if (Q != 0 && KMESHMesherHelper::is_middle_node(node, KMDataElem_Volume)) continue;
      if (ids.count(node)) continue;
      TPointData& p = points[std::size_t(nextId)];
      ids[node] = nextId;
      if (j <= 8) key_point_ids.push_back(nextId);
      ++nextId;
      list.push_back(&p);
      p.xyz = nodeXYZ(node);
      p.init_xyz.SetCoord(0, 0, 0);
      if (j <= KMESHBlock::ID_E11z) {
        // Vertices and edges get exact coordinates: positive components of the shape parameter
        // become 1 and the others stay 0. On an edge, the running coordinate is then replaced by
        // the node's position.
        const gp_XYZ& sp = KMESHBlock::get_shape_param(j);
        for (int k = 1; k <= 3; ++k)
          if (sp.Coord(k) > 0) p.init_xyz.SetCoord(k, 1);
        if (KMESHBlock::is_edge_id(j)) {
          double u = f;
          edgeParam(node, u);
          // With the range 0..10 and u = 3, t is 0.3, and an edge running against the block axis
          // stores 0.7.
          const double t = l != f ? (u - f) / (l - f) : 0;
          p.init_xyz.SetCoord(KMESHBlock::get_coord_index(j), reversedEdge ? 1 - t : t);
        }
      } else if (!block.calculate_coefficients(gp_Pnt(p.xyz), p.init_xyz, j, gp_XYZ(-1, -1, -1))) {
        return set_error_type(ET_LOAD_BLOCK_PARAMS);
      }
    }
  }
  points.resize(std::size_t(nextId));
  if (KMESHDataSubmesh* sm = get_submesh_with_elem(mesh, shell)) {
    for (KMDataElemIteratorPtr it = sm->get_elements(); it && it->more();) {
      const KMDataMeshElem* elem = it->next();
      std::list<int> def;
      for (int i = 0; i < elem->get_corner_nodes_count(); ++i) {
        auto m = ids.find(elem->get_mesh_node(i));
        def.push_back(m == ids.end() ? 0 : m->second);
      }
      element_point_ids.push_back(std::move(def));
    }
  }
  // The shape lists were filled directly by block number, so the border needs no search later.
  border_points_found = true;
  return set_error_type(ET_NONE);
}
