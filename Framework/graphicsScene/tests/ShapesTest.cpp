// Section properties of the eight shapes: against an independent polygon integration of each
// outline, the torsion constant of the rectangle against Saint-Venant's series and those of the
// thin-walled shapes against a numeric stress function, and the edge cases of the formulas.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "BeamAngle.h"
#include "BeamC.h"
#include "BeamHollowCircle.h"
#include "BeamHollowRectangle.h"
#include "BeamI.h"
#include "BeamRectangle.h"
#include "BeamRoundBar.h"
#include "BeamT.h"
#include "TestSupport.h"

using namespace kvNum;
using kvNumTest::Loop;

namespace {

std::unique_ptr<BeamBase> shapeOf(BeamType type) {
  switch (type) {
    case BEAM_I: return std::make_unique<BeamI>();
    case BEAM_T: return std::make_unique<BeamT>();
    case BEAM_RECTANGLE: return std::make_unique<BeamRectangle>();
    case BEAM_C: return std::make_unique<BeamC>();
    case BEAM_HOLLOW_RECTANGLE: return std::make_unique<BeamHollowRectangle>();
    case BEAM_ROUND_BAR: return std::make_unique<BeamRoundBar>();
    case BEAM_ANGLE: return std::make_unique<BeamAngle>();
    case BEAM_HOLLOW_CIRCLE: return std::make_unique<BeamHollowCircle>();
    default: return nullptr;
  }
}

constexpr int circleCorners = 1 << 17;

// The outline of a shape in section coordinates, origin at the bottom-left corner of its
// bounding box, drawn from what the letters mean (not from the formulas).
std::vector<Loop> outline(BeamType type, const std::vector<double>& v) {
  switch (type) {
    case BEAM_I: {
      const double b = v[0], B = v[1], h = v[2], H = v[3], o = (B - b) / 2, D = 2 * h + H;
      return {{{0, 0}, {B, 0}, {B, h}, {o + b, h}, {o + b, h + H}, {B, h + H}, {B, D}, {0, D},
               {0, h + H}, {o, h + H}, {o, h}, {0, h}}};
    }
    case BEAM_T: {
      const double b = v[0], B = v[1], h = v[2], H = v[3], o = (B - b) / 2;
      return {{{o, 0}, {o + b, 0}, {o + b, H}, {B, H}, {B, H + h}, {0, H + h}, {0, H}, {o, H}}};
    }
    case BEAM_RECTANGLE: return {{{0, 0}, {v[0], 0}, {v[0], v[1]}, {0, v[1]}}};
    case BEAM_C: {
      const double b = v[0], B = v[1], h = v[2], H = v[3], D = 2 * h + H;
      return {{{0, 0}, {B, 0}, {B, h}, {b, h}, {b, h + H}, {B, h + H}, {B, D}, {0, D}}};
    }
    case BEAM_HOLLOW_RECTANGLE: {
      const double b = v[0], B = v[1], h = v[2], H = v[3], p = (B - b) / 2, q = (H - h) / 2;
      return {{{0, 0}, {B, 0}, {B, H}, {0, H}},
              kvNumTest::reversed({{p, q}, {p + b, q}, {p + b, q + h}, {p, q + h}})};
    }
    case BEAM_ROUND_BAR: return {kvNumTest::circleLoop(v[0] / 2, v[0] / 2, v[0] / 2, circleCorners)};
    case BEAM_ANGLE: {
      const double b = v[0], d = v[1], t = v[2];
      return {{{0, 0}, {b, 0}, {b, t}, {t, t}, {t, d}, {0, d}}};
    }
    case BEAM_HOLLOW_CIRCLE:
      return {kvNumTest::circleLoop(v[0] / 2, v[0] / 2, v[0] / 2, circleCorners),
              kvNumTest::circleLoop(v[0] / 2, v[0] / 2, v[1] / 2, circleCorners, true)};
    default: return {};
  }
}

struct PolygonCase {
  BeamType type;
  std::vector<double> dims;
};

class ShapeAgainstPolygon : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(ShapeAgainstPolygon, EightValuesMatchTheIntegratedOutline) {
  const PolygonCase& c = GetParam();
  std::vector<double> out;
  ASSERT_TRUE(shapeOf(c.type)->calculateAll(c.dims, out));
  ASSERT_EQ(out.size(), 8u);
  const kvNumTest::PolygonProperties p = kvNumTest::integrate(outline(c.type, c.dims));
  // Circles: a polygon of 2^17 corners, and the shapes' pi of eight decimals (1.1e-9 low).
  const bool circle = c.type == BEAM_ROUND_BAR || c.type == BEAM_HOLLOW_CIRCLE;
  const double tol = circle ? 3e-9 : 1e-12;
  const double expected[7] = {p.area, p.ixx, p.iyy, p.xc, p.yc, p.ixx / p.yc, p.iyy / p.xc};
  const char* names[7] = {"A", "Ixx", "Iyy", "Xc", "Yc", "Sxx", "Syy"};
  for (int i = 0; i < 7; ++i)
    EXPECT_NEAR(out[i], expected[i], tol * std::fabs(expected[i])) << names[i];
}

INSTANTIATE_TEST_SUITE_P(
    AllShapes, ShapeAgainstPolygon,
    ::testing::Values(PolygonCase{BEAM_I, {10, 50, 10, 50}}, PolygonCase{BEAM_I, {6.5, 120, 9.8, 200.4}},
                      // A web wider than the flanges: a cross, whose left edge is the web's.
                      PolygonCase{BEAM_I, {60, 50, 10, 50}},
                      PolygonCase{BEAM_T, {10, 50, 10, 50}}, PolygonCase{BEAM_T, {8, 100, 12, 80}},
                      // A stem wider than the flange: an inverted T standing on its stem.
                      PolygonCase{BEAM_T, {80, 30, 10, 20}},
                      PolygonCase{BEAM_RECTANGLE, {2, 4}}, PolygonCase{BEAM_RECTANGLE, {50, 10}},
                      PolygonCase{BEAM_C, {10, 50, 10, 50}}, PolygonCase{BEAM_C, {7, 60, 9, 140}},
                      PolygonCase{BEAM_C, {40, 30, 10, 50}},
                      PolygonCase{BEAM_HOLLOW_RECTANGLE, {30, 50, 20, 40}},
                      PolygonCase{BEAM_HOLLOW_RECTANGLE, {0.08, 0.1, 0.04, 0.06}},
                      PolygonCase{BEAM_ROUND_BAR, {2}}, PolygonCase{BEAM_ROUND_BAR, {40}},
                      PolygonCase{BEAM_ANGLE, {10, 10, 1}}, PolygonCase{BEAM_ANGLE, {100, 60, 8}},
                      PolygonCase{BEAM_ANGLE, {0.05, 0.12, 0.006}},
                      PolygonCase{BEAM_HOLLOW_CIRCLE, {40, 30}}, PolygonCase{BEAM_HOLLOW_CIRCLE, {0.3, 0.25}},
                      // Sections of micrometres given in metres, and of metres given in millimetres:
                      // fourth powers from 1e-22 to 1e12 keep their relative digits.
                      PolygonCase{BEAM_I, {6.5e-6, 120e-6, 9.8e-6, 200.4e-6}},
                      PolygonCase{BEAM_T, {80e-6, 30e-6, 10e-6, 20e-6}},
                      PolygonCase{BEAM_C, {7e-6, 60e-6, 9e-6, 140e-6}},
                      PolygonCase{BEAM_ANGLE, {5e-6, 12e-6, 0.6e-6}},
                      PolygonCase{BEAM_HOLLOW_RECTANGLE, {800e-6, 1000e-6, 400e-6, 600e-6}},
                      PolygonCase{BEAM_I, {6.5e3, 120e3, 9.8e3, 200.4e3}},
                      PolygonCase{BEAM_C, {40e3, 30e3, 10e3, 50e3}},
                      PolygonCase{BEAM_ANGLE, {100e3, 60e3, 8e3}},
                      // An angle whose legs are as thick as they are long (a t x t square).
                      PolygonCase{BEAM_ANGLE, {5, 5, 5}},
                      PolygonCase{BEAM_HOLLOW_RECTANGLE, {30e3, 50e3, 20e3, 40e3}},
                      PolygonCase{BEAM_HOLLOW_CIRCLE, {40e-6, 30e-6}}));

// Saint-Venant's series for the torsion constant of a solid a × b rectangle (a ≥ b).
double saintVenant(double a, double b) {
  const double pi = std::numbers::pi;
  double sum = 0.0;
  for (int n = 1; n < 200; n += 2) sum += std::tanh(n * pi * a / (2 * b)) / std::pow(n, 5);
  return a * b * b * b * (1.0 / 3.0 - 64.0 / std::pow(pi, 5) * (b / a) * sum);
}

TEST(BeamRectangle, TorsionConstantFollowsSaintVenantInBothOrientations) {
  struct Case {
    double B, H;
  };
  for (const Case c : {Case{2, 4}, Case{4, 2}, Case{50, 10}, Case{10, 50}, Case{1, 1}, Case{3, 1},
                       Case{0.02, 0.3}}) {
    const double exact = saintVenant(std::max(c.B, c.H), std::min(c.B, c.H));
    const double j = BeamRectangle().calculateJ({c.B, c.H});
    EXPECT_NEAR(j, exact, 0.005 * exact) << c.B << " x " << c.H;
  }
  // Turning the section does not change its torsion constant.
  EXPECT_DOUBLE_EQ(BeamRectangle().calculateJ({4, 2}), BeamRectangle().calculateJ({2, 4}));
  EXPECT_NEAR(BeamRectangle().calculateJ({2, 4}), 7.324, 5e-4);
}

// Prandtl's stress function on a grid: laplacian(phi) = -2 inside the section, phi = 0 on its
// outer boundary and one unknown constant on the boundary of a hole (whose circulation the
// hole's area fixes); J = 2 * integral of phi, the hole included. Five-point differences solved
// by conjugate gradients; the section is a union of grid-aligned rectangles, with at most one
// rectangular hole.
struct Box {
  double x0, y0, x1, y1;
};

double prandtlTorsion(const std::vector<Box>& solid, const Box* hole, double g) {
  double w = 0.0, ht = 0.0;
  for (const Box& r : solid) {
    w = std::max(w, r.x1);
    ht = std::max(ht, r.y1);
  }
  const int nx = static_cast<int>(std::lround(w / g)) + 1, ny = static_cast<int>(std::lround(ht / g)) + 1;
  const double e = 1e-9 * g;
  auto inSolid = [&](double x, double y) {
    for (const Box& r : solid)
      if (x > r.x0 + e && x < r.x1 - e && y > r.y0 + e && y < r.y1 - e) return true;
    return false;
  };
  // -1: phi = 0; otherwise the index of the node's unknown, the hole's nodes sharing one.
  std::vector<int> unknown(static_cast<std::size_t>(nx) * ny, -1);
  std::vector<double> rhs;
  int holeUnknown = -1;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double x = i * g, y = j * g;
      int& u = unknown[static_cast<std::size_t>(j) * nx + i];
      if (hole && x > hole->x0 - e && x < hole->x1 + e && y > hole->y0 - e && y < hole->y1 + e) {
        if (holeUnknown < 0) {
          holeUnknown = static_cast<int>(rhs.size());
          rhs.push_back(0.0);
        }
        u = holeUnknown;
        rhs[holeUnknown] += 2.0 * g * g;
        continue;
      }
      const double q = g / 4;
      if (inSolid(x - q, y - q) && inSolid(x + q, y - q) && inSolid(x - q, y + q) && inSolid(x + q, y + q)) {
        u = static_cast<int>(rhs.size());
        rhs.push_back(2.0 * g * g);
      }
    }
  const std::size_t n = rhs.size();
  auto apply = [&](const std::vector<double>& v, std::vector<double>& out) {
    std::fill(out.begin(), out.end(), 0.0);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int a = unknown[static_cast<std::size_t>(j) * nx + i];
        for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{0, 1}}) {
          if (i + di >= nx || j + dj >= ny) continue;
          const int c = unknown[static_cast<std::size_t>(j + dj) * nx + i + di];
          if (a == c) continue;
          const double va = a >= 0 ? v[a] : 0.0, vc = c >= 0 ? v[c] : 0.0;
          if (a >= 0) out[a] += va - vc;
          if (c >= 0) out[c] += vc - va;
        }
      }
  };
  std::vector<double> phi(n, 0.0), r = rhs, p = rhs, ap(n);
  double rr = 0.0;
  for (double v : r) rr += v * v;
  const double stop = 1e-24 * rr;
  for (std::size_t it = 0; it < 20 * n && rr > stop; ++it) {
    apply(p, ap);
    double pap = 0.0;
    for (std::size_t k = 0; k < n; ++k) pap += p[k] * ap[k];
    const double alpha = rr / pap;
    double next = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      phi[k] += alpha * p[k];
      r[k] -= alpha * ap[k];
      next += r[k] * r[k];
    }
    for (std::size_t k = 0; k < n; ++k) p[k] = r[k] + next / rr * p[k];
    rr = next;
  }
  double j = 0.0;
  for (std::size_t k = 0; k < n; ++k) j += phi[k] * rhs[k];
  return j;
}

