#pragma once

// Measures of mesh cells: centres, volumes and face lengths.

#include <vector>

#include "SPHDataTypes.h"

namespace SPH {
namespace MeshFileHelpers {

/// The mean of the given corner points.
Vecd cellCenterCoordinates(const std::vector<Vecd>& corners);
/// |(b - a) . ((c - a) x (d - a))| / 6.
Real elementVolume(const Vecd& a, const Vecd& b, const Vecd& c, const Vecd& d);
/// The area |(b - a) x (c - a)| / 2 of a triangle.
Real triangleArea(const Vecd& a, const Vecd& b, const Vecd& c);
/// The smallest value of the list (the list must not be empty).
Real minimumDistance(const std::vector<Real>& lengths);

}  // namespace MeshFileHelpers
}  // namespace SPH
