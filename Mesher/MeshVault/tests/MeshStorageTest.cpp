#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <set>

#include "KMDataBall.h"
#include "KMDataEdge.h"
#include "KMDataElementPool.h"
#include "KMDataFace.h"
#include "KMDataMeshElem0D.h"
#include "KMDataMeshElemIDGen.h"
#include "MeshVaultFixtures.h"

using namespace MeshVaultTest;

namespace {

template <class IT>
int count(const IT& it) {
  int n = 0;
  while (it && it->more()) {
    it->next();
    ++n;
  }
  return n;
}

std::vector<int> range(int from, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

}  // namespace

TEST(MeshVaultIdentifiers, HandOutReleaseAndReuse) {
  KMDataMeshIDGen g;
  EXPECT_EQ(g.get_unique_id(), 1);
  EXPECT_EQ(g.get_unique_id(), 2);
  EXPECT_EQ(g.get_unique_id(), 3);
  g.Clear();
  for (int i = 1; i <= 5; ++i) g.get_unique_id();
  g.clear_ids(2, 0);
  g.clear_ids(4, 0);
  EXPECT_EQ(g.get_unique_id(), 2);
  EXPECT_EQ(g.get_unique_id(), 4);
  EXPECT_EQ(g.get_unique_id(), 6);

  g.Clear();
  for (int i = 1; i <= 10; ++i) g.get_unique_id();
  g.clear_ids(3, 0);
  g.clear_ids(8, 0);
  g.clear_ids(9, 0);
  g.clear_ids(10, 0);
  EXPECT_EQ(g.get_highest_id(), 7);
  EXPECT_EQ(g.get_free_ids(), std::set<int>{3});
  for (int bad : {0, -4, 99}) g.clear_ids(bad, 0);
  EXPECT_EQ(g.get_highest_id(), 7);
  EXPECT_EQ(g.get_free_ids(), std::set<int>{3});

  // No identifier beyond INT_MAX, and none wraps round.
  g.clear_id_container(INT_MAX - 1);
  EXPECT_EQ(g.get_unique_id(), INT_MAX);
  EXPECT_EQ(g.get_unique_id(), 0);
  EXPECT_EQ(g.get_unique_id(), 0);
  g.clear_ids(INT_MAX - 5, 0);
  EXPECT_EQ(g.get_unique_id(), INT_MAX - 5);
}

TEST(MeshVaultIdentifiers, KeyedGeneratorBindsPositiveIdentifiersOnce) {
  KMDataMeshElemIDGen g;
  KMDataMeshNode a(0, 0, 0), b(1, 0, 0);
  EXPECT_EQ(g.get_id_min(), 0);
  EXPECT_EQ(g.get_id_max(), 0);
  ASSERT_TRUE(g.bind_elem_ID(5, &a));
  EXPECT_EQ(a.get_id(), 5);
  EXPECT_FALSE(g.bind_elem_ID(5, &b));
  EXPECT_EQ(g.get_mesh_element(5), &a);
  EXPECT_FALSE(g.bind_elem_ID(0, &b));
  EXPECT_FALSE(g.bind_elem_ID(-3, &b));
  EXPECT_EQ(b.get_id(), -1);
  std::vector<int> drawn;
  for (int i = 0; i < 5; ++i) drawn.push_back(g.get_unique_id());
  EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 4, 6}));
  ASSERT_TRUE(g.bind_elem_ID(9, &b));
  EXPECT_EQ(g.get_id_max(), 9);
  g.clear_ids(9);
  EXPECT_EQ(g.get_id_max(), 5);
  EXPECT_EQ(g.get_id_min(), 5);
  EXPECT_EQ(g.get_mesh_element(9), nullptr);
}

// Identifiers near the bound ones sit in the array, far ones in the hash table; growing the
// array takes in the far ones it reaches, and every look-up, release and walk sees both.
TEST(MeshVaultIdentifiers, NearAndFarIdentifiersLiveTogether) {
  KMDataMeshElemIDGen g;
  std::vector<std::unique_ptr<KMDataMeshNode>> nodes;
  auto bind = [&](int id) {
    nodes.push_back(std::make_unique<KMDataMeshNode>(id, 0, 0));
    return g.bind_elem_ID(id, nodes.back().get());
  };
  for (int id : {3, 1, INT_MAX, 2000000000, 5000, 2, 4000})
    ASSERT_TRUE(bind(id)) << id;
  EXPECT_FALSE(bind(INT_MAX));
  EXPECT_FALSE(bind(5000));
  EXPECT_EQ(g.get_count(), 7);
  EXPECT_EQ(g.get_id_max(), INT_MAX);
  EXPECT_EQ(g.get_id_min(), 1);
  for (int id : {1, 2, 3, 4000, 5000, 2000000000, INT_MAX}) {
    ASSERT_NE(g.get_mesh_element(id), nullptr) << id;
    EXPECT_EQ(g.get_mesh_element(id)->get_id(), id);
  }
  EXPECT_EQ(g.get_mesh_element(4), nullptr);
  EXPECT_EQ(g.get_mesh_element(0), nullptr);
  EXPECT_EQ(g.get_mesh_element(-1), nullptr);
  // Filling up to 6000 brings 4000 and 5000 into the array; the walk gives them in order.
  for (int id = 6; id <= 6000; ++id)
    if (id != 4000 && id != 5000) {
      ASSERT_TRUE(bind(id)) << id;
    }
  std::vector<int> walked;
  g.for_each_bound([&](int id, KMDataMeshElem* e) {
    EXPECT_EQ(e->get_id(), id);
    walked.push_back(id);
  });
  ASSERT_EQ(walked.size(), std::size_t(g.get_count()));
  std::vector<int> nearPart(walked.begin(), walked.end() - 2);
  EXPECT_TRUE(std::is_sorted(nearPart.begin(), nearPart.end()));
  EXPECT_EQ(nearPart.size(), 5998u);  // 1 to 6000 but 4 and 5
  EXPECT_EQ(nearPart.back(), 6000);
  std::set<int> farPart(walked.end() - 2, walked.end());
  EXPECT_EQ(farPart, (std::set<int>{2000000000, INT_MAX}));
  int iterated = 0;
  for (KMDataElemIteratorPtr it = g.elementsIterator(); it->more(); ++iterated)
    EXPECT_EQ(it->next()->get_id(), walked[std::size_t(iterated)]);
  EXPECT_EQ(iterated, g.get_count());
  // Releases in both parts.
  g.clear_ids(5000);
  g.clear_ids(INT_MAX);
  g.clear_ids(INT_MAX);
  EXPECT_EQ(g.get_mesh_element(5000), nullptr);
  EXPECT_EQ(g.get_mesh_element(INT_MAX), nullptr);
  EXPECT_EQ(g.get_count(), 6000 - 2);
  EXPECT_EQ(g.get_id_max(), 2000000000);
  EXPECT_EQ(g.get_unique_id(), 4);
  g.Clear();
  EXPECT_EQ(g.get_count(), 0);
  EXPECT_EQ(g.get_mesh_element(1), nullptr);
  EXPECT_EQ(g.get_mesh_element(2000000000), nullptr);
  EXPECT_EQ(count(g.elementsIterator()), 0);
}

// A few identifiers that each lie just within reach of the array (as a damaged or hostile file
// can list them) must not make the array grow by half again per identifier: its size stays in
// proportion to what is bound, the rest going to the hash table, bound one by one or in bulk.
TEST(MeshVaultIdentifiers, SparseIdentifiersKeepTheArrayInProportion) {
  std::vector<int> ids{1};
  for (int k = 0; k < 12; ++k) ids.push_back(2 * ids.back() + 1024);
  KMDataMeshElemIDGen g;
  std::vector<std::unique_ptr<KMDataMeshNode>> nodes;
  for (int id : ids) {
    nodes.push_back(std::make_unique<KMDataMeshNode>(id, 0, 0));
    ASSERT_TRUE(g.bind_elem_ID(id, nodes.back().get())) << id;
  }
  EXPECT_LE(g.dense_size(), 4 * ids.size() + 1025);
  for (int id : ids) {
    ASSERT_NE(g.get_mesh_element(id), nullptr) << id;
    EXPECT_EQ(g.get_mesh_element(id)->get_id(), id);
  }
  std::set<int> walked;
  for (KMDataElemIteratorPtr it = g.elementsIterator(); it->more();) walked.insert(int(it->next()->get_id()));
  EXPECT_EQ(walked, std::set<int>(ids.begin(), ids.end()));

  // In bulk: such identifiers are refused with nothing changed; dense ones are taken.
  KMDataMeshElemIDGen bulk;
  EXPECT_FALSE(bulk.open_many(ids.data(), ids.size()));
  EXPECT_EQ(bulk.dense_size(), 0u);
  std::vector<int> dense(3000);
  for (int i = 0; i < 3000; ++i) dense[std::size_t(i)] = 2 * i + 1;
  EXPECT_TRUE(bulk.open_many(dense.data(), dense.size()));
  EXPECT_LE(bulk.dense_size(), 4 * dense.size() + 1025);

  // After most identifiers were released, the ones drawn next after the array's end stay in it.
  KMDataMeshElemIDGen thinned;
  for (int id = 1; id <= 5000; ++id) {
    nodes.push_back(std::make_unique<KMDataMeshNode>(id, 0, 0));
    ASSERT_TRUE(thinned.bind_elem_ID(id, nodes.back().get()));
  }
  for (int id = 1; id <= 4500; ++id) thinned.clear_ids(id);
  for (int id = 5001; id <= 6000; ++id) {
    nodes.push_back(std::make_unique<KMDataMeshNode>(id, 0, 0));
    ASSERT_TRUE(thinned.bind_elem_ID(id, nodes.back().get()));
  }
  EXPECT_EQ(thinned.dense_size(), 6000u);

  // Far identifiers, one released again, are taken in once as the array grows one slot at a
  // time up to them and beyond.
  KMDataMeshElemIDGen grown;
  for (int id : {5000, 3000, 6000}) {
    nodes.push_back(std::make_unique<KMDataMeshNode>(id, 0, 0));
    ASSERT_TRUE(grown.bind_elem_ID(id, nodes.back().get()));
  }
  grown.clear_ids(3000);
  for (int id = 1; id <= 7000; ++id) {
    nodes.push_back(std::make_unique<KMDataMeshNode>(id, 0, 0));
    EXPECT_EQ(grown.bind_elem_ID(id, nodes.back().get()), id != 5000 && id != 6000) << id;
  }
  EXPECT_GE(grown.dense_size(), 7000u);
  std::vector<int> order;
  for (KMDataElemIteratorPtr it = grown.elementsIterator(); it->more();) order.push_back(int(it->next()->get_id()));
  ASSERT_EQ(order.size(), 7000u);
  for (int k = 0; k < 7000; ++k) EXPECT_EQ(order[std::size_t(k)], k + 1);
}

