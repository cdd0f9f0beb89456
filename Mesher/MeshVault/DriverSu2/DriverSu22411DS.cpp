/*
 * Writes the NPOIN section, one line per point, with z only in 3-D; the order of the records fixes
 * each point's number.
 */
#include "DriverSu2Records.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace su2Mesh2411 {

void write_stream(int dimension, std::ofstream& out, const std::vector<Su2RecordData>& points) {
  if (!out.good()) MESHVAULT_THROW("Error: bad SU2 mesh file for node data.");
  std::string text = "NPOIN=" + std::to_string(points.size()) + "\n";
  if (dimension == 2 || dimension == 3) {
    long long k = 0;
    for (const Su2RecordData& p : points) {
      MeshVaultUtils::append_real(text, p.x);
      text += ' ';
      MeshVaultUtils::append_real(text, p.y);
      text += ' ';
      if (dimension == 3) {
        MeshVaultUtils::append_real(text, p.z);
        text += ' ';
      }
      // Numbers count from 0 in record order, the third point getting 2, and element lines refer
      // to them.
      SolverMesh::append_int(text, k++);
      text += '\n';
      // Emptying the buffer past 65536 characters bounds its memory.
      if (text.size() > (1u << 16)) {
        out << text;
        text.clear();
      }
    }
  }
  out << text;
  out.flush();
}

}  // namespace su2Mesh2411
