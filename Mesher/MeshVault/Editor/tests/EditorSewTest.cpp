// Free borders, sewing a border onto a border or a side, and sewing side elements, on small
// meshes built in the tests, each checked for conformity and orientation after the edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "../../Driver/tests/DriverTestSupport.h"
#include "IsolatedRead.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "EditorTestSupport.h"
#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHCreator.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMDataVolumePolyByNodes.h"
#include "../../tests/MeshVaultFixtures.h"

namespace {

typedef std::vector<const KMDataMeshNode*> Nodes;
typedef std::array<double, 3> P;

int nextMeshId() {
  static int id = 810000;
  return ++id;
}

std::vector<const KMDataMeshElem*> all(const KMESHDataMesh* dm, KMDataElemType kind) {
  std::vector<const KMDataMeshElem*> v;
  for (KMDataElemIteratorPtr it = dm->get_element_iterator(kind); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() == kind) v.push_back(e);
  }
  return v;
}

Nodes nodesOf(const KMDataMeshElem* e) {
  Nodes v;
  for (int i = 0; i < e->get_number_of_nodes(); ++i) v.push_back(e->get_mesh_node(i));
  return v;
}

// Links of linear faces used by one face only, as node-id pairs (smaller first).
std::set<std::pair<long, long>> freeLinks(const KMESHDataMesh* dm) {
  std::map<std::pair<long, long>, int> uses;
  for (const KMDataMeshElem* f : all(dm, KMDataElem_Face)) {
    const int n = f->get_number_of_nodes();
    for (int i = 0; i < n; ++i) {
      long a = f->get_mesh_node(i)->get_id(), b = f->get_mesh_node((i + 1) % n)->get_id();
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  }
  std::set<std::pair<long, long>> free;
  for (const auto& [link, count] : uses)
    if (count == 1) free.insert(link);
  return free;
}

// Signed area of a planar face in the xy plane (positive counter-clockwise).
double signedArea(const KMDataMeshElem* f) {
  double a = 0;
  const int n = f->get_number_of_nodes();
  for (int i = 0; i < n; ++i) {
    const KMDataMeshNode* p = f->get_mesh_node(i);
    const KMDataMeshNode* q = f->get_mesh_node((i + 1) % n);
    a += p->X() * q->Y() - q->X() * p->Y();
  }
  return a / 2;
}

// Every node used, no face used twice by equal node sets, every face counter-clockwise.
void expectSoundPlanar(const KMESHDataMesh* dm, double area) {
  double total = 0;
  std::set<std::set<const KMDataMeshNode*>> seen;
  for (const KMDataMeshElem* f : all(dm, KMDataElem_Face)) {
    EXPECT_GT(signedArea(f), 1e-12) << "face " << f->get_id();
    total += signedArea(f);
    const Nodes n = nodesOf(f);
    EXPECT_TRUE(seen.insert(std::set<const KMDataMeshNode*>(n.begin(), n.end())).second);
  }
  EXPECT_NEAR(total, area, 1e-9);
  for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(); it->more();)
    EXPECT_GT(it->next()->get_inverse_elem_count(KMDataElem_All), 0);
}

struct SewFixture : public ::testing::Test {
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true)};
  KMESHDataMesh* dm = mesh->get_data_mesh();
  KMESHMeshEditor editor{mesh.get()};

  const KMDataMeshNode* node(double x, double y, double z = 0) { return dm->add_node(x, y, z); }
  // A row of quadrangles over x = xs[i] between y0 and y1, counter-clockwise; returns the
  // bottom and top node rows.
  std::pair<Nodes, Nodes> strip(const std::vector<double>& xs, double y0, double y1) {
    Nodes bottom, top;
    for (double x : xs) bottom.push_back(node(x, y0));
    for (double x : xs) top.push_back(node(x, y1));
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
      dm->add_face(bottom[i], bottom[i + 1], top[i + 1], top[i]);
    return {bottom, top};
  }
  // A block of nx x ny x nz unit hexahedra.
  std::vector<const KMDataMeshElem*> block(int nx, int ny, int nz, double z0 = 0) {
    std::map<std::array<int, 3>, const KMDataMeshNode*> at;
    auto N = [&](int i, int j, int k) {
      auto& n = at[{i, j, k}];
      if (!n) n = node(i, j, z0 + k);
      return n;
    };
    std::vector<const KMDataMeshElem*> v;
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nz; ++k)
          v.push_back(dm->add_volume_by_nodes({N(i, j, k), N(i, j + 1, k), N(i + 1, j + 1, k),
                                               N(i + 1, j, k), N(i, j, k + 1), N(i, j + 1, k + 1),
                                               N(i + 1, j + 1, k + 1), N(i + 1, j, k + 1)}));
    return v;
  }
  int nodeCount() const { return dm->get_number_of_nodes(); }
  int faceCount() const { return dm->get_number_of_faces(); }
};

double volumeSum(const KMESHDataMesh* dm) {
  double sum = 0;
  KMDataCellUtility tool;
  for (const KMDataMeshElem* v : all(dm, KMDataElem_Volume)) {
    tool.set_cell(v, true);
    EXPECT_GT(tool.get_volume_size(), 0.0) << "volume " << v->get_id();
    sum += tool.get_volume_size();
  }
  return sum;
}

// VTK reads the faces of the written mesh: its boundary and non-manifold edges, whether the
// faces are consistently oriented, and the volume they enclose (positive when outward).
const char* const kSurfaceCheck = R"(
import sys, vtk
r = vtk.vtkXMLUnstructuredGridReader(); r.SetFileName(sys.argv[1]); r.Update()
g = r.GetOutput()
faces = vtk.vtkUnstructuredGrid(); faces.SetPoints(g.GetPoints())
for i in range(g.GetNumberOfCells()):
    c = g.GetCell(i)
    if c.GetCellDimension() == 2: faces.InsertNextCell(c.GetCellType(), c.GetPointIds())