// The node iterator walks the live table by position: nodes removed or added while it runs
// neither break it nor are returned once removed.
TEST(MeshVaultStorage, NodeIterationSurvivesChangesOnTheWay) {
  KMDataMeshHub mesh;
  for (int i = 1; i <= 10; ++i) ASSERT_TRUE(mesh.add_node_and_id(i, 0, 0, i));
  ASSERT_TRUE(mesh.add_node_and_id(0, 0, 0, 1000000));
  KMDataNodeIteratorPtr it = mesh.get_nodes_iterator();
  std::vector<int> seen;
  while (it->more()) {
    const KMDataMeshNode* n = it->next();
    seen.push_back(int(n->get_id()));
    if (n->get_id() == 3) {
      ASSERT_TRUE(mesh.delete_node(mesh.look_for_node(4)));
      for (int i = 11; i <= 2000; ++i) ASSERT_TRUE(mesh.add_node_and_id(i, 0, 0, i));
    }
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 4), 0);
  EXPECT_EQ(seen.size(), std::size_t(mesh.get_number_of_nodes()));
  EXPECT_EQ(seen.back(), 1000000);
}

// A node's inverse list keeps the order of adding through every growth of its array (small
// arrays pooled, large ones not), removes every entry of an element, and its iterator works on
// a copy, so the elements it returns can be removed on the way.
TEST(MeshVaultNode, LongInverseListsKeepOrderAndAllowRemovalWhileIterating) {
  KMDataMeshHub mesh;
  const KMDataMeshNode* centre = mesh.add_node(0, 0, 0);
  std::vector<const KMDataMeshElem*> added;
  for (int i = 0; i < 300; ++i) {
    const KMDataMeshNode* a = mesh.add_node(1, i, 0);
    const KMDataMeshNode* b = mesh.add_node(1, i + 0.5, 1);
    added.push_back(mesh.add_face(centre, a, b));
    ASSERT_TRUE(added.back());
  }
  auto inverse = [&] {
    auto s = centre->get_inverse_elements();
    return std::vector<const KMDataMeshElem*>(s.begin(), s.end());
  };
  EXPECT_EQ(inverse(), added);
  // An element listed twice goes with one removal.
  centre->append_inverse_elem(added[7]);
  EXPECT_EQ(centre->get_inverse_elem_count(KMDataElem_All), 301);
  ASSERT_TRUE(mesh.delete_element(added[7], false));
  added.erase(added.begin() + 7);
  EXPECT_EQ(inverse(), added);
  // Remove every second face while walking the node's faces.
  int walked = 0;
  for (KMDataElemIteratorPtr it = centre->get_inverse_elem_iter(KMDataElem_Face); it->more();
       ++walked) {
    const KMDataMeshElem* e = it->next();
    if (walked % 2 == 0) {
      ASSERT_TRUE(mesh.delete_element(e, false));
    }
  }
  EXPECT_EQ(walked, 299);
  std::vector<const KMDataMeshElem*> kept;
  for (std::size_t i = 1; i < added.size(); i += 2) kept.push_back(added[i]);
  EXPECT_EQ(inverse(), kept);
  EXPECT_EQ(mesh.get_number_of_faces(), int(kept.size()));
  for (const KMDataMeshElem* e : kept) ASSERT_TRUE(mesh.delete_element(e, false));
  EXPECT_TRUE(centre->is_inverse_elem_empty());
  EXPECT_TRUE(centre->get_inverse_elements().empty());
  // The emptied node takes new elements again.
  const KMDataMeshNode* a = mesh.add_node(2, 0, 0);
  const KMDataMeshNode* b = mesh.add_node(2, 1, 0);
  const KMDataFace* again = mesh.add_face(centre, a, b);
  ASSERT_TRUE(again);
  EXPECT_EQ(inverse(), (std::vector<const KMDataMeshElem*>{again}));
}

