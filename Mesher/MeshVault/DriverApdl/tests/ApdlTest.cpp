#include "../../Driver/tests/DriverTestPrimary.h"
#include "../../Driver/tests/DriverTestSupport.h"

#include "DriverApdlKMDataWriteMesh.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace DriverTest;

namespace {
std::string path(const std::string& name) { return scratch("apdl", name); }
}  // namespace

TEST(ApdlDriver, ExampleFileAndComponents) {
  KMESHDataMesh mesh(1, true);
  const double c[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (int k = 0; k < 5; ++k) mesh.add_node_and_id(c[k][0], c[k][1], c[k][2], k + 1);
  // Forward tetrahedra of the data mesh (node 4 below the normal of 1-2-3).
  mesh.add_volume_and_id(1, 3, 2, 4, 1);
  mesh.add_volume_and_id(2, 4, 3, 5, 2);
  mesh.add_face_and_id(1, 2, 3, 3);
  makePrimary(mesh);
  KMESHDataGroup part(10, &mesh, KMDataElem_Volume), bc(4, &mesh, KMDataElem_Face);
  part.add_id(1);
  part.add_id(2);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 2);
  bc.add_id(3);
  DriverApdlKMDataWriteMesh writer;
  writer.set_file_name(path("mesh.dat"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&part);
  writer.add_mesh_bc_group(&bc);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  EXPECT_EQ(readFile(path("mesh.dat")),
            "! APDL mesh written by Korvan\n"
            "! Linear elements: SOLID285 (tet), SOLID185 (hex, wedge), SHELL181 (tri, quad).\n"
            "! Units are the units of the model, as in the deck apdl_korvan.dat.\n"
            "/PREP7\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nN,5,1,1,1\n! 5 nodes\nET,1,SOLID285\n"
            "! part PART_1, SOLID285, material 2\nTYPE,1\nMAT,2\nSECNUM,\nEN,1,1,2,3,4\nEN,2,2,3,4,5\n"
            "ESEL,S,ELEM,,1,2\nCM,PART_1,ELEM\nESEL,ALL\n! 2 elements\nNSEL,S,NODE,,1,3\nCM,ID_4,NODE\nNSEL,ALL\nFINISH\n");

  std::string out;
  DriverApdlKMDataWriteMesh::write_component(out, "ESEL", "ELEM", "P", {1, 2, 3, 7, 8, 10});
  EXPECT_EQ(out, "ESEL,S,ELEM,,1,3\nESEL,A,ELEM,,7,8\nESEL,A,ELEM,,10,10\nCM,P,ELEM\nESEL,ALL\n");
  out.clear();
  DriverApdlKMDataWriteMesh::write_component(out, "NSEL", "NODE", "P", {});
  EXPECT_EQ(out, "");
  std::set<std::string> used;
  EXPECT_EQ(DriverApdlKMDataWriteMesh::make_component_name("1-Steel", used), "K1_Steel");
  EXPECT_EQ(DriverApdlKMDataWriteMesh::make_component_name("1+Steel", used), "K1_Steel_1");
  const std::string forty(40, 'a');
  EXPECT_EQ(DriverApdlKMDataWriteMesh::make_component_name(forty, used), std::string(32, 'a'));
  EXPECT_EQ(DriverApdlKMDataWriteMesh::make_component_name(forty, used), std::string(30, 'a') + "_1");
}

TEST(ApdlDriver, PartsTakeTheirShapesOnlyAndReportTheRest) {
  KMESHDataMesh mesh(1, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  makePrimary(mesh);
  KMESHDataGroup tets(1, &mesh, KMDataElem_Volume), bricks(2, &mesh, KMDataElem_Volume), shells(3, &mesh, KMDataElem_Face);
  for (const FixtureElement& x : all) {
    if (x.kind == "tetrahedron" || x.kind == "hexahedron") tets.add_id(x.id);
    if (x.kind == "pentahedron" || x.kind == "hexahedron") bricks.add_id(x.id);
    if (x.kind == "triangle") shells.add_id(x.id);
  }
  tets.set_internal_name("Tets");
  bricks.set_internal_name("Bricks");
  shells.set_internal_name("Skin");
  shells.setMeshTopoType(kvMsh::MeshTopoShell);
  shells.set_shell_properties(0, {2.5}, 5);
  DriverApdlKMDataWriteMesh writer;
  writer.set_file_name(path("parts.dat"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&tets);
  writer.add_mesh_mat_group(&bricks);
  writer.add_mesh_mat_group(&shells);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("parts.dat"));
  EXPECT_NE(text.find("SECTYPE,3,SHELL\nSECDATA,2.5\n"), std::string::npos) << text;
  // The element lines: right-handed solids, wedges as degenerate bricks.
  std::map<int, const KMDataMeshNode*> nodes;
  for (int id = 1; id <= mesh.get_number_of_nodes(); ++id) nodes[id] = mesh.look_for_node(id);
  std::istringstream in(text);
  std::string line;
  int solids = 0;
  int type = 0;
  while (std::getline(in, line)) {
    if (line.rfind("TYPE,", 0) == 0) type = std::stoi(line.substr(5));
    if (line.rfind("EN,", 0) != 0 || type == 3) continue;
    std::vector<int> ids;
    std::istringstream ls(line.substr(3));
    std::string v;
    while (std::getline(ls, v, ',')) ids.push_back(std::stoi(v));
    if (ids.size() != 5 && ids.size() != 9) continue;
    const KMDataMeshNode* p0 = nodes[ids[1]];
    auto d = [&](int k) {
      const KMDataMeshNode* q = nodes[ids[std::size_t(k)]];
      return std::array<double, 3>{q->X() - p0->X(), q->Y() - p0->Y(), q->Z() - p0->Z()};
    };
    const auto u = d(2), w = d(ids.size() == 5 ? 3 : 4), h = d(ids.size() == 5 ? 4 : 5);
    const double triple = (u[1] * w[2] - u[2] * w[1]) * h[0] + (u[2] * w[0] - u[0] * w[2]) * h[1] + (u[0] * w[1] - u[1] * w[0]) * h[2];
    EXPECT_GT(triple, 0) << line;
    ++solids;
  }
  EXPECT_EQ(solids, 3);  // the tetrahedron, the wedge and the hexahedron (in the brick part)
  const std::string messages = writer.get_mesh_error()->comment;
  EXPECT_NE(messages.find("1 element(s) of part Tets do not have the part's element shape"), std::string::npos) << messages;
}
