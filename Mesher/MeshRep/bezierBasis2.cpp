/*
 * Builds Bernstein bases for the element types and multiplies polynomials held as Bernstein
 * coefficients. Constructing a basis fills its exponents and a collocation matrix, one row per
 * sampling point and one column per Bernstein function, whose inverse turns Lagrange values into
 * coefficients. The raiser, made on first request, reads the finished exponents of its basis and
 * tabulates weighted index tuples for squares and cubes. computeCoeff then just sums over these
 * tables, so exponents are matched once per basis and not per product. The raiser keeps a plain
 * pointer to its basis, which deletes the raiser it made.
 */
#include "bezierBasis2.h"

#include <cmath>
#include <map>

#include "ElementType.h"
#include "pointsGenerators2.h"

using kvMsh::binomial;
using kvMsh::fullMatrix;
using kvMsh::fullVector;
using kvMsh::integerPower;
using kvMsh::Msg;

namespace kvMsh {

std::int64_t binomial(int n, int k) {
  if (k > n || k < 0) {
    Msg::Error("Incorrect indices: %d, %d.", n, k);
    return 1;
  }
  // Folding by symmetry first lets k = n and k = n - 1 reach the two shortcuts below: binomial(7,
  // 6) becomes k = 1 and returns 7.
  if (k > n / 2) k = n - k;
  if (k == 1) return n;
  if (k == 0) return 1;
  std::int64_t c = 1;
  // The integer division is exact, because c equals binomial(n, t) after step t. For n = 5, k = 3,
  // k was folded to 2 and c runs 5, 10.
  for (int t = 1; t <= k; ++t) c = c * (n - t + 1) / t;
  return c;
}

// Larger powers peel off tens by recursion: n = 23 becomes x^3 times x^10 twice. n = 0 gives 1
// even for x = 0, which the Bernstein values at the ends of the unit interval rely on.
double integerPower(double x, int n) {
  if (n < 0) return integerPower(1.0 / x, -n);
  switch (n) {
    case 0:
      return 1.0;
    case 1:
      return x;
    case 2:
      return x * x;
    case 3:
      return x * x * x;
    case 4: {
      const double x2 = x * x;
      return x2 * x2;
    }
    case 5: {
      const double x2 = x * x;
      return x2 * x2 * x;
    }
    case 6: {
      const double x3 = x * x * x;
      return x3 * x3;
    }
    case 7: {
      const double x3 = x * x * x;
      return x3 * x3 * x;
    }
    case 8: {
      const double x2 = x * x, x4 = x2 * x2;
      return x4 * x4;
    }
    case 9: {
      const double x3 = x * x * x;
      return x3 * x3 * x3;
    }
    case 10: {
      const double x2 = x * x, x4 = x2 * x2;
      return x4 * x4 * x2;
    }
    default:
      return integerPower(x, n - 10) * integerPower(x, 10);
  }
}

}  // namespace kvMsh

namespace {

// Exponents as integers (each entry + 0.5, truncated).
std::vector<std::vector<int>> integerExponents(const fullMatrix<double>& e) {
  // Adding 0.5 makes the truncation round these nonnegative values, so 1.9999999 becomes 2 and not
  // 1.
  std::vector<std::vector<int>> out(e.size1(), std::vector<int>(e.size2()));
  for (int i = 0; i < e.size1(); ++i)
    for (int j = 0; j < e.size2(); ++j) out[i][j] = static_cast<int>(e(i, j) + 0.5);
  return out;
}

// The map key of an exponent tuple: sum of e(l) * base^l, each term truncated to int.
int exponentKey(const std::vector<int>& e, int base) {
  // Reads the exponents as digits in the given base, so keys are unique while the exponents stay
  // below base: (1, 3) in base 5 gives 1 + 3 * 5 = 16.
  int key = 0;
  for (std::size_t l = 0; l < e.size(); ++l)
    key += static_cast<int>(integerPower(base, static_cast<int>(l)) * e[l]);
  return key;
}

// With equal keys the later row would win, so the base must exceed the largest exponent.
std::map<int, int> keysOf(const std::vector<std::vector<int>>& exps, int base) {
  std::map<int, int> keys;
  for (std::size_t r = 0; r < exps.size(); ++r)
    keys[exponentKey(exps[r], base)] = static_cast<int>(r);
  return keys;
}

// Key of the sum of several exponent rows.
int sumKey(const std::vector<const std::vector<int>*>& rows, int base) {
  // The length comes from the first row: rows must not be empty, and the other rows must be at
  // least as long.
  std::vector<int> sum(rows[0]->size(), 0);
  for (const auto* r : rows)
    for (std::size_t l = 0; l < sum.size(); ++l) sum[l] += (*r)[l];
  return exponentKey(sum, base);
}

}  // namespace

