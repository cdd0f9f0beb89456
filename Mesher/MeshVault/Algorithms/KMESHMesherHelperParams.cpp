// Node parameters on edges and faces: obtaining, checking and correcting them, and the
// parametric utilities around periodic surfaces.

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <ShapeAnalysis.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <cfloat>
#include <cmath>

#include "KMDataMeshNode.h"
#include "KMDataPlacement.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMesherHelper.h"

namespace {

// Marks a parameter that could not be found. It lies above the 1e+100 limit of hasParam, which
// therefore rejects it.
const double kNoParam = 2e+100;

bool hasParam(double v) { return std::fabs(v) < 1e+100; }
bool hasParam(const gp_XY& uv) { return hasParam(uv.X()) && hasParam(uv.Y()); }

// A node without a placement gives 3, which matches none of the kinds tested below (0 vertex, 1
// edge, 2 face), so its parameters have to be found by projection.
int placementType(const KMDataMeshNode* n) {
  const KMDataPlacementPtr& p = n->get_placement();
  return p ? p->get_placement_type() : 3;
}

gp_Pnt nodePoint(const KMDataMeshNode* n) { return gp_Pnt(n->X(), n->Y(), n->Z()); }

void writeDist(double* out, double d, const gp_Pnt& q) {
  if (!out) return;
  out[0] = d;
  out[1] = q.X();
  out[2] = q.Y();
  out[3] = q.Z();
}

}  // namespace

// The flag is kept per shape id, so one entry stands for all nodes on that shape; no entry means
// not verified.
bool KMESHMesherHelper::isValidRecorded(const KMDataMeshNode* node) const {
  auto it = node_pos_validity.find(node->get_shape_id());
  return it != node_pos_validity.end() && it->second;
}

// ---------------------------------------------------------------------------------------------
// Face parameters

