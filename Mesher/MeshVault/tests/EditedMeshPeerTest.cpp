// A data mesh edited the ways the meshing layer and the editor edit it (a node removed with what
// uses it, its identifier and the freed element identifiers handed out again, an element taken
// out and its cell filled with others, nodes of an element replaced, a group that loses members
// and takes new ones) is written through the Gmsh writer and read back by gmsh itself: every
// node under its identifier at its coordinates, every element on the nodes we hold in
// ascending identifier order, the group with exactly our members, and every cell forward,
// the cells together filling the box.

#include "../DriverISTR/tests/SolverMeshTestSupport.h"
#include "../Driver/tests/DriverTestPrimary.h"
#include "../Driver/tests/DriverTestSupport.h"

#include "DriverGmshDataWriteMesh.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "DriverVTKUnstructuredGrid_Write.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

const int kNx = 3, kNy = 2, kNz = 2;

int nodeId(int i, int j, int k) { return 1 + i + (kNx + 1) * (j + (kNy + 1) * k); }

// The forward hexahedron of cell (i, j, k) in the data mesh's order: bottom clockwise seen from
// above, then the top above it.
std::vector<int> hexOf(int i, int j, int k) {
  const int c[8] = {nodeId(i, j, k),         nodeId(i + 1, j, k),         nodeId(i + 1, j + 1, k),
                    nodeId(i, j + 1, k),     nodeId(i, j, k + 1),         nodeId(i + 1, j, k + 1),
                    nodeId(i + 1, j + 1, k + 1), nodeId(i, j + 1, k + 1)};
  return {c[0], c[3], c[2], c[1], c[4], c[7], c[6], c[5]};
}

const KMDataVolume* addHex(KMESHDataMesh& m, const std::vector<int>& n) {
  std::vector<const KMDataMeshNode*> p;
  for (int id : n) p.push_back(m.look_for_node(id));
  return m.add_volume(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

const KMDataFace* addBottom(KMESHDataMesh& m, int i, int j) {
  return m.add_face(m.look_for_node(nodeId(i, j, 0)), m.look_for_node(nodeId(i + 1, j, 0)),
                    m.look_for_node(nodeId(i + 1, j + 1, 0)), m.look_for_node(nodeId(i, j + 1, 0)));
}

// gmsh's own view of the file: nodes, elements (file number, dimension, node tags, signed
// volume of a solid from its corners in gmsh's order) and the members of each physical group.
const char* kGmshView = R"PY(
import sys, gmsh

def tet(a, b, c, d):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    w = [d[i] - a[i] for i in range(3)]
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])
            + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0

gmsh.initialize(readConfigFiles=False)
gmsh.option.setNumber('General.Terminal', 0)
gmsh.open(sys.argv[1])
tags, xyz, _ = gmsh.model.mesh.getNodes()
at = {}
for i, t in enumerate(tags):
    p = [float(xyz[3 * i + j]) for j in range(3)]
    at[int(t)] = p
    print('node|%d|%r|%r|%r' % (int(t), p[0], p[1], p[2]))
types, etags, enodes = gmsh.model.mesh.getElements()
for t, tg, nn in zip(types, etags, enodes):
    name, dim, order, count, _, _ = gmsh.model.mesh.getElementProperties(t)
    for k, e in enumerate(tg):
        n = [int(x) for x in nn[k * count:(k + 1) * count]]
        v = 0.0
        if int(t) == 4:
            v = tet(*[at[x] for x in n])
        elif int(t) == 5:
            p = [at[x] for x in n]
            v = sum(tet(p[a], p[b], p[c], p[d]) for a, b, c, d in
                    [(0, 1, 2, 6), (0, 2, 3, 6), (0, 3, 7, 6), (0, 7, 4, 6), (0, 4, 5, 6), (0, 5, 1, 6)])
        print('elem|%d|%d|%s|%r' % (int(e), dim, ','.join(str(x) for x in n), v))
