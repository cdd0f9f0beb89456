#pragma once

#include <vector>

#include "FEDisplayElement.h"

namespace kvMsh {

/// A higher-order kind built on the linear kind `Base` (whose NC corner slots it keeps):
/// NE further node slots follow the corners, so node index NC + i is further node i.
template <class Base, int NC, int NE>
class FEDisplayExtendedElement : public Base {
 public:
  FEDisplayExtendedElement(unsigned int id, unsigned int partition) : Base(id, partition) {}

  /// Stores the first NC + NE nodes of the list; a shorter list or a null node is refused
  /// and changes nothing.
  bool setNodes(const VecFEDisplayNodes& nodes) {
    if (static_cast<int>(nodes.size()) < NC + NE) return false;
    for (int i = 0; i < NC + NE; ++i)
      if (!nodes[i]) return false;
    Base::setNodes(nodes);
    for (int i = 0; i < NE; ++i) _e[i] = nodes[NC + i];
    return true;
  }

  std::vector<FEDisplayNode*> getNodes() const override {
    std::vector<FEDisplayNode*> out(this->_v, this->_v + NC);
    out.insert(out.end(), _e, _e + NE);
    return out;
  }
  std::vector<unsigned int> getNodeIds() const override { return getNodeIdsByInc(0); }
  std::vector<unsigned int> getNodeIdsByInc(unsigned int inc) const override {
    std::vector<unsigned int> out(NC + NE);
    for (int i = 0; i < NC; ++i) out[i] = this->_v[i]->getId() + inc;
    for (int i = 0; i < NE; ++i) out[NC + i] = _e[i]->getId() + inc;
    return out;
  }
  int getNumVertices() const override { return NC + NE; }
  const FEDisplayNode* getVertex(int num) const override {
    return num < NC ? this->_v[num] : _e[num - NC];
  }
  FEDisplayNode* getVertex(int num) override { return num < NC ? this->_v[num] : _e[num - NC]; }
  void setVertex(int num, FEDisplayNode* node) override {
    (num < NC ? this->_v[num] : _e[num - NC]) = node;
  }

 protected:
  FEDisplayNode* _e[NE] = {};
};

}  // namespace kvMsh

namespace kvMsh {

/// A kind of general order built on the linear kind `Base`: its NC corner slots, then a
/// growable list of further nodes in the order its creator gives them.
template <class Base, int NC>
class FEDisplayListElement : public Base {
 public:
  FEDisplayListElement(unsigned int id, unsigned int partition) : Base(id, partition) {}

  /// The corners, then every further node of the list; a short list or a null node is
  /// refused and changes nothing.
  bool setNodes(const VecFEDisplayNodes& nodes) {
    if (static_cast<int>(nodes.size()) < NC) return false;
    for (FEDisplayNode* n : nodes)
      if (!n) return false;
    Base::setNodes(nodes);
    _vs.assign(nodes.begin() + NC, nodes.end());
    return true;
  }

  std::vector<FEDisplayNode*> getNodes() const override {
    std::vector<FEDisplayNode*> out(this->_v, this->_v + NC);
    out.insert(out.end(), _vs.begin(), _vs.end());
    return out;
  }
  std::vector<unsigned int> getNodeIds() const override { return getNodeIdsByInc(0); }
  std::vector<unsigned int> getNodeIdsByInc(unsigned int inc) const override {
    std::vector<unsigned int> out;
    out.reserve(NC + _vs.size());
    for (int i = 0; i < NC; ++i) out.push_back(this->_v[i]->getId() + inc);
    for (const FEDisplayNode* n : _vs) out.push_back(n->getId() + inc);
    return out;
  }
  int getNumVertices() const override { return NC + static_cast<int>(_vs.size()); }
  const FEDisplayNode* getVertex(int num) const override {
    return num < NC ? this->_v[num] : _vs[num - NC];
  }
  FEDisplayNode* getVertex(int num) override { return num < NC ? this->_v[num] : _vs[num - NC]; }
  void setVertex(int num, FEDisplayNode* node) override {
    (num < NC ? this->_v[num] : _vs[num - NC]) = node;
  }

 protected:
  std::vector<FEDisplayNode*> _vs;
};

}  // namespace kvMsh
