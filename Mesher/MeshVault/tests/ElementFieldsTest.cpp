// The bookkeeping fields of elements and the placements of nodes live beside the records (in
// side slots of the element pool, or keyed by address for objects outside it). These tests
// look for the faults such storage can have: values seen by the wrong element, values left
// behind for the next element at an address or identifier, races between threads that build
// meshes, and copies that lose or share values.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KMDataEdge.h"
#include "KMDataElementPool.h"
#include "KMDataFaceByNodes.h"
#include "KMDataFaceQuadByNodes.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMDataVolumeByNodes.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMDataVolumeQuadByNodes.h"

namespace {

// One field: its name, how to set it, how to read it, its default and a value to set.
struct Field {
  const char* name;
  std::function<void(const KMDataMeshElem&, long long)> set;
  std::function<long long(const KMDataMeshElem&)> get;
  long long unset;
  long long value;
};

const std::vector<Field>& fields() {
  static const std::vector<Field> f = {
      {"shape id", [](const KMDataMeshElem& e, long long v) { e.set_shape_id(int(v)); },
       [](const KMDataMeshElem& e) { return (long long)e.get_shape_id(); }, 0, 17},
      {"id in shape", [](const KMDataMeshElem& e, long long v) { e.set_id_in_shape(int(v)); },
       [](const KMDataMeshElem& e) { return (long long)e.get_id_in_shape(); }, -1, 0},
      {"component", [](const KMDataMeshElem& e, long long v) { e.set_component_id(int(v)); },
       [](const KMDataMeshElem& e) { return (long long)e.get_component_id(); }, -1, 4},
      {"shape tag", [](const KMDataMeshElem& e, long long v) { e.set_shape_tag(int(v)); },
       [](const KMDataMeshElem& e) { return (long long)e.get_shape_tag(); }, -1, 0},
      {"group", [](const KMDataMeshElem& e, long long v) { e.set_elem_group(int(v)); },
       [](const KMDataMeshElem& e) { return (long long)e.get_elem_group(); }, 0, 3},
      {"paired volume",
       [](const KMDataMeshElem& e, long long v) { e.set_paired_volume(std::uint64_t(v)); },
       [](const KMDataMeshElem& e) { return (long long)e.get_paired_volume(); }, 0,
       (1LL << 40) + 5},
      {"paired face",
       [](const KMDataMeshElem& e, long long v) { e.set_paired_face((unsigned short)v); },
       [](const KMDataMeshElem& e) { return (long long)e.get_paired_face(); }, 0, 65535},
      {"processor", [](const KMDataMeshElem& e, long long v) { e.set_processor_id(int(v)); },
       [](const KMDataMeshElem& e) { return (long long)e.get_processor_id(); }, -1, 2},
      {"subdomain", [](const KMDataMeshElem& e, long long v) { e.set_subdomain_id(int(v)); },
       [](const KMDataMeshElem& e) { return (long long)e.get_subdomain_id(); }, -1, -7},
      {"primary",
       [](const KMDataMeshElem& e, long long v) { const_cast<KMDataMeshElem&>(e).setPrimary(v); },
       [](const KMDataMeshElem& e) { return (long long)e.isPrimary(); }, 0, 1},
  };
  return f;
}

// A value for field `f` of element number `k` that differs from the default.
long long valueFor(const Field& f, long long k) {
  if (std::string(f.name) == "primary") return 1;
  if (std::string(f.name) == "paired face") return 1 + k % 65000;
  return f.unset + 1 + k % 100000;
}

void setAll(const KMDataMeshElem& e, long long k) {
  for (const Field& f : fields()) f.set(e, valueFor(f, k));
}

void expectAll(const KMDataMeshElem& e, long long k, const std::string& where) {
  for (const Field& f : fields()) EXPECT_EQ(f.get(e), valueFor(f, k)) << where << ": " << f.name;
}

void expectUnset(const KMDataMeshElem& e, const std::string& where) {
  for (const Field& f : fields()) EXPECT_EQ(f.get(e), f.unset) << where << ": " << f.name;
}

}  // namespace