bezierBasis2::bezierBasis2(FuncSpaceData2 data) : spaceData(data) {
  if (data.elementType() == kvMsh::TYPE_PYR)
    _constructPyr();
  else
    _construct();
}

bezierBasis2::~bezierBasis2() { delete raiser; }

const bezierBasisRaiser2* bezierBasis2::getRaiser() const {
  // The member is mutable, so this const call changes the object the first time. The raiser reads
  // the exponents in its constructor and must not be requested before the basis is filled.
  if (!raiser) raiser = new bezierBasisRaiser2(this);
  return raiser;
}

void bezierBasis2::_construct() {
  const int type = spaceData.elementType();
  const int p = spaceData.spaceOrder();
  if (type == kvMsh::TYPE_PYR) {
    Msg::Error("Pyramid element type is not supported for this operation, quit.");
    return;
  }
  // simplexDim counts the leading coordinates that share one order; the others are independent
  // tensor directions. A prism has two of the first kind and one of the second.
  switch (type) {
    case kvMsh::TYPE_PNT:
      numVertexCoeff = 1;
      simplexDim = 0;
      break;
    case kvMsh::TYPE_LIN:
      numVertexCoeff = 2;
      simplexDim = 0;
      break;
    case kvMsh::TYPE_TRI:
      numVertexCoeff = 3;
      simplexDim = 2;
      break;
    case kvMsh::TYPE_QUA:
      numVertexCoeff = 4;
      simplexDim = 0;
      break;
    case kvMsh::TYPE_TET:
      numVertexCoeff = 4;
      simplexDim = 3;
      break;
    case kvMsh::TYPE_PRI:
      numVertexCoeff = 6;
      simplexDim = 2;
      break;
    case kvMsh::TYPE_HEX:
      numVertexCoeff = 8;
      simplexDim = 0;
      break;
    default:
      Msg::Error("Function space is not available for element type.");
      return;
  }
  // At order 0 a single constant coefficient stands for all corners.
  if (p == 0) numVertexCoeff = 1;

  fullMatrix<double> bezierPoints;
  gmshGenerateOrderedPoints2(spaceData, bezierPoints, true);
  gmshGenerateOrderedMonomials2(spaceData, exponents);
  if (bezierPoints.size1() != exponents.size1() || bezierPoints.size2() != exponents.size2()) {
    Msg::Error("Matrix size does not match, quit.");
    lagToBez.resize(0, 0);
  } else {
    const int n = exponents.size1();
    const int dim = exponents.size2();
    fullMatrix<double> v(n, n);
    for (int s = 0; s < n; ++s)
      for (int c = 0; c < n; ++c) {
        // v(s, c) is the Bernstein function c at point s. f is the order, and base the barycentric
        // coordinate, left over by the simplex coordinates handled so far. For p = 2 and exponents
        // (1, 1) the steps give binomial(2, 1) * x and binomial(1, 1) * y, so 2xy with f = 0.
        double factor = 1.0;
        int f = p;
        double base = 1.0;
        for (int l = 0; l < simplexDim && l < dim; ++l) {
          const int e = static_cast<int>(exponents(c, l) + 0.5);
          factor *=
              static_cast<double>(binomial(f, e)) * std::pow(bezierPoints(s, l), exponents(c, l));
          f -= e;
          base -= bezierPoints(s, l);
        }
        // The last barycentric coordinate takes the remaining order. Without simplex coordinates
        // base is still 1 and this changes nothing.
        factor *= std::pow(base, static_cast<double>(f));
        // A tensor coordinate has the full order p to itself: p = 2 and e = 1 contribute 2t(1 -
        // t).
        for (int l = simplexDim; l < dim; ++l) {
          const int e = static_cast<int>(exponents(c, l) + 0.5);
          factor *= static_cast<double>(binomial(p, e)) *
                    std::pow(bezierPoints(s, l), exponents(c, l)) *
                    std::pow(1.0 - bezierPoints(s, l), static_cast<double>(p - e));
        }
        v(s, c) = factor;
      }
    if (v.size1() != v.size2())
      Msg::Error("Dense matrix inversion requires square matrix, row %d, column %d, quit.",
                 v.size1(), v.size2());
    else if (!v.invert(lagToBez))
      Msg::Error("The Bezier collocation matrix of element type %d and order %d is singular.", type,
                 p);
  }
  gmshGenerateOrderedPointsLine2(p, orderedPoints1D);
  gmshGenerateOrderedPoints2(spaceData, lagrangePoints, false);
}

