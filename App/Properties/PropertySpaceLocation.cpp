/*
 * Holds a placement, made of a position and a rotation, and announces changes made through its
 * setters. Only the position takes part in unit conversion. Saving flattens the placement into
 * seven numbers in one named attribute, and resuming reads that attribute back without a
 * notification. The couple class at the end adds copying and pasting of its object under its own
 * type.
 */
#include "PropertySpaceLocation.h"

#include <vector>

#include "ApplicationDPImporter.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "PropertyUnits.h"

KV_TYPESYSTEM_SOURCE(Obj::PropertySpaceLocation, Obj::Property)
KV_TYPESYSTEM_SOURCE(Obj::PropertySpaceLocationCouple, Obj::PropertyCouple)

namespace Obj {

PropertySpaceLocation::PropertySpaceLocation() = default;

PropertySpaceLocation::PropertySpaceLocation(const PropertySpaceLocation& other)
    : Property(other), _unit(other._unit), _kind(other._kind), _value(other._value) {}

// Takes the placement alone: the target keeps its kind and unit, and the numbers are not
// converted. The copy constructor takes all three.
PropertySpaceLocation& PropertySpaceLocation::operator=(const PropertySpaceLocation& other) {
  _value = other._value;
  return *this;
}

PropertySpaceLocation::~PropertySpaceLocation() = default;

void PropertySpaceLocation::set_value(const Viraz::SpaceLocation& value) {
  setNotified([&] { _value = value; });
}

void PropertySpaceLocation::add_value(const Viraz::SpaceLocation& value) {
  // The given placement is the left factor. Swapping the factors would in general give another
  // result, because rotations do not commute.
  setNotified([&] { _value = value * _value; });
}

void PropertySpaceLocation::set_position_value(const Viraz::Vector3<double>& position) {
  setNotified([&] { _value.setPosition(position); });
}

void PropertySpaceLocation::setDefaultQuantityUnitType(kvUnit::kvQuantity kind) {
  _kind = kind;
  _unit = units::defaultUnitOf(kind);
}

void PropertySpaceLocation::onUnitsChanged(const kvUnit::UnitSystemsDS& system) {
  setNotified([&] {
    const Viraz::Vector3<double>& position = _value.getPosition();
    // The components are copied into a list that convert can rewrite. The rotation is left out, as
    // it has no length to scale.
    std::vector<double> values = {position.x, position.y, position.z};
    units::convert(_kind, system, values, _unit);
    // The position is replaced only when all three numbers came back.
    if (values.size() >= 3) _value.setPosition(Viraz::Vector3<double>(values[0], values[1], values[2]));
  });
}

void PropertySpaceLocation::save(Hdf5FileWriter& writer, const std::string& path) {
  save(writer, path, attributeName);
}

void PropertySpaceLocation::save(Hdf5FileWriter& writer, const std::string& path,
                                 const std::string& name) {
  const Viraz::Vector3<double>& position = _value.getPosition();
  // Starts as the identity quaternion, x, y, z of 0 and w of 1.
  double x = 0, y = 0, z = 0, w = 1;
  _value.getRotation().getValue(x, y, z, w);
  // Position first, then the quaternion with w last: position (1, 2, 3) without rotation is stored
  // as 1, 2, 3, 0, 0, 0, 1. This order is the stored format, so changing it would break the
  // reading of existing files.
  const std::vector<double> values = {position.x, position.y, position.z, x, y, z, w};
  Hdf5GroupResource group = persist::openGroup(writer, path);
  persist::writeAttributeOrThrow(*group, name, values, "Unable to write " + name + ".");
}

void PropertySpaceLocation::resume(Hdf5FileReader& reader, const std::string& path) {
  resume(reader, path, attributeName);
}

void PropertySpaceLocation::resume(Hdf5FileReader& reader, const std::string& path,
                                   const std::string& name) {
  // Read into a local first, so a failed or missing attribute leaves the current placement
  // untouched.
  Viraz::SpaceLocation value;
  if (ApplicationDPImporter::resumeAttribute(persist::groupAt(reader, path), name, value)) {
    _value = value;
  }
}

const char* PropertySpaceLocation::get_editor_name() const {
  return "Gui::PropertyOperator::PropertySpaceLocationItem";
}

Property* PropertySpaceLocation::Copy() const {
  auto* copy = new PropertySpaceLocation();
  // Only the placement is carried over, as in operator= and Paste; kind and unit are not.
  copy->_value = _value;
  return copy;
}

void PropertySpaceLocation::Paste(const Property& from) {
  pasteFrom<PropertySpaceLocation>(
      from, [&](const PropertySpaceLocation& source) { _value = source._value; });
}

PropertySpaceLocationCouple::PropertySpaceLocationCouple() = default;

PropertySpaceLocationCouple::~PropertySpaceLocationCouple() = default;

Property* PropertySpaceLocationCouple::Copy() const {
  // Created as this class, so that the copy keeps the type which Paste names for its source.
  auto* copy = new PropertySpaceLocationCouple();
  copy->_object = _object;
  return copy;
}

void PropertySpaceLocationCouple::Paste(const Property& from) {
  pasteFrom<PropertySpaceLocationCouple>(
      from, [&](const PropertySpaceLocationCouple& source) { _object = source.get_value(); });
}

}  // namespace Obj
