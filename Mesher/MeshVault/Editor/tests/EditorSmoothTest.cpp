// Smoothing: a displaced inner node comes back, border and fixed nodes stay, faces of no area
// leave the node where it is, and nodes of a curved face stay on it.

#include <BRepAdaptor_Surface.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Tool.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <cmath>
#include <random>

#include "EditorTestSupport.h"
#include "KMDataPlacement.h"
#include "KMESHMeshSchemes.h"

using namespace EditorTest;

namespace {

struct Smooth : EditorMeshFixture {
  std::map<std::pair<int, int>, const KMDataMeshNode*> at;
  // An n x n grid of quadrangles, nodes (i, j, 0).
  TIDSortedElemSet grid(int n) {
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) at[{i, j}] = node(i, j, 0);
    TIDSortedElemSet s;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) s.insert(dm->add_face(at[{i, j}], at[{i + 1, j}], at[{i + 1, j + 1}], at[{i, j + 1}]));
    return s;
  }
  // The mesh's shape: a cylinder of radius 2 and height 3; its side face.
  TopoDS_Face cylinderSide() {
    const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(2.0, 3.0).Shape();
    mesh->set_mesh_shape(cyl);
    TopoDS_Face side;
    for (TopExp_Explorer ex(cyl, TopAbs_FACE); ex.More(); ex.Next())
      if (BRep_Tool::Surface(TopoDS::Face(ex.Current()))->IsKind(STANDARD_TYPE(Geom_CylindricalSurface)))
        side = TopoDS::Face(ex.Current());
    return side;
  }
  // An n x n grid of unit quadrangles in the plane z = 0, scaled by `scale` and shifted by
  // (offset, offset), its inner nodes displaced at random by up to 0.3 of a cell; its corner
  // nodes row by row. `quadratic`: eight-node quadrangles, their medium nodes at the middles
  // of their sides.
  std::vector<const KMDataMeshNode*> jitteredGrid(int n, double scale, double offset, TIDSortedElemSet& faces,
                                                  bool quadratic = false) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::vector<const KMDataMeshNode*> c;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        const bool inner = i > 0 && j > 0 && i < n && j < n;
        const double x = i + (inner ? jitter(rng) : 0.0), y = j + (inner ? jitter(rng) : 0.0);
        c.push_back(node(offset + scale * x, offset + scale * y, 0));
      }
    auto C = [&](int i, int j) { return c[std::size_t(j * (n + 1) + i)]; };
    std::map<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>, const KMDataMeshNode*> mediums;
    auto M = [&](const KMDataMeshNode* a, const KMDataMeshNode* b) {
      const KMDataMeshNode*& m = mediums[{std::min(a, b), std::max(a, b)}];
      if (!m) m = node(0.5 * (a->X() + b->X()), 0.5 * (a->Y() + b->Y()), 0.5 * (a->Z() + b->Z()));
      return m;
    };
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const KMDataMeshNode *a = C(i, j), *b = C(i + 1, j), *d = C(i + 1, j + 1), *e = C(i, j + 1);
        faces.insert(quadratic ? dm->add_face(a, b, d, e, M(a, b), M(b, d), M(d, e), M(e, a)) : dm->add_face(a, b, d, e));
      }
    return c;
  }
  // The 4 x 4 quadrangles of a 5 x 5 node grid, bound to the geometric face `fid`.
  TIDSortedElemSet facesOn(std::map<std::pair<int, int>, const KMDataMeshNode*>& g, int fid) {
    TIDSortedElemSet faces;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const KMDataMeshElem* f = dm->add_face(g[{i, j}], g[{i + 1, j}], g[{i + 1, j + 1}], g[{i, j + 1}]);
        dm->set_elem_to_shape(f, fid);
        faces.insert(f);
      }
    return faces;
  }
};

}  // namespace

