/*
 * Writes the vertices section, gathering the text in a string that goes to the stream in pieces,
 * with three coordinates per vertex.
 */
#include "DriverMFEMRecords.h"

#include "MeshVaultUtils.h"

namespace mfemMesh2411 {

void write_stream(std::ostream& out, const std::vector<MFEMRecordData>& vertices) {
  if (!out.good()) MESHVAULT_THROW("Error: bad MFEM mesh file for node data.");
  std::string text = "vertices\n" + std::to_string(vertices.size()) + "\n3\n";
  for (const MFEMRecordData& v : vertices) {
    MeshVaultUtils::append_real(text, v.x);
    text += ' ';
    MeshVaultUtils::append_real(text, v.y);
    text += ' ';
    MeshVaultUtils::append_real(text, v.z);
    text += '\n';
    if (text.size() > (1u << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text << "\n";
  out.flush();
}

void write_stream(std::ofstream& out, const std::vector<MFEMRecordData>& vertices) {
  // The cast selects the ostream overload; without it the call would resolve to this function and
  // recurse without end.
  write_stream(static_cast<std::ostream&>(out), vertices);
}

}  // namespace mfemMesh2411
