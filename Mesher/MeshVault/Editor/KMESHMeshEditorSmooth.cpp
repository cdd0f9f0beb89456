// Smoothing of surface meshes: Laplacian and centroidal, in 3-D or in the parameter space of
// the geometric face the faces lie on.

#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopLoc_Location.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_XY.hxx>
#include <gp_XYZ.hxx>

#include <boost/make_shared.hpp>
#include <cmath>
#include <limits>
#include <list>
#include <map>

#include "KMDataCellUtility.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataPlacement.h"
#include "KMESHCtrlPropFunctors.h"
#include "KMESHCtrlPropMeasures.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMesherHelper.h"

namespace {

typedef std::map<const KMDataMeshNode*, gp_XY*> TUVMap;

gp_XYZ xyz(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

// Positions are written straight to the nodes while smoothing; the data mesh hears of the
// moves once a pass is done.
void setXYZ(const KMDataMeshNode* n, double x, double y, double z) {
  const_cast<KMDataMeshNode*>(n)->set_coord_xyz(x, y, z);
}

int cornerCount(const KMDataMeshElem* e) {
  const int n = e->get_number_of_nodes();
  return e->is_quadratic_element() ? n / 2 : n;
}

// A face's normal from its corners, twice as long as its area: a sum of cross products,
// which keeps the side a concave or slightly warped face looks to. The corners are taken
// from the first one, so that the products stay of the face's size wherever the face lies.
gp_XYZ cornerNormal(const KMDataMeshElem* f) {
  const int k = cornerCount(f);
  gp_XYZ n(0, 0, 0);
  if (k < 3) return n;
  const gp_XYZ o = xyz(f->get_mesh_node(0));
  for (int i = 1; i + 1 < k; ++i)
    n += (xyz(f->get_mesh_node(i)) - o).Crossed(xyz(f->get_mesh_node(i + 1)) - o);
  return n;
}

// Whether every corner of the face turns about `side`: a quadrangle may keep its area while
// turning concave at a corner, where its Jacobian then changes sign.
bool turnsAbout(const KMDataMeshElem* f, const gp_XYZ& side) {
  const int k = cornerCount(f);
  if (k < 3) return false;
  for (int i = 0; i < k; ++i) {
    const gp_XYZ p = xyz(f->get_mesh_node(i));
    const gp_XYZ in = p - xyz(f->get_mesh_node((i + k - 1) % k));
    const gp_XYZ out = xyz(f->get_mesh_node((i + 1) % k)) - p;
    if (!(in.Crossed(out) * side > 0.0)) return false;
  }
  return true;
}

void place(const KMDataMeshNode* node, const Handle(Geom_Surface) & surface, const gp_XY& uv) {
  const gp_Pnt p = surface->Value(uv.X(), uv.Y());
  setXYZ(node, p.X(), p.Y(), p.Z());
}

void laplacianSmooth(const KMDataMeshNode* node, const Handle(Geom_Surface) & surface, TUVMap& uvMap) {
  TIDSortedElemSet linked;
  KMESHMeshEditor::get_connected_nodes(node, linked, KMDataElem_Face);
  if (linked.empty()) return;
  if (surface.IsNull()) {
    gp_XYZ s(0, 0, 0);
    for (const KMDataMeshElem* e : linked) s += xyz(static_cast<const KMDataMeshNode*>(e));
    s /= double(linked.size());
    setXYZ(node, s.X(), s.Y(), s.Z());
    return;
  }
  gp_XY s(0, 0);
  int n = 0;
  for (const KMDataMeshElem* e : linked) {
    auto it = uvMap.find(static_cast<const KMDataMeshNode*>(e));
    if (it == uvMap.end()) continue;  // a neighbour off the pass counts for nothing
    s += *it->second;
    ++n;
  }
  auto self = uvMap.find(node);
  if (!n || self == uvMap.end()) return;
  *self->second = s / n;
  place(node, surface, *self->second);
}

void centroidalSmooth(const KMDataMeshNode* node, const Handle(Geom_Surface) & surface, TUVMap& uvMap) {
  double area = 0;
  gp_XYZ weighted(0, 0, 0);
  for (KMDataElemIteratorPtr it = node->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
    const KMDataMeshElem* f = it->next();
    const int k = cornerCount(f);
    gp_XYZ centre(0, 0, 0);
    const double a = 0.5 * cornerNormal(f).Modulus();
    bool ok = true;
    for (int i = 0; i < k; ++i) {
      const KMDataMeshNode* c = f->get_mesh_node(i);
      if (surface.IsNull()) {
        centre += xyz(c);
      } else {
        auto r = uvMap.find(c);
        if (r == uvMap.end()) {
          ok = false;
          break;
        }
        centre += gp_XYZ(r->second->X(), r->second->Y(), 0);
      }
    }
    if (!ok) continue;
    area += a;
    weighted += (centre / k) * a;
  }
  // Faces of no area around the node give it no place to go: it stays.
  if (!(area > 0) || !std::isfinite(area)) return;
  const gp_XYZ p = weighted / area;
  if (surface.IsNull()) {
    setXYZ(node, p.X(), p.Y(), p.Z());
    return;
  }
  auto self = uvMap.find(node);
  if (self == uvMap.end()) return;
  *self->second = gp_XY(p.X(), p.Y());
  place(node, surface, *self->second);
}

}  // namespace

void KMESHMeshEditor::get_connected_nodes(const KMDataMeshNode* node, TIDSortedElemSet& linked,
                                          KMDataElemType type) {
  if (!node) return;
  for (KMDataElemIteratorPtr it = node->get_inverse_elem_iter(type); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() == KMDataElem_0D) continue;
    if (e->get_element_type() == KMDataElem_Volume) {
      KMDataCellUtility tool;
      if (!tool.set_cell(e, true)) continue;
      for (int i = 0; i < e->get_number_of_nodes(); ++i) {
        const KMDataMeshNode* o = e->get_mesh_node(i);
        if (o != node && tool.is_coupled(node, o, false)) linked.insert(o);
      }
      continue;
    }
    const int i = e->get_mesh_node_index(node);
    if (i < 0) continue;
    const int n = e->get_number_of_nodes();
    const int m = e->is_quadratic_element() ? n / 2 : n;
    if (i >= m) continue;
    linked.insert(e->get_mesh_node((i + 1) % m));
    linked.insert(e->get_mesh_node((i + m - 1) % m));
  }
}

