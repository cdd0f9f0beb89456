// A process that ends while the process-wide mesh hub still holds part meshes: the hub is made
// before the meshing creates the mesh database's own process-wide objects, so it is destroyed
// after them. The program is run again as a child that meshes into the hub and leaves through
// exit(); freed memory is filled with garbage there, so a read of destroyed data shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "../../../MeshVault/tests/ProcessRunner.h"
#include "KorvanMesh.h"
#include "MeshHub.h"
#include "MeshInputData.h"
#include "MeshInputEntry.h"
#include "MesherTestSupport.h"

using namespace MesherTest;

namespace {
const char* const kGeometryVariable = "KORVAN_EXIT_TEST_GEOMETRY";
const char* const kMesherVariable = "KORVAN_EXIT_TEST_MESHER";
}  // namespace

// Run only as the child of the test below.
TEST(MeshHubExit, DISABLED_MeshIntoTheHubAndExit) {
  const char* geometry = std::getenv(kGeometryVariable);
  const char* mesher = std::getenv(kMesherVariable);
  ASSERT_TRUE(geometry && mesher);
  kvMsh::MeshHub& hub = *kvMsh::GetMeshHub();
  const std::filesystem::path file(geometry);
  kvMsh::MeshInputData input;
  input.meshId = 81;
  input.dim = 3;
  input.mesher = kvMsh::MesherType(std::atoi(mesher));
  input.directory = file.parent_path().string();
  kvMsh::MeshHypSettings s;
  s.id = 4;
  s.name = "Part4";
  s.topoType = kvMsh::MeshTopoSolid;
  s.shapeFile = file.filename().string();
  s.maxElemSize = 2;
  input.regions[s.id] = new kvMsh::MeshInputEntry(&s);
  const int result = hub.run_mesh(input);
  kvMsh::KorvanMesh* record = hub.getKorvanMesh(81, 4);
  const bool meshed = result == 1 && record && record->kmesh &&
                      record->kmesh->get_data_mesh()->get_volumes_count() > 0;
  // exit() runs the destructors of the process-wide objects, the hub's among them.
  std::exit(meshed ? 0 : 3);
}

TEST(MeshHubExit, ProcessEndsCleanlyWithPartMeshesInTheHub) {
  const std::string geometry = writeBrep(box(8, 6, 4), "exitbox.brep");
  for (kvMsh::MesherType mesher : {kvMsh::MesherStandard, kvMsh::MesherNetgen}) {
    const std::string tag = std::to_string(int(mesher));
    const std::string out = (scratch() / ("exit" + tag + ".out")).string();
    const std::string err = (scratch() / ("exit" + tag + ".err")).string();
    const auto run = MeshVaultTest::runProcess(
        {"/proc/self/exe", "--gtest_also_run_disabled_tests",
         "--gtest_filter=MeshHubExit.DISABLED_MeshIntoTheHubAndExit"},
        {std::string(kGeometryVariable) + "=" + geometry,
         std::string(kMesherVariable) + "=" + tag, "MALLOC_PERTURB_=165"},
        out, err, 120);
    std::ostringstream text;
    text << std::ifstream(err).rdbuf();
    ASSERT_TRUE(run.finished) << "mesher " << tag << ": did not end";
    EXPECT_EQ(run.exitCode, 0) << "mesher " << tag << " (-1: killed by a signal)\n"
                               << text.str();
  }
}
