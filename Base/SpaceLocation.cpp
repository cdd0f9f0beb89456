#include "SpaceLocation.h"

namespace Viraz {

SpaceLocation::SpaceLocation() = default;

SpaceLocation::SpaceLocation(const Vector3d& position, const SpaceRotation& rotation)
    : _position(position), _rotation(rotation) {}

SpaceLocation::SpaceLocation(const Vector3d& position, const SpaceRotation& rotation,
                             const Vector3d& center)
    : _position(position + center - rotation.multVec(center)), _rotation(rotation) {}

SpaceLocation::SpaceLocation(const Matrix4D& matrix) { convert_from_matrix(matrix); }

void SpaceLocation::convert_from_matrix(const Matrix4D& matrix) {
  _rotation.setValue(matrix);
  _position = Vector3d(matrix[0][3], matrix[1][3], matrix[2][3]);
}

Matrix4D SpaceLocation::convert_to_matrix() const {
  Matrix4D m;
  _rotation.getValue(m);
  m[0][3] = _position.x;
  m[1][3] = _position.y;
  m[2][3] = _position.z;
  return m;
}

void SpaceLocation::invert() {
  _rotation = _rotation.inverse();
  _position = -_rotation.multVec(_position);
}

SpaceLocation SpaceLocation::inverse() const {
  SpaceLocation p(*this);
  p.invert();
  return p;
}

SpaceLocation& SpaceLocation::operator*=(const SpaceLocation& other) {
  _position = _position + _rotation.multVec(other._position);
  _rotation *= other._rotation;
  return *this;
}

SpaceLocation SpaceLocation::operator*(const SpaceLocation& other) const {
  SpaceLocation p(*this);
  p *= other;
  return p;
}

bool SpaceLocation::operator==(const SpaceLocation& other) const {
  return _position == other._position && _rotation == other._rotation;
}

void SpaceLocation::vector_multiply(const Vector3d& v, Vector3d& out) const {
  _rotation.multVec(v, out);
  out += _position;
}

SpaceLocation SpaceLocation::slerp(const SpaceLocation& a, const SpaceLocation& b, double t) {
  const SpaceRotation r = SpaceRotation::slerp(a._rotation, b._rotation, t);
  const Vector3d p = b._position * t + a._position * (1.0 - t);
  return SpaceLocation(p, r);
}

}  // namespace Viraz