// Each field alone, on an element from the pool and on one outside it: only that field changes,
// a neighbour in the pool keeps its defaults, and setting the default again reads the default.
TEST(MeshVaultElementFields, EachFieldIsItsOwnAndReturnsToItsDefault) {
  KMDataMeshNode a(0, 0, 0), b(1, 0, 0);
  KMDataEdge onStack(&a, &b);
  std::unique_ptr<KMDataEdge> pooled(new KMDataEdge(&a, &b));
  std::unique_ptr<KMDataEdge> neighbour(new KMDataEdge(&a, &b));
  for (KMDataEdge* e : {&onStack, pooled.get()}) {
    const std::string where = e == &onStack ? "outside the pool" : "pooled";
    for (const Field& f : fields()) {
      f.set(*e, f.value);
      for (const Field& g : fields())
        EXPECT_EQ(g.get(*e), &g == &f ? f.value : g.unset) << where << ": " << f.name << " set, "
                                                          << g.name << " read";
      expectUnset(*neighbour, where + ", neighbour");
      f.set(*e, f.unset);
      expectUnset(*e, where + ": " + f.name + " back to its default");
    }
    // A pair needs both halves.
    e->set_paired_volume(9);
    EXPECT_FALSE(e->hasVolSurfPair()) << where;
    e->set_paired_face(2);
    EXPECT_TRUE(e->hasVolSurfPair()) << where;
    e->set_paired_volume(0);
    EXPECT_FALSE(e->hasVolSurfPair()) << where;
    e->set_paired_face(0);
  }
}

// An element that set every field is destroyed (through the storage and directly); the next
// element at its address or with its identifier reads the defaults, and so does one made over
// an element reset by initialize(). A node's placement goes with the node.
TEST(MeshVaultElementFields, NothingIsLeftForTheNextElementAtAnAddressOrIdentifier) {
  KMDataMeshNode a(0, 0, 0), b(1, 0, 0);
  {
    auto* first = new KMDataEdge(&a, &b);
    setAll(*first, 5);
    const void* address = first;
    delete first;
    // The pool hands the block just freed out first.
    std::unique_ptr<KMDataEdge> second(new KMDataEdge(&a, &b));
    EXPECT_EQ(static_cast<const void*>(second.get()), address);
    expectUnset(*second, "new edge at a freed address");
    // Its first value takes the slot the old edge used: the other values start over.
    second->set_subdomain_id(2);
    second->set_shape_id(1);
    for (const Field& f : fields()) {
      if (std::string(f.name) != "subdomain" && std::string(f.name) != "shape id") {
        EXPECT_EQ(f.get(*second), f.unset) << "one value set at a freed address: " << f.name;
      }
    }
    setAll(*second, 6);
    second->initialize(3, 0, 0);
    expectUnset(*second, "edge after initialize");
    second->initialize(3, 0, 8);
    EXPECT_EQ(second->get_shape_id(), 8);
  }

  KMDataMeshHub mesh;
  const KMDataMeshNode* n[4] = {mesh.add_node(0, 0, 0), mesh.add_node(1, 0, 0),
                                mesh.add_node(0, 1, 0), mesh.add_node(0, 0, 1)};
  const KMDataVolume* v = mesh.add_volume(n[0], n[1], n[2], n[3]);
  ASSERT_TRUE(v);
  const long id = v->get_id();
  const void* address = v;
  setAll(*v, 7);
  // The volume alone goes: delete_volume would take its four nodes with it.
  ASSERT_TRUE(mesh.delete_element(v, false));
  ASSERT_EQ(mesh.get_number_of_nodes(), 4);
  const KMDataVolume* again = mesh.add_volume(n[0], n[2], n[1], n[3]);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->get_id(), id);
  EXPECT_EQ(static_cast<const void*>(again), address);
  expectUnset(*again, "volume with a reused identifier");
  again->set_elem_group(5);
  EXPECT_EQ(again->get_component_id(), -1);
  EXPECT_EQ(again->get_paired_volume(), 0u);

  // Placements: the slot holds a reference that is given back with the node.
  const KMDataPlacementPtr face(new KMDataPlacementFace(4, 0.25, 0.5));
  const KMDataMeshNode* placed = mesh.add_node(2, 2, 2);
  EXPECT_EQ(placed->get_placement(), KMDataPlacementSpace::get_origin_placement());
  placed->set_placement(face);
  placed->set_shape_id(4);
  EXPECT_EQ(placed->get_placement(), face);
  EXPECT_EQ(face.use_count(), 2);
  const void* nodeAddress = placed;
  ASSERT_TRUE(mesh.delete_node(placed));
  EXPECT_EQ(face.use_count(), 1);
  const KMDataMeshNode* next = mesh.add_node(3, 3, 3);
  EXPECT_EQ(static_cast<const void*>(next), nodeAddress);
  EXPECT_EQ(next->get_placement(), KMDataPlacementSpace::get_origin_placement());
  EXPECT_EQ(next->get_shape_id(), 0);
  // Back to the origin and to another placement on a node that has a slot.
  next->set_placement(face);
  next->set_placement(KMDataPlacementSpace::get_origin_placement());
  EXPECT_EQ(next->get_placement(), KMDataPlacementSpace::get_origin_placement());
  EXPECT_EQ(face.use_count(), 1);
  {
    KMDataMeshNode outside(0, 0, 0);
    outside.set_placement(face);
    EXPECT_EQ(outside.get_placement()->GetShapeId(), 4);
    EXPECT_EQ(face.use_count(), 2);
  }
  EXPECT_EQ(face.use_count(), 1);
}

