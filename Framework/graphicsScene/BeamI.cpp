#include "BeamI.h"

#include <algorithm>

namespace kvNum {

// dims: b (web thickness), B (flange width), h (flange thickness), H (clear web height).
namespace {
bool fits(const std::vector<double>& dims) { return dims.size() == 4; }
}  // namespace

BeamI::BeamI() {
  type = BEAM_I;
}

BeamI::~BeamI() = default;

double BeamI::calculateArea(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  return 2.0 * B * h + b * H;
}

double BeamI::calculateIxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  return 2.0 * (B * h * h * h / 12.0 + B * h * (h + H) * (h + H) / 4.0) + b * H * H * H / 12.0;
}

double BeamI::calculateIyy(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  return 2.0 * h * B * B * B / 12.0 + H * b * b * b / 12.0;
}

double BeamI::calculateSxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double h = dims[2], H = dims[3];
  return 2.0 * calculateIxx(dims) / (2.0 * h + H);
}

// The section is as wide as its wider part: the flanges, or a web wider than they are.
double BeamI::calculateSyy(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return 2.0 * calculateIyy(dims) / std::max(dims[0], dims[1]);
}

double BeamI::calculateXc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return std::max(dims[0], dims[1]) / 2.0;
}

double BeamI::calculateYc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return dims[3] / 2.0 + dims[2];
}

// Thin walls, a third of length times thickness cubed each, held to the wall estimate of the
// outline (two flanges and the web between them, centred on the wider) and within what a round
// bar of the section's area gives.
double BeamI::calculateJ(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  const double w = std::max(b, B);
  const Wall walls[] = {{(w - B) / 2.0, 0.0, (w + B) / 2.0, h},
                        {(w - B) / 2.0, h + H, (w + B) / 2.0, H + 2.0 * h},
                        {(w - b) / 2.0, h, (w + b) / 2.0, h + H}};
  const double sum = (2.0 * B * h * h * h + H * b * b * b) / 3.0;
  return withinRoundBarOfSameArea(thinWallSumWithinEstimate(sum, torsionOfWalls(walls, 3)), calculateArea(dims));
}

}  // namespace kvNum
