// Integration rules and the robust orientation predicate.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GaussIntegration.h"
#include "MeshRepTestSupport.h"
#include "robustPredicates.h"

using namespace kvMsh;
using meshrep_test::MessageCatcher;

namespace {

// Compares numerical quadrature with closed-form integrals of monomials, and checks the sign of
// the orientation predicate where plain floating point would lose it. The exact values come from a
// line formula and a simplex formula; products of these give the quadrangle, prism and hexahedron.
// Each rule is fetched as a point count and a point array for the same order, and integrate sums
// over that pair.
double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

// Exact integrals of x^a y^b z^c over the reference elements.
double lineIntegral(int a) { return a % 2 ? 0.0 : 2.0 / (a + 1); }
double simplexIntegral(int a, int b, int c, int dim) {
  // Dirichlet integral over the unit simplex.
  const int n = dim == 2 ? a + b : a + b + c;
  // For x y on the triangle this gives 1 * 1 / 4! = 1/24. In two dimensions c is ignored.
  return factorial(a) * factorial(b) * (dim == 3 ? factorial(c) : 1.0) / factorial(n + dim);
}

double integrate(int npts, const IntPt* pts, int a, int b, int c) {
  double s = 0.0;
  // A zero exponent makes its factor 1, so coordinates that a lower-dimensional rule does not use
  // drop out of the sum.
  for (int i = 0; i < npts; ++i)
    s += std::pow(pts[i].pt[0], a) * std::pow(pts[i].pt[1], b) * std::pow(pts[i].pt[2], c) *
         pts[i].weight;
  return s;
}

}  // namespace

TEST(GaussIntegration, RulesIntegrateMonomialsExactlyToTheirOrder) {
  for (int order = 0; order <= 12; ++order) {
    SCOPED_TRACE(order);
    for (int a = 0; a <= order; ++a)
      for (int b = 0; a + b <= order; ++b)
        for (int c = 0; a + b + c <= order; ++c) {
          // The line rule sees just the powers of x; without this guard the same integral would be
          // repeated for each b and c.
          if (b == 0 && c == 0) {
            EXPECT_NEAR(integrate(getNGQLPts(order), getGQLPts(order), a, 0, 0), lineIntegral(a),
                        1e-14);
          }
          if (c == 0) {
            EXPECT_NEAR(integrate(getNGQTPts(order), getGQTPts(order), a, b, 0),
                        simplexIntegral(a, b, 0, 2), 1e-14);
            EXPECT_NEAR(integrate(getNGQQPts(order), getGQQPts(order), a, b, 0),
                        lineIntegral(a) * lineIntegral(b), 1e-13);
          }
          EXPECT_NEAR(integrate(getNGQTetPts(order), getGQTetPts(order), a, b, c),
                      simplexIntegral(a, b, c, 3), 1e-14);
          // A prism is a triangle times a line, so its exact value is the product of the two
          // integrals.
          EXPECT_NEAR(integrate(getNGQPriPts(order), getGQPriPts(order), a, b, c),
                      simplexIntegral(a, b, 0, 2) * lineIntegral(c), 1e-14);
          EXPECT_NEAR(integrate(getNGQHPts(order), getGQHPts(order), a, b, c),
                      lineIntegral(a) * lineIntegral(b) * lineIntegral(c), 1e-13);
        }
  }
  // Rules are made once and shared.
  EXPECT_EQ(getGQTetPts(5), getGQTetPts(5));
}

TEST(GaussIntegration, NegativeOrdersGiveNoPoints) {
  MessageCatcher messages;
  EXPECT_EQ(getNGQTPts(-1), 0);
  EXPECT_EQ(getGQHPts(-3), nullptr);
  EXPECT_EQ(messages.errors().size(), 2u);
}

TEST(RobustPredicates, Orient3dSignIsExact) {
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0}, d[3] = {0, 0, 1};
  // Six times the signed volume, negative for a positive MSH tetrahedron.
  EXPECT_EQ(robustPredicates::orient3d(a, b, c, d), -1.0);
  // Swapping two points reverses the orientation and so the sign.
  EXPECT_EQ(robustPredicates::orient3d(a, c, b, d), 1.0);
  // Nearly coplanar points: the floating-point determinant is lost, the exact one is not.
  const double base = 1e8;
  const double p[3] = {base, base, 0}, q[3] = {base + 1, base, 0}, r[3] = {base, base + 1, 0};
  for (int k = -3; k <= 3; ++k) {
    // The offset is far below the rounding error of products of 1e8, yet its sign alone decides
    // the side of the plane: above it (k > 0) is negative.
    const double s[3] = {base + 0.5, base + 0.5, k * 1e-300};
    const double o = robustPredicates::orient3d(p, q, r, s);
    if (k == 0) {
      EXPECT_EQ(o, 0.0);
    } else {
      EXPECT_EQ(o > 0, k < 0) << k;
      EXPECT_NE(o, 0.0);
    }
  }
  // Coplanar points in general position whose differences round.
  const double u[3] = {0.1, 0.2, 0.3}, v[3] = {0.4, 0.5, 0.6}, w[3] = {0.7, 0.8, 0.9},
               x[3] = {1.0, 1.1, 1.2};
  const double e = robustPredicates::orient3d(u, v, w, x);
  const double e2 = robustPredicates::orient3d(u, w, v, x);
  // The swap must negate the result exactly, with no tolerance; this also holds if both are zero.
  EXPECT_EQ(e, -e2);
  EXPECT_LT(std::fabs(e), 1e-15);
}
