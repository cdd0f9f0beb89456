#include "BeamBase.h"

namespace kvNum {

BeamBase::~BeamBase() = default;

double BeamBase::calculateArea(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateIxx(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateIyy(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateSxx(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateSyy(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateXc(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateYc(const std::vector<double>&) { return 0.0; }
double BeamBase::calculateJ(const std::vector<double>&) { return 0.0; }

double BeamBase::withinRoundBarOfSameArea(double j, double area) {
  const double roundBar = area * area / (2.0 * pi);
  return j > roundBar ? roundBar : j;
}

bool BeamBase::calculateAll(const std::vector<double>& dims, std::vector<double>& out) {
  const double area = calculateArea(dims);
  const double ixx = calculateIxx(dims);
  const double iyy = calculateIyy(dims);
  const double xc = calculateXc(dims);
  const double yc = calculateYc(dims);
  const double sxx = calculateSxx(dims);
  const double syy = calculateSyy(dims);
  const double j = calculateJ(dims);
  out.assign({area, ixx, iyy, xc, yc, sxx, syy, j});
  return true;
}

}  // namespace kvNum
