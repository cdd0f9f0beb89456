#include "../../Driver/tests/DriverTestPrimary.h"
#include "../../Driver/tests/DriverTestSupport.h"
#include "../../DriverISTR/tests/SolverMeshTestSupport.h"

#include "DriverGmshDataWriteMesh.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>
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

// The Code_Aster mesh has no element for a polygon or a polyhedron: where they were left out
// with a warning, the structure had holes. With group-id names the mesh is refused and the file
// written before stays; the plain MSH file still leaves them out with a warning.
TEST(GmshDriver, PolygonsAndPolyhedraRefuseTheCodeAsterMesh) {
  KMESHDataMesh mesh(1, true);
  buildAllKinds(mesh);
  makePrimary(mesh);
  const std::string file = path("aster-holes.msh");
  writeFile(file, "earlier mesh\n");
  DriverGmshDataWriteMesh writer;
  writer.asterNaming = true;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  EXPECT_EQ(writer.Execute(false), TRANSFER_FAIL);
  EXPECT_EQ(writer.get_mesh_error()->comment,
            "Code_Aster export: cannot write the mesh: it holds 2 polygon(s) or polyhedra, which Code_Aster has no "
            "element for");
  EXPECT_EQ(readFile(file), "earlier mesh\n");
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
    EXPECT_NE(text.find("$Elements\n2\n1 4 2 1 1 1 3 2 4\n2 2 2 2 2 1 2 3\n$EndElements\n"), std::string::npos) << text;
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
    EXPECT_NE(text.find("$Elements\n2\n1 4 2 1 1 1 3 2 4\n2 2 2 2 2 1 2 3\n$EndElements\n"), std::string::npos) << text;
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

// MSH 2.2 takes physical tags from 1 on: a group of id -3 (a contact's master side) was named
// under the tag 4294967293 while its cells carried -3, and gmsh found no physical group in the
// file (meshio a name that no cell has); a group of id 0 named the cells of no group. Such a
// group takes a tag of its own, above the ids and processor numbers, under its own name: gmsh
// and meshio find it with its cell.
TEST(GmshDriver, GroupsOfIdsBelowOneKeepTheirCellsForGmshAndMeshio) {
  const char* script = R"PY(
import sys, gmsh, meshio
gmsh.initialize(readConfigFiles=False)
gmsh.option.setNumber('General.Terminal', 0)
gmsh.open(sys.argv[1])
for dim, tag in gmsh.model.getPhysicalGroups():
    n = sum(len(t) for e in gmsh.model.getEntitiesForPhysicalGroup(dim, tag) for t in gmsh.model.mesh.getElements(dim, e)[1])
    print('gmsh|%s|%d|%d' % (gmsh.model.getPhysicalName(dim, tag), dim, n))
gmsh.finalize()
m = meshio.read(sys.argv[1])
dims = {'vertex': 0, 'line': 1, 'triangle': 2, 'tetra': 3}
for name, (tag, dim) in m.field_data.items():
    n = sum(int((t == tag).sum()) for b, t in zip(m.cells, m.cell_data['gmsh:physical']) if dims[b.type] == dim)
    print('meshio|%s|%d|%d' % (name, dim, n))
)PY";
  KMESHDataMesh mesh(1, true);
  example(mesh);  // the volume's processor number is 1
  for (int id : {-3, 0}) {
    for (bool asterNaming : {false, true}) {
      for (bool part : {false, true}) {
        if (part && !asterNaming) continue;  // parts are named in group-id mode only
        SCOPED_TRACE(std::to_string(id) + (asterNaming ? " group-id names" : " plain") + (part ? " part" : " condition"));
        KMESHDataGroup group(id, &mesh, part ? KMDataElem_Volume : KMDataElem_Face);
        group.add_id(part ? 1 : 2);
        group.set_internal_name("Below");
        DriverGmshDataWriteMesh writer;
        writer.asterNaming = asterNaming;
        writer.set_file_name(path("below.msh"));
        writer.set_mesh(&mesh);
        if (part)
          writer.add_mesh_mat_group(&group);
        else
          writer.add_mesh_bc_group(&group);
        ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
        const std::string text = readFile(path("below.msh"));
        const std::string name = asterNaming ? "ID_" + std::to_string(id) : "Below";
        const std::string dim = part ? "3" : "2";
        EXPECT_NE(text.find("$PhysicalNames\n1\n" + dim + " 2 \"" + name + "\"\n"), std::string::npos) << text;
        const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", script, path("below.msh")});
        ASSERT_TRUE(r.ok) << r.err;
        for (const char* peer : {"gmsh", "meshio"})
          EXPECT_NE(r.out.find(std::string(peer) + "|" + name + "|" + dim + "|1\n"), std::string::npos) << peer << "\n" << r.out;
      }
    }
  }
}

// With group-id names (the Code_Aster mesh) the command file gives each part's group ("ID_" and
// the group id) its material: the volumes of a part group carry that group's tag whatever their
// processor number (none here, as the solver meshes give), where they were written with tag 0,
// which names no group, and the part groups were empty. gmsh reads each group's volume back.
TEST(GmshDriver, PartGroupsHoldTheirVolumesWithGroupIdNames) {
  KMESHDataMesh mesh(1, true);
  mesh.add_node_and_id(0, 0, 0, 1);
  mesh.add_node_and_id(1, 0, 0, 2);
  mesh.add_node_and_id(0, 1, 0, 3);
  mesh.add_node_and_id(0, 0, 1, 4);
  mesh.add_node_and_id(0, 0, -1, 5);
  mesh.add_volume_and_id(1, 2, 3, 4, 1);
  mesh.add_volume_and_id(1, 3, 2, 5, 2);
  KMESHDataGroup upper(15, &mesh, KMDataElem_Volume), lower(16, &mesh, KMDataElem_Volume);
  upper.add_id(1);
  lower.add_id(2);
  DriverGmshDataWriteMesh writer;
  writer.asterNaming = true;
  writer.set_file_name(path("parts.msh"));
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&upper);
  writer.add_mesh_mat_group(&lower);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("parts.msh"));
  EXPECT_NE(text.find("$Elements\n2\n1 4 2 15 15 "), std::string::npos) << text;
  EXPECT_NE(text.find("\n2 4 2 16 16 "), std::string::npos) << text;
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c",
                                 "import gmsh,sys\ngmsh.initialize(readConfigFiles=False)\n"
                                 "gmsh.option.setNumber('General.Terminal', 0)\ngmsh.open(sys.argv[1])\n"
                                 "for d, t in gmsh.model.getPhysicalGroups():\n"
                                 "    n = sum(len(gmsh.model.mesh.getElements(d, e)[1][0]) for e in "
                                 "gmsh.model.getEntitiesForPhysicalGroup(d, t))\n"
                                 "    print(gmsh.model.getPhysicalName(d, t), n)",
                                 path("parts.msh")});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_NE(r.out.find("ID_15 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ID_16 1\n"), std::string::npos) << r.out;
}

