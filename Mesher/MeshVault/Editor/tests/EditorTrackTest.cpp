// Extrusion along a path of mesh edges: result codes, turns that follow the path, angle
// resampling, and paths with no usable tangent (a zero-length segment, a U-turn) or turns of
// no number, or a centre of turning of no number, that make nothing.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>

#include <cmath>
#include <limits>

#include "EditorTestSupport.h"

using namespace EditorTest;

namespace {

struct Track : EditorMeshFixture {
  // A path mesh of straight edges through the given points, with no shape.
  std::unique_ptr<KMESHMesh> path(const std::vector<P>& ps, std::vector<const KMDataMeshNode*>& n) {
    std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    n.clear();
    for (const P& p : ps) n.push_back(m->get_data_mesh()->add_node(p[0], p[1], p[2]));
    for (std::size_t i = 0; i + 1 < n.size(); ++i) m->get_data_mesh()->add_edge(n[i], n[i + 1]);
    return m;
  }
  // A path mesh on the edge from (0, 0, 0) to (0, 0, 2): nodes on its vertices and at the
  // given inner parameters between them, in that order, joined by mesh edges.
  std::unique_ptr<KMESHMesh> onEdge(const std::vector<double>& inner, std::vector<const KMDataMeshNode*>& chain) {
    std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    const TopoDS_Edge e = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 2)).Edge();
    m->set_mesh_shape(e);
    KMESHDataMesh* sd = m->get_data_mesh();
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(e, v1, v2);
    chain = {sd->add_node(0, 0, 0)};
    sd->set_node_to_vertex(chain.back(), v1);
    for (double u : inner) {
      chain.push_back(sd->add_node(0, 0, u));
      sd->set_node_to_edge(chain.back(), e, u);
    }
    chain.push_back(sd->add_node(0, 0, 2));
    sd->set_node_to_vertex(chain.back(), v2);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) sd->add_edge(chain[i], chain[i + 1]);
    return m;
  }
  int run(TIDSortedElemSet& elems, KMESHMesh* p, const KMDataMeshNode* start,
          std::list<double> angles = {}, bool linear = false) {
    return editor.create_elements_by_track_extrusion(elems, p, start, !angles.empty(), angles, linear,
                                                     false, gp_Pnt(), false);
  }
};

}  // namespace

TEST_F(Track, ResultCodes) {
  std::vector<const KMDataMeshNode*> pn;
  auto p = path({{0, 0, 0}, {0, 0, 1}}, pn);
  TIDSortedElemSet none;
  EXPECT_EQ(run(none, nullptr, nullptr), 1);
  const KMDataMeshNode* a = node(0, 0, 0);
  const KMDataMeshNode* b = node(1, 0, 0);
  TIDSortedElemSet edge{dm->add_edge(a, b)};
  // A path holding a triangle; a start node outside the path; a branching path.
  std::vector<const KMDataMeshNode*> tn;
  auto withTriangle = path({{0, 0, 0}, {0, 0, 1}}, tn);
  withTriangle->get_data_mesh()->add_face(tn[0], tn[1], withTriangle->get_data_mesh()->add_node(1, 1, 1));
  EXPECT_EQ(run(edge, withTriangle.get(), tn[0]), 2);
  EXPECT_EQ(run(edge, p.get(), a), 4);
  std::vector<const KMDataMeshNode*> bn;
  auto branching = path({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, bn);
  branching->get_data_mesh()->add_edge(bn[1], branching->get_data_mesh()->add_node(1, 0, 1));
  EXPECT_EQ(run(edge, branching.get(), bn[0]), 2);
  // On a shape: an edge whose end nodes sit on its vertices; a start in its middle is refused.
  std::vector<const KMDataMeshNode*> sn;
  std::unique_ptr<KMESHMesh> onShape = onEdge({1.0}, sn);
  const KMDataMeshNode* s0 = sn[0];
  const KMDataMeshNode* s1 = sn[1];
  EXPECT_EQ(run(edge, onShape.get(), s1), 4);
  EXPECT_EQ(editor.get_last_generated_nodes().Length(), 0);
  EXPECT_EQ(run(edge, onShape.get(), s0), 0);
  EXPECT_EQ(dm->get_number_of_faces(), 2);
  EXPECT_NEAR(static_cast<const KMDataMeshNode*>(editor.get_last_generated_nodes()(editor.get_last_generated_nodes().Length()))->Z(), 2.0, 1e-12);
}

// A quadrangle along a path that turns by 90 degrees in two segments: the section turns with
// the path about the base point, every hexahedron is forward and the skin closed.
TEST_F(Track, SectionFollowsTheTurns) {
  const KMDataMeshNode* c[4] = {node(-0.5, -0.5, 0), node(0.5, -0.5, 0), node(0.5, 0.5, 0), node(-0.5, 0.5, 0)};
  TIDSortedElemSet quad{dm->add_face(c[0], c[1], c[2], c[3])};
  std::vector<const KMDataMeshNode*> pn;
  auto p = path({{0, 0, 0}, {0, 0, 4}, {4, 0, 4}}, pn);
  ASSERT_EQ(run(quad, p.get(), pn[0]), 0);
  EXPECT_EQ(dm->get_volumes_count(), 2);
  for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) {
    KMDataCellUtility tool;
    ASSERT_TRUE(tool.set_cell(v, true));
    EXPECT_GT(tool.get_volume_size(), 0.0);
  }
  // The last four nodes made are the section at the end: in the plane x = 4.
  const int n = editor.get_last_generated_nodes().Length();
  ASSERT_GE(n, 8);
  int atEnd = 0;
  for (int i = 1; i <= n; ++i) {
    const KMDataMeshNode* x = static_cast<const KMDataMeshNode*>(editor.get_last_generated_nodes()(i));
    if (std::fabs(x->X() - 4.0) < 1e-9) ++atEnd;
  }
  EXPECT_EQ(atEnd, 4);
}

