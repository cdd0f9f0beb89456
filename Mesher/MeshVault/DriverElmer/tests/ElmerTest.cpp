#include "../../Driver/tests/DriverTestSupport.h"
#include "../../DriverISTR/tests/SolverMeshTestSupport.h"

#include "DriverElmerKMDataWriteMesh.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MeshVaultUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace DriverTest;
using namespace SolverMeshTest;

namespace {

std::string folder(const std::string& name) { return scratch("elmer", name); }

// Elmer's element layouts as its element definitions give them.
const std::map<int, Layout>& elmerLayouts() {
  static const std::vector<std::pair<int, int>> hex20 = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 6},
                                                        {3, 7}, {4, 8}, {5, 6}, {6, 7}, {7, 8}, {8, 5}};
  static const std::map<int, Layout> l = {
      {202, {2, "rh", {}, false}},
      {203, {2, "rh", {{1, 2}}, false}},
      {303, {3, "rh", {}, false}},
      {306, {3, "rh", {{1, 2}, {2, 3}, {3, 1}}, false}},
      {404, {4, "rh", {}, false}},
      {408, {4, "rh", {{1, 2}, {2, 3}, {3, 4}, {4, 1}}, false}},
      {504, {4, "rh", {}}},
      {510, {4, "rh", {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}}}},
      {605, {5, "rh", {}}},
      {613, {5, "rh", {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 5}, {3, 5}, {4, 5}}}},
      {706, {6, "rh", {}}},
      {715, {6, "rh", {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 5}, {3, 6}, {4, 5}, {5, 6}, {6, 4}}}},
      {409, {4, "rh", {{1, 2}, {2, 3}, {3, 4}, {4, 1}}, false, {{1, 2, 3, 4}}}},
      {808, {8, "rh", {}}},
      {820, {8, "rh", hex20}},
      {827, {8, "rh", hex20, true,
             {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {1, 2, 3, 4, 5, 6, 7, 8}}}}};
  return l;
}

std::vector<std::vector<long>> rows(const std::string& file) {
  std::vector<std::vector<long>> r;
  for (const std::string& line : lines(readFile(file))) {
    std::vector<long> v;
    for (const std::string& t : tokens(line, false)) v.push_back(std::stol(t));
    r.push_back(v);
  }
  return r;
}

}  // namespace

TEST(ElmerDriver, EveryElementInElmersLayoutAndTheHeaderCountsThem) {
  KMESHDataMesh mesh(1, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() != KMDataElem_Node) const_cast<KMDataMeshElem*>(e)->setPrimary(true);
  }
  const std::string dir = folder("all");
  run({"/usr/bin/rm", "-rf", dir});
  // The 13-node pyramid (613) and the 15-node wedge (715) as well: a quadratic mesh with
  // either was refused as if Elmer had no such element.
  mesh.look_for_element(all[0].id)->set_component_id(7);
  DriverElmerKMDataWriteMesh writer;
  writer.set_folder(QString::fromStdString(dir));
  writer.set_mesh(&mesh);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);  // elements without a part go to body 1

  const auto elements = rows(dir + "/mesh.elements");
  std::map<long, long> perType;
  std::set<long> bodies;
  for (const std::vector<long>& r : elements) {
    ASSERT_GE(r.size(), 3u);
    ASSERT_TRUE(elmerLayouts().count(int(r[2]))) << r[2];
    EXPECT_EQ(checkCell(meshPoints(mesh, r, 3), elmerLayouts().at(int(r[2]))), "") << "type " << r[2];
    ++perType[r[2]];
    bodies.insert(r[1]);
  }
  EXPECT_EQ(elements.size(), all.size());
  EXPECT_EQ(perType[613], 1);
  EXPECT_EQ(perType[715], 1);
  EXPECT_EQ(bodies, (std::set<long>{1, 7}));
  const auto header = rows(dir + "/mesh.header");
  ASSERT_GE(header.size(), 2u);
  EXPECT_EQ(header[0], (std::vector<long>{mesh.get_number_of_nodes(), long(elements.size()), 0}));
  EXPECT_EQ(header[1][0], long(perType.size()));
  for (std::size_t k = 2; k < header.size(); ++k) EXPECT_EQ(perType[header[k][0]], header[k][1]) << header[k][0];
  // Nodes: "id -1 x y z", coordinates bit for bit.
  int exact = 0;
  for (const std::string& line : lines(readFile(dir + "/mesh.nodes"))) {
    const std::vector<std::string> t = tokens(line, false);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[1], "-1");
    const KMDataMeshNode* n = mesh.look_for_node(std::stoi(t[0]));
    if (n && std::stod(t[2]) == n->X() && std::stod(t[3]) == n->Y() && std::stod(t[4]) == n->Z()) ++exact;
  }
  EXPECT_EQ(exact, mesh.get_number_of_nodes());
  EXPECT_EQ(readFile(dir + "/mesh.boundary"), "");
  EXPECT_TRUE(fileExists(dir + "/mesh.contact"));
}

