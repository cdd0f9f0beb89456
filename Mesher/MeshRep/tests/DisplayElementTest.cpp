// The display element base and the element kinds that the numerics work on: record,
// shape functions, Jacobians, inverse mapping, volume and inverse condition numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "BoundingBox.h"
#include "ExceptionHandler.h"
#include "FEDisplayHex.h"
#include "FEDisplayPrism.h"
#include "FEDisplayQuad.h"
#include "FEDisplayTet.h"
#include "FEDisplayTri.h"
#include "MeshRepTestSupport.h"

using namespace kvMsh;
using meshrep_test::MessageCatcher;
using meshrep_test::NodeStore;

namespace {

// Height of an equilateral triangle of side 2; the ideal triangle and tetrahedron further down are
// built from it.
const double kS3 = std::sqrt(3.0);

// Every element gets id 7 and partition 2. The type number has to be set here because the
// constructor leaves it at -1, and getElementDim throws for that value. The element points at the
// caller's nodes, so the store that made them must outlive it. A refused node list is reported but
// does not stop the test.
template <class E>
std::unique_ptr<E> make(int type, const VecFEDisplayNodes& nodes) {
  auto e = std::make_unique<E>(7, 2);
  e->setTypeNumber(type);
  EXPECT_TRUE(e->setNodes(nodes));
  return e;
}

// A kind that provides nothing but the pure operations, to reach the base defaults.
class BareElement : public FEDisplayElement {
 public:
  // The default of 3 agrees with the basis of type 2; other counts are passed in to provoke the
  // size checks.
  explicit BareElement(int shapeFunctions = 3) : _n(shapeFunctions) {}
  int getDim() const override { return 2; }
  int getNumFaces() const override { return 0; }
  FEDisplayFace getFace(int) const override { return FEDisplayFace(); }
  int getNumVertices() const override { return 3; }
  // Every index yields the same node, so the element has no extent and tests can check only its
  // counts, messages and fallback results.
  const FEDisplayNode* getVertex(int) const override { return &_node; }
  FEDisplayNode* getVertex(int) override { return &_node; }
  int getNumShapeFunctions() const override { return _n; }

 private:
  int _n;
  mutable FEDisplayNode _node{0, 0.0, 0.0, 0.0};
};

}  // namespace

TEST(DisplayNode, ConstructionCopyAndAngles) {
  const FEDisplayNode a(3, std::vector<double>{1.0, 2.0});
  EXPECT_EQ(a.getId(), 3u);
  EXPECT_EQ(a.y(), 2.0);
  EXPECT_EQ(a.z(), 0.0);
  const double values[5] = {1, 2, 3, 4, 5};
  const FEDisplayNode b(4, values, 5);  // at most three values are read
  EXPECT_EQ(b.z(), 3.0);
  EXPECT_EQ(b.dz(), 3.0);
  FEDisplayNode c(5, 0, 0, 0);
  c.setOrderTag(2);
  c.setWeight(1.0);
  // The copy constructor carries the weight over but starts with order tag 0, even though the
  // source was tagged 2.
  const FEDisplayNode d(c);
  EXPECT_EQ(d.getOrderTag(), 0);
  EXPECT_EQ(d.getWeight(), 1.0);
  EXPECT_DOUBLE_EQ(b.distance2(1, 2, 4), 1.0);

  // The angle is measured at the middle argument and given in degrees: from o, p lies along x, q
  // along y and r on the diagonal between them.
  const FEDisplayNode p(0, 1, 0, 0), o(1, 0, 0, 0), q(2, 0, 1, 0), r(3, 1, 1, 0);
  EXPECT_DOUBLE_EQ(angle3Vertices(&p, &o, &q), 90.0);
  EXPECT_DOUBLE_EQ(angle3Vertices(&p, &o, &r), 45.0);
  // An arm of zero length has no direction; the answer is then exactly 0 and not NaN.
  EXPECT_EQ(angle3Vertices(&o, &o, &q), 0.0);
}