void KMESHMeshEditor::smooth_elements(TIDSortedElemSet& elements,
                                      std::set<const KMDataMeshNode*>& fixedNodes,
                                      SmoothMethod method, int iterations,
                                      double targetAspectRatio, bool inParametricSpace) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return;
  targetAspectRatio = std::max(1.0, targetAspectRatio);
  KMESH::CtrlProp::MeshAspectRatio aspect;
  if (elements.empty())
    for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(); it->more();) elements.insert(it->next());
  std::set<int> ids;
  if (inParametricSpace)
    for (const KMDataMeshElem* e : elements) {
      const int id = find_shape_index(e);
      if (id != 0 && dm->MeshElements(id) && id <= dm->get_number_of_shapes() &&
          dm->get_shape_by_index(id).ShapeType() == TopAbs_FACE)
        ids.insert(id);
    }
  ids.insert(0);
  for (auto idIt = ids.rbegin(); idIt != ids.rend(); ++idIt) {
    const int id = *idIt;
    TopoDS_Face face;
    Handle(Geom_Surface) surface;
    KMESHDataSubmesh* sm = nullptr;
    double tol2 = 0;
    if (id != 0) {
      face = TopoDS::Face(dm->get_shape_by_index(id));
      TopLoc_Location loc;
      surface = BRep_Tool::Surface(face, loc);
      if (!loc.IsIdentity()) surface = Handle(Geom_Surface)::DownCast(surface->Transformed(loc.Transformation()));
      sm = dm->MeshElements(id);
      const double t = BRep_Tool::Tolerance(face);
      tol2 = 10 * t * t;
      // A face closed on itself (with a seam) is smoothed in 3-D, each node then put back onto
      // the surface: parameters jump across a seam.
      for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More() && !surface.IsNull(); ex.Next())
        if (BRep_Tool::IsClosed(TopoDS::Edge(ex.Current()), face)) surface.Nullify();
    }
    Handle(Geom_Surface) projectOn;
    if (id != 0 && surface.IsNull()) {
      TopLoc_Location loc;
      projectOn = BRep_Tool::Surface(face, loc);
      if (!loc.IsIdentity()) projectOn = Handle(Geom_Surface)::DownCast(projectOn->Transformed(loc.Transformation()));
    }
    // Take the faces of the pass.
    std::vector<const KMDataMeshElem*> taken;
    std::set<const KMDataMeshNode*> movable;
    std::list<gp_XY> records;
    TUVMap uvMap;
    bool quadratic = false, fixBorder = false;
    for (auto it = elements.begin(); it != elements.end();) {
      if (sm && int(taken.size()) == sm->get_elements_count()) break;
      const KMDataMeshElem* e = *it;
      if (e->get_element_type() != KMDataElem_Face || e->get_number_of_nodes() <= 2 || (sm && !sm->contain_elem(e))) {
        ++it;
        continue;
      }
      taken.push_back(e);
      it = elements.erase(it);
      quadratic = quadratic || e->is_quadratic_element();
      const int k = cornerCount(e);
      for (int i = 0; i < k; ++i) {
        const KMDataMeshNode* n = e->get_mesh_node(i);
        const KMDataPlacementPtr& p = n->get_placement();
        const int type = p ? p->get_placement_type() : 3;
        if (type != 0 && type != 1 && !fixedNodes.count(n)) {
          bool all = true;
          if (sm)
            for (KMDataElemIteratorPtr f = n->get_inverse_elem_iter(KMDataElem_Face); f->more() && all;)
              all = sm->contain_elem(f->next());
          if (all) movable.insert(n);
          else fixBorder = true;
        }
        if (type == 3) fixBorder = true;
        if (!surface.IsNull() && !uvMap.count(n)) {
          gp_XY uv(0, 0);
          if (type == 2)
            if (const auto* fp = dynamic_cast<const KMDataPlacementFace*>(p.get()))
              uv.SetCoord(fp->get_user_coefficient(), fp->get_visitor_coefficient());
          if (type == 1 && n->get_shape_id() > 0 && dm->get_shape_by_index(n->get_shape_id()).ShapeType() == TopAbs_EDGE) {
            double f, l;
            Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(TopoDS::Edge(dm->get_shape_by_index(n->get_shape_id())), face, f, l);
            if (const auto* ep = dynamic_cast<const KMDataPlacementEdge*>(p.get()); ep && !c.IsNull())
              uv = c->Value(ep->get_user_coefficient()).XY();
          }
          if (type == 0 && n->get_shape_id() > 0 && dm->get_shape_by_index(n->get_shape_id()).ShapeType() == TopAbs_VERTEX)
            uv = BRep_Tool::Parameters(TopoDS::Vertex(dm->get_shape_by_index(n->get_shape_id())), face).XY();
          double dist = type == 3 ? std::numeric_limits<double>::max()
                                  : surface->Value(uv.X(), uv.Y()).SquareDistance(gp_Pnt(xyz(n)));
          if (dist > tol2) {
            GeomAPI_ProjectPointOnSurf proj(gp_Pnt(xyz(n)), surface);
            if (proj.IsDone() && proj.NbPoints() > 0) {
              double u, v;
              proj.LowerDistanceParameters(u, v);
              const double d = type == 3 ? 0.0 : proj.LowerDistance() * proj.LowerDistance();
              if (d < dist) uv.SetCoord(u, v);
            }
          }
          records.push_back(uv);
          uvMap[n] = &records.back();
        }
      }
    }
    if (!(sm && int(taken.size()) == sm->get_elements_count() && !fixBorder)) {
      std::map<KMESHPairedNodes, int> links;
      for (const KMDataMeshElem* e : taken) {
        const int k = e->get_corner_nodes_count();
        for (int i = 0; i < k; ++i) ++links[KMESHPairedNodes(e->get_mesh_node(i), e->get_mesh_node((i + 1) % k))];
      }
      for (const auto& [link, count] : links)
        if (count == 1) {
          movable.erase(link.first);
          movable.erase(link.second);
        }
    }
    if (movable.empty()) continue;
    // The smoothing has settled when no node moves by more than 1e-8 of the mean edge length
    // of the pass: a bound in the mesh's own size, so that tiny faces are smoothed as far as
    // unit ones.
    double edgeSum = 0;
    int edgeCount = 0;
    for (const KMDataMeshElem* e : taken) {
      const int k = cornerCount(e);
      for (int i = 0; i < k; ++i, ++edgeCount)
        edgeSum += (xyz(e->get_mesh_node((i + 1) % k)) - xyz(e->get_mesh_node(i))).Modulus();
    }
    const double meanEdge = edgeCount ? edgeSum / edgeCount : 0.0;
    const double settled = std::isfinite(meanEdge) && meanEdge > 0 ? 1e-16 * meanEdge * meanEdge : 1e-16;
    std::map<const KMDataMeshNode*, gp_XY> projected;  // parameters of nodes put back on the surface
    for (int iter = 0; iter < iterations; ++iter) {
      double moved = 0;
      for (const KMDataMeshNode* n : movable) {
        const gp_XYZ before = xyz(n);
        // The side the faces around the node look to before the move, and the node's
        // parameters: a move that turns more of its faces against that side than were turned
        // before (the node leaving the region from which it sees all its faces alike), at any
        // corner, is taken back, while one that turns a folded face back is kept.
        std::vector<const KMDataMeshElem*> around;
        gp_XYZ side(0, 0, 0);
        for (KMDataElemIteratorPtr f = n->get_inverse_elem_iter(KMDataElem_Face); f->more();) {
          around.push_back(f->next());
          side += cornerNormal(around.back());
        }
        auto turnedOver = [&] {
          int count = 0;
          for (const KMDataMeshElem* face : around) count += !turnsAbout(face, side);
          return count;
        };
        const int turnedBefore = turnedOver();
        const auto record = uvMap.find(n);
        const gp_XY uvBefore = record != uvMap.end() ? *record->second : gp_XY(0, 0);
        const auto wasProjected = projected.find(n);
        const bool hadProjection = wasProjected != projected.end();
        const gp_XY projectionBefore = hadProjection ? wasProjected->second : gp_XY(0, 0);
        if (method == Laplacian) laplacianSmooth(n, surface, uvMap);
        else centroidalSmooth(n, surface, uvMap);
        if (!projectOn.IsNull()) {
          GeomAPI_ProjectPointOnSurf proj(gp_Pnt(xyz(n)), projectOn);
          if (proj.IsDone() && proj.NbPoints() > 0) {
            const gp_Pnt q = proj.NearestPoint();
            setXYZ(n, q.X(), q.Y(), q.Z());
            double u, v;
            proj.LowerDistanceParameters(u, v);
            projected[n] = gp_XY(u, v);
          }
        }
        if (turnedOver() > turnedBefore) {
          setXYZ(n, before.X(), before.Y(), before.Z());
          if (record != uvMap.end()) *record->second = uvBefore;
          if (hadProjection) projected[n] = projectionBefore;
          else projected.erase(n);
        }
        moved = std::max(moved, (xyz(n) - before).SquareModulus());
      }
      if (moved < settled) break;
      double worst = 0;
      for (const KMDataMeshElem* e : taken) {
        KMESH::CtrlProp::TMeshVector3D points;
        if (KMESH::CtrlProp::MeshAlgorFuncPointer::get_element_points(e, points))
          worst = std::max(worst, aspect.get_points_value(points));
      }
      if (!(targetAspectRatio < worst)) break;
    }
    for (const KMDataMeshNode* n : movable) {
      dm->move_node(n, n->X(), n->Y(), n->Z());
      auto r = uvMap.find(n);
      if (r != uvMap.end()) n->set_placement(boost::make_shared<KMDataPlacementFace>(id, r->second->X(), r->second->Y()));
      auto q = projected.find(n);
      if (q != projected.end()) n->set_placement(boost::make_shared<KMDataPlacementFace>(id, q->second.X(), q->second.Y()));
    }
    if (!quadratic) continue;
    // Medium nodes back at the middle of their corners: on a geometric face at the middle of
    // the corners' parameters (across a period), found by the mesher helper; else in space.
    KMESHMesherHelper helper(*myMesh);
    helper.set_subshape(face);
    TopLoc_Location faceLoc;
    const Handle(Geom_Surface) faceSurface = face.IsNull() ? Handle(Geom_Surface)() : BRep_Tool::Surface(face, faceLoc);
    for (const KMDataMeshElem* e : taken) {
      if (!e->is_quadratic_element()) continue;
      const int k = e->get_corner_nodes_count();
      for (int i = 0; i < k && k + i < e->get_number_of_nodes(); ++i) {
        const KMDataMeshNode* m = e->get_mesh_node(k + i);
        const KMDataMeshNode* a = e->get_mesh_node(i);
        const KMDataMeshNode* b = e->get_mesh_node((i + 1) % k);
        gp_XYZ p = (xyz(a) + xyz(b)) * 0.5;
        if (!faceSurface.IsNull()) {
          const gp_XY uvA = helper.get_u12_of_node(face, a, b);
          const gp_XY uvB = helper.get_u12_of_node(face, b, a);
          // A corner the helper finds no parameters for leaves the straight middle.
          if (std::fabs(uvA.X()) < 1e100 && std::fabs(uvA.Y()) < 1e100 && std::fabs(uvB.X()) < 1e100 &&
              std::fabs(uvB.Y()) < 1e100) {
            const gp_XY uv = KMESHMesherHelper::get_middle_u12(faceSurface, uvA, uvB);
            p = faceSurface->Value(uv.X(), uv.Y()).Transformed(faceLoc.Transformation()).XYZ();
          }
        }
        // Moved when more than 1e-16 away (a squared distance of 1e-32): also the medium nodes
        // of tiny faces follow their corners.
        if ((p - xyz(m)).SquareModulus() > 1e-32) dm->move_node(m, p.X(), p.Y(), p.Z());
      }
    }
  }
}
