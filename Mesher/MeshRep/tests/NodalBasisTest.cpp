// Lagrange bases of every element type: against gmsh's own shape functions and by their
// defining properties.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "BasisFactory2.h"
#include "ElementType.h"
#include "MeshRepTestSupport.h"
#include "nodalBasis.h"

using namespace kvMsh;
using meshrep_test::MessageCatcher;
using meshrep_test::NumberFile;
using meshrep_test::runScript;

namespace {

// Every known type but the serendipity pyramids above order 2, which have no interpolating
// basis (gmsh's own functions for them are not 1 at their nodes).
std::vector<int> typesWithBasis() {
  std::vector<int> types;
  // Families other than the pyramid pass at once. A pyramid passes if its serendipity value is at
  // most 1 or its order is at most 2.
  for (int t : meshrep_test::knownTypes())
    if (ElementType::getParentType(t) != TYPE_PYR || ElementType::getSerendipity(t) <= 1 ||
        ElementType::getOrder(t) <= 2)
      types.push_back(t);
  return types;
}

// Fixed random points inside the reference element of the family.
std::vector<std::array<double, 3>> samplePoints(int parent, int count) {
  // The seed depends on the family alone, so repeated calls give the same points and a failure can
  // be reproduced; a request for 3 points returns the first 3 of a request for 4.
  std::mt19937 random(20 + parent);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::array<double, 3>> points;
  // A draw that falls outside the element adds nothing and the loop draws again, which keeps the
  // points uniform in triangles, tetrahedra and prisms without any mapping.
  while (static_cast<int>(points.size()) < count) {
    double u = unit(random), v = unit(random), w = unit(random);
    switch (parent) {
      case TYPE_LIN:
        points.push_back({2 * u - 1, 0, 0});
        break;
      case TYPE_TRI:
        if (u + v <= 1) points.push_back({u, v, 0});
        break;
      case TYPE_QUA:
        points.push_back({2 * u - 1, 2 * v - 1, 0});
        break;
      case TYPE_TET:
        if (u + v + w <= 1) points.push_back({u, v, w});
        break;
      case TYPE_PRI:
        if (u + v <= 1) points.push_back({u, v, 2 * w - 1});
        break;
      case TYPE_HEX:
        points.push_back({2 * u - 1, 2 * v - 1, 2 * w - 1});
        break;
      case TYPE_PYR:
        // The apex first: the rational functions of a pyramid meet there.
        if (points.empty()) points.push_back({0, 0, 1});
        // At height w the cross-section is the square of half-width 1 - w. With w = 0.5 and u =
        // 0.9 the first coordinate is 0.8, beyond 0.5, so the draw is dropped. The apex counts as
        // one of the points: a request for 4 leaves 3 drawn ones.
        if (std::fabs(2 * u - 1) <= 1 - w && std::fabs(2 * v - 1) <= 1 - w)
          points.push_back({2 * u - 1, 2 * v - 1, w});
        break;
      default:
        // The point element lands here and gets the origin, repeated until the count is reached.
        points.push_back({0, 0, 0});
        break;
    }
  }
  return points;
}

}  // namespace