TEST(DisplayFace, SortIndicesAreaAndNormal) {
  FEDisplayNode n7(7, 0, 0, 0), n3(3, 1, 0, 0), n5(5, 1, 1, 0), n4(4, 0, 1, 0);
  const FEDisplayFace tri(&n7, &n3, &n5);
  // getSortedIndex(k) is the position of the node with the k-th smallest id. For ids 7, 3, 5 the
  // smallest, 3, is at position 1, then 5 at 2 and 7 at 0.
  EXPECT_EQ((std::vector<int>{tri.getSortedIndex(0), tri.getSortedIndex(1), tri.getSortedIndex(2)}),
            (std::vector<int>{1, 2, 0}));
  // The ids are out of order on purpose while the corners run round the unit square. Area and
  // normal must follow the given order: taken by ascending id, the corners would cross over.
  FEDisplayNode m4(4, 0, 0, 0), m1(1, 1, 0, 0), m3(3, 1, 1, 0), m2(2, 0, 1, 0);
  const FEDisplayFace quad(&m4, &m1, &m3, &m2);
  std::vector<int> sorted;
  for (int k = 0; k < 4; ++k) sorted.push_back(quad.getSortedIndex(k));
  EXPECT_EQ(sorted, (std::vector<int>{1, 3, 2, 0}));
  EXPECT_DOUBLE_EQ(quad.approximateArea(), 1.0);
  EXPECT_DOUBLE_EQ(tri.approximateArea(), 0.5);
  const SVector3 n = quad.normal();
  EXPECT_EQ(n.z(), 1.0);
}

