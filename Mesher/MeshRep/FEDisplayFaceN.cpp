/*
 * Evaluates a curved face of a given order through the nodal basis of its type, and extracts its
 * corner face and its edges. Points, tangents, normals and frames all go through evaluate, which
 * fills shape values or gradients and returns how many nodes to sum over. The node list holds
 * corners first, then the inner nodes of each edge, then those of the face interior, and the edge
 * and repositioning code index it by that layout.
 */
#include "FEDisplayFaceN.h"

#include "BasisFactory2.h"
#include "ElementType.h"
#include "Msg.h"
#include "nodalBasis.h"

namespace kvMsh {

FEDisplayFace FEDisplayFaceN::getFace() const {
  return FEDisplayFace(std::vector<FEDisplayNode*>(
      _v.begin(), _v.begin() + std::min<std::size_t>(getNumCorners(), _v.size())));
}

// Either output may be null to skip it. The checks come before any write because callers pass
// arrays of kMaxShapeFunctions entries and then index _v up to the returned count; 0 means nothing
// was written.
int FEDisplayFaceN::evaluate(double u, double v, double* f, double (*g)[3]) const {
  const int tag = ElementType::getType(_family == 3 ? 3 : 4, _order, false);
  const nodalBasis* basis = tag ? BasisFactory2::getNodalBasis(tag) : nullptr;
  if (!basis || basis->getNumShapeFunctions() > kMaxShapeFunctions ||
      basis->getNumShapeFunctions() > static_cast<int>(_v.size())) {
    Msg::Error("No basis for a curved face of order %d with %d nodes.", _order,
               static_cast<int>(_v.size()));
    return 0;
  }
  if (f) basis->f(u, v, 0.0, f);
  if (g) basis->df(u, v, 0.0, g);
  return basis->getNumShapeFunctions();
}

// Sums node positions weighted by the shape gradients; k = 0 differentiates along u and k = 1
// along v. The result is not normalised.
SVector3 FEDisplayFaceN::derivative(const double (*g)[3], int n, int k) const {
  SVector3 t;
  for (int j = 0; j < n; ++j) t += SVector3(_v[j]->x(), _v[j]->y(), _v[j]->z()) * g[j][k];
  return t;
}

SPoint3 FEDisplayFaceN::pnt(double u, double v) const {
  double f[kMaxShapeFunctions];
  SPoint3 p;
  const int n = evaluate(u, v, f, nullptr);
  if (n == 0) return p;
  for (int j = 0; j < n; ++j) p += SPoint3(_v[j]->x(), _v[j]->y(), _v[j]->z()) * f[j];
  return p;
}

SVector3 FEDisplayFaceN::tangent(double u, double v, int num) const {
  double g[kMaxShapeFunctions][3];
  const int n = evaluate(u, v, nullptr, g);
  if (n == 0) return SVector3();
  // Any num other than 1 selects the u direction.
  return derivative(g, n, num == 1 ? 1 : 0).unit();
}

SVector3 FEDisplayFaceN::normal(double u, double v) const {
  double g[kMaxShapeFunctions][3];
  const int n = evaluate(u, v, nullptr, g);
  if (n == 0) return SVector3();
  return crossprod(derivative(g, n, 0), derivative(g, n, 1)).unit();
}

void FEDisplayFaceN::frame(double u, double v, SVector3& t0, SVector3& t1, SVector3& n) const {
  SPoint3 p;
  frame(u, v, p, t0, t1, n);
}

void FEDisplayFaceN::frame(double u, double v, SPoint3& p, SVector3& t0, SVector3& t1,
                           SVector3& n) const {
  double f[kMaxShapeFunctions];
  double g[kMaxShapeFunctions][3];
  p = SPoint3();
  t0 = t1 = n = SVector3();
  // A count of 0 needs no early return, as the sums then have no terms.
  const int count = evaluate(u, v, f, g);
  for (int j = 0; j < count; ++j) p += SPoint3(_v[j]->x(), _v[j]->y(), _v[j]->z()) * f[j];
  t0 = derivative(g, count, 0).unit();
  t1 = derivative(g, count, 1).unit();
  // The cross product of two unit tangents has the sine of their angle as its length, so n is a
  // unit vector only where they are perpendicular.
  n = crossprod(t0, t1);
}

void FEDisplayFaceN::repositionInnerVertices(const fullMatrix<double>* placement) const {
  // Corners plus (order - 1) nodes per edge make corners * order boundary nodes: a cubic triangle
  // has 9, so its inner node is at index 9.
  const std::size_t start = static_cast<std::size_t>(getNumCorners() * _order);
  if (!placement || start >= _v.size()) return;
  // Column j weights node j. With no more than `start` columns only boundary nodes are read, and
  // moving inner nodes in place cannot affect later rows.
  const int columns = std::min<int>(placement->size2(), static_cast<int>(_v.size()));
  for (std::size_t i = start; i < _v.size(); ++i) {
    const int row = static_cast<int>(i - start);
    double p[3] = {0.0, 0.0, 0.0};
    if (row < placement->size1())
      for (int j = 0; j < columns; ++j) {
        const double w = (*placement)(row, j);
        p[0] += w * _v[j]->x();
        p[1] += w * _v[j]->y();
        p[2] += w * _v[j]->z();
      }
    _v[i]->setXYZ(p[0], p[1], p[2]);
  }
}

FEDisplayEdgeN FEDisplayFaceN::getHighOrderEdge(int num, int sign) const {
  const int c = getNumCorners();
  const int inner = _order - 1;
  std::vector<FEDisplayNode*> nodes;
  nodes.reserve(_order + 1);
  // On a cubic triangle, edge 2 has its inner nodes at 3 + 2 * 2 = 7 and 8. Sign 1 yields nodes 2,
  // 0, 7, 8; any other sign yields 0, 2, 8, 7.
  const int first = c + num * inner;
  if (sign == 1) {
    nodes.push_back(_v[num]);
    nodes.push_back(_v[(num + 1) % c]);
    for (int k = 0; k < inner; ++k) nodes.push_back(_v[first + k]);
  } else {
    nodes.push_back(_v[(num + 1) % c]);
    nodes.push_back(_v[num]);
    // The inner nodes must be reversed along with the ends, or they would run against the edge's
    // new direction.
    for (int k = inner - 1; k >= 0; --k) nodes.push_back(_v[first + k]);
  }
  return FEDisplayEdgeN(nodes);
}

}  // namespace kvMsh