TEST(NodalBasis, EqualsGmshShapeFunctionsAndGradients) {
  MESHREP_NEEDS_PYTHON("gmsh");
  const std::string dir = freshScratch();
  const std::vector<int> types = typesWithBasis();
  int compared = 0;
  for (int parent :
       {TYPE_PNT, TYPE_LIN, TYPE_TRI, TYPE_QUA, TYPE_TET, TYPE_PRI, TYPE_HEX, TYPE_PYR}) {
    const auto points = samplePoints(parent, 4);
    const std::string file = dir + "/points" + std::to_string(parent) + ".txt";
    NumberFile out(file);
    for (const auto& p : points) {
      out << p[0] << p[1] << p[2];
      out.endl();
    }
    // The script reads the points from this file, so it is closed before the script starts.
    out.close();
    // One run serves one family, because the points are valid for a single reference element. The
    // file comes first, followed by the MSH numbers of the family's types.
    std::vector<std::string> args{file};
    for (int t : types)
      if (ElementType::getParentType(t) == parent) args.push_back(std::to_string(t));
    const auto peer = runScript("gmsh_basis.py", args);
    ASSERT_EQ(peer.exitCode, 0);
    std::istringstream in(peer.output);
    std::string line;
    // Each line holds a type number, a kind and then the values: "f" marks shape functions, "ERR"
    // a type without values, and the remaining kind is read as gradients.
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      int type;
      std::string kind;
      ls >> type >> kind;
      if (kind == "ERR") {
        // gmsh 4.8 has no basis for prisms beyond order 2.
        EXPECT_EQ(ElementType::getParentType(type), TYPE_PRI);
        EXPECT_GT(ElementType::getOrder(type), 2);
        continue;
      }
      SCOPED_TRACE(testing::Message() << "MSH type " << type << " " << kind);
      const nodalBasis* basis = BasisFactory2::getNodalBasis(type);
      ASSERT_NE(basis, nullptr);
      const int n = basis->getNumShapeFunctions();
      ASSERT_EQ(n, ElementType::getNumVertices(type));
      std::vector<double> expected;
      double v;
      while (ls >> v) expected.push_back(v);
      // gmsh evaluates its monomial bases in double precision throughout: from order 5 on
      // its own values stray from the exact shape functions by up to 1e-11 (order 5) and
      // 1e-10 (hexahedra of order 6, measured against products of 1-D Lagrange
      // polynomials), ours being closer (see ExactForTensorTypes).
      const int order = ElementType::getOrder(type);
      const double tol = order <= 4 ? 1e-12 : (order == 5 ? 5e-11 : 1e-9);
      if (kind == "f") {
        // The values are grouped by point, with the n functions of one point side by side. For n =
        // 4, function 2 at point 1 is entry 1 * 4 + 2 = 6.
        ASSERT_EQ(expected.size(), points.size() * n);
        std::vector<double> sf(n);
        for (std::size_t k = 0; k < points.size(); ++k) {
          basis->f(points[k][0], points[k][1], points[k][2], sf.data());
          for (int i = 0; i < n; ++i) {
            const double e = expected[k * n + i];
            // The tolerance is absolute for values up to 1 and relative above: an expected value
            // of 50 at order 4 may differ by 5e-11.
            EXPECT_NEAR(sf[i], e, tol * std::max(1.0, std::fabs(e)));
          }
        }
      } else {
        ASSERT_EQ(expected.size(), points.size() * n * 3);
        std::vector<double> g(3 * n);
        // df writes rows of three doubles; the cast lets it fill the flat vector, where component
        // c of function i is at 3 * i + c.
        auto* grads = reinterpret_cast<double(*)[3]>(g.data());
        for (std::size_t k = 0; k < points.size(); ++k) {
          basis->df(points[k][0], points[k][1], points[k][2], grads);
          for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c) {
              const double e = expected[(k * n + i) * 3 + c];
              EXPECT_NEAR(grads[i][c], e, tol * std::max(1.0, std::fabs(e)));
            }
        }
        // Counted in the gradient branch only, so a type with both of its lines adds one, and an
        // "ERR" line adds none.
        ++compared;
      }
    }
  }
  // If the script printed nothing, the loop above would check nothing and still pass. This bound
  // catches that, while leaving room for 8 types without gradients.
  EXPECT_GE(compared, static_cast<int>(types.size()) - 8);
}

TEST(NodalBasis, InterpolatesAndReproducesLinearFields) {
  for (int type : typesWithBasis()) {
    SCOPED_TRACE(testing::Message() << "MSH type " << type);
    const nodalBasis* basis = BasisFactory2::getNodalBasis(type);
    ASSERT_NE(basis, nullptr);
    const int n = basis->getNumShapeFunctions();
    const fullMatrix<double>& nodes = basis->points;
    ASSERT_EQ(nodes.size1(), n);
    std::vector<double> sf(n), g(3 * n);
    auto* grads = reinterpret_cast<double(*)[3]>(g.data());
    // The node matrix can have fewer than three columns for lines and faces; a missing coordinate
    // reads as 0, so the calls below can always pass three.
    auto coord = [&](int i, int c) { return c < nodes.size2() ? nodes(i, c) : 0.0; };
    // N_i(x_j) = delta_ij.
    for (int j = 0; j < n; ++j) {
      basis->f(coord(j, 0), coord(j, 1), coord(j, 2), sf.data());
      for (int i = 0; i < n; ++i) ASSERT_NEAR(sf[i], i == j ? 1.0 : 0.0, 1e-10) << i << " " << j;
    }
    // Partition of unity, zero-sum gradients, linear fields come back exactly (from order
    // 1 on; order 0 holds the constants only).
    const bool linear = basis->order >= 1;
    for (const auto& p : samplePoints(basis->parentType, 3)) {
      basis->f(p[0], p[1], p[2], sf.data());
      basis->df(p[0], p[1], p[2], grads);
      double sum = 0.0, gsum[3] = {0, 0, 0}, field = 0.0, dfield[3] = {0, 0, 0};
      for (int i = 0; i < n; ++i) {
        sum += sf[i];
        // A linear field with a different slope along each axis, so that swapped axes or a wrong
        // sign change the result. Interpolating its nodal values must give the field itself: at
        // (0.5, 0.25) on a triangle that is 1.5 + 1 - 0.75 = 1.75.
        const double fi = 1.5 + 2.0 * coord(i, 0) - 3.0 * coord(i, 1) + 0.5 * coord(i, 2);
        field += sf[i] * fi;
        for (int c = 0; c < 3; ++c) {
          gsum[c] += grads[i][c];
          dfield[c] += grads[i][c] * fi;
        }
      }
      const int dim = basis->dimension;
      EXPECT_NEAR(sum, 1.0, 1e-11);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(gsum[c], 0.0, 1e-10);
      // The sum and the gradient sum are checked before this exit, so order 0 is held to them too.
      if (!linear) continue;
      EXPECT_NEAR(field,
                  1.5 + 2.0 * p[0] - 3.0 * (dim >= 2 ? p[1] : 0) + 0.5 * (dim >= 3 ? p[2] : 0),
                  1e-11);
      const double slope[3] = {2.0, -3.0, 0.5};
      // Only the axes that the element has are compared; along the others the nodal field does not
      // vary.
      for (int c = 0; c < dim; ++c) EXPECT_NEAR(dfield[c], slope[c], 1e-10);
    }
  }
}