gp_XY KMESHMesherHelper::get_u12_of_node(const TopoDS_Face& face, const KMDataMeshNode* n,
                                         const KMDataMeshNode* inFaceNode, bool* check) const {
  gp_XY uv(kNoParam, kNoParam);
  if (!n || face.IsNull()) {
    if (check) *check = false;
    return uv;
  }
  const KMESHDataMesh* dm = get_data_mesh();
  // Corrects uv in place, but writes to check only on failure: the caller has to set the flag to
  // true before the call.
  auto verify = [&](bool force) {
    const bool ok = verify_node_u12(face, n, uv, 2. * get_max_tol_of_face(face), force);
    if (!ok && check) *check = false;
  };
  const int kind = placementType(n);
  const TopoDS_Shape& shape = get_subshape_by_node(n, dm);
  if (kind == 2) {
    const auto* p = static_cast<const KMDataPlacementFace*>(n->get_placement().get());
    uv.SetCoord(p->get_user_coefficient(), p->get_visitor_coefficient());
    if (check) verify(false);
    return uv;
  }
  if (kind == 1 && !shape.IsNull() && shape.ShapeType() == TopAbs_EDGE) {
    const TopoDS_Edge& edge = TopoDS::Edge(shape);
    const double u = static_cast<const KMDataPlacementEdge*>(n->get_placement().get())
                         ->get_user_coefficient();
    double f = 0., l = 0.;
    Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, f, l);
    // Only a parameter strictly inside the range is evaluated. At an end, or without a curve on
    // this face, uv is still unset and the projection must supply it even when no check was asked
    // for.
    if (!pcurve.IsNull() && f < u && u < l) {
      uv = pcurve->Value(u).XY();
      if (check) verify(false);
    } else {
      verify(true);
    }
    const int eid = n->get_shape_id();
    // A seam edge has two images in parameter space, and the node inside the face tells which one
    // is wanted. That node is evaluated without a reference, so the recursion stops after one
    // level.
    if (inFaceNode && seam_shape_ids.count(eid)) {
      const gp_XY ref = get_u12_of_node(face, inFaceNode, nullptr, check);
      uv = get_u12_on_stitch(gp_Pnt2d(uv), gp_Pnt2d(ref)).XY();
    } else if (hasParam(uv)) {
      Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
      if (!surface.IsNull() && (surface->IsUPeriodic() || surface->IsVPeriodic())) {
        double u1, u2, v1, v2;
        surface->Bounds(u1, u2, v1, v2);
        double uu = uv.X(), vv = uv.Y();
        // AdjustToPeriod returns a shift, not the shifted value: with bounds 0 to 6.283, a 7.0
        // gets -6.283 and becomes 0.717.
        if (surface->IsUPeriodic()) uu += ShapeAnalysis::AdjustToPeriod(uu, u1, u2);
        if (surface->IsVPeriodic()) vv += ShapeAnalysis::AdjustToPeriod(vv, v1, v2);
        if (!inFaceNode) {
          uv.SetCoord(uu, vv);
        } else {
          // Each direction keeps the raw or the shifted value, whichever is nearer to the
          // reference. A raw 7.0 against 6.8 stays 7.0, as 0.2 is less than the 6.083 left after
          // the shift; a tie takes the shifted one.
          const gp_XY ref = get_u12_of_node(face, inFaceNode, nullptr, check);
          const double su = std::fabs(uv.X() - ref.X()) < std::fabs(uu - ref.X()) ? uv.X() : uu;
          const double sv = std::fabs(vv - ref.Y()) <= std::fabs(uv.Y() - ref.Y()) ? vv : uv.Y();
          uv.SetCoord(su, sv);
        }
      }
    }
    return uv;
  }
  if (kind == 0) {
    if (shape.IsNull() || shape.ShapeType() != TopAbs_VERTEX) {
      if (check) *check = false;
      return uv;
    }
    const TopoDS_Vertex& vertex = TopoDS::Vertex(shape);
    bool confirmed = true;
    try {
      uv = BRep_Tool::Parameters(vertex, face).XY();
    } catch (const Standard_Failure&) {
      confirmed = false;
      if (is_subshape(vertex, face)) {
        for (const TopoDS_Shape& parent : mesh->get_parents_of_subshape(vertex)) {
          if (parent.ShapeType() != TopAbs_EDGE || !is_subshape(parent, face)) continue;
          const TopoDS_Edge& edge = TopoDS::Edge(parent);
          double f = 0., l = 0.;
          Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, f, l);
          if (pcurve.IsNull()) continue;
          const bool first = TopExp::FirstVertex(edge).IsSame(vertex);
          uv = pcurve->Value(first ? f : l).XY();
          confirmed = true;
          break;
        }
      } else {
        // For a vertex from elsewhere, the nearest vertex of the face lends its parameters. They
        // count as confirmed only if the squared distance is practically zero, that is, if both
        // vertices coincide.
        double best = DBL_MAX;
        const gp_Pnt p = nodePoint(n);
        for (TopExp_Explorer v(face, TopAbs_VERTEX); v.More(); v.Next()) {
          const TopoDS_Vertex& fv = TopoDS::Vertex(v.Current());
          const double d2 = p.SquareDistance(BRep_Tool::Pnt(fv));
          if (d2 >= best) continue;
          try {
            uv = BRep_Tool::Parameters(fv, face).XY();
            best = d2;
          } catch (const Standard_Failure&) {
          }
        }
        confirmed = best < DBL_MIN;
      }
    }
    if (!confirmed && check) *check = false;
    if (!inFaceNode) return uv;
    const int vid = n->get_shape_id();
    if (seam_shape_ids.count(vid)) {
      // The seam ids held here belong to the current shape, so for another face a temporary helper
      // finds out whether the vertex lies on a seam there.
      bool seamHere = face.IsSame(subshape) && face.Location().IsEqual(subshape.Location());
      if (!seamHere) {
        KMESHMesherHelper onFace(*mesh);
        onFace.set_subshape(face);
        seamHere = onFace.get_seam_shape_ids().count(vid) != 0;
      }
      if (seamHere)
        uv = get_u12_on_stitch(gp_Pnt2d(uv), gp_Pnt2d(get_u12_of_node(face, inFaceNode))).XY();
    }
    return uv;
  }
  // A node without a placement ends here with uv unset, so the projection runs with or without a
  // check pointer.
  verify(false);
  return uv;
}

