// A quadratic tetrahedral mesh of a cylinder made through the mesher helper, its medium nodes
// on the curved surface, written as MSH and judged by gmsh's Plugin(AnalyseMeshQuality).

#include <BRepAdaptor_Curve.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <array>
#include <fstream>
#include <memory>
#include <sstream>

#include "DriverGmshDataWriteMesh.h"
#include "KMDataMeshNode.h"
#include "KMDataPlacement.h"
#include "KMESHCreator.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMesherHelper.h"
#include "tests/ProcessRunner.h"

// Builds 12 wedge prisms around the axis, splits each into three tetrahedra and lets the helper
// add the medium nodes. The placement of the nodes is checked in memory first, then the written
// mesh is judged by a Python child process whose text output is parsed here.
TEST(QuadraticMesh, CurvedTetrahedraPassGmshAnalyseMeshQuality) {
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(600000, 0, true)};
  const double R = 1.0;
  const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(R, 1.0).Shape();
  mesh->set_mesh_shape(cylinder);
  KMESHDataMesh* dm = mesh->get_data_mesh();
  TopoDS_Edge circles[2];
  TopoDS_Shape solid = TopExp_Explorer(cylinder, TopAbs_SOLID).Current();
  for (TopExp_Explorer e(cylinder, TopAbs_EDGE); e.More(); e.Next()) {
    BRepAdaptor_Curve c(TopoDS::Edge(e.Current()));
    // The straight seam edge is skipped. The bottom circle lies at z = 0 and the top one at z = 1,
    // so 0.5 tells them apart; an edge shared by two faces is visited more than once and lands in
    // the same slot.
    if (c.GetType() == GeomAbs_Circle) circles[c.Value(0).Z() > 0.5 ? 1 : 0] = TopoDS::Edge(e.Current());
  }
  ASSERT_FALSE(circles[0].IsNull());
  ASSERT_FALSE(circles[1].IsNull());
  const int sectors = 12;
  const double step = 2 * M_PI / sectors;
  const KMDataMeshNode* ring[2][sectors];
  const KMDataMeshNode* axis[2] = {dm->add_node(0, 0, 0), dm->add_node(0, 0, 1)};
  for (int k = 0; k < 2; ++k) {
    const BRepAdaptor_Curve c(circles[k]);
    for (int i = 0; i < sectors; ++i) {
      // The half step keeps nodes off the circle's own vertex at u = 0: with a step of 30 degrees
      // they lie at 15, 45, up to 345 degrees.
      const double u = (i + 0.5) * step;
      const gp_Pnt p = c.Value(u);
      ring[k][i] = dm->add_node(p.X(), p.Y(), p.Z());
      // Records the circle and the parameter the point was evaluated at, so that the node's
      // position and its placement agree.
      dm->set_node_to_edge(ring[k][i], dm->get_index_by_shape(circles[k]), u);
    }
  }
  KMESHMesherHelper helper(*mesh);
  helper.set_subshape(solid);
  // Must precede the add_volume calls, which pass only the four corners and leave the medium nodes
  // to the helper.
  helper.set_is_quadratic(true);
  int made = 0;
  for (int i = 0; i < sectors; ++i) {
    // The last sector joins node 11 to node 0 and so crosses the circle's seam.
    const int j = (i + 1) % sectors;
    // The prism (axis0, ring0 i, ring0 j) - (axis1, ring1 i, ring1 j) in three tetrahedra.
    const KMDataMeshNode *a0 = axis[0], *b0 = ring[0][i], *c0 = ring[0][j];
    const KMDataMeshNode *a1 = axis[1], *b1 = ring[1][i], *c1 = ring[1][j];
    // Each first triple is ordered so that its normal points away from the fourth node. The side
    // faces of a prism are cut along b0-a1 and c0-a1, so neighbouring sectors, where c becomes b,
    // share the same diagonal and the mesh stays conforming.
    for (const auto& t : {std::array<const KMDataMeshNode*, 4>{a0, c0, b0, a1},
                          std::array<const KMDataMeshNode*, 4>{b0, c0, c1, a1},
                          std::array<const KMDataMeshNode*, 4>{b0, c1, b1, a1}})
      made += helper.add_volume(t[0], t[1], t[2], t[3], 0, false) != nullptr;
  }
  ASSERT_EQ(made, 3 * sectors);
  // Every medium node made on the lateral surface or the circles lies on them.
  int curved = 0;
  for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(); it->more();) {
    const KMDataMeshNode* n = it->next();
    const KMDataPlacementPtr& place = n->get_placement();
    // Keeps only nodes placed on a shape of dimension two or less, which leaves out those inside
    // the solid. The ring nodes bound to the circles above can pass too.
    if (!place || place->get_placement_type() > 2 || n->get_shape_id() <= 0) continue;
    ++curved;
    // The middle of a straight 30 degree chord would have radius cos(15°), about 0.966, far
    // outside this tolerance.
    EXPECT_NEAR(std::hypot(n->X(), n->Y()), R, 1e-9 * R) << n->get_id();
  }
  // Each sector has four tetrahedron edges between ring nodes: bottom, top, vertical and the
  // diagonal b0-c1, 48 in all.
  EXPECT_GT(curved, 4 * sectors);

  // The process id keeps the file names of concurrent runs apart.
  const std::string tag = std::to_string(getpid());
  const std::string msh = "curved_" + tag + ".msh", out = "curved_" + tag + ".out",
                    err = "curved_" + tag + ".err", script = "curved_" + tag + ".py";
  DriverGmshDataWriteMesh writer;
  writer.set_file_name(msh);
  writer.set_mesh(dm);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the child starts. It prints one line per view, with spaces in the name replaced so that
  // the name reads back as one token.
  std::ofstream(script) << R"(import sys
import gmsh
gmsh.initialize(["gmsh", "-v", "0"])
gmsh.open(sys.argv[1])
name = "AnalyseMeshQuality"
gmsh.plugin.setNumber(name, "JacobianDeterminant", 1)
gmsh.plugin.setNumber(name, "CreateView", 1)
gmsh.plugin.setNumber(name, "DimensionOfElements", 3)
gmsh.plugin.run(name)
for tag in gmsh.view.getTags():
    view = gmsh.option.getString("View[%d].Name" % gmsh.view.getIndex(tag))
    _, tags, data, _, _ = gmsh.view.getModelData(tag, 0)
    print(view.replace(" ", "_"), len(tags), min(float(d[0]) for d in data))
gmsh.finalize()
)";
  const MeshVaultTest::RunResult r =
      MeshVaultTest::runProcess({KORVAN_PYTHON3, script, msh}, {}, out, err, 120);
  std::stringstream errText;
  errText << std::ifstream(err).rdbuf();
  ASSERT_TRUE(r.finished && r.exitCode == 0) << errText.str();
  std::ifstream result(out);
  std::string view;
  int count = 0;
  double minimum = 0;
  // Without this flag, output lacking the expected view would skip the checks in the loop and
  // pass.
  bool found = false;
  while (result >> view >> count >> minimum)
    if (view.find("minJ/maxJ") != std::string::npos) {
      found = true;
      EXPECT_EQ(count, 3 * sectors);
      EXPECT_GT(minimum, 0.0) << "every element keeps the sign of its Jacobian";
    }
  EXPECT_TRUE(found) << errText.str();
  // A failed ASSERT returns earlier and leaves the files in place; a failed EXPECT still reaches
  // this removal.
  for (const std::string& f : {msh, out, err, script}) std::remove(f.c_str());
}
