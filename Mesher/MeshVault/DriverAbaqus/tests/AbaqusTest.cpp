#include "../../Driver/tests/DriverTestSupport.h"

#include "DriverAbaqusKMDataWriteMesh.h"
#include "KMDataBall.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "abaMeshRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

using namespace DriverTest;

namespace {

std::string path(const std::string& name) { return scratch("abaqus", name); }

void makeSolid(KMESHDataMesh& mesh) {
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    const KMDataElemType t = e->get_element_type();
    e->set_elem_group(t == KMDataElem_Volume ? kvMsh::CcxGroupContinuumSolid
                      : t == KMDataElem_Face ? kvMsh::CcxGroupShell
                                             : kvMsh::CcxGroupBeam);
    const_cast<KMDataMeshElem*>(e)->setPrimary(true);
  }
}

// Runs ccx on `deck` (a job name in the scratch folder); its .dat text.
std::string ccx(const std::string& job, const std::string& deck) {
  writeFile(path(job + ".inp"), deck);
  const DriverTest::Run r = run({"/usr/bin/ccx", "-i", job}, 120, scratch("abaqus", ""));
  EXPECT_TRUE(r.ok) << r.out << r.err;
  EXPECT_EQ(r.out.find("nonpositive jacobian"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("*ERROR"), std::string::npos) << r.out;
  return readFile(path(job + ".dat"));
}

// Two tetrahedra on nodes 1 to 5 sharing a face: element 1 of volume 1/6, element 2 of 1/3.
void twoTetrahedra(KMESHDataMesh& mesh) {
  const double c[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (int k = 0; k < 5; ++k) mesh.add_node_and_id(c[k][0], c[k][1], c[k][2], k + 1);
  mesh.add_volume_and_id(1, 3, 2, 4, 1);
  mesh.add_volume_and_id(2, 4, 3, 5, 2);
  makeSolid(mesh);
}

// The element masses of the first EMAS print in ccx's .dat text, by element.
std::map<int, double> elementMasses(const std::string& dat) {
  std::map<int, double> masses;
  const std::size_t at = dat.find("mass (element");
  if (at == std::string::npos) return masses;
  std::istringstream in(dat.substr(at));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int id = 0;
    double mass = 0;
    if (!(fields >> id >> mass)) break;
    masses[id] = mass;
  }
  return masses;
}

// The first total force (fx, fy, fz) of ccx's .dat text; empty when it prints none.
std::vector<double> totalForce(const std::string& dat) {
  const std::size_t total = dat.find("total force");
  if (total == std::string::npos) return {};
  std::istringstream t(dat.substr(dat.find('\n', dat.find('\n', total) + 1)));
  std::vector<double> f(3, 0.0);
  t >> f[0] >> f[1] >> f[2];
  return f;
}

}  // namespace

TEST(AbaqusRecords, SectionsAsWritten) {
  const std::string file = path("records.inp");
  {
    std::ofstream out(file);
    abaMesh2411::write_stream(out, {});
    abaMesh2411::write_stream(out, {{5, 0.1, 1e-05, 123456.7}, {3, 0, 0, 0}, {9, 1, 2, 3}, {4, 0, 0, 0},
                                    {11, -2.4492935982947064e-18, 0.30000000000000004, -1.2345678901234567e-05}});
    std::vector<abaMesh2412::AbaRecordData> el(2);
    el[0].id = 1;
    el[0].type = 111;
    el[0].group = kvMsh::CcxGroupContinuumSolid;
    el[0].node_ids = {1, 2, 3, 4};
    el[0].primary = true;
    el[1] = el[0];
    el[1].id = 2;
    el[1].type = 41;
    el[1].node_ids = {1, 2, 3};
    abaMesh2412::write_stream(out, el);
    std::map<int, abaMeshContact::IstrRecordData> contacts;
    contacts[7].name = "T";
    contacts[7].target_elements = {1};
    contacts[7].target_faces = {3};
    contacts[-7].name = "M";
    contacts[-7].master_elements = {2, 5};
    contacts[-7].master_faces = {1};
    abaMeshContact::write_stream(out, contacts);
    std::map<unsigned, abaMesh2417::AbaRecordData> bc;
    bc[4].name = "S";
    bc[4].surface = bc[4].single_surface = true;
    bc[4].faces[5] = {8};
    bc[6].name = "E";
    for (unsigned k = 1; k <= 11; ++k) bc[6].faces[0].push_back(k);
    abaMesh2417::write_stream(out, bc);
    std::map<int, abaMeshBodyC::AbaRecordData> body;
    body[-3].element_ids = {1, 2};
    abaMeshBodyC::write_stream(out, body);
  }
  const std::string text = readFile(file);
  EXPECT_EQ(text.find("** Nodes"), text.rfind("** Nodes"));
  EXPECT_NE(text.find("         5, 0.1, 1e-05, 123456.7\n"), std::string::npos);
  // Numbers whose shortest exact text is longer than CalculiX reads take 12 significant digits.
  EXPECT_NE(text.find("        11, -2.44929359829e-18, 0.30000000000000004, -1.23456789012e-05\n"), std::string::npos)
      << text;
  // Ids with gaps are listed (meshio reads a GENERATE set of one range only).
  EXPECT_NE(text.find("*NSET, NSET=Nall\n         3,          4,          5,          9,         11\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("*ELEMENT, TYPE=C3D4, ELSET=Eall\n         1,          1,          2,          3,          4\n"
                      "*ELEMENT, TYPE=S3, ELSET=Eall\n         2,          1,          2,          3\n"),
            std::string::npos);
  EXPECT_LT(text.find("** M\n"), text.find("** T\n"));
  EXPECT_NE(text.find("** M\n** T\n*SURFACE, TYPE=ELEMENT, NAME=Target_Surface_7\n        1, S3\n"), std::string::npos);
  EXPECT_NE(text.find("*SURFACE, TYPE=ELEMENT, NAME=ID_4\n         8, S6\n"), std::string::npos);
  EXPECT_NE(text.find("*ELSET, ELSET=ID_6\n         1,          2,          3,          4,          5,          6,          7,  "
                      "        8,          9,         10\n        11\n"),
            std::string::npos);
  EXPECT_NE(text.find("*ELSET, ELSET=ID_-3\n"), std::string::npos);

  const std::vector<std::tuple<int, int, std::string>> names = {
      {44, 0, "S4"}, {44, 6, "CPE4R"}, {111, 0, "Undefined_111"}, {22, 10, "D"}, {22, 1, "Undefined_22"},
      {116, 3, "DC3D20"}, {113, 3, "DC3D15"}, {113, 2, "Undefined_113"}, {114, 1, "Undefined_114"}, {45, 7, "CAX8"}, {11, 9, "T3D2"}};
  for (const auto& [type, group, name] : names)
    EXPECT_EQ(abaMesh2412::getElemString(type, kvMsh::eCalculixElemGroup(group)), name);
}

TEST(AbaqusDriver, CalculixComputesTheExactVolumeOfEverySolid) {
  KMESHDataMesh mesh(1, true);
  std::vector<FixtureElement> all = buildAllKinds(mesh);
  makeSolid(mesh);
  // Pyramids, polygons and polyhedra have no CalculiX element (a deck that holds them is
  // refused, see below): here they are not part of the solver mesh.
  for (const FixtureElement& x : all)
    if (x.shape == KMDataNodeOrder::NoShape || x.shape == KMDataNodeOrder::Pyr5 || x.shape == KMDataNodeOrder::Pyr13)
      const_cast<KMDataMeshElem*>(mesh.look_for_element(x.id))->setPrimary(false);
  DriverAbaqusKMDataWriteMesh writer;
  writer.set_file_name(path("mesh.inp"));
  writer.set_mesh(&mesh);
  // CalculiX has no 27-node hexahedron: it goes out as a C3D20 without its face and centre
  // nodes, and the run says so (it said nothing).
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  EXPECT_EQ(writer.get_mesh_error()->comment,
            "Abaqus export: 1 27-node hexahedron(s) written as 20-node elements, without their face and centre nodes");

  // Only the solids go to CalculiX (faces and beams would need sections of their own).
  std::string solids, forMeshio;
  std::istringstream in(readFile(path("mesh.inp")));
  std::string line;
  bool keep = true, meshioKnows = true;
  while (std::getline(in, line)) {
    if (line.rfind("*ELEMENT", 0) == 0) {
      keep = line.find("TYPE=C3D") != std::string::npos;
      meshioKnows = line.find("C3D15") == std::string::npos;  // meshio 5.0 fails on wedge15
    }
    if (line.rfind("*NSET", 0) == 0) keep = meshioKnows = true;
    if (keep) solids += line + "\n";
    if (keep && meshioKnows) forMeshio += line + "\n";
  }
  writeFile(path("solids.inp"), solids);
  writeFile(path("meshio.inp"), forMeshio);
  const std::string dat = ccx("evol", "*INCLUDE, INPUT=solids.inp\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n"
                                      "*SOLID SECTION, ELSET=Eall, MATERIAL=STEEL\n*STEP\n*STATIC\n*BOUNDARY\nNall, 1, 3\n"
                                      "*EL PRINT, ELSET=Eall\nEVOL\n*END STEP\n");
  std::map<int, double> evol;
  std::istringstream d(dat.substr(dat.find("volume")));
  std::getline(d, line);
  int id;
  double v;
  while (d >> id >> v) evol[id] = v;
  int checked = 0;
  for (const FixtureElement& x : all) {
    if (x.dim != 3 || x.shape == KMDataNodeOrder::NoShape || x.shape == KMDataNodeOrder::Pyr5 ||
        x.shape == KMDataNodeOrder::Pyr13)
      continue;
    ASSERT_TRUE(evol.count(x.id)) << x.kind;
    EXPECT_NEAR(evol[x.id], x.measure, 1e-6 * x.measure) << x.kind;
    ++checked;
  }
  EXPECT_EQ(checked, 7);

  // meshio reads every solid (it has no S6 and S8); coordinates come back bit for bit.
  const DriverTest::Run r = peer({"meshio", path("meshio.inp"), "abaqus"});
  ASSERT_TRUE(r.ok) << r.err;
  for (const char* type : {"tetra|1|4", "tetra10|1|10", "wedge|1|6", "hexahedron|1|8", "hexahedron20|2|20"})
    EXPECT_NE(r.out.find(std::string("cells|") + type + "\n"), std::string::npos) << type << "\n" << r.out;
  EXPECT_EQ(exactMeshioPoints(r.out, mesh), mesh.get_number_of_nodes());
}

