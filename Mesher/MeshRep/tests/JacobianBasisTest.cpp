// Gradient and Jacobian bases: reference and ideal gradients, the Jacobian determinant of
// one and of many elements, its gradients, and the Jacobians of curved elements against
// gmsh's.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "BasisFactory2.h"
#include "ElementType.h"
#include "GradientBasis2.h"
#include "JacobianBasis2.h"
#include "MeshRepTestSupport.h"
#include "bezierCoeff2.h"
#include "nodalBasis.h"
#include "pointsGenerators2.h"

using namespace kvMsh;
using meshrep_test::MessageCatcher;
using meshrep_test::NumberFile;
using meshrep_test::parseRows;
using meshrep_test::runScript;

namespace {

// Checks the chain from nodal basis to gradient basis to Jacobian basis, first on shapes with
// known answers, then against finite differences and against gmsh. Most tests make a node matrix
// with nodeMatrix or mappedNodes, take the shape function gradients at the sampling points from
// the gradient basis, and hand both to the Jacobian basis. For gmsh, the nodes and the same
// sampling points go through a text file to a script, whose output rows are matched by position,
// so the order of the points has to agree on both sides.
const double kS3 = std::sqrt(3.0);

// A node matrix from a list of points.
fullMatrix<double> nodeMatrix(const std::vector<std::vector<double>>& points) {
  // Points with fewer than three coordinates are padded with zeros.
  fullMatrix<double> m(static_cast<int>(points.size()), 3);
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t c = 0; c < 3; ++c)
      m(static_cast<int>(i), static_cast<int>(c)) = c < points[i].size() ? points[i][c] : 0;
  return m;
}

// The reference nodes of a type, mapped by f.
template <class F>
fullMatrix<double> mappedNodes(int type, F f) {
  // The type needs a nodal basis, as the pointer is used at once; callers looping over doubtful
  // types test for null first. Rows of the result keep the basis's own node order, which the
  // Jacobian routines rely on.
  const nodalBasis* basis = BasisFactory2::getNodalBasis(type);
  const fullMatrix<double>& ref = basis->points;
  fullMatrix<double> m(ref.size1(), 3);
  for (int i = 0; i < ref.size1(); ++i) {
    // Reference points of lines and surfaces may have fewer than three columns, so f receives zero
    // for the missing ones.
    double u[3] = {0, 0, 0};
    for (int c = 0; c < ref.size2(); ++c) u[c] = ref(i, c);
    const std::array<double, 3> x = f(u[0], u[1], u[2]);
    for (int c = 0; c < 3; ++c) m(i, c) = x[c];
  }
  return m;
}

// Returns one determinant per sampling point of the type's Jacobian basis. The ideal flag has to
// agree with the matrices passed: the ideal gradients go with true, the reference ones with false.
std::vector<double> jacobianOf(int type, const fullMatrix<double>& nodes, bool scaling,
                               bool ideal = false) {
  const JacobianBasis2* jac = BasisFactory2::getJacobianBasis(type);
  const GradientBasis2* g = jac->getGradientBasis();
  fullVector<double> out(jac->getNumJacNodes());
  if (ideal)
    jac->getJacobianGeneral(jac->getNumJacNodes(), g->gradShapeIdealMatX, g->gradShapeIdealMatY,
                            g->gradShapeIdealMatZ, nodes, true, scaling, out);
  else
    jac->getJacobianGeneral(jac->getNumJacNodes(), g->gradShapeMatX, g->gradShapeMatY,
                            g->gradShapeMatZ, nodes, false, scaling, out);
  // Copied out because the vector's storage ends with this function.
  return std::vector<double>(out.getDataPtr(), out.getDataPtr() + out.size());
}

// Writes one element and the sampling points of its Jacobian basis for gmsh_jacobians.py.
void writeJacobianInput(const std::string& file, int type, const fullMatrix<double>& nodes) {
  // The points are generated from the gradient basis's function space, so line i of the output
  // belongs to row i of the gradient matrices.
  const GradientBasis2* g = BasisFactory2::getJacobianBasis(type)->getGradientBasis();
  fullMatrix<double> points;
  gmshGenerateOrderedPoints2(g->getFuncSpace(), points, false);
  NumberFile out(file);
  // The header gives the type and both counts, so the reader knows how many lines are nodes and
  // how many are points.
  out << type << nodes.size1() << points.size1();
  out.endl();
  for (int i = 0; i < nodes.size1(); ++i) {
    out << nodes(i, 0) << nodes(i, 1) << nodes(i, 2);
    out.endl();
  }
  for (int i = 0; i < points.size1(); ++i) {
    for (int c = 0; c < 3; ++c) out << (c < points.size2() ? points(i, c) : 0.0);
    out.endl();
  }
  // Closed here so that the content is complete before the script opens it.
  out.close();
}

}  // namespace