TEST(ElmerDriver, BoundaryOfABoxAndFilesOfAnEarlierExport) {
  Box box = makeBox("tet", 2, true, "elmer-box");
  ASSERT_TRUE(box.error.empty()) << box.error;
  auto groups = sideGroups(box, 3);
  for (KMDataElemIteratorPtr it = box.mesh->get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() == KMDataElem_Volume) e->set_component_id(2);
  }
  const std::string dir = folder("box/nested");  // made by the writer
  run({"/usr/bin/rm", "-rf", folder("box")});
  DriverElmerKMDataWriteMesh writer;
  writer.set_folder(QString::fromStdString(dir));
  writer.set_mesh(box.mesh.get());
  for (auto& g : groups) writer.add_mesh_bc_group(g.get());
  EXPECT_EQ(writer.Execute(false), TRANSFER_OK);

  std::map<long, std::set<long>> bulk;
  for (const std::vector<long>& r : rows(dir + "/mesh.elements")) bulk[r[0]] = std::set<long>(r.begin() + 3, r.end());
  std::map<long, long> perTag;
  long expected = 0;
  for (const std::vector<long>& r : rows(dir + "/mesh.boundary")) {
    EXPECT_EQ(r[0], ++expected);
    ++perTag[r[1]];
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(r[4], 306);
    EXPECT_EQ(checkCell(meshPoints(*box.mesh, r, 5), elmerLayouts().at(306)), "");
    ASSERT_TRUE(bulk.count(r[2])) << "parent " << r[2];
    for (auto n = r.begin() + 5; n != r.end(); ++n) EXPECT_TRUE(bulk[r[2]].count(*n)) << "node " << *n << " not in its parent";
  }
  for (const auto& [side, faces] : box.sideFaces) EXPECT_EQ(perTag[side + 2], long(faces.size())) << side;
  EXPECT_EQ(rows(dir + "/mesh.header")[0][2], expected);

  // A later export without groups leaves no boundary of the earlier one; a refused one changes
  // nothing.
  const std::string nodes = readFile(dir + "/mesh.nodes");
  KMESHDataGroup zero(0, box.mesh.get(), KMDataElem_Face);
  zero.set_group_type(GUIGroupBoundary);
  DriverElmerKMDataWriteMesh refused;
  refused.set_folder(QString::fromStdString(dir));
  refused.set_mesh(box.mesh.get());
  refused.add_mesh_bc_group(&zero);
  EXPECT_THROW(refused.Execute(false), std::runtime_error);
  EXPECT_EQ(rows(dir + "/mesh.header")[0][2], expected);
  DriverElmerKMDataWriteMesh again;
  again.set_folder(QString::fromStdString(dir));
  again.set_mesh(box.mesh.get());
  EXPECT_EQ(again.Execute(false), TRANSFER_OK);
  EXPECT_EQ(readFile(dir + "/mesh.boundary"), "");
  EXPECT_EQ(rows(dir + "/mesh.header")[0][2], 0);
  EXPECT_EQ(readFile(dir + "/mesh.nodes"), nodes);
  // Nothing of the writer's own stays in the folder.
  const DriverTest::Run ls = run({"/usr/bin/ls", "-A", dir});
  EXPECT_EQ(ls.out, "mesh.boundary\nmesh.contact\nmesh.elements\nmesh.header\nmesh.nodes\n");

  // A folder that cannot be made.
  writeFile(folder("plain-file"), "x");
  DriverElmerKMDataWriteMesh lost;
  lost.set_folder(QString::fromStdString(folder("plain-file/sub")));
  lost.set_mesh(box.mesh.get());
  EXPECT_EQ(lost.Execute(false), TRANSFER_NO_FILE);
}

