#include "../../Driver/tests/DriverTestPrimary.h"
#include "../../Driver/tests/DriverTestSupport.h"

#include "DriverApdlKMDataWriteMesh.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "../../../../Base/tests/FullDisk.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>

using namespace DriverTest;

namespace {
std::string path(const std::string& name) { return scratch("apdl", name); }

// Nodes 1 to 5 and two forward tetrahedra of the data mesh on them (node 4 below the normal of
// 1-2-3), of ids 1 and `second`.
void addTwoTetrahedra(KMESHDataMesh& mesh, int second) {
  const double c[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (int k = 0; k < 5; ++k) mesh.add_node_and_id(c[k][0], c[k][1], c[k][2], k + 1);
  mesh.add_volume_and_id(1, 3, 2, 4, 1);
  mesh.add_volume_and_id(2, 4, 3, 5, second);
}
}  // namespace

TEST(ApdlDriver, ExampleFileAndComponents) {
  KMESHDataMesh mesh(1, true);
  addTwoTetrahedra(mesh, 2);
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

// The file's element types are linear: a quadratic part is written by its elements' corners
// under the type of its linear shape (a quadratic shell keeps its section), its boundary
// components hold the nodes the elements use, and the writer says what it left out.
TEST(ApdlDriver, QuadraticPartsAreWrittenByTheirCorners) {
  KMESHDataMesh mesh(1, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  makePrimary(mesh);
  KMESHDataGroup shells(1, &mesh, KMDataElem_Face), tets(2, &mesh, KMDataElem_Volume), bricks(3, &mesh, KMDataElem_Volume),
      edge(4, &mesh, KMDataElem_Face);
  std::map<int, const FixtureElement*> byId;
  int quadraticTriangle = 0;
  for (const FixtureElement& x : all) {
    byId[x.id] = &x;
    if (x.shape == KMDataNodeOrder::Tri6 || x.shape == KMDataNodeOrder::Quad8) shells.add_id(x.id);
    if (x.shape == KMDataNodeOrder::Tri6) quadraticTriangle = x.id;
    if (x.shape == KMDataNodeOrder::Tet10) tets.add_id(x.id);
    if (x.shape == KMDataNodeOrder::Penta15 || x.shape == KMDataNodeOrder::Hex20 || x.shape == KMDataNodeOrder::Hex27)
      bricks.add_id(x.id);
  }
  ASSERT_NE(quadraticTriangle, 0);
  edge.add_id(quadraticTriangle);
  shells.set_internal_name("Skin");
  shells.setMeshTopoType(kvMsh::MeshTopoShell);
  shells.set_shell_properties(0, {2.5}, 5);
  tets.set_internal_name("Tets");
  bricks.set_internal_name("Bricks");
  DriverApdlKMDataWriteMesh writer;
  writer.set_file_name(path("quadratic.dat"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&shells);
  writer.add_mesh_mat_group(&tets);
  writer.add_mesh_mat_group(&bricks);
  writer.add_mesh_bc_group(&edge);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("quadratic.dat"));
  EXPECT_NE(text.find("ET,1,SHELL181\nSECTYPE,1,SHELL\nSECDATA,2.5\nET,2,SOLID285\nET,3,SOLID185\n"), std::string::npos)
      << text;

  std::istringstream in(text);
  std::string line;
  std::map<int, int> linesOfType;
  int type = 0;
  while (std::getline(in, line)) {
    if (line.rfind("TYPE,", 0) == 0) type = std::stoi(line.substr(5));
    if (line.rfind("EN,", 0) != 0) continue;
    std::vector<int> ids;
    std::istringstream ls(line.substr(3));
    std::string v;
    while (std::getline(ls, v, ',')) ids.push_back(std::stoi(v));
    ++linesOfType[type];
    const KMDataMeshElem* e = mesh.look_for_element(ids[0]);
    ASSERT_TRUE(e) << line;
    // Every node of the line is a corner of its element.
    std::set<int> corners;
    for (int k = 0; k < KMDataNodeOrder::corner_count(byId.at(ids[0])->shape); ++k) corners.insert(int(e->get_mesh_node(k)->get_id()));
    EXPECT_EQ(std::set<int>(ids.begin() + 1, ids.end()), corners) << line;
    if (type == 1) {
      EXPECT_EQ(ids.size(), 5u) << line;
      continue;
    }
    // Solids right-handed, as their linear forms are written.
    auto at = [&](std::size_t k) { return mesh.look_for_node(ids[k]); };
    auto d = [&](std::size_t k) {
      return std::array<double, 3>{at(k)->X() - at(1)->X(), at(k)->Y() - at(1)->Y(), at(k)->Z() - at(1)->Z()};
    };
    const bool tet = ids.size() == 5;
    ASSERT_TRUE(tet || ids.size() == 9) << line;
    const auto u = d(2), w = d(tet ? 3 : 4), h = d(tet ? 4 : 5);
    const double triple =
        (u[1] * w[2] - u[2] * w[1]) * h[0] + (u[2] * w[0] - u[0] * w[2]) * h[1] + (u[0] * w[1] - u[1] * w[0]) * h[2];
    EXPECT_GT(triple, 0) << line;
  }
  EXPECT_EQ(linesOfType, (std::map<int, int>{{1, 2}, {2, 1}, {3, 3}})) << text;
  EXPECT_NE(text.find("! 6 elements\n"), std::string::npos) << text;

  // The boundary component of the quadratic triangle: its three corners, no medium node.
  const KMDataMeshElem* t = mesh.look_for_element(quadraticTriangle);
  std::vector<long long> corners;
  for (int k = 0; k < 3; ++k) corners.push_back(t->get_mesh_node(k)->get_id());
  std::string expected;
  DriverApdlKMDataWriteMesh::write_component(expected, "NSEL", "NODE", "ID_4", corners);
  EXPECT_NE(text.find(expected + "FINISH\n"), std::string::npos) << text;

  const std::string messages = writer.get_mesh_error()->comment;
  EXPECT_NE(messages.find("Apdl export: midside nodes are not supported yet, 6 element(s) were written without them."),
            std::string::npos)
      << messages;
  EXPECT_EQ(messages.find("no supported element shape"), std::string::npos) << messages;
}

// APDL reads component names in any case as one name and takes the last CM of a name: parts
// whose names meet only after the writer's changes, or meet the names the writer gives the
// numbered parts and the boundary groups, each keep a component of their own elements, under a
// name that begins with a letter.
TEST(ApdlDriver, ComponentNamesStayDistinctAsApdlReadsThem) {
  KMESHDataMesh mesh(1, true);
  for (int k = 0; k < 12; ++k) mesh.add_node_and_id(k, k % 2, k % 3 == 0 ? 1 : 0, k + 1);
  const char* const names[] = {"Steel", "steel", "a b", "a_b", "ID_4", "part_3", "", "  ", "_x", "\xc3\xa4", "\xc3\xb6"};
  const int count = int(std::size(names));
  std::vector<std::unique_ptr<KMESHDataGroup>> parts;
  for (int k = 0; k < count; ++k) {
    mesh.add_volume_and_id(1, 2, 3, 4, 100 + k);
    parts.push_back(std::make_unique<KMESHDataGroup>(k + 20, &mesh, KMDataElem_Volume));
    parts.back()->add_id(100 + k);
    parts.back()->set_internal_name(names[k]);
  }
  // A numbered part 3 and a boundary group 4 of a volume.
  mesh.add_volume_and_id(5, 6, 7, 8, 200);
  mesh.add_volume_and_id(9, 10, 11, 12, 201);
  makePrimary(mesh);
  KMESHDataGroup numbered(40, &mesh, KMDataElem_Volume), bc(4, &mesh, KMDataElem_Volume);
  numbered.add_id(200);
  numbered.setPartTopoMatInfo(GUIGroupMaterial, 3, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
  bc.add_id(201);
  DriverApdlKMDataWriteMesh writer;
  writer.set_file_name(path("names.dat"));
  writer.set_mesh(&mesh);
  for (auto& p : parts) writer.add_mesh_mat_group(p.get());
  writer.add_mesh_mat_group(&numbered);
  writer.add_mesh_bc_group(&bc);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("names.dat"));

  // Each CM line's name, upper-cased as APDL reads it (one name whatever the entity), with the
  // ids selected for it.
  std::map<std::string, std::string> components;
  std::vector<std::string> order;
  std::istringstream in(text);
  std::string line, selected;
  while (std::getline(in, line)) {
    if (line.rfind("ESEL,S,ELEM,,", 0) == 0 || line.rfind("NSEL,S,NODE,,", 0) == 0) selected = line.substr(13);
    if (line.rfind("CM,", 0) != 0) continue;
    const std::string name = line.substr(3, line.rfind(',') - 3);
    EXPECT_LE(name.size(), 32u) << name;
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(name[0]))) << name;
    for (unsigned char c : name) EXPECT_TRUE((std::isalnum(c) && c < 128) || c == '_') << name;
    std::string key = name;
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(components.count(key), 0u) << "two components " << key << " in\n" << text;
    components[key] = selected;
    order.push_back(name);
  }
  ASSERT_EQ(order.size(), std::size_t(count) + 3) << text;
  // Names that are already valid and distinct stay as they are.
  EXPECT_EQ(order[0], "Steel");
  EXPECT_EQ(order[2], "a_b");
  EXPECT_EQ(order[count], "PART_3");
  EXPECT_EQ(order[count + 1], "ID_4");
  EXPECT_EQ(order[count + 2], "ID_4_E");
  // Each part's component selects its own element.
  for (int k = 0; k < count; ++k) {
    std::string key = order[std::size_t(k)];
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(components[key], std::to_string(100 + k) + "," + std::to_string(100 + k)) << key;
  }

  std::set<std::string> used;
  EXPECT_EQ(DriverApdlKMDataWriteMesh::make_component_name("Steel", used), "Steel");
  EXPECT_EQ(DriverApdlKMDataWriteMesh::make_component_name("STEEL", used), "STEEL_1");
  EXPECT_EQ(DriverApdlKMDataWriteMesh::make_component_name("_x", used), "K_x");
  EXPECT_EQ(DriverApdlKMDataWriteMesh::make_component_name(" ", used), "K_");
  // APDL permits no component named ALL, STAT or DEFA, in any case (CM stops there): such a
  // group takes a count as a taken name does.
  EXPECT_EQ(DriverApdlKMDataWriteMesh::make_component_name("All", used), "All_1");
  EXPECT_EQ(DriverApdlKMDataWriteMesh::make_component_name("stat", used), "stat_1");
  EXPECT_EQ(DriverApdlKMDataWriteMesh::make_component_name("DEFA", used), "DEFA_1");
  EXPECT_EQ(DriverApdlKMDataWriteMesh::make_component_name("Alls", used), "Alls");
}

// A deck with holes would solve a different structure: a part element that no part writes
// (an element of another shape than its part's type, pyramids, beams) refuses the deck, naming
// the part and the kinds, and the file written before stays. Particles are no structure: a part
// of them is named, and one that no part holds is named as left out.
TEST(ApdlDriver, ElementsThatNoPartWritesRefuseTheDeck) {
  struct Case {
    const char* what;
    bool tet, pyramid, edge, ball;
    TransferStatus status;
    const char* message;
    bool looseBall = false;  // a ball that no part holds
  };
  const Case cases[] = {
      {"hexahedron", false, false, false, false, TRANSFER_OK, ""},
      {"tetrahedron in the brick part", true, false, false, false, TRANSFER_FAIL,
       "Apdl export: cannot write the deck: the part \"Block\" holds 1 4-node tetrahedron(s), which the deck has no "
       "element for"},
      {"pyramids and a beam", false, true, true, false, TRANSFER_FAIL,
       "Apdl export: cannot write the deck: the part \"Roof\" holds 1 5-node pyramid(s); the part \"Frame\" holds 1 "
       "2-node edge(s), which the deck has no element for"},
      {"particles", false, false, false, true, TRANSFER_OK, "Apdl export: no supported element shape for part(s) Dust."},
      {"a particle outside the parts", false, false, false, false, TRANSFER_WARN_SKIPPED,
       "Apdl export: the mesh holds 1 ball(s), which have no element in the file and were not written", true},
  };
  for (const Case& k : cases) {
    KMESHDataMesh mesh(1, true);
    const double c[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
    for (int i = 0; i < 8; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], i + 1);
    for (int i = 0; i < 12; ++i) mesh.add_node_and_id(5 + i, 5 + (i % 3), 5 + (i % 4), 9 + i);
    KMESHDataGroup block(1, &mesh, KMDataElem_Volume), roof(2, &mesh, KMDataElem_Volume), frame(3, &mesh, KMDataElem_Edge),
        dust(4, &mesh, KMDataElem_Ball);
    block.setPartTopoMatInfo(GUIGroupMaterial, 0, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
    roof.setPartTopoMatInfo(GUIGroupMaterial, 0, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
    frame.setPartTopoMatInfo(GUIGroupMaterial, 0, KMDataElem_Edge, kvMsh::MeshTopoBeam, 1);
    dust.setPartTopoMatInfo(GUIGroupMaterial, 0, KMDataElem_Ball, kvMsh::MeshTopoSolid, 1);
    block.set_internal_name("Block");
    roof.set_internal_name("Roof");
    frame.set_internal_name("Frame");
    dust.set_internal_name("Dust");
    mesh.add_volume_and_id(1, 2, 3, 4, 5, 6, 7, 8, 1);
    block.add_id(1);
    if (k.tet) {
      mesh.add_volume_and_id(9, 10, 11, 12, 2);
      block.add_id(2);
    }
    if (k.pyramid) {
      mesh.add_volume_and_id(13, 14, 15, 16, 17, 3);
      roof.add_id(3);
    }
    if (k.edge) {
      mesh.add_edge_and_id(18, 19, 4);
      frame.add_id(4);
    }
    if (k.ball || k.looseBall) mesh.add_ball_and_id(20, 5);
    if (k.ball) dust.add_id(5);
    makePrimary(mesh);
    const std::string file = path("holes.dat");
    writeFile(file, "earlier deck\n");
    DriverApdlKMDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    for (KMESHDataGroup* g : {&block, &roof, &frame, &dust})
      if (g->get_size() > 0) writer.add_mesh_mat_group(g);
    EXPECT_EQ(writer.Execute(false), k.status) << k.what;
    const std::string messages = writer.get_mesh_error()->comment;
    if (k.status == TRANSFER_FAIL) {
      EXPECT_EQ(messages, k.message) << k.what;
      EXPECT_EQ(readFile(file), "earlier deck\n") << k.what;
      continue;
    }
    EXPECT_EQ(messages, k.message) << k.what;
    EXPECT_NE(readFile(file).find("ET,1,SOLID185\n"), std::string::npos) << k.what;
    EXPECT_NE(readFile(file).find("EN,1,"), std::string::npos) << k.what;
  }
}

// The parts alone wrote elements: a mesh exported without parts (made or read as it is) gave a
// file of its nodes, and a volume of a solver mesh that no part holds was dropped, both without a
// word; a mesh never assembled from parts (no element marked as its solver mesh) wrote nothing
// of its parts either. A mesh without parts is structure all the same: its elements of the
// highest dimension go into parts of their own, one per element type, under the material 1;
// elements of the kinds the parts hold that no part names are reported.
TEST(ApdlDriver, MeshesWithoutPartsAreWrittenAndElementsOutsideThePartsReported) {
  struct Case {
    const char* what;
    bool primary;     // the elements are those of a solver mesh
    bool partOfTet;   // a part holds the tetrahedron
    bool partOfHex;   // another part holds the hexahedron
    bool edgesOnly;   // the mesh holds two edges and nothing else
    std::vector<std::string> lines;  // lines the file holds
    std::vector<std::string> absent;  // lines it does not
    const char* message;
  };
  const Case cases[] = {
      {"no parts", false, false, false, false,
       {"ET,1,SOLID285", "ET,2,SOLID185", "! part MESH, SOLID285, material 1", "! part MESH_1, SOLID185, material 1",
        "EN,1,1,2,3,4", "EN,2,5,6,7,8,9,10,11,12", "CM,MESH,ELEM", "CM,MESH_1,ELEM", "! 2 elements"},
       {"EN,3,"},
       "Apdl export: the mesh has no parts: its 2 volume(s) are written as the part(s) MESH (SOLID285), MESH_1 (SOLID185) "
       "with the material 1"},
      {"no parts, solver mesh", true, false, false, false, {"EN,1,1,2,3,4", "EN,2,5,6,7,8,9,10,11,12", "! 2 elements"}, {"EN,3,"},
       "Apdl export: the mesh has no parts: its 2 volume(s) are written as the part(s) MESH (SOLID285), MESH_1 (SOLID185) "
       "with the material 1"},
      {"a volume outside the part", true, true, false, false, {"ET,1,SOLID285", "EN,1,1,2,3,4", "! 1 elements"}, {"EN,2,", "ET,2,"},
       "Apdl export: 1 volume(s) of the mesh belong to no part and are not written"},
      {"parts of a mesh never assembled", false, true, true, false, {"EN,1,1,2,3,4", "EN,2,5,6,7,8,9,10,11,12", "! 2 elements"},
       {"EN,3,"}, ""},
      {"edges only", false, false, false, true, {"! 0 elements"}, {"EN,"},
       "Apdl export: the mesh holds edges only, which the file has no element type for: no element is written"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    KMESHDataMesh mesh(1, true);
    // A right-handed tetrahedron and a unit cube apart from it, given in the data mesh's order.
    const double c[12][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0},
                             {2, 1, 0}, {2, 0, 1}, {3, 0, 1}, {3, 1, 1}, {2, 1, 1}};
    for (int i = 0; i < 12; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], i + 1);
    KMESHDataGroup solid(7, &mesh, KMDataElem_Volume), brick(8, &mesh, KMDataElem_Volume);
    solid.setPartTopoMatInfo(GUIGroupMaterial, 0, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
    brick.setPartTopoMatInfo(GUIGroupMaterial, 0, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
    solid.set_internal_name("Solid");
    brick.set_internal_name("Brick");
    if (k.edgesOnly) {
      mesh.add_edge_and_id(1, 2, 1);
      mesh.add_edge_and_id(2, 3, 2);
    } else {
      mesh.add_volume_and_id(1, 3, 2, 4, 1);
      mesh.add_volume_and_id(5, 8, 7, 6, 9, 12, 11, 10, 2);
      mesh.add_face_and_id(1, 2, 3, 3);  // a boundary face
      if (k.partOfTet) solid.add_id(1);
      if (k.partOfHex) brick.add_id(2);
    }
    if (k.primary)
      for (int id : {1, 2}) const_cast<KMDataMeshElem*>(mesh.look_for_element(id))->setPrimary(true);
    const std::string file = path("partless.dat");
    DriverApdlKMDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    for (KMESHDataGroup* g : {&solid, &brick})
      if (g->get_size() > 0) writer.add_mesh_mat_group(g);
    // The warnings go to the messages; the file is written.
    EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
    EXPECT_EQ(writer.get_mesh_error()->comment, k.message);
    const std::string text = "\n" + readFile(file);
    for (const std::string& line : k.lines) EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line << text;
    for (const std::string& line : k.absent) EXPECT_EQ(text.find("\n" + line), std::string::npos) << line << text;
  }
}

// Every shell kind of part (a shell, a layered one, one meshed from a surface mesh) takes its
// section: without it its SHELL181 elements went out under "SECNUM," with no section, which
// APDL refuses to solve.
TEST(ApdlDriver, EveryShellKindTakesItsSection) {
  for (const kvMsh::MeshTopoType topo : {kvMsh::MeshTopoShell, kvMsh::MeshTopoMlShell, kvMsh::MeshTopoStlShell}) {
    SCOPED_TRACE(int(topo));
    KMESHDataMesh mesh(1, true);
    const double c[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k) mesh.add_node_and_id(c[k][0], c[k][1], c[k][2], k + 1);
    mesh.add_face_and_id(1, 2, 3, 4, 1);
    makePrimary(mesh);
    KMESHDataGroup skin(1, &mesh, KMDataElem_Face);
    skin.add_id(1);
    skin.set_internal_name("Skin");
    skin.setMeshTopoType(topo);
    skin.set_shell_properties(0, {2.5}, 5);
    DriverApdlKMDataWriteMesh writer;
    writer.set_file_name(path("shell-kinds.dat"));
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(&skin);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    const std::string text = readFile(path("shell-kinds.dat"));
    EXPECT_NE(text.find("ET,1,SHELL181\nSECTYPE,1,SHELL\nSECDATA,2.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TYPE,1\nMAT,"), std::string::npos) << text;
    EXPECT_NE(text.find("\nSECNUM,1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nSECNUM,\n"), std::string::npos) << text;
  }
}

// Two material groups of one numbered part both write their elements under the part's
// component; APDL keeps the last CM of a name, so that CM selects the elements of both.
TEST(ApdlDriver, GroupsOfOnePartShareOneComponentOfAllTheirElements) {
  KMESHDataMesh mesh(1, true);
  addTwoTetrahedra(mesh, 5);
  makePrimary(mesh);
  KMESHDataGroup steel(10, &mesh, KMDataElem_Volume), copper(11, &mesh, KMDataElem_Volume);
  steel.add_id(1);
  steel.setPartTopoMatInfo(GUIGroupMaterial, 3, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
  copper.add_id(5);
  copper.setPartTopoMatInfo(GUIGroupMaterial, 3, KMDataElem_Volume, kvMsh::MeshTopoSolid, 2);
  DriverApdlKMDataWriteMesh writer;
  writer.set_file_name(path("onepart.dat"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&steel);
  writer.add_mesh_mat_group(&copper);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("onepart.dat"));
  // What the last CM of PART_3 selects, as APDL runs the select lines before it.
  std::istringstream in(text);
  std::string line;
  std::set<long long> selected, last;
  while (std::getline(in, line)) {
    long long a = 0, b = 0;
    if (std::sscanf(line.c_str(), "ESEL,S,ELEM,,%lld,%lld", &a, &b) == 2) selected.clear();
    if (std::sscanf(line.c_str(), "ESEL,%*1[SA],ELEM,,%lld,%lld", &a, &b) == 2)
      for (long long k = a; k <= b; ++k) selected.insert(k);
    if (line == "CM,PART_3,ELEM") last = selected;
  }
  EXPECT_EQ(last, (std::set<long long>{1, 5})) << text;
  EXPECT_NE(text.find("EN,1,"), std::string::npos) << text;
  EXPECT_NE(text.find("EN,5,"), std::string::npos) << text;
}

// A mesh file the system refuses fails naming its reason, the file it would replace kept: a full
// disk (a write beyond the child's file-size limit) taking none or a part of the file, also of a
// file written in pieces (a mesh of many nodes, the disk full after its first piece), a folder in
// the file's place and a file in the place of its folder. The export said "Export failed" alone.
TEST(ApdlDriver, AFileTheSystemRefusesFailsSayingWhy) {
  namespace fs = std::filesystem;
  const fs::path dir = path("refused");
  fs::remove_all(dir);
  fs::create_directories(dir / "folder" / "inside");
  writeFile((dir / "plain").string(), "a file in the folder's place");
  struct Case {
    const char* name;
    std::string target;
    rlim_t limit;
    std::string reason;
    int nodes = 0;  // nodes more, beside the elements
  };
  const std::vector<Case> cases = {
      {"full disk", (dir / "mesh.dat").string(), 0, std::strerror(EFBIG)},
      {"full disk part-way", (dir / "mesh.dat").string(), 7, std::strerror(EFBIG)},
      {"full disk after the first piece", (dir / "mesh.dat").string(), 70000, std::strerror(EFBIG), 8000},
      {"a folder in its place", (dir / "folder").string(), RLIM_INFINITY, "is not replaced"},
      {"a file in the place of its folder", (dir / "plain" / "mesh.dat").string(), RLIM_INFINITY, std::strerror(ENOTDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.limit != RLIM_INFINITY) writeFile(c.target, "previous");
    const Viraz::IsolatedOutcome o = fulldisk::runUnderLimit(c.limit, [&](std::string& out) {
      KMESHDataMesh mesh(1, true);
      addTwoTetrahedra(mesh, 2);
      for (int k = 0; k < c.nodes; ++k) mesh.add_node_and_id(0.125 * k, 2.5, 3.75, 100 + k);
      makePrimary(mesh);
      KMESHDataGroup part(10, &mesh, KMDataElem_Volume);
      part.add_id(1);
      part.add_id(2);
      part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 2);
      DriverApdlKMDataWriteMesh writer;
      writer.set_file_name(c.target);
      writer.set_mesh(&mesh);
      writer.add_mesh_mat_group(&part);
      const TransferStatus status = writer.Execute(false);
      out = status == TRANSFER_OK || status == TRANSFER_WARN_SKIPPED ? "written" : "";
      for (const std::string& m : writer.get_messages()) out += m + "\n";
      return true;
    });
    ASSERT_TRUE(o.ok()) << o.describe();
    EXPECT_EQ(o.data.rfind("Apdl export: ", 0), 0u) << o.data;
    EXPECT_NE(o.data.find(c.reason), std::string::npos) << o.data;
    if (c.limit != RLIM_INFINITY) EXPECT_EQ(readFile(c.target), "previous");
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder" / "inside"));
}