TEST_F(Smooth, DisplacedNodesComeBack) {
  for (KMESHMeshEditor::SmoothMethod method : {KMESHMeshEditor::Laplacian, KMESHMeshEditor::Centroidal}) {
    std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    mesh.swap(m);
    dm = mesh->get_data_mesh();
    at.clear();
    KMESHMeshEditor ed(mesh.get());
    TIDSortedElemSet faces = grid(2);
    const KMDataMeshNode* inner = at[{1, 1}];
    dm->move_node(inner, 1.4, 0.7, 0);
    const KMDataMeshElem* edge = dm->add_edge(at[{0, 0}], at[{1, 0}]);
    faces.insert(edge);
    std::set<const KMDataMeshNode*> fixed;
    ed.smooth_elements(faces, fixed, method, 20, 1.0, false);
    EXPECT_NEAR(inner->X(), 1.0, 1e-3) << method;
    EXPECT_NEAR(inner->Y(), 1.0, 1e-3) << method;
    EXPECT_EQ((at[{2, 1}]->X()), 2.0);  // border
    EXPECT_EQ(faces, (TIDSortedElemSet{edge}));
    mesh.swap(m);
    dm = mesh->get_data_mesh();
  }
  // A fixed inner node, or no iterations: nothing moves.
  TIDSortedElemSet faces = grid(2);
  const KMDataMeshNode* inner = at[{1, 1}];
  dm->move_node(inner, 1.4, 0.7, 0);
  std::set<const KMDataMeshNode*> fixed{inner};
  editor.smooth_elements(faces, fixed, KMESHMeshEditor::Laplacian, 20, 1.0, false);
  EXPECT_EQ(inner->X(), 1.4);
  TIDSortedElemSet again;
  std::set<const KMDataMeshNode*> none;
  editor.smooth_elements(again, none, KMESHMeshEditor::Laplacian, 0, 1.0, false);
  EXPECT_EQ(inner->X(), 1.4);
}

// Faces of no area around the node: the centroidal rule has no place for it, and it stays.
TEST_F(Smooth, FacesWithoutAreaLeaveTheNode) {
  const KMDataMeshNode* a = node(0, 0, 0);
  const KMDataMeshNode* b = node(1, 0, 0);
  const KMDataMeshNode* c = node(2, 0, 0);
  const KMDataMeshNode* d = node(3, 0, 0);
  const KMDataMeshNode* m = node(1.5, 0, 0);
  // The moving node m sits inside a ring of flat triangles, so that it is not on the border.
  TIDSortedElemSet faces{dm->add_face(a, b, m), dm->add_face(b, c, m), dm->add_face(c, d, m),
                         dm->add_face(d, a, m)};
  std::set<const KMDataMeshNode*> none;
  editor.smooth_elements(faces, none, KMESHMeshEditor::Centroidal, 5, 1.0, false);
  EXPECT_TRUE(std::isfinite(m->X()) && std::isfinite(m->Y()) && std::isfinite(m->Z()));
  EXPECT_EQ(m->X(), 1.5);
}

