/*
 * Computes the section properties of a concentric circular tube in closed form, its area and
 * moments being the outer disc's less the bore's. By symmetry calculateIyy, calculateSyy and
 * calculateYc forward to their counterparts, whose length check covers them too.
 */
#include "BeamHollowCircle.h"

namespace kvNum {

// dims: d (outer diameter), d1 (inner diameter).
namespace {
bool fits(const std::vector<double>& dims) { return dims.size() == 2; }
}  // namespace

BeamHollowCircle::BeamHollowCircle() {
  type = BEAM_HOLLOW_CIRCLE;
}

BeamHollowCircle::~BeamHollowCircle() = default;

double BeamHollowCircle::calculateArea(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double d = dims[0], d1 = dims[1];
  return (d * d / 4.0 - d1 * d1 / 4.0) * pi;
}

// One second moment serves both axes.
double BeamHollowCircle::calculateIxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double d = dims[0], d1 = dims[1];
  return pi * d * d * d * d / 64.0 - pi * d1 * d1 * d1 * d1 / 64.0;
}

double BeamHollowCircle::calculateIyy(const std::vector<double>& dims) { return calculateIxx(dims); }

double BeamHollowCircle::calculateSxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  // Ixx over the outer radius d/2: d = 4, d1 = 2 give 11.78 / 2 = 5.89.
  return 2.0 * calculateIxx(dims) / dims[0];
}

double BeamHollowCircle::calculateSyy(const std::vector<double>& dims) { return calculateSxx(dims); }

double BeamHollowCircle::calculateXc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return dims[0] / 2.0;
}

double BeamHollowCircle::calculateYc(const std::vector<double>& dims) { return calculateXc(dims); }

double BeamHollowCircle::calculateJ(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double d = dims[0], d1 = dims[1];
  // The polar moment Ixx + Iyy, exact for a round tube. The base's round-bar cap holds only for
  // sections without a hole and would cut it: d = 4, d1 = 2 give 23.56 against a cap of 14.14.
  return (d * d * d * d - d1 * d1 * d1 * d1) * pi / 32.0;
}

}  // namespace kvNum
