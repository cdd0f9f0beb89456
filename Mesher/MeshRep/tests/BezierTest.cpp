// Bezier bases, coefficients, products, subdivision and the coefficient pools.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "BasisFactory2.h"
#include "ElementType.h"
#include "MeshRepTestSupport.h"
#include "bezierBasis2.h"
#include "bezierCoeff2.h"
#include "pointsGenerators2.h"

using namespace kvMsh;
using meshrep_test::MessageCatcher;

namespace {

// Value of Bernstein function c of the basis at a point of the Bezier domain.
double bernstein(const bezierBasis2* b, int c, const double* x) {
  const FuncSpaceData2& d = b->getFuncSpaceData();
  const fullMatrix<double>& e = b->exponents;
  // Exponents are stored as doubles, so adding 0.5 before the cast rounds to the nearest integer;
  // a stored 1.9999999 still gives 2 and not 1.
  auto ie = [&](int l) { return static_cast<int>(e(c, l) + 0.5); };
  if (d.elementType() == TYPE_PYR) {
    const int nij = d.nij(), nk = d.nk();
    // In the pyramidal space the horizontal degree grows with the third exponent. With nij 0 and
    // nk 2 the layers have degrees 0, 1 and 2, hence 1 + 4 + 9 = 14 functions, the count checked
    // in RefusalsAreReported.
    const int m = d.isPyramidalSpace() ? nij + ie(2) : nij;
    // The third direction runs backwards: exponent nk belongs to the base z = 0 and exponent 0 to
    // the top z = 1. At the boundaries std::pow(0, 0) is 1, which keeps the functions that do not
    // vanish there.
    return static_cast<double>(binomial(m, ie(0)) * binomial(m, ie(1)) * binomial(nk, ie(2))) *
           std::pow(x[0], ie(0)) * std::pow(1 - x[0], m - ie(0)) * std::pow(x[1], ie(1)) *
           std::pow(1 - x[1], m - ie(1)) * std::pow(1 - x[2], ie(2)) * std::pow(x[2], nk - ie(2));
  }
  const int p = d.spaceOrder(), dim = e.size2(), sd = b->getSimplexDim();
  // The multinomial coefficient is built as a product of binomials over the degree still left in
  // f. For order 2 and exponents (1, 1) on a triangle this is binomial(2, 1) * binomial(1, 1) = 2,
  // with f ending at 0.
  double factor = 1.0, base = 1.0;
  int f = p;
  for (int l = 0; l < sd; ++l) {
    factor *= static_cast<double>(binomial(f, ie(l))) * std::pow(x[l], ie(l));
    f -= ie(l);
    base -= x[l];
  }
  // After the loop, base is 1 minus the simplex coordinates and f the degree not yet used, so this
  // is the factor of the last barycentric coordinate. Without simplex directions base stays 1 and
  // the factor has no effect.
  factor *= std::pow(base, f);
  // The directions after the simplex ones are tensor directions, each with its own one-dimensional
  // Bernstein factor of full order p, as along the axis of a prism.
  for (int l = sd; l < dim; ++l)
    factor *= static_cast<double>(binomial(p, ie(l))) * std::pow(x[l], ie(l)) *
              std::pow(1 - x[l], p - ie(l));
  return factor;
}

// This sum does not go through bezierCoeff2, so the tests can use it as an independent reference.
// The vector must hold at least getNumCoeff() entries in the row order of the exponents.
double evaluate(const bezierBasis2* b, const std::vector<double>& coeff, const double* x) {
  double s = 0.0;
  for (int c = 0; c < b->getNumCoeff(); ++c) s += coeff[c] * bernstein(b, c, x);
  return s;
}

// Lagrange values at the ordered sampling points of the polynomial with these coefficients.
fullVector<double> sample(const bezierBasis2* b, const std::vector<double>& coeff) {
  fullMatrix<double> points;
  gmshGenerateOrderedPoints2(b->getFuncSpaceData(), points, true);
  fullVector<double> values(points.size1());
  for (int s = 0; s < points.size1(); ++s) {
    // Points have as many columns as the space has dimensions; the coordinates beyond them stay 0.
    double x[3] = {0, 0, 0};
    for (int c = 0; c < points.size2(); ++c) x[c] = points(s, c);
    values(s) = evaluate(b, coeff, x);
  }
  return values;
}

// The seed makes runs repeatable with one standard library, but the standard does not fix the
// output of uniform_real_distribution. Tests must therefore hold for any coefficients in this
// range, not for particular numbers.
std::vector<double> randomCoefficients(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> any(-1.0, 1.0);
  std::vector<double> c(n);
  for (double& v : c) v = any(random);
  return c;
}

// Six element types at orders 0 to 3 give 24 spaces, and the four pyramids bring the total to 28.
// Order 0, the constant, is in the list as an edge case. Tests that cannot handle a space have to
// skip it themselves.
std::vector<FuncSpaceData2> spaces() {
  std::vector<FuncSpaceData2> out;
  for (int type : {TYPE_LIN, TYPE_TRI, TYPE_QUA, TYPE_TET, TYPE_PRI, TYPE_HEX})
    for (int p = 0; p <= 3; ++p) out.emplace_back(type, p, false);
  out.emplace_back(TYPE_PYR, false, 2, 1, false);
  out.emplace_back(TYPE_PYR, false, 1, 2, false);
  out.emplace_back(TYPE_PYR, true, 0, 2, false);
  out.emplace_back(TYPE_PYR, true, 1, 1, false);
  return out;
}

}  // namespace

