// The MSH element numbering and the reference nodes of every type against gmsh's own.

#include <gtest/gtest.h>

#include <map>

#include "ElementType.h"
#include "FuncSpaceData2.h"
#include "MeshRepTestSupport.h"
#include "pointsGenerators2.h"

using namespace kvMsh;
using meshrep_test::MessageCatcher;
using meshrep_test::parseRows;
using meshrep_test::runScript;

using meshrep_test::knownTypes;

// The peer script prints one row per family and order: parent, order, complete number, serendipity
// number. Each row is checked both ways, from family and order to the number and from the number
// back.
TEST(ElementType, NumbersEqualThoseOfGmshForEveryFamilyOrderAndFlag) {
  MESHREP_NEEDS_PYTHON("gmsh");
  const auto peer = runScript("gmsh_elements.py", {"types"});
  ASSERT_EQ(peer.exitCode, 0) << peer.output;
  const auto rows = parseRows(peer.output);
  // A short table would otherwise pass, since the loop below only checks the rows it is given.
  ASSERT_EQ(rows.size(), 8u * 7u);
  for (const auto& r : rows) {
    const int parent = static_cast<int>(r[0]), order = static_cast<int>(r[1]);
    const int complete = static_cast<int>(r[2]), serendip = static_cast<int>(r[3]);
    SCOPED_TRACE(testing::Message() << "parent " << parent << " order " << order);
    EXPECT_EQ(ElementType::getType(parent, order, false), complete);
    EXPECT_EQ(ElementType::getType(parent, order, true), serendip);
    for (int t : {complete, serendip}) {
      EXPECT_EQ(ElementType::getParentType(t), parent);
      // A point reports order 0 whatever order it was requested with, so the order does not
      // survive the round trip for TYPE_PNT.
      EXPECT_EQ(ElementType::getOrder(t), parent == TYPE_PNT ? 0 : order);
    }
    // Code 1: both forms share the nodes; otherwise 0 for the complete, 2 for the other.
    if (complete == serendip) {
      EXPECT_EQ(ElementType::getSerendipity(complete), 1);
    } else {
      EXPECT_EQ(ElementType::getSerendipity(complete), 0);
      EXPECT_EQ(ElementType::getSerendipity(serendip), 2);
    }
  }
}

TEST(ElementType, ReferencePointsEqualGmshNodesForEveryType) {
  MESHREP_NEEDS_PYTHON("gmsh");
  const std::vector<int> types = knownTypes();
  ASSERT_EQ(types.size(), 78u);
  // All types go to one script run, which answers with a line per type: the number, then a node
  // count or ERR, then the coordinates.
  std::vector<std::string> args{"props"};
  for (int t : types) args.push_back(std::to_string(t));
  const auto peer = runScript("gmsh_elements.py", args);
  ASSERT_EQ(peer.exitCode, 0) << peer.output;

  std::istringstream in(peer.output);
  std::string line;
  int compared = 0;
  std::vector<int> withoutGmshNodes;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    int type = 0;
    // Read as text because the field holds either a number or the word ERR.
    std::string count;
    ls >> type >> count;
    if (count == "ERR") {
      withoutGmshNodes.push_back(type);
      continue;
    }
    SCOPED_TRACE(testing::Message() << "MSH type " << type);
    const int n = std::stoi(count);
    EXPECT_EQ(ElementType::getNumVertices(type), n);
    fullMatrix<double> points;
    gmshGeneratePoints2(FuncSpaceData2(type), points);
    // Must stop the test on a mismatch, because the loop below indexes points up to n.
    ASSERT_EQ(points.size1(), n);
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c) {
        double expected;
        // Extracted even when our matrix lacks column c; skipping it would shift every later
        // coordinate of this type.
        ls >> expected;
        // The matrix may have fewer than three columns. With two, c = 2 compares 0.0 with gmsh's
        // z.
        const double ours = c < points.size2() ? points(i, c) : 0.0;
        EXPECT_NEAR(ours, expected, 1e-14) << "node " << i << " coordinate " << c;
      }
    ++compared;
  }
  // gmsh 4.8 gives no nodes for prisms beyond order 2 (its own basis is missing there);
  // those types are checked by their node counts only.
  for (int t : withoutGmshNodes) {
    EXPECT_EQ(ElementType::getParentType(t), TYPE_PRI) << t;
    fullMatrix<double> points;
    gmshGeneratePoints2(FuncSpaceData2(t), points);
    EXPECT_EQ(points.size1(), ElementType::getNumVertices(t)) << t;
  }
  // Catches types the script left out while still exiting with 0.
  EXPECT_EQ(compared + static_cast<int>(withoutGmshNodes.size()), static_cast<int>(types.size()));
  // With 78 types in total, this keeps at least 70 compared coordinate by coordinate.
  EXPECT_LE(withoutGmshNodes.size(), 8u);
}

TEST(ElementType, UnknownNumbersAndOrdersAreNeutral) {
  MessageCatcher messages;
  EXPECT_EQ(ElementType::getParentType(138), -1);
  EXPECT_EQ(ElementType::getOrder(-4), 0);
  EXPECT_EQ(ElementType::getDimension(1000), -1);
  EXPECT_EQ(ElementType::getNumVertices(0), 0);
  // Lookups by an unknown number return their neutral value silently. This has to be checked
  // before the getType calls below, which do report errors.
  EXPECT_EQ(messages.total(), 0);
  EXPECT_EQ(ElementType::getType(TYPE_TRI, -1, false), 0);
  EXPECT_EQ(ElementType::getType(TYPE_HEX, 7, false), 0);
  EXPECT_EQ(ElementType::getType(12, 1, false), 0);
  // One error for each of the three rejected requests: a negative order, an order too high for the
  // family, and a family number that is not accepted.
  EXPECT_EQ(messages.errors().size(), 3u);
  // Order 4 is accepted here because every point maps to type 15.
  EXPECT_EQ(ElementType::getType(TYPE_PNT, 4, true), 15);
}
