#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "DataPersistence.h"
#include "Property.h"
#include "PropertyCoreData.h"
#include "TypeSystemMacros.h"

namespace Obj {

/// The property container: base of projects, project objects and every other class that owns
/// declared properties. It holds no properties per instance; every question about them is
/// answered from the class's declaration table (get_property_data) and its parents.
class PropertyDS : public Viraz::DataPersistence {
  KV_TYPESYSTEM_HEADER()

 public:
  /// The root of every chain of declaration tables; it stays empty.
  static PropertyCoreData propertyData;
  static PropertyCoreData* get_property_data_ref();
  /// The declaration table of the object's class.
  virtual const PropertyCoreData* get_property_data() const;

  PropertyDS();
  ~PropertyDS() override;

  /// The sum of the memory usage of the declared properties.
  std::uint32_t get_memory_usage() const override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;

  virtual Property* get_property_by_name(const char* name) const;
  virtual const char* get_property_name(const Property* property) const;
  virtual const char* get_property_internal_name(const Property* property) const;
  virtual void get_property_dataset(std::unordered_map<std::string, Property*>& map) const;
  virtual void get_property_array(std::vector<Property*>& list) const;
  virtual PropertyType get_property_type(const Property* property) const;
  virtual PropertyType get_property_type(const char* name) const;
  virtual const char* get_property_group(const Property* property) const;
  virtual const char* get_property_group(const char* name) const;
  virtual const char* get_property_description(const Property* property) const;
  virtual const char* get_property_description(const char* name) const;
  virtual bool is_read_only(const Property* property) const;
  virtual bool is_read_only(const char* name) const;
  virtual bool is_hidden(const Property* property) const;
  virtual bool is_hidden(const char* name) const;
  virtual void on_changed(const Property* property);
  virtual void on_change_before(const Property* property);

  /// Sets or clears one status bit on every declared property; std::out_of_range for a bit
  /// above 31 when there is a property.
  void get_property_state(unsigned char bit, bool on);
};

}  // namespace Obj

/// Declares a property of the class under construction (`this` is the container).
#define KV_ADD_PROPERTY(prop, name, group, type, description) \
  propertyData.add_property(this, name, &(prop), group, type, description)