// The grid solution on two grids, extrapolated (second order).
double numericTorsion(const std::vector<Box>& solid, const Box* hole, double g) {
  const double coarse = prandtlTorsion(solid, hole, g), fine = prandtlTorsion(solid, hole, g / 2);
  return (4.0 * fine - coarse) / 3.0;
}

TEST(BeamShapes, TheNumericSolverMatchesSaintVenantsRectangle) {
  EXPECT_NEAR(numericTorsion({{0, 0, 2, 4}}, nullptr, 0.05), saintVenant(4, 2), 1e-3 * saintVenant(4, 2));
}

// The torsion constants of the open shapes are those of thin walls (a third of length times
// thickness cubed, along the walls' mid-lines), the tube's Bredt's: against the stress function
// of the whole section they hold to a few per cent while the walls are thin beside the section
// (here a fifth of its size and less). Stubby sections are beyond them.
// A shape's dimensions beside its outline as grid-aligned boxes, for the stress function.
struct TorsionCase {
  const char* what;
  BeamType type;
  std::vector<double> dims;
  std::vector<Box> solid;
  std::optional<Box> hole;
  double grid;
};

TEST(BeamShapes, TorsionConstantsOfThinWalledShapesAgainstTheStressFunction) {
  using Case = TorsionCase;
  auto iBeam = [](double b, double B, double h, double H) {
    return std::vector<Box>{{0, 0, B, h}, {0, h + H, B, H + 2 * h}, {(B - b) / 2, 0, (B + b) / 2, H + 2 * h}};
  };
  auto tBeam = [](double b, double B, double h, double H) {
    return std::vector<Box>{{(B - b) / 2, 0, (B + b) / 2, H + h}, {0, H, B, H + h}};
  };
  auto cBeam = [](double b, double B, double h, double H) {
    return std::vector<Box>{{0, 0, B, h}, {0, h + H, B, H + 2 * h}, {0, 0, b, H + 2 * h}};
  };
  auto angle = [](double b, double d, double t) { return std::vector<Box>{{0, 0, b, t}, {0, 0, t, d}}; };
  const Case cases[] = {
      {"I", BEAM_I, {10, 50, 10, 50}, iBeam(10, 50, 10, 50), {}, 0.5},
      {"I, slender", BEAM_I, {6, 120, 10, 200}, iBeam(6, 120, 10, 200), {}, 1.0},
      {"T", BEAM_T, {10, 50, 10, 50}, tBeam(10, 50, 10, 50), {}, 0.5},
      {"T, wide", BEAM_T, {8, 100, 12, 80}, tBeam(8, 100, 12, 80), {}, 0.5},
      {"channel", BEAM_C, {10, 50, 10, 50}, cBeam(10, 50, 10, 50), {}, 0.5},
      {"channel, deep", BEAM_C, {7, 60, 9, 140}, cBeam(7, 60, 9, 140), {}, 1.0},
      {"angle", BEAM_ANGLE, {100, 60, 8}, angle(100, 60, 8), {}, 0.5},
      {"angle, thin", BEAM_ANGLE, {10, 10, 1}, angle(10, 10, 1), {}, 0.0625},
      {"tube", BEAM_HOLLOW_RECTANGLE, {80, 100, 180, 200}, {{0, 0, 100, 200}}, Box{10, 10, 90, 190}, 1.0},
  };
  for (const Case& c : cases) {
    const double numeric = numericTorsion(c.solid, c.hole ? &*c.hole : nullptr, c.grid);
    const double j = shapeOf(c.type)->calculateJ(c.dims);
    EXPECT_NEAR(j, numeric, 0.07 * numeric) << c.what << ": " << j << " against " << numeric;
  }
}

