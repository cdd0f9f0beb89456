#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The five files of an Elmer mesh folder. Each writer opens its file inside the folder given to
// it, replacing an earlier file of that name, writes its records (an empty list gives an empty
// file) and closes it; a file that cannot be opened, written or closed throws.

/// "mesh.header": the node, element and boundary-element counts and the count per type.
namespace elmerMesh164 {
struct ElmerRecordData {
  ElmerRecordData() = default;
  ElmerRecordData(long long nodes, long long elements, long long boundary, const std::map<unsigned, std::uint64_t>& types)
      : nodes(nodes), elements(elements), boundary(boundary), types(types) {}
  long long nodes = 0;
  long long elements = 0;
  long long boundary = 0;
  std::map<unsigned, std::uint64_t> types;  ///< Elmer type code -> elements of both element files
};
void write_stream(const QString& folder, const ElmerRecordData& data);
}  // namespace elmerMesh164

/// "mesh.nodes": "id -1 x y z" per node (reals read back bit for bit).
namespace elmerMesh2411 {
struct ElmerRecordData {
  std::uint64_t node_id = 0;
  int color = 11;
  double x = 0, y = 0, z = 0;
};
void write_stream(const QString& folder, const std::vector<ElmerRecordData>& nodes);
}  // namespace elmerMesh2411

/// "mesh.elements": "id body type nodes..." per bulk element.
namespace elmerMesh2412 {
struct ElmerRecordData {
  std::uint64_t elem_id = ~std::uint64_t(0);
  int body = 1;
  int type = 0;
  std::vector<std::uint64_t> node_ids;  ///< in Elmer's node order
  bool primary = false;
  int table1 = 0, table2 = 1, table3 = 1;
};
void write_stream(const QString& folder, const std::vector<ElmerRecordData>& elements);
}  // namespace elmerMesh2412

/// "mesh.boundary": "id tag parent1 parent2 type nodes..." per boundary element, by tag.
namespace elmerMesh2417 {
struct ElmerBndEntry {
  std::uint64_t id = 0;
  std::uint64_t parent1 = 0;
  std::uint64_t parent2 = 0;
  int type = 0;
  std::vector<std::uint64_t> node_ids;
};
struct ElmerRecordData {
  std::string name;
  std::vector<ElmerBndEntry*> entries;  ///< owned by whoever built the record
};
void write_stream(const QString& folder, const std::map<unsigned, ElmerRecordData*>& boundaries);
}  // namespace elmerMesh2417

/// "mesh.contact": the element-face pairs of contact surfaces (slaves at keys of 1 and more,
/// masters at 0 and below), written when at least two records are given.
namespace elmerMeshContact {
struct IstrRecordData {
  std::string name;
  std::vector<std::uint64_t> nodes;
  std::vector<std::uint64_t> slave_elements;
  std::vector<std::uint64_t> slave_faces;
  std::vector<std::uint64_t> master_elements;
  std::vector<std::uint64_t> master_faces;
};
void write_stream(const QString& folder, const std::map<int, IstrRecordData>& contacts);
}  // namespace elmerMeshContact