// Every adder: the kind made, its tally, and its refusals.
TEST(MeshVaultStorage, EveryAdderKindAndTally) {
  struct Case {
    std::string name;
    int nodes;
    KMDataEntityType entity;
    std::function<const KMDataMeshElem*(KMDataMeshHub&, const std::vector<const KMDataMeshNode*>&)>
        byNodes;
    std::function<const KMDataMeshElem*(KMDataMeshHub&, const std::vector<int>&, int)> byIds;
    std::function<long long(const KMDataMeshInfo&)> tally;
  };
  typedef const std::vector<const KMDataMeshNode*>& N;
  typedef const std::vector<int>& I;
  const std::vector<Case> cases = {
      {"edge", 2, KMDataEntity_Edge, [](KMDataMeshHub& m, N n) { return m.add_edge(n[0], n[1]); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_edge_and_id(i[0], i[1], id); },
       [](const KMDataMeshInfo& t) { return t.nbEdges; }},
      {"quadratic edge", 3, KMDataEntity_QuadraticEdge,
       [](KMDataMeshHub& m, N n) { return m.add_edge(n[0], n[1], n[2]); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_edge_and_id(i[0], i[1], i[2], id); },
       [](const KMDataMeshInfo& t) { return t.nbQuadEdges; }},
      {"ball", 1, KMDataEntity_Ball,
       [](KMDataMeshHub& m, N n) { return m.add_ball_and_id(n[0], 900); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_ball_and_id(i[0], id); },
       [](const KMDataMeshInfo& t) { return t.nbBalls; }},
      {"triangle", 3, KMDataEntity_Triangle,
       [](KMDataMeshHub& m, N n) { return m.add_face(n[0], n[1], n[2]); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_face_and_id(i[0], i[1], i[2], id); },
       [](const KMDataMeshInfo& t) { return t.nbTriangles; }},
      {"quadrangle", 4, KMDataEntity_Quadrangle,
       [](KMDataMeshHub& m, N n) { return m.add_face(n[0], n[1], n[2], n[3]); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_face_and_id(i[0], i[1], i[2], i[3], id); },
       [](const KMDataMeshInfo& t) { return t.nbQuadrangles; }},
      {"quadratic triangle", 6, KMDataEntity_QuadraticTriangle,
       [](KMDataMeshHub& m, N n) { return m.add_face(n[0], n[1], n[2], n[3], n[4], n[5]); },
       [](KMDataMeshHub& m, I i, int id) {
         return m.add_face_and_id(i[0], i[1], i[2], i[3], i[4], i[5], id);
       },
       [](const KMDataMeshInfo& t) { return t.nbQuadTriangles; }},
      {"quadratic quadrangle", 8, KMDataEntity_QuadraticQuadrangle,
       [](KMDataMeshHub& m, N n) {
         return m.add_face(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
       },
       [](KMDataMeshHub& m, I i, int id) {
         return m.add_face_and_id(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], id);
       },
       [](const KMDataMeshInfo& t) { return t.nbQuadQuadrangles; }},
      {"polygon", 5, KMDataEntity_Polygon, [](KMDataMeshHub& m, N n) { return m.add_poly_face(n); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_poly_face_and_id(i, id); },
       [](const KMDataMeshInfo& t) { return t.nbPolygons; }},
      {"tetrahedron", 4, KMDataEntity_Tetrahedron,
       [](KMDataMeshHub& m, N n) { return m.add_volume_by_nodes(n); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_volume_by_ids(i, id); },
       [](const KMDataMeshInfo& t) { return t.nbTetras; }},
      {"pyramid", 5, KMDataEntity_Pyramid,
       [](KMDataMeshHub& m, N n) { return m.add_volume_by_nodes(n); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_volume_by_ids(i, id); },
       [](const KMDataMeshInfo& t) { return t.nbPyramids; }},
      {"pentahedron", 6, KMDataEntity_Pentahedron,
       [](KMDataMeshHub& m, N n) { return m.add_volume_by_nodes(n); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_volume_by_ids(i, id); },
       [](const KMDataMeshInfo& t) { return t.nbPrisms; }},
      {"hexahedron", 8, KMDataEntity_Hexahedron,
       [](KMDataMeshHub& m, N n) { return m.add_volume_by_nodes(n); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_volume_by_ids(i, id); },
       [](const KMDataMeshInfo& t) { return t.nbHexas; }},
      {"quadratic tetrahedron", 10, KMDataEntity_QuadraticTetrahedron,
       [](KMDataMeshHub& m, N n) { return m.add_volume_by_nodes(n); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_volume_by_ids(i, id); },
       [](const KMDataMeshInfo& t) { return t.nbQuadTetras; }},
      {"quadratic pyramid", 13, KMDataEntity_QuadraticPyramid,
       [](KMDataMeshHub& m, N n) { return m.add_volume_by_nodes(n); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_volume_by_ids(i, id); },
       [](const KMDataMeshInfo& t) { return t.nbQuadPyramids; }},
      {"quadratic pentahedron", 15, KMDataEntity_QuadraticPentahedron,
       [](KMDataMeshHub& m, N n) { return m.add_volume_by_nodes(n); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_volume_by_ids(i, id); },
       [](const KMDataMeshInfo& t) { return t.nbQuadPrisms; }},
      {"quadratic hexahedron", 20, KMDataEntity_QuadraticHexahedron,
       [](KMDataMeshHub& m, N n) { return m.add_volume_by_nodes(n); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_volume_by_ids(i, id); },
       [](const KMDataMeshInfo& t) { return t.nbQuadHexas; }},
      {"triquadratic hexahedron", 27, KMDataEntity_QuadraticHexahedron,
       [](KMDataMeshHub& m, N n) { return m.add_volume_by_nodes(n); },
       [](KMDataMeshHub& m, I i, int id) { return m.add_volume_by_ids(i, id); },
       [](const KMDataMeshInfo& t) { return t.nbTriQuadHexas; }},
      {"polyhedron", 8, KMDataEntity_Polyhedron,
       [](KMDataMeshHub& m, N n) {
         std::vector<const KMDataMeshNode*> rows;
         for (int i : hexFaceRows()) rows.push_back(n[std::size_t(i)]);
         return m.add_poly_volume(rows, {4, 4, 4, 4, 4, 4});
       },
       [](KMDataMeshHub& m, I i, int id) {
         std::vector<int> rows;
         for (int k : hexFaceRows()) rows.push_back(i[std::size_t(k)]);
         return m.add_poly_volume_and_id(rows, {4, 4, 4, 4, 4, 4}, id);
       },
       [](const KMDataMeshInfo& t) { return t.nbPolyhedrons; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KMDataMeshHub mesh;
    const auto nodes = addNodes(mesh, std::vector<P>(std::size_t(c.nodes), P{0, 0, 0}));
    const KMDataMeshElem* e = c.byNodes(mesh, nodes);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetEntityType(), c.entity);
    EXPECT_EQ(c.tally(mesh.get_mesh_info()), 1);
    EXPECT_EQ(mesh.get_mesh_info().get_entity_count(c.entity), 1);
    EXPECT_EQ(mesh.get_num_elements(), 1);
    EXPECT_EQ(mesh.look_for_element(int(e->get_id())), e);
    for (const KMDataMeshNode* n : nodes) EXPECT_EQ(n->get_inverse_elem_count(KMDataElem_All), 1);

    // By identifiers, with a given id; taken ids and missing nodes are refused.
    const std::vector<int> nodeIds = range(1, c.nodes);
    const KMDataMeshElem* f = c.byIds(mesh, nodeIds, 77);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get_id(), 77);
    EXPECT_EQ(c.tally(mesh.get_mesh_info()), 2);
    EXPECT_EQ(c.byIds(mesh, nodeIds, 77), nullptr);
    EXPECT_EQ(c.byIds(mesh, nodeIds, 0), nullptr);
    EXPECT_EQ(c.byIds(mesh, nodeIds, -5), nullptr);
    std::vector<int> missing = nodeIds;
    missing.back() = 999;
    EXPECT_EQ(c.byIds(mesh, missing, 78), nullptr);
    EXPECT_EQ(c.tally(mesh.get_mesh_info()), 2);
    for (const KMDataMeshNode* n : nodes) EXPECT_EQ(n->get_inverse_elem_count(KMDataElem_All), 2);
    std::vector<const KMDataMeshNode*> withNull = nodes;
    withNull.back() = nullptr;
    EXPECT_EQ(c.byNodes(mesh, withNull), nullptr);
    EXPECT_EQ(c.tally(mesh.get_mesh_info()), 2);
  }
}

TEST(MeshVaultStorage, CountsIteratorsAndNodeRefusals) {
  KMDataMeshHub mesh;
  ASSERT_NE(mesh.add_node_and_id(0, 0, 0, 4), nullptr);
  EXPECT_EQ(mesh.add_node_and_id(1, 1, 1, 4), nullptr);
  EXPECT_EQ(mesh.add_node_and_id(1, 1, 1, 0), nullptr);
  EXPECT_EQ(mesh.get_number_of_nodes(), 1);
  const auto n = addNodes(mesh, hexCorners());
  EXPECT_EQ(n[0]->get_id(), 1);  // the lowest free identifiers first
  EXPECT_EQ(n[3]->get_id(), 5);
  mesh.add_volume_by_nodes(n);
  mesh.add_face(n[0], n[1], n[2], n[3]);
  mesh.add_face(n[4], n[5], n[6]);
  mesh.add_edge(n[0], n[1]);
  EXPECT_EQ(mesh.get_volumes_count(), 1);
  EXPECT_EQ(mesh.get_number_of_faces(), 2);
  EXPECT_EQ(mesh.get_number_of_edges(), 1);
  EXPECT_EQ(mesh.get_num_elements(), 4);
  EXPECT_EQ(count(mesh.get_nodes_iterator()), 9);
  EXPECT_EQ(count(mesh.get_faces_iterator()), 2);
  EXPECT_EQ(count(mesh.get_element_iterator(KMDataElem_Face)),
            4);  // every element, whatever the type
  EXPECT_EQ(mesh.get_element_type(1, true), KMDataElem_Volume);
  EXPECT_EQ(mesh.get_element_type(4, false), KMDataElem_Node);
  EXPECT_EQ(mesh.get_element_type(40, true), KMDataElem_All);
  EXPECT_EQ(mesh.get_max_node_id(), 9);
  EXPECT_EQ(mesh.get_min_elem_id(), 1);
  EXPECT_EQ(mesh.get_max_elem_id(), 4);
  EXPECT_EQ(mesh.get_mesh_info().get_elements_count(KMDataElem_All), 4);
  EXPECT_EQ(mesh.get_mesh_info().get_elements_count(KMDataElem_Face, KMDataOrder_Quadratic), 0);
  mesh.setComponentIdToAllElements(3);
  EXPECT_EQ(mesh.look_for_element(1)->get_component_id(), 3);
  EXPECT_EQ(n[0]->get_component_id(), -1);
  mesh.move_node(n[0], 5, 6, 7);
  EXPECT_EQ(n[0]->Y(), 6.0);
}

TEST(MeshVaultStorage, ReservedBulkFillAndInverseLists) {
  // Room made first, then more than reserved: every element is in its set once, every node
  // lists each element on it once, also an element that names a node twice.
  KMDataMeshHub mesh;
  const int n = 30;
  mesh.reserve(n + 1, 0, 1, n / 2);
  mesh.reserve(-5, -5, -5, -5);  // nothing
  for (int i = 1; i <= n + 1; ++i) ASSERT_NE(mesh.add_node_and_id(i, i % 3, i % 5, i), nullptr);
  std::vector<const KMDataMeshElem*> made;
  for (int i = 1; i + 3 <= n + 1; ++i) made.push_back(mesh.add_volume_and_id(i, i + 1, i + 2, i + 3, 100 + i));
  const KMDataFace* twice = mesh.add_face_and_id(1, 2, 1, 2, 7);
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(mesh.get_volumes_count(), n - 2);
  std::vector<const KMDataMeshElem*> walked;
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(); it->more();) walked.push_back(it->next());
  std::sort(made.begin(), made.end());
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, made);
  const KMDataMeshNode* first = mesh.look_for_node(1);
  EXPECT_EQ(first->get_inverse_elem_count(KMDataElem_Face), 1);
  EXPECT_EQ(mesh.look_for_node(2)->get_inverse_elem_count(KMDataElem_All), 3);  // two volumes, the face
  EXPECT_EQ(mesh.look_for_node(10)->get_inverse_elem_count(KMDataElem_Volume), 4);
  EXPECT_EQ(mesh.look_for_element(110)->get_mesh_node(3)->get_id(), 13);
  // Removal leaves no entry behind, and the freed element's place takes a new one cleanly.
  EXPECT_TRUE(mesh.delete_volume(static_cast<const KMDataVolume*>(mesh.look_for_element(110))));
  EXPECT_EQ(mesh.look_for_node(10)->get_inverse_elem_count(KMDataElem_Volume), 3);
  ASSERT_NE(mesh.add_volume_and_id(10, 11, 12, 13, 110), nullptr);
  EXPECT_EQ(mesh.look_for_node(10)->get_inverse_elem_count(KMDataElem_Volume), 4);
  EXPECT_EQ(mesh.look_for_node(13)->get_inverse_elem_count(KMDataElem_Volume), 4);
}

