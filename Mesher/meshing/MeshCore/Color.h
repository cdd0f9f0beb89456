#pragma once

namespace MeshCore {

/// A colour of four floats in 0 to 1.
class Color {
 public:
  enum MaterialType {
    DEFAULT = 0,
    BRASS,
    BRONZE,
    COPPER,
    GOLD,
    PEWTER,
    PLASTER,
    PLASTIC,
    SILVER,
    STEEL,
    STONE,
    SHINY_PLASTIC,
    SATIN,
    USER_DEFINED
  };

  Color() = default;
  Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

  /// Alpha 1 and the preset's red, green and blue; USER_DEFINED keeps the colour, values above
  /// it give the default grey.
  void set_type(MaterialType type);
  /// Kept for callers that ask for a random preset; it changes nothing.
  void setRandomType() {}

  bool operator==(const Color& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
  bool operator!=(const Color& c) const { return !(*this == c); }

  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
};

}  // namespace MeshCore
