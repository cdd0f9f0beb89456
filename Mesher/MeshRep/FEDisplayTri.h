#pragma once

#include "FEDisplayFixedElement.h"

namespace kvMsh {

/// The 3-node triangle (MSH type 2): corners V0 (0, 0), V1 (1, 0), V2 (0, 1).
class FEDisplayTri : public FEDisplayFixedElement<3> {
 public:
  explicit FEDisplayTri(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayFixedElement(id, partition) {}

  int getDim() const override { return 2; }
  double gammaShapeMeasure() override;
  double etaShapeMeasure() override;
  int getNumFaces() const override { return 1; }
  FEDisplayFace getFace(int) const override { return FEDisplayFace(_v[0], _v[1], _v[2]); }
  void getIntegrationPoints(int order, int* npts, IntPt** pts) override;

  virtual int getNumEdges() const { return 3; }
  virtual int getType() const { return 3; }
  virtual int getTypeForMSH() const { return 2; }
  virtual int getTypeForUNV() const { return 91; }
  virtual int getTypeForVTK() const { return 5; }

  /// Vertex indices of the three edges.
  static constexpr int edges_tri[3][2] = {{0, 1}, {1, 2}, {2, 0}};
};

}  // namespace kvMsh
