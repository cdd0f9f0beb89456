#include "../../Driver/tests/DriverTestSupport.h"
#include "../../DriverISTR/tests/SolverMeshTestSupport.h"

#include "DriverNastranKMDataWriteMesh.h"
#include "DriverNastranRecords.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "MeshVaultUtils.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <cstdio>
#include <limits>

using namespace DriverTest;
using namespace SolverMeshTest;

namespace {

std::string path(const std::string& name) { return scratch("nastran", name); }

std::unique_ptr<KMESHDataGroup> partOf(KMESHDataMesh& mesh, KMDataElemType kind, int id, unsigned pid) {
  std::unique_ptr<KMESHDataGroup> g(new KMESHDataGroup(id, &mesh, kind));
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() == kind) g->add_id(int(e->get_id()));
  }
  g->setPartTopoMatInfo(GUIGroupMaterial, pid, kind, kind == KMDataElem_Volume ? kvMsh::MeshTopoSolid : kvMsh::MeshTopoShell, 3);
  g->set_internal_name("Part one");
  return g;
}

// The GRID* cards of a file by Nastran's large-field columns: the name in 8, four fields of
// 16, the continuation mark in 8; the continuation line "*" and the fields after it. Fails
// the test on a GRID in another form, a line beyond 80 columns or a field that is no number.
std::map<long, P> gridsOf(const std::string& text) {
  std::map<long, P> grids;
  const std::vector<std::string> all = lines(text);
  auto field = [](const std::string& line, std::size_t at, std::size_t width) {
    std::string f = line.size() > at ? line.substr(at, width) : std::string();
    f.erase(0, f.find_first_not_of(' '));
    f.erase(f.find_last_not_of(' ') + 1);
    return f;
  };
  auto real = [](const std::string& f) {
    // Nastran's spellings: "1.5-5" and "2.+20" hold an exponent without the "E".
    std::string c = f;
    const std::size_t sign = c.find_first_of("+-", 1);
    if (c.find_first_of("eE") == std::string::npos && sign != std::string::npos) c.insert(sign, "E");
    std::size_t used = 0;
    const double v = std::stod(c, &used);
    EXPECT_EQ(used, c.size()) << f;
    return v;
  };
  for (std::size_t k = 0; k < all.size(); ++k) {
    const std::string& l = all[k];
    if (l.rfind("GRID", 0) != 0) continue;
    EXPECT_EQ(l.substr(0, 8), "GRID*   ") << l;
    EXPECT_LE(l.size(), 80u) << l;
    EXPECT_EQ(field(l, 72, 8), "*") << l;
    EXPECT_TRUE(field(l, 24, 16).empty()) << l;  // CP: the basic system
    if (k + 1 >= all.size()) {
      ADD_FAILURE() << "no continuation after " << l;
      break;
    }
    const std::string& next = all[k + 1];
    EXPECT_EQ(next.substr(0, 8), "*       ") << next;
    EXPECT_LE(next.size(), 80u) << next;
    grids[std::stol(field(l, 8, 16))] = {real(field(l, 40, 16)), real(field(l, 56, 16)), real(field(next, 8, 16))};
  }
  return grids;
}

// The GRID* cards of a file with their continuation lines, as bulk data of their own.
std::string gridCards(const std::string& text) {
  std::string grids = "BEGIN BULK\n";
  for (const std::string& line : lines(text))
    if (line.rfind("GRID*", 0) == 0 || line.rfind("*", 0) == 0) grids += line + "\n";
  return grids + "ENDDATA\n";
}

// The small-field cards of a file (GRID* and comments left out): fields of 8 columns, blanks
// trimmed, "+" continuations joined to their card.
std::vector<std::vector<std::string>> smallFieldCards(const std::string& text) {
  std::vector<std::vector<std::string>> cards;
  for (const std::string& l : lines(text)) {
    if (l.empty() || l[0] == '$' || l[0] == '*' || l.rfind("GRID*", 0) == 0) continue;
    std::vector<std::string> f;
    for (std::size_t at = 0; at < l.size() && at < 72; at += 8) {
      std::string t = l.substr(at, 8);
      t.erase(0, t.find_first_not_of(' '));
      t.erase(t.find_last_not_of(' ') + 1);
      f.push_back(t);
    }
    if (f[0] == "+" && !cards.empty()) cards.back().insert(cards.back().end(), f.begin() + 1, f.end());
    else cards.push_back(f);
  }
  return cards;
}

}  // namespace

TEST(NastranDriver, GmshAndMeshioReadEveryBoxWithPositiveCellsAndItsProperty) {
  const std::vector<std::tuple<std::string, int, bool>> boxes = {
      {"tet", 1, true}, {"tet", 2, false}, {"hex", 1, false}, {"hex", 2, true}, {"prism", 1, false}, {"prism", 2, true}};
  for (const auto& [kind, order, gaps] : boxes) {
    SCOPED_TRACE(kind + std::to_string(order));
    Box box = makeBox(kind, order, gaps, "nastran-box");
    ASSERT_TRUE(box.error.empty()) << box.error;
    auto part = partOf(*box.mesh, KMDataElem_Volume, 1, 4);
    KMESHDataGroup fixed(2, box.mesh.get(), KMDataElem_Node);
    for (int n : box.sideNodes[1]) fixed.add_id(n);
    fixed.set_group_type(GUIGroupBoundary);
    const std::string name = kind + std::to_string(order);
    DriverNastranKMDataWriteMesh writer;
    writer.set_file_name(path(name + ".bdf"));
    writer.set_mesh(box.mesh.get());
    writer.add_mesh_mat_group(part.get());
    writer.add_mesh_bc_group(&fixed);
    EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
    const std::string text = readFile(path(name + ".bdf"));
    EXPECT_NE(text.find("\nPSOLID         4       3       0\n"), std::string::npos);
    EXPECT_EQ(text.find("//"), std::string::npos);
    EXPECT_EQ(text.find("!"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 8), "ENDDATA\n");

    // gmsh: every solid positive with a constant Jacobian (its mid-nodes in place), the box's volume.
    const DriverTest::Run g = peer({"gmsh", path(name + ".bdf"), path(name + "-gmsh.msh")});
    ASSERT_TRUE(g.ok) << g.err;
    double total = 0;
    int solids = 0;
    for (const PeerElement& e : parsePeerElements(g.out)) {
      if (e.dim != 3) continue;
      ++solids;
      total += e.measure;
      EXPECT_GT(e.low, 0) << e.name;
      EXPECT_LE(e.high - e.low, 1e-8 * e.high) << e.name;
    }
    EXPECT_EQ(solids, box.mesh->get_volumes_count());
    EXPECT_NEAR(total, box.volume, 1e-9);

    // meshio (the file is bulk data to include: meshio wants the "BEGIN BULK" before it); meshio
    // 5 cannot hold 15-node wedges.
    if (kind == "prism" && order == 2) continue;
    writeFile(path(name + "-bulk.bdf"), "BEGIN BULK\n" + text);
    bool ok = false;
    std::string error;
    const std::vector<PeerCell> cells = meshioCells(path(name + "-bulk.bdf"), "nastran", ok, error);
    ASSERT_TRUE(ok) << error;
    std::multiset<std::string> volumes = meshCornerKeys(*box.mesh, 3, false);
    for (const PeerCell& c : cells) {
      const int corners = c.type.rfind("tetra", 0) == 0 ? 4 : c.type.rfind("wedge", 0) == 0 ? 6 : 8;
      EXPECT_GT(cornerVolume(c.points, corners, "rh"), 0) << c.type;
      EXPECT_EQ(c.tag, 4);
      const auto at = volumes.find(cornerKey(c.points, corners));
      ASSERT_NE(at, volumes.end()) << c.type;
      volumes.erase(at);
    }
    EXPECT_TRUE(volumes.empty());
  }
}

