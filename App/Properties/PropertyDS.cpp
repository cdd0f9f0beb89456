/*
 * Answers questions about an object's declared properties by passing them, together with `this`,
 * to a declaration table. The table comes from the virtual get_property_data(), so the forwarding
 * methods written once here also serve a derived class that returns its own table. The flag tests,
 * the memory sum and the bulk status change build on those forwarding methods and do not read the
 * table themselves. classTypeId holds the sick type until init() registers the class.
 */
#include "PropertyDS.h"

namespace Obj {

Obj::PropertyCoreData PropertyDS::propertyData;

Viraz::TypeInfo PropertyDS::classTypeId = Viraz::TypeInfo::sick_type();
Viraz::TypeInfo PropertyDS::getClassTypeId() { return classTypeId; }
Viraz::TypeInfo PropertyDS::getTypeId() const { return classTypeId; }
Obj::PropertyCoreData* PropertyDS::get_property_data_ref() { return &propertyData; }
const Obj::PropertyCoreData* PropertyDS::get_property_data() const { return &propertyData; }
// The cast to RootClass comes before the conversion to void*, so a caller that casts the pointer
// back to RootClass* gets the right address even if the base sits at an offset.
void* PropertyDS::create() { return static_cast<Viraz::RootClass*>(new PropertyDS()); }

void PropertyDS::init() {
  Viraz::RootClass::initSubclass(classTypeId, "Obj::PropertyDS", "Viraz::DataPersistence",
                                 PropertyDS::create);
}

// The table is static, so each construction stores the same null again; this class is where the
// chain of parent tables ends.
PropertyDS::PropertyDS() { propertyData.parentPropertyData = nullptr; }

PropertyDS::~PropertyDS() = default;

// Without declared properties the sum is 0; a PropertyDecimalVector (24) beside a PropertyDecimal
// (8) gives 32.
std::uint32_t PropertyDS::get_memory_usage() const {
  std::unordered_map<std::string, Property*> map;
  get_property_dataset(map);
  std::uint32_t total = 0;
  for (const auto& entry : map) total += entry.second->get_memory_usage();
  return total;
}

// Nothing is written at this level, so a class with data to store has to override this and
// resume().
void PropertyDS::save(Hdf5FileWriter&, const std::string&) {}

void PropertyDS::resume(Hdf5FileReader&, const std::string&) {}

Property* PropertyDS::get_property_by_name(const char* name) const {
  return get_property_data()->get_property_by_name(this, name);
}

const char* PropertyDS::get_property_name(const Property* property) const {
  return get_property_data()->get_name(this, property);
}

const char* PropertyDS::get_property_internal_name(const Property* property) const {
  return get_property_data()->get_internal_name(this, property);
}

void PropertyDS::get_property_dataset(std::unordered_map<std::string, Property*>& map) const {
  get_property_data()->get_property_dataset(this, map);
}

void PropertyDS::get_property_array(std::vector<Property*>& list) const {
  get_property_data()->get_property_array(this, list);
}

PropertyType PropertyDS::get_property_type(const Property* property) const {
  return get_property_data()->get_type(this, property);
}

PropertyType PropertyDS::get_property_type(const char* name) const {
  return get_property_data()->get_type(this, name);
}

const char* PropertyDS::get_property_group(const Property* property) const {
  return get_property_data()->get_associated_group(this, property);
}

const char* PropertyDS::get_property_group(const char* name) const {
  return get_property_data()->get_associated_group(this, name);
}

const char* PropertyDS::get_property_description(const Property* property) const {
  return get_property_data()->get_description(this, property);
}

const char* PropertyDS::get_property_description(const char* name) const {
  return get_property_data()->get_description(this, name);
}

bool PropertyDS::is_read_only(const Property* property) const {
  // The type is a set of flag bits; masking one of them keeps the answer independent of the
  // others.
  return (get_property_type(property) & Prop_ReadOnly) != 0;
}

bool PropertyDS::is_read_only(const char* name) const {
  return (get_property_type(name) & Prop_ReadOnly) != 0;
}

bool PropertyDS::is_hidden(const Property* property) const {
  return (get_property_type(property) & Prop_Hidden) != 0;
}

bool PropertyDS::is_hidden(const char* name) const {
  return (get_property_type(name) & Prop_Hidden) != 0;
}

void PropertyDS::on_changed(const Property*) {}

void PropertyDS::on_change_before(const Property*) {}

// Despite the name this is a setter: it changes the status of the properties, not their values.
void PropertyDS::get_property_state(unsigned char bit, bool on) {
  std::vector<Property*> list;
  get_property_array(list);
  for (Property* property : list) property->setStatus(bit, on);
}

}  // namespace Obj
