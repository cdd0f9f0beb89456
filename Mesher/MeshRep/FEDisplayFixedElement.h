#pragma once

#include <vector>

#include "FEDisplayElement.h"

namespace kvMsh {

/// The node slots of an element kind with a fixed number of nodes, in MSH node order, and
/// the node access every such kind shares.
template <int N>
class FEDisplayFixedElement : public FEDisplayElement {
 public:
  FEDisplayFixedElement(unsigned int id, unsigned int partition)
      : FEDisplayElement(id, partition) {}

  /// Stores the first N nodes of the list; a shorter list or a null node is refused and
  /// changes nothing.
  bool setNodes(const VecFEDisplayNodes& nodes) {
    if (static_cast<int>(nodes.size()) < N) return false;
    for (int i = 0; i < N; ++i)
      if (!nodes[i]) return false;
    for (int i = 0; i < N; ++i) _v[i] = nodes[i];
    return true;
  }

  std::vector<FEDisplayNode*> getNodes() const override {
    return std::vector<FEDisplayNode*>(_v, _v + N);
  }
  std::vector<unsigned int> getNodeIds() const override { return getNodeIdsByInc(0); }
  std::vector<unsigned int> getNodeIdsByInc(unsigned int inc) const override {
    std::vector<unsigned int> out(N);
    for (int i = 0; i < N; ++i) out[i] = _v[i]->getId() + inc;
    return out;
  }
  int getNumVertices() const override { return N; }
  const FEDisplayNode* getVertex(int num) const override { return _v[num]; }
  FEDisplayNode* getVertex(int num) override { return _v[num]; }

 protected:
  /// The face of the corners listed in `row` (`size` entries, a -1 ending it early).
  FEDisplayFace cornerFace(const int* row, int size) const {
    std::vector<FEDisplayNode*> nodes;
    for (int i = 0; i < size && row[i] >= 0; ++i) nodes.push_back(_v[row[i]]);
    return FEDisplayFace(nodes);
  }

  FEDisplayNode* _v[N] = {};
};

}  // namespace kvMsh
