/*
 * Writes the NMARK section, one block per marker in ascending id, the order of the map.
 */
#include "DriverSu2Records.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace su2Mesh2417 {

void write_stream(std::ofstream& out, const std::map<int, Su2RecordData>& markers) {
  if (!out.good()) MESHVAULT_THROW("Error: bad Su2 mesh output file");
  std::string text = "NMARK= " + std::to_string(markers.size()) + "\n";
  for (const auto& [id, m] : markers) {
    // The tag is built from the id, not the record's name: id 7 with two elements gives ID_7 and a
    // count of 2.
    text += "MARKER_TAG= ID_" + std::to_string(id) + "\nMARKER_ELEMS= " + std::to_string(m.elements.size()) + "\n";
    for (const Su2BoundaryElem& e : m.elements) {
      SolverMesh::append_int(text, e.type_code);
      for (long long i : e.node_indices) {
        text += ' ';
        SolverMesh::append_int(text, i);
      }
      text += '\n';
    }
    out << text;
    text.clear();
  }
  text += '\n';
  out << text;
  out.flush();
}

}  // namespace su2Mesh2417
