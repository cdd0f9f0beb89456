#include "../../Driver/tests/DriverTestSupport.h"
#include "../../DriverISTR/tests/SolverMeshTestSupport.h"

#include "DriverLsDynaDataWriteMesh.h"
#include "InitialConditionGroup.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

#include <unistd.h>

#include <algorithm>
#include <set>

using namespace DriverTest;
using namespace SolverMeshTest;

namespace {

std::string path(const std::string& name) { return scratch("lsdyna", name); }

// A keyword file read by the manual's card formats: "*" keywords, "$" comments, I8 element and
// node cards with E16 coordinates, I10 set cards.
struct DynaFile {
  std::map<long, P> nodes;
  std::vector<std::pair<std::string, std::vector<long>>> rows;  // keyword, values of one element or set card
  std::set<long> setIds;                                        // the first cards of the sets
  std::string last;
  std::string error;
};

std::vector<long> ints(const std::string& line, std::size_t width) {
  std::vector<long> v;
  for (std::size_t k = 0; k < line.size(); k += width) v.push_back(std::stol(line.substr(k, width)));
  return v;
}

DynaFile readDyna(const std::string& file) {
  DynaFile f;
  const std::vector<std::string> l = lines(readFile(file));
  std::string keyword;
  for (std::size_t k = 0; k < l.size(); ++k) {
    const std::string& line = l[k];
    if (line.empty() || line[0] == '$') continue;
    if (line[0] == '*') {
      keyword = line;
      f.last = line;
      if (keyword.rfind("*SET", 0) == 0) {
        std::size_t j = k + 1;
        while (j < l.size() && l[j][0] == '$') ++j;
        if (j < l.size()) f.setIds.insert(std::stol(l[j].substr(0, 10)));
      }
      continue;
    }
    if (keyword == "*NODE") {
      if (line.size() != 56) f.error += "node card of " + std::to_string(line.size()) + " columns; ";
      f.nodes[std::stol(line.substr(0, 8))] = {std::stod(line.substr(8, 16)), std::stod(line.substr(24, 16)), std::stod(line.substr(40, 16))};
    } else if (keyword == "*ELEMENT_SOLID" || keyword == "*ELEMENT_SOLID_TET10") {
      std::vector<long> v = ints(line, 8);
      const std::vector<long> nodes = ints(l[++k], 8);
      v.insert(v.end(), nodes.begin(), nodes.end());
      f.rows.emplace_back(keyword, v);
    } else if (keyword.rfind("*ELEMENT", 0) == 0) {
      f.rows.emplace_back(keyword, ints(line, 8));
    } else {
      f.rows.emplace_back(keyword, ints(line, 10));
    }
  }
  return f;
}

std::unique_ptr<KMESHDataGroup> partOf(KMESHDataMesh& mesh, int id, KMDataElemType kind, unsigned pid) {
  std::unique_ptr<KMESHDataGroup> g(new KMESHDataGroup(id, &mesh, kind));
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() == kind) g->add_id(int(e->get_id()));
  }
  g->setPartTopoMatInfo(GUIGroupMaterial, pid, kind, kvMsh::MeshTopoSolid, 1);
  g->set_internal_name("Part\nwith a line feed");
  return g;
}

}  // namespace

