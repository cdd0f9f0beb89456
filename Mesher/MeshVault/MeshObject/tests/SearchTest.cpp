// Octrees, the node searcher, element geometry, the element searcher and the quad-to-triangle
// adaptor on small meshes with known answers.

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "KMDataBall.h"
#include "KMDataFaceByNodes.h"
#include "KMDataCellUtility.h"
#include <Bnd_Box.hxx>
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHElementSeeker.h"
#include "KMESHMeshSchemes.h"
#include "KMESHOctreeNode.h"
#include "KMESHSubmesh.h"
#include "KORVANException.h"
#include "SearchBruteForce.h"
#include "TestSchemes.h"
#include "kvUniMesherMapQuadToTri.h"

using namespace MeshObjectTest;
typedef KMESHMeshSchemes MS;

namespace {

/// The closed surface of the unit cube, two triangles per side, oriented outward.
void cubeSurface(KMDataMeshHub& m, double size = 1.0) {
  const KMDataMeshNode* n[8];
  for (int i = 0; i < 8; ++i) n[i] = m.add_node(size * (i & 1), size * ((i >> 1) & 1), size * (i >> 2));
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads) {
    m.add_face(n[q[0]], n[q[1]], n[q[2]]);
    m.add_face(n[q[0]], n[q[2]], n[q[3]]);
  }
}

}  // namespace

TEST(Octree, LeavesLevelsAndCoincidence) {
  KMDataMeshHub m;
  TIDSortedNodeSet five, six;
  for (int i = 0; i < 6; ++i) {
    const KMDataMeshNode* n = m.add_node(i, 0.5 * i, 0);
    if (i < 5) five.insert(n);
    six.insert(n);
  }
  KMESHOctreeNode t5(five, 8, 5, 0.0), t6(six, 8, 5, 0.0);
  EXPECT_FALSE(t5.hasChildren());
  EXPECT_TRUE(t6.hasChildren());
  EXPECT_EQ(t6.get_tree_height(true), t6.child(3)->get_tree_height(true));

  // Seven nodes at one place are never separated: the split ends at the level limit.
  TIDSortedNodeSet same;
  for (int i = 0; i < 7; ++i) same.insert(m.add_node(1, 1, 1));
  same.insert(m.add_node(2, 2, 2));
  KMESHOctreeNode deep(same, 8, 5, 0.0);
  EXPECT_EQ(deep.get_tree_height(true), 9);

  // A node on the centre goes to the lower child and lies inside its box.
  TIDSortedNodeSet centre;
  centre.insert(m.add_node(0, 0, 0));
  centre.insert(m.add_node(2, 2, 2));
  const KMDataMeshNode* mid = m.add_node(1, 1, 1);
  centre.insert(mid);
  KMESHOctreeNode c(centre, 8, 1, 0.0);
  ASSERT_TRUE(c.hasChildren());
  EXPECT_EQ(c.child(0)->get_nodes().count(mid) + (c.child(0)->hasChildren() ? 1u : 0u), 1u);
  EXPECT_TRUE(c.child(0)->is_interior(gp_XYZ(1, 1, 1)));

  // Groups: two nodes exactly the tolerance apart are coincident, in identifier order.
  TIDSortedNodeSet three;
  const KMDataMeshNode* a = m.add_node(10, 0, 0);
  const KMDataMeshNode* b = m.add_node(10.5, 0, 0);
  three.insert(b);
  three.insert(a);
  three.insert(m.add_node(12, 0, 0));
  std::list<std::list<const KMDataMeshNode*>> groups;
  KMESHOctreeNode::look_for_coincided_nodes(three, &groups, 0.5);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups.front(), (std::list<const KMDataMeshNode*>{a, b}));
  EXPECT_TRUE(three.empty());
  TIDSortedNodeSet apart = {m.add_node(20, 0, 0), m.add_node(21, 0, 0)};
  groups.clear();
  KMESHOctreeNode::look_for_coincided_nodes(apart, &groups, 0.5);
  EXPECT_TRUE(groups.empty());
}

