// Merging coincident nodes and equal elements: collapsed volumes become forward tetrahedra and
// prisms, two blocks with coincident interface nodes merge watertight, and hostile inputs
// (NaN coordinates, a tolerance that merges everything) leave a sound mesh.

#include <cmath>
#include <limits>
#include <random>

#include "KMESHOctreeNode.h"

#include "../../tests/MeshVaultFixtures.h"
#include "EditorTestSupport.h"

using namespace EditorTest;

namespace {

struct Merge : EditorMeshFixture {
  double cellSize(const KMDataMeshElem* v) {
    KMDataCellUtility tool;
    return tool.set_cell(v, true) ? tool.get_volume_size() : NAN;
  }
  double totalVolume() {
    double s = 0;
    for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) s += cellSize(v);
    return s;
  }
  // A structured block of nx x ny x nz unit cells from `origin`, as hexahedra or as prisms
  // (each cell split along its xy diagonal), with nodes of its own.
  void block(int nx, int ny, int nz, double ox, bool prisms) {
    std::map<std::array<int, 3>, const KMDataMeshNode*> at;
    for (int i = 0; i <= nx; ++i)
      for (int j = 0; j <= ny; ++j)
        for (int k = 0; k <= nz; ++k) at[{i, j, k}] = node(ox + i, j, k);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nz; ++k) {
          auto N = [&](int a, int b, int c) { return at[{i + a, j + b, k + c}]; };
          // Forward: bottom face clockwise seen from +z (as the reference cells).
          if (!prisms) {
            dm->add_volume_by_nodes({N(0, 0, 0), N(0, 1, 0), N(1, 1, 0), N(1, 0, 0), N(0, 0, 1),
                                     N(0, 1, 1), N(1, 1, 1), N(1, 0, 1)});
          } else {
            dm->add_volume_by_nodes({N(0, 0, 0), N(0, 1, 0), N(1, 0, 0), N(0, 0, 1), N(0, 1, 1), N(1, 0, 1)});
            dm->add_volume_by_nodes({N(1, 0, 0), N(0, 1, 0), N(1, 1, 0), N(1, 0, 1), N(0, 1, 1), N(1, 1, 1)});
          }
        }
  }
};

// One volume on the given points in a mesh of its own, with an editor on it.
struct OneCell {
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true)};
  KMESHDataMesh* d = mesh->get_data_mesh();
  KMESHMeshEditor editor{mesh.get()};
  std::vector<const KMDataMeshNode*> n;
  const KMDataMeshElem* volume = nullptr;
  explicit OneCell(const std::vector<P>& points) {
    for (const P& p : points) n.push_back(d->add_node(p[0], p[1], p[2]));
    volume = d->add_volume_by_nodes(n);
  }
  // The node groups of groups of positions, those of one position left out.
  KMESHMeshEditor::TListOfListOfNodes groupsOf(const std::vector<std::vector<int>>& positions) const {
    KMESHMeshEditor::TListOfListOfNodes groups;
    for (const std::vector<int>& g : positions) {
      if (g.size() < 2) continue;
      groups.emplace_back();
      for (int i : g) groups.back().push_back(n[std::size_t(i)]);
    }
    return groups;
  }
};

}  // namespace

