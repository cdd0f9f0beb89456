// Lengths, areas and volumes of every element kind the data mesh holds, linear and quadratic,
// on skewed and curved elements: measured here, by VTK's cell size filter and vtkMeshQuality,
// and by Gauss quadrature of the isoparametric map over VTK's own shape functions.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vtkCellType.h>

#include <array>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "KMDataVolume.h"
#include "KMESHCtrlPropFaceMeasures.h"
#include "KMESHCtrlPropMeasures.h"
#include "tests/ProcessRunner.h"
#include "PythonPeer.h"

using namespace KMESH::CtrlProp;
namespace NO = KMDataNodeOrder;

namespace {

typedef std::array<double, 3> X3;

// One element kind on a simple reference shape. Node i of the element is corner i, and past the
// corners it is the mean of the corners listed in extra[i - corners.size()], so both lists must
// follow VTK's numbering.
struct Kind {
  const char* name;
  NO::Shape shape;
  int vtkType;
  int dim;
  std::vector<X3> corners;                   // VTK's order
  std::vector<std::vector<int>> extra;       // further nodes: the mean of these corners
};

std::vector<Kind> kinds() {
  const std::vector<X3> line = {{0, 0, 0}, {1, 0, 0}};
  const std::vector<X3> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::vector<X3> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<X3> tet = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<X3> pyr = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
  // The second corner lies along y and the third along x, so the first triangle's normal points
  // down, away from the other triangle. This is why the quadrature gives a negative volume for
  // wedges.
  const std::vector<X3> wedge = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}};
  const std::vector<X3> hex = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Mid-edge nodes 8 to 19: the four edges of the bottom, the four of the top, then the four
  // uprights.
  const std::vector<std::vector<int>> hex20 = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                               {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  std::vector<std::vector<int>> hex27 = hex20;
  // Nodes 20 to 25 are the face centres in the order x = 0, x = 1, y = 0, y = 1, z = 0, z = 1; the
  // last entry averages all eight corners into the body centre, node 26.
  for (const std::vector<int>& f : std::vector<std::vector<int>>{
           {0, 3, 7, 4}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}})
    hex27.push_back(f);
  return {
      {"edge", NO::Line2, VTK_LINE, 1, line, {}},
      {"quadratic edge", NO::Line3, VTK_QUADRATIC_EDGE, 1, line, {{0, 1}}},
      {"triangle", NO::Tri3, VTK_TRIANGLE, 2, tri, {}},
      {"quadratic triangle", NO::Tri6, VTK_QUADRATIC_TRIANGLE, 2, tri, {{0, 1}, {1, 2}, {2, 0}}},
      {"quadrangle", NO::Quad4, VTK_QUAD, 2, quad, {}},
      {"quadratic quadrangle", NO::Quad8, VTK_QUADRATIC_QUAD, 2, quad, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
      {"tetrahedron", NO::Tet4, VTK_TETRA, 3, tet, {}},
      {"quadratic tetrahedron", NO::Tet10, VTK_QUADRATIC_TETRA, 3, tet,
       {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}}},
      {"pyramid", NO::Pyr5, VTK_PYRAMID, 3, pyr, {}},
      {"quadratic pyramid", NO::Pyr13, VTK_QUADRATIC_PYRAMID, 3, pyr,
       {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}},
      {"pentahedron", NO::Penta6, VTK_WEDGE, 3, wedge, {}},
      {"quadratic pentahedron", NO::Penta15, VTK_QUADRATIC_WEDGE, 3, wedge,
       {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}}},
      {"hexahedron", NO::Hex8, VTK_HEXAHEDRON, 3, hex, {}},
      {"quadratic hexahedron", NO::Hex20, VTK_QUADRATIC_HEXAHEDRON, 3, hex, hex20},
      {"triquadratic hexahedron", NO::Hex27, VTK_TRIQUADRATIC_HEXAHEDRON, 3, hex, hex27},
  };
}

// A skewed affine map with a positive determinant.
X3 skew(const X3& p) {
  // Being affine, the map keeps midpoints in the middle and flat faces flat. Its determinant is
  // 3.657, so the unit cube gets the volume 3.657 and the unit tetrahedron a sixth of that,
  // 0.6095.
  return {1.0 + 2.0 * p[0] + 0.6 * p[1] + 0.3 * p[2], -0.5 + 0.2 * p[0] + 1.5 * p[1] + 0.4 * p[2],
          0.25 + 0.1 * p[0] - 0.3 * p[1] + 1.2 * p[2]};
}

