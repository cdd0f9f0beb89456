// The readers of stored attributes into the list, enumeration, decimal-vector,
// boundary-condition, colour and graphics-material properties: lenient like every attribute
// reader, and an attribute of a type that does not fit leaves the property as it was (the
// enumerations take the id 0).

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Hdf5Attribute.h"
#include "Hdf5Group.h"
#include "PropertyAdvEnum.h"
#include "PropertyArray.h"
#include "PropertyBCQuantity.h"
#include "PropertyColor.h"
#include "PropertyDecimalVector.h"
#include "PropertyGfxMaterial.h"

namespace Obj {

namespace {

const Hdf5Value* attributeValue(const Hdf5Group* group, const std::string& name) {
  const Hdf5Attribute* attribute = group->getAttribute(name);
  return attribute ? &attribute->getVariant() : nullptr;
}

bool readChoice(const Hdf5Group* group, const std::string& name, PropertyAdvEnumBase& property, bool notify) {
  if (!group) return false;
  const Hdf5Value* value = attributeValue(group, name);
  if (!value) return false;
  const unsigned int* stored = value->getPointerToValue<unsigned int>();
  const unsigned int id = stored ? *stored : 0u;
  if (notify) {
    property.set_valueId(id);
  } else {
    property.set_valueId_no_event(id);
  }
  return true;
}

template <typename T, class List>
bool readList(const Hdf5Group* group, const std::string& name, List& property, bool notify) {
  if (!group) return false;
  const Hdf5Value* value = attributeValue(group, name);
  const auto* stored = value ? value->getPointerToValue<std::vector<T>>() : nullptr;
  // An empty stored list is a list the user emptied: it comes back empty, not as the owner's default.
  if (!stored) return false;
  if (notify) {
    property.set_values(*stored);
  } else {
    property.set_values_no_event(*stored);
  }
  return true;
}

/// An integer of any of the stored integer types, as an unsigned 32-bit value.
bool storedKind(const Hdf5Value& value, unsigned int& out) {
  if (const unsigned int* v = value.getPointerToValue<unsigned int>()) {
    out = *v;
  } else if (const int* v = value.getPointerToValue<int>()) {
    out = static_cast<unsigned int>(*v);
  } else if (const long* v = value.getPointerToValue<long>()) {
    out = static_cast<unsigned int>(static_cast<unsigned long>(*v) & 0xFFFFFFFFul);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyAdvEnum& property, bool notify) {
  return readChoice(group, name, property, notify);
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyAdvEnum2& property, bool notify) {
  return readChoice(group, name, property, notify);
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyIntegerArray& property, bool notify) {
  return readList<int>(group, name, property, notify);
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyDecimalArray& property, bool notify) {
  return readList<double>(group, name, property, notify);
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyDecimalVector& property, bool notify) {
  Viraz::Vector3<double> value;
  if (!resumeAttribute(group, name, value)) return false;
  if (notify) {
    property.set_value(value.x, value.y, value.z);
  } else {
    property.set_value_no_event(value.x, value.y, value.z);
  }
  return true;
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& valueName,
                                            const std::string& kindName, PropertyBCQuantity& property,
                                            bool notify) {
  if (!group) return false;
  const Hdf5Value* value = attributeValue(group, valueName);
  const Hdf5Value* kind = attributeValue(group, kindName);
  if (!value || !kind) return false;
  // A load-value kind of 0 and a made-up value would leave the condition in no valid state:
  // an attribute of another type restores nothing.
  const double* number = value->getPointerToValue<double>();
  unsigned int loadKind = 0;
  if (!number || !storedKind(*kind, loadKind)) return false;
  // So would a kind that is none of the three: the conditions check such a value as if it were
  // free and still impose it in their tables.
  if (loadKind != kvGph::Constant && loadKind != kvGph::Tabular && loadKind != kvGph::Free) {
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: the load-value kind %u of \"%s\" in %s is none of Constant (1), Tabular (2) and Free (4): "
        "the stored value is not restored.\n",
        loadKind, valueName.c_str(), group->getName().c_str());
    return false;
  }
  if (notify) {
    property.setBCData(loadKind, *number);
  } else {
    property.setBCData_NoEvent(loadKind, *number);
  }
  return true;
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyColor& property, bool notify) {
  if (!group) return false;
  const Hdf5Value* value = attributeValue(group, name);
  unsigned int packed = 0;
  if (!value || !storedKind(*value, packed)) return false;
  if (notify) {
    property.set_value(packed);
  } else {
    Color color;
    color.setPackedValue(packed);
    property.set_value_no_event(color);
  }
  return true;
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyGfxMaterial& property, bool notify) {
  if (!group) return false;
  const Hdf5Value* value = attributeValue(group, name);
  const auto* stored = value ? value->getPointerToValue<std::vector<double>>() : nullptr;
  GfxMaterial material;
  if (!stored || !PropertyGfxMaterial::from_stored_values(*stored, material)) return false;
  if (notify) {
    property.set_value(material);
  } else {
    property.set_value_no_event(material);
  }
  return true;
}

}  // namespace Obj
