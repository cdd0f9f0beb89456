// One mesh of every element kind, with node and element ids that do not start at 1 and have
// gaps, through every writer whose format meshio reads: meshio must see each element once, as
// a cell of the matching type whose corners are our nodes, whose medium nodes lie where the
// format's definition puts them (meshio hands every format's cells in VTK's node order) and
// whose volume is the exact, positive one. The same mesh with gaps between all its ids and
// beside it a tetrahedron a millionth of a millionth off the axes and an edge at 1e12: each of
// their corners must come back at its very coordinates, as far as the format's digits go.

#include "../../DriverISTR/tests/SolverMeshTestSupport.h"
#include "DriverTestPrimary.h"
#include "DriverTestSupport.h"

#include "DriverAbaqusKMDataWriteMesh.h"
#include "DriverGmshDataWriteMesh.h"
#include "DriverNastranKMDataWriteMesh.h"
#include "DriverSu2DataWriteMesh.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>

using namespace DriverTest;

namespace {

std::string path(const std::string& name) { return scratch("peer-sweep", name); }

// For every cell: its type, its node count, the largest distance of a medium node from the
// centre of the corners it belongs to (VTK's layout, which meshio uses for every format; its
// linear wedge alone turns the other way round), its signed volume and the centre of its
// corners.
const char* kSweep = R"PY(
import sys, math, meshio
MID = {
 'line3': (2, [(0,1)]),
 'triangle6': (3, [(0,1),(1,2),(2,0)]),
 'quad8': (4, [(0,1),(1,2),(2,3),(3,0)]),
 'tetra10': (4, [(0,1),(1,2),(2,0),(0,3),(1,3),(2,3)]),
 'pyramid13': (5, [(0,1),(1,2),(2,3),(3,0),(0,4),(1,4),(2,4),(3,4)]),
 'wedge15': (6, [(0,1),(1,2),(2,0),(3,4),(4,5),(5,3),(0,3),(1,4),(2,5)]),
 'hexahedron20': (8, [(0,1),(1,2),(2,3),(3,0),(4,5),(5,6),(6,7),(7,4),(0,4),(1,5),(2,6),(3,7)]),
 'hexahedron27': (8, [(0,1),(1,2),(2,3),(3,0),(4,5),(5,6),(6,7),(7,4),(0,4),(1,5),(2,6),(3,7),
                      (0,3,7,4),(1,2,6,5),(0,1,5,4),(3,2,6,7),(0,1,2,3),(4,5,6,7),(0,1,2,3,4,5,6,7)]),
}
CORNERS = {'vertex': 1, 'line': 2, 'triangle': 3, 'quad': 4, 'tetra': 4, 'pyramid': 5, 'wedge': 6, 'hexahedron': 8}
def tet(a, b, c, d):
    u = [b[i] - a[i] for i in range(3)]; v = [c[i] - a[i] for i in range(3)]; w = [d[i] - a[i] for i in range(3)]
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])
            + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0
def volume(kind, p):
    # Exact for the affine cells of the fixture.
    if kind.startswith('tetra'): return tet(p[0], p[1], p[2], p[3])
    if kind.startswith('pyramid'): return tet(p[0], p[1], p[2], p[4]) + tet(p[0], p[2], p[3], p[4])
    if kind.startswith('wedge'): return tet(p[0], p[1], p[2], p[3]) + tet(p[1], p[2], p[3], p[4]) + tet(p[2], p[3], p[4], p[5])
    if kind.startswith('hexahedron'):
        return sum(tet(p[0], p[a], p[b], p[6]) for a, b in ((1, 2), (2, 3), (3, 7), (7, 4), (4, 5), (5, 1)))
    return 0.0
m = meshio.read(sys.argv[1], file_format=sys.argv[2])
for p in m.points:
    x, y, z = (float(c) for c in p)
    if abs(x) > 1e11 or (y != 0 and abs(y) < 1e-6) or (z != 0 and abs(z) < 1e-6):
        print('point|%r|%r|%r' % (x, y, z))