TEST(MeshVaultStorage, FailedAddersAndIdentifiers) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, hexCorners());
  const int before = mesh.get_element_id_factory()->get_highest_id();
  // A failed volume addition gives its drawn identifier back; a failed face skips one.
  EXPECT_EQ(mesh.add_volume(n[0], n[1], n[2], nullptr), nullptr);
  EXPECT_EQ(mesh.add_face(n[0], n[1], nullptr), nullptr);
  const KMDataFace* f = mesh.add_face(n[0], n[1], n[2]);
  EXPECT_EQ(f->get_id(), before + 2);
  // A face with a taken identifier leaves set, tally and inverse lists as they were.
  EXPECT_EQ(mesh.add_face_and_id(n[3], n[4], n[5], int(f->get_id())), nullptr);
  EXPECT_EQ(mesh.get_number_of_faces(), 1);
  EXPECT_EQ(n[3]->get_inverse_elem_count(KMDataElem_All), 0);
  // Polygons of fewer than three nodes and polyhedra whose counts do not add up are refused.
  EXPECT_EQ(mesh.add_poly_face({n[0], n[1]}), nullptr);
  EXPECT_EQ(mesh.add_poly_face({}), nullptr);
  EXPECT_EQ(mesh.add_poly_volume({n[0], n[1], n[2], n[3]}, {3, 3}), nullptr);
  EXPECT_EQ(mesh.add_poly_volume({n[0], n[1], n[2], n[0], n[1], n[3]}, {3, 2, 1}), nullptr);
  EXPECT_EQ(mesh.add_poly_volume({}, {}), nullptr);
  EXPECT_EQ(mesh.get_mesh_info().nbPolygons + mesh.get_mesh_info().nbPolyhedrons, 0);
  // Unknown node counts.
  EXPECT_EQ(mesh.add_volume_by_nodes({n[0], n[1], n[2], n[3], n[4], n[5], n[6]}), nullptr);
  // Faces on edges and volumes on faces need the seed modes.
  const KMDataEdge* e1 = mesh.add_edge(n[0], n[1]);
  EXPECT_EQ(mesh.add_face(e1, e1, e1), nullptr);
  EXPECT_EQ(mesh.add_volume(f, f, f, f), nullptr);
}

TEST(MeshVaultStorage, RemovalCascades) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 2}});
  const KMDataFace* t1 = mesh.add_face(n[0], n[1], n[2]);
  mesh.add_face(n[1], n[3], n[2]);
  mesh.add_edge(n[1], n[2]);
  // Removing a node takes every element on it and the node; the others stay even if free.
  std::list<const KMDataMeshElem*> elems, nodes;
  ASSERT_TRUE(mesh.delete_element(n[1], elems, nodes, false));
  EXPECT_EQ(elems.size(), 3u);
  EXPECT_EQ(nodes.size(), 1u);
  EXPECT_EQ(mesh.get_number_of_nodes(), 4);
  EXPECT_EQ(mesh.get_num_elements(), 0);
  EXPECT_TRUE(n[0]->is_inverse_elem_empty());
  EXPECT_EQ(mesh.look_for_node(2), nullptr);
  (void)t1;

  // A face with its children takes the nodes only it used; without, only the face goes.
  const KMDataMeshNode* a = mesh.add_node(5, 0, 0);
  const int aId = int(a->get_id());
  const KMDataFace* f = mesh.add_face(n[0], n[2], a);
  mesh.add_edge(n[0], n[2]);
  EXPECT_TRUE(mesh.delete_element(f, true));
  EXPECT_EQ(mesh.look_for_node(aId), nullptr);
  EXPECT_EQ(mesh.get_number_of_nodes(), 4);
  const KMDataFace* g = mesh.add_face(n[0], n[2], n[3]);
  EXPECT_TRUE(mesh.delete_element(g, false));
  EXPECT_EQ(mesh.get_number_of_nodes(), 4);
  EXPECT_EQ(mesh.get_number_of_faces(), 0);

  // Removing a ball takes every element on the ball's node.
  // The ball's node goes with them (nothing else uses it); the edge's other node stays.
  const int edgesBefore = mesh.get_number_of_edges();
  const KMDataBall* b = mesh.add_ball_and_id(n[3], 50);
  mesh.add_edge(n[3], n[0]);
  const int n3 = int(n[3]->get_id());
  ASSERT_TRUE(mesh.delete_element(b, true));
  EXPECT_EQ(mesh.get_balls_count(), 0);
  EXPECT_EQ(mesh.get_number_of_edges(), edgesBefore);
  EXPECT_EQ(mesh.look_for_node(n3), nullptr);
  EXPECT_EQ(mesh.look_for_node(int(n[0]->get_id())), n[0]);

  // Removing a polyhedron lowers the polyhedron tally.
  const auto h = addNodes(mesh, hexCorners());
  std::vector<const KMDataMeshNode*> rows;
  for (int i : hexFaceRows()) rows.push_back(h[std::size_t(i)]);
  const KMDataVolume* ph = mesh.add_poly_volume(rows, {4, 4, 4, 4, 4, 4});
  const KMDataFace* poly = mesh.add_poly_face({h[0], h[1], h[2], h[3]});
  EXPECT_TRUE(mesh.delete_volume(ph));
  EXPECT_EQ(mesh.get_mesh_info().nbPolyhedrons, 0);
  EXPECT_EQ(mesh.get_mesh_info().nbPolygons, 1);
  EXPECT_TRUE(mesh.delete_face(poly));

  // An element this storage does not hold is refused, tallies kept.
  KMDataMeshHub other;
  const auto on = addNodes(other, tetCorners());
  const KMDataFace* foreign = other.add_face(on[0], on[1], on[2]);
  const int faces = mesh.get_number_of_faces();
  EXPECT_FALSE(mesh.delete_element(foreign, true));
  EXPECT_FALSE(mesh.delete_node(on[0]));
  EXPECT_FALSE(mesh.RemoveFreeElement(foreign));
  KMDataMeshNode loose(0, 0, 0);
  EXPECT_FALSE(mesh.delete_node(&loose));
  EXPECT_EQ(mesh.get_number_of_faces(), faces);
  EXPECT_EQ(other.get_number_of_faces(), 1);
}

TEST(MeshVaultStorage, RemoveFreeElement) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, tetCorners());
  const KMDataFace* f = mesh.add_face(n[0], n[1], n[2]);
  EXPECT_FALSE(mesh.RemoveFreeElement(n[0]));  // still used
  EXPECT_EQ(mesh.get_number_of_nodes(), 4);
  EXPECT_TRUE(mesh.RemoveFreeElement(f));
  EXPECT_EQ(mesh.get_number_of_nodes(), 4);
  EXPECT_TRUE(n[0]->is_inverse_elem_empty());
  EXPECT_TRUE(mesh.RemoveFreeElement(n[0]));
  EXPECT_EQ(mesh.get_number_of_nodes(), 3);
}

TEST(MeshVaultStorage, ChildStoragesShareIdentifiersAndClear) {
  KMDataMeshHub mesh;
  KMDataMeshHub* child = mesh.add_submesh();
  EXPECT_EQ(mesh.get_submesh_count(), 1);
  const auto pn = addNodes(mesh, tetCorners());
  const auto cn = addNodes(*child, tetCorners());
  EXPECT_EQ(cn[0]->get_id(), 5);
  const KMDataVolume* cv = child->add_volume_by_nodes(cn);
  mesh.add_volume_by_nodes(pn);
  EXPECT_EQ(mesh.look_for_element(int(cv->get_id())), cv);
  // A child cannot renumber: the generators are its parent's.
  EXPECT_FALSE(child->renumber_all(true, 1, 1));
  EXPECT_EQ(cn[0]->get_id(), 5);
  // Clearing a child releases only its identifiers.
  child->Clear();
  EXPECT_EQ(child->get_number_of_nodes(), 0);
  EXPECT_EQ(mesh.get_number_of_nodes(), 4);
  EXPECT_EQ(mesh.look_for_node(5), nullptr);
  EXPECT_NE(mesh.look_for_node(4), nullptr);
  // Clearing the parent empties the children once.
  addNodes(*child, tetCorners());
  mesh.Clear();
  EXPECT_EQ(child->get_number_of_nodes(), 0);
  EXPECT_EQ(mesh.get_number_of_nodes(), 0);
  EXPECT_EQ(mesh.get_submesh_count(), 1);
  EXPECT_EQ(mesh.add_node(0, 0, 0)->get_id(), 1);
  EXPECT_TRUE(child->delete_from_ancestor());
  EXPECT_EQ(mesh.get_submesh_count(), 0);
  EXPECT_FALSE(mesh.delete_from_ancestor());
  delete child;
}

