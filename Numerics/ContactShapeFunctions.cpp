/*
 * Evaluates the interpolation functions of six line, triangle and quadrilateral elements, with
 * their first and second derivatives, at one local point. The element types are stateless and each
 * formula is written out by hand, so a change to a function must be carried into both of its
 * derivatives. The row order of every output is the node order of the element. At each point the
 * values sum to 1 and each derivative column sums to 0, which gives a quick check after an edit.
 */
#include "ContactShapeFunctions.h"

namespace kvNum {

namespace {

// Reallocates only when the shape differs, so a tensor reused for the same element keeps its
// storage. The contents are not cleared: each caller has to write every entry, zeros included.
void resize(Eigen::Tensor<double, 3>& t, int n, int d) {
  if (t.dimension(0) != n || t.dimension(1) != d || t.dimension(2) != d) t.resize(n, d, d);
}

// Corner signs of the quadrilaterals, then the mid-side nodes of the eight-node one.
const double kQuadXi[8] = {-1, 1, 1, -1, 0, 1, 0, -1};
// From index 4 on exactly one of the two signs is 0, and the eight-node functions use this to tell
// which side a node lies on.
const double kQuadEta[8] = {-1, -1, 1, 1, -1, 0, 1, 0};

}  // namespace

void shape_line2n::ShapeFunc(const Eigen::Vector2d& lc, Eigen::VectorXd& N) {
  N.resize(2);
  N << (1 - lc[0]) / 2, (1 + lc[0]) / 2;
}

void shape_line2n::ShapeDeriv(const Eigen::Vector2d&, Eigen::MatrixXd& dN) {
  dN.resize(2, 1);
  dN << -0.5, 0.5;
}

void shape_line2n::ShapeDeriv2(const Eigen::Vector2d&, Eigen::Tensor<double, 3>& d2N) {
  resize(d2N, 2, 1);
  d2N.setZero();
}

void shape_line3n::ShapeFunc(const Eigen::Vector2d& lc, Eigen::VectorXd& N) {
  const double x = lc[0];
  N.resize(3);
  N << -0.5 * (1 - x) * x, 0.5 * (1 + x) * x, 1 - x * x;
}

void shape_line3n::ShapeDeriv(const Eigen::Vector2d& lc, Eigen::MatrixXd& dN) {
  const double x = lc[0];
  dN.resize(3, 1);
  dN << x - 0.5, x + 0.5, -2 * x;
}

void shape_line3n::ShapeDeriv2(const Eigen::Vector2d&, Eigen::Tensor<double, 3>& d2N) {
  resize(d2N, 3, 1);
  d2N(0, 0, 0) = 1;
  d2N(1, 0, 0) = 1;
  d2N(2, 0, 0) = -2;
}

// The origin belongs to the last node here but to the first node of shape_tri6n, so the same lc
// means different corners in the two triangles: (1, 0) is node 0 here and node 1 there.
void shape_tri3n::ShapeFunc(const Eigen::Vector2d& lc, Eigen::VectorXd& N) {
  N.resize(3);
  N << lc[0], lc[1], 1 - lc[0] - lc[1];
}

void shape_tri3n::ShapeDeriv(const Eigen::Vector2d&, Eigen::MatrixXd& dN) {
  dN.resize(3, 2);
  dN << 1, 0, 0, 1, -1, -1;
}

void shape_tri3n::ShapeDeriv2(const Eigen::Vector2d&, Eigen::Tensor<double, 3>& d2N) {
  resize(d2N, 3, 2);
  d2N.setZero();
}

void shape_tri6n::ShapeFunc(const Eigen::Vector2d& lc, Eigen::VectorXd& N) {
  const double r = lc[0], s = lc[1], z = 1 - r - s;
  N.resize(6);
  N << z * (2 * z - 1), r * (2 * r - 1), s * (2 * s - 1), 4 * r * z, 4 * r * s, 4 * s * z;
}

void shape_tri6n::ShapeDeriv(const Eigen::Vector2d& lc, Eigen::MatrixXd& dN) {
  const double r = lc[0], s = lc[1], z = 1 - r - s;
  dN.resize(6, 2);
  // z falls by 1 when r or s grows by 1, so the chain rule turns d/dz of z(2z - 1), which is 4z -
  // 1, into 1 - 4z in both columns.
  dN << 1 - 4 * z, 1 - 4 * z,  //
      4 * r - 1, 0,            //
      0, 4 * s - 1,            //
      4 * (z - r), -4 * r,     //
      4 * s, 4 * r,            //
      -4 * s, 4 * (z - s);
}

void shape_tri6n::ShapeDeriv2(const Eigen::Vector2d&, Eigen::Tensor<double, 3>& d2N) {
  resize(d2N, 6, 2);
  // The functions are quadratic, so these are constants; each table sums to 0, as in 4 + 4 - 8.
  const double rr[6] = {4, 4, 0, -8, 0, 0};
  const double rs[6] = {4, 0, 0, -4, 4, -4};
  const double ss[6] = {4, 0, 4, 0, 0, -8};
  for (int i = 0; i < 6; ++i) {
    d2N(i, 0, 0) = rr[i];
    d2N(i, 0, 1) = d2N(i, 1, 0) = rs[i];
    d2N(i, 1, 1) = ss[i];
  }
}

void shape_quad4n::ShapeFunc(const Eigen::Vector2d& lc, Eigen::VectorXd& N) {
  N.resize(4);
  // At its own corner both brackets are 2, giving 0.25 * 2 * 2 = 1; at any other corner at least
  // one bracket is 0.
  for (int i = 0; i < 4; ++i) N[i] = 0.25 * (1 + lc[0] * kQuadXi[i]) * (1 + lc[1] * kQuadEta[i]);
}

void shape_quad4n::ShapeDeriv(const Eigen::Vector2d& lc, Eigen::MatrixXd& dN) {
  dN.resize(4, 2);
  for (int i = 0; i < 4; ++i) {
    dN(i, 0) = 0.25 * kQuadXi[i] * (1 + lc[1] * kQuadEta[i]);
    dN(i, 1) = 0.25 * kQuadEta[i] * (1 + lc[0] * kQuadXi[i]);
  }
}

void shape_quad4n::ShapeDeriv2(const Eigen::Vector2d&, Eigen::Tensor<double, 3>& d2N) {
  resize(d2N, 4, 2);
  for (int i = 0; i < 4; ++i) {
    d2N(i, 0, 0) = d2N(i, 1, 1) = 0;
    d2N(i, 0, 1) = d2N(i, 1, 0) = 0.25 * kQuadXi[i] * kQuadEta[i];
  }
}

void shape_quad8n::ShapeFunc(const Eigen::Vector2d& lc, Eigen::VectorXd& N) {
  const double r = lc[0], s = lc[1];
  N.resize(8);
  for (int i = 0; i < 4; ++i) {
    const double a = 1 + r * kQuadXi[i], b = 1 + s * kQuadEta[i];
    // The last factor vanishes at the two neighbouring mid-side nodes and is 1 at the node's own
    // corner. At the centre each corner gives -0.25 and each mid-side node 0.5, and the sum is
    // still 1.
    N[i] = 0.25 * a * b * (r * kQuadXi[i] + s * kQuadEta[i] - 1);
  }
  for (int i = 4; i < 8; ++i) {
    N[i] = kQuadXi[i] == 0 ? 0.5 * (1 - r * r) * (1 + s * kQuadEta[i])
                           : 0.5 * (1 + r * kQuadXi[i]) * (1 - s * s);
  }
}

void shape_quad8n::ShapeDeriv(const Eigen::Vector2d& lc, Eigen::MatrixXd& dN) {
  const double r = lc[0], s = lc[1];
  dN.resize(8, 2);
  for (int i = 0; i < 4; ++i) {
    const double xi = kQuadXi[i], ei = kQuadEta[i];
    // Differentiating the product adds a second r * xi, and the 1 from the first bracket cancels
    // the -1 of the last one.
    dN(i, 0) = 0.25 * xi * (1 + s * ei) * (2 * r * xi + s * ei);
    dN(i, 1) = 0.25 * ei * (1 + r * xi) * (2 * s * ei + r * xi);
  }
  for (int i = 4; i < 8; ++i) {
    const double xi = kQuadXi[i], ei = kQuadEta[i];
    if (xi == 0) {
      dN(i, 0) = -r * (1 + s * ei);
      dN(i, 1) = 0.5 * (1 - r * r) * ei;
    } else {
      dN(i, 0) = 0.5 * xi * (1 - s * s);
      dN(i, 1) = -s * (1 + r * xi);
    }
  }
}

void shape_quad8n::ShapeDeriv2(const Eigen::Vector2d& lc, Eigen::Tensor<double, 3>& d2N) {
  const double r = lc[0], s = lc[1];
  resize(d2N, 8, 2);
  for (int i = 0; i < 4; ++i) {
    const double xi = kQuadXi[i], ei = kQuadEta[i];
    // The factor xi * xi is left out because it is 1 at a corner.
    d2N(i, 0, 0) = 0.5 * (1 + s * ei);
    d2N(i, 1, 1) = 0.5 * (1 + r * xi);
    d2N(i, 0, 1) = d2N(i, 1, 0) = 0.25 * xi * ei * (2 * r * xi + 2 * s * ei + 1);
  }
  for (int i = 4; i < 8; ++i) {
    const double xi = kQuadXi[i], ei = kQuadEta[i];
    if (xi == 0) {
      d2N(i, 0, 0) = -(1 + s * ei);
      d2N(i, 1, 1) = 0;
      d2N(i, 0, 1) = d2N(i, 1, 0) = -r * ei;
    } else {
      d2N(i, 0, 0) = 0;
      d2N(i, 1, 1) = -(1 + r * xi);
      d2N(i, 0, 1) = d2N(i, 1, 0) = -s * xi;
    }
  }
}

}  // namespace kvNum
