#pragma once

#include <ostream>
#include <string>

#include "Matrix4D.h"
#include "MeshIO.h"

namespace Viraz {
class FileWriter;
}

namespace MeshCore {

class MeshKernel;

/// Writes one kernel to a file or stream in one of the mesh formats, optionally with colours
/// and a placement applied to the written points.
class MeshOutput {
 public:
  explicit MeshOutput(const MeshKernel& kernel, const Material* material = nullptr);
  virtual ~MeshOutput();

  void SetObjectName(const std::string& name) { objectName = name; }
  /// Keeps the placement; points are written transformed once it differs from the identity.
  void Transform(const Viraz::Matrix4D& matrix);
  /// The 80-character header of every binary STL written by the process.
  static void SetSTLHeaderData(const std::string& header);
  static const std::string& GetSTLHeaderData() { return stl_header; }

  /// Writes the whole mesh to the file, by the format or (ByExtension) by the name's
  /// extension. The text goes to a temporary file beside the target, which replaces the target
  /// only when it is complete; throws Viraz::ExceptionFiles on every failure and leaves an
  /// existing file as it was.
  bool SaveAny(const char* fileName, MeshIO::Format format = MeshIO::ByExtension) const;
  /// The format that the file name's extension selects, ByExtension when none does.
  static MeshIO::Format FormatFromExtension(const char* fileName);

  bool SaveAsciiSTL(std::ostream& out) const;
  bool SaveBinarySTL(std::ostream& out) const;
  bool SaveOBJ(std::ostream& out) const;
  bool SaveOFF(std::ostream& out) const;
  bool SaveBinaryPLY(std::ostream& out) const;
  bool SaveAsciiPLY(std::ostream& out) const;
  bool SaveInventor(std::ostream& out) const;
  bool SaveX3D(std::ostream& out) const;
  bool SaveVRML(std::ostream& out) const;
  bool SaveNastran(std::ostream& out) const;
  bool SavePython(std::ostream& out) const;
  bool SaveMeshNode(std::ostream& out);
  void SaveXML(Viraz::FileWriter& writer) const;
  /// No format behind it: writes nothing and answers false.
  bool SaveCadmouldFE(std::ostream& out) const;

 private:
  bool savePLY(std::ostream& out, bool binary) const;
  bool writeFormat(std::ostream& out, MeshIO::Format format) const;
  bool perVertexColours() const;
  Viraz::Vector3<float> placed(const Viraz::Vector3<float>& p) const;

  const MeshKernel& kernel;
  const Material* material;
  Viraz::Matrix4D transform;
  bool applyTransform = false;
  std::string objectName;

  static std::string stl_header;
};

}  // namespace MeshCore
