/*
 * Writes one surface block per contact record, whose key gives both the side and the number in the
 * surface name. With fewer than two records an earlier file is still replaced, by an empty one.
 */
#include "DriverElmerFile.h"
#include "DriverElmerRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <cstdlib>

namespace elmerMeshContact {

void write_stream(const QString& folder, const std::map<int, IstrRecordData>& contacts) {
  DriverElmerFile file(folder, "/mesh.contact", MeshVaultUtils::location(__FILE__, __LINE__) + "Error: bad Elmer output file");
  std::string text;
  if (contacts.size() >= 2) {
    for (const auto& [key, c] : contacts) {
      // Key 3 gives SLAVE_SURFACE_3 and key -3 gives MASTER_SURFACE_3, so the sign picks the lists
      // as well as the name.
      const bool master = key <= 0;
      const std::vector<std::uint64_t>& elems = master ? c.master_elements : c.slave_elements;
      const std::vector<std::uint64_t>& faces = master ? c.master_faces : c.slave_faces;
      // Entry k of both lists makes one line, so a record whose lists differ in length is left out
      // whole, as is an empty one.
      if (elems.empty() || elems.size() != faces.size()) continue;
      text += std::string("*SURFACE, TYPE=ELEMENT, NAME=") + (master ? "MASTER_SURFACE_" : "SLAVE_SURFACE_") +
              std::to_string(std::abs(key)) + "\n";
      for (std::size_t k = 0; k < elems.size(); ++k) {
        SolverMesh::append_uint(text, elems[k], 9);
        text += ", S";
        SolverMesh::append_uint(text, faces[k]);
        text += '\n';
      }
    }
  }
  file.stream() << text;
  file.close();
}

}  // namespace elmerMeshContact
