// Medium and central nodes of quadratic elements: found in the link maps, placed on the curve
// or the surface they belong to, shared by the neighbouring elements.

#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom_Curve.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <cmath>
#include <vector>

#include "KMDataMeshNode.h"
#include "KMDataPlacement.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMesherHelper.h"

namespace {

// A node without a placement counts as 3, which makes get_middle_node_index give up on a support.
// The callers treat 0 as on a vertex, 1 as on an edge and 2 as on a face.
int placementType(const KMDataMeshNode* n) {
  const KMDataPlacementPtr& p = n->get_placement();
  return p ? p->get_placement_type() : 3;
}

gp_XYZ xyz(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

// Curves and surfaces fetched together with a location are in their own frame, so a point
// evaluated on them has to go through here before it becomes a node position.
gp_Pnt located(const gp_Pnt& p, const TopLoc_Location& loc) {
  return loc.IsIdentity() ? p : p.Transformed(loc.Transformation());
}

// The surface a trimmed one is cut from: it tells the periods.
Handle(Geom_Surface) untrimmed(Handle(Geom_Surface) s) {
  // A null surface falls straight through and comes back null, which both callers test for.
  while (!s.IsNull()) {
    Handle(Geom_RectangularTrimmedSurface) trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(s);
    if (trimmed.IsNull()) break;
    s = trimmed->BasisSurface();
  }
  return s;
}

// The parameters of the nodes of one face brought into one period of a periodic surface,
// that of the first: a node on the seam may come with either end of the period, and a mean
// over both ends lies on the far side of the surface. The first keeps its own.
void intoOnePeriod(const TopoDS_Face& face, std::vector<gp_XY>& uv) {
  Handle(Geom_Surface) s = untrimmed(BRep_Tool::Surface(face));
  if (s.IsNull() || uv.empty()) return;
  for (std::size_t i = 1; i < uv.size(); ++i) {
    // With period 6.283, a first u of 0.1 and another of 6.2, the shift is -6.283 and the second
    // becomes -0.083. Their mean is then about 0.01, beside both nodes, instead of 3.15 on the
    // opposite side.
    if (s->IsUPeriodic()) uv[i].SetX(uv[i].X() + ShapeAnalysis::AdjustByPeriod(uv[i].X(), uv[0].X(), s->UPeriod()));
    if (s->IsVPeriodic()) uv[i].SetY(uv[i].Y() + ShapeAnalysis::AdjustByPeriod(uv[i].Y(), uv[0].Y(), s->VPeriod()));
  }
}

// A parameter pair moved by whole periods into the surface's own range.
gp_XY inBounds(const TopoDS_Face& face, gp_XY uv) {
  Handle(Geom_Surface) s = untrimmed(BRep_Tool::Surface(face));
  if (s.IsNull()) return uv;
  double u1, u2, v1, v2;
  s->Bounds(u1, u2, v1, v2);
  // A mean taken after intoOnePeriod may fall outside the range: on [0, 6.283] a u of -0.083 is
  // moved up to 6.2. A direction without a period is left as it is.
  if (s->IsUPeriodic()) uv.SetX(uv.X() + ShapeAnalysis::AdjustToPeriod(uv.X(), u1, u2));
  if (s->IsVPeriodic()) uv.SetY(uv.Y() + ShapeAnalysis::AdjustToPeriod(uv.Y(), v1, v2));
  return uv;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Links

const KMDataMeshNode* KMESHMesherHelper::get_middle_node(const KMDataMeshNode* n1,
                                                         const KMDataMeshNode* n2, bool force3d,
                                                         TopAbs_ShapeEnum expectedSupport) {
  if (!n1 || !n2) return nullptr;
  auto known = links.find(KMESHPairedNodes(n1, n2));
  // A link met before gives back its node whatever force3d and expectedSupport say this time. This
  // is how neighbouring elements come to share one medium node.
  if (known != links.end()) return known->second;
  // After the swap n1 is off the seam unless both ends lie on it.
  if (seam_shape_ids.count(n1->get_shape_id())) std::swap(n1, n2);

  KMESHDataMesh* dm = get_data_mesh();
  const bool currentIsEdge = !subshape.IsNull() && subshape.ShapeType() == TopAbs_EDGE;
  // While an edge is the current sub-shape, it is taken as the support without looking at where
  // the two nodes lie.
  const std::pair<int, TopAbs_ShapeEnum> support =
      get_middle_node_index(n1, n2, currentIsEdge, expectedSupport);
  // The flags must start true, because the face query can clear them but does not set them. With
  // force3d they are not passed at all, as the result is the straight middle anyway.
  bool ok1 = true, ok2 = true;
  gp_XY uv1(0, 0), uv2(0, 0);
  double u1 = 0., u2 = 0.;
  TopoDS_Face face;
  TopoDS_Edge edge;
  // The range test drops the -1 that stands for no support. What follows depends on the type of
  // the shape stored under the index, not on the type in the pair; any type but face or edge
  // leaves both null.
  if (support.first > 0 && support.first <= dm->get_number_of_shapes()) {
    const TopoDS_Shape& s = dm->get_shape_by_index(support.first);
    if (!s.IsNull() && s.ShapeType() == TopAbs_FACE) face = TopoDS::Face(s);
    if (!s.IsNull() && s.ShapeType() == TopAbs_EDGE) edge = TopoDS::Edge(s);
  }
  if (!face.IsNull()) {
    uv1 = get_u12_of_node(face, n1, n2, force3d ? nullptr : &ok1);
    uv2 = get_u12_of_node(face, n2, n1, force3d ? nullptr : &ok2);
  } else if (!edge.IsNull()) {
    // Ends on two different edges have no common parameter range on the support edge, so the
    // search moves to the edges of both nodes. That method records the link itself.
    if (placementType(n1) == 1 && placementType(n2) == 1 &&
        n1->get_shape_id() != n2->get_shape_id())
      return get_middle_node_on_wire(n1, n2, force3d);
    try {
      u1 = get_u1_of_node(edge, n1, n2, force3d ? nullptr : &ok1);
      u2 = get_u1_of_node(edge, n2, n1, force3d ? nullptr : &ok2);
    } catch (const Standard_Failure&) {
      return get_middle_node_on_wire(n1, n2, force3d);
    }
  }
  // Built after the possible swap, and used by every insertion below.
  const KMESHPairedNodes key(n1, n2);
  // If either end's parameters failed the check, the code drops to the straight middle at the end,
  // just as with force3d.
  if (!force3d && ok1 && ok2) {
    if (!face.IsNull()) {
      const int fid = support.first;
      // A degenerated edge is a single point in space, so one parameter of a node on it is
      // arbitrary and is copied from the other end. With the pole at u = 0 and the other node at u
      // = 2, the middle must be sought at u = 2; the plain mean, 1, would leave the meridian.
      if (degenerated_shape_ids.count(n1->get_shape_id())) {
        if (period_flags & 1)
          uv1.SetX(uv2.X());
        else
          uv1.SetY(uv2.Y());
      } else if (degenerated_shape_ids.count(n2->get_shape_id())) {
        if (period_flags & 1)
          uv2.SetX(uv1.X());
        else
          uv2.SetY(uv1.Y());
      }
      TopLoc_Location loc;
      Handle(Geom_Surface) surface = BRep_Tool::Surface(face, loc);
      const gp_XY uv = get_middle_u12(surface, uv1, uv2);
      const gp_Pnt p = located(surface->Value(uv.X(), uv.Y()), loc);
      // Made directly in the data mesh and not through the helper's add_node, so its binding is
      // the one to the support face set here, whatever the current sub-shape is.
      KMDataMeshNode* node = dm->add_node(p.X(), p.Y(), p.Z());
      if (!node) return nullptr;
      dm->set_node_to_face(node, fid, uv.X(), uv.Y());
      links.insert({key, node});
      return node;
    }
    if (!edge.IsNull()) {
      TopLoc_Location loc;
      double f = 0., l = 0.;
      Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, loc, f, l);
      // An edge without a 3D curve falls through to the straight middle.
      if (!curve.IsNull()) {
        double u = 0.5 * (u1 + u2);
        if (curve->IsPeriodic()) {
          const double period = curve->Period();
          // On a full turn the shorter way round is taken. For the range [0, 6.283], u1 = 6 and u2
          // = 0, the shift s is 6.283 and u becomes 6.14, between the nodes, where the plain mean
          // would give 3 on the far side.
          if (l - f >= period - Precision::PConfusion() || is_closed_edge(edge)) {
            // A closed edge: its nodes may come with either end of the period.
            const double s = ShapeAnalysis::AdjustByPeriod(u2, u1, period);
            u = 0.5 * (u1 + u2 + s);
            u += ShapeAnalysis::AdjustToPeriod(u, f, l);
          } else {
            // An arc does not wrap: its ends' parameters, brought into its range, enclose
            // the segment, however much of the circle it spans.
            auto inRange = [&](double v) {
              // The shorter way would be wrong here: on an arc [0, 5], ends 0.5 and 4.5 must give
              // 2.5. A value outside is wrapped: on [5, 8], 1.0 becomes 7.283. The tolerance keeps
              // an end a hair below f from being thrown up to nearly f + period.
              return v < f - Precision::PConfusion() || v > l + Precision::PConfusion()
                         ? ElCLib::InPeriod(v, f, f + period)
                         : v;
            };
            u = 0.5 * (inRange(u1) + inRange(u2));
          }
        }
        const gp_Pnt p = located(curve->Value(u), loc);
        KMDataMeshNode* node = dm->add_node(p.X(), p.Y(), p.Z());
        if (!node) return nullptr;
        dm->set_node_to_edge(node, support.first, u);
        links.insert({key, node});
        return node;
      }
    }
  }
  // The straight middle, with parameters verified on the support.
  const gp_XYZ mid = 0.5 * (xyz(n1) + xyz(n2));
  // Reached with force3d, with unconfirmed parameters, without a face or edge as support, or on an
  // edge without a curve.
  KMDataMeshNode* node = dm->add_node(mid.X(), mid.Y(), mid.Z());
  if (!node) return nullptr;
  if (!face.IsNull()) {
    gp_XY uv = 0.5 * (uv1 + uv2);
    // The node stays at the straight middle; just its parameters are looked for, starting from the
    // mean. They are stored whether or not the check succeeds.
    verify_node_u12(face, node, uv, 2. * BRep_Tool::Tolerance(face), true);
    dm->set_node_to_face(node, support.first, uv.X(), uv.Y());
  } else if (!edge.IsNull()) {
    double u = 0.5 * (u1 + u2);
    try {
      // A failing projection is swallowed, so the node still gets bound to the edge and the link
      // still gets recorded.
      verify_node_u1(edge, node, u, 2. * BRep_Tool::Tolerance(edge), true);
    } catch (const Standard_Failure&) {
    }
    dm->set_node_to_edge(node, support.first, u);
  } else if (set_elem_on_shape && subshape_id > 0) {
    dm->set_elem_to_shape(node, subshape_id);
  }
  links.insert({key, node});
  return node;
}

// The order of the tests is the order of preference: the current sub-shape when asked for, the
// current sub-shape when an end lies on it, the shape both ends share, and last a shape that joins
// their two different shapes.
std::pair<int, TopAbs_ShapeEnum> KMESHMesherHelper::get_middle_node_index(
    const KMDataMeshNode* n1, const KMDataMeshNode* n2, bool useCurrent,
    TopAbs_ShapeEnum expectedSupport) {
  const std::pair<int, TopAbs_ShapeEnum> none(-1, TopAbs_SHAPE);
  const TopAbs_ShapeEnum currentType = subshape.IsNull() ? TopAbs_SHAPE : subshape.ShapeType();
  if (useCurrent && !subshape.IsNull()) return {subshape_id, currentType};
  if (subshape_id > 0 && (subshape_id == n1->get_shape_id() || subshape_id == n2->get_shape_id()))
    return {subshape_id, currentType};

  const KMESHDataMesh* dm = get_data_mesh();
  TopoDS_Shape candidate;
  int id = 0;
  if (n1->get_shape_id() == n2->get_shape_id()) {
    const int s = n1->get_shape_id();
    candidate = get_subshape_by_node(n1, dm);
    // The common id is passed on without a type when no shape can be found for it.
    if (candidate.IsNull()) return {s, TopAbs_SHAPE};
    id = s >= 1 ? s : dm->get_index_by_shape(candidate);
  } else {
    const int k1 = placementType(n1), k2 = placementType(n2);
    if (k1 == 3 || k2 == 3) return none;
    const TopoDS_Shape s1 = get_subshape_by_node(n1, dm), s2 = get_subshape_by_node(n2, dm);
    if (s1.IsNull() || s2.IsNull()) return none;
    // The ids differ here, so these are two different faces and the link runs between them through
    // the interior.
    if (k1 == 2 && k2 == 2) return none;
    if (k1 == 2 || k2 == 2) {
      const KMDataMeshNode* onFace = k1 == 2 ? n1 : n2;
      const TopoDS_Shape& faceShape = k1 == 2 ? s1 : s2;
      const TopoDS_Shape& other = k1 == 2 ? s2 : s1;
      // A face node joined to an edge or vertex of the same face stays on that face. If the other
      // shape does not belong to it, no support is given.
      if (is_subshape(other, faceShape)) return {onFace->get_shape_id(), TopAbs_FACE};
      return none;
    }
    if (k1 == 1 && k2 == 1) {
      candidate = get_shared_parent(s1, s2, *mesh, TopAbs_FACE);
    } else if (k1 != k2) {
      const TopoDS_Shape& vertex = k1 == 0 ? s1 : s2;
      const TopoDS_Shape& edgeShape = k1 == 0 ? s2 : s1;
      // A vertex that bounds the edge keeps the link on the edge; otherwise a face holding both is
      // looked for.
      candidate = is_subshape(vertex, edgeShape)
                      ? edgeShape
                      : get_shared_parent(vertex, edgeShape, *mesh, TopAbs_FACE);
    } else {
      // An edge joining the two vertices is preferred, and a common face is the second choice.
      candidate = get_shared_parent(s1, s2, *mesh, TopAbs_EDGE);
      if (candidate.IsNull()) candidate = get_shared_parent(s1, s2, *mesh, TopAbs_FACE);
    }
    if (candidate.IsNull()) return none;
    id = dm->get_index_by_shape(candidate);
  }
  const TopAbs_ShapeEnum type = candidate.ShapeType();
  // TopAbs_ShapeEnum runs from compound to vertex, so a smaller value is a shape of higher
  // dimension. Example: a face is expected and current, but both nodes lie on one of its edges, so
  // the candidate found is that edge.
  if (expectedSupport != TopAbs_SHAPE && expectedSupport < type &&
      currentType == expectedSupport) {
    // Two nodes that both carry quadratic elements of the lower shape: the link is no edge of
    // that shape, it crosses the current sub-shape.
    const KMDataElemType kind = type == TopAbs_FACE ? KMDataElem_Face : KMDataElem_Edge;
    int carrying = 0;
    for (const KMDataMeshNode* n : {n1, n2})
      for (KMDataElemIteratorPtr it = n->get_inverse_elem_iter(kind); it->more();) {
        const KMDataMeshElem* e = it->next();
        // One such element is enough, and the break keeps a node from being counted twice, so a
        // count of 2 means both ends carry one.
        if (e->get_shape_id() == id && e->is_quadratic_element()) {
          ++carrying;
          break;
        }
      }
    if (carrying == 2) return {subshape_id, currentType};
  }
  return {id, type};
}

const KMDataMeshNode* KMESHMesherHelper::get_middle_node_on_wire(const KMDataMeshNode* n1,
                                                                 const KMDataMeshNode* n2,
                                                                 bool force3d) {
  if (!n1 || !n2) return nullptr;
  const gp_XYZ mid = 0.5 * (xyz(n1) + xyz(n2));
  // The helper's add_node may bind the node to the current sub-shape, which is why an older
  // binding is taken off before the node goes to an edge below.
  KMDataMeshNode* node = add_node(mid.X(), mid.Y(), mid.Z());
  if (!node) return nullptr;
  KMESHDataMesh* dm = get_data_mesh();

  const TopoDS_Shape s1 = get_subshape_by_node(n1, dm), s2 = get_subshape_by_node(n2, dm);
  // When two vertices share an edge, that edge is among the parents of the second one. The first
  // vertex's edges can then be skipped: with three edges each and one shared, 3 candidates are
  // measured instead of 5.
  const bool joinedVertices = !s1.IsNull() && !s2.IsNull() &&
                              s1.ShapeType() == TopAbs_VERTEX &&
                              s2.ShapeType() == TopAbs_VERTEX &&
                              !get_shared_parent(s1, s2, *mesh, TopAbs_EDGE).IsNull();
  std::vector<TopoDS_Shape> candidates;
  // The map compares shapes without their orientation, so an edge reached from both ends, or twice
  // in a face, becomes one candidate.
  TopTools_MapOfShape seen;
  auto contribute = [&](const TopoDS_Shape& s, const TopoDS_Shape& other, bool first) {
    if (s.IsNull()) return;
    switch (s.ShapeType()) {
      case TopAbs_EDGE:
        if (seen.Add(s)) candidates.push_back(s);
        break;
      case TopAbs_VERTEX:
        if (first && joinedVertices) break;
        for (PShapeIteratorPtr it = get_parents_of_subshape(s, *mesh, TopAbs_EDGE); it->more();) {
          const TopoDS_Shape* e = it->next();
          if (seen.Add(*e)) candidates.push_back(*e);
        }
        break;
      case TopAbs_FACE:
        // The edges of a face are tried when the other node offers none of its own, that is, when
        // it lies on neither an edge nor a vertex.
        if (other.IsNull() ||
            (other.ShapeType() != TopAbs_EDGE && other.ShapeType() != TopAbs_VERTEX))
          for (TopExp_Explorer e(s, TopAbs_EDGE); e.More(); e.Next())
            if (seen.Add(e.Current())) candidates.push_back(e.Current());
        break;
      default:
        break;
    }
  };
  contribute(s1, s2, true);
  contribute(s2, s1, false);

  TopoDS_Edge best;
  double bestU = 0., bestDist = 2e+100;
  for (const TopoDS_Shape& c : candidates) {
    const TopoDS_Edge& e = TopoDS::Edge(c);
    double u = 0.;
    // Seeded with the best distance so far: if the check returns without writing a distance, the
    // strict comparison below rejects the candidate. On a tie the earlier edge stays.
    double dist[4] = {bestDist, 0., 0., 0.};
    try {
      verify_node_u1(e, node, u, 2. * BRep_Tool::Tolerance(e), true, dist);
    } catch (const Standard_Failure&) {
      continue;
    }
    if (dist[0] < bestDist) {
      bestDist = dist[0];
      bestU = u;
      best = e;
    }
  }
  // Without any usable edge the node stays at the straight middle with the binding add_node gave
  // it.
  if (!best.IsNull()) {
    // With force3d the position is kept, but the node is still bound to the nearest edge at the
    // parameter found.
    if (!force3d) {
      TopLoc_Location loc;
      double f = 0., l = 0.;
      Handle(Geom_Curve) curve = BRep_Tool::Curve(best, loc, f, l);
      if (!curve.IsNull()) {
        const gp_Pnt p = located(curve->Value(bestU), loc);
        dm->move_node(node, p.X(), p.Y(), p.Z());
      }
    }
    const int eid = dm->get_index_by_shape(best);
    if (node->get_shape_id() > 0 && node->get_shape_id() != eid) dm->remove_node_from_shape(node);
    dm->set_node_to_edge(node, eid, bestU);
  }
  links.insert({KMESHPairedNodes(n1, n2), node});
  return node;
}

// ---------------------------------------------------------------------------------------------
// Central nodes

namespace {

/// The face that the corners share (the smallest id among those counted at every corner), or
/// the solid that one of them lies in.
struct CentreSupport {
  // Null together with faceId 0 when no face is common to the corners. A face and a solid are not
  // both set.
  TopoDS_Face face;
  int faceId = 0;
  int solidId = 0;
};

}  // namespace

static CentreSupport findCentreSupport(const KMESHMesh& mesh,
                                       const std::vector<const KMDataMeshNode*>& corners) {
  CentreSupport found;
  if (!mesh.has_shape_to_mesh()) return found;
  const KMESHDataMesh* dm = mesh.get_data_mesh();
  std::map<int, int> counts;
  for (const KMDataMeshNode* c : corners) {
    const TopoDS_Shape s = KMESHMesherHelper::get_subshape_by_node(c, dm);
    // A skipped corner adds to no count, so no face can then reach the full number of corners.
    if (s.IsNull()) continue;
    if (s.ShapeType() == TopAbs_SOLID) {
      if (c->get_shape_id() >= 1) {
        // One corner inside a solid settles the matter, whatever was counted before: the centre
        // cannot lie on a common face.
        found.solidId = c->get_shape_id();
        return found;
      }
      continue;
    }
    if (s.ShapeType() == TopAbs_FACE) {
      ++counts[c->get_shape_id()];
      continue;
    }
    // Each parent face is counted once per corner, so a count equal to the number of corners means
    // all of them touch the face. With two corners on an edge of faces 3 and 7 and two inside 7,
    // the counts are 2 and 4, and 7 is chosen.
    for (PShapeIteratorPtr it = KMESHMesherHelper::get_parents_of_subshape(s, mesh, TopAbs_FACE);
         it->more();)
      ++counts[dm->get_index_by_shape(*it->next())];
  }
  for (const auto& [id, n] : counts)
    if (id > 0 && n == int(corners.size())) {
      found.faceId = id;
      found.face = TopoDS::Face(dm->get_shape_by_index(id));
      break;
    }
  return found;
}

const KMDataMeshNode* KMESHMesherHelper::get_central_node(
    const KMDataMeshNode* c1, const KMDataMeshNode* c2, const KMDataMeshNode* c3,
    const KMDataMeshNode* c4, const KMDataMeshNode* m12, const KMDataMeshNode* m23,
    const KMDataMeshNode* m34, const KMDataMeshNode* m41, bool force3d) {
  for (const KMDataMeshNode* n : {c1, c2, c3, c4, m12, m23, m34, m41})
    if (!n) return nullptr;
  // The key is made from corner ids alone, so the element on the other side finds this node even
  // if it lists the corners in another order.
  const BiQuadStruct key(int(c1->get_id()), int(c2->get_id()), int(c3->get_id()),
                         int(c4->get_id()));
  auto known = central_nodes.find(key);
  if (known != central_nodes.end()) return known->second;

  KMESHDataMesh* dm = get_data_mesh();
  const CentreSupport support = findCentreSupport(*mesh, {c1, c2, c3, c4});
  KMDataMeshNode* node = nullptr;
  if (support.face.IsNull() || force3d) {
    // Half the sum of the medium nodes less a quarter of the sum of the corners. On a unit square
    // this is (0.5, 0.5); if the middle of the lower side sags to (0.5, -0.2), the centre goes to
    // (0.5, 0.4), following half of the bulge.
    const gp_XYZ p =
        0.5 * (xyz(m12) + xyz(m23) + xyz(m34) + xyz(m41)) - 0.25 * (xyz(c1) + xyz(c2) + xyz(c3) + xyz(c4));
    node = dm->add_node(p.X(), p.Y(), p.Z());
    if (!node) return nullptr;
    if (!support.face.IsNull()) {
      const TopoDS_Face& f = support.face;
      // The point is not put on the surface here, so the mean of the corners' parameters is enough
      // for the binding. Each corner is queried with the opposite one as reference.
      std::vector<gp_XY> c = {get_u12_of_node(f, c4, c2), get_u12_of_node(f, c3, c1),
                              get_u12_of_node(f, c2, c4), get_u12_of_node(f, c1, c3)};
      intoOnePeriod(f, c);
      const gp_XY uv = inBounds(f, 0.25 * (c[0] + c[1] + c[2] + c[3]));
      dm->set_node_to_face(node, support.faceId, uv.X(), uv.Y());
    } else if (support.solidId > 0) {
      dm->set_node_to_volume(node, support.solidId);
    } else if (set_elem_on_shape && subshape_id > 0) {
      dm->set_elem_to_shape(node, subshape_id);
    }
  } else {
    const TopoDS_Face& f = support.face;
    // Medium nodes come first and corners last, as the weights below rely on it. All are brought
    // into the period of m41, and each medium node is queried with a corner that is not an end of
    // its side.
    std::vector<gp_XY> q = {get_u12_of_node(f, m41, c2), get_u12_of_node(f, m34, c2),
                            get_u12_of_node(f, m23, c4), get_u12_of_node(f, m12, c3),
                            get_u12_of_node(f, c4, c2),  get_u12_of_node(f, c3, c1),
                            get_u12_of_node(f, c2, c4),  get_u12_of_node(f, c1, c3)};
    intoOnePeriod(f, q);
    // The same blend as in space, done on the parameters, so that the centre lands exactly on the
    // surface. It may leave the period, hence inBounds before evaluation.
    const gp_XY uv = inBounds(f, 0.5 * (q[0] + q[1] + q[2] + q[3]) - 0.25 * (q[4] + q[5] + q[6] + q[7]));
    TopLoc_Location loc;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(f, loc);
    const gp_Pnt p = located(surface->Value(uv.X(), uv.Y()), loc);
    node = dm->add_node(p.X(), p.Y(), p.Z());
    if (!node) return nullptr;
    dm->set_node_to_face(node, support.faceId, uv.X(), uv.Y());
  }
  central_nodes[key] = node;
  return node;
}

const KMDataMeshNode* KMESHMesherHelper::get_central_node(
    const KMDataMeshNode* c1, const KMDataMeshNode* c2, const KMDataMeshNode* c3,
    const KMDataMeshNode* m12, const KMDataMeshNode* m23, const KMDataMeshNode* m31,
    bool force3d) {
  for (const KMDataMeshNode* n : {c1, c2, c3, m12, m23, m31})
    if (!n) return nullptr;
  const BiQuadStruct key(int(c1->get_id()), int(c2->get_id()), int(c3->get_id()));
  auto known = central_nodes.find(key);
  if (known != central_nodes.end()) return known->second;

  KMESHDataMesh* dm = get_data_mesh();
  const CentreSupport support = findCentreSupport(*mesh, {c1, c2, c3});
  const gp_XYZ mean = (xyz(m12) + xyz(m23) + xyz(m31)) / 3.;
  KMDataMeshNode* node = nullptr;
  if (!support.face.IsNull()) {
    const TopoDS_Face& f = support.face;
    bool ok = true, bad = false;
    // One flag serves all six queries, so a single failure keeps the centre off the surface.
    std::vector<gp_XY> t = {get_u12_of_node(f, c1, m23, &ok), get_u12_of_node(f, c2, m31, &ok),
                            get_u12_of_node(f, c3, m12, &ok), get_u12_of_node(f, m12, c3, &ok),
                            get_u12_of_node(f, m23, c1, &ok), get_u12_of_node(f, m31, c2, &ok)};
    intoOnePeriod(f, t);
    // The parameters are used for the binding even when the point stays at the mean of the medium
    // nodes because of force3d, a failed check or a moved centre.
    const gp_XY uvc = inBounds(f, get_center_u12_of_biquad(t[0], t[1], t[2], t[3], t[4], t[5], &bad));
    gp_XYZ p = mean;
    if (!bad && ok && !force3d) {
      TopLoc_Location loc;
      Handle(Geom_Surface) surface = BRep_Tool::Surface(f, loc);
      p = located(surface->Value(uvc.X(), uvc.Y()), loc).XYZ();
    }
    node = dm->add_node(p.X(), p.Y(), p.Z());
    if (!node) return nullptr;
    dm->set_node_to_face(node, support.faceId, uvc.X(), uvc.Y());
  } else {
    node = dm->add_node(mean.X(), mean.Y(), mean.Z());
    if (!node) return nullptr;
    if (support.solidId > 0)
      dm->set_node_to_volume(node, support.solidId);
    else if (set_elem_on_shape && subshape_id > 0)
      dm->set_elem_to_shape(node, subshape_id);
  }
  central_nodes[key] = node;
  return node;
}

gp_XY KMESHMesherHelper::get_center_u12_of_biquad(const gp_XY& uv1, const gp_XY& uv2,
                                                  const gp_XY& uv3, const gp_XY& uv12,
                                                  const gp_XY& uv23, const gp_XY& uv31,
                                                  bool* bad) {
  // The product is a dot product: positive means the mean lies outside the circle whose diameter
  // runs from a corner to the opposite medium node. The first line that fails gives its midpoint,
  // and the others are not tried again.
  gp_XY t = (uv12 + uv23 + uv31) / 3.;
  bool moved = true;
  if ((t - uv1) * (t - uv23) > 0)
    t = 0.5 * (uv1 + uv23);
  else if ((t - uv2) * (t - uv31) > 0)
    t = 0.5 * (uv2 + uv31);
  else if ((t - uv3) * (t - uv12) > 0)
    t = 0.5 * (uv3 + uv12);
  else
    moved = false;
  // Example: corners (0,0), (1,0), (0,1) with medium nodes (0.5,0), (3,3), (0,0.5) have their mean
  // near (1.17, 1.17). The second test is positive, so the centre becomes (0.5, 0.25) and bad is
  // true. With (0.5, 0.5) instead of (3,3) the mean (1/3, 1/3) stays.
  if (bad) *bad = moved;
  return t;
}
