/*
 * Exports small meshes to scratch files and reads the text back. One test compares the output for
 * a tetrahedron and a triangle under three topologies, then checks the node id helper. The other
 * parses the element rows of a mesh with many shapes and looks up node coordinates, so that node
 * order is proved by geometry rather than by fixed ids.
 */
#include "../../Driver/tests/DriverTestSupport.h"

#include "DriverAvsKMDataWriter.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace DriverTest;

namespace {
std::string path(const std::string& name) { return scratch("avs", name); }
}  // namespace

TEST(AvsDriver, ExampleAndTopologyFamilies) {
  KMESHDataMesh mesh(1, true);
  mesh.add_node_and_id(0, 0, 0, 1);
  mesh.add_node_and_id(1, 0, 0, 2);
  mesh.add_node_and_id(0, 1, 0, 3);
  mesh.add_node_and_id(0, 0, 1, 4);
  mesh.add_volume_and_id(1, 3, 2, 4, 1);
  mesh.add_face_and_id(1, 2, 3, 2);
  // The full-text match also proves that triangle 2, though present in the mesh, stays out of a
  // solid export.
  DriverAvsKMDataWriter solid(1, &mesh, kvMsh::MeshTopoSolid, path("solid.avs"));
  ASSERT_EQ(solid.Execute(false), TRANSFER_OK);
  EXPECT_EQ(readFile(path("solid.avs")),
            "!NODE, NGRP=NGALL\n"
            "         1,    0.0000000000000000E+00,    0.0000000000000000E+00,    0.0000000000000000E+00\n"
            "         2,    1.0000000000000000E+00,    0.0000000000000000E+00,    0.0000000000000000E+00\n"
            "         3,    0.0000000000000000E+00,    1.0000000000000000E+00,    0.0000000000000000E+00\n"
            "         4,    0.0000000000000000E+00,    0.0000000000000000E+00,    1.0000000000000000E+00\n"
            // HEC-MW's right-handed corner order of the forward tetrahedron (1, 3, 2, 4).
            "!ELEMENT, TYPE=341\n1,          1,          3,          4,          2\n!END\n");
  DriverAvsKMDataWriter shell(1, &mesh, kvMsh::MeshTopoShell, path("shell.avs"));
  ASSERT_EQ(shell.Execute(false), TRANSFER_OK);
  EXPECT_NE(readFile(path("shell.avs")).find("!ELEMENT, TYPE=731\n2,          1,          2,          3\n!END\n"), std::string::npos);
  DriverAvsKMDataWriter none(1, &mesh, kvMsh::MeshTopoStl3d, path("none.avs"));
  ASSERT_EQ(none.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("none.avs"));
  // This topology selects no element family. The last 11 characters are the end of a node row (6
  // with its line break) and the end mark (5), so no element block lies between them.
  EXPECT_EQ(text.substr(text.size() - 11), "0E+00\n!END\n");

  KMESHDataGroup g(1, &mesh, KMDataElem_Face);
  g.add_id(2);
  // Starts unsorted and filled, to show that existing ids are kept and sorted in with the new
  // ones.
  std::vector<unsigned long> ids = {7, 3};
  DriverAvsKMDataWriter::setRecordNodesRecursively(&g, ids);
  EXPECT_EQ(ids, (std::vector<unsigned long>{1, 2, 3, 7}));
}