namespace {

// What gmsh and meshio read of an MSH file: every element (by dimension, or by meshio's cell
// type) with its physical tag and its sorted node numbers, and the physical groups of gmsh
// with the elements of their entities.
const char* kReadBack = R"PY(
import sys, gmsh, meshio
gmsh.initialize(readConfigFiles=False)
gmsh.option.setNumber('General.Terminal', 0)
gmsh.open(sys.argv[1])
for dim in (1, 2, 3):
    types, tags, nodes = gmsh.model.mesh.getElements(dim)
    for t, tg, nd in zip(types, tags, nodes):
        n = len(nd) // len(tg)
        for k in range(len(tg)):
            print('all|%d|%s' % (dim, ','.join(str(int(x)) for x in sorted(nd[k * n:(k + 1) * n]))))
for dim, tag in gmsh.model.getPhysicalGroups():
    name = gmsh.model.getPhysicalName(dim, tag)
    for e in gmsh.model.getEntitiesForPhysicalGroup(dim, tag):
        types, tags, nodes = gmsh.model.mesh.getElements(dim, e)
        for t, tg, nd in zip(types, tags, nodes):
            n = len(nd) // len(tg)
            for k in range(len(tg)):
                print('group|%s|%s' % (name, ','.join(str(int(x)) for x in sorted(nd[k * n:(k + 1) * n]))))
gmsh.finalize()
m = meshio.read(sys.argv[1], file_format='gmsh')
for b, phys in zip(m.cells, m.cell_data['gmsh:physical']):
    for c, p in zip(b.data, phys):
        print('meshio|%s|%d|%s' % (b.type, p, ','.join(str(int(x) + 1) for x in sorted(c))))
)PY";

std::string nodeList(const KMDataMeshElem* e) {
  std::vector<int> ids;
  for (int k = 0; k < e->get_number_of_nodes(); ++k) ids.push_back(int(e->get_mesh_node(k)->get_id()));
  std::sort(ids.begin(), ids.end());
  std::string text;
  for (int id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}
}  // namespace