// Walls the other way round: a web or stem wider than it is high, flanges thinner than the web,
// an I whose web is wider than its flanges, angles whose legs are half as thick as they are
// long. A thin-wall sum takes the web's width for its thickness and counts every wall as a
// strip, 1.2 to 2.7 times the stress function's constant here; the walls' estimate holds them
// within 8 %. The outlines are drawn from what the letters mean, centred on the wider part.
TEST(BeamShapes, TorsionConstantsOfWallsTheOtherWayRoundAgainstTheStressFunction) {
  auto iBeam = [](double b, double B, double h, double H) {
    const double w = std::max(b, B);
    return std::vector<Box>{{(w - B) / 2, 0, (w + B) / 2, h},
                            {(w - B) / 2, h + H, (w + B) / 2, H + 2 * h},
                            {(w - b) / 2, h, (w + b) / 2, h + H}};
  };
  auto tBeam = [](double b, double B, double h, double H) {
    const double w = std::max(b, B);
    return std::vector<Box>{{(w - b) / 2, 0, (w + b) / 2, H}, {(w - B) / 2, H, (w + B) / 2, H + h}};
  };
  auto cBeam = [](double b, double B, double h, double H) {
    return std::vector<Box>{{0, 0, B, h}, {0, h + H, B, H + 2 * h}, {0, h, b, h + H}};
  };
  auto angle = [](double b, double d, double t) { return std::vector<Box>{{0, 0, b, t}, {0, 0, t, d}}; };
  const TorsionCase cases[] = {
      {"I, web wider than high, thin flanges", BEAM_I, {20, 30, 2, 10}, iBeam(20, 30, 2, 10), {}, 0.25},
      {"I, web wider than high", BEAM_I, {40, 50, 5, 10}, iBeam(40, 50, 5, 10), {}, 0.5},
      {"I, web and flanges as thick", BEAM_I, {50, 60, 10, 10}, iBeam(50, 60, 10, 10), {}, 0.5},
      {"I, flanges thinner than the web", BEAM_I, {20, 100, 5, 100}, iBeam(20, 100, 5, 100), {}, 0.5},
      {"I, web wider than the flanges (a cross)", BEAM_I, {20, 10, 5, 10}, iBeam(20, 10, 5, 10), {}, 0.5},
      {"T, stem wider than high", BEAM_T, {30, 40, 3, 5}, tBeam(30, 40, 3, 5), {}, 0.25},
      {"T, stem wider than high, thicker", BEAM_T, {40, 50, 5, 10}, tBeam(40, 50, 5, 10), {}, 0.5},
      {"T, flange thinner than the stem", BEAM_T, {20, 50, 5, 50}, tBeam(20, 50, 5, 50), {}, 0.5},
      {"channel, web wider than high", BEAM_C, {30, 40, 3, 5}, cBeam(30, 40, 3, 5), {}, 0.25},
      {"channel, web wider than high, thicker", BEAM_C, {40, 50, 5, 10}, cBeam(40, 50, 5, 10), {}, 0.5},
      {"channel, flanges thinner than the web", BEAM_C, {20, 50, 5, 50}, cBeam(20, 50, 5, 50), {}, 0.5},
      {"angle, legs twice as long as thick", BEAM_ANGLE, {20, 20, 10}, angle(20, 20, 10), {}, 0.5},
      {"angle, unequal thick legs", BEAM_ANGLE, {30, 20, 10}, angle(30, 20, 10), {}, 0.5},
      {"angle, short thick leg", BEAM_ANGLE, {20, 100, 15}, angle(20, 100, 15), {}, 1.0},
  };
  for (const TorsionCase& c : cases) {
    const double numeric = numericTorsion(c.solid, nullptr, c.grid);
    const double j = shapeOf(c.type)->calculateJ(c.dims);
    EXPECT_NEAR(j, numeric, 0.08 * numeric) << c.what << ": " << j << " against " << numeric;
  }
}

