/*
 * Turns a local point on a line, triangle or quadrilateral element into shape-function weights,
 * tangents, a normal, second derivatives or an interpolated value. The element kind selects the
 * shape-function class, whose rows are then summed against the node coordinates or nodal values.
 * Nothing is kept between calls, so they can come in any order. Vertices are numbered from 1 and
 * node positions from 0, and the two orders differ for the six-node triangle, so conversions go
 * through vertexNode and nodeVertex.
 */
#include "elementInfo.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <limits>

#include "ContactShapeFunctions.h"

namespace kvNum {

namespace {

bool isTriangle(FstrContactElemType k) {
  return k == fstr_tri3n || k == fstr_tri6n || k == fstr_tri6n2322;
}
bool isQuad(FstrContactElemType k) { return k == fstr_quad4n || k == fstr_quad8n; }

// The kind's first (and, for faces, its second) derivatives; false for an unknown kind.
bool derivatives(FstrContactElemType kind, const Eigen::Vector2d& lc, Eigen::MatrixXd& dN) {
  switch (kind) {
    case fstr_line2n:
      shape_line2n::ShapeDeriv(lc, dN);
      return true;
    case fstr_line3n:
      shape_line3n::ShapeDeriv(lc, dN);
      return true;
    case fstr_tri3n:
      shape_tri3n::ShapeDeriv(lc, dN);
      return true;
    case fstr_tri6n:
    case fstr_tri6n2322:
      shape_tri6n::ShapeDeriv(lc, dN);
      return true;
    case fstr_quad4n:
      shape_quad4n::ShapeDeriv(lc, dN);
      return true;
    case fstr_quad8n:
      shape_quad8n::ShapeDeriv(lc, dN);
      return true;
    default:
      return false;
  }
}

// d2N is indexed (node, first direction, second direction), and both six-node kinds share one set
// of functions.
bool secondDerivatives(FstrContactElemType kind, const Eigen::Vector2d& lc,
                       Eigen::Tensor<double, 3>& d2N) {
  switch (kind) {
    case fstr_line2n:
      shape_line2n::ShapeDeriv2(lc, d2N);
      return true;
    case fstr_line3n:
      shape_line3n::ShapeDeriv2(lc, d2N);
      return true;
    case fstr_tri3n:
      shape_tri3n::ShapeDeriv2(lc, d2N);
      return true;
    case fstr_tri6n:
    case fstr_tri6n2322:
      shape_tri6n::ShapeDeriv2(lc, d2N);
      return true;
    case fstr_quad4n:
      shape_quad4n::ShapeDeriv2(lc, d2N);
      return true;
    case fstr_quad8n:
      shape_quad8n::ShapeDeriv2(lc, d2N);
      return true;
    default:
      return false;
  }
}

// Number of nodes a sum may run over: the smallest of n, the rows of X and the shape functions,
// with a negative n taken as 0. For n = 6, four rows of X and six functions it is 4, so no index
// leaves either matrix.
int rows(int n, const Eigen::MatrixXd& X, Eigen::Index shapeCount) {
  return static_cast<int>(
      std::min<Eigen::Index>({static_cast<Eigen::Index>(std::max(n, 0)), X.rows(), shapeCount}));
}

// With tol = 0.001, −0.0004 becomes 0 and −0.9996 becomes −1, while 0.5 stays. The == tests in
// isInsideElement rely on these exact values.
double snap(double c, double tol) {
  if (std::abs(c) < tol) c = 0;
  if (std::abs(std::abs(c) - 1) < tol) c = c >= 0 ? 1 : -1;
  return c;
}

}  // namespace

int elementInfo::nodeCount(FstrContactElemType kind) {
  switch (kind) {
    case fstr_line2n:
      return 2;
    case fstr_line3n:
      return 3;
    case fstr_tri3n:
      return 3;
    case fstr_tri6n:
    case fstr_tri6n2322:
      return 6;
    case fstr_quad4n:
      return 4;
    case fstr_quad8n:
      return 8;
    default:
      return 0;
  }
}

bool elementInfo::isLine(FstrContactElemType kind) {
  return kind == fstr_line2n || kind == fstr_line3n;
}

int elementInfo::vertexNode(FstrContactElemType kind, int v) {
  if (kind == fstr_tri3n) return v >= 1 && v <= 3 ? v - 1 : -1;
  // The six-node triangle numbers its corners (0, 0), (1, 0), (0, 1); vertex 1 is (1, 0).
  if (kind == fstr_tri6n || kind == fstr_tri6n2322)
    return v == 1 ? 1 : v == 2 ? 2 : v == 3 ? 0 : -1;
  if (isQuad(kind)) return v >= 1 && v <= 4 ? v - 1 : -1;
  if (isLine(kind)) return v >= 1 && v <= 2 ? v - 1 : -1;
  return -1;
}

// Inverts vertexNode by trying each vertex. The position >= 0 test matters because vertexNode
// answers −1 for a vertex the kind lacks, which a position of −1 would otherwise match. On a
// six-node triangle position 0 gives 3 and position 4 gives 0.
int elementInfo::nodeVertex(FstrContactElemType kind, int position) {
  for (int v = 1; v <= 4; ++v)
    if (vertexNode(kind, v) == position && position >= 0) return v;
  return 0;
}

double elementInfo::shortestEdge(FstrContactElemType kind, const Eigen::MatrixXd& X) {
  // The corners occupy the first rows of X, so mid-side nodes are left out.
  const int corners = isLine(kind) ? 2 : isTriangle(kind) ? 3 : isQuad(kind) ? 4 : 0;
  // 0 stands for no length here, so a caller that divides by the result has to test for it.
  if (corners == 0 || X.rows() < corners) return 0;
  if (corners == 2) return (X.row(1) - X.row(0)).norm();
  double h = std::numeric_limits<double>::infinity();
  // The modulo closes the outline: for a quadrilateral, i = 3 measures from row 3 to row 0.
  for (int i = 0; i < corners; ++i) h = std::min(h, (X.row((i + 1) % corners) - X.row(i)).norm());
  return h;
}

void elementInfo::getShapeFunc(FstrContactElemType kind, const Eigen::Vector2d& lc,
                               Eigen::VectorXd& N) {
  switch (kind) {
    case fstr_line2n:
      shape_line2n::ShapeFunc(lc, N);
      break;
    case fstr_line3n:
      shape_line3n::ShapeFunc(lc, N);
      break;
    case fstr_tri3n:
      shape_tri3n::ShapeFunc(lc, N);
      break;
    case fstr_tri6n:
    case fstr_tri6n2322:
      shape_tri6n::ShapeFunc(lc, N);
      break;
    case fstr_quad4n:
      shape_quad4n::ShapeFunc(lc, N);
      break;
    case fstr_quad8n:
      shape_quad8n::ShapeFunc(lc, N);
      break;
    default:
      break;
  }
}

void elementInfo::getShapeFunction(const Eigen::Vector2d& lc, FstrContactElemType kind, int n,
                                   Eigen::VectorXd& N) {
  N.resize(std::max(n, 0));
  getShapeFunc(kind, lc, N);
}

void elementInfo::TangentBase(FstrContactElemType kind, int n, const Eigen::Vector2d& lc,
                              const Eigen::MatrixXd& X, Eigen::Matrix<double, 3, 2>& tangents) {
  tangents.setZero();
  Eigen::MatrixXd dN;
  if (!derivatives(kind, lc, dN)) return;
  const int m = rows(n, X, dN.rows());
  // dN has one column per local direction, so a line leaves the second tangent zero.
  for (int c = 0; c < dN.cols(); ++c)
    for (int i = 0; i < m; ++i) tangents.col(c) += dN(i, c) * X.row(i).transpose();
}

Eigen::Vector3d elementInfo::SurfaceNormal(FstrContactElemType kind, int n,
                                           const Eigen::Vector2d& lc, const Eigen::MatrixXd& X) {
  if (!isTriangle(kind) && !isQuad(kind)) return Eigen::Vector3d::Zero();
  Eigen::Matrix<double, 3, 2> t;
  TangentBase(kind, n, lc, X, t);
  // The length is the local area scale, twice the area for a three-node triangle, and the sign
  // follows the node order.
  return t.col(0).cross(t.col(1));
}

void elementInfo::Curvature(FstrContactElemType kind, int n, const Eigen::Vector2d& lc,
                            const Eigen::MatrixXd& X, Eigen::Vector3d& xx, Eigen::Vector3d& xy,
                            Eigen::Vector3d& yx, Eigen::Vector3d& yy) {
  Eigen::Tensor<double, 3> d2N;
  // Leaving before the outputs are zeroed is what keeps them unchanged for an unknown kind.
  if (!secondDerivatives(kind, lc, d2N)) return;
  xx.setZero();
  xy.setZero();
  yx.setZero();
  yy.setZero();
  const int m = rows(n, X, d2N.dimension(0));
  const bool line = isLine(kind);
  for (int i = 0; i < m; ++i) {
    const Eigen::Vector3d xi = X.row(i).transpose();
    xx += d2N(i, 0, 0) * xi;
    // A line has one local direction, so xy, yx and yy stay zero.
    if (line) continue;
    xy += d2N(i, 0, 1) * xi;
    yx += d2N(i, 1, 0) * xi;
    yy += d2N(i, 1, 1) * xi;
  }
}

void elementInfo::Curvature(FstrContactElemType kind, int n, const Eigen::Vector2d& lc,
                            const Eigen::MatrixXd& X, Eigen::Tensor<double, 3>& curvature) {
  Eigen::Tensor<double, 3> d2N;
  if (!secondDerivatives(kind, lc, d2N)) return;
  curvature.resize(3, 2, 2);
  curvature.setZero();
  const int m = rows(n, X, d2N.dimension(0));
  // d is 1 for a line, which fills only the (c, 0, 0) entries.
  const int d = static_cast<int>(d2N.dimension(1));
  for (int i = 0; i < m; ++i)
    for (int c = 0; c < 3; ++c)
      for (int j = 0; j < d; ++j)
        for (int k = 0; k < d; ++k) curvature(c, j, k) += X(i, c) * d2N(i, j, k);
}

void elementInfo::getElementCenter(FstrContactElemType kind, Eigen::Vector2d& lc) {
  if (isTriangle(kind))
    lc << 1.0 / 3.0, 1.0 / 3.0;
  else
    lc << 0, 0;
}

void elementInfo::getVertexCoord(FstrContactElemType kind, int v, Eigen::Vector2d& lc) {
  // nodeVertex answers 0 for a mid-side node; passing that on leaves lc as it was.
  if (v <= 0) return;
  // Only lc[0] is written for a line; lc[1] keeps the caller's value.
  if (isLine(kind)) {
    if (v == 1) lc[0] = -1;
    if (v == 2) lc[0] = 1;
  } else if (isTriangle(kind)) {
    if (v == 1)
      lc << 1, 0;
    else if (v == 2)
      lc << 0, 1;
    else
      lc << 0, 0;
  } else if (isQuad(kind)) {
    if (v == 1)
      lc << -1, -1;
    else if (v == 2)
      lc << 1, -1;
    else if (v == 3)
      lc << 1, 1;
    else
      lc << -1, 1;
  }
}

int elementInfo::isInsideElement(FstrContactElemType kind, Eigen::Vector2d& lc, double tol) {
  // lc is changed in place, so the caller sees snapped coordinates even when the answer is −1.
  lc[0] = snap(lc[0], tol);
  lc[1] = snap(lc[1], tol);
  const double r = lc[0], s = lc[1];
  if (isTriangle(kind)) {
    // z is the third area coordinate. Snapping it lets a point just over the slanted edge count as
    // inside: r = 0.6, s = 0.4004 and tol = 0.001 give z = −0.0004, taken as 0, and the result is
    // 0. lc keeps its r and s.
    double z = 1 - r - s;
    if (std::abs(z) < tol) z = 0;
    // The negated form makes NaN coordinates come out as outside too.
    if (!(r >= 0 && r <= 1 && s >= 0 && s <= 1 && z >= 0 && z <= 1)) return -1;
    if (r == 1) return 1;
    if (s == 1) return 2;
    if (z == 1) return 3;
    return 0;
  }
  if (isQuad(kind)) {
    if (!(std::abs(r) <= 1 && std::abs(s) <= 1)) return -1;
    if (r == -1 && s == -1) return 1;
    if (r == 1 && s == -1) return 2;
    if (r == 1 && s == 1) return 3;
    if (r == -1 && s == 1) return 4;
    return 0;
  }
  return -1;
}

void elementInfo::interapolateValue(const Eigen::Vector2d& lc, FstrContactElemType kind, int n,
                                    Eigen::VectorXd& value, const Eigen::MatrixXd& nodal) {
  Eigen::VectorXd N;
  getShapeFunc(kind, lc, N);
  // N is still empty for an unknown kind, so m is 0 and value is unchanged.
  const int m = rows(n, nodal, N.size());
  const Eigen::Index cols = std::min<Eigen::Index>(value.size(), nodal.cols());
  for (Eigen::Index c = 0; c < cols; ++c)
    for (int i = 0; i < m; ++i) value[c] += N[i] * nodal(i, c);
}

void elementInfo::extrapolateValue(const Eigen::Vector2d&, FstrContactElemType, int,
                                   Eigen::VectorXd&, const Eigen::MatrixXd&) {}

}  // namespace kvNum
