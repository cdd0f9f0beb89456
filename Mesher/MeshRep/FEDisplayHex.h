#pragma once

#include "FEDisplayElement.h"
#include "FEDisplayNodeArray.h"

namespace kvMsh {

/// The 8-node hexahedron (MSH type 5) on the reference cube [-1, 1]^3, corners in MSH order.
class FEDisplayHex : public FEDisplayElement {
 public:
  explicit FEDisplayHex(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayElement(id, partition) {}

  /// Stores the first eight nodes of the list; false (nothing stored) for a shorter list.
  bool setNodes(const VecFEDisplayNodes& nodes) { return _v.assign(nodes); }

  std::vector<FEDisplayNode*> getNodes() const override { return _v.nodes(); }
  std::vector<unsigned int> getNodeIds() const override { return _v.ids(); }
  std::vector<unsigned int> getNodeIdsByInc(unsigned int inc) const override {
    return _v.ids(inc);
  }
  int getDim() const override { return 3; }
  int getNumFaces() const override { return 6; }
  /// The four corners of row `num` (0 to 5) of faces_hexa.
  FEDisplayFace getFace(int num) const override {
    const int* f = faces_hexa[num];
    return FEDisplayFace(_v[f[0]], _v[f[1]], _v[f[2]], _v[f[3]]);
  }
  int getNumVertices() const override { return 8; }
  const FEDisplayNode* getVertex(int num) const override { return _v[num]; }
  FEDisplayNode* getVertex(int num) override { return _v[num]; }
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

 private:
  FEDisplayNodeArray<8> _v;
};

}  // namespace kvMsh