// Rectangular tubes whose walls are thick beside their opening: Bredt's shear flow around the
// tube alone gave 28 % to 87 % of the stress function's constant here (a 90 x 20 opening in a
// 100 x 200 tube, whose walls are mostly solid, the least); with each wall's own torsion as a
// solid strip the constant comes within 20 % below and never above it. A thin tube stays as it
// was, within a few per cent.
// A rectangular tube with a centred opening, and the grid its stress function is solved on.
struct Tube {
  double b, B, h, H, grid;
};

// Each tube's torsion constant lies between `below` times its stress function's and 1 % above.
void expectTubesNearTheStressFunction(std::initializer_list<Tube> tubes, double below) {
  for (const Tube& c : tubes) {
    const double p = (c.B - c.b) / 2, q = (c.H - c.h) / 2;
    const Box hole{p, q, p + c.b, q + c.h};
    const double numeric = numericTorsion({{0, 0, c.B, c.H}}, &hole, c.grid);
    const double j = BeamHollowRectangle().calculateJ({c.b, c.B, c.h, c.H});
    const std::string what = std::to_string(c.b) + " x " + std::to_string(c.h) + " in " + std::to_string(c.B) +
                             " x " + std::to_string(c.H) + ": " + std::to_string(j) + " against " +
                             std::to_string(numeric);
    EXPECT_GE(j, below * numeric) << what;
    EXPECT_LE(j, 1.01 * numeric) << what;
  }
}

