#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "Color.h"

namespace Obj {

/// A banded colour bar: bands of one colour and one text each, separated by boundary values
/// (band i lies between values[i] and values[i + 1]); there is always one value more than
/// bands. Out-of-range indices give neutral results and change nothing.
class ColorBarBanded {
 public:
  /// Green "Min" and red "Max" over -1, 0, 1.
  ColorBarBanded();
  ColorBarBanded(const ColorBarBanded&) = default;
  ColorBarBanded& operator=(const ColorBarBanded&) = default;
  virtual ~ColorBarBanded();

  Color get_color(std::size_t index) const;
  /// The packed form of the colour; 0 out of range.
  std::uint32_t get_condensed_color(std::size_t index) const;
  std::string get_text(std::size_t index) const;
  float get_value(std::size_t index) const;

  bool set_value(std::size_t index, float value);
  bool set_color(std::size_t index, float r, float g, float b);
  /// `rgb` laid out 0x00RRGGBB.
  bool set_color(std::size_t index, unsigned long rgb);
  bool setText(std::size_t index, const std::string& text);
  /// A band below the lowest (boundary one below) with a random colour.
  bool add_minimum(const std::string& text);
  /// A band above the highest (boundary one above) with a random colour.
  bool add_maximum(const std::string& text);
  /// Removes band i with its lower boundary.
  bool remove(std::size_t index);
  void delete_first();
  void delete_last();
  /// Bands taken from the top or new ones ("new") added below; nothing for a count of 1 or
  /// less.
  void resize(std::size_t count);

  bool operator==(const ColorBarBanded& other) const;
  bool operator!=(const ColorBarBanded& other) const { return !(*this == other); }

  std::deque<Color> colors;
  std::deque<std::string> texts;
  std::deque<double> values;
  bool flag = false;
};

}  // namespace Obj
