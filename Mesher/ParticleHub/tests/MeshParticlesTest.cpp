// The mesh container's preparation, the mesh-based generator, the hub's hand-over of part
// meshes and the conversion of part meshes into particles, checked against gmsh.

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

#include "ANSYSMesh2.h"
#include "AirBody.h"
#include "FEDisplayMesh.h"
#include "MeshParticleGenerator.h"
#include "ParticleHub.h"
#include "ParticleTestSupport.h"
#include "SPHBodies.h"
#include "SPHSystem.h"

using namespace pt_test;

namespace {

/// A container holding the unit corner tetrahedron (node numbers 1 to 4) as the hub fills it.
SPH::ANSYSMesh2 cornerTet(std::vector<std::size_t> corners = {1, 2, 3, 4}) {
  SPH::ANSYSMesh2 m;
  m.nodeCoordinates = {SPH::Vecd::Zero(), SPH::Vecd(0, 0, 0), SPH::Vecd(1, 0, 0),
                       SPH::Vecd(0, 1, 0), SPH::Vecd(0, 0, 1)};
  m.elementNodeLists = {{0, 0, 0, 0}, corners};
  const std::size_t a = corners[0], b = corners[1], c = corners[2], d = corners[3];
  m.elementFaceLists = {{{0, 3, a, b, c}, {0, 3, a, b, d}, {0, 3, b, c, d}, {0, 3, a, c, d}}};
  return m;
}

std::string captureStdout(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

/// A generator over the container for a body on a system of its own.
struct Generation {
  explicit Generation(SPH::ANSYSMesh2& mesh)
      : system({SPH::Vecd::Zero(), SPH::Vecd::Ones()}, 0.1, "", 1),
        body(system, std::make_shared<SPH::AirBody>("b")) {
    body.defineMaterial<SPH::Closure<SPH::WeaklyCompressibleFluid, SPH::Viscosity>>(1.0, 10.0, 0.0);
    SPH::ParticleGenerator<SPH::BaseParticles, SPH::UnstructuredMesh2> g(
        body, body.defineBaseParticles(), mesh);
    g.generateParticlesWithGeometricVariables();
    positions = g.getPositions();
    measures = g.getVolumetricMeasures();
  }
  SPH::SPHSystem system;
  SPH::FluidBody body;
  std::vector<SPH::Vecd> positions;
  std::vector<SPH::Real> measures;
};

kvMsh::FEDisplayMesh marked() {
  kvMsh::FEDisplayMesh m(77, "Part_77");
  m.addNode(0, 5, 5, 5);
  return m;
}

bool convert(kvMsh::KorvanMesh* part, kvMsh::FEDisplayMesh* mesh, const std::string& dir = "",
             std::string* err = nullptr) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const bool ok = kvSPH::GetParticleHub()->convertMesh2Particles(part, mesh, QString::fromStdString(dir));
  testing::internal::GetCapturedStdout();
  const std::string e = testing::internal::GetCapturedStderr();
  if (err) *err = e;
  return ok;
}

}  // namespace

TEST(ParticleMeshContainer, SingleTetrahedron) {
  SPH::ANSYSMesh2 m = cornerTet();
  m.updateDataForParticleGen();
  ASSERT_EQ(m.elementCenters.size(), 1u);
  EXPECT_TRUE(m.elementCenters[0].isApprox(SPH::Vecd(0.25, 0.25, 0.25)));
  EXPECT_DOUBLE_EQ(m.elementVolumes[0], 1.0 / 6.0);
  EXPECT_DOUBLE_EQ(m.minNodeDistance, std::sqrt(0.5));
  ASSERT_EQ(m.elementNodeLists.size(), 1u);
  EXPECT_EQ(m.elementNodeLists[0], (std::vector<std::size_t>{1, 2, 3, 4}));

  // A second preparation of the same fill changes nothing.
  m.updateDataForParticleGen();
  EXPECT_EQ(m.elementCenters.size(), 1u);
  EXPECT_EQ(m.elementNodeLists.size(), 1u);

  // Swapped corners: the same volume; ten nodes: the same centre and volume.
  SPH::ANSYSMesh2 swapped = cornerTet({2, 1, 3, 4});
  swapped.updateDataForParticleGen();
  EXPECT_DOUBLE_EQ(swapped.elementVolumes[0], 1.0 / 6.0);
  SPH::ANSYSMesh2 ten = cornerTet();
  for (int k = 0; k < 6; ++k) ten.nodeCoordinates.push_back(SPH::Vecd(7, 7, 7));
  ten.elementNodeLists[1] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ten.updateDataForParticleGen();
  EXPECT_TRUE(ten.elementCenters[0].isApprox(SPH::Vecd(0.25, 0.25, 0.25)));
  EXPECT_DOUBLE_EQ(ten.elementVolumes[0], 1.0 / 6.0);
}

