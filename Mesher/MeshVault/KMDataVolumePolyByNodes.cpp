/*
 * Keeps a polyhedron in two forms: the nodes face after face, with repeats, cut up by
 * myQuantities, and the distinct nodes, stored by the base class. modify_nodes writes both, and
 * only after is_valid_description has accepted the input, so the methods that index by face rely
 * on the quantities adding up to the list's length. Lookup by index and node iteration use the
 * repeated list; the geometry type and get_unique_node_iter use the distinct one.
 */
#include "KMDataVolumePolyByNodes.h"

#include <algorithm>
#include <ostream>

#include "KMDataMeshNode.h"

typedef KMDataSetIterator<const KMDataMeshElem*, std::vector<const KMDataMeshNode*>::const_iterator>
    _MyIterator;

KMDataVolumePolyByNodes::KMDataVolumePolyByNodes(const std::vector<const KMDataMeshNode*>& nodes,
                                                 const std::vector<int>& quantities)
    : KMDataVolumeByNodes(nullptr, nullptr, nullptr, nullptr) {
  // Drops the four null placeholders passed to the base, so a description refused on the next line
  // leaves an empty volume.
  setNodes(nullptr, 0);
  modify_nodes(nodes, quantities);
}

bool KMDataVolumePolyByNodes::is_valid_description(const std::vector<const KMDataMeshNode*>& nodes,
                                                   const std::vector<int>& quantities) {
  if (nodes.empty() || quantities.empty()) return false;
  // Summed in a wide type so that large quantities cannot overflow int. A tetrahedron passes with
  // quantities 3, 3, 3, 3 and 12 list entries.
  long long total = 0;
  for (int q : quantities) {
    if (q < 3) return false;
    total += q;
  }
  if (total != (long long)nodes.size()) return false;
  return std::find(nodes.begin(), nodes.end(), nullptr) == nodes.end();
}

bool KMDataVolumePolyByNodes::modify_nodes(const std::vector<const KMDataMeshNode*>& nodes,
                                           const std::vector<int>& quantities) {
  if (!is_valid_description(nodes, quantities)) return false;
  myNodesByFaces = nodes;
  myQuantities = quantities;
  std::vector<const KMDataMeshNode*> unique(nodes);
  // Sorting brings repeats together for std::unique; std::less gives a total order even for
  // unrelated pointers. A cube's 24 entries shrink to 8, ordered by address, not by face.
  std::sort(unique.begin(), unique.end(), std::less<const KMDataMeshNode*>());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  setNodes(unique.data(), int(unique.size()));
  return true;
}

KMDataGeometryType KMDataVolumePolyByNodes::GetGeomType() const {
  const int n = KMDataVolumeByNodes::get_number_of_nodes();
  if (n == 4) return KMDataGeom_Tetrahedron;
  if (n == 5) return KMDataGeom_Pyramid;
  if (n == 6) return KMDataGeom_Pentahedron;
  if (n == 12) return KMDataGeom_HexagonalPrism;
  return KMDataGeom_Hexahedron;
}

// Each edge of a closed polyhedron is shared by two faces, so the sum counts it twice: a cube has
// 6 * 4 / 2 = 12.
int KMDataVolumePolyByNodes::get_number_of_edges() const {
  int sum = 0;
  for (int q : myQuantities) sum += q;
  return sum / 2;
}

// The index runs over the repeated list, so a cube accepts 0 to 23 and one node appears at several
// indices.
const KMDataMeshNode* KMDataVolumePolyByNodes::get_mesh_node(int i) const {
  return i >= 0 && i < int(myNodesByFaces.size()) ? myNodesByFaces[std::size_t(i)] : nullptr;
}

int KMDataVolumePolyByNodes::get_mesh_node_index(const KMDataMeshNode* node) const {
  for (std::size_t i = 0; i < myNodesByFaces.size(); ++i)
    if (myNodesByFaces[i] == node) return int(i);
  return -1;
}

KMDataElemIteratorPtr KMDataVolumePolyByNodes::get_element_iterator(KMDataElemType type) const {
  if (type == KMDataElem_Node)
    return KMDataElemIteratorPtr(new _MyIterator(myNodesByFaces.begin(), myNodesByFaces.end()));
  return KMDataVolumeByNodes::get_element_iterator(type);
}

// Faces count from 1. A result of 0 can only mean a bad face number, as stored faces have at least
// 3 nodes.
int KMDataVolumePolyByNodes::get_facenodes_count(int face) const {
  if (face < 1 || face > int(myQuantities.size())) return 0;
  return myQuantities[std::size_t(face - 1)];
}

const KMDataMeshNode* KMDataVolumePolyByNodes::get_face_node(int face, int k) const {
  const int count = get_facenodes_count(face);
  if (count == 0 || k < 1 || k > count) return nullptr;
  std::size_t start = 0;
  // Skips the nodes of the preceding faces: with quantities 4, 3, 3, face 3 starts at 7 and its
  // node k = 2 is entry 8.
  for (int f = 1; f < face; ++f) start += std::size_t(myQuantities[std::size_t(f - 1)]);
  return myNodesByFaces[start + std::size_t(k - 1)];
}

KMDataNodeIteratorPtr KMDataVolumePolyByNodes::get_unique_node_iter() const {
  const int n = KMDataVolumeByNodes::get_number_of_nodes();
  return KMData::nodeArrayIterator(nodes(), nodes() + n);
}

void KMDataVolumePolyByNodes::output_stream(std::ostream& os) const {
  // Runs on across the faces without a reset; the printed face labels start at 0, unlike the
  // numbers get_face_node takes.
  std::size_t k = 0;
  for (std::size_t f = 0; f < myQuantities.size(); ++f) {
    os << "face_" << f << " (";
    for (int i = 0; i < myQuantities[f]; ++i, ++k) {
      if (i) os << ",";
      os << static_cast<const KMDataMeshElem*>(myNodesByFaces[k]);
    }
    os << ") ";
  }
}