void bezierBasis2::_constructPyr() {
  if (spaceData.elementType() != kvMsh::TYPE_PYR)
    Msg::Error("Pyramid element is not supported for this operation.");
  const int nij = spaceData.nij(), nk = spaceData.nk();
  const bool pyr = spaceData.isPyramidalSpace();
  simplexDim = 0;
  // The pyramidal space closes in the apex: four base corners and the apex.
  numVertexCoeff = nk == 0 ? 4 : (pyr ? 5 : 8);

  fullMatrix<double> bezierPoints;
  gmshGenerateOrderedPoints2(spaceData, bezierPoints, true);
  gmshGenerateOrderedMonomials2(spaceData, exponents);
  if (bezierPoints.size1() != exponents.size1() || bezierPoints.size2() != exponents.size2() ||
      exponents.size2() != 3) {
    Msg::Error("Matrix size does not match, quit.");
    lagToBez.resize(0, 0);
  } else {
    const int n = exponents.size1();
    fullMatrix<double> v(n, n);
    const auto e = integerExponents(exponents);
    for (int s = 0; s < n; ++s) {
      const double x = bezierPoints(s, 0), y = bezierPoints(s, 1), z = bezierPoints(s, 2);
      for (int c = 0; c < n; ++c) {
        // In the pyramidal space the horizontal order grows with the third exponent: nij = 1 and e
        // = 2 give x and y factors of order 3. The plain tensor space keeps nij in every layer.
        const int m = pyr ? nij + e[c][2] : nij;
        const std::int64_t b = binomial(m, e[c][0]) * binomial(m, e[c][1]) * binomial(nk, e[c][2]);
        // The third exponent counts the layers from the base (z = 0), where the sampling
        // points put the largest layer: its factor is (1 - z)^e z^(nk - e).
        v(s, c) = static_cast<double>(b) * integerPower(x, e[c][0]) *
                  integerPower(1.0 - x, m - e[c][0]) * integerPower(y, e[c][1]) *
                  integerPower(1.0 - y, m - e[c][1]) * integerPower(1.0 - z, e[c][2]) *
                  integerPower(z, nk - e[c][2]);
      }
    }
    if (!v.invert(lagToBez))
      Msg::Error("The Bezier collocation matrix of the pyramid space (%d, %d) is singular.", nij,
                 nk);
  }
  gmshGenerateOrderedPoints2(spaceData, lagrangePoints, false);
}