TEST(ParticleMeshContainer, EmptyCoplanarAndTriangleCells) {
  SPH::ANSYSMesh2 empty;
  empty.nodeCoordinates = {SPH::Vecd::Zero()};
  empty.elementNodeLists = {{0, 0, 0, 0}};
  EXPECT_EQ(captureStdout([&] { empty.updateDataForParticleGen(); }),
            "The array of all distance between nodes is empty \n");
  EXPECT_TRUE(empty.elementCenters.empty());
  EXPECT_TRUE(empty.elementNodeLists.empty());
  EXPECT_EQ(empty.minNodeDistance, 0.0);
  Generation none(empty);
  EXPECT_TRUE(none.positions.empty());

  SPH::ANSYSMesh2 flat = cornerTet();
  flat.nodeCoordinates[4] = SPH::Vecd(1, 1, 0);
  flat.updateDataForParticleGen();
  EXPECT_EQ(flat.elementVolumes[0], 0.0);
  Generation one(flat);
  EXPECT_EQ(one.positions.size(), 1u);
  EXPECT_EQ(one.measures[0], 0.0);

  // A triangle: centre of its three corners, its area, the root of that area; its empty
  // faces are no faces.
  SPH::ANSYSMesh2 tri;
  tri.nodeCoordinates = {SPH::Vecd::Zero(), SPH::Vecd(0, 0, 0), SPH::Vecd(2, 0, 0),
                         SPH::Vecd(0, 2, 0)};
  tri.elementNodeLists = {{0, 0, 0, 0}, {1, 2, 3}};
  tri.elementFaceLists = {{{0, 3, 1, 2, 3}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}};
  tri.updateDataForParticleGen();
  EXPECT_TRUE(tri.elementCenters[0].isApprox(SPH::Vecd(2.0 / 3, 2.0 / 3, 0)));
  EXPECT_DOUBLE_EQ(tri.elementVolumes[0], 2.0);
  EXPECT_DOUBLE_EQ(tri.minNodeDistance, std::sqrt(2.0));
}

TEST(ParticleMeshContainer, FillsOutsideTheProtocolAreRefusedUnchanged) {
  const struct {
    const char* why;
    std::function<void(SPH::ANSYSMesh2&)> spoil;
  } cases[] = {
      {"no placeholder", [](SPH::ANSYSMesh2& m) { m.elementNodeLists.erase(m.elementNodeLists.begin()); }},
      {"node beyond", [](SPH::ANSYSMesh2& m) { m.elementNodeLists[1][2] = 9; }},
      {"node 0", [](SPH::ANSYSMesh2& m) { m.elementNodeLists[1][0] = 0; }},
      {"five nodes", [](SPH::ANSYSMesh2& m) { m.elementNodeLists[1].push_back(1); }},
      {"short face table", [](SPH::ANSYSMesh2& m) { m.elementFaceLists.clear(); }},
      {"short face", [](SPH::ANSYSMesh2& m) { m.elementFaceLists[0][1].resize(4); }},
      {"face node beyond", [](SPH::ANSYSMesh2& m) { m.elementFaceLists[0][2][4] = 12; }},
  };
  for (const auto& c : cases) {
    SPH::ANSYSMesh2 m = cornerTet();
    c.spoil(m);
    const auto nodes = m.elementNodeLists;
    EXPECT_THROW(m.updateDataForParticleGen(), std::runtime_error) << c.why;
    EXPECT_EQ(m.elementNodeLists, nodes) << c.why;
    EXPECT_TRUE(m.elementCenters.empty()) << c.why;
  }
}