for dim, ptag in gmsh.model.getPhysicalGroups():
    name = gmsh.model.getPhysicalName(dim, ptag)
    members = []
    for ent in gmsh.model.getEntitiesForPhysicalGroup(dim, ptag):
        _, tg, _ = gmsh.model.mesh.getElements(dim, ent)
        for block in tg:
            members += [int(x) for x in block]
    print('group|%s|%d|%s' % (name, ptag, ','.join(str(x) for x in sorted(members))))
gmsh.finalize()
)PY";

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> f;
  std::string x;
  std::istringstream s(line);
  while (std::getline(s, x, '|')) f.push_back(x);
  return f;
}

std::set<int> idSet(const std::string& list) {
  std::set<int> r;
  std::string x;
  std::istringstream s(list);
  while (std::getline(s, x, ','))
    if (!x.empty()) r.insert(std::stoi(x));
  return r;
}

// Our own view of the mesh (every node, every element in ascending identifier with its node
// set, the group's members, the forward volumes adding up to `volume`) against gmsh's reading of
// the Gmsh writer's file and VTK's reading of the VTU writer's.
void expectPeersSeeOurMesh(KMESHDataMesh& mesh, KMESHDataGroup& bottom, double volume, const std::string& tag) {
  SCOPED_TRACE(tag);
  DriverTest::makePrimary(mesh);
  std::map<int, std::vector<double>> ourNodes;
  for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    ourNodes[int(n->get_id())] = {n->X(), n->Y(), n->Z()};
  }
  std::map<int, const KMDataMeshElem*> ourElements;
  int cells = 0;
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    ourElements[int(e->get_id())] = e;
    cells += e->get_element_type() == KMDataElem_Volume;
  }
  double ownTotal = 0;
  for (const auto& [id, e] : ourElements)
    if (e->get_element_type() == KMDataElem_Volume) {
      const double v = DriverTest::measureOf(e);
      EXPECT_GT(v, 0) << "element " << id;
      ownTotal += v;
    }
  EXPECT_NEAR(ownTotal, volume, 1e-12);

  const std::string msh = DriverTest::scratch("edited-mesh-peer", tag + ".msh");
  DriverGmshDataWriteMesh w;
  w.set_file_name(msh);
  w.set_mesh(&mesh);
  w.add_mesh_bc_group(&bottom);
  ASSERT_EQ(w.Execute(false), TRANSFER_OK) << w.get_mesh_error()->comment;
  bool ok = false;
  const std::string out = SolverMeshTest::python(kGmshView, {msh}, ok);
  ASSERT_TRUE(ok) << out;

  std::map<int, std::vector<double>> peerNodes;
  std::vector<std::pair<std::set<int>, double>> peerElements;  // by file number, from 1
  std::map<std::string, std::set<int>> peerGroups;
  for (const std::string& line : SolverMeshTest::lines(out)) {
    const std::vector<std::string> f = fields(line);
    if (f[0] == "node" && f.size() == 5)
      peerNodes[std::stoi(f[1])] = {std::stod(f[2]), std::stod(f[3]), std::stod(f[4])};
    if (f[0] == "elem" && f.size() == 5) {
      const std::size_t number = std::size_t(std::stoi(f[1]));
      if (peerElements.size() < number) peerElements.resize(number);
      peerElements[number - 1] = {idSet(f[3]), std::stod(f[4])};
    }
    if (f[0] == "group" && f.size() == 4) peerGroups[f[1]] = idSet(f[3]);
  }
  // gmsh keeps, of the nodes of an MSH 2.2 file, those that an element uses.
  std::map<int, std::vector<double>> usedNodes;
  for (const auto& [id, e] : ourElements)
    for (int k = 0; k < e->get_number_of_nodes(); ++k) {
      const int n = int(e->get_mesh_node(k)->get_id());
      usedNodes[n] = ourNodes.at(n);
    }
  EXPECT_EQ(peerNodes, usedNodes);
  ASSERT_EQ(peerElements.size(), ourElements.size());
  std::set<int> ourBottom;  // by file number
  double peerTotal = 0;
  int number = 0;
  for (const auto& [id, e] : ourElements) {
    const auto& [nodes, v] = peerElements[std::size_t(number++)];
    std::set<int> ours;
    for (int k = 0; k < e->get_number_of_nodes(); ++k) ours.insert(int(e->get_mesh_node(k)->get_id()));
    EXPECT_EQ(nodes, ours) << "element " << id;
    if (e->get_element_type() == KMDataElem_Volume) {
      EXPECT_GT(v, 0) << "element " << id;
      peerTotal += v;
    }
    if (bottom.contain_elem(e)) ourBottom.insert(number);
  }
  EXPECT_NEAR(peerTotal, volume, 1e-12);
  EXPECT_EQ(ourBottom.size(), std::size_t(bottom.get_size()));
  ASSERT_EQ(peerGroups.count("Bottom"), 1u) << out;
  EXPECT_EQ(peerGroups["Bottom"], ourBottom);

  // VTK: as many points as nodes, our cells, each forward, filling what is left of the box.
  const std::string vtu = DriverTest::scratch("edited-mesh-peer", tag + ".vtu");
  DriverVTKUnstructuredGrid_Write v;
  v.set_file_name(vtu);
  v.set_mesh(&mesh);
  ASSERT_EQ(v.Execute(false), TRANSFER_OK) << v.get_mesh_error()->comment;
  const DriverTest::Run r = DriverTest::peer({"vtk", vtu});
  ASSERT_TRUE(r.ok) << r.err;
  int points = 0;
  for (const std::string& line : SolverMeshTest::lines(r.out)) points += line.rfind("node|", 0) == 0;
  EXPECT_EQ(points, int(ourNodes.size()));
  double vtkTotal = 0;
  int vtkCells = 0;
  for (const DriverTest::PeerElement& e : DriverTest::parsePeerElements(r.out))
    if (e.dim == 3) {
      ++vtkCells;
      EXPECT_GT(e.measure, 0) << e.name;
      vtkTotal += e.measure;
    }
  EXPECT_EQ(vtkCells, cells);
  EXPECT_NEAR(vtkTotal, volume, 1e-12);
}

}  // namespace