// Each collapse of a pyramid, prism or hexahedron whose merged nodes coincide: the volumes it
// becomes are forward and fill the collapsed cell.
TEST_F(Merge, CollapsedVolumesBecomeForwardCells) {
  struct Case {
    const char* name;
    std::vector<P> points;
    std::vector<std::vector<int>> merge;  // groups of positions, the first kept
    int volumes;                          // after the merge
    int corners;                          // of each volume left
  };
  const std::vector<P> pr = MeshVaultTest::pentaCorners(), hx = MeshVaultTest::hexCorners(),
                       py = MeshVaultTest::pyramidCorners();
  auto with = [](std::vector<P> p, std::initializer_list<std::pair<int, int>> same) {
    for (auto [to, from] : same) p[std::size_t(from)] = p[std::size_t(to)];
    return p;
  };
  const P apex{0.5, 0.5, 1};
  const std::vector<Case> cases = {
      {"pyramid base edge", with(py, {{0, 1}}), {{0, 1}}, 1, 4},
      {"pyramid base edge through the first corner", with(py, {{3, 0}}), {{3, 0}}, 1, 4},
      {"prism vertical edge", with(pr, {{0, 3}}), {{0, 3}}, 2, 4},
      {"prism other vertical edge", with(pr, {{2, 5}}), {{5, 2}}, 2, 4},
      {"prism top face", with(pr, {{3, 4}, {3, 5}}), {{3, 4, 5}}, 1, 4},
      {"prism bottom face", with(pr, {{0, 1}, {0, 2}}), {{1, 0, 2}}, 1, 4},
      {"prism two vertical edges", with(pr, {{0, 3}, {1, 4}}), {{0, 3}, {4, 1}}, 1, 4},
      {"hexahedron top face (H2)",
       {hx[0], hx[1], hx[2], hx[3], apex, apex, apex, apex}, {{4, 5, 6, 7}}, 2, 4},
      {"hexahedron top face and bottom edge (H1)",
       with({hx[0], hx[1], hx[2], hx[3], apex, apex, apex, apex}, {{0, 1}}), {{4, 5, 6, 7}, {0, 1}}, 1, 4},
      {"hexahedron opposite vertical edges (H3)", with(hx, {{0, 4}, {2, 6}}), {{0, 4}, {6, 2}}, 2, 4},
      {"hexahedron adjacent vertical edges (H3)", with(hx, {{0, 4}, {1, 5}}), {{0, 4}, {5, 1}}, 1, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneCell cell(c.points);
    KMESHDataMesh* d = cell.d;
    KMESHMeshEditor& ed = cell.editor;
    KMDataCellUtility tool;
    ASSERT_TRUE(tool.set_cell(cell.volume, true));
    const double size = tool.get_volume_size();
    ASSERT_GT(size, 0.0);
    KMESHMeshEditor::TListOfListOfNodes groups = cell.groupsOf(c.merge);
    ed.combine_nodes(groups);
    EXPECT_EQ(d->get_volumes_count(), c.volumes);
    double total = 0;
    for (const KMDataMeshElem* e : elements(d, KMDataElem_Volume)) {
      EXPECT_EQ(e->get_number_of_nodes(), c.corners);
      ASSERT_TRUE(tool.set_cell(e, true));
      EXPECT_GT(tool.get_volume_size(), 0.0) << e->get_id();
      total += tool.get_volume_size();
    }
    EXPECT_NEAR(total, size, 1e-12);
    EXPECT_EQ(soundness(d), "");
    EXPECT_EQ(ed.get_last_generated_elements().Length(), 0);
  }
}

// Faces: a quadrangle losing a corner becomes a triangle, one whose opposite corners merge is
// removed (also when another group keeps one of its nodes), a quadratic quadrangle with a
// collapsed side becomes a six-node triangle, a pinched polygon two polygons; a ball on a
// merged node moves to the kept node under its id.
TEST_F(Merge, FacesPolygonsAndBalls) {
  const std::vector<const KMDataMeshNode*> n =
      nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}, {0, 0, 0}});
  const KMDataMeshElem* q1 = dm->add_face(n[0], n[1], n[2], n[3]);
  const KMDataMeshElem* q2 = dm->add_face(n[5], n[1], n[2], n[3]);
  const KMDataMeshNode* x = node(9, 9, 9);
  const KMDataMeshElem* q3 = dm->add_face(n[0], n[1], n[2], x);
  KMDataBall* ball = dm->add_ball_and_id(n[5], 777);
  ASSERT_NE(ball, nullptr);
  const int q1id = int(q1->get_id()), q2id = int(q2->get_id()), q3id = int(q3->get_id());
  const int n5id = int(n[5]->get_id());  // n5 is gone after the merge
  // n5 merges into n0: q2 becomes q1's double and the ball moves to n0.
  KMESHMeshEditor::TListOfListOfNodes groups = {{n[0], n[5]}};
  editor.combine_nodes(groups);
  EXPECT_EQ(dm->look_for_node(n5id), nullptr);
  ASSERT_NE(dm->look_for_element(777), nullptr);
  EXPECT_EQ(dm->look_for_element(777)->get_mesh_node(0), n[0]);
  EXPECT_EQ(dm->look_for_element(q2id)->get_mesh_node(0), n[0]);
  // Opposite corners of q1 and q3 merge while n1 is the kept node of another group.
  groups = {{n[0], n[2]}, {n[1], n[4]}};
  editor.combine_nodes(groups);
  EXPECT_EQ(dm->look_for_element(q1id), nullptr);
  EXPECT_EQ(dm->look_for_element(q2id), nullptr);
  EXPECT_EQ(dm->look_for_element(q3id), nullptr);

  // Adjacent corners: a triangle keeping the order of the others.
  const std::vector<const KMDataMeshNode*> m = nodes({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  const KMDataMeshElem* q = dm->add_face(m[0], m[1], m[2], m[3]);
  groups = {{m[0], m[1]}};
  editor.combine_nodes(groups);
  ASSERT_EQ(q->get_number_of_nodes(), 3);
  EXPECT_EQ(idsOf(q), (std::vector<int>{int(m[0]->get_id()), int(m[2]->get_id()), int(m[3]->get_id())}));

  // A quadratic quadrangle whose side 0-1 collapses with its medium node.
  const std::vector<const KMDataMeshNode*> k =
      nodes({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}, {0.5, 0, 2}, {1, 0.5, 2}, {0.5, 1, 2}, {0, 0.5, 2}});
  const KMDataMeshElem* q8 = dm->add_face(k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]);
  groups = {{k[0], k[1], k[4]}};
  editor.combine_nodes(groups);
  ASSERT_EQ(q8->get_number_of_nodes(), 6);
  EXPECT_EQ(q8->get_mesh_node(0), k[0]);
  EXPECT_EQ(q8->get_mesh_node(1), k[2]);
  EXPECT_EQ(q8->get_mesh_node(3), k[5]);

  // A polygon passing a node twice after the merge: two polygons.
  const std::vector<const KMDataMeshNode*> p =
      nodes({{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {2, 0, 3}, {3, 0, 3}, {2, 1, 3}, {2, 1, 3}});
  const KMDataMeshElem* poly = dm->add_poly_face({p[0], p[1], p[2], p[3], p[4], p[5]});
  KMESHDataGroup* polygons = group("polygons", KMDataElem_Face, {poly});
  const int faces = dm->get_number_of_faces();
  groups = {{p[0], p[3]}};
  editor.combine_nodes(groups);
  EXPECT_EQ(dm->get_number_of_faces(), faces + 1);
  EXPECT_EQ(poly->get_number_of_nodes(), 3);
  // Both polygons are in the group: it still covers the whole pinched polygon.
  EXPECT_EQ(polygons->get_element_group().get_size(), 2);
  for (KMDataElemIteratorPtr it = p[4]->get_inverse_elem_iter(KMDataElem_Face); it->more();)
    EXPECT_TRUE(polygons->contain_elem(it->next()));
}