for b in m.cells:
    nc, mids = MID.get(b.type, (CORNERS.get(b.type, len(b.data[0]) if len(b.data) else 0), []))
    for c in b.data:
        p = [[float(x) for x in m.points[k]] for k in c]
        dev = 0.0
        for j, e in enumerate(mids):
            ctr = [sum(p[i][x] for i in e) / len(e) for x in range(3)]
            dev = max(dev, math.dist(ctr, p[nc + j]))
        ctr = [sum(p[i][x] for i in range(nc)) / nc for x in range(3)]
        print('cell|%s|%d|%r|%r|%r|%r|%r' % (b.type, len(c), dev, volume(b.type, p), ctr[0], ctr[1], ctr[2]))
)PY";

struct Seen {
  std::string type;
  int nodes;
  double deviation, volume;
  std::array<double, 3> centre;
};

using Point = std::array<double, 3>;

std::vector<Seen> sweep(const std::string& file, const std::string& format, std::string& error,
                        std::vector<Point>* points = nullptr) {
  bool ok = false;
  const std::string out = SolverMeshTest::python(kSweep, {file, format}, ok);
  std::vector<Seen> r;
  if (!ok) {
    error = out;
    return r;
  }
  for (const std::string& line : SolverMeshTest::lines(out)) {
    std::vector<std::string> f;
    std::istringstream ls(line);
    for (std::string x; std::getline(ls, x, '|');) f.push_back(x);
    if (f.size() == 4 && f[0] == "point" && points) points->push_back({std::stod(f[1]), std::stod(f[2]), std::stod(f[3])});
    if (f.size() != 8 || f[0] != "cell") continue;
    r.push_back({f[1], std::stoi(f[2]), std::stod(f[3]), std::stod(f[4]), {std::stod(f[5]), std::stod(f[6]), std::stod(f[7])}});
  }
  return r;
}

// meshio's cell type of a fixture element as the format writes it.
struct Expect {
  const FixtureElement* element;
  std::string type;
  std::array<double, 3> centre;
};

std::array<double, 3> cornerCentre(const KMDataMeshElem* e) {
  std::array<double, 3> c{0, 0, 0};
  const int n = KMDataNodeOrder::corner_count(KMDataNodeOrder::shape_of(e));
  for (int k = 0; k < n; ++k) {
    const KMDataMeshNode* m = e->get_mesh_node(k);
    c[0] += m->X() / n;
    c[1] += m->Y() / n;
    c[2] += m->Z() / n;
  }
  return c;
}

std::string meshioType(const FixtureElement& x) {
  static const std::map<std::string, std::string> names = {
      {"edge", "line"},
      {"quadratic edge", "line3"},
      {"triangle", "triangle"},
      {"quadratic triangle", "triangle6"},
      {"quadrangle", "quad"},
      {"quadratic quadrangle", "quad8"},
      {"tetrahedron", "tetra"},
      {"pyramid", "pyramid"},
      {"pentahedron", "wedge"},
      {"hexahedron", "hexahedron"},
      {"quadratic tetrahedron", "tetra10"},
      {"quadratic pyramid", "pyramid13"},
      {"quadratic pentahedron", "wedge15"},
      {"quadratic hexahedron", "hexahedron20"},
      {"triquadratic hexahedron", "hexahedron27"}};
  const auto at = names.find(x.kind);
  return at == names.end() ? std::string() : at->second;
}

