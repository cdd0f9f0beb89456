// The netgen meshing schemes: names, shapes and criteria they take, their checks, a solid
// meshed face first and then filled with tetrahedra, and a mesh without geometry filled.

#include <gtest/gtest.h>

#include <TopExp_Explorer.hxx>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "KMESHMesherHelper.h"
#include "MeshInputEntry.h"
#include "MesherNetgen.h"
#include "MesherTestSupport.h"
#include "NgProxyCriteria.h"
#include "NgProxyMeshGeneration.h"

using namespace MesherTest;

namespace {

int newStudy() {
  static std::atomic<int> s{8600};
  return ++s;
}

template <class Base>
struct Concrete : Base {
  using Base::Base;
  bool evaluate_mesh(KMESHMesh&, const TopoDS_Shape&,
                     std::map<KMESHSubmesh*, std::vector<int>>&) override {
    return false;
  }
};

}  // namespace

TEST(NgSchemes, NamesShapesAndCriteria) {
  const int st = newStudy();
  Concrete<NgProxyMeshGeneration23D> s23(1, st, KMESHCreator::get());
  Concrete<NgProxyMeshGeneration2D> s2(2, st, KMESHCreator::get());
  NgProxyMeshGeneration2DAbs abs(3, st, KMESHCreator::get());
  Concrete<NgProxyMeshGeneration3D> s3(4, st, KMESHCreator::get());
  struct Case {
    KMESHNumerics* scheme;
    const char* name;
    int shapes;
    std::vector<std::string> accepted;
  } cases[] = {{&s23, "Ng23D", 12, {"NgCriterion", "NgSimpleCriterion3D"}},
               {&s2, "Ng2D", 16, {"NgCriterion2D", "NgSimpleCriterion2D"}},
               {&abs, "Ng2DAbs", 16,
                {"MaxElemArea", "length_from_edges", "QuadPreference", "NgCriterion2D",
                 "FlexLayers2D"}},
               {&s3, "NETGEN_3D", 12, {"MaxElementVolume"}}};
  for (const Case& c : cases) {
    EXPECT_STREQ(c.scheme->get_name(), c.name);
    EXPECT_EQ(c.scheme->get_shape_type(), c.shapes) << c.name;
    EXPECT_EQ(c.scheme->get_hamonic_criterion(), c.accepted) << c.name;
  }
  EXPECT_FALSE(s23.only_unary_input());
  EXPECT_TRUE(s23.supports_submeshes());
  EXPECT_FALSE(s3.needs_shape());
  EXPECT_EQ(abs.get_progress(), -1.0);
}

TEST(NgSchemes, Checks) {
  const int st = newStudy();
  std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(st, 1, false));
  const TopoDS_Shape b = box();
  mesh->set_mesh_shape(b);
  Concrete<NgProxyMeshGeneration2D> s2(2, st, KMESHCreator::get());
  for (auto status : {KMESHCriteria::CRITERION_INCOMPATIBLE, KMESHCriteria::CRITERION_OK}) {
    KMESHCriteria::CriterionStatus s = status;
    EXPECT_EQ(s2.check_criteria(*mesh, b, s), status == KMESHCriteria::CRITERION_OK);
    EXPECT_EQ(s, status);
  }
  Concrete<NgProxyMeshGeneration3D> s3(4, st, KMESHCreator::get());
  KMESHCriteria::CriterionStatus s = KMESHCriteria::CRITERION_MISSING;
  EXPECT_TRUE(s3.check_criteria(*mesh, b, s));
  EXPECT_EQ(s, KMESHCriteria::CRITERION_OK);
  EXPECT_EQ(s3.get_max_volume(), std::numeric_limits<double>::max());

  Concrete<NgProxyMeshGeneration23D> s23(5, st, KMESHCreator::get());
  NgProxySimpleCriterion3D simple(6, st, KMESHCreator::get());
  mesh->get_data_mesh()->add_criterion(b, &simple);
  EXPECT_TRUE(s23.check_criteria(*mesh, b, s));
  EXPECT_EQ(s23.get_selected_criterion(), &simple);
}

