/*
 * Answers the general element interface for an element with one node: index lookup gives 0 or -1,
 * and area, face forces and submesh corners are zero or empty because a point has no extent.
 */
#pragma once

#include "KMDataMeshElem.h"

/// A one-node element of its own kind: a particle or lumped point attached to a node.
class KMDataBall : public KMDataMeshElem {
 public:
  // The pointer is kept but not deleted here, so the node must outlive the ball.
  explicit KMDataBall(const KMDataMeshNode* node) : KMDataMeshElem(-1), myNode(node) {}

  KMDataElemType get_element_type() const override { return KMDataElem_Ball; }
  KMDataEntityType GetEntityType() const override { return KMDataEntity_Ball; }
  KMDataGeometryType GetGeomType() const override { return KMDataGeom_Ball; }
  int get_number_of_nodes() const override { return 1; }
  int get_number_of_balls() const { return 1; }
  /// The node, for any index.
  const KMDataMeshNode* get_mesh_node(int) const override { return myNode; }
  int get_mesh_node_index(const KMDataMeshNode* node) const override {
    return node == myNode ? 0 : -1;
  }
  double getArea() const override { return 0.0; }
  std::vector<double> GetEquivalentForcesFromFaceName() const override { return {}; }
  std::vector<std::vector<unsigned>> getSubmeshCornerNodes() const override { return {}; }
  KMDataElemIteratorPtr get_element_iterator(KMDataElemType type) const override;
  void output_stream(std::ostream& os) const override;

  // Replaces the stored pointer and nothing else; no node is told of the change here.
  bool modify_node(const KMDataMeshNode* node) {
    myNode = node;
    return true;
  }

 private:
  const KMDataMeshNode* myNode;
};