// Without a level limit (0) and without a size limit, a tree over more nodes at one place than
// a leaf may hold still ends, and finds them; so does the grouping of coincident nodes asked
// for without a level limit. Both split without end until the stack ran out.
TEST(Octree, TreesWithoutALevelLimitEnd) {
  KMDataMeshHub m;
  TIDSortedNodeSet nodes;
  std::list<const KMDataMeshNode*> same;
  for (int i = 0; i < 7; ++i) {
    same.push_back(m.add_node(1, 2, 3));
    nodes.insert(same.back());
  }
  nodes.insert(m.add_node(1 + 1e-9, 2, 3));
  nodes.insert(m.add_node(1e9, -1e9, 3));
  ASSERT_EXIT(
      {
        KMESHOctreeNode tree(nodes, 0, 5, 0.0);
        std::exit(tree.get_tree_height(true) > 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "")
      << "the tree did not end";
  KMESHOctreeNode tree(nodes, 0, 5, 0.0);
  std::list<const KMDataMeshNode*> found;
  tree.get_nodes_nearby(same.front(), &found, 0.0);
  for (const KMDataMeshNode* n : same)  // the leaf holding them may hold its neighbour too
    EXPECT_EQ(std::count(found.begin(), found.end(), n), 1) << "node " << n->get_id();
  std::map<double, const KMDataMeshNode*> nearest;
  EXPECT_TRUE(tree.get_nodes_nearby(gp_XYZ(1, 2, 3), nearest, 1e-3));
  EXPECT_EQ(nearest.begin()->first, 0.0);

  std::list<std::list<const KMDataMeshNode*>> groups;
  ASSERT_EXIT(
      {
        TIDSortedNodeSet copy = nodes;
        std::list<std::list<const KMDataMeshNode*>> g;
        KMESHOctreeNode::look_for_coincided_nodes(copy, &g, 0.0, 0, 5);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "")
      << "the grouping did not end";
  KMESHOctreeNode::look_for_coincided_nodes(nodes, &groups, 0.0, 0, 5);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups.front(), same);
}

TEST(Octree, QuadtreeChildBoxes) {
  struct Q : public KMESHQuadtree {
    Q() : KMESHQuadtree(new KMESHTreeLimits(1, 0)) {
      Bnd_B2d* b = newBox();
      b->Add(gp_XY(0, 0));
      b->Add(gp_XY(2, 2));
      box = b;
      create_children();
    }
    Bnd_B2d* create_entire_bndbox() const override { return nullptr; }
    KMESHTree* create_child() const override { return new Q(0); }
    void create_childrenDS() override {}
    explicit Q(int) : KMESHQuadtree(nullptr) {}
  } q;
  const Bnd_B2d* c0 = q.getChild(0)->getBox();
  EXPECT_NEAR(c0->CornerMin().X(), 0, 1e-9);
  EXPECT_NEAR(c0->CornerMin().Y(), 1, 1e-9);
  EXPECT_NEAR(c0->CornerMax().X(), 1, 1e-9);
  EXPECT_NEAR(c0->CornerMax().Y(), 2, 1e-9);
}

TEST(NodeSearcher, NearestAndMoves) {
  KMDataMeshHub one;
  const KMDataMeshNode* only = one.add_node(3, 4, 5);
  KMESH_NodeSearcherImpl s1(&one);
  EXPECT_EQ(s1.seek_closest_to(gp_Pnt(-100, 7, 1e6)), only);
  EXPECT_EQ(s1.seek_closest_to(gp_Pnt(std::nan(""), 0, 0)), nullptr);
  KMDataMeshHub empty;
  EXPECT_EQ(KMESH_NodeSearcherImpl(&empty).seek_closest_to(gp_Pnt(0, 0, 0)), nullptr);

  // Leaves of very different sizes: the answer is the one brute force gives.
  KMDataMeshHub m;
  std::vector<const KMDataMeshNode*> all;
  for (int i = 0; i < 40; ++i) all.push_back(m.add_node(1e-3 * i, 0, 0));
  for (int i = 0; i < 40; ++i) all.push_back(m.add_node(10 + i, 5, (i * 7) % 11));
  KMESH_NodeSearcherImpl s(&m);
  for (const gp_Pnt& p : {gp_Pnt(5, 2, 1), gp_Pnt(-3, -3, -3), gp_Pnt(60, 5, 3), gp_Pnt(0.02, 0.001, 0)}) {
    const KMDataMeshNode* best = nullptr;
    double d = std::numeric_limits<double>::max();
    for (const KMDataMeshNode* n : all)
      if (p.Distance(gp_Pnt(n->X(), n->Y(), n->Z())) < d) d = p.Distance(gp_Pnt(n->X(), n->Y(), n->Z())), best = n;
    EXPECT_EQ(s.seek_closest_to(p), best);
  }
  // A move across leaves keeps the tree in step.
  s.move_node(all[3], gp_Pnt(30, 30, 30));
  EXPECT_EQ(s.seek_closest_to(gp_Pnt(30, 30, 29)), all[3]);
  EXPECT_NE(s.seek_closest_to(gp_Pnt(0.003, 0, 0)), all[3]);
  s.move_node(all[4], gp_Pnt(0.0041, 0, 0));
  EXPECT_EQ(s.seek_closest_to(gp_Pnt(0.0041, 0, 0)), all[4]);
}

// One node far off on any side stretches the tree's leaves to a size far beyond the spacing
// of the others: the nearest node is still the nearest, and a node at the point is found.
TEST(NodeSearcher, NearestBesideAFarNode) {
  for (const gp_XYZ far : {gp_XYZ(1e9, 0.5, 0.5), gp_XYZ(0.5, -1e14, 0.5), gp_XYZ(1e20, 0.5, 0.5),
                           gp_XYZ(0.5, 0.5, -1e20), gp_XYZ(1e300, 1e300, 1e300)}) {
    SCOPED_TRACE(far.X() + far.Y() + far.Z());
    KMDataMeshHub m;
    std::vector<const KMDataMeshNode*> all;
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j)
        for (int k = 0; k < 3; ++k) all.push_back(m.add_node(0.1 * i, 0.1 * j, 0.1 * k));
    all.push_back(m.add_node(far.X(), far.Y(), far.Z()));
    KMESH_NodeSearcherImpl s(&m);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(-1, 2);
    int wrong = 0;
    for (int q = 0; q < 300; ++q) {
      const gp_Pnt p(u(random), u(random), u(random));
      double d = std::numeric_limits<double>::infinity();
      for (const KMDataMeshNode* n : all) d = std::min(d, p.Distance(gp_Pnt(n->X(), n->Y(), n->Z())));
      const KMDataMeshNode* found = s.seek_closest_to(p);
      wrong += !found || p.Distance(gp_Pnt(found->X(), found->Y(), found->Z())) != d;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(s.seek_closest_to(gp_Pnt(0.3, 0.7, 0.1)), all[std::size_t(3 * 10 * 3 + 7 * 3 + 1)]);
  }
}

// Many moves, within a leaf, across leaves, onto the centre planes of the tree's boxes and out
// of the tree, far from the origin: after each one, every query gets the distance brute force
// gets.
TEST(NodeSearcher, ManyMovesFarFromTheOrigin) {
  const double ox = 4e6, oy = -7e5, oz = 2e6;
  KMDataMeshHub m;
  std::vector<const KMDataMeshNode*> all;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 6; ++k) all.push_back(m.add_node(ox + i, oy + j, oz + k));
  KMESH_NodeSearcherImpl s(&m);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> inside(-0.5, 5.5), outside(-20.0, 25.0);
  std::uniform_int_distribution<int> pick(0, int(all.size()) - 1), kind(0, 3);
  auto nearest = [&](const gp_Pnt& p) {
    double d = std::numeric_limits<double>::infinity();
    for (const KMDataMeshNode* n : all) d = std::min(d, p.Distance(gp_Pnt(n->X(), n->Y(), n->Z())));
    return d;
  };
  for (int step = 0; step < 300; ++step) {
    const KMDataMeshNode* n = all[std::size_t(pick(random))];
    gp_Pnt target;
    switch (kind(random)) {
      case 0:  // a little way, mostly within its leaf
        target = gp_Pnt(n->X() + 0.1, n->Y() - 0.1, n->Z() + 0.05);
        break;
      case 1:  // onto the root box's centre planes
        target = gp_Pnt(ox + 2.5, oy + 2.5, oz + inside(random));
        break;
      case 2:  // out of the tree's box
        target = gp_Pnt(ox + outside(random), oy + outside(random), oz + outside(random));
        break;
      default:
        target = gp_Pnt(ox + inside(random), oy + inside(random), oz + inside(random));
    }
    s.move_node(n, target);
    for (int q = 0; q < 3; ++q) {
      const gp_Pnt p(ox + outside(random), oy + outside(random), oz + outside(random));
      const KMDataMeshNode* found = s.seek_closest_to(p);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(p.Distance(gp_Pnt(found->X(), found->Y(), found->Z())), nearest(p))
          << "step " << step;
    }
  }
}

TEST(ElementGeometry, BarycentresLinksNormalsAndSharedNodes) {
  double a, b;
  const gp_XY t0(0, 0), t1(2, 0), t2(0, 3);
  MS::get_centroid_coords(t0, t0, t1, t2, a, b);
  EXPECT_NEAR(a, 1, 1e-15);
  EXPECT_NEAR(b, 0, 1e-15);
  MS::get_centroid_coords(t1, t0, t1, t2, a, b);
  EXPECT_NEAR(b, 1, 1e-15);
  MS::get_centroid_coords(t2, t0, t1, t2, a, b);
  EXPECT_NEAR(a + b, 0, 1e-15);
  MS::get_centroid_coords(t0, t0, gp_XY(1, 1), gp_XY(2, 2), a, b);
  EXPECT_EQ(a, 2.0);
  EXPECT_EQ(b, 2.0);

  KMDataMeshHub m;
  const KMDataMeshNode* n[9];
  for (int i = 0; i < 9; ++i) n[i] = m.add_node(i % 3, i / 3, 0);
  const KMDataMeshElem* quad = m.add_face(n[0], n[1], n[4], n[3]);
  // A quadratic triangle 2-8-6 with medium nodes 5 (2-8), 7 (8-6) and 4 (6-2).
  const KMDataMeshElem* qt = m.add_face(n[2], n[8], n[6], n[5], n[7], n[4]);
  MS::TIDSortedElemSet none;
  EXPECT_EQ(MS::find_face_with_linked_nodes(n[0], n[4], none, none), nullptr);
  int i1 = -1, i2 = -1;
  EXPECT_EQ(MS::find_face_with_linked_nodes(n[2], n[5], none, none, &i1, &i2), qt);
  EXPECT_EQ(i1, 0);
  EXPECT_EQ(i2, 1);
  EXPECT_EQ(MS::find_face_with_linked_nodes(n[2], n[4], none, none), nullptr)
      << "the closing side's medium node and the first corner";
  EXPECT_EQ(MS::find_face_with_linked_nodes(n[0], n[1], none, MS::TIDSortedElemSet{quad}), nullptr);
  gp_XYZ normal;
  ASSERT_TRUE(MS::get_face_normal(quad, normal, true));
  EXPECT_NEAR(normal.Z(), 1, 1e-15);
  EXPECT_FALSE(MS::get_face_normal(n[0], normal, true));
  EXPECT_EQ(MS::get_shared_nodes(quad, qt), (std::vector<const KMDataMeshNode*>{n[4]}));
}

TEST(ElementGeometry, DistancesAndOutsideTests) {
  KMDataMeshHub m;
  const KMDataMeshNode* a = m.add_node(0, 0, 0);
  const KMDataMeshNode* b = m.add_node(4, 0, 0);
  const KMDataMeshNode* c = m.add_node(0, 3, 0);
  const KMDataFace* t = m.add_face(a, b, c);
  struct Case {
    gp_Pnt p;
    double d;
  };
  const Case cases[] = {{gp_Pnt(1, 1, 0), 0},     {gp_Pnt(1, 1, 2), 2},  {gp_Pnt(2, -1, 0), 1},
                        {gp_Pnt(-3, -4, 0), 5},    {gp_Pnt(5, 0, 0), 1},  {gp_Pnt(3.9, 0.01, 0.5), 0.5}};
  for (const Case& k : cases) EXPECT_NEAR(MS::get_distance(t, k.p), k.d, 1e-12);
  // Above the inside near an obtuse corner: the plane's distance, not the corner's.
  const KMDataFace* obtuse = m.add_face(a, b, m.add_node(-3, 1, 0));
  EXPECT_NEAR(MS::get_distance(obtuse, gp_Pnt(-0.1, 0.05, 0.3)), 0.3, 1e-12);

  // Inside a tetrahedron: 0; outside: the nearest face.
  const KMDataMeshNode* d = m.add_node(0, 0, 1);
  const KMDataVolume* tet = m.add_volume(a, c, b, d);
  ASSERT_NE(tet, nullptr);
  EXPECT_EQ(MS::get_distance(tet, gp_Pnt(0.5, 0.5, 0.2)), 0.0);
  EXPECT_NEAR(MS::get_distance(tet, gp_Pnt(1, 1, -2)), 2.0, 1e-12);
  EXPECT_FALSE(MS::is_point_outside(tet, gp_Pnt(0.5, 0.5, 0.2), 0));

  const KMDataEdge* e = m.add_edge(a, b);
  EXPECT_THROW(MS::get_distance(e, gp_Pnt(0, 0, 0)), KORVANException);
  EXPECT_FALSE(MS::is_point_outside(e, gp_Pnt(2, 0, 0), 1e-9));
  EXPECT_TRUE(MS::is_point_outside(e, gp_Pnt(2, 0.1, 0), 1e-9));
  EXPECT_FALSE(MS::is_point_outside(t, gp_Pnt(2, 0, 0), 0)) << "exactly on a side";
  EXPECT_FALSE(MS::is_point_outside(t, gp_Pnt(1, 1, 0), 0));
  EXPECT_TRUE(MS::is_point_outside(t, gp_Pnt(4, 3, 0), 0));
  EXPECT_TRUE(MS::is_point_outside(t, gp_Pnt(1, 1, 0.1), 0.01));
  const KMDataBall* ball = m.add_ball_and_id(a, 1000);
  EXPECT_EQ(MS::get_distance(ball, gp_Pnt(0, 0, 0)), -1.0);
  EXPECT_TRUE(MS::is_point_outside(ball, gp_Pnt(0.2, 0, 0), 0.1));
  EXPECT_FALSE(MS::is_point_outside(ball, gp_Pnt(0.05, 0, 0), 0.1));
}

// Small elements far from the origin (map coordinates): the distance of a face, and of the
// volume beyond it, is that of the element moved to the origin.
TEST(ElementGeometry, DistancesFarFromTheOrigin) {
  const gp_XYZ far(512345.678, 5123456.789, 321.5);
  const double h = 0.01;
  const gp_XYZ corners[4] = {{0, 0, 0}, {h, 0, 0}, {h, 0.8 * h, 0.1 * h}, {0.1 * h, h, 0}};
  const gp_XYZ points[] = {{0.3 * h, 0.2 * h, 0.5 * h}, {0.5 * h, -0.4 * h, 0.2 * h},
                           {-0.3 * h, -0.2 * h, 0.1 * h}, {2 * h, 2 * h, -h}, {0.2 * h, 0.3 * h, -0.7 * h}};
  KMDataMeshHub near, moved;
  const KMDataMeshNode* n[4];
  const KMDataMeshNode* f[4];
  for (int i = 0; i < 4; ++i) {
    n[i] = near.add_node(corners[i].X(), corners[i].Y(), corners[i].Z());
    const gp_XYZ q = far + corners[i];
    f[i] = moved.add_node(q.X(), q.Y(), q.Z());
  }
  const KMDataFace* elements[] = {near.add_face(n[0], n[1], n[3]), near.add_face(n[0], n[1], n[2], n[3])};
  const KMDataFace* farElements[] = {moved.add_face(f[0], f[1], f[3]), moved.add_face(f[0], f[1], f[2], f[3])};
  const KMDataVolume* tet = near.add_volume(n[0], n[3], n[1], near.add_node(0.2 * h, 0.2 * h, -h));
  const KMDataVolume* farTet = moved.add_volume(f[0], f[3], f[1], moved.add_node(far.X() + 0.2 * h, far.Y() + 0.2 * h, far.Z() - h));
  ASSERT_NE(tet, nullptr);
  ASSERT_NE(farTet, nullptr);
  for (const gp_XYZ& p : points) {
    const gp_XYZ q = far + p;
    for (int k = 0; k < 2; ++k) {
      const double d = MS::get_distance(elements[k], gp_Pnt(p));
      EXPECT_NEAR(MS::get_distance(farElements[k], gp_Pnt(q)), d, 1e-6 * h) << k << " " << p.X() << " " << p.Y();
    }
    EXPECT_NEAR(MS::get_distance(elements[0], gp_Pnt(p)),
                SearchBruteForce::triangleDistance(p, corners[0], corners[1], corners[3]), 1e-12 * h);
    EXPECT_NEAR(MS::get_distance(farTet, gp_Pnt(q)), MS::get_distance(tet, gp_Pnt(p)), 1e-6 * h);
  }
}

// Plane quadrangles of random shape in random planes, convex and concave (a corner pulled in
// past the other diagonal), and six-node triangles with straight sides: the face distance of points
// around them is the distance to the nearer of the two triangles of the quadrangle's diagonal
// (0 to 2) for the concave ones too, and to the corners' triangle for the six-node ones.
TEST(ElementGeometry, DistancesOfQuadranglesAndSixNodeTriangles) {
  std::mt19937 random(9);
  std::uniform_real_distribution<double> u(-1, 1);
  int wrong = 0;
  for (int rep = 0; rep < 400; ++rep) {
    KMDataMeshHub m;
    std::vector<gp_XYZ> P;
    const KMDataFace* face = nullptr;
    if (rep % 2) {
      const gp_XYZ o(u(random), u(random), u(random)), a(u(random), u(random), u(random)),
          b(u(random), u(random), u(random));
      for (int i = 0; i < 4; ++i) {
        const double angle = (i + 0.3 * u(random)) * M_PI / 2;
        const double r = 0.5 + 0.5 * std::fabs(u(random));
        P.push_back(o + r * std::cos(angle) * a + r * std::sin(angle) * b);
      }
      // Every other one has its third corner inside the triangle of the others: a dart.
      if (rep % 4 == 3) P[2] = 0.2 * P[0] + 0.4 * (P[1] + P[3]);
      std::vector<const KMDataMeshNode*> n;
      for (const gp_XYZ& x : P) n.push_back(m.add_node(x.X(), x.Y(), x.Z()));
      face = m.add_face(n[0], n[1], n[2], n[3]);
    } else {
      for (int i = 0; i < 3; ++i) P.emplace_back(u(random), u(random), u(random));
      std::vector<const KMDataMeshNode*> n;
      for (const gp_XYZ& x : P) n.push_back(m.add_node(x.X(), x.Y(), x.Z()));
      for (int i = 0; i < 3; ++i) {
        const gp_XYZ q = 0.5 * (P[std::size_t(i)] + P[std::size_t((i + 1) % 3)]);
        n.push_back(m.add_node(q.X(), q.Y(), q.Z()));
      }
      face = m.add_face(n[0], n[1], n[2], n[3], n[4], n[5]);
    }
    ASSERT_NE(face, nullptr);
    for (int q = 0; q < 12; ++q) {
      const gp_XYZ p = q == 0 ? (P[0] + P[1] + P[2]) / 3 : q == 1 ? 0.5 * (P[0] + P[1]) : gp_XYZ(2 * u(random), 2 * u(random), 2 * u(random));
      double expected = SearchBruteForce::triangleDistance(p, P[0], P[1], P[2]);
      if (P.size() == 4) expected = std::min(expected, SearchBruteForce::triangleDistance(p, P[0], P[2], P[3]));
      const double d = MS::get_distance(face, gp_Pnt(p));
      if (!(std::fabs(d - expected) <= 1e-12 * std::max(1.0, expected))) {
        ++wrong;
        ADD_FAILURE() << rep << ": " << d << " for " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(ElementSearcher, PointsLinesAndTolerance) {
  KMDataMeshHub m;
  std::unique_ptr<KMESHElementSeeker> s(MS::GetElementSeeker(m));
  std::vector<const KMDataMeshElem*> found = {nullptr};
  EXPECT_EQ(s->seek_elem_by_point(gp_Pnt(0, 0, 0), KMDataElem_Face, found), 0);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(s->seek_closest_to(gp_Pnt(0, 0, 0), KMDataElem_Edge), nullptr);

  KMDataMeshHub two;
  two.add_node(0, 0, 0);
  two.add_node(1, 0, 0);
  KMESH_ElementSearcherImpl ts(two, KMDataElemIteratorPtr());
  std::vector<const KMDataMeshElem*> nodes;
  ts.seek_elem_by_point(gp_Pnt(7, 7, 7), KMDataElem_Node, nodes);
  EXPECT_DOUBLE_EQ(ts.getTolerance(), 1e-4);

  // Two triangles sharing a side, and a far one.
  const KMDataMeshNode* a = m.add_node(0, 0, 0);
  const KMDataMeshNode* b = m.add_node(1, 0, 0);
  const KMDataMeshNode* c = m.add_node(0, 1, 0);
  const KMDataMeshNode* d = m.add_node(1, 1, 0);
  const KMDataFace* f1 = m.add_face(a, b, c);
  const KMDataFace* f2 = m.add_face(b, d, c);
  const KMDataFace* f3 = m.add_face(m.add_node(5, 5, 5), m.add_node(6, 5, 5), m.add_node(5, 6, 5));
  s.reset(MS::GetElementSeeker(m));
  EXPECT_EQ(s->seek_elem_by_point(gp_Pnt(0.5, 0.5, 0), KMDataElem_Face, found), 2);
  EXPECT_EQ(found, (std::vector<const KMDataMeshElem*>{f1, f2}));
  EXPECT_EQ(s->seek_elem_by_point(gp_Pnt(0, 0, 0), KMDataElem_Node, found), 1);
  EXPECT_EQ(found.front(), a);
  EXPECT_EQ(s->seek_elem_by_point(gp_Pnt(0.3, 0.3, 0), KMDataElem_Node, found), 0);
  // The line crosses the box of the second triangle without meeting it: still listed.
  s->get_elems_close_to_line(gp_Ax1(gp_Pnt(0.1, 0.1, -1), gp_Dir(0, 0, 1)), KMDataElem_Face, found);
  EXPECT_EQ(found, (std::vector<const KMDataMeshElem*>{f1, f2}));
  EXPECT_EQ(s->seek_closest_to(gp_Pnt(5.2, 5.2, 9), KMDataElem_Face), f3);
  EXPECT_EQ(s->seek_closest_to(gp_Pnt(0.9, 0.9, 0.1), KMDataElem_Face), f2);
  EXPECT_EQ(s->seek_closest_to(gp_Pnt(std::nan(""), 0, 0), KMDataElem_Face), nullptr);

  // A searcher over given elements keeps them for every element type it is asked about.
  std::vector<const KMDataMeshElem*> given = {f2, f3};
  KMESH_ElementSearcherImpl over(
      m, KMDataElemIteratorPtr(new KMDataVectorIterator<const KMDataMeshElem*>(std::move(given))));
  EXPECT_EQ(over.seek_closest_to(gp_Pnt(0, 0, 0), KMDataElem_Face), f2);
  over.get_elems_close_to_line(gp_Ax1(gp_Pnt(5.2, 5.2, 0), gp_Dir(0, 0, 1)), KMDataElem_Volume, found);
  EXPECT_EQ(found, (std::vector<const KMDataMeshElem*>{f3}));

  std::ostringstream text;
  text << KMESH_ElementSearcherImpl::TInters(f1, gp_Vec(0, 0, 1), true);
  EXPECT_EQ(text.str(), "-=*intersection (face = " + std::to_string(f1->get_id()) + ", coincides = 1)");
}

// Volumes with a warped quadrangular face (one corner lifted off the plane of the other three,
// up or down): each is found at every one of its nodes, corners and the middles of its edges,
// and at its centre, and not beyond its nodes. The plane of a face through its first node,
// with the mean normal, leaves two corners of a warped face on its outer side half the time,
// and the volume was then missed at its own nodes.
TEST(ElementSearcher, VolumesWithWarpedFacesHoldTheirNodes) {
  const std::vector<gp_XYZ> hex = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const std::vector<gp_XYZ> pyramid = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
  const std::vector<gp_XYZ> prism = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  // The edges of the quadratic hexahedron, in the order of its medium nodes.
  const int hexEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  int missed = 0, extra = 0;
  for (int kind = 0; kind < 4; ++kind)
    for (int corner = 0; corner < 4; ++corner)
      for (const double lift : {0.3, -0.3}) {
        std::vector<gp_XYZ> P = kind == 1 ? pyramid : kind == 2 ? prism : hex;
        // A corner of a quadrangle moved along the quadrangle's normal: the top of the
        // hexahedra, the base of the pyramid, the side y = 0 of the prism.
        const int top[4] = {4, 5, 6, 7}, base[4] = {0, 1, 2, 3}, side[4] = {0, 1, 4, 3};
        const int* q = kind == 1 ? base : kind == 2 ? side : top;
        P[std::size_t(q[corner])] += (kind == 2 ? gp_XYZ(0, -lift, 0) : kind == 1 ? gp_XYZ(0, 0, -lift) : gp_XYZ(0, 0, lift));
        KMDataMeshHub m;
        std::vector<const KMDataMeshNode*> n;
        for (const gp_XYZ& x : P) n.push_back(m.add_node(x.X(), x.Y(), x.Z()));
        if (kind == 3)
          for (const auto& e : hexEdges) {
            const gp_XYZ x = 0.5 * (P[std::size_t(e[0])] + P[std::size_t(e[1])]);
            n.push_back(m.add_node(x.X(), x.Y(), x.Z()));
          }
        const KMDataMeshElem* v = m.add_volume_by_nodes(n);
        ASSERT_NE(v, nullptr) << kind;
        KMESH_ElementSearcherImpl s(m, KMDataElemIteratorPtr());
        std::vector<const KMDataMeshElem*> found;
        gp_XYZ centre(0, 0, 0);
        for (const gp_XYZ& x : P) centre += x / double(P.size());
        std::vector<gp_XYZ> at = {centre};
        for (const KMDataMeshNode* x : n) at.push_back(xyz(x));
        for (const gp_XYZ& x : at)
          if (s.seek_elem_by_point(gp_Pnt(x), KMDataElem_Volume, found) != 1) {
            ++missed;
            ADD_FAILURE() << "kind " << kind << " corner " << corner << " lift " << lift << ": missed at "
                          << x.X() << " " << x.Y() << " " << x.Z();
          }
        // Beyond the lifted corner along the face's normal, and beyond the opposite side.
        const gp_XYZ out = kind == 2 ? gp_XYZ(0.5, -0.45, 0.5) : kind == 1 ? gp_XYZ(0.5, 0.5, -0.45) : gp_XYZ(0.5, 0.5, 1.45);
        for (const gp_XYZ& x : {out, gp_XYZ(0.5, 0.5, 0.5) + 2 * (gp_XYZ(0.5, 0.5, 0.5) - out)})
          if (s.seek_elem_by_point(gp_Pnt(x), KMDataElem_Volume, found) != 0) {
            ++extra;
            ADD_FAILURE() << "kind " << kind << " corner " << corner << " lift " << lift << ": found at "
                          << x.X() << " " << x.Y() << " " << x.Z();
          }
      }
  EXPECT_EQ(missed, 0);
  EXPECT_EQ(extra, 0);
}

// Balls on coincident nodes (a mesh whose parts were not yet merged has such nodes): the balls
// at a point are those of every node there, not only of the node of smallest identifier, while
// a node query still gives that one node. Only the node nearest to the point had been asked for
// its balls, so the ball of the second node was never found.
TEST(ElementSearcher, BallsOnCoincidentNodes) {
  KMDataMeshHub m;
  const KMDataMeshNode* a = m.add_node(1, 2, 3);
  const KMDataMeshNode* b = m.add_node(1, 2, 3);
  const KMDataMeshNode* c = m.add_node(1, 2, 3);
  const KMDataMeshNode* far = m.add_node(4, 2, 3);
  for (int i = 0; i < 10; ++i) m.add_node(1 + 0.3 * i, 2.5, 3);  // a tree with several leaves
  const KMDataBall* onB = m.add_ball_and_id(b, 1001);
  const KMDataBall* onC = m.add_ball_and_id(c, 1002);
  const KMDataBall* onFar = m.add_ball_and_id(far, 1003);
  KMESH_ElementSearcherImpl s(m, KMDataElemIteratorPtr());
  std::vector<const KMDataMeshElem*> found;
  struct Case {
    gp_Pnt point;
    KMDataElemType type;
    std::vector<const KMDataMeshElem*> expected;
  };
  for (const Case& k : {Case{gp_Pnt(1, 2, 3), KMDataElem_Ball, {onB, onC}},
                        Case{gp_Pnt(1, 2, 3), KMDataElem_Node, {a}},
                        Case{gp_Pnt(4, 2, 3), KMDataElem_Ball, {onFar}},
                        Case{gp_Pnt(1.1, 2, 3), KMDataElem_Ball, {}}}) {
    EXPECT_EQ(s.seek_elem_by_point(k.point, k.type, found), int(k.expected.size()));
    EXPECT_EQ(found, k.expected) << k.point.X() << " " << int(k.type);
  }
}

// Far from the mesh the nearest element is still found, whatever the mesh's size: a point at
// a distance whose spacing of doubles exceeds the 1e-10 of the tie rule is no tie with itself.
TEST(ElementSearcher, ClosestElementFarFromTheMesh) {
  for (const double size : {1e-3, 1.0, 1e3, 1e8}) {
    KMDataMeshHub m;
    const KMDataMeshNode* a = m.add_node(0, 0, 0);
    const KMDataMeshNode* b = m.add_node(size, 0, 0);
    const KMDataMeshNode* c = m.add_node(0, size, 0);
    const KMDataFace* face = m.add_face(a, b, c);
    const KMDataVolume* tet = m.add_volume(a, c, b, m.add_node(0, 0, -size));
    ASSERT_NE(tet, nullptr);
    KMESH_ElementSearcherImpl s(m, KMDataElemIteratorPtr());
    for (const double height : {1.0, 1e3, 1e6, 1e9}) {
      const gp_Pnt p(0.25 * size, 0.25 * size, height * size);
      EXPECT_EQ(s.seek_closest_to(p, KMDataElem_Face), face) << size << " " << height;
      EXPECT_EQ(s.seek_closest_to(p, KMDataElem_Volume), tet) << size << " " << height;
      EXPECT_NEAR(MS::get_distance(face, p), height * size, 1e-12 * height * size);
    }
  }
}

// A small surface far from the origin (georeferenced coordinates of 4e6 and beyond, with cells of
// a millimetre): every face is found at each of its nodes and at its centre. The boxes of the
// tree and of the elements were enlarged by less than the rounding of their centres there, and
// a node on a box's border fell outside it; the tolerance (1e-8 of the tree's size) was less
// than the rounding of a centre's coordinates.
TEST(ElementSearcher, NodesOfFacesFarFromTheOrigin) {
  for (const double origin : {0.0, 4e6, 1e8}) {
    SCOPED_TRACE(origin);
    KMDataMeshHub m;
    const int n = 8;
    const double h = 1e-3;
    std::vector<const KMDataMeshNode*> grid;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j)
        grid.push_back(m.add_node(origin + h * i, origin - h * j, origin + 0.3 * h * std::sin(1.3 * i)));
    auto at = [&](int i, int j) { return grid[std::size_t(i * (n + 1) + j)]; };
    std::vector<const KMDataMeshElem*> faces;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if ((i + j) % 2)
          faces.push_back(m.add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)));
        else
          faces.insert(faces.end(), {m.add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1)),
                                     m.add_face(at(i, j), at(i + 1, j + 1), at(i, j + 1))});
    KMESH_ElementSearcherImpl s(m, KMDataElemIteratorPtr());
    s.seek_closest_to(gp_Pnt(xyz(grid[0])), KMDataElem_Face);  // the face tree first: its tolerance
    int missed = 0, farthest = 0, centres = 0;
    std::vector<const KMDataMeshElem*> found;
    for (const KMDataMeshElem* f : faces) {
      gp_XYZ centre(0, 0, 0);
      for (int k = 0; k < f->get_number_of_nodes(); ++k) {
        const gp_Pnt p(xyz(f->get_mesh_node(k)));
        s.seek_elem_by_point(p, KMDataElem_Face, found);
        missed += std::find(found.begin(), found.end(), f) == found.end();
        farthest += MS::get_distance(s.seek_closest_to(p, KMDataElem_Face), p) != 0.0;
        centre += p.XYZ() / f->get_number_of_nodes();
      }
      // The centre as the coordinates can hold it: off the face by their rounding.
      s.seek_elem_by_point(gp_Pnt(centre), KMDataElem_Face, found);
      centres += std::find(found.begin(), found.end(), f) == found.end();
    }
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(farthest, 0);
    EXPECT_EQ(centres, 0);
    EXPECT_LT(s.getTolerance(), 1e-3 * h);
  }
}

