// Splitter removal of a shape: GeometryShape::delete_splitter (the face uniter, shell by
// shell) beside Open CASCADE's ShapeUpgrade_UnifySameDomain, on the fusion of a grid of unit
// boxes (10 × 10 × 10 by default): both must leave the 6 faces of one block of the boxes'
// volume, or the exit status is 1.
//
//   shape-splitter [boxes per side]     (default 10)

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include "Geom/GeometryShape.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Counts distinct faces: the map keeps one entry per face whatever its orientation, so a face
// shared by two solids counts once where a plain walk of the shape would meet it twice.
int faces(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(shape, TopAbs_FACE, map);
  return map.Extent();
}

// The integral takes its sign from the orientation of the faces, so a solid turned inside out
// gives a negative volume and fails the comparison in main.
double volume(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, and the range check below then prints the usage.
  const int n = argc > 1 ? std::atoi(argv[1]) : 10;
  if (n < 1 || n > 30) {
    std::fprintf(stderr, "usage: shape-splitter [boxes per side, 1 to 30]\n");
    return 2;
  }
  const auto fusing = Clock::now();
  std::vector<TopoDS_Shape> boxes;
  // The box at the origin is left out because multiUnion is called on it: n = 10 puts 999 boxes in
  // the list, n = 1 none.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k)
        if (i + j + k > 0) boxes.push_back(BRepPrimAPI_MakeBox(gp_Pnt(i, j, k), 1.0, 1.0, 1.0).Shape());
  const Geom::GeometryShape fused(
      Geom::GeometryShape(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape()).multiUnion(boxes, 0.0));
  std::printf("fused %d boxes in %.2f s: %d faces\n", n * n * n, seconds(fusing), faces(fused.getShape()));

  const auto ours = Clock::now();
  const TopoDS_Shape refined = fused.delete_splitter();
  const double oursTime = seconds(ours);

  const auto peer = Clock::now();
  // The flags turn on the merging of edges, of faces and of B-splines.
  ShapeUpgrade_UnifySameDomain unify(fused.getShape(), true, true, true);
  unify.Build();
  const double peerTime = seconds(peer);

  const double blocks = double(n) * n * n, oursVolume = volume(refined), peerVolume = volume(unify.Shape());
  std::printf("delete_splitter:            %8.3f s  %d faces  volume %.6f\n", oursTime, faces(refined), oursVolume);
  std::printf("ShapeUpgrade_UnifySameDomain: %6.3f s  %d faces  volume %.6f\n", peerTime, faces(unify.Shape()),
              peerVolume);
  // Both measures are needed: a block of the wrong size can still have 6 faces, and an unmerged
  // one the right volume. The volume tolerance is relative, 0.001 for n = 10.
  if (faces(refined) != 6 || faces(unify.Shape()) != 6 || std::fabs(oursVolume - blocks) > 1e-6 * blocks ||
      std::fabs(peerVolume - blocks) > 1e-6 * blocks) {
    std::printf("not one block of 6 faces and volume %.0f: no ratio\n", blocks);
    return 1;
  }
  std::printf("ratio (ours / peer): %.2f\n", oursTime / peerTime);
  return 0;
}
