#include "BeamC.h"

#include <algorithm>

namespace kvNum {

// dims: b (web thickness), B (flange width from the back of the web), h (flange thickness),
// H (clear web height between the flanges).
namespace {
bool fits(const std::vector<double>& dims) { return dims.size() == 4; }
}  // namespace

BeamC::BeamC() {
  type = BEAM_C;
}

BeamC::~BeamC() = default;

double BeamC::calculateArea(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  return 2.0 * B * h + b * H;
}

double BeamC::calculateIxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  return 2.0 * (B * h * h * h / 12.0 + B * h * (h + H) * (h + H) / 4.0) + b * H * H * H / 12.0;
}

double BeamC::calculateXc(double b, double B, double h, double H) const {
  const double area = 2.0 * B * h + b * H;
  if (area == 0.0) return 0.0;
  return (b * b * H / 2.0 + h * B * B) / area;
}

double BeamC::calculateYc(double h, double H) const { return h + H / 2.0; }

double BeamC::calculateXc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateXc(dims[0], dims[1], dims[2], dims[3]);
}

double BeamC::calculateYc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateYc(dims[2], dims[3]);
}

double BeamC::calculateIyy(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  const double xc = calculateXc(b, B, h, H);
  const double web = xc - b / 2.0;
  const double flange = xc - B / 2.0;
  return H * b * b * b / 12.0 + b * H * web * web + 2.0 * h * B * B * B / 12.0 +
         2.0 * B * h * flange * flange;
}

double BeamC::calculateSxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateIxx(dims) / calculateYc(dims);
}

double BeamC::calculateSyy(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateIyy(dims) / calculateXc(dims);
}

// Thin walls along their mid-lines: the web from flange to flange, each flange from the web's
// mid-line out. Flanges that stop short of that line (narrower than half the web) add nothing,
// where their negative length took from the web's share, down to a negative constant. The sum
// is held to the wall estimate of the outline (the flanges and the web between them, at the
// back) and stays within what a round bar of the section's area gives.
double BeamC::calculateJ(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  const double flange = std::max(B - b / 2.0, 0.0);
  const Wall walls[] = {{0.0, 0.0, B, h}, {0.0, h + H, B, H + 2.0 * h}, {0.0, h, b, h + H}};
  const double sum = (2.0 * flange * h * h * h + (H + h) * b * b * b) / 3.0;
  return withinRoundBarOfSameArea(thinWallSumWithinEstimate(sum, torsionOfWalls(walls, 3)), calculateArea(dims));
}

}  // namespace kvNum