// A mesh exported without parts loses none of its elements: those of its highest dimension go
// under a property of their own, the volumes of a volume mesh (its faces bound them and are no
// structure), the faces of a surface mesh.
TEST(NastranDriver, AMeshWithoutPartsIsWrittenUnderAPropertyOfItsOwn) {
  const std::vector<PlainBox> cases = {{"tet", 1, false}, {"hex", 2, false}, {"prism", 1, false},
                                   {"hex", 1, true}, {"tet", 2, true}};
  for (const PlainBox& c : cases) {
    const std::string name = c.name();
    SCOPED_TRACE(name);
    Box box = makePlainBox(c, false, "nastran-plain");
    ASSERT_TRUE(box.error.empty()) << box.error;
    KMESHDataMesh& mesh = *box.mesh;
    ASSERT_GT(c.surface ? mesh.get_number_of_faces() : mesh.get_volumes_count(), 0);
    DriverNastranKMDataWriteMesh writer;
    writer.set_file_name(path(name + ".bdf"));
    writer.set_mesh(&mesh);
    EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
    const std::string text = readFile(path(name + ".bdf"));
    EXPECT_NE(text.find(c.surface ? "\nPSHELL         1       1      1.       1               1\n"
                                  : "\nPSOLID         1       1       0\n"),
              std::string::npos)
        << text.substr(0, 2000);

    // meshio finds every cell of the mesh's highest dimension once, under property 1.
    writeFile(path(name + "-bulk.bdf"), "BEGIN BULK\n" + text);
    bool ok = false;
    std::string error;
    const std::vector<PeerCell> cells = meshioCells(path(name + "-bulk.bdf"), "nastran", ok, error);
    ASSERT_TRUE(ok) << error;
    std::multiset<std::string> expected = meshCornerKeys(mesh, c.surface ? 2 : 3, false);
    for (const PeerCell& cell : cells) {
      const int corners = cell.type.rfind("tetra", 0) == 0 || cell.type.rfind("quad", 0) == 0 ? 4
                          : cell.type.rfind("triangle", 0) == 0                               ? 3
                          : cell.type.rfind("wedge", 0) == 0                                  ? 6
                                                                                              : 8;
      EXPECT_EQ(cell.tag, 1) << cell.type;
      const auto at = expected.find(cornerKey(cell.points, corners));
      ASSERT_NE(at, expected.end()) << cell.type;
      expected.erase(at);
    }
    EXPECT_TRUE(expected.empty()) << expected.size() << " cells not read";

    // gmsh reads the solids with the box's volume.
    if (c.surface) continue;
    const DriverTest::Run g = peer({"gmsh", path(name + ".bdf"), path(name + "-gmsh.msh")});
    ASSERT_TRUE(g.ok) << g.err;
    double total = 0;
    int solids = 0;
    for (const PeerElement& e : parsePeerElements(g.out)) {
      if (e.dim != 3) continue;
      ++solids;
      total += e.measure;
      EXPECT_GT(e.low, 0) << e.name;
    }
    EXPECT_EQ(solids, mesh.get_volumes_count());
    EXPECT_NEAR(total, box.volume, 1e-9);
  }
}

// A mesh with parts is written part by part; volumes that no part holds are left out, and the
// export says how many.
TEST(NastranDriver, VolumesOfNoPartBesideThePartsAreNamedInAWarning) {
  Box box = makeBox("hex", 1, false, "nastran-outside");
  ASSERT_TRUE(box.error.empty()) << box.error;
  KMESHDataMesh& mesh = *box.mesh;
  int outside = 0;
  const std::unique_ptr<KMESHDataGroup> half = halfOfTheVolumes(mesh, 4, outside);
  expectVolumesOfNoPartNamed(
      mesh, *half, outside,
      [&] {
        DriverNastranKMDataWriteMesh writer;
        writer.set_file_name(path("outside.bdf"));
        writer.set_mesh(&mesh);
        writer.add_mesh_mat_group(half.get());
        const int status = writer.Execute(false);
        return Written{status, writer.get_messages()};
      },
      [&] {
        std::size_t cards = 0;
        for (const std::string& line : lines(readFile(path("outside.bdf")))) cards += line.rfind("CHEXA", 0) == 0;
        return cards;
      });
}