TEST(MeshVaultStorage, Renumbering) {
  KMDataMeshHub mesh;
  const KMDataMeshNode* a = mesh.add_node_and_id(0, 0, 0, 5);
  const KMDataMeshNode* b = mesh.add_node_and_id(0, 0, 0, 9);
  const KMDataMeshNode* c = mesh.add_node_and_id(0, 0, 0, 2);
  ASSERT_TRUE(mesh.renumber_all(true, 1, 1));
  EXPECT_EQ(c->get_id(), 1);
  EXPECT_EQ(a->get_id(), 2);
  EXPECT_EQ(b->get_id(), 3);
  EXPECT_EQ(mesh.look_for_node(3), b);
  const KMDataMeshNode* d = mesh.add_node(0, 0, 0);
  EXPECT_EQ(d->get_id(), 4);
  // Starts and steps that leave the positive 32-bit range are refused.
  EXPECT_FALSE(mesh.renumber_all(true, 0, 1));
  EXPECT_FALSE(mesh.renumber_all(true, 5, -2));
  EXPECT_FALSE(mesh.renumber_all(true, INT_MAX - 1, 1));
  EXPECT_FALSE(mesh.renumber_all(true, 1, INT_MAX));
  EXPECT_EQ(c->get_id(), 1);
  ASSERT_TRUE(mesh.renumber_all(true, 10, -3));
  EXPECT_EQ(c->get_id(), 10);
  EXPECT_EQ(mesh.look_for_node(1), d);
  EXPECT_EQ(mesh.add_node(0, 0, 0)->get_id(), 2);
}

TEST(MeshVaultStorage, ReplacingNodes) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, hexCorners());
  const KMDataFace* t = mesh.add_face(n[0], n[1], n[2]);
  const KMDataMeshNode* four[4] = {n[0], n[1], n[5], n[4]};
  ASSERT_TRUE(mesh.modify_elem_nodes(t, four, 4));
  EXPECT_EQ(mesh.get_mesh_info().nbTriangles, 0);
  EXPECT_EQ(mesh.get_mesh_info().nbQuadrangles, 1);
  EXPECT_TRUE(n[2]->is_inverse_elem_empty());
  EXPECT_EQ(n[5]->get_inverse_elem_count(KMDataElem_Face), 1);
  const KMDataMeshNode* five[5] = {n[0], n[1], n[2], n[3], n[4]};
  EXPECT_FALSE(mesh.modify_elem_nodes(t, five, 5));
  EXPECT_EQ(mesh.get_mesh_info().nbQuadrangles, 1);
  EXPECT_EQ(t->get_number_of_nodes(), 4);
  const KMDataMeshNode* withNull[3] = {n[0], nullptr, n[2]};
  EXPECT_FALSE(mesh.modify_elem_nodes(t, withNull, 3));
  // A quadratic edge takes three nodes, a linear one two.
  const KMDataEdge* q = mesh.add_edge(n[0], n[1], n[2]);
  const KMDataMeshNode* two[2] = {n[0], n[1]};
  EXPECT_FALSE(mesh.modify_elem_nodes(q, two, 2));
  const KMDataMeshNode* three[3] = {n[3], n[4], n[5]};
  EXPECT_TRUE(mesh.modify_elem_nodes(q, three, 3));
  EXPECT_EQ(q->get_mesh_node(2), n[5]);
  EXPECT_FALSE(mesh.modify_polyhedron_nodes(q, {}, {}));
}

TEST(MeshVaultStorage, SeedModesBuildOnEdgesAndFaces) {
  KMDataMeshHub mesh;
  mesh.set_seed_edges(true);
  mesh.set_seed_faces(true);
  const auto n = addNodes(mesh, tetCorners());
  const KMDataVolume* v = mesh.add_volume_by_nodes(n);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->get_number_of_faces(), 4);
  EXPECT_EQ(mesh.get_number_of_faces(), 4);  // made on the way, without identifiers
  EXPECT_EQ(count(mesh.get_faces_iterator()), 0);
  EXPECT_EQ(mesh.add_face(n[0], n[1], n[2], n[3], n[0], n[1]), nullptr);
  EXPECT_EQ(mesh.add_poly_face({n[0], n[1], n[2]}), nullptr);
  mesh.Clear();
  EXPECT_EQ(mesh.get_number_of_faces(), 0);
  EXPECT_EQ(mesh.get_number_of_edges(), 0);
}

// In the seed-faces mode a volume is built on its faces and counted by their number (five
// faces: a pyramid, as the volume reports itself): its removal takes it off the same count, so
// that no count is left behind or goes below zero.
TEST(MeshVaultStorage, VolumesOnFacesLeaveTheCountTheyWereAddedTo) {
  for (const auto& corners : {tetCorners(), pyramidCorners(), pentaCorners(), hexCorners()}) {
    SCOPED_TRACE(corners.size());
    KMDataMeshHub mesh;
    mesh.set_seed_faces(true);
    const KMDataVolume* v = mesh.add_volume_by_nodes(addNodes(mesh, corners));
    ASSERT_NE(v, nullptr);
    const KMDataMeshInfo& info = mesh.get_mesh_info();
    EXPECT_EQ(info.get_entity_count(v->GetEntityType()), 1);
    ASSERT_TRUE(mesh.delete_volume(v));
    for (KMDataEntityType t : {KMDataEntity_Tetrahedron, KMDataEntity_Pyramid, KMDataEntity_Pentahedron,
                               KMDataEntity_Hexahedron})
      EXPECT_EQ(info.get_entity_count(t), 0) << t;
    EXPECT_EQ(mesh.get_volumes_count(), 0);
  }
}

namespace {
template <class IT>
std::vector<long> idsOf(IT it) {
  std::vector<long> ids;
  while (it && it->more()) ids.push_back(it->next()->get_id());
  return ids;
}
}  // namespace

// A top-level storage walks each kind by ascending identifier (the far ones last), whatever
// the order of adding, and knows its members by identifier: after renumbering, through a
// look-alike that carries a member's identifier, and for a member of another storage.
TEST(MeshVaultStorage, KindsComeByIdentifierAndMembersByTheirTable) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, hexCorners());
  ASSERT_NE(mesh.add_face_and_id(1, 2, 3, 9), nullptr);
  ASSERT_NE(mesh.add_volume_and_id(1, 2, 3, 5, 4), nullptr);
  ASSERT_NE(mesh.add_edge_and_id(1, 2, 7), nullptr);
  ASSERT_NE(mesh.add_face_and_id(5, 6, 7, 8, 3000000), nullptr);  // far beyond the others
  ASSERT_NE(mesh.add_face_and_id(2, 3, 4, 2), nullptr);
  ASSERT_NE(mesh.add_ball_and_id(8, 5), nullptr);
  ASSERT_NE(mesh.add_volume_and_id(2, 3, 4, 6, 1), nullptr);
  EXPECT_EQ(idsOf(mesh.get_faces_iterator()), (std::vector<long>{2, 9, 3000000}));
  EXPECT_EQ(idsOf(mesh.get_volumes_iterator()), (std::vector<long>{1, 4}));
  EXPECT_EQ(idsOf(mesh.get_edges_iterator()), (std::vector<long>{7}));
  EXPECT_EQ(idsOf(mesh.get_ball_iterator()), (std::vector<long>{5}));
  EXPECT_EQ(idsOf(mesh.get_elem0d_iterator()), (std::vector<long>{}));
  EXPECT_EQ(idsOf(mesh.get_nodes_iterator()), (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(mesh.get_num_elements(), 7);

  const KMDataMeshElem* far = mesh.look_for_element(3000000);
  ASSERT_TRUE(mesh.renumber_all(false, 10, 10));
  EXPECT_EQ(far->get_id(), 70);
  EXPECT_EQ(idsOf(mesh.get_faces_iterator()), (std::vector<long>{20, 60, 70}));
  EXPECT_TRUE(mesh.contain_elem(far));
  EXPECT_TRUE(mesh.delete_face(static_cast<const KMDataFace*>(far)));
  EXPECT_EQ(idsOf(mesh.get_faces_iterator()), (std::vector<long>{20, 60}));

  KMDataMeshNode lookalike(0, 0, 0);
  lookalike.set_id(3);
  EXPECT_FALSE(mesh.contain_elem(&lookalike));
  EXPECT_FALSE(mesh.delete_node(&lookalike));
  KMDataMeshHub other;
  const auto on = addNodes(other, tetCorners());
  const KMDataFace* foreign = other.add_face_and_id(1, 2, 3, 20);  // the identifier of ours
  EXPECT_FALSE(mesh.delete_face(foreign));
  const KMDataMeshNode* m[4] = {n[0], n[1], n[2], n[3]};
  EXPECT_FALSE(mesh.modify_elem_nodes(foreign, m, 4));
  EXPECT_EQ(mesh.get_number_of_faces(), 2);
  EXPECT_EQ(other.get_number_of_faces(), 1);
}

// Elements of every kind removed while an iterator over them runs, the one just returned as
// well as ones still ahead (near and far identifiers), are never returned afterwards.
TEST(MeshVaultStorage, ElementIterationSurvivesRemovalOnTheWay) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, hexCorners());
  for (int id = 1; id <= 40; ++id) ASSERT_NE(mesh.add_face_and_id(1 + id % 5, 2 + id % 5, 3 + id % 5, id), nullptr);
  ASSERT_NE(mesh.add_face_and_id(1, 2, 3, 90000001), nullptr);
  ASSERT_NE(mesh.add_volume_and_id(1, 2, 3, 5, 45), nullptr);
  std::vector<long> seen;
  for (KMDataFaceIteratorPtr it = mesh.get_faces_iterator(); it->more();) {
    const KMDataFace* f = it->next();
    const long id = f->get_id();
    seen.push_back(id);
    if (id % 10 == 0) {
      EXPECT_TRUE(mesh.delete_face(f));
      if (const KMDataMeshElem* ahead = mesh.look_for_element(int(id + 1))) {
        EXPECT_TRUE(mesh.delete_face(static_cast<const KMDataFace*>(ahead)));
      }
    }
  }
  for (long gone : {11L, 21L, 31L}) EXPECT_EQ(std::count(seen.begin(), seen.end(), gone), 0);
  EXPECT_EQ(seen.size(), 41u - 3u);
  EXPECT_EQ(seen.back(), 90000001);
  EXPECT_EQ(mesh.get_number_of_faces(), 41 - 7);
  EXPECT_EQ(idsOf(mesh.get_volumes_iterator()), (std::vector<long>{45}));
}