TEST(AbaqusDriver, PressureOnAHexFaceSetReachesCalculix) {
  KMESHDataMesh mesh(1, true);
  const double c[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}};
  for (int i = 0; i < 8; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], i + 1);
  const KMDataVolume* hex = mesh.add_volume_and_id(1, 2, 3, 4, 5, 6, 7, 8, 1);
  makeSolid(mesh);
  DriverAbaqusKMDataWriteMesh labels;
  labels.set_mesh(&mesh);
  std::set<int> distinct;
  for (unsigned f = 1; f <= 6; ++f) distinct.insert(labels.abaqus_face(1, f));
  EXPECT_EQ(distinct, (std::set<int>{1, 2, 3, 4, 5, 6}));

  // The top face (the hexahedron's side 2) carries the pressure; the bottom nodes are held.
  const KMDataFace* top = mesh.add_face_and_id(5, 8, 7, 6, 2);
  top->set_paired_volume(hex->get_id());
  top->set_paired_face(2);
  KMESHDataGroup load(4, &mesh, KMDataElem_Face), fixed(3, &mesh, KMDataElem_Node);
  load.add_id(2);
  load.is_surface = true;
  load.set_internal_name("Load");
  for (int n = 1; n <= 4; ++n) fixed.add_id(n);
  fixed.set_internal_name("Fixed");
  load.set_group_type(GUIGroupBoundary);
  fixed.set_group_type(GUIGroupBoundary);
  DriverAbaqusKMDataWriteMesh writer;
  writer.set_file_name(path("hex.inp"));
  writer.set_mesh(&mesh);
  writer.add_mesh_bc_group(&load);
  writer.add_mesh_bc_group(&fixed);
  EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string surface = "ID_4_S" + std::to_string(labels.abaqus_face(1, 2));
  ASSERT_NE(readFile(path("hex.inp")).find("NAME=" + surface + "\n"), std::string::npos);
  // The face is not primary: only the hexahedron is an element of the solver mesh.
  EXPECT_EQ(readFile(path("hex.inp")).find("TYPE=S4"), std::string::npos);
  writeFile(path("hex-solid.inp"), readFile(path("hex.inp")));
  const std::string dat = ccx("pressure", "*INCLUDE, INPUT=hex-solid.inp\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n"
                                          "*SOLID SECTION, ELSET=Eall, MATERIAL=STEEL\n*STEP\n*STATIC\n*BOUNDARY\nID_3, 1, 3\n"
                                          "*DSLOAD\n" + surface + ", P, 2.5\n*NODE PRINT, NSET=ID_3, TOTALS=ONLY\nRF\n*END STEP\n");
  const std::vector<double> f = totalForce(dat);
  ASSERT_EQ(f.size(), 3u) << dat;
  EXPECT_NEAR(f[2], 2.5, 1e-9) << dat;
  EXPECT_NEAR(f[0], 0.0, 1e-9);
}

// A pressure on a shell part's faces is a face group of the shells themselves: the mesh file
// gives it, after its node set, as the surface of the shells' positive sides ("ID_<id>_S2",
// SPOS), which ccx loads against the element normal, the opposite of its element-set pressure
// (*DLOAD ..., P) and as a pressure on a solid's face pushes; meshio reads the file with both
// shells and every node at its coordinates.
TEST(AbaqusDriver, PressureOnAShellFaceGroupIsASurfaceOfItsPositiveSides) {
  KMESHDataMesh mesh(1, true);
  const double c[6][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  for (int i = 0; i < 6; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], i + 1);
  mesh.add_face_and_id(1, 2, 5, 4, 1);
  mesh.add_face_and_id(2, 3, 6, 5, 2);
  makeSolid(mesh);
  KMESHDataGroup part(1, &mesh, KMDataElem_Face), fixed(3, &mesh, KMDataElem_Node), press(4, &mesh, KMDataElem_Face);
  for (int e : {1, 2}) part.add_id(e), press.add_id(e);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Face, kvMsh::MeshTopoShell, 2);
  part.set_shell_properties(0, {0.01}, 5);
  for (int n : {1, 4}) fixed.add_id(n);
  fixed.set_group_type(GUIGroupBoundary);
  press.set_group_type(GUIGroupBoundary2);
  DriverAbaqusKMDataWriteMesh writer;
  writer.set_file_name(path("pressed-plate.inp"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&part);
  writer.add_mesh_bc_group(&fixed);
  writer.add_mesh_bc_group(&press);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("pressed-plate.inp"));
  EXPECT_NE(text.find("*SURFACE, TYPE=ELEMENT, NAME=ID_4_S2\n         1, SPOS\n         2, SPOS\n"), std::string::npos)
      << text;

  const auto tipDeflection = [](const std::string& job, const std::string& load) {
    const std::string dat = ccx(job, "*INCLUDE, INPUT=pressed-plate.inp\n*MATERIAL, NAME=ID_2\n*ELASTIC\n2.1e11, 0.3\n"
                                     "*STEP\n*STATIC\n*BOUNDARY\nID_3, 1, 6\n" + load +
                                     "*NODE PRINT, NSET=Nall\nU\n*END STEP\n");
    std::istringstream d(dat.substr(dat.find("displacements") == std::string::npos ? dat.size() : dat.find("displacements")));
    std::string line;
    std::getline(d, line);
    std::getline(d, line);
    int node = 0;
    double ux = 0, uy = 0, uz = 0, tip = 0;
    while (d >> node >> ux >> uy >> uz)
      if (node == 3) tip = uz;
    return tip;
  };
  const double ours = tipDeflection("shell-surface", "*DSLOAD\nID_4_S2, P, 2.0\n");
  const double alongNormal = tipDeflection("shell-elset", "*DLOAD\nID_1, P, 2.0\n");
  ASSERT_GT(std::abs(alongNormal), 1e-9);
  EXPECT_NEAR(ours, -alongNormal, 1e-6 * std::abs(alongNormal));

  const DriverTest::Run r = peer({"meshio", path("pressed-plate.inp"), "abaqus"});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_NE(r.out.find("cells|quad|2|4\n"), std::string::npos) << r.out;
  EXPECT_EQ(exactMeshioPoints(r.out, mesh), 6);
}