// Faces whose boxes all span the whole mesh, as the big triangles of a coarse surface or the
// tetrahedra of a coarse volume mesh do: the box tree stops splitting where that would only
// copy them into more leaves, so that it stays small (it split them down to its last level,
// where 40 such faces took 1.4 GB), and the searches answer as brute force does. The searches run in a child
// process under an address space limit of 256 MB above the parent's: exit 2 for a wrong
// answer, 3 for an exception (memory refused).
TEST(ElementSearcher, FacesSpanningTheWholeMesh) {
  KMDataMeshHub m;
  std::mt19937 random(1);
  std::uniform_real_distribution<double> u(0, 0.01);
  std::vector<const KMDataMeshElem*> faces;
  for (int i = 0; i < 40; ++i)
    faces.push_back(m.add_face(m.add_node(u(random), u(random), u(random)),
                               m.add_node(1 - u(random), 1 - u(random), 0.5),
                               m.add_node(0.5, u(random), 1 - u(random))));
  std::vector<gp_Pnt> points;
  std::uniform_real_distribution<double> w(-0.2, 1.2);
  for (int i = 0; i < 200; ++i) points.emplace_back(w(random), w(random), w(random));
  for (const KMDataMeshElem* f : faces)  // on the faces
    points.emplace_back((xyz(f->get_mesh_node(0)) + xyz(f->get_mesh_node(1)) + xyz(f->get_mesh_node(2))) / 3);

  auto search = [&]() {
    int wrong = 0;
    KMESH_ElementSearcherImpl s(m, KMDataElemIteratorPtr());
    for (const gp_Pnt& p : points) {
      double best = std::numeric_limits<double>::infinity();
      for (const KMDataMeshElem* f : faces)
        best = std::min(best, SearchBruteForce::triangleDistance(p.XYZ(), xyz(f->get_mesh_node(0)),
                                                                 xyz(f->get_mesh_node(1)), xyz(f->get_mesh_node(2))));
      const KMDataMeshElem* closest = s.seek_closest_to(p, KMDataElem_Face);
      wrong += !closest || std::fabs(MS::get_distance(closest, p) - best) > 1e-12;
    }
    std::vector<const KMDataMeshElem*> found;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      s.seek_elem_by_point(points[200 + i], KMDataElem_Face, found);
      wrong += std::find(found.begin(), found.end(), faces[i]) == found.end();
    }
    return wrong;
  };
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  ASSERT_GT(pages, 0);
  const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit r = {limit, limit};
    setrlimit(RLIMIT_AS, &r);
    int wrong = 1;
    try {
      wrong = search();
    } catch (...) {
      _exit(3);
    }
    _exit(wrong == 0 ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "signal " + std::to_string(WTERMSIG(status)));
}

