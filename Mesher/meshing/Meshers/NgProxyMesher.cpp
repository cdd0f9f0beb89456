#include "NgProxyMesher.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <ElCLib.hxx>
#include <Geom_Curve.hxx>
#include <IMeshTools_Parameters.hxx>
#include <Precision.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_CompSolid.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHDoMeshingError.h"
#include "KMESHMesh.h"
#include "KMESHNumerics.h"
#include "KMESHSubmesh.h"
#include "NgLibWrapper.h"
#include "NETGENPlugin_Internals.h"
#include "NgProxyCriteria.h"

namespace nglib {
#define OCCGEOMETRY
#include <nglib.h>
}  // namespace nglib

namespace kvMsh {

namespace {

constexpr double kTiny = std::numeric_limits<double>::min();

nglib::Ng_Mesh* ng(void* p) { return static_cast<nglib::Ng_Mesh*>(p); }

gp_Pnt pointOf(const KMDataMeshNode* n) { return gp_Pnt(n->X(), n->Y(), n->Z()); }

// The two faces nearest to a point among those offered, by 1-based index and distance.
struct Nearest {
  int best = 0, second = 0;
  double bestD = 1e300, secondD = 1e300;

  void offer(int face, double d) {
    if (d < bestD) {
      second = best;
      secondD = bestD;
      best = face;
      bestD = d;
    } else if (d < secondD) {
      second = face;
      secondD = d;
    }
  }

  // The nearest face, or -1 when a second one is as near (off both faces, beyond `tol`).
  int pick(double tol) const {
    if (second != 0 && secondD - bestD <= tol * 1e-3 && bestD > tol) return -1;
    return best;
  }
};

// The faces of a shape with what locating a point on them needs.
class FaceLocator {
 public:
  FaceLocator(const TopTools_IndexedMapOfShape& faces, double tolerance) : tol(tolerance) {
    for (int i = 1; i <= faces.Extent(); ++i) {
      Entry e;
      e.face = TopoDS::Face(faces(i));
      BRepBndLib::Add(e.face, e.box, false);
      e.box.Enlarge(tol);
      e.surface = new ShapeAnalysis_Surface(BRep_Tool::Surface(e.face));
      entries.push_back(e);
    }
  }

  // 1-based index of the face nearest to p among those whose domain holds its projection;
  // 0 when there is none, -1 when two faces are equally near.
  int locate(const gp_Pnt& p, double reach) {
    Nearest nearest;
    int fallback = 0;
    double fallbackD = 1e300;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Entry& e = entries[i];
      if (e.box.IsOut(p) && e.box.Distance(Bnd_Box(p, p)) > reach) continue;
      const gp_Pnt2d uv = e.surface->ValueOfUV(p, tol);
      const double d = e.surface->Gap();
      if (d < fallbackD) {
        fallbackD = d;
        fallback = static_cast<int>(i) + 1;
      }
      BRepClass_FaceClassifier cls(e.face, uv, tol);
      if (cls.State() != TopAbs_IN && cls.State() != TopAbs_ON) continue;
      nearest.offer(static_cast<int>(i) + 1, d);
    }
    if (nearest.best == 0) return fallbackD <= reach ? fallback : 0;
    return nearest.pick(tol);
  }

  // 1-based index of the face of a surface element with the given corners and centre: among
  // the faces that hold every corner (within `onFace`), the one nearest to the centre. The
  // centre of an element on a curved face is off that face by the sagitta of its sides and may
  // be nearer to a neighbouring face (a coarse mesh of a cylinder puts the centre of a side
  // triangle nearer to a cap); the corners lie on the element's face. Without such a face the
  // centre alone decides, as in locate. -2 when the element lies on two faces at once (every
  // corner on each, the centre on both within the tolerance): faces that coincide, whose
  // numbers `both` then holds.
  int locateElement(const std::vector<gp_Pnt>& corners, const gp_Pnt& centre, double reach,
                    double onFace, std::pair<int, int>& both) {
    both = {0, 0};
    Nearest nearest;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Entry& e = entries[i];
      if (e.box.IsOut(centre) && e.box.Distance(Bnd_Box(centre, centre)) > reach) continue;
      bool holds = true;
      for (const gp_Pnt& c : corners) {
        if (e.box.IsOut(c) && e.box.Distance(Bnd_Box(c, c)) > onFace) {
          holds = false;
          break;
        }
        const gp_Pnt2d uv = e.surface->ValueOfUV(c, tol);
        if (e.surface->Gap() > onFace) {
          holds = false;
          break;
        }
        BRepClass_FaceClassifier cls(e.face, uv, onFace);
        if (cls.State() != TopAbs_IN && cls.State() != TopAbs_ON) {
          holds = false;
          break;
        }
      }
      if (!holds) continue;
      e.surface->ValueOfUV(centre, tol);
      const double d = e.surface->Gap();
      nearest.offer(static_cast<int>(i) + 1, d);
    }
    if (nearest.best == 0) return locate(centre, reach);
    if (nearest.second != 0 && nearest.secondD <= tol) {
      both = std::minmax(nearest.best, nearest.second);
      return -2;
    }
    return nearest.pick(tol);
  }

  gp_Pnt2d uvOf(int face, const gp_Pnt& p) {
    return entries[static_cast<std::size_t>(face - 1)].surface->ValueOfUV(p, tol);
  }

 private:
  struct Entry {
    TopoDS_Face face;
    Bnd_Box box;
    Handle(ShapeAnalysis_Surface) surface;
  };
  std::vector<Entry> entries;
  double tol;
};

// Distance of p from an edge (its curve between the edge's ends), with the parameter of the
// nearest point.
double edgeDistance(const TopoDS_Edge& edge, const gp_Pnt& p, double& u) {
  double first = 0, last = 0;
  Handle(Geom_Curve) c = BRep_Tool::Curve(edge, first, last);
  if (c.IsNull()) {
    u = 0;
    return 1e300;
  }
  gp_Pnt proj;
  ShapeAnalysis_Curve sac;
  double d = sac.Project(c, p, Precision::Confusion(), proj, u, first, last, false);
  // The projection may land on the curve beyond the edge: two edges of one line between the
  // same two faces (split by a rib) are then both at distance 0 from either's points. Beyond
  // its ends a point is as far from the edge as from the nearer end.
  if (c->IsPeriodic()) u = ElCLib::InPeriod(u, first, first + c->Period());
  const double slack = Precision::PConfusion();
  if (u < first - slack || u > last + slack) {
    const double toFirst = p.Distance(c->Value(first)), toLast = p.Distance(c->Value(last));
    u = toFirst <= toLast ? first : last;
    d = std::min(toFirst, toLast);
  }
  return d;
}