// Two calls are needed because mkdir makes one level at a time. Their results are not looked at,
// since the directories exist already on a second call.
std::string scratch(const std::string& name) {
  const std::string dir = std::string(KORVAN_TEST_SCRATCH) + "/element-geometry";
  ::mkdir(KORVAN_TEST_SCRATCH, 0755);
  ::mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}

// Reads one cell per line, its VTK type and then its coordinates, and writes one line per cell in
// the same order: filter size, mesh quality, integral and corner aspect ratio. The integral uses
// twelve Gauss points per direction, moved from [-1, 1] to [0, 1]. For triangles, tetrahedra and
// wedges the square or cube is collapsed onto the simplex and the weight scaled to match: (0.5,
// 0.5) goes to (0.5, 0.25) with half its weight. In three dimensions the determinant keeps its
// sign.
const char* kScript = R"(import sys, itertools
import numpy as np
import vtk
rows = [l.split() for l in open(sys.argv[1]) if l.strip()]
pts = vtk.vtkPoints()
pts.SetDataTypeToDouble()
grid = vtk.vtkUnstructuredGrid()
grid.Allocate(len(rows))
for r in rows:
    xyz = list(map(float, r[1:]))
    ids = vtk.vtkIdList()
    for k in range(0, len(xyz), 3):
        ids.InsertNextId(pts.InsertNextPoint(xyz[k:k + 3]))
    grid.InsertNextCell(int(r[0]), ids)
grid.SetPoints(pts)
f = vtk.vtkCellSizeFilter()
f.SetInputData(grid)
f.Update()
sizes = f.GetOutput().GetCellData()
q = vtk.vtkMeshQuality()
q.SetInputData(grid)
q.SetTriangleQualityMeasureToArea()
q.SetQuadQualityMeasureToArea()
q.SetTetQualityMeasureToVolume()
q.SetHexQualityMeasureToVolume()
q.Update()
quality = q.GetOutput().GetCellData().GetArray('Quality')
g, w = np.polynomial.legendre.leggauss(12)
g, w = 0.5 * (g + 1), 0.5 * w
simplex = (vtk.VTK_TRIANGLE, vtk.VTK_QUADRATIC_TRIANGLE, vtk.VTK_TETRA, vtk.VTK_QUADRATIC_TETRA)
wedges = (vtk.VTK_WEDGE, vtk.VTK_QUADRATIC_WEDGE)
def integral(cell):
    n, d, t = cell.GetNumberOfPoints(), cell.GetCellDimension(), cell.GetCellType()
    X = np.array([cell.GetPoints().GetPoint(k) for k in range(n)])
    total = 0.0
    for idx in itertools.product(range(len(g)), repeat=d):
        u = [g[i] for i in idx] + [0.0] * (3 - d)
        wt = float(np.prod([w[i] for i in idx]))
        if t in simplex and d == 2:
            p, wt = [u[0], u[1] * (1 - u[0]), 0.0], wt * (1 - u[0])
        elif t in simplex:
            p = [u[0], u[1] * (1 - u[0]), u[2] * (1 - u[0]) * (1 - u[1])]
            wt *= (1 - u[0]) ** 2 * (1 - u[1])
        elif t in wedges:
            p, wt = [u[0], u[1] * (1 - u[0]), u[2]], wt * (1 - u[0])
        else:
            p = u
        der = [0.0] * (d * n)
        cell.InterpolateDerivs(p, der)
        J = np.array(der[:n * d]).reshape(d, n) @ X
        m = np.linalg.norm(J[0]) if d == 1 else np.linalg.norm(np.cross(J[0], J[1])) if d == 2 else np.linalg.det(J)
        total += wt * m
    return total
def cornerAspect(c):
    # vtkMeshQuality's aspect ratio of the linear triangle or tetrahedron of the corners.
    kind = {vtk.VTK_TRIANGLE: vtk.vtkTriangle, vtk.VTK_QUADRATIC_TRIANGLE: vtk.vtkTriangle,
            vtk.VTK_TETRA: vtk.vtkTetra, vtk.VTK_QUADRATIC_TETRA: vtk.vtkTetra}.get(c.GetCellType())
    if kind is None:
        return float('nan')
    linear = kind()
    for k in range(linear.GetNumberOfPoints()):
        linear.GetPointIds().SetId(k, k)
        linear.GetPoints().SetPoint(k, c.GetPoints().GetPoint(k))
    if kind is vtk.vtkTriangle:
        return vtk.vtkMeshQuality.TriangleAspectRatio(linear)
    return vtk.vtkMeshQuality.TetAspectRatio(linear)
