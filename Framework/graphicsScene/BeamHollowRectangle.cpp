#include "BeamHollowRectangle.h"

#include <algorithm>
#include <cmath>

namespace kvNum {

// dims: b (opening width), B (outer width), h (opening height), H (outer height).
namespace {
bool fits(const std::vector<double>& dims) { return dims.size() == 4; }

// The positive nodes of the 16-point Gauss-Legendre rule on [-1, 1], with their weights.
constexpr double kGauss16[8][2] = {
    {0.095012509837637454, 0.18945061045506859}, {0.28160355077925892, 0.18260341504492361},
    {0.45801677765722737, 0.16915651939500262},  {0.61787624440264377, 0.14959598881657676},
    {0.755404408355003, 0.12462897125553403},    {0.86563120238783176, 0.095158511682492591},
    {0.9445750230732326, 0.062253523938647706},  {0.98940093499164994, 0.027152459411754037}};

// A value that no tube of these sizes stays below: the torsion constant is the largest value
// of 4 ∫φ dA − ∫|∇φ|² dA (both over the whole outline, the opening included) over the stress
// functions φ that are 0 on the outline and constant over the opening, and any one such
// function gives a value below it. The function taken is
// k·min(p, p0), with p = (B²/4 − x²)(H²/4 − y²) about the centre and p0 its value at a corner
// of the opening, which p exceeds all over it; the best k makes the value 4 I1² / I2, with
// I1 = ∫min(p, p0) dA and I2 = ∫|∇p|² dA where p < p0. A tube whose walls are thick beside its
// opening comes within a few per cent of its constant so, where the shear flow around the
// tube and its walls' own torsion fall up to a third short of it (a pinhole in a square bar
// gave two thirds of the bar's constant). Integrated over a quarter of the tube in x, the
// column through x holding p >= p0 below y = ys(x); ys reaches 0 at x = xs, like a square
// root, which the substitution x = xs − s² smooths for the rule.
double stressFunctionBound(double b, double B, double h, double H) {
  const double a2 = B * B / 4.0, c2 = H * H / 4.0, X = B / 2.0, Y = H / 2.0;
  const double p0 = (a2 - b * b / 4.0) * (c2 - h * h / 4.0);
  if (!(p0 > 0.0) || !std::isfinite(p0)) return 0.0;
  const double xs2 = a2 - p0 / c2;
  const double xs = xs2 > 0.0 ? std::min(std::sqrt(xs2), X) : 0.0;
  double i1 = 0.0, i2 = 0.0;
  const auto column = [&](double x, double weight) {
    const double ax = a2 - x * x;
    const double t = ax > 0.0 ? c2 - p0 / ax : -1.0;
    const double ys = t > 0.0 ? std::min(std::sqrt(t), Y) : 0.0;
    const auto area = [&](double y) { return ax * (c2 * y - y * y * y / 3.0); };
    const auto gradient = [&](double y) {
      const double y3 = y * y * y;
      return 4.0 * x * x * (c2 * c2 * y - 2.0 * c2 * y3 / 3.0 + y3 * y * y / 5.0) + 4.0 * ax * ax * y3 / 3.0;
    };
    i1 += weight * (p0 * ys + area(Y) - area(ys));
    i2 += weight * (gradient(Y) - gradient(ys));
  };
  const double S = std::sqrt(xs);
  for (const auto& [node, weight] : kGauss16) {
    for (const double g : {-node, node}) {
      const double s = (g + 1.0) * S / 2.0;
      column(xs - s * s, weight * S / 2.0 * 2.0 * s);
      column(xs + (g + 1.0) * (X - xs) / 2.0, weight * (X - xs) / 2.0);
    }
  }
  // The quarter's integrals, four times over for the tube.
  i1 *= 4.0;
  i2 *= 4.0;
  return i2 > 0.0 ? 4.0 * i1 * i1 / i2 : 0.0;
}
}  // namespace

BeamHollowRectangle::BeamHollowRectangle() {
  type = BEAM_HOLLOW_RECTANGLE;
}

BeamHollowRectangle::~BeamHollowRectangle() = default;

double BeamHollowRectangle::calculateArea(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  return B * H - b * h;
}

double BeamHollowRectangle::calculateIxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  return B * H * H * H / 12.0 - b * h * h * h / 12.0;
}

double BeamHollowRectangle::calculateIyy(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  return H * B * B * B / 12.0 - h * b * b * b / 12.0;
}

double BeamHollowRectangle::calculateSxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateIxx(dims) / (dims[3] / 2.0);
}

double BeamHollowRectangle::calculateSyy(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateIyy(dims) / (dims[1] / 2.0);
}

double BeamHollowRectangle::calculateXc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return dims[1] / 2.0;
}

double BeamHollowRectangle::calculateYc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return dims[3] / 2.0;
}

// Thin-walled closed section (Bredt): walls tw and tf thick along the mid-line of the tube,
// and each wall's own torsion as a solid strip of that length, which the shear flow around the
// tube leaves out: it is small beside Bredt's share for thin walls and makes up the most of a
// tube whose walls are thick beside its opening (Bredt's share alone falls to a quarter of it).
double BeamHollowRectangle::calculateJ(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  if (h >= H || b >= B) return 0.0;
  const double tw = (B - b) / 2.0;
  const double tf = (H - h) / 2.0;
  const double D = B * tw + H * tf - tw * tw - tf * tf;
  if (D == 0.0) return 0.0;
  const double bredt = 2.0 * tw * tf * (B - tw) * (B - tw) * (H - tf) * (H - tf) / D;
  // An opening of no or negative size, or sizes that are not numbers, keep Bredt's value.
  if (!(b > 0.0 && h > 0.0) || !std::isfinite(bredt)) return bredt;
  const double walls = bredt + 2.0 * solidRectangleTorsion(H - tf, tw) + 2.0 * solidRectangleTorsion(B - tw, tf);
  // Where a stress function of the tube proves the constant larger, that value holds.
  const double bound = stressFunctionBound(b, B, h, H);
  return bound > walls ? bound : walls;
}

}  // namespace kvNum
