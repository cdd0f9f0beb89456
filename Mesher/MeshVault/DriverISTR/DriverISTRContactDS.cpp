/*
 * Writes contact pairs from records keyed by signed pair number: first the master surfaces, then
 * the target node groups, then a pair line for each number found on both sides. The two sets
 * remember which groups were really written, so a pair line never names a group that this function
 * skipped.
 */
#include "DriverISTRContactDS.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <set>

namespace istrMeshContact {

void write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& groups) {
  if (!out.good()) MESHVAULT_THROW("Error: bad FrontISTR mesh output file");
  std::set<int> masters, targets;
  std::string text;
  for (const auto& [key, g] : groups) {
    if (key > 0 || g.elem_ids.empty() || g.elem_ids.size() != g.face_nos.size()) continue;
    masters.insert(-key);
    text += "!SGROUP, SGRP=MASTER_" + std::to_string(-key) + "\n";
    for (std::size_t k = 0; k < g.elem_ids.size(); ++k) {
      SolverMesh::append_uint(text, g.elem_ids[k], 10);
      text += ", ";
      SolverMesh::append_uint(text, g.face_nos[k]);
      // Breaks the line after every eighth pair and after the last one: ten pairs give lines of
      // eight and two.
      text += (k + 1 == g.elem_ids.size() || (k + 1) % 8 == 0) ? "\n" : ", ";
    }
  }
  for (const auto& [key, g] : groups) {
    if (key <= 0 || g.node_ids.empty()) continue;
    targets.insert(key);
    text += "!NGROUP, NGRP=TARGET_" + std::to_string(key) + "\n";
    SolverMesh::append_istr_list(text, g.node_ids);
  }
  for (int k : targets) {
    if (!masters.count(k)) continue;
    const std::string n = std::to_string(k);
    text += "!CONTACT PAIR, NAME=ID_" + n + "\n TARGET_" + n + ", MASTER_" + n + "\n";
  }
  out << text;
  out.flush();
}

}  // namespace istrMeshContact
