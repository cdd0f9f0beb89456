/*
 * Turns a material type into a colour by looking up a byte table and scaling to 0 to 1; alpha
 * becomes 1 even for types that keep their red, green and blue.
 */
#include "Color.h"

namespace MeshCore {

void Color::set_type(MaterialType type) {
  a = 1.0f;
  // Red, green and blue on a 0 to 255 scale, presets 1 to 12.
  static const unsigned char presets[12][3] = {
      {133, 158, 149}, {141, 141, 150}, {163, 133, 102}, {118, 134, 150},
      {146, 146, 146}, {157, 160, 82},  {85, 100, 118},  {115, 116, 86},
      {105, 162, 95},  {109, 135, 126}, {141, 131, 71},  {112, 124, 141}};
  const int t = static_cast<int>(type);
  if (t == USER_DEFINED) return;
  // DEFAULT is 0 and has no row, so BRASS, 1, reads row 0.
  if (t >= 1 && t <= 12) {
    r = presets[t - 1][0] / 255.0f;
    g = presets[t - 1][1] / 255.0f;
    b = presets[t - 1][2] / 255.0f;
    return;
  }
  r = g = b = 0.7f;
}

}  // namespace MeshCore