// A node whose neighbours form a concave star: the mean of its neighbours (and the centroid
// of its faces) lies where two of its triangles would turn over. The move is not made; every
// triangle keeps facing +z. A triangle folded over by a node put on its wrong side is turned
// back: that move is kept.
TEST_F(Smooth, NoMoveTurnsAFaceOver) {
  for (KMESHMeshEditor::SmoothMethod method : {KMESHMeshEditor::Laplacian, KMESHMeshEditor::Centroidal}) {
    SCOPED_TRACE(int(method));
    std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    KMESHDataMesh* d = m->get_data_mesh();
    KMESHMeshEditor ed(m.get());
    const KMDataMeshNode* c = d->add_node(-0.8, 0, 0);
    const std::vector<P> ring = {{1, -1, 0}, {-0.5, 0, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};
    std::vector<const KMDataMeshNode*> r;
    for (const P& p : ring) r.push_back(d->add_node(p[0], p[1], p[2]));
    TIDSortedElemSet faces;
    for (std::size_t i = 0; i < r.size(); ++i) faces.insert(d->add_face(c, r[i], r[(i + 1) % r.size()]));
    const TIDSortedElemSet all = faces;
    std::set<const KMDataMeshNode*> none;
    ed.smooth_elements(faces, none, method, 10, 1.0, false);
    for (const KMDataMeshElem* f : all) {
      gp_XYZ n;
      KMESHMeshSchemes::get_face_normal(f, n, false);
      EXPECT_GT(n.Z(), 0.0) << "face " << f->get_id() << ", node at " << c->X() << " " << c->Y();
    }
  }
  // A square of four triangles around a node put beyond one side: its triangle is folded.
  const KMDataMeshNode* c = node(0.5, -0.2, 0);
  const std::vector<const KMDataMeshNode*> r = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  TIDSortedElemSet faces;
  for (std::size_t i = 0; i < r.size(); ++i) faces.insert(dm->add_face(c, r[i], r[(i + 1) % r.size()]));
  const TIDSortedElemSet all = faces;
  std::set<const KMDataMeshNode*> none;
  editor.smooth_elements(faces, none, KMESHMeshEditor::Laplacian, 10, 1.0, false);
  EXPECT_NEAR(c->X(), 0.5, 1e-12);
  EXPECT_NEAR(c->Y(), 0.5, 1e-12);
  for (const KMDataMeshElem* f : all) {
    gp_XYZ n;
    KMESHMeshSchemes::get_face_normal(f, n, false);
    EXPECT_GT(n.Z(), 0.0) << "face " << f->get_id();
  }
}

// A node in four convex quadrangles, one of its edge neighbours far off: the mean of its
// neighbours (-0.375, 0) and the centroid of its faces lie where a quadrangle keeps its area
// but turns concave at a corner, its Jacobian negative there. The move is not made; every
// corner of every quadrangle still turns counter-clockwise.
TEST_F(Smooth, NoMoveMakesAQuadrangleConcave) {
  for (KMESHMeshEditor::SmoothMethod method : {KMESHMeshEditor::Laplacian, KMESHMeshEditor::Centroidal}) {
    SCOPED_TRACE(int(method));
    std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    KMESHDataMesh* d = m->get_data_mesh();
    KMESHMeshEditor ed(m.get());
    const KMDataMeshNode* c = d->add_node(0, 0, 0);
    const std::vector<P> sides = {{0.5, 0, 0}, {0, 0.3, 0}, {-2, 0, 0}, {0, -0.3, 0}};
    const std::vector<P> diagonals = {{2, 2, 0}, {-0.7, 0.7, 0}, {-2, -2, 0}, {1.4, -1.4, 0}};
    std::vector<const KMDataMeshNode*> s, g;
    for (const P& p : sides) s.push_back(d->add_node(p[0], p[1], p[2]));
    for (const P& p : diagonals) g.push_back(d->add_node(p[0], p[1], p[2]));
    TIDSortedElemSet faces;
    for (std::size_t i = 0; i < 4; ++i) faces.insert(d->add_face(c, s[i], g[i], s[(i + 1) % 4]));
    const TIDSortedElemSet all = faces;
    auto smallestCorner = [&] {
      double least = HUGE_VAL;
      for (const KMDataMeshElem* f : all)
        for (int i = 0; i < 4; ++i) {
          const gp_XYZ a(f->get_mesh_node((i + 3) % 4)->X(), f->get_mesh_node((i + 3) % 4)->Y(), 0);
          const gp_XYZ b(f->get_mesh_node(i)->X(), f->get_mesh_node(i)->Y(), 0);
          const gp_XYZ e(f->get_mesh_node((i + 1) % 4)->X(), f->get_mesh_node((i + 1) % 4)->Y(), 0);
          least = std::min(least, ((b - a) ^ (e - b)).Z());
        }
      return least;
    };
    ASSERT_GT(smallestCorner(), 0.0);
    std::set<const KMDataMeshNode*> none;
    ed.smooth_elements(faces, none, method, 10, 1.0, false);
    EXPECT_GT(smallestCorner(), 0.0) << "node at " << c->X() << " " << c->Y();
  }
}

// Smoothing does not depend on where the mesh lies or on its size: a jittered grid smoothed
// far from the origin, or made of tiny or huge cells, ends where it ends at the origin in unit
// cells, shifted and scaled, with every face still facing +z.
TEST_F(Smooth, SameResultWhereverTheMeshLiesAndWhateverItsSize) {
  struct Case {
    const char* name;
    double scale, offset;
  };
  const Case cases[] = {{"at the origin", 1.0, 0.0}, {"at 1e8", 1.0, 1e8}, {"at 1e9", 1.0, 1e9},
                       {"cells of 1e-7", 1e-7, 0.0}, {"cells of 1e-10", 1e-10, 0.0}, {"cells of 1e5", 1e5, 0.0}};
  for (KMESHMeshEditor::SmoothMethod method : {KMESHMeshEditor::Laplacian, KMESHMeshEditor::Centroidal}) {
    std::vector<double> reference;  // the first case's node positions, in cells
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (method == KMESHMeshEditor::Laplacian ? ", Laplacian" : ", centroidal"));
      std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
      mesh.swap(m);
      dm = mesh->get_data_mesh();
      KMESHMeshEditor ed(mesh.get());
      TIDSortedElemSet faces;
      const std::vector<const KMDataMeshNode*> g = jitteredGrid(6, c.scale, c.offset, faces);
      const TIDSortedElemSet all = faces;
      std::set<const KMDataMeshNode*> none;
      ed.smooth_elements(faces, none, method, 200, 1.0, false);
      std::vector<double> cells;
      for (const KMDataMeshNode* n : g) {
        cells.push_back((n->X() - c.offset) / c.scale);
        cells.push_back((n->Y() - c.offset) / c.scale);
      }
      if (reference.empty()) reference = cells;
      for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_NEAR(cells[i], reference[i], 1e-6) << "node " << i / 2;
      for (const KMDataMeshElem* f : all) {
        gp_XYZ n;
        KMESHMeshSchemes::get_face_normal(f, n, false);
        EXPECT_GT(n.Z(), 0.0) << "face " << f->get_id();
      }
      mesh.swap(m);
      dm = mesh->get_data_mesh();
    }
  }
}

