// Ray picking and visibility, facet selection by polygon, plane, polyline and tool mesh, and
// plane cuts (against VTK's vtkCutter).

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <regex>

#include "AlgoTestSupport.h"
#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshGrid.h"
#include "MeshCore/MeshKernel.h"
#include "MeshTestSupport.h"
#include "Polygon2D.h"
#include "ViewProjectionTensor.h"

using namespace MeshCore;
using meshtest::uniform;
using Vector3f = Viraz::Vector3<float>;

namespace {

// Large and small facets together: a coarse box around a fine sphere, plus a big tilted
// triangle through both.
MeshKernel mixedMesh() {
  MeshKernel k = meshtest::box(4, 4, 4, Vector3f(-2, -2, -2));
  k.Merge(meshtest::sphere(4, 1.0f));
  k.Merge(meshtest::fromTriangles({{Vector3f(-1.9f, -1.9f, -1.5f), Vector3f(1.9f, -1.7f, 1.2f), Vector3f(0.1f, 1.9f, 0.3f)}}));
  return k;
}

Vector3f randomDirection() {
  for (;;) {
    Vector3f d(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
    if (d.Length() > 0.1f && d.Length() < 1) return d * (1.0f / d.Length());
  }
}

// The nearest hit ahead of the start over all facets, by brute force.
bool forwardHit(const MeshKernel& k, const Vector3f& start, const Vector3f& dir, float maxAngle, float& distance) {
  bool found = false;
  for (unsigned long i = 0; i < k.CountFacets(); ++i) {
    Vector3f h;
    if (!k.GetFacet(i).Foraminate(start, dir, h, maxAngle) || (h - start) * dir < 0) continue;
    const float d = (h - start).Length();
    if (!found || d < distance) distance = d;
    found = true;
  }
  return found;
}

// A view looking down the z axis: view x, y are the model's.
Viraz::ViewProjectionTensor topView() { return Viraz::ViewProjectionTensor(Viraz::Matrix4D()); }

Viraz::Polygon2D square(double x0, double y0, double x1, double y1) {
  Viraz::Polygon2D p;
  p.add(Viraz::Vector2D(x0, y0));
  p.add(Viraz::Vector2D(x1, y0));
  p.add(Viraz::Vector2D(x1, y1));
  p.add(Viraz::Vector2D(x0, y1));
  return p;
}

}  // namespace

TEST(MeshRays, GridWalkEqualsTheBruteForceHitAheadOnRandomRays) {
  const MeshKernel k = mixedMesh();
  const MeshFacetGrid grid(k);
  const MeshAlgorithm alg(k);
  int hits = 0;
  for (int i = 0; i < 600; ++i) {
    const Vector3f start(uniform(-3, 3), uniform(-3, 3), uniform(-3, 3));
    const Vector3f dir = randomDirection();
    float expected = 0;
    const bool any = forwardHit(k, start, dir, 3.1415925f, expected);
    Vector3f hit;
    unsigned long facet = InvalidIndex;
    ASSERT_EQ(alg.NearestFacetOnRay(start, dir, grid, hit, facet), any) << i;
    if (!any) continue;
    ++hits;
    EXPECT_NEAR((hit - start).Length(), expected, 1e-4f) << i;
    EXPECT_TRUE(k.GetFacet(facet).Foraminate(start, dir, hit, 3.1415925f));
    // The distance-limited walk: the same hit when it lies within the limit and faces the ray.
    float front = 0;
    const bool anyFront = forwardHit(k, start, dir, 1.75f, front);
    const float limit = 2.5f;
    Vector3f limitedHit;
    const bool limited = alg.NearestFacetOnRay(start, dir, limit, grid, limitedHit, facet);
    EXPECT_EQ(limited, anyFront && front <= limit) << i;
    if (limited && anyFront) {
      EXPECT_NEAR((limitedHit - start).Length(), front, 1e-4f) << i;
    }
  }
  EXPECT_GT(hits, 250);
}

TEST(MeshRays, BruteForceSearchesTakeTheNearestOnEitherSide) {
  // Two parallel facets, one ahead of the start and one behind it, nearer.
  const MeshKernel k = meshtest::fromTriangles({{Vector3f(-1, -1, 5), Vector3f(1, -1, 5), Vector3f(0, 1, 5)},
                                                {Vector3f(-1, -1, -2), Vector3f(1, -1, -2), Vector3f(0, 1, -2)}});
  const MeshAlgorithm alg(k);
  Vector3f hit(7, 7, 7);
  unsigned long facet = 77;
  EXPECT_FALSE(alg.NearestFacetOnRay(Vector3f(5, 5, 0), Vector3f(0, 0, 1), hit, facet));
  EXPECT_EQ(hit, Vector3f(7, 7, 7));
  EXPECT_EQ(facet, 77u);
  ASSERT_TRUE(alg.NearestFacetOnRay(Vector3f(0, 0, 0), Vector3f(0.1f, 0, 1), hit, facet));
  EXPECT_NEAR(hit.z, -2.0f, 1e-6f);
  ASSERT_TRUE(alg.NearestFacetOnRay(Vector3f(0, 0, 0), Vector3f(0, 0, 1), {0}, hit, facet));
  EXPECT_EQ(facet, 0u);
  // The grid walk looks ahead only.
  const MeshFacetGrid grid(k);
  ASSERT_TRUE(alg.NearestFacetOnRay(Vector3f(0, 0, 0), Vector3f(0.1f, 0, 1), grid, hit, facet));
  EXPECT_NEAR(hit.z, 5.0f, 1e-6f);
  // Facets facing away beyond 1.75 radians are never hit by the limited walk.
  EXPECT_FALSE(alg.NearestFacetOnRay(Vector3f(0, 0, 0), Vector3f(0, 0, -1), 100.0f, grid, hit, facet));
  // No direction, NaN: nothing, and no hang.
  EXPECT_FALSE(alg.NearestFacetOnRay(Vector3f(0, 0, 0), Vector3f(0, 0, 0), grid, hit, facet));
  const float nan = std::nanf("");
  EXPECT_FALSE(alg.NearestFacetOnRay(Vector3f(nan, 0, 0), Vector3f(0, 0, 1), grid, hit, facet));
  EXPECT_FALSE(alg.NearestFacetOnRay(Vector3f(0, 0, 0), Vector3f(nan, 0, 1), grid, hit, facet));
}

// A face seen head-on, its normal against the direction: the top of a box seen from above
// along the z axis, by every search without an angle limit.
TEST(MeshRays, FacetsSeenHeadOnAreHit) {
  const MeshKernel k = meshtest::box();
  const MeshFacetGrid grid(k);
  const MeshAlgorithm alg(k);
  const Vector3f start(0.3f, 0.4f, 5), down(0, 0, -1);
  std::vector<unsigned long> all(k.CountFacets());
  for (unsigned long i = 0; i < all.size(); ++i) all[i] = i;
  for (int form = 0; form < 3; ++form) {
    Vector3f hit;
    unsigned long facet = InvalidIndex;
    const bool found = form == 0   ? alg.NearestFacetOnRay(start, down, hit, facet)
                       : form == 1 ? alg.NearestFacetOnRay(start, down, all, hit, facet)
                                   : alg.NearestFacetOnRay(start, down, grid, hit, facet);
    ASSERT_TRUE(found) << form;
    EXPECT_NEAR(hit.z, 1.0f, 1e-6f) << form;
    EXPECT_NEAR(k.GetFacet(facet).GetNormal().z, 1.0f, 1e-6f) << form;
  }
  // A point of the bottom seen from above is hidden by the top.
  EXPECT_FALSE(alg.IsVertexVisible(Vector3f(0.3f, 0.4f, 0), start, grid));
}

TEST(MeshRays, VisibilityAndTheFacetAtAPoint) {
  const MeshKernel k = meshtest::sphere(3);
  const MeshFacetGrid grid(k);
  const MeshAlgorithm alg(k);
  const Vector3f top = k.GetPoint(0);  // a corner of the mesh on the unit sphere
  EXPECT_TRUE(alg.IsVertexVisible(top, top * 3.0f, grid));
  EXPECT_FALSE(alg.IsVertexVisible(top, top * -3.0f, grid));
  // A viewer inside, looking out: the sphere behind it hides nothing.
  EXPECT_TRUE(alg.IsVertexVisible(top, top * 0.5f, grid));
  unsigned long facet = InvalidIndex;
  ASSERT_TRUE(alg.FirstFacetToVertex(k.GetFacet(5).GetGravityPoint(), 1e-4f, grid, facet));
  EXPECT_TRUE(k.GetFacet(facet).IsPointOfFace(k.GetFacet(5).GetGravityPoint(), 1e-4f));
  // The sphere's centre lies in a cell that no facet reaches.
  EXPECT_FALSE(alg.FirstFacetToVertex(Vector3f(0, 0, 0), 1e-4f, grid, facet));

  // A unit cube in one grid cell: points on a face, on an edge and beside one are held; the
  // cube's centre and a point under the diagonal of its top are held by none, however near the
  // foot of each lies to an edge.
  const MeshKernel cube = meshtest::box();
  const MeshFacetGrid cubeGrid(cube, 1);
  const MeshAlgorithm onCube(cube);
  const struct {
    Vector3f point;
    bool held;
  } points[] = {{Vector3f(0.3f, 0.6f, 1), true},     {Vector3f(1, 0.5f, 1), true},
                {Vector3f(0.5f, 0.9995f, 1), true},  {Vector3f(0.5f, 0.5f, 0.5f), false},
                {Vector3f(0.5f, 0.5f, 0.9f), false}, {Vector3f(0.25f, 0.25f, 0.8f), false}};
  for (const auto& p : points) {
    unsigned long found = InvalidIndex;
    EXPECT_EQ(onCube.FirstFacetToVertex(p.point, 1e-4f, cubeGrid, found), p.held)
        << p.point.x << ", " << p.point.y << ", " << p.point.z;
  }
}

TEST(MeshSelection, PolygonsOverAView) {
  const MeshKernel k = meshtest::plane(4);
  const MeshAlgorithm alg(k);
  const MeshFacetGrid grid(k);
  const Viraz::ViewProjectionTensor view = topView();
  Viraz::Polygon2D two;
  two.add(Viraz::Vector2D(0, 0));
  two.add(Viraz::Vector2D(4, 4));
  std::vector<unsigned long> facets;
  alg.CheckFacets(&view, two, true, facets);
  EXPECT_TRUE(facets.empty());
  alg.CheckFacets(&view, two, false, facets);
  EXPECT_EQ(facets.size(), k.CountFacets());
  // A square around the middle point (2, 2): the facets with a corner inside it.
  const Viraz::Polygon2D middle = square(1.5, 1.5, 2.5, 2.5);
  std::vector<unsigned long> plain, gridded;
  alg.CheckFacets(&view, middle, true, plain);
  alg.CheckFacets(grid, &view, middle, true, gridded);
  EXPECT_EQ(plain.size(), 6u);
  EXPECT_EQ(plain, gridded);
  // A small square inside one facet: only the grid form finds it, by the facet's centroid.
  const MeshGeomFacet f0 = k.GetFacet(0);
  const Vector3f c = f0.GetGravityPoint();
  const Viraz::Polygon2D tiny = square(c.x - 0.01, c.y - 0.01, c.x + 0.01, c.y + 0.01);
  plain.clear();
  gridded.clear();
  alg.CheckFacets(&view, tiny, true, plain);
  alg.CheckFacets(grid, &view, tiny, true, gridded);
  EXPECT_TRUE(plain.empty());
  EXPECT_EQ(gridded, (std::vector<unsigned long>{0}));
}

TEST(MeshSelection, PlanesAndPolylines) {
  const MeshKernel k = meshtest::plane(4);
  const MeshAlgorithm alg(k);
  const MeshFacetGrid grid(k, 2, 2, 1);
  std::vector<unsigned long> facets;
  alg.GetFacetsFromPlane(grid, Vector3f(1, 0, 0), 1.5f, Vector3f(0, 10, 0), Vector3f(0, -10, 0), facets);
  // x = 1.5 cuts the facets of column 1 (x from 1 to 2): eight facets, all within the slab.
  std::vector<unsigned long> unique = facets;
  std::sort(unique.begin(), unique.end());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  EXPECT_EQ(unique.size(), 8u);
  // The slab between y = 0 and y = 1 keeps those with a corner there.
  facets.clear();
  alg.GetFacetsFromPlane(grid, Vector3f(1, 0, 0), 1.5f, Vector3f(0, 1, 0), Vector3f(0, 0, 0), facets);
  for (unsigned long f : facets) {
    const MeshGeomFacet t = k.GetFacet(f);
    EXPECT_TRUE(t.points[0].y <= 1 || t.points[1].y <= 1 || t.points[2].y <= 1);
  }
  EXPECT_FALSE(facets.empty());
  // A facet that lies in two crossed cells is reported twice: one big triangle over a fine grid.
  const MeshKernel big = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0)}});
  const MeshFacetGrid fine(big, 4, 4, 1);
  facets.clear();
  MeshAlgorithm(big).GetFacetsFromPlane(fine, Vector3f(1, 0, 0), 1.5f, Vector3f(0, 10, 0), Vector3f(0, -10, 0),
                                        facets);
  EXPECT_GT(facets.size(), 1u);

  // Polyline searches equal brute force.
  const MeshKernel mixed = mixedMesh();
  const MeshFacetGrid mixedGrid(mixed);
  const MeshAlgorithm mixedAlg(mixed);
  for (int trial = 0; trial < 30; ++trial) {
    std::vector<Vector3f> line;
    for (int i = 0; i < 4; ++i) line.emplace_back(uniform(-2, 2), uniform(-2, 2), uniform(-2, 2));
    const float r = uniform(0.01f, 0.4f);
    std::vector<unsigned long> found, expected;
    mixedAlg.SearchFacetsFromPolyline(line, r, mixedGrid, found);
    for (unsigned long f = 0; f < mixed.CountFacets(); ++f)
      for (size_t i = 0; i + 1 < line.size(); ++i)
        if (mixed.GetFacet(f).DistanceToLineSegment(line[i], line[i + 1]) < r) {
          expected.push_back(f);
          break;
        }
    EXPECT_EQ(found, expected) << trial;
  }
  std::vector<unsigned long> none{1, 2};
  mixedAlg.SearchFacetsFromPolyline({Vector3f(0, 0, 0), Vector3f(1, 1, 1)}, 1.0f, mixedGrid, none);
  EXPECT_TRUE(none.empty());
}

