#include "../../Driver/tests/DriverTestPrimary.h"
#include "../../Driver/tests/DriverTestSupport.h"

#include "DriverGmshDataWriteMesh.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace DriverTest;

namespace {
std::string path(const std::string& name) { return scratch("gmsh", name); }

// The example mesh of the writer's documentation: a tetrahedron, a boundary triangle, a
// boundary group and a material group.
void example(KMESHDataMesh& mesh) {
  mesh.add_node_and_id(0, 0, 0, 1);
  mesh.add_node_and_id(1, 0, 0, 2);
  mesh.add_node_and_id(0, 1, 0, 3);
  mesh.add_node_and_id(0, 0, 1, 4);
  mesh.add_volume_and_id(1, 2, 3, 4, 1)->set_processor_id(1);
  const_cast<KMDataMeshElem*>(static_cast<const KMDataMeshElem*>(mesh.add_face_and_id(1, 2, 3, 2)))->setPrimary(true);
}
}  // namespace

TEST(GmshDriver, EveryKindHasPositiveJacobiansInGmsh) {
  KMESHDataMesh mesh(1, true);
  std::vector<FixtureElement> all = buildAllKinds(mesh);
  makePrimary(mesh);
  DriverGmshDataWriteMesh writer;
  writer.set_file_name(path("all.msh"));
  writer.set_mesh(&mesh);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);  // the polygon and the polyhedron
  std::vector<FixtureElement> expected;
  for (const FixtureElement& x : all)
    if (x.shape != KMDataNodeOrder::NoShape) expected.push_back(x);
  const DriverTest::Run r = peer({"gmsh", path("all.msh"), path("all-back.msh")});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(comparePeer(expected, parsePeerElements(r.out), true), "") << r.out;
  EXPECT_EQ(comparePeerNodes(r.out, mesh, nodesOf(expected)), "");
  // meshio reads the nodes bit for bit (meshio 5.0 knows no dimension of quadratic pyramids
  // and prisms: a file without them).
  KMESHDataMesh plain(2, true);
  for (const FixtureElement& x : buildAllKinds(plain, false))
    if (x.kind == "quadratic pyramid" || x.kind == "quadratic pentahedron") plain.RemoveFreeElement(plain.look_for_element(x.id));
  makePrimary(plain);
  DriverGmshDataWriteMesh plainWriter;
  plainWriter.set_file_name(path("plain-all.msh"));
  plainWriter.set_mesh(&plain);
  ASSERT_EQ(plainWriter.Execute(false), TRANSFER_OK);
  const DriverTest::Run m = peer({"meshio", path("plain-all.msh"), "gmsh"});
  ASSERT_TRUE(m.ok) << m.err;
  EXPECT_EQ(exactMeshioPoints(m.out, plain), plain.get_number_of_nodes());
  EXPECT_EQ(writer.Execute(true), TRANSFER_NO_FILE);
}

TEST(GmshDriver, GroupsInBothNamingModes) {
  KMESHDataMesh mesh(1, true);
  example(mesh);
  KMESHDataGroup fixed(2, &mesh, KMDataElem_Face), steel(1, &mesh, KMDataElem_Volume);
  fixed.add_id(2);
  fixed.set_internal_name("Fixed face");
  steel.add_id(1);
  {
    DriverGmshDataWriteMesh writer;
    writer.set_file_name(path("plain.msh"));
    writer.set_mesh(&mesh);
    writer.add_mesh_bc_group(&fixed);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    const std::string text = readFile(path("plain.msh"));
    EXPECT_NE(text.find("$PhysicalNames\n1\n2 2 \"Fixed_face\"\n$EndPhysicalNames\n"), std::string::npos) << text;
    EXPECT_NE(text.find("$Elements\n3\n1 4 2 1 0 1 3 2 4\n2 2 2 0 0 1 2 3\n3 2 2 2 0 1 2 3\n$EndElements\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("$Elements"), text.rfind("$Elements"));
  }
  {
    DriverGmshDataWriteMesh writer;
    writer.asterNaming = true;
    writer.set_file_name(path("ids.msh"));
    writer.set_mesh(&mesh);
    writer.add_mesh_bc_group(&fixed);
    writer.add_mesh_mat_group(&steel);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    const std::string text = readFile(path("ids.msh"));
    EXPECT_NE(text.find("$PhysicalNames\n2\n2 2 \"ID_2\"\n3 1 \"ID_1\"\n$EndPhysicalNames\n"), std::string::npos) << text;
    EXPECT_NE(text.find("$Elements\n2\n1 4 2 1 0 1 3 2 4\n2 2 2 2 0 1 2 3\n$EndElements\n"), std::string::npos) << text;
  }
  // gmsh keeps the groups and the volume of the plain file.
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c",
                                 "import gmsh,sys\ngmsh.initialize(readConfigFiles=False)\n"
                                 "gmsh.option.setNumber('General.Terminal', 0)\ngmsh.open(sys.argv[1])\n"
                                 "print(gmsh.model.getPhysicalGroups(), [gmsh.model.getPhysicalName(d, t) for d, t in "
                                 "gmsh.model.getPhysicalGroups()], len(gmsh.model.mesh.getElementsByType(4)[0]))",
                                 path("plain.msh")});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_NE(r.out.find("'Fixed_face'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("] 1"), std::string::npos) << r.out;
}

TEST(GmshDriver, NodeNumbersAreTheIdsAndTheReaderRefuses) {
  KMESHDataMesh mesh(1, true);
  for (int k = 1; k <= 4; ++k) mesh.add_node_and_id(k == 2, k == 3, k == 4, 10 * k);
  mesh.add_volume_and_id(10, 30, 20, 40, 7);
  DriverGmshDataWriteMesh writer;
  writer.set_file_name(path("gaps.msh"));
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("gaps.msh"));
  EXPECT_NE(text.find("$Nodes\n4\n10 0 0 0\n20 1 0 0\n30 0 1 0\n40 0 0 1\n$EndNodes\n"), std::string::npos) << text;
  EXPECT_NE(text.find("1 4 2 0 0 10 20 30 40\n"), std::string::npos) << text;
  const DriverTest::Run r = peer({"gmsh", path("gaps.msh"), path("gaps-back.msh")});
  ASSERT_TRUE(r.ok) << r.err;
  const std::vector<PeerElement> e = parsePeerElements(r.out);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_NEAR(e[0].measure, 1.0 / 6.0, 1e-9);

  DriverGmshDataReadMesh reader;
  reader.set_file_name(path("gaps.msh"));
  reader.set_mesh(&mesh);
  EXPECT_EQ(reader.Execute(false), TRANSFER_FAIL);
  EXPECT_EQ(mesh.get_number_of_nodes(), 4);
}
