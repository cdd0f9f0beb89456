/*
 * Supplies the plane vector's length, normalization, angle and projection, with Length() as the
 * shared measure.
 */
#include "Vector2D.h"

#include <cmath>

namespace Viraz {

double Vector2D::Length() const { return std::sqrt(fX * fX + fY * fY); }

void Vector2D::Normalize() {
  const double len = Length();
  if (len > 0.0) {
    fX /= len;
    fY /= len;
  }
}

double Vector2D::get_angle(const Vector2D& v) const {
  const double d = v.Length() * Length();
  // Written as a negated comparison so that a NaN product also gives the sentinel.
  if (!(d > 1e-10)) return -static_cast<double>(1e30f);
  const double c = (v * *this) / d;
  // Rounding can push the cosine just past -1 or 1, where acos would return NaN.
  if (c < -1.0) return 3.141592502593994;
  if (c > 1.0) return 0.0;
  return std::acos(c);
}

void Vector2D::line_projection(const Vector2D& p, const Vector2D& dir) {
  const double len = dir.Length();
  const double c = (dir * p) / len;
  if (len == 0.0) {
    fX = c * dir.fX;
    fY = c * dir.fY;
    return;
  }
  fX = c * dir.fX / len;
  fY = c * dir.fY / len;
}

}  // namespace Viraz
