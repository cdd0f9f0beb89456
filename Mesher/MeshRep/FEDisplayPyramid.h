#pragma once

#include "FEDisplayFixedElement.h"

namespace kvMsh {

/// The 5-node pyramid (MSH type 7): the base corners (-1, -1, 0), (1, -1, 0), (1, 1, 0),
/// (-1, 1, 0) and the apex (0, 0, 1). Its topology serves the reference points of the
/// pyramid spaces; the numerics that need a nodal basis are not available for it.
class FEDisplayPyramid : public FEDisplayFixedElement<5> {
 public:
  explicit FEDisplayPyramid(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayFixedElement(id, partition) {}

  int getDim() const override { return 3; }
  int getNumFaces() const override { return 5; }
  /// The corners of row `num` of faces_pyramid (three for the triangles, four for the base).
  FEDisplayFace getFace(int num) const override { return cornerFace(faces_pyramid[num], 4); }
  void setVertex(int num, FEDisplayNode* node) override { _v[num] = node; }

  virtual int getNumEdges() const { return 8; }
  virtual int getType() const { return 6; }
  virtual int getTypeForMSH() const { return 7; }

  /// Vertex indices of the eight edges and the five faces (-1 ends a triangle).
  static constexpr int edges_pyramid[8][2] = {{0, 1}, {0, 3}, {0, 4}, {1, 2},
                                              {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  static constexpr int faces_pyramid[5][4] = {
      {0, 1, 4, -1}, {3, 0, 4, -1}, {1, 2, 4, -1}, {2, 3, 4, -1}, {0, 3, 2, 1}};
};

}  // namespace kvMsh
