// Element geometry formulas: volumes, centroids, Jacobians, interpolation and face centres,
// checked against closed forms and, for the Jacobians and curved volumes, against gmsh.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GeometryTools.h"
#include "KMDataMeshNode.h"
#include "ProcessRunner.h"

using kvMsh::GeometryTools;

namespace {

typedef std::array<double, 3> P;

// Owns standalone nodes at the given points.
struct Nodes {
  std::vector<std::unique_ptr<KMDataMeshNode>> owned;
  std::vector<const KMDataMeshNode*> n;
  explicit Nodes(const std::vector<P>& ps) {
    for (const P& p : ps) {
      owned.emplace_back(new KMDataMeshNode(p[0], p[1], p[2]));
      n.push_back(owned.back().get());
    }
  }
  const KMDataMeshNode* operator[](std::size_t i) const { return n[i]; }
};

P mid(const P& a, const P& b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; }

// Corners followed by the straight midpoints of the given edges (0-based corner pairs).
std::vector<P> quadratic(std::vector<P> c, const std::vector<std::pair<int, int>>& edges) {
  for (auto [a, b] : edges) c.push_back(mid(c[std::size_t(a)], c[std::size_t(b)]));
  return c;
}

const std::vector<std::pair<int, int>> kTetEdges = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
const std::vector<std::pair<int, int>> kPyrEdges = {{0, 1}, {1, 2}, {2, 3}, {3, 0},
                                                    {0, 4}, {1, 4}, {2, 4}, {3, 4}};
const std::vector<std::pair<int, int>> kWedgeEdges = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5},
                                                      {5, 3}, {0, 3}, {1, 4}, {2, 5}};
const std::vector<std::pair<int, int>> kHexEdges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                    {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// A skewed affine image of the reference cells, so that centroids and volumes are not trivial.
P affine(const P& p) {
  return {2.0 * p[0] + 0.3 * p[1] + 1.0, 0.2 * p[0] + 1.5 * p[1] - 0.4 * p[2] - 2.0,
          0.1 * p[0] + 0.2 * p[1] + 1.1 * p[2] + 0.5};
}
const double kAffineDet =
    2.0 * (1.5 * 1.1 + 0.4 * 0.2) - 0.3 * (0.2 * 1.1 + 0.4 * 0.1);  // of the matrix above

std::vector<P> mapped(std::vector<P> ps) {
  for (P& p : ps) p = affine(p);
  return ps;
}

struct VolumeCase {
  const char* name;
  std::vector<P> corners;
  std::vector<std::pair<int, int>> edges;
  double referenceVolume;  // of the unmapped corners
  P referenceCentroid;
};

double volumeOf(const Nodes& n, std::size_t count, double& cgVolume, std::vector<double>& cg) {
  switch (count) {
    case 4:
      cg = GeometryTools::TetrahedronCG(n[0], n[1], n[2], n[3], cgVolume);
      return GeometryTools::TetrahedronVolume(n[0], n[1], n[2], n[3]);
    case 10:
      cg = GeometryTools::TetrahedronCG(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9],
                                        cgVolume);
      return GeometryTools::TetrahedronVolume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8],
                                              n[9]);
    case 5:
      cg = GeometryTools::PyramidCG(n[0], n[1], n[2], n[3], n[4], cgVolume);
      return GeometryTools::PyramidVolume(n[0], n[1], n[2], n[3], n[4]);
    case 13:
      cg = GeometryTools::PyramidCG(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9],
                                    n[10], n[11], n[12], cgVolume);
      return GeometryTools::PyramidVolume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8],
                                          n[9], n[10], n[11], n[12]);
    case 6:
      cg = GeometryTools::WedgeCG(n[0], n[1], n[2], n[3], n[4], n[5], cgVolume);
      return GeometryTools::WedgeVolume(n[0], n[1], n[2], n[3], n[4], n[5]);
    case 15:
      cg = GeometryTools::WedgeCG(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9],
                                  n[10], n[11], n[12], n[13], n[14], cgVolume);
      return GeometryTools::WedgeVolume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9],
                                        n[10], n[11], n[12], n[13], n[14]);
    case 8:
      cg = GeometryTools::HexahedronCG(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], cgVolume);
      return GeometryTools::HexahedronVolume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
    case 20:
      cg = GeometryTools::HexahedronCG(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9],
                                       n[10], n[11], n[12], n[13], n[14], n[15], n[16], n[17],
                                       n[18], n[19], cgVolume);
      return GeometryTools::HexahedronVolume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8],
                                             n[9], n[10], n[11], n[12], n[13], n[14], n[15], n[16],
                                             n[17], n[18], n[19]);
  }
  return NAN;
}

std::string scratch(const std::string& name) {
  const std::string dir = std::string(KORVAN_TEST_SCRATCH) + "/geometrytools";
  ::mkdir(KORVAN_TEST_SCRATCH, 0755);
  ::mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}

// Runs a Python peer on the given input lines (argv[1]) and reads back the rows of numbers it
// writes to argv[2]; no rows when it failed.
std::vector<std::vector<double>> peerRows(const std::string& name, const std::string& script,
                                          const std::string& input) {
  const std::string in = scratch(name + ".txt"), py = scratch(name + ".py"), out = scratch(name + ".out");
  std::ofstream(in) << input;
  std::ofstream(py) << script;
  const MeshVaultTest::RunResult r =
      MeshVaultTest::runProcess({KORVAN_PYTHON3, py, in, out}, {"OMP_NUM_THREADS=1"},
                                scratch(name + ".stdout"), scratch(name + ".stderr"), 120);
  std::vector<std::vector<double>> rows;
  if (!r.finished || r.exitCode != 0) {
    ADD_FAILURE() << name << ": the peer failed (" << r.exitCode << ")";
    return rows;
  }
  std::ifstream res(out);
  for (std::string l; std::getline(res, l);) {
    std::istringstream is(l);
    rows.emplace_back();
    for (double v; is >> v;) rows.back().push_back(v);
  }
  return rows;
}

// One line "count x1 y1 z1 x2 ..." of an element's nodes, round-trip digits.
std::string nodeLine(const std::vector<P>& ps) {
  std::ostringstream f;
  f.precision(17);
  f << ps.size();
  for (const P& p : ps) f << " " << p[0] << " " << p[1] << " " << p[2];
  return f.str() + "\n";
}

}  // namespace