// Nodes of faces bound to the side of a cylinder stay on it and keep a place on the face.
TEST_F(Smooth, NodesStayOnTheirCurvedFace) {
  const TopoDS_Face side = cylinderSide();
  ASSERT_FALSE(side.IsNull());
  const int fid = dm->get_index_by_shape(side);
  std::map<std::pair<int, int>, const KMDataMeshNode*> g;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const double a = 0.3 * i, z = 0.5 + 0.5 * j;
      const KMDataMeshNode* n = node(2 * std::cos(a), 2 * std::sin(a), z);
      dm->set_node_to_face(n, fid, a, z);
      g[{i, j}] = n;
    }
  const KMDataMeshNode* inner = g[{2, 2}];
  dm->move_node(inner, 2 * std::cos(0.75), 2 * std::sin(0.75), 1.3);
  TIDSortedElemSet faces = facesOn(g, fid);
  // The outer ring stands for nodes on the face's edges: held fixed.
  std::set<const KMDataMeshNode*> ring;
  for (const auto& [ij, n] : g)
    if (ij.first == 0 || ij.first == 4 || ij.second == 0 || ij.second == 4) ring.insert(n);
  editor.smooth_elements(faces, ring, KMESHMeshEditor::Laplacian, 30, 1.0, true);
  EXPECT_TRUE(faces.empty());
  for (const auto& [ij, n] : g) EXPECT_NEAR(std::hypot(n->X(), n->Y()), 2.0, 1e-9);
  EXPECT_NEAR(std::atan2(inner->Y(), inner->X()), 0.6, 1e-3);
  EXPECT_NEAR(inner->Z(), 1.5, 1e-3);
  ASSERT_TRUE(inner->get_placement());
  EXPECT_EQ(inner->get_placement()->get_placement_type(), 2);
}

// On a plane face the smoothing runs in the face's parameters: nodes whose recorded (u, v) are
// wrong are projected first, and all end on the plane with their face place.
TEST_F(Smooth, ParametricSmoothingOnAPlaneFace) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(4.0, 4.0, 1.0).Shape();
  mesh->set_mesh_shape(box);
  TopoDS_Face top;
  for (TopExp_Explorer ex(box, TopAbs_FACE); ex.More(); ex.Next()) {
    BRepAdaptor_Surface s(TopoDS::Face(ex.Current()));
    if (s.GetType() == GeomAbs_Plane && std::fabs(s.Value(s.FirstUParameter(), s.FirstVParameter()).Z() - 1.0) < 1e-12)
      top = TopoDS::Face(ex.Current());
  }
  ASSERT_FALSE(top.IsNull());
  const int fid = dm->get_index_by_shape(top);
  std::map<std::pair<int, int>, const KMDataMeshNode*> g;
  std::set<const KMDataMeshNode*> ring;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const KMDataMeshNode* n = node(i, j, 1.0);
      dm->set_node_to_face(n, fid, 0.0, 0.0);  // parameters to be found
      g[{i, j}] = n;
      if (i == 0 || i == 4 || j == 0 || j == 4) ring.insert(n);
    }
  dm->move_node(g[{2, 2}], 2.6, 1.5, 1.0);
  TIDSortedElemSet faces = facesOn(g, fid);
  editor.smooth_elements(faces, ring, KMESHMeshEditor::Centroidal, 50, 1.0, true);
  for (const auto& [ij, n] : g) EXPECT_NEAR(n->Z(), 1.0, 1e-12);
  const KMDataMeshNode* inner = g[{2, 2}];
  EXPECT_NEAR(inner->X(), 2.0, 1e-3);
  EXPECT_NEAR(inner->Y(), 2.0, 1e-3);
  const auto* place = dynamic_cast<const KMDataPlacementFace*>(inner->get_placement().get());
  ASSERT_NE(place, nullptr);
  const gp_Pnt back = BRepAdaptor_Surface(top).Value(place->get_user_coefficient(), place->get_visitor_coefficient());
  EXPECT_NEAR(back.X(), inner->X(), 1e-9);
  EXPECT_NEAR(back.Y(), inner->Y(), 1e-9);
}

