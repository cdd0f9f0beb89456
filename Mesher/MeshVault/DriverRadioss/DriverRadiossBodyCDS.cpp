/*
 * Writes the target of each body condition as a node group or a part group under the condition's
 * own id.
 */
#include "DriverRadiossRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace radiossMeshBodyC {

void write_stream(std::ofstream& out, const std::map<int, RadiossRecordData>& groups) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad OpenRadioss output file");
  using radiossMesh::kRuler;
  std::string text = "#-  BODY CONDITIONS: " + std::to_string(groups.size()) + "\n" + kRuler;
  for (const auto& [id, g] : groups) {
    const std::string k = std::to_string(id);
    // The exporter collects node ids only for a group without part ids, so its groups take one of
    // the two branches below, or write nothing when both lists are empty.
    if (!g.node_ids.empty() && !g.part_ids.empty()) {
      text += kRuler;
    } else if (!g.node_ids.empty()) {
      text += "/GRNOD/NODE/" + k + "\n" + radiossMesh::title(g.name) + "\n";
      radiossMesh::append_ids(text, g.node_ids);
      text += kRuler;
    } else if (!g.part_ids.empty()) {
      text += "/GRNOD/PART/" + k + "\n" + radiossMesh::title(g.name) + "\n";
      radiossMesh::append_ids(text, g.part_ids);
      text += kRuler;
    }
  }
  out << text;
  out.flush();
}

}  // namespace radiossMeshBodyC
