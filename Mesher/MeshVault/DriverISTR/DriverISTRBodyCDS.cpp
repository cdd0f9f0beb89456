/*
 * Writes one element group per body condition that has elements, in ascending id because the map
 * is ordered by it; a record without elements adds nothing to the deck.
 */
#include "DriverISTR2417DS.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace istrMeshBodyC {

void write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& groups) {
  if (!out.good()) MESHVAULT_THROW("Error: bad output file");
  std::string text;
  for (const auto& [id, g] : groups) {
    if (g.elem_ids.empty()) continue;
    text += "!EGROUP, EGRP=ID_" + std::to_string(id) + "\n";
    SolverMesh::append_istr_list(text, g.elem_ids);
  }
  out << text;
  out.flush();
}

}  // namespace istrMeshBodyC
