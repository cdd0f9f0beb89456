#pragma once

// One value read from an HDF5 attribute: empty, or exactly one of the twenty value types that
// the typed readers produce (nine numeric element types and std::string, each single or as a
// std::vector). This library stores attribute values in it; the application's type-erased
// variant is built from it where the application needs one (getType() and
// getPointerToValueAsVoid() give all that such a conversion needs).

#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

class Hdf5Value
{
public:
  typedef std::variant<std::monostate, char, unsigned char, short, unsigned short, int,
                       unsigned int, long, float, double, std::string, std::vector<char>,
                       std::vector<unsigned char>, std::vector<short>,
                       std::vector<unsigned short>, std::vector<int>, std::vector<unsigned int>,
                       std::vector<long>, std::vector<float>, std::vector<double>,
                       std::vector<std::string>>
    Storage;

  Hdf5Value() = default;

  // The copy is built in place from the held value. The standard library's own variant copy,
  // when copying the held value throws (a string or vector without memory), destroys its
  // half-made storage through the table entry of an index past the table (GCC 12 takes a
  // variant of these types as never empty), which calls whatever pointer lies there; built in
  // place, a throwing copy leaves nothing to destroy.
  Hdf5Value(const Hdf5Value& other) : mValue(copyOf(other.mValue)) {}
  Hdf5Value(Hdf5Value&&) noexcept = default;
  Hdf5Value& operator=(const Hdf5Value&) = default;
  Hdf5Value& operator=(Hdf5Value&&) noexcept = default;

  // Holds a copy of value as exactly the type T (one of the twenty).
  template <typename T>
  explicit Hdf5Value(const T& value) : mValue(std::in_place_type<T>, value)
  {
  }

  bool isValid() const { return mValue.index() != 0; }

  // The type of the held value; typeid(void) when empty.
  const std::type_info& getType() const;

  // The held value, or null when empty (or when it is not a T).
  const void* getPointerToValueAsVoid() const;
  template <typename T>
  const T* getPointerToValue() const
  {
    return std::get_if<T>(&mValue);
  }

  void swap(Hdf5Value& other) { mValue.swap(other.mValue); }

  // The XML text of the value (numbers in the C locale, lists separated as the list
  // conversions do); an empty value gives "" and sets *error.
  std::string toXmlString(bool* error = nullptr) const;

  bool operator==(const Hdf5Value& other) const { return mValue == other.mValue; }
  bool operator!=(const Hdf5Value& other) const { return !(*this == other); }

private:
  static Storage copyOf(const Storage& value)
  {
    return std::visit(
      [](const auto& held) { return Storage(std::in_place_type<std::decay_t<decltype(held)>>, held); },
      value);
  }

  Storage mValue;
};
