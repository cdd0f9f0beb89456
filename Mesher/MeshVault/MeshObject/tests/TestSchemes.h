#pragma once

// Meshing schemes and criteria for the tests of the mesh object: a 1-D scheme that splits an
// edge into segments, a 2-D scheme that fans a planar face from its centre, a 3-D scheme that
// fans a solid from its centre, and a parameter criterion. Each can be told what its criteria
// check answers and what its run does.

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHCreator.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHNumerics.h"

namespace MeshObjectTest {

/// A fresh study id per call, so that tests never share a study context.
inline int newStudy() {
  static std::atomic<int> next{1000};
  return next++;
}

class TestCriterion : public KMESHCriteria {
 public:
  TestCriterion(int id, int study, const std::string& name, int paramDimension)
      : KMESHCriteria(id, study, KMESHCreator::get()) {
    myName = name;
    myParamDimension = paramDimension;
  }
  std::ostream& save_to_stream(std::ostream& os) override { return os; }
  std::istream& load_from_stream(std::istream& is) override { return is; }
  bool set_volume_by_mesh(const KMESHMesh*, const TopoDS_Shape&) override { return false; }
  bool set_default_criteria(const TDefaults&, const KMESHMesh*) override { return false; }
};

/// Meshing helpers.
inline const KMDataMeshNode* vertexNode(KMESHDataMesh* dm, const TopoDS_Vertex& v) {
  return KMESHNumerics::get_node_on_vertex(v, dm);
}

inline bool meshEdge(KMESHMesh& mesh, const TopoDS_Edge& edge, int segments) {
  KMESHDataMesh* dm = mesh.get_data_mesh();
  TopoDS_Vertex v1, v2;
  TopExp::Vertices(edge, v1, v2);
  const KMDataMeshNode* n1 = vertexNode(dm, v1);
  const KMDataMeshNode* n2 = vertexNode(dm, v2);
  if (!n1 || !n2) return false;
  const int index = dm->get_index_by_shape(edge);
  BRepAdaptor_Curve curve(edge);
  const double f = curve.FirstParameter(), l = curve.LastParameter();
  std::vector<const KMDataMeshNode*> nodes = {n1};
  for (int i = 1; i < segments; ++i) {
    const double u = f + (l - f) * i / segments;
    const gp_Pnt p = curve.Value(u);
    const KMDataMeshNode* n = dm->add_node(p.X(), p.Y(), p.Z());
    dm->set_node_to_edge(n, index, u);
    nodes.push_back(n);
  }
  nodes.push_back(n2);
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
    dm->set_elem_to_shape(dm->add_edge(nodes[i], nodes[i + 1]), index);
  return true;
}

/// The boundary nodes of a face, wire by wire in walking order (the outer wire only).
inline std::vector<const KMDataMeshNode*> boundaryNodes(KMESHDataMesh* dm, const TopoDS_Face& face) {
  std::vector<const KMDataMeshNode*> ring;
  const TopoDS_Wire wire = BRepTools::OuterWire(face);
  for (BRepTools_WireExplorer we(wire, face); we.More(); we.Next()) {
    std::map<double, const KMDataMeshNode*> sorted;
    if (!KMESHNumerics::get_sorted_nodes_on_edge(dm, we.Current(), true, sorted)) return {};
    std::vector<const KMDataMeshNode*> along;
    for (const auto& [u, n] : sorted) along.push_back(n);
    if (we.Current().Orientation() == TopAbs_REVERSED) std::reverse(along.begin(), along.end());
    for (std::size_t i = 0; i + 1 < along.size(); ++i) ring.push_back(along[i]);
  }
  return ring;
}

inline gp_XYZ xyz(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

/// Triangles from the centre of a planar face, along the face's outward normal.
inline bool meshFaceFan(KMESHMesh& mesh, const TopoDS_Face& face) {
  KMESHDataMesh* dm = mesh.get_data_mesh();
  const std::vector<const KMDataMeshNode*> ring = boundaryNodes(dm, face);
  if (ring.size() < 3) return false;
  gp_XYZ c(0, 0, 0);
  for (const KMDataMeshNode* n : ring) c += xyz(n);
  c /= double(ring.size());
  const int index = dm->get_index_by_shape(face);
  const KMDataMeshNode* centre = dm->add_node(c.X(), c.Y(), c.Z());
  BRepAdaptor_Surface surface(face);
  double u = 0.5 * (surface.FirstUParameter() + surface.LastUParameter());
  double v = 0.5 * (surface.FirstVParameter() + surface.LastVParameter());
  gp_Pnt p;
  gp_Vec du, dv;
  surface.D1(u, v, p, du, dv);
  gp_Vec normal = du ^ dv;
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  dm->set_node_to_face(centre, index, u, v);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const KMDataMeshNode* a = ring[i];
    const KMDataMeshNode* b = ring[(i + 1) % ring.size()];
    const gp_Vec n = gp_Vec(xyz(a) - c) ^ gp_Vec(xyz(b) - c);
    const KMDataMeshElem* t =
        n * normal >= 0 ? dm->add_face(centre, a, b) : dm->add_face(centre, b, a);
    dm->set_elem_to_shape(t, index);
  }
  return true;
}

/// Tetrahedra from the centre of a solid over the triangles of its faces.
inline bool meshSolidFan(KMESHMesh& mesh, const TopoDS_Shape& solid) {
  KMESHDataMesh* dm = mesh.get_data_mesh();
  std::vector<const KMDataMeshElem*> triangles;
  for (TopExp_Explorer exp(solid, TopAbs_FACE); exp.More(); exp.Next()) {
    const KMESHDataSubmesh* sm = dm->MeshElements(exp.Current());
    if (!sm) return false;
    for (KMDataElemIteratorPtr it = sm->get_elements(); it->more();) triangles.push_back(it->next());
  }
  if (triangles.empty()) return false;
  gp_XYZ c(0, 0, 0);
  int count = 0;
  for (const KMDataMeshElem* t : triangles)
    for (int i = 0; i < 3; ++i, ++count) c += xyz(t->get_mesh_node(i));
  c /= double(count);
  const int index = dm->get_index_by_shape(solid);
  const KMDataMeshNode* centre = dm->add_node(c.X(), c.Y(), c.Z());
  dm->set_node_to_volume(centre, index);
  for (const KMDataMeshElem* t : triangles) {
    const KMDataMeshNode* a = t->get_mesh_node(0);
    const KMDataMeshNode* b = t->get_mesh_node(1);
    const KMDataMeshNode* d = t->get_mesh_node(2);
    const gp_Vec n = gp_Vec(xyz(b) - xyz(a)) ^ gp_Vec(xyz(d) - xyz(a));
    if (n * gp_Vec(xyz(a) - c) < 0) std::swap(b, d);
    dm->set_elem_to_shape(dm->add_volume(a, b, d, centre), index);
  }
  return true;
}

/// A scheme of any dimension whose check and run the test decides.
template <class BASE>
class TestScheme : public BASE {
 public:
  TestScheme(int id, int study, const std::string& name)
      : BASE(id, study, KMESHCreator::get()) {
    this->myName = name;
  }
  bool check_criteria(KMESHMesh&, const TopoDS_Shape&,
                      KMESHCriteria::CriterionStatus& status) override {
    ++checks;
    status = checkStatus;
    return checkOk;
  }
  bool run_meshing(KMESHMesh& mesh, const TopoDS_Shape& shape) override {
    ++runs;
    return run ? run(mesh, shape) : true;
  }
  bool evaluate_mesh(KMESHMesh&, const TopoDS_Shape&,
                     std::map<KMESHSubmesh*, std::vector<int>>&) override {
    return true;
  }
  void set_flags(bool unary, bool boundary, bool shape, bool submeshes) {
    this->myOnlyUnaryInput = unary;
    this->myRequireDiscreteBoundary = boundary;
    this->myRequireShape = shape;
    this->mySupportSubmeshes = submeshes;
  }
  void set_need_lower(int dim, bool on) { this->myNeedLowerHyps[dim] = on; }
  void set_quadratic(bool on) { this->myQuadraticMesh = on; }
  void add_compatible(const std::string& name) { this->myCompatibleNames.push_back(name); }
  using BASE::error;