TEST(MeshSelection, ToolMeshesAndBoxes) {
  MeshKernel cube = meshtest::box();
  MeshAlgorithm cubeAlg(cube);
  const Vector3f r(0, 0, 1);
  EXPECT_EQ(cubeAlg.Surround(Viraz::BoundBox3<float>(0.4f, 0.4f, 0.4f, 0.6f, 0.6f, 0.6f), r), 1);
  EXPECT_EQ(cubeAlg.Surround(Viraz::BoundBox3<float>(0.9f, 0.4f, 0.4f, 1.1f, 0.6f, 0.6f), r), 0);
  EXPECT_EQ(cubeAlg.Surround(Viraz::BoundBox3<float>(2, 2, 2, 3, 3, 3), r), -1);
  MeshKernel empty;
  EXPECT_EQ(MeshAlgorithm(empty).Surround(Viraz::BoundBox3<float>(0, 0, 0, 1, 1, 1), r), -1);

  // Rays from the centre through a facet diagonal, an edge of the cube and a corner would count
  // two hits (or six) at one point: cast again, still inside.
  const Vector3f centre(0.5f, 0.5f, 0.5f);
  for (const Vector3f& d : {Vector3f(1, 0, 0), Vector3f(0, 1, 1), Vector3f(1, 1, 1), Vector3f(-1, -1, 0)})
    EXPECT_TRUE(cubeAlg.IsInsideByParity(centre, d)) << d.x << " " << d.y << " " << d.z;
  for (const Vector3f& p : {Vector3f(-1, 0.5f, 0.5f), Vector3f(-1, -1, -1), Vector3f(2, 0.5f, 0.5f)})
    EXPECT_FALSE(cubeAlg.IsInsideByParity(p, centre - p));
  // On the surface, also on an edge of its facets.
  EXPECT_TRUE(cubeAlg.IsInsideByParity(Vector3f(1, 0.5f, 0.5f), r));
  EXPECT_TRUE(cubeAlg.IsInsideByParity(Vector3f(1, 0.3f, 0.6f), r));

  // A sphere half inside the cube: grid and plain forms agree, and pick the facets with a corner
  // inside.
  const MeshKernel ball = meshtest::sphere(3, 0.4f, Vector3f(0.8f, 0.5f, 0.5f));
  const MeshAlgorithm ballAlg(ball);
  std::vector<unsigned long> plain, gridded;
  ballAlg.GetFacetsFromToolMesh(cube, r, plain);
  const MeshFacetGrid grid(ball, 8);
  ballAlg.GetFacetsFromToolMesh(cube, r, grid, gridded);
  EXPECT_EQ(plain, gridded);
  std::vector<unsigned long> expected;
  for (unsigned long f = 0; f < ball.CountFacets(); ++f) {
    const MeshGeomFacet t = ball.GetFacet(f);
    for (const Vector3f& p : t.points)
      if (p.x >= 0 && p.x < 1 && p.y >= 0 && p.y < 1 && p.z >= 0 && p.z < 1) {
        expected.push_back(f);
        break;
      }
  }
  EXPECT_EQ(plain, expected);
  std::vector<unsigned long> nothing;
  ballAlg.GetFacetsFromToolMesh(empty, r, nothing);
  EXPECT_TRUE(nothing.empty());
}

