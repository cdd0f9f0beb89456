// Free borders of gmsh-made skins and the open faces of its volume meshes, against VTK.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../Driver/tests/DriverTestSupport.h"
#include "KMDataFace.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHCtrlPropPredicates.h"
#include "KMESHCtrlPropTopoPredicates.h"
#include "PythonPeer.h"

using namespace KMESH::CtrlProp;

namespace {

// gmsh meshes a cylinder (tetrahedra) or a box (hexahedra) and prints its nodes (N), the faces of
// every surface but the last (F: an open skin) and the volumes (V); VTK gives the free borders
// of those faces (B, by node number: vtkFeatureEdges) and the volumes that have a face on the
// skin of the volume mesh (S, by position: vtkDataSetSurfaceFilter).
const char* const kPeer = R"PY(import sys
try:
    import gmsh, vtk
except ImportError:
    print("SKIP"); sys.exit(0)
kind = sys.argv[1]
gmsh.initialize(); gmsh.option.setNumber("General.Terminal", 0)
occ = gmsh.model.occ
if kind == "cylinder":
    occ.addCylinder(0, 0, 0, 0, 0, 2, 1); occ.synchronize()
    gmsh.option.setNumber("Mesh.MeshSizeMax", 0.35)
else:
    occ.addBox(0, 0, 0, 2, 1, 1); occ.synchronize()
    for _, c in gmsh.model.getEntities(1): gmsh.model.mesh.setTransfiniteCurve(c, 5)
    for _, s in gmsh.model.getEntities(2):
        gmsh.model.mesh.setTransfiniteSurface(s); gmsh.model.mesh.setRecombine(2, s)
    gmsh.model.mesh.setTransfiniteVolume(1)
gmsh.model.mesh.generate(3)
tags, xyz, _ = gmsh.model.mesh.getNodes()
index = {}
pts = vtk.vtkPoints(); pts.SetDataTypeToDouble()
ids = vtk.vtkIdTypeArray(); ids.SetName("tag")
for k, t in enumerate(tags):
    index[int(t)] = k
    pts.InsertNextPoint(xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]); ids.InsertNextValue(int(t))
    print("N", int(t), repr(xyz[3 * k]), repr(xyz[3 * k + 1]), repr(xyz[3 * k + 2]))
size = {2: 3, 3: 4, 4: 4, 5: 8}
surf = vtk.vtkPolyData(); surf.SetPoints(pts); surf.GetPointData().AddArray(ids); polys = vtk.vtkCellArray()
for _, s in gmsh.model.getEntities(2)[:-1]:          # the last surface is left out: an open skin
    types, _, nodes = gmsh.model.mesh.getElements(2, s)
    for t, ns in zip(types, nodes):
        n = size[int(t)]
        for e in range(len(ns) // n):
            cell = [int(x) for x in ns[n * e: n * e + n]]
            print("F", *cell); polys.InsertNextCell(n, [index[c] for c in cell])
surf.SetPolys(polys)
f = vtk.vtkFeatureEdges(); f.SetInputData(surf)
f.BoundaryEdgesOn(); f.NonManifoldEdgesOff(); f.FeatureEdgesOff(); f.ManifoldEdgesOff(); f.Update()
out = f.GetOutput(); tag = out.GetPointData().GetArray("tag")
for i in range(out.GetNumberOfCells()):
    c = out.GetCell(i)
    print("B", tag.GetValue(c.GetPointId(0)), tag.GetValue(c.GetPointId(1)))
grid = vtk.vtkUnstructuredGrid(); grid.SetPoints(pts)
k = 0
for t, ns in zip(*gmsh.model.mesh.getElements(3)[::2]):
    n = size[int(t)]
    for e in range(len(ns) // n):
        cell = [int(x) for x in ns[n * e: n * e + n]]
        print("V", *cell)
        grid.InsertNextCell(vtk.VTK_TETRA if n == 4 else vtk.VTK_HEXAHEDRON, n, [index[c] for c in cell])
skin = vtk.vtkDataSetSurfaceFilter(); skin.SetInputData(grid); skin.PassThroughCellIdsOn(); skin.Update()
orig = skin.GetOutput().GetCellData().GetArray("vtkOriginalCellIds")
for v in sorted({int(orig.GetValue(i)) for i in range(orig.GetNumberOfTuples())}):
    print("S", v)
gmsh.finalize()
)PY";

struct PeerMesh {
  KMDataMeshHub mesh;
  std::map<int, const KMDataMeshNode*> nodes;  // by gmsh's number
  std::vector<const KMDataMeshElem*> faces, volumes;
  std::set<std::pair<long, long>> borders;  // VTK's, by our node ids, the smaller first
  std::set<long> skinVolumes;               // VTK's, by our volume ids
};

// An empty string when the mesh was read, "skip" without the peers, else what went wrong.
std::string makePeerMesh(const std::string& kind, PeerMesh& m, bool withFaces = true) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "gmsh, vtk")) return "skip";
  const std::string script = DriverTest::scratch("free-border-peer", "peer.py");
  DriverTest::writeFile(script, kPeer);
  const DriverTest::Run r = DriverTest::run({KORVAN_PYTHON3, script, kind}, 300);
  if (r.out.rfind("SKIP", 0) == 0) return "gmsh or vtk does not import: " + r.err;
  if (!r.ok) return "the peers failed: " + r.err;
  std::istringstream in(r.out);
  std::string line;
  std::vector<std::pair<int, int>> vtkBorders;
  std::vector<int> vtkSkin;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string what;
    row >> what;
    std::vector<double> v;
    for (double x; row >> x;) v.push_back(x);
    auto at = [&](std::size_t k) { return m.nodes.at(int(v[k])); };
    if (what == "N" && v.size() == 4) {
      m.nodes[int(v[0])] = m.mesh.add_node(v[1], v[2], v[3]);
    } else if (what == "F" && !withFaces) {
      continue;
    } else if (what == "F" && v.size() == 3) {
      m.faces.push_back(m.mesh.add_face(at(0), at(1), at(2)));
    } else if (what == "F" && v.size() == 4) {
      m.faces.push_back(m.mesh.add_face(at(0), at(1), at(2), at(3)));
    } else if (what == "V" && v.size() == 4) {
      m.volumes.push_back(m.mesh.add_volume(at(0), at(1), at(2), at(3)));
    } else if (what == "V" && v.size() == 8) {
      m.volumes.push_back(m.mesh.add_volume(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)));
    } else if (what == "B" && v.size() == 2) {
      vtkBorders.push_back({int(v[0]), int(v[1])});
    } else if (what == "S" && v.size() == 1) {
      vtkSkin.push_back(int(v[0]));
    } else {
      return "an unexpected line: " + line;
    }
  }
  for (const auto& [a, b] : vtkBorders) {
    const long i = m.nodes.at(a)->get_id(), j = m.nodes.at(b)->get_id();
    m.borders.insert({std::min(i, j), std::max(i, j)});
  }
  for (int k : vtkSkin) m.skinVolumes.insert(m.volumes.at(std::size_t(k))->get_id());
  if ((withFaces && m.faces.empty()) || m.volumes.empty() || m.borders.empty())
    return "the peers gave no mesh";
  return "";
}

