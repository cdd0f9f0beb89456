/*
 * Builds fixture meshes, runs outside programs and compares what they and the drivers make of a
 * mesh file. buildAllKinds records the measure each element must have; the text printed by peer()
 * goes through parsePeerElements to comparePeer, or straight to comparePeerNodes, and both
 * comparisons return the differences as text, empty when there are none. Another group runs a
 * reader on a mesh that already holds node 77, to see that a refused file changes nothing. The
 * file helpers at the centre serve all of these and keep everything under one scratch folder.
 */
#include "DriverTestSupport.h"

#include "../../tests/MeshVaultFixtures.h"
#include "../../tests/ProcessRunner.h"

#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "TransferKMDataMesh.h"
#include "DriverCGNS_Read.h"
#include "DriverVTKUnstructuredGrid_Read.h"
#include "TransferDATKMDataMesh.h"
#include "TransferSTLKMDataMesh.h"
#include "TransferUNVKMDataReadMesh.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

namespace DriverTest {

namespace {

// A general affine map with a positive determinant: no symmetry of a reference element
// survives it, so a wrong node order changes signs, sizes or mid-node positions.
const double kA[3][3] = {{1.2, 0.3, 0.1}, {-0.2, 0.9, 0.25}, {0.15, -0.1, 1.1}};

// Applies kA, adds the shift (a seventh of it along y and z) and then divides by 3. The shift is
// divided as well, so a step of 4 moves an element by 4/3 in x. The expected measures rely on this
// factor: lengths shrink by 3, areas by 9, volumes by 27.
MeshVaultTest::P mapPoint(const MeshVaultTest::P& p, double shift) {
  MeshVaultTest::P q;
  for (int r = 0; r < 3; ++r)
    q[std::size_t(r)] = kA[r][0] * p[0] + kA[r][1] * p[1] + kA[r][2] * p[2] + (r == 0 ? shift : shift / 7.0);
  // Coordinates that need all 17 digits.
  for (double& c : q) c *= 1.0 / 3.0;
  return q;
}

// Expansion along the first row; the value is about 1.284, and its positive sign means that
// mapPoint keeps the orientation of an element.
double det3() {
  return kA[0][0] * (kA[1][1] * kA[2][2] - kA[1][2] * kA[2][1]) - kA[0][1] * (kA[1][0] * kA[2][2] - kA[1][2] * kA[2][0]) +
         kA[0][2] * (kA[1][0] * kA[2][1] - kA[1][1] * kA[2][0]);
}

double norm3(const MeshVaultTest::P& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
// The image of the unit vector along axis c, with mapPoint's division by 3 already in it.
// norm3(col(0)), about 0.409, is thus the length of a mapped unit edge along x.
MeshVaultTest::P col(int c) { return {kA[0][c] / 3, kA[1][c] / 3, kA[2][c] / 3}; }
MeshVaultTest::P cross(const MeshVaultTest::P& a, const MeshVaultTest::P& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The ids come back in the order of the points, so that an index into the reference shape also
// finds the mesh node.
std::vector<int> addNodes(KMESHDataMesh& mesh, const std::vector<MeshVaultTest::P>& pts, double shift) {
  std::vector<int> ids;
  for (const MeshVaultTest::P& p : pts) {
    const MeshVaultTest::P q = mapPoint(p, shift);
    ids.push_back(int(mesh.add_node(q[0], q[1], q[2])->get_id()));
  }
  return ids;
}

}  // namespace

// Adds one element of each kind, on nodes of its own, and returns id, kind, dimension, node count,
// expected measure and shape for each. The measures come from the reference shapes and the affine
// map alone, so they do not depend on the code that is being tested. Polygon and polyhedron are
// added only on request, as not every format can hold them.
std::vector<FixtureElement> buildAllKinds(KMESHDataMesh& mesh, bool polygons) {
  using namespace KMDataNodeOrder;
  using MeshVaultTest::P;
  std::vector<FixtureElement> out;
  double shift = 0;
  // The area of the mapped unit square. Any figure in the plane z = 0 scales by the same factor,
  // whatever its form, because the map is affine.
  const double areaScale = norm3(cross(col(0), col(1)));
  const double volumeScale = det3() / 27.0;
  // Raises the shift before returning it, so the first element is moved by 4, the second by 8 and
  // so on.
  auto next = [&]() { return shift += 4.0; };

  {  // edges along x
    const std::vector<int> a = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}}, next());
    // Numbering continues from the largest element id in the mesh, so the elements can be added to
    // a mesh that already has some.
    out.push_back({int(mesh.add_edge_and_id(a[0], a[1], mesh.get_max_elem_id() + 1)->get_id()), "edge", 1, 2,
                   norm3(col(0)), Line2});
    const std::vector<int> b = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}}, next());
    out.push_back({int(mesh.add_edge_and_id(b[0], b[1], b[2], mesh.get_max_elem_id() + 1)->get_id()),
                   "quadratic edge", 1, 3, norm3(col(0)), Line3});
  }
  {  // faces in the plane z = 0
    const std::vector<P> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<int> n = addNodes(mesh, tri, next());
    out.push_back({int(mesh.add_face_and_id(n[0], n[1], n[2], mesh.get_max_elem_id() + 1)->get_id()), "triangle", 2,
                   3, areaScale / 2, Tri3});
    // Each pair names the two corners a middle node lies between, in the order in which the nodes
    // follow the corners. An affine map keeps midpoints, so the area stays that of the straight
    // triangle.
    n = addNodes(mesh, MeshVaultTest::withMediums(tri, {{0, 1}, {1, 2}, {2, 0}}), next());
    out.push_back({int(mesh.add_face_and_id(n[0], n[1], n[2], n[3], n[4], n[5], mesh.get_max_elem_id() + 1)->get_id()),
                   "quadratic triangle", 2, 6, areaScale / 2, Tri6});
    const std::vector<P> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    n = addNodes(mesh, quad, next());
    out.push_back({int(mesh.add_face_and_id(n[0], n[1], n[2], n[3], mesh.get_max_elem_id() + 1)->get_id()),
                   "quadrangle", 2, 4, areaScale, Quad4});
    n = addNodes(mesh, MeshVaultTest::withMediums(quad, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}), next());
    out.push_back({int(mesh.add_face_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], mesh.get_max_elem_id() + 1)
                           ->get_id()),
                   "quadratic quadrangle", 2, 8, areaScale, Quad8});
    if (polygons) {
      std::vector<P> pent;
      for (int k = 0; k < 5; ++k) pent.push_back({std::cos(2 * M_PI * k / 5), std::sin(2 * M_PI * k / 5), 0});
      n = addNodes(mesh, pent, next());
      // A regular pentagon of radius 1 consists of five triangles of area sin(72°) / 2 each, about
      // 2.378 in all.
      const double area = 5.0 / 2.0 * std::sin(2 * M_PI / 5);
      out.push_back({int(mesh.add_poly_face_and_id(n, mesh.get_max_elem_id() + 1)->get_id()), "polygon", 2, 5,
                     area * areaScale, NoShape});
    }
  }
  for (const MeshVaultTest::RefVolume& v : MeshVaultTest::referenceVolumes()) {
    // This shape gets no element, and therefore no entry in the returned list either.
    if (v.name == "hexagonal prism") continue;
    const std::vector<int> n = addNodes(mesh, v.points, next());
    const KMDataVolume* e = mesh.add_volume_by_ids(n, mesh.get_max_elem_id() + 1);
    out.push_back({int(e->get_id()), v.name, 3, int(n.size()), v.volume * volumeScale, shape_of(e)});
  }
  if (polygons) {
    const std::vector<int> n = addNodes(mesh, MeshVaultTest::hexCorners(), next());
    std::vector<int> faces;
    // The rows hold corner indices 0 to 7, face after face; they are turned into node ids here,
    // and the list of six fours in the call below cuts the flat list into faces again.
    for (int k : MeshVaultTest::hexFaceRows()) faces.push_back(n[std::size_t(k)]);
    const KMDataVolume* e = mesh.add_poly_volume_and_id(faces, {4, 4, 4, 4, 4, 4}, mesh.get_max_elem_id() + 1);
    // The count is 8, the number of distinct nodes, although the face list names each corner
    // several times.
    out.push_back({int(e->get_id()), "polyhedron", 3, 8, volumeScale, NoShape});
  }
  return out;
}