TEST_F(Merge, SplitFaceIntoFaces) {
  const std::vector<const KMDataMeshNode*> n = nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}});
  const auto a = n[0], b = n[1], c = n[2], d = n[3], e = n[4];
  struct Case {
    std::vector<const KMDataMeshNode*> cycle;
    std::vector<int> sizes;
  };
  const std::vector<Case> cases = {{{a, b, c, a}, {3}},
                                   {{a, b, a}, {}},
                                   {{a, a, b}, {}},
                                   {{a, b, c, a, d, e}, {3, 3}},
                                   {{a, b, a, c, d, e}, {4}},
                                   {{a, b, c, d}, {4}}};
  for (const Case& cs : cases) {
    std::vector<const KMDataMeshNode*> out;
    std::vector<int> sizes;
    EXPECT_EQ(editor.split_face_into_faces(cs.cycle, out, sizes), int(cs.sizes.size()));
    EXPECT_EQ(sizes, cs.sizes);
  }
}

// Two blocks, hexahedra and prisms, with their own nodes on the common plane: merging the
// coincident nodes makes one watertight block; merging equal elements keys on the kind.
TEST_F(Merge, TwoBlocksMergeWatertight) {
  block(2, 2, 2, 0.0, false);
  block(2, 2, 2, 2.0, true);
  const int before = dm->get_number_of_nodes();
  TIDSortedNodeSet all;
  KMESHMeshEditor::TListOfListOfNodes groups;
  editor.look_for_coincided_nodes(all, 1e-6, groups);
  EXPECT_TRUE(all.empty());
  EXPECT_EQ(groups.size(), 9u);
  editor.combine_nodes(groups);
  EXPECT_EQ(dm->get_number_of_nodes(), before - 9);
  EXPECT_EQ(soundness(dm), "");
  EXPECT_NEAR(totalVolume(), 16.0, 1e-12);
  // A face on the nodes of a volume's side and a copy of the face: only the copies merge.
  const KMDataMeshElem* v = elements(dm, KMDataElem_Volume).front();
  KMDataCellUtility tool;
  tool.set_cell(v, true);
  const KMDataMeshNode** f = tool.get_nodes_of_face(0);
  const KMDataMeshElem* f1 = dm->add_face(f[0], f[1], f[2], f[3]);
  const KMDataMeshElem* f2 = dm->add_face(f[3], f[2], f[1], f[0]);
  const KMDataMeshElem* tet = dm->add_volume_by_nodes({f[0], f[1], f[2], f[3]});
  TIDSortedElemSet set{f1, f2, tet};
  KMESHMeshEditor::TListOfListOfElementsID same;
  editor.get_elem_group_with_same_nodes(set, same);
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(same.front(), (std::list<int>{int(f1->get_id()), int(f2->get_id())}));
  const int f2id = int(f2->get_id());
  editor.combine_elements(same);
  EXPECT_EQ(dm->look_for_element(f2id), nullptr);
  EXPECT_NE(dm->look_for_element(int(tet->get_id())), nullptr);
}

