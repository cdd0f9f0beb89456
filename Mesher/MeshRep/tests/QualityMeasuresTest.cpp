// Element quality measures: their defining cases, and against VTK's vtkMeshQuality and
// gmsh's Plugin(AnalyseMeshQuality).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <type_traits>

#include "BasisFactory2.h"
#include "CondNumBasis.h"
#include "ElementType.h"
#include "FEDisplayHex.h"
#include "FEDisplayPrism.h"
#include "FEDisplayQuad.h"
#include "FEDisplayTet.h"
#include "FEDisplayTri.h"
#include "MeshRepTestSupport.h"
#include "nodalBasis.h"
#include "qualityMeasures2.h"

using namespace kvMsh;
using meshrep_test::MessageCatcher;
using meshrep_test::NodeStore;
using meshrep_test::NumberFile;
using meshrep_test::runScript;

namespace {

// A unit equilateral triangle has its apex at height kS3 / 2 and its centroid at height kS3 / 6,
// and the regular shapes below are written in these two.
const double kS3 = std::sqrt(3.0);
using Tet = std::array<double, 12>;

// The type number is passed apart from E and nothing here checks that the two agree. The callers
// pair 2 with FEDisplayTri, 3 with FEDisplayQuad, 4 with FEDisplayTet, 5 with FEDisplayHex and 6
// with FEDisplayPrism.
template <class E>
std::unique_ptr<E> make(int type, const VecFEDisplayNodes& nodes) {
  auto e = std::make_unique<E>();
  e->setTypeNumber(type);
  e->setNodes(nodes);
  return e;
}

// Returns the measure and stores the signed volume through v. Without a v the volume goes to
// scratch, so the measure is handed a valid pointer in either case.
double gammaOf(const Tet& t, double* v = nullptr) {
  double scratch;
  return qm2Tetrahedron::gamma(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10],
                               t[11], v ? v : &scratch);
}
double etaOf(const Tet& t, double* v = nullptr) {
  double scratch;
  return qm2Tetrahedron::eta(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10],
                             t[11], v ? v : &scratch);
}
// The second result is scaled differently from gammaOf's: for the unit cube's corner it is 1, the
// determinant of the three edges, where gammaOf stores a sixth of that in size.
double condOf(const Tet& t, double* v = nullptr) {
  double scratch;
  return qm2Tetrahedron::cond(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10],
                              t[11], v ? v : &scratch);
}

// The corners rotated about the axis (a, b, c) by `angle` and moved.
Tet placed(const Tet& t, double angle, std::array<double, 3> axis, std::array<double, 3> shift) {
  // The rotation matrix below holds only for a unit axis, so the axis is scaled first; an axis of
  // length zero is not allowed. The array is a copy, so the caller's values stay as they were.
  const double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  for (double& x : axis) x /= n;
  const double c = std::cos(angle), s = std::sin(angle);
  const auto& [x, y, z] = axis;
  // Rodrigues' formula, counterclockwise seen from the tip of the axis. A quarter turn about z has
  // c = 0 and s = 1 and takes (1, 0, 0) to (0, 1, 0). The determinant is 1, so lengths and
  // orientation are kept.
  const double r[3][3] = {{c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s},
                          {y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s},
                          {z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c)}};
  Tet out;
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < 3; ++i) {
      // out has no initial values, so each coordinate must be set to the shift before the rotated
      // terms are added to it.
      out[3 * p + i] = shift[i];
      for (int j = 0; j < 3; ++j) out[3 * p + i] += r[i][j] * t[3 * p + j];
    }
  return out;
}

// All six edges have length 1. The fourth corner stands above the centroid, and its squared
// distance from the origin is 1/4 + 1/12 + 2/3 = 1.
const Tet kRegular{0, 0, 0, 1, 0, 0, 0.5, kS3 / 2, 0, 0.5, kS3 / 6, std::sqrt(2.0 / 3.0)};
// Three perpendicular unit edges: the volume is 1/6, and the other three edges have length
// sqrt(2).
const Tet kCubeCorner{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

}  // namespace