// Every element is written once: the primary elements, and the members of the face and edge
// groups with their group's physical tag (members that are not primary too). gmsh's groups
// hold exactly their members, and meshio reads exactly the elements of the mesh.
TEST(GmshDriver, EveryElementOnceWithItsGroupsTag) {
  KMESHDataMesh mesh(1, true);
  const double xyz[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (int k = 0; k < 5; ++k) mesh.add_node_and_id(xyz[k][0], xyz[k][1], xyz[k][2], k + 1);
  mesh.add_volume_and_id(1, 2, 3, 4, 1)->set_processor_id(1);
  mesh.add_volume_and_id(2, 3, 4, 5, 2)->set_processor_id(1);
  auto primary = [](const KMDataMeshElem* e) {
    const_cast<KMDataMeshElem*>(e)->setPrimary(true);
    return e;
  };
  const KMDataMeshElem* f10 = primary(mesh.add_face_and_id(1, 2, 3, 10));
  const KMDataMeshElem* f11 = primary(mesh.add_face_and_id(1, 2, 4, 11));
  const KMDataMeshElem* f12 = primary(mesh.add_face_and_id(1, 3, 4, 12));
  const KMDataMeshElem* f13 = mesh.add_face_and_id(2, 3, 4, 13);  // a boundary face only
  const KMDataMeshElem* e20 = mesh.add_edge_and_id(1, 2, 20);
  const KMDataMeshElem* e21 = primary(mesh.add_edge_and_id(1, 3, 21));
  KMESHDataGroup fixed(2, &mesh, KMDataElem_Face), edges(3, &mesh, KMDataElem_Edge), loaded(4, &mesh, KMDataElem_Face);
  fixed.set_internal_name("Fixed");
  edges.set_internal_name("Rim");
  loaded.set_internal_name("Loaded");
  for (int id : {10, 11, 13}) fixed.add_id(id);
  edges.add_id(20);
  loaded.add_id(11);

  struct Case {
    const char* what;
    std::vector<KMESHDataGroup*> groups;
    TransferStatus status;
    std::map<std::string, std::set<std::string>> members;
  };
  const std::vector<Case> cases = {
      {"disjoint groups", {&fixed, &edges}, TRANSFER_OK,
       {{"Fixed", {nodeList(f10), nodeList(f11), nodeList(f13)}}, {"Rim", {nodeList(e20)}}}},
      // A face of two groups is written once, under the later group, and the run says so.
      {"a face of two groups", {&fixed, &edges, &loaded}, TRANSFER_WARN_SKIPPED,
       {{"Fixed", {nodeList(f10), nodeList(f13)}}, {"Rim", {nodeList(e20)}}, {"Loaded", {nodeList(f11)}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DriverGmshDataWriteMesh writer;
    writer.set_file_name(path("once.msh"));
    writer.set_mesh(&mesh);
    for (KMESHDataGroup* g : c.groups) writer.add_mesh_bc_group(g);
    ASSERT_EQ(writer.Execute(false), c.status);
    const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", kReadBack, path("once.msh")});
    ASSERT_TRUE(r.ok) << r.err;
    std::multiset<std::string> all, meshio;
    std::map<std::string, std::multiset<std::string>> groups;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> f;
      std::istringstream ls(line);
      for (std::string x; std::getline(ls, x, '|');) f.push_back(x);
      if (f.size() == 3 && f[0] == "all") all.insert(f[1] + ":" + f[2]);
      if (f.size() == 3 && f[0] == "group") groups[f[1]].insert(f[2]);
      if (f.size() == 4 && f[0] == "meshio") meshio.insert(f[1] + ":" + f[3]);
    }
    const std::multiset<std::string> expected = {"3:1,2,3,4", "3:2,3,4,5", "2:" + nodeList(f10), "2:" + nodeList(f11),
                                                 "2:" + nodeList(f12), "2:" + nodeList(f13), "1:" + nodeList(e20),
                                                 "1:" + nodeList(e21)};
    EXPECT_EQ(all, expected) << r.out;
    std::multiset<std::string> expectedMeshio;
    for (const std::string& e : expected)
      expectedMeshio.insert((e[0] == '3' ? "tetra" : e[0] == '2' ? "triangle" : "line") + e.substr(1));
    EXPECT_EQ(meshio, expectedMeshio) << r.out;
    for (const auto& [name, members] : c.members)
      EXPECT_EQ(std::set<std::string>(groups[name].begin(), groups[name].end()), members) << name << "\n" << r.out;
    groups.erase("");  // the volumes' processor numbers: a group without a name
    for (const auto& [name, members] : groups) {
      ASSERT_TRUE(c.members.count(name)) << name;
      EXPECT_EQ(members.size(), c.members.at(name).size()) << name << ": a member twice";
    }
  }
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

// A group name may hold line breaks: each physical name stays on its own line, so that gmsh and
// meshio open the file and find every group under its name.
TEST(GmshDriver, GroupNamesWithLineBreaksStayOnTheirLine) {
  KMESHDataMesh mesh(1, true);
  example(mesh);
  mesh.add_node_and_id(1, 1, 1, 5);
  const_cast<KMDataMeshElem*>(static_cast<const KMDataMeshElem*>(mesh.add_face_and_id(2, 3, 5, 3)))->setPrimary(true);
  KMESHDataGroup left(2, &mesh, KMDataElem_Face), top(3, &mesh, KMDataElem_Face);
  left.add_id(2);
  top.add_id(3);
  left.set_internal_name("Left\nside");
  top.set_internal_name("Top\r\nface \"A\"");
  for (bool aster : {false, true}) {
    SCOPED_TRACE(aster ? "group-id names" : "plain names");
    DriverGmshDataWriteMesh writer;
    writer.asterNaming = aster;
    writer.set_file_name(path("names.msh"));
    writer.set_mesh(&mesh);
    writer.add_mesh_bc_group(&left);
    writer.add_mesh_bc_group(&top);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    const std::string text = readFile(path("names.msh"));
    const std::size_t from = text.find("$PhysicalNames\n"), to = text.find("$EndPhysicalNames\n");
    ASSERT_NE(to, std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin() + std::ptrdiff_t(from), text.begin() + std::ptrdiff_t(to), '\n'), 4) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const DriverTest::Run r = run({KORVAN_PYTHON3, "-c",
                                   "import gmsh, meshio, sys\n"
                                   "gmsh.initialize(readConfigFiles=False)\n"
                                   "gmsh.option.setNumber('General.Terminal', 0)\n"
                                   "gmsh.open(sys.argv[1])\n"
                                   "for d, t in gmsh.model.getPhysicalGroups():\n"
                                   "    print('gmsh|%d|%s|%d' % (t, gmsh.model.getPhysicalName(d, t),\n"
                                   "          sum(len(gmsh.model.mesh.getElements(d, e)[1][0]) for e in\n"
                                   "              gmsh.model.getEntitiesForPhysicalGroup(d, t))))\n"
                                   "gmsh.finalize()\n"
                                   "m = meshio.read(sys.argv[1], file_format='gmsh')\n"
                                   "for name, (tag, dim) in sorted(m.field_data.items()):\n"
                                   "    print('meshio|%d|%s' % (tag, name))\n",
                                   path("names.msh")});
    ASSERT_TRUE(r.ok) << r.err << text;
    const std::string leftName = aster ? "ID_2" : "Left_side", topName = aster ? "ID_3" : "Top__face_'A'";
    EXPECT_NE(r.out.find("gmsh|2|" + leftName + "|1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("gmsh|3|" + topName + "|1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("meshio|2|" + leftName + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("meshio|3|" + topName + "\n"), std::string::npos) << r.out;
  }
}

namespace {

/// The physical names that gmsh and meshio read from `file`, by tag, the volume's tags (below 3)
/// left out.
struct PeerNames {
  DriverTest::Run run;
  std::map<int, std::string> gmsh, meshio;
};
PeerNames peerNames(const std::string& file) {
  PeerNames names;
  names.run = run({KORVAN_PYTHON3, "-c",
                   "import gmsh, meshio, sys\n"
                   "gmsh.initialize(readConfigFiles=False)\n"
                   "gmsh.option.setNumber('General.Terminal', 0)\n"
                   "gmsh.open(sys.argv[1])\n"
                   "for d, t in gmsh.model.getPhysicalGroups():\n"
                   "    print('gmsh|%d|%s' % (t, gmsh.model.getPhysicalName(d, t)))\n"
                   "gmsh.finalize()\n"
                   "m = meshio.read(sys.argv[1], file_format='gmsh')\n"
                   "for name, (tag, dim) in sorted(m.field_data.items()):\n"
                   "    print('meshio|%d|%s' % (tag, name))\n",
                   file});
  std::istringstream in(names.run.out);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t a = line.find('|'), b = line.find('|', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    const int tag = std::stoi(line.substr(a + 1, b - a - 1));
    if (tag < 3) continue;  // the volume's physical tag, no group's
    (line.substr(0, a) == "gmsh" ? names.gmsh : names.meshio)[tag] = line.substr(b + 1);
  }
  return names;
}

/// Writes a face group of each name (tags 3, 4, ...) into `file` and reads the file's names back.
PeerNames namedFaceGroups(const std::string& file, const std::vector<std::string>& names) {
  KMESHDataMesh mesh(1, true);
  example(mesh);
  std::vector<std::unique_ptr<KMESHDataGroup>> groups;
  DriverGmshDataWriteMesh writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  for (int k = 0; k < int(names.size()); ++k) {
    mesh.add_node_and_id(2 + k, 1, 1, 10 + k);
    const_cast<KMDataMeshElem*>(static_cast<const KMDataMeshElem*>(mesh.add_face_and_id(1, 2, 10 + k, 10 + k)))
        ->setPrimary(true);
    groups.push_back(std::make_unique<KMESHDataGroup>(k + 3, &mesh, KMDataElem_Face));
    groups.back()->add_id(10 + k);
    groups.back()->set_internal_name(names[std::size_t(k)].c_str());
    writer.add_mesh_bc_group(groups.back().get());
  }
  EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
  return peerNames(file);
}

/// Whether gmsh and meshio read the file and `count` names, the same ones, each of its own.
::testing::AssertionResult readAlikeAndDistinct(const PeerNames& read, std::size_t count) {
  if (!read.run.ok) return ::testing::AssertionFailure() << read.run.err;
  std::set<std::string> distinct;
  for (const auto& [tag, name] : read.gmsh) distinct.insert(name);
  if (read.gmsh.size() != count || read.meshio != read.gmsh || distinct.size() != count)
    return ::testing::AssertionFailure() << read.run.out;
  return ::testing::AssertionSuccess();
}

}  // namespace

// Group names that the file would hold twice ("a b" and "a_b" are both written a_b, a quote is
// written as an apostrophe) or empty: gmsh keeps one name for one group only and meshio one group
// per name, so each group gets a name of its own, and names already distinct stay as they are.
TEST(GmshDriver, GroupNamesStayDistinctForGmshAndMeshio) {
  KMESHDataMesh mesh(1, true);
  example(mesh);
  const char* const names[] = {"a b", "a_b", "a_b_4", "x\"y", "x'y", "", "Top", "Top"};
  const int count = int(std::size(names));
  for (int k = 0; k < count; ++k) {
    mesh.add_node_and_id(2 + k, 1, 1, 10 + k);
    const_cast<KMDataMeshElem*>(static_cast<const KMDataMeshElem*>(mesh.add_face_and_id(1, 2, 10 + k, 10 + k)))
        ->setPrimary(true);
  }
  std::vector<std::unique_ptr<KMESHDataGroup>> groups;
  DriverGmshDataWriteMesh writer;
  writer.set_file_name(path("distinct.msh"));
  writer.set_mesh(&mesh);
  for (int k = 0; k < count; ++k) {
    groups.push_back(std::make_unique<KMESHDataGroup>(k + 3, &mesh, KMDataElem_Face));
    groups.back()->add_id(10 + k);
    groups.back()->set_internal_name(names[k]);
    writer.add_mesh_bc_group(groups.back().get());
  }
  // A group handed twice is one group under one name.
  writer.add_mesh_bc_group(groups.back().get());
  writer.add_mesh_bc_group(groups[6].get());
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("distinct.msh"));
  EXPECT_NE(text.find("\n2 9 \"Top\"\n2 10 \"Top_10\"\n2 10 \"Top_10\"\n2 9 \"Top\"\n"), std::string::npos) << text;
  const PeerNames read = peerNames(path("distinct.msh"));
  ASSERT_TRUE(read.run.ok) << read.run.err;
  const DriverTest::Run& r = read.run;
  std::map<int, std::string> gmshNames = read.gmsh;
  ASSERT_EQ(gmshNames.size(), std::size_t(count)) << r.out;
  EXPECT_EQ(read.meshio, gmshNames) << r.out;
  std::set<std::string> distinct;
  for (const auto& [tag, name] : gmshNames) {
    EXPECT_FALSE(name.empty()) << tag;
    distinct.insert(name);
  }
  EXPECT_EQ(distinct.size(), std::size_t(count)) << r.out;
  // The first of two names keeps it; names already distinct are kept.
  EXPECT_EQ(gmshNames[3], "a_b");
  EXPECT_EQ(gmshNames[5], "a_b_4");
  EXPECT_EQ(gmshNames[6], "x'y");
  EXPECT_EQ(gmshNames[9], "Top");
}

// meshio reads a physical name as a shell word, where a backslash before the closing quote or
// before another backslash escapes it: a name ending in a backslash made meshio refuse the whole
// file ("No closing quotation"), and "a\\b" was "a\b" to meshio but not to gmsh. Such a
// backslash is written as an underscore; one before any other character reads alike in both and
// stays.
TEST(GmshDriver, GroupNamesWithBackslashesReadAlikeInGmshAndMeshio) {
  // The last one ends in a backslash once it is cut to the 252 bytes gmsh reads.
  const std::vector<std::string> names{"ends\\", "two\\\\in", "one\\in", "quote\\\"", "two\\in",
                                       std::string(251, 'L') + "\\cut"};
  const PeerNames read = namedFaceGroups(path("backslash.msh"), names);
  ASSERT_TRUE(readAlikeAndDistinct(read, names.size()));
  EXPECT_EQ(read.gmsh.at(5), "one\\in");
  EXPECT_EQ(read.gmsh.at(7), "two\\in");
}

// A group name read from a file of another encoding (a Latin-1 "café") holds bytes that are no
// UTF-8, and meshio stopped at such a name ("'utf-8' codec can't decode"), gmsh's own reading
// giving it no name either: each byte of no character is written as an underscore, the valid
// characters as they are.
TEST(GmshDriver, GroupNamesOfNoUtf8ReadAlikeInGmshAndMeshio) {
  const std::vector<std::string> names{"caf\xe9",         "caf\xc3\xa9", "\x80x", "euro\xe2\x82",
                                       "\xed\xa0\x80s", "\xc0\xafo",    "caf_"};
  const PeerNames read = namedFaceGroups(path("encoding.msh"), names);
  ASSERT_TRUE(readAlikeAndDistinct(read, names.size()));
  EXPECT_EQ(read.gmsh.at(3), "caf_");
  EXPECT_EQ(read.gmsh.at(4), "caf\xc3\xa9");
  EXPECT_EQ(read.gmsh.at(5), "_x");
  EXPECT_EQ(read.gmsh.at(6), "euro__");
}

// gmsh refuses a whole file whose physical name is longer than 252 bytes ("Error loading"): a
// longer name is cut there, between characters, and a name that the cut makes a taken one takes
// its tag as any taken name does.
TEST(GmshDriver, GroupNamesLongerThanGmshReadsAreCut) {
  KMESHDataMesh mesh(1, true);
  example(mesh);
  std::string accents = "a";
  for (int k = 0; k < 200; ++k) accents += "\xc3\xa9";
  const std::string names[] = {std::string(300, 'L'), std::string(260, 'L') + "X", accents, std::string(252, 'M'), "Short"};
  const std::map<int, std::string> expected = {{3, std::string(252, 'L')},
                                               {4, std::string(250, 'L') + "_4"},
                                               {5, accents.substr(0, 251)},
                                               {6, std::string(252, 'M')},
                                               {7, "Short"}};
  std::vector<std::unique_ptr<KMESHDataGroup>> groups;
  DriverGmshDataWriteMesh writer;
  writer.set_file_name(path("long-names.msh"));
  writer.set_mesh(&mesh);
  for (std::size_t k = 0; k < std::size(names); ++k) {
    const int id = int(k) + 10;
    mesh.add_node_and_id(2 + double(k), 1, 1, id);
    const_cast<KMDataMeshElem*>(static_cast<const KMDataMeshElem*>(mesh.add_face_and_id(1, 2, id, id)))->setPrimary(true);
    groups.push_back(std::make_unique<KMESHDataGroup>(int(k) + 3, &mesh, KMDataElem_Face));
    groups.back()->add_id(id);
    groups.back()->set_internal_name(names[k].c_str());
    writer.add_mesh_bc_group(groups.back().get());
  }
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c",
                                 "import gmsh, meshio, sys\n"
                                 "gmsh.initialize(readConfigFiles=False)\n"
                                 "gmsh.option.setNumber('General.Terminal', 0)\n"
                                 "gmsh.open(sys.argv[1])\n"
                                 "for d, t in gmsh.model.getPhysicalGroups():\n"
                                 "    sys.stdout.buffer.write(b'gmsh|%d|%s\\n' % (t, gmsh.model.getPhysicalName(d, t).encode()))\n"
                                 "gmsh.finalize()\n"
                                 "m = meshio.read(sys.argv[1], file_format='gmsh')\n"
                                 "for name, (tag, dim) in m.field_data.items():\n"
                                 "    sys.stdout.buffer.write(b'meshio|%d|%s\\n' % (tag, name.encode()))\n",
                                 path("long-names.msh")});
  ASSERT_TRUE(r.ok) << r.err;
  std::map<int, std::string> gmshNames, meshioNames;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    const std::size_t a = line.find('|'), b = line.find('|', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    const int tag = std::stoi(line.substr(a + 1, b - a - 1));
    if (tag >= 3) (line.substr(0, a) == "gmsh" ? gmshNames : meshioNames)[tag] = line.substr(b + 1);
  }
  EXPECT_EQ(gmshNames, expected);
  EXPECT_EQ(meshioNames, expected);
}

// For Code_Aster, a condition on vertices, or on boundary faces that are no cells of the file (the
// faces of a solid, not primary), was a physical name without a cell: it is a physical group of
// dimension 0 of one point cell on each of its nodes, and a condition on a written face and a
// boundary face holds both, under its one name. A contact group keeps its cells only. gmsh reads
// each group with exactly those cells.
TEST(GmshDriver, CodeAsterConditionsOnNodesOrBoundaryFacesArePointGroups) {
  KMESHDataMesh mesh(1, true);
  example(mesh);  // the tetrahedron 1 on nodes 1 to 4, the primary triangle 2 on nodes 1, 2, 3
  mesh.add_face_and_id(1, 2, 4, 3);  // a boundary face of the tetrahedron, not primary
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume), corner(5, &mesh, KMDataElem_Node), base(6, &mesh, KMDataElem_Face),
      both(7, &mesh, KMDataElem_Face), contact(8, &mesh, KMDataElem_Face);
  part.add_id(1);
  corner.add_id(4);
  base.add_id(3);
  both.add_id(2);
  both.add_id(3);
  contact.add_id(3);
  corner.set_group_type(GUIGroupBoundary);
  base.set_group_type(GUIGroupBoundary2);
  both.set_group_type(GUIGroupBoundary);
  contact.set_group_type(GUIGroupContactTarget);
  DriverGmshDataWriteMesh writer;
  writer.asterNaming = true;
  writer.set_file_name(path("aster points.msh"));
  writer.set_mesh(&mesh);
  for (KMESHDataGroup* g : {&corner, &base, &both, &contact}) writer.add_mesh_bc_group(g);
  writer.add_mesh_mat_group(&part);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c",
                                 "import gmsh,sys\ngmsh.initialize(readConfigFiles=False)\n"
                                 "gmsh.option.setNumber('General.Terminal', 0)\ngmsh.open(sys.argv[1])\n"
                                 "for d, t in sorted(gmsh.model.getPhysicalGroups(), key=lambda g: (g[1], g[0])):\n"
                                 "    for e in gmsh.model.getEntitiesForPhysicalGroup(d, t):\n"
                                 "        types, tags, nodes = gmsh.model.mesh.getElements(d, e)\n"
                                 "        for ty, tg, nd in zip(types, tags, nodes):\n"
                                 "            n = len(nd) // len(tg)\n"
                                 "            for k in range(len(tg)):\n"
                                 "                print(gmsh.model.getPhysicalName(d, t), d, "
                                 "','.join(str(int(x)) for x in sorted(nd[k * n:(k + 1) * n])))",
                                 path("aster points.msh")});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.out,
            "ID_1 3 1,2,3,4\n"
            "ID_5 0 4\n"
            "ID_6 0 1\nID_6 0 2\nID_6 0 4\n"
            "ID_7 0 1\nID_7 0 2\nID_7 0 4\nID_7 2 1,2,3\n")
      << r.out;
}