TEST(NodalBasis, ExactForTensorTypes) {
  // Complete quadrangles and hexahedra: products of 1-D Lagrange polynomials on the
  // equidistant nodes.
  for (int type : {10, 36, 37, 38, 47, 12, 92, 93, 94, 95}) {
    SCOPED_TRACE(testing::Message() << "MSH type " << type);
    const nodalBasis* basis = BasisFactory2::getNodalBasis(type);
    const int p = basis->order, n = basis->getNumShapeFunctions(), dim = basis->dimension;
    // The factor for node m is the distance of x from that node over the distance between nodes k
    // and m. For p = 2, k = 1, x = 0.5 the factors are 1.5 and 0.5, giving 0.75, which is 1 - x *
    // x.
    auto lagrange = [p](int k, double x) {
      double r = 1.0;
      for (int m = 0; m <= p; ++m)
        if (m != k) r *= (x - (-1.0 + 2.0 * m / p)) / ((2.0 * (k - m)) / p);
      return r;
    };
    std::vector<double> sf(n);
    for (const auto& x : samplePoints(basis->parentType, 4)) {
      basis->f(x[0], x[1], x[2], sf.data());
      for (int i = 0; i < n; ++i) {
        double exact = 1.0;
        // The index along each axis is recovered from the node's coordinate, so the test does not
        // depend on the node numbering: 0.5 at order 4 gives 1.5 * 4 / 2 = 3. Rounding instead of
        // truncating absorbs noise in the coordinate.
        for (int c = 0; c < dim; ++c)
          exact *=
              lagrange(static_cast<int>(std::lround((basis->points(i, c) + 1.0) * p / 2.0)), x[c]);
        EXPECT_NEAR(sf[i], exact, 1e-12);
      }
    }
  }
}

TEST(NodalBasis, UnknownTypesAndHighSerendipityPyramidsHaveNone) {
  MessageCatcher messages;
  EXPECT_EQ(BasisFactory2::getNodalBasis(138), nullptr);
  // The second call must report again: a failed lookup is not remembered silently.
  EXPECT_EQ(BasisFactory2::getNodalBasis(138), nullptr);
  EXPECT_EQ(messages.count("Unknown element type: 138"), 2);
  for (int type : {125, 126, 127, 128}) {
    EXPECT_EQ(BasisFactory2::getNodalBasis(type), nullptr);
    // The catcher gathers messages over the whole test, but the type number in the text keeps the
    // four counts apart.
    EXPECT_EQ(messages.count("No pyramidal basis for element type " + std::to_string(type) + "."),
              1);
  }
  // The pyramids of every order and the serendipity one of order 2 have their basis.
  for (int type : {132, 7, 14, 19, 118, 119, 120, 121}) {
    const nodalBasis* basis = BasisFactory2::getNodalBasis(type);
    ASSERT_NE(basis, nullptr) << type;
    EXPECT_EQ(basis->getNumShapeFunctions(), ElementType::getNumVertices(type)) << type;
  }
  EXPECT_EQ(messages.count("Unknown element type: 14"), 0);
}
