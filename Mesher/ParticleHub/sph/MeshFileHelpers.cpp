/*
 * Computes cell measures from corner points alone, without keeping any state.
 */
#include "MeshFileHelpers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace SPH {
namespace MeshFileHelpers {

Vecd cellCenterCoordinates(const std::vector<Vecd>& corners) {
  Vecd sum = Vecd::Zero();
  for (const Vecd& p : corners) sum += p;
  // No corners give the origin instead of a division by zero.
  return corners.empty() ? sum : Vecd(sum / Real(corners.size()));
}

Real elementVolume(const Vecd& a, const Vecd& b, const Vecd& c, const Vecd& d) {
  // The absolute value makes the result independent of corner order; the origin and three unit
  // axis points give 1/6.
  return std::abs((b - a).dot((c - a).cross(d - a))) / 6.0;
}

Real triangleArea(const Vecd& a, const Vecd& b, const Vecd& c) {
  return (b - a).cross(c - a).norm() / 2.0;
}

Real minimumDistance(const std::vector<Real>& lengths) {
  if (lengths.empty()) throw std::runtime_error("no lengths to take the minimum of");
  return *std::min_element(lengths.begin(), lengths.end());
}

}  // namespace MeshFileHelpers
}  // namespace SPH
