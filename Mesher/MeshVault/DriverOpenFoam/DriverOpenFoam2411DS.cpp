/*
 * Writes the points as their count and one "(x y z)" row each, in vector order, which gives a
 * point its index.
 */
#include "DriverOpenFoamRecords.h"

#include "MeshVaultUtils.h"

namespace OpenFoamMesh2411 {

std::ofstream& write_stream(std::ofstream& out, const std::vector<OpenFoamRecordData>& points) {
  if (!out.good()) MESHVAULT_THROW("Error: bad OpenFoam mesh file for node data.");
  std::string text = std::to_string(points.size()) + "\n(\n";
  for (const OpenFoamRecordData& p : points) {
    text += '(';
    MeshVaultUtils::append_real(text, p.x);
    text += ' ';
    MeshVaultUtils::append_real(text, p.y);
    text += ' ';
    MeshVaultUtils::append_real(text, p.z);
    text += ")\n";
    // Past 65536 characters the text goes out and starts again, so the buffer stays small for
    // large meshes.
    if (text.size() > (1u << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text << ")\n";
  out.flush();
  return out;
}

}  // namespace OpenFoamMesh2411
