/*
 * Writes the opening of the deck, the banner under its keyword and then the zero temperature,
 * straight to the stream.
 */
#include "DriverISTRHeader.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace istrMeshHeader {

void write_stream(std::ofstream& out, const ISTRRecordData& data) {
  if (!out.good()) MESHVAULT_THROW("Error: bad FrontISTR output file for header data.");
  out << "!HEADER\n FEA " << SolverMesh::banner() << "\n!ZERO\n" << MeshVaultUtils::real(data.temperature_zero) << "\n";
}

}  // namespace istrMeshHeader