struct SideInfo {
  int faces[2] = {0, 0};
  int count = 0;
  const KMDataMeshNode* a = nullptr;
  const KMDataMeshNode* b = nullptr;
  const KMDataMeshNode* mid = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

int HashCode(const Link& link, int upper) {
  if (upper <= 0) upper = 1;
  const std::int32_t sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(link.first) +
                                                     static_cast<std::uint32_t>(link.second));
  const std::uint64_t t = static_cast<std::uint64_t>(static_cast<std::int64_t>(sum));
  const std::uint64_t h = (t * 2654435761ULL) ^ (t >> 7);
  return static_cast<int>(h % static_cast<std::uint64_t>(upper)) + 1;
}

bool IsEqual(const Link& a, const Link& b) {
  return (a.first == b.first && a.second == b.second) ||
         (a.first == b.second && a.second == b.first);
}

NgShapeMaps::NgShapeMaps(const TopoDS_Shape& shape) {
  TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  TopExp::MapShapes(shape, TopAbs_SOLID, solids);
  Bnd_Box box;
  BRepBndLib::Add(shape, box, false);
  if (!box.IsVoid()) diagonal = std::sqrt(box.SquareExtent());
}

// ---------------------------------------------------------------------------------------------

NgProxyMesher::NgProxyMesher(KMESHMesh* m, const TopoDS_Shape& s, bool volume)
    : mesh(m), shape(s), isVolume(volume) {
  set_default_criteria();
}

NgProxyMesher::~NgProxyMesher() = default;

std::atomic<bool>& NgProxyMesher::terminateRequest() {
  static std::atomic<bool> flag{false};
  return flag;
}

void NgProxyMesher::set_default_criteria() {
  params = NgParameters();
  params.maxh = NgProxyCriteria::get_initial_max_size();
  params.minh = 0.0;
  params.grading = NgProxyCriteria::get_initial_growth_rate();
  params.segmentsPerEdge = NgProxyCriteria::get_initial_seg_count_per_side();
  params.segmentsPerRadius = NgProxyCriteria::get_initial_seg_count_per_radius();
  params.secondOrder = NgProxyCriteria::get_initial_quadratic_order();
  params.quad = isVolume ? false : NgProxyCriterion2D::get_initial_enable_quad();
  params.useLocalH = true;
}

void NgProxyMesher::set_criteria(const NgProxyCriteria* c) {
  if (!c) return;
  set_default_criteria();
  params.maxh = c->get_max_element_size();
  params.minh = c->get_min_element_size();
  c->get_growth_rate_data(params.grading, params.segmentsPerEdge, params.segmentsPerRadius);
  params.secondOrder = c->isQuadratic();
  if (!isVolume) {
    const auto* c2 = dynamic_cast<const NgProxyCriterion2D*>(c);
    params.quad = c2 ? c2->GetQuadAllowed() : NgProxyCriterion2D::get_initial_enable_quad();
  }
  optimize = c->isOptimized();
  simpleCriterion = nullptr;
}

void NgProxyMesher::set_criteria(const NgProxySimpleCriterion2D* c) {
  simpleCriterion = c;
  if (c) set_default_criteria();
}

void NgProxyMesher::delete_temp_files() {
  std::error_code ec;
  std::filesystem::remove("test.out", ec);
  std::filesystem::remove("problemfaces", ec);
}

void NgProxyMesher::UpdateTriangulation(const TopoDS_Shape& s) {
  try {
    // The deflection is relative to each edge, so the triangulation has the same shape in any
    // length unit. The kernel's own smallest triangle size would be a tenth of the relative
    // deflection taken as a length (0.001 in the model's unit: a millimetre in a model in
    // metres); it is a millionth of the shape's extent instead.
    IMeshTools_Parameters parameters;
    parameters.Deflection = 0.01;
    parameters.Angle = 0.5;
    parameters.Relative = Standard_True;
    parameters.InParallel = Standard_False;
    Bnd_Box box;
    BRepBndLib::Add(s, box);
    const double extent = box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent());
    parameters.MinSize = std::max(Precision::Confusion(), 1e-6 * extent);
    BRepMesh_IncrementalMesh(s, parameters);
  } catch (const Standard_Failure&) {
  }
}

double NgProxyMesher::GetDefaultMinSize(const TopoDS_Shape& s, double maxSize) {
  UpdateTriangulation(s);
  double minSq = 1e100;
  gp_XYZ lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
  bool empty = true;
  for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face& face = TopoDS::Face(ex.Current());
    TopLoc_Location loc;
    Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
    if (tri.IsNull()) continue;
    const double tol = BRep_Tool::Tolerance(face);
    for (int t = 1; t <= tri->NbTriangles(); ++t) {
      int n[3];
      tri->Triangle(t).Get(n[0], n[1], n[2]);
      for (int k = 0; k < 3; ++k) {
        const gp_Pnt a = tri->Node(n[k]), b = tri->Node(n[(k + 1) % 3]);
        const double d2 = a.SquareDistance(b);
        if (d2 < minSq && d2 > tol * tol) minSq = d2;
        for (int c = 1; c <= 3; ++c) {
          lo.SetCoord(c, std::min(lo.Coord(c), a.Coord(c)));
          hi.SetCoord(c, std::max(hi.Coord(c), a.Coord(c)));
        }
        empty = false;
      }
    }
  }
  // An empty box: centre 1e30, half-sizes -1e30.
  const double extent2 = empty ? 4.0 * 3.0 * 1e60 : (hi - lo).SquareModulus();
  double size = minSq > 0.25 * extent2 ? 0.001 * std::sqrt(extent2) : 3.0 * std::sqrt(minSq);
  if (size > 0.5 * maxSize) size = maxSize / 3.0;
  return size;
}