TEST(BezierBasis, BinomialsAndPowers) {
  EXPECT_EQ(binomial(6, 2), 15);
  EXPECT_EQ(binomial(7, 7), 1);
  EXPECT_EQ(binomial(40, 20), 137846528820LL);  // beyond 32 bits
  // The result, about 1.18e17, fits in 64 bits, but multiplying all the numerators before dividing
  // would overflow.
  EXPECT_EQ(binomial(60, 30), 118264581564861424LL);
  MessageCatcher messages;
  // An index outside 0 to n is reported and answered with 1, not with the mathematical 0, so
  // callers cannot rely on it to drop a term.
  EXPECT_EQ(binomial(3, 5), 1);
  EXPECT_EQ(binomial(3, -1), 1);
  EXPECT_EQ(messages.count("Incorrect indices: 3, 5."), 1);
  // Powers of two are exact in binary, which is why strict equality can be used here, the negative
  // exponent included.
  EXPECT_EQ(integerPower(2.0, 13), 8192.0);
  EXPECT_EQ(integerPower(2.0, -3), 0.125);
  EXPECT_EQ(integerPower(0.5, 0), 1.0);
}

TEST(BezierBasis, BasesOfEveryKind) {
  // At order 0 a single constant coefficient serves as the vertex coefficient, whatever number of
  // corners the element has.
  for (int type : {TYPE_LIN, TYPE_TRI, TYPE_QUA, TYPE_TET, TYPE_PRI, TYPE_HEX})
    EXPECT_EQ(BasisFactory2::getBezierBasis(type, 0)->getNumVertexCoeff(), 1);
  EXPECT_EQ(BasisFactory2::getBezierBasis(TYPE_HEX, 2)->getNumVertexCoeff(), 8);
  const bezierBasis2* pyr =
      BasisFactory2::getBezierBasis(FuncSpaceData2(TYPE_PYR, false, 1, 1, false));
  EXPECT_EQ(pyr->orderedPoints1D.size(), 0);
  // In this non-pyramidal space the top keeps four coefficients, like a cube, so there are 8
  // vertex coefficients and not 5.
  EXPECT_EQ(pyr->getNumVertexCoeff(), 8);
  EXPECT_EQ(BasisFactory2::getBezierBasis(TYPE_QUA, 3)->orderedPoints1D.size(), 4);
  MessageCatcher messages;
  // An unknown type still yields an object that can be queried; it has no coefficients, and the
  // failure shows only in the message.
  const bezierBasis2* unknown = BasisFactory2::getBezierBasis(FuncSpaceData2(9, 2, false));
  EXPECT_EQ(unknown->getNumCoeff(), 0);
  EXPECT_EQ(messages.count("Function space is not available for element type."), 1);
}

