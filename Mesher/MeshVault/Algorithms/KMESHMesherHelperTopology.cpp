// Queries on the shape being meshed and on the mesh built on it: sub-shape counts and
// orientations, ancestors, shared parents, edge vertices and angles, block shapes, the node
// columns of a structured face mesh and the fold test of a face mesh.

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <algorithm>
#include <cmath>

#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataPlacement.h"
#include "KMESHBlock.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMesherHelper.h"
#include "KMESHSubmesh.h"

// Copies the coordinates, so the point does not follow a node that moves later. The element must
// be a node, as the cast does not check it; null leaves the point at the origin.
KMESHNodePoint::KMESHNodePoint(const KMDataMeshElem* element) : gp_XYZ(0., 0., 0.) {
  if (!element) return;
  const auto* n = static_cast<const KMDataMeshNode*>(element);
  SetCoord(n->X(), n->Y(), n->Z());
  node = n;
}

namespace {

/// The distinct ancestors of one shape that have one type, in the order of the mesh's list.
class TAncestorsIterator : public KMESHShapeIterator {
 public:
  // The constructor tests the first ancestor itself, because advance steps forward before it
  // looks. Iterators into the mesh's list are kept, so that list has to outlive this object
  // unchanged.
  TAncestorsIterator(const NCollection_List<TopoDS_Shape>& ancestors, TopAbs_ShapeEnum type)
      : current(ancestors.cbegin()), end(ancestors.cend()), type(type) {
    if (current != end && current->ShapeType() == type)
      returned.Add(*current);
    else
      advance();
  }
  bool more() override { return current != end; }
  const TopoDS_Shape* next() override {
    if (current == end) return nullptr;  // past the last ancestor
    previous = current;
    advance();
    return &*previous;
  }

 private:
  void advance() {
    if (current == end) return;
    for (++current; current != end; ++current)
      if (current->ShapeType() == type && returned.Add(*current)) return;
  }
  NCollection_List<TopoDS_Shape>::const_iterator current;
  NCollection_List<TopoDS_Shape>::const_iterator previous;
  NCollection_List<TopoDS_Shape>::const_iterator end;
  TopAbs_ShapeEnum type;
  TopTools_MapOfShape returned;
};

// INTERNAL and EXTERNAL carry over to all sub-shapes during exploration and would hide their
// FORWARD and REVERSED marks. REVERSED itself is kept.
TopoDS_Shape asForward(const TopoDS_Shape& s) {
  if (s.Orientation() == TopAbs_INTERNAL || s.Orientation() == TopAbs_EXTERNAL)
    return s.Oriented(TopAbs_FORWARD);
  return s;
}

}  // namespace

// A shared sub-shape counts once with unique and once per use without it: for a box, 12 edges
// against 24.
int KMESHMesherHelper::get_number_of_subshapes(const TopoDS_Shape& shape, TopAbs_ShapeEnum type,
                                               bool unique) {
  if (shape.IsNull()) return 0;
  if (unique) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, type, map);
    return map.Extent();
  }
  int n = 0;
  for (TopExp_Explorer e(shape, type); e.More(); e.Next()) ++n;
  return n;
}

// Gives the orientation at the first match, so a seam edge, which the face holds twice, reports
// only one of its two. -1 means not found or null input.
int KMESHMesherHelper::get_orientation_of_subshape(const TopoDS_Shape& shape,
                                                   const TopoDS_Shape& sub) {
  if (shape.IsNull() || sub.IsNull()) return -1;
  for (TopExp_Explorer e(asForward(shape), sub.ShapeType()); e.More(); e.Next())
    if (e.Current().IsSame(sub)) return int(e.Current().Orientation());
  return -1;
}

bool KMESHMesherHelper::is_closed_edge(const TopoDS_Edge& edge) {
  if (edge.IsNull()) return false;
  TopoDS_Vertex v1, v2;
  TopExp::Vertices(TopoDS::Edge(asForward(edge)), v1, v2);
  return !v1.IsNull() && v1.IsSame(v2);
}

int KMESHMesherHelper::get_parents_count(const TopoDS_Shape& shape, const KMESHMesh& mesh,
                                         TopAbs_ShapeEnum type) {
  TopTools_MapOfShape seen;
  for (const TopoDS_Shape& a : mesh.get_parents_of_subshape(shape))
    if (type == TopAbs_SHAPE || a.ShapeType() == type) seen.Add(a);
  return seen.Extent();
}