TEST(NastranDriver, CardsInSmallFieldsWithContinuations) {
  KMESHDataMesh mesh(1, true);
  mesh.add_node_and_id(0.5, -1, 2, 7);
  mesh.add_node_and_id(1.0 / 3.0, 1e-300, -123456.789, 8);
  mesh.add_node_and_id(0, 1, 0, 9);
  mesh.add_node_and_id(1, 1, 0, 10);
  mesh.add_face_and_id(7, 8, 9, 10, 3);
  auto shell = partOf(mesh, KMDataElem_Face, 5, 2);
  shell->set_shell_properties(0, {2.5}, 5);
  KMESHDataGroup fixed(6, &mesh, KMDataElem_Face), body(8, &mesh, KMDataElem_Volume);
  fixed.add_id(3);
  fixed.set_group_type(GUIGroupBoundary);
  body.set_group_type(GUIGroupBodyCondition);
  DriverNastranKMDataWriteMesh writer;
  writer.set_file_name(path("cards.bdf"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(shell.get());
  writer.add_mesh_bc_group(&fixed);
  writer.add_mesh_bodyc_group(&body);
  EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
  EXPECT_EQ(readFile(path("cards.bdf")),
            "$ Nodes of the Entire Model\n"
            "GRID*                  7                             0.5             -1.*\n"
            "*                     2.\n"
            "GRID*                  8                .333333333333333         1.E-300*\n"
            "*            -123456.789\n"
            "GRID*                  9                              0.              1.*\n"
            "*                     0.\n"
            "GRID*                 10                              1.              1.*\n"
            "*                     0.\n"
            "$ Elements and Element Properties\n$ Elements and Element Properties for region : Part_one\n"
            "PSHELL         2       3     2.5       3               3\n$ Pset : Part_one will be imported as : pshell.2\n"
            "CQUAD4         3       2       7       8       9      10\n$ Loads for Load Case : ObjectID=6\n"
            "SPC1           6  123456       7       8       9      10\n$ Referenced Coordinate Frames\nENDDATA\n");

  std::string text;
  std::vector<std::string> fields;
  for (int k = 1; k <= 20; ++k) fields.push_back(std::to_string(k));
  nasMesh::append_card(text, "CHEXA", fields);
  EXPECT_EQ(text,
            "CHEXA          1       2       3       4       5       6       7       8+\n"
            "+              9      10      11      12      13      14      15      16+\n"
            "+             17      18      19      20\n");

  // Beams have no card here; a group id 0 is refused; no file either way.
  mesh.add_edge_and_id(7, 8, 30);
  auto beams = partOf(mesh, KMDataElem_Edge, 9, 3);
  for (KMESHDataGroup* g : {beams.get(), static_cast<KMESHDataGroup*>(nullptr)}) {
    KMESHDataGroup zero(0, &mesh, KMDataElem_Node);
    zero.add_id(7);
    zero.set_group_type(GUIGroupBoundary);
    DriverNastranKMDataWriteMesh refused;
    refused.set_file_name(path("refused.bdf"));
    refused.set_mesh(&mesh);
    if (g) refused.add_mesh_mat_group(g);
    else refused.add_mesh_bc_group(&zero);
    ::unlink(path("refused.bdf").c_str());
    EXPECT_THROW(refused.Execute(false), std::runtime_error);
    EXPECT_FALSE(fileExists(path("refused.bdf")));
  }
}

TEST(NastranDriver, GmshReadsEveryVolumeKindPositiveWithItsMidNodesInPlace) {
  // One volume of every kind (pyramids and 27-node hexahedra included), each on nodes of its own
  // and affinely distorted, so that a wrong node order shows in the Jacobians.
  KMESHDataMesh mesh(1, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  auto part = partOf(mesh, KMDataElem_Volume, 1, 4);
  // Each solid once, with the exact volume of its fixture and a constant positive Jacobian.
  // CHEXA holds 20 nodes at most (the 27-node hexahedron goes without its face and centre
  // nodes); gmsh reads the corners of a 13-node CPYRAM. Mid-nodes at the midpoints of an affine
  // cell leave its volume as it was.
  std::vector<FixtureElement> solids;
  for (FixtureElement x : all)
    if (x.dim == 3) {
      x.nodes = x.nodes == 27 ? 20 : x.nodes == 13 ? 5 : x.nodes;
      solids.push_back(x);
    }
  // The mesh written by its part, and written without parts (every volume under a property of
  // its own), which writes its cards apart from the parts' ones.
  for (const char* name : {"kinds", "kinds-without-parts"}) {
    SCOPED_TRACE(name);
    const std::string file = path(std::string(name) + ".bdf");
    DriverNastranKMDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    if (name == std::string("kinds")) writer.add_mesh_mat_group(part.get());
    writer.Execute(false);
    const DriverTest::Run g = peer({"gmsh", file, path(std::string(name) + "-gmsh.msh")});
    ASSERT_TRUE(g.ok) << g.err;
    std::vector<PeerElement> read;
    for (const PeerElement& e : parsePeerElements(g.out))
      if (e.dim == 3) read.push_back(e);
    EXPECT_EQ(comparePeer(solids, read, true), "");
  }

  // meshio sees every GRID at its place to the precision of its 16-character field (the GRID
  // cards alone: meshio cannot hold 13-node pyramids).
  writeFile(path("kinds-bulk.bdf"), gridCards(readFile(path("kinds.bdf"))));
  const DriverTest::Run m = peer({"meshio", path("kinds-bulk.bdf"), "nastran"});
  ASSERT_TRUE(m.ok) << m.err;
  int k = 0;
  for (const std::string& line : lines(m.out)) {
    if (line.rfind("xyz|", 0) != 0) continue;
    const KMDataMeshNode* n = mesh.look_for_node(++k);
    ASSERT_NE(n, nullptr);
    std::vector<double> xyz;
    std::string cur;
    for (char ch : line.substr(4) + "|")
      if (ch == '|') xyz.push_back(std::stod(cur)), cur.clear();
      else cur += ch;
    const double q[3] = {n->X(), n->Y(), n->Z()};
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(xyz[std::size_t(d)], q[d], 1e-13 * std::max(1.0, std::fabs(q[d]))) << "node " << k;
  }
  EXPECT_EQ(k, mesh.get_number_of_nodes());

  // The mid-nodes of the 13-node pyramid, which neither peer holds, read here by the card
  // layout: GRID* in large fields, CPYRAM in 8-column fields with "+" continuations; the base
  // edges come first, then the edges to the apex.
  const std::map<long, P> grid = gridsOf(readFile(path("kinds.bdf")));
  EXPECT_EQ(long(grid.size()), mesh.get_number_of_nodes());
  std::vector<long> pyramid;
  const std::vector<std::string> text = lines(readFile(path("kinds.bdf")));
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k].rfind("CPYRAM", 0) != 0 || text[k].empty() || text[k].back() != '+') continue;
    for (std::size_t line = k; line < text.size(); ++line) {
      const std::string& t = text[line];
      for (std::size_t at = 8; at + 8 <= t.size() && at < 72; at += 8) pyramid.push_back(std::stol(t.substr(at, 8)));
      if (t.empty() || t.back() != '+') break;
    }
  }
  ASSERT_EQ(pyramid.size(), 15u);  // id, property, 13 nodes
  EXPECT_EQ(checkCell(pointsOf(grid, pyramid, 2), Layout{5, "rh", {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 5}, {3, 5}, {4, 5}}}),
            "");
}

