/*
 * Turns the settings of a colour bar into filled colour fields. The colour model selects three
 * maps, and rebuild() combines them with the style, range and count to fill the fields that the
 * style uses. Construction, reset() and a change of model run in the order settings, maps, fields,
 * because each step reads what the one before it stored. Code that changes the settings directly
 * must call rebuild() before the fields show it.
 */
#include "ColorBarSmooth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Obj {

namespace {

constexpr double kLeastSpan = 1e-12;

/// The upper end of a range that starts at `minimum`: at least 1e-12 above it, and where that
/// step is lost to rounding (values far from zero), the next double above it, so that the span
/// never collapses to zero.
double upperEnd(double minimum, double maximum) {
  // Near 1000000 neighbouring doubles lie about 1.2e-10 apart, so adding 1e-12 gives the same
  // number back; the next line then moves up by one representable step.
  const double upper = std::max(maximum, minimum + kLeastSpan);
  return upper > minimum ? upper : std::nextafter(minimum, std::numeric_limits<double>::infinity());
}

}  // namespace

ColorBarSmooth::ColorBarSmooth() {
  init();
  set_colorbar_model();
  rebuild();
}

// Delegating first gives colorField1 its rainbow map, which set() needs for the least count: a
// count of 3 becomes 5 here.
ColorBarSmooth::ColorBarSmooth(float minimum, float maximum, std::uint16_t count, TStyle newStyle, bool flag)
    : ColorBarSmooth() {
  set(minimum, maximum, count, newStyle, flag);
}

// Assigning a field takes over its colour table but not its map or range; a later rebuild()
// derives those from the settings copied here.
ColorBarSmooth& ColorBarSmooth::operator=(const ColorBarSmooth& other) {
  if (this == &other) return *this;
  colorModel = other.colorModel;
  fullModel = other.fullModel;
  highModel = other.highModel;
  lowModel = other.lowModel;
  styleFlag = other.styleFlag;
  colorField1 = other.colorField1;
  colorField2 = other.colorField2;
  style = other.style;
  minValue = other.minValue;
  maxValue = other.maxValue;
  colorCount = other.colorCount;
  return *this;
}

void ColorBarSmooth::init_colors() {
  colorModel = Rainbow;
  fullModel = ColorBarModelRainbow();
  highModel = ColorBarModelRainbowHigh();
  lowModel = ColorBarModelRainbowLow();
  style = Flow;
  colorCount = 11;
}

void ColorBarSmooth::init() {
  init_colors();
  styleFlag = false;
}

void ColorBarSmooth::reset() {
  init();
  set_colorbar_model();
  rebuild();
}

// Counts the stops of the maps that the fields hold now, not those of fullModel, highModel and
// lowModel. After a rebuild with rainbow maps this gives 5 for flow, 3 for a zero-based range on
// one side of zero, and 3 + 3 = 6 for one that crosses it.
std::uint16_t ColorBarSmooth::get_min_colors() const {
  switch (style) {
    case Flow:
      return colorField1.model.count;
    case ZeroBased:
      return static_cast<std::uint16_t>(colorField1.model.count +
                                        (minValue < 0.0 && maxValue > 0.0 ? colorField2.model.count : 0));
  }
  return 2;
}

void ColorBarSmooth::set(double minimum, double maximum, std::uint16_t count, TStyle newStyle, bool flag) {
  minValue = maximum < minimum ? maximum : minimum;
  maxValue = upperEnd(minValue, maximum);
  // Must be read before style is overwritten, because the fields still hold the maps of the
  // earlier style; the new bounds already count.
  const std::uint16_t least = get_min_colors();
  style = newStyle;
  styleFlag = flag;
  colorCount = std::max(least, count);
  rebuild();
}

void ColorBarSmooth::rebuild() {
  const std::uint16_t n = colorCount;
  if (style == Flow) {
    colorField1.set(fullModel, minValue, maxValue, n);
    // One colour fewer than the first field; a count of 0 stays 0 rather than wrapping.
    colorField3.set(fullModel, minValue, maxValue, static_cast<std::uint16_t>(n > 0 ? n - 1 : 0));
  } else if (style == ZeroBased) {
    if (minValue < 0.0 && maxValue > 0.0) {
      // Each side gets half the colours whatever its share of the range, and an odd count loses
      // one: 11 gives 5 and 5. The field raises a half that is below its map's stop count.
      colorField1.set(lowModel, minValue, 0.0, static_cast<std::uint16_t>(n / 2));
      colorField2.set(highModel, 0.0, maxValue, static_cast<std::uint16_t>(n / 2));
    } else if (minValue >= 0.0) {
      // The field starts at zero, not at minValue: a range of 2 to 8 is coloured over 0 to 8. One
      // field is enough on one side of zero, so colorField2 keeps its earlier content.
      colorField1.set(highModel, 0.0, maxValue, n);
    } else {
      colorField1.set(lowModel, minValue, 0.0, n);
    }
  }
}

void ColorBarSmooth::set_colorbar_model() {
  switch (colorModel) {
    case Rainbow:
      fullModel = ColorBarModelRainbow();
      highModel = ColorBarModelRainbowHigh();
      lowModel = ColorBarModelRainbowLow();
      break;
    case ReverseRainbow:
      fullModel = ColorBarModelReversedRainbow();
      highModel = ColorBarModelReversedRainbowHigh();
      lowModel = ColorBarModelReversedRainbowLow();
      break;
    case Grayscale:
      fullModel = ColorBarModelGray();
      highModel = ColorBarModelGrayHigh();
      lowModel = ColorBarModelGrayLow();
      break;
    case ReverseGrayscale:
      fullModel = ColorBarModelReversedGray();
      highModel = ColorBarModelReversedGrayHigh();
      lowModel = ColorBarModelReversedGrayLow();
      break;
  }
  if (style != Flow && style != ZeroBased) return;
  // This hands over maps while the fields keep their own range and count. The callers in this
  // class follow with rebuild(), which assigns the maps again by style and by the sign of the
  // bounds.
  colorField1.set_colorbar_model(style == Flow ? fullModel : highModel);
  colorField2.set_colorbar_model(lowModel);
}

void ColorBarSmooth::set_colorbar_model(TColorModel model) {
  colorModel = model;
  set_colorbar_model();
  rebuild();
}

void ColorBarSmooth::set_colorbar_model(const std::string& name) {
  TColorModel model = Rainbow;
  if (name == "Grayscale") model = Grayscale;
  else if (name == "Reverse Rainbow") model = ReverseRainbow;
  else if (name == "Reverse Grayscale") model = ReverseGrayscale;
  set_colorbar_model(model);
}

// These texts are the ones set_colorbar_model(name) compares with, so a name returned here selects
// the same model again; change both together.
const char* ColorBarSmooth::get_model_name(unsigned int model) {
  switch (model) {
    case Rainbow:
      return "Rainbow";
    case ReverseRainbow:
      return "Reverse Rainbow";
    case Grayscale:
      return "Grayscale";
    case ReverseGrayscale:
      return "Reverse Grayscale";
    default:
      return "";
  }
}

void ColorBarSmooth::set_labels(unsigned int count) {
  // No least count is applied here, unlike in set(), and larger numbers wrap: 65541 becomes 5. The
  // fields still raise their own counts to the stops of their maps.
  colorCount = static_cast<std::uint16_t>(count);
  rebuild();
}

}  // namespace Obj
