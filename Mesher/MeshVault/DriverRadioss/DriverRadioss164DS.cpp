/*
 * Builds the text pieces the block writers share, namely id lists, id rows, titles and the ruler
 * line, and writes the header that opens the deck.
 */
#include "DriverRadiossRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace radiossMesh {

const char* const kRuler =
    "#---1----|----2----|----3----|----4----|----5----|----6----|----7----|----8----|----9----|---10----|\n";

template <typename T>
void appendIds(std::string& text, const std::vector<T>& ids) {
  for (std::size_t k = 0; k < ids.size(); ++k) {
    SolverMesh::append_int(text, (long long)ids[k], 10);
    // Breaks the line after every tenth id and after the last one: 12 ids give lines of 10 and 2,
    // exactly 10 give a single line, and an empty list adds nothing.
    if (k % 10 == 9 || k + 1 == ids.size()) text += '\n';
  }
}

std::string title(const std::string& name) {
  // A leading #, $ or / would make the starter read the title as a comment or a keyword, so such a
  // name is shifted by one space.
  const std::string line = SolverMesh::one_line(name);
  return !line.empty() && (line[0] == '#' || line[0] == '$' || line[0] == '/') ? " " + line : line;
}

void append_ids(std::string& text, const std::vector<std::uint32_t>& ids) { appendIds(text, ids); }
void append_ids(std::string& text, const std::vector<int>& ids) { appendIds(text, ids); }

void append_row(std::string& text, std::uint32_t first, const std::vector<std::uint32_t>& rest) {
  SolverMesh::append_uint(text, first, 10);
  for (std::uint32_t v : rest) SolverMesh::append_uint(text, v, 10);
  text += '\n';
}

}  // namespace radiossMesh

namespace radiossMesh164 {

void write_stream(std::ofstream& out, const RadiossRecordData&) {
  if (!out.good()) MESHVAULT_THROW("Error: bad Radioss mesh file for header data.");
  out << radiossMesh::kRuler << "# OpenRadioss " << SolverMesh::banner() << "\n" << radiossMesh::kRuler;
}

}  // namespace radiossMesh164