// Threads that build meshes set the fields of their own elements at the same time, in pool
// pages that are being made; every element reads what its own thread wrote, and elements
// freed and made again in between read the defaults.
TEST(MeshVaultElementFields, ThreadsSettingFieldsOfTheirOwnElements) {
  constexpr int kThreads = 8;
  constexpr int kElements = 20000;
  KMDataMeshNode a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(0, 0, 1);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      std::vector<KMDataVolumeByNodes*> mine;
      std::vector<KMDataMeshNode*> nodes;
      std::vector<KMDataPlacementPtr> placements;
      for (int i = 0; i < kElements; ++i) {
        auto* v = new KMDataVolumeByNodes(&a, &b, &c, &d);
        mine.push_back(v);
        if (i % 3 != 2) setAll(*v, t * kElements + i);
        if (i % 5 == 4) {
          // One freed and made again: its successor starts without values.
          delete mine[std::size_t(i - 2)];
          mine[std::size_t(i - 2)] = new KMDataVolumeByNodes(&a, &b, &c, &d);
        }
        auto* n = new KMDataMeshNode(i, t, 0);
        nodes.push_back(n);
        placements.emplace_back(i % 4 ? new KMDataPlacementEdge(t * kElements + i, 0.5) : nullptr);
        if (placements.back()) n->set_placement(placements.back());
      }
      for (int i = 0; i < kElements; ++i) {
        const KMDataVolumeByNodes& v = *mine[std::size_t(i)];
        const bool remade = (i + 2) % 5 == 4 && i + 2 < kElements;
        for (const Field& f : fields()) {
          const long long want = remade || i % 3 == 2 ? f.unset : valueFor(f, t * kElements + i);
          if (f.get(v) != want) ++failures;
        }
        const KMDataPlacementPtr& p = nodes[std::size_t(i)]->get_placement();
        if (placements[std::size_t(i)] ? p != placements[std::size_t(i)]
                                       : p != KMDataPlacementSpace::get_origin_placement())
          ++failures;
      }
      for (KMDataVolumeByNodes* v : mine) delete v;
      for (KMDataMeshNode* n : nodes) delete n;
      for (const KMDataPlacementPtr& p : placements)
        if (p && p.use_count() != 1) ++failures;
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
}

// Copies carry every field into storage of their own: changing or destroying one leaves the
// other as it was, and an assignment replaces the target's values.
TEST(MeshVaultElementFields, CopiesKeepTheFieldsApart) {
  KMDataMeshNode a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
  std::unique_ptr<KMDataFaceByNodes> original(new KMDataFaceByNodes(&a, &b, &c));
  original->set_id(11);
  setAll(*original, 21);
  {
    KMDataFaceByNodes onStack(*original);
    EXPECT_EQ(onStack.get_id(), 11);
    expectAll(onStack, 21, "copy outside the pool");
    std::unique_ptr<KMDataFaceByNodes> pooled(new KMDataFaceByNodes(onStack));
    expectAll(*pooled, 21, "pooled copy of a copy");
    setAll(onStack, 22);
    expectAll(*pooled, 21, "pooled copy after its source changed");
    expectAll(*original, 21, "original after its copy changed");

    KMDataFaceByNodes target(&c, &b, &a);
    target.set_processor_id(99);
    target = *pooled;
    expectAll(target, 21, "assigned");
    KMDataFaceByNodes blank(&c, &b, &a);
    target = blank;
    expectUnset(target, "assigned from an element without values");
    pooled.reset();
  }
  expectAll(*original, 21, "original after its copies were destroyed");
}