TEST(QualityTriangle, DefiningCases) {
  NodeStore store;
  auto equilateral = make<FEDisplayTri>(2, store.add({{0, 0, 0}, {1, 0, 0}, {0.5, kS3 / 2, 0}}));
  EXPECT_NEAR(qm2Triangle::gamma(equilateral.get()), 1.0, 1e-15);
  EXPECT_NEAR(qm2Triangle::eta(equilateral.get()), 1.0, 1e-13);
  EXPECT_NEAR(qm2Triangle::angles(equilateral.get()), 1.0, 1e-12);
  // Compared without a tolerance: the element's own method has to give the very same number as the
  // free measure.
  EXPECT_EQ(equilateral->gammaShapeMeasure(), qm2Triangle::gamma(equilateral.get()));
  std::vector<double> ncj(3);
  const SPoint3 a(0, 0, 0), b(1, 0, 0), c(0.5, kS3 / 2, 0);
  qm2Triangle::NCJ(a, b, c, SVector3(0, 0, 1), ncj);
  for (double v : ncj) EXPECT_NEAR(v, 1.0, 1e-15);
  // The sign comes from the normal alone. The corners are the same, and the reversed normal turns
  // each 1 into -1.
  qm2Triangle::NCJ(a, b, c, SVector3(0, 0, -1), ncj);
  for (double v : ncj) EXPECT_NEAR(v, -1.0, 1e-15);
  double lo, hi;
  qm2Triangle::NCJRange(equilateral.get(), lo, hi);
  EXPECT_NEAR(lo, 1.0, 1e-15);
  EXPECT_NEAR(hi, 1.0, 1e-15);

  auto right = make<FEDisplayTri>(2, store.add({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  // Twice the inradius over the circumradius: with legs 1 the inradius is (2 - sqrt(2)) / 2 and
  // the circumradius sqrt(2) / 2, which gives 0.8284.
  EXPECT_NEAR(qm2Triangle::gamma(right.get()), 2.0 / (1.0 + std::sqrt(2.0)), 1e-15);
  // 0.75 is 45 / 60, the smallest angle of this triangle over that of the equilateral one.
  EXPECT_NEAR(qm2Triangle::eta(right.get()), 0.75, 1e-13);
  EXPECT_LT(qm2Triangle::angles(right.get()), 0.01);
  auto collinear = make<FEDisplayTri>(2, store.add({{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}));
  EXPECT_EQ(qm2Triangle::gamma(collinear.get()), 0.0);
  // All three corners coincide, so every edge has length zero and a ratio of lengths would be 0 /
  // 0. The result must still be exactly 0.
  EXPECT_EQ(qm2Triangle::gamma(1, 2, 3, 1, 2, 3, 1, 2, 3), 0.0);
  // A nearly straight corner: the angle measure is small and a number, never NaN.
  auto flat = make<FEDisplayTri>(2, store.add({{0, 0, 0}, {1, 1e-9, 0}, {2, 0, 0}}));
  // At a height of 1e-9 the cosine at the middle corner rounds to -1, the end of the range of
  // acos; a value slightly beyond it would give NaN.
  const double q = qm2Triangle::angles(flat.get());
  EXPECT_FALSE(std::isnan(q));
  EXPECT_LT(q, 0.01);
}

TEST(QualityTriangle, CornerJacobianGradientsMatchFiniteDifferences) {
  // The normal stays fixed while the corners move, so the gradients compared here are those with
  // respect to the corners alone. It is tilted against both shapes, which keeps the z derivatives
  // in play.
  const SVector3 n = SVector3(0.1, -0.2, 1.0).unit();
  const std::vector<SPoint3> tri{{0.1, 0, 0.05}, {1.2, 0.1, -0.1}, {0.4, 0.9, 0.2}};
  const std::vector<SPoint3> quad{{0, 0, 0}, {1.1, 0.1, 0.05}, {1.0, 1.2, -0.1}, {-0.1, 0.9, 0}};
  for (int kind : {3, 4}) {
    const auto& base = kind == 3 ? tri : quad;
    const int nc = kind;
    // The 99.0 marks entries that NCJAndGradients does not write. There are nc corner values with
    // 3 * nc derivatives each: 27 entries for the triangle and 48 for the quadrangle.
    std::vector<double> values(nc), grads(3 * nc * nc, 99.0);
    auto eval = [&](const std::vector<SPoint3>& p, std::vector<double>& v) {
      if (kind == 3)
        qm2Triangle::NCJ(p[0], p[1], p[2], n, v);
      else
        qm2Quadrangle::NCJ(p[0], p[1], p[2], p[3], n, v);
    };
    if (kind == 3)
      qm2Triangle::NCJAndGradients(base[0], base[1], base[2], n, values, grads);
    else
      qm2Quadrangle::NCJAndGradients(base[0], base[1], base[2], base[3], n, values, grads);
    // The combined function must return the same corner values as the plain one, otherwise its
    // gradients would belong to a different function from the one differenced below.
    std::vector<double> plain(nc);
    eval(base, plain);
    for (int i = 0; i < nc; ++i) EXPECT_NEAR(values[i], plain[i], 1e-15);
    // A central difference errs by about h squared, 1e-14, from truncation and by about 1e-16 / h,
    // 1e-9, from rounding. Both lie well below the 1e-7 allowed.
    const double h = 1e-7;
    for (int j = 0; j < nc; ++j)
      for (int k = 0; k < 3; ++k) {
        // Fresh copies for each coordinate, so that exactly one of them differs from base in each
        // difference.
        auto plus = base, minus = base;
        plus[j][k] += h;
        minus[j][k] -= h;
        std::vector<double> vp(nc), vm(nc);
        eval(plus, vp);
        eval(minus, vm);
        for (int i = 0; i < nc; ++i) {
          // Row i holds the derivatives of corner i's value, by moved corner j and then by axis k.
          // For the quadrangle i = 1, j = 2, k = 0 is entry 12 + 6 + 0 = 18.
          const double& g = grads[3 * nc * i + 3 * j + k];
          // A corner's value depends on the corner and its two neighbours, so in a quadrangle the
          // fourth corner has no influence: for i = 3 that is j = 1. In a triangle every corner
          // takes part and no entry is left out.
          if (kind == 4 && j == (i + 2) % 4) {
            EXPECT_EQ(g, 99.0);  // the opposite corner is left to the caller
            continue;
          }
          EXPECT_NEAR(g, (vp[i] - vm[i]) / (2 * h), 1e-7) << i << " " << j << " " << k;
        }
      }
  }
}

TEST(QualityQuadrangle, DefiningCases) {
  NodeStore store;
  auto square = make<FEDisplayQuad>(3, store.add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  EXPECT_NEAR(qm2Quadrangle::eta(square.get()), 1.0, 1e-13);
  EXPECT_NEAR(qm2Quadrangle::angles(square.get()), 1.0, 1e-12);
  // For quadrangles both element methods must return the same number, so they are compared
  // exactly.
  EXPECT_EQ(square->gammaShapeMeasure(), square->etaShapeMeasure());
  double lo, hi;
  qm2Quadrangle::NCJRange(square.get(), lo, hi);
  EXPECT_NEAR(lo, 1.0, 1e-15);
  EXPECT_NEAR(hi, 1.0, 1e-15);
  // The third corner (0.5, 0.5) lies on the inner side of the diagonal from (2, 0) to (0, 2), so
  // the quadrangle is not convex and eta has to turn negative.
  auto dart = make<FEDisplayQuad>(3, store.add({{0, 0, 0}, {2, 0, 0}, {0.5, 0.5, 0}, {0, 2, 0}}));
  EXPECT_LT(qm2Quadrangle::eta(dart.get()), 0.0);
  // The corner at (1, 0) lies on the line between its neighbours and has an angle of 180 degrees.
  // This is the border between convex shapes and darts, where eta passes through 0.
  auto straight = make<FEDisplayQuad>(3, store.add({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}));
  EXPECT_NEAR(qm2Quadrangle::eta(straight.get()), 0.0, 1e-13);
  const double q = qm2Quadrangle::angles(straight.get());
  EXPECT_FALSE(std::isnan(q));
  EXPECT_LT(q, 0.01);
}

TEST(QualityTetrahedron, DefiningCases) {
  EXPECT_NEAR(etaOf(kRegular), 1.0, 1e-15);
  EXPECT_NEAR(gammaOf(kRegular), 1.0, 1e-15);
  double v = 0.0;
  // 12 (3V)^(2/3) over the sum of the squared edges: with V = 1/6 that is 7.5595 / 9.
  EXPECT_NEAR(etaOf(kCubeCorner), 0.8399473665965821, 1e-15);
  // Three times the inradius over the circumradius, which for this shape is sqrt(3) - 1.
  EXPECT_NEAR(gammaOf(kCubeCorner), 0.7320508075688772, 1e-15);
  // 3 sqrt(3/2), against 3 for the regular tetrahedron.
  EXPECT_NEAR(condOf(kCubeCorner, &v), 3.6742346141747673, 1e-14);
  EXPECT_NEAR(v, 1.0, 1e-15);
  // The corners of a unit square: no two coincide and no three are collinear, yet the volume is 0.
  // The zero results therefore come from flatness alone.
  const Tet flat{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  EXPECT_EQ(gammaOf(flat, &v), 0.0);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(etaOf(flat), 0.0);
  // A flat tetrahedron has no finite condition number: it must not read as better than the
  // regular one (3).
  EXPECT_EQ(condOf(flat, &v), std::numeric_limits<double>::max());
  EXPECT_EQ(v, 0.0);

  // Every regular tetrahedron has the condition number 3, however it lies.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> any(-1.0, 1.0);
  // placed only turns and moves, so all of these are congruent with kRegular. The tolerance is
  // wider than for kRegular itself because the rounding of the rotation enters the coordinates.
  for (int k = 0; k < 20; ++k) {
    const Tet t = placed(kRegular, 3.0 * any(random), {any(random), any(random), any(random)},
                         {any(random), any(random), any(random)});
    EXPECT_NEAR(condOf(t), 3.0, 1e-13);
    EXPECT_NEAR(etaOf(t), 1.0, 1e-13);
  }

  // The selector: the volume of gamma is made positive; 1 and unknown measures leave it.
  const Tet negative{0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1};
  double direct = 0.0, selected = 0.0;
  const double g = gammaOf(negative, &direct);
  const double gs = qm2Tetrahedron::qm(0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1,
                                       qm2Tetrahedron::MeasureGamma, &selected);
  EXPECT_EQ(g, gs);
  EXPECT_NEAR(direct, 1.0 / 6.0, 1e-15);  // orient3d is negative for the positive MSH order
  EXPECT_NEAR(selected, 1.0 / 6.0, 1e-15);
  double minus = 0.0;
  gammaOf({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, &minus);
  EXPECT_NEAR(minus, -1.0 / 6.0, 1e-15);
  MessageCatcher messages;
  // These corners cannot give a volume of 5, so finding it unchanged after the calls shows that
  // nothing was written.
  double kept = 5.0;
  EXPECT_EQ(
      qm2Tetrahedron::qm(0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, qm2Tetrahedron::MeasureOne, &kept),
      1.0);
  EXPECT_EQ(kept, 5.0);
  // A value beyond the four is one the type holds (an enumeration without a fixed type would
  // hold 0 to 3 only, and the 7 below would have no defined value).
  static_assert(std::is_same_v<std::underlying_type_t<qm2Tetrahedron::Measures>, int>);
  const auto unknown = static_cast<qm2Tetrahedron::Measures>(7);
  EXPECT_EQ(qm2Tetrahedron::qm(0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, unknown, &kept), 0.0);
  EXPECT_EQ(kept, 5.0);
  // The catcher has been listening since before the MeasureOne call, so a count of one also shows
  // that this call did not report an unknown type.
  EXPECT_EQ(messages.count("Unknown quality type."), 1);
  // The volume output may be null.
  EXPECT_NEAR(
      qm2Tetrahedron::qm(0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, qm2Tetrahedron::MeasureEta, nullptr),
      0.8399473665965821, 1e-15);

  NodeStore store;
  // The corners of kRegular again, this time through an element, so that the element's methods and
  // the selector's element overload are covered.
  auto tet = make<FEDisplayTet>(
      4,
      store.add({{0, 0, 0}, {1, 0, 0}, {0.5, kS3 / 2, 0}, {0.5, kS3 / 6, std::sqrt(2.0 / 3.0)}}));
  EXPECT_NEAR(tet->etaShapeMeasure(), 1.0, 1e-15);
  EXPECT_NEAR(tet->gammaShapeMeasure(), 1.0, 1e-15);
  EXPECT_NEAR(qm2Tetrahedron::qm(tet.get(), qm2Tetrahedron::MeasureCond, &v), 3.0, 1e-14);
}

TEST(QualityPrismAndHexahedron, DefiningCases) {
  NodeStore store;
  // A right prism over an equilateral base scores 1 at any height, since the corner values are
  // taken from edge directions and not from edge lengths.
  for (double height : {0.1, 1.0, 7.0}) {
    auto prism = make<FEDisplayPrism>(6, store.add({{0, 0, 0},
                                                    {1, 0, 0},
                                                    {0.5, kS3 / 2, 0},
                                                    {0, 0, height},
                                                    {1, 0, height},
                                                    {0.5, kS3 / 2, height}}));
    EXPECT_NEAR(qm2Prism::minNCJ(prism.get()), 1.0, 1e-15);
  }
  // The top is moved by 0.5 in x, so each upright edge is (0.5, 0, 1) with length sqrt(1.25). The
  // corner values fall to 1 / sqrt(1.25) = 0.894.
  auto sheared = make<FEDisplayPrism>(
      6, store.add(
             {{0, 0, 0}, {1, 0, 0}, {0.5, kS3 / 2, 0}, {0.5, 0, 1}, {1.5, 0, 1}, {1, kS3 / 2, 1}}));
  EXPECT_LT(qm2Prism::minNCJ(sheared.get()), 0.95);

  auto cube = make<FEDisplayHex>(5, store.add({{0, 0, 0},
                                               {1, 0, 0},
                                               {1, 1, 0},
                                               {0, 1, 0},
                                               {0, 0, 1},
                                               {1, 0, 1},
                                               {1, 1, 1},
                                               {0, 1, 1}}));
  EXPECT_NEAR(qm2Hexahedron::angles(cube.get()), 1.0, 1e-15);
  auto skew = make<FEDisplayHex>(5, store.add({{0, 0, 0},
                                               {1, 0, 0},
                                               {1.5, 1, 0},
                                               {0.5, 1, 0},
                                               {0, 0, 1},
                                               {1, 0, 1},
                                               {1.5, 1, 1},
                                               {0.5, 1, 1}}));
  // The slanted edge (0.5, 1) leans by atan(0.5), 26.57 degrees, so the face angles miss 90
  // degrees by that much. The measure is 1 - 26.57 / 90 = 0.705.
  EXPECT_NEAR(qm2Hexahedron::angles(skew.get()), 1.0 - std::atan(0.5) / (std::acos(-1.0) / 2),
              1e-14);
  // A face with a straight corner (three collinear corners) gives 0, not NaN.
  auto straight = make<FEDisplayHex>(5, store.add({{0, 0, 0},
                                                   {1, 0, 0},
                                                   {1, 1, 0},
                                                   {0.1, 0.1, 0},
                                                   {0, 0, 1},
                                                   {1, 0, 1},
                                                   {1, 1, 1},
                                                   {0, 1, 1}}));
  const double a = qm2Hexahedron::angles(straight.get());
  EXPECT_FALSE(std::isnan(a));
  // acos is steep near -1: a rounding error of 1e-16 in the cosine becomes about 1e-8 in the
  // angle, so a tighter tolerance than 1e-7 could fail on rounding alone.
  EXPECT_NEAR(a, 0.0, 1e-7);
}

TEST(QualityTetrahedron, GammaAndCondEqualVtkMeshQuality) {
  MESHREP_NEEDS_PYTHON("vtk");
  std::mt19937 random(11);
  std::uniform_real_distribution<double> any(-1.0, 1.0);
  std::vector<Tet> tets{kRegular, kCubeCorner, placed(kRegular, 1.1, {1, 2, 3}, {4, 5, 6})};
  for (int k = 0; k < 30; ++k) {
    Tet t;
    for (double& x : t) x = any(random);
    // Nearly flat draws are dropped, because the radius ratio is the reciprocal of gamma and grows
    // without bound as gamma nears 0. Fewer than 30 may be added, so later counts use tets.size().
    if (std::fabs(gammaOf(t)) > 1e-3) tets.push_back(t);
  }
  const std::string file = freshScratch() + "/tets.txt";
  NumberFile out(file);
  for (const Tet& t : tets) {
    for (double x : t) out << x;
    out.endl();
  }
  // The file has to be complete before the script opens it.
  out.close();
  const auto peer = runScript("vtk_tet_quality.py", {file});
  ASSERT_EQ(peer.exitCode, 0);
  const auto rows = meshrep_test::parseRows(peer.output);
  // The loop below indexes rows by tetrahedron, so a short answer must end the test here.
  ASSERT_EQ(rows.size(), tets.size());
  for (std::size_t i = 0; i < tets.size(); ++i) {
    SCOPED_TRACE(i);
    // The first column is VTK's radius ratio, which is 1 for the regular tetrahedron and grows as
    // the shape gets worse, hence the reciprocal.
    EXPECT_NEAR(gammaOf(tets[i]), 1.0 / rows[i][0], 1e-12);
    // VTK scales the condition number to 1 for the regular tetrahedron, hence the factor 3. The
    // random corners come in both orientations, so sizes are compared, and the tolerance grows
    // with the value because the number has no upper bound.
    EXPECT_NEAR(condOf(tets[i]), 3.0 * std::fabs(rows[i][1]), 1e-11 * std::fabs(rows[i][1]));
  }
}

namespace {

// Runs the gmsh quality plugin on elements of one type; views by name, values by element.
std::map<std::string, std::vector<double>> gmshQuality(
    const std::string& dir, int type, int dim, const std::vector<std::vector<double>>& nodes,
    const std::vector<std::vector<int>>& elems) {
  // The type is part of the name, so calls for several types can share one directory without
  // overwriting each other.
  const std::string file = dir + "/elements" + std::to_string(type) + ".txt";
  NumberFile out(file);
  // The first line gives the type and the two counts; one line per node and then one line per
  // element follow. Elements name their nodes by position in the list, counted from 0.
  out << type << nodes.size() << elems.size();
  out.endl();
  for (const auto& p : nodes) {
    out << p[0] << p[1] << p[2];
    out.endl();
  }
  for (const auto& e : elems) {
    for (int i : e) out << i;
    out.endl();
  }
  out.close();
  const auto peer = runScript("gmsh_quality.py", {file, std::to_string(dim)});
  // An ASSERT cannot be used in a function that returns a value. After a failure the parsing goes
  // on, and the callers notice missing results by the size of the view.
  EXPECT_EQ(peer.exitCode, 0);
  std::map<std::string, std::vector<double>> views;
  std::istringstream in(peer.output);
  std::string line, current;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    int tag;
    double value;
    // A line that reads as an integer and a number is a result; any other line is the name of the
    // view that the following results belong to, such as "ICN 3D".
    if (ls >> tag >> value) {
      auto& v = views[current];
      // Tags count from 1 and need not arrive in order. If tag 3 comes first, the vector grows to
      // three entries, the value goes to index 2, and the others stay 0 until their own lines
      // arrive.
      v.resize(std::max<std::size_t>(v.size(), tag));
      v[tag - 1] = value;
    } else {
      current = line;
    }
  }
  return views;
}

}  // namespace

TEST(QualityMeasures, EqualGmshAnalyseMeshQuality) {
  MESHREP_NEEDS_PYTHON("gmsh");
  const std::string dir = freshScratch();
  std::mt19937 random(5);
  std::uniform_real_distribution<double> any(-1.0, 1.0);

  // Linear tetrahedra, positively oriented: eta equals the plugin's 3-D measure.
  std::vector<std::vector<double>> nodes;
  std::vector<std::vector<int>> tets;
  // Rejected draws are repeated, so there are exactly 25 tetrahedra.
  while (tets.size() < 25) {
    Tet t;
    for (double& x : t) x = any(random);
    double v;
    gammaOf(t, &v);
    if (std::fabs(v) < 1e-3) continue;
    if (v > 0) {  // orient3d > 0: the reversed MSH orientation
      // Exchanging corners 1 and 2 reverses the orientation and keeps the shape. The swap has to
      // come before the nodes are stored, so that gmsh and etaOf see the same order.
      std::swap(t[3], t[6]), std::swap(t[4], t[7]), std::swap(t[5], t[8]);
    }
    std::vector<int> e;
    for (int p = 0; p < 4; ++p) {
      // The index is taken before the node is added. Each tetrahedron gets four nodes of its own,
      // and none are shared.
      e.push_back(static_cast<int>(nodes.size()));
      nodes.push_back({t[3 * p], t[3 * p + 1], t[3 * p + 2]});
    }
    tets.push_back(e);
  }
  auto views = gmshQuality(dir, 4, 3, nodes, tets);
  // Looking up a missing view creates an empty one, so a name that the plugin did not print fails
  // here on the size.
  ASSERT_EQ(views["ICN 3D"].size(), tets.size());
  for (std::size_t i = 0; i < tets.size(); ++i) {
    Tet t;
    for (int p = 0; p < 4; ++p)
      for (int c = 0; c < 3; ++c) t[3 * p + c] = nodes[tets[i][p]][c];
    EXPECT_NEAR(etaOf(t), views["ICN 3D"][i], 1e-12) << i;
  }

  // Triangles in a plane, linear and curved: the signed inverse condition number of the
  // condition-number basis equals the plugin's 2-D measure (its minimum over the element).
  for (int type : {2, 9}) {
    SCOPED_TRACE(type);
    const int n = type == 2 ? 3 : 6;
    nodes.clear();
    std::vector<std::vector<int>> tris;
    std::vector<fullMatrix<double>> matrices;
    for (int k = 0; k < 20; ++k) {
      double p[3][2];
      for (auto& q : p)
        for (double& x : q) x = any(random);
      // This is twice the signed area, so the threshold below drops triangles with an area under
      // 0.025.
      const double area =
          (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
      if (std::fabs(area) < 0.05) continue;
      // The normal used below is +z, so the triangle must run counterclockwise for a positive
      // value. The mid-edge nodes are built from p and need the final order.
      if (area < 0) std::swap(p[1], p[2]);
      fullMatrix<double> m(n, 3);
      std::vector<int> e;
      for (int i = 0; i < n; ++i) {
        double x, y;
        if (i < 3) {
          x = p[i][0], y = p[i][1];
        } else {  // mid-edge nodes, moved a little off the straight edge
          // Node 3 lies between corners 0 and 1, node 4 between 1 and 2, and node 5 between 2 and
          // 0, where the remainder wraps 3 back to 0.
          const int a = i - 3, b = (i - 2) % 3;
          x = 0.5 * (p[a][0] + p[b][0]) + 0.03 * any(random);
          y = 0.5 * (p[a][1] + p[b][1]) + 0.03 * any(random);
        }
        // The z column is not set and is expected to be zero from construction, matching the 0.0
        // handed to gmsh.
        m(i, 0) = x, m(i, 1) = y;
        e.push_back(static_cast<int>(nodes.size()));
        nodes.push_back({x, y, 0.0});
      }
      tris.push_back(e);
      matrices.push_back(m);
    }
    views = gmshQuality(dir, type, 2, nodes, tris);
    ASSERT_EQ(views["ICN 2D"].size(), tris.size());
    const CondNumBasis* cnb = BasisFactory2::getCondNumBasis(type);
    // A triangle in space has no sign of its own; the normal decides which way round counts as
    // positive.
    fullMatrix<double> normal(1, 3);
    normal(0, 2) = 1.0;
    for (std::size_t i = 0; i < tris.size(); ++i) {
      fullVector<double> icn;
      cnb->getSignedInvCondNum(matrices[i], normal, icn);
      const double lowest = *std::min_element(icn.getDataPtr(), icn.getDataPtr() + icn.size());
      EXPECT_NEAR(lowest, views["ICN 2D"][i], 1e-12) << i;
    }
  }
}

// Volumes of every kind with a basis, straight and with their further nodes moved: the signed
// inverse condition number of the condition-number basis is gmsh's 3-D measure,
// 3 |det J|^(2/3) / |J|^2 of the ideal Jacobian, at the same points (a straight tetrahedron
// at the unit cube's corner gives 0.83995, where 3 det J / (|J| |adj J|) gave 0.81650).
// Straight elements have one value; of a curved one gmsh reports its smallest, which it
// bounds between the sampling points by refining, so it may lie a little off theirs. Of the
// pyramids only the linear one is compared: for curved ones of higher order gmsh reports 0.
TEST(QualityMeasures, VolumeInverseConditionNumbersEqualGmsh) {
  MESHREP_NEEDS_PYTHON("gmsh");
  const std::string dir = freshScratch();
  std::mt19937 random(11);
  std::uniform_real_distribution<double> any(-1.0, 1.0);
  for (int type : {4, 11, 29, 5, 17, 12, 6, 18, 13, 7}) {
    SCOPED_TRACE(type);
    const nodalBasis* basis = BasisFactory2::getNodalBasis(type);
    ASSERT_NE(basis, nullptr);
    const fullMatrix<double>& ref = basis->getReferenceNodes();
    // Rows of the reference nodes from index corners onwards are taken as the further nodes of the
    // element, and only these are moved for a curved one.
    const int n = ref.size1(), corners = ElementType::getNumPrimaryVertices(type);
    std::vector<std::vector<double>> nodes;
    std::vector<std::vector<int>> elems;
    std::vector<fullMatrix<double>> matrices;
    while (elems.size() < 12) {
      double a[3][3];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) a[r][c] = (r == c ? 1.0 : 0.0) + 0.3 * any(random);
      const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                         a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
      // Keeps the map clear of singular and its determinant positive, so that the element has the
      // orientation of the reference element.
      if (det < 0.3) continue;
      // Elements with odd index are curved, and the same parity chooses the tolerance in the
      // comparison below. Types with corners only have nothing to move, so their odd elements stay
      // straight too.
      const bool curved = elems.size() % 2 == 1;
      fullMatrix<double> m(n, 3);
      std::vector<int> e;
      for (int i = 0; i < n; ++i) {
        for (int r = 0; r < 3; ++r) {
          // The product is summed straight into m, which relies on a new fullMatrix being filled
          // with zeros.
          for (int c = 0; c < 3; ++c) m(i, r) += a[r][c] * ref(i, c);
          if (curved && i >= corners) m(i, r) += 0.03 * any(random);
        }
        e.push_back(static_cast<int>(nodes.size()));
        nodes.push_back({m(i, 0), m(i, 1), m(i, 2)});
      }
      elems.push_back(e);
      matrices.push_back(m);
    }
    auto views = gmshQuality(dir, type, 3, nodes, elems);
    ASSERT_EQ(views["ICN 3D"].size(), elems.size());
    const CondNumBasis* cnb = BasisFactory2::getCondNumBasis(type);
    for (std::size_t i = 0; i < elems.size(); ++i) {
      fullVector<double> icn;
      // Volumes take their sign from the Jacobian determinant, so an empty matrix is passed in
      // place of the normal.
      cnb->getSignedInvCondNum(matrices[i], fullMatrix<double>(), icn);
      // min_element on an empty range returns its end, which must not be dereferenced.
      ASSERT_GT(icn.size(), 0);
      const double lowest = *std::min_element(icn.getDataPtr(), icn.getDataPtr() + icn.size());
      const double peer = views["ICN 3D"][i];
      EXPECT_NEAR(lowest, peer, i % 2 == 0 ? 1e-10 : 2e-2) << i;
      // The mirrored element gives the negated values.
      fullMatrix<double> mirrored(matrices[i]);
      // Negating z changes the sign of the determinant and no length, so each value must flip at
      // its own sampling point and not just the minimum.
      for (int k = 0; k < mirrored.size1(); ++k) mirrored(k, 2) = -mirrored(k, 2);
      fullVector<double> back;
      cnb->getSignedInvCondNum(mirrored, fullMatrix<double>(), back);
      ASSERT_EQ(back.size(), icn.size());
      for (int k = 0; k < icn.size(); ++k) EXPECT_NEAR(back(k), -icn(k), 1e-12);
    }
  }
  // The unit cube's corner: |J|^2 = 9/2 and det J = sqrt(2) on the ideal element.
  fullMatrix<double> corner(4, 3);
  // Row 0 stays zero, which puts corner 0 at the origin and the others at unit distance along the
  // axes, as in kCubeCorner.
  corner(1, 0) = corner(2, 1) = corner(3, 2) = 1.0;
  fullVector<double> icn;
  BasisFactory2::getCondNumBasis(4)->getInvCondNum(corner, icn);
  ASSERT_EQ(icn.size(), 1);
  // 3 (sqrt(2))^(2/3) / (9/2) = 2 cbrt(2) / 3 = 0.83995, the value eta has for the same
  // tetrahedron. The Jacobian of a linear tetrahedron is constant, so there is a single entry.
  EXPECT_NEAR(icn(0), 2.0 * std::cbrt(2.0) / 3.0, 1e-15);
}

// Triangles in the xy-plane (either way round) and tilted in space, and quadrangles flat and
// warped: the triangle gamma is VTK's inverse radius ratio, the smallest corner Jacobian
// VTK's scaled Jacobian, and a warped quadrangle's largest corner angle and edge ratio are
// VTK's too.
TEST(QualityMeasures, TrianglesAndQuadranglesEqualVtkMeshQuality) {
  MESHREP_NEEDS_PYTHON("vtk");
  std::mt19937 random(23);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  NodeStore store;
  std::vector<std::unique_ptr<FEDisplayTri>> tris;
  std::vector<std::unique_ptr<FEDisplayQuad>> quads;
  const std::string file = freshScratch() + "/elements.txt";
  NumberFile out(file);
  // One line per element: VTK's own cell type, 5 for a triangle and 9 for a quadrangle, followed
  // by the coordinates of its nodes. These differ from the type numbers 2 and 3 given to make.
  auto write = [&out](int vtkType, const FEDisplayElement* e) {
    out << vtkType;
    for (int i = 0; i < e->getNumVertices(); ++i)
      out << e->getVertex(i)->x() << e->getVertex(i)->y() << e->getVertex(i)->z();
    out.endl();
  };
  for (int k = 0; k < 30; ++k) {
    std::vector<std::vector<double>> t{{0, 0, 0}, {1, 0, 0}, {0.5, 0.9, 0}};
    // The remainder of k by 3 picks the case: 0 is flat as laid out, 1 is flat with two corners
    // exchanged below, and 2 also moves z and so tilts the triangle.
    for (auto& p : t)
      for (int c = 0; c < 3; ++c) p[c] += (c < 2 || k % 3 == 2) ? jitter(random) : 0.0;
    if (k % 3 == 1) std::swap(t[1], t[2]);  // clockwise
    tris.push_back(make<FEDisplayTri>(2, store.add(t)));
    write(5, tris.back().get());
    std::vector<std::vector<double>> q{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Even k gives a flat quadrangle and odd k a warped one, since four corners moved
    // independently in z generally leave a common plane.
    for (auto& p : q)
      for (int c = 0; c < 3; ++c) p[c] += (c < 2 || k % 2 == 1) ? jitter(random) : 0.0;
    quads.push_back(make<FEDisplayQuad>(3, store.add(q)));
    write(9, quads.back().get());
  }
  out.close();
  const auto peer = runScript("vtk_quality.py", {file});
  ASSERT_EQ(peer.exitCode, 0);
  std::istringstream lines(peer.output);
  // Reads one output line of name=value items into a map. When the output has run out the line is
  // empty and so is the map, which the count checks below turn into a failure.
  auto next = [&lines]() {
    std::map<std::string, double> named;
    std::string line, item;
    std::getline(lines, line);
    std::istringstream in(line);
    while (in >> item) {
      const auto eq = item.find('=');
      named[item.substr(0, eq)] = std::stod(item.substr(eq + 1));
    }
    return named;
  };
  for (std::size_t k = 0; k < tris.size(); ++k) {
    SCOPED_TRACE(k);
    // The elements were written alternately, triangle k and then quadrangle k, so next must be
    // called in that same order; skipping a line would pair each later element with another's
    // values.
    const auto tri = next();
    // Checked first because at throws when the name is missing.
    ASSERT_EQ(tri.count("RadiusRatio"), 1u);
    EXPECT_NEAR(qm2Triangle::gamma(tris[k].get()), 1.0 / tri.at("RadiusRatio"), 1e-12);
    double lo, hi;
    qm2Triangle::NCJRange(tris[k].get(), lo, hi);
    EXPECT_NEAR(lo, tri.at("ScaledJacobian"), 1e-12);
    const auto quad = next();
    ASSERT_EQ(quad.count("ScaledJacobian"), 1u);
    qm2Quadrangle::NCJRange(quads[k].get(), lo, hi);
    EXPECT_NEAR(lo, quad.at("ScaledJacobian"), 1e-12);
    EXPECT_NEAR(quads[k]->calMaxCornerAngle(), quad.at("MaxAngle"), 1e-10);
    // VTK's edge ratio is the longest edge over the shortest, so calAspectRatio has to be that
    // same quotient.
    EXPECT_NEAR(quads[k]->calAspectRatio(), quad.at("EdgeRatio"), 1e-12);
  }
}
