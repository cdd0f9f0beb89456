#pragma once

#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

#include "Console.h"
#include "MeshEnums.h"

class KMESHMesh;

namespace kvMsh {
class KorvanMesh;
}

namespace mm_test {

/// Writes a STEP file of two boxes, the unit cube at the origin and a cube of side 2 from
/// (5, 0, 0), in millimetres; false when the file is not written.
bool writeTwoBoxesStep(const std::string& file);

/// A part mesh of a box from (x0, y0, z0) with sides (dx, dy, dz), triangulated face by face
/// with Open CASCADE's mesher: triangles on their faces, segments on their edges, one node
/// per vertex, every entity bound to its sub-shape. `shape` receives the box.
kvMsh::KorvanMesh* meshedBox(double x0, double y0, double z0, double dx, double dy, double dz,
                             double deflection, unsigned int partId, TopoDS_Shape* shape = nullptr);

/// The same for any shape, of the given topology type.
kvMsh::KorvanMesh* meshedShape(TopoDS_Shape shape, double deflection, unsigned int partId,
                               kvMsh::MeshTopoType topo);

/// A part mesh of the bar [0, lx] x [0, ly] x [0, lz] cut into nx x ny x nz cubes of six
/// tetrahedra each (quadratic tetrahedra with mid-edge nodes when `quadratic`), with its
/// boundary triangles; node ids start at `firstNode`, element ids at `firstElem`, and every
/// `gap`-th id is skipped when gap > 0, so that ids have holes.
kvMsh::KorvanMesh* tetBar(double lx, double ly, double lz, int nx, int ny, int nz,
                          bool quadratic, unsigned int partId, int firstNode = 1,
                          int firstElem = 1, int gap = 0, double x0 = 0.0);

/// A part mesh of the bar [x0, x0 + nx] x [0, 1] x [0, 1] of nx unit hexahedra with its
/// boundary quadrangles; node and element ids start at `firstId`.
kvMsh::KorvanMesh* hexBar(int nx, double x0, unsigned int partId, int firstId = 1);

/// A shell part of the plate [0, nx] x [0, ny] at height z in unit cells, each an 8-node
/// quadrangle or two 6-node triangles.
kvMsh::KorvanMesh* quadraticPlate(double z, int nx, int ny, bool triangles, unsigned int partId);

/// A beam part of n 3-node edges along x from 0 to n, at y = 3.
kvMsh::KorvanMesh* quadraticBeam(int n, unsigned int partId);

/// The errors posted on the message console while it lives.
class ErrorCatcher : Viraz::MsgConsoleObserver {
 public:
  ErrorCatcher() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }
  ~ErrorCatcher() override { Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this); }
  ErrorCatcher(const ErrorCatcher&) = delete;
  ErrorCatcher& operator=(const ErrorCatcher&) = delete;
  std::string errors;

 private:
  void Warning(const char*) override {}
  void Message(const char*) override {}
  void Error(const char* text) override { errors += text; }
  const char* Name() override { return "ErrorCatcher"; }
};

/// The warnings posted on the message console while it lives.
class WarningCatcher : Viraz::MsgConsoleObserver {
 public:
  WarningCatcher() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }
  ~WarningCatcher() override { Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this); }
  WarningCatcher(const WarningCatcher&) = delete;
  WarningCatcher& operator=(const WarningCatcher&) = delete;
  std::string warnings;

 private:
  void Warning(const char* text) override { warnings += text; }
  void Message(const char*) override {}
  void Error(const char*) override {}
  const char* Name() override { return "WarningCatcher"; }
};

}  // namespace mm_test
