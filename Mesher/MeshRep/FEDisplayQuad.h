#pragma once

#include "FEDisplayFixedElement.h"

namespace kvMsh {

/// The 4-node quadrangle (MSH type 3): corners c0 (-1, -1), c1 (1, -1), c2 (1, 1),
/// c3 (-1, 1).
class FEDisplayQuad : public FEDisplayFixedElement<4> {
 public:
  explicit FEDisplayQuad(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayFixedElement(id, partition) {}

  int getDim() const override { return 2; }
  /// Both answer with the quadrangle eta.
  double gammaShapeMeasure() override;
  double etaShapeMeasure() override;
  int getNumFaces() const override { return 1; }
  FEDisplayFace getFace(int) const override { return FEDisplayFace(_v[0], _v[1], _v[2], _v[3]); }
  void setVertex(int num, FEDisplayNode* node) override { _v[num] = node; }
  void getIntegrationPoints(int order, int* npts, IntPt** pts) override;

  virtual int getNumEdges() const { return 4; }
  virtual int getType() const { return 4; }
  virtual int getTypeForMSH() const { return 3; }
  virtual int getTypeForUNV() const { return 94; }
  virtual int getTypeForVTK() const { return 9; }

  /// Vertex indices of the four edges.
  static constexpr int edges_quad[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
};

}  // namespace kvMsh
