/*
 * Keeps an origin and three directions perpendicular by rebuilding x and y with cross products
 * whenever a direction is set. The direction named by the setter wins: z is stored as given, and x
 * or y is bent into the plane across it. Transforms turn all three directions together, and the
 * displacement between two systems is built from two successive turns and a shift.
 */
#include "CoordinateSystem.h"

#include <cmath>

namespace Viraz {

CoordinateSystem::CoordinateSystem()
    : _axis(Vector3d(0.0, 0.0, 0.0), Vector3d(0.0, 0.0, 1.0)),
      _xDirection(1.0, 0.0, 0.0),
      _yDirection(0.0, 1.0, 0.0) {}

CoordinateSystem::~CoordinateSystem() = default;

void CoordinateSystem::set_axes(const Axis3D& axis, const Vector3d& xDirection) {
  // y must come first, since x is derived from it: z (0,0,1) with x (1,0,1) gives y (0,1,0), then
  // x (1,0,0).
  _yDirection = axis.get_direction() % xDirection;
  _xDirection = _yDirection % axis.get_direction();
  _axis = axis;
}

void CoordinateSystem::set_axes(const Vector3d& zDirection, const Vector3d& xDirection) {
  // Lengths carry through: z (0,0,2) with x (1,0,0) gives y (0,2,0) and x (4,0,0).
  _yDirection = zDirection % xDirection;
  _xDirection = _yDirection % zDirection;
  _axis.set_direction(zDirection);
}

void CoordinateSystem::set_axis(const Axis3D& axis) {
  _yDirection = axis.get_direction() % _xDirection;
  _xDirection = _yDirection % axis.get_direction();
  _axis = axis;
}

void CoordinateSystem::set_x_coordinate(const Vector3d& xDirection) {
  _yDirection = _axis.get_direction() % xDirection;
  _xDirection = _yDirection % _axis.get_direction();
}

void CoordinateSystem::set_y_coordinate(const Vector3d& yDirection) {
  // Here x comes first, so that y stays in the plane of the given y and z.
  _xDirection = yDirection % _axis.get_direction();
  _yDirection = _axis.get_direction() % _xDirection;
}

void CoordinateSystem::set_z_coordinate(const Vector3d& zDirection) {
  _yDirection = zDirection % _xDirection;
  _xDirection = _yDirection % zDirection;
  _axis.set_direction(zDirection);
}

void CoordinateSystem::transform_point(Vector3d& p) const {
  p.TransformToCoordinateSystem(_axis.get_base(), _xDirection, _yDirection);
}

void CoordinateSystem::transform(const SpaceLocation& p) {
  _axis *= p;
  // x and y are directions, so they take the rotation but not the shift.
  p.getRotation().multVec(_xDirection, _xDirection);
  p.getRotation().multVec(_yDirection, _yDirection);
}

void CoordinateSystem::transform(const SpaceRotation& r) {
  // The origin stays put; the system turns in place.
  _axis.set_direction(r.multVec(_axis.get_direction()));
  r.multVec(_xDirection, _xDirection);
  r.multVec(_yDirection, _yDirection);
}

void CoordinateSystem::set_space_location(const SpaceLocation& p) {
  const SpaceRotation& r = p.getRotation();
  _axis.set_base(p.getPosition());
  _axis.set_direction(r.multVec(Vector3d(0.0, 0.0, 1.0)));
  _xDirection = r.multVec(Vector3d(1.0, 0.0, 0.0));
  _yDirection = r.multVec(Vector3d(0.0, 1.0, 0.0));
}

SpaceLocation CoordinateSystem::calc_displacement(const CoordinateSystem& other) const {
  const SpaceRotation r1(_axis.get_direction(), other._axis.get_direction());
  const Vector3d v = r1.multVec(_xDirection);

  // The second turn must keep z where r1 put it, so it turns about the other system's z. A
  // plain from-to rotation of v onto the other x would pick an arbitrary axis (and tip z
  // away) when the two x directions are opposite.
  Vector3d n = other._axis.get_direction();
  n.Normalize();
  SpaceRotation r2;
  // A zero z cannot be normalised and offers no axis to turn about.
  if (n.Length() > 0.5) {
    const Vector3d vp = v - n * (v * n);
    const Vector3d xp = other._xDirection - n * (other._xDirection * n);
    // Signed angle about n between the parts across it: from (1,0,0) to (0,1,0) about z gives
    // atan2(1, 0), a quarter turn.
    r2 = SpaceRotation(n, std::atan2(n * (vp % xp), vp * xp));
  } else {
    r2 = SpaceRotation(v, other._xDirection);
  }

  // The rotation also moves this origin, so the shift is measured from where r1 and then r2 leave
  // it.
  const Vector3d position = other._axis.get_base() - r2.multVec(r1.multVec(_axis.get_base()));
  return SpaceLocation(position, r2 * r1);
}

}  // namespace Viraz