// A load on the positive sides of shells acts along each element's normal, which its node order
// gives: where the shells of one surface face different ways the load pushes some of them the
// other way, and the deck said nothing of it. The mix is named with the load and the count of the
// shells that face against the rest of their surface; shells of one surface facing one way (a
// strip of a quadrangle and triangles, the closed surface of a cube facing out) and separate
// plates facing different ways are not.
TEST(AbaqusDriver, ALoadOnShellsWhoseNormalsAreMixedIsNamed) {
  using Face = std::vector<int>;
  const struct {
    const char* what;
    std::vector<std::array<double, 3>> nodes;
    std::vector<Face> faces;
    std::string named;  // the warning's count, empty for none
  } cases[] = {
      {"a strip facing one way", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
       {{1, 2, 5, 4}, {2, 3, 6}, {2, 6, 5}}, ""},
      {"a triangle turned", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
       {{1, 2, 5, 4}, {2, 3, 6}, {2, 5, 6}}, "1 of its 3 shell elements"},
      {"a quadrangle turned between two", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}},
       {{1, 2, 6, 5}, {2, 6, 7, 3}, {3, 4, 8, 7}}, "1 of its 3 shell elements"},
      {"two plates apart facing different ways", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {3, 0, 0}, {4, 0, 0}, {3, 1, 0}, {4, 1, 0}},
       {{1, 2, 4, 3}, {5, 7, 8, 6}}, ""},
      {"a cube facing out", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
       {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}, ""},
      {"a cube with one side facing in", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
       {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 5, 6, 2}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}, "1 of its 6 shell elements"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KMESHDataMesh mesh(1, true);
    for (std::size_t i = 0; i < c.nodes.size(); ++i) mesh.add_node_and_id(c.nodes[i][0], c.nodes[i][1], c.nodes[i][2], int(i + 1));
    KMESHDataGroup part(1, &mesh, KMDataElem_Face), press(4, &mesh, KMDataElem_Face);
    for (std::size_t k = 0; k < c.faces.size(); ++k) {
      const Face& f = c.faces[k];
      if (f.size() == 3) mesh.add_face_and_id(f[0], f[1], f[2], int(k + 1));
      else mesh.add_face_and_id(f[0], f[1], f[2], f[3], int(k + 1));
      part.add_id(int(k + 1));
      press.add_id(int(k + 1));
    }
    makeSolid(mesh);
    part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Face, kvMsh::MeshTopoShell, 2);
    part.set_shell_properties(0, {0.01}, 5);
    press.set_group_type(GUIGroupBoundary2);
    press.set_internal_name("Press_1");
    DriverAbaqusKMDataWriteMesh writer;
    writer.set_file_name(path("mixed-normals.inp"));
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(&part);
    writer.add_mesh_bc_group(&press);
    const TransferFemMesh::Status status = writer.Execute(false);
    if (c.named.empty()) {
      EXPECT_EQ(status, TRANSFER_OK) << writer.get_mesh_error()->comment;
      continue;
    }
    EXPECT_NE(status, TRANSFER_OK);
    EXPECT_EQ(writer.get_mesh_error()->comment, "Abaqus export: the load \"Press_1\" acts on shells whose normals are mixed: " +
                                                    c.named + " face against the shells around them, and it acts on "
                                                    "those from the other side");
    // The surface is written all the same: ccx runs what the model says.
    EXPECT_NE(readFile(path("mixed-normals.inp")).find("*SURFACE, TYPE=ELEMENT, NAME=ID_4_S2\n"), std::string::npos);
  }
}

// A heat flux on faces of a block and of a shell beside it, one group: the surface of the
// block's faces of label 2 holds the shell's positive side too, which ccx loads as a shell's
// face 2. Written apart, the shell went without its flux while the deck said it was written.
TEST(AbaqusDriver, AFluxOnABlockAndAShellLoadsBoth) {
  KMESHDataMesh mesh(1, true);
  const double c[12][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1},
                           {1, 1, 1}, {1, 0, 1}, {3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}};
  for (int i = 0; i < 12; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], i + 1);
  const KMDataVolume* hex = mesh.add_volume_and_id(1, 2, 3, 4, 5, 6, 7, 8, 1);
  mesh.add_face_and_id(9, 10, 11, 12, 2);
  makeSolid(mesh);
  DriverAbaqusKMDataWriteMesh labels;
  labels.set_mesh(&mesh);
  int side = 0;
  for (int f = 1; f <= 6; ++f)
    if (labels.abaqus_face(1, f) == 2) side = f;
  ASSERT_NE(side, 0);
  const KMDataFace* face = mesh.add_face_and_id(5, 6, 7, 8, 3);
  face->set_paired_volume(hex->get_id());
  face->set_paired_face(side);
  KMESHDataGroup block(1, &mesh, KMDataElem_Volume), shell(2, &mesh, KMDataElem_Face),
      flux(4, &mesh, KMDataElem_Face);
  block.add_id(1);
  block.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 5);
  shell.add_id(2);
  shell.setPartTopoMatInfo(GUIGroupMaterial, 2, KMDataElem_Face, kvMsh::MeshTopoShell, 5);
  shell.set_shell_properties(0, {0.01}, 5);
  for (int e : {2, 3}) flux.add_id(e);
  flux.is_surface = true;
  flux.set_group_type(GUIGroupBoundary2);
  DriverAbaqusKMDataWriteMesh writer;
  writer.set_file_name(path("block-and-shell.inp"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&block);
  writer.add_mesh_mat_group(&shell);
  writer.add_mesh_bc_group(&flux);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("block-and-shell.inp"));
  EXPECT_NE(text.find("*SURFACE, TYPE=ELEMENT, NAME=ID_4_S2\n         1, S2\n         2, SPOS\n"), std::string::npos)
      << text;

  // The block's bottom and an edge of the shell held at 0: the heat the flux of 1000 W/m^2
  // puts into the block's face of 1 m^2 flows out at its bottom, and the shell's free edge, as
  // a fin's, stands q L^2 / (2 k t) = 1000 above its held one.
  const std::string dat =
      ccx("block-and-shell-flux",
          "*INCLUDE, INPUT=block-and-shell.inp\n*MATERIAL, NAME=ID_5\n*CONDUCTIVITY\n50.\n"
          "*NSET, NSET=BLOCK\n1, 2, 3, 4\n*NSET, NSET=SHELL\n9, 12\n*NSET, NSET=EDGE\n10, 11\n*STEP\n"
          "*HEAT TRANSFER, STEADY STATE\n*BOUNDARY\nBLOCK, 11, 11, 0.\nSHELL, 11, 11, 0.\n*DFLUX\n"
          "ID_4_S2, S2, 1000.\n*NODE PRINT, NSET=BLOCK, TOTALS=ONLY\nRFL\n*NODE PRINT, NSET=EDGE\nNT\n*END STEP\n");
  const std::size_t total = dat.find("total");
  ASSERT_NE(total, std::string::npos) << dat;
  std::istringstream in(dat.substr(dat.find('\n', dat.find('\n', total) + 1)));
  double heat = 0.0;
  in >> heat;
  EXPECT_NEAR(std::abs(heat), 1000.0, 1e-3) << dat;
  const std::size_t temperatures = dat.find("temperatures");
  ASSERT_NE(temperatures, std::string::npos) << dat;
  std::istringstream t(dat.substr(dat.find('\n', dat.find('\n', temperatures) + 1)));
  int node = 0, count = 0;
  double T = 0.0;
  while (t >> node >> T) {
    ++count;
    EXPECT_NEAR(T, 1000.0, 1.0) << node << "\n" << dat;
  }
  EXPECT_EQ(count, 2) << dat;
}

// A shell's thickness goes to CalculiX on a data line of its own, of which ccx reads 20
// characters: a thickness scaled into the deck's length (0.07 mm in metres) whose exact text is
// longer must still be read as itself, not as its first 20 characters (7.0 for 7e-05).
TEST(AbaqusDriver, ShellThicknessesReachCalculixAsThemselves) {
  KMESHDataMesh mesh(1, true);
  const double c[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int i = 0; i < 4; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], i + 1);
  mesh.add_face_and_id(1, 2, 3, 4, 1);
  makeSolid(mesh);
  KMESHDataGroup fixed(3, &mesh, KMDataElem_Node), load(4, &mesh, KMDataElem_Node);
  for (int n : {1, 4}) fixed.add_id(n);
  for (int n : {2, 3}) load.add_id(n);
  fixed.set_group_type(GUIGroupBoundary);
  load.set_group_type(GUIGroupBoundary);
  // The tip of the plate clamped at x = 0, under 0.001 N across; its deflection goes as 1 / t^3.
  auto deflection = [](const std::string& job, const std::string& mesh) {
    const std::string dat = ccx(job, "*INCLUDE, INPUT=" + mesh + "\n*MATERIAL, NAME=ID_2\n*ELASTIC\n2.1e11, 0.3\n"
                                         "*STEP\n*STATIC\n*BOUNDARY\nID_3, 1, 6\n*CLOAD\nID_4, 3, 0.0005\n"
                                         "*NODE PRINT, NSET=ID_4\nU\n*END STEP\n");
    std::istringstream d(dat.substr(dat.find("displacements") == std::string::npos ? dat.size() : dat.find("displacements")));
    std::string line;
    std::getline(d, line);
    std::getline(d, line);
    int node = 0;
    double ux = 0, uy = 0, uz = 0;
    d >> node >> ux >> uy >> uz;
    EXPECT_EQ(node, 2) << dat;
    return uz;
  };
  // Millimetres into metres: 0.07 * 0.001 is 7.000000000000001e-05, 0.09 * 0.001
  // 8.999999999999999e-05, 0.017 * 0.001 1.7000000000000003e-05.
  for (const double t : {0.07 * 0.001, 0.09 * 0.001, 0.017 * 0.001, 1.0 / 3.0, 0.0017}) {
    SCOPED_TRACE(t);
    KMESHDataGroup part(1, &mesh, KMDataElem_Face);
    part.add_id(1);
    part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Face, kvMsh::MeshTopoShell, 2);
    part.set_shell_properties(0, {t}, 5);
    DriverAbaqusKMDataWriteMesh writer;
    writer.set_file_name(path("plate.inp"));
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(&part);
    writer.add_mesh_bc_group(&fixed);
    writer.add_mesh_bc_group(&load);
    EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
    const std::string text = readFile(path("plate.inp"));
    const std::string card = "*SHELL SECTION, ELSET=ID_1, MATERIAL=ID_2\n";
    const std::size_t at = text.find(card);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string value = text.substr(at + card.size(), text.find('\n', at + card.size()) - at - card.size());
    EXPECT_LE(value.size(), 20u) << value;
    EXPECT_NEAR(std::stod(value), t, 1e-11 * t) << value;
  }
  // ccx bends the plate of our mesh as it bends one whose thickness is typed in.
  KMESHDataGroup part(1, &mesh, KMDataElem_Face);
  part.add_id(1);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Face, kvMsh::MeshTopoShell, 2);
  part.set_shell_properties(0, {0.07 * 0.001}, 5);
  DriverAbaqusKMDataWriteMesh writer;
  writer.set_file_name(path("thin-mesh.inp"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&part);
  writer.add_mesh_bc_group(&fixed);
  writer.add_mesh_bc_group(&load);
  EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
  const double ours = deflection("thin", "thin-mesh.inp");
  std::string typed = readFile(path("thin-mesh.inp"));
  const std::size_t value = typed.find('\n', typed.find("*SHELL SECTION")) + 1;
  typed.replace(value, typed.find('\n', value) - value, "7e-05");
  writeFile(path("typed-mesh.inp"), typed);
  const double expected = deflection("typed", "typed-mesh.inp");
  ASSERT_GT(expected, 1e-3);
  EXPECT_NEAR(ours, expected, 1e-9 * expected);
}

