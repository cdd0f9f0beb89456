/*
 * Writes the NELEM section: for each element its type code, its node indices in the order given,
 * then its id.
 */
#include "DriverSu2Records.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace su2Mesh2412 {

void write_stream(std::ofstream& out, const std::vector<Su2RecordData>& elements) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad output file");
  std::string text = "NELEM= " + std::to_string(elements.size()) + "\n";
  for (const Su2RecordData& e : elements) {
    SolverMesh::append_int(text, e.type_code);
    for (long long i : e.node_indices) {
      text += ' ';
      SolverMesh::append_int(text, i);
    }
    text += ' ';
    // This is the mesh's own element id, so unlike the point numbers it may skip values.
    SolverMesh::append_int(text, e.elem_id);
    text += '\n';
    if (text.size() > (1u << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text;
  out.flush();
}

}  // namespace su2Mesh2412
