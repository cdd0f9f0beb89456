/*
 * Writes the two sides of contacts, told apart by the sign of the id: positive ids become
 * secondary node groups, the others master surfaces. The map's ascending order puts the master
 * surfaces first in the block.
 */
#include "DriverRadiossRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace radiossMeshContact {

void write_stream(std::ofstream& out, const std::map<int, RadiossRecordData>& contacts) {
  if (!out.good()) MESHVAULT_THROW("Error: bad OpenRadioss mesh output file");
  using radiossMesh::kRuler;
  std::size_t secondary = 0;
  // Only positive ids count as interfaces, so the ids -3 and 3 together add one.
  for (const auto& [id, c] : contacts)
    if (id > 0) ++secondary;
  std::string text = "#-  INTERFACES: " + std::to_string(secondary) + "\n" + kRuler;
  for (const auto& [id, c] : contacts) {
    if (id > 0) {
      const std::string k = std::to_string(id);
      if (!c.part_ids.empty()) {
        text += "/GRNOD/PART/" + k + "\n" + radiossMesh::title(c.name + "_secondary_node_ids") + "\n";
        radiossMesh::append_ids(text, c.part_ids);
        text += kRuler;
      } else if (!c.node_ids.empty()) {
        text += "/GRNOD/NODE/" + k + "\n" + radiossMesh::title(c.name + "_secondary_node_ids") + "\n";
        radiossMesh::append_ids(text, c.node_ids);
        text += kRuler;
      }
      continue;
    }
    // Maps a negative id to a positive surface id: -3 gives 1 + 3000 = 3001. The exporter claims
    // the same number beforehand, so both formulas must change together.
    const std::string surface = std::to_string(1 - 1000LL * id);
    // Parts take precedence over segments, and segments need one corner list per element id; a
    // side with neither writes nothing.
    if (!c.part_ids.empty()) {
      text += "/SURF/PART/EXT/" + surface + "\n" + radiossMesh::title(c.name + "_master_surface_ids") + "\n";
      radiossMesh::append_ids(text, c.part_ids);
      text += kRuler;
    } else if (!c.elem_ids.empty() && c.elem_ids.size() == c.segments.size()) {
      text += "/SURF/SEG/" + surface + "\n" + radiossMesh::title(c.name + "_master_surface_ids") + "\n";
      for (std::size_t s = 0; s < c.elem_ids.size(); ++s) radiossMesh::append_row(text, c.elem_ids[s], c.segments[s]);
      text += kRuler;
    }
  }
  out << text;
  out.flush();
}

}  // namespace radiossMeshContact
