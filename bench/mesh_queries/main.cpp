// Spatial queries on a closed surface of about a million triangles: building the facet grid,
// then 10,000 nearest-point and 10,000 ray queries near the surface, by the mesh kernel and by
// VTK's vtkStaticCellLocator on the same triangles; the times and their ratios are printed.
// Then a boolean union of two spheres of about 100,000 facets each, timed. The exit status is 1
// when the kernel's answers differ from VTK's or the union is not a closed, oriented solid.
//
//   mesh_queries

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkStaticCellLocator.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshEvalNeighbourhood.h"
#include "MeshCore/MeshEvalOrientation.h"
#include "MeshCore/MeshGrid.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/SetOperations.h"
#include "ProgressPassing.h"

namespace {

using Clock = std::chrono::steady_clock;
using Vector3f = Viraz::Vector3<float>;

// Reads the clock when called, so each call has to come straight after the step it measures;
// anything placed between them is counted too.
double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A closed, bumpy torus of 2 * n * m triangles, facets facing outwards.
MeshCore::MeshKernel torus(int n, int m) {
  MeshCore::MeshPointArray points;
  points.reserve(static_cast<size_t>(n) * m);
  const float twoPi = 6.28318531f;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      // i and j stop one short of a full turn, so no point is stored twice at the seams; the
      // facets below wrap round instead. The point for (i, j) gets index i * m + j, which the
      // lambda at relies on.
      const float u = twoPi * i / n, v = twoPi * j / m;
      // The waves 7 and 5 are whole numbers, so the bumps meet again after a full turn. The tube
      // radius stays between 0.33 and 0.37, well under the ring radius of 1, so the surface does
      // not cross itself.
      const float r = 0.35f + 0.02f * std::sin(7 * u) * std::cos(5 * v);
      points.push_back(MeshCore::MeshPoint(Vector3f((1 + r * std::cos(v)) * std::cos(u),
                                                    (1 + r * std::cos(v)) * std::sin(u), r * std::sin(v))));
    }
  MeshCore::MeshFacetArray facets;
  facets.reserve(2ul * n * m);
  // Wraps both indices, which closes the surface: with n = 1000 and m = 500, at(1000, 3) is 0 *
  // 500 + 3 = 3, the same point as at(0, 3).
  auto at = [n, m](int i, int j) { return static_cast<unsigned long>(((i + n) % n) * m + (j + m) % m); };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and run along it in
      // opposite directions, as consistent orientation needs. Going along u first and then v turns
      // the normals outwards; swapping two corners would turn a facet inwards.
      facets.push_back(MeshCore::MeshFacet(at(i, j), at(i + 1, j), at(i + 1, j + 1)));
      facets.push_back(MeshCore::MeshFacet(at(i, j), at(i + 1, j + 1), at(i, j + 1)));
    }
  MeshCore::MeshKernel kernel;
  kernel.Adopt(points, facets, true);
  return kernel;
}

// A closed latitude-longitude sphere of 2 * slices * (stacks - 1) triangles.
MeshCore::MeshKernel sphere(int stacks, int slices, float radius, const Vector3f& centre) {
  std::vector<MeshCore::MeshGeomFacet> triangles;
  const float pi = 3.14159265f;
  auto point = [&](int i, int j) {
    // theta runs from one pole at i = 0 to the other at i = stacks, so every j gives practically
    // the same point in those two rows.
    const float theta = pi * i / stacks, phi = 2 * pi * j / slices;
    return centre + Vector3f(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)) * radius;
  };
  for (int i = 0; i < stacks; ++i)
    for (int j = 0; j < slices; ++j) {
      const Vector3f a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
      // In the first row a and d meet at the pole, and in the last row b and c do, so the triangle
      // holding both would have no area and is left out. With 200 stacks and 250 slices this
      // leaves 2 * 250 * 199 = 99,500 facets.
      if (i > 0) triangles.emplace_back(a, b, d);
      if (i + 1 < stacks) triangles.emplace_back(b, c, d);
    }
  MeshCore::MeshKernel kernel;
  kernel = triangles;
  return kernel;
}

}  // namespace

