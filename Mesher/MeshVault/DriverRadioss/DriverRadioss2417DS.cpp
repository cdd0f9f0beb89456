/*
 * Writes the boundary groups in ascending id order, each as a node group, a segment surface or a
 * rigid body depending on its kind, and sends the gathered text in one write.
 */
#include "DriverRadiossRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace radiossMesh2417 {

void write_stream(std::ofstream& out, const std::map<int, RadiossRecordData>& groups) {
  if (!out.good()) MESHVAULT_THROW("Error: bad OpenRadioss mesh output file");
  using radiossMesh::kRuler;
  std::string text = "#-  BOUNDARY CONDITIONS: " + std::to_string(groups.size()) + "\n" + kRuler;
  for (const auto& [id, g] : groups) {
    const std::string k = std::to_string(id);
    switch (g.kind) {
      case 0:
        text += "/GRNOD/NODE/" + k + "\n" + radiossMesh::title(g.name) + "\n";
        radiossMesh::append_ids(text, g.ids);
        text += kRuler;
        break;
      case 1:
        // Rows pair elem_ids[s] with segments[s], so unequal counts would index past the end; such
        // a surface, or an empty one, writes nothing.
        if (g.elem_ids.empty() || g.elem_ids.size() != g.segments.size()) break;
        text += "/SURF/SEG/" + k + "\n" + radiossMesh::title(g.name) + "\n";
        for (std::size_t s = 0; s < g.elem_ids.size(); ++s) radiossMesh::append_row(text, g.elem_ids[s], g.segments[s]);
        text += kRuler;
        break;
      case 2:
        text += "/GRNOD/NODE/" + k + "\n" + radiossMesh::title(g.name) + "\n";
        SolverMesh::append_int(text, g.main_node, 10);
        // The main node takes the group's own id and the coupled nodes 1000 times it: body 7 gives
        // groups 7 and 7000. The long long factor keeps the product from overflowing int.
        text += "\n/GRNOD/NODE/" + std::to_string(1000LL * id) + "\nRigidBody" + k + "NodeSet\n";
        radiossMesh::append_ids(text, g.ids);
        text += kRuler;
        break;
      default:
        text += kRuler;
    }
  }
  out << text;
  out.flush();
}

}  // namespace radiossMesh2417
