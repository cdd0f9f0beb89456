#pragma once

// The value types of the particle layer: reals, 3-vectors and 3x3 matrices (column-major
// storage), and the axis-aligned bounding box of a particle system.

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <cstddef>
#include <utility>

namespace SPH {

using Real = double;
using Vecd = Eigen::Vector3d;
using Matd = Eigen::Matrix3d;
/// Lower and upper corner.
using BoundingBox = std::pair<Vecd, Vecd>;
/// First slot and one past the last slot in use of a particle range.
using ParticleRange = std::pair<std::size_t, std::size_t>;

}  // namespace SPH
