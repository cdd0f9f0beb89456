#include "ColorBarField.h"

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
  const double upper = std::max(maximum, minimum + kLeastSpan);
  return upper > minimum ? upper : std::nextafter(minimum, std::numeric_limits<double>::infinity());
}

}  // namespace

ColorBarField::ColorBarField(unsigned int mode) : countMode(static_cast<int>(mode)), model(ColorBarModelRainbow()) {
  const auto least = static_cast<std::uint16_t>(countMode != 0 ? model.count : model.count - 1);
  colorCount = std::max<std::uint16_t>(13, least);
  rebuild();
}

ColorBarField::ColorBarField(unsigned int mode, const ColorBarModel& map, float minimum, float maximum,
                             std::uint16_t count)
    : countMode(static_cast<int>(mode)) {
  set(map, minimum, maximum, count);
}

ColorBarField& ColorBarField::operator=(const ColorBarField& other) {
  if (this == &other) return *this;
  colors = other.colors;
  // The count says how many entries get_color may read: it follows the table.
  colorCount = static_cast<std::uint16_t>(colors.size());
  updateScale();
  return *this;
}

ColorBarField::~ColorBarField() = default;

void ColorBarField::set(const ColorBarModel& map, double minimum, double maximum, std::uint16_t count) {
  model = map;
  minValue = maximum < minimum ? maximum : minimum;
  maxValue = upperEnd(minValue, maximum);
  const auto least = static_cast<std::uint16_t>(countMode != 0 ? model.count : model.count - 1);
  colorCount = std::max(count, least);
  rebuild();
}

void ColorBarField::set_colorbar_model(const ColorBarModel& map) {
  model = map;
  rebuild();
}

void ColorBarField::rebuild() {
  colors.resize(colorCount);
  if (countMode == 0 || countMode == 1) {
    const int c = colorCount;
    const int m = std::min<int>(model.count, static_cast<int>(model.colors.size()));
    if (m >= 2 && c > 0) {
      const int step = std::min(c / (m - 1), c - 1);
      int start = 0;
      for (int s = 1; s < m; ++s) {
        const int end = s == m - 1 ? c - 1 : start + step;
        interpolate(model.colors[static_cast<std::size_t>(s - 1)], static_cast<std::uint16_t>(start),
                    model.colors[static_cast<std::size_t>(s)], static_cast<std::uint16_t>(end));
        start = end;
      }
    }
  }
  updateScale();
}

void ColorBarField::updateScale() {
  const double span = maxValue - minValue;
  // Two finite ends more than the largest double apart: the span is taken in halves, or the
  // scale would collapse to 0 everywhere.
  if (std::isinf(span) && std::isfinite(minValue) && std::isfinite(maxValue)) {
    ascent = (colorCount / 2.0) / (maxValue / 2.0 - minValue / 2.0);
  } else {
    ascent = colorCount / span;
  }
  offset = -ascent * minValue;
}

void ColorBarField::interpolate(Color c1, std::uint16_t i1, Color c2, std::uint16_t i2) {
  const std::size_t size = colors.size();
  if (i1 < size) colors[i1] = c1;
  if (i2 < size) colors[i2] = c2;
  if (i2 <= i1 + 1) return;
  const float d = static_cast<float>(i2 - i1);
  const float dr = (c2.r - c1.r) / d, dg = (c2.g - c1.g) / d, db = (c2.b - c1.b) / d;
  for (int k = 1; k < i2 - i1; ++k) {
    const std::size_t index = static_cast<std::size_t>(i1 + k);
    if (index >= size) break;
    const float step = static_cast<float>(k);
    colors[index] = Color(c1.r + step * dr, c1.g + step * dg, c1.b + step * db, 0.0f);
  }
}

Color ColorBarField::get_color(std::uint16_t index) const {
  return index < colors.size() ? colors[index] : Color();
}

}  // namespace Obj