// A group whose smallest identifier names nothing any more (a stale list) still keeps one of
// its elements, the one of smallest identifier that exists, in the groups of the others.
TEST_F(Merge, CombineElementsKeepsOneOfEachGroup) {
  const std::vector<const KMDataMeshNode*> n = nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const KMDataMeshElem* gone = dm->add_face(n[0], n[1], n[2]);
  const KMDataMeshElem* f1 = dm->add_face(n[0], n[1], n[2]);
  const KMDataMeshElem* f2 = dm->add_face(n[0], n[1], n[2]);
  const int goneId = int(gone->get_id()), id1 = int(f1->get_id()), id2 = int(f2->get_id());
  KMESHDataGroup* g = group("Wall", KMDataElem_Face, {f2});
  ASSERT_EQ(editor.remove({goneId}, false), 1);
  KMESHMeshEditor::TListOfListOfElementsID same{{id2, id1, goneId}};
  editor.combine_elements(same);
  ASSERT_EQ(dm->get_number_of_faces(), 1);
  EXPECT_EQ(dm->look_for_element(id1), f1);
  EXPECT_EQ(dm->look_for_element(id2), nullptr);
  EXPECT_TRUE(g->contain_elem(f1));
  EXPECT_EQ(editor.get_last_generated_elements().Length(), 0);
}

// NaN coordinates group with nothing; a tolerance larger than the mesh merges every node into
// one and leaves no element and no orphan.
TEST_F(Merge, HostileInputs) {
  block(1, 1, 1, 0.0, false);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const KMDataMeshNode* a = node(nan, 0, 0);
  const KMDataMeshNode* b = node(nan, 0, 0);
  dm->add_edge(a, b);
  TIDSortedNodeSet all;
  KMESHMeshEditor::TListOfListOfNodes groups;
  editor.look_for_coincided_nodes(all, 1e-6, groups);
  EXPECT_TRUE(groups.empty());
  groups.clear();
  TIDSortedNodeSet cube;
  for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume))
    for (int i = 0; i < 8; ++i) cube.insert(v->get_mesh_node(i));
  editor.look_for_coincided_nodes(cube, 1e6, groups);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups.front().size(), 8u);
  editor.combine_nodes(groups);
  EXPECT_EQ(dm->get_volumes_count(), 0);
  EXPECT_EQ(dm->get_number_of_nodes(), 3);
}

// A negative tolerance (or NaN) is no distance: nothing merges, through the editor or the
// octree, however many leaves the nodes fill. A strip of 40 triangles on 122 nodes kept 33
// nodes and 8 triangles at -1, merged leaf by leaf by the tolerance squared.
TEST_F(Merge, NegativeToleranceMergesNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double tolerance : {-1.0, -1e-9, -inf, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(tolerance);
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    for (int i = 0; i < 40; ++i) dm->add_face(node(i * 0.3, 0, 0), node(i * 0.3 + 0.25, 0.1, 0), node(i * 0.3, 1, 0));
    node(5, 5, 5);
    node(5, 5, 5);
    const int nodes = dm->get_number_of_nodes();
    TIDSortedNodeSet all;
    KMESHMeshEditor::TListOfListOfNodes groups;
    ed.look_for_coincided_nodes(all, tolerance, groups);
    EXPECT_TRUE(all.empty());
    EXPECT_TRUE(groups.empty());
    ed.combine_nodes(groups);
    EXPECT_EQ(dm->get_number_of_nodes(), nodes);
    EXPECT_EQ(dm->get_number_of_faces(), 40);

    TIDSortedNodeSet given;
    for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(); it->more();) given.insert(it->next());
    KMESHMeshEditor::TListOfListOfNodes byTree;
    KMESHOctreeNode::look_for_coincided_nodes(given, &byTree, tolerance, -1, 5);
    EXPECT_TRUE(given.empty());
    EXPECT_TRUE(byTree.empty());
  }
}