namespace {

using Terms = std::vector<std::vector<bezierBasisRaiser2::_data>>;

// The terms of the products of k (2 or 3) Bernstein functions of a basis: for every sorted
// tuple of coefficient indices, the weight that turns the product into the Bernstein
// function of k times the order with the summed exponents, filed under that function's row
// (found by its key). The first d coordinates form a simplex of order orders[0]; each other
// coordinate l has the order orders[l].
void fillTerms(const std::vector<std::vector<int>>& exps, int d, const int orders[3], int k,
               const fullMatrix<double>& raisedExponents, int keyBase, Terms& terms) {
  const std::map<int, int> keys = keysOf(integerExponents(raisedExponents), keyBase);
  terms.assign(raisedExponents.size1(), {});
  const int n = static_cast<int>(exps.size());
  const int dim = n ? static_cast<int>(exps[0].size()) : 0;
  // Worked case with one tensor coordinate of order 1: the pair (0, 1) has num = 1 * 1 and den =
  // binomial(2, 1) = 2, then its two orderings double num, so weight 1 is filed under the row of
  // exponent 1.
  auto add = [&](const int* t) {
    double num = 1.0;
    std::int64_t den = 1;
    // The simplex order each factor has left, and total the same for the product. They chain the
    // binomials into multinomial coefficients, so they must shrink after each simplex coordinate.
    int complement[3] = {orders[0], orders[0], orders[0]};
    int total = k * orders[0];
    for (int l = 0; l < dim; ++l) {
      std::int64_t product = 1;
      int sum = 0;
      for (int f = 0; f < k; ++f) {
        const int e = exps[t[f]][l];
        product *= binomial(l < d ? complement[f] : orders[l], e);
        if (l < d) complement[f] -= e;
        sum += e;
      }
      num *= static_cast<double>(product);
      den *= binomial(l < d ? total : k * orders[l], sum);
      if (l < d) total -= sum;
    }
    // The number of orderings of the tuple.
    const bool firstTwo = t[0] < t[1], lastTwo = k == 3 && t[1] < t[2];
    // The indices arrive sorted, so comparing neighbours is enough: (0, 1, 2) counts 6, (0, 0, 1)
    // counts 3 and (1, 1, 1) counts 1.
    if (k == 2) {
      if (firstTwo) num *= 2;
    } else if (firstTwo && lastTwo) {
      num *= 6;
    } else if (firstTwo || lastTwo) {
      num *= 3;
    }
    std::vector<const std::vector<int>*> rows;
    for (int f = 0; f < k; ++f) rows.push_back(&exps[t[f]]);
    const auto it = keys.find(sumKey(rows, keyBase));
    if (it != keys.end())
      terms[it->second].push_back({t[0], t[1], k == 3 ? t[2] : -1, num / static_cast<double>(den)});
  };
  // Visiting a <= b <= c stores one tuple per unordered choice: 4 coefficients give 10 pairs or 20
  // triples.
  for (int a = 0; a < n; ++a)
    for (int b = a; b < n; ++b) {
      if (k == 2) {
        const int t[3] = {a, b, -1};
        add(t);
        continue;
      }
      for (int c = b; c < n; ++c) {
        const int t[3] = {a, b, c};
        add(t);
      }
    }
}

}  // namespace

void bezierBasisRaiser2::_fillRaiserData() {
  const FuncSpaceData2& space = basis->getFuncSpaceData();
  if (space.elementType() == kvMsh::TYPE_PYR) {
    _fillRaiserDataPyr();
    return;
  }
  const auto exps = integerExponents(basis->exponents);
  if (exps.empty()) return;
  const int p = space.spaceOrder();
  const int orders[3] = {p, p, p};
  fullMatrix<double> raised;
  gmshGenerateOrderedMonomials2(FuncSpaceData2(space, 2 * p), raised);
  // Summed exponents reach 2p, so base 2p + 1 keeps the keys distinct; the cubes need 3p + 1 for
  // the same reason.
  fillTerms(exps, basis->getSimplexDim(), orders, 2, raised, 2 * p + 1, squareTerms);
  gmshGenerateOrderedMonomials2(FuncSpaceData2(space, 3 * p), raised);
  fillTerms(exps, basis->getSimplexDim(), orders, 3, raised, 3 * p + 1, cubeTerms);
}

void bezierBasisRaiser2::_fillRaiserDataPyr() {
  const FuncSpaceData2& space = basis->getFuncSpaceData();
  if (space.elementType() != kvMsh::TYPE_PYR) {
    _fillRaiserData();
    return;
  }
  if (space.isPyramidalSpace()) {
    // Both tables stay empty in this case, so later products come back with size 0.
    Msg::Error("Pyramidal space is not implemented, quit.");
    return;
  }
  const auto exps = integerExponents(basis->exponents);
  if (exps.empty()) return;
  const int nij = space.nij(), nk = space.nk();
  const int orders[3] = {nij, nij, nk};
  // One base serves all three coordinates, so it follows the larger order: nij = 2 and nk = 3 give
  // base 7 for squares, whose sums reach 6.
  const int m = std::max(nij, nk);
  fullMatrix<double> raised;
  gmshGenerateOrderedMonomials2(FuncSpaceData2(space, 2 * nij, 2 * nk), raised);
  fillTerms(exps, 0, orders, 2, raised, 2 * m + 1, squareTerms);
  gmshGenerateOrderedMonomials2(FuncSpaceData2(space, 3 * nij, 3 * nk), raised);
  fillTerms(exps, 0, orders, 3, raised, 3 * m + 1, cubeTerms);
}

