// Diagonal flips and removal, quadrangle splits and the merge of triangle pairs: node orders,
// medium nodes on the middles of their edges, areas kept, no orphan nodes.

#include <gp_XYZ.hxx>

#include <cmath>
#include <random>

#include "EditorTestSupport.h"
#include "KMESHCtrlPropMeasures.h"
#include "KMESHMeshSchemes.h"

using namespace EditorTest;

namespace {

struct Diagonals : EditorMeshFixture {
  KMESHMeshEditor::TQualityFunctor aspect{new KMESH::CtrlProp::MeshAspectRatio};
  double faceArea() {
    double a = 0;
    for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) a += f->getArea();
    return a;
  }
  // Every medium node of every quadratic face at the middle of its edge.
  void expectStraightMediums() {
    for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) {
      if (!f->is_quadratic_element()) continue;
      const int k = f->get_corner_nodes_count();
      for (int i = 0; i < k; ++i) {
        const KMDataMeshNode* a = f->get_mesh_node(i);
        const KMDataMeshNode* b = f->get_mesh_node((i + 1) % k);
        const KMDataMeshNode* m = f->get_mesh_node(k + i);
        EXPECT_NEAR(m->X(), (a->X() + b->X()) / 2, 1e-12) << f->get_id() << " side " << i;
        EXPECT_NEAR(m->Y(), (a->Y() + b->Y()) / 2, 1e-12) << f->get_id() << " side " << i;
        EXPECT_NEAR(m->Z(), (a->Z() + b->Z()) / 2, 1e-12) << f->get_id() << " side " << i;
      }
    }
  }
  double normalZ(const KMDataMeshElem* f) {
    gp_XYZ n;
    KMESHMeshSchemes::get_face_normal(f, n, true);
    return n.Z();
  }
  const KMDataMeshNode* mid(const KMDataMeshNode* a, const KMDataMeshNode* b) {
    return node((a->X() + b->X()) / 2, (a->Y() + b->Y()) / 2, (a->Z() + b->Z()) / 2);
  }
  // Two quadratic triangles (a, b, c) and (c, d, a) of the quadrangle a b c d.
  std::pair<const KMDataMeshElem*, const KMDataMeshElem*> quadraticPair(
      const KMDataMeshNode* a, const KMDataMeshNode* b, const KMDataMeshNode* c,
      const KMDataMeshNode* d) {
    const KMDataMeshNode* ac = mid(a, c);
    const KMDataMeshElem* t1 = dm->add_face(a, b, c, mid(a, b), mid(b, c), ac);
    const KMDataMeshElem* t2 = dm->add_face(c, d, a, mid(c, d), mid(d, a), ac);
    return {t1, t2};
  }
};

std::set<int> idSet(const KMDataMeshElem* e) {
  const std::vector<int> v = idsOf(e);
  return std::set<int>(v.begin(), v.end());
}

}  // namespace

TEST_F(Diagonals, FlipsOfLinearTriangles) {
  const KMDataMeshNode* N1 = node(0, 0, 0);
  const KMDataMeshNode* N2 = node(1, 1, 0);
  const KMDataMeshNode* o1 = node(0, 1, 0);
  const KMDataMeshNode* o2 = node(1, 0, 0);
  const KMDataMeshElem* t1 = dm->add_face(N1, N2, o1);
  const KMDataMeshElem* t2 = dm->add_face(N2, N1, o2);
  ASSERT_TRUE(editor.flip_triangle_diag(N1, N2));
  EXPECT_EQ(nodesOf(t1), (std::vector<const KMDataMeshNode*>{o2, N2, o1}));
  EXPECT_EQ(nodesOf(t2), (std::vector<const KMDataMeshNode*>{o1, N1, o2}));
  EXPECT_GT(normalZ(t1) * normalZ(t2), 0.0);
  ASSERT_TRUE(editor.flip_triangle_diag(o1, o2));
  EXPECT_TRUE(idSet(t1).count(int(N1->get_id())) && idSet(t1).count(int(N2->get_id())));
  EXPECT_TRUE(idSet(t2).count(int(N1->get_id())) && idSet(t2).count(int(N2->get_id())));
  // Sharing one node only, or a linear with a quadratic triangle: refused, nothing changed.
  const KMDataMeshElem* lone = dm->add_face(N1, node(-1, 0, 0), node(-1, -1, 0));
  const std::vector<int> before = idsOf(lone);
  EXPECT_FALSE(editor.flip_triangle_diag(t1, lone));
  EXPECT_EQ(idsOf(lone), before);
  const auto q = quadraticPair(node(5, 0, 0), node(6, 0, 0), node(6, 1, 0), node(5, 1, 0));
  EXPECT_FALSE(editor.flip_triangle_diag(t1, q.first));
}