// Groups that list a node kept by an earlier group among the nodes to merge (a border sewn
// onto itself backwards, pairs that come round in a cycle) merge into that node and keep it:
// it was noted for removal with the rest, and every triangle merged onto it went with it
// (3 triangles became 0). A node listed by two groups merges into the first one's kept node,
// and so do its node groups: they went to the second one's kept node as well, which the node
// never became.
TEST_F(Merge, NodeKeptByAnEarlierGroupStays) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> groups;  // positions among the three apexes
    int nodes;                             // left after the merge
    std::vector<int> onto;                 // the apex each triangle ends on
  };
  for (const Case& c : {Case{"pair both ways", {{0, 1}, {1, 0}, {0, 2}}, 14, {0, 0, 0}},
                        Case{"cycle of three", {{0, 1}, {1, 2}, {2, 0}}, 14, {0, 0, 0}},
                        Case{"one node in two groups", {{0, 2}, {1, 2}}, 15, {0, 1, 0}}}) {
    SCOPED_TRACE(c.name);
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    // Three triangles of their own around the origin, their apexes coincident.
    std::vector<const KMDataMeshNode*> apex;
    for (int i = 0; i < 3; ++i) {
      const double a = 2.0 * M_PI * i / 3.0, b = a + 1.0;
      apex.push_back(node(0, 0, 0));
      dm->add_face(apex.back(), node(std::cos(a), std::sin(a), 0), node(std::cos(b), std::sin(b), 0));
    }
    // A unit cube given as a polyhedron of six quadrangles, with a corner on the last apex: its
    // faces follow the chain of merges to the kept node as the triangles do.
    const KMDataMeshNode* q[8];
    for (int i = 0; i < 8; ++i) q[i] = i == 0 ? apex[2] : node(i & 1 ? 1 : 0, i & 2 ? 1 : 0, i & 4 ? 1 : 0);
    const KMDataMeshElem* cube = dm->add_poly_volume(
        {q[0], q[2], q[3], q[1], q[4], q[5], q[7], q[6], q[0], q[1], q[5], q[4],
         q[1], q[3], q[7], q[5], q[3], q[2], q[6], q[7], q[2], q[0], q[4], q[6]},
        {4, 4, 4, 4, 4, 4});
    ASSERT_NE(cube, nullptr);
    // A node group of the last apex: it holds the kept node after the merge.
    KMESHDataGroup* tip = group("Tip", KMDataElem_Node, {apex[2]});
    KMESHMeshEditor::TListOfListOfNodes groups;
    for (const std::vector<int>& g : c.groups) {
      groups.emplace_back();
      for (int i : g) groups.back().push_back(apex[std::size_t(i)]);
    }
    const int kept = int(apex[0]->get_id());
    std::vector<int> onto;
    for (int i : c.onto) onto.push_back(int(apex[std::size_t(i)]->get_id()));
    ed.combine_nodes(groups);
    EXPECT_EQ(dm->get_number_of_nodes(), c.nodes);
    ASSERT_EQ(dm->get_number_of_faces(), 3);
    std::vector<int> apexes;
    for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) apexes.push_back(idsOf(f)[0]);
    EXPECT_EQ(apexes, onto);
    ASSERT_EQ(dm->get_volumes_count(), 1);
    const std::vector<int> corners = idsOf(cube);
    EXPECT_EQ(std::count(corners.begin(), corners.end(), kept), 3) << "the merged corner is on three faces";
    EXPECT_EQ(tip->get_element_group().get_size(), 1);
    EXPECT_TRUE(tip->contain_elem(apex[0]));
    EXPECT_EQ(soundness(dm), "");
  }
}

namespace {

// The grouping the search must give, by brute force over every pair: the remaining node of
// smallest identifier gathers every remaining node within the tolerance.
std::vector<std::vector<int>> bruteGroups(const std::vector<const KMDataMeshNode*>& byId, double tol) {
  std::vector<std::vector<int>> out;
  std::vector<bool> taken(byId.size(), false);
  for (std::size_t s = 0; s < byId.size(); ++s) {
    if (taken[s]) continue;
    taken[s] = true;
    std::vector<int> g{int(byId[s]->get_id())};
    for (std::size_t o = s + 1; o < byId.size(); ++o) {
      if (taken[o]) continue;
      const double dx = byId[o]->X() - byId[s]->X(), dy = byId[o]->Y() - byId[s]->Y(),
                   dz = byId[o]->Z() - byId[s]->Z();
      if (dx * dx + dy * dy + dz * dz <= tol * tol) {
        taken[o] = true;
        g.push_back(int(byId[o]->get_id()));
      }
    }
    if (g.size() > 1) out.push_back(g);
  }
  return out;
}

std::vector<std::vector<int>> idGroups(const KMESHMeshEditor::TListOfListOfNodes& groups) {
  std::vector<std::vector<int>> out;
  for (const auto& g : groups) {
    out.emplace_back();
    for (const KMDataMeshNode* n : g) out.back().push_back(int(n->get_id()));
  }
  return out;
}

}  // namespace