std::set<long> selected(const KMDataMeshHub& mesh, boost::shared_ptr<Predicate> p) {
  std::vector<long> ids;
  MeshFilter::get_element_ids(&mesh, p, ids);
  return std::set<long>(ids.begin(), ids.end());
}

}  // namespace

TEST(FreeBorderPeers, SkinsAndVolumesOfGmshMeshesAgreeWithVtk) {
  for (const std::string kind : {"cylinder", "box"}) {
    SCOPED_TRACE(kind);
    PeerMesh m;
    const std::string made = makePeerMesh(kind, m);
    if (made == "skip") GTEST_SKIP() << "python3 with gmsh and vtk is not installed";
    ASSERT_EQ(made, "");

    // The free borders are VTK's boundary edges, each carrying a face that has it.
    boost::shared_ptr<MeshOpenEdges> open(new MeshOpenEdges);
    open->set_mesh(&m.mesh);
    std::set<MeshOpenEdges::Border> borders;
    open->get_boundaries(borders);
    std::set<std::pair<long, long>> ours;
    for (const MeshOpenEdges::Border& b : borders) {
      ours.insert({b.node1, b.node2});
      const KMDataMeshElem* face = m.mesh.look_for_element(int(b.element));
      ASSERT_NE(face, nullptr);
      EXPECT_NE(face->get_mesh_node_index(m.mesh.look_for_node(int(b.node1))), -1);
      EXPECT_NE(face->get_mesh_node_index(m.mesh.look_for_node(int(b.node2))), -1);
    }
    EXPECT_EQ(ours, m.borders);

    // The faces with a free link are those that hold one of VTK's boundary edges; so are the
    // faces with a free link that no edge element covers, as the mesh has no edge elements.
    std::set<long> withBorder;
    for (const KMDataMeshElem* f : m.faces)
      for (const auto& [a, b] : m.borders)
        if (f->get_mesh_node_index(m.mesh.look_for_node(int(a))) != -1 &&
            f->get_mesh_node_index(m.mesh.look_for_node(int(b))) != -1)
          withBorder.insert(f->get_id());
    EXPECT_EQ(selected(m.mesh, open), withBorder);
    EXPECT_EQ(selected(m.mesh, boost::shared_ptr<OpenBoundarySurface>(new OpenBoundarySurface)),
              withBorder);

    // Volumes with a free face that no face element covers: some of VTK's skin of the volume
    // mesh (the faces gmsh made cover the free faces of the others), and without the faces
    // every volume of that skin.
    boost::shared_ptr<Predicate> body(new OpenBoundaryBody);
    const std::set<long> openBodies = selected(m.mesh, body);
    EXPECT_FALSE(openBodies.empty());
    for (long v : openBodies) EXPECT_EQ(m.skinVolumes.count(v), 1u) << "volume " << v;
    PeerMesh bare;
    ASSERT_EQ(makePeerMesh(kind, bare, false), "");
    EXPECT_EQ(selected(bare.mesh, body), bare.skinVolumes);
  }
}
