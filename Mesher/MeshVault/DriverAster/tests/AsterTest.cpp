#include "../../Driver/tests/DriverTestPrimary.h"
#include "../../Driver/tests/DriverTestSupport.h"
#include "../../DriverISTR/tests/SolverMeshTestSupport.h"

#include "DriverAsterDataWriteMesh.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <sstream>

using namespace DriverTest;

namespace {
std::string path(const std::string& name) { return scratch("aster", name); }

// The file's tokens after a block keyword, up to FINSF.
std::map<std::string, std::vector<std::vector<std::string>>> blocks(const std::string& text) {
  std::map<std::string, std::vector<std::vector<std::string>>> r;
  std::istringstream in(text);
  std::string line, current;
  std::vector<std::string> pending;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::vector<std::string> words;
    std::string w;
    while (ls >> w) words.push_back(w);
    if (words.empty()) continue;
    if (words[0] == "FINSF" || words[0] == "%" || words[0] == "FIN") {
      if (!pending.empty()) r[current].push_back(pending);
      pending.clear();
      if (words[0] == "FINSF") current.clear();
      continue;
    }
    if (current.empty()) {
      current = words[0];
      continue;
    }
    // A record starts with a name of its own kind: N (coordinates), M (elements).
    if ((words[0][0] == 'N' && current == "COOR_3D") || (words[0][0] == 'M' && current != "GROUP_MA" && current != "GROUP_NO")) {
      if (!pending.empty()) r[current].push_back(pending);
      pending = words;
    } else {
      pending.insert(pending.end(), words.begin(), words.end());
    }
  }
  return r;
}
}  // namespace

TEST(AsterDriver, WorkedExampleAndGroupNames) {
  KMESHDataMesh mesh(1, true);
  mesh.add_node_and_id(0, 0, 0, 1);
  mesh.add_node_and_id(1, 0, 0, 2);
  mesh.add_node_and_id(0, 1, 0, 3);
  mesh.add_node_and_id(0, 0, 1, 4);
  const_cast<KMDataMeshElem*>(static_cast<const KMDataMeshElem*>(mesh.add_face_and_id(1, 2, 3, 1)))->setPrimary(true);
  mesh.add_volume_and_id(1, 2, 3, 4, 2);
  KMESHDataGroup bc(2, &mesh, KMDataElem_Face), mat(1, &mesh, KMDataElem_Volume);
  bc.add_id(1);
  mat.add_id(2);
  DriverAsterDataWriteMesh writer;
  writer.set_file_name(path("example.mail"));
  writer.set_mesh(&mesh);
  writer.add_mesh_bc_group(&bc);
  writer.add_mesh_mat_group(&mat);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  EXPECT_EQ(readFile(path("example.mail")),
            " TITRE\nKORVAN export 3.4\n FINSF\n %\n COOR_3D\n"
            " N1 0.0000000000000000E+00 0.0000000000000000E+00 0.0000000000000000E+00\n"
            " N2 1.0000000000000000E+00 0.0000000000000000E+00 0.0000000000000000E+00\n"
            " N3 0.0000000000000000E+00 1.0000000000000000E+00 0.0000000000000000E+00\n"
            " N4 0.0000000000000000E+00 0.0000000000000000E+00 1.0000000000000000E+00\n"
            " FINSF\n %\n TRIA3\n M1 N1 N2 N3\n FINSF\n %\n TETRA4\n M2 N1 N3 N2 N4\n FINSF\n %\n"
            " GROUP_MA\n ID_2\n M1\n FINSF\n %\n GROUP_MA\n ID_1\n M2\n FINSF\n %\n FIN\n");
  EXPECT_EQ(writer.Execute(true), TRANSFER_NO_FILE);

  for (const auto& [id, name] : std::vector<std::pair<int, std::string>>{
           {0, "ID_0"}, {99999, "ID_99999"}, {100000, "G100000"}, {-10000, "G-10000"}, {123456789, ""}})
    EXPECT_EQ(DriverAsterDataWriteMesh::asterGroupName(id), name);
  // Ids whose names would have to be cut (and could then name another group) are refused.
  KMESHDataGroup big(123456789, &mesh, KMDataElem_Face);
  DriverAsterDataWriteMesh refused;
  refused.set_file_name(path("refused.mail"));
  refused.set_mesh(&mesh);
  refused.add_mesh_bc_group(&big);
  EXPECT_EQ(refused.Execute(false), TRANSFER_FAIL);
  EXPECT_FALSE(fileExists(path("refused.mail")));
}

