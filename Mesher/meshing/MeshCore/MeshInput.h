#pragma once

#include <istream>
#include <string>
#include <vector>

#include "MeshFacet.h"
#include "MeshIO.h"
#include "MeshPoint.h"

namespace Viraz {
class XMLFileReader;
}

namespace MeshCore {

class MeshKernel;

/// Reads triangle-mesh files into one kernel (and, for the formats that carry them, colours
/// into an optional material). A reader that refuses a file answers false, leaves the kernel
/// and the material as they were and keeps the reason (with the line) for GetError().
class MeshInput {
 public:
  MeshInput(MeshKernel& kernel, Material* material = nullptr) : kernel(kernel), material(material) {}
  virtual ~MeshInput() = default;

  /// Checks and opens the file and reads it by its extension; file problems raise
  /// Viraz::ExceptionFiles, a refused file is reported on the console and answers false.
  bool LoadAny(const char* fileName);

  /// ASCII or binary STL. A read cancelled through the progress display answers false; any
  /// other exception passes on. Either way the kernel stays as it was.
  bool LoadSTL(std::istream& in);
  bool LoadAsciiSTL(std::istream& in);
  bool LoadBinarySTL(std::istream& in);
  bool LoadOBJ(std::istream& in);
  bool LoadOFF(std::istream& in);
  bool LoadPLY(std::istream& in);
  bool LoadNastran(std::istream& in);
  bool LoadInventor(std::istream& in);
  bool LoadMeshNode(std::istream& in);
  /// Reads nothing.
  bool LoadXML(Viraz::XMLFileReader& reader);
  /// No format behind it: reads nothing and answers false.
  bool LoadCadmouldFE(std::ifstream& in);

  /// Why the last reader refused its input (empty when it did not).
  const std::string& GetError() const { return error; }

 private:
  bool refuse(unsigned long line, const std::string& reason);
  bool refuse(const std::string& reason);
  /// Drops the facets that name a point out of range (with a warning each), then replaces
  /// the kernel's content by the facets and the points they use.
  /// Puts the facets whose corners are points of the file in place of the kernel's mesh; false,
  /// the kernel as it was, when none is (a file without a face, or one that is no mesh at all).
  bool commit(MeshPointArray& points, MeshFacetArray& facets, std::vector<Color>* colours);

  MeshKernel& kernel;
  Material* material;
  std::string error;
  // The file that LoadAny reads the stream of, while it reads it.
  const char* sourcePath = nullptr;
};

}  // namespace MeshCore