TEST(ParticleMeshContainer, GeneratorGathersOnePositionPerCellInOrder) {
  SPH::ANSYSMesh2 m;
  m.nodeCoordinates = {SPH::Vecd::Zero()};
  m.elementNodeLists = {{0, 0, 0, 0}};
  for (int e = 0; e < 5; ++e) {
    const std::size_t base = m.nodeCoordinates.size();
    m.nodeCoordinates.push_back(SPH::Vecd(e, 0, 0));
    m.nodeCoordinates.push_back(SPH::Vecd(e + 1, 0, 0));
    m.nodeCoordinates.push_back(SPH::Vecd(e, 1, 0));
    m.nodeCoordinates.push_back(SPH::Vecd(e, 0, e + 1));
    m.elementNodeLists.push_back({base, base + 1, base + 2, base + 3});
    m.elementFaceLists.push_back({{0, 3, base, base + 1, base + 2}, {0, 3, base, base + 1, base + 3},
                                  {0, 3, base + 1, base + 2, base + 3}, {0, 3, base, base + 2, base + 3}});
  }
  m.updateDataForParticleGen();
  Generation g(m);
  ASSERT_EQ(g.positions.size(), 5u);
  for (int e = 0; e < 5; ++e) {
    EXPECT_TRUE(g.positions[e].isApprox(m.elementCenters[e]));
    EXPECT_DOUBLE_EQ(g.measures[e], (e + 1) / 6.0);
  }
  SPH::BaseParticles& p = g.body.getBaseParticles();
  EXPECT_EQ(p.TotalRealParticles(), 5u);
  const std::size_t* original = p.getVariableDataByName<std::size_t>("OriginalID");
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(original[i], i);
  EXPECT_DOUBLE_EQ(p.getVariableDataByName<SPH::Real>("VolumetricMeasure")[4], 5.0 / 6.0);
}

TEST(MeshParticles, FourTetrahedraGiveFourParticles) {
  // Four tetrahedra around an inner node, the boundary triangles of the part with them.
  const std::vector<std::pair<int, std::array<double, 3>>> nodes = {
      {1, {0, 0, 0}}, {2, {2, 0, 0}}, {3, {0, 2, 0}}, {4, {0, 0, 2}}, {5, {0.5, 0.5, 0.5}}};
  std::unique_ptr<kvMsh::KorvanMesh> part(makePart(
      nodes, {{1, 2, 3, 5}, {1, 2, 5, 4}, {2, 3, 5, 4}, {1, 3, 4, 5}, {1, 2, 3}, {2, 3, 4}}, 12,
      kvMsh::MeshTopoSolid, 3, "Bracket"));
  kvMsh::FEDisplayMesh mesh = marked();
  const std::string dir = scratchDir();
  ASSERT_TRUE(convert(part.get(), &mesh, dir));
  EXPECT_EQ(mesh.getId(), 12u);
  EXPECT_EQ(mesh.getName(), "Part_77");
  EXPECT_TRUE(mesh.isParticleMesh());
  ASSERT_EQ(mesh.getNodes().size(), 4u);
  EXPECT_EQ(mesh.getNumElems(kvMsh::kvElemNode), 4u);
  double total = 0;
  const std::vector<std::array<int, 4>> cells = {{1, 2, 3, 5}, {1, 2, 5, 4}, {2, 3, 5, 4}, {1, 3, 4, 5}};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto* n = mesh.getNodes()[i];
    EXPECT_EQ(n->getId(), i);
    SPH::Vecd c = SPH::Vecd::Zero();
    for (int k : cells[i]) c += SPH::Vecd(nodes[k - 1].second[0], nodes[k - 1].second[1], nodes[k - 1].second[2]);
    c /= 4;
    EXPECT_NEAR(n->x(), c[0], 1e-15);
    EXPECT_NEAR(n->y(), c[1], 1e-15);
    EXPECT_NEAR(n->z(), c[2], 1e-15);
    EXPECT_GT(n->getWeight(), 0.0);
    total += n->getWeight();
  }
  EXPECT_NEAR(total, 8.0 / 6.0, 1e-15);
  // The project directory is left as it was.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST(MeshParticles, QuadraticGapsAndTriangles) {
  // Quadratic tetrahedron with node ids that have gaps.
  std::vector<std::pair<int, std::array<double, 3>>> nodes = {
      {10, {0, 0, 0}}, {20, {1, 0, 0}}, {30, {0, 1, 0}}, {45, {0, 0, 1}},
      {50, {0.5, 0, 0}}, {60, {0.5, 0.5, 0}}, {70, {0, 0.5, 0}}, {80, {0, 0, 0.5}},
      {90, {0.5, 0, 0.5}}, {99, {0, 0.5, 0.5}}};
  std::unique_ptr<kvMsh::KorvanMesh> quad(
      makePart(nodes, {{10, 20, 30, 45, 50, 60, 70, 80, 90, 99}}, 3));
  kvMsh::FEDisplayMesh mesh(3, "Part_3");
  ASSERT_TRUE(convert(quad.get(), &mesh));
  ASSERT_EQ(mesh.getNodes().size(), 1u);
  EXPECT_NEAR(mesh.getNodes()[0]->x(), 0.25, 1e-15);
  EXPECT_NEAR(mesh.getNodes()[0]->getWeight(), 1.0 / 6.0, 1e-15);

  // A shell of two triangles: centre of the corners, area as measure.
  std::unique_ptr<kvMsh::KorvanMesh> shell(makePart(
      {{1, {0, 0, 0}}, {2, {2, 0, 0}}, {3, {0, 2, 0}}, {4, {2, 2, 0}}}, {{1, 2, 3}, {2, 4, 3}}, 4,
      kvMsh::MeshTopoShell, 2));
  kvMsh::FEDisplayMesh flat(4, "Part_4");
  ASSERT_TRUE(convert(shell.get(), &flat));
  ASSERT_EQ(flat.getNodes().size(), 2u);
  EXPECT_NEAR(flat.getNodes()[1]->x(), 4.0 / 3, 1e-15);
  EXPECT_NEAR(flat.getNodes()[1]->y(), 4.0 / 3, 1e-15);
  EXPECT_DOUBLE_EQ(flat.getNodes()[0]->getWeight(), 2.0);
  EXPECT_DOUBLE_EQ(flat.getNodes()[1]->getWeight(), 2.0);
}