// Across the seam of a cylinder (u = 0 and u = 2 pi are one line): a displaced node beside the
// seam comes back to its place on its own side, and every node stays on the surface.
TEST_F(Smooth, AcrossTheSeamOfACylinder) {
  const TopoDS_Face side = cylinderSide();
  const int fid = dm->get_index_by_shape(side);
  std::map<std::pair<int, int>, const KMDataMeshNode*> g;
  std::set<const KMDataMeshNode*> ring;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const double a = 0.3 * (i - 2), z = 0.5 + 0.5 * j;
      const KMDataMeshNode* n = node(2 * std::cos(a), 2 * std::sin(a), z);
      dm->set_node_to_face(n, fid, a < 0 ? a + 2 * M_PI : a, z);
      g[{i, j}] = n;
      if (i == 0 || i == 4 || j == 0 || j == 4) ring.insert(n);
    }
  const KMDataMeshNode* inner = g[{1, 2}];  // at angle -0.3
  dm->move_node(inner, 2 * std::cos(-0.45), 2 * std::sin(-0.45), 1.7);
  TIDSortedElemSet faces = facesOn(g, fid);
  editor.smooth_elements(faces, ring, KMESHMeshEditor::Laplacian, 40, 1.0, true);
  for (const auto& [ij, n] : g) EXPECT_NEAR(std::hypot(n->X(), n->Y()), 2.0, 1e-9);
  EXPECT_NEAR(std::atan2(inner->Y(), inner->X()), -0.3, 1e-3);
  EXPECT_NEAR(inner->Z(), 1.5, 1e-3);
  // Its place on the face is on its own side of the seam, and agrees with its position.
  const auto* place = dynamic_cast<const KMDataPlacementFace*>(inner->get_placement().get());
  ASSERT_NE(place, nullptr);
  EXPECT_NEAR(place->get_user_coefficient(), 2 * M_PI - 0.3, 1e-3);
  EXPECT_NEAR(place->get_visitor_coefficient(), inner->Z(), 1e-9);
}

// Medium nodes of tiny quadratic faces, smoothed in space, end at the middles of their sides
// as those of unit faces do.
TEST_F(Smooth, MediumNodesOfTinyFacesAtTheMiddleOfTheirSides) {
  for (const double scale : {1.0, 1e-9, 1e-12}) {
    SCOPED_TRACE(scale);
    std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    mesh.swap(m);
    dm = mesh->get_data_mesh();
    KMESHMeshEditor ed(mesh.get());
    TIDSortedElemSet faces;
    jitteredGrid(4, scale, 0.0, faces, true);
    const TIDSortedElemSet all = faces;
    std::set<const KMDataMeshNode*> none;
    ed.smooth_elements(faces, none, KMESHMeshEditor::Laplacian, 20, 1.0, false);
    for (const KMDataMeshElem* f : all)
      for (int i = 0; i < 4; ++i) {
        const KMDataMeshNode *a = f->get_mesh_node(i), *b = f->get_mesh_node((i + 1) % 4), *mid = f->get_mesh_node(4 + i);
        EXPECT_NEAR(mid->X() / scale, 0.5 * (a->X() + b->X()) / scale, 1e-9) << f->get_id() << " side " << i;
        EXPECT_NEAR(mid->Y() / scale, 0.5 * (a->Y() + b->Y()) / scale, 1e-9) << f->get_id() << " side " << i;
      }
    mesh.swap(m);
    dm = mesh->get_data_mesh();
  }
}