TEST(MeshSelection, CrossSectionsThroughCornersEdgesAndCellFaces) {
  // Planes through mesh corners and along mesh edges, some on a face of the grid's cells: one
  // closed line round the section, each edge once.
  const MeshKernel ball = meshtest::sphere(4), cube = meshtest::box();
  const struct {
    const char* name;
    const MeshKernel& mesh;
    Vector3f base, normal;
    double length;
  } cases[] = {{"equator along edges", ball, Vector3f(0, 0, 0), Vector3f(0, 0, 1), 64 * 2 * std::sin(M_PI / 64)},
               {"meridian through corners", ball, Vector3f(0, 0, 0), Vector3f(1, 0, 0), 64 * 2 * std::sin(M_PI / 64)},
               {"cube bottom face", cube, Vector3f(0, 0, 0), Vector3f(0, 0, 1), 4},
               {"cube middle", cube, Vector3f(0, 0, 0.5f), Vector3f(0, 0, 1), 4},
               {"cube diagonal", cube, Vector3f(0, 0, 0), Vector3f(1, -1, 0), 2 + 2 * std::sqrt(2.0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshFacetGrid grid(c.mesh);
    for (bool connect : {false, true}) {
      std::list<std::vector<Vector3f>> lines;
      ASSERT_TRUE(MeshAlgorithm(c.mesh).CutWithPlane(c.base, c.normal, grid, lines, 1e-5f, connect));
      ASSERT_EQ(lines.size(), 1u);
      const std::vector<Vector3f>& line = lines.front();
      EXPECT_LT((line.front() - line.back()).Length(), 1e-5f);
      double length = 0;
      for (size_t i = 0; i + 1 < line.size(); ++i) length += (line[i + 1] - line[i]).Length();
      EXPECT_NEAR(length, c.length, 1e-5 * c.length);
    }
  }
}

TEST(MeshSelection, CrossSectionsAsLongAsVtkCutters) {
  const std::string dir = meshtest::scratch();
  const MeshKernel sphere = algotest::gmshSurface(dir, "sphere", "gmsh.model.occ.addSphere(0, 0, 0, 1)", 0.1);
  ASSERT_GT(sphere.CountFacets(), 1000u);
  const std::string stl = algotest::writeStl(sphere, dir, "ours");
  const MeshFacetGrid grid(sphere);
  const MeshAlgorithm alg(sphere);
  const struct {
    Vector3f base, normal;
  } planes[] = {{Vector3f(0, 0, 0.3f), Vector3f(0, 0, 1)},
                {Vector3f(0.1f, -0.2f, 0.05f), Vector3f(0.3f, 0.5f, 0.8f)},
                {Vector3f(0.7f, 0, 0), Vector3f(1, 0, 0)}};
  for (const auto& p : planes) {
    std::list<std::vector<Vector3f>> lines;
    ASSERT_TRUE(alg.CutWithPlane(p.base, p.normal, grid, lines, 1e-5f));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().front(), lines.front().back());  // closed
    double ours = 0;
    for (size_t i = 0; i + 1 < lines.front().size(); ++i) ours += (lines.front()[i + 1] - lines.front()[i]).Length();
    const std::string script = R"(import sys, vtk
r = vtk.vtkSTLReader(); r.SetFileName(sys.argv[1]); r.Update()
plane = vtk.vtkPlane(); plane.SetOrigin(*map(float, sys.argv[2:5])); plane.SetNormal(*map(float, sys.argv[5:8]))
c = vtk.vtkCutter(); c.SetCutFunction(plane); c.SetInputData(r.GetOutput()); c.Update()
out = c.GetOutput(); total = 0.0
for i in range(out.GetNumberOfCells()):
    ids = out.GetCell(i).GetPointIds()
    for k in range(ids.GetNumberOfIds() - 1):
        a = out.GetPoint(ids.GetId(k)); b = out.GetPoint(ids.GetId(k + 1))
        total += sum((a[j] - b[j]) ** 2 for j in range(3)) ** 0.5
print("LENGTH %.9f" % total)
)";
    std::string output;
    ASSERT_EQ(meshtest::runPython(dir, script, output,
                                  {stl, std::to_string(p.base.x), std::to_string(p.base.y), std::to_string(p.base.z),
                                   std::to_string(p.normal.x), std::to_string(p.normal.y), std::to_string(p.normal.z)}),
              0)
        << output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, std::regex("LENGTH ([0-9.]+)"))) << output;
    EXPECT_NEAR(ours, std::stod(m[1]), 1e-4 * ours);
  }
  // A plane that misses: nothing added, true.
  std::list<std::vector<Vector3f>> lines{{Vector3f(1, 2, 3)}};
  EXPECT_TRUE(alg.CutWithPlane(Vector3f(0, 0, 5), Vector3f(0, 0, 1), grid, lines, 1e-5f));
  EXPECT_EQ(lines.size(), 1u);
  // Connected polygons: the cut of an open half sphere is one line, joined into a loop.
  std::list<std::vector<Vector3f>> joined;
  EXPECT_TRUE(alg.CutWithPlane(Vector3f(0, 0, 0.3f), Vector3f(0, 0, 1), grid, joined, 1e-5f, true));
  EXPECT_EQ(joined.size(), 1u);
}