TEST(MeshParticles, RefusalsLeaveTheDisplayMeshAsItWas) {
  const auto tet = cornerTetNodes();
  std::vector<std::pair<int, std::array<double, 3>>> cube;
  for (int i = 0; i < 8; ++i) cube.push_back({i + 1, {double(i & 1), double((i >> 1) & 1), double(i >> 2)}});
  std::unique_ptr<kvMsh::KorvanMesh> hex(makePart(cube, {{1, 2, 4, 3, 5, 6, 8, 7}}, 1));
  std::unique_ptr<kvMsh::KorvanMesh> lines(makePart(tet, {{1, 2}, {2, 3}}, 2, kvMsh::MeshTopoBeam, 1));
  std::unique_ptr<kvMsh::KorvanMesh> quads(makePart(cube, {{1, 2, 4, 3}}, 3, kvMsh::MeshTopoShell, 2));
  std::unique_ptr<kvMsh::KorvanMesh> degenerate(makePart(
      {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {2, 0, 0}}, {4, {0, 0, 1}}}, {{1, 2, 3, 4}}, 4));
  std::unique_ptr<kvMsh::KorvanMesh> noCells(makePart(tet, {}, 5));
  std::unique_ptr<kvMsh::KorvanMesh> topo7(makePart(tet, {{1, 2, 3, 4}}, 6, static_cast<kvMsh::MeshTopoType>(7)));
  std::unique_ptr<kvMsh::KorvanMesh> topo99(makePart(tet, {{1, 2, 3, 4}}, 7, static_cast<kvMsh::MeshTopoType>(14)));
  std::unique_ptr<kvMsh::KorvanMesh> noBox(makePart(tet, {{1, 2, 3, 4}}, 8));
  noBox->boundingBox.clear();
  std::unique_ptr<kvMsh::KorvanMesh> noMesh(makePart(tet, {{1, 2, 3, 4}}, 9));
  delete noMesh->kmesh;
  noMesh->kmesh = nullptr;
  // A node of a cell at a coordinate that is no number, or an infinite one; the part's box
  // stays finite (min and max pass a NaN by), so only the nodes themselves tell.
  auto spoilt = tet;
  spoilt[3].second[0] = std::nan("");
  std::unique_ptr<kvMsh::KorvanMesh> nanNode(makePart(spoilt, {{1, 2, 3, 4}}, 11));
  spoilt[3].second[0] = std::numeric_limits<double>::infinity();
  std::unique_ptr<kvMsh::KorvanMesh> infNode(makePart(spoilt, {{1, 2, 3, 4}}, 12));
  infNode->boundingBox = {0, 0, 0, 1, 1, 1};
  const struct {
    const char* why;
    kvMsh::KorvanMesh* part;
  } cases[] = {{"hexahedron", hex.get()},         {"line mesh", lines.get()},
               {"quadrangles", quads.get()},      {"collinear corners", degenerate.get()},
               {"no cells", noCells.get()},       {"topology 7", topo7.get()},
               {"unknown topology", topo99.get()}, {"no bounding box", noBox.get()},
               {"no mesh", noMesh.get()},         {"null part", nullptr},
               {"node not a number", nanNode.get()}, {"infinite node", infNode.get()}};
  for (const auto& c : cases) {
    kvMsh::FEDisplayMesh mesh = marked();
    std::string err;
    EXPECT_FALSE(convert(c.part, &mesh, "", &err)) << c.why;
    EXPECT_EQ(err.rfind("Error: ", 0), 0u) << c.why << ": " << err;
    EXPECT_EQ(mesh, marked()) << c.why;
    EXPECT_FALSE(mesh.isParticleMesh()) << c.why;
  }
  std::unique_ptr<kvMsh::KorvanMesh> good(makePart(tet, {{1, 2, 3, 4}}, 10));
  EXPECT_FALSE(convert(good.get(), nullptr));
  SPH::ANSYSMesh2 data;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(kvSPH::GetParticleHub()->fillMeshData(nullptr, &data));
  EXPECT_FALSE(kvSPH::GetParticleHub()->fillMeshData(good.get(), nullptr));
  EXPECT_FALSE(kvSPH::GetParticleHub()->fillMeshData(topo7.get(), &data));
  testing::internal::GetCapturedStderr();
}

