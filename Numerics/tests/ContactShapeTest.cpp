/*
 * Checks the shape functions of the contact face kinds, their derivatives and the vertex numbering
 * that goes with them. One table of kinds and node positions drives most tests, so a new kind
 * added there is picked up by each loop over it. Values come straight from elementInfo, while
 * derivatives are read off its tangent and curvature routines by feeding them unit nodal
 * coordinates. These are then held against central differences and, where gmsh has the same
 * element, against its bases. The remaining tests pin fixed numbers, return codes and what is left
 * unwritten.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "ContactShapeFunctions.h"
#include "FitTestSupport.h"
#include "elementInfo.h"

using namespace kvNum;

namespace {

struct KindCase {
  FstrContactElemType kind;
  int nodes;
  // Entry i must be the point where N_i is 1, so the order here is the node numbering under test.
  std::vector<Eigen::Vector2d> local;  // node positions in local coordinates
  bool line;
};

std::vector<KindCase> kinds() {
  using V = Eigen::Vector2d;
  // The two triangle families number their corners differently: (1, 0) is node 0 of fstr_tri3n but
  // node 1 of fstr_tri6n.
  return {
      {fstr_line2n, 2, {V(-1, 0), V(1, 0)}, true},
      {fstr_line3n, 3, {V(-1, 0), V(1, 0), V(0, 0)}, true},
      {fstr_tri3n, 3, {V(1, 0), V(0, 1), V(0, 0)}, false},
      {fstr_tri6n, 6, {V(0, 0), V(1, 0), V(0, 1), V(0.5, 0), V(0.5, 0.5), V(0, 0.5)}, false},
      {fstr_tri6n2322, 6, {V(0, 0), V(1, 0), V(0, 1), V(0.5, 0), V(0.5, 0.5), V(0, 0.5)}, false},
      {fstr_quad4n, 4, {V(-1, -1), V(1, -1), V(1, 1), V(-1, 1)}, false},
      {fstr_quad8n,
       8,
       {V(-1, -1), V(1, -1), V(1, 1), V(-1, 1), V(0, -1), V(1, 0), V(0, 1), V(-1, 0)},
       false},
  };
}

Eigen::VectorXd values(FstrContactElemType kind, const Eigen::Vector2d& lc) {
  // Passed in empty, so getShapeFunc has to size it.
  Eigen::VectorXd N;
  elementInfo::getShapeFunc(kind, lc, N);
  return N;
}

// Derivatives through elementInfo's dispatch: with node i at x = 1 and every other coordinate 0,
// the tangents are the first and the curvature vectors the second derivatives of N_i.
Eigen::MatrixXd firstDerivatives(FstrContactElemType kind, int n, const Eigen::Vector2d& lc) {
  Eigen::MatrixXd d(n, 2);
  for (int i = 0; i < n; ++i) {
    Eigen::MatrixXd X = Eigen::MatrixXd::Zero(n, 3);
    X(i, 0) = 1;
    Eigen::Matrix<double, 3, 2> t;
    elementInfo::TangentBase(kind, n, lc, X, t);
    // Row 0 holds the x components, one column per local direction; for lines the tests compare
    // column 0 only.
    d.row(i) = t.row(0);
  }
  return d;
}

Eigen::Matrix2d secondDerivatives(FstrContactElemType kind, int n, int i,
                                  const Eigen::Vector2d& lc) {
  Eigen::MatrixXd X = Eigen::MatrixXd::Zero(n, 3);
  X(i, 0) = 1;
  Eigen::Vector3d xx, xy, yx, yy;
  elementInfo::Curvature(kind, n, lc, X, xx, xy, yx, yy);
  Eigen::Matrix2d h;
  // Filled row by row: h(0, 1) is xy and h(1, 0) is yx, so the two mixed derivatives are checked
  // separately.
  h << xx[0], xy[0], yx[0], yy[0];
  return h;
}

Eigen::Vector2d randomPoint(std::mt19937& rng, const KindCase& k) {
  // Keeps points clear of the boundary, so that a difference step stays inside: lines and
  // quadrangles get -0.4 to 0.4, and a triangle's r + s stays below 0.9.
  std::uniform_real_distribution<double> u(0.05, 0.45);
  if (k.line) return {2 * u(rng) - 0.5, 0};
  if (k.kind == fstr_quad4n || k.kind == fstr_quad8n) return {2 * u(rng) - 0.5, 2 * u(rng) - 0.5};
  return {u(rng), u(rng)};
}

}  // namespace

TEST(ContactShapeFunctions, PartitionOfUnityAndDeltaProperty) {
  std::mt19937 rng(7);
  for (const KindCase& k : kinds()) {
    for (int j = 0; j < k.nodes; ++j) {
      const Eigen::VectorXd N = values(k.kind, k.local[j]);
      // Stops before N[i] could read past the end.
      ASSERT_EQ(N.size(), k.nodes);
      for (int i = 0; i < k.nodes; ++i) EXPECT_NEAR(N[i], i == j ? 1 : 0, 1e-14) << k.kind;
    }
    for (int trial = 0; trial < 5; ++trial)
      EXPECT_NEAR(values(k.kind, randomPoint(rng, k)).sum(), 1, 1e-14) << k.kind;
  }
}

TEST(ContactShapeFunctions, DerivativesMatchCentralDifferences) {
  std::mt19937 rng(11);
  // Rounding in the quotient is of the order of 1e-16 / 1e-5 = 1e-11, far below the 1e-8 allowed.
  const double h = 1e-5;
  for (const KindCase& k : kinds()) {
    const int dims = k.line ? 1 : 2;
    for (int trial = 0; trial < 5; ++trial) {
      const Eigen::Vector2d lc = randomPoint(rng, k);
      const Eigen::MatrixXd d = firstDerivatives(k.kind, k.nodes, lc);
      for (int c = 0; c < dims; ++c) {
        Eigen::Vector2d step = Eigen::Vector2d::Zero();
        step[c] = h;
        const Eigen::VectorXd fd =
            (values(k.kind, lc + step) - values(k.kind, lc - step)) / (2 * h);
        for (int i = 0; i < k.nodes; ++i) EXPECT_NEAR(d(i, c), fd[i], 1e-8) << k.kind << " " << i;
        // Differences the first derivatives, not the values, once more: dd(i, r) is the change
        // along c of dN_i/dr, which is why it is compared with second(r, c).
        const Eigen::MatrixXd dd = (firstDerivatives(k.kind, k.nodes, lc + step) -
                                    firstDerivatives(k.kind, k.nodes, lc - step)) /
                                   (2 * h);
        for (int i = 0; i < k.nodes; ++i) {
          const Eigen::Matrix2d second = secondDerivatives(k.kind, k.nodes, i, lc);
          for (int r = 0; r < dims; ++r)
            EXPECT_NEAR(second(r, c), dd(i, r), 1e-6) << k.kind << " node " << i;
        }
      }
    }
  }
}

// Values and first derivatives of every kind against gmsh's Lagrange bases of the same
// element (nodes matched by their local coordinates), at points inside and on the boundary.
TEST(ContactShapeFunctions, EqualGmshBases) {
  // Prints one object keyed by the type number as text. gmsh takes three coordinates per point, so
  // the missing ones are filled with 0.
  const char* script = R"(
import json, sys, gmsh
gmsh.initialize(["gmsh", "-v", "0"])
request = json.load(open(sys.argv[1]))
out = {}
for t in request["types"]:
    _, dim, _, n, local, _ = gmsh.model.mesh.getElementProperties(t)
    points = [c for p in request["points"] for c in (p[0], p[1] if dim > 1 else 0.0, 0.0)]
    _, f, _ = gmsh.model.mesh.getBasisFunctions(t, points, "Lagrange")
    _, g, _ = gmsh.model.mesh.getBasisFunctions(t, points, "GradLagrange")
    out[str(t)] = {"dim": dim, "local": list(local), "f": list(f), "g": list(g)}
gmsh.finalize()
print(json.dumps(out))
)";
  // fstr_tri6n2322 has no entry and is skipped in the loop below.
  const std::map<FstrContactElemType, int> gmshType = {{fstr_line2n, 1}, {fstr_line3n, 8},
                                                       {fstr_tri3n, 2},  {fstr_tri6n, 9},
                                                       {fstr_quad4n, 3}, {fstr_quad8n, 16}};
  // The same point plays different parts: (0.5, 0.5) lies on a triangle's slanted side but inside
  // a quadrangle, and (1, 0) is a triangle's corner but the middle of a quadrangle's side.
  const std::vector<Eigen::Vector2d> points = {{0.2, 0.3}, {0.05, 0.6}, {0.5, 0.5}, {1, 0}, {0, 0}};
  nlohmann::json input = {{"types", nlohmann::json::array()}, {"points", nlohmann::json::array()}};
  for (const auto& [kind, type] : gmshType) input["types"].push_back(type);
  for (const Eigen::Vector2d& p : points) input["points"].push_back({p[0], p[1]});
  const nlohmann::json peer = fit_test::runPythonCheck(script, input);
  // The lookups below use operator[] on a const json, which does not check that a key exists, so
  // anything but an object must end the test here.
  ASSERT_TRUE(peer.is_object()) << "gmsh did not run";
  for (const KindCase& k : kinds()) {
    if (!gmshType.count(k.kind)) continue;
    SCOPED_TRACE(k.kind);
    const nlohmann::json& basis = peer[std::to_string(gmshType.at(k.kind))];
    const int dim = basis["dim"].get<int>(), n = k.nodes;
    // gmsh's node of each of ours (gmsh lists dim local coordinates per node).
    std::vector<int> match(n, -1);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (std::abs(basis["local"][dim * j].get<double>() - k.local[i][0]) < 1e-12 &&
            (dim == 1 ||
             std::abs(basis["local"][dim * j + 1].get<double>() - k.local[i][1]) < 1e-12))
          match[i] = j;
    // A node left at -1 would shift the indices below to another node's numbers. For fstr_tri3n
    // the match is 1, 2, 0, since gmsh starts at (0, 0).
    for (int i = 0; i < n; ++i) ASSERT_GE(match[i], 0) << "node " << i;
    for (std::size_t q = 0; q < points.size(); ++q) {
      const Eigen::Vector2d lc(points[q][0], dim == 1 ? 0.0 : points[q][1]);
      const Eigen::VectorXd N = values(k.kind, lc);
      const Eigen::MatrixXd d = firstDerivatives(k.kind, n, lc);
      for (int i = 0; i < n; ++i) {
        const int j = match[i];
        // gmsh's values run node by node within each point: point 2, node 1 of a 3-node element is
        // entry 2 * 3 + 1 = 7.
        EXPECT_NEAR(N[i], basis["f"][q * n + j].get<double>(), 1e-14)
            << "point " << q << " node " << i;
        // Gradients have three components per node whatever the dimension, so that same node
        // starts at entry 7 * 3 = 21.
        for (int c = 0; c < dim; ++c)
          EXPECT_NEAR(d(i, c), basis["g"][(q * n + j) * 3 + c].get<double>(), 1e-14)
              << "point " << q << " node " << i;
      }
    }
  }
}

TEST(ContactShapeFunctions, OutputSizesAndConstantDerivatives) {
  Eigen::Tensor<double, 3> t;
  // Indices are node, then the two directions. The same tensor goes into the tri6n call, which
  // must resize it from 3 nodes to 6.
  shape_line3n::ShapeDeriv2(Eigen::Vector2d(0.3, 0), t);
  ASSERT_EQ(t.dimension(0), 3);
  ASSERT_EQ(t.dimension(1), 1);
  // N_0 = r(r - 1) / 2 and N_2 = 1 - r², so the second derivatives are 1 and -2 at every r.
  EXPECT_EQ(t(0, 0, 0), 1);
  EXPECT_EQ(t(1, 0, 0), 1);
  EXPECT_EQ(t(2, 0, 0), -2);
  shape_tri6n::ShapeDeriv2(Eigen::Vector2d(0.1, 0.7), t);
  ASSERT_EQ(t.dimension(0), 6);
  // With ζ = 1 - r - s, N_3 = 4rζ gives -8 along r, and N_4 = 4rs gives 4 in both mixed entries.
  EXPECT_EQ(t(3, 0, 0), -8);
  EXPECT_EQ(t(4, 0, 1), 4);
  EXPECT_EQ(t(4, 1, 0), 4);
  EXPECT_EQ(t(5, 1, 1), -8);
  Eigen::MatrixXd d;
  shape_line2n::ShapeDeriv(Eigen::Vector2d(0.9, 0), d);
  EXPECT_EQ(d.rows(), 2);
  EXPECT_EQ(d.cols(), 1);
  EXPECT_EQ(d(0, 0), -0.5);
  // An unknown kind leaves the values untouched; getShapeFunction sizes them to n first.
  Eigen::VectorXd N = Eigen::VectorXd::Constant(2, 7);
  elementInfo::getShapeFunc(FstrContactElemType(0), Eigen::Vector2d(0, 0), N);
  EXPECT_EQ(N, Eigen::VectorXd::Constant(2, 7));
  elementInfo::getShapeFunction(Eigen::Vector2d(0.2, 0.2), fstr_tri3n, 3, N);
  EXPECT_EQ(N.size(), 3);
}

TEST(ContactElementInfo, InsideTestSnapsAndNamesVertices) {
  // The result is -1 for outside, 0 for inside but at no vertex, otherwise the vertex number from
  // 1. Here the point is 0.00005 and 0.00003 off (1, 0), within 1e-4, so lc is moved onto the
  // vertex.
  Eigen::Vector2d lc(0.99995, 0.00003);
  EXPECT_EQ(elementInfo::isInsideElement(fstr_tri3n, lc, 1e-4), 1);
  EXPECT_EQ(lc, Eigen::Vector2d(1, 0));
  lc << 0.99995, 0.00003;
  // With the tighter tolerance the same point is merely inside, and lc must stay as it was.
  EXPECT_EQ(elementInfo::isInsideElement(fstr_tri3n, lc, 1e-6), 0);
  EXPECT_EQ(lc, Eigen::Vector2d(0.99995, 0.00003));
  lc << 0.5, 0.50000001;  // ζ within the tolerance of 0
  EXPECT_EQ(elementInfo::isInsideElement(fstr_tri6n, lc, 1e-6), 0);
  lc << 0.6, 0.6;
  EXPECT_EQ(elementInfo::isInsideElement(fstr_tri3n, lc, 1e-6), -1);
  lc << 0, 0;
  EXPECT_EQ(elementInfo::isInsideElement(fstr_tri3n, lc, 1e-6), 3);
  lc << 0, 1;
  EXPECT_EQ(elementInfo::isInsideElement(fstr_tri3n, lc, 1e-6), 2);
  // A line gives -1 even at its centre.
  lc << 0, 0;
  EXPECT_EQ(elementInfo::isInsideElement(fstr_line2n, lc, 1e-6), -1);
  lc << 1, 1;
  EXPECT_EQ(elementInfo::isInsideElement(fstr_quad4n, lc, 1e-6), 3);
  lc << -1, 1;
  EXPECT_EQ(elementInfo::isInsideElement(fstr_quad8n, lc, 1e-6), 4);
  lc << 0.2, -1.1;
  EXPECT_EQ(elementInfo::isInsideElement(fstr_quad4n, lc, 1e-6), -1);
  // A point on an edge between two vertices is inside and at no vertex.
  struct OnEdge {
    FstrContactElemType kind;
    double r, s;
  };
  // One coordinate at its limit is not enough for a vertex: at (1, 0.5), s is far from both ends.
  for (const OnEdge& e : {OnEdge{fstr_quad4n, -1, 0}, {fstr_quad4n, 0, 1}, {fstr_quad4n, 1, 0.5}, {fstr_quad4n, -0.5, -1},
                          {fstr_quad8n, -1, 0.25}, {fstr_quad8n, 0.25, 1}, {fstr_tri3n, 0.5, 0}, {fstr_tri3n, 0, 0.5},
                          {fstr_tri6n, 0.5, 0.5}}) {
    lc << e.r, e.s;
    EXPECT_EQ(elementInfo::isInsideElement(e.kind, lc, 1e-6), 0) << e.kind << " at " << e.r << ", " << e.s;
  }
}

TEST(ContactElementInfo, CentresVerticesAndVertexNodes) {
  // No centre or vertex lies at (5, 5), so a coordinate that was not written shows.
  Eigen::Vector2d lc(5, 5);
  elementInfo::getElementCenter(fstr_tri6n, lc);
  EXPECT_EQ(lc, Eigen::Vector2d(1.0 / 3.0, 1.0 / 3.0));
  elementInfo::getElementCenter(fstr_quad4n, lc);
  EXPECT_EQ(lc, Eigen::Vector2d(0, 0));
  lc << 5, 5;
  elementInfo::getVertexCoord(fstr_tri6n, 0, lc);
  EXPECT_EQ(lc, Eigen::Vector2d(5, 5));
  elementInfo::getVertexCoord(fstr_tri6n, 1, lc);
  EXPECT_EQ(lc, Eigen::Vector2d(1, 0));
  // Numbers past the last vertex give the last one, here vertex 3 and below vertex 4, whereas
  // vertexNode answers -1 for them.
  elementInfo::getVertexCoord(fstr_tri3n, 7, lc);
  EXPECT_EQ(lc, Eigen::Vector2d(0, 0));
  elementInfo::getVertexCoord(fstr_quad4n, 9, lc);
  EXPECT_EQ(lc, Eigen::Vector2d(-1, 1));
  lc << 5, 5;
  // For a line only the first coordinate is written, which is why `at` starts from zero in the
  // loop below.
  elementInfo::getVertexCoord(fstr_line2n, 2, lc);
  EXPECT_EQ(lc, Eigen::Vector2d(1, 5));
  // Every vertex number names the node that sits at its local coordinates.
  for (const KindCase& k : kinds()) {
    // Lines are sorted out first, because fstr_line3n has three nodes but two vertices.
    for (int v = 1; v <= (k.line ? 2 : k.nodes == 4 || k.nodes == 8 ? 4 : 3); ++v) {
      Eigen::Vector2d at(0, 0);
      elementInfo::getVertexCoord(k.kind, v, at);
      const int node = elementInfo::vertexNode(k.kind, v);
      ASSERT_GE(node, 0);
      EXPECT_EQ(k.local[node], at) << k.kind << " vertex " << v;
      EXPECT_EQ(elementInfo::nodeVertex(k.kind, node), v);
    }
  }
  // Node 4 is the middle of a side; 0 means no vertex.
  EXPECT_EQ(elementInfo::nodeVertex(fstr_tri6n, 4), 0);
  // A vertex number beyond the kind's vertices names no node.
  for (const KindCase& k : kinds()) {
    const int vertices = k.line ? 2 : k.nodes == 4 || k.nodes == 8 ? 4 : 3;
    for (int v : {0, vertices + 1, -1}) EXPECT_EQ(elementInfo::vertexNode(k.kind, v), -1) << k.kind << " vertex " << v;
  }
}

TEST(ContactElementInfo, InterpolationAddsToTheValue) {
  Eigen::MatrixXd nodal(3, 2);
  nodal << 1, 10, 2, 20, 3, 30;
  Eigen::VectorXd value = Eigen::VectorXd::Constant(2, 1);
  // The weights at (0.25, 0.25) are 0.25, 0.25 and 0.5. Starting from 1 shows that the sum is
  // added: 3.25 and 23.5.
  elementInfo::interapolateValue(Eigen::Vector2d(0.25, 0.25), fstr_tri3n, 3, value, nodal);
  EXPECT_NEAR(value[0], 1 + 0.25 * 1 + 0.25 * 2 + 0.5 * 3, 1e-14);
  EXPECT_NEAR(value[1], 1 + 0.25 * 10 + 0.25 * 20 + 0.5 * 30, 1e-14);
}
