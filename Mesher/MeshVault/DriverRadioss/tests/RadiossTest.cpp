#include "../../Driver/tests/DriverTestSupport.h"
#include "../../DriverISTR/tests/SolverMeshTestSupport.h"

#include "DriverRadiossDataWriteMesh.h"
#include "InitialConditionGroup.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

using namespace DriverTest;
using namespace SolverMeshTest;

namespace {

std::string path(const std::string& name) { return scratch("radioss", name); }

// An OpenRadioss include read by the starter's card layout: blocks opened by "/" keywords,
// numbers in 10-column fields (reals in 20), "#" lines are comments.
struct RadiossFile {
  std::map<long, P> nodes;
  // keyword (without the trailing id) -> rows of numbers
  std::multimap<std::string, std::vector<long>> rows;
  std::vector<std::string> keywords;
  std::string error;
};

std::vector<long> fields(const std::string& line) {
  std::vector<long> v;
  for (std::size_t k = 0; k < line.size(); k += 10) v.push_back(std::stol(line.substr(k, 10)));
  return v;
}

RadiossFile readRadioss(const std::string& file) {
  RadiossFile r;
  const std::vector<std::string> l = lines(readFile(file));
  std::string block;
  for (std::size_t k = 0; k < l.size(); ++k) {
    const std::string& line = l[k];
    if (line.empty() || line[0] == '#') {
      block.clear();
      continue;
    }
    if (line[0] == '/') {
      r.keywords.push_back(line);
      block = line.substr(1, line.rfind('/') - 1);
      if (block == "NODE" && line == "/NODE") block = "NODE";
      if (block.rfind("GRNOD", 0) == 0 || block.rfind("SURF", 0) == 0 || block == "PART") ++k;  // the title line
      if (block == "PART") ++k;  // the part line
      continue;
    }
    if (block == "NODE") {
      if (line.size() != 70) r.error += "node line of " + std::to_string(line.size()) + " columns; ";
      r.nodes[std::stol(line.substr(0, 10))] = {std::stod(line.substr(10, 20)), std::stod(line.substr(30, 20)),
                                                std::stod(line.substr(50, 20))};
    } else if (block == "TETRA10") {
      std::vector<long> row = fields(line);
      const std::vector<long> more = fields(l[++k]);
      row.insert(row.end(), more.begin(), more.end());
      r.rows.emplace(block, row);
    } else if (block == "BRIC20") {
      std::vector<long> row = fields(line);
      for (int i = 0; i < 2; ++i) {
        const std::vector<long> more = fields(l[++k]);
        row.insert(row.end(), more.begin(), more.end());
      }
      r.rows.emplace(block, row);
    } else if (!block.empty()) {
      r.rows.emplace(block, fields(line));
    }
  }
  return r;
}

const Layout kTetra4 = {4, "rh", {}};
const Layout kTetra10 = {4, "rh", {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}}};
const Layout kBrick = {8, "rh", {}};
const Layout kBric20 = {8, "rh", {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 6}, {3, 7}, {4, 8}, {5, 6}, {6, 7}, {7, 8}, {8, 5}}};

std::unique_ptr<KMESHDataGroup> bodyOf(KMESHDataMesh& mesh, int id, KMDataElemType kind) {
  std::unique_ptr<KMESHDataGroup> g(new KMESHDataGroup(id, &mesh, kind));
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() == kind) g->add_id(int(e->get_id()));
  }
  g->setPartTopoMatInfo(GUIGroupMaterial, unsigned(id), kind, kvMsh::MeshTopoSolid, 12);
  g->set_internal_name("Body");
  return g;
}

}  // namespace

