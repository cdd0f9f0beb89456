#pragma once

#include <vector>

#include "fullMatrix.h"

namespace kvMsh {

/// The Lagrange shape functions of an MSH element type, interpolating at its nodes (the
/// reference points, in MSH node order).
class nodalBasis {
 public:
  explicit nodalBasis(int tag);
  virtual ~nodalBasis() = default;

  int type;
  int parentType;
  int order;
  int dimension;
  bool serendip;
  /// One row per node, one column per reference coordinate of the family.
  fullMatrix<double> points;

  virtual int getNumShapeFunctions() const = 0;
  const fullMatrix<double>& getReferenceNodes() const { return points; }

  /// Values of all shape functions at one point (sf holds getNumShapeFunctions() values).
  virtual void f(double u, double v, double w, double* sf) const = 0;
  /// Values at many points: coord holds one point per row (1 to 3 columns); sf becomes one
  /// row per point, one column per shape function.
  virtual void f(const fullMatrix<double>& coord, fullMatrix<double>& sf) const = 0;
  /// Gradients at one point: grads[i] are the derivatives of function i along u, v, w.
  virtual void df(double u, double v, double w, double grads[][3]) const = 0;
  /// Gradients at many points: rows 3i, 3i + 1, 3i + 2 of dfm hold the derivatives along u,
  /// v, w at point i, one column per shape function.
  virtual void df(const fullMatrix<double>& coord, fullMatrix<double>& dfm) const = 0;
};

/// A Lagrange basis given as weights of spanning functions: shape function i is the sum over j
/// of coefficients(i, j) times spanning function j, the weights the inverse of the Vandermonde
/// matrix of the spanning functions at the nodes. The kinds of basis differ in their spanning
/// functions only.
class spannedBasis : public nodalBasis {
 public:
  using nodalBasis::nodalBasis;

  /// coefficients(i, j): weight of spanning function j in shape function i.
  fullMatrix<double> coefficients;

  int getNumShapeFunctions() const override { return coefficients.size1(); }
  void f(double u, double v, double w, double* sf) const override;
  void f(const fullMatrix<double>& coord, fullMatrix<double>& sf) const override;
  void df(double u, double v, double w, double grads[][3]) const override;
  void df(const fullMatrix<double>& coord, fullMatrix<double>& dfm) const override;

 protected:
  /// Sets the coefficients from the spanning functions at the nodes (as many nodes as
  /// functions); false, with a message, where the nodes do not determine them. Called by the
  /// constructors of the kinds, once their spanning functions are known.
  bool fitToNodes();
  /// The number of spanning functions.
  virtual int spanSize() const = 0;
  /// Values (and derivatives along u, v, w when `derivs` is given) of every spanning function
  /// at one point.
  virtual void evaluateSpan(const double uvw[3], double* values, double (*derivs)[3]) const = 0;
};

/// Lagrange basis on a polynomial space: the complete space of the family and order, or
/// the serendipity space of serendipity types, spanned by the monomials of its exponent set.
/// When that set is closed downwards (every exponent tuple below one of the set is in it)
/// the space is evaluated in products of Legendre polynomials of the coordinates mapped to
/// [-1, 1], which span the same space and keep the high orders well conditioned; otherwise
/// in the monomials themselves. The coefficients come from the inverse of the Vandermonde
/// matrix of those polynomials at the nodes.
class polynomialBasis : public spannedBasis {
 public:
  explicit polynomialBasis(int tag);

  /// Exponents of the monomials, one row each: spanning polynomial j is the one of row j.
  fullMatrix<double> monomials;

 protected:
  int spanSize() const override { return monomials.size1(); }
  void evaluateSpan(const double uvw[3], double* values, double (*derivs)[3]) const override;

 private:
  int _maxExponent = 0;
  // Legendre polynomials of t = _scale[c] x + _shift[c], or plain powers of x.
  bool _legendre = false;
  double _scale[3] = {1.0, 1.0, 1.0};
  double _shift[3] = {0.0, 0.0, 0.0};
};

/// Lagrange basis of a pyramid. Its space is rational: with w = 1 - w_ref the distance
/// below the apex and (a, b) = (u / w, v / w) the point on the base square seen from the
/// apex, it is spanned by P_i(a) P_j(b) w^m Q_k(2 w_ref - 1) for i, j up to the order,
/// m = max(i, j) and k up to order - m (P and Q Legendre polynomials); every function is
/// bounded and tends to 0 at the apex when m > 0. The serendipity pyramid of order 2 leaves
/// out the function of i = j = 2. The coefficients come from the inverse of the Vandermonde
/// matrix of those functions at the nodes.
class pyramidalBasis : public spannedBasis {
 public:
  explicit pyramidalBasis(int tag);

 protected:
  int spanSize() const override { return static_cast<int>(_functions.size()); }
  void evaluateSpan(const double uvw[3], double* values, double (*derivs)[3]) const override;

 private:
  struct Function {
    int i, j, k, m;
  };

  std::vector<Function> _functions;
};

}  // namespace kvMsh
