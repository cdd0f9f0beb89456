/*
 * Starts a mesh file with a banner line and the header from writeFoamFile, then returns the same
 * stream so that a list can follow.
 */
#include "DriverOpenFoamRecords.h"

#include "MeshVaultUtils.h"
#include "MeshWriterHelpers.h"
#include "SolverMeshTools.h"

namespace OpenFoamMesh164 {

std::ofstream& write_stream(std::ofstream& out, const std::string& className, const std::string& objectName) {
  if (!out.good()) MESHVAULT_THROW("Error: bad OpenFoam mesh file for header data.");
  out << "// OpenFoam " << SolverMesh::banner() << "\n\n";
  unvMesh::writeFoamFile(className, objectName, out);
  out << "\n";
  return out;
}

}  // namespace OpenFoamMesh164
