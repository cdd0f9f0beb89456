/*
 * Writes the opening of the mesh file, from the format line through the solver banner and the
 * commented geometry table to the dimension, with one helper behind both overloads.
 */
#include "DriverMFEMRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace mfemMesh164 {

namespace {
void header(std::ostream& out, const MFEMRecordData& data) {
  if (!out.good()) MESHVAULT_THROW("Error: bad MFEM mesh file for header data.");
  out << "MFEM mesh v1.0\n\n# FEA " << SolverMesh::banner()
      << "\n#\n# MFEM Geometry Types\n#\n# POINT       = 0\n# SEGMENT     = 1\n# TRIANGLE    = 2\n# SQUARE      = 3\n"
         "# TETRAHEDRON = 4\n# CUBE        = 5\n# PRISM       = 6\n# PYRAMID     = 7\n#\n\ndimension\n"
      << data.dimension << "\n";
}
}  // namespace

void write_stream(std::ofstream& out, const MFEMRecordData& data) { header(out, data); }

// The static type of the stream picks the overload: an ofstream variable gets no empty line after
// the dimension value.
void write_stream(std::ostream& out, const MFEMRecordData& data) {
  header(out, data);
  out << "\n";
}

}  // namespace mfemMesh164
