#pragma once

// A type-erased value: one object that holds a single value of any kind the variant factory
// knows (numbers, strings, their vectors, enumerations, colours, locations, file names, dates,
// lists of file names and whole dynamic-object trees). The variant owns a private copy of its
// value, copies it when it is copied, and turns it into XML or display text and back.
//
//   DataVariant value(5);
//   const int* p = dv_cast<int>(value);                       // 5
//   long l = dv_cast_with_verification<long>(value, 7L);      // 7, the mismatch is reported
//   value.fromXmlString("double", "2.5");                     // now holds a double
//
// Value kinds are the classes derived from DataValueWrapper; the variant holds one and forwards
// to it. Wrappers are made by the variant factory, found through Service<DataVariantFactory>.

#include "EnumWrapper.h"

#include <exception>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

class DataValueWrapper;
class DateTime;
class DynamicObject;
class Filename;

namespace VariantDetail
{
// Reports an internal condition found false (the soft-check report of the application library).
void reportVerification(const char* expression, const char* file, unsigned int line,
                        const char* message);

// The type whose run-time name keys a typed construction: classes derived from the file-name,
// date or dynamic-object interfaces travel as that interface, everything else as itself.
template <typename T>
struct VariantKey
{
  typedef std::conditional_t<
    std::is_base_of_v<Filename, T>, Filename,
    std::conditional_t<std::is_base_of_v<DateTime, T>, DateTime,
                       std::conditional_t<std::is_base_of_v<DynamicObject, T>, DynamicObject, T>>>
    type;
};
} // namespace VariantDetail

class DataVariant
{
public:
  enum StatusEnum
  {
    STATUS_OK = 0,
    STATUS_FAILED = 1,
    STATUS_UNSUPPORTED = 2
  };
  typedef EnumWrapper<StatusEnum> Status;

  // Thrown by a value kind for an operation it does not support (comparison of dynamic objects).
  class UnsupportedOperation : public std::exception
  {
  public:
    explicit UnsupportedOperation(std::string message) : mMessage(std::move(message)) {}
    const char* what() const noexcept override { return mMessage.c_str(); }

  private:
    std::string mMessage;
  };

  // An empty variant.
  DataVariant();

  // A copy of the value, of the kind the factory registers for T's run-time type name. A T the
  // factory does not know gives an empty variant (and a report).
  template <typename T, typename = std::enable_if_t<!std::is_same_v<std::decay_t<T>, DataVariant>>>
  DataVariant(const T& value) : mpValue(nullptr)
  {
    typedef typename VariantDetail::VariantKey<T>::type Key;
    const Key& key = value;
    mpValue = createWrapper(&key, typeid(Key).name(), true);
  }

  // A value of the kind named by type (a readable name such as "int" or a run-time type name),
  // copied from value, or a fresh value of that kind when value is null. strict reports an
  // unknown name.
  DataVariant(const std::string& type, const void* value, bool strict);

  DataVariant(const DataVariant& other);
  DataVariant(DataVariant&& other) noexcept;
  ~DataVariant();

  DataVariant& operator=(const DataVariant& other);
  DataVariant& operator=(DataVariant&& other) noexcept;

  // Exchanges the two values; nothing is copied or allocated.
  void swap(DataVariant& other);

  bool isValid() const;
  // The held value's type, or that of void when empty.
  const std::type_info& getType() const;
  // The readable type name ("int", "vector<double>", "Filename"), or "void" when empty.
  std::string getTypeName() const;
  // The held value, or null when empty; valid until the value is replaced or the variant dies.
  void* getPointerToValueAsVoid() const;

  // Two empty variants are equal, an empty and a non-empty one are not; values of different
  // types are unequal. Throws UnsupportedOperation for a kind without comparison.
  bool operator==(const DataVariant& other) const;
  bool operator!=(const DataVariant& other) const { return !(*this == other); }

  // The value as text; an empty variant gives "" with STATUS_OK. status may be null.
  std::string toXmlString(Status* status = nullptr) const;
  std::string toDisplayString(Status* status = nullptr) const;

  // Replaces the value by one of the named type read from the text. On failure (an unknown type
  // name: STATUS_UNSUPPORTED; text that does not read: STATUS_FAILED) the value is unchanged.
  Status fromXmlString(const std::string& type, const std::string& text);
  Status fromDisplayString(const std::string& type, const std::string& text);

  // A new wrapper from the factory, owned by the caller, or null for an unknown type name.
  DataValueWrapper* createWrapper(const void* value, const char* type, bool strict) const;

  // The empty variant that lookups hand out when they find nothing. It stays empty whatever is
  // done to it: assigning to it, swapping with it or reading text into it changes nothing and
  // is reported, so a caller can never fill the result of someone else's failed lookup.
  static DataVariant& emptyResult();

private:
  bool isLockedEmpty() const;
  Status fromText(const std::string& type, const std::string& text, bool display);

  DataValueWrapper* mpValue;
};

// A pointer to the held value when the variant holds exactly a T, otherwise null. There is no
// conversion: a variant holding an int gives null for long.
template <typename T>
T* dv_cast(DataVariant& variant)
{
  if (!variant.isValid() || variant.getType() != typeid(T))
  {
    return nullptr;
  }
  return static_cast<T*>(variant.getPointerToValueAsVoid());
}

template <typename T>
const T* dv_cast(const DataVariant& variant)
{
  if (!variant.isValid() || variant.getType() != typeid(T))
  {
    return nullptr;
  }
  return static_cast<const T*>(variant.getPointerToValueAsVoid());
}

template <typename T>
T* dv_cast(DataVariant* variant)
{
  return variant == nullptr ? nullptr : dv_cast<T>(*variant);
}

template <typename T>
const T* dv_cast(const DataVariant* variant)
{
  return variant == nullptr ? nullptr : dv_cast<T>(*variant);
}

// A copy of the held value when the variant holds exactly a T; otherwise the mismatch is
// reported and defaultValue comes back. Nothing is thrown.
template <typename T>
T dv_cast_with_verification(const DataVariant& variant, const T& defaultValue)
{
  const T* value = dv_cast<T>(variant);
  if (value == nullptr)
  {
    const std::string message =
      "Invalid dv_cast when provided variant is of type " + variant.getTypeName();
    VariantDetail::reportVerification("false", "PersistData/PlugInUtilities/Interfaces/DataVariant",
                                      753, message.c_str());
    return defaultValue;
  }
  return *value;
}