TEST(GradientBasis, ReferenceAndIdealGradients) {
  const GradientBasis2* tri = BasisFactory2::getGradientBasis(2);
  // One column per node and one row per sampling point. The linear shape functions 1 - u - v, u
  // and v have constant gradients, so every row has the same values.
  ASSERT_EQ(tri->gradShapeMatX.size2(), 3);
  for (int i = 0; i < tri->gradShapeMatX.size1(); ++i) {
    // The ideal y derivative is (2 v - u) / sqrt(3), taken entry by entry from the two rows before
    // it: node 0 gives (-2 + 1) / sqrt(3) = -1 / sqrt(3), and node 2 gives 2 / sqrt(3).
    const double u[3] = {-1, 1, 0}, v[3] = {-1, 0, 1}, iv[3] = {-1 / kS3, -1 / kS3, 2 / kS3};
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(tri->gradShapeMatX(i, j), u[j], 1e-15);
      EXPECT_NEAR(tri->gradShapeMatY(i, j), v[j], 1e-15);
      EXPECT_EQ(tri->gradShapeMatZ(i, j), 0.0);
      EXPECT_NEAR(tri->gradShapeIdealMatX(i, j), u[j], 1e-15);
      EXPECT_NEAR(tri->gradShapeIdealMatY(i, j), iv[j], 1e-15);
    }
  }
  const GradientBasis2* quad = BasisFactory2::getGradientBasis(3);
  for (int i = 0; i < quad->gradShapeMatX.size1(); ++i)
    for (int j = 0; j < 4; ++j) {
      // The reference quadrangle has sides of length 2 and the ideal one sides of length 1, so
      // derivatives double.
      EXPECT_EQ(quad->gradShapeIdealMatX(i, j), 2 * quad->gradShapeMatX(i, j));
      EXPECT_EQ(quad->gradShapeIdealMatY(i, j), 2 * quad->gradShapeMatY(i, j));
      EXPECT_EQ(quad->gradShapeIdealMatZ(i, j), 0.0);
    }
  const GradientBasis2* tet = BasisFactory2::getGradientBasis(4);
  // Derivatives of the linear tetrahedron's shape functions by w and by u. The expected ideal z
  // derivative combines them with the y derivative that is already ideal, not with the reference
  // one. The factor on w, 1.2247, is the inverse of sqrt(2/3), the height of a regular tetrahedron
  // with unit edges.
  const double w[4] = {-1, 0, 0, 1}, u[4] = {-1, 1, 0, 0};
  for (int j = 0; j < 4; ++j)
    EXPECT_DOUBLE_EQ(tet->gradShapeIdealMatZ(0, j),
                     1.224744871391589 * w[j] - 0.6123724356957946 * u[j] -
                         0.35355339059327373 * tet->gradShapeIdealMatY(0, j));

  fullVector<double> dx(2), dy(2), dz(2);
  dx(0) = 3.0;
  dx(1) = -6.0;
  dz(0) = 5.0;
  GradientBasis2::mapFromIdealElement(TYPE_LIN, dx, dy, dz);
  // For a line the y entries become -dx / sqrt(3), so 3 gives -3 / sqrt(3) and -6 gives 6 /
  // sqrt(3), while x and z keep their values.
  EXPECT_DOUBLE_EQ(dy(0), -3.0 / kS3);
  EXPECT_DOUBLE_EQ(dy(1), 6.0 / kS3);
  EXPECT_EQ(dx(0), 3.0);
  EXPECT_EQ(dz(0), 5.0);
}

TEST(GradientBasis, GradientsFromNodes) {
  // Nodes at their own reference coordinates give the identity.
  for (int type : {9, 10, 11, 17, 13}) {
    SCOPED_TRACE(type);
    const GradientBasis2* g = BasisFactory2::getGradientBasis(type);
    const fullMatrix<double> nodes = mappedNodes(type, [](double u, double v, double w) {
      return std::array<double, 3>{u, v, w};
    });
    // Each row holds nine numbers, the derivatives of x, y, z by u, then by v, then by w.
    fullMatrix<double> all(g->getNumSamplingPoints(), 9);
    g->getAllGradientsFromNodes(nodes, all);
    const bool volume = ElementType::getDimension(type) == 3;
    for (int i = 0; i < all.size1(); ++i)
      for (int c = 0; c < 9; ++c) {
        // Columns 0, 4 and 8 are the diagonal. On a surface nothing depends on w, so column 8 is
        // zero there.
        const double expected = (c == 0 || c == 4 || (c == 8 && volume)) ? 1.0 : 0.0;
        EXPECT_NEAR(all(i, c), expected, 1e-12) << i << " " << c;
      }
  }
  // Only the given output is computed.
  const GradientBasis2* g = BasisFactory2::getGradientBasis(10);
  const fullMatrix<double> nodes = mappedNodes(10, [](double u, double v, double) {
    return std::array<double, 3>{u + v * v, 2 * v, u * v};
  });
  fullMatrix<double> dv(g->getNumSamplingPoints(), 3), untouched(g->getNumSamplingPoints(), 3);
  untouched.setAll(42.0);
  // Null outputs are allowed and skipped.
  g->getGradientsFromNodes(nodes, nullptr, &dv, nullptr);
  // The mapping has y = 2 v, so this derivative is 2 at every point although x and z are curved.
  for (int i = 0; i < dv.size1(); ++i) EXPECT_NEAR(dv(i, 1), 2.0, 1e-12);
  EXPECT_EQ(untouched(0, 0), 42.0);
}

