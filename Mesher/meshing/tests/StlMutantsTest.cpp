// Damaged copies of a small binary STL, each read in a child process: the bulk build of the
// facets from the read corners must read or refuse every one of them, never crash, hang, exit
// or throw, and a mesh it reads has its point and neighbour indices in range.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "MeshCore/MeshBuilder.h"
#include "MeshCore/MeshInput.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshOutput.h"
#include "MeshTestSupport.h"
#include "MutantOutcome.h"
#include "MutationSupport.h"

using namespace MeshCore;
using Vector3f = Viraz::Vector3<float>;

TEST(MeshFormats, BinaryStlMutantsAreReadOrRefused) {
  const std::string dir = meshtest::scratch();
  const std::string valid = dir + "/mutant-base.stl";
  ASSERT_TRUE(MeshOutput(meshtest::sphere(1, 1.0f, Vector3f(0, 0, 0))).SaveAny(valid.c_str(), MeshIO::BinarySTL));
  ASSERT_EQ(meshtest::readOrRefused(valid), "read");
  std::ifstream in(valid, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 84u);
  ASSERT_NE(bytes.compare(0, 5, "solid"), 0);
  const MutationTest::Summary s = MutationTest::runMutants(bytes, dir + "/mutant.stl", 12000, 300, meshtest::readOrRefused);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  EXPECT_GT(s.read, 0);
}

// Damaged copies of a binary and of an ASCII STL read as a project's stored meshes and the
// meshers' part files are read, joining only corners of equal coordinates: the bulk build then
// tells no cell of its grid and groups corners by their bits alone, and still reads or refuses
// every copy.
TEST(MeshFormats, StlMutantsJoiningOnlyEqualCornersAreReadOrRefused) {
  const std::string dir = meshtest::scratch();
  const auto exactRead = [](const std::string& file) {
    const ExactCorners exact;
    return meshtest::readOrRefused(file);
  };
  std::uint64_t seed = 12001;
  for (const MeshIO::Format format : {MeshIO::BinarySTL, MeshIO::AsciiSTL}) {
    SCOPED_TRACE(format == MeshIO::BinarySTL ? "binary" : "ASCII");
    const std::string valid = dir + "/exact-mutant-base.stl";
    ASSERT_TRUE(MeshOutput(meshtest::sphere(1, 1.0f, Vector3f(0, 0, 0))).SaveAny(valid.c_str(), format));
    ASSERT_EQ(exactRead(valid), "read");
    std::ifstream in(valid, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const MutationTest::Summary s = MutationTest::runMutants(bytes, dir + "/exact-mutant.stl", seed++, 300, exactRead);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
    EXPECT_GT(s.read, 0);
  }
}

// Two triangles of a square whose shared corners are written once as 0 and once as -0: the
// same points, so the bulk build joins the triangles along their diagonal.
TEST(MeshFormats, BinaryStlSignedZeroCornersAreOnePoint) {
  const std::string dir = meshtest::scratch();
  std::string stl(80, ' ');
  const std::uint32_t count = 2;
  stl.append(reinterpret_cast<const char*>(&count), 4);
  auto facet = [&](std::initializer_list<float> c) {
    for (float v : {0.f, 0.f, 1.f}) stl.append(reinterpret_cast<const char*>(&v), 4);
    for (float v : c) stl.append(reinterpret_cast<const char*>(&v), 4);
    stl.append(2, '\0');
  };
  facet({0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 0.f});
  facet({-0.f, -0.f, -0.f, 1.f, 1.f, -0.f, 0.f, 1.f, 0.f});
  const std::string file = dir + "/signed-zero.stl";
  MutationTest::writeBytes(file, stl);
  MeshKernel k;
  ASSERT_TRUE(MeshInput(k).LoadAny(file.c_str()));
  EXPECT_EQ(k.CountFacets(), 2u);
  EXPECT_EQ(k.CountPoints(), 4u);
  EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate());
}