with open(sys.argv[2], 'w') as o:
    for i in range(grid.GetNumberOfCells()):
        c = grid.GetCell(i)
        size = sizes.GetArray({1: 'Length', 2: 'Area', 3: 'Volume'}[c.GetCellDimension()]).GetValue(i)
        o.write('%.17g %.17g %.17g %.17g\n' % (size, quality.GetValue(i), integral(c), cornerAspect(c)))
)";

}  // namespace

// Builds each kind twice, skewed and curved, in the data mesh and as a line of text, lets the
// script measure the text, then compares line by line. Rows and lines are matched by position
// alone, so both must be added together and read in the same order.
TEST(ElementMeasures, AgreeWithVtkAndTheIsoparametricMap) {
  struct Row {
    std::string name;
    int dim;
    bool curved;
    const KMDataMeshElem* elem;
  };
  KMDataMeshHub mesh;
  std::vector<Row> rows;
  std::ostringstream input;
  // Seventeen significant digits bring a double back unchanged, which the tolerance of 1e-12
  // relies on.
  input.precision(17);
  for (const Kind& k : kinds())
    for (const bool curved : {false, true}) {
      std::vector<X3> ref = k.corners;
      for (const std::vector<int>& e : k.extra) {
        X3 m{0, 0, 0};
        // For the mid-edge list {0, 1} on the line this gives 0.5 * 0 + 0.5 * 1 = 0.5 along x.
        for (int c : e)
          for (int i = 0; i < 3; ++i) m[i] += k.corners[std::size_t(c)][i] / double(e.size());
        ref.push_back(m);
      }
      std::vector<X3> at;
      // Each coordinate moves by at most 0.07. Moving the last corner of a linear edge, triangle
      // or tetrahedron just gives another straight one, and for the pyramid the last corner is the
      // apex, so its base stays flat. The comparisons below count these kinds as exact even when
      // curved.
      for (std::size_t i = 0; i < ref.size(); ++i) {
        X3 p = skew(ref[i]);
        // Curved: the medium and central nodes pushed off the straight middle; a linear kind
        // with a quadrangular face gets a warped one, its last corner lifted.
        if (curved && (i >= k.corners.size() || (k.extra.empty() && i + 1 == k.corners.size())))
          for (int j = 0; j < 3; ++j) p[std::size_t(j)] += 0.07 * std::sin(1.3 * double(i) + 2.1 * j);
        at.push_back(p);
      }
      // The line keeps VTK's node order; the reordering for the data mesh comes after it.
      input << k.vtkType;
      for (const X3& p : at) input << " " << p[0] << " " << p[1] << " " << p[2];
      input << "\n";
      // The data mesh's node k is the file's from_file[k].
      const std::vector<int>& from = NO::from_file(NO::Vtk, k.shape);
      // The order table is used as an index into the points, so its length has to match first.
      ASSERT_EQ(from.size(), at.size()) << k.name;
      std::vector<const KMDataMeshNode*> n;
      for (int f : from) n.push_back(mesh.add_node(at[std::size_t(f)][0], at[std::size_t(f)][1], at[std::size_t(f)][2]));
      const KMDataMeshElem* e = nullptr;
      // The node count alone is ambiguous: three nodes make a quadratic edge or a triangle, four a
      // quadrangle or a tetrahedron. The dimension decides, and what is left null here goes to the
      // branches below.
      switch (n.size()) {
        case 2: e = k.dim == 1 ? static_cast<const KMDataMeshElem*>(mesh.add_edge(n[0], n[1])) : nullptr; break;
        case 3: e = k.dim == 1 ? static_cast<const KMDataMeshElem*>(mesh.add_edge(n[0], n[1], n[2]))
                               : mesh.add_face(n[0], n[1], n[2]); break;
        default: break;
      }
      if (!e && k.dim == 2) {
        if (n.size() == 4) e = mesh.add_face(n[0], n[1], n[2], n[3]);
        if (n.size() == 6) e = mesh.add_face(n[0], n[1], n[2], n[3], n[4], n[5]);
        if (n.size() == 8) e = mesh.add_face(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
      }
      // Among the volumes of the table the node count is unique (4, 5, 6, 8, 10, 13, 15, 20, 27),
      // so the nodes alone are enough to tell the kind.
      if (!e && k.dim == 3) e = mesh.add_volume_by_nodes(n);
      ASSERT_NE(e, nullptr) << k.name;
      // The name is more than a label: the comparison searches it for the kinds that can be
      // warped.
      rows.push_back({std::string(k.name) + (curved ? ", curved" : ", skewed"), k.dim, curved, e});
    }
  const std::string in = scratch("cells.txt"), out = scratch("measures.txt"), script = scratch("measures.py");
  // The temporary streams close at the end of their statements, so both files are complete before
  // the script starts.
  std::ofstream(in) << input.str();
  std::ofstream(script) << kScript;
  // The skip comes after the elements are built, so a failure to create one is reported even
  // without Python's modules.
  if (!PythonPeer::usable(KORVAN_PYTHON3, "numpy, vtk")) GTEST_SKIP() << "python's vtk or numpy is not installed";
  const MeshVaultTest::RunResult r =
      MeshVaultTest::runProcess({KORVAN_PYTHON3, script, in, out}, {}, scratch("py.out"), scratch("py.err"), 300);
  if (!r.finished || r.exitCode != 0) {
    std::ifstream err(scratch("py.err"));
    const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    FAIL() << text;
  }
  MeshEdgeLength length;
  MeshArea area;
  MeshVolume volume;
  MeshAspectRatio aspect;
  MeshAspectRatio3D aspect3d;
  // The measures are asked by identifier, so each needs the mesh before its first value.
  for (MeshAlgorFuncPointer* f : std::initializer_list<MeshAlgorFuncPointer*>{&length, &area, &volume, &aspect, &aspect3d})
    f->set_mesh(&mesh);
  // The tolerance is relative above one and absolute below: 3.657 allows 3.657 * rel, 0.6095
  // allows rel itself. A NaN on either side fails the comparison.
  auto near = [](double ours, double theirs, double rel) {
    return std::fabs(ours - theirs) <= rel * std::max(1.0, std::fabs(theirs));
  };
  std::ifstream vtk(out);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text[4];
    // The numbers are read as text because the script writes nan for kinds without an aspect
    // ratio, which stream extraction into a double does not accept and std::stod does.
    ASSERT_TRUE(bool(vtk >> text[0] >> text[1] >> text[2] >> text[3]));
    // The wedges of VTK run left-handed in their parameters: the integral comes out negative.
    const double size = std::stod(text[0]), quality = std::stod(text[1]),
                 exact = std::fabs(std::stod(text[2])), cornerAspect = std::stod(text[3]);
    const long id = row.elem->get_id();
    const double ours = row.dim == 1 ? length.get_element_value(id)
                        : row.dim == 2 ? area.get_element_value(id)
                                       : volume.get_element_value(id);
    // Forward volumes are positive.
    EXPECT_GT(ours, 0.0);
    const bool triquadratic = row.elem->get_number_of_nodes() == 27;  // no size from VTK's filter
    // Curved, a linear kind with a quadrangle other than a pyramid's base is warped.
    const bool warpable = row.name.find("quadrangle") != std::string::npos ||
                          row.name.find("hexahedron") != std::string::npos ||
                          row.name.find("pentahedron") != std::string::npos;
    // True for every skewed row and for the curved linear edge, triangle, tetrahedron and pyramid;
    // false for a curved hexahedron or any curved quadratic kind.
    const bool polynomialCorners = !row.curved || (!row.elem->is_quadratic_element() && !warpable);
    if (polynomialCorners) {
      // Straight sides and flat faces: every way of measuring gives the same.
      EXPECT_PRED3(near, ours, exact, 1e-12);
      if (!triquadratic) {
        EXPECT_PRED3(near, ours, size, 1e-12);
      }
    } else if (!row.elem->is_quadratic_element()) {
      // A warped quadrangle or hexahedron is measured on its split into triangles or
      // tetrahedra, as VTK's cell size filter measures it; the bilinear or trilinear map
      // encloses a little more or less.
      EXPECT_PRED3(near, ours, size, 1e-12);
      // The two measures differ by the gap between the split and the curved map, so only a loose
      // agreement can be asked for.
      EXPECT_PRED3(near, ours, exact, 2e-2);
    } else {
      // Curved sides: the straight pieces through the medium nodes, within a few per cent of
      // the curved element.
      EXPECT_PRED3(near, ours, exact, 5e-2);
    }
    // vtkMeshQuality's area and volume of the linear kinds it measures.
    if (quality != 0.0) {
      // The wider tolerance is for the warped linear hexahedron. The dimension is tested too,
      // because a quadratic quadrangle also has eight nodes.
      EXPECT_PRED3(near, ours, quality, row.curved && row.dim == 3 && row.elem->get_number_of_nodes() == 8 ? 1e-2 : 1e-12);
    }
    if (!std::isnan(cornerAspect)) {
      const double ar = row.dim == 2 ? aspect.get_element_value(id) : aspect3d.get_element_value(id);
      // The script takes the corners alone, so the tight tolerance holds for curved quadratic
      // kinds as well: their displaced medium nodes must not change the ratio.
      EXPECT_PRED3(near, ar, cornerAspect, 1e-12) << "aspect ratio of the corners";
    }
  }
}
