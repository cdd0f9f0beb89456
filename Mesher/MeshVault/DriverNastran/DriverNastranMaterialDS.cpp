/*
 * Writes one block per part in ascending order of the map key: heading, property card, a comment
 * naming the property, then the element cards from nasMesh2412::write_cards. The text gathers in a
 * buffer that is emptied into the file as it grows.
 */
#include "DriverNastranRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace nasMeshMat {

void write_stream(std::ofstream& out, const std::map<int, NastranRecordData>& materials) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad output file");
  std::string text;
  for (const auto& [key, m] : materials) {
    (void)key;
    // Ids without cards mean that earlier parts took all the elements; the property would serve
    // none, so the block is left out.
    if (m.elem_ids.empty() || m.elements.empty()) continue;
    // A line break inside the name would end the comment and leave the rest to be read as a card.
    const std::string name = SolverMesh::one_line(m.name);
    text += "$ Elements and Element Properties for region : " + name + "\n";
    const std::string pid = std::to_string(m.prop_id), mid = std::to_string(m.mat_id);
    if (m.type == "SHELL") {
      // The material id fills fields 2, 4 and 6, with 5 blank: property 2, material 3 and
      // thickness 2.5 give 2, 3, 2.5, 3, blank, 3.
      nasMesh::append_card(text, "PSHELL", {pid, mid, nasMesh::real(m.thickness, 8), mid, "", mid});
      text += "$ Pset : " + name + " will be imported as : pshell." + pid + "\n";
    } else {
      nasMesh::append_card(text, "PSOLID", {pid, mid, "0"});
      text += "$ Pset : " + name + " will be imported as : psolid." + pid + "\n";
    }
    nasMesh2412::write_cards(text, m.elements);
    // Tested between parts, so the buffer can pass 65536 characters by the length of one part's
    // block.
    if (text.size() > (1u << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text;
  out.flush();
}

}  // namespace nasMeshMat
