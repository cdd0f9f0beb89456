#include "PropertyContainer.h"

#include <cstdint>
#include <cstring>

#include "Property.h"

namespace matApp {

namespace {

// The property's distance from the container, or -1 outside 0 to 32767 bytes.
long offsetOf(PropertyData::OffsetBase base, const Property* property) {
  auto b = reinterpret_cast<std::uintptr_t>(static_cast<const void*>(base));
  auto p = reinterpret_cast<std::uintptr_t>(static_cast<const void*>(property));
  if (p < b || p - b > 32767) return -1;
  return static_cast<long>(p - b);
}

Property* atOffset(PropertyData::OffsetBase base, short offset) {
  if (offset < 0) return nullptr;
  return reinterpret_cast<Property*>(
      const_cast<char*>(reinterpret_cast<const char*>(base)) + offset);
}

}  // namespace

void PropertyData::addProperty(OffsetBase base, const char* name, const char* tooltip,
                               Property* property, kvMat::MatPropertyType kind,
                               PropertyType type) {
  for (const PropertySpec& spec : propertyData) {
    if (std::strcmp(spec.Name, name) == 0 && spec.MatPropType == kind && spec.Type == type) return;
  }
  long offset = offsetOf(base, property);
  propertyData.push_back({name, tooltip, static_cast<short>(offset), static_cast<short>(type), kind});
}

void PropertyData::addProperty(OffsetBase base, const char* name, Property* property,
                               kvMat::MatPropertyType kind, PropertyType type) {
  addProperty(base, name, nullptr, property, kind, type);
}

const PropertyData::PropertySpec* PropertyData::findProperty(OffsetBase, const char* name) const {
  for (const PropertyData* table = this; table; table = table->parentPropertyData) {
    for (const PropertySpec& spec : table->propertyData)
      if (std::strcmp(spec.Name, name) == 0) return &spec;
  }
  return nullptr;
}

const PropertyData::PropertySpec* PropertyData::findProperty(OffsetBase base,
                                                             const Property* property) const {
  long offset = offsetOf(base, property);
  if (offset < 0) return nullptr;
  for (const PropertyData* table = this; table; table = table->parentPropertyData) {
    for (const PropertySpec& spec : table->propertyData)
      if (spec.Offset == offset) return &spec;
  }
  return nullptr;
}

const char* PropertyData::getName(OffsetBase base, const Property* property) const {
  const PropertySpec* spec = findProperty(base, property);
  return spec ? spec->Name : nullptr;
}

short PropertyData::getType(OffsetBase base, const Property* property) const {
  const PropertySpec* spec = findProperty(base, property);
  return spec ? spec->Type : 0;
}

short PropertyData::getType(OffsetBase base, const char* name) const {
  const PropertySpec* spec = findProperty(base, name);
  return spec ? spec->Type : 0;
}

const char* PropertyData::getTooltip(OffsetBase base, const Property* property) const {
  const PropertySpec* spec = findProperty(base, property);
  return spec ? spec->Tooltip : nullptr;
}

const char* PropertyData::getTooltip(OffsetBase base, const char* name) const {
  const PropertySpec* spec = findProperty(base, name);
  return spec ? spec->Tooltip : nullptr;
}

Property* PropertyData::getPropertyByName(OffsetBase base, const char* name) const {
  const PropertySpec* spec = findProperty(base, name);
  return spec ? atOffset(base, spec->Offset) : nullptr;
}

void PropertyData::getPropertyList(OffsetBase base, std::vector<Property*>& list) const {
  for (const PropertyData* table = this; table; table = table->parentPropertyData) {
    for (const PropertySpec& spec : table->propertyData)
      if (Property* p = atOffset(base, spec.Offset)) list.push_back(p);
  }
}

void PropertyData::getPropertyMap(OffsetBase base, std::map<std::string, Property*>& map) const {
  for (const PropertyData* table = this; table; table = table->parentPropertyData) {
    for (const PropertySpec& spec : table->propertyData)
      if (Property* p = atOffset(base, spec.Offset)) map[spec.Name] = p;
  }
}

matBase::Type PropertyContainer::classTypeId = matBase::Type::badType();
PropertyData PropertyContainer::propertyData2;

PropertyContainer::PropertyContainer() { propertyData2.parentPropertyData = nullptr; }
PropertyContainer::~PropertyContainer() = default;

matBase::Type PropertyContainer::getTypeId() const { return classTypeId; }
matBase::Type PropertyContainer::getClassTypeId() { return classTypeId; }
void* PropertyContainer::create() { return new PropertyContainer; }

void PropertyContainer::init() {
  initSubclass(classTypeId, "matApp::PropertyContainer", "matBase::Persistence",
               &PropertyContainer::create);
}

const PropertyData& PropertyContainer::getPropertyData() const { return propertyData2; }

std::size_t PropertyContainer::getMemSize() const {
  std::map<std::string, Property*> map;
  getPropertyMap(map);
  std::size_t size = 0;
  for (const auto& entry : map) size += entry.second->getMemSize();
  return size;
}

Property* PropertyContainer::getPropertyByName(const char* name) const {
  return getPropertyData().getPropertyByName(this, name);
}
const char* PropertyContainer::getPropertyName(const Property* property) const {
  return getPropertyData().getName(this, property);
}
void PropertyContainer::getPropertyMap(std::map<std::string, Property*>& map) const {
  getPropertyData().getPropertyMap(this, map);
}
void PropertyContainer::getPropertyList(std::vector<Property*>& list) const {
  getPropertyData().getPropertyList(this, list);
}
short PropertyContainer::getPropertyType(const Property* property) const {
  return getPropertyData().getType(this, property);
}
short PropertyContainer::getPropertyType(const char* name) const {
  return getPropertyData().getType(this, name);
}
const char* PropertyContainer::getPropertyTooltip(const Property* property) const {
  return getPropertyData().getTooltip(this, property);
}
const char* PropertyContainer::getPropertyTooltip(const char* name) const {
  return getPropertyData().getTooltip(this, name);
}

void PropertyContainer::setPropertyStatus(unsigned char bit, bool value) {
  std::vector<Property*> list;
  getPropertyList(list);
  if (list.empty()) return;
  for (Property* p : list) p->StatusBits.set(bit, value);  // throws std::out_of_range above 31
}

}  // namespace matApp
