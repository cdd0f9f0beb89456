#pragma once

#include "FEDisplayFixedElement.h"

namespace kvMsh {

/// The 4-node tetrahedron (MSH type 4): corners c0 (0, 0, 0), c1 (1, 0, 0), c2 (0, 1, 0),
/// c3 (0, 0, 1).
class FEDisplayTet : public FEDisplayFixedElement<4> {
 public:
  explicit FEDisplayTet(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayFixedElement(id, partition) {}

  int getDim() const override { return 3; }
  double gammaShapeMeasure() override;
  double etaShapeMeasure() override;
  int getNumFaces() const override { return 4; }
  /// The face of row `num` of faces_tetra, its normal pointing outwards.
  FEDisplayFace getFace(int num) const override { return cornerFace(faces_tetra[num], 3); }
  void setVertex(int num, FEDisplayNode* node) override { _v[num] = node; }
  void getIntegrationPoints(int order, int* npts, IntPt** pts) override;

  virtual int getNumEdges() const { return 6; }
  virtual int getType() const { return 5; }
  virtual int getTypeForMSH() const { return 4; }
  virtual int getTypeForUNV() const { return 111; }
  virtual int getTypeForVTK() const { return 10; }

  /// Vertex indices of the six edges and the four faces.
  static constexpr int edges_tetra[6][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 2}, {3, 1}};
  static constexpr int faces_tetra[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {3, 1, 2}};
};

}  // namespace kvMsh
