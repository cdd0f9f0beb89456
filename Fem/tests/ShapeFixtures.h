#pragma once

// Shapes the geometry tests build: fused box grids, half cylinders and triangulated plates
// whose triangles share their edges (as a shape made from a mesh does).

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <map>
#include <utility>
#include <vector>

#include "FemTestSupport.h"

namespace KorvanTest {

inline int countFaces(const TopoDS_Shape& shape) { return femtest::countOf(shape, TopAbs_FACE); }
inline int countSubShapes(const TopoDS_Shape& shape, TopAbs_ShapeEnum type) {
  return femtest::countOf(shape, type);
}
using femtest::areaOf;
using femtest::volumeOf;

/// The first shell of the shape (null when it has none).
inline TopoDS_Shell firstShell(const TopoDS_Shape& shape) {
  TopExp_Explorer it(shape, TopAbs_SHELL);
  return it.More() ? TopoDS::Shell(it.Current()) : TopoDS_Shell();
}

/// One general fuse of all shapes (the first as argument, the others as tools).
inline TopoDS_Shape fuseAll(const std::vector<TopoDS_Shape>& shapes) {
  TopTools_ListOfShape arguments;
  TopTools_ListOfShape tools;
  arguments.Append(shapes.front());
  for (std::size_t i = 1; i < shapes.size(); ++i) tools.Append(shapes[i]);
  BRepAlgoAPI_Fuse fuse;
  fuse.SetArguments(arguments);
  fuse.SetTools(tools);
  fuse.Build();
  return fuse.Shape();
}

/// n × n × n unit cubes of the given edge, fused into one solid.
inline TopoDS_Shape fusedBoxGrid(int nx, int ny, int nz, double edge = 10.0) {
  std::vector<TopoDS_Shape> boxes;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      for (int k = 0; k < nz; ++k)
        boxes.push_back(
            BRepPrimAPI_MakeBox(gp_Pnt(i * edge, j * edge, k * edge), edge, edge, edge).Shape());
  return fuseAll(boxes);
}

/// Two half cylinders (radius 5, height 10) fused into a full one.
inline TopoDS_Shape fusedHalfCylinders() {
  TopoDS_Shape first = BRepPrimAPI_MakeCylinder(5.0, 10.0, M_PI).Shape();
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI);
  TopoDS_Shape second = BRepBuilderAPI_Transform(first, turn, true).Shape();
  return fuseAll({first, second});
}

/// A plate of nx × ny squares of the given size in the plane z = 0, each square split into two
/// triangles; neighbouring triangles share their edges and vertices. `skip(i, j)` leaves a
/// square out.
template <typename Skip>
TopoDS_Shell trianglePlate(int nx, int ny, double size, Skip skip) {
  BRep_Builder builder;
  opencascade::handle<Geom_Plane> plane = new Geom_Plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  std::vector<TopoDS_Vertex> vertices;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i)
      vertices.push_back(BRepBuilderAPI_MakeVertex(gp_Pnt(i * size, j * size, 0)).Vertex());
  auto vertexId = [&](int i, int j) { return j * (nx + 1) + i; };
  std::map<std::pair<int, int>, TopoDS_Edge> edges;
  auto edgeFrom = [&](int a, int b) {
    const bool forward = a < b;
    auto key = forward ? std::make_pair(a, b) : std::make_pair(b, a);
    auto found = edges.find(key);
    if (found == edges.end())
      found =
          edges
              .emplace(key,
                       BRepBuilderAPI_MakeEdge(vertices[key.first], vertices[key.second]).Edge())
              .first;
    return forward ? found->second : TopoDS::Edge(found->second.Reversed());
  };
  auto triangle = [&](int a, int b, int c) {
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    builder.Add(wire, edgeFrom(a, b));
    builder.Add(wire, edgeFrom(b, c));
    builder.Add(wire, edgeFrom(c, a));
    wire.Closed(Standard_True);
    TopoDS_Face face;
    builder.MakeFace(face, plane, 1e-7);
    builder.Add(face, wire);
    return face;
  };
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      if (skip(i, j)) continue;
      const int a = vertexId(i, j), b = vertexId(i + 1, j), c = vertexId(i + 1, j + 1),
                d = vertexId(i, j + 1);
      builder.Add(shell, triangle(a, b, c));
      builder.Add(shell, triangle(a, c, d));
    }
  return shell;
}

inline TopoDS_Shell trianglePlate(int nx, int ny, double size) {
  return trianglePlate(nx, ny, size, [](int, int) { return false; });
}

}  // namespace KorvanTest
