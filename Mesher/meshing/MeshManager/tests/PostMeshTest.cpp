// The FE mesh wrapper, the hub's post meshes, mesh statistics and VTK extraction.

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPolyData.h>

#include <array>
#include <cmath>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "../../../../Base/tests/TestScratch.h"
#include "FEDisplayElement.h"
#include "FEDisplayMesh.h"
#include "FEDisplayNode.h"
#include "FemMesh.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshComponents.h"
#include "MeshHub.h"
#include "MeshManagerTestSupport.h"
#include "MeshRepository.h"
#include "MeshVaultUtils.h"
#include "SAssemblyMeshHelper.h"
#include "FrontMeshInputData.h"

using namespace kvMsh;

namespace {

// The reference is to the hub's own repository, so a mesh added through it is one the hub's
// queries can find. The hub must hold a MeshRepository, because the result of the cast is
// dereferenced without a check.
MeshRepository& repositoryOf(MeshHub& hub) { return *dynamic_cast<MeshRepository*>(hub.getRepository()); }

}  // namespace

// Mesh ids are compared by difference, so the order in which a, b and copy are constructed
// matters: a FemMesh made between them would shift the expected numbers.
TEST(FemMeshWrapper, NumbersCopiesAndStatistics) {
  FemMesh a;
  FemMesh b;
  EXPECT_EQ(b.getKMesh()->get_id(), a.getKMesh()->get_id() + 1);
  KMESHDataMesh* dm = a.getKMesh()->get_data_mesh();
  // The bits of k are the corner's coordinates: k = 5 (binary 101) gives the point (1, 0, 1) with
  // id 15.
  for (int k = 0; k < 8; ++k) dm->add_node_and_id(k & 1, (k >> 1) & 1, (k >> 2) & 1, 10 + k);
  dm->add_node_and_id(0.5, 0, 0, 30);
  dm->add_node_and_id(2, 2, 2, 31);
  // A hexahedron goes round each layer, while the ids count in binary, so the last two of each
  // layer are swapped: 10, 11, 13, 12 visits (0,0), (1,0), (1,1), (0,1).
  dm->add_volume_and_id(10, 11, 13, 12, 14, 15, 17, 16, 100);
  // Node 30 at (0.5, 0, 0) is the midpoint of nodes 10 and 11 and is passed after the two ends.
  dm->add_edge_and_id(10, 11, 30, 101);
  dm->add_poly_face_and_id({10, 11, 13, 12, 31}, 102);
  dm->add_volume_and_id(17, 13, 11, 31, 103);

  FemMesh copy(a);
  EXPECT_EQ(copy.getKMesh()->get_id(), b.getKMesh()->get_id() + 1);
  const KMESHDataMesh* c = copy.getKMesh()->get_data_mesh();
  EXPECT_EQ(c->get_number_of_nodes(), 10);
  ASSERT_NE(c->look_for_element(100), nullptr);
  EXPECT_EQ(c->look_for_element(100)->get_number_of_nodes(), 8);
  ASSERT_NE(c->look_for_element(101), nullptr);
  EXPECT_EQ(copy.getElementNodes(101), (std::list<int>{10, 11, 30})) << "a quadratic edge keeps its mid-node";
  EXPECT_TRUE(c->look_for_element(101)->is_quadratic_element());
  ASSERT_NE(c->look_for_element(102), nullptr);
  EXPECT_EQ(c->look_for_element(102)->get_number_of_nodes(), 5);
  EXPECT_EQ(copy.getElementNodes(103), (std::list<int>{17, 13, 11, 31}));
  // An id without an element gives an empty list.
  EXPECT_TRUE(copy.getElementNodes(999).empty());
  EXPECT_EQ(dm->get_num_elements(), 4) << "the source is unchanged";

  const FemMesh::FemMeshInfo info = copy.getInfo();
  EXPECT_EQ(info.nodeCount, 10);
  EXPECT_EQ(info.faceCount, 1);
  EXPECT_EQ(info.polygonCount, 1);
  EXPECT_EQ(info.hexahedronCount, 1);
  EXPECT_EQ(info.tetrahedronCount, 1);
  // Only the hexahedron and the tetrahedron count here; the polygon appears in faceCount and
  // polygonCount, and the edge is in none of these figures.
  EXPECT_EQ(info.elementCount, 2);
  EXPECT_EQ(copy.getInfo(nullptr).nodeCount, 0);
  // One type each for the edge, the polygon, the hexahedron and the tetrahedron.
  EXPECT_EQ(copy.get_element_types().size(), 4u);

  // Assignment makes a mesh with a number of its own.
  FemMesh d;
  d = a;
  EXPECT_NE(d.getKMesh()->get_id(), a.getKMesh()->get_id());
  EXPECT_NE(d.getKMesh()->get_id(), copy.getKMesh()->get_id());
  EXPECT_EQ(d.getKMesh()->get_data_mesh()->get_num_elements(), 4);
  // Self-assignment must keep the four elements; emptying the target before reading the source
  // would lose them.
  d = d;
  EXPECT_EQ(d.getKMesh()->get_data_mesh()->get_num_elements(), 4);
}