TEST(ElementSearcher, PointStatusOnClosedAndOpenSurfaces) {
  KMDataMeshHub cube;
  cubeSurface(cube);
  KMESH_ElementSearcherImpl s(cube, KMDataElemIteratorPtr());
  EXPECT_EQ(s.get_point_status(gp_Pnt(5, 5, 5)), 1);
  EXPECT_EQ(s.get_point_status(gp_Pnt(0.5, 0.5, 0.5)), 0);
  // The tolerance is a ten-thousandth of the first element's size here.
  EXPECT_GT(s.getTolerance(), 1e-5);
  EXPECT_EQ(s.get_point_status(gp_Pnt(0.31, 0.43, 0.999)), 0);
  EXPECT_EQ(s.get_point_status(gp_Pnt(0.31, 0.43, 1.001)), 1);
  EXPECT_EQ(s.get_point_status(gp_Pnt(0.31, 0.43, 1.00001)), 2);
  EXPECT_EQ(s.get_point_status(gp_Pnt(0.3, 0.4, 1.0)), 2);
  EXPECT_EQ(s.get_point_status(gp_Pnt(0.5, 0.5, 0.5)), 0);
  // With its face tree built first, a searcher's tolerance follows the tree's size.
  KMESH_ElementSearcherImpl fine(cube, KMDataElemIteratorPtr());
  fine.seek_closest_to(gp_Pnt(0, 0, 0), KMDataElem_Face);
  EXPECT_LT(fine.getTolerance(), 1e-7);
  EXPECT_EQ(fine.get_point_status(gp_Pnt(0.31, 0.43, 0.999999)), 0);
  EXPECT_EQ(fine.get_point_status(gp_Pnt(0.31, 0.43, 1.000001)), 1);
  s.findOuterBoundary(cube.look_for_element(1));
  EXPECT_TRUE(s.is_outer_faces_found());
  EXPECT_TRUE(s.get_outer_faces().empty()) << "no internal faces";

  KMDataMeshHub open;
  open.add_face(open.add_node(0, -1, -1), open.add_node(0, 2, -1), open.add_node(0, 0, 3));
  KMESH_ElementSearcherImpl so(open, KMDataElemIteratorPtr());
  EXPECT_EQ(so.get_point_status(gp_Pnt(-1, 0.1, 0.2)), 3);

  // A degenerate face in the way: an answer, no exception.
  KMDataMeshHub bad;
  cubeSurface(bad);
  const KMDataMeshNode* p = bad.add_node(0.5, 0.6, -1);
  bad.add_face(p, p, bad.add_node(0.5, 0.6, 2));
  KMESH_ElementSearcherImpl sb(bad, KMDataElemIteratorPtr());
  const int status = sb.get_point_status(gp_Pnt(0.5, 0.5, 0.5));
  EXPECT_TRUE(status == 0 || status == 3);
}

