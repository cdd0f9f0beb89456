// The lenient readers of stored attributes: each takes the stored types that the writers
// produce, converts between integer types and answers a missing attribute, or one of another
// type, in a fixed way per target.

#include <algorithm>
#include <cmath>
#include <limits>

#include "ApplicationDPImporter.h"
#include "Hdf5Attribute.h"
#include "Hdf5Group.h"
#include "PropertyBoolean.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyString.h"
#include "PropertyVector.h"

namespace Obj {

namespace {

/// The stored value of the attribute, or null when the attribute is missing.
const Hdf5Value* storedValue(const Hdf5Group* group, const std::string& name) {
  // The group is dereferenced without a check, so each caller has to test it for null first. The
  // result points into the attribute and nothing is copied.
  const Hdf5Attribute* attribute = group->getAttribute(name);
  return attribute ? &attribute->getVariant() : nullptr;
}

/// long, unsigned int or int, as an unsigned 32-bit value.
bool asUInt(const Hdf5Value& value, unsigned int& out) {
  if (const long* v = value.getPointerToValue<long>()) {
    // Keeps the low 32 bits, so a long outside the range wraps instead of being refused: -1 gives
    // 4294967295 and 4294967298 gives 2.
    out = static_cast<unsigned int>(static_cast<unsigned long>(*v) & 0xFFFFFFFFul);
  } else if (const unsigned int* v = value.getPointerToValue<unsigned int>()) {
    out = *v;
  } else if (const int* v = value.getPointerToValue<int>()) {
    // A negative int wraps modulo 2^32, so a stored -1 gives 4294967295, the same result as a long
    // of -1.
    out = static_cast<unsigned int>(*v);
  } else {
    // A double is refused here although storedLong takes one. out keeps its old value, so callers
    // must set the fallback themselves.
    return false;
  }
  return true;
}

/// Exactly `count` doubles.
const std::vector<double>* doublesOf(const Hdf5Value& value, std::size_t count) {
  const auto* values = value.getPointerToValue<std::vector<double>>();
  // The count has to match exactly: a longer vector is refused as well, so callers may index up to
  // count - 1 without further checks.
  return values && values->size() == count ? values : nullptr;
}

// Shared reader for vectors whose element type must match T exactly; a stored vector of int is not
// converted for a target of unsigned int. The two flags set only the return value for a missing
// attribute and for one of another type. In both cases out ends up empty, while a null group
// leaves it as it was.
template <typename T>
bool copyVector(const Hdf5Group* group, const std::string& name, std::vector<T>& out,
                bool missingResult, bool otherTypeResult) {
  if (!group) return false;
  // Cleared before the lookup, so that no elements from an earlier read survive when the attribute
  // is missing or has another type.
  out.clear();
  const Hdf5Value* value = storedValue(group, name);
  if (!value) return missingResult;
  const auto* stored = value->getPointerToValue<std::vector<T>>();
  if (!stored) return otherTypeResult;
  out = *stored;
  return true;
}

}  // namespace

// Returns false and leaves out alone when the stored type is none of the four or a double lies
// outside the range of long. Unlike asUInt it keeps the sign, so an int of -1 stays -1.
bool ApplicationDPImporter::storedLong(const Hdf5Value& value, long& out) {
  if (const long* v = value.getPointerToValue<long>()) {
    out = *v;
  } else if (const unsigned int* v = value.getPointerToValue<unsigned int>()) {
    out = static_cast<long>(*v);
  } else if (const int* v = value.getPointerToValue<int>()) {
    out = *v;
  } else if (const double* v = value.getPointerToValue<double>()) {
    // -2^63 and 2^63 are exact doubles; the comparisons are false for a NaN.
    if (!(*v >= -0x1p63 && *v < 0x1p63)) return false;
    // The cast drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. The range test
    // has to come first, because converting a double that does not fit is undefined behaviour.
    out = static_cast<long>(*v);
  } else {
    return false;
  }
  return true;
}

// Returns the value directly, so a stored 0 cannot be told from a null group, a missing attribute
// or a type that asUInt refuses.
unsigned int ApplicationDPImporter::resumeUInt(const Hdf5Group* group, const std::string& name) {
  unsigned int result = 0;
  const Hdf5Value* value = group ? storedValue(group, name) : nullptr;
  if (value && asUInt(*value, result)) return result;
  return 0;
}

// Same fallback to 0 as resumeUInt, but negative numbers keep their sign and doubles are accepted,
// because the conversion goes through storedLong.
long ApplicationDPImporter::resumeLong(const Hdf5Group* group, const std::string& name) {
  long result = 0;
  const Hdf5Value* value = group ? storedValue(group, name) : nullptr;
  if (value && storedLong(*value, result)) return result;
  return 0;
}

// Returns false only for a null group. A missing or unreadable attribute still writes index 0 to
// the property and counts as read, so the result does not tell whether the attribute was there.
bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyEnumType& property, bool emit) {
  if (!group) return false;
  unsigned int index = 0;
  const Hdf5Value* value = storedValue(group, name);
  if (!value || !asUInt(*value, index)) index = 0;
  if (emit) {
    // The two setters receive the same index; emit only selects between set_value and the variant
    // that raises no event.
    property.set_value(static_cast<long>(index));
  } else {
    property.set_value_no_event(static_cast<long>(index));
  }
  return true;
}