TEST(GradientBasis, IdealElementsHaveTheIdentityAsIdealJacobian) {
  // All four shapes have unit edges: equilateral triangle, regular tetrahedron, cube and square.
  // Measured against itself, an ideal element must have the identity as its gradient.
  const std::vector<std::pair<int, std::vector<std::vector<double>>>> ideal{
      {2, {{0, 0, 0}, {1, 0, 0}, {0.5, kS3 / 2, 0}}},
      {4, {{0, 0, 0}, {1, 0, 0}, {0.5, kS3 / 2, 0}, {0.5, kS3 / 6, std::sqrt(2.0 / 3.0)}}},
      {5, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
      {3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
  };
  for (const auto& [type, points] : ideal) {
    SCOPED_TRACE(type);
    const GradientBasis2* g = BasisFactory2::getGradientBasis(type);
    fullMatrix<double> all(g->getNumSamplingPoints(), 9);
    g->getAllIdealGradientsFromNodes(nodeMatrix(points), all);
    // Surfaces are checked in their first two directions, columns 0 to 5; the third direction is
    // not looked at.
    const int dim = ElementType::getDimension(type);
    for (int i = 0; i < all.size1(); ++i)
      for (int r = 0; r < dim; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(all(i, 3 * r + c), r == c ? 1.0 : 0.0, 1e-15);
  }
}

TEST(JacobianBasis, OrdersAndSpaces) {
  MessageCatcher messages;
  // The first argument is the element family, not the MSH type: 3 is the triangle, 4 the
  // quadrangle, 8 the hexahedron. A triangle of order p multiplies two gradients of order p - 1,
  // giving 2 * (1 - 1) = 0. Tensor shapes lose one order in one direction alone, giving 2 * 1 - 1
  // = 1 for the quadrangle and 3 * 2 - 1 = 5 for the hexahedron.
  EXPECT_EQ(JacobianBasis2::jacobianOrder(3, 1), 0);
  EXPECT_EQ(JacobianBasis2::jacobianOrder(4, 1), 1);
  EXPECT_EQ(JacobianBasis2::jacobianOrder(8, 2), 5);
  EXPECT_EQ(messages.total(), 0);
  // MSH type 9 is not a family number, so it is reported and the order falls back to 0.
  EXPECT_EQ(JacobianBasis2::jacobianOrder(9, 1), 0);
  EXPECT_EQ(messages.count("Unknown element type 9."), 1);
  const FuncSpaceData2 tri = JacobianBasis2::jacobianMatrixSpace(3, 2);
  EXPECT_EQ(tri.elementType(), 3);
  EXPECT_EQ(tri.spaceOrder(), 1);
  // Pyramids are reported too, yet the result is still a usable descriptor of order 1.
  EXPECT_EQ(JacobianBasis2::jacobianMatrixSpace(6, 2).spaceOrder(), 1);
  EXPECT_EQ(messages.count("Jacobian space is not yet implemented for pyramid elements."), 1);
  // An unknown family yields the type of a default-constructed descriptor.
  EXPECT_EQ(JacobianBasis2::jacobianMatrixSpace(0, 2).elementType(), -1);

  // Sampling points of the display types.
  const std::vector<std::pair<int, int>> counts{{15, 1}, {1, 1},   {8, 2},   {2, 1},
                                                {9, 6},  {3, 4},   {16, 16}, {10, 16},
                                                {4, 1},  {11, 20}, {5, 27},  {17, 216}};
  // The counts follow from the Jacobian's order, not from the number of nodes. Type 17, a
  // hexahedron of order 2, has Jacobian order 5 and so 6 * 6 * 6 = 216 points; types 10 and 16
  // share 16 points although they differ in nodes.
  for (const auto& [type, n] : counts) {
    const JacobianBasis2* jac = BasisFactory2::getJacobianBasis(type);
    EXPECT_EQ(jac->getNumJacNodes(), n) << type;
    EXPECT_EQ(jac->getGradientBasis()->getNumSamplingPoints(), n) << type;
    EXPECT_EQ(jac->getNumMapNodes(), ElementType::getNumVertices(type)) << type;
  }
}

TEST(JacobianBasis, StraightElements) {
  MessageCatcher messages;
  const std::vector<std::vector<double>> tet{
      {0.1, 0.2, 0}, {2, 0.1, 0}, {0.3, 1.5, 0.2}, {0, 0.4, 3}};
  const fullMatrix<double> t = nodeMatrix(tet);
  // The triple product of the three edges leaving corner 0, worked out by hand as a reference. A
  // straight tetrahedron has a constant determinant, so the single sampling point is enough.
  const double det = [&] {
    double a[3], b[3], c[3];
    for (int k = 0; k < 3; ++k) {
      a[k] = tet[1][k] - tet[0][k];
      b[k] = tet[2][k] - tet[0][k];
      c[k] = tet[3][k] - tet[0][k];
    }
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
  }();
  EXPECT_NEAR(jacobianOf(4, t, false)[0], det, 1e-14);
  // Scaling divides by the size of the straight element, which leaves 1 for this one whatever its
  // dimensions.
  EXPECT_NEAR(jacobianOf(4, t, true)[0], 1.0, 1e-14);
  // Exchanging corners 1 and 2 turns the element inside out; scaling keeps the sign, hence -1.
  const fullMatrix<double> inverted = nodeMatrix({tet[0], tet[2], tet[1], tet[3]});
  EXPECT_NEAR(jacobianOf(4, inverted, true)[0], -1.0, 1e-14);

  const fullMatrix<double> tri = nodeMatrix({{0, 0, 0}, {2, 0, 0}, {0.5, 1.5, 0}});
  // The cross product of the edges (2, 0) and (0.5, 1.5) is 2 * 1.5 = 3, twice the area.
  EXPECT_NEAR(jacobianOf(2, tri, false)[0], 3.0, 1e-14);
  EXPECT_NEAR(jacobianOf(2, tri, true)[0], 1.0, 1e-14);

  const fullMatrix<double> line = nodeMatrix({{1, 0, 0}, {4, 0, 0}});
  EXPECT_NEAR(jacobianOf(1, line, true)[0], 1.0, 1e-14);
  const JacobianBasis2* lj = BasisFactory2::getJacobianBasis(1);
  fullMatrix<double> normals(2, 3);
  // The return value is half the length, 3 / 2, because the reference line runs from -1 to 1.
  EXPECT_NEAR(lj->getPrimNormals1D(line, normals), 1.5, 1e-15);
  // The line direction and its two normals form a right-handed frame, here x, -y, -z, which makes
  // the determinant of a line positive. The line along z below gives z, y, -x by the same rule.
  EXPECT_EQ(normals(0, 1), -1.0);
  EXPECT_EQ(normals(1, 2), -1.0);
  EXPECT_NEAR(lj->getPrimNormals1D(nodeMatrix({{0, 0, 0}, {0, 0, 2}}), normals), 1.0, 1e-15);
  EXPECT_EQ(normals(0, 1), 1.0);
  EXPECT_EQ(normals(1, 0), -1.0);

  // Degenerate straight elements with scaling give zeros (also in 3-D).
  EXPECT_EQ(jacobianOf(1, nodeMatrix({{1, 1, 1}, {1, 1, 1}}), true)[0], 0.0);
  EXPECT_EQ(jacobianOf(2, nodeMatrix({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), true)[0], 0.0);
  const fullMatrix<double> flat = nodeMatrix({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  // All four corners lie in z = 0, so the size to divide by is zero and the result has to be set
  // without the division.
  EXPECT_EQ(jacobianOf(4, flat, true)[0], 0.0);
  const auto flatHex = jacobianOf(
      5,
      nodeMatrix(
          {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
      true);
  for (double v : flatHex) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(messages.total(), 0);
}

TEST(JacobianBasis, ManyElementsAtOnce) {
  const JacobianBasis2* lj = BasisFactory2::getJacobianBasis(1);
  const GradientBasis2* g = lj->getGradientBasis();
  // One column per element and one row per node. Just the nonzero coordinates are assigned, so the
  // rest rely on the matrices starting at zero.
  fullMatrix<double> x(2, 3), y(2, 3), z(2, 3), out;
  x(0, 0) = 0, x(1, 0) = 2;                            // line along x, length 2
  x(0, 1) = 1, x(1, 1) = 1, y(0, 1) = 1, y(1, 1) = 1;  // zero length
  z(0, 2) = 1, z(1, 2) = 4;                            // along z, length 3
  lj->getJacobianGeneral(1, g->gradShapeMatX, g->gradShapeMatY, g->gradShapeMatZ, x, y, z, false,
                         true, out);
  // The result matrix was passed in empty; the call gives it one column per element.
  ASSERT_EQ(out.size2(), 3);
  EXPECT_NEAR(out(0, 0), 1.0, 1e-15);
  // The zero-length line sits between two valid ones, so its special case must not disturb the
  // neighbouring columns.
  EXPECT_EQ(out(0, 1), 0.0);
  EXPECT_NEAR(out(0, 2), 1.0, 1e-15);

  // Curved tetrahedra: the matrix form equals the one-element form column by column.
  const JacobianBasis2* tj = BasisFactory2::getJacobianBasis(11);
  const GradientBasis2* tg = tj->getGradientBasis();
  const int nMap = tj->getNumMapNodes(), nJac = tj->getNumJacNodes();
  fullMatrix<double> nx(nMap, 2), ny(nMap, 2), nz(nMap, 2);
  std::vector<fullMatrix<double>> single;
  for (int e = 0; e < 2; ++e) {
    // The stretch differs, 1 and 2, so that columns mixed up between the elements would show in
    // the comparison.
    const double s = 1.0 + e;
    single.push_back(mappedNodes(11, [s](double u, double v, double w) {
      return std::array<double, 3>{s * u + 0.1 * v * w, v + 0.2 * u * u, w - 0.1 * u * v};
    }));
    for (int i = 0; i < nMap; ++i) {
      nx(i, e) = single[e](i, 0);
      ny(i, e) = single[e](i, 1);
      nz(i, e) = single[e](i, 2);
    }
  }
  tj->getJacobianGeneral(nJac, tg->gradShapeMatX, tg->gradShapeMatY, tg->gradShapeMatZ, nx, ny, nz,
                         false, true, out);
  for (int e = 0; e < 2; ++e) {
    const auto one = jacobianOf(11, single[e], true);
    for (int i = 0; i < nJac; ++i) EXPECT_NEAR(out(i, e), one[i], 1e-14);
  }
}

TEST(JacobianBasis, SignedJacobianGradientsMatchFiniteDifferences) {
  // One type for each dimension: 3, 2 and 1.
  for (int type : {11, 9, 8}) {
    SCOPED_TRACE(type);
    const JacobianBasis2* jac = BasisFactory2::getJacobianBasis(type);
    const GradientBasis2* g = jac->getGradientBasis();
    fullMatrix<double> nodes = mappedNodes(type, [](double u, double v, double w) {
      return std::array<double, 3>{u + 0.1 * v * v, v + 0.15 * u * w + 0.05 * u, w + 0.2 * u * v};
    });
    const int nMap = nodes.size1(), nJac = jac->getNumJacNodes();
    // A line fills both rows with normals and a surface needs one; for volumes neither call runs
    // and the matrix is passed on as it is.
    fullMatrix<double> normals(2, 3);
    if (jac->getDim() == 1) jac->getPrimNormals1D(nodes, normals);
    if (jac->getDim() == 2) jac->getPrimNormal2D(nodes, normals);
    fullMatrix<double> jdj;
    jac->getSignedJacAndGradientsGeneral(nJac, g->gradShapeMatX, g->gradShapeMatY, g->gradShapeMatZ,
                                         nodes, normals, jdj);
    // The columns are all x derivatives, then all y, then all z, with the determinant itself last.
    // Type 9 has 6 nodes and so 19 columns.
    ASSERT_EQ(jdj.size2(), 3 * nMap + 1);
    // J with the normals held fixed, as the gradients assume.
    auto value = [&](const fullMatrix<double>& n, int i) {
      fullVector<double> out(nJac);
      // Passing the normals keeps them from being recomputed for the shifted nodes; otherwise the
      // difference would include the turning of the normal, which the gradients leave out.
      jac->getJacobianGeneral(nJac, g->gradShapeMatX, g->gradShapeMatY, g->gradShapeMatZ, n, false,
                              false, out, &normals);
      return out(i);
    };
    // With fixed normals the determinant is linear in any single node coordinate, so a central
    // difference has no truncation error. What remains is rounding, about 1e-16 / 1e-6 = 1e-10,
    // well inside the tolerance of 1e-7.
    const double h = 1e-6;
    for (int i = 0; i < nJac; ++i) {
      EXPECT_NEAR(jdj(i, 3 * nMap), value(nodes, i), 1e-13);
      for (int k = 0; k < nMap; ++k)
        for (int x = 0; x < 3; ++x) {
          fullMatrix<double> plus = nodes, minus = nodes;
          plus(k, x) += h;
          minus(k, x) -= h;
          const double fd = (value(plus, i) - value(minus, i)) / (2 * h);
          // For type 9, the derivative by y of node 2 is in column 1 * 6 + 2 = 8.
          EXPECT_NEAR(jdj(i, x * nMap + k), fd, 1e-7);
        }
    }
  }
}

TEST(JacobianBasis, MetricOfAStraightTriangle) {
  const JacobianBasis2* jac = BasisFactory2::getJacobianBasis(9);
  // A linear mapping, so the six nodes describe a straight triangle.
  const fullMatrix<double> nodes = mappedNodes(9, [](double u, double v, double) {
    return std::array<double, 3>{2 * u + v, 0.5 * u + 1.5 * v, 0};
  });
  fullVector<double> lambda;
  fullMatrix<double> grad;
  // The same nodes serve as both arguments, so the element is measured against itself and the
  // expected value is 1 at each point.
  jac->getMetricMinAndGradients(nodes, nodes, lambda, grad);
  ASSERT_EQ(lambda.size(), jac->getNumJacNodes());
  for (int l = 0; l < lambda.size(); ++l) EXPECT_NEAR(lambda(l), 1.0, 1e-12);
  // Two derivatives per node, 2 * 6 = 12 columns here.
  EXPECT_EQ(grad.size2(), 2 * jac->getNumMapNodes());
}

TEST(JacobianBasis, CurvedElementsEqualGmshJacobians) {
  MESHREP_NEEDS_PYTHON("gmsh");
  const std::string dir = freshScratch();
  // Surfaces are curved in 3-D, volumes distorted.
  auto surface = [](double u, double v, double) {
    return std::array<double, 3>{u + 0.1 * v * v, 0.9 * v + 0.05 * u * v, 0.3 * u * u + 0.2 * v};
  };
  auto volume = [](double u, double v, double w) {
    return std::array<double, 3>{u + 0.1 * v * w, v + 0.12 * u * u,
                                 w + 0.08 * u * v + 0.05 * w * w};
  };
  // Every surface and volume type with a nodal basis, complete and incomplete, up to order 4
  // (surfaces) and 3 (volumes); gmsh 4.8 has no prisms beyond order 2.
  std::vector<int> types;
  for (int type : meshrep_test::knownTypes()) {
    const int dim = ElementType::getDimension(type), order = ElementType::getOrder(type);
    const bool peerHasIt = !(ElementType::getParentType(type) == TYPE_PRI && order > 2);
    if (dim >= 2 && order >= 1 && order <= (dim == 2 ? 4 : 3) && peerHasIt &&
        BasisFactory2::getNodalBasis(type))
      types.push_back(type);
  }
  // Guards against a filter that drops nearly everything and lets the loop below pass without
  // testing much.
  EXPECT_GE(types.size(), 24u);
  for (int type : types) {
    SCOPED_TRACE(type);
    const bool is3d = ElementType::getDimension(type) == 3;
    const fullMatrix<double> nodes = is3d ? mappedNodes(type, volume) : mappedNodes(type, surface);
    const JacobianBasis2* jac = BasisFactory2::getJacobianBasis(type);
    const GradientBasis2* g = jac->getGradientBasis();
    const int n = jac->getNumJacNodes();
    const std::string input = dir + "/element" + std::to_string(type) + ".txt";
    writeJacobianInput(input, type, nodes);
    const auto peer = runScript("gmsh_jacobians.py", {input});
    ASSERT_EQ(peer.exitCode, 0);
    const auto rows = parseRows(peer.output);
    // One row per sampling point is required, since the rows are indexed by i below. Columns 0 to
    // 8 are the derivatives by u, v and w, and column 9 is the determinant.
    ASSERT_EQ(static_cast<int>(rows.size()), n);

    fullMatrix<double> du(n, 3), dv(n, 3), dw(n, 3);
    g->getGradientsFromNodes(nodes, &du, &dv, &dw);
    fullVector<double> signedJac(n);
    jac->getJacobianGeneral(n, g->gradShapeMatX, g->gradShapeMatY, g->gradShapeMatZ, nodes, false,
                            false, signedJac);
    fullMatrix<double> normal(1, 3);
    // Volumes have no normal, so the matrix is used for surfaces alone.
    if (!is3d) jac->getPrimNormal2D(nodes, normal);
    fullMatrix<double> points;
    // Generated again by the same call that wrote the input, so points(i, ...) is the point behind
    // row i.
    gmshGenerateOrderedPoints2(g->getFuncSpace(), points, false);
    const nodalBasis* basis = BasisFactory2::getNodalBasis(type);
    for (int i = 0; i < n; ++i) {
      // On the slanted faces of a pyramid, where u / (1 - w) or v / (1 - w) rounds to a
      // magnitude above 1, gmsh's gradients are not the derivatives of its own shape
      // functions (0.53 off their central differences for the 14-node pyramid); there the
      // derivatives of the mapping are checked by central differences of the nodal basis.
      const double below = is3d ? 1.0 - points(i, 2) : 1.0;
      // At the apex w = 1 the quotients would divide by zero; the test on below comes first and
      // keeps them from being evaluated.
      if (ElementType::getParentType(type) == TYPE_PYR && below > 0.0 &&
          (std::fabs(points(i, 0)) / below > 1.0 || std::fabs(points(i, 1)) / below > 1.0)) {
        const double h = 1e-6;
        std::vector<double> sp(nodes.size1()), sm(nodes.size1());
        const fullMatrix<double>* outs[3] = {&du, &dv, &dw};
        for (int d = 0; d < 3; ++d) {
          // Both copies start at the sampling point, then one coordinate is moved by h in opposite
          // directions.
          double p[3] = {points(i, 0), points(i, 1), points(i, 2)}, m[3] = {p[0], p[1], p[2]};
          p[d] += h;
          m[d] -= h;
          basis->f(p[0], p[1], p[2], sp.data());
          basis->f(m[0], m[1], m[2], sm.data());
          for (int c = 0; c < 3; ++c) {
            double fd = 0.0;
            // The mapping is the sum of shape function times node, so its derivative is the
            // difference of the shape functions weighted by the nodes.
            for (int k = 0; k < nodes.size1(); ++k) fd += (sp[k] - sm[k]) * nodes(k, c) / (2 * h);
            EXPECT_NEAR((*outs[d])(i, c), fd, 1e-8) << "point " << i;
          }
        }
        // Leaves out the comparison with the script for this point, the determinant included,
        // since that rests on the same gradients.
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(du(i, c), rows[i][c], 1e-12);
        EXPECT_NEAR(dv(i, c), rows[i][3 + c], 1e-12);
        if (is3d) {
          EXPECT_NEAR(dw(i, c), rows[i][6 + c], 1e-12);
        }
      }
      if (is3d) {
        EXPECT_NEAR(signedJac(i), rows[i][9], 1e-12);
      } else {
        // gmsh's surface determinant is the area scale |du x dv|; ours is its component
        // along the normal of the straight element.
        const double cx = du(i, 1) * dv(i, 2) - du(i, 2) * dv(i, 1);
        const double cy = du(i, 2) * dv(i, 0) - du(i, 0) * dv(i, 2);
        const double cz = du(i, 0) * dv(i, 1) - du(i, 1) * dv(i, 0);
        EXPECT_NEAR(std::sqrt(cx * cx + cy * cy + cz * cz), rows[i][9], 1e-12);
        // The normal is one fixed direction for the whole element. Where the curved surface tilts
        // away from it, the signed value is smaller than the area scale.
        EXPECT_NEAR(signedJac(i), cx * normal(0, 0) + cy * normal(0, 1) + cz * normal(0, 2), 1e-13);
      }
    }
  }
}

// The Bezier form of a curved element's Jacobian: the corner coefficients are the determinants
// at the element's corners (evaluated from the nodal basis), every coefficient set, the
// element's and those of two levels of subdivision, bounds the determinants sampled inside,
// and the subdivided bounds lie within the element's.
TEST(JacobianBasis, BezierCoefficientsBoundTheJacobian) {
  // The third coordinate stays zero, so the 2 by 2 determinant in jacobianAt is the full signed
  // Jacobian of a surface.
  auto plane = [](double u, double v, double) {
    return std::array<double, 3>{u + 0.15 * v * v - 0.1 * u * u * v,
                                 0.9 * v + 0.25 * u * v + 0.05 * u * u * u, 0};
  };
  auto volume = [](double u, double v, double w) {
    return std::array<double, 3>{u + 0.1 * v * w + 0.05 * u * u * w, v + 0.12 * u * u,
                                 w + 0.08 * u * v + 0.05 * w * w};
  };
  for (int type : {3, 9, 10, 16, 21, 36, 5, 6, 11, 12, 13, 17, 18, 29}) {
    SCOPED_TRACE(type);
    const int dim = ElementType::getDimension(type), parent = ElementType::getParentType(type);
    const fullMatrix<double> nodes =
        dim == 3 ? mappedNodes(type, volume) : mappedNodes(type, plane);
    const nodalBasis* basis = BasisFactory2::getNodalBasis(type);
    const int nNodes = basis->getNumShapeFunctions();
    // Works from the derivatives of the nodal basis at any reference point, without the Jacobian
    // basis, so it can serve as an independent reference.
    auto jacobianAt = [&](const double* u) {
      std::vector<double> g(3 * static_cast<std::size_t>(nNodes));
      // Views the flat storage as rows of three, the layout that df fills.
      auto* grads = reinterpret_cast<double(*)[3]>(g.data());
      basis->df(u[0], u[1], u[2], grads);
      // d[a][c] is the derivative of coordinate c by reference direction a.
      double d[3][3] = {};
      for (int i = 0; i < nNodes; ++i)
        for (int a = 0; a < 3; ++a)
          for (int c = 0; c < 3; ++c) d[a][c] += grads[i][a] * nodes(i, c);
      if (dim == 2) return d[0][0] * d[1][1] - d[0][1] * d[1][0];
      return d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) -
             d[0][1] * (d[1][0] * d[2][2] - d[1][2] * d[2][0]) +
             d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0]);
    };
    const JacobianBasis2* jac = BasisFactory2::getJacobianBasis(type);
    const GradientBasis2* g = jac->getGradientBasis();
    const int n = jac->getNumJacNodes();
    fullVector<double> values(n);
    jac->getJacobianGeneral(n, g->gradShapeMatX, g->gradShapeMatY, g->gradShapeMatZ, nodes, false,
                            false, values);
    // Turns determinants sampled in the Jacobian's function space into Bezier coefficients, one
    // for one.
    const bezierCoeff2 bezier(jac->getFuncSpace(), values);
    ASSERT_EQ(bezier.getNumCoeff(), n);

    // The first-order type of the same family has the corners as its nodes, in the order in which
    // the corner coefficients are expected.
    const fullMatrix<double>& corners =
        BasisFactory2::getNodalBasis(ElementType::getType(parent, 1, false))->points;
    fullVector<double> cornerCoeffs;
    bezier.getCornerCoeffs(cornerCoeffs);
    ASSERT_EQ(cornerCoeffs.size(), corners.size1());
    for (int c = 0; c < corners.size1(); ++c) {
      double u[3] = {0, 0, 0};
      for (int k = 0; k < corners.size2(); ++k) u[k] = corners(c, k);
      // A Bezier polynomial takes the value of its corner coefficient at that corner, so this is
      // an equality and not a bound.
      EXPECT_NEAR(cornerCoeffs(c), jacobianAt(u), 1e-13) << "corner " << c;
    }

    // Widens lo and hi without resetting them, so repeated calls gather the range of many pieces.
    // The caller has to start them at an inverted range.
    auto range = [](const bezierCoeff2& b, double& lo, double& hi) {
      for (int i = 0; i < b.getNumCoeff(); ++i) lo = std::min(lo, b(i)), hi = std::max(hi, b(i));
    };
    double lo = 1e300, hi = -1e300;
    range(bezier, lo, hi);
    double subLo = 1e300, subHi = -1e300;
    std::vector<bezierCoeff2*> level1;
    // The pieces are handed over as raw pointers and belong to the caller, which deletes them at
    // both levels.
    bezier.subdivide(level1);
    for (const bezierCoeff2* b : level1) {
      std::vector<bezierCoeff2*> level2;
      b->subdivide(level2);
      for (const bezierCoeff2* c : level2) {
        range(*c, subLo, subHi);
        delete c;
      }
      delete b;
    }
    // The tetrahedra are subdivided partly by reflections, whose coefficients of 2 and -1 let
    // rounding grow with the order (to 3e-13 at order 6).
    EXPECT_GE(subLo, lo - 1e-12);
    // Subdivision averages coefficients and so can only tighten the range; the margin covers
    // rounding.
    EXPECT_LE(subHi, hi + 1e-12);

    // Seeding with the type gives the same points on every run, so a failure can be repeated.
    std::mt19937 random(type);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 500; ++k) {
      double u[3] = {unit(random), unit(random), dim == 3 ? unit(random) : 0.0};
      const bool simplexBase = parent == TYPE_TRI || parent == TYPE_TET || parent == TYPE_PRI;
      // Points beyond the diagonal are reflected back into the triangle: (0.8, 0.7) becomes (0.2,
      // 0.3). This keeps the sampling uniform and wastes no draw.
      if (simplexBase && u[0] + u[1] > 1) u[0] = 1 - u[0], u[1] = 1 - u[1];
      // For the tetrahedron the points above the slanted face are dropped, so fewer than 500 are
      // tested.
      if (parent == TYPE_TET && u[0] + u[1] + u[2] > 1) continue;
      // Quadrangles and hexahedra have the reference range -1 to 1 in u and v; the third direction
      // of hexahedra and prisms follows below.
      if (parent == TYPE_QUA || parent == TYPE_HEX) u[0] = 2 * u[0] - 1, u[1] = 2 * u[1] - 1;
      if (parent == TYPE_HEX || parent == TYPE_PRI) u[2] = 2 * u[2] - 1;
      const double j = jacobianAt(u);
      // The bounds of the second subdivision are used because they are the tighter ones and so the
      // harder to satisfy.
      EXPECT_GE(j, subLo - 1e-12);
      EXPECT_LE(j, subHi + 1e-12);
    }
  }
}

// Mirrored volume elements, straight and curved, and elements tangled by one moved node: the
// signed determinants equal gmsh's point by point, negative where gmsh's are; the scaled
// value of a mirrored straight element is -1 everywhere.
TEST(JacobianBasis, InvertedVolumesEqualGmshSignedJacobians) {
  MESHREP_NEEDS_PYTHON("gmsh");
  const std::string dir = freshScratch();
  // Negating x reverses the orientation, while the curved terms are small enough to keep the sign
  // the same throughout.
  auto mirrored = [](double u, double v, double w) {
    return std::array<double, 3>{-(u + 0.1 * v * w), v + 0.12 * u * u,
                                 w + 0.08 * u * v + 0.05 * w * w};
  };
  auto straightMirrored = [](double u, double v, double w) {
    // The matrix is triangular, so its determinant is the product of the diagonal, -2 * 1 * 0.5 =
    // -1, at every point.
    return std::array<double, 3>{-2 * u + 0.3 * v, v + 0.2 * w, 0.5 * w};
  };
  struct Case {
    int type;
    // Labels the failure output and also selects the sign checks below, so its text has to match
    // the strings compared there.
    const char* kind;
    fullMatrix<double> nodes;
  };
  std::vector<Case> cases;
  for (int type : {4, 11, 29, 5, 12, 17, 92, 6, 13, 18}) {
    if (!BasisFactory2::getNodalBasis(type)) continue;
    cases.push_back({type, "straight mirrored", mappedNodes(type, straightMirrored)});
    cases.push_back({type, "curved mirrored", mappedNodes(type, mirrored)});
    // The first edge's first inner node pushed far past the edge's far end: the element
    // folds over near that end.
    if (ElementType::getOrder(type) >= 2) {
      fullMatrix<double> nodes = mappedNodes(type, [](double u, double v, double w) {
        return std::array<double, 3>{u, v, w};
      });
      const int parent = ElementType::getParentType(type);
      // The first node inside an edge comes right after the corners, of which there are 4, 6 or 8.
      const int inner = parent == TYPE_TET ? 4 : (parent == TYPE_PRI ? 6 : 8);
      // On the tetrahedron's first edge, from x = 0 to x = 1, the node lands at 1 + 1.5 * 1 = 2.5;
      // on the hexahedron's, from -1 to 1, at 1 + 1.5 * 2 = 4.
      for (int c = 0; c < 3; ++c)
        nodes(inner, c) = nodes(1, c) + 1.5 * (nodes(1, c) - nodes(0, c));
      cases.push_back({type, "folded", nodes});
    }
  }
  // The ten types yield 27 cases, two for each and a folded one for the seven of order 2 or more.
  // Losing one of those seven drops the count to 24 and fails here.
  ASSERT_GE(cases.size(), 25u);
  std::vector<std::string> inputs;
  for (const Case& c : cases) {
    inputs.push_back(dir + "/inverted" + std::to_string(inputs.size()) + ".txt");
    writeJacobianInput(inputs.back(), c.type, c.nodes);
  }
  // One run handles all the files and its rows arrive one case after another, in input order; next
  // marks where the current case starts.
  const auto peer = runScript("gmsh_jacobians.py", inputs);
  ASSERT_EQ(peer.exitCode, 0);
  const auto rows = parseRows(peer.output);
  std::size_t next = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.kind);
    const std::vector<double> ours = jacobianOf(c.type, c.nodes, false);
    // Checked before the loop so that the row index stays in range.
    ASSERT_LE(next + ours.size(), rows.size());
    int negative = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      const double det = rows[next + i].at(9);
      negative += det < 0;
      // Compared apart from the value, as the tolerance below would let two tiny numbers of
      // opposite sign pass.
      EXPECT_EQ(ours[i] < 0, det < 0) << i;
      // The tolerance is absolute up to a magnitude of 1 and relative beyond it.
      EXPECT_NEAR(ours[i], det, 1e-12 * std::max(1.0, std::fabs(det))) << i;
    }
    next += ours.size();
    if (std::string(c.kind) == "folded") {
      // A folded element must have both signs: some points negative, but not all of them.
      EXPECT_GT(negative, 0);
      EXPECT_LT(negative, static_cast<int>(ours.size()));
    } else {
      EXPECT_EQ(negative, static_cast<int>(ours.size()));
    }
    if (std::string(c.kind) == "straight mirrored") {
      for (double s : jacobianOf(c.type, c.nodes, true)) EXPECT_NEAR(s, -1.0, 1e-12);
    }
  }
  // Every row has been used, so neither side had extra points.
  EXPECT_EQ(next, rows.size());
}
// Collapsed elements of every dimension (all nodes at one point, two corners coincident, a
// flat volume): the values are finite, and the scaled ones zero, never NaN.
TEST(JacobianBasis, CollapsedElementsGiveZerosNotNaN) {
  for (int type : {1, 8, 2, 9, 3, 10, 16, 4, 11, 5, 17, 12, 6, 13}) {
    SCOPED_TRACE(type);
    if (!BasisFactory2::getNodalBasis(type)) continue;
    const int dim = ElementType::getDimension(type);
    // The shape functions sum to 1, so their gradients sum to zero and equal nodes cancel. The
    // cancellation leaves rounding errors, which is why the values are compared with a tolerance.
    const fullMatrix<double> point = mappedNodes(type, [](double, double, double) {
      return std::array<double, 3>{0.25, -1.0, 3.0};
    });
    // Corner 1 moved onto corner 0 (a line shrinks to a point), or a volume squashed flat.
    const fullMatrix<double> squashed = mappedNodes(type, [&](double u, double v, double w) {
      if (dim == 1) return std::array<double, 3>{0.0, 0.0, 0.0};
      // Surfaces collapse onto the line x = y, where both tangents are parallel and the normal has
      // no length.
      if (dim == 2) return std::array<double, 3>{u + v, u + v, 0.0};
      return std::array<double, 3>{u, v, 0.0 * w};
    });
    // Each shape runs through all four combinations of scaling and ideal gradients. Scaling is the
    // delicate one, since the size of the straight element to divide by is zero or nearly so.
    for (const fullMatrix<double>* nodes : {&point, &squashed})
      for (bool scaling : {false, true})
        for (bool ideal : {false, true})
          for (double j : jacobianOf(type, *nodes, scaling, ideal)) {
            EXPECT_TRUE(std::isfinite(j)) << scaling << ideal;
            EXPECT_NEAR(j, 0.0, 1e-14) << scaling << ideal;
          }
  }
}