TEST(AsterDriver, LinesFitEightyColumnsAndSolidsFollowCodeAstersLayout) {
  KMESHDataMesh mesh(1, true);
  // Without the polygon and the polyhedron, which Code_Aster has no element for.
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  makePrimary(mesh);
  DriverAsterDataWriteMesh writer;
  writer.set_file_name(path("all.mail"));
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("all.mail"));
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) EXPECT_LE(line.size(), 80u) << line;

  // Independently of the writer's tables: Code_Aster's documented layout of each kind (corners
  // right-handed, then the medium nodes of these edges, face centres, the centre).
  const std::map<std::string, std::vector<std::vector<int>>> layout = {
      {"TETRA10", {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}}},
      {"PYRAM13", {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}},
      {"PENTA15", {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 4}, {2, 5}, {3, 4}, {4, 5}, {5, 3}}},
      {"HEXA20", {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}}},
      {"HEXA27", {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 1, 2, 3},
                  {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 3, 7, 4}, {4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}}}};
  const auto b = blocks(text);
  std::map<std::string, std::array<double, 3>> xyz;
  for (const auto& rec : b.at("COOR_3D")) xyz[rec[0]] = {std::stod(rec[1]), std::stod(rec[2]), std::stod(rec[3])};
  for (std::size_t k = 1; k <= std::size_t(mesh.get_number_of_nodes()); ++k) {
    const KMDataMeshNode* n = mesh.look_for_node(int(k));
    const auto& p = xyz["N" + std::to_string(k)];
    EXPECT_TRUE(p[0] == n->X() && p[1] == n->Y() && p[2] == n->Z()) << k;
  }
  int solids = 0;
  for (const char* kind : {"TETRA4", "PYRAM5", "PENTA6", "HEXA8", "TETRA10", "PYRAM13", "PENTA15", "HEXA20", "HEXA27"}) {
    ASSERT_TRUE(b.count(kind)) << kind;
    const std::vector<std::string>& rec = b.at(kind).at(0);
    std::vector<std::array<double, 3>> p;
    for (std::size_t k = 1; k < rec.size(); ++k) p.push_back(xyz[rec[k]]);
    auto sub = [](const std::array<double, 3>& a, const std::array<double, 3>& c) {
      return std::array<double, 3>{a[0] - c[0], a[1] - c[1], a[2] - c[2]};
    };
    // The corners are right-handed: node 4 (or the top) lies above the base 1-2-3.
    const std::array<double, 3> u = sub(p[1], p[0]), v = sub(p[2], p[0]);
    const std::size_t apex = std::string(kind).rfind("PENTA", 0) == 0 ? 3 : std::string(kind).rfind("HEXA", 0) == 0 ? 4 : 3;
    const std::array<double, 3> w = sub(p[std::string(kind).rfind("PYRAM", 0) == 0 ? 4 : apex], p[0]);
    const double triple = (u[1] * v[2] - u[2] * v[1]) * w[0] + (u[2] * v[0] - u[0] * v[2]) * w[1] + (u[0] * v[1] - u[1] * v[0]) * w[2];
    EXPECT_GT(triple, 0) << kind;
    const auto l = layout.find(kind);
    if (l != layout.end()) {
      const std::size_t corners = p.size() - l->second.size();
      for (std::size_t m = 0; m < l->second.size(); ++m) {
        std::array<double, 3> c{0, 0, 0};
        for (int i : l->second[m])
          for (int d = 0; d < 3; ++d) c[std::size_t(d)] += p[std::size_t(i)][std::size_t(d)] / double(l->second[m].size());
        const std::array<double, 3> dd = sub(p[corners + m], c);
        EXPECT_LT(std::hypot(dd[0], dd[1], dd[2]), 1e-12) << kind << " node " << corners + m + 1;
      }
    }
    ++solids;
  }
  EXPECT_EQ(solids, 9);
}