TEST(NgSchemes, SurfaceFirstThenVolume) {
  const int st = newStudy();
  std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(st, 1, false));
  const TopoDS_Shape b = box(10, 10, 10);
  mesh->set_mesh_shape(b);
  Concrete<NgProxyMeshGeneration2D> surface(1, st, KMESHCreator::get());
  ASSERT_TRUE(surface.run_meshing(*mesh, b));
  EXPECT_EQ(mesh->get_volumes_count(), 0);
  ASSERT_GE(mesh->get_number_of_faces(), 12);  // the proxy mesher's default size: coarse
  Concrete<NgProxyMeshGeneration3D> volume(2, st, KMESHCreator::get());
  KMESHCriteria::CriterionStatus s = KMESHCriteria::CRITERION_OK;
  ASSERT_TRUE(volume.check_criteria(*mesh, b, s));
  ASSERT_TRUE(volume.run_meshing(*mesh, b));
  const VolumeStats v = volumeStats(*mesh);
  EXPECT_GE(v.tets, 5);
  EXPECT_GT(v.minVolume, 0.0);
  EXPECT_NEAR(v.volume, 1000, 1e-6);
}

// The simple 3-D criterion takes its values back from a meshed solid whatever its length unit:
// a box of 1 (in metres, say) has tetrahedra below a whole unit of volume, and its largest one
// is as much a value read from the mesh as that of the box of 10.
TEST(NgSchemes, SimpleCriterionFromAMeshedSolidInAnyUnit) {
  for (const double side : {1.0, 10.0}) {
    const int st = newStudy();
    std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(st, 1, false));
    const TopoDS_Shape b = box(side, side, side);
    mesh->set_mesh_shape(b);
    Concrete<NgProxyMeshGeneration2D> surface(1, st, KMESHCreator::get());
    ASSERT_TRUE(surface.run_meshing(*mesh, b)) << side;
    Concrete<NgProxyMeshGeneration3D> volume(2, st, KMESHCreator::get());
    KMESHCriteria::CriterionStatus s = KMESHCriteria::CRITERION_OK;
    ASSERT_TRUE(volume.check_criteria(*mesh, b, s)) << side;
    ASSERT_TRUE(volume.run_meshing(*mesh, b)) << side;
    double largest = 0;
    for (auto it = mesh->get_data_mesh()->get_volumes_iterator(); it->more();) {
      const KMDataVolume* v = it->next();
      largest = std::max(largest, std::fabs(forwardTetVolume(
                                      pnt(v->get_mesh_node(0)), pnt(v->get_mesh_node(1)),
                                      pnt(v->get_mesh_node(2)), pnt(v->get_mesh_node(3)))));
    }
    ASSERT_LE(mesh->get_volumes_count(), 100) << "every tetrahedron among the first 100";
    // The sub-meshes a meshing run through the creator leaves behind.
    for (TopAbs_ShapeEnum kind : {TopAbs_EDGE, TopAbs_FACE, TopAbs_SOLID})
      for (TopExp_Explorer ex(b, kind); ex.More(); ex.Next()) mesh->get_submesh(ex.Current());
    NgProxySimpleCriterion3D simple(3, st, KMESHCreator::get());
    EXPECT_TRUE(simple.set_volume_by_mesh(mesh.get(), b)) << side;
    EXPECT_NEAR(simple.get_max_element_volume(), largest, 1e-9 * side * side * side) << side;
    EXPECT_GT(simple.get_max_element_area(), 0.0) << side;
    EXPECT_GE(simple.get_segments_count(), 1) << side;
  }
}