// Two triangles whose quadrangle is concave at an end of their shared edge: the other
// diagonal lies outside, so a flip would fold one triangle back over the other. Refused in
// each form (by nodes, by elements, quadratic), the faces left as they were.
TEST_F(Diagonals, FlipThatWouldFoldATriangleIsRefused) {
  // The quadrangle a b c d, concave at c.
  const KMDataMeshNode* a = node(0, 0, 0);
  const KMDataMeshNode* b = node(3, -1, 0);
  const KMDataMeshNode* c = node(2, 0, 0);
  const KMDataMeshNode* d = node(3, 1, 0);
  const KMDataMeshElem* t1 = dm->add_face(a, b, c);
  const KMDataMeshElem* t2 = dm->add_face(c, d, a);
  const std::vector<int> before1 = idsOf(t1), before2 = idsOf(t2);
  const double area = faceArea();
  EXPECT_FALSE(editor.flip_triangle_diag(a, c));
  EXPECT_FALSE(editor.flip_triangle_diag(t1, t2));
  EXPECT_EQ(idsOf(t1), before1);
  EXPECT_EQ(idsOf(t2), before2);
  EXPECT_NEAR(faceArea(), area, 1e-12);

  const auto q = quadraticPair(node(10, 0, 0), node(13, -1, 0), node(12, 0, 0), node(13, 1, 0));
  const std::vector<int> q1 = idsOf(q.first), q2 = idsOf(q.second);
  const P diagMiddle = {q.first->get_mesh_node(5)->X(), q.first->get_mesh_node(5)->Y(), 0};
  EXPECT_FALSE(editor.flip_triangle_diag(q.first, q.second));
  EXPECT_EQ(idsOf(q.first), q1);
  EXPECT_EQ(idsOf(q.second), q2);
  EXPECT_EQ(q.first->get_mesh_node(5)->X(), diagMiddle[0]);
  EXPECT_GT(normalZ(q.first), 0.0);
  EXPECT_GT(normalZ(q.second), 0.0);
}

// The same concave pair is no quadrangle either: its reflex corner would give the element a
// Jacobian of the wrong sign there. Removing the diagonal is refused and the merge of triangle
// pairs leaves it as two triangles, linear or quadratic; a convex pair beside it still merges.
TEST_F(Diagonals, ConcavePairsStayTriangles) {
  const KMDataMeshNode* a = node(0, 0, 0);
  const KMDataMeshNode* c = node(2, 0, 0);
  const int t1 = int(dm->add_face(a, node(3, -1, 0), c)->get_id());
  const int t2 = int(dm->add_face(c, node(3, 1, 0), a)->get_id());
  auto corners = [&](int id) {
    const KMDataMeshElem* e = dm->look_for_element(id);
    return e ? idsOf(e) : std::vector<int>();
  };
  const std::vector<int> before1 = corners(t1), before2 = corners(t2);
  EXPECT_FALSE(editor.remove_diag(a, c));
  EXPECT_EQ(dm->get_number_of_faces(), 2);
  EXPECT_EQ(corners(t1), before1);
  EXPECT_EQ(corners(t2), before2);
  const auto q = quadraticPair(node(10, 0, 0), node(13, -1, 0), node(12, 0, 0), node(13, 1, 0));
  EXPECT_FALSE(editor.remove_diag(q.first->get_mesh_node(0), q.first->get_mesh_node(2)));
  EXPECT_EQ(dm->get_number_of_faces(), 4);
  // A convex pair apart from them.
  const KMDataMeshNode* e = node(20, 0, 0);
  const KMDataMeshNode* g = node(21, 1, 0);
  dm->add_face(e, node(21, 0, 0), g);
  dm->add_face(g, node(20, 1, 0), e);
  TIDSortedElemSet all;
  for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) all.insert(f);
  const int faces = dm->get_number_of_faces();
  const double area = faceArea();
  ASSERT_TRUE(editor.merge_tri_to_quad(all, aspect, 0.5));
  EXPECT_EQ(dm->get_number_of_faces(), faces - 1);
  int quadrangles = 0;
  for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) quadrangles += f->get_corner_nodes_count() == 4;
  EXPECT_EQ(quadrangles, 1);
  EXPECT_NEAR(faceArea(), area, 1e-12);
}

