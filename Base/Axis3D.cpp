/*
 * Applies a location to an axis in place; the const operator transforms a copy.
 */
#include "Axis3D.h"

namespace Viraz {

Axis3D& Axis3D::operator*=(const SpaceLocation& p) {
  p.vector_multiply(_base, _base);
  p.getRotation().multVec(_direction, _direction);
  return *this;
}

Axis3D Axis3D::operator*(const SpaceLocation& p) const {
  Axis3D a(*this);
  a *= p;
  return a;
}

}  // namespace Viraz
