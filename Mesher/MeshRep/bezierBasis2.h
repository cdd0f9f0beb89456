#pragma once

#include <cstdint>
#include <vector>

#include "FuncSpaceData2.h"
#include "fullMatrix.h"

class bezierBasisRaiser2;

/// Moves between Lagrange values and Bezier (Bernstein) coefficients of one function space
/// on the element's Bezier domain ([0, 1] per coordinate): the ordered exponents of the
/// coefficients, the Lagrange-to-Bezier matrix, the 1-D points of the tensor conversions and
/// the Lagrange sampling points. Made and shared by the basis factory.
class bezierBasis2 {
 public:
  explicit bezierBasis2(FuncSpaceData2 data);
  ~bezierBasis2();
  bezierBasis2(const bezierBasis2&) = delete;
  bezierBasis2& operator=(const bezierBasis2&) = delete;

  int getNumCoeff() const { return exponents.size1(); }
  int getNumVertexCoeff() const { return numVertexCoeff; }
  int getSimplexDim() const { return simplexDim; }
  const FuncSpaceData2& getFuncSpaceData() const { return spaceData; }
  /// The degree raiser of this basis, made on the first call.
  const bezierBasisRaiser2* getRaiser() const;

  /// One row per coefficient: its exponents (ordered monomials of the space).
  kvMsh::fullMatrix<double> exponents;
  /// Bezier coefficients = lagToBez * Lagrange values at the ordered sampling points.
  kvMsh::fullMatrix<double> lagToBez;
  /// q / p for q = 0..p; empty for pyramids.
  kvMsh::fullVector<double> orderedPoints1D;
  /// The ordered sampling points on the reference element.
  kvMsh::fullMatrix<double> lagrangePoints;

 private:
  void _construct();
  void _constructPyr();

  int numVertexCoeff = 0;
  int simplexDim = 0;
  FuncSpaceData2 spaceData;
  mutable bezierBasisRaiser2* raiser = nullptr;
};

/// Expresses products of two or three polynomials given by their Bezier coefficients in a
/// basis as Bezier coefficients in the basis of twice (three times) the order.
class bezierBasisRaiser2 {
 public:
  explicit bezierBasisRaiser2(const bezierBasis2* bfs) : basis(bfs) { _fillRaiserData(); }

  struct _data {
    int first;
    int second;
    int third;
    double weight;
  };

  /// Coefficients of A * B in the space of order 2p.
  void computeCoeff(const kvMsh::fullVector<double>& coeffA,
                    const kvMsh::fullVector<double>& coeffB,
                    kvMsh::fullVector<double>& coeffSquare) const;
  /// Coefficients of A * B * C in the space of order 3p.
  void computeCoeff(const kvMsh::fullVector<double>& coeffA,
                    const kvMsh::fullVector<double>& coeffB,
                    const kvMsh::fullVector<double>& coeffC,
                    kvMsh::fullVector<double>& coeffCubic) const;

  const std::vector<std::vector<_data>>& getSquareTerms() const { return squareTerms; }
  const std::vector<std::vector<_data>>& getCubeTerms() const { return cubeTerms; }

 private:
  void _fillRaiserData();
  void _fillRaiserDataPyr();
  bool _inputsFit(int n, const char* what) const;

  std::vector<std::vector<_data>> squareTerms;
  std::vector<std::vector<_data>> cubeTerms;
  const bezierBasis2* basis;
};

namespace kvMsh {

/// The binomial coefficient in 64 bits; 1 with a message when k < 0 or k > n.
std::int64_t binomial(int n, int k);
/// x to the integer power n (a negative n uses 1 / x).
double integerPower(double x, int n);

}  // namespace kvMsh
