// Lattice particles in a box: counts, order, positions, the spacing rules, refusals, and the
// positions of LAMMPS's create_atoms on the same lattices.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <tuple>

#include "FEDisplayElement.h"
#include "FEDisplayMesh.h"
#include "ParticleHub.h"
#include "ParticleTestSupport.h"

using namespace pt_test;

namespace {

using Point = std::array<double, 3>;

kvCAE::LatticeStyle style(int value) { return static_cast<kvCAE::LatticeStyle>(value); }

std::vector<Point> positions(const kvMsh::FEDisplayMesh& mesh) {
  std::vector<Point> out;
  for (const auto* n : mesh.getNodes()) out.push_back({n->x(), n->y(), n->z()});
  return out;
}

/// Points rounded to 1e-9 for comparing sets.
std::set<std::tuple<long long, long long, long long>> rounded(const std::vector<Point>& pts) {
  std::set<std::tuple<long long, long long, long long>> out;
  for (const auto& p : pts)
    out.insert({std::llround(p[0] * 1e9), std::llround(p[1] * 1e9), std::llround(p[2] * 1e9)});
  return out;
}

std::size_t generate(int s, const std::vector<double>& box, double spacing,
                     kvMsh::FEDisplayMesh* mesh = nullptr) {
  kvMsh::FEDisplayMesh local(0, "Part_0");
  kvMsh::FEDisplayMesh* m = mesh ? mesh : &local;
  EXPECT_TRUE(kvSPH::GetParticleHub()->generateParticles(style(s), box, spacing, m));
  return m->getNodes().size();
}

}  // namespace

TEST(ParticleLattice, CountsTable) {
  const struct {
    std::vector<double> box;
    double spacing;
    std::size_t sc, bcc, fcc;
  } cases[] = {
      {{0, 0, 0, 1, 1, 1}, 0.5, 27, 35, 63},
      {{0, 0, 0, 2, 1, 1}, 1.0, 12, 14, 23},
      {{0, 0, 0, 1, 2, 3}, 0.5, 105, 153, 293},
      {{0, 0, 0, 1, 1, 1}, 0.3, 64, 91, 172},     // planes at 0, 0.3, 0.6, 0.9
      {{0, 0, 0, 0.3, 0.3, 0.3}, 0.1, 64, 91, 172},  // 0.3 / 0.1 = 2.9999999999999996
      {{0, 0, 0, 300, 300, 300}, 100, 64, 91, 172},  // the same part in mm
      {{0, 0, 0, 1, 2, 3}, 0.0, 24, 30, 53},     // spacing 0, negative, too large: s = 1
      {{0, 0, 0, 1, 2, 3}, -1.0, 24, 30, 53},
      {{0, 0, 0, 1, 2, 3}, 2.0, 24, 30, 53},
      {{0, 0, 0, 1, 2, 3}, std::nan(""), 24, 30, 53},
      {{-1, -1, -1, 1, 1, 1}, 2.0, 8, 9, 14},    // spacing equal to the smallest edge
      // Far from the origin the corners' rounding shortens the edges: 0.002 / 0.001 gives
      // 1.9999999985884642 at x = 9616.583, yet three planes as at the origin.
      {{9616.583, -9616.585, 8663.049, 9616.585, -9616.583, 8663.051}, 0.001, 27, 35, 63},
      {{99999.99, 0, 0, 100000.01, 0.03, 0.03}, 0.01, 48, 66, 123},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(generate(1, c.box, c.spacing), c.sc) << c.box[3] << " at " << c.spacing;
    EXPECT_EQ(generate(2, c.box, c.spacing), c.bcc) << c.box[3] << " at " << c.spacing;
    EXPECT_EQ(generate(3, c.box, c.spacing), c.fcc) << c.box[3] << " at " << c.spacing;
  }
}