TEST(MeshParticles, PartsWhoseCellsGiveNoLengthScaleAreRefusedWithTheReason) {
  // No cells at all, or a cell with a face of zero area (corners 1, 2, 3 on a line): the
  // smallest face length is 0, which leaves the particles without a resolution.
  std::unique_ptr<kvMsh::KorvanMesh> hollow(makePart(cornerTetNodes(), {}, 5, kvMsh::MeshTopoSolid, 3, "Hollow"));
  std::unique_ptr<kvMsh::KorvanMesh> sliver(makePart(
      {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {2, 0, 0}}, {4, {0, 0, 1}}}, {{1, 2, 3, 4}}, 4,
      kvMsh::MeshTopoSolid, 3, "Sliver"));
  const struct {
    kvMsh::KorvanMesh* part;
    const char* reason;
  } cases[] = {{hollow.get(), "part Hollow has no cells to make particles of"},
               {sliver.get(), "part Sliver has a cell face of zero area"}};
  for (const auto& c : cases) {
    kvMsh::FEDisplayMesh mesh = marked();
    std::string err;
    EXPECT_FALSE(convert(c.part, &mesh, "", &err)) << c.reason;
    EXPECT_NE(err.find("Error: " + std::string(c.reason)), std::string::npos) << err;
    EXPECT_EQ(mesh, marked()) << c.reason;
  }
}

namespace {

/// A cube of n^3 unit cells, six tetrahedra each.
kvMsh::KorvanMesh* tetrahedralCube(int n, unsigned partId) {
  std::vector<std::pair<int, std::array<double, 3>>> nodes;
  auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) nodes.push_back({id(i, j, k), {double(i), double(j), double(k)}});
  std::vector<std::vector<int>> cells;
  const int tets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int v[8] = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),
                          id(i, j + 1, k),     id(i, j, k + 1),         id(i + 1, j, k + 1),
                          id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
        for (const auto& t : tets) cells.push_back({v[t[0]], v[t[1]], v[t[2]], v[t[3]]});
      }
  return makePart(nodes, cells, partId);
}

/// A square plate of n x n unit squares, two triangles each.
kvMsh::KorvanMesh* triangularPlate(int n, unsigned partId) {
  std::vector<std::pair<int, std::array<double, 3>>> nodes;
  auto id = [n](int i, int j) { return 1 + i + (n + 1) * j; };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) nodes.push_back({id(i, j), {double(i), double(j), 0.0}});
  std::vector<std::vector<int>> cells;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      cells.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      cells.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  return makePart(nodes, cells, partId, kvMsh::MeshTopoShell, 2);
}

/// In a child process with 128 MiB of address space left: exit status 0 when the conversion
/// (or the group export) of the part is refused before its particles take memory (the peak
/// resident size grows by less than 32 MiB) and the display mesh (or the target folder) is
/// as it was; 1 otherwise.
void particlesUnderMemoryLimit(kvMsh::KorvanMesh* part, bool exportGroup, const std::string& dir) {
  kvMsh::FEDisplayMesh mesh = marked();
  if (!limitAddressSpace(128ull << 20)) std::_Exit(2);
  const unsigned long long peak = peakResidentBytes();
  bool ok = true;
  testing::internal::CaptureStderr();
  if (exportGroup) {
    setenv("TMPDIR", dir.c_str(), 1);
    ok = kvSPH::GetParticleHub()->exportParticlesVtp({{21, part}}, QString::fromStdString(dir + "/out/a.vtp"),
                                                     part->boundingBox);
  } else {
    ok = kvSPH::GetParticleHub()->convertMesh2Particles(part, &mesh, QString());
  }
  const std::string err = testing::internal::GetCapturedStderr();
  const bool untouched = exportGroup ? !std::filesystem::exists(dir + "/out/a.vtp") &&
                                           (!std::filesystem::exists(dir + "/out") ||
                                            std::filesystem::is_empty(dir + "/out"))
                                     : mesh == marked();
  std::_Exit(!ok && untouched && err.rfind("Error: ", 0) == 0 &&
                     peakResidentBytes() < peak + (32ull << 20)
                 ? 0
                 : 1);
}

}  // namespace