// Counts the nodes of a that b holds under the same number at exactly the same coordinates. Nodes
// that only b has do not show in the result.
int sameNodes(const KMESHDataMesh& a, const KMESHDataMesh& b) {
  int same = 0;
  for (KMDataNodeIteratorPtr it = a.get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    const KMDataMeshNode* m = b.look_for_node(int(n->get_id()));
    same += m && n->X() == m->X() && n->Y() == m->Y() && n->Z() == m->Z();
  }
  return same;
}

// Returns the names of the cases that were not properly refused, so an empty string means success.
// A proper refusal is TRANSFER_FAIL with the mesh left as it was.
std::string refusedAll(const std::vector<std::pair<std::string, std::string>>& cases, const std::string& file,
                       const std::function<TransferStatus(KMESHDataMesh&)>& read) {
  std::string wrong;
  for (const auto& [what, text] : cases) {
    writeFile(file, text);
    // A new mesh for each case keeps one failed refusal from affecting the next; node 77 is the
    // content that has to survive.
    KMESHDataMesh mesh(99, true);
    mesh.add_node_and_id(1, 2, 3, 77);
    const TransferStatus s = read(mesh);
    if (s != TRANSFER_FAIL || mesh.get_number_of_nodes() != 1 || !mesh.look_for_node(77)) wrong += what + "; ";
  }
  return wrong;
}

