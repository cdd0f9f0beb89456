/*
 * Builds faces from node pointers and measures, orients and matches them. The constructors that
 * take nodes keep them in the given order and let sortVertices fill a second list of positions by
 * ascending id. Area and normal follow the given order; the orientation flags and the matching
 * start from the id order, which does not depend on how an element lists the face.
 */
#include "FEDisplayFace.h"

#include <algorithm>

#include "FEDisplayNode.h"
#include "Numeric.h"

namespace kvMsh {

bool compare(const FEDisplayNode* a, const FEDisplayNode* b) { return a->getId() < b->getId(); }

// Three nodes overwrite `indices`, while any other count appends to it, so callers pass an empty
// list. The three-node branch relies on distinct ids, since its tests for the smallest are strict.
void sortVertices(const std::vector<FEDisplayNode*>& nodes, std::vector<char>& indices) {
  if (nodes.size() == 3) {
    const unsigned i0 = nodes[0]->getId(), i1 = nodes[1]->getId(), i2 = nodes[2]->getId();
    indices.resize(3);
    if (i0 < i1 && i0 < i2) {
      indices[0] = 0, indices[1] = 1, indices[2] = 2;
    } else if (i1 < i0 && i1 < i2) {
      indices[0] = 1, indices[1] = 0, indices[2] = 2;
    } else {
      indices[0] = 2, indices[1] = 0, indices[2] = 1;
    }
    // Only the last two are still unordered here: ids 7, 3, 5 give 1, 0, 2 above, and as 5 < 7 the
    // swap leaves 1, 2, 0.
    if (nodes[indices[2]]->getId() < nodes[indices[1]]->getId()) std::swap(indices[1], indices[2]);
    return;
  }
  std::vector<FEDisplayNode*> sorted(nodes);
  std::sort(sorted.begin(), sorted.end(), compare);
  indices.reserve(indices.size() + nodes.size());
  for (FEDisplayNode* n : sorted)
    indices.push_back(static_cast<char>(std::find(nodes.begin(), nodes.end(), n) - nodes.begin()));
}

FEDisplayFace::FEDisplayFace(FEDisplayNode* v0, FEDisplayNode* v1, FEDisplayNode* v2,
                             FEDisplayNode* v3)
    : _v{v0, v1, v2} {
  if (v3) _v.push_back(v3);
  sortVertices(_v, _si);
}

FEDisplayFace::FEDisplayFace(const std::vector<FEDisplayNode*>& nodes) : _v(nodes) {
  sortVertices(_v, _si);
}

namespace {

void position(const FEDisplayNode* n, double p[3]) {
  p[0] = n->x();
  p[1] = n->y();
  p[2] = n->z();
}

}  // namespace

double FEDisplayFace::approximateArea() const {
  if (_v.size() < 3) return 0.0;
  double p0[3], p1[3], p2[3];
  position(_v[0], p0);
  position(_v[1], p1);
  position(_v[2], p2);
  double area = triangle_area(p0, p1, p2);
  // The face is split along the diagonal from V0 to V2; nodes after the fourth add nothing.
  if (_v.size() != 3) {
    double p3[3];
    position(_v[3], p3);
    area += triangle_area(p0, p2, p3);
  }
  return area;
}

SVector3 FEDisplayFace::normal() const {
  if (_v.size() < 3) return SVector3();
  double n[3];
  normal3points(_v[0]->x(), _v[0]->y(), _v[0]->z(), _v[1]->x(), _v[1]->y(), _v[1]->z(), _v[2]->x(),
                _v[2]->y(), _v[2]->z(), n);
  return SVector3(n[0], n[1], n[2]);
}

void FEDisplayFace::getOrientationFlagForFace(std::vector<int>& flags) const {
  auto id = [this](int i) { return _v[i]->getId(); };
  if (_v.size() == 3) {
    // Flag 0 is the position of the smallest id, flag 1 tells whether the second smallest follows
    // it cyclically. Ids 7, 3, 5 give 1 and 1; ids 7, 5, 3 give 2 and -1.
    const unsigned m = _v[_si[0]]->getId();
    flags[0] = m == id(0) ? 0 : (m == id(1) ? 1 : 2);
    const int mPos = _si[0];
    const unsigned second = _v[_si[1]]->getId();
    flags[1] = id((mPos + 1) % 3) == second ? 1 : -1;
    return;
  }
  if (_v.size() != 4) return;
  const unsigned A = _v[_si[0]]->getId();
  int c = 0;
  for (int i = 0; i < 4; ++i)
    if (id(i) == A) c = i;
  // Positions pair up as 0 with 3 and 1 with 2; B becomes the smallest id outside the pair that
  // holds A.
  const int o = 3 - c;
  unsigned B = _v[_si[1]]->getId();
  if (B == id(o)) B = _v[_si[2]]->getId();
  if (id(0) == A) {
    flags[0] = 1, flags[1] = 1, flags[2] = id(1) == B ? 1 : -1;
  } else if (id(1) == A) {
    flags[0] = -1, flags[1] = 1, flags[2] = id(0) == B ? 1 : -1;
  } else if (id(2) == A) {
    flags[0] = 1, flags[1] = -1, flags[2] = id(3) == B ? 1 : -1;
  } else {
    flags[0] = -1, flags[1] = -1, flags[2] = id(2) == B ? 1 : -1;
  }
}

bool FEDisplayFace::computeCorrespondence(const FEDisplayFace& other, int& rotation,
                                          bool& swap) const {
  rotation = 0;
  swap = false;
  const std::size_t n = _v.size();
  if (n == 0 || other._v.size() != n || _si.size() != n || other._si.size() != n) return false;
  // Equal sorted ids establish the match, whereas the search below compares pointers, so faces
  // with equal ids but separate node objects still correspond, with rotation 0.
  for (std::size_t k = 0; k < n; ++k)
    if (_v[_si[k]]->getId() != other._v[other._si[k]]->getId()) return false;
  std::size_t j = n;
  for (std::size_t i = 0; i < n; ++i)
    if (other._v[i] == _v[0]) {
      j = i;
      break;
    }
  if (j < n) rotation = static_cast<int>(j);
  // For nodes a, b, c against c, a, b, rotation is 1 and b follows a, so swap stays false; against
  // b, a, c, rotation is also 1 but c follows, so swap is true.
  const std::size_t next = j < n ? (j + 1) % n : 1 % n;
  swap = n > 1 && _v[1] != other._v[next];
  return true;
}

}  // namespace kvMsh
