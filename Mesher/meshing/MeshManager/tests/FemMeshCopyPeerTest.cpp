// A block of tri-quadratic hexahedra (27 nodes) copied through the FE mesh wrapper, the source
// gone, and the copy written as gmsh MSH, VTU and legacy VTK: meshio and VTK must read every
// node at its coordinates and every cell as a 27-node hexahedron whose medium nodes lie where
// the format puts them and whose volume is the exact, positive one.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../../../Base/tests/TestScratch.h"
#include "../../../MeshRep/tests/MeshRepTestSupport.h"
#include "DriverGmshDataWriteMesh.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "FemMesh.h"
#include "KMDataNodeOrder.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "PythonPeer.h"

using kvMsh::FemMesh;
using meshrep_test::runPeer;

namespace {

// The block: 3 x 2 x 2 cells of 0.7 x 1.3 x 0.45 from a corner whose coordinates need all 17
// digits; node ids from 501 and element ids from 1001, both with gaps.
const double kOrigin[3] = {1.0 / 3.0, -2.0 / 7.0, 5.0 / 9.0};
const double kStep[3] = {0.7, 1.3, 0.45};
const int kCells[3] = {3, 2, 2};

using P = std::array<double, 3>;

// Per cell: its type, the largest distance of a medium node from the centre of the corners it
// belongs to in VTK's layout (which meshio hands for every format), its signed volume from the
// corners (exact for these affine cells) and the centre of its corners; then every point.
const char* kReader = R"PY(
import sys
reader, path, fmt = sys.argv[1], sys.argv[2], sys.argv[3]
MID = [(0,1),(1,2),(2,3),(3,0),(4,5),(5,6),(6,7),(7,4),(0,4),(1,5),(2,6),(3,7),
       (0,3,7,4),(1,2,6,5),(0,1,5,4),(3,2,6,7),(0,1,2,3),(4,5,6,7),(0,1,2,3,4,5,6,7)]
def tet(a, b, c, d):
    u = [b[i] - a[i] for i in range(3)]; v = [c[i] - a[i] for i in range(3)]; w = [d[i] - a[i] for i in range(3)]
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])
            + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0
def report(points, blocks):
    for kind, cells in blocks:
        for c in cells:
            p = [points[k] for k in c]
            dev = -1.0
            if kind == 'hexahedron27' and len(p) == 27:
                dev = 0.0
                for k, corners in enumerate(MID):
                    m = [sum(p[j][i] for j in corners) / len(corners) for i in range(3)]
                    dev = max(dev, max(abs(m[i] - p[8 + k][i]) for i in range(3)))
            vol = sum(tet(p[0], p[a], p[b], p[6]) for a, b in ((1, 2), (2, 3), (3, 7), (7, 4), (4, 5), (5, 1)))
            ctr = [sum(q[i] for q in p[:8]) / 8.0 for i in range(3)]
            print('cell %s %d %r %r %r %r %r' % (kind, len(c), dev, vol, ctr[0], ctr[1], ctr[2]))
    for q in points:
        print('point %r %r %r' % tuple(float(x) for x in q))
if reader == 'meshio':
    import meshio
    m = meshio.read(path, file_format=fmt)
    report([[float(x) for x in q] for q in m.points], [(b.type, [list(r) for r in b.data]) for b in m.cells])
else:
    import vtk
    r = vtk.vtkXMLUnstructuredGridReader() if fmt == 'vtu' else vtk.vtkUnstructuredGridReader()
    r.SetFileName(path)
    r.Update()
    g = r.GetOutput()
    blocks = []
    for c in range(g.GetNumberOfCells()):
        cell = g.GetCell(c)
        kind = 'hexahedron27' if cell.GetCellType() == vtk.VTK_TRIQUADRATIC_HEXAHEDRON else cell.GetClassName()
        ids = cell.GetPointIds()
        blocks.append((kind, [[ids.GetId(k) for k in range(ids.GetNumberOfIds())]]))
    report([list(g.GetPoint(k)) for k in range(g.GetNumberOfPoints())], blocks)
)PY";

struct Block {
  std::vector<P> points;   // every node, in id order
  std::vector<P> centres;  // every cell's centre
};

// Fills the wrapper's mesh with the block in the data mesh's own node order and forward turn.
Block makeBlock(FemMesh& mesh) {
  Block b;
  KMESHDataMesh* dm = mesh.getKMesh()->get_data_mesh();
  const int nx = 2 * kCells[0] + 1, ny = 2 * kCells[1] + 1, nz = 2 * kCells[2] + 1;
  auto id = [&](int i, int j, int k) { return 501 + 2 * (i + nx * (j + ny * k)); };
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const P p = {kOrigin[0] + kStep[0] * i / 2, kOrigin[1] + kStep[1] * j / 2, kOrigin[2] + kStep[2] * k / 2};
        dm->add_node_and_id(p[0], p[1], p[2], id(i, j, k));
        b.points.push_back(p);
      }
  // The corners as offsets in the cell's half steps: the data mesh's forward hexahedron has its
  // bottom clockwise seen from above, then the top above it.
  const std::array<std::array<int, 3>, 8> corners = {
      {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {0, 0, 2}, {0, 2, 2}, {2, 2, 2}, {2, 0, 2}}};
  const auto& medium = KMDataNodeOrder::medium_corners(KMDataNodeOrder::Hex27);
  int next = 1001;
  for (int k = 0; k < kCells[2]; ++k)
    for (int j = 0; j < kCells[1]; ++j)
      for (int i = 0; i < kCells[0]; ++i) {
        std::vector<std::array<int, 3>> at(corners.begin(), corners.end());
        for (const std::vector<int>& m : medium) {
          std::array<int, 3> sum{};
          const std::vector<int> all = m.empty() ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7} : m;
          for (int c : all)
            for (int d = 0; d < 3; ++d) sum[d] += corners[std::size_t(c)][d];
          for (int d = 0; d < 3; ++d) sum[d] /= int(all.size());
          at.push_back(sum);
        }
        std::vector<int> ids;
        for (const auto& o : at) ids.push_back(id(2 * i + o[0], 2 * j + o[1], 2 * k + o[2]));
        EXPECT_NE(dm->add_volume_by_ids(ids, next), nullptr);
        next += 3;
        b.centres.push_back({kOrigin[0] + kStep[0] * (i + 0.5), kOrigin[1] + kStep[1] * (j + 0.5),
                             kOrigin[2] + kStep[2] * (k + 0.5)});
      }
  return b;
}

}  // namespace

