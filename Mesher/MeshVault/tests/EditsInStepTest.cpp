// Seeded runs of mixed edits on a data mesh: nodes and elements of several kinds added with and
// without identifiers (so freed identifiers are handed out again), bound to sub-meshes, put into
// standalone groups, their nodes replaced, sub-meshes compacted, and nodes and elements removed
// in every way the data mesh offers. After each edit every container agrees with the storage:
// identifiers lead to their objects, elements name live nodes that list them, sub-mesh slots and
// group members are live, and the counts add up.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "KMDataBall.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"

namespace {

// The list is a snapshot: its pointers hold until the next edit that removes a node, so the test
// takes a new one at the start of each step and the check takes its own after the edit.
std::vector<const KMDataMeshNode*> liveNodes(const KMESHDataMesh& m) {
  std::vector<const KMDataMeshNode*> v;
  for (KMDataNodeIteratorPtr it = m.get_nodes_iterator(false); it->more();) v.push_back(it->next());
  return v;
}

std::vector<const KMDataMeshElem*> liveElements(const KMESHDataMesh& m) {
  std::vector<const KMDataMeshElem*> v;
  for (KMDataElemIteratorPtr it = m.get_element_iterator(KMDataElem_All); it->more();) v.push_back(it->next());
  return v;
}

// Checks the mesh in both directions, from the storage to the containers and back. The ASSERT
// macros return from this function alone, so the caller has to ask HasFatalFailure before it goes
// on.
void expectInStep(const KMESHDataMesh& mesh, const std::vector<KMESHDataGroup*>& groups, int subMeshes) {
  // Membership is decided by address, without reading the object, so a pointer to a removed
  // element can be tested. Nodes go into the same set because a node group yields its members
  // through an element iterator.
  std::set<const KMDataMeshElem*> alive;
  const std::vector<const KMDataMeshNode*> nodes = liveNodes(mesh);
  const std::vector<const KMDataMeshElem*> elements = liveElements(mesh);
  alive.insert(nodes.begin(), nodes.end());
  alive.insert(elements.begin(), elements.end());
  ASSERT_EQ(int(nodes.size()), mesh.get_number_of_nodes());
  ASSERT_EQ(int(elements.size()), mesh.get_num_elements());
  // The five kinds must share out the elements without gap or overlap; nodes are counted apart.
  ASSERT_EQ(mesh.get_number_of_edges() + mesh.get_number_of_faces() + mesh.get_volumes_count() +
                mesh.get_balls_count() + mesh.get_0d_elem_count(),
            mesh.get_num_elements());
  for (const KMDataMeshNode* n : nodes) ASSERT_EQ(mesh.look_for_node(int(n->get_id())), n);
  for (const KMDataMeshElem* e : elements) {
    ASSERT_EQ(mesh.look_for_element(int(e->get_id())), e);
    for (int i = 0; i < e->get_number_of_nodes(); ++i) {
      const KMDataMeshNode* x = e->get_mesh_node(i);
      // This test comes before the first read through x. It cannot tell a removed node from a new
      // one made at the same address; the search of the inverse list below does, since the new
      // node does not list e.
      ASSERT_TRUE(alive.count(x)) << "element " << e->get_id() << " names a removed node";
      ASSERT_EQ(mesh.look_for_node(int(x->get_id())), x) << "element " << e->get_id();
      bool lists = false;
      // The comparison binds tighter than the assignment, and next() runs on every pass even once
      // e is found, which is what moves the iterator on.
      for (KMDataElemIteratorPtr it = x->get_inverse_elem_iter(KMDataElem_All); it->more();) lists |= it->next() == e;
      ASSERT_TRUE(lists) << "node " << x->get_id() << " does not list element " << e->get_id();
    }
  }
  // The opposite direction: an element that went away must also have left the inverse lists of the
  // nodes that remain.
  for (const KMDataMeshNode* n : nodes)
    for (KMDataElemIteratorPtr it = n->get_inverse_elem_iter(KMDataElem_All); it->more();)
      ASSERT_TRUE(alive.count(it->next())) << "node " << n->get_id() << " lists a removed element";
  for (const KMESHDataGroup* g : groups) {
    int members = 0;
    for (KMDataElemIteratorPtr it = g->get_elements(); it->more(); ++members)
      ASSERT_TRUE(alive.count(it->next())) << "group " << g->get_id();
    ASSERT_EQ(members, g->get_size()) << "group " << g->get_id();
  }
  // Index 0 is included because nodes may be bound to it, while the test binds elements to 1
  // through 4 only.
  for (int index = 0; index <= subMeshes; ++index) {
    const KMESHDataSubmesh* sm = mesh.MeshElements(index);
    // A sub-mesh that nothing was bound to yet may not exist.
    if (!sm) continue;
    int held = 0, heldNodes = 0;
    for (KMDataElemIteratorPtr it = sm->get_elements(); it->more(); ++held) {
      const KMDataMeshElem* e = it->next();
      ASSERT_TRUE(alive.count(e)) << "sub-mesh " << index;
      ASSERT_TRUE(sm->contain_elem(e)) << "sub-mesh " << index;
      ASSERT_EQ(e->get_shape_id(), index) << "sub-mesh " << index;
    }
    for (KMDataNodeIteratorPtr it = sm->get_volume_nodes(); it->more(); ++heldNodes) {
      const KMDataMeshNode* n = it->next();
      ASSERT_TRUE(alive.count(n)) << "sub-mesh " << index;
      ASSERT_TRUE(sm->contain_elem(n)) << "sub-mesh " << index;
    }
    // The walk is compared with the sub-mesh's own count, so a slot that was emptied but is still
    // counted shows up here.
    ASSERT_EQ(held, sm->get_elements_count()) << "sub-mesh " << index;
    ASSERT_EQ(heldNodes, sm->get_number_of_nodes()) << "sub-mesh " << index;
  }
}

}  // namespace

