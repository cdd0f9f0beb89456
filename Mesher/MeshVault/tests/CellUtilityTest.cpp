#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <tuple>

#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataVolumeByNodes.h"
#include "KMDataVolumePolyByNodes.h"
#include "MeshVaultFixtures.h"

using namespace MeshVaultTest;

namespace {

// A 12-node volume of the node-based class, standing for a hexagonal prism.
struct HexPrism : KMDataVolumeByNodes {
  explicit HexPrism(const std::vector<const KMDataMeshNode*>& n)
      : KMDataVolumeByNodes(n[0], n[1], n[2], n[3]) {
    setNodes(n.data(), 12);
  }
  int get_number_of_faces() const override { return 8; }
};

P centreOf(const std::vector<const KMDataMeshNode*>& nodes) {
  P c{0, 0, 0};
  for (const KMDataMeshNode* n : nodes) {
    c[0] += n->X() / double(nodes.size());
    c[1] += n->Y() / double(nodes.size());
    c[2] += n->Z() / double(nodes.size());
  }
  return c;
}

// Every face of the bound volume points away from the volume's centre.
void expectOutwardFaces(const KMDataCellUtility& tool, const std::string& what) {
  double cx, cy, cz;
  ASSERT_TRUE(tool.get_volume_centor(cx, cy, cz));
  for (int f = 0; f < tool.get_number_of_faces(); ++f) {
    double nx, ny, nz, fx, fy, fz;
    ASSERT_TRUE(tool.get_face_normal(f, nx, ny, nz)) << what << " face " << f;
    ASSERT_TRUE(tool.get_face_geom_centor(f, fx, fy, fz));
    EXPECT_GT(nx * (fx - cx) + ny * (fy - cy) + nz * (fz - cz), 0.0) << what << " face " << f;
  }
}

int coupledPairs(const KMDataCellUtility& tool, bool ignoreMedium) {
  int n = 0;
  for (int i = 0; i < tool.get_number_of_nodes(); ++i)
    for (int j = i + 1; j < tool.get_number_of_nodes(); ++j)
      n += tool.is_coupled(i, j, ignoreMedium);
  return n;
}

}  // namespace

// Every kind, given forward and mirrored: signed size, outward faces, adjacency, opposite
// faces and the reversal that makes the mirrored one forward.
TEST(MeshVaultCellUtility, EveryKindForwardAndMirrored) {
  for (const RefVolume& ref : referenceVolumes()) {
    for (bool mirrored : {false, true}) {
      SCOPED_TRACE(ref.name + (mirrored ? " mirrored" : " forward"));
      KMDataMeshHub mesh;
      const std::vector<const KMDataMeshNode*> nodes = addNodes(
          mesh, ref.points, mirrored ? mirrorOrder(ref.points.size()) : std::vector<int>());
      // No adder makes hexagonal prisms; the tool knows them from any 12-node volume.
      std::unique_ptr<HexPrism> prism;
      const KMDataVolume* vol = nullptr;
      if (nodes.size() == 12) {
        prism.reset(new HexPrism(nodes));
        vol = prism.get();
      } else {
        vol = mesh.add_volume_by_nodes(nodes);
      }
      ASSERT_NE(vol, nullptr);
      KMDataCellUtility tool(vol, true);
      ASSERT_EQ(tool.get_element(), vol);
      EXPECT_EQ(tool.is_forward(), !mirrored);
      EXPECT_EQ(tool.get_number_of_faces(), ref.faces);
      EXPECT_NEAR(tool.get_volume_size(), mirrored ? -ref.volume : ref.volume, 1e-12);
      expectOutwardFaces(tool, ref.name);

      // Adjacency: the corner pairs joined by edges; with medium nodes, each corner links
      // to the medium nodes of its own edges.
      if (vol->is_quadratic_element()) {
        EXPECT_EQ(coupledPairs(tool, false), 2 * ref.edges);
        int cornerPairs = 0;
        for (int i = 0; i < ref.corners; ++i)
          for (int j = i + 1; j < ref.corners; ++j) cornerPairs += tool.is_coupled(i, j, true);
        EXPECT_EQ(cornerPairs, ref.edges);
        EXPECT_FALSE(tool.is_coupled(ref.corners, ref.corners + 1, true));  // two medium nodes
      } else {
        EXPECT_EQ(coupledPairs(tool, false), ref.edges);
      }

      // Opposite faces share no node.
      int opposites = 0;
      for (int f = 0; f < ref.faces; ++f) {
        const int o = tool.get_opposite_face_index(f);
        if (o < 0) continue;
        ++opposites;
        EXPECT_EQ(tool.get_opposite_face_index(o), f);
        std::set<const KMDataMeshNode*> a, b;
        tool.get_nodes_of_face(f, a);
        tool.get_nodes_of_face(o, b);
        for (const KMDataMeshNode* n : a) EXPECT_EQ(b.count(n), 0u);
      }
      const int expectedOpposites = ref.faces == 6     ? 6
                                    : ref.faces == 8   ? 8
                                    : ref.corners == 6 ? 2
                                                       : 0;
      EXPECT_EQ(opposites, expectedOpposites);

      // Face look-up by node set finds each face, whatever the hint.
      for (int f = 0; f < ref.faces; ++f) {
        std::set<const KMDataMeshNode*> s;
        ASSERT_TRUE(tool.get_nodes_of_face(f, s));
        EXPECT_EQ(tool.get_face_index(s, (f + 1) % ref.faces), f);
      }

      // Points: the centre is inside, a far point outside.
      double cx, cy, cz;
      tool.get_volume_centor(cx, cy, cz);
      const P c = centreOf(nodes);
      EXPECT_NEAR(cx, c[0], 1e-12);
      EXPECT_FALSE(tool.is_point_outside(cx, cy, cz, 1e-9));
      EXPECT_TRUE(tool.is_point_outside(5, 5, 5, 1e-9));

      KMDataCellUtility flipped(vol, true);
      flipped.inverse_orientation();
      EXPECT_NEAR(flipped.get_volume_size(), mirrored ? ref.volume : -ref.volume, 1e-12);
      expectOutwardFaces(flipped, ref.name + " reversed");
    }
  }
}

