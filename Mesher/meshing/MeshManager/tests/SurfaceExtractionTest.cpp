// The surface of meshed parts as VTK poly data: its triangles cover the part's faces.

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "KMDataFace.h"
#include "KMDataMeshElem.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshHub.h"
#include "MeshManagerTestSupport.h"
#include "MeshRepository.h"
#include "Shape2MeshAssembly.h"
#include "Shape2MeshRegion.h"

using namespace kvMsh;

namespace {

// The area of the triangles of the poly data.
double triangleArea(vtkPolyData* data) {
  double area = 0.0;
  vtkNew<vtkIdList> ids;
  vtkCellArray* polys = data->GetPolys();
  polys->InitTraversal();
  while (polys->GetNextCell(ids)) {
    if (ids->GetNumberOfIds() != 3) return -1.0;
    std::array<std::array<double, 3>, 3> p;
    for (int k = 0; k < 3; ++k) data->GetPoint(ids->GetId(k), p[std::size_t(k)].data());
    const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  }
  return area;
}

}  // namespace

// Quadrangles, linear and quadratic, and triangles of solid and shell parts: the triangles of the
// extracted surface cover the part's faces, so their area is the part's surface area.
TEST(SurfaceExtraction, TrianglesCoverEveryFaceKind) {
  struct Case {
    const char* what;
    KorvanMesh* mesh;
    double area;
  };
  const std::vector<Case> cases = {{"hexahedra with 4-node faces", mm_test::hexBar(3, 0.0, 1), 14.0},
                                   {"8-node shell", mm_test::quadraticPlate(0.0, 2, 3, false, 2), 6.0},
                                   {"6-node shell", mm_test::quadraticPlate(0.0, 2, 1, true, 3), 2.0},
                                   {"tetrahedra", mm_test::tetBar(2, 1, 1, 2, 1, 1, false, 4), 10.0},
                                   {"pentagon", new KorvanMesh(), 3.0}};
  KMESHDataMesh* pentagon = cases.back().mesh->kmesh->get_data_mesh();
  cases.back().mesh->topoType = MeshTopoShell;
  const double corners[5][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}};
  for (int k = 0; k < 5; ++k) pentagon->add_node_and_id(corners[k][0], corners[k][1], 0, k + 1);
  pentagon->add_poly_face_and_id({1, 2, 3, 4, 5}, 9);
  MeshHub hub;
  auto& rep = *dynamic_cast<MeshRepository*>(hub.getRepository());
  Shape2MeshAssembly assembly(3, 5, "vtu", false);
  unsigned int partId = 0;
  for (const Case& c : cases) {
    ++partId;
    // Every face of the part is on its one geometric face.
    std::vector<unsigned int> faces;
    const KMESHDataMesh* dm = c.mesh->kmesh->get_data_mesh();
    for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(false); it->more();)
      faces.push_back(unsigned(it->next()->get_id()));
    auto* region = new Shape2MeshRegion(partId, c.what, {}, kvCAE::ParticleByNone);
    region->topoType = c.mesh->topoType;
    region->addShape2MeshData(kvShapeFace, 1, 1, faces);
    assembly.AddRegion(partId, region);
    rep.add_mesh(MESH_DATA_SMESH, 5, partId, c.mesh);
  }
  rep.setS2mAssembly(5, assembly);
  partId = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++partId;
    vtkNew<vtkPolyData> out;
    ASSERT_TRUE(hub.extractVTKMeshByPartIds(5, {partId}, false, out));
    EXPECT_NEAR(triangleArea(out), c.area, 1e-12);
  }
  // Every listed part in one call: the surface of all of them, each on points of its own (the
  // output held the last part alone).
  double total = 0.0;
  vtkIdType points = 0;
  std::vector<unsigned int> all;
  partId = 0;
  for (const Case& c : cases) {
    all.push_back(++partId);
    total += c.area;
    vtkNew<vtkPolyData> one;
    ASSERT_TRUE(hub.extractVTKMeshByPartIds(5, {partId}, false, one));
    points += one->GetNumberOfPoints();
  }
  vtkNew<vtkPolyData> out;
  ASSERT_TRUE(hub.extractVTKMeshByPartIds(5, all, false, out));
  EXPECT_NEAR(triangleArea(out), total, 1e-12 * total);
  EXPECT_EQ(out->GetNumberOfPoints(), points);
}