TEST(RadiossDriver, BoxesWithPositiveSolidsTheirSurfacesAndContactSides) {
  for (const auto& [kind, order] : std::vector<std::pair<std::string, int>>{{"tet", 1}, {"tet", 2}, {"hex", 1}, {"hex", 2}, {"prism", 1}}) {
    SCOPED_TRACE(kind + std::to_string(order));
    Box box = makeBox(kind, order, true, "radioss-box");
    ASSERT_TRUE(box.error.empty()) << box.error;
    auto body = bodyOf(*box.mesh, 3, KMDataElem_Volume);
    auto sides = sideGroups(box, 11);
    sides[0]->set_group_type(GUIGroupContactTarget);
    KMESHDataGroup master(-10, box.mesh.get(), KMDataElem_Face);
    for (int f : box.sideFaces[2]) master.add_id(f);
    master.set_group_type(GUIGroupContactMaster);
    DriverRadiossDataWriteMesh writer;
    writer.set_file_name(path(kind + std::to_string(order) + ".inc"));
    writer.set_mesh(box.mesh.get());
    writer.add_mesh_body_group(body.get());
    for (std::size_t k = 1; k < sides.size(); ++k) writer.add_mesh_bc_group(sides[k].get());
    writer.add_mesh_contact_group(sides[0].get());
    writer.add_mesh_contact_group(&master);
    EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
    const RadiossFile f = readRadioss(path(kind + std::to_string(order) + ".inc"));
    ASSERT_EQ(f.error, "");
    EXPECT_EQ(long(f.nodes.size()), box.mesh->get_number_of_nodes());
    double total = 0;
    int solids = 0;
    for (const auto& [keyword, row] : f.rows) {
      const Layout* l = keyword == "TETRA4" ? &kTetra4 : keyword == "TETRA10" ? &kTetra10 : keyword == "BRICK" ? &kBrick
                                                                              : keyword == "BRIC20" ? &kBric20 : nullptr;
      if (!l) continue;
      const std::vector<P> p = pointsOf(f.nodes, row, 1);
      EXPECT_EQ(checkCell(p, *l), "") << keyword << " " << row[0];
      total += cornerVolume(p, l->corners, "rh");
      ++solids;
    }
    EXPECT_EQ(solids, box.mesh->get_volumes_count());
    EXPECT_NEAR(total, box.volume, 1e-12);
    // Surface segments by their corners, in their group.
    std::map<long, long> segments;
    for (const auto& [keyword, row] : f.rows) {
      if (keyword != "SURF/SEG") continue;
      EXPECT_TRUE(row.size() == 4 || row.size() == 5) << row.size();
    }
    for (const std::string& k : f.keywords)
      if (k.rfind("/SURF/SEG/", 0) == 0) segments[std::stol(k.substr(10))] = 0;
    for (int side = 3; side <= 6; ++side) EXPECT_TRUE(segments.count(10 + side)) << side;
    EXPECT_TRUE(segments.count(10001));  // the master side of contact 10
    EXPECT_NE(std::find(f.keywords.begin(), f.keywords.end(), "/GRNOD/NODE/11"), f.keywords.end());
  }
}

TEST(RadiossDriver, EveryKindUnderItsKeywordAndGroupsOfTheConditions) {
  KMESHDataMesh mesh(1, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  std::vector<std::unique_ptr<KMESHDataGroup>> bodies;
  for (KMDataElemType kind : {KMDataElem_Edge, KMDataElem_Face, KMDataElem_Volume})
    bodies.push_back(bodyOf(mesh, int(kind), kind));
  const int n = mesh.get_max_node_id();
  mesh.add_node_and_id(0.5, 0.5, 0.5, n + 5);
  mesh.add_ball_and_id(n + 5, mesh.get_max_elem_id() + 1);
  bodies.push_back(bodyOf(mesh, 9, KMDataElem_Ball));
  kvMsh::InitialConditionGroup both(7, "Velocity", false, {2, 3}, {1, 2});
  const std::string file = path("all.inc");
  DriverRadiossDataWriteMesh writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  for (auto& b : bodies) writer.add_mesh_body_group(b.get());
  writer.set_mesh_ic_group({&both});
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);  // quadratic kinds without a keyword lose their mid-nodes
  const std::string text = readFile(file);
  EXPECT_EQ(text.find("Unknown"), std::string::npos);
  EXPECT_EQ(text.find("SH6N"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 9), "#EndData\n");
  EXPECT_NE(text.find("/GRNOD/GRNOD/7\nVelocity\n      7001      7002\n/GRNOD/NODE/7001\nVelocity_node_grp\n"), std::string::npos);
  const RadiossFile f = readRadioss(file);
  std::map<std::string, int> count;
  for (const auto& [keyword, row] : f.rows) {
    ++count[keyword];
    if (keyword == "BRICK") {
      EXPECT_GT(cornerVolume(pointsOf(f.nodes, row, 1), 8, "rh"), 0);
    }
    if (keyword == "SPHCEL") {
      EXPECT_EQ(row.size(), 1u);
      EXPECT_EQ(row[0], n + 5);  // the particle's node, as it is numbered
    }
  }
  // Pyramids, prisms and hexahedra (with their quadratic forms by corners) are bricks.
  EXPECT_EQ(count["BRICK"], 5);
  EXPECT_EQ(count["BRIC20"], 2);
  EXPECT_EQ(count["TETRA4"], 1);
  EXPECT_EQ(count["TETRA10"], 1);
  EXPECT_EQ(count["SH3N"], 2);
  EXPECT_EQ(count["SHELL"], 2);
  EXPECT_EQ(count["BEAM"], 2);
  EXPECT_EQ(count["SPHCEL"], 1);

  // A boundary group of id 0 is refused, and no file is left; nor is one by the binary form.
  KMESHDataGroup zero(0, &mesh, KMDataElem_Node);
  zero.add_id(1);
  zero.set_group_type(GUIGroupBoundary);
  DriverRadiossDataWriteMesh refused;
  refused.set_file_name(path("refused.inc"));
  refused.set_mesh(&mesh);
  refused.add_mesh_bc_group(&zero);
  ::unlink(path("refused.inc").c_str());
  EXPECT_THROW(refused.Execute(false), std::runtime_error);
  EXPECT_FALSE(fileExists(path("refused.inc")));
  EXPECT_EQ(refused.Execute(true), TRANSFER_NO_FILE);
  EXPECT_FALSE(fileExists(path("refused.inc")));
}