// Every cell kind, linear and with straight middle nodes, as the right-handed reference cell
// and as its skewed affine image: the signed volume and the centroid follow the closed forms,
// a mirrored node order flips the sign, and the quadratic forms equal the linear ones exactly.
TEST(GeometryTools, VolumesAndCentroidsOfEveryCell) {
  const std::vector<VolumeCase> cases = {
      {"tetrahedron", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, kTetEdges, 1.0 / 6, {0.25, 0.25, 0.25}},
      {"pyramid", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}}, kPyrEdges, 1.0 / 3,
       {0.5, 0.5, 0.25}},
      {"wedge", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, kWedgeEdges, 0.5,
       {1.0 / 3, 1.0 / 3, 0.5}},
      {"hexahedron",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
       kHexEdges, 1.0, {0.5, 0.5, 0.5}}};
  for (const VolumeCase& c : cases)
    for (bool skew : {false, true})
      for (bool curvedOrder : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (skew ? " skewed" : "") + (curvedOrder ? " quadratic" : ""));
        std::vector<P> ps = curvedOrder ? quadratic(c.corners, c.edges) : c.corners;
        if (skew) ps = mapped(ps);
        const Nodes n(ps);
        double cgVolume = 0;
        std::vector<double> cg;
        const double v = volumeOf(n, ps.size(), cgVolume, cg);
        const double expected = c.referenceVolume * (skew ? kAffineDet : 1.0);
        EXPECT_NEAR(v, expected, 1e-13);
        EXPECT_NEAR(cgVolume, expected, 1e-13);
        const P g = skew ? affine(c.referenceCentroid) : c.referenceCentroid;
        ASSERT_EQ(cg.size(), 3u);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(cg[std::size_t(k)], g[std::size_t(k)], 1e-13);
        // The mirror image (x negated) has the opposite sign and the mirrored centroid.
        std::vector<P> m = ps;
        for (P& p : m) p[0] = -p[0];
        const Nodes mn(m);
        double mirroredVolume = 0;
        std::vector<double> mcg;
        EXPECT_NEAR(volumeOf(mn, m.size(), mirroredVolume, mcg), -expected, 1e-13);
        EXPECT_NEAR(mcg[0], -g[0], 1e-13);
      }
}

