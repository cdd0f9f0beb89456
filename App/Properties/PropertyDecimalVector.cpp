/*
 * Treats three component properties as one vector value. Both set_value overloads end in
 * set_value_no_event inside a single setNotified, so setting (1, 2, 3) announces one change of the
 * vector and not three of its components.
 */
#include "PropertyDecimalVector.h"

KV_TYPESYSTEM_SOURCE(Obj::PropertyDecimalVector, Obj::Property)

namespace Obj {

PropertyDecimalVector::PropertyDecimalVector() = default;

PropertyDecimalVector::~PropertyDecimalVector() = default;

void PropertyDecimalVector::set_value(const Viraz::Vector3<double>& value) {
  set_value(value.x, value.y, value.z);
}

void PropertyDecimalVector::set_value(double newX, double newY, double newZ) {
  setNotified([&] { set_value_no_event(newX, newY, newZ); });
}

void PropertyDecimalVector::set_value_no_event(double newX, double newY, double newZ) {
  x.set_value_no_event(newX);
  y.set_value_no_event(newY);
  z.set_value_no_event(newZ);
}

Viraz::Vector3<double> PropertyDecimalVector::get_value() const {
  return Viraz::Vector3<double>(x.get_value(), y.get_value(), z.get_value());
}

// Needed for edits of a single component, which notify through the component's own container and
// not through the vector.
void PropertyDecimalVector::set_children_container(PropertyDS* container) {
  x.set_container(container);
  y.set_container(container);
  z.set_container(container);
}

const char* PropertyDecimalVector::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyDecimalVectorItem";
}

Property* PropertyDecimalVector::Copy() const {
  auto* copy = new PropertyDecimalVector();
  // Component assignment carries the value and the range pointer but not the container, so the
  // copy's components are not tied to the original's owner.
  copy->x = x;
  copy->y = y;
  copy->z = z;
  return copy;
}

void PropertyDecimalVector::Paste(const Property& from) {
  pasteFrom<PropertyDecimalVector>(from, [&](const PropertyDecimalVector& source) {
    // These assignments are silent and leave the container of each component in place.
    x = source.x;
    y = source.y;
    z = source.z;
  });
}

}  // namespace Obj