// TopAbs_SHAPE is no wildcard here, unlike in get_parents_count: no ancestor has that type, so the
// iterator would be empty.
PShapeIteratorPtr KMESHMesherHelper::get_parents_of_subshape(const TopoDS_Shape& shape,
                                                             const KMESHMesh& mesh,
                                                             TopAbs_ShapeEnum type) {
  return PShapeIteratorPtr(new TAncestorsIterator(mesh.get_parents_of_subshape(shape), type));
}

// Judges a compound by its first child alone. recursive opens just one more level, since the inner
// call passes false; TopAbs_SHAPE reports a null shape or an empty compound.
TopAbs_ShapeEnum KMESHMesherHelper::GetGroupType(const TopoDS_Shape& shape, bool recursive) {
  if (shape.IsNull()) return TopAbs_SHAPE;
  if (shape.ShapeType() != TopAbs_COMPOUND) return shape.ShapeType();
  TopoDS_Iterator it(shape);
  if (!it.More()) return TopAbs_SHAPE;
  return recursive ? GetGroupType(it.Value(), false) : it.Value().ShapeType();
}

TopoDS_Shape KMESHMesherHelper::get_shared_parent(const TopoDS_Shape& s1, const TopoDS_Shape& s2,
                                                  const KMESHMesh& mesh, TopAbs_ShapeEnum type) {
  if (s1.IsNull() || s2.IsNull()) return TopoDS_Shape();
  for (PShapeIteratorPtr it = get_parents_of_subshape(s1, mesh, type); it->more();) {
    const TopoDS_Shape* parent = it->next();
    if (is_subshape(s2, *parent)) return *parent;
  }
  return TopoDS_Shape();
}

// The start vertex is FORWARD in its edge and the end vertex REVERSED. With cumOrientation the
// edge's own orientation is applied first, so for a reversed edge the two change places. The
// result is null if no vertex matches.
TopoDS_Vertex KMESHMesherHelper::get_edge_vertex(bool last, TopoDS_Edge edge,
                                                 bool cumOrientation) {
  if (edge.IsNull()) return TopoDS_Vertex();
  edge = TopoDS::Edge(asForward(edge));
  const TopAbs_Orientation wanted = last ? TopAbs_REVERSED : TopAbs_FORWARD;
  for (TopoDS_Iterator it(edge, cumOrientation, Standard_True); it.More(); it.Next())
    if (it.Value().ShapeType() == TopAbs_VERTEX && it.Value().Orientation() == wanted)
      return TopoDS::Vertex(it.Value());
  return TopoDS_Vertex();
}

bool KMESHMesherHelper::is_block_shape(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return false;
  TopExp_Explorer shells(shape, TopAbs_SHELL);
  if (!shells.More()) return false;
  const TopoDS_Shell shell = TopoDS::Shell(shells.Current());
  shells.Next();
  if (shells.More()) return false;
  KMESHBlock::TShapeMap map;
  try {
    return KMESHBlock::find_block_shapes(shell, TopoDS_Vertex(), TopoDS_Vertex(), map);
  } catch (const Standard_Failure&) {
    return false;
  }
}