// Straight quadratic elements take the linear shortcut exactly; a middle node moved by more
// than the tolerance switches to integration.
TEST(GeometryTools, StraightTestAndCurvedEdgesAndFaces) {
  std::vector<P> t = quadratic({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, kTetEdges);
  {
    const Nodes n(t);
    double v;
    const std::vector<double> g = GeometryTools::TetrahedronCG(n[0], n[1], n[2], n[3], n[4], n[5],
                                                               n[6], n[7], n[8], n[9], v);
    EXPECT_EQ(v, GeometryTools::TetrahedronVolume(n[0], n[1], n[2], n[3]));
    EXPECT_EQ(g[0], 0.25);
  }
  t[4][2] += 3e-10;
  {
    const Nodes n(t);
    const double v = GeometryTools::TetrahedronVolume(n[0], n[1], n[2], n[3], n[4], n[5], n[6],
                                                      n[7], n[8], n[9]);
    EXPECT_NE(v, 1.0 / 6);
    EXPECT_NEAR(v, 1.0 / 6, 1e-9);
  }
  // The bent edge of the reference values: length by the two-point rule, centroid weighted.
  const Nodes e({{0, 0, 0}, {2, 0, 0}, {1, 0.3, 0.1}});
  double len = 0;
  const std::vector<double> g = GeometryTools::BeamCG(e[0], e[1], e[2], len);
  EXPECT_NEAR(len, 2.129162589689508, 1e-12);
  EXPECT_NEAR(GeometryTools::BeamLength(e[0], e[1], e[2]), len, 1e-15);
  EXPECT_NEAR(g[0], 1.0, 1e-12);
  EXPECT_NEAR(g[1], 0.2, 1e-12);
  EXPECT_NEAR(g[2], 0.1 * 2 / 3, 1e-12);
  const Nodes s({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(GeometryTools::BeamCG(s[0], s[1], s[2], len)[0], 1.0);
  EXPECT_EQ(len, 2.0);
  // A quadrangle with straight sides: the eight-node centre is the corner mean, its area the
  // linear one; the centroid of the linear square is its centre whatever the node order.
  const Nodes q(quadratic({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}},
                          {{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
  std::vector<KMDataMeshNode*> c =
      GeometryTools::GetInterpolatedMidNodeOnQuad(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_NEAR(c[0]->X(), 1.0, 1e-15);
  EXPECT_NEAR(c[0]->Y(), 0.5, 1e-15);
  delete c[0];
  double area = 0;
  const std::vector<double> qg =
      GeometryTools::QuadrilateralCG(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], area);
  EXPECT_NEAR(area, 2.0, 1e-14);
  EXPECT_NEAR(qg[0], 1.0, 1e-14);
  EXPECT_NEAR(GeometryTools::RectangleArea(q[3], q[2], q[1], q[0]), 2.0, 1e-15);
}

// Curved quadratic elements measure the same at any size: scaled down to cells of 1e-10 or
// 1e-12, whose bent middle nodes lie less than the straightness tolerance off their edges, a
// tetrahedron, triangle and edge keep their curved volume, area, length and centroid, scaled.
TEST(GeometryTools, TinyCurvedElementsMeasureAsLargeOnes) {
  std::vector<P> tet = quadratic({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, kTetEdges);
  tet[4][2] -= 0.1;  // the middle of edge 0-1 bent out of the base
  tet[9][0] += 0.05;
  std::vector<double> reference;
  for (const double s : {1.0, 1e-6, 1e-10, 1e-12}) {
    SCOPED_TRACE(s);
    std::vector<P> t = tet;
    for (P& p : t)
      for (double& x : p) x *= s;
    const Nodes n(t);
    double v = 0, a = 0, l = 0;
    const std::vector<double> gv =
        GeometryTools::TetrahedronCG(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], v);
    const std::vector<double> ga = GeometryTools::TriangleCG(n[0], n[1], n[2], n[4], n[5], n[6], a);
    const std::vector<double> gl = GeometryTools::BeamCG(n[0], n[1], n[4], l);
    const std::vector<double> measured = {
        GeometryTools::TetrahedronVolume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9]) / (s * s * s),
        v / (s * s * s), gv[0] / s, gv[1] / s, gv[2] / s, a / (s * s), ga[0] / s, ga[2] / s, l / s, gl[0] / s, gl[2] / s};
    if (reference.empty()) {
      reference = measured;
      EXPECT_GT(std::fabs(reference[0] - 1.0 / 6), 1e-3);  // curved: not the straight volume
    }
    for (std::size_t k = 0; k < measured.size(); ++k) EXPECT_NEAR(measured[k], reference[k], 1e-9) << k;
  }
}

// Flat and collapsed elements of every kind that has a composite or integrated centroid, their
// measures exactly 0 or rounding noise of either sign (a cell in a tilted plane): the centroid
// is the mean of the corners, never NaN or a point that the noise makes up; a thin element
// that is not flat keeps its weighted centroid.
TEST(GeometryTools, FlatElementsLieAtTheMeanOfTheirCorners) {
  // The unit square and its corners' mean, in the plane z = 0 or tilted out of every axis.
  const auto inPlane = [](double a, double b, bool tilted) -> P {
    if (!tilted) return {a, b, 0};
    return {0.1 + 0.7 * a + 0.3 * b, 0.2 - 0.2 * a + 0.9 * b, 0.3 + 0.45 * a - 0.35 * b};
  };
  struct Case {
    const char* name;
    std::vector<P> nodes;
    std::size_t corners;
    int dim;
  };
  std::vector<Case> cases;
  for (const bool tilted : {false, true}) {
    std::vector<P> square, base;
    for (const auto& [a, b] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}})
      square.push_back(inPlane(a, b, tilted));
    const std::vector<P> line = {inPlane(0, 0, tilted), inPlane(0.3, 0, tilted), inPlane(0.7, 0, tilted),
                                 inPlane(1, 0, tilted)};
    std::vector<P> hex = square;
    hex.insert(hex.end(), square.begin(), square.end());
    std::vector<P> pyramid = square;
    pyramid.push_back(inPlane(0.4, 0.6, tilted));
    std::vector<P> wedge = {square[0], square[1], square[3], square[0], square[1], square[3]};
    std::vector<P> tet = {square[0], square[1], square[3], square[2]};
    // Quadratic forms with one middle node moved along the plane: curved, yet flat.
    std::vector<P> tet10 = quadratic(tet, kTetEdges), hex20 = quadratic(hex, kHexEdges),
                   pyr13 = quadratic(pyramid, kPyrEdges), wedge15 = quadratic(wedge, kWedgeEdges);
    for (std::vector<P>* q : {&tet10, &hex20, &pyr13, &wedge15}) (*q)[q->size() - 1] = inPlane(0.45, 0.55, tilted);
    std::vector<P> tri6 = quadratic({line[0], line[2], line[3]}, {{0, 1}, {1, 2}, {2, 0}});
    tri6[3] = inPlane(0.2, 0, tilted);
    std::vector<P> quad8 = quadratic(line, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
    quad8[4] = inPlane(0.1, 0, tilted);
    const std::vector<Case> kinds = {
        {"collinear quadrangle", line, 4, 2},  {"collinear 8-node quadrangle", quad8, 4, 2},
        {"collinear 6-node triangle", tri6, 3, 2}, {"flat 10-node tetrahedron", tet10, 4, 3},
        {"flat pyramid", pyramid, 5, 3},        {"flat 13-node pyramid", pyr13, 5, 3},
        {"flat wedge", wedge, 6, 3},            {"flat 15-node wedge", wedge15, 6, 3},
        {"flat hexahedron", hex, 8, 3},         {"flat 20-node hexahedron", hex20, 8, 3},
        {"hexahedron in one point", std::vector<P>(8, square[2]), 8, 3}};
    cases.insert(cases.end(), kinds.begin(), kinds.end());
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Nodes n(c.nodes);
    double measure = 1;
    std::vector<double> g;
    if (c.dim == 3) {
      volumeOf(n, c.nodes.size(), measure, g);
    } else if (c.nodes.size() == 4) {
      g = GeometryTools::QuadrilateralCG(n[0], n[1], n[2], n[3], measure);
    } else if (c.nodes.size() == 8) {
      g = GeometryTools::QuadrilateralCG(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], measure);
    } else {
      g = GeometryTools::TriangleCG(n[0], n[1], n[2], n[3], n[4], n[5], measure);
    }
    EXPECT_LT(std::fabs(measure), 1e-15);
    P mean = {0, 0, 0};
    for (std::size_t i = 0; i < c.corners; ++i)
      for (int k = 0; k < 3; ++k) mean[std::size_t(k)] += c.nodes[i][std::size_t(k)] / double(c.corners);
    ASSERT_EQ(g.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(g[std::size_t(k)], mean[std::size_t(k)], 1e-14) << k;
  }
  // A thin trapezoid, a millionth of its length high, is weighted: (0,0), (4,0), (1,h), (0,h)
  // has its centroid at x = 1.4, not at the corners' 1.25.
  const double h = 4e-6;
  const Nodes t({{0, 0, 0}, {4, 0, 0}, {1, h, 0}, {0, h, 0}});
  double area = 0;
  const std::vector<double> g = GeometryTools::QuadrilateralCG(t[0], t[1], t[2], t[3], area);
  EXPECT_NEAR(area, 2.5 * h, 1e-18);
  EXPECT_NEAR(g[0], 1.4, 1e-9);
  EXPECT_NEAR(g[1], 0.4 * h, 1e-15);
}

// Nearly collinear triangles: the area stays finite and non-negative (a half cross product,
// where the side-length formula loses its radicand to rounding).
TEST(GeometryTools, SliverTrianglesHaveFiniteArea) {
  const std::vector<std::array<P, 3>> slivers = {
      {{{0, 0, 0}, {1, 0, 0}, {0.5, 1e-17, 0}}},
      {{{1e8, 1e8, 0}, {1e8 + 1, 1e8 + 1, 0}, {1e8 + 0.3, 1e8 + 0.3, 1e-12}}},
      {{{0.1, 0.2, 0.3}, {0.7, 1.4, 2.1}, {0.4, 0.8, 1.2}}}};
  for (const auto& s : slivers) {
    const Nodes n({s[0], s[1], s[2]});
    const double a = GeometryTools::TriangleArea(n[0], n[1], n[2]);
    EXPECT_TRUE(std::isfinite(a));
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 1e-3);
    double cgArea = -1;
    GeometryTools::TriangleCG(n[0], n[1], n[2], cgArea);
    EXPECT_TRUE(std::isfinite(cgArea));
  }
}

// Interpolation reproduces nodal values at the nodes and quadratic fields everywhere.
TEST(GeometryTools, InterpolationReproducesNodesAndQuadratics) {
  auto f = [](double x, double y, double z) { return 1 + 2 * x - y + 3 * z + x * y - z * z + 0.5 * x * z; };
  // Hexahedron in the element order, node coordinates in [-1, 1].
  std::vector<P> hex = quadratic({{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}},
                                 kHexEdges);
  double yh[20];
  for (int i = 0; i < 20; ++i) yh[i] = f(hex[std::size_t(i)][0], hex[std::size_t(i)][1], hex[std::size_t(i)][2]);
  for (int i = 0; i < 20; ++i)
    EXPECT_NEAR(GeometryTools::InterpolateInHexahedron(yh, hex[std::size_t(i)][0], hex[std::size_t(i)][1],
                                                       hex[std::size_t(i)][2]),
                yh[i], 1e-14)
        << i;
  EXPECT_NEAR(GeometryTools::InterpolateInHexahedron(yh, 0.3, -0.2, 0.7), f(0.3, -0.2, 0.7), 1e-13);
  // Tetrahedron and wedge (wedge: triangle coordinates with zeta in [-1, 1]).
  std::vector<P> tet = quadratic({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, kTetEdges);
  double yt[10];
  for (int i = 0; i < 10; ++i) yt[i] = f(tet[std::size_t(i)][0], tet[std::size_t(i)][1], tet[std::size_t(i)][2]);
  EXPECT_NEAR(GeometryTools::InterpolateInTetrahedron(yt, 0.2, 0.3, 0.1), f(0.2, 0.3, 0.1), 1e-13);
  std::vector<P> wedge = quadratic({{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
                                   kWedgeEdges);
  double yw[15];
  for (int i = 0; i < 15; ++i) yw[i] = f(wedge[std::size_t(i)][0], wedge[std::size_t(i)][1], wedge[std::size_t(i)][2]);
  for (int i = 0; i < 15; ++i)
    EXPECT_NEAR(GeometryTools::InterpolateInWedge(yw, wedge[std::size_t(i)][0], wedge[std::size_t(i)][1],
                                                  wedge[std::size_t(i)][2]),
                yw[i], 1e-14)
        << i;
  EXPECT_NEAR(GeometryTools::InterpolateInWedge(yw, 0.2, 0.5, -0.4), f(0.2, 0.5, -0.4), 1e-13);
  // Triangle, quadrangle and edge; corners 1 and mid values 0 give -1 at the quadrangle centre.
  EXPECT_NEAR(GeometryTools::InterpolateInTriangle(f(0, 0, 0), f(1, 0, 0), f(0, 1, 0), f(0.5, 0, 0),
                                                   f(0.5, 0.5, 0), f(0, 0.5, 0), 0.3, 0.4),
              f(0.3, 0.4, 0), 1e-13);
  EXPECT_DOUBLE_EQ(GeometryTools::InterpolateInQuad(1, 1, 1, 1, 0, 0, 0, 0, 0, 0), -1.0);
  EXPECT_DOUBLE_EQ(GeometryTools::QuadMidPoint(1, 1, 1, 1, 0, 0, 0, 0), -1.0);
  EXPECT_NEAR(GeometryTools::InterpolateInBeam(f(-1, 0, 0), f(1, 0, 0), f(0, 0, 0), 0.4),
              f(0.4, 0, 0), 1e-14);
}

// Jacobians of curved quadratic elements and the volume of a curved tetrahedron, against
// gmsh's own shape functions at the same points (gmsh's 10-node tetrahedron lists the last
// two middle nodes the other way round).
TEST(GeometryTools, JacobiansAndCurvedVolumeMatchGmsh) {
  const std::vector<P> edge = {{0, 0, 0}, {2, 0, 0}, {1, 0.3, 0.1}};
  const std::vector<P> tri = {{0, 0, 0},      {1, 0, 0},       {0, 1, 0.2},
                              {0.5, -0.1, 0.05}, {0.55, 0.5, 0.15}, {-0.05, 0.45, 0.1}};
  const std::vector<P> tet = {{0, 0, 0},       {1, 0, 0},         {0, 1, 0},
                              {0, 0, 1},       {0.5, -0.1, 0.02}, {0.6, 0.55, 0.05},
                              {-0.04, 0.5, 0}, {0.05, 0.03, 0.5}, {0.55, 0.05, 0.6},
                              {0.02, 0.58, 0.55}};
  const std::vector<std::array<double, 3>> at = {{0.2, 0.3, 0.1}, {0.05, 0.6, 0.25}, {0.7, 0.1, 0.15}};

  std::string input;
  auto line = [&](int dim, int type, std::vector<P> ps) {
    if (type == 11) std::swap(ps[8], ps[9]);
    input += std::to_string(dim) + " " + std::to_string(type) + " " + nodeLine(ps);
  };
  line(1, 8, edge);
  line(2, 9, tri);
  line(3, 11, tet);
  const std::vector<std::vector<double>> rows = peerRows(
      "jac",
      "import sys, gmsh\n"
      "gmsh.initialize()\ngmsh.option.setNumber('General.Terminal', 0)\n"
      "pts = [0.2, 0.3, 0.1, 0.05, 0.6, 0.25, 0.7, 0.1, 0.15]\n"
      "out = open(sys.argv[2], 'w')\n"
      "for k, l in enumerate(open(sys.argv[1])):\n"
      "    v = l.split(); dim, typ, n = int(v[0]), int(v[1]), int(v[2])\n"
      "    c = [float(x) for x in v[3:]]\n"
      "    gmsh.model.add('m%d' % k); gmsh.model.addDiscreteEntity(dim, 1)\n"
      "    gmsh.model.mesh.addNodes(dim, 1, list(range(1, n + 1)), c)\n"
      "    gmsh.model.mesh.addElementsByType(1, typ, [1], list(range(1, n + 1)))\n"
      "    j, d, x = gmsh.model.mesh.getJacobians(typ, pts, 1)\n"
      "    lc, w = gmsh.model.mesh.getIntegrationPoints(typ, 'Gauss8')\n"
      "    j2, d2, x2 = gmsh.model.mesh.getJacobians(typ, lc, 1)\n"
      "    out.write(' '.join('%.17g' % y for y in list(d) + [sum(a * b for a, b in zip(w, d2))]) + '\\n')\n"
      "gmsh.finalize()\n",
      input);
  ASSERT_EQ(rows.size(), 3u);
  const Nodes e(edge), t(tri), v(tet);
  for (std::size_t k = 0; k < at.size(); ++k) {
    const auto [x, y, z] = at[k];
    EXPECT_NEAR(GeometryTools::BeamJNorm(e[0], e[1], e[2], x), rows[0][k], 1e-12);
    EXPECT_NEAR(GeometryTools::TriangleJNorm(t[0], t[1], t[2], t[3], t[4], t[5], x, y), rows[1][k], 1e-12);
    EXPECT_NEAR(GeometryTools::TetrahedronJNorm(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                                v[9], x, y, z),
                rows[2][k], 1e-12);
  }
  // The determinant of a 10-node tetrahedron is cubic: the degree-5 rule integrates it exactly.
  EXPECT_NEAR(GeometryTools::TetrahedronVolume(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                               v[9]),
              rows[2][3], 1e-12);
}

// Cells with planar faces that are no affine image of the reference cells (a pyramid on a
// trapezoid, the frusta of a triangular and of a trapezoidal pyramid), linear and with
// straight middle nodes, skewed: the volume and centroid are those of VTK's cell size filter
// and integrated coordinates (exact on planar faces), the wedges given in VTK's node order.
TEST(GeometryTools, PlanarFacedCellsEqualVtk) {
  const P apex = {1.2, 0.8, 2.0};
  auto frustum = [&apex](const std::vector<P>& base, double t) {
    std::vector<P> c = base;
    for (const P& b : base) c.push_back({b[0] + t * (apex[0] - b[0]), b[1] + t * (apex[1] - b[1]), b[2] + t * (apex[2] - b[2])});
    return c;
  };
  const std::vector<P> trapezoid = {{0, 0, 0}, {3, 0, 0}, {2, 1.5, 0}, {0.5, 1.5, 0}};
  const std::vector<P> triangle = {{0, 0, 0}, {3, 0, 0}, {0.2, 2, 0}};
  std::vector<P> pyramid = trapezoid;
  pyramid.push_back(apex);
  const std::vector<std::pair<std::vector<P>, std::vector<std::pair<int, int>>>> shapes = {
      {{{0, 0, 0}, {2, 0.1, 0}, {0.3, 1.7, 0.2}, {0.4, 0.5, 1.9}}, kTetEdges},
      {pyramid, kPyrEdges},
      {frustum(triangle, 0.4), kWedgeEdges},
      {frustum(trapezoid, 0.35), kHexEdges}};
  std::vector<std::vector<P>> cells;
  std::string input;
  for (const auto& [corners, edges] : shapes)
    for (const bool curvedOrder : {false, true}) {
      cells.push_back(mapped(curvedOrder ? quadratic(corners, edges) : corners));
      input += nodeLine(cells.back());
    }
  const std::vector<std::vector<double>> rows = peerRows(
      "cellsize",
      "import sys, vtk\n"
      "types = {4: 10, 10: 24, 5: 14, 13: 27, 6: 13, 15: 26, 8: 12, 20: 25}\n"
      "out = open(sys.argv[2], 'w')\n"
      "for line in open(sys.argv[1]):\n"
      "    v = line.split(); n = int(v[0]); c = [float(x) for x in v[1:]]\n"
      "    pts = vtk.vtkPoints(); pts.SetDataTypeToDouble()\n"
      "    xyz = vtk.vtkDoubleArray(); xyz.SetName('xyz'); xyz.SetNumberOfComponents(3)\n"
      "    for i in range(n):\n"
      "        pts.InsertNextPoint(c[3*i:3*i+3]); xyz.InsertNextTuple3(*c[3*i:3*i+3])\n"
      "    ids = list(range(n))\n"
      "    if n in (6, 15):  # VTK's wedge turns its first triangle away from the second\n"
      "        ids = [0, 2, 1, 3, 5, 4] + ([8, 7, 6, 11, 10, 9, 12, 14, 13] if n == 15 else [])\n"
      "    g = vtk.vtkUnstructuredGrid(); g.SetPoints(pts); g.InsertNextCell(types[n], n, ids)\n"
      "    g.GetPointData().AddArray(xyz)\n"
      "    s = vtk.vtkCellSizeFilter(); s.SetInputData(g); s.Update()\n"
      "    size = s.GetOutput().GetCellData().GetArray('Volume').GetValue(0)\n"
      "    ia = vtk.vtkIntegrateAttributes(); ia.SetInputData(g); ia.Update()\n"
      "    r = ia.GetOutput(); m = r.GetPointData().GetArray('xyz').GetTuple3(0)\n"
      "    V = r.GetCellData().GetArray('Volume').GetValue(0)\n"
      "    out.write('%.17g %.17g %.17g %.17g\\n' % (size, m[0] / V, m[1] / V, m[2] / V))\n",
      input);
  ASSERT_EQ(rows.size(), cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(cells[i].size());
    const Nodes n(cells[i]);
    double cgVolume = 0;
    std::vector<double> cg;
    const double v = volumeOf(n, cells[i].size(), cgVolume, cg);
    ASSERT_EQ(rows[i].size(), 4u);
    EXPECT_GT(v, 0.1);
    EXPECT_NEAR(v, std::fabs(rows[i][0]), 1e-12 * v);
    EXPECT_NEAR(cgVolume, v, 1e-14 * v);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(cg[std::size_t(k)], rows[i][std::size_t(k) + 1], 1e-12) << k;
  }
}

// Warped 8-node quadrangles, with straight sides and with bent ones, and the 4-node forms of
// the straight ones: the area and centroid of the curved surface, as gmsh integrates it, not
// of two flat triangles between the corners (1.118 for the surface of 1.079 that a corner
// lifted by 0.5 makes), from whichever corner the numbering starts and in either direction.
// Faces with bent sides were split into two 6-node triangles along the diagonal from the
// first corner, which do not follow the surface: a face with middle nodes up to 0.3 off its
// sides measured 1.7834 or 1.8076 by its start corner, 1.7851 as gmsh integrates it. That
// face nearly folds (its Jacobian norm falls to a fortieth of its mean), where no rule of a
// fixed number of points follows the surface closely: it agrees to 1e-4, the others to 1e-8,
// and every numbering of a face gives the same measures to rounding.
TEST(GeometryTools, WarpedEightNodeQuadranglesEqualGmsh) {
  std::vector<std::vector<P>> faces;
  std::string input;
  for (const double h : {0.5, 1.0})
    for (const bool bent : {false, true}) {
      std::vector<P> q = quadratic({{0, 0, 0}, {1, 0, 0}, {1, 1, h}, {0, 1, 0}},
                                   {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
      if (bent) q[4][1] -= 0.15, q[6][2] += 0.1;
      faces.push_back(mapped(q));
      input += nodeLine(faces.back());
    }
  std::mt19937 random(4);
  std::uniform_real_distribution<double> any(-1.0, 1.0);
  for (const double amount : {0.05, 0.15, 0.3}) {
    std::vector<P> q = quadratic({{0, 0, 0}, {1, 0, 0}, {1.1, 1, 0.3}, {0, 0.9, 0}},
                                 {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
    for (std::size_t i = 4; i < 8; ++i)
      for (double& x : q[i]) x += amount * any(random);
    faces.push_back(q);
    input += nodeLine(faces.back());
  }
  const std::vector<std::vector<double>> rows = peerRows(
      "quad8",
      "import sys, gmsh\n"
      "gmsh.initialize()\ngmsh.option.setNumber('General.Terminal', 0)\n"
      "out = open(sys.argv[2], 'w')\n"
      "for k, l in enumerate(open(sys.argv[1])):\n"
      "    v = l.split(); n = int(v[0]); c = [float(x) for x in v[1:]]\n"
      "    gmsh.model.add('q%d' % k); gmsh.model.addDiscreteEntity(2, 1)\n"
      "    gmsh.model.mesh.addNodes(2, 1, list(range(1, n + 1)), c)\n"
      "    gmsh.model.mesh.addElementsByType(1, 16, [1], list(range(1, n + 1)))\n"
      "    lc, w = gmsh.model.mesh.getIntegrationPoints(16, 'Gauss20')\n"
      "    j, d, x = gmsh.model.mesh.getJacobians(16, lc, 1)\n"
      "    a = sum(wi * di for wi, di in zip(w, d))\n"
      "    g = [sum(wi * di * x[3 * i + k] for i, (wi, di) in enumerate(zip(w, d))) / a for k in range(3)]\n"
      "    out.write('%.17g %.17g %.17g %.17g\\n' % (a, g[0], g[1], g[2]))\n"
      "gmsh.finalize()\n",
      input);
  ASSERT_EQ(rows.size(), faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    SCOPED_TRACE(i);
    const Nodes q(faces[i]);
    ASSERT_EQ(rows[i].size(), 4u);
    const double exact = rows[i][0], tol = i == 6 ? 1e-4 : 1e-8;
    double area = 0;
    std::vector<double> first;  // area and centroid from the first corner
    // From each corner, either way round: corners c, middles m between c and the next corner.
    for (int start = 0; start < 4; ++start)
      for (const int step : {1, 3}) {
        SCOPED_TRACE(std::to_string(start) + (step == 1 ? " forward" : " backward"));
        auto c = [&](int k) { return q[std::size_t((start + step * k) % 4)]; };
        auto m = [&](int k) {
          const int a = (start + step * k) % 4, b = (start + step * (k + 1)) % 4;
          return q[std::size_t(4 + ((b == (a + 1) % 4) ? a : b))];
        };
        EXPECT_NEAR(GeometryTools::RectangleArea(c(0), c(1), c(2), c(3), m(0), m(1), m(2), m(3)),
                    exact, tol * exact);
        const std::vector<double> g = GeometryTools::QuadrilateralCG(c(0), c(1), c(2), c(3), m(0),
                                                                     m(1), m(2), m(3), area);
        EXPECT_NEAR(area, exact, tol * exact);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(g[std::size_t(k)], rows[i][std::size_t(k) + 1], tol) << k;
        if (first.empty()) first = {area, g[0], g[1], g[2]};
        EXPECT_NEAR(area, first[0], 1e-13 * first[0]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(g[std::size_t(k)], first[std::size_t(k) + 1], 1e-13) << k;
      }
    if (i % 2 || i >= 4) continue;
    // With straight sides the face is the bilinear surface of its four corners, which the
    // four-node form measures as well, from whichever corner it starts (its two triangles on
    // the diagonal 1-3 gave 1.118 and 1.414, on 2-4 1.112 and 1.366, the centroid up to a
    // third of the lift off).
    for (int start = 0; start < 4; ++start) {
      SCOPED_TRACE(start);
      auto c = [&](int k) { return q[std::size_t((start + k) % 4)]; };
      EXPECT_NEAR(GeometryTools::RectangleArea(c(0), c(1), c(2), c(3)), exact, tol * exact);
      const std::vector<double> g4 = GeometryTools::QuadrilateralCG(c(0), c(1), c(2), c(3), area);
      EXPECT_NEAR(area, exact, tol * exact);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(g4[std::size_t(k)], rows[i][std::size_t(k) + 1], tol) << k;
    }
  }
}

// Linear hexahedra, wedges and pyramids with warped faces (a corner moved out of its faces'
// planes) measure the volume and centroid of their own multilinear shape, whichever node
// their numbering starts from and whichever end face comes first, as their quadratic forms
// with straight edges do: the hexahedra and wedges as gmsh integrates them, a pyramid as the
// mean of its base's two diagonal splits. Split straight into tetrahedra, the unit wedge with
// corner 0 moved by (0.3, 0.2, 0.4) measured 0.35, 0.2667 or 0.30 by its start node for
// 0.3083, the unit cube with corner 2 moved so 1.0, 1.0667 or 0.95 for 1.025.
TEST(GeometryTools, WarpedLinearCellsMeasureTheirOwnShapeFromEveryStartNode) {
  struct Cell {
    std::vector<P> corners;
    std::vector<std::pair<int, int>> edges;
    int gmshType;
    std::vector<std::vector<int>> renumberings;  // the same cell from other start nodes
  };
  std::vector<Cell> cells;
  const std::vector<std::vector<int>> hexOrders = {{1, 2, 3, 0, 5, 6, 7, 4},
                                                   {2, 3, 0, 1, 6, 7, 4, 5},
                                                   {3, 0, 1, 2, 7, 4, 5, 6},
                                                   {4, 7, 6, 5, 0, 3, 2, 1}};
  const std::vector<std::vector<int>> wedgeOrders = {
      {1, 2, 0, 4, 5, 3}, {2, 0, 1, 5, 3, 4}, {3, 5, 4, 0, 2, 1}};
  const std::vector<std::vector<int>> pyrOrders = {
      {1, 2, 3, 0, 4}, {2, 3, 0, 1, 4}, {3, 0, 1, 2, 4}};
  const P moves[2] = {{0.3, 0.2, 0.4}, {-0.2, 0.25, -0.3}};
  for (int c = 0; c < 8; ++c) {
    std::vector<P> h = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int k = 0; k < 3; ++k) h[std::size_t(c)][std::size_t(k)] += moves[c % 2][std::size_t(k)];
    cells.push_back({mapped(h), kHexEdges, 5, hexOrders});
  }
  for (int c = 0; c < 6; ++c) {
    std::vector<P> w = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    for (int k = 0; k < 3; ++k) w[std::size_t(c)][std::size_t(k)] += moves[c % 2][std::size_t(k)];
    cells.push_back({mapped(w), kWedgeEdges, 6, wedgeOrders});
  }
  for (int c = 0; c < 4; ++c) {
    std::vector<P> y = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.4, 0.5, 1}};
    y[std::size_t(c)][2] += c % 2 ? -0.3 : 0.35;
    cells.push_back({mapped(y), kPyrEdges, 0, pyrOrders});
  }
  std::string input;
  for (const Cell& cell : cells)
    if (cell.gmshType) input += std::to_string(cell.gmshType) + " " + nodeLine(cell.corners);
  const std::vector<std::vector<double>> rows = peerRows(
      "warped",
      "import sys, gmsh\n"
      "gmsh.initialize()\ngmsh.option.setNumber('General.Terminal', 0)\n"
      "out = open(sys.argv[2], 'w')\n"
      "for k, l in enumerate(open(sys.argv[1])):\n"
      "    v = l.split(); typ = int(v[0]); n = int(v[1]); c = [float(x) for x in v[2:]]\n"
      "    gmsh.model.add('w%d' % k); gmsh.model.addDiscreteEntity(3, 1)\n"
      "    gmsh.model.mesh.addNodes(3, 1, list(range(1, n + 1)), c)\n"
      "    gmsh.model.mesh.addElementsByType(1, typ, [1], list(range(1, n + 1)))\n"
      "    lc, w = gmsh.model.mesh.getIntegrationPoints(typ, 'Gauss8')\n"
      "    j, d, x = gmsh.model.mesh.getJacobians(typ, lc, 1)\n"
      "    a = sum(wi * di for wi, di in zip(w, d))\n"
      "    g = [sum(wi * di * x[3 * i + k] for i, (wi, di) in enumerate(zip(w, d))) / a for k in range(3)]\n"
      "    out.write('%.17g %.17g %.17g %.17g\\n' % (a, g[0], g[1], g[2]))\n"
      "gmsh.finalize()\n",
      input);
  std::size_t row = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    const Cell& cell = cells[i];
    const std::size_t n = cell.corners.size();
    double exact = 0;
    std::vector<double> centroid;
    if (cell.gmshType) {
      ASSERT_LT(row, rows.size());
      ASSERT_EQ(rows[row].size(), 4u);
      exact = rows[row][0];
      centroid.assign(rows[row].begin() + 1, rows[row].end());
      ++row;
    } else {
      // A pyramid is the cone over its bilinear base, which halves the tetrahedron between
      // the base's two diagonal splits.
      const Nodes y(cell.corners);
      exact = 0.5 * (GeometryTools::TetrahedronVolume(y[0], y[1], y[2], y[4]) +
                     GeometryTools::TetrahedronVolume(y[0], y[2], y[3], y[4]) +
                     GeometryTools::TetrahedronVolume(y[0], y[1], y[3], y[4]) +
                     GeometryTools::TetrahedronVolume(y[1], y[2], y[3], y[4]));
    }
    const Nodes linear(cell.corners);
    double cgVolume = 0;
    std::vector<double> cg;
    const double v = volumeOf(linear, n, cgVolume, cg);
    EXPECT_NEAR(v, exact, 1e-13 * std::fabs(exact));
    EXPECT_NEAR(cgVolume, exact, 1e-13 * std::fabs(exact));
    if (centroid.empty()) centroid = cg;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(cg[std::size_t(k)], centroid[std::size_t(k)], 1e-12) << k;
    // The quadratic form with straight edges is the same cell.
    const Nodes quad(quadratic(cell.corners, cell.edges));
    std::vector<double> qcg;
    EXPECT_NEAR(volumeOf(quad, quad.n.size(), cgVolume, qcg), exact, 1e-13 * std::fabs(exact));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(qcg[std::size_t(k)], centroid[std::size_t(k)], 1e-12) << k;
    for (const std::vector<int>& order : cell.renumberings) {
      std::vector<P> again;
      for (int o : order) again.push_back(cell.corners[std::size_t(o)]);
      const Nodes other(again);
      std::vector<double> ocg;
      EXPECT_NEAR(volumeOf(other, n, cgVolume, ocg), exact, 1e-13 * std::fabs(exact)) << order[0];
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(ocg[std::size_t(k)], centroid[std::size_t(k)], 1e-12) << order[0] << " " << k;
    }
  }
  EXPECT_EQ(row, rows.size());
}

// Curved 20-node hexahedra, 15-node wedges and 13-node pyramids (middle nodes moved off their
// edges by up to 0.05, 0.15 and 0.3 in each coordinate) measure the volume and centroid of
// their own shape, as gmsh integrates it, from whichever node their numbering starts and
// whichever end face comes first (gmsh's weights of the pyramid sum to 16/9, not to the 4/3 of
// its reference pyramid: the weights are scaled to the reference volume). Split into 10-node
// tetrahedra, they measured by their start node: the hexahedron moved by up to 0.3 from
// 3.6038 to 3.6287 for 3.6041, the wedge from 0.9932 to 1.0172 for 1.0036, the pyramid 1.2048
// or 1.2319 for 1.2136.
TEST(GeometryTools, CurvedQuadraticCellsMeasureTheirOwnShapeFromEveryStartNode) {
  struct Kind {
    std::vector<P> corners;
    const std::vector<std::pair<int, int>>* edges;
    int gmshType;
    std::vector<std::pair<int, int>> gmshEdges;  // gmsh's order of the middle nodes
    std::vector<std::vector<int>> renumberings;
  };
  const std::vector<Kind> kinds = {
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
       &kHexEdges,
       17,
       {{0, 1}, {0, 3}, {0, 4}, {1, 2}, {1, 5}, {2, 3}, {2, 6}, {3, 7}, {4, 5}, {4, 7}, {5, 6}, {6, 7}},
       {{1, 2, 3, 0, 5, 6, 7, 4}, {2, 3, 0, 1, 6, 7, 4, 5}, {4, 7, 6, 5, 0, 3, 2, 1}}},
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
       &kWedgeEdges,
       18,
       {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}},
       {{1, 2, 0, 4, 5, 3}, {2, 0, 1, 5, 3, 4}, {3, 5, 4, 0, 2, 1}}},
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.4, 0.5, 1}},
       &kPyrEdges,
       19,
       {{0, 1}, {0, 3}, {0, 4}, {1, 2}, {1, 4}, {2, 3}, {2, 4}, {3, 4}},
       {{1, 2, 3, 0, 4}, {2, 3, 0, 1, 4}, {3, 0, 1, 2, 4}}}};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> any(-1.0, 1.0);
  struct Cell {
    const Kind* kind;
    std::vector<P> corners;
    std::map<std::pair<int, int>, P> middles;  // by corner pair, smaller first
    // The nodes in the element's order from the given corner order.
    std::vector<P> nodes(const std::vector<int>& order) const {
      std::vector<P> ps;
      for (int o : order) ps.push_back(corners[std::size_t(o)]);
      for (auto [a, b] : *kind->edges) {
        const int x = order[std::size_t(a)], y = order[std::size_t(b)];
        ps.push_back(middles.at({std::min(x, y), std::max(x, y)}));
      }
      return ps;
    }
  };
  std::vector<Cell> cells;
  std::string input;
  for (const Kind& k : kinds)
    for (double amount : {0.05, 0.15, 0.3}) {
      Cell c{&k, mapped(k.corners), {}};
      for (auto [a, b] : *k.edges) {
        P m = mid(c.corners[std::size_t(a)], c.corners[std::size_t(b)]);
        for (double& x : m) x += amount * any(random);
        c.middles[{std::min(a, b), std::max(a, b)}] = m;
      }
      std::vector<P> g = c.corners;
      for (auto [a, b] : k.gmshEdges) g.push_back(c.middles.at({a, b}));
      input += std::to_string(k.gmshType) + " " + nodeLine(g);
      cells.push_back(c);
    }
  const std::vector<std::vector<double>> rows = peerRows(
      "curved",
      "import sys, gmsh\n"
      "gmsh.initialize()\ngmsh.option.setNumber('General.Terminal', 0)\n"
      "out = open(sys.argv[2], 'w')\n"
      "for k, l in enumerate(open(sys.argv[1])):\n"
      "    v = l.split(); typ = int(v[0]); n = int(v[1]); c = [float(x) for x in v[2:]]\n"
      "    gmsh.model.add('c%d' % k); gmsh.model.addDiscreteEntity(3, 1)\n"
      "    gmsh.model.mesh.addNodes(3, 1, list(range(1, n + 1)), c)\n"
      "    gmsh.model.mesh.addElementsByType(1, typ, [1], list(range(1, n + 1)))\n"
      "    lc, w = gmsh.model.mesh.getIntegrationPoints(typ, 'Gauss12')\n"
      "    w = [wi * {17: 8.0, 18: 1.0, 19: 4.0 / 3}[typ] / sum(w) for wi in w]\n"
      "    j, d, x = gmsh.model.mesh.getJacobians(typ, lc, 1)\n"
      "    a = sum(wi * di for wi, di in zip(w, d))\n"
      "    g = [sum(wi * di * x[3 * i + k] for i, (wi, di) in enumerate(zip(w, d))) / a for k in range(3)]\n"
      "    out.write('%.17g %.17g %.17g %.17g\\n' % (a, g[0], g[1], g[2]))\n"
      "gmsh.finalize()\n",
      input);
  ASSERT_EQ(rows.size(), cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    const Cell& cell = cells[i];
    ASSERT_EQ(rows[i].size(), 4u);
    const double exact = rows[i][0];
    std::vector<std::vector<int>> orders = cell.kind->renumberings;
    std::vector<int> identity(cell.corners.size());
    for (std::size_t k = 0; k < identity.size(); ++k) identity[k] = int(k);
    orders.insert(orders.begin(), identity);
    for (const std::vector<int>& order : orders) {
      SCOPED_TRACE(order[0]);
      const std::vector<P> ps = cell.nodes(order);
      const Nodes n(ps);
      double cgVolume = 0;
      std::vector<double> cg;
      EXPECT_NEAR(volumeOf(n, ps.size(), cgVolume, cg), exact, 1e-12 * std::fabs(exact));
      EXPECT_NEAR(cgVolume, exact, 1e-12 * std::fabs(exact));
      ASSERT_EQ(cg.size(), 3u);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(cg[std::size_t(k)], rows[i][std::size_t(1 + k)], 1e-12) << k;
    }
  }
}

