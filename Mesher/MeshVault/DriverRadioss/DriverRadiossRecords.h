#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// The blocks of an OpenRadioss starter mesh file (an include of the starter deck). Numbers are
// right-aligned in 10 columns, reals in 20 with as many digits as fit; every block but the
// header is keyed by the id of its records and written in ascending id.

/// The ruler and banner lines.
namespace radiossMesh164 {
struct RadiossRecordData {
  explicit RadiossRecordData(int dimension = 3) : dimension(dimension) {}
  int dimension;
};
void write_stream(std::ofstream& out, const RadiossRecordData& data);
}  // namespace radiossMesh164

/// "/NODE" and "id x y z" per node.
namespace radiossMesh2411 {
struct RadiossRecordData {
  std::uint64_t id = 0;
  double x = 0, y = 0, z = 0;
};
void write_stream(int dimension, std::ofstream& out, const std::vector<RadiossRecordData>& nodes);
}  // namespace radiossMesh2411

/// The parts: "/PART/<id>", the title, the part line, then one block per element keyword.
namespace radiossMeshPart {
struct radiossBlock {
  std::string keyword;  ///< "BRICK", "TETRA4", "TETRA10", "BRIC20", "SHELL", "SH3N", "BEAM", "SPHCEL"
  std::vector<std::uint32_t> elem_ids;
  std::vector<std::vector<std::uint32_t>> elem_nodes;  ///< the row's nodes (SPHCEL: the particle node)
};
struct radiossRecordData {
  std::string title;
  std::uint32_t material_id = 0;
  std::string keyword = "Unknown";
  bool particle = false;
  std::vector<radiossBlock> blocks;
};
void write_stream(std::ofstream& out, const std::map<int, radiossRecordData>& parts);
}  // namespace radiossMeshPart

/// The node and part groups of the initial conditions.
namespace radiossICMesh {
struct RadiossRecordData {
  int id = 0;
  std::string name;
  std::vector<std::uint32_t> part_ids;
  std::vector<std::uint32_t> node_ids;
};
void write_stream(std::ofstream& out, const std::map<int, RadiossRecordData>& conditions);
}  // namespace radiossICMesh

/// The node groups, surfaces and rigid-body node sets of the boundary conditions.
namespace radiossMesh2417 {
struct RadiossRecordData {
  RadiossRecordData() = default;
  RadiossRecordData(int id, const std::string& name, const std::vector<int>& ids) : id(id), name(name), ids(ids) {}
  int id = 0;
  std::string name;
  int kind = 0;  ///< 0 node group, 1 surface segments, 2 rigid body
  int main_node = 0;
  std::vector<int> ids;
  std::vector<std::uint32_t> elem_ids;
  std::vector<std::vector<std::uint32_t>> segments;
};
void write_stream(std::ofstream& out, const std::map<int, RadiossRecordData>& groups);
}  // namespace radiossMesh2417

/// The node and part groups of the body conditions.
namespace radiossMeshBodyC {
struct RadiossRecordData {
  int id = 0;
  std::string name;
  std::vector<std::uint32_t> part_ids;
  std::vector<std::uint32_t> node_ids;
};
void write_stream(std::ofstream& out, const std::map<int, RadiossRecordData>& groups);
}  // namespace radiossMeshBodyC

/// The sides of the contact interfaces: secondary node or part groups at ids of 1 and more,
/// master surfaces (numbered 1 - 1000 x id) at 0 and below.
namespace radiossMeshContact {
struct RadiossRecordData {
  int id = 0;
  std::string name;
  std::vector<std::uint32_t> node_ids;
  std::vector<std::uint32_t> elem_ids;
  std::vector<std::vector<std::uint32_t>> segments;
  std::vector<std::uint32_t> part_ids;
};
void write_stream(std::ofstream& out, const std::map<int, RadiossRecordData>& contacts);
}  // namespace radiossMeshContact

namespace radiossMesh {
/// A name as a title line: on one line, with a blank in front when it would begin like a
/// comment ("#", "$") or a keyword ("/").
std::string title(const std::string& name);
/// The ruler line.
extern const char* const kRuler;
/// Ids ten to a line, each in 10 columns.
void append_ids(std::string& text, const std::vector<std::uint32_t>& ids);
void append_ids(std::string& text, const std::vector<int>& ids);
/// One row: every value in 10 columns.
void append_row(std::string& text, std::uint32_t first, const std::vector<std::uint32_t>& rest);
}  // namespace radiossMesh