// Group names go to comment lines only: a line break in a name must not end the comment and let
// the rest of the name start a card of the deck, nor may a long name (ccx reads 1319 characters
// of a line and the rest as a line of its own): the comment is cut at 256 characters, between
// characters.
TEST(AbaqusDriver, GroupNamesWithLineBreaksStayInTheirCommentLines) {
  KMESHDataMesh mesh(1, true);
  const double c[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}};
  for (int i = 0; i < 8; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], i + 1);
  const KMDataVolume* hex = mesh.add_volume_and_id(1, 2, 3, 4, 5, 6, 7, 8, 1);
  makeSolid(mesh);
  const KMDataFace* top = mesh.add_face_and_id(5, 8, 7, 6, 2);
  top->set_paired_volume(hex->get_id());
  top->set_paired_face(2);
  const KMDataFace* bottom = mesh.add_face_and_id(1, 2, 3, 4, 3);
  bottom->set_paired_volume(hex->get_id());
  bottom->set_paired_face(1);
  // Each name would hold every node of the bar if its rest were read as cards.
  std::string inject = "\n*BOUNDARY\nNall, 1, 3\r\n*NSET, NSET=X\r1";
  for (int i = 0; i < 1500; ++i) inject += "\xc3\xa9";
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume), load(4, &mesh, KMDataElem_Face), fixed(3, &mesh, KMDataElem_Node),
      body(8, &mesh, KMDataElem_Volume), target(7, &mesh, KMDataElem_Face), master(-7, &mesh, KMDataElem_Face);
  part.add_id(1);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 2);
  load.add_id(2);
  load.is_surface = true;
  for (int n = 1; n <= 4; ++n) fixed.add_id(n);
  body.add_id(1);
  target.add_id(2);
  master.add_id(3);
  load.set_group_type(GUIGroupBoundary);
  fixed.set_group_type(GUIGroupBoundary);
  body.set_group_type(GUIGroupBodyCondition);
  target.set_group_type(GUIGroupContactTarget);
  master.set_group_type(GUIGroupContactMaster);
  int k = 0;
  for (KMESHDataGroup* g : {&part, &load, &fixed, &body, &target, &master}) g->set_internal_name(("G" + std::to_string(++k) + inject).c_str());
  DriverAbaqusKMDataWriteMesh writer;
  writer.set_file_name(path("names.inp"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&part);
  writer.add_mesh_contact_group(&target);
  writer.add_mesh_contact_group(&master);
  writer.add_mesh_bc_group(&load);
  writer.add_mesh_bc_group(&fixed);
  writer.add_mesh_bodyc_group(&body);
  EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("names.inp"));
  EXPECT_EQ(text.find('\r'), std::string::npos);
  std::istringstream in(text);
  std::string line;
  int comments = 0;
  while (std::getline(in, line)) {
    EXPECT_LE(line.size(), 256u) << line;
    EXPECT_NE(static_cast<unsigned char>(line.back()), 0xc3) << line;
    EXPECT_NE(line.rfind("*BOUNDARY", 0), 0u) << text;
    EXPECT_NE(line.rfind("Nall, 1, 3", 0), 0u) << text;
    EXPECT_NE(line.rfind("*NSET,_NSET=X", 0), 0u) << text;
    EXPECT_NE(line.rfind("Nall,_1,_3", 0), 0u) << text;
    if (line.find("_*BOUNDARY_Nall,_1,_3__*NSET,_NSET=X_1") != std::string::npos) {
      EXPECT_EQ(line.rfind("** ", 0), 0u) << line;
      ++comments;
    }
  }
  EXPECT_EQ(comments, 3 + 2 + 2) << text;  // three for the part, the contacts, the boundary conditions

  // CalculiX sees only the cards we wrote: the bottom held, the top loaded.
  const std::string surface = "ID_4_S" + std::to_string(writer.abaqus_face(1, 2));
  const std::string dat = ccx("namedeck", "*INCLUDE, INPUT=names.inp\n*MATERIAL, NAME=ID_2\n*ELASTIC\n210000., 0.3\n"
                                       "*STEP\n*STATIC\n*BOUNDARY\nID_3, 1, 3\n*DSLOAD\n" + surface +
                                       ", P, 2.5\n*NODE PRINT, NSET=ID_3, TOTALS=ONLY\nRF\n*END STEP\n");
  const std::vector<double> f = totalForce(dat);
  ASSERT_EQ(f.size(), 3u) << dat;
  EXPECT_NEAR(f[2], 2.5, 1e-9) << dat;
}

// A group name read from a file of another encoding (a Latin-1 "caf\xe9" of a UNV file) holds
// bytes that are no UTF-8: in a comment line they made meshio refuse the whole file ("'utf-8'
// codec can't decode"). Each such byte goes into the comment as an underscore, the characters
// of the name as they are.
TEST(AbaqusDriver, GroupNamesOfNoUtf8LeaveTheFileReadableByMeshio) {
  KMESHDataMesh mesh(1, true);
  twoTetrahedra(mesh);
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume), fixed(3, &mesh, KMDataElem_Node);
  part.add_id(1);
  part.add_id(2);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 2);
  part.set_internal_name("caf\xe9 \xc3\xa9t\xc3\xa9");
  for (int n = 1; n <= 3; ++n) fixed.add_id(n);
  fixed.set_group_type(GUIGroupBoundary);
  fixed.set_internal_name("\x80" "fixed");
  DriverAbaqusKMDataWriteMesh writer;
  writer.set_file_name(path("latin1.inp"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&part);
  writer.add_mesh_bc_group(&fixed);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("latin1.inp"));
  EXPECT_NE(text.find("** Section Group - caf__\xc3\xa9t\xc3\xa9\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n** _fixed\n"), std::string::npos) << text;
  const DriverTest::Run r = peer({"meshio", path("latin1.inp"), "abaqus"});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_NE(r.out.find("points|5\n"), std::string::npos) << r.out;
}

