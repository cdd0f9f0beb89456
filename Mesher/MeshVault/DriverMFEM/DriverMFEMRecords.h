#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// The sections of an MFEM mesh v1.0 file. Each writer has a form on an output file stream and
// one on any output stream; they write the same text, except that the header's general form
// ends with one more empty line.

/// "MFEM mesh v1.0", the banner and the geometry comment, "dimension" and its value.
namespace mfemMesh164 {
struct MFEMRecordData {
  explicit MFEMRecordData(int dimension = 3) : dimension(dimension) {}
  int dimension;
};
void write_stream(std::ofstream& out, const MFEMRecordData& data);
void write_stream(std::ostream& out, const MFEMRecordData& data);
}  // namespace mfemMesh164

/// "elements", the count and "attribute geometry vertices..." per element.
namespace mfemMesh2412 {
struct MFEMRecordData {
  std::int64_t elem_id = -1;
  int geometry = -1;
  int attribute = -1;
  std::vector<std::uint64_t> vertices;  ///< 0-based vertex positions
};
void write_stream(std::ofstream& out, const std::vector<MFEMRecordData>& elements);
void write_stream(std::ostream& out, const std::vector<MFEMRecordData>& elements);
}  // namespace mfemMesh2412

/// "boundary", the count and "key geometry vertices..." per boundary element, by key.
namespace mfemMesh2417 {
struct MFEMBoundaryElem {
  int attribute = 0;
  int geometry = 0;
  std::vector<std::uint64_t> vertices;
};
struct MFEMRecordData {
  std::string name;
  std::vector<MFEMBoundaryElem*> elements;  ///< owned by whoever built the record
};
void write_stream(std::ofstream& out, const std::map<int, MFEMRecordData*>& boundary);
void write_stream(std::ostream& out, const std::map<int, MFEMRecordData*>& boundary);
}  // namespace mfemMesh2417

/// "vertices", the count, 3 and "x y z" per vertex (reals read back bit for bit).
namespace mfemMesh2411 {
struct MFEMRecordData {
  double x = 0, y = 0, z = 0;
};
void write_stream(std::ofstream& out, const std::vector<MFEMRecordData>& vertices);
void write_stream(std::ostream& out, const std::vector<MFEMRecordData>& vertices);
}  // namespace mfemMesh2411

/// The boundary section from records of its own type.
namespace mfemMeshContact {
struct mfemRecordData {
  std::string name;
  std::vector<mfemMesh2417::MFEMBoundaryElem*> elements;
};
void write_stream(std::ofstream& out, const std::map<int, mfemRecordData*>& boundary);
void write_stream(std::ostream& out, const std::map<int, mfemRecordData*>& boundary);
}  // namespace mfemMeshContact