namespace {

// What gmsh reads of a whole MSH file of solids: "nodes <count> solids <name>/<nodes>=<count> ..."
// and "least <v> total <v> jacobian <v> gauss <v>": the least and the summed volume of the solids'
// corners (a hexahedron as six tetrahedra about its diagonal 0-6), the least Jacobian
// determinant at the Gauss points of gmsh's own element maths and its integral over the solids.
const char* kWholeSolids = R"PY(
import sys, gmsh
gmsh.initialize(readConfigFiles=False)
gmsh.option.setNumber('General.Terminal', 0)
gmsh.open(sys.argv[1])
tags, xyz, _ = gmsh.model.mesh.getNodes()
at = {int(t): xyz[3 * k:3 * k + 3] for k, t in enumerate(tags)}
def tet(a, b, c, d):
    u = [b[i] - a[i] for i in range(3)]; v = [c[i] - a[i] for i in range(3)]; w = [d[i] - a[i] for i in range(3)]
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6
def corners(p):
    if len(p) == 4:
        return tet(*p)
    # A hexahedron of gmsh's order (bottom 0-3, top 4-7) as six tetrahedra about the diagonal 0-6.
    return sum(tet(p[0], p[a], p[b], p[6]) for a, b in ((1, 2), (2, 3), (3, 7), (7, 4), (4, 5), (5, 1)))
solids, least, total, gauss, jacobian = {}, 1e300, 0.0, 0.0, 1e300
types, elements, nodes = gmsh.model.mesh.getElements(3)
for t, tg, nd in zip(types, elements, nodes):
    name, dim, order, count, _, _ = gmsh.model.mesh.getElementProperties(t)
    solids['%s/%d' % (name.split()[0], count)] = solids.get('%s/%d' % (name.split()[0], count), 0) + len(tg)
    n = len(nd) // len(tg)
    for k in range(len(tg)):
        v = corners([at[int(x)] for x in nd[k * n:k * n + (8 if n > 10 else 4)]])
        least = min(least, v)
        total += v
    local, weights = gmsh.model.mesh.getIntegrationPoints(t, 'Gauss4')
    _, dets, _ = gmsh.model.mesh.getJacobians(t, local)
    q = len(weights)
    for k in range(len(tg)):
        d = dets[k * q:(k + 1) * q]
        jacobian = min(jacobian, min(d))
        gauss += sum(x * w for x, w in zip(d, weights))
print('nodes', len(at), 'solids', ' '.join('%s=%d' % kv for kv in sorted(solids.items())))
print('least %.17g total %.17g jacobian %.17g gauss %.17g' % (least, total, jacobian, gauss))
)PY";

}  // namespace