// A deck that left out the elements it has no element for would solve a structure with holes:
// it is refused, naming the part and the kinds, and the file written before stays as it was.
// Primary particles (balls) are no structure: they are left out without a refusal, and named
// with their parts and counts.
TEST(AbaqusDriver, ElementsWithoutACalculixElementRefuseTheDeck) {
  {
    KMESHDataMesh mesh(1, true);
    buildAllKinds(mesh);
    makeSolid(mesh);
    DriverAbaqusKMDataWriteMesh writer;
    std::remove(path("allkinds.inp").c_str());
    writer.set_file_name(path("allkinds.inp"));
    writer.set_mesh(&mesh);
    EXPECT_EQ(writer.Execute(false), TRANSFER_FAIL);
    const std::string messages = writer.get_mesh_error()->comment;
    for (const char* kind : {"the mesh holds", "1 5-node pyramid(s)", "1 13-node pyramid(s)", "polyhedron(s)", "polygon(s)",
                             "which the deck has no element for"})
      EXPECT_NE(messages.find(kind), std::string::npos) << kind << "\n" << messages;
    EXPECT_FALSE(fileExists(path("allkinds.inp")));
  }

  // Part "Block": a hexahedron, a 13-node pyramid and a 5-node pyramid on the hexahedron's top;
  // part "Duct": a 10-node tetrahedron of a fluid; part "Dust": a particle.
  const double c[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
  struct Case {
    const char* what;
    bool pyramids, fluid, ball;
    TransferStatus status;
    const char* message;
  };
  const Case cases[] = {
      {"hexahedron only", false, false, false, TRANSFER_OK, ""},
      {"pyramids", true, false, false, TRANSFER_FAIL,
       "Abaqus export: cannot write the deck: the part \"Block\" holds 1 13-node pyramid(s), 1 5-node pyramid(s), which the "
       "deck has no element for"},
      {"fluid tet10", false, true, false, TRANSFER_FAIL,
       "Abaqus export: cannot write the deck: the part \"Duct\" holds 1 fluid 10-node tetrahedron(s), which the "
       "deck has no element for"},
      {"particles", false, false, true, TRANSFER_WARN_SKIPPED,
       "Abaqus export: the part \"Dust\" holds 2 ball(s); the mesh holds 1 ball(s), which have no element in the deck and "
       "were not written"},
  };
  for (const Case& k : cases) {
    KMESHDataMesh mesh(1, true);
    for (int i = 0; i < 8; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], i + 1);
    mesh.add_volume_and_id(1, 2, 3, 4, 5, 6, 7, 8, 1);
    KMESHDataGroup block(1, &mesh, KMDataElem_Volume), duct(2, &mesh, KMDataElem_Volume), dust(3, &mesh, KMDataElem_Ball);
    block.setPartTopoMatInfo(GUIGroupMaterial, 11, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
    block.set_internal_name("Block");
    block.add_id(1);
    duct.setPartTopoMatInfo(GUIGroupMaterial, 12, KMDataElem_Volume, kvMsh::MeshTopoFluid3d, 1);
    duct.set_internal_name("Duct");
    dust.setPartTopoMatInfo(GUIGroupMaterial, 13, KMDataElem_Ball, kvMsh::MeshTopoSolid, 1);
    dust.set_internal_name("Dust");
    if (k.pyramids) {
      mesh.add_node_and_id(0.5, 0.5, 2, 9);
      for (int i = 0; i < 8; ++i) mesh.add_node_and_id(i, 5, 5, 20 + i);
      mesh.add_volume_and_id(5, 6, 7, 8, 9, 20, 21, 22, 23, 24, 25, 26, 27, 2);
      mesh.add_volume_and_id(5, 8, 7, 6, 9, 3);
      block.add_id(2);
      block.add_id(3);
    }
    if (k.fluid) {
      for (int i = 0; i < 10; ++i) mesh.add_node_and_id(3 + (i == 1) + 0.5 * (i == 4), 3 + (i == 2), 3 + (i == 3), 30 + i);
      mesh.add_volume_and_id(30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 4);
      duct.add_id(4);
    }
    std::vector<KMDataBall*> balls;
    if (k.ball) {
      // Two balls of the part and one of no part; a ball that is no primary element is not named.
      for (int b = 0; b < 4; ++b) {
        mesh.add_node_and_id(7 + b, 7, 7, 50 + b);
        balls.push_back(mesh.add_ball_and_id(50 + b, 5 + b));
      }
      dust.add_id(5);
      dust.add_id(6);
    }
    makeSolid(mesh);
    for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
      const KMDataMeshElem* e = it->next();
      const bool inDuct = e->get_id() == 4, inDust = e->get_id() == 5;
      e->set_component_id(inDuct ? 12 : inDust ? 13 : 11);
      if (inDuct) e->set_elem_group(kvMsh::CcxGroupFluid);
    }
    for (std::size_t b = 0; b < balls.size(); ++b) {
      balls[b]->set_component_id(b < 2 ? 13 : 0);
      balls[b]->setPrimary(b != 3);
    }
    const std::string file = path("refusal.inp");
    writeFile(file, "earlier deck\n");
    DriverAbaqusKMDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(&block);
    writer.add_mesh_mat_group(&duct);
    writer.add_mesh_mat_group(&dust);
    EXPECT_EQ(writer.Execute(false), k.status) << k.what;
    const std::string messages = writer.get_mesh_error()->comment;
    if (k.status == TRANSFER_FAIL) {
      EXPECT_EQ(messages, k.message) << k.what;
      EXPECT_EQ(readFile(file), "earlier deck\n") << k.what;
      continue;
    }
    EXPECT_EQ(messages, k.message) << k.what;
    const std::string text = readFile(file);
    EXPECT_NE(text.find("*ELEMENT, TYPE=C3D8, ELSET=Eall\n         1,"), std::string::npos) << k.what << text;
    // The hexahedron is the deck's one element.
    EXPECT_EQ(text.find("*ELEMENT"), text.rfind("*ELEMENT")) << k.what << text;
  }
}

// A 15-node wedge of a heat-transfer part is a DC3D15 element. Temperatures held on its two
// triangles at T = d.x (d the direction of its vertical edges) leave no heat crossing its
// sides: CalculiX gives its vertical mid-edge nodes d.x as well.
TEST(AbaqusDriver, HeatTransferWedgeOf15NodesSolvesInCalculix) {
  KMESHDataMesh mesh(1, true);
  int wedge = 0;
  for (const FixtureElement& x : buildAllKinds(mesh, false))
    if (x.shape == KMDataNodeOrder::Penta15) wedge = x.id;
  ASSERT_NE(wedge, 0);
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    const_cast<KMDataMeshElem*>(e)->setPrimary(e->get_id() == wedge);
    e->set_elem_group(kvMsh::CcxGroupHeatTransfer);
  }
  DriverAbaqusKMDataWriteMesh writer;
  writer.set_file_name(path("heatwedge-mesh.inp"));
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  const std::string text = readFile(path("heatwedge-mesh.inp"));
  const std::size_t block = text.find("*ELEMENT, TYPE=DC3D15, ELSET=Eall\n");
  ASSERT_NE(block, std::string::npos) << text;
  std::string row = text.substr(text.find('\n', block) + 1);
  row = row.substr(0, row.find('\n'));
  std::replace(row.begin(), row.end(), ',', ' ');
  std::istringstream in(row);
  int id = 0;
  std::vector<int> n(15);
  in >> id;
  for (int& k : n) in >> k;
  ASSERT_TRUE(bool(in)) << row;
  EXPECT_EQ(id, wedge);
  auto at = [&](int node) {
    const KMDataMeshNode* p = mesh.look_for_node(node);
    return std::array<double, 3>{p->X(), p->Y(), p->Z()};
  };
  const std::array<double, 3> a = at(n[0]), b = at(n[3]);
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  auto field = [&](int node) {
    const std::array<double, 3> p = at(node);
    return 100.0 * (d[0] * p[0] + d[1] * p[1] + d[2] * p[2]);
  };
  std::ostringstream deck;
  deck.precision(17);
  deck << "*INCLUDE, INPUT=heatwedge-mesh.inp\n*MATERIAL, NAME=M\n*CONDUCTIVITY\n50.\n"
          "*SOLID SECTION, ELSET=Eall, MATERIAL=M\n*NSET, NSET=MID\n" << n[12] << ", " << n[13] << ", " << n[14]
       << "\n*STEP\n*HEAT TRANSFER, STEADY STATE\n*BOUNDARY\n";
  for (int k = 0; k < 12; ++k) deck << n[std::size_t(k)] << ", 11, 11, " << field(n[std::size_t(k)]) << "\n";
  deck << "*NODE PRINT, NSET=MID\nNT\n*END STEP\n";
  const std::string dat = ccx("heatwedge", deck.str());
  std::istringstream t(dat.substr(dat.find("temperatures")));
  std::string line;
  std::getline(t, line);
  int checked = 0, node;
  double value;
  while (t >> node >> value) {
    EXPECT_NEAR(value, field(node), 1e-6 * (1 + std::abs(field(node)))) << node;
    ++checked;
  }
  EXPECT_EQ(checked, 3) << dat;
}

// A body-condition group may be declared of faces or edges (a mesh object's group of a shell's
// faces or a beam's edges); the deck loads it by its element set ("ID_<id>", *DLOAD ... GRAV),
// which was written for groups declared of volumes only, and ccx stopped on the missing set. A
// plate of two shells under gravity by its set now weighs what it weighs under gravity on Eall,
// and a beam group's set holds its beams.
TEST(AbaqusDriver, BodyConditionsOnShellsAndBeamsAreElementSets) {
  KMESHDataMesh mesh(1, true);
  const double c[7][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}};
  for (int i = 0; i < 7; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], i + 1);
  mesh.add_face_and_id(1, 2, 5, 4, 1);
  mesh.add_face_and_id(2, 3, 6, 5, 2);
  mesh.add_edge_and_id(3, 7, 3);
  makeSolid(mesh);
  KMESHDataGroup part(1, &mesh, KMDataElem_Face), gravity(6, &mesh, KMDataElem_Face), beamLoad(7, &mesh, KMDataElem_Edge);
  for (int e : {1, 2}) part.add_id(e), gravity.add_id(e);
  beamLoad.add_id(3);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Face, kvMsh::MeshTopoShell, 2);
  part.set_shell_properties(0, {0.01}, 5);
  gravity.set_group_type(GUIGroupBodyCondition);
  beamLoad.set_group_type(GUIGroupBodyCondition);
  DriverAbaqusKMDataWriteMesh writer;
  writer.set_file_name(path("heavy-plate.inp"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&part);
  writer.add_mesh_bodyc_group(&gravity);
  writer.add_mesh_bodyc_group(&beamLoad);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  const std::string text = readFile(path("heavy-plate.inp"));
  EXPECT_NE(text.find("*ELSET, ELSET=ID_6\n         1,          2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("*ELSET, ELSET=ID_7\n         3\n"), std::string::npos) << text;

  // The shells alone go to ccx (the beam would need a section of its own).
  std::string shells;
  std::istringstream in(text);
  bool keep = true;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("*", 0) == 0 && line.rfind("**", 0) != 0)
      keep = line.find("TYPE=B31") == std::string::npos && line.find("ELSET=ID_7") == std::string::npos;
    if (keep) shells += line + "\n";
  }
  writeFile(path("heavy-plate-shells.inp"), shells);
  // The plate clamped along x = 0 carries its weight by that edge: the load on the part's set
  // is the load on every element of the file.
  const auto clampForce = [](const std::string& job, const std::string& set) {
    const std::string dat = ccx(job, "*INCLUDE, INPUT=heavy-plate-shells.inp\n*MATERIAL, NAME=ID_2\n*ELASTIC\n2.1e11, 0.3\n"
                                     "*DENSITY\n7800.\n*NSET, NSET=ROOT\n1, 4\n*STEP\n*STATIC\n*BOUNDARY\nROOT, 1, 6\n"
                                     "*DLOAD\n" + set + ", GRAV, 9.81, 0., 0., -1.\n*NODE PRINT, NSET=ROOT, TOTALS=ONLY\nRF\n"
                                     "*END STEP\n");
    const std::vector<double> f = totalForce(dat);
    EXPECT_EQ(f.size(), 3u) << dat;
    return f.size() == 3 ? f[2] : 0.0;
  };
  const double ours = clampForce("shell-gravity", "ID_6"), all = clampForce("shell-gravity-all", "Eall");
  EXPECT_GT(all, 100.0);
  EXPECT_NEAR(ours, all, 1e-9 * all);
}