s = vtk.vtkGeometryFilter(); s.SetInputData(faces); s.Update()
f = vtk.vtkFeatureEdges(); f.SetInputData(s.GetOutput())
f.BoundaryEdgesOn(); f.NonManifoldEdgesOn(); f.FeatureEdgesOff(); f.ManifoldEdgesOff(); f.Update()
pd = s.GetOutput(); edges = {}; vol = 0.0
for i in range(pd.GetNumberOfCells()):
    ids = [pd.GetCell(i).GetPointId(k) for k in range(pd.GetCell(i).GetNumberOfPoints())]
    for k in range(len(ids)): edges[(ids[k], ids[(k + 1) % len(ids)])] = edges.get((ids[k], ids[(k + 1) % len(ids)]), 0) + 1
    p = [pd.GetPoint(j) for j in ids]
    for k in range(1, len(p) - 1):
        a, b, c = p[0], p[k], p[k + 1]
        vol += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6
consistent = all(n == 1 and edges.get((e[1], e[0])) == 1 for e, n in edges.items())
print(f.GetOutput().GetNumberOfCells(), int(consistent), round(vol, 9))
)";

std::string vtkSurfaceCheck(KMESHDataMesh* dm, const std::string& name) {
  const std::string file = DriverTest::scratch("editor-sew", name);
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(file);
  writer.set_mesh(dm);
  if (writer.Execute(false) != TRANSFER_OK) return "not written";
  const DriverTest::Run r = DriverTest::run({KORVAN_PYTHON3, "-c", kSurfaceCheck, file});
  if (!r.ok) return "vtk failed: " + r.err;
  std::string out = r.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// The faces of the unit square [0,1]^2 x [z0, z1] box, outward, on nodes of their own
// except for the rim at z0 or z1 that is left open (`openBottom`, `openTop`).
std::vector<Nodes> openBox(KMESHDataMesh* dm, double z0, double z1, bool openBottom, bool openTop,
                           Nodes& bottomRim, Nodes& topRim) {
  const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  bottomRim.clear();
  topRim.clear();
  for (auto& p : xy) bottomRim.push_back(dm->add_node(p[0], p[1], z0));
  for (auto& p : xy) topRim.push_back(dm->add_node(p[0], p[1], z1));
  std::vector<Nodes> faces;
  if (!openBottom) faces.push_back({bottomRim[0], bottomRim[3], bottomRim[2], bottomRim[1]});
  if (!openTop) faces.push_back({topRim[0], topRim[1], topRim[2], topRim[3]});
  for (int i = 0; i < 4; ++i)
    faces.push_back({bottomRim[i], bottomRim[(i + 1) % 4], topRim[(i + 1) % 4], topRim[i]});
  for (const Nodes& f : faces) dm->add_face(f[0], f[1], f[2], f[3]);
  return faces;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Free borders

TEST_F(SewFixture, FreeBorderTracing) {
  // A 2 x 1 strip: its free border is the closed loop of its six outer nodes.
  auto [b, t] = strip({0, 1, 2}, 0, 1);
  std::list<const KMDataMeshNode*> nodes;
  std::list<const KMDataMeshElem*> faces;
  ASSERT_TRUE(KMESHMeshEditor::find_open_boundary(b[0], b[1], nullptr, nodes, faces));
  EXPECT_EQ(nodes.size(), 7u);  // closed: the first node again at the end
  EXPECT_EQ(nodes.front(), nodes.back());
  EXPECT_EQ(faces.size(), nodes.size() - 1);
  nodes.clear();
  faces.clear();
  ASSERT_TRUE(KMESHMeshEditor::find_open_boundary(b[0], b[1], b[2], nodes, faces));
  EXPECT_EQ(std::vector<const KMDataMeshNode*>(nodes.begin(), nodes.end()), (Nodes{b[0], b[1], b[2]}));
  // A last node off the border, or a first link of no face.
  const KMDataMeshNode* off = node(5, 5);
  EXPECT_FALSE(KMESHMeshEditor::is_open_boundary_nodes(b[0], b[1], off));
  EXPECT_FALSE(KMESHMeshEditor::is_open_boundary_nodes(b[0], t[2], nullptr));
  EXPECT_FALSE(KMESHMeshEditor::is_open_boundary_nodes(nullptr, b[1], nullptr));
}

// A row of k diamonds (two triangles each) touching at their tips: every tip but the two ends
// is a pinch where the free border branches four ways. Traced in a child with a time limit,
// the border from the first tip over the first upper edge reaches the last tip along the k
// upper sides (2k + 1 nodes), and the border with no last node ends; neither passes a link
// twice, and every step is a free edge of the face given for it.
TEST_F(SewFixture, FreeBorderThroughARowOfPinchedDiamonds) {
  for (const int k : {3, 6, 12, 24})
    for (const bool toLast : {true, false}) {
      SCOPED_TRACE(std::to_string(k) + (toLast ? " diamonds, to the last tip" : " diamonds, no last node"));
      std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true)};
      KMESHDataMesh* d = m->get_data_mesh();
      Nodes tip, up, down;
      for (int i = 0; i <= k; ++i) tip.push_back(d->add_node(2 * i, 0, 0));
      for (int i = 0; i < k; ++i) {
        up.push_back(d->add_node(2 * i + 1, 1, 0));
        down.push_back(d->add_node(2 * i + 1, -1, 0));
        d->add_face(tip[i], down[i], tip[i + 1]);
        d->add_face(tip[i], tip[i + 1], up[i]);
      }
      const Viraz::IsolatedOutcome o = Viraz::runIsolated(
          [&](std::string& out) {
            std::list<const KMDataMeshNode*> nodes;
            std::list<const KMDataMeshElem*> faces;
            const bool found =
                KMESHMeshEditor::find_open_boundary(tip[0], up[0], toLast ? tip[k] : nullptr, nodes, faces);
            std::ostringstream s;
            s << found << " " << nodes.size() << " " << faces.size();
            for (const KMDataMeshNode* n : nodes) s << " " << n->get_id();
            for (const KMDataMeshElem* f : faces) s << " " << f->get_id();
            out = s.str();
            return true;
          },
          [] {
            Viraz::IsolatedLimits limits;
            limits.seconds = 60;
            return limits;
          }());
      ASSERT_TRUE(o.ok()) << "the trace " << o.describe();
      std::istringstream in(o.data);
      int found = 0;
      std::size_t nodeCount = 0, faceCount = 0;
      in >> found >> nodeCount >> faceCount;
      std::vector<long> nodeIds(nodeCount), faceIds(faceCount);
      for (long& id : nodeIds) in >> id;
      for (long& id : faceIds) in >> id;
      ASSERT_TRUE(found && in);
      ASSERT_EQ(faceCount + 1, nodeCount);
      EXPECT_EQ(nodeIds.front(), tip[0]->get_id());
      if (toLast) {
        EXPECT_EQ(nodeCount, std::size_t(2 * k + 1));
        EXPECT_EQ(nodeIds.back(), tip[k]->get_id());
      }
      std::set<std::pair<long, long>> links;
      for (std::size_t i = 0; i + 1 < nodeCount; ++i) {
        const long a = nodeIds[i], b = nodeIds[i + 1];
        EXPECT_TRUE(links.insert({std::min(a, b), std::max(a, b)}).second) << "the link " << a << "-" << b << " again";
        const KMDataMeshElem* f = d->look_for_element(int(faceIds[i]));
        ASSERT_NE(f, nullptr);
        EXPECT_GE(f->get_mesh_node_index(d->look_for_node(int(a))), 0);
        EXPECT_GE(f->get_mesh_node_index(d->look_for_node(int(b))), 0);
      }
      EXPECT_LE(links.size(), std::size_t(4 * k));
    }
}

