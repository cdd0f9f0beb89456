/*
 * Stores one colour, set from a Color, a packed integer or four channels, each time inside
 * setNotified; Copy and Paste carry only the colour.
 */
#include "PropertyColor.h"

KV_TYPESYSTEM_SOURCE(Obj::PropertyColor, Obj::Property)

namespace Obj {

PropertyColor::PropertyColor() = default;

PropertyColor::PropertyColor(const PropertyColor& other) : Property(other), _value(other._value) {}

// Takes the colour only; the Property base stays as it is and setNotified is not involved.
PropertyColor& PropertyColor::operator=(const PropertyColor& other) {
  _value = other._value;
  return *this;
}

PropertyColor::~PropertyColor() = default;

void PropertyColor::set_value(const Color& value) {
  setNotified([&] { _value = value; });
}

// For example, 0xFF000080 gives red 1, green 0, blue 0 and alpha 128/255, about 0.5.
void PropertyColor::set_value(std::uint32_t packed) {
  setNotified([&] { _value.setPackedValue(packed); });
}

void PropertyColor::set_value(float r, float g, float b, float a) {
  setNotified([&] { _value = Color(r, g, b, a); });
}

const char* PropertyColor::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyColorItem";
}

Property* PropertyColor::Copy() const {
  auto* copy = new PropertyColor();
  copy->_value = _value;
  return copy;
}

void PropertyColor::Paste(const Property& from) {
  pasteFrom<PropertyColor>(from, [&](const PropertyColor& source) { _value = source._value; });
}

}  // namespace Obj