TEST_F(Track, AnglesSpreadOverTheSteps) {
  struct Case {
    std::list<double> in;
    int steps;
    std::vector<double> out;
  };
  const std::vector<Case> cases = {{{0.4}, 4, {0.1, 0.1, 0.1, 0.1}},
                                   {{0.1, 0.2}, 4, {0.05, 0.05, 0.1, 0.1}},
                                   {{0.3, 0.6, 0.9}, 2, {0.3, 0.6, 0.9}},
                                   {{0.1, 0.2, 0.3}, 3, {0.1, 0.2, 0.3}},
                                   {{0.1, 0.2, 0.3, 0.4}, 2, {0.1, 0.2, 0.3, 0.4}}};
  for (const Case& c : cases) {
    std::list<double> a = c.in;
    editor.linear_variation_of_angle(c.steps, a);
    ASSERT_EQ(a.size(), c.out.size());
    std::size_t k = 0;
    double total = 0, expected = 0;
    for (double v : a) {
      EXPECT_NEAR(v, c.out[k++], 1e-15);
      total += v;
    }
    for (double v : c.in) expected += v;
    EXPECT_NEAR(total, expected, 1e-15);
  }
  // The cases with fewer values than steps above: the turn about the tangent follows them.
  const KMDataMeshNode* a = node(1, 0, 0);
  const KMDataMeshNode* b = node(2, 0, 0);
  TIDSortedElemSet edge{dm->add_edge(a, b)};
  std::vector<const KMDataMeshNode*> pn;
  auto p = path({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, pn);
  ASSERT_EQ(run(edge, p.get(), pn[0], {0.1, 0.2}), 0);
  // Base point (1.5, 0, 0): the end of b turned by 0.3 about the z axis through it.
  const KMDataMeshNode* last = static_cast<const KMDataMeshNode*>(
      editor.get_last_generated_nodes()(editor.get_last_generated_nodes().Length()));
  EXPECT_NEAR(last->X(), 1.5 + 0.5 * std::cos(0.3), 1e-12);
  EXPECT_NEAR(last->Y(), 0.5 * std::sin(0.3), 1e-12);
  EXPECT_NEAR(last->Z(), 2.0, 1e-12);
}

// Paths with no tangent somewhere: a segment of zero length, or a path that doubles back.
// Both give code 6 and leave the mesh as it was.
TEST_F(Track, PathsWithoutATangentMakeNothing) {
  const KMDataMeshNode* a = node(1, 0, 0);
  const KMDataMeshNode* b = node(2, 0, 0);
  TIDSortedElemSet edge{dm->add_edge(a, b)};
  const int nodes = dm->get_number_of_nodes(), faces = dm->get_number_of_faces();
  for (const std::vector<P>& ps : {std::vector<P>{{0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 2}},
                                   std::vector<P>{{0, 0, 0}, {0, 0, 2}, {0, 0, 1}}}) {
    std::vector<const KMDataMeshNode*> pn;
    auto p = path(ps, pn);
    EXPECT_EQ(run(edge, p.get(), pn[0]), 6);
    EXPECT_EQ(dm->get_number_of_nodes(), nodes);
    EXPECT_EQ(dm->get_number_of_faces(), faces);
  }
}

// A turn by no number (NaN or infinite), at any step, makes nothing: it put every node from
// that step on at NaN (8 of a square's 12 nodes over two steps), with the hexahedra on them.
// The result says so (it was 0, done, with nothing made).
TEST_F(Track, AnglesOfNoNumberMakeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (const std::list<double>& angles : {std::list<double>{nan, 0.1}, std::list<double>{0.1, inf}}) {
    freshMesh();
    std::vector<const KMDataMeshNode*> pn;
    auto p = path({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, pn);
    TIDSortedElemSet square{dm->add_face(node(1, 0, 0), node(2, 0, 0), node(2, 1, 0), node(1, 1, 0))};
    KMESHMeshEditor ed(mesh.get());
    std::list<double> given(angles);
    EXPECT_EQ(ed.create_elements_by_track_extrusion(square, p.get(), pn[0], true, given, false, false, gp_Pnt(),
                                                    false),
              KMESHMeshEditor::EXTR_BAD_ANGLE);
    EXPECT_EQ(dm->get_number_of_nodes(), 4);
    EXPECT_EQ(dm->get_num_elements(), 1);
    EXPECT_EQ(ed.get_last_generated_nodes().Length(), 0);
  }
}

// A centre of turning at no number (NaN or infinite) put every node the turns moved at NaN:
// a square swept with turns about the path, or along a path that bends, came out with its
// hexahedra on nodes of no place. Nothing is made and the result says so; a finite centre sweeps.
TEST_F(Track, ReferencePointOfNoNumberMakesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    gp_Pnt centre;
    std::list<double> angles;
    std::vector<P> along;
    int code;
  };
  for (const Case& c : {Case{gp_Pnt(nan, 0, 0), {0.1, 0.1}, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}},
                             KMESHMeshEditor::EXTR_BAD_REF_POINT},
                        Case{gp_Pnt(0, inf, 0), {}, {{0, 0, 0}, {0, 0, 1}, {1, 0, 2}},
                             KMESHMeshEditor::EXTR_BAD_REF_POINT},
                        Case{gp_Pnt(1.5, 0.5, 0), {0.1, 0.1}, {{0, 0, 0}, {0, 0, 1}, {1, 0, 2}},
                             KMESHMeshEditor::EXTR_OK}}) {
    freshMesh();
    std::vector<const KMDataMeshNode*> pn;
    auto p = path(c.along, pn);
    TIDSortedElemSet square{dm->add_face(node(1, 0, 0), node(2, 0, 0), node(2, 1, 0), node(1, 1, 0))};
    KMESHMeshEditor ed(mesh.get());
    std::list<double> given(c.angles);
    EXPECT_EQ(ed.create_elements_by_track_extrusion(square, p.get(), pn[0], !given.empty(), given, false, true,
                                                    c.centre, false),
              c.code);
    const bool made = c.code == KMESHMeshEditor::EXTR_OK;
    EXPECT_EQ(dm->get_number_of_nodes(), made ? 12 : 4);
    if (!made) EXPECT_EQ(dm->get_number_of_faces(), 1);
    EXPECT_EQ(elements(dm, KMDataElem_Volume).size(), made ? 2u : 0u);
    for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(); it->more();) {
      const KMDataMeshNode* n = it->next();
      EXPECT_TRUE(std::isfinite(n->X()) && std::isfinite(n->Y()) && std::isfinite(n->Z())) << n->get_id();
    }
  }
}

