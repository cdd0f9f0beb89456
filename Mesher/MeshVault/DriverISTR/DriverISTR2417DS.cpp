/*
 * Turns boundary-condition records into FrontISTR group sections, building the whole text in
 * memory and sending it to the stream in one piece. A record with both elements and face numbers
 * becomes a surface group; otherwise its nodes win over its elements.
 */
#include "DriverISTR2417DS.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace istrMesh2417 {

void write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& groups) {
  if (!out.good()) MESHVAULT_THROW("Error: bad FrontISTR mesh output file");
  std::string text;
  for (const auto& [id, g] : groups) {
    const std::string name = "ID_" + std::to_string(id);
    if (!g.face_nos.empty() && !g.elem_ids.empty()) {
      // Lists of unequal length drop the whole record; no other group kind is tried for it.
      if (g.face_nos.size() != g.elem_ids.size()) continue;
      text += "!SGROUP, SGRP=" + name + "\n";
      for (std::size_t k = 0; k < g.elem_ids.size(); ++k) {
        SolverMesh::append_uint(text, g.elem_ids[k], 10);
        text += ", ";
        SolverMesh::append_uint(text, g.face_nos[k]);
        text += '\n';
      }
    } else if (!g.node_ids.empty()) {
      text += "!NGROUP, NGRP=" + name + "\n";
      SolverMesh::append_istr_list(text, g.node_ids);
    } else if (!g.elem_ids.empty()) {
      text += "!EGROUP, EGRP=" + name + "\n";
      SolverMesh::append_istr_list(text, g.elem_ids);
    }
  }
  out << text;
  out.flush();
}

}  // namespace istrMesh2417
