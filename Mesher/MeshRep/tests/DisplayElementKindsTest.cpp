// The element kinds' topology: node orders per format, edges, faces, reversal, reference
// coordinates and inside tests; faces, high-order faces and edges, edge chains and the
// splitting of triangles.

#include <gtest/gtest.h>

#include <cmath>

#include "ExceptionHandler.h"
#include "FEDisplayEdge.h"
#include "FEDisplayFaceN.h"
#include "FEDisplayHex.h"
#include "FEDisplayLine.h"
#include "FEDisplayPoint.h"
#include "FEDisplayQuad.h"
#include "FEDisplayTet.h"
#include "FEDisplayTri.h"
#include "MeshRepTestSupport.h"
#include "MeshTools.h"

using namespace kvMsh;
using meshrep_test::MessageCatcher;
using meshrep_test::NodeStore;

namespace {

using Stores = std::vector<std::unique_ptr<NodeStore>>;

// An element of n nodes of its own, with ids 0 .. n-1 (at distinct positions).
template <class E>
std::unique_ptr<E> make(Stores& stores, int type, int n) {
  // Each element gets a store of its own, so its ids start again at 0. The caller declares the
  // stores first, so they outlive the elements, and a unique_ptr keeps each store at one address
  // while the vector grows.
  stores.push_back(std::make_unique<NodeStore>());
  VecFEDisplayNodes nodes;
  // The nodes lie on a curve, node 3 at (3, 9, 1.5), not in the shape of the element: such
  // elements serve for topology checks, not for geometry.
  for (int i = 0; i < n; ++i) nodes.push_back(stores.back()->add(i, i * i, 0.5 * i));
  auto e = std::make_unique<E>(1, 0);
  e->setTypeNumber(type);
  EXPECT_TRUE(e->setNodes(nodes));
  return e;
}

// Collects the ids that vertex(k) yields for k = 0 .. n-1. Where ids equal local indices, entry k
// is the local node that the format puts at place k.
template <class F>
std::vector<unsigned> order(int n, F vertex) {
  std::vector<unsigned> out;
  for (int k = 0; k < n; ++k) out.push_back(vertex(k)->getId());
  return out;
}

std::vector<unsigned> ids(const std::vector<FEDisplayNode*>& nodes) {
  std::vector<unsigned> out;
  for (const FEDisplayNode* n : nodes) out.push_back(n->getId());
  return out;
}

}  // namespace

