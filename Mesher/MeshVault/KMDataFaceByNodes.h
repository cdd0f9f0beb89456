#pragma once

#include "KMDataFace.h"

/// A linear triangle or quadrangle on its nodes, in boundary order.
class KMDataFaceByNodes : public KMDataFace {
 public:
  KMDataFaceByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3);
  KMDataFaceByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2, const KMDataMeshNode* n3,
                    const KMDataMeshNode* n4);

  KMDataEntityType GetEntityType() const override {
    return myNbNodes == 3 ? KMDataEntity_Triangle : KMDataEntity_Quadrangle;
  }
  KMDataGeometryType GetGeomType() const override {
    return myNbNodes == 3 ? KMDataGeom_Triangle : KMDataGeom_Quadrangle;
  }
  int get_number_of_nodes() const override { return myNbNodes; }
  int get_number_of_edges() const override { return myNbNodes; }
  int get_number_of_faces() const override { return 1; }
  const KMDataMeshNode* get_mesh_node(int i) const override {
    return i >= 0 && i < myNbNodes ? myNodes[i] : nullptr;
  }
  int get_mesh_node_index(const KMDataMeshNode* node) const override;
  KMDataElemIteratorPtr get_element_iterator(KMDataElemType type) const override;
  double getArea() const override;
  std::vector<double> GetEquivalentForcesFromFaceName() const override;
  void output_stream(std::ostream& os) const override;

  /// Takes 3 or 4 nodes; any other count is refused and the face kept.
  bool modify_nodes(const KMDataMeshNode** nodes, int n);

 private:
  // The count first, as a byte: it takes the free bytes after the element record's flags.
  std::uint8_t myNbNodes;
  const KMDataMeshNode* myNodes[4];
};
