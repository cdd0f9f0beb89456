#pragma once

#include <cstdint>

namespace Obj {

/// The colour value of the model: four float channels, each 0 to 1, with a packed 32-bit form
/// 0xRRGGBBAA and an equality at 8-bit precision (two colours are equal when they pack alike).
/// Two fixed palettes give colours by material type and by colour type.
class Color {
 public:
  /// The palette of colours by material type; the last value keeps the colour.
  enum MaterialType : std::uint32_t {
    MatLightGrey = 0,
    MatSage = 1,
    MatBlueGrey = 2,
    MatTan = 3,
    MatSteelBlue = 4,
    MatMidGrey = 5,
    MatOlive = 6,
    MatSlate = 7,
    MatKhaki = 8,
    MatLeaf = 9,
    MatSeaGreen = 10,
    MatOchre = 11,
    MatLavender = 12,
    MatKeepColor = 13
  };

  /// The palette of colours by colour type; the last value keeps the colour.
  enum kvColorType : std::uint32_t {
    ColLightGray = 0,
    ColWhiteSmoke = 1,
    ColSeaGreen = 2,
    ColBurlyWood = 3,
    ColLightSteelBlue = 4,
    ColSilver = 5,
    ColDarkSalmon = 6,
    ColDarkKhaki = 7,
    ColNavajoWhite = 8,
    ColSilverGrey = 9,
    ColSage = 10,
    ColLavenderGray = 11,
    ColGreyBlue = 12,
    ColTan = 13,
    ColMoss = 14,
    ColSand = 15,
    ColSeaFoam = 16,
    ColKeepColor = 17
  };

  Color() = default;
  Color(float red, float green, float blue, float alpha = 0.0f)
      : r(red), g(green), b(blue), a(alpha) {}

  /// The fourth channel becomes 1, red, green and blue come from the material palette (a value
  /// outside it gives the light grey, the last value keeps them).
  Color& set_color_by_matType(MaterialType type);
  /// The same from the colour-type palette (a value outside it gives the middle grey).
  void set_color_by_type(kvColorType type);
  /// A random entry of the material palette (never the keeping value).
  void setRandomColorByMatType();
  /// A random entry of the colour-type palette (never the keeping value).
  void setRandomColorByType();

  /// 0xRRGGBBAA, each channel clamped to 0..1 and rounded to the nearest of 0..255.
  std::uint32_t getPackedValue() const;
  /// Each channel becomes its byte divided by 255.
  void setPackedValue(std::uint32_t packed);

  bool operator==(const Color& other) const { return getPackedValue() == other.getPackedValue(); }
  bool operator!=(const Color& other) const { return !(*this == other); }

  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

}  // namespace Obj