TEST(NgSchemes, VolumeOfAMeshWithoutGeometry) {
  // The closed surface of an STL cube, meshed as a shell: no shape behind it.
  const std::string stl = (scratch() / "scheme_cube.stl").string();
  {
    const double p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int t[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::ofstream out(stl);
    out << "solid c\n";
    for (const auto& tri : t) {
      out << "facet normal 0 0 0\nouter loop\n";
      for (int k : tri) out << "vertex " << p[k][0] * 4 << ' ' << p[k][1] * 4 << ' ' << p[k][2] * 4 << '\n';
      out << "endloop\nendfacet\n";
    }
    out << "endsolid c\n";
  }
  std::unique_ptr<KMESHMesh> mesh(newMesh());
  NgProxyCriteria criteria(1, newStudy(), KMESHCreator::get());
  criteria.set_max_element_size(1.5);
  criteria.setQuadratic(false);
  criteria.setOptimized(false);
  class kvMsh::MesherNetgen driver;
  ASSERT_EQ(driver.runMeshSTLFileWS(stl, false, 0, &criteria, mesh.get(), false), 1);
  ASSERT_EQ(mesh->get_volumes_count(), 0);
  // Run without a check first: the size limit must not be 0 (netgen would never return).
  Concrete<NgProxyMeshGeneration3D> volume(2, newStudy(), KMESHCreator::get());
  EXPECT_GT(volume.get_size_limit(), 1e100);
  KMESHMesherHelper helper(*mesh);
  ASSERT_TRUE(volume.run_meshing(*mesh, &helper));
  const VolumeStats v = volumeStats(*mesh);
  EXPECT_GT(v.tets, 12);
  EXPECT_GT(v.minVolume, 0.0);
  EXPECT_NEAR(v.volume, 64, 1e-6);
}

// A closed surface without geometry made of quadrangles only: a square base and four sides,
// each side a triangle written as a quadrangle with its apex node twice. The base gets a pyramid
// and the sides one triangle each; netgen fills what the pyramid leaves, and the tetrahedra and
// the pyramid make up the solid. The sides' triangles faced into the solid, against the
// pyramid's, and the surface handed to netgen ran both ways.
TEST(NgSchemes, VolumeOfAMeshWithoutGeometryOfQuadranglesWithTwoCornersAtOnePlace) {
  std::unique_ptr<KMESHMesh> mesh(newMesh());
  KMESHDataMesh* dm = mesh->get_data_mesh();
  const KMDataMeshNode* b[4] = {dm->add_node(0, 0, 0), dm->add_node(4, 0, 0), dm->add_node(4, 4, 0),
                                dm->add_node(0, 4, 0)};
  const KMDataMeshNode* top = dm->add_node(2, 2, 4);
  ASSERT_NE(dm->add_face(b[0], b[3], b[2], b[1]), nullptr);  // outward, as every face here
  for (int i = 0; i < 4; ++i) ASSERT_NE(dm->add_face(b[i], b[(i + 1) % 4], top, top), nullptr);
  Concrete<NgProxyMeshGeneration3D> volume(2, newStudy(), KMESHCreator::get());
  KMESHMesherHelper helper(*mesh);
  ASSERT_TRUE(volume.run_meshing(*mesh, &helper));
  const VolumeStats v = volumeStats(*mesh);
  EXPECT_GT(v.tets, 0);
  EXPECT_GT(v.minVolume, 0.0);
  EXPECT_EQ(mesh->get_pyramids_count(), 1);
  // The pyramid on the base stands a third of the way to the apex: 16 * (4 / 3) / 3.
  EXPECT_NEAR(v.volume + 16.0 * 4 / 9, 16.0 * 4 / 3, 1e-6);
}

namespace {

// The closed surface of the cube [0, 4]^3, each side a grid of k x k squares split into two
// triangles, its nodes numbered from 1 side by side. With `reversedInMemory` the nodes are made
// in slots the pool freed just before, which it hands back last freed first: node 1 then lies
// highest in memory and the last node lowest, the other way round from a fresh mesh.
std::unique_ptr<KMESHMesh> gridCube(int k, bool reversedInMemory) {
  std::unique_ptr<KMESHMesh> mesh(newMesh());
  KMESHDataMesh* dm = mesh->get_data_mesh();
  std::map<std::array<long, 3>, int> ids;
  std::vector<std::array<double, 3>> points;
  std::vector<std::array<int, 3>> triangles;
  auto node = [&](const std::array<long, 3>& p) {
    auto [it, made] = ids.emplace(p, int(points.size()) + 1);
    if (made) points.push_back({4.0 * p[0] / k, 4.0 * p[1] / k, 4.0 * p[2] / k});
    return it->second;
  };
  // Each side: the fixed axis, its value and the two axes that run along it (turned so that
  // the side's normal points out of the cube).
  for (int axis = 0; axis < 3; ++axis)
    for (int high = 0; high < 2; ++high) {
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
          auto at = [&](int a, int b) {
            std::array<long, 3> p{};
            p[std::size_t(axis)] = high ? k : 0;
            p[std::size_t(u)] = a;
            p[std::size_t(v)] = b;
            return node(p);
          };
          const int p00 = at(i, j), p10 = at(i + 1, j), p11 = at(i + 1, j + 1), p01 = at(i, j + 1);
          if (high) {
            triangles.push_back({p00, p10, p11});
            triangles.push_back({p00, p11, p01});
          } else {
            triangles.push_back({p00, p11, p10});
            triangles.push_back({p00, p01, p11});
          }
        }
    }
  if (reversedInMemory) {
    std::vector<const KMDataMeshNode*> spare;
    for (std::size_t n = 0; n < points.size(); ++n) spare.push_back(dm->add_node(9, 9, 9));
    for (const KMDataMeshNode* n : spare) dm->delete_node(n);
  }
  for (std::size_t n = 0; n < points.size(); ++n)
    dm->add_node_and_id(points[n][0], points[n][1], points[n][2], int(n) + 1);
  for (const auto& t : triangles)
    dm->add_face(dm->look_for_node(t[0]), dm->look_for_node(t[1]), dm->look_for_node(t[2]));
  return mesh;
}

// The mesh as text: every node by id with its coordinates, every volume by id with its nodes.
std::string meshText(const KMESHMesh& mesh) {
  std::ostringstream out;
  out.precision(17);
  for (auto it = mesh.get_data_mesh()->get_nodes_iterator(); it->more();) {
    const KMDataMeshNode* n = it->next();
    out << "n " << n->get_id() << ' ' << n->X() << ' ' << n->Y() << ' ' << n->Z() << '\n';
  }
  for (auto it = mesh.get_data_mesh()->get_volumes_iterator(); it->more();) {
    const KMDataVolume* v = it->next();
    out << "v " << v->get_id();
    for (int i = 0; i < v->get_number_of_nodes(); ++i) out << ' ' << v->get_mesh_node(i)->get_id();
    out << '\n';
  }
  return out.str();
}

}  // namespace

