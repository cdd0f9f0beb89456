/*
 * Stores one flag: set_value changes it inside setNotified, while assignment, Copy and Paste carry
 * only the flag from one property to another.
 */
#include "PropertyBoolean.h"

KV_TYPESYSTEM_SOURCE(Obj::PropertyBoolean, Obj::Property)

namespace Obj {

PropertyBoolean::PropertyBoolean() = default;

PropertyBoolean::PropertyBoolean(const PropertyBoolean& other)
    : Property(other), _value(other._value) {}

PropertyBoolean& PropertyBoolean::operator=(const PropertyBoolean& other) {
  _value = other._value;
  return *this;
}

PropertyBoolean::~PropertyBoolean() = default;

void PropertyBoolean::set_value(bool value) {
  setNotified([&] { _value = value; });
}

const char* PropertyBoolean::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyBooleanItem";
}

// Starts from a default-constructed property and takes over the flag only, unlike the copy
// constructor, which also copies the Property base. The caller owns the result.
Property* PropertyBoolean::Copy() const {
  auto* copy = new PropertyBoolean();
  copy->_value = _value;
  return copy;
}

void PropertyBoolean::Paste(const Property& from) {
  pasteFrom<PropertyBoolean>(from, [&](const PropertyBoolean& source) { _value = source._value; });
}

}  // namespace Obj
