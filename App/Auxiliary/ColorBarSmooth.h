#pragma once

#include <cstdint>
#include <string>

#include "ColorBarField.h"
#include "ColorBarModel.h"

namespace Obj {

/// A smooth colour bar: a colour-map family, a value range, a style and a colour count,
/// expanded into colour fields. In the flow style one map spans the whole range; in the
/// zero-based style one map covers the values below zero and another those above it.
class ColorBarSmooth {
 public:
  enum TStyle : std::int32_t { Flow = 0, ZeroBased = 1 };
  enum TColorModel : std::int32_t { Rainbow = 0, ReverseRainbow = 1, Grayscale = 2, ReverseGrayscale = 3 };

  /// Rainbow, flow, range -1 to 1, 11 colours.
  ColorBarSmooth();
  ColorBarSmooth(float minimum, float maximum, std::uint16_t count, TStyle style, bool flag);
  ColorBarSmooth(const ColorBarSmooth&) = default;
  /// The colour model, the maps, the flag, the first two fields (their tables), the style,
  /// the range and the count; the third field stays.
  ColorBarSmooth& operator=(const ColorBarSmooth& other);
  ~ColorBarSmooth() = default;

  /// Rainbow maps, flow style, 11 colours; the fields are not touched.
  void init_colors();
  /// init_colors, and the flag cleared.
  void init();
  /// init, then the maps handed to the fields and the style rebuild; the range stays.
  void reset();
  /// The range (smaller bound first, never collapsing), style, flag and count (at least the
  /// least count of the style in force before the call), then the style rebuild.
  void set(double minimum, double maximum, std::uint16_t count, TStyle style, bool flag);
  /// The fields of the style, from the maps, range and count.
  void rebuild();
  std::uint16_t get_min_colors() const;
  /// The three maps of the colour model, handed to the fields the style uses.
  void set_colorbar_model();
  void set_colorbar_model(TColorModel model);
  /// "Grayscale", "Reverse Rainbow" and "Reverse Grayscale" by exact name; every other text
  /// selects the rainbow.
  void set_colorbar_model(const std::string& name);
  /// "Rainbow", "Reverse Rainbow", "Grayscale", "Reverse Grayscale"; "" for other values.
  static const char* get_model_name(unsigned int model);
  /// The count (cut to 16 bits), then the style rebuild.
  void set_labels(unsigned int count);

  ColorBarField colorField1{1};
  ColorBarField colorField2{1};
  ColorBarField colorField3{1};
  TColorModel colorModel = Rainbow;
  TStyle style = Flow;
  double minValue = -1.0;
  double maxValue = 1.0;
  bool styleFlag = false;
  ColorBarModel fullModel;
  ColorBarModel highModel;
  ColorBarModel lowModel;
  std::uint16_t colorCount = 11;
};

}  // namespace Obj