// Volumes stored with nodes that coincide (a wedge as a hexahedron whose face 0 is collapsed
// onto an edge or whose edges 0-4 and 1-5 are, a pentahedron whose edge 0-3 is or whose face 0
// has its corners on a line), given forward and mirrored: the turn is that of their volume,
// every face of an area points out of them and their centre is inside.
TEST(MeshVaultCellUtility, CollapsedVolumesKeepTheTurnOfTheirVolume) {
  auto collapsed = [](std::vector<P> p, const std::vector<std::pair<int, int>>& onto) {
    for (const auto& [from, to] : onto) p[std::size_t(from)] = p[std::size_t(to)];
    return p;
  };
  const std::vector<P> hexFaceOnEdge = collapsed(hexCorners(), {{1, 0}, {2, 3}});
  const std::vector<P> pentaLine = [] {
    std::vector<P> p = pentaCorners();
    p[1] = {0.5, 0, 0};  // between nodes 0 and 2
    return p;
  }();
  struct Case {
    const char* what;
    std::vector<P> points;
  };
  const std::vector<Case> cases = {
      {"hexahedron, face 0 on an edge", hexFaceOnEdge},
      {"hexahedron, edges 0-4 and 1-5 collapsed", collapsed(hexCorners(), {{4, 0}, {5, 1}})},
      {"pentahedron, edge 0-3 collapsed", collapsed(pentaCorners(), {{3, 0}})},
      {"pentahedron, face 0 on a line", pentaLine},
      {"quadratic hexahedron, face 0 on an edge", withMediums(hexFaceOnEdge, hexEdges())},
  };
  for (const Case& c : cases) {
    for (bool mirrored : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (mirrored ? ", mirrored" : ""));
      KMDataMeshHub mesh;
      const auto nodes =
          addNodes(mesh, c.points, mirrored ? mirrorOrder(c.points.size()) : std::vector<int>());
      const KMDataVolume* v = mesh.add_volume_by_nodes(nodes);
      ASSERT_NE(v, nullptr);
      KMDataCellUtility tool(v);
      const double size = tool.get_volume_size();
      ASSERT_GT(std::fabs(size), 0.1);
      EXPECT_EQ(size > 0, !mirrored);
      EXPECT_EQ(tool.is_forward(), !mirrored);
      double cx, cy, cz;
      ASSERT_TRUE(tool.get_volume_centor(cx, cy, cz));
      for (int f = 0; f < tool.get_number_of_faces(); ++f) {
        double nx, ny, nz, fx, fy, fz;
        if (!tool.get_face_normal(f, nx, ny, nz)) continue;  // a face collapsed to a line
        ASSERT_TRUE(tool.get_face_geom_centor(f, fx, fy, fz));
        EXPECT_GT(nx * (fx - cx) + ny * (fy - cy) + nz * (fz - cz), 0.0) << "face " << f;
      }
      EXPECT_FALSE(tool.is_point_outside(cx, cy, cz, 1e-9));
    }
  }
}

