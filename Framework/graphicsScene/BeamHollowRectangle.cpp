#include "BeamHollowRectangle.h"

namespace kvNum {

// dims: b (opening width), B (outer width), h (opening height), H (outer height).
namespace {
bool fits(const std::vector<double>& dims) { return dims.size() == 4; }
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

// Thin-walled closed section (Bredt): walls tw and tf thick along the mid-line of the tube.
double BeamHollowRectangle::calculateJ(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], B = dims[1], h = dims[2], H = dims[3];
  if (h >= H || b >= B) return 0.0;
  const double tw = (B - b) / 2.0;
  const double tf = (H - h) / 2.0;
  const double D = B * tw + H * tf - tw * tw - tf * tf;
  if (D == 0.0) return 0.0;
  return 2.0 * tw * tf * (B - tw) * (B - tw) * (H - tf) * (H - tf) / D;
}

}  // namespace kvNum