// Medium nodes of quadratic faces come back to the middle of their corners after smoothing:
// on a geometric face at the middle of the corners' parameters (here on a sphere, across its
// seam, where the middle of the parameters is not the point of the sphere nearest the middle
// of the chord), in space at the middle of the chord.
TEST_F(Smooth, MediumNodesBackAtTheMiddleOfTheirCorners) {
  for (const bool parametric : {true, false}) {
    SCOPED_TRACE(parametric ? "in the face's parameters" : "in space");
    std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    mesh.swap(m);
    dm = mesh->get_data_mesh();
    KMESHMeshEditor ed(mesh.get());
    const double R = 2.0;
    const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(R).Shape();
    mesh->set_mesh_shape(sphere);
    const TopoDS_Face face = TopoDS::Face(TopExp_Explorer(sphere, TopAbs_FACE).Current());
    const int fid = dm->get_index_by_shape(face);
    auto onSphere = [&](double u, double v) {
      return gp_Pnt(R * std::cos(v) * std::cos(u), R * std::cos(v) * std::sin(u), R * std::sin(v));
    };
    // 4 x 4 eight-node quadrangles over u in [-0.6, 0.6] (the seam at u = 0), v in [0.2, 1.2].
    std::map<std::pair<int, int>, const KMDataMeshNode*> g;
    std::set<const KMDataMeshNode*> ring;
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        const double u = 0.3 * (i - 2), v = 0.2 + 0.25 * j;
        const gp_Pnt p = onSphere(u, v);
        const KMDataMeshNode* n = node(p.X(), p.Y(), p.Z());
        dm->set_node_to_face(n, fid, u < 0 ? u + 2 * M_PI : u, v);
        g[{i, j}] = n;
        if (i == 0 || i == 4 || j == 0 || j == 4) ring.insert(n);
      }
    std::map<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>, const KMDataMeshNode*> middle;
    auto medium = [&](const KMDataMeshNode* a, const KMDataMeshNode* b) {
      auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
      if (!middle.count(key)) middle[key] = node(0.5 * (a->X() + b->X()), 0.5 * (a->Y() + b->Y()), 0.5 * (a->Z() + b->Z()));
      return middle[key];
    };
    TIDSortedElemSet faces;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const KMDataMeshNode *a = g[{i, j}], *b = g[{i + 1, j}], *c = g[{i + 1, j + 1}], *d = g[{i, j + 1}];
        const KMDataMeshElem* f =
            dm->add_face(a, b, c, d, medium(a, b), medium(b, c), medium(c, d), medium(d, a));
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->is_quadratic_element());
        dm->set_elem_to_shape(f, fid);
        faces.insert(f);
      }
    // Two inner corners displaced, one on each side of the seam.
    for (const auto& [ij, uv] : {std::make_pair(std::make_pair(1, 2), std::make_pair(-0.4, 0.75)),
                                 std::make_pair(std::make_pair(3, 1), std::make_pair(0.45, 0.6))}) {
      const gp_Pnt p = onSphere(uv.first, uv.second);
      dm->move_node(g[ij], p.X(), p.Y(), p.Z());
    }
    ed.smooth_elements(faces, ring, KMESHMeshEditor::Laplacian, 40, 1.0, parametric);
    EXPECT_TRUE(faces.empty());
    auto uvOf = [&](const KMDataMeshNode* n) {
      const auto* place = dynamic_cast<const KMDataPlacementFace*>(n->get_placement().get());
      EXPECT_NE(place, nullptr) << n->get_id();
      return place ? std::make_pair(place->get_user_coefficient(), place->get_visitor_coefficient())
                   : std::make_pair(0.0, 0.0);
    };
    for (const auto& [link, mid] : middle) {
      const KMDataMeshNode *a = link.first, *b = link.second;
      gp_Pnt want(0.5 * (a->X() + b->X()), 0.5 * (a->Y() + b->Y()), 0.5 * (a->Z() + b->Z()));
      if (parametric) {
        auto [ua, va] = uvOf(a);
        auto [ub, vb] = uvOf(b);
        if (ub - ua > M_PI) ub -= 2 * M_PI;
        if (ua - ub > M_PI) ub += 2 * M_PI;
        want = onSphere(0.5 * (ua + ub), 0.5 * (va + vb));
      }
      EXPECT_NEAR(mid->X(), want.X(), 1e-9) << a->get_id() << "-" << b->get_id();
      EXPECT_NEAR(mid->Y(), want.Y(), 1e-9) << a->get_id() << "-" << b->get_id();
      EXPECT_NEAR(mid->Z(), want.Z(), 1e-9) << a->get_id() << "-" << b->get_id();
    }
    mesh.swap(m);
    dm = mesh->get_data_mesh();
  }
}