  bool checkOk = true;
  KMESHCriteria::CriterionStatus checkStatus = KMESHCriteria::CRITERION_OK;
  int checks = 0;
  int runs = 0;
  std::function<bool(KMESHMesh&, const TopoDS_Shape&)> run;
};

typedef TestScheme<KMESH_Scheme_1D> TestScheme1D;
typedef TestScheme<KMESH_Scheme_2D> TestScheme2D;
typedef TestScheme<KMESH_Scheme_3D> TestScheme3D;

/// A 1-D scheme splitting edges into `segments` segments.
inline TestScheme1D* edgeScheme(int study, int segments = 2) {
  TestScheme1D* s = new TestScheme1D(KMESHCreator::get()->new_criterion_id(), study, "Segments");
  s->run = [segments](KMESHMesh& mesh, const TopoDS_Shape& shape) {
    return meshEdge(mesh, TopoDS::Edge(shape), segments);
  };
  return s;
}

/// A 2-D scheme fanning planar faces, which needs meshed edges.
inline TestScheme2D* faceScheme(int study) {
  TestScheme2D* s = new TestScheme2D(KMESHCreator::get()->new_criterion_id(), study, "Fan2D");
  s->run = [](KMESHMesh& mesh, const TopoDS_Shape& shape) {
    return meshFaceFan(mesh, TopoDS::Face(shape));
  };
  return s;
}

/// A 3-D scheme fanning solids, which needs meshed faces.
inline TestScheme3D* solidScheme(int study) {
  TestScheme3D* s = new TestScheme3D(KMESHCreator::get()->new_criterion_id(), study, "Fan3D");
  s->run = [](KMESHMesh& mesh, const TopoDS_Shape& shape) { return meshSolidFan(mesh, shape); };
  return s;
}

}  // namespace MeshObjectTest