TEST(NastranDriver, SurfacesMakeConstraintSetsOfTheirNodesAndUnitPressureSetsOfTheirFaces) {
  for (const std::string kind : {"tet", "hex", "prism"})
    for (int order : {1, 2}) {
      SCOPED_TRACE(kind + std::to_string(order));
      Box box = makeBox(kind, order, true, "nastran-surface");
      ASSERT_TRUE(box.error.empty()) << box.error;
      auto part = partOf(*box.mesh, KMDataElem_Volume, 1, 4);
      std::vector<std::unique_ptr<KMESHDataGroup>> sides = sideGroups(box);
      DriverNastranKMDataWriteMesh writer;
      const std::string name = "surface-" + kind + std::to_string(order) + ".bdf";
      writer.set_file_name(path(name));
      writer.set_mesh(box.mesh.get());
      writer.add_mesh_mat_group(part.get());
      for (auto& g : sides) writer.add_mesh_bc_group(g.get());
      EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
      const std::vector<std::vector<std::string>> cards = smallFieldCards(readFile(path(name)));
      for (int side = 1; side <= 6; ++side) {
        const std::set<int> on(box.sideNodes[side].begin(), box.sideNodes[side].end());
        std::set<int> spc;
        std::size_t faces = 0;
        for (const auto& c : cards) {
          if (c.size() < 2 || c[1] != std::to_string(side)) continue;
          if (c[0] == "SPC1") {
            EXPECT_EQ(c[2], "123456");
            for (std::size_t k = 3; k < c.size(); ++k)
              if (!c[k].empty()) spc.insert(std::stoi(c[k]));
          }
          if (c[0] != "PLOAD4") continue;
          ++faces;
          ASSERT_GE(c.size(), 8u);
          EXPECT_EQ(c[3], "1.");
          const KMDataMeshElem* v = box.mesh->look_for_element(std::stoi(c[2]));
          ASSERT_NE(v, nullptr);
          std::set<int> corners;
          for (int i = 0; i < KMDataNodeOrder::corner_count(KMDataNodeOrder::shape_of(v)); ++i)
            corners.insert(int(v->get_mesh_node(i)->get_id()));
          const int g1 = std::stoi(c[7]);
          EXPECT_TRUE(corners.count(g1) && on.count(g1));
          const std::string g34 = c.size() > 8 ? c[8] : "";
          if (kind == "tet") {
            // The tetrahedron's node off the face.
            ASSERT_FALSE(g34.empty());
            EXPECT_TRUE(corners.count(std::stoi(g34)) && !on.count(std::stoi(g34)));
          } else if (kind == "prism" && side >= 5) {
            EXPECT_TRUE(g34.empty());  // a triangle of the prism (the box's z sides)
          } else {
            // The opposite corner of the quadrilateral: on the face, apart in both of its directions.
            ASSERT_FALSE(g34.empty());
            const int g = std::stoi(g34);
            EXPECT_TRUE(corners.count(g) && on.count(g));
            const KMDataMeshNode *a = box.mesh->look_for_node(g1), *b = box.mesh->look_for_node(g);
            const double d[3] = {std::fabs(a->X() - b->X()), std::fabs(a->Y() - b->Y()), std::fabs(a->Z() - b->Z())};
            const int normal = (side - 1) / 2;
            for (int axis = 0; axis < 3; ++axis) {
              if (axis == normal) continue;
              EXPECT_GT(d[axis], 1e-9) << "g1 " << g1 << " g34 " << g;
            }
          }
        }
        EXPECT_EQ(faces, box.sideFaces[side].size()) << side;
        EXPECT_EQ(spc, on) << side;
      }
    }
}

