// Sewing sides of the same topology: two coincident strips, a volume onto a face, and the
// refusals (sizes, topology, bad start links, a side onto itself) that leave the mesh as it was.

#include "../../tests/MeshVaultFixtures.h"
#include "EditorTestSupport.h"

using namespace EditorTest;

namespace {

struct SewSides : EditorMeshFixture {
  // Two quadrangles along x at height z, with nodes of their own: the 6 nodes and the faces.
  std::pair<std::vector<const KMDataMeshNode*>, TIDSortedElemSet> strip(double z, bool triangles = false) {
    std::vector<const KMDataMeshNode*> n;
    for (int i = 0; i <= 2; ++i) n.push_back(node(i, 0, z));
    for (int i = 0; i <= 2; ++i) n.push_back(node(i, 1, z));
    TIDSortedElemSet f;
    if (!triangles) {
      for (int i = 0; i < 2; ++i) f.insert(dm->add_face(n[std::size_t(i)], n[std::size_t(i + 1)], n[std::size_t(i + 4)], n[std::size_t(i + 3)]));
    } else {
      f.insert(dm->add_face(n[0], n[1], n[4]));
      f.insert(dm->add_face(n[0], n[4], n[3]));
    }
    return {n, f};
  }
};

}  // namespace

TEST_F(SewSides, CoincidentStrips) {
  auto [n1, s1] = strip(0);
  auto [n2, s2] = strip(0);
  const int nodes = dm->get_number_of_nodes(), faces = dm->get_number_of_faces();
  ASSERT_EQ(editor.stitch_side_elements(s1, s2, n1[0], n2[0], n1[1], n2[1]), KMESHMeshEditor::STITCH_OK);
  EXPECT_EQ(dm->get_number_of_nodes(), nodes - 6);
  EXPECT_EQ(dm->get_number_of_faces(), faces);
  for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face))
    for (int i = 0; i < 4; ++i)
      EXPECT_NE(std::find(n2.begin(), n2.end(), f->get_mesh_node(i)), n2.end());
  EXPECT_EQ(editor.get_last_generated_elements().Length(), 0);
}

TEST_F(SewSides, RefusalsChangeNothing) {
  auto [n1, s1] = strip(0);
  auto [n2, s2] = strip(0);
  auto [t, st] = strip(3, true);
  const int nodes = dm->get_number_of_nodes(), faces = dm->get_number_of_faces();
  TIDSortedElemSet one{*s2.begin()}, empty1, empty2;
  struct Case {
    const char* name;
    TIDSortedElemSet* a;
    TIDSortedElemSet* b;
    const KMDataMeshNode *f1, *f2, *s1, *s2;
    int expected;
  };
  const KMDataMeshNode* stray = node(9, 9, 9);
  const std::vector<Case> cases = {
      {"sizes", &s1, &one, n1[0], n2[0], n1[1], n2[1], KMESHMeshEditor::STITCH_SIZES_DIFFER},
      {"empty", &empty1, &empty2, n1[0], n2[0], n1[1], n2[1], KMESHMeshEditor::STITCH_BAD_SIDE1},
      {"second1 elsewhere", &s1, &s2, n1[0], n2[0], stray, n2[1], KMESHMeshEditor::STITCH_BAD_SIDE1},
      {"second2 elsewhere", &s1, &s2, n1[0], n2[0], n1[1], stray, KMESHMeshEditor::STITCH_BAD_SIDE2},
      {"quadrangles and triangles", &s1, &st, n1[0], t[0], n1[1], t[1], KMESHMeshEditor::STITCH_TOPOLOGY_DIFFERS},
      {"no face on side 2's link", &s1, &s2, n1[0], n2[0], n1[1], n2[4], KMESHMeshEditor::STITCH_BAD_SIDE2},
      // Each quadrangle onto the other about their common side: the end nodes would merge
      // both ways (the strip lost both faces and its ends, with result 0).
      {"a side onto itself turned round", &s1, &s1, n1[0], n1[2], n1[1], n1[1],
       KMESHMeshEditor::STITCH_TOPOLOGY_DIFFERS}};
  for (const Case& c : cases) {
    EXPECT_EQ(editor.stitch_side_elements(*c.a, *c.b, c.f1, c.f2, c.s1, c.s2), c.expected) << c.name;
    EXPECT_EQ(dm->get_number_of_nodes(), nodes + 1) << c.name;
    EXPECT_EQ(dm->get_number_of_faces(), faces) << c.name;
  }
}