// A quadratic edge: each corner gets a medium node per step at the straight middle.
TEST_F(Track, QuadraticEdge) {
  const KMDataMeshNode* a = node(0, 0, 0);
  const KMDataMeshNode* b = node(2, 0, 0);
  TIDSortedElemSet edge{dm->add_edge(a, b, node(1, 0, 0))};
  std::vector<const KMDataMeshNode*> pn;
  auto p = path({{5, 5, 0}, {5, 5, 1}, {5, 5, 3}}, pn);
  ASSERT_EQ(run(edge, p.get(), pn[0]), 0);
  std::vector<const KMDataMeshElem*> f = elements(dm, KMDataElem_Face);
  ASSERT_EQ(f.size(), 2u);
  for (const KMDataMeshElem* q : f) {
    ASSERT_EQ(q->get_number_of_nodes(), 8);
    for (int i = 0; i < 4; ++i) {
      const KMDataMeshNode* c0 = q->get_mesh_node(i);
      const KMDataMeshNode* c1 = q->get_mesh_node((i + 1) % 4);
      const KMDataMeshNode* m = q->get_mesh_node(4 + i);
      EXPECT_NEAR(m->X(), (c0->X() + c1->X()) / 2, 1e-12);
      EXPECT_NEAR(m->Z(), (c0->Z() + c1->Z()) / 2, 1e-12);
    }
  }
}

