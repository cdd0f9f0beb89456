/*
 * Builds Lagrange shape functions for an element type and evaluates them and their gradients. The
 * base constructor places the nodes, the constructor of the concrete basis then chooses its
 * spanning functions, and fitToNodes() turns the two into the coefficient matrix; that order is
 * required. Evaluation goes the other way: evaluateSpan() gives the spanning functions at a point
 * and f() or df() combines them with the coefficients. Evaluation writes no members.
 */
#include "nodalBasis.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "ElementType.h"
#include "FuncSpaceData2.h"
#include "pointsGenerators2.h"

namespace kvMsh {

namespace {

// True when every exponent tuple below one of the set (one exponent less by one) is in it:
// then any per-coordinate polynomials of the same degrees span the space of the monomials.
bool closedDownwards(const fullMatrix<double>& exponents) {
  // Exponents are stored as doubles, so they are rounded to integers before being compared. A
  // complete triangle set of order 2 passes, while the boundary-only triangle set of order 3
  // fails: it has (2, 1) but not (1, 1).
  std::set<std::vector<int>> set;
  for (int r = 0; r < exponents.size1(); ++r) {
    std::vector<int> e(exponents.size2());
    for (int c = 0; c < exponents.size2(); ++c) e[c] = static_cast<int>(exponents(r, c) + 0.5);
    set.insert(e);
  }
  for (const auto& e : set)
    for (std::size_t c = 0; c < e.size(); ++c) {
      // Exponent 0 has no lower neighbour in this coordinate.
      if (e[c] == 0) continue;
      std::vector<int> below(e);
      --below[c];
      if (!set.count(below)) return false;
    }
  return true;
}

}  // namespace

nodalBasis::nodalBasis(int tag)
    : type(tag),
      parentType(ElementType::getParentType(tag)),
      order(ElementType::getOrder(tag)),
      dimension(ElementType::getDimension(tag)),
      serendip(ElementType::getSerendipity(tag) > 1) {
  // The row order of these points fixes the numbering of the shape functions.
  gmshGeneratePoints2(FuncSpaceData2(tag), points);
}

polynomialBasis::polynomialBasis(int tag) : spannedBasis(tag) {
  // Serendipity quadrangles, prisms and hexahedra take dedicated exponent sets, whereas triangles
  // and tetrahedra use the boundary rows of the complete set. The row order need not match the
  // nodes, because the fit pairs every node with every monomial; the number of rows must match.
  switch (parentType) {
    case TYPE_PNT:
      monomials = gmshGenerateMonomialsLine2(0);
      break;
    case TYPE_LIN:
      monomials = gmshGenerateMonomialsLine2(order);
      break;
    case TYPE_TRI:
      monomials = gmshGenerateMonomialsTriangle2(order, serendip);
      break;
    case TYPE_QUA:
      monomials = serendip ? gmshGenerateMonomialsQuadSerendipity2(order)
                           : gmshGenerateMonomialsQuadrangle2(order);
      break;
    case TYPE_TET:
      monomials = gmshGenerateMonomialsTetrahedron2(order, serendip);
      break;
    case TYPE_PRI:
      monomials = serendip ? gmshGenerateMonomialsPrismSerendipity2(order)
                           : gmshGenerateMonomialsPrism2(order);
      break;
    case TYPE_HEX:
      monomials = serendip ? gmshGenerateMonomialsHexaSerendipity2(order)
                           : gmshGenerateMonomialsHexahedron2(order);
      break;
    default:
      Msg::Error("No polynomial basis for element type %d.", tag);
      return;
  }
  // The largest exponent sets the size of the per-coordinate tables in evaluateSpan().
  for (int r = 0; r < monomials.size1(); ++r)
    for (int c = 0; c < monomials.size2(); ++c)
      _maxExponent = std::max(_maxExponent, static_cast<int>(monomials(r, c) + 0.5));
  _legendre = closedDownwards(monomials);
  if (_legendre && (parentType == TYPE_TRI || parentType == TYPE_TET || parentType == TYPE_PRI)) {
    // Simplex coordinates run over [0, 1].
    const int simplexColumns = parentType == TYPE_TET ? 3 : 2;
    // t = 2x - 1 maps [0, 1] to [-1, 1]. The third prism coordinate already runs over [-1, 1] and
    // keeps scale 1 and shift 0.
    for (int c = 0; c < simplexColumns; ++c) {
      _scale[c] = 2.0;
      _shift[c] = -1.0;
    }
  }

  const int n = monomials.size1();
  // The fit uses a square matrix and reads one node per monomial, so unequal counts must stop
  // here.
  if (points.size1() != n) {
    Msg::Error("Element type %d: %d nodes for %d monomials.", tag, points.size1(), n);
    return;
  }
  // fitToNodes() calls virtual methods, which works here because the object already has the type
  // polynomialBasis; from the spannedBasis constructor they would still be pure virtual.
  fitToNodes();
}

void polynomialBasis::evaluateSpan(const double uvw[3], double* values, double (*derivs)[3]) const {
  const int dim = monomials.size2();
  const int ne = _maxExponent + 1;
  // poly[c][e] and its derivative along x_c, for every coordinate and exponent.
  std::vector<double> poly(3 * ne, 1.0), dpoly(3 * ne, 0.0);
  for (int c = 0; c < dim; ++c) {
    double* p = poly.data() + c * ne;
    double* dp = dpoly.data() + c * ne;
    if (_legendre) {
      // The tables start with 1 in values and 0 in derivatives, which is already right for
      // exponent 0.
      const double t = _scale[c] * uvw[c] + _shift[c];
      if (ne > 1) {
        p[1] = t;
        dp[1] = 1.0;
      }
      for (int e = 2; e < ne; ++e) {
        // Three-term Legendre recurrence. At t = 0.5, P_2 = (3 * 0.5 * 0.5 - 1) / 2 = -0.125 and
        // its derivative is 0 + 3 * 0.5 = 1.5.
        p[e] = ((2.0 * e - 1.0) * t * p[e - 1] - (e - 1.0) * p[e - 2]) / e;
        dp[e] = dp[e - 2] + (2.0 * e - 1.0) * p[e - 1];
      }
      // The chain rule factor comes after the loop, because the recurrence needs derivatives along
      // t, not along x.
      for (int e = 0; e < ne; ++e) dp[e] *= _scale[c];
    } else {
      for (int e = 1; e < ne; ++e) {
        p[e] = p[e - 1] * uvw[c];
        // Using the previous power avoids a negative power of 0 for the derivative at x = 0.
        dp[e] = e * p[e - 1];
      }
    }
  }
  for (int j = 0; j < monomials.size1(); ++j) {
    int e[3] = {0, 0, 0};
    for (int c = 0; c < dim; ++c) e[c] = static_cast<int>(monomials(j, c) + 0.5);
    double p[3] = {1.0, 1.0, 1.0};
    for (int c = 0; c < dim; ++c) p[c] = poly[c * ne + e[c]];
    values[j] = p[0] * p[1] * p[2];
    if (derivs) {
      for (int d = 0; d < 3; ++d) {
        // Lower-dimensional elements still fill all three gradient components.
        if (d >= dim) {
          derivs[j][d] = 0.0;
          continue;
        }
        // Product rule: the factor of coordinate d is replaced by its derivative and the other
        // factors stay.
        double v = dpoly[d * ne + e[d]];
        for (int c = 0; c < dim; ++c)
          if (c != d) v *= p[c];
        derivs[j][d] = v;
      }
    }
  }
}

bool spannedBasis::fitToNodes() {
  // V(k, j) = spanning function j at node k; shape function i = sum_j C(i, j) function j with
  // C V^T = I, so C is the transpose of the inverse of V.
  const int n = spanSize();
  // For a line of order 1 the nodes -1 and 1 with functions 1 and t give the rows (1, -1) and (1,
  // 1); the transposed inverse has the rows (0.5, -0.5) and (0.5, 0.5), so the first shape
  // function is (1 - t) / 2.
  fullMatrix<double> vandermonde(n, n);
  std::vector<double> values(n);
  for (int k = 0; k < n; ++k) {
    double uvw[3] = {0.0, 0.0, 0.0};
    for (int c = 0; c < std::min(points.size2(), 3); ++c) uvw[c] = points(k, c);
    evaluateSpan(uvw, values.data(), nullptr);
    for (int j = 0; j < n; ++j) vandermonde(k, j) = values[j];
  }
  fullMatrix<double> inverse(n, n);
  // The coefficients are assigned after a successful inversion, so a failed one leaves them as
  // they were.
  if (!detail::denseInverseExtended(vandermonde.getDataPtr(), n, inverse.getDataPtr())) {
    Msg::Error("Element type %d: the nodes do not determine the shape functions.", type);
    return false;
  }
  coefficients = inverse.transpose();
  return true;
}

void spannedBasis::f(double u, double v, double w, double* sf) const {
  const int n = spanSize(), nsf = coefficients.size1();
  std::vector<double> values(n);
  const double uvw[3] = {u, v, w};
  evaluateSpan(uvw, values.data(), nullptr);
  for (int i = 0; i < nsf; ++i) {
    double s = 0.0;
    for (int j = 0; j < n; ++j) s += coefficients(i, j) * values[j];
    sf[i] = s;
  }
}

void spannedBasis::f(const fullMatrix<double>& coord, fullMatrix<double>& sf) const {
  const int nsf = coefficients.size1();
  // sf is resized before coord is read, so the two must be different matrices.
  sf.resize(coord.size1(), nsf, false);
  std::vector<double> row(nsf);
  for (int k = 0; k < coord.size1(); ++k) {
    double uvw[3] = {0.0, 0.0, 0.0};
    for (int c = 0; c < std::min(coord.size2(), 3); ++c) uvw[c] = coord(k, c);
    f(uvw[0], uvw[1], uvw[2], row.data());
    for (int i = 0; i < nsf; ++i) sf(k, i) = row[i];
  }
}

void spannedBasis::df(double u, double v, double w, double grads[][3]) const {
  const int n = spanSize(), nsf = coefficients.size1();
  std::vector<double> values(n);
  std::vector<double> derivs(3 * n);
  const double uvw[3] = {u, v, w};
  // The flat buffer is viewed as n triples, the layout that evaluateSpan() writes.
  auto* d = reinterpret_cast<double(*)[3]>(derivs.data());
  evaluateSpan(uvw, values.data(), d);
  for (int i = 0; i < nsf; ++i) {
    double g[3] = {0.0, 0.0, 0.0};
    for (int j = 0; j < n; ++j)
      for (int c = 0; c < 3; ++c) g[c] += coefficients(i, j) * d[j][c];
    for (int c = 0; c < 3; ++c) grads[i][c] = g[c];
  }
}

void spannedBasis::df(const fullMatrix<double>& coord, fullMatrix<double>& dfm) const {
  const int nsf = coefficients.size1();
  dfm.resize(3 * coord.size1(), nsf, false);
  std::vector<double> g(3 * nsf);
  auto* grads = reinterpret_cast<double(*)[3]>(g.data());
  for (int k = 0; k < coord.size1(); ++k) {
    double uvw[3] = {0.0, 0.0, 0.0};
    for (int c = 0; c < std::min(coord.size2(), 3); ++c) uvw[c] = coord(k, c);
    df(uvw[0], uvw[1], uvw[2], grads);
    for (int i = 0; i < nsf; ++i)
      for (int c = 0; c < 3; ++c) dfm(3 * k + c, i) = grads[i][c];
  }
}

}  // namespace kvMsh