// For Code_Aster a support on the side of a solid holds every node of that side, of every solid
// kind: gmsh reads a point cell of the condition's group on each node of the volumes at x = 0.
// A side of a 27-node hexahedron has a centre node that its 8-node face leaves out, and the
// group held the face's nodes alone, so the support left the centres free. The side's points
// leave the solids as they are: gmsh reads the whole file's nodes, each solid once with its full
// node count, forward by its corners and by its own Jacobians, their volumes the box's.
TEST(GmshDriver, CodeAsterSupportsOnTheSideOfABoxHoldEveryNodeOfTheSide) {
  const char* script = R"PY(
import sys, gmsh
gmsh.initialize(readConfigFiles=False)
gmsh.option.setNumber('General.Terminal', 0)
gmsh.open(sys.argv[1])
def xs(dim, entity):
    found = set()
    types, tags, nodes = gmsh.model.mesh.getElements(dim, entity)
    for nd in nodes:
        for n in nd:
            c = gmsh.model.mesh.getNode(int(n))[0]
            found.add((int(n), float(c[0])))
    return found
solids, held = set(), set()
for dim, tag in gmsh.model.getPhysicalGroups():
    for e in gmsh.model.getEntitiesForPhysicalGroup(dim, tag):
        if dim == 3:
            solids |= xs(dim, e)
        elif dim == 0 and gmsh.model.getPhysicalName(dim, tag) == 'ID_1':
            held |= xs(dim, e)
side = set(n for n, x in solids if x == 0)
print('side', len(side), 'held', len(held), 'missing', len(side - set(n for n, x in held)), 'off', len(set(n for n, x in held) - side))
)PY";
  struct Case {
    const char* kind;
    int order;
    bool complete;
    const char* solids;  // gmsh's name of the solids and their node count
  };
  for (const Case& c : {Case{"tet", 2, false, "Tetrahedron/10"}, Case{"hex", 2, false, "Hexahedron/20"},
                        Case{"hex", 2, true, "Hexahedron/27"}}) {
    const std::string name = std::string(c.kind) + std::to_string(c.order) + (c.complete ? " complete" : "");
    SCOPED_TRACE(name);
    SolverMeshTest::Box box = SolverMeshTest::makeBox(c.kind, c.order, false, "gmsh aster sides " + name, c.complete);
    ASSERT_TRUE(box.error.empty()) << box.error;
    const std::unique_ptr<KMESHDataGroup> part = SolverMeshTest::allOfTheVolumes(*box.mesh, 7, 3);
    std::vector<std::unique_ptr<KMESHDataGroup>> sides = SolverMeshTest::sideGroups(box);
    DriverGmshDataWriteMesh writer;
    writer.asterNaming = true;
    const std::string file = path("aster sides " + name + ".msh");
    writer.set_file_name(file);
    writer.set_mesh(box.mesh.get());
    writer.add_mesh_bc_group(sides[0].get());
    writer.add_mesh_mat_group(part.get());
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", script, file});
    ASSERT_TRUE(r.ok) << r.err;
    std::istringstream in(r.out);
    std::string w1, w2, w3, w4;
    std::size_t side = 0, held = 0, missing = 1, off = 1;
    in >> w1 >> side >> w2 >> held >> w3 >> missing >> w4 >> off;
    EXPECT_GT(side, 0u) << r.out;
    EXPECT_EQ(held, side) << r.out;
    EXPECT_EQ(missing, 0u) << r.out;
    EXPECT_EQ(off, 0u) << r.out;

    const DriverTest::Run whole = run({KORVAN_PYTHON3, "-c", kWholeSolids, file});
    ASSERT_TRUE(whole.ok) << whole.err;
    std::istringstream read(whole.out);
    std::string nodesWord, solidsWord, solids, v1, v2, v3, v4;
    long nodes = -1;
    double least = -1, total = 0, jacobian = -1, gauss = 0;
    read >> nodesWord >> nodes >> solidsWord >> solids >> v1 >> least >> v2 >> total >> v3 >> jacobian >> v4 >> gauss;
    ASSERT_EQ(v4, "gauss") << whole.out;
    EXPECT_EQ(nodes, long(box.mesh->get_number_of_nodes())) << whole.out;
    EXPECT_EQ(solids, std::string(c.solids) + "=" + std::to_string(box.mesh->get_volumes_count())) << whole.out;
    EXPECT_GT(least, 0.0) << whole.out;
    EXPECT_GT(jacobian, 0.0) << whole.out;
    EXPECT_NEAR(total, box.volume, 1e-12 * box.volume) << whole.out;
    EXPECT_NEAR(gauss, box.volume, 1e-10 * box.volume) << whole.out;  // a sum of many rounded weights
  }
}