// The identifiers far beyond the others, in their table of their own, take the same changes
// on the way: a walk that removes every far member still ahead of it (the one it stands on
// included) ends there, and one whose additions draw the far members into the array returns
// each once.
TEST(MeshVaultStorage, IterationSurvivesChangesOfFarIdentifiers) {
  struct Case {
    const char* name;
    bool nodes;  // walk the nodes (else the faces)
    bool add;    // add near members when the first far one comes (else remove the far ones)
  };
  for (const Case& c : {Case{"faces, removed", false, false}, Case{"nodes, removed", true, false},
                        Case{"faces, drawn into the array", false, true},
                        Case{"nodes, drawn into the array", true, true}}) {
    SCOPED_TRACE(c.name);
    KMDataMeshHub mesh;
    addNodes(mesh, hexCorners());
    ASSERT_NE(mesh.add_face_and_id(1, 2, 3, 1), nullptr);
    std::vector<int> far;
    for (int k = 0; k < 24; ++k) far.push_back(c.add ? 5000 + 40 * k : 60000000 + 1000 * k);
    for (int id : far) {
      if (c.nodes) {
        ASSERT_NE(mesh.add_node_and_id(id, 0, 0, id), nullptr);
      } else {
        ASSERT_NE(mesh.add_face_and_id(5, 6, 7, id), nullptr);
      }
    }
    const KMDataMeshElemIDGen* table =
        c.nodes ? mesh.get_node_id_factory() : mesh.get_element_id_factory();
    ASSERT_LT(table->dense_size(), 5000u);  // the far ones are not in the array
    auto look = [&](int id) -> const KMDataMeshElem* {
      return c.nodes ? static_cast<const KMDataMeshElem*>(mesh.look_for_node(id))
                     : mesh.look_for_element(id);
    };
    KMDataElemIteratorPtr it =
        c.nodes ? KMDataElemIteratorPtr(new KMDataCastIterator<const KMDataMeshElem*, const KMDataMeshNode*>(
                      mesh.get_nodes_iterator()))
                : KMDataElemIteratorPtr(new KMDataCastIterator<const KMDataMeshElem*, const KMDataFace*>(
                      mesh.get_faces_iterator()));
    std::vector<long> seen;
    bool changed = false;
    while (it->more()) {
      const KMDataMeshElem* e = it->next();
      ASSERT_NE(e, nullptr);
      seen.push_back(e->get_id());
      if (changed || e->get_id() < far.front()) continue;
      changed = true;
      if (c.add) {
        for (int id = 1; id <= far.back() + 10; ++id) {
          if (look(id)) continue;
          if (c.nodes) {
            ASSERT_NE(mesh.add_node_and_id(0, id, 0, id), nullptr);
          } else {
            ASSERT_NE(mesh.add_face_and_id(1, 2, 4, id), nullptr);
          }
        }
      } else {
        for (int id : far) {
          if (const KMDataMeshElem* ahead = look(id)) {
            if (c.nodes) {
              EXPECT_TRUE(mesh.delete_node(static_cast<const KMDataMeshNode*>(ahead)));
            } else {
              EXPECT_TRUE(mesh.delete_face(static_cast<const KMDataFace*>(ahead)));
            }
          }
        }
      }
    }
    ASSERT_TRUE(changed);
    std::set<long> distinct(seen.begin(), seen.end());
    EXPECT_EQ(distinct.size(), seen.size());
    for (int id : c.add ? far : std::vector<int>{})
      EXPECT_EQ(std::count(seen.begin(), seen.end(), long(id)), 1) << id;
    if (!c.add) {
      EXPECT_EQ(seen.size(), c.nodes ? 8u + 1u : 1u + 1u);
      EXPECT_EQ(c.nodes ? mesh.get_number_of_nodes() : mesh.get_number_of_faces(), c.nodes ? 8 : 1);
    }
  }
}

// A child storage shares the tables but not its members: the parent neither walks, counts nor
// removes them, the child walks its own nodes only, and clearing or destroying the parent
// frees every object once.
TEST(MeshVaultStorage, ParentAndChildKeepTheirOwnMembers) {
  auto mesh = std::make_unique<KMDataMeshHub>();
  KMDataMeshHub* child = mesh->add_submesh();
  KMDataMeshHub* grandchild = child->add_submesh();
  const auto pn = addNodes(*mesh, tetCorners());
  const auto cn = addNodes(*child, tetCorners());
  const auto gn = addNodes(*grandchild, tetCorners());
  const KMDataVolume* pv = mesh->add_volume_by_nodes(pn);
  const KMDataVolume* cv = child->add_volume_by_nodes(cn);
  const KMDataFace* gf = grandchild->add_face(gn[0], gn[1], gn[2]);
  EXPECT_EQ(idsOf(mesh->get_nodes_iterator()), (std::vector<long>{1, 2, 3, 4}));
  EXPECT_EQ(idsOf(mesh->get_volumes_iterator()), (std::vector<long>{pv->get_id()}));
  EXPECT_EQ(idsOf(mesh->get_faces_iterator()), (std::vector<long>{}));
  EXPECT_EQ(mesh->get_num_elements(), 1);
  std::vector<long> childNodes = idsOf(child->get_nodes_iterator());
  std::sort(childNodes.begin(), childNodes.end());
  EXPECT_EQ(childNodes, (std::vector<long>{5, 6, 7, 8}));
  EXPECT_FALSE(mesh->delete_volume(cv));
  EXPECT_FALSE(mesh->delete_face(gf));
  EXPECT_FALSE(mesh->delete_node(cn[0]));
  EXPECT_FALSE(mesh->RemoveFreeElement(gn[3]));
  EXPECT_TRUE(grandchild->RemoveFreeElement(gn[3]));
  EXPECT_TRUE(mesh->contain_elem(pn[0]));
  EXPECT_FALSE(mesh->contain_elem(cn[0]));
  EXPECT_TRUE(child->delete_volume(cv));
  EXPECT_EQ(child->get_volumes_count(), 0);
  EXPECT_EQ(mesh->get_volumes_count(), 1);
  // Clearing the parent frees the child's members and its own once each; the parent is then
  // refilled and destroyed with a child that holds members again.
  mesh->Clear();
  EXPECT_EQ(mesh->look_for_node(1), nullptr);
  EXPECT_EQ(grandchild->get_number_of_faces(), 0);
  const auto again = addNodes(*grandchild, tetCorners());
  grandchild->add_volume_by_nodes(again);
  addNodes(*mesh, hexCorners());
  EXPECT_EQ(idsOf(mesh->get_nodes_iterator()), (std::vector<long>{5, 6, 7, 8, 9, 10, 11, 12}));
  mesh.reset();
}