// A pyramid's base is a quadrilateral like any other, named by a corner and the corner opposite;
// its pressure was dropped with the warning meant for faces the card cannot name. Its triangles
// share every corner with another triangle of it and stay counted in the warning.
TEST(NastranDriver, APyramidsBaseTakesItsUnitPressureAndItsTrianglesAreCounted) {
  KMESHDataMesh mesh(1, true);
  const P base[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const P apex = {0.5, 0.5, 1};
  int node = 0;
  for (const KMDataNodeOrder::Shape shape : {KMDataNodeOrder::Pyr5, KMDataNodeOrder::Pyr13}) {
    const int volume = shape == KMDataNodeOrder::Pyr5 ? 1 : 2;
    const double dx = 2.0 * (volume - 1);
    std::vector<P> at(base, base + 4);
    at.push_back(apex);
    if (shape == KMDataNodeOrder::Pyr13)  // the file's order: the base's edges, then those to the apex
      for (const auto& [a, b] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}})
        at.push_back({(at[a][0] + at[b][0]) / 2, (at[a][1] + at[b][1]) / 2, (at[a][2] + at[b][2]) / 2});
    std::vector<int> fileIds;
    for (const P& p : at) {
      mesh.add_node_and_id(p[0] + dx, p[1], p[2], ++node);
      fileIds.push_back(node);
    }
    const std::vector<int> ids = KMDataNodeOrder::mesh_node_ids(KMDataNodeOrder::Nastran, shape, fileIds);
    const KMDataMeshElem* v = MeshVaultUtils::add_element(&mesh, shape, ids.data(), volume);
    ASSERT_NE(v, nullptr);
    const_cast<KMDataMeshElem*>(v)->setPrimary(true);
    // The base and the four triangles as faces of the mesh, on the corners.
    const int f = 10 * volume;
    const int c[5] = {fileIds[0], fileIds[1], fileIds[2], fileIds[3], fileIds[4]};
    ASSERT_NE(mesh.add_face_and_id(c[0], c[3], c[2], c[1], f), nullptr);
    for (int k = 0; k < 4; ++k) ASSERT_NE(mesh.add_face_and_id(c[k], c[(k + 1) % 4], c[4], f + 1 + k), nullptr);
  }
  pairFaces(mesh);
  auto part = partOf(mesh, KMDataElem_Volume, 1, 4);
  KMESHDataGroup skin(7, &mesh, KMDataElem_Face);
  for (KMDataFaceIteratorPtr it = mesh.get_faces_iterator(false); it->more();) skin.add_id(int(it->next()->get_id()));
  skin.is_surface = true;
  skin.set_group_type(GUIGroupBoundary);
  skin.set_internal_name("Skin");
  DriverNastranKMDataWriteMesh writer;
  writer.set_file_name(path("pyramids.bdf"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(part.get());
  writer.add_mesh_bc_group(&skin);
  writer.Execute(false);
  std::map<int, std::pair<int, int>> pressure;  // volume -> G1, G3
  for (const std::vector<std::string>& c : smallFieldCards(readFile(path("pyramids.bdf")))) {
    if (c[0] != "PLOAD4") continue;
    ASSERT_GE(c.size(), 9u);
    EXPECT_EQ(c[1], "7");
    EXPECT_EQ(c[3], "1.");
    EXPECT_TRUE(pressure.emplace(std::stoi(c[2]), std::make_pair(std::stoi(c[7]), c[8].empty() ? 0 : std::stoi(c[8]))).second);
  }
  ASSERT_EQ(pressure.size(), 2u) << readFile(path("pyramids.bdf"));
  for (const auto& [volume, g] : pressure) {
    SCOPED_TRACE(volume);
    // Two corners of the base, apart in both x and y: diagonally opposite.
    const KMDataMeshNode *a = mesh.look_for_node(g.first), *b = mesh.look_for_node(g.second);
    ASSERT_TRUE(a && b);
    const int first = volume == 1 ? 1 : 6;
    EXPECT_TRUE(g.first >= first && g.first < first + 4 && g.second >= first && g.second < first + 4);
    EXPECT_DOUBLE_EQ(std::fabs(a->X() - b->X()), 1.0);
    EXPECT_DOUBLE_EQ(std::fabs(a->Y() - b->Y()), 1.0);
  }
  const std::string messages = joined(writer.get_messages());
  EXPECT_NE(messages.find("8 face(s) of surface group Skin"), std::string::npos) << messages;

  // meshio reads the bulk data: both pyramids, each of positive volume (meshio 5 holds no
  // 13-node pyramid: it reads that card cut to its five corners). By hand against what it read:
  // each base's PLOAD4 names two corners of that element's base, the one opposite the other, and
  // the base through them, turned as a solid's face is (its corners after G1 against the
  // element's order), has its normal pointing away from the apex, out of the pyramid.
  std::string bulk = "BEGIN BULK\n";
  bool cut = false;
  for (const std::string& l : lines(readFile(path("pyramids.bdf")))) {
    if (cut && l.rfind("+", 0) == 0) continue;
    cut = l.rfind("CPYRAM", 0) == 0 && l.size() > 72;
    bulk += (cut ? l.substr(0, 64) : l) + "\n";
  }
  writeFile(path("pyramids-bulk.bdf"), bulk);
  bool ok = false;
  const std::string read = python(R"PY(
import sys, meshio
m = meshio.read(sys.argv[1], file_format='nastran')
for k, block in enumerate(m.cells):
    for e, c in zip(m.cells_id[k], block.data):
        print('c', block.type, int(e), ' '.join(str(int(m.points_id[p])) for p in c))
for g, x in zip(m.points_id, m.points):
    print('p', int(g), ' '.join(repr(float(v)) for v in x))
)PY",
                                  {path("pyramids-bulk.bdf")}, ok);
  ASSERT_TRUE(ok) << read;
  std::map<int, P> grid;
  std::map<int, std::pair<std::string, std::vector<int>>> solid;  // element id -> type, GRID ids
  for (const std::string& line : lines(read)) {
    const std::vector<std::string> t = tokens(line, false);
    if (t.size() == 5 && t[0] == "p") grid[std::stoi(t[1])] = {std::stod(t[2]), std::stod(t[3]), std::stod(t[4])};
    if (t.size() < 4 || t[0] != "c") continue;
    std::vector<int> ids;
    for (std::size_t k = 3; k < t.size(); ++k) ids.push_back(std::stoi(t[k]));
    solid[std::stoi(t[2])] = {t[1], ids};
  }
  ASSERT_EQ(solid.size(), 2u) << read;
  EXPECT_EQ(solid[1].first, "pyramid");
  EXPECT_EQ(solid[2].first, "pyramid");
  const auto minus = [](const P& a, const P& b) { return P{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
  for (const auto& [volume, g] : pressure) {
    SCOPED_TRACE(volume);
    ASSERT_EQ(solid.count(volume), 1u);
    const std::vector<int>& ids = solid[volume].second;
    ASSERT_GE(ids.size(), 5u);
    std::vector<P> at;
    for (int id : ids) at.push_back(grid.at(id));
    EXPECT_NEAR(cornerVolume(at, 5, "rh"), 1.0 / 3.0, 1e-12);
    const auto first = std::find(ids.begin(), ids.begin() + 4, g.first);
    ASSERT_NE(first, ids.begin() + 4) << g.first << " is no corner of the base";
    const std::size_t i = std::size_t(first - ids.begin());
    EXPECT_EQ(ids[(i + 2) % 4], g.second) << "G3 is not the corner opposite G1";
    // The base from G1 against the element's order: G1, the corner before it, G3, the one after.
    const P c1 = grid.at(g.first), c2 = at[(i + 3) % 4], c3 = grid.at(g.second), c4 = at[(i + 1) % 4];
    const P d1 = minus(c3, c1), d2 = minus(c4, c2);
    const P normal = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2], d1[0] * d2[1] - d1[1] * d2[0]};
    const P centre = {(c1[0] + c3[0]) / 2, (c1[1] + c3[1]) / 2, (c1[2] + c3[2]) / 2};
    const P up = minus(at[4], centre);
    EXPECT_LT(normal[0] * up[0] + normal[1] * up[1] + normal[2] * up[2], 0);
    EXPECT_NEAR(std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]) / 2, 1.0, 1e-12);
  }
}

