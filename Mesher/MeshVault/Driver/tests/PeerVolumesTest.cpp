// Every mesh writer's file opened by the format's own reader (meshio, gmsh, VTK): a box of known
// volume, meshed in tetrahedra and in hexahedra, must come back with our node and cell counts,
// our coordinates and only forward cells, each of the exact volume, adding up to the box's.

#include "../../DriverISTR/tests/SolverMeshTestSupport.h"
#include "DriverTestPrimary.h"
#include "DriverTestSupport.h"

#include "DriverAbaqusKMDataWriteMesh.h"
#include "DriverGmshDataWriteMesh.h"
#include "DriverNastranKMDataWriteMesh.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "TransferUNVKMDataWriteMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

using namespace DriverTest;

namespace {

std::string path(const std::string& name) { return scratch("peer-volumes", name); }

// The box: 2 x 3 x 5 from a corner whose coordinates need all 17 digits, in 4 x 3 x 5 cells.
const double kOrigin[3] = {1.0 / 3.0, -2.0 / 7.0, 5.0 / 9.0};
const double kSize[3] = {2.0, 3.0, 5.0};
const int kCells[3] = {4, 3, 5};
const double kVolume = 30.0;

struct BoxMesh {
  std::unique_ptr<KMESHDataMesh> mesh;
  int cells = 0;
  std::string cellType;  // meshio's name of the cells
};

BoxMesh makeBox(bool hexahedra) {
  BoxMesh box;
  box.mesh.reset(new KMESHDataMesh(1, true));
  KMESHDataMesh& mesh = *box.mesh;
  mesh.set_dimension(3);
  auto id = [](int i, int j, int k) { return 1 + i + (kCells[0] + 1) * (j + (kCells[1] + 1) * k); };
  for (int k = 0; k <= kCells[2]; ++k)
    for (int j = 0; j <= kCells[1]; ++j)
      for (int i = 0; i <= kCells[0]; ++i)
        mesh.add_node_and_id(kOrigin[0] + kSize[0] * i / kCells[0], kOrigin[1] + kSize[1] * j / kCells[1],
                             kOrigin[2] + kSize[2] * k / kCells[2], id(i, j, k));
  int next = 0;
  for (int k = 0; k < kCells[2]; ++k)
    for (int j = 0; j < kCells[1]; ++j)
      for (int i = 0; i < kCells[0]; ++i) {
        // Corners bottom counter-clockwise seen from above, then the top.
        const int c[8] = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),         id(i, j + 1, k),
                          id(i, j, k + 1),     id(i + 1, j, k + 1),     id(i + 1, j + 1, k + 1),     id(i, j + 1, k + 1)};
        // The data mesh's forward cells turn the other way round: bottom clockwise seen from
        // above, and a tetrahedron's first three corners clockwise seen from the fourth.
        if (hexahedra) {
          mesh.add_volume_and_id(c[0], c[3], c[2], c[1], c[4], c[7], c[6], c[5], ++next);
          continue;
        }
        // Six tetrahedra, right-handed as listed, about the diagonal 0-6: the same diagonal in
        // every cell keeps the mesh conforming.
        const int t[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
        for (const auto& q : t) mesh.add_volume_and_id(c[q[0]], c[q[2]], c[q[1]], c[q[3]], ++next);
      }
  makePrimary(mesh);
  // Continuum solids: the Abaqus writer names its elements by their group.
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();)
    it->next()->set_elem_group(kvMsh::CcxGroupContinuumSolid);
  box.cells = next;
  box.cellType = hexahedra ? "hexahedron" : "tetra";
  return box;
}

// Reads a file with one peer and prints what it found: the node count, each cell block's type
// and size, the bounding box of all points, chosen nodes by id (meshio and VTK number nodes by
// their place in the file) and the signed volume of every solid cell.
const char* kReader = R"PY(
import sys
reader, path, fmt = sys.argv[1], sys.argv[2], sys.argv[3]
ids = [int(x) for x in sys.argv[4].split(',')]