// netgen's volume mesh depends on the order it is given the surface's points: they go to it by
// the nodes' ids, so that one surface gives one volume mesh wherever its nodes lie in memory.
TEST(NgSchemes, TheVolumeOfASurfaceDoesNotDependOnWhereItsNodesLieInMemory) {
  std::string texts[2];
  for (const bool reversed : {false, true}) {
    std::unique_ptr<KMESHMesh> mesh = gridCube(4, reversed);
    Concrete<NgProxyMeshGeneration3D> volume(2, newStudy(), KMESHCreator::get());
    KMESHMesherHelper helper(*mesh);
    ASSERT_TRUE(volume.run_meshing(*mesh, &helper)) << reversed;
    const VolumeStats v = volumeStats(*mesh);
    EXPECT_GT(v.tets, 12) << reversed;
    EXPECT_GT(v.minVolume, 0.0) << reversed;
    EXPECT_NEAR(v.volume, 64, 1e-6) << reversed;
    texts[reversed] = meshText(*mesh);
  }
  EXPECT_TRUE(texts[0] == texts[1]);
}

namespace {

// The edges and faces of a mesh as text: each by id with its nodes' ids in its own order.
std::string surfaceText(const KMESHMesh& mesh) {
  std::ostringstream out;
  for (auto it = mesh.get_data_mesh()->get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() != KMDataElem_Edge && e->get_element_type() != KMDataElem_Face) continue;
    out << int(e->get_element_type()) << ' ' << e->get_id();
    for (int i = 0; i < e->get_number_of_nodes(); ++i) out << ' ' << e->get_mesh_node(i)->get_id();
    out << '\n';
  }
  return out.str();
}

}  // namespace

// The mesh edges that netgen's surface of a box comes back with are made, and their two nodes
// ordered, by the nodes' ids: one box gives one mesh wherever its new nodes lie in memory.
TEST(NgSchemes, TheEdgesOfASurfaceDoNotDependOnWhereItsNodesLieInMemory) {
  std::string texts[2];
  for (const bool reversed : {false, true}) {
    if (reversed) {
      // Slots the pool hands back last freed first: the meshing's nodes take them from the top
      // down.
      std::unique_ptr<KMESHMesh> spare(newMesh(2));
      std::vector<const KMDataMeshNode*> nodes;
      for (int n = 0; n < 4000; ++n) nodes.push_back(spare->get_data_mesh()->add_node(n, 0, 0));
      for (const KMDataMeshNode* n : nodes) spare->get_data_mesh()->delete_node(n);
    }
    const int st = newStudy();
    std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(st, 1, false));
    const TopoDS_Shape b = box(10, 10, 10);
    mesh->set_mesh_shape(b);
    Concrete<NgProxyMeshGeneration2D> surface(1, st, KMESHCreator::get());
    ASSERT_TRUE(surface.run_meshing(*mesh, b)) << reversed;
    ASSERT_GE(mesh->get_number_of_faces(), 12) << reversed;
    texts[reversed] = surfaceText(*mesh);
  }
  EXPECT_NE(texts[0].find("\n2 "), std::string::npos) << "no edge:\n" << texts[0];
  EXPECT_TRUE(texts[0] == texts[1]);
}