// The flipped quadratic pair keeps every medium node on the middle of its edge: the old
// diagonal's node moves to the new diagonal's middle.
TEST_F(Diagonals, QuadraticFlipAndDiagonalRemoval) {
  const KMDataMeshNode* a = node(0, 0, 0);
  const KMDataMeshNode* b = node(2, 0, 0);
  const KMDataMeshNode* c = node(2.5, 1, 0);
  const KMDataMeshNode* d = node(0, 1.5, 0);
  const auto q = quadraticPair(a, b, c, d);
  const double area = faceArea();
  ASSERT_TRUE(editor.flip_triangle_diag(q.first, q.second));
  expectStraightMediums();
  EXPECT_NEAR(faceArea(), area, 1e-12);
  EXPECT_GT(normalZ(q.first), 0.0);
  EXPECT_GT(normalZ(q.second), 0.0);
  // Removing the diagonal: one eight-node quadrangle under the smaller id, the diagonal's
  // medium node gone.
  const int keep = int(std::min(q.first->get_id(), q.second->get_id()));
  const KMDataMeshNode* diagMedium = q.first->get_mesh_node(3);
  const int diagId = int(diagMedium->get_id());
  ASSERT_TRUE(editor.remove_diag(q.first->get_mesh_node(1), q.first->get_mesh_node(0)) ||
              editor.remove_diag(q.first->get_mesh_node(0), q.first->get_mesh_node(1)));
  EXPECT_EQ(dm->get_number_of_faces(), 1);
  const KMDataMeshElem* quad = dm->look_for_element(keep);
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->get_number_of_nodes(), 8);
  EXPECT_EQ(dm->look_for_node(diagId), nullptr);
  EXPECT_EQ(soundness(dm), "");
  expectStraightMediums();
  EXPECT_NEAR(faceArea(), area, 1e-12);
  EXPECT_GT(normalZ(quad), 0.0);
}

// The old diagonal's medium node, where another element has it too (a quadratic edge along
// the diagonal), stays where it is for that element, and the new diagonal gets a medium node
// of its own at its middle. It was moved there, and the edge (length 2.5) came to bend out
// to the middle of the other diagonal (a length of 2.525).
TEST_F(Diagonals, QuadraticFlipKeepsAMediumNodeOthersUse) {
  const auto q = quadraticPair(node(0, 0, 0), node(2, 0, 0), node(2, 1.5, 0), node(0.5, 1.5, 0));
  // The diagonal from the first corner to the third, and its medium node.
  const KMDataMeshNode* ac = q.first->get_mesh_node(5);
  const KMDataMeshElem* edge = dm->add_edge(q.first->get_mesh_node(0), q.first->get_mesh_node(2), ac);
  const double length = edge->getArea(), area = faceArea();
  const int nodes = dm->get_number_of_nodes();
  ASSERT_TRUE(editor.flip_triangle_diag(q.first, q.second));
  EXPECT_NEAR(edge->getArea(), length, 1e-12);
  EXPECT_NEAR(ac->X(), 1.0, 1e-15);
  EXPECT_NEAR(ac->Y(), 0.75, 1e-15);
  EXPECT_EQ(dm->get_number_of_nodes(), nodes + 1);
  for (const KMDataMeshElem* t : {q.first, q.second}) EXPECT_LT(t->get_mesh_node_index(ac), 0);
  expectStraightMediums();
  EXPECT_NEAR(faceArea(), area, 1e-12);
  EXPECT_GT(normalZ(q.first), 0.0);
  EXPECT_GT(normalZ(q.second), 0.0);
  EXPECT_EQ(soundness(dm), "");
}

