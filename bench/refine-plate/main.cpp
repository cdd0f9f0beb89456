// Refines a plate made from a triangle mesh (20 000 triangles made a shape by the model's
// mesh-to-shape conversion) with the face uniter and with Open CASCADE's ShapeUpgrade_UnifySameDomain, and prints both times,
// their ratio and the face counts; the exit status is 1 unless both leave the plate one face.
//
//   refine-plate [squares per side]     (100 by default: 2 × 100 × 100 triangles)

#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Geom/FaceUniter.h"
#include "Geom/GeometryShape.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int countFaces(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(shape, TopAbs_FACE, map);
  return map.Extent();
}

// A shape made from a triangle mesh of n x n squares, two triangles each (the model's own
// mesh-to-shape conversion: one face per triangle, sewn).
TopoDS_Shell meshPlate(int n) {
  std::vector<Viraz::Vector3<double>> points;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) points.emplace_back(i * 0.5, j * 0.5, 0.0);
  std::vector<Data::AdvancedTopoData::Facet> facets;
  auto id = [n](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      facets.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      facets.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  Geom::GeometryShape shape;
  shape.create_shape_by_mesh(points, facets, 1e-6);
  TopExp_Explorer it(shape.getShape(), TopAbs_SHELL);
  return it.More() ? TopoDS::Shell(it.Current()) : TopoDS_Shell();
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100;
  if (n < 1) {
    std::fprintf(stderr, "usage: refine-plate [squares per side]\n");
    return 2;
  }
  Clock::time_point start = Clock::now();
  const TopoDS_Shell plate = meshPlate(n);
  if (plate.IsNull()) {
    std::fprintf(stderr, "the sewn plate is not one shell\n");
    return 1;
  }
  std::printf("plate: %d triangles, made a shape in %.3f s\n", countFaces(plate), seconds(start));

  start = Clock::now();
  TopoRefinement::FaceUniter uniter(plate);
  const bool done = uniter.process();
  const double ours = seconds(start);

  start = Clock::now();
  ShapeUpgrade_UnifySameDomain unify(plate, Standard_True, Standard_True, Standard_False);
  unify.Build();
  const double peer = seconds(start);

  const int oursFaces = done ? countFaces(uniter.getShell()) : -1, peerFaces = countFaces(unify.Shape());
  std::printf("face uniter:                  %.3f s, %d faces%s\n", ours, oursFaces, done ? "" : " (failed)");
  std::printf("ShapeUpgrade_UnifySameDomain: %.3f s, %d faces\n", peer, peerFaces);
  if (oursFaces != 1 || peerFaces != 1) {
    std::printf("the plate is not refined to one face: no ratio\n");
    return 1;
  }
  std::printf("ratio (ours / peer): %.2f\n", peer > 0 ? ours / peer : 0.0);
  return 0;
}
