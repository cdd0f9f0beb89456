/*
 * Writes the /NODE block, one line per node with its id and three coordinates.
 */
#include "DriverRadiossRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace radiossMesh2411 {

void write_stream(int, std::ofstream& out, const std::vector<RadiossRecordData>& nodes) {
  if (!out.good()) MESHVAULT_THROW("Error: bad OpenRadioss mesh file for node data.");
  std::string text = "/NODE\n";
  for (const RadiossRecordData& n : nodes) {
    SolverMesh::append_uint(text, n.id, 10);
    SolverMesh::append_real_fit(text, n.x, 20);
    SolverMesh::append_real_fit(text, n.y, 20);
    SolverMesh::append_real_fit(text, n.z, 20);
    text += '\n';
    // Hands the text over once it passes 65536 bytes, which bounds the buffer on large meshes; the
    // write after the loop sends the remainder.
    if (text.size() > (1u << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text;
  out.flush();
}

}  // namespace radiossMesh2411
