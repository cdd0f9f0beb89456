#pragma once

#include <vector>

#include "FEDisplayEdge.h"
#include "FEDisplayFace.h"
#include "SPoint3.h"
#include "SVector3.h"
#include "fullMatrix.h"

namespace kvMsh {

/// A curved face of some order with all its nodes: the corners (3 for family 3, else 4),
/// then for each edge k (corner k to corner k + 1) its order - 1 inner nodes along the edge,
/// then the inner nodes of the face. It is evaluated through the nodal basis of its type
/// (at most 100 shape functions). The nodes are not owned.
class FEDisplayFaceN {
 public:
  FEDisplayFaceN(int family, int order, const std::vector<FEDisplayNode*>& nodes)
      : _family(family), _order(order), _v(nodes) {}

  int getFamily() const { return _family; }
  int getPolynomialOrder() const { return _order; }
  const std::vector<FEDisplayNode*>& getNodes() const { return _v; }
  int getNumCorners() const { return _family == 3 ? 3 : 4; }

  FEDisplayFace getFace() const;
  SPoint3 pnt(double u, double v) const;
  /// Unit tangent along u (num 0) or v (num 1; any other num counts as 0).
  SVector3 tangent(double u, double v, int num) const;
  SVector3 normal(double u, double v) const;
  void frame(double u, double v, SVector3& t0, SVector3& t1, SVector3& n) const;
  void frame(double u, double v, SPoint3& p, SVector3& t0, SVector3& t1, SVector3& n) const;
  /// Moves each inner node to the combination of the front nodes that its row of the
  /// placement gives.
  void repositionInnerVertices(const fullMatrix<double>* placement) const;
  /// Edge num in the face's direction (sign 1) or against it.
  FEDisplayEdgeN getHighOrderEdge(int num, int sign) const;

  static constexpr int kMaxShapeFunctions = 100;

 private:
  // Shape-function values and derivatives at (u, v); the number of shape functions, 0 when
  // there is no usable basis.
  int evaluate(double u, double v, double* f, double (*g)[3]) const;
  SVector3 derivative(const double (*g)[3], int n, int k) const;

  int _family;
  int _order;
  std::vector<FEDisplayNode*> _v;
};

}  // namespace kvMsh