namespace {

/// The closed surface of a box, two triangles per side, oriented outward.
void boxSurface(KMDataMeshHub& m, const gp_XYZ& lo, const gp_XYZ& hi) {
  const KMDataMeshNode* n[8];
  for (int i = 0; i < 8; ++i)
    n[i] = m.add_node(i & 1 ? hi.X() : lo.X(), (i >> 1) & 1 ? hi.Y() : lo.Y(), i >> 2 ? hi.Z() : lo.Z());
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads) {
    m.add_face(n[q[0]], n[q[1]], n[q[2]]);
    m.add_face(n[q[0]], n[q[2]], n[q[3]]);
  }
}

}  // namespace

// A line of the classification that only touches the surface, along an edge of two faces
// met at one and the same parameter, crosses nothing there. Boxes on both sides of the point
// along X leave that axis undecided; along Y the line touches the ridge of a wedge (its faces
// rise to the edge from below) and passes through a box on the other side. The ridge had been
// taken for one crossing, and the point outside everything for inside.
TEST(ElementSearcher, PointStatusWhereALineTouchesAnEdge) {
  KMDataMeshHub m;
  boxSurface(m, gp_XYZ(-6, -1.1, -1.3), gp_XYZ(-4, 0.7, 0.9));
  boxSurface(m, gp_XYZ(4, -0.8, -1.2), gp_XYZ(6.5, 1.3, 0.6));
  boxSurface(m, gp_XYZ(-1.2, -6, -0.9), gp_XYZ(1.1, -4, 1.4));
  // The wedge: a tetrahedron whose edge from (-1, 5, 0) to (1, 5, 0) is its top.
  const KMDataMeshNode* a = m.add_node(-1, 5, 0);
  const KMDataMeshNode* b = m.add_node(1, 5, 0);
  const KMDataMeshNode* c = m.add_node(0, 4, -1);
  const KMDataMeshNode* d = m.add_node(0, 6, -1);
  m.add_face(a, b, d);
  m.add_face(b, a, c);
  m.add_face(a, d, c);
  m.add_face(b, c, d);
  std::vector<std::array<gp_XYZ, 3>> tris;
  for (KMDataFaceIteratorPtr it = m.get_faces_iterator(false); it->more();) {
    const KMDataMeshElem* f = it->next();
    tris.push_back({SearchBruteForce::xyz(f->get_mesh_node(0)), SearchBruteForce::xyz(f->get_mesh_node(1)),
                    SearchBruteForce::xyz(f->get_mesh_node(2))});
  }
  struct Case {
    gp_Pnt point;
    int status;
  };
  // Outside beside the ridge, inside the boxes with lines through their faces' diagonals, and
  // inside the wedge under its ridge.
  for (const Case& k : {Case{gp_Pnt(0, 0, 0), 1}, Case{gp_Pnt(0, 2, 0), 1}, Case{gp_Pnt(0, -5, 0.25), 0},
                        Case{gp_Pnt(-5, -0.2, -0.2), 0}, Case{gp_Pnt(0, 5, -0.5), 0}}) {
    SCOPED_TRACE(std::to_string(k.point.X()) + " " + std::to_string(k.point.Y()) + " " + std::to_string(k.point.Z()));
    double w = 0;
    for (const auto& t : tris) w += SearchBruteForce::windingPart(k.point.XYZ(), t[0], t[1], t[2]);
    ASSERT_EQ(std::fabs(w) > 0.5 ? 0 : 1, k.status) << "the winding number";
    KMESH_ElementSearcherImpl s(m, KMDataElemIteratorPtr());
    EXPECT_EQ(s.get_point_status(k.point), k.status);
  }
}

