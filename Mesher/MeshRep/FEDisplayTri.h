#pragma once

#include "FEDisplayElement.h"
#include "FEDisplayNodeArray.h"

namespace kvMsh {

/// The 3-node triangle (MSH type 2): corners V0 (0, 0), V1 (1, 0), V2 (0, 1).
class FEDisplayTri : public FEDisplayElement {
 public:
  explicit FEDisplayTri(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayElement(id, partition) {}

  /// Stores the first three nodes of the list; false (nothing stored) for a shorter list.
  bool setNodes(const VecFEDisplayNodes& nodes) { return _v.assign(nodes); }

  std::vector<FEDisplayNode*> getNodes() const override { return _v.nodes(); }
  std::vector<unsigned int> getNodeIds() const override { return _v.ids(); }
  std::vector<unsigned int> getNodeIdsByInc(unsigned int inc) const override {
    return _v.ids(inc);
  }
  int getDim() const override { return 2; }
  double gammaShapeMeasure() override;
  double etaShapeMeasure() override;
  int getNumFaces() const override { return 1; }
  FEDisplayFace getFace(int) const override { return FEDisplayFace(_v[0], _v[1], _v[2]); }
  int getNumVertices() const override { return 3; }
  const FEDisplayNode* getVertex(int num) const override { return _v[num]; }
  FEDisplayNode* getVertex(int num) override { return _v[num]; }
  void getIntegrationPoints(int order, int* npts, IntPt** pts) override;

  virtual int getNumEdges() const { return 3; }
  virtual int getType() const { return 3; }
  virtual int getTypeForMSH() const { return 2; }
  virtual int getTypeForUNV() const { return 91; }
  virtual int getTypeForVTK() const { return 5; }

  /// Vertex indices of the three edges.
  static constexpr int edges_tri[3][2] = {{0, 1}, {1, 2}, {2, 0}};

 private:
  FEDisplayNodeArray<3> _v;
};

}  // namespace kvMsh