// Round trip: known coefficients are turned into values at the sampling points, and the
// constructor must recover them from those values. This also ties the row order of the points to
// the one the constructor expects.
TEST(BezierCoeff, BernsteinFormComesBack) {
  for (const FuncSpaceData2& d : spaces()) {
    SCOPED_TRACE(testing::Message() << "type " << d.elementType() << " order " << d.spaceOrder()
                                    << " nij " << d.nij() << " nk " << d.nk());
    const bezierBasis2* b = BasisFactory2::getBezierBasis(d);
    // A fatal check is needed here, since with zero coefficients the loops below would pass
    // without testing anything.
    ASSERT_GT(b->getNumCoeff(), 0);
    const auto coeff = randomCoefficients(b->getNumCoeff(), 3 + d.spaceOrder());
    const bezierCoeff2 bez(d, sample(b, coeff));
    ASSERT_EQ(bez.getNumCoeff(), b->getNumCoeff());
    for (int c = 0; c < b->getNumCoeff(); ++c) EXPECT_NEAR(bez(c), coeff[c], 1e-12) << c;

    // Several polynomials side by side.
    fullMatrix<double> columns(b->getNumCoeff(), 2);
    // A second, different polynomial fills the other column, so a conversion that mixed up or
    // repeated columns would be noticed.
    const auto other = randomCoefficients(b->getNumCoeff(), 99);
    const fullVector<double> v0 = sample(b, coeff), v1 = sample(b, other);
    for (int r = 0; r < b->getNumCoeff(); ++r) columns(r, 0) = v0(r), columns(r, 1) = v1(r);
    const bezierCoeff2 two(d, columns);
    for (int c = 0; c < b->getNumCoeff(); ++c) {
      EXPECT_NEAR(two(c, 0), coeff[c], 1e-12);
      EXPECT_NEAR(two(c, 1), other[c], 1e-12);
    }
  }
}

