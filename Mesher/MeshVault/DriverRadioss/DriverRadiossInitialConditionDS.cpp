/*
 * Builds the whole initial condition section in one string, in ascending id, and writes it to the
 * stream at the end. The banner appears even with no conditions, and a condition with neither
 * nodes nor parts adds no group.
 */
#include "DriverRadiossRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace radiossICMesh {

void write_stream(std::ofstream& out, const std::map<int, RadiossRecordData>& conditions) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad output file");
  using radiossMesh::kRuler;
  std::string text = std::string(kRuler) + "#-  INITIAL CONDITIONS: #" + std::to_string(conditions.size()) + "\n" + kRuler;
  for (const auto& [id, c] : conditions) {
    const std::string k = std::to_string(id);
    // With both kinds, the condition's own id names a group that joins two derived ones: condition
    // 7 lists 7001 (nodes) and 7002 (parts).
    if (!c.node_ids.empty() && !c.part_ids.empty()) {
      // The long long factor keeps the product from overflowing int: id 3000000 gives 3000000001.
      const std::string nodes = std::to_string(1000LL * id + 1), parts = std::to_string(1000LL * id + 2);
      text += "/GRNOD/GRNOD/" + k + "\n" + radiossMesh::title(c.name) + "\n";
      SolverMesh::append_int(text, 1000LL * id + 1, 10);
      SolverMesh::append_int(text, 1000LL * id + 2, 10);
      text += "\n/GRNOD/NODE/" + nodes + "\n" + radiossMesh::title(c.name + "_node_grp") + "\n";
      radiossMesh::append_ids(text, c.node_ids);
      text += "/GRNOD/PART/" + parts + "\n" + radiossMesh::title(c.name + "_part_grp") + "\n";
      radiossMesh::append_ids(text, c.part_ids);
      text += kRuler;
    } else if (!c.node_ids.empty()) {
      text += "/GRNOD/NODE/" + k + "\n" + radiossMesh::title(c.name) + "\n";
      radiossMesh::append_ids(text, c.node_ids);
      text += kRuler;
    } else if (!c.part_ids.empty()) {
      text += "/GRNOD/PART/" + k + "\n" + radiossMesh::title(c.name) + "\n";
      radiossMesh::append_ids(text, c.part_ids);
      text += kRuler;
    }
  }
  out << text;
  out.flush();
}

}  // namespace radiossICMesh
