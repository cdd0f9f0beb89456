/*
 * These tests pin down the behaviour of the mesh data classes: nodes, elements, placements,
 * look-ups, iterators, counters, areas and nodal load vectors. Some elements are built directly on
 * the stack to check them in isolation; others go through a KMDataMeshHub, which hands out ids and
 * records which elements use a node. Expected values are mostly literal ids, counts and areas,
 * while the load vectors are compared with integrals computed here from shape functions. The
 * helpers collect and ids turn iterators into vectors that can be compared as a whole. Where a
 * comparison depends on order, the expected list states that order, so a change of node or side
 * numbering shows up here first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "GeometryTools.h"
#include "KMDataBall.h"
#include "KMDataEdge.h"
#include "KMDataFaceByEdges.h"
#include "KMDataFaceByNodes.h"
#include "KMDataFacePolyByNodes.h"
#include "KMDataFaceQuadByNodes.h"
#include "KMDataMeshElem0D.h"
#include "KMDataVolumeByFaces.h"
#include "KMDataVolumeByNodes.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMDataVolumeQuadByNodes.h"
#include "MDataCounters.h"
#include "MeshVaultFixtures.h"

using namespace MeshVaultTest;

namespace {

// Drains the iterator, so it gives its elements once and a second call on the same handle returns
// nothing. A null handle yields an empty vector, which means a caller that must tell "no iterator"
// from "no elements" cannot use this.
template <class IT>
std::vector<const KMDataMeshElem*> collect(const IT& it) {
  std::vector<const KMDataMeshElem*> v;
  while (it && it->more()) v.push_back(it->next());
  return v;
}

// Keeps the order and any repeats of the input, so the result checks a walk order and not just a
// set of nodes. Pointers must not be null.
std::vector<int> ids(const std::vector<const KMDataMeshElem*>& v) {
  std::vector<int> r;
  for (const KMDataMeshElem* e : v) r.push_back(int(e->get_id()));
  return r;
}

}  // namespace

TEST(MeshVaultNode, PlacementsAndInverseElements) {
  KMDataMeshNode a(1, 2.5, -3), b(0, 0, 0);
  // An id of -1 marks a node or element that has not been numbered yet; a stack object keeps it
  // until set_id or initialize is called.
  EXPECT_EQ(a.get_id(), -1);
  EXPECT_TRUE(a.is_inverse_elem_empty());
  ASSERT_TRUE(a.get_placement());
  EXPECT_EQ(a.get_placement()->get_placement_type(), 3);
  EXPECT_EQ(a.get_placement()->GetShapeId(), 0);
  EXPECT_EQ(a.get_placement()->Coords()[2], 0.0);
  // Two nodes that were never placed return the same placement object, so its address says nothing
  // about which node it came from.
  EXPECT_EQ(a.get_placement().get(), b.get_placement().get());
  // A node treated as an element has just itself as node, and the index is ignored: 5 gives the
  // same answer as 0 would.
  EXPECT_EQ(a.get_node(5), &a);
  EXPECT_EQ(a.get_element_type(), KMDataElem_Node);
  EXPECT_EQ(a.GetGeomType(), KMDataGeom_Node);

  // The two faces have equal nodes and both still have id -1. They must nevertheless count as two
  // inverse elements, so neither the id nor the node list may serve as the key for uniqueness.
  KMDataFaceByNodes t1(&a, &b, &b), t2(&a, &b, &b);
  KMDataEdge e(&a, &b);
  a.add_inverse_elem(&t1);
  // Adding t1 again changes nothing. After these four calls the node holds t1, t2 and e, which
  // gives 2 faces and 3 elements in all.
  a.add_inverse_elem(&t1);
  a.add_inverse_elem(&t2);
  a.add_inverse_elem(&e);
  EXPECT_EQ(a.get_inverse_elem_count(KMDataElem_Face), 2);
  EXPECT_EQ(a.get_inverse_elem_count(KMDataElem_All), 3);
  EXPECT_TRUE(collect(a.get_inverse_elem_iter(KMDataElem_Volume)).empty());
  EXPECT_EQ(collect(a.get_inverse_elem_iter(KMDataElem_Edge)).size(), 1u);
  // Removal takes out the very object passed and leaves t2, although t2 has the same nodes and the
  // same id.
  a.delete_inverse_elem(&t1);
  EXPECT_EQ(a.get_inverse_elem_count(KMDataElem_Face), 1);
  // The edge and faces were declared after a, so they are destroyed before it. Clearing here means
  // that a does not end its life holding pointers to destroyed elements.
  a.clear_inverse_elem();

  a.set_id(7);
  std::ostringstream os;
  a.output_stream(os);
  EXPECT_EQ(os.str(), "Node <7> : X = 1 Y = 2.5 Z = -3\n");

  // The edge placement takes a shape id and one parameter, the face placement a shape id and two.
  // The last check on pf shows that the second parameter, 0.75, is the one returned.
  KMDataPlacementEdge pe(4, 0.5);
  KMDataPlacementFace pf(5, 0.25, 0.75);
  EXPECT_EQ(pe.get_dimension(), 1);
  EXPECT_EQ(pf.get_dimension(), 2);
  EXPECT_EQ(pf.get_visitor_coefficient(), 0.75);
  EXPECT_EQ(KMDataPlacementVertex(3).get_placement_type(), 0);
}

TEST(MeshVaultElement, ZeroDAndBall) {
  KMDataMeshNode n(0, 0, 0);
  n.set_id(3);
  KMDataMeshElem0D z(&n);
  EXPECT_EQ(z.get_number_of_nodes(), 1);
  EXPECT_EQ(z.get_number_of_edges(), 0);
  EXPECT_EQ(z.get_element_type(), KMDataElem_0D);
  EXPECT_EQ(z.GetEntityType(), KMDataEntity_0D);
  EXPECT_EQ(z.GetGeomType(), KMDataGeom_Point);
  // A 0D element has a single node at index 0, so index 1 is out of range and gives null. The ball
  // below differs: it returns its node for whatever index is tried, here 5.
  EXPECT_EQ(z.get_mesh_node(1), nullptr);
  EXPECT_EQ(collect(z.get_element_iterator(KMDataElem_0D)).size(), 1u);
  std::ostringstream os;
  z.output_stream(os);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // "the text begins with this prefix". The other output checks use the same idiom.
  EXPECT_EQ(os.str().rfind("0D Element <-1> : (Node <3>", 0), 0u);

  KMDataBall ball(&n);
  EXPECT_EQ(ball.get_mesh_node(5), &n);
  EXPECT_EQ(collect(ball.get_nodes_iterator()), std::vector<const KMDataMeshElem*>{&n});
  EXPECT_EQ(ball.GetEntityType(), KMDataEntity_Ball);
  EXPECT_FALSE(ball.hasVolSurfPair());
  // One half of the pair is not enough: the flag turns true only once both the volume and the face
  // are set.
  ball.set_paired_volume(4);
  EXPECT_FALSE(ball.hasVolSurfPair());
  ball.set_paired_face(2);
  EXPECT_TRUE(ball.hasVolSurfPair());
}

// Unset fields do not share one default: the shape id and the element group start at 0, the other
// numbers at -1. Code that tests for "unset" has to use the right one for each field.
TEST(MeshVaultElement, FieldsStartUnsetAndInitializeResetsThem) {
  KMDataMeshNode n(0, 0, 0);
  KMDataEdge e(&n, &n);
  EXPECT_EQ(e.get_id(), -1);
  EXPECT_EQ(e.get_shape_id(), 0);
  EXPECT_EQ(e.get_id_in_shape(), -1);
  EXPECT_EQ(e.get_component_id(), -1);
  EXPECT_EQ(e.get_shape_tag(), -1);
  EXPECT_EQ(e.get_elem_group(), 0);
  EXPECT_EQ(e.get_processor_id(), -1);
  EXPECT_EQ(e.get_subdomain_id(), -1);
  EXPECT_FALSE(e.isPrimary());
  e.set_processor_id(3);
  e.set_subdomain_id(4);
  e.setPrimary(true);
  e.set_component_id(9);
  // Initialising again overwrites the id with 12 and the shape id with 5, and also throws away the
  // processor, subdomain, component and primary flag set just above. Anything that must survive
  // has to be set afterwards.
  e.initialize(12, 0, 5);
  EXPECT_EQ(e.get_id(), 12);
  EXPECT_EQ(e.get_shape_id(), 5);
  EXPECT_EQ(e.get_processor_id(), -1);
  EXPECT_EQ(e.get_subdomain_id(), -1);
  EXPECT_EQ(e.get_component_id(), -1);
  EXPECT_FALSE(e.isPrimary());
}

TEST(MeshVaultElement, EdgesAndFaces) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, {{0, 0, 0}, {2, 0, 0}, {1, 0.3, 0.1}, {0, 2, 0}, {2, 2, 0}});
  KMDataEdgeQuadratic q(n[0], n[1], n[2]);
  // The two iterators differ in order. The plain one lists corners and then the middle node, 1 2
  // 3; the overlapped one follows the curve from end to end, so the middle node 3 comes between 1
  // and 2.
  EXPECT_EQ(ids(collect(q.get_nodes_iterator())), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ids(collect(q.get_overlapped_nodes_elem_iter())), (std::vector<int>{1, 3, 2}));
  EXPECT_TRUE(q.is_middle_node(n[2]));
  EXPECT_FALSE(q.is_middle_node(n[0]));
  EXPECT_EQ(q.get_corner_nodes_count(), 2);
  // For an edge the area is its length. The middle node is off the chord by the square root of
  // 0.1, and two-point Gauss integration gives 2 * sqrt(1 + 0.4 / 3) = 2.12916. The true arc
  // length is about 2.1263, so another integration rule would miss this tight tolerance.
  EXPECT_NEAR(q.getArea(), 2.129162589689508, 1e-12);

  // Quadratic triangle: kinds, edge count, boundary order.
  KMDataFaceQuadByNodes qt(n[0], n[1], n[3], n[2], n[4], n[2]);
  EXPECT_EQ(qt.GetEntityType(), KMDataEntity_QuadraticTriangle);
  EXPECT_EQ(qt.GetGeomType(), KMDataGeom_Triangle);
  EXPECT_EQ(qt.get_number_of_edges(), 3);
  // The walk alternates corner and middle node. Node 3 was passed as the middle of both the first
  // and the last side, so it appears twice; the iterator does not drop repeats.
  EXPECT_EQ(ids(collect(qt.get_overlapped_nodes_elem_iter())),
            (std::vector<int>{1, 3, 2, 5, 4, 3}));

  // Sides as sorted pairs of corner ids.
  KMDataMeshHub other;
  std::vector<const KMDataMeshNode*> m;
  // The ids run 7, 3, 5 so that the corner order differs from the numeric order; with ascending
  // ids the sorting inside each side would go unnoticed.
  for (int id : {7, 3, 5}) m.push_back(other.add_node_and_id(0, id, 0, id));
  KMDataFaceByNodes t(m[0], m[1], m[2]);
  // Only the two ids within a side are sorted; the sides keep boundary order. The boundary 7-3,
  // 3-5, 5-7 therefore becomes {3,7}, {3,5}, {5,7}. Sorted pairs let two elements recognise a
  // shared side whichever way each of them runs along it.
  EXPECT_EQ(t.getSubmeshCornerNodes(),
            (std::vector<std::vector<unsigned>>{{3, 7}, {3, 5}, {5, 7}}));

  // Polygon: cyclic access; refusals.
  const std::vector<const KMDataMeshNode*> five = {n[0], n[1], n[2], n[3], n[4]};
  KMDataFacePolyByNodes poly(five);
  // Indices wrap around the five nodes in both directions: -1 is the last node, 5 the first again.
  // Callers can step past either end without their own modulo.
  EXPECT_EQ(poly.get_mesh_node(-1), n[4]);
  EXPECT_EQ(poly.get_mesh_node(4), n[4]);
  EXPECT_EQ(poly.get_mesh_node(5), n[0]);
  // Two nodes cannot bound a polygon. The refusal leaves the polygon as it was, which the count of
  // 5 confirms.
  EXPECT_FALSE(poly.modify_nodes(std::vector<const KMDataMeshNode*>{n[0], n[1]}));
  EXPECT_EQ(poly.get_number_of_nodes(), 5);
  KMDataFacePolyByNodes empty(std::vector<const KMDataMeshNode*>{});
  // With no nodes there is nothing to wrap around, so the lookup returns null and does not reduce
  // the index modulo zero.
  EXPECT_EQ(empty.get_mesh_node(3), nullptr);

  const KMDataMeshNode* arr[5] = {n[0], n[1], n[2], n[3], n[4]};
  KMDataFaceByNodes lin(n[0], n[1], n[4], n[3]);
  // A linear face takes a limited number of nodes, and five is refused. The quadrangle keeps its
  // four nodes after the failed call.
  EXPECT_FALSE(lin.modify_nodes(arr, 5));
  EXPECT_EQ(lin.get_number_of_nodes(), 4);

  // A face by edges reports its distinct nodes.
  KMDataEdge e1(n[0], n[1]), e2(n[1], n[3]), e3(n[3], n[0]);
  // The three edges have six ends between them but only three different nodes, since each node
  // closes one edge and opens another.
  KMDataFaceByEdges fe(&e1, &e2, &e3);
  EXPECT_EQ(fe.get_number_of_nodes(), 3);
  EXPECT_EQ(collect(fe.get_nodes_iterator()).size(), 3u);
  EXPECT_EQ(fe.GetEntityType(), KMDataEntity_Triangle);

  // Edge order: by smaller then larger node identifier.
  KMDataEdge a(n[1], n[0]), b(n[0], n[2]);
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_FALSE(a < a);
}

// A face built on edges has the corners of its boundary as its nodes, in boundary order from
// the corner its first and last edges share, whichever way each edge runs; quadratic edges add
// their medium nodes after the corners. Node access, node walk, connectivity and sides agree.
TEST(MeshVaultElement, FaceOnEdgesHasItsBoundaryCorners) {
  KMDataMeshHub mesh;
  std::vector<const KMDataMeshNode*> n;
  // Node id k sits at index k - 1, which is why the lookups below subtract one.
  for (int id = 1; id <= 8; ++id) n.push_back(mesh.add_node_and_id(id, id * id, 0, id));
  struct Case {
    const char* name;
    std::vector<std::array<int, 3>> edges;  // node ids; a third id of 0: a linear edge
    std::vector<int> nodes;                 // the face's node ids, corners then mediums
    std::vector<std::vector<unsigned>> sides;
  };
  // In the mixed quadrangle the first edge 4-1 and the last edge 1-2 share node 1, so the walk
  // starts there and runs 1, 4, 3, 2 even though the first edge is stored from 4 to 1. In the
  // quadratic case the mediums 5, 6, 7 follow the order of the edges, not their direction.
  const std::vector<Case> cases = {
      {"triangle", {{{1, 2, 0}}, {{2, 3, 0}}, {{3, 1, 0}}}, {1, 2, 3}, {{1, 2}, {2, 3}, {1, 3}}},
      {"triangle, edges reversed", {{{2, 1, 0}}, {{3, 2, 0}}, {{1, 3, 0}}}, {1, 2, 3},
       {{1, 2}, {2, 3}, {1, 3}}},
      {"quadrangle, mixed", {{{4, 1, 0}}, {{4, 3, 0}}, {{2, 3, 0}}, {{1, 2, 0}}}, {1, 4, 3, 2},
       {{1, 4}, {3, 4}, {2, 3}, {1, 2}}},
      {"quadratic triangle", {{{1, 2, 5}}, {{3, 2, 6}}, {{3, 1, 7}}}, {1, 2, 3, 5, 6, 7},
       {{1, 2}, {2, 3}, {1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The edges are owned here and declared before the face, so the face built on them is
    // destroyed first.
    std::vector<std::unique_ptr<KMDataEdge>> edges;
    for (const auto& e : c.edges)
      edges.emplace_back(e[2] ? new KMDataEdgeQuadratic(n[e[0] - 1], n[e[1] - 1], n[e[2] - 1])
                              : new KMDataEdge(n[e[0] - 1], n[e[1] - 1]));
    std::unique_ptr<KMDataFaceByEdges> f(
        edges.size() == 3 ? new KMDataFaceByEdges(edges[0].get(), edges[1].get(), edges[2].get())
                          : new KMDataFaceByEdges(edges[0].get(), edges[1].get(), edges[2].get(),
                                                  edges[3].get()));
    // Stops the case on a wrong count, because the loops below dereference every node up to it.
    ASSERT_EQ(f->get_number_of_nodes(), int(c.nodes.size()));
    std::vector<int> byIndex;
    for (int k = 0; k < f->get_number_of_nodes(); ++k) byIndex.push_back(int(f->get_mesh_node(k)->get_id()));
    EXPECT_EQ(byIndex, c.nodes);
    // Unlike the polygon, this face does not wrap: the first index past the end gives null.
    EXPECT_EQ(f->get_mesh_node(f->get_number_of_nodes()), nullptr);
    EXPECT_EQ(ids(collect(f->get_nodes_iterator())), c.nodes);
    std::vector<unsigned> connectivity;
    // Connectivity holds node ids, not positions; here that is the same list the node iterator
    // gives.
    f->getConnectivity(0, connectivity);
    EXPECT_EQ(connectivity, std::vector<unsigned>(c.nodes.begin(), c.nodes.end()));
    // The reverse lookup has to agree with get_mesh_node for mediums as well as corners.
    for (std::size_t k = 0; k < c.nodes.size(); ++k)
      EXPECT_EQ(f->get_mesh_node_index(n[std::size_t(c.nodes[k] - 1)]), int(k));
    EXPECT_EQ(f->getSubmeshCornerNodes(), c.sides);
  }
}

TEST(MeshVaultElement, EdgesFoundOnTheSidesOfAFace) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  const KMDataFace* t = mesh.add_face(n[0], n[1], n[2]);
  const KMDataFace* u = mesh.add_face(n[1], n[3], n[2]);
  const KMDataEdge* e01 = mesh.add_edge(n[0], n[1]);
  // Given from n[2] to n[1], against the direction of t's side, so the searches below must match
  // edges regardless of direction.
  const KMDataEdge* e12 = mesh.add_edge(n[2], n[1]);
  // Edges come in the order of the face's sides. The third side, n[2]-n[0], has no edge in the
  // mesh and is skipped; it does not leave a null in the list.
  EXPECT_EQ(collect(t->get_edges_iterator()), (std::vector<const KMDataMeshElem*>{e01, e12}));
  // An edge's faces: those that contain it, each once; a face touching one end is not one.
  std::vector<const KMDataMeshElem*> faces = collect(e12->get_faces_iterator());
  EXPECT_EQ(faces.size(), 2u);
  // Face u touches this edge at n[1] alone, so sharing one node must not be enough.
  EXPECT_EQ(collect(e01->get_faces_iterator()), std::vector<const KMDataMeshElem*>{t});
  (void)u;
}

TEST(MeshVaultElement, Volumes) {
  KMDataMeshHub mesh;
  const auto pn = addNodes(mesh, pentaCorners());
  KMDataVolumeByNodes penta(pn[0], pn[1], pn[2], pn[3], pn[4], pn[5]);
  EXPECT_EQ(penta.get_number_of_faces(), 5);
  EXPECT_EQ(penta.get_number_of_edges(), 9);
  EXPECT_EQ(penta.GetEntityType(), KMDataEntity_Pentahedron);
  EXPECT_EQ(penta.GetGeomType(), KMDataGeom_Pentahedron);
  const auto corners = penta.getSubmeshCornerNodes();
  ASSERT_EQ(corners.size(), 5u);
  // Two triangles come first, 3 + 3 = 6 corners, then three quadrangles, 3 * 4 = 12.
  EXPECT_EQ(corners[0].size() + corners[1].size(), 6u);
  EXPECT_EQ(corners[2].size() + corners[3].size() + corners[4].size(), 12u);
  const KMDataMeshNode* seven[7] = {pn[0], pn[1], pn[2], pn[3], pn[4], pn[5], pn[0]};
  EXPECT_FALSE(penta.modify_nodes(seven, 7));

  // A polyhedron made of the faces of a tetrahedron.
  const auto tn = addNodes(mesh, tetCorners());
  // A polyhedron lists its nodes face by face, so a node is repeated for each face it belongs to.
  // The second argument below cuts the list into faces of three.
  std::vector<const KMDataMeshNode*> rows = {tn[0], tn[1], tn[2], tn[0], tn[3], tn[1],
                                             tn[1], tn[3], tn[2], tn[0], tn[2], tn[3]};
  KMDataVolumePolyByNodes poly(rows, {3, 3, 3, 3});
  // This counts entries in the face lists, 4 * 3 = 12, not distinct nodes; get_unique_node_iter
  // gives the 4 real ones. The edges are distinct too: twelve face sides, each shared by two
  // faces, make 6.
  EXPECT_EQ(poly.get_number_of_nodes(), 12);
  EXPECT_EQ(poly.get_number_of_faces(), 4);
  EXPECT_EQ(poly.get_number_of_edges(), 6);
  EXPECT_EQ(poly.GetEntityType(), KMDataEntity_Polyhedron);
  // The entity type tells how the volume is stored, the geometric type what shape it has, so a
  // polyhedron with this layout still reports a tetrahedron.
  EXPECT_EQ(poly.GetGeomType(), KMDataGeom_Tetrahedron);
  EXPECT_EQ(collect(poly.get_unique_node_iter()).size(), 4u);
  // Index 4 is past the three nodes of a face and face 5 is past the four faces, whether counting
  // starts at 0 or 1. Bad indices give null or 0.
  EXPECT_EQ(poly.get_face_node(2, 4), nullptr);
  EXPECT_EQ(poly.get_facenodes_count(5), 0);
  std::ostringstream os;
  poly.output_stream(os);
  EXPECT_EQ(os.str().rfind("face_0 (", 0), 0u);
  EXPECT_NE(os.str().find("face_3 ("), std::string::npos);
  // Face counts that do not describe the list are refused.
  EXPECT_FALSE(poly.modify_nodes(rows, {3, 3, 3}));
  // These counts do add up to twelve, but the last face would have two nodes, so matching the
  // total is not sufficient.
  EXPECT_FALSE(poly.modify_nodes(rows, {3, 3, 4, 2}));
  EXPECT_EQ(poly.get_number_of_faces(), 4);

  const auto hn = addNodes(mesh, withMediums(hexCorners(), hexEdges()));
  KMDataVolumeQuadByNodes qh(hn);
  EXPECT_EQ(qh.get_number_of_edges(), 12);
  EXPECT_EQ(qh.get_number_of_faces(), 6);
  EXPECT_EQ(qh.GetEntityType(), KMDataEntity_QuadraticHexahedron);
  EXPECT_EQ(qh.GetGeomType(), KMDataGeom_Hexahedron);
  // Eight corners come first and the twelve edge middles after them, so index 8 is where middle
  // nodes begin.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(qh.is_middle_node(hn[std::size_t(i)]), i >= 8) << i;
  std::vector<const KMDataMeshNode*> twelve(hn.begin(), hn.begin() + 12);
  EXPECT_FALSE(qh.modify_nodes(twelve.data(), 12));

  const auto h27 = addNodes(mesh, hex27());
  KMDataVolumeQuadByNodes tq(h27);
  // The node list from hex27 reports the same entity type as the earlier one, so the entity type
  // alone cannot tell the two layouts apart.
  EXPECT_EQ(tq.GetEntityType(), KMDataEntity_QuadraticHexahedron);
  EXPECT_EQ(tq.get_number_of_faces(), 6);
  EXPECT_EQ(tq.get_corner_nodes_count(), 8);

  // Six faces make a hexahedron.
  const auto c = addNodes(mesh, hexCorners());
  KMDataFaceByNodes f0(c[0], c[1], c[2], c[3]), f1(c[4], c[7], c[6], c[5]),
      f2(c[0], c[4], c[5], c[1]), f3(c[1], c[5], c[6], c[2]), f4(c[3], c[2], c[6], c[7]),
      f5(c[0], c[3], c[7], c[4]);
  KMDataVolumeByFaces byFaces(&f0, &f1, &f2, &f3, &f4, &f5);
  EXPECT_EQ(byFaces.GetEntityType(), KMDataEntity_Hexahedron);
  EXPECT_EQ(byFaces.GetGeomType(), KMDataGeom_Hexahedron);
  // The six faces name 6 * 4 = 24 nodes, each corner three times; the iterator must reduce them to
  // 8.
  EXPECT_EQ(collect(byFaces.get_nodes_iterator()).size(), 8u);
}

TEST(MeshVaultLookUp, ByNodes) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5}});
  mesh.add_face(n[0], n[1], n[2]);
  mesh.add_face(n[1], n[3], n[2]);
  // The two triangles share this side, but a side is not an edge: nothing is found until an edge
  // is added explicitly.
  EXPECT_EQ(KMDataMeshHub::look_for_edge(n[1], n[2]), nullptr);
  const KMDataEdge* e = mesh.add_edge(n[2], n[1]);
  EXPECT_EQ(KMDataMeshHub::look_for_edge(n[1], n[2]), e);
  const KMDataFace* t = KMDataMeshHub::look_for_face(n[2], n[0], n[1]);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(KMDataMeshHub::look_for_face(n[0], n[1], n[4]), nullptr);
  const KMDataFace* quad = mesh.add_face(n[0], n[1], n[3], n[2]);
  EXPECT_EQ(KMDataMeshHub::look_for_face(n[0], n[1], n[3], n[2]), quad);
  // Three corners of the quadrangle must not find it, since the number of nodes has to match.
  EXPECT_NE(KMDataMeshHub::look_for_face(n[0], n[1], n[3]), quad);

  const auto q = addNodes(
      mesh,
      {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}, {1, 0, 1}, {2, 1, 1}, {1, 2, 1}, {0, 1, 1}});
  const KMDataFace* qq = mesh.add_face(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]);
  // The last argument decides whether middle nodes may be left out. With true, four corners find
  // the eight-node face; with false, the same four nodes find nothing because the element has
  // eight.
  EXPECT_EQ(KMDataMeshHub::look_for_element({q[0], q[1], q[2], q[3]}, KMDataElem_Face, true), qq);
  EXPECT_EQ(KMDataMeshHub::look_for_element({q[0], q[1], q[2], q[3]}, KMDataElem_Face, false),
            nullptr);
  // The vector form accepts corners alone, and in reverse order, so orientation plays no part in
  // the match.
  EXPECT_EQ(
      KMDataMeshHub::look_for_face(std::vector<const KMDataMeshNode*>{q[3], q[2], q[1], q[0]}), qq);
  // The id form is called on a hub, since an id means something only within one mesh; the pointer
  // forms need no hub. An unknown id such as 999 below gives null.
  EXPECT_EQ(mesh.look_for_face(int(q[0]->get_id()), int(q[1]->get_id()), int(q[2]->get_id()),
                               int(q[3]->get_id()), int(q[4]->get_id()), int(q[5]->get_id()),
                               int(q[6]->get_id()), int(q[7]->get_id())),
            qq);
  EXPECT_EQ(mesh.look_for_edge(1, 999), nullptr);
  EXPECT_EQ(KMDataMeshHub::look_for_element({}, KMDataElem_All, true), nullptr);
}

// A look-up names the element's nodes and no other: one that repeats a node finds only an
// element that repeats it too, never a neighbour that has another node in its place.
TEST(MeshVaultLookUp, RepeatedNodesFindOnlyTheirLike) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
  const KMDataMeshNode *a = n[0], *b = n[1], *c = n[2], *d = n[3], *x = n[4];
  const KMDataFace* tri = mesh.add_face(a, b, c);
  const KMDataFace* quad = mesh.add_face(a, b, c, d);
  const KMDataEdge* edge = mesh.add_edge(a, b);
  ASSERT_TRUE(tri && quad && edge);
  using Nodes = std::vector<const KMDataMeshNode*>;
  // Each list has the same length as an existing face and names only nodes of that face. Comparing
  // lengths and testing membership alone would accept them all, for example "a a b" for the
  // triangle a b c, so repeats have to be counted.
  const struct {
    const char* what;
    Nodes nodes;
  } misses[] = {
      {"triangle a a b", {a, a, b}},
      {"triangle b a a", {b, a, a}},
      {"quadrangle a b c c", {a, b, c, c}},
      {"quadrangle a a b c", {a, a, b, c}},
  };
  for (const auto& m : misses) {
    SCOPED_TRACE(m.what);
    const Nodes& v = m.nodes;
    const KMDataFace* byPointers =
        v.size() == 3 ? KMDataMeshHub::look_for_face(v[0], v[1], v[2])
                      : KMDataMeshHub::look_for_face(v[0], v[1], v[2], v[3]);
    EXPECT_EQ(byPointers, nullptr);
    EXPECT_EQ(KMDataMeshHub::look_for_face(v), nullptr);
    EXPECT_EQ(KMDataMeshHub::look_for_element(v, KMDataElem_Face, false), nullptr);
  }
  // Edge a-b contains a, but not twice, so a pair that repeats one end must not find it.
  EXPECT_EQ(KMDataMeshHub::look_for_edge(a, a), nullptr);
  EXPECT_EQ(KMDataMeshHub::look_for_edge(b, b), nullptr);
  EXPECT_EQ(KMDataMeshHub::look_for_edge(b, a), edge);

  // Degenerate elements are found by their own nodes.
  const KMDataFace* collapsed = mesh.add_face(b, x, c, c);
  const KMDataEdge* loop = mesh.add_edge(x, x);
  ASSERT_TRUE(collapsed && loop);
  // Same nodes with c counted twice, starting at another corner. The next check replaces one c
  // with d and must fail, because the counts no longer agree.
  EXPECT_EQ(KMDataMeshHub::look_for_face(c, b, x, c), collapsed);
  EXPECT_EQ(KMDataMeshHub::look_for_face(b, x, c, d), nullptr);
  EXPECT_EQ(KMDataMeshHub::look_for_edge(x, x), loop);
  // The collapsed face has a side from b to x and the loop touches x, yet neither is an edge
  // joining the two.
  EXPECT_EQ(KMDataMeshHub::look_for_edge(x, b), nullptr);

  // The corner look-up of a quadratic face takes its corners only, a middle node first too.
  const auto q = addNodes(
      mesh,
      {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}, {1, 0, 1}, {2, 1, 1}, {1, 2, 1}, {0, 1, 1}});
  const KMDataFace* qq = mesh.add_face(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]);
  ASSERT_NE(qq, nullptr);
  // The corners are given in crossing order, so the match is on the set of corners and not on a
  // walk around the face.
  EXPECT_EQ(KMDataMeshHub::look_for_element({q[2], q[0], q[3], q[1]}, KMDataElem_Face, true), qq);
  EXPECT_EQ(KMDataMeshHub::look_for_element({q[4], q[1], q[2], q[3]}, KMDataElem_Face, true),
            nullptr);
  EXPECT_EQ(KMDataMeshHub::look_for_element({q[0], q[0], q[1], q[2]}, KMDataElem_Face, true),
            nullptr);
}

TEST(MeshVaultGeometryTools, LengthsAndAreas) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}, {6, 0, 0}, {1, 0, 0}});
  EXPECT_DOUBLE_EQ(kvMsh::GeometryTools::BeamLength(n[0], n[1]), 3.0);
  EXPECT_NEAR(kvMsh::GeometryTools::TriangleArea(n[0], n[1], n[2]), 6.0, 1e-14);
  // A flat triangle has area 0, not NaN.
  EXPECT_EQ(kvMsh::GeometryTools::TriangleArea(n[0], n[1], n[3]), 0.0);
  // The points lie at x = 0, 1 and 6, giving sides 1, 5 and 6. The comparison is exact, so even a
  // tiny rounding remainder would fail.
  EXPECT_EQ(kvMsh::GeometryTools::TriangleArea(n[0], n[4], n[3]), 0.0);
  const auto sq = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  EXPECT_NEAR(kvMsh::GeometryTools::RectangleArea(sq[0], sq[1], sq[2], sq[3]), 1.0, 1e-15);
  // The same square walked the other way round: the area carries no sign for orientation.
  EXPECT_NEAR(kvMsh::GeometryTools::RectangleArea(sq[0], sq[3], sq[2], sq[1]), 1.0, 1e-15);
  // A straight quadratic edge measures its chord.
  const auto e = addNodes(mesh, {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}});
  EXPECT_NEAR(kvMsh::GeometryTools::BeamLength(e[0], e[1], e[2]), 2.0, 1e-15);
  // Quadratic faces with straight sides: exact areas; a curved one is integrated.
  const auto t6 =
      addNodes(mesh, {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}, {1.5, 0, 0}, {1.5, 2, 0}, {0, 2, 0}});
  EXPECT_NEAR(kvMsh::GeometryTools::TriangleArea(t6[0], t6[1], t6[2], t6[3], t6[4], t6[5]), 6.0,
              1e-12);
  const auto q8 = addNodes(
      mesh,
      {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0.5, 0}, {1, 1, 0}, {0, 0.5, 0}});
  EXPECT_NEAR(
      kvMsh::GeometryTools::RectangleArea(q8[0], q8[1], q8[2], q8[3], q8[4], q8[5], q8[6], q8[7]),
      2.0, 1e-12);
  // Bulged side: the parabola through (0,0), (1,-0.5), (2,0) closes an area of 2/3 below y = 0.
  const auto b8 = addNodes(mesh, {{0, 0, 0},
                                  {2, 0, 0},
                                  {2, 1, 0},
                                  {0, 1, 0},
                                  {1, -0.5, 0},
                                  {2, 0.5, 0},
                                  {1, 1, 0},
                                  {0, 0.5, 0}});
  // The lower side is y = -x(2 - x) / 2. Its integral from 0 to 2 has magnitude (4 - 8/3) / 2 =
  // 2/3, which is added to the 2 by 1 rectangle.
  EXPECT_NEAR(
      kvMsh::GeometryTools::RectangleArea(b8[0], b8[1], b8[2], b8[3], b8[4], b8[5], b8[6], b8[7]),
      2.0 + 2.0 / 3.0, 1e-9);
}

// The consistent nodal load vectors are the reference elements' mass matrices: compare every
// column with the exact integral of N_i N_j.
namespace {

// Maps a point of the reference element to the values of all shape functions there. Entry i must
// belong to node i of the element that the same case builds, or the matrices would be compared
// with rows swapped.
typedef std::function<std::vector<double>(const std::vector<double>&)> Shape;

// Gauss-Legendre on [0, 1], five points (exact to degree 9).
const std::vector<std::pair<double, double>>& gauss01() {
  static const std::vector<std::pair<double, double>> g = [] {
    const double x[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                         0.9061798459386640};
    const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                         0.4786286704993665, 0.2369268850561891};
    std::vector<std::pair<double, double>> r;
    // Moves the rule from [-1, 1] to [0, 1]: the point 0 becomes 0.5, and weights are halved so
    // that they add up to 1.
    for (int i = 0; i < 5; ++i) r.emplace_back((x[i] + 1) / 2, w[i] / 2);
    return r;
  }();
  return g;
}

// Integrates f over the reference element of dimension `dim` (1: [0,1], 2: triangle or unit
// square, 3: tetrahedron), by collapsed coordinates for simplices.
double integrate(int dim, bool simplex,
                 const std::function<double(const std::vector<double>&)>& f) {
  // Five points per direction suffice for every case here. The highest degree is in u for the
  // quadratic tetrahedron: 4 from a product of two shape functions and 2 from the collapse factor,
  // 6 in all, below the limit of 9.
  double s = 0;
  for (const auto& [u, wu] : gauss01()) {
    if (dim == 1) {
      s += wu * f({u});
      continue;
    }
    for (const auto& [v, wv] : gauss01()) {
      if (dim == 2) {
        // The triangle is a square with one side collapsed: y = v(1 - u), so dy brings the factor
        // (1 - u). For f = 1 this integrates to 1/2, the triangle's area.
        if (simplex)
          s += wu * wv * (1 - u) * f({u, v * (1 - u)});
        else
          s += wu * wv * f({u, v});
        continue;
      }
      for (const auto& [w, ww] : gauss01()) {
        // Collapsing twice gives the factor (1 - u) from y and (1 - u)(1 - v) from z. For f = 1
        // the result is 1/3 * 1/2 = 1/6, the volume of the reference tetrahedron.
        const double x = u, y = v * (1 - u), z = w * (1 - u) * (1 - v);
        s += wu * wv * ww * (1 - u) * (1 - u) * (1 - v) * f({x, y, z});
      }
    }
  }
  return s;
}

struct MassCase {
  std::string name;
  int dim;
  bool simplex;
  double scale;  // to a unit length or area; 1 for the tetrahedra (volume 1/6)
  Shape shape;
  // Adds the element to the hub it is given; the caller keeps that hub alive while using the
  // returned pointer.
  std::function<const KMDataMeshElem*(KMDataMeshHub&)> make;
};

std::vector<MassCase> massCases() {
  // The make functions outlive this call, so they capture the helper by copy.
  auto nodes = [](KMDataMeshHub& m, int k) {
    // All nodes lie at the origin, so the elements have no size at all. The test can pass only if
    // the load vectors depend on the kind of element and the input values, not on coordinates.
    return addNodes(m, std::vector<P>(std::size_t(k), P{0, 0, 0}));
  };
  return {
      {"edge", 1, true, 1,
       [](const auto& p) {
         return std::vector<double>{1 - p[0], p[0]};
       },
       [=](KMDataMeshHub& m) {
         auto n = nodes(m, 2);
         return m.add_edge(n[0], n[1]);
       }},
      {"quadratic edge", 1, true, 1,
       [](const auto& p) {
         // Shifts [0, 1] to [-1, 1]. The three functions are 1 at x = -1, 1 and 0 respectively,
         // matching the order end, end, middle.
         const double x = 2 * p[0] - 1;
         return std::vector<double>{0.5 * x * (x - 1), 0.5 * x * (x + 1), 1 - x * x};
       },
       [=](KMDataMeshHub& m) {
         auto n = nodes(m, 3);
         return m.add_edge(n[0], n[1], n[2]);
       }},
      {"triangle", 2, true, 2,
       [](const auto& p) {
         return std::vector<double>{1 - p[0] - p[1], p[0], p[1]};
       },
       [=](KMDataMeshHub& m) {
         auto n = nodes(m, 3);
         return m.add_face(n[0], n[1], n[2]);
       }},
      {"quadratic triangle", 2, true, 2,
       [](const auto& p) {
         // Middle nodes follow the sides 1-2, 2-3, 3-1. At (0.5, 0) both l and x are 0.5, so 4 * x
         // * l = 1 while the corner functions vanish.
         const double l = 1 - p[0] - p[1], x = p[0], y = p[1];
         return std::vector<double>{l * (2 * l - 1), x * (2 * x - 1), y * (2 * y - 1),
                                    4 * x * l,       4 * x * y,       4 * y * l};
       },
       [=](KMDataMeshHub& m) {
         auto n = nodes(m, 6);
         return m.add_face(n[0], n[1], n[2], n[3], n[4], n[5]);
       }},
      {"quadrangle", 2, false, 1,
       [](const auto& p) {
         const double x = p[0], y = p[1];
         return std::vector<double>{(1 - x) * (1 - y), x * (1 - y), x * y, (1 - x) * y};
       },
       [=](KMDataMeshHub& m) {
         auto n = nodes(m, 4);
         return m.add_face(n[0], n[1], n[2], n[3]);
       }},
      {"quadratic quadrangle", 2, false, 1,
       [](const auto& p) {
         const double x = 2 * p[0] - 1, y = 2 * p[1] - 1;
         // Signs of the corners, counter-clockwise from (-1, -1). At corner (1, 1) its function
         // gives 0.25 * 2 * 2 * (1 + 1 - 1) = 1.
         const double cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
         std::vector<double> r;
         for (int i = 0; i < 4; ++i)
           r.push_back(0.25 * (1 + x * cx[i]) * (1 + y * cy[i]) * (x * cx[i] + y * cy[i] - 1));
         // The four middles follow the sides y = -1, x = 1, y = 1, x = -1, the same order in which
         // add_face takes them.
         r.push_back(0.5 * (1 - x * x) * (1 - y));
         r.push_back(0.5 * (1 + x) * (1 - y * y));
         r.push_back(0.5 * (1 - x * x) * (1 + y));
         r.push_back(0.5 * (1 - x) * (1 - y * y));
         return r;
       },
       [=](KMDataMeshHub& m) {
         auto n = nodes(m, 8);
         return m.add_face(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
       }},
      {"tetrahedron", 3, true, 1,
       [](const auto& p) {
         return std::vector<double>{1 - p[0] - p[1] - p[2], p[0], p[1], p[2]};
       },
       [=](KMDataMeshHub& m) {
         auto n = nodes(m, 4);
         return m.add_volume(n[0], n[1], n[2], n[3]);
       }},
      {"quadratic tetrahedron", 3, true, 1,
       [](const auto& p) {
         const double x = p[0], y = p[1], z = p[2], l = 1 - x - y - z;
         // After the corners come the base middles 1-2, 2-3, 3-1, then the middles of the edges
         // that rise to the fourth node from 1, 2 and 3.
         return std::vector<double>{
             l * (2 * l - 1), x * (2 * x - 1), y * (2 * y - 1), z * (2 * z - 1), 4 * x * l,
             4 * x * y,       4 * y * l,       4 * l * z,       4 * x * z,       4 * y * z};
       },
       [=](KMDataMeshHub& m) {
         auto n = nodes(m, 10);
         return m.add_volume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9]);
       }},
  };
}

}  // namespace

TEST(MeshVaultLoadVector, MatchesExactIntegralsOfEveryKind) {
  for (const MassCase& c : massCases()) {
    SCOPED_TRACE(c.name);
    KMDataMeshHub mesh;
    const KMDataMeshElem* e = c.make(mesh);
    ASSERT_NE(e, nullptr);
    const int n = e->get_number_of_nodes();
    std::vector<unsigned> unused;
    for (int j = 0; j < n; ++j) {
      std::vector<double> unit(std::size_t(n), 0.0);
      // A load of 1 at node j and 0 elsewhere makes the result column j of the matrix, so the loop
      // covers every entry without needing access to the matrix itself.
      unit[std::size_t(j)] = 1.0;
      const std::vector<double> col = e->GetEquivalentForces(unused, unit);
      ASSERT_EQ(int(col.size()), n);
      for (int i = 0; i < n; ++i) {
        // For the linear edge this is 1/3 on the diagonal and 1/6 off it; for the linear triangle,
        // doubled by its scale, 1/6 and 1/12.
        const double exact =
            c.scale * integrate(c.dim, c.simplex, [&](const std::vector<double>& p) {
              const std::vector<double> N = c.shape(p);
              return N[std::size_t(i)] * N[std::size_t(j)];
            });
        EXPECT_NEAR(col[std::size_t(i)], exact, 1e-13) << i << "," << j;
      }
    }
    // One value short of the node count has to give an empty result, not a vector computed from
    // part of the data.
    std::vector<double> tooFew(std::size_t(n - 1), 1.0);
    EXPECT_TRUE(e->GetEquivalentForces(unused, tooFew).empty());
  }
}

TEST(MeshVaultLoadVector, QuadraticTetrahedronWithUnitValues) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, withMediums(tetCorners(), tetEdges()));
  const KMDataVolume* v = mesh.add_volume_by_nodes(n);
  std::vector<unsigned> unused;
  std::vector<double> ones(10, 1.0);
  const std::vector<double> f = v->GetEquivalentForces(unused, ones);
  ASSERT_EQ(f.size(), 10u);
  // With unit values everywhere each entry is a row sum, that is the integral of one shape
  // function. Corners of a quadratic tetrahedron get a negative share: 4 * (-1/120) + 6 * (1/30) =
  // 1/6, the reference volume.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(f[std::size_t(i)], -1.0 / 120.0, 1e-15);
  for (int i = 4; i < 10; ++i) EXPECT_NEAR(f[std::size_t(i)], 1.0 / 30.0, 1e-15);
  // No matrix for the other kinds.
  const auto p = addNodes(mesh, pyramidCorners());
  std::vector<double> five(5, 1.0);
  // Five values match the five nodes, so the empty result comes from the kind of element and not
  // from the length of the input.
  EXPECT_TRUE(
      mesh.add_volume(p[0], p[1], p[2], p[3], p[4])->GetEquivalentForces(unused, five).empty());
}

TEST(MeshVaultCounters, ChronoCountsOnce) {
  // Constructing the object sets up static data, which is then read through the class name. Timers
  // refer to a counter by index, so the counters must exist before a timer is created.
  MDataCounters counters(2);
  EXPECT_EQ(MDataCounters::_nbChrono, 2);
  {
    MDataChrono c(1);
    EXPECT_GE(c.time_stop(), 0.0);
  }
  // Stopping by hand and then leaving the scope add one to the count between them, not two, and
  // counter 0 stays untouched.
  EXPECT_EQ(MDataCounters::_ctrs[1].count, 1);
  EXPECT_EQ(MDataCounters::_ctrs[0].count, 0);
  EXPECT_THROW(MDataCounters(-1), std::length_error);
}

TEST(MeshVaultElement, VolumesAroundAFace) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {5, 5, 5}});
  const KMDataVolume* up = mesh.add_volume(n[0], n[1], n[2], n[3]);
  const KMDataVolume* down = mesh.add_volume(n[0], n[2], n[1], n[4]);
  mesh.add_volume(n[0], n[1], n[3], n[5]);  // shares two nodes of the face only
  const KMDataFace* f = mesh.add_face(n[0], n[1], n[2]);
  std::vector<const KMDataMeshElem*> vols = collect(f->get_element_iterator(KMDataElem_Volume));
  // Both lists are sorted by address because the order in which volumes are found is not what this
  // test fixes.
  std::sort(vols.begin(), vols.end());
  std::vector<const KMDataMeshElem*> expected = {up, down};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(vols, expected);
  // A node's volumes: all three that use it.
  EXPECT_EQ(collect(n[0]->get_element_iterator(KMDataElem_Volume)).size(), 3u);
  // Node n[4] belongs to the lower volume alone, while n[0] above is a corner of all three.
  EXPECT_EQ(collect(n[4]->get_element_iterator(KMDataElem_Volume)).size(), 1u);
}

TEST(MeshVaultElement, PrintedForms) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, tetCorners());
  std::ostringstream os;
  os << static_cast<const KMDataMeshElem*>(mesh.add_edge(n[0], n[1]));
  // The ids 1, 2 and 3 in these prefixes show that edges, faces and volumes draw from one
  // sequence, separate from the node ids. The spacing is part of the format, including the blank
  // inside "<2 >".
  EXPECT_EQ(os.str().rfind("edge <1> : (Node <1> :", 0), 0u);
  // Empties the buffer, since the next prefix is checked from position 0.
  os.str("");
  os << static_cast<const KMDataMeshElem*>(mesh.add_face(n[0], n[1], n[2]));
  EXPECT_EQ(os.str().rfind("face <2 > : Node <1>", 0), 0u);
  os.str("");
  os << static_cast<const KMDataMeshElem*>(mesh.add_volume(n[0], n[1], n[2], n[3]));
  EXPECT_EQ(os.str().rfind("volume <3> : Node <1>", 0), 0u);
  EXPECT_EQ(os.str().substr(os.str().size() - 3), ") \n");
}

TEST(MeshVaultIterators, SetsListsAndMaps) {
  std::vector<int> a = {1, 2}, b = {}, c = {3};
  typedef KMDataSetIterator<int, std::vector<int>::const_iterator> Iter;
  // An empty range and a null pointer sit between the filled ranges, so the combined iterator must
  // step over several useless entries before it reaches 3.
  std::vector<boost::shared_ptr<KMDataIterInterface<int>>> its = {
      boost::shared_ptr<KMDataIterInterface<int>>(new Iter(a.begin(), a.end())),
      boost::shared_ptr<KMDataIterInterface<int>>(new Iter(b.begin(), b.end())), nullptr,
      boost::shared_ptr<KMDataIterInterface<int>>(new Iter(c.begin(), c.end()))};
  KMDataIterOnIters<int> all(its);
  std::vector<int> got;
  while (all.more()) got.push_back(all.next());
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
  // The map orders by key whatever the initialiser order. Both iterators return mapped values:
  // forwards the value of key 1, backwards that of key 2.
  std::map<int, int> m = {{2, 20}, {1, 10}};
  KMData_mapIterator<std::map<int, int>> up(m);
  EXPECT_EQ(up.next(), 10);
  KMData_mapReverseIterator<std::map<int, int>> down(m);
  EXPECT_EQ(down.next(), 20);
  // Nulls stand at both ends. The trailing one makes more() turn false once the single real
  // pointer is taken, so the filter has to look ahead to the next accepted item.
  std::vector<const int*> withNull = {nullptr, &a[0], nullptr};
  KMDataSetIterator<const int*, std::vector<const int*>::const_iterator,
                    KMData::SimpleAccessor<const int*, std::vector<const int*>::const_iterator>,
                    KMData::NonNullFilter<const int*>>
      nonNull(withNull.begin(), withNull.end());
  ASSERT_TRUE(nonNull.more());
  EXPECT_EQ(nonNull.next(), &a[0]);
  EXPECT_FALSE(nonNull.more());

  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}});
  // The second node is listed first, yet the set begins with the first: TIDCompare orders by id,
  // which keeps the order independent of where the objects lie in memory.
  std::set<const KMDataMeshElem*, TIDCompare> byId = {n[1], n[0]};
  EXPECT_EQ(*byId.begin(), n[0]);
}

TEST(MeshVaultStorage, SeedModeRemoval) {
  KMDataMeshHub mesh;
  // Both modes are switched on before the volume is added, so that they are in force when it is
  // created.
  mesh.set_seed_edges(true);
  mesh.set_seed_faces(true);
  const auto n = addNodes(mesh, hexCorners());
  ASSERT_NE(mesh.add_volume_by_nodes(n), nullptr);
  EXPECT_TRUE(mesh.delete_node(n[0]));
  EXPECT_EQ(mesh.get_volumes_count(), 0);
  // Deleting a corner must take the volume with it and leave no element on the other seven corners
  // that still refers to that node. An index of -1 means that the node is not among the element's
  // nodes.
  for (std::size_t i = 1; i < n.size(); ++i)
    for (const KMDataMeshElem* e :
         std::vector<const KMDataMeshElem*>(collect(n[i]->get_inverse_elem_iter(KMDataElem_All))))
      EXPECT_EQ(e->get_mesh_node_index(n[0]), -1);
}
