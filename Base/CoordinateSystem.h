#pragma once

#include "Axis3D.h"
#include "SpaceLocation.h"
#include "SpaceRotation.h"
#include "Vector3.h"

namespace Viraz {

/// An origin with x, y and z directions. The directions are stored as computed (cross
/// products of what the setters get), without normalisation; a direction parallel to z (or
/// zero) leaves zero x and y.
class CoordinateSystem {
 public:
  /// Origin (0, 0, 0), x (1, 0, 0), y (0, 1, 0), z (0, 0, 1).
  CoordinateSystem();
  ~CoordinateSystem();
  CoordinateSystem(const CoordinateSystem&) = default;
  CoordinateSystem& operator=(const CoordinateSystem&) = default;

  const Axis3D& get_axis() const { return _axis; }
  const Vector3d& get_origin() const { return _axis.get_base(); }
  const Vector3d& get_x_coordinate() const { return _xDirection; }
  const Vector3d& get_y_coordinate() const { return _yDirection; }
  const Vector3d& get_z_coordinate() const { return _axis.get_direction(); }
  void set_origin(const Vector3d& origin) { _axis.set_base(origin); }

  void set_axes(const Axis3D& axis, const Vector3d& xDirection);
  void set_axes(const Vector3d& zDirection, const Vector3d& xDirection);
  void set_axis(const Axis3D& axis);
  void set_x_coordinate(const Vector3d& xDirection);
  void set_y_coordinate(const Vector3d& yDirection);
  void set_z_coordinate(const Vector3d& zDirection);

  /// p becomes its coordinates in this system.
  void transform_point(Vector3d& p) const;
  void transform(const SpaceLocation& p);
  void transform(const SpaceRotation& r);
  void set_space_location(const SpaceLocation& p);

  /// The placement that carries this system onto other: this origin onto the other origin,
  /// this z and x directions onto the other's.
  SpaceLocation calc_displacement(const CoordinateSystem& other) const;

 private:
  Axis3D _axis;  // base: origin; direction: z
  Vector3d _xDirection;
  Vector3d _yDirection;
};

}  // namespace Viraz