TEST(MeshParticles, PartsBeyondTheMemoryLeftAreRefusedBeforeTheirParticlesAreMade) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // 162000 cells: their particles and ghost slots take some 500 MB.
  std::unique_ptr<kvMsh::KorvanMesh> part(tetrahedralCube(30, 21));
  const std::string dir = scratchDir();
  EXPECT_EXIT(particlesUnderMemoryLimit(part.get(), false, dir), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(particlesUnderMemoryLimit(part.get(), true, dir), testing::ExitedWithCode(0), "");
  // Parts that need less than 1 KiB a cell beside the 128 MiB, yet more than the 128 MiB
  // (some 2.9 KB a tetrahedron, 1.9 KB a triangle, 93750 and 100352 cells): refused as well,
  // not cut short once their memory is gone.
  std::unique_ptr<kvMsh::KorvanMesh> smaller(tetrahedralCube(25, 21));
  std::unique_ptr<kvMsh::KorvanMesh> plate(triangularPlate(224, 21));
  for (kvMsh::KorvanMesh* p : {smaller.get(), plate.get()})
    for (bool exportGroup : {false, true})
      EXPECT_EXIT(particlesUnderMemoryLimit(p, exportGroup, dir), testing::ExitedWithCode(0), "")
          << (p == plate.get() ? "triangles" : "tetrahedra") << (exportGroup ? ", exported" : "");
  // With the memory there, the same part converts.
  kvMsh::FEDisplayMesh mesh(21, "Part_21");
  ASSERT_TRUE(convert(part.get(), &mesh));
  EXPECT_EQ(mesh.getNodes().size(), 162000u);
}

namespace {

/// In a child process with 256 MiB of address space left: exit status 0 when the tetrahedron
/// whose corners carry ids from 1000000001 to 2000000000 converts to its one particle and its
/// hand-over holds a node table of five entries; 1 otherwise.
void sparseIdsUnderMemoryLimit() {
  const std::vector<std::pair<int, std::array<double, 3>>> nodes = {
      {1000000001, {0, 0, 0}}, {1500000000, {1, 0, 0}}, {1000000003, {0, 1, 0}}, {2000000000, {0, 0, 1}}};
  std::unique_ptr<kvMsh::KorvanMesh> part(
      makePart(nodes, {{1000000001, 1500000000, 1000000003, 2000000000}}, 6));
  if (!limitAddressSpace(256ull << 20)) std::_Exit(2);
  kvMsh::FEDisplayMesh mesh(6, "Part_6");
  SPH::ANSYSMesh2 data;
  const bool ok = convert(part.get(), &mesh) && mesh.getNodes().size() == 1 &&
                  std::abs(mesh.getNodes()[0]->x() - 0.25) < 1e-15 &&
                  std::abs(mesh.getNodes()[0]->getWeight() - 1.0 / 6.0) < 1e-15 &&
                  kvSPH::GetParticleHub()->fillMeshData(part.get(), &data) &&
                  data.nodeCoordinates.size() == 5;
  std::_Exit(ok ? 0 : 1);
}

}  // namespace

TEST(MeshParticles, SparseNodeIdsNeedNoTableUpToTheLargestId) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(sparseIdsUnderMemoryLimit(), testing::ExitedWithCode(0), "");
}

TEST(MeshParticles, HandOverFieldsForTetrahedraAndGaps) {
  std::unique_ptr<kvMsh::KorvanMesh> part(makePart(
      {{3, {0, 0, 0}}, {7, {1, 0, 0}}, {8, {0, 1, 0}}, {12, {0, 0, 1}}}, {{3, 7, 8, 12}, {3, 7, 8}}, 1));
  SPH::ANSYSMesh2 data;
  ASSERT_TRUE(kvSPH::GetParticleHub()->fillMeshData(part.get(), &data));
  ASSERT_EQ(data.nodeCoordinates.size(), 13u);
  EXPECT_TRUE(data.nodeCoordinates[0].isZero());
  EXPECT_TRUE(data.nodeCoordinates[12].isApprox(SPH::Vecd(0, 0, 1)));
  ASSERT_EQ(data.elementNodeLists.size(), 2u);
  EXPECT_EQ(data.elementNodeLists[1], (std::vector<std::size_t>{3, 7, 8, 12}));
  ASSERT_EQ(data.elementFaceLists.size(), 1u);
  const std::vector<std::vector<std::size_t>> faces = {
      {0, 3, 3, 7, 8}, {0, 3, 3, 7, 12}, {0, 3, 7, 8, 12}, {0, 3, 3, 8, 12}};
  EXPECT_EQ(data.elementFaceLists[0], faces);

  // A container filled again is prepared again.
  data.updateDataForParticleGen();
  ASSERT_TRUE(kvSPH::GetParticleHub()->fillMeshData(part.get(), &data));
  EXPECT_FALSE(data.isPrepared());
  EXPECT_TRUE(data.elementCenters.empty());
  data.updateDataForParticleGen();
  EXPECT_EQ(data.elementCenters.size(), 1u);
}