// Follows the enumeration reader in resetting the property to 0 and returning true when nothing
// usable is stored, but converts with storedLong, so a stored double of 7.8 arrives as 7.
bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyInteger& property, bool emit) {
  if (!group) return false;
  long number = 0;
  const Hdf5Value* value = storedValue(group, name);
  if (!value || !storedLong(*value, number)) number = 0;
  if (emit) {
    property.set_value(number);
  } else {
    property.set_value_no_event(number);
  }
  return true;
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            unsigned int& out) {
  if (!group) return false;
  const Hdf5Value* value = storedValue(group, name);
  // A failed conversion leaves out untouched, so the explicit 0 is what keeps a value from before
  // the call from passing as the stored one.
  if (!value || !asUInt(*value, out)) out = 0;
  return true;
}

// With a group given, out is always written: either the converted number or 0. Only a null group
// leaves the caller's value in place.
bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            long& out) {
  if (!group) return false;
  const Hdf5Value* value = storedValue(group, name);
  if (!value || !storedLong(*value, out)) out = 0;
  return true;
}

// Here a missing attribute returns false and leaves the property unchanged, so a default set
// earlier survives. An attribute of another type is treated differently: it overwrites the
// property with an empty string and returns true.
bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyString& property, bool emit) {
  if (!group) return false;
  const Hdf5Value* value = storedValue(group, name);
  if (!value) return false;
  const std::string* text = value->getPointerToValue<std::string>();
  const std::string stored = text ? *text : std::string();
  if (emit) {
    property.set_value(stored);
  } else {
    property.set_value_no_event(stored);
  }
  return true;
}

namespace {

// Common body of the three decimal overloads, which differ only in the property class. Only a
// stored double is taken: an integer attribute holding 5 sets the property to 0.0 and still
// returns true. A missing attribute returns false and leaves the property alone.
template <class DecimalProperty>
bool resumeDecimal(const Hdf5Group* group, const std::string& name, DecimalProperty& property,
                   bool emit) {
  if (!group) return false;
  const Hdf5Value* value = storedValue(group, name);
  if (!value) return false;
  const double* number = value->getPointerToValue<double>();
  const double stored = number ? *number : 0.0;
  if (emit) {
    property.set_value(stored);
  } else {
    property.set_value_no_event(stored);
  }
  return true;
}

}  // namespace

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyFloatScientific& property, bool emit) {
  return resumeDecimal(group, name, property, emit);
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyDecimal& property, bool emit) {
  return resumeDecimal(group, name, property, emit);
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyDecimalRange& property, bool emit) {
  return resumeDecimal(group, name, property, emit);
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            double& out) {
  if (!group) return false;
  const Hdf5Value* value = storedValue(group, name);
  if (!value) return false;
  // With another stored type, out keeps the caller's value although the result is true. A caller
  // should therefore initialise out before the call instead of relying on the result alone.
  if (const double* number = value->getPointerToValue<double>()) out = *number;
  return true;
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            bool& out) {
  if (!group) return false;
  const Hdf5Value* value = storedValue(group, name);
  if (!value) return false;
  const char* flag = value->getPointerToValue<char>();
  // Flags are stored as a char, and only the value 1 means true; 2 or the character '1' gives
  // false. Another stored type gives false too, with a result of true.
  out = flag && *flag == 1;
  return true;
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyBoolean& property, bool emit) {
  if (!group) return false;
  const Hdf5Value* value = storedValue(group, name);
  if (!value) return false;
  const char* flag = value->getPointerToValue<char>();
  // Stricter than the overload for a plain bool: an attribute of another type is reported as not
  // read, and the property keeps its value.
  if (!flag) return false;
  if (emit) {
    property.set_value(*flag == 1);
  } else {
    property.set_value_no_event(*flag == 1);
  }
  return true;
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyVector& property, bool emit) {
  if (!group) return false;
  const Hdf5Value* value = storedValue(group, name);
  // Joins both failures, a missing attribute and one that is not exactly three doubles, into a
  // null pointer, so either one returns false before the property is touched.
  const std::vector<double>* xyz = value ? doublesOf(*value, 3) : nullptr;
  if (!xyz) return false;
  if (emit) {
    property.set_value((*xyz)[0], (*xyz)[1], (*xyz)[2]);
  } else {
    property.set_value_no_event((*xyz)[0], (*xyz)[1], (*xyz)[2]);
  }
  return true;
}