// A part name read from a file of another encoding (a Latin-1 "caf\xe9" of a UNV file) holds
// bytes that are no UTF-8: in the deck's comment lines they made meshio refuse the whole file
// ("'utf-8' codec can't decode"). Each such byte goes into the comments as an underscore, the
// characters of the name as they are.
TEST(NastranDriver, PartNamesOfNoUtf8LeaveTheFileReadableByMeshio) {
  KMESHDataMesh mesh(1, true);
  addUnitTetrahedron(mesh);
  auto solid = partOf(mesh, KMDataElem_Volume, 1, 4);
  solid->set_internal_name("caf\xe9 \xc3\xa9t\xc3\xa9");
  DriverNastranKMDataWriteMesh writer;
  writer.set_file_name(path("latin1.bdf"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(solid.get());
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("latin1.bdf"));
  EXPECT_NE(text.find("region : caf__\xc3\xa9t\xc3\xa9\n"), std::string::npos) << text;
  writeFile(path("latin1-bulk.bdf"), "BEGIN BULK\n" + text);
  const DriverTest::Run r = peer({"meshio", path("latin1-bulk.bdf"), "nastran"});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_NE(r.out.find("points|4\n"), std::string::npos) << r.out;
}

// A real takes as many significant digits as its field holds: a point is always written, and
// where the plain text is too long the "0" before the point, the "+" and the zeros of the
// exponent go, then the "E" of a negative exponent (Nastran reads "1.2345-5" as 1.2345E-5).
TEST(NastranDriver, RealsKeepAsManyDigitsAsTheirFieldHolds) {
  const std::vector<std::tuple<double, int, std::string>> cases = {
      {0.5, 8, "0.5"},           {-1, 8, "-1."},           {2.5, 8, "2.5"},          {1e20, 8, "1.E+20"},
      {0.0012345, 8, ".0012345"}, {123456.7, 8, "123456.7"}, {1.2345e-5, 8, "1.2345-5"}, {-1.2346e-5, 8, "-1.235-5"},
      {1.5e-30, 8, "1.5E-30"},   {-123456.789, 16, "-123456.789"}, {1e-300, 16, "1.E-300"},
      {1.0 / 3.0, 16, ".333333333333333"}, {-2.0 / 7.0, 16, "-.28571428571429"}};
  for (const auto& [value, width, text] : cases) EXPECT_EQ(nasMesh::real(value, width), text) << value;

  // A shell thickness in its PSHELL field, as the file holds it.
  KMESHDataMesh mesh(1, true);
  mesh.add_node_and_id(0, 0, 0, 1);
  mesh.add_node_and_id(1, 0, 0, 2);
  mesh.add_node_and_id(0, 1, 0, 3);
  mesh.add_face_and_id(1, 2, 3, 1);
  auto shell = partOf(mesh, KMDataElem_Face, 5, 2);
  shell->set_shell_properties(0, {0.0012345}, 5);
  DriverNastranKMDataWriteMesh writer;
  writer.set_file_name(path("thin.bdf"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(shell.get());
  EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
  EXPECT_NE(readFile(path("thin.bdf")).find("\nPSHELL         2       3.0012345       3               3\n"), std::string::npos)
      << readFile(path("thin.bdf"));

  // gmsh and meshio read GRID coordinates in every spelling at the precision of their field.
  KMESHDataMesh tiny(1, true);
  const double s = 1.2345678901234567e-5;
  SolverMeshTest::addUnitTetrahedron(tiny);
  for (KMDataNodeIteratorPtr it = tiny.get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    tiny.move_node(n, -0.7 * s + n->X() * s, 0.3 * s - n->Y() * 9e-7, 1.0 / 3.0 + n->Z() * s);
  }
  auto solid = partOf(tiny, KMDataElem_Volume, 1, 4);
  DriverNastranKMDataWriteMesh small;
  small.set_file_name(path("tiny.bdf"));
  small.set_mesh(&tiny);
  small.add_mesh_mat_group(solid.get());
  EXPECT_EQ(small.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("tiny.bdf"));
  writeFile(path("tiny-bulk.bdf"), "BEGIN BULK\n" + text);
  for (const char* reader : {"gmsh", "meshio"}) {
    SCOPED_TRACE(reader);
    const DriverTest::Run r = reader == std::string("gmsh") ? peer({"gmsh", path("tiny.bdf"), path("tiny-gmsh.msh")})
                                                             : peer({"meshio", path("tiny-bulk.bdf"), "nastran"});
    ASSERT_TRUE(r.ok) << r.err;
    int k = 0, seen = 0;
    for (const std::string& line : lines(r.out)) {
      std::vector<std::string> f;
      std::string cur;
      for (char ch : line + "|")
        if (ch == '|') f.push_back(cur), cur.clear();
        else cur += ch;
      const bool node = f[0] == "node" && f.size() == 5, point = f[0] == "xyz" && f.size() == 4;
      if (!node && !point) continue;
      const KMDataMeshNode* n = tiny.look_for_node(node ? std::stoi(f[1]) : ++k);
      ASSERT_NE(n, nullptr) << line;
      ++seen;
      const double q[3] = {n->X(), n->Y(), n->Z()};
      for (int d = 0; d < 3; ++d)
        EXPECT_NEAR(std::stod(f[std::size_t(d + (node ? 2 : 1))]), q[d], 1e-12 * std::fabs(q[d])) << line;
    }
    EXPECT_EQ(seen, 4);
  }
  EXPECT_NE(text.find("6-6"), std::string::npos) << text;  // a coordinate in the spelling without "E"
  // Nastran itself reads GRID* by its columns: 16 for each coordinate, whose digits all count
  // (a free or small field would be rounded to eight characters).
  const std::map<long, P> grids = gridsOf(text);
  ASSERT_EQ(grids.size(), 4u);
  for (const auto& [id, xyz] : grids) {
    const KMDataMeshNode* n = tiny.look_for_node(int(id));
    ASSERT_NE(n, nullptr) << id;
    const double q[3] = {n->X(), n->Y(), n->Z()};
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(xyz[std::size_t(d)], q[d], 1e-12 * std::fabs(q[d])) << "node " << id;
  }
}

// A real at the end of the double range keeps its magnitude: digits rounded up past the largest
// double would read back as an overflow, so there they are cut. Every spelling fits its field
// and reads back within one unit of its last digit.
TEST(NastranDriver, RealsNearTheLargestDoubleReadBackFinite) {
  const double big = std::numeric_limits<double>::max();
  auto back = [](std::string c) {
    const std::size_t sign = c.find_first_of("+-", 1);
    if (c.find_first_of("eE") == std::string::npos && sign != std::string::npos) c.insert(sign, "E");
    return std::strtod(c.c_str(), nullptr);
  };
  for (const double value : {big, -big, std::nextafter(big, 0.0), 1.7976931348623e308, -1.79769313486e308, 9.99999999999e307,
                             123456.789, -1e-12, 1e100, -2.2250738585072014e-308, 12345678.9})
    for (const int width : {8, 16}) {
      const std::string text = nasMesh::real(value, width);
      SCOPED_TRACE(std::to_string(width) + " columns: " + text);
      EXPECT_LE(int(text.size()), width);
      const double read = back(text);
      ASSERT_TRUE(std::isfinite(read)) << value;
      // One unit of the last digit written, relative to the leading digit.
      const std::string mantissa = text.substr(0, text.find_first_of("eE+-", 1));
      const int digits = int(std::count_if(mantissa.begin(), mantissa.end(), [](char c) { return std::isdigit((unsigned char)c); }));
      EXPECT_LE(std::fabs(read - value), std::fabs(value) * std::pow(10.0, 1 - digits)) << value;
    }

  // meshio reads the GRID of a node at the largest doubles at its place, not as infinities.
  KMESHDataMesh mesh(1, true);
  SolverMeshTest::addUnitTetrahedron(mesh);
  mesh.move_node(mesh.look_for_node(2), big, -big, 0.5);
  auto solid = partOf(mesh, KMDataElem_Volume, 1, 4);
  DriverNastranKMDataWriteMesh writer;
  writer.set_file_name(path("huge.bdf"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(solid.get());
  EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("huge.bdf"));
  writeFile(path("huge-bulk.bdf"), "BEGIN BULK\n" + text);
  const DriverTest::Run r = peer({"meshio", path("huge-bulk.bdf"), "nastran"});
  ASSERT_TRUE(r.ok) << r.err;
  int seen = 0;
  for (const std::string& line : lines(r.out)) {
    if (line.rfind("xyz|", 0) != 0) continue;
    std::vector<std::string> f;
    std::string cur;
    for (char ch : line + "|")
      if (ch == '|') f.push_back(cur), cur.clear();
      else cur += ch;
    ASSERT_EQ(f.size(), 4u) << line;
    const double x = std::stod(f[1]), y = std::stod(f[2]);
    if (std::fabs(x) < 1e300 && std::fabs(y) < 1e300) continue;
    ++seen;
    EXPECT_NEAR(x / big, 1.0, 1e-9) << line;
    EXPECT_NEAR(y / big, -1.0, 1e-9) << line;
  }
  EXPECT_EQ(seen, 1) << r.out;
}

// Ids of eight digits fill their small fields: gmsh and meshio read a tetrahedron whose node,
// element, property and material ids are all 99999999 or next to it, at its place and under
// its property; a ninth digit is refused, naming the element, and no file is left.
TEST(NastranDriver, IdsOfEightDigitsFillTheirFieldsAndANinthIsRefused) {
  const int top = 99999999;
  for (const int element : {top, top + 1}) {
    SCOPED_TRACE(element);
    KMESHDataMesh mesh(1, true);
    SolverMeshTest::addUnitTetrahedron(mesh, top - 3, element);
    auto solid = partOf(mesh, KMDataElem_Volume, 1, unsigned(top));
    solid->setPartTopoMatInfo(GUIGroupMaterial, unsigned(top), KMDataElem_Volume, kvMsh::MeshTopoSolid, top);
    const std::string file = path("ids-" + std::to_string(element) + ".bdf");
    std::remove(file.c_str());
    DriverNastranKMDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(solid.get());
    if (element > top) {
      try {
        writer.Execute(false);
        ADD_FAILURE() << "an id of nine digits was written";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("element " + std::to_string(element) + " "), std::string::npos) << e.what();
      }
      EXPECT_FALSE(std::ifstream(file).good());
      continue;
    }
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    const std::string text = readFile(file);
    EXPECT_NE(text.find("\nPSOLID  9999999999999999       0\n"), std::string::npos) << text;
    writeFile(path("ids-bulk.bdf"), "BEGIN BULK\n" + text);
    bool ok = false;
    std::string error;
    const std::vector<PeerCell> cells = meshioCells(path("ids-bulk.bdf"), "nastran", ok, error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].tag, top);
    EXPECT_EQ(meshCornerKeys(mesh, 3, false), std::multiset<std::string>{cornerKey(cells[0].points, 4)});
    const DriverTest::Run g = peer({"gmsh", file, path("ids-gmsh.msh")});
    ASSERT_TRUE(g.ok) << g.err;
    int solids = 0;
    for (const PeerElement& e : parsePeerElements(g.out)) {
      if (e.dim != 3) continue;
      ++solids;
      EXPECT_NEAR(e.measure, 1.0 / 6.0, 1e-12) << e.name;
      EXPECT_GT(e.low, 0) << e.name;
    }
    EXPECT_EQ(solids, 1);
  }
}

TEST(NastranDriver, GmshReadsEveryShellKindWithItsMidNodesInPlace) {
  // The triangles and quadrangles of the fixture, linear and quadratic, as one shell part: gmsh
  // must see each once with its exact area and a constant positive Jacobian.
  KMESHDataMesh mesh(1, true);
  std::vector<FixtureElement> shells;
  for (const FixtureElement& x : buildAllKinds(mesh, false))
    if (x.dim == 2) shells.push_back(x);
  ASSERT_EQ(shells.size(), 4u);
  auto part = partOf(mesh, KMDataElem_Face, 1, 4);
  part->set_shell_properties(0, {0.5}, 5);
  DriverNastranKMDataWriteMesh writer;
  writer.set_file_name(path("shells.bdf"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(part.get());
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  const DriverTest::Run g = peer({"gmsh", path("shells.bdf"), path("shells-gmsh.msh")});
  ASSERT_TRUE(g.ok) << g.err;
  std::vector<PeerElement> read;
  for (const PeerElement& e : parsePeerElements(g.out))
    if (e.dim == 2) read.push_back(e);
  EXPECT_EQ(comparePeer(shells, read, true), "") << readFile(path("shells.bdf"));
}

// Nastran takes one card per element id. A volume that two parts both hold is written once,
// in the first part, with a message, where its second card would stop Nastran on a duplicate
// element id.
namespace {

// Writes `mesh` to `file` under the part `first` and a second part, "Part two" (part 2, material
// 3), of the element `shared` alone; gives the writer's status and its messages.
int writeWithASecondPartOf(KMESHDataMesh& mesh, KMESHDataGroup& first, int shared, const std::string& file,
                           std::string& messages) {
  KMESHDataGroup second(4, &mesh, KMDataElem_Volume);
  second.add_id(shared);
  second.setPartTopoMatInfo(GUIGroupMaterial, 2, KMDataElem_Volume, kvMsh::MeshTopoSolid, 3);
  second.set_internal_name("Part two");
  DriverNastranKMDataWriteMesh writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&first);
  writer.add_mesh_mat_group(&second);
  const int status = writer.Execute(false);
  messages = writer.get_mesh_error()->comment;
  return status;
}

}  // namespace

TEST(NastranDriver, AnElementOfTwoPartsIsWrittenOnceInTheFirst) {
  KMESHDataMesh mesh(1, true);
  addUnitTetrahedron(mesh, 1, 1);
  addUnitTetrahedron(mesh, 5, 2);
  auto first = partOf(mesh, KMDataElem_Volume, 3, 1);  // both tetrahedra
  const std::string file = path("shared.bdf");
  std::string messages;
  EXPECT_EQ(writeWithASecondPartOf(mesh, *first, 2, file, messages), TRANSFER_WARN_SKIPPED);
  std::map<std::string, std::string> owner;  // element id -> property id of its card
  int cards = 0;
  for (const std::string& l : lines(readFile(file)))
    if (l.rfind("CTETRA", 0) == 0) {
      ++cards;
      owner[tokens(l.substr(8, 8), false)[0]] = tokens(l.substr(16, 8), false)[0];
    }
  EXPECT_EQ(cards, 2);
  EXPECT_EQ(owner, (std::map<std::string, std::string>{{"1", "1"}, {"2", "1"}}));
  EXPECT_NE(messages.find("Part_two"), std::string::npos) << messages;
  // meshio reads the two tetrahedra once each, under the first part's property, each of the
  // unit tetrahedron's volume.
  writeFile(path("shared-bulk.bdf"), "BEGIN BULK\n" + readFile(file));
  bool ok = false;
  std::string error;
  const std::vector<PeerCell> peerCells = meshioCells(path("shared-bulk.bdf"), "nastran", ok, error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(peerCells.size(), 2u);
  for (const PeerCell& c : peerCells) {
    EXPECT_EQ(c.type, "tetra");
    EXPECT_EQ(c.tag, 1);
    EXPECT_NEAR(cornerVolume(c.points, 4, "rh"), 1.0 / 6.0, 1e-12);
  }
}

namespace {

// The messages of the export of the mesh's volumes under a part of property 1, with the element
// `shared` in a second part of property 2 as well; the error's text when the export is refused.
std::string exportWithASecondPart(KMESHDataMesh& mesh, int shared, const std::string& file) {
  auto first = partOf(mesh, KMDataElem_Volume, 1, 1);
  KMESHDataGroup second(2, &mesh, KMDataElem_Volume);
  second.add_id(shared);
  second.setPartTopoMatInfo(GUIGroupMaterial, 2, KMDataElem_Volume, kvMsh::MeshTopoSolid, 3);
  second.set_internal_name("Part two");
  DriverNastranKMDataWriteMesh writer;
  writer.set_file_name(path(file));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(first.get());
  writer.add_mesh_mat_group(&second);
  try {
    EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return writer.get_mesh_error()->comment;
}

// The id of the fixture element of `kind` among all kinds (polygons and polyhedra only for a
// polyhedron), in a fresh mesh.
int fixtureOf(KMESHDataMesh& mesh, const std::string& kind) {
  int id = 0;
  for (const FixtureElement& x : buildAllKinds(mesh, kind == "polyhedron"))
    if (x.kind == kind) id = x.id;
  return id;
}

}  // namespace

// An element that two parts hold is counted once in what the export says of it: a 27-node
// hexahedron written as a 20-node one in the warning, and a polyhedron, which Nastran has no
// card for, in the refusal ("2 polyhedron(s)" for one).
TEST(NastranDriver, AnElementOfTwoPartsIsCountedOnceInTheWarnings) {
  const struct {
    const char* kind;
    const char* message;
  } cases[] = {{"triquadratic hexahedron", "Nastran export: 1 27-node hexahedron(s) written as 20-node hexahedra"},
               {"polyhedron", "Nastran export: Nastran has no solid or shell card for 1 polyhedron(s)."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    KMESHDataMesh mesh(1, true);
    const int shared = fixtureOf(mesh, c.kind);
    ASSERT_GT(shared, 0);
    const std::string messages = exportWithASecondPart(mesh, shared, "shared.bdf");
    EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
  }
}

// A mesh written without parts loses the face and centre nodes of its 27-node hexahedra as a
// mesh with parts does, and says so as that one does.
TEST(NastranDriver, AMeshWithoutPartsSaysWhichElementsAreWrittenWithFewerNodes) {
  KMESHDataMesh mesh(1, true);
  buildAllKinds(mesh, false);
  DriverNastranKMDataWriteMesh writer;
  writer.set_file_name(path("plain-hex27.bdf"));
  writer.set_mesh(&mesh);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  const std::string messages = writer.get_mesh_error()->comment;
  EXPECT_NE(messages.find("Nastran export: 1 27-node hexahedron(s) written as 20-node hexahedra"), std::string::npos)
      << messages;
}
