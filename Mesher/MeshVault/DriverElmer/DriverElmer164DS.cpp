/*
 * Writes the totals of an Elmer mesh, then its element count per type in ascending type order.
 */
#include "DriverElmerFile.h"
#include "DriverElmerRecords.h"

#include "MeshVaultUtils.h"

namespace elmerMesh164 {

void write_stream(const QString& folder, const ElmerRecordData& data) {
  DriverElmerFile file(folder, "/mesh.header",
                       MeshVaultUtils::location(__FILE__, __LINE__) + "Error: bad Elmer mesh output file for header data.");
  // With 8 nodes, 1 element, 6 boundary elements and types {404: 6, 808: 1} the lines are "8 1 6",
  // "2", "404 6" and "808 1".
  std::string text = std::to_string(data.nodes) + " " + std::to_string(data.elements) + " " + std::to_string(data.boundary) +
                     "\n" + std::to_string(data.types.size()) + "\n";
  for (const auto& [type, count] : data.types) text += std::to_string(type) + " " + std::to_string(count) + "\n";
  file.stream() << text;
  file.close();
}

}  // namespace elmerMesh164
