#pragma once

#include <vector>

#include "SVector3.h"

namespace kvMsh {

class FEDisplayNode;

/// A face of a display element, handed out by value: its nodes in the order the element
/// gave them, and the positions of its nodes by ascending node id.
class FEDisplayFace {
 public:
  FEDisplayFace() = default;
  /// A triangle face passes null for v3.
  FEDisplayFace(FEDisplayNode* v0, FEDisplayNode* v1, FEDisplayNode* v2,
                FEDisplayNode* v3 = nullptr);
  explicit FEDisplayFace(const std::vector<FEDisplayNode*>& nodes);

  int getNumVertices() const { return static_cast<int>(_v.size()); }
  FEDisplayNode* getVertex(int i) const { return _v[i]; }
  const std::vector<FEDisplayNode*>& getVertices() const { return _v; }
  /// Position in the node list of the node with the k-th smallest id.
  int getSortedIndex(int k) const { return _si[k]; }

  /// Area of (V0, V1, V2), plus that of (V0, V2, V3) for a face of other than three nodes.
  double approximateArea() const;
  /// Unit normal of the plane through the first three nodes (right-hand rule over them).
  SVector3 normal() const;
  /// Orientation flags of a three- or four-node face (flags sized by the caller: 2 or 3).
  void getOrientationFlagForFace(std::vector<int>& flags) const;
  /// Whether `other` is made of the same nodes; if so, the position in other of this face's
  /// first node (0 when none) and whether other runs the other way. Faces without nodes do
  /// not correspond.
  bool computeCorrespondence(const FEDisplayFace& other, int& rotation, bool& swap) const;

 private:
  std::vector<FEDisplayNode*> _v;
  std::vector<char> _si;
};

/// True when a's id is smaller than b's.
bool compare(const FEDisplayNode* a, const FEDisplayNode* b);
/// indices[k] := position in `nodes` of the node with the k-th smallest id.
void sortVertices(const std::vector<FEDisplayNode*>& nodes, std::vector<char>& indices);

}  // namespace kvMsh
