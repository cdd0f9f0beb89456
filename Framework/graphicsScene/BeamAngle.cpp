#include "BeamAngle.h"

namespace kvNum {

// dims: b (horizontal leg), d (vertical leg), t (thickness of both legs).
namespace {
bool fits(const std::vector<double>& dims) { return dims.size() == 3; }
}  // namespace

BeamAngle::BeamAngle() {
  type = BEAM_ANGLE;
}

BeamAngle::~BeamAngle() = default;

double BeamAngle::calculateArea(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], d = dims[1], t = dims[2];
  return (b + d - t) * t;
}

double BeamAngle::calculateXc(double b, double d, double t) const {
  const double D = 2.0 * (b + d - t);
  if (D == 0.0) return 0.0;
  return (b * b + d * t - t * t) / D;
}

double BeamAngle::calculateYc(double b, double d, double t) const {
  const double D = 2.0 * (b + d - t);
  if (D == 0.0) return 0.0;
  return (d * d + b * t - t * t) / D;
}

double BeamAngle::calculateXc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateXc(dims[0], dims[1], dims[2]);
}

double BeamAngle::calculateYc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return calculateYc(dims[0], dims[1], dims[2]);
}

// Second moment about the top edge (y = d, which the notch between the legs touches), moved to
// the centroid.
double BeamAngle::calculateIxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], d = dims[1], t = dims[2];
  const double yc = calculateYc(b, d, t);
  const double n = d - t;
  return (b * d * d * d - (b - t) * n * n * n) / 3.0 - t * (b + d - t) * (d - yc) * (d - yc);
}

// Second moment about the right edge (x = b), moved to the centroid.
double BeamAngle::calculateIyy(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], d = dims[1], t = dims[2];
  const double xc = calculateXc(b, d, t);
  const double n = b - t;
  return (d * b * b * b - (d - t) * n * n * n) / 3.0 - t * (b + d - t) * (b - xc) * (b - xc);
}

// Not guarded by the list length: a wrong list divides 0 by 0.
double BeamAngle::calculateSxx(const std::vector<double>& dims) {
  return calculateIxx(dims) / calculateYc(dims);
}

double BeamAngle::calculateSyy(const std::vector<double>& dims) {
  return calculateIyy(dims) / calculateXc(dims);
}

// Thin walls, a third of length times thickness cubed each, held to the wall estimate of the
// outline (the two legs) and within what a round bar of the section's area gives.
double BeamAngle::calculateJ(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double b = dims[0], d = dims[1], t = dims[2];
  const Wall walls[] = {{0.0, 0.0, b, t}, {0.0, 0.0, t, d}};
  return withinRoundBarOfSameArea(thinWallSumWithinEstimate((b + d - t) * t * t * t / 3.0, torsionOfWalls(walls, 2)),
                                  calculateArea(dims));
}

}  // namespace kvNum