TEST(MeshParticles, GmshCellsGiveOneParticlePerCellAtItsCentroid) {
  // Tetrahedra of a box and a cylinder, triangles of a plate with a hole far from the origin;
  // linear and quadratic.
  if (!pythonHas({"gmsh"})) GTEST_SKIP() << "python3 has no gmsh";
  const std::string dir = scratchDir();
  for (const char* shape : {"box", "cylinder", "plate"})
    for (int order : {1, 2}) {
      const std::string file = dir + "/" + shape + std::to_string(order) + ".txt";
      QByteArray out;
      ASSERT_TRUE(runPython("gmsh_cells.py", {shape, QString::number(order), QString::fromStdString(file)}, out));
      const GmshCells gmsh = readGmshCells(file);
      const auto& [nodes, cells, expected] = gmsh;
      const std::size_t ne = cells.size();
      ASSERT_GT(ne, 50u);
      const bool plate = std::string(shape) == "plate";
      std::unique_ptr<kvMsh::KorvanMesh> part(
          plate ? makePart(nodes, cells, 21, kvMsh::MeshTopoShell, 2) : makePart(nodes, cells, 21));
      kvMsh::FEDisplayMesh mesh(21, "Part_21");
      ASSERT_TRUE(convert(part.get(), &mesh)) << shape << order;
      ASSERT_EQ(mesh.getNodes().size(), ne);
      // Centres far from the origin are as close as their magnitude lets them be.
      const double near = plate ? 1e-9 : 1e-12;
      double sum = 0, gmshSum = 0;
      for (std::size_t e = 0; e < ne; ++e) {
        const auto* n = mesh.getNodes()[e];
        EXPECT_NEAR(n->x(), expected[e][0], near);
        EXPECT_NEAR(n->y(), expected[e][1], near);
        EXPECT_NEAR(n->z(), expected[e][2], near);
        EXPECT_NEAR(n->getWeight(), expected[e][3], near);
        sum += n->getWeight();
        gmshSum += expected[e][3];
      }
      EXPECT_NEAR(sum, gmshSum, near) << shape << order;
    }
}

TEST(MeshParticles, ParticlesOfABodyWithACavityLieInsideItsSurfaceInBothFiles) {
  // A cube with a spherical cavity and a notch cut out of it, meshed by gmsh: the particle file
  // of its display mesh and the group export's body file hold one point per tetrahedron at
  // gmsh's barycentre, and VTK finds every point inside the body's boundary surface, none in
  // the cavity or the notch.
  if (!pythonHas({"gmsh", "vtk"})) GTEST_SKIP() << "python3 has no gmsh or no vtk";
  const std::string dir = scratchDir();
  const std::string cells = dir + "/cavity.txt", surface = dir + "/cavity.stl";
  QByteArray out;
  ASSERT_TRUE(runPython("gmsh_cells.py", {"cavity", "1", QString::fromStdString(cells), QString::fromStdString(surface)}, out));
  const GmshCells gmsh = readGmshCells(cells);
  ASSERT_GT(gmsh.cells.size(), 500u);
  std::unique_ptr<kvMsh::KorvanMesh> part(makePart(gmsh.nodes, gmsh.cells, 6, kvMsh::MeshTopoSolid, 3, "Cavity"));
  kvMsh::FEDisplayMesh mesh(6, "Part_6");
  ASSERT_TRUE(convert(part.get(), &mesh));
  kvSPH::ParticleHub* hub = kvSPH::GetParticleHub();
  const std::string displayFile = dir + "/display.vtp", bodyFile = dir + "/Cavity_6_0000000000.vtp";
  testing::internal::CaptureStdout();
  ASSERT_TRUE(hub->exportParticles(&mesh, kvSPH::PARTICLE_FORMAT_VTP, QString::fromStdString(displayFile)));
  ASSERT_TRUE(hub->exportParticlesVtp({{6, part.get()}}, QString::fromStdString(dir + "/group.vtp"),
                                      part->boundingBox));
  testing::internal::GetCapturedStdout();
  for (const std::string& file : {displayFile, bodyFile}) {
    const QJsonArray points = readVtp(file)["points"].toArray();
    ASSERT_EQ(std::size_t(points.size()), gmsh.cells.size()) << file;
    for (std::size_t e = 0; e < gmsh.cells.size(); ++e)
      for (int a = 0; a < 3; ++a)
        ASSERT_NEAR(points[int(e)].toArray()[a].toDouble(), gmsh.expected[e][a], 2e-7) << file << " " << e;
    QByteArray json;
    ASSERT_TRUE(runPython("enclosed_points.py", {QString::fromStdString(file), QString::fromStdString(surface)}, json));
    const QJsonObject enclosed = QJsonDocument::fromJson(json).object();
    EXPECT_TRUE(enclosed["closed"].toBool()) << json.toStdString();
    EXPECT_EQ(std::size_t(enclosed["points"].toInt()), gmsh.cells.size()) << file;
    EXPECT_EQ(enclosed["outside"].toArray(), QJsonArray{}) << file;
  }
}