def tet(a, b, c, d):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    w = [d[i] - a[i] for i in range(3)]
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])
            + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0

def volume(kind, p):
    if kind == 'tetra':
        return tet(p[0], p[1], p[2], p[3])
    if kind == 'hexahedron':
        rows = [(0, 1, 2, 6), (0, 2, 3, 6), (0, 3, 7, 6), (0, 7, 4, 6), (0, 4, 5, 6), (0, 5, 1, 6)]
        return sum(tet(p[a], p[b], p[c], p[d]) for a, b, c, d in rows)
    return None

def report(points, byid, blocks):
    print('nodes|%d' % len(points))
    lo = [min(float(p[i]) for p in points) for i in range(3)]
    hi = [max(float(p[i]) for p in points) for i in range(3)]
    print('bbox|%r|%r|%r|%r|%r|%r' % tuple(lo + hi))
    for n in ids:
        if n in byid:
            p = byid[n]
            print('node|%d|%r|%r|%r' % (n, float(p[0]), float(p[1]), float(p[2])))
    for kind, cells in blocks:
        print('cells|%s|%d' % (kind, len(cells)))
        for c in cells:
            v = volume(kind, [points[k] for k in c])
            if v is not None:
                print('vol|%s|%r' % (kind, v))

if reader == 'meshio':
    import meshio
    m = meshio.read(path, file_format=fmt)
    pts = [[float(x) for x in p] for p in m.points]
    report(pts, {k + 1: p for k, p in enumerate(pts)}, [(b.type, [list(r) for r in b.data]) for b in m.cells])
elif reader == 'gmsh':
    import gmsh
    gmsh.initialize(readConfigFiles=False)
    gmsh.option.setNumber('General.Terminal', 0)
    gmsh.open(path)
    tags, xyz, _ = gmsh.model.mesh.getNodes()
    pts = [[float(xyz[3 * i + j]) for j in range(3)] for i in range(len(tags))]
    where = {int(t): i for i, t in enumerate(tags)}
    names = {4: 'tetra', 5: 'hexahedron'}
    blocks = []
    types, _, nodes = gmsh.model.mesh.getElements()
    for t, nn in zip(types, nodes):
        name, dim, order, count, _, _ = gmsh.model.mesh.getElementProperties(t)
        kind = names.get(int(t), name.replace(' ', '_'))
        blocks.append((kind, [[where[int(x)] for x in nn[k:k + count]] for k in range(0, len(nn), count)]))
    report(pts, {int(t): pts[i] for i, t in enumerate(tags)}, blocks)
    gmsh.finalize()
elif reader in ('vtk', 'vtk-legacy'):
    import vtk
    r = vtk.vtkXMLUnstructuredGridReader() if reader == 'vtk' else vtk.vtkUnstructuredGridReader()
    r.SetFileName(path)
    r.Update()
    g = r.GetOutput()
    pts = [list(g.GetPoint(k)) for k in range(g.GetNumberOfPoints())]
    names = {vtk.VTK_TETRA: 'tetra', vtk.VTK_HEXAHEDRON: 'hexahedron'}
    blocks = {}
    for c in range(g.GetNumberOfCells()):
        cell = g.GetCell(c)
        kind = names.get(cell.GetCellType(), cell.GetClassName())
        ids_ = cell.GetPointIds()
        blocks.setdefault(kind, []).append([ids_.GetId(k) for k in range(ids_.GetNumberOfIds())])
    report(pts, {k + 1: p for k, p in enumerate(pts)}, list(blocks.items()))
)PY";

struct PeerView {
  long nodes = -1;
  std::array<double, 6> bbox{};
  bool haveBox = false;
  std::map<long, std::array<double, 3>> byId;
  std::map<std::string, long> blocks;
  std::vector<double> volumes;
};

