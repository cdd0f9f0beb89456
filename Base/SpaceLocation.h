#pragma once

#include "Matrix4D.h"
#include "SpaceRotation.h"
#include "Vector3.h"

namespace Viraz {

/// A placement: a rotation followed by a translation, p -> rotation(p) + position.
class SpaceLocation {
 public:
  SpaceLocation();
  SpaceLocation(const Vector3d& position, const SpaceRotation& rotation);
  /// The rotation about center followed by position.
  SpaceLocation(const Vector3d& position, const SpaceRotation& rotation, const Vector3d& center);
  explicit SpaceLocation(const Matrix4D& matrix);
  SpaceLocation(const SpaceLocation&) = default;
  SpaceLocation& operator=(const SpaceLocation&) = default;

  const Vector3d& getPosition() const { return _position; }
  const SpaceRotation& getRotation() const { return _rotation; }
  void setPosition(const Vector3d& position) { _position = position; }
  void setRotation(const SpaceRotation& rotation) { _rotation = rotation; }

  void convert_from_matrix(const Matrix4D& matrix);
  Matrix4D convert_to_matrix() const;

  void move(const Vector3d& v) { _position += v; }
  void invert();
  SpaceLocation inverse() const;

  /// Composition this o other: other is applied first.
  SpaceLocation& operator*=(const SpaceLocation& other);
  SpaceLocation operator*(const SpaceLocation& other) const;
  /// Positions equal within the vector tolerance, rotations by SpaceRotation::operator==.
  bool operator==(const SpaceLocation& other) const;
  bool operator!=(const SpaceLocation& other) const { return !(*this == other); }

  /// out = rotation(v) + position; out may be v.
  void vector_multiply(const Vector3d& v, Vector3d& out) const;

  /// Rotation by SpaceRotation::slerp (t clamped there); position blended with t unclamped.
  static SpaceLocation slerp(const SpaceLocation& a, const SpaceLocation& b, double t);

 private:
  Vector3d _position;
  SpaceRotation _rotation;
};

}  // namespace Viraz