TEST(ElmerDriver, AFailedReplacementLeavesThePreviousFolderWhole) {
  Box first = makeBox("tet", 1, true, "elmer-whole-tet"), second = makeBox("hex", 1, true, "elmer-whole-hex");
  ASSERT_TRUE(first.error.empty()) << first.error;
  ASSERT_TRUE(second.error.empty()) << second.error;
  auto groups = sideGroups(first, 3);
  const std::string dir = folder("whole");
  run({"/usr/bin/rm", "-rf", dir});
  DriverElmerKMDataWriteMesh writer;
  writer.set_folder(QString::fromStdString(dir));
  writer.set_mesh(first.mesh.get());
  for (auto& g : groups) writer.add_mesh_bc_group(g.get());
  ASSERT_NO_THROW(writer.Execute(false));
  const char* const names[] = {"mesh.boundary", "mesh.contact", "mesh.elements", "mesh.header", "mesh.nodes"};
  std::map<std::string, std::string> before;
  for (const char* f : names) before[f] = readFile(dir + "/" + f);
  ASSERT_NE(before["mesh.boundary"], "");

  // The k-th file refused its place: none of the five changes, nothing else stays behind.
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE("replacement " + std::to_string(k) + " refused");
    DriverElmerKMDataWriteMesh again;
    again.set_folder(QString::fromStdString(dir));
    again.set_mesh(second.mesh.get());
    MeshVaultUtils::fail_replacement_for_tests(k);
    EXPECT_THROW(again.Execute(false), std::runtime_error);
    MeshVaultUtils::fail_replacement_for_tests(-1);
    for (const char* f : names) EXPECT_TRUE(readFile(dir + "/" + f) == before[f]) << f << " changed";
    EXPECT_EQ(run({"/usr/bin/ls", "-A", dir}).out, "mesh.boundary\nmesh.contact\nmesh.elements\nmesh.header\nmesh.nodes\n");
  }
  DriverElmerKMDataWriteMesh last;
  last.set_folder(QString::fromStdString(dir));
  last.set_mesh(second.mesh.get());
  EXPECT_NO_THROW(last.Execute(false));
  EXPECT_NE(readFile(dir + "/mesh.elements"), before["mesh.elements"]);
  EXPECT_EQ(readFile(dir + "/mesh.boundary"), "");
}

// A boundary element's normal follows its corners by the right-hand rule. gmsh stores the bottom
// triangles of an extruded prism box facing into the box: every boundary element of a face that
// knows its volume points out of that volume, on every side, its mid-nodes still halving its sides.
// It holds every node its parent has on that side: the 8-node faces of 27-node hexahedra were
// written as 408 without the centre of the side, which a support then left free.
TEST(ElmerDriver, BoundaryElementsOfSolidFacesPointOutOfTheirVolumes) {
  const struct {
    std::string kind;
    int order;
    bool complete;
    int boundaryType;  // of every boundary element
  } cases[] = {{"tet", 2, false, 306}, {"hex", 2, false, 408}, {"hex", 2, true, 409}, {"prism", 1, false, 0}};
  for (const auto& [kind, order, complete, boundaryType] : cases) {
    SCOPED_TRACE(kind + std::to_string(order) + (complete ? " complete" : ""));
    Box box = makeBox(kind, order, true, "elmer-box", complete);
    ASSERT_TRUE(box.error.empty()) << box.error;
    auto groups = sideGroups(box, 3);
    for (KMDataElemIteratorPtr it = box.mesh->get_element_iterator(); it->more();) {
      const KMDataMeshElem* e = it->next();
      if (e->get_element_type() == KMDataElem_Volume) e->set_component_id(2);
    }
    const std::string dir = folder("normals");
    DriverElmerKMDataWriteMesh writer;
    writer.set_folder(QString::fromStdString(dir));
    writer.set_mesh(box.mesh.get());
    for (auto& g : groups) writer.add_mesh_bc_group(g.get());
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    std::map<long, std::vector<long>> bulk;
    for (const std::vector<long>& r : rows(dir + "/mesh.elements")) bulk[r[0]] = std::vector<long>(r.begin() + 3, r.end());
    std::map<long, std::pair<int, int>> counts;  // side -> (outward, inward)
    for (const std::vector<long>& r : rows(dir + "/mesh.boundary")) {
      ASSERT_GE(r.size(), 8u);
      if (boundaryType) {
        EXPECT_EQ(r[4], boundaryType) << r[0];
      }
      const std::vector<P> p = meshPoints(*box.mesh, r, 5);
      EXPECT_EQ(checkCell(p, elmerLayouts().at(int(r[4]))), "") << r[0];
      const int side = int(r[1] - 2);
      // The parent's nodes on the side's plane (sides 1, 3, 5 at 0 in x, y, z; the box is 2 x 1 x 1).
      const int axis = (side - 1) / 2;
      const double plane = side % 2 ? 0.0 : axis == 0 ? 2.0 : 1.0;
      std::set<long> onSide;
      for (long n : bulk[r[2]]) {
        const KMDataMeshNode* node = box.mesh->look_for_node(int(n));
        ASSERT_NE(node, nullptr);
        const double at = axis == 0 ? node->X() : axis == 1 ? node->Y() : node->Z();
        if (std::abs(at - plane) < 1e-9) onSide.insert(n);
      }
      EXPECT_EQ(std::set<long>(r.begin() + 5, r.end()), onSide) << "boundary element " << r[0];
      EXPECT_EQ(r.size() - 5, onSide.size()) << "boundary element " << r[0];
      if (pointsOutOfBoxSide(p[0], p[1], p[2], side)) ++counts[side].first;
      else ++counts[side].second;
    }
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [side, c] : counts) {
      EXPECT_GT(c.first, 0) << side;
      EXPECT_EQ(c.second, 0) << side;
    }
  }
}