namespace {

// Parts of three kinds side by side, as the solver mesh holds them: a solid (a tetrahedron, part
// group 21), a quadratic shell of an 8-node quadrangle and a 6-node triangle (22) that shares
// an edge with it, and a quadratic beam (23) from the triangle's far corner. Their own cells are
// primary; the tetrahedron also has a boundary face, which is not.
struct MixedParts {
  KMESHDataMesh mesh{1, true};
  KMESHDataGroup solid{21, &mesh, KMDataElem_Volume}, shell{22, &mesh, KMDataElem_Face}, beam{23, &mesh, KMDataElem_Edge};
  MixedParts() {
    const double xyz[16][3] = {{0, 0, 0},   {1, 0, 0},     {0, 1, 0},   {0, 0, 1}, {2, 0, 0},   {2, 1, 0},
                               {1, 1, 0},   {1.5, 0, 0},   {2, 0.5, 0}, {1.5, 1, 0}, {1, 0.5, 0}, {3, 0, 0},
                               {2.5, 0, 0}, {2.5, 0.5, 0}, {4, 0, 0},   {3.5, 0, 0}};
    for (int k = 0; k < 16; ++k) mesh.add_node_and_id(xyz[k][0], xyz[k][1], xyz[k][2], k + 1);
    mesh.add_volume_and_id(1, 2, 3, 4, 1);
    auto primary = [](const KMDataMeshElem* e) { const_cast<KMDataMeshElem*>(e)->setPrimary(true); };
    primary(mesh.add_face_and_id(2, 5, 6, 7, 8, 9, 10, 11, 2));
    primary(mesh.add_face_and_id(5, 12, 6, 13, 14, 9, 3));
    primary(mesh.add_edge_and_id(12, 15, 16, 4));
    mesh.add_face_and_id(1, 2, 4, 5);  // a boundary face of the tetrahedron
    solid.add_id(1);
    shell.add_id(2);
    shell.add_id(3);
    beam.add_id(4);
    for (KMESHDataGroup* g : {&solid, &shell, &beam}) g->set_group_type(GUIGroupMaterial);
  }
};

// What gmsh and meshio read of an MSH file, one line a cell: "gmsh|<group>|<dim>|<entity>|<nodes>"
// for the cells of each physical group's entities, "name|<group>|<tag>|<dim>" for meshio's
// physical names and "meshio|<type>|<physical tag>|<nodes>" for meshio's cells; nodes in file
// order.
const char* kCellsOfGroups = R"PY(
import sys, gmsh, meshio
gmsh.initialize(readConfigFiles=False)
gmsh.option.setNumber('General.Terminal', 0)
gmsh.open(sys.argv[1])
for dim, tag in gmsh.model.getPhysicalGroups():
    name = gmsh.model.getPhysicalName(dim, tag)
    for e in gmsh.model.getEntitiesForPhysicalGroup(dim, tag):
        types, tags, nodes = gmsh.model.mesh.getElements(dim, e)
        for t, tg, nd in zip(types, tags, nodes):
            n = len(nd) // len(tg)
            for k in range(len(tg)):
                print('gmsh|%s|%d|%d|%s' % (name, dim, e, ','.join(str(int(x)) for x in nd[k * n:(k + 1) * n])))
gmsh.finalize()
m = meshio.read(sys.argv[1], file_format='gmsh')
for name, (tag, dim) in sorted(m.field_data.items()):
    print('name|%s|%d|%d' % (name, tag, dim))
for b, phys in zip(m.cells, m.cell_data['gmsh:physical']):
    for c, p in zip(b.data, phys):
        print('meshio|%s|%d|%s' % (b.type, p, ','.join(str(int(x) + 1) for x in c)))
)PY";