namespace {

gp_XYZ onSphere(const gp_XYZ& q) { return q / q.Modulus(); }

/// A closed surface by its corners and its faces' corner indices.
struct CornerSurface {
  std::string name;
  std::vector<gp_XYZ> corners;
  std::vector<std::vector<int>> faces;
};

/// Two closed surfaces of the unit sphere whose faces do not lie in one plane each when
/// quadratic (medium nodes on the sphere) or quadrangular: the triangles of a subdivided
/// icosahedron and the quadrangles of a cube pressed onto the sphere (warped).
std::vector<CornerSurface> sphereSurfaces() {
  std::vector<CornerSurface> surfaces;
  {
    const double t = (1 + std::sqrt(5.0)) / 2;
    CornerSurface ico{"icosahedron", {}, {}};
    for (const gp_XYZ& v : {gp_XYZ(-1, t, 0), gp_XYZ(1, t, 0), gp_XYZ(-1, -t, 0), gp_XYZ(1, -t, 0),
                            gp_XYZ(0, -1, t), gp_XYZ(0, 1, t), gp_XYZ(0, -1, -t), gp_XYZ(0, 1, -t),
                            gp_XYZ(t, 0, -1), gp_XYZ(t, 0, 1), gp_XYZ(-t, 0, -1), gp_XYZ(-t, 0, 1)})
      ico.corners.push_back(onSphere(v));
    ico.faces = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                 {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                 {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (int level = 0; level < 2; ++level) {
      std::map<std::pair<int, int>, int> middle;
      auto mid = [&](int a, int b) {
        const auto key = std::make_pair(std::min(a, b), std::max(a, b));
        if (!middle.count(key)) {
          ico.corners.push_back(onSphere(ico.corners[std::size_t(a)] + ico.corners[std::size_t(b)]));
          middle[key] = int(ico.corners.size()) - 1;
        }
        return middle[key];
      };
      std::vector<std::vector<int>> finer;
      for (const std::vector<int>& f : ico.faces) {
        const int a = mid(f[0], f[1]), b = mid(f[1], f[2]), c = mid(f[2], f[0]);
        finer.insert(finer.end(), {{f[0], a, c}, {f[1], b, a}, {f[2], c, b}, {a, b, c}});
      }
      ico.faces = finer;
    }
    surfaces.push_back(ico);
    CornerSurface cube{"cube", {}, {}};
    const int n = 4;
    std::map<std::array<int, 3>, int> at;
    auto corner = [&](int i, int j, int k) {
      const std::array<int, 3> key = {i, j, k};
      if (!at.count(key)) {
        cube.corners.push_back(onSphere(gp_XYZ(double(i) / n - 1, double(j) / n - 1, double(k) / n - 1)));
        at[key] = int(cube.corners.size()) - 1;
      }
      return at[key];
    };
    for (int a = 0; a < 3; ++a)
      for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 2 * n; ++i)
          for (int j = 0; j < 2 * n; ++j) {
            auto P = [&](int u, int v) {
              int x[3];
              x[a] = side * 2 * n;
              x[(a + 1) % 3] = u;
              x[(a + 2) % 3] = v;
              return corner(x[0], x[1], x[2]);
            };
            std::vector<int> q = {P(i, j), P(i + 1, j), P(i + 1, j + 1), P(i, j + 1)};
            if (side == 0) std::swap(q[1], q[3]);
            cube.faces.push_back(q);
          }
    surfaces.push_back(cube);
  }
  return surfaces;
}

/// The faces of a surface in a mesh, linear or quadratic with their medium nodes on the sphere;
/// `fan` receives the triangles of the fan of each face's corners.
std::vector<const KMDataMeshElem*> sphereMesh(KMDataMeshHub& m, const CornerSurface& surface,
                                              bool quadratic, std::vector<std::array<gp_XYZ, 3>>& fan) {
  std::vector<const KMDataMeshElem*> faces;
  std::vector<const KMDataMeshNode*> nodes;
  for (const gp_XYZ& c : surface.corners) nodes.push_back(m.add_node(c.X(), c.Y(), c.Z()));
  std::map<std::pair<int, int>, const KMDataMeshNode*> mediums;
  auto medium = [&](int a, int b) {
    const auto key = std::make_pair(std::min(a, b), std::max(a, b));
    if (!mediums.count(key)) {
      const gp_XYZ q = onSphere(surface.corners[std::size_t(a)] + surface.corners[std::size_t(b)]);
      mediums[key] = m.add_node(q.X(), q.Y(), q.Z());
    }
    return mediums[key];
  };
  for (const std::vector<int>& f : surface.faces) {
    std::vector<const KMDataMeshNode*> fn;
    for (int c : f) fn.push_back(nodes[std::size_t(c)]);
    if (quadratic)
      for (std::size_t i = 0; i < f.size(); ++i) fn.push_back(medium(f[i], f[(i + 1) % f.size()]));
    faces.push_back(fn.size() == 8   ? m.add_face(fn[0], fn[1], fn[2], fn[3], fn[4], fn[5], fn[6], fn[7])
                    : fn.size() == 6 ? m.add_face(fn[0], fn[1], fn[2], fn[3], fn[4], fn[5])
                    : fn.size() == 4 ? m.add_face(fn[0], fn[1], fn[2], fn[3])
                                     : m.add_face(fn[0], fn[1], fn[2]));
    for (std::size_t i = 1; i + 1 < f.size(); ++i)
      fan.push_back({surface.corners[std::size_t(f[0])], surface.corners[std::size_t(f[i])],
                     surface.corners[std::size_t(f[i + 1])]});
  }
  return faces;
}

}  // namespace

// Closed surfaces of a unit sphere whose faces do not lie in one plane each: every point away
// from the surface is classified as the winding number of the fan triangles of the faces'
// corners says (the warped and the quadratic faces had every point inside taken for outside).
TEST(ElementSearcher, PointStatusOnCurvedFaces) {
  for (const CornerSurface& surface : sphereSurfaces())
    for (const bool quadratic : {false, true}) {
      SCOPED_TRACE(surface.name + (quadratic ? " quadratic" : " linear"));
      KMDataMeshHub m;
      std::vector<std::array<gp_XYZ, 3>> fan;
      sphereMesh(m, surface, quadratic, fan);
      KMESH_ElementSearcherImpl s(m, KMDataElemIteratorPtr());
      std::mt19937 random(4);
      std::uniform_real_distribution<double> u(-1.5, 1.5);
      int wrong = 0, inside = 0;
      for (int k = 0; k < 1500; ++k) {
        const gp_XYZ p(u(random), u(random), u(random));
        if (p.Modulus() > 0.95 && p.Modulus() < 1.01) continue;  // near the surface
        double w = 0;
        for (const auto& t : fan) w += SearchBruteForce::windingPart(p, t[0], t[1], t[2]);
        const int expected = std::fabs(w) > 0.5 ? 0 : 1;
        inside += expected == 0;
        wrong += s.get_point_status(gp_Pnt(p)) != expected;
      }
      EXPECT_GT(inside, 100);
      EXPECT_EQ(wrong, 0);
    }
}

// The same surfaces: a face is found at each of its nodes and on the triangles of the fan of its
// boundary nodes, and not a thousandth outside the sphere (a warped quadrangle was missed at
// two of its corners and everywhere inside it, a quadratic face at most of its nodes).
TEST(ElementSearcher, PointsOnCurvedFaces) {
  for (const CornerSurface& surface : sphereSurfaces())
    for (const bool quadratic : {false, true}) {
      SCOPED_TRACE(surface.name + (quadratic ? " quadratic" : " linear"));
      KMDataMeshHub m;
      std::vector<std::array<gp_XYZ, 3>> fan;
      const std::vector<const KMDataMeshElem*> faces = sphereMesh(m, surface, quadratic, fan);
      KMESH_ElementSearcherImpl s(m, KMDataElemIteratorPtr());
      int missed = 0, extra = 0;
      std::vector<const KMDataMeshElem*> found;
      auto holds = [&](const KMDataMeshElem* f, const gp_XYZ& p) {
        s.seek_elem_by_point(gp_Pnt(p), KMDataElem_Face, found);
        return std::find(found.begin(), found.end(), f) != found.end();
      };
      for (const KMDataMeshElem* f : faces) {
        const int corners = quadratic ? f->get_number_of_nodes() / 2 : f->get_number_of_nodes();
        std::vector<gp_XYZ> ring;  // corner, medium, corner, ...
        for (int i = 0; i < corners; ++i) {
          ring.push_back(xyz(f->get_mesh_node(i)));
          if (quadratic) ring.push_back(xyz(f->get_mesh_node(corners + i)));
        }
        for (const gp_XYZ& x : ring) {
          missed += !holds(f, x);
          extra += holds(f, 1.001 * x);
        }
        for (std::size_t i = 1; i + 1 < ring.size(); ++i) missed += !holds(f, (ring[0] + ring[i] + ring[i + 1]) / 3);
      }
      EXPECT_EQ(missed, 0);
      EXPECT_EQ(extra, 0);
    }
}

namespace {
/// A box whose six faces hold one quadrangle each on the vertex nodes, outward (or inward).
void quadBox(KMESHMesh& mesh, const TopoDS_Shape& box, bool outward = true) {
  KMESHDataMesh* dm = mesh.get_data_mesh();
  for (TopExp_Explorer v(box, TopAbs_VERTEX); v.More(); v.Next())
    mesh.get_submesh(v.Current())->calculate_status_engine(KMESHSubmesh::EVENT_DOMESHING);
  Bnd_Box bb;
  for (TopExp_Explorer f(box, TopAbs_FACE); f.More(); f.Next()) {
    const TopoDS_Face& face = TopoDS::Face(f.Current());
    std::vector<const KMDataMeshNode*> n;
    for (BRepTools_WireExplorer we(BRepTools::OuterWire(face), face); we.More(); we.Next())
      n.push_back(KMESHNumerics::get_node_on_vertex(TopExp::FirstVertex(we.Current(), true), dm));
    gp_XYZ c(0, 0, 0);
    for (const KMDataMeshNode* x : n) c += xyz(x);
    c /= 4;
    const gp_XYZ normal = (xyz(n[1]) - xyz(n[0])) ^ (xyz(n[2]) - xyz(n[0]));
    if ((normal * (c - gp_XYZ(0.5, 0.5, 0.5)) < 0) == outward) std::swap(n[1], n[3]);
    dm->set_elem_to_shape(dm->add_face(n[0], n[1], n[2], n[3]), dm->get_index_by_shape(face));
  }
}
}  // namespace

TEST(QuadToTri, PyramidsInsideAUnitCube) {
  const int study = newStudy();
  std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(study, 0, true));
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  mesh->set_mesh_shape(box);
  quadBox(*mesh, box);
  kvUniMesherMapQuadToTri adaptor;
  const KMDataMeshElem* firstQuad = mesh->get_data_mesh()->look_for_element(1);
  EXPECT_EQ(adaptor.GetTriangles(firstQuad), nullptr);
  EXPECT_FALSE(adaptor.run_meshing(*mesh, box));
  EXPECT_EQ(mesh->get_pyramids_count(), 6);
  EXPECT_EQ(adaptor.get_pyramids().size(), 6u);
  EXPECT_EQ(mesh->get_number_of_nodes(), 8 + 6);
  for (const auto& [quad, pyramid] : adaptor.get_pyramids()) {
    const std::list<const KMDataFaceByNodes*>* t = adaptor.GetTriangles(quad);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->size(), 4u);
    const KMDataMeshNode* apex = pyramid->get_mesh_node(4);
    gp_XYZ c(0, 0, 0);
    for (int i = 0; i < 4; ++i) c += xyz(quad->get_mesh_node(i));
    EXPECT_NEAR((xyz(apex) - c / 4).Modulus(), 1.0 / 3, 1e-9);
    KMDataCellUtility tool(pyramid);
    EXPECT_NEAR(tool.get_volume_size(), 1.0 / 9, 1e-9) << "forward, positive";
  }
  // A second run replaces the lists; the pyramids of the first stay in the mesh.
  adaptor.run_meshing(*mesh, box);
  EXPECT_EQ(mesh->get_pyramids_count(), 12);
  EXPECT_EQ(adaptor.get_pyramids().size(), 6u);
}

TEST(QuadToTri, MeshWithoutGeometryAndDegenerateQuadrangles) {
  const int study = newStudy();
  std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(study, 0, true));
  KMESHDataMesh* dm = mesh->get_data_mesh();
  const KMDataMeshNode* n[8];
  for (int i = 0; i < 8; ++i) n[i] = dm->add_node(i & 1, (i >> 1) & 1, i >> 2);
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads) dm->add_face(n[q[0]], n[q[1]], n[q[2]], n[q[3]]);
  // Two quadrangles with two corners on one place; a quadrangle on one line.
  const KMDataMeshNode* x = dm->add_node(3, 0, 0);
  const KMDataMeshNode* y = dm->add_node(3, 0, 0);
  const KMDataMeshElem* d1 = dm->add_face(x, y, dm->add_node(4, 0, 0), dm->add_node(3, 1, 0));
  const KMDataMeshElem* d2 = dm->add_face(dm->add_node(3, 0, 0), dm->add_node(3, 0, 0),
                                          dm->add_node(3, -1, 0), dm->add_node(2, 0, 0));
  dm->add_face(dm->add_node(10, 0, 0), dm->add_node(11, 0, 0), dm->add_node(12, 0, 0),
               dm->add_node(13, 0, 0));
  kvUniMesherMapQuadToTri adaptor;
  EXPECT_FALSE(adaptor.run_meshing(*mesh));
  EXPECT_EQ(mesh->get_pyramids_count(), 6);
  ASSERT_NE(adaptor.GetTriangles(d1), nullptr);
  EXPECT_EQ(adaptor.GetTriangles(d1)->size(), 1u);
  EXPECT_EQ(adaptor.GetTriangles(d1)->front()->get_mesh_node(0),
            adaptor.GetTriangles(d2)->front()->get_mesh_node(0))
      << "one representative node for one place";
  for (const auto& [quad, pyramid] : adaptor.get_pyramids()) {
    const KMDataMeshNode* apex = pyramid->get_mesh_node(4);
    EXPECT_LT((xyz(apex) - gp_XYZ(0.5, 0.5, 0.5)).Modulus(), 0.5) << "inside the cube";
    KMDataCellUtility tool(pyramid);
    EXPECT_GT(tool.get_volume_size(), 0);
  }
}

// The triangles that stand in for a face's quadrangles run as the face's mesh does, whichever
// way the face is meshed (the volume mesher turns those of a face meshed against its solid
// all alike): a degenerate quadrangle's triangle and the side of the pyramid on the quadrangle
// next to it run their common edge once each way. On a face meshed inward the degenerate
// quadrangle's triangle alone was turned over.
TEST(QuadToTri, TrianglesOfAFaceRunAsItsMeshWhicheverWayItIsMeshed) {
  for (const bool outward : {true, false}) {
    SCOPED_TRACE(outward ? "outward quadrangles" : "inward quadrangles");
    const int study = newStudy();
    std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(study, 0, true));
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
    mesh->set_mesh_shape(box);
    quadBox(*mesh, box, outward);
    KMESHDataMesh* dm = mesh->get_data_mesh();
    // Next to the first face's quadrangle, across its first side: a triangle written as a
    // quadrangle with its last node twice, in the quadrangle's orientation.
    TopExp_Explorer first(box, TopAbs_FACE);
    const int faceIndex = dm->get_index_by_shape(first.Current());
    const KMDataMeshElem* quad = dm->MeshElements(faceIndex)->get_elements()->next();
    const KMDataMeshNode* a = quad->get_mesh_node(0);
    const KMDataMeshNode* b = quad->get_mesh_node(1);
    const gp_XYZ away = 1.5 * (xyz(a) + xyz(b)) - xyz(quad->get_mesh_node(2)) - xyz(quad->get_mesh_node(3));
    const KMDataMeshNode* p = dm->add_node(away.X(), away.Y(), away.Z());
    const KMDataMeshElem* degenerate = dm->add_face(b, a, p, p);
    ASSERT_NE(degenerate, nullptr);
    dm->set_elem_to_shape(degenerate, faceIndex);
    kvUniMesherMapQuadToTri adaptor;
    adaptor.run_meshing(*mesh, box);
    ASSERT_EQ(adaptor.get_pyramids().count(quad), 1u);
    int ab = 0, ba = 0;
    for (const KMDataMeshElem* f : {quad, degenerate}) {
      const std::list<const KMDataFaceByNodes*>* t = adaptor.GetTriangles(f);
      ASSERT_NE(t, nullptr);
      for (const KMDataFaceByNodes* tri : *t)
        for (int i = 0; i < 3; ++i) {
          ab += tri->get_mesh_node(i) == a && tri->get_mesh_node((i + 1) % 3) == b;
          ba += tri->get_mesh_node(i) == b && tri->get_mesh_node((i + 1) % 3) == a;
        }
    }
    EXPECT_EQ(ab, 1);
    EXPECT_EQ(ba, 1);
  }
}

