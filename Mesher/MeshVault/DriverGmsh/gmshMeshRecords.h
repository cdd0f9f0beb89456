#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// The sections of a Gmsh MSH 2.2 text file, each written from its records. Reals read back bit
// for bit; nodes are numbered by their ids.

/// The format header and the physical names.
namespace gmshMesh164 {
struct GmshRecordData {
  unsigned short dimension = 0;
  unsigned tag = 0;
  std::string name;
};
/// "$MeshFormat" and, when there are records, "$PhysicalNames" (names quoted, as MSH wants; a
/// name met before or empty takes its tag, so that every group has a name of its own).
void write_stream(std::ofstream& out, std::vector<GmshRecordData>& names);
void read_stream(std::ifstream& in);
}  // namespace gmshMesh164

/// Nodes.
namespace gmshMesh2411 {
struct GmshRecordData {
  GmshRecordData() { y = z = 0.0; }
  std::int64_t id = 0;  ///< the node number in the file
  double x, y, z;
};
void write_stream(std::ofstream& out, const std::vector<GmshRecordData>& nodes);
void read_stream(std::ifstream& in, std::vector<GmshRecordData>& nodes);
}  // namespace gmshMesh2411

/// Elements.
namespace gmshMesh2412 {
struct GmshRecordData {
  std::int64_t element_id = 0;  ///< the data mesh's id (not written)
  int type = 0;                 ///< MSH element type
  int physical = 0;
  int elementary = 0;
  std::vector<int> nodes;  ///< node numbers in MSH order
};
void write_stream(std::ofstream& out, const std::vector<GmshRecordData>& elements);
void read_stream(std::ifstream& in, std::vector<GmshRecordData>& elements);
}  // namespace gmshMesh2412

/// The boundary elements of groups as further element lines. The mesh writer does not use
/// them: it lists the group members once among the elements, with their group's tag.
namespace gmshMesh2417 {
struct GmshBoundaryElem {
  int type = 0;
  int tag = 0;
  int zero = 0;
  std::vector<int> nodes;
};
struct GmshRecordData {
  std::string name;
  std::vector<GmshBoundaryElem> elements;
};
/// The number of boundary elements of all groups.
std::size_t count(const std::map<int, GmshRecordData>& groups);
/// The element lines of the groups (ascending key), numbered from start + 1.
void write_stream(std::ofstream& out, const std::map<int, GmshRecordData>& groups, unsigned start);
void read_stream(std::ifstream& in, std::map<int, GmshRecordData>& groups);
}  // namespace gmshMesh2417

namespace gmshMeshContact {
struct GmshRecordData {};
void write_stream(std::ofstream& out, const std::map<int, GmshRecordData>& contacts);
void read_stream(std::ifstream& in, std::map<int, GmshRecordData>& contacts);
}  // namespace gmshMeshContact
