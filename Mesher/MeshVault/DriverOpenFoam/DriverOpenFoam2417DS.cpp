/*
 * Writes the boundary patches as a count and one named block each, whose startFace and nFaces mark
 * a run of rows in the face list.
 */
#include "DriverOpenFoamRecords.h"

#include "MeshVaultUtils.h"

namespace OpenFoamMesh2417 {

std::ofstream& write_stream(std::ofstream& out, const std::vector<OpenFoamRecordData>& patches) {
  if (!out.good()) MESHVAULT_THROW("Error: bad OpenFoam mesh output file");
  std::string text = std::to_string(patches.size()) + "\n(\n";
  for (const OpenFoamRecordData& p : patches) {
    text += "    " + p.name + "\n    {\n        type            " + p.type + ";\n";
    if (p.type == "wall") text += "        inGroups        1(wall);\n";
    text += "        nFaces          " + std::to_string(p.faces) + ";\n        startFace       " + std::to_string(p.start) +
            ";\n    }\n";
  }
  out << text << ")\n";
  // Flushing here lets a failed write show in the stream state on return.
  out.flush();
  return out;
}

}  // namespace OpenFoamMesh2417
