#pragma once

#include <list>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/dynamic_bitset.hpp>

#include "Color.h"
#include "Property.h"

namespace Viraz {
class FileReader;
class FileWriter;
}  // namespace Viraz

namespace Obj {

/// What the vector-based lists share: the held elements, the whole-list setters (notified and
/// silent), the one-element setter and the silent resize. Not registered itself.
template <class T>
class PropertyArrayOf : public PropertyLists {
 public:
  /// Notified; the list becomes a copy of `values`.
  void set_values(const std::vector<T>& values) {
    setNotified([&] { _values = values; });
  }
  /// Notified; the list becomes exactly this one element.
  void set_value(const T& value) {
    setNotified([&] { _values.assign(1, value); });
  }
  /// Silent resize: new elements take the element default, surplus ones are dropped from the
  /// end. std::length_error for a negative count, the list unchanged.
  void set_size(int count) override {
    if (count < 0) throw std::length_error("a list cannot have a negative size");
    _values.resize(static_cast<std::size_t>(count));
  }
  int get_size() const override { return static_cast<int>(_values.size()); }
  const std::vector<T>& get_values() const { return _values; }

 protected:
  void store_silently(const std::vector<T>& values) { _values = values; }
  std::vector<T> _values;
};

/// A list of signed 32-bit integers.
class PropertyIntegerArray : public PropertyArrayOf<int> {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyIntegerArray();
  ~PropertyIntegerArray() override;
  PropertyIntegerArray(const PropertyIntegerArray&) = default;
  PropertyIntegerArray& operator=(const PropertyIntegerArray&) = default;

  void set_values_no_event(const std::vector<int>& values) { store_silently(values); }

  std::uint32_t get_memory_usage() const override;
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;
};

/// A list of signed 64-bit integers.
class PropertyLongArray : public PropertyArrayOf<long> {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyLongArray();
  ~PropertyLongArray() override;
  PropertyLongArray(const PropertyLongArray&) = default;
  PropertyLongArray& operator=(const PropertyLongArray&) = default;

  void set_values_no_event(const std::vector<long>& values) { store_silently(values); }

  std::uint32_t get_memory_usage() const override;
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;
};

/// A list of doubles.
class PropertyDecimalArray : public PropertyArrayOf<double> {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyDecimalArray();
  ~PropertyDecimalArray() override;
  PropertyDecimalArray(const PropertyDecimalArray&) = default;
  PropertyDecimalArray& operator=(const PropertyDecimalArray&) = default;

  void set_values_no_event(const std::vector<double>& values) { store_silently(values); }

  std::uint32_t get_memory_usage() const override;
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;
  /// The plain-file forms write and read nothing: the owner stores the list.
  using Property::load_from_file;
  using Property::save_to_file;
  virtual void save_to_file(Viraz::FileWriter& writer) const;
  virtual void load_from_file(Viraz::FileReader& reader);
};

/// A list of texts.
class PropertyStringArray : public PropertyArrayOf<std::string> {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyStringArray();
  ~PropertyStringArray() override;
  PropertyStringArray(const PropertyStringArray&) = default;
  PropertyStringArray& operator=(const PropertyStringArray&) = default;

  using PropertyArrayOf<std::string>::set_values;
  /// Notified; the list takes the count of `values` and their texts in order.
  void set_values(const std::list<std::string>& values);
  void set_values_NoEvent(const std::vector<std::string>& values) { store_silently(values); }

  /// The byte lengths of the texts added up.
  std::uint32_t get_memory_usage() const override;
  const char* get_editor_name() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;
};

/// A list of flags held as a bit set (the bits beyond the count stay clear).
class PropertyBooleanArray : public PropertyLists {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyBooleanArray();
  ~PropertyBooleanArray() override;
  PropertyBooleanArray(const PropertyBooleanArray&) = default;
  PropertyBooleanArray& operator=(const PropertyBooleanArray&) = default;

  void set_values(const boost::dynamic_bitset<>& values);
  /// Notified; sets or clears one bit. std::out_of_range for an index at or above the count,
  /// before anything is announced.
  void set_one_value(int index, bool on);
  /// Notified; exactly one bit holding the flag remains.
  void set_value(bool on);
  const boost::dynamic_bitset<>& get_values() const { return _values; }

  void set_size(int count) override;
  int get_size() const override { return static_cast<int>(_values.size()); }

  /// The bit count.
  std::uint32_t get_memory_usage() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  boost::dynamic_bitset<> _values;
};

/// A list of colours.
class PropertyColorArray : public PropertyArrayOf<Color> {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyColorArray();
  ~PropertyColorArray() override;
  PropertyColorArray(const PropertyColorArray&) = default;
  PropertyColorArray& operator=(const PropertyColorArray&) = default;

  std::uint32_t get_memory_usage() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;
  /// The plain-file forms write and read nothing: the owner stores the list.
  using Property::load_from_file;
  using Property::save_to_file;
  virtual void save_to_file(Viraz::FileWriter& writer) const;
  virtual void load_from_file(Viraz::FileReader& reader);
};

/// An ordered set of signed 64-bit integers (ascending, no repeats).
class PropertyIntegerSet : public Property {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyIntegerSet();
  ~PropertyIntegerSet() override;
  PropertyIntegerSet(const PropertyIntegerSet&) = default;
  PropertyIntegerSet& operator=(const PropertyIntegerSet&) = default;

  void set_values(const std::set<long>& values);
  /// Notified; exactly the one given element remains.
  void set_value(long value);
  const std::set<long>& get_values() const { return _values; }

  std::uint32_t get_memory_usage() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  std::set<long> _values;
};

}  // namespace Obj
