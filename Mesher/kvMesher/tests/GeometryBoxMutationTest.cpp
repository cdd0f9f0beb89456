// The geometry box of a region without one is read from outside files (STEP, BREP, STL) before
// any mesher runs: damaged and hostile files must be read or refused by it within bounded time
// and memory, the program alive.

#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GeometryBox.h"
#include "MutationSupport.h"
#include "kvMesherTestSupport.h"

namespace fs = std::filesystem;
using kvmesher_test::freshFolder;
using kvmesher_test::writeStep;

namespace {

/// "read" and the box when one was read, "refused" when none was.
std::string boxReading(const std::string& file) {
  const std::vector<double> box = geometryBoundingBox(file);
  if (box.empty()) return "refused";
  if (box.size() != 6) return "a box of " + std::to_string(box.size()) + " numbers";
  std::string text = "read";
  for (double v : box) {
    if (!std::isfinite(v)) return "a box of a coordinate that is not finite";
    char number[32];
    std::snprintf(number, sizeof number, " %.17g", v);
    text += number;
  }
  return text;
}

/// boxReading without the box: the random mutants are only told read or refused.
std::string boxReadOrRefused(const std::string& file) {
  const std::string reading = boxReading(file);
  return reading.compare(0, 4, "read") == 0 ? "read" : reading;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// An ASCII STL of the unit cube's twelve facets.
std::string cubeStl() {
  const int corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                             {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int facets[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                             {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  std::ostringstream s;
  s << "solid cube\n";
  for (const auto& f : facets) {
    s << "  facet normal 0 0 0\n    outer loop\n";
    for (int c : f)
      s << "      vertex " << corners[c][0] << " " << corners[c][1] << " " << corners[c][2] << "\n";
    s << "    endloop\n  endfacet\n";
  }
  s << "endsolid cube\n";
  return s.str();
}

std::string failures(const MutationTest::Summary& s) {
  std::string text;
  for (const std::string& f : s.failures) text += f + "\n";
  return text;
}

}  // namespace

// A small STL and a small STEP, damaged on purpose and at random: each copy is read (a box of
// finite numbers) or refused, in a child under limits.
TEST(GeometryBoxMutation, DamagedGeometryFilesAreReadOrRefused) {
  const std::string folder = freshFolder("box-mutants");
  {
    SCOPED_TRACE("STL");
    const std::string file = folder + "/cube.stl";
    const std::string valid = cubeStl();
    // An ASCII STL has no count: a cut copy reads the facets before the cut.
    const MutationTest::Summary damaged =
        MutationTest::runDamagedCopies(valid, file, boxReading, true);
    EXPECT_TRUE(damaged.failures.empty()) << failures(damaged);
    EXPECT_GT(damaged.read + damaged.refused, 100);
    const MutationTest::Summary mutants =
        MutationTest::runMutants(valid, file, 61, 300, boxReadOrRefused);
    EXPECT_TRUE(mutants.failures.empty()) << failures(mutants);
  }
  {
    SCOPED_TRACE("STEP");
    const std::string file = folder + "/box.step";
    writeStep(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape(), file);
    const std::string valid = fileText(file);
    ASSERT_EQ(boxReading(file).compare(0, 4, "read"), 0);
    const MutationTest::Summary mutants =
        MutationTest::runMutants(valid, file, 62, 300, boxReadOrRefused);
    EXPECT_TRUE(mutants.failures.empty()) << failures(mutants);
    EXPECT_EQ(mutants.read + mutants.refused, 300 * MutationTest::scale());
  }
}

// The hostile samples, each given the name of an STL, a STEP and a BREP file, hold no geometry
// of those kinds: each is refused, within the limits of its size.
TEST(GeometryBoxMutation, HostileSamplesGiveNoBox) {
  const std::string folder = freshFolder("box-hostile");
  for (const char* suffix : {"stl", "step", "brep"}) {
    SCOPED_TRACE(suffix);
    // The STEP import reads in a child of its own under limits: the test's are wider.
    const MutationTest::SampleRun run = MutationTest::readHostileSamples(
        KORVAN_HOSTILE_SAMPLES, folder + "/sample." + suffix, boxReading, 4.0);
    EXPECT_GT(run.tried, 5u);
    std::string text;
    for (const std::string& f : run.failures) text += f + "\n";
    EXPECT_TRUE(run.failures.empty()) << text;
  }
}