// Measures the node against the surface at uv first and projects it only if that point is missing
// or farther than tol. uv is input and output: after a false result it can hold the nearest
// point's parameters although that point is too far away.
bool KMESHMesherHelper::verify_node_u12(const TopoDS_Face& face, const KMDataMeshNode* n,
                                        gp_XY& uv, double tol, bool force,
                                        double* distPoint) const {
  if (!n || face.IsNull()) return false;
  const bool given = hasParam(uv);
  // A shape recorded as valid skips the geometry unless force is set. The pair (0, 0) never takes
  // this shortcut, since it can also be an unfilled default.
  if (given && !force && (uv.X() != 0. || uv.Y() != 0.) && isValidRecorded(n)) return true;
  TopLoc_Location loc;
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face, loc);
  if (surface.IsNull()) return false;
  gp_Pnt p = nodePoint(n);
  const bool located = !loc.IsIdentity();
  if (located) p.Transform(loc.Transformation().Inverted());
  const bool isCurrent = face.IsSame(subshape);
  auto global = [&](gp_Pnt q) {
    if (located) q.Transform(loc.Transformation());
    return q;
  };
  if (given) {
    const gp_Pnt q = surface->Value(uv.X(), uv.Y());
    const double d = p.Distance(q);
    writeDist(distPoint, d, global(q));
    if (d <= tol) {
      if (isCurrent && uv.Modulus() > DBL_MIN)
        set_validity_nodes_on_shape(n->get_shape_id(), true);
      return true;
    }
  }
  // Cleared before the projection, so that one stale node sends the later nodes of its shape
  // through the measurement instead of the shortcut.
  set_validity_nodes_on_shape(n->get_shape_id(), false);
  try {
    GeomAPI_ProjectPointOnSurf& projector = get_projector_of_face(face, loc, tol);
    projector.Perform(p);
    if (!projector.IsDone() || projector.NbPoints() < 1) return false;
    double u = 0., v = 0.;
    projector.LowerDistanceParameters(u, v);
    uv.SetCoord(u, v);
  } catch (const Standard_Failure&) {
    return false;
  }
  const gp_Pnt q = surface->Value(uv.X(), uv.Y());
  const double d = p.Distance(q);
  writeDist(distPoint, d, global(q));
  if (d > tol) return false;
  // Stored only for a node that belongs to the current face itself; a node on its boundary has
  // another shape id and would lose its edge or vertex placement.
  if (isCurrent && n->get_shape_id() == subshape_id && fix_node_parameters)
    get_data_mesh()->set_node_to_face(n, subshape_id, uv.X(), uv.Y());
  return true;
}

// Keeps one projector per face id. The tolerance of the first request stays with it, while loc is
// filled on every call, because the projector works in the surface's own frame.
GeomAPI_ProjectPointOnSurf& KMESHMesherHelper::get_projector_of_face(const TopoDS_Face& face,
                                                                     TopLoc_Location& loc,
                                                                     double tol) const {
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face, loc);
  const int id = get_data_mesh()->get_index_by_shape(face);
  auto it = face_projectors.find(id);
  // A face the data mesh does not know has no cache slot of its own: slot 0 is set up anew.
  if (it != face_projectors.end() && id != 0) return *it->second;
  if (tol == 0.) tol = BRep_Tool::Tolerance(face);
  double u1, u2, v1, v2;
  surface->Bounds(u1, u2, v1, v2);
  GeomAPI_ProjectPointOnSurf*& slot = face_projectors[id];
  if (!slot) slot = new GeomAPI_ProjectPointOnSurf();
  slot->Init(surface, u1, u2, v1, v2, tol, Extrema_ExtAlgo_Grad);
  return *slot;
}

