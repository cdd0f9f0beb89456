#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "MatBaseClass.h"
#include "MatTypes.h"

namespace matApp {

class Property;
class PropertyContainer;

/// The registration type bits of a property table row.
enum PropertyType : short {
  Prop_None = 0,
  Prop_ReadOnly = 1,
  Prop_Hidden = 4,
  Prop_Unit = 32,
  Prop_Suppression = 64
};

/// The static table of the values of one container class. Rows hold borrowed names and the
/// property's byte distance from the start of its container; lookups walk up the parent tables.
class PropertyData {
 public:
  struct PropertySpec {
    const char* Name;
    const char* Tooltip;
    short Offset;
    short Type;
    kvMat::MatPropertyType MatPropType;
  };
  // The container against which offsets are taken: a derived class's `this` converts to its
  // container part, so the rows fit whichever base comes first.
  using OffsetBase = const PropertyContainer*;

  void addProperty(OffsetBase base, const char* name, const char* tooltip, Property* property,
                   kvMat::MatPropertyType kind, PropertyType type = Prop_None);
  void addProperty(OffsetBase base, const char* name, Property* property,
                   kvMat::MatPropertyType kind, PropertyType type = Prop_None);

  const PropertySpec* findProperty(OffsetBase base, const char* name) const;
  const PropertySpec* findProperty(OffsetBase base, const Property* property) const;
  const char* getName(OffsetBase base, const Property* property) const;
  short getType(OffsetBase base, const Property* property) const;
  short getType(OffsetBase base, const char* name) const;
  const char* getTooltip(OffsetBase base, const Property* property) const;
  const char* getTooltip(OffsetBase base, const char* name) const;
  Property* getPropertyByName(OffsetBase base, const char* name) const;
  void getPropertyList(OffsetBase base, std::vector<Property*>& list) const;
  void getPropertyMap(OffsetBase base, std::map<std::string, Property*>& map) const;

  std::vector<PropertySpec> propertyData;
  const PropertyData* parentPropertyData = nullptr;
};

/// An object whose typed values are data members described by a static table of its class.
class PropertyContainer : public matBase::Persistence {
 public:
  PropertyContainer();
  PropertyContainer(const PropertyContainer&) = delete;
  PropertyContainer& operator=(const PropertyContainer&) = delete;
  ~PropertyContainer() override;

  matBase::Type getTypeId() const override;
  std::size_t getMemSize() const override;
  virtual Property* getPropertyByName(const char* name) const;
  virtual const char* getPropertyName(const Property* property) const;
  virtual void getPropertyMap(std::map<std::string, Property*>& map) const;
  virtual void getPropertyList(std::vector<Property*>& list) const;
  virtual short getPropertyType(const Property* property) const;
  virtual short getPropertyType(const char* name) const;
  virtual const char* getPropertyTooltip(const Property* property) const;
  virtual const char* getPropertyTooltip(const char* name) const;
  // Dynamic properties are not supported.
  virtual Property* addDynamicProperty(const char*, const char*, const char*, const char*, short,
                                       bool, bool) {
    return nullptr;
  }
  virtual bool removeDynamicProperty(const char*) { return false; }
  virtual std::vector<std::string> getDynamicPropertyNames() const { return {}; }
  virtual Property* getDynamicPropertyByName(const char*) const { return nullptr; }
  virtual void addDynamicProperties(const PropertyContainer*) {}
  virtual void onChanged(const Property*) {}
  virtual void onBeforeChange(const Property*) {}
  virtual const PropertyData& getPropertyData() const;

  bool isReadOnly(const Property* property) const { return getPropertyType(property) & Prop_ReadOnly; }
  bool isReadOnly(const char* name) const { return getPropertyType(name) & Prop_ReadOnly; }
  bool isHidden(const Property* property) const { return getPropertyType(property) & Prop_Hidden; }
  bool isHidden(const char* name) const { return getPropertyType(name) & Prop_Hidden; }
  bool isUnit(const Property* property) const { return getPropertyType(property) & Prop_Unit; }
  bool isUnit(const char* name) const { return getPropertyType(name) & Prop_Unit; }
  bool isSuppression(const Property* property) const {
    return getPropertyType(property) & Prop_Suppression;
  }
  bool isSuppression(const char* name) const { return getPropertyType(name) & Prop_Suppression; }

  /// Sets or clears one status bit on every property; a bit above 31 throws std::out_of_range
  /// when there is any property.
  void setPropertyStatus(unsigned char bit, bool value);

  static matBase::Type getClassTypeId();
  static void init();
  static void* create();
  static const PropertyData* getPropertyDataPtr() { return &propertyData2; }

 private:
  static matBase::Type classTypeId;
  static PropertyData propertyData2;
};

}  // namespace matApp
