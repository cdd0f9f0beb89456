#pragma once

#include <string>

#include "Property.h"
#include "PropertyCouple.h"
#include "SpaceLocation.h"
#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace Obj {

/// A placement (position and rotation) whose position follows the unit system; stores itself
/// as the attribute "SpaceLocation" (x, y, z, then the quaternion with its scalar part last).
class PropertySpaceLocation : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  static constexpr const char* attributeName = "SpaceLocation";

  PropertySpaceLocation();
  PropertySpaceLocation(const PropertySpaceLocation& other);
  PropertySpaceLocation& operator=(const PropertySpaceLocation& other);
  ~PropertySpaceLocation() override;

  void set_value(const Viraz::SpaceLocation& value);
  void set_value_no_event(const Viraz::SpaceLocation& value) { _value = value; }
  /// The placement becomes `value` × placement (`value` applied after the present one).
  void add_value(const Viraz::SpaceLocation& value);
  void set_position_value(const Viraz::Vector3<double>& position);
  const Viraz::SpaceLocation& get_value() const { return _value; }

  /// The kind and unit of the position; a new placement has no kind, so unit changes leave
  /// its position as it is until an owner gives it one.
  void setDefaultQuantityUnitType(kvUnit::kvQuantity kind);
  kvUnit::kvQuantity getQuantityType() const { return _kind; }
  kvUnit::UnitType getUnitType() const { return _unit; }
  void onUnitsChanged(const kvUnit::UnitSystemsDS& system);

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void save(Hdf5FileWriter& writer, const std::string& path, const std::string& name);
  /// Reads exactly seven doubles back, silently; anything else leaves the placement.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path, const std::string& name);

  std::uint32_t get_memory_usage() const override { return 88; }
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  kvUnit::UnitType _unit = kvUnit::UNIT_NONE;
  kvUnit::kvQuantity _kind = kvUnit::kvqNone;
  Viraz::SpaceLocation _value;
};

/// A link to an object that carries a placement.
class PropertySpaceLocationCouple : public PropertyCouple {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertySpaceLocationCouple();
  ~PropertySpaceLocationCouple() override;
  using PropertyCouple::operator=;

  Property* Copy() const override;
  void Paste(const Property& from) override;
};

}  // namespace Obj