double KMESHMesherHelper::get_angle_of_edges(const TopoDS_Edge& e1, const TopoDS_Edge& e2,
                                             const TopoDS_Face& face, const TopoDS_Vertex& vertex,
                                             gp_Vec* faceNormal) {
  // Far outside the range of -pi to pi, so a caller can tell failure from an angle.
  const double failed = 1e+100;
  if (e1.IsNull() || e2.IsNull() || face.IsNull() || vertex.IsNull()) return failed;
  try {
    double f1 = 0., l1 = 0., f2 = 0., l2 = 0., pf = 0., pl = 0.;
    Handle(Geom_Curve) c1 = BRep_Tool::Curve(e1, f1, l1);
    Handle(Geom_Curve) c2 = BRep_Tool::Curve(e2, f2, l2);
    if (c1.IsNull() || c2.IsNull()) return failed;
    Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e1, face, pf, pl);
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    if (pc.IsNull() || surface.IsNull()) return failed;
    const double u1 = BRep_Tool::Parameter(vertex, e1);
    const double u2 = BRep_Tool::Parameter(vertex, e2);

    gp_Vec normal;
    double u = u1;
    // The surface normal can vanish at the vertex, as at the tip of a cone. The search then walks
    // along e1, away from the nearer end, in steps of a thousandth of its range: for a range of 0
    // to 5 and u1 at 5, the step is -0.005 and the eleventh and last try is at 4.95.
    const double step = (l1 - f1) / 1000. * (std::fabs(u1 - f1) <= std::fabs(l1 - u1) ? 1. : -1.);
    bool found = false;
    for (int attempt = 0; attempt <= 10 && !found; ++attempt, u += step) {
      gp_Pnt p;
      gp_Vec du, dv;
      const gp_Pnt2d uv = pc->Value(u);
      surface->D1(uv.X(), uv.Y(), p, du, dv);
      normal = du ^ dv;
      found = normal.SquareMagnitude() >= 1e-25;
    }
    if (!found) return failed;
    // The sign of the angle depends on this normal, so it must follow the face orientation. It is
    // handed out without being scaled to unit length.
    if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
    if (faceNormal) *faceNormal = normal;

    auto tangent = [](const Handle(Geom_Curve)& c, double t, const TopoDS_Edge& e) {
      gp_Pnt p;
      gp_Vec d;
      c->D1(t, p, d);
      if (e.Orientation() == TopAbs_REVERSED) d.Reverse();
      return d;
    };
    double a = tangent(c1, u1, e1).AngleWithRef(tangent(c2, u2, e2), normal);
    // Close to pi the tangents are nearly opposite and rounding can flip the sign. Tangents taken
    // 1e-7 inside both edges let their curvature decide instead.
    if (std::fabs(a) >= 3.1101767270538954) {
      auto away = [](double t, double f, double l) {
        return std::fabs(t - f) < std::fabs(l - t) ? 1e-7 : -1e-7;
      };
      a = tangent(c1, u1 + away(u1, f1, l1), e1)
              .AngleWithRef(tangent(c2, u2 + away(u2, f2, l2), e2), normal);
    }
    return a;
  } catch (const Standard_Failure&) {
    return failed;
  }
}