TEST(BeamShapes, TorsionConstantsOfThickWalledTubesAgainstTheStressFunction) {
  expectTubesNearTheStressFunction({Tube{80, 100, 180, 200, 1.0}, Tube{60, 100, 60, 100, 1.0},
                                    Tube{40, 100, 40, 100, 1.0}, Tube{20, 100, 20, 100, 1.0},
                                    Tube{90, 100, 20, 200, 1.0}, Tube{20, 100, 100, 200, 1.0},
                                    Tube{10, 100, 90, 100, 1.0}, Tube{30, 60, 10, 40, 0.5}},
                                   0.8);
}

// A tube whose opening is small beside it keeps nearly all of the bar's torsion constant: the
// stress function hardly rises over the middle of a bar. The shear flow around such a tube and
// its walls' own torsion gave 83 % of it for the tool's own tube, a 10 x 10 opening in 50 x 50
// (and two thirds of the bar's constant for a pinhole), where a stress function of the tube
// proves more; an opening as tall as the tube, which holds most of the bar's stress function
// flat, is not among them.
TEST(BeamShapes, TubesWithSmallOpeningsKeepNearlyTheBarsTorsionConstant) {
  expectTubesNearTheStressFunction({Tube{10, 50, 10, 50, 0.5}, Tube{20, 100, 20, 100, 1.0},
                                    Tube{10, 100, 10, 50, 0.5}, Tube{5, 40, 5, 20, 0.25},
                                    Tube{20, 60, 5, 40, 0.5}},
                                   0.95);
  // A pinhole: the bar's own constant, all but the last per cents, and never above it.
  for (const double side : {50.0, 0.05}) {
    const double bar = BeamRectangle().calculateJ({side, side});
    const double j = BeamHollowRectangle().calculateJ({side * 1e-6, side, side * 1e-6, side});
    EXPECT_GE(j, 0.98 * bar) << side;
    EXPECT_LE(j, bar) << side;
  }
}