TEST_F(Diagonals, BetterDiagonal) {
  const KMDataMeshElem* square = dm->add_face(node(0, 0, 0), node(1, 0, 0), node(1, 1, 0), node(0, 1, 0));
  EXPECT_EQ(editor.better_diag_split(square, aspect), 1);
  // A kite long along 0-2: the split along 0-2 gives the flatter, worse triangles.
  const KMDataMeshElem* kite = dm->add_face(node(0, 0, 1), node(5, -0.3, 1), node(10, 0, 1), node(5, 0.3, 1));
  EXPECT_EQ(editor.better_diag_split(kite, aspect), 2);
  const KMDataMeshElem* kite2 = dm->add_face(node(5, -0.3, 2), node(10, 0, 2), node(5, 0.3, 2), node(0, 0, 2));
  EXPECT_EQ(editor.better_diag_split(kite2, aspect), 1);
  EXPECT_EQ(editor.better_diag_split(dm->add_face(node(0, 0, 3), node(1, 0, 3), node(0, 1, 3)), aspect), -1);
  EXPECT_EQ(editor.better_diag_split(square, KMESHMeshEditor::TQualityFunctor()), -1);
}

// Splits along a chosen diagonal: node orders, groups, and the quadratic diagonal's medium node
// on the diagonal's middle (not the corners' mean) in a trapezoid.
TEST_F(Diagonals, SplitAlongAChosenDiagonal) {
  const std::vector<const KMDataMeshNode*> n = nodes({{0, 0, 0}, {4, 0, 0}, {3, 1, 0}, {1, 1, 0}});
  const KMDataMeshElem* quad = dm->add_face(n[0], n[1], n[2], n[3]);
  KMESHDataGroup* g = group("Skin", KMDataElem_Face, {quad});
  TIDSortedElemSet set{quad};
  ASSERT_TRUE(editor.split_quad_to_tri(set, true));
  ASSERT_EQ(editor.get_last_generated_elements().Length(), 2);
  const KMDataMeshElem* t1 = editor.get_last_generated_elements()(1);
  const KMDataMeshElem* t2 = editor.get_last_generated_elements()(2);
  EXPECT_EQ(nodesOf(t1), (std::vector<const KMDataMeshNode*>{n[2], n[0], n[1]}));
  EXPECT_EQ(nodesOf(t2), (std::vector<const KMDataMeshNode*>{n[2], n[3], n[0]}));
  EXPECT_TRUE(g->contain_elem(t1) && g->contain_elem(t2));
  EXPECT_EQ(dm->get_number_of_faces(), 2);

  std::vector<const KMDataMeshNode*> q = nodes({{0, 0, 1}, {4, 0, 1}, {3, 1, 1}, {1, 1, 1}});
  for (int i = 0; i < 4; ++i) q.push_back(mid(q[std::size_t(i)], q[std::size_t((i + 1) % 4)]));
  for (bool d02 : {true, false}) {
    std::vector<const KMDataMeshNode*> c = q;
    const KMDataMeshElem* q8 = dm->add_face(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    const double area = q8->getArea();
    TIDSortedElemSet s8{q8};
    ASSERT_TRUE(editor.split_quad_to_tri(s8, d02));
    ASSERT_EQ(editor.get_last_generated_nodes().Length(), 1);
    const KMDataMeshNode* C = static_cast<const KMDataMeshNode*>(editor.get_last_generated_nodes()(1));
    const KMDataMeshNode* a = d02 ? c[0] : c[1];
    const KMDataMeshNode* b = d02 ? c[2] : c[3];
    EXPECT_NEAR(C->X(), (a->X() + b->X()) / 2, 1e-12);
    EXPECT_NEAR(C->Y(), (a->Y() + b->Y()) / 2, 1e-12);
    const KMDataMeshElem* u = editor.get_last_generated_elements()(1);
    const KMDataMeshElem* v = editor.get_last_generated_elements()(2);
    EXPECT_NEAR(u->getArea() + v->getArea(), area, 1e-12);
    EXPECT_GT(normalZ(u), 0.0);
    EXPECT_GT(normalZ(v), 0.0);
    dm->delete_element(u);
    dm->delete_element(v);
    dm->delete_node(C);
  }
  expectStraightMediums();
}

// The quality-driven split of linear and eight-node quadrangles: every quadrangle becomes two
// triangles, the area stays, medium nodes are shared and none is left unused.
// A quadrangle concave at a corner is split along the diagonal through that corner, the only
// one inside it, even where the triangles along the other would rate better: those overlap,
// one of them turned over. Linear and eight-node, by either corner order.
TEST_F(Diagonals, ConcaveQuadrangleSplitsInside) {
  const std::vector<P> concave = {{0, 0, 0}, {3, -1, 0}, {2, 0, 0}, {3, 1, 0}};  // reflex at 2
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    std::vector<P> p;
    for (int i = 0; i < 4; ++i) p.push_back(concave[std::size_t((i + start) % 4)]);
    for (P& x : p) x[1] += 5.0 * start;
    const std::vector<const KMDataMeshNode*> c = nodes(p);
    const KMDataMeshElem* q4 = dm->add_face(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(editor.better_diag_split(q4, aspect), start == 0 ? 1 : 2);
    for (P& x : p) x[0] += 10.0;
    std::vector<const KMDataMeshNode*> e = nodes(p);
    for (int i = 0; i < 4; ++i) e.push_back(mid(e[std::size_t(i)], e[std::size_t((i + 1) % 4)]));
    const KMDataMeshElem* q8 = dm->add_face(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7]);
    EXPECT_EQ(editor.better_diag_split(q8, aspect), start == 0 ? 1 : 2);
    TIDSortedElemSet set{q4, q8};
    ASSERT_TRUE(editor.split_quad_to_tri(set, aspect));
  }
  EXPECT_EQ(dm->get_number_of_faces(), 8);
  for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) EXPECT_GT(normalZ(f), 0.0) << f->get_id();
  EXPECT_NEAR(faceArea(), 4 * 2.0, 1e-12);
}