// In the seed modes the edges and faces made on the way carry no identifier: the top-level
// storage keeps them apart, removes them with what they were made for and frees them.
TEST(MeshVaultStorage, SeedElementsWithoutIdentifierAreHeldAndRemoved) {
  KMDataMeshHub mesh;
  mesh.set_seed_edges(true);
  const auto n = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  const KMDataFace* a = mesh.add_face(n[0], n[1], n[2]);
  const KMDataFace* b = mesh.add_face(n[1], n[3], n[2]);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(mesh.get_number_of_edges(), 5);  // the shared edge once
  EXPECT_EQ(idsOf(mesh.get_edges_iterator()), (std::vector<long>{}));
  const KMDataEdge* shared = KMDataMeshHub::look_for_edge(n[1], n[2]);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->get_id(), -1);
  EXPECT_TRUE(mesh.contain_elem(n[1]));
  std::list<const KMDataMeshElem*> elems, nodes;
  ASSERT_TRUE(mesh.delete_element(a, elems, nodes, true));
  EXPECT_EQ(mesh.get_number_of_faces(), 1);
  EXPECT_EQ(mesh.get_number_of_edges(), 5);  // each of a's nodes has its edges still
  EXPECT_EQ(KMDataMeshHub::look_for_edge(n[1], n[2]), shared);
  EXPECT_FALSE(mesh.RemoveFreeElement(shared));  // not outside the seed modes
  // A node takes the face on it and the edges of that face on the node.
  ASSERT_TRUE(mesh.delete_element(n[3], elems, nodes, true));
  EXPECT_EQ(mesh.get_number_of_faces(), 0);
  EXPECT_EQ(mesh.get_number_of_edges(), 3);
  EXPECT_EQ(KMDataMeshHub::look_for_edge(n[1], n[3]), nullptr);
  EXPECT_EQ(KMDataMeshHub::look_for_edge(n[1], n[2]), shared);
  EXPECT_EQ(mesh.get_num_elements(), 3);
  mesh.Clear();
  EXPECT_EQ(mesh.get_num_elements(), 0);
}

namespace {

// Every node and element of a storage as identifiers: per element its kind and nodes, per
// node its coordinates and inverse list, all by ascending identifier.
struct Snapshot {
  std::vector<std::vector<long>> elements, nodes;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const KMDataMeshHub& mesh) {
  Snapshot s;
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    std::vector<long> row{e->get_id(), long(e->get_element_type()), long(e->GetEntityType())};
    for (KMDataNodeIteratorPtr n = e->get_nodes_iter(); n->more();) row.push_back(n->next()->get_id());
    s.elements.push_back(row);
  }
  for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(); it->more();) {
    const KMDataMeshNode* n = it->next();
    std::vector<long> row{n->get_id(), long(n->X()), long(n->Y()), long(n->Z())};
    for (const KMDataMeshElem* e : n->get_inverse_elements()) row.push_back(e->get_id());
    s.nodes.push_back(row);
  }
  auto byId = [](const std::vector<long>& a, const std::vector<long>& b) { return a[0] < b[0]; };
  std::sort(s.elements.begin(), s.elements.end(), byId);
  std::sort(s.nodes.begin(), s.nodes.end(), byId);
  return s;
}

// A mixed mesh on a grid of side x side x side nodes: nodes that list elements before the
// build, a node far beyond the others, every kind of element (some naming a node twice, some
// refused), a removal and a change of nodes half-way, within a bulk build or one by one.
// How buildMixed adds: one by one, in a bulk build one by one, or in a bulk build in runs of
// one kind through add_elements_in_bulk (falling back to one by one, as the readers do).
enum class Adding { OneByOne, Bulk, BulkRuns };

// Collects consecutive elements of one kind and node count and adds them as a run.
class RunAdder {
 public:
  RunAdder(KMDataMeshHub& mesh, bool runs) : myMesh(mesh), myRuns(runs) {}
  ~RunAdder() { flush(); }
  void add(KMDataElemType kind, std::vector<int> nodes, int id) {
    if (!myRuns) return addOne(kind, nodes, id);
    if (kind != myKind || nodes.size() != myCount) flush();
    myKind = kind;
    myCount = nodes.size();
    myNodes.insert(myNodes.end(), nodes.begin(), nodes.end());
    myIds.push_back(id);
  }
  void flush() {
    if (myIds.empty()) return;
    if (!myMesh.add_elements_in_bulk(myKind, int(myCount), myNodes, myIds))
      for (std::size_t i = 0; i < myIds.size(); ++i)
        addOne(myKind, std::vector<int>(myNodes.begin() + long(i * myCount), myNodes.begin() + long((i + 1) * myCount)),
               myIds[i]);
    myNodes.clear();
    myIds.clear();
  }

 private:
  void addOne(KMDataElemType kind, const std::vector<int>& n, int id) {
    if (kind == KMDataElem_Volume) {
      myMesh.add_volume_by_ids(n, id);
      return;
    }
    switch (n.size()) {
      case 3: myMesh.add_face_and_id(n[0], n[1], n[2], id); break;
      case 4: myMesh.add_face_and_id(n[0], n[1], n[2], n[3], id); break;
      case 6: myMesh.add_face_and_id(n[0], n[1], n[2], n[3], n[4], n[5], id); break;
      case 8: myMesh.add_face_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], id); break;
      default: FAIL() << "no face of " << n.size() << " nodes";
    }
  }
  KMDataMeshHub& myMesh;
  bool myRuns;
  KMDataElemType myKind = KMDataElem_All;
  std::size_t myCount = 0;
  std::vector<int> myNodes, myIds;
};

void buildMixed(KMDataMeshHub& mesh, Adding adding, int side = 4, bool hexes = true) {
  const bool bulk = adding != Adding::OneByOne;
  RunAdder runs(mesh, adding == Adding::BulkRuns);
  auto at = [side](int i, int j, int k) { return 1 + i + side * j + side * side * k; };
  for (int k = 0; k < side; ++k)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) mesh.add_node_and_id(i, j, k, at(i, j, k));
  mesh.add_node_and_id(9, 9, 9, 5000000);
  // Listed before the build; with hexahedra its identifier is one a run of volumes then meets.
  mesh.add_edge_and_id(1, 2, hexes ? 500 : 5000001);
  std::unique_ptr<KMDataMeshHub::BulkBuild> scope;
  if (bulk) scope = std::make_unique<KMDataMeshHub::BulkBuild>(mesh);
  mesh.reserve(side * side * side + 1, 0, 100, 6 * side * side * side);
  int id = 1;
  for (int k = 0; k + 1 < side; ++k)
    for (int j = 0; j + 1 < side; ++j)
      for (int i = 0; i + 1 < side; ++i) {
        const int c[8] = {at(i, j, k),         at(i + 1, j, k),         at(i + 1, j + 1, k),
                          at(i, j + 1, k),     at(i, j, k + 1),         at(i + 1, j, k + 1),
                          at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
        if (hexes && (i + j + k) % 3 == 0) {
          runs.add(KMDataElem_Volume, {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}, id++);
        } else {
          for (const auto& t : {std::array<int, 4>{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}})
            runs.add(KMDataElem_Volume, {c[t[0]], c[t[1]], c[t[2]], c[t[3]]}, id++);
        }
        if (i == 1 && j == 1 && k == 0) {
          // Half-way: a removal and a change of nodes, then more of the same.
          runs.flush();
          mesh.delete_volume(static_cast<const KMDataVolume*>(mesh.look_for_element(3)));
          const KMDataMeshNode* four[4] = {mesh.look_for_node(1), mesh.look_for_node(2),
                                           mesh.look_for_node(6), mesh.look_for_node(5000000)};
          mesh.modify_elem_nodes(mesh.look_for_element(1), four, 4);
        }
      }
  runs.add(KMDataElem_Face, {1, 2, 1, 2}, id++);             // a node named twice
  runs.add(KMDataElem_Face, {1, 2, 3}, id++);
  runs.add(KMDataElem_Face, {1, 2, 6, 5, 3, 7}, id++);       // quadratic triangle
  runs.add(KMDataElem_Face, {1, 2, 3, 4, 5, 6, 7, 8}, id++); // quadratic quadrangle
  runs.flush();
  mesh.add_edge_and_id(2, 5000000, id++);                   // on the far node
  mesh.add_edge_and_id(3, 4, 8, id++);                      // quadratic edge
  EXPECT_EQ(mesh.add_edge_and_id(3, 4, 1), nullptr);        // identifier taken
  EXPECT_EQ(mesh.add_face_and_id(1, 2, 4000000, id), nullptr);  // no such node
  mesh.add_ball_and_id(64, id++);
  mesh.add_poly_face_and_id({1, 2, 3, 4, 5}, id++);
  std::vector<int> rows;
  for (int r : hexFaceRows()) rows.push_back(at(r & 1 ? 1 : 0, r & 2 ? 1 : 0, r & 4 ? 1 : 0));
  mesh.add_poly_volume_and_id(rows, {4, 4, 4, 4, 4, 4}, id++);
  runs.add(KMDataElem_Volume, {1, 2, 4, 17, 5, 6, 7, 8, 9, 10}, id++);  // quadratic tetrahedron
  runs.add(KMDataElem_Volume, {1, 2, at(2, 3, 3), at(3, 3, 3)}, id++);   // on the grid's last corner
  runs.add(KMDataElem_Volume, {5000000, 2, 4, 17}, 200000);  // far identifier and far node
  runs.flush();
  if (scope) scope->finish();
}

}  // namespace

