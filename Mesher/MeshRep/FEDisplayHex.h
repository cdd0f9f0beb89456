#pragma once

#include "FEDisplayFixedElement.h"

namespace kvMsh {

/// The 8-node hexahedron (MSH type 5) on the reference cube [-1, 1]^3, corners in MSH order.
class FEDisplayHex : public FEDisplayFixedElement<8> {
 public:
  explicit FEDisplayHex(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayFixedElement(id, partition) {}

  int getDim() const override { return 3; }
  int getNumFaces() const override { return 6; }
  /// The four corners of row `num` (0 to 5) of faces_hexa.
  FEDisplayFace getFace(int num) const override { return cornerFace(faces_hexa[num], 4); }
  void setVertex(int num, FEDisplayNode* node) override { _v[num] = node; }
  void getIntegrationPoints(int order, int* npts, IntPt** pts) override;

  virtual int getNumEdges() const { return 12; }
  virtual int getType() const { return 8; }
  virtual int getTypeForMSH() const { return 5; }
  virtual int getTypeForUNV() const { return 115; }
  virtual int getTypeForVTK() const { return 12; }

  /// Vertex indices of the twelve edges and the six faces.
  static constexpr int edges_hexa[12][2] = {{0, 1}, {0, 3}, {0, 4}, {1, 2}, {1, 5}, {2, 3},
                                            {2, 6}, {3, 7}, {4, 5}, {4, 7}, {5, 6}, {6, 7}};
  static constexpr int faces_hexa[6][4] = {{0, 3, 2, 1}, {0, 1, 5, 4}, {0, 4, 7, 3},
                                           {1, 2, 6, 5}, {2, 3, 7, 6}, {4, 5, 6, 7}};
};

}  // namespace kvMsh