void NgProxyMesher::RestrictLocalSize(void* ngMesh, NgParameters& p, const gp_XYZ& point,
                                      double size, bool lowerMinimum) {
  if (size <= kTiny) return;
  if (p.minh > size) {
    if (lowerMinimum)
      p.minh = size;
    else
      size = p.minh;
  }
  double x[3] = {point.X(), point.Y(), point.Z()};
  nglib::Ng_RestrictMeshSizePoint(ng(ngMesh), x, size);
}

void NgProxyMesher::RestrictLocalSizeAlongEdge(const TopoDS_Edge& edge, double size,
                                               void* ngMesh, NgParameters& p) {
  if (size <= kTiny) return;
  double u1 = 0, u2 = 0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, u1, u2);
  if (curve.IsNull()) {
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(edge, v1, v2);
    if (!v1.IsNull()) RestrictLocalSize(ngMesh, p, BRep_Tool::Pnt(v1).XYZ(), size, true);
    return;
  }
  const int n = static_cast<int>(1.5 * KMESHNumerics::get_edge_length(edge) / size);
  for (int i = 0; i < n; ++i)
    RestrictLocalSize(ngMesh, p, curve->Value(u1 + i * (u2 - u1) / n).XYZ(), size, true);
}

void NgProxyMesher::RestrictLocalSizeOnFace(const TopoDS_Face& face, double size, void* ngMesh,
                                             NgParameters& p) {
  if (size <= kTiny) return;
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
    RestrictLocalSizeAlongEdge(TopoDS::Edge(e.Current()), size, ngMesh, p);
  // netgen grows its sizes away from the restricted points: the face is sampled throughout,
  // in its parameter range, at about the size apart (its extent in space over the size).
  double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
  BRepTools::UVBounds(face, u1, u2, v1, v2);
  const BRepAdaptor_Surface surface(face);
  const auto steps = [&](bool alongU) {
    double length = 0;
    const int n = 8;
    for (int k = 0; k <= n; ++k) {
      const double t = (alongU ? v1 + (v2 - v1) * k / n : u1 + (u2 - u1) * k / n);
      gp_Pnt previous = alongU ? surface.Value(u1, t) : surface.Value(t, v1);
      double along = 0;
      for (int i = 1; i <= n; ++i) {
        const double s = (alongU ? u1 + (u2 - u1) * i / n : v1 + (v2 - v1) * i / n);
        const gp_Pnt next = alongU ? surface.Value(s, t) : surface.Value(t, s);
        along += previous.Distance(next);
        previous = next;
      }
      length = std::max(length, along);
    }
    return std::clamp(static_cast<int>(std::ceil(length / size)), 1, 400);
  };
  const int nu = steps(true), nv = steps(false);
  const BRepTopAdaptor_FClass2d inside(face, Precision::PConfusion());
  for (int i = 0; i <= nu; ++i)
    for (int j = 0; j <= nv; ++j) {
      const gp_Pnt2d uv(u1 + (u2 - u1) * i / nu, v1 + (v2 - v1) * j / nv);
      if (inside.Perform(uv) == TopAbs_OUT) continue;
      RestrictLocalSize(ngMesh, p, surface.Value(uv.X(), uv.Y()).XYZ(), size, true);
    }
}

// ---------------------------------------------------------------------------------------------

