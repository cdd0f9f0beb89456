// The post mesh of a whole-group mesh with every element kind it takes, written as VTU and
// read back by VTK: each cell's kind, its mid-edge nodes on the edges VTK gives the cell, its
// faces turned outward, its size, and its element id.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../../../Base/tests/TestScratch.h"
#include "../../../MeshRep/tests/MeshRepTestSupport.h"
#include "FEDisplayMesh.h"
#include "KMDataMeshElem.h"
#include "KMDataNodeOrder.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshHub.h"
#include "MeshRepository.h"
#include "MeshVaultUtils.h"
#include "PythonPeer.h"

using namespace kvMsh;
using meshrep_test::runPeer;

TEST(PostMeshVtkPeer, EveryKindReadsBackInVtkOnItsNodes) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "vtk")) GTEST_SKIP() << "VTK is not installed for " << KORVAN_PYTHON3;
  using P = std::array<double, 3>;
  using KMDataNodeOrder::Shape;
  struct Element {
    Shape shape;
    std::vector<P> corners;                 // in gmsh's order
    std::vector<std::array<int, 2>> mids;   // gmsh's mid-edge nodes, each between two corners
    int vtkType;                            // the cell VTK is to read
    double size;                            // its length, area or volume
  };
  auto shifted = [](std::vector<P> points, double dx) {
    for (P& p : points) p[0] += dx;
    return points;
  };
  const std::vector<P> cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const std::vector<P> tet = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<P> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::vector<P> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<P> line = {{0, 5, 0}, {1, 5, 0}};
  const std::vector<Element> elements = {
      {Shape::Line2, shifted(line, 0), {}, 3, 1.0},
      {Shape::Line3, shifted(line, 2), {{0, 1}}, 3, 1.0},  // a post mesh shows edges straight
      {Shape::Tri3, shifted(tri, 0), {}, 5, 0.5},
      {Shape::Quad4, shifted(quad, 2), {}, 9, 1.0},
      {Shape::Tri6, shifted(tri, 4), {{0, 1}, {1, 2}, {2, 0}}, 22, 0.5},
      {Shape::Quad8, shifted(quad, 6), {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 23, 1.0},
      {Shape::Tet4, shifted(tet, 8), {}, 10, 1.0 / 6},
      {Shape::Tet10, shifted(tet, 10), {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 2}, {3, 1}}, 24, 1.0 / 6},
      {Shape::Hex8, shifted(cube, 12), {}, 12, 1.0},
      {Shape::Hex20, shifted(cube, 14),
       {{0, 1}, {0, 3}, {0, 4}, {1, 2}, {1, 5}, {2, 3}, {2, 6}, {3, 7}, {4, 5}, {4, 7}, {5, 6}, {6, 7}}, 25, 1.0}};

  auto* whole = new KorvanMesh();
  KMESHDataMesh* dm = whole->kmesh->get_data_mesh();
  int nextNode = 1;
  // Element ids with gaps, past the node ids.
  std::map<int, const Element*> byId;
  int nextElem = 101;
  for (const Element& e : elements) {
    std::vector<P> points = e.corners;
    for (const auto& m : e.mids) {
      const P& a = e.corners[std::size_t(m[0])];
      const P& b = e.corners[std::size_t(m[1])];
      points.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2});
    }
    std::vector<int> gmsh;
    for (const P& p : points) {
      dm->add_node_and_id(p[0], p[1], p[2], nextNode);
      gmsh.push_back(nextNode++);
    }
    const std::vector<int> ids = KMDataNodeOrder::mesh_node_ids(KMDataNodeOrder::Gmsh, e.shape, gmsh);
    const KMDataMeshElem* made = MeshVaultUtils::add_element(dm, e.shape, ids.data(), nextElem);
    ASSERT_NE(made, nullptr) << int(e.shape);
    const_cast<KMDataMeshElem*>(made)->setPrimary(true);
    byId[nextElem] = &e;
    nextElem += 3;
  }
  MeshHub hub;
  dynamic_cast<MeshRepository*>(hub.getRepository())->add_mesh(MESH_DATA_LMESH, 4, 0, whole);
  FEDisplayMesh* post = nullptr;
  ASSERT_TRUE(hub.get_post_mesh(60, &post, kvRst::ResultReorderByElement, 4));
  const std::string dir = freshScratch();
  ASSERT_TRUE(post->PrintVTU(dir + "/post", mfem::VTKFormat::BINARY, false, 5, false));

  // Per cell: element id, VTK type, size, whether every mid-edge node is the middle of the edge
  // VTK puts it on, and whether every face of a volume and the normal of a face turn outward
  // (+z for the faces, which lie in the plane z = 0 turning counter-clockwise).
  const std::string code = R"(
