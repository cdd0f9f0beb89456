#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

/// The header of an SU2 mesh: the banner comment and "NDIME= ".
namespace su2Mesh164 {
struct Su2RecordData {
  explicit Su2RecordData(int dimension = 3) : dimension(dimension) {}
  int dimension;
};
void write_stream(std::ofstream& out, const Su2RecordData& data);
}  // namespace su2Mesh164

/// The elements: "NELEM= " and a line "type node-indices element-id" per element.
namespace su2Mesh2412 {
struct Su2RecordData {
  int elem_id = -1;
  int type_code = 0;               ///< VTK's cell type
  std::vector<long long> node_indices;  ///< 0-based positions in the point list
};
void write_stream(std::ofstream& out, const std::vector<Su2RecordData>& elements);
}  // namespace su2Mesh2412

/// The points: "NPOIN=" and "x y [z] index" per point (reals read back bit for bit).
namespace su2Mesh2411 {
struct Su2RecordData {
  double x = 0, y = 0, z = 0;
};
void write_stream(int dimension, std::ofstream& out, const std::vector<Su2RecordData>& points);
}  // namespace su2Mesh2411

/// The markers: "NMARK= ", then per marker "MARKER_TAG= ID_<id>", "MARKER_ELEMS= " and a line
/// "type node-indices" per boundary element, then an empty line.
namespace su2Mesh2417 {
struct Su2BoundaryElem {
  int group_id = 0;
  int type_code = 0;
  std::vector<long long> node_indices;
};
struct Su2RecordData {
  std::string name;
  std::vector<Su2BoundaryElem> elements;
};
void write_stream(std::ofstream& out, const std::map<int, Su2RecordData>& markers);
}  // namespace su2Mesh2417