// The fixture of every kind meshio knows a dimension of, in `mesh`. `gapped`: every node id is
// 3 k + 1000 and every element id 7 k + 500 (k the dense id), and a tetrahedron with corners
// 1e-12 off the axes and an edge at x = 1e12 lie beside the rest, their corners in `extremes`;
// else the ids run densely from 6 on.
std::vector<FixtureElement> sweepFixture(KMESHDataMesh& mesh, bool gapped, std::vector<Point>& extremes) {
  std::vector<FixtureElement> all;
  KMESHDataMesh dense(2, true);
  KMESHDataMesh& first = gapped ? dense : mesh;
  // Ids from 6 on: five nodes made and removed first.
  std::vector<const KMDataMeshNode*> spare;
  for (int k = 0; k < 5; ++k) spare.push_back(first.add_node(-1, -1, -1));
  // meshio 5.0 knows no dimension of 13-node pyramids and 15-node wedges: gmsh and VTK check
  // those in the writers' own tests.
  for (const FixtureElement& x : buildAllKinds(first, false))
    if (x.kind == "quadratic pyramid" || x.kind == "quadratic pentahedron")
      first.RemoveFreeElement(first.look_for_element(x.id));
    else
      all.push_back(x);
  for (const KMDataMeshNode* n : spare) first.RemoveFreeNode(n, nullptr, false);
  if (gapped) {
    auto node = [](long id) { return int(3 * id + 1000); };
    for (KMDataNodeIteratorPtr it = dense.get_nodes_iterator(false); it->more();) {
      const KMDataMeshNode* n = it->next();
      mesh.add_node_and_id(n->X(), n->Y(), n->Z(), node(n->get_id()));
    }
    for (FixtureElement& x : all) {
      const KMDataMeshElem* e = dense.look_for_element(x.id);
      std::vector<int> ids;
      for (int k = 0; k < e->get_number_of_nodes(); ++k) ids.push_back(node(e->get_mesh_node(k)->get_id()));
      x.id = 7 * x.id + 500;
      const KMDataMeshElem* made = nullptr;
      if (x.dim == 1)
        made = ids.size() == 2 ? static_cast<const KMDataMeshElem*>(mesh.add_edge_and_id(ids[0], ids[1], x.id))
                               : mesh.add_edge_and_id(ids[0], ids[1], ids[2], x.id);
      else if (x.dim == 2 && ids.size() == 3)
        made = mesh.add_face_and_id(ids[0], ids[1], ids[2], x.id);
      else if (x.dim == 2 && ids.size() == 4)
        made = mesh.add_face_and_id(ids[0], ids[1], ids[2], ids[3], x.id);
      else if (x.dim == 2 && ids.size() == 6)
        made = mesh.add_face_and_id(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], x.id);
      else if (x.dim == 2 && ids.size() == 8)
        made = mesh.add_face_and_id(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7], x.id);
      else if (x.dim == 3)
        made = mesh.add_volume_by_ids(ids, x.id);
      if (!made) ADD_FAILURE() << x.kind << " not copied";
    }
    const int n0 = mesh.get_max_node_id() + 10, e0 = mesh.get_max_elem_id() + 3;
    extremes = {{1.0 / 3.0, 1e-12, -1e-12}, {1.0 / 3.0 + 1.0, 1e-12, -1e-12}, {1.0 / 3.0, 1.0 + 1e-12, -1e-12},
                {1.0 / 3.0, 1e-12, 1.0 - 1e-12}, {1e12, 2.5e-12, 7.0}, {1e12 + 2.0, 2.5e-12, 7.0}};
    const int at[6] = {n0, n0 + 2, n0 + 5, n0 + 9, n0 + 20, n0 + 23};
    for (int k = 0; k < 6; ++k) mesh.add_node_and_id(extremes[k][0], extremes[k][1], extremes[k][2], at[k]);
    // Forward in the data mesh: the first three corners clockwise seen from the fourth.
    mesh.add_volume_by_ids({at[0], at[2], at[1], at[3]}, e0);
    all.push_back({e0, "tetrahedron", 3, 4, 1.0 / 6.0, KMDataNodeOrder::Tet4});
    mesh.add_edge_and_id(at[4], at[5], e0 + 4);
    all.push_back({e0 + 4, "edge", 1, 2, 2.0, KMDataNodeOrder::Line2});
  }
  return all;
}

}  // namespace

