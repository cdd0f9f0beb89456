#include "BeamRectangle.h"

#include <algorithm>

namespace kvNum {

// dims: B (width), H (height).
namespace {
bool fits(const std::vector<double>& dims) { return dims.size() == 2; }
}  // namespace

BeamRectangle::BeamRectangle() {
  type = BEAM_RECTANGLE;
}

BeamRectangle::~BeamRectangle() = default;

double BeamRectangle::calculateArea(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return dims[0] * dims[1];
}

double BeamRectangle::calculateIxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double B = dims[0], H = dims[1];
  return B * H * H * H / 12.0;
}

double BeamRectangle::calculateIyy(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double B = dims[0], H = dims[1];
  return H * B * B * B / 12.0;
}

double BeamRectangle::calculateSxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateIxx(dims) / (dims[1] / 2.0);
}

double BeamRectangle::calculateSyy(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateIyy(dims) / (dims[0] / 2.0);
}

double BeamRectangle::calculateXc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return dims[0] / 2.0;
}

double BeamRectangle::calculateYc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return dims[1] / 2.0;
}

// The torsion constant of a solid rectangle depends only on its long side a and short side b,
// whichever of B and H each is: a·b³·(1/3 − 0.21·(b/a)·(1 − b⁴/(12·a⁴))).
double BeamRectangle::calculateJ(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double a = std::max(dims[0], dims[1]);
  const double b = std::min(dims[0], dims[1]);
  const double b4 = b * b * b * b;
  const double a4 = a * a * a * a;
  return a * b * b * b * (1.0 / 3.0 - 0.21 * (b / a) * (1.0 - b4 / (12.0 * a4)));
}

}  // namespace kvNum
