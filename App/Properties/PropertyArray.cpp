/*
 * Registers the list and set property classes and supplies what the shared vector template leaves
 * to them: memory figures, editor names, copy and paste, and the setters for other containers. A
 * setter that announces its change passes the assignment to setNotified as a lambda, while
 * resizing writes the held collection directly. Copy duplicates the object through its copy
 * constructor, and Paste takes over only the collection.
 */
#include "PropertyArray.h"

// The vector-based lists derive from PropertyArrayOf, which has no type entry, so they name
// PropertyLists as parent. The set derives from Property itself and is therefore not a
// PropertyLists.
KV_TYPESYSTEM_SOURCE(Obj::PropertyIntegerArray, Obj::PropertyLists)
KV_TYPESYSTEM_SOURCE(Obj::PropertyLongArray, Obj::PropertyLists)
KV_TYPESYSTEM_SOURCE(Obj::PropertyDecimalArray, Obj::PropertyLists)
KV_TYPESYSTEM_SOURCE(Obj::PropertyStringArray, Obj::PropertyLists)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBooleanArray, Obj::PropertyLists)
KV_TYPESYSTEM_SOURCE(Obj::PropertyColorArray, Obj::PropertyLists)
KV_TYPESYSTEM_SOURCE(Obj::PropertyIntegerSet, Obj::Property)

namespace Obj {

// Copy and paste of the classes that hold one collection `_values`: a detached copy of the
// same class, and a notified paste from a source of that class.
#define KV_COLLECTION_COPY_PASTE(cls)                                                        \
  Property* cls::Copy() const { return new cls(*this); }                                     \
  void cls::Paste(const Property& from) {                                                    \
    pasteFrom<cls>(from, [&](const cls& source) { _values = source._values; });              \
  }

// --- PropertyIntegerArray --------------------------------------------------------------

PropertyIntegerArray::PropertyIntegerArray() = default;
PropertyIntegerArray::~PropertyIntegerArray() = default;

std::uint32_t PropertyIntegerArray::get_memory_usage() const {
  // Counts the elements only, not spare capacity or the object itself: three integers give 12.
  return static_cast<std::uint32_t>(4 * _values.size());
}

const char* PropertyIntegerArray::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyIntegerArrayItem";
}

// The copy is made with plain new and this class keeps no pointer to it, so whoever receives it
// owns it.
KV_COLLECTION_COPY_PASTE(PropertyIntegerArray)

// --- PropertyLongArray -----------------------------------------------------------------

PropertyLongArray::PropertyLongArray() = default;
PropertyLongArray::~PropertyLongArray() = default;

std::uint32_t PropertyLongArray::get_memory_usage() const {
  // The 8 bytes are a fixed figure, so the result does not follow the platform's size of long.
  return static_cast<std::uint32_t>(8 * _values.size());
}

const char* PropertyLongArray::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyLongArrayItem";
}

KV_COLLECTION_COPY_PASTE(PropertyLongArray)

// --- PropertyDecimalArray --------------------------------------------------------------

PropertyDecimalArray::PropertyDecimalArray() = default;
PropertyDecimalArray::~PropertyDecimalArray() = default;

std::uint32_t PropertyDecimalArray::get_memory_usage() const {
  return static_cast<std::uint32_t>(8 * _values.size());
}

const char* PropertyDecimalArray::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyDecimalArrayItem";
}

// An overload for the plain file classes; the using declarations in the class keep the inherited
// forms visible beside it.
void PropertyDecimalArray::save_to_file(Viraz::FileWriter&) const {}

void PropertyDecimalArray::load_from_file(Viraz::FileReader&) {}

KV_COLLECTION_COPY_PASTE(PropertyDecimalArray)

// --- PropertyStringArray ---------------------------------------------------------------

PropertyStringArray::PropertyStringArray() = default;
PropertyStringArray::~PropertyStringArray() = default;

void PropertyStringArray::set_values(const std::list<std::string>& values) {
  // The held container is a vector, so the texts are copied over one by one; an empty list leaves
  // no elements.
  setNotified([&] { _values.assign(values.begin(), values.end()); });
}

std::uint32_t PropertyStringArray::get_memory_usage() const {
  std::uint32_t total = 0;
  const int count = get_size();
  // Adds bytes, not characters, and no terminators: "ab", "" and "xyz" give 2 + 0 + 3 = 5.
  for (int i = 0; i < count; ++i) total += static_cast<std::uint32_t>(_values[i].size());
  return total;
}

const char* PropertyStringArray::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyStringArrayItem";
}

KV_COLLECTION_COPY_PASTE(PropertyStringArray)

// --- PropertyBooleanArray --------------------------------------------------------------

PropertyBooleanArray::PropertyBooleanArray() = default;
PropertyBooleanArray::~PropertyBooleanArray() = default;

void PropertyBooleanArray::set_values(const boost::dynamic_bitset<>& values) {
  setNotified([&] { _values = values; });
}

void PropertyBooleanArray::set_one_value(int index, bool on) {
  // With three flags, indexes 0 to 2 pass while 3 and -1 throw. An empty list refuses every index,
  // as this setter never grows the list.
  if (index < 0 || static_cast<std::size_t>(index) >= _values.size()) {
    throw std::out_of_range("flag index " + std::to_string(index) + " is outside the list of " +
                            std::to_string(_values.size()));
  }
  setNotified([&] { _values.set(static_cast<std::size_t>(index), on); });
}

void PropertyBooleanArray::set_value(bool on) {
  setNotified([&] {
    // Without the clear, the flag would be appended to the old ones instead of landing at index 0.
    _values.clear();
    _values.push_back(on);
  });
}

void PropertyBooleanArray::set_size(int count) {
  // Tested before the cast, because -1 as a size_t would request an enormous bit set. Flags added
  // by growth start cleared.
  if (count < 0) throw std::length_error("a list cannot have a negative size");
  // The bit set keeps the bits above the count clear in its last word.
  _values.resize(static_cast<std::size_t>(count));
}

std::uint32_t PropertyBooleanArray::get_memory_usage() const {
  // One per flag, not per byte: ten flags report 10 although their packed bits fit in two bytes.
  return static_cast<std::uint32_t>(_values.size());
}

KV_COLLECTION_COPY_PASTE(PropertyBooleanArray)

// --- PropertyColorArray ----------------------------------------------------------------

PropertyColorArray::PropertyColorArray() = default;
PropertyColorArray::~PropertyColorArray() = default;

std::uint32_t PropertyColorArray::get_memory_usage() const {
  return static_cast<std::uint32_t>(16 * _values.size());
}

void PropertyColorArray::save_to_file(Viraz::FileWriter&) const {}

void PropertyColorArray::load_from_file(Viraz::FileReader&) {}

KV_COLLECTION_COPY_PASTE(PropertyColorArray)

// --- PropertyIntegerSet ----------------------------------------------------------------

PropertyIntegerSet::PropertyIntegerSet() = default;
PropertyIntegerSet::~PropertyIntegerSet() = default;

void PropertyIntegerSet::set_values(const std::set<long>& values) {
  setNotified([&] { _values = values; });
}

void PropertyIntegerSet::set_value(long value) {
  // The braces form a one-element list that replaces the whole set; an insert would keep the
  // earlier numbers.
  setNotified([&] { _values = {value}; });
}

std::uint32_t PropertyIntegerSet::get_memory_usage() const {
  // Counts the numbers alone, without the set's node overhead.
  return static_cast<std::uint32_t>(8 * _values.size());
}

KV_COLLECTION_COPY_PASTE(PropertyIntegerSet)

#undef KV_COLLECTION_COPY_PASTE

}  // namespace Obj
