#pragma once

#include <vector>

#include "FEDisplayNode.h"
#include "SPoint3.h"

namespace kvMsh {

/// A straight edge between two display nodes (not owned), with the positions of its nodes
/// by ascending node id.
class FEDisplayEdge {
 public:
  FEDisplayEdge() = default;
  FEDisplayEdge(FEDisplayNode* a, FEDisplayNode* b);

  FEDisplayNode* getVertex(int i) const { return v[i]; }
  /// Position (0 or 1) of the node with the k-th smallest id.
  int getSortedIndex(int k) const { return si[k]; }

  /// Whether p lies on the segment, within the tolerance of the lexicographic node order
  /// (per coordinate and on the segment's parameter).
  bool isInside(const FEDisplayNode* p) const;

  FEDisplayNode* v[2] = {nullptr, nullptr};
  signed char si[2] = {0, 1};
  int tag = 0;
};

/// A curved edge through an ordered list of nodes (the two end nodes first, then the inner
/// ones along the edge), evaluated with the nodal basis of the line of matching order. At
/// most 100 nodes.
class FEDisplayEdgeN {
 public:
  explicit FEDisplayEdgeN(const std::vector<FEDisplayNode*>& nodes) : _v(nodes) {}

  const std::vector<FEDisplayNode*>& getNodes() const { return _v; }
  /// The straight edge between the first two nodes.
  FEDisplayEdge getEdge() const;
  /// The point at u in [-1, 1].
  SPoint3 pnt(double u) const;
  /// The unit tangent at u (left unscaled when its length is 0).
  SPoint3 tangent(double u) const;
  /// The interpolated value at u of per-node values at 0, stride, 2 stride, ...
  double interpolate(const double* values, double u, int stride) const;

  static constexpr int kMaxNodes = 100;

 private:
  std::vector<FEDisplayNode*> _v;
};

/// Chains unordered edges into node sequences, one per connected piece: open chains first
/// (each started at its free end of lowest id), then closed ones (each started and ended at
/// its node of lowest id). False, with a message, when a node joins three edges or the
/// edges break apart; the chains completed before stay in `chains`.
bool SortEdgeConsecutive(const std::vector<FEDisplayEdge>& edges,
                         std::vector<std::vector<FEDisplayNode*>>& chains);

}  // namespace kvMsh
