/*
 * Writes the constraint and pressure cards of the boundary groups in ascending order of the map
 * key, which is also the set id on both kinds of card. A group gives an SPC1 set, PLOAD4 cards,
 * both or neither, depending on which of its lists are filled.
 */
#include "DriverNastranRecords.h"

#include "MeshVaultUtils.h"

namespace nasMesh2417 {

void write_stream(std::ofstream& out, const std::map<int, NasRecordData>& groups) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad output file");
  std::string text;
  for (const auto& [key, g] : groups) {
    const std::string k = std::to_string(key);
    if (!g.node_ids.empty()) {
      text += "$ Loads for Load Case : ObjectID=" + k + "\n";
      std::vector<std::string> fields = {k, "123456"};
      for (int n : g.node_ids) fields.push_back(std::to_string(n));
      nasMesh::append_card(text, "SPC1", fields);
    }
    if (!g.pressure_faces.empty()) {
      text += "$ Unit pressure on the surface : ObjectID=" + k + "\n";
      // The three blanks after the pressure hold their places, so that g1 lands in the seventh
      // field and g34 in the eighth. A g34 of 0 becomes a blank, not a node id.
      for (const PressureFace& f : g.pressure_faces)
        nasMesh::append_card(text, "PLOAD4", {k, std::to_string(f.element), "1.", "", "", "", std::to_string(f.g1),
                                              f.g34 ? std::to_string(f.g34) : std::string()});
    }
  }
  out << text;
  out.flush();
}

}  // namespace nasMesh2417