// An element of a part that Code_Aster has no mesh element for (a polyhedron, a polygon) would leave a hole in the structure: the mesh is refused, naming the part and the
// kinds, and the file written before stays. Boundary faces (not primary) are no elements.
TEST(AsterDriver, ElementsWithoutACodeAsterKindRefuseTheMesh) {
  struct Case {
    const char* what;
    bool polyhedron, polygon;
    const char* message;
  };
  const Case cases[] = {
      {"hexahedron", false, false, ""},
      {"polyhedron", true, false,
       "Code_Aster export: cannot write the mesh: the part \"Block\" holds 1 polyhedron(s), which Code_Aster has no "
       "element for"},
      {"polygon", false, true,
       "Code_Aster export: cannot write the mesh: the part \"Skin\" holds 1 polygon(s), which Code_Aster has no element "
       "for"},
  };
  for (const Case& k : cases) {
    KMESHDataMesh mesh(1, true);
    const double c[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
    for (int i = 0; i < 8; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], i + 1);
    for (int i = 0; i < 9; ++i) mesh.add_node_and_id(3 + i % 3, 3 + i / 3, 0, 10 + i);
    mesh.add_volume_and_id(1, 2, 3, 4, 5, 6, 7, 8, 1);
    mesh.add_face_and_id(1, 2, 3, 4, 2);  // a boundary face, not primary
    KMESHDataGroup block(1, &mesh, KMDataElem_Volume), skin(2, &mesh, KMDataElem_Face);
    block.setPartTopoMatInfo(GUIGroupMaterial, 11, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
    skin.setPartTopoMatInfo(GUIGroupMaterial, 12, KMDataElem_Face, kvMsh::MeshTopoShell, 1);
    block.set_internal_name("Block");
    skin.set_internal_name("Skin");
    block.add_id(1);
    if (k.polyhedron) {
      std::vector<int> faces;
      for (int f : {1, 2, 3, 4, 5, 8, 7, 6, 1, 5, 6, 2, 2, 6, 7, 3, 3, 7, 8, 4, 4, 8, 5, 1}) faces.push_back(f);
      mesh.add_poly_volume_and_id(faces, {4, 4, 4, 4, 4, 4}, 3);
      block.add_id(3);
    }
    if (k.polygon) {
      mesh.add_poly_face_and_id({10, 11, 14, 16, 12}, 4);
      skin.add_id(4);
    }
    for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
      const KMDataMeshElem* e = it->next();
      if (e->get_id() == 2) continue;
      const_cast<KMDataMeshElem*>(e)->setPrimary(true);
      e->set_component_id(e->get_id() == 4 ? 12 : 11);
    }
    const std::string file = path("holes.mail");
    writeFile(file, "earlier mesh\n");
    DriverAsterDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(&block);
    writer.add_mesh_mat_group(&skin);
    const TransferStatus status = writer.Execute(false);
    const std::string messages = writer.get_mesh_error()->comment;
    EXPECT_EQ(messages, k.message) << k.what;
    if (*k.message != 0) {
      EXPECT_EQ(status, TRANSFER_FAIL) << k.what;
      EXPECT_EQ(readFile(file), "earlier mesh\n") << k.what;
      continue;
    }
    EXPECT_EQ(status, TRANSFER_OK) << k.what;
    EXPECT_NE(readFile(file).find(" HEXA8\n M"), std::string::npos) << readFile(file);
    EXPECT_EQ(readFile(file).find("QUAD4"), std::string::npos) << readFile(file);
  }
}