bool KMESHMesherHelper::is_all_elem_same_shape(const KMESHDataSubmesh* sm,
                                               KMDataGeometryType type, bool ifNoSubmesh) {
  // Only a missing sub-mesh uses the fallback; an existing one without elements gives true.
  if (!sm) return ifNoSubmesh;
  for (KMDataElemIteratorPtr it = sm->get_elements(); it->more();)
    if (it->next()->GetGeomType() != type) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Node columns

namespace {

double edgeParam(const KMDataMeshNode* n) {
  const KMDataPlacementPtr& p = n->get_placement();
  if (p && p->get_placement_type() == 1)
    return static_cast<const KMDataPlacementEdge*>(p.get())->get_user_coefficient();
  return 0.;
}

/// The corner nodes of a data sub-mesh, with their parameters, medium nodes left out.
std::vector<std::pair<double, const KMDataMeshNode*>> cornerNodes(const KMESHDataSubmesh* sm) {
  std::vector<std::pair<double, const KMDataMeshNode*>> nodes;
  for (KMDataNodeIteratorPtr it = sm->get_volume_nodes(); it->more();) {
    const KMDataMeshNode* n = it->next();
    if (!KMESHMeshEditor::is_middle_node(n, KMDataElem_Edge)) nodes.emplace_back(edgeParam(n), n);
  }
  std::sort(nodes.begin(), nodes.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return nodes;
}

const KMDataMeshNode* singleNode(const KMESHDataSubmesh* sm) {
  if (!sm || sm->get_number_of_nodes() != 1) return nullptr;
  KMDataNodeIteratorPtr it = sm->get_volume_nodes();
  return it->more() ? it->next() : nullptr;
}

}  // namespace

// Rebuilds the node grid of a structured face. The key is the position along the base edge scaled
// to 0 to 1, and each column runs from the base to the opposite edge. Any irregularity gives false
// with the map left empty.
bool KMESHMesherHelper::restore_node_columns(TParam2ColumnMap& columns, const TopoDS_Face& face,
                                             const TopoDS_Edge& baseEdge,
                                             KMESHDataMesh* dm) {
  columns.clear();
  if (face.IsNull() || baseEdge.IsNull() || !dm) return false;
  TopoDS_Vertex v0, v1;
  TopExp::Vertices(baseEdge, v0, v1);
  // The map holds a seam edge once, so the side face of a cylinder has three edges here instead of
  // four.
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(face, TopAbs_EDGE, edges);
  if (edges.Extent() > 4) return false;
  TopoDS_Edge top, side1, side2;
  TopoDS_Vertex far;
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge& e = TopoDS::Edge(edges(i));
    if (e.IsSame(baseEdge)) continue;
    TopoDS_Vertex a, b;
    TopExp::Vertices(e, a, b);
    if (a.IsSame(v0) || b.IsSame(v0)) {
      side1 = e;
      far = b.IsSame(v0) ? a : b;
    } else if (a.IsSame(v1) || b.IsSame(v1)) {
      side2 = e;
    } else {
      top = e;
    }
  }
  // On a closed base both ends are one vertex, and the seam serves as left and right side.
  if (side2.IsNull() && v0.IsSame(v1)) side2 = side1;
  if (edges.Extent() != 4 && !(edges.Extent() == 3 && v0.IsSame(v1))) return false;
  if (top.IsNull() || side1.IsNull() || side2.IsNull()) return false;

  const KMESHDataSubmesh* fsm = dm->MeshElements(face);
  const KMESHDataSubmesh* bsm = dm->MeshElements(baseEdge);
  const KMESHDataSubmesh* tsm = dm->MeshElements(top);
  const KMESHDataSubmesh* s1sm = dm->MeshElements(side1);
  const KMESHDataSubmesh* s2sm = dm->MeshElements(side2);
  const KMDataMeshNode* n0 = singleNode(dm->MeshElements(v0));
  const KMDataMeshNode* n1 = singleNode(dm->MeshElements(v1));
  const KMDataMeshNode* nFar = singleNode(dm->MeshElements(far));
  if (!fsm || !bsm || !tsm || !s1sm || !s2sm || !n0 || !n1 || !nFar) return false;
  const int baseCount = bsm->get_number_of_nodes(), sideCount = s1sm->get_number_of_nodes();
  if (tsm->get_number_of_nodes() != baseCount || s2sm->get_number_of_nodes() != sideCount)
    return false;
  bool quadratic = false;
  for (KMDataElemIteratorPtr it = fsm->get_elements(); it->more();)
    if (it->next()->is_quadratic_element()) quadratic = true;
  // In a linear mesh the inner nodes are the product of the two counts: 3 on the base and 2 on the
  // side give 6. Medium nodes break this rule, so a quadratic face is judged later by its columns.
  if (!quadratic && fsm->get_number_of_nodes() != sideCount * baseCount) return false;
  // Ends included and medium nodes excluded. A quadratic side of three segments has 2 inner
  // corners and 3 medium nodes: 5 + 2 - 2 - 1 = 4 corners.
  const std::size_t L = std::size_t(quadratic ? sideCount + 2 - sideCount / 2 - 1 : sideCount + 2);
  const std::size_t K = std::size_t(quadratic ? baseCount + 2 - baseCount / 2 - 1 : baseCount + 2);

  double f = 0., l = 0.;
  BRep_Tool::Range(baseEdge, f, l);
  if (l == f) return false;
  columns[0.0].push_back(n0);
  columns[1.0].push_back(n1);
  // With a range of 2 to 6, a node at 3 gets the key 0.25. Nodes with equal keys fall into one
  // column, and the size test below then rejects the mesh.
  for (const auto& [u, n] : cornerNodes(bsm)) columns[(u - f) / (l - f)].push_back(n);
  if (columns.size() != K) {
    columns.clear();
    return false;
  }
  for (const auto& [key, column] : columns)
    if (column.size() != 1) {
      columns.clear();
      return false;
    }

  // The first column rises along the first side edge, away from V0.
  std::vector<const KMDataMeshNode*>& first = columns.begin()->second;
  auto sideNodes = cornerNodes(s1sm);
  // Sorted by the parameter of side1, which may run towards v0; then the order is turned round.
  if (!TopExp::FirstVertex(side1).IsSame(v0)) std::reverse(sideNodes.begin(), sideNodes.end());
  for (const auto& [u, n] : sideNodes) first.push_back(n);
  first.push_back(nFar);
  if (first.size() != L) {
    columns.clear();
    return false;
  }

  TIDSortedElemSet faces, used;
  for (KMDataElemIteratorPtr it = fsm->get_elements(); it->more();) faces.insert(it->next());
  // Nodes that already have a place: the whole first column and the base of each other one. A
  // corner missing from this set is therefore the next node of the current column.
  std::set<const KMDataMeshNode*> placed(first.begin(), first.end());
  for (auto& [key, column] : columns) placed.insert(column.front());

  const std::vector<const KMDataMeshNode*>* prev = &first;
  for (auto it = std::next(columns.begin()); it != columns.end(); ++it) {
    std::vector<const KMDataMeshNode*>& column = it->second;
    // On a closed base, the last column starts at the node of the first, so it consists of nodes
    // already placed.
    const bool closesRing = column.front() == first.front();
    std::size_t ip = 0;
    while (true) {
      // The face on the link between the previous column at height ip and the top of this one is
      // the next to pass. With quadrangles and L of 3, two faces add two nodes, ip goes to 2, and
      // no unused face is left on the last link, which ends the column.
      const KMDataMeshElem* e =
          KMESHMeshEditor::FindFaceInSet((*prev)[ip], column.back(), faces, used);
      if (!e) break;
      const int corners = e->get_corner_nodes_count();
      if (corners > 4) {
        columns.clear();
        return false;
      }
      used.insert(e);
      const KMDataMeshNode* fresh = nullptr;
      // Here the next node cannot be recognised as unplaced, so the expected node of the first
      // column is looked up in the face.
      if (closesRing && column.size() < first.size() &&
          e->get_mesh_node_index(first[column.size()]) >= 0) {
        fresh = first[column.size()];
      } else {
        for (int i = 0; i < corners && !fresh; ++i)
          if (!placed.count(e->get_mesh_node(i))) fresh = e->get_mesh_node(i);
      }
      if (fresh) {
        column.push_back(fresh);
        placed.insert(fresh);
        if (column.size() > L) {
          columns.clear();
          return false;
        }
        // A quadrangle climbs both columns at once; a triangle with a new node climbs only this
        // one.
        if (corners == 4 && ip + 1 < prev->size()) ++ip;
      } else if (corners == 3 && ip + 1 < prev->size() &&
                 e->get_mesh_node_index((*prev)[ip + 1]) >= 0) {
        // A triangle without a new node leans on the previous column and climbs only there.
        ++ip;
      } else {
        columns.clear();
        return false;
      }
    }
    if (column.size() != L) {
      columns.clear();
      return false;
    }
    prev = &column;
  }
  return true;
}

// Elements of an unfolded mesh all turn the same way in the parameter space of the face; a fold
// shows as an area of opposite sign.
bool KMESHMesherHelper::is_2d_mesh_distorted(KMESHSubmesh* sm, bool checkUV) {
  if (!sm) return false;
  const TopoDS_Shape& shape = sm->get_subshape();
  if (shape.IsNull() || shape.ShapeType() != TopAbs_FACE) return false;
  const TopoDS_Face& face = TopoDS::Face(shape);
  KMESHMesherHelper helper(*sm->get_father());
  helper.set_subshape(face);
  const KMESHDataSubmesh* data = sm->get_submesh_database();
  if (!data || data->get_elements_count() == 0) return false;
  const std::set<int>& seams = helper.get_seam_shape_ids();
  const std::set<int>& degenerated = helper.get_degenerated_shape_ids();
  double previous = 0.;
  for (KMDataElemIteratorPtr it = data->get_elements(); it->more();) {
    const KMDataMeshElem* e = it->next();
    std::vector<const KMDataMeshNode*> corners;
    for (int i = 0; i < e->get_corner_nodes_count(); ++i) corners.push_back(e->get_mesh_node(i));
    bool skip = false;
    const KMDataMeshNode* reference = nullptr;
    for (const KMDataMeshNode* n : corners) {
      // A node on a degenerated edge has no unique parameters, so its element is left out.
      if (degenerated.count(n->get_shape_id())) skip = true;
      // A corner off the seam fixes the side for the others; an element with all corners on the
      // seam gives no such hint and is skipped.
      if (!reference && !seams.empty() && !seams.count(n->get_shape_id())) reference = n;
    }
    if (skip || (!seams.empty() && !reference)) continue;
    bool ok = true;
    std::vector<gp_XY> uv;
    for (const KMDataMeshNode* n : corners)
      uv.push_back(helper.get_u12_of_node(face, n, reference, checkUV ? &ok : nullptr));
    double area = 0.;
    // Sums the triangles that fan out from corner 0, each as twice its signed area. The unit
    // square taken counter-clockwise gives -1 - 1 = -2, so only a change of sign has a meaning,
    // not the sign itself.
    for (std::size_t i = 1; i + 1 < uv.size(); ++i)
      area += (uv[i + 1].X() - uv[0].X()) * (uv[i].Y() - uv[0].Y()) -
              (uv[i + 1].Y() - uv[0].Y()) * (uv[i].X() - uv[0].X());
    if (previous * area < 0.) return true;
    // An element of zero area tells no orientation: the reference stays the last one that did.
    if (area != 0.) previous = area;
  }
  return false;
}