TEST_F(SewFixture, FreeBorderBranchingAtASharedCorner) {
  // Two quadrangles touching at one corner x: the border branches there into x-a3 (back
  // round the first quadrangle) and the two ways round the second one.
  const KMDataMeshNode *a0 = node(0, 0), *a1 = node(1, 0), *x = node(1, 1), *a3 = node(0, 1);
  const KMDataMeshNode *b1 = node(2, 1), *b2 = node(2, 2), *b3 = node(1, 2);
  dm->add_face(a0, a1, x, a3);
  dm->add_face(x, b1, b2, b3);
  struct Case {
    const KMDataMeshNode* last;
    Nodes expected;
  };
  // Without a last node the shorter closed trace stays (the later one of equal length); with
  // one, the longer successful trace (the earlier one of equal length).
  const Case cases[] = {{nullptr, {a0, a1, x, b3, b2, b1, x}}, {b2, {a0, a1, x, b1, b2}}};
  for (const Case& c : cases) {
    std::list<const KMDataMeshNode*> nodes;
    std::list<const KMDataMeshElem*> faces;
    ASSERT_TRUE(KMESHMeshEditor::find_open_boundary(a0, a1, c.last, nodes, faces));
    EXPECT_EQ(Nodes(nodes.begin(), nodes.end()), c.expected);
    EXPECT_EQ(faces.size() + 1, nodes.size());
  }
}

TEST_F(SewFixture, SewingTwoFreeBordersLeavesNoInnerBorder) {
  struct Case {
    std::vector<double> lower, upper;  // node rows of the two strips
    int nodesAfter;
  };
  // Equal counts pair index by index; different counts insert the unpaired nodes into the
  // faces across (a quadrangle receiving a node becomes a triangle and a quadrangle).
  const Case cases[] = {{{0, 1, 2}, {0, 1, 2}, 9},
                        {{0, 1, 2}, {0, 0.5, 1.5, 2}, 12},
                        {{0, 1, 2}, {0, 0.5, 1.0, 2}, 11},
                        {{0, 2}, {0, 0.5, 1.5, 2}, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upper.size());
    std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true)};
    KMESHDataMesh* d = m->get_data_mesh();
    KMESHMeshEditor ed(m.get());
    auto row = [&](const std::vector<double>& xs, double y) {
      Nodes v;
      for (double x : xs) v.push_back(d->add_node(x, y, 0));
      return v;
    };
    Nodes l0 = row(c.lower, 0), l1 = row(c.lower, 1), u1 = row(c.upper, 1), u2 = row(c.upper, 2);
    for (std::size_t i = 0; i + 1 < l0.size(); ++i) d->add_face(l0[i], l0[i + 1], l1[i + 1], l1[i]);
    for (std::size_t i = 0; i + 1 < u1.size(); ++i) d->add_face(u1[i], u1[i + 1], u2[i + 1], u2[i]);
    const std::vector<long> keptIds = [&] {
      std::vector<long> v;
      for (const KMDataMeshNode* n : u1) v.push_back(n->get_id());
      return v;
    }();
    ASSERT_EQ(ed.stitch_open_boundary(l1[0], l1[1], l1.back(), u1[0], u1[1], u1.back(), true,
                                      false, false),
              KMESHMeshEditor::STITCH_OK);
    EXPECT_EQ(d->get_number_of_nodes(), c.nodesAfter);
    // The second border's nodes stay; nothing is free but the outline of the 2 x 2 square.
    for (long id : keptIds) EXPECT_NE(d->look_for_node(int(id)), nullptr);
    std::size_t outline = (c.lower.size() - 1) + (c.upper.size() - 1) + 4;
    EXPECT_EQ(freeLinks(d).size(), outline);
    expectSoundPlanar(d, 4.0);
  }
}

TEST_F(SewFixture, SewingTwoOpenBoxesAlongTheirRimsClosesTheSurface) {
  // Two box surfaces, each open where they touch: their rims are closed free borders.
  Nodes lowBottom, lowTop, highBottom, highTop;
  openBox(dm, 0, 1, false, true, lowBottom, lowTop);
  openBox(dm, 1, 2, true, false, highBottom, highTop);
  ASSERT_EQ(freeLinks(dm).size(), 8u);
  std::vector<long> kept;
  for (const KMDataMeshNode* n : highBottom) kept.push_back(n->get_id());
  ASSERT_EQ(editor.stitch_open_boundary(lowTop[0], lowTop[1], nullptr, highBottom[0],
                                        highBottom[1], nullptr, true, false, false),
            KMESHMeshEditor::STITCH_OK);
  EXPECT_EQ(nodeCount(), 12);
  EXPECT_EQ(faceCount(), 10);
  for (long id : kept) EXPECT_NE(dm->look_for_node(int(id)), nullptr);
  EXPECT_TRUE(freeLinks(dm).empty());
  EXPECT_EQ(vtkSurfaceCheck(dm, "two-boxes.vtu"), "0 1 2.0");
}