TEST(LsDynaDriver, BoxesAsPositiveSolidsInTwoCardsWithSegmentSets) {
  for (const auto& [kind, order] : std::vector<std::pair<std::string, int>>{{"tet", 1}, {"tet", 2}, {"hex", 1}, {"hex", 2}, {"prism", 1}}) {
    SCOPED_TRACE(kind + std::to_string(order));
    Box box = makeBox(kind, order, true, "lsdyna-box");
    ASSERT_TRUE(box.error.empty()) << box.error;
    auto part = partOf(*box.mesh, 1, KMDataElem_Volume, 2);
    auto sides = sideGroups(box, 20);
    const std::string file = path(kind + std::to_string(order) + ".k");
    DriverLsDynaDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(box.mesh.get());
    writer.set_mesh_id(5);
    writer.add_mesh_body_group(part.get());
    for (auto& s : sides) writer.add_mesh_bc_group(s.get());
    EXPECT_EQ(writer.Execute(false), kind == "hex" && order == 2 ? TRANSFER_WARN_SKIPPED : TRANSFER_OK);
    EXPECT_EQ(writer.get_group_count(), 0);
    const std::string text = readFile(file);
    EXPECT_EQ(text.rfind("*KEYWORD\n$\n$ LS-DYNA mesh written by KORVAN, part id 5\n", 0), 0u);
    const DynaFile f = readDyna(file);
    ASSERT_EQ(f.error, "");
    EXPECT_EQ(f.last, "*END");
    double total = 0;
    int solids = 0;
    std::map<long, long> segments;
    long sid = 0;
    for (const auto& [keyword, v] : f.rows) {
      if (keyword == "*SET_SEGMENT" && v.size() == 1) {
        sid = v[0];
        continue;
      }
      if (keyword == "*ELEMENT_SOLID") {
        ASSERT_EQ(v.size(), 10u);
        EXPECT_EQ(v[1], 2);
        const double volume = cornerVolume(pointsOf(f.nodes, v, 2), 8, "rh");
        EXPECT_GT(volume, 0);
        total += volume;
        ++solids;
      } else if (keyword == "*ELEMENT_SOLID_TET10") {
        ASSERT_EQ(v.size(), 12u);
        const std::vector<P> p = pointsOf(f.nodes, v, 2);
        EXPECT_EQ(checkCell(p, {4, "rh", {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}}}), "");
        total += cornerVolume(p, 4, "rh");
        ++solids;
      } else if (keyword == "*SET_SEGMENT") {
        ASSERT_EQ(v.size(), 4u);
        ++segments[sid];
      }
    }
    EXPECT_EQ(solids, box.mesh->get_volumes_count());
    EXPECT_NEAR(total, box.volume, 1e-12);
    for (const auto& [side, faces] : box.sideFaces) EXPECT_EQ(segments[19 + side], long(faces.size())) << side;
  }
}

TEST(LsDynaDriver, ShellsBeamsDegenerateSolidsAndSets) {
  KMESHDataMesh mesh(1, true);
  buildAllKinds(mesh, false);
  auto beams = partOf(mesh, 1, KMDataElem_Edge, 1);
  auto shells = partOf(mesh, 2, KMDataElem_Face, 2);
  auto solids = partOf(mesh, 3, KMDataElem_Volume, 3);
  KMESHDataGroup target(4, &mesh, KMDataElem_Face), master(-4, &mesh, KMDataElem_Face), byParts(5, &mesh, KMDataElem_Face);
  for (KMDataFaceIteratorPtr it = mesh.get_faces_iterator(false); it->more();) {
    const int id = int(it->next()->get_id());
    target.add_id(id);
    master.add_id(id);
  }
  target.set_group_type(GUIGroupContactTarget);
  master.set_group_type(GUIGroupContactMaster);
  byParts.set_group_type(GUIGroupContactTarget);
  byParts.contact_by_parts = true;
  byParts.contact_part_ids = {2, 3};
  kvMsh::InitialConditionGroup ic(8, "Spin", false, {3}, {1, 2, 3});
  DriverLsDynaDataWriteMesh writer;
  writer.set_file_name(path("all.k"));
  writer.set_mesh(&mesh);
  for (KMESHDataGroup* g : {beams.get(), shells.get(), solids.get()}) writer.add_mesh_body_group(g);
  for (KMESHDataGroup* g : {&target, &master, &byParts}) writer.add_mesh_contact_group(g);
  writer.set_mesh_ic_group({&ic});
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  const std::string text = readFile(path("all.k"));
  EXPECT_NE(text.find("$ Warning: quadratic beam "), std::string::npos);
  EXPECT_NE(text.find(" (Part with_a_line_feed) is written with its corner nodes.\n"), std::string::npos);
  EXPECT_NE(text.find("*SET_PART\n$ \n$      sid\n         5\n         2         3\n$\n"), std::string::npos) << text;
  const DynaFile f = readDyna(path("all.k"));
  std::map<std::string, int> count;
  for (const auto& [keyword, v] : f.rows) {
    ++count[keyword];
    if (keyword == "*ELEMENT_SOLID") {
      EXPECT_GT(cornerVolume(pointsOf(f.nodes, v, 2), 8, "rh"), 0);
    }
    if (keyword == "*ELEMENT_SHELL") {
      EXPECT_EQ(v.size(), 6u);
    }
    if (keyword == "*ELEMENT_BEAM") {
      EXPECT_EQ(v.size(), 4u);
    }
  }
  // Pyramids, prisms, hexahedra (quadratic ones by their corners) and the linear tetrahedron.
  EXPECT_EQ(count["*ELEMENT_SOLID"], 8);
  EXPECT_EQ(count["*ELEMENT_SOLID_TET10"], 1);
  EXPECT_EQ(count["*ELEMENT_SHELL"], 4);
  EXPECT_EQ(count["*ELEMENT_BEAM"], 2);
  EXPECT_EQ(f.setIds, (std::set<long>{4, 4001, 5, 8}));  // 4001: the master side -4

  // A set id 0 is refused; the binary form writes nothing.
  KMESHDataGroup zero(0, &mesh, KMDataElem_Face);
  zero.set_group_type(GUIGroupBoundary);
  DriverLsDynaDataWriteMesh refused;
  refused.set_file_name(path("refused.k"));
  refused.set_mesh(&mesh);
  refused.add_mesh_bc_group(&zero);
  ::unlink(path("refused.k").c_str());
  EXPECT_EQ(refused.Execute(true), TRANSFER_FAIL);
  EXPECT_FALSE(fileExists(path("refused.k")));
  EXPECT_THROW(refused.Execute(false), std::runtime_error);
  EXPECT_FALSE(fileExists(path("refused.k")));
  EXPECT_EQ(refused.get_group_count(), 1);
  DriverLsDynaDataWriteMesh unnamed;
  unnamed.set_mesh(&mesh);
  EXPECT_THROW(unnamed.Execute(false), std::runtime_error);
}