TEST(DisplayElementKinds, NumbersKeywordsAndFormatOrders) {
  Stores stores;
  NodeStore s;
  auto point = make<FEDisplayPoint>(stores, 15, 1);
  EXPECT_EQ(point->getDim(), 0);
  // A point has one node, so an index past it still gives node 0.
  EXPECT_EQ(point->getVertex(5), point->getVertex(0));
  EXPECT_EQ(point->getTypeForVTK(), 1);
  EXPECT_STREQ(point->getStringForPOS(), "SP");
  // The tolerance of 1e-4 is inclusive: a coordinate at exactly 1e-4 is still inside.
  EXPECT_TRUE(point->isInside(1e-4, -1e-4, 0));
  EXPECT_FALSE(point->isInside(2e-4, 0, 0));
  EXPECT_THROW(point->etaShapeMeasure(), Viraz::ExceptionHandler);
  // Starts at 0 so that the 1 read below must have been written by the call.
  double sf[1] = {0};
  point->getShapeFunctions(0.3, 0, 0, sf);
  EXPECT_EQ(sf[0], 1.0);

  auto tri6 = make<FEDisplayTri6>(stores, 9, 6);
  // This order walks round the boundary: corner 0, node 3 in the middle of edge 0-1, corner 1, and
  // so on.
  EXPECT_EQ(order(6, [&](int k) { return tri6->getVertexUNV(k); }),
            (std::vector<unsigned>{0, 3, 1, 4, 2, 5}));
  EXPECT_STREQ(tri6->getStringForRAD(), "/SH3N");
  EXPECT_STREQ(tri6->getStringForINP(), "CPS6");
  EXPECT_EQ(tri6->getTypeForUNV(), 92);
  // Larger than any result below, and used again for each element: the size checks show that the
  // calls set the length themselves.
  std::vector<FEDisplayNode*> out(12);
  tri6->getEdgeVertices(1, out);
  EXPECT_EQ(ids(out), (std::vector<unsigned>{1, 2, 4}));
  tri6->getFaceVertices(3, out);
  EXPECT_EQ(out.size(), 6u);
  // Reversal keeps corner 0 and swaps corners 1 and 2. The mid-edge nodes follow their edges: 3
  // (edge 0-1) and 5 (edge 2-0) change places, 4 stays.
  tri6->reverse();
  EXPECT_EQ(ids(tri6->getNodes()), (std::vector<unsigned>{0, 2, 1, 5, 4, 3}));
  // Adds the increment to each id in the present, reversed order.
  EXPECT_EQ(tri6->getNodeIdsByInc(10), (std::vector<unsigned>{10, 12, 11, 15, 14, 13}));
  double u, v, w;
  // Reference coordinates belong to the place, not to the node in it: place 3 is the middle of the
  // first edge although reversal has put node 5 there.
  tri6->getNode(3, u, v, w);
  EXPECT_DOUBLE_EQ(u, 0.5);
  EXPECT_DOUBLE_EQ(v, 0.0);

  auto quad8 = make<FEDisplayQuad8>(stores, 16, 8);
  EXPECT_EQ(order(8, [&](int k) { return quad8->getVertexUNV(k); }),
            (std::vector<unsigned>{0, 4, 1, 5, 2, 6, 3, 7}));
  // Corners row by row (0, 1, then 3, 2), then the mid-edge nodes likewise: bottom 4, left 7,
  // right 5, top 6.
  EXPECT_EQ(order(8, [&](int k) { return quad8->getVertexDIFF(k); }),
            (std::vector<unsigned>{0, 1, 3, 2, 4, 7, 5, 6}));
  EXPECT_STREQ(quad8->getStringForTOCHNOG(), "-quad4");
  auto quad9 = make<FEDisplayQuad9>(stores, 10, 9);
  EXPECT_EQ(quad9->getTypeForUNV(), 94);
  EXPECT_EQ(quad9->getVertexDIFF(2)->getId(), 8u);
  EXPECT_EQ(quad9->getNumPrimaryShapeFunctions(), 4);
  // Corner 0 and the centre node 8 stay; the other corners and the four mid-edge nodes run
  // backwards.
  quad9->reverse();
  EXPECT_EQ(ids(quad9->getNodes()), (std::vector<unsigned>{0, 3, 2, 1, 7, 6, 5, 4, 8}));
  auto quad = make<FEDisplayQuad>(stores, 3, 4);
  EXPECT_TRUE(quad->isInside(1.0001, -1.0001, 1e-4));
  EXPECT_FALSE(quad->isInside(0, 0, 2e-4));
  // An index past the last node is no error but gives 0. The variable still held 0.5 from the
  // triangle, so the 0 was written here.
  quad->getNode(7, u, v, w);
  EXPECT_EQ(u, 0.0);

  auto tet10 = make<FEDisplayTet10>(stores, 11, 10);
  EXPECT_EQ(tet10->getVertexUNV(1)->getId(), 4u);
  EXPECT_EQ(tet10->getVertexUNV(3)->getId(), 5u);
  EXPECT_EQ(tet10->getVertexUNV(9)->getId(), 3u);
  // Local nodes 8 and 9 change places in this format; the next check finds the same at place 8 of
  // the RAD order.
  EXPECT_EQ(tet10->getVertexVTK(8)->getId(), 9u);
  EXPECT_EQ(tet10->getVertexVTK(9)->getId(), 8u);
  EXPECT_EQ(tet10->getVertexRAD(8)->getId(), 9u);
  // Corners 0, 1, 3 come first, then the middles of edges 0-1, 1-3 and 3-0, which are nodes 4, 9
  // and 7.
  tet10->getFaceVertices(1, out);
  EXPECT_EQ(ids(out), (std::vector<unsigned>{0, 1, 3, 4, 9, 7}));
  // The sum of the coordinates is bounded too: 1.0001 is still inside, while 1.01 below is not.
  EXPECT_TRUE(tet10->isInside(0.5, 0.25, 0.25 + 1e-4));
  EXPECT_FALSE(tet10->isInside(0.5, 0.25, 0.26));
  // Here corners 0 and 1 are swapped, so edges 1-2 and 0-2 exchange nodes 5 and 6, edges 0-3 and
  // 1-3 exchange 7 and 9, and nodes 4 and 8 stay.
  tet10->reverse();
  EXPECT_EQ(ids(tet10->getNodes()), (std::vector<unsigned>{1, 0, 2, 3, 4, 6, 5, 9, 8, 7}));
  EXPECT_EQ(make<FEDisplayTet>(stores, 4, 4)->getNodeIdsByInc(1),
            (std::vector<unsigned>{1, 2, 3, 4}));

  auto hex = make<FEDisplayHex>(stores, 5, 8);
  const unsigned h0 = hex->getVertex(0)->getId();
  EXPECT_EQ(hex->getVertexDIFF(0)->getId() - h0, 2u);
  hex->getFaceVertices(0, out);
  EXPECT_EQ(out.size(), 4u);
  // Face 0 goes from corner 0 to 3, not to 1, the same winding as the 0, 3, 2, 1 of the 20-node
  // kind below.
  EXPECT_EQ(out[1]->getId() - h0, 3u);
  EXPECT_TRUE(hex->isInside(1.0001, 0, -1.0001));
  EXPECT_FALSE(hex->isInside(1.00011, 0, 0));
  hex->getNode(8, u, v, w);
  EXPECT_EQ(u + v + w, 0.0);
  auto hex20 = make<FEDisplayHex20>(stores, 17, 20);
  const unsigned b = hex20->getVertex(0)->getId();
  EXPECT_EQ(hex20->getVertexUNV(1)->getId() - b, 8u);
  hex20->getFaceVertices(0, out);
  std::vector<unsigned> rel;
  for (auto* n : out) rel.push_back(n->getId() - b);
  EXPECT_EQ(rel, (std::vector<unsigned>{0, 3, 2, 1, 9, 13, 11, 8}));
  // Edge 1 joins corners 0 and 3, so its middle is node 9, the node that follows the corners in
  // face 0 above.
  hex20->getEdgeVertices(1, out);
  EXPECT_EQ(out[2]->getId() - b, 9u);
  EXPECT_STREQ(hex20->getStringForKEY(), "_SOLID_H20");
  auto hex27 = make<FEDisplayHex27>(stores, 12, 27);
  hex27->getFaceVertices(0, out);
  EXPECT_EQ(out.size(), 9u);
  // The face's centre node comes last, after four corners and four mid-edge nodes.
  EXPECT_EQ(out[8]->getId() - hex27->getVertex(0)->getId(), 20u);
  EXPECT_EQ(hex27->getNodeIdsByInc(100).size(), 27u);
  // Reversal twice gives every kind its nodes back.
  for (FEDisplayHex* h :
       {static_cast<FEDisplayHex*>(hex.get()), static_cast<FEDisplayHex*>(hex20.get()),
        static_cast<FEDisplayHex*>(hex27.get())}) {
    const std::vector<unsigned> before = h->getNodeIds();
    h->reverse();
    // Without this check a reverse() that does nothing would pass as well.
    EXPECT_NE(h->getNodeIds(), before);
    h->reverse();
    EXPECT_EQ(h->getNodeIds(), before);
  }

  auto line3 = make<FEDisplayLine3>(stores, 8, 3);
  const unsigned l0 = line3->getVertex(0)->getId();
  EXPECT_EQ(line3->getVertexKEY(1)->getId() - l0, 2u);
  line3->reverse();
  EXPECT_EQ(line3->getNodeIds(), (std::vector<unsigned>{l0 + 1, l0, l0 + 2}));
  EXPECT_TRUE(line3->isInside(1.00005, 0, 0));
  EXPECT_TRUE(line3->isInside(-1.00005, 0, 0.00005));
  EXPECT_FALSE(line3->isInside(1.0002, 0, 0));
  EXPECT_FALSE(line3->isInside(0, 0.0002, 0));
  EXPECT_THROW(line3->gammaShapeMeasure(), Viraz::ExceptionHandler);
  FEDisplayLineN lineN;
  // Both ends come first, then the inner nodes from the first end to the second. Reversal must
  // therefore swap the ends and also turn the inner nodes round.
  VecFEDisplayNodes five = s.add({{0, 0, 0}, {1, 0, 0}, {0.25, 0, 0}, {0.5, 0, 0}, {0.75, 0, 0}});
  ASSERT_TRUE(lineN.setNodes(five));
  EXPECT_EQ(lineN.getTypeForMSH(), 27);
  EXPECT_EQ(lineN.getPolynomialOrder(), 4);
  lineN.reverse();
  EXPECT_EQ(lineN.getNodes(), (VecFEDisplayNodes{five[1], five[0], five[4], five[3], five[2]}));
  lineN.getEdgeVertices(0, out);
  EXPECT_EQ(out.size(), 5u);
  // Twelve nodes, repeated because only their number matters here. No type fits them, which gives
  // 0 and a message, not an exception.
  VecFEDisplayNodes many(2, five[0]);
  for (int i = 0; i < 10; ++i) many.push_back(five[2]);
  ASSERT_TRUE(lineN.setNodes(many));
  MessageCatcher messages;
  EXPECT_EQ(lineN.getTypeForMSH(), 0);
  EXPECT_EQ(messages.count("No type for N18 line element."), 1);
}