TEST(ParticleLattice, PassOrderIdsVolumesAndPointElements) {
  kvMsh::FEDisplayMesh mesh(5, "Part_5");
  ASSERT_TRUE(kvSPH::GetParticleHub()->generateParticles_FCC({0, 0, 0, 2, 1, 1}, 1.0, &mesh));
  const std::vector<Point> expected = {
      // corners, i outer, k inner
      {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1},
      {2, 0, 0}, {2, 0, 1}, {2, 1, 0}, {2, 1, 1},
      // faces normal to z
      {0.5, 0.5, 0}, {0.5, 0.5, 1}, {1.5, 0.5, 0}, {1.5, 0.5, 1},
      // faces normal to x (j, k outer, i inner)
      {0, 0.5, 0.5}, {1, 0.5, 0.5}, {2, 0.5, 0.5},
      // faces normal to y (i, k outer, j inner)
      {0.5, 0, 0.5}, {0.5, 1, 0.5}, {1.5, 0, 0.5}, {1.5, 1, 0.5}};
  EXPECT_EQ(positions(mesh), expected);
  kvMsh::VecFEDisplayElems points;
  mesh.getElementsByType(kvMsh::kvElemNode, points);
  ASSERT_EQ(points.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(mesh.getNodes()[i]->getId(), i);
    EXPECT_EQ(mesh.getNodes()[i]->getWeight(), 1.0);
    EXPECT_EQ(points[i]->getId(), i);
    EXPECT_EQ(points[i]->getTypeNumber(), 15);
    EXPECT_EQ(points[i]->getPartition(), 1u);
    ASSERT_EQ(points[i]->getNodes().size(), 1u);
    EXPECT_EQ(points[i]->getNodes()[0], mesh.getNodes()[i]);
  }
  EXPECT_TRUE(mesh.isParticleMesh());
  EXPECT_EQ(mesh.getId(), 5u);

  kvMsh::FEDisplayMesh bcc(0, "b");
  ASSERT_TRUE(kvSPH::GetParticleHub()->generateParticles_BCC({0, 0, 0, 2, 1, 1}, 1.0, &bcc));
  EXPECT_EQ(positions(bcc)[12], (Point{0.5, 0.5, 0.5}));
  EXPECT_EQ(positions(bcc)[13], (Point{1.5, 0.5, 0.5}));
}

TEST(ParticleLattice, LastPlaneStaysInsideTheBoxAndStrayRemaindersStayEmpty) {
  kvMsh::FEDisplayMesh mesh(0, "m");
  ASSERT_TRUE(kvSPH::GetParticleHub()->generateParticles_SC({0, 0, 0, 0.3, 0.3, 0.3}, 0.1, &mesh));
  double top = 0;
  for (const auto& p : positions(mesh)) top = std::max({top, p[0], p[1], p[2]});
  EXPECT_EQ(top, 0.3);
  kvMsh::FEDisplayMesh strip(0, "s");
  ASSERT_TRUE(kvSPH::GetParticleHub()->generateParticles_SC({0, 0, 0, 1, 1, 1}, 0.3, &strip));
  std::set<double> xs;
  for (const auto& p : positions(strip)) xs.insert(p[0]);
  EXPECT_EQ(xs.size(), 4u);
  EXPECT_NEAR(*xs.rbegin(), 0.9, 1e-15);
}

TEST(ParticleLattice, AppendsAtTheNodeCount) {
  kvMsh::FEDisplayMesh mesh(0, "m");
  ASSERT_TRUE(kvSPH::GetParticleHub()->generateParticles_SC({0, 0, 0, 1, 1, 1}, 1.0, &mesh));
  ASSERT_TRUE(kvSPH::GetParticleHub()->generateParticles_SC({5, 0, 0, 6, 1, 1}, 1.0, &mesh));
  ASSERT_EQ(mesh.getNodes().size(), 16u);
  EXPECT_EQ(mesh.getNodes()[8]->getId(), 8u);
  EXPECT_EQ(mesh.getNodes()[8]->x(), 5.0);
  EXPECT_EQ(mesh.getNumElems(kvMsh::kvElemNode), 16u);
}

