/*
 * Writes one line per element, as long as its node list, through a string emptied to the file
 * whenever it passes 65536 bytes.
 */
#include "DriverElmerFile.h"
#include "DriverElmerRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace elmerMesh2412 {

void write_stream(const QString& folder, const std::vector<ElmerRecordData>& elements) {
  DriverElmerFile file(folder, "/mesh.elements", MeshVaultUtils::location(__FILE__, __LINE__) + "Error: bad Elmer mesh output file");
  std::string text;
  for (const ElmerRecordData& e : elements) {
    SolverMesh::append_uint(text, e.elem_id);
    text += ' ';
    SolverMesh::append_int(text, e.body);
    text += ' ';
    SolverMesh::append_int(text, e.type);
    // Element 5 in body 2 of type 303 with nodes 7, 8 and 9 gives "5 2 303 7 8 9".
    for (std::uint64_t n : e.node_ids) {
      text += ' ';
      SolverMesh::append_uint(text, n);
    }
    text += '\n';
    if (text.size() > (1u << 16)) {
      file.stream() << text;
      text.clear();
    }
  }
  // Writes the lines gathered since the last full block, without which the end of the list would
  // be lost.
  file.stream() << text;
  file.close();
}

}  // namespace elmerMesh2412
