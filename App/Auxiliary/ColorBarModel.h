#pragma once

#include <cstdint>
#include <vector>

#include "Color.h"

namespace Obj {

/// A colour map: colour stops from the low end of a range to its high end.
class ColorBarModel {
 public:
  /// `stops` stops, all (0, 0, 0, 0).
  explicit ColorBarModel(std::uint16_t stops = 0);
  ColorBarModel(const ColorBarModel&) = default;
  ColorBarModel& operator=(const ColorBarModel&) = default;
  virtual ~ColorBarModel();

  std::uint16_t count = 0;
  std::vector<Color> colors;

 protected:
  /// The stops in order, with the fourth channel 0.
  void setStops(std::initializer_list<Color> stops);
};

// The preset maps. A High map covers zero to the maximum and starts with the middle colour
// of its family; a Low map covers the minimum to zero and ends with it.
#define KV_COLOR_BAR_MODEL(Name)  \
  class Name : public ColorBarModel { \
   public:                        \
    Name();                       \
  };

KV_COLOR_BAR_MODEL(ColorBarModelRainbow)
KV_COLOR_BAR_MODEL(ColorBarModelRainbowHigh)
KV_COLOR_BAR_MODEL(ColorBarModelRainbowLow)
KV_COLOR_BAR_MODEL(ColorBarModelReversedRainbow)
KV_COLOR_BAR_MODEL(ColorBarModelReversedRainbowHigh)
KV_COLOR_BAR_MODEL(ColorBarModelReversedRainbowLow)
KV_COLOR_BAR_MODEL(ColorBarModelGray)
KV_COLOR_BAR_MODEL(ColorBarModelGrayHigh)
KV_COLOR_BAR_MODEL(ColorBarModelGrayLow)
KV_COLOR_BAR_MODEL(ColorBarModelReversedGray)
KV_COLOR_BAR_MODEL(ColorBarModelReversedGrayHigh)
KV_COLOR_BAR_MODEL(ColorBarModelReversedGrayLow)

#undef KV_COLOR_BAR_MODEL

}  // namespace Obj
