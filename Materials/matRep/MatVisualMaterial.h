/*
 * Declares a colour of four floats and a material whose coefficients are public while its type is
 * private. Writing a coefficient directly does not touch the type, so getType tells which type was
 * last set, not that the values still match that preset.
 */
#pragma once

#include <cstdint>

namespace matApp {

/// A colour of four floats.
struct Color {
  Color(float fr = 0, float fg = 0, float fb = 0, float fa = 0) : r(fr), g(fg), b(fb), a(fa) {}
  // Leaving out fa resets alpha to 0 rather than keeping the old one.
  void set(float fr, float fg, float fb, float fa = 0) { r = fr, g = fg, b = fb, a = fa; }
  /// From 0xRRGGBBAA, each byte divided by 255.
  void setPackedValue(std::uint32_t rgba);
  bool operator==(const Color& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
  bool operator!=(const Color& c) const { return !(*this == c); }
  float r, g, b, a;
};

/// Lighting coefficients of a surface with the preset they came from.
class Material {
 public:
  enum MaterialType : std::int32_t {
    BRASS, BRONZE, COPPER, GOLD, PEWTER, PLASTER, PLASTIC, SILVER, STEEL, STONE, SHINY_PLASTIC,
    SATIN, METALIZED, NEON_GNC, CHROME, ALUMINIUM, OBSIDIAN, NEON_PHC, JADE, RUBY, EMERALD,
    // DEFAULT is 21, the last row of the preset table; USER_DEFINED is 22 and has no row.
    DEFAULT, USER_DEFINED
  };

  Material();
  explicit Material(const char* name);
  explicit Material(MaterialType type);

  void set(const char* name);
  void setType(MaterialType type);
  MaterialType getType() const { return _matType; }
  bool operator==(const Material& m) const;
  bool operator!=(const Material& m) const { return !(*this == m); }

  Color ambientColor;
  Color diffuseColor;
  Color specularColor;
  Color emissiveColor;
  float shininess = 0;
  float transparency = 0;

 private:
  void clear();
  void apply(int preset);
  MaterialType _matType = USER_DEFINED;
};

}  // namespace matApp