PeerView parse(const std::string& out) {
  PeerView v;
  for (const std::string& line : SolverMeshTest::lines(out)) {
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
      f.push_back(line.substr(start, bar - start));
    f.push_back(line.substr(start));
    if (f[0] == "nodes" && f.size() == 2) v.nodes = std::stol(f[1]);
    if (f[0] == "bbox" && f.size() == 7) {
      for (int k = 0; k < 6; ++k) v.bbox[std::size_t(k)] = std::stod(f[std::size_t(k + 1)]);
      v.haveBox = true;
    }
    if (f[0] == "node" && f.size() == 5) v.byId[std::stol(f[1])] = {std::stod(f[2]), std::stod(f[3]), std::stod(f[4])};
    if (f[0] == "cells" && f.size() == 3) v.blocks[f[1]] += std::stol(f[2]);
    if (f[0] == "vol" && f.size() == 3) v.volumes.push_back(std::stod(f[2]));
  }
  return v;
}

bool near(double a, double b, double relative) { return std::fabs(a - b) <= relative * std::fabs(b); }

std::unique_ptr<KMESHDataGroup> solidPart(KMESHDataMesh& mesh) {
  std::unique_ptr<KMESHDataGroup> g(new KMESHDataGroup(1, &mesh, KMDataElem_Volume));
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) g->add_id(int(it->next()->get_id()));
  g->setPartTopoMatInfo(GUIGroupMaterial, 4, KMDataElem_Volume, kvMsh::MeshTopoSolid, 3);
  g->set_internal_name("Box");
  return g;
}

struct Format {
  std::string name;    // the file's extension
  std::string reader;  // meshio, gmsh, vtk or vtk-legacy
  std::string meshioFormat;
  // How close the coordinates must come back: all 17 digits leave 1e-12 to spare; Nastran's
  // 16-character GRID field holds 14 digits of a negative fraction ("-.28571428571429").
  double coordinates = 1e-12;
};

// Writes the mesh in the format; false with the reason when the writer fails.
bool writeMesh(const std::string& ext, KMESHDataMesh& mesh, const std::string& file, std::string& why) {
  TransferStatus s = TRANSFER_FAIL;
  std::unique_ptr<KMESHDataGroup> part = solidPart(mesh);
  if (ext == "inp") {
    DriverAbaqusKMDataWriteMesh w;
    w.set_file_name(file);
    w.set_mesh(&mesh);
    s = w.Execute(false);
    why = w.get_mesh_error()->comment;
  } else if (ext == "msh") {
    DriverGmshDataWriteMesh w;
    w.set_file_name(file);
    w.set_mesh(&mesh);
    s = w.Execute(false);
    why = w.get_mesh_error()->comment;
  } else if (ext == "unv") {
    TransferUNVKMDataWriteMesh w;
    w.set_file_name(file);
    w.set_mesh(&mesh);
    s = w.Execute(false);
    why = w.get_mesh_error()->comment;
  } else if (ext == "vtu" || ext == "vtk") {
    DriverVTKUnstructuredGrid_Write w;
    w.set_file_name(file);
    w.set_mesh(&mesh);
    w.legacy = ext == "vtk";
    s = w.Execute(false);
    why = w.get_mesh_error()->comment;
  } else if (ext == "bdf") {
    DriverNastranKMDataWriteMesh w;
    w.set_file_name(file);
    w.set_mesh(&mesh);
    w.add_mesh_mat_group(part.get());
    s = w.Execute(false);
    why = w.get_mesh_error()->comment;
  }
  return s == TRANSFER_OK;
}

}  // namespace

