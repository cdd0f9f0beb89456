#pragma once

#include "SpaceLocation.h"
#include "Vector3.h"

namespace Viraz {

/// A base point with a direction.
class Axis3D {
 public:
  Axis3D() = default;
  Axis3D(const Vector3d& base, const Vector3d& direction) : _base(base), _direction(direction) {}
  Axis3D(const Axis3D&) = default;
  Axis3D& operator=(const Axis3D&) = default;

  const Vector3d& get_base() const { return _base; }
  const Vector3d& get_direction() const { return _direction; }
  void set_base(const Vector3d& base) { _base = base; }
  void set_direction(const Vector3d& direction) { _direction = direction; }

  void reverse() { _direction = -_direction; }
  Axis3D reversed() const { return Axis3D(_base, -_direction); }
  void move(const Vector3d& v) { _base += v; }

  /// Base and direction compared with the vector tolerance.
  bool operator==(const Axis3D& a) const { return _base == a._base && _direction == a._direction; }
  bool operator!=(const Axis3D& a) const { return !(*this == a); }

  /// The base is placed by p; the direction is only rotated.
  Axis3D& operator*=(const SpaceLocation& p);
  Axis3D operator*(const SpaceLocation& p) const;

 private:
  Vector3d _base;
  Vector3d _direction;
};

}  // namespace Viraz
