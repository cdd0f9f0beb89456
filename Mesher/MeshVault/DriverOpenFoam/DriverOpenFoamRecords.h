#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// The files of an OpenFOAM polyMesh ("constant/polyMesh" of a case): each begins with the
// banner comment and the FoamFile header of its class and object.

/// The banner comment and the FoamFile header.
namespace OpenFoamMesh164 {
std::ofstream& write_stream(std::ofstream& out, const std::string& className, const std::string& objectName);
}  // namespace OpenFoamMesh164

/// "points": the count, then "(x y z)" per point (reals read back bit for bit).
namespace OpenFoamMesh2411 {
struct OpenFoamRecordData {
  double x = 0, y = 0, z = 0;
};
std::ofstream& write_stream(std::ofstream& out, const std::vector<OpenFoamRecordData>& points);
}  // namespace OpenFoamMesh2411

/// "faces", "owner" and "neighbour": the faces as point lists "n(p0 p1 ...)", their owner
/// cells and the neighbour cells of the internal faces.
namespace OpenFoamMesh2412 {
struct OpenFoamRecordData {
  int elem_id = -1;                 ///< the owner cell's element id (not written)
  std::string keyword;              ///< "internal" or the patch name (not written)
  std::vector<int> vertex_indices;  ///< the face's points, the normal pointing out of the owner
  int owner = -1;
  int neighbour = -1;               ///< -1 for a boundary face
};
std::ofstream& write_faces(std::ofstream& out, const std::vector<OpenFoamRecordData>& faces);
std::ofstream& write_owners(std::ofstream& out, const std::vector<OpenFoamRecordData>& faces);
std::ofstream& write_neighbours(std::ofstream& out, const std::vector<OpenFoamRecordData>& faces);
}  // namespace OpenFoamMesh2412

/// "boundary": the patches in face order, each with its type, face count and first face.
namespace OpenFoamMesh2417 {
struct OpenFoamBoundaryElem {
  std::uint32_t elem_id = 0;
  std::vector<std::uint32_t> vertex_indices;
};
struct OpenFoamRecordData {
  std::string name;
  std::string type = "patch";
  long long faces = 0;
  long long start = 0;
};
std::ofstream& write_stream(std::ofstream& out, const std::vector<OpenFoamRecordData>& patches);
}  // namespace OpenFoamMesh2417
