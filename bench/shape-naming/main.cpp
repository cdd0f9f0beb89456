// Naming every face of a large shape: GeometryShape::get_subshape("Face<i>") for each face,
// beside the indexed map of Open CASCADE's TopExp::MapShapes built once and read by index
// (what the names number). The shape is a plate cut into a grid of faces (100 × 100 by
// default, 10 000 faces).
//
//   shape-naming [faces per side]     (default 100)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>

#include "Console.h"
#include "Geom/GeometryShape.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100;
  if (n < 1 || n > 1000) {
    std::fprintf(stderr, "usage: shape-naming [faces per side, 1 to 1000]\n");
    return 2;
  }
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  const gp_Pln plane;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) builder.Add(shell, BRepBuilderAPI_MakeFace(plane, i, i + 1.0, j, j + 1.0).Face());
  const int count = static_cast<int>(Geom::GeometryShape(shell).get_number_of_subshapes("Face"));

  // A fresh shape object: the first name numbers the faces.
  const auto ours = Clock::now();
  const Geom::GeometryShape shape(shell);
  long found = 0;
  for (int i = 1; i <= count; ++i) {
    TopoDS_Shape face;
    if (shape.get_subshape("Face" + std::to_string(i), face)) ++found;
  }
  const double oursTime = seconds(ours);

  const auto peer = Clock::now();
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(shell, TopAbs_FACE, map);
  long indexed = 0;
  for (int i = 1; i <= map.Extent(); ++i)
    if (!map(i).IsNull()) ++indexed;
  const double peerTime = seconds(peer);

  std::printf("%d faces\n", count);
  std::printf("get_subshape by name:    %8.4f s  %ld found\n", oursTime, found);
  std::printf("one map read by index:   %8.4f s  %ld read\n", peerTime, indexed);
  if (found != n * n || indexed != n * n || count != n * n) {
    std::printf("not every one of the %d faces named and read: no ratio\n", n * n);
    return 1;
  }
  std::printf("ratio (ours / peer): %.1f\n", oursTime / peerTime);
  return 0;
}