// A copy holds every element the source's counts show: a tri-quadratic hexahedron (27 nodes)
// comes back under its id on the same nodes in the same order.
TEST(FemMeshWrapper, CopyKeepsTriQuadraticHexahedra) {
  FemMesh a;
  KMESHDataMesh* dm = a.getKMesh()->get_data_mesh();
  std::vector<int> ids;
  for (int k = 0; k < 27; ++k) {
    // A 3 x 3 x 3 lattice with spacing 0.5, x running fastest. For k = 14 the indices are 2, 1, 1,
    // so node 214 lies at (1, 0.5, 0.5). The division k / 9 is an integer one and gives the layer.
    dm->add_node_and_id(0.5 * (k % 3), 0.5 * ((k / 3) % 3), 0.5 * (k / 9), 200 + k);
    ids.push_back(200 + k);
  }
  ASSERT_NE(dm->add_volume_by_ids(ids, 104), nullptr);
  ASSERT_EQ(a.getInfo().hexahedronCount, 1);

  FemMesh copy(a);
  const KMESHDataMesh* c = copy.getKMesh()->get_data_mesh();
  ASSERT_NE(c->look_for_element(104), nullptr) << "the 27-node hexahedron is copied";
  // Comparing lists checks the order of the 27 nodes as well as which ones they are.
  EXPECT_EQ(copy.getElementNodes(104), std::list<int>(ids.begin(), ids.end()));
  EXPECT_EQ(copy.getInfo().hexahedronCount, 1);
  EXPECT_EQ(copy.getInfo().elementCount, a.getInfo().elementCount);
}