// Over a grid of proportions, thin and stubby walls either way round, webs and stems narrower
// and wider than their flanges: the torsion constant of every I, T, channel and angle stays
// within 15 % below and 20 % above the stress function's, where the thin-wall sums went up to
// 15 times it. Sizes that a grid of 0.25 fits exactly.
TEST(BeamShapes, TorsionConstantsOverAGridOfProportionsStayNearTheStressFunction) {
  const double sizes[] = {1, 3, 10};
  for (const BeamType type : {BEAM_I, BEAM_T, BEAM_C, BEAM_ANGLE}) {
    const int n = beamDimensionCount(type);
    int combos = 1;
    for (int k = 0; k < n; ++k) combos *= 3;
    for (int m = 0; m < combos; ++m) {
      std::vector<double> v(static_cast<std::size_t>(n));
      for (int k = 0, r = m; k < n; ++k, r /= 3) v[static_cast<std::size_t>(k)] = sizes[r % 3];
      std::vector<Box> solid;
      if (type == BEAM_ANGLE) {
        const double b = v[0], d = v[1], t = v[2];
        if (t > b || t > d) continue;
        solid = {{0, 0, b, t}, {0, t, t, d}};
      } else {
        const double b = v[0], B = v[1], h = v[2], H = v[3], w = std::max(b, B);
        if (type == BEAM_I)
          solid = {{(w - B) / 2, 0, (w + B) / 2, h}, {(w - B) / 2, h + H, (w + B) / 2, H + 2 * h},
                   {(w - b) / 2, h, (w + b) / 2, h + H}};
        else if (type == BEAM_T)
          solid = {{(w - b) / 2, 0, (w + b) / 2, H}, {(w - B) / 2, H, (w + B) / 2, H + h}};
        else
          solid = {{0, 0, B, h}, {0, h + H, B, H + 2 * h}, {0, h, b, h + H}};
      }
      const double numeric = numericTorsion(solid, nullptr, 0.25);
      const double j = shapeOf(type)->calculateJ(v);
      std::string what = "type " + std::to_string(type) + ", dims";
      for (double x : v) what += " " + std::to_string(x);
      EXPECT_GE(j, 0.85 * numeric) << what << ": " << j << " against " << numeric;
      EXPECT_LE(j, 1.2 * numeric) << what << ": " << j << " against " << numeric;
    }
  }
}

// Walls as thick as they are long, or thicker: the thin-wall sums count each wall as if it were
// a thin strip and overshoot, here by 2 to 98 times the stress function's constant and past
// the polar moment. No solid section is stiffer in torsion than a round bar of its area
// (A^2 / (2 pi), below the polar moment), so the constant stays within that and, held to the
// walls' estimate, never falls below the stress function's value.
TEST(BeamShapes, TorsionConstantsOfStubbySectionsStayWithinARoundBarOfTheSameArea) {
  const TorsionCase cases[] = {
      {"T, flange on a short stem", BEAM_T, {10, 10, 10, 1}, {{0, 0, 10, 1}, {0, 1, 10, 11}}, {}, 0.25},
      {"T, square parts", BEAM_T, {20, 20, 10, 10}, {{0, 0, 20, 10}, {0, 10, 20, 20}}, {}, 0.5},
      {"I, as wide as its web (a bar)", BEAM_I, {1, 1, 10, 1}, {{0, 0, 1, 21}}, {}, 0.125},
      {"I, web wider than high (a cross)", BEAM_I, {10, 1, 1, 1},
       {{4.5, 0, 5.5, 1}, {0, 1, 10, 2}, {4.5, 2, 5.5, 3}}, {}, 0.125},
      {"channel, as wide as its web", BEAM_C, {10, 10, 3, 1}, {{0, 0, 10, 7}}, {}, 0.25},
      {"angle, legs as long as thick (a square)", BEAM_ANGLE, {10, 10, 10}, {{0, 0, 10, 10}}, {}, 0.5},
      {"angle, one leg as long as thick", BEAM_ANGLE, {10, 12, 10}, {{0, 0, 10, 12}}, {}, 0.5},
  };
  for (const TorsionCase& c : cases) {
    // The boxes do not overlap: their integrals add.
    double area = 0.0, polar = 0.0, ax = 0.0, ay = 0.0;
    for (const Box& r : c.solid) {
      const double a = (r.x1 - r.x0) * (r.y1 - r.y0);
      area += a;
      ax += a * (r.x0 + r.x1) / 2;
      ay += a * (r.y0 + r.y1) / 2;
    }
    const double cx = ax / area, cy = ay / area;
    for (const Box& r : c.solid) {
      const double w = r.x1 - r.x0, ht = r.y1 - r.y0, dx = (r.x0 + r.x1) / 2 - cx, dy = (r.y0 + r.y1) / 2 - cy;
      polar += w * ht * (w * w + ht * ht) / 12 + w * ht * (dx * dx + dy * dy);
    }
    std::vector<double> out;
    shapeOf(c.type)->calculateAll(c.dims, out);
    ASSERT_EQ(out.size(), 8u) << c.what;
    // The outline is the one the shape's area and second moments describe.
    ASSERT_NEAR(out[0], area, 1e-12 * area) << c.what;
    ASSERT_NEAR(out[1] + out[2], polar, 1e-12 * polar) << c.what;
    const double j = out[7], roundBar = area * area / (2 * std::numbers::pi);
    const double numeric = numericTorsion(c.solid, nullptr, c.grid);
    EXPECT_GT(j, 0.0) << c.what;
    EXPECT_LE(j, roundBar * (1 + 1e-8)) << c.what << ": " << j;
    EXPECT_LT(j, polar) << c.what << ": " << j;
    EXPECT_GE(j, 0.99 * numeric) << c.what << ": " << j << " against " << numeric;
    // What the solid bar of the same shape gives, where the section is one.
    if (c.solid.size() == 1) {
      const Box& r = c.solid[0];
      const double w = r.x1 - r.x0, ht = r.y1 - r.y0;
      EXPECT_NEAR(numeric, saintVenant(std::max(w, ht), std::min(w, ht)), 0.01 * numeric) << c.what;
    }
  }
}

