/*
 * Implements three properties that hold a double: a plain one, one derived from it with a range
 * pointer, and a separate scientific one with a range pointer of its own. The set_value methods
 * and Paste go through the notification helpers of Property, whereas the assignment operators
 * write the fields directly and announce nothing. Range pointers are shared, never cloned or freed
 * here.
 */
#include "PropertyDecimal.h"

KV_TYPESYSTEM_SOURCE(Obj::PropertyDecimal, Obj::Property)
KV_TYPESYSTEM_SOURCE(Obj::PropertyDecimalRange, Obj::PropertyDecimal)
KV_TYPESYSTEM_SOURCE(Obj::PropertyFloatScientific, Obj::Property)

namespace Obj {

// --- PropertyDecimal -------------------------------------------------------------------

PropertyDecimal::PropertyDecimal() = default;

PropertyDecimal::PropertyDecimal(const PropertyDecimal& other)
    : Property(other), _value(other._value) {}

// Only the value is taken over. The Property base is not assigned, unlike in the copy constructor,
// so this object keeps its own base state.
PropertyDecimal& PropertyDecimal::operator=(const PropertyDecimal& other) {
  _value = other._value;
  return *this;
}

PropertyDecimal::~PropertyDecimal() = default;

void PropertyDecimal::set_value(double value) {
  setNotified([&] { _value = value; });
}

const char* PropertyDecimal::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyDecimalItem";
}

// The caller owns the returned object, which starts from a default-constructed Property and
// receives the value alone.
Property* PropertyDecimal::Copy() const {
  auto* copy = new PropertyDecimal();
  copy->_value = _value;
  return copy;
}

void PropertyDecimal::Paste(const Property& from) {
  pasteFrom<PropertyDecimal>(from, [&](const PropertyDecimal& source) { _value = source._value; });
}

// --- PropertyDecimalRange --------------------------------------------------------------

PropertyDecimalRange::PropertyDecimalRange() = default;

PropertyDecimalRange::PropertyDecimalRange(const PropertyDecimalRange& other)
    : PropertyDecimal(other), _ranges(other._ranges) {}

// Both objects point to the same range record afterwards, so that record must outlive the two of
// them.
PropertyDecimalRange& PropertyDecimalRange::operator=(const PropertyDecimalRange& other) {
  _value = other._value;
  _ranges = other._ranges;
  return *this;
}

PropertyDecimalRange::~PropertyDecimalRange() = default;

const char* PropertyDecimalRange::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyDecimalRangeItem";
}

// --- PropertyFloatScientific -----------------------------------------------------------

PropertyFloatScientific::PropertyFloatScientific() = default;

// PropertyDecimalVector relies on this operator to copy its components, so a field added to this
// class has to be added here as well.
PropertyFloatScientific& PropertyFloatScientific::operator=(const PropertyFloatScientific& other) {
  _value = other._value;
  _ranges = other._ranges;
  return *this;
}

PropertyFloatScientific::~PropertyFloatScientific() = default;

void PropertyFloatScientific::set_value(double value) {
  setNotified([&] { _value = value; });
}

const char* PropertyFloatScientific::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyFloatSciItem";
}

Property* PropertyFloatScientific::Copy() const {
  auto* copy = new PropertyFloatScientific();
  copy->_value = _value;
  return copy;
}

// The range of the target stays as it was; only the value comes from the source.
void PropertyFloatScientific::Paste(const Property& from) {
  pasteFrom<PropertyFloatScientific>(
      from, [&](const PropertyFloatScientific& source) { _value = source._value; });
}

}  // namespace Obj