// A condition on the boundary faces of a solid (not primary, so no element of the file) had an
// element group without a member, which Code_Aster stops on: it is a node group of the faces'
// nodes, each once; a condition on a written face and a boundary face holds both, under its one
// name; a contact group and a condition group without members keep their element groups.
TEST(AsterDriver, ConditionsOnFacesThatAreNoElementsHoldTheirNodes) {
  KMESHDataMesh mesh(1, true);
  const double c[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 0}, {2, 1, 0}};
  for (int i = 0; i < 6; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], 10 * (i + 1));
  mesh.add_volume_and_id(10, 20, 30, 40, 1);
  mesh.add_face_and_id(10, 20, 30, 2);  // boundary faces of the tetrahedron, not primary
  mesh.add_face_and_id(10, 20, 40, 3);
  const_cast<KMDataMeshElem*>(static_cast<const KMDataMeshElem*>(mesh.add_face_and_id(20, 50, 60, 4)))->setPrimary(true);
  KMESHDataGroup mat(1, &mesh, KMDataElem_Volume), base(2, &mesh, KMDataElem_Face), both(3, &mesh, KMDataElem_Face),
      contact(4, &mesh, KMDataElem_Face), none(5, &mesh, KMDataElem_Face), later(6, &mesh, KMDataElem_Face);
  mat.add_id(1);
  base.add_id(2);
  base.add_id(3);
  both.add_id(4);
  both.add_id(2);
  contact.add_id(2);
  later.add_id(3);
  base.set_group_type(GUIGroupBoundary);
  both.set_group_type(GUIGroupBoundary2);
  contact.set_group_type(GUIGroupContactMaster);
  none.set_group_type(GUIGroupBoundary);
  later.set_group_type(GUIGroupBoundaryRegistered);
  DriverAsterDataWriteMesh writer;
  writer.set_file_name(path("boundary faces.mail"));
  writer.set_mesh(&mesh);
  for (KMESHDataGroup* g : {&base, &both, &contact, &none, &later}) writer.add_mesh_bc_group(g);
  writer.add_mesh_mat_group(&mat);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  // Names are blank-separated, one blank or more.
  const std::string text = std::regex_replace(readFile(path("boundary faces.mail")), std::regex("  +"), " ");
  const std::size_t groups = text.find(" GROUP_");
  ASSERT_NE(groups, std::string::npos) << text;
  // Nodes 10 to 60 are N1 to N6; the face is M1 and the tetrahedron M2.
  EXPECT_EQ(text.substr(groups), " GROUP_NO\n ID_2\n N1 N2 N3 N4\n FINSF\n %\n"
                                 " GROUP_MA\n ID_3\n M1\n FINSF\n %\n GROUP_NO\n ID_3\n N1 N2 N3\n FINSF\n %\n"
                                 " GROUP_MA\n ID_4\n FINSF\n %\n"
                                 " GROUP_MA\n ID_5\n FINSF\n %\n"
                                 " GROUP_NO\n ID_6\n N1 N2 N4\n FINSF\n %\n"
                                 " GROUP_MA\n ID_1\n M2\n FINSF\n %\n FIN\n");
}

// A pressure on the boundary faces of a solid (a condition group of surface segments) had a node
// group of their nodes, which carries no pressure (PRES_REP acts on cells): its faces are cells
// of the file, once each, numbered with the other cells of their kind in the mesh's order, in
// the condition's element group; a support on the same faces names them as cells too, and the
// faces of no load stay out of the file.
TEST(AsterDriver, TheFacesALoadActsOnAreCellsOfTheFile) {
  KMESHDataMesh mesh(1, true);
  const double c[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (int i = 0; i < 5; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], i + 1);
  mesh.add_volume_and_id(1, 2, 3, 4, 1);
  mesh.add_volume_and_id(2, 3, 4, 5, 2);
  mesh.add_face_and_id(1, 3, 2, 3);  // boundary faces, not primary
  mesh.add_face_and_id(2, 5, 3, 4);
  mesh.add_face_and_id(1, 2, 4, 5);
  KMESHDataGroup mat(1, &mesh, KMDataElem_Volume), pressed(7, &mesh, KMDataElem_Face),
      again(8, &mesh, KMDataElem_Face), held(9, &mesh, KMDataElem_Face);
  mat.add_id(1);
  mat.add_id(2);
  pressed.add_id(4);
  pressed.add_id(3);
  again.add_id(3);
  held.add_id(3);
  held.add_id(5);
  for (KMESHDataGroup* g : {&pressed, &again}) {
    g->set_group_type(GUIGroupBoundary2);
    g->is_surface = true;
  }
  held.set_group_type(GUIGroupBoundary);
  DriverAsterDataWriteMesh writer;
  writer.set_file_name(path("pressed.mail"));
  writer.set_mesh(&mesh);
  for (KMESHDataGroup* g : {&pressed, &again, &held}) writer.add_mesh_bc_group(g);
  writer.add_mesh_mat_group(&mat);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = std::regex_replace(readFile(path("pressed.mail")), std::regex("  +"), " ");
  const std::size_t cells = text.find(" TRIA3\n");
  ASSERT_NE(cells, std::string::npos) << text;
  EXPECT_EQ(text.substr(cells), " TRIA3\n M1 N1 N3 N2\n M2 N2 N5 N3\n FINSF\n %\n"
                                " TETRA4\n M3 N1 N3 N2 N4\n M4 N2 N4 N3 N5\n FINSF\n %\n"
                                " GROUP_MA\n ID_7\n M1 M2\n FINSF\n %\n"
                                " GROUP_MA\n ID_8\n M1\n FINSF\n %\n"
                                " GROUP_MA\n ID_9\n M1\n FINSF\n %\n GROUP_NO\n ID_9\n N1 N2 N4\n FINSF\n %\n"
                                " GROUP_MA\n ID_1\n M3 M4\n FINSF\n %\n FIN\n");
}