// The largest distance between a middle node and the mean of the corners it belongs to; 0 for
// shapes that have no middle nodes.
double mediumNodeDeviation(const KMDataMeshElem* e) {
  using namespace KMDataNodeOrder;
  const Shape s = shape_of(e);
  const int corners = corner_count(s);
  double worst = 0;
  const std::vector<std::vector<int>>& med = medium_corners(s);
  for (std::size_t k = 0; k < med.size(); ++k) {
    double c[3] = {0, 0, 0};
    // Copied because an empty entry is filled with all corners: such a node belongs at the centre
    // of the whole cell.
    std::vector<int> set = med[k];
    if (set.empty())
      for (int i = 0; i < corners; ++i) set.push_back(i);
    for (int i : set) {
      const KMDataMeshNode* n = e->get_mesh_node(i);
      c[0] += n->X() / double(set.size());
      c[1] += n->Y() / double(set.size());
      c[2] += n->Z() / double(set.size());
    }
    // Middle nodes follow the corners, so for a six-node triangle k = 0 is node 3.
    const KMDataMeshNode* m = e->get_mesh_node(corners + int(k));
    worst = std::max(worst, std::hypot(m->X() - c[0], m->Y() - c[1], m->Z() - c[2]));
  }
  return worst;
}

double measureOf(const KMDataMeshElem* e) {
  auto p = [&](int i) {
    const KMDataMeshNode* n = e->get_mesh_node(i);
    return MeshVaultTest::P{n->X(), n->Y(), n->Z()};
  };
  auto sub = [](const MeshVaultTest::P& a, const MeshVaultTest::P& b) { return MeshVaultTest::P{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
  switch (e->get_element_type()) {
    // End nodes come first, so a quadratic edge is measured as the straight line between its ends.
    case KMDataElem_Edge: return norm3(sub(p(1), p(0)));
    case KMDataElem_Face: {
      // The number of corners. Quadratic faces list their corners first, so 6 nodes give 3, 8 give
      // 4, and 9 also gives 4 by integer division. A polygon, told apart by is_polyhedron(), has
      // corners only and keeps its full count.
      const int n = e->is_polyhedron() ? e->get_number_of_nodes() : e->get_number_of_nodes() >= 6 ? e->get_number_of_nodes() / 2 : e->get_number_of_nodes();
      MeshVaultTest::P s{0, 0, 0};
      // A fan of triangles around node 0. The vectors are summed before the length is taken, so in
      // a flat polygon with an inward corner the triangles of opposite sense are subtracted, as
      // they must be.
      for (int i = 1; i + 1 < n; ++i) {
        const MeshVaultTest::P c = cross(sub(p(i), p(0)), sub(p(i + 1), p(0)));
        for (int k = 0; k < 3; ++k) s[std::size_t(k)] += c[std::size_t(k)] / 2;
      }
      return norm3(s);
    }
    case KMDataElem_Volume: {
      KMDataCellUtility tool;
      // A cell the tool does not accept measures 0, the same value as for kinds without a measure.
      if (!tool.set_cell(e, false)) return 0;
      return tool.get_volume_size();
    }
    default: return 0;
  }
}

// Creates the scratch root and the group folder on every call; mkdir failing because they exist is
// expected and ignored. Only one level is made, so a group has to be a single folder name.
std::string scratch(const std::string& group, const std::string& name) {
  const std::string dir = std::string(KORVAN_TEST_SCRATCH) + "/" + group;
  ::mkdir(KORVAN_TEST_SCRATCH, 0755);
  ::mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}

// A file that cannot be opened gives an empty string, the same as an empty file; use fileExists
// where the difference matters.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces any earlier content. Binary mode here and in readFile keeps line ends exactly as given.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// True for folders as well. stat follows links, so a link whose target is gone counts as missing.
bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Runs a program to its end or to the time limit and returns what it printed. Process id and
// counter together give every call its own pair of output files; the counter is a plain static, so
// calls belong on one thread.
Run run(const std::vector<std::string>& argv, int timeoutSeconds, const std::string& workDir) {
  static int counter = 0;
  const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++counter);
  const std::string out = scratch("runs", tag + ".out");
  const std::string err = scratch("runs", tag + ".err");
  std::vector<std::string> args = argv;
  if (!workDir.empty()) {
    // The shell-free way to change directory: env -C.
    args.insert(args.begin(), {"/usr/bin/env", "-C", workDir});
  }
  const MeshVaultTest::RunResult r = MeshVaultTest::runProcess(args, {"OMP_NUM_THREADS=1"}, out, err, timeoutSeconds);
  Run result;
  // Both conditions are needed: a process that did not finish is no success, whatever its exit
  // code holds. The output is collected in either case, so that a failed run can still be
  // explained.
  result.ok = r.finished && r.exitCode == 0;
  result.out = readFile(out);
  result.err = readFile(err);
  ::unlink(out.c_str());
  ::unlink(err.c_str());
  return result;
}

namespace {
// Runs in its own process, so that readers independent of this library judge the file. The first
// argument picks the mode: gmsh also takes the name of a temporary file, meshio an optional format
// name. Fields are separated by bars, and numbers are printed with enough digits to give back the
// same double. An element takes six fields: name, dimension, node count, measure, low and high. In
// gmsh mode low and high are the extremes of the Jacobian determinant; in vtk mode both are the
// largest offset of a middle node.
const char* kPeerScript = R"PY(
import sys, math

def out(name, dim, nodes, measure, low, high):
    print('%s|%d|%d|%.17g|%.17g|%.17g' % (name, dim, nodes, measure, low, high))

def node(tag, p):
    print('node|%d|%r|%r|%r' % (tag, float(p[0]), float(p[1]), float(p[2])))

def run_gmsh(path, tmp):
    import gmsh
    gmsh.initialize(readConfigFiles=False)
    gmsh.option.setNumber('General.Terminal', 0)
    gmsh.open(path)
    tags, xyz, _ = gmsh.model.mesh.getNodes()
    for i, t in enumerate(tags):
        node(int(t), xyz[3 * i:3 * i + 3])
    gmsh.option.setNumber('Mesh.MshFileVersion', 2.2)
    gmsh.option.setNumber('Mesh.SaveAll', 1)
    gmsh.write(tmp)
    gmsh.clear()
    # gmsh's interface wants one element order per entity: give every element its own.
    lines = open(tmp).read().split('\n')
    i = lines.index('$Elements')
    n = int(lines[i + 1])
    for k in range(n):
        f = lines[i + 2 + k].split()
        ntags = int(f[2])
        f[4] = str(k + 1) if ntags >= 2 else f[4]
        lines[i + 2 + k] = ' '.join(f)
    open(tmp, 'w').write('\n'.join(lines))
    gmsh.open(tmp)
    for dim, tag in gmsh.model.getEntities():
        types, tags, nodes = gmsh.model.mesh.getElements(dim, tag)
        for t, tg in zip(types, tags):
            name, edim, order, nn, lc, npr = gmsh.model.mesh.getElementProperties(t)
            if edim == 0:
                continue
            pts, w = gmsh.model.mesh.getIntegrationPoints(t, 'Gauss4')
            if name.startswith('Pyramid'):
                # gmsh's pyramid weights do not add up to the reference volume 4/3.
                w = [x * (4.0 / 3.0) / sum(w) for x in w]
            jac, det, coord = gmsh.model.mesh.getJacobians(t, pts, tag)
            npts = len(w)
            for i in range(len(tg)):
                d = det[i * npts:(i + 1) * npts]
                out(name.replace(' ', '_'), edim, nn, sum(a * b for a, b in zip(d, w)), min(d), max(d))
    gmsh.finalize()

def run_vtk(path):
    import vtk
    if path.endswith('.vtu'):
        r = vtk.vtkXMLUnstructuredGridReader()
    elif path.endswith('.pvtu'):
        r = vtk.vtkXMLPUnstructuredGridReader()
    elif path.endswith('.cgns'):
        r = vtk.vtkCGNSReader()
        r.EnableAllBases()
        r.LoadBndPatchOff()
        r.LoadMeshOn()
    else:
        r = vtk.vtkUnstructuredGridReader()
    r.SetFileName(path)
    r.Update()
    data = r.GetOutput()
    grids = []
    if data.IsA('vtkMultiBlockDataSet'):
        it = data.NewIterator()
        it.InitTraversal()
        while not it.IsDoneWithTraversal():
            grids.append(it.GetCurrentDataObject())
            it.GoToNextItem()
    else:
        grids.append(data)
    count = 0
    for g in grids:
        # Points carry no numbers: the k-th point of the file stands for node k.
        for k in range(g.GetNumberOfPoints()):
            count += 1
            node(count, g.GetPoint(k))
        f = vtk.vtkCellSizeFilter()
        f.SetInputData(g)
        f.Update()
        o = f.GetOutput()
        for c in range(g.GetNumberOfCells()):
            cell = g.GetCell(c)
            dim = cell.GetCellDimension()
            arr = {1: 'Length', 2: 'Area', 3: 'Volume'}.get(dim)
            m = o.GetCellData().GetArray(arr).GetValue(c) if arr else 0.0
            dev = 0.0
            for k in range(cell.GetNumberOfEdges()):
                e = cell.GetEdge(k)
                if e.GetNumberOfPoints() == 3:
                    p = [e.GetPoints().GetPoint(j) for j in range(3)]
                    dev = max(dev, math.dist([(a + b) / 2 for a, b in zip(p[0], p[1])], p[2]))
            if dim == 3:
                for k in range(cell.GetNumberOfFaces()):
                    f = cell.GetFace(k)
                    if f.GetNumberOfPoints() == 9:
                        p = [f.GetPoints().GetPoint(j) for j in range(9)]
                        dev = max(dev, math.dist([sum(q[i] for q in p[:4]) / 4 for i in range(3)], p[8]))
            if cell.GetCellType() == vtk.VTK_TRIQUADRATIC_HEXAHEDRON:
                p = [cell.GetPoints().GetPoint(j) for j in range(27)]
                dev = max(dev, math.dist([sum(q[i] for q in p[:8]) / 8 for i in range(3)], p[26]))
                if m == 0.0:
                    # vtkCellSizeFilter measures no tri-quadratic hexahedra: the linear cell of
                    # its corners has the same volume when the edges are straight.
                    h = vtk.vtkUnstructuredGrid()
                    pts = vtk.vtkPoints()
                    pts.SetDataTypeToDouble()
                    for q in p[:8]:
                        pts.InsertNextPoint(q)
                    h.SetPoints(pts)
                    h.InsertNextCell(vtk.VTK_HEXAHEDRON, 8, list(range(8)))
                    s = vtk.vtkCellSizeFilter()
                    s.SetInputData(h)
                    s.Update()
                    m = s.GetOutput().GetCellData().GetArray('Volume').GetValue(0)
            out(cell.GetClassName(), dim, cell.GetNumberOfPoints(), m, dev, dev)

def run_meshio(path, fmt):
    import meshio
    m = meshio.read(path, file_format=fmt) if fmt else meshio.read(path)
    print('points|%d' % len(m.points))
    for b in m.cells:
        print('cells|%s|%d|%d' % (b.type, len(b.data), b.data.shape[1] if len(b.data) else 0))
    for p in m.points:
        print('xyz|%s|%s|%s' % (repr(float(p[0])), repr(float(p[1])), repr(float(p[2]))))
    for name, sets in m.point_sets.items():
        print('pointset|%s|%d' % (name, sum(len(s) for s in sets) if isinstance(sets, list) else len(sets)))
    for name, sets in m.cell_sets.items():
        print('cellset|%s|%d' % (name, sum(len(s) for s in sets)))

mode = sys.argv[1]
if mode == 'gmsh':
    run_gmsh(sys.argv[2], sys.argv[3])
elif mode == 'vtk':
    run_vtk(sys.argv[2])
elif mode == 'meshio':
    run_meshio(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
)PY";
}  // namespace

// Runs the script above with args as its arguments, so the first of them has to be a mode name:
// gmsh, vtk or meshio.
Run peer(const std::vector<std::string>& args, int timeoutSeconds) {
  // Written by each test process under a name of its own: a script left by an older build must
  // not run, and tests running side by side must not read each other's half-written copy.
  const std::string script = scratch("runs", "peer-" + std::to_string(::getpid()) + ".py");
  writeFile(script, kPeerScript);
  std::vector<std::string> argv = {KORVAN_PYTHON3, script};
  argv.insert(argv.end(), args.begin(), args.end());
  const Run result = run(argv, timeoutSeconds);
  ::unlink(script.c_str());
  return result;
}

// Picks the element lines out of the script's output, in the order printed. "vtkTetra|3|4|0.5|0|0"
// becomes dimension 3, 4 nodes, measure 0.5 and both limits 0.
std::vector<PeerElement> parsePeerElements(const std::string& out) {
  std::vector<PeerElement> r;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream ls(line);
    std::string x;
    while (std::getline(ls, x, '|')) f.push_back(x);
    // The field count tells the lines apart: node lines have five fields and those of the meshio
    // mode at most four. A six-field line whose numbers cannot be parsed throws from the calls
    // below.
    if (f.size() != 6) continue;
    PeerElement e;
    e.name = f[0];
    e.dim = std::stoi(f[1]);
    e.nodes = std::stoi(f[2]);
    e.measure = std::stod(f[3]);
    e.low = std::stod(f[4]);
    e.high = std::stod(f[5]);
    r.push_back(e);
  }
  return r;
}