TEST(MeshVaultDataMesh, MixedEditsKeepEveryContainerInStep) {
  const int kSubMeshes = 4;
  // A fixed seed repeats the same edits with the same standard library, and the two traces name
  // the seed and step of a failure.
  for (unsigned seed = 0; seed < 16; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random{seed};
    std::uniform_real_distribution<double> u(0, 1);
    KMESHDataMesh mesh(1, false);
    // The groups are stack objects declared after the mesh, so they are destroyed before it; the
    // loop at the end of the seed takes them out of the mesh first.
    KMESHDataGroup volumes(1, &mesh, KMDataElem_Volume), faces(2, &mesh, KMDataElem_Face),
        edges(3, &mesh, KMDataElem_Edge), nodeGroup(4, &mesh, KMDataElem_Node);
    const std::vector<KMESHDataGroup*> groups = {&volumes, &faces, &edges, &nodeGroup};
    for (KMESHDataGroup* g : groups) mesh.add_group(g);
    for (int k = 0; k < 20; ++k) mesh.add_node(u(random), u(random), u(random));

    for (int step = 0; step < 400; ++step) {
      SCOPED_TRACE(step);
      const std::vector<const KMDataMeshNode*> nodes = liveNodes(mesh);
      const std::vector<const KMDataMeshElem*> elements = liveElements(mesh);
      auto anyNode = [&] { return nodes[random() % nodes.size()]; };
      // Distinct nodes, as many as asked for when there are enough.
      auto distinct = [&](std::size_t n) {
        std::vector<const KMDataMeshNode*> v(nodes);
        std::shuffle(v.begin(), v.end(), random);
        v.resize(std::min(n, v.size()));
        return v;
      };
      // Below twelve nodes the step adds one. That keeps the largest request, ten distinct nodes,
      // satisfiable, so indexing v is in range, and anyNode never divides by zero.
      const unsigned op = nodes.size() < 12 ? 0 : random() % 14;
      const KMDataMeshElem* made = nullptr;
      switch (op) {
        case 0:
        case 1: {
          // One time in four an identifier from 1 to 120 is asked for. It may be in use already,
          // hence the null tests on n.
          const KMDataMeshNode* n = random() % 4 ? mesh.add_node(u(random), u(random), u(random))
                                                 : mesh.add_node_and_id(u(random), u(random), u(random),
                                                                        int(1 + random() % 120));
          if (n && random() % 2) mesh.set_node_to_face(n, int(random() % (kSubMeshes + 1)), 0.5, 0.5);
          if (n && random() % 3 == 0) nodeGroup.add_id(int(n->get_id()));
          break;
        }
        case 2: {
          const auto v = distinct(2);
          made = mesh.add_edge(v[0], v[1]);
          break;
        }
        case 3: {
          const auto v = distinct(3);
          // Faces, volumes and balls draw from the same range of 1 to 150, so requests meet both
          // taken and freed identifiers across kinds.
          made = random() % 2 ? mesh.add_face(v[0], v[1], v[2])
                              : mesh.add_face_and_id(v[0], v[1], v[2], int(1 + random() % 150));
          break;
        }
        case 4: {
          const auto v = distinct(6);
          made = mesh.add_face(v[0], v[1], v[2], v[3], v[4], v[5]);
          break;
        }
        case 5: {
          const auto v = distinct(4);
          made = random() % 2 ? mesh.add_volume(v[0], v[1], v[2], v[3])
                              : mesh.add_volume_and_id(v[0], v[1], v[2], v[3], int(1 + random() % 150));
          break;
        }
        case 6: {
          const auto v = distinct(10);
          made = mesh.add_volume_by_nodes(v);
          break;
        }
        case 7:
          made = mesh.add_ball_and_id(int(anyNode()->get_id()), int(1 + random() % 150));
          break;
        case 8: {
          // New nodes for an element: its own count of other nodes.
          if (elements.empty()) break;
          const KMDataMeshElem* e = elements[random() % elements.size()];
          // This leaves the switch, not the step: the check below still runs on the unchanged
          // mesh.
          if (e->get_element_type() == KMDataElem_Ball) break;
          const auto v = distinct(std::size_t(e->get_number_of_nodes()));
          // The call takes a pointer to a writable array, which the const v cannot give.
          std::vector<const KMDataMeshNode*> copy(v);
          mesh.modify_elem_nodes(e, copy.data(), int(copy.size()));
          break;
        }
        case 9:
          // Compacting adds and removes no element; the check afterwards shows whether the slots
          // and counts survived the move.
          if (KMESHDataSubmesh* sm = mesh.MeshElements(int(random() % (kSubMeshes + 1)))) sm->compactList();
          break;
        case 10:
          mesh.delete_node(anyNode());
          break;
        case 11:
          if (!elements.empty()) mesh.delete_element(elements[random() % elements.size()]);
          break;
        case 12:
          if (!elements.empty()) mesh.RemoveFreeElement(elements[random() % elements.size()], nullptr, true);
          break;
        default:
          // The node may still be in use by elements, so the check that elements name live nodes
          // matters most after this and delete_node.
          mesh.RemoveFreeNode(anyNode(), nullptr, true);
          break;
      }
      // Stays null when the step made no element or the mesh refused it.
      if (made) {
        if (random() % 2) mesh.set_elem_to_shape(made, int(1 + random() % kSubMeshes));
        const KMDataElemType t = made->get_element_type();
        // Balls are left out because no group here holds them; without the test one would fall
        // through to the edge group.
        if (random() % 2 && t != KMDataElem_Ball)
          (t == KMDataElem_Volume ? volumes : t == KMDataElem_Face ? faces : edges).add_id(int(made->get_id()));
      }
      expectInStep(mesh, groups, kSubMeshes);
      if (HasFatalFailure()) return;
    }
    for (KMESHDataGroup* g : groups) mesh.remove_group(g);
  }
}