// ---------------------------------------------------------------------------------------------
// Edge parameters

double KMESHMesherHelper::get_u1_of_node(const TopoDS_Edge& edge, const KMDataMeshNode* n,
                                         const KMDataMeshNode* inEdgeNode, bool* check) const {
  double u = kNoParam;
  if (!n || edge.IsNull()) {
    if (check) *check = false;
    return u;
  }
  const KMESHDataMesh* dm = get_data_mesh();
  const int kind = placementType(n);
  if (kind == 1) {
    u = static_cast<const KMDataPlacementEdge*>(n->get_placement().get())->get_user_coefficient();
  } else if (kind == 0) {
    double f = 0., l = 0.;
    // On a closed edge one vertex stands at both ends, so the reference node picks the end. With a
    // range of 0 to 10 and a reference at 8, the distances are 2 and 8 and u becomes 10.
    if (inEdgeNode && is_closed_edge(edge)) {
      BRep_Tool::Range(edge, f, l);
      const double ref = get_u1_of_node(edge, inEdgeNode);
      u = std::fabs(l - ref) <= std::fabs(ref - f) ? l : f;
    } else {
      // A vertex of another edge has no parameter here (the library raises): none.
      const TopoDS_Shape& shape = get_subshape_by_node(n, dm);
      if (!shape.IsNull() && shape.ShapeType() == TopAbs_VERTEX) {
        try {
          u = BRep_Tool::Parameter(TopoDS::Vertex(shape), edge);
        } catch (const Standard_Failure&) {
          u = kNoParam;
        }
      }
    }
  }
  if (check) {
    double f = 0., l = 0.;
    BRep_Tool::Range(edge, f, l);
    const double tol = BRep_Tool::Tolerance(edge);
    // A parameter stored for another edge belongs to another curve, so the shortcut on recorded
    // shapes must not accept it.
    const bool onOtherEdge = kind == 1 && n->get_shape_id() != dm->get_index_by_shape(edge);
    const bool force = u < f - tol || u > l + tol || onOtherEdge;
    *check = verify_node_u1(edge, n, u, 2. * tol, force);
  }
  return u;
}