TEST_F(SewFixture, SewingABorderOntoASide) {
  // The side runs over the edges of faces that continue beyond it (not a free border).
  auto [lb, lt] = strip({0, 1, 2}, 0, 1);
  Nodes mid, top;
  for (double x : {0.0, 0.5, 1.0, 1.5, 2.0}) mid.push_back(node(x, 1.0));
  for (double x : {0.0, 0.5, 1.0, 1.5, 2.0}) top.push_back(node(x, 2.0));
  Nodes high;
  for (double x : {0.0, 0.5, 1.0, 1.5, 2.0}) high.push_back(node(x, 3.0));
  for (int i = 0; i < 4; ++i) {
    dm->add_face(mid[i], mid[i + 1], top[i + 1], top[i]);
    dm->add_face(top[i], top[i + 1], high[i + 1], high[i]);
  }
  ASSERT_EQ(editor.stitch_open_boundary(lt[0], lt[1], lt[2], mid[0], mid[4], nullptr, false,
                                        false, false),
            KMESHMeshEditor::STITCH_OK);
  EXPECT_EQ(nodeCount(), 6 + 15 - 3);
  EXPECT_EQ(freeLinks(dm).size(), 2u + 2 + 4 + 4);  // the outline of the 2 x 3 rectangle
  expectSoundPlanar(dm, 6.0);
}

TEST_F(SewFixture, SewingFailuresLeaveTheMeshAlone) {
  auto [lb, lt] = strip({0, 1, 2}, 0, 1);
  auto [ub, ut] = strip({0, 1, 2}, 1, 2);
  const KMDataMeshNode* lone = node(7, 7);
  // Two more strips, one with a node at no finite place on its free border.
  auto [nb, nt] = strip({0, 1, 2}, 5, 6);
  auto [mb, mt] = strip({0, 0.5, 1.5, 2}, 6, 7);
  dm->move_node(nt[1], std::nan(""), 6, 0);
  const int nodes = nodeCount(), faces = faceCount();
  struct Case {
    const KMDataMeshNode *f1, *s1, *l1, *f2, *s2, *l2;
    bool free;
    int result;
  };
  const Case cases[] = {
      {lt[0], lone, lt[2], ub[0], ub[1], ub[2], true, KMESHMeshEditor::STITCH_BORDER1_NOT_FOUND},
      {lt[0], lone, lt[2], ub[0], ub[1], ub[2], false, KMESHMeshEditor::STITCH_BORDER1_NOT_FOUND},
      {lt[0], lone, lt[2], ub[0], lone, ub[2], true, KMESHMeshEditor::STITCH_BORDERS_NOT_FOUND},
      {lt[0], lt[1], lt[2], ub[0], lone, ub[2], true, KMESHMeshEditor::STITCH_BORDER2_NOT_FOUND},
      // A side from a node to itself far from the border: no frame to map the border with.
      {lt[0], lt[1], lt[2], ut[0], ut[0], nullptr, false, KMESHMeshEditor::STITCH_SIDE_NOT_FOUND},
      // A side whose last node cannot be reached.
      {lt[0], lt[1], lt[2], ub[0], lone, nullptr, false, KMESHMeshEditor::STITCH_SIDE_NOT_FOUND},
      // No last node on the first border: traced to its end, which is its first node again
      // (the border runs round the strip), so that no frame maps it onto the side. The missing
      // node's place was read, and the sewing crashed.
      {lt[0], lt[1], nullptr, ub[0], ub[2], nullptr, false, KMESHMeshEditor::STITCH_SIDE_NOT_FOUND},
      // Not a number on the first border, on the second one, on the side.
      {nt[0], nt[1], nt[2], mb[0], mb[1], mb[3], true, KMESHMeshEditor::STITCH_BORDER1_NOT_FOUND},
      {mb[0], mb[1], mb[3], nt[0], nt[1], nt[2], true, KMESHMeshEditor::STITCH_BORDER2_NOT_FOUND},
      {mb[0], mb[1], mb[3], nt[0], nt[2], nullptr, false, KMESHMeshEditor::STITCH_SIDE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(editor.stitch_open_boundary(c.f1, c.s1, c.l1, c.f2, c.s2, c.l2, c.free, false, false),
              c.result);
    EXPECT_EQ(nodeCount(), nodes);
    EXPECT_EQ(faceCount(), faces);
    EXPECT_EQ(ub[1]->X(), 1.0);
    EXPECT_EQ(mb[1]->X(), 0.5);
  }
}

TEST_F(SewFixture, SideThroughVolumesWithOtherCountsNeedsPolyhedra) {
  // A border of two segments against a side of three segments along hexahedron edges.
  auto [lb, lt] = strip({0, 1, 2}, 0, 1);
  Nodes row0, row1, row0z, row1z;
  for (double x : {0.0, 2.0 / 3, 4.0 / 3, 2.0}) row0.push_back(node(x, 1, 0));
  for (double x : {0.0, 2.0 / 3, 4.0 / 3, 2.0}) row1.push_back(node(x, 2, 0));
  for (double x : {0.0, 2.0 / 3, 4.0 / 3, 2.0}) row0z.push_back(node(x, 1, -1));
  for (double x : {0.0, 2.0 / 3, 4.0 / 3, 2.0}) row1z.push_back(node(x, 2, -1));
  for (int i = 0; i < 3; ++i)
    dm->add_volume_by_nodes({row0z[i], row1z[i], row1z[i + 1], row0z[i + 1], row0[i], row1[i],
                             row1[i + 1], row0[i + 1]});
  const int nodes = nodeCount();
  EXPECT_EQ(editor.stitch_open_boundary(lt[0], lt[1], lt[2], row0[0], row0[3], nullptr, false,
                                        false, false),
            KMESHMeshEditor::STITCH_POLYHEDRA_NEEDED);
  EXPECT_EQ(nodeCount(), nodes);
  EXPECT_EQ(editor.stitch_open_boundary(lt[0], lt[1], lt[2], row0[0], row0[3], nullptr, false,
                                        false, true),
            KMESHMeshEditor::STITCH_OK);
  EXPECT_EQ(nodeCount(), nodes - 2);  // the border's ends merged, its middle node inserted
  // The volumes along the side took the inserted node: they became polyhedra.
  int polyhedra = 0;
  for (const KMDataMeshElem* v : all(dm, KMDataElem_Volume)) polyhedra += v->is_polyhedron();
  EXPECT_GT(polyhedra, 0);
  EXPECT_NEAR(volumeSum(dm), 2.0, 1e-9);
  EXPECT_EQ(EditorTest::soundness(dm), "");
}

// Null entries of the list to insert are no nodes: they are passed over (a quadrangle given
// one crashed while its pieces were rated).
TEST_F(SewFixture, InsertingNodesIntoFaces) {
  struct Case {
    int corners;
    int inserted;
    bool polygons;
    int faces;  // what the face became
    bool nulls = false;  // null entries before, between and after the nodes
  };
  const Case cases[] = {{3, 2, false, 3}, {4, 1, false, 2}, {4, 2, false, 3}, {4, 2, true, 1},
                        {3, 1, true, 1}, {3, 2, false, 3, true}, {4, 2, false, 3, true},
                        {4, 2, true, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.corners << " " << c.inserted << " " << c.polygons << " " << c.nulls);
    std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true)};
    KMESHDataMesh* d = m->get_data_mesh();
    KMESHMeshEditor ed(m.get());
    Nodes corner{d->add_node(0, 0, 0), d->add_node(1, 0, 0), d->add_node(1, 1, 0)};
    if (c.corners == 4) corner.push_back(d->add_node(0, 1, 0));
    const KMDataMeshElem* face = c.corners == 4 ? d->add_face(corner[0], corner[1], corner[2], corner[3])
                                                : d->add_face(corner[0], corner[1], corner[2]);
    int gid = 0;
    auto* group = dynamic_cast<KMESHDataGroup*>(m->add_mesh_group(KMDataElem_Face, "g", gid)->get_group_database());
    group->get_element_group().add_elem(face);
    std::list<const KMDataMeshNode*> ins;
    for (int i = 1; i <= c.inserted; ++i) ins.push_back(d->add_node(double(i) / (c.inserted + 1), 0, 0));
    // Given from b to a: the nodes are taken in reverse.
    std::list<const KMDataMeshNode*> back;
    for (auto it = ins.rbegin(); it != ins.rend(); ++it) {
      if (c.nulls) back.push_back(nullptr);
      back.push_back(*it);
    }
    if (c.nulls) back.push_back(nullptr);
    ed.add_nodes_to_face_nodes(face, corner[1], corner[0], back, c.polygons);
    EXPECT_EQ(d->get_number_of_faces(), c.faces);
    EXPECT_EQ(ed.get_last_generated_elements().Length(), c.faces);
    // The pieces take the face's place in its group.
    for (const KMDataMeshElem* f : all(d, KMDataElem_Face)) EXPECT_TRUE(group->contain_elem(f));
    expectSoundPlanar(d, c.corners == 4 ? 1.0 : 0.5);
    EXPECT_TRUE(freeLinks(d).count({corner[0]->get_id(), ins.front()->get_id()}));
  }
}