// Split along a chosen diagonal, a quadrangle concave at a corner still goes along the one
// through that corner: the other runs outside it, and its triangles overlap, one turned over.
// Linear and eight-node, either diagonal asked for, the reflex corner at an end of either.
TEST_F(Diagonals, ConcaveQuadrangleSplitsInsideWhicheverDiagonalIsChosen) {
  const std::vector<P> concave = {{0, 0, 0}, {3, -1, 0}, {2, 0, 0}, {3, 1, 0}};  // reflex at 2
  int placed = 0;
  for (int start = 0; start < 2; ++start)
    for (bool d02 : {true, false}) {
      SCOPED_TRACE(testing::Message() << "reflex corner " << 2 - start << ", diagonal 0-2 " << d02);
      std::vector<P> p;
      for (int i = 0; i < 4; ++i) p.push_back(concave[std::size_t((i + start) % 4)]);
      for (P& x : p) x[1] += 5.0 * placed;
      ++placed;
      const std::vector<const KMDataMeshNode*> c = nodes(p);
      const KMDataMeshElem* q4 = dm->add_face(c[0], c[1], c[2], c[3]);
      for (P& x : p) x[0] += 10.0;
      std::vector<const KMDataMeshNode*> e = nodes(p);
      for (int i = 0; i < 4; ++i) e.push_back(mid(e[std::size_t(i)], e[std::size_t((i + 1) % 4)]));
      const KMDataMeshElem* q8 = dm->add_face(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7]);
      TIDSortedElemSet set{q4, q8};
      ASSERT_TRUE(editor.split_quad_to_tri(set, d02));
    }
  EXPECT_EQ(dm->get_number_of_faces(), 16);
  for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) {
    EXPECT_EQ(f->get_corner_nodes_count(), 3);
    EXPECT_GT(normalZ(f), 0.0) << f->get_id();
  }
  EXPECT_NEAR(faceArea(), 8 * 2.0, 1e-12);
  expectStraightMediums();
}