// Node counts of volumes on nodes: inline up to four, in the heap beyond, and counted in the
// heap array beyond what the record's byte holds (polyhedra of many nodes).
TEST(MeshVaultElementFields, VolumeNodeCountsOfEverySize) {
  for (int sides : {3, 126, 127, 128, 400}) {
    std::vector<std::unique_ptr<KMDataMeshNode>> owned;
    std::vector<const KMDataMeshNode*> bottom, top;
    for (int i = 0; i < sides; ++i) {
      owned.emplace_back(new KMDataMeshNode(i, 0, 0));
      bottom.push_back(owned.back().get());
      owned.emplace_back(new KMDataMeshNode(i, 0, 1));
      top.push_back(owned.back().get());
    }
    // A prism on a polygon: both polygons, then the side quadrangles.
    std::vector<const KMDataMeshNode*> nodes(bottom);
    nodes.insert(nodes.end(), top.begin(), top.end());
    std::vector<int> counts = {sides, sides};
    for (int i = 0; i < sides; ++i) {
      const int j = (i + 1) % sides;
      nodes.insert(nodes.end(), {bottom[std::size_t(i)], bottom[std::size_t(j)],
                                 top[std::size_t(j)], top[std::size_t(i)]});
      counts.push_back(4);
    }
    auto* poly = new KMDataVolumePolyByNodes(nodes, counts);
    EXPECT_EQ(poly->KMDataVolumeByNodes::get_number_of_nodes(), 2 * sides) << sides;
    int unique = 0;
    for (KMDataNodeIteratorPtr it = poly->get_unique_node_iter(); it->more(); it->next()) ++unique;
    EXPECT_EQ(unique, 2 * sides) << sides;
    EXPECT_EQ(poly->get_number_of_faces(), sides + 2);
    delete poly;
  }
  KMDataMeshNode n[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  KMDataVolumeByNodes v(&n[0], &n[1], &n[2], &n[3]);
  for (int count : {8, 5, 4, 6}) {
    const KMDataMeshNode* list[8] = {&n[7], &n[6], &n[5], &n[4], &n[3], &n[2], &n[1], &n[0]};
    ASSERT_TRUE(v.modify_nodes(list, count));
    ASSERT_EQ(v.get_number_of_nodes(), count);
    for (int i = 0; i < count; ++i) EXPECT_EQ(v.get_mesh_node(i), list[i]) << count;
    EXPECT_EQ(v.get_mesh_node(count), nullptr);
  }

  // Quadratic volumes hold exactly their count of nodes, changed in place or copied.
  std::vector<std::unique_ptr<KMDataMeshNode>> owned;
  std::vector<const KMDataMeshNode*> q;
  for (int i = 0; i < 27; ++i) {
    owned.emplace_back(new KMDataMeshNode(i, 1, 2));
    q.push_back(owned.back().get());
  }
  auto* quad = new KMDataVolumeQuadByNodes(std::vector<const KMDataMeshNode*>(q.begin(), q.begin() + 10));
  for (int count : {27, 13, 20, 15, 10}) {
    std::vector<const KMDataMeshNode*> list(q.rbegin(), q.rbegin() + count);
    ASSERT_TRUE(quad->modify_nodes(list.data(), count));
    EXPECT_FALSE(quad->modify_nodes(list.data(), 12));
    std::unique_ptr<KMDataVolumeQuadByNodes> copy(new KMDataVolumeQuadByNodes(*quad));
    quad->modify_nodes(q.data(), 10);
    ASSERT_EQ(copy->get_number_of_nodes(), count);
    for (int i = 0; i < count; ++i) EXPECT_EQ(copy->get_mesh_node(i), list[std::size_t(i)]);
    EXPECT_EQ(copy->get_mesh_node(count), nullptr);
    EXPECT_TRUE(copy->is_middle_node(list[std::size_t(count - 1)]));
    *quad = *copy;
    copy.reset();
    EXPECT_EQ(quad->get_number_of_nodes(), count);
    EXPECT_EQ(quad->get_mesh_node_index(list[std::size_t(count - 1)]), count - 1);
  }
  delete quad;
  const KMDataMeshNode* f[8] = {q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]};
  KMDataFaceQuadByNodes face(f[0], f[1], f[2], f[3], f[4], f[5]);
  EXPECT_EQ(face.GetEntityType(), KMDataEntity_QuadraticTriangle);
  ASSERT_TRUE(face.modify_nodes(f, 8));
  EXPECT_EQ(face.GetEntityType(), KMDataEntity_QuadraticQuadrangle);
  EXPECT_EQ(face.get_mesh_node(7), f[7]);
  EXPECT_FALSE(face.modify_nodes(f, 7));
  EXPECT_EQ(face.get_number_of_nodes(), 8);
}
