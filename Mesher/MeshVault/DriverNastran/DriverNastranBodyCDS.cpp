/*
 * Lists the element ids of each body-condition group in comment lines, so they reach the file
 * without adding a card.
 */
#include "DriverNastranRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace nasMeshBodyC {

void write_stream(std::ofstream& out, const std::map<int, NastranRecordData>& groups) {
  if (!out.good()) MESHVAULT_THROW("Error: bad output file");
  std::string text;
  for (const auto& [key, g] : groups) {
    if (g.elem_ids.empty()) continue;
    text += "$ Element group ID_" + std::to_string(key) + "\n";
    for (std::size_t k = 0; k < g.elem_ids.size(); ++k) {
      // Ten ids make two lines: k = 7 ends the first, k = 8 opens the second with its own "$" and
      // k = 9, the last, ends it.
      if (k % 8 == 0) text += "$";
      SolverMesh::append_int(text, g.elem_ids[k], 10);
      if (k % 8 == 7 || k + 1 == g.elem_ids.size()) text += '\n';
    }
  }
  out << text;
  out.flush();
}

}  // namespace nasMeshBodyC
