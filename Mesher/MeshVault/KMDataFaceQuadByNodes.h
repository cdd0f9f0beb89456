#pragma once

#include "KMDataFace.h"

/// A quadratic triangle (6 nodes) or quadrangle (8 nodes): the corners, then the medium nodes,
/// medium k lying on the side from corner k to corner k+1.
class KMDataFaceQuadByNodes : public KMDataFace {
 public:
  KMDataFaceQuadByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                        const KMDataMeshNode* n3, const KMDataMeshNode* n12,
                        const KMDataMeshNode* n23, const KMDataMeshNode* n31);
  KMDataFaceQuadByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                        const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                        const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                        const KMDataMeshNode* n34, const KMDataMeshNode* n41);

  KMDataEntityType GetEntityType() const override {
    return myNbNodes == 6 ? KMDataEntity_QuadraticTriangle : KMDataEntity_QuadraticQuadrangle;
  }
  KMDataGeometryType GetGeomType() const override {
    return myNbNodes == 6 ? KMDataGeom_Triangle : KMDataGeom_Quadrangle;
  }
  bool is_quadratic_element() const override { return true; }
  bool is_middle_node(const KMDataMeshNode* node) const override;
  int get_number_of_nodes() const override { return nb(); }
  int get_number_of_edges() const override { return nb() / 2; }
  int get_number_of_faces() const override { return 1; }
  const KMDataMeshNode* get_mesh_node(int i) const override {
    return i >= 0 && i < nb() ? myNodes[i] : nullptr;
  }
  int get_mesh_node_index(const KMDataMeshNode* node) const override;
  /// The boundary order: (0,3,1,4,2,5) for six nodes, (0,4,1,5,2,6,3,7) for eight.
  KMDataNodeIteratorPtr overlapped_nodes_iter() const override;
  KMDataElemIteratorPtr get_element_iterator(KMDataElemType type) const override;
  double getArea() const override;
  std::vector<double> GetEquivalentForcesFromFaceName() const override;
  void output_stream(std::ostream& os) const override;

  /// Takes 6 or 8 nodes; any other count is refused and the face kept.
  bool modify_nodes(const KMDataMeshNode** nodes, int n);

 private:
  int nb() const { return myNbNodes; }
  // The count first, as a byte: it takes the free bytes after the element record's flags.
  // The nodes are held in the element (no heap block of their own).
  std::uint8_t myNbNodes;
  const KMDataMeshNode* myNodes[8];
};
