/*
 * Implements whole-number properties, with variants that differ in their editor, their range or a
 * list of names. The enum variant stores an index and looks it up in a null-terminated array of C
 * strings, which is either borrowed from the caller or owned as a deep copy. The flag _ownsList
 * records which, and release_custom_enum relies on it to decide what to free. Code that replaces
 * the list therefore releases the old one first, then sets pointer and flag together. The index is
 * not adjusted when the list changes, so lookups check it against the current names.
 */
#include "PropertyInteger.h"

#include <cstring>

KV_TYPESYSTEM_SOURCE(Obj::PropertyInteger, Obj::Property)
KV_TYPESYSTEM_SOURCE(Obj::PropertyIntegerRange, Obj::PropertyInteger)
KV_TYPESYSTEM_SOURCE(Obj::PropertyPercentage, Obj::PropertyIntegerRange)
KV_TYPESYSTEM_SOURCE(Obj::PropertyEnumType, Obj::PropertyInteger)
KV_TYPESYSTEM_SOURCE(Obj::PropertyRangeSlider, Obj::PropertyInteger)

namespace Obj {

// --- PropertyInteger -------------------------------------------------------------------

PropertyInteger::PropertyInteger() = default;

PropertyInteger::PropertyInteger(const PropertyInteger& other)
    : Property(other), _value(other._value) {}

// Silent: the number is taken over without setNotified.
PropertyInteger& PropertyInteger::operator=(const PropertyInteger& other) {
  _value = other._value;
  return *this;
}

PropertyInteger::~PropertyInteger() = default;

ObjectIdChoice::~ObjectIdChoice() = default;

void PropertyInteger::set_value(long value) {
  setNotified([&] { _value = value; });
}

const char* PropertyInteger::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyIntegerItem";
}

Property* PropertyInteger::Copy() const {
  auto* copy = new PropertyInteger();
  copy->_value = _value;
  return copy;
}

void PropertyInteger::Paste(const Property& from) {
  pasteFrom<PropertyInteger>(from, [&](const PropertyInteger& source) { _value = source._value; });
}

// --- PropertyIntegerRange --------------------------------------------------------------

PropertyIntegerRange::PropertyIntegerRange() = default;

PropertyIntegerRange::~PropertyIntegerRange() = default;

const char* PropertyIntegerRange::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyIntegerConstraintItem";
}

// --- PropertyPercentage ----------------------------------------------------------------

const PropertyIntegerRange::Constraints PropertyPercentage::percentageRange = {0, 100, 1};

// The range is a static member, so the address passed on outlives this constructor.
PropertyPercentage::PropertyPercentage() { set_ranges(&percentageRange); }

PropertyPercentage::~PropertyPercentage() = default;

// --- PropertyEnumType ------------------------------------------------------------------

PropertyEnumType::PropertyEnumType() = default;

// An owned list is duplicated because each object frees its own; sharing the pointer would delete
// the names twice.
PropertyEnumType::PropertyEnumType(const PropertyEnumType& other) : PropertyInteger(other) {
  if (other._ownsList) ownCopyOf(other._enums);
}

PropertyEnumType& PropertyEnumType::operator=(const PropertyEnumType& other) {
  if (this != &other) assignFrom(other);
  return *this;
}

PropertyEnumType::~PropertyEnumType() { release_custom_enum(); }

// Shared by assignment and Paste. When the source only borrows its list, this object keeps the
// list it has and takes just the index.
void PropertyEnumType::assignFrom(const PropertyEnumType& other) {
  _value = other._value;
  if (other._ownsList) {
    // Copy before releasing: the source may share nothing with this list, but keep it safe.
    std::vector<std::string> names = other.get_enum_list();
    set_enum_array(names);
  }
}