// ccx expands shells and beams into solids of their section: each expanded element's volume is
// the shell's area times its thickness, the beam's length times its section, which a wrong
// corner or medium node would change (the fixture's elements are skewed by a general map).
TEST(AbaqusDriver, CalculixExpandsEveryShellAndBeamToItsExactVolume) {
  KMESHDataMesh mesh(1, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  makeSolid(mesh);
  std::string shells, beams;
  for (const FixtureElement& x : all) {
    if (x.dim == 3) const_cast<KMDataMeshElem*>(mesh.look_for_element(x.id))->setPrimary(false);
    if (x.dim == 2) shells += std::to_string(x.id) + "\n";
    if (x.dim == 1) beams += std::to_string(x.id) + "\n";
  }
  DriverAbaqusKMDataWriteMesh writer;
  writer.set_file_name(path("shells-beams.inp"));
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  const double t = 0.01, w = 0.02, h = 0.03;
  const std::string dat = ccx("expanded", "*INCLUDE, INPUT=shells-beams.inp\n*ELSET, ELSET=SH\n" + shells +
                                                  "*ELSET, ELSET=BM\n" + beams +
                                                  "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n"
                                                  "*SHELL SECTION, ELSET=SH, MATERIAL=STEEL\n0.01\n"
                                                  "*BEAM SECTION, ELSET=BM, MATERIAL=STEEL, SECTION=RECT\n0.02, 0.03\n0., 0., 1.\n"
                                                  "*STEP\n*STATIC\n*BOUNDARY\nNall, 1, 6\n*EL PRINT, ELSET=Eall\nEVOL\n*END STEP\n");
  std::map<int, double> evol;
  std::istringstream d(dat.substr(std::min(dat.size(), dat.find("volume"))));
  std::string line;
  std::getline(d, line);
  int id;
  double v;
  while (d >> id >> v) evol[id] = v;
  int checked = 0;
  for (const FixtureElement& x : all) {
    if (x.dim == 3) continue;
    ASSERT_TRUE(evol.count(x.id)) << x.kind << "\n" << dat;
    const double exact = x.measure * (x.dim == 2 ? t : w * h);
    EXPECT_NEAR(evol[x.id], exact, 1e-6 * exact) << x.kind;
    ++checked;
  }
  EXPECT_EQ(checked, 6);
}

// The set Nall of every node: one GENERATE range when the ids run without a gap, the ids
// themselves otherwise. Its several GENERATE ranges were valid input for ccx, but meshio reads
// a GENERATE set of one range only and refused every file of a mesh whose node ids have gaps
// ("Couldn't read file ... as abaqus"). ccx and meshio read both forms with every node in Nall.
TEST(AbaqusDriver, NallHoldsEveryNodeForCalculixAndMeshio) {
  for (const bool gaps : {false, true}) {
    SCOPED_TRACE(gaps ? "ids with gaps" : "ids without gaps");
    KMESHDataMesh mesh(1, true);
    const double c[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    const int ids[5] = {1, 2, 3, gaps ? 7 : 4, gaps ? 12 : 5};
    for (int i = 0; i < 5; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], ids[i]);
    mesh.add_volume_and_id(ids[0], ids[2], ids[1], ids[3], 1);
    mesh.add_volume_and_id(ids[1], ids[3], ids[2], ids[4], 2);
    makeSolid(mesh);
    DriverAbaqusKMDataWriteMesh writer;
    writer.set_file_name(path("nall.inp"));
    writer.set_mesh(&mesh);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
    const std::string text = readFile(path("nall.inp"));
    EXPECT_EQ(text.find("*NSET, NSET=Nall, GENERATE\n         1, 5, 1\n") != std::string::npos, !gaps) << text;
    const DriverTest::Run r = peer({"meshio", path("nall.inp"), "abaqus"});
    ASSERT_TRUE(r.ok) << r.err << text;
    EXPECT_NE(r.out.find("pointset|Nall|5\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("points|5\n"), std::string::npos) << r.out;
    const std::string dat = ccx("nall-job", "*INCLUDE, INPUT=nall.inp\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n"
                                        "*SOLID SECTION, ELSET=Eall, MATERIAL=STEEL\n*STEP\n*STATIC\n*BOUNDARY\nNall, 1, 3\n"
                                        "*NODE PRINT, NSET=Nall\nU\n*END STEP\n");
    std::istringstream d(dat.substr(std::min(dat.size(), dat.find("displacements"))));
    std::string line;
    std::getline(d, line);
    std::set<int> printed;
    int node;
    double ux, uy, uz;
    while (d >> node >> ux >> uy >> uz) printed.insert(node);
    EXPECT_EQ(printed, std::set<int>(ids, ids + 5)) << dat;
  }
}

namespace {

// A straight member of `count` elements from the origin along `axis` (0 x, 1 y, 2 z), 1000 long,
// of 3-node edges when quadratic, its nodes from `firstNode` on, its elements from `firstElement`
// on; its material group of the topology and the section values (a direction, A, Ixx, Iyy, J).
struct Member {
  int root = 0, tip = 0;
};
Member addMember(KMESHDataMesh& mesh, KMESHDataGroup& group, int axis, bool quadratic, int firstNode, int firstElement,
                 kvMsh::MeshTopoType topo, const std::vector<double>& section, unsigned partId) {
  const int count = 10, steps = quadratic ? 2 * count : count;
  for (int i = 0; i <= steps; ++i) {
    double c[3] = {0, 0, 0};
    c[axis] = 1000.0 * i / steps;
    mesh.add_node_and_id(c[0], c[1], c[2], firstNode + i);
  }
  for (int e = 0; e < count; ++e) {
    const KMDataMeshElem* made =
        quadratic ? mesh.add_edge_and_id(firstNode + 2 * e, firstNode + 2 * e + 2, firstNode + 2 * e + 1, firstElement + e)
                  : mesh.add_edge_and_id(firstNode + e, firstNode + e + 1, firstElement + e);
    made->set_elem_group(topo == kvMsh::MeshTopoTruss ? kvMsh::CcxGroupTruss : kvMsh::CcxGroupBeam);
    const_cast<KMDataMeshElem*>(made)->setPrimary(true);
    group.add_id(firstElement + e);
  }
  group.setPartTopoMatInfo(GUIGroupMaterial, partId, KMDataElem_Edge, topo, 2);
  group.set_cross_section_properties(section);
  return {firstNode, firstNode + steps};
}

// The displacement of `node` in ccx's .dat text of a U print (NaN when it is not there).
double displacement(const std::string& dat, int node, int dof) {
  std::istringstream in(dat.substr(std::min(dat.size(), dat.find("displacements"))));
  for (std::string line; std::getline(in, line);) {
    std::istringstream row(line);
    int id = 0;
    double u[3];
    if (row >> id >> u[0] >> u[1] >> u[2] && id == node) return u[dof - 1];
  }
  return std::nan("");
}

}  // namespace

// A beam or truss part's section card was "*BEAM SECTION" with its set and material alone, which
// ccx refuses (its beams have no thickness). A beam of a rectangle or a round bar now goes in as
// ccx's rectangle or ellipse with its 1-direction (the section's, or x where the beam runs along
// it), a truss as a solid section of its area: cantilevers of B31 and B32 bend under a tip load
// as P L^3 / (3 E I) says, across either axis of the section, and a bar pulled along its axis
// stretches by P L / (E A). A part whose section ccx has no card for (a round bar on 2-node
// beams among them), or that has no section, is left out with a warning, and the rest of the
// file is read and solved.
TEST(AbaqusDriver, BeamAndTrussSectionsBendAndStretchInCalculixAsTheirValuesSay) {
  if (!std::ifstream("/usr/bin/ccx")) GTEST_SKIP() << "no /usr/bin/ccx";
  const double E = 210000.0, P = 100.0, L = 1000.0;
  const double B = 20.0, H = 40.0, d = 20.0;
  const std::vector<double> rect = {0, 0, 1, B * H, B * H * H * H / 12, H * B * B * B / 12, 0};
  // The section tool's values, of its pi.
  const double pi = 3.14159265, Iround = pi * d * d * d * d / 64;
  const std::vector<double> round = {0, 0, 1, pi * d * d / 4, Iround, Iround, 2 * Iround};
  const struct Case {
    const char* what;
    int axis;
    bool quadratic;
    kvMsh::MeshTopoType topo;
    std::vector<double> section;
    int dof;          // of the tip load
    double expected;  // tip displacement along it
    const char* card;  // after the set and material
    std::vector<std::vector<double>> lines;
  } cases[] = {
      // Along x the 1-direction is z, the section's x axis: a load along z bends it about y.
      {"B32 rectangle along x, load along z", 0, true, kvMsh::MeshTopoBeam, rect, 3, P * L * L * L / (3 * E * rect[5]),
       ", SECTION=RECT", {{B, H}, {0, 0, 1}}},
      {"B32 rectangle along x, load along y", 0, true, kvMsh::MeshTopoBeam, rect, 2, P * L * L * L / (3 * E * rect[4]),
       ", SECTION=RECT", {{B, H}, {0, 0, 1}}},
      // Along z the 1-direction is x.
      {"B31 rectangle along z, load along x", 2, false, kvMsh::MeshTopoBeam, rect, 1, P * L * L * L / (3 * E * rect[5]),
       ", SECTION=RECT", {{B, H}, {1, 0, 0}}},
      {"B31 rectangle along z, load along y", 2, false, kvMsh::MeshTopoBeam, rect, 2, P * L * L * L / (3 * E * rect[4]),
       ", SECTION=RECT", {{B, H}, {1, 0, 0}}},
      {"B32 round bar along y, load along x", 1, true, kvMsh::MeshTopoBeam, round, 1, P * L * L * L / (3 * E * Iround),
       ", SECTION=CIRC", {{d, d}, {0, 0, 1}}},
      {"T3D2 bar along x, pulled", 0, false, kvMsh::MeshTopoTruss, rect, 1, P * L / (E * B * H), "", {{B * H}}},
      {"T3D2 bar along z, pulled", 2, false, kvMsh::MeshTopoTruss, round, 3, P * L / (E * round[3]), "", {{round[3]}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KMESHDataMesh mesh(1, true);
    KMESHDataGroup part(1, &mesh, KMDataElem_Edge);
    const Member m = addMember(mesh, part, c.axis, c.quadratic, 1, 1, c.topo, c.section, 1);
    // Beams of the I shape, round bars on 2-node beams (ccx: "a linear beam element with
    // circular cross section") and trusses of no area have no card: left out.
    KMESHDataGroup ibeam(2, &mesh, KMDataElem_Edge), bare(3, &mesh, KMDataElem_Edge), rod(4, &mesh, KMDataElem_Edge);
    addMember(mesh, ibeam, (c.axis + 1) % 3, false, 101, 1001, kvMsh::MeshTopoBeam, {0, 0, 1, 1500, 1012500, 212500, 50000}, 5);
    addMember(mesh, bare, (c.axis + 2) % 3, false, 201, 2001, kvMsh::MeshTopoTruss, {0, 0, 1, 0, 0, 0, 0}, 6);
    addMember(mesh, rod, (c.axis + 1) % 3, false, 301, 3001, kvMsh::MeshTopoBeam, round, 7);
    ibeam.set_internal_name("I_beam");
    bare.set_internal_name("Bare_bar");
    rod.set_internal_name("Rod");
    DriverAbaqusKMDataWriteMesh writer;
    writer.set_file_name(path("member-mesh.inp"));
    writer.set_mesh(&mesh);
    for (KMESHDataGroup* g : {&part, &ibeam, &bare, &rod}) writer.add_mesh_mat_group(g);
    writer.Execute(false);
    std::string messages;
    for (const std::string& text : writer.get_messages()) messages += text + "\n";
    EXPECT_NE(messages.find("the beam part \"I_beam\" has a cross section that CalculiX has no beam section for"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("the truss part \"Bare_bar\" has no cross-section area; it was left out"), std::string::npos)
        << messages;
    EXPECT_NE(messages.find("the beam part \"Rod\" has a round cross section on 2-node elements"), std::string::npos)
        << messages;
    const std::string text = readFile(path("member-mesh.inp"));
    const std::string card = std::string(c.topo == kvMsh::MeshTopoTruss ? "*SOLID" : "*BEAM") +
                             " SECTION, ELSET=ID_1, MATERIAL=ID_2" + c.card + "\n";
    const std::size_t at = text.find(card);
    ASSERT_NE(at, std::string::npos) << text;
    std::istringstream data(text.substr(at + card.size()));
    for (const std::vector<double>& expected : c.lines) {
      std::string line;
      std::getline(data, line);
      std::vector<double> values;
      for (std::size_t from = 0; from < line.size();) {
        std::size_t comma = std::min(line.find(',', from), line.size());
        values.push_back(std::stod(line.substr(from, comma - from)));
        from = comma + 1;
      }
      ASSERT_EQ(values.size(), expected.size()) << line;
      for (std::size_t k = 0; k < values.size(); ++k) EXPECT_NEAR(values[k], expected[k], 1e-8 * (1 + expected[k])) << line;
    }
    EXPECT_EQ(text.find("ID_5"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n      1001, "), std::string::npos) << text;
    EXPECT_EQ(text.find("\n      2001, "), std::string::npos) << text;
    EXPECT_EQ(text.find("\n      3001, "), std::string::npos) << text;
    // ccx's 2-node truss has no stiffness across itself.
    const std::string held = c.topo == kvMsh::MeshTopoTruss ? "*BOUNDARY\n" + std::to_string(m.root) +
                                                                  ", 1, 3\nNall, " + std::to_string(c.dof % 3 + 1) +
                                                                  "\nNall, " + std::to_string((c.dof + 1) % 3 + 1) + "\n"
                                                            : "*BOUNDARY\n" + std::to_string(m.root) + ", 1, 6\n";
    const std::string dat = ccx("member", "*INCLUDE, INPUT=member-mesh.inp\n*MATERIAL, NAME=ID_2\n*ELASTIC\n210000., 0.3\n" +
                                              held + "*STEP\n*STATIC\n*CLOAD\n" + std::to_string(m.tip) + ", " +
                                              std::to_string(c.dof) + ", 100.\n*NODE PRINT, NSET=Nall\nU\n*END STEP\n");
    // ccx expands beams into 20-node solids: within 2.5 % of slender-beam theory.
    EXPECT_NEAR(displacement(dat, m.tip, c.dof), c.expected, 0.025 * c.expected) << dat.substr(0, 400);
  }
}

// A frame of one beam part with members along each of x, y and z has no axis across all of
// them, and its deck was refused. A round bar or a square bends alike across every direction:
// its section now takes a diagonal across every member, and each member, clamped at its root and
// loaded across at its tip, bends by P L^3 / (3 E I) in ccx. A rectangle of unequal sides has an
// orientation that no such choice may turn, and its frame is still refused, naming the part.
TEST(AbaqusDriver, AFrameAlongEachAxisOfARoundOrSquareSectionBendsInCalculix) {
  if (!std::ifstream("/usr/bin/ccx")) GTEST_SKIP() << "no /usr/bin/ccx";
  const double E = 210000.0, P = 100.0, L = 1000.0, a = 30.0, d = 20.0;
  const double pi = 3.14159265, Iround = pi * d * d * d * d / 64, Isquare = a * a * a * a / 12;
  const struct Case {
    const char* what;
    bool quadratic;
    std::vector<double> section;
    double I;  // 0: refused
  } cases[] = {
      {"B32 round bars", true, {0, 0, 1, pi * d * d / 4, Iround, Iround, 2 * Iround}, Iround},
      {"B31 squares", false, {0, 0, 1, a * a, Isquare, Isquare, 0.141 * a * a * a * a}, Isquare},
      {"B32 rectangles 20 x 40", true, {0, 0, 1, 800, 20 * 40 * 40 * 40 / 12.0, 40 * 20 * 20 * 20 / 12.0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KMESHDataMesh mesh(1, true);
    KMESHDataGroup frame(1, &mesh, KMDataElem_Edge);
    frame.set_internal_name("Frame");
    std::vector<Member> members;
    for (int axis = 0; axis < 3; ++axis)
      members.push_back(
          addMember(mesh, frame, axis, c.quadratic, 1 + 100 * axis, 1 + 100 * axis, kvMsh::MeshTopoBeam, c.section, 1));
    DriverAbaqusKMDataWriteMesh writer;
    writer.set_file_name(path("frame-mesh.inp"));
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(&frame);
    const int status = writer.Execute(false);
    if (c.I == 0) {
      EXPECT_NE(status, TRANSFER_OK);
      EXPECT_NE(writer.get_mesh_error()->comment.find("the beam part \"Frame\" has elements along its section's direction"),
                std::string::npos)
          << writer.get_mesh_error()->comment;
      continue;
    }
    ASSERT_EQ(status, TRANSFER_OK) << writer.get_mesh_error()->comment;
    std::string held = "*BOUNDARY\n", loads = "*CLOAD\n";
    for (int axis = 0; axis < 3; ++axis) {
      held += std::to_string(members[axis].root) + ", 1, 6\n";
      loads += std::to_string(members[axis].tip) + ", " + std::to_string((axis + 1) % 3 + 1) + ", 100.\n";
    }
    const std::string dat = ccx("frame", "*INCLUDE, INPUT=frame-mesh.inp\n*MATERIAL, NAME=ID_2\n*ELASTIC\n210000., 0.3\n" +
                                             held + "*STEP\n*STATIC\n" + loads + "*NODE PRINT, NSET=Nall\nU\n*END STEP\n");
    const double expected = P * L * L * L / (3 * E * c.I);
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(displacement(dat, members[axis].tip, (axis + 1) % 3 + 1), expected, 0.025 * expected)
          << "member along axis " << axis << "\n"
          << dat.substr(0, 400);
  }
}

// A part of a kind that has no section card in the deck (a layered shell) refuses the deck, and
// the file on disk stays as it was: written, its section line had no kind ("* SECTION"), which
// ccx cannot read, leaving the part's shells without a thickness. The kinds that have a card
// still write it, for ccx to solve.
TEST(AbaqusDriver, APartOfAKindWithoutASectionRefusesTheDeck) {
  const struct {
    kvMsh::MeshTopoType topo;
    const char* card;  // empty: refused
  } cases[] = {
      {kvMsh::MeshTopoMlShell, ""},
      {kvMsh::MeshTopoShell, "*SHELL SECTION, ELSET=ID_1, MATERIAL=ID_2\n"},
      {kvMsh::MeshTopoStlShell, "*SHELL SECTION, ELSET=ID_1, MATERIAL=ID_2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.topo));
    KMESHDataMesh mesh(1, true);
    const double xyz[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i) mesh.add_node_and_id(xyz[i][0], xyz[i][1], xyz[i][2], i + 1);
    mesh.add_face_and_id(1, 2, 3, 4, 1);
    makeSolid(mesh);
    KMESHDataGroup part(1, &mesh, KMDataElem_Face);
    part.add_id(1);
    part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Face, c.topo, 2);
    part.set_shell_properties(0, {0.01}, 5);
    writeFile(path("layered.inp"), "earlier\n");
    DriverAbaqusKMDataWriteMesh writer;
    writer.set_file_name(path("layered.inp"));
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(&part);
    const auto status = writer.Execute(false);
    const std::string text = readFile(path("layered.inp"));
    if (!*c.card) {
      EXPECT_NE(status, TRANSFER_OK);
      EXPECT_EQ(text, "earlier\n");
      std::string messages;
      for (const std::string& m : writer.get_messages()) messages += m + "\n";
      EXPECT_NE(messages.find("layered shell part"), std::string::npos) << messages;
      continue;
    }
    EXPECT_EQ(status, TRANSFER_OK);
    EXPECT_NE(text.find(c.card), std::string::npos) << text;
    EXPECT_EQ(text.find("* SECTION"), std::string::npos) << text;
    const std::string dat = ccx("layered-run", "*INCLUDE, INPUT=layered.inp\n*MATERIAL, NAME=ID_2\n*ELASTIC\n2.1e11, 0.3\n"
                                           "*STEP\n*STATIC\n*BOUNDARY\n1, 1, 6\n4, 1, 6\n*CLOAD\n2, 3, 1.\n"
                                           "*NODE PRINT, NSET=Nall\nU\n*END STEP\n");
    EXPECT_NE(dat.find("displacements"), std::string::npos) << dat;
  }
}

// The sets and the section card of a part go under its part id. Two parts of one id with other
// materials would share one element set, and ccx gives every element of a set the last section
// card on it: the elements of the first part would take the second part's material. Such a
// deck is refused, naming both parts; parts of one id with the same card give ccx the right
// material and are written.
TEST(AbaqusDriver, PartsOfOnePartIdWithOtherSectionsRefuseTheDeck) {
  KMESHDataMesh mesh(1, true);
  twoTetrahedra(mesh);
  struct Case {
    unsigned secondMaterial;
    TransferStatus status;
  };
  for (const Case& k : {Case{2, TRANSFER_FAIL}, Case{1, TRANSFER_OK}}) {
    SCOPED_TRACE(k.secondMaterial);
    KMESHDataGroup steel(10, &mesh, KMDataElem_Volume), copper(11, &mesh, KMDataElem_Volume);
    steel.add_id(1);
    steel.set_internal_name("Steel");
    steel.setPartTopoMatInfo(GUIGroupMaterial, 3, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
    copper.add_id(2);
    copper.set_internal_name("Copper");
    copper.setPartTopoMatInfo(GUIGroupMaterial, 3, KMDataElem_Volume, kvMsh::MeshTopoSolid, k.secondMaterial);
    std::remove(path("onepart-mesh.inp").c_str());
    DriverAbaqusKMDataWriteMesh writer;
    writer.set_file_name(path("onepart-mesh.inp"));
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(&steel);
    writer.add_mesh_mat_group(&copper);
    EXPECT_EQ(writer.Execute(false), k.status);
    if (k.status == TRANSFER_FAIL) {
      const std::string messages = writer.get_mesh_error()->comment;
      EXPECT_NE(messages.find("\"Steel\" and \"Copper\" share the part id 3"), std::string::npos) << messages;
      EXPECT_FALSE(fileExists(path("onepart-mesh.inp")));
      continue;
    }
    // ccx gives each element the density of its own material.
    const std::string dat = ccx("onepart", "*INCLUDE, INPUT=onepart-mesh.inp\n*MATERIAL, NAME=ID_1\n*ELASTIC\n1e5, 0.3\n"
                                           "*DENSITY\n7\n*STEP\n*STATIC\n*BOUNDARY\nNall, 1, 3\n*EL PRINT, ELSET=Eall\n"
                                           "EMAS\n*END STEP\n");
    const std::map<int, double> masses = elementMasses(dat);
    ASSERT_EQ(masses.size(), 2u) << dat;
    EXPECT_EQ(masses.begin()->first, 1) << dat;
    EXPECT_NEAR(masses.begin()->second, 7.0 / 6.0, 1e-5) << dat;
  }
}

// ccx gives an element the last section card of the sets that hold it: an element that two
// parts hold would take the later part's material. It stays in the first part, as the other
// decks keep it, and the later part is named. A later part whose elements all belong to an
// earlier part keeps its node and element sets, empty of elements, and its section card: the
// CalculiX deck names each solid part's set in its body loads beside shells ("ID_<part>, BZ,
// ..."), and ccx stopped on the set the mesh file no longer held.
TEST(AbaqusDriver, AnElementOfTwoPartsTakesTheFirstPartsSection) {
  const struct {
    const char* job;
    std::vector<int> steel, copper;
    double secondDensity;  // of element 2: 7 of steel, 11 of copper
  } cases[] = {{"twoparts", {1}, {1, 2}, 11.0}, {"within", {1, 2}, {2}, 7.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    KMESHDataMesh mesh(1, true);
    twoTetrahedra(mesh);
    KMESHDataGroup steel(10, &mesh, KMDataElem_Volume), copper(11, &mesh, KMDataElem_Volume);
    for (int id : c.steel) steel.add_id(id);
    steel.set_internal_name("Steel");
    steel.setPartTopoMatInfo(GUIGroupMaterial, 3, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
    for (int id : c.copper) copper.add_id(id);
    copper.set_internal_name("Copper");
    copper.setPartTopoMatInfo(GUIGroupMaterial, 4, KMDataElem_Volume, kvMsh::MeshTopoSolid, 2);
    const std::string job = c.job;
    DriverAbaqusKMDataWriteMesh writer;
    writer.set_file_name(path(job + "-mesh.inp"));
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(&steel);
    writer.add_mesh_mat_group(&copper);
    EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
    const std::string messages = writer.get_mesh_error()->comment;
    EXPECT_NE(messages.find("1 element(s) of part \"Copper\""), std::string::npos) << messages;
    // Each element has the density of the one part it is written in.
    const std::string dat = ccx(job, "*INCLUDE, INPUT=" + job + "-mesh.inp\n*MATERIAL, NAME=ID_1\n*ELASTIC\n1e5, 0.3\n"
                                     "*DENSITY\n7\n*MATERIAL, NAME=ID_2\n*ELASTIC\n1e5, 0.3\n*DENSITY\n11\n*STEP\n"
                                     "*STATIC\n*BOUNDARY\nNall, 1, 3\n*DLOAD\nID_3, BZ, -1\nID_4, BZ, -1\n"
                                     "*EL PRINT, ELSET=Eall\nEMAS\n*END STEP\n");
    const std::map<int, double> masses = elementMasses(dat);
    ASSERT_EQ(masses.size(), 2u) << dat;
    EXPECT_NEAR(masses.at(1), 7.0 / 6.0, 1e-5) << dat;
    EXPECT_NEAR(masses.at(2), c.secondDensity / 3.0, 1e-5) << dat;
  }
}
