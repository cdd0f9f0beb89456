#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "Matrix4D.h"
#include "Vector3.h"

// Pieces of Inventor 2.1 ASCII text that both scene writers (Creator3D and TopoShapeCreater)
// put out in the same form. Only the field text lives here; where the lines break and how they
// are indented stays with each writer.
namespace Viraz::detail {

/// An Inventor line pattern in the form 0x%x, formatted without touching the stream's flags.
inline std::string inventorHexPattern(unsigned short pattern) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "0x%x", static_cast<unsigned>(pattern));
  return buf;
}

/// The text of an Inventor string field. Quotes inside it would end the field early, and a
/// backslash would take the character after it (the closing quote, when it ends the text), so
/// both are escaped with a backslash; a null text sets the stream's badbit.
inline void writeInventorQuoted(std::ostream& os, const char* text) {
  if (!text) {
    os.setstate(std::ios::badbit);
    return;
  }
  for (const char* c = text; *c; ++c) {
    if (*c == '"' || *c == '\\') os << '\\';
    os << *c;
  }
}

/// Three numbers separated by blanks (a colour or a point), each widened to double so that a
/// float is written with the stream's own precision rules for doubles.
inline void writeInventorTriple(std::ostream& os, float a, float b, float c) {
  os << static_cast<double>(a) << " " << static_cast<double>(b) << " " << static_cast<double>(c);
}

inline void writeInventorPoint(std::ostream& os, const Vector3f& p) {
  writeInventorTriple(os, p.x, p.y, p.z);
}

/// The translation, rotation axis and angle a Transform node takes for a rigid matrix:
/// translation from the fourth column, axis and angle from Matrix4D::get_axis_and_angle, and
/// axis 0 0 0 with angle 0 when the matrix is not rigid.
struct InventorTransform {
  Vector3f translation;
  Vector3f axis;
  float angle = 0.0f;
};

inline InventorTransform makeInventorTransform(const Matrix4D& matrix) {
  InventorTransform t;
  t.translation = Vector3f(static_cast<float>(matrix[0][3]), static_cast<float>(matrix[1][3]),
                           static_cast<float>(matrix[2][3]));
  Vector3f base;
  float along = 0.0f;
  if (!matrix.get_axis_and_angle(base, t.axis, t.angle, along)) {
    t.axis = Vector3f(0.0f, 0.0f, 0.0f);
    t.angle = 0.0f;
  }
  return t;
}

}  // namespace Viraz::detail
