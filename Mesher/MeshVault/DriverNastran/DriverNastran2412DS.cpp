/*
 * Turns element records into Nastran cards, appended to a text the caller owns. The material
 * section calls write_cards for each part it writes, while write_stream puts a heading before the
 * cards and sends them straight to the file. Descriptor and node count together select the card.
 */
#include "DriverNastranRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace nasMesh2412 {

// An empty name means the pair has no card: 41 with 3 nodes gives CTRIA3, 41 with 6 gives nothing.
// Solids are looser, so 111 and 118 both accept 4 or 10 nodes.
std::string card(int descriptor, int n) {
  switch (descriptor) {
    case 41: return n == 3 ? "CTRIA3" : "";
    case 42: return n == 6 ? "CTRIA6" : "";
    case 44: return n == 4 ? "CQUAD4" : "";
    case 45: return n == 8 ? "CQUAD8" : "";
    case 111: case 118: return n == 4 || n == 10 ? "CTETRA" : "";
    case 112: case 113: return n == 6 || n == 15 ? "CPENTA" : "";
    case 114: return n == 5 || n == 13 ? "CPYRAM" : "";
    case 115: case 116: return n == 8 || n == 20 ? "CHEXA" : "";
    default: return "";
  }
}

void write_cards(std::string& text, const std::vector<NasRecordData>& elements) {
  for (const NasRecordData& e : elements) {
    // Skipped before the lookup, so a record that is not primary cannot raise the error below.
    if (!e.primary) continue;
    const std::string name = card(e.descriptor, int(e.node_ids.size()));
    if (name.empty())
      MESHVAULT_THROW("Error: no Nastran card for element " + std::to_string(e.label) + " (descriptor " +
                      std::to_string(e.descriptor) + ", " + std::to_string(e.node_ids.size()) + " nodes).");
    std::vector<std::string> fields = {std::to_string(e.label), std::to_string(e.prop_table)};
    for (int n : e.node_ids) fields.push_back(std::to_string(n));
    nasMesh::append_card(text, name, fields);
  }
}

void write_stream(std::ofstream& out, const std::vector<NasRecordData>& elements) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad output file");
  std::string text = "$ Elements and Element Properties\n";
  write_cards(text, elements);
  out << text;
  out.flush();
}

}  // namespace nasMesh2412