TEST(AvsDriver, SolidsInBlocksPerTypeInTheHecmwLayout) {
  KMESHDataMesh mesh(1, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  DriverAvsKMDataWriter writer(1, &mesh, kvMsh::MeshTopoSolid, path("all.avs"));
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);  // pyramids have no HEC-MW type
  // The 27-node hexahedron goes in as a 20-node one, which the export says, as it says what it
  // left out.
  EXPECT_NE(writer.get_mesh_error()->comment.find(
                "1 27-node hexahedron(s) written as 20-node elements, without their face and centre nodes"),
            std::string::npos)
      << writer.get_mesh_error()->comment;
  const std::string text = readFile(path("all.avs"));
  // Equal first and last positions mean that the type's header is not repeated further down, as it
  // would be if its elements were split over blocks.
  for (const char* type : {"341", "342", "351", "352", "361", "362"})
    EXPECT_EQ(text.find(std::string("TYPE=") + type), text.rfind(std::string("TYPE=") + type)) << type;
  EXPECT_EQ(text.find("undefined"), std::string::npos);
  // The documented HEC-MW layouts (1-based): right-handed corners, then these mid-nodes.
  const std::map<std::string, std::vector<std::pair<int, int>>> mids = {
      {"342", {{2, 3}, {3, 1}, {1, 2}, {1, 4}, {2, 4}, {3, 4}}},
      {"352", {{2, 3}, {3, 1}, {1, 2}, {5, 6}, {6, 4}, {4, 5}, {1, 4}, {2, 5}, {3, 6}}},
      {"362", {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}}}};
  std::istringstream in(text);
  std::string line, type;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.rfind("!ELEMENT, TYPE=", 0) == 0) {
      // The prefix is 15 characters long, so what remains is the bare type, such as 342.
      type = line.substr(15);
      continue;
    }
    // Node rows are recognised by the exponent in their coordinates; element rows hold only
    // integers.
    if (line.empty() || line[0] == '!' || line.find("E+") != std::string::npos) continue;
    std::vector<int> ids;
    std::istringstream ls(line);
    std::string v;
    // Reads the element id and drops it, so that ids holds nodes alone.
    std::getline(ls, v, ',');
    while (std::getline(ls, v, ',')) ids.push_back(std::stoi(v));
    auto p = [&](int k) {
      const KMDataMeshNode* n = mesh.look_for_node(ids[std::size_t(k - 1)]);
      return std::array<double, 3>{n->X(), n->Y(), n->Z()};
    };
    // Picks the corner above corner 1: node 4 in tetrahedra and wedges, node 5 in hexahedra.
    const int apex = type[1] == '4' ? 4 : type[1] == '5' ? 4 : 5;
    const auto o = p(1), a = p(2), b = p(3), c = p(apex);
    const double u[3] = {a[0] - o[0], a[1] - o[1], a[2] - o[2]}, w[3] = {b[0] - o[0], b[1] - o[1], b[2] - o[2]},
                 h[3] = {c[0] - o[0], c[1] - o[1], c[2] - o[2]};
    // The triple product (u x w) . h is positive for right-handed corners. For the row 1, 3, 4, 2
    // of the first test, u = (0,1,0), w = (0,0,1) and h = (1,0,0) give 1.
    EXPECT_GT((u[1] * w[2] - u[2] * w[1]) * h[0] + (u[2] * w[0] - u[0] * w[2]) * h[1] + (u[0] * w[1] - u[1] * w[0]) * h[2], 0) << type;
    const auto m = mids.find(type);
    if (m != mids.end()) {
      // Mid-nodes follow the corners. Type 342 has 10 ids and 6 pairs, hence 4 corners, and for k
      // = 0 node 5 must lie halfway between nodes 2 and 3.
      const int corners = int(ids.size() - m->second.size());
      for (std::size_t k = 0; k < m->second.size(); ++k) {
        const auto x = p(m->second[k].first), y = p(m->second[k].second), z = p(corners + int(k) + 1);
        EXPECT_LT(std::hypot(z[0] - (x[0] + y[0]) / 2, z[1] - (x[1] + y[1]) / 2, z[2] - (x[2] + y[2]) / 2), 1e-12) << type;
      }
    }
    // Counted because a file without element rows would otherwise pass the loop with nothing
    // checked.
    ++checked;
  }
  EXPECT_EQ(checked, 7);  // tet4, tet10, penta6, penta15, hex8, hex20 and the hex27 as 362
}