TEST(ParticleLattice, RefusalsReturnFalseWithAMessageAndAppendNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    int style;
    std::vector<double> box;
    double spacing;
    const char* why;
  } cases[] = {
      {8, {0, 0, 0, 1, 1, 1}, 0.5, "hexagonal"},
      {0, {0, 0, 0, 1, 1, 1}, 0.5, "none"},
      {4, {0, 0, 0, 1, 1, 1}, 0.5, "hcp"},
      {9, {0, 0, 0, 1, 1, 1}, 0.5, "custom"},
      {-3, {0, 0, 0, 1, 1, 1}, 0.5, "negative style"},
      {1, {0, 0, 0, 1, 1}, 0.5, "five values"},
      {1, {}, 0.5, "no values"},
      {1, {0, 0, 0, 1, 1, 0}, 0.5, "flat"},
      {3, {0, 0, 0, 1, -1, 1}, 0.5, "inverted"},
      {2, {0, 0, std::nan(""), 1, 1, 1}, 0.5, "NaN"},
      {1, {0, 0, 0, inf, 1, 1}, 0.5, "infinite"},
      {1, {-1e308, 0, 0, 1e308, 1, 1}, 0.5, "overflowing edge"},
      {1, {0, 0, 0, 1, 1, 1}, 1e-6, "10^18 particles"},
      {3, {0, 0, 0, 1290, 1290, 1290}, 1.0, "over 2^31 - 1 particles"},
      {1, {0, 0, 0, 1, 1, 1}, 1e-300, "a ratio beyond every integer"},
  };
  for (const auto& c : cases) {
    kvMsh::FEDisplayMesh mesh(0, "m");
    mesh.addNode(0, 9, 9, 9);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(kvSPH::GetParticleHub()->generateParticles(style(c.style), c.box, c.spacing, &mesh))
        << c.why;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Error: ", 0), 0u) << c.why << ": " << err;
    EXPECT_EQ(mesh.getNodes().size(), 1u) << c.why;
    EXPECT_FALSE(mesh.isParticleMesh()) << c.why;
  }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(kvSPH::GetParticleHub()->generateParticles(style(1), {0, 0, 0, 1, 1, 1}, 0.5, nullptr));
  EXPECT_FALSE(kvSPH::GetParticleHub()->generateParticles_Hex({0, 0, 0, 1, 1, 1}, 0.5, nullptr));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: "), std::string::npos);
}

namespace {

/// In a child process whose address space is limited to what it uses plus `headroom` bytes:
/// exit status 0 when the simple-cubic lattice of the unit cube at `spacing` is refused and
/// the display mesh (empty, or holding one earlier particle) is as it was; 1 otherwise.
void latticeUnderMemoryLimit(double spacing, bool earlierParticle, unsigned long long headroom) {
  kvMsh::FEDisplayMesh mesh(0, "Part_0");
  if (earlierParticle) {
    mesh.addElement(15, 0, kvMsh::VecFEDisplayNodes{mesh.addNode(0, 9, 9, 9)}, 1);
    mesh.getNodes()[0]->setWeight(1.0);
  }
  const kvMsh::FEDisplayMesh before = mesh;
  if (!limitAddressSpace(headroom)) std::_Exit(2);
  const bool ok = kvSPH::GetParticleHub()->generateParticles_SC({0, 0, 0, 1, 1, 1}, spacing, &mesh);
  const bool same = mesh == before && mesh.getNumElems(kvMsh::kvElemNode) == before.getNumElems(kvMsh::kvElemNode) &&
                    mesh.isParticleMesh() == before.isParticleMesh();
  std::_Exit(!ok && same ? 0 : 1);
}

}  // namespace