import sys, vtk
r = vtk.vtkXMLUnstructuredGridReader(); r.SetFileName(sys.argv[1]); r.Update()
g = r.GetOutput()
size = vtk.vtkCellSizeFilter(); size.SetInputData(g); size.Update()
s = size.GetOutput().GetCellData()
ids = g.GetCellData().GetArray('element_id')
print(g.GetNumberOfCells(), ids.GetNumberOfTuples())
def at(cell, k): return g.GetPoint(cell.GetPointId(k))
def minus(a, b): return [a[i] - b[i] for i in range(3)]
def cross(a, b): return [a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0]]
def dot(a, b): return sum(a[i]*b[i] for i in range(3))
def centre(points): return [sum(p[i] for p in points) / len(points) for i in range(3)]
for c in range(g.GetNumberOfCells()):
    cell = g.GetCell(c)
    mids = True
    for k in range(cell.GetNumberOfEdges()):
        e = cell.GetEdge(k)
        if e.GetNumberOfPoints() == 3:
            a, b, m = (g.GetPoint(e.GetPointId(j)) for j in range(3))
            mids = mids and max(abs((a[i] + b[i]) / 2 - m[i]) for i in range(3)) < 1e-12
    outward = True
    if cell.GetCellDimension() == 3:
        mid = centre([at(cell, k) for k in range(cell.GetNumberOfPoints())])
        for k in range(cell.GetNumberOfFaces()):
            f = cell.GetFace(k)
            q = [g.GetPoint(f.GetPointId(j)) for j in range(f.GetNumberOfPoints())]
            n = cross(minus(q[1], q[0]), minus(q[2], q[0]))
            outward = outward and dot(n, minus(centre(q[:3]), mid)) > 0
    elif cell.GetCellDimension() == 2:
        outward = cross(minus(at(cell, 1), at(cell, 0)), minus(at(cell, 2), at(cell, 0)))[2] > 0
    kind = {1: 'Length', 2: 'Area', 3: 'Volume'}[cell.GetCellDimension()]
    print(int(ids.GetTuple1(c)), cell.GetCellType(), repr(s.GetArray(kind).GetTuple1(c)), int(mids), int(outward))
)";
  const auto out = runPeer({KORVAN_PYTHON3, "-c", code, dir + "/post.vtu"});
  ASSERT_EQ(out.exitCode, 0) << out.output;
  std::istringstream lines(out.output);
  std::size_t cells = 0, idCount = 0;
  ASSERT_TRUE(lines >> cells >> idCount);
  EXPECT_EQ(cells, elements.size());
  EXPECT_EQ(idCount, elements.size()) << "one element id a cell";
  std::map<int, bool> seen;
  for (std::size_t c = 0; c < cells; ++c) {
    int id = -1, type = -1, mids = 0, outward = 0;
    double size = 0;
    ASSERT_TRUE(lines >> id >> type >> size >> mids >> outward);
    auto it = byId.find(id + 1);
    ASSERT_NE(it, byId.end()) << "element id " << id << " is no element's id less one";
    SCOPED_TRACE("element " + std::to_string(id + 1));
    seen[id + 1] = true;
    EXPECT_EQ(type, it->second->vtkType);
    EXPECT_NEAR(size, it->second->size, 1e-12);
    EXPECT_TRUE(mids) << "a mid-edge node off its edge";
    EXPECT_TRUE(outward) << "turned inside out";
  }
  EXPECT_EQ(seen.size(), elements.size());
}
