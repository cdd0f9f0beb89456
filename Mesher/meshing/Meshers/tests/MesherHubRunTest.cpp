// Both meshers behind the mesh hub: the factory holds them, a script region is meshed into
// the repository with the region's part settings, the part mesh file is read back by meshio,
// and failures leave the documented repository state.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iomanip>

#include "../../../MeshVault/tests/ProcessRunner.h"
#include "KMESHCreator.h"
#include "KorvanMesh.h"
#include "MeshHub.h"
#include "MeshInputData.h"
#include "MeshInputEntry.h"
#include "MeshRepository.h"
#include "MesherFactory.h"
#include "MesherNetgen.h"
#include "MesherStandard.h"
#include "MesherTestSupport.h"

using namespace MesherTest;

namespace {

kvMsh::MeshInputData script(unsigned meshId, kvMsh::MesherType mesher, const std::string& file,
                            unsigned partId, double size) {
  kvMsh::MeshInputData input;
  input.meshId = meshId;
  input.dim = 3;
  input.mesher = mesher;
  input.directory = scratch().string();
  input.logFile = "";
  kvMsh::MeshHypSettings s;
  s.id = partId;
  s.name = "Part" + std::to_string(partId);
  s.topoType = kvMsh::MeshTopoSolid;
  s.particleType = kvCAE::ParticleByType(1);
  s.boundingBox = {0, 0, 0, 8, 6, 4};
  s.shapeFile = file;
  s.maxElemSize = size;
  s.secondOrder = false;
  input.regions[partId] = new kvMsh::MeshInputEntry(&s);
  return input;
}

/// The VTU part file the hub writes for one part of a mesh into a folder of its own below the
/// scratch folder; empty when the hub writes none.
std::string writtenPartFile(kvMsh::MeshHub& hub, unsigned meshId, unsigned part, const std::string& name) {
  const std::string folder = (scratch() / (name + std::to_string(meshId))).string();
  std::filesystem::create_directories(folder);
  if (hub.writeSeperatedSMesh(meshId, folder, {part}, kvMsh::MeshFileVtu, false) != 1) return {};
  for (const auto& f : std::filesystem::directory_iterator(folder))
    if (f.path().extension() == ".vtu") return f.path().string();
  return {};
}

}  // namespace

TEST(MesherHubRun, FactoryHoldsBothMeshers) {
  kvMsh::IMesher* standard = kvMsh::MesherFactory::Get().CreateMesher(kvMsh::MesherStandard);
  kvMsh::IMesher* netgen = kvMsh::MesherFactory::Get().CreateMesher(kvMsh::MesherNetgen);
  ASSERT_NE(standard, nullptr);
  ASSERT_NE(netgen, nullptr);
  EXPECT_STREQ(dynamic_cast<class kvMsh::MesherStandard*>(standard)->getName(), "MesherStandard");
  EXPECT_STREQ(dynamic_cast<class kvMsh::MesherNetgen*>(netgen)->getName(), "MesherNetgen");
  kvMsh::MeshInputEntry entry;
  EXPECT_EQ(standard->run_mesh(1, "/d", false, 3, kvMsh::MeshFileVtu, 1, "", entry, nullptr), 8);
  kvMsh::MeshRepBase other;
  EXPECT_EQ(netgen->run_mesh(1, "/d", false, 3, kvMsh::MeshFileVtu, 1, "", entry, &other), 8);
}