// The lines of kCellsOfGroups of one kind ("gmsh", "name", "meshio"), without that word.
std::multiset<std::string> linesOf(const std::string& out, const std::string& kind) {
  std::multiset<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(kind + "|", 0) == 0) lines.insert(line.substr(kind.size() + 1));
  return lines;
}

// The nodes of a cell of the fixture as gmsh orders them, for the lines of kCellsOfGroups.
std::string gmshNodes(const KMDataMeshElem* e) {
  std::string text;
  for (int k : KMDataNodeOrder::to_file(KMDataNodeOrder::Gmsh, KMDataNodeOrder::shape_of(e)))
    text += (text.empty() ? "" : ",") + std::to_string(e->get_mesh_node(k)->get_id());
  return text;
}

}  // namespace

// For Code_Aster each part's group is named by its id, and gmsh and meshio look a physical name
// up by its dimension and tag: the group of a shell or a beam part was named as a group of
// dimension 3, so that its cells (faces, edges) formed a group without a name and the name
// "ID_<part>" a group without cells. Each part's name has the dimension of its cells.
TEST(GmshDriver, CodeAsterPartGroupsAreNamedInTheDimensionOfTheirCells) {
  MixedParts parts;
  DriverGmshDataWriteMesh writer;
  writer.asterNaming = true;
  writer.set_file_name(path("mixed parts.msh"));
  writer.set_mesh(&parts.mesh);
  for (KMESHDataGroup* g : {&parts.solid, &parts.shell, &parts.beam}) writer.add_mesh_mat_group(g);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", kCellsOfGroups, path("mixed parts.msh")});
  ASSERT_TRUE(r.ok) << r.err;
  const KMESHDataMesh& m = parts.mesh;
  EXPECT_EQ(linesOf(r.out, "gmsh"), (std::multiset<std::string>{"ID_21|3|21|" + gmshNodes(m.look_for_element(1)),
                                                                 "ID_22|2|22|" + gmshNodes(m.look_for_element(2)),
                                                                 "ID_22|2|22|" + gmshNodes(m.look_for_element(3)),
                                                                 "ID_23|1|23|" + gmshNodes(m.look_for_element(4))}))
      << r.out;
  EXPECT_EQ(linesOf(r.out, "name"), (std::multiset<std::string>{"ID_21|21|3", "ID_22|22|2", "ID_23|23|1"})) << r.out;
  EXPECT_EQ(linesOf(r.out, "meshio").size(), 4u) << r.out;
}

// A cell of a part that a condition or a contact also names (a pressure on a shell's faces) was
// retagged with the condition's id: it left its part's physical group and entity, so the part's
// group, which the command file gives its model, material and section, lost it. MSH 2.2 gives a
// cell one physical group: as gmsh itself does, the cell is written again for each further group
// that holds it, in that group's entity, with its own nodes in its own order. gmsh reads every
// part with all its cells and every group with exactly its members; meshio reads the copies.
TEST(GmshDriver, CodeAsterPartsKeepTheirCellsThatConditionsAlsoName) {
  MixedParts parts;
  const KMESHDataMesh& m = parts.mesh;
  KMESHDataGroup pressure(5, &parts.mesh, KMDataElem_Face), support(6, &parts.mesh, KMDataElem_Face),
      contact(7, &parts.mesh, KMDataElem_Face), load(8, &parts.mesh, KMDataElem_Edge), free(9, &parts.mesh, KMDataElem_Face);
  pressure.add_id(3);
  support.add_id(2);
  support.add_id(3);
  support.add_id(3);  // a member named twice is one cell of the group
  contact.add_id(2);
  load.add_id(4);
  free.add_id(5);  // the tetrahedron's boundary face: a condition on its nodes
  pressure.set_group_type(GUIGroupBoundary);
  support.set_group_type(GUIGroupBoundary2);
  contact.set_group_type(GUIGroupContactMaster);
  load.set_group_type(GUIGroupBoundaryRegistered);
  free.set_group_type(GUIGroupBoundary);
  DriverGmshDataWriteMesh writer;
  writer.asterNaming = true;
  writer.set_file_name(path("mixed conditions.msh"));
  writer.set_mesh(&parts.mesh);
  for (KMESHDataGroup* g : {&pressure, &support, &contact, &load, &free}) writer.add_mesh_bc_group(g);
  for (KMESHDataGroup* g : {&parts.solid, &parts.shell, &parts.beam}) writer.add_mesh_mat_group(g);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", kCellsOfGroups, path("mixed conditions.msh")});
  ASSERT_TRUE(r.ok) << r.err;
  const std::string tet = gmshNodes(m.look_for_element(1)), quad = gmshNodes(m.look_for_element(2)),
                    tri = gmshNodes(m.look_for_element(3)), seg = gmshNodes(m.look_for_element(4));
  EXPECT_EQ(linesOf(r.out, "gmsh"),
            (std::multiset<std::string>{"ID_21|3|21|" + tet, "ID_22|2|22|" + quad, "ID_22|2|22|" + tri,
                                        "ID_23|1|23|" + seg, "ID_5|2|5|" + tri, "ID_6|2|6|" + quad, "ID_6|2|6|" + tri,
                                        "ID_7|2|7|" + quad, "ID_8|1|8|" + seg, "ID_9|0|9|1", "ID_9|0|9|2",
                                        "ID_9|0|9|4"}))
      << r.out;
  EXPECT_EQ(linesOf(r.out, "meshio"),
            (std::multiset<std::string>{"tetra|21|" + tet, "quad8|22|" + quad, "triangle6|22|" + tri, "line3|23|" + seg,
                                        "triangle6|5|" + tri, "quad8|6|" + quad, "triangle6|6|" + tri, "quad8|7|" + quad,
                                        "line3|8|" + seg, "vertex|9|1", "vertex|9|2", "vertex|9|4"}))
      << r.out;
  // Nothing is lost, so the run gives no warning.
  EXPECT_TRUE(writer.get_messages().empty());
}

// A cell that two parts hold was written again for the later part, as a condition's cells are:
// a second element on the same nodes, with the later part's material and section, which doubled
// its stiffness and mass. It stays a cell of the first part only, and the later part is named.
TEST(GmshDriver, CodeAsterCellsOfTwoPartsStayInTheFirst) {
  MixedParts parts;
  const KMESHDataMesh& m = parts.mesh;
  KMESHDataGroup copper(24, &parts.mesh, KMDataElem_Face);
  copper.add_id(3);
  copper.set_internal_name("Copper");
  copper.set_group_type(GUIGroupMaterial);
  DriverGmshDataWriteMesh writer;
  writer.asterNaming = true;
  writer.set_file_name(path("two parts.msh"));
  writer.set_mesh(&parts.mesh);
  for (KMESHDataGroup* g : {&parts.solid, &parts.shell, &parts.beam, &copper}) writer.add_mesh_mat_group(g);
  ASSERT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  const std::string messages = writer.get_mesh_error()->comment;
  EXPECT_NE(messages.find("1 element(s) of part \"Copper\" belong to an earlier part"), std::string::npos) << messages;
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", kCellsOfGroups, path("two parts.msh")});
  ASSERT_TRUE(r.ok) << r.err;
  const std::string tri = gmshNodes(m.look_for_element(3));
  EXPECT_EQ(linesOf(r.out, "gmsh"), (std::multiset<std::string>{"ID_21|3|21|" + gmshNodes(m.look_for_element(1)),
                                                                 "ID_22|2|22|" + gmshNodes(m.look_for_element(2)),
                                                                 "ID_22|2|22|" + tri,
                                                                 "ID_23|1|23|" + gmshNodes(m.look_for_element(4))}))
      << r.out;
  EXPECT_EQ(linesOf(r.out, "meshio").count("triangle6|22|" + tri), 1u) << r.out;
  EXPECT_EQ(linesOf(r.out, "meshio").size(), 4u) << r.out;
}

