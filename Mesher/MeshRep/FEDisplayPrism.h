#pragma once

#include "FEDisplayFixedElement.h"

namespace kvMsh {

/// The 6-node prism (MSH type 6): corners 0, 1, 2 form the triangle at w = -1, corners 3,
/// 4, 5 the one at w = 1, corner i joined to corner i + 3.
class FEDisplayPrism : public FEDisplayFixedElement<6> {
 public:
  explicit FEDisplayPrism(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayFixedElement(id, partition) {}

  int getDim() const override { return 3; }
  int getNumFaces() const override { return 5; }
  /// The corners of row `num` of faces_prism (three for the triangles, four otherwise).
  FEDisplayFace getFace(int num) const override { return cornerFace(faces_prism[num], 4); }
  void setVertex(int num, FEDisplayNode* node) override { _v[num] = node; }
  void getIntegrationPoints(int order, int* npts, IntPt** pts) override;

  virtual int getNumEdges() const { return 9; }
  virtual int getType() const { return 7; }
  virtual int getTypeForMSH() const { return 6; }
  /// The nodes in VTK's wedge order: VTK turns the first triangle's normal away from the
  /// second triangle, this order towards it, so both triangles are taken the other way round.
  const FEDisplayNode* getVertexVTK(int k) const;

  /// Vertex indices of the nine edges and the five faces (-1 ends a triangle).
  static constexpr int edges_prism[9][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 4},
                                            {2, 5}, {3, 4}, {3, 5}, {4, 5}};
  static constexpr int faces_prism[5][4] = {
      {0, 2, 1, -1}, {3, 4, 5, -1}, {0, 1, 4, 3}, {0, 3, 5, 2}, {1, 2, 5, 4}};
};

}  // namespace kvMsh
