#include "BeamT.h"

#include <algorithm>

namespace kvNum {

// dims: b (stem thickness), B (flange width), h (flange thickness), H (stem height).
namespace {
bool fits(const std::vector<double>& dims) { return dims.size() == 4; }
}  // namespace

BeamT::BeamT() {
  type = BEAM_T;
}

BeamT::~BeamT() = default;

double BeamT::calculateArea(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  return B * h + b * H;
}

double BeamT::calculateXc(double B) const { return B / 2.0; }

double BeamT::calculateYc(double b, double B, double h, double H) const {
  return ((h / 2.0 + H) * h * B + b * H * H / 2.0) / (b * H + B * h);
}

// The section is as wide as its wider part: the flange, or a stem wider than it.
double BeamT::calculateXc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateXc(std::max(dims[0], dims[1]));
}

double BeamT::calculateYc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateYc(dims[0], dims[1], dims[2], dims[3]);
}

double BeamT::calculateIxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  const double yc = calculateYc(b, B, h, H);
  const double web = yc - H / 2.0;
  const double flange = H + h / 2.0 - yc;
  return b * H * H * H / 12.0 + b * H * web * web + B * h * flange * flange + B * h * h * h / 12.0;
}

double BeamT::calculateIyy(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  return H * b * b * b / 12.0 + h * B * B * B / 12.0;
}

double BeamT::calculateSxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateIxx(dims) / calculateYc(dims);
}

double BeamT::calculateSyy(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateIyy(dims) / (std::max(dims[0], dims[1]) / 2.0);
}

// Thin walls, a third of length times thickness cubed each, held to the wall estimate of the
// outline (the stem and the flange on it, centred on the wider) and within what a round bar
// of the section's area gives.
double BeamT::calculateJ(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  const double w = std::max(b, B);
  const Wall walls[] = {{(w - b) / 2.0, 0.0, (w + b) / 2.0, H}, {(w - B) / 2.0, H, (w + B) / 2.0, H + h}};
  const double sum = ((H + h / 2.0) * b * b * b + B * h * h * h) / 3.0;
  return withinRoundBarOfSameArea(thinWallSumWithinEstimate(sum, torsionOfWalls(walls, 2)), calculateArea(dims));
}

}  // namespace kvNum