bool KMESHMesherHelper::verify_node_u1(const TopoDS_Edge& edge, const KMDataMeshNode* n,
                                       double& u, double tol, bool force,
                                       double* distPoint) const {
  if (!n || edge.IsNull()) return false;
  if (hasParam(u) && u != 0. && !force && isValidRecorded(n)) return true;
  TopLoc_Location loc;
  double f = 0., l = 0.;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, loc, f, l);
  // Without a 3D curve there is nothing to measure, so an out-of-range u is replaced according to
  // the node id. With tol 0.001, range 0 to 1 and id 100, r is 0.9 and u becomes 0.1; from id 500
  // on, u is the middle.
  if (curve.IsNull()) {
    if (u < f - tol || u > l + tol) {
      const double r = std::max(0.5, 1. - tol * double(n->get_id()));
      u = f * r + l * (1. - r);
    }
    return true;
  }
  gp_Pnt p = nodePoint(n);
  const bool located = !loc.IsIdentity();
  if (located) p.Transform(loc.Transformation().Inverted());
  auto global = [&](gp_Pnt q) {
    if (located) q.Transform(loc.Transformation());
    return q;
  };
  double d = 2. * tol;
  if (hasParam(u)) {
    const gp_Pnt q = curve->Value(u);
    d = p.Distance(q);
    writeDist(distPoint, d, global(q));
  }
  if (d > tol) {
    set_validity_nodes_on_shape(n->get_shape_id(), false);
    const int id = get_data_mesh()->get_index_by_shape(edge);
    // Edges unknown to the data mesh share id 0, so that slot is initialised again for each
    // request.
    GeomAPI_ProjectPointOnCurve*& projector = edge_projectors[id];
    try {
      if (!projector) {
        projector = new GeomAPI_ProjectPointOnCurve();
        projector->Init(curve, f, l);
      } else if (id == 0) {
        projector->Init(curve, f, l);
      }
      projector->Perform(p);
      if (projector->NbPoints() < 1) return false;
      u = projector->LowerDistanceParameter();
    } catch (const Standard_Failure&) {
      return false;
    }
    const gp_Pnt q = curve->Value(u);
    d = p.Distance(q);
    writeDist(distPoint, d, global(q));
    if (d > tol) return false;
    if (edge.IsSame(subshape) && n->get_shape_id() == subshape_id && fix_node_parameters)
      get_data_mesh()->set_node_to_edge(n, subshape_id, u);
  } else if (std::fabs(u) > DBL_MIN) {
    set_validity_nodes_on_shape(n->get_shape_id(), true);
  }
  if (force && (u < f - tol || u > l + tol)) {
    // Only a periodic curve can bring the parameter back into its range.
    if (!curve->IsPeriodic()) return false;
    // Shifts by one period towards the range: with limits -1 and 1 and a period of 6.283, a u of
    // 6.0 becomes -0.283.
    const double period = curve->Period();
    u = u >= f ? u - period : u + period;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Parametric utilities

namespace {

// A surface trimmed in one direction no longer reports its period there; unwrapping brings back
// the period and the bounds of the basis.
Handle(Geom_Surface) basisOf(Handle(Geom_Surface) s) {
  while (!s.IsNull()) {
    Handle(Geom_RectangularTrimmedSurface) trimmed =
        Handle(Geom_RectangularTrimmedSurface)::DownCast(s);
    if (trimmed.IsNull()) break;
    s = trimmed->BasisSurface();
  }
  return s;
}

gp_XY shiftTowards(const Handle(Geom_Surface)& s, const gp_XY& uv1, gp_XY uv2) {
  if (s->IsUPeriodic())
    uv2.SetX(uv2.X() + ShapeAnalysis::AdjustByPeriod(uv2.X(), uv1.X(), s->UPeriod()));
  if (s->IsVPeriodic())
    uv2.SetY(uv2.Y() + ShapeAnalysis::AdjustByPeriod(uv2.Y(), uv1.Y(), s->VPeriod()));
  return uv2;
}

gp_XY intoBounds(const Handle(Geom_Surface)& s, gp_XY uv) {
  double u1, u2, v1, v2;
  s->Bounds(u1, u2, v1, v2);
  if (s->IsUPeriodic()) uv.SetX(uv.X() + ShapeAnalysis::AdjustToPeriod(uv.X(), u1, u2));
  if (s->IsVPeriodic()) uv.SetY(uv.Y() + ShapeAnalysis::AdjustToPeriod(uv.Y(), v1, v2));
  return uv;
}

}  // namespace

// With a period of 6.283, a plain average of 6.2 and 0.1 gives 3.15, on the opposite side.
// Shifting 0.1 to 6.383 first gives 6.292, which goes back into the bounds as about 0.008.
gp_XY KMESHMesherHelper::get_middle_u12(const Handle(Geom_Surface)& surface, const gp_XY& uv1,
                                        const gp_XY& uv2) {
  Handle(Geom_Surface) s = basisOf(surface);
  if (s.IsNull() || (!s->IsUPeriodic() && !s->IsVPeriodic())) return 0.5 * (uv1 + uv2);
  return intoBounds(s, 0.5 * (uv1 + shiftTowards(s, uv1, uv2)));
}

// Without resolvePeriod the result may lie outside the bounds. The surface is tested as given,
// without unwrapping its trims.
gp_XY KMESHMesherHelper::perform_2d_points(const Handle(Geom_Surface)& s, const gp_XY& uv1,
                                           const gp_XY& uv2,
                                           gp_XY (*fn)(const gp_XY&, const gp_XY&),
                                           bool resolvePeriod) {
  if (s.IsNull() || (!s->IsUPeriodic() && !s->IsVPeriodic())) return fn(uv1, uv2);
  const gp_XY r = fn(uv1, shiftTowards(s, uv1, uv2));
  return resolvePeriod ? intoBounds(s, r) : r;
}

// Moves a seam coordinate to the other end of the period if the reference is nearer to that end.
// In a range of 0 to 6.28, a 0 with reference 5 becomes 6.28, as 1.28 is less than 5.
gp_Pnt2d KMESHMesherHelper::get_u12_on_stitch(const gp_Pnt2d& uv, const gp_Pnt2d& uvRef) const {
  gp_Pnt2d result = uv;
  for (int dir = 0; dir < 2; ++dir) {
    const int bit = dir + 1;
    if (!(period_flags & bit)) continue;
    const double first = dir == 0 ? period_first.X() : period_first.Y();
    const double last = dir == 0 ? period_last.X() : period_last.Y();
    const double value = dir == 0 ? uv.X() : uv.Y();
    const double ref = dir == 0 ? uvRef.X() : uvRef.Y();
    const double margin = (last - first) / 100.;
    // With two periodic directions the point may lie on the seam of the other one, so a coordinate
    // is switched only within a hundredth of the range from an end.
    const bool applies = period_flags == bit || std::fabs(value - first) < margin ||
                         std::fabs(value - last) < margin;
    if (!applies) continue;
    const double other = std::fabs(value - first) < std::fabs(value - last) ? last : first;
    if (std::fabs(ref - other) < std::fabs(ref - value)) {
      if (dir == 0)
        result.SetX(other);
      else
        result.SetY(other);
    }
  }
  return result;
}

// U takes precedence when both directions are periodic. A 0.1 in a range of 0 to 6.28 gives 6.28.
double KMESHMesherHelper::get_alter_param(double param) const {
  const bool onU = (period_flags & 1) != 0;
  const double first = onU ? period_first.X() : period_first.Y();
  const double last = onU ? period_last.X() : period_last.Y();
  return std::fabs(param - first) < std::fabs(param - last) ? last : first;
}

bool KMESHMesherHelper::get_node_u12_in_face_node(const TopoDS_Face& face) const {
  // A null face stands for the current shape. For another face the period of its surface is
  // tested, which can hold even if the face has no seam.
  if (face.IsNull() || (face.IsSame(subshape) && face.Location().IsEqual(subshape.Location())))
    return !seam_shape_ids.empty();
  Handle(Geom_Surface) s = BRep_Tool::Surface(face);
  return !s.IsNull() && (s->IsUPeriodic() || s->IsVPeriodic());
}

double KMESHMesherHelper::get_max_tol_of_face(const TopoDS_Shape& face) const {
  const int id = get_data_mesh()->get_index_by_shape(face);
  auto it = face_tolerances.find(id);
  // The -1 marks a tolerance not yet computed; id 0 is shared by unknown shapes, so it is computed
  // on each call.
  if (it == face_tolerances.end()) it = face_tolerances.emplace(id, -1.0).first;
  if (it->second < 0. || id == 0) it->second = get_tol_max(face);
  return it->second;
}

double KMESHMesherHelper::get_tol_max(const TopoDS_Shape& shape) {
  double tol = 1e-7;
  if (shape.IsNull()) return tol;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
    tol = std::max(tol, BRep_Tool::Tolerance(TopoDS::Face(e.Current())));
  for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next())
    tol = std::max(tol, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
  for (TopExp_Explorer e(shape, TopAbs_VERTEX); e.More(); e.Next())
    tol = std::max(tol, BRep_Tool::Tolerance(TopoDS::Vertex(e.Current())));
  return tol;
}
