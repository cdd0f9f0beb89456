// Damaged copies of a small Nastran deck of small-field, free-field and large-field cards (a
// named continuation among them), each read in a child process: the reader must read or refuse
// every one of them, never crash, hang, exit or throw, and a mesh it reads has its point and
// neighbour indices in range.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "MeshCore/MeshInput.h"
#include "MeshCore/MeshKernel.h"
#include "MeshTestSupport.h"
#include "MutantOutcome.h"
#include "MutationSupport.h"

using namespace MeshCore;

TEST(MeshFormats, NastranMutantsAreReadOrRefused) {
  const std::string dir = meshtest::scratch();
  const std::string valid = dir + "/mutant-base.nas";
  auto right = [](const std::string& text, std::size_t width) { return std::string(width - text.size(), ' ') + text; };
  // A card of small fields: its name and fields in eight columns each.
  auto small = [&](const std::string& name, std::initializer_list<const char*> fields) {
    std::string card = name + std::string(8 - name.size(), ' ');
    for (const char* f : fields) card += right(f, 8);
    return card + "\n";
  };
  // Behind a byte order mark, its first card on the first line.
  const std::string deck = "\xEF\xBB\xBF" + small("GRID", {"1", "", "0.", "0.", "0."}) +
                           "$ a unit square and a triangle above it\nBEGIN BULK\nGRID,2,,1.,0.,0.\n" +
                           "GRID*   " + right("3", 16) + right("", 16) + right("1.0", 16) + right("1.0", 16) + "*N3\n" +
                           "*N3     " + right("0.0", 16) + "\n" + small("GRID", {"4", "", "0.0", "1.0", "0.0"}) +
                           "GRID,5,,0.5,0.5,1.0\n" + small("CQUAD4", {"1", "1", "1", "2", "3", "4"}) +
                           "CTRIA3,2,1,1,2,5\n" + small("CTRIA3", {"3", "1", "2", "3", "5"}) + "ENDDATA\n";
  MutationTest::writeBytes(valid, deck);
  ASSERT_EQ(meshtest::readOrRefused(valid), "read");
  MeshKernel k;
  ASSERT_TRUE(MeshInput(k).LoadAny(valid.c_str()));
  ASSERT_EQ(k.CountPoints(), 5u);
  ASSERT_EQ(k.CountFacets(), 4u);  // the quadrangle in two triangles
  const MutationTest::Summary s = MutationTest::runMutants(deck, dir + "/mutant.nas", 24680, 300, meshtest::readOrRefused);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  EXPECT_GT(s.read, 0);
}