TEST(DisplayElement, RecordCopyAndDefaults) {
  MessageCatcher messages;
  NodeStore store;
  const auto nodes = store.add({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  FEDisplayTri fresh(4, 9);
  EXPECT_EQ(fresh.getTypeNumber(), -1);
  EXPECT_EQ(fresh.getId(), 4u);
  EXPECT_EQ(fresh.getPartition(), 9u);
  EXPECT_EQ(fresh.getSubdomainId(), 0u);
  EXPECT_EQ(fresh.getMetrics().characteristicLength, 0.0);
  // A triangle refuses two nodes through the return value, without throwing.
  EXPECT_FALSE(fresh.setNodes({nodes[0], nodes[1]}));

  auto tri = make<FEDisplayTri>(2, nodes);
  tri->getMetrics().aspectRatio = 3.0;
  // A copy takes the metrics along but has a bounding box of its own, so setting the box of one
  // element must leave the other's alone.
  const FEDisplayTri copy(*tri);
  EXPECT_EQ(copy.getMetrics().aspectRatio, 3.0);
  EXPECT_NE(copy.getBoundingBox(), tri->getBoundingBox());
  double bounds[6] = {0, 1, 0, 1, 0, 1};
  BoundingBox box(0, bounds);
  tri->setBoundingBox(&box);
  EXPECT_EQ(tri->getBoundingBox()->getMax()[0], 1.0);
  // The copy's box still has its huge starting minimum, which shows that the box set on the source
  // did not reach it.
  EXPECT_GT(copy.getBoundingBox()->getMin()[0], 1e300);

  EXPECT_EQ(tri->getElementDim(), 2u);
  // The dimension comes from the type number, which this element never received.
  FEDisplayTri unknown;
  EXPECT_THROW(unknown.getElementDim(), Viraz::ExceptionHandler);
  // Without overrides, the node list and the element quality throw, while the measures below
  // report a message and answer 0.
  BareElement bare;
  EXPECT_THROW(bare.getNodes(), Viraz::ExceptionHandler);
  EXPECT_THROW(bare.calElemQuality(), Viraz::ExceptionHandler);

  EXPECT_EQ(bare.calMaxCornerAngle(), 0.0);
  EXPECT_EQ(bare.calParallelDeviation(), 0.0);
  EXPECT_EQ(bare.calCharacteristicLength(), 0.0);
  EXPECT_EQ(bare.calJacobianRatio(true), 0.0);
  EXPECT_EQ(bare.calWrapingFactor(), 0.0);
  EXPECT_EQ(bare.calOrthogonalQuality(), 0.0);
  EXPECT_EQ(bare.getAngleAtVertex(nodes[0]), 0.0);
  // One message for each of the seven measures above; another such call before this line changes
  // the count.
  EXPECT_EQ(messages.count("is not available for this element type."), 7);
  // The triangle does not take the new vertex: the call only reports, and vertex 0 stays the node
  // it was.
  tri->setVertex(0, nodes[1]);
  EXPECT_EQ(messages.count("Vertex is not implemented for this element"), 1);
  EXPECT_EQ(tri->getVertex(0), nodes[0]);
  // Both outputs start with values that cannot be mistaken for a result, so the checks prove that
  // they are overwritten. The odd pointer is only compared, never followed.
  int npts = -1;
  IntPt* pts = reinterpret_cast<IntPt*>(&npts);
  bare.getIntegrationPoints(2, &npts, &pts);
  EXPECT_EQ(npts, 0);
  EXPECT_EQ(pts, nullptr);
}

TEST(DisplayElement, JacobianRegularisedByDimension) {
  NodeStore store;
  auto tri = make<FEDisplayTri>(2, store.add({{1, 1, 0}, {3, 1, 0}, {1, 4, 0}}));
  double jac[3][3];
  // The edges from the first corner are (2, 0) and (0, 3), so the scale is 2 * 3 = 6, twice the
  // area of 3.
  EXPECT_DOUBLE_EQ(tri->calJacobian(0.2, 0.3, 0, jac), 6.0);
  // A surface element spans only two rows; the third is filled with the unit normal, here (0, 0,
  // 1), so that the matrix can be inverted.
  EXPECT_EQ(jac[2][0], 0.0);
  EXPECT_EQ(jac[2][2], 1.0);
  double prim[3][3];
  EXPECT_DOUBLE_EQ(tri->getPrimaryJacobian(0.2, 0.3, 0, prim), 6.0);

  // A clockwise triangle keeps a positive area scale and a reversed normal row.
  auto cw = make<FEDisplayTri>(2, store.add({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
  EXPECT_DOUBLE_EQ(cw->calJacobian(0.1, 0.1, 0, jac), 1.0);
  EXPECT_EQ(jac[2][2], -1.0);

  auto hex = make<FEDisplayHex>(5, store.add({{0, 0, 0},
                                              {2, 0, 0},
                                              {2, 2, 0},
                                              {0, 2, 0},
                                              {0, 0, 2},
                                              {2, 0, 2},
                                              {2, 2, 2},
                                              {0, 2, 2}}));
  // The edge of 2 equals that of the reference cube from -1 to 1, hence a determinant of 1 at any
  // point and a volume of 8.
  EXPECT_DOUBLE_EQ(hex->calJacobian(0.3, -0.2, 0.5, jac), 1.0);
  EXPECT_NEAR(hex->getVolume(), 8.0, 1e-13);
  auto tet = make<FEDisplayTet>(4, store.add({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_NEAR(tet->getVolume(), 1.0 / 6.0, 1e-15);
  // Exchanging two corners turns the tetrahedron inside out. A solid keeps the sign in its volume,
  // unlike the area scale of the clockwise triangle above.
  auto flipped = make<FEDisplayTet>(
      4, {tet->getVertex(0), tet->getVertex(2), tet->getVertex(1), tet->getVertex(3)});
  EXPECT_NEAR(flipped->getVolume(), -1.0 / 6.0, 1e-15);
  // For surface elements getVolume gives the area.
  auto quad = make<FEDisplayQuad>(3, store.add({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}));
  EXPECT_NEAR(quad->getVolume(), 2.0, 1e-14);
  EXPECT_NEAR(tri->getVolume(), 3.0, 1e-14);
  // Base area 0.5 times height 3.
  auto prism = make<FEDisplayPrism>(
      6, store.add({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 3}, {1, 0, 3}, {0, 1, 3}}));
  EXPECT_NEAR(prism->getVolume(), 1.5, 1e-14);
}

TEST(DisplayElement, InverseMapping) {
  NodeStore store;
  auto tet =
      make<FEDisplayTet>(4, store.add({{1, 0, 0}, {3, 0.5, 0}, {1.2, 2, 0.1}, {0.9, 0.3, 2}}));
  // Each corner must map back to the reference coordinates that getNode gives for the same index,
  // which also ties the node order to the basis.
  for (int i = 0; i < 4; ++i) {
    double xyz[3] = {tet->getVertex(i)->x(), tet->getVertex(i)->y(), tet->getVertex(i)->z()};
    double uvw[3];
    tet->xyz2uvw(xyz, uvw);
    double u, v, w;
    tet->getNode(i, u, v, w);
    EXPECT_NEAR(uvw[0], u, 1e-12);
    EXPECT_NEAR(uvw[1], v, 1e-12);
    EXPECT_NEAR(uvw[2], w, 1e-12);
  }
  // The corners are moved off a true cube so that the mapping is not linear and the inverse has to
  // be iterated.
  auto hex = make<FEDisplayHex>(5, store.add({{0, 0, 0},
                                              {2, 0, 0},
                                              {2.2, 2, 0},
                                              {0, 2, 0.1},
                                              {0, 0, 2},
                                              {2, 0, 2.3},
                                              {2, 2, 2},
                                              {-0.1, 2, 2}}));
  // Nothing is asserted about the result for this distant point; the call only has to come back.
  double far[3] = {1e6, -1e6, 5e5}, uvw[3];
  hex->xyz2uvw(far, uvw);  // returns after at most 19 steps
  double inside[3] = {1.1, 0.9, 1.2};
  hex->xyz2uvw(inside, uvw);
  // Check by going forward again: the corners weighted with the shape functions at the found uvw
  // must give the starting point.
  std::vector<double> sf(8);
  hex->getShapeFunctions(uvw[0], uvw[1], uvw[2], sf.data());
  double x[3] = {0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    x[0] += sf[i] * hex->getVertex(i)->x();
    x[1] += sf[i] * hex->getVertex(i)->y();
    x[2] += sf[i] * hex->getVertex(i)->z();
  }
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], inside[k], 1e-9);
}

TEST(DisplayElement, BuffersAndBasesAreChecked) {
  MessageCatcher messages;
  // More shape functions than the buffers hold, or than the type's basis has: refused.
  BareElement huge(FEDisplayElement::kMaxShapeFunctions + 1);
  huge.setTypeNumber(2);
  double jac[3][3];
  EXPECT_EQ(huge.calJacobian(0.1, 0.1, 0, jac), 0.0);
  double xyz[3] = {0, 0, 0}, uvw[3];
  huge.xyz2uvw(xyz, uvw);
  EXPECT_EQ(messages.count("exceed"), 2);
  // Six fit the buffers, so this reaches the second check, against the three functions of type 2.
  BareElement more(6);
  more.setTypeNumber(2);
  EXPECT_EQ(more.calJacobian(0.1, 0.1, 0, jac), 0.0);
  EXPECT_EQ(messages.count("has 3 shape functions"), 1);
  // A matrix too small for the nodes is refused.
  fullMatrix<double> small(2, 3);
  // Three vertices need nine entries; the matrix has six.
  more.getNodesCoord(small);
  EXPECT_EQ(messages.count("cannot hold"), 1);
}

TEST(DisplayElement, IdealElementsHaveInverseConditionNumberOne) {
  NodeStore store;
  double lo, hi;
  // An ideal element has the same value everywhere, so both ends of the range must meet the
  // expected number. The lambda writes to the outer lo and hi.
  auto check = [&](FEDisplayElement& e, double expected) {
    e.signedInvCondNumRange(lo, hi);
    EXPECT_NEAR(lo, expected, 1e-14);
    EXPECT_NEAR(hi, expected, 1e-14);
  };
  // Rotated and scaled copies of the ideal elements.
  auto tri = make<FEDisplayTri>(2, store.add({{0, 0, 1}, {0, 2, 1}, {0, 1, 1 + kS3}}));
  check(*tri, 1.0);
  auto tet = make<FEDisplayTet>(
      4, store.add({{0, 0, 0}, {0, 0, 3}, {3 * kS3 / 2, 0, 1.5}, {kS3 / 2, std::sqrt(6.0), 1.5}}));
  check(*tet, 1.0);
  // A square with diagonals of length 2 standing in the plane x = 0, so the measure cannot depend
  // on the xy plane.
  auto square = make<FEDisplayQuad>(3, store.add({{0, 0, 0}, {0, 1, 1}, {0, 0, 2}, {0, -1, 1}}));
  check(*square, 1.0);
  auto cube = make<FEDisplayHex>(5, store.add({{0, 0, 0},
                                               {3, 0, 0},
                                               {3, 3, 0},
                                               {0, 3, 0},
                                               {0, 0, 3},
                                               {3, 0, 3},
                                               {3, 3, 3},
                                               {0, 3, 3}}));
  check(*cube, 1.0);
  // Reversed orientation changes the sign and keeps the magnitude.
  auto inverted = make<FEDisplayTet>(
      4, {tet->getVertex(0), tet->getVertex(2), tet->getVertex(1), tet->getVertex(3)});
  check(*inverted, -1.0);
  // A right isosceles triangle: 2 s1 s2 / (s1^2 + s2^2) of its ideal Jacobian.
  auto right = make<FEDisplayTri>(2, store.add({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  right->signedInvCondNumRange(lo, hi);
  // Here s1 * s2 is 2 / sqrt(3) and s1^2 + s2^2 is 8 / 3, which gives sqrt(3) / 2, about 0.866.
  EXPECT_NEAR(lo, 2.0 * std::sqrt(3.0) / 4.0, 1e-14);
}
