/*
 * Writes each part as its title and part line, followed by its element blocks, whose row layout
 * depends on the keyword. Text gathers in a string that is passed to the stream in pieces.
 */
#include "DriverRadiossRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace radiossMeshPart {

void write_stream(std::ofstream& out, const std::map<int, radiossRecordData>& parts) {
  if (!out.good()) MESHVAULT_THROW("Error: bad OpenRadioss output file");
  if (parts.empty()) return;
  using radiossMesh::kRuler;
  std::string text = std::string(kRuler) + "# - PARTS:\n" + kRuler;
  for (const auto& [id, p] : parts) {
    const std::string pid = std::to_string(id);
    text += "/PART/" + pid + "\n" + radiossMesh::title(p.title) + "\n";
    SolverMesh::append_int(text, id, 10);
    SolverMesh::append_uint(text, p.material_id, 10);
    SolverMesh::append_int(text, 0, 10);
    text += '\n';
    for (const radiossBlock& b : p.blocks) {
      text += "/" + b.keyword + "/" + pid + "\n";
      // A block with no elements, or with lists of unequal length, leaves just its keyword line.
      if (b.elem_ids.empty() || b.elem_ids.size() != b.elem_nodes.size()) continue;
      for (std::size_t k = 0; k < b.elem_ids.size(); ++k) {
        const std::vector<std::uint32_t>& n = b.elem_nodes[k];
        if (b.keyword == "SPHCEL") {
          // A particle row holds the node id alone; the element id is not written.
          radiossMesh::append_row(text, n.empty() ? 0 : n[0], {});
        } else if (b.keyword == "TETRA10") {
          // The element id stands alone on its line, and the nodes follow on the next.
          radiossMesh::append_row(text, b.elem_ids[k], {});
          SolverMesh::append_uint(text, n[0], 10);
          radiossMesh::append_row(text, n[1], std::vector<std::uint32_t>(n.begin() + 2, n.end()));
        } else if (b.keyword == "BRIC20") {
          // Twenty nodes take three lines: the id with n[0] to n[7], then n[8] to n[17], then
          // n[18] and n[19].
          radiossMesh::append_row(text, b.elem_ids[k], std::vector<std::uint32_t>(n.begin(), n.begin() + 8));
          radiossMesh::append_row(text, n[8], std::vector<std::uint32_t>(n.begin() + 9, n.begin() + 18));
          radiossMesh::append_row(text, n[18], std::vector<std::uint32_t>(n.begin() + 19, n.end()));
        } else {
          radiossMesh::append_row(text, b.elem_ids[k], n);
        }
      }
      text += kRuler;
      // Checked after a block, so one large block can exceed 64 KiB before it is written.
      if (text.size() > (1u << 16)) {
        out << text;
        text.clear();
      }
    }
  }
  out << text;
  out.flush();
}

}  // namespace radiossMeshPart
