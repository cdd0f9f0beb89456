// The basis cache.

#include <gtest/gtest.h>

#include "BasisFactory2.h"
#include "CondNumBasis.h"
#include "GradientBasis2.h"
#include "JacobianBasis2.h"
#include "MeshRepTestSupport.h"
#include "bezierBasis2.h"
#include "nodalBasis.h"

using namespace kvMsh;
using meshrep_test::MessageCatcher;

// EXPECT_EQ on two pointers compares addresses, so each line holds only when the factory hands
// back the very same object for both requests. Equal contents in two separate objects would fail.
TEST(BasisFactory, SharesOneBasisPerKey) {
  EXPECT_EQ(BasisFactory2::getNodalBasis(11), BasisFactory2::getNodalBasis(11));
  EXPECT_EQ(BasisFactory2::getJacobianBasis(16), BasisFactory2::getJacobianBasis(16));
  // The last argument differs here, yet both spaces must lead to one Jacobian basis, so that flag
  // may not split the cache.
  EXPECT_EQ(BasisFactory2::getJacobianBasis(16, FuncSpaceData2(4, 3, true)),
            BasisFactory2::getJacobianBasis(16, FuncSpaceData2(4, 3, false)));
  // Leaving the order out must resolve to the same cache entry as giving 3 for tag 16; the
  // gradient basis below does the same with 2.
  EXPECT_EQ(BasisFactory2::getJacobianBasis(16), BasisFactory2::getJacobianBasis(16, 3));
  EXPECT_EQ(BasisFactory2::getGradientBasis(16), BasisFactory2::getGradientBasis(16, 2));
  EXPECT_EQ(BasisFactory2::getBezierBasis(3, 2), BasisFactory2::getBezierBasis(9));
  EXPECT_EQ(BasisFactory2::getCondNumBasis(4), BasisFactory2::getCondNumBasis(4, -1));
  // The Jacobian basis shares the gradient basis of its type and space.
  const JacobianBasis2* jac = BasisFactory2::getJacobianBasis(11);
  EXPECT_EQ(jac->getGradientBasis(), BasisFactory2::getGradientBasis(11, jac->getFuncSpace()));
  // Pyramids: the exponent spaces of the Jacobian basis.
  MessageCatcher messages;
  EXPECT_EQ(BasisFactory2::getJacobianBasis(7)->getFuncSpace().nij(), 2);
  EXPECT_EQ(BasisFactory2::getJacobianBasis(7, 1)->getFuncSpace().nij(), 2);
  EXPECT_EQ(BasisFactory2::getJacobianBasis(14)->getFuncSpace().spaceOrder(), 5);
}

// Counts are compared rather than addresses, because an allocator may place the new object where
// the old one was. The pointer taken before clearAll is not used after it.
TEST(BasisFactory, ClearAllBuildsAnew) {
  const CondNumBasis* before = BasisFactory2::getCondNumBasis(5);
  ASSERT_EQ(before->getNumCondNumNodes(), 8);
  BasisFactory2::clearAll();
  const CondNumBasis* after = BasisFactory2::getCondNumBasis(5);
  EXPECT_EQ(after->getNumCondNumNodes(), 8);
  EXPECT_EQ(after->getNumMapNodes(), 8);
  EXPECT_EQ(after->getIdealGradShapeMatX().size1(), 8);
  EXPECT_EQ(BasisFactory2::getNodalBasis(5)->getNumShapeFunctions(), 8);
}

TEST(CondNumBasis, OrdersAndCounts) {
  MessageCatcher messages;
  EXPECT_EQ(CondNumBasis::condNumOrder(15), 0);
  EXPECT_EQ(CondNumBasis::condNumOrder(2), 0);
  EXPECT_EQ(CondNumBasis::condNumOrder(4), 0);
  EXPECT_EQ(CondNumBasis::condNumOrder(9), 2);
  EXPECT_EQ(CondNumBasis::condNumOrder(26), 2);
  EXPECT_EQ(CondNumBasis::condNumOrder(3), 1);
  EXPECT_EQ(CondNumBasis::condNumOrder(17), 2);
  // The valid tags above must stay silent; the next call, with tag 0, answers 0 and adds exactly
  // one error.
  EXPECT_EQ(messages.total(), 0);
  EXPECT_EQ(CondNumBasis::condNumOrder(0, 3), 0);
  EXPECT_EQ(messages.errors().size(), 1u);
  const CondNumBasis* tet10 = BasisFactory2::getCondNumBasis(11);
  EXPECT_EQ(tet10->getNumCondNumNodes(), 10);
  EXPECT_EQ(tet10->getNumMapNodes(), 10);
  // Of the ten mapping nodes of the second-order tetrahedron, four are primary, one for each
  // corner.
  EXPECT_EQ(tet10->getNumPrimMapNodes(), 4);

  // Lines are reported and give zeros; points give 1.
  messages.clear();
  fullMatrix<double> nodes(3, 3);
  nodes(1, 0) = 1.0;
  nodes(2, 0) = 0.5;
  // The vector starts empty and comes back with 2 entries for the line and 1 for the point, so
  // getInvCondNum sizes its output itself.
  fullVector<double> icn;
  BasisFactory2::getCondNumBasis(8)->getInvCondNum(nodes, icn);
  EXPECT_EQ(messages.count("Inverse condition number not implemented in 1D"), 1);
  ASSERT_EQ(icn.size(), 2);
  EXPECT_EQ(icn(0), 0.0);
  fullMatrix<double> point(1, 3);
  BasisFactory2::getCondNumBasis(15)->getInvCondNum(point, icn);
  ASSERT_EQ(icn.size(), 1);
  EXPECT_EQ(icn(0), 1.0);
  // A node matrix that does not fit is refused.
  messages.clear();
  // The matrix still has the three rows of the line, while tag 11 maps ten nodes, so the size
  // check has to report it.
  BasisFactory2::getCondNumBasis(11)->getInvCondNum(nodes, icn);
  EXPECT_EQ(messages.errors().size(), 1u);
}
