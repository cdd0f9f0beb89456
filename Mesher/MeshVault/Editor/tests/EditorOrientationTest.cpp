// Reversal of single elements, orientation spread over a surface, faces oriented by their
// volumes, and the signed angle of two planes.

#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <cmath>

#include "../../tests/MeshVaultFixtures.h"
#include "EditorTestSupport.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMESHMeshSchemes.h"

using namespace EditorTest;

namespace {

struct Orientation : EditorMeshFixture {
  gp_XYZ normal(const KMDataMeshElem* f) {
    gp_XYZ n;
    KMESHMeshSchemes::get_face_normal(f, n, true);
    return n;
  }
};

}  // namespace

// Each kind's reversed node order, and reversing twice restores every kind; volumes change the
// sign of their size.
TEST_F(Orientation, ReversalOfEveryKind) {
  const std::vector<const KMDataMeshNode*> n = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                      {0.5, 0, 0}, {1, 0.5, 0}, {0.5, 1, 0}, {0, 0.5, 0},
                                                      {0.5, 0.5, 0}});
  auto id = [&](std::initializer_list<int> idx) {
    std::vector<int> v;
    for (int i : idx) v.push_back(int(n[std::size_t(i)]->get_id()));
    return v;
  };
  struct Case {
    const KMDataMeshElem* e;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {dm->add_edge(n[0], n[1]), id({1, 0})},
      {dm->add_edge(n[0], n[1], n[4]), id({1, 0, 4})},
      {dm->add_face(n[0], n[1], n[2]), id({2, 1, 0})},
      {dm->add_face(n[0], n[1], n[2], n[3]), id({3, 2, 1, 0})},
      {dm->add_face(n[0], n[1], n[2], n[4], n[5], n[8]), id({0, 2, 1, 8, 5, 4})},
      {dm->add_face(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]), id({0, 3, 2, 1, 7, 6, 5, 4})},
      {dm->add_poly_face({n[0], n[4], n[1], n[2], n[3]}), id({3, 2, 1, 4, 0})}};
  for (const Case& c : cases) {
    ASSERT_NE(c.e, nullptr);
    const std::vector<int> before = idsOf(c.e);
    EXPECT_TRUE(editor.reverse_orientation(c.e));
    EXPECT_EQ(idsOf(c.e), c.expected);
    EXPECT_TRUE(editor.reverse_orientation(c.e));
    EXPECT_EQ(idsOf(c.e), before);
  }
  KMDataCellUtility tool;
  for (const MeshVaultTest::RefVolume& r : MeshVaultTest::referenceVolumes()) {
    SCOPED_TRACE(r.name);
    if (r.points.size() == 12) continue;  // the data mesh makes no hexagonal prisms
    const KMDataMeshElem* v = volume(dm, r.points);
    ASSERT_NE(v, nullptr);
    const std::vector<int> before = idsOf(v);
    const bool accepted = editor.reverse_orientation(v);
    // The data mesh takes new node lists of linear volumes and of the quadratic ones up to
    // 20 nodes; a refusal leaves the volume as it was.
    if (!accepted) {
      EXPECT_EQ(idsOf(v), before);
      continue;
    }
    ASSERT_TRUE(tool.set_cell(v, true));
    EXPECT_NEAR(tool.get_volume_size(), -r.volume, 1e-12);
    EXPECT_TRUE(editor.reverse_orientation(v));
    EXPECT_EQ(idsOf(v), before);
  }
  // A polyhedron keeps its face layout with every face listed backwards, under its id and in
  // its groups.
  const std::vector<const KMDataMeshNode*> h = nodes(MeshVaultTest::hexCorners());
  std::vector<const KMDataMeshNode*> pn;
  for (int i : MeshVaultTest::hexFaceRows()) pn.push_back(h[std::size_t(i)]);
  const KMDataMeshElem* poly = dm->add_poly_volume(pn, {4, 4, 4, 4, 4, 4});
  const int polyId = int(poly->get_id());
  KMESHDataGroup* g = group("Cells", KMDataElem_Volume, {poly});
  EXPECT_TRUE(editor.reverse_orientation(poly));
  poly = dm->look_for_element(polyId);
  ASSERT_NE(poly, nullptr);
  EXPECT_TRUE(g->contain_elem(poly));
  ASSERT_TRUE(tool.set_cell(poly, true));
  EXPECT_NEAR(tool.get_volume_size(), -1.0, 1e-12);
  // Nothing to reverse.
  EXPECT_FALSE(editor.reverse_orientation(n[0]));
  EXPECT_FALSE(editor.reverse_orientation(dm->add_ball_and_id(int(n[0]->get_id()), 999)));
  EXPECT_FALSE(editor.reverse_orientation(nullptr));
}