TEST(MeshVaultCellUtility, DocumentedTetrahedronIsReversed) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  const KMDataVolume* v = mesh.add_volume(n[0], n[1], n[2], n[3]);
  KMDataCellUtility tool(v);
  EXPECT_FALSE(tool.is_forward());
  EXPECT_NEAR(tool.get_volume_size(), -1.0 / 6.0, 1e-15);
  const int* row = tool.get_facenodes_indices(0);
  EXPECT_EQ(std::vector<int>(row, row + 4), (std::vector<int>{0, 2, 1, 0}));
  tool.inverse_orientation();
  EXPECT_NEAR(tool.get_volume_size(), 1.0 / 6.0, 1e-15);
  expectOutwardFaces(tool, "tetrahedron");
}

TEST(MeshVaultCellUtility, TriquadraticFacesWithAndWithoutCentres) {
  KMDataMeshHub mesh;
  const auto nodes = addNodes(mesh, hex27());
  const KMDataVolume* v = mesh.add_volume_by_nodes(nodes);
  ASSERT_NE(v, nullptr);
  KMDataCellUtility ignoring(v, true);
  EXPECT_EQ(ignoring.get_facenodes_count(0), 8);
  KMDataCellUtility full(v, false);
  EXPECT_EQ(full.get_facenodes_count(0), 9);
  const int* row = full.get_facenodes_indices(0);
  EXPECT_EQ(row[8], 20);
  EXPECT_EQ(row[9], row[0]);
  for (int f = 0; f < 6; ++f) {
    // The face centre is the mean of the face's corners.
    const KMDataMeshNode* centre = nodes[std::size_t(full.get_face_mid_node_index(f))];
    const int* r = full.get_facenodes_indices(f);
    EXPECT_EQ(nodes[std::size_t(r[8])], centre);
    double x = 0;
    for (int k = 0; k < 8; k += 2) x += nodes[std::size_t(r[k])]->X() / 4;
    EXPECT_NEAR(centre->X(), x, 1e-15) << f;
  }
  EXPECT_NEAR(full.get_volume_size(), 1.0, 1e-12);
}

TEST(MeshVaultCellUtility, StaticTablesAndOddCases) {
  EXPECT_EQ(KMDataCellUtility::get_element_type(27), KMDataCellUtility::QUADRATIC_HEXAHEDRON);
  EXPECT_EQ(KMDataCellUtility::get_element_type(7), KMDataCellUtility::UNKNOWN_VOLUME);
  EXPECT_EQ(KMDataCellUtility::get_number_of_faces(KMDataCellUtility::HEXAGONAL_PRISM), 8);
  EXPECT_EQ(KMDataCellUtility::get_number_of_faces(KMDataCellUtility::UNKNOWN_VOLUME), 0);
  EXPECT_EQ(KMDataCellUtility::get_facenodes_count(KMDataCellUtility::QUADRATIC_HEXAHEDRON, 0), 8);
  EXPECT_EQ(KMDataCellUtility::get_facenodes_indices(KMDataCellUtility::UNKNOWN_VOLUME, 0, true),
            nullptr);
  EXPECT_EQ(KMDataCellUtility::get_hex_opposite_face_index(3), 5);

  KMDataCellUtility unbound;
  EXPECT_EQ(unbound.get_ID(), 0);
  EXPECT_EQ(unbound.get_facenodes_count(0), 0);
  EXPECT_EQ(unbound.get_nodes_of_face(0), nullptr);
  double x = 7, y = 7, z = 7;
  EXPECT_FALSE(unbound.get_volume_centor(x, y, z));
  EXPECT_EQ(x, 0.0);

  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, tetCorners());
  KMDataCellUtility tool;
  EXPECT_FALSE(tool.set_cell(n[0]));  // a node is no volume
  const KMDataFace* f = mesh.add_face(n[0], n[1], n[2]);
  EXPECT_FALSE(tool.set_cell(f));
  EXPECT_EQ(tool.get_element(), nullptr);

  // A face whose first three nodes are collinear has no normal; outputs stay.
  const auto flat = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}});
  const KMDataVolume* v = mesh.add_volume(flat[0], flat[1], flat[2], flat[3]);
  ASSERT_TRUE(tool.set_cell(v));
  double nx = 9, ny = 9, nz = 9;
  EXPECT_FALSE(tool.get_face_normal(0, nx, ny, nz));
  EXPECT_EQ(nx, 9.0);
  EXPECT_FALSE(tool.set_face_index(4));
  std::set<const KMDataMeshNode*> superset = {flat[0], flat[1], flat[2], flat[3]};
  EXPECT_EQ(tool.get_face_index(superset), -1);
}

