#include "SpaceLocation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Viraz {

SpaceLocation::SpaceLocation() = default;

SpaceLocation::SpaceLocation(const Vector3d& position, const SpaceRotation& rotation)
    : _position(position), _rotation(rotation) {}

SpaceLocation::SpaceLocation(const Vector3d& position, const SpaceRotation& rotation,
                             const Vector3d& center)
    : _position(position + center - rotation.multVec(center)), _rotation(rotation) {}

namespace {

// The rotation of a matrix whose upper 3x3 block may also scale or shear: the orthogonal
// factor U of the block's polar decomposition B = U P (for B = R S with a scale S acting first,
// U is R itself). A rigid block, and one that is no rotation of anything (a mirror, a flat or
// non-finite block), is handed on as it is.
Matrix4D rotationBlock(const Matrix4D& matrix) {
  double b[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) b[r][c] = matrix[r][c];
  auto det = [](const double (&x)[3][3]) {
    return x[0][0] * (x[1][1] * x[2][2] - x[1][2] * x[2][1]) -
           x[0][1] * (x[1][0] * x[2][2] - x[1][2] * x[2][0]) +
           x[0][2] * (x[1][0] * x[2][1] - x[1][1] * x[2][0]);
  };
  double deviation = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double g = b[0][i] * b[0][j] + b[1][i] * b[1][j] + b[2][i] * b[2][j];
      deviation = std::max(deviation, std::fabs(g - (i == j ? 1.0 : 0.0)));
    }
  const double d = det(b);
  if (!(deviation > 1e-12) || !(d > 0.0) || !std::isfinite(d)) return matrix;

  // Newton's iteration X <- (g X + (g X)^-T) / 2, with g = det(X)^(-1/3) keeping the steps
  // short; (X)^-T is the cofactor matrix over the determinant.
  for (int iteration = 0; iteration < 100; ++iteration) {
    const double dx = det(b);
    if (!(dx > 0.0) || !std::isfinite(dx)) return matrix;
    const double g = 1.0 / std::cbrt(dx);
    double cof[3][3];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
        cof[r][c] = b[r1][c1] * b[r2][c2] - b[r1][c2] * b[r2][c1];
      }
    double change = 0.0;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        const double next = 0.5 * (g * b[r][c] + cof[r][c] / (g * dx));
        change = std::max(change, std::fabs(next - b[r][c]));
        b[r][c] = next;
      }
    if (change <= 4.0 * std::numeric_limits<double>::epsilon()) break;
  }
  Matrix4D rotation = matrix;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rotation[r][c] = b[r][c];
  return rotation;
}

}  // namespace

SpaceLocation::SpaceLocation(const Matrix4D& matrix) { convert_from_matrix(matrix); }

void SpaceLocation::convert_from_matrix(const Matrix4D& matrix) {
  // A placement holds no scale: a block that scales gives its rotation alone, where the
  // quaternion read from the scaled block directly would be of another length and turn wrongly.
  _rotation.setValue(rotationBlock(matrix));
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