// A title line holds the name whatever it begins with: the starter takes a line that begins
// with "#" or "$" for a comment and one that begins with "/" for a keyword.
TEST(RadiossDriver, TitlesThatBeginLikeACommentOrAKeywordStayTitles) {
  KMESHDataMesh mesh(1, true);
  addUnitTetrahedron(mesh);
  auto body = bodyOf(mesh, 1, KMDataElem_Volume);
  KMESHDataGroup fixed(2, &mesh, KMDataElem_Node), moved(3, &mesh, KMDataElem_Node);
  for (KMESHDataGroup* g : {&fixed, &moved}) {
    g->add_id(1);
    g->set_group_type(GUIGroupBoundary);
  }
  const std::map<std::string, std::string> titles = {{"/PART/1", "#Steel"}, {"/GRNOD/NODE/2", "/PART/7"}, {"/GRNOD/NODE/3", "$plate"}};
  body->set_internal_name(titles.at("/PART/1").c_str());
  fixed.set_internal_name(titles.at("/GRNOD/NODE/2").c_str());
  moved.set_internal_name(titles.at("/GRNOD/NODE/3").c_str());
  const std::string file = path("titles.inc");
  DriverRadiossDataWriteMesh writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  writer.add_mesh_body_group(body.get());
  writer.add_mesh_bc_group(&fixed);
  writer.add_mesh_bc_group(&moved);
  EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::vector<std::string> l = lines(readFile(file));
  std::vector<std::string> keywords;
  for (std::size_t k = 0; k < l.size(); ++k) {
    if (l[k].empty() || l[k][0] != '/') continue;
    keywords.push_back(l[k]);
    const auto title = titles.find(l[k]);
    if (title == titles.end()) continue;
    ASSERT_LT(k + 1, l.size());
    EXPECT_TRUE(l[k + 1][0] != '#' && l[k + 1][0] != '$' && l[k + 1][0] != '/') << l[k + 1];
    EXPECT_EQ(l[k + 1].substr(l[k + 1].find_first_not_of(' ')), title->second);
  }
  EXPECT_EQ(keywords, (std::vector<std::string>{"/NODE", "/PART/1", "/TETRA4/1", "/GRNOD/NODE/2", "/GRNOD/NODE/3"}));
}

// The node group of a body condition on particles (balls) holds the particles' nodes, not the
// ids of the particle elements, which number another kind of entity.
TEST(RadiossDriver, NodeGroupsOfParticlesHoldTheirNodes) {
  KMESHDataMesh mesh(1, true);
  addTetrahedronAndTwoParticles(mesh);
  KMESHDataGroup heated(7, &mesh, KMDataElem_Ball);
  heated.add_id(2);
  heated.add_id(3);
  heated.set_group_type(GUIGroupBodyCondition);
  heated.set_internal_name("Heated");
  const std::string file = path("particles.inc");
  DriverRadiossDataWriteMesh writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  writer.add_mesh_bodyc_group(&heated);
  writer.Execute(false);
  const RadiossFile f = readRadioss(file);
  ASSERT_EQ(f.rows.count("GRNOD/NODE"), 1u);
  EXPECT_EQ(f.rows.find("GRNOD/NODE")->second, (std::vector<long>{10, 11}));
}

// The ids that the writer derives from a group id (1 - 1000 k for the master side -k of a
// contact, 1000 k + 1 and 1000 k + 2 for the node and part groups of an initial condition k,
// 1000 k for the nodes of a rigid body k) must stay in the starter's 32-bit range and its
// 10 columns; a group whose derived id would not is refused and no file is left.
TEST(RadiossDriver, DerivedIdsBeyondTheRangeAreRefused) {
  KMESHDataMesh mesh(1, true);
  addUnitTetrahedron(mesh);
  mesh.add_face_and_id(1, 2, 3, 2);
  KMESHDataGroup master(-3000000, &mesh, KMDataElem_Face), rigid(3000000, &mesh, KMDataElem_Face),
      fine(-2000000, &mesh, KMDataElem_Face);
  for (KMESHDataGroup* g : {&master, &rigid, &fine}) g->add_id(2);
  master.set_group_type(GUIGroupContactMaster);
  fine.set_group_type(GUIGroupContactMaster);
  rigid.set_group_type(GUIGroupBoundary);
  rigid.main_node_id = 4;
  kvMsh::InitialConditionGroup both(3000000, "Velocity", false, {1}, {1, 2});
  const std::string file = path("derived.inc");
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    DriverRadiossDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    if (k == 0) writer.add_mesh_contact_group(&master);
    if (k == 1) writer.add_mesh_bc_group(&rigid);
    if (k == 2) writer.set_mesh_ic_group({&both});
    if (k == 3) writer.add_mesh_contact_group(&fine);
    ::unlink(file.c_str());
    if (k < 3) {
      EXPECT_THROW(writer.Execute(false), std::runtime_error);
      EXPECT_FALSE(fileExists(file));
    } else {
      // The mesh has no parts: its tetrahedron goes in a part of its own, with a warning.
      EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
      EXPECT_NE(readFile(file).find("\n/SURF/SEG/2000000001\n"), std::string::npos);
    }
  }
}

