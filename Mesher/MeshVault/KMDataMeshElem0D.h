/*
 * Models an element on one node, answering node count and lookup straight from a stored pointer
 * instead of through the base class's iterator walks.
 */
#pragma once

#include "KMDataMeshElem.h"

/// An element on one node.
class KMDataMeshElem0D : public KMDataMeshElem {
 public:
  explicit KMDataMeshElem0D(const KMDataMeshNode* node) : KMDataMeshElem(-1), myNode(node) {}

  int get_number_of_nodes() const override { return 1; }
  // The face count is not overridden, so it still runs through get_element_iterator.
  int get_number_of_edges() const override { return 0; }
  KMDataElemType get_element_type() const override { return KMDataElem_0D; }
  KMDataEntityType GetEntityType() const override { return KMDataEntity_0D; }
  KMDataGeometryType GetGeomType() const override { return KMDataGeom_Point; }
  const KMDataMeshNode* get_mesh_node(int i) const override { return i == 0 ? myNode : nullptr; }
  // Compares pointers, not identifiers; a null argument gives 0 when the stored node is null too.
  int get_mesh_node_index(const KMDataMeshNode* node) const override {
    return node == myNode ? 0 : -1;
  }
  double getArea() const override { return 0.0; }
  std::vector<double> GetEquivalentForcesFromFaceName() const override { return {}; }
  std::vector<std::vector<unsigned>> getSubmeshCornerNodes() const override { return {}; }
  KMDataElemIteratorPtr get_element_iterator(KMDataElemType type) const override;
  /// "0D Element <id> : (" the node ") " and a line end.
  void output_stream(std::ostream& os) const override;

  // Swaps the pointer without a check, so null is accepted; the former node is neither changed nor
  // told.
  bool modify_node(const KMDataMeshNode* node) {
    myNode = node;
    return true;
  }
  /// A 0D element keeps its node: changes nothing.
  virtual bool modify_nodes(const KMDataMeshNode**, int) { return false; }

 private:
  const KMDataMeshNode* myNode;
};