int main() {
  Viraz::EmptyProgressPassing quiet;
  // Makes 1000 * 500 = 500,000 points and 1,000,000 triangles.
  const MeshCore::MeshKernel mesh = torus(1000, 500);
  std::printf("surface: %lu triangles, %lu points\n", mesh.CountFacets(), mesh.CountPoints());

  vtkNew<vtkPoints> points;
  // Single precision, as in the kernel, so that both sides work on the same coordinates.
  points->SetDataTypeToFloat();
  points->SetNumberOfPoints(static_cast<vtkIdType>(mesh.CountPoints()));
  // Points keep their kernel index, so the facets' point indices serve as VTK ids unchanged.
  for (unsigned long i = 0; i < mesh.CountPoints(); ++i) {
    const MeshCore::MeshPoint& p = mesh.GetPoint(i);
    points->SetPoint(static_cast<vtkIdType>(i), p.x, p.y, p.z);
  }
  vtkNew<vtkCellArray> cells;
  for (const MeshCore::MeshFacet& f : mesh.GetFacetArray()) {
    const vtkIdType ids[3] = {static_cast<vtkIdType>(f.pointIndices[0]), static_cast<vtkIdType>(f.pointIndices[1]),
                              static_cast<vtkIdType>(f.pointIndices[2])};
    cells->InsertNextCell(3, ids);
  }
  vtkNew<vtkPolyData> poly;
  poly->SetPoints(points);
  poly->SetPolys(cells);
  // Done before any clock starts, so the cell table is not charged to the locator's build.
  poly->BuildCells();

  // Queries near the surface: points off it by a little, rays from there in any direction.
  std::mt19937 engine(2024);
  std::uniform_real_distribution<float> unit(-1, 1);
  const int queries = 10000;
  std::vector<Vector3f> near, directions;
  for (int q = 0; q < queries; ++q) {
    // Each start point lies at most 0.02 along each axis, about 0.035 in all, from the centre of a
    // randomly chosen facet.
    const Vector3f c = mesh.GetFacet(engine() % mesh.CountFacets()).GetGravityPoint();
    near.push_back(c + Vector3f(unit(engine), unit(engine), unit(engine)) * 0.02f);
    Vector3f d;
    // Draws from a cube and keeps only lengths from 0.1 to 1, so that the cube's corners do not
    // favour some directions; the lower bound also keeps the division below away from zero.
    do d = Vector3f(unit(engine), unit(engine), unit(engine));
    while (d.Length() < 0.1f || d.Length() > 1);
    directions.push_back(d * (1.0f / d.Length()));
  }

  // The kernel's grid as callers build it (about 256 facets a cell), and one with about as few
  // facets a cell as VTK's locator keeps.
  Clock::time_point start = Clock::now();
  const MeshCore::MeshFacetGrid coarse(mesh);
  const double coarseBuild = seconds(start);
  start = Clock::now();
  // The time covers this constructor as well as the rebuild that follows.
  MeshCore::MeshFacetGrid grid(mesh);
  grid.Rebuild(8ul, MeshCore::MeshGrid::MaxCells);
  const double ourBuild = seconds(start);
  start = Clock::now();
  vtkNew<vtkStaticCellLocator> locator;
  locator->SetDataSet(poly);
  locator->BuildLocator();
  const double vtkBuild = seconds(start);

  const MeshCore::MeshAlgorithm algorithm(mesh);
  start = Clock::now();
  // The answers on the coarse grid are dropped: only its times are reported, and the comparison
  // with VTK uses the fine grid.
  for (int q = 0; q < queries; ++q) {
    unsigned long facet = 0;
    Vector3f nearest;
    algorithm.NearestPointFromPoint(near[q], coarse, facet, nearest);
  }
  const double coarseClosest = seconds(start);
  start = Clock::now();
  for (int q = 0; q < queries; ++q) {
    Vector3f hit;
    unsigned long facet = 0;
    algorithm.NearestFacetOnRay(near[q], directions[q], coarse, hit, facet);
  }
  const double coarseRays = seconds(start);
  // Sized before the clock starts, so the allocation is not timed.
  std::vector<Vector3f> ourNearest(queries);
  start = Clock::now();
  for (int q = 0; q < queries; ++q) {
    unsigned long facet = 0;
    algorithm.NearestPointFromPoint(near[q], grid, facet, ourNearest[q]);
  }
  const double ourClosest = seconds(start);
  std::vector<Vector3f> vtkNearest(queries);
  start = Clock::now();
  for (int q = 0; q < queries; ++q) {
    double x[3] = {near[q].x, near[q].y, near[q].z}, closest[3], distance2 = 0;
    vtkIdType cell = 0;
    int sub = 0;
    locator->FindClosestPoint(x, closest, cell, sub, distance2);
    vtkNearest[q] = Vector3f(float(closest[0]), float(closest[1]), float(closest[2]));
  }
  const double vtkClosest = seconds(start);

  // -1 stands for a miss, which no real distance can equal.
  std::vector<float> ourHit(queries, -1), vtkHit(queries, -1);
  start = Clock::now();
  for (int q = 0; q < queries; ++q) {
    Vector3f hit;
    unsigned long facet = 0;
    if (algorithm.NearestFacetOnRay(near[q], directions[q], grid, hit, facet)) ourHit[q] = (hit - near[q]).Length();
  }
  const double ourRays = seconds(start);
  start = Clock::now();
  for (int q = 0; q < queries; ++q) {
    // VTK intersects a segment, not a ray. A length of 10 reaches past the whole torus, which is
    // under 3 across, and t is the fraction along it: t = 0.05 is a distance of 0.5, comparable
    // with the kernel's because the directions have unit length.
    const Vector3f end = near[q] + directions[q] * 10.0f;
    double a[3] = {near[q].x, near[q].y, near[q].z}, b[3] = {end.x, end.y, end.z}, x[3], pcoords[3], t = 0;
    int sub = 0;
    vtkIdType cell = 0;
    if (locator->IntersectWithLine(a, b, 0.0, t, x, pcoords, sub, cell))
      vtkHit[q] = float(t * 10.0);
  }
  const double vtkRays = seconds(start);

  int sameNearest = 0, sameHit = 0;
  for (int q = 0; q < queries; ++q) {
    if ((ourNearest[q] - vtkNearest[q]).Length() < 1e-4f) ++sameNearest;
    // Two misses agree. A hit against a miss differs by at least 1, far over the tolerance, and so
    // counts as a disagreement.
    if ((ourHit[q] < 0 && vtkHit[q] < 0) || std::fabs(ourHit[q] - vtkHit[q]) < 1e-4f) ++sameHit;
  }
  unsigned long cx = 0, cy = 0, cz = 0;
  coarse.GetCtGrids(cx, cy, cz);
  std::printf("default grid (%lu x %lu x %lu cells): build %.4f s, nearest %.4f s, rays %.4f s; ratios to VTK %.2f, %.2f, %.2f\n",
              cx, cy, cz, coarseBuild, coarseClosest, coarseRays, coarseBuild / vtkBuild, coarseClosest / vtkClosest,
              coarseRays / vtkRays);
  grid.GetCtGrids(cx, cy, cz);
  std::printf("fine grid (%lu x %lu x %lu cells):\n", cx, cy, cz);
  std::printf("%-26s %10s %10s %8s\n", "", "ours [s]", "VTK [s]", "ratio");
  std::printf("%-26s %10.4f %10.4f %8.2f\n", "grid / locator build", ourBuild, vtkBuild, ourBuild / vtkBuild);
  std::printf("%-26s %10.4f %10.4f %8.2f\n", "10,000 nearest points", ourClosest, vtkClosest, ourClosest / vtkClosest);
  std::printf("%-26s %10.4f %10.4f %8.2f\n", "10,000 rays", ourRays, vtkRays, ourRays / vtkRays);
  // The ratio of the summed times, not the mean of the three ratios, so the longest steps weigh
  // most.
  std::printf("%-26s %10.4f %10.4f %8.2f\n", "all", ourBuild + ourClosest + ourRays, vtkBuild + vtkClosest + vtkRays,
              (ourBuild + ourClosest + ourRays) / (vtkBuild + vtkClosest + vtkRays));
  std::printf("agreement: %d of %d nearest points, %d of %d ray hits\n", sameNearest, queries, sameHit, queries);

  // The boolean.
  const MeshCore::MeshKernel a = sphere(200, 250, 1.0f, Vector3f());
  // The centres are about 0.78 apart, between the difference of the radii (0.2) and their sum
  // (1.8), so the surfaces really cross and neither sphere contains the other.
  const MeshCore::MeshKernel b = sphere(200, 250, 0.8f, Vector3f(0.7f, 0.31f, 0.17f));
  MeshCore::MeshKernel result;
  start = Clock::now();
  MeshCore::SetOperations(a, b, result, MeshCore::SetOperations::Unite, 1e-5f).Do();
  const double boolean = seconds(start);
  // Checked after the time is taken, so the evaluation does not count towards the boolean.
  const bool sound = MeshCore::MeshEvalSolid(result).Evaluate() && MeshCore::MeshEvalNeighbourhood(result).Evaluate() &&
                     MeshCore::MeshEvalOrientation(result).GetIndices().empty();
  std::printf("union of spheres of %lu and %lu facets: %.3f s, %lu facets, volume %.6f, %s\n", a.CountFacets(),
              b.CountFacets(), boolean, result.CountFacets(), result.GetVolume(),
              sound ? "closed and oriented" : "NOT closed and oriented");
  // The conditional binds more loosely than &&, so 0 needs all three conditions; a single
  // differing query out of 10,000 gives 1. The times have no influence.
  return sameNearest == queries && sameHit == queries && sound ? 0 : 1;
}