bool bezierBasisRaiser2::_inputsFit(int n, const char* what) const {
  // The tables hold row numbers of the basis, so a shorter vector would be read past its end.
  if (n == basis->getNumCoeff()) return true;
  Msg::Error("%s: %d coefficients given for a basis of %d.", what, n, basis->getNumCoeff());
  return false;
}

void bezierBasisRaiser2::computeCoeff(const fullVector<double>& coeffA,
                                      const fullVector<double>& coeffB,
                                      fullVector<double>& coeffSquare) const {
  // The result gets its full size, zeroed for the sums below, before the inputs are checked; a
  // rejected call therefore returns zeros. The output must not be one of the inputs, since it is
  // overwritten before they are read.
  coeffSquare.resize(static_cast<int>(squareTerms.size()), true);
  if (!_inputsFit(coeffA.size(), "Bezier product") || !_inputsFit(coeffB.size(), "Bezier product"))
    return;
  // The weights already count both orderings, which fits a square. Two different factors are
  // symmetrised and halved instead: tuple (0, 1) of weight 1 adds (a0 b1 + a1 b0) / 2. The test is
  // on addresses, so equal values in separate vectors take the longer path to the same sum.
  const bool same = &coeffA == &coeffB;
  for (std::size_t r = 0; r < squareTerms.size(); ++r)
    for (const _data& t : squareTerms[r]) {
      if (same)
        coeffSquare(r) += coeffA(t.first) * t.weight * coeffB(t.second);
      else
        coeffSquare(r) +=
            (coeffA(t.first) * coeffB(t.second) + coeffA(t.second) * coeffB(t.first)) *
            (t.weight * 0.5);
    }
}

void bezierBasisRaiser2::computeCoeff(const fullVector<double>& coeffA,
                                      const fullVector<double>& coeffB,
                                      const fullVector<double>& coeffC,
                                      fullVector<double>& coeffCubic) const {
  coeffCubic.resize(static_cast<int>(cubeTerms.size()), true);
  if (!_inputsFit(coeffA.size(), "Bezier product") ||
      !_inputsFit(coeffB.size(), "Bezier product") || !_inputsFit(coeffC.size(), "Bezier product"))
    return;
  const bool ab = &coeffA == &coeffB, bc = &coeffB == &coeffC;
  // Exactly one matching neighbour pair, as in (A, A, C) or (A, B, B), is refused and leaves
  // zeros. (A, B, A) matches neither pair and goes through the general sum.
  if (ab != bc) {
    Msg::Error("This coefficient combination is not implemented.");
    return;
  }
  for (std::size_t r = 0; r < cubeTerms.size(); ++r)
    for (const _data& t : cubeTerms[r]) {
      if (ab) {
        coeffCubic(r) += coeffA(t.first) * t.weight * coeffB(t.second) * coeffC(t.third);
      } else {
        // The six permutations replace the ordering count held in the weight, hence the division
        // by 6. For (0, 0, 1) the count is 3 and the sum holds each distinct product twice, so
        // each one enters once.
        const int i = t.first, j = t.second, k = t.third;
        const double sum = coeffA(i) * coeffB(j) * coeffC(k) + coeffA(i) * coeffB(k) * coeffC(j) +
                           coeffA(j) * coeffB(i) * coeffC(k) + coeffA(j) * coeffB(k) * coeffC(i) +
                           coeffA(k) * coeffB(i) * coeffC(j) + coeffA(k) * coeffB(j) * coeffC(i);
        coeffCubic(r) += t.weight / 6.0 * sum;
      }
    }
}