TEST(FemMeshCopyPeer, TriQuadraticHexahedraOfACopyReadBackInMeshioAndVtk) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "meshio")) GTEST_SKIP() << "meshio is not installed for " << KORVAN_PYTHON3;
  const bool haveVtk = PythonPeer::usable(KORVAN_PYTHON3, "vtk");
  std::unique_ptr<FemMesh> copy;
  Block block;
  {
    FemMesh source;
    block = makeBlock(source);
    ASSERT_EQ(source.getInfo().hexahedronCount, long(block.centres.size()));
    copy = std::make_unique<FemMesh>(source);
  }
  KMESHDataMesh* dm = copy->getKMesh()->get_data_mesh();
  ASSERT_EQ(copy->getInfo().hexahedronCount, long(block.centres.size()));
  const double exact = kStep[0] * kStep[1] * kStep[2];

  const std::string dir = freshScratch();
  struct Case {
    std::string file, reader, format;
  };
  std::vector<Case> cases = {{"copy.msh", "meshio", "gmsh"}, {"copy.vtu", "meshio", "vtu"}, {"copy.vtk", "meshio", "vtk"}};
  if (haveVtk) {
    cases.push_back({"copy.vtu", "vtk", "vtu"});
    cases.push_back({"copy.vtk", "vtk", "vtk"});
  }
  {
    DriverGmshDataWriteMesh w;
    w.set_file_name(dir + "/copy.msh");
    w.set_mesh(dm);
    ASSERT_EQ(w.Execute(false), TRANSFER_OK) << w.get_mesh_error()->comment;
  }
  for (const bool legacy : {false, true}) {
    DriverVTKUnstructuredGrid_Write w;
    w.set_file_name(dir + (legacy ? "/copy.vtk" : "/copy.vtu"));
    w.set_mesh(dm);
    w.legacy = legacy;
    ASSERT_EQ(w.Execute(false), TRANSFER_OK) << w.get_mesh_error()->comment;
  }

  std::vector<P> ours = block.points;
  std::sort(ours.begin(), ours.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader + " reading " + c.file);
    const auto out = runPeer({KORVAN_PYTHON3, "-c", kReader, c.reader, dir + "/" + c.file, c.format});
    ASSERT_EQ(out.exitCode, 0) << out.output;
    std::istringstream lines(out.output);
    std::vector<P> points;
    std::set<std::size_t> cellsSeen;
    std::size_t cells = 0;
    for (std::string word; lines >> word;) {
      if (word == "point") {
        P p{};
        ASSERT_TRUE(lines >> p[0] >> p[1] >> p[2]);
        points.push_back(p);
        continue;
      }
      ASSERT_EQ(word, "cell") << out.output;
      std::string kind;
      int nodes = 0;
      double dev = 0, volume = 0;
      P centre{};
      ASSERT_TRUE(lines >> kind >> nodes >> dev >> volume >> centre[0] >> centre[1] >> centre[2]);
      ++cells;
      EXPECT_EQ(kind, "hexahedron27");
      EXPECT_EQ(nodes, 27);
      EXPECT_GE(dev, 0.0) << "not read as a 27-node hexahedron";
      EXPECT_LT(dev, 1e-12) << "a medium node away from its place";
      EXPECT_GT(volume, 0.0) << "a cell turned inside out";
      EXPECT_NEAR(volume, exact, 1e-12 * exact);
      std::size_t match = block.centres.size();
      for (std::size_t k = 0; k < block.centres.size(); ++k)
        if (std::fabs(block.centres[k][0] - centre[0]) < 1e-12 && std::fabs(block.centres[k][1] - centre[1]) < 1e-12 &&
            std::fabs(block.centres[k][2] - centre[2]) < 1e-12)
          match = k;
      EXPECT_LT(match, block.centres.size()) << "a cell that is none of ours";
      EXPECT_TRUE(cellsSeen.insert(match).second) << "a cell read twice";
    }
    EXPECT_EQ(cells, block.centres.size());
    ASSERT_EQ(points.size(), ours.size());
    std::sort(points.begin(), points.end());
    double far = 0;
    for (std::size_t k = 0; k < ours.size(); ++k)
      for (int d = 0; d < 3; ++d) far = std::max(far, std::fabs(points[k][std::size_t(d)] - ours[k][std::size_t(d)]));
    EXPECT_LT(far, 1e-12) << "a node away from its coordinates";
  }
}