// A condition on the sides of a box holds every node of those sides, of every solid kind: the
// pressed side's cells (a pressure acts through them) cover each of its nodes, their medium and
// centre nodes where the face's own kind puts them, and the held side's node group names each
// of its nodes. A side of a 27-node hexahedron has a centre node that its 8-node face leaves
// out: it went out as a QUAD8 cell and a node group without that node, so a support left the
// centres free and a pressure left them out of its integration.
TEST(AsterDriver, ConditionsOnTheSidesOfABoxHoldEveryNodeOfTheSides) {
  struct Case {
    const char* kind;
    int order;
    bool complete;
    const char* face;
    std::size_t faceNodes;
  };
  for (const Case& c : {Case{"tet", 2, false, "TRIA6", 6}, Case{"prism", 2, false, "QUAD8", 8}, Case{"hex", 1, false, "QUAD4", 4},
                        Case{"hex", 2, false, "QUAD8", 8}, Case{"hex", 2, true, "QUAD9", 9}}) {
    const std::string name = std::string(c.kind) + std::to_string(c.order) + (c.complete ? " complete" : "");
    SCOPED_TRACE(name);
    SolverMeshTest::Box box = SolverMeshTest::makeBox(c.kind, c.order, false, "aster sides " + name, c.complete);
    ASSERT_TRUE(box.error.empty()) << box.error;
    const std::unique_ptr<KMESHDataGroup> part = SolverMeshTest::allOfTheVolumes(*box.mesh, 7, 3);
    std::vector<std::unique_ptr<KMESHDataGroup>> sides = SolverMeshTest::sideGroups(box);
    KMESHDataGroup& held = *sides[0];   // x = 0, id 1: a support, by its nodes
    KMESHDataGroup& pressed = *sides[1];  // x = 2, id 2: a pressure, by its cells
    held.is_surface = false;
    pressed.set_group_type(GUIGroupBoundary2);
    DriverAsterDataWriteMesh writer;
    const std::string file = path("sides " + name + ".mail");
    writer.set_file_name(file);
    writer.set_mesh(box.mesh.get());
    writer.add_mesh_bc_group(&held);
    writer.add_mesh_bc_group(&pressed);
    writer.add_mesh_mat_group(part.get());
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;

    const auto b = blocks(readFile(file));
    std::map<std::string, std::array<double, 3>> xyz;
    for (const auto& rec : b.at("COOR_3D")) xyz[rec[0]] = {std::stod(rec[1]), std::stod(rec[2]), std::stod(rec[3])};
    std::map<std::string, std::vector<std::string>> cells;  // cell -> its kind, then its nodes
    for (const auto& [kind, records] : b)
      if (kind != "COOR_3D" && kind != "GROUP_MA" && kind != "GROUP_NO")
        for (const auto& rec : records) {
          cells[rec[0]] = {kind};
          cells[rec[0]].insert(cells[rec[0]].end(), rec.begin() + 1, rec.end());
        }
    auto members = [&](const char* block, const std::string& group) {
      std::set<std::string> r;
      if (b.count(block))
        for (const auto& rec : b.at(block))
          if (!rec.empty() && rec[0] == group) r.insert(rec.begin() + 1, rec.end());
      return r;
    };
    // The nodes of the written solids at x = 0 and at x = 2.
    std::set<std::string> atZero, atTwo;
    for (const auto& [cell, rec] : cells)
      if (rec[0].rfind("TETRA", 0) == 0 || rec[0].rfind("PENTA", 0) == 0 || rec[0].rfind("HEXA", 0) == 0)
        for (std::size_t k = 1; k < rec.size(); ++k) {
          if (xyz.at(rec[k])[0] == 0) atZero.insert(rec[k]);
          if (xyz.at(rec[k])[0] == 2) atTwo.insert(rec[k]);
        }
    ASSERT_FALSE(atZero.empty());
    EXPECT_EQ(members("GROUP_NO", "ID_1"), atZero);
    const std::set<std::string> pressedCells = members("GROUP_MA", "ID_2");
    ASSERT_EQ(pressedCells.size(), box.sideFaces.at(2).size());
    std::set<std::string> covered;
    for (const std::string& cell : pressedCells) {
      const std::vector<std::string>& rec = cells.at(cell);
      ASSERT_EQ(rec[0], c.face) << cell;
      ASSERT_EQ(rec.size(), c.faceNodes + 1) << cell;
      covered.insert(rec.begin() + 1, rec.end());
      // The medium nodes halve the edges 1-2, 2-3, ...; the centre of a QUAD9 is the corners'.
      const std::size_t corners = c.faceNodes == 6 ? 3 : 4;
      auto at = [&](std::size_t k) { return xyz.at(rec[k + 1]); };
      for (std::size_t m = corners; m < 2 * corners && m < c.faceNodes; ++m) {
        const std::array<double, 3> p = at(m - corners), q = at((m - corners + 1) % corners), r = at(m);
        EXPECT_LT(std::hypot(r[0] - (p[0] + q[0]) / 2, r[1] - (p[1] + q[1]) / 2, r[2] - (p[2] + q[2]) / 2), 1e-12) << cell;
      }
      if (c.faceNodes == 9) {
        std::array<double, 3> centre{0, 0, 0};
        for (std::size_t k = 0; k < 4; ++k)
          for (int d = 0; d < 3; ++d) centre[std::size_t(d)] += at(k)[std::size_t(d)] / 4;
        const std::array<double, 3> r = at(8);
        EXPECT_LT(std::hypot(r[0] - centre[0], r[1] - centre[1], r[2] - centre[2]), 1e-12) << cell;
      }
    }
    EXPECT_EQ(covered, atTwo);
  }
}