// A quadrangle whose four corners lie at one place (on a face of the solid) has two coincident
// corners like any degenerate quadrangle: one triangle and no pyramid. Its size was 0, so no
// corners counted as coincident, and it got a pyramid of no volume, its apex at its corners.
TEST(QuadToTri, AQuadrangleCollapsedToAPointGetsNoPyramid) {
  const int study = newStudy();
  std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(study, 0, true));
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  mesh->set_mesh_shape(box);
  quadBox(*mesh, box);
  KMESHDataMesh* dm = mesh->get_data_mesh();
  TopExp_Explorer first(box, TopAbs_FACE);
  std::vector<const KMDataMeshElem*> points;
  for (int k = 0; k < 2; ++k) {
    const KMDataMeshNode* at[4];
    for (auto& n : at) n = dm->add_node(0, 0.5, 0.5);
    points.push_back(dm->add_face(at[0], at[1], at[2], at[3]));
    ASSERT_NE(points.back(), nullptr);
    dm->set_elem_to_shape(points.back(), dm->get_index_by_shape(first.Current()));
  }
  kvUniMesherMapQuadToTri adaptor;
  adaptor.run_meshing(*mesh, box);
  EXPECT_EQ(mesh->get_pyramids_count(), 6);
  for (const KMDataMeshElem* point : points) {
    EXPECT_EQ(adaptor.get_pyramids().count(point), 0u);
    ASSERT_NE(adaptor.GetTriangles(point), nullptr);
    EXPECT_EQ(adaptor.GetTriangles(point)->size(), 1u);
  }
  EXPECT_EQ(adaptor.GetTriangles(points[0])->front()->get_mesh_node(0),
            adaptor.GetTriangles(points[1])->front()->get_mesh_node(0))
      << "one representative node for one place";
}

// A closed surface of quadrangles, some of them triangles written as quadrangles with the apex
// node twice, outward or inward: the triangles that stand in for the quadrangles, the pyramids'
// side triangles and the single ones alike, bound one solid with one orientation (each edge run
// once each way) facing out of it, whichever way the quadrangles were given.
TEST(QuadToTri, SingleTrianglesRunAsThePyramidsSidesWithoutGeometry) {
  for (const bool inward : {false, true}) {
    SCOPED_TRACE(inward ? "inward quadrangles" : "outward quadrangles");
    const int study = newStudy();
    std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(study, 0, true));
    KMESHDataMesh* dm = mesh->get_data_mesh();
    // A square base and four sides up to one apex.
    const KMDataMeshNode* b[4] = {dm->add_node(0, 0, 0), dm->add_node(1, 0, 0), dm->add_node(1, 1, 0),
                                  dm->add_node(0, 1, 0)};
    const KMDataMeshNode* top = dm->add_node(0.5, 0.5, 1);
    std::vector<std::array<const KMDataMeshNode*, 4>> quads = {{b[0], b[3], b[2], b[1]}};
    for (int i = 0; i < 4; ++i) quads.push_back({b[i], b[(i + 1) % 4], top, top});
    std::vector<const KMDataMeshElem*> faces;
    for (auto q : quads) {
      if (inward) std::reverse(q.begin(), q.end());
      faces.push_back(dm->add_face(q[0], q[1], q[2], q[3]));
      ASSERT_NE(faces.back(), nullptr);
    }
    kvUniMesherMapQuadToTri adaptor;
    adaptor.run_meshing(*mesh);
    ASSERT_EQ(adaptor.get_pyramids().size(), 1u);
    std::map<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>, int> runs;
    double volume = 0;
    for (const KMDataMeshElem* f : faces) {
      const std::list<const KMDataFaceByNodes*>* t = adaptor.GetTriangles(f);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->size(), f == faces.front() ? 4u : 1u);
      for (const KMDataFaceByNodes* tri : *t) {
        const KMDataMeshNode* n[3] = {tri->get_mesh_node(0), tri->get_mesh_node(1), tri->get_mesh_node(2)};
        for (int i = 0; i < 3; ++i) ++runs[{n[i], n[(i + 1) % 3]}];
        volume += xyz(n[0]) * (xyz(n[1]) ^ xyz(n[2])) / 6;
      }
    }
    for (const auto& [edge, count] : runs) {
      EXPECT_EQ(count, 1) << "an edge run twice the same way";
      EXPECT_EQ(runs.count({edge.second, edge.first}), 1u) << "an edge without its neighbour";
    }
    // The solid less the pyramid on the base (apex a third up): 1/3 - 1/9.
    EXPECT_NEAR(volume, 1.0 / 3 - 1.0 / 9, 1e-9) << "facing out of the solid";
  }
}

namespace {

/// The distance from p to a convex solid given by its boundary triangles, 0 inside.
double convexDistance(const gp_XYZ& p, const std::vector<gp_XYZ>& P,
                      const std::vector<std::array<int, 3>>& triangles, bool inside) {
  if (inside) return 0.0;
  double d = std::numeric_limits<double>::infinity();
  for (const auto& t : triangles)
    d = std::min(d, SearchBruteForce::triangleDistance(p, P[std::size_t(t[0])], P[std::size_t(t[1])],
                                                       P[std::size_t(t[2])]));
  return d;
}

}  // namespace

// Hexahedra (either node order, and with medium nodes), a pyramid and a prism: the distance of
// points around them is that of the solid they bound, and the outside test agrees with it.
TEST(ElementGeometry, DistancesOfHexahedraPyramidsAndPrisms) {
  KMDataMeshHub m;
  const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const KMDataMeshNode* n[8];
  for (int i = 0; i < 8; ++i) n[i] = m.add_node(c[i][0], c[i][1], c[i][2]);
  int ids[20];
  for (int i = 0; i < 8; ++i) ids[i] = int(n[i]->get_id());
  const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                            {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (int k = 0; k < 12; ++k) {
    const gp_XYZ mid = 0.5 * (SearchBruteForce::xyz(n[edges[k][0]]) + SearchBruteForce::xyz(n[edges[k][1]]));
    ids[8 + k] = int(m.add_node(mid.X(), mid.Y(), mid.Z())->get_id());
  }
  const KMDataVolume* hex = m.add_volume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
  const KMDataVolume* mirrored = m.add_volume(n[0], n[3], n[2], n[1], n[4], n[7], n[6], n[5]);
  const KMDataVolume* quadratic = m.add_volume_and_id(
      ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7], ids[8], ids[9], ids[10], ids[11],
      ids[12], ids[13], ids[14], ids[15], ids[16], ids[17], ids[18], ids[19], 1000);
  const KMDataVolume* pyramid = m.add_volume(n[0], n[1], n[2], n[3], m.add_node(0.5, 0.5, 1));
  const KMDataVolume* prism = m.add_volume(n[0], n[1], n[3], n[4], n[5], n[7]);
  ASSERT_TRUE(hex && mirrored && quadratic && pyramid && prism);
  ASSERT_TRUE(quadratic->is_quadratic_element());

  const std::vector<gp_XYZ> pyramidNodes = {gp_XYZ(0, 0, 0), gp_XYZ(1, 0, 0), gp_XYZ(1, 1, 0),
                                            gp_XYZ(0, 1, 0), gp_XYZ(0.5, 0.5, 1)};
  const std::vector<std::array<int, 3>> pyramidSides = {{0, 1, 2}, {0, 2, 3}, {0, 1, 4},
                                                        {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
  const std::vector<gp_XYZ> prismNodes = {gp_XYZ(0, 0, 0), gp_XYZ(1, 0, 0), gp_XYZ(0, 1, 0),
                                          gp_XYZ(0, 0, 1), gp_XYZ(1, 0, 1), gp_XYZ(0, 1, 1)};
  const std::vector<std::array<int, 3>> prismSides = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4}, {0, 4, 3},
                                                      {1, 2, 5}, {1, 5, 4}, {0, 2, 5}, {0, 5, 3}};
  struct Case {
    const char* name;
    const KMDataVolume* volume;
    std::function<double(const gp_XYZ&)> distance;
  };
  auto cube = [](const gp_XYZ& p) {
    SearchBruteForce::Box b;
    b.Add(gp_XYZ(0, 0, 0));
    b.Add(gp_XYZ(1, 1, 1));
    return b.distance(p);
  };
  const Case cases[] = {
      {"hexahedron", hex, cube},
      {"mirrored hexahedron", mirrored, cube},
      {"twenty-node hexahedron", quadratic, cube},
      {"pyramid", pyramid,
       [&](const gp_XYZ& p) {
         const double half = 0.5 * (1 - p.Z());
         const bool inside = p.Z() >= 0 && p.Z() <= 1 && std::fabs(p.X() - 0.5) <= half &&
                             std::fabs(p.Y() - 0.5) <= half;
         return convexDistance(p, pyramidNodes, pyramidSides, inside);
       }},
      {"prism", prism, [&](const gp_XYZ& p) {
         const bool inside = p.X() >= 0 && p.Y() >= 0 && p.X() + p.Y() <= 1 && p.Z() >= 0 && p.Z() <= 1;
         return convexDistance(p, prismNodes, prismSides, inside);
       }}};
  std::mt19937 random(5);
  std::uniform_real_distribution<double> u(-2, 3);
  for (const Case& k : cases) {
    int wrongDistance = 0, wrongSide = 0;
    for (int t = 0; t < 2000; ++t) {
      const gp_XYZ p(u(random), u(random), u(random));
      const double want = k.distance(p);
      wrongDistance += !(std::fabs(MS::get_distance(k.volume, gp_Pnt(p)) - want) <= 1e-12);
      wrongSide += MS::is_point_outside(k.volume, gp_Pnt(p), 1e-9) != (want > 1e-9);
    }
    EXPECT_EQ(wrongDistance, 0) << k.name;
    EXPECT_EQ(wrongSide, 0) << k.name;
  }
}

