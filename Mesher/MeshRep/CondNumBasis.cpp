/*
 * Rates the shape of elements by the inverse condition number of their mapping, at a set of
 * sampling points. The constructor takes gradient matrices from BasisFactory2 and counts points
 * and nodes. The public methods supply either these matrices or the caller's own, and they end in
 * compute, which multiplies gradients by node coordinates and handles one element per column.
 * Results run from 0 for a degenerate mapping to 1 for the best shape, and the signed variants
 * make them negative for a reversed orientation.
 */
#include "CondNumBasis.h"

#include <cmath>

#include "BasisFactory2.h"
#include "ElementType.h"
#include "FuncSpaceData2.h"
#include "GradientBasis2.h"
#include "nodalBasis.h"
#include "pointsGenerators2.h"

namespace kvMsh {

namespace {

// The getters return references, so their fallback must outlive the call; a function-local static
// does.
const fullMatrix<double>& emptyMatrix() {
  static const fullMatrix<double> empty;
  return empty;
}

}  // namespace

// A negative cnOrder, the factory's default, selects the order that suits the element type.
CondNumBasis::CondNumBasis(int tag, int cnOrder)
    : _tag(tag),
      _dim(ElementType::getDimension(tag)),
      _condNumOrder(cnOrder >= 0 ? cnOrder : condNumOrder(tag)) {
  const int parentType = ElementType::getParentType(tag);
  const nodalBasis* mapBasis = BasisFactory2::getNodalBasis(tag);
  // Without a nodal basis there are no gradients to fetch; the getters test _gradBasis for this
  // case.
  if (!mapBasis) return;
  const FuncSpaceData2 space(parentType, _condNumOrder, false);
  _gradBasis = BasisFactory2::getGradientBasis(tag, space);
  fullMatrix<double> points;
  // The points come from the same space as the gradients, so that the rows of the gradient
  // matrices correspond to the points counted here.
  gmshGeneratePoints2(space, points);
  _nCondNumNodes = points.size1();
  _nMapNodes = mapBasis->getNumShapeFunctions();
  // The first-order element of the same shape gives the number of corner nodes: a 9-node
  // quadrangle has 9 map nodes and 4 primary ones.
  const nodalBasis* primary =
      BasisFactory2::getNodalBasis(ElementType::getType(parentType, 1, false));
  _nPrimMapNodes = primary ? primary->getNumShapeFunctions() : 0;
}

int CondNumBasis::condNumOrder(int tag) {
  return condNumOrder(ElementType::getParentType(tag), ElementType::getOrder(tag));
}

int CondNumBasis::condNumOrder(int parentType, int order) {
  switch (parentType) {
    case TYPE_PNT:
      return 0;
    case TYPE_LIN:
      // The derivative along a line has one degree less than its mapping.
      return order - 1;
    case TYPE_TRI:
    case TYPE_TET:
      // A linear triangle or tetrahedron has a constant Jacobian, so order 0 is enough. The shapes
      // below have mixed terms and vary even at order 1.
      return order == 1 ? 0 : order;
    case TYPE_QUA:
    case TYPE_PYR:
    case TYPE_PRI:
    case TYPE_HEX:
      return order;
    default:
      Msg::Error("Unknown element type %d, return order 0", parentType);
      return 0;
  }
}

const fullMatrix<double>& CondNumBasis::getGradShapeMatX() const {
  return _gradBasis ? _gradBasis->gradShapeMatX : emptyMatrix();
}
const fullMatrix<double>& CondNumBasis::getGradShapeMatY() const {
  return _gradBasis ? _gradBasis->gradShapeMatY : emptyMatrix();
}
const fullMatrix<double>& CondNumBasis::getGradShapeMatZ() const {
  return _gradBasis ? _gradBasis->gradShapeMatZ : emptyMatrix();
}
const fullMatrix<double>& CondNumBasis::getIdealGradShapeMatX() const {
  return _gradBasis ? _gradBasis->gradShapeIdealMatX : emptyMatrix();
}
const fullMatrix<double>& CondNumBasis::getIdealGradShapeMatY() const {
  return _gradBasis ? _gradBasis->gradShapeIdealMatY : emptyMatrix();
}
const fullMatrix<double>& CondNumBasis::getIdealGradShapeMatZ() const {
  return _gradBasis ? _gradBasis->gradShapeIdealMatZ : emptyMatrix();
}

void CondNumBasis::getInvCondNum(const fullMatrix<double>& nodesXYZ,
                                 fullVector<double>& invCond) const {
  // The ideal gradients set which shape scores 1. Measured from a right triangle with unit legs,
  // an equilateral triangle would get only 2 * 0.866 / 2 = 0.866.
  getInvCondNumGeneral(_nCondNumNodes, getIdealGradShapeMatX(), getIdealGradShapeMatY(),
                       getIdealGradShapeMatZ(), nodesXYZ, invCond);
}

void CondNumBasis::getSignedInvCondNum(const fullMatrix<double>& nodesXYZ,
                                       const fullMatrix<double>& normals,
                                       fullVector<double>& invCond) const {
  getSignedInvCondNumGeneral(_nCondNumNodes, getIdealGradShapeMatX(), getIdealGradShapeMatY(),
                             getIdealGradShapeMatZ(), nodesXYZ, normals, invCond);
}

namespace {

// Splits a node matrix (rows: nodes; columns x, y, z) into three one-column matrices.
void splitNodes(const fullMatrix<double>& nodesXYZ, fullMatrix<double>& x, fullMatrix<double>& y,
                fullMatrix<double>& z) {
  // compute wants one matrix per coordinate with a column per element, so a single element becomes
  // one column. Coordinates without a column count as 0, which admits planar nodes given as x and
  // y.
  const int n = nodesXYZ.size1();
  x.resize(n, 1, false);
  y.resize(n, 1, false);
  z.resize(n, 1, false);
  for (int i = 0; i < n; ++i) {
    x(i, 0) = nodesXYZ.size2() > 0 ? nodesXYZ(i, 0) : 0.0;
    y(i, 0) = nodesXYZ.size2() > 1 ? nodesXYZ(i, 1) : 0.0;
    z(i, 0) = nodesXYZ.size2() > 2 ? nodesXYZ(i, 2) : 0.0;
  }
}

}  // namespace

void CondNumBasis::getInvCondNumGeneral(int n, const fullMatrix<double>& gX,
                                        const fullMatrix<double>& gY, const fullMatrix<double>& gZ,
                                        const fullMatrix<double>& nodesXYZ,
                                        fullVector<double>& invCond) const {
  fullMatrix<double> x, y, z, out;
  splitNodes(nodesXYZ, x, y, z);
  compute<false>(n, gX, gY, gZ, x, y, z, fullMatrix<double>(), out);
  // compute leaves out unsized when it refuses its input, and invCond then keeps its previous
  // content.
  if (out.size1() != n) return;
  if (invCond.size() != n) invCond.resize(n, false);
  for (int i = 0; i < n; ++i) invCond(i) = out(i, 0);
}

void CondNumBasis::getSignedInvCondNumGeneral(int n, const fullMatrix<double>& gX,
                                              const fullMatrix<double>& gY,
                                              const fullMatrix<double>& gZ,
                                              const fullMatrix<double>& nodesXYZ,
                                              const fullMatrix<double>& normals,
                                              fullVector<double>& invCond) const {
  fullMatrix<double> x, y, z, out;
  splitNodes(nodesXYZ, x, y, z);
  // The normals matter for surface elements; for solids the sign comes from the determinant.
  compute<true>(n, gX, gY, gZ, x, y, z, normals, out);
  if (out.size1() != n) return;
  if (invCond.size() != n) invCond.resize(n, false);
  for (int i = 0; i < n; ++i) invCond(i) = out(i, 0);
}

void CondNumBasis::getSignedInvCondNumGeneral(
    int n, const fullMatrix<double>& gX, const fullMatrix<double>& gY, const fullMatrix<double>& gZ,
    const fullMatrix<double>& nodesX, const fullMatrix<double>& nodesY,
    const fullMatrix<double>& nodesZ, const fullMatrix<double>& normals,
    fullMatrix<double>& invCond) const {
  // Here the caller passes several elements at once, one per column, and receives the matrix
  // directly.
  compute<true>(n, gX, gY, gZ, nodesX, nodesY, nodesZ, normals, invCond);
}

// The sign choice is a template argument, so the unsigned variant does no work on normals in the
// inner loop.
template <bool sign>
void CondNumBasis::compute(int n, const fullMatrix<double>& gX, const fullMatrix<double>& gY,
                           const fullMatrix<double>& gZ, const fullMatrix<double>& nodesX,
                           const fullMatrix<double>& nodesY, const fullMatrix<double>& nodesZ,
                           const fullMatrix<double>& normals, fullMatrix<double>& out) const {
  const int numEl = nodesX.size2();
  if (_dim < 0 || _dim > 3) {
    Msg::Error("Inverse condition number: unknown element type %d.", _tag);
    return;
  }
  // A point has no shape to distort and gets the best value.
  if (_dim == 0) {
    out.resize(n, numEl, false);
    out.setAll(1.0);
    return;
  }
  if (_dim == 1) {
    Msg::Warning("Inverse condition number not implemented in 1D");
    // The output still gets its size, so the wrappers copy it instead of treating this as a
    // refusal.
    out.resize(n, numEl, true);
    return;
  }
  const int nMap = nodesX.size1();
  // The products below need as many gradient columns as nodes, and matching columns in the three
  // coordinate matrices. gZ is tested for solids only, since the surface branch does not read it.
  const bool sizesAgree = gX.size1() == n && gY.size1() == n && gX.size2() == nMap &&
                          gY.size2() == nMap && nodesY.size1() == nMap && nodesZ.size1() == nMap &&
                          nodesY.size2() == numEl && nodesZ.size2() == numEl &&
                          (_dim == 2 || (gZ.size1() == n && gZ.size2() == nMap));
  if (!sizesAgree) {
    Msg::Error(
        "Inverse condition number: %d sampling points and %d nodes do not fit the "
        "gradients of element type %d.",
        n, nMap, _tag);
    return;
  }
  // Sizing waits until the checks have passed, because the wrappers recognise a failure by the row
  // count.
  out.resize(n, numEl, false);
  fullMatrix<double> dxdu(n, numEl), dydu(n, numEl), dzdu(n, numEl);
  fullMatrix<double> dxdv(n, numEl), dydv(n, numEl), dzdv(n, numEl);
  // An n x nMap matrix times an nMap x numEl one gives, at (i, e), the derivative at point i of
  // element e.
  gX.mult(nodesX, dxdu);
  gX.mult(nodesY, dydu);
  gX.mult(nodesZ, dzdu);
  gY.mult(nodesX, dxdv);
  gY.mult(nodesY, dydv);
  gY.mult(nodesZ, dzdv);
  if (_dim == 2) {
    const bool haveNormals = normals.size1() > 0 && normals.size2() >= 3;
    for (int e = 0; e < numEl; ++e) {
      // Element e uses normal row e if there is one and row 0 otherwise, so a single row serves a
      // whole flat patch.
      const int nr = haveNormals ? (normals.size1() > e ? e : 0) : 0;
      for (int i = 0; i < n; ++i) {
        const double a[3] = {dxdu(i, e), dydu(i, e), dzdu(i, e)};
        const double b[3] = {dxdv(i, e), dydv(i, e), dzdv(i, e)};
        // The length of this cross product is the product s1 s2 of the singular values, and sumSq
        // is s1^2 + s2^2. Tangents (2, 0, 0) and (0, 1, 0) give 2 * 2 / 5 = 0.8. Two zero tangents
        // give 0 rather than a division by zero.
        const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                             a[0] * b[1] - a[1] * b[0]};
        const double area = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        const double sumSq =
            a[0] * a[0] + a[1] * a[1] + a[2] * a[2] + b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
        double icn = sumSq > 0.0 ? 2.0 * area / sumSq : 0.0;
        if (sign && haveNormals) {
          // A negative product means that the element faces against the given normal. Without
          // normals the value stays non-negative, as a surface in space has no orientation of its
          // own.
          const double s = c[0] * normals(nr, 0) + c[1] * normals(nr, 1) + c[2] * normals(nr, 2);
          if (s < 0.0) icn = -icn;
        }
        out(i, e) = icn;
      }
    }
    return;
  }
  fullMatrix<double> dxdw(n, numEl), dydw(n, numEl), dzdw(n, numEl);
  gZ.mult(nodesX, dxdw);
  gZ.mult(nodesY, dydw);
  gZ.mult(nodesZ, dzdw);
  for (int e = 0; e < numEl; ++e)
    for (int i = 0; i < n; ++i) {
      const double j[3][3] = {{dxdu(i, e), dydu(i, e), dzdu(i, e)},
                              {dxdv(i, e), dydv(i, e), dzdv(i, e)},
                              {dxdw(i, e), dydw(i, e), dzdw(i, e)}};
      double adj[3][3];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
          const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
          // The cyclic indices carry the cofactor's sign, so no alternating factor is needed.
          // Storing at [c][r] transposes the cofactors into the adjugate, and the first column of
          // adj therefore expands det along row 0 of j.
          adj[c][r] = j[r1][c1] * j[r2][c2] - j[r1][c2] * j[r2][c1];
        }
      const double det = j[0][0] * adj[0][0] + j[0][1] * adj[1][0] + j[0][2] * adj[2][0];
      double normJ = 0.0;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) normJ += j[r][c] * j[r][c];
      // 3 |det J|^(2/3) / |J|^2, the measure gmsh reports as the 3-D inverse condition
      // number; in 2-D the same form is 2 s1 s2 / (s1^2 + s2^2).
      double icn = normJ > 0.0 ? 3.0 * std::cbrt(det * det) / normJ : 0.0;
      if (sign && det < 0.0) icn = -icn;
      out(i, e) = icn;
    }
}

}  // namespace kvMsh
