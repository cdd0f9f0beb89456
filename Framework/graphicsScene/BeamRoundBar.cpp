/*
 * Calculates the properties of a solid circular section from its diameter alone. By symmetry the
 * y-axis methods forward to their x-axis partners, so a change to one axis carries over to the
 * other. A list that does not hold exactly one value gives 0.0.
 */
#include "BeamRoundBar.h"

namespace kvNum {

// dims: d (diameter).
namespace {
bool fits(const std::vector<double>& dims) { return dims.size() == 1; }
}  // namespace

BeamRoundBar::BeamRoundBar() {
  type = BEAM_ROUND_BAR;
}

BeamRoundBar::~BeamRoundBar() = default;

double BeamRoundBar::calculateArea(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double d = dims[0];
  return pi * d * d / 4.0;
}

// One second moment serves both axes.
double BeamRoundBar::calculateIxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double d = dims[0];
  return pi * d * d * d * d / 64.0;
}

double BeamRoundBar::calculateIyy(const std::vector<double>& dims) { return calculateIxx(dims); }

double BeamRoundBar::calculateSxx(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return 2.0 * calculateIxx(dims) / dims[0];
}

double BeamRoundBar::calculateSyy(const std::vector<double>& dims) { return calculateSxx(dims); }

double BeamRoundBar::calculateXc(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  return dims[0] / 2.0;
}

double BeamRoundBar::calculateYc(const std::vector<double>& dims) { return calculateXc(dims); }

double BeamRoundBar::calculateJ(const std::vector<double>& dims) {
  if (!fits(dims)) return 0.0;
  const double d = dims[0];
  // The polar second moment, which for a circle is Ixx + Iyy: with d = 2 each of them is 0.785 and
  // J is 1.571.
  return pi * d * d * d * d / 32.0;
}

}  // namespace kvNum
