#pragma once

#include <istream>
#include <vector>

#include "Color.h"

namespace MeshCore {

namespace MeshIO {

/// The mesh file formats; the values are stored and passed as numbers.
enum Format {
  ByExtension = 0,
  BMS = 1,
  AsciiSTL = 2,
  BinarySTL = 3,
  OBJ = 4,
  OFF = 5,
  Inventor = 6,
  X3D = 7,
  VRML = 8,
  WRZ = 9,
  Nastran = 10,
  BinaryPLY = 11,
  AsciiPLY = 12,
  Python = 13
};

/// How the colours of a material belong to the mesh.
enum Binding { Overall = 0, PerVertex = 1, PerFace = 2 };

/// The bytes a stream can still deliver, or -1 when it cannot tell (it does not seek); readers
/// check the counts of a file against it before they reserve anything.
long long BytesLeft(std::istream& in);

}  // namespace MeshIO

/// The colours that travel with a mesh between readers, mesh object and writers.
struct Material {
  MeshIO::Binding binding = MeshIO::Overall;
  std::vector<Color> colors;
};

}  // namespace MeshCore
