// Both meshers behind the mesh hub: the factory holds them, a script region is meshed into
// the repository with the region's part settings, the part mesh file is read back by meshio,
// and failures leave the documented repository state.

#include <gtest/gtest.h>

#include <fstream>

#include "../../../MeshVault/tests/ProcessRunner.h"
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

    const std::string folder = (scratch() / ("hub" + std::to_string(c.meshId))).string();
    std::filesystem::create_directories(folder);
    ASSERT_EQ(hub.writeSeperatedSMesh(c.meshId, folder, {part}, kvMsh::MeshFileVtu, false), 1);
    std::string written;
    for (const auto& f : std::filesystem::directory_iterator(folder))
      if (f.path().extension() == ".vtu") written = f.path().string();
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
// standard mesher keeps the part's empty record.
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
  }
}
