#include "BeamHollowRectangle.h"

#include <cmath>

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
  return bredt + 2.0 * solidRectangleTorsion(H - tf, tw) + 2.0 * solidRectangleTorsion(B - tw, tf);
}

}  // namespace kvNum
