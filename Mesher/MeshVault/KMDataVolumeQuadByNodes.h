#pragma once

#include "KMDataVolume.h"

/// A quadratic tetrahedron (10 nodes), pyramid (13), pentahedron (15) or hexahedron (20, or 27
/// with the six face centres and the volume centre last): the corners as for the linear kinds,
/// then one medium node per edge:
/// - tetrahedron: 4 on 0-1, 5 on 1-2, 6 on 2-0, 7 on 0-3, 8 on 1-3, 9 on 2-3;
/// - pyramid: 5 on 0-1, 6 on 1-2, 7 on 2-3, 8 on 3-0, 9 on 0-4, 10 on 1-4, 11 on 2-4, 12 on 3-4;
/// - pentahedron: 6 on 0-1, 7 on 1-2, 8 on 2-0, 9 on 3-4, 10 on 4-5, 11 on 5-3, 12 on 0-3,
///   13 on 1-4, 14 on 2-5;
/// - hexahedron: 8 on 0-1, 9 on 1-2, 10 on 2-3, 11 on 3-0, 12 on 4-5, 13 on 5-6, 14 on 6-7,
///   15 on 7-4, 16 on 0-4, 17 on 1-5, 18 on 2-6, 19 on 3-7; with 27 nodes, 20 to 25 are the
///   centres of faces 0, 2, 3, 4, 5 and 1 of the cell utility's face order and 26 the centre.
/// The 27-node hexahedron reports the quadratic-hexahedron entity.
class KMDataVolumeQuadByNodes : public KMDataVolume {
 public:
  KMDataVolumeQuadByNodes(const std::vector<const KMDataMeshNode*>& nodes);
  ~KMDataVolumeQuadByNodes() override;
  KMDataVolumeQuadByNodes(const KMDataVolumeQuadByNodes& other);
  KMDataVolumeQuadByNodes& operator=(const KMDataVolumeQuadByNodes& other);

  KMDataEntityType GetEntityType() const override;
  KMDataGeometryType GetGeomType() const override;
  bool is_quadratic_element() const override { return true; }
  bool is_middle_node(const KMDataMeshNode* node) const override;
  int get_number_of_nodes() const override { return nb(); }
  int get_number_of_edges() const override;
  int get_number_of_faces() const override;
  int get_corner_nodes_count() const override;
  const KMDataMeshNode* get_mesh_node(int i) const override {
    return i >= 0 && i < nb() ? myNodes[i] : nullptr;
  }
  int get_mesh_node_index(const KMDataMeshNode* node) const override;
  KMDataElemIteratorPtr get_element_iterator(KMDataElemType type) const override;
  void output_stream(std::ostream&) const override {}

  /// True for the node counts a quadratic volume can have (10, 13, 15, 20, 27).
  static bool is_valid_count(int n) { return n == 10 || n == 13 || n == 15 || n == 20 || n == 27; }
  /// Takes 10, 13, 15, 20 or 27 nodes; any other count is refused and the volume kept.
  bool modify_nodes(const KMDataMeshNode** nodes, int n);

 private:
  int nb() const { return myNbNodes; }
  /// Replaces the nodes by a copy of n nodes.
  void assign(const KMDataMeshNode* const* nodes, int n);
  // The count first, as a byte: it takes the free bytes after the element record's flags.
  // The nodes are one block of exactly that many entries from the element pool (no heap
  // block with its own overhead, no spare capacity).
  std::uint8_t myNbNodes = 0;
  const KMDataMeshNode** myNodes = nullptr;
};