// A bulk build gives what adding one by one gives: the same elements with the same nodes, and
// every node's inverse list in the same order; the lists then grow, shrink and iterate as any
// other, and the storage is cleared and refilled.
TEST(MeshVaultStorage, BulkBuildEqualsAddingOneByOne) {
  KMDataMeshHub single, bulk, runs;
  buildMixed(single, Adding::OneByOne);
  buildMixed(bulk, Adding::Bulk);
  buildMixed(runs, Adding::BulkRuns);
  EXPECT_FALSE(bulk.in_bulk());
  const Snapshot expected = snapshot(single);
  ASSERT_GT(expected.elements.size(), 100u);
  EXPECT_EQ(snapshot(bulk), expected);
  EXPECT_EQ(snapshot(runs), expected);
  for (const KMDataMeshHub* m : {&bulk, &runs}) {
    const KMDataMeshInfo &got = m->get_mesh_info(), &want = single.get_mesh_info();
    EXPECT_EQ(got.nbTetras, want.nbTetras);
    EXPECT_EQ(got.nbHexas, want.nbHexas);
    EXPECT_EQ(got.nbQuadTriangles, want.nbQuadTriangles);
    EXPECT_EQ(got.nbQuadQuadrangles, want.nbQuadQuadrangles);
    EXPECT_EQ(got.get_elements_count(KMDataElem_Volume), want.get_elements_count(KMDataElem_Volume));
    EXPECT_EQ(m->get_num_elements(), single.get_num_elements());
    EXPECT_EQ(m->get_min_elem_id(), single.get_min_elem_id());
    EXPECT_EQ(m->get_max_elem_id(), single.get_max_elem_id());
  }
  // Look-ups by nodes see the bulk's elements once it ended.
  EXPECT_NE(KMDataMeshHub::look_for_face(bulk.look_for_node(1), bulk.look_for_node(2),
                                         bulk.look_for_node(3)),
            nullptr);
  // Growing past the filled array, removing on the way, removing a node with all on it.
  for (KMDataMeshHub* m : {&single, &bulk, &runs}) {
    const KMDataMeshNode* centre = m->look_for_node(22);
    const int before = centre->get_inverse_elem_count(KMDataElem_All);
    for (int k = 0; k < 40; ++k) m->add_edge_and_id(22, 1 + k % 21, 1000 + k);
    EXPECT_EQ(centre->get_inverse_elem_count(KMDataElem_All), before + 40);
    for (KMDataElemIteratorPtr it = centre->get_inverse_elem_iter(KMDataElem_Volume); it->more();) {
      const KMDataMeshElem* v = it->next();
      if (v->get_id() % 2) m->delete_volume(static_cast<const KMDataVolume*>(v));
    }
    m->delete_node(m->look_for_node(43));
  }
  EXPECT_EQ(snapshot(bulk), snapshot(single));
  EXPECT_EQ(snapshot(runs), snapshot(single));
  bulk.Clear();
  EXPECT_EQ(bulk.get_number_of_nodes(), 0);
  KMDataMeshHub fresh;
  buildMixed(bulk, Adding::Bulk);
  buildMixed(fresh, Adding::OneByOne);
  EXPECT_EQ(snapshot(bulk), snapshot(fresh));
  runs.Clear();
  buildMixed(runs, Adding::BulkRuns);
  EXPECT_EQ(snapshot(runs), snapshot(fresh));
  // Large enough for the lists to be filled side by side (many chunks of elements, many
  // ranges of nodes) and for the runs to be made on several threads.
  KMDataMeshHub largeSingle, largeBulk, largeRuns;
  buildMixed(largeSingle, Adding::OneByOne, 24);
  buildMixed(largeBulk, Adding::Bulk, 24);
  buildMixed(largeRuns, Adding::BulkRuns, 24);
  ASSERT_GT(largeBulk.get_volumes_count(), 50000);
  const Snapshot largeExpected = snapshot(largeSingle);
  EXPECT_EQ(snapshot(largeBulk), largeExpected);
  EXPECT_EQ(snapshot(largeRuns), largeExpected);
  // Tetrahedra only: runs of tens of thousands, made on several threads.
  KMDataMeshHub tetSingle, tetRuns;
  buildMixed(tetSingle, Adding::OneByOne, 24, false);
  buildMixed(tetRuns, Adding::BulkRuns, 24, false);
  EXPECT_EQ(snapshot(tetRuns), snapshot(tetSingle));
  EXPECT_EQ(tetRuns.get_mesh_info().nbTetras, tetSingle.get_mesh_info().nbTetras);
}

// Blocks freed by one mesh serve the next mesh added in bulk: reading a mesh again after the
// last one was freed does not grow the pool.
TEST(MeshVaultStorage, BulkAddReusesFreedBlocks) {
  auto buildAndFree = [] {
    KMDataMeshHub mesh;
    buildMixed(mesh, Adding::BulkRuns, 16, false);
    ASSERT_GT(mesh.get_volumes_count(), 10000);
  };
  buildAndFree();
  const std::size_t reserved = KMDataElementPool::reserved_bytes();
  for (int k = 0; k < 3; ++k) buildAndFree();
  EXPECT_EQ(KMDataElementPool::reserved_bytes(), reserved);
}

// Adding in bulk refuses, with nothing added, what it cannot add as one by one would: the
// caller then adds one by one.
TEST(MeshVaultStorage, BulkAddRefusesWithNothingChanged) {
  struct Case {
    const char* what;
    KMDataElemType kind;
    int perElement;
    std::vector<int> nodes, ids;
    bool inBulk = true;
  };
  const std::vector<Case> cases = {
      {"outside a bulk build", KMDataElem_Volume, 4, {1, 2, 3, 4}, {10}, false},
      {"an identifier taken", KMDataElem_Volume, 4, {1, 2, 3, 4, 1, 2, 3, 5}, {7, 10}},
      {"identifiers not ascending", KMDataElem_Volume, 4, {1, 2, 3, 4, 1, 2, 3, 5}, {11, 10}},
      {"an identifier twice", KMDataElem_Volume, 4, {1, 2, 3, 4, 1, 2, 3, 5}, {10, 10}},
      {"an identifier below 1", KMDataElem_Face, 3, {1, 2, 3}, {0}},
      {"a far identifier", KMDataElem_Face, 3, {1, 2, 3, 1, 2, 4}, {10, 900000}},
      {"a node missing", KMDataElem_Face, 3, {1, 2, 3, 1, 2, 99}, {10, 11}},
      {"a count of nodes it does not take", KMDataElem_Volume, 7, {1, 2, 3, 4, 5, 6, 7}, {10}},
      {"an edge", KMDataElem_Edge, 2, {1, 2}, {10}},
      {"nodes not a whole number of elements", KMDataElem_Face, 3, {1, 2, 3, 4}, {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KMDataMeshHub mesh;
    for (int k = 1; k <= 8; ++k) mesh.add_node_and_id(k, k * k, 0, k);
    mesh.add_volume_and_id(1, 2, 3, 4, 7);
    const Snapshot before = snapshot(mesh);
    std::unique_ptr<KMDataMeshHub::BulkBuild> scope;
    if (c.inBulk) scope = std::make_unique<KMDataMeshHub::BulkBuild>(mesh);
    EXPECT_FALSE(mesh.add_elements_in_bulk(c.kind, c.perElement, c.nodes, c.ids));
    if (scope) scope->finish();
    EXPECT_EQ(snapshot(mesh), before);
    EXPECT_EQ(mesh.get_num_elements(), 1);
    EXPECT_EQ(mesh.get_max_elem_id(), 7);
  }
  // Nothing to add is no failure.
  KMDataMeshHub empty;
  KMDataMeshHub::BulkBuild scope(empty);
  EXPECT_TRUE(empty.add_elements_in_bulk(KMDataElem_Volume, 4, {}, {}));
  EXPECT_EQ(empty.get_num_elements(), 0);
}

// Scopes nest and end once; a child storage and the seed modes list every element at once; a
// scope left without finish() still ends the build.
TEST(MeshVaultStorage, BulkBuildScopes) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, tetCorners());
  {
    KMDataMeshHub::BulkBuild outer(mesh);
    {
      KMDataMeshHub::BulkBuild inner(mesh);
      mesh.add_volume_by_nodes(n);
      inner.finish();
    }
    EXPECT_TRUE(mesh.in_bulk());
    EXPECT_TRUE(n[0]->is_inverse_elem_empty());
    mesh.add_face(n[0], n[1], n[2]);
  }
  EXPECT_FALSE(mesh.in_bulk());
  EXPECT_EQ(n[0]->get_inverse_elem_count(KMDataElem_All), 2);
  EXPECT_EQ(n[3]->get_inverse_elem_count(KMDataElem_All), 1);
  mesh.end_bulk();  // nothing to end
  KMDataMeshHub* child = mesh.add_submesh();
  const auto cn = addNodes(*child, tetCorners());
  KMDataMeshHub seeds;
  seeds.set_seed_faces(true);
  const auto sn = addNodes(seeds, tetCorners());
  {
    KMDataMeshHub::BulkBuild a(*child), b(seeds);
    child->add_volume_by_nodes(cn);
    seeds.add_volume_by_nodes(sn);
    EXPECT_EQ(cn[0]->get_inverse_elem_count(KMDataElem_Volume), 1);
    EXPECT_NE(KMDataMeshHub::look_for_face(sn[0], sn[1], sn[2]), nullptr);
  }
}
