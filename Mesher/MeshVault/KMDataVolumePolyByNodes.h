#pragma once

#include "KMDataVolumeByNodes.h"

/// A polyhedron given face by face: the nodes of face 1, then of face 2, and so on (a node
/// repeated in every face that uses it), and the node count of each face. Faces are numbered
/// from 1. The face counts must describe the node list: every face has at least three nodes
/// and the counts add up to the length of the list; other lists are refused.
class KMDataVolumePolyByNodes : public KMDataVolumeByNodes {
 public:
  KMDataVolumePolyByNodes(const std::vector<const KMDataMeshNode*>& nodes,
                          const std::vector<int>& quantities);

  KMDataEntityType GetEntityType() const override { return KMDataEntity_Polyhedron; }
  /// As a volume of as many nodes as the polyhedron's distinct nodes.
  KMDataGeometryType GetGeomType() const override;
  bool is_polyhedron() const override { return true; }
  int get_number_of_nodes() const override { return int(myNodesByFaces.size()); }
  int get_number_of_edges() const override;
  int get_number_of_faces() const override { return int(myQuantities.size()); }
  const KMDataMeshNode* get_mesh_node(int i) const override;
  int get_mesh_node_index(const KMDataMeshNode* node) const override;
  KMDataElemIteratorPtr get_element_iterator(KMDataElemType type) const override;
  void output_stream(std::ostream& os) const override;

  /// The node count of face `face` (from 1), 0 outside 1..faces.
  int get_facenodes_count(int face) const;
  /// Node `k` (from 1) of face `face` (from 1), null outside the ranges.
  const KMDataMeshNode* get_face_node(int face, int k) const;
  /// The distinct nodes, in address order.
  KMDataNodeIteratorPtr get_unique_node_iter() const;
  const std::vector<const KMDataMeshNode*>& get_nodes_by_faces() const { return myNodesByFaces; }
  const std::vector<int>& get_quantities() const { return myQuantities; }

  /// True when `quantities` describe `nodes` (see the class comment) and no node is null.
  static bool is_valid_description(const std::vector<const KMDataMeshNode*>& nodes,
                                   const std::vector<int>& quantities);
  /// Replaces both lists; refused (false) when they do not describe a polyhedron.
  bool modify_nodes(const std::vector<const KMDataMeshNode*>& nodes,
                    const std::vector<int>& quantities);
  /// A polyhedron needs its face counts: refused.
  bool modify_nodes(const KMDataMeshNode**, int) override { return false; }

 private:
  std::vector<const KMDataMeshNode*> myNodesByFaces;
  std::vector<int> myQuantities;
};
