#include "FEDisplayFace.h"

#include <algorithm>

#include "FEDisplayNode.h"
#include "Numeric.h"

namespace kvMsh {

bool compare(const FEDisplayNode* a, const FEDisplayNode* b) { return a->getId() < b->getId(); }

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

}  // namespace kvMsh