// Nodes put on an edge of a hexahedron make it a polyhedron whose two faces along the edge
// pass the nodes in order, in the faces' own directions; null entries of the list are no
// nodes. The volume and the closed skin stay.
TEST_F(SewFixture, InsertingNodesIntoVolumes) {
  for (bool nulls : {false, true}) {
    SCOPED_TRACE(nulls ? "with null entries" : "nodes only");
    std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true)};
    KMESHDataMesh* d = m->get_data_mesh();
    KMESHMeshEditor ed(m.get());
    Nodes c;
    for (const MeshVaultTest::P& p : MeshVaultTest::hexCorners()) c.push_back(d->add_node(p[0], p[1], p[2]));
    ASSERT_NE(d->add_volume_by_nodes(c), nullptr);
    const KMDataMeshNode* a = c[0];
    const KMDataMeshNode* b = c[1];
    const KMDataMeshNode* m1 = d->add_node((2 * a->X() + b->X()) / 3, (2 * a->Y() + b->Y()) / 3, (2 * a->Z() + b->Z()) / 3);
    const KMDataMeshNode* m2 = d->add_node((a->X() + 2 * b->X()) / 3, (a->Y() + 2 * b->Y()) / 3, (a->Z() + 2 * b->Z()) / 3);
    std::list<const KMDataMeshNode*> ins{m1, m2};
    if (nulls) ins = {nullptr, m1, nullptr, m2, nullptr};
    ed.refresh_volumes(a, b, ins);
    ASSERT_EQ(d->get_volumes_count(), 1);
    const KMDataMeshElem* v = all(d, KMDataElem_Volume).front();
    ASSERT_TRUE(v->is_polyhedron());
    const auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(v);
    ASSERT_NE(poly, nullptr);
    int along = 0, total = 0;
    for (int f = 1; f <= poly->get_number_of_faces(); ++f) {
      const int k = poly->get_facenodes_count(f);
      total += k;
      Nodes fn;
      for (int i = 1; i <= k; ++i) fn.push_back(poly->get_face_node(f, i));
      // The face's cycle runs a, m1, m2, b or b, m2, m1, a where it passes the edge.
      const auto at = std::find(fn.begin(), fn.end(), m1);
      if (at == fn.end()) continue;
      ++along;
      auto cyc = [&](long i) { return fn[std::size_t(((i % k) + k) % k)]; };
      const long i = long(at - fn.begin());
      const bool forward = cyc(i - 1) == a && cyc(i + 1) == m2 && cyc(i + 2) == b;
      const bool backward = cyc(i + 1) == a && cyc(i - 1) == m2 && cyc(i - 2) == b;
      EXPECT_TRUE(forward || backward) << "face " << f;
    }
    EXPECT_EQ(along, 2);
    EXPECT_EQ(total, 24 + 4);
    EXPECT_NEAR(volumeSum(d), 1.0, 1e-9);
    EXPECT_EQ(EditorTest::soundness(d), "");
  }
}

TEST_F(SewFixture, QuadrangleSplitWithoutARatingStillCoversTheFace) {
  // An inserted node at no finite place leaves no rating to compare: every corner of the
  // quadrangle must still belong to a piece.
  const KMDataMeshNode *a = node(0, 0), *b = node(1, 0), *c = node(1, 1), *d = node(0, 1);
  const KMDataMeshElem* quad = dm->add_face(a, b, c, d);
  const KMDataMeshNode* lost = node(std::nan(""), 0);
  editor.add_nodes_to_face_nodes(quad, a, b, {lost}, false);
  EXPECT_EQ(faceCount(), 2);
  for (const KMDataMeshNode* n : {a, b, c, d}) EXPECT_GT(n->get_inverse_elem_count(KMDataElem_Face), 0);
}