TEST(BezierCoeff, LineConversionAndCorners) {
  fullVector<double> f(3);
  f(0) = 1.0, f(1) = 5.0, f(2) = 2.0;
  const bezierCoeff2 line(FuncSpaceData2(TYPE_LIN, 2, false), f);
  EXPECT_DOUBLE_EQ(line(0), 1.0);
  EXPECT_DOUBLE_EQ(line(2), 2.0);
  // At the midpoint the quadratic is (c0 + 2 c1 + c2) / 4, and solving for c1 gives twice the
  // middle value minus the mean of the ends: 10 - 1.5 = 8.5. The end coefficients equal the end
  // values.
  EXPECT_DOUBLE_EQ(line(1), 2 * 5.0 - (1.0 + 2.0) / 2);

  // The values are mere fillers; what the helper returns is the row of each corner coefficient, in
  // vertex order.
  auto corners = [](int type, int p) {
    const bezierBasis2* b = BasisFactory2::getBezierBasis(type, p);
    fullVector<double> values(b->getNumCoeff());
    for (int i = 0; i < values.size(); ++i) values(i) = i;
    const bezierCoeff2 c(FuncSpaceData2(type, p, false), values);
    std::vector<int> rows;
    for (int k = 0; k < b->getNumVertexCoeff(); ++k) rows.push_back(c.getIdxCornerCoeff(k));
    return rows;
  };
  // Rows run through x first, then y, then z, whereas vertices go around each face, so rows 2 and
  // 3 as well as 6 and 7 trade places.
  EXPECT_EQ(corners(TYPE_HEX, 1), (std::vector<int>{0, 1, 3, 2, 4, 5, 7, 6}));
  // The bottom layer holds rows of 3, 2 and 1 coefficients, with its corners at 0, 2 and 5; the
  // next layer takes 6 to 8, and the last vertex is 9.
  EXPECT_EQ(corners(TYPE_TET, 2), (std::vector<int>{0, 2, 5, 9}));
  EXPECT_EQ(corners(TYPE_PRI, 1), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Corner coefficients are the values at the vertices.
  const bezierBasis2* b = BasisFactory2::getBezierBasis(TYPE_PRI, 2);
  const auto coeff = randomCoefficients(b->getNumCoeff(), 4);
  const bezierCoeff2 prism(FuncSpaceData2(TYPE_PRI, 2, false), sample(b, coeff));
  fullVector<double> at;
  prism.getCornerCoeffs(at);
  const double vertices[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  ASSERT_EQ(at.size(), 6);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(at(k), evaluate(b, coeff, vertices[k]), 1e-12);
}

TEST(BezierCoeff, RefusalsAreReported) {
  MessageCatcher messages;
  // Eight values match the eight nodes of tag 16, so that refusal is about the element kind. The
  // same vector is one short for the full quadrangle of order 2, which needs 9, and there the size
  // check answers.
  fullVector<double> values(8);
  const bezierCoeff2 serendipity(FuncSpaceData2(16), values);
  EXPECT_EQ(serendipity.getNumCoeff(), 0);
  EXPECT_EQ(serendipity.getPoolIndex(), -1);
  EXPECT_EQ(messages.count("Coefficient computation is not available for serendipity element."), 1);
  const bezierCoeff2 wrong(FuncSpaceData2(TYPE_QUA, 2, false), values);
  EXPECT_EQ(wrong.getNumCoeff(), 0);
  EXPECT_EQ(messages.count("Number of coefficients does not match."), 1);
  fullVector<double> line(2);
  const bezierCoeff2 segment(FuncSpaceData2(TYPE_LIN, 1, false), line);
  // The 0 returned here is the fallback that goes with the message, not a usable corner row.
  EXPECT_EQ(segment.getIdxCornerCoeff(0), 0);
  EXPECT_EQ(messages.count("This element type is not implemented for coefficient computation."), 1);
  std::vector<bezierCoeff2*> subs;
  segment.subdivide(subs);
  EXPECT_TRUE(subs.empty());
  // The pyramidal space has no subdivision.
  const FuncSpaceData2 pyramidal(TYPE_PYR, true, 0, 2, false);
  fullVector<double> values14(BasisFactory2::getBezierBasis(pyramidal)->getNumCoeff());
  const bezierCoeff2 pyr(pyramidal, values14);
  ASSERT_EQ(pyr.getNumCoeff(), 14);
  pyr.subdivide(subs);
  EXPECT_TRUE(subs.empty());
  EXPECT_EQ(messages.count("Subdivision is not available for the pyramidal space."), 1);
  fullVector<double> apex;
  pyr.getCornerCoeffs(apex);
  // Four base corners and a single apex make 5: at the top of the pyramidal space the horizontal
  // degree is nij = 0, which leaves one coefficient there.
  EXPECT_EQ(apex.size(), 5);
}

TEST(BezierRaiser, SquareAndCubeTables) {
  const bezierBasisRaiser2* line = BasisFactory2::getBezierBasis(TYPE_LIN, 1)->getRaiser();
  const auto& sq = line->getSquareTerms();
  ASSERT_EQ(sq.size(), 3u);
  // The middle coefficient of a squared line is (a0 a1 + a1 a0) / 2, so the two orders merge into
  // one term of weight 1. The -1 in third marks that a square has no third factor.
  ASSERT_EQ(sq[1].size(), 1u);
  EXPECT_EQ(sq[1][0].first, 0);
  EXPECT_EQ(sq[1][0].second, 1);
  EXPECT_EQ(sq[1][0].third, -1);
  EXPECT_EQ(sq[1][0].weight, 1.0);
  fullVector<double> a(2), result;
  a(0) = 3.0, a(1) = -2.0;
  // (3(1-x) - 2x) squared has the Bernstein coefficients 9, 3 * -2 = -6 and 4. Passing the same
  // vector twice asks for the square.
  line->computeCoeff(a, a, result);
  EXPECT_EQ(result(0), 9.0);
  EXPECT_EQ(result(1), -6.0);
  EXPECT_EQ(result(2), 4.0);
  const auto& tri = BasisFactory2::getBezierBasis(TYPE_TRI, 1)->getRaiser()->getSquareTerms();
  ASSERT_EQ(tri[1].size(), 1u);  // exponents (1, 0) of order 2
  EXPECT_EQ(tri[1][0].first, 0);
  EXPECT_EQ(tri[1][0].second, 1);
  EXPECT_EQ(tri[1][0].weight, 1.0);
}

TEST(BezierRaiser, ProductsEqualTheConversionOfSampledProducts) {
  for (const FuncSpaceData2& d : spaces()) {
    // Order 0 is left out, and so is the pyramidal space, for which the raiser has empty tables,
    // as checked at the end of this test.
    if (d.spaceOrder() == 0 || (d.elementType() == TYPE_PYR && d.isPyramidalSpace())) continue;
    SCOPED_TRACE(testing::Message() << "type " << d.elementType() << " order " << d.spaceOrder());
    const bezierBasis2* b = BasisFactory2::getBezierBasis(d);
    const int n = b->getNumCoeff();
    const auto ca = randomCoefficients(n, 1), cb = randomCoefficients(n, 2),
               cc = randomCoefficients(n, 3);
    fullVector<double> a(n), bb(n), c(n);
    for (int i = 0; i < n; ++i) a(i) = ca[i], bb(i) = cb[i], c(i) = cc[i];
    const bool pyramid = d.elementType() == TYPE_PYR;
    for (int factors : {2, 3}) {
      // Multiplying two or three polynomials multiplies the order by the same number. For pyramids
      // the horizontal and vertical orders are raised separately: nij 2 and nk 1 become 4 and 2
      // for a product of two.
      const FuncSpaceData2 raised = pyramid ? FuncSpaceData2(d, factors * d.nij(), factors * d.nk())
                                            : FuncSpaceData2(d, factors * d.spaceOrder());
      const bezierBasis2* rb = BasisFactory2::getBezierBasis(raised);
      fullMatrix<double> points;
      gmshGenerateOrderedPoints2(raised, points, true);
      fullVector<double> product(points.size1());
      // The product is formed from point values at the sampling points of the raised space,
      // without the raiser, so the two ways to the coefficients check each other.
      for (int s = 0; s < points.size1(); ++s) {
        double x[3] = {0, 0, 0};
        for (int k = 0; k < points.size2(); ++k) x[k] = points(s, k);
        product(s) =
            evaluate(b, ca, x) * evaluate(b, cb, x) * (factors == 3 ? evaluate(b, cc, x) : 1);
      }
      const bezierCoeff2 expected(raised, product);
      fullVector<double> got;
      if (factors == 2)
        b->getRaiser()->computeCoeff(a, bb, got);
      else
        b->getRaiser()->computeCoeff(a, bb, c, got);
      ASSERT_EQ(got.size(), rb->getNumCoeff());
      for (int i = 0; i < got.size(); ++i) EXPECT_NEAR(got(i), expected(i), 1e-10) << i;
    }
    // The same object twice: A^2 and A^3 by the single-product branches.
    fullVector<double> copy(a), same, different;
    b->getRaiser()->computeCoeff(a, a, same);
    b->getRaiser()->computeCoeff(a, copy, different);
    for (int i = 0; i < same.size(); ++i) EXPECT_NEAR(same(i), different(i), 1e-13);
    b->getRaiser()->computeCoeff(a, a, a, same);
    // With the copy in the middle, the first two arguments are different objects, which avoids the
    // cube branch. The results may differ by rounding, hence a tolerance and not equality.
    b->getRaiser()->computeCoeff(a, copy, a, different);
    for (int i = 0; i < same.size(); ++i) EXPECT_NEAR(same(i), different(i), 1e-13);
  }
  MessageCatcher messages;
  const bezierBasisRaiser2* r = BasisFactory2::getBezierBasis(TYPE_TRI, 2)->getRaiser();
  fullVector<double> a(6), b(6), out;
  a(0) = 1.0;
  // A repeated first factor with a different third one is a combination the raiser refuses: it
  // reports, and the entries of the output are 0.
  r->computeCoeff(a, a, b, out);
  EXPECT_EQ(messages.count("This coefficient combination is not implemented."), 1);
  for (int i = 0; i < out.size(); ++i) EXPECT_EQ(out(i), 0.0);
  // Two values are too few for the triangle of order 2, which has 6 coefficients; the raiser has
  // to notice this before it reads them.
  fullVector<double> shortVector(2);
  r->computeCoeff(shortVector, shortVector, out);
  EXPECT_EQ(messages.count("coefficients given for a basis of 6"), 1);
  EXPECT_EQ(BasisFactory2::getBezierBasis(FuncSpaceData2(TYPE_PYR, true, 1, 1, false))
                ->getRaiser()
                ->getSquareTerms()
                .size(),
            0u);
  EXPECT_EQ(messages.count("Pyramidal space is not implemented, quit."), 1);
}

namespace {

// The parent point of a local point of sub-domain s.
void toParent(int type, int s, const double* local, double* parent) {
  // The first vertex is the local origin and vertex j the end of local axis j, so the order of the
  // vertices in the tables below matters: it has to be the one in which subdivide orients its
  // pieces.
  auto affine = [&](const double v[][3], int nv) {
    for (int k = 0; k < 3; ++k) {
      parent[k] = v[0][k];
      for (int j = 1; j < nv; ++j) parent[k] += local[j - 1] * (v[j][k] - v[0][k]);
    }
  };
  const double h = 0.5;
  switch (type) {
    case TYPE_QUA:
    case TYPE_HEX:
    case TYPE_PYR:
      // Bit k of s picks the lower or upper half along direction k. Piece 5, binary 101, is upper
      // in x and z and lower in y, so the local centre (0.5, 0.5, 0.5) goes to (0.75, 0.25, 0.75).
      // For quadrangles s stays below 4 and the third coordinate remains 0.
      for (int k = 0; k < 3; ++k) parent[k] = (local[k] + ((s >> k) & 1)) * h;
      break;
    case TYPE_TRI:
    case TYPE_PRI: {
      // A prism repeats the four triangles in two layers: s % 4 is the triangle and s / 4 the
      // layer, so piece 6 is triangle 2 in the upper half.
      const int t = s % 4;
      const double tris[4][3][3] = {{{0, 0, 0}, {h, 0, 0}, {0, h, 0}},
                                    {{h, h, 0}, {h, 0, 0}, {0, h, 0}},
                                    {{h, h, 0}, {0, 1, 0}, {0, h, 0}},
                                    {{h, h, 0}, {h, 0, 0}, {1, 0, 0}}};
      affine(tris[t], 3);
      // This has to follow the affine map, which writes all three coordinates and would overwrite
      // the height with 0.
      parent[2] = type == TYPE_PRI ? (local[2] + s / 4) * h : 0.0;
      break;
    }
    case TYPE_TET: {
      const double V[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      auto mid = [&](int a, int b, double* out) {
        for (int k = 0; k < 3; ++k) out[k] = 0.5 * (V[a][k] + V[b][k]);
      };
      double m01[3], m02[3], m03[3], m12[3], m13[3], m23[3];
      mid(0, 1, m01), mid(0, 2, m02), mid(0, 3, m03), mid(1, 2, m12), mid(1, 3, m13),
          mid(2, 3, m23);
      // Pieces 0, 5, 6 and 7 each keep a corner of the parent. Pieces 1 to 4 split the octahedron
      // left in the middle, and all four share the diagonal from m12 to m03. Another diagonal
      // would also fill it but would not match the pieces of subdivide.
      const double* subs[8][4] = {{V[0], m01, m02, m03}, {m12, m01, m02, m03},
                                  {m12, m23, m02, m03},  {m12, m01, m13, m03},
                                  {m12, m23, m13, m03},  {m12, m23, m02, V[2]},
                                  {m12, m01, m13, V[1]}, {V[3], m23, m13, m03}};
      double v[4][3];
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 3; ++k) v[j][k] = subs[s][j][k];
      affine(v, 4);
      break;
    }
    // The output is left unwritten for other types; the calling test skips lines before it gets
    // here.
    default:
      break;
  }
}

}  // namespace

TEST(BezierSubdivision, PiecesReproduceTheParent) {
  for (const FuncSpaceData2& d : spaces()) {
    const int type = d.elementType();
    if (type == TYPE_LIN || (type == TYPE_PYR && d.isPyramidalSpace())) continue;
    SCOPED_TRACE(testing::Message() << "type " << type << " order " << d.spaceOrder() << " nij "
                                    << d.nij() << " nk " << d.nk());
    const bezierBasis2* b = BasisFactory2::getBezierBasis(d);
    const auto coeff = randomCoefficients(b->getNumCoeff(), 17);
    const bezierCoeff2 parent(d, sample(b, coeff));
    std::vector<bezierCoeff2*> subs;
    parent.subdivide(subs);
    // Pyramids count with the solids: they are cut into eight like a cube, which is why toParent
    // handles them in the same case.
    ASSERT_EQ(subs.size(), (type == TYPE_TRI || type == TYPE_QUA) ? 4u : 8u);
    fullMatrix<double> points;
    gmshGenerateOrderedPoints2(d, points, true);
    for (std::size_t s = 0; s < subs.size(); ++s) {
      std::vector<double> sub(b->getNumCoeff());
      for (int c = 0; c < b->getNumCoeff(); ++c) sub[c] = (*subs[s])(c);
      // A piece has the same space as its parent, and its polynomial is fixed by the values at
      // these points, so agreement at all of them means agreement over the whole piece.
      for (int q = 0; q < points.size1(); ++q) {
        double local[3] = {0, 0, 0}, at[3];
        for (int k = 0; k < points.size2(); ++k) local[k] = points(q, k);
        toParent(type, static_cast<int>(s), local, at);
        EXPECT_NEAR(evaluate(b, sub, local), evaluate(b, coeff, at), 1e-12) << "sub " << s;
      }
      // subdivide allocates the pieces and leaves them to the caller to delete.
      delete subs[s];
    }
  }
}

TEST(BezierSubdivision, TriangleOfOrderTwo) {
  const FuncSpaceData2 d(TYPE_TRI, 2, false);
  const bezierBasis2* b = BasisFactory2::getBezierBasis(d);
  const auto coeff = randomCoefficients(6, 8);
  const bezierCoeff2 parent(d, sample(b, coeff));
  // The list deliberately starts with one entry, to see what subdivide does with a list that is
  // not empty.
  std::vector<bezierCoeff2*> subs{new bezierCoeff2(parent)};
  MessageCatcher messages;
  // subdivide reports the old entry and drops it from the list without deleting it. This second
  // list keeps the pointer, so that it can be freed below.
  std::vector<bezierCoeff2*> held = subs;
  parent.subdivide(subs);
  EXPECT_EQ(messages.count("Coefficients are not empty."), 1);
  delete held[0];
  ASSERT_EQ(subs.size(), 4u);
  EXPECT_DOUBLE_EQ((*subs[0])(0), parent(0));
  // Row 2 of the first piece is its corner at (0.5, 0). Halving the edge gives the value there as
  // (c0 + 2 c1 + c2) / 4 from the three coefficients of that edge.
  EXPECT_NEAR((*subs[0])(2), (parent(0) + 2 * parent(1) + parent(2)) / 4, 1e-15);
  fullVector<double> corners;
  subs[1]->getCornerCoeffs(corners);
  // These are the corners of the central triangle, in the order that toParent uses for piece 1.
  const double at[3][3] = {{0.5, 0.5, 0}, {0.5, 0, 0}, {0, 0.5, 0}};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(corners(k), evaluate(b, coeff, at[k]), 1e-14);
  for (auto* s : subs) delete s;
}

TEST(BezierPool, BlocksAreReusedAndFollowTheStorage) {
  // The block size of 16 leaves room for the 9 values of the quadrangle stored below.
  bezierCoeff2::usePools(16, 0);
  bezierCoeffMemoryPool2* pool = bezierCoeff2::getPool(0);
  ASSERT_NE(pool, nullptr);
  const FuncSpaceData2 d(TYPE_QUA, 2, false);  // 9 coefficients
  const bezierBasis2* b = BasisFactory2::getBezierBasis(d);
  std::vector<std::unique_ptr<bezierCoeff2>> owners;
  std::vector<std::vector<double>> expected;
  // Many objects: the storage grows block by block and moves; every owner follows.
  for (int k = 0; k < 40; ++k) {
    const auto coeff = randomCoefficients(9, 100 + k);
    owners.push_back(std::make_unique<bezierCoeff2>(d, sample(b, coeff), 0));
    expected.push_back(coeff);
    ASSERT_FALSE(owners.back()->ownsValues());
  }
  EXPECT_EQ(pool->getNumUsedBlocks(), 40u);
  // The values are read back after the last object is made, so a pointer left behind by a move of
  // the storage would show up as wrong numbers.
  for (std::size_t k = 0; k < owners.size(); ++k)
    for (int c = 0; c < 9; ++c) ASSERT_NEAR((*owners[k])(c), expected[k][c], 1e-12) << k;

  // Released blocks are handed out again; the end of the search comes down with the last.
  owners.resize(3);
  EXPECT_EQ(pool->getNumUsedBlocks(), 3u);
  EXPECT_EQ(pool->getSearchEnd(), 3u);
  const double* middle = owners[1]->getDataPtr();
  // The release must come before the new object is built. In a plain assignment the right side is
  // made first, so the old block would still be taken and the new object would land elsewhere.
  owners[1].reset();
  fullVector<double> zeros(9);
  owners[1] = std::make_unique<bezierCoeff2>(d, zeros, 0);
  EXPECT_EQ(owners[1]->getDataPtr(), middle);
  owners[2].reset();
  owners[0].reset();
  // Blocks 0 and 2 are free, but block 1 is still in use, so the end can come down no further than
  // 2.
  EXPECT_EQ(pool->getSearchEnd(), 2u);
  owners[1].reset();
  // Releasing block 1 takes the end past block 0 as well, which was freed earlier while it could
  // not yet be trimmed.
  EXPECT_EQ(pool->getSearchEnd(), 0u);
  EXPECT_EQ(pool->getNumUsedBlocks(), 0u);

  // Taking the values over: the source is left inert, the block has its new owner.
  auto source = std::make_unique<bezierCoeff2>(d, zeros, 0);
  const double* block = source->getDataPtr();
  auto taker = std::make_unique<bezierCoeff2>(*source, true);
  EXPECT_EQ(taker->getDataPtr(), block);
  EXPECT_EQ(source->getPoolIndex(), -1);
  // Destroying the emptied source must not give the block back; the count of 1 below shows that it
  // now belongs to the taker.
  source.reset();
  EXPECT_EQ(pool->getNumUsedBlocks(), 1u);
  taker.reset();
  EXPECT_EQ(pool->getNumUsedBlocks(), 0u);

  // Block size changes wait for free pools; too small blocks are not written past.
  MessageCatcher messages;
  auto held = std::make_unique<bezierCoeff2>(d, zeros, 0);
  bezierCoeff2::usePools(32, 0);
  EXPECT_EQ(messages.count("Cannot change block size, quit."), 1);
  pool->freeMemory();
  EXPECT_EQ(messages.count("Cannot delete data when it is still in use."), 1);
  // The held block has to go first, since a new block size is accepted only while no block is in
  // use.
  held.reset();
  bezierCoeff2::usePools(4, 0);
  // Nine values do not fit into blocks of 4, so the object reports this and allocates for itself,
  // and the pool's used count stays at 0.
  const bezierCoeff2 big(d, sample(b, randomCoefficients(9, 5)), 0);
  EXPECT_TRUE(big.ownsValues());
  EXPECT_EQ(messages.count("own storage used"), 1);
  EXPECT_EQ(pool->getNumUsedBlocks(), 0u);
  bezierCoeff2 owned(big);
  // The object owns its values, so the request to point it at block 3 of a pool is reported.
  owned.updateDataPtr(3);
  EXPECT_EQ(messages.count("Cannot delete data."), 1);
  pool->freeMemory();
  bezierCoeff2::releasePools();
  EXPECT_EQ(bezierCoeff2::getPool(0), nullptr);
  // Without pools every object owns its values.
  const bezierCoeff2 plain(d, zeros, 1);
  EXPECT_TRUE(plain.ownsValues());
}