bool NgProxyMesher::FillSMesh(const NgShapeMaps& maps, void* ngMeshPtr, int startNodes,
                              int startFaces, KMESHMesh& mesh,
                              std::vector<const KMDataMeshNode*>& nodeVec,
                              std::string& comment) {
  auto note = [&](const std::string& text) {
    if (comment.empty()) comment = text;
  };
  KMESHDataMesh* dm = mesh.get_data_mesh();
  nglib::Ng_Mesh* m = ng(ngMeshPtr);
  if (!dm || !m) {
    note("No mesh to fill");
    return true;
  }
  const double tol = std::max(1e-10, 1e-9 * maps.diagonal);
  const int np = nglib::Ng_GetNP(m), nse = nglib::Ng_GetNSE(m), ne = nglib::Ng_GetNE(m);

  // Nodes; a point on a geometric vertex takes the vertex's node.
  nodeVec.resize(static_cast<std::size_t>(np) + 1, nullptr);
  for (int i = startNodes + 1; i <= np; ++i) {
    double x[3];
    nglib::Ng_GetPoint(m, i, x);
    const gp_Pnt p(x[0], x[1], x[2]);
    int vertex = 0;
    for (int v = 1; v <= maps.vertices.Extent() && !vertex; ++v)
      if (BRep_Tool::Pnt(TopoDS::Vertex(maps.vertices(v))).SquareDistance(p) <= tol * tol)
        vertex = v;
    const KMDataMeshNode* node = nullptr;
    if (vertex) node = KMESHNumerics::get_node_on_vertex(TopoDS::Vertex(maps.vertices(vertex)), dm);
    if (!node) {
      node = dm->add_node(x[0], x[1], x[2]);
      if (!node) {
        note("Cannot create a mesh node");
        return true;
      }
      if (vertex) dm->set_node_to_vertex(node, TopoDS::Vertex(maps.vertices(vertex)));
    }
    nodeVec[static_cast<std::size_t>(i)] = node;
  }

  // Surface elements: their nodes and their faces.
  struct SurfaceElement {
    int number;
    int kind;
    std::vector<const KMDataMeshNode*> nodes;
    int face = 0;
  };
  std::vector<SurfaceElement> surface;
  FaceLocator locator(maps.faces, tol);
  for (int i = startFaces + 1; i <= nse; ++i) {
    int pi[8] = {0};
    const int kind = nglib::Ng_GetSurfaceElement(m, i, pi);
    const int count = kind == nglib::NG_TRIG    ? 3
                      : kind == nglib::NG_QUAD  ? 4
                      : kind == nglib::NG_TRIG6 ? 6
                      : kind == nglib::NG_QUAD8 ? 8
                                                : 0;
    if (!count) {
      note("Cannot transfer netgen 2d element #" + std::to_string(i) + " of kind " +
           std::to_string(kind));
      continue;
    }
    SurfaceElement e{i, kind, {}, 0};
    for (int k = 0; k < count; ++k) {
      if (pi[k] < 1 || pi[k] > np || !nodeVec[static_cast<std::size_t>(pi[k])]) break;
      e.nodes.push_back(nodeVec[static_cast<std::size_t>(pi[k])]);
    }
    if (static_cast<int>(e.nodes.size()) < count) {
      note("Invalid netgen 2d element #" + std::to_string(i));
      continue;
    }
    const int corners = (kind == nglib::NG_QUAD || kind == nglib::NG_QUAD8) ? 4 : 3;
    gp_XYZ c(0, 0, 0);
    double reach = 0;
    for (int k = 0; k < corners; ++k) c += pointOf(e.nodes[static_cast<std::size_t>(k)]).XYZ();
    c /= corners;
    for (int k = 0; k < corners; ++k)
      reach = std::max(reach, pointOf(e.nodes[static_cast<std::size_t>(k)]).Distance(gp_Pnt(c)));
    std::vector<gp_Pnt> cornerPoints;
    for (int k = 0; k < corners; ++k)
      cornerPoints.push_back(pointOf(e.nodes[static_cast<std::size_t>(k)]));
    // netgen puts its points on the faces; a corner counts as on a face within a thousandth of
    // the element's size.
    std::pair<int, int> both;
    e.face = locator.locateElement(cornerPoints, gp_Pnt(c), reach + tol, tol + 1e-3 * reach, both);
    if (e.face == -2) {
      // Two faces in one place that are not one shared face (the sides of two solids that
      // touch, each solid with its own): netgen meshes each, joins the two meshes along their
      // edges but not inside, and says nothing; both went to the first face.
      note("Faces " + std::to_string(both.first) + " and " + std::to_string(both.second) +
           " of the shape lie in one place (netgen 2d element #" + std::to_string(i) +
           " is on both): solids that touch must share the face between them");
      e.face = 0;
    } else if (e.face < 0) {
      note("Netgen 2d element #" + std::to_string(i) + " lies on two faces");
      e.face = 0;
    } else if (e.face == 0 && maps.faces.Extent() > 0) {
      note("Netgen 2d element #" + std::to_string(i) + " lies on no face");
    }
    surface.push_back(std::move(e));
  }

  // Sides of the surface elements, with the mid-nodes of quadratic ones.
  auto sideMid = [](const SurfaceElement& e, int k) -> const KMDataMeshNode* {
    static const int trig6[3] = {5, 3, 4};
    static const int quad8[4] = {4, 7, 5, 6};
    if (e.kind == nglib::NG_TRIG6) return e.nodes[static_cast<std::size_t>(trig6[k])];
    if (e.kind == nglib::NG_QUAD8) return e.nodes[static_cast<std::size_t>(quad8[k])];
    return nullptr;
  };
  // By the nodes' ids, as the edges are made in this order and run from the node of the lower
  // id: the places of the nodes in memory would make them differ from one process to the next.
  struct ByIds {
    bool operator()(const std::pair<const KMDataMeshNode*, const KMDataMeshNode*>& x,
                    const std::pair<const KMDataMeshNode*, const KMDataMeshNode*>& y) const {
      return std::make_pair(x.first->get_id(), x.second->get_id()) <
             std::make_pair(y.first->get_id(), y.second->get_id());
    }
  };
  std::map<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>, SideInfo, ByIds> sides;
  for (const SurfaceElement& e : surface) {
    const int corners = (e.kind == nglib::NG_QUAD || e.kind == nglib::NG_QUAD8) ? 4 : 3;
    for (int k = 0; k < corners; ++k) {
      const KMDataMeshNode* a = e.nodes[static_cast<std::size_t>(k)];
      const KMDataMeshNode* b = e.nodes[static_cast<std::size_t>((k + 1) % corners)];
      const auto key = a->get_id() < b->get_id() ? std::make_pair(a, b) : std::make_pair(b, a);
      SideInfo& s = sides[{key.first, key.second}];
      if (!s.a) {
        s.a = key.first;
        s.b = key.second;
        s.mid = sideMid(e, k);
      }
      if (s.count < 2) s.faces[s.count] = e.face;
      ++s.count;
    }
  }

  // Mesh edges: sides between two faces, on the border of an open surface, or on a seam.
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
  for (int f = 1; f <= maps.faces.Extent(); ++f)
    for (TopExp_Explorer ex(maps.faces(f), TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Shape& ed = ex.Current();
      if (!edgeFaces.Contains(ed)) edgeFaces.Add(ed, TopTools_ListOfShape());
      TopTools_ListOfShape& l = edgeFaces.ChangeFromKey(ed);
      bool listed = false;
      for (const TopoDS_Shape& x : l) listed = listed || x.IsSame(maps.faces(f));
      if (!listed) l.Append(maps.faces(f));
    }
  auto edgesOfFace = [&](int f, int other, bool seamOnly) {
    std::vector<int> found;
    for (TopExp_Explorer ex(maps.faces(f), TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& ed = TopoDS::Edge(ex.Current());
      if (BRep_Tool::Degenerated(ed)) continue;
      if (seamOnly && !BRep_Tool::IsClosed(ed, TopoDS::Face(maps.faces(f)))) continue;
      if (other) {
        bool shared = false;
        if (edgeFaces.Contains(ed))
          for (const TopoDS_Shape& x : edgeFaces.FindFromKey(ed))
            shared = shared || x.IsSame(maps.faces(other));
        if (!shared) continue;
      }
      const int index = maps.edges.FindIndex(ed);
      if (index && std::find(found.begin(), found.end(), index) == found.end())
        found.push_back(index);
    }
    return found;
  };
  auto bindToEdge = [&](const KMDataMeshNode* n, const TopoDS_Edge& edge) {
    if (!n || n->get_shape_id() > 0) return;
    double u = 0;
    edgeDistance(edge, pointOf(n), u);
    dm->set_node_to_edge(n, edge, u);
  };
  bool edgeStop = false;
  for (const auto& [key, s] : sides) {
    if (edgeStop) break;
    std::vector<int> candidates;
    const bool twoFaces = s.count >= 2 && s.faces[0] && s.faces[1] && s.faces[0] != s.faces[1];
    if (twoFaces) {
      candidates = edgesOfFace(s.faces[0], s.faces[1], false);
    } else if (s.count == 1 && s.faces[0]) {
      candidates = edgesOfFace(s.faces[0], 0, false);
    } else if (s.count == 2 && s.faces[0] && s.faces[0] == s.faces[1]) {
      candidates = edgesOfFace(s.faces[0], 0, true);
      if (candidates.empty()) continue;
    } else {
      continue;
    }
    const gp_Pnt pa = pointOf(s.a), pb = pointOf(s.b);
    const gp_Pnt pm((pa.XYZ() + pb.XYZ()) / 2);
    const double length = pa.Distance(pb);
    int best = 0;
    double bestD = 1e300;
    for (int index : candidates) {
      double u = 0;
      const TopoDS_Edge& ed = TopoDS::Edge(maps.edges(index));
      const double d = std::max({edgeDistance(ed, pa, u), edgeDistance(ed, pb, u),
                                 edgeDistance(ed, pm, u)});
      if (d < bestD) {
        bestD = d;
        best = index;
      }
    }
    // A side away from every candidate edge is an inner side of the face (seams, open
    // surfaces) or lies on an edge the faces do not share.
    const double reach = tol + 0.25 * length;
    if (!best || bestD > reach) {
      if (twoFaces) {
        note("Cannot find the edge between faces " + std::to_string(s.faces[0]) + " and " +
             std::to_string(s.faces[1]));
      }
      continue;
    }
    const TopoDS_Edge& edge = TopoDS::Edge(maps.edges(best));
    bindToEdge(s.a, edge);
    bindToEdge(s.b, edge);
    bindToEdge(s.mid, edge);
    const KMDataMeshElem* elem = s.mid ? static_cast<const KMDataMeshElem*>(dm->add_edge(s.a, s.b, s.mid))
                                       : static_cast<const KMDataMeshElem*>(dm->add_edge(s.a, s.b));
    if (!elem) {
      note("Cannot create a mesh edge");
      edgeStop = true;
      break;
    }
    dm->set_elem_to_shape(elem, edge, -1);
  }

  // Faces.
  if (!edgeStop) {
    for (const SurfaceElement& e : surface) {
      const TopoDS_Face face = e.face ? TopoDS::Face(maps.faces(e.face)) : TopoDS_Face();
      if (e.face)
        for (const KMDataMeshNode* n : e.nodes) {
          if (n->get_shape_id() > 0) continue;
          const gp_Pnt2d uv = locator.uvOf(e.face, pointOf(n));
          dm->set_node_to_face(n, face, uv.X(), uv.Y());
        }
      const auto& n = e.nodes;
      const KMDataFace* elem = nullptr;
      switch (e.kind) {
        case nglib::NG_TRIG: elem = dm->add_face(n[0], n[1], n[2]); break;
        case nglib::NG_QUAD: elem = dm->add_face(n[0], n[1], n[2], n[3]); break;
        case nglib::NG_TRIG6: elem = dm->add_face(n[0], n[1], n[2], n[5], n[3], n[4]); break;
        default: elem = dm->add_face(n[0], n[1], n[2], n[3], n[4], n[7], n[5], n[6]); break;
      }
      if (!elem) {
        note("Cannot create a mesh face");
        edgeStop = true;
        break;
      }
      if (e.face) dm->set_elem_to_shape(elem, face, -1);
    }
  }

  // Volumes.
  if (!edgeStop) {
    std::vector<std::unique_ptr<BRepClass3d_SolidClassifier>> classifiers;
    if (maps.solids.Extent() > 1)
      for (int s = 1; s <= maps.solids.Extent(); ++s)
        classifiers.push_back(std::make_unique<BRepClass3d_SolidClassifier>(maps.solids(s)));
    for (int i = 1; i <= ne; ++i) {
      int pi[10] = {0};
      const int kind = nglib::Ng_GetVolumeElement(m, i, pi);
      const int count = kind == nglib::NG_TET ? 4 : kind == nglib::NG_TET10 ? 10 : 0;
      if (!count) {
        note("Cannot transfer netgen 3d element #" + std::to_string(i) + " of kind " +
             std::to_string(kind));
        continue;
      }
      std::vector<const KMDataMeshNode*> n;
      for (int k = 0; k < count; ++k) {
        if (pi[k] < 1 || pi[k] > np || !nodeVec[static_cast<std::size_t>(pi[k])]) break;
        n.push_back(nodeVec[static_cast<std::size_t>(pi[k])]);
      }
      if (static_cast<int>(n.size()) < count) {
        note("Invalid netgen 3d element #" + std::to_string(i));
        continue;
      }
      int solid = maps.solids.Extent() == 1 ? 1 : 0;
      if (!classifiers.empty()) {
        gp_XYZ c(0, 0, 0);
        for (int k = 0; k < 4; ++k) c += pointOf(n[static_cast<std::size_t>(k)]).XYZ();
        c /= 4;
        for (std::size_t s = 0; s < classifiers.size() && !solid; ++s) {
          classifiers[s]->Perform(gp_Pnt(c), tol);
          if (classifiers[s]->State() == TopAbs_IN) solid = static_cast<int>(s) + 1;
        }
      }
      if (solid)
        for (const KMDataMeshNode* node : n)
          if (node->get_shape_id() <= 0) dm->set_node_to_volume(node, TopoDS::Solid(maps.solids(solid)));
      const KMDataVolume* elem =
          count == 4 ? dm->add_volume(n[0], n[1], n[2], n[3])
                     : dm->add_volume(n[0], n[1], n[2], n[3], n[4], n[7], n[5], n[6], n[8], n[9]);
      if (!elem) {
        note("Cannot create a mesh volume");
        break;
      }
      if (solid) dm->set_elem_to_shape(elem, maps.solids(solid), -1);
    }
  }
  dm->setComponentIdToAllElements(static_cast<unsigned>(mesh.get_id()));
  return !comment.empty();
}

// ---------------------------------------------------------------------------------------------

namespace {

// Records `error` on the sub-mesh of a sub-shape unless it already holds a serious one.
void recordError(KMESHMesh& mesh, const TopoDS_Shape& sub, const KMESHDoMeshingErrorPtr& error) {
  if (sub.IsNull()) return;
  KMESHSubmesh* sm = mesh.get_submesh(sub);
  if (!sm) return;
  KMESHDoMeshingErrorPtr& current = sm->get_meshing_error();
  if (!current || current->IsOK()) current = KMESHDoMeshingErrorPtr(new KMESHDoMeshingError(*error));
}

// Sub-shapes the mesh already holds elements on (vertex nodes are taken over as they are).
bool hasPremeshedSubShapes(KMESHMesh& mesh, const NgShapeMaps& maps) {
  const TopTools_IndexedMapOfShape* kinds[] = {&maps.edges, &maps.faces, &maps.solids};
  for (const TopTools_IndexedMapOfShape* map : kinds)
    for (int i = 1; i <= map->Extent(); ++i) {
      KMESHSubmesh* sm = mesh.GetSubMeshContaining((*map)(i));
      if (sm && !sm->IsEmpty()) return true;
    }
  return false;
}

// The 1-based number of the first face of the maps that Open CASCADE's triangulation leaves
// without triangles; 0 when every face has some.
int firstFaceWithoutTriangulation(const NgShapeMaps& maps) {
  for (int f = 1; f <= maps.faces.Extent(); ++f) {
    TopoDS_Shape copy;
    try {
      copy = BRepBuilderAPI_Copy(maps.faces(f), true, false).Shape();
      BRepMesh_IncrementalMesh(copy, 0.01, true, 0.5, false);
    } catch (const Standard_Failure&) {
      return f;
    }
    TopLoc_Location location;
    const Handle(Poly_Triangulation) triangles =
        copy.IsNull() ? Handle(Poly_Triangulation)()
                      : BRep_Tool::Triangulation(TopoDS::Face(copy), location);
    if (triangles.IsNull() || triangles->NbTriangles() == 0) return f;
  }
  return 0;
}

// The shape with every solid that is inside out (its faces turned towards its inside, so that
// its volume comes out negative) turned over: it bounds the same body, which the other mesher
// meshes as it is, and netgen failed on it after many attempts at its volume. Compounds are
// made afresh only around what changes, their parts in the same order, so that the sub-shapes
// keep their places in the maps of the shape.
TopoDS_Shape outwardSolids(const TopoDS_Shape& s) {
  if (s.IsNull()) return s;
  if (s.ShapeType() == TopAbs_SOLID) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(s, props);
    return props.Mass() < 0.0 ? s.Reversed() : s;
  }
  if (s.ShapeType() != TopAbs_COMPOUND && s.ShapeType() != TopAbs_COMPSOLID) return s;
  std::vector<TopoDS_Shape> parts;
  bool changed = false;
  for (TopoDS_Iterator it(s, true, true); it.More(); it.Next()) {
    parts.push_back(outwardSolids(it.Value()));
    changed = changed || !parts.back().IsEqual(it.Value());
  }
  if (!changed) return s;
  BRep_Builder builder;
  TopoDS_Shape made;
  if (s.ShapeType() == TopAbs_COMPSOLID) {
    TopoDS_CompSolid c;
    builder.MakeCompSolid(c);
    made = c;
  } else {
    TopoDS_Compound c;
    builder.MakeCompound(c);
    made = c;
  }
  for (const TopoDS_Shape& part : parts) builder.Add(made, part);
  return made;
}

struct NgRunObjects {
  nglib::Ng_OCC_Geometry* geometry = nullptr;
  nglib::Ng_Mesh* mesh = nullptr;
  ~NgRunObjects() {
    if (mesh) nglib::Ng_DeleteMesh(mesh);
    if (geometry) nglib::Ng_OCC_DeleteGeometry(geometry);
  }
};

}  // namespace

bool NgProxyMesher::run_meshing(const std::string& outputDirectory, int) {
  if (!mesh || !mesh->get_data_mesh() || shape.IsNull()) return false;
  NETGENPlugin_NetgenLibWrapper wrapper(outputDirectory);
  KMESHDoMeshingErrorPtr error = KMESHDoMeshingError::New(COMPERR_OK);
  std::string comment;
  const NgShapeMaps maps(shape);
  KMESHDataMesh* dm = mesh->get_data_mesh();

  // netgen's bounding box of a shape without a vertex (an empty compound) throws out of its
  // geometry loader.
  if (maps.vertices.Extent() == 0) {
    recordError(*mesh, shape,
                KMESHDoMeshingError::New(COMPERR_BAD_SHAPE, "Netgen cannot mesh an empty shape"));
    return false;
  }
  // netgen meshes the edges of faces only: a shape of edges alone (the lines of a beam or a
  // truss) failed at its edge stage, which named no reason.
  if (maps.faces.Extent() == 0) {
    recordError(*mesh, shape,
                KMESHDoMeshingError::New(COMPERR_BAD_SHAPE,
                                         "Netgen meshes faces and solids only, and the shape has no face (" +
                                             std::to_string(maps.edges.Extent()) +
                                             " edges): lines are meshed by the standard mesher"));
    return false;
  }

  // netgen does not return from a negative growth rate and crashes on one that is not a
  // number (a criterion read from a stream or set by a caller holds what it was given).
  if (!simpleCriterion && !(params.grading >= 0.0 && std::isfinite(params.grading))) {
    std::ostringstream rate;
    rate << params.grading;
    recordError(*mesh, shape,
                KMESHDoMeshingError::New(COMPERR_BAD_PARMETERS,
                                         "Netgen cannot mesh with the growth rate " + rate.str() +
                                             ": it must be a finite number of 0 or more"));
    return false;
  }
  // A smallest size above the largest one contradicts it: netgen made its elements larger than
  // the largest size without a word.
  if (!simpleCriterion && params.minh > 0.0 && params.maxh > 0.0 && params.minh > params.maxh) {
    std::ostringstream sizes;
    sizes << "Netgen cannot mesh with the minimum element size " << params.minh
          << ", which is above the maximum element size " << params.maxh;
    recordError(*mesh, shape, KMESHDoMeshingError::New(COMPERR_BAD_PARMETERS, sizes.str()));
    return false;
  }

  // What netgen cannot take through its library interface: pre-meshed sub-shapes and internal
  // faces are refused, internal edges and vertices are left out with a warning.
  if (hasPremeshedSubShapes(*mesh, maps)) {
    recordError(*mesh, shape,
                KMESHDoMeshingError::New(COMPERR_BAD_INPUT_MESH,
                                         "Netgen cannot take sub-shapes that are already meshed"));
    return false;
  }
  const NETGENPlugin_Internals internals(*mesh, shape, isVolume);
  if (internals.hasInternalFaces()) {
    recordError(*mesh, shape,
                KMESHDoMeshingError::New(COMPERR_BAD_INPUT_MESH,
                                         "Netgen cannot mesh faces internal to a solid"));
    return false;
  }
  {
    const KMESHDoMeshingErrorPtr warning = KMESHDoMeshingError::New(
        COMPERR_WARNING, "Netgen leaves internal edges and vertices unmeshed");
    TopTools_IndexedMapOfShape faces, edges, vertices;
    internals.getInternalEdges(faces, edges, vertices, nullptr);
    for (int i = 1; i <= edges.Extent(); ++i) recordError(*mesh, edges(i), warning);
    for (const auto* table : {&internals.getFaceInternalVertices(), &internals.getSolidInternalVertices()})
      for (const auto& [owner, list] : *table)
        for (int v : list) recordError(*mesh, dm->get_shape_by_index(v), warning);
  }

  // netgen reads the triangulation of every face for its local sizes and takes a face
  // without one (a wire that crosses itself) down with the process: such faces are refused.
  // The triangulation is made on a copy, so that netgen gets the shape as it was.
  if (const int face = firstFaceWithoutTriangulation(maps); face != 0) {
    recordError(*mesh, shape,
                KMESHDoMeshingError::New(COMPERR_BAD_SHAPE,
                                         "Netgen cannot mesh face " + std::to_string(face) +
                                             ": Open CASCADE cannot triangulate it"));
    return false;
  }

  // netgen reads the shape from a BREP file in a private folder, written as the shape is now.
  NgPrivateFolder folder;
  const std::string brep = folder.isValid() ? folder.getPath() + "/shape.brep" : std::string();
  const bool written =
      !brep.empty() && BRepTools::Write(isVolume ? outwardSolids(shape) : shape, brep.c_str());

  // Global sizes.
  NgParameters p = params;
  const double diameter = maps.diagonal;
  const auto* simple3d = dynamic_cast<const NgProxySimpleCriterion3D*>(simpleCriterion);
  if (simpleCriterion) {
    p.useLocalH = false;
    p.grading = 0.8;
    p.maxh = simpleCriterion->get_segments_count() != 0 ? diameter
             : simpleCriterion->get_local_length() > 0  ? simpleCriterion->get_local_length()
                                                         : diameter;
    p.minh = GetDefaultMinSize(shape, p.maxh);
  } else {
    // A size on the solid is the size of the whole shape, as a body size is to the other
    // mesher; of several, the smallest.
    bool bodySized = false;
    for (const NgLocalSize& l : localSizes)
      if (l.kind == TopAbs_SOLID && l.size > kTiny) {
        p.maxh = bodySized ? std::min(p.maxh, l.size) : l.size;
        bodySized = true;
      }
    // netgen does not return from sizes that are not positive.
    if (!(p.maxh > 0)) p.maxh = diameter;
    if (!(p.minh > 0)) p.minh = GetDefaultMinSize(shape, p.maxh);
    // netgen raises every local size to the smallest size its mesh had when its local sizes
    // were set up, whatever is lowered later: that smallest size must not be above the local
    // sizes (a hole's edge sized 0.5 in a plate whose default smallest size was 1.7 got 1.7).
    for (const NgLocalSize& l : localSizes)
      if (l.kind != TopAbs_SOLID && l.size > kTiny) p.minh = std::min(p.minh, l.size);
  }
  auto toNetgen = [&](const NgParameters& q, nglib::Ng_Meshing_Parameters& mp) {
    mp.maxh = q.maxh;
    mp.minh = q.minh;
    mp.grading = q.grading;
    mp.elementsperedge = q.segmentsPerEdge;
    mp.elementspercurve = q.segmentsPerRadius;
    mp.uselocalh = q.useLocalH ? 1 : 0;
    mp.quad_dominated = q.quad ? 1 : 0;
    mp.second_order = 0;  // made after the volume stage
    mp.optsurfmeshenable = 0;
    mp.optvolmeshenable = optimize ? 1 : 0;
    // The library's volume stage reads its optimisation steps alone, not the flag above: a
    // region not to be optimised has none.
    if (!optimize) mp.optsteps_3d = 0;
  };
  nglib::Ng_Meshing_Parameters mp;
  toNetgen(p, mp);

  // Loading the shape gives every face the maximum size netgen's parameters hold at that
  // moment: they are this run's first, not the run's before (a size 2 after a run at 1 meshed
  // at 1).
  mp.Transfer_Parameters();
  NgRunObjects run;
  if (written) run.geometry = nglib::Ng_OCC_Load_BREP(brep.c_str());
  if (!run.geometry) {
    recordError(*mesh, shape,
                KMESHDoMeshingError::New(COMPERR_ALGO_FAILED, "Netgen cannot load the shape"));
    return false;
  }
  run.mesh = nglib::Ng_NewMesh();
  wrapper.setMesh(run.mesh);

  bool failed = false;
  auto stage = [&](const char* name, auto&& call) {
    try {
      const int r = call();
      if (r != 0) {
        if (comment.empty()) comment = std::string("Error in netgen at ") + name;
        failed = true;
      }
    } catch (const Standard_Failure& e) {
      if (comment.empty())
        comment = std::string("Exception in netgen at ") + name + ": " +
                  e.DynamicType()->Name() +
                  (e.GetMessageString() && *e.GetMessageString()
                       ? std::string(": ") + e.GetMessageString()
                       : std::string());
      failed = true;
    } catch (const std::exception& e) {
      if (comment.empty()) comment = std::string("NgException at ") + name + ": " + e.what();
      failed = true;
    }
    return !failed;
  };
  auto cancelled = [] { return terminateRequest().load(); };

  // Local sizes and the stages. The local-size tree must exist before the edge mesh.
  if (stage("local sizes", [&] { return static_cast<int>(nglib::Ng_OCC_SetLocalMeshSize(run.geometry, run.mesh, &mp)); })) {
    if (simpleCriterion) {
      const int n = simpleCriterion->get_segments_count();
      for (int e = 1; e <= maps.edges.Extent(); ++e) {
        const TopoDS_Edge& edge = TopoDS::Edge(maps.edges(e));
        const double size = n != 0 ? KMESHNumerics::get_edge_length(edge) / (n - 0.4)
                                   : simpleCriterion->get_local_length();
        RestrictLocalSizeAlongEdge(edge, size, run.mesh, p);
      }
    } else {
      for (const NgLocalSize& l : localSizes) {
        if (l.kind == TopAbs_VERTEX && l.index >= 1 && l.index <= maps.vertices.Extent())
          RestrictLocalSize(run.mesh, p, BRep_Tool::Pnt(TopoDS::Vertex(maps.vertices(l.index))).XYZ(), l.size,
                            true);
        else if (l.kind == TopAbs_EDGE && l.index >= 1 && l.index <= maps.edges.Extent())
          RestrictLocalSizeAlongEdge(TopoDS::Edge(maps.edges(l.index)), l.size, run.mesh, p);
        else if (l.kind == TopAbs_FACE && l.index >= 1 && l.index <= maps.faces.Extent())
          RestrictLocalSizeOnFace(TopoDS::Face(maps.faces(l.index)), l.size, run.mesh, p);
      }
      toNetgen(p, mp);
    }
    if (cancelled()) return false;
    stage("edge meshing", [&] { return static_cast<int>(nglib::Ng_OCC_GenerateEdgeMesh(run.geometry, run.mesh, &mp)); });
  }
  if (cancelled()) return false;
  if (!failed) {
    if (simpleCriterion) {
      const double area = simpleCriterion->get_max_element_area();
      p.maxh = area != 0 ? std::sqrt(2 * area / std::sqrt(3.0)) : p.maxh;
      p.grading = area != 0 ? 0.4 : 0.2;
      p.quad = simpleCriterion->get_enable_quadrangles();
      p.maxh = std::min(p.maxh, 0.5 * diameter);
      toNetgen(p, mp);
    }
    // The library reports a failure when the surfaces needed no point beyond those of the edge
    // mesh (a coarse box): the stage succeeded when it made surface elements.
    stage("surface meshing", [&] {
      const int r = nglib::Ng_OCC_GenerateSurfaceMesh(run.geometry, run.mesh, &mp);
      return nglib::Ng_GetNSE(run.mesh) > 0 ? 0 : (r != 0 ? r : 1);
    });
  }
  if (cancelled()) return false;
  if (!failed && isVolume) {
    if (simple3d) {
      const double v = simple3d->get_max_element_volume();
      p.maxh = v != 0 ? std::min(2.0396489026555056 * std::cbrt(v), 0.5 * diameter) : p.maxh;
      p.grading = 0.4;
      toNetgen(p, mp);
    }
    stage("volume meshing", [&] { return static_cast<int>(nglib::Ng_GenerateVolumeMesh(run.mesh, &mp)); });
    if (cancelled()) return false;
  }
  if (!failed && p.secondOrder) {
    try {
      nglib::Ng_OCC_Generate_SecondOrder(run.geometry, run.mesh);
    } catch (const Standard_Failure& e) {
      if (comment.empty()) comment = std::string("Exception in netgen at passing to 2nd order ") + e.GetMessageString();
    } catch (const std::exception& e) {
      if (comment.empty()) comment = e.what();
    }
  }
  const bool hasElements = isVolume ? nglib::Ng_GetNE(run.mesh) > 0 : nglib::Ng_GetNSE(run.mesh) > 0;

  // Final transfer; netgen points that no element uses are not kept.
  std::vector<const KMDataMeshNode*> nodeVec;
  FillSMesh(maps, run.mesh, 0, 0, *mesh, nodeVec, comment);
  for (const KMDataMeshNode* n : nodeVec)
    if (n && n->get_inverse_elem_count(KMDataElem_All) == 0)
      dm->RemoveFreeNode(n, dm->MeshElements(n->get_shape_id()), false);
  // netgen's mid-nodes on curved faces can fold a thin element without a word: those get
  // straight edges, and a run that keeps a folded one fails.
  quadraticRepair = QuadraticVolumeRepairReport();
  if (!failed && p.secondOrder && isVolume && comment.empty()) {
    quadraticRepair = straightenFoldedQuadraticTetrahedra(*dm);
    if (quadraticRepair.invalidLeft > 0)
      comment = std::to_string(quadraticRepair.invalidLeft) + " of " + std::to_string(quadraticRepair.checked) +
                " quadratic elements have a non-positive Jacobian even with straight edges";
  }

  if (error->IsOK() && (!hasElements || !comment.empty())) {
    error->code = COMPERR_ALGO_FAILED;
    error->comment = comment.empty() ? "Netgen made no mesh elements" : comment;
  }
  bool ok = error->IsOK() && !failed;
  if (!error->IsOK()) {
    recordError(*mesh, shape, error);
    for (int f = 1; f <= maps.faces.Extent(); ++f) {
      KMESHDataSubmesh* sm = dm->MeshElements(maps.faces(f));
      if (!sm || sm->get_elements_count() == 0) recordError(*mesh, maps.faces(f), error);
    }
    if (isVolume)
      for (int s = 1; s <= maps.solids.Extent(); ++s) {
        KMESHDataSubmesh* sm = dm->MeshElements(maps.solids(s));
        if (!sm || sm->get_elements_count() == 0) recordError(*mesh, maps.solids(s), error);
      }
    ok = false;
  }
  wrapper.computeOk = ok;
  return ok;
}

}  // namespace kvMsh