// Builds an owned list: an array of count + 1 pointers, the last one null, and a separate buffer
// for each name with its ending zero. Two names thus need three pointers. A null argument gives a
// list with no names. The present list is not freed here, so callers must have released it or must
// not own one yet.
void PropertyEnumType::ownCopyOf(const char* const* names) {
  std::size_t count = 0;
  while (names && names[count]) ++count;
  const char** list = new const char*[count + 1];
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t length = std::strlen(names[i]);
    char* text = new char[length + 1];
    std::memcpy(text, names[i], length + 1);
    list[i] = text;
  }
  list[count] = nullptr;
  _enums = list;
  _ownsList = true;
}

// Turns the name into its index and passes that to the integer setter. With the names "Low" and
// "High", "High" gives 1; an unknown name, a null name or a missing list gives 0. Of duplicate
// names the first one counts.
void PropertyEnumType::set_value(const char* name) {
  long index = 0;
  if (_enums && name) {
    for (long i = 0; _enums[i]; ++i) {
      if (std::strcmp(_enums[i], name) == 0) {
        index = i;
        break;
      }
    }
  }
  set_value(index);
}

// Borrows the array without copying it: it must end with a null pointer and stay alive as long as
// it is set here. The old list goes first, while _ownsList still describes it.
void PropertyEnumType::set_enums(const char** names) {
  release_custom_enum();
  _enums = names;
  _ownsList = false;
}

// The pointers refer to the caller's strings and serve only until ownCopyOf has duplicated them. A
// name holding a zero byte is cut there, as its length is measured with strlen.
void PropertyEnumType::set_enum_array(const std::vector<std::string>& names) {
  std::vector<const char*> pointers;
  pointers.reserve(names.size() + 1);
  for (const std::string& name : names) pointers.push_back(name.c_str());
  pointers.push_back(nullptr);
  release_custom_enum();
  ownCopyOf(pointers.data());
}

// Mirrors ownCopyOf: first each name, then the array. A borrowed list is merely forgotten.
// Resetting both members makes a second call harmless.
void PropertyEnumType::release_custom_enum() {
  if (_ownsList && _enums) {
    for (std::size_t i = 0; _enums[i]; ++i) delete[] _enums[i];
    delete[] _enums;
  }
  _enums = nullptr;
  _ownsList = false;
}

std::vector<std::string> PropertyEnumType::get_enum_list() const {
  std::vector<std::string> list;
  for (std::size_t i = 0; _enums && _enums[i]; ++i) list.emplace_back(_enums[i]);
  return list;
}

int PropertyEnumType::get_enum_count() const {
  int count = 0;
  while (_enums && _enums[count]) ++count;
  return count;
}

// With three names, the values 0 to 2 give a name, while 3 or -1 gives null. The returned pointer
// belongs to the list and must not be used once an owned list is replaced or released.
const char* PropertyEnumType::get_value_asString() const {
  // A stored index may come from a file: look only inside the list.
  if (_value < 0 || _value >= get_enum_count()) return nullptr;
  return _enums[_value];
}

// An index outside the list matches no name, so the answer is then false.
bool PropertyEnumType::isValue(const char* name) const {
  const char* current = get_value_asString();
  return current && name && std::strcmp(current, name) == 0;
}

// Unlike set_value, which falls back to index 0, this tells an unknown name from the first one.
bool PropertyEnumType::isPartOf(const char* name) const {
  if (!name) return false;
  for (std::size_t i = 0; _enums && _enums[i]; ++i) {
    if (std::strcmp(_enums[i], name) == 0) return true;
  }
  return false;
}

const char* PropertyEnumType::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyEnumItem";
}

// Uses the copy constructor, so an owned list is duplicated along with the index.
Property* PropertyEnumType::Copy() const { return new PropertyEnumType(*this); }

void PropertyEnumType::Paste(const Property& from) {
  pasteFrom<PropertyEnumType>(from, [&](const PropertyEnumType& source) {
    // Pasting a property onto itself leaves index and list untouched.
    if (&source != this) assignFrom(source);
  });
}

// --- PropertyRangeSlider ---------------------------------------------------------------

PropertyRangeSlider::PropertyRangeSlider() = default;

PropertyRangeSlider::~PropertyRangeSlider() = default;

const char* PropertyRangeSlider::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyRangeSliderItem";
}

}  // namespace Obj
