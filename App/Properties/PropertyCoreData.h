#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Property.h"

namespace Obj {

class PropertyDS;

/// The declaration table of one property-container class: name, internal name, group,
/// description, declared type and place (offset inside the container) of every property the
/// class declares, chained to the table of its parent class. Lookups walk the chain from the
/// class's own table upwards. The texts are kept as given (string literals).
class PropertyCoreData {
 public:
  struct PropertySpec {
    const char* Name;
    const char* InternalName;
    const char* Group;
    const char* Docu;
    short Offset;
    short Type;
  };

  PropertyCoreData() = default;
  ~PropertyCoreData() = default;
  PropertyCoreData(const PropertyCoreData&) = delete;
  PropertyCoreData& operator=(const PropertyCoreData&) = delete;

  /// Declares `property` of `container` under `name` (also its internal name), unless the
  /// class's own table holds that internal name already. A property that does not lie within
  /// the first 32767 bytes of its container cannot be recorded in a table entry and is refused
  /// with std::out_of_range.
  void add_property(const PropertyDS* container, const char* name, Property* property,
                    const char* group = nullptr, PropertyType type = Prop_None,
                    const char* description = nullptr);
  void add_property(const PropertyDS* container, const char* name, const char* internalName,
                    Property* property, const char* group = nullptr,
                    PropertyType type = Prop_None, const char* description = nullptr);

  const PropertySpec* find_property(const PropertyDS* container, const char* name) const;
  const PropertySpec* find_property(const PropertyDS* container, const Property* property) const;

  const char* get_name(const PropertyDS* container, const Property* property) const;
  const char* get_internal_name(const PropertyDS* container, const Property* property) const;
  PropertyType get_type(const PropertyDS* container, const Property* property) const;
  PropertyType get_type(const PropertyDS* container, const char* name) const;
  const char* get_associated_group(const PropertyDS* container, const Property* property) const;
  const char* get_associated_group(const PropertyDS* container, const char* name) const;
  const char* get_description(const PropertyDS* container, const Property* property) const;
  const char* get_description(const PropertyDS* container, const char* name) const;

  Property* get_property_by_name(const PropertyDS* container, const char* name) const;
  /// Appends every declared property: this table's, then the parent's, and so on.
  void get_property_array(const PropertyDS* container, std::vector<Property*>& list) const;
  /// Assigns map[internal name] for every declaration in the same order (a parent's
  /// declaration of a shadowed name ends up in the map).
  void get_property_dataset(const PropertyDS* container,
                            std::unordered_map<std::string, Property*>& map) const;

  std::vector<PropertySpec> propertyData;
  const PropertyCoreData* parentPropertyData = nullptr;
};

}  // namespace Obj
