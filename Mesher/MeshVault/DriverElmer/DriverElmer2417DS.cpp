/*
 * Writes the boundary elements tag by tag, in ascending tag order, as one string sent to the file
 * at the end. Records and entries are only borrowed: null ones are skipped, and the caller must
 * keep the others alive during the call.
 */
#include "DriverElmerFile.h"
#include "DriverElmerRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace elmerMesh2417 {

void write_stream(const QString& folder, const std::map<unsigned, ElmerRecordData*>& boundaries) {
  DriverElmerFile file(folder, "/mesh.boundary",
                       MeshVaultUtils::location(__FILE__, __LINE__) + "Error: bad Elmer boundary mesh output file");
  std::string text;
  for (const auto& [tag, record] : boundaries) {
    if (!record) continue;
    for (const ElmerBndEntry* e : record->entries) {
      if (!e) continue;
      SolverMesh::append_uint(text, e->id);
      text += ' ';
      SolverMesh::append_uint(text, tag);
      text += ' ';
      // A parent left at 0 stands for none: entry 4 of tag 2 with the one parent 17, type 303 and
      // nodes 1, 2 and 3 gives "4 2 17 0 303 1 2 3".
      SolverMesh::append_uint(text, e->parent1);
      text += ' ';
      SolverMesh::append_uint(text, e->parent2);
      text += ' ';
      SolverMesh::append_int(text, e->type);
      for (std::uint64_t n : e->node_ids) {
        text += ' ';
        SolverMesh::append_uint(text, n);
      }
      text += '\n';
    }
  }
  file.stream() << text;
  file.close();
}

}  // namespace elmerMesh2417