// Counts the points that meshio read at exactly the coordinates of their node. Points are printed
// without numbers, so the k-th one is taken as node k: the mesh has to be numbered from 1 without
// gaps, in the order of the file.
int exactMeshioPoints(const std::string& out, const KMESHDataMesh& mesh) {
  int exact = 0, k = 0;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    if (line.rfind("xyz|", 0) != 0) continue;
    // The counter advances even when the node is missing, so one gap does not shift the points
    // after it.
    const KMDataMeshNode* n = mesh.look_for_node(++k);
    std::istringstream f(line.substr(4));
    std::string x, y, z;
    std::getline(f, x, '|');
    std::getline(f, y, '|');
    std::getline(f, z, '|');
    exact += n && std::stod(x) == n->X() && std::stod(y) == n->Y() && std::stod(z) == n->Z();
  }
  return exact;
}

// Elements of buildAllKinds share no nodes, so this sum is also the number of nodes they added to
// the mesh.
long nodesOf(const std::vector<FixtureElement>& elements) {
  long n = 0;
  for (const FixtureElement& x : elements) n += x.nodes;
  return n;
}

// Compares the script's node lines with the mesh and lists wrong positions, repeated nodes,
// unknown nodes and a wrong total. With anyOrder a point is identified by its position instead of
// its number, for readers that number points in their own way.
std::string comparePeerNodes(const std::string& out, const KMESHDataMesh& mesh, long count, bool anyOrder) {
  std::ostringstream problems;
  std::map<long, int> seen;
  std::map<std::array<double, 3>, long> at;
  for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    // Keyed by exact coordinates: if two nodes stood at one place the later would replace the
    // earlier, so anyOrder needs a mesh without coinciding nodes.
    at[{n->X(), n->Y(), n->Z()}] = long(n->get_id());
  }
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("node|", 0) != 0) continue;
    std::istringstream f(line.substr(5));
    std::string id, x, y, z;
    std::getline(f, id, '|');
    std::getline(f, x, '|');
    std::getline(f, y, '|');
    std::getline(f, z, '|');
    long n = std::stol(id);
    if (anyOrder) {
      const auto found = at.find({std::stod(x), std::stod(y), std::stod(z)});
      if (found == at.end()) {
        problems << "point " << n << " at " << x << " " << y << " " << z << " is no node; ";
        continue;
      }
      // From here on n is a number of the mesh, so the checks below work the same way in both
      // modes.
      n = found->second;
    }
    // operator[] starts a new entry at 0, so the first sighting gives 1 and only a repeated one is
    // reported.
    if (++seen[n] > 1) problems << "node " << n << " twice; ";
    const KMDataMeshNode* m = mesh.look_for_node(int(n));
    if (!m)
      problems << "node " << n << " is none of ours; ";
    else if (std::stod(x) != m->X() || std::stod(y) != m->Y() || std::stod(z) != m->Z())
      problems << "node " << n << " at " << x << " " << y << " " << z << "; ";
  }
  // Catches nodes that were never printed, which the loop over the lines cannot notice.
  if (long(seen.size()) != count) problems << seen.size() << " nodes read instead of " << count << "; ";
  return problems.str();
}