TEST(MeshParticles, SplitBoxesGiveOneParticlePerCellInsideCarryingTheBoxVolume) {
  // Boxes of nx x ny x nz bricks, each split into six tetrahedra along its diagonal: a unit
  // cube in 4 (spacings that divide the edge in binary) and 3 (that do not), a thin plate
  // 1 x 1 x 0.01 in 7 x 7 x 1, and a plate far from the origin. Every particle lies inside its
  // brick's tetrahedron, no two coincide, each carries a sixth of its brick and together the
  // box's volume.
  struct Box {
    int nx, ny, nz;
    double lx, ly, lz, x0;
  };
  for (const Box& box : {Box{4, 4, 4, 1, 1, 1, 0}, Box{3, 3, 3, 1, 1, 1, 0},
                         Box{7, 7, 1, 1, 1, 0.01, 0}, Box{5, 2, 1, 0.3, 0.1, 0.001, 1000}}) {
    const double h[3] = {box.lx / box.nx, box.ly / box.ny, box.lz / box.nz};
    auto nodeId = [&](int i, int j, int k) { return 1 + i + (box.nx + 1) * (j + (box.ny + 1) * k); };
    std::vector<std::pair<int, std::array<double, 3>>> nodes;
    for (int k = 0; k <= box.nz; ++k)
      for (int j = 0; j <= box.ny; ++j)
        for (int i = 0; i <= box.nx; ++i)
          nodes.push_back({nodeId(i, j, k), {box.x0 + i * h[0], j * h[1], k * h[2]}});
    std::vector<std::vector<int>> cells;
    const int axes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int k = 0; k < box.nz; ++k)
      for (int j = 0; j < box.ny; ++j)
        for (int i = 0; i < box.nx; ++i)
          for (const auto& order : axes) {
            // The path from the brick's lowest corner to its highest, one axis at a time.
            int c[3] = {i, j, k};
            std::vector<int> tet{nodeId(c[0], c[1], c[2])};
            for (int a : order) {
              ++c[a];
              tet.push_back(nodeId(c[0], c[1], c[2]));
            }
            cells.push_back(tet);
          }
    std::unique_ptr<kvMsh::KorvanMesh> part(makePart(nodes, cells, 5));
    kvMsh::FEDisplayMesh mesh(5, "Part_5");
    ASSERT_TRUE(convert(part.get(), &mesh)) << box.nx << " " << box.lz;
    const std::size_t n = mesh.getNodes().size();
    ASSERT_EQ(n, cells.size());
    const double cellVolume = h[0] * h[1] * h[2] / 6.0;
    const double volume = box.lx * box.ly * box.lz;
    double total = 0.0;
    std::set<std::array<double, 3>> seen;
    for (std::size_t e = 0; e < n; ++e) {
      const auto* p = mesh.getNodes()[e];
      EXPECT_NEAR(p->getWeight(), cellVolume, 1e-12 * cellVolume) << e;
      total += p->getWeight();
      const double at[3] = {p->x() - box.x0, p->y(), p->z()};
      for (int a = 0; a < 3; ++a) {
        EXPECT_GT(at[a], 0.0) << e;
        EXPECT_LT(at[a], (a == 0 ? box.lx : a == 1 ? box.ly : box.lz)) << e;
      }
      // Its brick's corner below it, and inside that brick (an eighth to seven eighths of it).
      const int brick[3] = {int(e / 6) % box.nx, int(e / 6 / box.nx) % box.ny,
                            int(e / 6 / box.nx / box.ny)};
      for (int a = 0; a < 3; ++a) {
        const double t = at[a] / h[a] - brick[a];
        EXPECT_GT(t, 0.2) << e;
        EXPECT_LT(t, 0.8) << e;
      }
      EXPECT_TRUE(seen.insert({p->x(), p->y(), p->z()}).second) << "particle " << e << " doubled";
    }
    EXPECT_NEAR(total, volume, 1e-12 * volume) << box.nx << " " << box.lz;
  }
}