// A volume of every kind is found at its corners and at the middles of the segments between
// them, at unit size by the origin and at a millimetre far from it; a point just beyond its
// top is not.
TEST(ElementSearcher, VolumesOfEveryKindHoldTheirCornersAndMiddles) {
  const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const char* const kinds[] = {"hexahedron", "pyramid", "prism", "tetrahedron",
                               "reversed tetrahedron", "ten-node tetrahedron"};
  for (const double offset : {0.0, 4e6})
    for (int kind = 0; kind < 6; ++kind) {
      const double size = offset > 0 ? 1e-3 : 1.0;
      KMDataMeshHub m;
      auto node = [&](double x, double y, double z) {
        return m.add_node(offset + size * x, offset + size * y, offset + size * z);
      };
      const KMDataMeshNode* n[8];
      for (int i = 0; i < 8; ++i) n[i] = node(c[i][0], c[i][1], c[i][2]);
      // A neighbour, so that the volume is one of several in the tree.
      ASSERT_NE(m.add_volume(n[0], n[1], n[3], node(-1, 0, 0)), nullptr);
      const KMDataVolume* v = nullptr;
      switch (kind) {
        case 0: v = m.add_volume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]); break;
        case 1: v = m.add_volume(n[0], n[1], n[2], n[3], node(0.5, 0.5, 1)); break;
        case 2: v = m.add_volume(n[0], n[1], n[3], n[4], n[5], n[7]); break;
        case 3: v = m.add_volume(n[0], n[1], n[3], n[4]); break;
        case 4: v = m.add_volume(n[0], n[3], n[1], n[4]); break;
        default: {
          auto mid = [&](int a, int b) {
            return node(0.5 * (c[a][0] + c[b][0]), 0.5 * (c[a][1] + c[b][1]), 0.5 * (c[a][2] + c[b][2]));
          };
          v = m.add_volume(n[0], n[1], n[3], n[4], mid(0, 1), mid(1, 3), mid(3, 0), mid(0, 4),
                           mid(1, 4), mid(3, 4));
        }
      }
      ASSERT_NE(v, nullptr) << kinds[kind];
      std::unique_ptr<KMESHElementSeeker> searcher(MS::GetElementSeeker(m));
      std::vector<gp_XYZ> points;
      for (int i = 0; i < v->get_corner_nodes_count(); ++i)
        points.push_back(SearchBruteForce::xyz(v->get_mesh_node(i)));
      const std::size_t corners = points.size();
      for (std::size_t i = 0; i < corners; ++i)
        for (std::size_t j = i + 1; j < corners; ++j) points.push_back(0.5 * (points[i] + points[j]));
      int missed = 0;
      for (const gp_XYZ& p : points) {
        std::vector<const KMDataMeshElem*> found;
        searcher->seek_elem_by_point(gp_Pnt(p), KMDataElem_Volume, found);
        missed += std::find(found.begin(), found.end(), v) == found.end();
        EXPECT_LE(MS::get_distance(v, gp_Pnt(p)), 1e-12 * std::max(1.0, offset)) << kinds[kind];
      }
      EXPECT_EQ(missed, 0) << kinds[kind] << " at " << offset;
      std::vector<const KMDataMeshElem*> found;
      searcher->seek_elem_by_point(gp_Pnt(offset + size * 0.5, offset + size * 0.5, offset + size * 1.01),
                                   KMDataElem_Volume, found);
      EXPECT_TRUE(found.empty()) << kinds[kind] << " at " << offset;
    }
}

// An eight-node quadrangle: its normal, the distance and outside test of points on its
// corners, medium nodes, inside and beyond, and the searches that find it and its nodes.
TEST(ElementGeometry, EightNodeQuadrangle) {
  KMDataMeshHub m;
  const KMDataMeshNode* a = m.add_node(0, 0, 0);
  const KMDataMeshNode* b = m.add_node(2, 0, 0);
  const KMDataMeshNode* c = m.add_node(2, 2, 0);
  const KMDataMeshNode* d = m.add_node(0, 2, 0);
  const KMDataFace* q = m.add_face(a, b, c, d, m.add_node(1, 0, 0), m.add_node(2, 1, 0),
                                   m.add_node(1, 2, 0), m.add_node(0, 1, 0));
  ASSERT_NE(q, nullptr);
  gp_XYZ normal;
  ASSERT_TRUE(MS::get_face_normal(q, normal, true));
  EXPECT_NEAR(normal.Z(), 1.0, 1e-12);
  struct Case {
    gp_Pnt p;
    double distance;
    bool outside;
  };
  const Case cases[] = {{gp_Pnt(1, 1, 0), 0, false},  {gp_Pnt(1, 0, 0), 0, false},
                        {gp_Pnt(2, 2, 0), 0, false},  {gp_Pnt(3, 1, 0), 1, true},
                        {gp_Pnt(1, 1, 3), 3, true},   {gp_Pnt(3, 3, 0), std::sqrt(2.0), true}};
  for (const Case& k : cases) {
    EXPECT_NEAR(MS::get_distance(q, k.p), k.distance, 1e-12) << k.p.X() << " " << k.p.Y() << " " << k.p.Z();
    EXPECT_EQ(MS::is_point_outside(q, k.p, 1e-9), k.outside) << k.p.X() << " " << k.p.Y() << " " << k.p.Z();
  }
  std::unique_ptr<KMESHElementSeeker> searcher(MS::GetElementSeeker(m));
  std::vector<const KMDataMeshElem*> found;
  EXPECT_EQ(searcher->seek_elem_by_point(gp_Pnt(1, 0, 0), KMDataElem_Face, found), 1);
  EXPECT_EQ(searcher->seek_closest_to(gp_Pnt(1, 1, 5), KMDataElem_Face), q);
  std::unique_ptr<KMESHNodeSeeker> nodes(MS::GetNodeSeeker(m));
  EXPECT_EQ(nodes->seek_closest_to(gp_Pnt(1.1, 0.1, 0)), q->get_mesh_node(4));
}

// Groups of coincident nodes among nodes on the planes where the tree splits, with partners
// moved by less than the tolerance: each group is a node and the others within the tolerance
// of it that no earlier group took, as a walk over every pair in identifier order finds them.
TEST(Octree, CoincidentGroupsAsEveryPairFindsThem) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(0, 1);
  std::uniform_int_distribution<int> partner(0, 5);
  for (int round = 0; round < 40; ++round) {
    KMDataMeshHub m;
    const double tolerance = round % 2 ? 1e-3 : 0.05;
    std::vector<const KMDataMeshNode*> all;
    for (int i = 0; i < 300; ++i) {
      if (!all.empty() && partner(random) == 0) {
        const KMDataMeshNode* o = all[std::size_t(random() % all.size())];
        all.push_back(m.add_node(o->X() + tolerance * 0.4 * (u(random) - 0.5),
                                 o->Y() + tolerance * 0.4 * (u(random) - 0.5), o->Z()));
      } else {
        all.push_back(m.add_node(std::round(u(random) * 8) / 8, std::round(u(random) * 8) / 8,
                                 std::round(u(random) * 8) / 8));
      }
    }
    TIDSortedNodeSet nodes(all.begin(), all.end());
    std::list<std::list<const KMDataMeshNode*>> groups;
    KMESHOctreeNode::look_for_coincided_nodes(nodes, &groups, tolerance, -1, 5);

    std::set<const KMDataMeshNode*> taken;
    std::list<std::list<const KMDataMeshNode*>> want;
    const TIDSortedNodeSet sorted(all.begin(), all.end());
    for (const KMDataMeshNode* first : sorted) {
      if (!taken.insert(first).second) continue;
      std::list<const KMDataMeshNode*> group;
      for (const KMDataMeshNode* o : sorted)
        if (!taken.count(o) &&
            (SearchBruteForce::xyz(o) - SearchBruteForce::xyz(first)).SquareModulus() <= tolerance * tolerance)
          group.push_back(o);
      for (const KMDataMeshNode* o : group) taken.insert(o);
      if (group.empty()) continue;
      group.push_front(first);
      want.push_back(group);
    }
    EXPECT_EQ(groups, want) << "round " << round;
  }
}

// A polyhedron of the unit cube, its faces listed outward, every other one inward, or all
// inward: the distance of points around it is the cube's, and the outside test agrees.
TEST(ElementGeometry, DistancesOfPolyhedraWhateverTheWayTheirFacesRun) {
  KMDataMeshHub m;
  const KMDataMeshNode* n[8];
  for (int i = 0; i < 8; ++i) n[i] = m.add_node(i == 1 || i == 2 || i == 5 || i == 6, i == 2 || i == 3 || i == 6 || i == 7, i >= 4);
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  SearchBruteForce::Box cube;
  cube.Add(gp_XYZ(0, 0, 0));
  cube.Add(gp_XYZ(1, 1, 1));
  const char* const ways[] = {"outward", "every other one inward", "all inward"};
  for (int way = 0; way < 3; ++way) {
    std::vector<const KMDataMeshNode*> nodes;
    std::vector<int> counts;
    for (int f = 0; f < 6; ++f) {
      const bool inward = (way == 1 && f % 2 == 0) || way == 2;
      for (int k = 0; k < 4; ++k) nodes.push_back(n[faces[f][inward ? 3 - k : k]]);
      counts.push_back(4);
    }
    const KMDataVolume* v = m.add_poly_volume(nodes, counts);
    ASSERT_NE(v, nullptr) << ways[way];
    std::mt19937 random(3);
    std::uniform_real_distribution<double> u(-2, 3);
    int wrongDistance = 0, wrongSide = 0;
    for (int t = 0; t < 1000; ++t) {
      const gp_XYZ p(u(random), u(random), u(random));
      const double want = cube.distance(p);
      wrongDistance += !(std::fabs(MS::get_distance(v, gp_Pnt(p)) - want) <= 1e-12);
      wrongSide += MS::is_point_outside(v, gp_Pnt(p), 1e-9) != (want > 1e-9);
    }
    EXPECT_EQ(wrongDistance, 0) << ways[way];
    EXPECT_EQ(wrongSide, 0) << ways[way];
    m.RemoveFreeElement(v);
  }
}
