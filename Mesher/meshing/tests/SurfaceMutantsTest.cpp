// Damaged copies of small OBJ, OFF, COFF, ASCII and binary PLY (both byte orders), Open
// Inventor, ASCII STL (one behind a byte order mark) and kernel binary stream files (both
// layouts), each read in a child process: the readers and the mesh object's load must read or
// refuse every one of them, never crash, hang, exit or allocate far beyond the file, and a mesh
// they read has its point and neighbour indices in range.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "ExceptionHandler.h"
#include "MeshCore/MeshEvalNeighbourhood.h"
#include "MeshCore/MeshInput.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshOutput.h"
#include "MeshTestSupport.h"
#include "TriangleMesh/MeshObject.h"
#include "MutantOutcome.h"
#include "MutationSupport.h"

using namespace MeshCore;
using Vector3f = Viraz::Vector3<float>;

namespace {

// What reading a damaged file does, twice: into a kernel that held the unit box by the file
// readers alone, which must leave the indices in range and, but for the kernel stream, the
// neighbours in agreement with the shared edges; and into a mesh object that held the box, as
// the program reads it, which repairs the neighbours a kernel stream holds and builds the
// segments of the file's groups. The kernel stream reports a file it cannot read with an
// exception: that is its refusal, when the mesh is left as it was.
std::string readOrRefusedTwice(const std::string& file) {
  const bool stream = file.size() > 4 && file.compare(file.size() - 4, 4, ".bms") == 0;
  std::string first;
  try {
    first = meshtest::readOrRefused(file);
  } catch (const Viraz::ExceptionHandler&) {
    first = "thrown";
  }
  if (stream && first == "read neighbours that disagree with the shared edges") first = "read";
  if (stream && first == "thrown") first = "refused";
  if (first != "read" && first != "refused") return first;

  Viraz::ReferenceCount<kvMsh::MeshObject> mesh(new kvMsh::MeshObject(meshtest::box()));
  bool read = false;
  try {
    read = mesh->load(file.c_str());
  } catch (const Viraz::ExceptionHandler&) {
    if (!stream) return "the mesh object's load threw";
  }
  if (!read) {
    if (mesh->countFacets() != 12u || mesh->getKernel().GetBoundBox().MaxX != 1.0f)
      return "the mesh object refused the file but changed";
    return first == "refused" ? "refused" : "the mesh object refused a file the readers read";
  }
  if (first != "read") return "the mesh object read a file the readers refused";
  const MeshKernel& k = mesh->getKernel();
  if (!MeshEvalRangePoint(k).Evaluate()) return "the mesh object holds a facet naming a point out of range";
  if (!MeshEvalRangeFacet(k).Evaluate()) return "the mesh object holds a facet naming a neighbour out of range";
  if (!MeshEvalNeighbourhood(k).Evaluate()) return "the mesh object holds neighbours that disagree with the shared edges";
  unsigned long segmented = 0;
  for (unsigned long s = 0; s < mesh->countSegments(); ++s) segmented += mesh->getSegment(s).getIndices().size();
  if (segmented > k.CountFacets()) return "the mesh object's segments hold more facets than the mesh";
  return "read";
}

void put32(std::string& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out += char((v >> (8 * k)) & 0xFF);
}
void put64(std::string& out, std::uint64_t v) {
  for (int k = 0; k < 8; ++k) out += char((v >> (8 * k)) & 0xFF);
}
void putFloat(std::string& out, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  put32(out, u);
}
// The bytes of a value, most significant first.
template <class T>
void putBig(std::string& out, T value) {
  unsigned char b[sizeof(T)];
  std::memcpy(b, &value, sizeof(T));
  for (std::size_t k = sizeof(T); k > 0; --k) out += char(b[k - 1]);
}

// A square and a triangle above it in a big-endian binary PLY: double coordinates with colours,
// a face property before a list of unsigned shorts, and an element of edges behind the faces.
std::string bigEndianPly() {
  std::string out =
      "ply\nformat binary_big_endian 1.0\ncomment a square and a triangle above it\n"
      "element vertex 5\nproperty double x\nproperty double y\nproperty double z\n"
      "property uchar red\nproperty uchar green\nproperty uchar blue\n"
      "element face 5\nproperty int flags\nproperty list uchar ushort vertex_indices\n"
      "element edge 1\nproperty int vertex1\nproperty int vertex2\nend_header\n";
  const double corners[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
  for (int v = 0; v < 5; ++v) {
    for (double c : corners[v]) putBig(out, c);
    for (int k = 0; k < 3; ++k) out += char(40 * v + 20 * k);
  }
  const std::vector<std::vector<std::uint16_t>> faces = {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
  for (const std::vector<std::uint16_t>& face : faces) {
    putBig(out, std::int32_t(7));
    out += char(face.size());
    for (std::uint16_t corner : face) putBig(out, corner);
  }
  putBig(out, std::int32_t(0));
  putBig(out, std::int32_t(1));
  return out;
}

// The older raw layout of the kernel stream: the counts, then the point and facet records as
// they lay in memory, then the box.
std::string legacyStream(const MeshKernel& k) {
  std::string out;
  put32(out, std::uint32_t(k.CountPoints()));
  put32(out, std::uint32_t(k.CountFacets()));
  for (const MeshPoint& p : k.GetPointArray()) {
    putFloat(out, p.x);
    putFloat(out, p.y);
    putFloat(out, p.z);
    put32(out, 0);
    put64(out, 0);
  }
  for (const MeshFacet& f : k.GetFacetArray()) {
    put64(out, 0);
    put64(out, 0);
    for (unsigned long p : f.pointIndices) put64(out, p);
    for (unsigned long n : f.neighbourIndices) put64(out, n);
  }
  for (float v : {0.f, 0.f, 0.f, 1.f, 1.f, 1.f}) putFloat(out, v);
  return out;
}

std::string written(const MeshKernel& k, MeshIO::Format format, const std::string& file) {
  EXPECT_TRUE(MeshOutput(k).SaveAny(file.c_str(), format));
  return meshtest::readFile(file);
}

struct Sample {
  const char* name;
  const char* extension;
  std::uint64_t seed;
  unsigned long facets;  // in the valid file
};

// Each sample is small, so that the mutations hit its counts, indices and keywords often.
std::string sampleBytes(const Sample& s, const std::string& dir) {
  const std::string name = s.name;
  if (name == "obj")
    return "# a square and a triangle above it\n"
           "o thing\n"
           "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
           "vt 0 0\nvn 0 0 1\n"
           "g bottom\nusemtl grey\ns off\n"
           "f 1/1/1 4/1/1 3/1/1 2/1/1\n"
           "v 0.5 0.5 1.0\n"
           "g top\n"
           "f 1//1 2//1 -1//1\n"
           "f 2/1 3/1 5/1\n"
           "f -2 -3 -1\n"
           "f 4 1 5\n";
  if (name == "off")
    return "OFF\n# a square and a triangle above it\n5 5 0\n"
           "0 0 0\n1 0 0\n1 1 0\n0 1 0\n0.5 0.5 1e0\n"
           "4 0 3 2 1\n3 0 1 4\n3 1 2 4 255 0 0\n3 2 3 4\n3 3 0 4\n";
  // Faces that name a point twice: a quadrangle with two corners on one point is a triangle, a
  // triangle so is left out.
  if (name == "off-repeated")
    return "OFF\n5 6 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0.5 0.5 1\n"
           "4 0 3 2 1\n4 0 1 1 4\n3 1 2 4\n3 2 3 4\n4 3 3 0 4\n3 2 2 4\n";
  if (name == "coff")
    return "COFF 5 5 10\n"
           "0 0 0 255 0 0 255\n1 0 0 0 255 0\n1 1 0 0.5 0.5 0.5 1.0\n0 1 0 0 0 255 128\n0.5 0.5 1 1 1 1\n"
           "4 0 3 2 1\n3 0 1 4\n3 1 2 4\n3 2 3 4\n3 3 0 4 # the last side\n";
  if (name == "ply")
    return "ply\nformat ascii 1.0\ncomment a square and a triangle above it\n"
           "element vertex 5\nproperty float x\nproperty float y\nproperty float z\n"
           "property uchar red\nproperty uchar green\nproperty uchar blue\n"
           "element face 5\nproperty list uchar int vertex_indices\n"
           "element edge 1\nproperty int vertex1\nproperty int vertex2\n"
           "end_header\n"
           "0 0 0 255 0 0\n1 0 0 0 255 0\n1 1 0 0 0 255\n0 1 0 9 9 9\n0.5 0.5 1 100 100 100\n"
           "4 0 3 2 1\n3 0 1 4\n3 1 2 4\n3 2 3 4\n3 3 0 4\n0 1\n";
  // A byte order mark, an OFF keyword with prefixes (each vertex a normal and a colour behind its
  // coordinates), a continued OBJ line after a comment ending in a backslash and a concave
  // quadrangle, which is split by ear clipping.
  if (name == "cnoff")
    return "\xEF\xBB\xBF" "CNOFF\n5 2 0\n"
           "0 0 0 0 0 1 255 0 0\n2 1 0 0 0 1 0 255 0\n0 2 0 0 0 1 0 0 255\n0.5 1 0 nan nan nan 9 9 9\n"
           "1 1 1 0 0 1 100 100 100\n"
           "4 0 1 2 3\n3 0 1 4\n";
  // Texture coordinates behind colours of three whole-number components.
  if (name == "stcoff")
    return "STCOFF\n4 2 0\n0 0 0 255 0 0 0.25 0.75\n1 0 0 0 255 0 1.0 0.0\n0 1 0 0 0 255 0 1\n"
           "1 1 0 9 9 9 0.5 0.5\n3 0 1 2\n3 1 3 2\n";
  if (name == "obj-continued")
    return "\xEF\xBB\xBF" "# made in C:\\models\\\nv 0 0 0\nv 2 1 0\nv 0 2 0\nv 0.5 1 0\nv 1 1 1\n"
           "f 1 2 \\\n3 4\nf 1 2 5\n";
  // Comments ending in a backslash behind vertex statements, one of them continued: no
  // statement continues past its comment.
  if (name == "obj-comment-behind")
    return "v 0 0 0 # from C:\\models\\\nv 2 1 \\\n0 # C:\\x\\\nv 0 2 0\nv 0.5 1 0\nv 1 1 1\n"
           "f 1 2 3 4\nf 1 2 5\n";
  if (name == "ply-be") return bigEndianPly();
  // Blanks behind the magic word on its line, as other writers leave them.
  if (name == "ply-blanks-behind") return bigEndianPly().insert(3, " \t");
  if (name == "ply-le") return written(meshtest::box(), MeshIO::BinaryPLY, dir + "/base.ply");
  if (name == "iv") return written(meshtest::box(), MeshIO::Inventor, dir + "/base.iv");
  if (name == "stl") return written(meshtest::box(), MeshIO::AsciiSTL, dir + "/base.stl");
  // Behind a byte order mark, as an editor saves a UTF-8 text.
  if (name == "stl-bom") return "\xEF\xBB\xBF" + written(meshtest::box(), MeshIO::AsciiSTL, dir + "/base.stl");
  if (name == "bms") return written(meshtest::sphere(1, 1.0f, Vector3f(0, 0, 0)), MeshIO::BMS, dir + "/base.bms");
  if (name == "legacy-bms") return legacyStream(meshtest::box(2, 2, 2));
  return {};
}

const Sample samples[] = {
    {"obj", "obj", 31000, 6},  {"off", "off", 32000, 6},  {"coff", "off", 33000, 6},
    {"ply", "ply", 34000, 6},  {"iv", "iv", 35000, 12},   {"stl", "stl", 36000, 12},
    {"bms", "bms", 37000, 32}, {"legacy-bms", "bms", 38000, 12},
    {"cnoff", "off", 39000, 3}, {"obj-continued", "obj", 40000, 3},
    {"ply-le", "ply", 41000, 12}, {"ply-be", "ply", 42000, 6},
    {"stcoff", "off", 43000, 2},
    {"stl-bom", "stl", 44000, 12},
    {"off-repeated", "off", 45000, 6},
    {"obj-comment-behind", "obj", 46000, 3},
    {"ply-blanks-behind", "ply", 47000, 6},
};

void PrintTo(const Sample& s, std::ostream* os) { *os << s.name; }

class SurfaceMutants : public ::testing::TestWithParam<Sample> {};

}  // namespace

TEST_P(SurfaceMutants, AreReadOrRefused) {
  const Sample& s = GetParam();
  const std::string dir = meshtest::scratch();
  const std::string bytes = sampleBytes(s, dir);
  ASSERT_FALSE(bytes.empty());
  const std::string valid = dir + "/mutant-base." + s.extension;
  MutationTest::writeBytes(valid, bytes);
  ASSERT_EQ(readOrRefusedTwice(valid), "read");
  MeshKernel k;
  ASSERT_TRUE(MeshInput(k).LoadAny(valid.c_str()));
  ASSERT_EQ(k.CountFacets(), s.facets);
  const MutationTest::Summary r =
      MutationTest::runMutants(bytes, dir + "/mutant." + s.extension, s.seed, 300, readOrRefusedTwice);
  EXPECT_TRUE(r.failures.empty()) << MutationTest::joined(r.failures);
  EXPECT_GT(r.refused, 0);
  EXPECT_GT(r.read, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, SurfaceMutants, ::testing::ValuesIn(samples),
                         [](const ::testing::TestParamInfo<Sample>& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

// Numbers at and beyond the ends of their range where the readers turn them into indices and
// counts: an OBJ corner that counts back (or on) past every vertex leaves its face out, the
// most negative one too; an ASCII PLY list count beyond what its line holds, beyond 64 bits
// among them, refuses the file.
TEST(MeshFormats, IndicesAndCountsBeyondTheirRange) {
  const std::string dir = meshtest::scratch();
  const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  const std::string ply =
      "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
      "element face 2\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
  const struct {
    const char* what;
    const char* extension;
    std::string text;
    const char* outcome;
    unsigned long facets;
  } cases[] = {
      {"the most negative corner", "obj", obj + "f 1 2 -9223372036854775808\n", "read", 1},
      {"the largest corner", "obj", obj + "f 1 2 9223372036854775807\n", "read", 1},
      {"a corner counting back past the first vertex", "obj", obj + "f 1 2 -4\n", "read", 1},
      {"a corner counting back to the first vertex", "obj", obj + "f -1 -2 -3\n", "read", 2},
      {"a list count of 1e20", "ply", ply + "1e20 0 1 2\n", "refused", 0},
      {"a list count of 2^64", "ply", ply + "18446744073709551616 0 1 2\n", "refused", 0},
      {"a list count one above its items", "ply", ply + "4 0 1 2\n", "refused", 0},
      {"a list count written as a real", "ply", ply + "3.0 0 2 1\n", "read", 2},
  };
  for (const auto& c : cases) {
    const std::string file = dir + "/case." + c.extension;
    MutationTest::writeBytes(file, c.text);
    EXPECT_EQ(meshtest::readOrRefused(file), c.outcome) << c.what;
    MeshKernel k;
    if (MeshInput(k).LoadAny(file.c_str())) {
      EXPECT_EQ(k.CountFacets(), c.facets) << c.what;
    }
  }
}

namespace {

// A file given to the mesh object's kernel stream load (as a project reads the meshes it
// stores) into an object that held the unit box: "read" when it read a mesh whose indices are
// in range, "refused" when it raised and left the box as it was.
std::string streamLoadOutcome(const std::string& file) {
  Viraz::ReferenceCount<kvMsh::MeshObject> mesh(new kvMsh::MeshObject(meshtest::box()));
  std::ifstream in(file, std::ios::binary);
  meshtest::ConsoleCapture console;
  try {
    mesh->load(in);
  } catch (const Viraz::ExceptionHandler&) {
    if (mesh->countFacets() != 12u || mesh->getKernel().GetBoundBox().MaxX != 1.0f)
      return "the mesh object refused the stream but changed";
    return "refused";
  }
  const MeshKernel& k = mesh->getKernel();
  if (!MeshEvalRangePoint(k).Evaluate()) return "the mesh object holds a facet naming a point out of range";
  if (!MeshEvalRangeFacet(k).Evaluate()) return "the mesh object holds a facet naming a neighbour out of range";
  if (!MeshEvalNeighbourhood(k).Evaluate()) return "the mesh object holds neighbours that disagree with the shared edges";
  return "read";
}

}  // namespace

// Damaged copies of a kernel stream of both layouts, and every hostile sample, given to the mesh
// object's stream load in a child under limits: read or refused, never a crash, hang or exit;
// the samples are all refused.
TEST(MeshObjectStream, DamagedAndHostileStreamsAreReadOrRefused) {
  const std::string dir = meshtest::scratch();
  const struct {
    Sample sample;
    std::uint64_t seed;
  } layouts[] = {{{"bms", "bms", 0, 32}, 43000}, {{"legacy-bms", "bms", 0, 12}, 44000}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.sample.name);
    const std::string bytes = sampleBytes(layout.sample, dir);
    ASSERT_FALSE(bytes.empty());
    const std::string valid = dir + "/stream-base.bms";
    MutationTest::writeBytes(valid, bytes);
    ASSERT_EQ(streamLoadOutcome(valid), "read");
    const MutationTest::Summary r =
        MutationTest::runMutants(bytes, dir + "/stream-mutant.bms", layout.seed, 200, streamLoadOutcome);
    EXPECT_TRUE(r.failures.empty()) << MutationTest::joined(r.failures);
    EXPECT_GT(r.refused, 0);
  }
  const MutationTest::SampleRun samples =
      MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, dir + "/stream-sample.bms", streamLoadOutcome);
  EXPECT_GT(samples.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
}