// Torsional stiffness grows with the section: a section holding a rectangle is at least as stiff
// in torsion as that rectangle alone (Saint-Venant's series). Each shape's torsion constant is
// checked against the walls it is built from (flanges and web, stem, legs, the tube's sides)
// over a grid of proportions that the panel takes (positive sizes, openings inside their tubes,
// legs at least as long as they are thick), stubby and odd ones among them: a channel whose
// flanges stop short of its web's mid-line, a tube with a pinhole.
TEST(BeamShapes, TorsionConstantIsAtLeastThatOfEachWallOfTheSection) {
  const double sizes[] = {0.1, 1, 3, 10};
  auto svOf = [](double w, double ht) { return saintVenant(std::max(w, ht), std::min(w, ht)); };
  struct Rect {
    double w, ht;
  };
  for (int type = BEAM_I; type <= BEAM_HOLLOW_CIRCLE; ++type) {
    const BeamType shape = static_cast<BeamType>(type);
    if (shape == BEAM_ROUND_BAR || shape == BEAM_HOLLOW_CIRCLE) continue;
    const int n = beamDimensionCount(shape);
    std::vector<double> v(static_cast<std::size_t>(n));
    int combos = 1;
    for (int k = 0; k < n; ++k) combos *= 4;
    for (int m = 0; m < combos; ++m) {
      for (int k = 0, r = m; k < n; ++k, r /= 4) v[static_cast<std::size_t>(k)] = sizes[r % 4];
      std::vector<Rect> held;
      switch (shape) {
        // A flange B x h, and the web or stem b x H between or below the flanges.
        case BEAM_I:
        case BEAM_T:
        case BEAM_C: held = {{v[1], v[2]}, {v[0], v[3]}}; break;
        case BEAM_RECTANGLE: held = {{v[0], v[1]}}; break;
        case BEAM_HOLLOW_RECTANGLE: {
          const double b = v[0], B = v[1], h = v[2], H = v[3];
          if (b >= B || h >= H) continue;
          held = {{(B - b) / 2, H}, {B, (H - h) / 2}};
          break;
        }
        case BEAM_ANGLE: {
          const double b = v[0], d = v[1], t = v[2];
          if (t > b || t > d) continue;
          held = {{b, t}, {t, d}};
          break;
        }
        default: break;
      }
      const double j = shapeOf(shape)->calculateJ(v);
      std::string what = "type " + std::to_string(type) + ", dims";
      for (double x : v) what += " " + std::to_string(x);
      EXPECT_GT(j, 0.0) << what;
      for (const Rect& r : held)
        EXPECT_GE(j, 0.9 * svOf(r.w, r.ht)) << what << ": holds a " << r.w << " x " << r.ht << " rectangle";
    }
  }
}

struct EdgeCase {
  const char* what;
  BeamType type;
  std::vector<double> dims;
  int index;  // into [A, Ixx, Iyy, Xc, Yc, Sxx, Syy, J]
  double expected;  // NaN: not a number expected
};