// The emit argument is unnamed because it is not used: this overload sets the flags without an
// event whatever the caller passes.
bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            PropertyVectorBool& property, bool) {
  if (!group) return false;
  const Hdf5Value* value = storedValue(group, name);
  if (!value) return false;
  if (const auto* flags = value->getPointerToValue<std::vector<int>>()) {
    // At least three ints are needed since the next line indexes 0 to 2; further elements are
    // ignored. So {1, 0, 2} sets true, false, false.
    if (flags->size() < 3) return false;
    property.set_value_no_event((*flags)[0] == 1, (*flags)[1] == 1, (*flags)[2] == 1);
    return true;
  }
  if (const auto* bytes = value->getPointerToValue<std::vector<char>>()) {
    // The bytes are handed over whole, without the length check and the comparison with 1 that the
    // int form gets here.
    property.set_value_no_event(*bytes);
    return true;
  }
  // A type that is neither form leaves the property unchanged yet counts as read.
  return true;
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            Viraz::Vector3<double>& out) {
  if (!group) return false;
  const Hdf5Value* value = storedValue(group, name);
  const std::vector<double>* xyz = value ? doublesOf(*value, 3) : nullptr;
  if (!xyz) return false;
  out.Set((*xyz)[0], (*xyz)[1], (*xyz)[2]);
  return true;
}

// The seven doubles are the position in elements 0 to 2 and the quaternion in 3 to 6. out is
// assigned only at the end, so every refusal leaves the caller's placement as it was.
bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            Viraz::SpaceLocation& out) {
  if (!group) return false;
  const Hdf5Value* value = storedValue(group, name);
  const std::vector<double>* v = value ? doublesOf(*value, 7) : nullptr;
  if (!v) return false;
  // A position that is not finite puts the geometry nowhere, and a quaternion without length
  // or with a value that is not finite is no rotation (it would squeeze every point into the
  // position, or make it NaN): such a placement is not taken.
  double largest = 0.0;
  for (std::size_t k = 0; k < 7; ++k) {
    if (!std::isfinite((*v)[k])) return false;
    // Takes the largest magnitude of the quaternion part only. It serves twice: a value of 0
    // reveals a quaternion without length, and otherwise it can be the divisor below.
    if (k >= 3) largest = std::max(largest, std::fabs((*v)[k]));
  }
  if (largest == 0.0) return false;
  // A quaternion whose squares vanish or overflow is scaled first; any other is taken as stored,
  // so that a saved rotation reads back bit for bit.
  double squares = 0.0;
  for (std::size_t k = 3; k < 7; ++k) squares += (*v)[k] * (*v)[k];
  // With four components of 1e-200 the squares underflow to 0, and with 1e200 they overflow to
  // infinity; dividing by the largest turns both into 1, 1, 1, 1. For an ordinary quaternion the
  // scale is 1.0, and dividing by that changes no bit.
  const double scale =
      squares >= std::numeric_limits<double>::min() && std::isfinite(squares) ? 1.0 : largest;
  // The rotation that was written, normalised already, keeps every bit: normalised once more
  // its last bits would move with each save and open.
  Viraz::SpaceRotation rotation;
  rotation.setUnitValue((*v)[3] / scale, (*v)[4] / scale, (*v)[5] / scale, (*v)[6] / scale);
  out = Viraz::SpaceLocation(Viraz::Vector3<double>((*v)[0], (*v)[1], (*v)[2]), rotation);
  return true;
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            std::vector<unsigned int>& out) {
  return copyVector(group, name, out, false, false);
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            std::vector<int>& out) {
  return copyVector(group, name, out, false, false);
}

// Differs from the other vector overloads in one flag: a stored attribute of another type gives an
// empty vector and true, while a missing one gives an empty vector and false.
bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            std::vector<double>& out) {
  return copyVector(group, name, out, false, true);
}

// Does not go through copyVector, because the flags are stored as chars and have to be compared
// with 1 one by one. out is cleared only once the attribute is found, so a missing one leaves the
// old contents; another type gives an empty vector and true.
bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            std::vector<bool>& out) {
  if (!group) return false;
  const Hdf5Value* value = storedValue(group, name);
  if (!value) return false;
  out.clear();
  if (const auto* bytes = value->getPointerToValue<std::vector<char>>()) {
    for (char byte : *bytes) out.push_back(byte == 1);
  }
  return true;
}

bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            std::vector<std::string>& out) {
  return copyVector(group, name, out, false, false);
}

// Unlike the PropertyString overload, this one also returns false for an attribute of another
// type, and out is not emptied in any failing case.
bool ApplicationDPImporter::resumeAttribute(const Hdf5Group* group, const std::string& name,
                                            std::string& out) {
  if (!group) return false;
  const Hdf5Value* value = storedValue(group, name);
  const std::string* text = value ? value->getPointerToValue<std::string>() : nullptr;
  if (!text) return false;
  out = *text;
  return true;
}

}  // namespace Obj