namespace kvMsh {

namespace {

// Legendre polynomials P_0 .. P_n at t and their derivatives.
void legendre(int n, double t, std::vector<double>& p, std::vector<double>& dp) {
  p.assign(n + 1, 1.0);
  dp.assign(n + 1, 0.0);
  if (n >= 1) {
    p[1] = t;
    dp[1] = 1.0;
  }
  for (int e = 2; e <= n; ++e) {
    p[e] = ((2.0 * e - 1.0) * t * p[e - 1] - (e - 1.0) * p[e - 2]) / e;
    dp[e] = dp[e - 2] + (2.0 * e - 1.0) * p[e - 1];
  }
}

}  // namespace

pyramidalBasis::pyramidalBasis(int tag) : spannedBasis(tag) {
  if (parentType != TYPE_PYR || (serendip && order != 2)) {
    Msg::Error("No pyramidal basis for element type %d.", tag);
    return;
  }
  for (int i = 0; i <= order; ++i)
    for (int j = 0; j <= order; ++j) {
      const int m = std::max(i, j);
      if (serendip && i == order && j == order) continue;
      // Order 1 gives 2 functions for m = 0 and 3 for m = 1, hence 5; order 2 gives 3 + 6 + 5 =
      // 14, or 13 for the serendipity type.
      for (int k = 0; k <= order - m; ++k) _functions.push_back({i, j, k, m});
    }
  const int n = static_cast<int>(_functions.size());
  if (points.size1() != n) {
    Msg::Error("Element type %d: %d nodes for %d pyramid functions.", tag, points.size1(), n);
    // An empty list makes spanSize() 0, so a rejected basis evaluates no spanning functions.
    _functions.clear();
    return;
  }
  if (!fitToNodes()) _functions.clear();
}

void pyramidalBasis::evaluateSpan(const double uvw[3], double* values, double (*derivs)[3]) const {
  const double w = 1.0 - uvw[2];
  // At the apex every function of m > 0 vanishes; a and b are taken as 0 there, which also
  // gives the limits of the derivatives along the axis of the pyramid.
  const bool apex = std::fabs(w) < 1e-14;
  const double a = apex ? 0.0 : uvw[0] / w, b = apex ? 0.0 : uvw[1] / w;
  std::vector<double> pa, dpa, pb, dpb, q, dq;
  legendre(order, a, pa, dpa);
  legendre(order, b, pb, dpb);
  legendre(order, 2.0 * uvw[2] - 1.0, q, dq);
  for (std::size_t f = 0; f < _functions.size(); ++f) {
    const Function& s = _functions[f];
    const double wm = std::pow(w, s.m);
    // For m = 0 both i and j are 0, so the terms using this factor vanish anyway; 0 avoids the
    // power -1 of w at the apex.
    const double wm1 = s.m >= 1 ? std::pow(w, s.m - 1) : 0.0;
    const double pi = pa[s.i], pj = pb[s.j], qk = q[s.k];
    values[f] = pi * pj * wm * qk;
    if (derivs) {
      derivs[f][0] = dpa[s.i] * pj * wm1 * qk;
      derivs[f][1] = pi * dpb[s.j] * wm1 * qk;
      // With w = 1 - w_ref, a and b have the derivatives a / w and b / w along w_ref, and w^m has
      // -m w^(m-1). The last term carries the 2 from the argument 2 w_ref - 1.
      derivs[f][2] = (dpa[s.i] * a * pj + pi * dpb[s.j] * b - s.m * pi * pj) * wm1 * qk +
                     pi * pj * wm * 2.0 * dq[s.k];
    }
  }
}

}  // namespace kvMsh