TEST(PostMesh, WholeGroupMeshWithIdGapsKeepsEveryElementOnItsNodes) {
  MeshHub hub;
  MeshComponents components;
  components.add_smesh(3, mm_test::tetBar(1, 1, 1, 2, 1, 1, false, 3, 1, 1, 3));
  // This part has 10-node tetrahedra and the one before it 4-node ones, so the checks below run on
  // both shapes.
  components.add_smesh(4, mm_test::tetBar(1, 1, 1, 1, 1, 1, true, 4, 5, 9, 4, 2.0));
  // The lists run in parallel, one entry for each of parts 3 and 4 in that order.
  FrontMeshInputData input(3, 0, {3, 4}, {MeshTopoSolid, MeshTopoSolid}, {{}, {}}, {false, false},
                           {kvCAE::ParticleByNone, kvCAE::ParticleByNone});
  auto* whole = new KorvanMesh();
  ASSERT_TRUE(SAssemblyMeshHelper().consolidateMesh(input, &components, whole));
  repositoryOf(hub).add_mesh(MESH_DATA_LMESH, 9, 0, whole);
  const KMESHDataMesh* dm = whole->kmesh->get_data_mesh();

  FEDisplayMesh* post = nullptr;
  // 77 is the id under which the post mesh is kept, and 9 is the group whose whole mesh it is
  // built from.
  ASSERT_TRUE(hub.get_post_mesh(77, &post, kvRst::ResultReorderByElement, 9));
  FEDisplayMesh* again = nullptr;
  ASSERT_TRUE(hub.get_post_mesh(77, &again, kvRst::ResultReorderByElement, 9));
  EXPECT_EQ(post, again) << "built once";
  EXPECT_EQ(post->getName(), "post_assembly_mesh");
  EXPECT_EQ(int(post->getNumElems(kvElemVolume)), dm->get_volumes_count());
  // Every post element lies on the nodes of its source element, in gmsh's order.
  VecFEDisplayElems volumes;
  post->getElementsByType(kvElemVolume, volumes);
  for (const FEDisplayElement* e : volumes) {
    // Display ids are one less than mesh ids: display element 0 comes from mesh element 1.
    const KMDataMeshElem* src = dm->look_for_element(int(e->getId() + 1));
    ASSERT_NE(src, nullptr);
    const auto nodes = e->getNodes();
    ASSERT_EQ(int(nodes.size()), src->get_number_of_nodes());
    // Entry k is the index, in the mesh's own node order, of the node that gmsh puts at position
    // k.
    const std::vector<int>& gmsh = KMDataNodeOrder::to_file(KMDataNodeOrder::Gmsh, KMDataNodeOrder::shape_of(src));
    ASSERT_EQ(gmsh.size(), nodes.size());
    // Right-handed as gmsh reads a tetrahedron: its first three corners turn about the fourth.
    auto d = [&](int k, int c) { return c == 0 ? nodes[std::size_t(k)]->x() - nodes[0]->x() : c == 1 ? nodes[std::size_t(k)]->y() - nodes[0]->y() : nodes[std::size_t(k)]->z() - nodes[0]->z(); };
    // With d(k, c) as component c of the vector from node 0 to node k, this is the triple product
    // (e1 x e2) . e3, six times the signed volume. Corners (0,0,0), (1,0,0), (0,1,0), (0,0,1) give
    // 1; swapping two of them gives -1.
    EXPECT_GT(d(3, 0) * (d(1, 1) * d(2, 2) - d(1, 2) * d(2, 1)) - d(3, 1) * (d(1, 0) * d(2, 2) - d(1, 2) * d(2, 0)) +
                  d(3, 2) * (d(1, 0) * d(2, 1) - d(1, 1) * d(2, 0)),
              0.0)
        << e->getId();
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      const KMDataMeshNode* n = src->get_mesh_node(gmsh[k]);
      EXPECT_EQ(nodes[k]->x(), n->X());
      EXPECT_EQ(nodes[k]->y(), n->Y());
      EXPECT_EQ(nodes[k]->z(), n->Z());
    }
  }
  EXPECT_FALSE(hub.get_post_mesh(78, &post, kvRst::ResultReorderByElement, 10)) << "no such group";
  hub.remove_post_mesh(77);
  EXPECT_FALSE(repositoryOf(hub).has_mesh_data(MESH_DATA_POSTMESH, 77, 0));
}

