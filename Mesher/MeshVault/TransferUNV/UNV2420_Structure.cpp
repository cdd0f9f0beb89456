/*
 * Reads the part title and coordinate systems of dataset 2420, writes a dataset holding just the
 * global system, and moves node records into the global frame. read_stream rewinds and reads the
 * first such dataset; read_records can also be called for one dataset after another, with a shared
 * label set that lets the first system of a label win. A system read this way is given to
 * apply_coord_system, which changes the coordinates in place.
 */
#include "UNV2420_Structure.h"

#include <cmath>

namespace unvMesh2420 {

const std::string dataset_number = "2420";

bool UNVRecordData::is_identity_tensor() const {
  static const double id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // Compared exactly, without a tolerance: a shift of 1e-12 already makes a system that must be
  // applied.
  for (int k = 0; k < 12; ++k)
    if (!(matrix[k] == id[k])) return false;
  return true;
}

void UNVRecordData::modify_by_tensor(double* p) const {
  // Copied first because p is overwritten row by row. With rows (0,-1,0), (1,0,0), (0,0,1) and
  // origin (10,0,0), the point (2,0,3) becomes (10,2,3).
  const double x = p[0], y = p[1], z = p[2];
  for (int r = 0; r < 3; ++r) p[r] = matrix[3 * r] * x + matrix[3 * r + 1] * y + matrix[3 * r + 2] * z + matrix[9 + r];
}

void UNVRecordData::convert_by_CCS(double* p) {
  // The angle is in radians; p[2], the height, stays as it is.
  const double r = p[0], t = p[1];
  p[0] = r * std::cos(t);
  p[1] = r * std::sin(t);
}

void UNVRecordData::convert_by_SCS(double* p) {
  // Both angles are in radians; f = 0 puts the point on the z axis at (0, 0, r).
  const double r = p[0], t = p[1], f = p[2];
  p[0] = r * std::sin(f) * std::cos(t);
  p[1] = r * std::sin(f) * std::sin(t);
  p[2] = r * std::cos(f);
}

namespace {
[[noreturn]] void bad(const unvMesh::UNVLineReader& reader) {
  MESHVAULT_THROW("Error: bad coordinate system record at line " + std::to_string(reader.line_number()) + ".");
}
}  // namespace

void read_records(unvMesh::UNVLineReader& reader, std::string& part_title, std::vector<UNVRecordData>& systems,
                  std::set<int>* labels) {
  std::string_view line;
  std::vector<long long> ints;
  std::vector<std::string_view> tokens;
  if (!reader.next(line) || unvMesh::is_delimiter(line)) bad(reader);
  // The part's title, and each system's below, is the record in its place, whatever it reads:
  // a title "-1" is no end of the dataset.
  if (!reader.next(line)) bad(reader);
  std::string title(line);
  std::vector<UNVRecordData> read;
  for (;;) {
    if (!reader.next(line)) bad(reader);
    if (unvMesh::is_delimiter(line)) break;
    if (!unvMesh::line_integers(line, ints) || ints.size() < 3) bad(reader);
    UNVRecordData s;
    s.system_id = int(ints[0]);
    s.system_kind = int(ints[1]);
    s.system_colour = int(ints[2]);
    if (!reader.next(line)) bad(reader);
    s.system_title = std::string(line);
    int k = 0;
    // The twelve values may be split over lines in any way; values after the twelfth on its line
    // are ignored.
    while (k < 12) {
      if (!reader.next(line) || unvMesh::is_delimiter(line)) bad(reader);
      unvMesh::line_tokens(line, tokens);
      if (tokens.empty()) bad(reader);
      for (std::string_view t : tokens)
        if (k < 12 && !unvMesh::read_real(t, s.matrix[k++]))
          MESHVAULT_THROW("Error: the coordinate system entry \"" + std::string(t) + "\" at line " +
                          std::to_string(reader.line_number()) + " is not a number.");
    }
    // The label is entered before the identity test, so an identity system left out of the list
    // still claims its label. An identity matrix of kind 1 or 2 is kept, because its coordinates
    // still need converting.
    if ((!labels || labels->insert(s.system_id).second) && !(s.system_kind == 0 && s.is_identity_tensor()))
      read.push_back(s);
  }
  // Assigned only after the closing delimiter, so a bad record leaves the title and the systems
  // unchanged.
  part_title = title;
  systems.insert(systems.end(), read.begin(), read.end());
}

void read_stream(std::istream& in, std::string& part_title, std::vector<UNVRecordData>& systems) {
  if (!in.good()) MESHVAULT_THROW("-=*Error: bad input file");
  in.seekg(0);
  unvMesh::UNVLineReader reader(in);
  if (unvMesh::find_dataset(reader, dataset_number)) read_records(reader, part_title, systems);
  in.clear();
}

void write_stream(std::ostream& out, const std::string& part_title) {
  if (!out.good()) MESHVAULT_THROW("Error: bad UNV output file.");
  unvMesh::write_dataset_start(out, "2420");
  out << "         1\n";
  // The title is one line: a line break would put the rest of it where the systems are read.
  std::string title = part_title.empty() ? std::string("Korvan_Mesh") : part_title;
  for (char& c : title)
    if (c == '\n' || c == '\r') c = '_';
  out << title << '\n';
  // Label 1, kind 0 and the identity matrix: read_records leaves this system out when the file is
  // read back.
  out << "         1         0         0\n";
  out << "Global coordinate system\n";
  out << "    1.0000E+0    0.0000E+0    0.0000E+0\n";
  out << "    0.0000E+0    1.0000E+0    0.0000E+0\n";
  out << "    0.0000E+0    0.0000E+0    1.0000E+0\n";
  out << "    0.0000E+0    0.0000E+0    0.0000E+0\n";
  unvMesh::write_dataset_end(out);
}

}  // namespace unvMesh2420

void apply_coord_system(unvMesh2411::UNVRecordData* first, unvMesh2411::UNVRecordData* last,
                        const unvMesh2420::UNVRecordData& system) {
  const bool identity = system.is_identity_tensor();
  for (unvMesh2411::UNVRecordData* r = first; r != last; ++r) {
    // definition_cs is not changed here, so applying the same system twice would move its nodes
    // twice.
    if (r->definition_cs != system.system_id) continue;
    if (system.system_kind == 1) unvMesh2420::UNVRecordData::convert_by_CCS(r->xyz);
    if (system.system_kind == 2) unvMesh2420::UNVRecordData::convert_by_SCS(r->xyz);
    if (!identity) system.modify_by_tensor(r->xyz);
  }
}
