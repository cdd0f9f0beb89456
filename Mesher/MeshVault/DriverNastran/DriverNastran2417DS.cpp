#include "DriverNastranRecords.h"

#include "MeshVaultUtils.h"

namespace nasMesh2417 {

void write_stream(std::ofstream& out, const std::map<int, NasRecordData>& groups) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad output file");
  std::string text;
  for (const auto& [key, g] : groups) {
    if ((!g.elem_ids.empty() && !g.face_nos.empty()) || g.node_ids.empty()) continue;
    const std::string k = std::to_string(key);
    text += "$ Loads for Load Case : ObjectID=" + k + "\n";
    std::vector<std::string> fields = {k, "123456"};
    for (int n : g.node_ids) fields.push_back(std::to_string(n));
    nasMesh::append_card(text, "SPC1", fields);
  }
  out << text;
  out.flush();
}

}  // namespace nasMesh2417
