#pragma once

#include "Matrix4D.h"
#include "Vector3.h"

namespace Viraz {

/// A rotation held as a quaternion (x, y, z, w), with a cached axis and angle for the
/// axis-angle getters. The quaternion is the truth for every computation.
class SpaceRotation {
 public:
  /// Identity.
  SpaceRotation();
  /// The four components, divided by their length when it is above 0.
  SpaceRotation(double x, double y, double z, double w);
  explicit SpaceRotation(const double* q);
  explicit SpaceRotation(const Matrix4D& matrix);
  /// Rotation by angle (radians) about axis.
  SpaceRotation(const Vector3d& axis, double angle);
  /// The rotation that turns the direction from into to.
  SpaceRotation(const Vector3d& from, const Vector3d& to);
  SpaceRotation(const SpaceRotation&) = default;
  SpaceRotation& operator=(const SpaceRotation&) = default;

  /// The four components in the order x, y, z, w.
  const double* getValue() const { return quat; }
  void getValue(double& x, double& y, double& z, double& w) const;
  /// The cached axis, brought to unit length, and the cached angle.
  void getValue(Vector3d& axis, double& angle) const;
  /// The cached axis as stored, and the cached angle.
  void getRawValue(Vector3d& axis, double& angle) const;
  /// Writes all sixteen elements: the rotation block, no translation, fourth row (0, 0, 0, 1).
  void getValue(Matrix4D& matrix) const;

  SpaceRotation& setValue(double x, double y, double z, double w);
  /// As setValue, but a quaternion of unit length to within rounding (one that a normalised
  /// rotation wrote) is kept bit for bit: normalising it again would move its last bits.
  SpaceRotation& setUnitValue(double x, double y, double z, double w);
  SpaceRotation& setValue(const double* q);
  SpaceRotation& setValue(const Matrix4D& matrix);
  /// Stores axis and angle as given in the cache (angle not reduced); a (near) zero axis keeps
  /// the previous cached axis.
  SpaceRotation& setValue(const Vector3d& axis, double angle);
  SpaceRotation& setValue(const Vector3d& from, const Vector3d& to);

  void normalize();
  void invert();
  SpaceRotation inverse() const;

  /// Hamilton product this (x) r, normalised: the product applies r first.
  SpaceRotation& operator*=(const SpaceRotation& r);
  SpaceRotation operator*(const SpaceRotation& r) const;
  /// Exact equality of the components, or of their negatives (the same rotation).
  bool operator==(const SpaceRotation& r) const;
  bool operator!=(const SpaceRotation& r) const { return !(*this == r); }
  bool isSame(const SpaceRotation& r) const { return *this == r; }
  bool isSame(const SpaceRotation& r, double tolerance) const;

  Vector3d multVec(const Vector3d& v) const;
  /// out may be v.
  void multVec(const Vector3d& v, Vector3d& out) const;
  void scaleAngle(double factor);

  /// Spherical interpolation along the shorter arc; t is clamped to [0, 1].
  static SpaceRotation slerp(const SpaceRotation& a, const SpaceRotation& b, double t);
  static SpaceRotation identity();
  bool isIdentity() const;
  bool isNull() const;

  /// Angles in degrees: R = Rz(yaw) * Ry(pitch) * Rx(roll).
  void setYawPitchRoll(double yaw, double pitch, double roll);
  void getYawPitchRoll(double& yaw, double& pitch, double& roll) const;

  /// The rotation whose x, y and z axes follow the given directions, the first of
  /// priorityOrder (a permutation of "XYZ") exactly, the second as closely as possible.
  /// Throws ExceptionHandler on a bad order or when all directions are zero.
  static SpaceRotation makeRotationByAxes(Vector3d xDirection, Vector3d yDirection,
                                          Vector3d zDirection, const char* priorityOrder);

  /// Refreshes the cached axis and angle from the quaternion.
  void evaluateVector();

 private:
  double quat[4];
  Vector3d _axis;
  double _angle;
};

}  // namespace Viraz