// The post mesh is a display mesh and holds gmsh's node order, as the display mesh of a part
// does and as the VTK and Tecplot writers read it: elements given in gmsh's order come back in
// it, whatever the reorder kind, so that the cells written from the post mesh are neither
// inside out nor with their mid-edge nodes on the wrong edges.
TEST(PostMesh, ElementsTakeGmshsNodeOrder) {
  auto* whole = new KorvanMesh();
  KMESHDataMesh* dm = whole->kmesh->get_data_mesh();
  // In gmsh's order: a unit cube, a 20-node cube beside it, a 10-node tetrahedron beyond.
  const double cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int hexEdges[12][2] = {{0, 1}, {0, 3}, {0, 4}, {1, 2}, {1, 5}, {2, 3}, {2, 6}, {3, 7}, {4, 5}, {4, 7}, {5, 6}, {6, 7}};
  const double tet[4][3] = {{4, 0, 0}, {5, 0, 0}, {4, 1, 0}, {4, 0, 1}};
  const int tetEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 2}, {3, 1}};
  std::vector<std::array<double, 3>> points;
  // Appends the corners moved by shift along x; a shift of 2 puts the second cube at x from 2 to
  // 3, clear of the first.
  auto corners = [&](const double (*c)[3], int n, double shift) {
    for (int k = 0; k < n; ++k) points.push_back({c[k][0] + shift, c[k][1], c[k][2]});
  };
  // Here first is the index in points of the element's corner 0. For the second cube, first = 8
  // and edge {0, 1} joins (2,0,0) and (3,0,0), giving (2.5,0,0). The references a and b are taken
  // anew in each pass, since push_back may move the array.
  auto mids = [&](const int (*e)[2], int n, std::size_t first) {
    for (int k = 0; k < n; ++k) {
      const auto& a = points[first + std::size_t(e[k][0])];
      const auto& b = points[first + std::size_t(e[k][1])];
      points.push_back({0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])});
    }
  };
  // The order of these calls fixes the ranges that the elements table uses: 0 to 7 for the first
  // cube, 8 to 27 for the second with its mid-nodes, 28 to 37 for the tetrahedron.
  corners(cube, 8, 0);
  corners(cube, 8, 2);
  mids(hexEdges, 12, 8);
  corners(tet, 4, 0);
  mids(tetEdges, 6, 28);
  for (std::size_t k = 0; k < points.size(); ++k) dm->add_node_and_id(points[k][0], points[k][1], points[k][2], int(k + 1));
  struct Element {
    KMDataNodeOrder::Shape shape;
    int first, count, id;
  };
  const Element elements[] = {{KMDataNodeOrder::Hex8, 0, 8, 1}, {KMDataNodeOrder::Hex20, 8, 20, 2}, {KMDataNodeOrder::Tet10, 28, 10, 3}};
  for (const Element& e : elements) {
    std::vector<int> gmsh;
    // Node ids are the point indices plus one, so the tetrahedron takes ids 29 to 38.
    for (int k = 0; k < e.count; ++k) gmsh.push_back(e.first + k + 1);
    // The ids are turned from gmsh's order into the mesh's own before the element is made, so the
    // post mesh has to turn them back to pass.
    const std::vector<int> ids = KMDataNodeOrder::mesh_node_ids(KMDataNodeOrder::Gmsh, e.shape, gmsh);
    const KMDataMeshElem* made = MeshVaultUtils::add_element(dm, e.shape, ids.data(), e.id);
    ASSERT_NE(made, nullptr);
    const_cast<KMDataMeshElem*>(made)->setPrimary(true);
  }
  MeshHub hub;
  repositoryOf(hub).add_mesh(MESH_DATA_LMESH, 5, 0, whole);
  for (const auto reorder : {kvRst::ResultReorderByElement, kvRst::ResultReorderByNode, kvRst::ResultReorderNone}) {
    SCOPED_TRACE(int(reorder));
    FEDisplayMesh* post = nullptr;
    // Each reorder kind gets a post mesh id of its own. A post mesh is kept under its id, so a
    // shared id would return the first one built and leave the other kinds untested.
    ASSERT_TRUE(hub.get_post_mesh(40 + unsigned(reorder), &post, reorder, 5));
    VecFEDisplayElems volumes;
    post->getElementsByType(kvElemVolume, volumes);
    ASSERT_EQ(volumes.size(), 3u);
    for (const Element& e : elements) {
      // Elements are looked up by id, so the test does not depend on the order in which the post
      // mesh lists them.
      const FEDisplayElement* v = nullptr;
      for (const FEDisplayElement* x : volumes)
        if (x->getId() + 1 == unsigned(e.id)) v = x;
      ASSERT_NE(v, nullptr) << e.id;
      const auto nodes = v->getNodes();
      ASSERT_EQ(int(nodes.size()), e.count);
      for (int k = 0; k < e.count; ++k) {
        const auto& p = points[std::size_t(e.first + k)];
        EXPECT_EQ(nodes[std::size_t(k)]->x(), p[0]) << "element " << e.id << " node " << k;
        EXPECT_EQ(nodes[std::size_t(k)]->y(), p[1]) << "element " << e.id << " node " << k;
        EXPECT_EQ(nodes[std::size_t(k)]->z(), p[2]) << "element " << e.id << " node " << k;
      }
    }
  }
}