TEST(PeerVolumes, EveryFormatsOwnReaderSeesOurCountsCoordinatesAndForwardCellsFillingTheBox) {
  const std::vector<Format> formats = {
      {"inp", "meshio", "abaqus"}, {"msh", "meshio", "gmsh"}, {"msh", "gmsh", ""},      {"unv", "gmsh", ""},
      {"vtu", "meshio", "vtu"},    {"vtu", "vtk", ""},        {"bdf", "meshio", "nastran", 1e-11}, {"bdf", "gmsh", "", 1e-11},
      {"vtk", "meshio", "vtk"},    {"vtk", "vtk-legacy", ""}};
  for (bool hexahedra : {false, true}) {
    BoxMesh box = makeBox(hexahedra);
    KMESHDataMesh& mesh = *box.mesh;
    // Our own measure agrees that every cell is forward and that they fill the box.
    double own = 0;
    for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
      const double v = measureOf(it->next());
      ASSERT_GT(v, 0);
      own += v;
    }
    ASSERT_TRUE(near(own, kVolume, 1e-12)) << own;
    // A few nodes by id: both ends, the far corner of the first cell, one inside.
    const long last = mesh.get_number_of_nodes();
    const std::vector<long> probe = {1, 2, kCells[0] + 2, (kCells[0] + 1) * (kCells[1] + 1) + 7, last / 2, last};
    std::string ids;
    for (long n : probe) ids += (ids.empty() ? "" : ",") + std::to_string(n);

    for (const Format& f : formats) {
      const std::string tag = std::string(hexahedra ? "hex" : "tet") + "-" + f.reader + "." + f.name;
      SCOPED_TRACE(tag);
      const std::string file = path(tag);
      std::string why;
      ASSERT_TRUE(writeMesh(f.name, mesh, file, why)) << why;
      std::string read = file;
      if (f.name == "bdf" && f.reader == "meshio") {
        // Our deck is bulk data to include in a job; meshio wants the bulk section opened.
        read = path(tag + "-bulk.bdf");
        writeFile(read, "BEGIN BULK\n" + readFile(file));
      }
      bool ok = false;
      const std::string out = SolverMeshTest::python(kReader, {f.reader, read, f.meshioFormat, ids}, ok);
      ASSERT_TRUE(ok) << out;
      const PeerView v = parse(out);

      EXPECT_EQ(v.nodes, long(mesh.get_number_of_nodes()));
      EXPECT_EQ(v.blocks.size(), 1u) << out.substr(0, 2000);
      EXPECT_EQ(v.blocks.count(box.cellType) ? v.blocks.at(box.cellType) : -1L, long(box.cells));
      ASSERT_TRUE(v.haveBox);
      for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(near(v.bbox[std::size_t(k)], kOrigin[k], f.coordinates)) << "low " << k << ": " << v.bbox[std::size_t(k)];
        EXPECT_TRUE(near(v.bbox[std::size_t(k + 3)], kOrigin[k] + kSize[k], f.coordinates))
            << "high " << k << ": " << v.bbox[std::size_t(k + 3)];
      }
      for (long n : probe) {
        const KMDataMeshNode* ours = mesh.look_for_node(int(n));
        ASSERT_NE(ours, nullptr);
        const auto at = v.byId.find(n);
        ASSERT_NE(at, v.byId.end()) << "node " << n << " not read";
        const double want[3] = {ours->X(), ours->Y(), ours->Z()};
        for (int k = 0; k < 3; ++k)
          EXPECT_TRUE(near(at->second[std::size_t(k)], want[k], f.coordinates))
              << "node " << n << " coordinate " << k << ": " << at->second[std::size_t(k)] << " instead of " << want[k];
      }
      ASSERT_EQ(long(v.volumes.size()), long(box.cells));
      // Every cell of the box is the same size (the six tetrahedra about one diagonal are equal).
      const double each = kVolume / box.cells;
      double total = 0;
      int backward = 0, wrongSize = 0;
      for (double x : v.volumes) {
        backward += !(x > 0);
        wrongSize += !near(x, each, 1e-9);
        total += x;
      }
      EXPECT_EQ(backward, 0);
      EXPECT_EQ(wrongSize, 0) << "cells whose volume is not " << each;
      EXPECT_TRUE(near(total, kVolume, 1e-9)) << total;
    }
  }
}