// A strip of triangles, some of them flipped, takes the direction of the start face's target.
TEST_F(Orientation, SpreadOverASurfaceFollowsTheDirection) {
  std::vector<const KMDataMeshNode*> bottom, top;
  for (int i = 0; i <= 4; ++i) {
    bottom.push_back(node(i, 0, 0));
    top.push_back(node(i, 1, 0.1 * i));
  }
  std::vector<const KMDataMeshElem*> faces;
  for (int i = 0; i < 4; ++i) {
    // Normals alternately down and up.
    if (i % 2 == 0) {
      faces.push_back(dm->add_face(bottom[std::size_t(i)], top[std::size_t(i)], bottom[std::size_t(i + 1)]));
      faces.push_back(dm->add_face(bottom[std::size_t(i + 1)], top[std::size_t(i + 1)], top[std::size_t(i)]));
    } else {
      faces.push_back(dm->add_face(bottom[std::size_t(i)], bottom[std::size_t(i + 1)], top[std::size_t(i)]));
      faces.push_back(dm->add_face(bottom[std::size_t(i + 1)], top[std::size_t(i + 1)], top[std::size_t(i)]));
    }
  }
  TIDSortedElemSet all;
  const int count = editor.reverse_2D_orientation(all, gp_Dir(0, 0, 1), faces[0]);
  int down = 0;
  for (const KMDataMeshElem* f : faces) {
    EXPECT_GT(normal(f).Z(), 0.0) << f->get_id();
    ++down;
  }
  EXPECT_GE(count, 1);
  // A set holding the start face only reverses at most that face.
  TIDSortedElemSet one{faces[3]};
  EXPECT_EQ(editor.reverse_2D_orientation(one, gp_Dir(0, 0, -1), faces[3]), 1);
  EXPECT_LT(normal(faces[3]).Z(), 0.0);
  EXPECT_GT(normal(faces[2]).Z(), 0.0);
  EXPECT_EQ(editor.reverse_2D_orientation(one, gp_Dir(0, 0, 1), faces[3]->get_mesh_node(0)), 0);
}

// At an edge of three faces the spread goes on into the face most nearly parallel to the
// current one, however large the others are.
TEST_F(Orientation, NonManifoldEdgeChoosesTheMostParallelFace) {
  const KMDataMeshNode* a = node(0, 0, 0);
  const KMDataMeshNode* b = node(0, 1, 0);
  const KMDataMeshElem* start = dm->add_face(a, b, node(-1, 0.5, 0));  // normal +z
  // Small, coplanar, running a -> b like the start face (so it must be reversed).
  const KMDataMeshElem* flat = dm->add_face(a, b, node(0.2, 0.5, 0));
  // Large and steep (60 degrees), also running a -> b.
  const KMDataMeshElem* steep = dm->add_face(a, b, node(10 * 0.5, 0.5, 10 * 0.866));
  TIDSortedElemSet all;
  editor.reverse_2D_orientation(all, gp_Dir(0, 0, 1), start);
  EXPECT_GT(normal(start).Z(), 0.0);
  EXPECT_GT(normal(flat).Z(), 0.0) << "the coplanar face takes the start face's orientation";
  EXPECT_EQ(steep->get_mesh_node(0), a) << "the steep face is not entered";
  EXPECT_EQ(steep->get_mesh_node(1), b);
}

// The faces of one tetrahedron, oriented at random, point out (or in); a face between two
// tetrahedra is reversed exactly once whatever its direction.
TEST_F(Orientation, FacesOrientedByTheirVolumes) {
  const std::vector<P> c = MeshVaultTest::tetCorners();
  const std::vector<const KMDataMeshNode*> n = nodes(c);
  const KMDataMeshElem* tet = dm->add_volume_by_nodes(n);
  const KMDataMeshNode* apex2 = node(-0.3, -0.3, -0.3);  // beyond the face n0 n1 n2
  const std::vector<const KMDataMeshElem*> faces = {dm->add_face(n[0], n[1], n[3]),
                                                    dm->add_face(n[1], n[3], n[2]),
                                                    dm->add_face(n[0], n[2], n[3])};
  const KMDataMeshElem* shared = dm->add_face(n[0], n[1], n[2]);
  const double cx = 0.25, cy = 0.25, cz = 0.25;
  auto outwardness = [&](const KMDataMeshElem* f) {
    const gp_XYZ nn = normal(f);
    const KMDataMeshNode* p = f->get_mesh_node(0);
    return nn.X() * (p->X() - cx) + nn.Y() * (p->Y() - cy) + nn.Z() * (p->Z() - cz);
  };
  TIDSortedElemSet fs(faces.begin(), faces.end()), vs{tet};
  fs.insert(shared);
  editor.reorient_face_by_volume(fs, vs, true);
  for (const KMDataMeshElem* f : fs) EXPECT_GT(outwardness(f), 0.0) << f->get_id();
  editor.reorient_face_by_volume(fs, vs, false);
  for (const KMDataMeshElem* f : fs) EXPECT_LT(outwardness(f), 0.0) << f->get_id();
  // A second tetrahedron on the shared face: with both volumes the face is reversed once.
  const KMDataMeshElem* tet2 = dm->add_volume_by_nodes({n[0], n[2], n[1], apex2});
  KMDataCellUtility tool;
  ASSERT_TRUE(tool.set_cell(tet2, true));
  ASSERT_GT(tool.get_volume_size(), 0.0);
  for (bool outward : {true, false}) {
    TIDSortedElemSet one{shared}, none;
    const std::vector<int> before = idsOf(shared);
    EXPECT_EQ(editor.reorient_face_by_volume(one, none, outward), 1);
    EXPECT_NE(idsOf(shared), before);
  }
}

