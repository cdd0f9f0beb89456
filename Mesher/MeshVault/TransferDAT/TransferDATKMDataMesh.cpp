#include "TransferDATKMDataMesh.h"
#include "PathKind.h"

#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

int typeCode(const KMDataMeshElem* e) {
  const int n = e->get_number_of_nodes();
  switch (e->get_element_type()) {
    case KMDataElem_Edge: return 100 + n;
    case KMDataElem_Face: return (e->is_polyhedron() ? 400 : 200) + n;
    case KMDataElem_Volume: return (e->is_polyhedron() ? 500 : 300) + n;
    default: return 0;
  }
}

}  // namespace

TransferFemMesh::Status TransferDATKMDataWriteMesh::Execute(bool) {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("DAT export: no mesh", true);
  errno = 0;
  MeshVaultUtils::SafeFile file(myFile);
  std::ofstream out;
  if (file.valid()) out.open(file.path(), std::ios::out | std::ios::trunc);
  if (!out.is_open()) return add_mesh_message("DAT export: " + MeshVaultUtils::write_failure(file, myFile, errno), true);
  const int nodes = myMesh->get_number_of_nodes();
  // The last two digits of a type code are the node count: a polygon or polyhedron of 100 nodes
  // or more has no code and is left out (a reader would take the next records out of step).
  auto fits = [](const KMDataMeshElem* e) { return e->get_number_of_nodes() < 100; };
  int tooLarge = 0;
  if (myMesh->get_number_of_faces() > 0)
    for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) tooLarge += fits(it->next()) ? 0 : 1;
  if (myMesh->get_volumes_count() > 0)
    for (KMDataVolumeIteratorPtr it = myMesh->get_volumes_iterator(false); it->more();) tooLarge += fits(it->next()) ? 0 : 1;
  const int elements =
      myMesh->get_number_of_edges() + myMesh->get_number_of_faces() + myMesh->get_volumes_count() - tooLarge;
  std::printf("%d %d\n", nodes, elements);
  std::string text = std::to_string(nodes) + " " + std::to_string(elements) + "\n";
  char b[128];
  for (KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    if (const std::string why = SolverMesh::point_refusal(*n, 3, "DAT"); !why.empty())
      return add_mesh_message("DAT export: " + why, true);
    const int k = std::snprintf(b, sizeof(b), "%d %.16e %.16e %.16e\n", int(n->get_id()), n->X(), n->Y(), n->Z());
    text.append(b, std::size_t(k));
    if (text.size() > (1 << 16)) {
      out << text;
      text.clear();
    }
  }
  auto line = [&](const KMDataMeshElem* e) {
    if (!fits(e)) return;
    text += std::to_string(e->get_id()) + " " + std::to_string(typeCode(e)) + " ";
    for (int k = 0; k < e->get_number_of_nodes(); ++k) text += std::to_string(e->get_mesh_node(k)->get_id()) + " ";
    text += '\n';
    if (text.size() > (1 << 16)) {
      out << text;
      text.clear();
    }
  };
  for (KMDataEdgeIteratorPtr it = myMesh->get_edges_iterator(false); it->more();) line(it->next());
  for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) line(it->next());
  for (KMDataVolumeIteratorPtr it = myMesh->get_volumes_iterator(false); it->more();) line(it->next());
  // A write of the chunks before that failed has left its reason in errno.
  out << text;
  out.close();
  if (out.fail()) return add_mesh_message("DAT export: " + MeshVaultUtils::write_failure(file, myFile, errno), true);
  if (!file.commit()) return add_mesh_message("DAT export: " + MeshVaultUtils::write_failure(file, myFile, 0), true);
  Status status = TRANSFER_OK;
  if (tooLarge > 0)
    status = add_mesh_message("DAT export: " + std::to_string(tooLarge) +
                                  " polygon(s) or polyhedra of 100 nodes or more have no type code and were not written",
                              false);
  // Balls and 0D elements have no type code: left out, and said.
  if (const std::string points = SolverMesh::points_left_out(*myMesh, false); !points.empty())
    status = add_mesh_message("DAT export: the mesh holds " + points + ", which have no element in the file and were not written",
                              false);
  return status;
}