TEST(MesherHubRun, RegionsAreMeshedIntoTheRepositoryAndWritten) {
  writeBrep(box(8, 6, 4), "hubbox.brep");
  struct Case {
    kvMsh::MesherType mesher;
    unsigned meshId;
  } cases[] = {{kvMsh::MesherStandard, 61}, {kvMsh::MesherNetgen, 62}};
  for (const Case& c : cases) {
    kvMsh::MeshHub hub;
    const unsigned part = 5;
    ASSERT_EQ(hub.run_mesh(script(c.meshId, c.mesher, "hubbox.brep", part, 2)), 1) << c.mesher;
    kvMsh::KorvanMesh* record = hub.getKorvanMesh(c.meshId, part);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->topoType, kvMsh::MeshTopoSolid);
    EXPECT_EQ(record->particleType, kvCAE::ParticleByType(1));
    EXPECT_EQ(record->boundingBox, (std::vector<double>{0, 0, 0, 8, 6, 4}));
    ASSERT_NE(record->kmesh, nullptr);
    const VolumeStats s = volumeStats(*record->kmesh);
    EXPECT_GT(s.tets, 10);
    EXPECT_GT(s.minVolume, 0.0);
    EXPECT_NEAR(s.volume, 192, 1e-6);

    const std::string written = writtenPartFile(hub, c.meshId, part, "hub");
    ASSERT_FALSE(written.empty());
    const std::string script = (scratch() / "hubread.py").string();
    std::ofstream(script) << "import meshio, sys, numpy as np\n"
                             "m = meshio.read(sys.argv[1])\n"
                             "t = m.cells_dict['tetra']\n"
                             "p = m.points\n"
                             "a, b, c, d = (p[t[:, i]] for i in range(4))\n"
                             "v = np.einsum('ij,ij->i', b - a, np.cross(c - a, d - a)) / 6\n"
                             "print(len(t), abs(v).sum())\n";
    const std::string out = (scratch() / "hubread.out").string();
    const auto py = MeshVaultTest::runProcess({KORVAN_PYTHON3, script, written}, {}, out,
                                              (scratch() / "hubread.err").string(), 120);
    ASSERT_TRUE(py.finished && py.exitCode == 0);
    int tets = 0;
    double volume = 0;
    std::ifstream(out) >> tets >> volume;
    EXPECT_EQ(tets, s.tets) << c.mesher;
    EXPECT_NEAR(volume, 192, 1e-6) << c.mesher;
  }
}

// A missing geometry file is a shape file that cannot be read (7) to either mesher; the
// standard mesher keeps the part's empty record. The mesh of a part without a record is gone,
// where netgen's failed runs left theirs behind, each in the mesher registry.
TEST(MesherHubRun, FailedRegionsStopTheRun) {
  struct Case {
    kvMsh::MesherType mesher;
    unsigned meshId;
    int code;
    bool recordKept;
  } cases[] = {{kvMsh::MesherStandard, 71, 7, true}, {kvMsh::MesherNetgen, 72, 7, false}};
  for (const Case& c : cases) {
    kvMsh::MeshHub hub;
    EXPECT_EQ(hub.run_mesh(script(c.meshId, c.mesher, "nothing.brep", 3, 2)), c.code);
    EXPECT_EQ(hub.getKorvanMesh(c.meshId, 3) != nullptr, c.recordKept) << c.mesher;
    EXPECT_EQ(KMESHCreator::get()->get_meshgen_context(int(c.meshId))->meshes.count(3), c.recordKept ? 1u : 0u)
        << c.mesher;
  }
}

