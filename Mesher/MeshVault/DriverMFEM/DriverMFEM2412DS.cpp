/*
 * Writes the elements section, one line per record in the order of the vector.
 */
#include "DriverMFEMRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace mfemMesh2412 {

void write_stream(std::ostream& out, const std::vector<MFEMRecordData>& elements) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad output file");
  std::string text = "elements\n" + std::to_string(elements.size()) + "\n";
  for (const MFEMRecordData& e : elements) {
    // elem_id is not written: a line begins with the attribute and holds no element number.
    SolverMesh::append_int(text, e.attribute);
    text += ' ';
    SolverMesh::append_int(text, e.geometry);
    for (std::uint64_t v : e.vertices) {
      text += ' ';
      SolverMesh::append_uint(text, v);
    }
    text += '\n';
    // Text goes out once it passes 65536 characters, which bounds the buffer however many elements
    // there are.
    if (text.size() > (1u << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text << "\n";
  out.flush();
}

void write_stream(std::ofstream& out, const std::vector<MFEMRecordData>& elements) {
  write_stream(static_cast<std::ostream&>(out), elements);
}

}  // namespace mfemMesh2412
