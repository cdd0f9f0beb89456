// Quality measures of the display elements: the defining cases, the measures shared with
// VTK's vtkMeshQuality and gmsh's Plugin(AnalyseMeshQuality), scale independence, elements
// off the xy-plane, and the Jacobian ratios of gmsh meshes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <stdexcept>

#include "FEDisplayHex.h"
#include "GaussIntegration.h"
#include "FEDisplayMesh.h"
#include "FEDisplayQuad.h"
#include "FEDisplayTet.h"
#include "FEDisplayTri.h"
#include "MeshRepTestSupport.h"

using namespace kvMsh;
using meshrep_test::MessageCatcher;
using meshrep_test::NodeStore;

namespace {

using Points = std::vector<std::vector<double>>;

template <class E>
std::unique_ptr<E> make(NodeStore& store, int type, const Points& points) {
  auto e = std::make_unique<E>(1, 0);
  e->setTypeNumber(type);
  EXPECT_TRUE(e->setNodes(store.add(points)));
  return e;
}

Points scaled(Points p, double s, const std::vector<double>& shift = {0, 0, 0}) {
  for (auto& x : p)
    for (int k = 0; k < 3; ++k) x[k] = x[k] * s + shift[k];
  return p;
}

const Points kUnitSquare{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const Points kUnitCube{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const double kS2 = std::sqrt(2.0);
const Points kRegularTet{{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};

// Mid-edge nodes of straight edges, in the order of an edge table.
template <std::size_t N>
Points withMidEdges(Points corners, const int (&edges)[N][2]) {
  for (const auto& e : edges) {
    std::vector<double> m(3);
    for (int k = 0; k < 3; ++k) m[k] = 0.5 * (corners[e[0]][k] + corners[e[1]][k]);
    corners.push_back(m);
  }
  return corners;
}

// Named values of one line "NAME=VALUE ...".
std::map<std::string, double> namedValues(const std::string& line) {
  std::map<std::string, double> out;
  std::istringstream in(line);
  std::string item;
  while (in >> item) {
    const auto eq = item.find('=');
    out[item.substr(0, eq)] = std::stod(item.substr(eq + 1));
  }
  return out;
}

}  // namespace

TEST(DisplayQuality, BaseGeometryHelpers) {
  const auto s = FEDisplayElement::summarize_jr({2, 4});
  EXPECT_EQ(s.ratio, 2.0);
  EXPECT_EQ(s.inverseRatio, 0.5);
  EXPECT_EQ(s.minValue, 2.0);
  EXPECT_EQ(s.maxValue, 4.0);
  EXPECT_EQ(s.count, 2);
  EXPECT_TRUE(s.valid);
  const auto bad = FEDisplayElement::summarize_jr({0, 1});
  EXPECT_EQ(bad.ratio, -1.0);
  EXPECT_EQ(bad.inverseRatio, -1.0);
  EXPECT_FALSE(bad.valid);
  // The threshold scales with the element size.
  EXPECT_TRUE(FEDisplayElement::summarize_jr({1e-18, 2e-18}, 1e-18).valid);

  const SPoint3 p0(0, 0, 0), p1(1, 0, 0), p2(1, 1, 0), p3(0, 1, 0);
  EXPECT_EQ(FEDisplayElement::quadWarpingFactor(p0, p1, p2, p3), 0.0);
  double last = 0.0;
  for (double h : {0.25, 0.5, 1.0}) {
    const double w = FEDisplayElement::quadWarpingFactor(p0, p1, SPoint3(1, 1, h), p3);
    EXPECT_GT(w, last);
    last = w;
  }
  EXPECT_NEAR(last, 1.0 / (std::sqrt(6.0) * (kS2 + std::sqrt(3.0))), 1e-15);
  EXPECT_NEAR(last, 0.12976, 1e-5);
  const SVector3 n = FEDisplayElement::newellNormal({p0, p1, p2, p3});
  EXPECT_EQ(n.z(), 1.0);
  EXPECT_EQ(FEDisplayElement::newellNormal({}).norm(), 0.0);
  EXPECT_EQ(FEDisplayElement::quadParallelDeviation(p0, p1, p2, p3), 0.0);
  // A trapezoid: one pair parallel, the other 2 x 26.565 degrees apart.
  EXPECT_NEAR(FEDisplayElement::quadParallelDeviation(p0, SPoint3(4, 0, 0), SPoint3(3, 2, 0),
                                                      SPoint3(1, 2, 0)),
              2 * std::atan(0.5) * 180 / std::numbers::pi, 1e-12);
  EXPECT_EQ(FEDisplayElement::quadParallelDeviation(p0, p0, p2, p3), 0.0);

  std::vector<SPoint3> t;
  for (const auto& p : kRegularTet) t.emplace_back(p[0], p[1], p[2]);
  const std::vector<std::vector<SPoint3>> faces{
      {t[0], t[2], t[1]}, {t[0], t[1], t[3]}, {t[1], t[2], t[3]}, {t[2], t[0], t[3]}};
  EXPECT_NEAR(FEDisplayElement::solidOrthogonalQuality(faces, SVector3(0, 0, 0)), 1.0, 1e-15);
  EXPECT_LT(FEDisplayElement::solidOrthogonalQuality(faces, SVector3(0.9, 0.9, 0.9)), 0.5);
  EXPECT_EQ(FEDisplayElement::solidOrthogonalQuality({}, SVector3(0, 0, 0)), 1.0);
}

TEST(DisplayQuality, TrianglesDefiningCasesAndPlanes) {
  NodeStore s;
  auto tri = make<FEDisplayTri>(s, 2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_NEAR(tri->calElemQuality(), std::sqrt(3.0) / 2, 1e-15);
  EXPECT_NEAR(tri->calCharacteristicLength(), std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(tri->calMaxCornerAngle(), 90.0, 1e-12);
  EXPECT_NEAR(tri->calSkewness(), 0.25, 1e-12);
  EXPECT_EQ(tri->calJacobianRatio(false), 1.0);
  EXPECT_NEAR(tri->getAngleAtVertex(tri->getVertex(1)), 45.0, 1e-12);
  MessageCatcher messages;
  FEDisplayNode stranger(99, 0, 0, 0);
  EXPECT_EQ(tri->getAngleAtVertex(&stranger), 0.0);
  EXPECT_EQ(messages.count("Unknown node for angle computation."), 1);
  EXPECT_EQ(tri->calWrapingFactor(), 0.0);
  EXPECT_TRUE(std::isnan(tri->calParallelDeviation()));
  EXPECT_TRUE(std::isnan(tri->getMetrics().parallelDeviation));
  const ElementMetricsData& m = tri->getMetrics();
  EXPECT_NEAR(m.elementQuality, std::sqrt(3.0) / 2, 1e-15);
  EXPECT_EQ(m.jacobianRatio, 1.0);

  // Clockwise in the xy-plane, the triangle faces -z and is as valid.
  auto clockwise = make<FEDisplayTri>(s, 2, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  EXPECT_EQ(clockwise->calJacobianRatio(true), 1.0);
  EXPECT_NEAR(clockwise->calOrthogonalQuality(), 2 / std::sqrt(5.0), 1e-15);
  // An equilateral triangle: quality, aspect ratio and orthogonal quality 1, skewness 0.
  auto equilateral = make<FEDisplayTri>(s, 2, {{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(0.75), 0}});
  EXPECT_NEAR(equilateral->calElemQuality(), 1.0, 1e-15);
  EXPECT_NEAR(equilateral->calAspectRatio(), 1.0, 1e-15);
  EXPECT_NEAR(equilateral->calSkewness(), 0.0, 1e-13);
  EXPECT_NEAR(equilateral->calOrthogonalQuality(), 1.0, 1e-15);
  // Off the xy-plane the triangle's own plane orients it; a wall is a valid element and
  // measures as the triangle does in the plane z = 0.
  const double inPlane = tri->calOrthogonalQuality();
  EXPECT_NEAR(inPlane, 2 / std::sqrt(5.0), 1e-15);
  for (const Points& wall :
       {Points{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, Points{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        Points{{5, 0, 0}, {5, 1, 0}, {5, 0, 1}}}) {
    auto w = make<FEDisplayTri>(s, 2, wall);
    EXPECT_EQ(w->calJacobianRatio(false), 1.0);
    EXPECT_NEAR(w->calOrthogonalQuality(), inPlane, 1e-15);
  }
  // A degenerate triangle: aspect ratio 1e6, not recorded; Jacobian ratio -1.
  auto flat = make<FEDisplayTri>(s, 2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  flat->getMetrics().aspectRatio = 7;
  EXPECT_EQ(flat->calAspectRatio(), 1e6);
  EXPECT_EQ(flat->getMetrics().aspectRatio, 7.0);
  EXPECT_EQ(flat->calJacobianRatio(true), -1.0);
  // A micrometre triangle measures like a metre one.
  auto tiny =
      make<FEDisplayTri>(s, 2, scaled({{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(0.75), 0}}, 1e-6));
  EXPECT_NEAR(tiny->calAspectRatio(), 1.0, 1e-12);
  EXPECT_EQ(tiny->calJacobianRatio(true), 1.0);

  // Six-node triangles with straight edges: ratio 1 either way round, in a wall too.
  for (const auto& [corners, expected] :
       std::vector<std::pair<Points, double>>{{{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}, 1.0},
                                              {{{0, 0, 0}, {0, 1, 0}, {2, 0, 0}}, 1.0},
                                              {{{0, 0, 0}, {0, 0, 2}, {0, 1, 0}}, 1.0}}) {
    auto t6 = make<FEDisplayTri6>(s, 9, withMidEdges(corners, FEDisplayTri::edges_tri));
    EXPECT_NEAR(t6->calJacobianRatio(false), expected, 1e-12);
    EXPECT_NEAR(t6->calJacobianRatio(true), expected, 1e-12);
    const double samples[3][2] = {{0.2, 0.3}, {0.5, 0.1}, {0.1, 0.1}};
    EXPECT_NEAR(t6->calJacobianRatio(samples), expected, 1e-12);
  }
}

TEST(DisplayQuality, QuadranglesDefiningCasesAndPlanes) {
  NodeStore s;
  auto square = make<FEDisplayQuad>(s, 3, kUnitSquare);
  EXPECT_NEAR(square->calMaxCornerAngle(), 90.0, 1e-12);
  EXPECT_NEAR(square->calSkewness(), 0.0, 1e-13);
  EXPECT_EQ(square->calWrapingFactor(), 0.0);
  EXPECT_EQ(square->calParallelDeviation(), 0.0);
  EXPECT_EQ(square->calJacobianRatio(true), 1.0);
  EXPECT_EQ(square->calJacobianRatio(false), 1.0);
  EXPECT_EQ(square->calElemQuality(), 1.0);
  EXPECT_EQ(square->calAspectRatio(), 1.0);
  EXPECT_EQ(square->calCharacteristicLength(), 1.0);
  EXPECT_NEAR(square->calOrthogonalQuality(), 1.0, 1e-15);
  auto clockwise = make<FEDisplayQuad>(s, 3, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  EXPECT_EQ(clockwise->calJacobianRatio(false), 1.0);
  clockwise->reverse();
  EXPECT_EQ(clockwise->calJacobianRatio(false), 1.0);
  // Walls are valid elements.
  for (const Points& wall :
       {Points{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
        Points{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, scaled(kUnitSquare, 2.0, {0, 0, 3})}) {
    auto w = make<FEDisplayQuad>(s, 3, wall);
    EXPECT_EQ(w->calJacobianRatio(true), 1.0);
    EXPECT_NEAR(w->calOrthogonalQuality(), 1.0, 1e-15);
  }
  auto lifted = make<FEDisplayQuad>(s, 3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}});
  EXPECT_NEAR(lifted->calWrapingFactor(), 0.12976, 1e-5);
  EXPECT_NEAR(lifted->getMetrics().warpingFactor, 0.12976, 1e-5);
  auto thin = make<FEDisplayQuad>(s, 3, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_EQ(thin->calAspectRatio(), 1e6);
  EXPECT_EQ(make<FEDisplayQuad>(s, 3, scaled({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {0, 1, 0}}, 1e-6))
                ->calAspectRatio(),
            3.0);
  MessageCatcher messages;
  auto quad8 = make<FEDisplayQuad8>(s, 16, withMidEdges(kUnitSquare, FEDisplayQuad::edges_quad));
  EXPECT_EQ(quad8->getAngleAtVertex(quad8->getVertex(4)), 0.0);
  EXPECT_EQ(messages.count("Unknown node for angle computation."), 1);
  EXPECT_NEAR(quad8->calJacobianRatio(false), 1.0, 1e-13);
  EXPECT_NEAR(quad8->calJacobianRatio(true), 1.0, 1e-13);
  // The serendipity derivatives of a straight element sum to zero.
  for (double xi : {-0.7, 0.2})
    for (double eta : {-0.3, 0.9}) {
      double sx = 0, se = 0;
      for (int i = 0; i < 8; ++i) {
        double dx, de;
        FEDisplayQuad8::dshape_quad8(i, xi, eta, dx, de);
        sx += dx;
        se += de;
      }
      EXPECT_NEAR(sx, 0.0, 1e-15);
      EXPECT_NEAR(se, 0.0, 1e-15);
    }
}

// A shell element measures the same wherever it lies and whichever way it faces: the bottom
// face of a shell box at z = 0 faces -z, its top face +z, and the ones at z = 3 or in a turned
// plane no differently. Judged against +z at z = 0 only, a clockwise element there had
// Jacobian ratio -1 and orthogonal quality -1, where the same element 3 higher had 1 and 2 /
// sqrt(5). A folded element keeps its negative ratio in every placement.
TEST(DisplayQuality, ShellElementsMeasureAlikeWhereverTheyLieAndWhicheverWayTheyFace) {
  // Turned by 60 degrees about x, then moved far away.
  const auto turned = [](Points p) {
    for (auto& x : p)
      x = {x[0] + 1e3, 0.5 * x[1] - std::sqrt(0.75) * x[2] - 2e3, std::sqrt(0.75) * x[1] + 0.5 * x[2] + 4e3};
    return p;
  };
  const auto reversed = [](Points p) {  // the same corners the other way round
    std::reverse(p.begin() + 1, p.end());
    return p;
  };
  const auto placements = [&](const Points& corners) {
    return std::vector<std::pair<const char*, Points>>{
        {"clockwise at z = 0", reversed(corners)},
        {"counter-clockwise at z = 3", scaled(corners, 1.0, {0, 0, 3})},
        {"clockwise at z = 3", scaled(reversed(corners), 1.0, {0, 0, 3})},
        {"turned", turned(corners)},
        {"turned, reversed", turned(reversed(corners))}};
  };
  NodeStore s;
  const Points triangle{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const Points quadrangle{{0, 0, 0}, {2, 0, 0}, {1.5, 1, 0}, {0, 1.2, 0}};
  struct Measures {
    double jacobian, corners, orthogonal;
  };
  const auto measure = [&](int kind, const Points& c) -> Measures {
    std::unique_ptr<FEDisplayElement> e;
    switch (kind) {
      case 2: e = make<FEDisplayTri>(s, 2, c); break;
      case 9: e = make<FEDisplayTri6>(s, 9, withMidEdges(c, FEDisplayTri::edges_tri)); break;
      case 3: e = make<FEDisplayQuad>(s, 3, c); break;
      default: e = make<FEDisplayQuad8>(s, 16, withMidEdges(c, FEDisplayQuad::edges_quad)); break;
    }
    return {e->calJacobianRatio(false), e->calJacobianRatio(true), e->calOrthogonalQuality()};
  };
  for (const auto& [kind, corners] : std::vector<std::pair<int, Points>>{
           {2, triangle}, {9, triangle}, {3, quadrangle}, {16, quadrangle}}) {
    SCOPED_TRACE("type " + std::to_string(kind));
    const Measures plain = measure(kind, corners);
    EXPECT_GE(plain.jacobian, 1.0);
    EXPECT_GE(plain.corners, 1.0);
    EXPECT_GT(plain.orthogonal, 0.5);
    for (const auto& [where, placed] : placements(corners)) {
      SCOPED_TRACE(where);
      const Measures m = measure(kind, placed);
      EXPECT_NEAR(m.jacobian, plain.jacobian, 1e-9);
      EXPECT_NEAR(m.corners, plain.corners, 1e-9);
      EXPECT_NEAR(m.orthogonal, plain.orthogonal, 1e-9);
    }
  }
  EXPECT_NEAR(measure(2, triangle).orthogonal, 2 / std::sqrt(5.0), 1e-15);
  // Folded: a six-node triangle whose mid-edge node crossed the opposite corner, and a
  // quadrangle whose fourth corner lies inside the triangle of the first three.
  Points folded = withMidEdges(triangle, FEDisplayTri::edges_tri);
  folded[4] = {-0.6, -0.6, 0};
  const Points dent{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, 0}};
  for (const auto& [where, placed] : std::vector<std::pair<const char*, Points>>{
           {"at z = 0", folded}, {"reversed", {folded[0], folded[2], folded[1], folded[5], folded[4], folded[3]}},
           {"turned", turned(folded)}}) {
    SCOPED_TRACE(where);
    EXPECT_EQ(make<FEDisplayTri6>(s, 9, placed)->calJacobianRatio(true), -1.0);
  }
  for (const Points& placed : {dent, reversed(dent), turned(dent), scaled(reversed(dent), 1.0, {0, 0, 3})})
    EXPECT_EQ(make<FEDisplayQuad>(s, 3, placed)->calJacobianRatio(true), -1.0);
}

// A concave quadrangle (a dart) has a reflex corner: its interior angle there is above 180
// degrees, whichever way round, in whatever plane and wherever the dart lies.
TEST(DisplayQuality, ConcaveQuadranglesMeasureTheirReflexCorner) {
  const Points dart{{0, 0, 0}, {2, 0, 0}, {0.5, 0.5, 0}, {0, 2, 0}};
  const double reflex = 360.0 - std::acos(-0.6) * 180.0 / std::numbers::pi;  // 233.13 degrees
  const double sharp = std::atan(1.0 / 3.0) * 180.0 / std::numbers::pi;    // at c1 and c3
  // The dart turned about the x axis by 60 degrees and moved far from the origin.
  Points tilted;
  for (const auto& p : dart)
    tilted.push_back({p[0] + 1e4, 0.5 * p[1] - std::sqrt(0.75) * p[2] + 2e4,
                      std::sqrt(0.75) * p[1] + 0.5 * p[2] - 3e4});
  const Points clockwise{dart[0], dart[3], dart[2], dart[1]};
  NodeStore s;
  for (const auto& [corners, at] : std::vector<std::pair<Points, int>>{
           {dart, 2}, {clockwise, 2}, {tilted, 2}, {scaled(dart, 1e-3, {0, 0, 5}), 2}}) {
    auto q = make<FEDisplayQuad>(s, 3, corners);
    EXPECT_NEAR(q->calMaxCornerAngle(), reflex, 1e-9);
    EXPECT_NEAR(q->getMetrics().maxCornerAngle, reflex, 1e-9);
    EXPECT_NEAR(q->getAngleAtVertex(q->getVertex(at)), reflex, 1e-9);
    EXPECT_NEAR(q->getAngleAtVertex(q->getVertex(0)), 90.0, 1e-9);
    EXPECT_NEAR(q->getAngleAtVertex(q->getVertex(1)), sharp, 1e-9);
    EXPECT_NEAR(q->calSkewness(), (reflex - 90.0) / 90.0, 1e-9);
  }
  // A convex quadrangle keeps the angles between its edges: a kite whose largest angle is
  // acos(-0.6), 360 degrees less the dart's reflex one.
  auto kite = make<FEDisplayQuad>(s, 3, {{0, 0, 0}, {2, 0, 0}, {1.5, 1.5, 0}, {0, 2, 0}});
  EXPECT_NEAR(kite->calMaxCornerAngle(), 360.0 - reflex, 1e-9);

  // A hexahedron whose bottom and top faces are that dart: its corner angles and skewness
  // are those of the dart.
  Points prism = dart;
  for (const auto& p : dart) prism.push_back({p[0], p[1], 1.0});
  auto hex = make<FEDisplayHex>(s, 5, prism);
  EXPECT_NEAR(hex->calMaxCornerAngle(), reflex, 1e-9);
  EXPECT_NEAR(hex->calSkewness(), (reflex - 90.0) / 90.0, 1e-9);
  EXPECT_NEAR(make<FEDisplayHex>(s, 5, kUnitCube)->calMaxCornerAngle(), 90.0, 1e-9);
}

TEST(DisplayQuality, TetrahedraDefiningCasesAndScale) {
  NodeStore s;
  auto ref = make<FEDisplayTet>(s, 4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  EXPECT_NEAR(ref->calElemQuality(), 12 * std::pow(0.5, 2.0 / 3.0) / 9, 1e-15);
  EXPECT_NEAR(ref->calCharacteristicLength(), std::cbrt(1.0 / 6), 1e-15);
  // Every tetrahedron of positive MSH orientation has ratio +1; swapping two corners -1.
  EXPECT_EQ(ref->calJacobianRatio(false), 1.0);
  ref->reverse();
  EXPECT_EQ(ref->calJacobianRatio(false), -1.0);
  for (double scale : {1.0, 1e-6, 1e4}) {
    auto reg = make<FEDisplayTet>(s, 4, scaled(kRegularTet, scale));
    EXPECT_NEAR(reg->calElemQuality(), 1.0, 1e-14) << scale;
    EXPECT_NEAR(reg->calAspectRatio(), 1.0, 1e-14) << scale;
    EXPECT_NEAR(reg->calMaxCornerAngle(), 60.0, 1e-12);
    EXPECT_NEAR(reg->calOrthogonalQuality(), 1.0, 1e-14);
    EXPECT_NEAR(reg->calSkewness(), 0.0, 1e-12);
    EXPECT_NEAR(reg->calCharacteristicLength(), std::cbrt(std::pow(2 * kS2 * scale, 3) / (6 * kS2)),
                1e-12 * scale);
    EXPECT_EQ(reg->calJacobianRatio(true), -1.0);  // this corner order turns negatively
    reg->reverse();
    EXPECT_EQ(reg->calJacobianRatio(true), 1.0);
  }
  auto flat = make<FEDisplayTet>(s, 4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  flat->getMetrics().aspectRatio = 3;
  EXPECT_EQ(flat->calElemQuality(), 0.0);
  EXPECT_EQ(flat->calAspectRatio(), 1e6);
  EXPECT_EQ(flat->getMetrics().aspectRatio, 3.0);
  EXPECT_EQ(flat->calJacobianRatio(false), -1.0);
  EXPECT_EQ(flat->calWrapingFactor(), 0.0);
  EXPECT_TRUE(std::isnan(flat->calParallelDeviation()));

  // The perfect ten-node tetrahedron in MSH order has ratio 1 at both sample sets.
  auto tet10 = make<FEDisplayTet10>(
      s, 11, withMidEdges({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, FEDisplayTet::edges_tetra));
  EXPECT_NEAR(tet10->calJacobianRatio(false), 1.0, 1e-14);
  EXPECT_NEAR(tet10->calJacobianRatio(true), 1.0, 1e-14);
  tet10->reverse();
  EXPECT_EQ(tet10->calJacobianRatio(true), -1.0);
  for (double r : {0.1, 0.6})
    for (double t : {0.05, 0.3}) {
      double sum[3] = {0, 0, 0};
      for (int i = 0; i < 10; ++i) {
        double d[3];
        FEDisplayTet10::dshape_tet10(i, r, 0.2, t, d[0], d[1], d[2]);
        for (int k = 0; k < 3; ++k) sum[k] += d[k];
      }
      for (double v : sum) EXPECT_NEAR(v, 0.0, 1e-15);
    }
}

TEST(DisplayQuality, HexahedraDefiningCases) {
  NodeStore s;
  auto cube = make<FEDisplayHex>(s, 5, kUnitCube);
  EXPECT_NEAR(cube->calElemQuality(), 1.0, 1e-14);
  EXPECT_NEAR(cube->calAspectRatio(), 1.0, 1e-15);
  EXPECT_NEAR(cube->calJacobianRatio(true), 1.0, 1e-15);
  EXPECT_NEAR(cube->calJacobianRatio(false), 1.0, 1e-15);
  EXPECT_NEAR(cube->calMaxCornerAngle(), 90.0, 1e-12);
  EXPECT_NEAR(cube->calCharacteristicLength(), 1.0, 1e-14);
  EXPECT_EQ(cube->calWrapingFactor(), 0.0);
  EXPECT_EQ(cube->calParallelDeviation(), 0.0);
  EXPECT_NEAR(cube->calOrthogonalQuality(), 1.0, 1e-15);
  EXPECT_NEAR(cube->calSkewness(), 0.0, 1e-12);
  std::vector<SPoint3> corners;
  for (const auto& p : kUnitCube) corners.emplace_back(p[0], p[1], p[2]);
  EXPECT_NEAR(cube->hexVolume(corners), 1.0, 1e-15);
  corners.pop_back();
  EXPECT_THROW(cube->hexVolume(corners), std::runtime_error);

  Points box = kUnitCube;
  for (auto& p : box) p[1] *= 2, p[2] *= 4;
  EXPECT_NEAR(make<FEDisplayHex>(s, 5, box)->calAspectRatio(), 4.0, 1e-15);
  // A tapered hexahedron: the characteristic length is the cube root of its volume.
  Points tapered = kUnitCube;
  for (int i = 4; i < 8; ++i)
    tapered[i] = {0.25 + 0.5 * kUnitCube[i][0], 0.25 + 0.5 * kUnitCube[i][1], 2};
  auto taper = make<FEDisplayHex>(s, 5, tapered);
  const double volume = 2.0 * (1 + 0.25 + 0.5) / 3;  // a frustum of squares 1 and 0.5, height 2
  EXPECT_NEAR(taper->calCharacteristicLength(), std::cbrt(volume), 1e-14);
  Points inverted(kUnitCube.begin() + 4, kUnitCube.end());
  inverted.insert(inverted.end(), kUnitCube.begin(), kUnitCube.begin() + 4);
  EXPECT_EQ(make<FEDisplayHex>(s, 5, inverted)->calJacobianRatio(false), -1.0);
  Points collapsed = kUnitCube;
  for (int i : {1, 2, 5, 6}) collapsed[i][0] = 0;
  auto degenerate = make<FEDisplayHex>(s, 5, collapsed);
  degenerate->getMetrics().aspectRatio = 9;
  EXPECT_EQ(degenerate->calAspectRatio(), 1e6);
  EXPECT_EQ(degenerate->getMetrics().aspectRatio, 9.0);

  // The twenty-node cube in MSH order (mid-edge nodes by edges_hexa): ratio 1.
  auto hex20 = make<FEDisplayHex20>(s, 17, withMidEdges(kUnitCube, FEDisplayHex::edges_hexa));
  EXPECT_NEAR(hex20->calJacobianRatio(false), 1.0, 1e-14);
  EXPECT_NEAR(hex20->calJacobianRatio(true), 1.0, 1e-14);
  EXPECT_NEAR(hex20->calCharacteristicLength(), 1.0, 1e-14);
  MessageCatcher messages;
  EXPECT_EQ(hex20->etaShapeMeasure(), 0.0);
  EXPECT_EQ(hex20->getAngleAtVertex(hex20->getVertex(0)), 0.0);
  EXPECT_EQ(messages.count("is not available for this element type."), 2);
}

// The Jacobian ratio at the corner nodes and the one at the sampling points are filed each in
// its own slot of the metrics record: the display serves the stored values of either, so one
// measure must not overwrite the other's.
TEST(DisplayQuality, CornerAndSamplingJacobianRatiosKeepTheirOwnSlots) {
  NodeStore s;
  // A trapezoidal hexahedron and quadrangle, a ten-node tetrahedron and a six-node triangle
  // with a mid-edge node moved along its edge, an eight-node quadrangle with one moved off it.
  Points tapered = kUnitCube;
  for (int i : {2, 6}) tapered[i][1] = 3;
  Points tet10 = withMidEdges({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, FEDisplayTet::edges_tetra);
  tet10[4] = {0.3, 0, 0};
  Points tri6 = withMidEdges({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, FEDisplayTri::edges_tri);
  tri6[3] = {0.35, 0, 0};
  Points quad8 = withMidEdges(kUnitSquare, FEDisplayQuad::edges_quad);
  quad8[4] = {0.5, 0.1, 0};
  std::vector<std::unique_ptr<FEDisplayElement>> elements;
  elements.push_back(make<FEDisplayHex>(s, 5, tapered));
  elements.push_back(make<FEDisplayQuad>(s, 3, {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}, {0, 1, 0}}));
  elements.push_back(make<FEDisplayTet10>(s, 11, tet10));
  elements.push_back(make<FEDisplayTri6>(s, 9, tri6));
  elements.push_back(make<FEDisplayQuad8>(s, 16, quad8));
  elements.push_back(make<FEDisplayHex20>(s, 17, withMidEdges(tapered, FEDisplayHex::edges_hexa)));
  for (const auto& e : elements) {
    SCOPED_TRACE(e->getTypeNumber());
    const double sampled = e->calJacobianRatio(false);
    const double corners = e->calJacobianRatio(true);
    EXPECT_GT(sampled, 1.0);
    EXPECT_GT(std::fabs(corners - sampled), 1e-3 * sampled);
    EXPECT_EQ(e->getMetrics().jacobianRatio, sampled);
    EXPECT_EQ(e->getMetrics().jacobianRatioCornerNodes, corners);
    // Either order.
    e->calJacobianRatio(false);
    EXPECT_EQ(e->getMetrics().jacobianRatioCornerNodes, corners);
  }
}

// An element collapsed to one point has no edge length to divide by: its element quality is
// 0, the worst, as that of a flat element, not NaN, which the metrics histogram counts in
// its top bin, that of the best elements.
TEST(DisplayQuality, CollapsedElementsHaveTheWorstElementQuality) {
  NodeStore s;
  const std::vector<double> point{1e3, 2, 3};
  std::vector<std::unique_ptr<FEDisplayElement>> elements;
  elements.push_back(make<FEDisplayTri>(s, 2, Points(3, point)));
  elements.push_back(make<FEDisplayTri6>(s, 9, Points(6, point)));
  elements.push_back(make<FEDisplayQuad>(s, 3, Points(4, point)));
  elements.push_back(make<FEDisplayQuad8>(s, 16, Points(8, point)));
  elements.push_back(make<FEDisplayTet>(s, 4, Points(4, point)));
  elements.push_back(make<FEDisplayTet10>(s, 11, Points(10, point)));
  elements.push_back(make<FEDisplayHex>(s, 5, Points(8, point)));
  elements.push_back(make<FEDisplayHex20>(s, 17, Points(20, point)));
  for (const auto& e : elements) {
    SCOPED_TRACE(e->getTypeNumber());
    e->getMetrics().elementQuality = 0.5;
    EXPECT_EQ(e->calElemQuality(), 0.0);
    EXPECT_EQ(e->getMetrics().elementQuality, 0.0);
  }
}

// Perturbed elements of every kind against VTK's measures of the same definition.
TEST(DisplayQuality, EqualVtkMeshQuality) {
  MESHREP_NEEDS_PYTHON("vtk");
  std::mt19937 random(5);
  std::uniform_real_distribution<double> jitter(-0.25, 0.25);
  auto perturbed = [&](const Points& base) {
    Points p = base;
    for (auto& x : p)
      for (double& c : x) c += jitter(random);
    return p;
  };
  NodeStore s;
  std::vector<std::unique_ptr<FEDisplayElement>> elements;
  std::vector<int> vtkTypes;
  const std::string dir = freshScratch();
  meshrep_test::NumberFile input(dir + "/elements.txt");
  auto add = [&](std::unique_ptr<FEDisplayElement> e, int vtkType) {
    input << vtkType;
    for (int i = 0; i < e->getNumVertices(); ++i)
      input << e->getVertex(i)->x() << e->getVertex(i)->y() << e->getVertex(i)->z();
    input.endl();
    vtkTypes.push_back(vtkType);
    elements.push_back(std::move(e));
  };
  for (int n = 0; n < 20; ++n) {
    add(make<FEDisplayTri>(s, 2, perturbed({{0, 0, 0}, {1, 0, 0}, {0.5, 0.9, 0}})), 5);
    add(make<FEDisplayTri>(s, 2, scaled(perturbed({{0, 0, 0}, {1, 0, 0}, {0.5, 0.9, 0}}), 1e-3)),
        5);
    Points q = perturbed(kUnitSquare);
    for (auto& p : q) p[2] = 0;
    add(make<FEDisplayQuad>(s, 3, q), 9);
    add(make<FEDisplayTet>(s, 4, perturbed({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}})), 10);
    add(make<FEDisplayHex>(s, 5, perturbed(kUnitCube)), 12);
  }
  // Concave quadrangles, whose largest angle is the reflex one.
  for (int n = 0; n < 5; ++n) {
    Points q = perturbed({{0, 0, 0}, {2, 0, 0}, {0.5, 0.5, 0}, {0, 2, 0}});
    for (auto& p : q) p[2] = 0;
    add(make<FEDisplayQuad>(s, 3, q), 9);
  }
  // A parallelepiped, for which both volumes are exact.
  add(make<FEDisplayHex>(s, 5,
                         {{0, 0, 0},
                          {2, 0, 0},
                          {2.5, 1, 0},
                          {0.5, 1, 0},
                          {0.2, 0.1, 3},
                          {2.2, 0.1, 3},
                          {2.7, 1.1, 3},
                          {0.7, 1.1, 3}}),
      12);
  input.close();
  const auto result = meshrep_test::runScript("vtk_quality.py", {dir + "/elements.txt"});
  ASSERT_EQ(result.exitCode, 0);
  std::istringstream lines(result.output);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const auto vtk = namedValues(line);
    FEDisplayElement* e = elements[i].get();
    switch (vtkTypes[i]) {
      case 5:
        EXPECT_NEAR(e->calElemQuality(), vtk.at("Shape"), 1e-12) << i;
        EXPECT_NEAR(e->calAspectRatio(), vtk.at("AspectRatio"), 1e-12 * vtk.at("AspectRatio")) << i;
        EXPECT_NEAR(e->calMaxCornerAngle(), vtk.at("MaxAngle"), 1e-10) << i;
        EXPECT_NEAR(std::pow(e->calCharacteristicLength(), 2), vtk.at("Area"),
                    1e-12 * vtk.at("Area"))
            << i;
        break;
      case 9:
        EXPECT_NEAR(e->calAspectRatio(), vtk.at("EdgeRatio"), 1e-12) << i;
        EXPECT_NEAR(e->calMaxCornerAngle(), vtk.at("MaxAngle"), 1e-10) << i;
        EXPECT_NEAR(std::pow(e->calCharacteristicLength(), 2), vtk.at("Area"), 1e-12) << i;
        break;
      case 10:
        EXPECT_NEAR(e->calAspectRatio(), vtk.at("RadiusRatio"), 1e-10 * vtk.at("RadiusRatio")) << i;
        EXPECT_NEAR(std::pow(e->calCharacteristicLength(), 3), std::fabs(vtk.at("Volume")), 1e-12)
            << i;
        break;
      case 12: {
        // VTK's hexahedron volume is that of the centre's Jacobian, exact for
        // parallelepipeds only; ours is exact for every trilinear hexahedron.
        auto* h = static_cast<FEDisplayHex*>(e);
        const double v = h->hexVolume(h->vertexPoints(8));
        EXPECT_NEAR(std::pow(e->calCharacteristicLength(), 3), v, 1e-13) << i;
        EXPECT_NEAR(v, vtk.at("Volume"), (i + 1 == elements.size() ? 1e-14 : 0.05) * v) << i;
        break;
      }
    }
  }
}

// Corner Jacobian ratios against gmsh's exact bounds: equal for planar quadrangles (whose
// determinant is extreme at the corners), never above them for hexahedra.
TEST(DisplayQuality, CornerJacobianRatiosAgainstGmsh) {
  MESHREP_NEEDS_PYTHON("gmsh");
  std::mt19937 random(11);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  NodeStore s;
  const std::string dir = freshScratch();
  for (const auto& [type, dim, count] :
       std::vector<std::tuple<int, int, int>>{{3, 2, 30}, {5, 3, 30}}) {
    const Points& base = type == 3 ? kUnitSquare : kUnitCube;
    std::vector<std::unique_ptr<FEDisplayElement>> elements;
    meshrep_test::NumberFile input(dir + "/in.txt");
    input << type << base.size() * count << count;
    input.endl();
    for (int n = 0; n < count; ++n) {
      Points p = base;
      for (auto& x : p)
        for (int k = 0; k < dim; ++k) x[k] += jitter(random);
      for (const auto& x : p) {
        input << x[0] << x[1] << x[2];
        input.endl();
      }
      if (type == 3)
        elements.push_back(make<FEDisplayQuad>(s, 3, p));
      else
        elements.push_back(make<FEDisplayHex>(s, 5, p));
    }
    for (int n = 0; n < count; ++n) {
      for (std::size_t k = 0; k < base.size(); ++k) input << n * base.size() + k;
      input.endl();
    }
    input.close();
    const auto result =
        meshrep_test::runScript("gmsh_quality.py", {dir + "/in.txt", std::to_string(dim)});
    ASSERT_EQ(result.exitCode, 0);
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line) && line.rfind("minJ/maxJ", 0) != 0) {
    }
    for (int n = 0; n < count; ++n) {
      ASSERT_TRUE(std::getline(lines, line));
      std::istringstream ls(line);
      int tag;
      double inverse;
      ls >> tag >> inverse;
      ASSERT_GT(inverse, 0.0);
      const double ours = elements[tag - 1]->calJacobianRatio(true);
      if (type == 3)
        EXPECT_NEAR(ours, 1.0 / inverse, 1e-9 / inverse) << n;
      else
        EXPECT_LE(ours, 1.0 / inverse * (1 + 1e-9)) << n;
      EXPECT_GE(elements[tag - 1]->calJacobianRatio(false), 1.0);
    }
  }
}

// Quadratic elements of every kind with their mid-edge (and centre) nodes moved, away from the
// origin, and a nine-node quadrangle folded by a mid-edge node near a corner: the Jacobian
// ratios are those of gmsh's Jacobians of the same elements at the same points, for the
// nine-node quadrangle too (its biquadratic map, not the straight element of its corners).
TEST(DisplayQuality, QuadraticRatiosEqualGmshJacobians) {
  MESHREP_NEEDS_PYTHON("gmsh");
  const std::string dir = freshScratch();
  std::mt19937 random(3);
  std::uniform_real_distribution<double> jitter(-0.08, 0.08);
  const std::vector<double> shift{1e3, -5e2, 0};
  // Planar elements stay in the plane z = 0.
  auto moved = [&](const Points& corners, const auto& edges, int dim, bool centre) {
    Points p = withMidEdges(corners, edges);
    if (centre) p.push_back({0.5, 0.5, 0});
    for (std::size_t i = corners.size(); i < p.size(); ++i)
      for (int k = 0; k < dim; ++k) p[i][k] += jitter(random);
    return scaled(p, 1.0, shift);
  };
  const Points triangle{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const Points tetrahedron{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Points folded = scaled(withMidEdges(kUnitSquare, FEDisplayQuad::edges_quad), 1.0, shift);
  folded.push_back({shift[0] + 0.5, shift[1] + 0.5, 0});
  folded[4][0] = shift[0] + 0.1;  // e0 a tenth of its edge from c0

  const double g = std::sqrt(0.6), a = 0.5854101966249685, b = 0.1381966011250105;
  std::vector<std::vector<double>> square, squareCorners{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, cube,
      cubeCorners;
  for (double x : {-g, 0.0, g})
    for (double y : {-g, 0.0, g}) {
      square.push_back({x, y});
      for (double z : {-g, 0.0, g}) cube.push_back({x, y, z});
    }
  for (const auto& c : kUnitCube) cubeCorners.push_back({2 * c[0] - 1, 2 * c[1] - 1, 2 * c[2] - 1});
  struct Case {
    int type;
    Points nodes;
    std::vector<std::vector<double>> sampled, corners;  // gmsh's reference coordinates
  };
  const std::vector<Case> cases{
      {9, moved(triangle, FEDisplayTri::edges_tri, 2, false),
       {{1.0 / 6, 1.0 / 6}, {2.0 / 3, 1.0 / 6}, {1.0 / 6, 2.0 / 3}}, {{0, 0}, {1, 0}, {0, 1}}},
      {16, moved(kUnitSquare, FEDisplayQuad::edges_quad, 2, false), square, squareCorners},
      {10, moved(kUnitSquare, FEDisplayQuad::edges_quad, 2, true), square, squareCorners},
      {10, folded, square, squareCorners},
      {11, moved(tetrahedron, FEDisplayTet::edges_tetra, 3, false),
       {{a, b, b}, {b, a, b}, {b, b, a}, {b, b, b}}, tetrahedron},
      {17, moved(kUnitCube, FEDisplayHex::edges_hexa, 3, false), cube, cubeCorners}};
  // Made by the display mesh's element factory, as the mesh manager makes them.
  FEDisplayMesh mesh;
  unsigned int nodeId = 0;
  FEDisplayElement* foldedQuad9 = nullptr;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    const Case& k = cases[c];
    VecFEDisplayNodes nodes;
    for (const auto& p : k.nodes) nodes.push_back(mesh.addNode(nodeId++, p[0], p[1], p[2]));
    FEDisplayElement* e = mesh.addElement(k.type, unsigned(c), nodes, 0);
    ASSERT_NE(e, nullptr);
    if (c == 3) foldedQuad9 = e;
    for (const bool atCorners : {false, true}) {
      const auto& points = atCorners ? k.corners : k.sampled;
      const std::string input =
          dir + "/element" + std::to_string(c) + (atCorners ? "_corners" : "_sampled") + ".txt";
      meshrep_test::NumberFile out(input);
      out << k.type << k.nodes.size() << points.size();
      out.endl();
      for (const auto& p : k.nodes) {
        out << p[0] << p[1] << p[2];
        out.endl();
      }
      for (const auto& p : points) {
        out << p[0] << p[1] << (p.size() > 2 ? p[2] : 0.0);
        out.endl();
      }
      out.close();
      const auto peer = meshrep_test::runScript("gmsh_jacobians.py", {input});
      ASSERT_EQ(peer.exitCode, 0);
      const auto rows = meshrep_test::parseRows(peer.output);
      ASSERT_EQ(rows.size(), points.size());
      // gmsh's volume determinants are signed; the planar elements' are taken in their plane.
      std::vector<double> dets;
      for (const auto& r : rows) dets.push_back(e->getDim() == 3 ? r[9] : r[0] * r[4] - r[1] * r[3]);
      const double expected = FEDisplayElement::summarize_jr(dets, 1e-6).ratio;
      const double ours = e->calJacobianRatio(atCorners);
      EXPECT_NEAR(ours, expected, 1e-9 * std::fabs(expected)) << atCorners;
      EXPECT_GT(std::fabs(ours - 1.0), 1e-3) << atCorners;
    }
  }
  ASSERT_NE(foldedQuad9, nullptr);
  EXPECT_EQ(foldedQuad9->calJacobianRatio(true), -1.0);
}

// The volume (area) of quadratic elements with curved edges, the one their element quality
// divides, is that of gmsh's Jacobians integrated over the same points; an inverted solid's
// is negative, as gmsh's determinants are.
TEST(DisplayQuality, QuadraticVolumesEqualGmshJacobians) {
  MESHREP_NEEDS_PYTHON("gmsh");
  const std::string dir = freshScratch();
  std::mt19937 random(17);
  std::uniform_real_distribution<double> jitter(-0.08, 0.08);
  auto curved = [&](const Points& corners, const auto& edges, int dim, bool centre,
                    bool mirrored) {
    Points p = withMidEdges(corners, edges);
    if (centre) p.push_back({0.5, 0.5, 0});
    for (std::size_t i = corners.size(); i < p.size(); ++i)
      for (int k = 0; k < dim; ++k) p[i][k] += jitter(random);
    if (mirrored)
      for (auto& x : p) x[0] = -x[0];
    return scaled(p, 2.0, {3, -1, dim == 3 ? 0.5 : 0.0});
  };
  const Points triangle{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const Points tetrahedron{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<std::pair<int, Points>> cases{
      {9, curved(triangle, FEDisplayTri::edges_tri, 2, false, false)},
      {16, curved(kUnitSquare, FEDisplayQuad::edges_quad, 2, false, false)},
      {10, curved(kUnitSquare, FEDisplayQuad::edges_quad, 2, true, false)},
      {11, curved(tetrahedron, FEDisplayTet::edges_tetra, 3, false, false)},
      {11, curved(tetrahedron, FEDisplayTet::edges_tetra, 3, false, true)},
      {17, curved(kUnitCube, FEDisplayHex::edges_hexa, 3, false, false)},
      {17, curved(kUnitCube, FEDisplayHex::edges_hexa, 3, false, true)}};
  FEDisplayMesh mesh;
  unsigned int nodeId = 0;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    const auto& [type, points] = cases[c];
    VecFEDisplayNodes nodes;
    for (const auto& p : points) nodes.push_back(mesh.addNode(nodeId++, p[0], p[1], p[2]));
    FEDisplayElement* e = mesh.addElement(type, unsigned(c), nodes, 0);
    ASSERT_NE(e, nullptr);
    int count = 0;
    IntPt* rule = nullptr;
    e->getIntegrationPoints(e->getPolynomialOrder() + 3, &count, &rule);
    ASSERT_GT(count, 0);
    const std::string input = dir + "/volume" + std::to_string(c) + ".txt";
    meshrep_test::NumberFile out(input);
    out << type << points.size() << count;
    out.endl();
    for (const auto& p : points) {
      out << p[0] << p[1] << p[2];
      out.endl();
    }
    for (int i = 0; i < count; ++i) {
      out << rule[i].pt[0] << rule[i].pt[1] << rule[i].pt[2];
      out.endl();
    }
    out.close();
    const auto peer = meshrep_test::runScript("gmsh_jacobians.py", {input});
    ASSERT_EQ(peer.exitCode, 0);
    const auto rows = meshrep_test::parseRows(peer.output);
    ASSERT_EQ(rows.size(), std::size_t(count));
    double expected = 0.0;
    for (int i = 0; i < count; ++i) expected += rows[i][9] * rule[i].weight;
    EXPECT_NEAR(e->getVolume(), expected, 1e-12 * std::fabs(expected));
    EXPECT_GT(std::fabs(expected), 0.5);
  }
}

// Every element of gmsh meshes, first and second order, straight and curved, is valid.
TEST(DisplayQuality, GmshMeshesHaveRatiosOfAtLeastOne) {
  MESHREP_NEEDS_PYTHON("gmsh");
  const std::string dir = freshScratch();
  const std::vector<std::string> kinds{"tet4", "tet10", "ball",  "hex8",  "hex20",
                                       "tri3", "tri6",  "quad4", "quad8", "quad9"};
  ASSERT_TRUE(meshrep_test::makeGmshMeshes(dir, kinds));
  for (const std::string& kind : kinds) {
    FEDisplayMesh mesh;
    ASSERT_TRUE(meshrep_test::loadGmshMesh(dir + "/" + kind + ".txt", mesh)) << kind;
    double worst = std::numeric_limits<double>::max();
    for (FEDisplayElement* e : mesh.getAllElems())
      worst = std::min({worst, e->calJacobianRatio(true), e->calJacobianRatio(false)});
    EXPECT_GE(worst, 1.0) << kind;
  }
}
