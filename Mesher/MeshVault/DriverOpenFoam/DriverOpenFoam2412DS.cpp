/*
 * Writes the face list and its owner and neighbour labels from one vector of faces. Rows are
 * matched by position alone, so the three calls need the same vector in the same order, with the
 * internal faces first.
 */
#include "DriverOpenFoamRecords.h"

#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

namespace OpenFoamMesh2412 {

namespace {

std::ofstream& labels(std::ofstream& out, const std::vector<OpenFoamRecordData>& faces, bool owners) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad output file");
  // The count precedes the rows, so it is taken first, by the same test as the loop below:
  // neighbours 4, 7, -1 give 3 owner rows but 2 neighbour rows.
  std::size_t n = 0;
  for (const OpenFoamRecordData& f : faces)
    if (owners || f.neighbour >= 0) ++n;
  std::string text = std::to_string(n) + "\n(\n";
  for (const OpenFoamRecordData& f : faces) {
    // A boundary face leaves no placeholder; an internal face after it would move up a row.
    if (!owners && f.neighbour < 0) continue;
    SolverMesh::append_int(text, owners ? f.owner : f.neighbour);
    text += '\n';
    if (text.size() > (1u << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text << ")\n";
  out.flush();
  return out;
}

}  // namespace

std::ofstream& write_faces(std::ofstream& out, const std::vector<OpenFoamRecordData>& faces) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad output file");
  std::string text = std::to_string(faces.size()) + "\n(\n";
  for (const OpenFoamRecordData& f : faces) {
    // A triangle on points 0, 4, 7 becomes "3(0 4 7)".
    SolverMesh::append_int(text, (long long)f.vertex_indices.size());
    text += '(';
    for (std::size_t k = 0; k < f.vertex_indices.size(); ++k) {
      if (k) text += ' ';
      SolverMesh::append_int(text, f.vertex_indices[k]);
    }
    text += ")\n";
    if (text.size() > (1u << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text << ")\n";
  out.flush();
  return out;
}

std::ofstream& write_owners(std::ofstream& out, const std::vector<OpenFoamRecordData>& faces) { return labels(out, faces, true); }
std::ofstream& write_neighbours(std::ofstream& out, const std::vector<OpenFoamRecordData>& faces) {
  return labels(out, faces, false);
}

}  // namespace OpenFoamMesh2412