TEST_F(Diagonals, SplitByQuality) {
  std::vector<const KMDataMeshNode*> c = nodes({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
  for (int i = 0; i < 4; ++i) c.push_back(mid(c[std::size_t(i)], c[std::size_t((i + 1) % 4)]));
  const KMDataMeshElem* q9 = dm->add_face(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
  const std::vector<const KMDataMeshNode*> d = {c[3], c[2], node(2, 2, 0), node(0, 2, 0)};
  const KMDataMeshElem* q8 = dm->add_face(d[0], d[1], d[2], d[3], c[6], mid(d[1], d[2]), mid(d[2], d[3]),
                                          mid(d[3], d[0]));
  const KMDataMeshElem* q4 = dm->add_face(node(5, 0, 0), node(6, 0, 0), node(6, 1, 0), node(5, 1, 0));
  const double area = faceArea();
  TIDSortedElemSet set{q9, q8, q4};
  ASSERT_TRUE(editor.split_quad_to_tri(set, aspect));
  EXPECT_EQ(dm->get_number_of_faces(), 6);
  for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) EXPECT_EQ(f->get_corner_nodes_count(), 3);
  EXPECT_NEAR(faceArea(), area, 1e-12);
  EXPECT_EQ(soundness(dm), "");
  expectStraightMediums();
  EXPECT_FALSE(editor.split_quad_to_tri(set, KMESHMeshEditor::TQualityFunctor()));
}

// Four triangles around the centre, over all faces of the mesh (the faces it deletes are not
// walked), and around a nine-node quadrangle's own centre.
TEST_F(Diagonals, SplitIntoFour) {
  std::vector<std::vector<const KMDataMeshNode*>> grid(4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) grid[std::size_t(i)].push_back(node(i, j, 0));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      dm->add_face(grid[std::size_t(i)][std::size_t(j)], grid[std::size_t(i + 1)][std::size_t(j)],
                   grid[std::size_t(i + 1)][std::size_t(j + 1)], grid[std::size_t(i)][std::size_t(j + 1)]);
  TIDSortedElemSet all;
  editor.split_quad_to_4tri(all);
  EXPECT_EQ(dm->get_number_of_faces(), 36);
  EXPECT_EQ(dm->get_number_of_nodes(), 16 + 9);
  EXPECT_NEAR(faceArea(), 9.0, 1e-12);
  for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) EXPECT_GT(normalZ(f), 0.0);
  const KMDataMeshNode* centre = static_cast<const KMDataMeshNode*>(editor.get_last_generated_nodes()(1));
  EXPECT_DOUBLE_EQ(std::fmod(centre->X(), 1.0), 0.5);
  EXPECT_DOUBLE_EQ(std::fmod(centre->Y(), 1.0), 0.5);

  // An eight-node quadrangle: the four spokes get medium nodes, the sides keep theirs.
  std::vector<const KMDataMeshNode*> c = nodes({{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}});
  for (int i = 0; i < 4; ++i) c.push_back(mid(c[std::size_t(i)], c[std::size_t((i + 1) % 4)]));
  const KMDataMeshElem* q8 = dm->add_face(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
  TIDSortedElemSet one{q8};
  const int nodesBefore = dm->get_number_of_nodes();
  editor.split_quad_to_4tri(one);
  ASSERT_EQ(editor.get_last_generated_nodes().Length(), 1);
  EXPECT_EQ(editor.get_last_generated_elements().Length(), 4);
  EXPECT_EQ(dm->get_number_of_nodes(), nodesBefore + 1 + 4);
  EXPECT_EQ(soundness(dm), "");
  expectStraightMediums();
}

// A quadrangle concave at a corner (a dart of area 0.5 whose corners' mean lies outside it,
// beyond the reflex corner): its four triangles meet at the middle of the diagonal through the
// reflex corner, the only one inside it, so that none is turned over. Linear and eight-node,
// the reflex corner at each place.
TEST_F(Diagonals, ConcaveQuadrangleSplitsIntoFourInside) {
  const std::vector<P> dart = {{0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {1.5, 1, 0}};
  for (bool quadratic : {false, true})
    for (int start = 0; start < 4; ++start) {
      SCOPED_TRACE(std::to_string(start) + (quadratic ? " eight nodes" : " four nodes"));
      freshMesh();
      KMESHMeshEditor ed(mesh.get());
      std::vector<P> corners = dart;
      std::rotate(corners.begin(), corners.begin() + start, corners.end());
      std::vector<const KMDataMeshNode*> c = nodes(corners);
      for (int i = 0; quadratic && i < 4; ++i) c.push_back(mid(c[std::size_t(i)], c[std::size_t((i + 1) % 4)]));
      TIDSortedElemSet one{quadratic ? dm->add_face(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7])
                                     : dm->add_face(c[0], c[1], c[2], c[3])};
      ed.split_quad_to_4tri(one);
      ASSERT_EQ(dm->get_number_of_faces(), 4);
      for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) EXPECT_GT(normalZ(f), 0.0) << f->get_id();
      EXPECT_NEAR(faceArea(), 0.5, 1e-12);
      expectStraightMediums();
      EXPECT_EQ(soundness(dm, false), "");
    }
}

TEST_F(Diagonals, MergeTrianglesIntoQuadrangles) {
  // A strip of eight triangles: four quadrangles, walked from an end.
  std::vector<const KMDataMeshNode*> lo, hi;
  for (int i = 0; i <= 4; ++i) {
    lo.push_back(node(i, 0, 0));
    hi.push_back(node(i, 1, 0));
  }
  TIDSortedElemSet strip;
  for (int i = 0; i < 4; ++i) {
    strip.insert(dm->add_face(lo[std::size_t(i)], lo[std::size_t(i + 1)], hi[std::size_t(i + 1)]));
    strip.insert(dm->add_face(lo[std::size_t(i)], hi[std::size_t(i + 1)], hi[std::size_t(i)]));
  }
  KMESHDataGroup* g = group("Strip", KMDataElem_Face, {*strip.begin()});
  ASSERT_TRUE(editor.merge_tri_to_quad(strip, aspect, 0.1));
  EXPECT_EQ(dm->get_number_of_faces(), 4);
  EXPECT_EQ(editor.get_last_generated_elements().Length(), 4);
  for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) {
    EXPECT_EQ(f->get_number_of_nodes(), 4);
    EXPECT_GT(normalZ(f), 0.0);
  }
  EXPECT_EQ(g->get_size(), 1);
  EXPECT_NEAR(faceArea(), 4.0, 1e-12);

  // Folded along the shared edge: no merge with a zero angle.
  const KMDataMeshNode* a = node(0, 0, 5);
  const KMDataMeshNode* b = node(1, 0, 5);
  TIDSortedElemSet fold{dm->add_face(a, b, node(0.5, 1, 5)), dm->add_face(b, a, node(0.5, -1, 5.5))};
  EXPECT_TRUE(editor.merge_tri_to_quad(fold, aspect, 0.0));
  EXPECT_EQ(editor.get_last_generated_elements().Length(), 0);

  // Two quadratic triangles: one eight-node quadrangle under the smaller id.
  const auto q = quadraticPair(node(0, 0, 9), node(1, 0, 9), node(1, 1, 9), node(0, 1, 9));
  const int keep = int(std::min(q.first->get_id(), q.second->get_id()));
  TIDSortedElemSet pair{q.first, q.second};
  const int nodes = dm->get_number_of_nodes();
  EXPECT_TRUE(editor.merge_tri_to_quad(pair, aspect, 0.1));
  ASSERT_NE(dm->look_for_element(keep), nullptr);
  EXPECT_EQ(dm->look_for_element(keep)->get_number_of_nodes(), 8);
  EXPECT_EQ(dm->get_number_of_nodes(), nodes - 1);
  expectStraightMediums();
  EXPECT_FALSE(editor.merge_tri_to_quad(pair, KMESHMeshEditor::TQualityFunctor(), 0.1));
}