TEST_F(Orientation, AngleOfTwoPlanes) {
  const gp_Pnt p1(0, 0, 0), p2(1, 0, 0), p3(0, 1, 0), p4(0, 0, 1);
  EXPECT_NEAR(editor.get_angle_of_orientation(p1, p2, p3, p3), 0.0, 1e-15);
  const double a = editor.get_angle_of_orientation(p1, p2, p3, p4);
  EXPECT_NEAR(std::fabs(a), M_PI / 2, 1e-12);
  EXPECT_NEAR(editor.get_angle_of_orientation(p1, p2, p4, p3), -a, 1e-12);
  EXPECT_DOUBLE_EQ(editor.get_angle_of_orientation(p1, p1, gp_Pnt(3, 0, 0), gp_Pnt(0, 4, 0)), 4.0);
}

// The skin of every reference volume, linear and quadratic, every second face reversed:
// oriented by the volume, each face looks out again (and in when asked), the reversed ones
// alone turned, each on its own nodes with its medium nodes still between their corners.
TEST_F(Orientation, SkinFacesOfEveryKindOrientedByTheirVolume) {
  for (const MeshVaultTest::RefVolume& ref : MeshVaultTest::referenceVolumes()) {
    if (ref.name == "hexagonal prism") continue;  // no such volume in the data mesh
    SCOPED_TRACE(ref.name);
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    const KMDataMeshElem* v = volume(dm, ref.points);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(ed.create_skin_mesh_from_3D());
    std::vector<const KMDataMeshElem*> skin = elements(dm, KMDataElem_Face);
    ASSERT_EQ(int(skin.size()), ref.faces);
    std::map<int, std::vector<int>> outward;
    for (const KMDataMeshElem* f : skin) outward[int(f->get_id())] = idsOf(f);
    for (std::size_t i = 0; i < skin.size(); i += 2) ASSERT_TRUE(ed.reverse_orientation(skin[i]));
    TIDSortedElemSet faces(skin.begin(), skin.end()), volumes;
    EXPECT_EQ(ed.reorient_face_by_volume(faces, volumes, true), int(skin.size() + 1) / 2);
    for (const KMDataMeshElem* f : skin) EXPECT_EQ(idsOf(f), outward[int(f->get_id())]) << f->get_id();
    EXPECT_EQ(ed.reorient_face_by_volume(faces, volumes, false), int(skin.size()));
    for (const KMDataMeshElem* f : skin) {
      std::vector<const KMDataMeshNode*> n = nodesOf(f);
      const std::size_t k = std::size_t(f->get_corner_nodes_count());
      // Looking in: the outward corner cycle run backwards, from whichever corner.
      std::vector<int> corners(outward[int(f->get_id())].begin(), outward[int(f->get_id())].begin() + long(k));
      std::vector<int> now = idsOf(f);
      now.resize(k);
      std::reverse(corners.begin(), corners.end());
      std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
      std::rotate(now.begin(), std::min_element(now.begin(), now.end()), now.end());
      EXPECT_EQ(now, corners) << f->get_id();
      for (std::size_t i = 0; i < k && k + i < n.size(); ++i) {
        const KMDataMeshNode *a = n[i], *b = n[(i + 1) % k], *m = n[k + i];
        EXPECT_NEAR(m->X(), (a->X() + b->X()) / 2, 1e-15) << f->get_id();
        EXPECT_NEAR(m->Y(), (a->Y() + b->Y()) / 2, 1e-15) << f->get_id();
        EXPECT_NEAR(m->Z(), (a->Z() + b->Z()) / 2, 1e-15) << f->get_id();
      }
    }
  }
}