// The node list of a group of particles (balls) holds the particles' nodes, not the ids of the
// particle elements, which number another kind of entity.
TEST(LsDynaDriver, NodeListsOfParticleGroupsHoldTheirNodes) {
  KMESHDataMesh mesh(1, true);
  addTetrahedronAndTwoParticles(mesh);
  KMESHDataGroup fixed(6, &mesh, KMDataElem_Ball), heated(7, &mesh, KMDataElem_Ball), touching(8, &mesh, KMDataElem_Ball);
  for (KMESHDataGroup* g : {&fixed, &heated, &touching}) {
    g->add_id(2);
    g->add_id(3);
  }
  fixed.set_group_type(GUIGroupBoundary);
  heated.set_group_type(GUIGroupBodyCondition);
  touching.set_group_type(GUIGroupContactTarget);
  DriverLsDynaDataWriteMesh writer;
  writer.set_file_name(path("particles.k"));
  writer.set_mesh(&mesh);
  writer.add_mesh_bc_group(&fixed);
  writer.add_mesh_bodyc_group(&heated);
  writer.add_mesh_contact_group(&touching);
  writer.Execute(false);
  const DynaFile f = readDyna(path("particles.k"));
  ASSERT_EQ(f.error, "");
  std::map<long, std::vector<long>> lists;
  long sid = 0;
  for (const auto& [keyword, v] : f.rows) {
    if (keyword != "*SET_NODE_LIST") continue;
    if (sid == 0) {
      sid = v[0];
      continue;
    }
    lists[sid] = v;
    sid = 0;
  }
  const std::vector<long> nodes = {10, 11};
  EXPECT_EQ(lists, (std::map<long, std::vector<long>>{{6, nodes}, {7, nodes}, {8, nodes}}));
}

