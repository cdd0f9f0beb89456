/*
 * Records where each property lies inside its container as a byte offset, so that one table can
 * serve every instance of a class. add_property fills the class's own table. The find_property
 * overloads search that table and then the parent tables, by internal name or by offset, and the
 * getters read their answer from the entry found. get_property_by_name and the two collecting
 * methods work the other way: they add a stored offset to the given container's address to reach
 * the property itself.
 */
#include "PropertyCoreData.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "PropertyDS.h"

namespace Obj {

namespace {

// The distance runs from the PropertyDS part of the container to the Property part of the member,
// which is why adding it back to a container address yields a usable Property pointer. It is
// negative if the property lies before the container.
std::ptrdiff_t offsetOf(const PropertyDS* container, const Property* property) {
  return reinterpret_cast<const char*>(property) - reinterpret_cast<const char*>(container);
}

}  // namespace

void PropertyCoreData::add_property(const PropertyDS* container, const char* name,
                                    Property* property, const char* group, PropertyType type,
                                    const char* description) {
  add_property(container, name, name, property, group, type, description);
}

void PropertyCoreData::add_property(const PropertyDS* container, const char* name,
                                    const char* internalName, Property* property,
                                    const char* group, PropertyType type,
                                    const char* description) {
  // Only this class's own table is checked, so a class may redeclare an internal name of its
  // parent. The first declaration stays: the same name declared again, for instance from another
  // instance, returns here before its offset is computed.
  for (const PropertySpec& spec : propertyData) {
    if (std::strcmp(spec.InternalName, internalName) == 0) return;
  }
  const std::ptrdiff_t offset = offsetOf(container, property);
  // The entry keeps the offset as a short, so 32767 is the last one that fits. Without this test
  // the cast below would alter an offset such as 40000, and lookups would reach the wrong address.
  if (offset < 0 || offset > std::numeric_limits<short>::max()) {
    throw std::out_of_range(std::string("The property '") + internalName +
                            "' does not lie within the first 32767 bytes of its container.");
  }
  propertyData.push_back(PropertySpec{name, internalName, group, description,
                                      static_cast<short>(offset), static_cast<short>(type)});
}

// The class's own declaration is met before a parent's of the same internal name. The result
// points into propertyData, so a later add_property on that table can leave it dangling.
const PropertyCoreData::PropertySpec* PropertyCoreData::find_property(
    const PropertyDS* container, const char* name) const {
  (void)container;
  if (!name) return nullptr;
  for (const PropertyCoreData* table = this; table; table = table->parentPropertyData) {
    for (const PropertySpec& spec : table->propertyData) {
      if (std::strcmp(spec.InternalName, name) == 0) return &spec;
    }
  }
  return nullptr;
}

// The match rests on the distance alone, so `container` must be the object that holds `property`.
const PropertyCoreData::PropertySpec* PropertyCoreData::find_property(
    const PropertyDS* container, const Property* property) const {
  if (!property) return nullptr;
  const std::ptrdiff_t offset = offsetOf(container, property);
  if (offset < 0 || offset > std::numeric_limits<short>::max()) return nullptr;
  for (const PropertyCoreData* table = this; table; table = table->parentPropertyData) {
    for (const PropertySpec& spec : table->propertyData) {
      if (spec.Offset == offset) return &spec;
    }
  }
  return nullptr;
}

const char* PropertyCoreData::get_name(const PropertyDS* container,
                                       const Property* property) const {
  const PropertySpec* spec = find_property(container, property);
  return spec ? spec->Name : nullptr;
}

const char* PropertyCoreData::get_internal_name(const PropertyDS* container,
                                                const Property* property) const {
  const PropertySpec* spec = find_property(container, property);
  return spec ? spec->InternalName : nullptr;
}

// Prop_None can mean an undeclared property or one declared without a type.
PropertyType PropertyCoreData::get_type(const PropertyDS* container,
                                        const Property* property) const {
  const PropertySpec* spec = find_property(container, property);
  return spec ? static_cast<PropertyType>(spec->Type) : Prop_None;
}

PropertyType PropertyCoreData::get_type(const PropertyDS* container, const char* name) const {
  const PropertySpec* spec = find_property(container, name);
  return spec ? static_cast<PropertyType>(spec->Type) : Prop_None;
}

const char* PropertyCoreData::get_associated_group(const PropertyDS* container,
                                                   const Property* property) const {
  const PropertySpec* spec = find_property(container, property);
  return spec ? spec->Group : nullptr;
}

const char* PropertyCoreData::get_associated_group(const PropertyDS* container,
                                                   const char* name) const {
  const PropertySpec* spec = find_property(container, name);
  return spec ? spec->Group : nullptr;
}

// Null for an undeclared property and also for one declared without a description.
const char* PropertyCoreData::get_description(const PropertyDS* container,
                                              const Property* property) const {
  const PropertySpec* spec = find_property(container, property);
  return spec ? spec->Docu : nullptr;
}

const char* PropertyCoreData::get_description(const PropertyDS* container,
                                              const char* name) const {
  const PropertySpec* spec = find_property(container, name);
  return spec ? spec->Docu : nullptr;
}

Property* PropertyCoreData::get_property_by_name(const PropertyDS* container,
                                                 const char* name) const {
  const PropertySpec* spec = find_property(container, name);
  if (!spec) return nullptr;
  const char* base = reinterpret_cast<const char*>(container);
  return reinterpret_cast<Property*>(const_cast<char*>(base + spec->Offset));
}

// The list is not cleared first, and a redeclared name contributes two pointers, the class's own
// and the parent's.
void PropertyCoreData::get_property_array(const PropertyDS* container,
                                          std::vector<Property*>& list) const {
  const char* base = reinterpret_cast<const char*>(container);
  for (const PropertyCoreData* table = this; table; table = table->parentPropertyData) {
    for (const PropertySpec& spec : table->propertyData) {
      list.push_back(reinterpret_cast<Property*>(const_cast<char*>(base + spec.Offset)));
    }
  }
}

void PropertyCoreData::get_property_dataset(
    const PropertyDS* container, std::unordered_map<std::string, Property*>& map) const {
  const char* base = reinterpret_cast<const char*>(container);
  for (const PropertyCoreData* table = this; table; table = table->parentPropertyData) {
    for (const PropertySpec& spec : table->propertyData) {
      // If a class and its parent both declare "Label", the parent's pointer overwrites the
      // class's here, whereas get_property_by_name returns the class's own.
      map[spec.InternalName] = reinterpret_cast<Property*>(const_cast<char*>(base + spec.Offset));
    }
  }
}

}  // namespace Obj