// Pairs each expected element with the first unused one of equal dimension and node count. Names
// are not compared, since every program has its own; elements that agree in both numbers are
// therefore paired in the order they were read.
std::string comparePeer(const std::vector<FixtureElement>& expected, const std::vector<PeerElement>& got, bool jacobians) {
  std::ostringstream problems;
  std::vector<bool> used(got.size(), false);
  for (const FixtureElement& x : expected) {
    int found = -1;
    for (std::size_t k = 0; k < got.size(); ++k)
      if (!used[k] && got[k].dim == x.dim && got[k].nodes == x.nodes) {
        found = int(k);
        break;
      }
    if (found < 0) {
      problems << x.kind << ": not read; ";
      continue;
    }
    used[std::size_t(found)] = true;
    const PeerElement& g = got[std::size_t(found)];
    // Written as a negated comparison so that a NaN counts as a difference too. The tolerance is
    // relative: a measure of 0.4 may be off by 4e-9.
    if (!(std::fabs(g.measure - x.measure) <= 1e-8 * x.measure))
      problems << x.kind << ": measure " << g.measure << " instead of " << x.measure << "; ";
    if (jacobians) {
      // The fixture elements are affine images of reference shapes, so the determinant has to be
      // positive and the same at every point. A wrong node order turns it negative or makes it
      // vary.
      if (!(g.low > 0) || !(g.high - g.low <= 1e-8 * g.high))
        problems << x.kind << ": Jacobians " << g.low << " to " << g.high << "; ";
    } else if (!(g.high <= 1e-12)) {
      problems << x.kind << ": medium node " << g.high << " off; ";
    }
  }
  // Whatever was not paired is something the file should not contain.
  for (std::size_t k = 0; k < got.size(); ++k)
    if (!used[k]) problems << "unexpected " << got[k].name << "; ";
  return problems.str();
}