// Where material assignments overlap, the last one gives an element its material: a tetrahedron
// that both parts held was in both parts' groups and so took the later part's material. It
// stays in the first part's group only, as the other decks keep it, and the later part is named.
TEST(AsterDriver, AnElementOfTwoPartsStaysInTheFirstPartsGroup) {
  KMESHDataMesh mesh(1, true);
  for (int k = 0; k < 5; ++k) mesh.add_node_and_id(k == 1, k == 2, k == 3 ? 1 : k == 4 ? -1 : 0, k + 1);
  mesh.add_volume_and_id(1, 2, 3, 4, 1);
  mesh.add_volume_and_id(1, 3, 2, 5, 2);
  KMESHDataGroup steel(10, &mesh, KMDataElem_Volume), copper(11, &mesh, KMDataElem_Volume);
  steel.add_id(1);
  copper.add_id(1);
  copper.add_id(2);
  steel.set_internal_name("Steel");
  copper.set_internal_name("Copper");
  for (KMESHDataGroup* g : {&steel, &copper}) g->set_group_type(GUIGroupMaterial);
  DriverAsterDataWriteMesh writer;
  writer.set_file_name(path("two parts.mail"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&steel);
  writer.add_mesh_mat_group(&copper);
  ASSERT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  const std::string messages = writer.get_mesh_error()->comment;
  EXPECT_NE(messages.find("1 element(s) of part \"Copper\" belong to an earlier part"), std::string::npos) << messages;
  const auto b = blocks(readFile(path("two parts.mail")));
  EXPECT_EQ(b.at("TETRA4").size(), 2u);
  EXPECT_EQ(b.at("GROUP_MA"), (std::vector<std::vector<std::string>>{{"ID_10", "M1"}, {"ID_11", "M2"}}));
}