TEST(MeshVaultCellUtility, AdjacencyRulesOfThePart) {
  KMDataMeshHub mesh;
  const auto qt = addNodes(mesh, withMediums(tetCorners(), tetEdges()));
  KMDataCellUtility tool(mesh.add_volume_by_nodes(qt));
  EXPECT_FALSE(tool.is_coupled(0, 5, false));
  EXPECT_TRUE(tool.is_coupled(0, 6, false));
  EXPECT_FALSE(tool.is_coupled(0, 1, false));
  EXPECT_TRUE(tool.is_coupled(0, 1, true));
  EXPECT_TRUE(tool.is_coupled(qt[0], qt[4], false));
  EXPECT_FALSE(tool.is_coupled(2, 2, false));
  EXPECT_FALSE(tool.is_coupled(-1, 2, false));
}

// Two hexahedra share a face; each sees it as shared and names the other, and every other face
// of theirs is a border face.
TEST(MeshVaultCellUtility, BorderFacesOnTwoNeighbours) {
  for (bool quadratic : {false, true}) {
    SCOPED_TRACE(quadratic ? "quadratic" : "linear");
    KMDataMeshHub mesh;
    std::vector<P> a = quadratic ? withMediums(hexCorners(), hexEdges()) : hexCorners();
    std::vector<P> b = a;
    for (P& p : b) p[2] += 1.0;  // stacked on top: b's bottom is a's top
    std::vector<const KMDataMeshNode*> na = addNodes(mesh, a);
    std::vector<const KMDataMeshNode*> nb;
    for (std::size_t i = 0; i < b.size(); ++i) {
      // Reuse a's top nodes (4..7 and their top mediums 12..15) as b's bottom (0..3, 8..11).
      const KMDataMeshNode* shared = nullptr;
      if (i < 4) shared = na[i + 4];
      if (quadratic && i >= 8 && i < 12) shared = na[i + 4];
      nb.push_back(shared ? shared : mesh.add_node(b[i][0], b[i][1], b[i][2]));
    }
    const KMDataVolume* va = mesh.add_volume_by_nodes(na);
    const KMDataVolume* vb = mesh.add_volume_by_nodes(nb);
    ASSERT_TRUE(va && vb);
    for (const auto& [self, other, sharedFace] :
         std::vector<std::tuple<const KMDataVolume*, const KMDataVolume*, int>>{{va, vb, 1},
                                                                                {vb, va, 0}}) {
      KMDataCellUtility tool(self, true);
      for (int f = 0; f < 6; ++f) {
        const KMDataMeshElem* neighbour = reinterpret_cast<const KMDataMeshElem*>(1);
        const bool border = tool.is_border_face(f, &neighbour);
        const KMDataMeshElem* heavyNeighbour = nullptr;
        const bool heavyBorder = tool.is_border_face_heavy(f, &heavyNeighbour);
        if (f == sharedFace) {
          EXPECT_FALSE(border);
          EXPECT_EQ(neighbour, other);
          EXPECT_FALSE(heavyBorder);
          EXPECT_EQ(heavyNeighbour, other);
        } else {
          EXPECT_TRUE(border) << f;
          EXPECT_EQ(neighbour, nullptr);
          EXPECT_TRUE(heavyBorder) << f;
        }
      }
    }
  }
}