TEST(ParticleLattice, LatticesBeyondTheMemoryLeftAreRefusedAndLeaveTheMeshAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const unsigned long long headroom = 1536ull << 20;
  // 301^3 = 27 million particles need several GiB: refused before any is made.
  EXPECT_EXIT(latticeUnderMemoryLimit(1.0 / 300, false, headroom), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(latticeUnderMemoryLimit(1.0 / 300, true, headroom), testing::ExitedWithCode(0), "");
  // 173^3 = 5.2 million particles need 2 GB: refused as well, the display mesh as it was.
  EXPECT_EXIT(latticeUnderMemoryLimit(1.0 / 172, false, headroom), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(latticeUnderMemoryLimit(1.0 / 172, true, headroom), testing::ExitedWithCode(0), "");
}

namespace {

/// In a child process limited to what it uses plus `headroom` bytes: exit status 0 when the
/// simple-cubic lattice of the unit cube at `spacing` is refused before any particle is made,
/// the refusal naming the memory left; 1 otherwise.
void latticeRefusedUpFront(double spacing, unsigned long long headroom) {
  kvMsh::FEDisplayMesh mesh(0, "Part_0");
  std::ostringstream said;
  std::streambuf* stderrBuffer = std::cerr.rdbuf(said.rdbuf());
  if (!limitAddressSpace(headroom)) std::_Exit(2);
  const bool ok = kvSPH::GetParticleHub()->generateParticles_SC({0, 0, 0, 1, 1, 1}, spacing, &mesh);
  std::cerr.rdbuf(stderrBuffer);
  const std::string text = said.str();
  const bool upFront = text.find("memory left can hold") != std::string::npos &&
                       text.find("stopped after") == std::string::npos;
  std::_Exit(!ok && upFront && mesh.getNodes().empty() ? 0 : 1);
}

}  // namespace

// A lattice particle takes 384 bytes of a display mesh (its node, its point element and their
// entries, measured): a lattice whose particles need more than the memory left is refused
// before it starts, where one of 5.2 million particles (2 GB), counted at 256 bytes each,
// looked as if it fitted in 1.5 GiB and ran the memory out on the way, which without a limit
// on the process is the end of the program.
TEST(ParticleLattice, ALatticeNeedingMoreThanTheMemoryLeftIsRefusedBeforeItStarts) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const unsigned long long headroom = 1536ull << 20;
  for (double cells : {172.0, 180.0, 300.0})
    EXPECT_EXIT(latticeRefusedUpFront(1.0 / cells, headroom), testing::ExitedWithCode(0), "") << cells;
}

TEST(ParticleLattice, SamePositionsAsLammpsCreateAtoms) {
  if (QProcess::execute(QStringLiteral("sh"), {"-c", "command -v lmp >/dev/null"}) != 0)
    GTEST_SKIP() << "lmp is not installed";
  const char* names[] = {nullptr, "sc", "bcc", "fcc"};
  const struct {
    std::vector<double> box;
    double spacing;
  } cases[] = {{{0, 0, 0, 1, 1, 1}, 0.5}, {{0, 0, 0, 2, 1, 1}, 1.0}, {{0, 0, 0, 1, 2, 3}, 0.5},
               {{-0.5, 0.25, 1, 0.5, 1.25, 2.5}, 0.25}, {{1000, 2000, -3000, 1001, 2000.75, -2999}, 0.125},
               {{0, 0, 0, 1, 1, 1}, 0.3}};
  const std::string dir = scratchDir();
  for (const auto& c : cases)
    for (int s = 1; s <= 3; ++s) {
      kvMsh::FEDisplayMesh mesh(0, "m");
      ASSERT_TRUE(kvSPH::GetParticleHub()->generateParticles(style(s), c.box, c.spacing, &mesh));
      // The simulation box is larger than the part so that atoms on its upper faces count.
      const double pad = c.spacing / 2;
      std::ostringstream in;
      in.precision(17);
      in << "units metal\nboundary f f f\nlattice " << names[s] << " " << c.spacing << "\n"
         << "region sim block " << c.box[0] - pad << " " << c.box[3] + pad << " " << c.box[1] - pad
         << " " << c.box[4] + pad << " " << c.box[2] - pad << " " << c.box[5] + pad
         << " units box\n"
         << "region part block " << c.box[0] << " " << c.box[3] << " " << c.box[1] << " "
         << c.box[4] << " " << c.box[2] << " " << c.box[5] << " units box\n"
         << "create_box 1 sim\ncreate_atoms 1 region part\nmass 1 1.0\n"
         << "write_dump all custom atoms.dump x y z modify format float %.17g\n";
      writeFile(dir + "/in.lammps", in.str());
      QProcess lmp;
      lmp.setWorkingDirectory(QString::fromStdString(dir));
      // LAMMPS says why it stopped on its screen, the standard output.
      lmp.start("lmp", {"-in", "in.lammps", "-log", "none", "-echo", "none"});
      ASSERT_TRUE(lmp.waitForFinished(60000));
      ASSERT_EQ(lmp.exitCode(), 0) << lmp.readAllStandardOutput().toStdString()
                                   << lmp.readAllStandardError().toStdString();
      std::istringstream dump(readFile(dir + "/atoms.dump"));
      std::string line;
      for (int i = 0; i < 9; ++i) std::getline(dump, line);
      std::vector<Point> atoms;
      for (Point p; dump >> p[0] >> p[1] >> p[2];) atoms.push_back(p);
      EXPECT_EQ(mesh.getNodes().size(), atoms.size()) << names[s] << " " << c.box[3];
      EXPECT_EQ(rounded(positions(mesh)), rounded(atoms)) << names[s] << " " << c.box[3];
    }
}
