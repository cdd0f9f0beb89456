// Damaged copies of a small Nastran deck of small-field, free-field and large-field cards (a
// named continuation among them), each read in a child process: the reader must read or refuse
// every one of them, never crash, hang, exit or throw, and a mesh it reads has its point and
// neighbour indices in range.

#include <gtest/gtest.h>

#include <cstdint>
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
  // The same deck naming files to include, which are not followed.
  const std::string including = deck.substr(0, deck.size() - 8) + "INCLUDE 'more.bdf'\nENDDATA\n";
  // Names holding a comma and a tab, which no card's fields are split from.
  const std::string commas =
      deck.substr(0, deck.size() - 8) + "INCLUDE 'more, old.bdf'\nInclude\t'more\tcopy.bdf'\nENDDATA\n";
  for (const auto& [text, seed] :
       {std::pair{deck, 24680}, std::pair{including, 24980}, std::pair{commas, 25400}}) {
    MutationTest::writeBytes(valid, text);
    ASSERT_EQ(meshtest::readOrRefused(valid), "read");
    const MutationTest::Summary s = MutationTest::runMutants(text, dir + "/mutant.nas", seed, 300, meshtest::readOrRefused);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
    EXPECT_GT(s.read, 0);
  }
}

// Damaged copies of decks of a volume mesh as gmsh and meshio write them: solids, a bar, a rod,
// a spring, a mass, a shear panel and an axisymmetric cross-section beside the boundary's
// triangles (read with the others named), and the
// solids alone (refused, naming them). A mutant may turn one kind into another or drop the
// facets: each is read or refused, never a crash, hang, exit or throw.
TEST(MeshFormats, NastranVolumeDeckMutantsAreReadOrRefused) {
  const std::string dir = meshtest::scratch();
  const std::string grids = "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
                            "GRID,5,,1.,1.,1.\n";
  const std::string solids = "CTETRA,10,1,1,2,3,4\nCPYRAM,11,1,1,2,5,3,4\n";
  struct Deck {
    const char* name;
    std::string text;
    bool read;
    unsigned long facets;
    std::uint64_t seed;
  };
  const Deck decks[] = {
      {"beside facets",
       "BEGIN BULK\n" + grids + solids +
           "CBAR,20,2,1,5,0.,0.,1.\nCROD,21,3,2,5\nCELAS2,22,1.e3,3,1,5,1\nCONM2,23,4,,2.5\n"
           "CSHEAR,24,6,1,2,5,3\nCQUADX,25,7,1,2,5,3\n"
           "CTRIA3,1,5,1,3,2\nCTRIA3,2,5,1,2,4\nCTRIA3,3,5,2,3,4\nCTRIA3,4,5,1,4,3\nENDDATA\n",
       true, 4, 24800},
      {"alone", "BEGIN BULK\n" + grids + solids + "CHEXA,12,1,1,2,3,4,5,1,\n+,2,3\nENDDATA\n", false, 0, 25100},
  };
  for (const Deck& d : decks) {
    SCOPED_TRACE(d.name);
    const std::string valid = dir + "/volume-base.nas";
    MutationTest::writeBytes(valid, d.text);
    ASSERT_EQ(meshtest::readOrRefused(valid), d.read ? "read" : "refused");
    if (d.read) {
      MeshKernel k;
      ASSERT_TRUE(MeshInput(k).LoadAny(valid.c_str()));
      ASSERT_EQ(k.CountFacets(), d.facets);
    }
    const MutationTest::Summary s =
        MutationTest::runMutants(d.text, dir + "/volume-mutant.nas", d.seed, 300, meshtest::readOrRefused);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
    if (d.read) {
      EXPECT_GT(s.read, 0);
    }
  }
}