TEST(MeshVaultCellUtility, ExistingEdgesAndFacesOfAVolume) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, hexCorners());
  const KMDataVolume* v = mesh.add_volume_by_nodes(n);
  const KMDataEdge* e = mesh.add_edge(n[0], n[1]);
  mesh.add_edge(n[0], n[6]);  // a diagonal: no edge of the hexahedron
  const KMDataFace* f = mesh.add_face(n[0], n[1], n[2], n[3]);
  std::vector<const KMDataMeshElem*> found;
  KMDataCellUtility tool(v);
  EXPECT_EQ(tool.get_all_current_edges(found), 1);
  EXPECT_EQ(found[0], e);
  EXPECT_EQ(tool.get_all_current_faces(found), 1);
  EXPECT_EQ(found[0], f);

  // The volume's own iterators give the same.
  KMDataElemIteratorPtr it = v->get_edges_iterator();
  ASSERT_TRUE(it->more());
  EXPECT_EQ(it->next(), e);
  EXPECT_FALSE(it->more());

  // A quadratic tetrahedron finds the quadratic edge on one of its edges.
  const auto q = addNodes(mesh, withMediums(tetCorners(), tetEdges()));
  const KMDataVolume* qt = mesh.add_volume_by_nodes(q);
  const KMDataEdge* qe = mesh.add_edge(q[0], q[1], q[4]);
  KMDataCellUtility qtool(qt);
  EXPECT_EQ(qtool.get_all_current_edges(found), 1);
  EXPECT_EQ(found[0], qe);
}

TEST(MeshVaultCellUtility, PolyhedronFacesAndSize) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, hexCorners());
  std::vector<const KMDataMeshNode*> faceNodes;
  for (int i : hexFaceRows()) faceNodes.push_back(n[std::size_t(i)]);
  const KMDataVolume* v = mesh.add_poly_volume(faceNodes, {4, 4, 4, 4, 4, 4});
  ASSERT_NE(v, nullptr);
  KMDataCellUtility tool(v);
  EXPECT_EQ(tool.get_volume_type(), KMDataCellUtility::POLYHEDRON);
  EXPECT_EQ(tool.get_number_of_faces(), 6);
  EXPECT_NEAR(tool.get_volume_size(), 1.0, 1e-12);
  EXPECT_TRUE(tool.is_coupled(n[0], n[1], false));
  EXPECT_FALSE(tool.is_coupled(n[0], n[6], false));
  EXPECT_EQ(tool.get_opposite_face_index(0), -1);
  for (int f = 0; f < 6; ++f) EXPECT_TRUE(tool.is_external_face(f));
  tool.set_external_face_normal();
  expectOutwardFaces(tool, "polyhedron");

  // The same polyhedron given with its faces inward: outward only with external normals.
  std::vector<const KMDataMeshNode*> inward;
  const std::vector<int> rows = hexFaceRows();
  for (std::size_t f = 0; f < 6; ++f)
    for (int k = 3; k >= 0; --k) inward.push_back(n[std::size_t(rows[f * 4 + std::size_t(k)])]);
  const KMDataVolume* w = mesh.add_poly_volume(inward, {4, 4, 4, 4, 4, 4});
  KMDataCellUtility inner(w);
  EXPECT_NEAR(inner.get_volume_size(), -1.0, 1e-12);
  EXPECT_FALSE(inner.is_external_face(0));
  inner.set_external_face_normal();
  EXPECT_NEAR(inner.get_volume_size(), 1.0, 1e-12);
  expectOutwardFaces(inner, "inward polyhedron");
}

// A polyhedron far from the origin (map coordinates) has the volume of the hexahedron on the
// same corners, as near the origin.
TEST(MeshVaultCellUtility, PolyhedronSizeFarFromTheOrigin) {
  for (const P& offset : {P{0, 0, 0}, P{512345.678, 5123456.789, 321.5}}) {
    KMDataMeshHub mesh;
    std::vector<P> corners = hexCorners();
    for (P& c : corners)
      for (std::size_t k = 0; k < 3; ++k) c[k] = offset[k] + 0.37 * c[k];
    const auto n = addNodes(mesh, corners);
    std::vector<const KMDataMeshNode*> faceNodes;
    for (int i : hexFaceRows()) faceNodes.push_back(n[std::size_t(i)]);
    const KMDataVolume* poly = mesh.add_poly_volume(faceNodes, {4, 4, 4, 4, 4, 4});
    const KMDataVolume* hex = mesh.add_volume_by_nodes(n);
    ASSERT_NE(poly, nullptr);
    ASSERT_NE(hex, nullptr);
    const double expected = 0.37 * 0.37 * 0.37;
    EXPECT_NEAR(KMDataCellUtility(hex).get_volume_size(), expected, 1e-9 * expected) << offset[1];
    EXPECT_NEAR(KMDataCellUtility(poly).get_volume_size(), expected, 1e-9 * expected) << offset[1];
  }
}
