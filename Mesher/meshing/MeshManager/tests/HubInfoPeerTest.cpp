// The mesh hub's statistics of part meshes against what meshio reads from the part mesh files
// the hub writes of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../../../../Base/tests/TestScratch.h"
#include "../../../MeshRep/tests/MeshRepTestSupport.h"
#include "FemMesh.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshHub.h"
#include "MeshManagerTestSupport.h"
#include "MeshRepository.h"
#include "PythonPeer.h"

using namespace kvMsh;
using meshrep_test::runPeer;

namespace {

bool pythonHas(const char* module) { return PythonPeer::usable(KORVAN_PYTHON3, module); }

}  // namespace

// Every kind of part: the counts of nodes and of elements by kind are the file's, read by meshio.
TEST(HubInfoPeer, CountsOfEveryPartKindAreThoseMeshioReads) {
  if (!pythonHas("meshio")) GTEST_SKIP() << "meshio is not installed for " << KORVAN_PYTHON3;
  const std::string dir = freshScratch();
  MeshHub hub;
  auto& rep = *dynamic_cast<MeshRepository*>(hub.getRepository());
  struct Part {
    const char* what;
    // Serves both as the part's id in the repository and as the number in its file name, so id 3
    // is read back from Mesh3.vtu.
    unsigned int id;
    KorvanMesh* mesh;
  };
  // The last row has no mesh yet: it is built by hand below and put in through parts.back(), so a
  // new row has to go before it.
  std::vector<Part> parts = {
      {"linear tetrahedra", 1, mm_test::tetBar(2, 1, 1, 2, 1, 1, false, 1)},
      {"quadratic tetrahedra", 2, mm_test::tetBar(1, 1, 1, 1, 1, 1, true, 2)},
      {"hexahedra", 3, mm_test::hexBar(3, 0.0, 3)},
      {"8-node shell", 4, mm_test::quadraticPlate(0.0, 2, 3, false, 4)},
      {"6-node shell", 5, mm_test::quadraticPlate(0.0, 2, 1, true, 5)},
      {"quadratic beam", 6, mm_test::quadraticBeam(4, 6)},
      {"tetrahedra without boundary faces", 8, nullptr}};
  // A solid read from a file of its volumes alone.
  auto* bare = new KorvanMesh();
  bare->topoType = MeshTopoSolid;
  // Node 1 is the origin, nodes 2, 3 and 4 lie one unit along x, y and z, and node 5 one unit down
  // z.
  for (int k = 0; k < 5; ++k) bare->kmesh->get_data_mesh()->add_node_and_id(k == 1, k == 2, k == 3 ? 1 : k == 4 ? -1 : 0, k + 1);
  bare->kmesh->get_data_mesh()->add_volume_and_id(1, 3, 2, 4, 1);
  // Shares the triangle 1, 2, 3 with the first tetrahedron but has its apex below it, so the base
  // runs the other way round to give both volumes the same orientation.
  bare->kmesh->get_data_mesh()->add_volume_and_id(1, 2, 3, 5, 2);
  parts.back().mesh = bare;
  std::vector<unsigned int> ids;
  for (const Part& p : parts) {
    rep.add_mesh(MESH_DATA_SMESH, 7, p.id, p.mesh);
    ids.push_back(p.id);
  }
  ASSERT_EQ(hub.writeSeperatedSMesh(7, dir, ids, MeshFileVtu, false), FEM_MESH_OK);
  // Per file: points, then triangles, quadrangles, tetrahedra, hexahedra and lines, linear and
  // quadratic together.
  const std::string code =
      "import sys, meshio\n"
      "kinds = [('triangle', 'triangle6'), ('quad', 'quad8', 'quad9'), ('tetra', 'tetra10'),\n"
      "         ('hexahedron', 'hexahedron20'), ('line', 'line3')]\n"
      "for path in sys.argv[1:]:\n"
      "    m = meshio.read(path)\n"
      "    n = [sum(len(b.data) for b in m.cells if b.type in k) for k in kinds]\n"
      "    print(len(m.points), *n)\n";
  std::vector<std::string> args{KORVAN_PYTHON3, "-c", code};
  // The script prints one line per path in this order, and the loop below pairs lines with parts
  // by position alone.
  for (const Part& p : parts) args.push_back(dir + "/Mesh" + std::to_string(p.id) + ".vtu");
  const auto out = runPeer(args);
  ASSERT_EQ(out.exitCode, 0) << out.output;
  std::istringstream lines(out.output);
  for (const Part& p : parts) {
    SCOPED_TRACE(p.what);
    long long nodes = -1, tris = -1, quads = -1, tets = -1, hexes = -1, edges = -1;
    ASSERT_TRUE(lines >> nodes >> tris >> quads >> tets >> hexes >> edges);
    FemMesh::FemMeshInfo info;
    hub.getMeshInfo(7, p.id, info);
    EXPECT_EQ(info.nodeCount, nodes);
    EXPECT_EQ(info.triangleCount, tris);
    EXPECT_EQ(info.quadrangleCount, quads);
    EXPECT_EQ(info.faceCount, tris + quads);
    EXPECT_EQ(info.tetrahedronCount, tets);
    EXPECT_EQ(info.hexahedronCount, hexes);
    const bool volumes = tets + hexes > 0;
    // Only the elements of the highest dimension present count: volumes, else faces, else lines.
    // The hand-built solid gives 2 for its two tetrahedra, and a solid's boundary triangles would
    // not add to its total.
    const long long elements = volumes ? tets + hexes : tris + quads > 0 ? tris + quads : edges;
    EXPECT_EQ(info.elementCount, elements);
    // Without this, a part that came out empty both in the file and in the hub's statistics would
    // pass, as zeros agree with zeros.
    ASSERT_GT(elements, 0);
  }
}
