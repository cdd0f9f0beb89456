/*
 * Stores text, folder paths and unique identifiers as properties that announce their changes. The
 * `set_value` calls make their change inside `setNotified`, whereas assignment and
 * `set_value_no_event` write the value directly. `Copy()` hands back a new heap object holding the
 * same value, and `Paste()` takes the value from another property through `pasteFrom`. The
 * expression and font variants differ from plain text in the editor they name.
 */
#include "PropertyString.h"

#include <stdexcept>

// The names must stay fully qualified, since the macro turns them into the registry's strings.
// Until a class's `init()` has run, its `classTypeId` is still `sick_type()`.
KV_TYPESYSTEM_SOURCE(Obj::PropertyString, Obj::Property)
KV_TYPESYSTEM_SOURCE(Obj::PropertyExpression, Obj::PropertyString)
KV_TYPESYSTEM_SOURCE(Obj::PropertyFontInfo, Obj::PropertyString)
KV_TYPESYSTEM_SOURCE(Obj::PropertyDirectory, Obj::Property)
KV_TYPESYSTEM_SOURCE(Obj::PropertyUUID, Obj::Property)

namespace Obj {

// --- PropertyString --------------------------------------------------------------------

PropertyString::PropertyString() = default;

PropertyString::PropertyString(const PropertyString& other)
    : Property(other), _value(other._value) {}

// Takes over the text alone and announces nothing; the `Property` base of the target is not
// assigned. TopologyFeature::deepCopy() copies its `Source` this way.
PropertyString& PropertyString::operator=(const PropertyString& other) {
  _value = other._value;
  return *this;
}

PropertyString::~PropertyString() = default;

void PropertyString::set_value(const char* text) {
  // Returns before `setNotified`, so a null causes no announcement and never reaches the
  // std::string assignment, which needs a real pointer.
  if (!text) return;
  setNotified([&] { _value = text; });
}

void PropertyString::set_value(const std::string& text) {
  setNotified([&] { _value = text; });
}

std::uint32_t PropertyString::get_memory_usage() const {
  // Counts bytes without the terminator or the object itself: "Internal" gives 8, an empty text 0.
  return static_cast<std::uint32_t>(_value.size());
}

const char* PropertyString::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyStringItem";
}

Property* PropertyString::Copy() const {
  auto* copy = new PropertyString();
  copy->_value = _value;
  return copy;
}

void PropertyString::Paste(const Property& from) {
  pasteFrom<PropertyString>(from, [&](const PropertyString& source) { _value = source._value; });
}

PropertyExpression::PropertyExpression() = default;
PropertyExpression::~PropertyExpression() = default;
const char* PropertyExpression::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyExpressionItem";
}

PropertyFontInfo::PropertyFontInfo() = default;
PropertyFontInfo::~PropertyFontInfo() = default;
const char* PropertyFontInfo::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyFontInfoItem";
}

// --- PropertyDirectory -----------------------------------------------------------------

PropertyDirectory::PropertyDirectory() = default;

PropertyDirectory::~PropertyDirectory() = default;

void PropertyDirectory::set_value(const boost::filesystem::path& path) {
  setNotified([&] { _value = path.string(); });
}

void PropertyDirectory::set_value(const char* path) {
  setNotified([&] {
    // Thrown inside the callback, hence after the announcement; `_value` still holds the old path.
    if (!path) throw std::logic_error("A folder path may not be null.");
    _value = path;
  });
}

std::uint32_t PropertyDirectory::get_memory_usage() const {
  return static_cast<std::uint32_t>(_value.size());
}

const char* PropertyDirectory::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyDirectoryItem";
}

Property* PropertyDirectory::Copy() const {
  auto* copy = new PropertyDirectory();
  copy->_value = _value;
  return copy;
}

void PropertyDirectory::Paste(const Property& from) {
  pasteFrom<PropertyDirectory>(from,
                               [&](const PropertyDirectory& source) { _value = source._value; });
}

// --- PropertyUUID ----------------------------------------------------------------------

PropertyUUID::PropertyUUID() = default;

PropertyUUID::~PropertyUUID() = default;

void PropertyUUID::set_value(const Viraz::Uuid& id) {
  setNotified([&] { _uuid.set_value(id.get_value()); });
}

void PropertyUUID::set_value(const char* text) {
  if (!text) return;
  // The explicit std::string selects the other overload; passing `text` on as it is would call
  // this same function without end.
  set_value(std::string(text));
}

void PropertyUUID::set_value(const std::string& text) {
  // Invalid text throws from within the callback, so listeners have already been told of a change
  // that then does not happen.
  setNotified([&] { _uuid.set_value(text); });
}

Property* PropertyUUID::Copy() const {
  auto* copy = new PropertyUUID();
  // The new property starts with a random identifier of its own; overwriting it makes the copy
  // equal to its source.
  copy->_uuid.set_value(_uuid.get_value());
  return copy;
}

void PropertyUUID::Paste(const Property& from) {
  pasteFrom<PropertyUUID>(from,
                          [&](const PropertyUUID& source) { _uuid.set_value(source.get_valueStr()); });
}

}  // namespace Obj