// Parts of a few micrometres and of under one in metres, their surfaces in triangles smaller
// than a micrometre, written as the mesh group writes a mesh part (every shared corner the
// same number in each of its triangles): meshed as an STL solid region by either mesher each
// fills its whole volume, as meshio measures it in the written part file. Read with the mesh
// readers' tolerance, corners closer than a micrometre became one: netgen was handed a torn
// surface and failed, and the smaller part left no triangle, so the other mesher refused its
// file as "not an STL file".
TEST(MesherHubRun, StlPartsSmallerThanTheReadersToleranceAreMeshedWhole) {
  // A box of the given edge, each face in n x n squares of two outward triangles.
  const auto writeBox = [](const std::string& name, int n, double edge) {
    const auto corner = [&](int i, int j, int k) {
      return std::array<float, 3>{float(i * edge / n), float(j * edge / n), float(k * edge / n)};
    };
    std::ofstream out(scratch() / name);
    out << std::setprecision(9) << "solid box\n";
    const auto triangle = [&](const std::array<float, 3>& a, const std::array<float, 3>& b,
                              const std::array<float, 3>& c) {
      out << "facet normal 0 0 0\nouter loop\n";
      for (const auto& p : {a, b, c}) out << "vertex " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
      out << "endloop\nendfacet\n";
    };
    // The face of axis a at 0 or n, spanned by the two other axes u and v, u x v = a.
    for (int a = 0; a < 3; ++a)
      for (int side = 0; side <= n; side += n) {
        const int u = (a + 1) % 3, v = (a + 2) % 3;
        const auto at = [&](int s, int t) {
          int c[3];
          c[a] = side;
          c[u] = s;
          c[v] = t;
          return corner(c[0], c[1], c[2]);
        };
        for (int s = 0; s < n; ++s)
          for (int t = 0; t < n; ++t) {
            if (side == n) {
              triangle(at(s, t), at(s + 1, t), at(s + 1, t + 1));
              triangle(at(s, t), at(s + 1, t + 1), at(s, t + 1));
            } else {
              triangle(at(s, t), at(s + 1, t + 1), at(s + 1, t));
              triangle(at(s, t), at(s, t + 1), at(s + 1, t + 1));
            }
          }
      }
    out << "endsolid box\n";
  };
  struct Case {
    kvMsh::MesherType mesher;
    unsigned meshId;
    const char* file;
    int cells;
    double edge;  // metres
  } cases[] = {{kvMsh::MesherStandard, 81, "microbox.stl", 10, 4e-6},
               {kvMsh::MesherNetgen, 82, "microbox.stl", 10, 4e-6},
               {kvMsh::MesherStandard, 83, "submicrobox.stl", 4, 0.8e-6},
               {kvMsh::MesherNetgen, 84, "submicrobox.stl", 4, 0.8e-6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.mesher));
    writeBox(c.file, c.cells, c.edge);
    const double volume = c.edge * c.edge * c.edge;
    kvMsh::MeshHub hub;
    const unsigned part = 6;
    kvMsh::MeshInputData input = script(c.meshId, c.mesher, c.file, part, c.edge / 4);
    input.regions[part]->getSettings().topoType = kvMsh::MeshTopoStl3d;
    input.regions[part]->getSettings().boundingBox = {0, 0, 0, c.edge, c.edge, c.edge};
    const int result = hub.run_mesh(input);
    EXPECT_EQ(result, 1);
    if (result != 1) continue;
    kvMsh::KorvanMesh* record = hub.getKorvanMesh(c.meshId, part);
    ASSERT_TRUE(record && record->kmesh);
    const VolumeStats s = volumeStats(*record->kmesh);
    EXPECT_GT(s.tets, 10);
    EXPECT_GT(s.minVolume, 0.0);

    const std::string written = writtenPartFile(hub, c.meshId, part, "micro");
    ASSERT_FALSE(written.empty());
    const std::string code = "import meshio, sys, numpy as np\n"
                             "m = meshio.read(sys.argv[1])\n"
                             "t = m.cells_dict['tetra']\n"
                             "p = m.points\n"
                             "a, b, c, d = (p[t[:, i]] for i in range(4))\n"
                             "v = np.einsum('ij,ij->i', b - a, np.cross(c - a, d - a)) / 6\n"
                             "print(len(t), repr(v.min()), repr(v.sum()))\n";
    const std::string out = (scratch() / "microread.out").string();
    const auto py = MeshVaultTest::runProcess({KORVAN_PYTHON3, "-c", code, written}, {}, out,
                                              (scratch() / "microread.err").string(), 120);
    ASSERT_TRUE(py.finished && py.exitCode == 0);
    int tets = 0;
    double smallest = 0, total = 0;
    std::ifstream(out) >> tets >> smallest >> total;
    EXPECT_EQ(tets, s.tets);
    EXPECT_GT(smallest, 0.0);
    EXPECT_NEAR(total, volume, 1e-6 * volume);
  }
}