TEST_F(SewFixture, InsertingNodesIntoQuadraticFaces) {
  struct Case {
    int nodes;
    bool fromMedium;  // the edge a-b runs from a medium node to a corner
    int inserted;
    int pieces;
  };
  const Case cases[] = {{8, true, 1, 6}, {8, false, 2, 7}, {6, true, 2, 5}, {6, false, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nodes << " " << c.fromMedium);
    std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true)};
    KMESHDataMesh* d = m->get_data_mesh();
    KMESHMeshEditor ed(m.get());
    std::vector<P> corners = c.nodes == 8 ? std::vector<P>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}
                                          : std::vector<P>{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    Nodes n;
    for (const P& p : corners) n.push_back(d->add_node(p[0], p[1], p[2]));
    const std::size_t k = corners.size();
    for (std::size_t i = 0; i < k; ++i) {
      const P& a = corners[i];
      const P& b = corners[(i + 1) % k];
      n.push_back(d->add_node((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0));
    }
    const KMDataMeshElem* face = c.nodes == 8 ? d->add_face(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7])
                                              : d->add_face(n[0], n[1], n[2], n[3], n[4], n[5]);
    ASSERT_NE(face, nullptr);
    // Edge 0-1 of the face: corner 0, medium node, corner 1.
    const KMDataMeshNode* a = c.fromMedium ? n[k] : n[0];
    const KMDataMeshNode* b = c.fromMedium ? n[1] : n[k];
    const double x0 = c.fromMedium ? 1.0 : 0.0;
    std::list<const KMDataMeshNode*> ins;
    for (int i = 1; i <= c.inserted; ++i) ins.push_back(d->add_node(x0 + double(i) / (c.inserted + 1), 0, 0));
    ed.add_nodes_to_face_nodes(face, a, b, ins, false);
    EXPECT_EQ(d->get_number_of_faces(), c.pieces);
    expectSoundPlanar(d, c.nodes == 8 ? 4.0 : 2.0);
    for (const KMDataMeshElem* f : all(d, KMDataElem_Face)) EXPECT_FALSE(f->is_quadratic_element());
  }
}

// ---------------------------------------------------------------------------------------------
// Side elements

TEST_F(SewFixture, NodeRangeOfAnElement) {
  auto [b, t] = strip({0, 1}, 0, 1);
  const KMDataMeshElem* quad = all(dm, KMDataElem_Face).front();
  EXPECT_EQ(Nodes(quad->get_start_nodes(), KMDataStdIterator()), (Nodes{b[0], b[1], t[1], t[0]}));
  // A node's range is the node itself; advancing past the end stays at the end.
  KMDataStdIterator it = b[0]->get_start_nodes();
  EXPECT_EQ(*it++, b[0]);
  EXPECT_TRUE(it == KMDataStdIterator());
  EXPECT_TRUE(++it == KMDataStdIterator());
}

TEST_F(SewFixture, SewingSideElementsOfTwoStrips) {
  // Two coincident strips of two quadrangles sharing no node.
  auto [b1, t1] = strip({0, 1, 2}, 0, 1);
  auto [b2, t2] = strip({0, 1, 2}, 0, 1);
  TIDSortedElemSet s1, s2;
  for (const KMDataMeshElem* f : all(dm, KMDataElem_Face))
    (f->get_mesh_node_index(b1[0]) >= 0 || f->get_mesh_node_index(b1[2]) >= 0 ? s1 : s2).insert(f);
  ASSERT_EQ(s1.size(), 2u);
  const std::vector<long> ids2 = {b2[0]->get_id(), b2[1]->get_id(), b2[2]->get_id(),
                                  t2[0]->get_id(), t2[1]->get_id(), t2[2]->get_id()};
  // A ball on a node of side 1 goes over to the partner node.
  ASSERT_NE(dm->add_ball_and_id(t1[2], dm->get_max_elem_id() + 1), nullptr);
  EXPECT_EQ(editor.stitch_side_elements(s1, s2, b1[0], b2[0], b1[1], b2[1]),
            KMESHMeshEditor::STITCH_OK);
  EXPECT_EQ(nodeCount(), 6);
  EXPECT_EQ(t2[2]->get_inverse_elem_count(KMDataElem_Ball), 1);
  for (long id : ids2) EXPECT_NE(dm->look_for_node(int(id)), nullptr);
  EXPECT_EQ(faceCount(), 4);  // side 1 rebuilt on the nodes of side 2
  for (const KMDataMeshElem* f : all(dm, KMDataElem_Face)) EXPECT_GT(signedArea(f), 0.0);
}

TEST_F(SewFixture, SewingQuadraticSideElements) {
  // Two coincident strips of two 8-node quadrangles, started on a side between corners or on
  // the half side from a corner to its medium node.
  for (bool half : {false, true}) {
    SCOPED_TRACE(half);
    std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true)};
    KMESHDataMesh* d = m->get_data_mesh();
    KMESHMeshEditor ed(m.get());
    struct Strip {
      Nodes b, t, mb, mt, mv;  // corners below and above, medium nodes below, above, upright
      TIDSortedElemSet faces;
    } strips[2];
    for (Strip& st : strips) {
      for (int i = 0; i < 3; ++i) st.b.push_back(d->add_node(i, 0, 0));
      for (int i = 0; i < 3; ++i) st.t.push_back(d->add_node(i, 1, 0));
      for (int i = 0; i < 2; ++i) st.mb.push_back(d->add_node(i + 0.5, 0, 0));
      for (int i = 0; i < 2; ++i) st.mt.push_back(d->add_node(i + 0.5, 1, 0));
      for (int i = 0; i < 3; ++i) st.mv.push_back(d->add_node(i, 0.5, 0));
      for (int i = 0; i < 2; ++i)
        st.faces.insert(d->add_face(st.b[i], st.b[i + 1], st.t[i + 1], st.t[i], st.mb[i],
                                    st.mv[i + 1], st.mt[i], st.mv[i]));
    }
    const Strip &s1 = strips[0], &s2 = strips[1];
    TIDSortedElemSet e1 = s1.faces, e2 = s2.faces;
    const KMDataMeshNode* second1 = half ? s1.mb[0] : s1.b[1];
    const KMDataMeshNode* second2 = half ? s2.mb[0] : s2.b[1];
    ASSERT_EQ(ed.stitch_side_elements(e1, e2, s1.b[0], s2.b[0], second1, second2),
              KMESHMeshEditor::STITCH_OK);
    EXPECT_EQ(d->get_number_of_nodes(), 13);
    EXPECT_EQ(d->get_number_of_faces(), 4);
    // Every face lies on the second strip's nodes, each node in its own place.
    for (const KMDataMeshElem* f : all(d, KMDataElem_Face)) {
      ASSERT_EQ(f->get_number_of_nodes(), 8);
      for (const KMDataMeshNode* n : nodesOf(f)) EXPECT_NE(d->look_for_node(int(n->get_id())), nullptr);
      EXPECT_TRUE(f->is_middle_node(f->get_mesh_node(4)));
      EXPECT_NEAR(f->get_mesh_node(4)->X(), (f->get_mesh_node(0)->X() + f->get_mesh_node(1)->X()) / 2, 1e-12);
      EXPECT_NEAR(f->get_mesh_node(6)->Y(), 1.0, 1e-12);
    }
  }
}