// The group of a remote displacement (role 10) is the rigid body of the condition: its
// reference node as the node group of its id, the nodes of its faces as the group of id x 1000,
// where the starter's /BCS/, /IMPDISP/ and /RBODY/ cards look for them. Without a reference
// node the group couples nothing and is left out.
TEST(RadiossDriver, ARemoteDisplacementGroupIsItsRigidBody) {
  KMESHDataMesh mesh(1, true);
  addUnitTetrahedron(mesh);
  mesh.add_face_and_id(1, 2, 3, 2);
  mesh.add_node_and_id(1.0 / 3, 1.0 / 3, 0, 5);  // the reference node, past the mesh's nodes
  KMESHDataGroup remote(7, &mesh, KMDataElem_Face), unnumbered(8, &mesh, KMDataElem_Face);
  for (KMESHDataGroup* g : {&remote, &unnumbered}) {
    g->add_id(2);
    g->set_group_type(GUIGroupBoundaryRegistered);
    g->set_internal_name("Lift");
  }
  remote.main_node_id = 5;
  const std::string file = path("remote.inc");
  DriverRadiossDataWriteMesh writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  writer.add_mesh_bc_group(&remote);
  writer.add_mesh_bc_group(&unnumbered);
  writer.Execute(false);
  const std::string text = readFile(file);
  EXPECT_NE(text.find("\n/GRNOD/NODE/7\nLift\n         5\n/GRNOD/NODE/7000\nRigidBody7NodeSet\n         1         2         3\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("/GRNOD/NODE/8"), std::string::npos) << text;
  const RadiossFile f = readRadioss(file);
  EXPECT_TRUE(f.nodes.count(5));
}

// The ids the writer derives from a group's id (1000 k for the coupled nodes of rigid body k,
// 1000 k + 1 and + 2 for the node and part groups of initial condition k, 1 - 1000 k for the
// master surface of contact -k) may equal the id of another group of the file: the starter
// would find two node groups (or surfaces) of one id. Such a file is refused, naming both, and
// no file is left; ids apart are written.
TEST(RadiossDriver, ADerivedIdThatIsAnotherGroupsIdIsRefused) {
  KMESHDataMesh mesh(1, true);
  addUnitTetrahedron(mesh);
  mesh.add_face_and_id(1, 2, 3, 2);
  mesh.add_node_and_id(1.0 / 3, 1.0 / 3, 0, 5);  // the rigid body's reference node
  auto faceGroup = [&](int id, eGUIGroupType role, const char* name) {
    auto g = std::make_unique<KMESHDataGroup>(id, &mesh, KMDataElem_Face);
    g->add_id(2);
    g->set_group_type(role);
    g->set_internal_name(name);
    return g;
  };
  auto nodeGroup = [&](int id, const char* name) {
    auto g = std::make_unique<KMESHDataGroup>(id, &mesh, KMDataElem_Node);
    g->add_id(4);
    g->set_group_type(GUIGroupBoundary);
    g->set_internal_name(name);
    return g;
  };
  std::unique_ptr<KMESHDataGroup> remote = faceGroup(7, GUIGroupBoundaryRegistered, "Lift");
  remote->main_node_id = 5;
  std::unique_ptr<KMESHDataGroup> fix7000 = nodeGroup(7000, "Fix"), fix7001 = nodeGroup(7001, "Fix"),
                                  fix3001 = nodeGroup(3001, "Hold"), fix3003 = nodeGroup(3003, "Hold");
  std::unique_ptr<KMESHDataGroup> press2001 = faceGroup(2001, GUIGroupBoundary, "Press"),
                                  press2002 = faceGroup(2002, GUIGroupBoundary, "Press");
  for (KMESHDataGroup* g : {press2001.get(), press2002.get()}) g->is_surface = true;
  std::unique_ptr<KMESHDataGroup> master = faceGroup(-2, GUIGroupContactMaster, "Touch");
  kvMsh::InitialConditionGroup both(3, "Velocity", false, {1}, {1, 2});
  struct Case {
    const char* what;
    std::vector<KMESHDataGroup*> bc;
    bool withIc, withContact;
    const char* clash;  // nullptr: written
  };
  const std::vector<Case> cases = {
      {"rigid body nodes", {remote.get(), fix7000.get()}, false, false, "node group id 7000"},
      {"initial condition nodes", {fix3001.get()}, true, false, "node group id 3001"},
      {"contact master surface", {press2001.get()}, false, true, "surface id 2001"},
      {"apart", {remote.get(), fix7001.get(), fix3003.get(), press2002.get()}, true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = path("clash.inc");
    ::unlink(file.c_str());
    DriverRadiossDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    for (KMESHDataGroup* g : c.bc) writer.add_mesh_bc_group(g);
    if (c.withIc) writer.set_mesh_ic_group({&both});
    if (c.withContact) writer.add_mesh_contact_group(master.get());
    if (c.clash) {
      try {
        writer.Execute(false);
        ADD_FAILURE() << "written";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(c.clash), std::string::npos) << e.what();
      }
      EXPECT_FALSE(fileExists(file));
      continue;
    }
    // The mesh has no parts: its tetrahedron goes in a part of its own, with a warning.
    EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
    const std::string text = readFile(file);
    for (const char* card : {"/GRNOD/NODE/7000\n", "/GRNOD/NODE/7001\n", "/GRNOD/NODE/3001\n", "/GRNOD/NODE/3003\n",
                             "/SURF/SEG/2001\n", "/SURF/SEG/2002\n"})
      EXPECT_NE(text.find(card), std::string::npos) << card << text;
  }
}

// A segment's normal, by the right-hand rule over N1 N2 N3, gives a pressure on a /SURF/SEG
// surface its direction (a positive /PLOAD pushes against it). gmsh stores the bottom triangles
// of an extruded prism box facing into the box: every segment of a face that knows its volume,
// of a boundary group or of a contact side, points out of that volume on every side of the box.
TEST(RadiossDriver, SegmentsOfSolidFacesPointOutOfTheirVolumes) {
  for (const auto& [kind, order] : std::vector<std::pair<std::string, int>>{{"tet", 1}, {"hex", 2}, {"prism", 1}}) {
    SCOPED_TRACE(kind + std::to_string(order));
    Box box = makeBox(kind, order, true, "radioss-box");
    ASSERT_TRUE(box.error.empty()) << box.error;
    auto body = bodyOf(*box.mesh, 3, KMDataElem_Volume);
    auto sides = sideGroups(box, 11);
    KMESHDataGroup master(-10, box.mesh.get(), KMDataElem_Face);
    for (int f : box.sideFaces[5]) master.add_id(f);
    master.set_group_type(GUIGroupContactMaster);
    const std::string file = path("normals.inc");
    DriverRadiossDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(box.mesh.get());
    writer.add_mesh_body_group(body.get());
    for (auto& s : sides) writer.add_mesh_bc_group(s.get());
    writer.add_mesh_contact_group(&master);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    const RadiossFile f = readRadioss(file);
    ASSERT_EQ(f.error, "");
    std::map<long, std::pair<int, int>> counts;  // surface id -> (outward, inward)
    const std::vector<std::string> l = lines(readFile(file));
    long surface = 0;
    for (std::size_t k = 0; k < l.size(); ++k) {
      if (l[k].empty() || l[k][0] == '#' || l[k][0] == '/') {
        surface = l[k].rfind("/SURF/SEG/", 0) == 0 ? std::stol(l[k].substr(10)) : 0;
        if (surface) ++k;  // the title line
        continue;
      }
      if (!surface) continue;
      const std::vector<long> v = fields(l[k]);
      ASSERT_GE(v.size(), 4u);
      const P a = f.nodes.at(v[1]), b = f.nodes.at(v[2]), c = f.nodes.at(v[3]);
      const int side = surface == 10001 ? 5 : int(surface - 10);
      if (pointsOutOfBoxSide(a, b, c, side)) ++counts[surface].first;
      else ++counts[surface].second;
    }
    ASSERT_EQ(counts.size(), 7u);
    for (const auto& [id, c] : counts) {
      EXPECT_GT(c.first, 0) << id;
      EXPECT_EQ(c.second, 0) << id;
    }
  }
}

// A mesh handed without parts (a mesh made or read as it is) was written as its nodes alone,
// every element lost and the export reported as done. Its elements of the highest dimension are
// written in the part 1, of property and material 1, with a warning that says so: every volume
// of a box, or every face of a box's surface, once, on its corners.
TEST(RadiossDriver, AMeshWithoutPartsIsWrittenInAPartOfItsOwn) {
  for (const PlainBox& c : plainBoxes()) {
    const std::string name = c.name();
    SCOPED_TRACE(name);
    Box box = makePlainBox(c, true, "radioss-plain");
    ASSERT_TRUE(box.error.empty()) << box.error;
    KMESHDataMesh& mesh = *box.mesh;
    ASSERT_GT(c.surface ? mesh.get_number_of_faces() : mesh.get_volumes_count(), 0);
    DriverRadiossDataWriteMesh writer;
    writer.set_file_name(path(name + ".inc"));
    writer.set_mesh(&mesh);
    EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
    bool said = false;
    for (const std::string& m : writer.get_messages()) said = said || m.find("no parts") != std::string::npos;
    EXPECT_TRUE(said);

    EXPECT_NE(readFile(path(name + ".inc")).find("\n/PART/1\nmesh\n         1         1         0\n"), std::string::npos);
    const RadiossFile f = readRadioss(path(name + ".inc"));
    ASSERT_EQ(f.error, "");
    for (const std::string& k : f.keywords)
      if (k.rfind("/NODE", 0) != 0 && k.rfind("/PART", 0) != 0) {
        EXPECT_EQ(k.substr(k.rfind('/')), "/1") << k;
      }
    std::multiset<std::string> expected = meshCornerKeys(mesh, c.surface ? 2 : 3, false);
    double total = 0;
    for (const auto& [keyword, row] : f.rows) {
      const std::size_t corners = keyword == "TETRA4" || keyword == "TETRA10" || keyword == "SHELL" ? 4
                                  : keyword == "SH3N"                                                ? 3
                                  : keyword == "BRICK" || keyword == "BRIC20"                        ? 8
                                                                                                     : 0;
      ASSERT_NE(corners, 0u) << keyword;
      // The distinct corners of the row (a degenerate brick repeats some).
      std::vector<long> ids;
      for (std::size_t k = 1; k <= corners && k < row.size(); ++k)
        if (std::find(ids.begin(), ids.end(), row[k]) == ids.end()) ids.push_back(row[k]);
      const std::vector<P> points = pointsOf(f.nodes, ids);
      const auto at = expected.find(cornerKey(points, int(points.size())));
      ASSERT_NE(at, expected.end()) << keyword << " " << row[0];
      expected.erase(at);
      if (!c.surface) total += cornerVolume(pointsOf(f.nodes, row, 1), int(corners), "rh");
    }
    EXPECT_TRUE(expected.empty()) << expected.size() << " elements not written";
    if (!c.surface) {
      EXPECT_NEAR(total, box.volume, 1e-9);
    }
  }
}

// The starter stops on an element id that two cards give. An element that two parts hold was
// written in both parts (a second /TETRA4 card of its id, the export reported as done): it now
// gets one card, in the first part that holds it, and a warning names the part that lost it.
TEST(RadiossDriver, AnElementOfTwoPartsIsWrittenOnceInTheFirst) {
  KMESHDataMesh mesh(1, true);
  addUnitTetrahedron(mesh, 1, 1);
  addUnitTetrahedron(mesh, 5, 2);
  auto first = bodyOf(mesh, 3, KMDataElem_Volume);  // both tetrahedra
  KMESHDataGroup second(4, &mesh, KMDataElem_Volume);
  second.add_id(2);
  second.setPartTopoMatInfo(GUIGroupMaterial, 4, KMDataElem_Volume, kvMsh::MeshTopoSolid, 12);
  second.set_internal_name("Part two");
  DriverRadiossDataWriteMesh writer;
  writer.set_file_name(path("shared.inc"));
  writer.set_mesh(&mesh);
  for (KMESHDataGroup* g : {first.get(), &second}) writer.add_mesh_body_group(g);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  const RadiossFile f = readRadioss(path("shared.inc"));
  ASSERT_EQ(f.error, "");
  std::multiset<long> ids;
  for (const auto& [keyword, row] : f.rows) {
    ASSERT_EQ(keyword, "TETRA4");
    ids.insert(row[0]);
    EXPECT_NEAR(cornerVolume(pointsOf(f.nodes, row, 1), 4, "rh"), 1.0 / 6.0, 1e-12);
  }
  EXPECT_EQ(ids, (std::multiset<long>{1, 2}));
  // Both cards in the first part's block; the second part keeps its part card and no element.
  EXPECT_NE(std::find(f.keywords.begin(), f.keywords.end(), "/TETRA4/3"), f.keywords.end());
  EXPECT_EQ(std::find(f.keywords.begin(), f.keywords.end(), "/TETRA4/4"), f.keywords.end());
  const std::string messages = joined(writer.get_messages());
  EXPECT_NE(messages.find("part Part_two"), std::string::npos) << messages;
}

// An element that OpenRadioss has no element for, held by two parts, was counted once per part
// in the refusal: "2 polyhedron(s)" for one polyhedron.
TEST(RadiossDriver, AnElementOfNoCardInTwoPartsIsCountedOnceInTheRefusal) {
  KMESHDataMesh mesh(1, true);
  buildAllKinds(mesh, true);
  auto first = bodyOf(mesh, 3, KMDataElem_Volume), second = bodyOf(mesh, 4, KMDataElem_Volume);
  DriverRadiossDataWriteMesh writer;
  writer.set_file_name(path("shared-polyhedron.inc"));
  writer.set_mesh(&mesh);
  for (KMESHDataGroup* g : {first.get(), second.get()}) writer.add_mesh_body_group(g);
  const std::string refusal = thrownBy(writer);
  EXPECT_NE(refusal.find("OpenRadioss has no element for"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find(" 1 polyhedron(s)"), std::string::npos) << refusal;
}

// A mesh with parts is written part by part; the volumes that no part holds were left out
// without a word and the export reported as done. They are still left out, and a warning gives
// their count; with every volume in the part there is none.
TEST(RadiossDriver, VolumesOfNoPartBesideThePartsAreNamedInAWarning) {
  Box box = makeBox("hex", 1, false, "radioss-outside");
  ASSERT_TRUE(box.error.empty()) << box.error;
  KMESHDataMesh& mesh = *box.mesh;
  int outside = 0;
  const std::unique_ptr<KMESHDataGroup> half = halfOfTheVolumes(mesh, 1, outside);
  expectVolumesOfNoPartNamed(
      mesh, *half, outside,
      [&] {
        DriverRadiossDataWriteMesh writer;
        writer.set_file_name(path("outside.inc"));
        writer.set_mesh(&mesh);
        writer.add_mesh_body_group(half.get());
        const int status = writer.Execute(false);
        return Written{status, writer.get_messages()};
      },
      [&] {
        const RadiossFile f = readRadioss(path("outside.inc"));
        EXPECT_EQ(f.error, "");
        return f.rows.count("BRICK");
      });
}

// A part that holds no element (a solid part whose elements are gone) names no element kind by
// its elements, but by its kind: the volumes of the mesh, which no part holds, are counted in
// the warning as beside a part that holds some. (They were left out without a word, the export
// reported as done.)
TEST(RadiossDriver, VolumesBesideAnEmptySolidPartAreNamedInAWarning) {
  Box box = makeBox("hex", 1, false, "radioss-empty-part");
  ASSERT_TRUE(box.error.empty()) << box.error;
  KMESHDataMesh& mesh = *box.mesh;
  expectVolumesBesideAnEmptyPartNamed(mesh, 1, [&](KMESHDataGroup& part) {
    DriverRadiossDataWriteMesh writer;
    writer.set_file_name(path("empty-part.inc"));
    writer.set_mesh(&mesh);
    writer.add_mesh_body_group(&part);
    const int status = writer.Execute(false);
    return Written{status, writer.get_messages()};
  });
}

// The cards at the ends of their fields: node, element and part ids of ten digits (the largest
// ids the mesh holds) fill their 10 columns, and coordinates at the ends of the double range
// (tiny, negative, 1e+100, the largest) read back from their 20 columns within the digits the
// field holds.
TEST(RadiossDriver, IdsAndCoordinatesAtTheEndsOfTheirFieldsReadBackByColumns) {
  const double big = std::numeric_limits<double>::max();
  const std::vector<P> points = {{-1e-12, 1e100, -123456.789},
                                 {big, -2.5e-308, 1.5e-307},
                                 {0.1 + 0.2, -1.0 / 3.0, 2.0 / 3.0 * 1e-5},
                                 {-1.2345678901234567e-300, -0.0, -big}};
  const int top = std::numeric_limits<int>::max();
  KMESHDataMesh mesh(1, true);
  for (int k = 0; k < 4; ++k) mesh.add_node_and_id(points[std::size_t(k)][0], points[std::size_t(k)][1], points[std::size_t(k)][2], top - 3 + k);
  const_cast<KMDataVolume*>(mesh.add_volume_and_id(top - 3, top - 1, top - 2, top, top))->setPrimary(true);
  auto part = bodyOf(mesh, top, KMDataElem_Volume);
  DriverRadiossDataWriteMesh writer;
  writer.set_file_name(path("ends.inc"));
  writer.set_mesh(&mesh);
  writer.add_mesh_body_group(part.get());
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const RadiossFile f = readRadioss(path("ends.inc"));
  ASSERT_EQ(f.error, "");
  ASSERT_EQ(f.nodes.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    const P& read = f.nodes.at(long(top) - 3 + k);
    for (int d = 0; d < 3; ++d) {
      const double want = points[std::size_t(k)][std::size_t(d)];
      ASSERT_TRUE(std::isfinite(read[std::size_t(d)])) << "node " << long(top) - 3 + k;
      EXPECT_LE(std::fabs(read[std::size_t(d)] - want), 1e-11 * std::fabs(want)) << "node " << long(top) - 3 + k << " " << d;
    }
  }
  std::vector<std::vector<long>> tetras;
  for (const auto& [keyword, row] : f.rows)
    if (keyword == "TETRA4") tetras.push_back(row);
  const long t = top;
  ASSERT_EQ(tetras.size(), 1u);
  ASSERT_EQ(tetras[0].size(), 5u);
  EXPECT_EQ(tetras[0][0], t);
  EXPECT_EQ(std::set<long>(tetras[0].begin() + 1, tetras[0].end()), (std::set<long>{t - 3, t - 2, t - 1, t}));
  EXPECT_NE(std::find(f.keywords.begin(), f.keywords.end(), "/PART/" + std::to_string(top)), f.keywords.end());
  EXPECT_NE(readFile(path("ends.inc")).find("\n" + std::to_string(top) + "        12         0\n"), std::string::npos);
}

// A pressure on a surface of two shells, the second turned the other way: each segment's normal
// follows its shell's node order, so the halves would be pushed opposite ways; the export names it.
TEST(RadiossDriver, APressureOnShellsWhoseNormalsAreMixedIsNamed) {
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "one shell turned" : "both shells one way");
    KMESHDataMesh mesh(1, true);
    KMESHDataGroup press(4, &mesh, KMDataElem_Face);
    SolverMeshTest::twoShellPlate(mesh, press, turned);
    press.is_surface = true;
    DriverRadiossDataWriteMesh writer;
    writer.set_file_name(path("mixed-normals.inc"));
    writer.set_mesh(&mesh);
    writer.add_mesh_bc_group(&press);
    const TransferFemMesh::Status status = writer.Execute(false);
    const std::string said = writer.get_mesh_error() ? writer.get_mesh_error()->comment : std::string();
    const std::string named = "OpenRadioss export: the load \"Press_1\" acts on shells whose normals are mixed: 1 of its "
                              "2 shell elements face against the shells around them, and it acts on those from the "
                              "other side";
    if (turned) {
      EXPECT_NE(status, TRANSFER_OK);
      EXPECT_NE(said.find(named), std::string::npos) << said;
    } else {
      EXPECT_EQ(said.find("normals are mixed"), std::string::npos) << said;
    }
  }
}

// The starter's /PLOAD names the surface of the pressure's id. The model leaves a pressure on
// shells unmarked as a surface, and so is a pressure on faces of a shell part and of a solid
// part once the shell part's group is merged last: such a group went out as a node group, the
// card named a surface the mesh did not hold, and the export said nothing. Its faces are the
// segments of that surface: the shell's along its node order, the solid's out of their volume.
TEST(RadiossDriver, APressureOnFacesNotMarkedAsASurfaceIsTheSurfaceOfItsSegments) {
  for (const bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "a shell and a box's side" : "two shells");
    Box box = makeBox("tet", 1, true, "radioss-box");
    ASSERT_TRUE(box.error.empty()) << box.error;
    KMESHDataMesh& mesh = *box.mesh;
    // Two shells in the plane z = 5, well clear of the box, their normals along +z.
    const int n = mesh.get_max_node_id(), e = mesh.get_max_elem_id();
    const double xy[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    for (int i = 0; i < 6; ++i) mesh.add_node_and_id(xy[i][0], xy[i][1], 5, n + i + 1);
    mesh.add_face_and_id(n + 1, n + 2, n + 5, n + 4, e + 1);
    mesh.add_face_and_id(n + 2, n + 3, n + 6, n + 5, e + 2);
    auto body = bodyOf(mesh, 3, KMDataElem_Volume);
    KMESHDataGroup press(4, &mesh, KMDataElem_Face);
    press.add_id(e + 1);
    if (solid) {
      for (int f : box.sideFaces[5]) press.add_id(f);
    } else {
      press.add_id(e + 2);
    }
    press.set_group_type(GUIGroupBoundary2);
    press.set_internal_name("Press_1");
    press.is_surface = false;  // as the model sets up a pressure on shells
    const std::string file = path("unmarked-pressure.inc");
    DriverRadiossDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    writer.add_mesh_body_group(body.get());
    writer.add_mesh_bc_group(&press);
    ASSERT_NO_THROW(writer.Execute(false));
    const RadiossFile f = readRadioss(file);
    ASSERT_EQ(f.error, "");
    EXPECT_EQ(std::find(f.keywords.begin(), f.keywords.end(), "/GRNOD/NODE/4"), f.keywords.end());
    ASSERT_NE(std::find(f.keywords.begin(), f.keywords.end(), "/SURF/SEG/4"), f.keywords.end());
    // The segments of surface 4, by their element ids, and which way each faces.
    const std::vector<std::string> l = lines(readFile(file));
    std::set<long> segments;
    int wrong = 0;
    bool in = false;
    for (std::size_t k = 0; k < l.size(); ++k) {
      if (l[k].empty() || l[k][0] == '#' || l[k][0] == '/') {
        in = l[k] == "/SURF/SEG/4";
        if (in) ++k;  // the title line
        continue;
      }
      if (!in) continue;
      const std::vector<long> v = fields(l[k]);
      ASSERT_GE(v.size(), 4u);
      segments.insert(v[0]);
      const P a = f.nodes.at(v[1]), b = f.nodes.at(v[2]), c = f.nodes.at(v[3]);
      if (v[0] > e) {
        const double z = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        if (z <= 0) ++wrong;
      } else if (!pointsOutOfBoxSide(a, b, c, 5)) {
        ++wrong;
      }
    }
    std::set<long> expected;
    for (const KMDataElemIteratorPtr it = press.get_elements(); it->more();) expected.insert(it->next()->get_id());
    EXPECT_EQ(segments, expected);
    EXPECT_EQ(wrong, 0);
  }
}

// The starter's /PLOAD and /CONVEC name the surface of the condition's id. A face group that
// holds no faces of the solver mesh (a face load on a part written as particles, whose faces the
// solver mesh does not hold) had no /SURF/SEG written, and the export went on: the card named a
// surface the deck did not define, which the starter refuses. The export is refused, naming the
// group.
TEST(RadiossDriver, AFaceLoadWithNoFacesInTheMeshIsRefused) {
  for (const eGUIGroupType role : {GUIGroupBoundary2, GUIGroupBoundary}) {
    SCOPED_TRACE(int(role));
    KMESHDataMesh mesh(1, true);
    addUnitTetrahedron(mesh);
    auto body = bodyOf(mesh, 3, KMDataElem_Volume);
    KMESHDataGroup empty(7, &mesh, KMDataElem_Face);
    empty.set_group_type(role);
    empty.set_internal_name("Press_on_particles");
    empty.is_surface = true;
    const std::string file = path("empty-surface.inc");
    ::unlink(file.c_str());
    DriverRadiossDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    writer.add_mesh_body_group(body.get());
    writer.add_mesh_bc_group(&empty);
    try {
      writer.Execute(false);
      ADD_FAILURE() << "written:\n" << readFile(file);
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("Press_on_particles (7)"), std::string::npos) << what;
      EXPECT_NE(what.find("particles"), std::string::npos) << what;
    }
    EXPECT_FALSE(fileExists(file));
  }
}
