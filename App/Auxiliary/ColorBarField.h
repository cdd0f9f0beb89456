#pragma once

#include <cstdint>
#include <vector>

#include "ColorBarModel.h"

namespace Obj {

/// A colour table expanded from a colour map over a value range by linear interpolation
/// between its stops, with the linear scale ascent * v + offset that runs from 0 at the
/// minimum to the colour count at the maximum.
class ColorBarField {
 public:
  /// The rainbow map over -1 to 1 with at least 13 colours.
  explicit ColorBarField(unsigned int countMode);
  ColorBarField(unsigned int countMode, const ColorBarModel& model, float minimum, float maximum,
                std::uint16_t count);
  ColorBarField(const ColorBarField&) = default;
  /// Takes the colour table only; the colour count (and with it the scale) follows the
  /// table's size, the map and the range stay.
  ColorBarField& operator=(const ColorBarField& other);
  virtual ~ColorBarField();

  /// The map, the range (the smaller bound first, never collapsing to one value) and the
  /// count (at least the map's least count), then rebuild.
  void set(const ColorBarModel& model, double minimum, double maximum, std::uint16_t count);
  /// Replaces the map and rebuilds with the range and count as they are.
  void set_colorbar_model(const ColorBarModel& model);
  void rebuild();
  /// Entries i1 to i2: the two stops at the ends, linear steps between them.
  void interpolate(Color c1, std::uint16_t i1, Color c2, std::uint16_t i2);
  /// The table entry; (0, 0, 0, 0) for an index outside the table.
  Color get_color(std::uint16_t index) const;

  int countMode = 1;
  ColorBarModel model;
  double minValue = -1.0;
  double maxValue = 1.0;
  double ascent = 0.0;
  double offset = 0.0;
  std::uint16_t colorCount = 0;
  std::vector<Color> colors;

 private:
  void updateScale();
};

}  // namespace Obj