// A quadratic triangle stored facing into its tetrahedron turns out with its mid-nodes: corners
// 1 3 2, then the mid-nodes of the sides 1-3, 3-2 and 2-1.
TEST(ElmerDriver, AnInwardQuadraticTriangleTurnsOutWithItsMidNodes) {
  KMESHDataMesh mesh(1, true);
  addUnitTetrahedron(mesh);
  mesh.add_node_and_id(0.5, 0, 0, 5);
  mesh.add_node_and_id(0.5, 0.5, 0, 6);
  mesh.add_node_and_id(0, 0.5, 0, 7);
  ASSERT_NE(mesh.add_face_and_id(1, 2, 3, 5, 6, 7, 2), nullptr);  // normal +z: into the tetrahedron
  pairFaces(mesh);
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() == KMDataElem_Volume) e->set_component_id(2);
  }
  KMESHDataGroup bottom(4, &mesh, KMDataElem_Face);
  bottom.add_id(2);
  bottom.is_surface = true;
  bottom.set_group_type(GUIGroupBoundary);
  bottom.set_internal_name("Bottom");
  const std::string dir = folder("inward-tri6");
  DriverElmerKMDataWriteMesh writer;
  writer.set_folder(QString::fromStdString(dir));
  writer.set_mesh(&mesh);
  writer.add_mesh_bc_group(&bottom);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::vector<std::vector<long>> r = rows(dir + "/mesh.boundary");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], (std::vector<long>{1, 4, 1, 0, 306, 1, 3, 2, 7, 6, 5}));
}

// The model hands a condition on a vertex to the Elmer mesh as a group of nodes; it was left out
// of "mesh.boundary" with a warning, so that the input file's "Target Boundaries" named a
// boundary the mesh did not have and the support or load on the vertex acted on nothing. Each
// node of such a group is a point boundary element (101) of the group's tag.
TEST(ElmerDriver, ANodeGroupGivesAPointBoundaryElementPerNode) {
  Box box = makeBox("hex", 1, false, "elmer-points");
  ASSERT_TRUE(box.error.empty()) << box.error;
  for (KMDataElemIteratorPtr it = box.mesh->get_element_iterator(); it->more();) it->next()->set_component_id(1);
  KMESHDataGroup corner(9, box.mesh.get(), KMDataElem_Node);
  const std::set<long> nodes(box.sideNodes[1].begin(), box.sideNodes[1].end());
  for (long n : nodes) corner.add_id(int(n));
  corner.set_group_type(GUIGroupBoundary);
  corner.set_internal_name("Corner");
  const std::string dir = folder("points");
  DriverElmerKMDataWriteMesh writer;
  writer.set_folder(QString::fromStdString(dir));
  writer.set_mesh(box.mesh.get());
  writer.add_mesh_bc_group(&corner);
  EXPECT_EQ(writer.Execute(false), TRANSFER_OK);
  std::set<long> written;
  long count = 0;
  for (const std::vector<long>& r : rows(dir + "/mesh.boundary")) {
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0], ++count);
    EXPECT_EQ(r[1], 9);
    EXPECT_EQ(r[4], 101);
    written.insert(r[5]);
  }
  EXPECT_EQ(written, nodes);
  const std::vector<std::vector<long>> header = rows(dir + "/mesh.header");
  ASSERT_GE(header.size(), 2u);
  EXPECT_EQ(header[0][2], long(nodes.size()));
  bool points = false;
  for (std::size_t k = 2; k < header.size(); ++k)
    if (header[k][0] == 101) points = header[k][1] == long(nodes.size());
  EXPECT_TRUE(points);
}