// Triangulated 6 x 6 grids with their inner nodes moved at random and each square cut along
// a diagonal chosen at random, the second half of the cases with triangles turned over at
// random: the merge leaves the covered area as it was (36), every quadrangle convex, looking
// up or down as a whole (no bow tie, no corner folded in), and the mesh conforming.
TEST_F(Diagonals, MergingRandomTriangulationsKeepsTheAreaAndGivesConvexQuadrangles) {
  for (int seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE(seed);
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    std::mt19937 random{unsigned(seed)};
    std::uniform_real_distribution<double> shift(-0.3, 0.3);
    std::bernoulli_distribution coin(0.5);
    const int n = 6;
    std::vector<const KMDataMeshNode*> grid;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        const bool inner = i > 0 && i < n && j > 0 && j < n;
        grid.push_back(node(i + (inner ? shift(random) : 0), j + (inner ? shift(random) : 0), 0));
      }
    auto G = [&](int i, int j) { return grid[std::size_t(j * (n + 1) + i)]; };
    TIDSortedElemSet triangles;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const KMDataMeshNode *a = G(i, j), *b = G(i + 1, j), *c = G(i + 1, j + 1), *d = G(i, j + 1);
        std::vector<std::array<const KMDataMeshNode*, 3>> cut;
        if (coin(random))
          cut = {{a, b, c}, {a, c, d}};
        else
          cut = {{a, b, d}, {b, c, d}};
        for (auto& t : cut) {
          if (seed > 8 && coin(random)) std::swap(t[1], t[2]);
          triangles.insert(dm->add_face(t[0], t[1], t[2]));
        }
      }
    ASSERT_TRUE(ed.merge_tri_to_quad(triangles, aspect, 0.3));
    EXPECT_GT(ed.get_last_generated_elements().Length(), 30);
    EXPECT_NEAR(faceArea(), 36.0, 1e-9);
    for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) {
      if (f->get_number_of_nodes() != 4) continue;
      int up = 0, down = 0;
      for (int i = 0; i < 4; ++i) {
        const KMDataMeshNode* p = f->get_mesh_node(i);
        const KMDataMeshNode* q = f->get_mesh_node((i + 1) % 4);
        const KMDataMeshNode* r = f->get_mesh_node((i + 2) % 4);
        const double turn = (q->X() - p->X()) * (r->Y() - q->Y()) - (q->Y() - p->Y()) * (r->X() - q->X());
        up += turn > 0;
        down += turn < 0;
      }
      EXPECT_TRUE(up == 4 || down == 4) << "quadrangle " << f->get_id();
    }
    EXPECT_EQ(soundness(dm, false), "");
  }
}

