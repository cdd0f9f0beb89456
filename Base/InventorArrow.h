#pragma once

#include "Vector3.h"

namespace Viraz::detail {

/// The parts of an arrow as the Inventor writers draw it: a shaft from the start to
/// `shaftEnd` and a cone (which points along +Y in Inventor) of height `coneHeight` centred
/// at `coneCentre`, turned by `angle` about `axis` onto the arrow's direction.
struct InventorArrow {
  Vector3f shaftEnd;
  Vector3f coneCentre;
  Vector3f axis;
  float angle;
  float coneHeight;
  float coneRadius;
};

inline InventorArrow makeInventorArrow(const Vector3f& start, const Vector3f& end) {
  InventorArrow a;
  const Vector3f d = end - start;
  const float length = d.Length();
  a.coneHeight = length / 10.0f;
  a.coneRadius = a.coneHeight * 0.5f;
  Vector3f u = d;
  u.Normalize();
  a.shaftEnd = start + u * (length - a.coneHeight);
  a.coneCentre = start + u * (length - a.coneRadius);
  const Vector3f up(0.0f, 1.0f, 0.0f);
  a.axis = up % u;
  a.axis.Normalize();
  a.angle = up.get_angle(u);
  if (!(a.axis.Length() > 0.5f)) {
    // Along +Y or -Y (or no direction at all) the cross product gives no axis. A zero axis
    // is no rotation for an Inventor reader, so an arrow along -Y would point up: turn it by
    // a half turn about z instead. Along +Y, and for a zero-length arrow, no turn is needed.
    a.axis = Vector3f(0.0f, 0.0f, 1.0f);
    if (u.y < 0.0f)
      a.angle = up.get_angle(Vector3f(0.0f, -1.0f, 0.0f));
    else
      a.angle = 0.0f;
  }
  return a;
}

}  // namespace Viraz::detail