// A hexahedron onto a quadrangle under it: its bottom face is chosen among its border faces
// (nearest to the quadrangle), the temporary faces are gone, the hexahedron stands on the
// quadrangle's nodes and stays forward.
TEST_F(SewSides, VolumeOntoAFace) {
  const std::vector<MeshVaultTest::P> c = MeshVaultTest::hexCorners();
  const std::vector<const KMDataMeshNode*> h = nodes(c);
  const KMDataMeshElem* hex = dm->add_volume_by_nodes(h);
  const std::vector<const KMDataMeshNode*> q = nodes({c[0], c[1], c[2], c[3]});
  const KMDataMeshElem* quad = dm->add_face(q[0], q[1], q[2], q[3]);
  TIDSortedElemSet vols{hex}, faces{quad};
  ASSERT_EQ(editor.stitch_side_elements(vols, faces, h[0], q[0], h[1], q[1]), KMESHMeshEditor::STITCH_OK);
  EXPECT_EQ(dm->get_number_of_faces(), 1);
  EXPECT_EQ(dm->get_number_of_nodes(), 8);
  ASSERT_EQ(dm->get_volumes_count(), 1);
  const KMDataMeshElem* v = elements(dm, KMDataElem_Volume).front();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v->get_mesh_node(i), q[std::size_t(i)]);
  EXPECT_EQ(soundness(dm), "");
}

TEST_F(SewSides, QueryNodesOfMatchingFaces) {
  auto [n1, s1] = strip(0);
  auto [n2, s2] = strip(1);
  std::set<const KMDataMeshElem*> f1(s1.begin(), s1.end()), f2(s2.begin(), s2.end());
  std::map<const KMDataMeshNode*, const KMDataMeshNode*, TIDCompare> map;
  EXPECT_EQ(editor.query_nodes_with_conditions(f1, f2, n1[0], n2[0], n1[1], n2[1], map), KMESHMeshEditor::STITCH_OK);
  EXPECT_TRUE(f1.empty());
  EXPECT_TRUE(f2.empty());
  ASSERT_EQ(map.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(map[n1[i]], n2[i]) << i;
}

// A start link with a missing node: the matching alone refuses the side it belongs to and
// leaves both face sets and the map empty-handed, as the sewing does. The missing node went
// into the node map ordered by identifier, and the next entry read its identifier (a crash).
TEST_F(SewSides, QueryWithAMissingStartNodeRefusesItsSide) {
  auto [n1, s1] = strip(0);
  auto [n2, s2] = strip(1);
  struct Case {
    int missing;  // which of first1, first2, second1, second2 is null
    int expected;
  };
  for (const Case& c : {Case{0, KMESHMeshEditor::STITCH_BAD_SIDE1}, Case{1, KMESHMeshEditor::STITCH_BAD_SIDE2},
                        Case{2, KMESHMeshEditor::STITCH_BAD_SIDE1}, Case{3, KMESHMeshEditor::STITCH_BAD_SIDE2}}) {
    SCOPED_TRACE(c.missing);
    const KMDataMeshNode* start[4] = {n1[0], n2[0], n1[1], n2[1]};
    start[c.missing] = nullptr;
    std::set<const KMDataMeshElem*> f1(s1.begin(), s1.end()), f2(s2.begin(), s2.end());
    std::map<const KMDataMeshNode*, const KMDataMeshNode*, TIDCompare> map;
    EXPECT_EQ(editor.query_nodes_with_conditions(f1, f2, start[0], start[1], start[2], start[3], map), c.expected);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(f1.size(), 2u);
    EXPECT_EQ(f2.size(), 2u);
    const int nodes = dm->get_number_of_nodes();
    EXPECT_EQ(editor.stitch_side_elements(s1, s2, start[0], start[1], start[2], start[3]), c.expected);
    EXPECT_EQ(dm->get_number_of_nodes(), nodes);
  }
}