// In a plain MSH file a group of nodes (a support on a vertex) and a group of volumes (a body)
// hold their members, as gmsh writes them: point elements on the group's nodes and the volumes
// under the group's tag. Their names were written over no element at all, so that gmsh and
// meshio read the groups empty (the corner's node and the body's tetrahedron were lost).
TEST(GmshDriver, PlainGroupsOfNodesAndVolumesHoldTheirMembers) {
  KMESHDataMesh mesh(1, true);
  example(mesh);  // the tetrahedron 1 on nodes 1 to 4, the primary triangle 2 on nodes 1, 2, 3
  mesh.add_node_and_id(5, 5, 5, 5);  // a node of no element
  KMESHDataGroup corner(5, &mesh, KMDataElem_Node), body(6, &mesh, KMDataElem_Volume), base(7, &mesh, KMDataElem_Face);
  corner.set_internal_name("Corner");
  body.set_internal_name("Body");
  base.set_internal_name("Base");
  for (int id : {4, 5, 4}) corner.add_id(id);
  body.add_id(1);
  base.add_id(2);
  DriverGmshDataWriteMesh writer;
  writer.set_file_name(path("plain members.msh"));
  writer.set_mesh(&mesh);
  for (KMESHDataGroup* g : {&corner, &body, &base}) writer.add_mesh_bc_group(g);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", kCellsOfGroups, path("plain members.msh")});
  ASSERT_TRUE(r.ok) << r.err;
  std::multiset<std::string> groups;
  for (const std::string& line : linesOf(r.out, "gmsh")) groups.insert(line.substr(0, line.find('|')) + line.substr(line.rfind('|')));
  EXPECT_EQ(groups, (std::multiset<std::string>{"Base|1,2,3", "Body|1,3,2,4", "Corner|4", "Corner|5"})) << r.out;
  EXPECT_EQ(linesOf(r.out, "meshio"),
            (std::multiset<std::string>{"tetra|6|1,3,2,4", "triangle|7|1,2,3", "vertex|5|4", "vertex|5|5"}))
      << r.out;
}

// In a plain file a volume outside the groups carries its processor number as its tag and a
// group of volumes its id: a group of id 2 holding the tetrahedron 3 was read by gmsh and meshio
// with the tetrahedron 1 of processor number 2 as a second member. Such a group takes a tag of
// its own, above the group ids and processor numbers, under its name.
TEST(GmshDriver, PlainVolumeGroupsKeepApartFromTheProcessorNumbersOfOtherVolumes) {
  KMESHDataMesh mesh(1, true);
  const double xyz[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {1, 1, 0}};
  for (int k = 0; k < 6; ++k) mesh.add_node_and_id(xyz[k][0], xyz[k][1], xyz[k][2], k + 1);
  mesh.add_volume_and_id(1, 2, 3, 4, 1)->set_processor_id(2);
  mesh.add_volume_and_id(2, 3, 4, 5, 2)->set_processor_id(1);
  mesh.add_volume_and_id(2, 6, 3, 5, 3)->set_processor_id(2);
  KMESHDataGroup few(2, &mesh, KMDataElem_Volume), own(1, &mesh, KMDataElem_Volume);
  few.set_internal_name("Few");
  few.add_id(3);
  // A group holding every volume of its processor number shares its tag with none.
  own.set_internal_name("Own");
  own.add_id(2);
  DriverGmshDataWriteMesh writer;
  writer.set_file_name(path("processor tags.msh"));
  writer.set_mesh(&mesh);
  writer.add_mesh_bc_group(&few);
  writer.add_mesh_bc_group(&own);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", kCellsOfGroups, path("processor tags.msh")});
  ASSERT_TRUE(r.ok) << r.err;
  std::multiset<std::string> named;
  for (const std::string& line : linesOf(r.out, "gmsh"))
    if (line[0] != '|') named.insert(line.substr(0, line.find('|')) + line.substr(line.rfind('|')));
  const std::string few3 = gmshNodes(mesh.look_for_element(3)), own2 = gmshNodes(mesh.look_for_element(2));
  EXPECT_EQ(named, (std::multiset<std::string>{"Few|" + few3, "Own|" + own2})) << r.out;
  const std::multiset<std::string> names = linesOf(r.out, "name");
  EXPECT_EQ(names, (std::multiset<std::string>{"Few|3|3", "Own|1|3"})) << r.out;
  EXPECT_EQ(linesOf(r.out, "meshio"),
            (std::multiset<std::string>{"tetra|2|" + gmshNodes(mesh.look_for_element(1)), "tetra|1|" + own2, "tetra|3|" + few3}))
      << r.out;
}

// A ball (a particle) is a point cell of the plain file on its node, as gmsh writes a mesh point,
// where the file left it out and the export reported success; the Code_Aster mesh leaves it out
// with a warning that counts it.
TEST(GmshDriver, BallsArePointCellsOfThePlainFile) {
  KMESHDataMesh mesh(1, true);
  example(mesh);
  mesh.add_node_and_id(2, 2, 2, 5);
  ASSERT_TRUE(mesh.add_ball_and_id(5, 3));
  DriverGmshDataWriteMesh writer;
  writer.set_file_name(path("ball.msh"));
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", kCellsOfGroups, path("ball.msh")});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(linesOf(r.out, "meshio"),
            (std::multiset<std::string>{"tetra|1|" + gmshNodes(mesh.look_for_element(1)), "triangle|0|1,2,3", "vertex|0|5"}))
      << r.out;
  DriverGmshDataWriteMesh aster;
  aster.asterNaming = true;
  aster.set_file_name(path("ball-aster.msh"));
  aster.set_mesh(&mesh);
  EXPECT_EQ(aster.Execute(false), TRANSFER_WARN_SKIPPED);
  EXPECT_NE(aster.get_mesh_error()->comment.find("1 ball(s)"), std::string::npos) << aster.get_mesh_error()->comment;
  EXPECT_EQ(readFile(path("ball-aster.msh")).find(" 15 2 0 0 5"), std::string::npos);
}
