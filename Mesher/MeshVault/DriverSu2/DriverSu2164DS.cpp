/*
 * Writes the head of an SU2 mesh, a comment banner and the NDIME line, ahead of the other
 * sections.
 */
#include "DriverSu2Records.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace su2Mesh164 {

void write_stream(std::ofstream& out, const Su2RecordData& data) {
  if (!out.good()) MESHVAULT_THROW("Error: bad SU2 mesh file for header data.");
  out << "%\n% SU2 " << SolverMesh::banner() << "\n%\nNDIME= " << data.dimension << "\n";
}

}  // namespace su2Mesh164