// Sums up one run in a few words: "read", "refused", or a text that names the rule the refusal
// broke.
std::string readOutcome(TransferKMDataMesh& reader, const std::string& file) {
  KMESHDataMesh mesh(9, true);
  mesh.add_node_and_id(1, 2, 3, 77);
  reader.set_file_name(file);
  reader.set_mesh(&mesh);
  // A warning comes with what was read.
  const TransferStatus status = reader.Execute(false);
  if (status == TRANSFER_OK || status == TRANSFER_WARN_SKIPPED) return "read";
  if (reader.get_mesh_error()->comment.empty()) return "refused without a message";
  // The mesh must still hold exactly node 77 and no elements, so a reader may not fill it before
  // it knows that the file is good.
  if (mesh.get_number_of_nodes() != 1 || !mesh.look_for_node(77) || mesh.get_num_elements() != 0)
    return "refused but changed the mesh";
  return "refused";
}

// Like readOutcome, but a file that was read is also checked for consistency and described by
// status and counts. The optional more() adds text of the caller's own, and is called only after a
// successful read.
std::string readSummary(TransferKMDataMesh& reader, const std::string& file, bool binary,
                        const std::function<std::string()>& more) {
  KMESHDataMesh mesh(9, true);
  mesh.add_node_and_id(1, 2, 3, 77);
  reader.set_file_name(file);
  reader.set_mesh(&mesh);
  const TransferStatus status = reader.Execute(binary);
  if (status == TRANSFER_OK || status == TRANSFER_WARN_SKIPPED) {
    // The mesh started with one node, so none at all means that the reader cleared it and put
    // nothing in its place. A run that ended with a warning is not held to this.
    if (status == TRANSFER_OK && mesh.get_number_of_nodes() == 0) return "emptied the mesh and reported it as read";
    for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
      const KMDataMeshElem* e = it->next();
      // Compares pointers, not numbers: a node that carries a known number but is not the object
      // the mesh holds under it fails as well.
      for (int i = 0; i < e->get_number_of_nodes(); ++i)
        if (!e->get_mesh_node(i) || mesh.look_for_node(e->get_mesh_node(i)->get_id()) != e->get_mesh_node(i))
          return "read an element naming a node the mesh does not hold";
    }
    return "read, status " + std::to_string(int(status)) + ", " + std::to_string(mesh.get_number_of_nodes()) +
           " nodes, " + std::to_string(mesh.get_number_of_edges()) + " edges, " +
           std::to_string(mesh.get_number_of_faces()) + " faces, " + std::to_string(mesh.get_volumes_count()) +
           " volumes" + (more ? more() : std::string());
  }
  if (reader.get_mesh_error()->comment.empty()) return "refused without a message";
  if (mesh.get_number_of_nodes() != 1 || !mesh.look_for_node(77) || mesh.get_num_elements() != 0)
    return "refused but changed the mesh";
  return "refused";
}

