#pragma once

#include <vector>

#include "FEDisplayNode.h"

namespace kvMsh {

/// The fixed node slots of a display element kind, in MSH node order.
template <int N>
class FEDisplayNodeArray {
 public:
  static constexpr int size() { return N; }
  FEDisplayNode* operator[](int i) const { return _v[i]; }
  FEDisplayNode*& operator[](int i) { return _v[i]; }

  /// Takes the first N nodes of the list; a shorter list is refused and changes nothing.
  bool assign(const VecFEDisplayNodes& nodes) {
    if (static_cast<int>(nodes.size()) < N) return false;
    for (int i = 0; i < N; ++i) _v[i] = nodes[i];
    return true;
  }
  std::vector<FEDisplayNode*> nodes() const { return std::vector<FEDisplayNode*>(_v, _v + N); }
  /// The nodes' ids, each increased by inc.
  std::vector<unsigned int> ids(unsigned int inc = 0) const {
    std::vector<unsigned int> out(N);
    for (int i = 0; i < N; ++i) out[i] = _v[i]->getId() + inc;
    return out;
  }

 private:
  FEDisplayNode* _v[N] = {};
};

}  // namespace kvMsh
