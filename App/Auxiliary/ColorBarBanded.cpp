/*
 * Keeps a banded colour bar in three parallel lists: colours, texts and boundary values. Adding or
 * deleting a band changes all three at the same position, which keeps the boundaries one ahead of
 * the bands. The lists are public and may differ in length, so the methods check an index against
 * the lists they use. Resizing is built from the single-band operations.
 */
#include "ColorBarBanded.h"

#include <cstdlib>

namespace Obj {

namespace {

/// Each channel from the C library's generator as it stands, scaled to 0..1.
Color randomColor() {
  constexpr float kScale = 1.0f / 2147483648.0f;
  // Separate statements fix the order of the draws; as constructor arguments they could be
  // evaluated in any order, and one seed could give different colours.
  const float r = static_cast<float>(std::rand()) * kScale;
  const float g = static_cast<float>(std::rand()) * kScale;
  const float b = static_cast<float>(std::rand()) * kScale;
  return Color(r, g, b, 0.0f);
}

}  // namespace

ColorBarBanded::ColorBarBanded()
    : colors{Color(0, 1, 0, 0), Color(1, 0, 0, 0)}, texts{"Min", "Max"}, values{-1.0, 0.0, 1.0} {}

ColorBarBanded::~ColorBarBanded() = default;

Color ColorBarBanded::get_color(std::size_t index) const {
  return index < colors.size() ? colors[index] : Color();
}

std::uint32_t ColorBarBanded::get_condensed_color(std::size_t index) const {
  return index < colors.size() ? colors[index].getPackedValue() : 0u;
}

std::string ColorBarBanded::get_text(std::size_t index) const {
  return index < texts.size() ? texts[index] : std::string();
}

float ColorBarBanded::get_value(std::size_t index) const {
  return index < values.size() ? static_cast<float>(values[index]) : 0.0f;
}

bool ColorBarBanded::set_value(std::size_t index, float value) {
  if (index >= values.size()) return false;
  // Neighbouring boundaries are not compared; keeping them ascending is up to the caller.
  values[index] = value;
  return true;
}

bool ColorBarBanded::set_color(std::size_t index, float r, float g, float b) {
  if (index >= texts.size() || index >= colors.size()) return false;
  colors[index] = Color(r, g, b, 0.0f);
  return true;
}

bool ColorBarBanded::set_color(std::size_t index, unsigned long rgb) {
  // Bits above the low 24 are ignored and the fourth channel becomes 0: 0xFF8000 is read back by
  // get_condensed_color as 0xFF800000.
  return set_color(index, static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f,
                   static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f, static_cast<float>(rgb & 0xFFu) / 255.0f);
}

bool ColorBarBanded::setText(std::size_t index, const std::string& text) {
  if (index >= texts.size()) return false;
  texts[index] = text;
  return true;
}

bool ColorBarBanded::add_minimum(const std::string& text) {
  texts.push_front(text);
  // From -1, 0, 1 the boundaries become -2, -1, 0, 1. The new band takes index 0, so every
  // existing band moves up by one.
  values.push_front(values.empty() ? 0.0 : values.front() - 1.0);
  colors.push_front(randomColor());
  return true;
}

bool ColorBarBanded::add_maximum(const std::string& text) {
  texts.push_back(text);
  values.push_back(values.empty() ? 0.0 : values.back() + 1.0);
  colors.push_back(randomColor());
  return true;
}

bool ColorBarBanded::remove(std::size_t index) {
  if (index >= colors.size()) return false;
  colors.erase(colors.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < texts.size()) texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(index));
  // The band below grows into the gap: removing band 1 of the default bar drops the boundary 0,
  // and "Min" then spans -1 to 1.
  if (index < values.size()) values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

void ColorBarBanded::delete_first() {
  if (colors.empty()) return;
  colors.pop_front();
  if (!texts.empty()) texts.pop_front();
  if (!values.empty()) values.pop_front();
}

void ColorBarBanded::delete_last() {
  if (colors.empty()) return;
  colors.pop_back();
  if (!texts.empty()) texts.pop_back();
  // Drops the upper boundary, unlike remove: the default bar keeps -1 and 0, so "Min" does not
  // widen.
  if (!values.empty()) values.pop_back();
}

void ColorBarBanded::resize(std::size_t count) {
  // Growing the default bar to 4 gives "new", "new", "Min", "Max" over -3 to 1; shrinking that to
  // 2 leaves the two "new" bands.
  if (count <= 1 || count == colors.size()) return;
  while (colors.size() > count) delete_last();
  while (colors.size() < count) add_minimum("new");
}

bool ColorBarBanded::operator==(const ColorBarBanded& other) const {
  // Colours compare at 8-bit precision, boundary values exactly.
  return colors == other.colors && texts == other.texts && values == other.values && flag == other.flag;
}

}  // namespace Obj