// The quadrangle that two triangles become stands in the standalone groups of both: the one
// whose element goes leaves its group to the survivor (diagonal removal, linear and quadratic,
// and the quadratic merge of a pair).
TEST_F(Diagonals, TheQuadrangleOfTwoTrianglesIsInTheGroupsOfBoth) {
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c == 0 ? "linear removal" : c == 1 ? "quadratic removal" : "quadratic merge");
    const double z = 3.0 * c;
    const KMDataMeshNode* a = node(0, 0, z);
    const KMDataMeshNode* b = node(1, 0, z);
    const KMDataMeshNode* cc = node(1, 1, z);
    const KMDataMeshNode* d = node(0, 1, z);
    std::pair<const KMDataMeshElem*, const KMDataMeshElem*> t =
        c == 0 ? std::make_pair(static_cast<const KMDataMeshElem*>(dm->add_face(a, b, cc)),
                                static_cast<const KMDataMeshElem*>(dm->add_face(cc, d, a)))
               : quadraticPair(a, b, cc, d);
    const KMDataMeshElem* later = t.first->get_id() > t.second->get_id() ? t.first : t.second;
    const int keep = int(std::min(t.first->get_id(), t.second->get_id()));
    KMESHDataGroup* g = group(("Later" + std::to_string(c)).c_str(), KMDataElem_Face, {later});
    if (c < 2) {
      ASSERT_TRUE(editor.remove_diag(a, cc));
    } else {
      TIDSortedElemSet pair{t.first, t.second};
      ASSERT_TRUE(editor.merge_tri_to_quad(pair, aspect, 0.1));
    }
    const KMDataMeshElem* quad = dm->look_for_element(keep);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->get_corner_nodes_count(), 4);
    EXPECT_EQ(g->get_size(), 1);
    EXPECT_TRUE(g->contain_elem(quad));
  }
}
