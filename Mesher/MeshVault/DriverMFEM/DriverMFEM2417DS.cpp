/*
 * Writes the boundary section from maps of records keyed by boundary attribute. Both namespaces
 * end in the same template, so contact records and boundary records give the same text; the
 * contact form first rebuilds its map in the other record type. Elements are only read through the
 * pointers and are not freed here.
 */
#include "DriverMFEMRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <algorithm>

namespace mfemMesh2417 {

namespace {
template <typename Record>
void boundary(std::ostream& out, const std::map<int, Record*>& records) {
  // The count is that of the lines below: entries without a record and empty places add none.
  std::size_t n = 0;
  for (const auto& [key, r] : records)
    if (r)
      n += std::size_t(std::count_if(r->elements.begin(), r->elements.end(),
                                     [](const MFEMBoundaryElem* e) { return e != nullptr; }));
  std::string text = "boundary\n" + std::to_string(n) + "\n";
  for (const auto& [key, r] : records) {
    if (!r) continue;
    for (const MFEMBoundaryElem* e : r->elements) {
      if (!e) continue;
      // The map key becomes the attribute on the line and e->attribute is not consulted; lines
      // come out in ascending key order.
      SolverMesh::append_int(text, key);
      text += ' ';
      SolverMesh::append_int(text, e->geometry);
      for (std::uint64_t v : e->vertices) {
        text += ' ';
        SolverMesh::append_uint(text, v);
      }
      text += '\n';
    }
  }
  out << text << "\n";
  out.flush();
}
}  // namespace

void write_stream(std::ostream& out, const std::map<int, MFEMRecordData*>& records) {
  if (!out.good()) MESHVAULT_THROW("Error: bad MFEM mesh output file");
  boundary(out, records);
}

void write_stream(std::ofstream& out, const std::map<int, MFEMRecordData*>& records) {
  write_stream(static_cast<std::ostream&>(out), records);
}

}  // namespace mfemMesh2417

namespace mfemMeshContact {

void write_stream(std::ostream& out, const std::map<int, mfemRecordData*>& records) {
  if (!out.good()) MESHVAULT_THROW("Error: bad MFEM mesh output file");
  std::map<int, mfemMesh2417::MFEMRecordData> copies;
  std::map<int, mfemMesh2417::MFEMRecordData*> view;
  for (const auto& [key, r] : records) {
    if (!r) continue;
    copies[key] = {r->name, r->elements};
    // Pointers into copies stay valid while later keys are inserted, because a std::map does not
    // move its elements; a growing vector would.
    view[key] = &copies[key];
  }
  mfemMesh2417::write_stream(out, view);
}

void write_stream(std::ofstream& out, const std::map<int, mfemRecordData*>& records) {
  write_stream(static_cast<std::ostream&>(out), records);
}

}  // namespace mfemMeshContact