// A random triangle soup around lattice points, jittered about the tolerance so that groups are
// not transitive and chains cross cell borders, with stray nodes far off and nodes that are not
// finite, with dense and with sparse node identifiers: the search and the octree's give the
// brute-force grouping of the finite nodes (a node at infinity no longer leaves the octree's
// boxes infinite and its coincident nodes apart), and merging leaves every triangle on the kept
// nodes of its corners, or removes it when two corners merged.
TEST_F(Merge, RandomSoupMatchesBruteForce) {
  struct Case {
    const char* name;
    double tolerance, jitter, spacing;
    bool sparseIds = false;  // node identifiers 1000 apart
  };
  const Case cases[] = {
      {"exact duplicates", 0.0, 0.0, 1.0},
      {"well apart", 1e-6, 1e-7, 1.0},
      {"chains", 0.1, 0.12, 0.25},
      {"cell border", 0.5, 0.3, 0.5},
      {"wide", 2.5, 0.5, 1.0},
      {"sparse identifiers", 0.1, 0.12, 0.25, true},
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    KMESHDataMesh* d = m->get_data_mesh();
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> lattice(0, 7);
    std::uniform_real_distribution<double> jit(-cs.jitter, cs.jitter);
    int lastId = 0;
    auto corner = [&] {
      const double x = cs.spacing * lattice(rng) + jit(rng), y = cs.spacing * lattice(rng) + jit(rng),
                   z = cs.spacing * lattice(rng) + jit(rng);
      return cs.sparseIds ? d->add_node_and_id(x, y, z, lastId += 1000) : d->add_node(x, y, z);
    };
    std::map<int, std::array<int, 3>> triangles;
    for (int t = 0; t < 400; ++t) {
      const KMDataMeshElem* f = d->add_face(corner(), corner(), corner());
      triangles[int(f->get_id())] = {int(f->get_mesh_node(0)->get_id()), int(f->get_mesh_node(1)->get_id()),
                                     int(f->get_mesh_node(2)->get_id())};
    }
    d->add_node(1e5, -1e5, 3e4);
    d->add_node(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    d->add_node(inf, 0, 0);
    d->add_node(inf, 0, 0);
    d->add_node(0, -inf, 0);
    std::vector<const KMDataMeshNode*> all, finite;
    for (KMDataNodeIteratorPtr it = d->get_nodes_iterator(); it->more();) all.push_back(it->next());
    std::sort(all.begin(), all.end(), TIDCompare());
    for (const KMDataMeshNode* n : all)
      if (std::isfinite(n->X()) && std::isfinite(n->Y()) && std::isfinite(n->Z())) finite.push_back(n);
    const std::vector<std::vector<int>> expected = bruteGroups(finite, cs.tolerance);
    ASSERT_FALSE(expected.empty());

    TIDSortedNodeSet allSet(all.begin(), all.end());
    KMESHMeshEditor::TListOfListOfNodes byTree;
    KMESHOctreeNode::look_for_coincided_nodes(allSet, &byTree, cs.tolerance, -1, 5);
    EXPECT_TRUE(allSet.empty());
    EXPECT_EQ(idGroups(byTree), expected);

    KMESHMeshEditor ed(m.get());
    TIDSortedNodeSet given;
    KMESHMeshEditor::TListOfListOfNodes groups;
    ed.look_for_coincided_nodes(given, cs.tolerance, groups);
    EXPECT_TRUE(given.empty());
    EXPECT_EQ(idGroups(groups), expected);
    // A given set: the same groups among its nodes only.
    TIDSortedNodeSet part(finite.begin(), finite.begin() + long(finite.size() / 2));
    KMESHMeshEditor::TListOfListOfNodes partGroups;
    ed.look_for_coincided_nodes(part, cs.tolerance, partGroups);
    EXPECT_TRUE(part.empty());
    EXPECT_EQ(idGroups(partGroups),
              bruteGroups({finite.begin(), finite.begin() + long(finite.size() / 2)}, cs.tolerance));

    std::map<int, int> kept;
    for (const auto& g : expected)
      for (int id : g) kept[id] = g.front();
    std::size_t removedNodes = 0;
    for (const auto& g : expected) removedNodes += g.size() - 1;
    const int nodesBefore = d->get_number_of_nodes();
    ed.combine_nodes(groups);
    EXPECT_EQ(d->get_number_of_nodes(), nodesBefore - int(removedNodes));
    for (const auto& [id, corners] : triangles) {
      std::vector<int> want;
      for (int c : corners) want.push_back(kept.count(c) ? kept[c] : c);
      const bool degenerate = want[0] == want[1] || want[1] == want[2] || want[0] == want[2];
      const KMDataMeshElem* f = d->look_for_element(id);
      if (degenerate) {
        EXPECT_EQ(f, nullptr) << "triangle " << id;
      } else {
        ASSERT_NE(f, nullptr) << "triangle " << id;
        EXPECT_EQ(idsOf(f), want) << "triangle " << id;
      }
    }
  }
}

// Every collapse of one to three edges of a pyramid, prism or hexahedron, each merged node
// moved onto the node kept (the first or the last of its chain): whatever the merge makes of
// the cell is forward and fills what the collapsed cell encloses, its nodes are the kept ones,
// and nothing of it is left behind when it is removed.
TEST_F(Merge, EveryEdgeCollapseFillsTheCollapsedCell) {
  int kept = 0, checked = 0;
  for (const EdgeCollapse& c : edgeCollapses({MeshVaultTest::pyramidCorners(), MeshVaultTest::pentaCorners(),
                                                MeshVaultTest::hexCorners()})) {
    SCOPED_TRACE(c.name);
    OneCell cell(c.points);
    KMESHDataMesh* d = cell.d;
    ASSERT_NE(cell.volume, nullptr);
    std::set<const KMDataMeshNode*> keptNodes;
    for (const std::vector<int>& members : c.classes) keptNodes.insert(cell.n[std::size_t(members.front())]);
    KMESHMeshEditor::TListOfListOfNodes groups = cell.groupsOf(c.classes);
    cell.editor.combine_nodes(groups);
    ++checked;
    EXPECT_EQ(d->get_number_of_nodes(), int(keptNodes.size()));
    const std::vector<const KMDataMeshElem*> left = elements(d, KMDataElem_Volume);
    if (left.empty()) continue;
    ++kept;
    double total = 0;
    KMDataCellUtility tool;
    for (const KMDataMeshElem* e : left) {
      for (const KMDataMeshNode* x : nodesOf(e)) EXPECT_TRUE(keptNodes.count(x));
      ASSERT_TRUE(tool.set_cell(e, true));
      EXPECT_GT(tool.get_volume_size(), 1e-12) << e->get_id();
      total += tool.get_volume_size();
    }
    EXPECT_NEAR(total, c.volume, 1e-12);
    EXPECT_EQ(soundness(d, false), "");
  }
  EXPECT_GT(kept, 20);
  EXPECT_GT(checked, kept);
}

// Two hexahedra side by side, each on nodes of its own, their touching faces 1e-4 apart, with
// groups: the nodes of the right face (each 1e-4 from its partner), the hexahedra and a face
// on the right one's side. A tolerance of 1e-5 merges nothing; 1e-3 merges the four pairs into
// the left hexahedron's nodes, and every element stays in its group, the node group holding
// the kept nodes; forward cells of 2 + 1e-4 in all, the right one stretched over the gap.
TEST_F(Merge, GroupsFollowTheMergedNodes) {
  block(1, 1, 1, 0.0, false);
  block(1, 1, 1, 1.0 + 1e-4, false);
  const std::vector<const KMDataMeshElem*> hexes = elements(dm, KMDataElem_Volume);
  ASSERT_EQ(hexes.size(), 2u);
  std::vector<const KMDataMeshElem*> right, left;
  for (int i = 0; i < 8; ++i) {
    const KMDataMeshNode* n = hexes[1]->get_mesh_node(i);
    if (n->X() < 1.5) right.push_back(n);
    const KMDataMeshNode* m = hexes[0]->get_mesh_node(i);
    if (m->X() > 0.5) left.push_back(m);
  }
  ASSERT_EQ(right.size(), 4u);
  KMESHDataGroup* face = group("Interface", KMDataElem_Node, right);
  KMESHDataGroup* a = group("Left", KMDataElem_Volume, {hexes[0]});
  KMESHDataGroup* b = group("Right", KMDataElem_Volume, {hexes[1]});
  const KMDataMeshElem* side =
      dm->add_face(static_cast<const KMDataMeshNode*>(right[0]), static_cast<const KMDataMeshNode*>(right[1]),
                   static_cast<const KMDataMeshNode*>(right[2]));
  KMESHDataGroup* sides = group("Side", KMDataElem_Face, {side});
  TIDSortedNodeSet all;
  KMESHMeshEditor::TListOfListOfNodes groups;
  editor.look_for_coincided_nodes(all, 1e-5, groups);
  EXPECT_TRUE(groups.empty());
  editor.look_for_coincided_nodes(all, 1e-3, groups);
  ASSERT_EQ(groups.size(), 4u);
  for (const auto& g : groups) {
    ASSERT_EQ(g.size(), 2u);
    EXPECT_LT(g.front()->X(), 1.0 + 1e-9);  // the left node, of smaller identifier, stays
  }
  editor.combine_nodes(groups);
  EXPECT_EQ(dm->get_number_of_nodes(), 12);
  EXPECT_TRUE(a->contain_elem(hexes[0]));
  EXPECT_TRUE(b->contain_elem(hexes[1]));
  EXPECT_TRUE(sides->contain_elem(side));
  EXPECT_EQ(face->get_element_group().get_size(), 4);
  for (const KMDataMeshElem* n : left) EXPECT_TRUE(face->contain_elem(n)) << n->get_id();
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(std::find(left.begin(), left.end(), side->get_mesh_node(i)), left.end());
  EXPECT_EQ(soundness(dm), "");
  EXPECT_NEAR(totalVolume(), 2.0 + 1e-4, 1e-12);
}

// Two quadratic hexahedra (and a 27-node one beside them) on nodes of their own, touching
// faces coincident: merging the coincident nodes joins the corners and the medium nodes of each
// touching face (8 pairs, then 9 with the face centre) and leaves forward cells on shared nodes.
TEST_F(Merge, QuadraticBlocksMergeOnTheirMediumNodes) {
  struct Case {
    std::vector<P> cell;
    std::size_t pairs;
  };
  for (const Case& c : {Case{MeshVaultTest::withMediums(MeshVaultTest::hexCorners(), MeshVaultTest::hexEdges()), 8},
                        Case{MeshVaultTest::hex27(), 9}}) {
    SCOPED_TRACE(c.cell.size());
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    std::vector<P> beside = c.cell;
    for (P& q : beside) q[0] += 1.0;
    ASSERT_NE(volume(dm, c.cell), nullptr);
    ASSERT_NE(volume(dm, beside), nullptr);
    TIDSortedNodeSet all;
    KMESHMeshEditor::TListOfListOfNodes groups;
    ed.look_for_coincided_nodes(all, 1e-9, groups);
    EXPECT_EQ(groups.size(), c.pairs);
    ed.combine_nodes(groups);
    EXPECT_EQ(dm->get_number_of_nodes(), int(2 * c.cell.size() - c.pairs));
    EXPECT_EQ(soundness(dm), "");
    EXPECT_NEAR(totalVolume(), 2.0, 1e-12);
  }
}

// A null entry of a node group names no node: the group keeps its first node that exists and
// merges the others into it, and a group of nulls merges nothing. A group led by a null took
// the null for its kept node: every node after it was removed with the faces on it ({null, n0}
// left one triangle of two and five nodes of six).
TEST_F(Merge, NullEntriesOfANodeGroupNameNoNode) {
  struct Case {
    const char* name;
    std::vector<int> members;  // -1 a null entry, 0 to 2 the first triangle's nodes, 3 to 5 the other's
    int nodes;                 // nodes left
    bool joined;               // the second triangle on the first one's node 1
  };
  const std::vector<Case> cases = {{"null first", {-1, 0}, 6, false},
                                   {"null before a pair", {-1, 1, 3}, 5, true},
                                   {"null inside a pair", {1, -1, 3}, 5, true},
                                   {"nulls only", {-1, -1}, 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    // Triangles (0, 0), (1, 0), (0, 1) and (1, 0), (1, 1), (0, 1) on nodes of their own.
    const std::vector<const KMDataMeshNode*> n = nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const KMDataMeshElem* t1 = dm->add_face(n[0], n[1], n[2]);
    const KMDataMeshElem* t2 = dm->add_face(n[3], n[4], n[5]);
    group("Both", KMDataElem_Face, {t1, t2});
    KMESHMeshEditor::TListOfListOfNodes groups(1);
    for (int i : c.members) groups.front().push_back(i < 0 ? nullptr : n[std::size_t(i)]);
    ed.combine_nodes(groups);
    EXPECT_EQ(dm->get_number_of_nodes(), c.nodes);
    ASSERT_EQ(dm->get_number_of_faces(), 2);
    EXPECT_EQ(groupNamed("Both")->get_group_database()->get_size(), 2);
    const KMDataMeshElem* second = dm->look_for_element(int(t2->get_id()));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->get_mesh_node(0) == n[1], c.joined);
    EXPECT_EQ(soundness(dm, false), "");
  }
}