// Stricter than the two helpers above: only TRANSFER_OK counts, and a warning comes back as its
// message. The result is empty on success, so a failure without a message returns "not read" to
// stay distinguishable.
std::string readInto(TransferKMDataMesh& reader, const std::string& file, KMESHDataMesh* mesh) {
  reader.set_file_name(file);
  reader.set_mesh(mesh);
  if (reader.Execute(false) == TRANSFER_OK) return "";
  const std::string why = reader.get_mesh_error()->comment;
  return why.empty() ? "not read" : why;
}

const std::vector<FileReader>& fileReaders() {
  // Built on the first call and kept. The entries hold functions rather than readers because a
  // driver serves a single run, so each file needs a new one.
  static const std::vector<FileReader> readers = {
      {"unv", [] { return std::unique_ptr<TransferKMDataMesh>(new TransferUNVKMDataReadMesh); }},
      {"dat", [] { return std::unique_ptr<TransferKMDataMesh>(new TransferDATKMDataReadMesh); }},
      {"stl", [] { return std::unique_ptr<TransferKMDataMesh>(new TransferSTLKMDataReadMesh); }},
      {"vtu", [] { return std::unique_ptr<TransferKMDataMesh>(new DriverVTKUnstructuredGrid_Read); }},
      {"cgns",
       [] {
         auto r = std::make_unique<DriverCGNS_Read>();
         // The base class starts the mesh id at -1; this reader is handed out with 0 instead.
         r->set_mesh_id(0);
         return std::unique_ptr<TransferKMDataMesh>(std::move(r));
       }},
  };
  return readers;
}

}  // namespace DriverTest