TEST(DisplayElementKinds, FacesOrientationAndCorrespondence) {
  FEDisplayNode n7(7, 0, 0, 0), n3(3, 1, 0, 0), n5(5, 1, 1, 0);
  const FEDisplayFace tri(&n7, &n3, &n5);
  // Filled with 9, a value not expected below, so that an entry left unwritten shows.
  std::vector<int> flags(3, 9);
  tri.getOrientationFlagForFace(flags);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 1);
  FEDisplayNode q4(4, 0, 0, 0), q1(1, 1, 0, 0), q3(3, 1, 1, 0), q2(2, 0, 1, 0);
  const FEDisplayFace quad(&q4, &q1, &q3, &q2);
  // Sorted by id, the corners 4, 1, 3, 2 are read as 1, 2, 3, 4, found at places 1, 3, 2, 0.
  EXPECT_EQ((std::vector<int>{quad.getSortedIndex(0), quad.getSortedIndex(1),
                              quad.getSortedIndex(2), quad.getSortedIndex(3)}),
            (std::vector<int>{1, 3, 2, 0}));
  quad.getOrientationFlagForFace(flags);
  EXPECT_EQ(flags, (std::vector<int>{-1, 1, -1}));

  FEDisplayNode a(1, 0, 0, 0), bb(2, 1, 0, 0), c(3, 0, 1, 0), d(4, 5, 5, 5);
  const FEDisplayFace abc(&a, &bb, &c);
  int rotation = -1;
  bool swap = true;
  EXPECT_TRUE(abc.computeCorrespondence(abc, rotation, swap));
  EXPECT_EQ(rotation, 0);
  EXPECT_FALSE(swap);
  // Node a, first in abc, stands at place 2 of the other face, hence rotation 2. The cyclic order
  // is the same, so there is no swap.
  EXPECT_TRUE(abc.computeCorrespondence(FEDisplayFace(&bb, &c, &a), rotation, swap));
  EXPECT_EQ(rotation, 2);
  EXPECT_FALSE(swap);
  EXPECT_TRUE(abc.computeCorrespondence(FEDisplayFace(&a, &c, &bb), rotation, swap));
  EXPECT_EQ(rotation, 0);
  EXPECT_TRUE(swap);
  EXPECT_FALSE(abc.computeCorrespondence(FEDisplayFace(&a, &bb, &d), rotation, swap));
  // Two faces without nodes do not count as matching.
  EXPECT_FALSE(FEDisplayFace().computeCorrespondence(FEDisplayFace(), rotation, swap));

  // A flat quadratic triangle face: normal +z everywhere, tangent 2 is the u-tangent.
  NodeStore store;
  // With these nodes x = 2u and y = 2v, so v = 0.5 gives y = 1. The raw u-derivative has length 2;
  // the tangent of length 1 expected below is normalised.
  const VecFEDisplayNodes six =
      store.add({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const FEDisplayFaceN curved(3, 2, six);
  for (double u : {0.1, 0.3})
    for (double v : {0.2, 0.5}) {
      const SVector3 n = curved.normal(u, v);
      EXPECT_NEAR(n.z(), 1.0, 1e-14);
      SVector3 t0, t1, fn;
      curved.frame(u, v, t0, t1, fn);
      EXPECT_NEAR(fn.z(), 1.0, 1e-14);
    }
  EXPECT_NEAR(curved.pnt(0.25, 0.5).y(), 1.0, 1e-14);
  EXPECT_NEAR(curved.tangent(0.3, 0.3, 2).x(), 1.0, 1e-14);
  EXPECT_EQ(curved.getFace().getNumVertices(), 3);
  // Sign -1 turns edge 1 round: from corner 2 to corner 1, with the middle node 4 still last.
  const FEDisplayEdgeN edge = curved.getHighOrderEdge(1, -1);
  EXPECT_EQ(edge.getNodes(), (VecFEDisplayNodes{six[2], six[1], six[4]}));
  EXPECT_NEAR(edge.pnt(0.0).x(), 1.0, 1e-14);
  const double values[6] = {0, 10, 20, 0, 0, 0};
  // The last argument is the stride. With 2 the nodes take values 0, 20, 0, and the second end, at
  // 1.0, gives 20; with 1 they take 0, 10, 20, and the middle node gives 20.
  EXPECT_NEAR(edge.interpolate(values, 1.0, 2), 20.0, 1e-14);
  EXPECT_NEAR(edge.interpolate(values, 0.0, 1), 20.0, 1e-14);
  const FEDisplayFaceN linear(4, 1, store.add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  // A linear face has no inner nodes to move, so no placement matrix is needed.
  linear.repositionInnerVertices(nullptr);
  EXPECT_EQ(linear.getHighOrderEdge(3, 1).getNodes().size(), 2u);
  // Inner nodes of a quadratic quadrangle placed at the mean of the corners.
  const VecFEDisplayNodes nine = store.add({{0, 0, 0},
                                            {2, 0, 0},
                                            {2, 2, 0},
                                            {0, 2, 0},
                                            {1, 0, 0},
                                            {2, 1, 0},
                                            {1, 2, 0},
                                            {0, 1, 0},
                                            {7, 7, 7}});
  // One row for each inner node, one column for each corner: x becomes 0.25 * (0 + 2 + 2 + 0) = 1.
  fullMatrix<double> placement(1, 4);
  for (int j = 0; j < 4; ++j) placement(0, j) = 0.25;
  // The face is a temporary, but the move lasts, since it acts on the node itself.
  FEDisplayFaceN(4, 2, nine).repositionInnerVertices(&placement);
  EXPECT_EQ(nine[8]->x(), 1.0);
  EXPECT_EQ(nine[8]->z(), 0.0);
}

TEST(DisplayElementKinds, EdgesAndChains) {
  FEDisplayNode a(1, 0, 0, 0), b(2, 2, 2, 0), axis(3, 0, 0, 4);
  const FEDisplayEdge e(&b, &a);
  EXPECT_EQ(e.getSortedIndex(0), 1);
  // The tolerance lies between the 5e-7 accepted past one end and the 1e-5 refused past the other.
  for (const auto& [p, inside] :
       std::vector<std::pair<std::array<double, 3>, bool>>{{{1, 1, 0}, true},
                                                           {{2 + 5e-7, 2, 0}, true},
                                                           {{2.1, 2.1, 0}, false},
                                                           {{-1e-5, -1e-5, 0}, false},
                                                           {{1, 1.1, 0}, false}}) {
    const FEDisplayNode q(9, p[0], p[1], p[2]);
    EXPECT_EQ(e.isInside(&q), inside) << p[0] << " " << p[1];
  }
  // This edge has no extent in x or y, so a position along it can come from z alone.
  const FEDisplayEdge vertical(&a, &axis);
  const FEDisplayNode near(9, 5e-7, -5e-7, 1.7);
  EXPECT_TRUE(vertical.isInside(&near));

  FEDisplayNode n[10] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}, {4, 4, 0, 0},
                         {5, 5, 0, 0}, {6, 6, 0, 0}, {7, 7, 0, 0}, {8, 8, 0, 0}, {9, 9, 0, 0}};
  std::vector<std::vector<FEDisplayNode*>> chains;
  auto chainIds = [&chains]() {
    std::vector<std::vector<unsigned>> out;
    for (const auto& c : chains) out.push_back(ids(c));
    return out;
  };
  // The shared node 7 joins the two edges, and the chain starts at the end with the smaller id, 3
  // rather than 5.
  ASSERT_TRUE(SortEdgeConsecutive({{&n[3], &n[7]}, {&n[7], &n[5]}}, chains));
  EXPECT_EQ(chainIds(), (std::vector<std::vector<unsigned>>{{3, 7, 5}}));
  // A closed loop repeats its first node at the end, which tells it from an open chain.
  ASSERT_TRUE(SortEdgeConsecutive({{&n[1], &n[2]}, {&n[2], &n[3]}, {&n[3], &n[1]}}, chains));
  EXPECT_EQ(chainIds(), (std::vector<std::vector<unsigned>>{{1, 2, 3, 1}}));
  // The chains come out by rising first id, not in input order. Edges are turned where needed: 2-0
  // and 0-1 become 1, 0, 2.
  ASSERT_TRUE(SortEdgeConsecutive({{&n[6], &n[7]},
                                   {&n[7], &n[8]},
                                   {&n[8], &n[6]},
                                   {&n[5], &n[4]},
                                   {&n[2], &n[0]},
                                   {&n[0], &n[1]}},
                                  chains));
  EXPECT_EQ(chainIds(), (std::vector<std::vector<unsigned>>{{1, 0, 2}, {4, 5}, {6, 7, 8, 6}}));
  // No edges is a success, and the chains of the previous call are cleared.
  ASSERT_TRUE(SortEdgeConsecutive({}, chains));
  EXPECT_TRUE(chains.empty());
  MessageCatcher messages;
  // Three edges meet at node 1, so no single chain can pass through it. This fails whether the
  // shared node is first or second in its edges.
  EXPECT_FALSE(SortEdgeConsecutive({{&n[1], &n[2]}, {&n[1], &n[3]}, {&n[1], &n[4]}}, chains));
  EXPECT_FALSE(SortEdgeConsecutive({{&n[2], &n[1]}, {&n[3], &n[1]}, {&n[4], &n[1]}}, chains));
}