// Quadratic faces, either way round, along a path that turns, started from either end: forward
// 15- and 20-node volumes.
TEST_F(Track, QuadraticFacesMakeForwardVolumes) {
  for (const bool quad : {false, true})
    for (const bool flipped : {false, true})
      for (const bool fromEnd : {false, true}) {
        SCOPED_TRACE(std::string(quad ? "quadrangle" : "triangle") + (flipped ? " flipped" : "") +
                     (fromEnd ? " from the end" : ""));
        freshMesh();
        KMESHMeshEditor ed(mesh.get());
        std::vector<P> c = quad ? std::vector<P>{{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0}}
                                : std::vector<P>{{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0, 0.5, 0}};
        if (flipped) std::reverse(c.begin(), c.end());
        const KMDataMeshElem* f = quadraticFace(c);
        ASSERT_NE(f, nullptr);
        TIDSortedElemSet set{f};
        std::vector<const KMDataMeshNode*> pn;
        // Along z at both ends: from the end the faces go down.
        auto p = path({{0, 0, 0}, {0, 0, 2}, {1, 0, 3}, {1, 0, 5}}, pn);
        std::list<double> none;
        const int code = ed.create_elements_by_track_extrusion(set, p.get(), fromEnd ? pn[3] : pn[0], false, none,
                                                                false, false, gp_Pnt(), false);
        ASSERT_EQ(code, 0);
        const std::vector<const KMDataMeshElem*> vols = elements(dm, KMDataElem_Volume);
        ASSERT_EQ(vols.size(), 3u);
        KMDataCellUtility tool;
        for (const KMDataMeshElem* v : vols) {
          ASSERT_EQ(v->get_number_of_nodes(), quad ? 20 : 15);
          ASSERT_TRUE(tool.set_cell(v, true));
          EXPECT_TRUE(tool.is_forward()) << v->get_id();
          EXPECT_GT(tool.get_volume_size(), 0) << v->get_id();
        }
        EXPECT_EQ(soundness(dm, false), "");
      }
}

// A path on an edge whose nodes give one parameter twice (two inner nodes at one place, or an
// inner node at an end of the edge) has that point once: an edge swept along the edge of length
// 2 with inner nodes at 1 makes two quadrangles of area 1, where the repeated point made a third
// of area 0 between them (or before the first).
TEST_F(Track, RepeatedPathParametersMakeNoFlatLayer) {
  const std::vector<std::vector<double>> cases = {{1.0, 1.0}, {0.0, 1.0}, {1.0, 2.0}};
  for (const std::vector<double>& inner : cases) {
    SCOPED_TRACE(testing::Message() << inner[0] << " " << inner[1]);
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    TIDSortedElemSet edge{dm->add_edge(node(0, 0, 0), node(1, 0, 0))};
    std::vector<const KMDataMeshNode*> chain;
    std::unique_ptr<KMESHMesh> onShape = onEdge(inner, chain);
    std::list<double> angles;
    ASSERT_EQ(ed.create_elements_by_track_extrusion(edge, onShape.get(), chain.front(), false, angles, false, false,
                                                    gp_Pnt(), false),
              KMESHMeshEditor::EXTR_OK);
    const std::vector<const KMDataMeshElem*> faces = elements(dm, KMDataElem_Face);
    ASSERT_EQ(faces.size(), 2u);
    for (const KMDataMeshElem* f : faces) EXPECT_NEAR(f->getArea(), 1.0, 1e-12) << f->get_id();
  }
}