TEST(PostMesh, StatisticsOfParts) {
  MeshHub hub;
  auto& rep = repositoryOf(hub);
  KorvanMesh* bar = mm_test::tetBar(1, 1, 1, 2, 2, 2, false, 1);
  KorvanMesh* box = mm_test::meshedBox(3, 0, 0, 1, 1, 1, 0.3, 2);
  // Marked as a shell, the box is counted by its faces: its element count equals its face count
  // and it reports no tetrahedra.
  box->topoType = MeshTopoShell;
  KorvanMesh* beam = new KorvanMesh();
  beam->topoType = MeshTopoBeam;
  beam->kmesh->get_data_mesh()->add_node_and_id(0, 0, 0, 1);
  beam->kmesh->get_data_mesh()->add_node_and_id(1, 0, 0, 2);
  beam->kmesh->get_data_mesh()->add_edge_and_id(1, 2, 1);
  // The raw pointers stay usable after add_mesh, because the repository stores the mesh object it
  // is given.
  const KMESHDataMesh* b = bar->kmesh->get_data_mesh();
  const KMESHDataMesh* x = box->kmesh->get_data_mesh();
  rep.add_mesh(MESH_DATA_SMESH, 1, 1, bar);
  rep.add_mesh(MESH_DATA_SMESH, 1, 2, box);
  rep.add_mesh(MESH_DATA_SMESH, 1, 3, beam);
  struct Case {
    std::vector<unsigned int> parts;
    long long faces, elements, tets, nodes;
  };
  const long long bf = b->get_number_of_faces(), bv = b->get_volumes_count(), xf = x->get_number_of_faces();
  // Expected figures follow the order faces, elements, tetrahedra, nodes. A solid's elements are
  // its volumes, without its faces. A part listed twice counts twice, the unknown part 99 adds
  // nothing, and an empty list gives zeros.
  for (const Case& c : {Case{{1}, bf, bv, bv, b->get_number_of_nodes()},
                        Case{{2}, xf, xf, 0, x->get_number_of_nodes()},
                        Case{{3}, 0, 1, 0, 2},  // the beam's edge and its two nodes
                        Case{{1, 1}, 2 * bf, 2 * bv, 2 * bv, 2LL * b->get_number_of_nodes()},
                        Case{{1, 2, 3, 99}, bf + xf, bv + xf + 1, bv, b->get_number_of_nodes() + x->get_number_of_nodes() + 2},
                        Case{{}, 0, 0, 0, 0}}) {
    FemMesh::FemMeshInfo info;
    // A nonzero start shows that getMeshInfo resets the caller's structure: with the empty list
    // the node count must come back as 0, not 12345.
    info.nodeCount = 12345;
    hub.getMeshInfo(1, c.parts, info);
    EXPECT_EQ(info.faceCount, c.faces);
    EXPECT_EQ(info.elementCount, c.elements);
    EXPECT_EQ(info.tetrahedronCount, c.tets);
    EXPECT_EQ(info.nodeCount, c.nodes);
  }
  FemMesh::FemMeshInfo one;
  // The unsigned literal selects the overload for a single part.
  hub.getMeshInfo(1, 2u, one);
  EXPECT_EQ(one.triangleCount, xf);
}

TEST(PostMesh, SurfaceOfAPartAsVtkPolyData) {
  const std::string dir = freshScratch();
  MeshHub hub;
  KorvanMesh* box = mm_test::meshedBox(0, 0, 0, 1, 1, 1, 0.5, 6);
  const int faces = box->kmesh->get_data_mesh()->get_number_of_faces();
  const int nodes = box->kmesh->get_data_mesh()->get_number_of_nodes();
  const int edges = box->kmesh->get_data_mesh()->get_number_of_edges();
  repositoryOf(hub).add_mesh(MESH_DATA_SMESH, 2, 6, box);
  // The box must already be in the repository, as the connection file is written from group 2 and
  // then read back into that group's components before the extraction.
  ASSERT_TRUE(hub.writeShape2MeshConnection(3, 2, dir + "/s2m.h5", {6}, {"Box"}, MeshFileVtu, false));
  ASSERT_TRUE(hub.getMeshComponents(2)->ReadS2MFile((dir + "/s2m.h5").c_str()));
  vtkNew<vtkPolyData> out;
  // The group has no part 50; the extraction still succeeds and the counts below are those of part
  // 6 alone.
  ASSERT_TRUE(hub.extractVTKMeshByPartIds(2, {6, 50}, true, out));
  EXPECT_EQ(out->GetNumberOfPolys(), faces);
  // Neighbouring faces share their points: a copy of the corners for each face would give more
  // points than the mesh has nodes.
  EXPECT_EQ(out->GetNumberOfPoints(), nodes);
  EXPECT_EQ(out->GetNumberOfLines(), edges) << "the segments of the box's edges bound its faces";
}