// A concave quadrangle (reflex corner at (1, 0.5)) measures its own area and centroid, 1.5 and
// the polygon centroid, from whichever corner its nodes start and in either direction, also
// when the diagonal between the reflex corner's neighbours, which lies outside, comes first;
// so does its 8-node form with straight sides, whose two 6-node halves fold over the reflex
// corner (their Jacobian norms added up to 1.5596 or 1.5689).
TEST(GeometryTools, ConcaveQuadrangleFromEveryStartCorner) {
  const std::vector<P> corners = {{0, 0, 0}, {1, 0.5, 0}, {2, 0, 0}, {1, 2, 0}};
  // The polygon's area and centroid by the shoelace formula.
  double a2 = 0, cx = 0, cy = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const P& p = corners[i];
    const P& q = corners[(i + 1) % 4];
    const double w = p[0] * q[1] - q[0] * p[1];
    a2 += w;
    cx += (p[0] + q[0]) * w;
    cy += (p[1] + q[1]) * w;
  }
  const double exact = a2 / 2, gx = cx / (3 * a2), gy = cy / (3 * a2);
  ASSERT_NEAR(exact, 1.5, 1e-15);
  for (int start = 0; start < 4; ++start) {
    SCOPED_TRACE(start);
    std::vector<P> c;
    for (int i = 0; i < 4; ++i) c.push_back(corners[std::size_t((start + i) % 4)]);
    const Nodes n(c);
    EXPECT_NEAR(GeometryTools::RectangleArea(n[0], n[1], n[2], n[3]), exact, 1e-14);
    EXPECT_NEAR(GeometryTools::RectangleArea(n[3], n[2], n[1], n[0]), exact, 1e-14);
    double area = 0;
    const std::vector<double> g = GeometryTools::QuadrilateralCG(n[0], n[1], n[2], n[3], area);
    EXPECT_NEAR(area, exact, 1e-14);
    EXPECT_NEAR(g[0], gx, 1e-14);
    EXPECT_NEAR(g[1], gy, 1e-14);
    for (const bool reversed : {false, true}) {
      std::vector<P> r = c;
      if (reversed) std::reverse(r.begin(), r.end());
      const Nodes q(quadratic(r, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
      EXPECT_NEAR(GeometryTools::RectangleArea(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]), exact,
                  1e-14)
          << reversed;
      double area8 = 0;
      const std::vector<double> g8 =
          GeometryTools::QuadrilateralCG(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], area8);
      EXPECT_NEAR(area8, exact, 1e-14) << reversed;
      EXPECT_NEAR(g8[0], gx, 1e-14) << reversed;
      EXPECT_NEAR(g8[1], gy, 1e-14) << reversed;
    }
    // Its reflex corner lifted out of the plane by 1e-7, as rounding may: still the polygon,
    // not the bilinear map, which folds over that corner (1.56).
    std::vector<P> lifted = c;
    lifted[std::size_t((5 - start) % 4)][2] = 1e-7;
    const Nodes l(lifted);
    EXPECT_NEAR(GeometryTools::RectangleArea(l[0], l[1], l[2], l[3]), exact, 1e-9);
    const std::vector<double> gl = GeometryTools::QuadrilateralCG(l[0], l[1], l[2], l[3], area);
    EXPECT_NEAR(area, exact, 1e-9);
    EXPECT_NEAR(gl[0], gx, 1e-9);
    EXPECT_NEAR(gl[1], gy, 1e-9);
    // So does its 8-node form with straight sides (1.5596 or 1.5689 by the start corner).
    const Nodes l8(quadratic(lifted, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
    EXPECT_NEAR(GeometryTools::RectangleArea(l8[0], l8[1], l8[2], l8[3], l8[4], l8[5], l8[6], l8[7]),
                exact, 1e-9);
    const std::vector<double> gl8 = GeometryTools::QuadrilateralCG(
        l8[0], l8[1], l8[2], l8[3], l8[4], l8[5], l8[6], l8[7], area);
    EXPECT_NEAR(area, exact, 1e-9);
    EXPECT_NEAR(gl8[0], gx, 1e-9);
    EXPECT_NEAR(gl8[1], gy, 1e-9);
  }
}