TEST(MeshVaultEditedMeshPeer, GmshReadsIdentifiersGroupsAndForwardCellsAfterEdits) {
  KMESHDataMesh mesh(1, false);
  mesh.set_dimension(3);
  for (int k = 0; k <= kNz; ++k)
    for (int j = 0; j <= kNy; ++j)
      for (int i = 0; i <= kNx; ++i) ASSERT_EQ(mesh.add_node(i, 0.5 * j, 0.25 * k)->get_id(), nodeId(i, j, k));
  for (int k = 0; k < kNz; ++k)
    for (int j = 0; j < kNy; ++j)
      for (int i = 0; i < kNx; ++i) ASSERT_NE(addHex(mesh, hexOf(i, j, k)), nullptr);
  KMESHDataGroup bottom(5, &mesh, KMDataElem_Face);
  bottom.set_internal_name("Bottom");
  bottom.set_group_type(GUIGroupBoundary);
  mesh.add_group(&bottom);
  for (int j = 0; j < kNy; ++j)
    for (int i = 0; i < kNx; ++i) ASSERT_TRUE(bottom.add_id(int(addBottom(mesh, i, j)->get_id())));
  ASSERT_EQ(mesh.get_volumes_count(), kNx * kNy * kNz);
  ASSERT_EQ(bottom.get_size(), kNx * kNy);

  // The bottom node inside: four hexahedra and four bottom faces use it and go with it.
  const int inner = nodeId(1, 1, 0);
  ASSERT_TRUE(mesh.delete_node(mesh.look_for_node(inner)));
  EXPECT_EQ(mesh.look_for_node(inner), nullptr);
  EXPECT_EQ(mesh.get_volumes_count(), kNx * kNy * kNz - 4);
  EXPECT_EQ(bottom.get_size(), kNx * kNy - 4);
  std::set<int> freed;
  for (int id = 1; id <= kNx * kNy * kNz + kNx * kNy; ++id)
    if (!mesh.look_for_element(id)) freed.insert(id);
  ASSERT_EQ(freed.size(), 8u);

  // The node comes back under its identifier, the cells and faces under the freed ones,
  // smallest first.
  ASSERT_EQ(mesh.add_node(1, 0.5, 0)->get_id(), inner);
  std::vector<int> reused;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) reused.push_back(int(addHex(mesh, hexOf(i, j, 0))->get_id()));
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const KMDataFace* f = addBottom(mesh, i, j);
      reused.push_back(int(f->get_id()));
      ASSERT_TRUE(bottom.add_id(int(f->get_id())));
    }
  EXPECT_EQ(std::set<int>(reused.begin(), reused.end()), freed);
  EXPECT_TRUE(std::is_sorted(reused.begin(), reused.end()));

  // One cell becomes five tetrahedra: the first takes the hexahedron's identifier.
  const std::vector<int> h = hexOf(2, 1, 1);
  const KMDataMeshElem* gone = nullptr;
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) {
    const KMDataVolume* v = it->next();
    if (v->get_mesh_node(0)->get_id() == h[0] && v->get_mesh_node(6)->get_id() == h[6]) gone = v;
  }
  ASSERT_NE(gone, nullptr);
  const int goneId = int(gone->get_id());
  ASSERT_TRUE(mesh.delete_element(gone));
  // The five tetrahedra of the cell, right-handed on its corners counter-clockwise from above;
  // the data mesh's forward tetrahedron is their mirror (second and third corner swapped).
  const int c[8] = {h[0], h[3], h[2], h[1], h[4], h[7], h[6], h[5]};
  const int tets[5][4] = {{0, 1, 3, 4}, {1, 2, 3, 6}, {1, 4, 5, 6}, {3, 6, 7, 4}, {1, 3, 4, 6}};
  for (int t = 0; t < 5; ++t) {
    const KMDataVolume* v = mesh.add_volume(mesh.look_for_node(c[tets[t][0]]), mesh.look_for_node(c[tets[t][2]]),
                                            mesh.look_for_node(c[tets[t][1]]), mesh.look_for_node(c[tets[t][3]]));
    ASSERT_NE(v, nullptr);
    if (t == 0) {
      EXPECT_EQ(v->get_id(), goneId);
    }
  }

  // The nodes of a hexahedron turned a quarter about the vertical: the same cell.
  {
    const std::vector<int> q = hexOf(0, 0, 1);
    const KMDataMeshElem* hex = nullptr;
    for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) {
      const KMDataVolume* v = it->next();
      if (v->get_number_of_nodes() == 8 && v->get_mesh_node(0)->get_id() == q[0] &&
          v->get_mesh_node(6)->get_id() == q[6])
        hex = v;
    }
    ASSERT_NE(hex, nullptr);
    const int turn[8] = {1, 2, 3, 0, 5, 6, 7, 4};
    const KMDataMeshNode* n[8];
    for (int k = 0; k < 8; ++k) n[k] = mesh.look_for_node(q[std::size_t(turn[k])]);
    ASSERT_TRUE(mesh.modify_elem_nodes(hex, n, 8));
  }

  expectPeersSeeOurMesh(mesh, bottom, 1.5, "refilled");

  // A hole in the identifiers: a corner node goes with its cell and its bottom face; a free node
  // added then takes its identifier and goes too, alone; a free node added after it stays.
  const int cornerId = nodeId(kNx, kNy, 0);
  ASSERT_TRUE(mesh.delete_node(mesh.look_for_node(cornerId)));
  const KMDataMeshNode* loose = mesh.add_node(9, 9, 9);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->get_id(), cornerId);
  const KMDataMeshNode* kept = mesh.add_node(-1, -1, -1);
  ASSERT_TRUE(mesh.delete_node(loose));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(bottom.get_size(), kNx * kNy - 1);
  expectPeersSeeOurMesh(mesh, bottom, 1.5 - 0.125, "holes");
}
