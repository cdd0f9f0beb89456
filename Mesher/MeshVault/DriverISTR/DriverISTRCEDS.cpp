/*
 * Writes the tie of each slave node to its master nodes as linear equations, and throws before any
 * text reaches the stream when an entry's lists do not fit together.
 */
#include "DriverISTRContactDS.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace istrMeshCE {

void write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& equations) {
  if (!out.good()) MESHVAULT_THROW("Error: bad output file for istrMeshCE.");
  std::string text;
  for (const auto& [key, e] : equations) {
    (void)key;
    if (e.slave_nodes.empty()) continue;
    if (e.master_nodes.size() < e.slave_nodes.size() || e.coefficients.size() < e.slave_nodes.size())
      MESHVAULT_THROW("Error: constraint equations of " + e.ce_name + " without master nodes for every slave node.");
    text += "!! Contact object ID=" + std::to_string(e.ce_id) + ", name=" + SolverMesh::one_line(e.ce_name) + "\n!EQUATION\n";
    for (std::size_t k = 0; k < e.slave_nodes.size(); ++k) {
      const std::vector<unsigned>& masters = e.master_nodes[k];
      if (e.coefficients[k].size() < masters.size())
        MESHVAULT_THROW("Error: constraint equations of " + e.ce_name + " with fewer coefficients than master nodes.");
      for (unsigned d : e.dofs) {
        // The slave has coefficient 1 and the masters their negated weights, so the slave's value
        // equals the weighted sum. Slave 4 on masters 7 and 9 with weights 0.5 and 0.5 gives, for
        // dof 1, the count 3 and the terms 1 for node 4, -0.5 for node 7 and -0.5 for node 9.
        text += std::to_string(1 + masters.size()) + "\n";
        text += std::to_string(e.slave_nodes[k]) + "," + std::to_string(d) + ",1.0";
        for (std::size_t j = 0; j < masters.size(); ++j)
          text += ", " + std::to_string(masters[j]) + "," + std::to_string(d) + "," + MeshVaultUtils::real(-e.coefficients[k][j]);
        text += '\n';
      }
    }
  }
  out << text;
  out.flush();
}

}  // namespace istrMeshCE
