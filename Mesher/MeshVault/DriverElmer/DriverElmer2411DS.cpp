/*
 * Writes one text line per node in the order given, gathering the lines in a string that goes to
 * the file in blocks.
 */
#include "DriverElmerFile.h"
#include "DriverElmerRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace elmerMesh2411 {

void write_stream(const QString& folder, const std::vector<ElmerRecordData>& nodes) {
  DriverElmerFile file(folder, "/mesh.nodes",
                       MeshVaultUtils::location(__FILE__, __LINE__) + "Error: bad Elmer output file for node data.");
  std::string text;
  for (const ElmerRecordData& n : nodes) {
    SolverMesh::append_uint(text, n.node_id);
    text += " -1 ";
    MeshVaultUtils::append_real(text, n.x);
    text += ' ';
    MeshVaultUtils::append_real(text, n.y);
    text += ' ';
    MeshVaultUtils::append_real(text, n.z);
    text += '\n';
    // Past 65536 bytes the block is written and emptied, which bounds the memory used on large
    // meshes; a write that fails here is reported only by close().
    if (text.size() > (1u << 16)) {
      file.stream() << text;
      text.clear();
    }
  }
  file.stream() << text;
  file.close();
}

}  // namespace elmerMesh2411
