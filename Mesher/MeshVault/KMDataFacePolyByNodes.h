#pragma once

#include "KMDataFace.h"

/// A polygon on its nodes, in boundary order. A polygon needs at least three nodes: the
/// storage refuses fewer, and so does modify_nodes.
class KMDataFacePolyByNodes : public KMDataFace {
 public:
  explicit KMDataFacePolyByNodes(const std::vector<const KMDataMeshNode*>& nodes);

  KMDataEntityType GetEntityType() const override { return KMDataEntity_Polygon; }
  KMDataGeometryType GetGeomType() const override { return KMDataGeom_Polygon; }
  bool is_polyhedron() const override { return true; }
  int get_number_of_nodes() const override { return int(myNodes.size()); }
  int get_number_of_edges() const override { return int(myNodes.size()); }
  int get_number_of_faces() const override { return 1; }
  /// Cyclic: the node at position i modulo n (-1 gives the last node, n the first); null for a
  /// polygon without nodes.
  const KMDataMeshNode* get_mesh_node(int i) const override;
  int get_mesh_node_index(const KMDataMeshNode* node) const override;
  KMDataElemIteratorPtr get_element_iterator(KMDataElemType type) const override;
  void output_stream(std::ostream& os) const override;

  bool modify_nodes(const std::vector<const KMDataMeshNode*>& nodes);
  bool modify_nodes(const KMDataMeshNode** nodes, int n);

 private:
  std::vector<const KMDataMeshNode*> myNodes;
};
