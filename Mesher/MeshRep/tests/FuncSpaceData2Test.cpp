// Function-space descriptors: construction, Bezier orders, the non-serendipity form and the
// key order.

#include <gtest/gtest.h>

#include <map>

#include "FEDisplayTet.h"
#include "FEDisplayTri.h"
#include "FuncSpaceData2.h"
#include "MeshRepTestSupport.h"

using meshrep_test::MessageCatcher;

namespace {

// Checks how descriptors are built and compared, each expected state being written as the six
// values given to expectFields: type, order, serendipity flag, nij, nk and pyramidal flag.
// Descriptors are made from a type number, an element or another descriptor, and are then used for
// the Bezier orders and as std::map keys. Tests that count reports create their MessageCatcher
// first, since it has to exist before the call that reports.
void expectFields(const FuncSpaceData2& d, int type, int order, bool serendip, int nij, int nk,
                  bool pyr) {
  EXPECT_EQ(d.elementType(), type);
  EXPECT_EQ(d.spaceOrder(), order);
  EXPECT_EQ(d.spaceIsSerendipity(), serendip);
  EXPECT_EQ(d.nij(), nij);
  EXPECT_EQ(d.nk(), nk);
  EXPECT_EQ(d.isPyramidalSpace(), pyr);
}

}  // namespace

TEST(FuncSpaceData2, Constructors) {
  MessageCatcher messages;
  expectFields(FuncSpaceData2(), -1, -1, false, -1, -1, false);
  expectFields(FuncSpaceData2(11), 5, 2, false, 0, 2, false);
  expectFields(FuncSpaceData2(16), 4, 2, true, 0, 2, false);
  expectFields(FuncSpaceData2(14), 6, 2, false, 0, 2, true);
  expectFields(FuncSpaceData2(3, 4, true), 3, 4, true, 0, 4, false);
  // A pyramidal space takes nij + nk as its order, 2 + 1 = 3; the plain space on the next line
  // takes the larger of the two, 2.
  expectFields(FuncSpaceData2(6, true, 2, 1, false), 6, 3, false, 2, 1, true);
  expectFields(FuncSpaceData2(6, false, 2, 1, false), 6, 2, false, 2, 1, false);
  expectFields(FuncSpaceData2(FuncSpaceData2(16), 5), 4, 5, true, 0, 5, false);
  expectFields(FuncSpaceData2(FuncSpaceData2(6, true, 0, 2, false), 3, 1), 6, 4, false, 3, 1, true);
  // Counted before the next call, which does report, so the forms above are shown to be silent.
  EXPECT_EQ(messages.total(), 0);

  // The exponent forms of other families report and still build the descriptor.
  expectFields(FuncSpaceData2(3, false, 2, 5, false), 3, 5, false, 2, 5, false);
  ASSERT_EQ(messages.errors().size(), 1u);
  EXPECT_NE(messages.errors()[0].find("Pyramidal space data is not available yet."),
            std::string::npos);
}

TEST(FuncSpaceData2, FromElements) {
  MessageCatcher messages;
  kvMsh::FEDisplayTet tet;
  tet.setTypeNumber(4);
  expectFields(FuncSpaceData2(&tet), 5, 1, false, 0, 1, false);
  expectFields(FuncSpaceData2(&tet, 3, true), 5, 3, true, 0, 3, false);
  kvMsh::FEDisplayTri tri;
  tri.setTypeNumber(2);
  expectFields(FuncSpaceData2(&tri, false, 1, 2, false), 3, 2, false, 1, 2, false);
  ASSERT_EQ(messages.errors().size(), 1u);
  EXPECT_NE(messages.errors()[0].find("pyramidal space data is not available yet."),
            std::string::npos);
}

TEST(FuncSpaceData2, OrdersForBezier) {
  MessageCatcher messages;
  int o[3];
  FuncSpaceData2(6, true, 1, 3, false).getOrderForBezier(o, -1);
  EXPECT_EQ(messages.count("Pyramidal space requires the third exponent."), 1);
  EXPECT_EQ(o[0], -1);
  EXPECT_EQ(o[2], -1);
  // With the third exponent given, the orders are nij plus that exponent: 1 + 2 = 3 in all three
  // directions.
  FuncSpaceData2(6, true, 1, 3, false).getOrderForBezier(o, 2);
  EXPECT_EQ((std::vector<int>{o[0], o[1], o[2]}), (std::vector<int>{3, 3, 3}));
  // A plain space ignores the argument, even a negative one, and yields nij, nij, nk.
  FuncSpaceData2(6, false, 2, 1, false).getOrderForBezier(o, -5);
  EXPECT_EQ((std::vector<int>{o[0], o[1], o[2]}), (std::vector<int>{2, 2, 1}));
  FuncSpaceData2(8, 4, false).getOrderForBezier(o);
  EXPECT_EQ((std::vector<int>{o[0], o[1], o[2]}), (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(messages.total(), 1);
}

TEST(FuncSpaceData2, NonSerendipityFormAndKeyOrder) {
  expectFields(FuncSpaceData2(16).getForNonSerendipitySpace(), 4, 2, false, 0, 2, false);
  const FuncSpaceData2 plain(6, false, 2, 1, false);
  expectFields(plain.getForNonSerendipitySpace(), 6, 2, false, 2, 1, false);
  expectFields(FuncSpaceData2(6, true, 2, 1, true).getForNonSerendipitySpace(), 6, 3, false, 2, 1,
               true);

  // Serendipity takes no part in the order; the pyramidal flag sorts false first.
  std::map<FuncSpaceData2, int> keys;
  keys[FuncSpaceData2(4, 2, true)] = 1;
  // Equivalent to the key before it, so this replaces the value instead of adding an entry.
  keys[FuncSpaceData2(4, 2, false)] = 2;
  EXPECT_EQ(keys.size(), 1u);
  // Both operands are brought to type 6 and order 1, which leaves the pyramidal flag to decide.
  const FuncSpaceData2 flagged(FuncSpaceData2(6, true, 1, 1, false), 1);
  EXPECT_TRUE(FuncSpaceData2(FuncSpaceData2(6, false, 0, 1, false), 1) < flagged);
  EXPECT_FALSE(flagged < FuncSpaceData2(FuncSpaceData2(6, false, 0, 1, false), 1));
  EXPECT_TRUE(FuncSpaceData2(3, 1, false) < FuncSpaceData2(3, 2, false));
  // The type is compared before the order, so order 9 of type 3 still precedes order 0 of type 4.
  EXPECT_TRUE(FuncSpaceData2(3, 9, false) < FuncSpaceData2(4, 0, false));
}