// A boundary element names the elements of mesh.elements it bounds: "id tag parent1 parent2
// type nodes". The parent was taken only from the volume a face was paired with, so the edges
// of a 2-D mesh, faces the mesher left unpaired and the second body of an internal boundary all
// got 0, and an unpaired face kept whichever turn it was stored in. The parents now come from
// the elements that have the boundary element for a side, and a face turns out of its first.
TEST(ElmerDriver, BoundaryElementsNameTheElementsTheyBound) {
  struct Case {
    const char* what;
    bool solid;
    std::vector<std::vector<long>> expected;  // rows of mesh.boundary
  };
  const std::vector<Case> cases = {
      // Triangles 10 (1 2 3) and 11 (1 3 4) of the unit square; edges 20 (1 2), 21 (3 4), the
      // diagonal 22 (1 3) between them.
      {"square of two triangles", false, {{1, 5, 10, 0, 202, 1, 2}, {2, 5, 11, 0, 202, 3, 4}, {3, 5, 10, 11, 202, 1, 3}}},
      // Tetrahedra 10 (apex 4 above) and 11 (apex 5 below) touch on the triangle 1 2 3, face 20;
      // face 21 is the side 1 2 4 of the upper one, stored turned into it.
      {"two touching tetrahedra", true, {{1, 5, 10, 11, 303, 1, 3, 2}, {2, 5, 10, 0, 303, 1, 2, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KMESHDataMesh mesh(1, true);
    KMESHDataGroup side(5, &mesh, c.solid ? KMDataElem_Face : KMDataElem_Edge);
    if (c.solid) {
      mesh.add_node_and_id(0, 0, 0, 1);
      mesh.add_node_and_id(1, 0, 0, 2);
      mesh.add_node_and_id(0, 1, 0, 3);
      mesh.add_node_and_id(0, 0, 1, 4);
      mesh.add_node_and_id(0, 0, -1, 5);
      for (const auto& [id, apex] : {std::pair<int, int>{10, 4}, {11, 5}}) {
        KMDataVolume* v = apex == 4 ? mesh.add_volume_and_id(1, 3, 2, 4, id) : mesh.add_volume_and_id(1, 2, 3, 5, id);
        ASSERT_NE(v, nullptr);
        v->setPrimary(true);
        v->set_component_id(id - 9);
      }
      ASSERT_NE(mesh.add_face_and_id(1, 2, 3, 20), nullptr);
      ASSERT_NE(mesh.add_face_and_id(1, 4, 2, 21), nullptr);
      for (int id : {20, 21}) side.add_id(id);
    } else {
      mesh.add_node_and_id(0, 0, 0, 1);
      mesh.add_node_and_id(1, 0, 0, 2);
      mesh.add_node_and_id(1, 1, 0, 3);
      mesh.add_node_and_id(0, 1, 0, 4);
      ASSERT_NE(mesh.add_face_and_id(1, 2, 3, 10), nullptr);
      ASSERT_NE(mesh.add_face_and_id(1, 3, 4, 11), nullptr);
      ASSERT_NE(mesh.add_edge_and_id(1, 2, 20), nullptr);
      ASSERT_NE(mesh.add_edge_and_id(3, 4, 21), nullptr);
      ASSERT_NE(mesh.add_edge_and_id(1, 3, 22), nullptr);
      for (int id : {20, 21, 22}) side.add_id(id);
    }
    side.set_group_type(GUIGroupBoundary);
    side.set_internal_name("Sides");
    const std::string dir = folder("parents");
    DriverElmerKMDataWriteMesh writer;
    writer.set_folder(QString::fromStdString(dir));
    writer.set_mesh(&mesh);
    writer.add_mesh_bc_group(&side);
    writer.Execute(false);
    // In the group's order, numbered from 1: compared without the element ids.
    std::set<std::vector<long>> written, expected;
    for (const std::vector<long>& r : rows(dir + "/mesh.boundary")) written.insert(std::vector<long>(r.begin() + 1, r.end()));
    for (const std::vector<long>& r : c.expected) expected.insert(std::vector<long>(r.begin() + 1, r.end()));
    EXPECT_EQ(written, expected);
    std::set<long> bulk;
    for (const std::vector<long>& r : rows(dir + "/mesh.elements")) bulk.insert(r[0]);
    EXPECT_EQ(bulk, (std::set<long>{10, 11}));
  }
}
