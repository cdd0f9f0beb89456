#pragma once

#include "KMDataFace.h"

class KMDataEdge;

/// A triangle or quadrangle built from edge elements, in boundary order.
class KMDataFaceByEdges : public KMDataFace {
 public:
  KMDataFaceByEdges(const KMDataEdge* e1, const KMDataEdge* e2, const KMDataEdge* e3);
  KMDataFaceByEdges(const KMDataEdge* e1, const KMDataEdge* e2, const KMDataEdge* e3,
                    const KMDataEdge* e4);

  KMDataEntityType GetEntityType() const override {
    return myNbEdges == 3 ? KMDataEntity_Triangle : KMDataEntity_Quadrangle;
  }
  KMDataGeometryType GetGeomType() const override {
    return myNbEdges == 3 ? KMDataGeom_Triangle : KMDataGeom_Quadrangle;
  }
  /// The edges' node counts summed, minus the number of edges.
  int get_number_of_nodes() const override;
  int get_number_of_edges() const override { return myNbEdges; }
  int get_number_of_faces() const override { return 1; }
  /// The corners in boundary order, then the medium nodes of quadratic edges; null past them.
  const KMDataMeshNode* get_mesh_node(int i) const override;
  int get_mesh_node_index(const KMDataMeshNode* node) const override;
  KMDataElemIteratorPtr get_element_iterator(KMDataElemType type) const override;
  void output_stream(std::ostream& os) const override;

  /// A face built from edges cannot take new nodes.
  virtual bool modify_nodes(const KMDataMeshNode**, int) { return false; }

 private:
  // The count first, as a byte: it takes the free bytes after the element record's flags.
  std::uint8_t myNbEdges;
  const KMDataEdge* myEdges[4];
};