// The study gives an initial condition by the parts it acts on (the first list) and leaves its
// node list empty: the condition's scope goes out as a part set under the condition's id, so
// that a keyword naming that set reaches the bodies. A condition with node ids keeps its node
// list, and one with both gets both sets.
TEST(LsDynaDriver, InitialConditionsByPartsGetPartSets) {
  KMESHDataMesh mesh(1, true);
  addTetrahedronAndTwoParticles(mesh);
  kvMsh::InitialConditionGroup allBodies(7, "Velocity\n*INITIAL", true, {2, 3}, {});
  kvMsh::InitialConditionGroup nodesOnly(8, "Nodes", false, {}, {10, 11});
  kvMsh::InitialConditionGroup both(9, "Both", false, {3}, {10});
  DriverLsDynaDataWriteMesh writer;
  writer.set_file_name(path("ic-parts.k"));
  writer.set_mesh(&mesh);
  writer.set_mesh_ic_group({&allBodies, &nodesOnly, &both});
  writer.Execute(false);
  const std::string text = readFile(path("ic-parts.k"));
  EXPECT_NE(text.find("*SET_PART\n$ Velocity *INITIAL\n$      sid\n         7\n         2         3\n$\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("*SET_PART\n$ Both\n$      sid\n         9\n         3\n$\n"), std::string::npos) << text;
  const DynaFile f = readDyna(path("ic-parts.k"));
  ASSERT_EQ(f.error, "");
  std::map<std::string, std::map<long, std::vector<long>>> sets;  // keyword, sid, ids
  std::string keyword;
  long sid = 0;
  for (const auto& [k, v] : f.rows) {
    if (k.rfind("*SET", 0) != 0) continue;
    if (k != keyword || sid == 0) {
      keyword = k;
      sid = v[0];
      continue;
    }
    sets[k][sid] = v;
    sid = 0;
  }
  EXPECT_EQ(sets["*SET_PART"], (std::map<long, std::vector<long>>{{7, {2, 3}}, {9, {3}}}));
  EXPECT_EQ(sets["*SET_NODE_LIST"], (std::map<long, std::vector<long>>{{8, {10, 11}}, {9, {10}}}));
}

// A contact's master side -4 takes the set id 4001, which a boundary group or another contact may
// hold as its own. Where one of the two sets was left out without a word, and a card naming the
// id reached the other group's faces, the file is refused, naming both; the previous file stays.
// Two groups of one id still give the first one's sets (an initial condition at a boundary
// group's id gives no node list), and one group handed twice gives its sets once.
TEST(LsDynaDriver, MasterSideIdsThatMeetAnotherGroupsIdAreRefused) {
  KMESHDataMesh mesh(1, true);
  buildAllKinds(mesh, false);
  auto faces = [&](int id, eGUIGroupType type, const char* name) {
    auto g = std::make_unique<KMESHDataGroup>(id, &mesh, KMDataElem_Face);
    for (KMDataFaceIteratorPtr it = mesh.get_faces_iterator(false); it->more();) g->add_id(int(it->next()->get_id()));
    g->set_group_type(type);
    g->set_internal_name(name);
    return g;
  };
  auto support = faces(4001, GUIGroupBoundary, "Support");
  auto target = faces(4, GUIGroupContactTarget, "Target");
  auto master = faces(-4, GUIGroupContactMaster, "Master");
  auto partsTarget = faces(4001, GUIGroupContactTarget, "Parts");
  auto partsMaster = faces(-4, GUIGroupContactMaster, "Other parts");
  for (KMESHDataGroup* g : {partsTarget.get(), partsMaster.get()}) {
    g->contact_by_parts = true;
    g->contact_part_ids = {2};
  }
  kvMsh::InitialConditionGroup ic(4001, "Spin", false, {}, {1, 2});

  struct Case {
    const char* what;
    std::vector<KMESHDataGroup*> bc, contact;
    std::vector<kvMsh::InitialConditionGroup*> ics;
    std::vector<std::string> named;  // empty: written
  };
  const std::vector<Case> cases = {
      {"master side on a boundary id", {support.get()}, {target.get(), master.get()}, {}, {"Support", "Master", "4001"}},
      {"master part set on a contact's id", {}, {partsTarget.get(), partsMaster.get()}, {}, {"Parts", "Other_parts", "4001"}},
      {"initial condition on a boundary id", {support.get()}, {target.get()}, {&ic}, {}},
      {"one group handed twice", {support.get(), support.get()}, {target.get()}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = path("clash.k");
    writeFile(file, "earlier\n");
    DriverLsDynaDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    for (KMESHDataGroup* g : c.bc) writer.add_mesh_bc_group(g);
    for (KMESHDataGroup* g : c.contact) writer.add_mesh_contact_group(g);
    writer.set_mesh_ic_group(c.ics);
    if (c.named.empty()) {
      EXPECT_NO_THROW(writer.Execute(false));
      const std::string text = readFile(file);
      std::size_t lists = 0;
      for (std::size_t at = text.find("*SET_NODE_LIST\n$ "); at != std::string::npos; at = text.find("*SET_NODE_LIST\n$ ", at + 1))
        ++lists;
      EXPECT_EQ(lists, 2u);  // the support's and the target's
      EXPECT_EQ(text.find("$ Spin"), std::string::npos);
      continue;
    }
    try {
      writer.Execute(false);
      ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
      for (const std::string& n : c.named) EXPECT_NE(std::string(e.what()).find(n), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFile(file), "earlier\n");
  }
}

// LS-DYNA stops on a set id that two *SET_PART cards give. A part set was written for every
// group of its id: a contact group handed twice, two contact groups of one id, and a
// body-condition group at a contact's id each gave one more card of the same sid. The first
// group of an id now gives the part set, as node lists and segment sets already did.
TEST(LsDynaDriver, APartSetIdIsWrittenOnce) {
  KMESHDataMesh mesh(1, true);
  addTetrahedronAndTwoParticles(mesh);
  auto byParts = [&](int id, eGUIGroupType type, const char* name, std::vector<unsigned> parts) {
    auto g = std::make_unique<KMESHDataGroup>(id, &mesh, KMDataElem_Face);
    g->set_group_type(type);
    g->set_internal_name(name);
    g->contact_by_parts = true;
    g->contact_part_ids.assign(parts.begin(), parts.end());
    return g;
  };
  auto first = byParts(6, GUIGroupContact, "First", {2});
  auto second = byParts(6, GUIGroupContact, "Second", {3});
  auto body = byParts(6, GUIGroupBodyCondition, "Body", {3});
  struct Case {
    const char* what;
    std::vector<KMESHDataGroup*> bodyc, contact;
    long part;  // of the one set written: body conditions are written before contacts
  };
  const std::vector<Case> cases = {
      {"one contact handed twice", {}, {first.get(), first.get()}, 2},
      {"two contacts of one id", {}, {first.get(), second.get()}, 2},
      {"a body condition at a contact's id", {body.get()}, {first.get()}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DriverLsDynaDataWriteMesh writer;
    writer.set_file_name(path("part-sets.k"));
    writer.set_mesh(&mesh);
    for (KMESHDataGroup* g : c.bodyc) writer.add_mesh_bodyc_group(g);
    for (KMESHDataGroup* g : c.contact) writer.add_mesh_contact_group(g);
    EXPECT_NO_THROW(writer.Execute(false));
    const DynaFile f = readDyna(path("part-sets.k"));
    ASSERT_EQ(f.error, "");
    // Each *SET_PART gives a card of its sid, then cards of part ids; the first group wins.
    std::vector<std::pair<long, std::vector<long>>> sets;  // sid, part ids
    const std::vector<std::string> l = lines(readFile(path("part-sets.k")));
    for (std::size_t k = 0; k < l.size(); ++k) {
      if (l[k] != "*SET_PART") continue;
      bool atSid = true;
      for (++k; k < l.size() && (l[k].empty() || l[k][0] != '*'); ++k) {
        if (l[k].empty() || l[k][0] == '$') continue;
        const std::vector<long> v = ints(l[k], 10);
        if (atSid) sets.push_back({v[0], {}});
        else sets.back().second.insert(sets.back().second.end(), v.begin(), v.end());
        atSid = false;
      }
      --k;
    }
    EXPECT_EQ(sets, (std::vector<std::pair<long, std::vector<long>>>{{6, {c.part}}}));
  }
}

// A segment's normal, by the right-hand rule over N1 N2 N3, gives a segment-set pressure its
// direction. A boundary face of a solid is stored in whichever turn its mesher gave it (gmsh
// leaves the bottom triangles of an extruded prism mesh facing into the box): each segment of a
// face that knows its volume points out of that volume, on every side of the box.
TEST(LsDynaDriver, SegmentsOfSolidFacesPointOutOfTheirVolumes) {
  for (const auto& [kind, order] : std::vector<std::pair<std::string, int>>{{"tet", 1}, {"hex", 2}, {"prism", 1}}) {
    SCOPED_TRACE(kind + std::to_string(order));
    Box box = makeBox(kind, order, true, "lsdyna-box");
    ASSERT_TRUE(box.error.empty()) << box.error;
    auto part = partOf(*box.mesh, 1, KMDataElem_Volume, 2);
    auto sides = sideGroups(box, 20);
    const std::string file = path("normals.k");
    DriverLsDynaDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(box.mesh.get());
    writer.add_mesh_body_group(part.get());
    for (auto& s : sides) writer.add_mesh_bc_group(s.get());
    writer.Execute(false);
    const DynaFile f = readDyna(file);
    ASSERT_EQ(f.error, "");
    std::map<int, std::pair<int, int>> counts;  // side -> (outward, inward)
    long sid = 0;
    for (const auto& [keyword, v] : f.rows) {
      if (keyword != "*SET_SEGMENT") continue;
      if (v.size() == 1) {
        sid = v[0];
        continue;
      }
      const int side = int(sid - 19);
      const P a = f.nodes.at(v[0]), b = f.nodes.at(v[1]), c = f.nodes.at(v[2]);
      if (pointsOutOfBoxSide(a, b, c, side)) ++counts[side].first;
      else ++counts[side].second;
    }
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [side, c] : counts) {
      EXPECT_GT(c.first, 0) << side;
      EXPECT_EQ(c.second, 0) << side;
    }
  }
}

// A mesh handed without parts (a mesh made or read as it is) was written as its nodes alone,
// every element lost and the export reported as done. Its elements of the highest dimension are
// written under the part id 1, with a warning that says so: every volume of a box, or every face
// of a box's surface, once, on its corners.
TEST(LsDynaDriver, AMeshWithoutPartsIsWrittenUnderAPartOfItsOwn) {
  for (const PlainBox& c : plainBoxes()) {
    const std::string name = c.name();
    SCOPED_TRACE(name);
    Box box = makePlainBox(c, true, "lsdyna-plain");
    ASSERT_TRUE(box.error.empty()) << box.error;
    KMESHDataMesh& mesh = *box.mesh;
    ASSERT_GT(c.surface ? mesh.get_number_of_faces() : mesh.get_volumes_count(), 0);
    DriverLsDynaDataWriteMesh writer;
    writer.set_file_name(path(name + ".k"));
    writer.set_mesh(&mesh);
    EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
    bool said = false;
    for (const std::string& m : writer.get_messages()) said = said || m.find("no parts") != std::string::npos;
    EXPECT_TRUE(said);

    const DynaFile f = readDyna(path(name + ".k"));
    ASSERT_EQ(f.error, "");
    std::multiset<std::string> expected = meshCornerKeys(mesh, c.surface ? 2 : 3, false);
    double total = 0;
    for (const auto& [keyword, v] : f.rows) {
      if (keyword.rfind("*ELEMENT", 0) != 0) continue;
      ASSERT_GE(v.size(), 6u) << keyword;
      EXPECT_EQ(v[1], 1) << keyword << " " << v[0];
      // The distinct corners of the row (a degenerate solid repeats some).
      std::vector<long> ids;
      const std::size_t corners = keyword == "*ELEMENT_SOLID_TET10" ? 4 : keyword == "*ELEMENT_SOLID" ? 8 : 4;
      for (std::size_t k = 2; k < 2 + corners && k < v.size(); ++k)
        if (std::find(ids.begin(), ids.end(), v[k]) == ids.end()) ids.push_back(v[k]);
      const std::vector<P> points = pointsOf(f.nodes, ids);
      const auto at = expected.find(cornerKey(points, int(points.size())));
      ASSERT_NE(at, expected.end()) << keyword << " " << v[0];
      expected.erase(at);
      if (keyword == "*ELEMENT_SOLID") total += cornerVolume(pointsOf(f.nodes, v, 2), 8, "rh");
      if (keyword == "*ELEMENT_SOLID_TET10") total += cornerVolume(pointsOf(f.nodes, v, 2), 4, "rh");
    }
    EXPECT_TRUE(expected.empty()) << expected.size() << " elements not written";
    if (!c.surface) {
      EXPECT_NEAR(total, box.volume, 1e-9);
    }
  }
}

// LS-DYNA stops on an element id that two cards give. An element that two parts hold was
// written once per part (a duplicate id under the second part's id, the export reported as done),
// and a part handed twice twice over: each element now gets one card, in the first part that
// holds it, and a warning names the part that lost it.
TEST(LsDynaDriver, AnElementOfTwoPartsIsWrittenOnceInTheFirst) {
  KMESHDataMesh mesh(1, true);
  addUnitTetrahedron(mesh, 1, 1);
  addUnitTetrahedron(mesh, 5, 2);
  auto first = partOf(mesh, 3, KMDataElem_Volume, 1);  // both tetrahedra
  KMESHDataGroup second(4, &mesh, KMDataElem_Volume);
  second.add_id(2);
  second.setPartTopoMatInfo(GUIGroupMaterial, 2, KMDataElem_Volume, kvMsh::MeshTopoSolid, 3);
  second.set_internal_name("Part two");
  DriverLsDynaDataWriteMesh writer;
  writer.set_file_name(path("shared.k"));
  writer.set_mesh(&mesh);
  for (KMESHDataGroup* g : {first.get(), &second, first.get()}) writer.add_mesh_body_group(g);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  const DynaFile f = readDyna(path("shared.k"));
  ASSERT_EQ(f.error, "");
  std::multimap<long, long> parts;  // element id -> part id of its card
  for (const auto& [keyword, v] : f.rows)
    if (keyword.rfind("*ELEMENT", 0) == 0) {
      parts.emplace(v[0], v[1]);
      EXPECT_NEAR(cornerVolume(pointsOf(f.nodes, v, 2), 8, "rh"), 1.0 / 6.0, 1e-12);
    }
  EXPECT_EQ(parts, (std::multimap<long, long>{{1, 1}, {2, 1}}));
  const std::string messages = joined(writer.get_messages());
  EXPECT_NE(messages.find("part Part_two"), std::string::npos) << messages;
}

// An element that LS-DYNA has no card for, held by two parts, was counted once per part in the
// refusal: "2 polyhedron(s)" for one polyhedron.
TEST(LsDynaDriver, AnElementOfNoCardInTwoPartsIsCountedOnceInTheRefusal) {
  KMESHDataMesh mesh(1, true);
  int polyhedron = 0;
  for (const FixtureElement& x : buildAllKinds(mesh, true))
    if (x.kind == "polyhedron") polyhedron = x.id;
  ASSERT_GT(polyhedron, 0);
  auto first = partOf(mesh, 3, KMDataElem_Volume, 1), second = partOf(mesh, 4, KMDataElem_Volume, 2);
  DriverLsDynaDataWriteMesh writer;
  writer.set_file_name(path("shared-polyhedron.k"));
  writer.set_mesh(&mesh);
  for (KMESHDataGroup* g : {first.get(), second.get()}) writer.add_mesh_body_group(g);
  const std::string refusal = thrownBy(writer);
  EXPECT_NE(refusal.find("LS-DYNA has no element for 1 polyhedron(s)."), std::string::npos) << refusal;
}

// A mesh with parts is written part by part; the volumes that no solid part holds were left out
// without a word and the export reported as done. They are still left out, and a warning gives
// their count; with every volume in the part there is none.
TEST(LsDynaDriver, VolumesOfNoPartBesideThePartsAreNamedInAWarning) {
  Box box = makeBox("hex", 1, false, "lsdyna-outside");
  ASSERT_TRUE(box.error.empty()) << box.error;
  KMESHDataMesh& mesh = *box.mesh;
  int outside = 0;
  const std::unique_ptr<KMESHDataGroup> half = halfOfTheVolumes(mesh, 4, outside);
  expectVolumesOfNoPartNamed(
      mesh, *half, outside,
      [&] {
        DriverLsDynaDataWriteMesh writer;
        writer.set_file_name(path("outside.k"));
        writer.set_mesh(&mesh);
        writer.add_mesh_body_group(half.get());
        const int status = writer.Execute(false);
        return Written{status, writer.get_messages()};
      },
      [&] {
        const DynaFile f = readDyna(path("outside.k"));
        EXPECT_EQ(f.error, "");
        std::size_t cards = 0;
        for (const auto& [keyword, v] : f.rows) cards += keyword == "*ELEMENT_SOLID";
        return cards;
      });
}

// A part that holds no element (a solid part whose elements are gone) names no element kind by
// its elements, but by its kind: the volumes of the mesh, which no part holds, are counted in
// the warning as beside a part that holds some. (They were left out without a word, the export
// reported as done.)
TEST(LsDynaDriver, VolumesBesideAnEmptySolidPartAreNamedInAWarning) {
  Box box = makeBox("hex", 1, false, "lsdyna-empty-part");
  ASSERT_TRUE(box.error.empty()) << box.error;
  KMESHDataMesh& mesh = *box.mesh;
  expectVolumesBesideAnEmptyPartNamed(mesh, 4, [&](KMESHDataGroup& part) {
    DriverLsDynaDataWriteMesh writer;
    writer.set_file_name(path("empty-part.k"));
    writer.set_mesh(&mesh);
    writer.add_mesh_body_group(&part);
    const int status = writer.Execute(false);
    return Written{status, writer.get_messages()};
  });
}

// Of two groups that give one set id the first one's set is written (LS-DYNA stops on a set id
// that two cards of one family give); the other's was left out without a word and the export
// reported as done. A warning now names both; one group handed twice gives none.
TEST(LsDynaDriver, ASetLeftOutForAnotherGroupOfItsIdIsNamed) {
  KMESHDataMesh mesh(1, true);
  addTetrahedronAndTwoParticles(mesh);
  auto byParts = [&](int id, eGUIGroupType type, const char* name, std::vector<unsigned> parts) {
    auto g = std::make_unique<KMESHDataGroup>(id, &mesh, KMDataElem_Face);
    g->set_group_type(type);
    g->set_internal_name(name);
    g->contact_by_parts = true;
    g->contact_part_ids.assign(parts.begin(), parts.end());
    return g;
  };
  auto first = byParts(6, GUIGroupContact, "First", {2});
  auto second = byParts(6, GUIGroupContact, "Second", {3});
  kvMsh::InitialConditionGroup spin(6, "Spin", true, {3}, {});
  struct Case {
    const char* what;
    std::vector<KMESHDataGroup*> contact;
    std::vector<kvMsh::InitialConditionGroup*> ics;
    std::vector<std::string> named;  // in the warning; empty: no warning
  };
  const std::vector<Case> cases = {
      {"two contacts of one id", {first.get(), second.get()}, {}, {"part set id 6", "Second", "First"}},
      {"an initial condition at a contact's id", {first.get()}, {&spin}, {"part set id 6", "Spin", "First"}},
      {"one contact handed twice", {first.get(), first.get()}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DriverLsDynaDataWriteMesh writer;
    writer.set_file_name(path("one-set-id.k"));
    writer.set_mesh(&mesh);
    for (KMESHDataGroup* g : c.contact) writer.add_mesh_contact_group(g);
    writer.set_mesh_ic_group(c.ics);
    writer.Execute(false);
    const DynaFile f = readDyna(path("one-set-id.k"));
    ASSERT_EQ(f.error, "");
    const std::string messages = joined(writer.get_messages());
    if (c.named.empty()) {
      EXPECT_EQ(messages.find(" as well"), std::string::npos) << messages;
    }
    for (const std::string& n : c.named) EXPECT_NE(messages.find(n), std::string::npos) << messages;
  }
}

// The cards at the ends of their fields: node, element and part ids of eight digits fill their
// I8 columns, and coordinates at the ends of the double range (tiny, negative, 1e+100, the
// largest) read back from their 16 columns within the nine digits the field holds at least. One more digit
// is refused, naming the id, and no file is left.
TEST(LsDynaDriver, IdsAndCoordinatesAtTheEndsOfTheirFieldsReadBackByColumns) {
  const double big = std::numeric_limits<double>::max();
  const std::vector<P> points = {{-1e-12, 1e100, -123456.789},
                                 {big, -2.2250738585072014e-308, 1.5e-307},
                                 {0.1 + 0.2, -1.0 / 3.0, 2.0 / 3.0 * 1e-5},
                                 {123456789012.345, -0.0, -big}};
  const int top = 99999999;
  for (const int last : {top, top + 1}) {
    SCOPED_TRACE(last);
    KMESHDataMesh mesh(1, true);
    for (int k = 0; k < 4; ++k) mesh.add_node_and_id(points[std::size_t(k)][0], points[std::size_t(k)][1], points[std::size_t(k)][2], last - 3 + k);
    const_cast<KMDataVolume*>(mesh.add_volume_and_id(last - 3, last - 1, last - 2, last, top))->setPrimary(true);
    auto part = partOf(mesh, 1, KMDataElem_Volume, unsigned(top));
    const std::string file = path("ends-" + std::to_string(last) + ".k");
    std::remove(file.c_str());
    DriverLsDynaDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    writer.add_mesh_body_group(part.get());
    if (last > top) {
      try {
        writer.Execute(false);
        ADD_FAILURE() << "an id of nine digits was written";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("node " + std::to_string(last) + " "), std::string::npos) << e.what();
      }
      EXPECT_FALSE(std::ifstream(file).good());
      continue;
    }
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    const DynaFile f = readDyna(file);
    ASSERT_EQ(f.error, "");
    ASSERT_EQ(f.nodes.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      const P& read = f.nodes.at(last - 3 + k);
      for (int d = 0; d < 3; ++d) {
        const double want = points[std::size_t(k)][std::size_t(d)];
        ASSERT_TRUE(std::isfinite(read[std::size_t(d)])) << "node " << last - 3 + k;
        EXPECT_LE(std::fabs(read[std::size_t(d)] - want), 1e-8 * std::fabs(want)) << "node " << last - 3 + k << " " << d;
      }
    }
    int solids = 0;
    for (const auto& [keyword, v] : f.rows)
      if (keyword == "*ELEMENT_SOLID") {
        ++solids;
        ASSERT_EQ(v.size(), 10u);
        EXPECT_EQ(v[0], top);
        EXPECT_EQ(v[1], top);
        EXPECT_EQ(std::set<long>(v.begin() + 2, v.begin() + 6), (std::set<long>{top - 3, top - 2, top - 1, top}));
        EXPECT_EQ(std::set<long>(v.begin() + 5, v.end()), std::set<long>{v[5]});  // the apex repeated
      }
    EXPECT_EQ(solids, 1);
  }
  // A part id of nine digits is refused as well.
  KMESHDataMesh mesh(1, true);
  addUnitTetrahedron(mesh);
  auto part = partOf(mesh, 1, KMDataElem_Volume, unsigned(top) + 1);
  DriverLsDynaDataWriteMesh writer;
  writer.set_file_name(path("part-id.k"));
  writer.set_mesh(&mesh);
  writer.add_mesh_body_group(part.get());
  EXPECT_THROW(writer.Execute(false), std::runtime_error);
}