TEST(PeerSweep, MeshioSeesEveryElementOfEveryWriterWithItsNodesInTheFormatsOrder) {
  struct Format {
    std::string name, ext, meshio;
    // The fixture kinds the format (or meshio 5.0 reading it) leaves out, and the kinds it
    // writes as another: meshio's names.
    std::set<std::string> left;
    std::map<std::string, std::string> as;
    double digits;  // how close coordinates come back (Nastran's GRID field holds 14 digits)
    // meshio reads the format's linear wedges without turning them from VTK's order to its own
    // (SU2 numbers its prisms as VTK does): their volume comes back negative.
    bool vtkWedges = false;
  };
  const std::vector<Format> formats = {
      {"gmsh", "msh", "gmsh", {}, {}, 1e-12},
      {"vtu", "vtu", "vtu", {}, {}, 1e-12},
      // Solids only (meshio has no S6, S8; its B32 would need the middle node reordered);
      // CalculiX has no pyramid; C3D20 carries the 27-node hexahedron.
      {"abaqus", "inp", "abaqus", {"line", "line3", "triangle", "triangle6", "quad", "quad8", "pyramid"},
       {{"hexahedron27", "hexahedron20"}}, 1e-12},
      // Solids: CHEXA holds 20 nodes at most.
      {"nastran", "bdf", "nastran", {"line", "line3", "triangle", "triangle6", "quad", "quad8"},
       {{"hexahedron27", "hexahedron20"}}, 1e-11},
      // The volumes alone (the faces and edges of a volume mesh go to markers), linear: SU2 has
      // no quadratic element.
      {"su2", "su2", "su2", {"line", "line3", "triangle", "triangle6", "quad", "quad8"},
       {{"tetra10", "tetra"}, {"hexahedron20", "hexahedron"}, {"hexahedron27", "hexahedron"}}, 1e-12, true},
  };
  for (const Format& f : formats)
  for (bool gapped : {false, true}) {
    SCOPED_TRACE(f.name + (gapped ? " gapped" : ""));
    KMESHDataMesh mesh(1, true);
    std::vector<Point> extremes;
    const std::vector<FixtureElement> all = sweepFixture(mesh, gapped, extremes);
    makePrimary(mesh);
    for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
      const KMDataMeshElem* e = it->next();
      const_cast<KMDataMeshElem*>(e)->set_elem_group(e->get_element_type() == KMDataElem_Volume ? kvMsh::CcxGroupContinuumSolid
                                                     : e->get_element_type() == KMDataElem_Face ? kvMsh::CcxGroupShell
                                                                                                : kvMsh::CcxGroupBeam);
    }
    std::vector<Expect> expected;
    for (const FixtureElement& x : all) {
      std::string type = meshioType(x);
      ASSERT_FALSE(type.empty()) << x.kind;
      if (f.left.count(type)) continue;
      if (f.as.count(type)) type = f.as.at(type);
      expected.push_back({&x, type, cornerCentre(mesh.look_for_element(x.id))});
    }

    const std::string file = path(std::string(gapped ? "gapped." : "sweep.") + f.ext);
    TransferStatus s = TRANSFER_FAIL;
    std::string why;
    KMESHDataGroup part(1, &mesh, KMDataElem_Volume);
    for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) part.add_id(int(it->next()->get_id()));
    part.setPartTopoMatInfo(GUIGroupMaterial, 4, KMDataElem_Volume, kvMsh::MeshTopoSolid, 3);
    part.set_internal_name("Solids");
    if (f.ext == "msh") {
      DriverGmshDataWriteMesh w;
      w.set_file_name(file);
      w.set_mesh(&mesh);
      s = w.Execute(false);
      why = w.get_mesh_error()->comment;
    } else if (f.ext == "vtu") {
      DriverVTKUnstructuredGrid_Write w;
      w.set_file_name(file);
      w.set_mesh(&mesh);
      s = w.Execute(false);
      why = w.get_mesh_error()->comment;
    } else if (f.ext == "inp") {
      // CalculiX has no pyramid, and a deck holding one is refused: the pyramid is no element
      // of this solver mesh.
      for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();)
        if (const KMDataMeshElem* e = it->next(); KMDataNodeOrder::shape_of(e) == KMDataNodeOrder::Pyr5)
          const_cast<KMDataMeshElem*>(e)->setPrimary(false);
      DriverAbaqusKMDataWriteMesh w;
      w.set_file_name(file);
      w.set_mesh(&mesh);
      s = w.Execute(false);
      why = w.get_mesh_error()->comment;
      // The solid blocks (and the node block) for meshio.
      std::string solids;
      bool keep = true;
      for (const std::string& line : SolverMeshTest::lines(readFile(file))) {
        if (line.rfind("*ELEMENT", 0) == 0)
          keep = line.find("TYPE=C3D") != std::string::npos;
        else if (line.rfind("*", 0) == 0 && line.rfind("**", 0) != 0)
          keep = line.rfind("*NODE", 0) == 0;
        if (keep) solids += line + "\n";
      }
      writeFile(file, solids);
    } else if (f.ext == "su2") {
      DriverSu2DataWriteMesh w;
      w.set_file_name(file);
      w.set_mesh(&mesh);
      s = w.Execute(false);
      why = w.get_mesh_error()->comment;
    } else if (f.ext == "bdf") {
      DriverNastranKMDataWriteMesh w;
      w.set_file_name(file);
      w.set_mesh(&mesh);
      w.add_mesh_mat_group(&part);
      s = w.Execute(false);
      why = w.get_mesh_error()->comment;
      // Bulk data to include in a job: meshio wants the bulk section opened.
      writeFile(file, "BEGIN BULK\n" + readFile(file));
    }
    EXPECT_TRUE(s == TRANSFER_OK || s == TRANSFER_WARN_SKIPPED) << why;

    std::string error;
    std::vector<Point> points;
    const std::vector<Seen> seen = sweep(file, f.meshio, error, &points);
    ASSERT_TRUE(error.empty()) << error;
    // The far and the tiny coordinates as written, as far as the format's digits go (Nastran's
    // 16 columns hold 14 digits of 1/3): the tetrahedron's corners, and the edge's where the
    // format writes edges; meshio's points far out or just off an axis are only those.
    auto same = [&](const Point& p, const Point& q) {
      for (int k = 0; k < 3; ++k)
        if (std::fabs(q[std::size_t(k)] - p[std::size_t(k)]) > f.digits * std::fabs(p[std::size_t(k)])) return false;
      return true;
    };
    for (std::size_t k = 0; k < extremes.size(); ++k) {
      const Point& p = extremes[k];
      if (k >= 4 && f.left.count("line")) continue;
      EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const Point& q) { return same(p, q); }))
          << "no point at (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
    }
    for (const Point& q : points)
      EXPECT_TRUE(std::any_of(extremes.begin(), extremes.end(), [&](const Point& p) { return same(p, q); }))
          << "a point at (" << q[0] << ", " << q[1] << ", " << q[2] << ")";
    std::vector<bool> used(seen.size(), false);
    for (const Expect& x : expected) {
      const double scale = std::fabs(x.centre[0]) + std::fabs(x.centre[1]) + std::fabs(x.centre[2]);
      int found = -1;
      for (std::size_t k = 0; k < seen.size(); ++k) {
        const Seen& c = seen[k];
        if (used[k] || c.type != x.type) continue;
        if (std::hypot(c.centre[0] - x.centre[0], c.centre[1] - x.centre[1], c.centre[2] - x.centre[2]) <= f.digits * scale)
          found = int(k);
      }
      if (found < 0) {
        ADD_FAILURE() << x.element->kind << ": no " << x.type << " on its corners";
        continue;
      }
      used[std::size_t(found)] = true;
      const Seen& c = seen[std::size_t(found)];
      EXPECT_LE(c.deviation, 10 * f.digits * scale) << x.element->kind << ": a medium node off its place";
      if (x.element->dim == 3) {
        const double sign = f.vtkWedges && c.type == "wedge" ? -1.0 : 1.0;
        EXPECT_NEAR(sign * c.volume, x.element->measure, 1e-8 * x.element->measure) << x.element->kind;
      }
    }
    for (std::size_t k = 0; k < seen.size(); ++k)
      EXPECT_TRUE(used[k]) << "an unexpected " << seen[k].type;
  }
}