TEST_F(SewFixture, SewingSideElementsFailures) {
  auto [qb, qt] = strip({0, 1, 2}, 0, 1);
  Nodes tb{node(0, 0, 1), node(1, 0, 1), node(2, 0, 1)}, tt{node(0, 1, 1), node(1, 1, 1), node(2, 1, 1)};
  const KMDataMeshElem* tri1 = dm->add_face(tb[0], tb[1], tt[0]);
  const KMDataMeshElem* tri2 = dm->add_face(tb[1], tt[1], tt[0]);
  auto [ob, ot] = strip({0, 1, 2}, 0, 1);
  TIDSortedElemSet quads, tris{tri1, tri2}, other, one, none;
  for (const KMDataMeshElem* f : all(dm, KMDataElem_Face)) {
    if (f->get_mesh_node_index(qb[0]) >= 0 || f->get_mesh_node_index(qb[2]) >= 0) quads.insert(f);
    if (f->get_mesh_node_index(ob[0]) >= 0 || f->get_mesh_node_index(ob[2]) >= 0) other.insert(f);
  }
  one.insert(*quads.begin());
  const KMDataMeshNode* lone = node(9, 9);
  const int nodes = nodeCount(), faces = faceCount();
  struct Case {
    TIDSortedElemSet *a, *b;
    const KMDataMeshNode *f1, *f2, *s1, *s2;
    int result;
  };
  const Case cases[] = {
      {&quads, &one, qb[0], ob[0], qb[1], ob[1], KMESHMeshEditor::STITCH_SIZES_DIFFER},
      {&none, &none, qb[0], ob[0], qb[1], ob[1], KMESHMeshEditor::STITCH_BAD_SIDE1},
      {&quads, &other, qb[0], ob[0], lone, ob[1], KMESHMeshEditor::STITCH_BAD_SIDE1},
      {&quads, &other, qb[0], ob[0], qb[1], lone, KMESHMeshEditor::STITCH_BAD_SIDE2},
      {&quads, &tris, qb[0], tb[0], qb[1], tb[1], KMESHMeshEditor::STITCH_TOPOLOGY_DIFFERS},
      // Side 1 has a face on its first link, side 2 none.
      {&quads, &other, qb[0], ob[0], qb[1], ot[2], KMESHMeshEditor::STITCH_BAD_SIDE2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(editor.stitch_side_elements(*c.a, *c.b, c.f1, c.f2, c.s1, c.s2), c.result);
    EXPECT_EQ(nodeCount(), nodes);
    EXPECT_EQ(faceCount(), faces);
  }
}

TEST_F(SewFixture, SewingVolumeSidesLeavesOneConformingBlock) {
  // Two hexahedra one above the other, with separate nodes on the touching faces.
  std::vector<const KMDataMeshElem*> lower = block(1, 1, 1, 0.0);
  std::vector<const KMDataMeshElem*> upper = block(1, 1, 1, 1.0);
  TIDSortedElemSet s1{upper[0]}, s2{lower[0]};
  const KMDataMeshNode* u0 = upper[0]->get_mesh_node(0);
  const KMDataMeshNode* u1 = upper[0]->get_mesh_node(1);
  const KMDataMeshNode* l0 = lower[0]->get_mesh_node(4);
  const KMDataMeshNode* l1 = lower[0]->get_mesh_node(5);
  EXPECT_EQ(editor.stitch_side_elements(s1, s2, u0, l0, u1, l1), KMESHMeshEditor::STITCH_OK);
  EXPECT_EQ(nodeCount(), 12);
  EXPECT_EQ(faceCount(), 0);  // the faces made to match the sides are gone
  ASSERT_EQ(dm->get_volumes_count(), 2);
  EXPECT_NEAR(volumeSum(dm), 2.0, 1e-12);
  // The touching faces are now one interior face.
  KMDataCellUtility tool;
  int border = 0;
  for (const KMDataMeshElem* v : all(dm, KMDataElem_Volume)) {
    tool.set_cell(v, true);
    for (int f = 0; f < tool.get_number_of_faces(); ++f) border += tool.is_border_face(f);
  }
  EXPECT_EQ(border, 10);
  EXPECT_EQ(EditorTest::soundness(dm), "");
}

// VTK's surface of the written mesh's volumes alone: its cell count and its boundary and
// non-manifold edges.
std::string vtkVolumeSurface(KMESHDataMesh* dm, const std::string& name) {
  const std::string file = DriverTest::scratch("editor-sew", name);
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(file);
  writer.set_mesh(dm);
  if (writer.Execute(false) != TRANSFER_OK) return "not written";
  const char* const script = R"(
import sys, vtk
r = vtk.vtkXMLUnstructuredGridReader(); r.SetFileName(sys.argv[1]); r.Update()
g = r.GetOutput()
cells = vtk.vtkUnstructuredGrid(); cells.SetPoints(g.GetPoints())
for i in range(g.GetNumberOfCells()):
    c = g.GetCell(i)
    if c.GetCellDimension() == 3: cells.InsertNextCell(c.GetCellType(), c.GetPointIds())
s = vtk.vtkDataSetSurfaceFilter(); s.SetInputData(cells); s.Update()
f = vtk.vtkFeatureEdges(); f.SetInputData(s.GetOutput())
f.BoundaryEdgesOn(); f.NonManifoldEdgesOn(); f.FeatureEdgesOff(); f.ManifoldEdgesOff(); f.Update()
print(s.GetOutput().GetNumberOfCells(), f.GetOutput().GetNumberOfCells())
)";
  const DriverTest::Run r = DriverTest::run({KORVAN_PYTHON3, "-c", script, file});
  if (!r.ok) return "vtk failed: " + r.err;
  std::string out = r.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Two blocks of n x n x n hexahedra, [0, 1]^3 and [1, 2] x [0, 1]^2, each on nodes of its own,
// sewn where they touch, the sides given as the layers of hexahedra along x = 1 or as
// quadrangles on x = 1: one block of (2n + 1)(n + 1)^2 nodes whose free faces are the 10 n^2
// of the union's boundary (VTK's surface of the volumes, closed). A side of another size, or
// whose second node is not on it, is refused and the mesh is left as it was.
TEST_F(SewFixture, SewingTwoBlocksAlongTheirTouchingFacesLeavesTheUnion) {
  for (const bool asVolumes : {true, false})
    for (const int n : {2, 3}) {
      SCOPED_TRACE(std::string(asVolumes ? "volume" : "face") + " sides, n = " + std::to_string(n));
      std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true)};
      KMESHDataMesh* d = m->get_data_mesh();
      KMESHMeshEditor ed(m.get());
      typedef std::map<std::array<int, 3>, const KMDataMeshNode*> Grid;
      auto block = [&](double x0, int layer, TIDSortedElemSet& side, Grid& at) {
        auto N = [&](int i, int j, int k) {
          const KMDataMeshNode*& p = at[{i, j, k}];
          if (!p) p = d->add_node(x0 + double(i) / n, double(j) / n, double(k) / n);
          return p;
        };
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
              const KMDataMeshElem* h = d->add_volume_by_nodes({N(i, j, k), N(i, j + 1, k), N(i + 1, j + 1, k),
                                                                N(i + 1, j, k), N(i, j, k + 1), N(i, j + 1, k + 1),
                                                                N(i + 1, j + 1, k + 1), N(i + 1, j, k + 1)});
              if (asVolumes && i == layer) side.insert(h);
            }
      };
      TIDSortedElemSet side1, side2;
      Grid a, b;
      block(0, n - 1, side1, a);
      block(1, 0, side2, b);
      if (!asVolumes)
        for (int j = 0; j < n; ++j)
          for (int k = 0; k < n; ++k) {
            side1.insert(d->add_face(a[{n, j, k}], a[{n, j + 1, k}], a[{n, j + 1, k + 1}], a[{n, j, k + 1}]));
            side2.insert(d->add_face(b[{0, j, k}], b[{0, j, k + 1}], b[{0, j + 1, k + 1}], b[{0, j + 1, k}]));
          }
      const KMDataMeshNode *a0 = a[{n, 0, 0}], *a1 = a[{n, 1, 0}], *b0 = b[{0, 0, 0}], *b1 = b[{0, 1, 0}];

      // Refusals first: nothing may change.
      const int nodes = d->get_number_of_nodes(), faces = d->get_number_of_faces();
      double coordinateSum = 0;
      for (KMDataNodeIteratorPtr it = d->get_nodes_iterator(); it->more();) {
        const KMDataMeshNode* x = it->next();
        coordinateSum += x->X() + 3 * x->Y() + 7 * x->Z();
      }
      TIDSortedElemSet smaller(side2);
      smaller.erase(std::prev(smaller.end()));
      EXPECT_EQ(ed.stitch_side_elements(side1, smaller, a0, b0, a1, b1), KMESHMeshEditor::STITCH_SIZES_DIFFER);
      EXPECT_EQ(ed.stitch_side_elements(side1, side2, a0, b0, a1, b[{1, 1, 1}]), KMESHMeshEditor::STITCH_BAD_SIDE2);
      EXPECT_EQ(d->get_number_of_nodes(), nodes);
      EXPECT_EQ(d->get_number_of_faces(), faces);
      EXPECT_EQ(d->get_volumes_count(), 2 * n * n * n);
      double after = 0;
      for (KMDataNodeIteratorPtr it = d->get_nodes_iterator(); it->more();) {
        const KMDataMeshNode* x = it->next();
        after += x->X() + 3 * x->Y() + 7 * x->Z();
      }
      EXPECT_EQ(after, coordinateSum);

      ASSERT_EQ(ed.stitch_side_elements(side1, side2, a0, b0, a1, b1), KMESHMeshEditor::STITCH_OK);
      EXPECT_EQ(d->get_number_of_nodes(), (2 * n + 1) * (n + 1) * (n + 1));
      EXPECT_EQ(d->get_volumes_count(), 2 * n * n * n);
      // Side 1's quadrangles now lie on side 2's nodes, over its own; volume sides leave none.
      EXPECT_EQ(d->get_number_of_faces(), asVolumes ? 0 : 2 * n * n);
      EXPECT_NEAR(volumeSum(d), 2.0, 1e-12);
      KMDataCellUtility tool;
      int border = 0;
      for (const KMDataMeshElem* v : all(d, KMDataElem_Volume)) {
        tool.set_cell(v, true);
        for (int f = 0; f < tool.get_number_of_faces(); ++f) border += tool.is_border_face(f);
      }
      EXPECT_EQ(border, 10 * n * n);
      EXPECT_EQ(vtkVolumeSurface(d, "two-blocks-" + std::to_string(asVolumes) + std::to_string(n) + ".vtu"),
                std::to_string(10 * n * n) + " 0");
      EXPECT_EQ(EditorTest::soundness(d, asVolumes), "");
    }
}

TEST_F(SewFixture, MatchingTwoFaceSets) {
  auto [b1, t1] = strip({0, 1, 2}, 0, 1);
  auto [b2, t2] = strip({0, 1, 2}, 0, 1);
  std::set<const KMDataMeshElem*> f1, f2;
  for (const KMDataMeshElem* f : all(dm, KMDataElem_Face))
    (f->get_mesh_node_index(b1[0]) >= 0 || f->get_mesh_node_index(b1[2]) >= 0 ? f1 : f2).insert(f);
  KMESHMeshEditor::TNodeNodeMap map;
  EXPECT_EQ(editor.query_nodes_with_conditions(f1, f2, b1[0], b2[0], b1[1], b2[1], map),
            KMESHMeshEditor::STITCH_OK);
  EXPECT_TRUE(f1.empty());
  EXPECT_TRUE(f2.empty());
  ASSERT_EQ(map.size(), 6u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(map[b1[i]], b2[i]);
    EXPECT_EQ(map[t1[i]], t2[i]);
  }
  EXPECT_EQ(nodeCount(), 12);
}
