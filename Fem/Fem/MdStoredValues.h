#pragma once

// Readers of single stored values of the molecular-dynamics objects: each answers false, and
// leaves its target as it is, when the attribute is missing or of another type.

#include <limits>
#include <string>

#include "ApplicationDPImporter.h"
#include "Hdf5Attribute.h"
#include "Hdf5Group.h"

namespace Md::stored {

/// A 64-bit, unsigned 32-bit or 32-bit integer, or a double (truncated toward zero). A double
/// that no long holds (NaN, an infinity, or beyond the range) reads as the least long, which no
/// caller takes: the callers then refuse it as any other value out of their range.
inline bool integer(const Hdf5Group* group, const char* name, long& out) {
  const Hdf5Attribute* attribute = group ? group->getAttribute(name) : nullptr;
  if (!attribute) return false;
  const auto& value = attribute->getVariant();
  if (Obj::ApplicationDPImporter::storedLong(value, out)) return true;
  if (!value.getPointerToValue<double>()) return false;
  out = std::numeric_limits<long>::min();
  return true;
}

inline bool number(const Hdf5Group* group, const char* name, double& out) {
  const Hdf5Attribute* attribute = group ? group->getAttribute(name) : nullptr;
  const double* v = attribute ? attribute->getVariant().getPointerToValue<double>() : nullptr;
  if (!v) return false;
  out = *v;
  return true;
}

inline bool text(const Hdf5Group* group, const char* name, std::string& out) {
  const Hdf5Attribute* attribute = group ? group->getAttribute(name) : nullptr;
  const std::string* v = attribute ? attribute->getVariant().getPointerToValue<std::string>() : nullptr;
  if (!v) return false;
  out = *v;
  return true;
}

/// Into a property with `set_value_no_event`, when the stored value reads.
template <class Property>
bool integerInto(const Hdf5Group* group, const char* name, Property& property) {
  long value = 0;
  if (!integer(group, name, value)) return false;
  property.set_value_no_event(value);
  return true;
}

template <class Property>
bool numberInto(const Hdf5Group* group, const char* name, Property& property) {
  double value = 0.0;
  if (!number(group, name, value)) return false;
  property.set_value_no_event(value);
  return true;
}

}  // namespace Md::stored