TransferFemMesh::Status TransferDATKMDataReadMesh::Execute(bool) {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("DAT import: no mesh to fill", true);
  if (const std::string what = Viraz::not_a_regular_file(myFile); !what.empty())
    return add_mesh_message("DAT import: " + myFile + " is " + what + ", not a mesh file", true);
  std::ifstream in(myFile, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, ">> -=*Error: : open file %s \n", myFile.c_str());
    return add_mesh_message("DAT import: cannot open " + myFile, true);
  }
  std::string text;
  if (std::string why; !MeshVaultUtils::read_whole_file(in, myFile, text, why))
    return add_mesh_message("DAT import: " + why, true);
  const char* p = text.c_str();
  const char* end = p + text.size();
  auto fail = [&](const std::string& what) { return add_mesh_message("DAT import of " + myFile + ": " + what, true); };
  auto nextLong = [&](long long& v) {
    while (p < end && std::isspace((unsigned char)*p)) ++p;
    if (p >= end) return false;
    char* q = nullptr;
    errno = 0;
    v = std::strtoll(p, &q, 10);
    if (q == p || errno != 0 || (q < end && !std::isspace((unsigned char)*q))) return false;
    p = q;
    return true;
  };
  auto nextReal = [&](double& v) {
    while (p < end && std::isspace((unsigned char)*p)) ++p;
    if (p >= end) return false;
    char* q = nullptr;
    v = std::strtod(p, &q);
    if (q == p || (q < end && !std::isspace((unsigned char)*q)) || !std::isfinite(v)) return false;
    p = q;
    return true;
  };
  long long nodes = 0, elements = 0;
  if (!nextLong(nodes) || !nextLong(elements) || nodes < 0 || elements < 0) return fail("no count line");
  struct Node {
    int id;
    double x, y, z;
  };
  std::vector<Node> nodeRecords;
  for (long long k = 0; k < nodes; ++k) {
    long long id;
    Node n;
    if (!nextLong(id) || !nextReal(n.x) || !nextReal(n.y) || !nextReal(n.z)) return fail("node record " + std::to_string(k + 1) + " is missing or malformed");
    if (id < 1 || id > 2147483647LL) return fail("bad node id " + std::to_string(id));
    n.id = int(id);
    nodeRecords.push_back(n);
  }
  struct Element {
    int id;
    int code;
    std::vector<int> nodes;
  };
  std::vector<Element> elementRecords;
  for (long long k = 0; k < elements; ++k) {
    long long id, code;
    if (!nextLong(id) || !nextLong(code)) return fail("element record " + std::to_string(k + 1) + " is missing or malformed");
    if (id < 1 || id > 2147483647LL) return fail("bad element id " + std::to_string(id));
    // A code is the kind in its hundreds and the node count in its last two digits.
    if (code < 0 || code > 999)
      return fail("element record " + std::to_string(k + 1) + " has the bad type code " + std::to_string(code));
    Element e{int(id), int(code), {}};
    const int count = e.code % 100;
    for (int i = 0; i < count; ++i) {
      long long n;
      if (!nextLong(n) || n < 1 || n > 2147483647LL) return fail("element record " + std::to_string(k + 1) + " has a bad node id");
      e.nodes.push_back(int(n));
    }
    elementRecords.push_back(std::move(e));
  }
  // The count line speaks for the whole file: records after the ones it announces would be
  // lost without a word.
  while (p < end && std::isspace((unsigned char)*p)) ++p;
  if (p < end)
    return fail("the file goes on after the " + std::to_string(nodes) + " node and " + std::to_string(elements) +
                " element record(s) that its count line announces");

  // Records the data mesh refuses (a node id given twice or already taken, an element naming an
  // unknown node or a taken id) are counted: the import says how much of the file it lost.
  long long refusedNodes = 0, refusedElements = 0;
  // Records of a code the reader builds no element of (pyramids, polygons, polyhedra, the
  // 27-node hexahedron), by code.
  std::map<int, long long> unbuilt;
  // Quadratic records built as the linear elements of their corners, by code: their mid-side
  // nodes stay in the mesh as nodes of no element.
  std::map<int, long long> linearised;
  for (const Node& n : nodeRecords)
    if (!myMesh->add_node_and_id(n.x, n.y, n.z, n.id)) ++refusedNodes;
  std::printf("%d nodes\n", myMesh->get_number_of_nodes());
  std::printf("\n(**************************)\n");
  std::printf("(* MESH ELEMENTS : *)\n");
  std::printf("(**************************)");
  std::printf("%lld elements\n", elements);
  for (const Element& e : elementRecords) {
    const std::vector<int>& n = e.nodes;
    // The writer puts every element's corners first: the corners are the leading nodes. Codes
    // of no kind the reader builds are passed over.
    const KMDataMeshElem* made = nullptr;
    switch (e.code) {
      case 102: case 103: made = myMesh->add_edge_and_id(n[0], n[1], e.id); break;
      case 203: case 206: made = myMesh->add_face_and_id(n[0], n[1], n[2], e.id); break;
      case 204: case 208: made = myMesh->add_face_and_id(n[0], n[1], n[2], n[3], e.id); break;
      case 304: case 310: made = myMesh->add_volume_and_id(n[0], n[1], n[2], n[3], e.id); break;
      case 306: case 315: made = myMesh->add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], e.id); break;
      case 308: case 320: made = myMesh->add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], e.id); break;
      default: ++unbuilt[e.code]; continue;
    }
    if (!made) ++refusedElements;
    else if (made->get_number_of_nodes() < e.code % 100) ++linearised[e.code];
  }
  std::string lost;
  if (refusedNodes > 0 || refusedElements > 0)
    lost = std::to_string(refusedNodes) + " node record(s) of an id already taken and " + std::to_string(refusedElements) +
           " element record(s) naming unknown nodes or an id already taken were not read";
  if (!unbuilt.empty()) {
    std::string codes;
    long long count = 0;
    for (const auto& [code, n] : unbuilt) {
      codes += (codes.empty() ? "" : ", ") + std::to_string(n) + " of code " + std::to_string(code);
      count += n;
    }
    lost += (lost.empty() ? "" : "; ") + std::to_string(count) + " element record(s) of no kind the import builds (" +
            codes + ") were not read";
  }
  if (!linearised.empty()) {
    std::string codes;
    long long count = 0;
    for (const auto& [code, n] : linearised) {
      codes += (codes.empty() ? "" : ", ") + std::to_string(n) + " of code " + std::to_string(code);
      count += n;
    }
    lost += (lost.empty() ? "" : "; ") + std::to_string(count) + " quadratic element record(s) (" + codes +
            ") were read as the linear elements of their corners, their mid-side nodes left as nodes of no element";
  }
  if (!lost.empty()) return add_mesh_message("DAT import of " + myFile + ": " + lost, false);
  return TRANSFER_OK;
}
