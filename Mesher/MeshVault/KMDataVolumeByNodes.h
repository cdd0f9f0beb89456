#pragma once

#include "KMDataVolume.h"

/// A linear tetrahedron (4 nodes), pyramid (5), pentahedron (6) or hexahedron (8) on its
/// nodes. Orders: tetrahedron 0..3; pyramid base 0..3 and apex 4; pentahedron bottom 0..2 and
/// top 3..5 (3 above 0, ...); hexahedron bottom 0..3 and top 4..7 (4 above 0, ...). A forward
/// volume has its first face (0-1-2) pointing out of it: node 3 of a tetrahedron lies below
/// the right-hand normal of 0-1-2.
class KMDataVolumeByNodes : public KMDataVolume {
 public:
  KMDataVolumeByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
                      const KMDataMeshNode* n4);
  KMDataVolumeByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
                      const KMDataMeshNode* n4, const KMDataMeshNode* n5);
  KMDataVolumeByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
                      const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6);
  KMDataVolumeByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
                      const KMDataMeshNode* n4, const KMDataMeshNode* n5, const KMDataMeshNode* n6,
                      const KMDataMeshNode* n7, const KMDataMeshNode* n8);
  ~KMDataVolumeByNodes() override;
  KMDataVolumeByNodes(const KMDataVolumeByNodes&) = delete;
  KMDataVolumeByNodes& operator=(const KMDataVolumeByNodes&) = delete;

  KMDataEntityType GetEntityType() const override;
  KMDataGeometryType GetGeomType() const override;
  int get_number_of_nodes() const override { return nodeCount(); }
  int get_number_of_edges() const override;
  int get_number_of_faces() const override;
  const KMDataMeshNode* get_mesh_node(int i) const override {
    return i >= 0 && i < nodeCount() ? nodes()[i] : nullptr;
  }
  int get_mesh_node_index(const KMDataMeshNode* node) const override;
  KMDataElemIteratorPtr get_element_iterator(KMDataElemType type) const override;
  std::vector<double> GetEquivalentForcesFromFaceName() const override;
  void output_stream(std::ostream& os) const override;

  /// Takes 4, 5, 6 or 8 nodes; any other count is refused and the volume kept.
  virtual bool modify_nodes(const KMDataMeshNode** nodes, int n);

 protected:
  const KMDataMeshNode* const* nodes() const { return myNbNodes <= kInline ? myInline : myHeap; }
  /// Replaces the stored nodes by a copy of n nodes.
  void setNodes(const KMDataMeshNode* const* nodes, int n);

 private:
  static constexpr int kInline = 4;
  static constexpr int kCountInHeap = 255;
  int nodeCount() const {
    return myNbNodes != kCountInHeap ? myNbNodes : int(reinterpret_cast<std::uintptr_t>(myHeap[-1]));
  }
  // A byte, so that it takes the free bytes after the element record's flags: the node count,
  // or kCountInHeap when the count (of a polyhedron) is the first entry of the heap array.
  std::uint8_t myNbNodes;
  // Up to four nodes are held in the element itself, more in an owned array.
  union {
    const KMDataMeshNode* myInline[kInline];
    const KMDataMeshNode** myHeap;
  };
};
