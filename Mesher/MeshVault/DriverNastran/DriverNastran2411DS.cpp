#include "DriverNastranRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace nasMesh {

std::string real(double value, int width) {
  std::string s = SolverMesh::real_fit(value, width - 1);
  if (s.find('.') == std::string::npos) {
    const std::size_t e = s.find('E');
    s.insert(e == std::string::npos ? s.size() : e, ".");
  }
  return s;
}

void append_card(std::string& text, const std::string& name, const std::vector<std::string>& fields) {
  SolverMesh::append_left(text, name, 8);
  std::size_t k = 0;
  for (const std::string& f : fields) {
    if (k > 0 && k % 8 == 0) text += "+\n+       ";
    if (f.size() < 8) text.append(8 - f.size(), ' ');
    text += f;
    ++k;
  }
  text += '\n';
}

}  // namespace nasMesh

namespace nasMesh2411 {

void write_stream(std::ofstream& out, const std::vector<NasRecordData>& nodes) {
  if (!out.good()) MESHVAULT_THROW("Error: bad Nastran output file for node data.");
  std::string text = "$ Nodes of the Entire Model\n";
  for (const NasRecordData& n : nodes) {
    text += "GRID,";
    SolverMesh::append_int(text, n.label);
    text += ",," + nasMesh::real(n.x, 16) + "," + nasMesh::real(n.y, 16) + "," + nasMesh::real(n.z, 16) + "\n";
    if (text.size() > (1u << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text;
  out.flush();
}

}  // namespace nasMesh2411