// The deck of a solid part carries the part's element set and its section card: meshio reads
// it with our counts, coordinates and forward cells of the exact volume, and ccx, given the
// part's material, runs it and finds each element's volume the exact one, adding up to the box.
TEST(PeerVolumes, MeshioAndCalculixReadThePartsDeckWithItsSectionCard) {
  for (bool hexahedra : {false, true}) {
    SCOPED_TRACE(hexahedra ? "hexahedra" : "tetrahedra");
    BoxMesh box = makeBox(hexahedra);
    KMESHDataMesh& mesh = *box.mesh;
    std::unique_ptr<KMESHDataGroup> part = solidPart(mesh);
    const std::string job = hexahedra ? "hex-part" : "tet-part";
    DriverAbaqusKMDataWriteMesh w;
    w.set_file_name(path(job + "-mesh.inp"));
    w.set_mesh(&mesh);
    w.add_mesh_mat_group(part.get());
    ASSERT_EQ(w.Execute(false), TRANSFER_OK) << w.get_mesh_error()->comment;
    const std::string deck = readFile(path(job + "-mesh.inp"));
    ASSERT_NE(deck.find("*SOLID SECTION"), std::string::npos) << deck.substr(0, 3000);
    const double each = kVolume / box.cells;

    const long last = mesh.get_number_of_nodes();
    const std::vector<long> probe = {1, 2, kCells[0] + 2, last / 2, last};
    std::string ids;
    for (long n : probe) ids += (ids.empty() ? "" : ",") + std::to_string(n);
    bool ok = false;
    const std::string out = SolverMeshTest::python(kReader, {"meshio", path(job + "-mesh.inp"), "abaqus", ids}, ok);
    ASSERT_TRUE(ok) << out;
    const PeerView v = parse(out);
    EXPECT_EQ(v.nodes, last);
    EXPECT_EQ(v.blocks.count(box.cellType) ? v.blocks.at(box.cellType) : -1L, long(box.cells)) << out.substr(0, 2000);
    for (long n : probe) {
      const KMDataMeshNode* ours = mesh.look_for_node(int(n));
      const auto at = v.byId.find(n);
      ASSERT_NE(at, v.byId.end()) << "node " << n << " not read";
      const double want[3] = {ours->X(), ours->Y(), ours->Z()};
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(near(at->second[std::size_t(k)], want[k], 1e-12)) << "node " << n;
    }
    ASSERT_EQ(long(v.volumes.size()), long(box.cells));
    double total = 0;
    for (double x : v.volumes) {
      EXPECT_GT(x, 0);
      EXPECT_TRUE(near(x, each, 1e-9)) << x;
      total += x;
    }
    EXPECT_TRUE(near(total, kVolume, 1e-9)) << total;

    // ccx: the deck's own section card gives the part the material of id 3.
    writeFile(path(job + ".inp"), "*INCLUDE, INPUT=" + job + "-mesh.inp\n*MATERIAL, NAME=ID_3\n*ELASTIC\n210000., 0.3\n"
                                  "*STEP\n*STATIC\n*BOUNDARY\nNall, 1, 3\n*EL PRINT, ELSET=Eall\nEVOL\n*END STEP\n");
    const DriverTest::Run r = run({"/usr/bin/ccx", "-i", job}, 120, scratch("peer-volumes", ""));
    ASSERT_TRUE(r.ok) << r.out << r.err;
    EXPECT_EQ(r.out.find("*ERROR"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nonpositive jacobian"), std::string::npos) << r.out;
    const std::string dat = readFile(path(job + ".dat"));
    const std::size_t at = dat.find("volume (element, volume)");
    ASSERT_NE(at, std::string::npos) << dat.substr(0, 2000);
    std::istringstream d(dat.substr(at));
    std::string line;
    std::getline(d, line);
    std::map<long, double> evol;
    long id = 0;
    double x = 0;
    while (d >> id >> x) evol[id] = x;
    ASSERT_EQ(long(evol.size()), long(box.cells)) << dat.substr(0, 2000);
    double sum = 0;
    for (const auto& [e, vol] : evol) {
      EXPECT_GT(vol, 0) << "element " << e;
      EXPECT_NEAR(vol, each, 1e-6 * each) << "element " << e;  // ccx prints seven digits
      sum += vol;
    }
    EXPECT_NEAR(sum, kVolume, 1e-6 * kVolume);
  }
}