TEST(BeamShapes, EdgeCasesOfTheFormulas) {
  const double nan = std::nan("");
  const EdgeCase cases[] = {
      {"I A", BEAM_I, {10, 50, 10, 50}, 0, 1500},
      {"I Ixx", BEAM_I, {10, 50, 10, 50}, 1, 1012500},
      {"I Iyy", BEAM_I, {10, 50, 10, 50}, 2, 212500},
      {"I Xc", BEAM_I, {10, 50, 10, 50}, 3, 25},
      {"I Yc", BEAM_I, {10, 50, 10, 50}, 4, 35},
      {"I J", BEAM_I, {10, 50, 10, 50}, 7, 50000},
      {"rect A", BEAM_RECTANGLE, {2, 4}, 0, 8},
      {"rect Ixx", BEAM_RECTANGLE, {2, 4}, 1, 32.0 / 3},
      {"rect Iyy", BEAM_RECTANGLE, {2, 4}, 2, 8.0 / 3},
      {"rect Sxx", BEAM_RECTANGLE, {2, 4}, 5, 16.0 / 3},
      {"rect Syy", BEAM_RECTANGLE, {2, 4}, 6, 8.0 / 3},
      {"bar A", BEAM_ROUND_BAR, {2}, 0, 3.14159265},
      {"bar Ixx", BEAM_ROUND_BAR, {2}, 1, 0.7853981625},
      {"bar Iyy", BEAM_ROUND_BAR, {2}, 2, 0.7853981625},
      {"bar Sxx", BEAM_ROUND_BAR, {2}, 5, 0.7853981625},
      {"bar Syy", BEAM_ROUND_BAR, {2}, 6, 0.7853981625},
      {"bar J", BEAM_ROUND_BAR, {2}, 7, 1.570796325},
      {"angle A", BEAM_ANGLE, {10, 10, 1}, 0, 19},
      {"angle Xc", BEAM_ANGLE, {10, 10, 1}, 3, 109.0 / 38},
      {"angle Yc", BEAM_ANGLE, {10, 10, 1}, 4, 109.0 / 38},
      {"tube b = B: J", BEAM_HOLLOW_RECTANGLE, {50, 50, 20, 40}, 7, 0},
      {"tube b = B: A", BEAM_HOLLOW_RECTANGLE, {50, 50, 20, 40}, 0, 50 * 40 - 50 * 20},
      {"tube b = B: Ixx", BEAM_HOLLOW_RECTANGLE, {50, 50, 20, 40}, 1, (50 * 64000 - 50 * 8000) / 12.0},
      {"tube h = H: J", BEAM_HOLLOW_RECTANGLE, {30, 50, 40, 40}, 7, 0},
      {"channel zero A", BEAM_C, {0, 0, 0, 0}, 0, 0},
      {"channel zero Xc", BEAM_C, {0, 0, 0, 0}, 3, 0},
      {"channel zero Syy", BEAM_C, {0, 0, 0, 0}, 6, nan},
      {"T b = B = 0 Yc", BEAM_T, {0, 0, 10, 50}, 4, nan},
      {"T b = B = 0 Ixx", BEAM_T, {0, 0, 10, 50}, 1, nan},
      {"T b = B = 0 Sxx", BEAM_T, {0, 0, 10, 50}, 5, nan},
      {"circle d1 > d A", BEAM_HOLLOW_CIRCLE, {30, 40}, 0, (900 / 4.0 - 1600 / 4.0) * 3.14159265},
      {"circle d1 > d Ixx", BEAM_HOLLOW_CIRCLE, {30, 40}, 1,
       3.14159265 * 810000 / 64 - 3.14159265 * 2560000 / 64},
  };
  for (const EdgeCase& c : cases) {
    std::vector<double> out;
    shapeOf(c.type)->calculateAll(c.dims, out);
    ASSERT_EQ(out.size(), 8u) << c.what;
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(out[c.index])) << c.what << ": " << out[c.index];
    else
      EXPECT_NEAR(out[c.index], c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected))) << c.what;
  }
}

TEST(BeamShapes, AWrongListGivesZerosButTheAngleModuliDivideZeroByZero) {
  for (int type = BEAM_I; type <= BEAM_HOLLOW_CIRCLE; ++type) {
    for (const std::vector<double>& dims : {std::vector<double>{}, std::vector<double>(5, 7.0)}) {
      std::vector<double> out{1, 2, 3};
      EXPECT_TRUE(shapeOf(static_cast<BeamType>(type))->calculateAll(dims, out));
      ASSERT_EQ(out.size(), 8u);
      for (int i = 0; i < 8; ++i) {
        if (type == BEAM_ANGLE && (i == 5 || i == 6))
          EXPECT_TRUE(std::isnan(out[i])) << type << " " << i;
        else
          EXPECT_EQ(out[i], 0.0) << type << " " << i;
      }
    }
  }
}

TEST(BeamShapes, IdentificationAndConvenienceOverloads) {
  BeamAngle angle;
  EXPECT_EQ(angle.getName(), "unknown beam");
  EXPECT_EQ(angle.getId(), 0u);
  angle.setId(7);
  angle.setName("L 100");
  EXPECT_EQ(angle.getId(), 7u);
  EXPECT_EQ(angle.getName(), "L 100");
  EXPECT_DOUBLE_EQ(angle.calculateXc(10, 10, 1), 109.0 / 38);
  EXPECT_DOUBLE_EQ(angle.calculateYc(100, 60, 8), angle.calculateYc(std::vector<double>{100, 60, 8}));
  EXPECT_EQ(angle.calculateXc(1, 0, 1), 0.0);  // b + d - t = 0
  BeamC channel;
  EXPECT_DOUBLE_EQ(channel.calculateYc(10, 50), 35);
  EXPECT_DOUBLE_EQ(channel.calculateXc(10, 50, 10, 50), channel.calculateXc(std::vector<double>{10, 50, 10, 50}));
  BeamT tee;
  EXPECT_DOUBLE_EQ(tee.calculateXc(50), 25);
  EXPECT_DOUBLE_EQ(tee.calculateYc(10, 50, 10, 50), tee.calculateYc(std::vector<double>{10, 50, 10, 50}));
}

}  // namespace
