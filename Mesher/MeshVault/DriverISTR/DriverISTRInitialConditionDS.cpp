/*
 * Writes a node group per initial condition, named by the map key; an entry flagged by_part or
 * without nodes is passed over and adds no group.
 */
#include "DriverISTR2417DS.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace istrIC {

void write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& conditions) {
  if (!out.good()) MESHVAULT_THROW("Error: bad output file");
  std::string text;
  for (const auto& [id, c] : conditions) {
    if (c.by_part || c.node_ids.empty()) continue;
    text += "!NGROUP, NGRP=ID_" + std::to_string(id) + "\n";
    SolverMesh::append_istr_list(text, c.node_ids);
  }
  out << text;
  out.flush();
}

}  // namespace istrIC