TEST(DisplayElementKinds, TriangulationOfTriangles) {
  NodeStore store;
  auto tri = std::make_unique<FEDisplayTri6>(1, 0);
  tri->setTypeNumber(9);
  tri->setNodes(store.add({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  FEDisplayTriangulation out;
  ASSERT_TRUE(MeshTools::Triangulation(tri.get(), out));
  // Four triangles have six half edges on the boundary and three inner edges, nine in all.
  EXPECT_EQ(out.getPolylines().size(), 9u);
  EXPECT_EQ(out.getTriangles().size(), 4u);
  EXPECT_EQ(ids(out.Nodes()), (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
  unsigned a, b, c;
  // The last triangle is the middle one, made of the mid-edge nodes alone.
  out.getTriangles()[3]->GetNodeIds(a, b, c);
  EXPECT_EQ((std::vector<unsigned>{a, b, c}), (std::vector<unsigned>{5, 3, 4}));
  auto tri3 = std::make_unique<FEDisplayTri>(2, 0);
  tri3->setTypeNumber(2);
  tri3->setNodes(store.add({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  // The same output object is used again: one triangle, not five, shows that the earlier result is
  // replaced.
  ASSERT_TRUE(MeshTools::Triangulation(tri3.get(), out));
  EXPECT_EQ(out.getTriangles().size(), 1u);
  EXPECT_EQ(ids(out.Nodes()), (std::vector<unsigned>{6, 7, 8}));
  auto quad = std::make_unique<FEDisplayQuad>(3, 0);
  quad->setTypeNumber(3);
  quad->setNodes(store.add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  EXPECT_THROW(MeshTools::Triangulation(quad.get(), out), Viraz::ExceptionHandler);
  // A refused element still empties the output, so the previous triangulation does not survive a
  // failed call.
  EXPECT_TRUE(out.getTriangles().empty());
  EXPECT_THROW(MeshTools::Triangulation(nullptr, out), Viraz::ExceptionHandler);
  EXPECT_THROW(out.addTri3(0, nullptr, 1, nullptr, 2, nullptr), Viraz::ExceptionHandler);
  // A default-made triangle has no nodes whose ids could be read.
  EXPECT_THROW(FEDisplayTri3().GetNodeIds(a, b, c), Viraz::ExceptionHandler);
}
